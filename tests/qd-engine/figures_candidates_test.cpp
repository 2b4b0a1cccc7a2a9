// Sweep candidates: which of the user's numbers become sweeps (whole
// inputs, numbers inside a text, vector entries, matrix cells, and their
// limits), the edge-name filter and the budget's cut, the low-budget
// choice, and the trial re-solves that score, flag and rank each sweep, over
// a pack whose answer the test sets per case and whose solves are recorded.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "figures/figures_budget.h"
#include "figures/figures_candidates.h"
#include "figures/figures_format.h"
#include "figures/figures_frame.h"
#include "solve/engine.h"
#include "../support/test_pack.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

using namespace qd::test;

// One native procedure with every input optional, so a case can send any subset. The answer comes
// from the test instead of relations, which is why kinds, relations and units stay empty. The
// declared types cover the shapes a sweep can start from, plus edges, whose text supplies node
// names for the filter test.
constexpr const char* kPack = R"json({
  "model": "figures_candidates_test",
  "kinds": {},
  "relations": [],
  "procedures": [
    {
      "key": "t_trial", "name": "Trial", "native": true, "method": "set by the test", "primary": "y",
      "inputs": [
        {"symbol": "x", "kind": "number", "meaning": "Absorbance", "required": false},
        {"symbol": "x2", "kind": "number", "meaning": "", "required": false},
        {"symbol": "n", "kind": "number", "type": "integer", "meaning": "Cycles", "required": false},
        {"symbol": "buf", "kind": "number", "type": "text", "meaning": "Buffer", "required": false},
        {"symbol": "w", "kind": "number", "type": "vector", "meaning": "Weights", "required": false},
        {"symbol": "w2", "kind": "number", "type": "vector", "meaning": "", "required": false},
        {"symbol": "M", "kind": "number", "type": "matrix", "meaning": "Grid", "required": false},
        {"symbol": "E", "kind": "number", "type": "edges", "meaning": "Links", "required": false}
      ],
      "outputs": [
        {"symbol": "y", "kind": "number", "meaning": "the answer"},
        {"symbol": "z", "kind": "number", "meaning": "another answer"},
        {"symbol": "state", "kind": "number", "meaning": "a label"},
        {"symbol": "state_exact", "kind": "number", "meaning": "a label never compared"}
      ]
    }
  ]
})json";

// What the procedure answers for the test's current case, and every input
// set it was solved with.
thread_local std::function<RunResult(const InputArgs&)> t_answer;
// Filled by test_run on each recorded solve and emptied by the TrialRun constructor. It outlives a
// single test case, so a test reading it must have built a TrialRun first, or it sees the solves
// of an earlier case.
thread_local std::vector<InputArgs> t_calls;

// Stands in for the solver when the model runs a native procedure. Another key, or a call before a
// test has set t_answer, gives RunNothing and leaves no record.
RunResult test_run(std::string_view key, const InputArgs& args) {
  if (key != "t_trial" || !t_answer) return RunNothing{};
  // Recorded before the answer is computed, so the list keeps the order of the solves whatever the
  // answer turns out to be.
  t_calls.push_back(args);
  return t_answer(args);
}

// Loaded once and kept until the program ends. The pointers that declaration() hands out point
// into this model, so it must not become a temporary or be reloaded per test.
const Model& test_model() {
  static const Model model = load_test_model(kPack, test_run);
  return model;
}

// Looks the symbol up in the pack and returns a pointer owned by test_model(), or null for a
// symbol the pack lacks, as with a1 to a12 in the discovery test. The procedure lookup is
// dereferenced directly, so t_trial has to stay in kPack.
const ProcInput* declaration(const std::string& name) {
  for (const ProcInput& in : model_find_procedure(test_model(), "t_trial")->inputs) {
    if (in.symbol == name) return &in;
  }
  return nullptr;
}

// The planner's record of one input, typed as the pack declares it.
FigureInputRecord record(const std::string& name, const std::string& type,
                         const std::string& meaning = "") {
  FigureInputRecord r;
  r.name = name;
  r.type = type;
  r.meaning = meaning;
  // Only the declaration comes from the pack. Type and meaning are whatever the caller passed, so
  // a test can leave the meaning out even where the pack has one and see the symbol used in the
  // label.
  r.declaration = declaration(name);
  return r;
}

