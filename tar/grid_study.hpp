// The 2-regime TAR Monte Carlo studies by threshold search, fenmoro (grid of
// candidates around the mean) and marquent (sorted-value candidates and the
// subset step): control file, header, one replication (simulation, search,
// residuals and their tests, d2 test), the accumulators and the summary.
//
// Channels: control file 5, printout 6; console: "repl." r per replication.
//
// Call order (each program is exactly this):
//   read_grid_control (checks every value, file closed) -> the check of the
//   run's file names (the printout may be no other file of the run) -> OPEN printout ->
//   write_grid_header -> GridWork::size -> MCIT x { run_grid_replication ->
//   tally_grid_replication -> FLUSH_ALL } -> write_grid_summary -> CLOSE printout -> STOP.
//
// State that runs on between replications: the innovations stream SEED2
// (seeded once with 531919 and 531977 whatever iseed1, iseed2 say) and the
// accumulators. The TAR model record is rebuilt from the control values at
// the start of every replication.
#pragma once

#include <string>

#include "common/array.hpp"
#include "common/cell_tally.hpp"
#include "common/lsq.hpp"
#include "common/meanse.hpp"
#include "common/random.hpp"
#include "common/residual_tests.hpp"
#include "tar/grid_search.hpp"
#include "tar/study_simulation.hpp"
#include "tar/tar_model.hpp"

namespace tar {

// ------------------------------------------------------------ capacities
inline constexpr int MAXNAC = 35;       // autocorrelation lags
inline constexpr int MAXNREGP1 = 10;    // true regime bounds
inline constexpr int MAXNOPXA = 310;    // true coefficients
inline constexpr int MAXNHHQ = 36;      // portmanteau lags
inline constexpr int MAXNEST = MAXREG * MAXCOEF;

inline constexpr int CONTROL_UNIT = 5;
inline constexpr int PRINT_UNIT = 6;

// ------------------------------------------------------------ control file
struct GridControl {
  bool marquent = false;  // record 1 carries MHM; sorted candidates, subset step
  // record 1
  int NOB = 0, NAC = 0, ND = 0, NK = 0, NP = 0, MSPAN = 0, NM = 0, MHM = 0;
  // record 2
  int ISEVEN = 0;
  double CHC = 0.0;
  int ICRI = 0, ICFLAG = 0;
  // record 3 (IMODEL holds 4 unless the record gives another value)
  int MCIT = 0, NSCART = 0, IMODEL = TAR_RECORD;
  double VARE = 0.0;
  int NREGP1 = 0, NOPXA = 0;
  // records 4, 5
  common::Vec RXA = common::Vec(MAXNREGP1, 0.0);
  common::Vec PXA = common::Vec(MAXNOPXA, 0.0);
  // records 6 .. 9
  double TOLER = 0.0, ALPHA = 0.0;
  int NHHQ = 0;
  common::IVec LAGQ = common::IVec(MAXNHHQ, 0);
  common::Vec D2CRIT = common::Vec(MAXREG, 0.0);
  // records 10 .. 12
  int iseed1 = 0, iseed2 = 0, ix = 0, iy = 0, iz = 0, iprint = 0;
  std::string printout;     // 72 columns as read
  std::string printout_at;  // where its name was read ("line N of <file>")
  std::string file;         // name of the control file

