// WEXOR and GATHRSRCH: the genetic threshold search over cut points.
#include "tar/wexor.hpp"

#include <algorithm>
#include <string>
#include <utility>

#include "common/capacity.hpp"
#include "common/ga_steps.hpp"
#include "common/numeric.hpp"
#include "common/textio.hpp"

namespace tar {

namespace {

// F number of the report when the search cannot start.
constexpr int SEARCH_CANNOT_START = 99;

void copy_member(const int* from, common::IVec& to, int n) { std::copy(from, from + n, to.data()); }
void store_member(const common::IVec& from, int* to, int n) { std::copy(from.data(), from.data() + n, to); }

// Fitness of ch; a failed fit counts as 0.0. `memo`: FITREGSUM through the
// memo of the search.
double evaluate(const CutEdition& ed, const common::IVec& ch, int NGENE, FitnessData& D, TarModel& M,
                RegimeStats* S, CutMemo* memo) {
  int IERR = 0;
  const double f = ed.pooled ? FITPOOL(ch, NGENE, IERR, D, M, *S)
                   : memo != nullptr ? memo->fitregsum(ch, NGENE, IERR, D, M)
                                     : FITREGSUM(ch, NGENE, IERR, D, M);
  return IERR != 0 ? 0.0 : f;
}

// Evaluation of members 1..nl into FIT, then the pass's best (the first
// largest fitness above 0.0, member 1 when none is: the best member is then
// the one a run that never saw a positive fitness started from) and worst
// (the first smallest).
common::PassScan evaluate_population(const CutControls& c, CutWork& w, FitnessData& D, TarModel& M,
                                     RegimeStats* S, const CutEdition& ed) {
  CutMemo* memo = ed.memo && !ed.pooled ? &w.memo : nullptr;
  if (memo != nullptr) memo->next_generation();
  for (int k = 1; k <= c.nl; ++k) {
    copy_member(w.member(k), w.ICHR, c.NGENE);
    w.FIT(k) = evaluate(ed, w.ICHR, c.NGENE, D, M, S, memo);
  }
  return common::scan_best_worst(w.FIT, c.nl);
}

}  // namespace

std::string cut_redraw_failure_text(const CutControls& c, int MAXLAG, int i) {
  const std::string head = "genetic threshold search, member " + std::to_string(i) +
                           ": no admissible cut-point chromosome in " + std::to_string(MAX_CUT_REDRAWS) +
                           " attempts; ";
  if (c.NK < 2)
    return head + "item NK: value " + std::to_string(c.NK) + " below 2 (at most NK-1 cuts, and every member has one)";
  const long need = cut_room_needed(MAXLAG, c.mspan);
  if (c.NOBS < need)
    return head + "item mspan: value " + std::to_string(c.mspan) + " leaves no room for a cut: NOB = " +
           std::to_string(c.NOBS) + " is below " + std::to_string(need) + " (2*MAXLAG + 2*mspan + 1, MAXLAG = " +
           std::to_string(MAXLAG) + " the largest of ND and the AR orders)";
  return head + "the admissible cut positions are too few to be drawn (check mspan and NK against NOB)";
}

void cut_search(const CutControls& c, const common::IVec& ORD, CutWork& w, FitnessData& D, TarModel& M,
                RegimeStats* S, CutUniforms& u, CutOut& out, int& IEXIT, const CutEdition& ed) {
  const int nl = c.nl, NG = c.NGENE;
  if (nl < 1 || nl > w.LDPOP) common::capacity_fail("WEXOR", "nl", nl, w.LDPOP);
  if (NG > w.NGENE) common::capacity_fail("WEXOR", "NGENE", NG, w.NGENE);
  if (c.NOBS > NG) common::capacity_fail("WEXOR", "NOBS (beyond NGENE)", c.NOBS, NG);
  if (c.NK > ORD.hi()) common::capacity_fail("WEXOR", "NK", c.NK, ORD.hi());
  if (c.NK > MAXREG) common::capacity_fail("WEXOR", "NK", c.NK, MAXREG);
  if (c.ND < 0) common::limits_fail("WEXOR", "ND", c.ND, 0, NG);
  if (ed.pooled && S == nullptr) common::program_fault("GATHRSRCH: no statistics tables lent to FITPOOL");

  // 1. Clear.
  for (int i = 1; i <= nl; ++i) {
    std::fill(w.member(i), w.member(i) + NG, 0);
    std::fill(w.IPOP2.col(i), w.IPOP2.col(i) + NG, 0);
    w.FIT(i) = 0.0;
    w.FCUM(i) = 0.0;
  }
  for (int q = 1; q <= NG; ++q) w.IBEST(q) = w.ICA(q) = w.ICB(q) = 0;
  w.memo.reset();

  // 2. Range of the cuts.
  const int MAXLAG = cut_maxlag(c.ND, ORD, c.NK);
  const int lo = MAXLAG + 1, hi = c.NOBS - MAXLAG;
  auto feasible = [&](const common::IVec& ch) { return cut_feasible(ch, NG, MAXLAG, c.NK, c.mspan); };

  // 3. Initial population.
  for (int i = 1; i <= nl; ++i) {
    const int n = std::max(1, std::min(c.NK - 1, common::NINT(c.NK * u() - 0.5)));
    for (int q = 1; q <= NG; ++q) w.ICHR(q) = 0;
    int placed[MAXREG];  // genes set by the attempt, cleared before the next
    std::fill(placed, placed + MAXREG, 1);
    for (int attempt = 1;; ++attempt) {
      for (int k = 0; k < n; ++k) w.ICHR(placed[k]) = 0;
      for (int k = 0; k < n; ++k) {
        const double x = (hi - lo) * u() + lo;
        const int pos = std::max(lo, std::min(hi, common::NINT(x)));
        // Beyond the chromosome only when no cut fits at all (CUTCHECK: no room).
        placed[k] = std::min(pos, NG);
        if (pos <= NG) w.ICHR(pos) = 1;
      }
      if (feasible(w.ICHR)) {
        store_member(w.ICHR, w.member(i), NG);
        break;
      }
      if (attempt >= MAX_CUT_REDRAWS)
        common::io_error(common::Stmt::READ, SEARCH_CANNOT_START, c.control_unit, c.control_file,
                         cut_redraw_failure_text(c, MAXLAG, i));
    }
  }

  // 4. Seeded member.
  if (ed.seed_member && NG >= SEED_GENE) {
    std::fill(w.member(1), w.member(1) + NG, 0);
    w.member(1)[SEED_GENE - 1] = 1;
  }

  // 5. Initial evaluation (FIT is filled too, unread before the first
  // generation overwrites it); member 1 stands as the best when no fitness
  // is positive.
  common::PassScan pass = evaluate_population(c, w, D, M, S, ed);
  copy_member(w.member(pass.IBESTM), w.IBEST, NG);
  double FELITE = pass.FBEST;
  out.FBEST = pass.FBEST;
  out.best = pass.IBESTM;
  if (ed.loop_needs_maxit && c.maxit <= 0) {
    out.generations = 0;
    return;
  }

  // 6.
  int iter2 = 0, g = 0;
  if (ed.console) common::WRITE_FREE(common::CONSOLE, {"     Iterazione ..... "});

  // 7. Generations.
  const common::Format& improved = common::format("(' ',4X,I10,' : ',F12.5,' -> ',F12.5)");
  for (;;) {
    ++g;
    if (ed.console) common::WRITE_FREE(common::CONSOLE, {g});
    // Evaluation: ties keep the lower index for the best and for the worst.
    pass = evaluate_population(c, w, D, M, S, ed);
    if (common::improves(pass.FBEST, FELITE)) {
      common::WRITE(c.IOUT, improved, {g - 1, FELITE, pass.FBEST});
      iter2 = g - 1;
    }
    // Elitism.
    if (common::elitism(w.FIT, pass, FELITE))
      copy_member(w.member(pass.IBESTM), w.IBEST, NG);
    else
      store_member(w.IBEST, w.member(pass.IWORSTM), NG);
    if (g > c.maxit) break;

    // Selection probabilities; a total below TINY abandons the run.
    if (!common::roulette_wheel(w.FIT, nl, w.FCUM)) {
      IEXIT = WEXOR_ABANDONED;
      out.FBEST = pass.FBEST;
      out.best = pass.IBESTM;
      out.iter2 = iter2;
      out.generations = g;
      return;
    }

    // Roulette; the selected members become the population (buffers of the
    // same size exchanged, nothing allocated).
    for (int k = 1; k <= nl; ++k) {
      const int j = common::roulette_pick(w.FCUM, nl, u());
      std::copy(w.member(j), w.member(j) + NG, w.IPOP2.col(k));
    }
    std::swap(w.IPOP, w.IPOP2);

    // One-point crossover, kept only when both children are feasible.
    const int NCROSS = common::INT(nl * c.p2 / 2);
    for (int pair = 0; pair < NCROSS; ++pair) {  // ends also at NCROSS = INT_MAX
      const int I1 = std::max(1, std::min(nl, common::NINT(nl * u() + 0.5)));
      const int I2 = (I1 + common::NINT((nl - 1) * u() + 0.5) - 1) % nl + 1;
      const int cut = std::max(1, std::min(NG - 1, common::NINT((NG - 1) * u() + 0.5)));
      copy_member(w.member(I1), w.ICA, NG);
      copy_member(w.member(I2), w.ICB, NG);
      for (int q = cut + 1; q <= NG; ++q) std::swap(w.ICA(q), w.ICB(q));
      if (feasible(w.ICA) && feasible(w.ICB)) {
        store_member(w.ICA, w.member(I1), NG);
        store_member(w.ICB, w.member(I2), NG);
      }
    }

    // Gene-wise mutation of every member, kept only when feasible.
    for (int k = 1; k <= nl; ++k) {
      copy_member(w.member(k), w.ICHR, NG);
      for (int j = lo; j <= hi; ++j)
        if (u() <= c.p1) w.ICHR(j) = 1 - w.ICHR(j);
      if (feasible(w.ICHR)) store_member(w.ICHR, w.member(k), NG);
    }
  }

  // 8. End: IBEST evaluated last, so the records describe it.
  const double f = evaluate(ed, w.IBEST, NG, D, M, S, nullptr);
  const double FBEST = pass.FBEST;
  const int best = pass.IBESTM;
  out.FBEST = FBEST;
  out.best = best;
  out.iter2 = iter2;
  out.generations = g;
  if (ed.full_end) {
    out.CRIT = f > common::TINY ? -common::LOG(f) : common::HUGE;
    common::WRITE(c.IOUT, "(1X,/,4X,'End genetic algorithm : iter, iter2 = ',2I10)", {g - 1, iter2});
    common::WRITE(c.IOUT, "(1X,4X,'Migliore cromosoma ',I4,2X,'Fitn.Funct.',E12.5)", {best, FBEST});
    common::WRITE(c.IOUT, "(' ',70I1)", {common::out_range(w.IBEST, 1, NG)});
    common::WRITE(c.IOUT, "(' ','fitness, criterion ',2D15.6)", {f, out.CRIT});
  } else {
    common::WRITE(c.IOUT, "(' ','End genetic algorithm : iter, iter2 = ',2I10)", {g - 1, iter2});
    common::WRITE(c.IOUT, "(1X,4X,'Migliore cromosoma ',I4,2X,'Fitn.Funct.',E12.5)", {best, FBEST});
  }
}

void WEXOR(const CutControls& c, const common::IVec& ORD, CutWork& w, FitnessData& D, TarModel& M,
           CutUniforms& u, CutOut& out, int& IEXIT) {
  cut_search(c, ORD, w, D, M, nullptr, u, out, IEXIT, WEXOR_EDITION);
}

void GATHRSRCH(const CutControls& c, const common::IVec& ORD, CutWork& w, FitnessData& D, TarModel& M,
               RegimeStats& S, CutUniforms& u, CutOut& out, int& IEXIT) {
  cut_search(c, ORD, w, D, M, &S, u, out, IEXIT, GATHRSRCH_EDITION);
}

}  // namespace tar