// Reads a number from a recorded or hand-built input set, widening integers to double. A missing
// input or a value of another form gives NAN, which equals nothing, so a list comparison
// containing it fails instead of matching by accident.
double arg_number(const InputArgs& args, const char* name) {
  auto it = args.find(name);
  if (it == args.end()) return NAN;
  if (const double* x = it->second.as_float()) return *x;
  if (const int64_t* n = it->second.as_int()) return double(*n);
  return NAN;
}

// One line per sweep: what varies, its value, label, unit and flags.
std::string describe(const SweepSpec& s) {
  std::string out = figures_template("{} = {} '{}'", {figures_element_name(s), s.value, s.label});
  if (!s.unit.empty()) out += " unit " + s.unit;
  if (s.integer) out += " integer";
  // The byte range means something only for a number found inside a text, so it is printed for
  // that element alone. For "pH 7" it reads 3..4: the start is the digit's offset and the end is
  // one past it.
  if (s.element == SweptElement::number_in_text) {
    out += figures_template(" bytes {}..{}", {s.number_start, s.number_end});
  }
  return out;
}

// Turns sweeps into lines of text so that one equality check covers content, order and count, and
// a failure prints readable differences.
std::vector<std::string> describe_all(const std::vector<SweepSpec>& specs) {
  std::vector<std::string> out;
  for (const SweepSpec& s : specs) out.push_back(describe(s));
  return out;
}

// Ties together the two sides of one input: the planner's record of it and the value the user
// sent.
struct Input {
  FigureInputRecord record;
  InputValue value;
};

// Builds both lists in step, so context.inputs[i] and context.request[i] describe the same input.
// Tests rely on this when they set bounds on inputs[0] or remove the last request entry.
PlannerContext context_of(const std::vector<Input>& inputs) {
  PlannerContext c;
  for (const Input& in : inputs) {
    c.inputs.push_back(in.record);
    c.request.push_back({in.record.name, in.value});
  }
  return c;
}

// Keeps the value as the typed text, so discovery itself has to read the number and any unit out
// of it, as in "5 mM".
InputValue text(const char* t) { return InputValue::from_text(t); }

