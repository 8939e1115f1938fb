// The single-series edition duvelint: its series file, the reference
// chromosome REFCHROM, the statistics of the series and the records of its
// printout that are not the fit reports of the fitness and the genetic
// algorithm.
//
// Series file (channel 10): one value per record, the first number of each
// record; NOB records are read, any further records are ignored. A short
// file, or a record whose first item is not a number, ends the run with the
// text layer's READ report (status 1) before the printout is opened.
#pragma once

#include <string>

#include "common/array.hpp"
#include "common/stats.hpp"
#include "editions/edition_control.hpp"

namespace editions {

inline constexpr int SERIES_UNIT = 10;

// Z(1..NOB) from the series file `name` (trailing blanks ignored); returns
// the name of the file read (for reports).
std::string read_series_file(const std::string& name, int NOB, common::Vec& Z);

// Fixed positions of REFCHROM after its delay field.
inline constexpr int REFCHROM_THRESHOLD = 20;                // one threshold word
inline constexpr int REFCHROM_BLOCKS_FIRST = 36;             // the pattern 0,1,0,0,1 four times
inline constexpr int REFCHROM_BLOCKS_LAST = 55;

// REFCHROM(1..MCHRO): zero; delay 1 in the NBIT-word delay field (TOBITS);
// word 20 := 1; words 36..55 := 0,1,0,0,1 repeated four times. The positions
// are fixed whatever the controls; a position beyond MCHRO (MCHRO < 55) is
// not written.
void build_refchrom(int NBIT, int MCHRO, common::IVec& REFCHROM);

// Moments of Z(NM+1..NOB): the library's tail moments.
using common::TailMoments;
using common::tail_moments;

// The statistics of records 8 to 11: ZCOR over Z(1..NOB) up to lag NAC
// (status, mean, standard deviation, autocovariances and autocorrelations of
// lags 0..NAC, index 1 = lag 0) and the moments of Z(NM+1..NOB).
struct SeriesStats {
  int IEXIT = 0;
  double mean = 0.0, sd = 0.0;
  common::Vec RHO{36}, GAM{36};
  TailMoments tail;
};
void series_statistics(const common::Vec& Z, int NOB, int NAC, int NM, SeriesStats& s);

// Records 1 to 7 of the printout: banner, the shared header records, the
// series and printout file names, "//".
void write_duvelint_header(const EditionControl& c);

// Records 8 to 11. With ZCOR's status -1 (NOB <= NAC) there are no
// statistics of ZCOR: record 9 and the autocorrelation lines are left out,
// the status, record 10 and the heading and closing lines stay.
void write_series_statistics(const EditionControl& c, const SeriesStats& s);

// The estimate of the final fit as the summary reads it: K, SSQ = sum of
// S2, n = sum of NJ, P = sum of nxxp + nxxq over the regimes; all 0 when the
// fit failed (there is no estimate).
struct Estimate {
  bool fitted = false;
  int ND = 0, K = 0, n = 0, P = 0;
  double SSQ = 0.0;
};

// Records 19: for t = 1..NOB "z vfit res" with Z(t), the fitted value at
// time t and the residual E(t). A time is fitted when t >= NM and t > ND
// (the rows of the final regressions); its fitted value is Z(t) - E(t).
// Other times have no fitted value: 0, with E(t) as the fit left it. After
// a failed fit no time is fitted and both columns are 0.
void write_fit_table(const common::Vec& Z, const common::Vec& E, int NOB, int NM, const Estimate& est);

// Records 20 to 27: K, SSQL, the observation variance, SSQ, the residual
// variance SSQ/n with n, "//", and AIC = n ln(SSQ/n) + 2P + 2 with P. The
// residual variance needs n >= 1 and AIC also SSQ > 0: a record whose value
// is not defined (failed final fit, a perfect fit) is left out.
void write_estimate_summary(const EditionControl& c, const SeriesStats& s, const Estimate& est);

// AIC of record 27 (n >= 1, SSQ > 0).
double duvelint_aic(const Estimate& est);

}  // namespace editions
