// TARMAFIT: two-stage least-squares fit of a SETARMA subset model and its
// fitness exp(-NAIC/XETA).
//
// The checks, the steps and the report; the kernels, which give identical
// bits, are apart: the reference kernel (fitness_reference.cpp), the fast
// kernel (fitness_fast.cpp) and its stage-1 cache (fitness_cache.cpp). The
// fast kernel keeps stage 1's results per threshold set when the workspace's
// cache is on, and fits a regime without MA terms once however many passes
// there are (its later passes would repeat the first).
#include "gasetarma/fitness.hpp"

#include "common/capacity.hpp"
#include "common/criterion.hpp"
#include "common/numeric.hpp"
#include "common/textio.hpp"
#include "gasetarma/fitness_kernels.hpp"

namespace gasetarma {

using detail::imax;
using detail::imin;
using detail::sort_rows;
using detail::stage1_cached;
using detail::stage1_fast;
using detail::stage1_reference;
using detail::stage2_fast;
using detail::stage2_reference;
using detail::tri;

namespace {

// A call beyond the sizes the caller lent ends the run (common/capacity.hpp).
[[noreturn]] void capacity_fail(const char* item, int value, int limit) {
  common::capacity_fail("TARMAFIT", item, value, limit);
}

void check_sizes(const Series& S, const FitControls& C, const FitWorkspace& W, const FitResult& F,
                 const ESTCOEF& EST, const FitOptions& opt) {
  const int k2 = C.NP + C.NQ + 1;
  if (S.N > W.N) capacity_fail("N", S.N, W.N);
  if (C.NK > F.NJ.size()) capacity_fail("NK", C.NK, F.NJ.size());
  if (opt.coef_table && C.NK > EST.COEF.rows()) capacity_fail("NK", C.NK, EST.COEF.rows());
  if (C.NP > F.LAGAR.cols()) capacity_fail("NP", C.NP, F.LAGAR.cols());
  if (C.NQ > F.LAGMA.cols()) capacity_fail("NQ", C.NQ, F.LAGMA.cols());
  if (opt.coef_table && k2 > EST.COEF.cols()) capacity_fail("NP + NQ + 1", k2, EST.COEF.cols());
  if (k2 > W.LDA) capacity_fail("NP + NQ + 1", k2, W.LDA);
  if (C.IARMAX + 1 > W.LDA) capacity_fail("IARMAX + 1", C.IARMAX + 1, W.LDA);
  // The fast kernel's scratch, sized from the controls the workspace saw.
  if (C.NK + 1 > W.ROFF.size()) capacity_fail("NK", C.NK, W.ROFF.size() - 1);
  if (C.IARMAX + 1 > W.BORD.rows()) capacity_fail("IARMAX + 1", C.IARMAX + 1, W.BORD.rows());
  if (C.NP + C.NQ > W.LAGS.size()) capacity_fail("NP + NQ", C.NP + C.NQ, W.LAGS.size());
  if (C.IARMAX - C.IARMIN + 1 > W.NORDER) capacity_fail("IARMAX - IARMIN + 1", C.IARMAX - C.IARMIN + 1, W.NORDER);
  if (C.IARMIN < 0) capacity_fail("IARMIN", C.IARMIN, 0);
}

// Lags of one table row into W.LAGS, for the report.
void print_lags(int IOUT, FitWorkspace& W, const common::IMat& LAG, int j, int n) {
  for (int i = 1; i <= n; ++i) W.LAGS(i) = LAG(j, i);
  common::WRITE(IOUT, "(' ',14I5)", {common::out_range(W.LAGS, 1, n)});
}

}  // namespace

int stage2_start(const FitControls& C, const FitOptions& opt) {
  return opt.subset_ar ? C.NPLAG + 1 : imax(C.NPLAG, C.NQLAG) + C.IARMAX + 1;
}

double criterion(int ICRIT, int n, double S, int k) {
  if (ICRIT == common::ICRI_AIC || ICRIT == common::ICRI_BIC) return common::info_criterion(ICRIT, n, S, k);
  const double dn = n;
  return common::criterion_fit(n, S) + (dn + k) * dn / (dn - k - 2.0);
}

void FitResult::size(const FitControls& C) {
  DecodedModel::size(C.NK, C.NP, C.NQ);
  const int k = C.NK > 1 ? C.NK : 1;
  NJ.resize(k, 0);
  S2.resize(k, 0.0);
  IARL.resize(k, 0);
}

void FitWorkspace::size(const FitControls& C, int n, int cache_entries) {
  N = n;
  const int k1 = (C.IARMAX > 0 ? C.IARMAX : 0) + 1;
  const int k2 = (C.NP > 0 ? C.NP : 0) + (C.NQ > 0 ? C.NQ : 0) + 1;
  LDA = imax(k1, k2);
  const int maxk = C.NK > 1 ? C.NK : 1;
  NORDER = imax(C.IARMAX - C.IARMIN + 1, 1);
  E.resize(n, 0.0);
  YJ.resize(n, 0.0);
  FJ.resize(n, 0.0);
  IROW.resize(n, 0);
  X.resize(n, LDA + 1, 0.0);  // also the columns Y(t), 1, regressors of the fast kernel
  B.resize(LDA, 0.0);
  lsq.resize(LDA);
  REG.resize(n, 0);
  RROW.resize(n, 0);
  ROFF.resize(maxk + 1, 0);
  RFIRST2.resize(maxk, 0);
  IFIRST.resize(NORDER, 0);
  NORD.resize(NORDER, 0);
  CLS.resize(NORDER, 0);
  CFIRST.resize(NORDER, 0);
  CPMAX.resize(NORDER, 0);
  COFF.resize(NORDER, 0);
  BEST.resize(NORDER, 0);
  ACC.resize(imax(NORDER * tri(k1 + 1), tri(LDA + 1)), 0.0);
  SORD.resize(NORDER, 0.0);
  RES.resize(imax(n, 1) * NORDER, 0.0);
  BORD.resize(k1, NORDER, 0.0);
  LAGS.resize(imax(k2 - 1, 1), 0);
  cache.size(cache_entries, n, C.NK);
}

double TARMAFIT(const common::IVec& ICHROM, const Series& S, const FitControls& C, FitWorkspace& W,
                FitResult& F, ESTCOEF& EST, int& ifault, const FitOptions& opt) {
  check_sizes(S, C, W, F, EST, opt);

  // 1. Decode.
  ifault = FIT_OK;
  // Both decoders take the same decisions and write the same words; the
  // reference kernel keeps the plain one, so the kernels' bit-identity tests
  // check the decoders against each other too.
  if (opt.kernel == FitKernel::Fast)
    CHROMDEC_sorted(ICHROM, S, C, F, ifault);
  else
    CHROMDEC(ICHROM, S, C, F, ifault);
  if (ifault != CHROMDEC_OK) return 0.0;
  const int N = S.N, K = F.K, ND = F.ND;
  const bool fast = opt.kernel == FitKernel::Fast;
  const int t0 = stage2_start(C, opt);
  // The criterion row: the two-criteria editions know only the first two.
  const int ICRIT = opt.two_criteria && C.ICRIT != common::ICRI_AIC ? common::ICRI_BIC : C.ICRIT;

  if (opt.subset_ar) {
    // Subset threshold AR: the MA part is empty, there is no stage 1.
    for (int j = 1; j <= K; ++j) F.nxxq(j) = 0;
    if (fast) sort_rows(S, W, F, imax(ND + 1, t0), t0);
  } else {
    // 2. Stage 1: long autoregressions (the fast kernel's through the cache
    // when it is on).
    int st1 = FIT_OK;
    if (fast) {
      const int tlist = imax(ND + 1, imin(C.IARMIN + 1, t0));
      if (W.cache.CAPACITY > 0) {
        st1 = stage1_cached(S, C, ICRIT, tlist, t0, W, F);
      } else {
        sort_rows(S, W, F, tlist, t0);
        for (int t = 1; t <= N; ++t) W.E(t) = 0.0;
        int reached = 0;
        st1 = stage1_fast(S, C, ICRIT, W, F, reached);
      }
    } else {
      for (int t = 1; t <= N; ++t) W.E(t) = 0.0;
      st1 = stage1_reference(S, C, ICRIT, W, F);
    }
    if (st1 != FIT_OK) {
      ifault = st1;
      return 0.0;
    }
  }

  // 3. Coefficient table cleared (TARSUBFIT also sets the pass count to 1).
  if (opt.coef_table) {
    EST.COEF.fill(0.0);
    if (opt.subset_ar) EST.KIR = 1;
  }

  // 4. Stage 2: KIR passes (one in the single-pass editions and TARSUBFIT)
  // of the subset ARMA regressions.
  const int passes = opt.one_pass || opt.subset_ar ? 1 : EST.KIR;
  for (int pass = 1; pass <= passes; ++pass) {
    for (int j = 1; j <= K; ++j) {
      // A regime without MA terms reads no residual: every later pass would
      // repeat its first regression and write the same E, COEF, NJ and S2.
      // The fast kernel skips those passes unless the report shows them.
      if (fast && pass > 1 && F.nxxq(j) == 0 && C.IPRINT != 1) continue;
      const int k = F.nxxp(j) + F.nxxq(j) + 1;
      int n = 0;
      double s = 0.0;
      const bool ok = fast ? stage2_fast(S, W, F, j, n, s) : stage2_reference(S, t0, W, F, j, n, s);
      if (!ok) {
        ifault = FIT_STAGE2_SINGULAR;
        return 0.0;
      }
      if (opt.coef_table)
        for (int c = 1; c <= k; ++c) EST.COEF(j, c) = W.B(c);
      F.NJ(j) = n;
      F.S2(j) = s;
      if (C.IPRINT == 1) {
        common::WRITE(C.IOUT, "(' ','....Regime ',I6,5X,'NHB PER ARMA',I5)", {j, n});
        common::WRITE(C.IOUT, "(' ','RESIDUAL SSQ, VAR ',2E16.5)", {s, s / n});
        common::WRITE(C.IOUT, "(' ','PARAMETER ESTIMATES')");
        common::WRITE(C.IOUT, "(' ',7F10.4)", {common::out_range(W.B, 1, k)});
      }
    }
  }

  // 5.-7. Criterion, normalised, and the fitness.
  double sum = 0.0;
  for (int j = 1; j <= K; ++j) sum += criterion(ICRIT, F.NJ(j), F.S2(j), F.nxxp(j) + F.nxxq(j) + 1);
  const int NEFF = N - imax(t0 - 1, ND);
  F.NAIC = sum / NEFF;
  const double FFB = common::EXP(-F.NAIC / C.XETA);

  // 8. Report.
  if (C.IPRINT == 1) {
    const int IOUT = C.IOUT;
    using common::WRITE;
    using common::out_range;
    WRITE(IOUT, "(' ','chromosome vector LCHROM length = ',I5)", {F.LCHROM});
    WRITE(IOUT, "(' ',70I1)", {out_range(ICHROM, 1, F.LCHROM)});
    WRITE(IOUT, "(' ','delay parameter ND = ',I5)", {F.ND});
    WRITE(IOUT, "(' ','number of regimes K = ',I5)", {K});
    WRITE(IOUT, "(' ','threshold vector R')");
    WRITE(IOUT, "(' ',10F7.4)", {out_range(F.R, 1, F.NTHR)});
    for (int j = 1; j <= K; ++j) WRITE(IOUT, "(' ','Ordine AR Lungo',I5)", {F.IARL(j)});
    WRITE(IOUT, "(' ','nobs per regime vector NJ')");
    WRITE(IOUT, "(' ',14I5)", {out_range(F.NJ, 1, K)});
    WRITE(IOUT, "(' ','sum of squares per regime S2')");
    WRITE(IOUT, "(' ',7F10.4)", {out_range(F.S2, 1, K)});
    WRITE(IOUT, "(' ','ARMA subset for each regime')");
    for (int j = 1; j <= K; ++j) {
      WRITE(IOUT, "(' ','regime n. ',I5)", {j});
      WRITE(IOUT, "(' ','AR order nxxp = ',I5)", {F.nxxp(j)});
      WRITE(IOUT, "(' ','subset AR lags')");
      print_lags(IOUT, W, F.LAGAR, j, F.nxxp(j));
      WRITE(IOUT, "(' ','MA order nxxq = ',I5)", {F.nxxq(j)});
      WRITE(IOUT, "(' ','subset MA lags')");
      print_lags(IOUT, W, F.LAGMA, j, F.nxxq(j));
    }
    double ssq = 0.0;
    int nobs = 0;
    for (int j = 1; j <= K; ++j) {
      ssq += F.S2(j);
      nobs += F.NJ(j);
    }
    WRITE(IOUT, "(' ','pooled ssq and var =  ',2E16.5)", {ssq, ssq / nobs});
    WRITE(IOUT, "(' ','criterion, NAIC value ',I5,E16.5)", {C.ICRIT, F.NAIC});
    WRITE(IOUT, "(' ','NAIC/Effettive Osservazioni  ',E16.5)", {NEFF * F.NAIC});
    WRITE(IOUT, "(' ','adjustment constant c (xeta) ',E16.5)", {C.XETA});
    WRITE(IOUT, "(' ','Exit FFB = ',D14.6)", {FFB});
  }
  return FFB;
}

}  // namespace gasetarma
