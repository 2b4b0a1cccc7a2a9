// ./run builds the program and nothing else: its build names the program's
// target, whose build steps hold no test or benchmark; and scripts/setup
// installs the test and benchmark packages only for ./test.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace { namespace QD_UNITY_ID {

namespace fs = std::filesystem;

constexpr std::string_view kProgram = "quendra-cell-molecular-biology";

std::string read_file(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The build directory this test was built in: the nearest folder above the
// test program that holds build.ninja.
fs::path build_dir() {
  std::error_code error;
  fs::path dir = fs::read_symlink("/proc/self/exe", error).parent_path();
  for (; !dir.empty() && dir != dir.root_path(); dir = dir.parent_path()) {
    if (fs::exists(dir / "build.ninja")) return dir;
  }
  return {};
}

std::string output_of(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  std::array<char, 4096> buffer;
  size_t n;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), n);
  pclose(pipe);
  return out;
}

TEST(RunScript, BuildsTheProgramTargetOnly) {
  const std::string run = read_file(fs::path(QD_TESTS_DIR) / ".." / "run");
  const size_t build = run.find("cmake --build");
  ASSERT_NE(build, std::string::npos) << run;
  const std::string line = run.substr(build, run.find('\n', build) - build);
  EXPECT_NE(line.find("--target " + std::string(kProgram)), std::string::npos) << line;
}

TEST(RunScript, TheProgramsBuildStepsHoldNoTestOrBenchmark) {
  const fs::path dir = build_dir();
  if (dir.empty() || output_of("command -v ninja").empty()) GTEST_SKIP() << "no ninja build here";
  const std::string commands = output_of("ninja -C '" + dir.string() + "' -t commands " + std::string(kProgram));
  ASSERT_NE(commands.find(std::string(kProgram)), std::string::npos) << commands.substr(0, 2000);
  std::istringstream lines(commands);
  int steps = 0;
  for (std::string step; std::getline(lines, step);) {
    ++steps;
    // The objects of test and benchmark targets, and their libraries.
    for (std::string_view foreign : {"tests/CMakeFiles/", "bench/CMakeFiles/", "libgtest", "libbenchmark"}) {
      EXPECT_EQ(step.find(foreign), std::string::npos) << foreign << " in " << step.substr(0, 400);
    }
  }
  EXPECT_GT(steps, 50);
}

TEST(RunScript, SetupInstallsTestPackagesOnlyWhenAskedTo) {
  const fs::path root = fs::path(QD_TESTS_DIR) / "..";
  const std::string setup = read_file(root / "scripts" / "setup");
  const size_t start = setup.find("program_packages=(");
  ASSERT_NE(start, std::string::npos);
  const std::string program = setup.substr(start, setup.find("\n)", start) - start);
  for (std::string_view package : {"libgtest-dev", "libbenchmark-dev", "xvfb", "python3-sympy", "libxml2-dev"}) {
    EXPECT_EQ(program.find(package), std::string::npos) << package;
    EXPECT_NE(setup.find(package), std::string::npos) << package << " is installed for ./test";
  }
  EXPECT_NE(read_file(root / "test").find("scripts/setup\" --tests"), std::string::npos);
}

}}  // namespace
