// Control files and printout headers of the grid-search studies for the
// program tests of fenmoro and marquent: the control values of a study, its
// control file, and the header lines built from the formats.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "common/textio.hpp"
#include "testsupport/checks.hpp"
#include "testsupport/lines.hpp"

namespace tartest {

using testsupport::fmt;
inline std::string free_line(std::initializer_list<common::OutItem> items) { return common::free_text(items); }

// Sum and sum of squares of a summary value, and its printed mean-se pair.
struct Acc : testsupport::Acc {
  std::string line(double n) const { return fmt("(' ',2F30.6)", {mean(n), se(n)}); }
};

// Lines of one or more records (a format with '/' gives several).
inline void append(std::vector<std::string>& v, const std::string& text) { testsupport::append_records(v, text); }

struct Study {
  bool marquent = false;
  int NOB = 150, NAC = 6, ND = 1, NK = 2, NP = 1, MSPAN = 9, NM = 1, MHM = 1;
  int ISEVEN = 10;
  double CHC = 2.0;
  int ICRI = 1, ICFLAG = 1;
  int MCIT = 3, NSCART = 50, IMODEL = 4;
  double VARE = 1.0;
  std::vector<double> RXA = {-5.0, 0.0, 5.0};
  std::vector<double> PXA = {1.0, 0.6, -1.0, -0.5};
  double TOLER = 0.2, ALPHA = 0.05;
  std::vector<int> LAGQ = {2, 4, 6};
  std::vector<double> D2CRIT = {5.99, 5.99};
  int iseed1 = 7, iseed2 = 8, ix = 1, iy = 2, iz = 3, iprint = 0;
  std::string name = "fen.out";

