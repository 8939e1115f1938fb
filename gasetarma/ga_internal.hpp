// Small helpers shared by the genetic algorithm's source files.
#pragma once

#include <algorithm>

#include "common/array.hpp"
#include "common/ga_steps.hpp"
#include "gasetarma/chromosome.hpp"
#include "gasetarma/operators.hpp"
#include "gasetarma/prudek.hpp"

namespace gasetarma::detail {

// Writes `value` into the n words after p (through TOBITS on IB); p advances by n.
inline void write_field(common::IVec& IB, common::IVec& chrom, int& p, int n, int value) {
  TOBITS(IB, n, value);
  for (int i = 1; i <= n; ++i) chrom(p + i) = IB(i);
  p += n;
}
// Number of threshold words (>= 1) in the mask of a chromosome given as words[0..].
int mask_ones(const GaControls& c, const int* words);

// Word copies between vectors and population members (words 1..MCHRO).
inline void copy_words(const int* from, int* to, int n) { std::copy(from, from + n, to); }

// ------------------------------------------------------------ PRUDEK's steps
// The state of one delay's run between its steps.
struct DelayRun {
  int IGEN = 0;            // evaluation pass, 1..MAXIT+1
  int NSTALE = 0;          // consecutive passes without improvement
  double BESTSOFAR = 0.0;  // fitness of the elite w.IBEST
  common::PassScan scan;   // best and worst of the last pass (after elitism)
};

// Set-up of a delay's run: population, buffers, IB and LAGLST(1..NCX) cleared.
void delay_setup(GaRun& g);
// NL initial members of delay d (each redrawn until it fits); the printing
// edition then writes "     Iterazione ..... " on the console.
void initial_population(GaRun& g, int d);
// IGEN advanced (printed on the console), best and worst member, the
// improvement (ITLAST, NSTALE; printed), the stagnation switch of P2, P1.
void evaluation_pass(GaRun& g, DelayRun& r, double& P2, double& P1, PrudekOut& out);
// Elitism on w.IBEST and the population.
void elitism(GaRun& g, DelayRun& r);
// Roulette selection of NL members; false when the total fitness is below
// TINY (nothing drawn).
bool selection(GaRun& g);
// INT(NL*P2/2) crossover pairs, then the mask and lag mutation and the refit
// of every member.
void reproduction(GaRun& g, double P2, double P1);
// Final fit of the elite (printed, with the end-of-delay block, in the
// printing edition); IBESTALL and BESTNAIC when its NAIC is smaller.
void end_of_delay(GaRun& g, const DelayRun& r, PrudekOut& out, double& BESTNAIC, common::IVec& IBESTALL);

}  // namespace gasetarma::detail
