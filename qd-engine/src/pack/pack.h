// pack.h: the model pack and the Model, the engine's read-only description of
// the model: capability procedures with their inputs and outputs, quantity
// kinds, formula families, the reader's vocabulary and documented questions,
// and the slots of the model's dispatcher and figure planner.
//
//   PackLoadResult r = pack_load_model(pack_json_text);
//   if (!r.ok()) return r.error();                      // "no kinds", ...
//   Model model = std::move(*r);
//   model.run = run_capability;                         // once, before sharing
//   model.plan_figures = figures_plan;                  // figures/figures.h
//   const Procedure* p = model_find_by_key(model.procedures, "cmb_absorbance_ratios");
//   const QuantityKind* k = model_find_kind(model, "length");   // k->unit == "m"
//
// The loader reads members leniently: a text, list, flag, bound or count of
// the wrong JSON type takes its default, and only the failures listed at
// pack_load_model end the load. Once built, a Model is never changed, so any
// number of threads may read it without locks.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "pack/expr.h"
#include "pack/input_arg.h"
#include "pack/input_facts.h"
#include "pack/input_value.h"
#include "pack/reading_context.h"  // NumberConvention
#include "json/json.h"
#include "runtime/refusal.h"
#include "text/ascii.h"
#include "text/result.h"
#include "pack/units.h"
#include "pack/units_shown.h"

namespace qd {

// Hashing for maps keyed by text that are looked up by string_view without
// making a string.
struct PackNameHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return short_text_hash(s); }
};
template <class V>
using PackNameMap = std::unordered_map<std::string, V, PackNameHash, std::equal_to<>>;

// The range an input's meaning implies, declared as data beside it
// ("range": {"min": 0, "max": 14, "why": "a pH in water lies ..."}): what
// no value of the input can physically be, in the input's own unit (SI for
// a quantity, the stated unit for a plain number). It rules a reading of a
// typed number out (InputFacts); the solve does not check it, as it does
// min and max. The same shape holds a plausible scale ("plausible", of an
// input or of a quantity kind): the widest values its meaning makes
// plausible, which decides between two readings of a typed number where
// one alone lies in it, and rules out nothing on its own.
struct InputRange {
  std::optional<double> min;
  std::optional<double> max;
  std::string why;  // where its numbers come from

  friend bool operator==(const InputRange&, const InputRange&) = default;
};

// Takes a declared plausible scale into its two sides, each the narrower of
// what they hold and what it declares, with its why: a quantity's own scale
// and its kind's hold together. Nothing where `scale` is none.
void plausible_take(const std::optional<InputRange>& scale, std::optional<PlausibleLimit>& lower,
                    std::optional<PlausibleLimit>& upper);

// --- quantity kinds ----------------------------------------------------------------

struct QuantityKind {
  std::string name;  // the key under which the Model holds it
  std::string unit;  // the kind's SI unit as unit text ("m/s", "1")
  Dimension dim;
  bool difference = false;  // a difference of readings: unit offsets do not apply
  // The scale plausible for every quantity of the kind, in SI ("plausible":
  // no molar concentration is above about 60 mol/L); read into the facts
  // of each input of the kind.
  std::optional<InputRange> plausible;
};

// --- procedures --------------------------------------------------------------

// A declared bound of an input: the value, and the text that messages show
// ("1" and "-3" for integer bounds, the float text "1.5" or "100.0" else).
struct InputBound {
  double value = 0.0;
  std::string text;

  friend bool operator==(const InputBound&, const InputBound&) = default;
};

// What a kind name says about a value: the names "number" and "integer" are
// plain numbers (an integer input must be whole), any other name is a
// quantity kind of the Model (a name the Model lacks reads as a plain number).
enum class KindClass : uint8_t { Number, Integer, Quantity };
KindClass kind_class_of(std::string_view kind_name);

