// Which words name a stated number: counts written in bases, residues and
// cells per volume, the words that belong to a value's unit, and the
// context windows that stop at brackets, at the value before and after the
// nearest run of naming words.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ask/ask_clauses.h"
#include "ask/ask_naming.h"
#include "pack/input_facts_read.h"
#include "pack/pack.h"
#include "text/tokens.h"
#include "ask/ask_values.h"
#include "pack/units.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

// The first number token of the text.
size_t first_number(const std::vector<QuestionToken>& tokens) {
  for (size_t i = 0; i < tokens.size(); ++i)
    if (tokens[i].kind == TokenKind::number) return i;
  return tokens.size();
}

// What a count is measured per: nothing, time or volume.
enum class Per { none, time, volume };

Dimension dimension_per(Per per) {
  Dimension d;
  if (per == Per::time) d[BaseDim::Time] = Exponent{-1, 1};
  if (per == Per::volume) d[BaseDim::Length] = Exponent{-3, 1};
  return d;
}

TEST(AskNaming, CountUnitsAfterANumber) {
  struct Case {
    const char* text;
    std::optional<Counted> counted;
    Per per;
    double scale;  // per second or per cubic metre
    size_t count;
  };
  const Case cases[] = {
      {"3200 bp plasmid", Counted::bases, Per::none, 1.0, 1},
      {"10 kb gene", Counted::bases, Per::none, 1e3, 1},
      {"5 Mb genome", Counted::bases, Per::none, 1e6, 1},
      {"3 Gbp", Counted::bases, Per::none, 1e9, 1},
      {"300 aa protein", Counted::residues, Per::none, 1.0, 1},
      {"a 450 amino acid protein", Counted::residues, Per::none, 1.0, 2},
      {"50 nt/s", Counted::bases, Per::time, 1.0, 3},
      {"6 aa per second", Counted::residues, Per::time, 1.0, 3},
      {"5e5 cells/mL", Counted::cells, Per::volume, 1e6, 3},
      {"5e5 cells per \u00b5L", Counted::cells, Per::volume, 1e9, 3},
      // Rates per minute and scaled rates carry their time and scale.
      {"50 nt/min", Counted::bases, Per::time, 1.0 / 60, 3},
      {"2400 nucleotides per minute", Counted::bases, Per::time, 1.0 / 60, 3},
      {"360 amino acids per minute", Counted::residues, Per::time, 1.0 / 60, 4},
      {"2.4 kb/min", Counted::bases, Per::time, 1000.0 / 60, 3},
      {"2 kb/s", Counted::bases, Per::time, 1e3, 3},
      {"45 nt/s at 37 degC", Counted::bases, Per::time, 1.0, 3},
      // Cells alone, a plain noun, a count below the line, nothing.
      {"200 cells", std::nullopt, Per::none, 0, 0},
      {"12 plasmids", std::nullopt, Per::none, 0, 0},
      {"45 per second", std::nullopt, Per::none, 0, 0},
      {"13000 x g", std::nullopt, Per::none, 0, 0},
      {"12", std::nullopt, Per::none, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::vector<QuestionToken> tokens = ask_tokenize(c.text);
    const std::optional<CountUnit> unit = ask_read_count_unit(tokens, first_number(tokens));
    ASSERT_EQ(unit.has_value(), c.counted.has_value());
    if (!unit) continue;
    EXPECT_EQ(unit->counted, *c.counted);
    EXPECT_TRUE(unit->unit.dim == dimension_per(c.per));
    EXPECT_NEAR(unit->unit.scale, c.scale, 1e-12 * c.scale);
    // The count's own scale, apart from the time's.
    EXPECT_EQ(unit->count_scale, std::string_view(c.text).find(" kb") != std::string_view::npos ? 1e3
                                 : std::string_view(c.text).find(" M") != std::string_view::npos ? 1e6
                                 : std::string_view(c.text).find(" G") != std::string_view::npos ? 1e9
                                                                                                 : 1.0);
    EXPECT_EQ(unit->count, c.count);
  }
}

// The count unit written in a question, read and placed into an input of
// the meaning: the number the input takes, or none.
std::optional<double> placed(const char* written, const char* meaning) {
  const std::vector<QuestionToken> tokens = ask_tokenize(written);
  const size_t at = first_number(tokens);
  const std::optional<CountUnit> unit = ask_read_count_unit(tokens, at);
  EXPECT_TRUE(unit.has_value()) << written;
  if (!unit) return std::nullopt;
  // The facts the loader reads from an input of this meaning.
  Model model;
  Procedure procedure;
  ProcInput input;
  input.symbol = "x";
  input.kind = "number";
  input.meaning = meaning;
  procedure.inputs.push_back(input);
  const InputFacts facts = input_facts_read(model, procedure, procedure.inputs.front());
  const std::optional<double> v = ask_count_unit_value(*unit, facts, tokens[at].value);
  EXPECT_EQ(v.has_value(), ask_count_unit_fits(*unit, facts));
  return v;
}

TEST(AskNaming, CountUnitsFitTheInputsThatCountThem) {
  struct Case {
    const char* written;
    const char* meaning;
    std::optional<double> value;
  };
  const Case cases[] = {
      {"3200 bp", "read length in bp", 3200.0},
      {"3 kb", "length in base pairs (dsDNA) or bases (ssDNA, RNA)", 3000.0},
      {"35000 nt", "gene (transcript) length in nucleotides", 35000.0},
      {"35000 nt", "elongation rate in nucleotides per second", std::nullopt},
      {"450 aa", "protein length in nucleotides", std::nullopt},
      {"450 aa", "protein length in amino acids", 450.0},
      {"50 nt/s", "elongation rate in nucleotides per second", 50.0},
      {"50 nt/s", "elongation rate in amino acids per second", std::nullopt},
      // A rate per minute is placed per second, never as its bare number.
      {"2400 nt/min", "elongation rate in nucleotides per second", 40.0},
      {"2400 nucleotides per minute", "elongation rate in nucleotides per second", 40.0},
      {"2.4 kb/min", "elongation rate in nucleotides per second", 40.0},
      {"360 amino acids per minute", "elongation rate in amino acids per second", 6.0},
      {"6 aa/s", "translation rate in amino acids per minute", 360.0},
      {"2400 nt/min", "elongation rate in nucleotides", std::nullopt},  // no time stated
      {"50 nt/s", "gene length in nucleotides", std::nullopt},
      {"5e5 cells/mL", "initial number (or concentration) of cells", 5e5},
      {"5e5 cells/mL", "final cell count (same unit)", 5e5},
      {"5e5 cells/mL", "concentration in per cent w/v", std::nullopt},
      {"5e5 cells/mL", "number of reads", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.written) + " for " + c.meaning);
    const std::optional<double> v = placed(c.written, c.meaning);
    ASSERT_EQ(v.has_value(), c.value.has_value());
    if (v) {
      EXPECT_EQ(*v, *c.value);  // exact: the count's scale first, then the time's
    }
  }
}

