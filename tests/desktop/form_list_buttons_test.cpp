// The buttons under a box whose text reads two ways: a click puts the
// offered reading in its own box (in a list, every entry in doubt alike),
// which then reads as the value offered; no other box reads otherwise, and
// the click computes only what reads one way. A list or a pasted column
// that the writer's marks or the computer's convention decided says so
// under it.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "form/form.h"
#include "form/form_hints.h"
#include "form/form_reading.h"

#include "../support/form_rows.h"

namespace qd::desktop {
namespace { namespace QD_UNITY_ID {

constexpr NumberConvention kPointComputer{'.', ','};
constexpr NumberConvention kCommaComputer{',', '.'};

InputRow& row_of(InputForm& form, std::string_view name) { return qd::test::row_named(form, name); }

// A page the person typed: each named box holds their text.
InputForm typed_page(std::string_view key, const std::vector<std::pair<const char*, const char*>>& typed,
                     NumberConvention system = {}) {
  InputForm form = *form_build(key);
  form.number_convention = system;
  for (const auto& [name, text] : typed) row_of(form, name).value = text;
  return form;
}

// How a row reads on its page, enough to tell two readings apart.
struct Read {
  bool ok = false;
  double value = 0.0;
  std::vector<double> list;
  TypedRefusal refusal = TypedRefusal::none;

