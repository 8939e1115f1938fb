// Pi-weights of an ARMA model, the series inverse of a lag polynomial, and the
// critical value of the d2 statistic (the quadratic form in the difference of
// the first M estimated and true pi-weights), approximated by a scaled and
// shifted chi-square AHAT * chi2(XNU) + BHAT matched on three cumulants.
//
// Sign conventions: the AR polynomial is 1 - sum PHI(j) B^j; the MA polynomial
// handed to the d2 routines is 1 - sum THETA(j) B^j (a model written with
// 1 + sum theta(j) B^j passes THETA = -theta).
#pragma once

#include "common/array.hpp"

namespace common {

// PIWTS: pi-weights of y(t) = sum PHI(i) y(t-i) + e(t) + sum THETA(i) e(t-i),
// i.e. e(t) = y(t) - sum PI(i) y(t-i):
//   PI(1) = PHI(1) + THETA(1)
//   PI(i) = PHI(i) + THETA(i) - THETA(i-1) PI(1) - ... - THETA(1) PI(i-1)
// for i = 2..N (terms subtracted in increasing j). PHI and THETA are padded
// with zeros to N by the caller. NP1, NQ1 are dimensions kept for the caller's
// bookkeeping and not used. Nothing is done when N < 1.
void PIWTS(const Vec& PHI, const Vec& THETA, Vec& PI, int NP1, int NQ1, int N);

// PSIWTS: W(1) = W1; W(2) = -A(1) S;
//   W(i) = -A(i-1) S - W(i-1) A(1) S - ... - W(2) A(i-2) S, i = 3..M.
// With S = -1 and W1 = 1: the first M coefficients of 1/(1 - sum A(j) B^j).
// Reads A(1..M-1) whatever NA is (callers pad A with zeros); NA is not used.
// Writes W(1..M), and W(1) and W(2) also when M < 2 (where W has them; A(1)
// is then read for W(2)).
void PSIWTS(const Vec& A, int NA, Vec& W, int M, double S, double W1);

// Arrays of the d2 construction, lent by the caller and sized once for up to
// `ld` weights and `ldb` parameters (p + q). The names are those printed by
// the d2 program. Requirements on a call: P + 1 <= M, Q + 1 <= M,
// P + Q <= M, M <= ld, P + Q <= ldb; PHI and THETA hold at least M - 1 values
// (zero-padded).
struct D2Work {
  Vec VPHI, YNVPHI, VTHE, YNVTHE, Pweio;  // ld each
  Mat XMATDE, XLN, XILN, BMAT, DELTAN;     // ld x ld (DELTAN ends as OMEGA^3)
  Mat WORK;                                // ld x ld: products, BMAT'BMAT, OMEGA^2
  Mat XMCOV, OMEGA;                        // ldb x ldb (XMCOV ends inverted)
  Vec W1, W2;                              // work of INVCPIV (ld)
  IVec IP, JP;

