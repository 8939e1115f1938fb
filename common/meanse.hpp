// Sum and sum of squares of a run's values, and the mean-se pair every study
// prints from them: mean = sum/count, se = sqrt(|sumsq/count - mean^2|).
// The count is the caller's (a cell's occurrences, a lag's occurrences, the
// valid replications), so one count serves many accumulators. A count of 0
// has no pair (0/0); what is printed then is the caller's rule.
#pragma once

#include <cmath>
#include <string_view>

#include "common/textio.hpp"

namespace common {

struct MeanSePair {
  double mean = 0.0, se = 0.0;
};

// The mean-se pair of a sum and a sum of squares over `count` values.
inline MeanSePair mean_se(double sum, double ssq, double count) {
  const double m = sum / count;
  return {m, std::sqrt(std::fabs(ssq / count - m * m))};
}

struct MeanSe {
  double sum = 0.0, ssq = 0.0;
  // sum += x, ssq += x*x (in this order of operations)
  void add(double x) {
    sum += x;
    ssq += x * x;
  }
  MeanSePair pair(double count) const { return mean_se(sum, ssq, count); }
  double mean(double count) const { return sum / count; }
};

// One record of `fmt` with the mean-se pair of s over `count` values (two
// items: mean, se).
inline void write_mean_se(int unit, const Format& fmt, const MeanSe& s, double count) {
  const MeanSePair p = s.pair(count);
  WRITE(unit, fmt, {p.mean, p.se});
}
inline void write_mean_se(int unit, std::string_view fmt, const MeanSe& s, double count) {
  write_mean_se(unit, format(fmt), s, count);
}

}  // namespace common
