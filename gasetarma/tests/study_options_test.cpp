// The options of the study (the editions a program chooses): control
// limits, degrees-of-freedom rule, banner, console progress, and the fitness
// and genetic-algorithm editions reaching the replication.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/distributions.hpp"
#include "common/random.hpp"
#include "common/textio.hpp"
#include "gasetarma/study.hpp"
#include "gasetarma/tests/study_rig.hpp"
#include "testsupport/progtest.hpp"

namespace {

using namespace gasetarma;
using common::Vec;

using study_rig::kSmall;

// An AR-only study in the style of a program built on the layer.
constexpr StudyOptions AR_STUDY{.control_file = "ar.txt",
                                .banner = "(' ','AR STUDY (test)',/,' ','second banner line')",
                                .fit = SUBSET_AR_FIT,
                                .ga = PRUDEKAR_EDITION,
                                .df = DfRule::Lag,
                                .progress = true,
                                .kir_binds = false,
                                .delay_limit = DelayLimit::Nplag};

// The small control file with some of its lines replaced (1-based).
std::string small_with(const std::vector<std::pair<int, std::string>>& lines, const std::string& dir) {
  auto recs = testsupport::records(testsupport::read_file(kSmall));
  for (const auto& [n, text] : lines) recs[n - 1] = text;
  std::string s;
  for (const auto& r : recs) s += r + "\n";
  const std::string path = dir + "/ar.txt";
  testsupport::write_file(path, s);
  return path;
}

TEST(StudyOptions, ControlLimitsFollowTheOptions) {
  const std::string dir = testsupport::scratch_dir("study-options-limits");
  auto c = std::make_unique<StudyControl>();
  // KIR = 0: a limit of brevolin only.
  read_control(small_with({{1, "150 10 12 2 2 1 0"}}, dir), *c);
  EXPECT_EQ(control_error(*c),
            "control file " + dir + "/ar.txt, line 1, record 1: item KIR = 0 is outside its limit KIR >= 1");
  EXPECT_EQ(control_error(*c, AR_STUDY), "");
  // NPLAG = 3, NM = 7, NDYP = 5: inside NM - 1, beyond NPLAG.
  read_control(small_with({{1, "150 10 12 2 5 1 1"}, {4, "2 2"}, {5, "1 3 3 3 3 3"}}, dir), *c);
  EXPECT_EQ(c->NM, 7);
  EXPECT_EQ(control_error(*c), "");
  EXPECT_EQ(control_error(*c, AR_STUDY),
            "control file " + dir + "/ar.txt, line 1, record 1: item NDYP = 5 is outside its limit NDYP <= NPLAG (NPLAG = 3 at line 5)");
}

TEST(StudyOptions, BannerComesFirstInTheHeader) {
  const std::string dir = testsupport::scratch_dir("study-options-banner");
  auto c = std::make_unique<StudyControl>();
  read_control(kSmall, *c);
  auto t = std::make_unique<TrueModel>();
  for (const StudyOptions* o : {&BREVOLIN_STUDY, &AR_STUDY}) {
    common::OPEN(PRINT_UNIT, dir + "/h.out");
    write_header(*c, *t, *o);
    common::CLOSE(PRINT_UNIT);
    const auto L = testsupport::records(testsupport::read_file(dir + "/h.out"));
    ASSERT_GE(L.size(), 3u);
    const std::size_t first = o->banner ? 2 : 0;
    if (o->banner) {
      EXPECT_EQ(L[0], " AR STUDY (test)");
      EXPECT_EQ(L[1], " second banner line");
    }
    EXPECT_EQ(L[first], " number of replications nrepl =          4");
  }
}

double chi2(double p, int df) {
  int f1 = 0, f2 = 0;
  return common::CHISQQ(p, df, common::LGAMSTIR(df / 2.0, f1), f2);
}

TEST(StudyOptions, DegreesOfFreedomRule) {
  auto c = std::make_unique<StudyControl>();
  read_control(kSmall, *c);
  auto t = std::make_unique<TrueModel>();
  true_model_setup(*c, *t);
  auto w = std::make_unique<TestWork>();
  w->size(*c);
  // Strongly autocorrelated residuals and a fit with KMAX = 12 >= every lag:
  // less KMAX no test can be taken; with df = lag every one is.
  Vec E(c->NOB);
  study_rig::ar09_residuals(E, c->NOB);
  auto r = std::make_unique<ReplicationStats>();
  r->K = 1;
  r->NJ(1) = c->NOB;
  r->KMAX = 12;
  residual_tests(*c, *t, E, *w, *r, DfRule::LessKmax);
  for (int m = 1; m <= c->NHHQ; ++m) EXPECT_EQ(r->IJQ(m), 0) << m;
  EXPECT_EQ(r->IJQQ, 0);
  const Vec Qless = r->Q;
  residual_tests(*c, *t, E, *w, *r, DfRule::Lag);
  for (int m = 1; m <= c->NHHQ; ++m) {
    EXPECT_EQ(r->Q(m), Qless(m));  // the statistic does not depend on the rule
    EXPECT_EQ(r->IJQ(m), r->Q(m) > chi2(0.95, c->LAGQ(m)) ? 1 : 0) << m;
  }
  EXPECT_EQ(r->IJQ(1), 1);  // lag 4 of an AR(0.9) series of 150 values
  EXPECT_EQ(r->IJQQ, r->QQ > chi2(0.95, c->NAC) ? 1 : 0);
}

TEST(StudyOptions, ReplicationInTheArEditionsWithProgress) {
  auto c = std::make_unique<StudyControl>();
  read_control(kSmall, *c);
  auto t = std::make_unique<TrueModel>();
  true_model_setup(*c, *t);
  auto w = std::make_unique<StudyWork>();
  common::SEEDSET(w->seed2, 531919, 531977);
  w->size(*c, AR_STUDY);
  auto r = std::make_unique<ReplicationStats>();
  testing::internal::CaptureStdout();
  for (int rep = 1; rep <= 2; ++rep) {
    run_replication(*c, *t, *w, *r, rep);
    ASSERT_TRUE(r->valid);
    // Subset AR fits only: no MA lags; the residuals tested start with NPLAG
    // zeros; the criteria count nxxp(i) + 1 parameters per regime.
    int kmax = 0;
    for (int i = 1; i <= r->K; ++i) {
      EXPECT_EQ(r->nxxq(i), 0);
      kmax = std::max(kmax, r->nxxp(i) + 1);
    }
    EXPECT_EQ(r->KMAX, kmax);
    for (int s = 1; s <= c->NPLAG; ++s) EXPECT_EQ(w->est.fw.E(s), 0.0) << s;
    for (int m = 1; m <= c->NHHQ; ++m) EXPECT_EQ(r->IJQ(m), r->Q(m) > chi2(0.95, c->LAGQ(m)) ? 1 : 0);
  }
  // One free-form console record per replication (no leading blank shown).
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "          1\n          2\n");
}

}  // namespace
