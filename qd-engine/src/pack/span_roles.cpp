// The walker and its table of rows. Each row looks at the number token it
// is handed (and the tokens around it) and either claims a span with its
// role or passes; the first row that claims decides. A number no row
// claims is a value.
#include "pack/span_roles.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "pack/units_written.h"
#include "pack/value_words.h"
#include "text/ascii.h"
#include "text/num_text.h"
#include "text/unicode_text.h"

namespace qd {
namespace {

using Tokens = std::vector<QuestionToken>;

bool number_at(const Tokens& t, size_t k) { return k < t.size() && t[k].kind == TokenKind::number; }
bool word_at(const Tokens& t, size_t k) { return k < t.size() && t[k].kind == TokenKind::word; }
bool text_at(const Tokens& t, size_t k, std::string_view s) { return k < t.size() && t[k].text == s; }
bool digits_only(std::string_view s) { return is_ascii_digits(s); }

bool is_month(const QuestionToken& w) {
  return w.kind == TokenKind::word && value_words_is(w.text, w.lower, WordClass::month);
}
bool day_of_month(const QuestionToken& t) {
  return t.kind == TokenKind::number && digits_only(t.text) && t.value >= 1 && t.value <= 31;
}
bool year(const QuestionToken& t) {
  return t.kind == TokenKind::number && digits_only(t.text) && t.text.size() == 4;
}

// The end of the number written at t[i] with the digits and marks glued to
// it ("0" "," "9" of "0,9"; "12" "," "500.5"): one number to the rows that
// read what stands after it.
size_t number_end(const Tokens& t, size_t i) {
  size_t end = i + 1;
  while (end < t.size() && ask_glued_at(t, end)) {
    if (number_at(t, end) && t[end].text.front() == '.') {
      ++end;
    } else if ((t[end].text == "," || t[end].text == ".") && number_at(t, end + 1) && ask_glued_at(t, end + 1)) {
      end += 2;
    } else {
      break;
    }
  }
  return end;
}

// A claimed span, or nothing.
using Claim = std::optional<RoleSpan>;

Claim claim(size_t first, size_t end, SpanRole role) { return RoleSpan{first, end, role, {}, first}; }

// --- the rows ---------------------------------------------------------------------------

// "2024-05-01", "2025/03/03", "15/01/2025", "1/15/2025": a year of four
// digits first or last, a day and a month, one mark between all three.
Claim digit_date(const Tokens& t, size_t i) {
  if (!digits_only(t[i].text)) return std::nullopt;
  if (!(ask_glued_at(t, i + 1) && ask_glued_at(t, i + 2) && ask_glued_at(t, i + 3) && ask_glued_at(t, i + 4))) return std::nullopt;
  if (!number_at(t, i + 2) || !number_at(t, i + 4) || !digits_only(t[i + 2].text) || !digits_only(t[i + 4].text))
    return std::nullopt;
  const std::string& mark = t[i + 1].text;
  if ((mark != "-" && mark != "/") || t[i + 3].text != mark) return std::nullopt;
  const auto day_or_month = [](const QuestionToken& x) { return x.text.size() <= 2 && x.value >= 1 && x.value <= 31; };
  const bool ymd = year(t[i]) && day_or_month(t[i + 2]) && day_or_month(t[i + 4]);
  const bool dmy = year(t[i + 4]) && day_or_month(t[i]) && day_or_month(t[i + 2]);
  if (!ymd && !dmy) return std::nullopt;
  return claim(i, i + 5, SpanRole::date);
}

// "3 March", "3 March 2025", "March 3, 2025", "March 2025", "3rd March",
// "the 3rd of March", "March 3rd", "on the 3rd".
Claim month_date(const Tokens& t, size_t i) {
  if (!digits_only(t[i].text)) return std::nullopt;
  const QuestionToken& number = t[i];
  const bool ordinal = ask_glued_at(t, i + 1) && word_at(t, i + 1) && value_words_is(t[i + 1].lower, WordClass::ordinal);
  if (day_of_month(number) && ordinal) {
    size_t after = i + 2;
    if (after + 1 < t.size() && t[after].lower == "of" && is_month(t[after + 1])) ++after;
    if (after < t.size() && is_month(t[after]))
      return claim(i, after + 1 + (after + 1 < t.size() && year(t[after + 1]) ? 1 : 0), SpanRole::date);
    if (i >= 2 && t[i - 1].lower == "the" && t[i - 2].lower == "on") return claim(i, i + 2, SpanRole::date);
    if (i > 0 && is_month(t[i - 1])) {
      size_t end = i + 2;
      if (end + 1 < t.size() && t[end].text == "," && year(t[end + 1])) end += 2;
      else if (end < t.size() && year(t[end])) end += 1;
      return claim(i - 1, end, SpanRole::date);
    }
  }
  if (day_of_month(number) && i + 1 < t.size() && is_month(t[i + 1]))
    return claim(i, i + 2 + (i + 2 < t.size() && year(t[i + 2]) ? 1 : 0), SpanRole::date);
  if (i > 0 && is_month(t[i - 1]) && (day_of_month(number) || year(number))) {
    size_t end = i + 1;
    if (day_of_month(number) && end + 1 < t.size() && t[end].text == "," && year(t[end + 1])) end += 2;
    return claim(i - 1, end, SpanRole::date);
  }
  return std::nullopt;
}

// "9.45 am", "9:45 pm", "10.30am", "at 9:45": an hour and two digits of
// minutes with the half of the day after them, or after "at", "by",
// "until" with no unit after them.
Claim clock_time(const Tokens& t, size_t i) {
  const QuestionToken& number = t[i];
  const std::string& text = number.text;
  // Two digits of hours at most, before anything is converted: a long run
  // of digits is no hour whatever it is worth.
  if (text.size() > 5) return std::nullopt;
  size_t end = i + 1;
  std::string_view hour_digits = text, minute_digits = "0";
  if (const size_t point = text.find('.'); point != std::string::npos) {
    if (text.size() - point != 3) return std::nullopt;
    hour_digits = std::string_view(text).substr(0, point);
    minute_digits = std::string_view(text).substr(point + 1);
  } else if (digits_only(text) && text_at(t, i + 1, ":") && ask_glued_at(t, i + 1) && number_at(t, i + 2) &&
             ask_glued_at(t, i + 2) && t[i + 2].text.size() == 2) {
    minute_digits = t[i + 2].text;
    end = i + 3;
  } else if (!(text.size() <= 2 && word_at(t, i + 1) && value_words_is(t[i + 1].lower, WordClass::day_half))) {
    return std::nullopt;  // "at 2 pm"; alone, "2 pm" may be picometres
  }
  if (hour_digits.size() > 2 || !digits_only(hour_digits) || !digits_only(minute_digits)) return std::nullopt;
  const std::optional<uint64_t> hours = num_read_unsigned(hour_digits);
  const std::optional<uint64_t> minutes = num_read_unsigned(minute_digits);
  if (!hours || !minutes || *hours > 23 || *minutes > 59) return std::nullopt;
  // "at 9:45", not "at 9.45 mM": a linker before, and nothing that makes
  // it a quantity after (a unit, a per cent).
  const bool linked = i > 0 && word_at(t, i - 1) && value_words_is(t[i - 1].lower, WordClass::time_linker);
  if (word_at(t, end) && value_words_is(t[end].lower, WordClass::day_half)) {
    if (*hours > 12 || *hours == 0 || (end == i + 1 && digits_only(text) && !linked)) return std::nullopt;
    return claim(i, end + 1, SpanRole::clock_time);
  }
  const bool colon = end == i + 3;
  // "td = 08:30": a value given to a symbol, hours and minutes, no time of
  // day without its half of the day.
  if (i > 0 && text_at(t, i - 1, "=")) return std::nullopt;
  const bool quantity_after = end < t.size() && (t[end].text == "%" || (word_at(t, end) && t[end].lower.size() <= 3 &&
                                                                      !ask_is_stop_word(t[end].lower)));
  // "started 08:15": an hour written with its zero is a clock's.
  const bool padded = colon && text.size() == 2 && text[0] == '0';
  if ((linked || padded) && colon && !quantity_after) return claim(i, end, SpanRole::clock_time);
  return std::nullopt;
}

// "Week 2 samples.", "Day 12 of the screen.": a time noun before a whole
// number with no unit after it labels a sample or a stage; no time has
// passed. A word that sets it in time makes it one ("at day 4", "on day 3",
// "after week 2"), and so does a list ("day 0, 1, 2") or a symbol given it
// ("t = day 4").
Claim time_label(const Tokens& t, size_t i) {
  if (!digits_only(t[i].text) || i == 0 || !word_at(t, i - 1) || !value_words_is_time(t[i - 1].lower, false))
    return std::nullopt;
  if (i >= 2 && ((word_at(t, i - 2) && (value_words_is(t[i - 2].lower, WordClass::time_linker) ||
                                        value_words_is(t[i - 2].lower, WordClass::elapsing))) ||
                 text_at(t, i - 2, "=") || text_at(t, i - 2, ":")))
    return std::nullopt;
  if (i + 1 < t.size()) {
    const QuestionToken& after = t[i + 1];
    if (after.text == "%" || after.text == "=" || (word_at(t, i + 1) && units_read_written(after.text))) return std::nullopt;
    // "day 0, 1, 2", "day 4-6": more numbers of the same time.
    if ((after.text == "," || after.text == "-" || after.text == "/") && number_at(t, i + 2)) return std::nullopt;
  }
  return claim(i - 1, i + 1, SpanRole::name);
}

// "1,3-bisphosphoglycerate", "2,6-dichlorophenol", "5'-phosphate": the
// locants of a chemical name, written onto its word with a hyphen.
Claim locants(const Tokens& t, size_t i) {
  if (!digits_only(t[i].text)) return std::nullopt;
  size_t k = i;
  while (text_at(t, k + 1, ",") && ask_glued_at(t, k + 1) && number_at(t, k + 2) && ask_glued_at(t, k + 2) &&
         digits_only(t[k + 2].text))
    k += 2;
  size_t after = k + 1;
  if (ask_glued_at(t, after) && (text_at(t, after, "'") || text_at(t, after, "\u2032"))) ++after;
  if (!(text_at(t, after, "-") && ask_glued_at(t, after) && word_at(t, after + 1) && ask_glued_at(t, after + 1)))
    return std::nullopt;
  // "10-fold", "5-min": a quantity after the hyphen, no name.
  if (k == i && after == k + 1 && value_words_is(t[after + 1].lower, WordClass::hyphen_quantity)) return std::nullopt;
  if (k == i && after == k + 1) return std::nullopt;  // "3-day", "96-well": the readers of units and counts say
  return claim(i, after + 2, SpanRole::name);
}

// "pET3.2", "Cy3.5", "v2.1", "pUC19.2": digits written onto a word that
// ends in digits of its own continue its name.
Claim digits_onto_word(const Tokens& t, size_t i) {
  if (i == 0 || !ask_glued_at(t, i) || t[i - 1].kind != TokenKind::word) return std::nullopt;
  const std::string& word = t[i - 1].text;
  if (word.find_first_of("0123456789") == std::string::npos || word.find_first_not_of("0123456789") == std::string::npos)
    return std::nullopt;
  // "v2.3.1": a version's further parts.
  size_t end = i + 1;
  while (number_at(t, end) && ask_glued_at(t, end) && t[end].text.front() == '.') ++end;
  return claim(i - 1, end, SpanRole::name);
}

// "t1/2 = 2 h": a half-life's symbol, a fraction written into its name.
Claim fraction_in_symbol(const Tokens& t, size_t i) {
  if (i < 2 || !text_at(t, i - 1, "/") || !ask_glued_at(t, i - 1) || !ask_glued_at(t, i) || !word_at(t, i - 2))
    return std::nullopt;
  if (!value_words_is(t[i - 2].lower + "/" + t[i].text, WordClass::half_life)) return std::nullopt;
  return claim(i - 2, i + 1, SpanRole::name);
}

// "section 2.3", "Fig. 2", "rev. 4.1", "version 1.2": a part of a text or
// a version.
Claim reference(const Tokens& t, size_t i) {
  size_t k = i;
  if (k >= 1 && text_at(t, k - 1, ".") && ask_glued_at(t, k - 1)) --k;  // "Fig. 2", "rev. 4.1"
  if (k == 0 || !word_at(t, k - 1) || !value_words_is(t[k - 1].lower, WordClass::reference)) return std::nullopt;
  size_t end = i + 1;
  // "4.1.2": a version's further parts.
  while (number_at(t, end) && ask_glued_at(t, end) && t[end].text.front() == '.') ++end;
  return claim(k - 1, end, SpanRole::name);
}

// The end of a code written from t[i] on: its numbers and words glued
// together or by hyphens, points and slashes ("11-0032", "12.345.678",
// "1.54f", "A-12/3").
size_t code_end(const Tokens& t, size_t i, bool named = false) {
  // A code's letters: short, or with digits, or in capitals; never a
  // quantity a hyphen writes onto a number ("10-fold"), nor a unit but
  // after an identifier's name ("Compound 12b", not "5 mL").
  const auto code_word = [&](size_t k) {
    if (!word_at(t, k) || value_words_is(t[k].lower, WordClass::hyphen_quantity) ||
        (!named && units_read_written(t[k].text)))
      return false;
    const std::string& w = t[k].text;
    const bool digits = w.find_first_of("0123456789") != std::string::npos;
    const bool capitals = std::all_of(w.begin(), w.end(), [](char c) { return !is_ascii_lower(static_cast<unsigned char>(c)); });
    return digits || capitals || w.size() <= 2;
  };
  size_t end = i + 1;
  while (ask_glued_at(t, end)) {
    if (number_at(t, end) || code_word(end)) {
      ++end;
    } else if ((text_at(t, end, "-") || text_at(t, end, ".") || text_at(t, end, "/")) && ask_glued_at(t, end + 1) &&
               (number_at(t, end + 1) || code_word(end + 1))) {
      end += 2;
    } else {
      break;
    }
  }
  return end;
}

// "#4", "clone #4", "patient ID 1234", "sample no. 14", "Order no.
// 11-0032", "lot 7.2", "Cat. No. 12.345.678": a code after an
// identifier's mark or name, however written, and the noun it names.
Claim id_mark(const Tokens& t, size_t i) {
  if (i == 0) return std::nullopt;
  const auto identifier = [&](size_t k) { return word_at(t, k) && value_words_is(t[k].lower, WordClass::identifier); };
  size_t mark = i - span_id_mark_before(t, i);
  if (mark == i) {
    if (identifier(i - 1)) mark = i - 1;
    else if (i >= 2 && text_at(t, i - 1, ".") && ask_glued_at(t, i - 1) && identifier(i - 2)) mark = i - 2;
    else return std::nullopt;
  }
  // A code of an identifier's name ("lot 7.2") may be any number; after a
  // mark alone ("#", "ID", "no."), a whole number or a code of several parts.
  const bool named = value_words_is(t[mark].lower, WordClass::identifier) ||
                     (mark > 0 && word_at(t, mark - 1) && value_words_is(t[mark - 1].lower, WordClass::identifier));
  const size_t end = code_end(t, i, named);
  if (!named && !digits_only(t[i].text) && end == i + 1) return std::nullopt;
  // "clone #4", "patient ID 1234": the noun a mark names goes with it; an
  // identifier's name ("lot 4471") is its own noun, and the word before it
  // may be another value's unit ("100 uL lot 4471").
  size_t first = mark;
  if (!value_words_is(t[mark].lower, WordClass::identifier) && mark > 0 && word_at(t, mark - 1) &&
      !(mark >= 2 && number_at(t, mark - 2)))
    first = mark - 1;
  // "Cat. No. 12": the name's own point and mark are the code's too.
  if (first >= 2 && text_at(t, first - 1, ".") &&
      (identifier(first - 2) || (word_at(t, first - 2) && value_words_is(t[first - 2].lower, WordClass::id_mark))))
    first -= 2;
  return claim(first, end, SpanRole::name);
}

// "ImageJ 1.54f", "build 3b": a number with letters written onto it that
// no unit, multiplier, ordinal or fold reads: a version's or a code's
// shape, in which no quantity is written.
Claim code_shape(const Tokens& t, size_t i) {
  if (!word_at(t, i + 1) || !ask_glued_at(t, i + 1)) return std::nullopt;
  const QuestionToken& letters = t[i + 1];
  for (const char c : letters.text)
    if (!is_ascii_letter(static_cast<unsigned char>(c))) return std::nullopt;
  if (units_read_written(letters.text) || units_read_written(letters.lower) ||
      value_words_is(letters.lower, WordClass::ordinal) || value_words_is(letters.lower, WordClass::hyphen_quantity) ||
      value_words_multiplier(letters.lower) || letters.lower == "e" || letters.lower == "k" ||
      letters.text == "M" || letters.text == "G" || letters.lower == "x")
    return std::nullopt;
  // Only a code's shape: a point in the number ("1.54f"), or more glued on.
  const size_t end = code_end(t, i);
  if (t[i].text.find('.') == std::string::npos && end == i + 2) return std::nullopt;
  return claim(i, end, SpanRole::name);
}

// "35 ± 1 °C", "35 °C ± 1 °C", "2.5 +/- 0.1 mM": the number after "±" (or
// "+/-") is the tolerance of the value before it, with the unit it shares
// when that value writes its own.
Claim tolerance(const Tokens& t, size_t i) {
  size_t mark = i;
  if (mark >= 1 && text_at(t, mark - 1, "\u00b1")) {
    mark -= 1;
  } else if (mark >= 3 && text_at(t, mark - 3, "+") && text_at(t, mark - 2, "/") && text_at(t, mark - 1, "-") &&
             ask_glued_at(t, mark - 2) && ask_glued_at(t, mark - 1)) {
    mark -= 3;
  } else {
    return std::nullopt;
  }
  // The value: a number right before the mark, or a number and a unit of
  // at most three tokens.
  size_t value_end = mark;
  while (value_end > 0 && mark - value_end < 3 && !number_at(t, value_end - 1) &&
         (word_at(t, value_end - 1) || t[value_end - 1].kind == TokenKind::symbol) &&
         t[value_end - 1].text != "," && t[value_end - 1].text != "=" && t[value_end - 1].text != ":")
    --value_end;
  if (value_end == 0 || !number_at(t, value_end - 1)) return std::nullopt;
  size_t end = number_end(t, i);
  // "35 °C ± 1 °C": the tolerance writes the value's unit again.
  const size_t unit_tokens = mark - value_end;
  if (unit_tokens > 0) {
    bool same = end + unit_tokens <= t.size();
    for (size_t k = 0; k < unit_tokens && same; ++k) same = t[end + k].text == t[value_end + k].text;
    if (same) end += unit_tokens;
    // "5 mL ± 2 uL": a tolerance in another unit is no tolerance of this
    // value; the question reads it as its box does, not at all.
    else if (word_at(t, end) && units_read_written(t[end].text)) return std::nullopt;
  }
  return claim(mark, end, SpanRole::tolerance);
}

// "wells 2,3 and 6", "lanes 1,2 or 4": whole numbers apart at bare commas,
// closed by "and" or "or" and a whole number with no mark: labels.
Claim label_list(const Tokens& t, size_t i) {
  if (!digits_only(t[i].text) || t[i].text.size() > 2) return std::nullopt;
  size_t k = i;
  while (text_at(t, k + 1, ",") && ask_glued_at(t, k + 1) && number_at(t, k + 2) && ask_glued_at(t, k + 2) &&
         digits_only(t[k + 2].text) && t[k + 2].text.size() <= 2)
    k += 2;
  if (k == i) return std::nullopt;
  // The closing number stands alone: a sentence's mark may follow it
  // ("and 6."), no more digits.
  const bool closes = !ask_glued_at(t, k + 3) || (k + 3 < t.size() && t[k + 3].kind == TokenKind::symbol &&
                                           std::string_view(".,;:)?!").find(t[k + 3].text) != std::string_view::npos &&
                                           !number_at(t, k + 4));
  if (!(word_at(t, k + 1) && (t[k + 1].lower == "and" || t[k + 1].lower == "or") && number_at(t, k + 2) &&
        digits_only(t[k + 2].text) && closes))
    return std::nullopt;
  // "2,3 and 6 mM" are values in a unit, with a decimal comma.
  if (k + 3 < t.size() && (t[k + 3].text == "%" || (word_at(t, k + 3) && units_read_written(t[k + 3].text))))
    return std::nullopt;
  return claim(i, k + 3, SpanRole::label_list);
}

// "1x TAE", "1X PBS": a working solution's strength, part of its name.
// A word of the class, or a name of it with its number written on after a
// hyphen: "Tween-20", "Brij-35".
bool named_as_any(const QuestionToken& w, std::initializer_list<WordClass> classes) {
  if (w.kind != TokenKind::word) return false;
  if (value_words_is_any(w.text, w.lower, classes)) return true;
  // "Tween-20", "CHO-K1", "HeLa-S3": a strain or a variant written onto
  // the name after a hyphen, with digits.
  const size_t hyphen = w.lower.find('-');
  if (hyphen == std::string::npos || hyphen == 0 || hyphen + 1 >= w.lower.size() ||
      w.lower.find_first_of("0123456789", hyphen + 1) == std::string::npos)
    return false;
  const std::string_view stem = std::string_view(w.lower).substr(0, hyphen);
  return value_words_is_any(stem, stem, classes);
}

bool named_as(const QuestionToken& w, WordClass cls) { return named_as_any(w, {cls}); }

// "1x TAE", "0.5x TBE", "10x PBS": a solution's strength. Any number
// before a buffer's name; "1x" before any word, as labs write a working
// strength ("5x dilution" is a fold, no strength).
Claim strength(const Tokens& t, size_t i) {
  const size_t x = number_end(t, i);  // "0,5x TBE": the number whole
  if (!ask_glued_at(t, x) || !word_at(t, x) || t[x].lower != "x" || !word_at(t, x + 1)) return std::nullopt;
  if (!(x == i + 1 && t[i].text == "1") && !named_as(t[x + 1], WordClass::buffer_name)) return std::nullopt;
  return claim(i, x + 2, SpanRole::name);
}

bool named_thing_word(const QuestionToken& w) {
  return named_as_any(w, {WordClass::cell_line, WordClass::enzyme_name, WordClass::buffer_name, WordClass::reagent_name});
}

// "MCF-7", "U2OS", "SH-SY5Y": a word of letters and digits, the shape of a
// cell line's or a strain's name.
bool letters_and_digits(const QuestionToken& w) {
  if (w.kind != TokenKind::word || w.lower.size() < 3) return false;
  bool letter = false, digit = false;
  for (const char c : w.lower) {
    if (is_ascii_digit(static_cast<unsigned char>(c))) digit = true;
    else if (c >= 'a' && c <= 'z') letter = true;
    else if (c != '-') return false;
  }
  return letter && digit;
}

// "HEK293T cells", "Pfu polymerase", "T4 DNA ligase", "HEPES", "Triton
// X-100", "Tween 20": a named thing of the bench, with the digits of its
// name and the noun it stands before.
// "CRL-1573", "SW-41": capitals and digits after a hyphen, written as one
// word: a catalogue's or a model's number. Not before "=" or ":", where it
// would be a symbol given a value.
bool catalogue_word(const Tokens& t, size_t i) {
  const std::string& w = t[i].text;
  if (w.empty() || w[0] < 'A' || w[0] > 'Z') return false;
  const size_t hyphen = w.find('-');
  if (hyphen < 2 || hyphen > 5 || hyphen + 1 >= w.size() ||
      w.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") != hyphen || !digits_only(std::string_view(w).substr(hyphen + 1)))
    return false;
  return !(text_at(t, i + 1, "=") || text_at(t, i + 1, ":"));
}

// The end of a strain's genotype written onto its name: "BL21(DE3)".
size_t after_genotype(const Tokens& t, size_t end) {
  if (text_at(t, end, "(") && ask_glued_at(t, end) && word_at(t, end + 1) && ask_glued_at(t, end + 1) &&
      t[end + 1].lower.find_first_of("0123456789") != std::string::npos && text_at(t, end + 2, ")") &&
      ask_glued_at(t, end + 2))
    return end + 3;
  return end;
}

Claim named_thing(const Tokens& t, size_t i) {
  if (!named_thing_word(t[i])) {
    // A name of letters and digits before a head noun ("MCF-7 cells",
    // "Rosetta2(DE3) cells"), or a catalogue's number ("ATCC CRL-1573").
    if (catalogue_word(t, i)) return claim(i, i + 1, SpanRole::name);
    if (!letters_and_digits(t[i])) return std::nullopt;
    const size_t end = after_genotype(t, i + 1);
    if (!word_at(t, end) || !value_words_is(t[end].lower, WordClass::name_head)) return std::nullopt;
    return claim(i, end + 1, SpanRole::name);
  }
  size_t end = after_genotype(t, i + 1);
  const bool reagent = named_as(t[i], WordClass::reagent_name);
  // "Triton X-100": a letter and digits after a hyphen; "Tween 20": a
  // number right after a reagent's name.
  if (reagent && word_at(t, end) && t[end].text.size() == 1 && text_at(t, end + 1, "-") && ask_glued_at(t, end + 1) &&
      number_at(t, end + 2) && ask_glued_at(t, end + 2))
    end += 3;
  else if (reagent && text_at(t, end, "-") && ask_glued_at(t, end) && number_at(t, end + 1) && ask_glued_at(t, end + 1) &&
           digits_only(t[end + 1].text))
    end += 2;  // "Tween-20"
  else if (reagent && number_at(t, end) && digits_only(t[end].text) && !ask_glued_at(t, end + 1))
    end += 1;
  if (word_at(t, end) && t[end].text == "DNA" && word_at(t, end + 1) && value_words_is(t[end + 1].lower, WordClass::name_head))
    ++end;
  if (word_at(t, end) && value_words_is(t[end].lower, WordClass::name_head)) ++end;
  return claim(i, end, SpanRole::name);
}

// "MgCl2", "CaCl2", "Na2HPO4", "H2O", "CO2": a salt's or a molecule's
// formula, elements and their counts. Two elements at least, and a
// two-letter element among them or only the light ones with a count, so
// that a symbol written after a value ("C1V1", "C2", "HA") is none.
bool chemical_formula_word(std::string_view w) {
  static constexpr std::array<std::string_view, 30> kTwoLetters = {
      "He", "Li", "Be", "Ne", "Na", "Mg", "Al", "Si", "Cl", "Ar", "Ca", "Mn", "Fe", "Co", "Ni",
      "Cu", "Zn", "Br", "Rb", "Sr", "Cs", "Ba", "Ag", "Au", "Pt", "Hg", "Cd", "Se", "Li", "Mo"};
  constexpr std::string_view kOneLetter = "HBCNOFPSKI";
  constexpr std::string_view kLight = "HCNOSP";
  size_t elements = 0;
  bool two_letters = false, count = false, light_only = true;
  for (size_t i = 0; i < w.size();) {
    const std::string_view pair = w.substr(i, 2);
    if (pair.size() == 2 && std::find(kTwoLetters.begin(), kTwoLetters.end(), pair) != kTwoLetters.end()) {
      two_letters = true;
      i += 2;
    } else if (kOneLetter.find(w[i]) != std::string_view::npos) {
      light_only = light_only && kLight.find(w[i]) != std::string_view::npos;
      ++i;
    } else {
      return false;
    }
    ++elements;
    if (i < w.size() && w[i] == '0') return false;
    while (i < w.size() && is_ascii_digit(static_cast<unsigned char>(w[i]))) {
      count = true;
      ++i;
    }
  }
  return elements >= 2 && (two_letters || (light_only && count));
}

// "50 mM Tris-HCl", "150 mM NaCl", "10 mM MgCl2": a buffer's or a
// reagent's concentration written before its name, the name's unless an
// input of its kind reads it (the solutes of an osmolarity are so written).
Claim reagent_strength(const Tokens& t, size_t i) {
  // The name first: most units stand before no name, and reading a unit
  // costs more than looking a word up.
  const size_t k = number_end(t, i);
  if (!word_at(t, k + 1) ||
      !(named_as_any(t[k + 1], {WordClass::buffer_name, WordClass::reagent_name}) ||
        chemical_formula_word(t[k + 1].text)) ||
      !word_at(t, k) || !units_read_written(t[k].text))
    return std::nullopt;
  return claim(i, k + 1, SpanRole::in_name);
}

// "HEPES pH 7.4", "Tris-HCl pH 8.0": a buffer's pH, its name's unless an
// input of a pH takes it.
Claim buffer_ph(const Tokens& t, size_t i) {
  if (i < 2 || t[i - 1].lower != "ph" || !word_at(t, i - 2) || !value_words_is(t[i - 2].lower, WordClass::buffer_name))
    return std::nullopt;
  return claim(i, number_end(t, i), SpanRole::in_name);
}

// "0.5% Triton X-100", "1 % SDS", "10% FBS": a reagent's per cent, its
// name's unless an input of a per cent takes it.
Claim reagent_share(const Tokens& t, size_t i) {
  const size_t end = number_end(t, i);
  if (!text_at(t, end, "%")) return std::nullopt;
  size_t k = end + 1;
  // "% w/v", "% (v/v)".
  while (k < t.size() && k < i + 7 && (t[k].text == "(" || t[k].text == ")" || t[k].text == "/" ||
                                       (word_at(t, k) && t[k].lower.size() == 1)))
    ++k;
  if (k >= t.size() || !named_as(t[k], WordClass::reagent_name)) return std::nullopt;
  return claim(i, end + 1, SpanRole::in_name);
}

// "a stock of 20 mM, sorry, 200 mM", "5 h - I mean 6 h", "0.2, correction:
// 0.3": a value, its unit, and a word that takes it back for the number
// after it.
Claim withdrawn(const Tokens& t, size_t i) {
  const size_t from = number_end(t, i);
  // The number after it, near: most values have none, and are passed over
  // without a word looked up.
  size_t next = from;
  while (next < t.size() && next < from + 7 && t[next].kind != TokenKind::number) ++next;
  if (!number_at(t, next)) return std::nullopt;
  const auto mark = [&](size_t k, std::string_view marks) {
    return t[k].kind == TokenKind::symbol && t[k].text.size() == 1 && marks.find(t[k].text[0]) != std::string_view::npos;
  };
  // The word that takes it back, right before that number.
  size_t w = next;
  while (w > from && mark(w - 1, ",:-")) --w;
  if (w == from || t[w - 1].kind != TokenKind::word || !value_words_is(t[w - 1].lower, WordClass::withdrawing))
    return std::nullopt;
  size_t back = w - 1;
  // "I mean", "no wait": "mean" alone is an average, "wait 10 min" a step;
  // "or rather".
  if (t[back].lower == "mean" || t[back].lower == "wait") {
    if (back == from || t[back - 1].lower != (t[back].lower == "mean" ? "i" : "no")) return std::nullopt;
    --back;
  } else if (t[back].lower == "rather" && back > from && t[back - 1].lower == "or") {
    --back;
  }
  while (back > from && mark(back - 1, ",-(")) --back;
  // Between the value and those words, its unit only.
  if (back - from > 3) return std::nullopt;
  return claim(i, back, SpanRole::withdrawn);
}

// "TLA-100.3", "JA-25.50", "MCF-7": a model's or a line's name, capitals
// and its number after a hyphen (a rotor, a column, a cell line).
Claim model_number(const Tokens& t, size_t i) {
  if (i < 2 || !text_at(t, i - 1, "-") || !ask_glued_at(t, i - 1) || !ask_glued_at(t, i) || !word_at(t, i - 2)) return std::nullopt;
  const std::string& w = t[i - 2].text;
  if (w.size() < 2 || w.size() > 5 || w.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") != std::string::npos ||
      value_words_is(t[i - 2].lower, WordClass::absorbance))
    return std::nullopt;
  size_t end = number_end(t, i);
  if (text_at(t, end, "=") || text_at(t, end, ":")) return std::nullopt;  // "IC-50 = 5 uM": a symbol
  if (word_at(t, end) && value_words_is(t[end].lower, WordClass::name_head)) ++end;  // "MCF-7 cells"
  return claim(i - 2, end, SpanRole::name);
}

// "SOP v2", "protocol v3": a version written as one word after a text's
// name. Alone, "v2" may be an input's symbol (a second volume).
Claim version_word(const Tokens& t, size_t i) {
  const std::string& w = t[i].lower;
  if (i == 0 || w.size() < 2 || w[0] != 'v' || w.find_first_not_of("0123456789", 1) != std::string::npos ||
      !word_at(t, i - 1) || !value_words_is(t[i - 1].lower, WordClass::reference))
    return std::nullopt;
  return claim(i - 1, i + 1, SpanRole::name);
}

// A row of the written forms: its name, as a span it claims names it, and
// the rule.
struct Row {
  std::string_view name;
  Claim (*claims)(const Tokens&, size_t);
};

// The table: in this order, the first row that claims decides. The rows of
// numbers are tried at a number, the rows of words at a word.
constexpr Row kNumberRows[] = {
    {"a date in digits", digit_date},
    {"a date with its month or its day", month_date},
    {"a time of day", clock_time},
    {"a time noun's label", time_label},
    {"a tolerance after its value", tolerance},
    {"a chemical name's locants", locants},
    {"digits written onto a word", digits_onto_word},
    {"a half-life's symbol", fraction_in_symbol},
    {"a model's name and number", model_number},
    {"a reference to a part of a text or a version", reference},
    {"a number after an identifier's mark", id_mark},
    {"a code written with letters", code_shape},
    {"a list of labels", label_list},
    {"a solution's strength", strength},
    {"a reagent's concentration before its name", reagent_strength},
    {"a buffer's pH", buffer_ph},
    {"a reagent's per cent", reagent_share},
    {"a value a correction withdraws", withdrawn},
};
constexpr Row kWordRows[] = {
    {"a named thing of the bench or its catalogue number", named_thing},
    {"a version written onto a text's name", version_word},
};

// --- the rows of the words beside a value ------------------------------------------------

// A value's kind, as the rows of the words beside it read it.
enum class Kind : uint8_t {
  any,          // any number
  bare_whole,   // a whole number with nothing written after it, right after a noun
  time,         // a value with a unit of time
  nanometres,   // a length in nm
  temperature,  // a value with a unit of temperature
  unit,         // a value with any unit
};

// What a span claimed by a row of the words beside a value reaches.
enum class Reach : uint8_t {
  value,          // the value and its unit
  word_to_value,  // back to the word that says it: the words, then the value and its unit
  words_before,   // the words back to the word that says it, not the value: a measurement's own
};

// A walk of those rows over one writing: per token the roles claimed so
// far, which the rows read (a number a span holds is no other row's).
struct Beside {
  const Tokens& t;
  std::span<const SpanRole> written;  // the roles of the written forms
  const SpanReader& reader;
  RoleReading& out;
  std::optional<bool> absorbance;  // whether an absorbance is read, once asked

  // Whether no span holds the token: a value, or a number inside a name.
  bool free(size_t k) const { return out.roles[k] == SpanRole::value || out.roles[k] == SpanRole::in_name; }

  void claim(size_t first, size_t end, SpanRole role, std::string_view row, size_t words_from) {
    end = std::min(end, t.size());
    for (size_t k = first; k < end; ++k)
      if (k >= words_from || t[k].kind == TokenKind::word) out.roles[k] = role;
    out.spans.push_back({first, end, role, row, words_from});
  }
};

// A row of the words beside a value: the kind of value it reads, the word
// class that says what the value is and how far before the value (and
// right after its unit) that word may stand, in the value's own clause.
// A deciding row's nearest word decides among the rows of its kind; a row
// that does not decide holds only where no deciding word stands in the
// window. A row with a rule reads the condition that needs code.
struct BesideRow {
  std::string_view name;
  Kind kind;
  SpanRole verdict;
  WordClass cls = WordClass::number;
  uint8_t window = 0;  // words before the value
  bool after = false;  // or the word right after its unit
  bool decides = true;
  Reach reach = Reach::value;
  bool (*rule)(Beside&, size_t t, const NumberWritten& n, std::string_view name) = nullptr;
};

bool digits_at(const Tokens& t, size_t k) { return number_at(t, k) && digits_only(t[k].text); }

// The end of a run of numbers written together with "-" or "/" from the
// number at t ("2024-117", "2024-05-01", "15/01/2025"), with the numbers'
// count; {t + 1, 1} for a number alone.
std::pair<size_t, size_t> joined_run(const Tokens& t, size_t i) {
  size_t end = i + 1, count = 1;
  while (end + 1 < t.size() && ask_glued_at(t, end) && ask_glued_at(t, end + 1) &&
         (t[end].text == "-" || t[end].text == "/") && digits_at(t, end + 1)) {
    end += 2;
    ++count;
  }
  return {end, count};
}

// Whether the number is one of a run of values ("square 52, 47, 50", "free
// 1, 2, 4 nM", "lanes 1 to 4"): a list's, not a name's.
bool in_a_run(const Tokens& t, size_t i) {
  const auto joins = [](const QuestionToken& j) {
    return j.text == "," || j.text == "-" || value_words_is(j.lower, WordClass::run_joiner);
  };
  if (i + 2 < t.size() && joins(t[i + 1]) && number_at(t, i + 2)) return true;
  return i >= 2 && joins(t[i - 1]) && number_at(t, i - 2);
}

// Whether the number counts the plural noun after it that an input's
// description counts: "template 1000 copies" is 1000 copies of template.
// After a noun no description holds it is that thing's name: "passage 12
// cells" are cells at the twelfth passage.
bool counts_a_noun(const Beside& b, size_t i) {
  if (!word_at(b.t, i + 1)) return false;
  const std::string& w = b.t[i + 1].lower;
  const std::string normal = ask_normalize_word(w);
  if (normal == w || w.back() != 's' || !b.reader.describes_an_input(normal)) return false;
  return !word_at(b.t, i - 1) || b.reader.describes_an_input(ask_normalize_word(b.t[i - 1].lower));
}

// Whether the noun right before a bare whole number names a thing; a word
// the notations joined ("96-well plate") names by its last noun.
bool names_a_thing_by_last(const Beside& b, const QuestionToken& word) {
  const size_t blank = word.lower.rfind(' ');
  if (blank == std::string::npos) return b.reader.names_a_thing(word);
  QuestionToken last = word;
  last.text = word.text.substr(word.text.rfind(' ') + 1);
  last.lower = word.lower.substr(blank + 1);
  return b.reader.names_a_thing(last);
}

// The run of a whole number with nothing after it that makes it a quantity,
// right after a noun, and not one of a run of values: {end, count} of
// joined_run, or nothing.
std::optional<std::pair<size_t, size_t>> bare_after_noun(const Beside& b, size_t i) {
  if (!digits_only(b.t[i].text) || i == 0 || !word_at(b.t, i - 1) || counts_a_noun(b, i)) return std::nullopt;
  // "lot 2024-117", "lane 2-4": numbers written together are one name.
  const auto [end, count] = joined_run(b.t, i);
  if (count == 1 && in_a_run(b.t, i)) return std::nullopt;
  // "ligand 2-4 uM" is a range of values in the unit after it.
  if (count > 1 && !b.reader.number(end - 1).bare) return std::nullopt;
  return std::pair{end, count};
}

// "at day 3", "cycle 20": a point in time after a word of time.
bool time_point(Beside& b, size_t i, const NumberWritten&, std::string_view name) {
  const std::optional<std::pair<size_t, size_t>> run = bare_after_noun(b, i);
  if (!run) return false;  // and then a word stands before the number
  const std::string& w = b.t[i - 1].lower;
  if (!(value_words_is_time(w, false) || value_words_is(w, WordClass::time_point))) return false;
  if (run->second == 1) b.claim(i, i + 1, SpanRole::time_point, name, i);
  return true;  // a run of numbers after a word of time is nobody's
}

// "tube 9", "protein 8", "sample 14", "primer pair 3", "replicate 3 of 3":
// a whole number after a noun that names a thing is part of its name, with
// the nouns before it that no description holds.
bool noun_label(Beside& b, size_t i, const NumberWritten&, std::string_view name) {
  const std::optional<std::pair<size_t, size_t>> run = bare_after_noun(b, i);
  if (!run) return false;
  const auto [end, count] = *run;
  // "five 3-fold steps", "serial 3-fold dilutions": a fold, whatever word
  // stands before it, names no "five 3" or "serial 3".
  const bool fold = i + 2 < b.t.size() && b.t[i + 1].text == "-" && ask_glued_at(b.t, i + 1) &&
                    value_words_is(b.t[i + 2].lower, WordClass::fold);
  if (fold || !names_a_thing_by_last(b, b.t[i - 1])) return true;
  size_t first = i - 1;
  // "primer pair 3", "flow cell 2": the nouns before its noun that no
  // description holds are the name's too, at most two; a word assigned to a
  // name ("seq = ATGC Vial 4") is a value, no noun of this name.
  for (size_t k = i - 1; k-- > 0 && k + 3 >= i && word_at(b.t, k) &&
                         !(k > 0 && (b.t[k - 1].text == "=" || b.t[k - 1].text == ":")) &&
                         b.reader.names_a_thing(b.t[k]) && !b.reader.describes_an_input(ask_normalize_word(b.t[k].lower));)
    first = k;
  size_t last = end;
  // "replicate 3 of 3", "lane 2 of 12": the count is the name's too.
  if (count == 1 && end + 1 < b.t.size() && value_words_is(b.t[end].lower, WordClass::of_link) &&
      digits_at(b.t, end + 1) && !counts_a_noun(b, end + 1) && !b.reader.number(end + 1).unit &&
      !b.reader.number(end + 1).counted)
    last = end + 2;
  b.claim(first, last, SpanRole::name, name, first);
  return true;
}

// "clone 3B": capitals written onto a number after a thing's noun, whatever
// unit they could be.
bool lettered_label(Beside& b, size_t i, const NumberWritten&, std::string_view name) {
  const size_t end = span_label_end(b.t, i);
  if (end != i + 2 || !word_at(b.t, i - 1) || !b.reader.names_a_thing(b.t[i - 1])) return false;
  b.claim(i - 1, end, SpanRole::name, name, i - 1);
  return true;
}

// Whether the question measures an absorbance: it writes one ("A260",
// "OD600", "absorbance") or the capability reads one.
bool measures_absorbance(const Beside& b) {
  for (const QuestionToken& w : b.t) {
    if (w.kind != TokenKind::word) continue;
    if (value_words_is(w.lower, WordClass::absorbance)) return true;
    const size_t letters = w.lower.starts_with("od") ? 2 : w.lower.starts_with("a") ? 1 : 0;
    if (letters > 0 && w.lower.size() == letters + 3 && digits_only(std::string_view(w.lower).substr(letters)))
      return true;
  }
  return b.reader.reads_absorbance();
}

// Whether a word is a verb that reads a light ("read at", "measured at").
bool reading_verb(const QuestionToken& w) {
  return value_words_is(w.lower, WordClass::reading_verb) || ask_is_verb_or_adverb_form(w.lower);
}

// Beside an absorbance a length in nm is the light's ("at 340 nm", "λ = 260
// nm", "(280 nm)", "read at a wavelength of 260 nm", a bare "260 nm"): no
// cuvette is nanometres long. Only words that name the path ("path length
// 500 nm") or an input's own symbol assigned it ("l = 500 nm") make it a
// length of the sample. The span starts at the words of its phrase, back to
// the verb that read it and the absorbance named before that verb.
bool wavelength(Beside& b, size_t i, const NumberWritten& n, std::string_view name) {
  const Tokens& t = b.t;
  if (!value_words_is(n.unit_text, WordClass::nanometre)) return false;
  if (!b.absorbance) b.absorbance = measures_absorbance(b);
  if (!*b.absorbance) return false;
  if (i >= 2 && (t[i - 1].text == "=" || t[i - 1].text == ":") && word_at(t, i - 2) && b.reader.is_input_symbol(t[i - 2]))
    return false;
  for (size_t k = i, n = 0; k-- > 0 && n < 4 && t[k].kind != TokenKind::number; ++n)
    if (value_words_is(t[k].lower, WordClass::path)) return false;
  // The words of its phrase back to the verb that read it ("read at",
  // "measured at a wavelength of"), at most six.
  size_t from = i;
  for (size_t k = i, n = 0; k-- > 0 && n < 6; ++n) {
    const QuestionToken& w = t[k];
    const bool joins = w.text == "=" || w.text == ":" || w.text == "(";
    if (w.kind != TokenKind::word && !joins) break;
    if (joins || value_words_is(w.lower, WordClass::wavelength) || value_words_is(w.lower, WordClass::wavelength_joiner)) {
      from = k;
      continue;
    }
    if (k + 1 < t.size() && value_words_is(t[k + 1].lower, WordClass::condition_linker) && reading_verb(w)) from = k;
    break;
  }
  while (from < i && t[from].kind != TokenKind::word) ++from;
  // The absorbance read there, named before its verb: "OD measured at 260
  // nm", "optical density read at 600 nm"; without a verb ("absorbance at
  // 280 nm = 0.9") the name is the value's after it.
  const bool after_verb = from < i && !value_words_is(t[from].lower, WordClass::condition_linker) && word_at(t, from) &&
                          reading_verb(t[from]);
  for (size_t n = 0; after_verb && n < 2 && from > 0 && word_at(t, from - 1); ++n) {
    if (!value_words_is_any(t[from - 1].lower, t[from - 1].lower, {WordClass::absorbance, WordClass::absorbance_part}))
      break;
    --from;
  }
  b.claim(from, i + 1 + n.unit_tokens, SpanRole::elsewhere, name, i);
  return true;
}

// The table of the words beside a value, in this order: the first row that
// claims decides. A row of a kind reads only values of that kind.
constexpr BesideRow kBesideRows[] = {
    {"a thing's name written with its letters", Kind::any, SpanRole::name, WordClass::number, 0, false, true,
     Reach::value, lettered_label},
    {"a point in time after a word of time", Kind::bare_whole, SpanRole::time_point, WordClass::number, 0, false,
     true, Reach::value, time_point},
    {"a thing's name and its number", Kind::bare_whole, SpanRole::name, WordClass::number, 0, false, true,
     Reach::value, noun_label},
    // "td was 5 h earlier", "previously the doubling time was 5 h": a value
    // of another time than the one asked about, said right after its unit
    // or a few words before it in its clause.
    {"a value of another time", Kind::time, SpanRole::elsewhere, WordClass::another_time, 5, true},
    {"a wavelength beside an absorbance", Kind::nanometres, SpanRole::elsewhere, WordClass::number, 0, false, true,
     Reach::value, wavelength},
    // What the nearest words before a temperature say of it: measured at it
    // ("measured at 25 °C", "the assay at 30 °C"), it is the measurement's
    // own, whatever was stored at another; kept, stored or shipped at it, no
    // temperature of the sample measured; overnight or on ice, often the
    // measurement's own, and offered.
    {"a temperature the measurement is taken at", Kind::temperature, SpanRole::measured, WordClass::measuring, 4,
     false, true, Reach::words_before},
    {"a kept sample's temperature", Kind::temperature, SpanRole::elsewhere, WordClass::keeping, 4, false, true,
     Reach::word_to_value},
    {"a handled sample's temperature", Kind::temperature, SpanRole::offered, WordClass::handling, 4, false, false},
    // "read in a 1 cm cuvette": the verb of the measurement is read with its
    // value, of any kind.
    {"a value the measurement is taken at", Kind::unit, SpanRole::measured, WordClass::measuring, 4, false, true,
     Reach::words_before},
};

// The kinds of the value at t, as the rows read it.
Dimension only_dimension(BaseDim base) {
  Dimension d;
  d[base] = Exponent{1, 1};
  return d;
}

bool of_kind(const NumberWritten& n, Kind kind) {
  static const Dimension time = only_dimension(BaseDim::Time), length = only_dimension(BaseDim::Length),
                         temperature = only_dimension(BaseDim::Temperature);
  const auto only = [&](BaseDim base) {
    return n.dim == (base == BaseDim::Time ? time : base == BaseDim::Length ? length : temperature);
  };
  switch (kind) {
    case Kind::any: return true;
    case Kind::bare_whole: return n.bare;
    case Kind::time: return n.unit && !n.percent && only(BaseDim::Time);
    case Kind::nanometres: return n.unit && !n.percent && only(BaseDim::Length);
    case Kind::temperature: return n.unit && !n.percent && only(BaseDim::Temperature);
    case Kind::unit: return n.unit && !n.percent;
  }
  return false;
}

// The rows of one kind that read a word's class, from `first` on: the
// nearest word of a deciding row's class within the window (or right after
// the value's unit) decides; else a row that does not decide holds where
// its word stands in the window. Claims and returns true where a row holds.
bool window_rows(Beside& b, size_t i, const NumberWritten& n, size_t first) {
  const Kind kind = kBesideRows[first].kind;
  const size_t end = i + 1 + n.unit_tokens;
  const BesideRow* held = nullptr;
  size_t held_at = i;
  // The span of a row that holds, its word at k.
  const auto holds = [&](const BesideRow& row, size_t k) {
    b.claim(row.reach == Reach::value ? i : k, row.reach == Reach::words_before ? i : end, row.verdict, row.name, i);
    return true;
  };
  // Right after the unit.
  for (size_t r = first; r < std::size(kBesideRows) && kBesideRows[r].kind == kind; ++r)
    if (kBesideRows[r].after && word_at(b.t, end) && value_words_is(b.t[end].lower, kBesideRows[r].cls))
      return holds(kBesideRows[r], i);
  size_t window = 0;
  for (size_t r = first; r < std::size(kBesideRows) && kBesideRows[r].kind == kind; ++r)
    window = std::max<size_t>(window, kBesideRows[r].window);
  for (size_t k = i, n = 0; k-- > 0 && n < window && b.t[k].kind == TokenKind::word; ++n) {
    for (size_t r = first; r < std::size(kBesideRows) && kBesideRows[r].kind == kind; ++r) {
      const BesideRow& row = kBesideRows[r];
      if (n >= row.window || !value_words_is(b.t[k].lower, row.cls)) continue;
      if (row.decides) return holds(row, k);
      if (held == nullptr) {
        held = &row;
        held_at = k;
      }
    }
  }
  return held != nullptr && holds(*held, held_at);
}

// The rows of the words beside the number at i, in the table's order.
void beside_number(Beside& b, size_t i) {
  const NumberWritten n = b.reader.number(i);
  for (size_t r = 0; r < std::size(kBesideRows);) {
    const BesideRow& row = kBesideRows[r];
    size_t next = r + 1;
    while (row.rule == nullptr && next < std::size(kBesideRows) && kBesideRows[next].rule == nullptr &&
           kBesideRows[next].kind == row.kind)
      ++next;
    if (of_kind(n, row.kind) && (row.rule != nullptr ? row.rule(b, i, n, row.name) : window_rows(b, i, n, r))) return;
    r = next;
  }
}

// "batch 2024-03-07", "SOP v1.3", "sample no. 14": the noun a name, a date
// or a label of the written forms stands after is that name's, where it
// names a thing: no word the question asks about.
bool noun_of_a_name(Beside& b, size_t k, std::string_view name) {
  const Tokens& t = b.t;
  if (k + 1 >= t.size() || k + 1 >= b.written.size() || !span_role_no_value(b.written[k + 1]) ||
      span_role_no_value(b.written[k]) || t[k + 1].kind == TokenKind::symbol ||
      (k >= 1 && (t[k - 1].text == "=" || t[k - 1].text == ":")) || b.reader.is_any_symbol(t[k].lower) ||
      !b.reader.names_a_thing(t[k]))
    return false;
  b.claim(k, k + 1, SpanRole::name, name, k);
  return true;
}

// "well B7", "buffer B2": a well's name after a thing's noun; an input's
// symbol ("stock C1") is none.
bool well_name(Beside& b, size_t k, std::string_view name) {
  if (!span_well_name_at(b.t, k) || b.reader.is_any_symbol(b.t[k].lower) || !b.reader.names_a_thing(b.t[k - 1]))
    return false;
  b.claim(k - 1, k + 1, SpanRole::name, name, k - 1);
  return true;
}

// The rows of the words beside a value read at a word, in this order.
struct BesideWordRow {
  std::string_view name;
  bool (*rule)(Beside&, size_t k, std::string_view name);
};
constexpr BesideWordRow kBesideWordRows[] = {
    {"the noun a written name stands after", noun_of_a_name},
    {"a well's name after a thing's noun", well_name},
};

}  // namespace

std::vector<RoleSpan> span_roles_read(const std::vector<QuestionToken>& tokens) {
  std::vector<RoleSpan> out;
  size_t covered = 0;  // tokens before this are in a span already
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (i < covered) continue;
    if (i > 0 && tokens[i - 1].text == "^") continue;  // an exponent is its number's
    const TokenKind kind = tokens[i].kind;
    if (kind != TokenKind::number && kind != TokenKind::word) continue;
    for (const Row& row : kind == TokenKind::number ? std::span<const Row>(kNumberRows) : std::span<const Row>(kWordRows)) {
      if (Claim c = row.claims(tokens, i)) {
        c->first = c->words_from = std::max(c->first, covered);
        c->row = row.name;
        out.push_back(*c);
        covered = c->end;
        break;
      }
    }
    // A value's further digits ("9" of "0,9") start no span of their own.
    if (kind == TokenKind::number && i >= covered) covered = number_end(tokens, i);
  }
  return out;
}

std::vector<SpanRole> span_roles_per_token(const std::vector<QuestionToken>& tokens) {
  std::vector<SpanRole> roles(tokens.size(), SpanRole::value);
  for (const RoleSpan& s : span_roles_read(tokens))
    for (size_t k = s.first; k < s.end && k < roles.size(); ++k) roles[k] = s.role;
  return roles;
}

RoleReading span_roles_read(const std::vector<QuestionToken>& tokens, std::span<const SpanRole> written,
                            const SpanReader& reader) {
  RoleReading out;
  out.roles.assign(written.begin(), written.end());
  out.roles.resize(tokens.size(), SpanRole::value);
  Beside b{tokens, written, reader, out, std::nullopt};
  for (size_t k = 0; k < tokens.size(); ++k) {
    if (tokens[k].kind == TokenKind::word)
      for (const BesideWordRow& row : kBesideWordRows)
        if (b.free(k) && row.rule(b, k, row.name)) break;
    if (tokens[k].kind != TokenKind::number || !b.free(k) || (k > 0 && tokens[k - 1].text == "^")) continue;
    beside_number(b, k);
  }
  return out;
}

std::vector<std::string_view> span_roles_rows() {
  std::vector<std::string_view> out;
  for (const Row& row : kNumberRows) out.push_back(row.name);
  for (const Row& row : kWordRows) out.push_back(row.name);
  for (const BesideWordRow& row : kBesideWordRows) out.push_back(row.name);
  for (const BesideRow& row : kBesideRows) out.push_back(row.name);
  return out;
}


size_t span_id_mark_at(const std::vector<QuestionToken>& tokens, size_t k) {
  if (k >= tokens.size() || (tokens[k].kind != TokenKind::word && tokens[k].text != "#") ||
      !value_words_is(tokens[k].lower, WordClass::id_mark))
    return 0;
  if (ask_glued_at(tokens, k + 1) && tokens[k + 1].text == ".") return 2;
  return tokens[k].lower == "no" ? 0 : 1;  // "no" alone refuses; "no." numbers
}

size_t span_id_mark_before(const std::vector<QuestionToken>& tokens, size_t t) {
  if (t >= 2 && t <= tokens.size() && span_id_mark_at(tokens, t - 2) == 2) return 2;
  return t >= 1 && t <= tokens.size() && span_id_mark_at(tokens, t - 1) == 1 ? 1 : 0;
}

bool span_well_name_at(const std::vector<QuestionToken>& tokens, size_t t) {
  if (t == 0 || !word_at(tokens, t) || !word_at(tokens, t - 1)) return false;
  const std::string& w = tokens[t].text;
  size_t letters = 0;
  while (letters < w.size() && is_ascii_upper(static_cast<unsigned char>(w[letters]))) ++letters;
  const size_t digits = w.size() - letters;
  return letters >= 1 && letters <= 2 && digits >= 1 && digits <= 2 && digits_only(std::string_view(w).substr(letters));
}

bool span_names_a_label(const QuestionToken& word) {
  if (word.kind != TokenKind::word || utf8_char_count(word.lower) < 3) return false;
  const std::string w = ask_without_apostrophes(word.lower);
  return !ask_is_stop_word(w) && !value_words_is_time(w, false) &&
         !value_words_is_any(w, w, {WordClass::phrase_ending, WordClass::leading, WordClass::question_word,
                                    WordClass::complement_opener});
}

bool span_name_letters_at(const std::vector<QuestionToken>& tokens, size_t k) {
  if (k == 0 || !word_at(tokens, k) || tokens[k].space_before) return false;
  const std::string& w = tokens[k].text;
  if (w.size() <= 2 && std::all_of(w.begin(), w.end(), [](char c) { return is_ascii_upper(static_cast<unsigned char>(c)); }))
    return true;
  // One small letter that is no unit: "4b", not "5s" or "2d".
  return w.size() == 1 && is_ascii_lower(static_cast<unsigned char>(w[0])) && !units_read_written(w).has_value();
}

size_t span_label_end(const std::vector<QuestionToken>& tokens, size_t t) {
  if (t == 0 || t >= tokens.size()) return 0;
  if (span_well_name_at(tokens, t)) return span_names_a_label(tokens[t - 1]) ? t + 1 : 0;
  if (!digits_at(tokens, t)) return 0;
  if (span_id_mark_before(tokens, t) == 0 && (!tokens[t].space_before || !span_names_a_label(tokens[t - 1]))) return 0;
  // "clone 3B", "exercise 4b": letters written onto the number are the
  // name's.
  return t + 1 + (span_name_letters_at(tokens, t + 1) ? 1 : 0);
}

}  // namespace qd