TEST(AskNaming, TheWordsOfAUnitInAMeaningNameNothing) {
  const auto has = [](const WordSet& set, const char* w) { return set.contains(w); };
  const WordSet e = ask_slot_word_set("amplification efficiency per cycle", "E");
  EXPECT_TRUE(has(e, "efficiency"));
  EXPECT_TRUE(has(e, "e"));
  EXPECT_FALSE(has(e, "cycle"));
  const WordSet y = ask_slot_word_set("biomass yield (g biomass per g substrate)", "Y");
  EXPECT_TRUE(has(y, "biomass"));  // it stands outside the unit as well
  EXPECT_FALSE(has(y, "substrate"));
  const WordSet rate = ask_slot_word_set("elongation rate in nucleotides per second, or per minute with min", "rate");
  EXPECT_FALSE(has(rate, "second"));
  EXPECT_FALSE(has(rate, "minute"));
  EXPECT_TRUE(has(rate, "min"));  // "with" ends the unit
  // Nothing but the unit: the symbol still names the input.
  EXPECT_TRUE(has(ask_slot_word_set("per cycle", "cycle"), "cycle"));
}

TEST(AskNaming, TheWordsOfAValueEndAfterItsUnitPhrase) {
  struct Case {
    const char* text;
    size_t extent;
    size_t end;  // index after the value's words
  };
  const Case cases[] = {
      {"45 per second at 20", 0, 3},
      {"200 / mL of", 0, 3},
      {"3200 bp plasmid", 0, 2},
      {"5e5 cells/mL here", 0, 4},
      {"5 mM outside", 1, 2},  // the unit reader's "mM" only
      {"12 plasmids", 0, 1},
      {"12", 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ask_value_words_end(ask_tokenize(c.text), 0, c.extent), c.end);
  }
}