// Each case pins the exact sweeps found and their order; an empty want list means the input offers
// nothing to sweep.
TEST(FiguresCandidates, Discovery) {
  std::vector<Input> twelve;
  for (int i = 1; i <= 12; ++i) {
    twelve.push_back({record("a" + std::to_string(i), "number"), InputValue::from_int(i)});
  }
  twelve.push_back({record("w", "vector"), text("1 2 3")});
  // With "5" appended below, the text is 402 bytes long and does contain a digit, so the empty
  // result comes from the length limit and not from a lack of numbers.
  const std::string long_text(401, ' ');

  const struct {
    const char* name;
    std::vector<Input> inputs;
    std::vector<std::string> want;
  } cases[] = {
      {"number before integer, whole inputs first",
       {{record("buf", "text", "Buffer"), text("20 mM NaCl")},
        {record("x", "number"), text("0.9")},
        {record("n", "integer", "Cycles"), InputValue::from_int(12)}},
       {"x = 0.9 'x'", "n = 12 'Cycles' integer",
        "the number in buf = 20 'the number 20 in Buffer (20 mM NaCl)' integer bytes 0..2"}},
      {"two numbers of a text, the third not scanned",
       {{record("buf", "text", "Buffer"), text("20 mM NaCl, 35 mM KCl, 100 mM Tris")}},
       {"the number in buf = 20 'the number 20 in Buffer (20 mM NaCl, 35 mM KCl, 100 mM Tris)' integer bytes 0..2",
        "the number in buf = 35 'the number 35 in Buffer (20 mM NaCl, 35 mM KCl, 100 mM Tris)' integer bytes 12..14"}},
      {"decimal fraction digits", {{record("buf", "text"), text("1.5 mM")}}, {}},
      {"an assignment list", {{record("buf", "text"), text("A=1, B=0")}}, {}},
      {"a formula", {{record("buf", "text"), text("x1 and x2")}}, {}},
      {"no digits", {{record("buf", "text"), text("ATGC")}}, {}},
      {"a text over 400 bytes", {{record("buf", "text"), text((long_text + "5").c_str())}}, {}},
      {"a long digit run is passed over, the scan goes on",
       {{record("buf", "text"), text("lot 1234567 at 4 C, 2.5 h")}},
       {"the number in buf = 4 'the number 4 in buf (lot 1234567 at 4 C, 2.5 h)' integer bytes 15..16"}},
      {"unit after the number, or the input's own",
       {{record("x", "number"), text("5 mM")}, {record("x2", "number"), text("7")}},
       {"x = 5 'x' unit mM", "x2 = 7 'x2' unit uL"}},
      {"integers that do not qualify",
       {{record("n", "integer"), text("12 mM")}, {record("n", "integer"), text("2.5")},
        {record("n", "integer"), text("2e15")}},
       {}},
      {"twelve numbers keep ten, the vector gets no room", twelve,
       {"a1 = 1 'a1'", "a2 = 2 'a2'", "a3 = 3 'a3'", "a4 = 4 'a4'", "a5 = 5 'a5'", "a6 = 6 'a6'",
        "a7 = 7 'a7'", "a8 = 8 'a8'", "a9 = 9 'a9'", "a10 = 10 'a10'"}},
      {"vector entries, text numbers, at most eight of them",
       {{record("w", "vector", "Weights"), text("1 2 3 4 5 6 7 8")},
        {record("buf", "text"), text("pH 7")},
        {record("w2", "vector"), text("9 8")}},
       {"w[1] = 1 'Weights, entry 1'", "w[2] = 2 'Weights, entry 2'", "w[3] = 3 'Weights, entry 3'",
        "w[4] = 4 'Weights, entry 4'", "w[5] = 5 'Weights, entry 5'", "w[6] = 6 'Weights, entry 6'",
        "the number in buf = 7 'the number 7 in buf (pH 7)' integer bytes 3..4", "w2[1] = 9 'w2, entry 1'"}},
      {"a matrix alone gives its first four cells",
       {{record("M", "matrix", "Grid"), text("1 2 3; 4 5 6; 7 8 9")}},
       {"M[1,1] = 1 'Grid, row 1 column 1'", "M[1,2] = 2 'Grid, row 1 column 2'",
        "M[1,3] = 3 'Grid, row 1 column 3'", "M[2,1] = 4 'Grid, row 2 column 1'"}},
      {"a matrix beside a number gives nothing",
       {{record("M", "matrix"), text("1 2; 3 4")}, {record("x", "number"), text("2")}},
       {"x = 2 'x'"}},
      {"an input without a record, an unknown type, a value that does not read",
       {{record("E", "edges"), text("a-b")}, {record("w", "vector"), text("1 two")},
        {record("x", "number"), text("(2+3)")}},
       {}},
  };
  // Only x2 is given a unit of its own. In the unit case "5 mM" takes mM from the text, while the
  // bare "7" falls back to the record's uL.
  for (const auto& c : cases) {
    PlannerContext context = context_of(c.inputs);
    for (FigureInputRecord& r : context.inputs) {
      if (r.name == "x2") r.unit = "uL";
    }
    EXPECT_EQ(describe_all(figures_sweep_discover(context)), c.want) << c.name;
  }
  {
    // A request input the procedure has no record of gives nothing.
    PlannerContext context = context_of({{record("x", "number"), text("2")}});
    // The request still holds x = 2 here; only its record is gone.
    context.inputs.clear();
    EXPECT_TRUE(figures_sweep_discover(context).empty());
  }
  {
    // Bounds of a whole input come from its record; the list's numbers ride along.
    PlannerContext context =
        context_of({{record("x", "number"), text("2")}, {record("w", "vector"), text("4, 5")}});
    context.inputs[0].min = 0.5;
    context.inputs[0].max = 9;
    std::vector<SweepSpec> specs = figures_sweep_discover(context);
    // Three sweeps: x itself, then the two entries of w. The last one is the second entry, so its
    // zero-based index is 1, although its printed name would be w[2].
    ASSERT_EQ(specs.size(), 3u);
    EXPECT_EQ(specs[0].lower, 0.5);
    EXPECT_EQ(specs[0].upper, 9);
    EXPECT_EQ(specs[2].list_values, (std::vector<double>{4, 5}));
    EXPECT_EQ(specs[2].index, 1u);
  }
}

