// Units as people write them: every spelling of the vocabulary with the
// unit, count and strict text it means; texts that mean no unit; the
// conversion out of SI; the display form; the lab units of each kind.
#include "pack/units_written.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "../support/strict_unit.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

bool same_scale(double a, double b) { return std::fabs(a - b) <= 1e-12 * std::fabs(b); }

struct Spelling {
  const char* written;
  const char* text;  // WrittenUnit::text, which must read as `means` without the count
  Counted counted = Counted::none;
  double count_scale = 1.0;
};

// Every name and phrase of the vocabulary, and the shapes around them:
// compounds, powers without "^", "per", parentheses. A row removed from the
// vocabulary fails here; a row added without a spelling here fails
// EverySpellingOfTheVocabularyIsTested.
const Spelling kSpellings[] = {
    // molar and osmolar shorthands, the dalton
    {"M", "mol/L"},
    {"mM", "mmol/L"},
    {"uM", "umol/L"},
    {"\u00b5M", "umol/L"},
    {"\u03bcM", "umol/L"},
    {"nM", "nmol/L"},
    {"pM", "pmol/L"},
    {"fM", "fmol/L"},
    {"Osm", "mol"},
    {"mOsm", "mmol"},
    {"mOsm/L", "mmol/L"},
    {"Osm/kg", "mol/kg"},
    {"Da", "g/mol"},
    {"kDa", "kg/mol"},
    {"kD", "kg/mol"},
    // compounds of shorthands, and the parenthesised forms
    {"uM/min", "umol/(L*min)"},
    {"mM/s", "mmol/(L*s)"},
    {"1/(M*s)", "L/(mol*s)"},
    {"/M/s", "L/(mol*s)"},
    {"M-1 s-1", "L/(mol*s)"},
    {"M-1 cm-1", "L/(mol*cm)"},
    {"mM-1 cm-1", "L/(mmol*cm)"},
    {"M^-1cm^-1", "L/(mol*cm)"},
    {"(umol/L)/min", "(umol/L)/min"},  // read strictly, kept as written
    {"1/((mol/L)*s)", "1/((mol/L)*s)"},
    {"(uM)/min", "umol/(L*min)"},
    {"uM min-1", "umol/(L*min)"},
    {"\u00b5mol L-1 min-1", "\u00b5mol/(L*min)"},
    {"L mol-1 cm-1", "L/(mol*cm)"},
    {"g mol-1", "g/mol"},
    {"g.mol-1", "g/mol"},
    {"g/L min-1", "g/(L*min)"},
    // time in words, in any case, and per time
    {"sec", "s"},
    {"secs", "s"},
    {"second", "s"},
    {"seconds", "s"},
    {"Seconds", "s"},
    {"mins", "min"},
    {"minute", "min"},
    {"minutes", "min"},
    {"MINUTES", "min"},
    {"hrs", "h"},
    {"hour", "h"},
    {"hours", "h"},
    {"days", "day"},
    {"d", "day"},  // a day as a time is written, "3 d"
    {"week", "wk"},
    {"weeks", "wk"},
    {"Weeks", "wk"},
    {"wks", "wk"},
    {"wk", "wk"},  // strict: seven days
    {"cells/week", "1/wk", Counted::cells},
    {"per minute", "1/min"},
    {"per hour", "1/h"},
    {"Per hour", "1/h"},
    {"/h", "1/h"},
    {"h-1", "1/h"},
    {"min-1", "1/min"},
    {"s\u207b\u00b9", "1/s"},
    {"s\u22121", "1/s"},
    {"1/hours", "1/h"},
    // powers without "^"
    {"um2/s", "um^2/s"},
    {"um3", "um^3"},
    {"cm2 s-1", "cm^2/s"},
    {"m\u00b2", "m\u00b2"},  // strict
    {"\u00b5m\u00b2/s", "\u00b5m\u00b2/s"},
    // temperature
    {"deg C", "degC"},
    {"deg. C", "degC"},
    {"degrees C", "degC"},
    {"degree C", "degC"},
    {"degrees Celsius", "degC"},
    {"degree Celsius", "degC"},
    {"\u00b0 C", "degC"},
    {"\u00b0C", "\u00b0C"},
    {"oC", "degC"},
    {"\u2103", "degC"},
    // litres in lower case, other names
    {"l", "L"},
    {"ml", "mL"},
    {"ul", "uL"},
    {"\u00b5l", "uL"},
    {"\u03bcl", "uL"},
    {"nl", "nL"},
    {"pl", "pL"},
    {"fl", "fL"},
    {"mg/ml", "mg/mL"},
    {"mmol/l", "mmol/L"},
    {"cells/ml", "1/mL", Counted::cells},
    {"micron", "um"},
    {"microns", "um"},
    {"mcg", "ug"},
    {"mcg/ml", "ug/mL"},
    {"cP", "mPa*s"},
    {"cp", "mPa*s"},
    {"mPa s", "mPa*s"},
    {"RPM", "rpm"},
    {"Rpm", "rpm"},
    // letters of a sequence
    {"nt", "", Counted::bases},
    {"b", "", Counted::bases},
    {"base", "", Counted::bases},
    {"bases", "", Counted::bases},
    {"nucleotide", "", Counted::bases},
    {"nucleotides", "", Counted::bases},
    {"bp", "", Counted::bases},
    {"base pairs", "", Counted::bases},
    {"base pair", "", Counted::bases},
    {"kb", "", Counted::bases, 1e3},
    {"kbp", "", Counted::bases, 1e3},
    {"Mb", "", Counted::bases, 1e6},
    {"Mbp", "", Counted::bases, 1e6},
    {"Gb", "", Counted::bases, 1e9},
    {"Gbp", "", Counted::bases, 1e9},
    {"aa", "", Counted::residues},
    {"kaa", "", Counted::residues, 1e3},
    {"amino acids", "", Counted::residues},
    {"amino acid", "", Counted::residues},
    {"residue", "", Counted::residues},
    {"residues", "", Counted::residues},
    {"codon", "", Counted::residues},
    {"codons", "", Counted::residues},
    {"nt/s", "1/s", Counted::bases},
    {"nt/min", "1/min", Counted::bases},
    {"nucleotides per minute", "1/min", Counted::bases},
    {"nucleotides per second", "1/s", Counted::bases},
    {"Nucleotides per second", "1/s", Counted::bases},
    {"kb/min", "1/min", Counted::bases, 1e3},
    {"aa/min", "1/min", Counted::residues},
    {"aa/s", "1/s", Counted::residues},
    {"amino acids per minute", "1/min", Counted::residues},
    {"codons per second", "1/s", Counted::residues},
    // cells, multiples of g, svedbergs
    {"cell", "", Counted::cells},
    {"cells", "", Counted::cells},
    {"cells/mL", "1/mL", Counted::cells},
    {"cells per \u00b5L", "1/\u00b5L", Counted::cells},
    {"x g", "", Counted::g_force},
    {"xg", "", Counted::g_force},
    {"\u00d7 g", "", Counted::g_force},
    {"\u00d7g", "", Counted::g_force},
    {"times g", "", Counted::g_force},
    {"svedberg", "", Counted::svedbergs},
    {"svedbergs", "", Counted::svedbergs},
    // what the strict reader reads stays as written
    {"mol/m^3", "mol/m^3"},
    {"MHz", "MHz"},  // the megahertz, no molar M
    {"mm", "mm"},  // the millimetre, not millimolar
    {"S", "S"},    // the siemens, unless an input counts svedbergs
    {"g", "g"},
    {"%", "%"},
    {" min ", "min"},
};

