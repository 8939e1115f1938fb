// The threshold search of one replication, reference kernel (design matrix
// per candidate and regime, LSQFIT) against the fast one (cross-products of
// every row formed once per search, summed per candidate in the same order):
// searches per second (CPU time, less disturbed than the real time on a
// shared machine) and their ratio, after checking that both give the
// same bits. Series of the studies' true model (regime 1: 1 + 0.6 x(t-1),
// regime 2: -1 - 0.5 x(t-1), threshold 0, unit innovations).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "common/random.hpp"
#include "common/stats.hpp"
#include "tar/grid_search.hpp"
#include "tar/study_simulation.hpp"
#include "testsupport/bench_ratio.hpp"

namespace {

using tar::Kernel;

struct Case {
  const char* name;
  int NOB, NP;
  bool sorted, subset;
  int ISEVEN, MHM;
};
const Case kCases[] = {
    {"fenmoro_NOB500_NP1_ISEVEN20", 500, 1, false, false, 20, 0},
    {"fenmoro_NOB2000_NP3_ISEVEN40", 2000, 3, false, false, 40, 0},
    {"marquent_NOB500_NP3_MHM4", 500, 3, true, true, 0, 4},
};

struct Setup {
  common::Vec x, S;
  double MEAN = 0, SD = 0;
  tar::TarModel model;
  tar::SearchOptions opt;
  explicit Setup(const Case& c) {
    const int NSCART = 200, ntot = NSCART + c.NOB;
    common::SEED2 seed;
    common::seed_innovations(seed);
    common::Vec e(ntot), par(tar::MAXCOEF);
    x.resize(ntot);
    common::Vec RXA(3), PXA(4);
    RXA(1) = -5; RXA(2) = 0; RXA(3) = 5;
    PXA(1) = 1.0; PXA(2) = 0.6; PXA(3) = -1.0; PXA(4) = -0.5;
    tar::draw_innovations(seed, ntot, 1.0, e);
    tar::TarModel m;
    m.NM = c.subset ? c.MHM : c.NP;
    m.ND = 1;
    tar::true_model_into_record(3, 4, RXA, PXA, m);
    tar::simulate_true_model(m, e, NSCART, c.NOB, x, par);
    common::Vec rho(2), gam(2), w(c.NOB);
    common::IVec rank(c.NOB), perm(c.NOB);
    int ie = 0;
    common::ZCOR(x.at(m.NM + 1), c.NOB - m.NM, 1, rho, gam, MEAN, SD, ie);
    S.resize(c.NOB);
    common::SORTRANK(x, w, S, rank, perm, c.NOB);
    model.NM = m.NM;
    model.ND = 1;
    model.NP = c.NP;
    model.ICRI = 1;
    model.ICFLAG = 1;
    model.K = 2;
    model.NTHR = 3;
    model.THR(1) = S(1);
    model.THR(3) = S(c.NOB);
    opt.candidates = c.sorted ? tar::Candidates::sorted : tar::Candidates::grid;
    opt.ISEVEN = c.ISEVEN;
    opt.CHC = 2.0;
    opt.intercept = true;
    opt.subset = c.subset;
    opt.MHM = c.MHM;
  }
};

void run(benchmark::State& state, const Case& c, Kernel kernel) {
  const Setup s(c);
  tar::SearchWork w(c.NOB, c.NP + 1, c.subset ? c.MHM + 1 : 0);
  tar::SearchResult out[2];
  tar::TarModel m[2] = {s.model, s.model};
  // Both kernels once: the same bits or no measurement.
  for (int k = 0; k < 2; ++k) {
    tar::SearchOptions o = s.opt;
    o.kernel = k == 0 ? Kernel::reference : Kernel::fast;
    tar::grid_search(s.x, c.NOB, s.MEAN, s.SD, s.S, o, m[k], w, out[k]);
  }
  bool same = out[0].found && out[1].found && out[0].candidate == out[1].candidate &&
              std::memcmp(&out[0].BEST, &out[1].BEST, sizeof(double)) == 0;
  for (int r = 1; r <= 2 && same; ++r)
    for (int j = 1; j <= c.NP + 1; ++j) same = same && m[0].PHI(r, j) == m[1].PHI(r, j);
  if (!same) {
    state.SkipWithError("kernels differ");
    return;
  }
  tar::SearchOptions o = s.opt;
  o.kernel = kernel;
  tar::TarModel mm = s.model;
  for (auto _ : state) {
    tar::grid_search(s.x, c.NOB, s.MEAN, s.SD, s.S, o, mm, w, out[0]);
    benchmark::DoNotOptimize(out[0].BEST);
  }
  state.counters["searches/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace

int main(int argc, char** argv) {
  for (const Case& c : kCases) {
    benchmark::RegisterBenchmark((std::string(c.name) + "/fast").c_str(),
                                 [&c](benchmark::State& st) { run(st, c, Kernel::fast); });
    benchmark::RegisterBenchmark((std::string(c.name) + "/reference").c_str(),
                                 [&c](benchmark::State& st) { run(st, c, Kernel::reference); });
  }
  benchmark::Initialize(&argc, argv);
  testsupport::RatioReporter rep;
  benchmark::RunSpecifiedBenchmarks(&rep);
  for (const Case& c : kCases) {
    const auto f = rep.cpu_seconds.find(std::string(c.name) + "/fast");
    const auto r = rep.cpu_seconds.find(std::string(c.name) + "/reference");
    if (f != rep.cpu_seconds.end() && r != rep.cpu_seconds.end())
      std::printf("%s: fast %.0f searches/s, reference %.0f searches/s, ratio fast/reference %.2f\n", c.name,
                  1.0 / f->second, 1.0 / r->second, r->second / f->second);
  }
  benchmark::Shutdown();
  return 0;
}
