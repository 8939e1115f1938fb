// pelunora: brevolin's study with the AR-only estimator. End to end (the
// banner after the critical values, the console lines, no MA order in any
// cell, the result files), KIR without effect, the delay limit NDYP <=
// NPLAG, a genetic algorithm that gives up; and one replication in the
// study's options: residuals 0 at t <= NPLAG, every estimated MA order 0,
// the Ljung-Box and McLeod-Li tests at df = LAGQ(m) and NAC with statistics
// recomputed here from the residuals.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "common/distributions.hpp"
#include "common/textio.hpp"
#include "editions/pelunora_study.hpp"
#include "gasetarma/study.hpp"
#include "editions/tests/edition_run.hpp"
#include "testsupport/progtest.hpp"

namespace {

using testsupport::records;

std::string read(const std::string& p) { return testsupport::read_file(p); }
const std::string kSmall = std::string(TEST_DATA_DIR) + "/pelunora_small.txt";

using edition_test::ProgRun;
using edition_test::replace_line;

ProgRun run_pelunora(const std::string& name, const std::string& control) {
  return edition_test::run_edition(name, "pelunora", {{"pelunora.txt", control}}, "small.out");
}

TEST(PelunoraRun, BannerConsoleLinesAROnlyCellsAndResultFiles) {
  const ProgRun run = run_pelunora("pelunora-small", read(kSmall));
  ASSERT_EQ(run.r.status, 0) << run.r.err;
  std::vector<std::string> want_out;
  for (int i = 1; i <= 4; ++i) want_out.push_back(common::free_text({i}).substr(1));
  want_out.push_back("Stop - Program terminated.");
  EXPECT_EQ(records(run.r.out), want_out);

  const auto& L = run.L;
  ASSERT_GT(L.size(), 12u);
  // Four critical-value lines per true regime, then the banner, then the
  // header as brevolin writes it.
  EXPECT_EQ(L[3], " //");
  EXPECT_EQ(L[7], " //");
  EXPECT_EQ(L[8], " PELUNORA (mainpgm) Novembre 2003");
  EXPECT_EQ(L[9], " GA estimate of k-regimes SETARMA subset lag model");
  EXPECT_EQ(L[10], " number of replications nrepl =          4");
  EXPECT_EQ(L[11], " NOB,NAC,MSPAN,NBIT,NBIT1,NBIT2,NK,ICRI,KIR= ");

  // No estimated regime has an MA part: no "q = " line in any cell.
  double true_cell = -1;
  const std::string cell12 = " D      1     K     2     occurs ";
  for (const auto& l : L) {
    EXPECT_NE(l.rfind(" q = ", 0), 0u) << l;
    if (l.rfind(cell12, 0) == 0) true_cell = std::atof(l.substr(cell12.size()).c_str());
  }
  ASSERT_GE(true_cell, 0);
  // The four result files hold one record per replication of the true cell.
  EXPECT_EQ(records(read(run.dir + "/small_d2.txt")).size(), static_cast<std::size_t>(true_cell));
  EXPECT_EQ(records(read(run.dir + "/small_qq.txt")).size(), static_cast<std::size_t>(true_cell));
  EXPECT_EQ(records(read(run.dir + "/small_f.txt")).size(), static_cast<std::size_t>(true_cell));
  EXPECT_EQ(records(read(run.dir + "/small_q.txt")).size(), static_cast<std::size_t>(true_cell));
}

TEST(PelunoraRun, TwoRunsIdenticalKirWithoutEffectAnotherSeedAnotherStudy) {
  const std::string control = read(kSmall);
  const ProgRun a = run_pelunora("pelunora-a", control);
  const ProgRun b = run_pelunora("pelunora-b", control);
  ASSERT_EQ(a.r.status, 0) << a.r.err;
  EXPECT_EQ(a.L, b.L);
  // KIR = 4 and KIR = 0: the same study; only the echo of KIR differs.
  for (const char* kir : {"4", "0"}) {
    SCOPED_TRACE(kir);
    const ProgRun k = run_pelunora("pelunora-kir", replace_line(control, 1, std::string("150 10 12 2 2 1 ") + kir));
    ASSERT_EQ(k.r.status, 0) << k.r.err;
    ASSERT_EQ(k.L.size(), a.L.size());
    for (std::size_t i = 0; i < a.L.size(); ++i) {
      if (i == 12) continue;  // the value line of NOB .. KIR
      EXPECT_EQ(k.L[i], a.L[i]) << "line " << i + 1;
    }
    EXPECT_EQ(k.L[12].substr(k.L[12].size() - 5), std::string("    ") + kir);
    for (const char* f : {"small_d2.txt", "small_q.txt", "small_qq.txt", "small_f.txt"})
      EXPECT_EQ(read(k.dir + "/" + f), read(a.dir + "/" + f)) << f;
  }
  const ProgRun c = run_pelunora("pelunora-c", replace_line(control, 8, "111 222 333"));
  ASSERT_EQ(c.r.status, 0) << c.r.err;
  EXPECT_NE(a.L, c.L);
}

TEST(PelunoraRun, GeneticAlgorithmGivingUpIsCountedInNoCell) {
  // brevolin's fixture of a study whose every fitness underflows.
  const std::string control =
      read(std::string(TEST_DATA_DIR) + "/../../../gasetarma/tests/data/brevolin_abort.txt");
  const ProgRun run = run_pelunora("pelunora-abort", control);
  ASSERT_EQ(run.r.status, 0) << run.r.err;
  ASSERT_FALSE(run.L.empty());
  EXPECT_EQ(run.L.back(), " replications without an estimated model (in no cell)          4");
  for (const auto& l : run.L)
    if (l.rfind(" D  ", 0) == 0) {
      EXPECT_EQ(l.substr(l.size() - 5), "   0.") << l;
    }
  EXPECT_EQ(read(run.dir + "/small_d2.txt"), "");
}

TEST(PelunoraRun, OneRegimeRefitsTestRegimeTwoAsNotRejected) {
  // NK = 1: every refit has one regime. Its d2 test has no second regime:
  // it is never rejected (counts 11 and 01 stay 0), nothing is read from an
  // earlier fit and nothing is divided by a zero regime size.
  const ProgRun run = run_pelunora("pelunora-nk1", replace_line(read(kSmall), 1, "150 10 12 1 2 1 1"));
  ASSERT_EQ(run.r.status, 0) << run.r.err;
  double cells = 0;
  for (const auto& l : run.L)
    if (l.rfind(" Test d2 : 11 10 01 00 ", 0) == 0) {
      const std::string f = l.substr(23);
      EXPECT_EQ(f.substr(0, 9), "       0.") << l;
      EXPECT_EQ(f.substr(18, 9), "       0.") << l;
      cells += std::atof(f.substr(9, 9).c_str()) + std::atof(f.substr(27, 9).c_str());
    }
  EXPECT_EQ(cells, 4.0);
}

// The simpler mask mutation computes no insertion probability, so P1 = 0 and
// P1ALT = 0 are allowed (no mask word is flipped while that value holds);
// a value outside 0..1 is no probability and is rejected.
TEST(PelunoraRun, MaskMutationProbabilityZeroRuns) {
  const std::string control = read(kSmall);
  const ProgRun base = run_pelunora("pelunora-p1", control);
  ASSERT_EQ(base.r.status, 0) << base.r.err;
  struct Case {
    const char* what;
    const char* rec6;
    const char* rec7;
  };
  const Case cases[] = {
      {"P1 = 0", "10 0.6 0 5 0.02", "3 0.8 0.1"},
      {"P1ALT = 0", "10 0.6 0.05 5 0.02", "3 0.8 0"},
      {"both 0", "10 0.6 0 5 0.02", "3 0.8 0"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const ProgRun run = run_pelunora("pelunora-p1", replace_line(replace_line(control, 6, k.rec6), 7, k.rec7));
    ASSERT_EQ(run.r.status, 0) << run.r.err;
    ASSERT_EQ(records(run.r.out).back(), "Stop - Program terminated.");
    double true_cell = -1;
    const std::string cell12 = " D      1     K     2     occurs ";
    for (const auto& l : run.L)
      if (l.rfind(cell12, 0) == 0) true_cell = std::atof(l.substr(cell12.size()).c_str());
    ASSERT_GE(true_cell, 0);
    for (const char* f : {"small_d2.txt", "small_q.txt", "small_qq.txt", "small_f.txt"})
      EXPECT_EQ(records(read(run.dir + "/" + f)).size(), static_cast<std::size_t>(true_cell)) << f;
  }
  // With P1 = 0 from the start no threshold is ever proposed or deleted by
  // the mask mutation, so the study is not the one of P1 = 0.05.
  const ProgRun zero = run_pelunora("pelunora-p1-zero", replace_line(control, 6, "10 0.6 0 5 0.02"));
  EXPECT_NE(zero.L, base.L);
  const ProgRun bad = run_pelunora("pelunora-p1-bad", replace_line(control, 6, "10 0.6 -0.1 5 0.02"));
  edition_test::expect_rejected(bad, "pelunora.txt", "line 6, record 6", "P1 = -0.1", "P1 >= 0",
                                {"small.out", "small_d2.txt", "small_q.txt", "small_qq.txt", "small_f.txt"});
  const ProgRun run = run_pelunora("pelunora-p1alt-bad", replace_line(control, 7, "3 0.8 -0.5"));
  edition_test::expect_rejected(run, "pelunora.txt", "line 7, record 7", "P1ALT = -0.5", "P1ALT >= 0",
                                {"small.out", "small_d2.txt", "small_q.txt", "small_qq.txt", "small_f.txt"});
}

// Every uniform draw lies below 1, so with P1 >= 1 every word offered flips:
// P1 = P1ALT = 1.5 is the study of P1 = P1ALT = 1 (no insertion probability
// is computed), only the echo of P1 differs. P2 = 1.5 asks for INT(10*1.5/2)
// = 7 crossover pairs a pass (drawn with replacement) and runs to the end;
// P2 = 1.58 asks for the same 7.
TEST(PelunoraRun, ProbabilitiesAboveOne) {
  const std::string control = read(kSmall);
  const std::vector<std::string> files = {"small_d2.txt", "small_q.txt", "small_qq.txt", "small_f.txt"};
  const ProgRun one = run_pelunora("pelunora-p1-one", replace_line(replace_line(control, 6, "10 0.6 1 5 0.02"), 7, "3 0.8 1"));
  const ProgRun more =
      run_pelunora("pelunora-p1-more", replace_line(replace_line(control, 6, "10 0.6 1.5 5 0.02"), 7, "3 0.8 1.5"));
  edition_test::expect_same_but_echo(one, more, 13, "  1.000", "  1.500", files);

  const ProgRun p2 = run_pelunora("pelunora-p2", replace_line(control, 6, "10 1.5 0.05 5 0.02"));
  const ProgRun p2b = run_pelunora("pelunora-p2-same", replace_line(control, 6, "10 1.58 0.05 5 0.02"));
  edition_test::expect_same_but_echo(p2, p2b, 6, "   1.50", "   1.58", files);
  const ProgRun base = run_pelunora("pelunora-p2-base", control);
  EXPECT_NE(p2.L, base.L);
}

TEST(PelunoraBadInput, DelaysBeyondNplagAreRejectedBeforeAnyOutput) {
  // NBIT2 = 2: NPLAG = NQLAG = 3, NM = 3 + 3 + 1 = 7; NDYP = 4 keeps
  // brevolin's limit NM - 1 = 6 but not pelunora's NPLAG = 3.
  std::string control = replace_line(read(kSmall), 4, "2 2");
  control = replace_line(control, 5, "1 3 3 3 3 3");
  const ProgRun ok = run_pelunora("pelunora-nplag-ok", replace_line(control, 1, "150 10 12 2 3 1 1"));
  EXPECT_EQ(ok.r.status, 0) << ok.r.err;
  const ProgRun run = run_pelunora("pelunora-nplag", replace_line(control, 1, "150 10 12 2 4 1 1"));
  edition_test::expect_rejected(run, "pelunora.txt", "line 1, record 1", "NDYP = 4", "NDYP <= NPLAG (NPLAG = 3 at line 5)",
                                {"small.out", "small_d2.txt", "small_q.txt", "small_qq.txt", "small_f.txt"});
}

// ------------------------------------------------------------ one replication
TEST(PelunoraReplication, ResidualsZeroBeforeTheRowsAndTestsAtTheLagsDegreesOfFreedom) {
  using namespace gasetarma;
  auto c = std::make_unique<StudyControl>();
  read_control(kSmall, *c);
  ASSERT_EQ(control_error(*c, editions::PELUNORA_STUDY), "");
  auto t = std::make_unique<TrueModel>();
  true_model_setup(*c, *t);
  auto w = std::make_unique<StudyWork>();
  common::SEEDSET(w->seed2, 531919, 531977);
  w->size(*c, editions::PELUNORA_STUDY);
  w->progress = false;
  auto r = std::make_unique<ReplicationStats>();
  for (int rep = 1; rep <= 2; ++rep) {
    run_replication(*c, *t, *w, *r, rep);
    ASSERT_TRUE(r->valid);
    const common::Vec& E = w->est.fw.E;
    const int N = c->NOB;
    for (int s = 1; s <= c->NPLAG; ++s) EXPECT_EQ(E(s), 0.0) << "t = " << s;
    EXPECT_NE(E(c->NPLAG + 1), 0.0);
    for (int i = 1; i <= r->K; ++i) EXPECT_EQ(r->nxxq(i), 0);
    EXPECT_EQ(w->est.est.KIR, 1);

    // Ljung-Box and McLeod-Li from their definitions on E(1..N).
    auto acf = [&](const std::vector<double>& x, int k) {
      double m = 0;
      for (double v : x) m += v;
      m /= N;
      double c0 = 0, ck = 0;
      for (int s = 0; s < N; ++s) c0 += (x[s] - m) * (x[s] - m);
      for (int s = 0; s + k < N; ++s) ck += (x[s] - m) * (x[s + k] - m);
      return ck / c0;
    };
    auto portq = [&](const std::vector<double>& x, int lag) {
      double q = 0;
      for (int k = 1; k <= lag; ++k) q += acf(x, k) * acf(x, k) / (N - k);
      return N * (N + 2.0) * q;
    };
    auto chi = [&](int df) {
      int f1 = 0, f2 = 0;
      return common::CHISQQ(1.0 - c->ALPHA, df, common::LGAMSTIR(df / 2.0, f1), f2);
    };
    std::vector<double> e(N), e2(N);
    for (int s = 1; s <= N; ++s) e[s - 1] = E(s), e2[s - 1] = E(s) * E(s);
    for (int m = 1; m <= c->NHHQ; ++m) {
      const int lag = c->LAGQ(m);
      EXPECT_NEAR(r->Q(m), portq(e, lag), 1e-9 * (1 + r->Q(m)));
      EXPECT_EQ(r->IJQ(m), r->Q(m) > chi(lag) ? 1 : 0) << "lag " << lag;
    }
    EXPECT_NEAR(r->QQ, portq(e2, c->NAC), 1e-9 * (1 + r->QQ));
    EXPECT_EQ(r->IJQQ, r->QQ > chi(c->NAC) ? 1 : 0);
  }
}

}  // namespace
