// The command line: its rules in-process, and the built program's one-shot
// outputs and its start without a display.
#include "app/app_create.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>

#include "embedded.h"
#include "lib.h"
#include "platform/platform.h"

namespace qd::desktop {
namespace { namespace QD_UNITY_ID {

// Compared byte for byte with the program's standard output, newline included. The self-test's
// heading repeats the name and version, so a new version number has to be changed there too.
const std::string kVersion =
    "Quendra Cell and Molecular Biology 1.2.0 (model cell_molecular_biology)\n";
const std::string kUsage =
    "usage: quendra-cell-molecular-biology [--open <model>/<capability>] [--theme dark|light] "
    "[--ask \"question\"] | --selftest | --version\n";

TEST(CommandLine, VersionBeforeHelpBeforeSelfTestWholeArgumentsOnly) {
  struct Case {
    std::vector<std::string> args;
    CommandMode mode;
  };
  // Position does not decide the mode: "--help" before "-V" still gives Version. Matching is by
  // case and whole word, so "-v" and "--versions" start the window like an argument that means
  // nothing.
  const std::vector<Case> cases = {
      {{}, CommandMode::Window},
      {{"-V"}, CommandMode::Version},
      {{"--help", "-V"}, CommandMode::Version},
      {{"--selftest", "--version"}, CommandMode::Version},
      {{"--selftest", "-h"}, CommandMode::Help},
      {{"--open", "x", "--help"}, CommandMode::Help},
      {{"--selftest"}, CommandMode::SelfTest},
      {{"--ask", "--selftest"}, CommandMode::SelfTest},  // checked before options are read
      {{"--Version", "-v", "--versions", "-H", "--selftests", "help"}, CommandMode::Window},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(app_command_mode(c.args), c.mode) << ::testing::PrintToString(c.args);
  }
}

TEST(CommandLine, EachOptionTakesTheArgumentAfterItsFirstOccurrence) {
  using Opt = std::optional<std::string>;
  struct Case {
    std::vector<std::string> args;
    // An empty optional means the option gave no value, which differs from a blank one: "--ask"
    // followed by two spaces keeps both spaces.
    Opt open, theme, ask;
  };
  const std::vector<Case> cases = {
      {{}, {}, {}, {}},
      {{"--open", "cell_molecular_biology/cmb_osmotic_pressure"},
       "cell_molecular_biology/cmb_osmotic_pressure", {}, {}},
      {{"--open"}, {}, {}, {}},                           // last: no value
      {{"--open", "a", "--open", "b"}, "a", {}, {}},      // the first counts
      {{"--open", "--theme", "light"}, "--theme", "light", {}},  // a value may look like an option
      {{"--theme", "Dark"}, {}, "Dark", {}},              // passed on as it stands
      {{"stray", "--ask", "  ", "--open", "m/k"}, "m/k", {}, "  "},
      {{"--open=x", "--OPEN", "y", "--theme"}, {}, {}, {}},
  };
  for (const Case& c : cases) {
    // The options are looked up independently. In "--open --theme light" the word "--theme" is the
    // value of open and still names the theme option, whose value is "light".
    LaunchOptions options = app_launch_options(c.args);
    EXPECT_EQ(options.open, c.open) << ::testing::PrintToString(c.args);
    EXPECT_EQ(options.theme, c.theme) << ::testing::PrintToString(c.args);
    EXPECT_EQ(options.ask, c.ask) << ::testing::PrintToString(c.args);
  }
}

TEST(CommandLine, ArgumentsBecomeValidUtf8) {
  struct Case {
    std::string in, out;
  };
  // U+FFFD in UTF-8. One mark replaces a run of bytes that could still have begun a valid
  // character, so E2 89 gives one. E0 80 80 gives three: 80 cannot follow E0, so E0 fails alone
  // and the two 80s are strays.
  const std::string r = "\xEF\xBF\xBD";
  const std::vector<Case> cases = {
      {"plain", "plain"},
      {"\xC3\xA9t\xC3\xA9 \xE2\x89\xA5 \xF0\x9F\xA7\xAC", "\xC3\xA9t\xC3\xA9 \xE2\x89\xA5 \xF0\x9F\xA7\xAC"},
      {"a\xFF" "b", "a" + r + "b"},
      {"\x80\x80", r + r},                       // stray continuation bytes, one each
      {"\xE2\x89", r},                           // truncated at the end: one
      {"\xE2\x89x", r + "x"},                    // truncated before a letter
      {"\xC0\xAF", r + r},                       // overlong: never a lead byte
      {"\xE0\x80\x80", r + r + r},               // overlong three-byte form
      {"\xED\xA0\x80", r + r + r},               // a surrogate
      {"\xF4\x90\x80\x80", r + r + r + r},       // past U+10FFFF
      {"\xF0\x9F\xA7", r},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform_utf8_text(c.in), c.out) << ::testing::PrintToString(c.in);
  }
  // Laid out as main receives it: the count of 3 includes the program's path, which the result
  // drops, and a null pointer ends the array. E9 would lead a three-byte character, but the text
  // ends there, so it becomes one mark.
  const char* argv[] = {"/path/to/program", "--ask", "caf\xE9", nullptr};
  EXPECT_EQ(platform_arguments(3, argv), (std::vector<std::string>{"--ask", "caf" + r}));
}

TEST(CommandLine, ThemeOptionElseTheSystemsElseDark) {
  struct Case {
    std::optional<std::string> option;
    // Empty means the system reported nothing, which is not the same as false: with no usable
    // option, empty starts dark and false starts light.
    std::optional<bool> system;
    bool dark;
  };
  const std::vector<Case> cases = {
      {"dark", false, true},   {"light", true, false}, {"Dark", false, false},
      {"LIGHT", true, true},   {"", {}, true},         {{}, false, false},
      {{}, {}, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(app_start_dark(c.option, c.system), c.dark)
        << c.option.value_or("(none)") << " " << c.system.has_value();
  }
  // No theme name, or an empty one, gives no answer rather than "light", so the choice can still
  // fall to the dark default.
  EXPECT_EQ(platform_dark_from_gtk_theme(nullptr), std::nullopt);
  EXPECT_EQ(platform_dark_from_gtk_theme(""), std::nullopt);
  EXPECT_EQ(platform_dark_from_gtk_theme("Adwaita:dark"), true);
  EXPECT_EQ(platform_dark_from_gtk_theme("Adwaita-Dark"), true);
  EXPECT_EQ(platform_dark_from_gtk_theme("Adwaita"), false);
  EXPECT_EQ(platform_dark_from_gtk_theme("darkish:light"), false);
}

TEST(WindowSize, TheFirstWindowFitsTheWorkArea) {
  struct Case {
    int work_width, work_height;
    WindowSize size;
  };
  // Each side is worked out alone: the work area less 64, held between 760 and 1320 in width and
  // 520 and 860 in height. For 1280 x 800 that is 1216 x 736; for 800 x 560 the height 496 is
  // raised to 520. A side of zero or less counts as unknown and gets the full size.
  const Case cases[] = {
      {1920, 1050, {1320, 860}},  // room to spare
      {1384, 924, {1320, 860}},   // just room for the frame
      {1600, 1000, {1320, 860}},
      {1280, 800, {1216, 736}},   // the laptop screen: the work area less the frame
      {1366, 740, {1302, 676}},
      {1920, 900, {1320, 836}},   // only the height is short
      {800, 560, {760, 520}},     // never below the minimum
      {0, 0, {1320, 860}},        // no monitor reported
      {-1, 700, {1320, 636}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(app_first_window_size(c.work_width, c.work_height), c.size)
        << c.work_width << " x " << c.work_height;
  }
}

TEST(Icon, TheEmbeddedIconDecodesTo256SquareRgbaAndGarbageDoesNot) {
  std::span<const unsigned char> png = embedded_icon_png();
  ASSERT_GT(png.size(), 8u);
  std::optional<IconImage> icon = app_decode_icon(png);
  ASSERT_TRUE(icon.has_value());
  EXPECT_EQ(icon->width, 256);
  EXPECT_EQ(icon->height, 256);
  // Must stop the test on a mismatch, because the checks below index into the pixels. Four bytes
  // make a pixel and the fourth is its alpha, so row 128, column 128 has its alpha at 131587.
  ASSERT_EQ(icon->pixels.size(), 256u * 256u * 4u);
  EXPECT_EQ(icon->pixels[3], 0);  // a transparent corner
  EXPECT_EQ(icon->pixels[(128 * 256 + 128) * 4 + 3], 255);  // an opaque middle

  EXPECT_FALSE(app_decode_icon({}).has_value());
  // The first third still begins like a real picture, so this checks that a decode that runs out
  // of data yields nothing instead of a partial image.
  EXPECT_FALSE(app_decode_icon(png.first(png.size() / 3)).has_value());
  const unsigned char junk[] = "not a picture at all";
  EXPECT_FALSE(app_decode_icon(junk).has_value());
}

// --- the built program ------------------------------------------------------------------

std::string program_path() {
  if (const char* given = std::getenv("QUENDRA_PROGRAM")) return given;
  char self[PATH_MAX] = {};
  ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
  // Goes up from the test's own directory to its sibling "desktop": a test at /b/tests/cli_test
  // looks for the program in /b/desktop. readlink writes no terminator, so the length comes from
  // its result.
  std::filesystem::path dir = std::filesystem::path(std::string(self, n > 0 ? n : 0)).parent_path();
  return (dir.parent_path() / "desktop" / "quendra-cell-molecular-biology").string();
}

struct Outcome {
  // Stays -1 when the pipes cannot be made, and is also -1 when the program ends by a signal, so
  // neither can pass for an exit status.
  int status = -1;
  std::string out, err;
};

// Runs the program with the arguments; `unset` names variables taken out of
// its environment.
Outcome run_program(const std::vector<std::string>& args, const std::vector<std::string>& unset = {}) {
  Outcome outcome;
  std::string path = program_path();
  int out_pipe[2], err_pipe[2];
  if (pipe(out_pipe) != 0 || pipe(err_pipe) != 0) return outcome;
  pid_t child = fork();
  if (child == 0) {
    dup2(out_pipe[1], STDOUT_FILENO);
    dup2(err_pipe[1], STDERR_FILENO);
    close(out_pipe[0]);
    close(err_pipe[0]);
    // With an empty standard input, a program that reads it meets the end at once instead of
    // waiting on the terminal.
    int null_in = open("/dev/null", O_RDONLY);
    if (null_in >= 0) dup2(null_in, STDIN_FILENO);
    // Done after the fork, so the test process keeps its own environment for the tests that
    // follow.
    for (const auto& name : unset) unsetenv(name.c_str());
    std::vector<char*> argv;
    argv.push_back(path.data());
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(path.c_str(), argv.data());
    // Reached only if execv fails. _exit leaves without running the exit handlers or flushing the
    // buffers copied from the test process.
    _exit(127);
  }
  // The parent has to give up its write ends, or reading would not see the end of the output after
  // the child exits.
  close(out_pipe[1]);
  close(err_pipe[1]);
  // Both pipes are watched together. Reading one to its end first could block for good while the
  // child waits to write into the other, already full.
  pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
  std::string* sinks[2] = {&outcome.out, &outcome.err};
  int open_fds = 2;
  while (open_fds > 0) {
    if (poll(fds, 2, 120000) <= 0) break;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      ssize_t n = read(fds[i].fd, buffer, sizeof(buffer));
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<size_t>(n));
      } else {
        close(fds[i].fd);
        // poll ignores an entry with a negative descriptor, so the finished pipe drops out while
        // the other is still read.
        fds[i].fd = -1;
        --open_fds;
      }
    }
  }
  int status = 0;
  waitpid(child, &status, 0);
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return outcome;
}

class Program : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here keeps the test body from running, so a missing program is reported as
    // such and not as status 127 with empty output.
    ASSERT_TRUE(std::filesystem::exists(program_path()))
        << "build the program first: " << program_path();
  }
};

