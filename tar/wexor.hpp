// WEXOR: the genetic threshold search over cut-point chromosomes of the GA
// TAR program, with FITREGSUM as its fitness; GATHRSRCH, its twin of the
// Monte Carlo TAR library, with FITPOOL. One routine, the differences as
// options (CutEdition).
//
// The search: an initial population of nl feasible chromosomes (each with
// n = INT(NK*u) cuts, at least 1 and at most NK-1, drawn again until
// feasible), WEXOR's member 1 reset to the single cut at gene 62; maxit+1
// evaluations of the population (ties to the lower index for the best and the
// worst member), each followed by the improvement line and elitism, and
// between them maxit reproductions: roulette over the cumulative fitness,
// INT(nl*p2/2) one-point crossovers kept only when both children are
// feasible, gene-wise mutation of every member kept only when feasible.
// Cuts are drawn and mutated only in MAXLAG+1..NOBS-MAXLAG, MAXLAG the
// largest of ND and ORD(1..NK).
//
// Order of the uniform draws (it decides the results): per initial member 1
// draw for n, then n per attempt; none during evaluations; per reproduction
// nl roulette draws, then 3 per crossover pair, then for each member in order
// one draw per gene of MAXLAG+1..NOBS-MAXLAG.
//
// Abort: when the total fitness of a generation is below TINY, IEXIT :=
// WEXOR_ABANDONED (-1) and the search returns at once (no end lines, CRIT
// not set, the TAR model record describes member nl of that generation). IEXIT is never written
// otherwise. At a normal end the record and the fitness data record describe
// IBEST (its fitness is evaluated last).
//
// Choices this implementation makes:
//   - an initial member still infeasible after MAX_CUT_REDRAWS attempts ends
//     the run with the run-time error report naming the likely cause
//     (NK < 2, or NOBS < 2*MAXLAG + 2*mspan + 1: no single cut fits);
//   - when NGENE < 62, WEXOR's member 1 keeps its drawn chromosome;
//   - when no initial member has a positive fitness, member 1 is the best;
//   - a chromosome without a cut is judged by cut_feasible (admissible).
// Nothing is allocated in a call: every array lives in CutWork and in the
// fitness data record.
#pragma once

#include <string>

#include "common/array.hpp"
#include "tar/cutpoint.hpp"
#include "tar/fitregsum.hpp"
#include "tar/tar_model.hpp"

namespace tar {

// Failed attempts in a row at one initial member before the run is ended.
// An attempt costs a few draws and one scan of the chromosome, so the bound
// is high enough that a feasible set-up with very few admissible positions
// (a fraction 1e-5 of the draws) still starts, and low enough that an
// infeasible one ends within seconds.
inline constexpr int MAX_CUT_REDRAWS = 1000000;
// IEXIT of an abandoned search.
inline constexpr int WEXOR_ABANDONED = -1;

// Gene of WEXOR's seeded member 1.
inline constexpr int SEED_GENE = 62;

// Control items of one search (read only).
struct CutControls {
  int nl = 0;        // population size, 1..LDPOP of CutWork
  int NOBS = 0;      // series length bounding the cut positions (<= NGENE)
  int NGENE = 0;     // genes per chromosome (<= NGENE of CutWork)
  double p2 = 0.0;   // crossover probability
  double p1 = 0.0;   // mutation probability per gene
  int maxit = 0;     // generations of reproduction
  int NK = 2;        // largest number of regimes
  int mspan = 0;     // smallest spacing of cuts
  int ND = 1;        // delay
  int IOUT = 6;      // channel of the report lines
  // Control file named by the run-time error report of the redraw bound.
  const char* control_file = "";
  int control_unit = 5;
};

// Differences between the two searches.
struct CutEdition {
  bool pooled = false;        // fitness FITPOOL (else FITREGSUM)
  bool seed_member = true;    // member 1 := the single cut at gene 62
  bool console = true;        // "Iterazione" and the generation numbers
  bool loop_needs_maxit = false;  // generations only when maxit > 0
  bool full_end = true;       // chromosome listing, fitness-criterion line, CRIT
  // FITREGSUM through CutMemo (the same values, lines and records; fewer
  // fits). Not for FITPOOL.
  bool memo = true;
};
inline constexpr CutEdition WEXOR_EDITION{};
inline constexpr CutEdition GATHRSRCH_EDITION{true, false, false, true, false, false};

// Outputs besides IBEST (in CutWork).
struct CutOut {
  double FBEST = 0.0;  // best fitness at return
  double CRIT = 0.0;   // -ln of IBEST's fitness, or HUGE (WEXOR, normal end)
  int iter2 = 0;       // generation of the last improvement
  int best = 1;        // index of the best member
  int generations = 0; // generations evaluated (the last value of the counter)
};

// The search with FITREGSUM (WEXOR) on the records D and M.
void WEXOR(const CutControls& c, const common::IVec& ORD, CutWork& w, FitnessData& D, TarModel& M,
           CutUniforms& u, CutOut& out, int& IEXIT);

// The search with FITPOOL (GATHRSRCH): no seeded member, no console, no
// generations when maxit <= 0 (then iter2 is unchanged and nothing is
// written), two end lines only, CRIT not written. M.DIVF must be positive
// (else every fitness is 0 and the search aborts).
void GATHRSRCH(const CutControls& c, const common::IVec& ORD, CutWork& w, FitnessData& D, TarModel& M,
               RegimeStats& S, CutUniforms& u, CutOut& out, int& IEXIT);

// The one routine behind both.
void cut_search(const CutControls& c, const common::IVec& ORD, CutWork& w, FitnessData& D, TarModel& M,
                RegimeStats* S, CutUniforms& u, CutOut& out, int& IEXIT, const CutEdition& ed);

// Text of the run-time error report of the redraw bound for member i.
std::string cut_redraw_failure_text(const CutControls& c, int MAXLAG, int i);

}  // namespace tar
