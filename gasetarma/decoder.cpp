// CHROMDEC: SETARMA chromosome decoder.
#include "gasetarma/decoder.hpp"

#include "common/numeric.hpp"
#include "common/regime.hpp"
#include "gasetarma/chromosome.hpp"

namespace gasetarma {

// Each dimension is at least 1, so zero controls still leave a valid first entry, such as R(1),
// which a model without thresholds needs for its upper bound.
void DecodedModel::size(int NK, int NP, int NQ) {
  const int k = NK > 1 ? NK : 1;
  R.resize(k, 0.0);
  nxxp.resize(k, 0);
  nxxq.resize(k, 0);
  LAGAR.resize(k, NP > 1 ? NP : 1, 0);
  LAGMA.resize(k, NQ > 1 ? NQ : 1, 0);
}

void CHROMDEC(const common::IVec& ICHROM, const Series& S, const DecodeControls& C, DecodedModel& M,
              int& IEXIT) {
  const common::Vec& Y = S.Y;
  const int N = S.N;

  // 1. Delay.
  if (!CHROMDEC_delay(ICHROM, C, M, IEXIT)) return;
  const int ND = M.ND;

  // 2. Thresholds in increasing mask position.
  int NTHR = 0;
  // u is a rank in the sorted series: with N = 500 and MSPAN = 10 it runs from 11 to 490, and rank
  // 11 reads word NBIT + 1.
  for (int u = C.MSPAN + 1; u <= N - C.MSPAN; ++u) {
    const int w = C.NBIT() + (u - C.MSPAN);
    if ((w <= ICHROM.hi() ? ICHROM(w) : 0) >= 1) {
      ++NTHR;
      // Tested before the store, so R keeps a free slot for the last regime's bound.
      if (NTHR > C.NK - 1) {
        M.NTHR = NTHR;
        IEXIT = -1;
        return;
      }
      M.R(NTHR) = Y(S.IORD(u));
    }
  }
  M.NTHR = NTHR;

  // 3. Regimes.
  const int K = NTHR + 1;
  M.K = K;
  M.R(K) = common::HUGE;

  // 4. Regime sizes over t = NOFF+1..N; an observation whose threshold value
  // would precede Y(1) is in no regime.
  const int tfirst = (C.NOFF > ND ? C.NOFF : ND) + 1;
  // Tie the regimes together as adjacent intervals: each upper bound becomes the next lower bound,
  // so R must already be ascending.
  double lo = -common::HUGE;
  for (int j = 1; j <= K; ++j) {
    const double hi = M.R(j);
    int n = 0;
    for (int t = tfirst; t <= N; ++t) {
      const double z = Y(t - ND);
      if (common::in_regime(z, lo, hi)) ++n;
    }
    // Two thresholds on tied values give an empty interval, n = 0, which is rejected here while
    // MSPAN is at least 1.
    if (n < C.MSPAN) {
      IEXIT = -4;
      return;
    }
    lo = hi;
  }

  // 5, 6. Regime blocks; admissible.
  CHROMDEC_blocks(ICHROM, N, C, K, M, IEXIT);
}

void CHROMDEC_blocks(const common::IVec& ICHROM, int N, const DecodeControls& C, int K, DecodedModel& M,
                     int& IEXIT) {
  // 5. Regime blocks.
  int p = C.NBIT() + (N - 2 * C.MSPAN);
  // Largest raw field values, used as divisors, hence widths of at least 1. With NBIT1 = 2 and NP
  // = 2, a raw count of 1 gives NINT(0.67) = 1.
  const double cmax = static_cast<double>((1 << C.NBIT1) - 1);
  const double lmax = static_cast<double>((1 << C.NBIT2) - 1);
  for (int j = 1; j <= K; ++j) {
    int c = chromosome_field(ICHROM, p, C.NBIT1);
    p += C.NBIT1;
    int np = common::NINT(static_cast<double>(C.NP) * c / cmax);
    if (np < 0) np = 0;
    if (np > C.NP) np = C.NP;
    M.nxxp(j) = np;
    // p advances by the rescaled count, not the raw one, so the MA count is read right after the
    // last lag used here.
    for (int i = 1; i <= np; ++i) {
      const int v = chromosome_field(ICHROM, p, C.NBIT2);
      p += C.NBIT2;
      int lag = common::NINT(static_cast<double>(C.NPLAG) * v / lmax);
      // The upper limit comes second so that NPLAG <= 0 pulls the lag below 1 and the next test
      // can catch it.
      if (lag < 1) lag = 1;
      if (lag > C.NPLAG) lag = C.NPLAG;
      if (lag <= 0) {
        IEXIT = -8;
        return;
      }
      M.LAGAR(j, i) = lag;
    }
    c = chromosome_field(ICHROM, p, C.NBIT1);
    p += C.NBIT1;
    int nq = common::NINT(static_cast<double>(C.NQ) * c / cmax);
    if (nq < 0) nq = 0;
    if (nq > C.NQ) nq = C.NQ;
    M.nxxq(j) = nq;
    for (int i = 1; i <= nq; ++i) {
      const int v = chromosome_field(ICHROM, p, C.NBIT2);
      p += C.NBIT2;
      int lag = common::NINT(static_cast<double>(C.NQLAG) * v / lmax);
      if (lag < 1) lag = 1;
      if (lag > C.NQLAG) lag = C.NQLAG;
      if (lag <= 0) {
        IEXIT = -9;
        return;
      }
      M.LAGMA(j, i) = lag;
    }
  }

  // 6. Admissible.
  M.LCHROM = p;
  IEXIT = 0;
}

}  // namespace gasetarma
