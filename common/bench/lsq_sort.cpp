// LSQFIT on a 500-row, 13-column design (the size of a long fitness
// regression) and SORTRANK on 1000 values, beside the plain selection passes.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "common/lsq.hpp"
#include "common/numeric.hpp"
#include "common/stats.hpp"

namespace {

// One xorshift step on the caller's state. The state must start nonzero, because zero maps to
// itself. The top 53 bits over 2^53 give a value in [0, 1), so the result lies in [-0.5, 0.5).
double uniform(std::uint64_t& state) {
  state ^= state << 13; state ^= state >> 7; state ^= state << 17;
  return static_cast<double>(state >> 11) / 9007199254740992.0 - 0.5;
}

template <bool PLAIN>
void BM_LSQFIT_500x13(benchmark::State& st) {
  const int nobs = 500, k = 13;
  std::uint64_t s = 12345;
  // Only 500 of the 5500 rows are used, but neighbouring columns stay 5500 doubles apart, so the
  // fit runs with the stride of the full-capacity array.
  common::Mat x(5500, k);  // the fitness's design capacity
  common::Vec y(5500);
  for (int t = 1; t <= nobs; ++t) {
    // Column 1 is the constant term. The other 12 columns and y come from one fixed-seed stream,
    // so both instantiations fit the same data.
    x(t, 1) = 1.0;
    for (int j = 2; j <= k; ++j) x(t, j) = uniform(s);
    y(t) = uniform(s);
  }
  common::LsqWork work(13);
  common::Vec b(13);
  int istat = 0;
  for (auto _ : st) {
    if (PLAIN) common::lsqfit_plain(y.at(1), x, nobs, b, k, work, common::TINY, istat);
    else common::LSQFIT(y.at(1), x, nobs, b, k, work, common::TINY, istat);
    benchmark::DoNotOptimize(b.data());
  }
  // The status is looked at once, after the loop, which keeps the test out of the timed work.
  if (istat != common::LSQ_OK) st.SkipWithError("singular");
}
BENCHMARK(BM_LSQFIT_500x13<false>)->Name("BM_LSQFIT_500x13");
BENCHMARK(BM_LSQFIT_500x13<true>)->Name("BM_LSQFIT_500x13_plain");

template <bool SELECTION>
void BM_SORTRANK_1000(benchmark::State& st) {
  const int n = 1000;
  std::uint64_t s = 777;
  common::Vec x(n), w(n), srt(n);
  common::IVec rank(n), perm(n);
  for (int i = 1; i <= n; ++i) x(i) = uniform(s);
  for (auto _ : st) {
    if (SELECTION) common::sortrank_selection(x, w, srt, rank, perm, n);
    else common::SORTRANK(x, w, srt, rank, perm, n);
    // Makes the permutation count as used, so the compiler cannot drop the sort as dead work.
    benchmark::DoNotOptimize(perm.data());
  }
}
BENCHMARK(BM_SORTRANK_1000<false>)->Name("BM_SORTRANK_1000_merge");
BENCHMARK(BM_SORTRANK_1000<true>)->Name("BM_SORTRANK_1000_selection");

}  // namespace

BENCHMARK_MAIN();
