// The shown unit of each quantity of one answer: typed, declared, read, or
// on its kind's ladder.
#include "figures/figures_shown_units.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "figures/figures_numbers.h"
#include "figures/figures_text.h"
#include "figures/figures_values.h"
#include "pack/units_shown.h"
#include "pack/units_written.h"
#include "solve/explain.h"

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

// The largest size among the values; nullopt for none.
std::optional<double> largest_size(std::span<const double> values) {
  std::optional<double> largest;
  for (double v : values) {
    if (std::isfinite(v) && (!largest || std::fabs(v) > *largest)) largest = std::fabs(v);
  }
  return largest;
}

// The item's value in SI (its largest size), with its dimension; nullopt
// for an item without a number of a unit with a dimension.
struct SiSize {
  Dimension dim;
  double si;
};
std::optional<SiSize> si_size(const NamedValue& item) {
  const UnitResult own = units_parse_unit(figures_values_unit(item));
  const std::optional<double> size = largest_size(item_numbers(item));
  if (!own.ok() || own->dim.is_none() || own->offset != 0.0 || !size) return std::nullopt;
  return SiSize{own->dim, *size * own->scale};
}

// Whether a value of size `own_si` (SI, not 0) is 0 to the digits kept: an
// underflow below the smallest normal double, or below the twelve digits
// the engine keeps of its pair (`pair_si`, the quantity it is read against
// and computed from: the float residue of a difference that cancels). No
// other quantity's size makes a value 0.
bool is_residue(double own_si, std::optional<double> pair_si) {
  return own_si < std::numeric_limits<double>::min() || (pair_si && own_si < kShownResidue * *pair_si);
}

// The size in SI of the quantity an item is read against: its pair's item
// of its dimension, else its pair's input; nullopt for none.
std::optional<double> pair_size(const NamedValue& item, const Dimension& dim, std::span<const NamedValue> items,
                                std::span<const SiValue> inputs_si) {
  if (item.pair.empty()) return std::nullopt;
  if (const NamedValue* pair = figures_find_item(items, item.pair)) {
    if (const std::optional<SiSize> p = si_size(*pair); p && p->dim == dim) return p->si;
  }
  for (const SiValue& in : inputs_si) {
    if (in.name == item.pair && std::isfinite(in.value)) return std::fabs(in.value);
  }
  return std::nullopt;
}

// A residue (is_residue) is shown as 0, in its pair's unit where it has one.
void mark_residues(std::span<const NamedValue> items, std::span<const SiValue> inputs_si, ShownUnits& shown) {
  for (const NamedValue& item : items) {
    const std::optional<SiSize> own = si_size(item);
    if (!own || own->si == 0.0) continue;
    const ShownUnit* unit = figures_shown_unit(shown, item.name);
    const std::optional<double> pair_si = pair_size(item, own->dim, items, inputs_si);
    if (!is_residue(own->si, pair_si)) continue;
    if (pair_si) {
      if (const ShownUnit* pair_unit = figures_shown_unit(shown, item.pair); pair_unit && pair_unit->unit.dim == own->dim)
        unit = pair_unit;
    }
    if (unit == nullptr) continue;
    const ShownUnit taken = *unit;
    auto at = std::find_if(shown.begin(), shown.end(), [&](const QuantityUnit& q) { return q.name == item.name; });
    if (at == shown.end()) {
      shown.push_back({item.name, taken, true});
    } else {
      at->shown = taken;
      at->residue = true;
    }
  }
}

// The shown unit of the quantity `name`, set or replaced.
void set_shown(ShownUnits& shown, std::string_view name, const ShownUnit& unit) {
  auto at = std::find_if(shown.begin(), shown.end(), [&](const QuantityUnit& q) { return q.name == name; });
  if (at == shown.end()) {
    shown.push_back({std::string(name), unit});
  } else {
    at->shown = unit;
  }
}

