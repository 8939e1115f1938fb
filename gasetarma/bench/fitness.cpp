// TARMAFIT on a simulated 2-regime SETARMA series of 1000 values: calls per
// second of the fast and the reference kernel, and their ratio.
// Fit: IARMIN = 1, IARMAX = 6, KIR = 2; chromosome with delay 1, one threshold
// at the median, AR lags {1, 2} in regime 1, AR lag {1} and MA lag {1} in
// regime 2.
//
// Then the stage-1 cache on a realistic mix: the chromosomes one PRUDEK call
// hands to the fitness, in their order (brevolin's example settings: NOB =
// 500, MSPAN = 15, NK = 2, NL = 60, MAXIT = 80, NDYP = 3, NSTAG = 10, ICRIT
// 1, KIR 2, IARMIN..IARMAX = 1..4), replayed through the fast kernel with the
// cache off and on (emptied at the start of every replay, as for a new
// series), the two settings in turn: time per call, their ratio, the hit
// rate and the cache's memory.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <numeric>
#include <string>
#include <vector>

#include "common/array.hpp"
#include "common/random.hpp"
#include "gasetarma/chromosome.hpp"
#include "gasetarma/fitness.hpp"
#include "gasetarma/prudek.hpp"
#include "gasetarma/tests/real_rig.hpp"
#include "testsupport/bench_ratio.hpp"

namespace {

struct Setup {
  static constexpr int N = 1000;
  common::Vec Y{N};
  common::IVec IORD{N};
  gasetarma::FitControls C;
  common::IVec chrom;

