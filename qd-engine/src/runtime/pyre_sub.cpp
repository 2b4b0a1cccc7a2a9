// split, findall and sub over the successive matches of a pattern.

#include <new>

#include "text/ascii.h"
#include "runtime/py_text.h"
#include "runtime/pyre.h"
#include "text/num_text.h"

namespace qd {

namespace {

PyError re_error(std::string what) { return py_other_error("re.error: " + std::move(what)); }


// A view into `text`, so it must not outlive it. An unset span gives an empty view, since its
// offsets cannot be passed to substr.
std::string_view span_text(std::string_view text, const PyreSpan& s) {
  return s.matched() ? text.substr(s.start, s.end - s.start) : std::string_view();
}

// Appends, refusing a result beyond the size the runtime allows.
PyStatus append_bounded(std::string& out, std::string_view piece) {
  // Checked before the append, so `out` itself never grows past the limit.
  if (out.size() + piece.size() > kPyMaxContainerSize) return py_out_of_memory();
  out.append(piece);
  return PyOk{};
}

// A sub template read once into literal pieces and group references. Every
// match reads the same template, so reading it at the first match and
// reusing it gives what reading it afresh would.
struct Template {
  struct Piece {
    std::string literal;
    uint32_t group = 0;
    bool is_group = false;
  };
  std::vector<Piece> pieces;

