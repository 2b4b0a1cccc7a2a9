// solve: choosing the road, the procedure road's checks in their order, and
// the two ways a procedure computes (the model's dispatcher, or its output
// expressions). The order of the checks is visible to users: an earlier
// failure hides a later one, so an unknown name in the second item is only
// reported when the first item reads.

#include "solve/engine.h"

#include <array>
#include <span>
#include <vector>
#include <charconv>
#include <cmath>
#include <exception>
#include <limits>
#include <memory>
#include <new>

#include "pack/coerce.h"
#include "pack/expr.h"
#include "text/num_text.h"
#include "solve/relations.h"
#include "text/unicode_text.h"
#include "pack/units.h"

namespace qd {

namespace {

// A quantity's number and the unit text after it, as views into the raw
// text or the default unit: what read_quantity_input gives, without copying
// the unit.
struct QuantityParts {
  double number = 0.0;
  std::string_view unit;
};
std::optional<QuantityParts> read_quantity_parts(const InputValue& raw, std::string_view default_unit);

// The working state of one call on the procedure road.
struct Inputs {
  SiList si;  // one entry per input read as a number, in order of first appearance
  InputArgs args;
  // The room si takes at its first number: one entry an item. A request
  // without a number (a sequence job's one text) makes no list.
  size_t si_room = 0;

  // The units read so far in this call, by their text: the inputs of one
  // request often share a unit (several concentrations in umol/L, numbers
  // given without a unit under the same kind). The texts are views into the
  // request or the Model, which outlive the call. Past kSeenUnits texts a
  // unit is read without being kept.
  static constexpr size_t kSeenUnits = 8;
  struct SeenUnit {
    std::string_view text;
    Unit unit;
  };
  // Slots left unbuilt until used, the first seen_count of them filled: a
  // Unit is not small, and most requests fill one or two.
  union UnitSlot {
    UnitSlot() {}
    SeenUnit seen;
  };
  std::array<UnitSlot, kSeenUnits> seen_units;
  size_t seen_count = 0;
  std::optional<Unit> spare_unit;

  // The unit of a text, or nullptr when it does not read. The pointer is
  // good until the next call.
  const Unit* unit_of(std::string_view text) {
    for (size_t i = 0; i < seen_count; ++i) {
      if (seen_units[i].seen.text == text) return &seen_units[i].seen.unit;
    }
    UnitResult unit = units_parse_unit(text);
    // "km^103/m^103" overflows its scale: no value reads in it, as none
    // does in the form's reading of the same text.
    if (!unit.ok() || !(std::isfinite(unit->scale) && unit->scale != 0.0)) return nullptr;
    if (seen_count == kSeenUnits) return &spare_unit.emplace(*unit);
    SeenUnit* slot = new (&seen_units[seen_count++].seen) SeenUnit{text, *unit};
    return &slot->unit;
  }

  // The kinds looked up so far in this call, by name: several inputs of a
  // procedure are often of one kind, and comparing a name is cheaper than
  // hashing it again.
  static constexpr size_t kSeenKinds = 8;
  std::array<TextSlot, kSeenKinds> kind_names;
  std::array<const QuantityKind*, kSeenKinds> kinds;
  size_t kind_count = 0;

  const QuantityKind* kind_of(const Model& model, std::string_view name) {
    for (size_t i = 0; i < kind_count; ++i) {
      if (short_text_equals(kind_names[i], name)) return kinds[i];
    }
    const QuantityKind* kind = model_find_kind(model, name);
    if (kind_count < kSeenKinds) {
      kind_names[kind_count] = name;
      kinds[kind_count++] = kind;
    }
    return kind;
  }

  // `first`: no earlier item had this name, so it is in neither list yet.
  void store_number(const std::string& name, double value, bool first) {
    if (si.capacity() == 0) si.reserve(si_room);
    if (first) {
      SiValue& entry = si.emplace_back();  // the name copied once, in place
      entry.name = name;
      entry.value = value;
    } else {
      bool found = false;
      for (SiValue& entry : si) {
        if (entry.name == name) {
          entry.value = value;  // a repeated name keeps its first place
          found = true;
          break;
        }
      }
      if (!found) si.push_back({name, value});
    }
    store_arg(name, InputArg::make_float(value), first);
  }

