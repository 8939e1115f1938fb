// tuskel: estimates a k-regime TAR model of one observed series. Reads
// "tuskel.txt" and the series file, prints the series' statistics, chooses
// the thresholds by the genetic search WEXOR (the AR order of each regime is
// chosen inside its fitness), computes the fitted values and residuals of the
// final model with MODRESID, prints the estimates and a pooled criterion.
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "common/array.hpp"
#include "common/control.hpp"
#include "common/criterion.hpp"
#include "common/numeric.hpp"
#include "common/runfiles.hpp"
#include "common/stats.hpp"
#include "common/textio.hpp"
#include "tar/cutpoint.hpp"
#include "tar/fitregsum.hpp"
#include "tar/modresid.hpp"
#include "tar/tar_model.hpp"
#include "tar/wexor.hpp"

namespace {

using common::WRITE;

constexpr int CONTROL = 5, SERIES = 10, PRINT = 6;
constexpr int MAXAC = 35;   // autocorrelation lags
constexpr int LDPOP = 100;  // population rows
constexpr char CONTROL_FILE[] = "tuskel.txt";

// The crossover and mutation probabilities: any value >= 0. The pairs of a
// generation, NCROSS = INT(nl*p2/2), are drawn with replacement, so p2 > 1
// asks for more pairs than nl/2; the count must fit an integer (tested
// without forming nl*p2 when it could overflow). With p1 >= 1 every gene
// flips.
void check_probabilities(int nl, double p2, double p1) {
  if (!(p2 >= 0.0)) common::reject_real(CONTROL, "", "p2", p2, "p2 >= 0");
  const double most = 4294967296.0 / nl;
  if (!(p2 <= most && nl * p2 / 2 < 2147483648.0))
    common::reject_real(CONTROL, "", "p2", p2,
                        "p2 < 2**32/nl = " + common::control_value(most) +
                            " (NCROSS = INT(nl*p2/2) crossover pairs <= 2147483647; " +
                            common::items_at({{"nl", nl, common::channel_line(CONTROL)}}) + ")");
  if (!(p1 >= 0.0)) common::reject_real(CONTROL, "", "p1", p1, "p1 >= 0");
}

// The initial population needs room for one cut between the trimmed ends:
// NOB >= 2*MAXLAG + 2*mspan + 1 (MAXLAG = max(ND, NP)), else its redraw
// never ends.
void check_room(int NOB, int mspan, int ND, int NP) {
  const int MAXLAG = ND > NP ? ND : NP;
  if (NOB >= tar::cut_room_needed(MAXLAG, mspan)) return;
  const char* lag = ND > NP ? "ND" : "NP";
  if (NOB < tar::cut_room_needed(MAXLAG, -1))
    common::reject(CONTROL, lag, MAXLAG,
                   std::string("2*") + lag + " + 1 <= NOB = " + std::to_string(NOB) + " (no room for a cut)");
  int most = mspan;
  while (NOB < tar::cut_room_needed(MAXLAG, most)) --most;
  common::reject(CONTROL, "mspan", mspan,
                 "mspan <= " + std::to_string(most) + " (NOB = " + std::to_string(NOB) +
                     " holds a cut only when NOB >= 2*max(ND,NP) + 2*mspan + 1)");
}

struct Run {
  int NOB = 0, NAC = 0, mspan = 0, NP = 0, NK = 0, ND = 0, icri = 0;
  int nl = 0, maxit = 0, iprint = 0;
  double p2 = 0.0, p1 = 0.0;
  std::int32_t iseme = 0;
  std::string datafile, printfile;

