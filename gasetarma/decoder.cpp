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
  for (int u = C.MSPAN + 1; u <= N - C.MSPAN; ++u) {
    const int w = C.NBIT() + (u - C.MSPAN);
    if ((w <= ICHROM.hi() ? ICHROM(w) : 0) >= 1) {
      ++NTHR;
      if (NTHR > C.NK - 1) {
        M.NTHR = NTHR;
        IEXIT = CHROMDEC_TOO_MANY_THRESHOLDS;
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
  double lo = -common::HUGE;
  for (int j = 1; j <= K; ++j) {
    const double hi = M.R(j);
    int n = 0;
    for (int t = tfirst; t <= N; ++t) {
      const double z = Y(t - ND);
      if (common::in_regime(z, lo, hi)) ++n;
    }
    if (n < C.MSPAN) {
      IEXIT = CHROMDEC_REGIME_TOO_SMALL;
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
  const double cmax = static_cast<double>((1 << C.NBIT1) - 1);
  const double lmax = static_cast<double>((1 << C.NBIT2) - 1);
  // One block: the order (a count of NBIT1 bits rescaled to 0..maxord), then
  // that many lags (NBIT2 bits each rescaled to 1..maxlag); false with IEXIT
  // = bad on a lag below 1.
  auto block = [&](int j, int maxord, int maxlag, int bad, common::IVec& order, common::IMat& lags) {
    const int c = chromosome_field(ICHROM, p, C.NBIT1);
    p += C.NBIT1;
    int n = common::NINT(static_cast<double>(maxord) * c / cmax);
    if (n < 0) n = 0;
    if (n > maxord) n = maxord;
    order(j) = n;
    for (int i = 1; i <= n; ++i) {
      const int v = chromosome_field(ICHROM, p, C.NBIT2);
      p += C.NBIT2;
      int lag = common::NINT(static_cast<double>(maxlag) * v / lmax);
      if (lag < 1) lag = 1;
      if (lag > maxlag) lag = maxlag;
      if (lag <= 0) {
        IEXIT = bad;
        return false;
      }
      lags(j, i) = lag;
    }
    return true;
  };
  for (int j = 1; j <= K; ++j) {
    if (!block(j, C.NP, C.NPLAG, CHROMDEC_AR_LAG_ZERO, M.nxxp, M.LAGAR)) return;
    if (!block(j, C.NQ, C.NQLAG, CHROMDEC_MA_LAG_ZERO, M.nxxq, M.LAGMA)) return;
  }

  // 6. Admissible.
  M.LCHROM = p;
  IEXIT = CHROMDEC_OK;
}

}  // namespace gasetarma