// Covers two reductions of the discovered list: dropping numbers that are really node names in an
// edge list, and cutting the list to what the remaining solves can pay for.
TEST(FiguresCandidates, FilterByEdgeNamesAndBudget) {
  PlannerContext context = context_of({{record("x", "number"), text("2")},
                                       {record("x2", "number"), text("2.5")},
                                       {record("n", "integer"), InputValue::from_int(3)},
                                       {record("w", "vector"), text("3 7")},
                                       {record("E", "edges"), text("1-2, 2-3")}});
  // Five sweeps are found: x, x2, n, w[1] and w[2]. The edges "1-2, 2-3" name the nodes 1, 2 and
  // 3, which removes two of them when the filter runs.
  const std::vector<SweepSpec> found = figures_sweep_discover(context);
  // x = 2 and w[1] = 3 name nodes; n is an integer input and stays.
  EXPECT_EQ(describe_all(figures_sweep_filter(found, context, 100)),
            (std::vector<std::string>{"x2 = 2.5 'x2'", "n = 3 'n' integer", "w[2] = 7 'w, entry 2'"}));
  // The numbers fit one sweep for every ten solves left, rounded down, with a floor of one: 29
  // keeps 2, 15 keeps 1, and even 0 keeps 1. With 100 left the cut does not bite and the three
  // sweeps that passed the name filter remain.
  const struct {
    uint64_t left;
    size_t kept;
  } cuts[] = {{100, 3}, {29, 2}, {20, 2}, {15, 1}, {9, 1}, {0, 1}};
  for (const auto& c : cuts) {
    EXPECT_EQ(figures_sweep_filter(found, context, c.left).size(), c.kept) << c.left;
  }
  // Takes E out of the request while its record stays in context.inputs. This works because E was
  // listed last. With no edge text to name nodes, x = 2 and w[1] = 3 survive and all five sweeps
  // are kept.
  context.request.pop_back();
  EXPECT_EQ(figures_sweep_filter(found, context, 100).size(), found.size());
}

// A figure run over the test pack: the user's answer is the test's answer
// at the request, and the budget expects `left` more solves.
struct TrialRun {
  // A hand-held clock that the budget reads through the lambda in the constructor. That lambda
  // captures this, so a TrialRun must stay where it was built and not be copied or moved. No test
  // advances the clock.
  std::chrono::nanoseconds now{0};
  SampleBudget budget;
  PlannerContext context;

  // Prepares everything run() needs: a budget that has already adopted a solved answer, a context,
  // and the answer function. Tests then adjust context, for example bounds or the tracked items,
  // before calling run().
  TrialRun(const std::vector<Input>& inputs, uint64_t left,
           std::function<RunResult(const InputArgs&)> answer)
      : budget(figures_budget_new(test_model(), "t_trial", std::nullopt, left, std::nullopt,
                                  [this] { return now; })) {
    // The adopted answer must not eat into the trial solves; the check at the end of the
    // constructor confirms that exactly left of them remain.
    EXPECT_TRUE(figures_budget_adopt(budget, FiguresSolved{answer_with_outcome(kOutcomeSolved, ""), 0}));
    context = context_of(inputs);
    t_answer = std::move(answer);
    // The user's items: the answer at the request itself.
    InputArgs args;
    // Only float and integer values are carried over. An input given as text is absent from args,
    // so an answer function that read it here would get NAN; the text case below uses a constant
    // answer.
    for (const Input& in : inputs) {
      if (const double* x = in.value.as_float()) args[in.record.name] = InputArg::make_float(*x);
      if (const int64_t* n = in.value.as_int()) args[in.record.name] = InputArg::make_int(*n);
    }
    // Calls the answer directly instead of going through the budget, so it costs no solve. It
    // needs t_answer to be set already. The resulting items are the baseline that the trial
    // answers are compared with.
    RunResult user = t_answer(args);
    if (const RunDone* done = std::get_if<RunDone>(&user)) {
      for (const RunOutputItem& item : done->items) context.items.push_back({item.name, "", "", item.value});
    }
    // The default is to track y alone; tests of the plotting choice replace it.
    context.tracked = {ItemRef{"y", std::nullopt}};
    // Drops the solves left by an earlier TrialRun on this thread, so counts and lists start from
    // zero for this case.
    t_calls.clear();
    EXPECT_EQ(figures_samples_left(budget), left);
  }

