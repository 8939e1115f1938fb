// cordavex: simulation of the built-in true model, criteria and tallies of
// a refit, header and summary.
#include "editions/cordavex_study.hpp"

#include <cmath>

#include "common/criterion.hpp"
#include "common/cell_tally.hpp"
#include "common/regime.hpp"
#include "common/textio.hpp"

namespace editions {

using common::WRITE;

namespace {
constexpr double SIGMA2 = 1.0;  // innovation variance
}

// Each call advances seed by the draws of one whole series, so the next replication continues the
// stream. The recursion needs its values in rising t, because each y(t) is built from y and e up
// to two steps back.
void cordavex_simulate(int NOB, int NM, common::SEED2& seed, common::Vec& e, common::Vec& y, common::Vec& Z) {
  const int ntot = NOB + CORDAVEX_BURN;
  const double sd = std::sqrt(SIGMA2);
  for (int t = 1; t <= ntot; ++t) e(t) = sd * common::normal_deviate(seed);
  for (int t = 1; t <= NM; ++t) y(t) = e(t);
  // With NM = 12 the first modelled value is y(13), which reads y(12), y(11) and e(11). A start
  // below t = 3 would index before the arrays.
  for (int t = NM + 1; t <= ntot; ++t) {
    // A y(t-1) of exactly 0 belongs to the lower branch, since only values above the threshold
    // give regime 2.
    if (common::regime2(y(t - 1), 0.0) == 2)
      y(t) = (-(CORDAVEX_A * y(t - 1)) + e(t)) - CORDAVEX_A * e(t - 2);
    else
      y(t) = CORDAVEX_B * y(t - 2) + e(t);
  }
  // Z(1) is y(501), so the start values y(t) = e(t), which do not follow the model, stay out of
  // the observed series.
  for (int t = 1; t <= NOB; ++t) Z(t) = y(t + CORDAVEX_BURN);
}

// For example, NJ = 90 and 48, S2 = 81 and 48 and penalty counts 3 and 2 give RESVAR = 129/138 =
// 0.935 and NAIC = (90 ln 0.9 + 0 + 10)/138 = 0.0038. The logarithms are taken regime by regime,
// not on the pooled SSQ.
RefitCriteria cordavex_criteria(const gasetarma::FitResult& F) {
  double ssq = 0.0, L = 0.0;
  int n = 0, count = 0;
  for (int j = 1; j <= F.K; ++j) {
    ssq += F.S2(j);
    n += F.NJ(j);
    count += F.nxxp(j) + F.nxxq(j) + 1;
    L += common::criterion_fit(F.NJ(j), F.S2(j));
  }
  RefitCriteria r;
  r.RESVAR = ssq / n;
  r.NAIC = (L + 2.0 * count) / n;
  return r;
}

// The upper-branch coefficients are negative in the model, hence the plus signs: an estimate of
// -0.5 leaves a = -0.1 and adds 0.01. The positions do not depend on K, so a one-regime fit whose
// second row is zero adds about 0.32.
double cordavex_mse(const common::Mat& COEF) {
  const double a = COEF(2, 2) + CORDAVEX_A, b = COEF(2, 3) + CORDAVEX_A, c = COEF(1, 2) - CORDAVEX_B;
  return a * a + b * b + c * c;
}

void cordavex_tally(const gasetarma::FitResult& F, const common::Mat& COEF, double OBSVAR, int ITLAST,
                    CordavexTallies& t) {
  const int d = F.ND, k = F.K;
  CordavexCell& T = t.enter(d, k);
  common::tally_lags(k, F.nxxp, F.nxxq, F.LAGAR, F.LAGMA, COEF, T.AR, T.MA);
  for (int r = 1; r <= k; ++r) {
    T.NJ(r).add(F.NJ(r));
    // k regimes have k - 1 thresholds, so THR(k) receives nothing from a model with k regimes and
    // its line in the summary shows zeros.
    if (r < k) T.THR(r).add(F.R(r));
  }
  // MSESUM belongs to the cell and is later divided by CELLN, while the sums from NREP down are
  // shared by all cells and averaged over NREP.
  T.MSESUM += cordavex_mse(COEF);
  const RefitCriteria cr = cordavex_criteria(F);
  t.NREP += 1.0;
  t.OBSVAR.add(OBSVAR);
  t.RESVAR.add(cr.RESVAR);
  t.NAIC.add(cr.NAIC);
  t.ITSUM += ITLAST;
}

void write_cordavex_header(const EditionControl& c) {
  const int u = PRINT_UNIT;
  WRITE(u, "(' ','CORDAVEX (mainpgm) Ottobre 2003',/,' ','GA estimate of k-regimes SETARMA subset lag model')");
  WRITE(u, "(' ','number of replications nrepl = ',I10)", {c.nrepl});
  write_edition_header(c);
  WRITE(u, "(' ','data printout file')");
  WRITE(u, "(' ',A72)", {c.printout});
  WRITE(u, "(' ','//')");
}

void write_cordavex_summary(const EditionControl& c, const CordavexTallies& t) {
  const int u = PRINT_UNIT;
  for (int d = 1; d <= c.NDYP; ++d)
    for (int k = 1; k <= c.NK; ++k) {
      const CordavexCell& T = t.cell(d, k);
      const double n = T.CELLN;
      // The block divides by n, so it relies on write_cell running it only for a cell that was
      // chosen at least once.
      common::write_cell(u, d, k, n, [&] {
        WRITE(u, "(' ','average cumulated param.s mean square error',F12.4)", {T.MSESUM / n});
        for (int r = 1; r <= k; ++r) {
          common::write_regime_lines(u, r, n, T.NJ(r), &T.THR(r), nullptr);
          T.AR.write(u, r, c.NP, c.NPLAG, common::AR_ORDER_LINE);
          T.MA.write(u, r, c.NQ, c.NQLAG, common::MA_ORDER_LINE);
        }
      });
    }
  // Replications in which the genetic algorithm gave up before any delay had
  // produced a model belong to no cell and to none of the means below.
  t.write_nomodel(u, "(' ','replications without an estimated model (in no cell) ',I10)");
  if (t.NREP > 0.0) {
    common::write_variance_lines(u, t.NREP, t.OBSVAR, t.RESVAR, t.NAIC);
    WRITE(u, "(' ','iterations needed (average)',F14.0)", {t.ITSUM / t.NREP});
  }
}

}  // namespace editions
