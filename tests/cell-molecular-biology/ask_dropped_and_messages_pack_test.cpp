// Nothing a question states is dropped, and what its message says is true.
// A count with its noun after a verb ("we got 112 colonies"), a rate in
// words ("3 per min"), a number word before a fold ("five 3-fold steps")
// and a vessel's size ("in a 500 mL flask") are each read, quoted, or named
// by their role (a vessel is named not used, never placed as the sample's
// volume); two values are quoted apart. The messages name a unit in the
// asked words as no word of a result, name the asked quantity as written
// (never a letter of a species or of a unit, never case-folded), and never
// say that a title naming the result describes the value after it.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "ask/ask.h"
#include "json/json.h"
#include "lib.h"
#include "pack/value_words.h"
#include "text/tokens.h"
#include "../support/answer_values.h"

namespace { namespace QD_UNITY_ID {

using qd::test::answer_value;

std::string text_of(const qd::JsonValue* v) { return qd::test::answer_text(v); }

std::vector<std::string> texts_of(const qd::JsonValue& out, const char* name) {
  return qd::test::answer_texts(out, name, true);
}

// Every text the outcome quotes: unread, not used, offered.
std::vector<std::string> quoted_texts(const qd::JsonValue& out) {
  std::vector<std::string> all = texts_of(out, "unread");
  for (const char* name : {"not_used", "suggestions"})
    for (std::string& t : texts_of(out, name)) all.push_back(std::move(t));
  return all;
}

// The number a written value starts with: digits ("0.1 mL" 0.1, "1e6") or
// a number in words ("five").
std::optional<double> leading_number(const std::string& text) {
  const std::vector<qd::QuestionToken> tokens = qd::ask_tokenize(text);
  if (tokens.empty()) return std::nullopt;
  if (tokens[0].kind == qd::TokenKind::number) return tokens[0].value;
  return qd::value_words_number(tokens[0].lower);
}

bool same_number(double a, double b) { return std::fabs(a - b) <= 1e-9 * std::max(std::fabs(a), std::fabs(b)); }

// Whether an input of the outcome holds the number (as a number, the
// number a text value starts with, or an element of a list).
bool placed(const qd::JsonValue& out, double x) {
  const qd::JsonValue* inputs = out.find("inputs");
  if (inputs == nullptr || inputs->as_object() == nullptr) return false;
  for (const qd::JsonMember& member : inputs->as_object()->members) {
    const qd::JsonValue& value = member.value;
    if (value.is_number() && same_number(value.finite_number().value_or(NAN), x)) return true;
    if (value.as_string() != nullptr) {
      const std::optional<double> v = leading_number(*value.as_string());
      if (v && same_number(*v, x)) return true;
    }
    if (const qd::JsonArray* items = value.as_array())
      for (const qd::JsonValue& item : *items)
        if (item.is_number() && same_number(item.finite_number().value_or(NAN), x)) return true;
  }
  return false;
}

// Whether a stated text is placed on an input or quoted by the outcome.
bool accounted(const qd::JsonValue& out, const std::string& text) {
  for (const std::string& q : quoted_texts(out))
    if (q.find(text) != std::string::npos) return true;
  const std::optional<double> x = leading_number(text);
  return x && placed(out, *x);
}

struct DroppedCase {
  const char* question;
  const char* key;
  // The value meant where it is answered: then it must be this one. With
  // no texts to account for, it must be answered.
  const char* output;
  std::optional<double> meant;
  // Texts stated that must each be placed or quoted.
  std::vector<std::string> accounted = {};
  // Texts that must be quoted (unread, not used or offered) whatever is
  // answered.
  std::vector<std::string> quoted = {};
  // Texts that no quote may be or hold.
  std::vector<std::string> never_quoted = {};
};

const DroppedCase kDropped[] = {
    // A count after a verb is counted: no "got 112" names a thing.
    {"Plate count: dilution = 1e6, V = 0.1 mL; we got 112 colonies", "cmb_plate_count", "cfu_per_mL", 1.12e9},
    {"Plate count: dilution = 1e6, V = 0.1 mL; I saw 112 colonies", "cmb_plate_count", "cfu_per_mL", 1.12e9},
    {"Plate count: dilution = 1e5, V = 0.1 mL, and we found 87 colonies", "cmb_plate_count", "cfu_per_mL", 8.7e7},
    {"How many colonies? We got 112 colonies on the plate, dilution 1e6, 0.1 mL plated", "cmb_plate_count",
     "cfu_per_mL", std::nullopt, {"112", "1e6", "0.1 mL"}, {}, {"1e6, 0.1 mL"}},

    // Rates in words: "3 per min" is 3 1/min.
    {"Gene expression steady state: transcription 3 per min, translation 8 per min per mRNA, mRNA decay 0.2 per "
     "min, protein decay 0.01 per min",
     "cmb_expression_steady_state", "p_ss", 3.0 / 0.2 * 8.0 / 0.01},
    {"Gene expression steady state: transcription 36 per hour, mRNA decay 7.2 per hour, translation 180 per hour, "
     "protein decay 0.36 per hour",
     "cmb_expression_steady_state", "m_ss", 36.0 / 7.2},
    {"Gene expression steady state: k_tx = 36 1/h, delta_m = 7.2 1/h, k_tl = 180 1/h, delta_p = 0.36 1/h, "
     "and 5 per min more",
     "cmb_expression_steady_state", "p_ss", std::nullopt, {}, {"5 per min"}},
    {"Translation time: n_aa = 300 aa, rate = 6 aa/s, k_init = 12 1/min, 3 per s", "cmb_translation_time", "t",
     std::nullopt, {}, {"3 per s"}},

    // A number word before a fold: five steps of three-fold each.
    {"Serial dilution: C0 = 10 uM, five 3-fold steps", "cmb_serial_dilution", "C_final", 10e-6 / 243.0 * 1000.0,
     {"five", "3"}},
    {"Serial dilution: C0 = 1 mM, four 10-fold steps", "cmb_serial_dilution", "C_final", 1e-4 * 1000.0 / 1000.0,
     {"four", "10"}},

    // A count with its noun is no dilution factor; the dilution written
    // in parts may be 10 or 11 and is quoted, not placed.
    {"Cells diluted 1:10 in trypan blue, 45 cells counted in 4 squares. Concentration?", "cmb_hemocytometer_count",
     "cells_per_mL", std::nullopt, {"1:10", "45", "4 squares"}},

    // A vessel's size is named not used; the sample's volume stays its own.
    {"Doubling time from cell counts: N0 = 10000, N = 160000, t = 24 h, grown in a 500 mL flask",
     "cmb_doubling_time_from_counts", "td_h", 6.0, {}, {"500 mL flask"}},
    {"Exponential cell growth: N0 = 1000, td = 20 min, t = 2 h, in a 250 mL flask", "cmb_exponential_growth", "N",
     64000.0, {}, {"250 mL flask"}},
    {"Plate count: colonies = 150, dilution = 1e6, V = 0.1 mL, from a 50 mL Falcon tube", "cmb_plate_count",
     "cfu_per_mL", 1.5e9, {}, {"50 mL Falcon tube"}},
};

TEST(AskDropped, EveryStatedValueIsReadQuotedOrNamed) {
  const qd::Model& model = cmb::bio_model();
  for (const DroppedCase& c : kDropped) {
    SCOPED_TRACE(c.question);
    const qd::JsonValue out = qd::ask_answer(model, c.question);
    const std::string json = qd::json_write(out);
    EXPECT_EQ(text_of(out.find("capability")), c.key) << json;
    const bool solved = text_of(out.find("outcome")) == "SOLVED";
    // Where every value is stated and each has its reading, it is answered.
    if (c.meant && c.accounted.empty()) {
      EXPECT_TRUE(solved) << json;
    }
    if (solved) {
      EXPECT_TRUE(c.meant.has_value()) << "answered though a value is left: " << json;
      const std::optional<double> v = answer_value(out, c.output);
      ASSERT_TRUE(v.has_value()) << json;
      if (c.meant) {
        EXPECT_NEAR(*v, *c.meant, std::fabs(*c.meant) * 1e-6) << json;
      }
    }
    for (const std::string& text : c.accounted) EXPECT_TRUE(accounted(out, text)) << text << " dropped: " << json;
    const std::vector<std::string> quotes = quoted_texts(out);
    for (const std::string& text : c.quoted)
      EXPECT_NE(std::find(quotes.begin(), quotes.end(), text), quotes.end()) << text << " not quoted: " << json;
    for (const std::string& text : c.never_quoted)
      for (const std::string& q : quotes) EXPECT_EQ(q.find(text), std::string::npos) << q << ": " << json;
  }
}

// The vessel is never the sample's volume: the plate count keeps V.
TEST(AskDropped, AVesselIsNeverPlacedAsTheSampleVolume) {
  const qd::JsonValue out =
      qd::ask_answer(cmb::bio_model(), "Plate count: colonies = 150, dilution = 1e6, plated from a 50 mL tube");
  const qd::JsonValue* inputs = out.find("inputs");
  ASSERT_NE(inputs, nullptr);
  const qd::JsonValue* v = inputs->find("V");
  EXPECT_TRUE(v == nullptr || text_of(v).find("50") == std::string::npos) << qd::json_write(out);
  EXPECT_NE(text_of(out.find("outcome")), "SOLVED") << qd::json_write(out);
}

// The verbs that name no thing before a number are rows of the lexicon.
TEST(AskDropped, VerbFormsAreRowsOfTheLexicon) {
  for (const char* w : {"got", "saw", "found", "grew"})
    EXPECT_TRUE(qd::value_words_is(w, qd::WordClass::verb_form)) << w;
  for (const char* w : {"tube", "passage", "clone", "gotcha"})
    EXPECT_FALSE(qd::value_words_is(w, qd::WordClass::verb_form)) << w;
}

struct MessageCase {
  const char* question;
  // Where it is answered, the value meant.
  const char* output;
  std::optional<double> meant;
  // Fragments the message and the quoted texts may never hold.
  std::vector<std::string> never;
  // Fragments the message must hold when it is not answered.
  std::vector<std::string> says = {};
};

const MessageCase kMessages[] = {
    // A unit or its "/" in the asked words is a unit.
    {"What is the enzyme activity in U/mL?", "units_per_mL", std::nullopt,
     {"asks about '/'", "symbol 'u'", "symbol 'U'", "'ml'", "'mL'"}},
    {"Enzyme assay activity: dA = 0.12, dt = 1 min, l = 1 cm, V_assay = 1 mL, V_enzyme = 20 uL, protein = 0.5 "
     "mg/mL. What is U/mL?",
     "units_per_mL", std::nullopt, {"asks about '/'", "symbol 'u'", "symbol 'U'"}},
    {"Plate count: dilution 1e6, 0.1 mL plated, 112 colonies. CFU/mL?", "cfu_per_mL", 1.12e9,
     {"asks about '/'", "'cfu'", "'CFU'"}},
    {"Michaelis-Menten rate: 100 uM/min, Km = 50 uM, S = 100 uM", "v", std::nullopt, {"asks about '/'"}},
    {"What is the Vmax in uM/min if v = 30 uM/min at S = 10 uM with Km = 5 uM?", "Vmax", std::nullopt,
     {"asks about '/'", "\"in uM\"", "'um'", "'min'"}},
    {"How many ul of a 1 M stock for 10 mL of 50 mM?", "V1_uL", 500.0, {"'ul'", "'uL'"}},
    {"Gene expression steady state: transcription 3 per min, translation 8 per min per mRNA, mRNA decay 0.2 per "
     "min, protein decay 0.01 per min",
     "p_ss", 12000.0, {"'min'"}},
    // The unit a title asks its result in is no value.
    {"Transcription time in min: n = 20000 nt, rate = 40 nt/s", "t", 500.0, {"in min"}},
    {"Volume of stock in ul: C1 = 1 M, C2 = 50 mM, V2 = 10 mL", "V1_uL", 500.0, {"in ul"}},
    // A species' initial is no symbol of a quantity.
    {"How long for E. coli to reach 1e9 cells from 1e3 if td = 20 min?", "t", std::nullopt,
     {"'e'", "'E'", "'coli'"}},
    {"What is the E. coli doubling time if N0 = 1000 and N = 8000 after 3 h?", "td_h", 1.0, {"'e'", "'E'"}},
    // A symbol is named as written, never case-folded.
    {"ΔG for Kd = 10 nM at 298 K?", "dG", std::nullopt, {"δg", "δG"}},
    {"What is ΔG for Kd = 10 nM, T = 298 K?", "dG", std::nullopt, {"δg", "δG"}},
    // A title that names the result says what is asked, not what the value
    // after it is.
    {"Transcription time: 20000 nt at 40 nt/s", "t", 500.0, {"describe a result"}},
    {"Translation time: 300 aa at 6 aa/s", "t", 50.0, {"describe a result"}},
    {"What is the transcription time in min for 20000 nt at 40 nt/s?", "t_min", std::nullopt,
     {"describe a result"}},
};

TEST(AskMessagesTrue, UnitsAreUnitsAndSymbolsAreNamedAsWritten) {
  const qd::Model& model = cmb::bio_model();
  for (const MessageCase& c : kMessages) {
    SCOPED_TRACE(c.question);
    const qd::JsonValue out = qd::ask_answer(model, c.question);
    const std::string json = qd::json_write(out);
    if (text_of(out.find("outcome")) == "SOLVED" && c.meant) {
      const std::optional<double> v = answer_value(out, c.output);
      ASSERT_TRUE(v.has_value()) << json;
      EXPECT_NEAR(*v, *c.meant, std::fabs(*c.meant) * 1e-6) << json;
    }
    const std::string message = text_of(out.find("message"));
    for (const std::string& fragment : c.never) {
      EXPECT_EQ(message.find(fragment), std::string::npos) << fragment << " in " << message;
      for (const std::string& q : quoted_texts(out))
        EXPECT_NE("\"" + q + "\"", fragment) << json;
    }
  }
}

// The asked symbol, where a message names it, is the one written: the
// message of "ΔG?" names 'ΔG' (or the capability's own dG), never a fold.
TEST(AskMessagesTrue, TheAskedSymbolIsNamedAsTheQuestionOrTheCapabilityWritesIt) {
  const qd::JsonValue out = qd::ask_answer(cmb::bio_model(), "What is ΔG for Kd = 10 nM, T = 298 K?");
  const std::string message = text_of(out.find("message"));
  if (text_of(out.find("outcome")) == "SOLVED") return;
  if (message.find("symbol '") != std::string::npos || message.find("asks about '") != std::string::npos) {
    EXPECT_TRUE(message.find("'ΔG'") != std::string::npos || message.find("'dG'") != std::string::npos) << message;
  }
}

// The documented questions, each with a phrase appended that states values
// of the shapes above. Every number appended is placed on an input or
// quoted (unread, not used, offered) whatever the outcome: none is dropped.
TEST(AskDropped, NoAppendedValueOfADocumentedQuestionIsDropped) {
  const qd::Model& model = cmb::bio_model();
  const struct {
    const char* phrase;
    std::vector<std::string> values;
  } phrases[] = {
      {" We got 112 colonies.", {"112"}},
      {" Transcription 37 per min.", {"37"}},
      {" Grown in a 500 mL flask.", {"500"}},
      {" Then five 13-fold steps.", {"five", "13"}},
      {" Dilution 1e7, 0.25 mL plated.", {"1e7", "0.25"}},
  };
  size_t tried = 0;
  for (const qd::JsonValue& form : model.forms) {
    if (text_of(form.find("outcome")) != "SOLVED") continue;
    const std::string q = text_of(form.find("q"));
    for (const auto& p : phrases) {
      const std::string question = q + p.phrase;
      // A documented question that states one of the values already says
      // nothing of the appended one.
      bool clash = false;
      for (const std::string& v : p.values) clash = clash || q.find(v) != std::string::npos;
      if (clash) continue;
      ++tried;
      const qd::JsonValue out = qd::ask_answer(model, question);
      for (const std::string& v : p.values)
        EXPECT_TRUE(accounted(out, v)) << v << " dropped from " << question << "\n" << qd::json_write(out);
      // Two values are quoted apart.
      for (const std::string& quote : quoted_texts(out))
        EXPECT_FALSE(quote.find("1e7") != std::string::npos && quote.find("0.25") != std::string::npos)
            << question << "\n" << qd::json_write(out);
    }
  }
  EXPECT_GT(tried, 800u);
}

}  // namespace QD_UNITY_ID
}  // namespace
