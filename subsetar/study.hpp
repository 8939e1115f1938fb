// The subset SETAR Monte Carlo studies: LORVANTH (the best of a list of
// candidate models) and KESTOVAR (a two-stage least-squares search over
// thresholds, delays, full orders and then lag subsets). Both share the
// control file up to the true model, the simulation, the series statistics,
// the residual tests, the tallies by selection cell (delay, number of
// regimes), the result files and the summary; KESTOVAR's differences are the
// options of StudyOptions.
//
// Channels: control file 5, printout 6, Q-values 10, QQ-values 11.
//
// Call order (run_study is exactly this):
//   read_control (every value checked as it is read, before any output file
//   is opened) -> OPEN printout -> write_header -> Tallies::clear ->
//   OPEN result files -> nrepl x { simulate -> series statistics and block
//   -> selection (model list or search) -> residual tests -> tally and
//   result records } -> write_summary -> CLOSE 10, 11, 6 -> STOP.
//
// State that runs on between replications: the innovations stream SEED2
// (set once with 531919, 531977) and the tallies. A replication without a
// selected model (every fit failed, no listed model, no candidate threshold
// inside the series range) uses nothing of an earlier one: it is counted
// apart and enters no cell and no result file.
#pragma once

#include <string>

#include "common/array.hpp"
#include "common/cell_tally.hpp"
#include "common/lag_tally.hpp"
#include "common/meanse.hpp"
#include "common/random.hpp"
#include "common/residual_tests.hpp"
#include "subsetar/search.hpp"
#include "subsetar/ssetfit.hpp"