  std::string control() const {
    auto list = [](const auto& v) {
      std::string s;
      for (auto x : v) s += std::to_string(x) + " ";
      return s;
    };
    std::string s;
    s += std::to_string(NOB) + " " + std::to_string(NAC) + " " + std::to_string(ND) + " " + std::to_string(NK) + " " +
         std::to_string(NP) + " " + std::to_string(MSPAN) + " " + std::to_string(NM) +
         (marquent ? " " + std::to_string(MHM) : std::string()) + "\n";
    s += std::to_string(ISEVEN) + " " + std::to_string(CHC) + " " + std::to_string(ICRI) + " " + std::to_string(ICFLAG) + "\n";
    s += std::to_string(MCIT) + " " + std::to_string(NSCART) + " " + std::to_string(IMODEL) + " " + std::to_string(VARE) +
         " 3 " + std::to_string(PXA.size()) + "\n";
    s += list(RXA) + "\n" + list(PXA) + "\n";
    s += std::to_string(TOLER) + " " + std::to_string(ALPHA) + "\n";
    s += std::to_string(LAGQ.size()) + "\n" + list(LAGQ) + "\n" + list(D2CRIT) + "\n";
    s += std::to_string(iseed1) + " " + std::to_string(iseed2) + " " + std::to_string(ix) + " " + std::to_string(iy) +
         " " + std::to_string(iz) + "\n";
    s += std::to_string(iprint) + "\n" + name + "\n";
    return s;
  }
};

// The header as the control values give it.
// The fields of values written one by one with `f`, after one blank (a
// record of a list, ten or fewer values).
template <class T>
std::string fields(const char* f, const std::vector<T>& values) {
  std::string l = " ";
  for (const T& v : values) l += fmt(f, {v});
  return l;
}

// Independent fit of y = a + b z by the 2x2 normal equations (Cramer's rule):
// coefficients, residuals, SSR, SST about the mean, and the AIC-type regime
// criterion n ln(SSR/n) + 2*2.
struct Fit {
  double a = 0, b = 0, ssr = 0, sst = 0, w = 0;
  int n = 0;
  int dropped = 0;  // lags zeroed by a subset step
  std::vector<double> res;
};
inline Fit fit_line(const std::vector<double>& y, const std::vector<double>& z) {
  Fit f;
  f.n = static_cast<int>(y.size());
  double sz = 0, szz = 0, sy = 0, szy = 0;
  for (int i = 0; i < f.n; ++i) {
    sz += z[i];
    szz += z[i] * z[i];
    sy += y[i];
    szy += z[i] * y[i];
  }
  const double det = f.n * szz - sz * sz;
  f.a = (szz * sy - sz * szy) / det;
  f.b = (f.n * szy - sz * sy) / det;
  const double ybar = sy / f.n;
  for (int i = 0; i < f.n; ++i) {
    const double e = y[i] - f.a - f.b * z[i];
    f.res.push_back(e);
    f.ssr += e * e;
    f.sst += (y[i] - ybar) * (y[i] - ybar);
  }
  f.w = f.n * std::log(f.ssr / f.n) + 2.0 * 2;
  return f;
}

// y = b z through the origin: b = sum zy / sum zz; criterion n ln(SSR/n) + 2.
inline Fit fit_origin(const std::vector<double>& y, const std::vector<double>& z) {
  Fit f;
  f.n = static_cast<int>(y.size());
  double szz = 0, szy = 0, sy = 0;
  for (int i = 0; i < f.n; ++i) {
    szz += z[i] * z[i];
    szy += z[i] * y[i];
    sy += y[i];
  }
  f.a = 0.0;
  f.b = szy / szz;
  const double ybar = sy / f.n;
  for (int i = 0; i < f.n; ++i) {
    const double e = y[i] - f.b * z[i];
    f.res.push_back(e);
    f.ssr += e * e;
    f.sst += (y[i] - ybar) * (y[i] - ybar);
  }
  f.w = f.n * std::log(f.ssr / f.n) + 2.0 * 1;
  return f;
}

inline std::vector<std::string> header(const Study& s) {
  std::vector<std::string> h;
  if (s.marquent) {
    append(h, fmt("(' ','MARQUENT (mainpgm) February 2004',/,' ','Estimate of 2-regimes SSETAR model - Setarma comparison')", {}));
    append(h, fmt("(' ','NOB,NAC,ND,NK,NP,MSPAN,NM,MHM= ',/,' ',8I7)",
                  {s.NOB, s.NAC, s.ND, s.NK, s.NP, s.MSPAN, s.NM, s.MHM}));
  } else {
    append(h, fmt("(' ','FENMORO (mainpgm) December 2002',/,' ','Estimate of 2-regimes TAR model - Setarma comparison')", {}));
    append(h, fmt("(' ','NOB,NAC,ND,NK,NP,MSPAN,NM= ',/,' ',7I7)", {s.NOB, s.NAC, s.ND, s.NK, s.NP, s.MSPAN, s.NM}));
  }
  append(h, fmt("(' ','ISEVEN,CHC,ICRI,ICFLAG',I2,F10.4,2I2)", {s.ISEVEN, s.CHC, s.ICRI, s.ICFLAG}));
  h.push_back(" iseed1, iseed2, ix, iy, iz");
  append(h, fmt("(' ',5I10)", {s.iseed1, s.iseed2, s.ix, s.iy, s.iz}));
  h.push_back(" MCIT, NSCART, IMODEL, VARE, NREGP1, NOPXA");
  append(h, fmt("(' ',2I8,I3,F10.4,I4,I5)", {s.MCIT, s.NSCART, s.IMODEL, s.VARE, 3, static_cast<int>(s.PXA.size())}));
  h.push_back(" (RXA(I), I =1 , NREGP1)");
  h.push_back(fields("(F7.4)", s.RXA));
  h.push_back(" (PXA(I), I =1 , NOPXA)");
  h.push_back(fields("(F7.4)", s.PXA));
  h.push_back(free_line({"TOLER ", s.TOLER}));
  h.push_back(free_line({"ALPHA ", s.ALPHA}));
  h.push_back(free_line({static_cast<int>(s.LAGQ.size()), " lag test Q"}));
  h.push_back(fields("(I7)", s.LAGQ));
  h.push_back(" critical values test d2 for regime ");
  h.push_back(fields("(F10.4)", s.D2CRIT));
  h.push_back(" data printout file");
  h.push_back(" " + s.name + std::string(72 - s.name.size(), ' '));
  append(h, fmt("(' ','stampa serie originale e stimata iprint ',I6)", {s.iprint}));
  h.push_back(" //");
  return h;
}

}  // namespace tartest