// Whether the item's name states the unit its record declares ("G1_h",
// "DNA_plated_ug"): a twin's name states the unit of the line it repeats,
// which shows it sized instead.
bool named_unit(const NamedValue& item) { return !item.stated_unit.empty() && item.repeats.empty(); }

// A quantity read against an output whose name states its unit is written
// in that unit: the cycle time in the h of its phases, the DNA used in the
// µg of the DNA plated. Then quantities read against one quantity (the
// phases of one cycle, two bound fractions of one total) read in the order
// of their values among themselves too, else all take their pair's unit.
void align_pairs(std::span<const NamedValue> items, std::span<const SiValue> inputs_si, ShownUnits& shown) {
  for (const NamedValue& item : items) {
    if (!named_unit(item) || item.pair.empty()) continue;
    const ShownUnit* own = figures_shown_unit(shown, item.name);
    const ShownUnit* pair = figures_shown_unit(shown, item.pair);
    const bool pair_is_quantity =
        pair != nullptr || std::any_of(inputs_si.begin(), inputs_si.end(), [&](const SiValue& in) { return in.name == item.pair; });
    if (own != nullptr && pair_is_quantity && (pair == nullptr || pair->unit.dim == own->unit.dim)) {
      const ShownUnit taken = *own;
      set_shown(shown, item.pair, taken);
    }
  }
  // The quantities read against one another, linked by pairs: their
  // groups, each quantity by name.
  std::vector<std::vector<std::string_view>> groups;
  auto group_of = [&](std::string_view name) -> size_t {
    for (size_t g = 0; g < groups.size(); ++g) {
      if (std::find(groups[g].begin(), groups[g].end(), name) != groups[g].end()) return g;
    }
    groups.push_back({name});
    return groups.size() - 1;
  };
  for (const NamedValue& item : items) {
    std::vector<std::string_view> links;
    if (!item.pair.empty()) links.push_back(item.pair);
    links.insert(links.end(), item.beside.begin(), item.beside.end());
    for (std::string_view other : links) {
      const size_t a = group_of(item.name);
      const size_t b = group_of(other);
      if (a == b) continue;
      groups[std::min(a, b)].insert(groups[std::min(a, b)].end(), groups[std::max(a, b)].begin(),
                                    groups[std::max(a, b)].end());
      groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(std::max(a, b)));
    }
  }
  for (const std::vector<std::string_view>& group : groups) {
    if (group.size() < 2) continue;
    struct Member {
      std::string_view name;
      bool output;
      double shown;  // the number shown
      Unit unit;     // in this unit
    };
    std::vector<Member> members;
    for (std::string_view name : group) {
      const ShownUnit* unit = figures_shown_unit(shown, name);
      if (unit == nullptr) continue;
      if (const NamedValue* item = figures_find_item(items, name)) {
        const std::optional<double> x = item->value.finite_number();
        const UnitResult own = units_parse_unit(figures_values_unit(*item));
        if (x && own.ok()) members.push_back({name, true, units_shown_value(*x, *own, unit->unit), unit->unit});
        continue;
      }
      for (const SiValue& in : inputs_si) {
        if (in.name == name && std::isfinite(in.value))
          members.push_back({name, false, units_from_si(in.value, unit->unit), unit->unit});
      }
    }
    // The pairs that must read in order: an output and each quantity it is
    // read against, and two outputs of the group. Where two of one
    // dimension read in reverse, the outputs of that dimension all take the
    // first unit of the group's (inputs' first) in which none does.
    auto linked = [&](const Member& a, const Member& b) {
      if (a.output && b.output) return true;
      const Member& out = a.output ? a : b;
      const Member& other = a.output ? b : a;
      const NamedValue* item = figures_find_item(items, out.name);
      return item != nullptr && (item->pair == other.name ||
                                 std::find(item->beside.begin(), item->beside.end(), other.name) != item->beside.end());
    };
    auto in_order = [&](const std::vector<Member>& ms, const Dimension& dim) {
      for (size_t i = 0; i < ms.size(); ++i) {
        for (size_t j = i + 1; j < ms.size(); ++j) {
          const Member& a = ms[i];
          const Member& b = ms[j];
          if (a.unit.dim != dim || b.unit.dim != dim || !(a.output || b.output) || !linked(a, b)) continue;
          if (!units_shown_keep_order(a.shown, a.unit, b.shown, b.unit)) return false;
        }
      }
      return true;
    };
    std::vector<Dimension> dims;
    for (const Member& m : members) {
      if (std::find(dims.begin(), dims.end(), m.unit.dim) == dims.end()) dims.push_back(m.unit.dim);
    }
    for (const Dimension& dim : dims) {
      if (in_order(members, dim)) continue;
      std::vector<const Member*> candidates;
      for (bool inputs : {true, false}) {
        for (const Member& m : members) {
          if (m.unit.dim == dim && m.output != inputs) candidates.push_back(&m);
        }
      }
      std::optional<ShownUnit> taken;
      for (const Member* c : candidates) {
        const ShownUnit unit = *figures_shown_unit(shown, c->name);
        std::vector<Member> tried = members;
        for (Member& m : tried) {
          if (!m.output || m.unit.dim != dim) continue;
          m.shown = units_from_si(units_to_si(m.shown, m.unit, false), unit.unit);
          m.unit = unit.unit;
        }
        if (in_order(tried, dim)) {
          taken = unit;
          break;
        }
        if (!taken) taken = unit;  // none keeps every order: the first, an input's where typed
      }
      if (!taken) continue;
      for (const Member& m : members) {
        if (m.output && m.unit.dim == dim) set_shown(shown, m.name, *taken);
      }
    }
  }
}

}  // namespace

