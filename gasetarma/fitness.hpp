// TARMAFIT: fitness of a SETARMA chromosome by a two-stage least-squares fit.
//
// Decodes the chromosome (CHROMDEC), then
//   stage 1: in every regime, long autoregressions of orders IARMIN..IARMAX
//            on a constant; the order with the smallest criterion (strict <,
//            so ties keep the smaller order) gives the first residuals;
//   stage 2: KIR passes; in each, every regime j = 1..K is regressed on a
//            constant, its AR lags of Y and its MA lags of the residuals E
//            over the rows t = t0..N, t0 = max(NPLAG, NQLAG) + IARMAX + 1,
//            and its residuals replace E at once.
// Returns FFB = exp(-NAIC/XETA), NAIC = (sum over regimes of the criterion of
// the last stage-2 regression) / NEFF, NEFF = N - max(t0 - 1, ND).
// Criterion of a regression with n rows, residual sum of squares S and k
// coefficients: ICRIT 1: n ln(S/n) + 2k; 2: n ln(S/n) + k ln(n);
// other: n ln(S/n) + (n + k) n / (n - k - 2).
// Row t is in regime j when R(j-1) < Y(t-ND) <= R(j), R(0) = -HUGE; rows whose
// threshold value would precede Y(1) (t <= ND) belong to no regime and are
// left out of every regression.
//
// Status ifault (always written):
//    0                   fitted; FFB = exp(-NAIC/XETA); every output set
//   -7, -1, -4, -8, -9   CHROMDEC rejects the chromosome; FFB = 0; what the
//                        decoder left; E, COEF, NAIC untouched
//   -5                   a stage-1 regression is singular; FFB = 0; decoder
//                        outputs; E cleared and partly rewritten; NAIC untouched
//   -6                   a stage-2 regression is singular; FFB = 0; as -5, COEF
//                        partly rewritten, NJ and S2 of the earlier regimes
inline constexpr int FIT_OK = 0;
inline constexpr int FIT_STAGE1_SINGULAR = -5;
inline constexpr int FIT_STAGE2_SINGULAR = -6;
// Nothing is written to any file, except the report when IPRINT = 1.
//
// State: none between calls except through the arguments and ESTCOEF (COEF
// cleared once stage 1 has succeeded, rows 1..K filled by every pass; KIR is
// read, never written), and the workspace's stage-1 cache when it is on,
// which changes no bit of any result (Stage1Cache). A call allocates
// nothing: every array is in the FitWorkspace and the FitResult, sized once
// per run.
//
// Limits the callers keep (not tested): KIR >= 1; IARMIN <= IARMAX;
// ND <= t0 - 1; more rows than coefficients in every regression (n > k + 2
// for the third criterion), which MSPAN >= max(IARMAX, NP + NQ) + 4
// guarantees. Sizes (tested at every call; beyond them the run ends with a
// message, exit status 1): workspace and result sized from these controls
// and a series capacity >= N; NK and NP + NQ + 1 within ESTCOEF's rows and
// positions (when the coefficient table is kept); IARMIN >= 0.
#pragma once

#include <cstdint>
#include <vector>

#include "common/array.hpp"
#include "common/lsq.hpp"
#include "gasetarma/decoder.hpp"

namespace gasetarma {

// Shared coefficient record of the last fitted model, owned by the program.
// COEF(j,1) intercept of regime j, COEF(j,1+i) coefficient of LAGAR(j,i),
// COEF(j,1+nxxp(j)+i) coefficient of LAGMA(j,i). The default is brevolin's
// record of 5 regimes by 13 positions; a program sizes its own from its
// capacities (size(regimes, positions)) or from its layout (size(L): NK rows,
// NP + NQ + 1 positions). TARMAFIT clears every entry, whatever the size.
struct ESTCOEF {
  int KIR = 1;                      // number of stage-2 passes
  common::Mat COEF{5, 13, 0.0};

