// PRUDEK: one genetic algorithm per delay, the best chromosome over delays.
#include "gasetarma/prudek.hpp"

#include <stdexcept>
#include <string>
#include <utility>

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
      detail::copy_words(w.ICHR.data(), w.member(j), c.MCHRO);
      w.FIT(j) = FFB;
      return;
    }
    if (attempt >= MAX_INITIAL_REDRAWS)
      common::io_error(common::Stmt::READ, GA_CANNOT_START, CONTROL_UNIT, c.control_file,
                       initial_member_failure_text(c, d, j));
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
  return head + "every chromosome drawn fails to decode or gives a singular regression "
                "(check MSPAN, NK, IARMIN..IARMAX against the series)";
}

void PRUDEK(const GaControls& c, double& P2, double& P1, FitnessRef fit, UniformSource& u, GaWork& w,
            common::IVec& IBESTALL, PrudekOut& out, int& IEXIT, const PrudekEdition& ed) {
  if (ed.simple_mask || ed.empty_ma || ed.progress)
    throw std::invalid_argument("PRUDEK: this edition of the genetic algorithm is not built");
  const int NL = c.NL, MCHRO = c.MCHRO;
  GaRun g{c, w, fit, u, ed};

  double BESTNAIC = common::HUGE;
  for (int i = 1; i <= MCHRO; ++i) IBESTALL(i) = 0;

  for (int d = 1; d <= c.NDYP; ++d) {
    // Set-up of the delay's run.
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

    for (int j = 1; j <= NL; ++j) initial_member(g, d, j);

    // Generations.
    int IGEN = 0, NSTALE = 0, IBESTM = 1;
    double BESTSOFAR = 0.0, FBEST = 0.0;
    out.ITLAST = 0;
    for (;;) {
      ++IGEN;
      // Evaluation: first maximum and first minimum. When no fitness exceeds
      // 0.0, member 1 stands as the best.
      FBEST = 0.0;
      double FWORST = common::HUGE;
      int IWORSTM = 1;
      IBESTM = 1;
      for (int j = 1; j <= NL; ++j) {
        if (w.FIT(j) > FBEST) {
          FBEST = w.FIT(j);
          IBESTM = j;
        }
        if (w.FIT(j) < FWORST) {
          FWORST = w.FIT(j);
          IWORSTM = j;
        }
      }
      if (FBEST - BESTSOFAR > common::TINY) {
        out.ITLAST = IGEN - 1;
        NSTALE = 0;
      } else {
        ++NSTALE;
      }
      if (NSTALE >= c.NSTAG) {
        P2 = c.P2ALT;
        P1 = c.P1ALT;
      }
      // Elitism.
      if (FBEST >= BESTSOFAR) {
        detail::copy_words(w.member(IBESTM), w.IBEST.data(), MCHRO);
        BESTSOFAR = FBEST;
      } else {
        detail::copy_words(w.IBEST.data(), w.member(IWORSTM), MCHRO);
        w.FIT(IWORSTM) = BESTSOFAR;
        IBESTM = IWORSTM;
        FBEST = BESTSOFAR;
      }
      if (IGEN > c.MAXIT) break;

      // Roulette selection.
      double FITSUM = 0.0;
      for (int j = 1; j <= NL; ++j) {
        FITSUM += w.FIT(j);
        w.CUM(j) = FITSUM;
      }
      if (FITSUM < common::TINY) {
        IEXIT = -1;
        out.FBEST = FBEST;
        out.LCHROM = fit.LCHROM();
        return;
      }
      for (int j = 1; j <= NL; ++j) w.CUM(j) /= FITSUM;
      for (int j = 1; j <= NL; ++j) {
        const double x = u();
        int k = NL;
        for (int i = 1; i <= NL; ++i)
          if (w.CUM(i) >= x) {
            k = i;
            break;
          }
        w.FIT2(j) = w.FIT(k);
        detail::copy_words(w.member(k), w.IPOP2.col(j), MCHRO);
      }
      // The selected members become the population (buffers exchanged, no
      // copy; both are sized alike, so nothing is allocated).
      std::swap(w.IPOP, w.IPOP2);
      std::swap(w.FIT, w.FIT2);

      crossover(g, common::INT(NL * P2 / 2));

      // Mutation of every member; a mutant that cannot be fitted is dropped.
      for (int j = 1; j <= NL; ++j) {
        detail::copy_words(w.member(j), w.ICHR.data(), MCHRO);
        const int K = mask_mutation(g, j, P1);
        lag_mutation(g, K, P1);
        int ifault = 0;
        const double FFB = fit.fit(w.ICHR, 0, ifault);
        if (ifault == 0) {
          w.FIT(j) = FFB;
          detail::copy_words(w.ICHR.data(), w.member(j), MCHRO);
        }
      }
    }

    // End of the delay's run: refit the elite; keep it when its NAIC is the
    // smallest so far (ties keep the earlier delay).
    int ifault = 0;
    out.FBEST = fit.fit(w.IBEST, 0, ifault);
    double SSQTOT = 0.0;
    for (int r = 1; r <= fit.K(); ++r) SSQTOT += fit.S2(r);
    out.SSQTOT = SSQTOT;
    if (fit.NAIC() < BESTNAIC) {
      BESTNAIC = fit.NAIC();
      for (int i = 1; i <= MCHRO; ++i) IBESTALL(i) = w.IBEST(i);
    }
  }
  out.LCHROM = fit.LCHROM();
}

}  // namespace gasetarma
