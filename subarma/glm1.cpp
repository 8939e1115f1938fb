/*
 * Turns a candidate vector into a sparse model record, refines it by least squares and scores it.
 * Entries that pass the threshold become lags and start values, are packed with the sample mean
 * for MARQFIT, and return to the record as estimates. Each call overwrites the record, so a caller
 * comparing fits must copy the one it keeps.
 */
#include "subarma/glm1.hpp"

#include <cmath>

#include "common/capacity.hpp"
#include "common/criterion.hpp"
#include "common/stats.hpp"
#include "common/textio.hpp"

namespace subarma {

void FitWork::size(const FitControls& c, int N) {
  RHO.resize(c.NAC + 1, 0.0);
  GAM.resize(c.NAC + 1, 0.0);
  AR.resize(c.MP, 0.0);
  MA.resize(c.MQ, 0.0);
  E.resize(N, 0.0);
  BPAR.resize(c.MP + c.MQ + 2, 0.0);
  mw.size(c.MP + c.MQ + 2, WORKCAP);
  iwork.resize(WORKCAP, 0);
  dwork.resize(WORKCAP, 0.0);
}

void GLM1(const common::Vec& Y, int N, const common::Vec& XCAND, FitControls& c, SAMODEL& m, SASERIES& s,
          const ResidualRoutine& fn, FitWork& w, FitOut& out) {
  out.status = 0;
  for (int i = 1; i <= c.MP; ++i) w.AR(i) = XCAND(i);
  for (int j = 1; j <= c.MQ; ++j) w.MA(j) = XCAND(c.MP + j);
  s.IBACK = 1;
  m.NARB = 1;
  m.NDP = 0;
  m.NMAB = 1;
  m.NDIFF = 0;
  int k = 0;
  auto select = [&](int lag, double v) {
    if (std::fabs(v) > 1.0E-10) {
      if (++k > MAXENT) common::capacity_fail("GLM1", "selected coefficients", k, MAXENT);
      m.MLAG(k) = lag;
      m.MCOEF(k) = v;
    }
  };
  // AR goes first and k runs on into the MA block: with MP = 3, MQ = 2, XCAND = (0.5, 0, 0.2, 0,
  // -0.4) gives MLAG 1, 3, 2 and NCOEF 2, 1.
  for (int i = 1; i <= c.MP; ++i) select(i, w.AR(i));
  m.NCOEF(1) = k;
  for (int j = 1; j <= c.MQ; ++j) select(j, w.MA(j));
  m.NCOEF(2) = k - m.NCOEF(1);
  const int ncoef = k;
  if (N > MAXSER) common::capacity_fail("GLM1", "N", N, MAXSER);
  for (int t = 1; t <= N; ++t) s.WSER(t) = Y(t);

  double sd = 0.0;
  int st = 0;
  common::ZCOR(Y.at(1), N, c.NAC, w.RHO, w.GAM, out.YBAR, sd, st);
  if (st != 0) {
    // RSS and AIC in out are not reset here, so status must be tested before they are read.
    out.status = GLM1_NOZCOR;
    return;
  }
  // PARPACK packs YMEAN into BPAR, so the mean has to be set first.
  m.YMEAN = out.YBAR;
  int NUSE = 0, NDF = 0;
  PARPACK(m, w.BPAR, out.NBPAR, NUSE, N, s.IBACK, NDF);
  const MarqOut mo = MARQFIT(fn, N, out.NBPAR, w.BPAR, w.E, out.RSS, c.tolSSQ, c.tolPar, c.MAXIT, w.mw, w.iwork,
                             w.dwork);
  out.status = mo.status;
  out.iterations = mo.iterations;
  out.evaluations = mo.evaluations;
  PARUNPK(m, w.BPAR, out.NBPAR);
  out.AIC = common::info_criterion(common::ICRI_AIC, N, std::fabs(out.RSS), ncoef);
}

}  // namespace subarma
