// nuvix2: the lag subsets of {1, 2} listed in "utimon.txt".
#include "common/array.hpp"
#include "common/textio.hpp"
#include "subsetar/comb.hpp"
#include "utils/nuvix.hpp"

namespace {

// Lets COMB2 fill one row per subset, prints the rows through write_utimon, then stops; main
// supplies the routine and its description to run_program.
void NUVIX2() {
  constexpr int n = 2;
  // 2^2 - 1 = 3 subsets: {1}, {2}, {1,2}. NC sizes both tables and bounds the listing loop, so it
  // has to change together with n.
  constexpr int NC = 3;
  common::IVec NSIZE(NC, 0);
  common::IMat LABEL(NC, n, 0);
  subsetar::COMB2(NSIZE, LABEL);
  utils::write_utimon("(' ','nuvix2: combinazioni di 1,2 (1,2 a volta)')", NC, NSIZE, LABEL);
  common::STOP();
}

}  // namespace

int main(int argc, char** argv) {
  return common::run_program(argc, argv, NUVIX2,
                             {.line = "nuvix2 - lists the lag subsets of {1..2} in utimon.txt",
                              .reads = "no control file and no other file",
                              .writes = "utimon.txt in the working directory",
                              .page = "nuvix.md",
                              .name_records = false});
}
