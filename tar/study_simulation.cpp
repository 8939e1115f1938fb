/*
 * Produces one replication's series and readies the model record for the threshold search. The
 * path runs from innovations through their variance and the true model to the simulated series,
 * then to its statistics, optional centring and sort. The record changes meaning on the way: it
 * holds the true model during simulation, and afterwards the sample extremes and the number of
 * regimes to estimate. The two public seed overloads share one template body, so both generators
 * follow the same steps.
 */
#include "tar/study_simulation.hpp"

#include <cmath>

#include "common/capacity.hpp"
#include "common/regime.hpp"
#include "common/stats.hpp"

namespace tar {

using common::Vec;

namespace {

// A template, because the two seed types have no common interface here beyond being accepted by
// normal_deviate.
template <class Seed>
void innovations(Seed& seed, int ntot, double VARE, Vec& e) {
  if (ntot > e.hi()) common::capacity_fail("draw_innovations", "NSCART+NOB", ntot, e.hi());
  const double sd = std::sqrt(VARE);
  for (int t = 1; t <= ntot; ++t) e(t) = sd * common::normal_deviate(seed);
}

}  // namespace

void draw_innovations(common::SEED2& seed, int ntot, double VARE, Vec& e) { innovations(seed, ntot, VARE, e); }
void draw_innovations(common::SEED3& seed, int ntot, double VARE, Vec& e) { innovations(seed, ntot, VARE, e); }

// Needs NOB > NM, as the divisor is the number of terms summed.
double error_variance(const Vec& e, int NSCART, int NOB, int NM) {
  double s = 0.0;
  for (int t = NSCART + NM + 1; t <= NSCART + NOB; ++t) s += e(t) * e(t);
  return s / (NOB - NM);
}

void true_model_into_record(int NREGP1, int NOPXA, const Vec& RXA, const Vec& PXA, TarModel& m) {
  if (NREGP1 > MAXTHR) common::capacity_fail("true_model_into_record", "NREGP1", NREGP1, MAXTHR);
  m.K = NREGP1 - 1;
  m.NTHR = NREGP1;
  for (int i = 1; i <= NREGP1; ++i) m.THR(i) = RXA(i);
  // With NREGP1 = 3 and PXA = (1, 0.6, -1, -0.5), K = 2 and p = 1, so PHI row 1 is (1, 0.6) and
  // row 2 is (-1, -0.5). K must be set before this division.
  const int p = NOPXA / m.K - 1;
  if (p + 1 > MAXCOEF) common::capacity_fail("true_model_into_record", "NOPXA/(NREGP1-1)", p + 1, MAXCOEF);
  int q = 0;
  for (int j = 1; j <= m.K; ++j) {
    m.ORD(j) = p;
    for (int c = 1; c <= p + 1; ++c) m.PHI(j, c) = PXA(++q);
  }
}

void simulate_true_model(const TarModel& m, const Vec& e, int NSCART, int NOB, Vec& x, Vec& par) {
  const int ntot = NSCART + NOB;
  if (ntot > x.hi()) common::capacity_fail("simulate_true_model", "NSCART+NOB", ntot, x.hi());
  // The inner thresholds THR(2..K) as the regime rule's R(1..K-1).
  Vec R(MAXTHR, 0.0);
  for (int j = 1; j < m.K; ++j) R(j) = m.THR(j + 1);
  for (int t = 1; t <= m.NM && t <= ntot; ++t) x(t) = e(t);
  for (int t = m.NM + 1; t <= ntot; ++t) {
    // The outer bounds take no part, so a value beyond them still falls in regime 1 or K.
    const int b = common::regime(x(t - m.ND), R, m.K);
    const int p = m.ORD(b);
    for (int c = 1; c <= p + 1; ++c) par(c) = m.PHI(b, c);
    double v = e(t) + par(1);
    for (int c = 1; c <= p && c < t; ++c) v = v + par(c + 1) * x(t - c);
    x(t) = v;
  }
  // The ascending order matters, since source and target overlap when NOB > NSCART.
  for (int t = 1; t <= NOB; ++t) x(t) = x(t + NSCART);
}

void SeriesWork::size(int NSCART, int NOB, int NAC) {
  e.resize(NSCART + NOB, 0.0);
  x.resize(NSCART + NOB, 0.0);
  sortw.resize(NOB, 0.0);
  S.resize(NOB, 0.0);
  rank.resize(NOB, 0);
  perm.resize(NOB, 0);
  // One more than NAC, to hold lag 0.
  RHO.resize(NAC + 1, 0.0);
  GAM.resize(NAC + 1, 0.0);
  par.resize(MAXCOEF, 0.0);
}

namespace {

template <class Seed>
void replication_series(Seed& seed, const SeriesSpec& c, TarModel& m, SeriesWork& w, SeriesStats& st) {
  draw_innovations(seed, c.NSCART + c.NOB, c.VARE, w.e);
  st.ev = error_variance(w.e, c.NSCART, c.NOB, c.NM);
  // Rewritten for each replication, because the previous one left sample extremes and the
  // estimated K in the record.
  true_model_into_record(c.NREGP1, c.NOPXA, *c.RXA, *c.PXA, m);
  simulate_true_model(m, w.e, c.NSCART, c.NOB, w.x, w.par);
  const int n = c.NOB - c.NM;
  double sum = 0.0, ssq = 0.0;
  for (int t = c.NM + 1; t <= c.NOB; ++t) {
    sum += w.x(t);
    ssq += w.x(t) * w.x(t);
  }
  const double mx = sum / n;
  // Mean square minus squared mean, divisor n: values 1 and 3 give 10/2 - 4 = 1.
  st.tv = ssq / n - mx * mx;
  int iexit = 0;
  common::ZCOR(w.x.at(c.NM + 1), n, c.NAC, w.RHO, w.GAM, st.MEAN, st.SD, iexit);
  st.XMEAN = 0.0;
  if (c.ICFLAG == -1) {
    // The grid stays around the mean of x(1..NOB), moved with the data: on
    // the centred scale that mean is 0 (SD stays that of x(NM+1..NOB)).
    CENTSER(w.x, c.NOB, st.XMEAN);
    st.MEAN = 0.0;
  }
  common::SORTRANK(w.x, w.sortw, w.S, w.rank, w.perm, c.NOB);
  m.THR(1) = w.S(1);
  // NTHR still counts the true bounds, so with NREGP1 = 3 the maximum goes to THR(3). K changes
  // only now, after the simulation has used the true one.
  m.THR(m.NTHR) = w.S(c.NOB);
  m.K = c.K;
}

}  // namespace

void simulate_replication(common::SEED2& seed, const SeriesSpec& spec, TarModel& m, SeriesWork& w,
                          SeriesStats& st) {
  replication_series(seed, spec, m, w, st);
}
void simulate_replication(common::SEED3& seed, const SeriesSpec& spec, TarModel& m, SeriesWork& w,
                          SeriesStats& st) {
  replication_series(seed, spec, m, w, st);
}

}  // namespace tar
