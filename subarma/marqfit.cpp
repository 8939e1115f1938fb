/*
 * Fits parameters by damped least squares. Each outer iteration builds difference columns in DJAC,
 * forms the gradient and the normal matrix from them, and then tries values of LAMBDA until a step
 * is accepted. GJINV solves the scaled system in CMAT, while AMAT stays intact for the next LAMBDA
 * and is inverted only on exit, for the statistics. At the start of each iteration r must hold the
 * residuals of b, which the accepted trial has already left there.
 */
#include "subarma/marqfit.hpp"

#include <algorithm>
#include <cmath>

#include "common/numeric.hpp"
#include "subarma/armares.hpp"

namespace subarma {

void MarqWork::size(int npmax, int cap) {
  for (common::Vec* v : {&DFRAC, &W14, &G, &STEP, &D, &X, &TRIAL, &GS}) v->resize(npmax, 0.0);
  DJAC.resize(cap, 0.0);
  CMAT.resize(cap, 0.0);
  AMAT.resize(cap, 0.0);
}

int GJINV(double* A, int n, double* B, int m, double& det) {
  auto a = [A, n](int i, int j) -> double& { return A[static_cast<long>(j - 1) * n + (i - 1)]; };
  auto b = [B, n](int i, int j) -> double& { return B[static_cast<long>(j - 1) * n + (i - 1)]; };
  int bad = 0;
  det = 1.0;
  for (int k = 1; k <= n; ++k) {
    double p = a(k, k);
    // The determinant takes the pivot before it is raised, so it can be zero or negative even
    // though the elimination continues.
    det = det * p;
    // Putting 1 on the diagonal before the row is scaled leaves 1/p there, which builds the
    // inverse in place; the zero stored in the other rows does the same for column k. For A = (2,
    // 1; 1, 1) the first pass gives (0.5, 0.5; -0.5, 0.5) and the second (1, -1; -1, 2).
    a(k, k) = 1.0;
    // Written as a negation so that a NaN pivot is counted too.
    if (!(p > 0.0)) ++bad;
    p = std::max(p, 1.0E-20);
    const double inv = 1.0 / p;
    for (int j = 1; j <= n; ++j) a(k, j) = a(k, j) * inv;
    for (int j = 1; j <= m; ++j) b(k, j) = b(k, j) * inv;
    for (int i = 1; i <= n; ++i) {
      if (i == k) continue;
      const double t = a(i, k);
      a(i, k) = 0.0;
      for (int j = 1; j <= n; ++j) a(i, j) = a(i, j) - t * a(k, j);
      for (int j = 1; j <= m; ++j) b(i, j) = b(i, j) - t * b(k, j);
    }
  }
  return bad;
}

namespace {

double sumsq(common::Part<const double> r) {
  double s = 0.0;
  for (int k = 1; k <= r.size(); ++k) s = s + r(k) * r(k);
  return s;
}

// Standard-error factors and correlation matrix from the inverse of AMAT.
void statistics(int np, MarqWork& w) {
  auto A = [&](int i, int j) -> double& { return w.AMAT(static_cast<int>((j - 1) * np + i)); };
  auto C = [&](int i, int j) -> double& { return w.CMAT(static_cast<int>((j - 1) * np + i)); };
  double det = 0.0;
  GJINV(w.AMAT.data(), np, nullptr, 0, det);
  // A diagonal entry that is not positive gives the factor 0, and its correlations are then set to
  // 0 rather than divided by zero. No residual variance is multiplied in here.
  for (int i = 1; i <= np; ++i) w.D(i) = A(i, i) > 0.0 ? std::sqrt(A(i, i)) : 0.0;
  for (int i = 1; i <= np; ++i)
    for (int j = 1; j <= i; ++j) {
      const double dd = w.D(i) * w.D(j);
      C(i, j) = dd > 0.0 ? A(i, j) / dd : 0.0;
      C(j, i) = C(i, j);
    }
}

}  // namespace

MarqOut MARQFIT(const ResidualRoutine& fn, int nr, int np, common::Vec& b, common::Vec& r, double& RSS,
                double& tolSSQ, double tolPar, int MAXIT, MarqWork& w, common::IVec& iwork,
                common::Vec& dwork) {
  MarqOut out;
  // One limit serves all three matrices, so the smallest decides. The products are formed in long
  // so that they cannot wrap before the comparison.
  const int cap = std::min({w.DJAC.size(), w.CMAT.size(), w.AMAT.size()});
  if (np < 0 || nr < 1 || np > w.DFRAC.size() || static_cast<long>(nr) * np > cap ||
      static_cast<long>(np) * np > cap || nr > r.size() || np > b.size()) {
    RSS = common::HUGE;  // no sum of squares: GLM1's AIC must not take the log of a stale one
    out.status = MARQ_CAPACITY;
    return out;
  }
  const double fraction = common::sp(0.01f);
  const double small = DMACHCON(2);
  for (int i = 1; i <= np; ++i) {
    w.DFRAC(i) = fraction;
    w.W14(i) = 0.0;
  }
  double LAMBDA = common::sp(0.1f);
  if (tolSSQ < 0.0) tolSSQ = 0.0;
  const bool partest = tolPar > 0.0;
  const bool ssqtest = tolSSQ > 0.0;

  auto eval = [&](common::Part<const double> bv, common::Part<double> rv) {
    // The status is cleared before each call, so an earlier failure cannot linger. Failed
    // evaluations are counted as well.
    int st = 0;
    fn(st, nr, np, bv, rv, iwork, dwork);
    ++out.evaluations;
    return st == 0;
  };
  const common::Part<double> bp = common::part(b, 1, np), rp = common::part(r, 1, nr);
  const common::Part<double> trial = common::part(w.TRIAL, 1, np);
  // Column i of DJAC.
  auto col = [&](int i) { return common::part(w.DJAC, (i - 1) * nr + 1, i * nr); };
  auto A = [&](int i, int j) -> double& { return w.AMAT.data()[static_cast<long>(j - 1) * np + (i - 1)]; };
  auto C = [&](int i, int j) -> double& { return w.CMAT.data()[static_cast<long>(j - 1) * np + (i - 1)]; };

  if (!eval(bp, rp)) {
    RSS = common::HUGE;
    out.status = MARQ_STARTFAIL;
    return out;
  }
  RSS = sumsq(rp);
  if (np == 0) {
    out.status = MARQ_NOPAR;
    return out;
  }

  for (;;) {
    ++out.iterations;
    // The first value used is about 0.01. A raise multiplies by 10, so an iteration that needs one
    // raise ends with the LAMBDA the previous one left.
    LAMBDA = LAMBDA / 10.0;
    int raises = 0;

    // Derivatives: column i = r(b) - r(b + d_i e_i).
    for (int i = 1; i <= np; ++i) {
      const double kept = b(i);
      double d = w.DFRAC(i) * kept;
      if (std::fabs(d) < small) d = fraction;
      int failures = 0;
      const common::Part<double> ci = col(i);
      for (;;) {
        // A failing increment is halved up to five times, down to 1/32 of its first size; the
        // sixth failure restores b(i) and gives up.
        b(i) = kept + d;
        if (eval(bp, ci)) break;
        if (++failures > 5) {
          b(i) = kept;
          out.status = MARQ_RESIDFAIL;
          return out;
        }
        d = d / 2.0;
      }
      double s = 0.0;
      for (int k = 1; k <= nr; ++k) {
        // The difference is old minus new, so G is the negative gradient and the step is added to
        // b. For r = b - 3 at b = 5 with d = 0.05 the column is 2 - 2.05 = -0.05, G = -0.05 * 2 /
        // 0.05 = -2, and the undamped step leads to 3.
        ci(k) = rp(k) - ci(k);
        s = s + ci(k) * rp(k);
      }
      w.G(i) = s / d;
      // STEP holds the difference increments until AMAT is built, which divides by them; after
      // that it is reused for the trial steps.
      w.STEP(i) = d;
      b(i) = kept;
    }
    for (int i = 1; i <= np; ++i) {
      const common::Part<double> ci = col(i);
      for (int j = 1; j <= i; ++j) {
        const common::Part<double> cj = col(j);
        double s = 0.0;
        for (int k = 1; k <= nr; ++k) s = s + ci(k) * cj(k);
        A(i, j) = s / (w.STEP(i) * w.STEP(j));
        A(j, i) = A(i, j);
      }
    }
    for (int i = 1; i <= np; ++i) {
      w.D(i) = std::sqrt(A(i, i));
      if (w.D(i) == 0.0) w.D(i) = 1.0;  // no effect on the residuals: step 0
    }

    for (;;) {  // one value of LAMBDA
      for (int i = 1; i <= np; ++i) {
        // The matrix is rebuilt for each LAMBDA because GJINV replaces it with its inverse.
        // Scaling makes the diagonal 1 before LAMBDA is added, so the damping does not depend on
        // the units of the parameters.
        for (int j = 1; j <= np; ++j) C(i, j) = A(i, j) / (w.D(i) * w.D(j));
        w.GS(i) = w.G(i) / w.D(i);
        C(i, i) = C(i, i) + LAMBDA;
        w.X(i) = w.GS(i);
      }
      double det = 0.0;
      bool solved = GJINV(w.CMAT.data(), np, w.X.data(), 1, det) == 0;
      bool accepted = false;
      double RSSnew = RSS;
      double gamma = 0.0;
      if (solved) {
        double sgx = 0.0, sgg = 0.0, sxx = 0.0;
        for (int i = 1; i <= np; ++i) {
          sgx = sgx + w.GS(i) * w.X(i);
          sgg = sgg + w.GS(i) * w.GS(i);
          sxx = sxx + w.X(i) * w.X(i);
        }
        const double den = std::sqrt(sgg * sxx);
        double cs = den > 0.0 ? sgx / den : 1.0;
        // Rounding can push the cosine just past 1, where acos would give NaN.
        cs = std::clamp(cs, -1.0, 1.0);
        gamma = std::acos(cs) * common::sp(57.295f);

        double s = 1.0;
        int failures = 0, halvings = 0;
        for (;;) {
          bool ok = true;
          for (int i = 1; i <= np; ++i) {
            const double xs = w.X(i) * s;
            // Comparing with D * HUGE detects an overflow of xs / D without performing the
            // division.
            if (std::fabs(xs) > w.D(i) * common::HUGE) ok = false;  // step beyond the double range
            w.STEP(i) = ok ? xs / w.D(i) : 0.0;
            w.TRIAL(i) = b(i) + w.STEP(i);
          }
          if (ok) ok = eval(trial, rp);
          if (!ok) {
            if (++failures > 5) {
              out.status = MARQ_RESIDFAIL;
              return out;
            }
            s = s / 2.0;
            continue;
          }
          RSSnew = sumsq(rp);
          // A slight rise is tolerated: with tolSSQ = 1.5E-5 and RSS = 100, anything up to
          // 100.0015 is accepted.
          if (RSSnew <= (1.0 + tolSSQ) * RSS) {
            accepted = true;
            break;
          }
          // Positive only when LAMBDA is above 0 and the angle exceeds 30 degrees. At 45 degrees
          // more damping turns the step towards the gradient; at 20 degrees the direction is kept
          // and the step halved.
          const double t = std::min(LAMBDA, gamma - 30.0);
          if (t > 0.0) break;  // raise LAMBDA
          s = s / 2.0;
          // The fifth halving returns before its step is tried, so the shortest step rejected for
          // its RSS is 1/16 if no evaluation failed. b and RSS are still those of the last
          // accepted point, but r is not.
          if (++halvings == 5) {
            out.status = MARQ_NOSTEP;
            return out;
          }
        }
      }
      if (!accepted) {
        // A system that could not be solved also arrives here, without having cost an evaluation.
        LAMBDA = 10.0 * LAMBDA;
        if (++raises == 36) {
          out.status = MARQ_NOSTEP;
          return out;
        }
        continue;
      }

      // Accepted: b = trial; convergence tests.
      for (int i = 1; i <= np; ++i) b(i) = w.TRIAL(i);
      bool converged = false;
      // With the parameter test active, the RSS test is switched on only once a parameter has
      // moved too far.
      bool rsstest = ssqtest && !partest;
      if (partest) {
        converged = true;
        for (int i = 1; i <= np; ++i)
          if (std::fabs(w.STEP(i)) / (std::fabs(b(i)) + 1.0E-20) > tolPar) {
            converged = false;
            rsstest = ssqtest;
            break;
          }
      }
      // This must precede the update of RSS below; afterwards the difference would be zero and any
      // step would pass.
      if (!converged && rsstest && std::fabs(RSSnew - RSS) <= tolSSQ * RSS) converged = true;
      RSS = RSSnew;
      if (converged) {
        out.status = MARQ_CONVERGED;
        statistics(np, w);
        return out;
      }
      // The limit is checked after a step has been accepted, so even MAXIT = 1 moves b once before
      // stopping.
      if (out.iterations >= MAXIT) {
        out.status = MARQ_MAXIT;
        statistics(np, w);
        return out;
      }
      break;  // next iteration
    }
  }
}

}  // namespace subarma
