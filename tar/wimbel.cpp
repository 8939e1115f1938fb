// WIMBEL: the earlier 2-regime TAR Monte Carlo study. Reads "wimbel.txt",
// simulates MCIT series of the true TAR model, estimates the threshold of a
// 2-regime AR model without intercepts by the grid search and studies the
// estimated lag-1 coefficient as a curve over a grid of threshold-variable
// values: printout, "variance.txt", "boxplot.txt", "trimmed.txt",
// "trimme2.txt".
#include "common/textio.hpp"
#include "tar/wimbel_study.hpp"

namespace {

void WIMBEL() { tar::run_wimbel("wimbel.txt"); }

}  // namespace

int main(int argc, char** argv) {
  return common::run_program(argc, argv, WIMBEL,
                             {.line = "wimbel - the earlier 2-regime TAR study of the estimated lag-1 coefficient curve",
                              .reads = "wimbel.txt, its control file, from the working directory",
                              .writes = "the printout named in wimbel.txt, and variance.txt, boxplot.txt, trimmed.txt, trimme2.txt",
                              .page = "wimbel.md"});
}
