// The GA SETARMA Monte Carlo study shared by brevolin and pelunora (and
// whose estimator, lag tallies, residual tests and result records the other
// studies reuse): control file, set-up, one replication (simulation,
// estimation, refit, criteria, residual tests), tallies by selection cell
// (estimated delay, estimated number of regimes), summary report and the
// four result files.
//
// How a program sets the study: it is one StudyOptions value, and the
// program's body is run_study(options). BREVOLIN_STUDY (the defaults) is
// brevolin. A study that differs names only its differences, for example
//   inline constexpr StudyOptions MY_STUDY{
//       .control_file = "my.txt",
//       .banner = "(' ','MY STUDY',/,' ','second banner line')",
//       .fit = SUBSET_AR_FIT,          // fitness edition (FitOptions)
//       .ga = PRUDEKAR_EDITION,        // genetic algorithm edition (GaEdition)
//       .df = DfRule::Lag,             // Ljung-Box df = lag, McLeod-Li df = NAC
//       .progress = true,              // console: replication number
//       .kir_binds = false,            // KIR >= 1 not checked
//       .delay_limit = DelayLimit::Nplag};  // NDYP <= NPLAG instead of NM - 1
//   void BODY() { gasetarma::run_study(MY_STUDY); }
// A program with further differences calls the steps below itself in the
// order run_study does, passing its options to the steps that take them;
// a fitness of its own goes to StudyEstimator::search as a FitnessRef.
//
// Channels: control file 5, printout 6, distances 10, Q-values 11,
// QQ-values 12, F-values 13.
//
// Call order (run_study is exactly this):
//   read_control -> validate_control -> true_model_setup -> RunFiles check ->
//   OPEN printout -> write_critical_values -> write_header -> Tallies::clear ->
//   StudyWork::size -> open_result_files -> NREPL x { run_replication ->
//   tally_replication } -> write_summary -> close_files -> STOP.
//
// State that runs on between replications: the random streams SEED2
// (innovations) and SEED3 (genetic algorithm), the control values P2 and P1
// (replaced once by P2ALT and P1ALT when the genetic algorithm stagnates) and
// the tallies. Everything else is recomputed per replication.
#pragma once

#include <string>

#include "common/armaweights.hpp"
#include "common/array.hpp"
#include "common/cell_tally.hpp"
#include "common/lag_tally.hpp"
#include "common/meanse.hpp"
#include "common/residual_tests.hpp"
#include "common/random.hpp"
#include "gasetarma/estimator_control.hpp"
#include "gasetarma/fitness.hpp"
#include "gasetarma/operators.hpp"
#include "gasetarma/prudek.hpp"
#include "gasetarma/study_estimator.hpp"

