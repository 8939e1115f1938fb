// Simulation of the true ARMA model, the root test of a lag polynomial, the
// random subset candidates of the annealing search and the list of the true
// model's non-zero lags.
//
// Coefficients are indexed by lag from 1: AR phi(1..p) of 1 - sum phi(i) B**i,
// MA theta(1..q) of 1 - sum theta(j) B**j (Box-Jenkins signs); the series
// model is y(t) = sum phi(i) y(t-i) + e(t) - sum theta(j) e(t-j).
// A candidate XCAND(1..nparam) holds AR lags 1..MP in positions 1..MP and MA
// lags 1..MQ in positions MP+1..MP+MQ. Here a coefficient counts as non-zero
// when its absolute value exceeds NONZERO.
#pragma once

#include "common/array.hpp"
#include "common/random.hpp"
#include "common/roots.hpp"

namespace subarma {

inline constexpr double NONZERO = 1.5E-5;

// ARMASIM: X(1..N) from the model (P, MP; Q, MQ) with innovation variance
// VARE. All NT = N + NSCART innovations E(t) = sqrt(VARE) * Z are drawn
// first (Z a normal deviate of RANDCOMB3 on `seed`, a uniform NORMQUANT
// rejects being drawn again); Y(t) = E(t) for t <= max(MP, MQ), then
// Y(t) = E(t) + P(1) Y(t-1) + ... + P(MP) Y(t-MP) - Q(1) E(t-1) - ... -
// Q(MQ) E(t-MQ), added in that order; X(t) = Y(NSCART + t). Y and E are work
// of NT values. Needs NT >= max(MP, MQ) and NSCART >= 0.
void ARMASIM(common::Vec& X, int N, int NSCART, int NT, common::Vec& Y, common::Vec& E, const common::Vec& P,
             int MP, const common::Vec& Q, int MQ, double VARE, common::SEED3& seed);

// NZLAGS: lagzp(1..npzp), the lags i with |P(i)| > NONZERO in increasing
// order, and lagzq(1..nqzq) likewise for Q.
void NZLAGS(const common::Vec& P, int MP, const common::Vec& Q, int MQ, common::IVec& lagzp,
            common::IVec& lagzq, int& npzp, int& nqzq);

}  // namespace subarma
