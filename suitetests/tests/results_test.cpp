// Results on disk as they are made: a study stopped midway keeps the records
// of its finished replications, whole; a result file that cannot be written
// ends the run at the first replication; a console that cannot be written
// ends the run with status 1.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "suitetests/tests/runs.hpp"

namespace {

using namespace suitetests;
using testsupport::read_file;
using testsupport::records;

// Starts `program` in `dir` (standard input empty, output to files).
pid_t start(const std::string& dir, const std::string& program) {
  pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(dir.c_str()) != 0) ::_exit(127);
    int in = ::open("/dev/null", O_RDONLY);
    int out = ::open(".stdout", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = ::open(".stderr", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(in, 0), ::dup2(out, 1), ::dup2(err, 2);
    const std::string exe = std::string(SUITE_BIN_DIR) + "/" + program;
    ::execl(exe.c_str(), program.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  return pid;
}

TEST(Results, AStudyStoppedMidwayKeepsItsFinishedReplicationsWhole) {
  // brevolin and pelunora (its edition with subset lags in the
  // fitness): NREPL on line 9, one distances record per replication.
  for (const char* program : {"brevolin", "pelunora"}) {
    SCOPED_TRACE(program);
    const std::string printout = std::string(program) + ".out";
    const std::string control = replaced(example_control(program), 9, "5");  // NREPL
    const std::string full = folder_for(program, control, "full");
    ASSERT_EQ(testsupport::run_in(full, program).status, 0);

    const std::string dir = folder_for(program, control, "stopped");
    const pid_t pid = start(dir, program);
    // Wait for the second replication's records, then stop the study as a
    // user or a shutdown would.
    auto finished = [&] {
      return testsupport::file_exists(dir + "/distances.txt") ? records(read_file(dir + "/distances.txt")).size() : 0;
    };
    for (int i = 0; i < 1200 && finished() < 2; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ::kill(pid, SIGTERM);
    int st = 0;
    ::waitpid(pid, &st, 0);
    ASSERT_TRUE(WIFSIGNALED(st)) << "the study ended before it could be stopped";
    std::size_t done = records(read_file(dir + "/distances.txt")).size();
    EXPECT_GE(done, 2u);
    EXPECT_LT(done, 5u);
    for (const std::string f : {printout.c_str(), "distances.txt", "qvalues.txt", "qqvalues.txt", "fvalues.txt"}) {
      SCOPED_TRACE(f);
      const std::string part = read_file(dir + "/" + f);
      const std::string whole = read_file(full + "/" + f);
      // Whole records only, each the same as in the finished study.
      EXPECT_TRUE(part.empty() || part.ends_with("\r\n"));
      EXPECT_EQ(whole.substr(0, part.size()), part);
      if (f != printout) {
        EXPECT_GE(records(part).size() + 1, done);
      }
    }
  }
}

TEST(Results, AResultFileThatCannotBeWrittenEndsTheRunAtTheFirstReplication) {
  const std::string control = replaced(example_control("brevolin"), 12, "/dev/full");  // the distances file
  const std::string dir = folder_for("brevolin", control, "full-disk");
  const auto r = testsupport::run_in(dir, "brevolin");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "\nrun-time error F6601: WRITE(/dev/full)\n- the record cannot be written: No space left on device\n");
  // The run did not go on to replication 2: the other files hold the
  // records of replication 1 (kept when the run ends).
  EXPECT_EQ(records(read_file(dir + "/qvalues.txt")).size(), 1u);
  EXPECT_EQ(records(read_file(dir + "/fvalues.txt")).size(), 1u);
  EXPECT_FALSE(read_file(dir + "/brevolin.out").empty());
}

TEST(Results, AConsoleThatCannotBeWrittenEndsTheRunWithStatusOne) {
  const std::string dir = testsupport::scratch_dir("zobel-full");
  const std::string cmd = "cd '" + dir + "' && '" + std::string(SUITE_BIN_DIR) + "/zobel' > /dev/full 2> err.txt";
  const int rc = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(rc));
  EXPECT_EQ(WEXITSTATUS(rc), 1);
  EXPECT_EQ(read_file(dir + "/err.txt"),
            "\nrun-time error F6601: WRITE(console)\n- standard output cannot be written: No space left on device\n");
}

}  // namespace
