// The desktop's compute step: the request text of a form, the ComputedAnswer
// of each outcome, the details of a solved answer, and the drawn figures.
//
// The test's Model carries a planner of its own. By default it draws
// nothing, like the planner's stand-in; a test can hand it figures to return,
// and every test can see whether it was given a cached answer.

#include "compute/compute.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "solve/engine.h"
#include "figures/figures.h"
#include "form/form.h"
#include "form/form_reading.h"
#include "json/json.h"
#include "pack/pack.h"
#include "../support/form_rows.h"
#include "../support/test_pack.h"

namespace qd {

namespace desktop {

// Readable failures for result lines.
void PrintTo(const AnswerLine& l, std::ostream* os) {
  *os << "{" << l.symbol << " | " << l.meaning << " | " << l.shown_value << " | " << l.full_value
      << " | " << l.unit << "}";
}

namespace { namespace QD_UNITY_ID {

using namespace qd::test;

// What the stubbed planner hands back on its next calls. It is thread-local, so a test fills it on
// the same thread on which it then calls compute_draw_figures, and it keeps its contents until
// something clears it.
thread_local std::vector<Figure> t_planned_figures;
// Two levels of optional tell two facts apart: an empty outer one means the planner was not called
// since the last reset, and an empty inner one means it was called but given no cached answer.
thread_local std::optional<std::optional<FiguresSolved>> t_plan_solved;  // set by each call

// Stands in for the model's figure planner. It ignores everything but the solved answer, which it
// records for the test to inspect, so the figures returned do not depend on the request.
std::vector<Figure> test_plan(const Model&, std::string_view, std::span<const InputItem>,
                              std::optional<std::string_view>, std::optional<uint64_t>,
                              std::optional<double>, std::optional<FiguresSolved> solved,
                              FiguresClock, NumberConvention) {
  // Engages the outer optional even when solved itself is empty, because the whole optional
  // becomes the stored value. The tests need that to tell "called without an answer" from "not
  // called".
  t_plan_solved = std::move(solved);
  // Returns a copy and leaves the planned list in place, so one test can draw the same figures
  // several times, for example once per theme.
  return t_planned_figures;
}

// --- a small model of our own ---------------------------------------------------------

constexpr const char* kPack = R"json({
  "model": "compute_test",
  "kinds": {
    "mass_concentration": {"dim": ["1", "-3"], "unit": "kg/m^3"},
    "rate": {"dim": ["0", "0", "-1"], "unit": "1/s"},
    "time": {"dim": ["0", "0", "1"], "unit": "s"}
  },
  "relations": [],
  "procedures": [
    {
      "key": "t_growth", "name": "Exponential growth", "native": true, "primary": "X",
      "method": "X = X0 e^(mu t)", "assumptions": ["growth is unlimited", "mu is constant"],
      "inputs": [
        {"symbol": "X0", "kind": "mass_concentration", "meaning": "starting biomass"},
        {"symbol": "mu", "kind": "rate", "meaning": "specific growth rate"},
        {"symbol": "t", "kind": "time", "meaning": "time"},
        {"symbol": "note", "kind": "number", "meaning": "a remark", "type": "text", "required": false}
      ],
      "outputs": [
        {"symbol": "X", "kind": "mass_concentration", "meaning": "biomass at t", "pair": "X0"},
        {"symbol": "doublings", "kind": "number", "meaning": "number of doublings"}
      ]
    }
  ]
})json";

// X = X0 * exp(mu t); X0 = 0 is refused, a negative X0 breaks the procedure.
RunResult test_run(std::string_view key, const InputArgs& args) {
  // An unknown key and a negative X0 share this result, RunNothing. A compute that ends in it for
  // a known key is reported as INTERNAL_ERROR, as the "-1" case of OtherOutcomes checks.
  if (key != "t_growth") return RunNothing{};
  // at() throws on an absent name and the dereference needs a float, so X0, mu and t must be
  // present and numeric by the time the engine calls this. The optional note is not read.
  const double x0 = *args.at("X0").as_float();
  const double mu = *args.at("mu").as_float();
  const double t = *args.at("t").as_float();
  // Zero and negative take different paths on purpose: RunInvalid carries a text that ends up in
  // the user's message with INVALID_INPUT, while RunNothing carries none and gives the general
  // internal error.
  if (x0 == 0) return RunInvalid{"X0 must be a positive number"};
  if (x0 < 0) return RunNothing{};
  // The doublings follow from e^(mu t) = 2^n, so n = mu t / ln 2. With mu = 0.0002 and t = 3600,
  // mu t is 0.72, X is X0 times about 2.054, and n is about 1.0387.
  return RunDone{{{"X", JsonValue(x0 * std::exp(mu * t))},
                  {"doublings", JsonValue(mu * t / std::log(2.0))}},
                 0.0};
}

// Built once, on the first call, and shared by the tests after that. It is a function because both
// ModelEntry and compute_draw_figures are given its address rather than a model.
const Model& test_model() {
  static const Model model = [] {
    Model m = load_test_model(kPack, test_run);
    // The planner has to be set here, while the model is still a mutable local. The static is
    // const, and without this line the figure tests would record nothing in t_plan_solved.
    m.plan_figures = test_plan;
    return m;
  }();
  return model;
}

// Not this program's model: no index, so meanings come from the form only.
const ModelEntry kTestEntry{"compute_test", &test_model, ""};

// Mind the order of the two units: first the one typed by the user, then the SI unit of the
// quantity. Swapping them changes the request, since an SI unit that is empty or "1" makes the
// typed unit go unsent.
InputRow row(std::string name, std::string value, std::string unit, std::string si_unit,
             std::string meaning = "", std::string type = "number") {
  return test::hand_row(std::move(name), std::move(value), std::move(unit), std::move(si_unit), std::move(meaning),
                        std::move(type));
}

// Builds a form by hand, without looking the key up in a model, so a test may use keys such as "k"
// that name no procedure. Without a target the request says "target":null.
InputForm form_of(std::string key, std::vector<InputRow> rows,
                  std::optional<std::string> target = std::nullopt) {
  InputForm form;
  form.key = std::move(key);
  form.rows = std::move(rows);
  form.target = std::move(target);
  return form;
}

InputForm growth_form(std::string x0 = "0.1") {
  return form_of("t_growth", {row("X0", std::move(x0), "kg/m^3", "kg/m^3", "starting biomass"),
                              row("mu", "0.0002", "1/s", "1/s", "specific growth rate"),
                              row("t", "3600", "s", "s", "time"),
                              row("note", "", "", "", "a remark", "text")});
}

// --- the request text --------------------------------------------------------------------

TEST(ComputeRequest, GoldenTexts) {
  // The wanted text is compared byte for byte, so it pins the field order key, inputs, target, the
  // inputs in row order, and the absence of white space between JSON tokens.
  struct Case {
    const char* label;
    InputForm form;
    const char* want;
  };
  // Besides trimming, the cases show a unit being respelled: a typed mM goes out as mmol/L. A
  // value and its unit are joined by one blank into a single JSON string, and numbers are sent as
  // strings too.
  const std::vector<Case> cases = {
      {"absorbance ratios: A320 blank, no units",
       form_of("cmb_absorbance_ratios",
               {row("A260", "0.9", "", ""), row("A280", "0.5", "", ""), row("A230", "0.42", "", ""),
                row("A320", "", "", "")}),
       R"({"key":"cmb_absorbance_ratios","inputs":{"A260":"0.9","A280":"0.5","A230":"0.42"},"target":null})"},
      {"monod batch time: Y has no SI unit",
       form_of("cmb_monod_batch_time",
               {row("X0", "0.1", "kg/m^3", "kg/m^3"), row("S0", "10", "kg/m^3", "kg/m^3"),
                row("Y", "0.5", "", ""), row("mu_max", "0.0002", "1/s", "1/s"),
                row("Ks", "0.2", "kg/m^3", "kg/m^3"), row("X", "4", "kg/m^3", "kg/m^3")}),
       R"({"key":"cmb_monod_batch_time","inputs":{"X0":"0.1 kg/m^3","S0":"10 kg/m^3","Y":"0.5",)"
       R"("mu_max":"0.0002 1/s","Ks":"0.2 kg/m^3","X":"4 kg/m^3"},"target":null})"},
      {"value and unit trimmed, Unicode white space too",
       form_of("k", {row("c", " \t0.9\u00a0 ", "  mM\u2003", "mol/m^3")}),
       R"({"key":"k","inputs":{"c":"0.9 mmol/L"},"target":null})"},
      {"blank unit on a row with an SI unit", form_of("k", {row("rho", "2", "   ", "kg/m^3")}),
       R"({"key":"k","inputs":{"rho":"2"},"target":null})"},
      {"SI unit 1 sends no unit", form_of("k", {row("f", "0.5", "mM", "1")}),
       R"({"key":"k","inputs":{"f":"0.5"},"target":null})"},
      {"empty SI unit sends no unit", form_of("k", {row("f", "0.5", "mM", "")}),
       R"({"key":"k","inputs":{"f":"0.5"},"target":null})"},
      {"blank values are not sent, even with a unit",
       form_of("cmb_nucleic_acid_a260",
               {row("A260", "0.5", "", ""), row("l", "", "m", "m"), row("V", " ", "m^3", "m^3")}),
       R"({"key":"cmb_nucleic_acid_a260","inputs":{"A260":"0.5"},"target":null})"},
      {"the target's row is not sent",
       form_of("k", {row("X0", "0.1", "", ""), row("X", "4", "kg/m^3", "kg/m^3")}, "X"),
       R"({"key":"k","inputs":{"X0":"0.1"},"target":"X"})"},
      {"lists and words are sent as texts",
       form_of("k", {row("xs", "52, 48, 55, 45", "", "", "", "vector"),
                     row("seq", "ATG\"C", "", "", "", "text")}),
       R"({"key":"k","inputs":{"xs":"52, 48, 55, 45","seq":"ATG\"C"},"target":null})"},
      {"no rows", form_of("k", {}), R"({"key":"k","inputs":{},"target":null})"},
  };
  for (const Case& c : cases) EXPECT_EQ(compute_request_text(c.form), c.want) << c.label;
}

