// The estimator of cordavex and duvelint bound from a control file: the
// printing and the silent editions of the genetic algorithm draw the same
// numbers and return the same chromosome; the reference chromosome's fixed
// words; the moments of a series tail.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "common/textio.hpp"
#include "editions/duvelint_report.hpp"
#include "editions/edition_control.hpp"
#include "editions/estimator.hpp"
#include "testsupport/progtest.hpp"

namespace {

using editions::EditionControl;

common::Vec example_series(int n) {
  common::Vec z(n, 0.0);
  const auto L = testsupport::records(testsupport::read_file(std::string(EXAMPLES_DIR) + "/duvelint/series.txt"));
  for (int t = 1; t <= n; ++t) z(t) = std::strtod(L.at(t - 1).c_str(), nullptr);
  return z;
}

struct Result {
  common::IVec best;
  gasetarma::PrudekOut out;
  common::SEED3 seed;
  double P2 = 0, P1 = 0;
  int status = 0;
};

Result search(const EditionControl& c, const common::Vec& Z, const gasetarma::GaEdition& ed) {
  auto w = std::make_unique<editions::EditionEstimator>();
  w->size(c, gasetarma::SINGLE_PASS_FIT_NO_COEF, ed);
  w->sort(Z, c.NOB);
  const gasetarma::Series S{Z, w->IORD, c.NOB};
  Result r;
  w->search(S, r.status);
  r.best = w->IBESTALL;
  r.out = w->pout;
  r.seed = w->seed3;
  r.P2 = w->P2;
  r.P1 = w->P1;
  return r;
}

TEST(EditionEstimator, PrintingAndSilentEditionsGiveTheSameChromosomes) {
  EditionControl c;
  editions::read_edition_control(std::string(TEST_DATA_DIR) + "/duvelint_small.txt", editions::Edition::Duvelint, c);
  ASSERT_EQ(editions::edition_control_error(c, editions::Edition::Duvelint), "");
  const common::Vec Z = example_series(c.NOB);

  const std::string dir = testsupport::scratch_dir("estimator-editions");
  common::OPEN(editions::PRINT_UNIT, dir + "/print.out");
  const Result printing = search(c, Z, gasetarma::PRUDEK_PRINTING);
  common::CLOSE(editions::PRINT_UNIT);
  const Result silent = search(c, Z, gasetarma::PRUDEK_SIMPLE_MASK);

  EXPECT_EQ(printing.status, 0);
  EXPECT_EQ(silent.status, 0);
  ASSERT_EQ(printing.best.size(), silent.best.size());
  for (int i = 1; i <= c.MCHRO; ++i) ASSERT_EQ(printing.best(i), silent.best(i)) << "word " << i;
  EXPECT_EQ(printing.out.FBEST, silent.out.FBEST);
  EXPECT_EQ(printing.out.SSQTOT, silent.out.SSQTOT);
  EXPECT_EQ(printing.out.ITLAST, silent.out.ITLAST);
  // The same number of draws: both streams end in the same state.
  EXPECT_EQ(printing.seed.IX, silent.seed.IX);
  EXPECT_EQ(printing.seed.IY, silent.seed.IY);
  EXPECT_EQ(printing.seed.IZ, silent.seed.IZ);
  EXPECT_EQ(printing.P2, silent.P2);
  EXPECT_EQ(printing.P1, silent.P1);

  // Only the printing edition wrote: one end-of-delay block per delay.
  int ends = 0;
  for (const auto& l : testsupport::records(testsupport::read_file(dir + "/print.out")))
    if (l.rfind("    End genetic algorithm : iter, iter2 = ", 0) == 0) ++ends;
  EXPECT_EQ(ends, c.NDYP);
}

TEST(Refchrom, FixedWordsWhateverTheLayoutAndNoneBeyondTheChromosome) {
  struct Case {
    int NBIT, MCHRO;
    std::string words;
  } cases[] = {
      // delay field of 5 words holding 1, word 20, words 36..55
      {5, 60, "00001" + std::string(14, '0') + "1" + std::string(15, '0') + "01001010010100101001" + "00000"},
      {9, 56, "000000001" + std::string(10, '0') + "1" + std::string(15, '0') + "01001010010100101001" + "0"},
      // MCHRO < 55: the pattern stops at the last word; < 20: no threshold word
      {5, 40, "00001" + std::string(14, '0') + "1" + std::string(15, '0') + "01001"},
      {2, 13, "01" + std::string(11, '0')},
  };
  for (const Case& cs : cases) {
    common::IVec R(cs.MCHRO, 7);
    editions::build_refchrom(cs.NBIT, cs.MCHRO, R);
    std::string got;
    for (int i = 1; i <= cs.MCHRO; ++i) got += static_cast<char>('0' + R(i));
    EXPECT_EQ(got, cs.words) << "NBIT " << cs.NBIT << ", MCHRO " << cs.MCHRO;
  }
}

TEST(TailMoments, MeanVarianceAndSumOfSquaresOverTheTail) {
  // y(3..6) = 1, 2, 3, 6: mean 3, sumsq/m = 50/4 = 12.5, var = 3.5, SSQL = 14
  // (all exact in binary).
  common::Vec y(6, 0.0);
  y(1) = 100.0;
  y(2) = -100.0;
  y(3) = 1.0;
  y(4) = 2.0;
  y(5) = 3.0;
  y(6) = 6.0;
  const editions::TailMoments m = editions::tail_moments(y, 3, 6);
  EXPECT_EQ(m.mean, 3.0);
  EXPECT_EQ(m.var, 3.5);
  EXPECT_EQ(m.SSQL, 14.0);
}

}  // namespace
