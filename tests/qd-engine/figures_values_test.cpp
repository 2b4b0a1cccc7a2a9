// The answer as named values, stored values read as numbers, and the input
// lists of re-solves.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "figures/figures_values.h"
#include "json/json.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

// A failed parse is reported and gives a null value instead of ending the test, because the fatal
// assertions can only be used in functions that return void.
JsonValue json(const char* text) {
  JsonParseResult r = json_parse(text);
  EXPECT_TRUE(r.ok()) << text;
  return r.ok() ? *r : JsonValue();
}

// One procedure and one formula, so that both kinds of answer can be looked up by key. The output
// v is declared twice with different meanings, which lets a test see that the first record is the
// one used.
Model enzyme_model() {
  Model m;
  Procedure p;
  p.key = "cmb_enzyme";
  p.primary = "v";
  p.outputs = {ProcOutput{"v", "rate", "reaction rate", std::nullopt, std::nullopt},
               ProcOutput{"Km", "conc", "Michaelis constant", std::nullopt, std::nullopt},
               ProcOutput{"v", "rate", "second record of v", std::nullopt, std::nullopt}};
  m.procedures.push_back(std::move(p));
  Formula f;
  f.key = "cmb_ideal_gas";
  FormulaSymbol pressure;
  pressure.name = "P";
  pressure.desc = "pressure of the gas";
  f.symbols.push_back(pressure);
  m.formulas.push_back(std::move(f));
  return m;
}

TEST(FiguresAnswerItems, ProcedureOutputsInTheAnswersOrder) {
  const Model m = enzyme_model();
  Answer a;
  // Km comes before v here, the reverse of the procedure's outputs, so the test shows which order
  // is kept. "2.50" would lose its last zero if it were read as a double and written again.
  a.values = {AnswerValue{"Km", json("2.50"), "mM"}, AnswerValue{"v", json("[1, 2]"), ""},
              AnswerValue{"extra", json("true"), "s"}};
  const std::vector<NamedValue> items = figures_answer_items(m, "cmb_enzyme", a);
  ASSERT_EQ(items.size(), 3u);
  const struct {
    const char* name;
    const char* unit;
    const char* meaning;
    const char* value;
  } expected[] = {
      {"Km", "mM", "Michaelis constant", "2.50"},  // the number keeps its text
      {"v", "", "reaction rate", "[1,2]"},         // the first output of that symbol
      {"extra", "s", "", "true"},                  // no such output: no meaning
  };
  for (size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(items[i].name, expected[i].name);
    EXPECT_EQ(items[i].unit, expected[i].unit);
    EXPECT_EQ(items[i].meaning, expected[i].meaning);
    EXPECT_EQ(json_write(items[i].value), expected[i].value);
  }

  EXPECT_TRUE(figures_answer_items(m, "cmb_enzyme", Answer{}).empty());
}

TEST(FiguresAnswerItems, FormulaAnswerGivesOneItem) {
  const Model m = enzyme_model();
  Answer a;
  a.value = 101325.0;
  a.unit = "Pa";
  a.solved_for = "P";
  std::vector<NamedValue> items = figures_answer_items(m, "cmb_ideal_gas", a);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].name, "P");
  EXPECT_EQ(items[0].unit, "Pa");
  EXPECT_EQ(items[0].meaning, "pressure of the gas");
  ASSERT_TRUE(items[0].value.is_number());
  EXPECT_EQ(std::stod(*items[0].value.as_number_text()), 101325.0);

  // JSON has no way to write infinity, so the item remains but its value is null. The missing unit
  // and the symbol T, which the formula does not have, each give an empty text rather than
  // dropping the item.
  a.value = std::numeric_limits<double>::infinity();
  a.unit.reset();
  a.solved_for = "T";
  items = figures_answer_items(m, "cmb_ideal_gas", a);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].name, "T");
  EXPECT_EQ(items[0].unit, "");
  EXPECT_EQ(items[0].meaning, "");
  EXPECT_TRUE(items[0].value.is_null());

  // Without a value there is no item at all, in contrast to the infinite value above. An unknown
  // key, checked next, costs only the meaning and still gives its one item.
  a.value.reset();
  EXPECT_TRUE(figures_answer_items(m, "cmb_ideal_gas", a).empty());
  a.value = 1.0;
  EXPECT_EQ(figures_answer_items(m, "no_such_key", a).size(), 1u);
}

