// Formatted and free-form writing: tables of {format, value, expected text}.
// Expected texts are the worked examples of the format notation, or hand
// arithmetic on the decimal expansion of the value (the expansions quoted in
// comments were taken with python3's decimal module from the exact binary
// value: reference/textio_write.py).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "common/textio.hpp"
#include "testsupport/progtest.hpp"

using namespace common;

namespace {

std::string blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

struct DblCase {
  const char* fmt;
  double x;
  std::string want;
};

TEST(FormattedWrite, RealAndIntegerFields) {
  const std::vector<DblCase> cases = {
      {"(F10.4)", 0.5, blanks(5) + ".5000"},
      {"(F7.4)", -0.4, " -.4000"},
      {"(F10.4)", 0.0, blanks(5) + ".0000"},
      {"(F10.4)", -0.0, blanks(5) + ".0000"},
      {"(F10.4)", 0.00004, blanks(5) + ".0000"},
      {"(F10.4)", -0.00004, blanks(5) + ".0000"},  // shown zero: no minus sign
      {"(F10.4)", 0x1.fffac1d29dc72p-1 /* 0.99996 */, blanks(4) + "1.0000"},
      {"(F10.4)", 123456.7, "**********"},
      {"(F11.4)", 123456.7, "123456.7000"},        // a full field touches its left neighbour
      {"(F5.0)", 0.3, "   0."},
      {"(F5.0)", 0.7, "   1."},
      {"(F5.0)", 0.0, "   0."},
      {"(F5.1)", -0.04, "   .0"},
      {"(F5.1)", -0.05, "  -.1"},                   // half up on the magnitude
      {"(E12.4)", 1.0, "   .1000E+01"},
      {"(D12.4)", 1.0, "   .1000D+01"},
      {"(D14.5)", 3.37E+38, "    .33700D+39"},
      {"(E12.4)", 0.0, "   .0000E+00"},
      {"(E12.4)", -2.5, "  -.2500E+01"},
      {"(E10.3)", 0.99996, "  .100E+01"},            // .99996 rounds to 1.00: next exponent
      {"(E8.4)", -2.5, "********"},
      // Three exponent digits: sign and digits without the letter.
      {"(D12.4)", 1.0E+200, "   .1000+201"},
      {"(E12.4)", 1.0E-101, "   .1000-100"},
      {"(E12.4)", 1.0E-100, "   .1000E-99"},
      // Half up on the 16-digit string. 0.285 is 0.28499999999999997557...
      // in binary, but its 16-digit string is 2850000000000000: half up at
      // the cut gives .29 (rounding the binary value would give .28).
      {"(F5.2)", 0x1.23d70a3d70a3dp-2 /* 0.285 */, "  .29"},
      // 0.125 is exact: the tie goes up (a round-half-even would give .12).
      {"(F5.2)", 0x1p-3 /* 0.125 */, "  .13"},
      {"(E10.2)", 0.125, "   .13E+00"},
      // Beyond 16 significant digits the positions are zeros: 0.1 is
      // 0.1000000000000000055511..., 1/3 is 0.33333333333333331483...
      {"(F25.20)", 0.1, blanks(4) + ".10000000000000000000"},
      {"(F25.20)", 1.0 / 3.0, blanks(4) + ".33333333333333330000"},
      {"(F25.2)", 1.0E+20, blanks(1) + "100000000000000000000.00"},
      {"(E25.18)", 1.0 / 3.0, "  .333333333333333300E+00"},
      // 12.345 is 12.34500000000000063948...: 16 digits 1234500000000000.
      {"(F6.2)", 12.345, " 12.35"},
      {"(f8.3)", -12.345, " -12.345"},              // lower case descriptor
      // Rounding up to the next power of ten, then the width check.
      // 9.99995 is 9.99995000000000011652...: half up at the fifth digit.
      {"(F7.4)", 9.99995, "10.0000"},
      {"(F7.4)", -9.99996, "*******"},              // -10.0000 is 8 characters
      // 999.99996 is 999.99995999999998730...: 16 digits 9999999600000000.
      {"(F8.4)", 999.99996, "********"},
      {"(F9.4)", 999.99996, "1000.0000"},
      {"(F6.4)", 0.99996, "1.0000"},
      {"(F5.4)", 0.99996, "*****"},
      {"(F5.4)", -0.5, "*****"},                    // -.5000 is 6 characters
      {"(F5.4)", 0.5, ".5000"},
      {"(E12.4)", -0.99996, "  -.1000E+01"},
      {"(E12.4)", -0.00001, "  -.1000E-04"},
      {"(E12.4)", -0.0, "   .0000E+00"},           // a zero has no sign
      // Exponents of three digits, both signs, and a round-up from 99 to 100
      // (9.99996E+98 is 9.99996000000000039...E+98).
      {"(D14.5)", 1.0E-100, "    .10000D-99"},
      {"(D14.5)", 1.0E+100, "    .10000+101"},
      {"(D14.5)", -1.0E-100, "   -.10000D-99"},
      {"(D14.5)", -1.0E+100, "   -.10000+101"},
      {"(E12.4)", 1.0E+100, "   .1000+101"},
      {"(E12.4)", -1.0E-300, "  -.1000-299"},
      {"(E12.4)", 9.99996E+98, "   .1000+100"},
      {"(E10.4)", 1.0E+100, " .1000+101"},           // the field just holds it
      {"(E8.4)", 1.0E+100, "********"},
      // More decimals than significant digits: 123.456 is
      // 123.45600000000000306954..., -2/3 is -0.66666666666666662965...
      {"(F30.20)", 123.456, blanks(6) + "123.45600000000000000000"},
      {"(F30.20)", -2.0 / 3.0, blanks(8) + "-.66666666666666660000"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(format_text(format(c.fmt), {c.x}), c.want) << c.fmt << " of " << c.x;
  }
}

TEST(FormattedWrite, SinglePrecisionItemsHaveSevenDigits) {
  // float(0.1) is 0.100000001490116119384765625: 7 digits 1000000.
  // float(1/3) is 0.3333333432674407958984375: 7 digits 3333333.
  struct FltCase {
    const char* fmt;
    float x;
    std::string want;
  };
  const std::vector<FltCase> cases = {
      {"(F12.9)", 0.1f, "  .100000000"},
      {"(F12.8)", 1.0f / 3.0f, "   .33333330"},
      {"(E14.7)", 1.0f / 3.0f, "  .3333333E+00"},
      {"(E14.8)", 1.0f / 3.0f, " .33333330E+00"},
      {"(F10.4)", 33.3333f, "   33.3333"},
      {"(F12.4)", 3.84f, "      3.8400"},
      // float(1234.5678) is 1234.5677490234375: 7 digits 1234568.
      {"(F12.6)", 1234.5678f, " 1234.568000"},
      // float(0.99996) is 0.999960005283...: rounds up to the next power of ten.
      {"(E12.4)", -0.99996f, "  -.1000E+01"},
      {"(F10.4)", 0.99996f, "    1.0000"},
      {"(F10.4)", -0.00004f, "     .0000"},
      // float(1E-38) is 9.99999935...E-39: 7 digits 9999999, then .1000 at E-37.
      {"(D12.4)", 1.0E-38f, "   .1000D-37"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(format_text(format(c.fmt), {c.x}), c.want) << c.fmt << " of " << c.x;
  }
}

TEST(FormattedWrite, LiteralsIntegersTextsAndRecords) {
  EXPECT_EQ(format_text(format("(' ','Lag for Q computation NHHQ ',I5)"), {3}),
            " Lag for Q computation NHHQ     3");
  EXPECT_EQ(format_text(format("(I5)"), {123456}), "*****");
  EXPECT_EQ(format_text(format("(I5)"), {-42}), "  -42");
  EXPECT_EQ(format_text(format("(I2)"), {-42}), "**");
  EXPECT_EQ(format_text(format("(I5)"), {-1234}), "-1234");
  EXPECT_EQ(format_text(format("(I5)"), {-12345}), "*****");
  EXPECT_EQ(format_text(format("(I5,I1)"), {0, 0}), "    00");
  EXPECT_EQ(format_text(format("(I1)"), {-1}), "*");
  EXPECT_EQ(format_text(format("(I12)"), {-2147483647 - 1}), " -2147483648");
  EXPECT_EQ(format_text(format("(' ','Percentile ',D14.5)"), {2.5}), " Percentile     .25000D+01");
  EXPECT_EQ(format_text(format("(1x,i4,4x, F10.4)"), {7, 0.5}), "    7         .5000");
  EXPECT_EQ(format_text(format("(' ','it''s',3X,'/')"), {}), " it's   /");
  EXPECT_EQ(format_text(format("(' ','a',/,' ','b'/' ','c')"), {}), " a\n b\n c");
  EXPECT_EQ(format_text(format("(A5,A3)"), {"ab", "abcdef"}), "   ababc");
  const std::string name70 = "out.txt" + blanks(63);
  EXPECT_EQ(format_text(format("(A70)"), {name70}), name70);
  // A WRITE with no items writes the literals before the first data item.
  EXPECT_EQ(format_text(format("(' ',10F7.4)"), {}), " ");
  // The WRITE stops at a data item without a value: the literals after it
  // are not written.
  EXPECT_EQ(format_text(format("(' ',I5,' a ',I5,' end')"), {1}), "     1 a ");
  EXPECT_EQ(format_text(format("(' ',I5,' a ',I5,' end')"), {1, 2}), "     1 a     2 end");
}

TEST(FormattedWrite, FormatIsReusedWhileItemsRemain) {
  Vec v(16);
  for (int i = 1; i <= 16; ++i) v(i) = i;  // exact values: i.0000
  std::string want = " ";
  for (int i = 1; i <= 16; ++i) {
    std::string f = std::to_string(i) + ".0000";
    want += blanks(10 - static_cast<int>(f.size())) + f;
    if (i == 7 || i == 14) want += "\n ";
  }
  EXPECT_EQ(format_text(format("(' ',7F10.4)"), {out_range(v, 1, 16)}), want);

  std::string want6;
  for (int i = 1; i <= 8; ++i) {
    std::string f = std::to_string(i) + ".000000";
    want6 += blanks(12 - static_cast<int>(f.size())) + f;
    if (i == 6) want6 += "\n";
  }
  EXPECT_EQ(format_text(format("(6F12.6)"), {out_range(v, 1, 8)}), want6);
  // Ranges and scalars mix; an empty range gives no item.
  IVec iv(3);
  iv(1) = 1; iv(2) = 2; iv(3) = 3;
  EXPECT_EQ(format_text(format("(' ',3I3)"), {out_range(iv, 1, 0), out_range(iv, 2, 3), 9}), "   2  3  9");
}

TEST(FormattedWriteDeath, UnusableFormatsAndItems) {
  // A format text that cannot be used names itself and what was expected.
  EXPECT_EXIT(format_text(format("(F12.x)"), {1.0}), testing::ExitedWithCode(1),
              "^\nrun-time error F6603: WRITE\\(text\\)\n- format \\(F12\\.x\\) cannot be used: the number of decimals "
              "expected at column 6, found 'x'\n$");
  EXPECT_EXIT(format_text(format("(G12.4)"), {1.0}), testing::ExitedWithCode(1), "F6603.*\\(G12\\.4\\).*column 2");
  EXPECT_EXIT(format_text(format("(I5"), {1}), testing::ExitedWithCode(1), "F6603.*'\\)' expected");
  EXPECT_EXIT(format_text(format("(2(I5))"), {1}), testing::ExitedWithCode(1), "F6603.*nested parentheses");
  EXPECT_EXIT(format_text(format("(I5 I5)"), {1}), testing::ExitedWithCode(1), "F6603.*',' expected");
  EXPECT_EXIT(format_text(format("(E10.0)"), {1.0}), testing::ExitedWithCode(1), "F6603");
  // An item that does not suit its descriptor.
  EXPECT_EXIT(format_text(format("(I5)"), {1.5}), testing::ExitedWithCode(1),
              "F6602: WRITE\\(text\\)\n- format \\(I5\\): I5 needs an integer, item 1 is a double-precision real");
  EXPECT_EXIT(format_text(format("(F5.1)"), {1}), testing::ExitedWithCode(1), "F6602");
  // Items but no data item: the format could never take them.
  EXPECT_EXIT(format_text(format("(' ','x')"), {1}), testing::ExitedWithCode(1), "F6604");
}

TEST(FormattedWrite, ALongThatFitsAnIntegerItemIsWrittenWhole) {
  EXPECT_EQ(format_text(format("(I11)"), {2147483647L}), " 2147483647");
  EXPECT_EQ(format_text(format("(I12)"), {-2147483648L}), " -2147483648");
  EXPECT_EQ(free_text({-5L}), blanks(10) + "-5");
}

TEST(WriteDeath, ALongBeyondAnIntegerItemIsReportedNotCut) {
  // 3000000000 kept to its low 32 bits would print -1294967296
  // (3000000000 - 2**32); the WRITE names the item and its value instead,
  // counting a range's elements one by one (item 4 after three of them).
  const std::string range = "\\(-2147483648 to 2147483647\\): it cannot be written";
  EXPECT_EXIT(format_text(format("(I12)"), {3000000000L}), testing::ExitedWithCode(1),
              "^\nrun-time error F6602: WRITE\\(text\\)\n- item 1 is the integer 3000000000, beyond the range of an "
              "integer item " + range + "\n$");
  const IVec v(3, 7);
  EXPECT_EXIT(format_text(format("(4I12)"), {out_range(v, 1, 3), -2147483649L}), testing::ExitedWithCode(1),
              "F6602.*\n- item 4 is the integer -2147483649, beyond the range of an integer item " + range);
  EXPECT_EXIT(free_text({1, 2147483648L}), testing::ExitedWithCode(1),
              "F6602.*\n- item 2 is the integer 2147483648, beyond");
  // On a file: nothing of the record is written.
  const std::string d = testsupport::scratch_dir("textio_write_long");
  EXPECT_EXIT(
      {
        OPEN(20, d + "/long.txt");
        WRITE(20, "(' ',I5)", {1});
        WRITE(20, "(' ',I5,I12)", {2, 3000000000L});
      },
      testing::ExitedWithCode(1), "F6602: WRITE\\(.*long.txt\\)\n- item 2 is the integer 3000000000");
  EXPECT_EQ(testsupport::read_file(d + "/long.txt"), "     1\r\n");
}

struct FreeCase {
  std::string got;
  std::string want;
};

TEST(FreeFormWrite, FieldsAndForms) {
  const std::vector<FreeCase> cases = {
      {free_text({"TOLER ", 0.1}), " TOLER   1.000000000000000E-001"},
      {free_text({5, 7}), blanks(11) + "5" + blanks(11) + "7"},
      {free_text({1.5}), " " + blanks(7) + "1.500000000000000"},
      {free_text({0.5}), " " + blanks(2) + "5.000000000000000E-001"},
      {free_text({0.0}), " " + blanks(2) + "0.000000000000000E+000"},
      {free_text({-2.0}), " " + blanks(6) + "-2.000000000000000"},
      // 12.345 = 12.34500000000000063948...: 16 digits, then a zero.
      {free_text({12.345}), " " + blanks(6) + "12.345000000000000"},
      {free_text({9999999.0}), " " + blanks(1) + "9999999.000000000000000"},
      {free_text({1.0E7}), " " + blanks(2) + "1.000000000000000E+007"},
      {free_text({-1.0E-200}), " " + blanks(1) + "-1.000000000000000E-200"},
      {free_text({1.0E-300}), " " + blanks(2) + "1.000000000000000E-300"},
      // 9999999.5 is exact: fixed form, 15 decimals; negative it fills all 24.
      {free_text({9999999.5}), " " + blanks(1) + "9999999.500000000000000"},
      {free_text({-9999999.5}), " -9999999.500000000000000"},
      {free_text({-1.5, -0.25}), " " + blanks(6) + "-1.500000000000000" + blanks(2) + "-2.500000000000000E-001"},
      {free_text({-0.0}), " " + blanks(2) + "0.000000000000000E+000"},
      {free_text({1.0E7f, 0.0f}), " " + blanks(3) + "1.000000E+07" + blanks(4) + "0.000000E+00"},
      // float(-123.456) is -123.45600128173828125: 7 digits 1234560.
      {free_text({-123.456f}), " " + blanks(4) + "-123.456000"},
      // Single precision: 15 columns, 6 decimals, two exponent digits.
      {free_text({1.5f}), " " + blanks(7) + "1.500000"},
      {free_text({0.1f}), " " + blanks(3) + "1.000000E-01"},
      {free_text({-3.84f, 2.0f}), " " + blanks(6) + "-3.840000" + blanks(8) + "2.000000"},
      // A text does not count as the first number.
      {free_text({"repl.", 3}), " repl." + blanks(10) + "3"},
      {free_text({1, "x", 2}), blanks(11) + "1x" + blanks(11) + "2"},
      {free_text({std::complex<float>(1.0f, -0.5f)}), " " + blanks(9) + "(1.000000,-5.000000E-01)"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(FreeFormWrite, NonFiniteValuesAreWrittenNotOverrun) {
  // Cannot arise while the traps are armed; written readably all the same.
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(free_text({inf}), " " + blanks(16) + "Infinity");
  EXPECT_EQ(free_text({-inf, std::numeric_limits<float>::quiet_NaN()}), " " + blanks(15) + "-Infinity" + blanks(13) + "NaN");
  EXPECT_EQ(format_text(format("(F6.1,E6.1,F2.1)"), {-inf, std::nan(""), inf}), "  -Inf   NaN**");
}

TEST(FreeFormWrite, SeventyNineColumnLines) {
  // Doubles: 1 + 24 + 25 + 25 = 75 columns; the fourth starts a new line
  // with its leading blanks.
  std::string f = " " + blanks(7) + "1.500000000000000";
  std::string g = blanks(8) + "1.500000000000000";
  EXPECT_EQ(free_text({1.5, 1.5, 1.5, 1.5}), f + g + g + "\n " + g);
  // Integers: 1 + 11 + 5*12 = 72 columns; the seventh starts a new line.
  std::string ints = free_text({1, 2, 3, 4, 5, 6, 7});
  EXPECT_EQ(ints, blanks(11) + "1" + blanks(11) + "2" + blanks(11) + "3" + blanks(11) + "4" + blanks(11) + "5" +
                      blanks(11) + "6\n" + blanks(12) + "7");
  // A long text is split: 78 characters after the blank, the rest on a new
  // line that begins with one blank.
  std::string t(100, 'a');
  t[77] = 'b';
  t[78] = 'c';
  EXPECT_EQ(free_text({t}), " " + t.substr(0, 78) + "\n " + t.substr(78));
  std::string u(200, 'z');
  EXPECT_EQ(free_text({u}), " " + u.substr(0, 78) + "\n " + u.substr(78, 78) + "\n " + u.substr(156));
  // Texts and numbers mixed: 1+3+24+5+25 = 58 columns, the third number (25
  // columns) would end at 83 and starts a new line; the texts follow directly.
  std::string h = blanks(8) + "2.500000000000000";
  EXPECT_EQ(free_text({"abc", 1.5, "defgh", 2.5, 3.5, "xy", 7}),
            " abc" + f.substr(1) + "defgh" + h + "\n " + blanks(8) + "3.500000000000000xy" + blanks(11) + "7");
  // A text after three doubles (75 columns): 4 characters end the line.
  EXPECT_EQ(free_text({1.5, 1.5, 1.5, "0123456789"}), f + g + g + "0123" + "\n 456789");
  // A text that ends exactly at column 79, then a number: no empty line.
  EXPECT_EQ(free_text({std::string(78, 't'), 1}), " " + std::string(78, 't') + "\n " + blanks(10) + "1");
}

TEST(WriteOnChannels, FilesEndRecordsWithCrLfAndConsoleDropsTheFirstCharacter) {
  std::string dir = testsupport::scratch_dir("textio_write_channels");
  std::string path = dir + "/out.txt";
  OPEN(21, path);
  WRITE(21, "(' ','a',I3)", {5});
  WRITE_FREE(21, {"TOLER ", 0.1});
  WRITE(21, "(6F12.6)", {1.0});
  CLOSE(21);
  EXPECT_EQ(testsupport::read_file(path), " a  5\r\n TOLER   1.000000000000000E-001\r\n    1.000000\r\n");

  testing::internal::CaptureStdout();
  WRITE(CONSOLE, "(' ','abc',/,' ','d')", {});
  WRITE_FREE(CONSOLE, {5});
  WRITE_FREE(CONSOLE, {"fine lettura parametri modello SETARMA"});
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "abc\nd\n" + blanks(10) + "5\nfine lettura parametri modello SETARMA\n");
}

TEST(WriteOnChannelsDeath, FailedWriteAndUnitNotOpen) {
  // /dev/full accepts the open and refuses every byte (disk full).
  EXPECT_EXIT(
      {
        OPEN(22, "/dev/full");
        WRITE(22, "(' ','x')", {});
        CLOSE(22);
      },
      testing::ExitedWithCode(1), "^\nrun-time error F6601: WRITE\\(/dev/full\\)\n- the record cannot be written: .*\n$");
  EXPECT_EXIT(WRITE(23, "(' ','x')", {}), testing::ExitedWithCode(1), "F6403: WRITE\\(unit 23\\)\n- unit 23 is not open");
}

}  // namespace
