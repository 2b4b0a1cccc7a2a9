// ask_learn.cpp: a documented question of the pack learned as a template.
// The tokens that carry an input's documented value become slots, and the
// documented checks (the same question with a value changed) decide which
// slots are trusted.
#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string_view>

#include "ask/ask_forms.h"
#include "ask/ask_values.h"
#include "pack/units.h"
#include "text/num_text.h"
#include "text/unicode_text.h"

namespace qd {

namespace {

// Courtesy phrases dropped from the front of a question, in the order tried.
constexpr std::array<std::string_view, 19> kCourtesyPhrases = {
    "please",  "can you", "could you", "what is",   "what are", "what's",  "whats",
    "find",    "compute", "calculate", "determine", "evaluate", "give",    "get",
    "obtain",  "tell me", "work out",  "me",        "the"};

std::vector<std::string_view> phrase_words(std::string_view phrase) {
  std::vector<std::string_view> words;
  while (!phrase.empty()) {
    const size_t blank = phrase.find(' ');
    words.push_back(phrase.substr(0, blank));
    if (blank == std::string_view::npos) break;
    phrase.remove_prefix(blank + 1);
  }
  return words;
}

std::optional<double> finite_number(const JsonValue& v) { return v.finite_number(); }

bool integer_text(const JsonValue& v) {
  const std::string* text = v.as_number_text();
  return text != nullptr && parse_strict_int64(*text).has_value();
}

struct SlotCandidate {
  std::string name;
  size_t position = 0;
  std::optional<size_t> element;  // set only for a list element
  ValueForm form;
};

// The formula family's symbol of this name, with its quantity kind in the
// Model; nullptr when either is missing.
const QuantityKind* formula_symbol_kind(const Model& model, const Formula& formula,
                                        std::string_view name) {
  for (const FormulaSymbol& s : formula.symbols) {
    if (s.name != name) continue;
    auto it = model.kinds.find(s.kind);
    return it == model.kinds.end() ? nullptr : &it->second;
  }
  return nullptr;
}

// A number token's value in SI for a symbol of this kind, and the unit text
// it was written with (empty for a bare number of a dimensionless kind).
std::optional<std::pair<double, std::string>> formula_si(const QuantityKind& kind, double t,
                                                        std::optional<UnitReading> unit) {
  if (unit && unit->unit.dim == kind.dim)
    return std::pair{units_to_si(t, unit->unit, kind.difference), unit->text};
  if (kind.dim.is_none()) return std::pair{t, std::string()};
  return std::nullopt;
}

// The candidate of a number token for a formula symbol: the SI value of what
// is written, or its negation, equal to the documented "si" number.
std::optional<ValueForm> formula_candidate(const Model& model, const Formula& formula,
                                           std::span<const QuestionToken> tokens, size_t i,
                                           const std::string& name, const JsonValue& documented) {
  const QuantityKind* kind = formula_symbol_kind(model, formula, name);
  const JsonValue* si = documented.find("si");
  if (kind == nullptr || si == nullptr) return std::nullopt;
  std::optional<double> v = finite_number(*si);
  if (!v) return std::nullopt;
  auto read = formula_si(*kind, tokens[i].value, ask_read_unit_text(tokens, i));
  if (!read) return std::nullopt;
  if (close(read->first, *v)) return FormUnitText{read->second, false};
  if (close(-read->first, *v)) return FormUnitText{read->second, true};
  return std::nullopt;
}

// Whether the unit written after a number is the documented unit: the same
// text, or another spelling of the same unit ("mM" for "(mmol/L)"), told by
// the SI value of one of each. The slot then gives the documented text, which
// the form fields read.
bool same_unit(const UnitReading& written, std::string_view documented) {
  if (written.text == documented) return true;
  const std::optional<WrittenUnit> unit = ask_parse_unit(documented);
  return unit && unit->unit.dim == written.unit.dim && close(unit->unit.scale, written.unit.scale) &&
         unit->unit.offset == written.unit.offset;
}

// The dimension of the procedure input of this name (none for a plain
// kind); nullopt when the procedure or the input is not known.
std::optional<Dimension> input_dimension(const Model& model, const Procedure* procedure, std::string_view name) {
  if (procedure == nullptr) return std::nullopt;
  for (const ProcInput& in : procedure->inputs) {
    if (in.symbol != name) continue;
    const QuantityKind* kind = model_find_kind(model, in.kind);
    return kind != nullptr ? kind->dim : Dimension{};
  }
  return std::nullopt;
}

// The candidate of a number token for a procedure input documented as v. A
// number converted through its unit must have a unit of the input's kind:
// 10 uM is 0.01 in SI, which says nothing of a plain input documented 0.01.
std::optional<ValueForm> number_candidate(std::span<const QuestionToken> tokens, size_t i,
                                          const JsonValue& v, const std::optional<Dimension>& dim) {
  const double t = tokens[i].value;
  if (v.is_number()) {
    std::optional<double> x = finite_number(v);
    if (!x) return std::nullopt;
    if (close(t, *x)) return FormPlain{integer_text(v)};
    if (i + 1 < tokens.size() && tokens[i + 1].text == "%" && close(t / 100, *x))
      return FormPercent{};
    if (std::optional<UnitReading> unit = ask_read_unit_text(tokens, i)) {
      if ((!dim || unit->unit.dim == *dim) && close(t * unit->unit.scale + unit->unit.offset, *x))
        return FormWithUnit{unit->text};
    }
    return std::nullopt;
  }
  if (const std::string* s = v.as_string()) {
    // "10 cm": the same number, then the unit written after the token.
    const std::vector<QuestionToken> parts = ask_tokenize(*s);
    if (parts.empty() || parts[0].kind != TokenKind::number || !close(parts[0].value, t))
      return std::nullopt;
    std::string_view rest = trim_white_space(*s);
    if (!rest.starts_with(parts[0].text)) return std::nullopt;
    rest = trim_white_space(rest.substr(parts[0].text.size()));
    // "3000" for "n = 3000 bp": the number's text is the value.
    if (rest.empty()) return parts.size() == 1 ? std::optional<ValueForm>(FormUnitText{}) : std::nullopt;
    std::optional<UnitReading> unit = ask_read_unit_text(tokens, i);
    if (!unit || !same_unit(*unit, rest)) return std::nullopt;
    return FormUnitText{std::string(rest), false};
  }
  return std::nullopt;
}

// The candidates of a list token for a procedure input documented as v.
void list_candidates(const QuestionToken& token, size_t i, const std::string& name,
                     const JsonValue& v, std::vector<SlotCandidate>& out) {
  std::optional<JsonValue> written = ask_parse_value_literal(token.text);
  if (!written) return;
  if (v.is_array()) {
    if (json_numbers_close(*written, v)) out.push_back({name, i, std::nullopt, FormWholeList{}});
    return;
  }
  if (const std::string* s = v.as_string()) {
    const std::string_view trimmed = trim_white_space(*s);
    const bool bracketed = trimmed.starts_with("[");
    std::optional<JsonValue> documented =
        bracketed ? ask_parse_value_literal(*s) : ask_parse_value_literal("[" + *s + "]");
    if (documented && json_numbers_close(*written, *documented))
      out.push_back({name, i, std::nullopt, FormListText{bracketed}});
    return;
  }
  if (std::optional<double> x = finite_number(v)) {
    const JsonArray& items = *written->as_array();
    for (size_t k = 0; k < items.size(); ++k) {
      std::optional<double> e = finite_number(items[k]);
      if (e && close(*e, *x)) out.push_back({name, i, k, FormListElement{k, integer_text(v)}});
    }
  }
}

bool follows_caret(std::span<const QuestionToken> tokens, size_t i) {
  return i > 0 && tokens[i - 1].text == "^";
}

// The 1 of "0.72 1/h" is its number's unit, not a value of its own.
bool in_unit_before(std::span<const QuestionToken> tokens, size_t i) {
  if (i == 0 || tokens[i - 1].kind != TokenKind::number) return false;
  const std::optional<UnitReading> unit = ask_read_unit_text(tokens, i - 1);
  return unit.has_value();
}

// Not a value: an exponent, or a number inside the unit of the one before.
bool never_a_value(std::span<const QuestionToken> tokens, size_t i) {
  return follows_caret(tokens, i) || in_unit_before(tokens, i);
}

std::vector<SlotCandidate> find_candidates(const Model& model, const Formula* formula,
                                           const Procedure* procedure, std::span<const QuestionToken> tokens,
                                           const JsonObject& inputs) {
  std::vector<SlotCandidate> out;
  for (size_t i = 0; i < tokens.size(); ++i) {
    const QuestionToken& token = tokens[i];
    if (token.kind != TokenKind::number && token.kind != TokenKind::list) continue;
    if (never_a_value(tokens, i)) continue;
    for (const JsonMember& in : inputs.members) {
      if (formula != nullptr) {
        if (token.kind != TokenKind::number) break;
        if (auto form = formula_candidate(model, *formula, tokens, i, in.name, in.value))
          out.push_back({in.name, i, std::nullopt, std::move(*form)});
      } else if (token.kind == TokenKind::number) {
        if (auto form = number_candidate(tokens, i, in.value, input_dimension(model, procedure, in.name)))
          out.push_back({in.name, i, std::nullopt, std::move(*form)});
      } else {
        list_candidates(token, i, in.name, in.value, out);
      }
    }
  }
  return out;
}

// A candidate is accepted when nothing rivals it: no other reading of its
// token (list elements apart), no other token for its input, and its value
// not written elsewhere in the question.
std::vector<SlotCandidate> accept_candidates(std::span<const QuestionToken> tokens,
                                             const std::vector<SlotCandidate>& candidates) {
  std::vector<SlotCandidate> accepted;
  for (size_t c = 0; c < candidates.size(); ++c) {
    const SlotCandidate& a = candidates[c];
    bool alone = true;
    for (size_t o = 0; o < candidates.size() && alone; ++o) {
      if (o == c) continue;
      const SlotCandidate& b = candidates[o];
      if (b.name == a.name) alone = false;
      if (b.position == a.position && (!a.element || !b.element || *a.element == *b.element))
        alone = false;
    }
    if (!alone) continue;
    const QuestionToken& t = tokens[a.position];
    for (size_t j = 0; j < tokens.size() && alone; ++j) {
      if (j == a.position || never_a_value(tokens, j)) continue;
      if (tokens[j].kind == t.kind && tokens[j].lower == t.lower) alone = false;
    }
    if (alone) accepted.push_back(a);
  }
  return accepted;
}

// A value read at a formula slot ("-12 cm", "0.5") back in SI, as the
// learner converted the documented question's own token.
std::optional<JsonValue> formula_value_json(const Model& model, const Formula& formula,
                                            const std::string& name, const InputValue& read,
                                            const FormUnitText& form) {
  const std::string* text = read.as_text();
  const QuantityKind* kind = formula_symbol_kind(model, formula, name);
  if (text == nullptr || kind == nullptr) return std::nullopt;
  std::string_view number = *text;
  if (!form.unit.empty()) {
    const std::string suffix = " " + form.unit;
    if (!number.ends_with(suffix)) return std::nullopt;
    number.remove_suffix(suffix.size());
  }
  const std::vector<QuestionToken> parts = ask_tokenize(number);
  if (parts.size() != 1 || parts[0].kind != TokenKind::number) return std::nullopt;
  std::optional<UnitReading> unit;
  if (!form.unit.empty()) {
    UnitResult u = units_parse_unit(form.unit);
    if (!u.ok()) return std::nullopt;
    // The engine reads the form's unit as written, so it is its own engine text.
    unit = UnitReading{form.unit, 1, *u, form.unit};
  }
  auto si = formula_si(*kind, parts[0].value, unit);
  if (!si) return std::nullopt;
  JsonObject object;
  object.append("si", JsonValue(si->first));
  return JsonValue(std::move(object));
}

struct CheckContext {
  const Model& model;
  const Formula* formula;
  const std::string& key;
};

// Whether the check's token at the slot, read through the slot's form,
// gives the check's documented value for the slot's input.
bool check_confirms_slot(const CheckContext& ctx, std::span<const QuestionToken> check_tokens,
                         const SlotCandidate& slot, const JsonObject& check_inputs,
                         const std::set<std::string>& differing) {
  if (!differing.contains(slot.name)) return false;
  const JsonValue* documented = check_inputs.find(slot.name);
  if (documented == nullptr) return false;
  LearnedForm one;
  one.tokens.assign(check_tokens.begin(), check_tokens.end());
  one.unit_flags.assign(check_tokens.size(), 0);
  one.outcome = "SOLVED";
  one.key = ctx.key;
  one.inputs.push_back({slot.name, FormSlot{slot.form, slot.position}});
  std::optional<InputItems> items = ask_match_form(one, check_tokens);
  if (!items || items->size() != 1) return false;
  const InputValue& read = (*items)[0].value;
  if (ctx.formula != nullptr) {
    const FormUnitText* form = std::get_if<FormUnitText>(&slot.form);
    if (form == nullptr) return false;
    std::optional<JsonValue> si = formula_value_json(ctx.model, *ctx.formula, slot.name, read, *form);
    return si && documented_values_agree(*si, *documented, true);
  }
  return documented_values_agree(input_value_to_json(read), *documented, false);
}

std::vector<QuestionToken> core_tokens(std::string_view text) {
  std::vector<QuestionToken> tokens = ask_tokenize(text);
  auto [start, end] = ask_question_core(tokens);
  return {tokens.begin() + static_cast<ptrdiff_t>(start),
          tokens.begin() + static_cast<ptrdiff_t>(end)};
}

// Whether a check changed an input's documented value. Numbers are told
// apart at the slots' own closeness: a check may change 100000000 to
// 100000001, which the looser agreement of documented values takes as the
// same.
bool documented_value_changed(const JsonValue& a, const JsonValue& b, bool formula) {
  if (!formula && a.is_number() && b.is_number()) {
    const std::optional<double> x = finite_number(a);
    const std::optional<double> y = finite_number(b);
    return !(x && y && close(*x, *y));
  }
  return !documented_values_agree(a, b, formula);
}

// The candidate at token d that a check changing d alone, and exactly one
// input, names: a value written twice ("dilution = 10, V = 10 mL") is
// told apart by the check that varies one of them.
std::optional<SlotCandidate> candidate_named_by_check(const CheckContext& ctx,
                                                      std::span<const QuestionToken> check_tokens,
                                                      const std::vector<SlotCandidate>& candidates, size_t d,
                                                      const JsonObject& check_inputs,
                                                      const std::set<std::string>& differing) {
  if (differing.size() != 1) return std::nullopt;
  const SlotCandidate* named = nullptr;
  size_t count = 0;
  for (const SlotCandidate& c : candidates) {
    if (c.position != d || c.element || !differing.contains(c.name)) continue;
    named = &c;
    ++count;
  }
  if (count != 1 || !check_confirms_slot(ctx, check_tokens, *named, check_inputs, differing)) return std::nullopt;
  return *named;
}

// The slots that some fitting check confirms and none refutes, and the
// candidates that no rule accepted but a check names alone.
std::vector<SlotCandidate> confirm_with_checks(const CheckContext& ctx,
                                               std::span<const QuestionToken> tokens,
                                               const JsonObject& inputs, const JsonArray& checks,
                                               const std::vector<SlotCandidate>& slots,
                                               const std::vector<SlotCandidate>& candidates) {
  std::set<std::string> confirmed, refuted;
  std::vector<SlotCandidate> named;
  for (const JsonValue& check : checks) {
    const JsonValue* q = check.find("q");
    const JsonValue* in = check.find("inputs");
    if (q == nullptr || !q->is_string() || in == nullptr || !in->is_object()) continue;
    const JsonObject& check_inputs = *in->as_object();
    const std::vector<QuestionToken> check_tokens = core_tokens(*q->as_string());
    if (check_tokens.size() != tokens.size()) continue;
    std::optional<size_t> d;
    size_t differences = 0;
    for (size_t i = 0; i < tokens.size(); ++i) {
      if (tokens[i].text != check_tokens[i].text) {
        ++differences;
        d = i;
      }
    }
    if (differences != 1) continue;
    std::set<std::string> differing;
    for (const JsonMember& m : inputs.members) {
      const JsonValue* other = check_inputs.find(m.name);
      if (other == nullptr || documented_value_changed(m.value, *other, ctx.formula != nullptr))
        differing.insert(m.name);
    }
    for (const JsonMember& m : check_inputs.members)
      if (inputs.find(m.name) == nullptr) differing.insert(m.name);

    std::vector<const SlotCandidate*> at_d;
    for (const SlotCandidate& s : slots)
      if (s.position == *d) at_d.push_back(&s);
    if (at_d.empty()) {
      if (auto c = candidate_named_by_check(ctx, check_tokens, candidates, *d, check_inputs, differing))
        named.push_back(std::move(*c));
      continue;
    }

    bool all_confirmed = at_d.size() == differing.size();
    for (size_t k = 0; k < at_d.size() && all_confirmed; ++k)
      all_confirmed = check_confirms_slot(ctx, check_tokens, *at_d[k], check_inputs, differing);
    std::set<std::string>& into = all_confirmed ? confirmed : refuted;
    for (const SlotCandidate* s : at_d) into.insert(s->name);
  }
  std::vector<SlotCandidate> kept;
  for (const SlotCandidate& s : slots)
    if (confirmed.contains(s.name) && !refuted.contains(s.name)) kept.push_back(s);
  // A name the checks place at two tokens, or a token they give two names,
  // is left to the written wording.
  for (const SlotCandidate& c : named) {
    bool alone = !refuted.contains(c.name);
    for (const SlotCandidate& o : named)
      alone = alone && (o.name == c.name) == (o.position == c.position);
    for (const SlotCandidate& k : kept) alone = alone && k.name != c.name && k.position != c.position;
    if (alone) kept.push_back(c);
  }
  return kept;
}

}  // namespace

std::pair<size_t, size_t> ask_question_core(const std::vector<QuestionToken>& tokens) {
  static const std::vector<std::vector<std::string_view>> phrases = [] {
    std::vector<std::vector<std::string_view>> out;
    for (std::string_view p : kCourtesyPhrases) out.push_back(phrase_words(p));
    return out;
  }();
  const size_t n = tokens.size();
  size_t start = 0;
  for (bool matched = true; matched;) {
    matched = false;
    for (const std::vector<std::string_view>& words : phrases) {
      const size_t k = words.size();
      if (k >= n - start) continue;
      bool equal = true;
      for (size_t j = 0; j < k && equal; ++j) {
        const QuestionToken& t = tokens[start + j];
        equal = t.kind == TokenKind::word && t.lower == words[j];
      }
      if (equal) {
        start += k;
        matched = true;
        break;
      }
    }
  }
  size_t end = n;
  while (end > start && tokens[end - 1].kind == TokenKind::symbol &&
         (tokens[end - 1].text == "." || tokens[end - 1].text == "?" || tokens[end - 1].text == "!"))
    --end;
  return {start, end};
}

std::optional<LearnedForm> ask_learn_examples(const Model& model, const JsonValue& pack_form) {
  const JsonValue* q = pack_form.find("q");
  if (q == nullptr || !q->is_string()) return std::nullopt;
  LearnedForm form;
  form.tokens = core_tokens(*q->as_string());
  form.unit_flags.assign(form.tokens.size(), 0);
  const JsonValue* outcome = pack_form.find("outcome");
  if (outcome != nullptr && outcome->is_string()) form.outcome = *outcome->as_string();
  const JsonValue* key_value = pack_form.find("key");
  const std::string key =
      key_value != nullptr && key_value->is_string() ? *key_value->as_string() : std::string();
  const JsonValue* inputs_value = pack_form.find("inputs");
  if (form.outcome != "SOLVED" || key.empty() || inputs_value == nullptr ||
      !inputs_value->is_object())
    return form;  // bare: only its exact wording and its outcome

  const JsonObject& inputs = *inputs_value->as_object();
  const Formula* formula = model_find_by_key(model.formulas, key);
  const std::span<const QuestionToken> tokens(form.tokens);
  const Procedure* procedure = formula == nullptr ? model_find_by_key(model.procedures, key) : nullptr;
  const std::vector<SlotCandidate> candidates = find_candidates(model, formula, procedure, tokens, inputs);
  std::vector<SlotCandidate> slots = accept_candidates(tokens, candidates);
  const JsonValue* checks = pack_form.find("checks");
  if (checks != nullptr && checks->is_array())
    slots = confirm_with_checks({model, formula, key}, tokens, inputs, *checks->as_array(), slots, candidates);

  for (const JsonMember& in : inputs.members) {
    auto slot = std::find_if(slots.begin(), slots.end(),
                             [&](const SlotCandidate& s) { return s.name == in.name; });
    if (slot != slots.end()) {
      const FormUnitText* ut = std::get_if<FormUnitText>(&slot->form);
      const FormWithUnit* wu = std::get_if<FormWithUnit>(&slot->form);
      if ((ut != nullptr && !ut->unit.empty()) || (wu != nullptr && !wu->unit.empty())) {
        if (std::optional<UnitReading> unit = ask_read_unit_text(tokens, slot->position)) {
          for (size_t j = 1; j <= unit->count && slot->position + j < tokens.size(); ++j)
            form.unit_flags[slot->position + j] = 1;
        }
      }
      form.inputs.push_back({in.name, FormSlot{slot->form, slot->position}});
      continue;
    }
    if (formula != nullptr) {
      const JsonValue* si = in.value.find("si");
      std::optional<double> x = si != nullptr ? finite_number(*si) : std::nullopt;
      if (!x) return std::nullopt;
      form.inputs.push_back({in.name, JsonValue(*x)});
    } else {
      form.inputs.push_back({in.name, in.value});
    }
  }
  form.key = key;
  if (const JsonValue* target = pack_form.find("target"); target != nullptr && target->is_string())
    form.target = *target->as_string();
  return form;
}

}  // namespace qd