  ESTCOEF() = default;
  ESTCOEF(int regimes, int positions) : COEF(regimes, positions, 0.0) {}
  void size(int regimes, int positions) { COEF.resize(regimes, positions, 0.0); }
  void size(const ChromosomeLayout& L) {
    size(L.NK > 1 ? L.NK : 1, (L.NP > 0 ? L.NP : 0) + (L.NQ > 0 ? L.NQ : 0) + 1);
  }
};

// Control items of the fit: the decoder's, plus these.
struct FitControls : DecodeControls {
  int ICRIT = 1;        // criterion switch (ICRI)
  double XETA = 1.0;    // fitness scale
  int IARMIN = 1;       // range of the stage-1 orders
  int IARMAX = 1;
  int IPRINT = 0;       // 1: write the report on channel IOUT
  int IOUT = 6;         // channel of the report
};

// The cross-product and solve kernel. Both give identical bits; Reference is
// the plain version (design matrix, LSQFIT), kept to check the fast one.
enum class FitKernel { Fast, Reference };

// Options of the routine: the kernel and the switches of the fitness
// editions, each defaulting to TARMAFIT as described above. Every switch
// changes only what its line says.
struct FitOptions {
  FitKernel kernel = FitKernel::Fast;
  // ICRIT 1 selects n ln(S/n) + 2k, every other value n ln(S/n) + k ln(n)
  // (no third choice), in stage 1 and in NAIC. The report still shows ICRIT.
  bool two_criteria = false;
  // Exactly one stage-2 pass; KIR is neither read nor written.
  bool one_pass = false;
  // false: no coefficient table; COEF is neither cleared nor written and
  // ESTCOEF may be of any size.
  bool coef_table = true;
  // TARSUBFIT, the subset threshold AR fit: after the decode every MA count
  // is set to 0 (the MA lag lists keep what the decoder wrote); no stage 1
  // (E is not cleared, IARL not written, -5 cannot occur); COEF cleared, then
  // KIR := 1 written into ESTCOEF; one pass over the rows t = NPLAG+1..N
  // (t > ND), on a constant and the AR lags, residuals into E at once; NEFF
  // = N - max(NPLAG, ND). The full ICRIT table applies unless two_criteria
  // is set. E(t) for t <= NPLAG is never written.
  bool subset_ar = false;
};

// The editions of the fitness, by the switches they set:
// the single-pass edition with the coefficient table (two criteria, one
// pass), the same without coefficient table, and TARSUBFIT.
inline constexpr FitOptions SINGLE_PASS_FIT{.two_criteria = true, .one_pass = true};
inline constexpr FitOptions SINGLE_PASS_FIT_NO_COEF{.two_criteria = true, .one_pass = true, .coef_table = false};
inline constexpr FitOptions SUBSET_AR_FIT{.subset_ar = true};

// Outputs of a fit: the decoded model and, per regime, the stage-2 rows NJ,
// residual sums of squares S2 and stage-1 orders IARL; NAIC.
struct FitResult : DecodedModel {
  common::IVec NJ;      // rows of each regime's last stage-2 regression
  common::Vec S2;       // its residual sum of squares
  common::IVec IARL;    // chosen stage-1 order of each regime
  double NAIC = 0.0;    // normalised criterion; unchanged when a call fails

  void size(const FitControls& C);
};

// Stage-1 results of the fast kernel kept per threshold set for one series.
// Stage 1 depends only on the series, the delay and the thresholds (besides
// the run's ICRIT, IARMIN, IARMAX), never on the lag lists, and the genetic
// algorithm meets the same threshold set again and again. An entry holds the
// key (ND, K, R(1..K) as bits) and everything stage 1 leaves: its status (0
// or -5), E(1..N) as stage 1 left it, IARL of the regimes it reached and the
// rows of every regime in time order (which stage 2 reads), so a hit gives
// exactly the bits of a fresh computation.
// Bounded: CAPACITY entries in sets of WAYS, the set chosen by a hash of the
// key; a full set gives up its least recently used entry. Sized once per run
// (no allocation after); capacity 0 (the default) turns the cache off.
// The caller empties it (clear(), FitWorkspace::new_series()) whenever the
// series changes; a call with another series length, series array or run
// controls than the entries were made for also empties it first.
struct Stage1Cache {
  static constexpr int WAYS = 4;
  int CAPACITY = 0;  // entries (a multiple of WAYS); 0: off
  long hits = 0, misses = 0;  // calls that found / did not find their entry

