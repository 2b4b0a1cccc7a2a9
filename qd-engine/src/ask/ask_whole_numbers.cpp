// Numbers written over several tokens, read as one. The tokeniser cuts
// "13,000" at its comma and "10^-6" at its caret; read piece by piece, the
// reader would place 000 on an input, or 6 where 1e-6 was meant. Here each
// such number becomes one token, or, when it cannot be read whole, a
// fragment that the reading leaves unplaced.
#include "ask/ask_whole_numbers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "ask/ask_clauses.h"
#include "pack/number_shapes.h"
#include "pack/units_written.h"
#include "pack/value_words.h"
#include "text/ascii.h"
#include "text/num_text.h"
#include "text/unicode_text.h"

namespace qd {
namespace {

// A whole number as written: an optional sign, then digits.
bool is_integer_text(std::string_view s) {
  if (!s.empty() && (s.front() == '-' || s.front() == '+')) s.remove_prefix(1);
  return is_ascii_digits(s);
}

bool is_number(const std::vector<QuestionToken>& t, size_t k) {
  return k < t.size() && t[k].kind == TokenKind::number;
}

// A group after a thousands comma: three digits, the last group perhaps with
// a decimal part ("1,500.25").
bool thousands_group(std::string_view s, bool& decimal) {
  if (s.size() < 3 || !is_ascii_digits(s.substr(0, 3))) return false;
  if (s.size() == 3) return true;
  decimal = s[3] == '.' && is_ascii_digits(s.substr(4));
  return decimal;
}

// The superscript digits and signs of "10⁻⁶", as the digit or sign they write.
std::optional<char> superscript(std::string_view s) {
  static constexpr std::array<std::string_view, 10> kDigits = {
      "\u2070", "\u00b9", "\u00b2", "\u00b3", "\u2074", "\u2075", "\u2076", "\u2077", "\u2078", "\u2079"};
  for (size_t d = 0; d < kDigits.size(); ++d)
    if (s == kDigits[d]) return static_cast<char>('0' + d);
  if (s == "\u207b") return '-';
  if (s == "\u207a") return '+';
  return std::nullopt;
}

bool is_sign(std::string_view s) { return s == "-" || s == "+"; }

// What a run of tokens read as one number gives.
struct Whole {
  Whole(size_t last_token, std::string written, std::optional<double> own_value = std::nullopt)
      : last(last_token), text(std::move(written)), value(own_value) {}
  size_t last = 0;   // the run's last token
  std::string text;  // the number's text, "" for a fragment
  // Its value where the grammar of numbers does not give it ("10-6" is
  // the 10^-6 a dilution factor reads).
  std::optional<double> value;
};

// Thousands groups from token i: "13,000", "-1,500,000.5".
std::optional<Whole> read_thousands(const std::vector<QuestionToken>& t, size_t i) {
  std::string_view head = t[i].text;
  const std::string_view digits = !head.empty() && is_sign(head.substr(0, 1)) ? head.substr(1) : head;
  if (!is_integer_text(head) || digits.size() > 3) return std::nullopt;
  std::string text(head);
  size_t k = i;
  bool decimal = false;
  while (!decimal && ask_glued_at(t, k + 1) && t[k + 1].text == "," && is_number(t, k + 2) && ask_glued_at(t, k + 2) &&
         thousands_group(t[k + 2].text, decimal)) {
    text += "," + t[k + 2].text;
    k += 2;
  }
  if (k == i) return std::nullopt;
  // "1,000,00": groups that go on but do not read as thousands.
  if (ask_glued_at(t, k + 1) && t[k + 1].text == "," && is_number(t, k + 2) && ask_glued_at(t, k + 2)) return Whole{k + 2, ""};
  // The number keeps its commas as written: one comma before three digits
  // ("4,760") may be a decimal comma, which the input it is placed on reads
  // (typed_value.h), and a number grouped twice ("5,000,000") shows a
  // list's reader how its writer groups thousands.
  return Whole{k, std::move(text)};
}

// The exponent written after a "10" at token `base`: "^6", "^-6", " ^ -6",
// "⁻⁶"; the exponent's text and its last token, a fragment where the caret
// has no exponent after it; nullopt where none is written.
std::optional<Whole> exponent_after(const std::vector<QuestionToken>& t, size_t base) {
  std::string exponent;
  size_t last = base;
  if (base + 1 < t.size() && t[base + 1].text == "^") {
    last = base + 1;
    size_t k = base + 2;
    if (k < t.size() && t[k].kind == TokenKind::symbol && is_sign(t[k].text) && is_number(t, k + 1) &&
        ask_glued_at(t, k + 1)) {
      exponent = t[k].text;
      ++k;
    }
    if (is_number(t, k) && is_integer_text(t[k].text) && (exponent.empty() || is_ascii_digits(t[k].text))) {
      exponent += t[k].text;
      last = k;
    } else {
      return Whole{last, ""};  // "10^" and no exponent to read
    }
  } else if (ask_glued_at(t, base + 1) && superscript(t[base + 1].text)) {
    for (size_t k = base + 1; ask_glued_at(t, k) && t[k].kind == TokenKind::symbol; ++k) {
      const std::optional<char> c = superscript(t[k].text);
      if (!c || (!is_ascii_digit(static_cast<unsigned char>(*c)) && !exponent.empty())) break;
      exponent += *c;
      last = k;
    }
    if (!is_ascii_digits(is_sign(exponent.substr(0, 1)) ? exponent.substr(1) : exponent)) return Whole{last, ""};
  } else {
    return std::nullopt;
  }
  return Whole{last, std::move(exponent)};
}

// "x10⁴" read as one word: the superscripts after its "x10", as an
// exponent's digits; nullopt for any other word.
std::optional<std::string> glued_superscript_power(const QuestionToken& word) {
  if (word.kind != TokenKind::word || !word.lower.starts_with("x10") || word.lower.size() == 3) return std::nullopt;
  std::string exponent;
  for (size_t i = 3; i < word.text.size();) {
    size_t next = i;
    utf8_next(word.text, next);
    const std::optional<char> c = superscript(std::string_view(word.text).substr(i, next - i));
    if (!c || (!is_ascii_digit(static_cast<unsigned char>(*c)) && !exponent.empty())) return std::nullopt;
    exponent += *c;
    i = next;
  }
  if (!is_ascii_digits(is_sign(exponent.substr(0, 1)) ? exponent.substr(1) : exponent)) return std::nullopt;
  return exponent;
}

// A power of ten after a mantissa whose last token is m ("2.5", or a
// decimal comma's "2,5" over three tokens) and whose text is `mantissa`:
// " x 10^-6", "*10^6" (× and · reach here as *), "x10^4" and "x10⁴" where
// the tokeniser reads "x10" as a word. The whole number's text, "2.5e-6".
std::optional<Whole> power_after(const std::vector<QuestionToken>& t, size_t m, const std::string& mantissa) {
  if (m + 1 >= t.size()) return std::nullopt;
  const QuestionToken& times = t[m + 1];
  std::optional<Whole> exponent;
  if (is_number(t, m + 2) && t[m + 2].text == "10" && (value_words_is(times, WordClass::times_sign) || times.text == "*") &&
      (times.kind == TokenKind::word || times.kind == TokenKind::symbol)) {
    exponent = exponent_after(t, m + 2);
  } else if (times.kind == TokenKind::word && value_words_is(times, WordClass::times_ten)) {
    exponent = exponent_after(t, m + 1);
  } else if (const std::optional<std::string> glued_exponent = glued_superscript_power(times)) {
    exponent = Whole{m + 1, *glued_exponent};
  }
  if (!exponent) return std::nullopt;  // "2 x 10": a plain number and a product
  if (exponent->text.empty()) return exponent;
  // A power apart from its mantissa ("15.8 x10^3") keeps its writing: after
  // the last entry of a list it may be that entry's or every entry's, which
  // the list's reader tells apart only from the blank.
  if (times.space_before) return Whole{exponent->last, mantissa + " " + ask_token_run_text(t, m + 1, exponent->last + 1)};
  return Whole{exponent->last, mantissa + "e" + exponent->text};
}

// A power of ten from token i: "10^6", "10^-6", "10 ^ -6", "10⁻⁶", and the
// same after a factor and a times sign: "1 x 10^-6", "2.5*10^6", "3x10^4".
// `dilutions`: the procedure reads a dilution factor, which reads "10-6"
// as the 10^-6 whose caret was lost.
std::optional<Whole> read_power(const std::vector<QuestionToken>& t, size_t i, bool dilutions) {
  if (std::optional<Whole> product = power_after(t, i, t[i].text)) return product;
  if (t[i].text != "10") return std::nullopt;
  if (std::optional<Whole> exponent = exponent_after(t, i)) {
    if (exponent->text.empty()) return exponent;
    return Whole{exponent->last, "1e" + exponent->text};
  }
  if (ask_glued_at(t, i + 1) && t[i + 1].text == "-" && is_number(t, i + 2) && ask_glued_at(t, i + 2) &&
      is_ascii_digits(t[i + 2].text)) {
    // "10-6": a power of ten whose caret was lost, or a range; neither 10
    // nor 6 is the value. A dilution factor reads it as its box does.
    if (!dilutions || t[i + 2].text.size() > 3) return Whole{i + 2, ""};
    const double exponent = static_cast<double>(num_read_unsigned(t[i + 2].text).value_or(0));  // 1 to 3 digits
    return Whole{i + 2, "10-" + t[i + 2].text, std::pow(10.0, -exponent)};
  }
  return std::nullopt;
}

// Whether a unit of some dimension is written right after the number at k
// ("37 °C", "10 nM"): a number before it in a range or a change shares it.
bool dimensioned_unit_after(const std::vector<QuestionToken>& t, size_t k) {
  if (k + 1 >= t.size()) return false;
  std::string text = t[k + 1].text;
  if (k + 2 < t.size() && !t[k + 2].space_before) text += t[k + 2].text;
  for (const std::string_view w : {std::string_view(text), std::string_view(t[k + 1].text)})
    if (const std::optional<WrittenUnit> u = units_read_written(w); u && !u->unit.dim.is_none()) return true;
  return false;
}

// A range from token i: "5-10 nM", "90-95%" (a dash glued on both sides),
// "5 to 10 nM" and "between 1 and 2 mM" when only the second number has a
// unit ("between 25 °C and 37 °C" states two temperatures, "1 to 10" after
// a word of diluting is a ratio). Neither end is the value.
std::optional<Whole> read_range(const std::vector<QuestionToken>& t, size_t i) {
  if (ask_glued_at(t, i + 1) && t[i + 1].text == "-" && is_number(t, i + 2) && ask_glued_at(t, i + 2) &&
      t[i + 2].text.front() != '-' && t[i + 2].text.front() != '+')
    return Whole{i + 2, ""};
  if (!is_number(t, i + 2) || t[i + 2].text.front() == '-') return std::nullopt;
  const std::string_view before = i > 0 ? std::string_view(t[i - 1].lower) : std::string_view();
  // "grew from 5e4 to 8e5" is a change from one amount to the other; "rose
  // from 25 to 37 °C" still reads its first number in the unit after the
  // second, as a range.
  const bool changed = value_words_is(before, WordClass::series_start) && i >= 2 &&
                       value_words_is(t[i - 2].lower, WordClass::changing) &&
                       !dimensioned_unit_after(t, i + 2);
  if (value_words_is(t[i + 1], WordClass::to_link) && !changed && !value_words_is(before, WordClass::diluting) &&
      t[i].value < t[i + 2].value)
    return Whole{i + 2, ""};
  if (value_words_is(t[i + 1], WordClass::conjunction) && value_words_is(before, WordClass::between))
    return Whole{i + 2, ""};
  return std::nullopt;
}

// "10E6", "10e-6": a power of ten typed with an e, 10^6 as meant and 1e7 as
// written; neither is sure.
bool ten_e_power(const QuestionToken& token) {
  const size_t e = token.text.find_first_of("eE");
  return e == 2 && token.text.starts_with("10") && e + 1 < token.text.size();
}

// "ten-fold", "fivefold", "thirtyfold": a number in words that no input
// reads.
bool fold_in_words(const QuestionToken& token) {
  return token.kind == TokenKind::word && value_words_is_fold(token.lower);
}

// "diluted x5", "a x20 dilution": a fold written before its number, as one
// word; its digits, or "" for any other token. Not a symbol given a value
// ("X0 = 0.1 g/L", "x2 5"), nor a power ("x10^3").
std::string_view fold_before_number(const std::vector<QuestionToken>& t, size_t i) {
  const std::string_view w = t[i].lower;
  if (t[i].kind != TokenKind::word || w.size() < 2 || w.front() != 'x' || w[1] == '0' ||
      !is_ascii_digits(w.substr(1)))
    return {};
  if (i + 1 < t.size() && (t[i + 1].text == "=" || t[i + 1].text == ":" || t[i + 1].text == "^" ||
                           t[i + 1].kind == TokenKind::number || superscript(t[i + 1].text)))
    return {};
  return w.substr(1);
}

// Digit groups apart at blanks, as printed tables and SI text write them:
// "2 400", "1 000 000", "12 500.5". The head has one to three digits, every
// group after it three, the last perhaps with a decimal part. The text
// keeps its blanks, so that the input it goes to reads the whole span.
std::optional<Whole> read_blank_groups(const std::vector<QuestionToken>& t, size_t i) {
  const std::string_view head = t[i].text;
  const std::string_view digits = !head.empty() && is_sign(head.substr(0, 1)) ? head.substr(1) : head;
  if (!is_integer_text(head) || digits.empty() || digits.size() > 3) return std::nullopt;
  // A number right before ("45 50 480") makes a run of values, not groups.
  if (i > 0 && t[i - 1].kind == TokenKind::number) return std::nullopt;
  std::string text(head);
  size_t k = i;
  bool decimal = false;
  while (!decimal && is_number(t, k + 1) && t[k + 1].space_before && thousands_group(t[k + 1].text, decimal)) {
    text += " " + t[k + 1].text;
    ++k;
  }
  if (k == i) return std::nullopt;
  return Whole{k, std::move(text)};
}

// Thousands apart at points: "3.200.000", which the tokeniser cuts as
// "3.200" and ".000". Two points or more read one way only.
std::optional<Whole> read_point_groups(const std::vector<QuestionToken>& t, size_t i) {
  const std::string_view head = t[i].text;
  const size_t point = head.find('.');
  if (point == std::string_view::npos || point == 0 || point > 3 || head.size() != point + 4 ||
      !is_ascii_digits(head.substr(0, point)) || !is_ascii_digits(head.substr(point + 1)))
    return std::nullopt;
  std::string text(head);
  size_t k = i;
  while (is_number(t, k + 1) && ask_glued_at(t, k + 1) && t[k + 1].text.size() == 4 && t[k + 1].text.front() == '.' &&
         is_ascii_digits(std::string_view(t[k + 1].text).substr(1))) {
    text += t[k + 1].text;
    ++k;
  }
  if (k == i) return std::nullopt;
  return Whole{k, std::move(text)};
}

bool time_word(std::string_view lower) { return value_words_is_time(lower, true); }

// A time written in two units: "1 h 45 min", "3 days 6 h", "2 min 30 s".
// The span is the value; neither part is one.
std::optional<Whole> read_compound_time(const std::vector<QuestionToken>& t, size_t i) {
  const auto word_at = [&](size_t k) { return k < t.size() && t[k].kind == TokenKind::word; };
  if (!word_at(i + 1) || !time_word(t[i + 1].lower) || !is_number(t, i + 2) || !t[i + 2].space_before ||
      !word_at(i + 3) || !time_word(t[i + 3].lower) || t[i + 3].lower == t[i + 1].lower)
    return std::nullopt;
  std::string text = t[i].text;
  for (size_t k = i + 1; k <= i + 3; ++k) text += (t[k].space_before ? " " : "") + t[k].text;
  return Whole{i + 3, std::move(text)};
}

// "3.5 million", "10 billion": the word that scales the number before it,
// or 1.
double multiplier_word(const std::vector<QuestionToken>& t, size_t k) {
  if (k >= t.size() || t[k].kind != TokenKind::word || !t[k].space_before) return 1.0;
  return value_words_multiplier(t[k].lower).value_or(1.0);
}

// A decimal comma in running words: "at 25,5 °C", "pKa 7,21", "MW 58,44
// g/mol", "1.234,5". A comma before exactly three digits ("4,760") is
// read_thousands'; a comma inside a run of them ("52,48,55") parts a list's
// entries; a chemical name's locants ("1,3-bisphosphoglycerate") are no
// number at all.
bool comma_run_at(const std::vector<QuestionToken>& t, size_t comma) {
  return comma < t.size() && ask_glued_at(t, comma) && t[comma].text == "," && is_number(t, comma + 1) &&
         ask_glued_at(t, comma + 1);
}

std::optional<Whole> read_decimal_comma(const std::vector<QuestionToken>& t, size_t i) {
  if (!comma_run_at(t, i + 1)) return std::nullopt;
  const std::string_view tail = t[i + 2].text;
  // Its decimals may carry an exponent: "4,0e-6".
  const std::string_view tail_digits = tail.substr(0, std::min(tail.find_first_of("eE"), tail.size()));
  if (!is_ascii_digits(tail_digits) || (tail_digits.size() != tail.size() && !num_read_double(tail))) return std::nullopt;
  if (i >= 2 && comma_run_at(t, i - 1) && ask_glued_at(t, i)) return std::nullopt;
  if (comma_run_at(t, i + 3)) return std::nullopt;
  if (ask_glued_at(t, i + 3) && t[i + 3].text == "-" && i + 4 < t.size() && t[i + 4].kind == TokenKind::word &&
      ask_glued_at(t, i + 4))
    return std::nullopt;
  const std::string_view head = t[i].text;
  std::string_view digits = !head.empty() && is_sign(head.substr(0, 1)) ? head.substr(1) : head;
  // "1.234,5": points between thousands before the decimal comma.
  for (const char c : digits)
    if (!is_ascii_digit(static_cast<unsigned char>(c)) && c != '.') return std::nullopt;
  if (digits.empty() || digits.front() == '.') return std::nullopt;
  // "4,760" is read_thousands' to keep, its one comma before three digits
  // judged where the number goes; "0,250" groups no thousands.
  if (tail.size() == 3 && digits.size() <= 3 && digits.front() != '0' && digits.find('.') == std::string_view::npos)
    return std::nullopt;
  return Whole{i + 2, std::string(head) + "," + std::string(tail)};
}

// "5. mL", "37. °C": a whole number written with its point, as Python and
// a box read it, when a unit follows (at the end of a sentence the point
// is the sentence's).
std::optional<Whole> read_trailing_point(const std::vector<QuestionToken>& t, size_t i) {
  if (!ask_glued_at(t, i + 1) || t[i + 1].text != "." || i + 2 >= t.size() || ask_glued_at(t, i + 2)) return std::nullopt;
  if (!is_integer_text(t[i].text)) return std::nullopt;
  const QuestionToken& unit = t[i + 2];
  // A unit's word starts in lower case or with its sign ("mL", "µM", "°C");
  // a capital is a new sentence's, but for a unit of a letter or two ("L").
  const unsigned char lead = static_cast<unsigned char>(unit.text.front());
  const bool unit_like = !is_ascii_upper(lead) || utf8_char_count(unit.text) <= 2;
  if (!unit_like || (unit.kind != TokenKind::word && unit.text != "\u00b0") || !units_read_written(unit.text))
    return std::nullopt;
  // "n0 = 11. n = 20", "Nt = 2e8. m?": a symbol named or asked after the
  // sentence's point is no unit.
  if (i + 3 < t.size() && (t[i + 3].text == "?" || t[i + 3].text == "=" || t[i + 3].text == ":")) return std::nullopt;
  // "dilution = 2. cells/mL?": a unit asked after the sentence's point.
  size_t k = i + 3;
  while (k < t.size() && ask_glued_at(t, k) && (t[k].text == "/" || t[k].text == "^" || t[k].kind != TokenKind::symbol))
    ++k;
  if (k < t.size() && t[k].text == "?") return std::nullopt;
  return Whole{i + 1, t[i].text + "."};
}

// Texts that are no one number, however their digits read: a bound or an
// estimate (">30", "<= 5", "~120", "≈ 120"), a letter typed for a zero
// ("O.31"), two points ("7..21"), a point and a blank inside the digits
// ("7. 21"). Each is quoted whole, never placed: a box refuses them too.
bool bound_mark(const QuestionToken& token) {
  return token.kind == TokenKind::symbol &&
         (token.text == ">" || token.text == "<" || token.text == "~" || token.text == "\u2248");
}

std::optional<size_t> unreadable_number_end(const std::vector<QuestionToken>& t, size_t i) {
  if (bound_mark(t[i])) {
    size_t k = i + 1;
    if (k < t.size() && ask_glued_at(t, k) && t[k].text == "=") ++k;
    if (is_number(t, k) && (ask_glued_at(t, k) || t[k - 1].text == "=")) return k;
    return std::nullopt;
  }
  // "O.31", "o.5", "l.5": a letter that looks like a digit, then a number
  // that opens with its point.
  if (t[i].kind == TokenKind::word && value_words_is(t[i], WordClass::digit_letter) &&
      is_number(t, i + 1) && ask_glued_at(t, i + 1) && t[i + 1].text.front() == '.')
    return i + 1;
  if (t[i].kind != TokenKind::number || !ask_glued_at(t, i + 1) || t[i + 1].text != "." || !is_number(t, i + 2))
    return std::nullopt;
  const std::string_view after = t[i + 2].text;
  if (ask_glued_at(t, i + 2) && after.front() == '.') return i + 2;                      // "7..21"
  if (!ask_glued_at(t, i + 2) && is_ascii_digits(after) && is_ascii_digits(t[i].text)) return i + 2;  // "7. 21"
  return std::nullopt;
}

}  // namespace

WholeNumbers ask_read_whole_numbers(const std::vector<QuestionToken>& tokens, bool takes_lists, bool dilutions) {
  return ask_read_whole_numbers(tokens, span_roles_per_token(tokens), takes_lists, dilutions);
}

WholeNumbers ask_read_whole_numbers(const std::vector<QuestionToken>& tokens, std::span<const SpanRole> roles,
                                    bool takes_lists, bool dilutions) {
  WholeNumbers out;
  out.tokens.reserve(tokens.size());
  out.roles.reserve(tokens.size());
  const auto push = [&](QuestionToken token, SpanRole role) {
    out.tokens.push_back(std::move(token));
    out.roles.push_back(role);
  };
  for (size_t i = 0; i < tokens.size(); ++i) {
    // "35 ± 1 °C": a value's tolerance is read as if it were not written,
    // so that the value and its unit meet.
    if (roles[i] == SpanRole::tolerance) continue;
    if (span_role_no_value(roles[i])) {
      push(tokens[i], roles[i]);
      continue;
    }
    if (const std::optional<size_t> last = unreadable_number_end(tokens, i)) {
      const size_t first = out.tokens.size();
      for (size_t k = i; k <= *last; ++k) push(tokens[k], roles[k]);
      out.fragments.emplace_back(first, out.tokens.size() - 1);
      i = *last;
      continue;
    }
    // "tenfold", "three-fold": a fold in words reads as "10-fold" does.
    if (const std::optional<double> fold = fold_in_words(tokens[i]) ? value_words_number(tokens[i].lower) : std::nullopt;
        fold && *fold == std::trunc(*fold) && *fold < 1e6) {
      const std::string digits = std::to_string(static_cast<long long>(*fold));
      push(QuestionToken{digits, digits, *fold, tokens[i].space_before, TokenKind::number}, roles[i]);
      push(QuestionToken{"-", "-", std::nan(""), false, TokenKind::symbol}, roles[i]);
      push(QuestionToken{"fold", "fold", std::nan(""), false, TokenKind::word}, roles[i]);
      continue;
    }
    if (const std::optional<uint64_t> fold = num_read_unsigned(fold_before_number(tokens, i)); fold && *fold < 1000000) {
      const std::string number = std::to_string(*fold);
      push(QuestionToken{number, number, static_cast<double>(*fold), tokens[i].space_before, TokenKind::number},
           roles[i]);
      push(QuestionToken{"-", "-", std::nan(""), false, TokenKind::symbol}, roles[i]);
      push(QuestionToken{"fold", "fold", std::nan(""), false, TokenKind::word}, roles[i]);
      continue;
    }
    if (fold_in_words(tokens[i])) {
      push(tokens[i], roles[i]);
      out.fragments.emplace_back(out.tokens.size() - 1, out.tokens.size() - 1);
      continue;
    }
    if (tokens[i].kind != TokenKind::number || (i > 0 && tokens[i - 1].text == "^")) {
      push(tokens[i], roles[i]);
      continue;
    }
    std::optional<Whole> whole = read_power(tokens, i, dilutions);
    if (!whole) whole = read_range(tokens, i);
    if (!whole && ten_e_power(tokens[i])) whole = Whole{i, ""};
    if (!whole) {
      whole = read_decimal_comma(tokens, i);
      // "2,5 x 10^-6": a decimal comma's mantissa of a power of ten.
      if (whole) {
        if (std::optional<Whole> product = power_after(tokens, whole->last, whole->text)) whole = product;
      }
    }
    if (!whole) whole = read_trailing_point(tokens, i);
    // Digit groups read whole where runs of numbers are lists too, as a list
    // box reads them: "5,000,000" is one number, and "50,000" keeps its
    // comma for the list's reading to judge alike with its other entries.
    if (!whole) whole = read_thousands(tokens, i);
    // Where runs of numbers are lists, the list reader keeps blank groups
    // whole itself ("0, 1 800, 3 600 s").
    if (!whole && !takes_lists) whole = read_blank_groups(tokens, i);
    if (!whole) whole = read_point_groups(tokens, i);
    bool compound = false;
    if (!whole) {
      whole = read_compound_time(tokens, i);
      compound = whole.has_value();
    }
    // The word that scales it goes with it: "3.5 million CFU" is handed on
    // as "3.5 million", never as a bare 3.5 before a word.
    double scale = 1.0;
    if (!compound && (!whole || !whole->text.empty())) {
      scale = multiplier_word(tokens, whole ? whole->last + 1 : i + 1);
      if (scale != 1.0) {
        if (!whole) whole = Whole{i, tokens[i].text};
        whole->text += " " + tokens[whole->last + 1].text;
        ++whole->last;
      }
    }
    if (!whole) {
      push(tokens[i], roles[i]);
      continue;
    }
    if (whole->text.empty()) {
      const size_t first = out.tokens.size();
      for (size_t k = i; k <= whole->last; ++k) push(tokens[k], roles[k]);
      out.fragments.emplace_back(first, out.tokens.size() - 1);
    } else {
      // A span's value is its number as written; the input it goes to reads
      // the span's text (ask_stated_number.h), and a compound time has no
      // one number.
      // Its value is the number's one reading by the grammar of numbers
      // (pack/number_shapes.h); one that reads two ways ("4,760") is judged
      // by the input it goes to, with the question's evidence.
      const std::string digits = scale != 1.0 ? whole->text.substr(0, whole->text.rfind(' ')) : whole->text;
      const std::optional<TypedNumber> read = compound || whole->value ? std::nullopt : read_typed_number(digits);
      const double value = whole->value ? *whole->value * scale
                           : read && read->rest.empty() ? read->value * scale
                                                        : std::nan("");
      push({text_lower(whole->text), whole->text, value, tokens[i].space_before, TokenKind::number}, roles[i]);
    }
    i = whole->last;
  }
  return out;
}

std::optional<std::vector<QuestionToken>> ask_join_comma_numbers(std::span<const QuestionToken> tokens) {
  const auto comma_between = [&](size_t k) {
    return k > 0 && k + 1 < tokens.size() && tokens[k].text == "," && !tokens[k].space_before &&
           tokens[k - 1].kind == TokenKind::number && tokens[k + 1].kind == TokenKind::number &&
           !tokens[k + 1].space_before;
  };
  bool any = false;
  for (size_t k = 1; k + 1 < tokens.size() && !any; ++k) any = comma_between(k);
  if (!any) return std::nullopt;
  const std::vector<QuestionToken> t(tokens.begin(), tokens.end());
  std::vector<QuestionToken> out;
  out.reserve(t.size());
  bool joined = false;
  for (size_t i = 0; i < t.size(); ++i) {
    std::optional<Whole> whole = t[i].kind == TokenKind::number ? read_decimal_comma(t, i) : std::nullopt;
    if (!whole && t[i].kind == TokenKind::number) {
      whole = read_thousands(t, i);
      if (whole && whole->text.empty()) whole.reset();
    }
    if (!whole) {
      out.push_back(t[i]);
      continue;
    }
    const std::optional<TypedNumber> read = read_typed_number(whole->text);
    out.push_back({text_lower(whole->text), whole->text, read && read->rest.empty() ? read->value : std::nan(""),
                   t[i].space_before, TokenKind::number});
    joined = true;
    i = whole->last;
  }
  if (!joined) return std::nullopt;
  return out;
}

}  // namespace qd
