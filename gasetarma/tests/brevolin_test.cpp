// End-to-end tests of the program brevolin: the bundled example, the layout
// of every printout line, the result files, reproducibility, edge cases of
// the control file and the rejection of bad control values.
//
// Printout lines are checked against their formats: exact lines are built
// with common::format_text from the format and the values; lines holding
// computed statistics are matched field by field against the layout that
// their format describes (widths, decimals), by a small reader of the format
// notation written here, apart from the program's own text layer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "common/textio.hpp"
#include "testsupport/lines.hpp"
#include "testsupport/progtest.hpp"

namespace {

using testsupport::records;

using testsupport::fmt;

std::vector<std::string> split_lines(const std::string& s) {
  std::vector<std::string> out;
  std::string cur;
  for (char ch : s) {
    if (ch == '\n') {
      out.push_back(cur);
      cur.clear();
    } else {
      cur += ch;
    }
  }
  out.push_back(cur);
  return out;
}

// ------------------------------------------------------------ format layouts
// One descriptor of a format: a literal, blanks, a record end or a data item.
struct Desc {
  char kind;        // '\'' literal, 'X', '/', 'I', 'F', 'D', 'E', 'A'
  std::string text; // literal text
  int w = 0, d = 0;
};

std::vector<Desc> parse_format(const std::string& f) {
  std::vector<Desc> out;
  std::size_t i = f.find('(') + 1;
  const std::size_t end = f.rfind(')');
  while (i < end) {
    const char ch = f[i];
    if (ch == ',' || ch == ' ') {
      ++i;
    } else if (ch == '\'') {
      const std::size_t j = f.find('\'', i + 1);
      out.push_back({'\'', f.substr(i + 1, j - i - 1)});
      i = j + 1;
    } else if (ch == '/') {
      out.push_back({'/', ""});
      ++i;
    } else {
      int r = 0;
      while (std::isdigit(static_cast<unsigned char>(f[i]))) r = r * 10 + (f[i++] - '0');
      const char k = static_cast<char>(std::toupper(static_cast<unsigned char>(f[i++])));
      if (k == 'X') {
        out.push_back({'X', std::string(r, ' ')});
        continue;
      }
      int w = 0, d = 0;
      while (std::isdigit(static_cast<unsigned char>(f[i]))) w = w * 10 + (f[i++] - '0');
      if (f[i] == '.') {
        ++i;
        while (std::isdigit(static_cast<unsigned char>(f[i]))) d = d * 10 + (f[i++] - '0');
      }
      for (int c = 0; c < (r == 0 ? 1 : r); ++c) out.push_back({k, "", w, d});
    }
  }
  return out;
}

// A record of the layout: literal text pieces and data fields.
struct Piece {
  bool data;
  std::string text;
  char kind;
  int w, d;
};
using Layout = std::vector<std::vector<Piece>>;

// The records one WRITE of `nitems` items with format `f` produces: the
// format is left at the first data item with no item left, and used again
// from its start while items remain.
Layout layout_of(const std::string& f, int nitems) {
  const std::vector<Desc> ds = parse_format(f);
  Layout recs(1);
  int left = nitems;
  for (;;) {
    for (const Desc& d : ds) {
      if (d.kind == '\'' || d.kind == 'X') {
        recs.back().push_back({false, d.text, 0, 0, 0});
      } else if (d.kind == '/') {
        recs.emplace_back();
      } else {
        if (left == 0) return recs;
        recs.back().push_back({true, "", d.kind, d.w, d.d});
        --left;
      }
    }
    if (left == 0) return recs;
    recs.emplace_back();
  }
}

bool field_ok(const Piece& p, const std::string& s) {
  if (s == std::string(p.w, '*')) return true;
  std::string re;
  switch (p.kind) {
    case 'I': re = " *-?[0-9]+"; break;
    case 'F': re = p.d == 0 ? " *-?[0-9]+\\." : " *-?[0-9]*\\.[0-9]{" + std::to_string(p.d) + "}"; break;
    case 'D':
    case 'E':
      re = " *-?\\.[0-9]{" + std::to_string(p.d) + "}([" + std::string(1, p.kind) + "][+-][0-9]{2}|[+-][0-9]{3})";
      break;
    default: return true;  // A: any text
  }
  return std::regex_match(s, std::regex(re));
}

double field_value(const std::string& s) {
  std::string t = s;
  for (char& ch : t)
    if (ch == 'D') ch = 'E';
  return std::strtod(t.c_str(), nullptr);
}

// Walks the records of a printout in order.
class Walker {
 public:
  explicit Walker(std::vector<std::string> lines) : L_(std::move(lines)) {}
  bool done() const { return i_ >= L_.size(); }
  std::size_t pos() const { return i_ + 1; }
  const std::string& peek() const { return L_.at(i_); }

  void exact(const std::string& text) {
    for (const std::string& want : split_lines(text)) {
      ASSERT_FALSE(done()) << "printout ends; expected: '" << want << "'";
      EXPECT_EQ(L_[i_], want) << "printout line " << pos();
      ++i_;
    }
  }