std::string figures_values_unit(const NamedValue& item) {
  if (has_unit(item.unit)) return item.unit;
  // A plain number stated in a unit of a dimension is a value in it.
  if (item.stated_unit.empty()) return {};
  const std::optional<WrittenUnit> stated = units_read_written(item.stated_unit);
  if (!stated || stated->counted != Counted::none || stated->unit.dim.is_none()) return {};
  return item.stated_unit;
}

std::string figures_line_unit(const NamedValue& item) {
  if (has_unit(item.unit)) return item.unit;
  if (!item.value.finite_number() && !item.value.is_array()) return {};
  return has_unit(item.stated_unit) ? item.stated_unit : std::string();
}

std::optional<ShownUnit> figures_typed_unit(const TypedReading& reading) {
  if (!reading.value || reading.value->unit_text.empty()) return std::nullopt;
  return units_shown_written(reading.value->unit_text);
}

ShownUnits figures_typed_units(const Model& model, std::string_view key, std::span<const InputItem> request) {
  ShownUnits typed;
  const Procedure* procedure = model_find_procedure(model, key);
  if (procedure == nullptr) return typed;
  for (const InputItem& input : request) {
    const ProcInput* declared = procedure_find_input(*procedure, input.name);
    if (declared == nullptr || declared->kind_class != KindClass::Quantity) continue;
    const std::optional<std::string> text = figures_value_text(input.value);
    if (!text) continue;
    if (std::optional<ShownUnit> unit = figures_typed_unit(typed_value_read(*declared, *text, "")))
      typed.push_back({input.name, std::move(*unit)});
  }
  return typed;
}

const ShownUnit* figures_shown_unit(const ShownUnits& shown, std::string_view name) {
  for (const QuantityUnit& q : shown) {
    if (q.name == name) return &q.shown;
  }
  return nullptr;
}

