// formula_texts.cpp: the sentences of the formula road and the lists it
// writes about a family's symbols. In the sentences a kind reads as words
// ("temperature difference") and the unit "1" as no unit; the lists for a
// request that lacks inputs show both as the pack writes them.

#include <charconv>
#include <cmath>

#include "text/num_text.h"
#include "solve/formula.h"

namespace qd {

namespace {

// Turns the outcomes of solving a formula into sentences for the user, and builds the symbol, unit
// and value lists that go into an Answer. A diagnostic takes the symbol's name from the outcome,
// finds that symbol, describes it in words and then picks the sentence by the variant alternative
// held. An empty text means there is nothing to say, and the solve road then falls back on its own
// short reason. The functions keep no state: each result is built from the arguments alone, and
// lists made from names keep the order of those names.
constexpr std::string_view kInconsistent =
    "These inputs cannot all hold at once: check each value and its unit.";

// The pointer returned points into the caller's span, so it lives only as long as those symbols
// do; null means no symbol has the name.
const FormulaSymbol* find_in(std::span<const FormulaSymbol> symbols, std::string_view name) {
  for (const FormulaSymbol& s : symbols) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

// Completes "must be ...", so any sign other than the two tested still reads as a sentence: "must
// be valid".
std::string_view sign_phrase(std::string_view sign) {
  if (sign == "nonnegative") return "zero or more";
  if (sign == "positive") return "greater than zero";
  return "valid";
}

// An estimate rounded down, without a decimal point: 400.7 -> 400,
// -400.2 -> -401.
std::string formula_floor_text(double estimate) {
  // The largest double has 309 digits before the point, so with a minus sign it still fits, and
  // the conversion's error code needs no test.
  char buf[400];
  const auto r =
      std::to_chars(buf, buf + sizeof buf, std::floor(estimate), std::chars_format::fixed, 0);
  return std::string(buf, r.ptr);
}

// The leading space comes with the unit, so a value without a unit ends without a trailing blank.
std::string unit_part(std::string_view unit) {
  return unit.empty() ? std::string() : " " + std::string(unit);
}

// The symbol's name, description and unit as the sentences use them.
struct Described {
  std::string d, n, p, u;
};

Described describe(const FormulaSymbol& s, const Model& model) {
  Described out;
  out.d = s.desc.empty() ? kind_words(s.kind) : s.desc;
  out.n = s.name;
  out.p = sign_phrase(s.sign);
  out.u = kind_si_unit(model, s.kind);
  // Clearing "1" here affects the sentences only; the lists below call kind_si_unit directly and
  // still show it.
  if (out.u == "1") out.u.clear();
  return out;
}


}  // namespace

std::string formula_outcome_symbol(const FormulaOutcome& outcome) {
  return std::visit(
      [](const auto& o) -> std::string {
        // The test is made at compile time for each alternative, so one without a name member
        // compiles and yields an empty text.
        if constexpr (requires { o.name; }) {
          return o.name;
        } else {
          return std::string();
        }
      },
      outcome);
}

std::string formula_diagnostic(std::span<const FormulaSymbol> symbols, const Model& model,
                               const FormulaOutcome& outcome, const FormulaGivenTexts& given) {
  if (std::holds_alternative<FormulaSolved>(outcome)) return std::string();
  const FormulaSymbol* symbol = find_in(symbols, formula_outcome_symbol(outcome));
  // Covers both an outcome that carries no name and a name that is not among these symbols.
  if (symbol == nullptr) return std::string();
  const Described s = describe(*symbol, model);
  const std::string who = s.d + " (" + s.n + ")";

  if (const auto* o = std::get_if<FormulaInputOutOfRange>(&outcome)) {
    auto it = given.find(s.n);
    // The recorded text comes first because it shows the number and unit as they were read, while
    // o->value is printed in the SI unit.
    const std::string as_given = it != given.end() ? it->second : formula_value_text(s.u, o->value);
    return who + " must be " + s.p + ", but it was given as " + as_given + ". Check this input.";
  }
  if (const auto* o = std::get_if<FormulaImpossibleValues>(&outcome)) {
    // Guards the front() call below, which is undefined on an empty list; only the first value is
    // reported.
    if (o->values.empty()) return std::string();
    return "with these inputs, " + who + " would come out as " +
           formula_value_text(s.u, o->values.front()) + ", which is impossible: it must be " + s.p +
           ". " + std::string(kInconsistent);
  }
  if (std::holds_alternative<FormulaNoRealValue>(outcome)) {
    return "with these inputs, no real value of " + who +
           " satisfies the formula (it would need, for example, the square root or logarithm of a "
           "negative number, or a division by zero). " +
           std::string(kInconsistent);
  }
  if (const auto* o = std::get_if<FormulaSeveralValues>(&outcome)) {
    if (o->values.empty()) return std::string();
    std::string list;
    for (double v : o->values) {
      if (!list.empty()) list += ", ";
      list += formula_value_text(s.u, v);
    }
    return "these inputs allow " + std::to_string(o->values.size()) + " values of " + who + ": " +
           list +
           ". The formula alone cannot choose between them; use a capability or a condition that "
           "tells them apart.";
  }
  if (const auto* o = std::get_if<FormulaBeyondRange>(&outcome)) {
    // The estimate is a power of ten, not the value itself: 400.7 prints as "1e400" and -400.2 as
    // "1e-401". Its sign therefore tells too large from too small, and says nothing about the sign
    // of the result.
    const std::string about = "with these inputs, " + who + " comes out at about 1e" +
                              formula_floor_text(o->estimate) + unit_part(s.u);
    if (o->estimate >= 0.0) {
      return about +
             ", larger than the largest number this program can represent (about 1e308).";
    }
    return about +
           ", smaller than the smallest number this program can represent (about 1e-308): it is "
           "effectively zero.";
  }
  if (std::holds_alternative<FormulaCancellation>(outcome)) {
    return "with these inputs " + who +
           " cannot be computed reliably: nearly equal quantities cancel in the formula and no "
           "digit of the result survives in double precision. Check each value and its unit.";
  }
  // The branches above have returned for the other alternatives they test, and std::get throws if
  // the outcome holds anything but this one. A new alternative needs its own branch before this
  // line.
  const auto& o = std::get<FormulaImpossibleMagnitude>(outcome);
  // The exponent cannot carry the value's sign, so it is written separately: sign -1 with estimate
  // 400.7 gives "-1e400".
  return "with these inputs, " + who + " would come out at about " + (o.sign < 0.0 ? "-" : "") +
         "1e" + formula_floor_text(o.estimate) + unit_part(s.u) + ", which is impossible: it must be " +
         s.p + ". " + std::string(kInconsistent);
}

std::string formula_value_text(std::string_view unit, double x) {
  return num_format_sig_digits(x, 4) + unit_part(unit);
}

std::vector<std::string> formula_value_texts(std::span<const double> values) {
  std::vector<std::string> out;
  out.reserve(values.size());
  for (double v : values) out.push_back(num_format_sig_digits(v, 6));
  return out;
}

std::vector<std::string> formula_symbol_lines(const Formula& formula, const Model& model,
                                              std::span<const std::string> names) {
  std::vector<std::string> out;
  out.reserve(names.size());
  for (const std::string& name : names) {
    const FormulaSymbol* s = formula_find_symbol(formula, name);
    // A skipped name makes the result shorter than names, so the two must not be paired by index.
    if (s == nullptr) continue;  // the road names only symbols
    out.push_back(name + " (" + (s->desc.empty() ? s->kind : s->desc) + ", " +
                  kind_si_unit(model, s->kind) + ")");
  }
  return out;
}

// Symbols that have a default are listed too; only left_out is dropped. A symbol v in m/s gives
// v='... m/s'.
std::vector<std::string> formula_example_pairs(const Formula& formula, const Model& model,
                                               std::string_view left_out) {
  std::vector<std::string> out;
  for (const FormulaSymbol& s : formula.symbols) {
    if (s.name == left_out) continue;
    out.push_back(s.name + "='... " + kind_si_unit(model, s.kind) + "'");
  }
  return out;
}

std::vector<InputDetail> formula_input_details(std::span<const std::string> names,
                                               const Formula& formula, const Model& model,
                                               const ExprValues& values,
                                               const FormulaGivenTexts& given) {
  std::vector<InputDetail> out;
  out.reserve(names.size());
  for (const std::string& name : names) {
    InputDetail d;
    d.name = name;
    if (const FormulaSymbol* s = formula_find_symbol(formula, name)) d.unit = kind_si_unit(model, s->kind);
    auto v = values.find(name);
    // NaN marks a name without a value, which keeps it distinct from a real zero.
    d.value = v == values.end() ? kNaN : v->second;
    if (auto t = given.find(name); t != given.end()) d.text = t->second;
    out.push_back(std::move(d));
  }
  return out;
}

std::string kind_si_unit(const Model& model, std::string_view kind) {
  const QuantityKind* k = model_find_kind(model, kind);
  return k == nullptr ? std::string() : k->unit;
}

std::vector<std::string> texts_with_spaces(std::span<const std::string> texts) {
  std::vector<std::string> out;
  out.reserve(texts.size());
  for (const std::string& t : texts) out.push_back(kind_words(t));
  return out;
}

std::vector<std::string> names_except(std::span<const std::string> names,
                                      std::optional<std::string_view> left_out) {
  std::vector<std::string> out;
  out.reserve(names.size());
  for (const std::string& n : names) {
    // No left_out keeps every name, while a given one removes each of its occurrences.
    if (!left_out || n != *left_out) out.push_back(n);
  }
  return out;
}

// The order follows names, not the map. The solve road calls this before the target's value is
// stored, so its SI list holds just the inputs and the defaults taken.
SiList name_value_pairs(std::span<const std::string> names, const ExprValues& values) {
  SiList out;
  out.reserve(names.size());
  for (const std::string& n : names) {
    auto v = values.find(n);
    out.push_back({n, v == values.end() ? kNaN : v->second});
  }
  return out;
}

}  // namespace qd