// A compute reads each sent number row once, whatever it then does with
// the reading: a solved answer, a refusal before sending, an engine refusal.
TEST(ComputeCapability, ReadsEachRowOnce) {
  // Uses the first model of the program's table instead of kTestEntry, because form_build makes
  // its forms from a key and the cases need real list rows and optional rows.
  const ModelEntry& entry = data_model_table().front();
  struct Case {
    const char* label;
    std::string key;
    // Overrides on top of what form_build filled in. An empty list computes the form as built.
    std::vector<std::pair<std::string, std::string>> values;  // row name, value typed
  };
  // In the second case the form reads well but the dilution is impossible, so the engine itself
  // refuses. In the third, "1,250" could mean 1250 or 1.25, so the refusal comes before the engine
  // is asked.
  const std::vector<Case> cases = {
      {"solved", "cmb_c1v1_dilution", {}},
      {"refused by the engine: C2 above C1", "cmb_c1v1_dilution", {{"C2", "2000"}}},
      {"refused before sending: two readings", "cmb_c1v1_dilution", {{"C2", "1,250"}}},
      {"a list and an optional blank row", "cmb_absorbance_ratios", {}},
      {"a list row", "cmb_growth_rate_fit", {}},
  };
  for (const Case& c : cases) {
    std::optional<InputForm> form = form_build(c.key);
    ASSERT_TRUE(form) << c.key;
    for (const auto& [name, value] : c.values) test::row_named(*form, name).value = value;
    std::map<std::string, int> reads;
    // The observer is passed by pointer, so it has to be a named object that outlives the compute
    // call. It counts by row name, which relies on names being distinct within a form.
    const FormReadingObserver count = [&](const InputRow& row) { ++reads[row.name()]; };
    // Empties this thread's cell so that an answer solved in the previous case is not still there
    // when the next one starts.
    compute_last_answer().reset();
    (void)compute_capability(entry, *form, nullptr, &count);
    size_t number_rows = 0;
    for (const InputRow& row : form->rows) {
      // Rows that do not send a number, such as a blank optional one, are left out here. The size
      // check after the loop then makes sure that they were not read either.
      if (!form_sends_number(row)) continue;
      ++number_rows;
      // Indexing the map adds a zero for a row that was never read, so that mistake shows as 0
      // instead of 1. A row read twice shows as 2.
      EXPECT_EQ(reads[row.name()], 1) << c.label << ": " << row.name();
    }
    // Without this check a form with no number rows would pass the loop without testing anything.
    EXPECT_GT(number_rows, 0u) << c.label;
    // By now the map holds all the number rows, so a larger size can only come from reading a row
    // that sends no number.
    EXPECT_EQ(reads.size(), number_rows) << c.label;
  }
  // The cell outlives the test on this thread, so it is left empty for whichever test runs next.
  compute_last_answer().reset();
}

