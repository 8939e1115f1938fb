// FENMORO: Monte Carlo study of the estimation of a 2-regime threshold AR
// model by a grid search over the threshold. Reads "fenmoro.txt", simulates
// MCIT series of the true TAR model, estimates the threshold and the regime
// regressions of each, tests the residuals and writes the summary to the
// printout.
#include "common/textio.hpp"
#include "tar/grid_study.hpp"

namespace {

void FENMORO() { tar::run_grid_study("fenmoro.txt", false); }

}  // namespace

int main(int argc, char** argv) {
  return common::run_program(argc, argv, FENMORO,
                             {.line = "fenmoro - Monte Carlo study of the classical 2-regime TAR estimator (threshold grid search)",
                              .reads = "fenmoro.txt, its control file, from the working directory",
                              .writes = "the printout named in fenmoro.txt",
                              .page = "fenmoro.md"});
}
