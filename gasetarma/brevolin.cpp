// BREVOLIN: Monte Carlo study of the genetic-algorithm estimator of k-regime
// SETARMA subset-lag models. Reads "brevolin.txt", simulates NREPL series of
// the true two-regime model, estimates each with PRUDEK and TARMAFIT, tests
// the residuals, and reports by selection cell; writes the printout and the
// distances, Q-values, QQ-values and F-values files.
#include "common/textio.hpp"
#include "gasetarma/study.hpp"

namespace {

void BREVOLIN() { gasetarma::run_study(gasetarma::BREVOLIN_STUDY); }

}  // namespace

int main(int argc, char** argv) {
  return common::run_program(argc, argv, BREVOLIN,
                             {.line = "brevolin - Monte Carlo study of the genetic-algorithm estimator of k-regime SETARMA subset-lag models",
                              .reads = "brevolin.txt, its control file, from the working directory",
                              .writes = "the printout and the distances, Q, QQ and F result files named in brevolin.txt",
                              .page = "brevolin.md"});
}
