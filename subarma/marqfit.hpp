// Nonlinear least squares by Marquardt's method (MARQFIT) with
// forward-difference derivatives, scaling to unit diagonal, an angle test
// between the step and the gradient and a choice of convergence tests; and
// Gauss-Jordan inversion and solution without pivoting (GJINV).
//
// MARQFIT takes its residuals from any routine handed to it: the routine
// fills r(1..nr) for a parameter vector b(1..np) and returns status 0, or any
// other value when it cannot compute them.
#pragma once

#include "common/array.hpp"

namespace subarma {

// The residual routine: fn(data, status, nr, np, b, r, integer work, double
// work), b holding b(1..np) and r r(1..nr). `data` is whatever the routine needs
// besides its arguments (for RESIDFN the two records of the fit).
struct ResidualRoutine {
  using Fn = void (*)(void* data, int& status, int nr, int np, common::Part<const double> b,
                      common::Part<double> r, common::IVec& iwork, common::Vec& dwork);
  Fn fn = nullptr;
  void* data = nullptr;
  void operator()(int& status, int nr, int np, common::Part<const double> b, common::Part<double> r,
                  common::IVec& iwork, common::Vec& dwork) const {
    fn(data, status, nr, np, b, r, iwork, dwork);
  }
};

// Status codes of MARQFIT.
inline constexpr int MARQ_NOPAR = 0;       // np = 0: one evaluation, no iteration
inline constexpr int MARQ_CONVERGED = 1;
inline constexpr int MARQ_MAXIT = -1;      // MAXIT iterations without convergence
inline constexpr int MARQ_NOSTEP = -2;     // fifth halving for one LAMBDA, or 36th raise of LAMBDA
inline constexpr int MARQ_CAPACITY = -3;   // nr*np or np*np beyond the matrices' capacity: nothing done
inline constexpr int MARQ_RESIDFAIL = -4;  // the residual routine failed more than 5 times in a row
inline constexpr int MARQ_STARTFAIL = -5;  // the residual routine failed at the start point

// True when MARQFIT left an RSS of its parameter vector (every status but
// MARQ_CAPACITY and MARQ_STARTFAIL).
inline bool marq_has_rss(int status) { return status != MARQ_CAPACITY && status != MARQ_STARTFAIL; }

// Work of MARQFIT, sized once per run: the derivative fractions (all 0.01 in
// single precision), a vector set to 0, the gradient, the steps, the scale
// factors D, the scaled solution, the trial vector and the scaled gradient
// (np places each), and the three matrices DJAC (nr x np), CMAT and AMAT (np x np), stored by columns
// in vectors of `cap` places.
struct MarqWork {
  common::Vec DFRAC, W14, G, STEP, D, X, TRIAL, GS;
  common::Vec DJAC, CMAT, AMAT;
  void size(int npmax, int cap);
};

// What MARQFIT reports besides b, r and RSS.
struct MarqOut {
  int status = 0;
  int iterations = 0;
  int evaluations = 0;
};

// MARQFIT: minimises RSS = sum r(k)**2 over b(1..np), from the start values
// in b. On return b holds the last accepted point and RSS its sum of squares;
// r the residuals of the last evaluation (of b after status 1 or -1).
// tolSSQ (a negative value is set to 0 in the caller's variable) and tolPar
// choose the convergence tests: tolPar > 0 the parameter test, followed by
// the RSS test when tolSSQ > 0; tolPar <= 0 < tolSSQ the RSS test alone;
// both <= 0 none. After status 0, 1 or -1: D(i) holds the standard-error
// factors and CMAT the correlation matrix of the estimates, AMAT the inverse
// of the J'J approximation of the last iteration.
//
// Choices where the classic routine has no answer:
// - a derivative step 0.01 * b(i) below DMACHCON(2) in size (a zero or
//   vanishing parameter) is 0.01 instead;
// - a parameter without effect on the residuals (zero column) is scaled by 1,
//   so its step is 0; a zero gradient and step give the angle 0;
// - a non-positive pivot in the solution of the scaled system fails the step
//   like a step that does not lower the RSS (LAMBDA is raised);
// - a trial step beyond the double range counts as a failed evaluation;
// - a failure at the start point gives MARQ_STARTFAIL, a matrix beyond `cap`
//   MARQ_CAPACITY; both set RSS = HUGE and neither iterates.
MarqOut MARQFIT(const ResidualRoutine& fn, int nr, int np, common::Vec& b, common::Vec& r, double& RSS,
                double& tolSSQ, double tolPar, int MAXIT, MarqWork& w, common::IVec& iwork, common::Vec& dwork);

// GJINV: Gauss-Jordan on the diagonal without exchanges. A (n x n, by
// columns) is replaced by its inverse and B (n x m) by A**-1 B (m = 0: no
// right-hand side); det = product of the pivots as found. A pivot below
// 1.0E-20 (zero and negative ones included) is raised to 1.0E-20 and the
// elimination goes on. Returns the number of pivots that were not positive.
int GJINV(double* A, int n, double* B, int m, double& det);

}  // namespace subarma
