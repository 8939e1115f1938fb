// zobel: the Ljung-Box Q of a built-in table of 20 autocorrelations of a
// series of 104 observations, written free-form on the console. A hand check
// of the portmanteau statistic.
#include "common/numeric.hpp"
#include "common/textio.hpp"

namespace {

void ZOBEL() {
  constexpr int N = 104;
  constexpr int M = 20;
  // Autocorrelations at lags 1..20, held as single-precision constants.
  static const double r[M + 1] = {
      0.0,
      common::sp(-0.01f), common::sp(0.033f), common::sp(0.026f), common::sp(0.034f), common::sp(0.114f),
      common::sp(0.104f), common::sp(0.01f), common::sp(-0.129f), common::sp(0.07f), common::sp(0.032f),
      common::sp(0.097f), common::sp(-0.124f), common::sp(-0.114f), common::sp(-0.074f), common::sp(0.158f),
      common::sp(-0.102f), common::sp(-0.014f), common::sp(-0.194f), common::sp(-0.007f), common::sp(0.018f)};
  double S = 0.0;
  for (int k = 1; k <= M; ++k) S = S + r[k] * r[k] / static_cast<double>(N - k);
  const double Q = static_cast<double>(N * (N + 2)) * S;
  common::WRITE_FREE(common::CONSOLE, {Q});
  common::STOP();
}

}  // namespace

int main(int argc, char** argv) {
  return common::run_program(argc, argv, ZOBEL,
                             {.line = "zobel - Ljung-Box Q of a built-in table of autocorrelations",
                              .reads = "no control file and no other file",
                              .writes = "the statistic on the console",
                              .page = "zobel.md",
                              .name_records = false});
}
