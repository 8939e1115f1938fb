// LORVANTH: Monte Carlo study of model selection among subset SETAR models.
// Reads "lorvanth.txt", simulates nrepl series of the true model, fits every
// model of the control file's list with SSETFIT and keeps the smallest NAIC,
// tests the residuals and reports by selection cell; writes the printout and
// the Q-values and QQ-values files.
#include "common/textio.hpp"
#include "subsetar/study.hpp"

namespace {

void LORVANTH() { subsetar::run_study(subsetar::LORVANTH); }

}  // namespace

int main(int argc, char** argv) {
  return common::run_program(argc, argv, LORVANTH,
                             {.line = "lorvanth - Monte Carlo study of model selection among a list of subset SETAR models",
                              .reads = "lorvanth.txt, its control file, from the working directory",
                              .writes = "the printout and the Q and QQ result files named in lorvanth.txt",
                              .page = "lorvanth.md"});
}
