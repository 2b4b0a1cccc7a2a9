// The walker and its table of rows. Each row looks at the number token it
// is handed (and the tokens around it) and either claims a span with its
// role or passes; the first row that claims decides. A number no row
// claims is a value.
#include "pack/span_roles.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>

#include "pack/units_written.h"
#include "pack/value_words.h"
#include "text/ascii.h"
#include "text/num_text.h"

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

Claim claim(size_t first, size_t end, SpanRole role, std::string_view row) {
  return RoleSpan{first, end, role, row};
}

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
  return claim(i, i + 5, SpanRole::date, "a date in digits");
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
      return claim(i, after + 1 + (after + 1 < t.size() && year(t[after + 1]) ? 1 : 0), SpanRole::date,
                   "a date with its month");
    if (i >= 2 && t[i - 1].lower == "the" && t[i - 2].lower == "on") return claim(i, i + 2, SpanRole::date, "a day");
    if (i > 0 && is_month(t[i - 1])) {
      size_t end = i + 2;
      if (end + 1 < t.size() && t[end].text == "," && year(t[end + 1])) end += 2;
      else if (end < t.size() && year(t[end])) end += 1;
      return claim(i - 1, end, SpanRole::date, "a date with its month");
    }
  }
  if (day_of_month(number) && i + 1 < t.size() && is_month(t[i + 1]))
    return claim(i, i + 2 + (i + 2 < t.size() && year(t[i + 2]) ? 1 : 0), SpanRole::date, "a date with its month");
  if (i > 0 && is_month(t[i - 1]) && (day_of_month(number) || year(number))) {
    size_t end = i + 1;
    if (day_of_month(number) && end + 1 < t.size() && t[end].text == "," && year(t[end + 1])) end += 2;
    return claim(i - 1, end, SpanRole::date, "a date with its month");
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
    return claim(i, end + 1, SpanRole::clock_time, "a time of day");
  }
  const bool colon = end == i + 3;
  // "td = 08:30": a value given to a symbol, hours and minutes, no time of
  // day without its half of the day.
  if (i > 0 && text_at(t, i - 1, "=")) return std::nullopt;
  const bool quantity_after = end < t.size() && (t[end].text == "%" || (word_at(t, end) && t[end].lower.size() <= 3 &&
                                                                      !ask_is_stop_word(t[end].lower)));
  // "started 08:15": an hour written with its zero is a clock's.
  const bool padded = colon && text.size() == 2 && text[0] == '0';
  if ((linked || padded) && colon && !quantity_after) return claim(i, end, SpanRole::clock_time, "a time of day");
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
  return claim(i - 1, i + 1, SpanRole::name, "a time noun's label");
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
  return claim(i, after + 2, SpanRole::name, "a chemical name's locants");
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
  return claim(i - 1, end, SpanRole::name, "digits written onto a word");
}

// "t1/2 = 2 h": a half-life's symbol, a fraction written into its name.
Claim fraction_in_symbol(const Tokens& t, size_t i) {
  if (i < 2 || !text_at(t, i - 1, "/") || !ask_glued_at(t, i - 1) || !ask_glued_at(t, i) || !word_at(t, i - 2))
    return std::nullopt;
  if (!value_words_is(t[i - 2].lower + "/" + t[i].text, WordClass::half_life)) return std::nullopt;
  return claim(i - 2, i + 1, SpanRole::name, "a half-life's symbol");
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
  return claim(k - 1, end, SpanRole::name, "a reference to a part of a text or a version");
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
  return claim(first, end, SpanRole::name, "a number after an identifier's mark");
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
  return claim(i, end, SpanRole::name, "a code written with letters");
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
  return claim(mark, end, SpanRole::tolerance, "a tolerance after its value");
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
  return claim(i, k + 3, SpanRole::label_list, "a list of labels");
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
  return claim(i, x + 2, SpanRole::name, "a solution's strength");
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
    if (catalogue_word(t, i)) return claim(i, i + 1, SpanRole::name, "a catalogue's or a model's number");
    if (!letters_and_digits(t[i])) return std::nullopt;
    const size_t end = after_genotype(t, i + 1);
    if (!word_at(t, end) || !value_words_is(t[end].lower, WordClass::name_head)) return std::nullopt;
    return claim(i, end + 1, SpanRole::name, "a named thing of the bench");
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
  return claim(i, end, SpanRole::name, "a named thing of the bench");
}

