// The form reads a number with a point or a comma before three digits by
// what the page says of its writer: the boxes the person typed and the
// question the form was filled from, then the system's number convention;
// the worked example's own numbers are no one's writing.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "form/form.h"
#include "form/form_reading.h"
#include "platform/number_convention.h"

namespace qd::desktop {
namespace { namespace QD_UNITY_ID {

InputRow& row_of(InputForm& form, std::string_view name) {
  for (InputRow& row : form.rows)
    if (row.name() == name) return row;
  ADD_FAILURE() << "no row " << name;
  return form.rows.front();
}

const TypedReading* rcf_reading(const FormReading& read, const InputForm& form) {
  for (const InputRow& row : form.rows)
    if (row.name() == "RCF") return form_reading_of(read, row);
  return nullptr;
}

TEST(FormReadingContext, TheBoxesThePersonTypedSayHowTheyWriteDecimals) {
  std::optional<InputForm> built = form_build("cmb_centrifuge_rpm");
  ASSERT_TRUE(built.has_value());
  struct Case {
    const char* rcf;
    const char* r;  // nullptr: the worked example's, untouched
    std::string question;
    NumberConvention system;
    std::optional<double> meant;  // nullopt: refused, both readings offered
    std::string read_as;
  };
  const Case cases[] = {
      {"13.000", nullptr, "", {}, std::nullopt, ""},  // the example's "0.1" is not the person's
      {"13.000", "8,4", "", {}, 13000.0, "13000: your decimals have a comma, as in 8,4, so a point sets thousands apart"},
      {"13.000", "8.4", "", {}, std::nullopt, ""},  // a point writer may mean thirteen thousand
      {"13,000", "8.4", "", {}, 13000.0, "13000: your decimals have a point, as in 8.4, so a comma sets thousands apart"},
      {"13,000", "8,4", "", {}, 13.0, "13: your decimals have a comma, as in 8,4"},
      {"13,000", nullptr, "", {}, std::nullopt, ""},
      {"13,000", nullptr, "", {',', '.'}, 13.0, "13: this computer writes decimals with a comma"},
      {"13.000", nullptr, "", {',', '.'}, 13000.0,
       "13000: this computer writes decimals with a comma and sets thousands apart with a point"},
      {"13,000", "8.4", "", {',', '.'}, 13000.0,
       "13000: your decimals have a point, as in 8.4, so a comma sets thousands apart"},  // the person first
      {"13.000", nullptr, "Centrifuge speed for an RCF: RCF = 13.000 g, r = 8,4 cm", {}, 13000.0,
       "13000: your decimals have a comma, as in 8,4, so a point sets thousands apart"},
      {"16.500", nullptr, "", {}, 16.5, ""},  // a point before 500 is the decimal point
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.rcf) + " | " + (c.r ? c.r : "-") + " | " + c.question);
    InputForm form = *built;
    row_of(form, "RCF").value = c.rcf;
    if (c.r != nullptr) {
      row_of(form, "r").value = c.r;
      row_of(form, "r").unit = "cm";
    }
    form.question = c.question;
    form.number_convention = c.system;
    const FormReading read = form_read(form);
    const TypedReading* r = rcf_reading(read, form);
    ASSERT_NE(r, nullptr);
    // The box's own note reads the same as the compute does.
    const TypedReading note = form_row_reading(row_of(form, "RCF"), form_reading_context(form));
    EXPECT_EQ(note.ok(), r->ok());
    if (!c.meant) {
      EXPECT_FALSE(r->ok());
      EXPECT_TRUE(form_two_readings(*r));
      EXPECT_EQ(r->choices.size(), 2u);
      continue;
    }
    ASSERT_TRUE(r->ok()) << r->message;
    EXPECT_DOUBLE_EQ(r->value->value, *c.meant);
    EXPECT_EQ(r->value->read_as, c.read_as);
    EXPECT_DOUBLE_EQ(note.value->value, *c.meant);
  }
}

TEST(FormReadingContext, TheWindowsOwnTextIsNoOnesWriting) {
  std::optional<InputForm> built = form_build("cmb_c1v1_dilution");
  ASSERT_TRUE(built.has_value());
  const auto reading_of = [](const InputForm& form, std::string_view name) {
    const FormReading read = form_read(form);
    for (const InputRow& row : form.rows)
      if (row.name() == name) return *form_reading_of(read, row);
    ADD_FAILURE() << "no row " << name;
    return TypedReading{};
  };
  InputForm form = *built;
  row_of(form, "C1").value = "1,250";
  row_of(form, "C1").unit = "mM";
  row_of(form, "V2").value = "3,500";
  row_of(form, "V2").unit = "mL";
  ASSERT_FALSE(reading_of(form, "C1").ok());
  ASSERT_FALSE(reading_of(form, "V2").ok());
  // Taking C1's "1.25" changes C1 and no other box: V2 still reads two ways.
  form_window_writes(row_of(form, "C1"), "1.25");
  EXPECT_DOUBLE_EQ(reading_of(form, "C1").value->value, 1.25);  // 1.25 mM in mol/m^3
  EXPECT_FALSE(reading_of(form, "V2").ok());
  EXPECT_TRUE(form_two_readings(reading_of(form, "V2")));
  // Typed over by the person, the same text is their writing and decides.
  row_of(form, "C1").value = "1.5";
  EXPECT_TRUE(reading_of(form, "V2").ok());
  EXPECT_DOUBLE_EQ(reading_of(form, "V2").value->value, 3.5e-3);  // 3500 mL
  // A value the window filled (from a question, the worked example) is no
  // evidence either.
  form_window_writes(row_of(form, "C1"), "0.5");
  EXPECT_FALSE(reading_of(form, "V2").ok());
}

// A box that holds exactly the program's own copy reads with the mark the
// program wrote it with, before the page's writer and its computer; a text
// that is not exactly the copy reads as the page says.
TEST(FormReadingContext, TheProgramsOwnCopyReadsWithItsOwnMark) {
  std::optional<InputForm> built = form_build("cmb_molarity_from_mass");
  ASSERT_TRUE(built.has_value());
  struct Case {
    const char* m;  // the mass box, its unit box holding "g"
    OwnCopy copy;
    NumberConvention system;
    const char* mw;  // typed by the person on this page; nullptr: the worked example's
    double meant;    // kg
  };
  const Case cases[] = {
      {"4,383 g", {"4,383 g", ','}, {'.', ','}, nullptr, 4.383e-3},
      {"4,383 g", {"4,383 g", ','}, {',', '.'}, "58.44", 4.383e-3},   // a point writer's page
      {"4.383 g", {"4.383 g", '.'}, {',', '.'}, nullptr, 4.383e-3},
      {"4.383 g", {"4.383 g", '.'}, {'.', ','}, "58,44", 4.383e-3},   // a comma writer's page
      {" 4,383 g\n", {"4,383 g", ','}, {'.', ','}, nullptr, 4.383e-3},  // blanks around it aside
      {"4,383", {"4,383 g", ','}, {'.', ','}, nullptr, 4.383},         // not the copy: the computer's thousands
      {"4,383 g", {}, {'.', ','}, nullptr, 4.383},                     // nothing copied
      {"4,383 g", {"4,383 g", 0}, {'.', ','}, nullptr, 4.383},         // copied with no mark of its own
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.m) + " | " + c.copy.text + " " + (c.copy.decimal ? c.copy.decimal : '-') + " | " +
                 (c.mw ? c.mw : "-"));
    InputForm form = *built;
    form.number_convention = c.system;
    form.own_copy = c.copy;
    InputRow& m = row_of(form, "m");
    m.value = c.m;
    m.unit = "g";
    if (c.mw != nullptr) {
      row_of(form, "MW").value = c.mw;
      row_of(form, "MW").unit = "g/mol";
    }
    const FormReading read = form_read(form);
    const TypedReading* r = form_reading_of(read, m);
    ASSERT_NE(r, nullptr);
    ASSERT_TRUE(r->ok()) << r->message;
    EXPECT_DOUBLE_EQ(r->value->value, c.meant);
    const bool by_copy = c.meant < 1.0;
    EXPECT_EQ(r->value->decided_by == TypedDecidedBy::own_copy, by_copy);
    EXPECT_EQ(r->value->read_as.find("the program's own copy") != std::string::npos, by_copy) << r->value->read_as;
  }
}

TEST(FormReadingContext, TheSystemsMarksFromItsLocale) {
  EXPECT_EQ(number_convention_of_marks(",", "."), (NumberConvention{',', '.'}));
  EXPECT_EQ(number_convention_of_marks(".", ","), (NumberConvention{'.', ','}));
  EXPECT_EQ(number_convention_of_marks(",", "\u202f"), (NumberConvention{',', 0}));  // a narrow blank groups
  EXPECT_EQ(number_convention_of_marks(".", ""), (NumberConvention{'.', 0}));
  EXPECT_EQ(number_convention_of_marks("", ""), NumberConvention{});
  EXPECT_EQ(number_convention_of_marks(",", ","), (NumberConvention{',', 0}));
  // The C locale is no one's choice; a locale the system lacks says nothing.
  EXPECT_EQ(number_convention_of_locale("C"), NumberConvention{});
  EXPECT_EQ(number_convention_of_locale("POSIX"), NumberConvention{});
  EXPECT_EQ(number_convention_of_locale("C.UTF-8"), NumberConvention{});
  EXPECT_EQ(number_convention_of_locale("xx_NOWHERE.UTF-8"), NumberConvention{});
}

}  // namespace QD_UNITY_ID
}  // namespace
}  // namespace qd::desktop
