// nuvix5: the lag subsets of {1, ..., 5} listed in "utimon.txt".
#include "common/array.hpp"
#include "common/textio.hpp"
#include "subsetar/comb.hpp"
#include "utils/nuvix.hpp"

namespace {

// Has COMB5 fill the subset tables with the help of pair and triple tables, prints the result
// through write_utimon and stops; main starts it through run_program.
void NUVIX5() {
  constexpr int n = 5;
  // 5 + 10 + 10 + 5 + 1 = 31 = 2^5 - 1, so the triples begin at caso 16 with {1,2,3}, and the file
  // has 1 + 5 * 31 = 156 records.
  constexpr int NC = 31;
  common::IVec NSIZE(NC, 0);
  common::IMat LABEL(NC, n, 0);
  common::IMat PAIRS(NC, n, 0);
  common::IMat TRIPLES(NC, n, 0);
  subsetar::COMB5(NSIZE, LABEL, PAIRS, TRIPLES);
  utils::write_utimon("(' ','nuvix5: comb. di 1,2,3,4,5 (1,2,3,4,5 a  volta)')", NC, NSIZE, LABEL);
  common::STOP();
}

}  // namespace

int main(int argc, char** argv) {
  return common::run_program(argc, argv, NUVIX5,
                             {.line = "nuvix5 - lists the lag subsets of {1..5} in utimon.txt",
                              .reads = "no control file and no other file",
                              .writes = "utimon.txt in the working directory",
                              .page = "nuvix.md",
                              .name_records = false});
}