  // Does the next record (or records) fit the layout? Fields are returned.
  bool fits(const std::string& f, int nitems, std::vector<std::string>* fields = nullptr) const {
    const Layout lay = layout_of(f, nitems);
    std::vector<std::string> got;
    std::size_t j = i_;
    for (const auto& rec : lay) {
      if (j >= L_.size()) return false;
      const std::string& line = L_[j++];
      std::size_t c = 0;
      for (const Piece& p : rec) {
        const std::size_t w = p.data ? static_cast<std::size_t>(p.w) : p.text.size();
        if (c + w > line.size()) return false;
        const std::string part = line.substr(c, w);
        if (p.data) {
          if (!field_ok(p, part)) return false;
          got.push_back(part);
        } else if (part != p.text) {
          return false;
        }
        c += w;
      }
      if (c != line.size()) return false;
    }
    if (fields) *fields = got;
    return true;
  }

  // Takes the next record(s) of the layout and returns its data fields.
  std::vector<std::string> take(const std::string& f, int nitems) {
    std::vector<std::string> fields;
    const bool ok = !done() && fits(f, nitems, &fields);
    EXPECT_TRUE(ok) << "printout line " << pos() << ": '" << (done() ? std::string("<end>") : peek())
                    << "' does not fit " << f << " with " << nitems << " items";
    if (ok) i_ += layout_of(f, nitems).size();
    else if (!done()) ++i_;
    return fields;
  }

