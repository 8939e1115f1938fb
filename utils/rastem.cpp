// rastem: share of stored test statistics above a critical value. Reads
// nrepl values, one per record of a data file, with a run-time format, and
// reports how many exceed c and their percentage.
#include <string>

#include "common/array.hpp"
#include "common/control.hpp"
#include "common/runfiles.hpp"
#include "common/textio.hpp"

namespace {

constexpr int MAXREPL = 1000;  // capacity of V
// Channels.
constexpr int CONTROL_UNIT = 5;
constexpr int DATA_UNIT = 10;
constexpr int OUTPUT_UNIT = 15;

void RASTEM() {
  using common::WRITE;
  int nrepl = 0;
  float c = 0.0f;
  common::FVec V(MAXREPL, 0.0f);

  common::OPEN(CONTROL_UNIT, "rastem.txt");
  common::READ(CONTROL_UNIT, {nrepl, c}, "nrepl, c");
  const std::string nrepl_at = common::read_at(CONTROL_UNIT);
  // nrepl = 0 leaves no value to count (the percentage would be 0/0), and
  // beyond 1000 the values would not fit in V: both rejected here.
  common::check_range(CONTROL_UNIT, "1", "nrepl", nrepl, 1, MAXREPL);
  common::RunFiles files;
  files.input(CONTROL_UNIT, "control file", "rastem.txt");
  const std::string datafile = common::READ_FIELD(CONTROL_UNIT, 70, "the data file's name");
  files.input(DATA_UNIT, "data file", datafile, common::read_at(CONTROL_UNIT));
  const std::string fmttext = common::READ_FIELD(CONTROL_UNIT, 70, "the data format");
  const common::Format fmt(fmttext);
  common::check_format(CONTROL_UNIT, "data format", fmt, common::FormatUse::ReadReal);
  const std::string outfile = common::READ_FIELD(CONTROL_UNIT, 70, "the output file's name");
  files.output(OUTPUT_UNIT, "output file", outfile, common::read_at(CONTROL_UNIT));
  common::CLOSE(CONTROL_UNIT);
  files.check();

  common::OPEN(DATA_UNIT, datafile);
  // A data file shorter than nrepl names the value and the nrepl that asks for it.
  for (int b = 1; b <= nrepl; ++b)
    V(b) = common::READ_FMT_REAL(DATA_UNIT, fmt,
                                 "value " + std::to_string(b) + " of nrepl = " + std::to_string(nrepl) + " (" + nrepl_at + ")");
  common::CLOSE(DATA_UNIT);

  int NREJ = 0;
  for (int b = 1; b <= nrepl; ++b)
    if (V(b) > c) ++NREJ;
  const float perc = static_cast<float>(NREJ) * 100.0f / static_cast<float>(nrepl);

  common::OPEN(OUTPUT_UNIT, outfile);
  WRITE(OUTPUT_UNIT, "(' ','Programma rastem, perc. rifiuto H0')");
  WRITE(OUTPUT_UNIT, "(' ','nrepl,c ',I10,F12.4)", {nrepl, c});
  WRITE(OUTPUT_UNIT, "(' ','rifiuta H0 ',I5,'  volte, perc. = ',F10.4,' %')", {NREJ, perc});
  WRITE(OUTPUT_UNIT, "(' ','//')");
  common::STOP();  // closes channel 15
}

}  // namespace

int main(int argc, char** argv) {
  return common::run_program(argc, argv, RASTEM,
                             {.line = "rastem - share of stored test statistics above a critical value",
                              .reads = "rastem.txt, its control file, from the working directory, and the data file named there",
                              .writes = "the output file named in rastem.txt",
                              .page = "rastem.md"});
}
