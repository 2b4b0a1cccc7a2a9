// Assignment lists and boolean formulas: one pass over at most 400 bytes
// each, refusing silently at the first character out of place.

#include "figures/figures_boolean.h"
#include "text/ascii.h"

#include <algorithm>
#include <array>
#include <utility>

#include "text/unicode_text.h"

namespace qd {
namespace {

bool starts_name(char c) { return is_ascii_letter(c) || c == '_'; }
bool continues_name(char c) { return is_ascii_alnum(c) || c == '_'; }

// The white space an assignment list allows around ":" and "=". The vertical
// tab is left out on purpose: it is no separator of such a list.
bool is_list_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}
bool is_list_separator(char c) { return is_list_space(c) || c == ',' || c == ';'; }

char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string ascii_lower_copy(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = ascii_lower(c);
  return out;
}

// The end of the run of characters satisfying `keep` that starts at `i`.
template <typename Pred>
size_t run_end(std::string_view text, size_t i, Pred keep) {
  while (i < text.size() && keep(text[i])) ++i;
  return i;
}

// The lower-cased value texts an entry may have, and whether each is true.
constexpr std::array<std::pair<std::string_view, bool>, 6> kTruthWords{{
    {"true", true},
    {"false", false},
    {"t", true},
    {"f", false},
    {"1", true},
    {"0", false},
}};

std::optional<bool> truth_word(std::string_view value) {
  const std::string lower = ascii_lower_copy(value);
  for (const auto& [word, truth] : kTruthWords) {
    if (lower == word) return truth;
  }
  return std::nullopt;
}

// Words that stand for an operator, in lower case.
constexpr std::array<std::string_view, 9> kOperatorWords{
    "and", "or", "not", "xor", "nor", "nand", "xnor", "iff", "implies",
};

// Operators written as one non-ASCII character: not, and, or, circled plus,
// and the single and double arrows one way and both ways.
constexpr std::array<char32_t, 8> kOperatorSigns{
    0x00AC, 0x2227, 0x2228, 0x2295, 0x2192, 0x2194, 0x21D2, 0x21D4,
};

bool is_operator_sign(char32_t cp) {
  return std::find(kOperatorSigns.begin(), kOperatorSigns.end(), cp) != kOperatorSigns.end();
}

bool is_ascii_operator(char c) {
  return c == '!' || c == '&' || c == '^' || c == '~' || c == '|';
}

}  // namespace

std::optional<std::vector<AssignmentEntry>> figures_parse_assignment_list(std::string_view text) {
  if (text.empty() || text.size() > kFiguresBooleanMaxBytes) return std::nullopt;
  std::vector<AssignmentEntry> entries;
  size_t i = 0;
  for (;;) {
    i = run_end(text, i, is_list_separator);
    if (i == text.size()) break;

    if (!starts_name(text[i])) return std::nullopt;
    const size_t name_start = i;
    i = run_end(text, i, continues_name);
    const std::string_view name = text.substr(name_start, i - name_start);

    i = run_end(text, i, is_list_space);
    if (i == text.size() || (text[i] != ':' && text[i] != '=')) return std::nullopt;
    i = run_end(text, i + 1, is_list_space);

    // The value stops before "_", so "A=1_B=0" reads as two entries.
    const size_t value_start = i;
    i = run_end(text, i, is_ascii_alnum);
    if (i == value_start) return std::nullopt;
    if (!truth_word(text.substr(value_start, i - value_start))) return std::nullopt;

    for (const AssignmentEntry& e : entries) {
      if (e.name == name) return std::nullopt;
    }
    if (entries.size() == kFiguresBooleanMaxVariables) return std::nullopt;
    entries.push_back(AssignmentEntry{std::string(name), value_start, i});
  }
  if (entries.empty()) return std::nullopt;
  return entries;
}

bool figures_assignment_value(std::string_view list_text, const AssignmentEntry& entry) {
  if (entry.value_start > entry.value_end || entry.value_end > list_text.size()) return false;
  const std::optional<bool> truth =
      truth_word(list_text.substr(entry.value_start, entry.value_end - entry.value_start));
  return truth.value_or(false);
}

std::optional<ScannedFormula> figures_scan_boolean_formula(std::string_view text) {
  if (text.size() > kFiguresBooleanMaxBytes) return std::nullopt;
  ScannedFormula out;
  size_t operators = 0;
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    if (c == '(' || c == ')') {
      ++i;
    } else if (is_ascii_operator(c)) {
      ++operators, ++i;
    } else if (c == '-' || c == '=') {
      // "->" and "=>"; a lone "-" or "=" is arithmetic or a comparison.
      if (next != '>') return std::nullopt;
      ++operators, i += 2;
    } else if (c == '<') {
      if (text.substr(i, 3) != "<->" && text.substr(i, 3) != "<=>") return std::nullopt;
      ++operators, i += 3;
    } else if (c == '0' || c == '1') {
      // A constant, not the start of a longer number such as 10 or 1.0.
      if (next == '.' || is_ascii_alnum(next)) return std::nullopt;
      ++i;
    } else if (starts_name(c)) {
      const size_t start = i;
      i = run_end(text, i, continues_name);
      const std::string_view word = text.substr(start, i - start);
      const std::string lower = ascii_lower_copy(word);
      if (std::find(kOperatorWords.begin(), kOperatorWords.end(), lower) != kOperatorWords.end()) {
        ++operators;
      } else if (lower != "true" && lower != "false") {
        out.occurrences.push_back(VariableOccurrence{start, i, std::string(word)});
        const auto at = std::lower_bound(out.variables.begin(), out.variables.end(), word);
        if (at == out.variables.end() || *at != word) {
          // Seven names already refuse the text; no need to read on.
          if (out.variables.size() == kFiguresBooleanMaxVariables) return std::nullopt;
          out.variables.insert(at, std::string(word));
        }
      }
    } else {
      const size_t start = i;
      const char32_t cp = utf8_next(text, i);
      // A byte that starts no UTF-8 character decodes as itself; 0x85 or
      // 0xA0 alone must not pass for white space.
      const bool stray = i - start == 1 && static_cast<unsigned char>(c) >= 0x80;
      if (stray) return std::nullopt;
      if (is_operator_sign(cp)) {
        ++operators;
      } else if (!is_white_space(cp)) {
        return std::nullopt;
      }
    }
  }
  if (operators == 0 || out.variables.empty()) return std::nullopt;
  return out;
}

std::optional<FormulaInput> figures_next_formula(FormulaSelection& state) {
  if (state.remaining == 0) return std::nullopt;
  --state.remaining;
  while (state.position < state.texts.size()) {
    const FigureTextInput& input = state.texts[state.position++];
    if (std::optional<ScannedFormula> scanned = figures_scan_boolean_formula(input.text)) {
      return FormulaInput{input.name, input.text, std::move(scanned->occurrences)};
    }
  }
  return std::nullopt;
}

std::string figures_substitute_formula(std::string_view text,
                                       std::span<const VariableOccurrence> occurrences,
                                       const std::function<bool(std::string_view)>& lookup,
                                       std::string_view true_text, std::string_view false_text) {
  std::string out;
  out.reserve(text.size() + occurrences.size() * std::max(true_text.size(), false_text.size()));
  size_t copied = 0;
  for (const VariableOccurrence& occ : occurrences) {
    if (occ.start < copied || occ.start > occ.end || occ.end > text.size()) continue;
    out.append(text.substr(copied, occ.start - copied));
    out.append(lookup && lookup(occ.name) ? true_text : false_text);
    copied = occ.end;
  }
  out.append(text.substr(copied));
  return out;
}

}  // namespace qd
