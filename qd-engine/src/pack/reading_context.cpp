// reading_context.cpp: the evidence of one writing about its decimal mark.
#include "pack/reading_context.h"

#include <algorithm>
#include <vector>

#include "pack/span_roles.h"
#include "pack/units_written.h"
#include "pack/value_words.h"
#include "text/ascii.h"
#include "text/tokens.h"
#include "text/unicode_text.h"

namespace qd {

namespace {

bool context_digit_at(std::string_view t, size_t i) { return i < t.size() && is_ascii_digit(static_cast<unsigned char>(t[i])); }

bool is_mark(char c) { return c == '.' || c == ','; }

// What the writing's numbers say: the first number whose point, and the
// first whose comma, reads as a decimal mark and nothing else.
struct Marks {
  std::string point;  // "0.2", "12,500.5"
  std::string comma;  // "7,5", "1.000.000"
};

// One run of digits and marks as written, "12,500.5".
struct Run {
  std::vector<std::string_view> groups;  // the digits between marks
  std::vector<char> marks;               // marks[i] stands after groups[i]
};

// A leading group of thousands: one to three digits, no leading zero.
bool context_leads_thousands(std::string_view g) { return !g.empty() && g.size() <= 3 && g[0] != '0'; }

bool groups_of_three(const Run& run, size_t from, size_t to) {
  for (size_t k = from; k < to; ++k) {
    if (run.groups[k].size() != 3) return false;
  }
  return true;
}

// The decimal mark a run shows, or 0 where it shows none: "0.2", "1.5e3",
// "7,5" and "0,250" show theirs; "1.000.000" and "1.234,5" a comma,
// "12,500.5" a point; "13.000" and "2,500" read two ways and show none.
// Commas alone in two or more places ("1,000,000", "52,48,55") may part the
// entries of a list and show none.
char decimal_mark_of(const Run& run) {
  const size_t n = run.marks.size();
  if (n == 0) return 0;
  const char first = run.marks.front();
  const char last = run.marks.back();
  bool same = true;
  for (size_t k = 0; k + 1 < n; ++k) same = same && run.marks[k] == first;
  if (same && last == first) {
    if (n == 1) {
      const bool two_ways = context_leads_thousands(run.groups[0]) && run.groups[1].size() == 3;
      return two_ways ? 0 : first;
    }
    if (first == ',') return 0;
    // "1.000.000": points between thousands, so the decimal mark is a comma.
    return context_leads_thousands(run.groups[0]) && groups_of_three(run, 1, n + 1) ? ',' : 0;
  }
  // "12,500.5", "1.234,5": groups of thousands, then the decimal mark once.
  if (same && context_leads_thousands(run.groups[0]) && groups_of_three(run, 1, n)) return last;
  return 0;
}

// The run of a number written at tokens[i] with the digits and marks glued
// to it ("12" "," "500.5" is "12,500.5"), and the token after it.
struct NumberRun {
  std::string text;
  size_t end = 0;
};

bool has_exponent(std::string_view number) { return number.find_first_of("eE") != std::string_view::npos; }

NumberRun number_run(const std::vector<QuestionToken>& t, size_t i) {
  NumberRun run{t[i].text, i + 1};
  // An exponent ends the number ("1.500,1e+00,4,8": the comma after 1e+00
  // is the list's).
  while (run.end < t.size() && !t[run.end].space_before && !has_exponent(t[run.end - 1].text)) {
    const QuestionToken& next = t[run.end];
    if (next.kind == TokenKind::number && (next.text.front() == '.' || run.text.back() == ',' ||
                                           run.text.back() == '.')) {
      run.text += next.text;
    } else if ((next.text == "," || next.text == ".") && run.end + 1 < t.size() && !t[run.end + 1].space_before &&
               t[run.end + 1].kind == TokenKind::number) {
      run.text += next.text;
    } else {
      break;
    }
    ++run.end;
  }
  return run;
}

// The groups and marks of a run's text, as written.
Run run_of(std::string_view text) {
  Run run;
  size_t i = 0;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  size_t end = i;
  while (context_digit_at(text, end)) ++end;
  run.groups.push_back(text.substr(i, end - i));
  while (end + 1 < text.size() && is_mark(text[end]) && context_digit_at(text, end + 1)) {
    const size_t from = end + 1;
    size_t to = from;
    while (context_digit_at(text, to)) ++to;
    run.marks.push_back(text[end]);
    run.groups.push_back(text.substr(from, to - from));
    end = to;
  }
  return run;
}

// Whether a comma of a list of numbers stands right before the token at
// `at` ("4, 7,5") or right after the run ending before `end` ("7,5, 9").
bool list_comma_before(const std::vector<QuestionToken>& t, size_t at) {
  return at >= 2 && t[at - 1].text == "," && t[at - 2].kind == TokenKind::number;
}
bool list_comma_after(const std::vector<QuestionToken>& t, size_t end) {
  return end + 1 < t.size() && t[end].text == "," &&
         (t[end + 1].kind == TokenKind::number || (t[end + 1].text == "-" && end + 2 < t.size() &&
                                                   t[end + 2].kind == TokenKind::number));
}

// What a writing's numbers say of its decimal mark: read from its measured
// values only (a unit, a per cent, its quantity's word or symbol: "pH
// 7,4", "0,9 % NaCl"). The digits of a name, a date, a time of day or a
// list of labels (span_roles.h), and a number after any other word, say
// nothing of how the writer writes decimals.
void read_marks(std::string_view writing, Marks& out);

// The marks of a value's own text, as typed in a box or a list.
void read_value_marks(std::string_view t, Marks& out);

// The run's digits and marks as a person reads them in a message: no sign,
// no exponent ("3,32" of "-3,32", "2.5" of "2.5e-6").
std::string example_of(const Run& run) {
  std::string text(run.groups.front());
  for (size_t k = 0; k < run.marks.size(); ++k) text += run.marks[k] + std::string(run.groups[k + 1]);
  return text;
}

// The text of tokens [from, to) as written: a blank where one stood.
std::string tokens_text(const std::vector<QuestionToken>& t, size_t from, size_t to) {
  std::string text;
  for (size_t k = from; k < to; ++k) text += (k > from && t[k].space_before ? " " : "") + t[k].text;
  return text;
}

// The most tokens a unit written after a number spans ("M-1 cm-1").
constexpr size_t kUnitTokens = 7;

// Whether a unit, a per cent or a count multiplier is written after the
// number that ends before `end` ("5 mL", "2 1/h", "0,9 %", "3 M-1 cm-1", "2,5
// k cells").
bool unit_after(const std::vector<QuestionToken>& t, size_t end) {
  if (end >= t.size()) return false;
  if (t[end].text == "%") return true;
  if (t[end].kind == TokenKind::word && value_words_multiplier(t[end].lower)) return true;
  if (t[end].kind != TokenKind::word && !(t[end].kind == TokenKind::number && t[end].text == "1")) return false;
  for (size_t k = end + 1; k <= t.size() && k <= end + kUnitTokens; ++k) {
    const QuestionToken& last = t[k - 1];
    if (last.text == "," || last.text == ";" || last.kind == TokenKind::list) break;
    if (last.kind == TokenKind::word && units_read_written(tokens_text(t, end, k))) return true;
  }
  return false;
}

// Whether the number that starts at `start` stands after a word that says
// which quantity it is: a quantity word of the lexicon ("pH 7,4", "OD of
// 0.6", "temperature was 36,5") or a symbol given its value ("T = 36,5",
// "Ct: 24,15").
bool named_before(const std::vector<QuestionToken>& t, size_t start) {
  if (start == 0) return false;
  size_t k = start - 1;
  if (t[k].text == "=" || t[k].text == ":") return k > 0 && t[k - 1].kind == TokenKind::word;
  if (t[k].kind == TokenKind::word && !value_words_is(t[k].lower, WordClass::quantity) && k > 0) {
    const std::string_view link = t[k].lower;
    if (link == "of" || link == "is" || link == "was" || link == "at" || link == "to") --k;
  }
  return t[k].kind == TokenKind::word && value_words_is(t[k].text, t[k].lower, WordClass::quantity);
}

// Whether a run is written with two or more of one mark ("12.345.678",
// "1,000,000"): with no unit it is a code or a count, no measured value.
bool repeats_its_mark(const Run& run) {
  return run.marks.size() >= 2 &&
         std::all_of(run.marks.begin(), run.marks.end(), [&](char m) { return m == run.marks.front(); });
}

// One number of a writing, as far as its marks go.
struct WrittenNumber {
  size_t start = 0;
  size_t end = 0;  // the token after it
  std::string text;
  bool measured = false;
};

// Only a measured value is evidence of its writer's marks: a number with a
// unit or a per cent after it, or with the word of its quantity or its
// symbol before it; the numbers of one list ("t = 0, 0.5, 1 h") are one
// writing's values alike. A number after any other word ("lot 7.2", "vial
// 3.4"), a code with one mark repeated, and the spans the table of roles
// reads as no value (names, dates, clock times, labels, locants) say
// nothing of how the writer writes decimals.
void read_marks(const std::vector<QuestionToken>& t, Marks& out) {
  const std::vector<SpanRole> roles = span_roles_per_token(t);
  std::vector<WrittenNumber> numbers;
  for (size_t i = 0; i < t.size(); ++i) {
    // A list written in brackets is a writing of its own numbers.
    if (t[i].kind == TokenKind::list && t[i].text.size() >= 2) {
      read_value_marks(std::string_view(t[i].text).substr(1, t[i].text.size() - 2), out);
      continue;
    }
    if (t[i].kind != TokenKind::number) continue;
    const NumberRun run = number_run(t, i);
    const size_t start = i;
    i = run.end - 1;
    if (span_role_no_value(roles[start])) continue;
    const bool unit = unit_after(t, run.end);
    if (!unit && repeats_its_mark(run_of(run.text))) continue;
    numbers.push_back(WrittenNumber{start, run.end, run.text, unit || named_before(t, start)});
  }
  // A list's entries, apart at commas, semicolons or "and", are measured
  // where one of them is.
  for (size_t k = 0; k + 1 < numbers.size(); ++k) {
    const size_t gap = numbers[k + 1].start - numbers[k].end;
    const bool joined = gap == 1 && (t[numbers[k].end].text == "," || t[numbers[k].end].text == ";" ||
                                     t[numbers[k].end].lower == "and");
    if (!joined) continue;
    if (numbers[k].measured || numbers[k + 1].measured) {
      size_t from = k, to = k + 1;
      while (to + 1 < numbers.size() && numbers[to + 1].start - numbers[to].end == 1 &&
             (t[numbers[to].end].text == "," || t[numbers[to].end].text == ";" || t[numbers[to].end].lower == "and"))
        ++to;
      for (size_t j = from; j <= to; ++j) numbers[j].measured = true;
    }
  }
  for (const WrittenNumber& number : numbers) {
    if (!number.measured) continue;
    const Run digits = run_of(number.text);
    const char mark = decimal_mark_of(digits);
    if (mark == 0) continue;
    // A comma inside a run that stands between a list's commas ("16, 29,5,
    // 49") may be one of the list's: it shows nothing. Between semicolons
    // ("0,15; 0,30") the commas are the numbers' own, and so is one before
    // the words of the next clause ("C = 7,5, V = 10 mL").
    const bool in_comma_list = list_comma_before(t, number.start) || list_comma_after(t, number.end);
    if (number.text.find(',') != std::string::npos && in_comma_list) continue;
    std::string& example = mark == '.' ? out.point : out.comma;
    if (example.empty()) example = example_of(digits);
  }
}

// The writing read in pieces the tokeniser takes whole, at line breaks.
void read_marks(std::string_view writing, Marks& out) {
  while (!writing.empty()) {
    size_t cut = writing.size();
    if (cut > kAskMaxChars) {
      cut = writing.rfind('\n', kAskMaxChars);
      if (cut == std::string_view::npos || cut == 0) cut = kAskMaxChars;
    }
    read_marks(ask_tokenize(writing.substr(0, cut)), out);
    writing.remove_prefix(cut);
  }
}

// In a value's own text (a box, a list's entries), whether a comma of a list
// of numbers stands just before `at` ("4, 7,5") or from `end` on ("7,5, 9").
bool comma_between_numbers_before(std::string_view t, size_t at) {
  while (at > 0 && (t[at - 1] == ' ' || t[at - 1] == '\t')) --at;
  if (at == 0 || t[at - 1] != ',') return false;
  --at;
  while (at > 0 && (t[at - 1] == ' ' || t[at - 1] == '\t')) --at;
  return at > 0 && context_digit_at(t, at - 1);
}
bool comma_between_numbers_after(std::string_view t, size_t end) {
  while (end < t.size() && (t[end] == ' ' || t[end] == '\t')) ++end;
  if (end >= t.size() || t[end] != ',') return false;
  ++end;
  while (end < t.size() && (t[end] == ' ' || t[end] == '\t')) ++end;
  return context_digit_at(t, end) || (end < t.size() && t[end] == '-');
}

// The marks of a value's own text, as typed in a box or a list: its digits
// are all its numbers' (no names stand in a value), read as they are
// written, without the table of roles a writing's words need.
void read_value_marks(std::string_view t, Marks& out) {
  size_t i = 0;
  Run run;  // one for every number, its room kept
  // Once both marks are shown, the writer's mark is none whatever follows.
  while (i < t.size() && (out.point.empty() || out.comma.empty())) {
    if (!context_digit_at(t, i) || (i > 0 && (context_digit_at(t, i - 1) || is_mark(t[i - 1])))) {
      ++i;
      continue;
    }
    const size_t start = i;
    run.groups.clear();
    run.marks.clear();
    size_t end = i;
    while (context_digit_at(t, end)) ++end;
    run.groups.push_back(t.substr(i, end - i));
    while (end + 1 < t.size() && is_mark(t[end]) && context_digit_at(t, end + 1)) {
      const size_t from = end + 1;
      size_t to = from;
      while (context_digit_at(t, to)) ++to;
      run.marks.push_back(t[end]);
      run.groups.push_back(t.substr(from, to - from));
      end = to;
    }
    i = end;
    const char mark = decimal_mark_of(run);
    if (mark == 0) continue;
    // A comma inside a run that stands between a list's commas ("16, 29,5,
    // 49") may be one of the list's: it shows nothing. Between semicolons
    // ("0,15; 0,30") the commas are the numbers' own, and so is one before
    // the words of the next clause ("C = 7,5, V = 10 mL").
    // An exponent ends the number ("1.500,1e+00,4,8": the comma before 1e+00
    // is the list's).
    size_t number_end = end;
    if (number_end < t.size() && (t[number_end] == 'e' || t[number_end] == 'E')) {
      size_t j = number_end + 1;
      if (j < t.size() && (t[j] == '+' || t[j] == '-')) ++j;
      if (context_digit_at(t, j)) {
        while (context_digit_at(t, j)) ++j;
        number_end = j;
      }
    }
    const bool in_comma_list =
        comma_between_numbers_before(t, start) || comma_between_numbers_after(t, number_end);
    bool has_comma = false;
    for (const char m : run.marks) has_comma = has_comma || m == ',';
    if (has_comma && in_comma_list) continue;
    std::string& example = mark == '.' ? out.point : out.comma;
    if (example.empty()) example = std::string(t.substr(start, end - start));
  }
}

ReadingContext from_marks(const Marks& marks, NumberConvention system) {
  ReadingContext cx;
  cx.system = system;
  if (!marks.point.empty() && marks.comma.empty()) {
    cx.writer_decimal = '.';
    cx.writer_example = marks.point;
  } else if (!marks.comma.empty() && marks.point.empty()) {
    cx.writer_decimal = ',';
    cx.writer_example = marks.comma;
  }
  return cx;
}

std::string mark_name(char mark) { return mark == ',' ? "comma" : "point"; }

}  // namespace

ReadingContext reading_context_of(std::string_view writing, NumberConvention system) {
  Marks marks;
  read_marks(writing, marks);
  return from_marks(marks, system);
}

ReadingContext reading_context_of_page(std::string_view question, std::span<const std::string_view> boxes,
                                       NumberConvention system) {
  Marks marks;
  read_marks(question, marks);
  for (const std::string_view box : boxes) read_value_marks(box, marks);
  return from_marks(marks, system);
}

ReadingContext reading_context_of_tokens(const std::vector<QuestionToken>& tokens, NumberConvention system) {
  Marks marks;
  read_marks(tokens, marks);
  return from_marks(marks, system);
}

ReadingContext reading_context_within(const ReadingContext& wider, std::string_view text) {
  // A part of the program's own copy is the program's writing too.
  if (wider.reads_own_copy) return wider;
  if (is_mark(wider.own_copy.decimal) && !trim_white_space(text).empty() &&
      trim_white_space(text) == trim_white_space(wider.own_copy.text)) {
    ReadingContext copied;
    copied.system = wider.system;
    copied.own_copy = wider.own_copy;
    copied.reads_own_copy = true;
    return copied;
  }
  Marks marks;
  read_value_marks(text, marks);
  if (marks.point.empty() && marks.comma.empty()) return wider;
  ReadingContext own = from_marks(marks, wider.system);
  own.own_copy = wider.own_copy;
  return own;
}

MarkDecision reading_context_decide(const ReadingContext& context, char mark, std::string_view digits) {
  if (mark != '.' && mark != ',') return {};
  const char other = mark == '.' ? ',' : '.';
  // The program wrote this text itself, with its own decimal mark.
  if (context.reads_own_copy && is_mark(context.own_copy.decimal)) {
    const std::string why = "the program's own copy, written with a decimal " + mark_name(context.own_copy.decimal);
    if (context.own_copy.decimal == mark) return {MarkReading::decimal, MarkEvidence::own_copy, why};
    return {MarkReading::thousands, MarkEvidence::own_copy, why + ", so a " + mark_name(mark) + " sets thousands apart"};
  }
  // Many who write "9.5" write "11.000" for eleven thousand: a point before
  // "000" is read as thousands where the writer or the system writes
  // decimals with a comma, and is decided by nothing a point writer does.
  const bool point_thousands = mark == '.' && digits == "000";
  if (point_thousands && (context.writer_decimal == '.' || (context.writer_decimal == 0 && context.system.decimal != ','))) {
    return {};
  }
  if (context.writer_decimal != 0) {
    const std::string why = "your decimals have a " + mark_name(context.writer_decimal) + ", as in " +
                            context.writer_example;
    if (context.writer_decimal == mark) return {MarkReading::decimal, MarkEvidence::writer, why};
    return {MarkReading::thousands, MarkEvidence::writer, why + ", so a " + mark_name(mark) + " sets thousands apart"};
  }
  const NumberConvention& system = context.system;
  if (system.decimal == mark) {
    return {MarkReading::decimal, MarkEvidence::system, "this computer writes decimals with a " + mark_name(mark)};
  }
  if (system.decimal == other && system.thousands == mark) {
    return {MarkReading::thousands, MarkEvidence::system,
            "this computer writes decimals with a " + mark_name(other) + " and sets thousands apart with a " +
                mark_name(mark)};
  }
  if (mark == '.' && digits != "000") return {MarkReading::decimal, MarkEvidence::grammar, {}};
  return {};
}

}  // namespace qd
