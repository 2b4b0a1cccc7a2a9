// Tests of the model pack loader: a full test pack (fields, order, defaults),
// every failure of the loader, the readers of bounds and counts, and the
// reader vocabulary and documented questions kept as they stand.

#include "pack/pack.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace qd {
namespace { namespace QD_UNITY_ID {

// Loads one JSON pack from disk for the TestPack tests and feeds small packs written in place to
// pack_load_model for the rest. read_test_pack hands the bytes to SetUpTestSuite, where a file
// that cannot be read shows up as an empty text; the loaded Model then sits in the static model_.
// The TestPack tests read it through the const model() and copy it before changing anything, so
// they do not depend on their order. The PackLoad tests load a text and check either the records
// or the exact message. The PackReaders tests call the member readers on single JSON values, and
// the last tests exercise AnswerName and InputArg, which need no pack.
std::string read_test_pack() {
  const std::filesystem::path path =
      std::filesystem::path(QD_TESTS_DIR) / "qd-engine" / "data" / "test_pack.json";
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The result of exponent_make is dereferenced without a test, so pass only pairs that make an
// exponent. A whole number needs just the first argument: ex(-2) is -2/1.
Exponent ex(int64_t num, int64_t den = 1) { return *exponent_make(num, den); }

// Fills the exponents from the first slot on and leaves the others at their default, so trailing
// zeros can be left out. The slots begin mass, length, time, current, temperature: the newton,
// kg*m/s^2, is {1, 1, -2}, and the kelvin needs four zeros before its 1. The list must not be
// longer than exp.
Dimension dims(std::initializer_list<Exponent> first) {
  Dimension d;
  size_t i = 0;
  for (Exponent e : first) d.exp[i++] = e;
  return d;
}

// All tests of this fixture share one loaded model. Several of them compare addresses of records
// inside its vectors, so a test that needs a different model has to work on a copy.
class TestPack : public ::testing::Test {
 protected:
  // The empty text is checked before the load, so a missing file is reported as such and not as a
  // JSON error. The model is moved out of the result onto the heap, where it lives until
  // TearDownTestSuite deletes it.
  static void SetUpTestSuite() {
    const std::string text = read_test_pack();
    ASSERT_FALSE(text.empty()) << "tests/qd-engine/data/test_pack.json not found";
    PackLoadResult r = pack_load_model(text);
    ASSERT_TRUE(r.ok()) << r.error();
    model_ = new Model(std::move(*r));
  }
  static void TearDownTestSuite() {
    delete model_;
    model_ = nullptr;
  }
  const Model& model() const { return *model_; }
  static Model* model_;
};
Model* TestPack::model_ = nullptr;

TEST_F(TestPack, TopLevelTextsAndNoDispatcher) {
  EXPECT_EQ(model().model, "test_biology");
  EXPECT_EQ(model().distribution, "test-biology-quendra");
  EXPECT_EQ(model().version, "0.9.1");
  // Loading brings in data only. The function in run is put there by the caller, as
  // RunSlotHoldsADispatcher does on its copy.
  EXPECT_EQ(model().run, nullptr);
}

TEST_F(TestPack, Kinds) {
  ASSERT_EQ(model().kinds.size(), 8u);
  struct Case {
    const char* name;
    const char* unit;
    Dimension dim;
    bool difference;
  };
  // The table names seven of the eight kinds. temperature and temperature_difference have the same
  // unit and the same dimension, so the difference flag is all that tells them apart.
  const std::vector<Case> cases = {
      {"length", "m", dims({ex(0), ex(1)}), false},
      {"speed", "m/s", dims({ex(0), ex(1), ex(-1)}), false},
      {"force", "N", dims({ex(1), ex(1), ex(-2)}), false},
      {"temperature", "K", dims({ex(0), ex(0), ex(0), ex(0), ex(1)}), false},
      {"temperature_difference", "K", dims({ex(0), ex(0), ex(0), ex(0), ex(1)}), true},
      // Unit "1": no exponent at all; a difference flag that is not a JSON
      // boolean keeps the default.
      {"efficiency", "1", Dimension{}, false},
      // Fractions and decimals read exactly; the JSON number 0 is skipped, so
      // "2/4" lands on the current.
      {"odd_root", "kg^(1/2)/m^(1/2)*s^3", dims({ex(1, 2), ex(-1, 2), ex(3), ex(1, 2)}), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Finds a kind by its exact name. The record carries that name too, so it can be used without
    // the key it was found under.
    const QuantityKind* k = model_find_kind(model(), c.name);
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->name, c.name);
    EXPECT_EQ(k->unit, c.unit);
    EXPECT_EQ(k->dim, c.dim);
    EXPECT_EQ(k->difference, c.difference);
  }
  EXPECT_EQ(model_find_kind(model(), "Length"), nullptr);
  // "integer" is not a kind of this pack although an input names it as its kind; kind_class marks
  // such an input as KindClass::Integer, so no look-up among the kinds is needed to recognise it.
  EXPECT_EQ(model_find_kind(model(), "integer"), nullptr);
}

TEST_F(TestPack, ProceduresInOrderWithAllFields) {
  ASSERT_EQ(model().procedures.size(), 3u);
  const Procedure& p = model().procedures[0];
  EXPECT_EQ(p.key, "tp_growth");
  EXPECT_EQ(p.name, "Exponential growth");
  EXPECT_EQ(p.method, "N = N0 * 2^(t/td)");
  EXPECT_EQ(p.primary, "N");
  EXPECT_FALSE(p.native);
  EXPECT_EQ(p.topic, "cell growth");
  EXPECT_EQ(p.structured_example, "solve('tp_growth', N0=1000, t='2 h', td='30 min')");
  EXPECT_EQ(p.assumptions, std::vector<std::string>{"unlimited nutrients"});
  EXPECT_EQ(p.keywords, (std::vector<std::string>{"growth", "doubling"}));
  EXPECT_EQ(p.templates, std::vector<std::string>{"{N0} cells grow for {t}"});
  EXPECT_EQ(p.questions, std::vector<std::string>{"How many cells after 2 h?"});

  // A native procedure has no formula in the pack: its output has no expression, and it has
  // neither conditions nor equations. Its result has to come from the function in run.
  const Procedure& n = model().procedures[1];
  EXPECT_EQ(n.key, "tp_native");
  EXPECT_TRUE(n.native);
  ASSERT_EQ(n.inputs.size(), 1u);
  // Neither required nor type given: required, and the empty type.
  EXPECT_EQ(n.inputs[0].symbol, "x");
  EXPECT_TRUE(n.inputs[0].required);
  EXPECT_EQ(n.inputs[0].type, InputType::Number);
  EXPECT_EQ(n.inputs[0].type_name, "");
  EXPECT_EQ(n.inputs[0].kind, "");
  EXPECT_EQ(n.inputs[0].kind_class, KindClass::Quantity);
  ASSERT_EQ(n.outputs.size(), 1u);
  EXPECT_FALSE(n.outputs[0].expr.has_value());
  EXPECT_TRUE(n.conditions.empty());
  EXPECT_TRUE(n.equations.empty());

  // The first record of a key wins.
  EXPECT_EQ(model_find_by_key(model().procedures, "tp_native"), &model().procedures[1]);
  EXPECT_EQ(model_find_by_key(model().procedures, "TP_NATIVE"), nullptr);
  EXPECT_EQ(model_find_by_key(model().procedures, "tp_growth "), nullptr);
}

// The loader's index finds what the search in order finds: each record's
// key (the first of a repeated one), and nothing for a key no record has.
// A Model made by hand, or one given records after its loading, is searched
// in order.
TEST_F(TestPack, ProcedureLookUpIsTheSearchInOrder) {
  // Begins with near misses: the empty key, another case, a trailing space, a key one byte short
  // and a long one. The real keys follow. Both searches must give the same pointer for each, which
  // for a miss means nullptr from both.
  std::vector<std::string> keys = {"", "TP_NATIVE", "tp_growth ", "tp_nativ", "a key longer than sixteen bytes"};
  for (const Procedure& p : model().procedures) keys.push_back(p.key);
  for (const std::string& key : keys) {
    EXPECT_EQ(model_find_procedure(model(), key), model_find_by_key(model().procedures, key)) << key;
  }
  // primary_name points to the text of primary and is filled in by the load. It is tested for null
  // first because the next check reads through it.
  for (const Procedure& p : model().procedures) {
    ASSERT_NE(p.primary_name, nullptr);
    EXPECT_EQ(*p.primary_name, p.primary);
  }
  // by_hand gets its records without a load, and grown gets one more after it. In both, the
  // pointer found must lie in that model's own vector, so a look-up prepared for the original must
  // not lead back to the original's records. The address of the added record is taken after
  // push_back, which may move the whole vector.
  Model by_hand;
  by_hand.procedures = model().procedures;
  EXPECT_EQ(model_find_procedure(by_hand, "tp_native"), &by_hand.procedures[1]);
  Model grown = *model_;
  Procedure extra;
  extra.key = "tp_added_after_loading";
  grown.procedures.push_back(extra);
  EXPECT_EQ(model_find_procedure(grown, "tp_added_after_loading"), &grown.procedures.back());
  EXPECT_EQ(model_find_procedure(grown, "tp_native"), &grown.procedures[1]);
}

TEST_F(TestPack, InputsWithBoundsCountsAndChoices) {
  const Procedure& p = model().procedures[0];
  ASSERT_EQ(p.inputs.size(), 6u);
  const std::vector<std::string> symbols = {"N0", "t", "td", "mode", "fractions", "w"};
  for (size_t i = 0; i < symbols.size(); ++i) EXPECT_EQ(p.inputs[i].symbol, symbols[i]);

  const ProcInput& n0 = p.inputs[0];
  EXPECT_EQ(n0.kind, "integer");
  EXPECT_EQ(n0.kind_class, KindClass::Integer);
  EXPECT_EQ(n0.meaning, "starting count");
  EXPECT_EQ(n0.type, InputType::Integer);
  EXPECT_EQ(n0.type_name, "integer");
  // A bound keeps a text beside its value. An integer such as 1 keeps its digits, while a number
  // written in another way is shown as a double, here "100.0".
  EXPECT_EQ(n0.min, (InputBound{1.0, "1"}));
  EXPECT_EQ(n0.max, (InputBound{100.0, "100.0"}));

  const ProcInput& t = p.inputs[1];
  EXPECT_EQ(t.min, (InputBound{0.5, "0.5"}));
  EXPECT_FALSE(t.max.has_value());  // 1e400 is no bound

  const ProcInput& td = p.inputs[2];
  EXPECT_FALSE(td.required);
  EXPECT_EQ(td.min, (InputBound{-3.0, "-3"}));
  EXPECT_EQ(td.type, InputType::Number);

  // Choices keep their order and their case, so "dsDNA" is not folded to lower case.
  const ProcInput& mode = p.inputs[3];
  EXPECT_EQ(mode.type, InputType::Choice);
  EXPECT_EQ(mode.choices, (std::vector<std::string>{"Base", "dsDNA"}));

  const ProcInput& fractions = p.inputs[4];
  EXPECT_TRUE(fractions.required);  // "no" is not a JSON boolean
  // The length limits are separate from min and max: a list input can limit how many elements it
  // takes without limiting a value.
  EXPECT_EQ(fractions.min_length, 4u);
  EXPECT_EQ(fractions.max_length, 12u);
  EXPECT_FALSE(fractions.min.has_value());

  // A length limit that does not read as a count is left unset, and the load goes on. The input
  // then has no limit of that sort, where a bad dimension or a bad default would end the load.
  const ProcInput& w = p.inputs[5];
  EXPECT_FALSE(w.min_length.has_value());  // 4.0
  EXPECT_FALSE(w.max_length.has_value());  // -1

  // Gives a pointer into p.inputs, so it is valid only as long as that vector is not changed.
  EXPECT_EQ(procedure_find_input(p, "td"), &p.inputs[2]);
  EXPECT_EQ(procedure_find_input(p, "TD"), nullptr);
}

// The type and kind texts are read once, byte for byte.
TEST(PackNames, TypeAndKindClassOfTheirTexts) {
  // The empty text means Number because an input without a type reads as an empty type, as x of
  // tp_native shows. A word that is not in the list gives Unknown and no failure, and neither case
  // nor spaces are forgiven: " text" is Unknown.
  const std::pair<std::string_view, InputType> types[] = {
      {"", InputType::Number},           {"number", InputType::Number},
      {"integer", InputType::Integer},   {"boolean", InputType::Boolean},
      {"text", InputType::Text},         {"choice", InputType::Choice},
      {"vector", InputType::Vector},     {"matrix", InputType::Matrix},
      {"edges", InputType::Edges},       {"Vector", InputType::Unknown},
      {" text", InputType::Unknown},     {"list", InputType::Unknown},
  };
  for (const auto& [name, type] : types) EXPECT_EQ(input_type_from_name(name), type) << name;
  EXPECT_EQ(kind_class_of("number"), KindClass::Number);
  EXPECT_EQ(kind_class_of("integer"), KindClass::Integer);
  // Whatever is not exactly "number" or "integer" counts as a quantity, the empty text included.
  // Quantity therefore does not prove that the pack has a kind of that name.
  for (std::string_view name : {"length", "", "Number", "integers"}) {
    EXPECT_EQ(kind_class_of(name), KindClass::Quantity) << name;
  }
}

TEST_F(TestPack, OutputsConditionsAndEquationsEvaluate) {
  const Procedure& p = model().procedures[0];
  ASSERT_EQ(p.outputs.size(), 2u);
  EXPECT_EQ(p.outputs[0].symbol, "N");
  EXPECT_EQ(p.outputs[0].kind, "number");
  EXPECT_EQ(p.outputs[0].meaning, "final count");
  ASSERT_TRUE(p.outputs[0].expr.has_value());
  EXPECT_FALSE(p.outputs[1].expr.has_value());  // null

  // Times are in seconds: 2 h is 7200 and 30 min is 1800. The growth is 1000 * 2^(7200/1800) =
  // 1000 * 2^4 = 16000. EXPECT_DOUBLE_EQ allows for the last few bits of rounding in the power.
  ExprValues values = {{"N0", 1000.0}, {"t", 7200.0}, {"td", 1800.0}};
  ExprResult<ExprComplex> n = expr_eval(*p.outputs[0].expr, values);
  ASSERT_TRUE(n.ok()) << n.error();
  EXPECT_DOUBLE_EQ(n->real(), 16000.0);

  ASSERT_EQ(p.conditions.size(), 1u);
  EXPECT_EQ(p.conditions[0].text, "td > 0");
  EXPECT_EQ(p.conditions[0].op, ">");
  // A condition is kept as one tree for the left side minus the right, with the comparison beside
  // it. For "td > 0" the tree gives 1800 - 0 = 1800, to be compared with zero by op.
  ExprResult<ExprComplex> diff = expr_eval(p.conditions[0].diff, values);
  ASSERT_TRUE(diff.ok());
  EXPECT_EQ(diff->real(), 1800.0);

  ASSERT_EQ(p.equations.size(), 1u);
  // The equation is kept as two trees, one for each side. It is evaluated with the solved N and
  // with g = 4, which equals 7200/1800, and both sides must then agree.
  values["N"] = 16000.0;
  values["g"] = 4.0;
  ExprResult<ExprComplex> lhs = expr_eval(p.equations[0].lhs, values);
  ExprResult<ExprComplex> rhs = expr_eval(p.equations[0].rhs, values);
  ASSERT_TRUE(lhs.ok() && rhs.ok());
  EXPECT_DOUBLE_EQ(lhs->real(), rhs->real());
}

TEST_F(TestPack, FormulaFamilyReadInFull) {
  ASSERT_EQ(model().formulas.size(), 1u);
  const Formula& f = model().formulas[0];
  EXPECT_EQ(f.key, "uniform_motion");
  EXPECT_EQ(f.name, "Uniform motion");
  EXPECT_EQ(f.equation, "d = v*t");
  EXPECT_EQ(f.lhs, "d");
  EXPECT_EQ(f.family, "kinematics");
  EXPECT_EQ(f.assumptions, std::vector<std::string>{"constant speed"});
  EXPECT_EQ(f.requires_, std::vector<std::string>{"moving"});
  EXPECT_EQ(f.excludes, std::vector<std::string>{"accelerated"});
  EXPECT_EQ(f.examples, std::vector<std::string>{"solve('uniform_motion', v='3 m/s', t='2 s')"});
  EXPECT_TRUE(f.dimensions_consistent);
  EXPECT_EQ(f.residual_terms.size(), 2u);
  EXPECT_TRUE(f.residual_bounded.empty());
  EXPECT_EQ(model_find_by_key(model().formulas, "uniform_motion"), &f);
  EXPECT_EQ(model_find_by_key(model().formulas, "Uniform_motion"), nullptr);

  // Symbols follow `order`, not the member order of `symbols`; a symbol that
  // `order` leaves out is not read.
  ASSERT_EQ(f.symbols.size(), 3u);
  const FormulaSymbol& d = f.symbols[0];
  const FormulaSymbol& v = f.symbols[1];
  const FormulaSymbol& t = f.symbols[2];
  EXPECT_EQ(d.name, "d");
  EXPECT_EQ(v.name, "v");
  EXPECT_EQ(t.name, "t");

  EXPECT_EQ(d.kind, "length");
  EXPECT_EQ(d.desc, "distance travelled");
  // role and sign have words for "nothing special", so code that reads them meets "plain" and
  // "any" and never has to treat an empty text as a case of its own.
  EXPECT_EQ(d.role, "plain");  // the empty role
  EXPECT_EQ(d.sign, "any");    // no sign
  // A default holds a value, a unit, an optional assumption and the list unless. A part of the
  // wrong type is dropped alone: d loses its assumption but keeps 2 m.
  ASSERT_TRUE(d.default_value.has_value());
  EXPECT_EQ(d.default_value->value, 2.0);
  EXPECT_EQ(d.default_value->unit, "m");
  EXPECT_FALSE(d.default_value->assumption.has_value());  // 3 is no text

  EXPECT_EQ(v.role, "initial");
  EXPECT_EQ(v.sign, "positive");
  EXPECT_FALSE(v.default_value.has_value());

  ASSERT_TRUE(t.default_value.has_value());
  EXPECT_EQ(t.default_value->value, 1.5);  // " 1.5 " trimmed
  EXPECT_EQ(t.default_value->assumption, "the clock ran for 1.5 s");
  EXPECT_EQ(t.default_value->unless, std::vector<std::string>{"timed"});

  // forms maps a symbol to the ways of solving for it, and a symbol need not have one: here d and
  // t do and v does not. The list of a symbol can hold more than one form, as t's does.
  ASSERT_EQ(f.forms.size(), 2u);
  const std::vector<FormTerm>& for_d = f.forms.at("d");
  ASSERT_EQ(for_d.size(), 1u);
  EXPECT_FALSE(for_d[0].alt.has_value());
  EXPECT_TRUE(for_d[0].variants.empty());
  EXPECT_EQ(for_d[0].terms.size(), 2u);
  EXPECT_TRUE(for_d[0].bounded_terms.empty());
  // The form stored under "d" is the right side of d = v*t, so v = 3 and t = 2 give 6.
  ExprResult<ExprComplex> dv = expr_eval(for_d[0].form, {{"v", 3.0}, {"t", 2.0}});
  ASSERT_TRUE(dv.ok());
  EXPECT_EQ(dv->real(), 6.0);

  const std::vector<FormTerm>& for_t = f.forms.at("t");
  ASSERT_EQ(for_t.size(), 2u);
  EXPECT_TRUE(for_t[0].alt.has_value());
  EXPECT_EQ(for_t[0].variants.size(), 2u);
  EXPECT_EQ(for_t[0].bounded_terms.size(), 1u);
  // An alt that is not an object and variants that are not an array read
  // as none.
  EXPECT_FALSE(for_t[1].alt.has_value());
  EXPECT_TRUE(for_t[1].variants.empty());
}

TEST_F(TestPack, LabelsOfTwoElementsOnly) {
  // Only labels that are arrays of exactly two elements are kept, a kind and then a role. The
  // others are left out without a message and look the same as a phrase the pack never had.
  EXPECT_EQ(model().labels.size(), 3u);
  const PackLabel* speed = model_find_label(model(), "initial speed");
  ASSERT_NE(speed, nullptr);
  EXPECT_EQ(*speed, (PackLabel{"speed", "initial"}));
  EXPECT_EQ(*model_find_label(model(), "a rod of length"), (PackLabel{"length", "wire_length"}));
  // An element that is not a text reads as the empty text.
  EXPECT_EQ(*model_find_label(model(), "numeric role"), (PackLabel{"speed", ""}));
  // The first three are in the pack in a shape that is not kept. The last differs from a kept
  // label only in its capital letter and shows that labels, too, are matched with their case.
  for (const char* skipped : {"one element", "three elements", "not an array", "Initial speed"}) {
    EXPECT_EQ(model_find_label(model(), skipped), nullptr) << skipped;
  }
}

TEST_F(TestPack, TermsAndFormsKeptAsTheyStand) {
  // terms: the whole value, groups in document order.
  const JsonObject* terms = model().terms.as_object();
  ASSERT_NE(terms, nullptr);
  std::vector<std::string> groups;
  for (const JsonMember& m : terms->members) groups.push_back(m.name);
  EXPECT_EQ(groups, (std::vector<std::string>{"context", "implied", "kind_tags", "refine",
                                              "role_default_tags", "sign", "unsupported"}));
  // Comparing the written JSON checks the whole subtree in one step: names, order, values and
  // nesting. json_write puts no spaces between the parts, so the expected texts have none either.
  EXPECT_EQ(json_write(*model().terms.find("implied")),
            R"([{"kind":"speed","phrase":"from rest","role":"initial","unit":"m/s","value":0}])");
  EXPECT_EQ(json_write(*model().terms.find("kind_tags")), R"({"force":"force_stated"})");

  // forms: every element in order, numbers with their text.
  ASSERT_EQ(model().forms.size(), 3u);
  const JsonValue& solved = model().forms[0];
  EXPECT_EQ(*solved.find("outcome")->as_string(), "SOLVED");
  EXPECT_EQ(*solved.find("key")->as_string(), "tp_growth");
  // A number is checked by its text because a double would lose the trailing zero of 0.50. N0 in
  // the same form is a JSON string and is read as one; the two are not converted into each other.
  EXPECT_EQ(*solved.find("inputs")->find("ratio")->as_number_text(), "0.50");
  EXPECT_EQ(*solved.find("inputs")->find("N0")->as_string(), "1000");
  ASSERT_EQ(solved.find("checks")->as_array()->size(), 1u);
  EXPECT_EQ(*(*solved.find("checks")->as_array())[0].find("q")->as_string(),
            "Growth: N0 = 500, t = 1 h, td = 20 min");
  EXPECT_EQ(*model().forms[1].find("outcome")->as_string(), "NEEDS_INPUT");
  // find gives nullptr for a member that is absent, so a form without a key can be told from one
  // whose key is null.
  EXPECT_EQ(model().forms[1].find("key"), nullptr);
  EXPECT_EQ(*model().forms[2].find("outcome")->as_string(), "UNRECOGNIZED_FORMAT");
}

TEST_F(TestPack, RunSlotHoldsADispatcher) {
  // The dispatcher goes into a copy because the shared model must keep its empty run, which
  // TopLevelTextsAndNoDispatcher checks.
  Model m = model();
  // The three answers a dispatcher can give here: RunNothing for a key it does not know,
  // RunInvalid with a message for an input of the wrong kind, and RunDone with the outputs. The
  // key is tested first, since inputs.at would throw for a procedure that has no x.
  m.run = [](std::string_view key, const InputArgs& inputs) -> RunResult {
    if (key != "tp_native") return RunNothing{};
    const double* x = inputs.at("x").as_float();
    if (!x) return RunInvalid{"x must be a number"};
    return RunDone{{{"y", JsonValue(*x * 2)}}, 0.0};
  };
  InputArgs args;
  args["x"] = InputArg::make_float(1.5);
  RunResult done = m.run("tp_native", args);
  ASSERT_TRUE(std::holds_alternative<RunDone>(done));
  EXPECT_EQ(std::get<RunDone>(done).items, (std::vector<RunOutputItem>{{"y", JsonValue(3.0)}}));
  // The text "1.5" is not turned into a number: as_float gives nullptr for a text argument, and
  // the function answers with its message.
  args["x"] = InputArg::make_text("1.5");
  EXPECT_EQ(std::get<RunInvalid>(m.run("tp_native", args)).message, "x must be a number");
  EXPECT_TRUE(std::holds_alternative<RunNothing>(m.run("other", args)));
}

// --- small packs ---------------------------------------------------------------

TEST(PackLoad, MinimalPackAndMissingOptionalMembers) {
  // kinds and relations are the only members a pack must have, and both may be empty. Absent lists
  // load as empty, absent texts as "", and absent terms as JSON null.
  PackLoadResult r = pack_load_model(R"( {"kinds": {}, "relations": []} )");
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_TRUE(r->kinds.empty());
  EXPECT_TRUE(r->formulas.empty());
  EXPECT_TRUE(r->procedures.empty());
  EXPECT_TRUE(r->labels.empty());
  EXPECT_TRUE(r->forms.empty());
  EXPECT_TRUE(r->terms.is_null());
  EXPECT_EQ(r->model, "");
  EXPECT_EQ(r->run, nullptr);
}

TEST(PackLoad, MembersOfOtherTypesTakeTheirDefaults) {
  // The wrong types stand where the loader is lenient. A kind that is the number 3 still becomes a
  // kind, with no unit and no dimension, and a dim given as a text instead of an array counts as
  // none. relations are stricter: an element 5 there ends the load with "no symbols".
  PackLoadResult r = pack_load_model(R"({
    "kinds": {"k": 3, "j": {"dim": "1", "unit": 5}},
    "relations": [],
    "procedures": [5, {"key": "p", "inputs": [null, []], "outputs": {}, "native": 1}],
    "labels": [["a", "b"]],
    "model": 1, "version": ["1"], "terms": "words", "forms": {"q": "x"}})");
  ASSERT_TRUE(r.ok()) << r.error();
  const QuantityKind& k = r->kinds.at("k");
  EXPECT_EQ(k.unit, "");
  EXPECT_TRUE(k.dim.is_none());
  EXPECT_FALSE(k.difference);
  EXPECT_TRUE(r->kinds.at("j").dim.is_none());

  // An element that is not an object still becomes a record with defaults, so the positions of the
  // later ones do not shift: 5 gives an empty procedure at index 0 and "p" stays at index 1. The
  // same holds for the inputs null and [].
  ASSERT_EQ(r->procedures.size(), 2u);
  EXPECT_EQ(r->procedures[0].key, "");
  EXPECT_FALSE(r->procedures[0].native);
  const Procedure& p = r->procedures[1];
  EXPECT_FALSE(p.native);
  ASSERT_EQ(p.inputs.size(), 2u);
  for (const ProcInput& in : p.inputs) {
    EXPECT_EQ(in.symbol, "");
    EXPECT_TRUE(in.required);
    EXPECT_TRUE(in.choices.empty());
    EXPECT_FALSE(in.min || in.max || in.min_length || in.max_length);
  }
  EXPECT_TRUE(p.outputs.empty());

  EXPECT_TRUE(r->labels.empty());
  EXPECT_EQ(r->model, "");
  EXPECT_EQ(r->version, "");
  // terms is kept as whatever JSON it is, so the text "words" survives, while forms has to be an
  // array and otherwise loads as empty.
  EXPECT_EQ(*r->terms.as_string(), "words");
  EXPECT_TRUE(r->forms.empty());
}

// The loader reads once how a "%" after each input's number reads; solving
// takes that reading instead of searching the meaning again.
TEST(PackLoad, EachInputKnowsHowItsPercentSignReads) {
  // The raw string needs its own delimiter because the meaning of f contains a parenthesis
  // followed by a quote, which would end a plain R"( string early.
  PackLoadResult r = pack_load_model(R"json({
    "kinds": {}, "relations": [],
    "procedures": [{"key": "p", "inputs": [
      {"symbol": "y", "kind": "number", "meaning": "yield in PerCent"},
      {"symbol": "f", "kind": "number", "meaning": "fraction of cells (e.g. 0.9%)"},
      {"symbol": "n", "kind": "number"}]}]})json");
  ASSERT_TRUE(r.ok()) << r.error();
  const std::vector<ProcInput>& inputs = r->procedures.at(0).inputs;
  ASSERT_EQ(inputs.size(), 3u);
  // The word percent in the meaning decides, in any mix of case as "PerCent" shows. A mere % sign
  // does not: "0.9%" in an example leaves f a Fraction, and an input without a meaning is a
  // Fraction as well.
  EXPECT_EQ(inputs[0].percent_reading, PercentReading::Written);
  EXPECT_EQ(inputs[1].percent_reading, PercentReading::Fraction);
  EXPECT_EQ(inputs[2].percent_reading, PercentReading::Fraction);
}

// An output's declared unit is read once, checked against the unit
// vocabulary and its kind, and kept in the form a screen writes it; a unit
// that does not read, or that contradicts its quantity's kind, ends the
// load naming the output.
TEST(PackLoad, OutputsDeclareTheUnitTheirValueIsIn) {
  struct Case {
    const char* kind;
    const char* declared;  // the member's JSON, or nullptr for none
    const char* shown;     // the stated unit, or nullptr for a failed load
    const char* message = "";
  };
  // The shown form spells molar units out: M is mol/L, so 1/(M*s) becomes L/(mol*s) and mM becomes
  // mmol/L. Spaces around the unit are dropped. A missing member gives an empty unit, while a
  // member that is there but empty fails. Kind "number" takes a unit of any dimension; "length"
  // takes only units of length, and the message names that dimension as (L).
  const Case cases[] = {
      {"number", R"u("um")u", "\u00b5m"},
      {"number", R"u("1/(M*s)")u", "L/(mol*s)"},
      {"number", R"u("nmol/(cm^2*s)")u", "nmol/(cm^2*s)"},
      {"number", R"u(" mM ")u", "mmol/L"},
      {"number", R"u("cells/mL")u", "cells/mL"},  // counted: as written
      {"number", R"u("%")u", "%"},
      {"number", nullptr, ""},
      {"length", R"u("nm")u", "nm"},
      {"number", R"u("furlongs")u", nullptr, "p, output y: display_unit \"furlongs\" does not read as a unit"},
      {"number", R"u("")u", nullptr, "p, output y: display_unit \"\" does not read as a unit"},
      {"number", R"u(3)u", nullptr, "p, output y: display_unit must be a unit text"},
      {"length", R"u("ms")u", nullptr, "p, output y: display_unit \"ms\" is not a unit of the output's kind (L)"},
      {"length", R"u("bp")u", nullptr, "p, output y: display_unit \"bp\" is not a unit of the output's kind (L)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " " + (c.declared ? c.declared : "none"));
    // The member goes into output y only. Output x stays without one, so the last check can show
    // that the unit of one output does not spill over to the other.
    const std::string member = c.declared ? std::string(R"(, "display_unit": )") + c.declared : std::string();
    const PackLoadResult r = pack_load_model(
        R"({"kinds": {"length": {"dim": ["0", "1"], "unit": "m"}}, "relations": [],
            "procedures": [{"key": "p", "outputs": [{"symbol": "x", "kind": "number"},
                                                   {"symbol": "y", "kind": ")" +
        std::string(c.kind) + R"(", "meaning": "y in words")" + member + "}]}]}");
    if (c.shown == nullptr) {
      ASSERT_FALSE(r.ok());
      EXPECT_EQ(r.error(), c.message);
      continue;
    }
    ASSERT_TRUE(r.ok()) << r.error();
    const std::vector<ProcOutput>& outputs = r->procedures.at(0).outputs;
    EXPECT_EQ(outputs.at(1).stated_unit, c.shown);
    EXPECT_EQ(outputs.at(0).stated_unit, "");  // a twin's unit is its own
  }
}

TEST(PackLoad, DimensionTexts) {
  struct Case {
    const char* dim;  // JSON array
    Dimension expected;
  };
  // Fractions, decimals and signs are read exactly, so "-0.5" is -1/2. The JSON number 0 is
  // skipped and takes no slot: [0, "1"] puts the 1 in the first slot, not the second. A dimension
  // has eight slots and reading stops there, so the ninth element "x" does no harm although an "x"
  // among the first eight would end the load.
  const std::vector<Case> cases = {
      {R"(["1", "2", "-2"])", dims({ex(1), ex(2), ex(-2)})},
      {R"(["1/2", "-0.5", "+3"])", dims({ex(1, 2), ex(-1, 2), ex(3)})},
      {R"([0, "1"])", dims({ex(1)})},
      {R"(["0", "0", "0", "0", "0", "0", "0", "1", "x"])", dims({ex(0), ex(0), ex(0), ex(0), ex(0), ex(0), ex(0), ex(1)})},
      {R"([])", Dimension{}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dim);
    PackLoadResult r =
        pack_load_model(std::string(R"({"kinds": {"q": {"dim": )") + c.dim + R"(}}, "relations": []})");
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(r->kinds.at("q").dim, c.expected);
  }
}

TEST(PackLoad, SymbolDefaultValues) {
  struct Case {
    const char* value;  // JSON
    double expected;
  };
  // A default can be a JSON number or a text. A text is trimmed first, no-break space and tab
  // included, and may say "1." or name an infinity. The JSON number 1e400, too large for a double,
  // becomes 0; a bound of the same size is dropped instead.
  const std::vector<Case> cases = {
      {"2.5", 2.5}, {"1e400", 0.0}, {R"(" -4e-3 ")", -0.004}, {R"("\u00a07\t")", 7.0},
      {R"("1.")", 1.0}, {R"("-inf")", -HUGE_VAL}, {R"("Infinity")", HUGE_VAL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    PackLoadResult r = pack_load_model(
        std::string(R"({"kinds": {}, "relations": [{"key": "f", "symbols": {"x": {"default": {"value": )") +
        c.value +
        R"(}}}, "order": ["x"], "forms": {}, "residual_terms": [], "residual_bounded": []}]})");
    ASSERT_TRUE(r.ok()) << r.error();
    const FormulaSymbol& x = r->formulas[0].symbols[0];
    ASSERT_TRUE(x.default_value.has_value());
    EXPECT_EQ(x.default_value->value, c.expected);
    EXPECT_EQ(x.default_value->unit, "");
    EXPECT_TRUE(x.default_value->unless.empty());
  }
}

// Every way a pack can fail, each with its message. A family is written out
// once and broken one member at a time.
TEST(PackLoad, FailureMessages) {
  const std::string good_family =
      R"("key": "fam", "symbols": {"x": {"kind": "length"}}, "order": ["x"],
         "forms": {"x": [{"form": {"s": "x"}, "terms": [], "bounded_terms": []}]},
         "residual_terms": [], "residual_bounded": [])";
  // Takes the members of a family without their braces, while with_procedure takes a whole object.
  // Both wrap the piece in a pack that is otherwise valid, so the message can only come from the
  // piece itself.
  auto with_family = [](const std::string& family) {
    return R"({"kinds": {}, "relations": [{)" + family + "}]}";
  };
  auto with_procedure = [](const std::string& procedure) {
    return R"({"kinds": {}, "relations": [], "procedures": [)" + procedure + "]}";
  };
  struct Case {
    std::string pack;
    std::string message;
  };
  // The cases fix the order of reading as well as the messages. Within a family the symbols and
  // their defaults come first, then forms, then the residual lists. Messages about a default's
  // shape or about order begin with the family's key, which may be empty, hence ": bad default";
  // those about the number in a text have no key. The k2 case puts its key after the symbols and
  // still gets it into the message, so the order of members in the JSON does not matter.
  const std::vector<Case> cases = {
      {"{}", "no kinds"},
      {R"({"kinds": [], "relations": []})", "no kinds"},
      {R"({"kinds": null})", "no kinds"},
      {R"({"kinds": {"good": {"dim": ["1"]}, "bad_one": {"dim": ["0", "x"]}}})", "bad dimension of bad_one"},
      {R"({"kinds": {"zero_den": {"dim": ["1/0"]}}, "relations": []})", "bad dimension of zero_den"},
      {R"({"kinds": {"empty": {"dim": [""]}}, "relations": []})", "bad dimension of empty"},
      {R"({"kinds": {}})", "no relations"},
      {R"({"kinds": {}, "relations": {}})", "no relations"},
      {R"({"kinds": {}, "relations": [{}]})", "no symbols"},
      {R"({"kinds": {}, "relations": [5]})", "no symbols"},
      {with_family(R"("symbols": [], "forms": {})"), "no symbols"},
      {with_family(R"("symbols": {}, "order": [])"), "no forms"},
      {with_family(R"("symbols": {}, "forms": [])"), "no forms"},
      {with_family(R"("symbols": {}, "forms": {"x": {}})"), "bad forms"},
      {with_family(R"("symbols": {}, "forms": {"x": [{"form": {"s": "x"}, "bounded_terms": []}]})"),
       "expected a list"},
      {with_family(R"("symbols": {}, "forms": {"x": [{"form": {"s": "x"}, "terms": [], "bounded_terms": 1}]})"),
       "expected a list"},
      {with_family(R"("symbols": {}, "forms": {}, "residual_bounded": [])"), "expected a list"},
      {with_family(R"("symbols": {}, "forms": {}, "residual_terms": [])"), "expected a list"},
      {with_family(R"("key": "k1", "symbols": {"x": {"default": {"unit": "m"}}}, "order": ["x"])"),
       "k1: bad default"},
      {with_family(R"("key": "k1", "symbols": {"x": {"default": {"value": null}}}, "order": ["x"])"),
       "k1: bad default"},
      {with_family(R"("symbols": {"x": {"default": {"value": [1]}}}, "order": ["x"])"), ": bad default"},
      {with_family(R"("symbols": {"x": {"default": {"value": "abc"}}}, "order": ["x"])"),
       "invalid float literal"},
      {with_family(R"("symbols": {"x": {"default": {"value": "1,5"}}}, "order": ["x"])"),
       "invalid float literal"},
      {with_family(R"("symbols": {"x": {"default": {"value": " \t "}}}, "order": ["x"])"),
       "cannot parse float from empty string"},
      {with_family(R"("symbols": {"x": {"default": {"value": ""}}}, "order": ["x"])"),
       "cannot parse float from empty string"},
      // A bad default is met before forms are looked at.
      {with_family(R"("symbols": {"x": {"default": {}}}, "order": ["x"], "key": "k2")"), "k2: bad default"},
      {with_family(R"("key": "k3", "symbols": {"x": {}}, "order": ["x", "y"], "forms": {})"),
       "k3: y in order is not a symbol"},
      // Expression trees that do not read end the load with the tree
      // reader's message.
      {with_family(R"("symbols": {}, "forms": {"x": [{"terms": [], "bounded_terms": []}]})"),
       "an expression node must be an object"},
      {with_family(R"("symbols": {}, "forms": {"x": [{"alt": {"zz": 1}, "form": {"s": "x"}, "terms": [], "bounded_terms": []}]})"),
       "unknown expression node"},
      {with_family(R"("symbols": {}, "forms": {"x": [{"variants": [{"s": 1}], "form": {"s": "x"}, "terms": [], "bounded_terms": []}]})"),
       "bad symbol"},
      {with_family(R"("symbols": {}, "forms": {}, "residual_terms": [{"+": 3}], "residual_bounded": [])"),
       "bad list"},
      {with_procedure(R"({"outputs": [{"symbol": "y", "expr": {"zz": 1}}]})"), "unknown expression node"},
      {with_procedure(R"({"outputs": [{"symbol": "y", "expr": 3}]})"),
       "an expression node must be an object"},
      {with_procedure(R"({"conditions": [{"text": "x > 0", "op": ">"}]})"),
       "an expression node must be an object"},
      {with_procedure(R"({"equations": [{"lhs": {"s": "x"}, "rhs": {"s": 5}}]})"), "bad symbol"},
      {with_procedure(R"({"equations": [{"rhs": {"s": "x"}}]})"), "an expression node must be an object"},
      // The first failure in reading order wins: kinds before relations,
      // relations before procedures.
      {R"({"kinds": {"k": {"dim": ["?"]}}, "procedures": [{"equations": [{}]}]})", "bad dimension of k"},
      {R"({"kinds": {}, "relations": [{}], "procedures": [{"equations": [{}]}]})", "no symbols"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pack);
    PackLoadResult r = pack_load_model(c.pack);
    // Must come before error() is read, and the whole message is compared, so a change of wording
    // in the loader has to be made here too.
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), c.message);
  }
  // The family that the cases break loads as written.
  PackLoadResult good = pack_load_model(with_family(good_family));
  // Shows that the wrapper and the general shape of a family load, so the failures above are not
  // due to the frame around them.
  ASSERT_TRUE(good.ok()) << good.error();
  EXPECT_EQ(good->formulas[0].key, "fam");
}

