// duvelint's reference chromosome at its fixed words, and the moments of a
// series tail.
#include <gtest/gtest.h>

#include <string>

#include "editions/duvelint_report.hpp"

namespace {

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
