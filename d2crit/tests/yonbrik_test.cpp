// YONBRIK end to end: the AR(1) and ARMA(1,1) examples, the printout's lines
// against the layout of the VANTIK printout (headings, order, number of rows,
// field formats), the bad-input errors and their exit status.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "testsupport/progtest.hpp"

namespace {

using testsupport::records;
using testsupport::run_in;
using testsupport::scratch_dir;

const std::string kProgram = "yonbrik";

// One F10.4 field: blanks, an optional minus, digits, the point, 4 digits;
// or ten asterisks.
bool f10_4(const std::string& s) {
  static const std::regex re(" *-?\\d*\\.\\d{4}");
  return s.size() == 10 && (std::regex_match(s, re) || s == "**********");
}

// Expected layout of the printout, built from the table of the VANTIK
// printout: literal lines and value lines of "(' ',7F10.4)".
struct Layout {
  struct Line {
    std::string text;  // literal line, or
    int values = -1;   // a "(' ',7F10.4)" line of this many values
    std::string pattern;  // or a regex
  };
  std::vector<Line> lines;
  void lit(const std::string& s) { lines.push_back({s, -1, ""}); }
  void re(const std::string& r) { lines.push_back({"", -1, r}); }
  void vec(int n) {  // one WRITE of n values, 7 a line; an empty WRITE is one blank
    if (n == 0) lit(" ");
    for (int k = 0; k < n; k += 7) lines.push_back({"", n - k < 7 ? n - k : 7, ""});
  }
  void mat(const std::string& heading, int rows, int cols) {
    lit(heading);
    for (int i = 0; i < rows; ++i) vec(cols);
  }
};

Layout vantik_layout(int p, int q, int m, int nob) {
  const int pq = p + q;
  const std::string sep = " //";
  const std::string f12_6 = " *-?\\d*\\.\\d{6}";
  Layout L;
  L.lit(" Enter VANTIK ...");
  L.lit(" PHI ");
  L.vec(p);
  L.lit(" THETA ");
  L.vec(q);
  L.lit(sep);
  L.lit(" VPHI ");
  L.vec(m);
  L.lit(" YNVPHI ");
  L.vec(m);
  L.mat(" XMATDE ", m, m);
  L.lit(sep);
  L.lit(" VTHE ");
  L.vec(m);
  L.lit(" YNVTHE ");
  L.vec(m);
  L.mat(" XMATDE ", m, m);
  L.lit(sep);
  L.mat(" XMCOV ", pq, pq);
  L.mat(" inv(XMCOV) ", pq, pq);
  char nob_line[32];
  std::snprintf(nob_line, sizeof nob_line, " NOB %6d", nob);
  L.lit(nob_line);
  L.mat(" inv(XMCOV)/NOB ", pq, pq);
  L.lit(sep);
  L.mat(" Lenne->XLN ", m, m);
  L.mat(" ILenne->XILN ", m, m);
  L.lit(sep);
  L.lit(" Pweio ");
  L.vec(m);
  L.mat(" BMAT after autoregression ", m, m);
  L.lit(" Building BMAT : MA part ");
  for (int j = 1; j <= q; ++j) {
    char ma[32];
    std::snprintf(ma, sizeof ma, " MA param n. %5d", j);
    L.lit(ma);
    L.mat(" DELTAN ", m, m);
    L.mat(" BMAT in progress ... ", m, m);
  }
  L.mat(" BMAT ", m, m);
  L.lit(sep);
  L.mat(" transpose(BMAT) BMAT ", pq, pq);
  L.mat(" OMEGA = transpose(BMAT) BMAT XMCOV", pq, pq);
  L.re(" tr\\(OMEGA\\) " + f12_6);
  L.mat(" OMEGA^2", pq, pq);
  L.re(" tr\\(OMEGA\\^2\\) " + f12_6);
  L.mat(" OMEGA^3", pq, pq);
  L.re(" tr\\(OMEGA\\^3\\) " + f12_6);
  L.lit(sep);
  L.lit(" AHAT,BHAT,XNU,HHNI2,GGGG,ALPHA,PPOINT ");
  L.vec(7);
  L.re(" Percentile " + f12_6);
  L.lit(sep);
  L.lit(" Exit VANTIK ...");
  return L;
}

void expect_layout(const std::vector<std::string>& out, const Layout& L) {
  ASSERT_EQ(out.size(), L.lines.size());
  for (std::size_t i = 0; i < out.size(); ++i) {
    const Layout::Line& e = L.lines[i];
    const std::string& s = out[i];
    if (e.values >= 0) {
      bool ok = s.size() == 1 + 10 * static_cast<std::size_t>(e.values) && s[0] == ' ';
      for (int k = 0; ok && k < e.values; ++k) ok = f10_4(s.substr(1 + 10 * static_cast<std::size_t>(k), 10));
      EXPECT_TRUE(ok) << "line " << i + 1 << ": expected " << e.values << " F10.4 values: [" << s << "]";
    } else if (!e.pattern.empty()) {
      EXPECT_TRUE(std::regex_match(s, std::regex(e.pattern))) << "line " << i + 1 << ": [" << s << "]";
    } else {
      EXPECT_EQ(s, e.text) << "line " << i + 1;
    }
  }
}

// The line after the first line equal to `heading`.
std::string after(const std::vector<std::string>& out, const std::string& heading, int k = 1) {
  for (std::size_t i = 0; i + k < out.size(); ++i)
    if (out[i] == heading) return out[i + static_cast<std::size_t>(k)];
  return "<" + heading + " not found>";
}
std::string line_starting(const std::vector<std::string>& out, const std::string& prefix) {
  for (const std::string& s : out)
    if (s.rfind(prefix, 0) == 0) return s;
  return "<" + prefix + " not found>";
}

TEST(Yonbrik, Ar1Example) {
  const std::string dir = scratch_dir("yonbrik_ar1");
  testsupport::copy_file(std::string(TEST_DATA_DIR) + "/ar1.txt", dir + "/yonbrik.txt");
  const testsupport::RunResult r = run_in(dir, kProgram);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "Stop - Program terminated.\n");
  EXPECT_EQ(r.err, "");
  const std::vector<std::string> out = records(testsupport::read_file(dir + "/ar1.out"));
  expect_layout(out, vantik_layout(1, 0, 10, 100));

