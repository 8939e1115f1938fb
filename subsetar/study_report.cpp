// Printout of the subset SETAR studies: the header and the summary by
// selection cell.
#include "common/textio.hpp"
#include "subsetar/study.hpp"

namespace subsetar {

using common::out_range;
using common::WRITE;

// The last field, search, selects the branches in the shared code; the slash in the banner format
// splits it into two printed lines.
const StudyOptions LORVANTH{
    "lorvanth.txt",
    "(' ','lorvanth (mainpgm) February 2004',/,' ','estimate the input list of k-regimes subset Setar')", false};
const StudyOptions KESTOVAR{
    "kestovar.txt",
    "(' ','kestovar (mainpgm) February 2004',/,' ','estimate 2-regimes subset Setar by least squares search')",
    true};

// Runs after read_control has accepted the whole file, so the counts used here as loop and range
// ends need no second check.
void write_header(const StudyOptions& o, const StudyControl& c) {
  const int u = PRINT_UNIT;
  WRITE(u, o.banner);
  WRITE(u, "(' ','number of replications nrepl = ',I10)", {c.nrepl});
  WRITE(u, "(' ','NOB,NSCART,NAC,MSPAN,NM,NDYP,NHK,NHP= ',/,' ',I10,7I5)",
        {c.NOB, c.NSCART, c.NAC, c.MSPAN, c.NM, c.NDYP, c.NHK, c.NHP});
  WRITE(u, "(' ','Lag for Q computation NHHQ ',I5)", {c.NHHQ});
  WRITE(u, "(' ',10I5)", {out_range(c.LAGQ, 1, c.NHHQ)});
  WRITE(u, "(' ','livello di significat. dei test alpha = ',F10.4)", {c.alpha});
  WRITE(u, "(' ','data printout file')");
  WRITE(u, "(' ',A72)", {c.printout});
  WRITE(u, "(' ','data file for storing Ljung-Box test Q values')");
  WRITE(u, "(' ',A72)", {c.qvalues});
  WRITE(u, "(' ','data file for storing Li-McLeod test QQ values')");
  WRITE(u, "(' ',A72)", {c.qqvalues});
  WRITE(u, "(' ','TRUE MODEL : ND90,NREG90 ',2I5)", {c.ND90, c.NREG90});
  WRITE(u, "(' ','THRESHOLD PARAMETERS ')");
  // There is one bound more than regimes: a true model of 2 regimes shows 3 values, the outer two
  // included.
  WRITE(u, "(' ',7F10.4)", {out_range(c.R90, 1, c.NREG90 + 1)});
  // Each row of the two matrices is gathered in these vectors for printing; only the first NP90(j)
  // entries belong to the current regime.
  common::IVec lags(MAXLAG, 0);
  common::Vec coef(MAXLAG, 0.0);
  for (int j = 1; j <= c.NREG90; ++j) {
    WRITE(u, "(' ','REGIME ',I5,5X,'AR LAGS AND COEFFICIENTS ',I5)", {j, c.NP90(j)});
    for (int i = 1; i <= c.NP90(j); ++i) {
      lags(i) = c.LAG90(j, i);
      coef(i) = c.COEF90(j, i);
    }
    WRITE(u, "(' ',14I5)", {out_range(lags, 1, c.NP90(j))});
    WRITE(u, "(' ',7F10.4)", {out_range(coef, 1, c.NP90(j))});
  }
  if (o.search) WRITE(u, "(' ','ISEVEN,CHC',I5,F10.4)", {c.ISEVEN, c.CHC});
  WRITE(u, "(' ','//')");
}

namespace {

void write_cell(const StudyOptions& o, const StudyControl& c, const CellTally& T, int d, int k) {
  const int u = PRINT_UNIT;
  const double n = T.CELLN;
  common::write_cell(u, d, k, n, [&] {
    for (int v = 1; v <= k + 1; ++v) common::write_mean_se(u, "(' ','threshold(mean,se)',5X,2F12.4)", T.THR(v), n);
    for (int j = 1; j <= k; ++j) {
      common::write_regime_lines(u, j, n, T.NJ(j), nullptr, &T.S2(j));
      common::write_mean_se(u, "(' ','CONSTANT : mean,se ',2F12.4)", T.CON(j), n);
      // Each order chosen for regime j with its lags' coefficients; kestovar
      // also gives their standard errors.
      if (!o.search) {
        T.AR.write(u, j, c.NHP, c.NHP, common::AR_ORDER_LINE);
      } else {
        T.AR.write(u, j, c.NHP, c.NHP, common::AR_ORDER_LINE, "(' ','lag ',I5,' occurs ',F5.0,' mean,se ',2F12.4)");
        T.AR.write_values(u, j, c.NHP, c.NHP, "(' ','lag ',I5,' occurs ',F5.0,' SE: mean,se ',2F12.4)", T.SE);
      }
    }
    common::write_variance_lines(u, n, T.OBSVAR, T.RESVAR, T.NAIC);
    T.PT.write(u, n, c.NHHQ, c.LAGQ);
  });
}

}  // namespace

void write_summary(const StudyOptions& o, const StudyControl& c, const Tallies& t) {
  // KESTOVAR fits two regimes only: its rows k = 1, 2 (k = 1 never occurs).
  const int kmax = o.search ? 2 : c.NHK;
  for (int d = 1; d <= c.NDYP; ++d)
    for (int k = 1; k <= kmax; ++k) write_cell(o, c, t.cell(d, k), d, k);
  // Replications without a selected model belong to no cell; counted here so
  // that the cells' counts and this line add up to nrepl.
  t.write_nomodel(PRINT_UNIT, "(' ','replications without a selected model (in no cell) ',I10)");
}

}  // namespace subsetar