 private:
  std::vector<std::string> L_;
  std::size_t i_ = 0;
};

using testsupport::pad72;

std::string read(const std::string& p) { return testsupport::read_file(p); }

// A control file with some lines replaced (1-based; "" with erase deletes).
struct Edit {
  int line;
  std::string text;
  bool erase = false;
};
std::string edited(const std::string& control, const std::vector<Edit>& edits) {
  std::vector<std::string> L = records(control);
  for (auto it = edits.rbegin(); it != edits.rend(); ++it) {
    if (it->erase)
      L.erase(L.begin() + (it->line - 1));
    else
      L.at(it->line - 1) = it->text;
  }
  std::string out;
  for (const auto& l : L) out += l + "\n";
  return out;
}

const std::string kSmall = std::string(TEST_DATA_DIR) + "/brevolin_small.txt";

// ------------------------------------------------------------ the summary
struct CellSeen {
  int d, k;
  double n;
  std::vector<double> d2mean;  // by regime
  std::vector<double> qmean;   // by Ljung-Box lag
  double qqmean = 0, fmean = 0;
};

// Expected layout of one summary cell (and of the true-cell block), read on.
CellSeen walk_cell(Walker& w, int d, int k, int npi, const std::vector<int>& lagq, int np, int nq, bool true_cell,
                   const std::string& toler_text) {
  CellSeen seen{d, k, 0.0, {}, {}};
  auto f = w.take("(' ',/,' ','D  ',I5,5X,'K ',I5,5X,'occurs ',5F5.0)", 3);
  if (f.size() != 3) return seen;
  EXPECT_EQ(std::atoi(f[0].c_str()), d);
  EXPECT_EQ(std::atoi(f[1].c_str()), k);
  seen.n = field_value(f[2]);
  const double n = seen.n;
  if (n > 0) {
    for (int i = 1; i <= k; ++i) {
      EXPECT_EQ(std::atoi(w.take("(' ','Regime ',I5)", 1).at(0).c_str()), i);
      seen.d2mean.push_back(field_value(w.take("(' ','average pi-weights mean square error',F12.4)", 1).at(0)));
      w.take("(' ','stand dev pi-weights mean square error',F12.4)", 1);
      w.exact(" Estimated pi-weights : l.1 mean, l.2 se");
      w.take("(' ',7F10.4)", npi);
      w.take("(' ',7F10.4)", npi);
    }
    auto t = w.take("(' ','Test d2 : 11 10 01 00 ',4F9.0)", 4);
    double sum = 0;
    for (const auto& s : t) sum += field_value(s);
    EXPECT_EQ(sum, n) << "the d2 test counts of cell " << d << "," << k << " add up to its count";
    for (int i = 1; i <= k; ++i) {
      auto r = w.take(
          "(' ','regime,n(mean,se)',I5,5X,2F10.0,/,' ','threshold(mean,se)',5X,2F12.4,/,' ',"
          "'res. sum of squares (m,se)',5X,2F12.4)",
          7);
      EXPECT_EQ(std::atoi(r.at(0).c_str()), i);
      if (i == k) {  // the top regime has no threshold
        EXPECT_EQ(r.at(3), "       .0000");
        EXPECT_EQ(r.at(4), "       .0000");
      }
      for (int part = 0; part < 2; ++part) {
        const char* ofmt = part == 0 ? "(' ','p = ',I5,5X,'times for regime ',5F5.0)"
                                     : "(' ','q = ',I5,5X,'times for regime ',5F5.0)";
        const int maxo = part == 0 ? np : nq;
        double orders = 0;
        std::vector<std::string> of;
        int last = 0;
        while (!w.done() && w.fits(ofmt, 2, &of)) {
          const int p = std::atoi(of[0].c_str());
          const double cnt = field_value(of[1]);
          EXPECT_GT(p, last);
          EXPECT_LE(p, maxo);
          last = p;
          orders += cnt;
          w.take(ofmt, 2);
          double lagsum = 0;
          std::vector<std::string> lf;
          while (!w.done() && w.fits("(' ','lag ',I5,'occurs ',F5.0,'mean,se ',2F12.4)", 4, &lf)) {
            lagsum += field_value(lf[1]);
            w.take("(' ','lag ',I5,'occurs ',F5.0,'mean,se ',2F12.4)", 4);
          }
          // Every selection of order p lists p lags.
          EXPECT_EQ(lagsum, p * cnt);
        }
        EXPECT_LE(orders, n);
      }
    }
    w.take("(' ','observation variance (mean,se)',2F14.4)", 2);
    w.take("(' ','residual variance (mean,se)',2F14.4)", 2);
    w.take("(' ','             NAIC (mean,se)',2F14.4)", 2);
    w.take("(' ','             BIC (mean,se)',2F14.4)", 2);
    w.take("(' ','             AICC (mean,se)',2F14.4)", 2);
    w.take("(' ','Degrees of freedom Q (mean,se)',2F14.4)", 2);
    for (int lag : lagq) {
      auto q = w.take("(' ','Lag ',I5,5X,'Q (m,se)',2F14.4,5X,'rejects ',F5.0,' times')", 4);
      EXPECT_EQ(std::atoi(q.at(0).c_str()), lag);
      seen.qmean.push_back(field_value(q.at(1)));
      EXPECT_LE(field_value(q.at(3)), n);
    }
    seen.qqmean = field_value(w.take("(' ','Test QQ (mean,se)',2F14.4,5X,'rejects ',F5.0,' times')", 3).at(0));
    seen.fmean = field_value(w.take("(' ','Test F (mean,se)',2F14.4,5X,'rejects ',F5.0,' times')", 3).at(0));
    w.take("(' ','iterations needed (average)',F14.0)", 1);
  }
  w.exact(" /");
  if (true_cell && n > 0) {
    EXPECT_EQ(w.take("(' ','Correct threshold : +-',F10.4,' from true')", 1).at(0), toler_text);
    const int correct = std::atoi(w.take("(' ',17I4)", 1).at(0).c_str());
    EXPECT_LE(correct, n);
    w.exact(" threshold MAE (mean abs err) mean, se");
    w.take("(' ',2F30.6)", 2);
    w.exact(" n. obs : MAE, true, estim. per regime ");
    for (int r = 1; r <= 2; ++r) EXPECT_EQ(std::atoi(w.take("(' ',I5,3F12.0)", 4).at(0).c_str()), r);
  }
  return seen;
}

// Records of a result file: values of each record (6 values a line, each in
// 12 columns with 6 decimals; a record of m values takes ceil(m/6) lines).
std::vector<std::vector<double>> result_records(const std::string& path, int per_record) {
  const std::vector<std::string> L = records(read(path));
  const int lines_per = per_record == 0 ? 1 : (per_record + 5) / 6;
  EXPECT_EQ(L.size() % lines_per, 0u) << path;
  std::vector<std::vector<double>> out;
  const Piece p{true, "", 'F', 12, 6};
  for (std::size_t j = 0; j + lines_per <= L.size(); j += lines_per) {
    std::vector<double> rec;
    for (int l = 0; l < lines_per; ++l) {
      const std::string& line = L[j + l];
      const int want = std::min(6, per_record - 6 * l);
      EXPECT_EQ(line.size(), static_cast<std::size_t>(12 * std::max(want, 0))) << path << " '" << line << "'";
      for (std::size_t c = 0; c + 12 <= line.size(); c += 12) {
        EXPECT_TRUE(field_ok(p, line.substr(c, 12))) << line;
        rec.push_back(field_value(line.substr(c, 12)));
      }
    }
    out.push_back(rec);
  }
  return out;
}

// ------------------------------------------------------------ the example
// The values of examples/brevolin/brevolin.txt; this test fails (and must be
// brought in line) when the example is changed.
struct ExampleValues {
  int NOB = 500, NAC = 12, MSPAN = 15, NK = 2, NDYP = 3, ICRI = 2, KIR = 1;
  std::vector<int> LAGQ{6, 9, 12};
  int NBIT1 = 2, NBIT2 = 3;
  int NP = 3, NPLAG = 7, NQ = 3, NQLAG = 7, IARMAX = 4;
  int NL = 60;
  double P2 = 0.6, P1 = 0.05;
  int MAXIT = 80;
  double XETA = 0.02;
  int IX = 1234, IY = 5678, IZ = 9012;
  int NREPL = 50;
  double ALPHA = 0.05;
  int NPI = 7, ND90 = 1;
  double THRE90 = 0.0, TOLER = 0.25;
};

TEST(BrevolinExample, RunsEndToEndAndPrintsEveryLineInOrder) {
  ExampleValues v;
  const std::string dir = testsupport::scratch_dir("brevolin-example");
  std::string control = read(std::string(EXAMPLES_DIR) + "/brevolin/brevolin.txt");
#ifdef SUITE_BOUNDS_CHECK
  // The checked build runs far slower: the same study with 3 replications.
  v.NREPL = 3;
  control = edited(control, {{9, "3                      NREPL"}});
#endif
  testsupport::write_file(dir + "/brevolin.txt", control);
  const auto run = testsupport::run_in(dir, "brevolin");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "Stop - Program terminated.\n");
  EXPECT_EQ(run.err, "");
  const std::string printout = read(dir + "/brevolin.out");
  ASSERT_NE(printout.find("\r\n"), std::string::npos);
  Walker w(records(printout));