TEST(PackLoad, TextThatIsNotJsonGivesTheReadersMessage) {
  // The texts are empty, cut off, followed by stray characters, broken inside and followed by a
  // second document. The expected message is taken from json_parse itself, so the loader must pass
  // it on unchanged, with nothing put in front.
  for (const char* text : {"", "{", R"({"kinds": {}, "relations": []} x)", "{\n  \"kinds\": {,}\n}",
                           R"({"kinds": {}, "relations": []}{})"}) {
    SCOPED_TRACE(text);
    PackLoadResult r = pack_load_model(text);
    ASSERT_FALSE(r.ok());
    JsonParseResult j = json_parse(text);
    ASSERT_FALSE(j.ok());
    EXPECT_EQ(r.error(), j.error());
  }
  PackLoadResult r = pack_load_model("{\n  \"kinds\": {,}\n}");
  // The stray comma is on the second line of the text, and the message has to say so, since
  // someone who edits a pack finds the place by it.
  EXPECT_NE(r.error().find(" at line 2 column "), std::string::npos) << r.error();
  // Trailing white space of every permitted kind is fine.
  EXPECT_TRUE(pack_load_model("{\"kinds\": {}, \"relations\": []} \t\r\n").ok());
}

// --- member readers ---------------------------------------------------------------