  std::vector<SweepSpec> run() { return figures_sweep_candidates(budget, context); }

};

// The values of one input at every solve so far.
std::vector<double> solved(const char* name) {
  // Gives one entry per solve, including solves that were varying a different input. Those show
  // the input's unchanged value, which lets a test see the order in which sweeps were tried.
  std::vector<double> out;
  for (const InputArgs& a : t_calls) out.push_back(arg_number(a, name));
  return out;
}

// Builds a finished answer with all four outputs. The state_exact text is the state text plus "!",
// so the two change together, and a test expecting shading by "state" also shows that state_exact
// was not picked.
RunResult answer_of(double y, double z = 0, const char* state = "calm") {
  return RunDone{{{"y", JsonValue(y)}, {"z", JsonValue(z)}, {"state", JsonValue(state)},
                  {"state_exact", JsonValue(std::string(state) + "!")}},
                 0.0};
}

// With few solves left, one sweep is chosen without any trial. The cases sit on both sides of each
// limit: the large integer gets fixed positions at 2 left but not at 3, the number at 5 left but
// not at 6. A lower bound of 12 keeps 20, 30, 15 and 35 from the list and drops the rest. A value
// of zero gets none, since 0.7 and 1.3 times zero are still zero.
TEST(FiguresCandidates, LowBudgetPath) {
  const struct {
    const char* name;
    Input input;
    std::optional<double> lower;
    uint64_t left;
    std::optional<std::vector<double>> given;
    bool log;
  } cases[] = {
      {"large integer, 2 left", {record("n", "integer"), InputValue::from_int(40)}, std::nullopt, 2,
       std::vector<double>{20, 10, 30, 5, 15, 3, 35, 1}, true},
      {"large integer above a lower bound", {record("n", "integer"), InputValue::from_int(40)}, 12, 1,
       std::vector<double>{20, 30, 15, 35}, true},
      {"large integer, 3 left", {record("n", "integer"), InputValue::from_int(40)}, std::nullopt, 3,
       std::nullopt, false},
      {"small integer", {record("n", "integer"), InputValue::from_int(10)}, std::nullopt, 2,
       std::nullopt, false},
      {"number, 5 left", {record("x", "number"), InputValue::from_float(2)}, std::nullopt, 5,
       std::vector<double>{0.7 * 2, 1.3 * 2}, false},
      {"number, 6 left", {record("x", "number"), InputValue::from_float(2)}, std::nullopt, 6,
       std::nullopt, false},
      {"number at zero", {record("x", "number"), InputValue::from_float(0)}, std::nullopt, 1,
       std::nullopt, false},
  };
  for (const auto& c : cases) {
    // The second input x2 is also a valid candidate. Expecting a single sweep on the first input
    // shows that the cut, not a lack of choice, decides.
    TrialRun run({c.input, {record("x2", "number"), InputValue::from_float(3)}}, c.left,
                 [](const InputArgs&) { return answer_of(1); });
    run.context.inputs[0].min = c.lower;
    // No trial can reveal a changing label on this path, so the shading has to come from the
    // display item.
    run.context.display_item = "state";
    std::vector<SweepSpec> specs = run.run();
    ASSERT_EQ(specs.size(), 1u) << c.name;
    EXPECT_EQ(specs[0].input, c.input.record.name) << c.name;
    EXPECT_EQ(specs[0].given_positions, c.given) << c.name;
    EXPECT_EQ(specs[0].log, c.log) << c.name;
    EXPECT_EQ(specs[0].plotted, run.context.tracked) << c.name;
    EXPECT_EQ(specs[0].shading, "state") << c.name;
    // The decisive check: choosing positions here must not spend a solve.
    EXPECT_TRUE(t_calls.empty()) << c.name;
  }
}

