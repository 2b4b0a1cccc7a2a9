// A question's values read as a box reads them say why where the text reads
// two ways ("84,007": 84.007 or 84007) and the writer's marks, the system's
// number convention or the input's plausible scale chose the reading: in
// the message and the answer, in the box's own words, and in the outcome's
// "readings", which carries for every placed value its text as written,
// what decided it and the box's note. Each row's value is worked out from
// the question by hand.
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

using qd::test::answer_value;

// A missing member and an empty text both come back as "", so an expected note of "" holds whether
// the outcome leaves the note out or writes it empty.
std::string text_of(const qd::JsonValue* v) {
  return v != nullptr && v->as_string() != nullptr ? *v->as_string() : std::string();
}

// The entry of "readings" for the input, or nullptr.
const qd::JsonValue* reading_of(const qd::JsonValue& out, const std::string& input) {
  // The pointer returned points into out, which must outlive it. A missing or malformed list gives
  // nullptr, the same as an input without an entry.
  const qd::JsonValue* readings = out.find("readings");
  if (readings == nullptr || !readings->is_array()) return nullptr;
  for (const qd::JsonValue& r : *readings->as_array())
    if (text_of(r.find("input")) == input) return &r;
  return nullptr;
}

// An outcome without an answer gives an empty list, not a failure, so this can be called for
// unsolved rows too. An entry that is not text is kept as "".
std::vector<std::string> assumptions_of(const qd::JsonValue& out) {
  std::vector<std::string> said;
  const qd::JsonValue* answer = out.find("answer");
  const qd::JsonValue* list = answer != nullptr ? answer->find("assumptions") : nullptr;
  if (list == nullptr || !list->is_array()) return said;
  for (const qd::JsonValue& a : *list->as_array()) said.push_back(text_of(&a));
  return said;
}

struct ExpectedRead {
  std::string input;
  std::string text;        // as written in the question
  std::string decided_by;  // what chose the reading
  std::string note;        // the box's note, "" where it shows none
};

struct Case {
  const char* what;
  const char* question;
  // The decimal mark comes first, then the thousands mark: {',', '.'} is a computer that writes
  // 58,44 for 58.44. Rows with {} pass the default convention.
  qd::NumberConvention system;
  const char* outcome;
  const char* key;
  const char* output;  // the output checked, with its value; none where not solved
  double value;
  // Need not name every placed value: the second row leaves out V. The test still checks that each
  // placed value has its entry, but text, reason and note only for those listed here.
  std::vector<ExpectedRead> reads;
  // The sentences the message (and a solved answer's assumptions) must hold;
  // none: the message says no reading at all.
  std::vector<std::string> said;
};

const char* const kMolarity = "cmb_molarity_from_mass";
const char* const kA280 = "cmb_protein_concentration_a280";
// This text and the next are compared word for word, once in the entry's note and once in the
// sentence of the message, so a change to the pack's wording has to be made here as well.
const char* const kEpsWhy =
    "a protein absorbs at 280 nm by its tryptophans (5500 M-1 cm-1 each), tyrosines (1490) and cystines (125): "
    "from about 100 M-1 cm-1 up";
const char* const kMwWhy =
    "a protein's molar mass runs from about 100 g/mol (the smallest peptides; glycylglycine is 132 g/mol) to at "
    "most 50 MDa (the largest assemblies, such as a vault, are about 13 MDa; titin, the longest chain, 3.8 MDa)";

