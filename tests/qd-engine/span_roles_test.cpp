// The table of roles: what each span of a writing with numbers is, written
// from what the writing means before the walker ran. A span is given as its
// tokens' texts joined with blanks ("pET3 .2"), with its role; the numbers
// of no listed span are values.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "pack/reading_context.h"
#include "pack/span_roles.h"
#include "pack/units_written.h"
#include "text/tokens.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

std::string role_name(SpanRole role) {
  switch (role) {
    case SpanRole::value: return "value";
    case SpanRole::name: return "name";
    case SpanRole::date: return "date";
    case SpanRole::clock_time: return "clock";
    case SpanRole::label_list: return "labels";
    case SpanRole::in_name: return "in_name";
    case SpanRole::withdrawn: return "withdrawn";
    case SpanRole::tolerance: return "tolerance";
    case SpanRole::elsewhere: return "elsewhere";
    case SpanRole::offered: return "offered";
    case SpanRole::measured: return "measured";
    case SpanRole::time_point: return "time_point";
  }
  return "?";
}

// The spans read from a writing, as "role:text" joined by " | ".
std::string spans_of(std::string_view writing) {
  const std::vector<QuestionToken> tokens = ask_tokenize(writing);
  std::string out;
  for (const RoleSpan& s : span_roles_read(tokens)) {
    std::string text;
    for (size_t k = s.first; k < s.end; ++k) text += (k > s.first ? " " : "") + tokens[k].text;
    out += (out.empty() ? "" : " | ") + role_name(s.role) + ":" + text;
  }
  return out;
}

