// Tests of the information criterion: fit term, penalty by ICRI, the checked
// logarithm.
#include "common/criterion.hpp"

#include <gtest/gtest.h>

#include "common/textio.hpp"

namespace {

// Natural logarithms of 2 and 10 to 21 digits (published constants).
constexpr double LN2 = 0.693147180559945309417;
constexpr double LN10 = 2.30258509299404568402;

TEST(Criterion, FitTermAndPenaltyByIcri) {
  // n = S gives ln 1 = 0 exactly; n = 4, S = 1 gives 4 ln(1/4) = -8 ln 2;
  // k ln(n) by hand from ln 2 and ln 10. Every ICRI but 1 is BIC type.
  struct Case {
    const char* name;
    int icri, n;
    double S;
    int k;
    double fit, penalty;
  };
  const Case cases[] = {
      {"AIC type, exact fit term 0", 1, 10, 10.0, 3, 0.0, 6.0},
      {"BIC type", 2, 10, 10.0, 3, 0.0, 3.0 * LN10},
      {"ICRI 0 is BIC type", 0, 10, 10.0, 3, 0.0, 3.0 * LN10},
      {"ICRI 3 is BIC type", 3, 4, 1.0, 2, -8.0 * LN2, 4.0 * LN2},
      {"ICRI -1 is BIC type", -1, 4, 1.0, 2, -8.0 * LN2, 4.0 * LN2},
      {"AIC type, negative fit term", 1, 4, 1.0, 2, -8.0 * LN2, 4.0},
      {"no coefficients", 2, 4, 1.0, 0, -8.0 * LN2, 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const double fit = common::criterion_fit(c.n, c.S);
    const double pen = common::criterion_penalty(c.icri, c.n, c.k);
    EXPECT_NEAR(fit, c.fit, 1e-14);
    EXPECT_NEAR(pen, c.penalty, 1e-14);
    // The criterion is exactly the sum of its two parts.
    EXPECT_EQ(common::info_criterion(c.icri, c.n, c.S, c.k), fit + pen);
  }
}

int run(void (*body)()) {
  static char name[] = "criterion_test";
  static char* argv[] = {name, nullptr};
  return common::run_program(1, argv, body);
}

TEST(CriterionDeathTest, ZeroOrNegativeSumOfSquaresIsReported) {
  EXPECT_EXIT(run([] { common::info_criterion(1, 5, 0.0, 2); }), testing::ExitedWithCode(1),
              "M6202: MATH\n- log: SING error");
  EXPECT_EXIT(run([] { common::criterion_fit(5, -1.0); }), testing::ExitedWithCode(1),
              "M6201: MATH\n- log: DOMAIN error");
}

}  // namespace