TEST(FiguresCandidates, TrialsRankAndStopAtTheFirstMovingGroup) {
  // y = A260 x n: n moves the answer more (0.263 against 0.25) and leads.
  TrialRun run({{record("x", "number", "A260"), InputValue::from_float(0.9)},
                {record("n", "integer"), InputValue::from_int(12)}},
               50, [](const InputArgs& a) { return answer_of(arg_number(a, "x") * arg_number(a, "n")); });
  std::vector<SweepSpec> specs = run.run();
  ASSERT_EQ(specs.size(), 2u);
  EXPECT_EQ(specs[0].input, "n");
  EXPECT_EQ(specs[1].input, "x");
  // Each sweep stops after its first (ratio) group: two solves each.
  EXPECT_EQ(solved("x"), (std::vector<double>{0.6 * 0.9, 1.4 * 0.9, 0.9, 0.9}));
  EXPECT_EQ(solved("n"), (std::vector<double>{12, 12, 7, 17}));
  for (const SweepSpec& s : specs) {
    EXPECT_EQ(s.plotted, run.context.tracked);
    EXPECT_FALSE(s.shading);
    // A ratio group needs no special spacing, so every flag stays unset.
    EXPECT_FALSE(s.is_signed || s.log || s.integer_step || s.step);
  }
}

// Both inputs are 2 and y is their product, so the scores are identical and only a sort that
// preserves order keeps x first.
TEST(FiguresCandidates, EqualScoresKeepTheirOrder) {
  TrialRun run({{record("x", "number"), InputValue::from_float(2)},
                {record("x2", "number"), InputValue::from_float(2)}},
               50, [](const InputArgs& a) { return answer_of(arg_number(a, "x") * arg_number(a, "x2")); });
  std::vector<SweepSpec> specs = run.run();
  ASSERT_EQ(specs.size(), 2u);
  EXPECT_EQ(specs[0].input, "x");
  EXPECT_EQ(specs[1].input, "x2");
}