  // An input's value under its name: appended without a search when no
  // earlier item had the name, else in the place of the earlier one.
  void store_arg(const std::string& name, InputArg arg, bool first) {
    if (first) {
      args.append_new(name, std::move(arg));
    } else {
      args.insert_or_assign(name, std::move(arg));
    }
  }

  ExprValues expr_values() const {
    ExprValues values;
    values.reserve(si.size());
    for (const SiValue& entry : si) values.insert_or_assign(entry.name, entry.value);
    return values;
  }
};

std::string input_list_text(const Procedure& procedure) {
  std::string out;
  for (const ProcInput& input : procedure.inputs) {
    if (!out.empty()) out += ", ";
    out += input.symbol;
    out += " (";
    out += input.meaning;
    out += ')';
  }
  return out;
}

// Reads one item of a number input into SI; an Answer when it does not read.
std::optional<Answer> read_number_item(const Model& model, const ProcInput& input,
                                       const InputItem& item, Inputs& state, bool first) {
  const QuantityKind* kind = input.kind_class == KindClass::Number ? nullptr
                            : input.quantity                         ? &*input.quantity
                                                                     : state.kind_of(model, input.kind);
  double value = 0.0;
  if (kind != nullptr) {
    std::optional<QuantityParts> reading = read_quantity_parts(item.value, kind->unit);
    if (!reading) return answer_unreadable_input(item.value, *kind, item.name);
    // A number without a unit is in the kind's own unit, read once by the loader.
    const Unit* unit = input.quantity_unit && reading->unit.data() == kind->unit.data()
                           ? &*input.quantity_unit
                           : state.unit_of(reading->unit);
    if (unit == nullptr) return answer_unreadable_input(item.value, *kind, item.name);
    if (unit->dim != kind->dim) {
      const std::string kind_name = kind_words(kind->name);
      return answer_with_outcome(kOutcomeInvalidInput,
                                 item.name + " is " + std::string(indefinite_article(kind_name)) +
                                     " " + kind_name + ": its unit must be like " + kind->unit +
                                     ", not '" + std::string(reading->unit) + "'.");
    }
    value = units_to_si(reading->number, *unit, kind->difference);
  } else {
    std::optional<double> plain =
        coerce_read_plain_number(item.value, coerce_percent_reading(input));
    if (!plain) {
      return answer_with_outcome(kOutcomeInvalidInput,
                                 item.name + "=" + input_value_repr(item.value) + " is not a number.");
    }
    value = *plain;
  }
  state.store_number(item.name, value, first);
  return std::nullopt;
}

// `first`: no earlier item had this name, as for read_number_item.
std::optional<Answer> read_typed_item(const Procedure& procedure, const ProcInput& input,
                                      const InputItem& item, Inputs& state, bool first) {
  if (input.type != InputType::Choice && !procedure.native) {
    return answer_with_outcome(kOutcomeInvalidInput, item.name + ": a " + input.type_name +
                                                         " input is not supported by this build.");
  }
  CoerceResult<InputArg> arg = coerce_input(input, item.value);
  if (!arg.ok()) {
    const std::optional<std::string>& message = arg.error().message;
    if (message) return answer_with_outcome(kOutcomeInvalidInput, *message + ".", arg.error().refusal);
    return answer_with_outcome(kOutcomeInvalidInput, item.name + ": expected a " + input.type_name +
                                                         ", got " + input_value_repr(item.value) + ".");
  }
  state.store_arg(item.name, std::move(*arg), first);
  return std::nullopt;
}

// The value of a condition's difference, NaN when it is not real.
double condition_value(const ExprNode& diff, const ExprValues& values) {
  ExprResult<ExprComplex> v = expr_eval(diff, values);
  if (!v.ok()) return kNaN;
  const double re = v->real();
  if (std::fabs(v->imag()) > 1e-12 * std::max(1.0, std::fabs(re))) {
    return kNaN;
  }
  return re;
}

bool condition_holds(std::string_view op, double v) {
  // Every comparison with NaN is false, so NaN holds under no op.
  if (op == ">") return v > 0;
  if (op == "<") return v < 0;
  if (op == ">=") return v >= 0;
  if (op == "<=") return v <= 0;
  if (op == "!=") return std::fabs(v) > 1e-12;
  return false;
}

// floor(e) in plain decimal, without a point: "-320".
std::string floor_text(double e) {
  char buf[400];
  const auto r = std::to_chars(buf, buf + sizeof buf, std::floor(e), std::chars_format::fixed, 0);
  return std::string(buf, r.ptr);
}

// The largest self-check term over the procedure's equations, 0 without
// equations; NaN terms are passed over and a side that does not evaluate
// counts as infinitely far off.
double equations_residual(const Procedure& procedure, const ExprValues& values) {
  double residual = 0.0;
  for (const ProcEquation& eq : procedure.equations) {
    ExprResult<ExprComplex> l = expr_eval(eq.lhs, values);
    ExprResult<ExprComplex> r = expr_eval(eq.rhs, values);
    double term = kInf;
    if (l.ok() && r.ok()) {
      const ExprComplex d = *l - *r;
      const double size = std::hypot(l->real(), l->imag()) + std::hypot(r->real(), r->imag());
      term = std::hypot(d.real(), d.imag()) / std::max(1.0, size);
    }
    if (term > residual) residual = term;  // false for NaN
  }
  return residual;
}

// A procedure that is not native: its outputs from their expressions.
Answer run_expressions(const Model& model, const Procedure& procedure, Inputs& state,
                       ExprValues values) {
  std::vector<AnswerValue> outputs;
  outputs.reserve(procedure.outputs.size());
  std::vector<std::pair<const std::string*, double>> computed;
  for (const ProcOutput& out : procedure.outputs) {
    if (!out.expr) return answer_internal_error();
    ExprResult<ExprComplex> v = expr_eval(*out.expr, values);
    if (!v.ok() || !std::isfinite(v->real()) || !std::isfinite(v->imag())) {
      return answer_internal_error();
    }
    const double re = v->real();
    if (std::fabs(v->imag()) > 1e-12 * std::max(1.0, std::fabs(re))) {
      return answer_procedure_invalid(procedure, state.si,
                                      out.symbol + " has no real value for these inputs");
    }
    if (std::fabs(re) < std::numeric_limits<double>::min()) {
      std::optional<double> e = expr_log10_estimate(*out.expr, values);
      if (e && std::isfinite(*e) && *e < -307) {
        // The reason ends without a full stop: answer_procedure_invalid adds it.
        return answer_procedure_invalid(
            procedure, state.si,
            "with these inputs, " + out.symbol + " comes out at about 1e" + floor_text(*e) +
                ", smaller than the smallest number this program can represent (about 1e-308): it "
                "is effectively zero");
      }
    }
    const double value = re + 0.0;  // a negative zero becomes 0.0
    outputs.push_back({out.symbol, JsonValue(value), std::string(kind_unit_text(model, out.kind))});
    computed.emplace_back(&out.symbol, value);
  }
  for (const auto& [name, value] : computed) values.insert_or_assign(*name, value);
  const double residual = equations_residual(procedure, values);
  // The text inputs are moved out of the args: they have been computed with.
  return finish_solved(procedure, std::move(outputs), residual, std::move(state.si), state.args, model);
}

// The procedure road's stages, in the order users see their failures. Each
// answers nothing when its check passes.

// Which of the procedure's inputs were given, by their place in the pack;
// held in place for procedures of ordinary size.
class GivenInputs {
 public:
  explicit GivenInputs(size_t count) {
    if (count > few_.size()) many_.assign(count, 0);
    flags_ = count > few_.size() ? std::span<char>(many_) : std::span<char>(few_.data(), count);
  }
  GivenInputs(const GivenInputs&) = delete;
  GivenInputs& operator=(const GivenInputs&) = delete;
  void mark(size_t i) { flags_[i] = 1; }
  bool given(size_t i) const { return flags_[i] != 0; }

