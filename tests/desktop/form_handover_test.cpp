// A form filled from a question: each box shows the question's value in the
// asker's own marks and reads as exactly the value the reader placed, until
// the person edits it; edited, it reads as typed on that page. Every
// documented question's form, computed unchanged, gives the question's
// values, on a computer that writes decimals with a point and on one that
// writes them with a comma.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/app.h"
#include "compute/compute.h"
#include "data/data.h"
#include "form/form.h"
#include "form/form_fill.h"
#include "form/form_hints.h"
#include "form/form_reading.h"
#include "form/form_unread.h"
#include "form/question.h"
#include "json/json.h"
#include "solve/request.h"

#include "../support/form_rows.h"

namespace qd::desktop {
namespace { namespace QD_UNITY_ID {

constexpr NumberConvention kPointComputer{'.', ','};
constexpr NumberConvention kCommaComputer{',', '.'};

InputRow& row_of(InputForm& form, std::string_view name) { return qd::test::row_named(form, name); }

// The value the row reads as on its page (SI for a quantity), or NaN when
// it is refused.
double read_value(const InputForm& form, const InputRow& row) {
  const TypedReading r = form_row_reading(row, form_reading_context(form));
  return r.ok() && !r.value->is_list ? r.value->value : std::nan("");
}

bool near(double a, double b) { return std::fabs(a - b) <= 1e-12 * std::max(std::fabs(a), std::fabs(b)); }

// The form of the reading's capability filled from it, as the window fills it.
InputForm filled(const QuestionReading& reading, std::string_view question, NumberConvention system) {
  InputForm form = *form_build(reading.hit.key);
  form.number_convention = system;
  if (form.choose_target && reading.target) form.target = *reading.target;
  form_fill_from_question(form, reading, std::string(question));
  return form;
}

QuestionReading asked(std::string_view question, NumberConvention system, std::optional<AskSolved>& solved) {
  QuestionResult r = question_ask(question, solved, system);
  if (!std::holds_alternative<QuestionReading>(r)) {
    ADD_FAILURE() << "no capability reads: " << question;
    return {};
  }
  return std::get<QuestionReading>(std::move(r));
}

// --- what the boxes show and read ----------------------------------------------------------------

TEST(FormHandover, EachBoxShowsTheAskersMarksAndReadsAsTheQuestionRead) {
  struct Box {
    const char* name;
    const char* shown;  // what the value box shows; nullptr: not checked
    const char* unit;   // what the unit box shows; nullptr: not checked
    double value;       // what it reads as (SI for a quantity)
  };
  struct Case {
    const char* question;
    NumberConvention system;
    const char* key;
    std::vector<Box> boxes;
  };
  const std::vector<Case> cases = {
      // A comma writer's decimal stays written with a comma, on either computer.
      {"C1V1 dilution: C1 = 0,4 M, C2 = 8 mM, V2 = 10 mL", kPointComputer, "cmb_c1v1_dilution",
       {{"C1", "0,4", "mol/L", 400.0}, {"C2", "8", "mmol/L", 8.0}, {"V2", "10", "mL", 1e-5}}},
      {"C1V1 dilution: C1 = 0,4 M, C2 = 8 mM, V2 = 10 mL", kCommaComputer, "cmb_c1v1_dilution",
       {{"C1", "0,4", "mol/L", 400.0}, {"C2", "8", "mmol/L", 8.0}, {"V2", "10", "mL", 1e-5}}},
      // A point writer's stays with a point, even where the computer writes commas.
      {"C1V1 dilution: C1 = 0.4 M, C2 = 8 mM, V2 = 10 mL", kCommaComputer, "cmb_c1v1_dilution",
       {{"C1", "0.4", "mol/L", 400.0}, {"C2", "8", "mmol/L", 8.0}, {"V2", "10", "mL", 1e-5}}},
      // Four decimals say a decimal point: the insert is 36.431 bp as asked,
      // not 36431 bp, which "36.431" in a box of base pairs would read as.
      {"How many clones to cover a 12000000 bp genome with 99% probability, I = 36.4310?", kPointComputer,
       "cmb_library_size", {{"I", "36.4310", nullptr, 36.431}, {"G", nullptr, nullptr, 12000000.0}, {"P", nullptr, nullptr, 0.99}}},
      {"How many clones to cover a 12000000 bp genome with 99% probability, I = 36.4310?", kCommaComputer,
       "cmb_library_size", {{"I", "36.4310", nullptr, 36.431}, {"G", nullptr, nullptr, 12000000.0}, {"P", nullptr, nullptr, 0.99}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.question) + (c.system.decimal == ',' ? " (comma computer)" : " (point computer)"));
    std::optional<AskSolved> solved;
    const QuestionReading reading = asked(c.question, c.system, solved);
    ASSERT_EQ(reading.hit.key, c.key);
    InputForm form = filled(reading, c.question, c.system);
    for (const Box& box : c.boxes) {
      SCOPED_TRACE(box.name);
      const InputRow& row = row_of(form, box.name);
      if (box.shown) {
        EXPECT_EQ(row.value, box.shown);
      }
      if (box.unit) {
        EXPECT_EQ(row.unit, box.unit);
      }
      EXPECT_PRED2(near, read_value(form, row), box.value);
      // The window's text, no one's writing.
      EXPECT_EQ(row.window_value, row.value);
    }
  }
}

TEST(FormHandover, EditedABoxReadsAsTypedOnThePageOfTheQuestion) {
  // The question writes decimals with a comma: "1.750" typed in V2 sets
  // thousands apart, 1750 mL, as the question itself would read it; on a
  // point writer's page it is 1.75 mL.
  const std::string comma = "C1V1 dilution: C1 = 0,4 M, C2 = 8 mM, V2 = 10 mL";
  const std::string point = "C1V1 dilution: C1 = 0.4 M, C2 = 8 mM, V2 = 10 mL";
  for (const NumberConvention system : {kPointComputer, kCommaComputer}) {
    std::optional<AskSolved> solved;
    InputForm form = filled(asked(comma, system, solved), comma, system);
    row_of(form, "V2").value = "1.750";
    EXPECT_PRED2(near, read_value(form, row_of(form, "V2")), 1.75e-3);
    // The question's own writing of it reads the same.
    std::optional<AskSolved> again;
    const QuestionReading with_v2 = asked("C1V1 dilution: C1 = 0,4 M, C2 = 8 mM, V2 = 1.750 mL", system, again);
    const ValueReading* v2 = question_value_reading(with_v2, "V2");
    ASSERT_NE(v2, nullptr);
    EXPECT_PRED2(near, form_placed_reading(*row_of(form, "V2").input, v2->request)->value->value, 1.75e-3);
    // The boxes not edited still read as the question's.
    EXPECT_PRED2(near, read_value(form, row_of(form, "C1")), 400.0);

    InputForm points = filled(asked(point, system, solved), point, system);
    row_of(points, "V2").value = "1.750";
    EXPECT_PRED2(near, read_value(points, row_of(points, "V2")), 1.75e-6);
  }
}

TEST(FormHandover, HowTheQuestionsTextWasReadIsSaidUnderItsBox) {
  // "58,443" reads as 58.443 only by the asker's other decimal comma.
  const std::string question = "molarity of 0,9 % w/v NaCl with molar mass 58,443 g/mol";
  std::optional<AskSolved> solved;
  InputForm form = filled(asked(question, kPointComputer, solved), question, kPointComputer);
  InputRow& mw = row_of(form, "MW");
  EXPECT_EQ(mw.value, "58,443");
  EXPECT_PRED2(near, read_value(form, mw), 0.058443);  // kg/mol
  const ReadingContext context = form_reading_context(form);
  EXPECT_EQ(form_reading_note(mw, form_row_reading(mw, context), context),
            "read as 58.443: your decimals have a comma, as in 0,9");
  // Typed over, the box says how the person's text reads.
  mw.value = "58,5";
  EXPECT_EQ(form_reading_note(mw, form_row_reading(mw, form_reading_context(form)), form_reading_context(form)), "");
}

// A reading made by hand: the value as the reader's request carries it, and
// no text of the question's to show.
QuestionReading placed(std::string key, std::string name, std::string shown, std::string unit, std::string request) {
  QuestionReading r;
  r.hit.key = std::move(key);
  r.hit.model = std::string(kModelId);
  r.inputs.push_back(ReadValue{name, std::move(shown), std::move(unit)});
  r.readings.push_back(ValueReading{std::move(name), std::move(request), "", "one_reading"});
  return r;
}

TEST(FormHandover, AValueWithoutTheQuestionsTextIsWrittenInTheComputersMark) {
  struct Case {
    NumberConvention system;
    const char* shown;
  };
  for (const Case& c : {Case{kPointComputer, "0.25"}, Case{kCommaComputer, "0,25"}, Case{{}, "0.25"}}) {
    InputForm form = filled(placed("cmb_c1v1_dilution", "C1", "0.25", "mol/L", "\"0.25 mol/L\""), "", c.system);
    const InputRow& c1 = row_of(form, "C1");
    EXPECT_EQ(c1.value, c.shown);
    EXPECT_EQ(c1.unit, "mol/L");
    EXPECT_PRED2(near, read_value(form, c1), 250.0);
  }
}

TEST(FormHandover, ABoxFilledFromAReadingIsNeverJudgedAgainUntilEdited) {
  // 36.431 bp placed with nothing of the question's to show: "36.431" in a
  // box of base pairs would read as 36431, so the box shows a fourth decimal.
  for (const NumberConvention system : {kPointComputer, kCommaComputer}) {
    InputForm form = filled(placed("cmb_library_size", "I", "36.431", "", "36.431"), "", system);
    InputRow& insert = row_of(form, "I");
    EXPECT_EQ(insert.value, system.decimal == ',' ? "36,4310" : "36.4310");
    EXPECT_PRED2(near, read_value(form, insert), 36.431);
    // Other boxes typed in change nothing of it.
    row_of(form, "G").value = "3000000000";
    EXPECT_PRED2(near, read_value(form, insert), 36.431);
    // Typed over, it is the person's: "36.431" of base pairs is 36431.
    insert.value = "36.431";
    EXPECT_PRED2(near, read_value(form, insert), 36431.0);
  }
  // A reading the box's text would not give on its own: the placed value
  // holds all the same while the box holds what was filled.
  InputForm form = filled(placed("cmb_library_size", "I", "36.431", "", "36.431"), "", kPointComputer);
  InputRow& insert = row_of(form, "I");
  insert.placed->shown_value = insert.value = "36.431";
  insert.window_value = insert.value;
  EXPECT_PRED2(near, read_value(form, insert), 36.431);
  // Written over by the window (Reset, a button), it is no longer placed.
  form_window_writes(insert, "36.431");
  EXPECT_PRED2(near, read_value(form, insert), 36431.0);
}

// --- the first empty box --------------------------------------------------------------------------

TEST(FormHandover, TheEmptyBoxTheWindowScrollsToSaysWhatWasNotRead) {
  InputForm form = *form_build("cmb_c1v1_dilution");
  form_window_writes(row_of(form, "V2"), "");
  form.question_focus = "V2";
  form.unread = {"5 uM"};
  EXPECT_EQ(form_row_question_note(form, row_of(form, "V2")), "not filled: \"5 uM\" in the question was not read");
  form.unread = {"5 uM", "1/20"};
  EXPECT_EQ(form_row_question_note(form, row_of(form, "V2")),
            "not filled: \"5 uM\" and \"1/20\" in the question were not read");
  // Only at the box the window took the person to, and only while it is empty.
  EXPECT_EQ(form_row_question_note(form, row_of(form, "C1")), std::nullopt);
  row_of(form, "V2").value = "10";
  EXPECT_EQ(form_row_question_note(form, row_of(form, "V2")), std::nullopt);
  // Nothing unread, nothing to repeat.
  row_of(form, "V2").value.clear();
  form.unread.clear();
  EXPECT_EQ(form_row_question_note(form, row_of(form, "V2")), std::nullopt);
}

// --- in the window ---------------------------------------------------------------------------------

TEST(FormHandover, TheWindowFillsTheFormAndRepeatsTheUnreadAtTheBoxItScrollsTo) {
  for (const NumberConvention system : {kPointComputer, kCommaComputer}) {
    std::vector<ComputeJob> jobs;
    AppServices services;
    services.start_compute = [&jobs](ComputeJob job) {
      jobs.push_back(std::move(job));
      return true;
    };
    services.start_rerender = [](RerenderJob) { return true; };
    services.number_convention = system;
    App app(true, std::move(services));
    // V2 is missing and "1/20" is no value of this capability's.
    app.question_text = "C1V1 dilution: C1 = 0,4 M, C2 = 8 mM, dilute 1/20";
    app_submit_question(app);
    CapabilityPage* page = app_capability_page(app);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->capability_id, "cmb_c1v1_dilution");
    InputForm& form = page->form;
    EXPECT_EQ(row_of(form, "C1").value, "0,4");
    EXPECT_PRED2(near, read_value(form, row_of(form, "C1")), 400.0);
    EXPECT_EQ(row_of(form, "V2").value, "");
    EXPECT_TRUE(jobs.empty());
    EXPECT_EQ(app.focus_input, "V2");
    EXPECT_EQ(form_row_question_note(form, row_of(form, "V2")), "not filled: \"1/20\" in the question was not read");
    // Typed in, the box says nothing more; "1.750" there is 1750 mL on this
    // comma writer's page.
    row_of(form, "V2").value = "1.750";
    EXPECT_EQ(form_row_question_note(form, row_of(form, "V2")), std::nullopt);
    EXPECT_PRED2(near, read_value(form, row_of(form, "V2")), 1.75e-3);
  }
}

// --- every documented question ----------------------------------------------------------------------

// A request's value as numbers and a unit: 36.431 and "36.431" as {36.431}
// and "", "0.4 mol/L" as {0.4} and "mol/L", [1.5, 2] and "[1.5, 2]" as
// {1.5, 2} and ""; nullopt for anything else.
struct Numbers {
  std::vector<double> x;
  std::string unit;
};
std::optional<Numbers> numbers_of(const JsonValue& v) {
  if (const std::optional<double> x = v.finite_number()) return Numbers{{*x}, ""};
  if (const JsonArray* items = v.as_array()) {
    Numbers n;
    for (const JsonValue& item : *items) {
      const std::optional<double> x = item.finite_number();
      if (!x) return std::nullopt;
      n.x.push_back(*x);
    }
    return n;
  }
  const std::string* text = v.as_string();
  if (text == nullptr || text->empty()) return std::nullopt;
  if (text->front() == '[') {
    JsonParseResult list = json_parse(*text);
    return list.ok() ? numbers_of(*list) : std::nullopt;
  }
  const size_t blank = text->find(' ');
  JsonParseResult number = json_parse(text->substr(0, blank));
  if (!number.ok() || !number->finite_number()) return std::nullopt;
  return Numbers{{*number->finite_number()}, blank == std::string::npos ? "" : text->substr(blank + 1)};
}

bool same_numbers(const Numbers& a, const Numbers& b) {
  if (a.unit != b.unit || a.x.size() != b.x.size()) return false;
  for (size_t k = 0; k < a.x.size(); ++k)
    if (!near(a.x[k], b.x[k])) return false;
  return true;
}

// The question with each decimal point between digits written as a comma.
std::string comma_written(std::string_view question) {
  std::string out(question);
  for (size_t i = 1; i + 1 < out.size(); ++i)
    if (out[i] == '.' && std::isdigit(static_cast<unsigned char>(out[i - 1])) &&
        std::isdigit(static_cast<unsigned char>(out[i + 1])))
      out[i] = ',';
  return out;
}

TEST(FormHandover, EveryDocumentedQuestionsFormComputedUnchangedGivesTheQuestionsValues) {
  const ModelEntry& entry = data_model_table().front();
  const Model& model = entry.model();
  size_t questions = 0, solved_alike = 0;
  for (const Procedure& procedure : model.procedures) {
    for (const std::string& documented : procedure.questions) {
     // As documented, and as a comma writer types it ("C1 = 0,4 M").
     for (const std::string& question : {documented, comma_written(documented)}) {
      for (const NumberConvention system : {kPointComputer, kCommaComputer}) {
        SCOPED_TRACE(question + (system.decimal == ',' ? " (comma computer)" : " (point computer)"));
        std::optional<AskSolved> solved;
        QuestionResult r = question_ask(question, solved, system);
        const QuestionReading* reading = std::get_if<QuestionReading>(&r);
        if (reading == nullptr) continue;
        ++questions;
        const InputForm form = filled(*reading, question, system);
        const FormReading read = form_read(form);
        // The form's request holds each value the reader placed, as placed.
        JsonParseResult request = json_parse(compute_request_text(form, read));
        ASSERT_TRUE(request.ok());
        const JsonValue* sent = request->find("inputs");
        ASSERT_NE(sent, nullptr);
        for (const ValueReading& how : reading->readings) {
          if (form.target && *form.target == how.name) continue;
          SCOPED_TRACE(how.name + " = " + how.request);
          JsonParseResult theirs = json_parse(how.request);
          ASSERT_TRUE(theirs.ok());
          const std::optional<Numbers> placed = numbers_of(*theirs);
          if (!placed) continue;  // a text, a choice: sent as shown
          const JsonValue* value = sent->find(how.name);
          ASSERT_NE(value, nullptr);
          const std::optional<Numbers> mine = numbers_of(*value);
          ASSERT_TRUE(mine.has_value()) << json_write(*value);
          // The same unit text where the reader wrote one; a bare number is
          // SI in both.
          EXPECT_TRUE(same_numbers(*mine, *placed) ||
                      (placed->unit != mine->unit && !placed->unit.empty() && mine->x.size() == placed->x.size()))
              << json_write(*value);
        }
        // Computed, it answers as the reader's own solve did.
        if (!solved) continue;
        const auto [mine, request_text] = compute_capability(entry, form);
        const ComputedAnswer theirs =
            compute_read_answer(answer_json_text(solved->last.answer), form, read, entry);
        EXPECT_EQ(mine.outcome, theirs.outcome) << mine.message;
        EXPECT_EQ(mine.lines, theirs.lines);
        ++solved_alike;
      }
     }
    }
  }
  EXPECT_GT(questions, 800u);
  EXPECT_GT(solved_alike, 600u);
}

}}  // namespace
}  // namespace qd::desktop