  // Critical values of the two true regimes, four lines each.
  std::vector<std::string> pctl;
  for (int i = 1; i <= 2; ++i) {
    w.exact(" AHAT,BHAT,XNU,HHNI2,GGGG,ALPHA,PPOINT ");
    auto f = w.take("(' ',2D12.4,2F10.4,D12.4,2F6.2)", 7);
    ASSERT_EQ(f.size(), 7u);
    EXPECT_EQ(f[5], "   .05");
    EXPECT_EQ(f[6], "   .95");
    pctl.push_back(w.take("(' ','Percentile ',D14.5)", 1).at(0));
    w.exact(" //");
  }
  // Header.
  const int NBIT = v.NBIT1 + v.NBIT2;
  const int NX = v.NQ + v.NP + v.IARMAX + 1;
  const int NM = std::max(v.NPLAG, v.NQLAG) + v.IARMAX + 1;
  const int MCHRO = (v.NBIT2 * (v.NQ + v.NP) + 2 * v.NBIT1) * v.NK + v.NOB + v.NBIT2 + v.NBIT1 - 2 * v.MSPAN;
  w.exact(fmt("(' ','number of replications nrepl = ',I10)", {v.NREPL}));
  w.exact(fmt("(' ','NOB,NAC,MSPAN,NBIT,NBIT1,NBIT2,NK,ICRI,KIR= ',/,' ',I10,8I5)",
              {v.NOB, v.NAC, v.MSPAN, NBIT, v.NBIT1, v.NBIT2, v.NK, v.ICRI, v.KIR}));
  w.exact(fmt("(' ','Lag for Q computation NHHQ ',I5)", {3}));
  w.exact(fmt("(' ',10I5)", {v.LAGQ[0], v.LAGQ[1], v.LAGQ[2]}));
  w.exact(fmt("(' ','NL,P2,P1,MAXIT,XETA,IX,IY,IZ= ',/,' ',I5,F7.2,F7.3,I10,D12.4,3I12)",
              {v.NL, v.P2, v.P1, v.MAXIT, v.XETA, v.IX, v.IY, v.IZ}));
  w.exact(fmt("(' ','NP,NQ,NPLAG,NQLAG,NX,MCHRO,NM,NDYP= ',/,' ',8I5)",
              {v.NP, v.NQ, v.NPLAG, v.NQLAG, NX, MCHRO, NM, v.NDYP}));
  w.exact(fmt("(' ','livello di significat. dei test alpha = ',F10.4)", {v.ALPHA}));
  // The critical values again, two a line in the same D14.5 form.
  auto pv = w.take("(' ','p-value-d2 per reg. ',2D14.5)", 2);
  EXPECT_EQ(pv, pctl);
  const char* names[5][2] = {{"data printout file", "brevolin.out"},
                             {"data file for storing distances", "distances.txt"},
                             {"data file for storing Ljung-Box test Q values", "qvalues.txt"},
                             {"data file for storing Li-McLeod test QQ values", "qqvalues.txt"},
                             {"data file for storing Keenan test F values", "fvalues.txt"}};
  for (auto& nm : names) {
    w.exact(std::string(" ") + nm[0]);
    w.exact(" " + pad72(nm[1]));
  }
  w.exact(fmt("(' ','TRUE MODEL : NHK,NPI,THRE90,ND90 ',2I5,F10.4,I5)", {2, v.NPI, v.THRE90, v.ND90}));
  w.exact(fmt("(' ','Tolerance value for threshold +- ',F10.4)", {v.TOLER}));
  // True regimes. Pi-weights by hand: regime 1 is ARMA(1,1) with phi 0.5 and
  // theta 0.4 (MA sign +), so pi(1) = 0.9 and pi(i) = -0.4 pi(i-1); regime 2
  // is AR(1) with phi -0.7, so pi = (-0.7, 0, ...).
  w.exact(fmt("(' ','REGIME ',I5,5X,'LINE1:AR, LINE2:MA, LINE3:PI')", {1}));
  w.exact(fmt("(' ',7F10.4)", {0.5, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0}));
  w.exact(fmt("(' ',7F10.4)", {0.4, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0}));
  w.exact(fmt("(' ',7F10.4)", {0.9, -0.36, 0.144, -0.0576, 0.02304, -0.009216, 0.0036864}));
  w.exact(fmt("(' ','p = ',I5,5X,'q = ',I5)", {1, 1}));
  w.exact(fmt("(' ','ARLAG ',13I5)", {1}));
  w.exact(fmt("(' ','MALAG ',13I5)", {1}));
  w.exact(fmt("(' ','REGIME ',I5,5X,'LINE1:AR, LINE2:MA, LINE3:PI')", {2}));
  w.exact(fmt("(' ',7F10.4)", {-0.7, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0}));
  w.exact(fmt("(' ',7F10.4)", {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0}));
  w.exact(fmt("(' ',7F10.4)", {-0.7, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0}));
  w.exact(fmt("(' ','p = ',I5,5X,'q = ',I5)", {1, 0}));
  w.exact(fmt("(' ','ARLAG ',13I5)", {1}));
  w.exact(" //");

  // Summary, cell by cell.
  const std::string toler = fmt("(' ',F10.4)", {v.TOLER}).substr(1);
  double total = 0;
  CellSeen truecell{0, 0, 0.0, {}, {}};
  for (int d = 1; d <= v.NDYP; ++d)
    for (int k = 1; k <= v.NK; ++k) {
      const bool tc = d == v.ND90 && k == 2;
      CellSeen s = walk_cell(w, d, k, v.NPI, v.LAGQ, v.NP, v.NQ, tc, toler);
      total += s.n;
      if (tc) truecell = s;
    }
  EXPECT_TRUE(w.done()) << "unexpected line " << w.pos() << ": " << (w.done() ? "" : w.peek());
  EXPECT_EQ(total, v.NREPL) << "every replication lands in one cell";
  // The estimator finds the true cell in most replications.
  EXPECT_GE(truecell.n, 0.8 * v.NREPL);