TEST(UnitsWritten, EachSpellingReadsAsItsUnitAndCount) {
  for (const Spelling& c : kSpellings) {
    SCOPED_TRACE(c.written);
    const std::optional<WrittenUnit> w = units_read_written(c.written);
    ASSERT_TRUE(w.has_value());
    EXPECT_EQ(w->text, c.text);
    EXPECT_EQ(w->counted, c.counted);
    const Unit measured = std::string_view(c.text).empty() ? Unit{} : test::strict_unit(c.text);
    EXPECT_EQ(w->unit.dim, measured.dim);
    EXPECT_TRUE(same_scale(w->unit.scale, measured.scale * c.count_scale)) << w->unit.scale;
    EXPECT_EQ(w->unit.offset, measured.offset);
  }
  // The numbers themselves, for a few that matter most at the bench.
  EXPECT_TRUE(same_scale(units_read_written("kb/min")->unit.scale, 1000.0 / 60.0));
  EXPECT_TRUE(same_scale(units_read_written("uM/min")->unit.scale, 1e-3 / 60.0));
  EXPECT_TRUE(same_scale(units_read_written("M-1 cm-1")->unit.scale, 0.1));  // m^2/mol
  EXPECT_TRUE(same_scale(units_read_written("cells/mL")->unit.scale, 1e6));
  EXPECT_EQ(units_read_written("deg C")->unit.offset, 273.15);
}