TEST_F(Program, VersionAndHelpPrintTheirLineAndExitZero) {
  struct Case {
    std::vector<std::string> args;
    std::string out;
  };
  const std::vector<Case> cases = {
      {{"--version"}, kVersion},
      {{"-V", "--help"}, kVersion},
      {{"--selftest", "--version"}, kVersion},
      {{"-h"}, kUsage},
      {{"--selftest", "--help"}, kUsage},
      {{"--open", "x", "--help"}, kUsage},
  };
  for (const Case& c : cases) {
    // Taking both display variables away shows that these answers come without a window being
    // opened.
    Outcome o = run_program(c.args, {"DISPLAY", "WAYLAND_DISPLAY"});
    EXPECT_EQ(o.status, 0) << ::testing::PrintToString(c.args);
    EXPECT_EQ(o.out, c.out) << ::testing::PrintToString(c.args);
    EXPECT_EQ(o.err, "") << ::testing::PrintToString(c.args);
  }
}

TEST_F(Program, WithoutADisplayTheWindowStartFailsWithOneLineAndStatusOne) {
  for (const auto& args : {std::vector<std::string>{},
                           std::vector<std::string>{"--open",
                                                    "cell_molecular_biology/cmb_c1v1_dilution"}}) {
    Outcome o = run_program(args, {"DISPLAY", "WAYLAND_DISPLAY"});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, "");
    const std::string prefix = "Quendra could not open its window: ";
    ASSERT_TRUE(o.err.starts_with(prefix)) << o.err;
    // The extra one is the closing newline, so at least one character of reason must stand between
    // the prefix and it.
    EXPECT_GT(o.err.size(), prefix.size() + 1) << "the reason is missing";
    EXPECT_TRUE(o.err.ends_with("\n"));
    // The first newline is also the last character, which makes the message exactly one line.
    EXPECT_EQ(o.err.find('\n'), o.err.size() - 1) << o.err;
  }
}