  // Values by hand: psi-weights 0.5^k; XMCOV = sum_{k=0}^{8} 0.25^k = 1.333328;
  // its inverse 0.750003, divided by NOB = 100; BMAT'BMAT = 1, so OMEGA =
  // TR1 = 0.0075000286, TR2 = TR1^2, TR3 = TR1^3; AHAT = TR1, BHAT = 0,
  // XNU = 1, HHNI2 = 0.5, GGGG = ln Gamma(0.5) = 0.5724; Percentile =
  // TR1 * 3.8414588 (chi-square 95%, 1 df, from tables) = 0.0288111.
  EXPECT_EQ(after(out, " PHI "), "      .5000");
  EXPECT_EQ(after(out, " THETA "), " ");
  EXPECT_EQ(after(out, " VPHI "), "    -1.0000     .5000     .0000     .0000     .0000     .0000     .0000");
  EXPECT_EQ(after(out, " VPHI ", 2), "      .0000     .0000     .0000");
  EXPECT_EQ(after(out, " YNVPHI "), "     1.0000     .5000     .2500     .1250     .0625     .0313     .0156");
  EXPECT_EQ(after(out, " YNVPHI ", 2), "      .0078     .0039     .0020");
  EXPECT_EQ(after(out, " XMCOV "), "     1.3333");
  EXPECT_EQ(after(out, " inv(XMCOV) "), "      .7500");
  EXPECT_EQ(after(out, " inv(XMCOV)/NOB "), "      .0075");
  EXPECT_EQ(after(out, " transpose(BMAT) BMAT "), "     1.0000");
  EXPECT_EQ(after(out, " OMEGA = transpose(BMAT) BMAT XMCOV"), "      .0075");
  EXPECT_EQ(line_starting(out, " tr(OMEGA) "), " tr(OMEGA)      .007500");
  EXPECT_EQ(line_starting(out, " tr(OMEGA^2) "), " tr(OMEGA^2)      .000056");
  EXPECT_EQ(line_starting(out, " tr(OMEGA^3) "), " tr(OMEGA^3)      .000000");
  EXPECT_EQ(after(out, " AHAT,BHAT,XNU,HHNI2,GGGG,ALPHA,PPOINT "),
            "      .0075     .0000    1.0000     .5000     .5724     .0500     .9500");
  EXPECT_EQ(line_starting(out, " Percentile "), " Percentile      .028811");
  // q = 0: the MA part is its heading alone, followed by the complete BMAT.
  EXPECT_EQ(after(out, " Building BMAT : MA part "), " BMAT ");
}

