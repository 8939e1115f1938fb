// Building blocks of the genetic algorithm PRUDEK: its controls and work
// arrays, the uniform source, the fitness reference, the random regime block
// NEWBLK and the three operators (crossover, threshold-mask mutation,
// lag-segment mutation).
//
// Chromosomes are 0/1 words 1..MCHRO: delay field 1..NBIT, threshold mask
// ms..me (ms = NBIT + 1, me = NBIT + NOB - 2*MSPAN), then one regime block per
// regime (AR segment, MA segment; each a count field of NBIT1 words and one
// NBIT2-word field per lag). Every uniform is drawn from the UniformSource in
// the order each operator below states; that order is part of the behaviour.
#pragma once

#include <string>
#include <type_traits>

#include "common/array.hpp"
#include "common/random.hpp"
#include "gasetarma/decoder.hpp"

namespace gasetarma {

// ------------------------------------------------------------------ controls
// Control items of one call of the genetic algorithm (read-only in a call):
// the chromosome layout and NOFF that the decoder and the fitness share
// (decoding()), and these.
struct GaControls : DecodeControls {
  int NL = 0;        // population size, 1..capacity of GaWork
  int MAXIT = 0;     // reproduction steps per delay (>= 0)
  int NDYP = 1;      // delays 1..NDYP
  int NSTAG = 0;     // passes without improvement before P2, P1 are replaced
  double P2ALT = 0.0;
  double P1ALT = 0.0;
  int NCX = 0;       // length over which LAGLST is cleared (NX)
  // Named by the report when no initial member can be fitted: the control
  // file, or the series file when the series read from it is constant (the
  // series is the cause then). Owned: a pointer into the caller's string
  // would outlive it.
  std::string control_file;
  std::string series_file;  // "" when the series is not read from a file
  bool constant_series = false;  // every value of the series is the same
};

// Editions of the genetic algorithm, as switches of the one PRUDEK:
//   simple_mask  the threshold-mask mutation without PINS and without moves:
//                a word that becomes 1 is always a new threshold, a word that
//                becomes 0 always deletes its threshold with its block, with
//                no further draw (P1 = 0 is allowed);
//   empty_ma     every MA segment stays empty: NEWBLK writes an MA count of 0
//                without drawing, and the lag-segment mutation offers no MA
//                count word for a flip and draws nothing for it;
//   progress     console and printout lines on channel IOUT (the pass
//                numbers, the improvement lines, the end-of-delay block with
//                the final fit of each delay's elite printed by the fitness).
// The fitness editions come in through FitnessRef. PRUDEKAR is the edition
// with simple_mask and empty_ma; the two editions of the earlier programs
// are simple_mask with and without progress.
struct GaEdition {
  bool simple_mask = false;
  bool empty_ma = false;
  bool progress = false;
  int IOUT = 6;
};

inline constexpr GaEdition PRUDEK_SIMPLE_MASK{.simple_mask = true};
inline constexpr GaEdition PRUDEK_PRINTING{.simple_mask = true, .progress = true};
inline constexpr GaEdition PRUDEKAR_EDITION{.simple_mask = true, .empty_ma = true};

// ------------------------------------------------------------------ work
// Every array of the genetic algorithm, sized once per run. The population
// is stored member by member: IPOP(i, j) is word i of member j (column j is
// member j, contiguous), likewise IPOP2.
struct GaWork {
  GaWork() = default;
  // LD members of MCHRO words; IB of NBIT words; LAGLST of NCX words (at
  // least max(NP, NQ)); the lag work and IUNION of N words (N >= NOB).
  GaWork(int LD, int MCHRO, int NBIT, int NCX, int N);
  void size(int LD, int MCHRO, int NBIT, int NCX, int N);
  // LD members of the controls' MCHRO words, IB of NBIT, LAGLST of NCX, the
  // lag work of NOB words.
  void size(int LD, const GaControls& c);

  int LD = 0;
  common::IMat IPOP, IPOP2;
  common::Vec FIT, FIT2, CUM;
  common::IVec ICHR, IBEST, IPA, IPB, ICA, ICB;
  common::IVec IB, LAGLST, IUNION;
  common::Vec TAKEN, VALS, SORTED, SORTW;  // lag work of the lag-segment mutation
  common::IVec RANK, PERM;

  int* member(int j) { return IPOP.col(j); }
  const int* member(int j) const { return IPOP.col(j); }
};

// ------------------------------------------------------------------ uniforms
// Source of the uniform numbers of the genetic algorithm: a generator
// (RANDCOMB3 on SEED3 in the programs) or a script of exact values (tests).
// A script that runs out returns `after` from then on; drawn() counts every
// draw either way.
class UniformSource {
 public:
  using Next = double (*)(void* state);
  // RANDCOMB3 on `seed`, called directly.
  explicit UniformSource(common::SEED3& seed) : seed3_(&seed) {}
  // Any generator: next(state) per draw.
  UniformSource(Next next, void* state) : next_(next), state_(state) {}
  UniformSource(const double* script, int count, double after = 0.99)
      : script_(script), count_(count), after_(after) {}

  double operator()() {
    ++drawn_;
    if (seed3_ != nullptr) return common::RANDCOMB3(*seed3_);
    if (next_ != nullptr) return next_(state_);
    return drawn_ <= count_ ? script_[drawn_ - 1] : after_;
  }
  long drawn() const { return drawn_; }