 private:
  std::array<char, 16> few_{};
  std::vector<char> many_;
  std::span<char> flags_;
};

// The items in the caller's order: the name, then the item's reading (a
// number with its unit, or a coerced value).
std::optional<Answer> read_items(const Model& model, const Procedure& procedure,
                                 std::span<const InputItem> items, Inputs& state,
                                 GivenInputs& given) {
  for (size_t k = 0; k < items.size(); ++k) {
    const InputItem& item = items[k];
    const ProcInput* input = procedure_find_input(procedure, item.name, k);
    if (input == nullptr) {
      return answer_with_outcome(kOutcomeInvalidInput, "'" + text_excerpt(item.name, kShownValueChars) +
                                                           "' is not an input of " +
                                                           procedure.key + ". It takes: " +
                                                           input_list_text(procedure) + ".");
    }
    // An item's name finds the first input of that symbol, whose flag it
    // sets once read: a flag not yet set means no earlier item had the name.
    const size_t at = static_cast<size_t>(input - procedure.inputs.data());
    std::optional<Answer> failed = input->type == InputType::Number
                                       ? read_number_item(model, *input, item, state, !given.given(at))
                                       : read_typed_item(procedure, *input, item, state, !given.given(at));
    if (failed) return failed;
    given.mark(at);
  }
  return std::nullopt;
}

// Every required input is given; the missing ones are named in pack order.
std::optional<Answer> check_required_inputs(const Procedure& procedure, const Inputs& state,
                                            const GivenInputs& given) {
  std::string missing_symbols, missing_meanings;
  std::vector<std::string> missing;
  for (size_t i = 0; i < procedure.inputs.size(); ++i) {
    const ProcInput& input = procedure.inputs[i];
    // The map decides when the flag is not set: a pack that repeats a
    // symbol has both inputs given by one item.
    if (!input.required || given.given(i) || state.args.contains(input.symbol)) continue;
    if (!missing_symbols.empty()) {
      missing_symbols += ", ";
      missing_meanings += "; ";
    }
    missing_symbols += input.symbol;
    missing_meanings += input.meaning;
    missing.push_back(input.symbol);
  }
  if (missing_symbols.empty()) return std::nullopt;
  return answer_with_outcome(kOutcomeNeedsInput,
                             procedure.key + " needs " + missing_symbols + " (" + missing_meanings +
                                 "). Example: " + procedure.structured_example + ".",
                             std::make_shared<const Refusal>(Refusal{RefusalCode::MissingInput, std::move(missing)}));
}

// Inputs of the kind "integer" are whole (an infinity is).
std::optional<Answer> check_whole_inputs(const Procedure& procedure, const Inputs& state) {
  for (const ProcInput& input : procedure.inputs) {
    if (input.kind_class != KindClass::Integer) continue;
    for (const SiValue& entry : state.si) {
      if (entry.name != input.symbol) continue;
      if (!(entry.value == std::trunc(entry.value))) {
        return answer_procedure_invalid(procedure, state.si, input.symbol + " must be a whole number");
      }
      break;
    }
  }
  return std::nullopt;
}

// The procedure's conditions hold for the inputs' values.
std::optional<Answer> check_conditions(const Procedure& procedure, const Inputs& state,
                                       const ExprValues& values) {
  for (const ProcCondition& condition : procedure.conditions) {
    if (!condition_holds(condition.op, condition_value(condition.diff, values))) {
      return answer_procedure_invalid(procedure, state.si,
                                      "the condition " + condition.text + " does not hold for these inputs");
    }
  }
  return std::nullopt;
}

// A native procedure: the Model's dispatcher computes it.
Answer run_dispatcher(const Model& model, const Procedure& procedure, Inputs& state) {
  if (model.run == nullptr) return answer_internal_error();
  RunResult result = model.run(procedure.key, state.args);
  if (RunDone* done = std::get_if<RunDone>(&result)) {
    return finish_solved(procedure, run_result_values(std::move(done->items), procedure, model),
                         done->residual, std::move(state.si), state.args, model);
  }
  if (const RunInvalid* invalid = std::get_if<RunInvalid>(&result)) {
    return answer_procedure_invalid(procedure, state.si, invalid->message, invalid->refusal);
  }
  return answer_internal_error();
}

Answer solve_procedure(const Model& model, const Procedure& procedure,
                       std::span<const InputItem> items) {
  Inputs state;
  state.si_room = items.size();
  state.args.reserve(procedure.inputs.size());
  GivenInputs given(procedure.inputs.size());

  if (auto failed = read_items(model, procedure, items, state, given)) return std::move(*failed);
  if (auto failed = check_required_inputs(procedure, state, given)) return std::move(*failed);
  if (auto failed = check_whole_inputs(procedure, state)) return std::move(*failed);
  // The value map is built only when something evaluates expressions: most
  // procedures have neither conditions nor equations.
  ExprValues values;
  if (!procedure.conditions.empty() || !procedure.native) values = state.expr_values();
  if (auto failed = check_conditions(procedure, state, values)) return std::move(*failed);
  if (procedure.native) return run_dispatcher(model, procedure, state);
  return run_expressions(model, procedure, state, std::move(values));
}

}  // namespace

namespace {

// trim_white_space, with the ASCII blanks at the ends of a unit text taken
// byte by byte; a character beyond ASCII at an end goes to the full trim.
std::string_view trim_unit_text(std::string_view text) {
  size_t begin = 0;
  size_t end = text.size();
  auto ascii_blank = [](char c) {
    return static_cast<unsigned char>(c) < 0x80 && is_white_space(static_cast<unsigned char>(c));
  };
  while (begin < end && ascii_blank(text[begin])) ++begin;
  while (end > begin && ascii_blank(text[end - 1])) --end;
  text = text.substr(begin, end - begin);
  if (!text.empty() && (static_cast<unsigned char>(text.front()) >= 0x80 ||
                        static_cast<unsigned char>(text.back()) >= 0x80)) {
    return trim_white_space(text);
  }
  return text;
}

std::optional<QuantityParts> read_quantity_parts(const InputValue& raw, std::string_view default_unit) {
  if (const int64_t* n = raw.as_int()) return QuantityParts{static_cast<double>(*n), default_unit};
  if (const double* x = raw.as_float()) return QuantityParts{*x, default_unit};
  const std::string* text = raw.as_text();
  if (text == nullptr) return std::nullopt;

  const std::string_view t = *text;
  size_t i = 0;
  while (i < t.size()) {
    size_t next = i;
    if (!is_white_space(utf8_next(t, next))) break;
    i = next;
  }
  if (i == t.size()) return std::nullopt;

  // An exponent only when a digit follows "e" and its sign: in "3e" and "3 eV"
  // the letter starts the unit.
  const size_t start = i;
  i = num_decimal_end(t, start);
  if (i == start) return std::nullopt;
  std::optional<double> number = num_read_double(t.substr(start, i - start));
  if (!number) return std::nullopt;
  std::string_view unit = trim_unit_text(t.substr(i));
  return QuantityParts{*number, unit.empty() ? default_unit : unit};
}

}  // namespace

std::optional<QuantityReading> read_quantity_input(const InputValue& raw,
                                                   std::string_view default_unit) {
  std::optional<QuantityParts> parts = read_quantity_parts(raw, default_unit);
  if (!parts) return std::nullopt;
  return QuantityReading{parts->number, std::string(parts->unit)};
}

Answer solve(const Model& model, std::string_view key, std::span<const InputItem> items,
             std::optional<std::string_view> target) {
  try {
    if (const Procedure* procedure = model_find_procedure(model, key)) {
      return solve_procedure(model, *procedure, items);
    }
    if (const Formula* formula = model_find_by_key(model.formulas, key)) {
      return solve_formula(model, *formula, key, items, target);
    }
    return answer_with_outcome(kOutcomeInvalidInput,
                               "unknown capability '" + text_excerpt(key, kShownValueChars) + "'");
  } catch (...) {
    // Only running out of memory (or a dispatcher that broke its promise)
    // gets here. The outcome text fits the string's inline buffer, so this
    // last answer needs no allocation even when its message cannot be had.
    try {
      return answer_internal_error();
    } catch (...) {
      Answer last;
      last.outcome = kOutcomeInternalError;
      return last;
    }
  }
}

}  // namespace qd
