// The header and the summary PLIMVET appends to its printout.
#include "common/meanse.hpp"
#include "common/textio.hpp"
#include "subarma/study.hpp"

namespace subarma {

using common::out_range;
using common::WRITE;

// Echoes the inputs and the true lags before any replication runs, so it needs a checked control
// record and the result of NZLAGS, but no tallies.
void write_header(const PlimvetControl& c, const TrueLags& t) {
  const int u = PRINT_UNIT;
  WRITE(u, "(' ','PLIMVET: DRIVER ROUTINE HYBRID (CHINIT+GLM1)')");
  WRITE(u, "(' ','MP,MQ,N,NSCART,NAC,MAXIT = ',6I5)", {c.MP, c.MQ, c.N, c.NSCART, c.NAC, c.MAXIT});
  WRITE(u, "(' ','AR PARAMETERS P')");
  // The format holds seven values and is reused for more: eight coefficients print as a line of
  // seven and a line of one.
  WRITE(u, "(' ',7F10.4)", {out_range(c.P, 1, c.MP)});
  WRITE(u, "(' ','MA PARAMETERS Q')");
  WRITE(u, "(' ',7F10.4)", {out_range(c.Q, 1, c.MQ)});
  WRITE(u, "(' ','numero di parametri autoregressivi npzp ',I5)", {t.npzp});
  // MP + MQ is at most 10 and MQ at least 1, so there are at most nine lags and they fit on one
  // line.
  WRITE(u, "(' ','lag:',22I3)", {out_range(t.lagzp, 1, t.npzp)});
  WRITE(u, "(' ','numero di parametri somma mobile nqzq ',I5)", {t.nqzq});
  WRITE(u, "(' ','lag:',22I3)", {out_range(t.lagzq, 1, t.nqzq)});
  WRITE(u, "(' ','ERROR VARIANCE VARE = ',D14.6)", {c.VARE});
  WRITE(u, "(' ','Numero di parametri da stimare nparam = ',I4)", {c.nparam});
  WRITE(u, "(' ','parameters lower bound')");
  WRITE(u, "(7F10.4)", {out_range(c.lower, 1, c.nparam)});
  WRITE(u, "(' ','parameters upper bound')");
  WRITE(u, "(7F10.4)", {out_range(c.upper, 1, c.nparam)});
  WRITE(u, "(' ','prob that any coeff is non zero psbst = ',F7.4)", {c.psbst});
  WRITE(u, "(' ','simulated annealing parameters t0, n, rho, nt')");
  // The order here is t0, n, rho, nt, matching the caption above it, while the control record has
  // n before t0.
  WRITE(u, "(' ',F10.4,I10,F10.4,I10)", {c.t0, c.n, c.rho, c.nt});
  WRITE(u, "(' ','N. REPL. MCIT = ',I10)", {c.MCIT});
  WRITE(u, "(' ','data printout file')");
  // A72 matches the width of the name field read from the control file.
  WRITE(u, "(' ',A72)", {c.printout});
  WRITE(u, "(' ','//')");
}

namespace {

// A mean-se pair over `count` values, 0.0000 0.0000 when there are none.
common::MeanSePair pair(const common::MeanSe& s, double count) {
  // Avoids a division by a zero count, as when no replication identified the model or a lag was
  // never selected.
  return count > 0 ? s.pair(count) : common::MeanSePair{};
}

}  // namespace

// Reads the tallies without changing them. Each mean must be given the count of values added to
// it: iiden for the identified replications, kiter for all fitted ones, poscount for a single
// position.
void write_summary(const PlimvetControl& c, const TrueLags& t, const Tallies& tl) {
  const int u = PRINT_UNIT;
  const common::Format& two = common::format("(' ',2F10.4)");
  auto line2 = [&](const common::MeanSe& s, double count) {
    const common::MeanSePair p = pair(s, count);
    WRITE(u, two, {p.mean, p.se});
  };
  const double ni = tl.iiden, nk = tl.kiter;
  WRITE(u, "(' ','Monte Carlo statistics:iiden= ',I5,5X,'kiter = ',I5)", {tl.iiden, tl.kiter});
  WRITE(u, "(' ','Id. esatta: parametri (media, sqm)')");
  // Dividing by ni is right for every slot printed: an identified model contains all npzp true AR
  // lags, so slots 1..npzp each received one value per identification. The same holds for the MA
  // slots below.
  for (int i = 1; i <= t.npzp; ++i) line2(tl.arslot(i), ni);
  for (int j = 1; j <= t.nqzq; ++j) line2(tl.maslot(j), ni);
  WRITE(u, "(' ','Id. esatta: var. serie, res., aic (media, sqm)')");
  line2(tl.ivar, ni);
  line2(tl.ires, ni);
  line2(tl.iaic, ni);
  WRITE(u, "(' ','numero di id. numero par. AR ',F10.4)", {tl.armatch});
  WRITE(u, "(' ','numero di id. numero par. MA ',F10.4)", {tl.mamatch});
  WRITE(u, "(' ','Tutte le repl.: num. par. AR e MA (media, sqm)')");
  line2(tl.nar, nk);
  line2(tl.nma, nk);
  WRITE(u, "(' ','Tutte le repl.: parametri (media, sqm)')");
  const common::Format& three = common::format("(' ',3F10.4)");
  // Positions 1..MP are AR lags and the rest MA lags. The mean covers only the replications that
  // selected the lag: chosen in 30 of 100, it averages 30 values, not 70 zeros as well. The third
  // column is that count.
  for (int r = 1; r <= c.nparam; ++r) {
    const common::MeanSePair p = nk > 0 ? pair(tl.pos(r), tl.poscount(r)) : common::MeanSePair{};
    WRITE(u, three, {p.mean, p.se, tl.poscount(r)});
  }
  WRITE(u, "(' ','Tutte le repl.: var. serie, res., aic (media, sqm)')");
  line2(tl.var, nk);
  line2(tl.res, nk);
  line2(tl.aic, nk);
  // Each replication raises either kiter or nofit, so together they make up the MCIT replications
  // run; the line appears only if some had no fit.
  if (tl.nofit > 0) WRITE(u, "(' ','replications without a fitted model (not tallied) ',I10)", {tl.nofit});
}

}  // namespace subarma
