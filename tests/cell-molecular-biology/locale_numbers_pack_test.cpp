// The engine reads and writes numbers without the process's locale: on a
// host whose LC_NUMERIC writes a decimal comma (de_DE.UTF-8, which
// scripts/setup provides), every number read, every number written and
// every whole answer (a documented question, a solve, a figure's SVG) is
// the one the "C" locale gives. The comma locale must exist: a host without
// it fails here rather than passing untested.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "ask/ask.h"
#include "ask/ask_debug_dump.h"
#include "json/json.h"
#include "lib.h"
#include "pack/pack.h"
#include "pack/typed_value.h"
#include "runtime/pympf.h"
#include "solve/request.h"
#include "text/num_text.h"

namespace { namespace QD_UNITY_ID {

constexpr const char* kCommaLocale = "de_DE.UTF-8";

// LC_NUMERIC set to a locale for the life of the object, and set back to
// what it was at its end.
class NumericLocale {
 public:
  explicit NumericLocale(const char* name) {
    const char* before = std::setlocale(LC_NUMERIC, nullptr);
    before_ = before != nullptr ? before : "C";
    ok_ = std::setlocale(LC_NUMERIC, name) != nullptr;
  }
  ~NumericLocale() { std::setlocale(LC_NUMERIC, before_.c_str()); }
  NumericLocale(const NumericLocale&) = delete;
  NumericLocale& operator=(const NumericLocale&) = delete;
  bool ok() const { return ok_; }

 private:
  std::string before_;
  bool ok_ = false;
};

std::chrono::nanoseconds frozen_clock() { return std::chrono::nanoseconds(0); }

const char* const kQuestions[] = {
    // The documented worked question, and questions whose numbers read two
    // ways or carry decimals.
    "Kd from rate constants: kon = 1000000 1/(M*s), koff = 0.001 1/s",
    "Henderson-Hasselbalch: pKa = 4,760, A = 60 mM, HA = 40 mM",
    "Henderson-Hasselbalch: pKa = 4.760, A = 60 mM, HA = 40 mM",
    "Spin at 13,000 x g in a rotor of 8.4 cm radius: what rpm?",
    "Centrifuge speed for an RCF: RCF = 16000 g, r = 8.400 cm",
    "Exponential cell growth: N0 = 1000, td = 0.5 h, t = 2.5 h",
};

const char* const kRequests[] = {
    R"j({"key":"cmb_exponential_growth","inputs":{"N0":"1000","td":"0.5 h","t":"2.5 h"},"target":null})j",
    R"j({"key":"cmb_michaelis_menten_rate","inputs":{"Vmax":"10.5 umol/(L*min)","Km":"0.25 mmol/L","S":"1.5 mmol/L"},"target":null})j",
};

// Every answer the engine gives for the questions and requests, and the
// figures of the requests, as one text.
std::string whole_answers() {
  const qd::Model& model = cmb::bio_model();
  std::string out;
  for (const char* q : kQuestions) out += qd::json_write(qd::ask_answer(model, q)) + "\n";
  for (const char* r : kRequests) {
    out += qd::solve_request(model, r) + "\n";
    out += qd::figures_for_request(model, r, std::nullopt, frozen_clock) + "\n";
  }
  return out;
}

// Numbers read and written by the engine's own helpers and readers.
struct Numbers {
  std::optional<double> read_point;
  std::optional<double> literal;
  std::string fixed;
  double rounded = 0.0;
  std::string sig_digits;
  std::string json_float;
  double mpf_point = 0.0;
  double mpf_comma = 0.0;
  std::string debug_line;
  std::string typed_text;
  double typed_value = 0.0;
};

Numbers numbers() {
  Numbers n;
  n.read_point = qd::num_read_double("0.5");
  n.literal = qd::parse_float_literal(" 1_000.25 ");
  n.fixed = qd::num_format_fixed(-2.0625, 3);
  n.rounded = qd::num_round_to_digits(0.1 + 0.2, 15);
  n.sig_digits = qd::num_format_sig_digits(1234.5678, 6);
  n.json_float = qd::num_json_float_text(0.00012);
  n.mpf_point = qd::pympf_to_f64(qd::pympf_parse_decimal("0.5", 53));
  n.mpf_comma = qd::pympf_to_f64(qd::pympf_parse_decimal("0,5", 53));
  qd::Reading reading;
  reading.key = "cmb_centrifuge_rcf";
  reading.score = 21.734f;
  n.debug_line = qd::debug_dump_line(reading);
  const qd::Procedure* p = qd::model_find_by_key(cmb::bio_model().procedures, "cmb_exponential_growth");
  for (const qd::ProcInput& in : p->inputs) {
    if (in.symbol != "td") continue;
    const qd::TypedReading r = qd::typed_value_read(in, "1.25", "h");
    if (r.ok()) {
      n.typed_text = r.value->number_text;
      n.typed_value = r.value->value;
    }
  }
  return n;
}

void expect_as_in_the_c_locale(const Numbers& n) {
  EXPECT_EQ(n.read_point, 0.5);
  EXPECT_EQ(n.literal, 1000.25);
  EXPECT_EQ(n.fixed, "-2.062");  // ties to even
  EXPECT_EQ(n.rounded, 0.3);
  EXPECT_EQ(n.sig_digits, "1234.57");
  EXPECT_EQ(n.json_float, "0.00012");
  EXPECT_EQ(n.mpf_point, 0.5);
  EXPECT_TRUE(std::isnan(n.mpf_comma));  // a comma is no decimal point of the engine's
  EXPECT_NE(n.debug_line.find(" score  21.734 "), std::string::npos) << n.debug_line;
  EXPECT_EQ(n.typed_text, "1.25");
  EXPECT_EQ(n.typed_value, 4500.0);
}

TEST(LocaleNumbers, ACommaLocaleChangesNoNumberReadOrWritten) {
  Numbers in_comma;
  std::string answers_in_comma;
  {
    NumericLocale comma(kCommaLocale);
    ASSERT_TRUE(comma.ok()) << kCommaLocale << " is not installed: scripts/setup generates it";
    // The locale is in force: the C library now writes a decimal comma.
    char c_library[16];
    std::snprintf(c_library, sizeof c_library, "%.1f", 0.5);
    ASSERT_STREQ(c_library, "0,5");
    // First under the comma, so that what the engine reads once per
    // process (the model, the reader's documented questions) is read so.
    answers_in_comma = whole_answers();
    in_comma = numbers();
  }
  char c_library[16];
  std::snprintf(c_library, sizeof c_library, "%.1f", 0.5);
  ASSERT_STREQ(c_library, "0.5") << "LC_NUMERIC was not set back";
  expect_as_in_the_c_locale(in_comma);
  expect_as_in_the_c_locale(numbers());
  EXPECT_EQ(answers_in_comma, whole_answers());
  // The answers are answers: each question solved, each request solved.
  EXPECT_EQ(std::count(answers_in_comma.begin(), answers_in_comma.end(), '\n'),
            std::ssize(kQuestions) + 2 * std::ssize(kRequests));
  size_t solved = 0;
  for (size_t at = answers_in_comma.find("\"SOLVED\""); at != std::string::npos;
       at = answers_in_comma.find("\"SOLVED\"", at + 1)) {
    ++solved;
  }
  EXPECT_GE(solved, std::size(kQuestions) + std::size(kRequests)) << answers_in_comma;
  EXPECT_NE(answers_in_comma.find("<svg"), std::string::npos);
}

}}  // namespace
