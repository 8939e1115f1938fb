// WIMBEL, the earlier 2-regime TAR Monte Carlo study: the true model of
// fenmoro's simulation (innovations from SEED3 on the control file's seeds),
// the threshold grid search without intercepts, and the estimated lag-1
// coefficient as a curve over a grid of threshold-variable values, with the
// result files "variance.txt" (channel 8, one record per replication),
// "boxplot.txt" (13), "trimmed.txt" (14) and "trimme2.txt" (15), written
// after the summary.
//
// Call order: read_wimbel_control (checks every value, file closed) -> the
// check of the run's file names (printout and the four result files) -> OPEN
// printout -> write_wimbel_header -> WimbelStudy::setup (grid, true curve,
// opens "variance.txt") -> MCIT x { replication -> FLUSH_ALL } -> summary and the
// three curve files -> STOP.
#pragma once

#include <string>

#include "common/array.hpp"
#include "common/meanse.hpp"
#include "common/random.hpp"
#include "tar/grid_search.hpp"
#include "tar/study_simulation.hpp"
#include "tar/tar_model.hpp"

namespace tar {

inline constexpr int MAXNGRID = 1000;  // grid of threshold-variable values
inline constexpr int MAXMCIT = 1000;   // replications (columns of BOXTAB)

inline constexpr int VARIANCE_UNIT = 8;
inline constexpr int BOXPLOT_UNIT = 13;
inline constexpr int TRIMMED_UNIT = 14;
inline constexpr int TRIMME2_UNIT = 15;

struct WimbelControl {
  int NOB = 0, NAC = 0, NP = 0, ND = 0, MSPAN = 0;   // record 1
  int ISEVEN = 0;                                    // record 2
  double CHC = 0.0;
  int ICRI = 0, ICFLAG = 0;
  int iprint = 0;                                    // record 3
  int iseed1 = 0, iseed2 = 0, ix = 0, iy = 0, iz = 0;  // record 4
  int MCIT = 0, NSCART = 0, IMODEL = 0;              // record 5
  double VARE = 0.0;
  int NREGP1 = 0, NOPXA = 0;
  common::Vec RXA = common::Vec(10, 0.0);            // record 6
  common::Vec PXA = common::Vec(2 * MAXCOEF, 0.0);   // record 7
  double passo = 0.0;                                // record 8
  int nbox = 0;
  double alph3 = 0.0;
  std::string printout;                              // record 9
  std::string printout_at;                           // where its name was read
  std::string file;
  // derived
  int NM = 0;        // max(ND, NP)
  int NGRID = 0;     // NINT((RXA(NREGP1) - RXA(1))/passo) + 1
  int STEP = 0;      // NINT(NGRID/nbox)
  int nnxxxx = 0;    // NINT(NGRID*alph3), the values trimmed at each end
  int ptrue() const { return NOPXA / (NREGP1 - 1) - 1; }
};

// Reads "wimbel.txt" (or `name`) record by record with the checks of each
// record; errors: the run-time error report (READ), status 1.
void read_wimbel_control(const std::string& name, WimbelControl& c);
void write_wimbel_header(const WimbelControl& c);

// The run: the grid and its curves, the accumulators, the work of a
// replication.
struct WimbelStudy {
  common::SEED3 seed3;
  // BOXTAB(g, 1) = x_g, (g, 2) = the true lag-1 coefficient, (g, j+2) = the
  // estimated curve of the j-th replication with an estimate.
  common::Mat BOXTAB;
  int ncurves = 0;
  // accumulators over the exact identifications (KEXACT) and all (KITER)
  int KEXACT = 0, KITER = 0, NOCAND = 0, NCORRECT = 0;
  common::MeanSe wvx, rvx, wv, rv, ev, K, PMIN, counter1, counter2;
  common::Array1<common::MeanSe> PAEST{2 * MAXCOEF}, PHIEST{2 * MAXCOEF}, THR{3};
  int lastPMIN = 0;
  // work
  SeriesSpec spec;
  SeriesWork series;
  SeriesStats stats;
  common::Vec err, errw, errs;  // errors of a curve and their sort
  common::IVec erank, eperm;
  TarModel model;
  SearchOptions opt;
  SearchWork sw;
  SearchResult best;
  common::SafeDotState dot;

  // Sizes everything, builds the grid and the true curve, seeds SEED3,
  // opens "variance.txt".
  void setup(const WimbelControl& c, Kernel kernel = Kernel::fast);
  void replication(const WimbelControl& c, int r);
  // Summary on the printout, then the three curve files.
  void report(const WimbelControl& c);
};

[[noreturn]] void run_wimbel(const std::string& control_file);

}  // namespace tar