// The declared type of an input. A Number input is read as a quantity with
// its unit into SI; every other type is coerced to its value (coerce.h).
// Unknown is a type text the engine does not know.
enum class InputType : uint8_t { Number, Integer, Boolean, Text, Choice, Vector, Matrix, Edges, Unknown };
// The type a pack's type text names, byte for byte: "number" and "" are
// Number, "vector" Vector, "Vector" Unknown.
InputType input_type_from_name(std::string_view type_name);

// The classes of input type that take numbers or a choice, by the type text
// as the pack writes it.
inline bool ask_is_list_input_type(std::string_view t) { return t == "edges" || t == "vector" || t == "matrix"; }
inline bool ask_is_number_input_type(std::string_view t) { return t.empty() || t == "integer" || t == "number"; }
inline bool ask_is_choice_input_type(std::string_view t) { return t == "choice"; }
inline bool ask_is_integer_input_type(std::string_view t) { return t == "integer"; }
inline bool ask_is_text_input_type(std::string_view t) { return t == "text"; }
inline bool ask_is_vector_input_type(std::string_view t) { return t == "vector"; }
// A number or a list of numbers: the types a value in the question can fill.
inline bool ask_is_value_input_type(std::string_view t) { return ask_is_number_input_type(t) || ask_is_list_input_type(t); }

// How a "%" written after a plain number reads.
enum class PercentReading : uint8_t {
  Fraction,  // a share: "0.9%" is 0.009, as the question reader reads it
  Written,   // the input is a percentage itself: "20%" stays 20
};

// One input of a procedure. An input has no default value. The loader sets
// kind_class from kind and type from type_name.
struct ProcInput {
  std::string symbol;
  std::string kind;  // a kind name of the Model's kinds, "number" or "integer"
  KindClass kind_class = KindClass::Quantity;
  std::string meaning;
  InputType type = InputType::Number;
  std::string type_name;  // as the pack writes it ("" when absent), for messages
  bool required = true;
  std::vector<std::string> choices;
  std::optional<InputBound> min;
  std::optional<InputBound> max;
  std::optional<uint64_t> min_length;
  std::optional<uint64_t> max_length;
  // The physical range its meaning implies; read only into facts.
  std::optional<InputRange> range;
  // The scale its meaning makes plausible (a protein's molar mass); read
  // only into facts.
  std::optional<InputRange> plausible;
  // The values for which its procedure's rule holds ("holds": the Wallace
  // rule is meant for 14 to 20 nt), in its own unit; for a text, its length
  // in letters. Outside it the rule still computes, and a note says so
  // (sample_values.h).
  std::optional<InputRange> holds;
  // Filled by the loader for a quantity input whose kind the Model has: a
  // copy of that kind and its unit text read once, so that solving does
  // not look either up again. Empty in a record made by hand.
  std::optional<QuantityKind> quantity;
  std::optional<Unit> quantity_unit;
  // Filled by the loader from facts.per_cent, which would otherwise be
  // searched at every solve; empty in a record made by hand.
  std::optional<PercentReading> percent_reading;
  // What its record says about its values (input_facts.h), read once by
  // the loader; empty in a record made by hand.
  InputFacts facts;
  // No earlier input of its record has its symbol, as the loader found; so
  // a request's item at this input's place, when it has this symbol, is
  // this input without a search. False in a record made by hand.
  bool first_of_symbol = false;
};

