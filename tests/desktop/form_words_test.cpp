// Refusals in the form's words, computed through the bundled engine: what the
// answer card says for an empty box, a number too large, a decimal comma, a
// unit in the value box, a shorthand unit, a letter a sequence may not hold
// and a FASTA header; and the units the unit boxes offer.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "compute/compute.h"
#include "data/data.h"
#include "form/form.h"
#include "form/form_words.h"
#include "pack/units.h"
#include "solve/request.h"
#include "../support/form_rows.h"

namespace qd::desktop {
namespace { namespace QD_UNITY_ID {

using qd::test::row_named;

// What the engine itself answers a form, for its other callers.
std::string engine_message(const InputForm& form) {
  const std::string text = solve_request(data_model_table().front().model(), compute_request_text(form));
  const JsonParseResult parsed = json_parse(text);
  const JsonValue* message = parsed.ok() ? parsed->find("message") : nullptr;
  return message != nullptr && message->as_string() ? *message->as_string() : std::string();
}

struct Refusal {
  const char* what;
  const char* key;
  const char* row;
  std::string value;
  std::string unit;  // the unit box's text; empty: as the worked example left it
  std::string said;  // what the answer card says
};

// Numbers as people write them are read as the question reader reads them:
// the form computes what the same value typed plainly computes.
TEST(FormWords, NumbersAsPeopleWriteThemComputeAsMeant) {
  struct Case {
    const char* row;
    const char* typed;
    const char* unit;  // nullptr: as the worked example left it
    const char* plain;
    const char* plain_unit;
  };
  const std::vector<Case> cases = {
      {"C2", "1,5", nullptr, "1.5", nullptr},      // a decimal comma
      {"C1", "1,000,000", nullptr, "1000000", nullptr},  // commas between thousands
      {"C1", "10 000", nullptr, "10000", nullptr},  // a blank between thousands
      {"C1", "100 mM", "", "100", "mmol/L"},       // the unit in the value box
      {"C1", "100", "mM", "100", "mmol/L"},        // a molar shorthand in the unit box
  };
  const ModelEntry& entry = data_model_table().front();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.row) + " [" + c.typed + "]");
    InputForm typed = *form_build("cmb_c1v1_dilution");
    InputForm plain = typed;
    row_named(typed, c.row).value = c.typed;
    if (c.unit != nullptr) row_named(typed, c.row).unit = c.unit;
    row_named(plain, c.row).value = c.plain;
    if (c.plain_unit != nullptr) row_named(plain, c.row).unit = c.plain_unit;
    const ComputedAnswer got = compute_capability(entry, typed).first;
    const ComputedAnswer want = compute_capability(entry, plain).first;
    ASSERT_TRUE(got.solved) << got.message;
    ASSERT_TRUE(want.solved) << want.message;
    EXPECT_EQ(got.lines, want.lines);
  }
}

