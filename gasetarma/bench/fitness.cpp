// TARMAFIT on a simulated 2-regime SETARMA series of 1000 values: calls per
// second of the fast and the reference kernel, and their ratio.
// Fit: IARMIN = 1, IARMAX = 6, KIR = 2; chromosome with delay 1, one threshold
// at the median, AR lags {1, 2} in regime 1, AR lag {1} and MA lag {1} in
// regime 2.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <numeric>
#include <string>
#include <vector>

#include "common/array.hpp"
#include "gasetarma/chromosome.hpp"
#include "gasetarma/fitness.hpp"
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
  benchmark::Shutdown();
  return 0;
}
