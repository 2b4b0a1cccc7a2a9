// form_words.cpp: refusals in the form's words.
#include "form/form_words.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "form/form_hints.h"
#include "form/form_reading.h"
#include "text/ascii.h"
#include "text/num_text.h"
#include "text/unicode_text.h"
#include "solve/engine.h"

namespace qd::desktop {

namespace {

std::string echo(std::string_view text) { return form_echo(text); }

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

// Whether the engine's refusal names the row's input.
bool refusal_names(const Refusal& refusal, const InputRow& row) {
  return std::find(refusal.inputs.begin(), refusal.inputs.end(), row.name()) != refusal.inputs.end();
}

// The blank boxes the engine says it needs, in the form's order.
std::optional<std::string> missing_text(const InputForm& form, const Refusal* refusal) {
  if (refusal == nullptr || refusal->code != RefusalCode::MissingInput) return std::nullopt;
  std::vector<const InputRow*> blank;
  for (const InputRow& row : form.rows) {
    if (row.required() && !is_target(form, row) && trim_white_space(row.value).empty() &&
        refusal_names(*refusal, row)) {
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
// counts entries for every caller, a list's or a sequence's, and the box's
// bounds are its input's.
std::optional<std::string> length_text(const InputRow& row, std::string_view v, const Refusal* refusal) {
  // What a letter of the text is.
  const std::string_view letters_are = row.facts().letters == SequenceLetters::protein ? " (residues)"
                                      : sequence_rule(row)                              ? " (nucleotides)"
                                                                                        : "";
  if (refusal == nullptr || !refusal_names(*refusal, row)) return std::nullopt;
  const bool too_long = refusal->code == RefusalCode::TooManyEntries;
  if (!too_long && refusal->code != RefusalCode::TooFewEntries) return std::nullopt;
  const std::optional<uint64_t>& bound = too_long ? row.input->max_length : row.input->min_length;
  if (!bound) return std::nullopt;
  const std::string limit = std::to_string(*bound);
  if (!too_long) {
    return row.name() + " is too short: it takes at least " + limit + " letters" +
           std::string(letters_are) + ".";
  }
  size_t letters = 0, characters = 0;
  for (size_t i = 0; i < v.size(); ++characters) {
    if (!is_white_space(utf8_next(v, i))) ++letters;
  }
  std::string text = row.name() + " is too long: it takes at most " + limit + " letters" +
                     std::string(letters_are);
  if (letters == characters) return text + ", and this one has " + std::to_string(letters) + ".";
  return text + ", blanks and line breaks included, and this one has " + std::to_string(characters) + " (" +
         std::to_string(letters) + " letters).";
}

// --- several boxes named at once ------------------------------------------------------------

// The refusals that name several boxes in one check, the test each box
// failed (a number's sign, or only that it be finite), and the form's words
// for it.
struct SharedCheck {
  RefusalCode code;
  std::string_view words;  // said after the box's name
  bool zero_allowed;
  bool any_sign;
};
constexpr SharedCheck kSharedChecks[] = {
    {RefusalCode::NotPositive, " must be a positive number", false, false},
    {RefusalCode::Negative, " must be zero or positive", true, false},
    {RefusalCode::NotFinite, " must be a finite number", true, true},
};

// A refusal that names several boxes (not_positive of C1, C2 and V2) said
// of the box or boxes whose value fails the check.
std::optional<std::string> named_box_text(const InputForm& form, const FormReading& read,
                                          const Refusal* refusal) {
  if (refusal == nullptr) return std::nullopt;
  for (const SharedCheck& check : kSharedChecks) {
    if (check.code != refusal->code) continue;
    std::vector<const InputRow*> named;
    for (const InputRow& row : form.rows) {
      if (!is_target(form, row) && !trim_white_space(row.value).empty() &&
          (row.type() == "number" || row.type() == "integer") && refusal_names(*refusal, row)) {
        named.push_back(&row);
      }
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
    const bool one_named = refusal->inputs.size() == 1 && named.size() == 1;
    if (failing == 0 || (one_named && !too_large)) return std::nullopt;
    return text;
  }
  return std::nullopt;
}

// --- lists that pair up ------------------------------------------------------------------

// Lists the engine pairs entry by entry (unequal_lengths of t and N), said
// with the entries each holds as the form read them.
std::optional<std::string> unequal_lists_text(const InputForm& form, const FormReading& read,
                                              const Refusal* refusal) {
  if (refusal == nullptr || refusal->code != RefusalCode::UnequalLengths) return std::nullopt;
  std::vector<std::pair<const InputRow*, size_t>> lists;
  for (const InputRow& row : form.rows) {
    if (!refusal_names(*refusal, row)) continue;
    const TypedReading* reading = form_reading_of(read, row);
    if (reading == nullptr || !reading->ok() || !reading->value->is_list) return std::nullopt;
    lists.emplace_back(&row, reading->value->list.size());
  }
  if (lists.size() != 2 || lists[0].second == lists[1].second) return std::nullopt;
  const auto& [a, na] = lists[0];
  const auto& [b, nb] = lists[1];
  return a->name() + " has " + std::to_string(na) + (na == 1 ? " entry" : " entries") + " and " + b->name() +
         " has " + std::to_string(nb) + ": give one " + b->name() + " for each " + a->name() + ".";
}

// The first thing the form can name that is wrong with a sent text row:
// its length by the refusal's code, or a letter that is no base.
std::optional<std::string> row_fault(const InputRow& row, const Refusal* refusal) {
  const std::string_view v = trim_white_space(row.value);
  if (row.type() == "text") {
    if (std::optional<std::string> said = length_text(row, v, refusal)) return said;
    return sequence_text(row, v);
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> form_refusal_text(const InputForm& form, const FormReading& read,
                                             std::string_view outcome, const Refusal* refusal) {
  if (outcome == kOutcomeSolved) return std::nullopt;
  if (outcome == kOutcomeNeedsInput || outcome == "MISSING_INPUT") return missing_text(form, refusal);
  if (outcome != kOutcomeInvalidInput) return std::nullopt;
  for (const InputRow& row : form.rows) {
    if (is_target(form, row) || trim_white_space(row.value).empty()) continue;
    if (std::optional<std::string> text = row_fault(row, refusal)) return text;
  }
  if (std::optional<std::string> text = unequal_lists_text(form, read, refusal)) return text;
  return named_box_text(form, read, refusal);
}

std::optional<std::string> form_unsent_text(const FormReading& read) {
  for (const SentRowReading& sent : read.rows) {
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
      return reading.message;
    }
  }
  return std::nullopt;
}

}  // namespace qd::desktop