JsonValue number(const char* text) { return *JsonValue::number_from_text(text); }

TEST(PackReaders, Bounds) {
  struct Case {
    JsonValue json;
    std::optional<InputBound> expected;
  };
  // An integer that fits in 64 signed bits keeps its digits as its text, with -0 shown as "0".
  // Every other number is shown as a double: 1e2 as "100.0", 0.00001 as "1e-05".
  // 9223372036854775807 and the integer after it are the same double, 2^63, and differ only in
  // their text. A number too large for a double is no bound, but one too small, such as 1e-400,
  // becomes 0.0.
  const std::vector<Case> cases = {
      {number("1"), InputBound{1.0, "1"}},
      {number("-3"), InputBound{-3.0, "-3"}},
      {number("0"), InputBound{0.0, "0"}},
      {number("-0"), InputBound{0.0, "0"}},
      {number("1.5"), InputBound{1.5, "1.5"}},
      {number("1e2"), InputBound{100.0, "100.0"}},
      {number("1E2"), InputBound{100.0, "100.0"}},
      {number("2.0"), InputBound{2.0, "2.0"}},
      {number("0.1"), InputBound{0.1, "0.1"}},
      {number("1e16"), InputBound{1e16, "1e+16"}},
      {number("0.00001"), InputBound{1e-5, "1e-05"}},
      {number("1e-400"), InputBound{0.0, "0.0"}},
      {number("9223372036854775807"), InputBound{9223372036854775807.0, "9223372036854775807"}},
      // Beyond 64 bits: read as a double and shown as one.
      {number("9223372036854775808"), InputBound{9223372036854775808.0, "9.223372036854776e+18"}},
      {number("1e400"), std::nullopt},
      {number("-1e400"), std::nullopt},
      {JsonValue("1"), std::nullopt},
      {JsonValue(true), std::nullopt},
      {JsonValue(), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(json_write(c.json));
    EXPECT_EQ(pack_read_bound(c.json), c.expected);
  }
}

TEST(PackReaders, Counts) {
  struct Case {
    JsonValue json;
    std::optional<uint64_t> expected;
  };
  // A count has to be written as plain digits. 4.0 and 1e2 are whole in value but are refused for
  // their form, and so is -0 for its sign. The largest count is 2^64 - 1 = 18446744073709551615;
  // the next integer gives nothing and is not cut down to the limit.
  const std::vector<Case> cases = {
      {number("4"), 4u},
      {number("0"), 0u},
      {number("18446744073709551615"), UINT64_MAX},
      {number("18446744073709551616"), std::nullopt},
      {number("4.0"), std::nullopt},
      {number("-1"), std::nullopt},
      {number("-0"), std::nullopt},
      {number("1e2"), std::nullopt},
      {JsonValue("4"), std::nullopt},
      {JsonValue(), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(json_write(c.json));
    EXPECT_EQ(pack_read_count(c.json), c.expected);
  }
}

TEST(PackReaders, TextsListsFlagsAndTrees) {
  JsonParseResult doc = json_parse(R"({"t": "x", "n": 1, "l": ["a", 1, null, "b"], "s": "ab",
                                      "f": false, "g": "true", "e": [{"n": 1}, {"s": "y"}]})");
  ASSERT_TRUE(doc.ok());
  EXPECT_EQ(pack_read_text(*doc, "t"), "x");
  EXPECT_EQ(pack_read_text(*doc, "n"), "");
  EXPECT_EQ(pack_read_text(*doc, "missing"), "");
  // A value that is not an object has no members, so the reader gives the empty text here as it
  // does for a missing member.
  EXPECT_EQ(pack_read_text(JsonValue("t"), "t"), "");
  // Elements that are not texts are dropped and the rest close up, so a position in the result
  // need not be the position in the JSON. A lone text is not a list: "ab" gives nothing, not "a"
  // and "b".
  EXPECT_EQ(pack_read_text_list(*doc, "l"), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(pack_read_text_list(*doc, "s").empty());
  EXPECT_TRUE(pack_read_text_list(*doc, "missing").empty());
  EXPECT_FALSE(pack_read_flag(*doc, "f", true));
  // The text "true" is not a JSON boolean, so the same member gives whichever default the caller
  // passes.
  EXPECT_TRUE(pack_read_flag(*doc, "g", true));
  EXPECT_FALSE(pack_read_flag(*doc, "g", false));

  ExprResult<std::vector<ExprNode>> trees = pack_read_expr_list(*doc->find("e"));
  ASSERT_TRUE(trees.ok()) << trees.error();
  EXPECT_EQ(trees->size(), 2u);
  // An empty array is a valid list of no trees. A null, an object or a text is an error, so unlike
  // a list of texts a tree list cannot simply be left out of the pack.
  EXPECT_TRUE(pack_read_expr_list(JsonArray{}).ok());
  for (const JsonValue& not_list : {JsonValue(), JsonValue(JsonObject{}), JsonValue("[]")}) {
    ExprResult<std::vector<ExprNode>> r = pack_read_expr_list(not_list);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), "expected a list");
  }
}