  void add_literal(std::string_view s) {
    // Neighbouring literals are merged into one piece: the text, the escape and the text of "a\nb"
    // end up as a single literal. A new piece starts only at the beginning or after a group.
    if (pieces.empty() || pieces.back().is_group) pieces.push_back({});
    pieces.back().literal.append(s);
  }
  void add_group(uint32_t g) { pieces.push_back({{}, g, true}); }
};

PyResult<uint32_t> checked_group(std::string_view digits, uint32_t groups) {
  // Leading zeros are dropped, so "007" is 7 and "00" is 0. More than nine digits are refused
  // unread, and what remains fits in 32 bits. The range check here is what lets pyre_sub index the
  // spans without a check.
  size_t first = digits.find_first_not_of('0');
  const std::string_view number = first == std::string_view::npos ? "0" : digits.substr(first);
  const std::optional<uint64_t> group = number.size() > 9 ? std::nullopt : num_read_unsigned(number);
  if (!group || *group > groups) return re_error("invalid group reference " + std::string(number));
  return static_cast<uint32_t>(*group);
}

// Copies literal text up to each backslash and then decodes one escape. `i` is the next unread
// byte, and each branch must move it past what it consumed.
PyResult<Template> parse_template(std::string_view t, const PyPatternObj& p) {
  Template out;
  size_t i = 0;
  while (i < t.size()) {
    const size_t bs = t.find('\\', i);
    if (bs == std::string_view::npos) {
      out.add_literal(t.substr(i));
      break;
    }
    out.add_literal(t.substr(i, bs - i));
    if (bs + 1 == t.size()) {  // a final backslash stands for itself
      out.add_literal("\\");
      break;
    }
    const char d = t[bs + 1];
    i = bs + 2;
    if (is_ascii_digit(d)) {
      // \0 is the whole match; two digits when a second one follows.
      const size_t len = bs + 2 < t.size() && is_ascii_digit(t[bs + 2]) ? 2 : 1;
      // "\12" refers to group 12 even when the pattern has only 3 groups, and is then an error;
      // "\123" is group 12 followed by the literal "3".
      QD_TRY(const uint32_t g, checked_group(t.substr(bs + 1, len), p.groups));
      out.add_group(g);
      i = bs + 1 + len;
      continue;
    }
    if (d == 'g') {
      const size_t close = t.find('>', bs);
      if (close == std::string_view::npos) return re_error("missing >");
      if (close < bs + 3) return re_error("missing group name");
      // For "\g<1>" at the start of the template, `close` is 4 and the reference is the one
      // character at index 3. The check above keeps the length from wrapping below zero.
      const std::string_view ref = t.substr(bs + 3, close - bs - 3);
      const std::string_view digits = !ref.empty() && ref[0] == '+' ? ref.substr(1) : ref;
      const bool numeric = !digits.empty() && digits.find_first_not_of("0123456789") ==
                                                  std::string_view::npos;
      // A reference made only of digits, with an optional leading "+", is a group number; anything
      // else is looked up among the names.
      if (numeric) {
        QD_TRY(const uint32_t g, checked_group(digits, p.groups));
        out.add_group(g);
      } else {
        bool found = false;
        if (p.group_names) {
          for (const auto& [name, number] : *p.group_names) {
            if (name == ref) {
              out.add_group(number);
              found = true;
              break;
            }
          }
        }
        if (!found) return re_error("unknown group name '" + std::string(ref) + "'");
      }
      i = close + 1;
      continue;
    }
    switch (d) {
      case '\\': out.add_literal("\\"); continue;
      case 'a': out.add_literal("\a"); continue;
      case 'f': out.add_literal("\f"); continue;
      case 'n': out.add_literal("\n"); continue;
      case 'r': out.add_literal("\r"); continue;
      case 't': out.add_literal("\t"); continue;
      case 'v': out.add_literal("\v"); continue;
      default: break;
    }
    // Letters with no meaning as an escape are errors rather than literal text, as in Python.
    if ((d >= 'a' && d <= 'z') || (d >= 'A' && d <= 'Z')) {
      return re_error(std::string("bad escape \\") + d);
    }
    // Any other character keeps its backslash; a character of several bytes
    // is copied whole by the literal scan that follows.
    out.add_literal("\\");
    // Steps back so that the character after the backslash is read as ordinary text. It cannot be
    // a backslash itself, as the switch has handled that, so the scan moves on.
    i = bs + 1;
  }
  return out;
}

}  // namespace

PyResult<PyValue> pyre_split(const PyPatternObj& p, const PyValue& text, int64_t maxsplit) {
  const std::string& t = text.str();
  QD_TRY(const PyreCaptureList matches, pyre_collect_captures(p, t));
  try {
    PyValues items;
    size_t last = 0;
    for (size_t k = 0; k < matches.size(); ++k) {
      // With the pattern "(\d)", the text "a1b2c" and maxsplit 1, the first match adds "a" and "1"
      // and sets `last` to 2; the loop then ends and the rest, "b2c", is added below.
      if (maxsplit > 0 && k >= uint64_t(maxsplit)) break;
      const std::span<const PyreSpan> m = matches[k];
      items.push_back(py_str_new(t.substr(last, m[0].start - last)));
      for (size_t g = 1; g < m.size(); ++g) {
        items.push_back(m[g].matched() ? py_str_new(std::string(span_text(t, m[g])))
                                       : PyValue::none());
      }
      last = m[0].end;
    }
    // The tail is added even when it is empty, so a text without matches gives a list with the
    // whole text as its one item.
    items.push_back(py_str_new(t.substr(last)));
    return py_list_new(std::move(items));
  } catch (const std::bad_alloc&) {
    return py_out_of_memory();
  }
}

PyResult<PyValue> pyre_findall(const PyPatternObj& p, const PyValue& text, int64_t pos) {
  const std::string& t = text.str();
  QD_TRY(const PyreCaptureList matches, pyre_findall_captures(p, t, pos));
  try {
    PyValues items;
    items.reserve(matches.size());
    // An unmatched group gives the empty str here, never None.
    auto group = [&](std::span<const PyreSpan> m, size_t g) {
      return py_str_new(std::string(span_text(t, m[g])));
    };
    for (size_t k = 0; k < matches.size(); ++k) {
      const std::span<const PyreSpan> m = matches[k];
      // The item's shape depends on the pattern, not on the match: the whole match without groups,
      // the bare group with one, and a tuple of the groups with two or more.
      if (p.groups == 0) {
        items.push_back(group(m, 0));
      } else if (p.groups == 1) {
        items.push_back(group(m, 1));
      } else {
        PyValues tuple;
        tuple.reserve(p.groups);
        for (size_t g = 1; g <= p.groups; ++g) tuple.push_back(group(m, g));
        items.push_back(py_tuple_new(std::move(tuple)));
      }
    }
    return py_list_new(std::move(items));
  } catch (const std::bad_alloc&) {
    return py_out_of_memory();
  }
}

PyResult<PyValue> pyre_sub(const PyPatternObj& p, const PyValue& repl, const PyValue& text) {
  const std::string& t = text.str();
  // All matches are collected before a replacement function runs. Such a function may use patterns
  // itself, which would overwrite the thread's match data in the middle of a lazy scan.
  QD_TRY(const PyreCaptureList matches, pyre_collect_captures(p, t));
  // Without a match the original value comes back, and neither the type of repl nor its template
  // is examined.
  if (matches.empty()) return text;
  const bool is_template = repl.is(PyTag::Str);
  if (!is_template && !repl.is(PyTag::Function)) {
    return py_type_error_new("repl must be a str or a function");
  }
  try {
    Template tmpl;
    if (is_template) {
      QD_TRY(tmpl, parse_template(repl.str(), p));
    }
    std::string out;
    out.reserve(t.size());
    size_t last = 0;
    for (size_t k = 0; k < matches.size(); ++k) {
      const std::span<const PyreSpan> m = matches[k];
      QD_CHECK(append_bounded(out, std::string_view(t).substr(last, m[0].start - last)));
      if (is_template) {
        for (const Template::Piece& piece : tmpl.pieces) {
          QD_CHECK(append_bounded(out, piece.is_group ? span_text(t, m[piece.group])
                                                      : std::string_view(piece.literal)));
        }
      } else {
        // The function gets a full Match built from the recorded spans. An error it returns ends
        // the whole substitution, and a result that is not a str is converted with py_str.
        const PyValue match = pyre_match_record_new(p, text, m);
        QD_TRY(const PyValue r, repl.function().fn(std::span<const PyValue>(&match, 1)));
        QD_CHECK(append_bounded(out, r.is(PyTag::Str) ? r.str() : py_str(r)));
      }
      // Text between matches is copied from here on the next round, and what follows the last
      // match is added after the loop.
      last = m[0].end;
    }
    QD_CHECK(append_bounded(out, std::string_view(t).substr(last)));
    return py_str_new(std::move(out));
  } catch (const std::bad_alloc&) {
    return py_out_of_memory();
  }
}

}  // namespace qd
