// HYBRID: identification of a subset ARMA model of one series by simulated
// annealing over random subset candidates scored by an objective (AICCSS in
// the program), then Marquardt refinement (GLM1) from every point the last
// stage kept and from the best point; the refinement with the smallest AIC
// is returned.
#pragma once

#include "common/array.hpp"
#include "common/random.hpp"
#include "subarma/glm1.hpp"
#include "subarma/subdraw.hpp"

namespace subarma {

inline constexpr int MAXPAR = 40;    // rows of SACC, places of XCAND
inline constexpr int MAXSTEP = 500;  // candidates per stage
inline constexpr int SACCCOLS = MAXSTEP + 1;
inline constexpr double FSTART = 1.0E10;  // start of the best objective and of the best AIC

// The objective of the annealing: value of candidate XCAND(1..nparam) on
// Y(1..N); AR, MA receive its parts, E is residual work, RSS out. The first
// argument is the fit status, which the objective ignores.
using Objective = double (*)(int status, int N, int nparam, const common::Vec& XCAND, common::Vec& AR, int MP,
                             common::Vec& MA, int MQ, common::Vec& E, const common::Vec& Y, double& RSS);

// AICCSS: AR(i) = XCAND(i), MA(j) = XCAND(MP+j); conditional residuals
// E(t) = Y(t) - sum AR(i) Y(t-i) + sum MA(j) E(t-j) for t > max(MP, MQ)
// (E = 0 before), RSS their sum of squares; returns
// N ln(RSS/N) + 2 (number of coefficients above 1.5E-5 in absolute value).
// The terms of coefficients that are exactly 0 are skipped (same bits of RSS
// and of the result); aiccss_plain is the term-by-term reference kept for
// the tests and the benchmark.
double AICCSS(int status, int N, int nparam, const common::Vec& XCAND, common::Vec& AR, int MP, common::Vec& MA,
              int MQ, common::Vec& E, const common::Vec& Y, double& RSS);
double aiccss_plain(int status, int N, int nparam, const common::Vec& XCAND, common::Vec& AR, int MP,
                    common::Vec& MA, int MQ, common::Vec& E, const common::Vec& Y, double& RSS);

struct HybridControls {
  DrawControls draw;        // nparam, MP, MQ, psbst, lower, upper
  int n = 0;                // candidates per stage, 1..500
  double t0 = 0.0, rho = 0.0;
  int nt = 0;               // stages, >= 1
  FitControls fit;          // MP, MQ, NAC, MAXIT, tolSSQ, tolPar
};

// Work of HYBRID, sized once per run.
struct HybridWork {
  common::Mat SACC{MAXPAR, SACCCOLS};  // column 1 the best downhill point, then the stage's points
  common::Vec XCAND{MAXPAR}, START{MAXPAR}, XBEST{MAXPAR + 1};
  common::Vec AR, MA;                  // candidate parts (never the true model's)
  common::Vec E;                       // residuals of the objective
  RootWork roots;
  FitWork fit;
  SAMODEL kept;                        // the record of the best refinement
  void size(const HybridControls& c, int N);
};

// What HYBRID returns.
struct HybridOut {
  int status = 0;      // 0; a SUBDRAW code (search abandoned); or the last stage without acceptance
  bool fitted = false; // a refinement was kept (usable fit with AIC below 1.0E10)
  int KBEST = 0;       // serial number of the candidate that last lowered the best objective
  int NACC = 0;        // points of the last stage
  double RSS = 0.0;    // of the kept refinement
  double AIC = 0.0;    // of the kept refinement (also XBEST(nparam+1))
  double YBAR = 0.0;   // sample mean (from the fits)
  int objective_calls = 0, refinements = 0, evaluations = 0;  // evaluations: of the residual routine, all fits
};

// HYBRID on X(1..N), drawing from `seed`. On return with `fitted`, `m` is the
// model of the best refinement (restored from its copy) and out.RSS its RSS;
// w.fit.GAM(1) the lag-0 autocovariance of the series (divisor N). Without
// `fitted` (a SUBDRAW failure, or no refinement left an AIC below 1.0E10)
// the caller must not read `m` as this series' model.
// Choices: when no candidate of this call went downhill (column 1 of SACC
// not written), the start point is refined in its place (it is then the
// call's best point); refinements whose fit left no RSS of its own are
// skipped; a temperature beyond the double range is taken as infinite.
void HYBRID(const HybridControls& c, const common::Vec& X, int N, Objective objective, SAMODEL& m, SASERIES& s,
            const ResidualRoutine& fn, HybridWork& w, common::SEED3& seed, HybridOut& out);

}  // namespace subarma
