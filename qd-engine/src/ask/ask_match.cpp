// ask_match.cpp: a typed question laid over a learned documented question,
// and the comparisons of documented input values that the matcher and the
// learner share.
#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>

#include "ask/ask_forms.h"
#include "ask/ask_values.h"
#include "pack/units.h"
#include "pack/value_words.h"
#include "text/num_text.h"
#include "text/unicode_text.h"

namespace qd {

namespace {

// The largest magnitude an integer slot takes: beyond it a double no longer
// holds every integer, so the typed digits may not be the value read.
constexpr double kMaxIntegerSlot = 9e15;

// A number text read as a double; NaN when it does not read or is infinite.
double match_number_or_nan(const JsonValue& v) {
  // A value that is no number has no number text, so it too ends as NaN. The callers test for that
  // and refuse the value.
  const std::string* text = v.as_number_text();
  if (text == nullptr) return std::nan("");
  std::optional<double> x = num_read_double(*text);
  if (!x || !std::isfinite(*x)) return std::nan("");
  return *x;
}

// Documented values agree to one part in a million: the pack writes some
// values rounded, where the slot tests (1e-9) compare values typed exactly.
bool doubles_agree(double x, double y) {
  // Without this an infinity would agree with any number, since its tolerance would be infinite as
  // well.
  if (!std::isfinite(x) || !std::isfinite(y)) return false;
  // The tolerance follows the larger magnitude: 1000 and 1000.0005 agree (0.0005 against 0.001),
  // 1000 and 1000.01 do not. Near zero it shrinks too, so 0 and 1e-9 differ.
  return std::fabs(x - y) <= std::max({std::fabs(x), std::fabs(y), 1e-300}) * 1e-6;
}

// A documented text read as a number list: as written, else between brackets
// ("120, 110").
std::optional<JsonValue> text_as_list(const std::string& s) {
  // The text as written goes first, so that "[1, 2]" is not wrapped again into a list one level
  // deeper.
  if (std::optional<JsonValue> v = ask_parse_value_literal(s)) return v;
  return ask_parse_value_literal("[" + s + "]");
}

// Compares nesting only, not length: "[1, 2]" and "[1, 2, 3]" pass, a flat list against a list of
// lists does not. A text that does not read as a list fails.
bool same_list_depth(const std::string& a, const std::string& b) {
  std::optional<JsonValue> la = ask_parse_value_literal(a);
  std::optional<JsonValue> lb = ask_parse_value_literal(b);
  return la && lb && ask_list_depth(*la) == ask_list_depth(*lb);
}

// A whole number within the integer slot's range, as Int.
std::optional<InputValue> integer_value(double x) {
  // The range is tested before the cast, because converting a double that int64_t cannot hold is
  // undefined. 3.0 gives 3, while 2.5 and NaN give nothing.
  if (!std::isfinite(x) || x != std::trunc(x) || std::fabs(x) > kMaxIntegerSlot) return std::nullopt;
  return InputValue::from_int(static_cast<int64_t>(x));
}

// Drops minus signs in adjacent pairs, from the left: "--5" becomes "5" and "---5" becomes "-5".
// read_slot needs it after putting its own minus before a typed negative number.
std::string without_double_minus(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '-' && i + 1 < text.size() && text[i + 1] == '-') {
      ++i;
      continue;
    }
    out.push_back(text[i]);
  }
  return out;
}

