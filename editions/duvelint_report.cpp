// duvelint: series file, REFCHROM, statistics of the series and the records
// of the printout around the fit reports.
#include "editions/duvelint_report.hpp"

#include <algorithm>

#include "common/criterion.hpp"
#include "common/stats.hpp"
#include "common/textio.hpp"
#include "gasetarma/chromosome.hpp"

namespace editions {

using common::WRITE;

// Reading goes straight into Z, and the label built for each value lets a read error name the
// element, such as Z(3) of NOB = 100.
std::string read_series_file(const std::string& name, int NOB, common::Vec& Z) {
  common::OPEN(SERIES_UNIT, name);
  for (int t = 1; t <= NOB; ++t)
    common::READ(SERIES_UNIT, {Z(t)}, "Z(" + std::to_string(t) + ") of NOB = " + std::to_string(NOB));
  // The name is taken from the channel, so it must be fetched before CLOSE releases it.
  std::string opened = common::channel_name(SERIES_UNIT);
  common::CLOSE(SERIES_UNIT);
  return opened;
}

// The whole vector is cleared first because the later steps set only the delay field, one
// threshold word and the block words. Each write is bounded by MCHRO, so a short chromosome gets a
// truncated pattern instead of an out-of-range index.
void build_refchrom(int NBIT, int MCHRO, common::IVec& REFCHROM) {
  REFCHROM.fill(0);
  common::IVec IB(NBIT, 0);
  gasetarma::TOBITS(IB, NBIT, 1);
  for (int i = 1; i <= std::min(NBIT, MCHRO); ++i) REFCHROM(i) = IB(i);
  if (REFCHROM_THRESHOLD <= MCHRO) REFCHROM(REFCHROM_THRESHOLD) = 1;
  static constexpr int PATTERN[5] = {0, 1, 0, 0, 1};
  // The offset from word 36 modulo 5 selects the pattern entry, which puts ones at words 37, 40,
  // 42, 45, 47, 50, 52 and 55. With MCHRO = 40 only the first group of five is written.
  for (int i = REFCHROM_BLOCKS_FIRST; i <= std::min(REFCHROM_BLOCKS_LAST, MCHRO); ++i)
    REFCHROM(i) = PATTERN[(i - REFCHROM_BLOCKS_FIRST) % 5];
}

// Clearing the outputs first leaves zeros where ZCOR computes nothing. The tail moments are taken
// whatever its status, because the later summary needs SSQL even without autocorrelations. RHO and
// GAM hold 36 values, enough for lag 0 and an NAC of up to 35.
void series_statistics(const common::Vec& Z, int NOB, int NAC, int NM, SeriesStats& s) {
  s.RHO.fill(0.0);
  s.GAM.fill(0.0);
  s.mean = s.sd = 0.0;
  common::ZCOR(Z.at(1), NOB, NAC, s.RHO, s.GAM, s.mean, s.sd, s.IEXIT);
  s.tail = tail_moments(Z, NM + 1, NOB);
}

void write_duvelint_header(const EditionControl& c) {
  const int u = PRINT_UNIT;
  WRITE(u, "(' ','DUVELINT (mainpgm) Gennaio 2003',/,' ','GA estimate of k-regimes SETARMA subset lag model')");
  write_edition_header(c);
  WRITE(u, "(' ','data input file')");
  WRITE(u, "(' ',A72)", {c.series});
  WRITE(u, "(' ','data printout file')");
  WRITE(u, "(' ',A72)", {c.printout});
  WRITE(u, "(' ','//')");
}

void write_series_statistics(const EditionControl& c, const SeriesStats& s) {
  const int u = PRINT_UNIT;
  WRITE(u, "(' ','Time series Z statistics ZCOR : IEXIT ',I5)", {s.IEXIT});
  // GAM(1) is the autocovariance at lag 0, which is the variance printed third.
  if (s.IEXIT == 0) WRITE(u, "(' ','Input data mean,sqm,var =',3D12.4)", {s.mean, s.sd, s.GAM(1)});
  WRITE(u, "(' ','Data nm+1,nob dhm,ssql,var =',3D12.4)", {s.tail.mean, s.tail.SSQL, s.tail.var});
  WRITE(u, "(' ','Autocorrelation function')");
  if (s.IEXIT == 0) WRITE(u, "(' ',7F10.4)", {common::out_range(s.RHO, 1, c.NAC + 1)});
  WRITE(u, "(' ','//')");
}

void write_fit_table(const common::Vec& Z, const common::Vec& E, int NOB, int NM, const Estimate& est) {
  const common::Format& f = common::format("(' ','z vfit res',3F14.6)");
  for (int t = 1; t <= NOB; ++t) {
    // With NM = 12 and ND = 3 the fitted column is 0 up to t = 11 and starts at t = 12; there Z =
    // 5.0 and E = 0.4 print 4.6.
    const bool fitted = est.fitted && t >= NM && t > est.ND;
    // After a failed fit the contents of E are not read at all, so nothing left in it can reach
    // the printout.
    const double res = est.fitted ? E(t) : 0.0;
    WRITE(PRINT_UNIT, f, {Z(t), fitted ? Z(t) - E(t) : 0.0, res});
  }
}

// P leaves out the constants, and the final 2 is added once whatever K is, unlike
// cordavex_criteria, which adds 1 per regime to its count and divides by n. With n = 100, SSQ = 50
// and P = 4 the result is -69.31 + 8 + 2 = -59.31.
double duvelint_aic(const Estimate& est) {
  // Added in this order, (fit + 2P) + 2: the penalty 2(P + 1) of
  // criterion_penalty, added at once, could round the sum differently.
  return common::criterion_fit(est.n, est.SSQ) + 2.0 * est.P + 2.0;
}

void write_estimate_summary(const EditionControl& c, const SeriesStats& s, const Estimate& est) {
  const int u = PRINT_UNIT;
  WRITE(u, "(' ','EXIT PRUDEK : PARAMETER ESTIMATES ')");
  WRITE(u, "(' ','No. of regimes k = ',I5)", {est.K});
  WRITE(u, "(' ','OBSERVATIONS SUM OF SQUARES SSQL = ',D14.6)", {s.tail.SSQL});
  // The divisor is the number of values in Z(NM+1..NOB), so NOB must exceed NM.
  WRITE(u, "(' ','OBSERVATIONS VARIANCE = ',D14.6)", {s.tail.SSQL / static_cast<double>(c.NOB - c.NM)});
  WRITE(u, "(' ','RESIDUAL SUM OF SQUARES SSQ = ',D14.6)", {est.SSQ});
  if (est.n >= 1)
    WRITE(u, "(' ','RESIDUAL variance, Oss. eff. = ',D14.6,I5)", {est.SSQ / static_cast<double>(est.n), est.n});
  WRITE(u, "(' ','//')");
  // A perfect fit has SSQ = 0 and would need the logarithm of zero; a failed one has n = 0 as
  // well.
  if (est.n >= 1 && est.SSQ > 0.0)
    WRITE(u, "(' ','AIC = ',4X,'Numero parametri',D14.6,I5)", {duvelint_aic(est), est.P});
}

}  // namespace editions