// Each answer moves only at a probe of one particular group, so the flags of the resulting sweep
// show which group decided, and the solve count shows where the trials stopped.
TEST(FiguresCandidates, DecidingGroupSetsTheFlags) {
  using Answer = std::function<RunResult(const InputArgs&)>;
  const auto x_of = [](const InputArgs& a) { return arg_number(a, "x"); };
  const struct {
    const char* name;
    Answer answer;
    // Counts add up through the groups. The half step decides after 6 + 2 = 8 solves, the whole
    // step after 10, the signed group after 12. The log group runs all four of its probes, giving
    // 16, although 20, its second, already moves the answer.
    size_t solves;  // v = 2: ratio 6, step 4, signed 2, log 4
    bool is_signed, log;
    std::optional<double> step;
  } cases[] = {
      {"a ratio group", [=](const InputArgs& a) { return answer_of(x_of(a)); }, 2, false, false, std::nullopt},
      {"the half step", [=](const InputArgs& a) { return answer_of(x_of(a) == 2.5 ? 1 : 0); }, 8, false, false, 0.5},
      {"the whole step", [=](const InputArgs& a) { return answer_of(x_of(a) == 3 ? 1 : 0); }, 10, false, false, 1.0},
      {"the signed group", [=](const InputArgs& a) { return answer_of(x_of(a) < 0 ? 1 : 0); }, 12, true, false, std::nullopt},
      {"the logarithmic group", [=](const InputArgs& a) { return answer_of(x_of(a) > 15 ? 1 : 0); }, 16, false, true, std::nullopt},
  };
  for (const auto& c : cases) {
    TrialRun run({{record("x", "number"), InputValue::from_float(2)}}, 50, c.answer);
    std::vector<SweepSpec> specs = run.run();
    ASSERT_EQ(specs.size(), 1u) << c.name;
    EXPECT_EQ(t_calls.size(), c.solves) << c.name;
    EXPECT_EQ(specs[0].is_signed, c.is_signed) << c.name;
    EXPECT_EQ(specs[0].log, c.log) << c.name;
    EXPECT_EQ(specs[0].step, c.step) << c.name;
  }
  {
    // The full list of probes, in order, when nothing moves: the sweep is dropped.
    TrialRun run({{record("x", "number"), InputValue::from_float(2)}}, 50,
                 [](const InputArgs&) { return answer_of(1); });
    EXPECT_TRUE(run.run().empty());
    // In order: three ratio pairs, the half and whole steps around 2, the signed pair -2 and 6,
    // then a tenth, ten times, a third and three times the value. The value 6 occurs in two groups
    // and is solved both times.
    EXPECT_EQ(solved("x"), (std::vector<double>{0.6 * 2, 1.4 * 2, 0.9 * 2, 1.1 * 2, 0.99 * 2, 1.01 * 2,
                                                1.5, 2.5, 1, 3, -2, 6, 0.2, 20, 2.0 / 3, 6}));
  }
  {
    // Inside a text there is no step, no log group: ratio groups alone for an integer.
    TrialRun run({{record("buf", "text"), text("pH 7")}}, 50,
                 [](const InputArgs&) { return answer_of(1); });
    EXPECT_TRUE(run.run().empty());
    EXPECT_EQ(t_calls.size(), 12u);
  }
}

// The answer is 1 up to 12 and 5 above it, so only a probe beyond the bound can move it.
TEST(FiguresCandidates, IntegerStepWalksPastTheBound) {
  // The range stops at the bound 12, so the ratio groups never look above
  // it; the integer-step walk does, and stops after 8 answers.
  TrialRun run({{record("n", "integer"), InputValue::from_int(12)}}, 80,
               [](const InputArgs& a) { return answer_of(arg_number(a, "n") > 12 ? 5 : 1); });
  // The bound equals the user's own value, which leaves the ordinary probes no room upward.
  run.context.inputs[0].max = 12;
  std::vector<SweepSpec> specs = run.run();
  ASSERT_EQ(specs.size(), 1u);
  EXPECT_TRUE(specs[0].integer_step);
  std::vector<double> all = solved("n");
  // Guards the end() - 8 arithmetic below, which would be undefined on a shorter list.
  ASSERT_GE(all.size(), 8u);
  // The walk alternates one below and one above 12, then two, three and four away. 13 already
  // moves the answer at the second step, yet all eight positions are solved.
  EXPECT_EQ(std::vector<double>(all.end() - 8, all.end()),
            (std::vector<double>{11, 13, 10, 14, 9, 15, 8, 16}));
  // Checks every solve before the walk: none of them went past the bound.
  for (size_t i = 0; i + 8 < all.size(); ++i) EXPECT_LE(all[i], 12) << i;
}

