// The true model of the 2-regime TAR studies and its simulation: innovations,
// the true model written into the TAR model record, the threshold AR series
// with its burn-in, and the preparation of the search (series statistics,
// centring, sort, the record's bounds).
#pragma once

#include "common/array.hpp"
#include "common/random.hpp"
#include "tar/tar_model.hpp"

namespace tar {

// Innovations e(1..ntot) = sqrt(VARE) z, z = NORMQUANT of one accepted
// uniform each (a rejected uniform is drawn again), in time order. fenmoro
// and marquent draw from SEED2, wimbel from SEED3.
void draw_innovations(common::SEED2& seed, int ntot, double VARE, common::Vec& e);
void draw_innovations(common::SEED3& seed, int ntot, double VARE, common::Vec& e);

// Error variance: sum of e(t)^2 over t = NSCART+NM+1..NSCART+NOB, divided by
// NOB-NM.
double error_variance(const common::Vec& e, int NSCART, int NOB, int NM);

// The record as a study sets it up from its control values (the fields the
// replications do not rebuild).
inline TarModel study_record(int ICFLAG, int ICRI, int NP, int ND, int NM) {
  TarModel m;
  m.ICFLAG = ICFLAG;
  m.ICRI = ICRI;
  m.NP = NP;
  m.ND = ND;
  m.NM = NM;
  return m;
}

// The true model into the record at the start of a replication: K = NREGP1-1,
// NTHR = NREGP1, THR(1..NREGP1) = RXA, ORD(1..K) = NOPXA/K - 1, PHI rows =
// PXA regime by regime (intercept, then the lags).
void true_model_into_record(int NREGP1, int NOPXA, const common::Vec& RXA, const common::Vec& PXA,
                            TarModel& m);

// Simulation of the record's model (as true_model_into_record left it):
// x(t) = e(t) for t <= NM; afterwards the regime b of x(t-ND) by the lower
// rule among THR(2..K) (a value equal to a threshold belongs to the lower
// regime), x(t) = e(t) + PHI(b,1) + sum over c = 1..ORD(b), c < t, of
// PHI(b,c+1) x(t-c): the intercept always enters, whatever ICFLAG says.
// The regime's row is copied to par (TARRESID's work vector), so par holds
// the row of the last simulated value. Then the burn-in: x(t) = x(t+NSCART),
// t = 1..NOB.
void simulate_true_model(const TarModel& m, const common::Vec& e, int NSCART, int NOB, common::Vec& x,
                         common::Vec& par);

// ------------------------------------------------------------ one replication's series
// The arrays of a replication's series, sized once per run.
struct SeriesWork {
  common::Vec e, x;          // innovations and series, 1..NSCART+NOB
  common::Vec sortw, S;      // sort of x(1..NOB): S ascending
  common::IVec rank, perm;
  common::Vec RHO, GAM;      // autocorrelations (lags 0..NAC)
  common::Vec par;           // coefficient work vector (simulation, TARRESID)
  void size(int NSCART, int NOB, int NAC);
};

// What the study needs of the true model and of its series.
struct SeriesSpec {
  int NOB = 0, NSCART = 0, NM = 0, NAC = 0, ICFLAG = 0, NREGP1 = 0, NOPXA = 0;
  double VARE = 0.0;
  const common::Vec* RXA = nullptr;
  const common::Vec* PXA = nullptr;
  int K = 2;                 // regimes estimated
  SeriesSpec() = default;
  SeriesSpec(int nob, int nscart, int nm, int nac, int icflag, int nregp1, int nopxa, double vare,
             const common::Vec& rxa, const common::Vec& pxa, int k)
      : NOB(nob), NSCART(nscart), NM(nm), NAC(nac), ICFLAG(icflag), NREGP1(nregp1), NOPXA(nopxa), VARE(vare),
        RXA(&rxa), PXA(&pxa), K(k) {}
};

// The series' statistics that the search and the summary use.
struct SeriesStats {
  double ev = 0.0;     // error variance
  double tv = 0.0;     // total variance of x(NM+1..NOB)
  double MEAN = 0.0;   // centre of the grid
  double SD = 0.0;     // unit of the grid
  double XMEAN = 0.0;  // mean removed by CENTSER (ICFLAG = -1), else 0
};

// Innovations, error variance, the true model into the record, simulation
// and burn-in; the total variance, mean and standard deviation (divisor n)
// of x(NM+1..NOB) (ZCOR); with ICFLAG = -1 the series centred by CENTSER,
// and then the grid's centre is the mean of x(1..NOB) on the centred scale,
// 0 (the grid moves with the data; SD stays that of x(NM+1..NOB)); the
// sort, THR(1) = smallest and THR(NTHR) = largest value, K = spec.K.
void simulate_replication(common::SEED2& seed, const SeriesSpec& spec, TarModel& m, SeriesWork& w,
                          SeriesStats& st);
void simulate_replication(common::SEED3& seed, const SeriesSpec& spec, TarModel& m, SeriesWork& w,
                          SeriesStats& st);

}  // namespace tar

namespace tar {

// The true coefficient of regime c at position j (1: intercept, 1+l: lag l)
// when PXA holds p+1 values per regime; 0 beyond the true order, so that an
// estimate of a higher order is compared with true zeros.
inline double true_coef(const common::Vec& PXA, int p, int c, int j) {
  return j <= p + 1 ? PXA((c - 1) * (p + 1) + j) : 0.0;
}

}  // namespace tar