// "50 mM Tris-HCl", "150 mM NaCl": a buffer's or a reagent's concentration
// written before its name, the name's unless an input of its kind reads it
// (the solutes of an osmolarity are so written).
Claim reagent_strength(const Tokens& t, size_t i) {
  // The name first: most units stand before no name, and reading a unit
  // costs more than looking a word up.
  const size_t k = number_end(t, i);
  if (!word_at(t, k + 1) || !named_as_any(t[k + 1], {WordClass::buffer_name, WordClass::reagent_name}) ||
      !word_at(t, k) || !units_read_written(t[k].text))
    return std::nullopt;
  return claim(i, k + 1, SpanRole::in_name, "a reagent's concentration before its name");
}

// "HEPES pH 7.4", "Tris-HCl pH 8.0": a buffer's pH, its name's unless an
// input of a pH takes it.
Claim buffer_ph(const Tokens& t, size_t i) {
  if (i < 2 || t[i - 1].lower != "ph" || !word_at(t, i - 2) || !value_words_is(t[i - 2].lower, WordClass::buffer_name))
    return std::nullopt;
  return claim(i, number_end(t, i), SpanRole::in_name, "a buffer's pH");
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
  return claim(i, end + 1, SpanRole::in_name, "a reagent's per cent");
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
  return claim(i, back, SpanRole::withdrawn, "a value a correction withdraws");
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
  return claim(i - 2, end, SpanRole::name, "a model's name and number");
}

// "SOP v2", "protocol v3": a version written as one word after a text's
// name. Alone, "v2" may be an input's symbol (a second volume).
Claim version_word(const Tokens& t, size_t i) {
  const std::string& w = t[i].lower;
  if (i == 0 || w.size() < 2 || w[0] != 'v' || w.find_first_not_of("0123456789", 1) != std::string::npos ||
      !word_at(t, i - 1) || !value_words_is(t[i - 1].lower, WordClass::reference))
    return std::nullopt;
  return claim(i - 1, i + 1, SpanRole::name, "a reference to a part of a text or a version");
}

using Row = Claim (*)(const Tokens&, size_t);

// The table: in this order, the first row that claims decides. The rows of
// numbers are tried at a number, the rows of words at a word.
constexpr std::array<Row, 18> kNumberRows = {
    digit_date, month_date, clock_time, time_label,    tolerance,        locants,          digits_onto_word,
    fraction_in_symbol, model_number, reference, id_mark, code_shape,    label_list,       strength,
    reagent_strength, buffer_ph, reagent_share, withdrawn,
};
constexpr std::array<Row, 2> kWordRows = {named_thing, version_word};

}  // namespace

std::vector<RoleSpan> span_roles_read(const std::vector<QuestionToken>& tokens) {
  std::vector<RoleSpan> out;
  size_t covered = 0;  // tokens before this are in a span already
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (i < covered) continue;
    if (i > 0 && tokens[i - 1].text == "^") continue;  // an exponent is its number's
    const TokenKind kind = tokens[i].kind;
    if (kind != TokenKind::number && kind != TokenKind::word) continue;
    for (const Row row : kind == TokenKind::number ? std::span<const Row>(kNumberRows) : std::span<const Row>(kWordRows)) {
      if (Claim c = row(tokens, i)) {
        c->first = std::max(c->first, covered);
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

std::string_view span_role_name(SpanRole role) {
  switch (role) {
    case SpanRole::value: return "value";
    case SpanRole::name: return "name";
    case SpanRole::date: return "date";
    case SpanRole::clock_time: return "clock time";
    case SpanRole::label_list: return "labels";
    case SpanRole::withdrawn: return "withdrawn";
    case SpanRole::tolerance: return "tolerance";
    case SpanRole::in_name: return "in a name";
  }
  return "value";
}

std::vector<SpanRole> span_roles_per_token(const std::vector<QuestionToken>& tokens) {
  std::vector<SpanRole> roles(tokens.size(), SpanRole::value);
  for (const RoleSpan& s : span_roles_read(tokens))
    for (size_t k = s.first; k < s.end && k < roles.size(); ++k) roles[k] = s.role;
  return roles;
}

}  // namespace qd
