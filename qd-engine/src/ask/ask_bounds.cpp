// The check of a placed value against its input's range: the value read
// into the units the range is in, as the reader writes it.
#include "ask/ask_bounds.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "ask/ask_values.h"
#include "text/num_text.h"

namespace qd {
namespace {

bool admit_json(const InputFacts& facts, const JsonValue& value) {
  if (const JsonArray* items = value.as_array()) {
    return std::all_of(items->begin(), items->end(), [&](const JsonValue& v) { return admit_json(facts, v); });
  }
  if (const std::string* text = value.as_number_text()) {
    const std::optional<double> x = num_read_double(*text);
    return !x || input_facts_admit(facts, *x);
  }
  return true;
}

}  // namespace

bool ask_value_within_bounds(const Model& model, const ProcInput& input, const InputFacts& facts,
                             const InputValue& value) {
  if (const double* x = value.as_float()) return input_facts_admit(facts, *x);
  if (const int64_t* n = value.as_int()) return input_facts_admit(facts, static_cast<double>(*n));
  if (const JsonValue* json = value.as_json()) return admit_json(facts, *json);
  const std::string* text = value.as_text();
  if (text == nullptr || !ask_is_value_input_type(input.type_name)) return true;
  // "37 °C", "5 (mmol/L)": the number and its unit, into SI.
  const size_t blank = text->find(' ');
  const std::optional<double> x = num_read_double(std::string_view(*text).substr(0, blank));
  if (!x) return true;
  const QuantityKind* kind = model_find_kind(model, input.kind);
  if (blank == std::string::npos || kind == nullptr || kind->dim.is_none()) return input_facts_admit(facts, *x);
  const std::optional<WrittenUnit> unit = ask_parse_unit(std::string_view(*text).substr(blank + 1));
  if (!unit) return true;
  return input_facts_admit(facts, units_to_si(*x, unit->unit, kind->difference));
}

}  // namespace qd
