// The self-test runner: its report's lines, its counts and its status.
#include "app/selftest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>

#include "data/data.h"
#include "lib.h"
#include "platform/platform.h"

namespace qd::desktop {
namespace { namespace QD_UNITY_ID {

// The self-test runs with its output and error text captured in a Report, and the printed lines,
// their counts and the exit status are checked against each other. run_selftest fills the Report,
// expect_report_shape checks what holds for each run, and the tests add what their own step should
// lead to. One test runs the real capabilities; others replace options.step with hand-made trials
// to produce crashes and undrawn figures at will. The closing lines are found by position from the
// end: ASK, MATH, then SUMMARY, so summary() needs a Report whose lines are filled.
struct Report {
  int status = -1;
  std::string out, err;
  std::vector<std::string> lines;

  std::vector<std::string> starting(std::string_view prefix) const {
    std::vector<std::string> found;
    for (const auto& line : lines) {
      // rfind from position 0 can match only at the start of the line, so a prefix found further
      // along does not count.
      if (line.rfind(prefix, 0) == 0) found.push_back(line);
    }
    return found;
  }
  // The number after "name=" in the SUMMARY line.
  long summary(const std::string& name) const { return field(lines.back(), name); }
  static long field(const std::string& line, const std::string& name) {
    std::smatch m;
    // The name must start the line or follow a space, and "=" must come right after it, so
    // "figures" does not match "figures_not_drawn=1". Group 1 is that leading space; the digits
    // are in group 2. A missing field gives -1, which no printed count can equal.
    if (!std::regex_search(line, m, std::regex("(^| )" + name + "=(\\d+)"))) return -1;
    return std::stol(m[2]);
  }
};

Report run_selftest(SelfTestOptions options) {
  Report run;
  // options is a copy, so the caller's callbacks stay as they were and the same options can be run
  // again. The lambdas refer to the local run, so they are good only until this function returns.
  options.out = [&](std::string_view text) { run.out.append(text); };
  options.err = [&](std::string_view text) { run.err.append(text); };
  run.status = selftest_run_with(options);
  std::istringstream in(run.out);
  for (std::string line; std::getline(in, line);) run.lines.push_back(line);
  return run;
}

const std::vector<std::string>& catalogue_keys() {
  // Built once and kept, in catalogue order topic by topic; tests pick keys by index from it. A
  // model that is not found gives an empty list.
  static const std::vector<std::string> keys = [] {
    std::vector<std::string> out;
    const IndexModel* model = data_catalogue_model(kModelId);
    if (model != nullptr) {
      for (const auto& topic : model->topics) {
        for (const auto& cap : topic.caps) out.push_back(cap.id);
      }
    }
    return out;
  }();
  return keys;
}

const std::string kLabelPrefix = "cell_molecular_biology/";

// Checks the lines every report has, whatever its counts.
void expect_report_shape(const Report& run) {
  // Six lines are the least a report can have: title, column heads, one model row, ASK, MATH and
  // SUMMARY. ASSERT leaves only this helper, so the calling test still goes on after a failure
  // here.
  ASSERT_GE(run.lines.size(), 6u) << run.out;
  EXPECT_EQ(run.lines[0], "Quendra Cell and Molecular Biology 1.2.0 self-test: 1 models");
  EXPECT_EQ(run.lines[1],
            "model                       caps  solved  figures  explain        ms");
  EXPECT_TRUE(std::regex_match(
      run.lines[2], std::regex("cell_molecular_biology {5}[ \\d]{5} [ \\d]{7} [ \\d]{8} [ \\d]{8} "
                               "[ \\d]{8}\\d")))
      << run.lines[2];
  // The 22-letter model name and 5 spaces make 27; the columns of 5, 7, 8, 8 and 9 characters with
  // four single spaces between them add 41, which gives 68.
  EXPECT_EQ(run.lines[2].size(), 68u);
  EXPECT_EQ(run.starting("ASK ").size(), 1u);
  EXPECT_EQ(run.starting("MATH ").size(), 1u);
  EXPECT_TRUE(std::regex_match(
      run.lines[run.lines.size() - 3],
      std::regex("ASK example_questions=\\d+ read_as_own_capability=\\d+ \\(\\d+\\.\\d%\\) "
                 "own_in_top6=\\d+ \\(\\d+\\.\\d%\\)")))
      << run.lines[run.lines.size() - 3];
  EXPECT_TRUE(std::regex_match(
      run.lines[run.lines.size() - 2],
      std::regex("MATH formulas=\\d+ typeset=\\d+ \\(\\d+\\.\\d\\d%\\) shown_as_text=\\d+ "
                 "conditions=\\d+ conditions_with_typeset_math=\\d+ failed=\\d+")))
      << run.lines[run.lines.size() - 2];
  // The slowest capability's label may be missing, which leaves empty parentheses.
  EXPECT_TRUE(std::regex_match(
      run.lines.back(),
      std::regex("SUMMARY models=1 capabilities=\\d+ solved=\\d+ not_answered=\\d+ crashed=\\d+ "
                 "figures=\\d+ \\(capabilities with figures \\d+\\) figures_not_drawn=\\d+ "
                 "explained=\\d+ slowest=\\d+ms \\((cell_molecular_biology/\\w+)?\\) "
                 "total=\\d+\\.\\ds threads=\\d+ => (PASS|FAIL)")))
      << run.lines.back();
  bool pass = run.lines.back().ends_with("=> PASS");
  EXPECT_EQ(run.status, pass ? 0 : 1);
  // Every line between the table and ASK is one of the listed kinds.
  for (size_t i = 3; i + 3 < run.lines.size(); ++i) {
    // The loop skips three lines at each end, so a report of six lines has nothing to check here.
    const std::string& line = run.lines[i];
    EXPECT_TRUE(line.starts_with("  not answered: " + kLabelPrefix) ||
                line.starts_with("  crashed: " + kLabelPrefix) ||
                line.starts_with("  figure not drawn: " + kLabelPrefix))
        << line;
  }
  EXPECT_EQ(run.summary("capabilities"), static_cast<long>(catalogue_keys().size()));
  // The list stops at 40 lines while the count goes on: 50 unanswered capabilities print 40 lines
  // and not_answered=50. Undrawn figures follow the same rule; crashes are listed without a limit.
  EXPECT_EQ(run.starting("  not answered: ").size(),
            std::min<size_t>(40, static_cast<size_t>(run.summary("not_answered"))));
  EXPECT_EQ(run.starting("  figure not drawn: ").size(),
            std::min<size_t>(40, static_cast<size_t>(run.summary("figures_not_drawn"))));
  EXPECT_EQ(run.starting("  crashed: ").size(), static_cast<size_t>(run.summary("crashed")));
}

TEST(SelfTest, EveryCapabilityTheModelHasIsSolvedAndNothingFails) {
  SelfTestOptions options;
  options.threads = selftest_thread_count(platform_processor_count());
  Report run = run_selftest(options);
  expect_report_shape(run);

  std::set<std::string> procedures;
  for (const auto& procedure : cmb::bio_model().procedures) procedures.insert(procedure.key);
  // Listed capabilities that the model has a procedure for. These must be solved, and the rest of
  // the list must be exactly the unanswered ones.
  long in_model = std::count_if(catalogue_keys().begin(), catalogue_keys().end(),
                                [&](const std::string& key) { return procedures.count(key) > 0; });
  const long listed = static_cast<long>(catalogue_keys().size());
  EXPECT_EQ(run.summary("solved"), in_model) << run.out;
  EXPECT_EQ(run.summary("not_answered"), listed - in_model);
  EXPECT_EQ(run.summary("crashed"), 0) << run.out;
  EXPECT_EQ(Report::field(run.lines[run.lines.size() - 2], "failed"), 0) << run.out;
  EXPECT_EQ(run.summary("threads"), static_cast<long>(options.threads));
  // A listed capability that does not answer is one the Model lacks.
  for (const std::string& line : run.starting("  not answered: ")) {
    // Cuts the fixed start and then everything from the colon on: "cmb_x: reason" leaves "cmb_x",
    // which can be looked up among the procedures.
    std::string key = line.substr(std::string("  not answered: ").size() + kLabelPrefix.size());
    key = key.substr(0, key.find(':'));
    EXPECT_EQ(procedures.count(key), 0u) << line;
  }
  EXPECT_TRUE(run.err.empty()) << run.err;
  // One listed capability without a procedure is enough to fail the run.
  EXPECT_EQ(run.status, in_model == listed ? 0 : 1);
}

CapabilityTrial solved_trial() {
  CapabilityTrial trial;
  trial.has_form = true;
  trial.answer.outcome = "SOLVED";
  trial.answer.solved = true;
  trial.answer.explanation = "explained";
  return trial;
}

TEST(SelfTest, CrashesFiguresWithoutImageAndLongListsAreReported) {
  const auto& keys = catalogue_keys();
  // Three keys are solved or crash and the rest go unanswered, so 44 keys leave at least 41, one
  // more than the list prints.
  ASSERT_GE(keys.size(), 44u);
  const std::string crashing = keys[1];
  const std::string drawn_badly = keys[2];
  const std::string missing = keys[3];
  SelfTestOptions options;
  options.threads = 3;
  options.step = [&](const ModelEntry&, std::string_view key) -> CapabilityTrial {
    // An exception leaving the step is what the runner counts as a crash; the other capabilities
    // must still be tried.
    if (key == crashing) throw std::runtime_error("boom");
    // A default trial has no form, which is reported as "not in the model's data" rather than with
    // an outcome.
    if (key == missing) return CapabilityTrial{};
    if (key == drawn_badly || key == keys[0]) {
      CapabilityTrial trial = solved_trial();
      RenderedFigure with_image, without_image;
      with_image.slug = "ok";
      // An image object with nothing in it is enough to count as drawn; without_image keeps its
      // null pointer and is reported by its slug.
      with_image.image = std::make_shared<const FigureImage>();
      without_image.slug = "sweep_x";
      trial.figures = {with_image};
      if (key == drawn_badly) trial.figures.push_back(without_image);
      return trial;
    }
    CapabilityTrial trial;
    trial.has_form = true;
    trial.answer.outcome = "INVALID_INPUT";
    trial.answer.message = "C1 must be a positive number.";
    return trial;
  };
  Report run = run_selftest(options);
  expect_report_shape(run);
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(run.lines.back().ends_with("threads=3 => FAIL")) << run.lines.back();
  // keys[0] and keys[2] are solved: a figure that was not drawn does not make its capability
  // unanswered.
  EXPECT_EQ(run.summary("solved"), 2);
  EXPECT_EQ(run.summary("crashed"), 1);
  EXPECT_EQ(run.summary("not_answered"), static_cast<long>(keys.size()) - 3);
  EXPECT_EQ(run.starting("  not answered: ").size(), 40u);
  // One figure from keys[0] and two from keys[2]; the undrawn one is counted too.
  EXPECT_EQ(run.summary("figures"), 3);
  EXPECT_EQ(run.summary("explained"), 2);
  EXPECT_EQ(run.summary("figures_not_drawn"), 1);
  EXPECT_NE(run.lines.back().find("(capabilities with figures 2)"), std::string::npos);
  EXPECT_EQ(run.starting("  crashed: "),
            std::vector<std::string>{"  crashed: " + kLabelPrefix + crashing});
  EXPECT_EQ(run.starting("  figure not drawn: "),
            std::vector<std::string>{"  figure not drawn: " + kLabelPrefix + drawn_badly +
                                     "#sweep_x"});
  auto not_answered = run.starting("  not answered: ");
  // Both lines looked for here must fall within the 40 printed, which is why the keys come from
  // the start of the catalogue.
  EXPECT_NE(std::find(not_answered.begin(), not_answered.end(),
                      "  not answered: " + kLabelPrefix + missing + ": not in the model's data"),
            not_answered.end());
  EXPECT_NE(std::find(not_answered.begin(), not_answered.end(),
                      "  not answered: " + kLabelPrefix + keys[4] +
                          ": INVALID_INPUT C1 must be a positive number."),
            not_answered.end());
  // Not verbose: the crash is only counted.
  EXPECT_TRUE(run.err.empty()) << run.err;
}

TEST(SelfTest, AllSolvedPassesWhateverTheQuestionsSayAndVerboseTellsOfCrashes) {
  SelfTestOptions options;
  options.threads = 1;
  options.verbose = true;
  options.step = [](const ModelEntry&, std::string_view) { return solved_trial(); };
  Report run = run_selftest(options);
  expect_report_shape(run);
  // Formula failures would fail the run too; they are checked by the real run.
  if (Report::field(run.lines[run.lines.size() - 2], "failed") == 0) {
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.lines.back().ends_with("threads=1 => PASS")) << run.lines.back();
  }
  // Verbose writes one start line for the model and, with no crash, nothing else.
  EXPECT_EQ(run.err, "start cell_molecular_biology\n");

  const std::string crashing = catalogue_keys().front();
  options.step = [&](const ModelEntry&, std::string_view key) -> CapabilityTrial {
    if (key == crashing) throw std::runtime_error("engine defect");
    return solved_trial();
  };
  Report crashed = run_selftest(options);
  EXPECT_EQ(crashed.status, 1);
  // Searched for rather than compared whole, since the error text holds the start line as well.
  EXPECT_NE(crashed.err.find(kLabelPrefix + crashing), std::string::npos) << crashed.err;
  EXPECT_NE(crashed.err.find("engine defect"), std::string::npos) << crashed.err;
}

TEST(SelfTest, ThreadCountFollowsTheProcessorsUpToEight) {
  struct Case {
    unsigned reported, threads;
  };
  // A reported count of 0 gives two threads, while a real single processor gives one; above eight
  // the count stays at eight.
  for (Case c : {Case{0, 2}, Case{1, 1}, Case{2, 2}, Case{8, 8}, Case{16, 8}, Case{128, 8}}) {
    EXPECT_EQ(selftest_thread_count(c.reported), c.threads) << c.reported;
  }
}

}}  // namespace
}  // namespace qd::desktop