ShownUnits figures_shown_units(std::span<const QuantityUnit> typed, std::span<const NamedValue> items,
                               std::span<const SiValue> inputs_si) {
  ShownUnits shown(typed.begin(), typed.end());
  std::vector<ShownUnit> typed_units;
  typed_units.reserve(typed.size());
  for (const QuantityUnit& t : typed) typed_units.push_back(t.shown);
  auto item_named = [&](std::string_view name) -> const NamedValue* {
    for (const NamedValue& item : items) {
      if (item.name == name) return &item;
    }
    return nullptr;
  };
  // An item's pair first, then the item; a twin after the output it repeats.
  std::vector<bool> done(items.size(), false);
  for (size_t pass = 0; pass <= items.size(); ++pass) {
    bool waited = false;
    for (size_t i = 0; i < items.size(); ++i) {
      const NamedValue& item = items[i];
      if (done[i]) continue;
      // An input the answer repeats keeps the unit typed for it.
      const std::string own = figures_values_unit(item);
      const std::vector<double> values = item_numbers(item);
      if (figures_shown_unit(shown, item.name) != nullptr || own.empty() || values.empty()) {
        done[i] = true;
        continue;
      }
      const NamedValue* pair = item.pair.empty() ? nullptr : item_named(item.pair);
      const NamedValue* base = item.repeats.empty() ? nullptr : item_named(item.repeats);
      const bool pair_waits = pair != nullptr && !done[static_cast<size_t>(pair - items.data())];
      const bool base_waits = base != nullptr && !done[static_cast<size_t>(base - items.data())];
      if ((pair_waits || base_waits) && pass < items.size()) {
        waited = true;
        continue;
      }
      done[i] = true;
      const UnitResult own_unit = units_parse_unit(own);
      // A twin is its output in another unit: it shows as that output does.
      if (base != nullptr) {
        const ShownUnit* as_base = figures_shown_unit(shown, base->name);
        if (as_base != nullptr && own_unit.ok() && as_base->unit.dim == own_unit->dim) {
          shown.push_back({item.name, *as_base});
          continue;
        }
      }
      ShownFor f;
      f.own_unit = own;
      f.typed_all = typed_units;
      // The unit it is stated in; for an output its twins repeat, the first
      // of theirs in which its value is kept; a number given in the unit of
      // an input, that input's.
      std::string declared = item.stated_unit;
      if (has_unit(item.unit)) {
        for (const NamedValue& twin : items) {
          if (twin.repeats != item.name || twin.stated_unit.empty()) continue;
          if (declared.empty()) declared = twin.stated_unit;
          const std::optional<ShownUnit> t = units_shown_written(twin.stated_unit);
          const std::optional<double> size = largest_size(values);
          if (t && own_unit.ok() && size) {
            const double in_twin = units_shown_value(*size, *own_unit, t->unit);
            if (std::fabs(in_twin) >= kShownKeptLow && std::fabs(in_twin) <= kShownKeptHigh) {
              declared = twin.stated_unit;
              break;
            }
          }
        }
      }
      if (!item.unit_of_input.empty() && figures_shown_unit(shown, item.unit_of_input) != nullptr) declared = item.unit;
      f.declared = declared;
      f.named = named_unit(item) && declared == item.stated_unit;
      if (!item.pair.empty()) {
        if (const ShownUnit* p = figures_shown_unit(shown, item.pair)) f.pair = *p;
        for (const SiValue& in : inputs_si) {
          if (in.name == item.pair) f.pair_value = in.value;
        }
        if (pair != nullptr && pair->unit == item.unit) {
          if (const std::optional<double> x = pair->value.finite_number()) f.pair_value = *x;
        }
      }
      if (std::optional<ShownUnit> unit = units_shown_quantity(f, values)) shown.push_back({item.name, std::move(*unit)});
    }
    if (!waited) break;
  }
  align_pairs(items, inputs_si, shown);
  mark_residues(items, inputs_si, shown);
  return shown;
}