  // Result files: one record per replication of the true cell; their means
  // are the true cell's means of the summary (F12.4 / F14.4 of means of
  // F12.6 values: within 1e-4).
  const auto dist = result_records(dir + "/distances.txt", 2);
  const auto qv = result_records(dir + "/qvalues.txt", 3);
  const auto qq = result_records(dir + "/qqvalues.txt", 1);
  const auto fv = result_records(dir + "/fvalues.txt", 1);
  ASSERT_EQ(dist.size(), static_cast<std::size_t>(truecell.n));
  ASSERT_EQ(qv.size(), dist.size());
  ASSERT_EQ(qq.size(), dist.size());
  ASSERT_EQ(fv.size(), dist.size());
  auto column_mean = [](const std::vector<std::vector<double>>& recs, std::size_t c) {
    double s = 0;
    for (const auto& r : recs) s += r.at(c);
    return s / recs.size();
  };
  for (std::size_t i = 0; i < 2; ++i) EXPECT_NEAR(column_mean(dist, i), truecell.d2mean.at(i), 1e-4);
  for (std::size_t m = 0; m < 3; ++m) EXPECT_NEAR(column_mean(qv, m), truecell.qmean.at(m), 1e-4);
  EXPECT_NEAR(column_mean(qq, 0), truecell.qqmean, 1e-4);
  EXPECT_NEAR(column_mean(fv, 0), truecell.fmean, 1e-4);
}

// ------------------------------------------------------------ reproducibility
struct Outputs {
  std::string out, d2, q, qq, f;
  bool operator==(const Outputs&) const = default;
};

Outputs run_small(const std::string& name, const std::string& control) {
  const std::string dir = testsupport::scratch_dir(name);
  testsupport::write_file(dir + "/brevolin.txt", control);
  const auto run = testsupport::run_in(dir, "brevolin");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "Stop - Program terminated.\n");
  return {read(dir + "/small.out"), read(dir + "/small_d2.txt"), read(dir + "/small_q.txt"),
          read(dir + "/small_qq.txt"), read(dir + "/small_f.txt")};
}

TEST(BrevolinRuns, SameControlFileSameBytesOtherSeedsOtherStudy) {
  const std::string control = read(kSmall);
  const Outputs a = run_small("brevolin-rep-a", control);
  const Outputs b = run_small("brevolin-rep-b", control);
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a.d2.empty());
  // Another seed line (record 8) changes the genetic algorithm's draws and
  // so the study; the header differs only in the seeds' line.
  const Outputs c = run_small("brevolin-rep-c", edited(control, {{8, "12 22 33"}}));
  EXPECT_NE(a.out, c.out);
  const auto la = records(a.out), lc = records(c.out);
  // 4 critical-value lines per true regime, then the header: the seeds are
  // on the 15th line.
  const std::size_t seeds = 14;
  ASSERT_GT(lc.size(), seeds);
  for (std::size_t i = 0; i < seeds; ++i) EXPECT_EQ(la[i], lc[i]) << i;
  EXPECT_NE(la[seeds], lc[seeds]);
}

// Probabilities above 1 run to the end (run_small checks the status and the
// stop line). P2 = 1.5 asks for INT(10*1.5/2) = 7 crossover pairs a pass
// (drawn with replacement), P2 = 1.58 for the same 7: the same study, only
// the echo of P2 differs. P1 = P1ALT = 1.5 flips every mask word offered,
// with the insertion probability min(P1, (NK/2)/((NOB - 2*MSPAN)*P1)) =
// 1/(126*1.5) = 1/189.
TEST(BrevolinRuns, ProbabilitiesAboveOneRunToTheEnd) {
  const std::string control = edited(read(kSmall), {{7, "3 0.8 1.5"}});
  const Outputs a = run_small("brevolin-p2-a", edited(control, {{6, "10 1.5 1.5 5 0.02"}}));
  const Outputs b = run_small("brevolin-p2-b", edited(control, {{6, "10 1.58 1.5 5 0.02"}}));
  EXPECT_EQ(testsupport::differs_but_in_echo(records(a.out), records(b.out), " NL,P2,P1,MAXIT,XETA,IX,IY,IZ= ", 1, 6,
                                             "   1.50", "   1.58"),
            "");
  EXPECT_EQ(a.d2 + a.q + a.qq + a.f, b.d2 + b.q + b.qq + b.f);
  EXPECT_NE(a.out, run_small("brevolin-p2-base", read(kSmall)).out);
}

