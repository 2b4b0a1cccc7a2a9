// Python pattern syntax rewritten for PCRE2. Most of the syntax means the
// same in both; this file rewrites the constructs that differ and refuses
// those that Python refuses but PCRE2 would quietly accept with another
// meaning (\h, \K, \Q, \p and the other letter escapes).

#include <unicode/uchar.h>

#include <algorithm>
#include <cstdio>

#include "text/ascii.h"
#include "runtime/pyre.h"
#include "text/num_text.h"

namespace qd {

namespace {

PyError pattern_error(std::string what) { return py_other_error("re.error: " + std::move(what)); }

bool is_octal(char c) { return c >= '0' && c <= '7'; }
bool is_hex(char c) {
  return is_ascii_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// One code point as PCRE2's braced hex escape, so that no following
// character can be read as part of it.
void write_code_point(std::string& out, uint32_t cp) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "\\x{%x}", static_cast<unsigned>(cp));
  out += buf;
}

// Length of a valid repetition "{m}", "{m,}", "{m,n}" or "{,n}" starting at
// the brace at `i`, or 0 when the brace is a literal.
size_t repetition_length(std::string_view p, size_t i) {
  const size_t close = p.find('}', i + 1);
  if (close == std::string_view::npos) return 0;
  const std::string_view inner = p.substr(i + 1, close - i - 1);
  const size_t comma = inner.find(',');
  // Either bound of {m,n} may be left out.
  auto digits_or_none = [](std::string_view s) { return s.empty() || is_ascii_digits(s); };
  if (comma == std::string_view::npos) {
    if (!is_ascii_digits(inner)) return 0;
  } else {
    const std::string_view lo = inner.substr(0, comma), hi = inner.substr(comma + 1);
    if (!digits_or_none(lo) || !digits_or_none(hi)) return 0;
    if (lo.empty() && hi.empty()) return 0;
  }
  return close - i + 1;
}

// The code point of a Unicode character name or alias (as Python's \N{...},
// case-insensitive), or nothing.
std::optional<uint32_t> char_from_name(const std::string& name) {
  for (UCharNameChoice choice : {U_UNICODE_CHAR_NAME, U_CHAR_NAME_ALIAS}) {
    UErrorCode status = U_ZERO_ERROR;
    const UChar32 cp = u_charFromName(choice, name.c_str(), &status);
    if (U_SUCCESS(status) && cp >= 0) return static_cast<uint32_t>(cp);
  }
  return std::nullopt;
}

class Translator {
 public:
  Translator(std::string_view pattern, bool verbose) : p_(pattern), verbose_(verbose) {}

  PyResult<PyreTranslation> run() {
    out_.reserve(p_.size() + 16);
    while (i_ < p_.size()) {
      origins_.emplace_back(out_.size(), i_);
      const char c = p_[i_];
      if (c == '\\') {
        QD_CHECK(escape());
      } else if (in_class_) {
        if (c == '[') {
          // A literal: PCRE2 would read "[:alpha:]" and the like as POSIX classes.
          out_ += "\\[";
        } else {
          if (c == ']') in_class_ = false;
          out_ += c;
        }
        ++i_;
      } else if (c == '[') {
        open_class();
      } else if (c == '{') {
        const size_t len = repetition_length(p_, i_);
        if (len == 0) {
          out_ += "\\{";
        } else {
          out_ += '{';
          // PCRE2 before 10.43 reads "{,n}" as literal text.
          if (p_[i_ + 1] == ',') out_ += '0';
          out_.append(p_.substr(i_ + 1, len - 1));
        }
        i_ += len == 0 ? 1 : len;
      } else if (c == '}') {
        out_ += "\\}";
        ++i_;
      } else if (c == '#' && verbose_) {
        // A comment runs to the end of the line; its brackets open nothing.
        const size_t nl = p_.find('\n', i_);
        const size_t stop = nl == std::string_view::npos ? p_.size() : nl + 1;
        out_.append(p_.substr(i_, stop - i_));
        // The anchoring wrappers follow the text: end the comment before them.
        if (nl == std::string_view::npos) out_ += '\n';
        i_ = stop;
      } else {
        // "$" needs no rewrite: with LF newlines PCRE2's dollar is Python's
        // (end of text or before a final newline; every line end under the
        // multiline flag, set by flags word or inline group alike).
        out_ += c;
        ++i_;
      }
    }
    return PyreTranslation{std::move(out_), std::move(origins_)};
  }

 private:
  void open_class() {
    out_ += '[';
    ++i_;
    if (i_ < p_.size() && p_[i_] == '^') {
      out_ += '^';
      ++i_;
    }
    // A closing bracket first in a class is a member, not the end.
    if (i_ < p_.size() && p_[i_] == ']') {
      out_ += "\\]";
      ++i_;
    }
    in_class_ = true;
  }