TEST(Yonbrik, Arma11Example) {
  // The example of examples/yonbrik: y(t) = 0.5 y(t-1) + e(t) - 0.3 e(t-1),
  // m = 10, NOB = 100, ALPHA = 0.05.
  const std::string dir = scratch_dir("yonbrik_arma11");
  testsupport::copy_file(std::string(EXAMPLES_DIR) + "/yonbrik/yonbrik.txt", dir + "/yonbrik.txt");
  const testsupport::RunResult r = run_in(dir, kProgram);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "Stop - Program terminated.\n");
  const std::vector<std::string> out = records(testsupport::read_file(dir + "/yonbrik.out"));
  expect_layout(out, vantik_layout(1, 1, 10, 100));

  // By hand: 1/(1 - 0.3B) = 1, .3, .09, .027, .0081, .00243, ...; the
  // pi-weights of (1 - 0.5B)/(1 - 0.3B) are 0.2 (0.3)^(i-1).
  EXPECT_EQ(after(out, " VTHE "), "     1.0000    -.3000     .0000     .0000     .0000     .0000     .0000");
  EXPECT_EQ(after(out, " YNVTHE "), "     1.0000     .3000     .0900     .0270     .0081     .0024     .0007");
  EXPECT_EQ(after(out, " Pweio "), "    -1.0000     .2000     .0600     .0180     .0054     .0016     .0005");
  EXPECT_EQ(after(out, " Pweio ", 2), "      .0001     .0000     .0000");
  EXPECT_EQ(after(out, " MA param n.     1", 4), "    -1.0000     .0000     .0000     .0000     .0000     .0000     .0000");
  // Exact-rational computation of the construction (python3 fractions,
  // reference/yonbrik.py):
  // TR1 = 0.0174501, TR2 = 0.000160682, TR3 = 1.54905E-6, AHAT = 0.00964043,
  // BHAT = 0.000782584, XNU = 1.72892; chi-square 95% quantile with 1.72892
  // df = 5.454816 (bisection of the regularised incomplete gamma);
  // Percentile = 0.0533694.
  EXPECT_EQ(line_starting(out, " tr(OMEGA) "), " tr(OMEGA)      .017450");
  EXPECT_EQ(line_starting(out, " tr(OMEGA^2) "), " tr(OMEGA^2)      .000161");
  EXPECT_EQ(line_starting(out, " tr(OMEGA^3) "), " tr(OMEGA^3)      .000002");
  EXPECT_EQ(after(out, " AHAT,BHAT,XNU,HHNI2,GGGG,ALPHA,PPOINT "),
            "      .0096     .0008    1.7289     .8645     .0944     .0500     .9500");
  EXPECT_EQ(line_starting(out, " Percentile "), " Percentile      .053369");

  // Two runs give identical printouts.
  const std::string first = testsupport::read_file(dir + "/yonbrik.out");
  ASSERT_EQ(run_in(dir, kProgram).status, 0);
  EXPECT_EQ(testsupport::read_file(dir + "/yonbrik.out"), first);
}

TEST(Yonbrik, PureMaAndRecordLayouts) {
  struct C {
    const char* what;
    const char* control;
    int p, q, m, nob;
    const char* phi_line;    // line after " PHI "
    const char* theta_line;  // line after " THETA "
  } cases[] = {
      // p = 0: no PHI line in the control file; the PHI WRITE is empty.
      {"MA(1), four records", "0 1 5 50\n0.4\n1.0 -1.0 0.05\nout.txt\n", 0, 1, 5, 50, " ", "      .4000"},
      // Record 2 short: the READ goes on to the next line for PHI(2).
      {"AR(2) split over two lines", "2 0 6 200\n0.5\n-0.25\n1.0 -1.0 0.10\nout.txt\n", 2, 0, 6, 200,
       "      .5000    -.2500", " "},
      // Commas and a longer record 1 line with a trailing comment value.
      {"ARMA(2,1) with commas", "2,1,8,100, 99\n0.3, 0.2\n-0.4\n1.0,-1.0,0.05\nout.txt\n", 2, 1, 8, 100,
       "      .3000     .2000", "     -.4000"},
  };
  for (const C& c : cases) {
    const std::string dir = scratch_dir("yonbrik_layouts");
    testsupport::write_file(dir + "/yonbrik.txt", c.control);
    const testsupport::RunResult r = run_in(dir, kProgram);
    ASSERT_EQ(r.status, 0) << c.what << ": " << r.err;
    const std::vector<std::string> out = records(testsupport::read_file(dir + "/out.txt"));
    expect_layout(out, vantik_layout(c.p, c.q, c.m, c.nob));
    EXPECT_EQ(after(out, " PHI "), c.phi_line) << c.what;
    EXPECT_EQ(after(out, " THETA "), c.theta_line) << c.what;
  }
}

