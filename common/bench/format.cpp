// Formatted output speed: "(6F12.6)" records written to a file, against
// snprintf("%12.6f") of the same values into a buffer flushed the same way.
// Both write to /dev/null so that the disk does not enter the figures.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "common/textio.hpp"

namespace {

// The same 600 values for both: a fixed linear congruential sequence mapped
// to (-100, 100), with a few small and exact values mixed in.
common::Vec values() {
  common::Vec v(600);
  unsigned s = 12345;
  for (int i = 1; i <= 600; ++i) {
    s = s * 1103515245u + 12345u;
    v(i) = (static_cast<double>(s >> 8) / 16777216.0 - 0.5) * 200.0;
    if (i % 10 == 0) v(i) = 0.000123 * i;
    if (i % 17 == 0) v(i) = i;
  }
  return v;
}

void BM_WriteFormatted6F12_6(benchmark::State& state) {
  common::Vec v = values();
  common::OPEN(60, "/dev/null");
  const common::Format& f = common::format("(6F12.6)");
  int at = 1;
  for (auto _ : state) {
    common::WRITE(60, f, {common::out_range(v, at, at + 5)});
    at = at + 6 > 595 ? 1 : at + 6;
  }
  common::CLOSE(60);
  state.SetItemsProcessed(state.iterations() * 6);
}
BENCHMARK(BM_WriteFormatted6F12_6);

void BM_Snprintf12_6(benchmark::State& state) {
  common::Vec v = values();
  int fd = open("/dev/null", O_WRONLY);
  std::string out;
  out.reserve(1 << 17);
  char buf[64];
  int at = 1;
  for (auto _ : state) {
    for (int k = 0; k < 6; ++k) {
      int n = std::snprintf(buf, sizeof buf, "%12.6f", v(at + k));
      out.append(buf, static_cast<std::size_t>(n));
    }
    out.append("\r\n");
    if (out.size() >= (1 << 16)) {
      if (write(fd, out.data(), out.size()) < 0) state.SkipWithError("write failed");
      out.clear();
    }
    at = at + 6 > 595 ? 1 : at + 6;
  }
  close(fd);
  state.SetItemsProcessed(state.iterations() * 6);
}
BENCHMARK(BM_Snprintf12_6);

}  // namespace

BENCHMARK_MAIN();
