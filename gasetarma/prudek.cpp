// PRUDEK: one genetic algorithm per delay, the best chromosome over delays.
#include "gasetarma/prudek.hpp"

#include <string>
#include <utility>

#include "common/ga_steps.hpp"
#include "common/numeric.hpp"
#include "common/random.hpp"
#include "common/textio.hpp"
#include "gasetarma/chromosome.hpp"
#include "gasetarma/ga_internal.hpp"

namespace gasetarma {

namespace {

// F number of the report when the genetic algorithm cannot start.
constexpr int GA_CANNOT_START = 99;
constexpr int CONTROL_UNIT = 5;

// Whether a constant series, rather than MSPAN, keeps every member from
// being fitted.
bool series_is_the_cause(const GaControls& c) { return c.constant_series && c.NOB - c.NOFF >= c.MSPAN; }

// Builds member j of delay d from fresh draws until it can be fitted; the
// member and its fitness go into w.IPOP column j and w.FIT(j).
void initial_member(GaRun& g, int d, int j) {
  const GaControls& c = g.c;
  GaWork& w = g.w;
  const int NBIT = c.NBIT(), NK = c.NK;
  const int LO = c.MSPAN + 1, HI = c.NOB - c.MSPAN;
  for (int attempt = 1;; ++attempt) {
    w.ICHR.fill(0);
    TOBITS(w.IB, NBIT, d);
    for (int i = 1; i <= NBIT; ++i) w.ICHR(i) = w.IB(i);
    const int NTHR = std::max(0, std::min(NK - 1, common::NINT(NK * g.u() - 0.5)));
    for (int t = 1; t <= NTHR; ++t) {
      const int q = std::max(LO, std::min(HI, common::NINT((HI - LO) * g.u() + LO)));
      w.ICHR(NBIT + q - c.MSPAN) = 1;
    }
    int p = c.me();
    for (int b = 1; b <= NTHR + 1; ++b) NEWBLK(g, w.ICHR, p);
    int ifault = 0;
    const double FFB = g.fit.fit(w.ICHR, 0, ifault);
    if (ifault == 0) {
      detail::copy_words(w.ICHR.data(), w.member(j), c.MCHRO());
      w.FIT(j) = FFB;
      return;
    }
    if (attempt >= MAX_INITIAL_REDRAWS) {
      // A constant series read from a file is that file's fault, not the
      // control file's.
      const bool series_file = series_is_the_cause(c) && !c.series_file.empty();
      common::io_error(common::Stmt::READ, GA_CANNOT_START, CONTROL_UNIT,
                       series_file ? c.series_file : c.control_file, initial_member_failure_text(c, d, j));
    }
  }
}

}  // namespace

UniformSource seed3_uniforms(common::SEED3& seed) { return UniformSource(seed); }

std::string initial_member_failure_text(const GaControls& c, int d, int j) {
  std::string head = "genetic algorithm, delay " + std::to_string(d) + ", member " + std::to_string(j) +
                     ": no chromosome could be fitted in " + std::to_string(MAX_INITIAL_REDRAWS) +
                     " attempts; ";
  if (c.NOB - c.NOFF < c.MSPAN)
    return head + "item MSPAN: value " + std::to_string(c.MSPAN) + " exceeds NOB - NM = " +
           std::to_string(c.NOB - c.NOFF) + " (no regime can hold MSPAN observations)";
  if (series_is_the_cause(c))
    return head + "the series is constant (its " + std::to_string(c.NOB) +
           " values are all the same): every regression on it is singular";
  return head + "every chromosome drawn fails to decode or gives a singular regression "
                "(check MSPAN, NK, IARMIN..IARMAX against the series)";
}

namespace detail {

// Clears what an earlier delay left in the work arrays. w.ICHR is not cleared here because
// initial_member does so at every attempt.
void delay_setup(GaRun& g) {
  const GaControls& c = g.c;
  GaWork& w = g.w;
  const int NL = c.NL, MCHRO = c.MCHRO();
  for (int j = 1; j <= NL; ++j) {
    int* a = w.member(j);
    int* b = w.IPOP2.col(j);
    for (int i = 0; i < MCHRO; ++i) a[i] = b[i] = 0;
    w.FIT(j) = w.CUM(j) = w.FIT2(j) = 0.0;
  }
  for (common::IVec* v : {&w.IBEST, &w.IPA, &w.IPB, &w.ICA, &w.ICB})
    for (int i = 1; i <= MCHRO; ++i) (*v)(i) = 0;
  w.IB.fill(0);
  for (int i = 1; i <= c.NCX; ++i) w.LAGLST(i) = 0;
}

void initial_population(GaRun& g, int d) {
  for (int j = 1; j <= g.c.NL; ++j) initial_member(g, d, j);
  if (g.ed.progress) common::WRITE_FREE(common::CONSOLE, {"     Iterazione ..... "});
}

// Must run before elitism: the comparison and the printed line need BESTSOFAR as the earlier
// passes left it.
void evaluation_pass(GaRun& g, DelayRun& r, double& P2, double& P1, PrudekOut& out) {
  const GaControls& c = g.c;
  ++r.IGEN;
  if (g.ed.progress) common::WRITE_FREE(common::CONSOLE, {r.IGEN});
  r.scan = common::scan_best_worst(g.w.FIT, c.NL);
  if (common::improves(r.scan.FBEST, r.BESTSOFAR)) {
    if (g.ed.progress)
      common::WRITE(g.ed.IOUT, "(' ',4X,I10,' : ',D12.5,' -> ',D12.5)", {r.IGEN - 1, r.BESTSOFAR, r.scan.FBEST});
    out.ITLAST = r.IGEN - 1;
    r.NSTALE = 0;
  } else {
    ++r.NSTALE;
  }
  // Stagnation: the switch is never undone, and P2, P1 are the caller's.
  if (r.NSTALE >= c.NSTAG) {
    P2 = c.P2ALT;
    P1 = c.P1ALT;
  }
}

// Keeps w.IBEST and the population in step: on true, member IBESTM is saved as the elite; on
// false, the stored elite is written into column IBESTM and so takes part in the selection that
// follows.
void elitism(GaRun& g, DelayRun& r) {
  GaWork& w = g.w;
  if (common::elitism(w.FIT, r.scan, r.BESTSOFAR))
    copy_words(w.member(r.scan.IBESTM), w.IBEST.data(), g.c.MCHRO());
  else
    copy_words(w.IBEST.data(), w.member(r.scan.IBESTM), g.c.MCHRO());
}

// Returns false before any draw or copy, leaving the population as it was. Otherwise one uniform
// is drawn per slot.
bool selection(GaRun& g) {
  const int NL = g.c.NL, MCHRO = g.c.MCHRO();
  GaWork& w = g.w;
  if (!common::roulette_wheel(w.FIT, NL, w.CUM)) return false;
  for (int j = 1; j <= NL; ++j) {
    const int k = common::roulette_pick(w.CUM, NL, g.u());
    // Picks go to the second buffers because a member can be picked several times, and writing in
    // place would overwrite members still to be picked. The fitness travels with its words.
    w.FIT2(j) = w.FIT(k);
    copy_words(w.member(k), w.IPOP2.col(j), MCHRO);
  }
  // The selected members become the population (buffers exchanged, no
  // copy; both are sized alike, so nothing is allocated).
  std::swap(w.IPOP, w.IPOP2);
  // Both pairs must be exchanged together, or FIT(j) would no longer belong to column j.
  std::swap(w.FIT, w.FIT2);
  return true;
}

void reproduction(GaRun& g, double P2, double P1) {
  const int NL = g.c.NL, MCHRO = g.c.MCHRO();
  GaWork& w = g.w;
  // The pair count is truncated: NL = 50 and P2 = 0.7 give 17.5, hence 17 pairs.
  crossover(g, common::INT(NL * P2 / 2));
  // Mutation of every member; a mutant that cannot be fitted is dropped.
  for (int j = 1; j <= NL; ++j) {
    // Mutation works on a copy, so after a failed fit column j and FIT(j) still hold the member as
    // crossover left it.
    copy_words(w.member(j), w.ICHR.data(), MCHRO);
    const int K = mask_mutation(g, j, P1);
    lag_mutation(g, K, P1);
    int ifault = 0;
    const double FFB = g.fit.fit(w.ICHR, 0, ifault);
    if (ifault == 0) {
      w.FIT(j) = FFB;
      copy_words(w.ICHR.data(), w.member(j), MCHRO);
    }
  }
}

void end_of_delay(GaRun& g, const DelayRun& r, PrudekOut& out, double& BESTNAIC, common::IVec& IBESTALL) {
  GaWork& w = g.w;
  const bool print = g.ed.progress;
  int ifault = 0;
  // Refitting the elite is needed because K, S2 and NAIC describe the last successful fit, which
  // was usually of another chromosome.
  out.FBEST = g.fit.fit(w.IBEST, print ? 1 : 0, ifault);
  double SSQTOT = 0.0;
  for (int j = 1; j <= g.fit.K(); ++j) SSQTOT += g.fit.S2(j);
  out.SSQTOT = SSQTOT;
  if (print) {
    const int IOUT = g.ed.IOUT;
    common::WRITE(IOUT, "(1X,/,4X,'End genetic algorithm : iter, iter2 = ',2I10)", {r.IGEN - 1, out.ITLAST});
    common::WRITE(IOUT, "(' ','ixfla1 = ',I5)", {ifault});
    common::WRITE(IOUT, "(1X,4X,'Migliore cromosoma ',I4,2X,'Fitn.Funct.',E12.5)", {r.scan.IBESTM, out.FBEST});
    common::WRITE(IOUT, "(' ',70I1)", {common::out_range(w.IBEST, 1, g.c.MCHRO())});
    common::WRITE(IOUT, "(' ','Pooled res. sum of squares, criterion ',2D15.6)", {SSQTOT, g.fit.NAIC()});
  }
  // Ties between delays keep the earlier delay.
  if (g.fit.NAIC() < BESTNAIC) {
    BESTNAIC = g.fit.NAIC();
    for (int i = 1; i <= g.c.MCHRO(); ++i) IBESTALL(i) = w.IBEST(i);
  }
}

}  // namespace detail

void PRUDEK(const GaControls& c, double& P2, double& P1, FitnessRef fit, UniformSource& u, GaWork& w,
            common::IVec& IBESTALL, PrudekOut& out, int& IEXIT, const PrudekEdition& ed) {
  GaRun g{c, w, fit, u, ed};
  double BESTNAIC = common::HUGE;
  for (int i = 1; i <= c.MCHRO(); ++i) IBESTALL(i) = 0;

  for (int d = 1; d <= c.NDYP; ++d) {
    detail::delay_setup(g);
    detail::initial_population(g, d);
    detail::DelayRun r;
    out.ITLAST = 0;
    for (;;) {
      detail::evaluation_pass(g, r, P2, P1, out);
      detail::elitism(g, r);
      if (r.IGEN > c.MAXIT) break;
      if (!detail::selection(g)) {
        // Total fitness below TINY: the run is abandoned, nothing printed.
        IEXIT = PRUDEK_ABANDONED;
        out.FBEST = r.scan.FBEST;
        out.LCHROM = fit.LCHROM();
        return;
      }
      detail::reproduction(g, P2, P1);
    }
    detail::end_of_delay(g, r, out, BESTNAIC, IBESTALL);
  }
  out.LCHROM = fit.LCHROM();
}

}  // namespace gasetarma
