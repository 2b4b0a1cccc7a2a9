// form_units.cpp: the units a form's boxes open in and read.
#include "form/form_units.h"

#include <cmath>
#include <utility>
#include <vector>

#include "form/form_numbers.h"
#include "pack/units.h"
#include "pack/units_kept.h"
#include "pack/units_written.h"
#include "text/ascii.h"
#include "text/num_text.h"
#include "text/unicode_text.h"

namespace qd::desktop {

namespace {

// A value opens in a unit where it reads in at most this many significant
// digits: 20 min rather than 0.333333333333 h.
constexpr size_t kCleanDigits = 8;

// The SI value x written in `unit`, or nullopt when the unit does not read
// or, with `clean`, when the number takes more than kCleanDigits digits.
std::optional<std::string> written_in(double x, std::string_view unit, bool clean, double* shown = nullptr) {
  const UnitResult u = units_parse_unit(unit);
  if (!u.ok() || !(u->scale > 0.0)) return std::nullopt;
  const double v = units_from_si_kept(x, *u);
  if (!std::isfinite(v)) return std::nullopt;
  if (clean && v != 0.0 && num_rounded_digits(v, 12).digits.size() > kCleanDigits) return std::nullopt;
  if (shown != nullptr) *shown = v;
  return form_number_text(v);
}

}  // namespace

std::optional<std::string> form_lab_unit(std::string_view unit, std::string_view si_unit) {
  const UnitResult si = units_parse_unit(si_unit);
  if (!si.ok() || trim_white_space(unit).empty()) return std::nullopt;
  const std::string_view written = trim_white_space(unit);
  if (const std::optional<WrittenUnit> w = units_read_written(written);
      w && w->counted == Counted::none && w->unit.dim == si->dim) {
    return units_display_text(w->text);
  }
  if (std::optional<std::string> unit = units_kind_unit_miscased(written, si_unit)) return std::move(*unit);
  return std::nullopt;
}

OpeningValue form_opening_value(const InputRow& row) {
  const OpeningValue as_given{row.value, row.unit};
  if (!form_row_has_unit(row)) return as_given;
  const std::string_view text = trim_white_space(row.value);
  const std::optional<double> x = text.empty() ? std::nullopt : num_read_double(text);
  if (!text.empty() && (!x || !std::isfinite(*x))) return as_given;

  auto opened = [&](const std::string& unit, bool clean) -> std::optional<OpeningValue> {
    if (!x) return OpeningValue{std::string(), unit};
    if (std::optional<std::string> value = written_in(*x, unit, clean)) return OpeningValue{*value, unit};
    return std::nullopt;
  };
  // The unit its meaning names with a number, "(default 1 cm)", as the
  // loader read it.
  if (std::optional<std::string> named =
          row.facts().shown_unit.empty() ? std::nullopt : form_lab_unit(row.facts().shown_unit, row.si_unit())) {
    if (std::optional<OpeningValue> o = opened(*named, false)) return *o;
  }
  // The unit the worked question writes for the row, as the loader read it.
  if (x && !row.facts().question_unit.empty()) {
    if (std::optional<std::string> lab = form_lab_unit(row.facts().question_unit, row.si_unit())) {
      if (std::optional<OpeningValue> o = opened(*lab, true)) return *o;
    }
  }
  const KindUnits* kind = units_kind_units(row.si_unit());
  if (kind == nullptr) return as_given;
  if (x && *x != 0.0) {
    std::optional<OpeningValue> last;
    for (std::string_view unit : kind->ladder) {
      double shown = 0.0;
      if (std::optional<std::string> value = written_in(*x, unit, true, &shown)) {
        last = OpeningValue{*value, std::string(unit)};
        if (std::fabs(shown) >= 1.0) return *last;
      }
    }
    if (last) return *last;
  }
  if (std::optional<OpeningValue> o = opened(std::string(kind->usual), false)) return *o;
  return as_given;
}

bool form_row_is_per_cent(const InputRow& row) {
  return row.facts().per_cent != PerCentBox::none && !form_row_has_unit(row) && row.type() == "number";
}

std::string form_per_cent_text(const InputRow& row, std::string_view value_text) {
  const std::optional<double> x = num_read_double(trim_white_space(value_text));
  if (!x || !std::isfinite(*x)) return std::string(value_text);
  // A fraction is shown as its per cent; a per cent itself as it stands.
  return form_number_text(row.facts().per_cent == PerCentBox::written ? *x : *x * 100.0) + "%";
}

std::string form_unit_examples(std::string_view si_unit) {
  if (const KindUnits* kind = units_kind_units(si_unit)) return units_kind_examples(*kind);
  return std::string(si_unit);
}

std::string form_unit_hint(std::string_view si_unit) {
  return "Unit, e.g. " + form_unit_examples(si_unit);
}

}  // namespace qd::desktop
