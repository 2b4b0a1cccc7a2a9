// figures_boolean.h: the two truth-valued forms of text that the truth-table
// figure looks for in a capability's text inputs, an assignment list such as
// "A = 1, B = false" and a boolean formula such as "A and not B", and the
// rewrite of a formula with its variables replaced by truth constants.
//
//   figures_parse_assignment_list("A=1, B=false")  -> A [2,3), B [7,12)
//   figures_scan_boolean_formula("B and A and B")  -> variables A, B; three occurrences
//   figures_substitute_formula("A & !B", occ, lookup{A: true}, "1", "0") -> "1 & !0"
//
// The figures never evaluate a formula: the scan only checks that a text is
// written in the formula alphabet and records where its variables stand; the
// capability's own reading of the rewritten text decides its value. So no
// grammar is checked here (neither operator order nor parentheses).
//
// Positions are byte offsets into the UTF-8 text; names are ASCII runs, so a
// text cut at a recorded offset never splits a character. Texts longer than
// kFiguresBooleanMaxBytes are refused. Every refusal is an absent result.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qd {

// The longest text either form is read from, in bytes.
inline constexpr size_t kFiguresBooleanMaxBytes = 400;
// The most entries of an assignment list and the most distinct variables of
// a formula: a table of 2^6 rows is the largest the figure draws.
inline constexpr size_t kFiguresBooleanMaxVariables = 6;

// One entry of an assignment list, in the order of the text. The value is
// not stored; read the byte range [value_start, value_end) of the list again.
struct AssignmentEntry {
  std::string name;  // exactly as written
  size_t value_start = 0;
  size_t value_end = 0;

  friend bool operator==(const AssignmentEntry&, const AssignmentEntry&) = default;
};

// One occurrence of a variable in a formula: its byte range and its name as
// written (a copy of that range).
struct VariableOccurrence {
  size_t start = 0;
  size_t end = 0;
  std::string name;

  friend bool operator==(const VariableOccurrence&, const VariableOccurrence&) = default;
};

// A scanned formula. Invariant: 1 to 6 distinct variables, at least one
// operator was seen.
struct ScannedFormula {
  std::vector<std::string> variables;            // distinct, ascending byte order
  std::vector<VariableOccurrence> occurrences;  // text order, repeats kept
};

// A text input whose text scanned as a formula.
struct FormulaInput {
  std::string name;  // the input's name
  std::string text;  // its formula text
  std::vector<VariableOccurrence> occurrences;
};

// A text input of the request: its name and its text.
struct FigureTextInput {
  std::string name;
  std::string text;
};

// The walk over the text inputs that picks out the formula inputs, one per
// call of figures_next_formula.
struct FormulaSelection {
  std::vector<FigureTextInput> texts;  // in input order
  size_t position = 0;                 // the next text to scan
  size_t remaining = 3;                // formulas still to be produced
};

// Reads `text` as an assignment list: names (an ASCII letter or "_", then
// letters, digits and "_") each followed by ":" or "=" and a value among
// true, false, t, f, 1, 0 in any case; entries separated by white space, ","
// or ";". Absent for an empty text, a text over 400 bytes, anything else in
// it, a repeated name (compared byte for byte) or more than six entries.
std::optional<std::vector<AssignmentEntry>> figures_parse_assignment_list(std::string_view text);

// The truth value of an entry read by figures_parse_assignment_list from
// `list_text`: true for "true", "t" and "1" in any case, false otherwise.
bool figures_assignment_value(std::string_view list_text, const AssignmentEntry& entry);

// Scans `text` as a boolean formula: white space, parentheses, operators
// (symbols, arrows and the words and, or, not, xor, nor, nand, xnor, iff,
// implies in any case), the constants 0, 1, true and false, and variables
// (every other word). Absent when any other character appears, when no
// operator appears, or when the distinct variables are not 1 to 6.
std::optional<ScannedFormula> figures_scan_boolean_formula(std::string_view text);

// One step of the selection of formula inputs: while `state.remaining` is
// not zero, counts it down and yields the next text at or after
// `state.position` that scans as a formula (texts that do not are passed
// over). Absent when the count is already zero or the list is exhausted; with
// the count set to 3 the caller gets the first three formula inputs in order.
std::optional<FormulaInput> figures_next_formula(FormulaSelection& state);

// `text` with the range of every occurrence replaced, in text order, by
// `true_text` when `lookup` gives true for the occurrence's name and by
// `false_text` otherwise; everything between occurrences is copied. An
// occurrence that lies outside the text or overlaps the one before it is left
// out, so that a list not made from this text cannot cut into it.
std::string figures_substitute_formula(std::string_view text,
                                       std::span<const VariableOccurrence> occurrences,
                                       const std::function<bool(std::string_view)>& lookup,
                                       std::string_view true_text, std::string_view false_text);

}  // namespace qd
