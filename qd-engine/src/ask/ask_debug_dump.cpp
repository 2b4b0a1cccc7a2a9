// The reader's diagnostic lines: texts quoted as a debug rendering quotes
// them, so that a line reads back unambiguously.
#include "ask/ask_debug_dump.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "text/num_text.h"

namespace qd {
namespace {

constexpr size_t kDumpLimit = 8;
// A minimum only: a longer key is written whole and pushes the rest of its line to the right.
constexpr size_t kKeyWidth = 40;

void append_quoted(std::string& out, std::string_view text) {
  out += '"';
  for (const char c : text) {
    // Where char is signed, a UTF-8 byte such as 0xC3 would be negative and pass the test below
    // for control characters; unsigned, it is 195 and is copied unchanged.
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (u < 0x20 || u == 0x7f) {
      char buf[12];
      std::snprintf(buf, sizeof buf, "\\u{%x}", u);
      out += buf;
    } else {
      out += c;
    }
  }
  out += '"';
}

void append_list(std::string& out, const std::vector<std::string>& texts) {
  out += '[';
  for (size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) out += ", ";
    append_quoted(out, texts[i]);
  }
  out += ']';
}

}  // namespace

// Unset, empty or any other text, "true" included, counts as off.
bool debug_dump_wanted() {
  const char* v = std::getenv("QD_ASK_DEBUG");
  return v != nullptr && std::string_view(v) == "1";
}

std::string debug_dump_line(const Reading& reading) {
  std::string line = reading.key;
  if (line.size() < kKeyWidth) line.append(kKeyWidth - line.size(), ' ');
  const std::string score = num_format_fixed(static_cast<double>(reading.score), 3);
  // Pads on the left to seven characters so that the decimal points line up: "21.734" has six and
  // gets one space more.
  line += " score " + std::string(score.size() < 7 ? 7 - score.size() : 0, ' ') + score;
  line += reading_complete(reading) ? " complete true" : " complete false";
  line += " needs ";
  append_list(line, reading.needs);
  line += " unread " + std::to_string(reading.unread);
  line += " doubt ";
  append_list(line, reading.doubts);
  line += " target ";
  // Keeps a missing target, None, apart from an empty one, Some("").
  if (reading.target) {
    line += "Some(";
    append_quoted(line, *reading.target);
    line += ')';
  } else {
    line += "None";
  }
  line += '\n';
  return line;
}

void debug_dump(const std::vector<Reading>& readings) {
  for (size_t i = 0; i < readings.size() && i < kDumpLimit; ++i) {
    const std::string line = debug_dump_line(readings[i]);
    // Written by its size, so a zero byte in the key would not cut the line short.
    std::fwrite(line.data(), 1, line.size(), stderr);
  }
}

}  // namespace qd
