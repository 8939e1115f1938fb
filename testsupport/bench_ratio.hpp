// A Google Benchmark reporter that prints the console report and keeps the
// real and the CPU time per iteration of each benchmark, for the ratio of a
// fast kernel to its reference (header only: benchmark programs include it
// without linking the test support library).
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace testsupport {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> seconds;      // real time per iteration
  std::map<std::string, double> cpu_seconds;  // CPU time per iteration
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration && r.iterations > 0) {
        seconds[r.benchmark_name()] = r.real_accumulated_time / static_cast<double>(r.iterations);
        cpu_seconds[r.benchmark_name()] = r.cpu_accumulated_time / static_cast<double>(r.iterations);
      }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace testsupport
