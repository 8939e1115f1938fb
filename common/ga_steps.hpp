// Steps that the suite's genetic algorithms share, on the fitness values
// FIT(1..NL) of a population: the best and worst member of an evaluation
// pass, the improvement test, elitism and the roulette wheel. They draw
// nothing and allocate nothing; the chromosomes themselves stay with the
// caller, which copies them as the steps say.
#pragma once

#include "common/array.hpp"
#include "common/numeric.hpp"

namespace common {

// Best and worst member of one evaluation pass.
struct PassScan {
  double FBEST = 0.0;  // largest fitness, 0.0 when none exceeds 0.0
  int IBESTM = 1;      // its member (1 when none exceeds 0.0)
  double FWORST = HUGE;
  int IWORSTM = 1;
};

// FBEST starts at 0.0 and FWORST at HUGE; both tests are strict, so ties go
// to the lowest index (first maximum, first minimum).
inline PassScan scan_best_worst(const Vec& FIT, int NL) {
  PassScan s;
  for (int j = 1; j <= NL; ++j) {
    const double f = FIT(j);
    if (f > s.FBEST) {
      s.FBEST = f;
      s.IBESTM = j;
    }
    if (f < s.FWORST) {
      s.FWORST = f;
      s.IWORSTM = j;
    }
  }
  return s;
}

// A pass improves on the elite when its best exceeds the elite's fitness by
// more than TINY.
inline bool improves(double FBEST, double FELITE) { return FBEST - FELITE > TINY; }

// Elitism. When the pass's best is at least the elite's fitness, it becomes
// the elite: FELITE := FBEST and the result is true (the caller copies
// member s.IBESTM into the elite). Otherwise the elite replaces the worst
// member: FIT(IWORSTM) := FELITE, s.IBESTM := s.IWORSTM, s.FBEST := FELITE
// and the result is false (the caller copies the elite into that member).
inline bool elitism(Vec& FIT, PassScan& s, double& FELITE) {
  if (s.FBEST >= FELITE) {
    FELITE = s.FBEST;
    return true;
  }
  FIT(s.IWORSTM) = FELITE;
  s.IBESTM = s.IWORSTM;
  s.FBEST = FELITE;
  return false;
}

// The roulette wheel: CUM(j) := FIT(1) + .. + FIT(j), summed in index order.
// When the total is below TINY the wheel cannot be used: false (the run is
// abandoned). Otherwise CUM(j) := CUM(j) / total and true.
inline bool roulette_wheel(const Vec& FIT, int NL, Vec& CUM) {
  double sum = 0.0;
  for (int j = 1; j <= NL; ++j) {
    sum += FIT(j);
    CUM(j) = sum;
  }
  if (sum < TINY) return false;
  for (int j = 1; j <= NL; ++j) CUM(j) /= sum;
  return true;
}

// The member a uniform u selects: the first i with CUM(i) >= u, or NL.
inline int roulette_pick(const Vec& CUM, int NL, double u) {
  for (int i = 1; i <= NL; ++i)
    if (CUM(i) >= u) return i;
  return NL;
}

}  // namespace common
