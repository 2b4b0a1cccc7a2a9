// One reading of a typed value: for every number input of the model and a
// generated table of texts (number shapes, unit spellings of the input's
// kind and of other kinds, magnitudes), what the form reads from its boxes
// and what the question reader places from "NAME = text" are the same value
// in the input's own unit, or both refuse. A form that computes with one
// number while the reader places another gives a person two answers to one
// question.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "ask/ask_model.h"
#include "ask/ask_read.h"
#include "text/tokens.h"
#include "data.h"
#include "form.h"
#include "form_reading.h"
#include "pack/coerce.h"
#include "pack/input_facts.h"
#include "pack/units.h"
#include "pack/units_written.h"
#include "solve/engine.h"

namespace qd::desktop {
namespace { namespace QD_UNITY_ID {

// Number shapes people type: plain, with digit groups, with a point or a
// comma before three digits, powers, quotients, ratios, a range, digits
// apart, a multiplier, a per cent, a minus sign.
const std::vector<std::string> kNumbers = {
    "12",   "0.5",   "2.5e-3", "250",  "13,000", "13.000", "4,760", "2.500", "1,5",    "1 5",  "10^3",
    "1x10^-6", "3/4", "1:10",  "5-10", "3k",     "40%",    "\u22122", "1.234.567", "0.125", "7.21", "16.000",
};

// Unit spellings by the dimension of the input's kind (its SI unit), and
// for plain numbers by what they count or state.
std::vector<std::string> unit_spellings(const ProcInput& input) {
  std::vector<std::string> out = {"", "kg", "minutes", "mOsm/L", "%"};
  const std::string si = input.quantity ? input.quantity->unit : std::string();
  auto add = [&](std::initializer_list<const char*> units) {
    for (const char* u : units) out.emplace_back(u);
  };
  if (si == "mol/m^3") add({"mM", "uM", "\u00b5M", "nM", "M", "mmol/L", "mOsm/L", "pmol/L"});
  if (si == "s") add({"s", "sec", "seconds", "min", "mins", "h", "hr", "hrs", "hours", "day", "days"});
  if (si == "m^3") add({"mL", "ml", "uL", "\u00b5l", "L", "fL"});
  if (si == "m") add({"cm", "mm", "um", "micron", "nm"});
  if (si == "mol/(m^3*s)") add({"uM/min", "mM/s", "(umol/L)/min", "nM/s", "mM/min"});
  if (si == "1/s" || si == "Hz") add({"1/h", "h-1", "per hour", "/min", "1/s"});
  if (si == "K") add({"degC", "deg C", "K", "\u00b0C", "C"});
  if (si == "m^2/s") add({"um2/s", "cm^2/s", "\u00b5m^2/s"});
  if (si == "kg/m^3") add({"g/L", "mg/mL", "ug/mL"});
  if (si == "kg") add({"ng", "ug", "mg", "mcg"});
  if (si == "kg/mol") add({"g/mol", "kDa", "Da"});
  if (si == "rad/s") add({"rpm", "RPM"});
  if (si == "V") add({"mV", "V"});
  if (si == "S") add({"pS", "nS"});
  if (si == "Pa*s") add({"mPa s", "cP", "mPa*s"});
  if (si == "m^2/mol") add({"M-1 cm-1", "L/(mol*cm)"});
  if (si == "m^3/(mol*s)") add({"1/(M*s)", "M-1 s-1"});
  if (!input.quantity) {
    add({"h", "min", "s", "hours", "nt", "kb", "bp", "aa", "nt/min", "kb/min", "aa/min", "nucleotides per minute",
         "x g", "g", "S", "mM", "M"});
  }
  return out;
}

// The value the reader placed on the input, in the input's own unit.
std::optional<double> reader_value(const InputValue& value, const ProcInput& input) {
  if (const double* x = value.as_float()) return *x;
  if (const int64_t* n = value.as_int()) return static_cast<double>(*n);
  const std::string* text = value.as_text();
  if (text == nullptr || !input.quantity) return std::nullopt;
  const std::optional<QuantityReading> q = read_quantity_input(value, input.quantity->unit);
  if (!q) return std::nullopt;
  const UnitResult u = units_parse_unit(q->unit);
  if (!u.ok() || u->dim != input.quantity->dim) return std::nullopt;
  return units_to_si(q->number, *u, input.quantity->difference);
}

bool same(double a, double b) { return std::fabs(a - b) <= 1e-9 * std::max(std::fabs(a), std::fabs(b)); }

TEST(TypedAgreement, FormAndReaderReadOneTextAlike) {
  const Model& model = data_model_table().front().model();
  const auto rm = ask_reader_model(model);
  size_t compared = 0;
  std::vector<std::string> disagreements;
  for (const Procedure& procedure : model.procedures) {
    std::optional<InputForm> form = form_build(procedure.key);
    ASSERT_TRUE(form.has_value()) << procedure.key;
    for (size_t i = 0; i < procedure.inputs.size(); ++i) {
      const ProcInput& input = procedure.inputs[i];
      if (input.type != InputType::Number && input.type != InputType::Integer) continue;
      InputRow row = form->rows[i];
      for (const std::string& number : kNumbers) {
        for (const std::string& unit : unit_spellings(input)) {
          const std::string text = unit.empty() ? number : number + " " + unit;
          // The form: the number in the value box and the unit in the unit
          // box where the row has one, else both in the value box.
          if (form_row_has_unit(row)) {
            row.value = number;
            row.unit = unit;
          } else {
            row.value = text;
            row.unit.clear();
          }
          const TypedReading typed = form_row_reading(row);
          std::optional<double> by_form;
          if (typed.ok() && input_facts_admit(input.facts, typed.value->value)) by_form = typed.value->value;

          const Reading r = ask_read_against_capability(model, *rm, procedure,
                                                        ask_tokenize(input.symbol + " = " + text));
          std::optional<double> by_reader;
          for (const InputItem& item : r.values) {
            if (item.name == input.symbol) by_reader = reader_value(item.value, input);
          }
          ++compared;
          const bool agree = by_form ? (by_reader && same(*by_form, *by_reader)) : !by_reader;
          if (!agree) {
            disagreements.push_back(procedure.key + " " + input.symbol + " = " + text + ": form " +
                                    (by_form ? std::to_string(*by_form) : "refuses") + ", reader " +
                                    (by_reader ? std::to_string(*by_reader) : "places nothing"));
          }
        }
      }
    }
  }
  EXPECT_GT(compared, 10000u);
  EXPECT_TRUE(disagreements.empty()) << disagreements.size() << " of " << compared << " disagree, e.g.\n"
                                     << [&] {
                                          std::string s;
                                          for (size_t k = 0; k < disagreements.size() && k < 40; ++k)
                                            s += disagreements[k] + "\n";
                                          return s;
                                        }();
}

}  // namespace QD_UNITY_ID
}  // namespace
}  // namespace qd::desktop
