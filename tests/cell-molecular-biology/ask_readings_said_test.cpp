// Every stated value is placed, offered or quoted, and a placed value made
// from numbers that read two ways says what decided them. A half-life
// given where a capability takes a rate of first-order decay is offered as
// ln 2 over it, to the rate its words name, and never placed. The readers
// that take numbers apart from a box (a ratio's entries, dilutions in
// steps, volumes mixed, folds of a series) read them as the writing
// decides and say so in the box's words. Each expected value is worked
// out from the question by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "ask/ask.h"
#include "json/json.h"
#include "lib.h"
#include "pack/reading_context.h"
#include "../support/answer_values.h"

namespace { namespace QD_UNITY_ID {

using qd::JsonValue;

std::string text_of(const JsonValue* v) {
  return v != nullptr && v->as_string() != nullptr ? *v->as_string() : std::string();
}

// The texts of an array member ("not_used", "unread"), or none.
std::vector<std::string> texts_of(const JsonValue& out, const char* member) {
  std::vector<std::string> said;
  const JsonValue* list = out.find(member);
  if (list == nullptr || !list->is_array()) return said;
  for (const JsonValue& v : *list->as_array()) said.push_back(text_of(&v));
  return said;
}

struct Offer {
  const char* input;
  double rate;       // ln 2 over the half-life, in the unit below
  const char* unit;  // the reciprocal of the half-life's own unit
  const char* text;  // the half-life as written
};

struct HalfLifeCase {
  const char* question;
  const char* key;
  std::vector<Offer> offers;  // none: the value must be quoted unread
  const char* unread = nullptr;
};

const double kLn2 = std::log(2.0);

TEST(AskHalfLives, AHalfLifeIsOfferedToTheDecayRateItsWordsName) {
  const HalfLifeCase cases[] = {
      {"mRNA half-life 5 min, transcription 3 per min. Steady-state mRNA?",
       "cmb_expression_steady_state",
       {{"delta_m", kLn2 / 5.0, "1/min", "5 min"}}},
      {"Steady-state protein: k_tx = 36 1/h, delta_m = 7.2 1/h, k_tl = 180 1/h, protein half-life 10 h",
       "cmb_expression_steady_state",
       {{"delta_p", kLn2 / 10.0, "1/h", "10 h"}}},
      {"Steady-state protein: k_tx = 36 1/h, delta_m = 7.2 1/h, k_tl = 180 1/h, protein half life of 30 min",
       "cmb_expression_steady_state",
       {{"delta_p", kLn2 / 30.0, "1/min", "30 min"}}},
      // The symbol's "2" is its name's, no value left unread.
      {"Steady-state protein: k_tx = 36 1/h, delta_m = 7.2 1/h, k_tl = 180 1/h, protein t1/2 = 2 h",
       "cmb_expression_steady_state",
       {{"delta_p", kLn2 / 2.0, "1/h", "2 h"}}},
      {"Induction: k_tx = 36 1/h, mRNA t1/2 = 6 min, k_tl = 180 1/h, delta_p = 0.36 1/h, t = 2 h. Protein?",
       "cmb_induction_dynamics",
       {{"delta_m", kLn2 / 6.0, "1/min", "6 min"}}},
      // Two half-lives, each to its own rate; one named after its value.
      {"Steady state: k_tx = 36 1/h, k_tl = 180 1/h, mRNA half-life 5 min, protein half-life 10 h",
       "cmb_expression_steady_state",
       {{"delta_m", kLn2 / 5.0, "1/min", "5 min"}, {"delta_p", kLn2 / 10.0, "1/h", "10 h"}}},
      {"Steady state: transcription 36 per h, translation 180 per h, delta_p = 0.36 1/h, a 5 min mRNA half-life",
       "cmb_expression_steady_state",
       {{"delta_m", kLn2 / 5.0, "1/min", "5 min"}}},
      // Where the question's decimals have a comma, "1.500 min" is 1500
      // minutes, as it would be placed: the rate is ln 2 over that.
      {"mRNA half-life 1.500 min, transcription 3,5 per min. Steady-state mRNA?",
       "cmb_expression_steady_state",
       {{"delta_m", kLn2 / 1500.0, "1/min", "1.500 min"}}},
      // A fit of a half-life takes no rate: the stated one is quoted unread.
      {"mRNA half-life fit: t = [0, 30, 60, 90, 120], level = [100, 70, 50.5, 35.2, 24.8], expected half-life 60 min",
       "cmb_mrna_half_life_fit",
       {},
       "60 min"},
  };
  for (const HalfLifeCase& c : cases) {
    SCOPED_TRACE(c.question);
    const JsonValue out = qd::ask_answer(cmb::bio_model(), c.question);
    const std::string written = qd::json_write(out);
    EXPECT_EQ(text_of(out.find("capability")), c.key) << written;
    EXPECT_NE(text_of(out.find("outcome")), "SOLVED") << written;
    const JsonValue* inputs = out.find("inputs");
    const JsonValue* offers = out.find("suggestions");
    const std::string message = text_of(out.find("message"));
    for (const Offer& o : c.offers) {
      // Offered, never placed, and not quoted as passed over.
      EXPECT_TRUE(inputs == nullptr || inputs->find(o.input) == nullptr) << o.input << " in " << written;
      const std::vector<std::string> not_used = texts_of(out, "not_used");
      EXPECT_EQ(std::find(not_used.begin(), not_used.end(), o.text), not_used.end()) << written;
      const JsonValue* found = nullptr;
      if (offers != nullptr && offers->is_array())
        for (const JsonValue& s : *offers->as_array())
          if (text_of(s.find("input")) == o.input) found = &s;
      ASSERT_NE(found, nullptr) << o.input << " in " << written;
      EXPECT_EQ(text_of(found->find("text")), o.text);
      const std::string reason = std::string("ln 2 / the ") + o.text + " half-life";
      EXPECT_EQ(text_of(found->find("reason")), reason);
      EXPECT_NE(message.find(reason), std::string::npos) << message;
      // "0.138629436112 1/min": the rate in the unit the half-life was given in.
      const std::string value = text_of(found->find("value"));
      const size_t blank = value.find(' ');
      ASSERT_NE(blank, std::string::npos) << value;
      EXPECT_NEAR(std::stod(value.substr(0, blank)), o.rate, o.rate * 1e-9) << value;
      EXPECT_EQ(value.substr(blank + 1), o.unit);
    }
    if (c.unread != nullptr) {
      const std::vector<std::string> unread = texts_of(out, "unread");
      EXPECT_NE(std::find(unread.begin(), unread.end(), c.unread), unread.end()) << written;
      EXPECT_TRUE(offers == nullptr) << written;
    }
  }
}

struct Read {
  const char* input;
  double value;
  const char* decided_by;
  const char* note;  // the box's note, "" where it shows none
};

struct RouteCase {
  const char* what;
  const char* question;
  qd::NumberConvention system;
  const char* key;
  const char* output;  // checked with its value where solved; nullptr: not solved
  double result;
  Read read;
};

TEST(AskReadingsSaidRoutes, EachRouteSaysWhatDecidedItsNumbers) {
  const RouteCase cases[] = {
      {"a ratio's entry read by the writer's decimal comma",
       "Ligation insert mass: m_vector = 50,5 ng, L_vector = 3000 bp, L_insert = 1000 bp, ratio = 2,250:1 "
       "insert:vector",
       {},
       "cmb_ligation_insert_mass",
       "m_insert_ng",
       2.25 * 50.5 * 1000.0 / 3000.0,
       {"ratio", 2.25, "writer", "2,250 read as 2.25: your decimals have a comma, as in 50,5"}},
      {"the same entry by a writer of decimal points is thousands",
       "Ligation insert mass: m_vector = 50.5 ng, L_vector = 3000 bp, L_insert = 1000 bp, ratio = 2,250:1 "
       "insert:vector",
       {},
       "cmb_ligation_insert_mass",
       "m_insert_ng",
       2250.0 * 50.5 * 1000.0 / 3000.0,
       {"ratio", 2250.0, "writer",
        "2,250 read as 2250: your decimals have a point, as in 50.5, so a comma sets thousands apart"}},
      {"dilutions in steps: the product of 1:2,500 (2.5) and 1:10",
       "Plate count: 150 colonies, 0,1 mL plated, sample diluted 1:2,500 and then 1:10",
       {},
       "cmb_plate_count",
       "cfu_per_mL",
       150.0 * 25.0 / 0.1,
       {"dilution", 25.0, "writer", "1:2,500 read as 2.5: your decimals have a comma, as in 0,1"}},
      {"a dilution written as a fraction: 1/2,500 by a writer of decimal commas is a factor 2.5",
       "Plate count: 150 colonies, 0,1 mL plated, a 1/2,500 dilution",
       {},
       "cmb_plate_count",
       "cfu_per_mL",
       150.0 * 2.5 / 0.1,
       {"dilution", 2.5, "writer", "read as factor 2.5 (2.5: your decimals have a comma, as in 0,1)"}},
      {"the same fraction by a writer of decimal points is a factor 2500",
       "Plate count: 150 colonies, 0.1 mL plated, a 1/2,500 dilution",
       {},
       "cmb_plate_count",
       "cfu_per_mL",
       150.0 * 2500.0 / 0.1,
       {"dilution", 2500.0, "writer",
        "read as factor 2500 (2500: your decimals have a point, as in 0.1, so a comma sets thousands apart)"}},
      {"volumes mixed: 1.25 mL of culture in 5 mL is a fourfold dilution",
       "Plate count: 150 colonies on the plate, 0,1 mL plated, 1,250 mL of culture mixed with 3,75 mL of diluent",
       {},
       "cmb_plate_count",
       "cfu_per_mL",
       150.0 * 4.0 / 0.1,  // every word and number explained: answered
       {"dilution", 4.0, "writer", "1,250 read as 1.25: your decimals have a comma, as in 0,1"}},
      {"a fold of a series by a writer of decimal points",
       "Serial dilution: five 2.500-fold steps from 10.5 mM",
       {},
       "cmb_serial_dilution",
       "C_final",
       10.5e-3 / std::pow(2.5, 5) * 1e3,  // mol/m^3
       {"f", 2.5, "writer", "read as 2.5: your decimals have a point, as in 10.5"}},
      {"the same fold by a writer of decimal commas is thousands",
       "Serial dilution: five 2.500-fold steps from 10,5 mM",
       {},
       "cmb_serial_dilution",
       "C_final",
       10.5e-3 / std::pow(2500.0, 5) * 1e3,
       {"f", 2500.0, "writer", "read as 2500: your decimals have a comma, as in 10,5, so a point sets thousands apart"}},
      {"no marks of the writer: a comma computer's convention decides the fold",
       "Serial dilution: five 2.500-fold steps from 10 mM",
       {',', '.'},
       "cmb_serial_dilution",
       "C_final",
       10e-3 / std::pow(2500.0, 5) * 1e3,
       {"f", 2500.0, "convention", "read as 2500: this computer writes decimals with a comma and sets thousands apart "
                                   "with a point"}},
  };
  for (const RouteCase& c : cases) {
    SCOPED_TRACE(c.what);
    const JsonValue out = qd::ask_answer(cmb::bio_model(), c.question, c.system);
    const std::string written = qd::json_write(out);
    EXPECT_EQ(text_of(out.find("capability")), c.key) << written;
    const bool solved = text_of(out.find("outcome")) == "SOLVED";
    EXPECT_EQ(solved, c.output != nullptr) << written;
    if (c.output != nullptr && solved) {
      const std::optional<double> got = qd::test::answer_value(out, c.output);
      ASSERT_TRUE(got.has_value()) << written;
      EXPECT_NEAR(*got, c.result, std::fabs(c.result) * 1e-6) << written;
    }
    const JsonValue* inputs = out.find("inputs");
    ASSERT_TRUE(inputs != nullptr && inputs->find(c.read.input) != nullptr) << written;
    const std::optional<double> placed = inputs->find(c.read.input)->finite_number();
    ASSERT_TRUE(placed.has_value()) << written;
    EXPECT_NEAR(*placed, c.read.value, c.read.value * 1e-9) << written;
    const JsonValue* entry = nullptr;
    if (const JsonValue* readings = out.find("readings"); readings != nullptr && readings->is_array())
      for (const JsonValue& r : *readings->as_array())
        if (text_of(r.find("input")) == c.read.input) entry = &r;
    ASSERT_NE(entry, nullptr) << written;
    EXPECT_EQ(text_of(entry->find("decided_by")), c.read.decided_by) << written;
    EXPECT_EQ(text_of(entry->find("note")), c.read.note) << written;
    // Said in the message, after the input it is under.
    const std::string said = std::string(c.read.input) + " " + c.read.note;
    EXPECT_NE(text_of(out.find("message")).find(said), std::string::npos) << written;
  }
}

// Offered both ways round where the question names both orders, each entry
// read as the writing reads it: a writer of decimal points writes 2,250 for
// 2250.
TEST(AskReadingsSaidRoutes, ARatioOfferedBothWaysReadsItsEntriesAsTheWriterWrites) {
  const JsonValue out = qd::ask_answer(cmb::bio_model(),
                                       "Ligation insert mass: m_vector = 50.5 ng, L_vector = 3000 bp, L_insert = "
                                       "1000 bp, ratio = 2,250:1, insert:vector or vector:insert");
  const std::string written = qd::json_write(out);
  EXPECT_EQ(text_of(out.find("outcome")), "NEEDS_INPUT") << written;
  const JsonValue* offers = out.find("suggestions");
  ASSERT_TRUE(offers != nullptr && offers->is_array() && offers->as_array()->size() == 2) << written;
  const double expected[2] = {2250.0, 1.0 / 2250.0};
  for (size_t k = 0; k < 2; ++k) {
    const std::optional<double> v = (*offers->as_array())[k].find("value")->finite_number();
    ASSERT_TRUE(v.has_value()) << written;
    EXPECT_NEAR(*v, expected[k], expected[k] * 1e-9) << written;
  }
}

}}  // namespace