namespace gasetarma {

// ------------------------------------------------------------ capacities
inline constexpr int NBURN = 500;       // values dropped at the start of a series
inline constexpr int MAXSERIES = 5500;  // NOB + NBURN
inline constexpr int MAXNAC = 35;       // autocorrelation lags
inline constexpr int MAXNHHQ = 36;      // Ljung-Box lags
inline constexpr int MAXREG = 5;        // NK, NDYP, regimes of a fit, COEF rows
inline constexpr int MAXORD = 3;        // NP, NQ
inline constexpr int MAXLAG = 7;        // NPLAG, NQLAG, NAR(i), NMA(i)
inline constexpr int MAXIAR = 12;       // IARMAX
inline constexpr int MAXCOEF = 13;      // coefficients per regression, NPI
inline constexpr int MAXNX = 14;        // NX
inline constexpr int MAXNBIT = 6;       // NBIT
inline constexpr int MAXCHRO = 5615;    // chromosome words
inline constexpr int TRUEREG = 2;       // regimes of the true model

inline constexpr int CONTROL_UNIT = 5;
inline constexpr int PRINT_UNIT = 6;
inline constexpr int DIST_UNIT = 10;
inline constexpr int QVAL_UNIT = 11;
inline constexpr int QQVAL_UNIT = 12;
inline constexpr int FVAL_UNIT = 13;

// ------------------------------------------------------------ options
// Degrees of freedom of the Ljung-Box and McLeod-Li tests: LessKmax
// (brevolin) or Lag.
using common::DfRule;

struct StudyOptions {
  const char* control_file = "brevolin.txt";
  const char* banner = nullptr;  // format text of the header's first record(s); none
  FitOptions fit{};              // the fitness edition
  GaEdition ga{};                // the genetic algorithm's edition
  DfRule df = DfRule::LessKmax;
  bool progress = false;         // a free-form console record with the number of
                                 // each replication, before its innovations
  bool kir_binds = true;         // KIR >= 1 is one of the control limits
  DelayLimit delay_limit = DelayLimit::NmMinus1;
};

inline constexpr StudyOptions BREVOLIN_STUDY{};

// The whole study in the given options, ending with the stop message.
[[noreturn]] void run_study(const StudyOptions& opt);

// ------------------------------------------------------------ control file
// The records of "brevolin.txt" with the values derived from them: the
// estimator items (record 1 but KIR, records 4 to 8, NBIT, NX, NM, MCHRO)
// and the study's own.
struct StudyControl : EstimatorControl {
  // record 1: NOB NAC MSPAN NK NDYP ICRI, then
  int KIR = 0;
  // records 2, 3
  int NHHQ = 0;
  common::IVec LAGQ{MAXNHHQ};
  // records 4 to 8: the estimator records (seeds of SEED3 in record 8)
  // record 9, 10
  int NREPL = 0;
  double ALPHA = 0.0;
  // records 11 .. 15: 72-character name fields (trailing blanks kept)
  std::string printout, distances, qvalues, qqvalues, fvalues;
  // record 16, 17: the true model
  int NHK = 0, NPI = 0;
  double THRE90 = 0.0;
  int ND90 = 0;
  double TOLER = 0.0;
  // true coefficients by regime i = 1..NHK and lag s = 1..NPI: PHI(i)(s)
  common::Array1<common::Vec> PHI{MAXREG}, THETA{MAXREG};
  // listed lags of the true regimes: ARLAG(i)(1..NAR(i)), MALAG(i)(1..NMA(i))
  common::IVec NAR{MAXREG}, NMA{MAXREG};
  common::Array1<common::IVec> ARLAG{MAXREG}, MALAG{MAXREG};

  // where each record was read, for the messages about bad values (the
  // control file's name is `file`)
  common::IVec line{17};                 // last line of records 1..17
  common::IVec linePHI{MAXREG}, lineTHETA{MAXREG};
  common::IVec lineNAR{MAXREG}, lineARLAG{MAXREG}, lineNMA{MAXREG}, lineMALAG{MAXREG};