// Every name and phrase of the vocabulary is spelled in kSpellings, and
// reads alone as its row says.
TEST(UnitsWritten, EverySpellingOfTheVocabularyIsTested) {
  std::set<std::string> tested;
  for (const Spelling& c : kSpellings) tested.insert(c.written);
  for (const WrittenName& row : units_written_names()) {
    SCOPED_TRACE(std::string(row.written));
    EXPECT_TRUE(tested.contains(std::string(row.written)));
    // Not a name the strict reader already knows: that one would win.
    EXPECT_FALSE(units_lookup_name(row.written).has_value());
    const std::optional<WrittenUnit> w = units_read_written(row.written);
    ASSERT_TRUE(w.has_value());
    EXPECT_EQ(w->counted, row.counted);
    const Unit measured = row.text.empty() ? Unit{} : test::strict_unit(row.text);
    EXPECT_EQ(w->unit.dim, measured.dim);
    EXPECT_TRUE(same_scale(w->unit.scale, measured.scale * row.count_scale));
  }
  for (const WrittenPhrase& row : units_written_phrases()) {
    SCOPED_TRACE(std::string(row.written));
    EXPECT_TRUE(tested.contains(std::string(row.written)));
    const std::optional<WrittenUnit> phrase = units_read_written(row.written);
    const std::optional<WrittenUnit> name = units_read_written(row.name);
    ASSERT_TRUE(phrase && name);
    EXPECT_EQ(*phrase, *name);
  }
}

TEST(UnitsWritten, TextsThatMeanNoUnit) {
  for (const char* text : {"", "  ", "1 2", "xyz", "mMol", "MM", "kM", "Nt",  // symbols keep their case
                           "J/mol K",                                          // J/(mol*K) or J*K/mol
                           "nt^2", "pg/cell", "nt/aa",                         // a count squared, below, twice
                           "min-30", "m-0", "s\u207b", "per", "per per h", "/", "m/", "(m", "m)",
                           "degC*s", "deg C2", "max g",
                           "w", "Wk", "WK"}) {  // a week is no "w": "W" is the watt
    EXPECT_FALSE(units_read_written(text).has_value()) << text;
  }
}