// --- the computed answer of each outcome ---------------------------------------------------

TEST(ComputeCapability, Solved) {
  // Follows one form through the whole step. mu t is 0.0002 * 3600 = 0.72, which leads to both
  // result lines below.
  const InputForm form = growth_form();
  auto [answer, request] = compute_capability(kTestEntry, form);
  // The request comes back with the answer so that the figure step can be given exactly what was
  // computed. It must equal what the form alone would produce.
  EXPECT_EQ(request, compute_request_text(form));
  EXPECT_EQ(answer.outcome, "SOLVED");
  EXPECT_TRUE(answer.solved);
  EXPECT_EQ(answer.message, "");
  EXPECT_GE(answer.elapsed_ms, 0.0);
  // The equation line is the procedure's name and its method joined by a colon, both taken from
  // kPack.
  EXPECT_EQ(answer.equation, "Exponential growth: X = X0 e^(mu t)");
  EXPECT_EQ(answer.assumptions, (std::vector<std::string>{"growth is unlimited", "mu is constant"}));
  EXPECT_EQ(answer.explanation, std::nullopt);
  // 0.1 * exp(0.72) and 0.72 / ln 2, as the engine writes them.
  const std::vector<AnswerLine> want = {
      {"X", "", "0.205443", "0.2054433210643888", "kg/m^3"},
      {"doublings", "", "1.03874", "1.0387404294400537", ""},
  };
  // Both meanings are empty although kPack gives them: neither X nor doublings is a row of the
  // form, and this entry has no index to look in. The shown value has six significant digits, the
  // full one all of them.
  EXPECT_EQ(answer.lines, want);
}

// Checks that nothing of a solved answer leaks into the other outcomes: lines, equation,
// assumptions and explanation must be empty, whether the form was refused before the engine ran or
// by the procedure itself.
TEST(ComputeCapability, OtherOutcomes) {
  struct Case {
    const char* label;
    InputForm form;
    const char* outcome;
    std::string message_start;
  };
  // Only the key changes, so the refusal can come from nothing but the lookup of the procedure.
  InputForm unknown = growth_form();
  unknown.key = "t_nothing";
  InputForm missing = growth_form();
  // Row 1 is mu. Two blanks count as no value, so the row is not sent and the answer asks for it
  // by name and meaning instead of reporting an unreadable number.
  missing.rows[1].value = "  ";
  const std::vector<Case> cases = {
      {"refused input", growth_form("0"), "INVALID_INPUT",
       "Exponential growth: X0 must be a positive number."},
      {"procedure without result", growth_form("-1"), "INTERNAL_ERROR",
       std::string(kMessageInternalError)},
      {"unknown capability", unknown, "INVALID_INPUT", "unknown capability 't_nothing'"},
      // Said in the form's words (form_words_test has them all).
      {"missing required input", missing, "NEEDS_INPUT", "Fill in mu, the specific growth rate."},
      {"unreadable unit", growth_form("0.1 furlongs"), "INVALID_INPUT",
       "X0: the unit furlongs is not one this program reads"},
  };
  for (const Case& c : cases) {
    auto [answer, request] = compute_capability(kTestEntry, c.form);
    // The request text is returned for refusals as well, and is the same as for a form that was
    // never computed.
    EXPECT_EQ(request, compute_request_text(c.form)) << c.label;
    EXPECT_EQ(answer.outcome, c.outcome) << c.label;
    // Only the start is compared, which leaves the rest of a longer message free to change without
    // breaking this test.
    EXPECT_TRUE(answer.message.starts_with(c.message_start)) << c.label << ": " << answer.message;
    EXPECT_FALSE(answer.solved) << c.label;
    EXPECT_TRUE(answer.lines.empty()) << c.label;
    EXPECT_EQ(answer.equation, "") << c.label;
    EXPECT_TRUE(answer.assumptions.empty()) << c.label;
    EXPECT_EQ(answer.explanation, std::nullopt) << c.label;
  }
}