  // Draws up to n uniforms, one after another, stopping after the first one
  // at or below p; returns how many were above p before it (n when none was
  // at or below p). The same draws as n calls or fewer, in the same order,
  // counted alike; RANDCOMB3 then runs on a register copy of the seeds.
  int draws_above(double p, int n) {
    int k = 0;
    if (seed3_ != nullptr) {
      common::SEED3 s = *seed3_;
      long made = 0;
      for (; k < n; ++k) {
        ++made;
        if (common::RANDCOMB3(s) <= p) break;
      }
      *seed3_ = s;
      drawn_ += made;
      return k;
    }
    if (next_ != nullptr) {
      const Next next = next_;
      void* const state = state_;
      long made = 0;
      for (; k < n; ++k) {
        ++made;
        if (next(state) <= p) break;
      }
      drawn_ += made;
      return k;
    }
    for (; k < n; ++k)
      if ((*this)() <= p) break;
    return k;
  }

 private:
  common::SEED3* seed3_ = nullptr;
  Next next_ = nullptr;
  void* state_ = nullptr;
  const double* script_ = nullptr;
  long count_ = 0;
  double after_ = 0.99;
  long drawn_ = 0;
};

// ------------------------------------------------------------------ fitness
// Reference to a fitness bound to the series and the work arrays of a run.
// F must provide:
//   double fit(const common::IVec& chrom, int IPRINT, int& ifault);
//       FFB >= 0; ifault 0 when the chromosome decoded and fitted
//   int decode(const common::IVec& chrom, int& K);
//       CHROMDEC status with the same binding; K as CHROMDEC leaves it
//   int K() const; double S2(int j) const; double NAIC() const; int LCHROM() const;
//       outputs of the last successful fit (LCHROM: of the last successful decode)
// No allocation: an object pointer and a table of plain functions.
class FitnessRef {
 public:
  template <class F>
    requires(!std::is_same_v<std::remove_cv_t<F>, FitnessRef>)
  FitnessRef(F& f) : obj_(&f), t_(&table<F>) {}  // NOLINT: implicit by design

  double fit(const common::IVec& chrom, int IPRINT, int& ifault) const { return t_->fit(obj_, chrom, IPRINT, ifault); }
  int decode(const common::IVec& chrom, int& K) const { return t_->decode(obj_, chrom, K); }
  int K() const { return t_->K(obj_); }
  double S2(int j) const { return t_->S2(obj_, j); }
  double NAIC() const { return t_->NAIC(obj_); }
  int LCHROM() const { return t_->LCHROM(obj_); }

 private:
  struct Table {
    double (*fit)(void*, const common::IVec&, int, int&);
    int (*decode)(void*, const common::IVec&, int&);
    int (*K)(void*);
    double (*S2)(void*, int);
    double (*NAIC)(void*);
    int (*LCHROM)(void*);
  };
  template <class F>
  static constexpr Table table = {
      [](void* o, const common::IVec& c, int p, int& s) { return static_cast<F*>(o)->fit(c, p, s); },
      [](void* o, const common::IVec& c, int& k) { return static_cast<F*>(o)->decode(c, k); },
      [](void* o) { return static_cast<const F*>(o)->K(); },
      [](void* o, int j) { return static_cast<const F*>(o)->S2(j); },
      [](void* o) { return static_cast<const F*>(o)->NAIC(); },
      [](void* o) { return static_cast<const F*>(o)->LCHROM(); },
  };
  void* obj_;
  const Table* t_;
};

// ------------------------------------------------------------------ operators
// What the operators see during one delay's run.
struct GaRun {
  const GaControls& c;
  GaWork& w;
  FitnessRef fit;
  UniformSource& u;
  const GaEdition& ed;
};

// Random regime block written after position p of `chrom` (AR segment, then
// MA segment; each gene NBIT2 drawn bits, running sums as lags, a zero gene or
// a sum beyond the lag limit ends the segment); p advances past the block.
// Uses w.IB and w.LAGLST. Draws: NBIT2 per AR gene tried, then NBIT2 per MA
// gene tried (none with empty_ma: the MA count is written as 0).
void NEWBLK(GaRun& g, common::IVec& chrom, int& p);

// NCROSS crossover pairs on the population w.IPOP / w.FIT (members 1..NL).
// Per pair: 2 draws, plus 1 when the union of the parents' masks is not
// empty. Children replace both parents only when both decode and both fit.
void crossover(GaRun& g, int NCROSS);

// Threshold-mask mutation of w.ICHR, a copy of member j (w.IPOP column j
// serves to restore), with the current P1 (> 0, or >= 0 with simple_mask).
// Returns K, the number of regimes of w.ICHR afterwards. Draws per mask
// position: none when a present threshold makes NCUT reach NK; 1 without a
// flip; a flip 0 to 1: 2 (rejected, or accepted and NCUT reaching NK), 2 plus
// the NEWBLK draws (accepted); a flip 1 to 0: 2 (deleted, or no room to
// move), 3 (moved). With simple_mask: 1 for every flip, plus the NEWBLK
// draws of an inserted block.
int mask_mutation(GaRun& g, int j, double P1);

// Lag-segment mutation of the K regime blocks of w.ICHR with the current P1.
// Draws per segment: NBIT1 (count bits), NNEW - NOLD (added lags) or
// NOLD - NNEW (removed lags, none when NNEW = 0), NBIT2 per lag after that.
// With empty_ma an MA segment draws nothing for its count.
void lag_mutation(GaRun& g, int K, double P1);

// PINS, the acceptance probability of a new threshold.
double insertion_probability(const GaControls& c, double P1);

}  // namespace gasetarma