TEST(SpanRoles, EachKindOfSpanHasItsRole) {
  const struct {
    const char* writing;
    const char* spans;
  } cases[] = {
      // Names with digits.
      {"C1 = 1,250 mM (pET3.2)", "name:pET3 .2"},
      {"stained with Cy3.5 at 4 °C", "name:Cy3 .5"},
      {"per protocol rev. 4.1", "name:rev . 4.1"},
      {"as in section 2.3 and Fig. 2", "name:section 2.3 | name:Fig . 2"},
      {"version 1.2.3 of the kit", "name:version 1.2 .3"},
      {"a 1,3-bisphosphoglycerate assay", "name:1 , 3 - bisphosphoglycerate"},
      {"2,6-dichlorophenol at 40 uM", "name:2 , 6 - dichlorophenol"},
      {"clone #4 and patient ID 1234", "name:clone # 4 | name:patient ID 1234"},
      {"sample no. 14", "name:sample no . 14"},
      {"run in 1x TAE", "name:1 x TAE"},
      {"run in 0.5x TBE", "name:0.5 x TBE"},
      {"run in 0,5x TBE", "name:0 , 5 x TBE"},
      {"wash in 10x PBS", "name:10 x PBS"},
      {"a 5x dilution", ""},  // a fold, no strength
      {"with 0.1% Tween-20", "in_name:0.1 % | name:Tween - 20"},
      {"in HEK293T cells", "name:HEK293T cells"},
      {"using Pfu polymerase", "name:Pfu polymerase"},
      {"with T4 DNA ligase", "name:T4 DNA ligase"},
      {"with 0.5% Triton X-100", "in_name:0.5 % | name:Triton X - 100"},
      {"in HEPES pH 7.4", "name:HEPES | in_name:7.4"},
      {"wells 2,3 and 6", "labels:2 , 3 and 6"},
      {"spun in a TLA-100.3 rotor", "name:TLA - 100.3"},
      {"an OD-600 of 0.4", ""},  // a reading at a wavelength, no model
      {"per SOP v2 and protocol v3", "name:SOP v2 | name:protocol v3"},
      {"v2 = 10 mL", ""},  // an input's symbol, alone
      {"in CHO-K1 cells", "name:CHO-K1 cells"},
      {"in MCF-7 cells", "name:MCF - 7 cells"},
      {"in U2OS cells", "name:U2OS cells"},
      {"from ATCC CRL-1573", "name:CRL - 1573"},
      {"IC-50 = 5 uM", ""},  // a symbol given a value
      {"protein t1/2 = 2 h", "name:t1 / 2"},  // a half-life's symbol, its value apart
      {"x1/2 = 4", ""},                       // no symbol the lexicon knows
      {"in BL21(DE3) cells", "name:BL21 ( DE3 ) cells"},
      {"grown in LB medium", "name:LB medium"},
      {"weighs 5 lb", ""},  // a pound, no medium
      {"read at 2 pm", "clock:2 pm"},
      {"a 2 pm bond", ""},  // picometres without a linker
      // Dates and times of day.
      {"Run on 5 June.", "date:5 June"},
      {"on March 3, 2025", "date:March 3 , 2025"},
      {"on the 3rd", "date:3 rd"},
      {"frozen 2024-05-01", "date:2024 - 05 - 01"},
      {"read at 9.45 am", "clock:9.45 am"},
      {"from 10:30 until noon", "clock:10 : 30"},
      {"started 08:15", "clock:08 : 15"},
      {"a ratio 10:30", ""},
      // Values: no span.
      {"C1 = 1,250 mM, V2 = 2.500 mL", ""},
      {"at 9.45 mM", ""},
      {"pKa 7,21 and 0,9 % NaCl", "in_name:0 , 9 % | name:NaCl"},
      // A salt's formula after a concentration names it; a symbol does not.
      {"C1V1 with 10 mM MgCl2", "in_name:10 mM"},
      {"in 5 mM Na2HPO4 and 1 mM H2O2", "in_name:5 mM | in_name:1 mM"},
      {"C1 = 1000 mM C2 = 50 mM V1V2", ""},
      {"A = 60 mM HA = 40 mM", ""},
      {"a 10-fold dilution", ""},
      {"1,3 and 1,5 mM", ""},
      {"2,3 and 6 mM", ""},
      {"16, 29,5, 49", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(spans_of(c.writing), c.spans) << c.writing;
}

// A run of digits of any length where a clock's hour may stand is read
// without converting what is no hour: nothing ends the walker, and no
// span of more than two digits of hours is a time of day.
TEST(SpanRoles, DigitsOfAnyLengthWhereAnHourMayStand) {
  const char* shapes[] = {"grew for {}.50 s", "read at {}.45 am", "at {}:30", "from {}:30 until noon",
                          "{}.00", "at {} pm", "started {}:15"};
  for (size_t length = 1; length <= 40; ++length) {
    const std::string digits(length, '9');
    for (const std::string_view shape : shapes) {
      std::string writing(shape);
      writing.replace(writing.find("{}"), 2, digits);
      const std::string spans = spans_of(writing);
      if (length > 2) {
        EXPECT_EQ(spans.find("clock:"), std::string::npos) << writing;
      }
      (void)reading_context_of(writing);
    }
  }
}

// A writer's decimal mark is read from values and the decimals inside
// names only: the digits of names, dates, times of day and labels say
// nothing of it, whatever marks they are written with.
TEST(SpanRoles, OnlyDecimalNumbersSayTheWritersMark) {
  const struct {
    const char* writing;
    char decimal;
  } cases[] = {
      {"C1 = 1,250 mM (pET3.2)", 0},
      {"C1 = 1,250 mM, Cy3.5", 0},
      {"V2 = 2.500 mL, 1,3-bisphosphoglycerate", 0},
      {"V2 = 2.500 mL, 2,6-dichlorophenol, wells 2,3 and 6", 0},
      {"C1 = 1,250 mM, rev. 4.1, section 2.3", 0},
      {"C1 = 1,250 mM at 9.45 am", 0},
      {"C1 = 1,250 mM in HEPES pH 7.4", '.'},
      {"V2 = 2.500 mL in 0,9 % NaCl", ','},
      {"15,250.5 g", '.'},        // a value grouped and with its point decides
      {"15,250.5 g and 3,4 g", 0},  // two values that disagree decide nothing
  };
  for (const auto& c : cases) EXPECT_EQ(reading_context_of(c.writing).writer_decimal, c.decimal) << c.writing;
}

// A reader of the words beside a value for these tests: a unit is the word
// after a number that the vocabulary reads (with a degree sign glued before
// it), a thing is any noun but the quantities listed, the capability reads
// an absorbance only where said.
class TestReader final : public SpanReader {
 public:
  TestReader(const std::vector<QuestionToken>& tokens, bool absorbance) : tokens_(tokens), absorbance_(absorbance) {}
  NumberWritten number(size_t t) const override {
    NumberWritten out;
    const size_t tokens = t + 2 < tokens_.size() && tokens_[t + 1].text == "\u00b0" ? 2 : 1;
    std::string text;
    for (size_t k = t + 1; k <= t + tokens && k < tokens_.size(); ++k) text += tokens_[k].text;
    if (t + 1 < tokens_.size() && tokens_[t + 1].kind != TokenKind::number) {
      if (const std::optional<WrittenUnit> unit = units_read_written(text)) {
        out.unit = true;
        out.dim = unit->unit.dim;
        units_.push_back(text);
        out.unit_text = units_.back();
        out.unit_tokens = tokens;
      }
    }
    out.percent = t + 1 < tokens_.size() && tokens_[t + 1].text == "%";
    out.bare = !out.unit && !out.percent;
    return out;
  }
  bool names_a_thing(const QuestionToken& noun) const override {
    return noun.kind == TokenKind::word && noun.lower.size() >= 3 && noun.lower != "dilution" && noun.lower != "at";
  }
  bool describes_an_input(const std::string& normal) const override {
    return normal == "colony" || normal == "template";
  }
  bool reads_absorbance() const override { return absorbance_; }
  bool is_input_symbol(const QuestionToken& word) const override { return word.text == "l"; }
  bool is_any_symbol(const std::string& lower) const override { return lower == "c1"; }

 private:
  const std::vector<QuestionToken>& tokens_;
  bool absorbance_;
  mutable std::deque<std::string> units_;  // the texts unit_text views
};

// The spans the rows of the words beside a value read, as spans_of writes
// them, the words of a span before its value only; `absorbance`: the
// capability reads one.
std::string beside_spans_of(std::string_view writing, bool absorbance = false) {
  const std::vector<QuestionToken> tokens = ask_tokenize(writing);
  const std::vector<SpanRole> written = span_roles_per_token(tokens);
  const RoleReading read = span_roles_read(tokens, written, TestReader(tokens, absorbance));
  std::string out;
  for (const RoleSpan& s : read.spans) {
    std::string text;
    for (size_t k = s.first; k < s.end; ++k)
      if (k >= s.words_from || tokens[k].kind == TokenKind::word) text += (text.empty() ? "" : " ") + tokens[k].text;
    out += (out.empty() ? "" : " | ") + role_name(s.role) + ":" + text;
    EXPECT_EQ(read.roles[s.first], s.role) << writing;
  }
  return out;
}

TEST(SpanRoles, TheWordsBesideAValueSayWhatItIs) {
  const struct {
    const char* writing;
    bool absorbance;
    const char* spans;
  } cases[] = {
      // Names: a whole number after a thing's noun, with its count; not
      // after a quantity's noun, in a run of values, or counting its noun.
      {"in tube 9 at 37 °C", false, "name:tube 9"},
      {"replicate 3 of 12", false, "name:replicate 3 of 12"},
      {"dilution 50", false, ""},
      {"lanes 1, 2 and 4", false, ""},
      {"template 1000 colonies", false, ""},
      {"passage 12 colonies", false, "name:passage 12"},
      {"exercise 4C", false, "name:exercise 4 C"},
      {"well B7 and stock C1", false, "name:well B7"},
      {"batch 2024-03-07", false, "name:batch"},
      // Points in time, temperatures, wavelengths and other times.
      {"at day 3", false, "time_point:3"},
      {"stored at -20 °C", false, "elsewhere:stored at -20 ° C"},
      {"incubated overnight at 4 °C", false, "offered:4 ° C"},
      {"stored overnight, then measured at 25 °C", false, "measured:measured at"},
      {"the assay at 30 °C after storage at 4 °C", false, "measured:assay at | elsewhere:storage at 4 ° C"},
      {"td was 5 h earlier", false, "elsewhere:5 h"},
      {"read in a 1 cm cuvette", false, "measured:read in a"},
      {"A260 read at 260 nm", false, "elsewhere:read at 260 nm"},
      {"OD measured at 600 nm", false, "elsewhere:OD measured at 600 nm"},
      {"a path of 500 nm", true, ""},
      {"l = 500 nm", true, ""},
      {"at 340 nm", true, "elsewhere:at 340 nm"},
      {"at 340 nm", false, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(beside_spans_of(c.writing, c.absorbance), c.spans) << c.writing;
}

// Every span a walk claims names a row of the table, of either tier.
TEST(SpanRoles, EverySpanNamesARowOfTheTable) {
  const std::vector<std::string_view> rows = span_roles_rows();
  for (const char* writing : {"in tube 9 at 37 °C on 3 March, 9.45 am", "stored at -20 °C, then read at 260 nm",
                              "5 h, I mean 6 h, in 1x TAE with 0.5% Triton X-100 at day 3"}) {
    const std::vector<QuestionToken> tokens = ask_tokenize(writing);
    std::vector<RoleSpan> spans = span_roles_read(tokens);
    const std::vector<RoleSpan> beside =
        span_roles_read(tokens, span_roles_per_token(tokens), TestReader(tokens, true)).spans;
    spans.insert(spans.end(), beside.begin(), beside.end());
    EXPECT_GE(spans.size(), 2u) << writing;
    for (const RoleSpan& s : spans) EXPECT_NE(std::find(rows.begin(), rows.end(), s.row), rows.end()) << s.row;
  }
}

}}  // namespace
}  // namespace qd
