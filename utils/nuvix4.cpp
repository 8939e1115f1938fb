// nuvix4: the lag subsets of {1, ..., 4} listed in "utimon.txt".
#include "common/array.hpp"
#include "common/textio.hpp"
#include "subsetar/comb.hpp"
#include "utils/nuvix.hpp"

namespace {

// Fills the subset tables with COMB4, which also takes a pair table, then prints sizes and labels
// through write_utimon and stops; main starts it through run_program.
void NUVIX4() {
  constexpr int n = 4;
  // 4 singles + 6 pairs + 4 triples + 1 full set = 15 = 2^4 - 1.
  constexpr int NC = 15;
  common::IVec NSIZE(NC, 0);
  common::IMat LABEL(NC, n, 0);
  // Passed to COMB4 only; the listing reads NSIZE and LABEL.
  common::IMat PAIRS(NC, n, 0);
  subsetar::COMB4(NSIZE, LABEL, PAIRS);
  utils::write_utimon("(' ','nuvix4: combinazioni di 1,2,3,4 (1,2,3,4 a  volta)')", NC, NSIZE, LABEL);
  common::STOP();
}

}  // namespace

int main(int argc, char** argv) {
  return common::run_program(argc, argv, NUVIX4,
                             {.line = "nuvix4 - lists the lag subsets of {1..4} in utimon.txt",
                              .reads = "no control file and no other file",
                              .writes = "utimon.txt in the working directory",
                              .page = "nuvix.md",
                              .name_records = false});
}
