// The stage-1 cache of TARMAFIT's fast kernel (Stage1Cache in fitness.hpp).
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "gasetarma/fitness_kernels.hpp"

namespace gasetarma {

namespace detail {

namespace {

// Keeps the results of stage 1 per threshold set, so that a delay and thresholds met again cost a
// few copies instead of a sort and regressions. stage1_cached hashes the key (ND, K and R(1..K)),
// searches the one set that the hash selects and, on a miss, runs sort_rows and stage1_fast and
// stores what they left in the workspace. Entries hold for one Signature only: a change of series,
// criterion, order limits or t0 empties the cache. Stage1Cache::size must have allocated the
// arrays beforehand.
std::uint64_t mix(std::uint64_t h) {
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdULL;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ULL;
  h ^= h >> 33;
  return h;
}

// Chains the bit patterns of the thresholds through mix, so their order counts. The hash only
// narrows the search, since cache_find still compares the whole key.
std::uint64_t key_hash(const FitResult& F) {
  std::uint64_t h = mix(static_cast<std::uint64_t>(F.ND) * 0x9e3779b97f4a7c15ULL + static_cast<std::uint64_t>(F.K));
  for (int j = 1; j <= F.K; ++j) h = mix(h ^ std::bit_cast<std::uint64_t>(F.R(j)));
  return h;
}

// Entry of the key of F, or -1.
int cache_find(Stage1Cache& c, const FitResult& F, std::uint64_t h) {
  // The mask replaces a remainder and works only because NSETS is a power of two: with NSETS = 8
  // and h = 29, 29 & 7 gives set 5.
  const int set = static_cast<int>(h & static_cast<std::uint64_t>(c.NSETS - 1));
  for (int i = set * Stage1Cache::WAYS; i < (set + 1) * Stage1Cache::WAYS; ++i) {
    if (c.HASH[i] != h || c.ND[i] != F.ND || c.K[i] != F.K) continue;
    const double* r = c.R.data() + static_cast<long>(i) * c.NK;
    // Thresholds are compared bit for bit, as they were hashed; 0.0 and -0.0 are therefore
    // different keys.
    if (std::memcmp(r, F.R.data(), sizeof(double) * F.K) != 0) continue;
    c.STAMP[i] = ++c.clock;
    return i;
  }
  return -1;
}

// The entry the key of F takes: an empty one of its set, else the least
// recently used.
int cache_slot(Stage1Cache& c, std::uint64_t h) {
  const int set = static_cast<int>(h & static_cast<std::uint64_t>(c.NSETS - 1));
  int best = set * Stage1Cache::WAYS;
  for (int i = best; i < (set + 1) * Stage1Cache::WAYS; ++i) {
    if (c.ND[i] < 0) return i;
    if (c.STAMP[i] < c.STAMP[best]) best = i;
  }
  return best;
}

}  // namespace

int stage1_cached(const Series& S, const FitControls& C, int ICRIT, int tlist, int t0, FitWorkspace& W,
                  FitResult& F) {
  Stage1Cache& c = W.cache;
  const Stage1Cache::Signature sig{S.Y.data(), S.N, ICRIT, C.IARMIN, C.IARMAX, t0};
  if (!(sig == c.sig)) {
    c.clear();
    c.sig = sig;
  }
  const int N = S.N;
  const std::uint64_t h = key_hash(F);
  int i = cache_find(c, F, h);
  if (i >= 0) {
    ++c.hits;
    const int* roff = c.ROFF.data() + static_cast<long>(i) * (c.NK + 1);
    std::memcpy(W.ROFF.data(), roff, sizeof(int) * (F.K + 1));
    std::memcpy(W.RFIRST2.data(), c.RFIRST2.data() + static_cast<long>(i) * c.NK, sizeof(int) * F.K);
    // ROFF is 1-based and its entry K+1 is one past the last sorted row, so roff[F.K] - 1 is the
    // number of rows in use.
    std::memcpy(W.RROW.data(), c.RROW.data() + static_cast<long>(i) * c.N, sizeof(int) * (roff[F.K] - 1));
    std::memcpy(W.E.data(), c.E.data() + static_cast<long>(i) * c.N, sizeof(double) * N);
    const int* iarl = c.IARL.data() + static_cast<long>(i) * c.NK;
    for (int j = 1; j <= c.NIARL[i]; ++j) F.IARL(j) = iarl[j - 1];
    return c.STATUS[i];
  }
  ++c.misses;
  sort_rows(S, W, F, tlist, t0);
  // stage1_fast writes E only at rows that a best order covers; the others must read 0 rather than
  // residuals of an earlier fit.
  for (int t = 1; t <= N; ++t) W.E(t) = 0.0;
  int reached = 0;
  const int st = stage1_fast(S, C, ICRIT, W, F, reached);
  i = cache_slot(c, h);
  c.HASH[i] = h;
  c.ND[i] = F.ND;
  c.K[i] = F.K;
  c.STAMP[i] = ++c.clock;
  std::memcpy(c.R.data() + static_cast<long>(i) * c.NK, F.R.data(), sizeof(double) * F.K);
  // A singular outcome is kept too, with the number of regimes reached, so a hit returns the same
  // status and sets just those IARL.
  c.STATUS[i] = st;
  c.NIARL[i] = reached;
  int* iarl = c.IARL.data() + static_cast<long>(i) * c.NK;
  for (int j = 1; j <= reached; ++j) iarl[j - 1] = F.IARL(j);
  std::memcpy(c.E.data() + static_cast<long>(i) * c.N, W.E.data(), sizeof(double) * N);
  std::memcpy(c.ROFF.data() + static_cast<long>(i) * (c.NK + 1), W.ROFF.data(), sizeof(int) * (F.K + 1));
  std::memcpy(c.RFIRST2.data() + static_cast<long>(i) * c.NK, W.RFIRST2.data(), sizeof(int) * F.K);
  std::memcpy(c.RROW.data() + static_cast<long>(i) * c.N, W.RROW.data(), sizeof(int) * (W.ROFF(F.K + 1) - 1));
  return st;
}

}  // namespace detail

using detail::imax;

int stage1_cache_entries(int N) {
  const long per_entry = 12L * imax(N, 1);
  const long budget = 16L << 20;
  // At 12 bytes per row, N = 2000 gives 16777216 / 24000 = 699 entries; up to N = 1365 the cap of
  // 1024 applies. The lower limit is one full set.
  return static_cast<int>(budget / per_entry < 1024 ? imax(static_cast<int>(budget / per_entry), Stage1Cache::WAYS) : 1024);
}

void Stage1Cache::size(int entries, int n, int nk) {
  NSETS = 0;
  CAPACITY = 0;
  if (entries > 0) {
    NSETS = 1;
    while (NSETS * WAYS < entries) NSETS *= 2;
    CAPACITY = NSETS * WAYS;
  }
  N = imax(n, 1);
  NK = imax(nk, 1);
  ND.assign(CAPACITY, -1);
  K.assign(CAPACITY, 0);
  STATUS.assign(CAPACITY, 0);
  NIARL.assign(CAPACITY, 0);
  IARL.assign(static_cast<std::size_t>(CAPACITY) * NK, 0);
  HASH.assign(CAPACITY, 0);
  STAMP.assign(CAPACITY, 0);
  R.assign(static_cast<std::size_t>(CAPACITY) * NK, 0.0);
  E.assign(static_cast<std::size_t>(CAPACITY) * N, 0.0);
  RROW.assign(static_cast<std::size_t>(CAPACITY) * N, 0);
  ROFF.assign(static_cast<std::size_t>(CAPACITY) * (NK + 1), 0);
  RFIRST2.assign(static_cast<std::size_t>(CAPACITY) * NK, 0);
  clear();
}

// ND = -1 alone marks an entry as empty, so the stored results can stay; the hit and miss counts
// are not reset here.
void Stage1Cache::clear() {
  std::fill(ND.begin(), ND.end(), -1);
  sig = Signature{};
  clock = 0;
  std::fill(STAMP.begin(), STAMP.end(), std::uint64_t{0});
}

long Stage1Cache::bytes() const {
  return static_cast<long>(CAPACITY) *
         static_cast<long>(7 * sizeof(int) + 2 * sizeof(std::uint64_t) + NK * (3 * sizeof(int) + sizeof(double)) +
                           N * (sizeof(double) + sizeof(int)));
}

}  // namespace gasetarma