struct ProcOutput {
  std::string symbol;
  std::string kind;
  std::string meaning;
  std::optional<ExprNode> expr;  // how a procedure that is not native computes it
  // The unit text of its kind ("" for a plain number or a kind the Model
  // lacks), filled by the loader; empty in a record made by hand.
  std::optional<std::string> unit;
  // The unit its record declares its value is written in ("display_unit":
  // "um" for "root-mean-square displacement in micrometres"), checked and
  // spelled as a screen shows it by the loader (pack_read_display_unit):
  // "µm", "h", "cells/mL", "mOsm/L"; "" for none. It labels this output
  // alone.
  std::string stated_unit = {};
  // That unit as it reads (units_shown_written), where it is one of a
  // dimension that counts nothing; and whether its name states it ("td_h",
  // "osmolarity_mOsm": units_shown_name_states). Read once by the loader.
  std::optional<ShownUnit> stated_shown = {};
  bool named_unit = false;
  // The input whose unit this plain number is given in ("Michaelis constant
  // (unit of S)": "S"), read once by the loader (meaning_unit_of_input); ""
  // for none.
  std::string unit_of_input = {};
  // Its meaning speaks of a radius ("radius of the unit circle"), read once
  // by the loader (meaning_speaks_of_radius).
  bool speaks_of_radius = false;
  // The quantity, an input or output of its record, this one is read
  // against ("pair": mu against mu_max, V against V0), of its dimension: the
  // two are shown in one unit. "" for none.
  std::string pair = {};
  // The other quantities of its dimension it is read beside, when "pair"
  // lists several (["Rt", "Lt"]: the complex against the receptor and the
  // ligand): all of them read in the order of their values.
  std::vector<std::string> beside = {};
  // The output this plain number repeats in its stated unit ("repeats":
  // t_min repeats t in minutes): the screen shows the two as one. "" for
  // none.
  std::string repeats = {};
  // What its value can be ("range": a fraction lies from 0 to 1) and the
  // scale a sample's lies on ("plausible", its own and its kind's, the
  // narrower side holding: no molar concentration above about 60 mol/L),
  // in its own unit (SI for a quantity, its display unit for a plain
  // number). A value outside either is still given, and said
  // (sample_values.h).
  std::optional<InputRange> range = {};
  std::optional<PlausibleLimit> plausible_lower = {};
  std::optional<PlausibleLimit> plausible_upper = {};
  // No earlier output of its record has its symbol, as the loader found; so
  // where an Answer's value of this symbol stands at this output's place its
  // unit is found without a search. False in a record made by hand.
  bool first_of_symbol = false;
};

// A condition on the inputs: the value of diff compared with zero by op
// (">", "<", ">=", "<=" or "!=").
struct ProcCondition {
  std::string text;
  ExprNode diff = ExprNode::number(0.0);
  std::string op;
};

// lhs = rhs must hold for the inputs and outputs (the self-check).
struct ProcEquation {
  ExprNode lhs = ExprNode::number(0.0);
  ExprNode rhs = ExprNode::number(0.0);
};

// What an Answer says of its capability that the capability alone fixes:
// the phrase (its first output's meaning), the assumptions, the name and the
// equation, with those four members as the Answer's JSON text writes them
// (pack_append_answer_constants). Made once per record by the loader and
// shared by every Answer of it, never copied into one.
struct AnswerTexts {
  std::string phrase;
  std::vector<std::string> assumptions;
  std::string name;
  std::string equation;
  std::string json;  // ,"phrase":"...","assumptions":[...],"name":"...","equation":"..."
};

// The four texts with their JSON members written; throws std::bad_alloc only
// when memory runs out.
std::shared_ptr<const AnswerTexts> answer_texts_make(std::string phrase,
                                                     std::vector<std::string> assumptions,
                                                     std::string name, std::string equation);

// A kind of molecule a capability measures.
enum class MoleculeKind : uint8_t { none, protein, nucleic_acid };

// One capability.
struct Procedure {
  std::string key;
  std::string name;
  std::string purpose;  // the index record's purpose, as the pack carries it
  MoleculeKind measures = MoleculeKind::none;
  std::string method;
  std::string primary;
  std::vector<ProcInput> inputs;
  std::vector<ProcOutput> outputs;
  std::vector<ProcCondition> conditions;
  std::vector<ProcEquation> equations;
  std::vector<std::string> assumptions;
  std::string structured_example;
  std::string topic;
  std::vector<std::string> keywords;
  std::vector<std::string> templates;
  std::vector<std::string> questions;
  bool native = false;  // computed by the Model's dispatcher, not from output expressions
  // `primary` shared by every Answer of this record (AnswerName), made once
  // by the loader. Null for a record built otherwise: solve then copies
  // `primary` into each Answer.
  std::shared_ptr<const std::string> primary_name;
  // The texts every Answer of this record shows, made once by the loader
  // from name, method, assumptions and the first output's meaning. Null for
  // a record built otherwise: solve then makes them for each Answer.
  std::shared_ptr<const AnswerTexts> answer_texts;
};