  common::Vec Y = common::Vec(tar::MAXOBS, 0.0);
  common::Vec W = common::Vec(tar::MAXOBS, 0.0), S = common::Vec(tar::MAXOBS, 0.0);
  common::IVec RANK = common::IVec(tar::MAXOBS, 0);
  common::Vec RES = common::Vec(tar::MAXOBS, 0.0), FITV = common::Vec(tar::MAXOBS, 0.0);
  common::Vec RHO = common::Vec(MAXAC + 1, 0.0), GAM = common::Vec(MAXAC + 1, 0.0);
  common::Vec PAR = common::Vec(tar::MAXCOEF, 0.0), row = common::Vec(tar::MAXCOEF, 0.0);
  common::IVec ORD = common::IVec(tar::MAXREG, 0);
  tar::FitnessData D;
  tar::TarModel M;
  tar::CutWork w;
  common::SafeDotState dot;
};

void read_control(Run& r) {
  common::OPEN(CONTROL, CONTROL_FILE);
  common::READ(CONTROL, {r.NOB, r.NAC, r.mspan, r.NP, r.NK, r.ND, r.icri}, "NOB, NAC, mspan, NP, NK, ND, icri");
  common::check_range(CONTROL, "NOB", r.NOB, 1, tar::MAXOBS);
  common::check_range(CONTROL, "NAC", r.NAC, 0, MAXAC);
  common::check_range(CONTROL, "NP", r.NP, 1, tar::MAXORDER);
  common::check_range(CONTROL, "NK", r.NK, 2, tar::MAXREG);
  common::check_bound(CONTROL, "", "ND", r.ND, 1, "NOB", r.NOB);
  check_room(r.NOB, r.mspan, r.ND, r.NP);
  int iseme = 0;
  common::READ(CONTROL, {r.nl, r.p2, r.p1, r.maxit, iseme}, "nl, p2, p1, maxit, iseme");
  common::check_range(CONTROL, "nl", r.nl, 1, LDPOP);
  check_probabilities(r.nl, r.p2, r.p1);
  common::check_range(CONTROL, "iseme", iseme, 1, 2147483646);
  r.iseme = iseme;
  common::READ(CONTROL, {r.iprint}, "iprint");
  common::RunFiles files;
  files.input(CONTROL, "control file", CONTROL_FILE);
  r.datafile = common::READ_FIELD(CONTROL, 72, "the series file's name");
  files.input(SERIES, "series file", r.datafile, common::read_at(CONTROL));
  r.printfile = common::READ_FIELD(CONTROL, 72, "the printout's name");
  files.output(PRINT, "printout", r.printfile, common::read_at(CONTROL));
  common::CLOSE(CONTROL);
  // Every name checked before anything is read or written.
  files.check();
}

void TUSKEL() {
  auto run = std::make_unique<Run>();
  Run& r = *run;

  // 1. Control file, series, printout.
  read_control(r);
  common::OPEN(SERIES, r.datafile);
  for (int t = 1; t <= r.NOB; ++t)
    common::READ(SERIES, {r.Y(t)}, "Y(" + std::to_string(t) + ") of NOB = " + std::to_string(r.NOB));
  common::CLOSE(SERIES);
  // A value too large for the statistics ends the run before the printout
  // is touched.
  common::check_series_sums(r.Y, r.NOB, true);
  common::OPEN(PRINT, r.printfile);

  // 2. Header.
  WRITE(PRINT, "(' ','TUSKEL (mainpgm) Maggio 2002',/,' ','GA estimate of k-regimes TAR model')");
  WRITE(PRINT, "(' ','NOB,NAC,mspan,NP,NK,ND,icri= ',7I7)", {r.NOB, r.NAC, r.mspan, r.NP, r.NK, r.ND, r.icri});
  WRITE(PRINT, "(' ','nl,p2,p1,maxit,iseme= ',I5,F7.2,F7.3,I10,I10)",
        {r.nl, r.p2, r.p1, r.maxit, static_cast<int>(r.iseme)});
  WRITE(PRINT, "(' ','data input file')");
  WRITE(PRINT, "(' ',A72)", {r.datafile});
  WRITE(PRINT, "(' ','data printout file')");
  WRITE(PRINT, "(' ',A72)", {r.printfile});
  WRITE(PRINT, "(' ','stampa serie originale e stimata iprint ',I6)", {r.iprint});
  WRITE(PRINT, "(' ','//')");

  // 3-4. Statistics of the series; its order permutation.
  int IEXIT = 0;
  double YBAR = 0.0, SD = 0.0;
  common::ZCOR(r.Y.at(1), r.NOB, r.NAC, r.RHO, r.GAM, YBAR, SD, IEXIT);
  common::SORTRANK(r.Y, r.W, r.S, r.RANK, r.D.PERM, r.NOB);
  WRITE(PRINT, "(' ','Time series Y statistics ZCOR : IEXIT ',I5)", {IEXIT});
  WRITE(PRINT, "(' ','Input data mean, var, sqm =',3D12.4)", {YBAR, r.GAM(1), SD});
  WRITE(PRINT, "(' ','Autocorrelation function')");
  WRITE(PRINT, "(' ',7F10.4)", {common::out_range(r.RHO, 1, r.NAC + 1)});
  WRITE(PRINT, "(' ','//')");

  // 5. Set-up of the search.
  const double SSQL = r.GAM(1) * r.NOB;
  const int NPAR = r.NP + 1;
  for (int j = 1; j <= NPAR; ++j) r.PAR(j) = 0.0;
  tar::TarModel& M = r.M;
  M.ICRI = r.icri;
  M.NP = r.NP;
  M.ND = r.ND;
  for (int j = 1; j <= r.NK; ++j) M.ORD(j) = r.ORD(j) = r.NP;
  r.D.NOB = r.NOB;
  for (int t = 1; t <= r.NOB; ++t) r.D.X(t) = r.Y(t);

  // 6-7. The search.
  r.w.size(LDPOP, r.NOB);
  tar::CutControls c;
  c.nl = r.nl;
  c.NOBS = r.NOB;
  c.NGENE = r.NOB;
  c.p2 = r.p2;
  c.p1 = r.p1;
  c.maxit = r.maxit;
  c.NK = r.NK;
  c.mspan = r.mspan;
  c.ND = r.ND;
  c.IOUT = PRINT;
  c.control_file = CONTROL_FILE;
  c.control_unit = CONTROL;
  tar::CutUniforms u(r.iseme);
  tar::CutOut out;
  tar::WEXOR(c, r.ORD, r.w, r.D, M, u, out, IEXIT);
  WRITE(PRINT, "(' ','Exit genetic algorithm WEXOR : IEXIT ',I5)", {IEXIT});

  // 8. Fitted values and residuals of the model the search left.
  double SSR = 0.0;
  tar::MODRESID(r.Y, r.NOB, r.PAR, NPAR, r.RES, r.FITV, SSR, IEXIT, tar::MOD_RECORD, M, r.dot);
  WRITE(PRINT, "(' ','Estim model resid sum of square : IEXIT ',I5)", {IEXIT});

  // 9. Estimates, regime by regime, with the rows of each regime's fit.
  WRITE(PRINT, "(' ','EXIT WEXOR : PARAMETER ESTIMATES ')");
  WRITE(PRINT, "(' ','No. of regimes k = ',I5)", {M.K});
  int ntp = 0;
  for (int k = 1; k <= M.K; ++k) {
    const int first = k == 1 ? 1 : r.D.IEND(k - 1) + 1;
    int n = 0;
    for (int p = first; p <= r.D.IEND(k); ++p) {
      const int t = r.D.PERM(p) + r.ND;
      if (M.ORD(k) + 1 <= t && t <= r.NOB) ++n;
    }
    if (k < M.K)
      WRITE(PRINT, "(' ','regime,r,p,obs. ',I5,F12.4,I6,I10)", {k, M.THR(k), M.ORD(k), n});
    else
      WRITE(PRINT, "(' ','regime,.,p,obs. ',I5,12X,I6,I10)", {k, M.ORD(k), n});
    for (int j = 1; j <= M.ORD(k) + 1; ++j) r.row(j) = M.PHI(k, j);
    WRITE(PRINT, "(' ',7F10.4)", {common::out_range(r.row, 1, M.ORD(k) + 1)});
    ntp += M.ORD(k) + 1;
  }

  // 10-12. Sums of squares and the pooled criterion over all NOB values. A
  // series fitted exactly (SSR = 0) has no logarithm: -HUGE stands for it.
  const double v = SSR / r.NOB;
  WRITE(PRINT, "(' ','OBSERVATIONS SUM OF SQUARES SSQL = ',D14.6)", {SSQL});
  WRITE(PRINT, "(' ','RESIDUAL SUM OF SQUARES SSQ = ',D14.6)", {SSR});
  WRITE(PRINT, "(' ','RESIDUAL variance = ',D14.6)", {v});
  WRITE(PRINT, "(' ','Total number of AR parameter ntp = ',I5)", {ntp});
  const double lnv = v != 0.0 ? common::LOG(std::fabs(v)) : -common::HUGE;
  const double penalty = common::criterion_penalty(r.icri, r.NOB, ntp);
  const double criterion = r.NOB * lnv + penalty;
  WRITE(PRINT,
        "(' ','Ln(sigma2) = ',D14.6,5X,'Penalty = ',D14.6,/,' ','Criterion = ',D14.6,/,' ','pooled NAIC = ',D14.6)",
        {lnv, penalty, criterion, criterion / r.NOB});

  // 13. Listing.
  if (r.iprint == 1) {
    WRITE(PRINT, "(' ','original data , fitted values, residuals')");
    const common::Format& line = common::format("(3F20.10)");
    for (int t = 1; t <= r.NOB; ++t) WRITE(PRINT, line, {r.Y(t), r.FITV(t), r.Y(t) - r.FITV(t)});
  }

  // 14.
  WRITE(PRINT, "(' ','//')");
  common::CLOSE(PRINT);
  common::STOP();
}

}  // namespace

int main(int argc, char** argv) {
  return common::run_program(argc, argv, TUSKEL,
                             {.line = "tuskel - k-regime TAR model of a series file, thresholds chosen by a genetic algorithm",
                              .reads = "tuskel.txt, its control file, from the working directory, and the series file named there",
                              .writes = "the printout named in tuskel.txt",
                              .page = "tuskel.md"});
}