// Names joined by "*" or "/" with one the strict reader does not know
// ("mM", "uM/s", "substrate"), and names side by side ("What is", "mol L"),
// are read leniently without the strict reader's full pass: it reads each
// name alone and has no product without an operator, so either fails the
// whole text. Checked over every joining of known and unknown names, with
// the offset unit among the known.
TEST(UnitsWritten, AnUnknownNameJoinedToOthersFailsTheStrictReader) {
  const std::vector<std::string> names = {"m", "mol", "mmol", "L", "s", "g", "kg", "min", "h", "K", "Pa", "degC",
                                          "mM", "uM", "cells", "substrate", "Km", "xg", "nt", "rate", "cP", "ml"};
  const auto check = [](const std::string& text) {
    bool unknown = false;
    size_t from = 0;
    while (from <= text.size()) {
      const size_t end = std::min(text.find_first_of("*/", from), text.size());
      std::string name = text.substr(from, end - from);
      std::erase(name, ' ');
      unknown = unknown || !units_lookup_name(name).has_value();
      from = end + 1;
    }
    if (unknown) {
      EXPECT_FALSE(units_parse_unit(text).ok()) << text;
    }
  };
  const auto check_side_by_side = [](const std::string& text) { EXPECT_FALSE(units_parse_unit(text).ok()) << text; };
  for (const std::string& a : names) {
    check(a);
    for (const std::string& b : names) {
      check_side_by_side(a + " " + b);
      check_side_by_side(a + "  " + b + " / s");
      for (const char* op : {"*", "/", " * ", " / "}) {
        check(a + op + b);
        for (const std::string& c : {std::string("s"), std::string("mM")}) check(a + op + b + "/" + c);
      }
    }
  }
  // And what such texts mean is the lenient reading's, the same as before.
  for (const auto& [written, strict] : std::vector<std::pair<const char*, const char*>>{
           {"mM", "mmol/L"}, {"uM/s", "umol/(L*s)"}, {"mM/min", "mmol/(L*min)"}, {"nM*s", "nmol*s/L"},
           {"cP", "mPa*s"}, {"ml/min", "mL/min"}, {"kDa", "kg/mol"}}) {
    const std::optional<WrittenUnit> read = units_read_written(written);
    const UnitResult expected = units_parse_unit(strict);
    ASSERT_TRUE(read && expected.ok()) << written;
    EXPECT_EQ(read->unit.dim, expected->dim) << written;
    EXPECT_TRUE(same_scale(read->unit.scale, expected->scale)) << written;
    EXPECT_EQ(read->counted, Counted::none) << written;
  }
  for (const char* word : {"substrate", "rate", "Km", "Vmax", "Michaelis", "What", "What is", "mM and"})
    EXPECT_FALSE(units_read_written(word).has_value()) << word;
  for (const auto& [written, strict] : std::vector<std::pair<const char*, const char*>>{
           {"mol / L", "mol/L"}, {"x g", ""}, {"deg C", "degC"}, {"base pairs", ""}, {"mmol per L", "mmol/L"}}) {
    const std::optional<WrittenUnit> read = units_read_written(written);
    ASSERT_TRUE(read) << written;
    if (*strict) {
      EXPECT_EQ(read->unit, *units_parse_unit(strict)) << written;
    }
  }
}

TEST(UnitsWritten, SvedbergsAndMultiplesOfGOnlyWhereAnInputCountsThem) {
  const std::optional<WrittenUnit> siemens = units_read_written("S");
  ASSERT_TRUE(siemens);
  EXPECT_EQ(siemens->counted, Counted::none);
  const std::optional<WrittenUnit> svedbergs = units_read_written_as("S", Counted::svedbergs);
  ASSERT_TRUE(svedbergs);
  EXPECT_EQ(svedbergs->counted, Counted::svedbergs);
  EXPECT_TRUE(svedbergs->unit.dim.is_none());
  EXPECT_EQ(units_read_written_as(" g ", Counted::g_force)->counted, Counted::g_force);
  EXPECT_EQ(units_read_written_as("g", Counted::svedbergs)->counted, Counted::none);  // the gram
  EXPECT_EQ(units_read_written_as("S", Counted::g_force)->counted, Counted::none);    // the siemens
  // Otherwise as the vocabulary reads it.
  EXPECT_EQ(units_read_written_as("x g", Counted::g_force)->counted, Counted::g_force);
  EXPECT_EQ(units_read_written_as("mM", Counted::svedbergs)->text, "mmol/L");
  EXPECT_FALSE(units_read_written_as("", Counted::svedbergs));
}

