// The unit each quantity of one answer is shown in: its group's, decided
// once by name, typing, declaration or the ladder.
#include "pack/units_shown_groups.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

#include "pack/units_written.h"

namespace qd {
namespace {

bool unit_written(std::string_view unit) { return !unit.empty() && unit != "1"; }

// The largest finite value in size; nullopt for none.
std::optional<double> largest_size(std::span<const double> values) {
  std::optional<double> largest;
  for (double v : values) {
    if (std::isfinite(v) && (!largest || std::fabs(v) > *largest)) largest = std::fabs(v);
  }
  return largest;
}

// How large a value of size `size` (in `own`) reads in `unit`. An offset
// unit (degC) is read at its value, not its size.
double size_in(double size, const Unit& own, const Unit& unit) {
  if (unit.offset != 0.0 || own.offset != 0.0) return std::fabs(units_from_si(size * own.scale + own.offset, unit));
  return std::fabs(size * own.scale / unit.scale);
}

// Each kind's ladder as the screen shows it, read once: the kind's SI
// unit, its usual unit and its steps, each in its spelling; every answer's
// groups are sized on them.
struct ShownLadder {
  const KindUnits* kind;
  std::optional<Unit> si;
  std::optional<ShownUnit> usual;
  std::vector<ShownUnit> steps;
};

const std::vector<ShownLadder>& shown_ladders() {
  static const std::vector<ShownLadder> kLadders = [] {
    std::vector<ShownLadder> out;
    for (const KindUnits& kind : units_kind_table()) {
      ShownLadder l{&kind, std::nullopt, units_shown_written(kind.usual), {}};
      if (const UnitResult si = units_parse_unit(kind.si_unit); si.ok()) l.si = *si;
      for (std::string_view step : kind.ladder) {
        if (std::optional<ShownUnit> unit = units_shown_written(step)) l.steps.push_back(std::move(*unit));
      }
      out.push_back(std::move(l));
    }
    return out;
  }();
  return kLadders;
}

// The ladder of a quantity's kind: by its kind's SI unit text, else by its
// dimension (a value stated in hours is a time).
const ShownLadder* ladder_of(std::string_view kind_unit, const Unit& own) {
  const std::vector<ShownLadder>& ladders = shown_ladders();
  if (!kind_unit.empty()) {
    for (const ShownLadder& l : ladders) {
      if (l.kind->si_unit == kind_unit) return &l;
    }
  }
  for (const ShownLadder& l : ladders) {
    if (l.si && l.si->dim == own.dim && l.si->offset == own.offset) return &l;
  }
  return nullptr;
}

// A unit text read as the unit of a quantity's values: of a dimension,
// counting nothing.
std::optional<Unit> values_unit(std::string_view text) {
  if (!unit_written(text)) return std::nullopt;
  const std::optional<WrittenUnit> w = units_read_written(text);
  if (!w || w->counted != Counted::none || w->unit.dim.is_none() || !(w->unit.scale > 0.0)) return std::nullopt;
  return w->unit;
}

bool of_dimension(const std::optional<ShownUnit>& unit, const Unit& own) {
  return unit && unit->unit.dim == own.dim;
}

// The group's one unit, by the order of units_shown_groups.h; nullopt
// where its members stay in their own units (a kind without a ladder).
std::optional<ShownUnit> group_unit(std::span<const ShownQuantity> qs, std::span<const size_t> members) {
  for (size_t m : members) {
    if (qs[m].named && of_dimension(qs[m].declared, *qs[m].own)) return qs[m].declared;
  }
  for (size_t m : members) {
    if (of_dimension(qs[m].typed, *qs[m].own)) return qs[m].typed;
  }
  for (size_t m : members) {
    if (of_dimension(qs[m].declared, *qs[m].own)) return qs[m].declared;
  }
  // The ladder, sized for the largest member, read in the first's unit.
  const ShownQuantity& first = qs[members.front()];
  std::optional<double> largest;
  for (size_t m : members) {
    if (!qs[m].size) continue;
    const double in_first = size_in(*qs[m].size, *qs[m].own, *first.own);
    if (!largest || in_first > *largest) largest = in_first;
  }
  if (largest && first.own->offset != 0.0) largest = first.size;  // a temperature at its own value
  return units_shown_ladder(*first.own, first.kind_unit, largest);
}

std::optional<size_t> index_named(std::span<const ShownQuantity> qs, std::string_view name) {
  for (size_t i = 0; i < qs.size(); ++i) {
    if (qs[i].name == name) return i;
  }
  return std::nullopt;
}

// Whether quantity i is 0 to the digits kept: an underflow, or below the
// rounding of the first quantity it is read against.
bool is_residue(std::span<const ShownQuantity> qs, size_t i) {
  const ShownQuantity& q = qs[i];
  if (!q.size || !q.own || q.own->offset != 0.0) return false;
  const double own_si = *q.size * q.own->scale;
  if (!(own_si > 0.0)) return false;
  if (own_si < std::numeric_limits<double>::min()) return true;
  if (q.against.empty()) return false;
  const std::optional<size_t> p = index_named(qs, q.against.front());
  if (!p || !qs[*p].size || !qs[*p].own || qs[*p].own->dim != q.own->dim) return false;
  return own_si < kShownResidue * *qs[*p].size * qs[*p].own->scale;
}

}  // namespace

std::optional<ShownUnit> units_shown_ladder(const Unit& own, std::string_view kind_unit, std::optional<double> size) {
  const ShownLadder* ladder = ladder_of(kind_unit, own);
  if (ladder == nullptr || ladder->steps.empty()) return std::nullopt;
  if (!size || *size == 0.0) return ladder->usual;
  // A molar mass of a protein's size, as laboratories write it: 2160 kDa,
  // not 2.16e+06 g/mol (an oligo's 3107 g/mol stays on the ladder).
  if (ladder->kind->si_unit == "kg/mol") {
    const std::optional<ShownUnit> kda = units_shown_written("kDa");
    if (kda && size_in(*size, own, kda->unit) >= kShownKiloDaltons) return kda;
  }
  // The step above, when a ladder's steps are more than a thousand apart
  // (cm/s to µm/s): 0.5 cm/s rather than 5000 µm/s.
  constexpr double kReadsLow = 0.1;
  constexpr double kReadsHigh = 1000.0;
  const ShownUnit* last = nullptr;
  double last_in = 0.0;
  for (const ShownUnit& step : ladder->steps) {
    if (step.unit.dim != own.dim) continue;
    const double in_unit = size_in(*size, own, step.unit);
    if (in_unit >= 1.0) {
      if (in_unit > kReadsHigh && last != nullptr && last_in >= kReadsLow) return *last;
      return step;
    }
    last = &step;
    last_in = in_unit;
  }
  if (last == nullptr) return std::nullopt;
  return *last;
}

ShownUnits units_shown_decide(std::span<const ShownQuantity> qs) {
  // The groups: each quantity linked to those it is read against, of its
  // dimension; a twin joins none.
  std::vector<size_t> parent(qs.size());
  std::iota(parent.begin(), parent.end(), size_t{0});
  auto root = [&](size_t i) {
    while (parent[i] != i) i = parent[i] = parent[parent[i]];
    return i;
  };
  auto member = [&](size_t i) { return qs[i].own.has_value() && !qs[i].twin; };
  for (size_t i = 0; i < qs.size(); ++i) {
    if (!member(i)) continue;
    for (const std::string& name : qs[i].against) {
      const std::optional<size_t> j = index_named(qs, name);
      if (!j || *j == i || !member(*j) || qs[*j].own->dim != qs[i].own->dim) continue;
      const size_t a = root(i), b = root(*j);
      // The root is a group's first member: the order decides.
      if (a != b) parent[std::max(a, b)] = std::min(a, b);
    }
  }
  ShownUnits shown;
  std::vector<size_t> members;
  for (size_t r = 0; r < qs.size(); ++r) {
    if (!member(r) || root(r) != r) continue;
    members.clear();
    for (size_t i = r; i < qs.size(); ++i) {
      if (member(i) && root(i) == r) members.push_back(i);
    }
    // Inputs typed without a unit, and nothing beside them: as given.
    if (std::all_of(members.begin(), members.end(), [&](size_t m) { return qs[m].input && !qs[m].typed; })) continue;
    const std::optional<ShownUnit> unit = group_unit(qs, members);
    if (!unit) continue;
    for (size_t m : members) shown.push_back({std::string(qs[m].name), *unit, is_residue(qs, m)});
  }
  return shown;
}

ShownUnits units_shown_answer(const Procedure* procedure, std::span<const QuantityUnit> typed,
                              std::span<const ShownOutput> outputs, std::span<const SiValue> inputs_si) {
  auto typed_for = [&](std::string_view name) -> std::optional<ShownUnit> {
    for (const QuantityUnit& t : typed) {
      if (t.name == name) return t.shown;
    }
    return std::nullopt;
  };
  std::vector<ShownQuantity> qs;
  if (procedure == nullptr) {
    // A formula's answer: its typed inputs and each output alone.
    for (const QuantityUnit& t : typed) qs.push_back({t.name, t.shown.unit, {}, {}, true, t.shown});
    for (const ShownOutput& out : outputs) {
      if (std::optional<Unit> own = out.own ? out.own : values_unit(out.unit))
        qs.push_back({out.name, own, out.unit, largest_size(out.values)});
    }
    return units_shown_decide(qs);
  }
  // The quantities each output is read against, its pair first.
  std::vector<std::vector<std::string>> against;
  against.reserve(procedure->outputs.size());
  qs.reserve(procedure->inputs.size() + procedure->outputs.size());
  for (const ProcInput& in : procedure->inputs) {
    if (in.kind_class != KindClass::Quantity || !in.quantity_unit || in.quantity_unit->dim.is_none()) continue;
    ShownQuantity q{in.symbol, in.quantity_unit, in.quantity ? std::string_view(in.quantity->unit) : std::string_view()};
    for (const SiValue& si : inputs_si) {
      if (si.name == in.symbol && std::isfinite(si.value)) q.size = std::fabs(units_from_si(si.value, *in.quantity_unit));
    }
    q.input = true;
    q.typed = typed_for(in.symbol);
    qs.push_back(q);
  }
  for (const ProcOutput& out : procedure->outputs) {
    const ShownOutput* given = nullptr;
    for (const ShownOutput& o : outputs) {
      if (o.name == out.symbol) {
        given = &o;
        break;
      }
    }
    // Its values' unit: the answer's, else the unit a plain number's record
    // states.
    const std::string_view answer_unit = given != nullptr ? given->unit : std::string_view();
    std::optional<Unit> own = given != nullptr && given->own ? given->own : values_unit(answer_unit);
    if (!own && !unit_written(answer_unit) && out.stated_shown) own = out.stated_shown->unit;
    if (!own && given == nullptr && out.unit) own = values_unit(*out.unit);
    if (!own) continue;
    ShownQuantity q{out.symbol, own, out.unit ? std::string_view(*out.unit) : std::string_view()};
    if (given != nullptr) q.size = largest_size(given->values);
    q.declared = out.stated_shown;
    q.named = out.named_unit;
    q.twin = !out.repeats.empty();
    // A number given in the unit typed for an input ("Km (unit of S)") is
    // in that typed unit.
    q.typed = !out.unit_of_input.empty() && unit_written(answer_unit) ? units_shown_written(answer_unit)
                                                                      : typed_for(out.symbol);
    std::vector<std::string>& links = against.emplace_back();
    if (!out.pair.empty()) links.push_back(out.pair);
    links.insert(links.end(), out.beside.begin(), out.beside.end());
    q.against = links;
    qs.push_back(q);
  }
  return units_shown_decide(qs);
}

const ShownUnit* units_shown_find(const ShownUnits& shown, std::string_view name) {
  for (const QuantityUnit& q : shown) {
    if (q.name == name) return &q.shown;
  }
  return nullptr;
}

}  // namespace qd