// Rules pinned here: if a tracked item moves, the whole tracked list is plotted, even a constant
// z; otherwise the output that moved is used, and the later one on a tie. A changed label takes
// the shading ahead of the display item, which shades only when it is itself a label and none
// changed. For x = 2 the first pair is 1.2 and 2.8, and 2.8 passes the 2.5 threshold, so the label
// flips at once.
TEST(FiguresCandidates, WhatToPlotAndShade) {
  const auto x_of = [](const InputArgs& a) { return arg_number(a, "x"); };
  const struct {
    const char* name;
    std::function<RunResult(const InputArgs&)> answer;
    std::optional<std::string> display;
    std::vector<ItemRef> tracked;
    std::vector<ItemRef> plotted;
    std::optional<std::string> shading;
  } cases[] = {
      {"the tracked output moves", [=](const InputArgs& a) { return answer_of(x_of(a), 1); },
       std::nullopt, {{"y", std::nullopt}, {"z", std::nullopt}}, {{"y", std::nullopt}, {"z", std::nullopt}},
       std::nullopt},
      {"only another output moves", [=](const InputArgs& a) { return answer_of(1, x_of(a)); },
       std::nullopt, {{"y", std::nullopt}}, {{"z", std::nullopt}}, std::nullopt},
      {"tracked output not compared, two move equally: the later",
       [=](const InputArgs& a) { return answer_of(x_of(a), x_of(a)); }, std::nullopt,
       {{"q", std::nullopt}}, {{"z", std::nullopt}}, std::nullopt},
      {"only a label moves",
       [=](const InputArgs& a) { return answer_of(1, 0, x_of(a) > 2.5 ? "wild" : "calm"); },
       std::nullopt, {{"y", std::nullopt}}, {}, "state"},
      {"a label and a value move",
       [=](const InputArgs& a) { return answer_of(x_of(a), 1, x_of(a) > 2.5 ? "wild" : "calm"); },
       "y", {{"y", std::nullopt}}, {{"y", std::nullopt}}, "state"},
      {"no label changed: the display item shades",
       [=](const InputArgs& a) { return answer_of(x_of(a)); }, "state", {{"y", std::nullopt}},
       {{"y", std::nullopt}}, "state"},
  };
  for (const auto& c : cases) {
    TrialRun run({{record("x", "number"), InputValue::from_float(2)}}, 50, c.answer);
    run.context.display_item = c.display;
    // Replaces the default of y. The item q in one case is not among the outputs, so it can never
    // be seen to move.
    run.context.tracked = c.tracked;
    std::vector<SweepSpec> specs = run.run();
    ASSERT_EQ(specs.size(), 1u) << c.name;
    EXPECT_EQ(specs[0].plotted, c.plotted) << c.name;
    EXPECT_EQ(specs[0].shading, c.shading) << c.name;
  }
}

// At x = 1.2, y falls from 4096 to about 8.9, and the difference over the sum is about 0.996, just
// short of 1. For x2 = 3 the upper ratio probe 4.2 passes 3.5 and flips the label. x2 comes second
// in the request, so its lead can only come from the score.
TEST(FiguresCandidates, ALabelChangeOutweighsAnyRelativeChange) {
  // x moves y by a relative 0.99 at its first probe; x2 flips a label only
  // (score 1) and so ranks ahead.
  TrialRun run({{record("x", "number"), InputValue::from_float(2)},
                {record("x2", "number"), InputValue::from_float(3)}},
               50, [](const InputArgs& a) {
                 return answer_of(std::pow(arg_number(a, "x"), 12), 0,
                                  arg_number(a, "x2") > 3.5 ? "wild" : "calm");
               });
  std::vector<SweepSpec> specs = run.run();
  ASSERT_EQ(specs.size(), 2u);
  EXPECT_EQ(specs[0].input, "x2");
  EXPECT_EQ(specs[0].shading, "state");
  EXPECT_EQ(specs[1].input, "x");
}

// The constant answer makes every trial run as long as it can. After x, 30 - 16 = 14 solves are
// left; x2 uses 12 for its ratio, step and signed probes, and the 2 remaining cannot pay for its
// log group of four.
TEST(FiguresCandidates, TrialsEndWhenTheBudgetRunsLow) {
  // 30 left: three sweeps pass the cut. x takes all 16 probes, x2 probes
  // until 2 are left, and n, with fewer than 3 left, is never tried.
  TrialRun run({{record("x", "number"), InputValue::from_float(2)},
                {record("x2", "number"), InputValue::from_float(3)},
                {record("n", "integer"), InputValue::from_int(5)}},
               30, [](const InputArgs&) { return answer_of(1); });
  EXPECT_TRUE(run.run().empty());
  EXPECT_EQ(t_calls.size(), 28u);
  EXPECT_EQ(figures_samples_left(run.budget), 2u);
  // n kept the user's value 5 in every recorded solve, which confirms that the 28 solves were
  // spent on x and x2 alone.
  for (const double n : solved("n")) EXPECT_EQ(n, 5);
}

}}  // namespace
}  // namespace qd
