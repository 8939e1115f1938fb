// The control file of the editions cordavex and duvelint ("cordavex.txt",
// "duvelint.txt"): six records of estimator items, the same in both, then
// two records of each program's own:
//   1  NOB NAC MSPAN NK NDYP ICRI
//   2  NBIT1 NBIT2
//   3  IARMIN IARMAX NP NPLAG NQ NQLAG
//   4  NL P2 P1 MAXIT XETA
//   5  NSTAG P2ALT P1ALT
//   6  IX IY IZ (seeds of SEED3)
//   7  cordavex: nrepl;  duvelint: series file name (A72)
//   8  printout file name (A72)
// Channel 5, one free-form read per record (a name is the first 72 columns
// of its line); the file is closed after record 8.
#pragma once

#include <string>

#include "common/array.hpp"
#include "gasetarma/estimator_control.hpp"

namespace editions {

inline constexpr int CONTROL_UNIT = 5;
inline constexpr int PRINT_UNIT = 6;

// Which program reads the file: record 7 and the limits differ.
enum class Edition { Cordavex, Duvelint };

// Capacities of a program's tables (the limits its control values must
// keep): NOB, NAC, NK, NDYP; NP, NQ; NPLAG, NQLAG; coefficients per
// regression (1 + NP + NQ and IARMAX + 1); NX; NBIT; MCHRO; NL. P1 = 0 is
// allowed: the mask mutation of these editions does not divide by it.
using EditionCaps = gasetarma::EstimatorLimits;

// cordavex: the tables of the GA SETARMA study (NOB + 500 values simulated,
// NAC only echoed, 5 cells of each kind, orders 3, lags 7, 13 coefficients).
inline constexpr EditionCaps CORDAVEX_CAPS{5000, 0, 5, 5, 3, 7, 13, 14, 6, 5615, 100, true, "NP + NQ"};
// duvelint: one series of up to 5500 values, 10 regimes, 31 lags per list,
// 61 coefficients per regression, 9 bits of delay field; its delays and lags
// are bounded by their fields (2**NBIT - 1, 2**NBIT2 - 1).
inline constexpr EditionCaps DUVELINT_CAPS{5500, 35, 10, 511, 31, 255, 61, 62, 9, 7089, 100, true, "NP + NQ"};

// Records 1 to 6 and the derived sizes are the estimator items
// (gasetarma::EstimatorControl).
struct EditionControl : gasetarma::EstimatorControl {
  // record 7
  int nrepl = 0;         // cordavex
  std::string series;    // duvelint: 72 columns, trailing blanks kept
  // record 8
  std::string printout;  // 72 columns, trailing blanks kept

  common::IVec line{8};   // last line of each record, for the messages
  std::string at7, at8;   // "line N of FILE" of records 7 and 8 (file names)
};

// Reads records 1 to 8 of `name` on channel 5, closes it and computes the
// derived values (in 64 bits, so wild values are reported, not wrapped).
// Errors: the text layer's READ report, status 1.
void read_edition_control(const std::string& name, Edition ed, EditionControl& c);

// The first value beyond its limit, as the message of the run-time error
// report ("control file F, line L, record R: item I = V is outside its limit
// ..."), or "" when every value is inside the program's limits.
std::string edition_control_error(const EditionControl& c, Edition ed);

// Ends the run with that report (READ on the control file, status 1) when
// a value is beyond its limit. Call it before any output file is opened.
void validate_edition_control(const EditionControl& c, Edition ed);

// Checks the run's file names together before the first output is opened
// (common::RunFiles): the control file and, for duvelint, the series file
// are inputs, the printout the output. A printout that names an input, or
// that cannot be created, ends the run with the OPEN report, status 1.
void check_edition_files(const EditionControl& c, Edition ed);

// The three header records the two programs share (format notation, on the
// printout): NOB..ICRI, NL..IZ and NP..NDYP, each a label line and a value
// line.
void write_edition_header(const EditionControl& c);

}  // namespace editions