TEST(PackReaders, FindByKeyOnEmptyLists) {
  // The empty key must not match by accident when there is no record to compare it with.
  EXPECT_EQ(model_find_by_key(std::span<const Procedure>(), ""), nullptr);
  EXPECT_EQ(model_find_by_key(std::span<const Formula>(), "k"), nullptr);
}

// An Answer's name reads as an optional text: none, its own text, or a
// record's text shared; its copies read the same text.
TEST(AnswerNameTest, ReadsAsAnOptionalText) {
  AnswerName none;
  EXPECT_FALSE(none);
  EXPECT_EQ(none, std::nullopt);
  // Having no name differs from having an empty one: none is not equal to "", whereas an
  // AnswerName made from an empty string is.
  EXPECT_FALSE(none == "");
  EXPECT_EQ(none.value_or("x"), "x");

  AnswerName own = "V1";
  ASSERT_TRUE(own);
  EXPECT_EQ(own, "V1");
  EXPECT_EQ(own->size(), 2u);
  EXPECT_EQ(AnswerName(std::string()), "");

  const auto record = std::make_shared<const std::string>("reverse_complement");
  AnswerName shared = AnswerName::shared(record);
  const AnswerName copy = shared;
  // Equal addresses prove that the copy reads the record's own string and has not duplicated it.
  EXPECT_EQ(&*copy, record.get());
  EXPECT_EQ(copy.value_or(""), "reverse_complement");
  // Resetting one name leaves its copies alone: the copy still holds the record and reads its
  // text. Sharing a null record gives no name at all, not an empty one.
  shared.reset();
  EXPECT_FALSE(shared);
  EXPECT_EQ(copy, "reverse_complement");
  EXPECT_FALSE(AnswerName::shared(nullptr));
}