// The members "phrase", "assumptions", "name" and "equation" of an Answer's
// JSON text, each left out when empty, in the order and form of
// answer_to_json (engine.h): ,"phrase":"...","assumptions":["..."],...
// Appended to `out`; throws std::bad_alloc only when memory runs out.
void pack_append_answer_constants(std::string& out, std::string_view phrase,
                                  std::span<const std::string> assumptions, std::string_view name,
                                  std::string_view equation);

// --- labels ---------------------------------------------------------------------

// What a phrase of the reader's vocabulary names: a kind and a role
// ("plain", "initial", "final", ...).
struct PackLabel {
  std::string kind;
  std::string role;

  friend bool operator==(const PackLabel&, const PackLabel&) = default;
};

// --- formula families ------------------------------------------------------------

// The value a symbol takes when the request leaves it out.
struct SymbolDefault {
  double value = 0.0;  // in `unit`
  std::string unit;
  std::optional<std::string> assumption;
  std::vector<std::string> unless;
};

struct FormulaSymbol {
  std::string name;
  std::string kind;
  std::string role = "plain";
  std::string sign = "any";
  std::string desc;
  std::optional<SymbolDefault> default_value;  // the pack's "default"
};

// One closed form of a family for one symbol.
struct FormTerm {
  std::optional<ExprNode> alt;
  std::vector<ExprNode> variants;
  ExprNode form = ExprNode::number(0.0);
  std::vector<ExprNode> terms;
  std::vector<ExprNode> bounded_terms;
};

// One formula family: an equation between a few symbols with closed-form
// solutions for the symbols that can be asked for.
struct Formula {
  std::string key;
  std::string name;
  std::string equation;
  std::string lhs;  // the name of the left-hand side's symbol
  std::vector<FormulaSymbol> symbols;  // in the family's declared order
  std::vector<std::string> assumptions;
  std::vector<std::string> requires_;  // the pack's "requires"
  std::vector<std::string> excludes;
  std::vector<ExprNode> residual_terms;
  std::vector<ExprNode> residual_bounded;
  std::string family;
  std::vector<std::string> examples;
  PackNameMap<std::vector<FormTerm>> forms;  // form name to its terms
  bool dimensions_consistent = false;
};

// --- the dispatcher's result ---------------------------------------------------------

// One computed output: the output's symbol, its JSON value exactly as the
// procedure produced it (numbers keep their text), its unit text (empty for
// plain numbers and for names that are no output of the procedure).
struct AnswerValue {
  std::string name;
  JsonValue value;
  std::string unit;

  // Provided rather than defaulted: a defaulted one makes emplace_back()
  // clear the whole value (a rep stos) before building its members.
  AnswerValue() {}
  // The unit may be left out: the dispatcher gives none.
  AnswerValue(std::string n, JsonValue v, std::string u = {})
      : name(std::move(n)), value(std::move(v)), unit(std::move(u)) {}

  friend bool operator==(const AnswerValue&, const AnswerValue&) = default;
};

// One output of a finished procedure: an Answer's value before its unit,
// which solve fills in where it stands, so no output is moved again.
using RunOutputItem = AnswerValue;

// The largest self-check residual of a SOLVED answer: solve refuses a larger
// one, and the model's dispatcher reports it when QD_DEBUG asks.
inline constexpr double kResidualLimit = 1e-9;