  // Room for about `entries` threshold sets (rounded up to a power of two
  // times WAYS) on series of up to N values with up to NK regimes.
  void size(int entries, int N, int NK);
  void clear();
  // Bytes held by the entries.
  long bytes() const;

  // Used by TARMAFIT.
  struct Signature {
    const double* Y = nullptr;
    int N = -1, ICRIT = 0, IARMIN = 0, IARMAX = 0, t0 = 0;
    bool operator==(const Signature&) const = default;
  };
  Signature sig;
  int N = 0, NK = 0, NSETS = 0;
  std::uint64_t clock = 0;
  std::vector<int> ND, K, STATUS, NIARL, IARL;  // per entry (IARL: NK each)
  std::vector<std::uint64_t> HASH, STAMP;
  std::vector<double> R, E;                     // NK, N values per entry
  std::vector<int> RROW, ROFF, RFIRST2;         // the fast kernel's row lists: N, NK + 1, NK
};

// Entries of the programs' stage-1 cache for series of N values: 1024, fewer
// for long series so that E and the row lists of the entries stay within
// about 16 MiB.
int stage1_cache_entries(int N);

// Work arrays of TARMAFIT, sized once per run (size()) for a series of up to
// N values and the controls' orders and lag counts, then lent to every call.
// E is also an output: E(t), t >= t0, the residual of the last stage-2 pass;
// for smaller t the stage-1 residual last written for t, or 0.
struct FitWorkspace {
  common::Vec E;               // residuals by time index (N)
  common::Vec YJ, FJ;          // dependent and fitted value of each row (N)
  common::IVec IROW;           // time index of each row (N)
  common::Mat X;               // design matrix, or the fast kernel's columns (N x LDA+1)
  common::Vec B;               // coefficients of the current regression (LDA)
  common::LsqWork lsq;         // XTY, XTX, W1, W2, IP, JP (LDA)
  // Fast kernel scratch: the rows of every regime, packed cross-products of
  // the stage-1 orders, coefficients, residuals and sums of squares per order.
  common::IVec REG, RROW, ROFF, RFIRST2;
  common::IVec IFIRST, NORD, CLS, CFIRST, CPMAX, COFF, BEST;
  common::Vec ACC, SORD, RES;
  common::Mat BORD;
  common::IVec LAGS;           // lag list of the report
  Stage1Cache cache;           // stage-1 results per threshold set (fast kernel)
  int N = 0, LDA = 0, NORDER = 0;

  // cache_entries > 0 keeps the stage-1 results of about that many threshold
  // sets (Stage1Cache); the caller then calls new_series() for every new
  // series.
  void size(const FitControls& C, int N, int cache_entries = 0);
  void new_series() { cache.clear(); }
};

// TARMAFIT: returns FFB and sets ifault (see above). ICHROM holds the
// chromosome capacity; S.N values of the series are used.
double TARMAFIT(const common::IVec& ICHROM, const Series& S, const FitControls& C, FitWorkspace& W,
                FitResult& F, ESTCOEF& EST, int& ifault, const FitOptions& opt = {});

// TARSUBFIT: TARMAFIT with the subset_ar switch set (the other switches and
// the kernel taken from opt).
inline double TARSUBFIT(const common::IVec& ICHROM, const Series& S, const FitControls& C, FitWorkspace& W,
                        FitResult& F, ESTCOEF& EST, int& ifault, FitOptions opt = SUBSET_AR_FIT) {
  opt.subset_ar = true;
  return TARMAFIT(ICHROM, S, C, W, F, EST, ifault, opt);
}

// First time index of the stage-2 rows: max(NPLAG, NQLAG) + IARMAX + 1, or
// NPLAG + 1 for the subset threshold AR fit.
int stage2_start(const FitControls& C, const FitOptions& opt = {});

// The largest delay the fit takes with every row's threshold value inside
// the series: stage2_start - 1 (NM - 1 in the programs; NPLAG for TARSUBFIT).
// Programs hold NDYP to it. A larger delay reads nothing before Y(1): the
// rows t <= ND belong to no regime.
inline int fit_delay_limit(const FitControls& C, const FitOptions& opt = {}) { return stage2_start(C, opt) - 1; }

// Criterion C(n, S, k) of the table above (S >= 0).
double criterion(int ICRIT, int n, double S, int k);

}  // namespace gasetarma
