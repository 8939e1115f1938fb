// The subset ARMA identification study of PLIMVET: its control file, the
// root checks of the true model, the replication (simulation, HYBRID), the
// tallies of the selected lags and estimates, the header and the summary
// appended to the printout.
//
// Channels: control file 5, printout 6 (opened for appending).
//
// Call order (the program PLIMVET is exactly this):
//   read_control (checks every value as its record is read) ->
//   check_true_model (may stop with return code 1) -> NZLAGS -> file-name
//   checks -> OPEN printout (append) -> write_header -> StudyWork::size ->
//   MCIT x { console line, run_replication, Tallies::add, FLUSH_ALL } ->
//   write_summary -> CLOSE.
//
// State that runs on between replications: the random stream SEED3
// (innovations, candidates, acceptance draws), the records SAMODEL and
// SASERIES (XTRA carries the last fitted value into the next fit) and the
// column 1 of SACC.
#pragma once

#include <string>

#include "common/array.hpp"
#include "common/meanse.hpp"
#include "common/random.hpp"
#include "subarma/armares.hpp"
#include "subarma/hybrid.hpp"
#include "subarma/samodel.hpp"

namespace subarma {

inline constexpr int CONTROL_UNIT = 5;
inline constexpr int PRINT_UNIT = 6;
inline constexpr int MAXORDER = 20;     // MP, MQ
inline constexpr int MAXFIT = 10;       // MP + MQ (entries of SAMODEL)
inline constexpr int MAXN = 5500;       // N (WSER)
inline constexpr int MAXSIM = 16000;    // N + NSCART
inline constexpr int MAXNAC = 36;
inline constexpr double TOL = 1.5E-5;   // tolSSQ and tolPar of every fit

struct PlimvetControl {
  // record 1
  int MP = 0, MQ = 0, N = 0, NSCART = 0, NAC = 0, MAXIT = 0;
  // records 2, 3: true coefficients
  common::Vec P{MAXORDER, 0.0}, Q{MAXORDER, 0.0};
  // records 4, 5
  int IXTRA = 0;
  double XTRA = 0.0;
  // record 6
  int n = 0;
  double t0 = 0.0, rho = 0.0;
  int nt = 0;
  // records 7 .. 10
  int nparam = 0;
  common::Vec lower{MAXPAR, 0.0}, upper{MAXPAR, 0.0};
  double psbst = 0.0;
  // record 11
  int MCIT = 0, IX = 0, IY = 0, IZ = 0;
  double VARE = 0.0;
  // record 12: the 72-character name field (trailing blanks kept)
  std::string printout;
  std::string printout_at;  // "line L of FILE" where the name was read
  // where the records were read, for the messages
  std::string file;
  common::IVec line{12, 0};
};

// Reads the control file `name` on channel 5, one read per record (record 5
// only when IXTRA is not 0), and closes it. Every value is checked as soon
// as its record is read, against the limits of the docs (capacities of the
// records and work vectors, conditions of the search and the fits); the
// first value out of its limit ends the run with the run-time error report
// (READ, F6504) naming the file, the line, the record, the item, its value
// and its limit, before any output is opened.
void read_control(const std::string& name, PlimvetControl& c);

// Root checks of the true model: the AR polynomial 1 - sum P(i) z**i, then
// the MA polynomial 1 - sum Q(j) z**j. A rejected polynomial writes the
// reason on the console and stops with return code 1.
void check_true_model(const PlimvetControl& c);

// The true model's non-zero lags.
struct TrueLags {
  common::IVec lagzp{MAXORDER, 0}, lagzq{MAXORDER, 0};
  int npzp = 0, nqzq = 0;
};

// The header of the printout (channel 6).
void write_header(const PlimvetControl& c, const TrueLags& t);

// Everything a replication uses, sized once per run.
struct StudyWork {
  common::SEED3 seed;
  SAMODEL model;
  SASERIES series;
  ArmaRecords records{&model, &series};
  common::Vec X, Y, E;  // series (N); simulated values and innovations (N + NSCART)
  HybridControls hc;
  HybridWork hw;
  HybridOut out;
  // Seeds SEED3, sets IXTRA, XTRA and NWSER, sizes the vectors.
  void size(const PlimvetControl& c);
};

// One replication: ARMASIM, then HYBRID with AICCSS and RESIDFN.
void run_replication(const PlimvetControl& c, StudyWork& w);

// What the tallies read of a replication.
struct Selection {
  int nAR = 0, nMA = 0;
  common::IVec lag{MAXENT, 0};
  common::Vec coef{MAXENT, 0.0};
  double RSS = 0.0, variance = 0.0;  // variance: lag-0 autocovariance of the series
};
Selection selection_of(const StudyWork& w);

struct Tallies {
  int kiter = 0;    // replications tallied
  int nofit = 0;    // replications without a fitted model (not tallied)
  common::MeanSe var, res, aic, nar, nma;
  double armatch = 0.0, mamatch = 0.0;
  common::Vec poscount{MAXPAR, 0.0};
  common::Array1<common::MeanSe> pos{MAXPAR};
  int iiden = 0;
  common::Array1<common::MeanSe> arslot{MAXORDER}, maslot{MAXORDER};
  common::MeanSe ivar, ires, iaic;
  // One replication with a fitted model; returns true on an exact
  // identification (every true lag selected).
  bool add(const PlimvetControl& c, const TrueLags& t, const Selection& s);
};

// The summary on the printout (channel 6).
void write_summary(const PlimvetControl& c, const TrueLags& t, const Tallies& tl);

}  // namespace subarma