const std::vector<Case>& cases() {
  // The rows pin which reason wins. A plausible scale overrules the writer's marks (0.5 shows a
  // point writer, yet 43.824 becomes 43824), and the writer's marks overrule the computer's
  // convention. Each value is worked out in base units from the reading expected: 2.5 g / (84.007
  // g/mol x 0.1 L) = 0.2976 mol/L, where the thousands reading 84007 would give 0.0002976.
  static const std::vector<Case> table = {
      {"a comma writer: 2,5 and 0,1 read one way and make 84,007 a decimal",
       "Molar concentration from mass: m = 2,5 g, V = 0,1 L, MW = 84,007 g/mol",
       {},
       "SOLVED",
       kMolarity,
       "C_M",
       2.5 / (84.007 * 0.1),
       {{"m", "2,5 g", "one_reading", ""},
        {"V", "0,1 L", "one_reading", ""},
        {"MW", "84,007 g/mol", "writer", "read as 84.007: your decimals have a comma, as in 2,5"}},
       {"MW read as 84.007: your decimals have a comma, as in 2,5"}},
      {"a point writer: 2.5 and 0.1 make the comma of 84,007 a thousands mark",
       "Molar concentration from mass: m = 2.5 g, V = 0.1 L, MW = 84,007 g/mol",
       {},
       "SOLVED",
       kMolarity,
       "C_M",
       2.5 / (84007.0 * 0.1),
       {{"m", "2.5 g", "one_reading", ""},
        {"MW", "84,007 g/mol", "writer",
         "read as 84007: your decimals have a point, as in 2.5, so a comma sets thousands apart"}},
       {"MW read as 84007: your decimals have a point, as in 2.5, so a comma sets thousands apart"}},
      {"the writer's marks come before a comma computer's convention",
       "Molar concentration from mass: m = 2.5 g, V = 0.1 L, MW = 84,007 g/mol",
       {',', '.'},
       "SOLVED",
       kMolarity,
       "C_M",
       2.5 / (84007.0 * 0.1),
       {{"MW", "84,007 g/mol", "writer",
         "read as 84007: your decimals have a point, as in 2.5, so a comma sets thousands apart"}},
       {"MW read as 84007: your decimals have a point, as in 2.5, so a comma sets thousands apart"}},
      {"no marks of the writer: a comma computer reads 58,440 as a decimal",
       "Molar concentration from mass: m = 5 g, V = 2 L, MW = 58,440 g/mol",
       {',', '.'},
       "SOLVED",
       kMolarity,
       "C_M",
       5.0 / (58.44 * 2.0),
       {{"m", "5 g", "one_reading", ""},
        {"MW", "58,440 g/mol", "convention", "read as 58.44: this computer writes decimals with a comma"}},
       {"MW read as 58.44: this computer writes decimals with a comma"}},
      {"no marks of the writer: a point computer reads the comma of 58,440 as a thousands mark",
       "Molar concentration from mass: m = 5 g, V = 2 L, MW = 58,440 g/mol",
       {'.', ','},
       "SOLVED",
       kMolarity,
       "C_M",
       5.0 / (58440.0 * 2.0),
       {{"MW", "58,440 g/mol", "convention",
         "read as 58440: this computer writes decimals with a point and sets thousands apart with a comma"}},
       {"MW read as 58440: this computer writes decimals with a point and sets thousands apart with a comma"}},
      {"a documented wording, answered as documented, says its reading as the reader's route does",
       "Molarity from mass: m = 2920 mg, MW = 58,440 g/mol, V = 500 mL",
       {',', '.'},
       "SOLVED",
       kMolarity,
       "C_M",
       2.92 / (58.44 * 0.5),
       {{"m", "2920 mg", "one_reading", ""},
        {"MW", "58,440 g/mol", "convention", "read as 58.44: this computer writes decimals with a comma"}},
       {"MW read as 58.44: this computer writes decimals with a comma"}},
      {"a protein's absorbance coefficient: 43.824 is below its plausible scale, though 0.5 shows a point writer",
       "Protein concentration from A280: A280 = 0.5, eps = 43.824 L/(mol*cm)",
       {},
       "SOLVED",
       kA280,
       "c_uM",
       0.5 / 43824.0 * 1e6,
       {{"A280", "0.5", "one_reading", ""},
        {"eps", "43.824 L/(mol*cm)", "plausible",
         std::string("read as 43824: 43.824 is too small for eps; ") + kEpsWhy}},
       {std::string("eps read as 43824: 43.824 is too small for eps; ") + kEpsWhy}},
      {"a protein's molar mass: 66.43 g/mol is below any protein's, so 66.430 is 66430",
       "Protein concentration from A280: A280 = 0.75, eps = 43570 L/(mol*cm), MW = 66.430 g/mol",
       {},
       "SOLVED",
       kA280,
       "c_mg_mL",
       0.75 / 43570.0 * 66430.0,  // g/L is mg/mL
       {{"MW", "66.430 g/mol", "plausible", std::string("read as 66430: 66.43 is too small for MW; ") + kMwWhy}},
       {std::string("MW read as 66430: 66.43 is too small for MW; ") + kMwWhy}},
      {"the grammar alone: a point before 007 with no other mark is the decimal point, and says nothing",
       "Molar concentration from mass: m = 3 g, V = 1 L, MW = 84.007 g/mol",
       {},
       "SOLVED",
       kMolarity,
       "C_M",
       3.0 / 84.007,
       {{"MW", "84.007 g/mol", "grammar", ""}},
       {}},
      {"every value read one way: nothing to say",
       "Molar concentration from mass: m = 2.92 g, V = 500 mL, MW = 58.44 g/mol",
       {},
       "SOLVED",
       kMolarity,
       "C_M",
       2.92 / (58.44 * 0.5),
       {{"m", "2.92 g", "one_reading", ""},
        {"V", "500 mL", "one_reading", ""},
        {"MW", "58.44 g/mol", "one_reading", ""}},
       {}},
      {"a reading that still needs a value says its decided value too",
       "Molar concentration from mass: m = 2,5 g, MW = 84,007 g/mol",
       {},
       "NEEDS_INPUT",
       kMolarity,
       nullptr,
       0.0,
       {{"MW", "84,007 g/mol", "writer", "read as 84.007: your decimals have a comma, as in 2,5"}},
       {"MW read as 84.007: your decimals have a comma, as in 2,5"}},
  };
  return table;
}