// Feeds answer texts directly to the reader, without an engine. The text need not be valid JSON,
// and the reader must still return an answer with a usable outcome.
TEST(ComputeReadAnswer, OutcomeAndMessageOfOddTexts) {
  struct Case {
    const char* text;
    const char* outcome;
    const char* message;
    bool solved;
  };
  // Text that is no JSON object, or whose outcome is missing or no string, becomes INTERNAL_ERROR.
  // A string outcome is kept as it stands, and solved needs exactly "SOLVED", so neither "solved"
  // nor "SOLVED " counts. A message that is no string reads as empty, while a readable one
  // survives even a bad outcome.
  const std::vector<Case> cases = {
      {"", "INTERNAL_ERROR", "", false},
      {"not json", "INTERNAL_ERROR", "", false},
      {"{}", "INTERNAL_ERROR", "", false},
      {"[1]", "INTERNAL_ERROR", "", false},
      {R"({"outcome":5,"message":"m"})", "INTERNAL_ERROR", "m", false},
      {R"({"outcome":"solved"})", "solved", "", false},
      {R"({"outcome":"SOLVED "})", "SOLVED ", "", false},
      {R"({"outcome":"NEEDS_INPUT","message":["x"]})", "NEEDS_INPUT", "", false},
      {R"({"outcome":"SOLVED","value":null})", "SOLVED", "", true},
      {"{\"outcome\":\"SOLVED\",\"message\":\"\"} \n", "SOLVED", "", true},
  };
  for (const Case& c : cases) {
    const InputForm form = growth_form();
    // The reader takes the form's readings as an argument, so the caller makes them once and
    // passes them on.
    const ComputedAnswer a = compute_read_answer(c.text, form, form_read(form), kTestEntry);
    EXPECT_EQ(a.outcome, c.outcome) << c.text;
    EXPECT_EQ(a.message, c.message) << c.text;
    EXPECT_EQ(a.solved, c.solved) << c.text;
    // Holds for the solved cases too: a null or absent value yields no line.
    EXPECT_TRUE(a.lines.empty()) << c.text;
  }
}

// Computes the form just as form_build returns it, so the values it is filled with must be enough
// to solve the dilution.
TEST(ComputeCapability, WorkedExampleOfThisModel) {
  const ModelEntry& entry = data_model_table().front();
  std::optional<InputForm> form = form_build("cmb_c1v1_dilution");
  ASSERT_TRUE(form.has_value());
  auto [answer, request] = compute_capability(entry, *form);
  EXPECT_EQ(answer.outcome, "SOLVED") << answer.message;
  // An empty list would let the loop over the meanings pass without checking a line.
  ASSERT_FALSE(answer.lines.empty());
  // The meanings of outputs that are no input come from the index.
  for (const AnswerLine& line : answer.lines) EXPECT_NE(line.meaning, "") << line.symbol;
  EXPECT_TRUE(answer.equation.starts_with("Dilution")) << answer.equation;
}

// A line changed into the unit typed for its dimension reads as a person
// would write it: 0.48 1/h is held in SI as 0.000133333333333 1/s, and no
// digit of that rounding shows, on the line or in what Copy copies.
TEST(ComputeCapability, LinesInATypedUnitCarryNoNoiseOfSi) {
  struct Case {
    const char* key;
    std::vector<std::array<const char*, 3>> rows;  // name, value, unit
    const char* symbol;
    const char* full_value;
    const char* unit;
  };
  const std::vector<Case> cases = {
      {"cmb_monod_growth_rate", {{"mu_max", "0.96", "1/h"}, {"S", "10", "mg/L"}, {"Ks", "10", "mg/L"}},
       "mu", "0.48", "1/h"},
      {"cmb_michaelis_menten_rate", {{"Vmax", "0.96", "uM/min"}, {"Km", "5", "uM"}, {"S", "5", "uM"}},
       "v", "0.48", "\u00b5mol/(L*min)"},
      {"cmb_c1v1_dilution", {{"C1", "1000", "mM"}, {"C2", "50", "mM"}, {"V2", "9.6", "mL"}},
       "V1", "0.48", "mL"},
  };
  const ModelEntry& entry = data_model_table().front();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    std::optional<InputForm> form = form_build(c.key);
    ASSERT_TRUE(form.has_value());
    for (const auto& [name, value, unit] : c.rows) {
      // A reference, not a copy: the value and unit must be changed in the form that is computed
      // below.
      InputRow& row = row_named(*form, name);
      row.value = value;
      row.unit = unit;
    }
    const ComputedAnswer answer = compute_capability(entry, *form).first;
    ASSERT_TRUE(answer.solved) << answer.message;
    // Looks the line up by symbol, so the test does not depend on the order or number of the
    // procedure's outputs.
    const auto line = std::find_if(answer.lines.begin(), answer.lines.end(),
                                   [&](const AnswerLine& l) { return l.symbol == c.symbol; });
    ASSERT_NE(line, answer.lines.end());
    EXPECT_EQ(line->full_value, c.full_value);
    // 0.48 fits within the six digits of the shown value, so both texts must agree. A trace of
    // rounding such as 0.47999999999999998 would show up in the full one.
    EXPECT_EQ(line->shown_value, c.full_value);
    EXPECT_EQ(line->unit, c.unit);
  }
}