TEST(Yonbrik, MultiplyingNobByTenDividesTheScale) {
  // TR1, AHAT, BHAT and the Percentile scale with 1/NOB; XNU does not.
  auto run = [](int nob) {
    const std::string dir = scratch_dir("yonbrik_nob" + std::to_string(nob));
    testsupport::write_file(dir + "/yonbrik.txt",
                            "1 1 10 " + std::to_string(nob) + "\n0.5\n0.3\n1.0 -1.0 0.05\nout.txt\n");
    EXPECT_EQ(run_in(dir, kProgram).status, 0);
    return records(testsupport::read_file(dir + "/out.txt"));
  };
  const std::vector<std::string> a = run(10), b = run(100);
  // NOB = 10: Percentile 0.533694, XNU 1.7289 (exact-rational computation,
  // reference/yonbrik.py).
  EXPECT_EQ(line_starting(a, " Percentile "), " Percentile      .533694");
  EXPECT_EQ(line_starting(b, " Percentile "), " Percentile      .053369");
  EXPECT_EQ(after(a, " AHAT,BHAT,XNU,HHNI2,GGGG,ALPHA,PPOINT ").substr(21, 30),
            after(b, " AHAT,BHAT,XNU,HHNI2,GGGG,ALPHA,PPOINT ").substr(21, 30));
}

TEST(Yonbrik, BadInputIsRejectedWithStatusOne) {
  // The message in the suite's one style for control values.
  struct C {
    const char* control;
    const char* item;   // item = value
    const char* limit;  // the condition it breaks
  } cases[] = {
      {"1 0 11 100\n0.5\n1 -1 0.05\nout.txt\n", "m = 11", "1 <= m <= 10"},
      {"-1 1 10 100\n0.3\n1 -1 0.05\nout.txt\n", "p = -1", "0 <= p <= m - 1 = 9"},
      {"1 -2 10 100\n0.5\n1 -1 0.05\nout.txt\n", "q = -2", "0 <= q <= m - 1 = 9"},
      {"1 10 10 100\n0.5\n1 2 3 4 5 6 7 8 9 10\n1 -1 0.05\nout.txt\n", "q = 10", "0 <= q <= m - 1 = 9"},
      {"3 3 3 100\n0.1 0.1 0.1\n0.1 0.1 0.1\n1 -1 0.05\nout.txt\n", "p = 3", "0 <= p <= m - 1 = 2"},
      {"4 3 10 100\n0.1 0.1 0.1 0.1\n0.1 0.1 0.1\n1 -1 0.05\nout.txt\n", "p+q = 7", "1 <= p+q <= min(m, 6) = 6"},
      {"3 3 5 100\n0.1 0.1 0.1\n0.1 0.1 0.1\n1 -1 0.05\nout.txt\n", "p+q = 6", "1 <= p+q <= min(m, 6) = 5"},
      {"0 0 10 100\n1 -1 0.05\nout.txt\n", "p+q = 0", "1 <= p+q <= min(m, 6) = 6"},
      {"1 0 10 0\n0.5\n1 -1 0.05\nout.txt\n", "NOB = 0", "NOB >= 1"},
  };
  for (const C& c : cases) {
    const std::string dir = scratch_dir("yonbrik_bad");
    testsupport::write_file(dir + "/yonbrik.txt", c.control);
    const testsupport::RunResult r = run_in(dir, kProgram);
    EXPECT_EQ(r.status, 1) << c.control;
    EXPECT_NE(r.err.find("run-time error F"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(": READ(yonbrik.txt)"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(std::string("\n- control file yonbrik.txt, line 1, record 1: item ") + c.item +
                         " is outside its limit " + c.limit + "\n"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.out.find("Stop - Program terminated."), std::string::npos);
    EXPECT_FALSE(testsupport::file_exists(dir + "/out.txt")) << c.control;
  }
}

TEST(Yonbrik, MissingOrShortControlFileEndsWithAReadError) {
  const char* controls[] = {
      nullptr,                          // no control file: created empty, first READ fails
      "1 0 10 100\n0.5\n",              // records 4 and 5 missing
      "1 0 10 100\n0.5\n1 -1\n",        // record 4 short, runs out
      "1 0 10 100\nx\n1 -1 0.05\nout.txt\n",  // not a number
  };
  for (const char* control : controls) {
    const std::string dir = scratch_dir("yonbrik_short");
    if (control != nullptr) testsupport::write_file(dir + "/yonbrik.txt", control);
    const testsupport::RunResult r = run_in(dir, kProgram);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(": READ(yonbrik.txt)"), std::string::npos) << r.err;
    EXPECT_FALSE(testsupport::file_exists(dir + "/out.txt"));
  }
}

}  // namespace
