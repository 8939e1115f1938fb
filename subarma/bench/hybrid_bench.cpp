// One HYBRID call on the first series of the example study (the example's
// control values and seeds): objective evaluations per second, and the share
// of the call's time spent in the residual routine (RESIDFN = WSPLIT +
// ARMARES), timed by wrapping the routine handed to the fit.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "common/random.hpp"
#include "subarma/armares.hpp"
#include "subarma/armasim.hpp"
#include "subarma/hybrid.hpp"
#include "subarma/subdraw.hpp"

namespace {

using Clock = std::chrono::steady_clock;

// The record comes first, so `{{&m, &s}}` fills it and leaves both counters at zero.
struct Timed {
  subarma::ArmaRecords rec;
  double seconds = 0.0;
  long calls = 0;
};

void timed_residfn(void* d, int& status, int nr, int np, common::Part<const double> b, common::Part<double> r,
                   common::IVec& iw, common::Vec& dw) {
  // The data pointer must be the address of a Timed, as BM_HybridExample passes it. RESIDFN is
  // then given the inner record, not the whole struct.
  auto& t = *static_cast<Timed*>(d);
  const auto t0 = Clock::now();
  subarma::RESIDFN(&t.rec, status, nr, np, b, r, iw, dw);
  t.seconds += std::chrono::duration<double>(Clock::now() - t0).count();
  ++t.calls;
}

// Objective is a plain function pointer without a data argument, so its time has to gather in a
// variable at namespace scope; the benchmark resets it before its loop.
double objective_seconds = 0.0;
double timed_aiccss(int st, int N, int np, const common::Vec& X, common::Vec& AR, int MP, common::Vec& MA, int MQ,
                    common::Vec& E, const common::Vec& Y, double& RSS) {
  const auto t0 = Clock::now();
  const double f = subarma::AICCSS(st, N, np, X, AR, MP, MA, MQ, E, Y, RSS);
  objective_seconds += std::chrono::duration<double>(Clock::now() - t0).count();
  return f;
}

void BM_HybridExample(benchmark::State& state) {
  const int MP = 3, MQ = 2, N = 500, NSCART = 200;
  common::Vec P(MP, 0.0), Q(MQ, 0.0), lower(5, -0.95), upper(5, 0.95);
  // P(2) and Q(1) stay zero, so the simulated model is a true subset: AR lags 1 and 3, MA lag 2.
  P(1) = 0.6;
  P(3) = -0.3;
  Q(2) = 0.5;
  common::SEED3 seed{1234, 5678, 9012};
  common::Vec X(N), Y(N + NSCART), E(N + NSCART);
  subarma::ARMASIM(X, N, NSCART, N + NSCART, Y, E, P, MP, Q, MQ, 1.0, seed);
  subarma::HybridControls hc;
  // The draw controls keep the addresses of lower and upper, so both vectors must outlive hc. The
  // 5 is MP + MQ.
  hc.draw = {5, MP, MQ, 0.5, &lower, &upper};
  // With 30 stages of 300 candidates plus the start point, one call makes 1 + 30 * 300 = 9001
  // objective evaluations, unless a draw fails.
  hc.n = 300;
  hc.t0 = 5.0;
  hc.rho = 0.9;
  hc.nt = 30;
  hc.fit = {MP, MQ, 10, 50, 1.5E-5, 1.5E-5};
  subarma::HybridWork hw;
  // Sizing reads MP, MQ and the fit settings, so it has to follow the assignments above.
  hw.size(hc, N);
  subarma::SAMODEL m;
  subarma::SASERIES s;
  s.NWSER = N;
  Timed t{{&m, &s}};
  subarma::HybridOut out;
  double total = 0.0;
  long objective_calls = 0, refinements = 0;
  objective_seconds = 0.0;
  for (auto _ : state) {
    common::SEED3 sd = seed;  // the same call every time
    const auto t0 = Clock::now();
    subarma::HYBRID(hc, X, N, timed_aiccss, m, s, {timed_residfn, &t}, hw, sd, out);
    total += std::chrono::duration<double>(Clock::now() - t0).count();
    objective_calls += out.objective_calls;
    refinements += out.refinements;
    benchmark::DoNotOptimize(out.RSS);
  }
  // The total covers the HYBRID calls alone, not the seed copy. The two shares do not add up to 1:
  // drawing candidates and the matrix work of the fits make up the rest.
  state.counters["objective_evals_per_s"] = objective_calls / total;
  state.counters["objective_share"] = objective_seconds / total;
  state.counters["armares_share"] = t.seconds / total;
  state.counters["residual_evals_per_call"] = static_cast<double>(t.calls) / state.iterations();
  state.counters["refinements_per_call"] = static_cast<double>(refinements) / state.iterations();
  state.counters["us_per_residual_eval"] = 1e6 * t.seconds / t.calls;
}
BENCHMARK(BM_HybridExample)->Unit(benchmark::kMillisecond);

// The objective alone on the example's series and candidates: AICCSS
// against its term-by-term reference.
template <bool Fast>
void BM_Objective(benchmark::State& state) {
  const int MP = 3, MQ = 2, N = 500;
  common::Vec P(MP, 0.0), Q(MQ, 0.0), lower(5, -0.95), upper(5, 0.95);
  P(1) = 0.6;
  P(3) = -0.3;
  Q(2) = 0.5;
  common::SEED3 seed{1234, 5678, 9012};
  common::Vec X(N), Y(N + 200), E(N + 200), AR(MP), MA(MQ), XC(40), R(N);
  subarma::ARMASIM(X, N, 200, N + 200, Y, E, P, MP, Q, MQ, 1.0, seed);
  subarma::DrawControls dc{5, MP, MQ, 0.5, &lower, &upper};
  subarma::RootWork rw;
  std::vector<common::Vec> cands;
  // The candidates are drawn before the loop, so the timing holds no drawing. Both instantiations
  // start from the same seeds and thus score the same series and candidates.
  for (int k = 0; k < 64; ++k) {
    subarma::SUBDRAW(dc, XC, AR, MA, rw, seed);
    cands.push_back(XC);
  }
  std::size_t k = 0;
  double rss = 0;
  for (auto _ : state) {
    // The index wraps after 64 evaluations, so the 65th uses the first candidate again and the
    // time averages over sparse and dense ones.
    const common::Vec& c = cands[k++ % cands.size()];
    // Both routines ignore the status 0 and the count 5. AR, MA and R are rewritten by each call,
    // so no state passes between iterations.
    benchmark::DoNotOptimize(Fast ? subarma::AICCSS(0, N, 5, c, AR, MP, MA, MQ, R, X, rss)
                                  : subarma::aiccss_plain(0, N, 5, c, AR, MP, MA, MQ, R, X, rss));
  }
}
BENCHMARK(BM_Objective<true>)->Name("BM_Aiccss");
BENCHMARK(BM_Objective<false>)->Name("BM_AiccssPlain");

}  // namespace

BENCHMARK_MAIN();