// The procedure finished: its outputs in the order of its result, and the
// residual of its self-check (a NaN residual fails the check).
struct RunDone {
  std::vector<RunOutputItem> items;
  double residual = 0.0;
};

// The procedure refused its inputs; the message is its own sentence, the
// refusal (null when the check has none) its code and the inputs it names.
struct RunInvalid {
  RunInvalid() = default;
  RunInvalid(std::string m, std::shared_ptr<const Refusal> r = nullptr)
      : message(std::move(m)), refusal(std::move(r)) {}

  std::string message;
  std::shared_ptr<const Refusal> refusal;
};

// No result: an unknown key, a missing required input, or a defect.
struct RunNothing {};

// Declared order Done, Invalid, Nothing.
using RunResult = std::variant<RunDone, RunInvalid, RunNothing>;

// The model's dispatcher: the capability key and the coerced inputs by name.
using RunCapabilityFn = RunResult (*)(std::string_view key, const InputArgs& inputs);

// A monotonic clock reading, as a duration since the clock's own epoch; the
// figure planner times its budget on it (an empty one: the steady clock).
using FiguresClock = std::function<std::chrono::nanoseconds()>;

// --- the Answer and the figure seam ------------------------------------------------

// What one solve gives back (made by solve/engine.h), and what solve and the
// figure planner hand each other across the Model's plan_figures: the layer
// of the Model owns these records, so neither side names the other's types.

// One input as the figure planner receives it. A text input has an empty
// unit, a NaN value and its text; a number input its kind's unit text, its
// SI value and (on the procedure road) an empty text.
struct InputDetail {
  // Provided rather than defaulted: a defaulted one makes the Answer's
  // emplace_back() clear all 104 bytes (a rep stos) before building them.
  InputDetail() {}

  std::string name;
  std::string unit;
  double value = 0.0;
  std::string text;
};

// One number input in SI units.
struct SiValue {
  std::string name;
  double value = 0.0;

  friend bool operator==(const SiValue&, const SiValue&) = default;
};
using SiList = std::vector<SiValue>;

// A name an Answer gives (the quantity solved for, its target), read as an
// optional text is: `if (a.target) use(*a.target)`. The text is shared, not
// copied: an Answer of a procedure holds its record's own name
// (Procedure::primary_name), and an Answer's target the same text as its
// solved_for, so a name longer than a string's inline bytes is no block on
// the heap for each Answer, and moving an Answer moves a pointer for each.
class AnswerName {
 public:
  AnswerName() = default;
  AnswerName(std::nullopt_t) {}
  AnswerName(std::string text) : text_(std::make_shared<const std::string>(std::move(text))) {}
  AnswerName(const char* text) : text_(std::make_shared<const std::string>(text)) {}
  // The record's name itself; a null one is no name.
  static AnswerName shared(std::shared_ptr<const std::string> text) {
    AnswerName name;
    name.text_ = std::move(text);
    return name;
  }

  bool has_value() const { return text_ != nullptr; }
  explicit operator bool() const { return has_value(); }
  // Only of a name that has a value.
  const std::string& operator*() const { return *text_; }
  const std::string* operator->() const { return text_.get(); }
  std::string value_or(std::string_view other) const {
    return has_value() ? *text_ : std::string(other);
  }
  void reset() { text_.reset(); }

  friend bool operator==(const AnswerName& name, std::string_view text) {
    return name.has_value() && *name == text;
  }
  friend bool operator==(const AnswerName& name, std::nullopt_t) { return !name.has_value(); }

 private:
  std::shared_ptr<const std::string> text_;  // never changed once shared
};