TEST(AskReadingsSaid, EachDecidedValueIsSaidAndCarried) {
  const qd::Model& model = cmb::bio_model();
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.what);
    const qd::JsonValue out = qd::ask_answer(model, c.question, c.system);
    // A failed ASSERT leaves the whole test, so the rows after the first wrong outcome are not
    // run; the trace names the row it stopped at.
    ASSERT_EQ(text_of(out.find("outcome")), c.outcome) << qd::json_write(out);
    EXPECT_EQ(text_of(out.find("capability")), c.key);
    // A row without an output is one that is not solved, and its value of 0.0 is never compared.
    if (c.output != nullptr) {
      const std::optional<double> got = answer_value(out, c.output);
      ASSERT_TRUE(got.has_value()) << qd::json_write(out);
      // The tolerance is a millionth of the value itself. Reading a mark the other way moves the
      // result by a factor of 1000, far outside it.
      EXPECT_NEAR(*got, c.value, std::fabs(c.value) * 1e-6) << qd::json_write(out);
    }

    // One entry per placed value, in the order of "inputs", holding the
    // value as "inputs" does.
    const qd::JsonValue* inputs = out.find("inputs");
    const qd::JsonValue* readings = out.find("readings");
    // These checks hold for unsolved rows as well: a question that still needs a value must carry
    // the inputs it has placed and their readings.
    ASSERT_TRUE(inputs != nullptr && inputs->as_object() != nullptr);
    ASSERT_TRUE(readings != nullptr && readings->is_array()) << qd::json_write(out);
    // The loop below pairs the two lists by position, so their sizes must agree before members[k]
    // is read.
    ASSERT_EQ(readings->as_array()->size(), inputs->as_object()->size());
    for (size_t k = 0; k < readings->as_array()->size(); ++k) {
      const qd::JsonValue& r = (*readings->as_array())[k];
      const qd::JsonMember& in = inputs->as_object()->members[k];
      EXPECT_EQ(text_of(r.find("input")), in.name);
      ASSERT_NE(r.find("value"), nullptr);
      // Both sides are compared as written JSON, which works for a number, a text with its unit or
      // a list alike.
      EXPECT_EQ(qd::json_write(*r.find("value")), qd::json_write(in.value));
    }
    // Entries are looked up by input name, so a row may list its reads in any order. The text must
    // match the question exactly, mark and unit included: "84,007 g/mol", not the number it was
    // read as.
    for (const ExpectedRead& e : c.reads) {
      const qd::JsonValue* r = reading_of(out, e.input);
      ASSERT_NE(r, nullptr) << e.input << " in " << qd::json_write(out);
      EXPECT_EQ(text_of(r->find("text")), e.text) << e.input;
      // The reason is carried even where there is no note: a value with one reading says
      // "one_reading", and 84.007 settled by its digits alone says "grammar".
      EXPECT_EQ(text_of(r->find("decided_by")), e.decided_by) << e.input;
      EXPECT_EQ(text_of(r->find("note")), e.note) << e.input;
    }

    const std::string message = text_of(out.find("message"));
    // Every sentence about a reading contains "read as", so its absence shows that a row with
    // nothing to explain stays silent.
    if (c.said.empty()) {
      EXPECT_EQ(message.find("read as"), std::string::npos) << message;
    }
    const std::vector<std::string> assumed = assumptions_of(out);
    for (const std::string& s : c.said) {
      // The message may hold other words around the sentence, so it is searched for a part. An
      // assumption must equal the sentence as a whole.
      EXPECT_NE(message.find(s), std::string::npos) << message;
      // Only a solved outcome is held to list the sentence among its answer's assumptions; for the
      // row that still needs V the message alone must say it.
      if (std::string(c.outcome) == "SOLVED") {
        EXPECT_NE(std::find(assumed.begin(), assumed.end(), s), assumed.end()) << qd::json_write(out);
      }
    }
  }
}

// A solved answer's message is its capability's name, then the readings
// said in a parenthesis, then the full stop.
TEST(AskReadingsSaid, SolvedMessageNamesTheCapabilityThenTheReading) {
  // This is the first row's question, asked without naming a convention: the marks in 2,5 and 0,1
  // are enough to settle 84,007.
  const qd::JsonValue out =
      qd::ask_answer(cmb::bio_model(), "Molar concentration from mass: m = 2,5 g, V = 0,1 L, MW = 84,007 g/mol");
  // The whole message is compared, which the table's search for a part cannot do: it fixes the
  // order, the parenthesis and the closing full stop. The name is the capability's own, "from mass
  // and volume", and not the question's shorter wording.
  EXPECT_EQ(text_of(out.find("message")),
            "Molar concentration from mass and volume (MW read as 84.007: your decimals have a comma, as in 2,5).");
}

}}  // namespace
