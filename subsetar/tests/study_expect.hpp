// The expected printout and result files of the subset SETAR studies, built
// from the formats with the values of the independent model of
// study_rig.hpp, and the helpers that run a study in a scratch directory.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "common/textio.hpp"
#include "study_rig.hpp"
#include "testsupport/lines.hpp"
#include "testsupport/progtest.hpp"

namespace expectation {

using testsupport::records;

using testsupport::fmt;
using testsupport::pad72;

// Appends the records of one WRITE to `out`.
inline void put(std::vector<std::string>& out, const std::string& text) { testsupport::append_records(out, text); }

// Both helpers wrap a whole vector as one array item, so the format consumes it element by
// element. By the Fortran rules a list longer than the repeat count carries on in a new record: 12
// lags under (' ',10I5) give a record of 10 and a record of 2.
inline common::OutItem ints(const std::vector<int>& v) { return common::OutItem(common::OutItem::IntArr, v.data(), static_cast<int>(v.size())); }
inline common::OutItem reals(const std::vector<double>& v) {
  return common::OutItem(common::OutItem::DblArr, v.data(), static_cast<int>(v.size()));
}


// ------------------------------------------------------------ the expected printout
struct Cell {
  // Number of replications that fell in this cell. It is a double because it serves as divisor for
  // the means and is printed with an F5.0 field.
  double n = 0;
  // A model with K regimes fills thr[0..K], both outer bounds included, and places 0..K-1 of the
  // regime vectors. The sizes 6 and 5 therefore limit K to 5, and the indexing does not check it.
  std::vector<rig::Acc> thr = std::vector<rig::Acc>(6), nj = std::vector<rig::Acc>(5), s2 = std::vector<rig::Acc>(5),
                        con = std::vector<rig::Acc>(5);
  // p is the number of lags in regime j, not the largest lag. Intercept-only regimes (p = 0) are
  // never entered here.
  std::map<std::pair<int, int>, double> ord;                   // (j, p)
  // The key starts with p, unlike that of ord. The count is the divisor for the entries of lag and
  // se under the same key, so the three maps have to be filled together.
  std::map<std::tuple<int, int, int>, double> lagn;            // (p, j, L)
  std::map<std::tuple<int, int, int>, rig::Acc> lag, se;
  rig::Acc obs, res, naic, qq;
  // One place per entry of LAGQ, so a study can test at most 36 lags; qrej runs parallel to it and
  // sums the 0/1 rejection flags.
  std::vector<rig::Acc> q = std::vector<rig::Acc>(36);
  std::vector<double> qrej = std::vector<double>(36, 0.0);
  double qqrej = 0;
};

// Collects what one study should write. The order of `lines` is the order of the printout, since
// records are compared by position. Q and QQ records are kept apart because they go to files of
// their own and come only from replications that selected the true delay and number of regimes.
struct Expected {
  std::vector<std::string> lines;
  std::vector<std::string> qrecords, qqrecords;
  std::map<std::pair<int, int>, Cell> cells;
  // Replications for which `select` found no model. They are in no cell, so the cell counts and
  // this number add up to nrepl.
  int nosel = 0;
};

// Echoes the control values ahead of any replication. The search study differs from the list study
// in the title and in the extra ISEVEN,CHC record near the end.
inline void header(const rig::Ctl& c, std::vector<std::string>& L) {
  if (c.search)
    put(L, fmt("(' ','kestovar (mainpgm) February 2004',/,' ','estimate 2-regimes subset Setar by least squares search')", {}));
  else
    put(L, fmt("(' ','lorvanth (mainpgm) February 2004',/,' ','estimate the input list of k-regimes subset Setar')", {}));
  put(L, fmt("(' ','number of replications nrepl = ',I10)", {c.nrepl}));
  put(L, fmt("(' ','NOB,NSCART,NAC,MSPAN,NM,NDYP,NHK,NHP= ',/,' ',I10,7I5)",
             {c.NOB, c.NSCART, c.NAC, c.MSPAN, c.NM, c.NDYP, c.NHK, c.NHP}));
  put(L, fmt("(' ','Lag for Q computation NHHQ ',I5)", {static_cast<int>(c.LAGQ.size())}));
  put(L, fmt("(' ',10I5)", {ints(c.LAGQ)}));
  put(L, fmt("(' ','livello di significat. dei test alpha = ',F10.4)", {c.alpha}));
  put(L, " data printout file");
  put(L, " " + pad72(c.printout));
  put(L, " data file for storing Ljung-Box test Q values");
  put(L, " " + pad72(c.qvalues));
  put(L, " data file for storing Li-McLeod test QQ values");
  put(L, " " + pad72(c.qqvalues));
  // R90 holds the two outer bounds as well as the inner thresholds, hence one regime fewer than
  // entries: three values mean two regimes.
  put(L, fmt("(' ','TRUE MODEL : ND90,NREG90 ',2I5)", {c.ND90, static_cast<int>(c.R90.size()) - 1}));
  put(L, " THRESHOLD PARAMETERS ");
  put(L, fmt("(' ',7F10.4)", {reals(c.R90)}));
  for (std::size_t j = 0; j < c.LAG90.size(); ++j) {
    put(L, fmt("(' ','REGIME ',I5,5X,'AR LAGS AND COEFFICIENTS ',I5)",
               {static_cast<int>(j) + 1, static_cast<int>(c.LAG90[j].size())}));
    put(L, fmt("(' ',14I5)", {ints(c.LAG90[j])}));
    put(L, fmt("(' ',7F10.4)", {reals(c.COEF90[j])}));
  }
  if (c.search) put(L, fmt("(' ','ISEVEN,CHC',I5,F10.4)", {c.ISEVEN, c.CHC}));
  put(L, " //");
}

// Printout of one fit: first a block per regime, then the model summary, which a failed fit does
// not reach.
inline void ssetfit_blocks(const rig::Model& m, const std::vector<double>& R, const rig::Fit& f, std::vector<std::string>& L) {
  // The bound is the number of regimes held in the fit, not m.K, because these blocks are written
  // before the fit's success is looked at.
  for (std::size_t j = 0; j < f.nj.size(); ++j) {
    const int n = f.nj[j];
    put(L, fmt("(' ','....Regime ',I6,5X,'NHB PER AR',I5)", {static_cast<int>(j) + 1, n}));
    put(L, fmt("(' ','RESIDUAL SSQ, VAR ',2E16.5)", {f.s2[j], f.s2[j] / n}));
    put(L, " PARAMETER ESTIMATES");
    put(L, fmt("(' ',7F10.4)", {reals(f.coef[j])}));
    put(L, " PARAMETER ESTIMATES STANDARD ERRORS");
    put(L, fmt("(' ',7F10.4)", {reals(f.se[j])}));
  }
  // A failed fit ends here, with its regime blocks already in the printout.
  if (!f.ok) return;
  put(L, fmt("(' ','delay parameter ND = ',I5)", {m.d}));
  put(L, fmt("(' ','number of regimes nK = ',I5)", {m.K}));
  put(L, " threshold vector R");
  put(L, fmt("(' ',10F7.4)", {reals(R)}));
  put(L, " nobs per regime vector NJ");
  put(L, fmt("(' ',14I5)", {ints(f.nj)}));
  put(L, " sum of squares per regime S2");
  put(L, fmt("(' ',7F10.4)", {reals(f.s2)}));
  put(L, " subset autoregressive for each regime");
  // The pooled sum of squares is accumulated while the regimes are listed, and is needed only for
  // the record after the loop; the pooled variance comes from the fit itself.
  double ss = 0;
  for (int j = 0; j < m.K; ++j) {
    put(L, fmt("(' ','regime n. ',I5)", {j + 1}));
    put(L, fmt("(' ','AR order nxxp = ',I5)", {static_cast<int>(m.lags[j].size())}));
    put(L, " subset AR lags");
    put(L, fmt("(' ',14I5)", {ints(m.lags[j])}));
    ss += f.s2[j];
  }
  put(L, fmt("(' ','pooled ssq and var =  ',2E16.5)", {ss, f.resvar}));
  put(L, fmt("(' ','NAIC value ',E16.5)", {f.naic}));
  // The same NAIC as in the record before, repeated with more digits as the exit value of the fit.
  put(L, fmt("(' ','Exit FFB = ',D14.6)", {f.naic}));
}

// The study, computed independently; `select` returns the selected model of
// a replication (lorvanth: the model list).
template <class Select>
Expected expect(const rig::Ctl& c, Select select) {
  Expected E;
  header(c, E.lines);
  // One generator state serves the whole study. Each replication goes on from where the one before
  // stopped, so the seeds and the number of draws per replication must agree with the program's,
  // or every later series differs.
  common::SEED2 seed;
  common::SEEDSET(seed, 531919, 531977);
  const int nhhq = static_cast<int>(c.LAGQ.size());
  for (int rep = 1; rep <= c.nrepl; ++rep) {
    const rig::Series S = rig::simulate(c, seed);
    // The first NM values serve as starting lags, so sums over the fitted range have NOB - NM
    // terms.
    const int n = c.NOB - c.NM;
    double sse = 0, sum = 0, ssq = 0;
    // The errors also cover the NSCART warm-up steps, which the series leaves out, so e[NSCART +
    // t] belongs to x[t]. With NSCART = 100, NM = 4 and NOB = 200 the sum takes e[105..300], 196
    // terms, matching x[5..200].
    for (int t = c.NSCART + c.NM + 1; t <= c.NSCART + c.NOB; ++t) sse += S.e[t] * S.e[t];
    for (int t = c.NM + 1; t <= c.NOB; ++t) {
      sum += S.x[t];
      ssq += S.x[t] * S.x[t];
    }
    // The variance divides by n, not n - 1, so n * var gives back the sum of squares about the
    // mean that is printed below.
    const double dhm = sum / n, var = ssq / n - dhm * dhm;
    const rig::Acf a = rig::acf(S.x, c.NOB, c.NAC);
    // The series is 1-based; place 0 is unused and must not enter the sort, where it would shift
    // the order statistics.
    std::vector<double> sorted(S.x.begin() + 1, S.x.end());
    std::sort(sorted.begin(), sorted.end());
    // The median is a single order statistic with no averaging: for NOB = 200 it is sorted[99],
    // the 100th smallest value.
    const double mn = sorted.front(), med = sorted[c.NOB / 2 - 1], mx = sorted.back();
    // IPRT decides only what is printed. The statistics are computed regardless, since the
    // selection and the tallies use them.
    if (c.IPRT > 0) {
      put(E.lines, fmt("(' ','Time series Z statistics ZCOR : IEXIT ',I5)", {0}));
      put(E.lines, fmt("(' ','Input data mean,sqm,var =',3D12.4)", {a.mean, a.sd, a.gam0}));
      put(E.lines, fmt("(' ','Data (nm+1,nob) dhm,ssql,var =',3D12.4)", {dhm, n * var, var}));
      put(E.lines, fmt("(' ','Error variance (nm+1,nob) sse =',D12.4)", {sse / n}));
      put(E.lines, " Autocorrelation function");
      put(E.lines, fmt("(' ',7F10.4)", {reals(a.rho)}));
      put(E.lines, " time series minimum, median, maximum");
      put(E.lines, fmt("(' ',3F16.4)", {mn, med, mx}));
      put(E.lines, " //");
    }
    rig::Model m;
    std::vector<double> R;
    rig::Fit f;
    // `select` fills m, R and f and may append its own records, which is why it gets E.lines: they
    // have to land between the series statistics and the residual tests. On false the three
    // results are not used, and the replication leaves no trace but its records so far and the
    // count in nosel.
    if (!select(S, a, mn, mx, m, R, f, E.lines)) {
      ++E.nosel;
      continue;
    }
    // Residual tests.
    int maxp = 0;
    // The largest number of lags in a regime, not the largest lag: lags {1, 3} and {2} give 2.
    for (const auto& l : m.lags) maxp = std::max(maxp, static_cast<int>(l.size()));
    const rig::Acf ra = rig::acf(f.res, c.NOB, c.NAC);
    std::vector<double> Q(nhhq);
    std::vector<int> IJ(nhhq);
    for (int q = 0; q < nhhq; ++q) {
      Q[q] = rig::portq(ra, c.LAGQ[q], c.NOB);
      // The intercept takes one more degree of freedom than the lags: LAGQ = 6 with maxp = 2
      // leaves 3.
      const int df = c.LAGQ[q] - maxp - 1;
      // With no degrees of freedom left there is no test: the flag stays 0, though Q is still
      // printed and tallied. The critical value depends on df alone; c.alpha enters only the
      // printout.
      IJ[q] = df > 0 && Q[q] > rig::chi95(df) ? 1 : 0;
    }
    std::vector<double> w(c.NOB + 1, 0.0);
    // Squared residuals keep the 1-based layout, so the same acf and portq serve for the second
    // test.
    for (int t = 1; t <= c.NOB; ++t) w[t] = f.res[t] * f.res[t];
    const rig::Acf wa = rig::acf(w, c.NOB, c.NAC);
    const double QQ = rig::portq(wa, c.NAC, c.NOB);
    // This test uses all NAC lags and, unlike Q, subtracts nothing for the fitted coefficients.
    const int IJQQ = c.NAC > 0 && QQ > rig::chi95(c.NAC) ? 1 : 0;
    if (c.IPRT > 0) {
      put(E.lines, fmt("(' ','Residuals mean, sqm =',2F12.4)", {ra.mean, ra.sd}));
      put(E.lines, " Residual autocorrelation function");
      put(E.lines, fmt("(' ',7F10.4)", {reals(ra.rho)}));
      put(E.lines, fmt("(' ','Test Q : alpha,ppoint ',2F5.2)", {c.alpha, 1.0 - c.alpha}));
      for (int q = 0; q < nhhq; ++q)
        put(E.lines, fmt("(' ','Lag,df,Q,IJhQ ',I5,F5.0,F10.4,I5)",
                         {c.LAGQ[q], static_cast<double>(c.LAGQ[q] - maxp - 1), Q[q], IJ[q]}));
      put(E.lines, fmt("(' ','Squared residuals mean, sqm =',2F12.4)", {wa.mean, wa.sd}));
      put(E.lines, " Squared residuals autocorrelation function");
      put(E.lines, fmt("(' ',7F10.4)", {reals(wa.rho)}));
      put(E.lines, fmt("(' ','alpha,ppoint,rastem,QQ,IJQQ ',2F5.2,2F10.4,I5)",
                       {c.alpha, 1.0 - c.alpha, rig::chi95(c.NAC), QQ, IJQQ}));
    }
    // Tallies.
    Cell& T = E.cells[{m.d, m.K}];
    // The cell comes into being on its first use, so a pair (d, K) that is never selected has no
    // entry in the map.
    T.n += 1;
    // K + 1 values: the outer bounds are averaged along with the inner thresholds.
    for (int v = 0; v <= m.K; ++v) T.thr[v].add(R[v]);
    for (int j = 0; j < m.K; ++j) {
      T.nj[j].add(f.nj[j]);
      T.s2[j].add(f.s2[j]);
      // Coefficient 0 is the intercept, so lag i of the regime is at i + 1 in both coef and se.
      T.con[j].add(f.coef[j][0]);
      const int p = static_cast<int>(m.lags[j].size());
      // An intercept-only regime counts for size, sum of squares and constant, but has no order or
      // lag to tally.
      if (p == 0) continue;
      T.ord[{j + 1, p}] += 1;
      for (int i = 0; i < p; ++i) {
        const auto key = std::make_tuple(p, j + 1, m.lags[j][i]);
        T.lagn[key] += 1;
        T.lag[key].add(f.coef[j][i + 1]);
        T.se[key].add(f.se[j][i + 1]);
      }
    }
    T.obs.add(var);
    T.res.add(f.resvar);
    T.naic.add(f.naic);
    for (int q = 0; q < nhhq; ++q) {
      T.q[q].add(Q[q]);
      T.qrej[q] += IJ[q];
    }
    T.qq.add(QQ);
    T.qqrej += IJQQ;
    // Delay and number of regimes decide whether the model counts as the true one; its lags are
    // not compared. Up to six Q values fit one record, so with at most six test lags each such
    // replication adds one record to either file.
    if (m.d == c.ND90 && m.K == static_cast<int>(c.R90.size()) - 1) {
      put(E.qrecords, fmt("(6F12.6)", {reals(Q)}));
      put(E.qqrecords, fmt("(6F12.6)", {QQ}));
    }
  }
  // Summary.
  const int kmax = c.search ? 2 : c.NHK;
  for (int d = 1; d <= c.NDYP; ++d)
    for (int k = 1; k <= kmax; ++k) {
      // Looking before indexing keeps unselected pairs out of the map. They get an empty cell with
      // n = 0, which prints its heading and the closing slash but no averages, avoiding a division
      // by zero.
      const Cell T = E.cells.count({d, k}) ? E.cells[{d, k}] : Cell();
      const double n = T.n;
      // The format allows five counts but gets one; output stops at the first field without a
      // value.
      put(E.lines, fmt("(' ',/,' ','D  ',I5,5X,'K ',I5,5X,'occurs ',5F5.0)", {d, k, n}));
      if (n > 0) {
        for (int v = 0; v <= k; ++v)
          put(E.lines, fmt("(' ','threshold(mean,se)',5X,2F12.4)", {T.thr[v].mean(n), T.thr[v].se(n)}));
        for (int j = 0; j < k; ++j) {
          put(E.lines, fmt("(' ','regime,n(mean,se)',I5,5X,2F10.0,/,' ','res. sum of squares (m,se)',5X,2F12.4)",
                           {j + 1, T.nj[j].mean(n), T.nj[j].se(n), T.s2[j].mean(n), T.s2[j].se(n)}));
          put(E.lines, fmt("(' ','CONSTANT : mean,se ',2F12.4)", {T.con[j].mean(n), T.con[j].se(n)}));
          // The search study lists the coefficients of all orders first and their standard errors
          // in a second pass; the list study prints the coefficients only.
          for (int pass = 0; pass < (c.search ? 2 : 1); ++pass)
            for (int p = 1; p <= c.NHP; ++p) {
              const auto o = T.ord.find({j + 1, p});
              if (o == T.ord.end()) continue;
              if (pass == 0) put(E.lines, fmt("(' ','p = ',I5,5X,'times for regime ',5F5.0)", {p, o->second}));
              for (int L = 1; L <= c.NHP; ++L) {
                const auto key = std::make_tuple(p, j + 1, L);
                const auto ln = T.lagn.find(key);
                if (ln == T.lagn.end()) continue;
                // Means are taken over the times this lag occurred at this order, not over the
                // cell. If the cell has n = 10 and lag 3 appears in 3 of the regime's fits of
                // order 2, the divisor is 3.
                const double cnt = ln->second;
                const rig::Acc& acc = pass == 0 ? T.lag.at(key) : T.se.at(key);
                // The three texts differ in their blanks as well as their wording. Lines are
                // compared exactly, so these blanks must stay as they are.
                const char* f = !c.search ? "(' ','lag ',I5,'occurs ',F5.0,'mean,se ',2F12.4)"
                                : pass == 0 ? "(' ','lag ',I5,' occurs ',F5.0,' mean,se ',2F12.4)"
                                            : "(' ','lag ',I5,' occurs ',F5.0,' SE: mean,se ',2F12.4)";
                put(E.lines, fmt(f, {L, cnt, acc.mean(cnt), acc.se(cnt)}));
              }
            }
        }
        put(E.lines, fmt("(' ','observation variance (mean,se)',2F14.4)", {T.obs.mean(n), T.obs.se(n)}));
        put(E.lines, fmt("(' ','residual variance (mean,se)',2F14.4)", {T.res.mean(n), T.res.se(n)}));
        put(E.lines, fmt("(' ','             NAIC (mean,se)',2F14.4)", {T.naic.mean(n), T.naic.se(n)}));
        for (int q = 0; q < nhhq; ++q)
          put(E.lines, fmt("(' ','Lag ',I5,5X,'Q (m,se)',2F14.4,5X,'rejects ',F5.0,' times')",
                           {c.LAGQ[q], T.q[q].mean(n), T.q[q].se(n), T.qrej[q]}));
        put(E.lines, fmt("(' ','Test QQ (mean,se)',2F14.4,5X,'rejects ',F5.0,' times')",
                         {T.qq.mean(n), T.qq.se(n), T.qqrej}));
      }
      put(E.lines, " /");
    }
  if (E.nosel > 0)
    put(E.lines, fmt("(' ','replications without a selected model (in no cell) ',I10)", {E.nosel}));
  return E;
}

struct RunOut {
  testsupport::RunResult r;
  std::vector<std::string> out, q, qq;
  std::string dir;
};
// A result file that does not exist leaves its vector empty, so a run that stopped early can still
// be judged by its status and error text.
inline RunOut run(const std::string& name, const rig::Ctl& c, const std::string& program) {
  RunOut o;
  o.r = testsupport::run_control(name, program, rig::control_text(c), o.dir);
  if (testsupport::file_exists(o.dir + "/" + c.printout)) o.out = records(testsupport::read_file(o.dir + "/" + c.printout));
  if (testsupport::file_exists(o.dir + "/" + c.qvalues)) o.q = records(testsupport::read_file(o.dir + "/" + c.qvalues));
  if (testsupport::file_exists(o.dir + "/" + c.qqvalues)) o.qq = records(testsupport::read_file(o.dir + "/" + c.qqvalues));
  return o;
}

inline void expect_lines(const std::vector<std::string>& got, const std::vector<std::string>& want) {
  // Running to the longer length reports a missing or surplus line instead of ignoring it. The
  // assertions come before the indexing and leave this function at the first line that one side
  // lacks.
  for (std::size_t i = 0; i < std::max(got.size(), want.size()); ++i) {
    ASSERT_LT(i, got.size()) << "printout ends; expected line " << i + 1 << ": '" << want[i] << "'";
    ASSERT_LT(i, want.size()) << "extra printout line " << i + 1 << ": '" << got[i] << "'";
    EXPECT_EQ(got[i], want[i]) << "printout line " << i + 1;
  }
}

// Runs `program` on `c` (scratch folder `name`): status 0, and its printout,
// Q-values and QQ-values files record by record as E has them.
inline void expect_run_matches(const std::string& name, const rig::Ctl& c, const std::string& program,
                               const Expected& E) {
  const RunOut o = run(name, c, program);
  // Stops before the comparison, so a failed run shows its error text rather than a long list of
  // differing lines.
  ASSERT_EQ(o.r.status, 0) << o.r.err;
  expect_lines(o.out, E.lines);
  EXPECT_EQ(o.q, E.qrecords);
  EXPECT_EQ(o.qq, E.qqrecords);
}

// ------------------------------------------------------------ bad input
struct Bad {
  const char* what;
  int line;            // line of the control file replaced (1-based)
  const char* text;
  const char* record;  // named in the report
  const char* item;
};

// The run of `program` on `control` with line `line` replaced by `text`:
// stopped with a control-value report and no output written; its report.
inline std::string rejected_report(const std::string& program, const std::string& control, int line,
                                   const std::string& text, const char* what) {
  std::vector<std::string> L = records(control);
  // Line numbers are 1-based; one outside the control file throws from at() instead of quietly
  // testing an unchanged file.
  L.at(line - 1) = text;
  std::string t;
  for (const auto& l : L) t += l + "\n";
  std::string dir;
  const testsupport::RunResult r = testsupport::run_control(program + "_bad", program, t, dir);
  EXPECT_EQ(r.status, 1) << what;
  EXPECT_NE(r.err.find("run-time error F6504: READ(" + program + ".txt)"), std::string::npos) << what << ": " << r.err;
  // These names are fixed, so the control text passed in has to name its three result files this
  // way for the check to mean anything.
  for (const char* f : {"out.txt", "q.txt", "qq.txt"})
    EXPECT_FALSE(testsupport::file_exists(dir + "/" + f)) << what << ": " << f;
  return r.err;
}

inline void expect_rejected(const std::string& program, const std::string& control, const Bad& b) {
  const std::string err = rejected_report(program, control, b.line, b.text, b.what);
  // The text sought ends after the equals sign, so the place and item are checked but not how the
  // rejected value is shown.
  const std::string where = "- control file " + program + ".txt, line " + std::to_string(b.line) + ", record " +
                            b.record + ": item " + b.item + " = ";
  EXPECT_NE(err.find(where), std::string::npos) << b.what << ": " << err;
}

// A rejected control value whose whole report is known: line `line` replaced
// by `text` gives "- <report>".
struct BadReport {
  const char* what;
  int line;
  const char* text;
  const char* report;
};

inline void expect_report(const std::string& program, const std::string& control, const BadReport& b) {
  const std::string err = rejected_report(program, control, b.line, b.text, b.what);
  // Takes everything from the first report mark to the end of the error text, so a second report
  // or trailing text makes the comparison fail.
  EXPECT_EQ(err.substr(err.find("\n- ") + 3), std::string(b.report) + "\n") << b.what;
}

// Runs `program` on the control file tests/data/<name>.txt and compares its
// printout, Q-values and QQ-values files record by record with
// tests/data/<name>.out, .q and .qq, which the independent recomputation
// tests/reference/subset_setar_study.py wrote:
//   python3 subsetar/tests/reference/subset_setar_study.py PROGRAM
//       subsetar/tests/data/NAME.txt OUTDIR
// (one command; then OUTDIR/out.txt, q.txt, qq.txt are NAME.out, .q, .qq).
inline void expect_reference(const std::string& program, const std::string& name) {
  SCOPED_TRACE(name);
  const std::string data = std::string(TEST_DATA_DIR) + "/" + name;
  std::string dir;
  const testsupport::RunResult r =
      testsupport::run_control(program + "_" + name, program, testsupport::read_file(data + ".txt"), dir);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::pair<const char*, const char*> files[] = {{"out.txt", ".out"}, {"q.txt", ".q"}, {"qq.txt", ".qq"}};
  for (const auto& [got, want] : files) {
    SCOPED_TRACE(got);
    const std::vector<std::string> g = records(testsupport::read_file(dir + "/" + got));
    const std::vector<std::string> w = records(testsupport::read_file(data + want));
    // Without this, an empty reference would match an empty result and the test would pass having
    // compared nothing.
    EXPECT_FALSE(w.empty());
    expect_lines(g, w);
  }
}

// Runs the bundled example of `program` twice in scratch directories: status
// 0; the true cell (D = 1, K = 2) chosen more than `min_true` times; each
// result file holding as many records; both runs writing the same bytes.
// Returns the printout's records.
inline std::vector<std::string> check_example(const std::string& program, int min_true) {
  std::vector<std::string> first, lines;
  for (int k = 0; k < 2; ++k) {
    // Each run has its own directory, so the second cannot pick up files left by the first.
    const std::string dir = testsupport::scratch_dir(program + "_example_" + std::to_string(k));
    testsupport::copy_file(std::string(EXAMPLES_DIR) + "/" + program + "/" + program + ".txt",
                           dir + "/" + program + ".txt");
    const testsupport::RunResult r = testsupport::run_in(dir, program);
    EXPECT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> files = {testsupport::read_file(dir + "/" + program + ".out"),
                                            testsupport::read_file(dir + "/qvalues.txt"),
                                            testsupport::read_file(dir + "/qqvalues.txt")};
    lines = testsupport::records(files[0]);
    // Must agree blank for blank with the cell heading of the summary: I5 puts four blanks before
    // each one-digit number.
    const std::string cell = " D      1     K     2     occurs";
    const auto it =
        std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(cell, 0) == 0; });
    EXPECT_NE(it, lines.end());
    // EXPECT_NE does not stop the function, and the code below dereferences the iterator.
    if (it == lines.end()) return lines;
    // The count is printed with F5.0, as in "  87."; atoi skips the blanks and stops at the point,
    // giving 87.
    const int n = std::atoi(it->substr(cell.size()).c_str());
    EXPECT_GT(n, min_true);
    // Relies on one record per replication in the true cell, which holds while the Q values of a
    // replication fit a single record.
    EXPECT_EQ(static_cast<int>(testsupport::records(files[1]).size()), n);
    EXPECT_EQ(static_cast<int>(testsupport::records(files[2]).size()), n);
    if (k == 0) first = files;
    else EXPECT_EQ(first, files);
  }
  return lines;
}

}  // namespace expectation
