/*
 * Runs the d2 critical value computation and writes its intermediate arrays out as they are
 * produced. VANTIK hands a VantikTrace to common::d2_critical_value as its observer, so the
 * printout follows the order in which that routine calls the overrides. These read the work arrays
 * in place, and some arrays serve several stages: WORK is printed as transpose(BMAT) BMAT and
 * later as OMEGA^2, so a call must come while its array still holds the stage named in the
 * heading. Matrix rows pass through one shared buffer, row_.
 */
#include "d2crit/vantik.hpp"

#include "common/textio.hpp"

namespace d2crit {

using common::D2Result;
using common::D2Work;
using common::Mat;
using common::Vec;
using common::WRITE;

namespace {

// A vector of n values, seven a line (an empty record when n = 0).
void print_vec(int unit, const Vec& v, int n) {
  if (n > 0) {
    // The format is reused until the values run out: n = 10 gives a line of seven and a line of
    // three.
    WRITE(unit, "(' ',7F10.4)", {common::out_range(v, 1, n)});
  } else {
    WRITE(unit, "(' ',7F10.4)");
  }
}

// A matrix by rows: one WRITE of the `cols` elements of each of `rows` rows.
void print_mat(int unit, const char* heading, const Mat& A, int rows, int cols, Vec& row) {
  WRITE(unit, heading);
  for (int i = 1; i <= rows; ++i) {
    // print_vec takes a vector, so the row is copied first. The buffer must hold at least cols
    // elements; those beyond cols may be left over from a wider matrix and are not printed.
    for (int j = 1; j <= cols; ++j) row(j) = A(i, j);
    print_vec(unit, row, cols);
  }
}

void print_sep(int unit) { WRITE(unit, "(' ','//')"); }

}  // namespace

// The buffer serves the M by M and the NPQ by NPQ matrices alike, so ld must cover the larger of
// the two orders.
VantikTrace::VantikTrace(int unit, int ld) : u_(unit), row_(ld, 0.0) {}

void VantikTrace::enter(const Vec& PHI, int P, const Vec& THETA, int Q) {
  WRITE(u_, "(' ','Enter VANTIK ...')");
  WRITE(u_, "(' ','PHI ')");
  print_vec(u_, PHI, P);
  WRITE(u_, "(' ','THETA ')");
  print_vec(u_, THETA, Q);
  print_sep(u_);
}

// One part of the design: the polynomial, its inverse, XMATDE so far.
void VantikTrace::design_part(const char* vname, const Vec& v, const char* inname, const Vec& inv, const D2Work& w,
                              int M) {
  WRITE(u_, vname);
  print_vec(u_, v, M);
  WRITE(u_, inname);
  print_vec(u_, inv, M);
  print_mat(u_, "(' ','XMATDE ')", w.XMATDE, M, M, row_);
  print_sep(u_);
}

void VantikTrace::ar_part(const D2Work& w, int M) { design_part("(' ','VPHI ')", w.VPHI, "(' ','YNVPHI ')", w.YNVPHI, w, M); }

void VantikTrace::ma_part(const D2Work& w, int M) { design_part("(' ','VTHE ')", w.VTHE, "(' ','YNVTHE ')", w.YNVTHE, w, M); }

void VantikTrace::information(const D2Work& w, int NPQ) { print_mat(u_, "(' ','XMCOV ')", w.XMCOV, NPQ, NPQ, row_); }

void VantikTrace::inverted(const D2Work& w, int NPQ, int NOB) {
  print_mat(u_, "(' ','inv(XMCOV) ')", w.XMCOV, NPQ, NPQ, row_);
  if (NOB > 0) WRITE(u_, "(' ','NOB ',I6)", {NOB});
}

void VantikTrace::scaled(const D2Work& w, int NPQ, int NOB) {
  // With NOB = 0 there is no scaled matrix to show, but the separator still closes the block that
  // inverted() began.
  if (NOB > 0) print_mat(u_, "(' ','inv(XMCOV)/NOB ')", w.XMCOV, NPQ, NPQ, row_);
  print_sep(u_);
}

void VantikTrace::toeplitz(const D2Work& w, int M) {
  print_mat(u_, "(' ','Lenne->XLN ')", w.XLN, M, M, row_);
  print_mat(u_, "(' ','ILenne->XILN ')", w.XILN, M, M, row_);
  print_sep(u_);
}

void VantikTrace::bmat_ar(const D2Work& w, int M) {
  WRITE(u_, "(' ','Pweio ')");
  print_vec(u_, w.Pweio, M);
  print_mat(u_, "(' ','BMAT after autoregression ')", w.BMAT, M, M, row_);
  WRITE(u_, "(' ','Building BMAT : MA part ')");
}

void VantikTrace::bmat_ma(const D2Work& w, int M, int j) {
  WRITE(u_, "(' ','MA param n. ',I5)", {j});
  print_mat(u_, "(' ','DELTAN ')", w.DELTAN, M, M, row_);
  print_mat(u_, "(' ','BMAT in progress ... ')", w.BMAT, M, M, row_);
}

void VantikTrace::bmat(const D2Work& w, int M) {
  print_mat(u_, "(' ','BMAT ')", w.BMAT, M, M, row_);
  print_sep(u_);
}

void VantikTrace::omega(const D2Work& w, int NPQ, const D2Result& r) {
  print_mat(u_, "(' ','transpose(BMAT) BMAT ')", w.WORK, NPQ, NPQ, row_);
  print_mat(u_, "(' ','OMEGA = transpose(BMAT) BMAT XMCOV')", w.OMEGA, NPQ, NPQ, row_);
  WRITE(u_, "(' ','tr(OMEGA) ',F12.6)", {r.TR1});
}

void VantikTrace::omega2(const D2Work& w, int NPQ, const D2Result& r) {
  print_mat(u_, "(' ','OMEGA^2')", w.WORK, NPQ, NPQ, row_);
  WRITE(u_, "(' ','tr(OMEGA^2) ',F12.6)", {r.TR2});
}

// OMEGA^3 is read from DELTAN, the array bmat_ma printed earlier, so the moving average matrices
// are gone by this stage.
void VantikTrace::omega3(const D2Work& w, int NPQ, const D2Result& r) {
  print_mat(u_, "(' ','OMEGA^3')", w.DELTAN, NPQ, NPQ, row_);
  WRITE(u_, "(' ','tr(OMEGA^3) ',F12.6)", {r.TR3});
  print_sep(u_);
}

bool VantikTrace::result(const D2Result& r, double ALPHA) {
  WRITE(u_, common::D2_RESULT_HEADING);
  WRITE(u_, "(' ',7F10.4)", {r.AHAT, r.BHAT, r.XNU, r.HHNI2, r.GGGG, ALPHA, r.PPOINT});
  WRITE(u_, "(' ','Percentile ',F12.6)", {r.PCTL});
  print_sep(u_);
  WRITE(u_, "(' ','Exit VANTIK ...')");
  return true;
}

void VANTIK(const Vec& PHI, const Vec& THETA, int m, int p, int q, int NOB, double ALPHA, double C0, double SG,
            D2Work& w, D2Result& r) {
  VantikTrace trace(6, w.ld());
  common::D2Options opt;
  opt.CDIV = 1;
  opt.NOB = NOB;
  // The options keep a pointer to this local trace, so they must not be used after VANTIK returns.
  // Channel 6 has to be open before the call, because the trace writes to it without opening it.
  opt.observer = &trace;
  opt.routine = "VANTIK";
  common::d2_critical_value(PHI, THETA, m, p, q, ALPHA, C0, SG, opt, w, r);
}

}  // namespace d2crit
