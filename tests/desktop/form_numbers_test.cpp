// Numbers as people type them, read for the form's hints: digit groups
// against decimal commas, powers of ten, quotients and ratios, count
// multipliers; and numbers written back for a box.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "form/form_numbers.h"

namespace qd::desktop {
namespace { namespace QD_UNITY_ID {

TEST(FormNumbers, TypedNumbersReadAsMeant) {
  using enum NumberShape;
  struct Case {
    std::string typed;
    double value;
    NumberShape shape;
    std::string rest;
    bool per_cent = false;
  };
  const std::vector<Case> cases = {
      {"12", 12, Plain, ""},
      {"-1.5e3", -1500, Plain, ""},
      {".5", 0.5, Plain, ""},
      {"\u22122.5", -2.5, Plain, ""},  // a minus sign
      {"10e6", 1e7, Plain, ""},        // a float literal: ten times a million
      // Groups of three, whatever separates them; the English comma first.
      {"13,000", 13000, Grouped, ""},
      {"1,234,567", 1234567, Grouped, ""},
      {"1,234.5", 1234.5, Grouped, ""},
      {"13 000", 13000, Grouped, ""},
      {"13\u202f000 rpm", 13000, Grouped, "rpm"},
      {"13_000", 13000, Grouped, ""},
      {"1_0", 10, Grouped, ""},  // Python's underscore may stand anywhere between digits
      {"13'000", 13000, Grouped, ""},
      {"1.234.567", 1234567, Grouped, ""},
      // A comma that groups no thousands is a decimal comma, and so is one
      // after a lone zero.
      {"1,5", 1.5, DecimalComma, ""},
      {"0,500", 0.5, DecimalComma, ""},
      {"1,5000", 1.5, DecimalComma, ""},
      {"1.234,5", 1234.5, DecimalComma, ""},
      {"1.5", 1.5, Plain, ""},
      // Digits apart at a blank that groups nothing are two numbers.
      {"1 5", 1, Plain, "5"},
      {"1,50,000", 1, Plain, ",50,000"},
      // Powers of ten in the ways people write them.
      {"10^-6", 1e-6, Power, ""},
      {"10^6", 1e6, Power, ""},
      {"10\u207b\u2076", 1e-6, Power, ""},
      {"1x10^-6", 1e-6, Power, ""},
      {"5 \u00d7 10^3 cells", 5000, Power, "cells"},
      {"2.5*10**-3", 2.5e-3, Power, ""},
      {"3\u00b710\u00b3", 3000, Power, ""},
      {"10", 10, Plain, ""},
      // Quotients, ratios and per cents keep their parts.
      {"1/2", 0.5, Fraction, ""},
      {"1 : 10", 0.1, Ratio, ""},
      {"3:1", 3, Ratio, ""},
      {"0.9%", 0.9, Plain, "", true},
      {"0.9 % w/v", 0.9, Plain, "w/v", true},
      {"1/0", 1, Plain, "/0"},  // no quotient by zero
      {"4.6 Mb", 4.6, Plain, "Mb"},
      {"5k", 5, Plain, "k"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const std::optional<TypedNumber> n = read_typed_number(c.typed);
    ASSERT_TRUE(n);
    EXPECT_DOUBLE_EQ(n->value, c.value);
    EXPECT_EQ(n->shape, c.shape);
    EXPECT_EQ(n->rest, c.rest);
    EXPECT_EQ(n->per_cent, c.per_cent);
  }
  for (const char* not_a_number : {"", "  ", "abc", "-", ".", "e5", "%", "x10^6", ",5"}) {
    EXPECT_FALSE(read_typed_number(not_a_number)) << not_a_number;
  }
  const std::optional<TypedNumber> ratio = read_typed_number("1:2");
  ASSERT_TRUE(ratio);
  EXPECT_EQ(ratio->first, 1.0);
  EXPECT_EQ(ratio->second, 2.0);
}

TEST(FormNumbers, CountMultipliers) {
  struct Case {
    const char* rest;
    std::optional<double> factor;
    const char* word;
  };
  const Case cases[] = {
      {"k", 1e3, ""},          {"K", 1e3, ""},         {"kb", 1e3, "b"},       {"Mbp", 1e6, "bp"},
      {"M", 1e6, ""},          {"G", 1e9, ""},         {"k reads", 1e3, "reads"},
      {"million cells", 1e6, "cells"}, {"Billion", 1e9, ""}, {"thousand", 1e3, ""},
      {"mM", std::nullopt, ""}, {"", std::nullopt, ""}, {"bp", std::nullopt, ""}, {"millions", std::nullopt, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rest);
    const std::optional<CountMultiplier> m = read_count_multiplier(c.rest);
    ASSERT_EQ(m.has_value(), c.factor.has_value());
    if (!m) continue;
    EXPECT_EQ(m->factor, *c.factor);
    EXPECT_EQ(m->word, c.word);
  }
}

TEST(FormNumbers, NumbersWrittenForABox) {
  struct Case {
    double x;
    const char* text;
  };
  const Case cases[] = {
      {0.0, "0"},
      {10.0, "10"},
      {1e-5 / 1e-6, "10"},  // 9.999999999999998: twelve digits hide the rounding
      {0.0016666666666666668 / (1e-3 / 60.0), "100"},
      {4.6e6, "4600000"},
      {1e6, "1000000"},
      {-0.04 / 1e-3, "-40"},
      {0.00025, "0.00025"},
      {2.5e-7, "2.5e-7"},
      {1e16, "1e16"},
      {1.0 / 3.0, "0.333333333333"},
  };
  for (const Case& c : cases) EXPECT_EQ(form_number_text(c.x), c.text) << c.x;
}

}}  // namespace
}  // namespace qd::desktop