std::optional<FigureUnitChange> figures_shown_change(const ShownUnits& shown, std::string_view name,
                                                     std::string_view unit) {
  if (!has_unit(unit)) return std::nullopt;
  const ShownUnit* to = figures_shown_unit(shown, name);
  if (to == nullptr || to->text == unit) return std::nullopt;
  const UnitResult from = units_parse_unit(unit);
  if (!from.ok() || from->dim.is_none() || from->dim != to->unit.dim) return std::nullopt;
  // value in `unit` -> SI: v * from.scale + from.offset; SI -> shown: (s - to.offset) / to.scale.
  FigureUnitChange change{to->text, from->scale / to->unit.scale, (from->offset - to->unit.offset) / to->unit.scale};
  if (!std::isfinite(change.scale) || !std::isfinite(change.offset)) return std::nullopt;
  return change;
}

namespace {

// The change of an item's values into its quantity's shown unit; a plain
// number stated in a unit gets that unit written even where its numbers
// stay.
std::optional<FigureUnitChange> item_change(const ShownUnits& shown, const NamedValue& item) {
  const std::string from = figures_values_unit(item);
  std::optional<FigureUnitChange> change = figures_shown_change(shown, item.name, from);
  if (change || has_unit(item.unit) || from.empty()) return change;
  const ShownUnit* to = figures_shown_unit(shown, item.name);
  if (to == nullptr) return std::nullopt;
  return FigureUnitChange{to->text, 1.0, 0.0};
}

}  // namespace

void figures_show_items(const ShownUnits& shown, std::vector<NamedValue>& items) {
  for (NamedValue& item : items) {
    const auto q = std::find_if(shown.begin(), shown.end(), [&](const QuantityUnit& u) { return u.name == item.name; });
    if (q != shown.end() && q->residue) {
      show_item(item, q->shown.text, [](double) { return 0.0; });
      continue;
    }
    const std::optional<FigureUnitChange> change = item_change(shown, item);
    if (!change) continue;
    // The user's own answer keeps the engine's digits, without the noise of
    // the change: 5e-07 m^3 is 0.5 mL, not 0.49999999999999994 mL.
    const Unit from = *units_parse_unit(figures_values_unit(item));
    const Unit to = q->shown.unit;
    show_item(item, change->unit, [&](double x) { return units_shown_value(x, from, to); });
  }
}

std::vector<ShownChange> figures_shown_changes(const ShownUnits& shown, std::span<const NamedValue> items) {
  std::vector<ShownChange> out;
  out.reserve(items.size());
  for (const NamedValue& item : items) out.push_back({item.name, item.unit, item_change(shown, item)});
  return out;
}

void figures_show_sample_items(const PlannerContext& context, std::vector<NamedValue>& items,
                               std::span<const SiValue> inputs_si) {
  // Residues first, in the answer's own units: an underflow, or a value
  // below the rounding of its pair at this sample, is 0.
  for (NamedValue& item : items) {
    const std::optional<SiSize> own = si_size(item);
    if (!own || own->si == 0.0) continue;
    const std::optional<double> pair_si = pair_size(item, own->dim, items, inputs_si);
    const bool residue = is_residue(own->si, pair_si);
    if (residue) show_item(item, item.unit, [](double) { return 0.0; });
  }
  for (NamedValue& item : items) {
    std::optional<FigureUnitChange> change;
    const auto known = std::find_if(context.shown_changes.begin(), context.shown_changes.end(),
                                    [&](const ShownChange& c) { return c.name == item.name; });
    if (known != context.shown_changes.end() && known->from == item.unit) {
      change = known->change;
    } else {
      change = item_change(context.shown, item);
    }
    if (change) show_item(item, change->unit, *change);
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
    const UnitResult u = units_parse_unit(unit);
    if (u.ok() && u->dim == as_unit->unit.dim) return number;
  }
  return std::string(name) + " = " + number;
}

std::vector<NamedValue> figures_shown_answer_items(const PlannerContext& context, const Model& model,
                                                   std::string_view key, const Answer& answer) {
  std::vector<NamedValue> items = figures_answer_items(model, key, answer);
  figures_show_sample_items(context, items, answer.si);
  return items;
}

}  // namespace qd
