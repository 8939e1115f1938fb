// One replication's two-stage search (KESTOVAR) on a simulated 2-regime AR
// series of 500 values with lags up to 5 in both regimes: NDYP = 3,
// ISEVEN = 10, CHC = 1, NHP = 5, the stage-1 winner of orders (5, 5), so the
// full load of 3 * 10 * 25 = 750 stage-1 and 31 * 31 = 961 stage-2 fits.
// Searches per second of the reference kernel (SSETFIT per model: design
// matrix, LSQFIT) and of the fast one (cross-products per delay and
// threshold, one regime term per lag subset), and their ratio
// (BM_SearchRatio); the two must select the same model, bit for bit.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "common/random.hpp"
#include "common/stats.hpp"
#include "subsetar/search.hpp"

namespace {

struct Setup {
  static constexpr int NOB = 500;
  subsetar::SearchControl c;
  common::Vec x{NOB, 0.0};
  double ybar = 0.0, sd = 0.0, lo = 0.0, hi = 0.0;
  Setup() {
    c.NOB = NOB;
    c.NM = 5;
    c.NDYP = 3;
    c.NHP = 5;
    c.ISEVEN = 10;
    c.CHC = 1.0;
    common::SEED2 s;
    common::seed_innovations(s);
    const int burn = 200;
    std::vector<double> y(NOB + burn + 1, 0.0);
    for (int t = 6; t <= NOB + burn; ++t) {
      const double e = common::normal_deviate(s);
      // lags up to 5 in both regimes, so that stage 1 picks high orders
      y[t] = y[t - 2] <= 0.0 ? 0.4 * y[t - 1] + 0.25 * y[t - 3] - 0.3 * y[t - 5] + e
                             : -0.4 * y[t - 1] + 0.3 * y[t - 4] + 0.25 * y[t - 5] + e;
    }
    for (int t = 1; t <= NOB; ++t) x(t) = y[t + burn];
    common::Vec rho(1, 0.0), gam(1, 0.0);
    int iexit = 0;
    common::ZCOR(x.at(1), NOB, 0, rho, gam, ybar, sd, iexit);
    lo = *std::min_element(x.data(), x.data() + NOB);
    hi = *std::max_element(x.data(), x.data() + NOB);
  }
};

struct SearchRun {
  subsetar::SsetWork sw;
  subsetar::SsetFit trial;
  subsetar::Selected sel;
  subsetar::SearchWork w;
  subsetar::SearchCounts counts;
  explicit SearchRun(const Setup& s) {
    sw.size(Setup::NOB);
    trial.size(Setup::NOB);
    sel.size(Setup::NOB);
    w.size(Setup::NOB, s.c.NHP);
  }
  void search(const Setup& s, bool fast) {
    w.fast = fast;
    subsetar::two_stage_search(s.c, s.x, s.ybar, s.sd, s.lo, s.hi, sw, trial, sel, w, counts);
  }
};

const Setup& setup() {
  static Setup s;
  return s;
}

void run(benchmark::State& state, bool fast) {
  const Setup& s = setup();
  SearchRun r(s);
  for (auto _ : state) {
    r.search(s, fast);
    double v = r.sel.f.NAIC;
    benchmark::DoNotOptimize(v);
  }
  SearchRun other(s);
  other.search(s, !fast);
  bool same = r.sel.valid && other.sel.valid && r.sel.f.NAIC == other.sel.f.NAIC &&
              r.counts.best1 == other.counts.best1 && r.sel.m.ND == other.sel.m.ND;
  for (int t = 1; same && t <= Setup::NOB; ++t) same = r.sel.f.RES(t) == other.sel.f.RES(t);
  if (!same) state.SkipWithError("the kernels select different models");
  state.counters["fits"] = r.counts.fits1 + r.counts.fits2;
  state.counters["searches/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_SearchFast(benchmark::State& state) { run(state, true); }
void BM_SearchReference(benchmark::State& state) { run(state, false); }
BENCHMARK(BM_SearchFast);
BENCHMARK(BM_SearchReference);

// Both kernels in turn on the same replication: their time per search and
// the ratio reference/fast as counters.
void BM_SearchRatio(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const Setup& s = setup();
  SearchRun fast(s), ref(s);
  double tf = 0.0, tr = 0.0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    fast.search(s, true);
    const auto t1 = Clock::now();
    ref.search(s, false);
    const auto t2 = Clock::now();
    tf += std::chrono::duration<double>(t1 - t0).count();
    tr += std::chrono::duration<double>(t2 - t1).count();
    double v = fast.sel.f.NAIC + ref.sel.f.NAIC;
    benchmark::DoNotOptimize(v);
  }
  if (fast.sel.f.NAIC != ref.sel.f.NAIC) state.SkipWithError("the kernels select different models");
  const double n = static_cast<double>(state.iterations());
  state.counters["fast_ms"] = 1e3 * tf / n;
  state.counters["reference_ms"] = 1e3 * tr / n;
  state.counters["ratio"] = tr / tf;
}
BENCHMARK(BM_SearchRatio)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