TEST(InputArgs, KindsAndAccessors) {
  // One argument of each kind, in the order of InputArgKind, since the loop below takes the index
  // as the kind's number. A new kind has to be added at its matching place.
  const std::vector<InputArg> args = {
      InputArg::make_float(2.5),
      InputArg::make_int(-7),
      InputArg::make_text("dsDNA"),
      InputArg::make_bool(true),
      InputArg::make_vector({0.5, 0.25}),
      InputArg::make_matrix({{1.0, 2.0}, {3.0, 4.0}}),
      InputArg::make_edges({{"A", "B", 4.0}, {"B", "C", 2.0}}),
  };
  for (size_t i = 0; i < args.size(); ++i) {
    EXPECT_EQ(static_cast<size_t>(args[i].kind()), i);
  }
  EXPECT_EQ(*args[0].as_float(), 2.5);
  EXPECT_EQ(*args[1].as_int(), -7);
  // An accessor answers only for its own kind. An integer is not widened to a float, so the caller
  // has to ask for each kind it accepts, and make_int(1) is not equal to make_float(1.0).
  EXPECT_EQ(args[1].as_float(), nullptr);
  EXPECT_EQ(*args[2].as_text(), "dsDNA");
  EXPECT_EQ(args[2].as_bool(), nullptr);
  EXPECT_TRUE(*args[3].as_bool());
  EXPECT_EQ(args[4].as_vector()->size(), 2u);
  EXPECT_EQ((*args[5].as_matrix())[1][0], 3.0);
  EXPECT_EQ((*args[6].as_edges())[1], (Edge{"B", "C", 2.0}));
  EXPECT_EQ(InputArg().kind(), InputArgKind::Float);
  EXPECT_NE(InputArg::make_int(1), InputArg::make_float(1.0));
}