TEST(FormWords, RefusalsSayWhichBoxToMendAndHow) {
  const std::string huge = "1" + std::string(100'000, '0');
  const std::vector<Refusal> cases = {
      {"an empty box", "cmb_c1v1_dilution", "C1", "", "", "Fill in C1, the stock concentration."},
      {"blanks only", "cmb_c1v1_dilution", "C1", "   ", "", "Fill in C1, the stock concentration."},
      {"too large", "cmb_c1v1_dilution", "C1", "1e400", "",
       "C1 is too large for a number: the largest this program takes is about 1.8e308."},
      {"a 100 kB number", "cmb_c1v1_dilution", "C1", huge, "",
       "C1 is too large for a number: the largest this program takes is about 1.8e308."},
      
      
      
      
      {"a unit of the wrong kind in the value box", "cmb_c1v1_dilution", "C1", "10kg", "",
       "C1: kg is a unit of another kind: write a unit such as mmol/L (= mol/m^3), \u00b5mol/L, nmol/L, "
       "pmol/L or mol/L."},
      
      {"no unit at all in the unit box", "cmb_c1v1_dilution", "C1", "10", "furlong",
       "C1: the unit furlong is not one this program reads: write a unit such as mmol/L (= mol/m^3), "
       "\u00b5mol/L, nmol/L, pmol/L or mol/L."},
      {"U in a DNA-only sequence", "cmb_tm_nearest_neighbor", "seq", "CGUUCCAAAGAUGUGGGCAUGAGCUUAC", "",
       "seq may contain only A, C, G or T (a DNA sequence), not U."},
      {"another letter in a DNA-only sequence", "cmb_tm_nearest_neighbor", "seq", "CGTTCCANNGATG", "",
       "seq may contain only A, C, G or T (a DNA sequence), not 'N'."},
      {"a letter in a DNA or RNA sequence", "cmb_gc_content", "seq", "acgu xacg", "",
       "seq may contain only A, C, G, T or U, not 'x'."},
      {"a FASTA header pasted on its line", "cmb_tm_nearest_neighbor", "seq", "> my_gene\nCGTTCCAAAGATG", "",
       "seq: the first line, \"> my_gene\", is a FASTA header: paste only the sequence letters below it."},
      {"a FASTA header run into the sequence", "cmb_tm_nearest_neighbor", "seq", ">my_geneCGTTCCAAAGATG", "",
       "seq: the text begins with \">\", a FASTA header line: paste only the sequence letters, without "
       "the header."},
  };
  const ModelEntry& entry = data_model_table().front();
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.what);
    std::optional<InputForm> form = form_build(c.key);
    ASSERT_TRUE(form);
    InputRow& row = row_named(*form, c.row);
    row.value = c.value;
    if (!c.unit.empty()) row.unit = c.unit;
    const ComputedAnswer answer = compute_capability(entry, *form).first;
    EXPECT_FALSE(answer.solved);
    EXPECT_EQ(answer.message, c.said);
    // The engine's own message, for its other callers, is not the form's.
    const std::string engine = engine_message(*form);
    EXPECT_FALSE(engine.empty());
    EXPECT_NE(engine, c.said);
  }
}

TEST(FormWords, TheEnginesOwnMessageStaysWhereTheFormHasNothingTruer) {
  const ModelEntry& entry = data_model_table().front();
  std::optional<InputForm> form = form_build("cmb_c1v1_dilution");
  ASSERT_TRUE(form);
  row_named(*form, "C2").value = "5000";  // more than the stock's 1000
  const ComputedAnswer answer = compute_capability(entry, *form).first;
  EXPECT_FALSE(answer.solved);
  EXPECT_EQ(answer.message, engine_message(*form));

  // A unit typed with the value reads when its box is empty: the refusal
  // belongs to another box and stays the engine's.
  row_named(*form, "C1").value = "1000 mmol/L";
  row_named(*form, "C1").unit = "";
  const ComputedAnswer other = compute_capability(entry, *form).first;
  EXPECT_FALSE(other.solved);
  EXPECT_EQ(other.message, engine_message(*form));
  row_named(*form, "C2").value = "50";
  EXPECT_TRUE(compute_capability(entry, *form).first.solved);

  // A text that is no number at all: the engine's example of a quantity
  // ("e.g. '3 mol/m^3'") is no value the user meant, and is not repeated.
  row_named(*form, "C1").value = "ten";
  row_named(*form, "C1").unit = "mmol/L";
  EXPECT_NE(engine_message(*form).find("e.g. '3 mol/m^3'"), std::string::npos);
  EXPECT_EQ(compute_capability(entry, *form).first.message, "C1: ten is not a number.");

  // The engine still speaks to its callers in its own terms.
  row_named(*form, "C1").value = "";
  EXPECT_NE(engine_message(*form).find("Example: solve("), std::string::npos);

  // Several empty boxes are named together, in the form's order.
  row_named(*form, "V2").value = " ";
  EXPECT_EQ(compute_capability(entry, *form).first.message,
            "Fill in C1 (stock concentration) and V2 (final volume).");
}

