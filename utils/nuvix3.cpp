// nuvix3: the lag subsets of {1, 2, 3} listed in "utimon.txt".
#include "common/array.hpp"
#include "common/textio.hpp"
#include "subsetar/comb.hpp"
#include "utils/nuvix.hpp"

namespace {

// Generates the subsets into two tables with COMB3, lists them with write_utimon and stops, all
// started by run_program from main.
void NUVIX3() {
  constexpr int n = 3;
  // 2^3 - 1 = 7 subsets, ordered by size and then lexicographically: three singles, three pairs,
  // one triple, so caso 5 is {1,3}.
  constexpr int NC = 7;
  common::IVec NSIZE(NC, 0);
  common::IMat LABEL(NC, n, 0);
  // Has to precede the listing, which takes each row's length from NSIZE.
  subsetar::COMB3(NSIZE, LABEL);
  utils::write_utimon("(' ','nuvix3: combinazioni di 1,2,3 (1,2,3 a  volta)')", NC, NSIZE, LABEL);
  common::STOP();
}

}  // namespace

int main(int argc, char** argv) {
  return common::run_program(argc, argv, NUVIX3,
                             {.line = "nuvix3 - lists the lag subsets of {1..3} in utimon.txt",
                              .reads = "no control file and no other file",
                              .writes = "utimon.txt in the working directory",
                              .page = "nuvix.md",
                              .name_records = false});
}
