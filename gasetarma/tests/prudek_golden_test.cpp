// PRUDEK with the real TARMAFIT on fixed simulated series and seeds: every
// output of the call, bit for bit. The expected values are golden values
// recorded from this code, not computed independently: they pin the order
// and number of the uniform draws and every result, so that a change made
// for speed cannot alter the behaviour unnoticed; a difference here means
// the behaviour changed.
//
// Each case is run twice, with the uniforms from seed3_uniforms and from a
// plain function calling RANDCOMB3 (the two ways the programs bind the
// stream), and both runs must give the pinned outcome; then again with the
// fitness's stage-1 cache on, as the programs run it and with a small cache
// that is full most of the time.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/random.hpp"
#include "common/stats.hpp"
#include "gasetarma/chromosome.hpp"
#include "gasetarma/decoder.hpp"
#include "gasetarma/fitness.hpp"
#include "gasetarma/prudek.hpp"
#include "gasetarma/tests/real_rig.hpp"

namespace {

struct Case {
  const char* name;
  bool ma;  // series with MA terms
  int NK, NDYP, NL, MAXIT, NSTAG;
  double P2, P1;
  common::SEED3 seed;
  const char* expected;
};

// Bits of a double, as 16 hex digits.
std::string bits(double x) {
  std::uint64_t b = 0;
  std::memcpy(&b, &x, sizeof b);
  char s[24];
  std::snprintf(s, sizeof s, "%016llx", static_cast<unsigned long long>(b));
  return s;
}

// Words of a 0/1 vector, four to a hex digit (first word most significant).
std::string packed(const common::IVec& v, int n) {
  std::string s;
  for (int i = 1; i <= n; i += 4) {
    int d = 0;
    for (int k = 0; k < 4; ++k) d = 2 * d + (i + k <= n ? v(i + k) : 0);
    s += "0123456789abcdef"[d];
  }
  return s;
}

// FNV-1a over raw bytes: a fingerprint of the fitness outputs left at return
// (every word of the result record and the coefficient table, including the
// slots beyond the model's counts).
struct Fnv {
  std::uint64_t h = 1469598103934665603ULL;
  void add(const void* p, std::size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ULL;
  }
  template <class T>
  void add(const common::Array1<T>& v) { add(v.data(), sizeof(T) * v.size()); }
  template <class T>
  void add(const common::Array2<T>& m) { add(m.data(), sizeof(T) * m.rows() * m.cols()); }
};

// The pinned outcome of one call: IBESTALL, FBEST, SSQTOT, ITLAST, LCHROM,
// IEXIT, final P2 and P1, SEED3 after the call, and the fingerprint of the
// fitness outputs.
std::string outcome(const Case& k, bool via_function, int cache_entries = 0) {
  const int NOB = 200, MSPAN = 10;
  const common::Vec Y = k.ma ? realrig::series(NOB, 0.5, 0.6, -0.4, -0.5) : realrig::series(NOB, 0.7, 0.0, -0.6, 0.0);
  realrig::RealRig rig(Y, MSPAN, k.NK, k.NL, k.MAXIT, k.NDYP, k.NSTAG);
  const gasetarma::GaControls& c = rig.c;
  gasetarma::GaWork& w = rig.w;
  gasetarma::FitControls& fc = rig.fc;
  gasetarma::FitWorkspace& fw = rig.fw;
  gasetarma::FitResult& fr = rig.fr;
  gasetarma::ESTCOEF& est = rig.est;
  if (cache_entries > 0) fw.size(fc, NOB, cache_entries);
  common::IVec best(c.MCHRO(), 0);
  const gasetarma::Series SER = rig.series();
  gasetarma::TarmafitFitness tf(SER, fc, fw, fr, est);

  common::SEED3 seed = k.seed;
  auto next = [](void* s) { return common::RANDCOMB3(*static_cast<common::SEED3*>(s)); };
  gasetarma::UniformSource u =
      via_function ? gasetarma::UniformSource(+next, &seed) : gasetarma::seed3_uniforms(seed);
  double P2 = k.P2, P1 = k.P1;
  int IEXIT = 7;
  gasetarma::PrudekOut out;
  gasetarma::PRUDEK(c, P2, P1, gasetarma::FitnessRef(tf), u, w, best, out, IEXIT);

  Fnv f;
  for (int v : {fr.LCHROM, fr.ND, fr.K, fr.NTHR}) f.add(&v, sizeof v);
  f.add(fr.R); f.add(fr.nxxp); f.add(fr.nxxq); f.add(fr.LAGAR); f.add(fr.LAGMA);
  f.add(fr.NJ); f.add(fr.S2); f.add(fr.IARL); f.add(&fr.NAIC, sizeof fr.NAIC);
  f.add(est.COEF); f.add(fw.E);

  // MA lags of the chosen model (the MA series should give some).
  gasetarma::DecodedModel M;
  M.size(k.NK, 3, 3);
  int status = 0, malags = 0;
  gasetarma::CHROMDEC(best, SER, fc, M, status);
  for (int j = 1; status == 0 && j <= M.K; ++j) malags += M.nxxq(j);

  char tail[256];
  std::snprintf(tail, sizeof tail, " FBEST=%s SSQTOT=%s ITLAST=%d LCHROM=%d IEXIT=%d P2=%s P1=%s SEED3=%d,%d,%d"
                " draws=%ld fp=%016llx malags=%d",
                bits(out.FBEST).c_str(), bits(out.SSQTOT).c_str(), out.ITLAST, out.LCHROM, IEXIT,
                bits(P2).c_str(), bits(P1).c_str(), seed.IX, seed.IY, seed.IZ, u.drawn(),
                static_cast<unsigned long long>(f.h), malags);
  return "IBESTALL=" + packed(best, c.MCHRO()) + tail;
}

TEST(PrudekGolden, PinnedOutcomes) {
  const std::vector<Case> cases = {
      {"NK 1, one delay, no switch", false, 1, 1, 12, 8, 1000, 0.6, 0.05, {11, 222, 3333},
       "IBESTALL=08000000000000000000000000000000000000000000002c0000 FBEST=3f62cfdd3984b45f SSQTOT=406e490118624cd5 ITLAST=4 LCHROM=192 IEXIT=7 P2=3fe3333333333333 P1=3fa999999999999a SEED3=28112,2327,15923 draws=15373 fp=9171a6d930d169ae malags=0"},
      {"NK 2, two delays, switch after 3 stale passes", false, 2, 2, 16, 10, 3, 0.6, 0.05, {101, 202, 303},
       "IBESTALL=1000000000000000000000000400000000000000000000258240000000 FBEST=400adbf1629d8a24 SSQTOT=4063b56090a06921 ITLAST=10 LCHROM=202 IEXIT=7 P2=3fe3333333333333 P1=3fa999999999999a SEED3=25981,28435,22855 draws=60215 fp=209031439a33b991 malags=2"},
      {"NK 3, three delays, switch at once", false, 3, 3, 14, 8, 0, 0.5, 0.03, {7, 8, 9},
       "IBESTALL=1000000000000000000000400000000000000002000000244bc480000000000 FBEST=3fa6ae18b35bae38 SSQTOT=406a5f7bc843f8c8 ITLAST=8 LCHROM=215 IEXIT=7 P2=3fe999999999999a P1=3fb999999999999a SEED3=9694,16990,3557 draws=67510 fp=1956c3f0cfee7b4b malags=2"},
      {"NK 3, MA series, two delays, no switch", true, 3, 2, 20, 12, 1000, 0.7, 0.04, {29000, 17, 4242},
       "IBESTALL=100000000000000000000400000000000000000000002047312240000000000 FBEST=3faf336a6fa4be2f SSQTOT=4066f98823370ba7 ITLAST=12 LCHROM=212 IEXIT=7 P2=3fe6666666666666 P1=3fa47ae147ae147b SEED3=11661,14190,10925 draws=104186 fp=39619fd0220c0787 malags=1"},
      {"NK 2, MA series, one delay, switch", true, 2, 1, 10, 15, 4, 0.9, 0.08, {1234, 5678, 9012},
       "IBESTALL=0800000000000000000000000000000000000004000000281400000000 FBEST=3ed88c85388ddbcd SSQTOT=4073e0332b8e0236 ITLAST=7 LCHROM=199 IEXIT=7 P2=3fe999999999999a P1=3fb999999999999a SEED3=25186,24550,13363 draws=28840 fp=25e1174e60824db9 malags=1"},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(outcome(k, false), k.expected) << k.name;
    EXPECT_EQ(outcome(k, true), k.expected) << k.name << " (uniforms through a function)";
    EXPECT_EQ(outcome(k, false, gasetarma::stage1_cache_entries(200)), k.expected) << k.name << " (stage-1 cache)";
    EXPECT_EQ(outcome(k, false, 8), k.expected) << k.name << " (stage-1 cache of 8 entries)";
  }
}

}  // namespace
