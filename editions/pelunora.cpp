// PELUNORA: Monte Carlo study of the GA estimator of subset threshold AR
// models. Reads "pelunora.txt" (the layout of "brevolin.txt"), simulates
// NREPL series of the true two-regime SETARMA model, estimates each with the
// genetic algorithm that keeps every MA part empty and the subset threshold
// AR fit, tests the residuals, and reports by selection cell; writes the
// printout and the distances, Q-values, QQ-values and F-values files.
#include "common/textio.hpp"
#include "editions/pelunora_study.hpp"

namespace {

void PELUNORA() { gasetarma::run_study(editions::PELUNORA_STUDY); }

}  // namespace

int main(int argc, char** argv) {
  return common::run_program(argc, argv, PELUNORA,
                             {.line = "pelunora - brevolin's Monte Carlo study with an estimator of subset threshold AR models",
                              .reads = "pelunora.txt, its control file, from the working directory",
                              .writes = "the printout and the distances, Q, QQ and F result files named in pelunora.txt",
                              .page = "pelunora.md"});
}
