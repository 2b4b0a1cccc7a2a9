// app_create.h: the program's start: its command line, the one-shot modes
// (version, usage, self-test), the window with its icon, and the creation of
// the App inside it.
//
//   int main(int argc, char** argv) { return qd::desktop::app_main(argc, argv); }
//
//   quendra-cell-molecular-biology --version
//   quendra-cell-molecular-biology --open cell_molecular_biology/cmb_c1v1_dilution --theme light
//   quendra-cell-molecular-biology --ask "What is the osmotic pressure of 0.15 M NaCl at 37 C?"
//
// The window writes nothing to disk: no ini file, no log, no shader cache.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/app.h"

struct GLFWwindow;

namespace qd::desktop {

// "quendra-cell-molecular-biology": the usage line's program name and the
// window's class.
std::string app_program_name();

// "{title} 1.2.0 (model cell_molecular_biology)\n".
std::string app_version_line();
// "usage: quendra-cell-molecular-biology [--open ...] ... | --selftest | --version\n".
std::string app_usage_line();

// What the command line asks for, in the order the checks run: a version
// flag anywhere wins over a help flag, which wins over --selftest.
enum class CommandMode { Version, Help, SelfTest, Window };
CommandMode app_command_mode(std::span<const std::string> args);

// The window's options from the command line: for each option its first
// occurrence's next argument, taken as it stands; absent when the option is
// missing or last.
struct LaunchOptions {
  std::optional<std::string> open;   // "<model>/<capability>"
  std::optional<std::string> theme;  // "dark" or "light"; anything else: the system's
  std::optional<std::string> ask;    // a question in words
};
LaunchOptions app_launch_options(std::span<const std::string> args);

// The theme to start in: the option when it is exactly "dark" or "light",
// else the system's preference, else dark.
bool app_start_dark(const std::optional<std::string>& theme, std::optional<bool> system_dark);

// Creates the App in the current Dear ImGui context (outside a frame, after
// the window and its GL context exist): installs the fonts, applies the
// theme, starts the warm-up worker, then submits the --ask question or opens
// the --open capability (computing it at once). Never fails.
std::unique_ptr<App> app_create(LaunchOptions options, AppServices services);

// The window's first inner size for a monitor whose work area (the screen
// less its panels) is `work_width` x `work_height`: 1320 x 860 where that
// fits with kWindowFrameRoom to spare for the window's frame and title bar,
// otherwise the work area less that room on the side that does not fit, but
// never below the minimum 760 x 520. An unknown work area (zero or
// negative) keeps 1320 x 860.
inline constexpr int kWindowFrameRoom = 64;
struct WindowSize {
  int width;
  int height;
  friend bool operator==(const WindowSize&, const WindowSize&) = default;
};
WindowSize app_first_window_size(int work_width, int work_height);

// The embedded icon decoded to 8-bit RGBA; nullopt when it does not decode.
struct IconImage {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> pixels;  // width x height x 4, rows from the top
};
std::optional<IconImage> app_decode_icon(std::span<const unsigned char> png);

// Opens the window, runs it until it closes and returns 0; or writes
// "Quendra could not open its window: {reason}" to standard error and
// returns 1.
int app_run_window(LaunchOptions options);

// The program's main: one-shot modes, else the window.
int app_main(int argc, const char* const* argv);

}  // namespace qd::desktop
