// Every example folder runs as it stands: copied to a scratch folder (its
// README.md left out), the program of the same name run there ends normally.
// The brevolin example (half a minute) is run by brevolin's own tests,
// which check its every line.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "suitetests/tests/runs.hpp"

namespace {

using namespace suitetests;

TEST(Examples, EveryExampleFolderRunsAsItStands) {
  int n = 0;
  for (const auto& e : std::filesystem::directory_iterator(kExamples)) {
    const std::string program = e.path().filename().string();
    if (!e.is_directory() || program == "brevolin") continue;
    if (!testsupport::file_exists(std::string(SUITE_BIN_DIR) + "/" + program)) continue;  // not built yet
    SCOPED_TRACE(program);
    const std::string dir = testsupport::scratch_dir("example-" + program);
    for (const auto& f : std::filesystem::directory_iterator(e.path())) {
      if (f.path().filename() != "README.md") {
        testsupport::copy_file(f.path().string(), dir + "/" + f.path().filename().string());
      }
    }
    const auto r = testsupport::run_in(dir, program, "\n\n");  // answers for the pauses (ondrafel)
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(r.out.ends_with("Stop - Program terminated.\n")) << r.out;
    ++n;
  }
  EXPECT_GE(n, 10);
}

}  // namespace
