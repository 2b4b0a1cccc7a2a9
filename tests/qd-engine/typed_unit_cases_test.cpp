// Lab units typed in every case, in a box of their own kind and in boxes of
// every other kind: a text is read only as the unit it names as written,
// and a refusal that offers a unit offers a lab unit of the box's own kind
// with the number as typed. A box of the unit's own kind offers that very
// unit for any case of its letters that does not read as it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "../support/strict_unit.h"
#include "pack/pack.h"
#include "pack/typed_value.h"
#include "pack/units_written.h"
#include "text/ascii.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

constexpr double kTyped = 7.0;

bool same_unit(const Unit& a, const Unit& b) {
  return a.dim == b.dim && a.offset == b.offset && std::fabs(a.scale - b.scale) <= 1e-12 * std::fabs(b.scale);
}

bool close(double a, double b) { return std::fabs(a - b) <= 1e-12 * std::max(std::fabs(a), std::fabs(b)); }

// A box of the kind, as a record made by hand: a quantity and nothing said
// of its values.
ProcInput box_of(const KindUnits& kind) {
  ProcInput input;
  input.symbol = "x";
  input.kind = std::string(kind.si_unit);
  input.quantity = QuantityKind{std::string(kind.si_unit), std::string(kind.si_unit),
                                test::strict_unit(kind.si_unit).dim, false, std::nullopt};
  input.quantity_unit = test::strict_unit(kind.si_unit);
  return input;
}

// The unit the vocabulary reads a text as, when it is a unit with no count.
std::optional<Unit> read_as_unit(std::string_view text) {
  const std::optional<WrittenUnit> w = units_read_written(text);
  if (!w || w->counted != Counted::none) return std::nullopt;
  return w->unit;
}

// The lab unit of the kind that a unit is, or nullopt.
std::optional<Unit> lab_unit(const KindUnits& kind, const Unit& unit) {
  for (const auto list : {kind.ladder, kind.also}) {
    for (std::string_view lab : list) {
      const std::optional<Unit> u = read_as_unit(lab);
      if (u && same_unit(*u, unit)) return u;
    }
  }
  return std::nullopt;
}

char flipped(char c, bool upper) {
  if (upper && is_ascii_lower(static_cast<unsigned char>(c))) return static_cast<char>(c - 'a' + 'A');
  if (!upper && is_ascii_upper(static_cast<unsigned char>(c))) return static_cast<char>(c - 'A' + 'a');
  return c;
}

// The unit as written, in upper case, in lower case, and in the two cases
// that alternate letter by letter.
std::vector<std::string> cases_of(std::string_view unit) {
  std::vector<std::string> out{std::string(unit)};
  for (int way = 0; way < 4; ++way) {
    std::string c(unit);
    size_t letter = 0;
    for (char& ch : c) {
      if (!is_ascii_letter(static_cast<unsigned char>(ch))) continue;
      const bool upper = way == 0 || (way == 2 && letter % 2 == 0) || (way == 3 && letter % 2 == 1);
      ch = flipped(ch, upper);
      ++letter;
    }
    if (std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
  }
  return out;
}

TEST(TypedUnitCases, EveryLabUnitInEveryCaseReadsAsWrittenOrIsOfferedInTheBoxsOwnKind) {
  size_t tried = 0;
  size_t offered = 0;
  for (const KindUnits& own : units_kind_table()) {
    for (const auto list : {own.ladder, own.also}) {
      for (std::string_view lab : list) {
        const std::optional<Unit> meant = read_as_unit(lab);
        ASSERT_TRUE(meant) << lab;
        for (const std::string& written : cases_of(lab)) {
          for (const KindUnits& box_kind : units_kind_table()) {
            const ProcInput box = box_of(box_kind);
            const std::optional<Unit> as_written = read_as_unit(written);
            for (const bool in_unit_box : {false, true}) {
              SCOPED_TRACE("7 " + written + (in_unit_box ? " (unit box)" : "") + " in a box of " +
                           std::string(box_kind.si_unit));
              ++tried;
              const TypedReading r = in_unit_box ? typed_value_read(box, "7", written)
                                                 : typed_value_read(box, "7 " + written, "");
              if (&box_kind == &own && as_written && same_unit(*as_written, *meant)) {
                // A spelling of the unit itself ("ml", "mmol/l") reads.
                EXPECT_TRUE(r.ok()) << r.message;
              }
              if (r.ok()) {
                // Read only as the unit the text names as written, with
                // the box's dimension: no letter of it taken as a
                // multiplier, no case as another.
                ASSERT_TRUE(as_written.has_value()) << "read as " << r.value->value;
                EXPECT_EQ(as_written->dim, box.quantity->dim);
                EXPECT_TRUE(close(r.value->value, units_to_si(kTyped, *as_written, false))) << r.value->value;
                continue;
              }
              if (r.meant) {
                // An offer is a lab unit of the box's own kind, with the
                // number as typed.
                ++offered;
                const std::optional<Unit> offered_unit = read_as_unit(r.meant_unit);
                ASSERT_TRUE(offered_unit) << r.meant_unit;
                EXPECT_TRUE(lab_unit(box_kind, *offered_unit)) << r.meant_unit;
                EXPECT_EQ(r.meant_text, "7");
                EXPECT_TRUE(close(*r.meant, units_to_si(kTyped, *offered_unit, false))) << *r.meant;
              }
              if (&box_kind == &own && !(as_written && lab_unit(own, *as_written))) {
                // Its own kind's box names the very unit the letters spell.
                ASSERT_TRUE(r.meant.has_value()) << r.message;
                EXPECT_TRUE(same_unit(*read_as_unit(r.meant_unit), *meant)) << r.meant_unit;
              }
            }
          }
        }
      }
    }
  }
  EXPECT_GT(tried, 10000u);
  EXPECT_GT(offered, 100u);
}

}}  // namespace
}  // namespace qd