// A list box is read by the one reading of a typed value, and the engine is
// sent what it read: digit groups at a blank, decimal commas between ";",
// pasted cells one a line; a list that reads two ways is refused before
// anything is sent, whatever the engine would make of it.
TEST(ComputeCapability, ListRowsAreSentAsTheOneReadingReadsThem) {
  const ModelEntry& entry = data_model_table().front();
  struct Case {
    const char* counts;
    const char* sent;       // the request's counts; nullptr: refused before sending
    const char* mean_count; // the answer's mean count per square
  };
  // The means can be checked by hand: (1042 + 38) / 2 = 540, 4200 / 4 = 1050, 2080 / 2 = 1040 and
  // 4176 / 4 = 1044. The blank in "1 042" groups digits, and in "1,042; 1,038" the semicolon
  // separates, which leaves the comma inside a number. In the last case the commas could do
  // either.
  const std::vector<Case> cases = {
      {"52, 48, 55, 45", "52, 48, 55, 45", "50"},  // as typed, so that the answer repeats it
      {"1 042, 38", "[1042, 38]", "540"},
      {"1 000, 1 200, 900, 1 100", "[1000, 1200, 900, 1100]", "1050"},
      {"1,042; 1,038", "[1042, 1038]", "1040"},
      {"1 042\n1 038\n1 051\n1 045", "[1042, 1038, 1051, 1045]", "1044"},
      {"52\n48\n55\n45", "[52, 48, 55, 45]", "50"},
      {"1,250, 2,500", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.counts);
    InputForm form = *form_build("cmb_hemocytometer_count");
    form.rows[0].value = c.counts;
    // Confirms that the text was typed into the counts row. If the procedure's inputs were
    // reordered, the test would stop here and not fail later with a puzzling answer.
    ASSERT_EQ(form.rows[0].name(), "counts");
    auto [answer, request] = compute_capability(entry, form);
    if (c.sent == nullptr) {
      EXPECT_EQ(answer.outcome, "INVALID_INPUT");
      // The refusal repeats the row's own message unchanged, so the text beside the box and the
      // text of the answer cannot differ.
      EXPECT_EQ(answer.message, form_row_reading(form.rows[0]).message);
      continue;
    }
    JsonParseResult parsed = json_parse(request);
    ASSERT_TRUE(parsed.ok());
    const JsonValue* counts = parsed->find("inputs")->find("counts");
    ASSERT_NE(counts, nullptr);
    // The list travels as a JSON string even when it is written with brackets, so "[1042, 38]"
    // here is text and not a JSON array.
    EXPECT_EQ(*counts->as_string(), c.sent);
    ASSERT_TRUE(answer.solved) << answer.message;
    ASSERT_FALSE(answer.lines.empty());
    EXPECT_EQ(answer.lines[0].symbol, "mean_count");
    EXPECT_EQ(answer.lines[0].shown_value, c.mean_count);
  }
}

// --- details of a solved answer --------------------------------------------------------------

InputForm absorbance_form() {
  // A320 is left blank on purpose: it is not sent, yet its meaning must still be found when an
  // answer names it.
  return form_of("cmb_absorbance_ratios",
                 {row("A260", "0.9", "", "", "absorbance at 260 nm"),
                  row("A280", "0.5", "", "", "absorbance at 280 nm"),
                  row("A230", "0.42", "", "", "absorbance at 230 nm (optional)"),
                  row("A320", "", "", "", "background absorbance at 320 nm (default 0)")});
}

// A hand-made index entry. Its A260 output clashes with the input of that name, which lets a test
// see which of the two meanings is used.
CapData absorbance_cap() {
  CapData cap;
  cap.name = "Absorbance ratios";
  cap.outputs = {{"ratio_260_280", "A260/A280 after background subtraction", ""},
                 {"ratio_260_230", "A260/A230 after background subtraction (when A230 is given)", ""},
                 {"A260", "an output named like an input", ""}};
  return cap;
}

// Runs the details step alone on a given answer text, with no engine involved. A null cap leaves
// the form as the source of meanings, and a null explain gives no explanation.
ComputedAnswer details(std::string_view answer_text, const InputForm& form,
                       const CapData* cap = nullptr, const Explain* explain = nullptr) {
  ComputedAnswer out;
  compute_answer_details(parse(answer_text), form, form_read(form), cap, explain, out);
  return out;
}

TEST(ComputeDetails, LinesFromValues) {
  const CapData cap = absorbance_cap();
  // Each element of values is a triple of symbol, value and unit. Apart from the clash on A260,
  // "missing" is known to neither the form nor the index, so its meaning stays empty.
  const ComputedAnswer a = details(
      R"({"outcome":"SOLVED","values":[["ratio_260_280",1.8,""],["ratio_260_230",2.142857142857143,""],)"
      R"(["A260",0.9,"1"],["missing",1,"kg/m^3"]]})",
      absorbance_form(), &cap);
  const std::vector<AnswerLine> want = {
      {"ratio_260_280", "A260/A280 after background subtraction", "1.8", "1.8", ""},
      {"ratio_260_230", "A260/A230 after background subtraction (when A230 is given)", "2.14286",
       "2.142857142857143", ""},
      // The form's row wins over the capability's output of the same name;
      // a unit of "1" is no unit.
      {"A260", "absorbance at 260 nm", "0.9", "0.9", ""},
      {"missing", "", "1", "1", "kg/m^3"},
  };
  EXPECT_EQ(a.lines, want);
  // A row that was not sent still gives its meaning.
  const ComputedAnswer b = details(R"({"values":[["A320",0,""]]})", absorbance_form(), &cap);
  ASSERT_EQ(b.lines.size(), 1u);
  EXPECT_EQ(b.lines[0].meaning, "background absorbance at 320 nm (default 0)");
}

