// WEXOR on the example's series (examples/tuskel: NOB = 500, nl = 30,
// maxit = 60, NP = 3, NK = 3, mspan = 20, p1 = 0.005, iseme = 12345):
// fitness evaluations per second of the whole search, the share of its time
// spent in FITREGSUM, and the share of evaluations whose chromosome was
// already evaluated in the same or the previous generation (what the memo of
// fitness by chromosome, CutMemo, saves); the search with and without it.
//
// The evaluated populations are recovered by running the search with
// maxit = 0, 1, ..., 60 from the same seed: the run with maxit = G ends with
// the population of generation G+1 as evaluated (its worst member possibly
// replaced by the elite). FITREGSUM is then timed on those chromosomes.
// The console progress is left out (an edition without it); the report
// lines go to /dev/null.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/stats.hpp"
#include "common/textio.hpp"
#include "tar/cutpoint.hpp"
#include "tar/fitregsum.hpp"
#include "tar/wexor.hpp"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int NOB = 500, NL = 30, MAXIT = 60;

struct Setup {
  tar::FitnessData D;
  tar::TarModel M;
  tar::CutWork w;
  tar::CutControls c;
  common::IVec ORD = common::IVec(tar::MAXREG, 0);

  Setup() {
    std::ifstream in(std::string(EXAMPLES_DIR) + "/tuskel/series.txt");
    D.NOB = NOB;
    common::Vec Y(NOB), W(NOB), S(NOB);
    common::IVec R(NOB);
    for (int t = 1; t <= NOB; ++t) in >> Y(t);
    if (!in) std::abort();
    common::SORTRANK(Y, W, S, R, D.PERM, NOB);
    for (int t = 1; t <= NOB; ++t) D.X(t) = Y(t);
    M.ICRI = 1;
    M.NP = 3;
    M.ND = 1;
    for (int j = 1; j <= 3; ++j) ORD(j) = M.ORD(j) = 3;
    w.size(100, NOB);
    c.nl = NL;
    c.NOBS = c.NGENE = NOB;
    c.p2 = 0.6;
    c.p1 = 0.005;
    c.maxit = MAXIT;
    c.NK = 3;
    c.mspan = 20;
    c.ND = 1;
    c.IOUT = 7;
    common::OPEN(7, "/dev/null");
  }
  void run(int maxit, bool memo = false) {
    std::int32_t seed = 12345;
    tar::CutUniforms u(seed);
    tar::CutOut out;
    int IEXIT = 0;
    tar::CutEdition ed = tar::WEXOR_EDITION;
    ed.console = false;
    ed.memo = memo;
    c.maxit = maxit;
    tar::cut_search(c, ORD, w, D, M, nullptr, u, out, IEXIT, ed);
  }
};

Setup& setup() {
  static auto s = std::make_unique<Setup>();
  return *s;
}

// Argument 0: every member fitted in every generation; 1: through CutMemo.
void BM_Wexor(benchmark::State& state) {
  Setup& s = setup();
  const bool memo = state.range(0) != 0;
  for (auto _ : state) s.run(MAXIT, memo);
  // nl evaluations per generation, maxit+1 generations, plus the initial
  // population and the final evaluation of IBEST.
  const double evals = NL * (MAXIT + 2) + 1.0;
  state.counters["evals/s"] = benchmark::Counter(evals * state.iterations(), benchmark::Counter::kIsRate);
  if (memo) {
    state.counters["fits"] = static_cast<double>(s.w.memo.fits() + 1);
    state.counters["memo_hits"] = static_cast<double>(s.w.memo.hits());
  }
}
BENCHMARK(BM_Wexor)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Populations as evaluated, the share of repeats, and FITREGSUM's time on them.
void BM_RepeatsAndFitnessShare(benchmark::State& state) {
  Setup& s = setup();
  std::vector<std::vector<std::vector<int>>> gens;
  for (int G = 0; G <= MAXIT; ++G) {
    s.run(G);
    std::vector<std::vector<int>> pop;
    for (int i = 1; i <= NL; ++i) pop.emplace_back(s.w.member(i), s.w.member(i) + NOB);
    gens.push_back(pop);
  }
  long total = 0, same_gen = 0, prev_gen = 0;
  for (std::size_t g = 0; g < gens.size(); ++g) {
    std::set<std::vector<int>> seen;
    std::set<std::vector<int>> before;
    if (g > 0) before.insert(gens[g - 1].begin(), gens[g - 1].end());
    for (const auto& m : gens[g]) {
      ++total;
      if (seen.count(m) != 0)
        ++same_gen;
      else if (before.count(m) != 0)
        ++prev_gen;
      seen.insert(m);
    }
  }
  common::IVec ch(NOB, 0);
  double per_eval = 0.0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    long n = 0;
    for (const auto& pop : gens)
      for (const auto& m : pop) {
        for (int q = 1; q <= NOB; ++q) ch(q) = m[q - 1];
        int IERR = 0;
        benchmark::DoNotOptimize(tar::FITREGSUM(ch, NOB, IERR, s.D, s.M));
        ++n;
      }
    per_eval = std::chrono::duration<double>(Clock::now() - t0).count() / n;
  }
  const auto t0 = Clock::now();
  s.run(MAXIT);
  const double run = std::chrono::duration<double>(Clock::now() - t0).count();
  const double evals = NL * (MAXIT + 2) + 1.0;
  state.counters["fitregsum_us"] = per_eval * 1e6;
  state.counters["fitregsum_share"] = evals * per_eval / run;
  state.counters["repeat_same_gen"] = static_cast<double>(same_gen) / total;
  state.counters["repeat_prev_gen"] = static_cast<double>(prev_gen) / total;
}
BENCHMARK(BM_RepeatsAndFitnessShare)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