TEST(FiguresNumbers, FromValuesAndItems) {
  const struct {
    const char* list;
    std::optional<std::vector<double>> numbers;
  } lists[] = {
      {"[]", std::vector<double>{}},
      {"[1, 2.5, -3e2]", std::vector<double>{1.0, 2.5, -300.0}},
      {R"([1, "2"])", std::nullopt},
      {"[1, 1e999]", std::nullopt},
      {"[null]", std::nullopt},
      {"[[1]]", std::nullopt},
  };
  for (const auto& c : lists) {
    const JsonValue v = json(c.list);
    EXPECT_EQ(figures_numbers_from_values(*v.as_array()), c.numbers) << c.list;
  }

  const std::vector<NamedValue> items = {
      {"x", "", "", json("2.5")},       {"v", "", "", json("[1, 2, 3]")},
      {"x", "", "", json("7")},         {"s", "", "", json(R"("4")")},
      {"big", "", "", json("-1e999")},  {"mixed", "", "", json(R"([1, "a"])")},
  };
  const struct {
    ItemRef ref;
    std::optional<double> number;
  } refs[] = {
      {{"x", std::nullopt}, 2.5},  // the first item of the name
      {{"v", 0}, 1.0},
      {{"v", 2}, 3.0},
      {{"v", 3}, std::nullopt},  // the list's length
      {{"v", std::nullopt}, std::nullopt},
      {{"x", 0}, std::nullopt},
      {{"s", std::nullopt}, std::nullopt},
      {{"big", std::nullopt}, std::nullopt},
      {{"mixed", 0}, 1.0},
      {{"mixed", 1}, std::nullopt},
      {{"none", std::nullopt}, std::nullopt},
  };
  for (const auto& c : refs) {
    // The 99 only marks a reference without an entry in the failure message.
    EXPECT_EQ(figures_input_number(items, c.ref), c.number)
        << c.ref.name << " " << c.ref.entry.value_or(99);
  }
}

SweepSpec whole(const char* unit, bool integer) {
  SweepSpec s;
  s.input = "S";
  s.unit = unit;
  s.integer = integer;
  return s;
}

// The values are a flat list and index counts through it. For a matrix, row_length says where the
// rows break.
SweepSpec list(SweptElement e, size_t index, size_t row_length, std::vector<double> values) {
  SweepSpec s;
  s.element = e;
  s.input = "S";
  s.index = index;
  s.row_length = row_length;
  s.list_values = std::move(values);
  s.unit = "mM";  // never written after a list
  return s;
}

// The number occupies the bytes from start up to, but not including, end: 4 and 6 pick the "19"
// out of "step19".
SweepSpec in_text(const char* text, size_t start, size_t end) {
  SweepSpec s;
  s.element = SweptElement::number_in_text;
  s.input = "S";
  s.text = text;
  s.number_start = start;
  s.number_end = end;
  s.unit = "mM";
  return s;
}

TEST(FiguresInputWithSample, SampleTexts) {
  const double nan = std::nan("");
  const struct {
    SweepSpec spec;
    double x;
    const char* text;
  } cases[] = {
      {whole("mM", false), 0.5, "0.5 mM"},
      {whole("", false), 0.5, "0.5"},
      {whole("", false), 2.0, "2.0"},
      {whole("s", false), 1e16, "1e+16 s"},
      {whole("mM", true), 2.5, "3"},
      {whole("mM", true), -2.5, "-3"},
      {whole("", true), 1e300, "9223372036854775807"},
      {whole("", true), -1e300, "-9223372036854775808"},
      {whole("", true), nan, "0"},
      {in_text("step19", 4, 6), 20.6, "step21"},
      {in_text("19 units", 0, 2), -0.4, "0 units"},
      {in_text("αβ7γ", 4, 5), 12.0, "αβ12γ"},  // byte positions
      {list(SweptElement::vector_entry, 1, 0, {1, 2, 3}), 7.0, "1.0, 7.0, 3.0"},
      {list(SweptElement::vector_entry, 0, 0, {4}), 0.25, "0.25"},
      {list(SweptElement::matrix_cell, 4, 2, {1, 2, 3, 4, 5}), 9.0, "1.0 2.0; 3.0 4.0; 9.0"},
      {list(SweptElement::matrix_cell, 1, 3, {1, 2, 3, 4, 5, 6}), -1.5, "1.0 -1.5 3.0; 4.0 5.0 6.0"},
      {list(SweptElement::matrix_cell, 0, 0, {1, 2}), 5.0, "5.0; 2.0"},  // row length 0 counts as 1
  };
  for (const auto& c : cases) {
    const std::vector<InputItem> inputs = {{"S", InputValue::from_float(1.0)}};
    const std::vector<InputItem> out = figures_input_with_sample(inputs, c.spec, c.x);
    ASSERT_EQ(out.size(), 1u);
    // The input began as a number and must come back as text. The check is fatal because the next
    // line dereferences the text.
    ASSERT_TRUE(out[0].value.is_text()) << c.text;
    EXPECT_EQ(*out[0].value.as_text(), c.text);
  }
}