TEST(ComputeDetails, ShownAndFullValues) {
  struct Case {
    const char* json;
    const char* shown;
    const char* full;
  };
  // Shown values are cut to six significant digits, as 0.123456789 to 0.123457, but an integer
  // literal keeps all its digits in both texts. Full values stay close to the JSON for lists with
  // words and for objects, yet a plain string loses its quotes. Note that true reads "true" alone
  // and "yes" inside a list.
  const std::vector<Case> cases = {
      {"null", "none", "null"},
      {"true", "true", "true"},
      {"false", "false", "false"},
      {R"("dsDNA")", "dsDNA", "dsDNA"},
      {R"("")", "", ""},
      {"0.123456789", "0.123457", "0.123456789"},
      // Every digit, as the line writes numbers: Copy copies these.
      {"1234567.0", "1.23457e+06", "1234567"},
      {"5e-7", "5e-07", "5e-07"},
      {"2.0", "2", "2"},
      // A whole number the engine writes with a point is copied as the line
      // writes it, plainly, with every digit.
      {"250.0", "250", "250"},
      {"13000.0", "13000", "13000"},
      {"300.0", "300", "300"},
      {"0.000123456789", "0.000123457", "0.000123456789"},
      {"-42.5", "-42.5", "-42.5"},
      {"1e-05", "1e-05", "1e-05"},
      {"-0", "0", "0"},
      {"123456789012345678901234567890", "123456789012345678901234567890",
       "123456789012345678901234567890"},
      {"[0.1,0.25]", "[0.1, 0.25]", "[0.1, 0.25]"},
      {R"(["MKV",true])", "[MKV, yes]", R"(["MKV",true])"},
      {"[1,null]", "[1,null]", "[1,null]"},  // no display text: the JSON text
      {R"({"re":1,"im":-2.5})", "1 - 2.5i", R"({"re":1,"im":-2.5})"},
      {R"({"a":1,"b":[2]})", "{a: 1, b: [2]}", R"({"a":1,"b":[2]})"},
  };
  for (const Case& c : cases) {
    // The case's JSON is pasted in unquoted as the middle of a triple, so a string case has to
    // bring its own quotes.
    const std::string answer = std::string(R"({"values":[["v",)") + c.json + R"(,""]]})";
    const ComputedAnswer a = details(answer, absorbance_form());
    ASSERT_EQ(a.lines.size(), 1u) << c.json;
    EXPECT_EQ(a.lines[0].shown_value, c.shown) << c.json;
    EXPECT_EQ(a.lines[0].full_value, c.full) << c.json;
  }
}

TEST(ComputeDetails, SingleValueAndMalformedValues) {
  InputForm targeted = absorbance_form();
  // A280 is also a filled row, so the line can take both its name and its meaning from the form.
  targeted.target = "A280";
  struct Case {
    const char* label;
    const char* answer;
    const InputForm* form;
    std::vector<AnswerLine> want;
  };
  const InputForm plain = absorbance_form();
  // A single value is named by the answer's target if that is a string, else by the form's target,
  // else "value". An empty values list counts as absent. A broken element still gives a line: a
  // missing value becomes null, and a symbol or unit that is no string becomes empty.
  const std::vector<Case> cases = {
      {"value named by the answer's target", R"({"value":12.5,"unit":"s","target":"t"})", &plain,
       {{"t", "", "12.5", "12.5", "s"}}},
      {"value named by the form's target", R"({"value":12.5,"unit":"s"})", &targeted,
       {{"A280", "absorbance at 280 nm", "12.5", "12.5", "s"}}},
      {"value without a name", R"({"value":12.5,"unit":null,"target":5})", &plain,
       {{"value", "", "12.5", "12.5", ""}}},
      {"empty values fall back to value", R"({"values":[],"value":2,"unit":"kg/m^3"})", &plain,
       {{"value", "", "2", "2", "kg/m^3"}}},
      {"null value and no values", R"({"value":null,"unit":"s"})", &plain, {}},
      {"no value at all", R"({"values":"x"})", &plain, {}},
      {"malformed elements still make lines",
       R"({"values":[5,[],["a"],[1,2,"m"],["b",1,2,3]]})", &plain,
       {{"", "", "none", "null", ""},
        {"", "", "none", "null", ""},
        {"a", "", "none", "null", ""},
        {"", "", "2", "2", "m"},
        {"b", "", "1", "1", ""}}},
  };
  for (const Case& c : cases) EXPECT_EQ(details(c.answer, *c.form).lines, c.want) << c.label;
}

