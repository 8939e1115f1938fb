// The helpers the Monte Carlo studies share: the mean-se accumulator, the
// regime rules, the residual tests with their critical values and the
// result records.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/cell_tally.hpp"
#include "common/meanse.hpp"
#include "common/numeric.hpp"
#include "common/random.hpp"
#include "common/regime.hpp"
#include "common/residual_tests.hpp"
#include "common/result_records.hpp"
#include "common/textio.hpp"
#include "testsupport/checks.hpp"
#include "testsupport/progtest.hpp"

namespace {

using common::IVec;
using common::Vec;

TEST(MeanSe, PairOfSumsAndSquares) {
  // 1, 2, 3 over count 3: mean 2, se sqrt(14/3 - 4) = sqrt(2/3) (hand-worked).
  common::MeanSe a;
  for (double x : {1.0, 2.0, 3.0}) a.add(x);
  EXPECT_EQ(a.sum, 6.0);
  EXPECT_EQ(a.ssq, 14.0);
  const common::MeanSePair p = a.pair(3.0);
  EXPECT_EQ(p.mean, 2.0);
  EXPECT_NEAR(p.se, std::sqrt(2.0 / 3.0), testsupport::ulps(4));
  // A count other than the number of values (a cell's count): the absolute
  // value keeps the root real. sum 1, ssq 0.1 over 5: |0.02 - 0.04|.
  const common::MeanSePair q = common::mean_se(1.0, 0.1, 5.0);
  EXPECT_NEAR(q.se, std::sqrt(0.02), testsupport::ulps(8));
}

TEST(Regime, LowerAndUpperRulesAtTheThresholds) {
  Vec R(2);
  R(1) = -0.5;
  R(2) = 1.0;
  struct Case {
    double z;
    int lower, upper;
  } cases[] = {{-2.0, 1, 1}, {-0.5, 1, 2}, {0.0, 2, 2}, {1.0, 2, 3}, {1.5, 3, 3}};
  for (const Case& c : cases) {
    EXPECT_EQ(common::regime(c.z, R, 3), c.lower) << c.z;
    EXPECT_EQ(common::regime_upper(c.z, R, 3), c.upper) << c.z;
    // Membership by the lower rule agrees with regime() in each regime.
    const double lo[] = {-common::HUGE, R(1), R(2)}, hi[] = {R(1), R(2), common::HUGE};
    for (int j = 1; j <= 3; ++j) EXPECT_EQ(common::in_regime(c.z, lo[j - 1], hi[j - 1]), j == c.lower) << c.z;
  }
  EXPECT_EQ(common::regime(5.0, R, 1), 1);  // one regime: no threshold read
  EXPECT_EQ(common::regime2(0.3, 0.3), 1);
  EXPECT_EQ(common::regime2(0.30001, 0.3), 2);
  EXPECT_EQ(common::regime2_upper(0.3, 0.3), 2);
}

// Ljung-Box written from its definition, independent of ZCOR and PORTQ.
double ljung_box_ref(const std::vector<double>& e, int lag) {
  const int n = static_cast<int>(e.size());
  double mean = 0.0;
  for (double x : e) mean += x;
  mean /= n;
  double c0 = 0.0;
  for (double x : e) c0 += (x - mean) * (x - mean);
  double q = 0.0;
  for (int k = 1; k <= lag; ++k) {
    double ck = 0.0;
    for (int t = 0; t + k < n; ++t) ck += (e[t] - mean) * (e[t + k] - mean);
    const double r = ck / c0;
    q += r * r / (n - k);
  }
  return n * (n + 2.0) * q;
}

TEST(ResidualTests, CriticalValuesAndIndicators) {
  common::TestCriticalValues cv;
  cv.set(0.95, 4);
  // Chi-square 95% points of 1 and 4 degrees of freedom (tables).
  EXPECT_NEAR(cv.chisq(1), 3.841459, 1e-5);
  EXPECT_NEAR(cv.chisq(4), 9.487729, 1e-5);
  EXPECT_NEAR(cv.chisq(6), 12.591587, 1e-5);  // beyond the table: computed on the spot
  // F(1, 40) 95% point (tables: 4.0847).
  EXPECT_NEAR(cv.f(1, 40), 4.0847, 1e-3);
  EXPECT_EQ(common::chisq_reject(3.9, 1, cv), 1);
  EXPECT_EQ(common::chisq_reject(3.8, 1, cv), 0);
  EXPECT_EQ(common::chisq_reject(1e9, 0, cv), 0);   // df <= 0: not taken
  EXPECT_EQ(common::chisq_reject(1e9, -2, cv), 0);
}

TEST(ResidualTests, PortmanteauPairFollowsTheCallersDegreesOfFreedom) {
  const int n = 60, nac = 6;
  Vec E(n);
  std::vector<double> e(n), e2(n);
  common::SEED2 s;
  common::SEEDSET(s, 531919, 531977);
  double prev = 0.0;
  for (int t = 1; t <= n; ++t) {
    E(t) = prev = 0.8 * prev + common::normal_deviate(s);
    e[t - 1] = E(t);
    e2[t - 1] = E(t) * E(t);
  }
  IVec LAGQ(3);
  LAGQ(1) = 1;
  LAGQ(2) = 3;
  LAGQ(3) = 6;
  common::ResidualTestWork w;
  w.size(n, nac, 2);
  common::TestCriticalValues cv;
  cv.set(0.95, nac);
  using common::DfRule;
  struct Case {
    const char* what;
    DfRule rule;
    int kmax, qoff, qqoff;  // the offsets the rule must give
  } cases[] = {{"df less KMAX = 3", DfRule::LessKmax, 3, 3, 3},
               {"df = lag", DfRule::Lag, 3, 0, 0},
               {"df = lag - KMAX, QQ at NAC", DfRule::QLessKmax, 2, 2, 0}};
  for (const Case& c : cases) {
    Vec Q(4, 99.0);
    IVec IJQ(4, 7);
    double QQ = 0.0;
    int IJQQ = 7;
    common::portmanteau_tests(E.at(1), n, nac, LAGQ, 3, c.rule, c.kmax, cv, w, Q, IJQ, QQ, IJQQ);
    for (int m = 1; m <= 3; ++m) {
      const double ref = ljung_box_ref(e, LAGQ(m));
      EXPECT_NEAR(Q(m), ref, testsupport::ulps(64, ref)) << c.what;
      const int df = LAGQ(m) - c.qoff;
      EXPECT_EQ(IJQ(m), df > 0 && ref > cv.chisq(df) ? 1 : 0) << c.what << " lag " << LAGQ(m);
    }
    EXPECT_EQ(Q(4), 0.0);  // cleared beyond NHHQ
    EXPECT_EQ(IJQ(4), 0);
    const double qqref = ljung_box_ref(e2, nac);
    EXPECT_NEAR(QQ, qqref, testsupport::ulps(64, qqref)) << c.what;
    EXPECT_EQ(IJQQ, nac - c.qqoff > 0 && qqref > cv.chisq(nac - c.qqoff) ? 1 : 0) << c.what;
  }
  // A strongly autocorrelated series: the lag-1 test rejects when taken and
  // is not taken when its df is not positive.
  Vec Q(3);
  IVec IJQ(3);
  double QQ = 0.0;
  int IJQQ = 0;
  common::portmanteau_tests(E.at(1), n, nac, LAGQ, 3, DfRule::Lag, 1, cv, w, Q, IJQ, QQ, IJQQ);
  EXPECT_EQ(IJQ(1), 1);
  common::portmanteau_tests(E.at(1), n, nac, LAGQ, 3, DfRule::QLessKmax, 1, cv, w, Q, IJQ, QQ, IJQQ);
  EXPECT_EQ(IJQ(1), 0);
  // The two tests apart give what the pair gives.
  Vec Q2(3);
  IVec IJQ2(3);
  int IJQQ2 = 7;
  common::ljung_box_tests(E.at(1), n, nac, LAGQ, 3, DfRule::QLessKmax, 1, cv, w, Q2, IJQ2);
  const double QQ2 = common::mcleod_li_test(E.at(1), n, nac, DfRule::QLessKmax, 1, cv, w, IJQQ2);
  for (int m = 1; m <= 3; ++m) {
    EXPECT_EQ(Q2(m), Q(m));
    EXPECT_EQ(IJQ2(m), IJQ(m));
  }
  EXPECT_EQ(QQ2, QQ);
  EXPECT_EQ(IJQQ2, IJQQ);
}

TEST(TrueModelScores, ThresholdsWithinToleranceAndRegimeSizes) {
  common::ThresholdScore ts(3);
  // TOLER 0.1: 0.05 is within it, |-0.1| = TOLER is not (strict), 0.2 is not.
  for (double e : {0.05, -0.1, 0.2}) ts.add(1, e, 0.1);
  EXPECT_EQ(ts.correct(1), 1);
  EXPECT_EQ(ts.correct(2), 0);
  common::RegimeSizeScore rs(2);
  // True sizes 70, 74 and 30, 26 against estimated 67, 71 and 33, 29.
  rs.add(1, 70, 67);
  rs.add(2, 30, 33);
  rs.add(1, 74, 71);
  rs.add(2, 26, 29);
  Vec njsum(2);
  njsum(1) = 67 + 71;
  njsum(2) = 33 + 29;
  const std::string path = testsupport::scratch_dir("true-model-scores") + "/scores.txt";
  common::OPEN(12, path);
  ts.write(12, 0.1, 2, 3.0);
  rs.write(12, 2, 2.0, njsum);
  common::CLOSE(12);
  // MAE of 0.05, 0.1, 0.2: mean 0.35/3 = .116667, se sqrt(|0.0525/3 - mean^2|)
  // = sqrt(.0175 - .0136111) = .062361 (by hand), F without the optional
  // leading zero; the unscored second threshold prints zeros.
  EXPECT_EQ(testsupport::read_file(path),
            " Correct threshold : +-     .1000 from true\r\n"
            "    1   0\r\n"
            " threshold MAE (mean abs err) mean, se\r\n"
            "                        .116667                       .062361\r\n"
            "                        .000000                       .000000\r\n"
            " n. obs : MAE, true, estim. per regime \r\n"
            "     1          3.         72.         69.\r\n"
            "     2          3.         28.         31.\r\n");
}

TEST(CellTable, CellsCountsAndBlocks) {
  struct Cell {
    double CELLN = 0.0;
    common::MeanSe NJ;
  };
  common::CellTable<Cell, 2> t;
  t.enter(1, 2).NJ.add(70.0);
  t.enter(1, 2).NJ.add(74.0);
  ++t.NOMODEL;
  EXPECT_EQ(t.cell(1, 2).CELLN, 2.0);
  EXPECT_EQ(t.cell(2, 1).CELLN, 0.0);
  const std::string path = testsupport::scratch_dir("cell-table") + "/cells.txt";
  common::OPEN(12, path);
  int bodies = 0;
  for (int d = 1; d <= 2; ++d)
    for (int k = 1; k <= 2; ++k) {
      const Cell& T = t.cell(d, k);
      common::write_cell(12, d, k, T.CELLN, [&] {
        ++bodies;
        common::write_regime_lines(12, 1, T.CELLN, T.NJ, nullptr, nullptr);
      });
      if (d == 1 && k == 2) t.write_nomodel(12, "(' ','no model ',I10)");
    }
  t.clear();
  t.write_nomodel(12, "(' ','no model ',I10)");  // none left: no line
  common::CLOSE(12);
  EXPECT_EQ(bodies, 1);  // only the cell that occurred
  EXPECT_EQ(t.cell(1, 2).CELLN, 0.0);
  EXPECT_EQ(t.NOMODEL, 0);
  const std::string empty = " \r\n D      1     K     1     occurs    0.\r\n /\r\n";
  // NJ 70, 74 over 2: mean 72, se sqrt(|(4900 + 5476)/2 - 72^2|) =
  // sqrt(5188 - 5184) = 2.
  EXPECT_EQ(testsupport::read_file(path),
            empty +
                " \r\n D      1     K     2     occurs    2.\r\n"
                " regime,n(mean,se)    1            72.        2.\r\n /\r\n"
                " no model          1\r\n" +
                " \r\n D      2     K     1     occurs    0.\r\n /\r\n"
                " \r\n D      2     K     2     occurs    0.\r\n /\r\n");
}

TEST(ResultRecords, SixValuesToALine) {
  const std::string path = testsupport::scratch_dir("result-records") + "/q.txt";
  common::OPEN(11, path);
  Vec v(7);
  for (int i = 1; i <= 7; ++i) v(i) = i + 0.5;
  common::write_result_record(11, v, 1, 7);
  common::write_result_record(11, -2.25);
  common::CLOSE(11);
  EXPECT_EQ(testsupport::read_file(path),
            "    1.500000    2.500000    3.500000    4.500000    5.500000    6.500000\r\n"
            "    7.500000\r\n"
            "   -2.250000\r\n");
}

}  // namespace
