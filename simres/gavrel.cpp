// gavrel: applies a given k-regime threshold ARMA model to a series file and
// reports the statistics of the series and of the one-step residuals, the
// observations and residual sum of squares per regime, NAIC, the regime
// variances and the Ljung-Box Q of the residuals at every lag.
#include <algorithm>
#include <string>

#include "common/criterion.hpp"
#include "common/array.hpp"
#include "common/regime.hpp"
#include "common/portmanteau.hpp"
#include "common/stats.hpp"
#include "common/textio.hpp"
#include "common/control.hpp"
#include "common/runfiles.hpp"

namespace {

using common::IVec;
using common::Mat;
using common::Vec;
using common::WRITE;

// Capacities.
constexpr int MAXOBS = 5500;
constexpr int MAXK = 10;
constexpr int MAXORD = 30;
constexpr int MAXAC = 36;

// Channels: the series is read on the control file's once that is closed.
constexpr int CONTROL_UNIT = 5;
constexpr int SERIES_UNIT = 5;
constexpr int PRINT_UNIT = 6;

void GAVREL() {
  int NOB = 0, NAC = 0, NM = 0, ND = 0, NK = 0, NP = 0, NQ = 0;
  IVec NPARAR(MAXK, 0), NPARMA(MAXK, 0), NJ(MAXK, 0);
  Vec C(MAXK, 0.0), SSR(MAXK, 0.0), R(MAXK, 0.0);
  Mat PHI(MAXORD, MAXK, 0.0), THETA(MAXORD, MAXK, 0.0);  // (lag, regime): a regime's lags contiguous
  Vec Z(MAXOBS, 0.0), F(MAXOBS, 0.0), RES(MAXOBS, 0.0);
  Vec RHO(MAXAC + 1, 0.0), GAM(MAXAC + 1, 0.0), RHOR(MAXAC + 1, 0.0), GAMR(MAXAC + 1, 0.0);

  // 1. Control file, series file.
  common::OPEN(CONTROL_UNIT, "gavrel.txt");
  common::READ(CONTROL_UNIT, {NOB, NAC, NM, ND, NK, NP, NQ}, "NOB, NAC, NM, ND, NK, NP, NQ");
  const int line1 = common::channel_line(CONTROL_UNIT);
  common::check_range(CONTROL_UNIT, "1", "NOB", NOB, 1, MAXOBS);
  common::check_range(CONTROL_UNIT, "1", "NAC", NAC, 0, MAXAC);
  if (NAC >= NOB)  // the Q statistic at lag NOB would divide by N - k = 0
    common::reject(CONTROL_UNIT, "1", "NAC", NAC, "NAC <= NOB - 1 = " + std::to_string(NOB - 1));
  common::check_bound(CONTROL_UNIT, "1", "ND", ND, 0, "NOB - 1", NOB - 1);
  common::check_range(CONTROL_UNIT, "1", "NK", NK, 1, MAXK);
  common::check_range(CONTROL_UNIT, "1", "NP", NP, 0, MAXORD);
  common::check_range(CONTROL_UNIT, "1", "NQ", NQ, 0, MAXORD);
  {
    const int lead = std::max({NM, ND, NP, NQ});
    if (lead >= NOB)
      common::reject(CONTROL_UNIT, "1", "max(NM, ND, NP, NQ)", lead,
                     "max(NM, ND, NP, NQ) <= NOB - 1 = " + std::to_string(NOB - 1) + " (an observation to filter)");
  }
  for (int j = 1; j <= NK; ++j) {
    const std::string jj = "(" + std::to_string(j) + ")";
    common::READ(CONTROL_UNIT, {NPARAR(j), NPARMA(j), C(j)}, "NPARAR" + jj + ", NPARMA" + jj + ", C" + jj);
    common::READ(CONTROL_UNIT, {common::column(PHI, j, 1, NP)}, "PHI of regime " + std::to_string(j), {"NP", NP, line1});
    common::READ(CONTROL_UNIT, {common::column(THETA, j, 1, NQ)}, "THETA of regime " + std::to_string(j),
                 {"NQ", NQ, line1});
  }
  common::READ(CONTROL_UNIT, {common::range(R, 1, NK - 1)}, "R", {"NK", NK, line1});
  common::RunFiles files;
  files.input(CONTROL_UNIT, "control file", "gavrel.txt");
  const std::string printname = common::READ_FIELD(CONTROL_UNIT, 70, "the printout's name");
  files.output(PRINT_UNIT, "printout", printname, common::read_at(CONTROL_UNIT));
  const std::string seriesname = common::READ_FIELD(CONTROL_UNIT, 70, "the series file's name");
  files.input(SERIES_UNIT, "series file", seriesname, common::read_at(CONTROL_UNIT));
  files.open_order({SERIES_UNIT, PRINT_UNIT});  // the series is read before the printout is opened
  common::CLOSE(CONTROL_UNIT);
  files.check();

  common::OPEN(SERIES_UNIT, seriesname);
  for (int t = 1; t <= NOB; ++t)
    common::READ(SERIES_UNIT, {Z(t)}, "Z(" + std::to_string(t) + ") of NOB = " + std::to_string(NOB));
  common::CLOSE(SERIES_UNIT);

  // Every value of the printout is worked out before the printout is opened:
  // a run that ends with an overflow or the logarithm of zero leaves an
  // older printout as it was.
  common::check_series_sums(Z, NOB, false);  // names the observation too large for the statistics

  // 3. Statistics of the series.
  double YBAR = 0.0, SD = 0.0;
  int IEXIT = 0;
  common::ZCOR(Z.at(1), NOB, NAC, RHO, GAM, YBAR, SD, IEXIT);

  // 4. Inverse filter: one-step fitted values and residuals after the first
  // max(NM, ND, NP, NQ) values (the header shows NM as read).
  const int NMF = std::max({NM, ND, NP, NQ});
  for (int t = 1; t <= NMF; ++t) {
    F(t) = Z(t);
    RES(t) = 0.0;
  }
  int NEFF = 0;
  {
    common::Computing filter("the inverse filter of the model", "time step",
                             "the model's recursion is explosive on this series (coefficients too large?)");
    for (int t = NMF + 1; t <= NOB; ++t) {
      filter.at(t);
      const int j = common::regime(Z(t - ND), R, NK);  // a value equal to a threshold: lower regime
      NJ(j) = NJ(j) + 1;
      NEFF = NEFF + 1;
      double sar = 0.0;
      for (int q = 1; q <= NP; ++q) sar = sar + PHI(q, j) * Z(t - q);
      double sma = 0.0;
      for (int q = 1; q <= NQ; ++q) sma = sma + THETA(q, j) * RES(t - q);
      F(t) = C(j) + sar - sma;
      RES(t) = Z(t) - F(t);
      SSR(j) = SSR(j) + RES(t) * RES(t);
    }
  }

  // 6. Statistics of the residuals (the leading zeros included).
  double RBAR = 0.0, RSD = 0.0;
  int IEXITR = 0;
  {
    common::Computing stats("the statistics of the residuals", nullptr,
                            "the residuals are too large: the model's recursion is explosive on this series");
    common::ZCOR(RES.at(1), NOB, NAC, RHOR, GAMR, RBAR, RSD, IEXITR);
  }

  // 8. NAIC. A regime that received no observation contributes its penalty
  // only (the limit of n ln(S/n) as n goes to 0 is 0).
  double sum = 0.0;
  {
    common::Computing naic("NAIC", "regime", "a regime whose residual sum of squares is zero");
    for (int j = 1; j <= NK; ++j) {
      naic.at(j);
      const double fit = NJ(j) > 0 ? common::criterion_fit(NJ(j), SSR(j)) : 0.0;
      // The counts as read may be any integers: their penalty in double (the
      // same value as in int wherever int holds it).
      sum = sum + (fit + 2.0 * (static_cast<double>(NPARAR(j)) + NPARMA(j) + 1));
    }
  }
  const double NAIC = sum / NEFF;

  // 9. Variances of regimes 1 and 2 and pooled; the variance of a regime with
  // no observation (regime 2 when NK = 1) is printed as 0. The pooled
  // variance sums the residual squares of every regime, in regime order (for
  // NK <= 2 that is SSR(1) + SSR(2)).
  const double v1 = NJ(1) > 0 ? SSR(1) / NJ(1) : 0.0;
  const double v2 = NJ(2) > 0 ? SSR(2) / NJ(2) : 0.0;
  double ssr = 0.0;
  for (int j = 1; j <= NK; ++j) ssr = ssr + SSR(j);
  const double pooled = ssr / NEFF;

  // 10. Ljung-Box Q of the residuals at every lag.
  Vec Q(MAXAC, 0.0);
  for (int k = 1; k <= NAC; ++k) Q(k) = common::PORTQ(RHOR, k, NOB);

  // The printout.
  common::OPEN(PRINT_UNIT, printname);

  // 2. Header.
  WRITE(PRINT_UNIT, "(' ','Program gavrel December 2003')");
  WRITE(PRINT_UNIT, "(' ','nob,nac ',2I8,5X,'series: ',/,' ',A70)", {NOB, NAC, seriesname});
  WRITE(PRINT_UNIT, "(' ','nm,nd,nk,np,nq  ',5I8)", {NM, ND, NK, NP, NQ});
  WRITE(PRINT_UNIT,
        "(' ','threshold model parameter ',10F7.4,/,' ','l.1 regime, n.par ar, n. par ma, constant',/,' ',"
        "'l.2 ar coefficients l.3 ma coefficients')",
        {common::out_range(R, 1, NK - 1)});
  for (int j = 1; j <= NK; ++j) {
    WRITE(PRINT_UNIT, "(' ',3I8,F12.4)", {j, NPARAR(j), NPARMA(j), C(j)});
    WRITE(PRINT_UNIT, "(' ',10F7.4)", {common::column(PHI, j, 1, NP)});
    WRITE(PRINT_UNIT, "(' ',10F7.4)", {common::column(THETA, j, 1, NQ)});
  }
  WRITE(PRINT_UNIT, "(' ','data printout file')");
  WRITE(PRINT_UNIT, "(' ',A70)", {printname});
  WRITE(PRINT_UNIT, "(' ','//')");
  common::FLUSH_ALL();  // each report block on disk as it ends

  // 3.
  WRITE(PRINT_UNIT, "(' ','Time series z statistics ZCOR : IEXIT ',I5)", {IEXIT});
  WRITE(PRINT_UNIT, "(' ','Input data mean, var, sqm =',3D12.4)", {YBAR, GAM(1), SD});
  WRITE(PRINT_UNIT, "(' ','Autocorrelation function')");
  WRITE(PRINT_UNIT, "(' ',7F10.4)", {common::out_range(RHO, 1, NAC + 1)});
  WRITE(PRINT_UNIT, "(' ','//')");
  common::FLUSH_ALL();

  // 5. Listing.
  const common::Format& line3 = common::format("(3F20.10)");
  for (int t = 1; t <= NOB; ++t) WRITE(PRINT_UNIT, line3, {Z(t), F(t), RES(t)});
  WRITE(PRINT_UNIT, "(' ','//')");
  common::FLUSH_ALL();

  // 6.
  WRITE(PRINT_UNIT, "(' ','Residual series res statistics ZCOR : IEXIT ',I5)", {IEXITR});
  WRITE(PRINT_UNIT, "(' ','Resid. data mean, var, sqm =',3D12.4)", {RBAR, GAMR(1), RSD});
  WRITE(PRINT_UNIT, "(' ','Autocorrelation function')");
  WRITE(PRINT_UNIT, "(' ',7F10.4)", {common::out_range(RHOR, 1, NAC + 1)});

  // 7. Per regime.
  WRITE(PRINT_UNIT, "(' ','effective sample size ',I10,/,' ','n.obs. per regime')", {NEFF});
  WRITE(PRINT_UNIT, "(' ',8I8)", {common::out_range(NJ, 1, NK)});
  WRITE(PRINT_UNIT, "(' ','residual sum of squares per regime')");
  WRITE(PRINT_UNIT, "(' ',5F12.6)", {common::out_range(SSR, 1, NK)});

  // 8-10.
  WRITE(PRINT_UNIT, "(' ','NAIC ',F12.6)", {NAIC});
  WRITE(PRINT_UNIT, "(' ','variance regime 1, 2 and pooled variance',/,' ',3F12.6)", {v1, v2, pooled});
  for (int k = 1; k <= NAC; ++k) WRITE(PRINT_UNIT, "(' ',I5,F10.4)", {k, Q(k)});

  // 11.
  common::CLOSE(PRINT_UNIT);
  common::STOP();
}

}  // namespace

int main(int argc, char** argv) {
  return common::run_program(argc, argv, GAVREL,
                             {.line = "gavrel - residual analysis of a given threshold ARMA model on a series file",
                              .reads = "gavrel.txt, its control file, from the working directory, and the series file named there",
                              .writes = "the printout named in gavrel.txt",
                              .page = "gavrel.md"});
}
