// Small helpers of the tests: tolerances as named multiples of the machine
// epsilon, a text quoted for a death test's regular expression, and the sum
// and sum of squares of the tests' own tallies.
#pragma once

#include <cmath>
#include <limits>
#include <string>
#include <string_view>

namespace testsupport {

inline constexpr double EPS = std::numeric_limits<double>::epsilon();

// n machine epsilons relative to the size of `ref` (at least 1), for
// EXPECT_NEAR(x, ref, ulps(n, ref)).
inline double ulps(double n, double ref = 1.0) { return n * EPS * std::fmax(1.0, std::fabs(ref)); }

// `text` with every character that a POSIX extended regular expression treats
// specially escaped, so that it matches itself.
inline std::string regex_quote(std::string_view text) {
  std::string r;
  for (char ch : text) {
    if (std::string_view(".[]{}()\\*+?^$|").find(ch) != std::string_view::npos) r += '\\';
    r += ch;
  }
  return r;
}

// Sum and sum of squares of values added, with the mean and the standard
// error a study prints from them over a count n, written here apart from the
// library's accumulators.
struct Acc {
  double s = 0, q = 0;
  void add(double x) {
    s += x;
    q += x * x;
  }
  double mean(double n) const { return s / n; }
  double se(double n) const {
    const double m = s / n;
    return std::sqrt(std::fabs(q / n - m * m));
  }
};

}  // namespace testsupport
