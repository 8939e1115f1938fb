#include "tar/cutmemo.hpp"

#include <algorithm>

namespace tar {

void CutMemo::size(int LDPOP) {
  entries_.assign(static_cast<std::size_t>(2 * std::max(LDPOP, 1)), Entry{});
  reset();
}

void CutMemo::reset() {
  for (Entry& e : entries_) e.gen = -2;
  gen_ = 0;
  hits_ = fits_ = 0;
}

double CutMemo::fitregsum(const common::IVec& ICHR, int NGENE, int& IERR, FitnessData& D, TarModel& M) {
  // The key: positions of the genes > 0 (at most MAXREG kept), hashed.
  int key[MAXREG];
  int ncut = 0;
  bool keyed = true;
  std::uint64_t hash = 1469598103934665603ULL;
  for (int q = 1; q <= NGENE; ++q) {
    if (ICHR(q) <= 0) continue;
    if (ncut == MAXREG) {
      keyed = false;
      break;
    }
    key[ncut++] = q;
    hash = (hash ^ static_cast<std::uint64_t>(q)) * 1099511628211ULL;
  }
  if (keyed) {
    for (Entry& e : entries_) {
      if (!live(e) || e.hash != hash || e.ncut_key != ncut || !std::equal(key, key + ncut, e.key)) continue;
      // Met before: replay what the fit wrote.
      e.gen = gen_;
      ++hits_;
      for (int i = 1; i <= e.wr.ncut; ++i) {
        D.IEND(i) = e.IEND[i];
        M.THR(i) = e.THR[i];
      }
      if (e.wr.counted) {
        D.IEND(e.wr.ncut + 1) = e.IEND[e.wr.ncut + 1];
        M.NTHR = e.NTHR;
        M.K = e.K;
      }
      for (int r = 1; r <= e.wr.nreg; ++r) {
        M.ORD(r) = e.ORD[r];
        for (int j = 1; j <= e.ORD[r] + 1; ++j) M.PHI(r, j) = e.PHI[r][j];
      }
      IERR = e.IERR;
      return e.value;
    }
  }
  FitWrites wr;
  ++fits_;
  const double value = FITREGSUM(ICHR, NGENE, IERR, D, M, &wr);
  if (!keyed) return value;
  // A free entry exists: at most one generation's members are live in each
  // of the two generations kept, and this one is not yet among them.
  Entry* slot = nullptr;
  for (Entry& e : entries_)
    if (!live(e)) {
      slot = &e;
      break;
    }
  if (slot == nullptr) return value;
  Entry& e = *slot;
  e.gen = gen_;
  e.hash = hash;
  e.ncut_key = ncut;
  std::copy(key, key + ncut, e.key);
  e.value = value;
  e.IERR = IERR;
  e.wr = wr;
  for (int i = 1; i <= wr.ncut; ++i) {
    e.IEND[i] = D.IEND(i);
    e.THR[i] = M.THR(i);
  }
  if (wr.counted) {
    e.IEND[wr.ncut + 1] = D.IEND(wr.ncut + 1);
    e.NTHR = M.NTHR;
    e.K = M.K;
  }
  for (int r = 1; r <= wr.nreg; ++r) {
    e.ORD[r] = M.ORD(r);
    for (int j = 1; j <= M.ORD(r) + 1; ++j) e.PHI[r][j] = M.PHI(r, j);
  }
  return value;
}

}  // namespace tar