// The result of one solve. Fields in the order of the JSON form. Everything
// is owned but the capability's constant texts, which are shared, read-only,
// with the Model (and stay alive with the Answer).
struct Answer {
  std::string outcome;  // one of the kOutcome codes of solve/engine.h
  std::string message;  // empty for SOLVED
  std::optional<double> value;       // the quantity solved for, in SI
  std::optional<std::string> unit;   // its SI unit text (may be present and empty)
  // Why the inputs were refused, as a code and the inputs it names; null
  // for an answer that refuses nothing or whose refusal has no code.
  std::shared_ptr<const Refusal> refusal;
  AnswerName solved_for;
  SiList si;  // number inputs, in the order of their first appearance
  std::vector<AnswerValue> values;
  AnswerName target;
  // The phrase, assumptions, name and equation: the procedure's own record
  // in the Model, shared (the formula road makes one for each Answer); null
  // when the Answer has none of them.
  std::shared_ptr<const AnswerTexts> texts;
  std::vector<InputDetail> input_details;  // for the figure planner; never in JSON

  // The texts, each empty when there are none.
  const std::string& phrase() const { return texts_or_none().phrase; }
  const std::vector<std::string>& assumptions() const { return texts_or_none().assumptions; }
  const std::string& name() const { return texts_or_none().name; }
  const std::string& equation() const { return texts_or_none().equation; }

 private:
  const AnswerTexts& texts_or_none() const {
    static const AnswerTexts kNone;
    return texts ? *texts : kNone;
  }
};

// One figure of an answer.
struct Figure {
  std::string slug;     // identifies the figure within the answer
  std::string title;
  std::string caption;  // the figure's description
  std::string svg;      // a complete SVG document, 520 x 340 user units

  friend bool operator==(const Figure&, const Figure&) = default;
};

// An answer the caller already solved for the same request, with the runtime
// operator steps its solve took (the cost of one solve for the budget).
struct FiguresSolved {
  Answer answer;
  uint64_t steps = 0;
};

// The figure planner of a solved answer; figures/figures.h says what it
// receives and returns. FiguresPlan is its function type, so the planner is
// declared with it and cannot drift from the slot it fills. `convention` is
// how the system writes numbers: the figures' texts write decimals with its
// mark (a point where it says none).
struct Model;
using FiguresPlan = std::vector<Figure>(const Model& model, std::string_view key,
                                        std::span<const InputItem> inputs,
                                        std::optional<std::string_view> target,
                                        std::optional<uint64_t> points, std::optional<double> solve_ms,
                                        std::optional<FiguresSolved> solved, FiguresClock clock,
                                        NumberConvention convention);
using FiguresPlanFn = FiguresPlan*;

// --- the Model ---------------------------------------------------------------------------

// Each procedure key's first place in the Model's `procedures`: a table of
// the keys' hashes (short_text_hash) and places, open-addressed, a power of
// two in size and at most half full, searched from the slot the hash's low
// bits name. A solve looks its key up here first, so the look-up is one
// hash, a probe or two and one comparison of texts.
struct ProcedureIndex {
  static constexpr uint32_t kEmpty = UINT32_MAX;
  struct Slot {
    size_t hash = 0;
    uint32_t place = kEmpty;
  };
  std::vector<Slot> slots;  // empty: no index (a Model made by hand)
};

struct Model {
  std::string model;
  std::string distribution;
  std::string version;
  std::vector<Formula> formulas;      // in pack order
  std::vector<Procedure> procedures;  // in pack order
  std::vector<JsonValue> forms;       // the documented questions, as they stand
  JsonValue terms;                    // the reader's term groups, whole; null when absent
  PackNameMap<QuantityKind> kinds;
  PackNameMap<PackLabel> labels;      // phrase to (kind, role)
  // Each procedure key to its first place in `procedures`, made by the loader.
  ProcedureIndex procedure_at;
  RunCapabilityFn run = nullptr;      // none until the model stores its dispatcher
  FiguresPlanFn plan_figures = nullptr;  // none: answers come without figures
};

using PackLoadResult = Result<Model, std::string>;

