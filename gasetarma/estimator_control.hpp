// The estimator items that every control file of the GA SETARMA programs
// holds (brevolin, pelunora, cordavex, duvelint): the common items of the
// first record and five records in this order,
//   NBIT1 NBIT2
//   IARMIN IARMAX NP NPLAG NQ NQLAG
//   NL P2 P1 MAXIT XETA
//   NSTAG P2ALT P1ALT
//   IX IY IZ (seeds of SEED3)
// with the sizes derived from them. One reader, one computation of the
// derived sizes and one check serve every program; each program gives the
// record numbers of its file and its own capacities.
#pragma once

#include <string>

#include "common/array.hpp"
#include "common/control.hpp"

namespace gasetarma {

// The largest delay the control file may ask for (besides 2**NBIT - 1).
enum class DelayLimit {
  NmMinus1,  // NDYP <= NM - 1
  Nplag,     // NDYP <= NPLAG
};

struct EstimatorControl {
  // first record (the programs' first records share these items)
  int NOB = 0, NAC = 0, MSPAN = 0, NK = 0, NDYP = 0, ICRI = 0;
  // the five estimator records
  int NBIT1 = 0, NBIT2 = 0;
  int IARMIN = 0, IARMAX = 0, NP = 0, NPLAG = 0, NQ = 0, NQLAG = 0;
  int NL = 0;
  double P2 = 0.0, P1 = 0.0;
  int MAXIT = 0;
  double XETA = 0.0;
  int NSTAG = 0;
  double P2ALT = 0.0, P1ALT = 0.0;
  int IX = 0, IY = 0, IZ = 0;

  // derived
  int NBIT = 0;   // NBIT1 + NBIT2, width of the delay field
  int NX = 0;     // NP + NQ + IARMAX + 1
  int NM = 0;     // max(NPLAG, NQLAG) + IARMAX + 1: start-up values of a series
  int MCHRO = 0;  // (NBIT2*(NP+NQ) + 2*NBIT1)*NK + NOB - 2*MSPAN + NBIT

  std::string file;  // name of the control file
};

// Reads the five estimator records on channel `u`, one free-form read each,
// and stores the line of each in line(first .. first + 4).
void read_estimator_records(int u, EstimatorControl& c, common::IVec& line, int first);

// NBIT, NX, NM and MCHRO from the items read (in 64 bits, clamped to the
// int range, so that wild values are reported by the checks, not wrapped).
void derive_estimator_sizes(EstimatorControl& c);

// A program's capacities for the estimator items.
struct EstimatorLimits {
  int maxnob;    // NOB
  int maxnac;    // NAC (0: NAC is only echoed, any value goes)
  int maxnk;     // NK: regimes of a fit
  int maxndyp;   // NDYP
  int maxord;    // NP, NQ: lags per regime list
  int maxlag;    // NPLAG, NQLAG
  int maxpar;    // coefficients per regression: 1 + NP + NQ and IARMAX + 1
  int maxnx;     // NX
  int maxnbit;   // NBIT
  int maxchro;   // MCHRO
  int maxpop;    // NL
  // P1 and P1ALT >= 0 (the simpler mask mutation does not divide by P1);
  // otherwise 1E-300 <= P1, P1ALT <= 1E300.
  bool p1_may_be_zero;
  // NX's sum as the program's messages write it ("NP + NQ" or "NQ + NP").
  const char* nx_sum;
};

// Checks NOB NAC MSPAN NK NDYP of the first record (at line `line1`)
// against the limits; the first failure is kept in `p`.
void check_estimator_first_record(common::ControlChecks& p, const EstimatorControl& c, int line1,
                                  const EstimatorLimits& lim);

// Checks the items of the five records against the limits, each at its line
// and record number (first .. first + 4). The first failure is kept in `p`.
void check_estimator_records(common::ControlChecks& p, const EstimatorControl& c, const common::IVec& line,
                             int first, const EstimatorLimits& lim);

// The conditions between records, once each value is inside its range,
// reported at the first record (its line is line(1); the estimator records
// are at line(first .. first + 4)). First the rows of every regime
// regression (MSPAN), the threshold mask and a one-regime model (NOB); then,
// after any condition of the program's own, the delay limit and the delay
// field (NDYP) and the chromosome capacity (MCHRO). Each message names the
// items the limit depends on, with their values and lines.
void check_estimator_rows(common::ControlChecks& p, const EstimatorControl& c, const common::IVec& line, int first);
void check_estimator_delay(common::ControlChecks& p, const EstimatorControl& c, const common::IVec& line, int first,
                           const EstimatorLimits& lim, DelayLimit delay);

// NM = max(NPLAG, NQLAG) + IARMAX + 1 with the items it comes from, for a
// limit that depends on NM ("NM = max(NPLAG, NQLAG) + IARMAX + 1 from
// IARMAX = 3, NPLAG = 7 and NQLAG = 7 at line 5"); `line_orders` is the line
// of IARMIN .. NQLAG.
std::string nm_from(const EstimatorControl& c, int line_orders);

// The two header records that every GA SETARMA printout shows (on channel
// `u`): "NL,P2,P1,MAXIT,XETA,IX,IY,IZ= " and "NP,NQ,NPLAG,NQLAG,NX,MCHRO,NM,
// NDYP= ", each a label line and a value line.
void write_estimator_header(int u, const EstimatorControl& c);

}  // namespace gasetarma
