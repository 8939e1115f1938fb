// Information criterion of a regression: fit term and penalty.
#include "common/criterion.hpp"

#include "common/textio.hpp"

namespace common {

double criterion_fit(int n, double S) {
  const double dn = n;
  return dn * LOG(S / dn);
}

double criterion_penalty(int ICRI, int n, int k) {
  return ICRI == ICRI_AIC ? 2.0 * k : LOG(static_cast<double>(n)) * k;
}

double info_criterion(int ICRI, int n, double S, int k) {
  const double fit = criterion_fit(n, S);
  return fit + criterion_penalty(ICRI, n, k);
}

}  // namespace common
