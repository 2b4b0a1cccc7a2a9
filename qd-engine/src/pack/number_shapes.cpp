// number_shapes.cpp: numbers as people type them, read with the shape they
// are written in.
#include "pack/number_shapes.h"

#include <cmath>
#include <vector>

#include "pack/value_words.h"
#include "text/ascii.h"
#include "text/num_text.h"
#include "text/unicode_text.h"

namespace qd {

namespace {

constexpr std::string_view kShapeMinusSign = "\u2212";

size_t digits_end(std::string_view t, size_t i) {
  while (i < t.size() && is_ascii_digit(static_cast<unsigned char>(t[i]))) ++i;
  return i;
}

bool digit_at(std::string_view t, size_t i) {
  return i < t.size() && is_ascii_digit(static_cast<unsigned char>(t[i]));
}

// What may stand between two groups of digits.
bool is_group_separator(char32_t c) {
  return c == U',' || c == U'_' || c == U'\'' || c == U'.' || c == U' ' || c == U'\t' || c == U'\u00a0' ||
         c == U'\u202f' || c == U'\u2009';
}

bool is_blank_separator(char32_t c) {
  return c == U' ' || c == U'\t' || c == U'\u00a0' || c == U'\u202f' || c == U'\u2009';
}

// The digits of a number and where its text ends.
struct Mantissa {
  std::string whole;     // digits before the decimal mark
  std::string fraction;  // digits after it
  NumberShape shape = NumberShape::Plain;
  size_t end = 0;
};

// Runs of digits and the separators between them, as typed.
struct Groups {
  std::vector<std::string_view> digits;
  std::vector<char32_t> separators;  // separators[i] stands before digits[i + 1]
  std::vector<size_t> ends;          // the end of each run of digits in the text
};

Groups read_groups(std::string_view t, size_t i) {
  Groups g;
  size_t end = digits_end(t, i);
  g.digits.push_back(t.substr(i, end - i));
  g.ends.push_back(end);
  while (end < t.size()) {
    size_t next = end;
    const char32_t c = utf8_next(t, next);
    if (!is_group_separator(c) || !digit_at(t, next)) break;
    // "1 000 000 1/(M*s)": a unit per something opens with its own "1/".
    if (is_blank_separator(c) && t.substr(next).starts_with("1/")) break;
    const size_t run_end = digits_end(t, next);
    g.separators.push_back(c);
    g.digits.push_back(t.substr(next, run_end - next));
    g.ends.push_back(run_end);
    end = run_end;
  }
  return g;
}

bool all_three(const Groups& g, size_t from, size_t to) {
  for (size_t k = from; k < to; ++k) {
    if (g.digits[k].size() != 3) return false;
  }
  return true;
}

// A leading group of thousands: one to three digits, no leading zero.
bool leads_thousands(std::string_view first) {
  return !first.empty() && first.size() <= 3 && first[0] != '0';
}

std::string joined(const Groups& g, size_t from, size_t to) {
  std::string out;
  for (size_t k = from; k < to; ++k) out += g.digits[k];
  return out;
}

// The groups read as a number, or, when their separators make no number,
// the first group alone (and its decimal part when a point follows it).
Mantissa interpret(const Groups& g) {
  const size_t n = g.separators.size();
  Mantissa m;
  auto first_only = [&] {
    Mantissa f;
    f.whole = std::string(g.digits[0]);
    f.end = g.ends[0];
    if (n >= 1 && g.separators[0] == U'.') {
      f.fraction = std::string(g.digits[1]);
      f.end = g.ends[1];
    }
    return f;
  };
  if (n == 0) {
    m.whole = std::string(g.digits[0]);
    m.end = g.ends[0];
    return m;
  }
  const char32_t last = g.separators.back();
  bool same = true;  // every separator but the last is the first one
  for (size_t k = 1; k + 1 < n; ++k) same = same && g.separators[k] == g.separators[0];
  const char32_t lead = g.separators[0];
  const bool lead_same_as_last = n == 1 || (same && lead == last);

  if (lead_same_as_last && lead == U'.') {
    if (n == 1) return first_only();  // 1.5
    // 1.234.567: points grouping thousands.
    if (!leads_thousands(g.digits[0]) || !all_three(g, 1, n + 1)) return first_only();
    m.whole = joined(g, 0, n + 1);
    m.shape = NumberShape::Grouped;
    m.end = g.ends[n];
    return m;
  }
  if (lead_same_as_last && lead == U',') {
    if (leads_thousands(g.digits[0]) && all_three(g, 1, n + 1)) {
      m.whole = joined(g, 0, n + 1);
      m.shape = NumberShape::Grouped;
    } else if (n == 1) {
      m.whole = std::string(g.digits[0]);
      m.fraction = std::string(g.digits[1]);
      m.shape = NumberShape::DecimalComma;
    } else {
      return first_only();
    }
    m.end = g.ends[n];
    return m;
  }
  // Groups then a decimal mark: 1,234.5 and 1 234.5, or 1.234,5.
  if (n >= 2 && same && (last == U'.' || last == U',') && lead != last) {
    const bool european = last == U',';
    if ((european && lead != U'.') || (!european && lead == U'.')) return first_only();
    if (lead != U'_' && (!leads_thousands(g.digits[0]) || !all_three(g, 1, n))) return first_only();
    m.whole = joined(g, 0, n);
    m.fraction = std::string(g.digits[n]);
    m.shape = european ? NumberShape::DecimalComma : NumberShape::Grouped;
    m.end = g.ends[n];
    return m;
  }
  if (n == 1 && last == U',') {  // 1 234,5 is not read; 1,5 was above
    return first_only();
  }
  // Blanks, apostrophes or underscores between groups, perhaps a point last.
  const size_t groups_to = last == U'.' ? n : n + 1;  // groups that are whole digits
  const size_t separators_to = last == U'.' ? n - 1 : n;
  if (separators_to == 0) return first_only();
  const char32_t sep = g.separators[0];
  if (sep != U'_' && sep != U'\'' && !is_blank_separator(sep)) return first_only();
  for (size_t k = 0; k < separators_to; ++k) {
    const char32_t s = g.separators[k];
    if (s != sep && !(is_blank_separator(s) && is_blank_separator(sep))) return first_only();
  }
  if (sep != U'_' && (!leads_thousands(g.digits[0]) || !all_three(g, 1, groups_to))) {
    // "1 5" is two numbers: the first ends at its blank.
    m.whole = std::string(g.digits[0]);
    m.end = g.ends[0];
    return m;
  }
  m.whole = joined(g, 0, groups_to);
  if (last == U'.') m.fraction = std::string(g.digits[n]);
  m.shape = NumberShape::Grouped;
  m.end = g.ends[n];
  return m;
}

// A superscript digit or sign: its value 0-9, 10 for minus, 11 for plus.
std::optional<int> superscript(char32_t c) {
  switch (c) {
    case U'\u2070': return 0;
    case U'\u00b9': return 1;
    case U'\u00b2': return 2;
    case U'\u00b3': return 3;
    case U'\u207b': return 10;
    case U'\u207a': return 11;
    default:
      if (c >= U'\u2074' && c <= U'\u2079') return static_cast<int>(c - U'\u2070');
      return std::nullopt;
  }
}

// The power of ten written at t[i] after a "10": "^-6", "**6", "⁻⁶", or
// with blanks about its sign ("10 ^ 3", as a spaced "x 10 ^ 3" writes it);
// its exponent and end.
std::optional<std::pair<int, size_t>> power_of_ten(std::string_view t, size_t i) {
  if (const size_t sign = skip_white_space(t, i); t.substr(sign, 1) == "^" || t.substr(sign, 2) == "**") {
    size_t j = skip_white_space(t, sign + (t[sign] == '^' ? 1 : 2));
    bool negative = false;
    if (t.substr(j, kShapeMinusSign.size()) == kShapeMinusSign) {
      negative = true;
      j += kShapeMinusSign.size();
    } else if (j < t.size() && (t[j] == '-' || t[j] == '+')) {
      negative = t[j] == '-';
      ++j;
    }
    const size_t end = digits_end(t, j);
    if (end == j || end - j > 4) return std::nullopt;
    int e = 0;
    for (size_t k = j; k < end; ++k) e = e * 10 + (t[k] - '0');
    return std::pair(negative ? -e : e, end);
  }
  // Superscripts: an optional sign, then digits.
  size_t j = i;
  bool negative = false;
  int e = 0, count = 0;
  while (j < t.size()) {
    size_t next = j;
    const std::optional<int> s = superscript(utf8_next(t, next));
    if (!s || (*s >= 10 && count > 0) || count > 4) break;
    if (*s >= 10) {
      negative = *s == 10;
    } else {
      e = e * 10 + *s;
      ++count;
    }
    j = next;
  }
  if (count == 0) return std::nullopt;
  return std::pair(negative ? -e : e, j);
}

// A "x", "×", "*", "·" or "⋅" at t[i], then blanks: the end; nullopt for none.
std::optional<size_t> times_sign(std::string_view t, size_t i) {
  if (i >= t.size()) return std::nullopt;
  size_t j = i;
  const char32_t c = utf8_next(t, j);
  if (c != U'x' && c != U'X' && c != U'\u00d7' && c != U'*' && c != U'\u00b7' && c != U'\u22c5') {
    return std::nullopt;
  }
  return skip_white_space(t, j);
}

bool starts_word(std::string_view text, std::string_view word) {
  if (text.size() < word.size() || !ascii_iequals(text.substr(0, word.size()), word)) return false;
  return text.size() == word.size() || !is_ascii_letter(static_cast<unsigned char>(text[word.size()]));
}

}  // namespace

std::optional<TypedNumber> read_typed_number(std::string_view text) {
  const std::string_view t = trim_white_space(text);
  size_t i = 0;
  bool negative = false;
  if (t.substr(0, kShapeMinusSign.size()) == kShapeMinusSign) {
    negative = true;
    i = kShapeMinusSign.size();
  } else if (!t.empty() && (t[0] == '-' || t[0] == '+')) {
    negative = t[0] == '-';
    i = 1;
  }

  Mantissa m;
  if (digit_at(t, i)) {
    const Groups groups = read_groups(t, i);
    m = interpret(groups);
    // A mantissa's digits are never grouped: before an exponent, a comma
    // is the decimal mark ("2,500e-3" is 0.0025, as "6,504e19" is written
    // on a decimal-comma page), and any other mark between digits leaves
    // the number at its first group.
    if (m.shape == NumberShape::Grouped && num_exponent_end(t, m.end) > m.end) {
      if (groups.separators.size() == 1 && groups.separators[0] == U',') {
        m.whole = std::string(groups.digits[0]);
        m.fraction = std::string(groups.digits[1]);
        m.shape = NumberShape::DecimalComma;
      } else {
        m = Mantissa{std::string(groups.digits[0]), {}, NumberShape::Plain, groups.ends[0]};
      }
    }
  } else if (t.substr(i, 1) == "." && digit_at(t, i + 1)) {
    m.end = digits_end(t, i + 1);
    m.fraction = std::string(t.substr(i + 1, m.end - i - 1));
  } else {
    return std::nullopt;
  }
  // "5." and "5.e3" are numbers, as in Python: the point ends the digits.
  if (m.fraction.empty() && m.end < t.size() && t[m.end] == '.' && !digit_at(t, m.end + 1)) ++m.end;
  const size_t exponent_end = num_exponent_end(t, m.end);
  std::string literal = negative ? "-" : "";
  literal += m.whole.empty() ? "0" : m.whole;
  if (!m.fraction.empty()) literal += "." + m.fraction;
  literal += t.substr(m.end, exponent_end - m.end);
  const bool bare_ten = m.whole == "10" && m.fraction.empty() && exponent_end == m.end &&
                        m.shape == NumberShape::Plain;
  std::optional<double> x = num_read_double(literal);
  if (!x) return std::nullopt;

  TypedNumber n;
  n.value = *x;
  n.shape = m.shape;
  size_t end = exponent_end;

  // "10^6" alone, or a mantissa times a power of ten.
  if (bare_ten) {
    if (auto p = power_of_ten(t, end)) {
      n.value = (negative ? -1.0 : 1.0) * std::pow(10.0, p->first);
      n.shape = NumberShape::Power;
      end = p->second;
    }
  }
  if (n.shape != NumberShape::Power) {
    const size_t at = skip_white_space(t, end);
    if (std::optional<size_t> after = times_sign(t, at); after && t.substr(*after, 2) == "10") {
      if (auto p = power_of_ten(t, *after + 2)) {
        n.value *= std::pow(10.0, p->first);
        n.shape = NumberShape::Power;
        end = p->second;
      }
    }
  }

  // a/b and a:b. The second part is a number as people type it, read by
  // the same rules as one standing alone: "1:20 000" and "1:2.000.000"
  // group thousands, "1:10^5" is a power of ten, and "1:50.000" reads as
  // "50.000" does (the reader of the whole text judges its two readings).
  // A first part with a decimal comma or digit groups is read so too
  // ("2,5:1", "1,000:1").
  if (n.shape == NumberShape::Plain || n.shape == NumberShape::DecimalComma || n.shape == NumberShape::Grouped) {
    const size_t at = skip_white_space(t, end);
    if (at < t.size() && (t[at] == '/' || t[at] == ':')) {
      const size_t from = skip_white_space(t, at + 1);
      if (digit_at(t, from) || (t.substr(from, 1) == "." && digit_at(t, from + 1))) {
        std::optional<std::pair<double, size_t>> second;
        if (const std::optional<TypedNumber> part = read_typed_number(t.substr(from));
            part && !part->per_cent && part->shape != NumberShape::Fraction && part->shape != NumberShape::Ratio) {
          const size_t part_end = part->rest.empty() ? t.size() : static_cast<size_t>(part->rest.data() - t.data());
          second = std::pair(part->value, part_end);
        }
        if (second && second->first != 0.0) {
          n.first = n.value;
          n.second = second->first;
          n.value = n.first / n.second;
          n.shape = t[at] == '/' ? NumberShape::Fraction : NumberShape::Ratio;
          end = second->second;
        }
      }
    }
  }
  if (n.shape != NumberShape::Fraction && n.shape != NumberShape::Ratio) n.first = n.value;

  const size_t at = skip_white_space(t, end);
  if (at < t.size() && t[at] == '%') {
    n.per_cent = true;
    end = at + 1;
  }
  n.rest = trim_white_space(t.substr(end));
  return n;
}

std::optional<CountMultiplier> read_count_multiplier(std::string_view rest) {
  for (const MultiplierWord& w : value_words_multipliers()) {
    if (starts_word(rest, w.word)) return CountMultiplier{w.factor, trim_white_space(rest.substr(w.word.size()))};
  }
  if (rest.empty()) return std::nullopt;
  double factor = 0.0;
  switch (rest[0]) {
    case 'k':
    case 'K': factor = 1e3; break;
    case 'M': factor = 1e6; break;
    case 'G': factor = 1e9; break;
    default: return std::nullopt;
  }
  // "kb" and "k reads": the count word runs into the letter or follows a blank.
  return CountMultiplier{factor, trim_white_space(rest.substr(1))};
}

}  // namespace qd