// The typed token read through the slot's form; nullopt when it does not read.
// f is the form's own token at the slot, q the typed one.
std::optional<InputValue> read_slot(const ValueForm& form, const QuestionToken& f,
                                    const QuestionToken& q) {
  if (const FormPlain* p = std::get_if<FormPlain>(&form)) {
    if (!std::isfinite(q.value)) return std::nullopt;
    if (p->integer) return integer_value(q.value);
    return InputValue::from_float(q.value);
  }
  // The question states the percentage and the input takes the fraction: 25 gives 0.25.
  if (std::holds_alternative<FormPercent>(form)) return InputValue::from_float(q.value / 100);
  if (const FormUnitText* u = std::get_if<FormUnitText>(&form)) {
    std::string text;
    if (u->negated) {
      // The input is the typed number with its sign turned. A leading plus goes first, so "+5"
      // gives "-5", and "-5" gives "--5", which the pair removal below makes "5".
      std::string_view t = q.text;
      while (!t.empty() && t.front() == '+') t.remove_prefix(1);
      text = "-" + std::string(t);
    } else {
      text = q.text;
    }
    text = without_double_minus(text);
    if (!u->unit.empty()) text += " " + u->unit;
    return InputValue::from_text(std::move(text));
  }
  if (const FormWithUnit* w = std::get_if<FormWithUnit>(&form)) {
    // The unit is the one the form learned, and the typed number is converted by it: with scale 1
    // and offset 273.15, 25 gives 298.15. A unit that does not parse refuses the whole slot.
    UnitResult unit = units_parse_unit(w->unit);
    if (!unit.ok()) return std::nullopt;
    return InputValue::from_float(q.value * (*unit).scale + (*unit).offset);
  }
  if (const FormListElement* e = std::get_if<FormListElement>(&form)) {
    std::optional<JsonValue> list = ask_parse_value_literal(q.text);
    if (!list) return std::nullopt;
    const JsonArray& items = *list->as_array();
    // list_elements_fit has only made the typed list as long as the form's own, so an element
    // index past that length must still be caught here.
    if (e->element >= items.size()) return std::nullopt;
    const double x = match_number_or_nan(items[e->element]);
    if (!std::isfinite(x)) return std::nullopt;
    if (e->integer) return integer_value(x);
    return InputValue::from_float(x);
  }
  if (std::holds_alternative<FormWholeList>(form)) {
    std::optional<JsonValue> list = ask_parse_value_literal(q.text);
    // The typed list may be longer or shorter than the documented one, but must be nested as
    // deeply, so a flat list never fills a slot learned from a list of lists.
    if (!list || f.kind != TokenKind::list) return std::nullopt;
    std::optional<JsonValue> own = ask_parse_value_literal(f.text);
    if (!own || ask_list_depth(*own) != ask_list_depth(*list)) return std::nullopt;
    return InputValue::wrap_json(std::move(*list));
  }
  // The last kind of form left: std::get throws on any other, so a new form needs its own branch
  // above.
  const FormListText& l = std::get<FormListText>(form);
  if (!same_list_depth(q.text, f.text)) return std::nullopt;
  // The outer brackets are cut by position, whichever kind they are: "(1, 2, 3)" becomes "1, 2,
  // 3", or "[1, 2, 3]" when the form keeps brackets.
  std::string_view t = trim_white_space(q.text);
  if (t.size() < 2) return std::nullopt;
  std::string inner(t.substr(1, t.size() - 2));
  return InputValue::from_text(l.bracketed ? "[" + inner + "]" : inner);
}

// At a position holding list element slots: both lists read, are as long,
// agree outside the slots' elements and hold numbers only in the typed one.
bool list_elements_fit(const QuestionToken& f, const QuestionToken& q,
                       const std::vector<size_t>& elements) {
  std::optional<JsonValue> own = ask_parse_value_literal(f.text);
  std::optional<JsonValue> typed = ask_parse_value_literal(q.text);
  if (!own || !typed) return false;
  const JsonArray& a = *own->as_array();
  const JsonArray& b = *typed->as_array();
  if (a.size() != b.size()) return false;
  for (size_t k = 0; k < b.size(); ++k) {
    if (!b[k].is_number()) return false;
    const bool slot = std::find(elements.begin(), elements.end(), k) != elements.end();
    // Elements without a slot are part of the fixed wording. With the form's [10, 20, 30] and a
    // slot at element 1, [10, 25, 30] fits and [11, 25, 30] does not.
    if (!slot && !json_numbers_close(a[k], b[k])) return false;
  }
  return true;
}

