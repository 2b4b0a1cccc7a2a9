// formula.h: the parts of the formula road (relations.h): placing a name on
// a family's symbol, solving a family for one symbol from its closed forms,
// the residual test, and the sentences and lists the road writes.
//
//   ExprValues values = {{"p", 1.0}, {"q", -6.0}};
//   FormulaOutcome o = formula_solve_for(quadratic, "x", values);
//   if (auto* several = std::get_if<FormulaSeveralValues>(&o)) ...   // 2 and -3
//   std::string why = formula_diagnostic(quadratic.symbols, model, o, {});
//
// Everything here is a pure function of its arguments over the read-only
// Model; nothing throws but std::bad_alloc.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "pack/expr.h"
#include "pack/pack.h"
#include "solve/engine.h"

namespace qd {

// --- the outcome of solving a family ----------------------------------------------

// One value of the target; the uncertainty may be infinite.
struct FormulaSolved {
  double value = 0.0;
  double uncertainty = 0.0;
};
// A given input breaks its own sign rule.
struct FormulaInputOutOfRange {
  double value = 0.0;
  std::string name;
};
// Every candidate breaks the target's sign rule.
struct FormulaImpossibleValues {
  std::string name;
  std::vector<double> values;
};
// No closed form gives a real value.
struct FormulaNoRealValue {
  std::string name;
};
// The equation allows several distinct values.
struct FormulaSeveralValues {
  std::string name;
  std::vector<double> values;
};
// The value overflows or underflows a double; log10 of its size.
struct FormulaBeyondRange {
  double estimate = 0.0;
  std::string name;
};
// No digit of the value survives cancellation.
struct FormulaCancellation {
  std::string name;
};
// A value too large to hold, of a sign the target's rule forbids.
struct FormulaImpossibleMagnitude {
  double sign = 1.0;
  double estimate = 0.0;
  std::string name;
};

using FormulaOutcome =
    std::variant<FormulaSolved, FormulaInputOutOfRange, FormulaImpossibleValues, FormulaNoRealValue,
                 FormulaSeveralValues, FormulaBeyondRange, FormulaCancellation,
                 FormulaImpossibleMagnitude>;

// --- names ----------------------------------------------------------------------

// The symbol a request's name means, trying in order: the symbol's own name;
// "kind/role" (this form decides alone); a kind name written with blanks or
// underscores in any case, when one symbol has it; a phrase of the Model's
// labels (kind and role, else kind alone; a label decides alone); a
// symbol's description. nullopt when the name is none or several.
std::optional<std::string> formula_resolve_name(std::span<const FormulaSymbol> symbols,
                                                const Model& model, std::string_view text);

// The first symbol of that name, or nullptr.
const FormulaSymbol* formula_find_symbol(const Formula& formula, std::string_view name);

// --- solving --------------------------------------------------------------------

// Solves the family for `target` from the closed forms, given the SI values
// of the other symbols. `values` is only read.
FormulaOutcome formula_solve_for(const Formula& formula, std::string_view target,
                                 const ExprValues& values);

// A sum of real terms: the sum, its error bound and the sum of the terms'
// absolute values.
struct FormulaSum {
  double sum = 0.0;
  double bound = 0.0;
  double moduli = 0.0;
};
// The relative residual of the family's equation at these values and its
// relative error bound; nullopt when a term does not evaluate to a finite
// value. A value passes when the residual is at most 1e-9 or at most four
// times its bound.
struct FormulaResidual {
  double residual = 0.0;
  double bound = 0.0;
};
std::optional<FormulaResidual> formula_residual_check(const Formula& formula,
                                                      const ExprValues& values);
bool formula_residual_passes(const std::optional<FormulaResidual>& check);
// formula_residual_check when the residual terms are already summed at
// these values (by formula_terms_sum_at): the same result, without
// evaluating them again.
std::optional<FormulaResidual> formula_residual_from_sum(const Formula& formula,
                                                         const ExprValues& values,
                                                         const FormulaSum& terms);

// The sum of `terms` with `name` set to x in `values`; nullopt when a term
// fails, is not finite or is not real. `values` is the caller's working map:
// the entry of `name` is left at x.
std::optional<FormulaSum> formula_terms_sum_at(std::span<const ExprNode> terms, ExprValues& values,
                                               const std::string& name, double x);

// --- texts ----------------------------------------------------------------------

// The text under which each input came in, by symbol name.
using FormulaGivenTexts = std::unordered_map<std::string, std::string>;

// The symbol an outcome is about ("" for an outcome that names none).
std::string formula_outcome_symbol(const FormulaOutcome& outcome);

// The sentence for an outcome other than FormulaSolved; empty when the
// outcome's symbol is none of `symbols` or its list of values is empty.
std::string formula_diagnostic(std::span<const FormulaSymbol> symbols, const Model& model,
                               const FormulaOutcome& outcome, const FormulaGivenTexts& given);

// x at 4 significant digits, then a blank and the unit unless it is empty.
std::string formula_value_text(std::string_view unit, double x);
// Each value at 6 significant digits.
std::vector<std::string> formula_value_texts(std::span<const double> values);
// "name (description, unit)" for each name, the kind unchanged when the
// symbol has no description. Every name must be a symbol of the family.
std::vector<std::string> formula_symbol_lines(const Formula& formula, const Model& model,
                                              std::span<const std::string> names);
// "name='... unit'" for every symbol but those named `left_out`.
std::vector<std::string> formula_example_pairs(const Formula& formula, const Model& model,
                                               std::string_view left_out);
// The inputs for the figure planner: each name's unit, value and given text.
// Every name must have a value.
std::vector<InputDetail> formula_input_details(std::span<const std::string> names,
                                               const Formula& formula, const Model& model,
                                               const ExprValues& values,
                                               const FormulaGivenTexts& given);
// The unit text of the Model's kind of that name; empty when there is none.
std::string kind_si_unit(const Model& model, std::string_view kind);
// Each text with every "_" as a blank.
std::vector<std::string> texts_with_spaces(std::span<const std::string> texts);
// The names without every one equal to `left_out` (all of them without one).
std::vector<std::string> names_except(std::span<const std::string> names,
                                      std::optional<std::string_view> left_out);
// Each name with its value. Every name must have one.
SiList name_value_pairs(std::span<const std::string> names, const ExprValues& values);

}  // namespace qd
