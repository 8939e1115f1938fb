// MARQUENT: Monte Carlo study of the estimation of a 2-regime subset SETAR
// model: fenmoro's study with the sorted values of the series as threshold
// candidates and a two-sided lag regression that sets insignificant AR
// coefficients to zero. Reads "marquent.txt", writes the printout.
#include "common/textio.hpp"
#include "tar/grid_study.hpp"

namespace {

void MARQUENT() { tar::run_grid_study("marquent.txt", true); }

}  // namespace

int main(int argc, char** argv) {
  return common::run_program(argc, argv, MARQUENT,
                             {.line = "marquent - Monte Carlo study of 2-regime subset SETAR estimation with sorted-value threshold candidates",
                              .reads = "marquent.txt, its control file, from the working directory",
                              .writes = "the printout named in marquent.txt",
                              .page = "marquent.md"});
}
