// Like quantities share one unit, decided once per answer: a group's unit
// is the one a member's name states, else the one typed for its first
// input, else a declared one, else its kind's ladder sized for its largest
// member; a twin keeps its own; a residue of a difference is marked.
#include "pack/units_shown_groups.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "pack/units_written.h"
#include "../support/test_pack.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

using namespace qd::test;

// A quantity whose values, of size `size`, are in `own`.
ShownQuantity quantity(std::string_view name, std::string_view own, std::optional<double> size) {
  ShownQuantity q;
  q.name = name;
  q.own = units_read_written(own)->unit;
  q.size = size;
  return q;
}

std::map<std::string, std::string> units_of(const ShownUnits& shown) {
  std::map<std::string, std::string> out;
  for (const QuantityUnit& q : shown) out[q.name] = q.shown.text + (q.residue ? " (residue)" : "");
  return out;
}

TEST(UnitsShownGroups, AGroupTakesTheFirstOfNameTypingDeclarationLadder) {
  const std::vector<std::string> against_tc{"Tc"}, against_ec{"EC10", "EC90"}, against_v2{"V2"},
      against_half{"half_life"}, against_t{"t"};
  const struct {
    const char* name;
    std::vector<ShownQuantity> quantities;
    std::map<std::string, std::string> shown;
  } cases[] = {
      // The phase's name states hours: the cycle typed in days is shown in
      // them too.
      {"a name's unit before a typed one",
       {[] {
          ShownQuantity tc = quantity("Tc", "s", 108000.0);
          tc.typed = units_shown_written("d");
          return tc;
        }(),
        [&] {
          ShownQuantity g1 = quantity("G1_h", "h", 11.032);
          g1.declared = units_shown_written("h");
          g1.named = true;
          g1.against = against_tc;
          return g1;
        }()},
       {{"Tc", "h"}, {"G1_h", "h"}}},
      // EC10 typed in nM, EC90 in uM: the first in the form's order.
      {"the unit typed for the first input",
       {[] {
          ShownQuantity q = quantity("EC10", "mol/m^3", 2.5e-5);
          q.typed = units_shown_written("nM");
          return q;
        }(),
        [] {
          ShownQuantity q = quantity("EC90", "mol/m^3", 3.1e-3);
          q.typed = units_shown_written("uM");
          return q;
        }(),
        [&] {
          ShownQuantity q = quantity("EC50", "mol/m^3", 2.78388e-4);
          q.against = against_ec;
          return q;
        }()},
       {{"EC10", "nmol/L"}, {"EC90", "nmol/L"}, {"EC50", "nmol/L"}}},
      {"a typed unit before a declared one",
       {[] {
          ShownQuantity q = quantity("V2", "m^3", 1e-5);
          q.typed = units_shown_written("mL");
          return q;
        }(),
        [&] {
          ShownQuantity q = quantity("V1", "m^3", 5e-7);
          q.declared = units_shown_written("uL");
          q.against = against_v2;
          return q;
        }()},
       {{"V2", "mL"}, {"V1", "mL"}}},
      {"a declared unit before the ladder",
       {[] {
          ShownQuantity q = quantity("V1", "m^3", 5e-7);
          q.declared = units_shown_written("uL");
          return q;
        }()},
       {{"V1", "\u00b5L"}}},
      // 57.8 s alone would be in s; beside 83.3 s the group is in min.
      {"the ladder sized for the largest member",
       {quantity("half_life", "s", 57.7623), [&] {
          ShownQuantity q = quantity("residence_time", "s", 83.3333);
          q.against = against_half;
          return q;
        }()},
       {{"half_life", "min"}, {"residence_time", "min"}}},
      {"a twin keeps its own unit and joins no group",
       {quantity("t", "s", 0.0166667), [&] {
          ShownQuantity q = quantity("t_min", "min", 0.000277778);
          q.declared = units_shown_written("min");
          q.named = true;
          q.twin = true;
          q.against = against_t;
          return q;
        }()},
       {{"t", "ms"}}},
      {"quantities of two dimensions stay apart",
       {quantity("t", "s", 7200.0), [&] {
          ShownQuantity q = quantity("V", "m^3", 2e-6);
          q.against = against_t;
          return q;
        }()},
       {{"t", "h"}, {"V", "mL"}}},
      {"an input typed without a unit, alone, as given",
       {[] {
          ShownQuantity q = quantity("u", "m", 2.0);
          q.input = true;
          return q;
        }()},
       {}},
      {"an input alone in the unit typed for it, a kind without a ladder as it is",
       {[] {
          ShownQuantity q = quantity("S", "mol/m^3", 5e3);
          q.typed = units_shown_written("nmol/L");
          return q;
        }(),
        quantity("P", "W", -4e4)},
       {{"S", "nmol/L"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(units_of(units_shown_decide(c.quantities)), c.shown);
  }
}

// A value below the twelve digits kept of its pair is a residue of a
// difference that cancels; one below the smallest normal double too; a
// small value beside a large one it is not read against is a value.
TEST(UnitsShownGroups, AResidueOnlyAgainstItsPair) {
  const std::vector<std::string> against_v2{"V2"}, against_ic50{"IC50"};
  ShownQuantity v2 = quantity("V2", "m^3", 1e-5);
  v2.typed = units_shown_written("mL");
  ShownQuantity diluent = quantity("V_diluent", "m^3", 1.7e-18);
  diluent.against = against_v2;
  ShownQuantity ic50 = quantity("IC50", "mol/m^3", 1e-2);
  ShownQuantity s = quantity("S", "mol/m^3", 2e5);
  ShownQuantity ki = quantity("Ki", "mol/m^3", 2.5e-9);
  ki.against = against_ic50;
  ShownQuantity under = quantity("N", "mol", 1e-320);
  const std::vector<ShownQuantity> qs{v2, diluent, ic50, s, ki, under};
  const auto shown = units_of(units_shown_decide(qs));
  EXPECT_EQ(shown.at("V_diluent"), "mL (residue)");
  EXPECT_EQ(shown.at("V2"), "mL");
  // Read against IC50, Ki is in its group's unit, sized for IC50.
  EXPECT_EQ(shown.at("Ki"), "\u00b5mol/L");
  EXPECT_EQ(shown.at("N"), "fmol (residue)");
}

TEST(UnitsShownGroups, TheLadderSizedForAValue) {
  const struct {
    const char* own;
    std::optional<double> size;
    const char* shown;  // "" for none
  } cases[] = {
      {"kg", 0.004383, "g"},
      {"m^3", 5.23599e-16, "fL"},
      {"m", 7.746e-5, "\u00b5m"},
      {"mol/m^3", 1e-5, "nmol/L"},
      {"mol/m^3", 3906.0, "mol/L"},
      {"m^3", 0.0, "mL"},
      {"m^3", std::nullopt, "mL"},
      {"K", 338.15, "degC"},
      // Steps more than a thousand apart: the one above while it reads.
      {"m/s", 0.005, "cm/s"},
      {"m/s", 5e-7, "\u00b5m/s"},
      {"s", 0.0167, "ms"},
      {"mol", 9.25e-16, "fmol"},
      {"kg/mol", 2160.0, "kDa"},
      {"kg/mol", 66.43, "kDa"},
      {"kg/mol", 3.107, "g/mol"},
      // A value stated in hours is a time: on the time ladder.
      {"h", 0.008, "s"},
      {"W", 5.0, ""},
  };
  for (const auto& c : cases) {
    const std::optional<ShownUnit> shown = units_shown_ladder(units_read_written(c.own)->unit, "", c.size);
    EXPECT_EQ(shown ? shown->text : std::string(), c.shown) << c.own << " " << c.size.value_or(-1.0);
  }
}

// An answer as its procedure declares it: the rate in the unit typed for
// its maximum, the twin that repeats it in its own, inputs typed without a
// unit as given.
TEST(UnitsShownGroups, AnAnswerOfAProcedure) {
  static const Model model = load_test_model(R"json({
    "model": "groups", "relations": [], "forms": [], "labels": {}, "terms": {}, "skipped": [],
    "kinds": {"reaction_rate": {"dim": ["0", "-3", "-1", "0", "0", "1"], "unit": "mol/(m^3*s)"},
              "molar_concentration": {"dim": ["0", "-3", "0", "0", "0", "1"], "unit": "mol/m^3"}},
    "procedures": [
      {"key": "mm", "name": "MM", "native": true, "primary": "v", "method": "",
       "inputs": [
         {"symbol": "Vmax", "kind": "reaction_rate", "meaning": "maximum rate"},
         {"symbol": "Km", "kind": "molar_concentration", "meaning": "Michaelis constant"},
         {"symbol": "S", "kind": "molar_concentration", "meaning": "substrate"}],
       "outputs": [
         {"symbol": "v", "kind": "reaction_rate", "meaning": "rate", "pair": "Vmax"},
         {"symbol": "v_uM_min", "kind": "number", "meaning": "v in uM/min", "display_unit": "uM/min",
          "repeats": "v"}]}]})json");
  const Procedure& p = model.procedures.front();
  EXPECT_TRUE(p.outputs[1].named_unit);
  const std::vector<QuantityUnit> typed{{"Vmax", *units_shown_written("pmol/(L*s)")}};
  const std::vector<SiValue> si{{"Vmax", 1.333333333e-3}, {"Km", 0.05}, {"S", 0.1}};
  const double v[] = {8.88888888e-4};
  const double v_min[] = {53.3333333};
  const std::vector<ShownOutput> outputs{{"v", "mol/(m^3*s)", v}, {"v_uM_min", "", v_min}};
  const std::map<std::string, std::string> want{{"Vmax", "pmol/(L*s)"}, {"v", "pmol/(L*s)"}};
  EXPECT_EQ(units_of(units_shown_answer(&p, typed, outputs, si)), want);
  // A formula's answer: its typed inputs, and each output alone.
  const std::map<std::string, std::string> alone{{"Vmax", "pmol/(L*s)"}, {"v", "\u00b5mol/(L*min)"}};
  EXPECT_EQ(units_of(units_shown_answer(nullptr, typed, std::span(outputs).first(1), si)), alone);
}

}  // namespace QD_UNITY_ID
}  // namespace
}  // namespace qd