// Colony-forming units read alone only where asked for: a question's "2
// million CFU" is a number of cells its words decide, not a unit; counted
// per a volume ("CFU/mL", a plate count's result) they are one.
TEST(UnitsWritten, ColoniesAloneOnlyWhereAsked) {
  EXPECT_FALSE(units_read_written("CFU"));
  ASSERT_TRUE(units_read_written("CFU/mL"));
  EXPECT_EQ(units_read_written("CFU/mL")->counted, Counted::colonies);
  for (std::string_view text : {"CFU/mL", "cfu per mL", " CFU / mL "}) {
    const std::optional<WrittenUnit> read = units_read_written_as(text, Counted::colonies);
    ASSERT_TRUE(read) << text;
    EXPECT_EQ(read->counted, Counted::colonies);
    EXPECT_EQ(read->text, "1/mL");
    EXPECT_EQ(units_read_written_any_count(text), read) << text;
  }
  EXPECT_EQ(units_read_written_as("CFU", Counted::colonies)->text, "");
  EXPECT_FALSE(units_read_written_as("CFU", Counted::cells));
  // Whatever reads without asking reads as it does.
  EXPECT_EQ(units_read_written_any_count("cells/mL")->counted, Counted::cells);
  EXPECT_FALSE(units_read_written_any_count("bogus"));
}

TEST(UnitsWritten, FromSiUndoesToSi) {
  std::vector<std::string> texts = {"degC", "mmol/L", "umol/(L*min)", "L/(mol*cm)", "rpm", "h", "%"};
  for (const KindUnits& kind : units_kind_table()) {
    for (std::string_view unit : kind.ladder) texts.emplace_back(unit);
  }
  for (const std::string& text : texts) {
    const Unit u = test::strict_unit(text);
    for (const double v : {0.0, 1.0, -37.5, 2.5e-9, 6.02e23}) {
      for (const bool difference : {false, true}) {
        const double back = units_from_si(units_to_si(v, u, difference), u, difference);
        EXPECT_NEAR(back, v, 1e-12 * std::max(1.0, std::fabs(v))) << text << " " << v;
      }
    }
  }
  EXPECT_DOUBLE_EQ(units_from_si(310.15, test::strict_unit("degC")), 37.0);
  EXPECT_DOUBLE_EQ(units_from_si(10.0, test::strict_unit("degC"), true), 10.0);
  EXPECT_DOUBLE_EQ(units_from_si(0.01, test::strict_unit("mmol/L")), 0.01);
  EXPECT_DOUBLE_EQ(units_from_si(1e-5, test::strict_unit("mL")), 10.0);
}

TEST(UnitsWritten, DisplayTextReadsAsTheSameUnit) {
  struct Case {
    const char* unit;
    const char* shown;
  };
  const Case cases[] = {
      {"umol/L", "\u00b5mol/L"},
      {"(umol/L)/min", "\u00b5mol/(L*min)"},
      {"1/((mol/L)*s)", "L/(mol*s)"},
      {"umol/L/min", "\u00b5mol/(L*min)"},
      {"\u03bcm^2/s", "\u00b5m^2/s"},
      {"um^2/s", "\u00b5m^2/s"},
      {"h^-1", "1/h"},
      {"m^(1/2)", "m^(1/2)"},
      {"kg*m^2/s^2", "kg*m^2/s^2"},
      {"mol/(m^3*s)", "mol/(m^3*s)"},
      {"min", "min"},  // not a micro-"in"
      {"mmol/L", "mmol/L"},
      {"degC", "degC"},
      {"%", "%"},
      {"1", "1"},
      {"1/s", "1/s"},
      {"not a unit", "not a unit"},  // as it was, when it does not read
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unit);
    const std::string shown = units_display_text(c.unit);
    EXPECT_EQ(shown, c.shown);
    const UnitResult before = units_parse_unit(c.unit);
    if (!before.ok()) continue;
    const UnitResult after = units_parse_unit(shown);
    ASSERT_TRUE(after.ok());
    EXPECT_EQ(after->dim, before->dim);
    EXPECT_TRUE(same_scale(after->scale, before->scale));
    EXPECT_EQ(after->offset, before->offset);
  }
  // What the vocabulary writes shows as a person reads it.
  EXPECT_EQ(units_display_text(units_read_written("uM/min")->text), "\u00b5mol/(L*min)");
  EXPECT_EQ(units_display_text(units_read_written("mM-1 cm-1")->text), "L/(mmol*cm)");
}

