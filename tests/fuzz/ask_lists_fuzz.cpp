// Fuzz target for the readers of values written in a question: number lists
// and the unit after a number. The input is read whole as a list, and
// tokenised; each list token is read as a list and each number token's unit
// is read. For any bytes:
// - a list reading is a JSON array of at most kAskMaxListElements elements,
//   each a number list at level 0 (is_number_list), and its JSON text reads
//   back as the same list; a text in parentheses reads as the same text in
//   brackets;
// - a unit reading spans 1..kAskMaxUnitTokens tokens that exist, its text is
//   their written texts joined, each after the first glued to the one
//   before except a word after a blank that follows an exponent ("M-1
//   cm-1") or is or follows "per" ("mg per mL"), joined with one blank; the
//   first a word, "%", "°" or the 1 of a reciprocal unit ("1/h"), no list
//   among them, and the text parses to the unit given (the bench shorthand
//   included), which the written-out text handed to the form fields reads
//   as well.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/tokens.h"
#include "ask/ask_values.h"
#include "json/json.h"
#include "pack/units.h"
#include "text/unicode_text.h"

namespace {

[[noreturn]] void fail(const char* what, std::string_view detail) {
  std::fprintf(stderr, "ask_lists_fuzz: %s: %.*s\n", what, static_cast<int>(detail.size()),
               detail.data());
  std::abort();
}

void check_list(std::string_view text) {
  const std::optional<qd::JsonValue> list = qd::ask_parse_value_literal(text);
  if (!list) return;
  const qd::JsonArray* items = list->as_array();
  if (items == nullptr) fail("a list reading that is no array", text);
  if (items->size() > qd::kAskMaxListElements) fail("a list of too many elements", text);
  for (const qd::JsonValue& item : *items) {
    if (!qd::is_number_list(item, 0)) fail("an element that is no number list", text);
  }

  // Numbers keep their text on the JSON path and are written shortest on
  // the scanner's, so the written list is JSON and reads back unchanged.
  const std::string written = qd::json_write(*list);
  const std::optional<qd::JsonValue> again = qd::ask_parse_value_literal(written);
  if (!again || !(*again == *list)) fail("a list that does not read back", written);

  const std::string_view trimmed = qd::trim_white_space(text);
  if (trimmed.size() >= 2 && trimmed.front() == '(' && trimmed.back() == ')') {
    const std::string bracketed =
        "[" + std::string(trimmed.substr(1, trimmed.size() - 2)) + "]";
    const std::optional<qd::JsonValue> same = qd::ask_parse_value_literal(bracketed);
    if (!same || !(*same == *list)) fail("parentheses and brackets read apart", text);
  }
}

bool unit_first_symbol(std::string_view s) { return s == "%" || s == "\u00b0"; }

// Whether a unit's text so far ends in an exponent: digits after "^", or
// after a minus that follows "^" or a letter ("M^-1", "cm2", "M-1").
bool ends_in_exponent(std::string_view text) {
  size_t k = text.size();
  while (k > 0 && text[k - 1] >= '0' && text[k - 1] <= '9') --k;
  if (k == text.size() || k == 0) return false;
  if (text[k - 1] == '^') return true;
  const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  return text[k - 1] == '-' && k >= 2 && (text[k - 2] == '^' || letter(text[k - 2]));
}

void check_unit(const std::vector<qd::QuestionToken>& tokens, size_t position) {
  const std::optional<qd::UnitReading> unit = qd::ask_read_unit_text(tokens, position);
  if (!unit) return;
  const std::string& at = tokens[position].text;
  if (unit->count < 1 || unit->count > qd::kAskMaxUnitTokens) fail("a unit of a bad length", at);
  if (position + unit->count >= tokens.size()) fail("a unit past the last token", at);

  std::string joined;
  for (size_t i = 1; i <= unit->count; ++i) {
    const qd::QuestionToken& t = tokens[position + i];
    if (i >= 2 && t.space_before) {
      const bool per = t.lower == "per" || tokens[position + i - 1].lower == "per";
      if (t.kind != qd::TokenKind::word || !(per || ends_in_exponent(joined))) {
        fail("a unit across white space", unit->text);
      }
      joined += ' ';
    }
    if (t.kind == qd::TokenKind::list) fail("a list inside a unit", unit->text);
    const bool reciprocal = t.kind == qd::TokenKind::number && t.text == "1" && unit->count >= 3 &&
                            tokens[position + 2].text == "/";
    if (i == 1 && t.kind != qd::TokenKind::word && !reciprocal &&
        !(t.kind == qd::TokenKind::symbol && unit_first_symbol(t.text))) {
      fail("a unit that starts with neither a word, % nor a degree sign", unit->text);
    }
    joined += t.text;
  }
  if (joined != unit->text) fail("a unit text that is not its tokens", unit->text);

  const std::optional<qd::WrittenUnit> parsed = qd::ask_parse_unit(unit->text);
  if (!parsed) fail("a unit text that does not parse", unit->text);
  // A power past the doubles gives a scale of inf / inf or 0 * inf, NaN,
  // which the unit reader keeps (units_fuzz): the same unit either way.
  const bool same_scale = parsed->unit.scale == unit->unit.scale ||
                          (std::isnan(parsed->unit.scale) && std::isnan(unit->unit.scale));
  if (!(parsed->unit.dim == unit->unit.dim) || !same_scale || parsed->unit.offset != unit->unit.offset) {
    fail("a unit that is not its text's", unit->text);
  }
  const qd::UnitResult fields = qd::units_parse_unit(unit->engine_text);
  if (!fields.ok() || !(fields->dim == unit->unit.dim)) fail("a written-out unit the form fields do not read", unit->engine_text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  check_list(text);

  const std::vector<qd::QuestionToken> tokens = qd::ask_tokenize(text);
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i].kind == qd::TokenKind::list) check_list(tokens[i].text);
    if (tokens[i].kind == qd::TokenKind::number) check_unit(tokens, i);
  }
  // Past the last token there is nothing to read.
  if (qd::ask_read_unit_text(tokens, tokens.size())) fail("a unit after the end", text);
  return 0;
}