namespace subsetar {

// ------------------------------------------------------------ capacities
inline constexpr int MAXSERIES = 5500;  // NSCART + NOB
inline constexpr int MAXNAC = 35;
inline constexpr int MAXNHHQ = 36;
inline constexpr int MAXMOD = 49;       // listed models
inline constexpr int MAXCELL = 5;       // delays and regime counts of the tally table

inline constexpr int CONTROL_UNIT = 5;
inline constexpr int PRINT_UNIT = 6;
inline constexpr int QVAL_UNIT = 10;
inline constexpr int QQVAL_UNIT = 11;

// ------------------------------------------------------------ the two studies
struct StudyOptions {
  const char* control_file;  // "lorvanth.txt" / "kestovar.txt"
  const char* banner;        // first format of the header
  bool search;               // two-stage search instead of the model list;
                             // also: ISEVEN, CHC record and header line, the
                             // SE tallies and the report's two differences,
                             // report rows k = 1..2, NHP >= 1
};
extern const StudyOptions LORVANTH;
extern const StudyOptions KESTOVAR;

// ------------------------------------------------------------ control file
struct StudyControl {
  // record 1
  int NOB = 0, NSCART = 0, NAC = 0, MSPAN = 0, NM = 0, NDYP = 0, NHK = 0, NHP = 0;
  // records 2, 3
  int NHHQ = 0;
  common::IVec LAGQ{MAXNHHQ, 0};
  // record 4: read and not used
  int unused1 = 0, unused2 = 0, unused3 = 0;
  // records 5 .. 7
  int nrepl = 0;
  double alpha = 0.0;
  int IPRT = 0;
  // records 8 .. 10: 72-character name fields
  std::string printout, qvalues, qqvalues;
  std::string printout_at, qvalues_at, qqvalues_at;  // "line N of <control file>"
  // the true model
  int ND90 = 0, NREG90 = 0;
  common::Vec R90{MAXREG + 1, 0.0};
  common::IVec NP90{MAXREG, 0};
  common::IMat LAG90{MAXREG, MAXLAG, 0};
  common::Mat COEF90{MAXREG, MAXLAG, 0.0};
  // LORVANTH: the listed models (R(1) and R(K+1) as read; replaced in every
  // replication)
  int NMOD = 0;
  common::Array1<SsetModel> models{MAXMOD};
  // KESTOVAR: the threshold grid
  int ISEVEN = 0;
  double CHC = 0.0;
};

// Reads the control file of the study on channel 5, record by record, and
// closes it. Every value is checked as soon as its record is read, against
// the capacities of the study and the conditions under which simulation,
// fits and tests are defined: a value beyond its limit ends the run with the
// run-time error report (READ on the control file, status 1) naming the
// line, the item, its value and the limit. No output file is open then.
void read_control(const StudyOptions& o, StudyControl& c);

// Header of the printout (channel 6).
void write_header(const StudyOptions& o, const StudyControl& c);

// ------------------------------------------------------------ replication
// Statistics of the kept series of one replication.
struct SeriesStats {
  int iexit = 0;                    // ZCOR status
  double mean = 0.0, sd = 0.0;      // ZCOR of X(1..NOB)
  common::Vec RHO{MAXNAC + 1, 0.0}, GAM{MAXNAC + 1, 0.0};
  double dhm = 0.0, var = 0.0, ssql = 0.0;  // over t = NM+1..NOB; var is OBSVAR
  double sse = 0.0;                 // innovation variance over the kept span
  double minimum = 0.0, median = 0.0, maximum = 0.0;
};

// Test values of the selected model's residuals.
struct ResidualStats {
  common::Vec Q{MAXNHHQ, 0.0};
  common::IVec IJQ{MAXNHHQ, 0};
  double QQ = 0.0, QQPOINT = 0.0;
  int IJQQ = 0;
};

// Everything a replication uses, sized once per run.
struct StudyWork {
  common::SEED2 seed2;
  common::Vec e, x;                   // innovations, series (1..NSCART+NOB)
  common::Vec R90in{MAXREG, 0.0};     // interior bounds of the true model
  common::Vec xcopy, sortw, sorted;   // sort of the kept series
  common::IVec rank, perm;
  SsetWork sw;
  SsetFit trial;                      // the fit of the model being tried
  Selected sel;
  SearchWork search;                  // KESTOVAR
  common::ResidualTestWork tw;
  common::TestCriticalValues cv;
  void size(const StudyControl& c);
};

// Innovations (RANDCOMB2 on w.seed2, a uniform the normal quantile rejects
// drawn again), the true model's series with its burn-in dropped: X(1..NOB)
// in w.x.
void simulate(const StudyControl& c, StudyWork& w);

// The series statistics (moments, ZCOR, sort) and, when IPRT > 0, the
// series block.
void series_statistics(const StudyControl& c, StudyWork& w, SeriesStats& s);

// LORVANTH's selection: every listed model fitted with its outer thresholds
// replaced by minimum - TINY and maximum; the first smallest NAIC wins.
void select_from_list(const StudyControl& c, const SeriesStats& s, StudyWork& w);

// Degrees of freedom of the residual tests: Q at lag L has L - KMAX, KMAX
// the largest regime's coefficients (its lags and the intercept); QQ at lag
// NAC has NAC.
inline constexpr common::DfRule DF_RULE = common::DfRule::QLessKmax;

// The residual tests of the selected model and, when IPRT > 0, the test
// block.
void test_residuals(const StudyControl& c, StudyWork& w, ResidualStats& r);

// ------------------------------------------------------------ tallies
// Sums of one selection cell (d, k): the SETAR studies' common sums
// (SetarCell), the bounds and thresholds R(1..k+1), the intercepts, the
// orders and lags.
struct CellTally : common::SetarCell {
  common::Array1<common::MeanSe> THR{MAXREG + 1};
  common::Array1<common::MeanSe> CON{MAXREG};
  common::LagTable AR{MAXREG, MAXLAG, MAXLAG};  // orders and lags (orders 1..MAXLAG)
  // standard errors of the coefficients, beside AR's sums: (p)(j, L)
  common::Array1<common::Array2<common::MeanSe>> SE{MAXLAG};
  CellTally();
};

// The cells (d, k) and NOMODEL, the replications without a selected model.
using Tallies = common::CellTable<CellTally, MAXCELL>;

// Adds the selected model of a replication to its cell and, in the true cell
// (ND90, NREG90), writes its Q-values and QQ-values records. A replication
// without a selected model adds only to NOMODEL.
void tally_replication(const StudyOptions& o, const StudyControl& c, const SeriesStats& s, const Selected& sel,
                       const ResidualStats& r, Tallies& t);

// The summary on the printout.
void write_summary(const StudyOptions& o, const StudyControl& c, const Tallies& t);

// The whole program.
void run_study(const StudyOptions& o);

}  // namespace subsetar
