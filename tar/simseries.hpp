// SIMSERIES: a simulator of six model kinds for the Monte Carlo TAR library.
// The series goes to X(1..NOB) of the fitness data record; coefficients,
// thresholds, orders and the delay come from the TAR model record.
#pragma once

#include "common/array.hpp"
#include "common/random.hpp"
#include "tar/fitregsum.hpp"
#include "tar/tar_model.hpp"

namespace tar {

// SIMSERIES(E, N, NOB, NBURN, NM, PAR, NPAR, IMODEL, VARE, S2E, IERR):
//   innovations E(t) = sqrt(VARE) z(t), t = 1..NBURN+NOB, z a normal deviate
//   from RANDCOMB3 on `seed` (a uniform the normal quantile rejects is drawn
//   again); S2E = sum of E(t)^2 over t = NBURN+NM+1..NBURN+NOB, divided by
//   NOB-NM (0.0 when NOB <= NM: no value to average); then X(1..NBURN+NOB)
//   by IMODEL, a lag term of lag j entering only when j < t:
//   1 AR with a level: X(t) = THR(NTHR) + E(t) + sum_j PAR(j) X(t-j), j = 1..NPAR.
//   2 exponential AR: m = NPAR/2, gamma = THR(NTHR); for t >= 3 a previous
//     value above HUGE in magnitude stops the run (six console lines: t,
//     IMODEL, PAR, X(t-2), X(t-1); IERR = -1, no burn-in shift); otherwise
//     X(t) = THR(1) + E(t) + sum_j (PAR(j) + PAR(m+j) exp(-gamma X(t-1)^2)) X(t-j),
//     j = 1..m.
//   3 noise: X(t) = E(t).
//   4 TAR of the record: X(t) = E(t) for t <= NM; then the regime e of
//     z = X(t-ND) is the first e in 1..NTHR with THR(e) >= z (K when none: a
//     value equal to a threshold belongs to the lower regime), p = ORD(e),
//     PAR(1..p+1) := PHI(e, 1..p+1), X(t) = E(t) + PAR(1) + sum_j PAR(j+1) X(t-j).
//   5 coefficients linear in the threshold variable: X(t) = E(t) for t <= ND;
//     then e and p as in kind 4, PAR(1..2p+2) := PHI(e, ..) read as
//     [c, a(1..p), c', b(1..p)], X(t) = E(t) + c + c' z + sum_j (a(j) + b(j) z) X(t-j).
//   6 exponential-polynomial coefficients: X(t) = THR(NTHR) + E(t); with
//     z = X(t-ND), each lag j = 1..K with j < t and ND < t adds c_j X(t-j):
//     c_j = PHI(j, i+1) + exp(-THR(j) z^2) sum_{l=1..i} PHI(j, l) z^(l-1) for
//     i = ORD(j) > 0 (powers by repeated multiplication), c_j = PHI(j, 1) for i = 0.
//   Finally X(t) := X(t+NBURN), t = 1..NOB. IERR = 0 when done; -1 for an
//   IMODEL outside 1..6 (nothing computed) and for the kind-2 stop.
// Needs NBURN+NOB <= N <= E.hi() and <= MAXOBS; the record's entries each
// kind reads (NTHR >= 1 for kinds 1, 2, 6; NM >= ND for kind 4; rows of PHI
// within MAXCOEF; K <= MAXREG); PAR of NPAR values (kinds 1, 2) or of the
// regime rows copied (kinds 4, 5). A call beyond these ends the run with a
// message.
void SIMSERIES(common::Vec& E, int N, int NOB, int NBURN, int NM, common::Vec& PAR, int NPAR, int IMODEL,
               double VARE, double& S2E, int& IERR, FitnessData& D, const TarModel& M, common::SEED3& seed);

}  // namespace tar