  int iconst() const { return ICFLAG == 1 ? 1 : 0; }
  int NEST() const { return (NP + iconst()) * NK; }
  int ptrue() const { return NOPXA / (NREGP1 - 1) - 1; }  // true AR order
};

// Reads the control file `name` on channel 5, one READ per record, and checks
// each record's values as soon as they are read (capacities and the relations
// the study needs), so that a bad value is reported with its line while no
// output file exists yet: the run-time error report (READ), status 1.
void read_grid_control(const std::string& name, bool marquent, GridControl& c);

// Header of the printout (channel 6, open).
void write_grid_header(const GridControl& c);

// ------------------------------------------------------------ replication
// What one replication leaves for the accumulators.
struct GridReplication {
  bool found = false;   // false: no threshold candidate accepted
  double tv = 0, ev = 0, wv = 0, rv = 0;
  int K = 0, NP = 0;
  common::Vec THR = common::Vec(MAXTHR, 0.0);  // THR(1..NK+1)
  common::Vec est = common::Vec(MAXNEST, 0.0); // NEST values
  common::IVec n = common::IVec(MAXREG, 0);    // rows of each regime
  common::IVec nco = common::IVec(MAXREG, 0);
  common::Vec SSR = common::Vec(MAXREG, 0.0), SST = common::Vec(MAXREG, 0.0);
  common::Vec R2 = common::Vec(MAXREG, 0.0);
  // Ljung-Box Q of each regime's residuals; tested(c) = false when the
  // regime has no more rows than NAC (no autocorrelations to test)
  common::Mat Q = common::Mat(MAXREG, MAXNHHQ, 0.0);
  common::IVec tested = common::IVec(MAXREG, 0);
  common::Vec Qall = common::Vec(MAXNHHQ, 0.0);
  common::IVec ntrue = common::IVec(MAXREG, 0);
  common::Vec D2 = common::Vec(MAXREG, 0.0);
  double mae = 0.0;
  double shift = 0.0;   // mean removed by CENTSER: true thresholds are RXA - shift
};

// Everything a replication uses, sized once per run, and the stream SEED2.
struct GridWork {
  common::SEED2 seed2;
  SeriesSpec spec;                 // the true model and the series' sizes
  SeriesWork series;               // innovations, series, sort, work vector
  SeriesStats stats;               // ev, tv, the grid's MEAN and SD, XMEAN
  common::Vec RES, FITV;           // 1..NOB
  common::ResidualTestWork tw;
  common::SafeDotState dot;
  SearchOptions opt;
  SearchWork sw;
  SearchResult best;
  TarModel model;
  // Sizes every array, seeds SEED2 with 531919 and 531977, fixes the search
  // options and the record's fields from the control values.
  void size(const GridControl& c, Kernel kernel = Kernel::fast);
};

// One replication r: console line, innovations, true model, simulation,
// statistics, search, residual tests, d2 test.
void run_grid_replication(const GridControl& c, int r, GridWork& w, GridReplication& out);

// ------------------------------------------------------------ accumulators
struct GridTallies {
  int VALID = 0;       // replications summarised
  int NOCAND = 0;      // replications without an accepted candidate (skipped)
  common::MeanSe tv, rv, wv, ev, K, NP;
  common::Array1<common::MeanSe> est{MAXNEST}, THR{MAXTHR}, R2{MAXREG}, D2{MAXREG};
  common::Array2<common::MeanSe> Q{MAXREG, MAXNHHQ};
  common::Array1<common::MeanSe> Qall{MAXNHHQ};
  common::Vec ssrn = common::Vec(MAXREG, 0.0), nc = common::Vec(MAXREG, 0.0);
  common::ThresholdScore thrscore{MAXREG};  // THR(j+1) against the true threshold j
  common::RegimeSizeScore sizes{MAXREG};    // ntrue(c) against n_c
  common::Mat df = common::Mat(MAXREG, MAXNHHQ, 0.0), qrej = common::Mat(MAXREG, MAXNHHQ, 0.0);
  common::Vec dfall = common::Vec(MAXNHHQ, 0.0), qallrej = common::Vec(MAXNHHQ, 0.0);
  common::Vec d2rej = common::Vec(MAXREG, 0.0);
  common::IVec qtests = common::IVec(MAXREG, 0);   // replications with regime c's Q test
  common::IVec nod2 = common::IVec(MAXREG, 0);     // replications without regime c's d2 test
  double maemin = 0.0;
  int maerep = 0;
  GridTallies();
};

// Degrees of freedom of the Ljung-Box tests: Q at lag L of a regime fitted
// with nco coefficients has L - nco; of the whole series, L - the largest
// nco (at least 1).
inline constexpr common::DfRule GRID_DF_RULE = common::DfRule::LessKmax;

// Critical values of the portmanteau tests at level 1 - ALPHA.
void set_critical_values(const GridControl& c, common::TestCriticalValues& cv);

// Adds replication r; a replication without candidate adds only to NOCAND.
void tally_grid_replication(const GridControl& c, int r, const GridReplication& g,
                            const common::TestCriticalValues& cv, GridTallies& t);

// The summary (nothing when VALID = 0, apart from the count of skipped
// replications).
void write_grid_summary(const GridControl& c, const GridTallies& t, common::SafeDotState& dot);

// The whole study (set-up, replications, summary, stop), as fenmoro and
// marquent run it on their control file.
[[noreturn]] void run_grid_study(const std::string& control_file, bool marquent);

}  // namespace tar
