// Units typed in a case no laboratory writes, in the model's own boxes: the
// refusal offers the lab unit of the input's kind that the letters name,
// with the number as typed, or none where no one unit is meant; and the
// week, read in a box and in a question as seven days.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "ask/ask.h"
#include "ask/ask_values.h"
#include "text/tokens.h"
#include "json/json.h"
#include "lib.h"
#include "pack/pack.h"
#include "pack/typed_value.h"
#include "../support/answer_values.h"

namespace { namespace QD_UNITY_ID {

const qd::ProcInput& input_of(std::string_view key, std::string_view symbol) {
  const qd::Procedure* p = qd::model_find_by_key(cmb::bio_model().procedures, key);
  EXPECT_NE(p, nullptr) << key;
  for (const qd::ProcInput& in : p->inputs) {
    if (in.symbol == symbol) return in;
  }
  ADD_FAILURE() << key << " has no " << symbol;
  return p->inputs.front();
}

constexpr double kWeek = 7 * 86400.0;

struct BoxCase {
  const char* key;
  const char* symbol;
  const char* text;
  const char* unit_box;
  // Read as this SI value; or refused, offering this unit with this SI
  // value; or refused with no offer (both empty).
  std::optional<double> read;
  const char* offered_unit;
  std::optional<double> offered;
};

TEST(LabUnitCases, AUnitInACaseNoLabWritesOffersTheInputsOwnLabUnitAsTyped) {
  const BoxCase cases[] = {
      // Millimetres, not ten megamolar and not ten kilometres.
      {"cmb_cell_geometry", "d", "10 MM", "", std::nullopt, "mm", 0.01},
      {"cmb_cell_geometry", "d", "10", "MM", std::nullopt, "mm", 0.01},
      {"cmb_cell_geometry", "d", "10 NM", "", std::nullopt, "nm", 1e-8},
      {"cmb_cell_geometry", "d", "10 UM", "", std::nullopt, "\u00b5m", 1e-5},
      // Concentrations: "NM" nanomolar, "MM" millimolar, "UM" micromolar.
      {"cmb_molecules_per_cell", "c", "1 NM", "", std::nullopt, "nM", 1e-6},
      {"cmb_molecules_per_cell", "c", "1", "NM", std::nullopt, "nM", 1e-6},
      {"cmb_molecules_per_cell", "c", "1 UM", "", std::nullopt, "uM", 1e-3},
      {"cmb_c1v1_dilution", "C1", "250 MM", "", std::nullopt, "mM", 250.0},
      // Volumes: microlitres; "KL" is no unit (kilo is "k"), and the
      // kilolitre no lab volume: nothing is offered.
      {"cmb_c1v1_dilution", "V2", "5 UL", "", std::nullopt, "\u00b5L", 5e-9},
      {"cmb_c1v1_dilution", "V2", "5", "UL", std::nullopt, "\u00b5L", 5e-9},
      {"cmb_c1v1_dilution", "V2", "20 ML", "", std::nullopt, "mL", 2e-5},
      {"cmb_c1v1_dilution", "V2", "7 KL", "", std::nullopt, "", std::nullopt},
      {"cmb_c1v1_dilution", "V2", "7", "KL", std::nullopt, "", std::nullopt},
      {"cmb_c1v1_dilution", "V2", "7 kL", "", 7.0, "", std::nullopt},  // kilolitres, as written
      {"cmb_c1v1_dilution", "V2", "7 ul", "", 7e-9, "", std::nullopt},  // a case the vocabulary reads
      // Temperatures: "k" is the kelvin, 298 of them.
      {"cmb_nernst_potential", "T", "298", "k", std::nullopt, "K", 298.0},
      {"cmb_nernst_potential", "T", "298 k", "", std::nullopt, "K", 298.0},
      {"cmb_nernst_potential", "T", "298", "K", 298.0, "", std::nullopt},
      // Times: "Ms" the megasecond, "MIN" the minute.
      {"cmb_exponential_growth", "t", "3 Ms", "", std::nullopt, "ms", 0.003},
      {"cmb_exponential_growth", "t", "20 MIN", "", std::nullopt, "min", 1200.0},
      // Molar masses: the kilodalton, whatever the case of its "k".
      {"cmb_protein_concentration_a280", "MW", "66 KDa", "", std::nullopt, "kDa", 66.0},
      {"cmb_protein_concentration_a280", "MW", "66 kda", "", std::nullopt, "kDa", 66.0},
      {"cmb_protein_concentration_a280", "MW", "66 kDa", "", 66.0, "", std::nullopt},
  };
  for (const BoxCase& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + c.symbol + " [" + c.text + "] [" + c.unit_box + "]");
    const qd::TypedReading r = qd::typed_value_read(input_of(c.key, c.symbol), c.text, c.unit_box);
    if (c.read) {
      ASSERT_TRUE(r.ok()) << r.message;
      EXPECT_NEAR(r.value->value, *c.read, 1e-12 * *c.read);
      continue;
    }
    ASSERT_FALSE(r.ok()) << r.value->value;
    EXPECT_EQ(r.meant_unit, c.offered_unit) << r.message;
    EXPECT_EQ(r.meant.has_value(), c.offered.has_value()) << r.message;
    if (r.meant && c.offered) {
      EXPECT_NEAR(*r.meant, *c.offered, 1e-12 * *c.offered) << r.message;
      // The value box keeps the number as typed.
      EXPECT_EQ(r.meant_text, std::string(c.text).substr(0, std::string(c.text).find(' ')));
    }
  }
}

TEST(LabUnitCases, AWeekIsSevenDaysInABox) {
  const qd::ProcInput& t = input_of("cmb_exponential_growth", "t");
  const struct {
    const char* text;
    const char* unit_box;
    double seconds;
  } cases[] = {
      {"2 weeks", "", 2 * kWeek}, {"3 wk", "", 3 * kWeek}, {"1 week", "", kWeek},
      {"2", "weeks", 2 * kWeek},  {"1.5", "wk", 1.5 * kWeek}, {"2 Weeks", "", 2 * kWeek},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " [" + c.unit_box + "]");
    const qd::TypedReading r = qd::typed_value_read(t, c.text, c.unit_box);
    ASSERT_TRUE(r.ok()) << r.message;
    EXPECT_NEAR(r.value->value, c.seconds, 1e-9 * c.seconds);
  }
  // A watt is no week, nor is a "w".
  EXPECT_FALSE(qd::typed_value_read(t, "2 w", "").ok());
  EXPECT_FALSE(qd::typed_value_read(t, "2 W", "").ok());
}

