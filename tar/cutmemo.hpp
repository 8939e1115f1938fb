// CutMemo: the fitness of the cut-point chromosomes met in the current and
// the previous generation of a search, so that a chromosome copied by the
// roulette or left unchanged by the mutation is not fitted again.
//
// FITREGSUM is a function of the chromosome alone within a search (the series,
// its order and the record's ICRI, NP, ND stay fixed), so a remembered value
// and status are those a new fit would give; the memo also replays what that
// fit wrote into the TAR model record and the fitness data record (FitWrites),
// so that both records end as they would without it, bit for bit. Only the
// working store of the fitness data record (which carries nothing) is left as
// the last real fit left it.
//
// A chromosome is keyed by the positions of its genes > 0; one with more than
// MAXREG of them (which FITREGSUM rejects at once) is never remembered.
// Sized once per run (2 entries per member); nothing is allocated in a search.
#pragma once

#include <cstdint>
#include <vector>

#include "common/array.hpp"
#include "tar/fitregsum.hpp"
#include "tar/tar_model.hpp"

namespace tar {

class CutMemo {
 public:
  // Room for the members of two generations of up to LDPOP members.
  void size(int LDPOP);
  // Forgets everything (start of a search).
  void reset();
  // Opens the next generation: entries not met in the last two are dropped.
  void next_generation() { ++gen_; }

  // FITREGSUM(ICHR, NGENE, IERR, D, M) through the memo.
  double fitregsum(const common::IVec& ICHR, int NGENE, int& IERR, FitnessData& D, TarModel& M);

  long hits() const { return hits_; }
  long fits() const { return fits_; }

 private:
  struct Entry {
    long gen = -2;  // generation of the last use
    std::uint64_t hash = 0;
    int ncut_key = 0;
    int key[MAXREG] = {};
    double value = 0.0;
    int IERR = 0;
    FitWrites wr;
    int K = 0, NTHR = 0;
    int IEND[MAXREG + 1] = {};
    double THR[MAXTHR + 1] = {};
    int ORD[MAXREG + 1] = {};
    double PHI[MAXREG + 1][MAXCOEF + 1] = {};
  };
  bool live(const Entry& e) const { return e.gen >= gen_ - 1; }

  std::vector<Entry> entries_;
  long gen_ = 0;
  long hits_ = 0, fits_ = 0;
};

}  // namespace tar
