/*
 * Simulates an ARMA series by running its difference equation over prepared innovations and
 * discarding the first NSCART values, and lists the lags whose coefficients count as non-zero.
 */
#include "subarma/armasim.hpp"

#include <algorithm>
#include <cmath>

namespace subarma {

void ARMASIM(common::Vec& X, int N, int NSCART, int NT, common::Vec& Y, common::Vec& E, const common::Vec& P,
             int MP, const common::Vec& Q, int MQ, double VARE, common::SEED3& seed) {
  const double sd = std::sqrt(VARE);
  for (int t = 1; t <= NT; ++t) E(t) = sd * common::normal_deviate(seed);
  const int k0 = std::max(MP, MQ);
  // The first k0 values lack a full set of predecessors, so they are plain innovations; a larger
  // NSCART keeps their influence out of X.
  for (int t = 1; t <= k0; ++t) Y(t) = E(t);
  for (int t = k0 + 1; t <= NT; ++t) {
    double y = E(t);
    for (int i = 1; i <= MP; ++i) y = y + P(i) * Y(t - i);
    for (int j = 1; j <= MQ; ++j) y = y - Q(j) * E(t - j);
    Y(t) = y;
  }
  for (int t = 1; t <= N; ++t) X(t) = Y(NSCART + t);
}

void NZLAGS(const common::Vec& P, int MP, const common::Vec& Q, int MQ, common::IVec& lagzp,
            common::IVec& lagzq, int& npzp, int& nqzq) {
  npzp = 0;
  for (int i = 1; i <= MP; ++i)
    if (std::fabs(P(i)) > NONZERO) lagzp(++npzp) = i;
  nqzq = 0;
  for (int j = 1; j <= MQ; ++j)
    if (std::fabs(Q(j)) > NONZERO) lagzq(++nqzq) = j;
}

}  // namespace subarma