  friend bool operator==(const Read&, const Read&) = default;
};

Read read_of(const InputForm& form, const InputRow& row) {
  const TypedReading r = form_row_reading(row, form_reading_context(form));
  if (!r.ok()) return {false, 0.0, {}, r.refusal};
  return {true, r.value->value, r.value->list, TypedRefusal::none};
}

TEST(FormListButtons, EachButtonReadsAsItOffersAndNoOtherBoxChanges) {
  struct Page {
    const char* key;
    std::vector<std::pair<const char*, const char*>> typed;
    NumberConvention system;
  };
  const std::vector<Page> pages = {
      // A list in doubt beside one that says nothing of the writer's marks.
      {"cmb_michaelis_menten_nonlinear_fit", {{"S", "1,180; 2,390; 4,870"}, {"v", "1, 2, 3"}}, {}},
      // Both lists in doubt: a click on one leaves the other in doubt.
      {"cmb_michaelis_menten_nonlinear_fit", {{"S", "1,180; 2,390; 4,870"}, {"v", "1,250; 2,500; 3,750"}}, {}},
      // A pasted column.
      {"cmb_michaelis_menten_nonlinear_fit", {{"S", "1,180\n2,390\n4,870"}, {"v", "2,500\n3,500\n4,500"}}, {}},
      // Points before "000" beside commas before three digits.
      {"cmb_michaelis_menten_nonlinear_fit", {{"S", "1.000; 2.000; 3.000"}, {"v", "1,250; 2,500; 3,750"}}, {}},
      // Single boxes: C1's button leaves V2 refused.
      {"cmb_c1v1_dilution", {{"C1", "1,250"}, {"V2", "3,500"}}, {}},
      {"cmb_c1v1_dilution", {{"C1", "1,250"}, {"V2", "3,500"}}, kPointComputer},
      // A list in doubt beside a box whose own marks decide it.
      {"cmb_osmolarity_tonicity", {{"c", "1,250; 2,500"}, {"i", "2, 3"}}, {}},
  };
  size_t clicked = 0;
  for (const Page& page : pages) {
    const InputForm before = typed_page(page.key, page.typed, page.system);
    for (size_t at = 0; at < before.rows.size(); ++at) {
      const InputRow& row = before.rows[at];
      if (!form_sends_number(row)) continue;
      const TypedReading offered = form_row_reading(row, form_reading_context(before));
      for (const TypedChoice& choice : offered.choices) {
        SCOPED_TRACE(std::string(page.key) + " " + row.name() + " \"" + row.value + "\" -> \"" + choice.text + "\"");
        InputForm after = before;
        InputRow& clicked_row = after.rows[at];
        // A reading offered reads one way: the click computes.
        EXPECT_TRUE(form_take_choice(after, clicked_row, choice));
        EXPECT_EQ(clicked_row.value, choice.text);
        const Read now = read_of(after, clicked_row);
        ASSERT_TRUE(now.ok);
        if (choice.list.empty()) {
          EXPECT_EQ(now.value, choice.value);
        } else {
          EXPECT_EQ(now.list, choice.list);
        }
        for (size_t other = 0; other < before.rows.size(); ++other) {
          if (other == at || !form_sends_number(before.rows[other])) continue;
          EXPECT_EQ(read_of(after, after.rows[other]), read_of(before, before.rows[other])) << before.rows[other].name();
        }
        ++clicked;
      }
    }
  }
  EXPECT_GE(clicked, 10u);
}

TEST(FormListButtons, AListsButtonRewritesEveryEntryInDoubtAlike) {
  InputForm form = typed_page("cmb_michaelis_menten_nonlinear_fit", {{"S", "1,180; 2,390; 4,870"}, {"v", "1, 2, 3"}});
  const TypedReading offered = form_row_reading(row_of(form, "S"), form_reading_context(form));
  std::vector<std::string> texts;
  for (const TypedChoice& c : offered.choices) texts.push_back(c.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"1.18; 2.39; 4.87", "1180; 2390; 4870"}));
  ASSERT_EQ(offered.choices.size(), 2u);
  InputRow& s = row_of(form, "S");
  ASSERT_TRUE(form_take_choice(form, s, offered.choices[0]));
  EXPECT_EQ(read_of(form, s).list, (std::vector<double>{1.18, 2.39, 4.87}));
}

TEST(FormListButtons, AClickOnAChoiceThatStillReadsTwoWaysDoesNotCompute) {
  InputForm form = typed_page("cmb_michaelis_menten_nonlinear_fit", {{"S", "1,180; 2,390; 4,870"}});
  InputRow& s = row_of(form, "S");
  // A text that leaves every entry in doubt.
  EXPECT_FALSE(form_take_choice(form, s, TypedChoice("1,180; 2,390; 4,870", 1.18, {1.18, 2.39, 4.87})));
  // Texts that read one way, but not as the button said: "1.18" makes the
  // other commas thousands.
  EXPECT_FALSE(form_take_choice(form, s, TypedChoice("1.18; 2,390; 4,870", 1.18, {1.18, 2.39, 4.87})));
  EXPECT_FALSE(form_take_choice(form, s, TypedChoice("1.18; 2.39", 1.18, {1.18, 2.39, 4.87})));
}

TEST(FormListButtons, AListDecidedByTheMarksSaysSoUnderIt) {
  struct Case {
    const char* text;
    NumberConvention system;
    const char* other;  // v's text: the rest of the page
    std::string note;
  };
  const std::vector<Case> cases = {
      // Its own "1.18" says the writer's decimals have a point.
      {"1.18; 2,390; 4,870", {}, "1, 2, 3",
       "read as 1.18, 2390, 4870: your decimals have a point, as in 1.18, so a comma sets thousands apart"},
      // A pasted column, decided by another box of the page.
      {"1,180\n2,390\n4,870", {}, "0,5; 1,5",
       "read as 1,18; 2,39; 4,87: your decimals have a comma, as in 0,5"},
      // Nothing of the writer's: the computer's convention.
      {"1,180; 2,390; 4,870", kCommaComputer, "1, 2, 3",
       "read as 1,18; 2,39; 4,87: this computer writes decimals with a comma"},
      {"1,180; 2,390; 4,870", kPointComputer, "1, 2, 3",
       "read as 1180, 2390, 4870: this computer writes decimals with a point and sets thousands apart with a comma"},
      // A list that reads one way says nothing.
      {"1.5; 2.5", {}, "1, 2", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    InputForm form = typed_page("cmb_michaelis_menten_nonlinear_fit", {{"S", c.text}, {"v", c.other}}, c.system);
    const InputRow& s = row_of(form, "S");
    const ReadingContext context = form_reading_context(form);
    EXPECT_EQ(form_reading_note(s, form_row_reading(s, context), context), c.note);
  }
}

}}  // namespace
}  // namespace qd::desktop
