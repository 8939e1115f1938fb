// End-to-end tests of kestovar: every printout line of a small study
// (header with the ISEVEN line, series and test blocks, the summary with the
// SE lines and the k = 1 rows) against the formats filled with values of an
// independent search written here on the fits of study_rig.hpp; the example;
// two runs identical; the rejection of bad control values.
#include <gtest/gtest.h>

#include "study_expect.hpp"

namespace {

using namespace expectation;
using testsupport::records;

// The non-empty subsets of {1..n}: by size, then lexicographic.
std::vector<std::vector<int>> subsets(int n) {
  std::vector<std::vector<int>> out;
  for (int size = 1; size <= n; ++size) {
    std::vector<std::vector<int>> level;
    for (int mask = 1; mask < (1 << n); ++mask) {
      std::vector<int> s;
      for (int b = 0; b < n; ++b)
        if (mask & (1 << b)) s.push_back(b + 1);
      if (static_cast<int>(s.size()) == size) level.push_back(s);
    }
    std::sort(level.begin(), level.end());
    out.insert(out.end(), level.begin(), level.end());
  }
  return out;
}

std::vector<int> upto(int p) {
  std::vector<int> v;
  for (int i = 1; i <= p; ++i) v.push_back(i);
  return v;
}

Expected expect_kestovar(const rig::Ctl& c, int* stage1_fits = nullptr, int* stage2_fits = nullptr) {
  return expect(c, [&](const rig::Series& S, const rig::Acf& a, double mn, double mx, rig::Model& m,
                       std::vector<double>& R, rig::Fit& f, std::vector<std::string>&) {
    const double lo = mn - common::TINY;
    double best = common::HUGE;
    for (int d = 1; d <= c.NDYP; ++d)
      for (int i = 1; i <= c.ISEVEN; ++i) {
        const double r = a.mean - (1.0 - (i * c.CHC - 1.0) / c.ISEVEN) * a.sd;
        if (!(lo < r && r < mx)) continue;
        for (int p1 = 1; p1 <= c.NHP; ++p1)
          for (int p2 = 1; p2 <= c.NHP; ++p2) {
            if (stage1_fits) ++*stage1_fits;
            const rig::Model cand{d, 2, {lo, r, mx}, {upto(p1), upto(p2)}};
            const rig::Fit g = rig::fit(S.x, c.NOB, c.NM, c.NHP, cand, cand.R);
            if (g.ok && g.naic < best) {
              best = g.naic;
              m = cand;
            }
          }
      }
    if (!(best < common::HUGE)) return false;
    const rig::Model w = m;
    if (stage2_fits)
      *stage2_fits += ((1 << static_cast<int>(w.lags[0].size())) - 1) * ((1 << static_cast<int>(w.lags[1].size())) - 1);
    best = common::HUGE;
    for (const auto& s1 : subsets(static_cast<int>(w.lags[0].size())))
      for (const auto& s2 : subsets(static_cast<int>(w.lags[1].size()))) {
        const rig::Model cand{w.d, 2, w.R, {s1, s2}};
        const rig::Fit g = rig::fit(S.x, c.NOB, c.NM, c.NHP, cand, cand.R);
        if (g.ok && g.naic < best) {
          best = g.naic;
          m = cand;
          f = g;
        }
      }
    R = m.R;
    return true;
  });
}

rig::Ctl small_search() {
  rig::Ctl c;
  c.search = true;
  c.NOB = 80;
  c.NHP = 3;
  c.nrepl = 5;
  c.ISEVEN = 4;
  c.CHC = 2.0;
  return c;
}

TEST(KestovarStudy, EveryLineAgainstAnIndependentSearch) {
  for (int iprt : {2, 0}) {
    rig::Ctl c = small_search();
    c.IPRT = iprt;
    const Expected E = expect_kestovar(c);
    const RunOut o = run("kestovar_small", c, "kestovar");
    ASSERT_EQ(o.r.status, 0) << o.r.err;
    SCOPED_TRACE("IPRT = " + std::to_string(iprt));
    expect_lines(o.out, E.lines);
    EXPECT_EQ(o.q, E.qrecords);
    EXPECT_EQ(o.qq, E.qqrecords);
    EXPECT_FALSE(o.q.empty());
  }
}

// Full orders 1..NHP beyond NM (NHP = 4, NM = 2: the regressor is 0.0 where
// t - lag < 1), and NOB - NM <= NAC < NOB: every line and record against the
// independent search.
TEST(KestovarStudy, OrdersBeyondNmAndFewRowsForTheAutocorrelations) {
  struct Case {
    const char* what;
    int NOB, NM, NAC, NHP;
    std::vector<int> LAGQ;
  };
  const Case cases[] = {
      {"NHP = 4 with NM = 2", 80, 2, 6, 4, {4, 6}},
      {"NOB - NM = NAC", 22, 2, 12, 2, {5, 12}},
      {"NOB - NM < NAC = NOB - 1", 13, 2, 12, 1, {3, 12}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    rig::Ctl c = small_search();
    c.nrepl = 3;
    c.NOB = k.NOB;
    c.NM = k.NM;
    c.NAC = k.NAC;
    c.NHP = k.NHP;
    c.LAGQ = k.LAGQ;
    const Expected E = expect_kestovar(c);
    EXPECT_LT(E.nosel, c.nrepl);
    expect_run_matches("kestovar_orders_nm", c, "kestovar", E);
  }
}

// The same, against the independent recomputation in Python
// (subsetar/tests/reference/subset_setar_study.py): NHP = 4 with NM = 2; NOB = 22, NM = 2, NAC = 12 (NOB - NM < NAC).
TEST(KestovarStudy, OrdersBeyondNmAndNacAgainstThePythonRecomputation) {
  expect_reference("kestovar", "kestovar_orders_nm");
  expect_reference("kestovar", "kestovar_nac");
}

// A grid whose every candidate lies outside the series range (CHC = 1e6),
// no grid point (ISEVEN = 0) or no delay (NDYP = 0, no report rows):
// nothing is fitted, every replication is counted apart.
TEST(KestovarStudy, NoCandidateInsideTheRangeLeavesNoModel) {
  struct Case {
    const char* what;
    double CHC;
    int ISEVEN, NDYP;
  };
  const Case cases[] = {{"CHC = 1e6", 1.0e6, 4, 2}, {"ISEVEN = 0", 2.0, 0, 2}, {"NDYP = 0", 2.0, 4, 0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    rig::Ctl c = small_search();
    c.CHC = k.CHC;
    c.ISEVEN = k.ISEVEN;
    c.NDYP = k.NDYP;
    c.nrepl = 3;
    int fits = 0;
    const Expected E = expect_kestovar(c, &fits);
    EXPECT_EQ(fits, 0);
    EXPECT_EQ(E.nosel, 3);
    const RunOut o = run("kestovar_none", c, "kestovar");
    ASSERT_EQ(o.r.status, 0) << o.r.err;
    expect_lines(o.out, E.lines);
    EXPECT_EQ(o.out.back(), " replications without a selected model (in no cell)          3");
    EXPECT_TRUE(o.q.empty());
  }
}

// With IPRT = 1 every fit of both stages prints its SSETFIT blocks, in fit
// order: NDYP*ISEVEN*NHP^2 (less skipped candidates) + (2^n1 - 1)(2^n2 - 1)
// model blocks per replication.
TEST(KestovarStudy, EveryFitPrintsItsBlocksWithIprtOne) {
  rig::Ctl c = small_search();
  c.nrepl = 1;
  c.IPRT = 1;
  int fits1 = 0, fits2 = 0;
  expect_kestovar(c, &fits1, &fits2);
  const RunOut o = run("kestovar_iprt1", c, "kestovar");
  ASSERT_EQ(o.r.status, 0) << o.r.err;
  // one model block per successful fit, a regime block per fitted regime
  const long blocks = std::count(o.out.begin(), o.out.end(), std::string(" number of regimes nK =     2"));
  EXPECT_EQ(fits1, c.NDYP * c.ISEVEN * c.NHP * c.NHP);
  EXPECT_EQ(blocks, fits1 + fits2);
  // the printout without the SSETFIT blocks is that of IPRT = 2
  rig::Ctl c2 = c;
  c2.IPRT = 2;
  const Expected E2 = expect_kestovar(c2);
  std::vector<std::string> rest;
  bool in_block = false;
  for (const auto& l : o.out) {
    if (l.rfind(" ....Regime ", 0) == 0) in_block = true;
    if (!in_block) rest.push_back(l);
    if (l.rfind(" Exit FFB = ", 0) == 0) in_block = false;
  }
  expect_lines(rest, E2.lines);
}

TEST(KestovarExample, RunsAndRepeats) {
  const std::vector<std::string> out = check_example("kestovar", 150);  // of 200
  // k = 1 rows never occur
  EXPECT_NE(std::find(out.begin(), out.end(), " D      1     K     1     occurs    0."), out.end());
  EXPECT_NE(std::find(out.begin(), out.end(), " D      2     K     1     occurs    0."), out.end());
}

TEST(KestovarBadInput, ValuesBeyondTheirLimitsStopBeforeAnyOutput) {
  const std::string control = rig::control_text(small_search());
  // Lines: 1 record 1 (NOB NSCART NAC MSPAN NM NDYP NHK NHP), ..., 19 ISEVEN CHC.
  const Bad cases[] = {
      {"NHP 0", 1, "80 20 6 4 3 2 2 0", "1", "NHP"},
      {"NHP beyond 5", 1, "80 20 6 4 5 2 2 6", "1", "NHP"},
      {"NHP not below NOB", 1, "5 20 4 4 3 2 2 5", "1", "NHP"},
      {"NM not below NOB", 1, "80 20 6 4 80 2 2 3", "1", "NM"},
      {"ISEVEN negative", 19, "-1 2.0", "ISEVEN, CHC", "ISEVEN"},
      {"NDYP above NM", 1, "80 20 6 4 3 4 2 3", "1", "NDYP"},
  };
  for (const Bad& b : cases) expect_rejected("kestovar", control, b);
  // The bounds that other items set, named with their values (worked out by
  // hand from the values of record 1).
  const BadReport reports[] = {
      {"NDYP above NM", 1, "80 20 6 4 3 4 2 3",
       "control file kestovar.txt, line 1, record 1: item NDYP = 4 is outside its limit 0 <= NDYP <= NM = 3 (every "
       "delay 1..NDYP is used)"},
      {"NHP not below NOB", 1, "5 20 4 4 3 2 2 5",
       "control file kestovar.txt, line 1, record 1: item NHP = 5 is outside its limit 1 <= NHP <= min(5, NOB - 1) = "
       "4"},
  };
  for (const BadReport& b : reports) expect_report("kestovar", control, b);
}

}  // namespace
