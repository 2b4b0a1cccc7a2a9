// relations.cpp: the formula road of solve. The items are placed on the
// family's symbols and read into SI, the target is settled before any
// default is filled, the family is solved for it, and the value is tested
// once more against the equation and for digits lost to cancellation before
// the Answer is written.

#include "solve/relations.h"

#include <algorithm>
#include <cmath>

#include "text/ascii.h"
#include "text/num_text.h"
#include "runtime/py_text.h"
#include "text/unicode_text.h"
#include "solve/formula.h"

namespace qd {

namespace {

// The working state of one call.
struct Road {
  const Model& model;
  const Formula& formula;
  std::string_view key;
  ExprValues values;
  std::vector<std::string> names;  // in the order they got a value
  FormulaGivenTexts given;
  std::vector<std::string> assumptions;

  void store(const std::string& name, double value, std::string text) {
    if (values.insert_or_assign(name, value).second) names.push_back(name);
    given.insert_or_assign(name, std::move(text));
  }
};

// "v0 (speed/initial, m/s), v (speed/final, m/s)": every symbol, for the
// messages about a name that is none of them.
std::string symbol_descriptions(const Formula& formula, const Model& model) {
  std::string out;
  for (const FormulaSymbol& s : formula.symbols) {
    if (!out.empty()) out += ", ";
    out += s.name + " (" + kind_words(s.kind);
    if (s.role != "plain") out += "/" + s.role;
    out += ", " + kind_si_unit(model, s.kind) + ")";
  }
  return out;
}

// The symbol's description for the answer and its messages: its own, else
// its kind as words.
std::string description(const FormulaSymbol& s) {
  return s.desc.empty() ? kind_words(s.kind) : s.desc;
}

// One item read as a quantity of its symbol's kind; an Answer when it does
// not read. There is no plain-number reading on this road.
std::optional<Answer> read_item(Road& road, const InputItem& item) {
  std::optional<std::string> name = formula_resolve_name(road.formula.symbols, road.model, item.name);
  if (!name) {
    return answer_with_outcome(kOutcomeInvalidInput,
                               "'" + text_excerpt(item.name, kShownValueChars) +
                                   "' is not an input of " + std::string(road.key) +
                                   ". It takes: " + symbol_descriptions(road.formula, road.model) +
                                   ".");
  }
  const FormulaSymbol* symbol = formula_find_symbol(road.formula, *name);
  const QuantityKind* kind = model_find_kind(road.model, symbol->kind);
  // A symbol of a kind the Model lacks is a defect of the pack.
  if (kind == nullptr) return answer_internal_error();
  std::optional<QuantityReading> reading = read_quantity_input(item.value, kind->unit);
  if (!reading) return answer_unreadable_input(item.value, *kind, item.name);
  UnitResult unit = units_parse_unit(reading->unit);
  if (!unit.ok()) return answer_unreadable_input(item.value, *kind, item.name);
  if (unit->dim != kind->dim) {
    const std::string kind_name = kind_words(kind->name);
    return answer_with_outcome(kOutcomeInvalidInput,
                               item.name + " is " + std::string(indefinite_article(kind_name)) + " " +
                                   kind_name + ": its unit must be like " + kind->unit + ", not '" +
                                   reading->unit + "'.");
  }
  std::string text = num_format_sig_digits(reading->number, 6) + " " + reading->unit;
  road.store(*name, units_to_si(reading->number, *unit, kind->difference),
             std::string(trim_white_space(text)));
  return std::nullopt;
}

// Defaults fill the symbols left out, whatever their tags say (only the
// question reader reads those), and always with their unit's offset.
void fill_defaults(Road& road, const std::optional<std::string>& target) {
  for (const FormulaSymbol& s : road.formula.symbols) {
    if (!s.default_value || road.values.contains(s.name) || (target && *target == s.name)) continue;
    const SymbolDefault& d = *s.default_value;
    UnitResult unit = units_parse_unit(d.unit);
    if (!unit.ok()) continue;
    road.store(s.name, d.value * unit->scale + unit->offset,
               "default: " + d.assumption.value_or(std::string()));
    road.assumptions.push_back(d.assumption ? *d.assumption : "default " + s.name);
  }
}

Answer with_target(Answer a, const std::string& target, SiList si) {
  a.solved_for = target;
  a.si = std::move(si);
  return a;
}

// A value passed the residual test but lost too many digits.
std::string cancelled_message(const Road& road, const FormulaSymbol& target, double v, double q) {
  const double digits = std::max(0.0, std::floor(-std::log10(q)));
  const std::string desc = description(target);
  const std::string& family = road.formula.name;
  if (digits >= 2.0) {
    std::string unit = kind_si_unit(road.model, target.kind);
    const std::string suffix = unit.empty() || unit == "1" ? std::string() : " " + unit;
    const int d = static_cast<int>(digits);
    return family + ": with these inputs only about " + std::to_string(d) +
           " significant digits of " + desc + " (" + target.name + ") are certain (nearly equal "
           "quantities cancel in the formula): " + desc + " ≈ " +
           num_format_sig_digits(v, static_cast<size_t>(d)) + suffix +
           ". Give the inputs with more significant digits, or check that they are not almost "
           "equal by mistake.";
  }
  return family + ": with these inputs " + desc + " (" + target.name +
         ") cannot be computed reliably: nearly equal quantities cancel in the formula. Give the "
         "inputs with more significant digits, or check that they are not almost equal by "
         "mistake.";
}

Answer answer_solved(Road& road, const std::string& target, double v, double u, SiList si) {
  const FormulaSymbol& symbol = *formula_find_symbol(road.formula, target);
  // The target joins the value map for the check; the name list, which the
  // SI list and the input details follow, does not get it.
  road.values.insert_or_assign(target, v);
  std::optional<FormulaResidual> check = formula_residual_check(road.formula, road.values);
  if (!check) {
    return with_target(
        answer_with_outcome(kOutcomeInvalidInput,
                            road.formula.name + ": " +
                                formula_diagnostic(road.formula.symbols, road.model,
                                                   FormulaNoRealValue{target}, road.given)),
        target, std::move(si));
  }
  const bool passes = formula_residual_passes(check);
  const double q = v == 0.0 ? 0.0 : u / std::fabs(v);
  if (passes && road.formula.dimensions_consistent && q > 1e-5) {
    return with_target(
        answer_with_outcome(kOutcomeOutOfScope, cancelled_message(road, symbol, v, q)), target,
        std::move(si));
  }
  if (!road.formula.requires_.empty()) {
    // Empty texts before the first requirement write nothing, not even a
    // separator.
    std::vector<std::string> texts = texts_with_spaces(road.formula.requires_);
    texts.erase(texts.begin(), std::find_if(texts.begin(), texts.end(),
                                            [](const std::string& t) { return !t.empty(); }));
    road.assumptions.push_back("the situation is: " + text_join(texts, ", "));
  }
  const bool solved = passes && road.formula.dimensions_consistent;
  Answer a;
  a.outcome = solved ? kOutcomeSolved : kOutcomeInternalError;
  if (solved) a.value = v;
  a.unit = kind_si_unit(road.model, symbol.kind);
  a.solved_for = target;
  a.target = a.solved_for;
  a.input_details =
      formula_input_details(road.names, road.formula, road.model, road.values, road.given);
  a.si = std::move(si);
  // The phrase and assumptions depend on the symbol solved for and the
  // defaults taken, so the texts are this Answer's own.
  a.texts = answer_texts_make(description(symbol), std::move(road.assumptions), road.formula.name,
                              road.formula.equation);
  return a;
}

std::string_view outcome_code(const FormulaOutcome& outcome) {
  if (std::holds_alternative<FormulaSeveralValues>(outcome)) return kOutcomeAmbiguous;
  if (std::holds_alternative<FormulaBeyondRange>(outcome) ||
      std::holds_alternative<FormulaCancellation>(outcome)) {
    return kOutcomeOutOfScope;
  }
  return kOutcomeInvalidInput;
}

// The road's own short reason when the diagnostic has nothing to say.
std::string plain_reason(const Formula& formula, const FormulaOutcome& outcome) {
  if (const auto* o = std::get_if<FormulaInputOutOfRange>(&outcome)) {
    const FormulaSymbol* s = formula_find_symbol(formula, o->name);
    return o->name + " = " + num_format_sig_digits(o->value, 6) + " violates '" +
           (s ? s->sign : std::string()) + "'.";
  }
  if (const auto* o = std::get_if<FormulaSeveralValues>(&outcome)) {
    return std::to_string(o->values.size()) + " admissible values for " + o->name + " (" +
           text_join(formula_value_texts(o->values), ", ") + "); the branch is not determined.";
  }
  if (const auto* o = std::get_if<FormulaCancellation>(&outcome)) {
    return o->name + " cannot be computed reliably.";
  }
  return "no admissible real value for " + formula_outcome_symbol(outcome) + ".";
}

}  // namespace

Answer solve_formula(const Model& model, const Formula& formula, std::string_view key,
                     std::span<const InputItem> items, std::optional<std::string_view> target_text) {
  Road road{model, formula, key, {}, {}, {}, formula.assumptions};
  road.values.reserve(formula.symbols.size() + 1);
  road.names.reserve(formula.symbols.size());
  road.given.reserve(formula.symbols.size());

  for (const InputItem& item : items) {
    if (std::optional<Answer> failed = read_item(road, item)) return std::move(*failed);
  }

  std::optional<std::string> target;
  if (target_text) {
    target = formula_resolve_name(formula.symbols, model, *target_text);
    if (!target) {
      return answer_with_outcome(kOutcomeInvalidInput,
                                 "target '" + text_excerpt(*target_text, kShownValueChars) +
                                     "' is not a quantity of " + std::string(key) +
                                     ". It has: " + symbol_descriptions(formula, model) + ".");
    }
    if (road.values.contains(*target)) {
      return answer_with_outcome(kOutcomeInvalidInput,
                                 *target + " is given as an input and asked for as the target.");
    }
  }

  fill_defaults(road, target);

  std::vector<std::string> unknowns;
  unknowns.reserve(formula.symbols.size());
  for (const FormulaSymbol& s : formula.symbols) {
    if (!road.values.contains(s.name)) unknowns.push_back(s.name);
  }
  if (!target) {
    if (unknowns.size() == 1) {
      target = unknowns.front();
    } else if (std::find(unknowns.begin(), unknowns.end(), formula.lhs) != unknowns.end()) {
      target = formula.lhs;
    }
  }
  if (unknowns.empty()) {
    return answer_with_outcome(kOutcomeInvalidInput,
                               "every quantity of " + std::string(key) +
                                   " is given; leave out the one to compute (or pass target=).");
  }
  const std::vector<std::string> missing =
      names_except(unknowns, target ? std::optional<std::string_view>(*target) : std::nullopt);
  if (!target || !missing.empty()) {
    return answer_with_outcome(
        kOutcomeNeedsInput,
        std::string(key) + " needs " + text_join(formula_symbol_lines(formula, model, missing), ", ") +
            ". Example: solve(" + py_str_repr(key) + ", " +
            text_join(formula_example_pairs(formula, model, target ? *target : formula.lhs), ", ") + ").");
  }

  SiList si = name_value_pairs(road.names, road.values);
  FormulaOutcome outcome = formula_solve_for(formula, *target, road.values);
  if (const auto* solved = std::get_if<FormulaSolved>(&outcome)) {
    return answer_solved(road, *target, solved->value, solved->uncertainty, std::move(si));
  }
  std::string reason = formula_diagnostic(formula.symbols, model, outcome, road.given);
  if (reason.empty()) reason = plain_reason(formula, outcome);
  return with_target(answer_with_outcome(outcome_code(outcome), formula.name + ": " + reason),
                     *target, std::move(si));
}

}  // namespace qd
