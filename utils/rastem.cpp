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

void RASTEM() {
  using common::WRITE;
  int nrepl = 0;
  float c = 0.0f;
  common::FVec V(MAXREPL, 0.0f);

  common::OPEN(5, "rastem.txt");
  common::READ(5, {nrepl, c}, "nrepl, c");
  // nrepl = 0 leaves no value to count (the percentage would be 0/0), and
  // beyond 1000 the values would not fit in V: both rejected here.
  common::check_range(5, "1", "nrepl", nrepl, 1, MAXREPL);
  common::RunFiles files;
  files.input(5, "control file", "rastem.txt");
  const std::string datafile = common::READ_FIELD(5, 70);
  files.input(10, "data file", datafile, common::read_at(5));
  const std::string fmttext = common::READ_FIELD(5, 70);
  const common::Format fmt(fmttext);
  common::check_format(5, "data format", fmt, common::FormatUse::ReadReal);
  const std::string outfile = common::READ_FIELD(5, 70);
  files.output(15, "output file", outfile, common::read_at(5));
  common::CLOSE(5);
  files.check();

  common::OPEN(10, datafile);
  for (int b = 1; b <= nrepl; ++b) V(b) = common::READ_FMT_REAL(10, fmt);
  common::CLOSE(10);

  int NREJ = 0;
  for (int b = 1; b <= nrepl; ++b)
    if (V(b) > c) ++NREJ;
  const float perc = static_cast<float>(NREJ) * 100.0f / static_cast<float>(nrepl);

  common::OPEN(15, outfile);
  WRITE(15, "(' ','Programma rastem, perc. rifiuto H0')");
  WRITE(15, "(' ','nrepl,c ',I10,F12.4)", {nrepl, c});
  WRITE(15, "(' ','rifiuta H0 ',I5,'  volte, perc. = ',F10.4,' %')", {NREJ, perc});
  WRITE(15, "(' ','//')");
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