// The form reads which letters a sequence box takes from the input's
// meaning; the engine decides. They agree on every sequence box of the model.
TEST(FormWords, EverySequenceBoxSaysTheLettersTheEngineTakes) {
  const ModelEntry& entry = data_model_table().front();
  int boxes = 0, dna_only = 0, either = 0;
  for (const IndexTopic& topic : data_catalogue_model(kModelId)->topics) {
    for (const CapabilityTriple& cap : topic.caps) {
      std::optional<InputForm> form = form_build(cap.id);
      ASSERT_TRUE(form);
      for (InputRow& row : form->rows) {
        if (row.type() != "text") continue;
        SCOPED_TRACE(cap.id + " " + row.name());
        ++boxes;
        std::string rna = row.value.empty() ? "ACGTACGTACGTACGTACGT" : row.value;
        for (char& c : rna) c = c == 'T' ? 'U' : c == 't' ? 'u' : c;
        row.value = rna;
        const bool engine_refuses_u = engine_message(*form).find("give a DNA sequence") != std::string::npos;
        ++(engine_refuses_u ? dna_only : either);
        const ComputedAnswer answer = compute_capability(entry, *form).first;
        EXPECT_EQ(answer.message == row.name() + " may contain only A, C, G or T (a DNA sequence), not U.",
                  engine_refuses_u)
            << answer.message;
      }
    }
  }
  EXPECT_GE(boxes, 10);
  EXPECT_GE(dna_only, 3);
  EXPECT_GE(either, 3);
}

// Each unit a unit box offers is read by the engine as a unit of the box's kind.
TEST(FormWords, TheUnitsOfferedAreReadWithTheirKind) {
  std::set<std::string> si_units;
  for (const IndexTopic& topic : data_catalogue_model(kModelId)->topics) {
    for (const CapabilityTriple& cap : topic.caps) {
      const std::optional<InputForm> form = form_build(cap.id);
      ASSERT_TRUE(form);
      for (const InputRow& row : form->rows) {
        if (!row.si_unit().empty() && row.si_unit() != "1") si_units.insert(row.si_unit());
      }
    }
  }
  ASSERT_GE(si_units.size(), 15u);
  for (const std::string& si : si_units) {
    SCOPED_TRACE(si);
    const UnitResult si_unit = units_parse_unit(si);
    ASSERT_TRUE(si_unit.ok());
    std::string examples = form_unit_examples(si);
    // "mmol/L (= mol/m^3), µmol/L, nmol/L, pmol/L or mol/L" -> each unit alone.
    if (size_t same = examples.find(" (= "); same != std::string::npos) {
      size_t close = same + 1;
      for (int depth = 0; close < examples.size(); ++close) {
        depth += examples[close] == '(' ? 1 : examples[close] == ')' ? -1 : 0;
        if (depth == 0) break;
      }
      examples.erase(same, close - same + 1);
    }
    for (size_t at = examples.find(" or "); at != std::string::npos; at = examples.find(" or ")) {
      examples.replace(at, 4, ", ");
    }
    size_t start = 0;
    int read = 0;
    while (start <= examples.size()) {
      const size_t end = std::min(examples.find(", ", start), examples.size());
      const std::string unit = examples.substr(start, end - start);
      const UnitResult u = units_parse_unit(unit);
      EXPECT_TRUE(u.ok() && u->dim == si_unit->dim) << unit;
      ++read;
      start = end + 2;
    }
    EXPECT_GE(read, 1);
  }
  // A concentration's box offers the lab form first, the SI unit it equals beside it.
  EXPECT_EQ(form_unit_hint("mol/m^3"), "Unit, e.g. mmol/L (= mol/m^3), \u00b5mol/L, nmol/L, pmol/L or mol/L");
}

}}  // namespace
}  // namespace qd::desktop