  PyStatus escape() {
    if (i_ + 1 >= p_.size()) return pattern_error("bad escape (end of pattern)");
    const char d = p_[i_ + 1];
    i_ += 2;
    switch (d) {
      // The same meaning in both syntaxes, in and out of a class (\b is a
      // backspace inside a class in both).
      case 'a': case 'b': case 'f': case 'n': case 'r': case 't':
      case 'd': case 'D': case 's': case 'S': case 'w': case 'W':
        out_ += '\\';
        out_ += d;
        return PyOk{};
      case 'v':  // PCRE2's \v is the class of vertical white space
        out_ += "\\x{b}";
        return PyOk{};
      case 'x':
        return hex_escape(2, "\\x");
      case 'u':
        return hex_escape(4, "\\u");
      case 'U':
        return hex_escape(8, "\\U");
      case 'N':
        return named_char();
      default:
        break;
    }
    if (!in_class_ && (d == 'A' || d == 'B' || d == 'Z')) {
      // PCRE2's \Z also matches before a final newline; Python's only at the end.
      out_ += d == 'Z' ? "\\z" : (d == 'A' ? "\\A" : "\\B");
      return PyOk{};
    }
    if (is_ascii_digit(d)) return in_class_ ? class_digits(d) : digits(d);
    if (is_ascii_letter(d)) return pattern_error(std::string("bad escape \\") + d);
    // Any other character stands for itself; copy it whole (it may be
    // several bytes long), without touching the class state.
    out_ += '\\';
    out_ += d;
    while (i_ < p_.size() && (static_cast<unsigned char>(p_[i_]) & 0xC0) == 0x80) out_ += p_[i_++];
    return PyOk{};
  }

  // \xhh, \uhhhh, \Uhhhhhhhh: exactly `count` hex digits.
  PyStatus hex_escape(size_t count, std::string_view lead) {
    size_t n = 0;
    while (n < count && i_ + n < p_.size() && is_hex(p_[i_ + n])) ++n;
    const std::string_view hex = p_.substr(i_, n);
    if (n < count) return pattern_error("incomplete escape " + std::string(lead) + std::string(hex));
    // At most eight hex digits: the value fits, and the check is the one above.
    const uint32_t cp = static_cast<uint32_t>(num_read_unsigned(hex, 16).value_or(0x110000));
    if (cp > 0x10FFFF) return pattern_error("bad escape " + std::string(lead) + std::string(hex));
    i_ += n;
    write_code_point(out_, cp);
    return PyOk{};
  }

  PyStatus named_char() {
    if (i_ >= p_.size() || p_[i_] != '{') return pattern_error("missing {");
    const size_t close = p_.find('}', i_ + 1);
    if (close == std::string_view::npos) return pattern_error("missing }");
    const std::string name(p_.substr(i_ + 1, close - i_ - 1));
    if (name.empty()) return pattern_error("missing character name");
    const std::optional<uint32_t> cp = name.find('\0') == std::string::npos
                                           ? char_from_name(name) : std::nullopt;
    if (!cp) return pattern_error("undefined character name '" + name + "'");
    i_ = close + 1;
    write_code_point(out_, *cp);
    return PyOk{};
  }

  // Outside a class: \0 with up to two more octal digits, or three octal
  // digits, is a character; otherwise one or two digits name a group.
  PyStatus digits(char d) {
    if (d == '0') return octal(d);
    if (i_ < p_.size() && is_ascii_digit(p_[i_])) {
      if (is_octal(d) && is_octal(p_[i_]) && i_ + 1 < p_.size() && is_octal(p_[i_ + 1])) {
        return octal(d);
      }
      const int group = (d - '0') * 10 + (p_[i_] - '0');
      ++i_;
      return group_reference(group);
    }
    return group_reference(d - '0');
  }

  PyStatus group_reference(int group) {
    // Braced, so a digit after the reference stays a literal digit.
    out_ += "\\g{" + std::to_string(group) + "}";
    return PyOk{};
  }

  // Inside a class a digit escape is always an octal character code.
  PyStatus class_digits(char d) {
    if (!is_octal(d)) return pattern_error(std::string("bad escape \\") + d);
    return octal(d);
  }

  // The octal digit `d` (already read) and up to two more.
  PyStatus octal(char d) {
    std::string digits(1, d);
    while (digits.size() < 3 && i_ < p_.size() && is_octal(p_[i_])) digits += p_[i_++];
    const uint32_t value = static_cast<uint32_t>(num_read_unsigned(digits, 8).value_or(0));  // 1 to 3 octal digits
    if (value > 0377) {
      return pattern_error("octal escape value \\" + digits + " outside of range 0-0o377");
    }
    write_code_point(out_, value);
    return PyOk{};
  }

  std::string_view p_;
  bool verbose_;
  size_t i_ = 0;
  bool in_class_ = false;
  std::string out_;
  std::vector<std::pair<size_t, size_t>> origins_;
};

// Python sets global flags only at the start: "(?x)" and the like. Their
// letters count like flag bits for the translation.
bool starts_verbose(std::string_view p) {
  size_t i = 0;
  while (p.substr(i, 2) == "(?") {
    size_t j = i + 2;
    bool verbose = false;
    while (j < p.size() && std::string_view("aiLmsux").find(p[j]) != std::string_view::npos) {
      verbose = verbose || p[j] == 'x';
      ++j;
    }
    if (j == i + 2 || j >= p.size() || p[j] != ')') return false;
    if (verbose) return true;
    i = j + 1;
  }
  return false;
}

}  // namespace

size_t PyreTranslation::pattern_offset(size_t offset) const {
  // The last step that began at or before the offset made the text there.
  auto it = std::upper_bound(origins.begin(), origins.end(), offset,
                             [](size_t o, const auto& step) { return o < step.first; });
  return it == origins.begin() ? 0 : std::prev(it)->second;
}

PyResult<PyreTranslation> pyre_translate_mapped(std::string_view pattern, uint32_t flags) {
  const bool verbose = (flags & kPyreVerbose) != 0 || starts_verbose(pattern);
  return Translator(pattern, verbose).run();
}

PyResult<std::string> pyre_translate(std::string_view pattern, uint32_t flags) {
  QD_TRY(PyreTranslation t, pyre_translate_mapped(pattern, flags));
  return std::move(t.text);
}

}  // namespace qd