TEST(ComputeDetails, EquationAndAssumptions) {
  struct Case {
    const char* answer;
    const char* equation;
  };
  // The colon and the equation are left out when the equation is empty, absent, or the same as the
  // name. A name or equation that is no string counts as empty, and an empty name still leaves the
  // colon in ": r = 1".
  const std::vector<Case> cases = {
      {R"({"name":"Ratios","equation":"r = A260 / A280"})", "Ratios: r = A260 / A280"},
      {R"({"name":"Ratios","equation":""})", "Ratios"},
      {R"({"name":"Ratios"})", "Ratios"},
      {R"({"name":"Ratios","equation":"Ratios"})", "Ratios"},
      {R"({"equation":"r = 1"})", ": r = 1"},
      {R"({"name":5,"equation":null})", ""},
      {"{}", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(details(c.answer, absorbance_form()).equation, c.equation) << c.answer;

  // Read even when there is no line.
  const ComputedAnswer a = details(
      R"({"value":null,"name":"N","assumptions":["absorbances > 0",5,"A320 below the other readings"]})",
      absorbance_form());
  EXPECT_TRUE(a.lines.empty());
  EXPECT_EQ(a.equation, "N");
  // The 5 is dropped because it is no string, and the assumptions around it keep their order.
  EXPECT_EQ(a.assumptions,
            (std::vector<std::string>{"absorbances > 0", "A320 below the other readings"}));
  EXPECT_TRUE(details(R"({"assumptions":"x"})", absorbance_form()).assumptions.empty());
}

TEST(ComputeDetails, Explanation) {
  // Each row tests one rule: c has blanks to trim, n has leading zeros to drop, X is the target
  // and so no input, w has SI unit "1" so its typed x must not show, and blank has nothing to
  // give.
  InputForm form = form_of("k", {row("c", " 0.9 ", " mM ", "mol/m^3"), row("n", "0042", "", ""),
                                 row("X", "4", "kg/m^3", "kg/m^3"), row("w", "dsDNA", "x", "1"),
                                 row("blank", "", "m", "m")},
                           "X");
  const char* answer = R"({"values":[["X",4.25,"kg/m^3"],["f",2,"1"]]})";
  struct Case {
    const char* label;
    std::optional<std::string> standard;
    std::optional<std::string> short_text;
    std::optional<std::string> want;
  };
  // The standard template is tried first and the short one after it. A template counts only if all
  // its placeholders fill: {in:X} fails because X is the target, and {unit:f} because f has unit
  // "1". {val:X} brings its unit along, which is why the unit appears twice in "4.25 kg/m^3
  // (kg/m^3)".
  const std::vector<Case> cases = {
      {"standard fills", "c = {in:c}, n = {in:n}, w = {in:w}: X = {out:X}, f = {val:f}", "short",
       "c = 0.9 mM, n = 42, w = dsDNA: X = 4.25 kg/m^3, f = 2"},
      {"standard fails, short fills", "{in:X}", "X is {val:X} ({unit:X})",
       "X is 4.25 kg/m^3 (kg/m^3)"},
      {"a blank row is no input", "{in:blank}", "{unit:c}", "mM"},
      {"empty standard is passed over", "", "{out:f}", "2"},
      {"absent standard is passed over", std::nullopt, "{out:f}", "2"},
      {"neither fills", "{in:X}", "{unit:f}", std::nullopt},
      {"neither given", std::nullopt, "", std::nullopt},
  };
  for (const Case& c : cases) {
    const Explain explain{c.standard, c.short_text};
    EXPECT_EQ(details(answer, form, nullptr, &explain).explanation, c.want) << c.label;
  }
  // No templates, no explanation; and this model's index has none.
  EXPECT_EQ(details(answer, form).explanation, std::nullopt);
}

TEST(ComputeDetails, ExplanationInputValues) {
  struct Case {
    const char* text;
    const char* type;
    const char* json;  // the value as compact JSON
  };
  // The type decides first, so "true" in a number row stays text. Plain digits become an integer,
  // without a plus or leading zeros and with no limit on length. A point or exponent makes a
  // floating value, so "5." gives 5.0. Whatever does not parse stays the typed text, as does
  // 1e400, which is beyond the range of a double.
  const std::vector<Case> cases = {
      {"TRUE", "boolean", "true"},
      {"fAlSe", "boolean", "false"},
      {"yes", "boolean", R"("yes")"},
      {"true", "number", R"("true")"},
      {"0042", "number", "42"},
      {"-007", "integer", "-7"},
      {"+5", "number", "5"},
      {"000", "number", "0"},
      {"-0", "number", "-0"},
      {"123456789012345678901234567890", "number", "123456789012345678901234567890"},
      {"0.9", "number", "0.9"},
      {".5", "number", "0.5"},
      {"5.", "number", "5.0"},
      {"-2.50", "number", "-2.5"},
      {"1e-7", "number", "1e-7"},
      {"+1E3", "number", "1000.0"},
      {"1e400", "number", R"("1e400")"},
      {"1.2.3", "number", R"("1.2.3")"},
      {"e5", "number", R"("e5")"},
      {"1,5", "number", R"("1,5")"},
      {"52, 48, 55, 45", "vector", R"("52, 48, 55, 45")"},
      {"[1, 2]", "vector", R"("[1, 2]")"},
      {"dsDNA", "choice", R"("dsDNA")"},
      {"-", "number", R"("-")"},
      {"+-1", "number", R"("+-1")"},
      {"1-", "number", R"("1-")"},
      {"\xd9\xa3", "number", "\"\xd9\xa3\""},  // an Arabic-Indic digit is no ASCII digit
  };
  for (const Case& c : cases) {
    // Comparing the written JSON also checks the kind of value: 42 differs from "42", and 5.0 from
    // 5.
    EXPECT_EQ(json_write(compute_explain_input_value(c.text, c.type)), c.json) << c.text;
  }
}

// --- figures ----------------------------------------------------------------------------------

constexpr const char* kGreySvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="520" height="340" viewBox="0 0 520 340">)"
    R"(<rect x="0" y="0" width="520" height="340" fill="#85828f"/></svg>)";

// Resets what test_plan reads and records, since both variables outlive a single test. A test that
// sets figures or inspects t_plan_solved should use this fixture.
class ComputeFigures : public ::testing::Test {
 protected:
  void SetUp() override {
    t_planned_figures.clear();
    t_plan_solved.reset();
  }
  // Clears the figures again so that tests outside this fixture get the planner's default of
  // drawing nothing.
  void TearDown() override { t_planned_figures.clear(); }
};

// The compute and the drawing must run on one thread in this order, because the solved answer
// passes between them through the cell of that thread.
TEST_F(ComputeFigures, NoneFromThePlanner) {
  auto [answer, request] = compute_capability(kTestEntry, growth_form());
  ASSERT_TRUE(answer.solved);
  EXPECT_TRUE(compute_draw_figures(&test_model, request, false, 2.0f).empty());
  // The solved answer of the compute was handed on, not solved again.
  ASSERT_TRUE(t_plan_solved.has_value());
  // Checks the inner optional before it is dereferenced. It would be empty if the answer had not
  // been carried over.
  ASSERT_TRUE(t_plan_solved->has_value());
  EXPECT_EQ((*t_plan_solved)->answer.outcome, "SOLVED");
}

TEST_F(ComputeFigures, AfterAFailedComputeNothingIsCached) {
  auto [first, request] = compute_capability(kTestEntry, growth_form());
  ASSERT_TRUE(first.solved);
  // A refused compute has to empty the cell that the first one filled. The drawing below uses the
  // first request, so an answer left over would look like a match.
  auto [second, second_request] = compute_capability(kTestEntry, growth_form("0"));
  ASSERT_EQ(second.outcome, "INVALID_INPUT");
  (void)compute_draw_figures(&test_model, request, false, 2.0f);
  ASSERT_TRUE(t_plan_solved.has_value());
  // The planner was called, but without an answer: the earlier solved one is not reused.
  EXPECT_FALSE(t_plan_solved->has_value());
}

TEST_F(ComputeFigures, HandMadeFiguresAreDrawn) {
  // One drawable figure and two that cannot be drawn, one with no SVG text and one cut off, to
  // show that a bad figure does not remove or disturb its neighbours.
  t_planned_figures = {
      {"grey", "A grey card", "Nothing but grey.", kGreySvg},
      {"empty", "No drawing", "An empty SVG.", ""},
      {"broken", "Not SVG", "", "<svg"},
  };
  // No compute comes first: drawing needs only the request text.
  const std::string request = compute_request_text(growth_form());

  // The image size is the SVG's 520 by 340 times the scale, so a scale of 2 gives 1040 by 680. The
  // colour is what the grey card must look like after any recolouring for the theme.
  struct Theme {
    bool dark;
    float scale;
    uint32_t width, height;
    uint8_t r, g, b;
  };
  // The figures' grey, and its lighter partner in the dark theme.
  for (const Theme& theme : {Theme{false, 2.0f, 1040, 680, 0x85, 0x82, 0x8f},
                             Theme{true, 1.0f, 520, 340, 0xb4, 0xb1, 0xbf}}) {
    const std::vector<RenderedFigure> figures =
        compute_draw_figures(&test_model, request, theme.dark, theme.scale);
    ASSERT_EQ(figures.size(), 3u);
    EXPECT_EQ(figures[0].slug, "grey");
    EXPECT_EQ(figures[0].title, "A grey card");
    EXPECT_EQ(figures[0].caption, "Nothing but grey.");
    EXPECT_EQ(figures[0].svg, kGreySvg);  // as the engine wrote it, before any recolouring
    ASSERT_NE(figures[0].image, nullptr);
    const FigureImage& image = *figures[0].image;
    EXPECT_EQ(image.width, theme.width);
    EXPECT_EQ(image.height, theme.height);
    // Four bytes per pixel with no padding between rows, so the large image holds 1040 * 680 * 4 =
    // 2828800 bytes.
    ASSERT_EQ(image.pixels.size(), size_t{theme.width} * theme.height * 4);
    // Byte offset of the middle pixel, row by row: for the large image (340 * 1040 + 520) * 4 =
    // 1416480. The middle lies well inside the rectangle, so smoothing at its edges cannot change
    // the colour.
    const size_t mid = (size_t{theme.height / 2} * theme.width + theme.width / 2) * 4;
    EXPECT_EQ(image.pixels[mid + 0], theme.r);
    EXPECT_EQ(image.pixels[mid + 1], theme.g);
    EXPECT_EQ(image.pixels[mid + 2], theme.b);
    // The fourth byte is the alpha, and the card must be fully opaque.
    EXPECT_EQ(image.pixels[mid + 3], 255);
    // Figures that cannot be drawn stay, without an image.
    EXPECT_EQ(figures[1].slug, "empty");
    EXPECT_EQ(figures[1].image, nullptr);
    EXPECT_EQ(figures[2].slug, "broken");
    EXPECT_EQ(figures[2].image, nullptr);
  }
  // Copies share the one image.
  const std::vector<RenderedFigure> figures = compute_draw_figures(&test_model, request, false, 1.0f);
  const RenderedFigure copy = figures[0];
  // Comparing the pointers proves that the pixels were not duplicated. Copying a figure costs no
  // second image.
  EXPECT_EQ(copy.image.get(), figures[0].image.get());
}

TEST_F(ComputeFigures, RequestThatIsNotJson) {
  t_planned_figures = {{"grey", "A grey card", "", kGreySvg}};
  EXPECT_TRUE(compute_draw_figures(&test_model, "not json", false, 2.0f).empty());
  // The outer optional is still empty since SetUp, so the request was turned down before the
  // planner was called. The figure planned above shows that the empty result is not just a lack of
  // figures.
  EXPECT_FALSE(t_plan_solved.has_value());
}

// The cell that carries a solved answer from the compute step to the figure
// step belongs to its worker thread.
TEST(ComputeLastAnswer, IsPerThread) {
  // Keeps a reference so that the next checks can show that repeated calls on one thread return
  // the same object.
  std::optional<LastAnswer>& cell = compute_last_answer();
  cell.reset();
  // The key "k" and the 12 steps are arbitrary marks that differ from what the other thread
  // writes, so a shared cell would be noticed.
  cell = LastAnswer{answer_with_outcome(kOutcomeSolved, ""), "k", 12};
  EXPECT_EQ(&compute_last_answer(), &cell);
  ASSERT_TRUE(compute_last_answer());
  EXPECT_EQ(compute_last_answer()->steps, 12u);

  bool other_empty = false;
  // The new thread looks before it writes: first that its cell starts empty, then it stores a
  // different answer. The join comes before other_empty is read, so the two threads do not touch
  // it at the same time.
  std::thread([&] {
    other_empty = !compute_last_answer().has_value();
    compute_last_answer() = LastAnswer{answer_with_outcome(kOutcomeSolved, ""), "other", 1};
  }).join();
  EXPECT_TRUE(other_empty);
  // The other thread's write must not have reached this cell.
  EXPECT_EQ(compute_last_answer()->key, "k");
  cell.reset();
}

}}  // namespace
}  // namespace desktop
}  // namespace qd
