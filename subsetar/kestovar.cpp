// KESTOVAR: Monte Carlo study of the two-stage least-squares search for a
// 2-regime subset SETAR model. Reads "kestovar.txt", simulates nrepl series
// of the true model, searches thresholds, delays and full orders, then every
// pair of lag subsets of the best orders, tests the residuals and reports by
// selection cell; writes the printout and the Q-values and QQ-values files.
#include "common/textio.hpp"
#include "subsetar/study.hpp"

namespace {

void KESTOVAR() { subsetar::run_study(subsetar::KESTOVAR); }

}  // namespace

int main(int argc, char** argv) {
  return common::run_program(argc, argv, KESTOVAR,
                             {.line = "kestovar - Monte Carlo study of the two-stage least-squares search for subset SETAR models",
                              .reads = "kestovar.txt, its control file, from the working directory",
                              .writes = "the printout and the Q and QQ result files named in kestovar.txt",
                              .page = "kestovar.md"});
}
