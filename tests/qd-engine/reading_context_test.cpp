// What a writing's own numbers say about its writer's decimal mark, and how
// a point or a comma before three digits then reads: the writer's marks
// first, the system's convention next, the grammar of numbers last.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "pack/reading_context.h"

namespace { namespace QD_UNITY_ID {

using namespace qd;

struct WriterCase {
  std::string_view writing;
  char decimal;  // 0: the writing says nothing, or says both
  std::string_view example;
};

// Each writing's decimal mark, written from what its numbers show.
constexpr WriterCase kWriters[] = {
    {"Mass for molarity: C = 0.2 M, V = 150 mL, MW = 74.551 g/mol", '.', "0.2"},
    {"C = 0,2 M, V = 150 mL, MW = 74,551 g/mol", ',', "0,2"},
    {"pH 7.4 at 37 C", '.', "7.4"},
    {"slope = -3,32 and 13.000 x g", ',', "3,32"},
    {"12,500.5 rpm", '.', "12,500.5"},
    {"1.234,5 mL", ',', "1.234,5"},
    {"N = 1.000.000 cells", ',', "1.000.000"},
    {"0,250 mM", ',', "0,250"},      // a leading 0 groups no thousands
    {"0.250 mM", '.', "0.250"},
    {"1234.567 g", '.', "1234.567"},  // four digits before a point group no thousands
    {"A = 2.5e-6", '.', "2.5"},
    {"RCF = 13.000 x g, r = 8.400 cm", 0, ""},  // each reads two ways: nothing shown
    {"2,500 and 4,760", 0, ""},
    {"52,48,55,45", 0, ""},           // a compact list's commas part its entries
    {"1,000,000", 0, ""},             // may be a list of three
    {"16, 29,5, 49", 0, ""},          // a comma among a list's commas
    {"t = 0,5, 1, 2 h", 0, ""},
    {"0.2 M and 7,5 mM", 0, ""},      // the writer's marks disagree
    {"1.2.3", 0, ""},
    {"12.05.2023", 0, ""},
    {"", 0, ""},
    {"no numbers here", 0, ""},
    {"A260 = 1", 0, ""},
    {"t = 0,15; 0,30; 0,61 h", ',', "0,15"},  // semicolons part the entries, the commas are decimal
    {"t = 0.5, 1.250, 2", '.', "0.5"},
    {"C = 7,5, V = 10 mL", ',', "7,5"},  // the comma before the next clause parts no numbers
    {"4, 7,5", 0, ""},
    // Only a measured value is evidence: a unit or a per cent after it, its
    // quantity's word or its symbol before it; the numbers of a list with
    // one measured entry are all values.
    {"pH of 7,4", ',', "7,4"},
    {"OD 0.6", '.', "0.6"},
    {"T = 36,5", ',', "36,5"},
    {"0,9 % NaCl", ',', "0,9"},
    {"t = 0, 0.5, 1 and 2", '.', "0.5"},
    {"0, 0,5, 1; 2 h", 0, ""},  // a comma among a list's commas, still
    {"2,468,5 g", 0, ""},
    {"2.468,5 g", ',', "2.468,5"},
    {"12,500.5 g", '.', "12,500.5"},
    // A number after any other word, a code with a mark repeated, a bare
    // number, a label, a catalogue number, a clock time: no evidence.
    {"lot 7.2", 0, ""},
    {"vial 3.4", 0, ""},
    {"tube 3.4 of the rack", 0, ""},
    {"Cat. No. 12.345.678", 0, ""},
    {"12.345.678", 0, ""},
    {"from 09.30", 0, ""},
    {"pcDNA3.1", 0, ""},
    {"0,15; 0,30; 0,61", 0, ""},
    {"3.4", 0, ""},
    {"2,4-dinitrophenol", 0, ""},
};

TEST(ReadingContext, TheWritersOwnMarksSayTheirDecimalMark) {
  for (const WriterCase& c : kWriters) {
    SCOPED_TRACE(std::string(c.writing));
    const ReadingContext cx = reading_context_of(c.writing);
    EXPECT_EQ(cx.writer_decimal, c.decimal);
    EXPECT_EQ(cx.writer_example, c.example);
  }
}

// A form page: the question it was filled from, read as a writing, and the
// boxes, each a value of its own, all one writer's.
TEST(ReadingContext, APagesBoxesAreValuesOfTheirOwnAndTheOwnTextComesFirst) {
  const std::vector<std::string_view> boxes = {"150", "0.2", "74.551"};
  EXPECT_EQ(reading_context_of_page({}, boxes).writer_decimal, '.');
  const std::vector<std::string_view> disagree = {"0.2", "7,5"};
  EXPECT_EQ(reading_context_of_page({}, disagree).writer_decimal, 0);
  const std::vector<std::string_view> list = {"0,15; 0,30; 0,61"};
  EXPECT_EQ(reading_context_of_page({}, list).writer_decimal, ',');
  EXPECT_EQ(reading_context_of_page("lot 7.2, vial 3.4", list).writer_decimal, ',');
  EXPECT_EQ(reading_context_of_page("C1 = 7,5 mM", boxes).writer_decimal, 0);
  EXPECT_EQ(reading_context_of_page("C1 = 7.5 mM", {}).writer_decimal, '.');
  const ReadingContext page = reading_context_of("C = 0.2 M");
  EXPECT_EQ(reading_context_within(page, "0,15; 1,250").writer_decimal, ',');
  EXPECT_EQ(reading_context_within(page, "1,250").writer_decimal, '.');  // says nothing of itself
  const NumberConvention comma{',', '.'};
  EXPECT_EQ(reading_context_within(reading_context_of("x", comma), "0.5").system, comma);
}

struct DecideCase {
  std::string_view writing;
  NumberConvention system;
  char mark;
  std::string_view digits;
  MarkReading reading;
  std::string_view why;
};

constexpr NumberConvention kNone{};
constexpr NumberConvention kPoint{'.', ','};
constexpr NumberConvention kComma{',', '.'};
constexpr NumberConvention kCommaBlank{',', 0};  // decimals with a comma, thousands apart at a blank

constexpr DecideCase kDecisions[] = {
    // The grammar alone.
    {"", kNone, '.', "163", MarkReading::decimal, ""},
    {"", kNone, '.', "100", MarkReading::decimal, ""},
    {"", kNone, '.', "006", MarkReading::decimal, ""},
    {"", kNone, '.', "000", MarkReading::undecided, ""},
    {"", kNone, ',', "500", MarkReading::undecided, ""},
    {"", kNone, ',', "000", MarkReading::undecided, ""},
    // The writer's marks.
    {"C = 0.2 M", kNone, '.', "551", MarkReading::decimal, "your decimals have a point, as in 0.2"},
    // A point writer's marks never make "11.000" eleven: many who write
    // "9.5" write "11.000" for eleven thousand.
    {"C = 0.2 M", kNone, '.', "000", MarkReading::undecided, ""},
    {"C = 0.2 M", kNone, ',', "500", MarkReading::thousands,
     "your decimals have a point, as in 0.2, so a comma sets thousands apart"},
    {"k = 7,5", kNone, ',', "500", MarkReading::decimal, "your decimals have a comma, as in 7,5"},
    {"k = 7,5", kNone, '.', "000", MarkReading::thousands,
     "your decimals have a comma, as in 7,5, so a point sets thousands apart"},
    {"k = 7,5", kPoint, ',', "500", MarkReading::decimal, "your decimals have a comma, as in 7,5"},  // before the system
    // The system's convention where the writer's marks say nothing.
    {"", kComma, ',', "500", MarkReading::decimal, "this computer writes decimals with a comma"},
    {"", kComma, '.', "000", MarkReading::thousands,
     "this computer writes decimals with a comma and sets thousands apart with a point"},
    {"", kPoint, ',', "500", MarkReading::thousands,
     "this computer writes decimals with a point and sets thousands apart with a comma"},
    {"", kPoint, '.', "000", MarkReading::undecided, ""},
    {"C = 0.2 M", kComma, '.', "000", MarkReading::undecided, ""},  // the writer and the system disagree
    {"0.2 and 7,5", kComma, ',', "500", MarkReading::decimal, "this computer writes decimals with a comma"},
    {"", kCommaBlank, '.', "163", MarkReading::decimal, ""},  // a point is neither of its marks: the grammar
    {"", kCommaBlank, '.', "000", MarkReading::undecided, ""},
};

TEST(ReadingContext, AMarkBeforeThreeDigitsReadsByTheEvidenceInOrder) {
  for (const DecideCase& c : kDecisions) {
    SCOPED_TRACE(std::string(c.writing) + " | " + c.mark + std::string(c.digits));
    const MarkDecision d = reading_context_decide(reading_context_of(c.writing, c.system), c.mark, c.digits);
    EXPECT_EQ(d.reading, c.reading);
    EXPECT_EQ(d.why, c.why);
  }
}

// A span that is no measured value, of either mark, set at the start, the
// end or after any clause of a writing, never changes what its measured
// values say, on any computer: so no value read within it changes.
TEST(ReadingContext, ANumberThatIsNoValueInsertedAnywhereChangesNothing) {
  const std::string_view writings[] = {
      "C = 0,2 M, V = 150 mL, MW = 74,551 g/mol",
      "pH 7.4, T = 36.5",
      "RCF = 13.000 x g, r = 8.400 cm",
      "C1 = 7,500 mM, C2 = 10 mM, V2 = 5 mL",
      "a mass of 12,500.5 g, then 2,5 mL",
      "OD 0.6 and 7,250 mL",
      "",
  };
  const std::string_view inserted[] = {
      "lot 7.2",        "lot 7,2",         "vial 3,4",          "tube 3.4 of the rack", "Cat. No. 12.345.678",
      "cat. no. 12,345,678", "from 09.30",  "read at 9,45 am",   "on 12.05.2023",        "on 5,6,2024",
      "2,4-dinitrophenol", "pcDNA3.1",    "pET3,2 vector",     "wells 2,3 and 6",      "sample no. 14,5",
  };
  for (const NumberConvention system : {kNone, kPoint, kComma}) {
    for (const std::string_view writing : writings) {
      const ReadingContext base = reading_context_of(writing, system);
      // The places a clause may start: the start, after each ", ", the end.
      std::vector<size_t> at = {0, writing.size()};
      for (size_t k = writing.find(", "); k != std::string_view::npos; k = writing.find(", ", k + 1)) at.push_back(k + 2);
      for (const std::string_view span : inserted) {
        for (const size_t k : at) {
          std::string text(writing.substr(0, k));
          if (k == writing.size() && k > 0) text += ", ";
          text += std::string(span) + (k < writing.size() ? ", " : "") + std::string(writing.substr(k));
          SCOPED_TRACE(text);
          EXPECT_EQ(reading_context_of(text, system), base);
        }
      }
    }
  }
}

}}  // namespace
