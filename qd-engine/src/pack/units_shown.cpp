// The unit each quantity is shown in: typed, declared, read, or on the ladder.
#include "pack/units_shown.h"

#include <algorithm>
#include <cmath>

#include "pack/units_kept.h"
#include "pack/units_written.h"
#include "text/unicode_text.h"

namespace qd {
namespace {

// The largest size among the values; nullopt when there is none finite.
std::optional<double> size_of(std::span<const double> values) {
  std::optional<double> largest;
  for (double v : values) {
    if (!std::isfinite(v)) continue;
    if (!largest || std::fabs(v) > *largest) largest = std::fabs(v);
  }
  return largest;
}

// How large a value of size `size_own` (in `own`) reads in `unit`. An
// offset unit (degC) is read at its value, not its size.
double size_in(double size_own, const Unit& own, const Unit& unit) {
  if (unit.offset != 0.0 || own.offset != 0.0) {
    return std::fabs(units_from_si(size_own * own.scale + own.offset, unit));
  }
  return std::fabs(size_own * own.scale / unit.scale);
}

// The lab units of the kind of `own` (by its text, else by its dimension:
// a value stated in hours is a time).
const KindUnits* kind_of(std::string_view own_text, const Unit& own) {
  if (const KindUnits* kind = units_kind_units(own_text)) return kind;
  for (const KindUnits& kind : units_kind_table()) {
    const UnitResult si = units_parse_unit(kind.si_unit);
    if (si.ok() && si->dim == own.dim && si->offset == own.offset) return &kind;
  }
  return nullptr;
}

std::optional<ShownUnit> display_choice(const Unit& own, std::string_view own_text, std::optional<double> size,
                                        std::span<const ShownUnit> typed) {
  const ShownUnit* first_typed = nullptr;
  for (const ShownUnit& t : typed) {
    if (t.unit.dim != own.dim) continue;
    if (first_typed == nullptr) first_typed = &t;
    if (!size) continue;
    const double in_typed = size_in(*size, own, t.unit);
    if (in_typed >= kShownReadsLow && in_typed <= kShownReadsHigh) return t;
  }
  const KindUnits* kind = kind_of(own_text, own);
  if (size && *size == 0.0 && first_typed != nullptr) return *first_typed;
  if (kind == nullptr || kind->ladder.empty()) return std::nullopt;
  if (!size || *size == 0.0) return units_shown_written(kind->usual);
  // A molar mass of a protein's size, as laboratories write it: 2160 kDa,
  // not 2.16e+06 g/mol (an oligo's 3107 g/mol stays on the ladder).
  if (kind->si_unit == "kg/mol") {
    const std::optional<ShownUnit> kda = units_shown_written("kDa");
    if (kda && size_in(*size, own, kda->unit) >= kShownKiloDaltons) return kda;
  }
  // The step above, when a ladder's steps are more than a thousand apart
  // (cm/s to µm/s): 0.5 cm/s rather than 5000 µm/s.
  std::optional<ShownUnit> last;
  double last_in = 0.0;
  for (std::string_view step : kind->ladder) {
    std::optional<ShownUnit> unit = units_shown_written(step);
    if (!unit || unit->unit.dim != own.dim) continue;
    const double in_unit = size_in(*size, own, unit->unit);
    if (in_unit >= 1.0) {
      if (in_unit > kShownReadsHigh && last && last_in >= kShownReadsLow) return last;
      return unit;
    }
    last = std::move(unit);
    last_in = in_unit;
  }
  return last;
}

}  // namespace

std::optional<ShownUnit> units_shown_written(std::string_view written) {
  const std::optional<WrittenUnit> w = units_read_written(written);
  if (!w || w->counted != Counted::none || w->unit.dim.is_none() || !(w->unit.scale > 0.0)) return std::nullopt;
  // The dalton has no strict symbol: "kDa" would read "kg/mol", a unit no
  // laboratory writes for a protein.
  for (std::string_view dalton : {"Da", "kDa"}) {
    if (trim_white_space(written) == dalton) return ShownUnit{w->unit, std::string(dalton)};
  }
  std::string text = units_display_text(w->text);
  const UnitResult read = units_parse_unit(text);
  if (!read.ok()) return std::nullopt;
  return ShownUnit{*read, std::move(text)};
}

std::optional<ShownUnit> units_shown_output(std::string_view own_unit, std::string_view declared,
                                            std::span<const double> values, std::span<const ShownUnit> typed) {
  ShownFor shown_for;
  shown_for.own_unit = own_unit;
  shown_for.declared = declared;
  shown_for.typed_all = typed;
  return units_shown_quantity(shown_for, values);
}

std::optional<ShownUnit> units_shown_quantity(const ShownFor& f, std::span<const double> values) {
  const UnitResult own = units_parse_unit(f.own_unit);
  if (!own.ok() || own->dim.is_none() || !(own->scale > 0.0)) return std::nullopt;
  // Sizes are compared without a temperature's offset: 0.5 K above 0 degC is
  // no reason to show a temperature in K.
  const std::optional<double> size = size_of(values);
  auto kept = [&](const ShownUnit& unit) {
    if (!size || *size == 0.0) return true;
    const double in_unit = size_in(*size, *own, unit.unit);
    return in_unit >= kShownKeptLow && in_unit <= kShownKeptHigh;
  };
  std::optional<ShownUnit> declared;
  if (!f.declared.empty()) {
    if (std::optional<ShownUnit> d = units_shown_written(f.declared); d && d->unit.dim == own->dim) declared = d;
  }
  if (f.typed && f.typed->unit.dim == own->dim && kept(*f.typed)) return f.typed;
  if (declared && f.named) return declared;
  // A list stays in the unit its record declares: its entries span decades,
  // and its figures name that unit.
  if (declared && values.size() > 1) return declared;
  std::optional<ShownUnit> chosen;
  for (const std::optional<ShownUnit>* unit : {&f.pair, static_cast<const std::optional<ShownUnit>*>(&declared)}) {
    if (*unit && (*unit)->unit.dim == own->dim && kept(**unit)) {
      chosen = *unit;
      break;
    }
  }
  if (!chosen) chosen = display_choice(*own, f.own_unit, size, f.typed_all);
  // Never a unit whose numbers put the value on the other side of its
  // pair's: a list, or a pair of unknown value, keeps the pair's unit.
  if (f.pair && f.pair->unit.dim == own->dim && !(chosen && *chosen == *f.pair)) {
    const Unit to = chosen ? chosen->unit : *own;
    const bool one = values.size() == 1 && std::isfinite(values[0]);
    if (!one || !f.pair_value || !std::isfinite(*f.pair_value) ||
        !units_shown_keep_order(units_shown_value(values[0], *own, to), to,
                                units_shown_value(*f.pair_value, *own, f.pair->unit), f.pair->unit)) {
      return f.pair;
    }
  }
  return chosen;
}

bool units_shown_keep_order(double a, const Unit& a_unit, double b, const Unit& b_unit) {
  const double a_si = units_to_si(a, a_unit, false);
  const double b_si = units_to_si(b, b_unit, false);
  if (std::fabs(a_si - b_si) <= 1e-12 * std::max(std::fabs(a_si), std::fabs(b_si))) return true;
  return a_si < b_si ? !(a > b) : !(a < b);
}

double units_shown_value(double value, const Unit& from, const Unit& to, bool difference) {
  if (!(to.scale != 0.0)) return units_from_si(units_to_si(value, from, difference), to, difference);
  const double offset = difference ? 0.0 : (from.offset - to.offset) / to.scale;
  return units_change_kept(value, from.scale / to.scale, offset);
}

}  // namespace qd
