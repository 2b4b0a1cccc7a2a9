// platform.h: the few services of the operating system that the program's
// start, its workers and the self-test use: the command line as UTF-8 text,
// the standard streams, the processor count, the desktop's light or dark
// preference, and a monotonic clock.
//
//   std::vector<std::string> args = platform_arguments(argc, argv);  // argv[1..]
//   platform_write_stdout("Quendra ... 1.2.0\n");
//   unsigned processors = platform_processor_count();
//   bool dark = platform_system_dark().value_or(true);
//   double t0 = platform_monotonic_ms();
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qd::desktop {

// Text as valid UTF-8: each maximal ill-formed subsequence (a stray
// continuation byte, a truncated sequence, an overlong form, a surrogate, a
// code point beyond U+10FFFF) becomes one U+FFFD.
std::string platform_utf8_text(std::string_view bytes);

// The arguments after the program path, each as valid UTF-8 text.
std::vector<std::string> platform_arguments(int argc, const char* const* argv);

// Writes the text whole to the inherited standard output or error, and
// flushes it. A closed or missing stream is not an error: the text is lost.
void platform_write_stdout(std::string_view text);
void platform_write_stderr(std::string_view text);

// The number of logical processors the system reports; 0 when it reports
// none.
unsigned platform_processor_count();

// The desktop's theme preference, asked in this order, the first answer
// winning: GTK_THEME (see below); the XDG settings portal's
// org.freedesktop.appearance color-scheme on the session bus, given at most
// kPortalTimeoutMs to answer; GSettings' org.gnome.desktop.interface
// color-scheme. true for dark, false for light, nullopt when nothing says.
std::optional<bool> platform_system_dark();

// GTK_THEME naming a dark variant ("Adwaita:dark", "Adwaita-dark") gives
// true, another GTK_THEME false, an unset or empty one nullopt.
std::optional<bool> platform_dark_from_gtk_theme(const char* gtk_theme);

inline constexpr int kPortalTimeoutMs = 200;

// The portal's color-scheme on the session bus that DBUS_SESSION_BUS_ADDRESS
// (else $XDG_RUNTIME_DIR/bus) names: 1 (prefer dark) gives true, 2 (prefer
// light) false; no preference, no bus, no portal, an error or no answer
// within `timeout_ms` give nullopt. No bus is started or activated.
std::optional<bool> platform_portal_dark(int timeout_ms = kPortalTimeoutMs);

// GSettings' org.gnome.desktop.interface color-scheme: "prefer-dark" gives
// true; "prefer-light" and "default" (the GNOME desktop's light look) false;
// nullopt without the schema or without a settings store of the user's
// (GSETTINGS_BACKEND unset and no dconf database), so that asking never
// creates one.
std::optional<bool> platform_gsettings_dark();

// Milliseconds on the monotonic clock, from an arbitrary start.
double platform_monotonic_ms();

}  // namespace qd::desktop
