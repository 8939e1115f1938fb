// The d2 program's construction of the critical value of the d2 statistic,
// with every intermediate vector and matrix printed.
#pragma once

#include "common/armaweights.hpp"

namespace d2crit {

// Capacities of the d2 program: up to MAXM pi-weights (the m-row matrices),
// up to MAXPQ parameters p + q (the (p+q)-row matrices).
inline constexpr int MAXM = 10;
inline constexpr int MAXPQ = 6;

// The d2 program's trace of the construction on channel `unit`: every
// intermediate vector and matrix, from "Enter VANTIK ..." to
// "Exit VANTIK ...", the final values in fixed-point formats. `ld` is the
// weight capacity of the D2Work it will see (one matrix row is copied).
class VantikTrace : public common::D2Observer {
 public:
  VantikTrace(int unit, int ld);
  void enter(const common::Vec& PHI, int P, const common::Vec& THETA, int Q) override;
  void ar_part(const common::D2Work& w, int M) override;
  void ma_part(const common::D2Work& w, int M) override;
  void information(const common::D2Work& w, int NPQ) override;
  void inverted(const common::D2Work& w, int NPQ, int NOB) override;
  void scaled(const common::D2Work& w, int NPQ, int NOB) override;
  void toeplitz(const common::D2Work& w, int M) override;
  void bmat_ar(const common::D2Work& w, int M) override;
  void bmat_ma(const common::D2Work& w, int M, int j) override;
  void bmat(const common::D2Work& w, int M) override;
  void omega(const common::D2Work& w, int NPQ, const common::D2Result& r) override;
  void omega2(const common::D2Work& w, int NPQ, const common::D2Result& r) override;
  void omega3(const common::D2Work& w, int NPQ, const common::D2Result& r) override;
  bool result(const common::D2Result& r, double ALPHA) override;

 private:
  void design_part(const char* vname, const common::Vec& v, const char* inname, const common::Vec& inv,
                   const common::D2Work& w, int M);
  int u_;
  common::Vec row_;
};

// VANTIK: the d2 critical value of the ARMA(p, q) model
//   y(t) = sum PHI(i) y(t-i) + e(t) - sum THETA(j) e(t-j)
// over m pi-weights, for a series of NOB observations, at level ALPHA.
// It is WCHIPCT's construction with these differences: the inverted
// information matrix XMCOV is divided by NOB (so the Percentile is the
// critical value of d2 itself, with no further divisor); C0 and SG are the
// first weight and the sign of both series inversions; the final values are
// printed in fixed-point formats; and the whole computation is written to
// channel 6 (the printout of the d2 program) by a VantikTrace. Results (traces, AHAT, BHAT, XNU, Percentile = r.PCTL)
// in r; the arrays in w (sized for at least m and p + q).
// Needs p + 1 <= m, q + 1 <= m, p + q <= m, NOB >= 1; PHI, THETA hold at
// least m - 1 values, zero beyond p and q.
void VANTIK(const common::Vec& PHI, const common::Vec& THETA, int m, int p, int q, int NOB, double ALPHA,
            double C0, double SG, common::D2Work& w, common::D2Result& r);

}  // namespace d2crit
