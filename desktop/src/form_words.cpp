// form_words.cpp: refusals in the form's words.
#include "form_words.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "form_hints.h"
#include "form_reading.h"
#include "text/ascii.h"
#include "text/num_text.h"
#include "text/unicode_text.h"
#include "solve/engine.h"

namespace qd::desktop {

namespace {

std::string echo(std::string_view text) { return form_echo(text); }

bool names(std::string_view text, std::string_view name) { return form_message_names(text, name); }

bool is_target(const InputForm& form, const InputRow& row) {
  return form.target.has_value() && row.name() == *form.target;
}

// --- sequences ---------------------------------------------------------------------------

// Whether a text row takes a nucleic-acid sequence, and which letters.
struct SequenceRule {
  bool rna;  // U is a letter of it as well as T
};

std::optional<SequenceRule> sequence_rule(const InputRow& row) {
  if (row.type() != "text") return std::nullopt;
  switch (row.facts().letters) {
    case SequenceLetters::dna: return SequenceRule{false};
    case SequenceLetters::nucleic: return SequenceRule{true};
    default: return std::nullopt;
  }
}

std::string character_words(char32_t c) {
  if (c == U'\t') return "a tab";
  if (c == U'\n' || c == U'\r') return "a line break";
  if (is_white_space(c)) return "a white space other than the blank";
  std::string quoted = "'";
  utf8_append(quoted, c);
  quoted += "'";
  return quoted;
}

std::optional<std::string> sequence_text(const InputRow& row, std::string_view v) {
  const std::optional<SequenceRule> rule = sequence_rule(row);
  if (!rule) return std::nullopt;
  if (!v.empty() && v[0] == '>') {
    const size_t line_end = v.find_first_of("\r\n");
    if (line_end != std::string_view::npos) {
      return row.name() + ": the first line, \"" + echo(trim_white_space(v.substr(0, line_end))) +
             "\", is a FASTA header: paste only the sequence letters below it.";
    }
    return row.name() + ": the text begins with \">\", a FASTA header line: paste only the sequence "
                      "letters, without the header.";
  }
  const std::string_view letters = rule->rna ? "ACGTU" : "ACGT";
  for (size_t i = 0; i < v.size();) {
    const char32_t c = utf8_next(v, i);
    const char32_t upper = is_ascii_lower(c) ? c - 32 : c;
    if (c == U' ' || (upper < 0x80 && letters.find(static_cast<char>(upper)) != std::string_view::npos)) {
      continue;
    }
    const std::string found = upper == U'U' ? "U" : character_words(c);
    return row.name() + (rule->rna ? " may contain only A, C, G, T or U, not "
                                 : " may contain only A, C, G or T (a DNA sequence), not ") +
           found + ".";
  }
  return std::nullopt;
}

// --- missing values ---------------------------------------------------------------------

bool starts_with_article(std::string_view meaning) {
  for (std::string_view article : {"the ", "a ", "an ", "The ", "A ", "An "}) {
    if (meaning.starts_with(article)) return true;
  }
  return false;
}

// The blank boxes the engine says it needs, in the form's order.
std::optional<std::string> missing_text(const InputForm& form, std::string_view message) {
  std::vector<const InputRow*> blank;
  for (const InputRow& row : form.rows) {
    if (row.required() && !is_target(form, row) && trim_white_space(row.value).empty() &&
        names(message, row.name())) {
      blank.push_back(&row);
    }
  }
  if (blank.empty()) return std::nullopt;
  if (blank.size() == 1) {
    const InputRow& row = *blank.front();
    const bool choice = row.type() == "choice" || row.type() == "boolean";
    std::string text = (choice ? "Choose " : "Fill in ") + row.name();
    if (!row.meaning().empty()) {
      text += starts_with_article(row.meaning()) ? ", " : ", the ";
      text += row.meaning();
    }
    return text + ".";
  }
  std::string text = "Fill in ";
  for (size_t i = 0; i < blank.size(); ++i) {
    if (i > 0) text += i + 1 == blank.size() ? " and " : ", ";
    text += blank[i]->name();
    if (!blank[i]->meaning().empty()) text += " (" + blank[i]->meaning() + ")";
  }
  return text + ".";
}

// A sequence longer or shorter than the box takes, in letters: the engine
// counts "entries" for every caller, a list's or a sequence's.
std::optional<std::string> length_text(const InputRow& row, std::string_view v, std::string_view message) {
  // What a letter of the text is.
  const std::string_view letters_are = row.facts().letters == SequenceLetters::protein ? " (residues)"
                                      : sequence_rule(row)                              ? " (nucleotides)"
                                                                                        : "";
  const std::string most = row.name() + ": allows at most ";
  const std::string least = row.name() + ": needs at least ";
  const bool too_long = message.starts_with(most);
  if (!too_long && !message.starts_with(least)) return std::nullopt;
  const size_t from = (too_long ? most : least).size();
  const size_t end = message.find(" entries", from);
  if (end == std::string_view::npos || !is_ascii_digits(message.substr(from, end - from))) return std::nullopt;
  const std::string_view limit = message.substr(from, end - from);
  if (!too_long) {
    return row.name() + " is too short: it takes at least " + std::string(limit) + " letters" +
           std::string(letters_are) + ".";
  }
  size_t letters = 0, characters = 0;
  for (size_t i = 0; i < v.size(); ++characters) {
    if (!is_white_space(utf8_next(v, i))) ++letters;
  }
  std::string text = row.name() + " is too long: it takes at most " + std::string(limit) + " letters" +
                     std::string(letters_are);
  if (letters == characters) return text + ", and this one has " + std::to_string(letters) + ".";
  return text + ", blanks and line breaks included, and this one has " + std::to_string(characters) + " (" +
         std::to_string(letters) + " letters).";
}

// --- several boxes named at once ------------------------------------------------------------

// The refusals that name several boxes in one check, and the test each box
// failed: a number's sign, or only that it be finite.
struct SharedCheck {
  std::string_view words;  // what the engine says after the names
  bool zero_allowed;
  bool any_sign;
};
constexpr SharedCheck kSharedChecks[] = {
    {" must be a positive number", false, false},
    {" must be zero or positive", true, false},
    {" must be a finite number", true, true},  // "every input must be a finite number"
};

bool meaning_has_word(const std::string& meaning, std::string_view word) {
  for (size_t at = meaning.find(word); at != std::string::npos; at = meaning.find(word, at + 1)) {
    const size_t end = at + word.size();
    if ((at == 0 || !is_ascii_letter(static_cast<unsigned char>(meaning[at - 1]))) &&
        (end == meaning.size() || !is_ascii_letter(static_cast<unsigned char>(meaning[end])))) {
      return true;
    }
  }
  return false;
}

// Whether a row's meaning holds a word of a name list, as one or many:
// "volumes" holds for "final volume", "radii" for "radius".
bool meaning_holds(const InputRow& row, std::string_view word) {
  const std::string meaning = text_lower(row.meaning());
  const std::string w = text_lower(word);
  if (meaning_has_word(meaning, w)) return true;
  if (w == "radii") return meaning_has_word(meaning, "radius");
  return w.size() > 3 && w.back() == 's' && meaning_has_word(meaning, std::string_view(w).substr(0, w.size() - 1));
}

// The rows one item of a name list stands for: "C2" and "the path length l"
// name a row by its symbol; "the volumes" and "the rotor speed" every row
// whose meaning holds their words.
std::vector<const InputRow*> rows_of_item(const std::vector<const InputRow*>& rows, std::string_view item) {
  item = trim_white_space(item);
  for (std::string_view lead : {"the ", "all ", "both "}) {
    if (item.starts_with(lead)) item.remove_prefix(lead.size());
  }
  std::vector<std::string_view> words;
  for (size_t i = 0; i < item.size();) {
    const size_t end = std::min(item.find(' ', i), item.size());
    if (end > i) words.push_back(item.substr(i, end - i));
    i = end + 1;
  }
  if (words.empty()) return {};
  for (const InputRow* row : rows) {
    if (row->name() == words.back()) return {row};
  }
  std::vector<const InputRow*> found;
  for (const InputRow* row : rows) {
    if (std::all_of(words.begin(), words.end(), [&](std::string_view w) { return meaning_holds(*row, w); })) {
      found.push_back(row);
    }
  }
  return found;
}

// A refusal that names several boxes ("C1, C2 and V2 must be a positive
// number") said of the box or boxes whose value fails the check.
std::optional<std::string> named_box_text(const InputForm& form, const FormReading& read,
                                          std::string_view message) {
  std::string_view body = message;
  if (body.ends_with('.')) body.remove_suffix(1);
  for (const SharedCheck& check : kSharedChecks) {
    if (!body.ends_with(check.words)) continue;
    std::string_view list = body.substr(0, body.size() - check.words.size());
    if (const size_t colon = list.rfind(": "); colon != std::string_view::npos) list.remove_prefix(colon + 2);
    const bool every = list == "every input";

    std::vector<const InputRow*> sent;
    for (const InputRow& row : form.rows) {
      if (!is_target(form, row) && !trim_white_space(row.value).empty() &&
          (row.type() == "number" || row.type() == "integer")) {
        sent.push_back(&row);
      }
    }
    // "C1, C2 and V2" -> "C1", "C2", "V2".
    std::vector<const InputRow*> named;
    size_t items = 0;
    for (size_t i = 0; i <= list.size();) {
      size_t end = list.size();
      size_t next = list.size() + 1;
      for (std::string_view sep : {", ", " and "}) {
        if (const size_t at = list.find(sep, i); at != std::string_view::npos && at < end) {
          end = at;
          next = at + sep.size();
        }
      }
      ++items;
      for (const InputRow* row : every ? sent : rows_of_item(sent, list.substr(i, end - i))) {
        if (std::find(named.begin(), named.end(), row) == named.end()) named.push_back(row);
      }
      i = next;
    }
    std::string text;
    int failing = 0;
    bool too_large = false;
    for (const InputRow& row : form.rows) {
      if (std::find(named.begin(), named.end(), &row) == named.end()) continue;
      const TypedReading* reading = form_reading_of(read, row);
      const std::optional<double> x = reading != nullptr && reading->ok() && !reading->value->is_list
                                          ? std::optional<double>(reading->value->value)
                                          : std::nullopt;
      const bool finite = x && std::isfinite(*x);
      if (!x || (finite && (check.any_sign || (check.zero_allowed ? *x >= 0.0 : *x > 0.0)))) continue;
      std::string typed(trim_white_space(row.value));
      if (form_row_has_unit(row) && !trim_white_space(row.unit).empty()) {
        typed += " " + std::string(trim_white_space(row.unit));
      }
      if (failing++ > 0) text += " ";
      text += row.name();
      if (!row.meaning().empty()) text += " (" + row.meaning() + ")";
      // 1e308 mol/L is beyond the largest double once in mol/m^3.
      too_large = too_large || !finite;
      text += finite ? std::string(check.words) + ", not " + echo(typed) + "."
                     : ": " + echo(typed) + " is too large to compute with.";
    }
    // A check of one box already names it, unless what it holds is too
    // large rather than of the wrong sign.
    const bool one_named = items == 1 && named.size() == 1 && names(list, named.front()->name());
    if (failing == 0 || (one_named && !too_large)) return std::nullopt;
    return text;
  }
  return std::nullopt;
}

// The first thing the form can name that is wrong with a sent row.
std::optional<std::string> row_fault(const InputRow& row, std::string_view engine_message) {
  const std::string_view v = trim_white_space(row.value);
  if (row.type() == "text") {
    if (std::optional<std::string> said = length_text(row, v, engine_message)) return said;
    return sequence_text(row, v);
  }
  return form_number_hint(row, engine_message);
}

}  // namespace

std::optional<std::string> form_refusal_text(const InputForm& form, const FormReading& read,
                                             std::string_view outcome, std::string_view message) {
  if (outcome == kOutcomeSolved) return std::nullopt;
  if (outcome == kOutcomeNeedsInput || outcome == "MISSING_INPUT") return missing_text(form, message);
  if (outcome != kOutcomeInvalidInput) return std::nullopt;
  for (const InputRow& row : form.rows) {
    if (is_target(form, row) || trim_white_space(row.value).empty()) continue;
    if (std::optional<std::string> text = row_fault(row, message)) return text;
  }
  return named_box_text(form, read, message);
}

std::optional<std::string> form_unsent_text(const FormReading& read) {
  for (const SentRowReading& sent : read.rows) {
    const InputRow& row = *sent.row;
    // A number or a list is judged by the one reading of a typed value,
    // which the question reader shares: what it reads is sent ("1 000" is
    // 1000), what it refuses is not.
    if (sent.reading) {
      const TypedReading& reading = *sent.reading;
      if (reading.ok()) continue;
      // A text that reads two ways, where the input rules neither out: the
      // refusal names both readings, and no word of the form's may offer
      // one of them as the one meant.
      if (form_two_readings(reading)) return reading.message;
      // Else the form's own words where it has them: which box, and how to
      // write it.
      if (std::optional<std::string> text = form_unsent_refusal(row)) return text;
      if (row.type() != "vector") {
        if (std::optional<std::string> hint = form_number_hint(row, "")) return hint;
      }
      return reading.message;
    }
    if (std::optional<std::string> text = form_unsent_refusal(row)) return text;
  }
  return std::nullopt;
}

}  // namespace qd::desktop
