// engine.h: solving a capability. `solve` takes the Model, a capability key
// and the caller's named raw inputs, reads quantities with their units into
// SI, coerces every other input to its declared type, checks required inputs
// and conditions, runs the capability and returns an `Answer`: an outcome
// code, a sentence for the user, the value asked for and the descriptive
// texts of the capability.
//
//   InputItems items = {{"C1", InputValue::from_text("2 mmol/L")},
//                       {"V1", InputValue::from_float(1e-3)}};
//   Answer a = solve(model, "cmb_dilution", items);
//   if (a.outcome != kOutcomeSolved) show(a.message);   // "cmb_dilution needs V2 (...)"
//   std::string text = json_write(answer_to_json(a));
//
// Every failure, of the request or of the engine, is an Answer; solve never
// throws. It keeps nothing between calls: the only cache of an Answer is the
// caller's last-Answer cell (LastAnswer, below), which the JSON entries fill
// and read.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pack/input_arg.h"
#include "pack/input_value.h"
#include "json/json.h"
#include "pack/pack.h"

namespace qd {

// --- outcome codes and fixed messages -------------------------------------------

inline constexpr std::string_view kOutcomeSolved = "SOLVED";
inline constexpr std::string_view kOutcomeNeedsInput = "NEEDS_INPUT";
inline constexpr std::string_view kOutcomeInvalidInput = "INVALID_INPUT";
inline constexpr std::string_view kOutcomeUnrecognizedFormat = "UNRECOGNIZED_FORMAT";
inline constexpr std::string_view kOutcomeAmbiguous = "AMBIGUOUS";
inline constexpr std::string_view kOutcomeOutOfScope = "OUT_OF_SCOPE";
inline constexpr std::string_view kOutcomeInternalError = "INTERNAL_ERROR";

// A defect of the engine (no dispatcher, a dispatcher that gave nothing, an
// output expression that does not evaluate).
inline constexpr std::string_view kMessageInternalError =
    "Internal error: this is a defect in the engine, not a property of your question. "
    "Please report it with the question.";
// A value whose self-check residual is above 1e-9 (or NaN) is not shown.
inline constexpr std::string_view kMessageCheckFailed =
    "I computed a value but it did not pass the checks, so I am not showing it.";

// --- the Answer -----------------------------------------------------------------

// The Answer record (InputDetail, SiValue, SiList, Answer) is defined in
// pack/pack.h beside the dispatcher's result, so that the Model's figure seam
// can carry it; solve makes and fills it.

// --- makers -----------------------------------------------------------------------

// The outcome and message, every other field empty but the refusal, when
// one is given.
Answer answer_with_outcome(std::string_view outcome, std::string message,
                           std::shared_ptr<const Refusal> refusal = nullptr);
// INVALID_INPUT "cannot read {name}={raw}: give a number and a unit of {kind}
// (e.g. '3 {unit}')." with the kind's name written with blanks.
Answer answer_unreadable_input(const InputValue& raw, const QuantityKind& kind,
                               std::string_view input_name);
// INVALID_INPUT "{procedure name}: {reason}.", solved_for the primary, si
// the SI list, and the reason's refusal when it has one.
Answer answer_procedure_invalid(const Procedure& procedure, const SiList& si,
                                std::string_view reason,
                                std::shared_ptr<const Refusal> refusal = nullptr);
// INTERNAL_ERROR with kMessageInternalError.
Answer answer_internal_error();

// A kind's name as words: "angular_frequency" -> "angular frequency".
std::string kind_words(std::string_view kind_name);
// The indefinite article that goes before a phrase, chosen by its first
// sound as its first letter tells it: "an" before a vowel letter (a, e, i,
// o, u, either case), "a" before anything else: "an angular frequency", "a
// length". Words whose first letter sounds otherwise ("a unit", "an hour")
// would need exceptions; no kind of this model starts with one.
std::string_view indefinite_article(std::string_view phrase);

// "" for the kind "number"; otherwise the unit text of the Model's kind of
// that name, "" when there is none.
std::string_view kind_unit_text(const Model& model, std::string_view kind);

// The dispatcher's output items, in order, each given the unit of the
// procedure's first output of that name. The items are taken over and
// handed back: names and values stay where they are.
std::vector<AnswerValue> run_result_values(std::vector<RunOutputItem> items,
                                           const Procedure& procedure, const Model& model);

// A text input's text by name (the last one given wins).
using TextInputs = std::vector<std::pair<std::string, std::string>>;

// The finished answer of a procedure that computed: SOLVED when the residual
// is at most kResidualLimit (NaN fails), else INTERNAL_ERROR with
// kMessageCheckFailed and no values. `si` names the number inputs in order
// of first appearance; the descriptive fields come from the procedure.
Answer finish_solved(const Procedure& procedure, std::vector<AnswerValue> values, double residual,
                     SiList si, TextInputs text_inputs, const Model& model);
// The same, the text inputs moved out of `args` (each name with its last
// text, in the order first given), with no list made for them: what solve
// hands over once the inputs have been computed with.
Answer finish_solved(const Procedure& procedure, std::vector<AnswerValue> values, double residual,
                     SiList si, InputArgs& args, const Model& model);

// --- JSON form, copy, cache key -----------------------------------------------------

// One object: outcome, message, value and unit always (null when absent or
// not finite), the other members only when present and not empty;
// input_details never. A refusal is written after the unit as "refusal"
// (its code's name) and "refusal_inputs" (an array of the inputs' symbols).
JsonValue answer_to_json(const Answer& answer);
// The refusal of an Answer's JSON form, as answer_to_json wrote it; nullopt
// when it has none or its code is not one of refusal_code_name's.
std::optional<Refusal> answer_refusal_from_json(const JsonValue& answer);

// A deep copy of every field, input_details included.
Answer answer_clone(const Answer& answer);

// The compact JSON text of [key, inputs, target] of a compute request, each
// member JSON null when missing (also when the request is not an object);
// numbers keep their stored text. "" only when writing fails.
std::string request_cache_key(const JsonValue& request);

// The last SOLVED Answer of this thread, with the cache key of the request
// that produced it and the runtime operator steps its solve took. The key is
// the request_cache_key text; solve_request keeps it as the request's three
// members and leaves the writing to the figure step that compares it. The
// caller owns the cell and hands it from the solve to the figure step
// (request.h).
struct LastAnswer {
  Answer answer;
  JsonText key;
  uint64_t steps = 0;
};

// --- solving ----------------------------------------------------------------------

// A quantity's raw value as a number and the unit text written after it (the
// default unit when none is written). Int and Float take the default unit; a
// text is "[sign] digits[.digits] | .digits, [e[sign]digits], unit" with
// white space around; a Json value, or any other text, does not read.
struct QuantityReading {
  double number = 0.0;
  std::string unit;
};
std::optional<QuantityReading> read_quantity_input(const InputValue& raw,
                                                   std::string_view default_unit);

// Solves the capability `key` for the named raw inputs, in the caller's
// order. A procedure's key takes the procedure road (its primary is what is
// solved for; `target` is not read there); a formula family's key takes the
// formula road, which reads `target`. Never throws; any thread; the Model is
// only read.
Answer solve(const Model& model, std::string_view key, std::span<const InputItem> items,
             std::optional<std::string_view> target = std::nullopt);

}  // namespace qd