// Ordinary tokens agree without regard to case. Unit tokens, and words whose case carries meaning
// on either side, must match letter for letter, as "mM" and "MM" are different units.
bool tokens_agree(const QuestionToken& f, const QuestionToken& q, bool unit_token) {
  bool same;
  if (!unit_token && !token_is_case_sensitive(f) && !token_is_case_sensitive(q)) {
    same = f.kind == q.kind && f.lower == q.lower;
  } else {
    same = f.text == q.text;
  }
  if (same) return true;
  // A list written without blanks after its commas is the same list.
  return f.kind == TokenKind::list && q.kind == TokenKind::list &&
         strip_whitespace(f.lower) == strip_whitespace(q.lower);
}

}  // namespace

// A word keeps its case when it has fewer than three characters or a capital after the first:
// "pH", "NaCl" and "DNA" do, "Plate" does not. Stop words never do.
bool token_is_case_sensitive(const QuestionToken& token) {
  if (token.kind != TokenKind::word || ask_is_stop_word(token.lower)) return false;
  size_t count = 0;
  bool capital_after_first = false;
  for (size_t i = 0; i < token.text.size();) {
    // utf8_next moves i on, so characters are counted and not bytes: "µM" counts as two.
    const char32_t c = utf8_next(token.text, i);
    if (count > 0 && u_isupper(static_cast<UChar32>(c))) capital_after_first = true;
    ++count;
  }
  return count < 3 || capital_after_first;
}

// Copies each kept character's bytes unchanged, so "[1, 2]" and "[1,2]" come out the same.
std::string strip_whitespace(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const size_t start = i;
    const char32_t c = utf8_next(text, i);
    if (!is_white_space(c)) out.append(text.substr(start, i - start));
  }
  return out;
}

// Works in two passes: first every token is checked against the form, then the inputs are read in
// the form's order. One failure in either pass refuses the whole match, so no partly filled items
// are returned. Several inputs may read the same token, each by its own form.
std::optional<InputItems> ask_match_form(const LearnedForm& form,
                                         std::span<const QuestionToken> tokens) {
  const size_t n = tokens.size();
  // Tokens are compared position by position, so one word more or less already rules the form out.
  if (n != form.tokens.size()) return std::nullopt;

  // Per position: whether a slot sits there, and the list elements it reads.
  std::vector<uint8_t> slot_at(n, 0);
  std::vector<std::vector<size_t>> elements_at(n);
  for (const FormInput& in : form.inputs) {
    const FormSlot* s = in.slot();
    if (s == nullptr) continue;
    // Both passes index by this position, so it has to be checked before anything uses it.
    if (s->position >= n) return std::nullopt;
    slot_at[s->position] = 1;
    if (const FormListElement* e = std::get_if<FormListElement>(&s->form))
      elements_at[s->position].push_back(e->element);
  }

  for (size_t u = 0; u < n; ++u) {
    const QuestionToken& f = form.tokens[u];
    const QuestionToken& q = tokens[u];
    if (slot_at[u]) {
      // At a slot the text is free, but the kind of token is not: a number cannot stand where the
      // form had a list.
      if (f.kind != q.kind) return std::nullopt;
      if (!elements_at[u].empty() && !list_elements_fit(f, q, elements_at[u])) return std::nullopt;
      continue;
    }
    // The flags may be fewer than the tokens; a position without one counts as no unit.
    const bool unit_token = u < form.unit_flags.size() && form.unit_flags[u] != 0;
    if (!tokens_agree(f, q, unit_token)) return std::nullopt;
  }

  InputItems items;
  items.reserve(form.inputs.size());
  for (const FormInput& in : form.inputs) {
    // A fixed input does not depend on the question: it takes the value stored in the form.
    if (const JsonValue* fixed = in.fixed()) {
      items.push_back({in.name, input_value_from_json(*fixed)});
      continue;
    }
    const FormSlot& s = *in.slot();
    std::optional<InputValue> v = read_slot(s.form, form.tokens[s.position], tokens[s.position]);
    if (!v) return std::nullopt;
    items.push_back({in.name, std::move(*v)});
  }
  return items;
}

