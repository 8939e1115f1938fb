#include "d2crit/vantik.hpp"

namespace d2crit {

void VANTIK(const common::Vec& PHI, const common::Vec& THETA, int m, int p, int q, int NOB, double ALPHA,
            double C0, double SG, common::D2Work& w, common::D2Result& r) {
  common::D2Options opt;
  opt.CDIV = 1;
  opt.NOB = NOB;
  opt.trace = true;
  opt.unit = 6;
  common::d2_critical_value(PHI, THETA, m, p, q, ALPHA, C0, SG, opt, w, r);
}

}  // namespace d2crit