  StudyControl();
};

// Reads the control file `name` on channel 5 record by record (a list of
// zero values still takes its line), closes it and computes the derived
// values. Counts that size later records of the file (NHHQ, NHK, NPI, NAR(i),
// NMA(i)) are checked as soon as they are read, so that a bad count is
// reported as such and not as a later record that does not fit.
// Errors: the run-time error report (common::io_error, READ), status 1.
void read_control(const std::string& name, StudyControl& c);

// Checks every value against the capacities of the study and the conditions
// under which the genetic algorithm, the fits and the critical values are
// defined. The first value out of its limit ends the run with the run-time
// error report (READ on the control file) naming the line, the record, the
// item, its value and the limit, status 1. Call it before any output file is
// opened.
void validate_control(const StudyControl& c, const StudyOptions& opt = BREVOLIN_STUDY);

// The message validate_control reports, or "" when every value is inside its
// limits (for tests).
std::string control_error(const StudyControl& c, const StudyOptions& opt = BREVOLIN_STUDY);

// ------------------------------------------------------------ true model
struct TrueModel {
  common::Vec PCTL{MAXREG};                    // critical values of the d2 test
  common::Array1<common::D2Result> D2{MAXREG};  // their final values, for the printout
  common::Array1<common::Vec> PITRUE{MAXREG};  // PITRUE(i)(1..NPI); rows above NHK are 0
  TrueModel();
};

// Critical values (WCHIPCT) and pi-weights of the true regimes, worked out
// before any output is opened; nothing is written. A floating-point trap in
// them names the computation, the regime and the records of its
// coefficients ("... in the d2 critical value of the true model, regime 2:
// its coefficients PHI(2,1..NPI) on line 20 and THETA(2,1..NPI) on line 21
// of brevolin.txt may be too large").
void true_model_setup(const StudyControl& c, TrueModel& t);

// WCHIPCT's four lines for each true regime: the printout's first records
// (channel 6, open).
void write_critical_values(const StudyControl& c, const TrueModel& t);

// Header of the printout (channel 6), after the study's banner if it has one.
void write_header(const StudyControl& c, const TrueModel& t, const StudyOptions& opt = BREVOLIN_STUDY);

// ------------------------------------------------------------ one replication
// What the tallies read of one replication: the refit of the chosen
// chromosome, the criteria, the residual tests and the d2 test.
struct ReplicationStats {
  // false when the genetic algorithm left no model to refit (it gave up in
  // its first delay, so the chosen chromosome is all zero): nothing else is
  // set and the replication is counted apart
  bool valid = false;
  // refit
  int ND = 0, K = 0;
  common::Vec R{MAXREG};
  common::IVec nxxp{MAXREG}, nxxq{MAXREG};
  common::IMat LAGAR{MAXREG, MAXLAG}, LAGMA{MAXREG, MAXLAG};
  common::IVec NJ{MAXREG};
  common::Vec S2{MAXREG};
  common::Mat COEF{MAXREG, MAXCOEF};
  int ITLAST = 0;  // generation of the last improvement, last delay
  // criteria
  double OBSVAR = 0.0, RESVAR = 0.0, NAIC = 0.0, BIC = 0.0, AICC = 0.0;
  int KMAX = 0;
  // residual tests
  common::Vec Q{MAXNHHQ};
  common::IVec IJQ{MAXNHHQ};
  double QQ = 0.0;
  int IJQQ = 0;
  double F = 0.0;
  int NU1 = 0, NU2 = 0, IJF = 0;
  // estimated pi-weights PIHAT(i)(1..NPI) and distances D2(i), i = 1..K
  common::Array1<common::Vec> PIHAT{MAXREG};
  common::Vec D2{MAXREG};
  // d2 test of regimes 1 and 2: 1 = both rejected (11), 2 = only regime 1
  // (10), 3 = only regime 2 (01), 4 = neither (00)
  int D2CELL = 0;
  ReplicationStats();
};

// Criteria of a refit (NAIC, BIC, AICC, RESVAR, KMAX) from K, nxxp, nxxq,
// NJ and S2 of `r`, regimes summed in order 1..K.
void refit_criteria(ReplicationStats& r);

// Work of the residual tests, sized once for the series length NOB, with the
// critical values at 1 - ALPHA computed once per run.
struct TestWork {
  common::ResidualTestWork rt;
  common::TestCriticalValues cv;
  common::Vec APHI{MAXCOEF}, ATHE{MAXCOEF};  // coefficients of one estimated regime by lag
  void size(const StudyControl& c);
};

// Ljung-Box Q at each LAGQ(m), McLeod-Li QQ at lag NAC (degrees of freedom
// by the study's rule), Keenan-type F with
// order IARMAX on the residuals E(1..NOB), each with its rejection indicator
// at level ALPHA; estimated pi-weights, distances D2 and the d2 test.
// Reads ND, K, nxxp, nxxq, LAGAR, LAGMA, COEF, NJ, KMAX of `r`.
void residual_tests(const StudyControl& c, const TrueModel& t, const common::Vec& E, TestWork& w,
                    ReplicationStats& r, DfRule df = DfRule::LessKmax);

// Everything one replication uses, sized once per run (size()), and the
// state that runs on from replication to replication: both random streams
// and the probabilities P2, P1 handed to the genetic algorithm (in est).
struct StudyWork {
  common::SEED2 seed2;  // innovations (RANDCOMB2), set once with 531919, 531977
  common::Vec e, x;     // innovations and simulated values, 1..NOB+NBURN
  common::Vec y;        // the series of the replication, 1..NOB
  StudyEstimator est;   // the genetic algorithm and the fitness, SEED3 from record 8
  TestWork tw;
  DfRule df = DfRule::LessKmax;
  bool progress = false;
  // Sizes every array from the control values and takes the study's
  // editions; seeds SEED3, takes P2, P1 and KIR from the control values.
  // SEED2 is left as the caller set it.
  void size(const StudyControl& c, const StudyOptions& opt = BREVOLIN_STUDY);
};

// One replication: (the console line of its number, with the option) the
// innovations, simulation, OBSVAR, sort, the genetic algorithm over the
// delays 1..NDYP, refit of the chosen chromosome, criteria, residual tests
// and d2 test, in the study's editions. The series is left in w.y, the refit
// residuals in w.est.fw.E. `rep` is the replication number.
void run_replication(const StudyControl& c, const TrueModel& t, StudyWork& w, ReplicationStats& r, int rep = 0);

// The simulation alone (steps of run_replication, for tests): NOB + NBURN
// innovations from seed, the two-regime series of the true model, its last
// NOB values in y; returns OBSVAR of y(NM+1..NOB).
double simulate_series(const StudyControl& c, common::SEED2& seed, common::Vec& e, common::Vec& x,
                       common::Vec& y);

// ------------------------------------------------------------ tallies
// Sums of one selection cell (d, k); regimes i = 1..k. Each MeanSe holds the
// sum and the sum of squares of its value; the counts are CELLN and the lag
// tables' counts. The SETAR studies' common sums (CELLN, NJ, S2, OBSVAR,
// RESVAR, NAIC, PT) come from SetarCell.
struct CellTally : common::SetarCell {
  using MeanSe = common::MeanSe;
  common::LagTable AR{MAXREG, MAXORD, MAXLAG}, MA{MAXREG, MAXORD, MAXLAG};  // orders and lags
  common::Array1<MeanSe> THR{MAXREG}, D2{MAXREG};
  common::Array2<MeanSe> PI{MAXREG, MAXCOEF};
  common::Vec D2TEST{4};  // counts 11, 10, 01, 00
  MeanSe BIC, AICC, KMAX;
  MeanSe F;
  double FREJ = 0;
  double ITSUM = 0;
  CellTally() : SetarCell(MAXREG, MAXNHHQ) {}
};

// The cells (d, k) and NOMODEL, the replications in which the genetic
// algorithm left no model.
struct Tallies : common::CellTable<CellTally, MAXREG> {
  // true cell (d = ND90, k = NHK) only
  common::ThresholdScore THRSCORE{MAXREG};  // R(1) - THRE90 (only the first threshold is scored)
  common::RegimeSizeScore SIZES{TRUEREG};   // n_r against NJ(r), r = 1, 2
  void clear();
};

// Adds one replication to the tallies; in the true cell also scores the
// first threshold and the regime sizes of the series y(1..NOB) and writes
// one record to each result file. A replication without a model adds only
// to NOMODEL.
void tally_replication(const StudyControl& c, const common::Vec& y, const ReplicationStats& r,
                       Tallies& t);

// ------------------------------------------------------------ report
// Opens the four result files on channels 10 .. 13.
void open_result_files(const StudyControl& c);
// One record of each result file (format "(6F12.6)").
void write_result_records(const StudyControl& c, const ReplicationStats& r);
// The summary on the printout: every cell, the true-cell block.
void write_summary(const StudyControl& c, const Tallies& t);
// Closes channels 10, 11, 12, 13 and 6 in this order.
void close_files();

}  // namespace gasetarma
