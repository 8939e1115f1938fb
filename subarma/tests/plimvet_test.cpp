// plimvet run end to end: the header line by line, the summary against
// tallies re-derived here from the per-replication outputs of the same study
// (run through the library, the sums taken by the test), appending, seeds,
// MCIT = 0, failed searches, the root checks and the control-value reports.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/textio.hpp"
#include "subarma/study.hpp"
#include "testsupport/checks.hpp"
#include "testsupport/lines.hpp"
#include "testsupport/progtest.hpp"

namespace {

using testsupport::file_exists;
using testsupport::read_file;
using testsupport::records;
using testsupport::run_in;
using testsupport::scratch_dir;
using testsupport::write_file;

// The small study's control file, one string per record.
std::vector<std::string> small_records() {
  // The tests replace entries by position, so index k is line k + 1 of plimvet.txt: recs[0] holds
  // the sizes, recs[8] psbst, recs[9] MCIT with the seeds and VARE, recs[10] the printout name.
  // The names after the values are not read as long as a record has enough values; a short record
  // runs into the next line instead.
  return {"2 1 120 50 5 20      MP MQ N NSCART NAC MAXIT",
          "0.5 0.0              P",
          "0.4                  Q",
          "0                    IXTRA",
          "20 2.0 0.8 3         n t0 rho nt",
          "3                    nparam",
          "-0.9 -0.9 -0.9       lower",
          "0.9 0.9 0.9          upper",
          "0.6                  psbst",
          "6 101 202 303 1.5    MCIT IX IY IZ VARE",
          "plim.out"};
}

// The last record gets its newline too, so the text also serves to compare a control file read
// back after a run.
std::string join(const std::vector<std::string>& recs) {
  std::string s;
  for (const auto& r : recs) s += r + "\n";
  return s;
}

// Rewrites plimvet.txt but leaves an existing plim.out in dir alone. The append test and the tests
// that plant an earlier report depend on this.
testsupport::RunResult run_study(const std::string& dir, const std::vector<std::string>& recs) {
  write_file(dir + "/plimvet.txt", join(recs));
  return run_in(dir, "plimvet");
}

using testsupport::pad;

// These are 23 lines, the offset at which the tests below expect the summary to start. P(2) = 0
// appears among the values but not among the lags, hence npzp = 1 with MP = 2. The seeds are not
// printed, so studies that differ in seeds alone share this header.
const std::vector<std::string> kSmallHeader = {
    " PLIMVET: DRIVER ROUTINE HYBRID (CHINIT+GLM1)",
    " MP,MQ,N,NSCART,NAC,MAXIT =     2    1  120   50    5   20",
    " AR PARAMETERS P",
    "      .5000     .0000",
    " MA PARAMETERS Q",
    "      .4000",
    " numero di parametri autoregressivi npzp     1",
    " lag:  1",
    " numero di parametri somma mobile nqzq     1",
    " lag:  1",
    " ERROR VARIANCE VARE =    .150000D+01",
    " Numero di parametri da stimare nparam =    3",
    " parameters lower bound",
    "    -.9000    -.9000    -.9000",
    " parameters upper bound",
    "     .9000     .9000     .9000",
    " prob that any coeff is non zero psbst =   .6000",
    " simulated annealing parameters t0, n, rho, nt",
    "     2.0000        20     .8000         3",
    " N. REPL. MCIT =          6",
    " data printout file",
    " " + pad("plim.out", 72),
    " //",
};

// The small study's control values, as the program reads them.
subarma::PlimvetControl small_control() {
  // Must stay in step with small_records(): the summary test runs the program from the records and
  // the library from this struct. P(2) and IXTRA, both 0 in the records, are left at the struct's
  // defaults.
  subarma::PlimvetControl c;
  c.MP = 2;
  c.MQ = 1;
  c.N = 120;
  c.NSCART = 50;
  c.NAC = 5;
  c.MAXIT = 20;
  c.P(1) = 0.5;
  c.Q(1) = 0.4;
  c.n = 20;
  c.t0 = 2.0;
  c.rho = 0.8;
  c.nt = 3;
  c.nparam = 3;
  for (int i = 1; i <= 3; ++i) {
    c.lower(i) = -0.9;
    c.upper(i) = 0.9;
  }
  c.psbst = 0.6;
  c.MCIT = 6;
  c.IX = 101;
  c.IY = 202;
  c.IZ = 303;
  c.VARE = 1.5;
  return c;
}

// Gives the expected text from a Fortran format and its items, so that expected lines are rounded
// and padded by field width instead of being typed by hand.
std::string line(const char* f, std::initializer_list<common::OutItem> items) { return testsupport::fmt(f, items); }

// The accumulator does not decide its own divisor: the caller passes n, which is iiden for the
// exact identifications and kiter for the tallies over all fitted replications. With n = 0 the
// text is two zeros, so no division by zero takes place.
struct Pair : testsupport::Acc {
  std::string text(double n) const {
    if (n <= 0) return line("(' ',2F10.4)", {0.0, 0.0});
    return line("(' ',2F10.4)", {mean(n), se(n)});
  }
};

// Runs the program first, then repeats the study through run_replication and tallies the results
// here without subarma::Tallies. A mistake in the program's tallies would therefore not be copied
// into the expected lines.
TEST(Plimvet, HeaderAndSummaryAgainstTalliesDerivedHere) {
  const std::string dir = scratch_dir("plimvet-small");
  const auto run = run_study(dir, small_records());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  std::vector<std::string> console;
  // One console line per replication, the number right-aligned in 11 columns, followed by the stop
  // message.
  for (int k = 1; k <= 6; ++k) console.push_back(line("(I11)", {k}));
  console.push_back("Stop - Program terminated.");
  EXPECT_EQ(records(run.out), console);

  // The same study through the library: per replication the selected
  // model, its RSS and the series variance; the tallies by the test.
  const subarma::PlimvetControl c = small_control();
  subarma::StudyWork w;
  w.size(c);
  const int MP = 2, N = 120;
  // Index 0 of the arrays is unused. Slots 1 and 2 suffice for up to MP = 2 AR lags, and positions
  // 1 to 3 cover MP + MQ = 3.
  Pair var, res, aic, nar, nma, ivar, ires, iaic, arslot[3], maslot[3], pos[4];
  double poscount[4] = {}, armatch = 0, mamatch = 0;
  int iiden = 0, kiter = 0, nofit = 0;
  for (int kk = 1; kk <= c.MCIT; ++kk) {
    subarma::run_replication(c, w);
    // A replication without a model enters no sum and does not raise kiter, so the means below
    // divide by fitted replications and not by MCIT.
    if (!w.out.fitted) {
      ++nofit;
      continue;
    }
    const int a = w.model.NCOEF(1), m = w.model.NCOEF(2);
    const double rss = w.out.RSS, v = w.hw.fit.GAM(1);
    // The penalty counts the selected AR and MA lags and nothing else: one of each adds 2 * (1 +
    // 1) = 4.
    const double AIC = N * std::log(rss / N) + 2 * (a + m);
    ++kiter;
    var.add(v);
    res.add(rss / N);
    aic.add(AIC);
    nar.add(a);
    nma.add(m);
    bool ar1 = false, ma1 = false;
    // Coefficients are stored AR first: k = 1..a are AR entries, k = a + 1..a + m are MA entries.
    for (int k = 1; k <= a + m; ++k) {
      // MA lags are moved past the AR positions. With MP = 2, AR lags 1 and 2 keep positions 1 and
      // 2, and MA lag 1 goes to 1 + 2 = 3.
      const int r = k <= a ? w.model.MLAG(k) : w.model.MLAG(k) + MP;
      poscount[r] += 1;
      pos[r].add(w.model.MCOEF(k));
      if (k <= a && w.model.MLAG(k) == 1) ar1 = true;
      if (k > a && w.model.MLAG(k) == 1) ma1 = true;
    }
    // Compares the number of lags, not the lags themselves: a model with AR lag 2 alone still
    // counts as a match, although it is no exact identification.
    armatch += a == 1;
    mamatch += m == 1;
    if (ar1 && ma1) {  // the true lags: AR 1 and MA 1
      ++iiden;
      // Slots follow the order of the coefficients within the selected model, not their lags. An
      // extra lag fills slot 2, which the report for this study does not print.
      for (int i = 1; i <= a; ++i) arslot[i].add(w.model.MCOEF(i));
      for (int j = 1; j <= m; ++j) maslot[j].add(w.model.MCOEF(a + j));
      ivar.add(v);
      ires.add(rss / N);
      iaic.add(AIC);
    }
  }
  // Without a fitted replication the expected summary would be zeros throughout, and the
  // comparison would say nothing about the tallies.
  ASSERT_GT(kiter, 0);
  std::vector<std::string> expected = kSmallHeader;
  expected.push_back(line("(' ','Monte Carlo statistics:iiden= ',I5,5X,'kiter = ',I5)", {iiden, kiter}));
  expected.push_back(" Id. esatta: parametri (media, sqm)");
  // One slot line for AR and one for MA, as the true model has a single nonzero coefficient of
  // each kind.
  expected.push_back(arslot[1].text(iiden));
  expected.push_back(maslot[1].text(iiden));
  expected.push_back(" Id. esatta: var. serie, res., aic (media, sqm)");
  expected.push_back(ivar.text(iiden));
  expected.push_back(ires.text(iiden));
  expected.push_back(iaic.text(iiden));
  expected.push_back(line("(' ','numero di id. numero par. AR ',F10.4)", {armatch}));
  expected.push_back(line("(' ','numero di id. numero par. MA ',F10.4)", {mamatch}));
  expected.push_back(" Tutte le repl.: num. par. AR e MA (media, sqm)");
  expected.push_back(nar.text(kiter));
  expected.push_back(nma.text(kiter));
  expected.push_back(" Tutte le repl.: parametri (media, sqm)");
  for (int r = 1; r <= 3; ++r) {
    double m = 0, se = 0;
    // Each position has its own divisor, the number of times it was selected. A position that was
    // never selected prints zeros.
    if (poscount[r] > 0) {
      m = pos[r].s / poscount[r];
      // With a single value the mean square and the squared mean should cancel, but rounding can
      // leave a tiny negative difference; fabs keeps sqrt from returning NaN.
      se = std::sqrt(std::fabs(pos[r].q / poscount[r] - m * m));
    }
    expected.push_back(line("(' ',3F10.4)", {m, se, poscount[r]}));
  }
  expected.push_back(" Tutte le repl.: var. serie, res., aic (media, sqm)");
  expected.push_back(var.text(kiter));
  expected.push_back(res.text(kiter));
  expected.push_back(aic.text(kiter));
  // The line is present only when some replication went unfitted, so the length of the report
  // depends on the outcome.
  if (nofit > 0) expected.push_back(line("(' ','replications without a fitted model (not tallied) ',I10)", {nofit}));
  EXPECT_EQ(records(read_file(dir + "/plim.out")), expected);
}

TEST(Plimvet, AppendsIdenticalReportsAndSeedsChangeTheStudy) {
  const std::string dir = scratch_dir("plimvet-append");
  ASSERT_EQ(run_study(dir, small_records()).status, 0);
  const std::string one = read_file(dir + "/plim.out");
  ASSERT_EQ(run_study(dir, small_records()).status, 0);
  // Same seeds, same directory: the second run must add a byte-identical copy and leave the first
  // report in place.
  EXPECT_EQ(read_file(dir + "/plim.out"), one + one);

  auto recs = small_records();
  // Only IX changes, from 101 to 102. The names after the values can be dropped because all five
  // values are present.
  recs[9] = "6 102 202 303 1.5";
  const std::string other = scratch_dir("plimvet-seed");
  ASSERT_EQ(run_study(other, recs).status, 0);
  const auto a = records(one), b = records(read_file(other + "/plim.out"));
  // Equal length is needed before the iterator ranges below; it also means that the line on
  // unfitted replications is in both reports or in neither.
  ASSERT_EQ(a.size(), b.size());
  EXPECT_TRUE(std::equal(a.begin(), a.begin() + 23, b.begin()));  // same header
  EXPECT_NE(std::vector<std::string>(a.begin() + 23, a.end()), std::vector<std::string>(b.begin() + 23, b.end()));
}

TEST(Plimvet, NoReplicationAndNoFittedModel) {
  {  // MCIT = 0: header and a summary of zeros.
    auto recs = small_records();
    recs[9] = "0 101 202 303 1.5";
    const std::string dir = scratch_dir("plimvet-zero");
    const auto run = run_study(dir, recs);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(records(run.out), std::vector<std::string>{"Stop - Program terminated."});
    const auto got = records(read_file(dir + "/plim.out"));
    // 23 header lines and 21 summary lines; the line on unfitted replications is absent, since no
    // replication ran.
    ASSERT_EQ(got.size(), 23u + 21u);
    EXPECT_EQ(got[19], " N. REPL. MCIT =          0");
    // Each F10.4 zero is five blanks and .0000; the sixth blank at the front is the format's
    // leading ' '.
    const std::string z2 = "      .0000     .0000", z3 = z2 + "     .0000";
    const std::vector<std::string> summary = {
        " Monte Carlo statistics:iiden=     0     kiter =     0",
        " Id. esatta: parametri (media, sqm)", z2, z2,
        " Id. esatta: var. serie, res., aic (media, sqm)", z2, z2, z2,
        " numero di id. numero par. AR      .0000",
        " numero di id. numero par. MA      .0000",
        " Tutte le repl.: num. par. AR e MA (media, sqm)", z2, z2,
        " Tutte le repl.: parametri (media, sqm)", z3, z3, z3,
        " Tutte le repl.: var. serie, res., aic (media, sqm)", z2, z2, z2};
    EXPECT_EQ(std::vector<std::string>(got.begin() + 23, got.end()), summary);
  }
  {  // psbst = 0: no candidate can be drawn, no replication is tallied (none
     // repeats an earlier one's model) and the summary says how many.
    auto recs = small_records();
    recs[8] = "0.0";
    recs[9] = "3 101 202 303 1.5";
    const std::string dir = scratch_dir("plimvet-nofit");
    ASSERT_EQ(run_study(dir, recs).status, 0);
    const auto got = records(read_file(dir + "/plim.out"));
    // One line more than with MCIT = 0: the closing count of unfitted replications.
    ASSERT_EQ(got.size(), 23u + 22u);
    EXPECT_EQ(got[23], " Monte Carlo statistics:iiden=     0     kiter =     0");
    EXPECT_EQ(got.back(), " replications without a fitted model (not tallied)          3");
  }
}

// An AR coefficient of 1.2 puts the root at 1/1.2 = 0.83, inside the unit circle, and an MA
// coefficient of 1.0 puts it on the circle. These stops are reported on standard output with a
// return code, unlike the control-value errors below, which go to standard error.
TEST(Plimvet, TrueModelRootChecksStopWithReturnCode1) {
  struct C {
    int rec;
    std::string text, message;
  } cases[] = {
      {1, "1.2 0.0", "AR PARAMETERS P: the AR polynomial"},
      {1, "1.0E-6 0.0", "AR PARAMETERS P: the AR polynomial"},  // no coefficient above 1.5E-5
      {2, "1.0", "MA PARAMETERS Q: the MA polynomial"},
  };
  for (const C& c : cases) {
    auto recs = small_records();
    recs[c.rec] = c.text;
    const std::string dir = scratch_dir("plimvet-roots");
    // Planted so that the last check can show that a rejected model leaves the printout untouched,
    // with neither a header nor a partial report added.
    write_file(dir + "/plim.out", "earlier report\r\n");
    const auto run = run_study(dir, recs);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find(c.message), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Return code 1"), std::string::npos) << run.out;
    EXPECT_EQ(read_file(dir + "/plim.out"), "earlier report\r\n");
  }
}

TEST(Plimvet, AnOverflowInsideAReplicationNamesTheReplication) {
  // With a variance near the largest double the residual sum of squares of
  // the search's objective overflows; which replication first meets it
  // comes from the run itself (here the third): the report names the one
  // whose console line came last. The earlier report and this run's header
  // stay in the printout.
  auto recs = small_records();
  // 120 squared errors of about 4.0E304 sum to some 4.8E306, still below the double limit of about
  // 1.8E308, so the overflow need not come in the first replication.
  recs[9] = "6 101 202 303 4.0E304";
  const std::string dir = scratch_dir("plimvet-overflow");
  write_file(dir + "/plim.out", "earlier report\r\n");
  const auto run = run_study(dir, recs);
  EXPECT_EQ(run.status, 1);
  const auto out = records(run.out);
  // At least two console lines are required, so a message that named replication 1 regardless of
  // the run could not pass.
  ASSERT_GE(out.size(), 2u) << run.out;
  const int n = static_cast<int>(out.size());
  for (int i = 1; i <= n; ++i) EXPECT_EQ(out[i - 1], common::free_text({i}).substr(1));
  EXPECT_EQ(run.err, "\nrun-time error M6104: MATH\n- floating-point error: overflow in the study, replication " +
                         std::to_string(n) + ": a very large VARE can cause this\n");
  const auto got = records(read_file(dir + "/plim.out"));
  // The planted line and the 23 header lines, with no summary line after the closing //.
  ASSERT_EQ(got.size(), 1u + 23u);
  EXPECT_EQ(got[0], "earlier report");
  EXPECT_EQ(got[1], kSmallHeader[0]);
  EXPECT_EQ(got.back(), " //");
}

TEST(Plimvet, ControlValuesBeyondTheirLimitsAppendNothing) {
  struct C {
    int rec;  // index of the record replaced
    std::string text, where, item, limit;
  } cases[] = {
      {0, "0 1 120 50 5 20", "line 1, record 1", "MP", "1 <= MP <= 20"},
      {0, "2 21 120 50 5 20", "line 1, record 1", "MQ", "1 <= MQ <= 20"},
      {0, "6 5 120 50 5 20", "line 1, record 1", "MP + MQ", "MP + MQ <= 10"},
      {0, "2 1 5501 50 5 20", "line 1, record 1", "N", "1 <= N <= 5500"},
      {0, "2 1 120 50 120 20", "line 1, record 1", "NAC", "0 <= NAC <= 36"},
      {0, "2 1 30 50 30 20", "line 1, record 1", "N", "N >= NAC + 1 = 31"},
      {0, "2 1 120 50 -1 20", "line 1, record 1", "NAC", "0 <= NAC <= 36"},
      {0, "2 1 2300 50 5 20", "line 1, record 1", "N", "4 N + 1002 <= 10000"},
      {0, "2 1 2500 14000 5 20", "line 1, record 1", "N + NSCART", "N + NSCART <= 16000"},
      {0, "2 1 120 -5 5 20", "line 1, record 1", "NSCART", "NSCART >= 0"},
      {4, "0 2.0 0.8 3", "line 5, record 6", "n", "1 <= n <= 500"},
      {4, "501 2.0 0.8 3", "line 5, record 6", "n", "1 <= n <= 500"},
      {4, "20 0.0 0.8 3", "line 5, record 6", "t0", "t0 > 0"},
      {4, "20 2.0 -0.8 3", "line 5, record 6", "rho", "rho > 0"},
      {4, "20 2.0 0.8 0", "line 5, record 6", "nt", "nt >= 1"},
      {5, "4", "line 6, record 7", "nparam", "nparam = MP + MQ = 3 (MP, MQ at line 1)"},
      // Both items and both lines: upper(2) on line 8, lower(2) on line 7.
      {7, "0.9 -0.95 0.9", "line 8, record 9", "upper(2)",
       "upper(2) >= lower(2) = -0.9 (lower(2) at line 7: lower(i) <= upper(i) for every parameter)"},
      {8, "1.5", "line 9, record 10", "psbst", "0 <= psbst <= 1"},
      {9, "6 0 202 303 1.5", "line 10, record 11", "IX", "1 <= IX <= 30000"},
      {9, "6 101 202 303 -1.0", "line 10, record 11", "VARE", "VARE > 0"},
      {9, "6 101 202 303 0.0", "line 10, record 11", "VARE", "VARE > 0"},
  };
  // Each case changes one record of a valid study so that the named limit is the one reported. For
  // example N = 2300 is within 5500, but 4 * 2300 + 1002 = 10202 exceeds 10000.
  for (const C& c : cases) {
    auto recs = small_records();
    recs[c.rec] = c.text;
    const std::string dir = scratch_dir("plimvet-bad");
    write_file(dir + "/plim.out", "earlier report\r\n");
    const auto run = run_study(dir, recs);
    SCOPED_TRACE(c.text);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("run-time error F6504: READ(plimvet.txt)"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(c.where), std::string::npos) << run.err;
    // The " = " after the name keeps item N from being satisfied by a message about NAC or N +
    // NSCART.
    EXPECT_NE(run.err.find("item " + c.item + " = "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(c.limit), std::string::npos) << run.err;
    EXPECT_EQ(read_file(dir + "/plim.out"), "earlier report\r\n");
  }
  {  // The lists that nparam = 3 counts, lower one value short: lower takes
     // upper's first value, upper then finds the text after psbst's value.
    auto recs = small_records();
    recs[6] = "-0.9 -0.9";
    const std::string dir = scratch_dir("plimvet-count");
    const auto run = run_study(dir, recs);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "\nrun-time error F6503: READ(plimvet.txt)\n- real expected for item 2 (upper(2)), found 'psbst' at line "
              "9 column 22 (nparam = 3 at line 6 asks for 3 values of upper; the READ of the record at line 7 took item "
              "3 (lower(3)) from line 8: a value may be missing at line 7; nparam = 3 at line 6 asks for 3 values of "
              "lower)\n");
    EXPECT_FALSE(file_exists(dir + "/plim.out"));
  }
  {  // IXTRA /= 0 with XTRA = 0; and N times MP + MQ + 2 parameters.
    auto recs = small_records();
    recs[3] = "1";
    recs.insert(recs.begin() + 4, "0.0");
    const std::string dir = scratch_dir("plimvet-xtra");
    const auto run = run_study(dir, recs);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("line 5, record 5: item XTRA = 0 is outside its limit XTRA /= 0"), std::string::npos)
        << run.err;
    EXPECT_FALSE(file_exists(dir + "/plim.out"));
    // With the constant there are 2 + 1 + 1 + 1 = 5 parameters, and 2001 * 5 = 10005 is just over
    // 10000. The other limit on N still holds, 4 * 2001 + 1002 = 9006, so this one is reported.
    recs[0] = "2 1 2001 50 5 20";
    // Index 4 is the inserted XTRA record; a nonzero value gets the run past the previous error.
    recs[4] = "0.5";
    const auto run2 = run_study(dir, recs);
    EXPECT_NE(run2.err.find("item N = 2001 is outside its limit N * 5 <= 10000, N <= 2000 (derivative matrix of the "
                            "fit: N times MP + MQ + 1 + 1 parameters; IXTRA = 1 at line 4)"),
              std::string::npos)
        << run2.err;
  }
  {  // The printout may not be the control file.
    auto recs = small_records();
    recs[10] = "plimvet.txt";
    const std::string dir = scratch_dir("plimvet-same");
    const auto run = run_study(dir, recs);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("F6404"), std::string::npos) << run.err;
    // The control file must come through unchanged, as appending a report to it would spoil the
    // study's input.
    EXPECT_EQ(read_file(dir + "/plimvet.txt"), join(recs));
  }
}

}  // namespace