TEST(LabUnitCases, AWeekIsSevenDaysInAQuestion) {
  // The unit after the number, in running words.
  for (const char* words : {"cells grown for 2 weeks", "after 3 wk", "one plate per 1 week"}) {
    SCOPED_TRACE(words);
    const std::vector<qd::QuestionToken> tokens = qd::ask_tokenize(words);
    size_t number = 0;
    while (number < tokens.size() && tokens[number].kind != qd::TokenKind::number) ++number;
    ASSERT_LT(number, tokens.size());
    const std::optional<qd::UnitReading> unit = qd::ask_read_unit_text(tokens, number);
    ASSERT_TRUE(unit.has_value());
    EXPECT_NEAR(unit->unit.scale, kWeek, 1e-9 * kWeek);
  }
  const qd::Model& model = cmb::bio_model();
  const struct {
    const char* question;
    double cells;
  } cases[] = {
      // Two weeks of a day's doubling: fourteen doublings.
      {"Exponential cell growth: N0 = 10 cells, td = 1 day, elapsed time 2 weeks", 10 * std::exp2(14.0)},
      {"Exponential cell growth: N0 = 100, td = 24 h, t = 3 wk", 100 * std::exp2(21.0)},
      {"Exponential cell growth: N0 = 1000, td = 1 week, t = 2 weeks", 4000.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.question);
    const qd::JsonValue out = qd::ask_answer(model, c.question);
    const std::optional<double> n = qd::test::answer_value(out, "N");
    ASSERT_TRUE(n.has_value()) << qd::json_write(out);
    EXPECT_NEAR(*n, c.cells, 1e-9 * c.cells);
  }
}

}}  // namespace
