// ondrafel: simulates one series of a k-regime SETARMA model given in
// "ondrafel.txt" and writes its last NOB values to a series file, one record
// per value, with a format text taken from the control file. Pauses for the
// operator after reading the model and again before writing the series.
#include <algorithm>
#include <string>

#include "common/array.hpp"
#include "common/regime.hpp"
#include "common/random.hpp"
#include "common/textio.hpp"
#include "common/control.hpp"
#include "common/runfiles.hpp"

namespace {

using common::IVec;
using common::Mat;
using common::Vec;
using common::WRITE;

// Capacities.
constexpr int MAXK = 20;
constexpr int MAXORD = 36;
constexpr int MAXTOT = 15500;

// Channels.
constexpr int CONTROL_UNIT = 1;
constexpr int PRINT_UNIT = 6;
constexpr int SERIES_UNIT = 10;


void ONDRAFEL() {
  int NOB = 0, NSCART = 0, K = 0, K1 = 0, ND = 0;
  Vec R(MAXK, 0.0), C(MAXK, 0.0);
  IVec NP(MAXK, 0), NQ(MAXK, 0);
  Mat PHI(MAXORD, MAXK, 0.0), THETA(MAXORD, MAXK, 0.0);  // (lag, regime): a regime's lags contiguous
  Vec E(MAXTOT, 0.0), X(MAXTOT, 0.0);
  double SIGMA2 = 0.0;
  int IX = 0, IY = 0, IZ = 0;

  // 1. Control file.
  common::OPEN(CONTROL_UNIT, "ondrafel.txt");
  common::READ(CONTROL_UNIT, {NOB, NSCART, K, K1, ND}, "NOB, NSCART, K, K1, ND");
  const int line1 = common::channel_line(CONTROL_UNIT);
  common::check_range(CONTROL_UNIT, "1", "NOB", NOB, 1, MAXTOT);
  common::check_range(CONTROL_UNIT, "1", "NSCART", NSCART, 0, MAXTOT - 1);
  if (NSCART + NOB > MAXTOT)
    common::reject(CONTROL_UNIT, "1", "NSCART + NOB", static_cast<long long>(NSCART) + NOB,
                   "NSCART + NOB <= " + std::to_string(MAXTOT));
  common::check_range(CONTROL_UNIT, "1", "K", K, 1, MAXK);
  if (K1 != K - 1) common::reject(CONTROL_UNIT, "1", "K1", K1, "K1 = K - 1 = " + std::to_string(K - 1));
  common::check_min(CONTROL_UNIT, "1", "ND", ND, 1);
  if (K1 > 0) common::READ(CONTROL_UNIT, {common::range(R, 1, K1)}, "R", {"K1", K1, line1});
  for (int j = 1; j <= K; ++j) {
    const std::string jj = "(" + std::to_string(j) + ")";
    common::READ(CONTROL_UNIT, {C(j)}, "C" + jj);
    common::READ(CONTROL_UNIT, {NP(j)}, "NP" + jj);
    common::check_range(CONTROL_UNIT, "NP of regime " + std::to_string(j), "NP(" + std::to_string(j) + ")", NP(j), 0, MAXORD);
    const int line_np = common::channel_line(CONTROL_UNIT);
    if (NP(j) > 0) common::READ(CONTROL_UNIT, {common::column(PHI, j, 1, NP(j))}, "PHI" + jj, {"NP" + jj, NP(j), line_np});
    common::READ(CONTROL_UNIT, {NQ(j)}, "NQ" + jj);
    common::check_range(CONTROL_UNIT, "NQ of regime " + std::to_string(j), "NQ(" + std::to_string(j) + ")", NQ(j), 0, MAXORD);
    const int line_nq = common::channel_line(CONTROL_UNIT);
    if (NQ(j) > 0)
      common::READ(CONTROL_UNIT, {common::column(THETA, j, 1, NQ(j))}, "THETA" + jj, {"NQ" + jj, NQ(j), line_nq});
  }
  common::READ(CONTROL_UNIT, {SIGMA2}, "SIGMA2");
  common::READ(CONTROL_UNIT, {IX, IY, IZ}, "IX, IY, IZ");
  // Seeds outside the generator's range can leave it stuck at 0 (IX = IY =
  // IZ = 0 gives 0 for ever), and the normal deviate would be redrawn for ever.
  common::check_range(CONTROL_UNIT, "seeds IX, IY, IZ", "IX", IX, common::SEED3_MIN, common::SEED3_MAX);
  common::check_range(CONTROL_UNIT, "seeds IX, IY, IZ", "IY", IY, common::SEED3_MIN, common::SEED3_MAX);
  common::check_range(CONTROL_UNIT, "seeds IX, IY, IZ", "IZ", IZ, common::SEED3_MIN, common::SEED3_MAX);
  // The names and the run-time format are checked before anything is
  // written (a format that cannot write the series would otherwise be found
  // after both pauses, with the series file already cut).
  common::RunFiles files;
  files.input(CONTROL_UNIT, "control file", "ondrafel.txt");
  const std::string dataname = common::READ_FIELD(CONTROL_UNIT, 72, "the series file's name");
  files.output(SERIES_UNIT, "series file", dataname, common::read_at(CONTROL_UNIT));
  const std::string datafmt = common::READ_FIELD(CONTROL_UNIT, 72, "the data format");
  const common::Format fmt(datafmt);
  common::check_format(CONTROL_UNIT, "data format", fmt, common::FormatUse::WriteReal);
  const std::string printname = common::READ_FIELD(CONTROL_UNIT, 72, "the printout's name");
  files.output(PRINT_UNIT, "printout", printname, common::read_at(CONTROL_UNIT));
  files.open_order({PRINT_UNIT, SERIES_UNIT});  // the printout is opened before the series file
  common::CLOSE(CONTROL_UNIT);
  files.check();

  // 2.
  common::WRITE_FREE(common::CONSOLE, {"fine lettura parametri modello SETARMA"});
  common::PAUSE();

  // 4. Innovations: the only draws of the run, E(1) .. E(NTOT) in order.
  // They and their sample variance (step 5) are worked out before the
  // printout is opened: a SIGMA2 too large for them ends the run with
  // nothing written.
  const int NTOT = NSCART + NOB;
  common::SEED3 seed{IX, IY, IZ};
  double sigma = 0.0;
  {
    common::Computing sd("the standard deviation sqrt(SIGMA2) of the innovations", nullptr,
                         "item SIGMA2 must not be negative");
    sigma = common::SQRT(SIGMA2);
  }
  for (int t = 1; t <= NTOT; ++t) {
    int IFAULT = 0;
    double z = 0.0;
    do {
      const double u = common::RANDCOMB3(seed);
      z = common::NORMQUANT(u, IFAULT);
    } while (IFAULT != 0);
    E(t) = sigma * z;
  }

  // 5.
  double sume2 = 0.0;
  {
    common::Computing var("the sample variance of the innovations", "time step",
                          "item SIGMA2 is too large (the squares of its innovations overflow)");
    for (int t = NSCART + 1; t <= NTOT; ++t) {
      var.at(t);
      sume2 = sume2 + E(t) * E(t);
    }
  }

  // 3. Printout header.
  common::OPEN(PRINT_UNIT, printname);
  WRITE(PRINT_UNIT, "(' ','NOB,NSCART,k,k1,nd ',I6,I6,I3,I3,I3)", {NOB, NSCART, K, K1, ND});
  WRITE(PRINT_UNIT, "(' ','Threshold parameters')");
  WRITE(PRINT_UNIT, "(' ',10F7.4)", {common::out_range(R, 1, K1)});
  WRITE(PRINT_UNIT, "(' ','SEEDS IX IY IZ ',3I10)", {IX, IY, IZ});
  WRITE(PRINT_UNIT, "(' ','nscart+1, nscart+nob = ',2I10)", {NSCART + 1, NTOT});
  WRITE(PRINT_UNIT, "(' ','Error var nob,true,esti ',I10,2D12.4)", {NOB, SIGMA2, sume2 / NOB});

  // 6. The model.
  WRITE(PRINT_UNIT, "(' ','Setarma model ')");
  for (int j = 1; j <= K; ++j) {
    WRITE(PRINT_UNIT, "(' ','Regime,constant ',I6,D16.5)", {j, C(j)});
    WRITE(PRINT_UNIT, "(' ','AR PARAMETERS, BOX-JENKINS NOTATION: NP ',I5)", {NP(j)});
    WRITE(PRINT_UNIT, "(' ',10F7.4)", {common::column(PHI, j, 1, NP(j))});
    WRITE(PRINT_UNIT, "(' ','MA PARAMETERS, BOX-JENKINS NOTATION: NQ ',I5)", {NQ(j)});
    WRITE(PRINT_UNIT, "(' ',10F7.4)", {common::column(THETA, j, 1, NQ(j))});
  }
  WRITE(PRINT_UNIT, "(' ','FILES: DATA OUTPUT, FORMAT, PRINT')");
  WRITE(PRINT_UNIT, "(A72)", {dataname});
  WRITE(PRINT_UNIT, "(A72)", {datafmt});
  WRITE(PRINT_UNIT, "(A72)", {printname});
  common::CLOSE(PRINT_UNIT);

  // 7. Simulation; the start-up values are the innovations.
  int M = ND;
  for (int j = 1; j <= K; ++j) M = std::max({M, NP(j), NQ(j)});
  for (int t = 1; t <= std::min(M, NTOT); ++t) X(t) = E(t);
  common::Computing sim("the simulation of the series", "time step",
                        "the model may not be stationary (its series grows without bound)");
  for (int t = M + 1; t <= NTOT; ++t) {
    sim.at(t);
    const int j = common::regime(X(t - ND), R, K);  // a value equal to a threshold: lower regime
    double sar = 0.0;
    for (int s = 1; s <= NP(j); ++s) sar = sar + PHI(s, j) * X(t - s);
    double sma = 0.0;
    for (int s = 1; s <= NQ(j); ++s) sma = sma + THETA(s, j) * E(t - s);
    X(t) = E(t) + C(j) + sar - sma;
  }

  // 8.
  common::WRITE_FREE(common::CONSOLE, {"fine simulazione modello SETARMA"});
  common::PAUSE();

  // 9. The series file, every record written with the run-time format.
  common::OPEN(SERIES_UNIT, dataname);
  common::WRITE_FREE(common::CONSOLE, {"nscar1, ntot ", NSCART + 1, NTOT});
  for (int t = NSCART + 1; t <= NTOT; ++t) WRITE(SERIES_UNIT, fmt, {X(t)});
  common::CLOSE(SERIES_UNIT);
  common::STOP();
}

}  // namespace

int main(int argc, char** argv) {
  return common::run_program(argc, argv, ONDRAFEL,
                             {.line = "ondrafel - simulates a k-regime SETARMA series into a series file",
                              .reads = "ondrafel.txt, its control file, from the working directory; two lines from the console (its pauses)",
                              .writes = "the series file and the printout named in ondrafel.txt",
                              .page = "ondrafel.md"});
}
