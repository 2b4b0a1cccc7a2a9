// A value goes on an input by the input's symbol, its quantity noun or its
// description, never by a piece of its symbol alone ("insert 8" is a label,
// no insert length); a ratio whose order labs write either way round is read
// in the order the question names, else offered both ways; a value its
// writer withdraws is never read; a stock's concentration goes only to the
// input a dilution or a series starts from; a list after names joined by
// "/" keeps every entry. Each row holds what the question must place, or
// that it must not be answered, with what it must offer instead. Expected
// values are worked from the inputs' descriptions.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "ask/ask.h"
#include "json/json.h"
#include "lib.h"
#include "pack/span_roles.h"
#include "text/tokens.h"

namespace { namespace QD_UNITY_ID {

using qd::JsonValue;

enum class Solved { yes, no, either };

struct PlacingCase {
  const char* question;
  const char* key;
  Solved solved;
  // "symbol=value": the value the input must hold, a number or the text
  // the outcome writes ("200 mmol/L", "[0.45,0.3,0.2,0.05]").
  std::vector<std::string> placed = {};
  // "symbol=value": a value the outcome must offer the input.
  std::vector<std::string> offered = {};
  // Inputs that must hold no value.
  std::vector<std::string> not_placed = {};
};

std::string text_of(const JsonValue* v) { return v != nullptr && v->as_string() != nullptr ? *v->as_string() : ""; }

// Whether a value written in the outcome is the one meant: numbers within a
// part in a thousand, texts as written.
bool same_value(const JsonValue* v, const std::string& meant) {
  if (v == nullptr) return false;
  if (const std::optional<double> n = v->finite_number()) {
    const double m = std::stod(meant);
    return std::fabs(*n - m) <= std::fabs(m) * 1e-3;
  }
  return (v->as_string() != nullptr ? *v->as_string() : qd::json_write(*v)) == meant;
}

bool offers(const JsonValue& out, const std::string& input, const std::string& value) {
  const JsonValue* list = out.find("suggestions");
  if (list == nullptr || !list->is_array()) return false;
  for (const JsonValue& s : *list->as_array())
    if (text_of(s.find("input")) == input && same_value(s.find("value"), value)) return true;
  return false;
}

void expect_case(const PlacingCase& c) {
  SCOPED_TRACE(c.question);
  const JsonValue out = qd::ask_answer(cmb::bio_model(), c.question);
  const std::string written = qd::json_write(out);
  EXPECT_EQ(text_of(out.find("capability")), c.key) << written;
  const bool solved = text_of(out.find("outcome")) == "SOLVED";
  if (c.solved != Solved::either) {
    EXPECT_EQ(solved, c.solved == Solved::yes) << written;
  }
  const JsonValue* inputs = out.find("inputs");
  for (const std::string& p : c.placed) {
    const size_t eq = p.find('=');
    const JsonValue* v = inputs != nullptr ? inputs->find(p.substr(0, eq)) : nullptr;
    EXPECT_TRUE(same_value(v, p.substr(eq + 1))) << p << " in " << written;
  }
  for (const std::string& o : c.offered) {
    const size_t eq = o.find('=');
    EXPECT_TRUE(offers(out, o.substr(0, eq), o.substr(eq + 1))) << o << " in " << written;
  }
  for (const std::string& n : c.not_placed)
    EXPECT_TRUE(inputs == nullptr || inputs->find(n) == nullptr) << n << " in " << written;
}

// m_insert = ratio x m_vector x L_insert / L_vector: 75 ng of a 5400 bp
// vector and a 1200 bp insert give 16.667 ng per unit of ratio.
const PlacingCase kLabels[] = {
    // "insert" is a piece of L_insert's symbol, no insert length.
    {"Ligation insert mass for insert 8: m_vector = 75 ng, L_vector = 5400, ratio = 3", "cmb_ligation_insert_mass",
     Solved::no, {}, {}, {"L_insert"}},
    {"Ligation insert mass of insert 2: m_vector = 75 ng, L_vector = 5400, L_insert = 1200, ratio = 3",
     "cmb_ligation_insert_mass", Solved::yes, {"L_insert=1200", "ratio=3", "m_vector=75 ng"}},
    // Left alone as labels before, and still.
    {"Ligation insert mass for vector 3: m_vector = 75 ng, L_insert = 1200, ratio = 3", "cmb_ligation_insert_mass",
     Solved::no, {}, {}, {"L_vector"}},
    {"Ligation insert mass for lane 3: m_vector = 75 ng, L_vector = 5400, L_insert = 1200, ratio = 3",
     "cmb_ligation_insert_mass", Solved::yes, {"L_insert=1200", "L_vector=5400", "ratio=3"}},
    // With its unit, or by its quantity noun, the insert's length is read.
    {"Ligation insert mass: m_vector = 75 ng, L_vector = 5400, ratio = 3, insert 1200 bp", "cmb_ligation_insert_mass",
     Solved::yes, {"L_insert=1200", "ratio=3"}},
    {"Ligation insert mass: m_vector = 75 ng, L_vector = 5400, ratio = 3, insert length 1200",
     "cmb_ligation_insert_mass", Solved::yes, {"L_insert=1200"}},
};

const PlacingCase kRatios[] = {
    // No order named: the description's own, insert:vector, as the box
    // reads it.
    {"Ligation insert mass: m_vector = 75 ng, L_vector = 5400, L_insert = 1200, ratio = 1:5",
     "cmb_ligation_insert_mass", Solved::yes, {"ratio=0.2"}},
    {"Ligation insert mass: m_vector = 75 ng, L_vector = 5400, L_insert = 1200, at a ratio of 1:5",
     "cmb_ligation_insert_mass", Solved::yes, {"ratio=0.2"}},
    {"Ligation insert mass: m_vector = 75 ng, L_vector = 5400, L_insert = 1200, ratio = 3:1",
     "cmb_ligation_insert_mass", Solved::yes, {"ratio=3"}},
    // Both orders named: insert:vector 1:5 is 0.2, vector:insert 1:5 is 5.
    {"Ligation insert mass: m_vector = 75 ng, L_vector = 5400, L_insert = 1200, ratio = 1:5, insert:vector or "
     "vector:insert",
     "cmb_ligation_insert_mass", Solved::no, {}, {"ratio=0.2", "ratio=5"}, {"ratio"}},
    // The order named, by its two things or in words.
    {"Ligation insert mass: m_vector = 75 ng, L_vector = 5400, L_insert = 1200, vector:insert 1:5",
     "cmb_ligation_insert_mass", Solved::yes, {"ratio=5"}},
    {"Ligation insert mass: m_vector = 75 ng, L_vector = 5400, L_insert = 1200, insert:vector ratio = 1:5",
     "cmb_ligation_insert_mass", Solved::yes, {"ratio=0.2"}},
    {"Ligation insert mass: m_vector = 75 ng, L_vector = 5400, L_insert = 1200, 5 inserts per vector",
     "cmb_ligation_insert_mass", Solved::yes, {"ratio=5"}},
    {"Ligation insert mass: m_vector = 75 ng, L_vector = 5400, L_insert = 1200 at a 1:3 vector:insert ratio",
     "cmb_ligation_insert_mass", Solved::yes, {"ratio=3"}},
    // One number, or two equal parts, read one way only.
    {"Ligation insert mass: m_vector = 75 ng, L_vector = 5400, L_insert = 1200, ratio = 3",
     "cmb_ligation_insert_mass", Solved::yes, {"ratio=3"}},
    {"Ligation insert mass: m_vector = 75 ng, L_vector = 5400, L_insert = 1200, ratio = 1:1",
     "cmb_ligation_insert_mass", Solved::yes, {"ratio=1"}},
};

const PlacingCase kAgainstTheirWords[] = {
    // The stock is no inhibitor concentration of the assay; the 10 uM it is
    // diluted to is. The stock's 50 mM is quoted unread.
    {"Competitive inhibition rate: Vmax = 6 uM/min, Km = 50 uM, S = 100 uM, Ki = 10 uM, with an inhibitor diluted "
     "from a 50 mM stock in DMSO to 10 uM",
     "cmb_competitive_inhibition", Solved::no, {"I=10 umol/L"}},
    {"Competitive inhibition rate: Vmax = 6 uM/min, Km = 50 uM, S = 100 uM, Ki = 10 uM, inhibitor at 10 uM from a "
     "50 mM stock",
     "cmb_competitive_inhibition", Solved::no, {"I=10 umol/L"}},
    // A serial dilution starts from its stock.
    {"Serial dilution: 20 mM stock, f = 10, n = 4 steps", "cmb_serial_dilution", Solved::yes, {"C0=20 mmol/L"}},
    {"Serial dilution of a 20 mM stock, f = 10, n = 4 steps", "cmb_serial_dilution", Solved::yes,
     {"C0=20 mmol/L"}},
    // A correction withdraws the value before it.
    {"Serial dilution: a stock of 20 mM, sorry, 200 mM, f = 10, n = 4 steps", "cmb_serial_dilution", Solved::yes,
     {"C0=200 mmol/L"}},
    {"Serial dilution: C0 = 20 mM, sorry, 200 mM, f = 10, n = 4 steps", "cmb_serial_dilution", Solved::yes,
     {"C0=200 mmol/L"}},
    {"Exponential cell growth: N0 = 1000, td = 5 h, I mean 6 h, t = 24 h", "cmb_exponential_growth", Solved::yes,
     {"td=6 h"}},
    {"Exponential cell growth: N0 = 1000, td = 5 h (correction: 6 h), t = 24 h", "cmb_exponential_growth",
     Solved::yes, {"td=6 h"}},
    // A symbol in another case ("n" of replicates) replaces no value its
    // own symbol was given.
    {"Doubling time: N0 = 10000, N = 160000, t = 8 h (n = 3 biological replicates)",
     "cmb_doubling_time_from_counts", Solved::no, {"N=160000", "N0=10000"}},
    // Four fractions after four names joined by "/": none lost.
    {"Cell-cycle phase durations: Tc = 24 h, G1/S/G2/M = 0.45, 0.30, 0.20, 0.05", "cmb_cell_cycle_phase_durations",
     Solved::either, {"fractions=[0.45,0.3,0.2,0.05]", "Tc=24 h"}},
};

TEST(AskPlacing, APieceOfASymbolIsALabelNotItsInput) {
  for (const PlacingCase& c : kLabels) expect_case(c);
}

TEST(AskPlacing, ARatioWrittenEitherWayRoundIsReadInTheNamedOrderOrOfferedBothWays) {
  for (const PlacingCase& c : kRatios) expect_case(c);
}

TEST(AskPlacing, AValueAgainstItsWordsIsNotPlaced) {
  for (const PlacingCase& c : kAgainstTheirWords) expect_case(c);
}

// The table of roles: a value taken back is no value; "mean" alone is an
// average, and a comma alone withdraws nothing.
TEST(AskPlacing, ACorrectionWithdrawsTheValueBeforeIt) {
  struct Row {
    const char* writing;
    const char* withdrawn;  // the span's text, "" for none
  };
  const Row rows[] = {
      {"a stock of 20 mM, sorry, 200 mM", "20 mM"},
      {"td = 5 h, I mean 6 h", "5 h"},
      {"0.2, correction: 0.3", "0.2"},
      {"20 mM (sorry, 200 mM)", "20 mM"},
      {"the mean of 20 mM and 30 mM", ""},
      {"20 mM, 200 mM", ""},
      {"sorry, the stock is 200 mM", ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.writing);
    const std::vector<qd::QuestionToken> tokens = qd::ask_tokenize(r.writing);
    std::string found;
    for (const qd::RoleSpan& s : qd::span_roles_read(tokens)) {
      if (s.role != qd::SpanRole::withdrawn) continue;
      for (size_t k = s.first; k < s.end; ++k) found += (k > s.first ? " " : "") + tokens[k].text;
    }
    EXPECT_EQ(found, r.withdrawn);
  }
}

}  // namespace QD_UNITY_ID
}  // namespace