// Every unit of every ladder reads with its kind's dimension, shows as
// written, and the usual unit is one of them.
TEST(UnitsWritten, LadderUnitsReadWithTheirKind) {
  ASSERT_GE(units_kind_table().size(), 20u);
  std::set<std::string_view> kinds;
  for (const KindUnits& kind : units_kind_table()) {
    SCOPED_TRACE(std::string(kind.si_unit));
    EXPECT_TRUE(kinds.insert(kind.si_unit).second);
    EXPECT_EQ(units_kind_units(kind.si_unit), &kind);
    const Unit si = test::strict_unit(kind.si_unit);
    ASSERT_FALSE(kind.ladder.empty());
    double larger = INFINITY;
    for (std::string_view unit : kind.ladder) {
      SCOPED_TRACE(std::string(unit));
      const std::optional<WrittenUnit> w = units_read_written(unit);
      ASSERT_TRUE(w);
      EXPECT_EQ(w->unit.dim, si.dim);
      EXPECT_EQ(units_display_text(unit), unit);
      EXPECT_LT(w->unit.scale, larger);  // the largest first
      larger = w->unit.scale;
    }
    EXPECT_NE(std::find(kind.ladder.begin(), kind.ladder.end(), kind.usual), kind.ladder.end());
  }
  EXPECT_EQ(units_kind_units("mol/m^3")->usual, "mmol/L");
  EXPECT_EQ(units_kind_units("s")->usual, "s");
  EXPECT_EQ(units_kind_units("W"), nullptr);
}

// A hover text names the whole ladder once, the usual unit first, the SI
// unit beside the one equal to it.
TEST(UnitsWritten, HoverTextsComeFromTheLadder) {
  const struct {
    const char* si_unit;
    const char* examples;
  } cases[] = {
      {"mol/m^3", "mmol/L (= mol/m^3), \u00b5mol/L, nmol/L, pmol/L or mol/L"},
      {"Hz", "1/s (= Hz), 1/min or 1/h"},
      {"s", "s, ms, min or h"},  // the SI unit itself needs no "(= s)"
      {"kg", "\u00b5g, ng, pg, mg, g or kg"},
      {"J/mol", "kJ/mol or J/mol"},
      {"rad", "\u00b0"},
  };
  for (const auto& c : cases) EXPECT_EQ(units_kind_examples(*units_kind_units(c.si_unit)), c.examples);
  for (const KindUnits& kind : units_kind_table()) {
    const std::string examples = units_kind_examples(kind);
    for (std::string_view unit : kind.ladder) {
      SCOPED_TRACE(examples + " / " + std::string(unit));
      const size_t at = examples.find(unit);
      ASSERT_NE(at, std::string::npos);
    }
    EXPECT_TRUE(examples.starts_with(kind.usual)) << examples;
  }
}