  Setup() {
    // Fixed generator: 64-bit LCG, normal deviates by Box-Muller.
    std::uint64_t s = 20240601;
    auto uniform = [&s]() {
      s = s * 6364136223846793005ULL + 1442695040888963407ULL;
      return (static_cast<double>(s >> 11) + 0.5) * 0x1.0p-53;
    };
    auto normal = [&]() {
      const double u1 = uniform(), u2 = uniform();
      return std::sqrt(-2.0 * std::log(u1)) * std::cos(6.283185307179586 * u2);
    };
    const int burn = 500;
    std::vector<double> y(N + burn + 1, 0.0), e(N + burn + 1, 0.0);
    for (int t = 3; t <= N + burn; ++t) {
      e[t] = normal();
      y[t] = y[t - 1] <= 0.0 ? 0.4 + 0.5 * y[t - 1] - 0.3 * y[t - 2] + e[t]
                             : -0.3 + 0.6 * y[t - 1] + e[t] + 0.5 * e[t - 1];
    }
    for (int t = 1; t <= N; ++t) Y(t) = y[t + burn];
    std::iota(IORD.data(), IORD.data() + N, 1);
    std::stable_sort(IORD.data(), IORD.data() + N, [&](int a, int b) { return Y(a) < Y(b); });

    const int NBIT1 = 2, NBIT2 = 3, NP = 3, NQ = 3, NK = 3, MSPAN = 20;
    C.NBIT1 = NBIT1; C.NBIT2 = NBIT2; C.MSPAN = MSPAN; C.NK = NK;
    C.NP = NP; C.NQ = NQ; C.NPLAG = 7; C.NQLAG = 7;
    C.IARMIN = 1; C.IARMAX = 6; C.NOFF = 7 + C.IARMAX + 1;
    C.ICRIT = 1; C.XETA = 1.0;

    chrom.resize(gasetarma::ChromosomeLayout{.NOB = N, .MSPAN = MSPAN, .NK = NK, .NBIT1 = NBIT1, .NBIT2 = NBIT2, .NP = NP, .NQ = NQ}.MCHRO(), 0);
    common::IVec IB(6, 0);
    int p = 0;
    auto put = [&](int width, int v) {
      gasetarma::TOBITS(IB, width, v);
      for (int i = 1; i <= width; ++i) chrom(p + i) = IB(i);
      p += width;
    };
    put(C.NBIT(), 1);                 // delay 1
    chrom(C.NBIT() + 500 - MSPAN) = 1;  // threshold at the 500th smallest value
    p = C.NBIT() + N - 2 * MSPAN;
    put(2, 2); put(3, 1); put(3, 2); put(2, 0);             // regime 1: AR {1,2}
    put(2, 1); put(3, 1); put(2, 1); put(3, 1);             // regime 2: AR {1}, MA {1}
  }
};

void run(benchmark::State& state, gasetarma::FitKernel kernel) {
  static Setup s;
  gasetarma::FitWorkspace W;
  W.size(s.C, Setup::N);
  gasetarma::FitResult F;
  F.size(s.C);
  gasetarma::ESTCOEF EST;
  EST.KIR = 2;
  const gasetarma::Series S{s.Y, s.IORD, Setup::N};
  int ifault = 0;
  double ffb = 0.0;
  for (auto _ : state) {
    ffb = gasetarma::TARMAFIT(s.chrom, S, s.C, W, F, EST, ifault, {kernel});
    benchmark::DoNotOptimize(ffb);
  }
  if (ifault != 0) state.SkipWithError("fit failed");
  state.counters["calls/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_TarmafitFast(benchmark::State& state) { run(state, gasetarma::FitKernel::Fast); }
void BM_TarmafitReference(benchmark::State& state) { run(state, gasetarma::FitKernel::Reference); }
BENCHMARK(BM_TarmafitFast);
BENCHMARK(BM_TarmafitReference);

// The fitness calls of one PRUDEK call, recorded.
struct Recorder {
  gasetarma::TarmafitFitness& f;
  std::vector<common::IVec> chroms;

  double fit(const common::IVec& c, int p, int& s) {
    chroms.push_back(c);
    return f.fit(c, p, s);
  }
  int decode(const common::IVec& c, int& K) { return f.decode(c, K); }
  int K() const { return f.K(); }
  double S2(int j) const { return f.S2(j); }
  double NAIC() const { return f.NAIC(); }
  int LCHROM() const { return f.LCHROM(); }
};

struct Mix {
  static constexpr int NOB = 500;
  realrig::RealRig rig{realrig::series(NOB, 0.5, 0.4, -0.7, 0.0), 15, 2, 60, 80, 3, 10};
  std::vector<common::IVec> chroms;

  Mix() {
    rig.fc.ICRIT = 1;
    rig.fc.XETA = 0.02;
    rig.est.KIR = 2;
    const gasetarma::Series S = rig.series();
    gasetarma::TarmafitFitness tf(S, rig.fc, rig.fw, rig.fr, rig.est);
    Recorder rec{tf, {}};
    common::IVec best(rig.c.MCHRO(), 0);
    common::SEED3 seed{1234, 5678, 9012};
    gasetarma::UniformSource u = gasetarma::seed3_uniforms(seed);
    double P2 = 0.6, P1 = 0.05;
    int iexit = 0;
    gasetarma::PrudekOut out;
    gasetarma::PRUDEK(rig.c, P2, P1, gasetarma::FitnessRef(rec), u, rig.w, best, out, iexit);
    chroms = std::move(rec.chroms);
  }
};

// One replay of the mix through W: the sum of the bits of every fitness and
// status (the two settings must agree).
std::uint64_t replay(const Mix& m, gasetarma::FitWorkspace& W, gasetarma::FitResult& F, gasetarma::ESTCOEF& EST) {
  const gasetarma::Series S = m.rig.series();
  W.new_series();
  std::uint64_t check = 0;
  for (const common::IVec& c : m.chroms) {
    int ifault = 0;
    const double ffb = gasetarma::TARMAFIT(c, S, m.rig.fc, W, F, EST, ifault);
    std::uint64_t b = 0;
    std::memcpy(&b, &ffb, sizeof b);
    check += b + static_cast<std::uint64_t>(ifault);
  }
  return check;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// Every iteration replays the mix with the cache off, then on, so that both
// see the same load of the machine; the counters are the medians.
void BM_PrudekMix(benchmark::State& state) {
  static Mix m;
  gasetarma::FitWorkspace W0, W1;
  W0.size(m.rig.fc, Mix::NOB);
  W1.size(m.rig.fc, Mix::NOB, gasetarma::stage1_cache_entries(Mix::NOB));
  gasetarma::FitResult F;
  F.size(m.rig.fc);
  gasetarma::ESTCOEF EST;
  EST.size(m.rig.fc);
  EST.KIR = 2;
  std::vector<double> off, on, ratio;
  bool same = true;
  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    const std::uint64_t a = replay(m, W0, F, EST);
    const auto t1 = Clock::now();
    const std::uint64_t b = replay(m, W1, F, EST);
    const auto t2 = Clock::now();
    same = same && a == b;
    const double n = static_cast<double>(m.chroms.size());
    off.push_back(1e6 * std::chrono::duration<double>(t1 - t0).count() / n);
    on.push_back(1e6 * std::chrono::duration<double>(t2 - t1).count() / n);
    ratio.push_back(on.back() / off.back());
  }
  if (!same) state.SkipWithError("the cached fitness differs");
  const double calls = static_cast<double>(W1.cache.hits + W1.cache.misses);
  state.counters["fits_per_replay"] = static_cast<double>(m.chroms.size());
  state.counters["us_per_fit_off"] = median(off);
  state.counters["us_per_fit_on"] = median(on);
  state.counters["on_over_off"] = median(ratio);
  state.counters["hit_pct"] = 100.0 * static_cast<double>(W1.cache.hits) / calls;
  state.counters["cache_KiB"] = static_cast<double>(W1.cache.bytes()) / 1024.0;
  state.counters["entries"] = W1.cache.CAPACITY;
}
BENCHMARK(BM_PrudekMix)->Unit(benchmark::kMillisecond)->Iterations(9);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  testsupport::RatioReporter rep;
  benchmark::RunSpecifiedBenchmarks(&rep);
  const auto f = rep.seconds.find("BM_TarmafitFast");
  const auto r = rep.seconds.find("BM_TarmafitReference");
  if (f != rep.seconds.end() && r != rep.seconds.end()) {
    std::printf("fast: %.0f calls/s, reference: %.0f calls/s, ratio fast/reference: %.2f\n", 1.0 / f->second,
                1.0 / r->second, r->second / f->second);
  }
  if (rep.seconds.count("BM_PrudekMix/iterations:9")) {
    for (int n : {500, 1000, 5500}) {
      gasetarma::FitWorkspace W;
      gasetarma::FitControls C;
      C.NK = 2;
      C.NP = C.NQ = 3;
      C.IARMIN = 1;
      C.IARMAX = 4;
      W.size(C, n, gasetarma::stage1_cache_entries(n));
      std::printf("cache of the programs for N = %d: %d entries, %.1f MiB\n", n, W.cache.CAPACITY,
                  static_cast<double>(W.cache.bytes()) / (1024.0 * 1024.0));
    }
  }
  benchmark::Shutdown();
  return 0;
}
