// ask_in_unit.cpp: the asked result said again in the unit the question
// asks it in. The conversion is the units layer's (to SI and out of it);
// nothing here knows a unit.
#include "ask/ask_in_unit.h"

#include <algorithm>
#include <cmath>

#include "ask/ask_asked_output.h"
#include "ask/ask_clauses.h"
#include "pack/value_words.h"
#include "text/num_text.h"

namespace qd {
namespace {

// The asked output's value and the text of the unit it is given in: its
// entry among the answer's values, or the answer's own value where the
// answer is of the target alone.
struct GivenValue {
  double value = 0.0;
  std::string unit;
};

std::optional<GivenValue> given_value(const JsonValue& answer, const std::string& target) {
  if (const JsonValue* values = answer.find("values"); values != nullptr && values->is_array()) {
    for (const JsonValue& triple : *values->as_array()) {
      const JsonArray* t = triple.as_array();
      if (t == nullptr || t->size() < 3) continue;
      const std::string* name = (*t)[0].as_string();
      if (name == nullptr || *name != target) continue;
      const std::optional<double> v = (*t)[1].finite_number();
      const std::string* unit = (*t)[2].as_string();
      if (!v) return std::nullopt;
      return GivenValue{*v, unit != nullptr ? *unit : std::string()};
    }
    return std::nullopt;
  }
  const JsonValue* solved_for = answer.find("target");
  const JsonValue* value = answer.find("value");
  const JsonValue* unit = answer.find("unit");
  if (solved_for == nullptr || solved_for->as_string() == nullptr || *solved_for->as_string() != target ||
      value == nullptr || !value->finite_number())
    return std::nullopt;
  const std::string* u = unit != nullptr ? unit->as_string() : nullptr;
  return GivenValue{*value->finite_number(), u != nullptr ? *u : std::string()};
}

const std::string* member_text(const JsonObject& o, std::string_view name) {
  const JsonValue* v = o.find(name);
  return v != nullptr ? v->as_string() : nullptr;
}

}  // namespace

std::optional<AskedUnit> ask_asked_unit(const std::vector<QuestionToken>& tokens) {
  const AskedClause clause = ask_find_asked_clause(tokens);
  const size_t end = std::min(clause.end, tokens.size());
  if (clause.start >= end) return std::nullopt;
  const auto as_asked = [&](const AskedUnitRun& run) {
    return AskedUnit{ask_token_run_text(tokens, run.from, run.to), run.unit};
  };
  // "E in mV?": the longest run after the last "in" that is a unit.
  for (size_t i = end - 1; i > clause.start; --i) {
    if (tokens[i].kind != TokenKind::word || !value_words_is(tokens[i], WordClass::in_link)) continue;
    for (size_t to = std::min(end, i + 6); to > i + 1; --to)
      if (const std::optional<AskedUnitRun> run = ask_unit_alone_run(tokens, i + 1, to); run && run->from == i + 1)
        return as_asked(*run);
    break;
  }
  if (const std::optional<AskedUnitRun> run = ask_unit_alone_run(tokens, clause.start, end)) return as_asked(*run);
  return std::nullopt;
}

void ask_say_in_asked_unit(const Model& model, const std::vector<QuestionToken>& tokens, JsonValue& out) {
  JsonObject* o = out.as_object();
  if (o == nullptr) return;
  const std::string* outcome = member_text(*o, "outcome");
  const std::string* key = member_text(*o, "capability");
  const std::string* target = member_text(*o, "target");
  const JsonValue* answer = o->find("answer");
  if (outcome == nullptr || *outcome != "SOLVED" || key == nullptr || target == nullptr || answer == nullptr)
    return;
  const std::optional<GivenValue> given = given_value(*answer, *target);
  if (!given) return;
  // A plain number may still be per a unit its record states ("1/mL").
  std::string unit_text = given->unit;
  if (unit_text.empty())
    if (const Procedure* p = model_find_by_key(model.procedures, *key))
      for (const ProcOutput& output : p->outputs)
        if (output.symbol == *target) unit_text = output.stated_unit;
  if (unit_text.empty()) return;
  const std::optional<WrittenUnit> own = units_read_written(unit_text);
  if (!own || own->unit.dim.is_none()) return;
  const std::optional<AskedUnit> asked = ask_asked_unit(tokens);
  if (!asked || asked->unit.unit.dim != own->unit.dim) return;
  if (asked->unit.unit == own->unit) return;
  std::string message = member_text(*o, "message") != nullptr ? *member_text(*o, "message") : std::string();
  if (!message.empty()) message += " ";
  // Scales with other zeros (degrees Celsius, kelvin) convert a reading
  // and a difference apart, and a result does not say which it is: it is
  // left in its own unit, and the message says which that is.
  if (asked->unit.unit.offset != own->unit.offset) {
    o->set("message", JsonValue(message + *target + " is given in " + unit_text + ", not in " + asked->text + "."));
    return;
  }
  const double value = units_from_si(units_to_si(given->value, own->unit, false), asked->unit.unit, false);
  if (!std::isfinite(value)) return;
  JsonObject said;
  said.append("output", JsonValue(*target));
  // Twelve significant digits, as the answer's own values are written: the
  // conversion's last bits are no part of the value.
  said.append("value", JsonValue::number_from_text(num_format_sig_digits(value, 12)).value_or(JsonValue(value)));
  said.append("unit", JsonValue(asked->text));
  message += "In " + asked->text + ": " + *target + " = " +
             num_format_sig_digits(value, 6) + " " + asked->text + " (given as " +
             num_format_sig_digits(given->value, 6) + " " + unit_text + ").";
  o->set("message", JsonValue(std::move(message)));
  o->set("in_asked_unit", JsonValue(std::move(said)));
}

}  // namespace qd
