// The replication loop of the studies: replications in order inside the
// named computation, the report of a stop naming the replication, and the
// flush at the end of every replication (a run killed in replication 2 keeps
// replication 1's records and none of replication 2's). Reports are checked
// in death-test children.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "common/replications.hpp"
#include "common/textio.hpp"
#include "testsupport/progtest.hpp"

using namespace common;
using testsupport::read_file;

namespace {

constexpr const char* kHint = "an explosive true model can cause this";

// Made by the test process itself, so that it is removed at its end (a
// death-test child would leave its own behind).
std::string dir() {
  static std::string d = testsupport::scratch_dir("replications");
  return d;
}

int run(void (*body)()) {
  static char arg0[] = "/some/where/prog";
  static char* argv[] = {arg0, nullptr};
  return run_program(1, argv, body);
}

std::string record(int rep) { return " replication " + std::string(rep < 10 ? "  " : " ") + std::to_string(rep) + "\r\n"; }

TEST(RunReplications, EachReplicationInOrderNamedAndFlushedBeforeTheNext) {
  const std::string p = dir() + "/order.txt";
  OPEN(41, p);
  std::vector<int> seen;
  std::vector<std::string> scope;
  run_replications(3, kHint, [&](int rep) {
    seen.push_back(rep);
    scope.push_back(Computing::context());
    // The replications before this one are on disk, this one's record not
    // yet.
    std::string before;
    for (int k = 1; k < rep; ++k) before += record(k);
    EXPECT_EQ(read_file(p), before) << "replication " << rep;
    WRITE(41, "(' ','replication ',I3)", {rep});
    EXPECT_EQ(read_file(p), before) << "replication " << rep;
  });
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(scope, (std::vector<std::string>{" in the study, replication 1: " + std::string(kHint),
                                             " in the study, replication 2: " + std::string(kHint),
                                             " in the study, replication 3: " + std::string(kHint)}));
  EXPECT_EQ(read_file(p), record(1) + record(2) + record(3));  // the last one flushed too
  EXPECT_EQ(Computing::context(), "");                         // the scope ended with the loop
  CLOSE(41);

  for (int count : {0, -5}) {
    int calls = 0;
    run_replications(count, kHint, [&](int) { ++calls; });
    EXPECT_EQ(calls, 0) << count;
  }
}

volatile double g_big = 1e300;

TEST(RunReplicationsDeath, AStopInsideReplicationNNamesIt) {
  // A trap in replication 3; the earlier replications ran through.
  EXPECT_EXIT(run([] {
                run_replications(5, kHint, [](int rep) {
                  if (rep == 3) g_big = g_big * g_big;
                });
              }),
              testing::ExitedWithCode(1),
              "^\nrun-time error M6104: MATH\n- floating-point error: overflow in the study, replication 3: an "
              "explosive true model can cause this\n$");
  // A checked function inside a computation of the replication: both are
  // named, outermost first, and the inner hint is the one given.
  EXPECT_EXIT(run([] {
                run_replications(5, kHint, [](int rep) {
                  Computing sim("the simulation of the series", "time step", "the model may not be stationary");
                  sim.at(7);
                  if (rep == 2) (void)LOG(0.0);
                });
              }),
              testing::ExitedWithCode(1),
              "^\nrun-time error M6202: MATH\n- log: SING error in the study, replication 2; the simulation of the "
              "series, time step 7: the model may not be stationary\n$");
}

TEST(RunReplicationsDeath, ARunKilledInReplication2KeepsReplication1Whole) {
  const std::string p = dir() + "/kept.txt";
  // Killed: no error path flushes anything, only the loop's flush after
  // replication 1 has put records on disk.
  EXPECT_EXIT(
      {
        OPEN(42, p);
        run_replications(3, kHint, [](int rep) {
          WRITE(42, "(' ','replication ',I3)", {rep});
          WRITE(42, "(' ','replication ',I3)", {10 * rep});
          if (rep == 2) std::raise(SIGKILL);
        });
      },
      testing::KilledBySignal(SIGKILL), "");
  EXPECT_EQ(read_file(p), record(1) + record(10));
}

}  // namespace
