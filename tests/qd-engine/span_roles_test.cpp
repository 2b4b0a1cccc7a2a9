// The table of roles: what each span of a writing with numbers is, written
// from what the writing means before the walker ran. A span is given as its
// tokens' texts joined with blanks ("pET3 .2"), with its role; the numbers
// of no listed span are values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pack/reading_context.h"
#include "pack/span_roles.h"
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

}}  // namespace
}  // namespace qd