TEST(FiguresInputWithSample, OtherInputsKeepTheirValuesAndVariants) {
  const std::vector<InputItem> inputs = {
      {"a", InputValue::from_int(3)},
      {"S", InputValue::from_text("1 mM")},
      {"b", InputValue::from_float(2.5)},
      {"c", InputValue::from_text("text")},
      {"d", InputValue::wrap_json(json(R"({"k": [1, 2]})"))},
      {"s", InputValue::from_int(9)},  // names compare byte for byte
      {"S", InputValue::from_int(4)},
  };
  // S occurs twice, at positions 1 and 6, and both are replaced, whether they held text or an
  // integer. The rest must compare equal with their kind of value unchanged, so an integer 3 may
  // not turn into the text "3".
  std::vector<InputItem> expected = inputs;
  expected[1].value = InputValue::from_text("0.5 mM");
  expected[6].value = InputValue::from_text("0.5 mM");
  EXPECT_EQ(figures_input_with_sample(inputs, whole("mM", false), 0.5), expected);

  expected[1].value = InputValue::from_text("AaBb");
  expected[6].value = InputValue::from_text("AaBb");
  EXPECT_EQ(figures_inputs_with_text(inputs, "S", "AaBb"), expected);
  // A name that is not in the list adds nothing; the inputs come back as they were.
  EXPECT_EQ(figures_inputs_with_text(inputs, "missing", "x"), inputs);
  EXPECT_TRUE(figures_inputs_with_text({}, "S", "x").empty());
}

// The question reader writes "26 (umol/L)" where the form writes
// "26 umol/L": both are one value, and the figures read them alike.
TEST(FiguresInputsPlainUnits, AUnitInParenthesesIsTheFormsUnit) {
  const struct {
    const char* in;
    std::optional<std::string> out;
  } cases[] = {
      {"26 (umol/L)", "26 umol/L"},
      {" 50 ( 1/h ) ", "50 1/h"},
      {"-1.5e-3(mol/(L*s))", "-1.5e-3 mol/(L*s)"},
      {"\u22123 (mV)", "\u22123 mV"},
      {"26 umol/L", std::nullopt},          // already plain
      {"2 (3 + 4)", std::nullopt},          // an expression, not a unit
      {"2 (furlongs)", std::nullopt},       // no unit the reader knows
      {"(umol/L)", std::nullopt},           // no number
      {"x (mM)", std::nullopt},
      {"26 ()", std::nullopt},
      {"26 (mM) (mM)", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(figures_unit_unwrapped(c.in), c.out) << c.in;

  // The sequence also ends in parentheses but does not begin with a number, so it must pass
  // through unchanged, and the float must stay a float instead of becoming text.
  const std::vector<InputItem> inputs = {{"K", InputValue::from_text("26 (umol/L)")},
                                         {"n", InputValue::from_float(2.8)},
                                         {"seq", InputValue::from_text("ACGT (5'->3')")}};
  const std::vector<InputItem> plain = figures_inputs_plain_units(inputs);
  ASSERT_EQ(plain.size(), 3u);
  EXPECT_EQ(plain[0].name, "K");
  ASSERT_NE(plain[0].value.as_text(), nullptr);
  EXPECT_EQ(*plain[0].value.as_text(), "26 umol/L");
  ASSERT_NE(plain[1].value.as_float(), nullptr);
  EXPECT_EQ(*plain[1].value.as_float(), 2.8);
  EXPECT_EQ(*plain[2].value.as_text(), "ACGT (5'->3')");
}

}}  // namespace
}  // namespace qd
