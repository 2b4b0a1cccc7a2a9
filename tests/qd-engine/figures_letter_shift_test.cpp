// The letter-shift chart over answers of a synthetic text capability: which
// input and answer texts are paired, the shift and label of each letter
// pair, the bar limit and its caption, and the texts that give no chart.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "figures/figures_bar_chart.h"
#include "figures/figures_letter_shift.h"
#include "figures/figures_records.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

constexpr const char* kNote = "rc = TCAGGATCGCAT";

FigureInputRecord declared(const char* name, const char* type) {
  FigureInputRecord r;
  r.name = name;
  r.type = type;
  return r;
}

// A capability with a text input `seq` (and a number input `n` declared
// before it), answering with the items given.
PlannerContext context_with(std::string seq, std::vector<NamedValue> items) {
  PlannerContext c;
  c.note = kNote;
  c.inputs = {declared("n", "number"), declared("seq", "text")};
  c.request = {{"n", InputValue::from_text("ACGT")}, {"seq", InputValue::from_text(std::move(seq))}};
  c.items = std::move(items);
  return c;
}

NamedValue text_item(const char* name, std::string value) {
  return {name, "", "", JsonValue(std::move(value))};
}

// The body the chart must draw for these labels and shifts.
std::string expected_body(const std::vector<std::string>& labels, const std::vector<double>& shifts) {
  BarSeries series;
  for (double s : shifts) series.values.push_back(s);
  const std::vector<BarSeries> all{series};
  return figures_bar_chart(labels, all, {}, "Letter in and out", "Shift in the alphabet", kNote);
}

TEST(FiguresLetterShift, ReverseComplementExample) {
  const std::optional<FigureDraft> d = figures_letter_shift_chart(
      context_with("ATGCGATCCTGA", {{"gc", "", "", JsonValue(0.5)},
                                    text_item("reverse_complement", "TCAGGATCGCAT")}));
  ASSERT_TRUE(d);
  EXPECT_EQ(d->title, "How far each letter of seq moves");
  EXPECT_EQ(d->caption,
            "For each letter of seq and the same position of reverse_complement: how many places "
            "along the alphabet (A to Z, wrapping round) it moved.");
  EXPECT_EQ(d->body, expected_body({"AT", "TC", "GA", "CG", "GG", "AA", "TT", "CC", "CG", "TC",
                                    "GA", "AT"},
                                   {19, 9, 20, 4, 0, 0, 0, 0, 4, 9, 20, 19}));
}

TEST(FiguresLetterShift, PairsAndShifts) {
  const struct {
    const char* name;
    std::string in, out;
    std::vector<std::string> labels;
    std::vector<double> shifts;
  } cases[] = {
      {"complement", "ATGC", "TACG", {"AT", "TA", "GC", "CG"}, {19, 7, 22, 4}},
      {"case kept in labels, ignored in shifts", "abc", "BCD", {"aB", "bC", "cD"}, {1, 1, 1}},
      {"other characters passed over", "a-b c", "q r s", {"aq", "br", "cs"}, {16, 16, 16}},
      {"moved back by one wraps", "bA", "az", {"ba", "Az"}, {25, 25}},
      {"letters outside ASCII passed over", "\xc3\xa9xy\xc3\x9f", "yz", {"xy", "yz"}, {1, 1}},
  };
  for (const auto& c : cases) {
    const std::optional<FigureDraft> d =
        figures_letter_shift_chart(context_with(c.in, {text_item("out", c.out)}));
    ASSERT_TRUE(d) << c.name;
    EXPECT_EQ(d->body, expected_body(c.labels, c.shifts)) << c.name;
  }
}

TEST(FiguresLetterShift, FortyBarsAtMost) {
  const struct {
    size_t letters;
    const char* caption_end;
  } cases[] = {
      {40, "it moved."},
      {41, "it moved (first 40 letters)."},
      {400, "it moved (first 40 letters)."},
  };
  for (const auto& c : cases) {
    const std::string in(c.letters, 'A'), out(c.letters, 'C');
    const std::optional<FigureDraft> d =
        figures_letter_shift_chart(context_with(in, {text_item("out", out)}));
    ASSERT_TRUE(d) << c.letters;
    EXPECT_TRUE(d->caption.ends_with(c.caption_end)) << d->caption;
    EXPECT_EQ(d->body, expected_body(std::vector<std::string>(40, "AC"), std::vector<double>(40, 2)))
        << c.letters;
  }
}

TEST(FiguresLetterShift, AnswersPassedOverForTheNextString) {
  // A number, a list and a string of another letter count are passed over.
  const std::optional<FigureDraft> d = figures_letter_shift_chart(context_with(
      "ACG", {{"count", "", "", JsonValue(3)},
              {"parts", "", "", JsonValue(JsonArray{JsonValue("UGC")})},
              text_item("short", "UG"),
              text_item("rna", "UGC")}));
  ASSERT_TRUE(d);
  EXPECT_TRUE(d->caption.starts_with("For each letter of seq and the same position of rna:"));
  EXPECT_EQ(d->body, expected_body({"AU", "CG", "GC"}, {20, 4, 22}));
}

TEST(FiguresLetterShift, TextInputsTriedInOrder) {
  // The first text input is too short for any answer; the second pairs up.
  PlannerContext c = context_with("A", {text_item("out", "BCD")});
  c.inputs.push_back(declared("other", "text"));
  c.request.push_back({"other", InputValue::from_text("abc")});
  const std::optional<FigureDraft> d = figures_letter_shift_chart(c);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->title, "How far each letter of other moves");

  // A first text input without a text value ends the search.
  c.request[1].value = InputValue::wrap_json(JsonValue(JsonArray{}));
  EXPECT_FALSE(figures_letter_shift_chart(c));
}

TEST(FiguresLetterShift, NoChart) {
  const struct {
    const char* name;
    std::string in;
    std::vector<NamedValue> items;
  } cases[] = {
      {"one letter", "A", {text_item("out", "T")}},
      {"2001 letters", std::string(2001, 'A'), {text_item("out", std::string(2001, 'T'))}},
      {"letter counts differ", "ACGT", {text_item("out", "ACG")}},
      {"no string answer", "ACGT", {{"n", "", "", JsonValue(4)}}},
      {"no letters", "12-3", {text_item("out", "4 5")}},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(figures_letter_shift_chart(context_with(c.in, c.items))) << c.name;
  }
  // The number input `n` holds letters but is not declared a text.
  PlannerContext c = context_with("A", {text_item("out", "TGCA")});
  EXPECT_FALSE(figures_letter_shift_chart(c));
}

}}  // namespace
}  // namespace qd
