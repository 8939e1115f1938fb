// nuvix1: the lag subsets of {1} listed in "utimon.txt".
#include "common/array.hpp"
#include "common/textio.hpp"
#include "subsetar/comb.hpp"
#include "utils/nuvix.hpp"

namespace {

// Builds the size and label tables with COMB1, passes them to write_utimon for printing and ends
// through STOP; main only hands this routine to run_program with its descriptive text.
void NUVIX1() {
  constexpr int n = 1;
  // 2^1 - 1 = 1 non-empty subset, so the listing has 1 title record + 5 records.
  constexpr int NC = 1;
  common::IVec NSIZE(NC, 0);
  common::IMat LABEL(NC, n, 0);
  subsetar::COMB1(NSIZE, LABEL);
  utils::write_utimon("(' ','nuvix1: combinazioni di 1 (1 a  volta)')", NC, NSIZE, LABEL);
  common::STOP();
}

}  // namespace

int main(int argc, char** argv) {
  return common::run_program(argc, argv, NUVIX1,
                             {.line = "nuvix1 - lists the lag subsets of {1} in utimon.txt",
                              .reads = "no control file and no other file",
                              .writes = "utimon.txt in the working directory",
                              .page = "nuvix.md",
                              .name_records = false});
}
