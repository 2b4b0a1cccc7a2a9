// The model pack's quantity kinds and the data that names them: each kind's
// SI unit must read back as the kind's own dimension with scale 1, every
// kind a procedure, a label or a reader term names must exist, and every
// value a documented question reads must have the dimension of its input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "solve/engine.h"
#include "lib.h"
#include "pack/pack.h"
#include "pack/units.h"
#include "pack/units_written.h"

namespace { namespace QD_UNITY_ID {

using qd::BaseDim;
using qd::Dimension;
using qd::Model;

const Model& model() { return cmb::bio_model(); }

Dimension dims(std::initializer_list<std::pair<BaseDim, int64_t>> exps) {
  Dimension d;
  for (auto [b, e] : exps) d[b] = *qd::exponent_make(e, 1);
  return d;
}

bool known_kind(std::string_view kind) {
  return kind == "number" || qd::model_find_kind(model(), kind) != nullptr;
}

TEST(PackKinds, EveryKindsUnitReadsAsItsDimensionInSi) {
  ASSERT_FALSE(model().kinds.empty());
  for (const auto& [name, kind] : model().kinds) {
    SCOPED_TRACE(name);
    EXPECT_EQ(kind.name, name);
    const qd::UnitResult u = qd::units_parse_unit(kind.unit);
    ASSERT_TRUE(u.ok()) << kind.unit << ": " << u.error();
    EXPECT_EQ(u->dim, kind.dim) << kind.unit;
    EXPECT_EQ(u->scale, 1.0) << kind.unit;  // the SI unit itself
    EXPECT_EQ(u->offset, 0.0) << kind.unit;
  }
}

// Every kind of the model has lab units to show its values in: a ladder of
// units of its dimension, the largest first, its usual unit among them.
TEST(PackKinds, EveryKindHasALadderOfLabUnits) {
  for (const auto& [name, kind] : model().kinds) {
    SCOPED_TRACE(name);
    const qd::KindUnits* lab = qd::units_kind_units(kind.unit);
    ASSERT_NE(lab, nullptr) << kind.unit;
    ASSERT_FALSE(lab->ladder.empty());
    double larger = INFINITY;
    for (std::string_view unit : lab->ladder) {
      const qd::UnitResult u = qd::units_parse_unit(unit);
      ASSERT_TRUE(u.ok()) << unit << ": " << u.error();
      EXPECT_EQ(u->dim, kind.dim) << unit;
      EXPECT_LT(u->scale, larger) << unit;
      larger = u->scale;
    }
    EXPECT_NE(std::find(lab->ladder.begin(), lab->ladder.end(), lab->usual), lab->ladder.end()) << lab->usual;
  }
}

// The kinds the solution-biochemistry procedures read, with the dimension
// each must have, and a unit a user types for it. rpm must land on angular
// frequency, not on a plain frequency: Hz carries no angle.
TEST(PackKinds, SolutionBiochemistryKindsTakeTheUnitsUsersType) {
  using B = BaseDim;
  struct Case {
    const char* kind;
    Dimension dim;
    const char* typed;
  };
  const std::vector<Case> cases = {
      {"molar_concentration", dims({{B::Length, -3}, {B::Amount, 1}}), "(mmol/L)"},
      {"volume", dims({{B::Length, 3}}), "mL"},
      {"molar_mass", dims({{B::Mass, 1}, {B::Amount, -1}}), "g/mol"},
      {"amount", dims({{B::Amount, 1}}), "mmol"},
      {"mass", dims({{B::Mass, 1}}), "mg"},
      {"mass_concentration", dims({{B::Mass, 1}, {B::Length, -3}}), "g/L"},
      {"angular_frequency", dims({{B::Time, -1}, {B::Angle, 1}}), "rpm"},
      {"length", dims({{B::Length, 1}}), "cm"},
      {"time", dims({{B::Time, 1}}), "h"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const qd::QuantityKind* kind = qd::model_find_kind(model(), c.kind);
    ASSERT_NE(kind, nullptr);
    EXPECT_EQ(kind->dim, c.dim);
    EXPECT_FALSE(kind->difference);
    const qd::UnitResult typed = qd::units_parse_unit(c.typed);
    ASSERT_TRUE(typed.ok()) << typed.error();
    EXPECT_EQ(typed->dim, kind->dim) << c.typed;
  }
  const qd::UnitResult hz = qd::units_parse_unit("Hz");
  ASSERT_TRUE(hz.ok());
  EXPECT_NE(hz->dim, qd::model_find_kind(model(), "angular_frequency")->dim);
}

TEST(PackKinds, ProceduresNameOnlyKnownKinds) {
  for (const qd::Procedure& p : model().procedures) {
    SCOPED_TRACE(p.key);
    for (const qd::ProcInput& in : p.inputs) EXPECT_TRUE(known_kind(in.kind)) << in.symbol;
    for (const qd::ProcOutput& out : p.outputs) EXPECT_TRUE(known_kind(out.kind)) << out.symbol;
  }
}

TEST(PackKinds, LabelsAndTermsNameOnlyKnownKinds) {
  for (const auto& [phrase, label] : model().labels) {
    EXPECT_NE(qd::model_find_kind(model(), label.kind), nullptr) << phrase;
  }
  const qd::JsonValue* implied = model().terms.is_object() ? model().terms.find("implied") : nullptr;
  ASSERT_NE(implied, nullptr);
  ASSERT_TRUE(implied->is_array());
  for (const qd::JsonValue& entry : *implied->as_array()) {
    const std::string kind = qd::pack_read_text(entry, "kind");
    EXPECT_NE(qd::model_find_kind(model(), kind), nullptr) << kind;
    // The implied value must be a quantity of that kind.
    const qd::UnitResult u = qd::units_parse_unit(qd::pack_read_text(entry, "unit"));
    ASSERT_TRUE(u.ok());
    if (const qd::QuantityKind* k = qd::model_find_kind(model(), kind)) {
      EXPECT_EQ(u->dim, k->dim);
    }
  }
  const qd::JsonValue* tags = model().terms.find("kind_tags");
  ASSERT_NE(tags, nullptr);
  ASSERT_TRUE(tags->is_object());
  for (const qd::JsonMember& m : tags->as_object()->members) {
    EXPECT_NE(qd::model_find_kind(model(), m.name), nullptr) << m.name;
  }
}

// Check variants that change the leading 1 of a rate constant's unit: the
// unit reader refuses "2/s" and "2/(M*s)", and these stay as the question
// would be typed.
const std::set<std::string> kUnitVariants = {
    "Kd from rate constants: kon = 1000000 2/(M*s), koff = 0.001 1/s",
    "Kd from rate constants: kon = 1000000 1/(M*s), koff = 0.001 2/s",
    "Kd from rate constants: kon = 500000 2/(M*s), koff = 0.2 1/s",
    "Kd from rate constants: kon = 500000 1/(M*s), koff = 0.2 2/s",
    "Kd from rate constants: kon = 1e6 2/(M*s), koff = 0.001 1/s",
    "Kd from rate constants: kon = 1e6 1/(M*s), koff = 0.001 2/s",
};

// A documented question that solves names a capability, states values only
// for its inputs, and each quantity it states reads with a unit of the
// input's kind; its checks state the same inputs.
TEST(PackKinds, DocumentedQuestionsStateValuesOfTheirInputsKinds) {
  int unit_variants = 0;
  int solved = 0;
  for (const qd::JsonValue& form : model().forms) {
    const std::string q = qd::pack_read_text(form, "q");
    SCOPED_TRACE(q);
    const std::string outcome = qd::pack_read_text(form, "outcome");
    if (outcome != "SOLVED") {
      EXPECT_EQ(form.find("key"), nullptr);
      EXPECT_EQ(form.find("inputs"), nullptr);
      EXPECT_EQ(form.find("checks"), nullptr);
      continue;
    }
    ++solved;
    const qd::Procedure* p = qd::model_find_by_key(model().procedures, qd::pack_read_text(form, "key"));
    ASSERT_NE(p, nullptr);
    EXPECT_NE(std::find(p->questions.begin(), p->questions.end(), q), p->questions.end());
    std::vector<const qd::JsonValue*> statements = {form.find("inputs")};
    const qd::JsonValue* checks = form.find("checks");
    ASSERT_NE(checks, nullptr);
    std::set<std::string> names;
    for (const qd::JsonMember& m : form.find("inputs")->as_object()->members) names.insert(m.name);
    for (const qd::JsonValue& c : *checks->as_array()) {
      EXPECT_NE(qd::pack_read_text(c, "q"), q);
      std::set<std::string> check_names;
      for (const qd::JsonMember& m : c.find("inputs")->as_object()->members) check_names.insert(m.name);
      EXPECT_EQ(check_names, names) << qd::pack_read_text(c, "q");
      if (kUnitVariants.count(qd::pack_read_text(c, "q"))) {
        ++unit_variants;
        continue;
      }
      statements.push_back(c.find("inputs"));
    }
    for (const qd::JsonValue* inputs : statements) {
      ASSERT_NE(inputs, nullptr);
      ASSERT_TRUE(inputs->is_object());
      for (const qd::JsonMember& m : inputs->as_object()->members) {
        const qd::ProcInput* in = qd::procedure_find_input(*p, m.name);
        ASSERT_NE(in, nullptr) << m.name;
        if (in->type != qd::InputType::Number || in->kind_class == qd::KindClass::Number) continue;
        const qd::QuantityKind* kind = qd::model_find_kind(model(), in->kind);
        ASSERT_NE(kind, nullptr);
        ASSERT_TRUE(m.value.is_string()) << m.name;
        auto reading = qd::read_quantity_input(qd::InputValue::from_text(*m.value.as_string()), kind->unit);
        ASSERT_TRUE(reading.has_value()) << *m.value.as_string();
        const qd::UnitResult u = qd::units_parse_unit(reading->unit);
        ASSERT_TRUE(u.ok()) << reading->unit;
        EXPECT_EQ(u->dim, kind->dim) << m.name << " " << *m.value.as_string();
      }
    }
  }
  EXPECT_GT(solved, 0);
  EXPECT_EQ(unit_variants, int(kUnitVariants.size()));
}

}}  // namespace