// ------------------------------------------------------------ edge cases
TEST(BrevolinEdges, LjungBoxLagCountsZeroAndSeven) {
  const std::string control = read(kSmall);
  struct Case {
    std::string nhhq, lags;
    int n;
    std::string header;  // the header line of the lags
  } cases[] = {
      // NHHQ = 0: the lag record is still a line (empty here), the header's
      // lag line holds one blank, every Q-values record is an empty line.
      {"0", "", 0, " "},
      // NHHQ = 7: every Q-values record takes two lines, 6 values then 1.
      {"7", "1 2 3 4 5 6 7", 7, fmt("(' ',10I5)", {1, 2, 3, 4, 5, 6, 7})},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE("NHHQ = " + cs.nhhq);
    const std::string dir = testsupport::scratch_dir("brevolin-nhhq" + cs.nhhq);
    testsupport::write_file(dir + "/brevolin.txt", edited(control, {{2, cs.nhhq}, {3, cs.lags}}));
    const auto run = testsupport::run_in(dir, "brevolin");
    ASSERT_EQ(run.status, 0) << run.err;
    const auto L = records(read(dir + "/small.out"));
    const std::string nh = fmt("(' ','Lag for Q computation NHHQ ',I5)", {cs.n});
    std::size_t at = 0;
    while (at < L.size() && L[at] != nh) ++at;
    ASSERT_LT(at + 1, L.size());
    EXPECT_EQ(L[at + 1], cs.header);
    // Every cell holds one "Lag" line per Ljung-Box lag.
    std::size_t cells = 0, lagl = 0;
    for (const auto& l : L) {
      if (l.rfind(" Test d2 : ", 0) == 0) ++cells;
      if (l.rfind(" Lag ", 0) == 0 && l.rfind(" Lag for", 0) != 0) ++lagl;
    }
    EXPECT_EQ(lagl, cells * cs.n);
    const auto d2 = result_records(dir + "/small_d2.txt", 2);
    const auto q = result_records(dir + "/small_q.txt", cs.n);
    EXPECT_EQ(q.size(), d2.size());
    if (cs.n == 0) {
      std::string empty;
      for (std::size_t i = 0; i < d2.size(); ++i) empty += "\r\n";
      EXPECT_EQ(read(dir + "/small_q.txt"), empty);
    }
  }
}

TEST(BrevolinEdges, CellsNeverSelectedPrintTheirLineAndSlashOnly) {
  // In the small study every replication lands in cell (1,2); the others
  // print a blank line, their D line with count 0. and the "/" line.
  const std::string dir = testsupport::scratch_dir("brevolin-empty-cells");
  testsupport::copy_file(kSmall, dir + "/brevolin.txt");
  ASSERT_EQ(testsupport::run_in(dir, "brevolin").status, 0);
  const auto L = records(read(dir + "/small.out"));
  for (int d = 1; d <= 2; ++d)
    for (int k = 1; k <= 2; ++k) {
      if (d == 1 && k == 2) continue;
      const std::string dl = fmt("(' ','D  ',I5,5X,'K ',I5,5X,'occurs ',5F5.0)", {d, k, 0.0});
      std::size_t at = 0;
      while (at < L.size() && L[at] != dl) ++at;
      ASSERT_LT(at + 1, L.size()) << dl;
      EXPECT_EQ(L[at - 1], " ");
      EXPECT_EQ(L[at + 1], " /");
    }
}

TEST(BrevolinEdges, GeneticAlgorithmGivingUpLeavesNoModelAndIsCountedApart) {
  // True regimes with one AR lag at 5 while the estimated lags reach 3 only,
  // and a tiny fitness scale: every fitness underflows to 0, the genetic
  // algorithm gives up in its first delay and leaves no model. Such a
  // replication belongs to no cell; the summary counts it after the cells.
  const std::string dir = testsupport::scratch_dir("brevolin-abort");
  testsupport::copy_file(std::string(TEST_DATA_DIR) + "/brevolin_abort.txt", dir + "/brevolin.txt");
  const auto run = testsupport::run_in(dir, "brevolin");
  ASSERT_EQ(run.status, 0) << run.err;
  const auto L = records(read(dir + "/small.out"));
  ASSERT_FALSE(L.empty());
  EXPECT_EQ(L.back(), " replications without an estimated model (in no cell)          4");
  for (const auto& l : L) {
    if (l.rfind(" D  ", 0) == 0) {
      EXPECT_EQ(l.substr(l.size() - 5), "   0.") << l;
    }
  }
  for (const char* f : {"small_d2.txt", "small_q.txt", "small_qq.txt", "small_f.txt"})
    EXPECT_EQ(read(dir + "/" + f), "") << f;
}

