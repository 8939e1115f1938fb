#include "subarma/subdraw.hpp"

#include "common/capacity.hpp"

namespace subarma {

int ROOTCHK(const double* C, int n, RootWork& w) {
  if (n > ROOTCAP) common::capacity_fail("ROOTCHK", "n", n, ROOTCAP);
  int m = 0;
  for (int i = 1; i <= n; ++i)
    if (std::fabs(C[i - 1]) > NONZERO) m = i;
  if (m == 0) return -1;
  // All roots outside the unit circle bound every coefficient by the
  // binomial C(m, i) < 1.4E+11 (m <= 40): a larger one fails at once, before
  // its single-precision copy could overflow.
  for (int i = 1; i <= m; ++i)
    if (std::fabs(C[i - 1]) > 1.0E+12) return -1;
  w.A(1) = common::fcomplex(1.0f, 0.0f);
  for (int i = 1; i <= m; ++i) w.A(i + 1) = common::fcomplex(static_cast<float>(-C[i - 1]), 0.0f);
  if (common::POLROOTS(w.A, m, w.ROOTS, 0, common::LaguerLimit::Return) != common::POLROOTS_OK) return -1;
  for (int i = 1; i <= m; ++i)
    if (!(std::abs(w.ROOTS(i)) > 1.0f)) return -1;
  return 0;
}

}  // namespace subarma
