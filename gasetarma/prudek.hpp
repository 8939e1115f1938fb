// PRUDEK: the genetic algorithm of the GA SETARMA estimator. One complete
// genetic algorithm per candidate delay d = 1..NDYP over SETARMA chromosomes;
// returns the chromosome whose fit has the smallest NAIC over the delays.
//
// Inputs: the controls (population, generations, stagnation switch, the
// chromosome layout), a fitness (TARMAFIT or an edition of it, bound to the
// series and its work arrays) and a uniform source (RANDCOMB3 on SEED3 in the
// programs). In and out: P2 and P1, the caller's crossover and mutation
// probabilities, replaced by P2ALT and P1ALT once a run stagnates and left
// replaced for the caller. Outputs: IBESTALL, FBEST, SSQTOT, ITLAST, LCHROM;
// IEXIT is set to PRUDEK_ABANDONED (-1) when the run is abandoned (total
// fitness below TINY) and is not written otherwise. The fitness outputs (K, S2, NAIC, COEF, E ...)
// describe at return the final fit of the last delay's elite, not IBESTALL.
//
// Per delay: set-up, NL initial members, MAXIT + 1 evaluation passes with
// MAXIT reproduction steps (roulette selection, INT(NL*P2/2) crossover pairs,
// mask then lag mutation of every member, each mutant refitted), and a final
// fit of the elite. Draws, in this order: per initial member attempt 1
// (thresholds) + NTHR (positions) + the NEWBLK draws of NTHR + 1 blocks; per
// reproduction step NL (selection), the crossover pairs, then per member the
// mask mutation and the lag mutation. Evaluation, elitism and fits draw
// nothing.
//
// When no member of a pass has a fitness above 0.0 (every fitness
// underflowed), member 1 stands as the best of that pass.
//
// Editions (GaEdition): the simpler mask mutation, empty MA segments, and
// progress printing. The printing edition writes, per delay, on the console
// "     Iterazione ..... " after the initial population and IGEN at every
// evaluation pass; on channel ed.IOUT a line
// "(' ',4X,I10,' : ',D12.5,' -> ',D12.5)" (IGEN - 1, the best fitness so far,
// the new best) at every improvement, and at the end of the delay the final
// fit of the elite with the fitness's report (print flag 1), then
// "(1X,/,4X,'End genetic algorithm : iter, iter2 = ',2I10)" (IGEN - 1,
// ITLAST), "(' ','ixfla1 = ',I5)" (status of that fit),
// "(1X,4X,'Migliore cromosoma ',I4,2X,'Fitn.Funct.',E12.5)" (best member,
// FBEST), "(' ',70I1)" (the elite, MCHRO words) and
// "(' ','Pooled res. sum of squares, criterion ',2D15.6)" (SSQTOT, NAIC).
// An abandoned run prints nothing more. Printing changes no draw and no
// result: the same seeds give the same chromosomes in both editions.
//
// State: none between calls; the uniform stream runs on (never reset).
// Nothing is allocated inside a call: every buffer lives in GaWork, sized
// once per run, and in the fitness's own workspace.
#pragma once

#include <string>

#include "common/array.hpp"
#include "common/random.hpp"
#include "gasetarma/decoder.hpp"
#include "gasetarma/fitness.hpp"
#include "gasetarma/operators.hpp"

namespace gasetarma {

// Editions of the genetic algorithm: the switches of GaEdition (operators.hpp).
using PrudekEdition = GaEdition;

// Outputs of PRUDEK besides IBESTALL.
struct PrudekOut {
  double FBEST = 0.0;   // fitness of the final fit of the last delay's elite
  double SSQTOT = 0.0;  // S2(1) + .. + S2(K) of that fit
  int ITLAST = 0;       // pass index - 1 of the last improvement, last delay
  int LCHROM = 0;       // words in use of the last chromosome decoded
};

// Bound on the failed attempts in a row at one initial member.
inline constexpr int MAX_INITIAL_REDRAWS = 10000;

// IEXIT of an abandoned run.
inline constexpr int PRUDEK_ABANDONED = -1;

// Runs the genetic algorithm. IBESTALL holds at least MCHRO words (1..MCHRO
// are written). Limits the caller keeps (not tested here): 1 <= NL <= the
// capacity of GaWork, sized for the same layout; NOB - 2*MSPAN >= 1;
// 2**NBIT1 - 1 = NP = NQ <= NPLAG = NQLAG = 2**NBIT2 - 1; P1 > 0 and
// P1ALT > 0 (>= 0 with the simpler mask mutation); MAXIT >= 0; NSTAG >= 0;
// 1 <= NDYP <= min(2**NBIT - 1, NOFF, the fitness's delay limit).
//
// An initial member that cannot be fitted is drawn again; after
// MAX_INITIAL_REDRAWS failed attempts in a row the run ends with the
// run-time error report (common::io_error, Stmt::READ) naming the likely
// cause, exit status 1.
void PRUDEK(const GaControls& c, double& P2, double& P1, FitnessRef fit, UniformSource& u, GaWork& w,
            common::IVec& IBESTALL, PrudekOut& out, int& IEXIT, const PrudekEdition& ed = {});

// PRUDEKAR: the edition with the simpler mask mutation and empty MA segments
// (fitness: TARSUBFIT, bound in `fit`).
inline void PRUDEKAR(const GaControls& c, double& P2, double& P1, FitnessRef fit, UniformSource& u, GaWork& w,
                     common::IVec& IBESTALL, PrudekOut& out, int& IEXIT) {
  PRUDEK(c, P2, P1, fit, u, w, IBESTALL, out, IEXIT, PRUDEKAR_EDITION);
}

// Message of the run-time error report when no initial member of delay d
// could be fitted (member j).
std::string initial_member_failure_text(const GaControls& c, int d, int j);

// The uniforms of the programs: RANDCOMB3 on SEED3.
UniformSource seed3_uniforms(common::SEED3& seed);

// The real fitness: TARMAFIT bound to the series, its controls, workspace,
// result record and ESTCOEF; CHROMDEC (in its faster form CHROMDEC_sorted,
// same status and same words written) with the same binding decodes into the
// same result record. Everything is lent and must outlive the object.
class TarmafitFitness {
 public:
  TarmafitFitness(const Series& S, const FitControls& C, FitWorkspace& W, FitResult& F, ESTCOEF& EST,
                  const FitOptions& opt = {})
      : S_(S), C_(C), W_(W), F_(F), EST_(EST), opt_(opt) {}

  double fit(const common::IVec& chrom, int IPRINT, int& ifault) {
    C_.IPRINT = IPRINT;
    return TARMAFIT(chrom, S_, C_, W_, F_, EST_, ifault, opt_);
  }
  int decode(const common::IVec& chrom, int& K) {
    int status = 0;
    CHROMDEC_sorted(chrom, S_, C_, F_, status);
    K = F_.K;
    return status;
  }
  int K() const { return F_.K; }
  double S2(int j) const { return F_.S2(j); }
  double NAIC() const { return F_.NAIC; }
  int LCHROM() const { return F_.LCHROM; }

 private:
  const Series& S_;
  FitControls C_;  // own copy: IPRINT is set per call
  FitWorkspace& W_;
  FitResult& F_;
  ESTCOEF& EST_;
  FitOptions opt_;
};

}  // namespace gasetarma
