// An answer's items in the units decided once for the answer.
#include "figures/figures_shown_units.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "figures/figures_numbers.h"
#include "figures/figures_text.h"
#include "figures/figures_values.h"
#include "pack/units_kept.h"
#include "pack/units_written.h"
#include "solve/explain.h"
#include "text/ascii.h"
#include "text/unicode_text.h"

namespace qd {
namespace {

bool has_unit(std::string_view unit) { return !unit.empty() && unit != "1"; }

// The item's finite numbers: its number, or its list's entries.
std::vector<double> item_numbers(const NamedValue& item) {
  if (const std::optional<double> x = item.value.finite_number()) return {*x};
  if (const JsonArray* list = item.value.as_array()) {
    if (std::optional<std::vector<double>> xs = figures_numbers_from_values(*list)) return std::move(*xs);
  }
  return {};
}

// The item's largest finite number in size; nullopt for none.
std::optional<double> largest_size(const NamedValue& item) {
  std::optional<double> largest;
  auto take = [&](const JsonValue& v) {
    if (const std::optional<double> x = v.finite_number(); x && (!largest || std::fabs(*x) > *largest))
      largest = std::fabs(*x);
  };
  if (const JsonArray* list = item.value.as_array()) {
    for (const JsonValue& v : *list) take(v);
  } else {
    take(item.value);
  }
  return largest;
}

// The item's number, or list of numbers, each changed by `shown`; its unit
// then `unit`.
template <class Change>
void show_item(NamedValue& item, const std::string& unit, const Change& shown) {
  if (const std::optional<double> x = item.value.finite_number()) {
    item.value = JsonValue(shown(*x));
  } else if (const JsonArray* list = item.value.as_array()) {
    const std::optional<std::vector<double>> xs = figures_numbers_from_values(*list);
    if (!xs) return;
    JsonArray out;
    out.reserve(xs->size());
    for (double x : *xs) out.emplace_back(shown(x));
    item.value = JsonValue(std::move(out));
  } else {
    return;
  }
  item.unit = unit;
}

// A unit text read as the unit of a quantity's values: of a dimension,
// counting nothing.
std::optional<Unit> read_values_unit(std::string_view text) {
  if (!has_unit(text)) return std::nullopt;
  const std::optional<WrittenUnit> w = units_read_written(text);
  if (!w || w->counted != Counted::none || w->unit.dim.is_none() || !(w->unit.scale > 0.0)) return std::nullopt;
  return w->unit;
}

// The change from a unit read as `from` (written `from_text`) into the
// quantity's shown unit; nullopt as figures_shown_change gives it.
std::optional<FigureUnitChange> change_from(const ShownUnits& shown, std::string_view name, std::string_view from_text,
                                            const std::optional<Unit>& from) {
  if (!from) return std::nullopt;
  const ShownUnit* to = units_shown_find(shown, name);
  if (to == nullptr || to->text == from_text || from->dim != to->unit.dim) return std::nullopt;
  // value in `from` -> SI: v * from.scale + from.offset; SI -> shown: (s - to.offset) / to.scale.
  FigureUnitChange change{to->text, from->scale / to->unit.scale, (from->offset - to->unit.offset) / to->unit.scale};
  if (!std::isfinite(change.scale) || !std::isfinite(change.offset)) return std::nullopt;
  return change;
}

// An item's change into its quantity's shown unit, its values' unit read
// once: a plain number stated in a unit gets that unit written even where
// its numbers stay.
ShownChange item_shown_change(const ShownUnits& shown, const NamedValue& item) {
  const std::string from = figures_values_unit(item);
  const std::optional<Unit> own = read_values_unit(from);
  ShownChange out{item.name, item.unit, change_from(shown, item.name, from, own),
                  own && own->offset == 0.0 ? own->scale : 0.0, item.pair};
  if (out.change || has_unit(item.unit) || from.empty()) return out;
  if (const ShownUnit* to = units_shown_find(shown, item.name)) out.change = FigureUnitChange{to->text, 1.0, 0.0};
  return out;
}

}  // namespace

std::string figures_values_unit(const NamedValue& item) {
  if (has_unit(item.unit)) return item.unit;
  // A plain number stated in a unit of a dimension is a value in it.
  if (item.stated_unit.empty() || !read_values_unit(item.stated_unit)) return {};
  return item.stated_unit;
}

std::optional<ShownUnit> figures_typed_unit(const TypedReading& reading) {
  if (!reading.value || reading.value->unit_text.empty()) return std::nullopt;
  return units_shown_written(reading.value->unit_text);
}

namespace {

// A number's text as an answer line writes it: a whole number as written,
// any other with 6 significant digits.
std::string line_number_text(std::string_view text) {
  const std::string_view t = trim_white_space(text);
  if (const std::optional<JsonValue> n = JsonValue::number_from_text(t)) {
    if (std::optional<std::string> written = explain_format_value(*n)) return std::move(*written);
  }
  return std::string(t);
}

// A JSON value as "Your inputs" writes it: numbers by the line's rule.
std::optional<std::string> json_input_text(const JsonValue& value) {
  if (value.is_number()) return explain_format_value(value);
  if (const JsonArray* list = value.as_array()) {
    std::vector<std::string> entries;
    for (const JsonValue& v : *list) {
      if (!v.is_number()) return std::nullopt;
      entries.push_back(explain_format_value(v).value_or(json_write(v)));
    }
    return text_join(entries, ", ");
  }
  return figures_value_text(InputValue::wrap_json(value));
}

// A typed value read against its input as "Your inputs" writes it; nullopt
// where the reading reads no number.
std::optional<std::string> read_input_text(const TypedReading& reading) {
  if (!reading.value) return std::nullopt;
  const TypedValue& v = *reading.value;
  std::string number;
  if (v.is_list) {
    std::vector<std::string> entries;
    for (size_t from = 0; from <= v.number_text.size();) {
      const size_t comma = std::min(v.number_text.find(',', from), v.number_text.size());
      entries.push_back(line_number_text(std::string_view(v.number_text).substr(from, comma - from)));
      from = comma + 1;
    }
    number = text_join(entries, ", ");
  } else {
    number = line_number_text(v.number_text);
  }
  if (v.unit_text.empty()) return number;
  return number + " " + units_shown_spelling(v.unit_text).value_or(v.unit_text);
}

}  // namespace

TypedInputs figures_typed_inputs(const Model& model, std::string_view key, std::span<const InputItem> request) {
  TypedInputs typed;
  typed.texts.reserve(request.size());
  const Procedure* procedure = model_find_procedure(model, key);
  for (const InputItem& input : request) {
    const ProcInput* declared = procedure != nullptr ? procedure_find_input(*procedure, input.name) : nullptr;
    const JsonValue* json = input.value.as_json();
    const std::optional<std::string> text = figures_value_text(input.value);
    const bool numbers = declared != nullptr && (declared->type == InputType::Number ||
                                                 declared->type == InputType::Integer ||
                                                 declared->type == InputType::Vector);
    if (!numbers || !text) {
      typed.texts.push_back(json != nullptr ? json_input_text(*json) : text);
      continue;
    }
    // A plain number written as the engine reads one ("2.0", "1e-09") needs
    // no reading: the line's rule writes it.
    if (JsonValue::number_from_text(trim_white_space(*text)) &&
        (declared->kind_class != KindClass::Quantity || !declared->quantity_unit)) {
      typed.texts.push_back(line_number_text(*text));
      continue;
    }
    const TypedReading reading = typed_value_read(*declared, *text, "");
    std::optional<std::string> written = read_input_text(reading);
    typed.texts.push_back(written ? std::move(written) : text);
    if (declared->kind_class != KindClass::Quantity) continue;
    if (std::optional<ShownUnit> unit = figures_typed_unit(reading)) typed.units.push_back({input.name, std::move(*unit)});
  }
  return typed;
}

ShownUnits figures_shown_units(const Procedure* procedure, std::span<const QuantityUnit> typed,
                               std::span<const NamedValue> items, std::span<const SiValue> inputs_si) {
  std::vector<std::vector<double>> numbers;
  std::vector<std::string> units;
  numbers.reserve(items.size());
  units.reserve(items.size());
  std::vector<ShownOutput> outputs;
  outputs.reserve(items.size());
  for (const NamedValue& item : items) {
    numbers.push_back(item_numbers(item));
    units.push_back(has_unit(item.unit) ? item.unit : std::string());
    outputs.push_back({item.name, units.back(), numbers.back(), read_values_unit(figures_values_unit(item))});
  }
  return units_shown_answer(procedure, typed, outputs, inputs_si);
}

std::optional<FigureUnitChange> figures_shown_change(const ShownUnits& shown, std::string_view name,
                                                     std::string_view unit) {
  const ShownUnit* to = units_shown_find(shown, name);
  if (!has_unit(unit) || to == nullptr || to->text == unit) return std::nullopt;
  return change_from(shown, name, unit, read_values_unit(unit));
}

std::vector<ShownChange> figures_show_items(const ShownUnits& shown, std::vector<NamedValue>& items) {
  std::vector<ShownChange> changes = figures_shown_changes(shown, items);
  for (size_t i = 0; i < items.size(); ++i) {
    NamedValue& item = items[i];
    const auto q = std::find_if(shown.begin(), shown.end(), [&](const QuantityUnit& u) { return u.name == item.name; });
    if (q != shown.end() && q->residue) {
      show_item(item, q->shown.text, [](double) { return 0.0; });
      continue;
    }
    const std::optional<FigureUnitChange>& change = changes[i].change;
    if (!change) continue;
    // The user's own answer keeps the engine's digits, without the noise of
    // the change: 5e-07 m^3 is 0.5 mL, not 0.49999999999999994 mL.
    show_item(item, change->unit, [&](double x) { return units_change_kept(x, change->scale, change->offset); });
  }
  return changes;
}

std::vector<ShownChange> figures_shown_changes(const ShownUnits& shown, std::span<const NamedValue> items) {
  std::vector<ShownChange> out;
  out.reserve(items.size());
  for (const NamedValue& item : items) out.push_back(item_shown_change(shown, item));
  return out;
}

void figures_show_sample_items(const PlannerContext& context, std::vector<NamedValue>& items,
                               std::span<const SiValue> inputs_si) {
  // A sample holds a handful of items: their changes and residue marks
  // live on the stack, and only an item the context has no change for (a
  // name it lacks, or a unit other than its answer's) is worked out here,
  // with the facts of the user's answer's item of its name.
  constexpr size_t kInPlace = 16;
  std::array<const ShownChange*, kInPlace> changes_in_place{};
  std::array<char, kInPlace> residue_in_place{};
  std::vector<const ShownChange*> changes_on_heap;
  std::vector<char> residue_on_heap;
  const ShownChange** changes = changes_in_place.data();
  char* residue = residue_in_place.data();
  if (items.size() > kInPlace) {
    changes_on_heap.resize(items.size());
    residue_on_heap.assign(items.size(), 0);
    changes = changes_on_heap.data();
    residue = residue_on_heap.data();
  }
  std::vector<ShownChange> worked_here;
  for (size_t i = 0; i < items.size(); ++i) {
    const NamedValue& item = items[i];
    changes[i] = nullptr;
    for (const ShownChange& c : context.shown_changes) {
      if (c.name == item.name) {
        if (c.from == item.unit) changes[i] = &c;
        break;
      }
    }
    if (changes[i] != nullptr) continue;
    NamedValue with_facts = item;
    if (const NamedValue* user = figures_find_item(context.items, item.name)) {
      with_facts.stated_unit = user->stated_unit;
      with_facts.pair = user->pair;
    }
    if (worked_here.capacity() == 0) worked_here.reserve(items.size());
    worked_here.push_back(item_shown_change(context.shown, with_facts));
    changes[i] = &worked_here.back();
  }
  // Residues first, on the values as the answer gives them: an underflow,
  // or a value below the rounding of its pair at this sample, is 0.
  for (size_t i = 0; i < items.size(); ++i) {
    residue[i] = 0;
    const double scale = changes[i]->si_scale;
    const std::optional<double> size = scale > 0.0 ? largest_size(items[i]) : std::nullopt;
    if (!size || *size == 0.0) continue;
    const double own_si = *size * scale;
    std::optional<double> pair_si;
    const std::string& pair = changes[i]->pair;
    if (!pair.empty()) {
      for (size_t j = 0; j < items.size() && !pair_si; ++j) {
        if (items[j].name != pair || !(changes[j]->si_scale > 0.0)) continue;
        if (const std::optional<double> p = largest_size(items[j])) pair_si = *p * changes[j]->si_scale;
      }
      for (const SiValue& in : inputs_si) {
        if (!pair_si && in.name == pair && std::isfinite(in.value)) pair_si = std::fabs(in.value);
      }
    }
    residue[i] = own_si < std::numeric_limits<double>::min() || (pair_si && own_si < kShownResidue * *pair_si) ? 1 : 0;
  }
  for (size_t i = 0; i < items.size(); ++i) {
    const std::optional<FigureUnitChange>& change = changes[i]->change;
    if (residue[i] != 0) {
      show_item(items[i], change ? change->unit : items[i].unit, [](double) { return 0.0; });
    } else if (change) {
      show_item(items[i], change->unit, *change);
    }
  }
}

std::string figures_item_number_text(std::span<const NamedValue> items, const ItemRef& ref) {
  const NamedValue* item = figures_find_item(items, ref.name);
  if (item == nullptr) return {};
  const JsonValue* value = &item->value;
  if (ref.entry) {
    const JsonArray* list = item->value.as_array();
    if (list == nullptr || *ref.entry >= list->size()) return {};
    value = &(*list)[*ref.entry];
  }
  if (!value->finite_number()) return {};
  return explain_format_value(*value).value_or(figures_line_number(*value->finite_number()));
}

std::string figures_named_value(std::string_view name, double value, std::string_view unit) {
  const bool named_unit = has_unit(unit);
  std::string number = figures_line_number(value);
  if (named_unit) number += " " + std::string(unit);
  const std::optional<WrittenUnit> as_unit = units_read_written(name);
  if (named_unit && as_unit && as_unit->counted == Counted::none && !as_unit->unit.dim.is_none()) {
    const std::optional<WrittenUnit> u = units_read_written(unit);
    if (u && u->unit.dim == as_unit->unit.dim) return number;
  }
  return std::string(name) + " = " + number;
}

std::vector<std::string> figures_read_names(const PlannerContext& context, std::span<const ItemRef> refs) {
  std::vector<std::string> names;
  for (const ItemRef& r : refs) names.push_back(r.name);
  for (const ItemRef& r : refs) {
    const NamedValue* item = figures_find_item(context.items, r.name);
    if (item != nullptr && !item->pair.empty() && figures_find_item(context.items, item->pair) != nullptr)
      names.push_back(item->pair);
  }
  return names;
}

std::vector<NamedValue> figures_shown_answer_values(const PlannerContext& context, const Answer& answer,
                                                    std::span<const std::string> names) {
  std::vector<NamedValue> items = figures_answer_values(answer, names);
  figures_show_sample_items(context, items, answer.si);
  return items;
}

}  // namespace qd