  D2Work() = default;
  D2Work(int ld, int ldb) { resize(ld, ldb); }
  void resize(int ld, int ldb);
  int ld() const { return VPHI.size(); }
  int ldb() const { return XMCOV.rows(); }
};

// Final values of the construction.
struct D2Result {
  double TR1 = 0, TR2 = 0, TR3 = 0;  // traces of OMEGA, OMEGA^2, OMEGA^3
  double AHAT = 0, BHAT = 0, XNU = 0;
  double HHNI2 = 0, GGGG = 0, PPOINT = 0;
  double PCTL = 0;                   // the (1 - ALPHA)-quantile: the critical value
};

// Observer of the d2 construction, called at the end of each of its stages
// with the arrays built so far (the d2 program prints them all). Every stage
// has a default that does nothing.
class D2Observer {
 public:
  virtual ~D2Observer() = default;
  // Before anything is built.
  virtual void enter(const Vec& /*PHI*/, int /*P*/, const Vec& /*THETA*/, int /*Q*/) {}
  // VPHI, YNVPHI and the AR columns of XMATDE (M rows).
  virtual void ar_part(const D2Work& /*w*/, int /*M*/) {}
  // VTHE, YNVTHE and the whole of XMATDE.
  virtual void ma_part(const D2Work& /*w*/, int /*M*/) {}
  // XMCOV = XMATDE'XMATDE (NPQ x NPQ), before and after its inversion.
  virtual void information(const D2Work& /*w*/, int /*NPQ*/) {}
  virtual void inverted(const D2Work& /*w*/, int /*NPQ*/, int /*NOB*/) {}
  // XMCOV after the division by NOB (only called when NOB > 0), or as it is.
  virtual void scaled(const D2Work& /*w*/, int /*NPQ*/, int /*NOB*/) {}
  // XLN and its inverse XILN.
  virtual void toeplitz(const D2Work& /*w*/, int /*M*/) {}
  // Pweio and the AR columns of BMAT.
  virtual void bmat_ar(const D2Work& /*w*/, int /*M*/) {}
  // MA column j of BMAT, with DELTAN the shift by j.
  virtual void bmat_ma(const D2Work& /*w*/, int /*M*/, int /*j*/) {}
  virtual void bmat(const D2Work& /*w*/, int /*M*/) {}
  // WORK = BMAT'BMAT and OMEGA, then WORK = OMEGA^2, then DELTAN = OMEGA^3,
  // with the traces so far in r.
  virtual void omega(const D2Work& /*w*/, int /*NPQ*/, const D2Result& /*r*/) {}
  virtual void omega2(const D2Work& /*w*/, int /*NPQ*/, const D2Result& /*r*/) {}
  virtual void omega3(const D2Work& /*w*/, int /*NPQ*/, const D2Result& /*r*/) {}
  // The final values. Returns false to have WCHIPCT's four lines written
  // instead; true when the observer wrote the lines of its own.
  virtual bool result(const D2Result& /*r*/, double /*ALPHA*/) { return false; }
};

// First line of the final values, in both printouts.
inline constexpr const char* D2_RESULT_HEADING = "(' ','AHAT,BHAT,XNU,HHNI2,GGGG,ALPHA,PPOINT ')";

// Editions of the construction.
struct D2Options {
  int CDIV = 1;          // divisor of AHAT and BHAT (the callers pass 1)
  int NOB = 0;           // > 0: the inverted information matrix is divided by
                         // NOB before OMEGA is formed (the d2 program); 0: not
  D2Observer* observer = nullptr;  // sees every stage (the d2 program's trace);
                                   // PHI and THETA then hold P and Q values
  const char* routine = "WCHIPCT";  // named by the messages about the arrays lent
  int unit = 6;          // channel of WCHIPCT's four lines
  bool lines = true;     // false: WCHIPCT's four lines are not written here (a
                         // caller that computes before its printout is open
                         // writes them later with write_wchipct_lines)
};

// The d2 construction (shared by WCHIPCT and the d2 program's VANTIK):
// builds VPHI, YNVPHI, XMATDE, VTHE, YNVTHE, XMCOV (inverted with tolerance
// TINY), XLN, XILN (its inverse), Pweio, BMAT, OMEGA and the traces, then
// AHAT, BHAT, XNU and PCTL = AHAT * CHISQQ(1 - ALPHA, XNU, LGAMSTIR(XNU/2))
// + BHAT; shows every stage to opt.observer and writes WCHIPCT's four lines
// on opt.unit unless the observer writes its own final lines or opt.lines is
// false. C0 is the first weight and SG the sign of
// both series inversions (PSIWTS). The status of the two inversions is kept
// in a value of the routine's own that nobody reads: a singular XMCOV goes on
// with the partly transformed matrix. Faults of LGAMSTIR and CHISQQ are not
// examined (a CHISQQ fault makes the quantile -1.0, so PCTL = BHAT - AHAT).
// A call that would reach outside the arrays lent (M outside 1..w.ld(), P
// outside 0..w.ld()-1, Q below 0, P + Q above w.ld() or w.ldb(), PHI or THETA
// shorter than M - 1 values, or than P or Q values when observed) ends the run
// with the run-time error report F6902 naming the routine, the item, its
// value and its limits (common/capacity.hpp), status 1.
// Calls within the arrays that break the requirements above (P + Q > M, say)
// are computed as they stand.
void d2_critical_value(const Vec& PHI, const Vec& THETA, int M, int P, int Q, double ALPHA,
                       double C0, double SG, const D2Options& opt, D2Work& w, D2Result& r);

// WCHIPCT: the critical value PCTL (returned, also in r.PCTL) of the d2
// statistic of the ARMA(P, Q) model with AR coefficients PHI and MA
// coefficients THETA (Box-Jenkins signs), over M pi-weights, at level ALPHA;
// CDIV divides AHAT and BHAT; W1FIRST and SIGN are the first weight and the
// sign of the series inversions (the callers pass 1.0 and -1.0). Writes four
// lines on channel 6:
//   (' ','AHAT,BHAT,XNU,HHNI2,GGGG,ALPHA,PPOINT ')
//   (' ',2D12.4,2F10.4,D12.4,2F6.2)   AHAT BHAT XNU HHNI2 GGGG ALPHA PPOINT
//   (' ','Percentile ',D14.5)          PCTL
//   (' ','//')
// WCHIPCT's four lines (below) for the final values r at level ALPHA, on
// channel `unit`.
void write_wchipct_lines(int unit, const D2Result& r, double ALPHA);

double WCHIPCT(const Vec& PHI, const Vec& THETA, int M, int P, int Q, int CDIV, double ALPHA,
               D2Work& w, D2Result& r, double W1FIRST = 1.0, double SIGN = -1.0);

}  // namespace common
