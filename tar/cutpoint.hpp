// The cut-point chromosome of the genetic threshold search: one 0/1 gene per
// sorted observation, gene q = 1 putting a threshold at the q-th smallest
// value of the series (the observation at a cut belongs to the regime above
// it). Its feasibility test, the search's uniform numbers and its work arrays.
#pragma once

#include <cstdint>

#include "common/array.hpp"
#include "common/cutcheck.hpp"
#include "common/random.hpp"
#include "tar/cutmemo.hpp"

namespace tar {

// Feasibility of chromosome ch(1..NGENE): CUTCHECK with N = NGENE,
// NTRIM = MAXLAG, NKMAX = NK, NMIN = mspan returns 0. Only genes
// MAXLAG+1..NGENE-MAXLAG are looked at; at most NK-1 of them are cuts; the
// first cut lies more than mspan positions after the start of that range,
// each later one more than mspan after the previous; at least mspan positions
// from the last cut (included) to the end of the range.
//
// A chromosome with no cut in the range (one regime) is judged as at the
// start of a run (last mark 0), never by a mark left from an earlier call:
// it is admissible whenever the range holds at least mspan - 1 positions,
// which every run able to place a single cut satisfies. Each call is
// independent of every other.
inline bool cut_feasible(const common::IVec& ch, int NGENE, int MAXLAG, int NK, int mspan) {
  common::CutcheckState fresh;
  int ISTAT = 0;
  common::CUTCHECK(ch, NGENE, MAXLAG, NK, mspan, ISTAT, fresh);
  return ISTAT == common::CUT_OK;
}

// MAXLAG of the search: the largest of ND and ORD(1..NK).
inline int cut_maxlag(int ND, const common::IVec& ORD, int NK) {
  int m = ND;
  for (int j = 1; j <= NK; ++j)
    if (ORD(j) > m) m = ORD(j);
  return m;
}

// Smallest NOBS at which a single cut is feasible: a position q with
// q - (MAXLAG+1) > mspan, NOBS - MAXLAG - q + 1 >= mspan and q inside
// MAXLAG+1..NOBS-MAXLAG exists. For mspan >= 1 this is
// 2*MAXLAG + 2*mspan + 1.
inline long cut_room_needed(int MAXLAG, int mspan) {
  const long m = mspan;
  return 2L * MAXLAG + 1 + (m + 1 > 0 ? m + 1 : 0) + (m - 1 > 0 ? m - 1 : 0);
}

// Uniform numbers of the search: RANDLCG on the caller's seed (advanced in
// place, so the caller gets it back), or a script of exact values for tests
// (a script that runs out gives `after` from then on). drawn() counts every
// draw.
class CutUniforms {
 public:
  explicit CutUniforms(std::int32_t& iseme) : seed_(&iseme) {}
  CutUniforms(const double* script, long count, double after = 0.99)
      : script_(script), count_(count), after_(after) {}

  double operator()() {
    ++drawn_;
    if (seed_ != nullptr) {
      double U = 0.0;
      common::RANDLCG(*seed_, U);
      return U;
    }
    return drawn_ <= count_ ? script_[drawn_ - 1] : after_;
  }
  long drawn() const { return drawn_; }

 private:
  std::int32_t* seed_ = nullptr;
  const double* script_ = nullptr;
  long count_ = 0;
  double after_ = 0.99;
  long drawn_ = 0;
};

// Work arrays of the search, sized once per run: LDPOP members of NGENE
// genes each (IPOP column i is member i, contiguous; IPOP2 the selection
// buffer), the best chromosome, the two crossover children, the chromosome
// under evaluation or mutation, the fitness and cumulative selection
// probability of each member, and the memo of the fitness.
struct CutWork {
  CutWork() = default;
  CutWork(int LDPOP, int NGENE) { size(LDPOP, NGENE); }
  void size(int LDPOP_, int NGENE_) {
    LDPOP = LDPOP_;
    NGENE = NGENE_;
    IPOP.resize(NGENE, LDPOP, 0);
    IPOP2.resize(NGENE, LDPOP, 0);
    IBEST.resize(NGENE, 0);
    ICA.resize(NGENE, 0);
    ICB.resize(NGENE, 0);
    ICHR.resize(NGENE, 0);
    FIT.resize(LDPOP, 0.0);
    FCUM.resize(LDPOP, 0.0);
    memo.size(LDPOP);
  }

  int LDPOP = 0, NGENE = 0;
  common::IMat IPOP, IPOP2;
  common::IVec IBEST, ICA, ICB, ICHR;
  common::Vec FIT, FCUM;
  CutMemo memo;

  int* member(int i) { return IPOP.col(i); }
  const int* member(int i) const { return IPOP.col(i); }
};

}  // namespace tar