// Reads a model pack document into a Model whose run and plan_figures are
// none. The first failure ends the load with its message, and nothing of the
// partial record is returned:
//   the JSON reader's message ("{} at line {} column {}");
//   "no kinds", "bad dimension of {kind}";
//   "no relations", "no symbols", "no forms", "bad forms", "expected a list",
//   "{family key}: bad default", "invalid float literal",
//   "cannot parse float from empty string",
//   "{family key}: {name} in order is not a symbol";
//   the messages of expr_node_from_json;
//   "out of memory".
// Never throws.
PackLoadResult pack_load_model(std::string_view text);

// The first record whose key equals `key` byte for byte, or nullptr.
const Procedure* model_find_by_key(std::span<const Procedure> procedures, std::string_view key);
const Formula* model_find_by_key(std::span<const Formula> formulas, std::string_view key);

// model_find_by_key(model.procedures, key) through the loader's index.
const Procedure* model_find_procedure(const Model& model, std::string_view key);

// The kind of this name, or nullptr.
const QuantityKind* model_find_kind(const Model& model, std::string_view name);
// The (kind, role) of a phrase, or nullptr.
const PackLabel* model_find_label(const Model& model, std::string_view phrase);
// The input whose symbol equals `symbol` byte for byte (the first), or nullptr.
const ProcInput* procedure_find_input(const Procedure& procedure, std::string_view symbol);
// The same, trying first the input at `place`, where a request that gives
// its inputs in the record's order has it.
inline const ProcInput* procedure_find_input(const Procedure& procedure, std::string_view symbol,
                                             size_t place) {
  if (place < procedure.inputs.size()) {
    const ProcInput& there = procedure.inputs[place];
    if (there.first_of_symbol && short_text_equals(there.symbol, symbol)) return &there;
  }
  return procedure_find_input(procedure, symbol);
}

// --- readers of one member, used by the loader ---------------------------------------

// The member's text when it is a JSON string, else "" (also when `object` is
// not an object).
std::string pack_read_text(const JsonValue& object, std::string_view name);
// The JSON strings of the member's array in order, other elements skipped;
// empty when the member is absent or not an array.
std::vector<std::string> pack_read_text_list(const JsonValue& object, std::string_view name);
// The member's value when it is a JSON boolean, else `fallback`.
bool pack_read_flag(const JsonValue& object, std::string_view name, bool fallback);
// The trees of an array in order; "expected a list" when `value` is not an
// array, else the message of the first tree that does not read.
ExprResult<std::vector<ExprNode>> pack_read_expr_list(const JsonValue& value);
// A bound from a JSON number: an integer text gives its plain decimal text,
// any other number its float text; nullopt for a value that is not a number
// or not finite.
std::optional<InputBound> pack_read_bound(const JsonValue& value);
// A count from a JSON number written as digits (an optional "+" first) that
// fit in 64 bits unsigned; nullopt for anything else.
std::optional<uint64_t> pack_read_count(const JsonValue& value);
// A declared range from a "range" member (of an input or an output), a
// plausible scale from a "plausible" member, or the range a rule holds for
// from an input's "holds" member (`member` names it): nullopt when the member is
// absent (null); else an object of "min" and "max" (finite numbers, at
// least one, min below max) and "why" (a text that is not empty), and
// nothing more. The message names what is wrong ("range.min must be below
// range.max"); the loader then takes none, and the asset build stops on
// it.
ExprResult<std::optional<InputRange>> pack_read_range(const JsonValue& value, std::string_view member = "range");
// The unit an output's record declares in its "display_unit" member, as a
// screen writes it (units_display_text: "um^2" -> "µm^2", "mM" ->
// "mmol/L"; a counted unit as written, "cells/mL"); nullopt when the member
// is absent. The unit must be text the unit vocabulary reads
// (units_read_written), and, where `kind_dim` is given (an output whose
// kind is a quantity), a unit of that dimension counting nothing. The
// message names what is wrong; the loader and the asset build stop on it.
ExprResult<std::optional<std::string>> pack_read_display_unit(const JsonValue& output,
                                                              const Dimension* kind_dim);

}  // namespace qd
