// SCALDOT, SCALNRM and DIFFSER.
#include <algorithm>
#include <cmath>

#include "subarma/armares.hpp"
#include "subarma/auxiliary.hpp"

namespace subarma {

namespace {
double small_bound() {
  static const double small = DMACHCON(2);  // computed at the first call, kept for the run
  return small;
}
}  // namespace

// Inner product that skips terms too small to matter, so that they cannot underflow. A length of
// zero or less gives 0.
double SCALDOT(int n, const double* x, const double* y) {
  if (n <= 0) return 0.0;
  const double small = small_bound();
  double s = 0.0;
  for (int i = 0; i < n; ++i) {
    const double m = std::max(std::fabs(x[i]), std::fabs(y[i]));
    if (m <= 1.0) {
      if (m < small) continue;
      // Dividing by small first tests |x*y| < small**2 without forming the tiny product itself.
      if (std::fabs(x[i] / small * y[i]) < small) continue;
    }
    s = s + x[i] * y[i];
  }
  return s;
}

// Euclidean norm held as scale * sqrt(ssq), scale being the largest magnitude so far, so large
// values are not squared directly. For (3, 4): scale 3, ssq 1; then 4 is larger, ssq = 0.75**2 + 1
// = 1.5625, scale 4, result 4 * 1.25 = 5.
double SCALNRM(int n, const double* x) {
  if (n <= 0) return 0.0;
  int k = 0;
  while (k < n && x[k] == 0.0) ++k;
  if (k == n) return 0.0;
  double scale = std::fabs(x[k]);
  if (k == n - 1) return scale;
  const double small = small_bound();
  double ssq = 1.0;
  for (int i = k + 1; i < n; ++i) {
    const double a = std::fabs(x[i]);
    if (a <= scale) {
      const double ratio = a / scale;
      if (ratio > small) ssq = ssq + ratio * ratio;
    } else {
      double ratio = scale / a;
      if (ratio <= small) ratio = 0.0;
      ssq = ssq * (ratio * ratio) + 1.0;  // ssq * ratio**2 + 1
      scale = a;
    }
  }
  return scale * std::sqrt(ssq);
}

// Applies each (1 - B**s)**d in turn, in place in y; x may be y itself. Five values with s = 1 and
// d = 2 leave length 3. On -1, y may already be partly differenced.
int DIFFSER(const double* x, int n, int npairs, const int* order, const int* lag, double* y, int& length) {
  if (y != x) std::copy(x, x + std::max(n, 0), y);
  length = n;
  for (int i = 0; i < npairs; ++i) {
    const int s = lag[i];
    for (int d = 1; d <= order[i]; ++d) {
      length = length - s;
      if (length <= 0 || s <= 0) return -1;
      // Going upwards is essential: y[k + s] is read before this pass overwrites it.
      for (int k = 0; k < length; ++k) y[k] = y[k + s] - y[k];
    }
  }
  return 0;
}

}  // namespace subarma