// Every kind copied, moved and assigned over every kind: the input that
// arrives is the one sent, and the one replaced is let go of (the sanitizer
// build sees a leak or a double free).
TEST(InputArgs, CopiesMovesAndAssignmentsBetweenEveryKind) {
  // The text is too long for a string's inline buffer, so like the vector, the matrix and the
  // edges it owns heap memory, and an assignment that forgets to release the old value or releases
  // it twice can be seen.
  const std::vector<InputArg> args = {
      InputArg::make_float(2.5),
      InputArg::make_int(-7),
      InputArg::make_text("a text longer than the inline buffer of a string"),
      InputArg::make_bool(true),
      InputArg::make_vector({0.5, 0.25, 0.125}),
      InputArg::make_matrix({{1.0, 2.0}, {3.0, 4.0}}),
      InputArg::make_edges({{"A", "B", 4.0}, {"B", "C", 2.0}}),
  };
  for (size_t i = 0; i < args.size(); ++i) {
    for (size_t j = 0; j < args.size(); ++j) {
      // All 49 pairs of old and new kind go through copy assignment, move assignment and then move
      // construction. Each time the target has to equal args[j] whatever it held before, and
      // args[i] must equal args[j] only when i is j.
      InputArg copied = args[i];
      copied = args[j];
      EXPECT_EQ(copied, args[j]) << i << " = " << j;
      InputArg moved = args[i];
      InputArg source = args[j];
      moved = std::move(source);
      EXPECT_EQ(moved, args[j]) << i << " = move " << j;
      const InputArg built(std::move(moved));
      EXPECT_EQ(built, args[j]);
      EXPECT_EQ(args[i] == args[j], i == j);
    }
    // The alias names the same object, so both assignments have it as source and target at once.
    // The value has to survive the move as well, which the standard library does not promise for a
    // vector moved onto itself; releasing the old value before taking the new one would lose it.
    InputArg self = args[i];
    InputArg& alias = self;
    self = alias;
    self = std::move(alias);
    EXPECT_EQ(self, args[i]) << "self-assignment of " << i;
  }
  EXPECT_NE(InputArg::make_text("1"), InputArg::make_vector({1.0}));
  EXPECT_NE(InputArg::make_vector({1.0}), InputArg::make_vector({1.0, 2.0}));
}

}}  // namespace
}  // namespace qd
