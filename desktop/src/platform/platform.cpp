// platform.cpp: the Linux side of the program's system services.
#include "platform/platform.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace qd::desktop {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

bool is_continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Writes the whole text to a file descriptor, retrying short writes; gives up
// silently on any error (a closed stream loses the text).
void write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return;
    }
    text.remove_prefix(static_cast<size_t>(n));
  }
}

bool ends_with_ci(std::string_view text, std::string_view suffix) {
  if (text.size() < suffix.size()) return false;
  text = text.substr(text.size() - suffix.size());
  for (size_t i = 0; i < suffix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != suffix[i]) return false;
  }
  return true;
}

}  // namespace

std::string platform_utf8_text(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  size_t i = 0;
  while (i < bytes.size()) {
    unsigned char lead = static_cast<unsigned char>(bytes[i]);
    if (lead < 0x80) {
      out.push_back(static_cast<char>(lead));
      ++i;
      continue;
    }
    // Length of the sequence and the range its second byte must fall in, so
    // that overlong forms, surrogates and values past U+10FFFF are refused
    // at the first byte that shows it.
    size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead == 0xE0) {
      length = 3, low = 0xA0;
    } else if (lead == 0xED) {
      length = 3, high = 0x9F;
    } else if (lead >= 0xE1 && lead <= 0xEF) {
      length = 3;
    } else if (lead == 0xF0) {
      length = 4, low = 0x90;
    } else if (lead >= 0xF1 && lead <= 0xF3) {
      length = 4;
    } else if (lead == 0xF4) {
      length = 4, high = 0x8F;
    }
    if (length == 0) {
      out.append(kReplacement);
      ++i;
      continue;
    }
    size_t j = i + 1;
    bool ok = true;
    for (size_t k = 1; k < length; ++k, ++j) {
      if (j >= bytes.size()) {
        ok = false;
        break;
      }
      unsigned char c = static_cast<unsigned char>(bytes[j]);
      bool fits = k == 1 ? (c >= low && c <= high) : is_continuation(c);
      if (!fits) {
        ok = false;
        break;
      }
    }
    if (ok) {
      out.append(bytes.substr(i, length));
    } else {
      out.append(kReplacement);
    }
    i = j;  // the maximal ill-formed prefix counts once
  }
  return out;
}

std::vector<std::string> platform_arguments(int argc, const char* const* argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    if (argv[i] != nullptr) args.push_back(platform_utf8_text(argv[i]));
  }
  return args;
}

void platform_write_stdout(std::string_view text) { write_all(STDOUT_FILENO, text); }

void platform_write_stderr(std::string_view text) { write_all(STDERR_FILENO, text); }

unsigned platform_processor_count() { return std::thread::hardware_concurrency(); }

std::optional<bool> platform_dark_from_gtk_theme(const char* gtk_theme) {
  if (gtk_theme == nullptr || gtk_theme[0] == '\0') return std::nullopt;
  std::string_view theme(gtk_theme);
  return ends_with_ci(theme, ":dark") || ends_with_ci(theme, "-dark");
}

std::optional<bool> platform_system_dark() {
  if (auto dark = platform_dark_from_gtk_theme(std::getenv("GTK_THEME"))) return dark;
  if (auto dark = platform_portal_dark()) return dark;
  return platform_gsettings_dark();
}

double platform_monotonic_ms() {
  auto since = std::chrono::steady_clock::now().time_since_epoch();
  auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(since).count();
  // Whole seconds plus the nanoseconds, then scaled, so long uptimes keep
  // their sub-millisecond digits.
  long long seconds = ns / 1000000000LL;
  long long rest = ns % 1000000000LL;
  return (static_cast<double>(seconds) + static_cast<double>(rest) / 1e9) * 1000.0;
}

}  // namespace qd::desktop