// Compares by meaning where it can: numbers within the tolerance, texts as lists and then as
// tokens, arrays element by element in order. With formula set, only the "si" numbers count, and a
// value without one agrees with nothing. The flag is dropped on recursion, so nested values are
// compared plainly.
bool documented_values_agree(const JsonValue& a, const JsonValue& b, bool formula) {
  if (formula) {
    const JsonValue* sa = a.find("si");
    const JsonValue* sb = b.find("si");
    if (sa == nullptr || sb == nullptr) return false;
    return doubles_agree(match_number_or_nan(*sa), match_number_or_nan(*sb));
  }
  if (a.is_number() && b.is_number()) return doubles_agree(match_number_or_nan(a), match_number_or_nan(b));
  if (a.is_string() && b.is_string()) {
    // Lists go first so that "120, 110" and "[120, 110]" agree; only when either text is no list
    // are the tokens compared.
    std::optional<JsonValue> la = text_as_list(*a.as_string());
    std::optional<JsonValue> lb = text_as_list(*b.as_string());
    if (la && lb) return documented_values_agree(*la, *lb, false);
    const std::vector<QuestionToken> ta = ask_tokenize(*a.as_string());
    const std::vector<QuestionToken> tb = ask_tokenize(*b.as_string());
    return ta.size() == tb.size() && !token_runs_differ(ta, tb);
  }
  if (a.is_array() && b.is_array()) {
    const JsonArray& xa = *a.as_array();
    const JsonArray& xb = *b.as_array();
    if (xa.size() != xb.size()) return false;
    for (size_t i = 0; i < xa.size(); ++i)
      if (!documented_values_agree(xa[i], xb[i], false)) return false;
    return true;
  }
  // One side may write as text what the other writes as an array: "120, 110" agrees with [120,
  // 110].
  if ((a.is_array() && b.is_string()) || (a.is_string() && b.is_array())) {
    const JsonValue& array = a.is_array() ? a : b;
    const JsonValue& text = a.is_array() ? b : a;
    std::optional<JsonValue> list = text_as_list(*text.as_string());
    return list && documented_values_agree(array, *list, false);
  }
  // What remains is nulls, booleans, objects and mixed kinds; a number against a text fails here
  // on its kind.
  return json_values_identical(a, b);
}

// Strict, unlike documented_values_agree: numbers are compared as written, so 1 and 1.0 differ.
// Array order counts, the order of object members does not.
bool json_values_identical(const JsonValue& a, const JsonValue& b) {
  if (a.kind() != b.kind()) return false;
  switch (a.kind()) {
    case JsonKind::Null:
      return true;
    case JsonKind::Bool:
      return *a.as_bool() == *b.as_bool();
    case JsonKind::Number:
      return *a.as_number_text() == *b.as_number_text();
    case JsonKind::String:
      return *a.as_string() == *b.as_string();
    case JsonKind::Array: {
      const JsonArray& xa = *a.as_array();
      const JsonArray& xb = *b.as_array();
      if (xa.size() != xb.size()) return false;
      for (size_t i = 0; i < xa.size(); ++i)
        if (!json_values_identical(xa[i], xb[i])) return false;
      return true;
    }
    case JsonKind::Object: {
      const JsonObject& oa = *a.as_object();
      const JsonObject& ob = *b.as_object();
      if (oa.size() != ob.size()) return false;
      for (const JsonMember& m : oa.members) {
        const JsonValue* other = ob.find(m.name);
        if (other == nullptr || !json_values_identical(m.value, *other)) return false;
      }
      // Equal sizes and the pass above are not enough if a name is repeated: members a, a would
      // all be found in a, b. Looking back the other way finds the b.
      for (const JsonMember& m : ob.members)
        if (oa.find(m.name) == nullptr) return false;
      return true;
    }
  }
  return false;
}

}  // namespace qd
