// One PRUDEK call (NL = 50, MAXIT = 50, NDYP = 2, NOB = 500) with TARMAFIT,
// and the share of its time spent outside the fitness. The fitness is
// wrapped in a timer, so the run reports, per fitness call, the time of the
// whole call and the bare TARMAFIT time; the difference is the genetic
// algorithm's own work (operators, selection, copies, draws), shown with and
// without the decoding checks the operators make (CHROMDEC_sorted, through
// TarmafitFitness::decode); the draws per
// call and the time of one draw (BM_Uniform) give the share of the draws.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

#include "common/random.hpp"
#include "common/stats.hpp"
#include "gasetarma/chromosome.hpp"
#include "gasetarma/fitness.hpp"
#include "gasetarma/prudek.hpp"
#include "gasetarma/tests/real_rig.hpp"

namespace {

using Clock = std::chrono::steady_clock;

// TARMAFIT with timers around every fit and every decode.
struct TimedFitness {
  gasetarma::TarmafitFitness& f;
  long fits = 0, decodes = 0;
  Clock::duration fit_time{}, decode_time{};

  double fit(const common::IVec& c, int p, int& s) {
    const auto t0 = Clock::now();
    const double v = f.fit(c, p, s);
    fit_time += Clock::now() - t0;
    ++fits;
    return v;
  }
  int decode(const common::IVec& c, int& K) {
    const auto t0 = Clock::now();
    const int s = f.decode(c, K);
    decode_time += Clock::now() - t0;
    ++decodes;
    return s;
  }
  int K() const { return f.K(); }
  double S2(int j) const { return f.S2(j); }
  double NAIC() const { return f.NAIC(); }
  int LCHROM() const { return f.LCHROM(); }
};

// A cheap stand-in generator (xorshift, 53-bit uniforms) to show the genetic
// algorithm's own work apart from the cost of RANDCOMB3. Its stream differs,
// so the run follows another path of the same kind.
double xorshift_next(void* state) {
  auto& x = *static_cast<std::uint64_t*>(state);
  x ^= x << 13;
  x ^= x >> 7;
  x ^= x << 17;
  return static_cast<double>(x >> 11) * 0x1.0p-53;
}

// state.range(0): 0 = RANDCOMB3 on SEED3 (the programs' source), 1 = xorshift.
void BM_Prudek(benchmark::State& state) {
  const int NOB = 500, MSPAN = 10, NK = 3;
  realrig::RealRig rig(realrig::setar_series(NOB), MSPAN, NK, 50, 50, 2, 10);
  const gasetarma::GaControls& c = rig.c;
  gasetarma::GaWork& w = rig.w;
  common::IVec best(c.MCHRO(), 0);
  const gasetarma::Series SER = rig.series();
  gasetarma::TarmafitFitness tf(SER, rig.fc, rig.fw, rig.fr, rig.est);

  long fits = 0, decodes = 0, draws = 0;
  double total = 0.0, fit_s = 0.0, decode_s = 0.0;
  common::SEED3 seed{1234, 5678, 9012};
  std::uint64_t xs = 88172645463325252ULL;
  for (auto _ : state) {
    TimedFitness timed{tf};
    double P2 = 0.6, P1 = 0.05;
    int iexit = 0;
    gasetarma::PrudekOut out;
    gasetarma::UniformSource u = state.range(0) == 0 ? gasetarma::seed3_uniforms(seed)
                                                      : gasetarma::UniformSource(xorshift_next, &xs);
    const auto t0 = Clock::now();
    gasetarma::PRUDEK(c, P2, P1, gasetarma::FitnessRef(timed), u, w, best, out, iexit);
    total += std::chrono::duration<double>(Clock::now() - t0).count();
    benchmark::DoNotOptimize(best.data());
    draws += u.drawn();
    fits += timed.fits;
    decodes += timed.decodes;
    fit_s += std::chrono::duration<double>(timed.fit_time).count();
    decode_s += std::chrono::duration<double>(timed.decode_time).count();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["fits_per_call"] = static_cast<double>(fits) / n;
  state.counters["decodes_per_call"] = static_cast<double>(decodes) / n;
  state.counters["draws_per_call"] = static_cast<double>(draws) / n;
  state.counters["fit_ms_per_call"] = 1e3 * fit_s / n;
  state.counters["decode_ms_per_call"] = 1e3 * decode_s / n;
  state.counters["us_per_fit_in_prudek"] = 1e6 * total / static_cast<double>(fits);
  state.counters["us_per_fit_bare"] = 1e6 * fit_s / static_cast<double>(fits);
  state.counters["overhead_pct"] = 100.0 * (total - fit_s) / fit_s;
  state.counters["overhead_no_decode_pct"] = 100.0 * (total - fit_s - decode_s) / fit_s;
}
BENCHMARK(BM_Prudek)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// One uniform of the genetic algorithm's source (RANDCOMB3 on SEED3): with
// draws_per_call above, the share of the overhead that is the draws.
void BM_Uniform(benchmark::State& state) {
  common::SEED3 seed{1234, 5678, 9012};
  gasetarma::UniformSource u = gasetarma::seed3_uniforms(seed);
  double acc = 0.0;
  for (auto _ : state) acc += u();
  benchmark::DoNotOptimize(acc);
}
BENCHMARK(BM_Uniform);

}  // namespace

BENCHMARK_MAIN();
