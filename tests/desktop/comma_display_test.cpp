// Numbers written as the person reads them: where the system writes
// decimals with a comma (and the page shows no point of the person's), the
// answer's lines, what Copy copies, the notes under boxes, the messages,
// the boxes the window fills and the figures write decimals with a comma;
// elsewhere nothing changes. Whatever the convention, Copy pasted into its
// input's box reads as the value it copies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/app.h"
#include "compute/compute.h"
#include "compute/compute_units.h"
#include "compute/workers.h"
#include "data/data.h"
#include "form/form.h"
#include "form/form_reading.h"
#include "json/json.h"
#include "pack/reading_context.h"
#include "pack/typed_value.h"
#include "platform/number_convention.h"
#include "text/decimal_mark.h"
#include "../support/form_rows.h"

namespace qd::desktop {
namespace { namespace QD_UNITY_ID {

using namespace qd::test;

constexpr NumberConvention kPoint{};                // a point, or a system that says nothing
constexpr NumberConvention kGerman{',', '.'};       // de_DE.UTF-8
constexpr NumberConvention kCommaNarrowBlank{',', 0};  // fr_FR: a blank between digit groups

// --- the mark the window writes with ------------------------------------------------------

// The person's own mark where their typing shows one (a comma writer on a
// point computer reads "4.383" as 4383, so is written "4,383"); else the
// system's.
TEST(CommaDisplay, TheMarkFollowsThePersonElseTheSystem) {
  struct Case {
    const char* writing;
    NumberConvention system;
    char mark;
  };
  const Case cases[] = {
      {"", kGerman, ','},
      {"", kCommaNarrowBlank, ','},
      {"", kPoint, '.'},
      {"C = 0,2 M", kGerman, ','},
      {"C = 0.2 M", kGerman, '.'},     // the person writes points on this computer
      {"C = 0,2 M", kPoint, ','},      // a comma writer on a point computer
      {"C = 0.2 M", kPoint, '.'},
      {"V = 2,500 mL", kGerman, ','},  // reads two ways: no evidence of the person's
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.writing);
    EXPECT_EQ(written_decimal_mark(reading_context_of(c.writing, c.system)), c.mark);
  }
}

// --- the lines and Copy ----------------------------------------------------------------

// The text each line shows and Copy copies, with a point and with a comma.
// Digits are never grouped; e-notation stays where the line writes it; a
// list's entries are set apart by ";" where its decimals have a comma; a
// text is no number.
TEST(CommaDisplay, LinesAndCopyOnBothMarks) {
  struct Case {
    AnswerLine line;
    const char* shown_point;
    const char* copy_point;
    const char* shown_comma;
    const char* copy_comma;
  };
  const Case cases[] = {
      {{"m", "", "4.383", "4.383", "g"}, "4.383", "4.383 g", "4,383", "4,383 g"},
      {{"c", "", "0.333333", "0.333333333333", "mol/L"}, "0.333333", "0.333333333333 mol/L", "0,333333",
       "0,333333333333 mol/L"},
      {{"RCF", "", "13000", "13000", "x g"}, "13000", "13000 x g", "13000", "13000 x g"},
      {{"N", "", "1.2e+07", "12000000", ""}, "1.2e+07", "12000000", "1,2e+07", "12000000"},
      {{"V1", "", "5e-07", "5e-07", "m^3"}, "5e-07", "5e-07 m^3", "5e-07", "5e-07 m^3"},
      {{"k", "", "1.5e-07", "1.5e-07", "1/s"}, "1.5e-07", "1.5e-07 1/s", "1,5e-07", "1,5e-07 1/s"},
      {{"dG", "", "-2.5", "-2.5", "kJ/mol"}, "-2.5", "-2.5 kJ/mol", "-2,5", "-2,5 kJ/mol"},
      {{"t", "", "[0.5, 1.5, 2]", "[0.5, 1.5, 2]", "h"}, "[0.5, 1.5, 2]", "[0.5, 1.5, 2] h", "[0,5; 1,5; 2]",
       "[0,5; 1,5; 2] h"},
      {{"t", "", "[2, 4, 8]", "[2, 4, 8]", "h"}, "[2, 4, 8]", "[2, 4, 8] h", "[2, 4, 8]", "[2, 4, 8] h"},
      {{"t", "", "[0.5]", "[0.5]", "h"}, "[0.5]", "[0.5] h", "[0.5]", "[0.5] h"},
      {{"m", "", "[4.383]", "[4.383]", "g"}, "[4.383]", "[4.383] g", "[4.3830]", "[4.3830] g"},
      {{"site", "", "GAATTC", "GAATTC", ""}, "GAATTC", "GAATTC", "GAATTC", "GAATTC"},
      {{"name", "", "v1.2", "v1.2", ""}, "v1.2", "v1.2", "v1.2", "v1.2"},
      {{"ok", "", "true", "true", ""}, "true", "true", "true", "true"},
      {{"names", "", "[\"a.1\", \"b\"]", "[\"a.1\", \"b\"]", ""}, "[\"a.1\", \"b\"]", "[\"a.1\", \"b\"]",
       "[\"a.1\", \"b\"]", "[\"a.1\", \"b\"]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line.full_value);
    const AnswerLine point = compute_line_with_mark(c.line, '.');
    EXPECT_EQ(point, c.line);
    EXPECT_EQ(app_copy_text(point), c.copy_point);
    const AnswerLine comma = compute_line_with_mark(c.line, ',');
    EXPECT_EQ(comma.shown_value, c.shown_comma);
    EXPECT_EQ(app_copy_text(comma), c.copy_comma);
    EXPECT_EQ(comma.unit, c.line.unit);
  }
  // The value beside a line in SI: its number with the mark, its unit as it is.
  EXPECT_EQ(text_with_decimal_mark("0.0005 m^3", ','), "0,0005 m^3");
  EXPECT_EQ(text_with_decimal_mark("5e-07 m^3", ','), "5e-07 m^3");
  EXPECT_EQ(text_with_decimal_mark("[0.5, 1.5] kg", ','), "[0,5; 1,5] kg");
  EXPECT_EQ(text_with_decimal_mark("0.0005 m^3", '.'), "0.0005 m^3");
}

// What the window writes with a comma reads back, in a box of the line's
// quantity on a German computer with nothing else typed, as the value the
// point text means: e-notation, a negative value, a list of decimals, a
// list of whole numbers, and a list of one, in brackets as a line writes it
// and alone as a list box holds it.
TEST(CommaDisplay, CommaTextsReadBackAsTheirValues) {
  struct Case {
    const char* point;  // as the program writes it with a point
    const char* si_unit;
    bool list;
    const char* written;
    std::vector<double> value;  // in SI
  };
  const Case cases[] = {
      {"4.383 g", "kg", false, "4,383 g", {0.004383}},
      {"0.333333333333 mol/L", "mol/m^3", false, "0,333333333333 mol/L", {333.333333333}},
      {"1.5e-07 1/s", "1/s", false, "1,5e-07 1/s", {1.5e-7}},
      {"-2.5 kJ/mol", "J/mol", false, "-2,5 kJ/mol", {-2500.0}},
      {"13000", "", false, "13000", {13000.0}},
      {"[0.5, 1.5, 2] h", "s", true, "[0,5; 1,5; 2] h", {1800.0, 5400.0, 7200.0}},
      {"[0.25, 4.383]", "", true, "[0,25; 4,383]", {0.25, 4.383}},
      {"[1.5, -2.5]", "", true, "[1,5; -2,5]", {1.5, -2.5}},
      {"[2, 4, 8] h", "s", true, "[2, 4, 8] h", {7200.0, 14400.0, 28800.0}},
      {"[0.5] h", "s", true, "[0.5] h", {1800.0}},
      {"[4.383]", "", true, "[4.3830]", {4.383}},
      {"0.5", "", true, "0.5", {0.5}},
      {"4.383", "", true, "4.3830", {4.383}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.point);
    InputForm form;
    form.number_convention = kGerman;
    form.rows.push_back(hand_row("x", "", "", c.si_unit, "", c.list ? "vector" : "number"));
    form.rows[0].value = text_with_decimal_mark(c.point, ',', form_row_marked_text(form.rows[0]));
    EXPECT_EQ(form.rows[0].value, c.written);
    const TypedReading read = form_row_reading(form.rows[0], form_reading_context(form));
    ASSERT_TRUE(read.ok()) << read.message;
    if (c.list) {
      ASSERT_EQ(read.value->list.size(), c.value.size());
      for (size_t k = 0; k < c.value.size(); ++k) {
        EXPECT_NEAR(read.value->list[k], c.value[k], 1e-9 * std::fabs(c.value[k]));
      }
    } else {
      EXPECT_NEAR(read.value->value, c.value[0], 1e-9 * std::fabs(c.value[0]));
    }
  }
}

// The boxes the window filled are written in the page's marks, and read
// as the value they held; what the person typed, and a text written with a
// decimal comma already, stay as they are.
TEST(CommaDisplay, TheWindowsOwnBoxesAreWrittenInThePagesMarks) {
  struct Case {
    const char* question;  // the page's question, the person's writing
    NumberConvention convention;
    const char* window_text;
    bool list;
    const char* shown;
    std::vector<double> value;
  };
  const Case cases[] = {
      {"", kGerman, "0.4", false, "0,4", {0.4}},
      {"", kGerman, "74.551", false, "74,551", {74.551}},
      {"", kGerman, "1.5, 2.5, 10", true, "1,5; 2,5; 10", {1.5, 2.5, 10.0}},
      {"", kGerman, "13000", false, "13000", {13000.0}},
      {"", kGerman, "52, 48, 55, 45", true, "52, 48, 55, 45", {52.0, 48.0, 55.0, 45.0}},
      {"", kGerman, "0.5", true, "0.5", {0.5}},
      {"C1 = 0,4 M", kGerman, "0,4", false, "0,4", {0.4}},
      {"C1 = 0.4 M, V2 = 10 mL", kGerman, "0.4", false, "0.4", {0.4}},
      {"", kPoint, "74.551", false, "74.551", {74.551}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.window_text) + " after " + c.question);
    InputForm form;
    form.question = c.question;
    form.number_convention = c.convention;
    form.rows.push_back(hand_row("x", c.window_text, "", "", "", c.list ? "vector" : "number"));
    form.rows.push_back(hand_row("typed", "", "", "", ""));
    form.rows[1].value = "2.500";  // the person's, which says nothing of their marks
    app_write_window_numbers(form);
    EXPECT_EQ(form.rows[0].value, c.shown);
    EXPECT_EQ(form.rows[0].window_value, c.shown);
    EXPECT_EQ(form.rows[1].value, "2.500");
    const TypedReading read = form_row_reading(form.rows[0], form_reading_context(form));
    ASSERT_TRUE(read.ok()) << read.message;
    if (c.list) {
      EXPECT_EQ(read.value->list, c.value);
    } else {
      EXPECT_DOUBLE_EQ(read.value->value, c.value[0]);
    }
  }
}

// --- the one writer: sentences, lists, figure texts --------------------------------------

// The program's numbers take the mark; a list is set apart by "; " where
// any of its entries has a decimal comma and by ", " where none has, so
// that a comma reader counts its entries right; a list of one decimal
// keeps its point; what the text quotes of the person stays as they wrote
// it. A point leaves every text as it is.
TEST(CommaDisplay, TheOneWriterOfADecimalComma) {
  struct Case {
    const char* point;
    const char* comma;
    MarkedText kind = MarkedText::sentence;
  };
  const Case cases[] = {
      {"read as 84.007: this computer writes decimals with a comma",
       "read as 84,007: this computer writes decimals with a comma"},
      {"read as 47200: 47.2 is too small for MW", "read as 47200: 47,2 is too small for MW"},
      {"Computed in 0.8 ms on this computer.", "Computed in 0,8 ms on this computer."},
      {"A260 of 0.5 at pH 7.4.", "A260 of 0,5 at pH 7,4."},
      {"read as factor 400000", "read as factor 400000"},
      {"k = 1.5e-07 1/s", "k = 1,5e-07 1/s"},
      // The person's example and their quoted writing.
      {"read as 2.5: your decimals have a comma, as in 12.500,5",
       "read as 2,5: your decimals have a comma, as in 12.500,5"},
      {"read as 13000: your decimals have a comma, as in 1.000.000, so a point sets thousands apart",
       "read as 13000: your decimals have a comma, as in 1.000.000, so a point sets thousands apart"},
      {"C1 = \"0.4\" is not a concentration; 0.5 is", "C1 = \"0.4\" is not a concentration; 0,5 is"},
      {"\u201c0.4 M\u201d was not read; 1.5 was", "\u201c0.4 M\u201d was not read; 1,5 was"},
      // A word's digits and a number with more than one mark are no decimal.
      {"x2.5 and 1.000.000 and 12,500.5", "x2.5 and 1.000.000 and 12,500.5"},
      // Lists: one separator for the whole list, whatever its entries' signs.
      {"read as 0.5, 1.5, 2: the list", "read as 0,5; 1,5; 2: the list"},
      {"read as 2, 4, 0.5: the list", "read as 2; 4; 0,5: the list"},
      {"x 1.5, -2.5", "x 1,5; -2,5"},
      {"x 1.5, \u22122.5", "x 1,5; \u22122,5"},
      {"(x, y) = (-1.5, 2.25)", "(x, y) = (-1,5; 2,25)"},
      {"at 2, 4 and 8 h", "at 2, 4 and 8 h"},
      {"counts 52, 48 and 55", "counts 52, 48 and 55"},
      {"[0.5, 1.5, 2]", "[0,5; 1,5; 2]"},
      {"[2, 4, 8]", "[2, 4, 8]"},
      {"0.5 mL, 1.5 mL", "0,5 mL, 1,5 mL"},
      // A list of one: "[0,5]" reads as 0 and 5.
      {"[0.5] h", "[0.5] h"},
      {"[-4.383]", "[-4.3830]"},
      {"read as 0.5", "read as 0,5"},
      // A list box's text: a number alone is a list of one.
      {"0.5", "0.5", MarkedText::list},
      {" 4.383 ", " 4.3830 ", MarkedText::list},
      {"1.5, 2.5, 10", "1,5; 2,5; 10", MarkedText::list},
      {"52, 48, 55, 45", "52, 48, 55, 45", MarkedText::list},
      {"4.383", "4,383"},
      // Ends that stop short.
      {"", ""},
      {"\"0.5 is open", "\"0.5 is open"},
      {"as in ", "as in "},
      {"5. 0.5.", "5. 0,5."},
      {"0.5, ", "0,5, "},
      {"2.5e", "2,5e"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.point);
    EXPECT_EQ(text_with_decimal_mark(c.point, ',', c.kind), c.comma);
    EXPECT_EQ(text_with_decimal_mark(c.point, '.', c.kind), c.point);
  }
}

// --- every worked line's Copy, pasted back ----------------------------------------------

// Every capability id of the catalogue, in its order.
std::vector<std::string> catalogue_ids() {
  std::vector<std::string> ids;
  const IndexModel* model = data_catalogue_model(data_model_table().front().id);
  if (model == nullptr) return ids;
  for (const IndexTopic& topic : model->topics) {
    for (const CapabilityTriple& triple : topic.caps) ids.emplace_back(triple.id);
  }
  return ids;
}

// Equal within `digits` significant digits.
bool same_number(double a, double b, double digits) {
  return std::fabs(a - b) <= std::pow(10.0, -digits) * std::max(std::fabs(a), std::fabs(b));
}

bool same_reading(const TypedValue& a, const TypedValue& b, double digits = 9) {
  if (a.is_list != b.is_list) return false;
  if (!a.is_list) return same_number(a.value, b.value, digits);
  if (a.list.size() != b.list.size()) return false;
  for (size_t k = 0; k < a.list.size(); ++k) {
    if (!same_number(a.list[k], b.list[k], digits)) return false;
  }
  return true;
}

// The unit the engine gave a line's value in: beside it where the line
// shows another, else the line's own.
std::string engine_unit(const AnswerLine& line, std::string_view in_si) {
  if (in_si.empty()) return line.unit;
  const size_t end = in_si.starts_with('[') ? in_si.find("] ") : in_si.find(' ');
  if (end == std::string_view::npos) return {};
  return std::string(in_si.substr(end + (in_si.starts_with('[') ? 2 : 1)));
}

// For every worked example: the window's own boxes, written with the page's
// mark, read and compute what they do with a point; and each line, copied
// and pasted into a box of its quantity, reads as the value the line stands
// for (its value as the engine gave it, read with no doubt).
TEST(CommaDisplay, EveryWorkedLinesCopyReadsBackInItsBoxOnBothConventions) {
  const ModelEntry& entry = data_model_table().front();
  size_t pasted = 0;
  for (const std::string& id : catalogue_ids()) {
    std::optional<InputForm> built = form_build(id);
    if (!built) continue;
    {
      const InputForm& point = *built;
      const ComputedAnswer point_answer = compute_capability(entry, point).first;
      if (!point_answer.solved) continue;
      for (const NumberConvention convention : {kPoint, kGerman}) {
        SCOPED_TRACE(id + (convention.decimal == ',' ? ", comma" : ", point"));
        InputForm form = point;
        form.number_convention = convention;
        app_write_window_numbers(form);
        const char mark = written_decimal_mark(form_reading_context(form));
        EXPECT_EQ(mark, convention.decimal == ',' ? ',' : '.');
        const FormReading read = form_read(form);
        const FormReading point_read = form_read(point);
        ASSERT_EQ(read.rows.size(), point_read.rows.size());
        for (size_t k = 0; k < read.rows.size(); ++k) {
          const std::optional<TypedReading>& a = read.rows[k].reading;
          const std::optional<TypedReading>& b = point_read.rows[k].reading;
          ASSERT_EQ(a.has_value(), b.has_value());
          if (a && b && b->ok()) {
            EXPECT_TRUE(a->ok() && same_reading(*a->value, *b->value))
                << read.rows[k].row->name() << " = " << read.rows[k].value << ": " << a->message;
          }
        }
        const ComputedAnswer answer = compute_capability(entry, form).first;
        ASSERT_EQ(answer.lines, point_answer.lines);
        for (size_t i = 0; i < answer.lines.size(); ++i) {
          const AnswerLine& line = answer.lines[i];
          const std::string& in_si = answer.lines_in_si[i];
          const bool list = line.full_value.starts_with('[');
          // The box of the line's quantity: the page's own where it has one
          // (V1 into V2's box), else one made for it.
          const std::string si_unit = engine_unit(line, in_si);
          InputForm pasted_form = form;
          const auto own = std::find_if(pasted_form.rows.begin(), pasted_form.rows.end(), [&](const InputRow& r) {
            return r.input != nullptr && r.si_unit() == si_unit && (r.type() == "vector") == list;
          });
          const size_t at = static_cast<size_t>(own - pasted_form.rows.begin());
          if (at == pasted_form.rows.size()) {
            pasted_form.rows.push_back(hand_row("pasted", "", "", si_unit, "", list ? "vector" : "number"));
          }
          InputRow& box = pasted_form.rows[at];
          // The value the line stands for: the engine's own, read with no
          // doubt (to the six digits the line shows it with beside).
          const std::string meant_text = in_si.empty() ? app_copy_text(line) : in_si;
          const TypedReading meant = typed_value_read(*box.input, meant_text, "", kNoReadingEvidence);
          if (!meant.ok()) continue;  // not a value a box takes: a text, or out of the box's range
          box.value = app_copy_text(compute_line_with_mark(line, mark));
          box.unit.clear();
          const TypedReading read = form_row_reading(box, form_reading_context(pasted_form));
          ASSERT_TRUE(read.ok()) << line.symbol << ": " << box.value << ": " << read.message;
          EXPECT_TRUE(same_reading(*read.value, *meant.value, in_si.empty() ? 9 : 5))
              << line.symbol << ": " << box.value << " read as " << read.value->value << ", not "
              << meant.value->value;
          ++pasted;
        }
      }
    }
  }
  // Enough lines are inputs too for the property to say something.
  EXPECT_GE(pasted, 40u);
}

// --- the shapes: a pasted Copy, a note, the figures -----------------------------

// The answer "m = 4.383 g" copied on a German computer is "4,383 g", which
// its mass box reads as 4.383 g, not 4383 g; on a point computer it stays
// "4.383 g" and reads the same.
TEST(CommaDisplay, ACopiedMassReadsBackAsItsValue) {
  const AnswerLine mass{"m", "mass", "4.383", "4.383", "g"};
  for (const NumberConvention convention : {kPoint, kGerman}) {
    SCOPED_TRACE(convention.decimal == ',' ? "comma" : "point");
    InputForm form;
    form.number_convention = convention;
    form.rows.push_back(hand_row("m", "1", "g", "kg", "mass"));
    form.rows.push_back(hand_row("V", "2", "mL", "m^3", "volume"));
    const char mark = written_decimal_mark(form_reading_context(form));
    InputRow& box = form.rows[0];
    box.value = app_copy_text(compute_line_with_mark(mass, mark));
    box.unit.clear();
    EXPECT_EQ(box.value, convention.decimal == ',' ? "4,383 g" : "4.383 g");
    const TypedReading read = form_row_reading(box, form_reading_context(form));
    ASSERT_TRUE(read.ok()) << read.message;
    EXPECT_DOUBLE_EQ(read.value->value, 0.004383);  // kg
  }
}

// The note under a box on a German computer gives the reading in the
// system's marks: "84,007" typed in a molar mass box is read as 84.007 and
// said as "read as 84,007", which a person there reads as that value.
TEST(CommaDisplay, ANoteUnderABoxSaysTheReadingWithAComma) {
  InputForm form;
  form.number_convention = kGerman;
  form.rows.push_back(hand_row("MW", "84,007", "g/mol", "kg/mol", "molar mass"));
  form.rows[0].window_value.clear();  // the person typed it
  const ReadingContext context = form_reading_context(form);
  const TypedReading read = form_row_reading(form.rows[0], context);
  ASSERT_TRUE(read.ok()) << read.message;
  EXPECT_DOUBLE_EQ(read.value->value, 0.084007);
  const std::string note = text_with_decimal_mark(typed_value_note(*read.value), written_decimal_mark(context));
  EXPECT_TRUE(note.starts_with("read as 84,007")) << note;
  EXPECT_EQ(note.find("84.007"), std::string::npos) << note;
}

// The text a figure writes (between its tags): the numbers a person reads.
std::vector<std::string> figure_texts(const std::string& svg) {
  std::vector<std::string> texts;
  for (size_t open = svg.find("<text"); open != std::string::npos; open = svg.find("<text", open + 1)) {
    const size_t start = svg.find('>', open);
    const size_t end = svg.find("</text>", start);
    if (start == std::string::npos || end == std::string::npos) break;
    texts.push_back(svg.substr(start + 1, end - start - 1));
  }
  return texts;
}

bool has_decimal(const std::vector<std::string>& texts, char mark) {
  for (const std::string& t : texts) {
    for (size_t i = 1; i + 1 < t.size(); ++i) {
      if (t[i] == mark && std::isdigit(static_cast<unsigned char>(t[i - 1])) &&
          std::isdigit(static_cast<unsigned char>(t[i + 1])))
        return true;
    }
  }
  return false;
}

// The compute worker draws the figures in the page's marks: on a German
// computer their decimals have a comma; where the person writes points on
// that computer, and on a point computer, a point.
TEST(CommaDisplay, TheWorkerDrawsFiguresInThePagesMarks) {
  struct Case {
    NumberConvention convention;
    const char* typed_v2;  // the person's V2, or nullptr for the worked example's
    char mark;
  };
  const Case cases[] = {{kPoint, nullptr, '.'}, {kGerman, nullptr, ','}, {kGerman, "10.5", '.'}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.mark) + (c.typed_v2 ? c.typed_v2 : ""));
    std::optional<InputForm> form = form_build("cmb_c1v1_dilution");
    ASSERT_TRUE(form.has_value());
    form->number_convention = c.convention;
    app_write_window_numbers(*form);
    if (c.typed_v2 != nullptr) row_named(*form, "V2").value = c.typed_v2;
    EXPECT_EQ(compute_figure_convention(*form), c.mark == ',' ? kGerman : kPoint);

    auto [sender, receiver] = workers_result_channel();
    ComputeJob job;
    job.form = *form;
    job.model_entry = &data_model_table().front();
    job.sender = sender;
    workers_compute(std::move(job));
    std::optional<WorkerResult> result = receiver.try_receive();
    ASSERT_TRUE(result && result->computed());
    ASSERT_TRUE(result->computed()->answer.solved) << result->computed()->answer.message;
    std::vector<std::string> texts;
    for (const RenderedFigure& figure : result->computed()->figures) {
      for (std::string& t : figure_texts(figure.svg)) texts.push_back(std::move(t));
    }
    ASSERT_FALSE(texts.empty());
    EXPECT_TRUE(has_decimal(texts, c.mark));
    EXPECT_FALSE(has_decimal(texts, c.mark == ',' ? '.' : ',')) << testing::PrintToString(texts);
  }
}

}  // namespace QD_UNITY_ID
}  // namespace
}  // namespace qd::desktop