// The context texts of the first number of the text, nearest first.
std::vector<std::string> context_of(const char* text, const NamingWords& naming, size_t floor = 0) {
  const std::vector<QuestionToken> tokens = ask_tokenize(text);
  const size_t at = first_number(tokens);
  const std::optional<UnitReading> unit = ask_read_unit_text(tokens, at);
  const size_t end = ask_value_words_end(tokens, at, unit ? unit->count : 0);
  std::vector<std::string> out;
  for (const ContextWord& w : ask_stated_context_words(tokens, at, end, floor, naming)) out.push_back(w.text);
  return out;
}

using Words = std::vector<std::string>;

TEST(AskNaming, ContextWindowsStopAtBracketsAndAfterTheNearestNames) {
  // Bits: 1 pka, 2 ph, 4 plated, 8 transformation, 16 stock/final concentration.
  const NamingWords naming = {{"pka", 1},           {"ph", 2},   {"plated", 4}, {"transformation", 8},
                              {"concentration", 48}, {"stock", 16}, {"final", 32}};
  // A bracket is a clause of its own.
  EXPECT_EQ(context_of("at pH 7.0 (pKa 7.2)", naming), (Words{"ph"}));
  EXPECT_EQ(context_of("(pKa 7.2) at 7.0", naming), (Words{"pka"}));
  // The nearest run of names: a name of something else ends it, and so
  // does a word that names nothing.
  EXPECT_EQ(context_of("a 1000 uL transformation plated", naming), (Words{"transformation"}));
  EXPECT_EQ(context_of("a 1000 uL transformation was plated", naming), (Words{"transformation"}));
  // Two names of one thing are one run; "of" and "the" do not break it.
  EXPECT_EQ(context_of("stock concentration 1 M", naming), (Words{"concentration", "stock"}));
  EXPECT_EQ(context_of("concentration of the stock 1 M", naming), (Words{"stock", "concentration"}));
  // Before the first name, words that name nothing are read as before.
  EXPECT_EQ(context_of("measured 3 flasks", naming), (Words{"measured", "flask"}));
  // The words of the unit name nothing.
  EXPECT_EQ(context_of("45 per second plated", naming), (Words{"plated"}));
  // The floor keeps the words of the value before out.
  EXPECT_EQ(context_of("plated 5", naming, 1), (Words{}));
}

TEST(AskNaming, WordsAfterTheNearestRunSpeakForTheValueBefore) {
  const NamingWords naming = {{"plated", 4}, {"transformation", 8}};
  const std::vector<QuestionToken> tokens = ask_tokenize("100 uL of a 1000 uL transformation was plated?");
  std::vector<std::string> texts;
  for (const ContextWord& w : ask_words_after_naming_run(tokens, 6, naming)) texts.push_back(w.text);
  EXPECT_EQ(texts, (Words{"plated"}));
  // No run of names right after the value: nothing to hand on.
  EXPECT_TRUE(ask_words_after_naming_run(tokens, 7, naming).empty());
}

}}  // namespace
}  // namespace qd
