// The fitness of a cut-point chromosome: the chromosome's thresholds, each
// regime fitted by least squares for every AR order 1..NP, the order with the
// smallest criterion kept, the model written into the TAR model record, and
// a fitness that grows as the criterion falls.
//
// FITREGSUM (the GA TAR program's fitness) and FITPOOL (the fitness of the
// twin search GATHRSRCH) share their regime fit; they differ in the rows of a
// regime, the intercept, the statistics kept and the criterion of the value.
#pragma once

#include "common/array.hpp"
#include "common/lsq.hpp"
#include "tar/tar_model.hpp"

namespace tar {

// Capacities of the fitness data record.
inline constexpr int MAXOBS = 5500;          // observations
inline constexpr int MAXORDER = MAXCOEF - 1; // AR order of a regime (NP)

// The fitness data record, shared by a main program and the fitness for the
// whole run. The main program fills NOB, X and PERM before the first
// evaluation (PERM(q) = time index of the q-th smallest of X(1..NOB), the
// order permutation of SORTRANK); the fitness writes IEND and the working
// store. IEND(r) = last sorted position of regime r of the chromosome
// evaluated last; IEND(K) = NOB. The working store carries nothing from one
// evaluation to the next.
struct FitnessData {
  int NOB = 0;
  common::Vec X = common::Vec(MAXOBS, 0.0);
  common::IVec PERM = common::IVec(MAXOBS, 0);
  common::IVec IEND = common::IVec(MAXREG, 0);

  // Working store: regression response, design (rows by coefficients),
  // coefficients, fitted values of a regression; fitted values, residuals
  // and coefficient row of MODRESID; the work of LSQFIT and SAFEDOT.
  common::Vec YR = common::Vec(MAXOBS, 0.0);
  common::Mat A = common::Mat(MAXOBS, MAXCOEF, 0.0);
  common::Vec B = common::Vec(MAXCOEF, 0.0);
  common::Vec FR = common::Vec(MAXOBS, 0.0);
  common::Vec FITV = common::Vec(MAXOBS, 0.0);
  common::Vec RES = common::Vec(MAXOBS, 0.0);
  common::Vec PAR = common::Vec(MAXCOEF, 0.0);
  common::LsqWork lsq = common::LsqWork(MAXCOEF);
  common::SafeDotState dot;
};

// What one call of FITREGSUM wrote into the records, so that its effect can
// be replayed exactly (CutMemo): IEND(1..ncut) and THR(1..ncut) of the
// decode; when `counted`, also IEND(ncut+1), NTHR and K; ORD(r) and
// PHI(r, 1..ORD(r)+1) of the regimes 1..nreg. Nothing else of the two
// records is written (the working store carries nothing).
struct FitWrites {
  int ncut = 0;
  bool counted = false;
  int nreg = 0;
};

// FITREGSUM: fitness of the chromosome ICHR(1..NGENE).
//   Decode: each gene q > 0 (q = 1..NGENE in order) is a threshold
//   THR(count) = X(PERM(q)) with IEND(count) = q-1 (the observation at a cut
//   belongs to the regime above it); NTHR = count, K = count+1,
//   IEND(K) = NOB.
//   Regime r (sorted positions IEND(r-1)+1..IEND(r)), order s = 1..NP: the
//   rows are the positions p whose response time t = PERM(p)+ND satisfies
//   s+1 <= t <= NOB, design [1, X(t-1), .., X(t-s)]; LSQFIT (tolerance TINY);
//   criterion n ln(RSS/n) + 2(s+1) when ICRI = 1, else + ln(n)(s+1); the
//   first smallest criterion gives ORD(r) and PHI(r, 1..ORD(r)+1) (constant
//   in column 1). Then MODRESID (kind 4) of X(1..NOB) into the working store.
//   Value exp(-CRITSUM/(NOB - max(ND, NP))), CRITSUM the sum of the regimes'
//   smallest criteria.
// IERR = 0, or -1 when the chromosome cannot be fitted: a singular regime
// fit, a regime fit that leaves no residual (RSS below TINY: its logarithm
// does not exist), NP < 1, or more thresholds than the record holds
// (K > MAXREG). On failure the value is 0.0 and the record is partly
// overwritten. Reads ICRI, NP, ND of the record; writes NTHR, K, THR, ORD
// and PHI(r, 1..ORD(r)+1) (other columns keep earlier values).
// Needs NGENE <= NOB <= MAXOBS, NP <= MAXORDER, NOB > max(ND, NP) (a call
// beyond these ends the run with a message).
// `writes`, when given, receives what the call wrote.
double FITREGSUM(const common::IVec& ICHR, int NGENE, int& IERR, FitnessData& D, TarModel& M,
                 FitWrites* writes = nullptr);

// FITPOOL: FITREGSUM with these differences. Rows: t = PERM(p)+ND with
// NM < t <= NOB for every order alike; the column of ones only when
// ICFLAG = 1; lag j is X(t-j), or 0.0 when t-j < 1; s + ICONST coefficients.
// For the order kept in each regime, S receives the coefficient standard
// errors sqrt(|RSS/n|) sqrt(|(X'X)^-1 (j,j)|), RSS, the sum of squares of the
// response about its mean and n. The value uses the pooled criterion over the
// chosen orders: m = NOB - NM, RSSP = sum of the chosen RSS, P = sum of
// ORD(1..K) (intercepts not counted), C = m ln(RSSP/m) + 2P when ICRI = 1,
// else + ln(m) P; value exp(-C/DIVF). No MODRESID.
// IERR = -1 with value 0.0 for the failures of FITREGSUM and also when the
// pooled criterion cannot be formed: DIVF <= 0 (no caller set it) or
// m <= 0. Reads ICFLAG, NM, DIVF besides ICRI, NP, ND.
// Needs NGENE <= NOB <= MAXOBS, NP <= MAXORDER (and NP+1 <= MAXCOEF).
double FITPOOL(const common::IVec& ICHR, int NGENE, int& IERR, FitnessData& D, TarModel& M, RegimeStats& S);

}  // namespace tar