TEST_F(Program, SelfTestEndsInItsSummaryWithTheMatchingStatus) {
  Outcome o = run_program({"--selftest"}, {"DISPLAY", "WAYLAND_DISPLAY", "QUENDRA_SELFTEST_VERBOSE"});
  ASSERT_TRUE(o.out.starts_with("Quendra Cell and Molecular Biology 1.2.0 self-test: 1 models\n"))
      << o.out;
  ASSERT_TRUE(o.out.ends_with("\n"));
  // The search starts before the final newline to find the one that ends the line above. In
  // "a\nSUMMARY\n", of size 10, it starts at 8, finds 1 and takes the text from 2.
  std::string last = o.out.substr(o.out.rfind('\n', o.out.size() - 2) + 1);
  // Counted from the linked model, so adding a procedure needs no edit here. The space after the
  // number keeps 4 from matching 40.
  const std::string capabilities = std::to_string(cmb::bio_model().procedures.size());
  EXPECT_TRUE(last.starts_with("SUMMARY models=1 capabilities=" + capabilities + " ")) << last;
  // Either verdict is accepted: what is tested is that the exit status agrees with the summary,
  // not that the self-test passes.
  if (last.ends_with("=> PASS\n")) {
    EXPECT_EQ(o.status, 0);
  } else {
    EXPECT_TRUE(last.ends_with("=> FAIL\n")) << last;
    EXPECT_EQ(o.status, 1);
  }
  EXPECT_EQ(o.err, "");
}

}}  // namespace
}  // namespace qd::desktop