// ------------------------------------------------------------ bad input
TEST(BrevolinBadInput, ControlValuesBeyondTheirLimitsStopBeforeAnyOutput) {
  const std::string control = read(kSmall);
  struct Case {
    std::vector<Edit> edits;
    std::string where, item, limit;
  } cases[] = {
      {{{1, "5001 10 12 2 2 1 1"}}, "line 1, record 1", "NOB = 5001", "1 <= NOB <= 5000"},
      {{{1, "150 36 12 2 2 1 1"}}, "line 1, record 1", "NAC = 36", "0 <= NAC <= 35"},
      {{{1, "150 10 12 6 2 1 1"}}, "line 1, record 1", "NK = 6", "1 <= NK <= 5"},
      {{{1, "150 10 12 2 6 1 1"}}, "line 1, record 1", "NDYP = 6", "1 <= NDYP <= 5"},
      {{{1, "150 10 12 2 2 1 0"}}, "line 1, record 1", "KIR = 0", "KIR >= 1"},
      {{{1, "150 10 9 2 2 1 1"}}, "line 1, record 1", "MSPAN = 9",
       "MSPAN >= max(IARMAX, NP + NQ) + 4 = 10 (rows of every regime regression; IARMAX = 3, NP = 3 and NQ = 3 at "
       "line 5)"},
      {{{1, "22 10 12 2 2 1 1"}}, "line 1, record 1", "NOB = 22",
       "NOB >= 2*MSPAN + 1 = 25 (threshold mask; MSPAN = 12 at line 1)"},
      {{{1, "24 10 11 2 2 1 1"}, {5, "1 7 3 7 3 7"}}, "line 1, record 1", "NOB = 24",
       "NOB >= NM + MSPAN = 26 (a one-regime model must have MSPAN rows; MSPAN = 11 at line 1; NM = max(NPLAG, "
       "NQLAG) + IARMAX + 1 from IARMAX = 7, NPLAG = 7 and NQLAG = 7 at line 5)"},
      {{{4, "1 1"}, {5, "0 0 1 1 1 1"}}, "line 1, record 1", "NDYP = 2",
       "NDYP <= NM - 1 = 1 (NM = max(NPLAG, NQLAG) + IARMAX + 1 from IARMAX = 0, NPLAG = 1 and NQLAG = 1 at line 5)"},
      {{{2, "37"}}, "line 2, record 2", "NHHQ = 37", "0 <= NHHQ <= 36"},
      {{{3, "4 8 11"}}, "line 3, record 3", "LAGQ(3) = 11", "0 <= LAGQ <= NAC (NAC = 10 at line 1)"},
      {{{3, "4 8 -1"}}, "line 3, record 3", "LAGQ(3) = -1", "0 <= LAGQ <= NAC (NAC = 10 at line 1)"},
      {{{4, "3 4"}}, "line 4, record 4", "NBIT2 = 4",
       "NBIT2 <= 3 (NBIT = NBIT1 + NBIT2 <= 6; NBIT1 = 3 at line 4)"},
      {{{4, "6 1"}}, "line 4, record 4", "NBIT1 = 6", "NBIT1 <= 5 (NBIT = NBIT1 + NBIT2 <= 6 with NBIT2 >= 1)"},
      // The widths fix NP and NPLAG beyond the tables (7 > 3, 15 > 7).
      {{{4, "3 3"}}, "line 4, record 4", "NBIT1 = 3", "NBIT1 <= 2 (NP = NQ = 2**NBIT1 - 1 <= 3)"},
      {{{4, "1 4"}}, "line 4, record 4", "NBIT2 = 4", "NBIT2 <= 3 (NPLAG = NQLAG = 2**NBIT2 - 1 <= 7)"},
      {{{4, "2 1"}, {5, "1 3 3 1 3 1"}}, "line 4, record 4", "NBIT1 = 2",
       "NBIT1 <= NBIT2 (NBIT2 = 1 at line 4; NP = 2**NBIT1 - 1 lags must exist within NPLAG = 2**NBIT2 - 1)"},
      {{{5, "1 13 3 7 3 7"}}, "line 5, record 5", "IARMAX = 13", "0 <= IARMAX <= 12"},
      {{{5, "1 3 4 7 3 7"}}, "line 5, record 5", "NP = 4", "0 <= NP <= 3"},
      {{{5, "1 3 3 8 3 7"}}, "line 5, record 5", "NPLAG = 8", "0 <= NPLAG <= 7"},
      {{{5, "1 3 3 7 3 8"}}, "line 5, record 5", "NQLAG = 8", "0 <= NQLAG <= 7"},
      {{{5, "1 3 2 7 2 7"}}, "line 5, record 5", "NP = 2", "NP = 2**NBIT1 - 1 = 3 (NBIT1 = 2 at line 4)"},
      {{{5, "1 3 3 7 1 7"}}, "line 5, record 5", "NQ = 1", "NQ = 2**NBIT1 - 1 = 3 (NBIT1 = 2 at line 4)"},
      {{{5, "1 3 3 3 3 3"}}, "line 5, record 5", "NPLAG = 3", "NPLAG = 2**NBIT2 - 1 = 7 (NBIT2 = 3 at line 4)"},
      {{{5, "1 3 3 7 3 6"}}, "line 5, record 5", "NQLAG = 6", "NQLAG = 2**NBIT2 - 1 = 7 (NBIT2 = 3 at line 4)"},
      {{{5, "1 8 3 7 3 7"}}, "line 5, record 5", "IARMAX = 8",
       "IARMAX <= 7 (NX = NQ + NP + IARMAX + 1 <= 14; NP = 3 and NQ = 3 at line 5)"},
      {{{5, "4 3 3 7 3 7"}}, "line 5, record 5", "IARMIN = 4", "IARMIN <= IARMAX (IARMAX = 3 at line 5)"},
      {{{6, "101 0.6 0.05 5 0.02"}}, "line 6, record 6", "NL = 101", "1 <= NL <= 100"},
      {{{6, "10 0.6 0 5 0.02"}}, "line 6, record 6", "P1 = 0", "P1 > 0"},
      {{{6, "10 -0.1 0.05 5 0.02"}}, "line 6, record 6", "P2 = -0.1", "P2 >= 0"},
      // NCROSS = INT(NL*P2/2) must be an integer: P2 < 2**32/10 = 429496729.6.
      {{{6, "10 429496729.6 0.05 5 0.02"}}, "line 6, record 6", "P2 = 429496729.6",
       "P2 < 2**32/NL = 429496729.6 (NCROSS = INT(NL*P2/2) crossover pairs <= 2147483647; NL = 10 at line 6)"},
      {{{6, "10 1e308 0.05 5 0.02"}}, "line 6, record 6", "P2 = 1e+308", "P2 < 2**32/NL = 429496729.6"},
      {{{7, "3 1e9 0.1"}}, "line 7, record 7", "P2ALT = 1000000000",
       "P2ALT < 2**32/NL = 429496729.6 (NCROSS = INT(NL*P2ALT/2) crossover pairs <= 2147483647; NL = 10 at line 6)"},
      // The insertion probability (NK/2)/((NOB - 2*MSPAN)*P1) must stay
      // finite: 1/(126*1e-320) overflows (1e-320 is shown as the double
      // nearest to it, to 15 digits).
      {{{6, "10 0.6 1e301 5 0.02"}}, "line 6, record 6", "P1 = 1e+301",
       "1E-300 <= P1 <= 1E300 (the insertion probability (NK/2)/((NOB - 2*MSPAN)*P1) must stay finite)"},
      {{{6, "10 0.6 1e-320 5 0.02"}}, "line 6, record 6", "P1 = 9.99988867182683e-321", "1E-300 <= P1 <= 1E300"},
      {{{7, "3 0.8 2e300"}}, "line 7, record 7", "P1ALT = 2e+300", "1E-300 <= P1ALT <= 1E300"},
      {{{7, "3 0.8 1e-301"}}, "line 7, record 7", "P1ALT = 1e-301", "1E-300 <= P1ALT <= 1E300"},
      {{{6, "10 0.6 0.05 5 0"}}, "line 6, record 6", "XETA = 0", "XETA >= 1E-300"},
      {{{7, "3 0.8 0"}}, "line 7, record 7", "P1ALT = 0", "P1ALT > 0"},
      {{{8, "0 22 33"}}, "line 8, record 8", "IX = 0", "1 <= IX <= 30000"},
      {{{10, "0"}}, "line 10, record 10", "alpha = 0", "0 < alpha < 1"},
      {{{16, "3 5 0.0 1"}}, "line 16, record 16", "NHK = 3", "NHK = 2"},
      {{{16, "2 14 0.0 1"}}, "line 16, record 16", "NPI = 14", "1 <= NPI <= 13"},
      {{{16, "2 5 0.0 0"}}, "line 16, record 16", "ND90 = 0",
       "1 <= ND90 <= NM = 11 (NM = max(NPLAG, NQLAG) + IARMAX + 1 from IARMAX = 3, NPLAG = 7 and NQLAG = 7 at "
       "line 5)"},
      {{{16, "2 12 0.0 1"}, {18, "0.5 0 0 0 0 0 0 0 0 0 0 0"}, {19, "0.4 0 0 0 0 0 0 0 0 0 0 0"},
        {20, "-0.7 0 0 0 0 0 0 0 0 0 0 0"}, {21, "0 0 0 0 0 0 0 0 0 0 0 0"}},
       "line 16, record 16", "NPI = 12", "NPI <= NM = 11 (NM = max(NPLAG, NQLAG) + IARMAX + 1 from IARMAX = 3"},
      {{{22, "8"}}, "line 22, record NAR of true regime 1", "NAR(1) = 8", "0 <= NAR(1) <= 7"},
      {{{23, "6"}}, "line 23, record ARLAG of true regime 1", "ARLAG(1,1) = 6",
       "1 <= lag <= NPI (NPI = 5 at line 16)"},
      {{{23, "5"}}, "line 23, record ARLAG of true regime 1", "ARLAG(1,1) = 5",
       "P + 1 <= NPI, Q + 1 <= NPI and 1 <= P + Q <= NPI for the d2 critical value (P, Q: last listed AR and MA "
       "lags; NPI = 5 at line 16)"},
      // P = 3 (line 23) with Q = 3 (line 25) exceeds NPI = 5.
      {{{23, "3"}, {25, "3"}}, "line 25, record MALAG of true regime 1", "MALAG(1,1) = 3",
       "(P, Q: last listed AR and MA lags; ARLAG(1,1) = 3 at line 23; NPI = 5 at line 16)"},
      // A white-noise true regime has no d2 critical value (no parameter).
      {{{26, "0"}, {27, "0"}, {28, "", true}}, "line 27, record NMA of true regime 2", "NAR(2) + NMA(2) = 0",
       "(P, Q: last listed AR and MA lags; NAR(2) = 0 at line 26; NPI = 5 at line 16)"},
      {{{1, "20 25 6 2 1 1 1"}, {4, "1 1"}, {5, "0 0 1 1 1 1"}}, "line 1, record 1", "NAC = 25",
       "NAC <= NOB - 1 = 19 (NOB = 20 at line 1)"},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.item);
    const std::string dir = testsupport::scratch_dir("brevolin-bad");
    testsupport::write_file(dir + "/brevolin.txt", edited(control, cs.edits));
    const auto run = testsupport::run_in(dir, "brevolin");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("run-time error F6504: READ(brevolin.txt)"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(cs.where), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("item " + cs.item), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(cs.limit), std::string::npos) << run.err;
    for (const char* f : {"small.out", "small_d2.txt", "small_q.txt", "small_qq.txt", "small_f.txt"})
      EXPECT_FALSE(testsupport::file_exists(dir + "/" + f)) << f;
  }
}

}  // namespace
