// Printout of the study: the critical values of the true model, the header,
// the summary by selection cell and the true-cell block; the four result
// files.
#include <cmath>
#include <string>

#include "common/armaweights.hpp"
#include "common/meanse.hpp"
#include "common/result_records.hpp"
#include "common/textio.hpp"
#include "gasetarma/study.hpp"

namespace gasetarma {

using common::out_range;
using common::Vec;
using common::WRITE;

// Every row is sized here, for all MAXREG regimes, because true_model_setup clears all of them and
// not just the NHK in use.
TrueModel::TrueModel() {
  for (int i = 1; i <= MAXREG; ++i) PITRUE(i).resize(MAXCOEF, 0.0);
}

void true_model_setup(const StudyControl& c, TrueModel& t) {
  common::D2Work w(MAXCOEF, MAXCOEF);
  common::D2Options opt;
  opt.lines = false;  // written once the printout is open (write_critical_values)
  Vec APHI(MAXCOEF, 0.0), ATHE(MAXCOEF, 0.0);
  // What a trap in regime i's arithmetic names: the records of its
  // coefficients.
  auto cause = [&](int i) {
    const std::string ri = std::to_string(i);
    return "its coefficients PHI(" + ri + ",1..NPI) on line " + std::to_string(c.linePHI(i)) + " and THETA(" + ri +
           ",1..NPI) on line " + std::to_string(c.lineTHETA(i)) + " of " + c.file + " may be too large";
  };
  // Critical values: the true regime as an ARMA(P, Q) model, P and Q the last
  // listed lags; coefficients up to 0.001 in size are left out; MA
  // coefficients in Box-Jenkins signs.
  for (int i = 1; i <= c.NHK; ++i) {
    const std::string hint = cause(i);
    common::Computing crit("the d2 critical value of the true model", "regime", hint.c_str());
    crit.at(i);
    APHI.fill(0.0);
    ATHE.fill(0.0);
    int P = 0, Q = 0;
    if (c.NAR(i) >= 1) {
      P = c.ARLAG(i)(c.NAR(i));
      for (int s = 1; s <= P; ++s) APHI(s) = std::fabs(c.PHI(i)(s)) > 0.001 ? c.PHI(i)(s) : 0.0;
    }
    if (c.NMA(i) >= 1) {
      Q = c.MALAG(i)(c.NMA(i));
      for (int s = 1; s <= Q; ++s) ATHE(s) = std::fabs(c.THETA(i)(s)) > 0.001 ? -c.THETA(i)(s) : 0.0;
    }
    common::d2_critical_value(APHI, ATHE, c.NPI, P, Q, c.ALPHA, 1.0, -1.0, opt, w, t.D2(i));
    t.PCTL(i) = t.D2(i).PCTL;
  }
  // Pi-weights of the true regimes: the full rows, MA with its own sign.
  for (int i = 1; i <= MAXREG; ++i) t.PITRUE(i).fill(0.0);
  for (int i = 1; i <= c.NHK; ++i) {
    const std::string hint = cause(i);
    common::Computing pi("the pi-weights of the true model", "regime", hint.c_str());
    pi.at(i);
    common::PIWTS(c.PHI(i), c.THETA(i), t.PITRUE(i), c.NPI, c.NPI, c.NPI);
  }
}

void write_critical_values(const StudyControl& c, const TrueModel& t) {
  for (int i = 1; i <= c.NHK; ++i) common::write_wchipct_lines(PRINT_UNIT, t.D2(i), c.ALPHA);
}

void write_header(const StudyControl& c, const TrueModel& t, const StudyOptions& opt) {
  const int u = PRINT_UNIT;
  if (opt.banner != nullptr) WRITE(u, opt.banner);
  WRITE(u, "(' ','number of replications nrepl = ',I10)", {c.NREPL});
  WRITE(u, "(' ','NOB,NAC,MSPAN,NBIT,NBIT1,NBIT2,NK,ICRI,KIR= ',/,' ',I10,8I5)",
        {c.NOB, c.NAC, c.MSPAN, c.NBIT, c.NBIT1, c.NBIT2, c.NK, c.ICRI, c.KIR});
  WRITE(u, "(' ','Lag for Q computation NHHQ ',I5)", {c.NHHQ});
  // The format starts again after ten lags, on a new line. With NHHQ = 0 a line holding one blank
  // is still written.
  WRITE(u, "(' ',10I5)", {out_range(c.LAGQ, 1, c.NHHQ)});
  write_estimator_header(u, c);
  WRITE(u, "(' ','livello di significat. dei test alpha = ',F10.4)", {c.ALPHA});
  WRITE(u, "(' ','p-value-d2 per reg. ',2D14.5)", {out_range(t.PCTL, 1, c.NHK)});
  WRITE(u, "(' ','data printout file')");
  WRITE(u, "(' ',A72)", {c.printout});
  WRITE(u, "(' ','data file for storing distances')");
  WRITE(u, "(' ',A72)", {c.distances});
  WRITE(u, "(' ','data file for storing Ljung-Box test Q values')");
  WRITE(u, "(' ',A72)", {c.qvalues});
  WRITE(u, "(' ','data file for storing Li-McLeod test QQ values')");
  WRITE(u, "(' ',A72)", {c.qqvalues});
  WRITE(u, "(' ','data file for storing Keenan test F values')");
  WRITE(u, "(' ',A72)", {c.fvalues});
  WRITE(u, "(' ','TRUE MODEL : NHK,NPI,THRE90,ND90 ',2I5,F10.4,I5)", {c.NHK, c.NPI, c.THRE90, c.ND90});
  WRITE(u, "(' ','Tolerance value for threshold +- ',F10.4)", {c.TOLER});
  for (int i = 1; i <= c.NHK; ++i) {
    WRITE(u, "(' ','REGIME ',I5,5X,'LINE1:AR, LINE2:MA, LINE3:PI')", {i});
    // The rows are indexed by lag, not by position in the lag list, and wrap after seven values.
    WRITE(u, "(' ',7F10.4)", {out_range(c.PHI(i), 1, c.NPI)});
    WRITE(u, "(' ',7F10.4)", {out_range(c.THETA(i), 1, c.NPI)});
    WRITE(u, "(' ',7F10.4)", {out_range(t.PITRUE(i), 1, c.NPI)});
    // These are the numbers of listed lags, not the orders used for the critical values: lags 1
    // and 4 print p = 2.
    WRITE(u, "(' ','p = ',I5,5X,'q = ',I5)", {c.NAR(i), c.NMA(i)});
    // Without the test, a regime with no AR lags would still print the bare label.
    if (c.NAR(i) > 0) WRITE(u, "(' ','ARLAG ',13I5)", {out_range(c.ARLAG(i), 1, c.NAR(i))});
    if (c.NMA(i) > 0) WRITE(u, "(' ','MALAG ',13I5)", {out_range(c.MALAG(i), 1, c.NMA(i))});
  }
  WRITE(u, "(' ','//')");
}

void open_result_files(const StudyControl& c) {
  common::OPEN(DIST_UNIT, c.distances);
  common::OPEN(QVAL_UNIT, c.qvalues);
  common::OPEN(QQVAL_UNIT, c.qqvalues);
  common::OPEN(FVAL_UNIT, c.fvalues);
}

// Called by tally_replication for replications that land in the true cell. Writing to all four
// files in one call keeps them in step: the nth record of each belongs to the same replication.
void write_result_records(const StudyControl& c, const ReplicationStats& r) {
  common::write_result_record(DIST_UNIT, r.D2, 1, c.NHK);
  common::write_result_record(QVAL_UNIT, r.Q, 1, c.NHHQ);
  common::write_result_record(QQVAL_UNIT, r.QQ);
  common::write_result_record(FVAL_UNIT, r.F);
}

namespace {

using common::MeanSePair;

void write_cell(const StudyControl& c, const Tallies& t, int d, int k) {
  const int u = PRINT_UNIT;
  const CellTally& T = t.cell(d, k);
  const double n = T.CELLN;
  common::write_cell(u, d, k, n, [&] {
    Vec mean(MAXCOEF, 0.0), se(MAXCOEF, 0.0);
    for (int i = 1; i <= k; ++i) {
      const MeanSePair d2 = T.D2(i).pair(n);
      WRITE(u, "(' ','Regime ',I5)", {i});
      WRITE(u, "(' ','average pi-weights mean square error',F12.4)", {d2.mean});
      WRITE(u, "(' ','stand dev pi-weights mean square error',F12.4)", {d2.se});
      WRITE(u, "(' ','Estimated pi-weights : l.1 mean, l.2 se')");
      for (int s = 1; s <= c.NPI; ++s) {
        const MeanSePair pi = T.PI(i, s).pair(n);
        mean(s) = pi.mean;
        se(s) = pi.se;
      }
      WRITE(u, "(' ',7F10.4)", {out_range(mean, 1, c.NPI)});
      WRITE(u, "(' ',7F10.4)", {out_range(se, 1, c.NPI)});
    }
    WRITE(u, "(' ','Test d2 : 11 10 01 00 ',4F9.0)", {out_range(T.D2TEST, 1, 4)});
    for (int i = 1; i <= k; ++i) {
      common::write_regime_lines(u, i, n, T.NJ(i), &T.THR(i), &T.S2(i));
      T.AR.write(u, i, c.NP, c.NPLAG, common::AR_ORDER_LINE);
      T.MA.write(u, i, c.NQ, c.NQLAG, common::MA_ORDER_LINE);
    }
    common::write_variance_lines(u, n, T.OBSVAR, T.RESVAR, T.NAIC);
    common::write_mean_se(u, "(' ','             BIC (mean,se)',2F14.4)", T.BIC, n);
    common::write_mean_se(u, "(' ','             AICC (mean,se)',2F14.4)", T.AICC, n);
    common::write_mean_se(u, "(' ','Degrees of freedom Q (mean,se)',2F14.4)", T.KMAX, n);
    T.PT.write(u, n, c.NHHQ, c.LAGQ);
    const MeanSePair f = T.F.pair(n);
    WRITE(u, "(' ','Test F (mean,se)',2F14.4,5X,'rejects ',F5.0,' times')", {f.mean, f.se, T.FREJ});
    // Divided by NREPL, not by n: the cells' values add up to the average
    // over all replications.
    WRITE(u, "(' ','iterations needed (average)',F14.0)", {T.ITSUM / static_cast<double>(c.NREPL)});
  });

  if (d == c.ND90 && k == c.NHK && n > 0.0) {
    t.THRSCORE.write(u, c.TOLER, c.NHK - 1, n);
    Vec njsum(TRUEREG, 0.0);
    for (int r = 1; r <= TRUEREG; ++r) njsum(r) = T.NJ(r).sum;
    t.SIZES.write(u, TRUEREG, n, njsum);
  }
}

}  // namespace

void write_summary(const StudyControl& c, const Tallies& t) {
  for (int d = 1; d <= c.NDYP; ++d)
    for (int k = 1; k <= c.NK; ++k) write_cell(c, t, d, k);
  // Replications in which the genetic algorithm gave up before any delay had
  // produced a model belong to no cell; they are counted here so that the
  // cells' counts and this line add up to NREPL.
  t.write_nomodel(PRINT_UNIT, "(' ','replications without an estimated model (in no cell) ',I10)");
}

// Call after write_summary, which still writes to the printout. That unit is closed here although
// open_result_files does not open it; run_study does.
void close_files() {
  common::CLOSE(DIST_UNIT);
  common::CLOSE(QVAL_UNIT);
  common::CLOSE(QQVAL_UNIT);
  common::CLOSE(FVAL_UNIT);
  common::CLOSE(PRINT_UNIT);
}

}  // namespace gasetarma