// A unit of the kind typed in a case no laboratory writes names the one
// lab unit of the input's own kind that another case of its letters reads
// as; a unit that reads as a lab unit itself, or whose other cases name
// none or two, names none.
TEST(UnitsWritten, AUnitOfTheKindInAnotherCaseIsNamed) {
  struct Case {
    const char* text;
    const char* si_unit;
    std::optional<std::string> named;
  };
  const Case cases[] = {
      {"ps", "S", "pS"},  // the picosecond, in a box of conductances
      {"mv", "V", "mV"},
      {"C", "K", "degC"},  // the coulomb, in a box of temperatures
      {"\u00b0", "K", "degC"},
      {"k", "K", "K"},         // no unit: kelvin, beside degrees Celsius
      {"MM", "m", "mm"},       // the letters name a length in a box of lengths...
      {"MM", "mol/m^3", "mM"},  // ...and a concentration in one of concentrations
      {"Mm", "m", "mm"},        // the megametre
      {"NM", "mol/m^3", "nM"},
      {"NM", "m", "nm"},
      {"Nm", "m", "nm"},  // the newton metre
      {"UL", "m^3", "\u00b5L"},  // "uL" and "ul" both read as µL: written as the ladder writes it
      {"ML", "m^3", "mL"},
      {"Ms", "s", "ms"},  // the megasecond
      {"MIN", "s", "min"},
      {"H", "s", "h"},   // the henry
      {"S", "s", "s"},   // the siemens
      {"s", "S", "S"},
      {"KG", "kg", "kg"},
      {"Kg", "kg", "kg"},
      {"KDa", "kg/mol", "kDa"},  // no prefix is "K"; the dalton is a lab unit of molar masses
      {"KJ/MOL", "J/mol", "kJ/mol"},
      {"mPa", "Pa", "MPa"},  // no laboratory writes millipascals for a pressure
      {"CM^2/S", "m^2/s", "cm^2/s"},
      {"\u00b0c", "K", "\u00b0C"},
      {"KL", "m^3", std::nullopt},  // "kL" is no lab unit, and no prefix is "K"
      {"C", "mol/m^3", std::nullopt},
      {"furlong", "m", std::nullopt},
      {"", "m", std::nullopt},
      {"ps", "W", std::nullopt},       // a kind without lab units
      {"mL", "m^3", std::nullopt},     // read as it is
      {"ml", "m^3", std::nullopt},     // read as mL
      {"kL", "m^3", std::nullopt},     // read as it is: no other case names a lab unit
      {"MHz", "Hz", std::nullopt},     // the millihertz is no lab unit either
      {"K", "K", std::nullopt},
      {"ABCDEFGHIJ", "m", std::nullopt},  // more letters than are tried
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " for " + c.si_unit);
    EXPECT_EQ(units_kind_unit_miscased(c.text, c.si_unit), c.named);
  }
}

// A unit text of the kind's dimension that no laboratory writes is told
// apart, with the lab unit it names where it names one; a lab unit, and a
// correctly cased unit beyond the lab units that names none, are not.
TEST(UnitsWritten, AUnitNoLaboratoryWritesIsToldApart) {
  struct Case {
    const char* text;
    const char* si_unit;
    bool unusual;
    std::optional<std::string> lab;
  };
  const Case cases[] = {
      {"ML", "m^3", true, "mL"},     // megalitres
      {"Ms", "s", true, "ms"},       // megaseconds: within a thousand hours, yet no one's
      {"Mmol", "mol", true, "mmol"},
      {"MA", "A", true, "mA"},
      {"KL", "m^3", true, std::nullopt},  // read only as a multiplier run into L
      {"Kg", "kg", true, "kg"},
      {"KPa", "Pa", true, "kPa"},
      {"mL", "m^3", false, std::nullopt},
      {"kL", "m^3", false, std::nullopt},  // kilolitres, as written
      {"mm", "m", false, std::nullopt},
      {"day", "s", false, std::nullopt},
      {"wk", "s", false, std::nullopt},
      {"mS", "S", false, std::nullopt},  // millisiemens: no case names a lab unit
      {"K", "K", false, std::nullopt},
      {"k mL", "m^3", false, std::nullopt},  // a multiplier set apart, as written
      {"thousand mL", "m^3", false, std::nullopt},
      {"MW", "W", false, std::nullopt},  // a kind without lab units
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " for " + c.si_unit);
    const std::optional<UnusualUnit> odd = units_kind_unit_unusual(c.text, c.si_unit);
    EXPECT_EQ(odd.has_value(), c.unusual);
    if (odd) {
      EXPECT_EQ(odd->lab, c.lab);
    }
  }
}

}}  // namespace
}  // namespace qd
