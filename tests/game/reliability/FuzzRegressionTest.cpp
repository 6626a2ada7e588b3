// Every input the fuzzers ever found a fault with (fuzz/regressions/<target>/) runs through its
// target again, each in a child process of its own: a crash there must not take the suite down,
// and the targets keep an engine of their own for the whole process.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "Reliability.h"
#include "fuzz/FuzzTargets.h"

namespace {

namespace fs = std::filesystem;

using Target = void (*)(const uint8_t*, size_t);

fs::path RegressionFolder(const std::string& target) {
  return fs::path(RESORT_TEST_DATA) / ".." / ".." / "fuzz" / "regressions" / target;
}

// Runs the target on the input in a child; empty when it returned normally, else how it ended.
std::string RunInChild(Target target, const std::string& bytes) {
  const pid_t pid = fork();
  if (pid < 0) return "fork failed";
  if (pid == 0) {
    engine::log::SetEnabled(false);
    target(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return "";
  if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
  return "exit code " + std::to_string(WEXITSTATUS(status));
}

TEST(FuzzRegressions, EveryKeptInputRunsCleanly) {
  struct Suite {
    const char* name;
    Target target;
  } suites[] = {
      {"tables", fuzz::Tables},
      {"assets", fuzz::Assets},
      {"store_values", fuzz::StoredValues},
      {"formats", fuzz::Formats},
  };
  size_t inputs = 0;
  for (const auto& s : suites) {
    const fs::path dir = RegressionFolder(s.name);
    ASSERT_TRUE(fs::is_directory(dir)) << dir;
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(dir))
      if (e.is_regular_file()) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
      ++inputs;
      EXPECT_EQ(RunInChild(s.target, reliability::ReadFile(f)), "") << s.name << "/" << f.filename().string();
    }
  }
  EXPECT_GT(inputs, 0u);
}

}  // namespace
