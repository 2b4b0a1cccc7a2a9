#include "pack/input_value.h"
#include "pack/input_arg.h"
#include "pack/py_io.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "../support/test_pack.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

using namespace qd::test;

TEST(InputValueTest, StrictInt64) {
  struct Case {
    const char* text;
    std::optional<int64_t> want;
  };
  const std::vector<Case> cases = {
      {"0", 0},
      {"-0", 0},
      {"+7", 7},
      {"007", 7},
      {"9223372036854775807", std::numeric_limits<int64_t>::max()},
      {"-9223372036854775808", std::numeric_limits<int64_t>::min()},
      {"9223372036854775808", std::nullopt},
      {"-9223372036854775809", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"", std::nullopt},
      {"-", std::nullopt},
      {"+-1", std::nullopt},
      {"1.0", std::nullopt},
      {"1e3", std::nullopt},
      {" 1", std::nullopt},
      {"1 ", std::nullopt},
      {"1_000", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_strict_int64(c.text), c.want) << c.text;
}

TEST(InputValueTest, FromJsonNumbers) {
  struct Case {
    const char* json;
    InputValue want;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<Case> cases = {
      {"3", InputValue::from_int(3)},
      {"-0", InputValue::from_int(0)},
      {"9223372036854775807", InputValue::from_int(9223372036854775807)},
      {"-9223372036854775808", InputValue::from_int(std::numeric_limits<int64_t>::min())},
      {"9223372036854775808", InputValue::from_float(9.223372036854776e18)},
      {"3.0", InputValue::from_float(3.0)},
      {"2.50", InputValue::from_float(2.5)},
      {"1e3", InputValue::from_float(1000.0)},
      {"-0.0", InputValue::from_float(-0.0)},
      {"1e400", InputValue::from_float(nan)},
      {"-1e400", InputValue::from_float(nan)},
      {"1e-400", InputValue::from_float(0.0)},
  };
  for (const Case& c : cases) {
    const InputValue got = input_value_from_json(parse(c.json));
    EXPECT_EQ(got, c.want) << c.json << " -> " << input_value_repr(got);
  }
  // -0.0 keeps its sign: a Float, not Int 0.
  EXPECT_TRUE(std::signbit(*input_value_from_json(parse("-0.0")).as_float()));
}

TEST(InputValueTest, FromJsonOtherKinds) {
  // A JSON string of digits stays text: the readers decide later.
  EXPECT_EQ(input_value_from_json(parse(R"("12")")), InputValue::from_text("12"));
  for (const char* json : {"null", "true", "false", "[1, 2]", R"({"a": 1})", "[]"}) {
    const InputValue v = input_value_from_json(parse(json));
    ASSERT_TRUE(v.is_json()) << json;
    EXPECT_EQ(*v.as_json(), parse(json)) << json;
  }
}

TEST(InputValueTest, JsonRepr) {
  struct Case {
    const char* json;
    const char* want;
  };
  const std::vector<Case> cases = {
      {"null", "None"},
      {"true", "True"},
      {"false", "False"},
      {"3", "3"},
      {"-0", "0"},
      {"2.50", "2.5"},
      {"1e3", "1000.0"},
      {"1e16", "1e+16"},
      {"1e400", "nan"},
      {"9223372036854775808", "9.223372036854776e+18"},
      {R"("abc")", "'abc'"},
      {R"("it's")", "\"it's\""},
      {R"("a\nb")", "'a\\nb'"},
      {"[]", "[]"},
      {"{}", "{}"},
      {R"(["A", "B", 4])", "['A', 'B', 4]"},
      {R"({"b": 1, "a": [true, null]})", "{'b': 1, 'a': [True, None]}"},
      {R"([[1, 2.5], {"k": {}}])", "[[1, 2.5], {'k': {}}]"},
  };
  for (const Case& c : cases) EXPECT_EQ(json_value_repr(parse(c.json)), c.want) << c.json;
}

TEST(InputValueTest, ReprAndText) {
  struct Case {
    InputValue value;
    const char* repr;
    const char* text;
  };
  const std::vector<Case> cases = {
      {InputValue::from_text("abc"), "'abc'", "abc"},
      {InputValue::from_text(" a b "), "' a b '", " a b "},
      {InputValue::from_text("it's"), "\"it's\"", "it's"},
      {InputValue::from_text(""), "''", ""},
      {InputValue::from_int(-42), "-42", "-42"},
      {InputValue::from_float(2.0), "2.0", "2.0"},
      {InputValue::from_float(std::nan("")), "nan", "nan"},
      {InputValue::from_float(1e-5), "1e-05", "1e-05"},
      {InputValue::wrap_json(true), "True", "True"},
      {InputValue::wrap_json(JsonValue("x")), "'x'", "'x'"},
      {InputValue::wrap_json(parse(R"(["A", 2])")), "['A', 2]", "['A', 2]"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(input_value_repr(c.value), c.repr);
    EXPECT_EQ(input_value_text(c.value), c.text);
  }
  const std::vector<InputValue> list = {InputValue::from_text("A"), InputValue::from_int(2),
                                        InputValue::from_float(0.5)};
  EXPECT_EQ(input_values_repr(list), "['A', 2, 0.5]");
  EXPECT_EQ(input_values_repr({}), "[]");
}

TEST(InputValueTest, CopiesAreDeepAndEqual) {
  InputValue a = InputValue::wrap_json(parse(R"({"k": [1, 2]})"));
  InputValue b = a;
  EXPECT_EQ(a, b);
  a = InputValue::from_int(1);
  EXPECT_EQ(input_value_repr(b), "{'k': [1, 2]}");
  // Kinds differ even where the numbers agree.
  EXPECT_FALSE(InputValue::from_int(1) == InputValue::from_float(1.0));
  EXPECT_FALSE(InputValue::from_text("1") == InputValue::from_int(1));
  const InputItem item{"x", InputValue::from_float(std::nan(""))};
  EXPECT_EQ(item, InputItem(item));
}


// The coerced inputs keep a map's meaning: one entry a name, the first of a
// repeated name in a list, a replaced value in its old place, the order of
// first giving (which a second run's dict and the figure planner see).
TEST(InputArgsTest, BehavesAsAMapInTheOrderGiven) {
  InputArgs args = {{"b", InputArg::make_int(1)}, {"a", InputArg::make_text("x")},
                    {"b", InputArg::make_int(2)}};
  ASSERT_EQ(args.size(), 2u);
  EXPECT_EQ(*args.at("b").as_int(), 1);

  EXPECT_FALSE(args.insert_or_assign("b", InputArg::make_float(0.5)).second);
  EXPECT_TRUE(args.insert_or_assign("c", InputArg::make_bool(true)).second);
  EXPECT_FALSE(args.try_emplace("a", InputArg::make_text("y")).second);
  std::vector<std::string> order;
  for (const auto& [name, arg] : args) order.push_back(name);
  EXPECT_EQ(order, (std::vector<std::string>{"b", "a", "c"}));
  EXPECT_EQ(*args.at("b").as_float(), 0.5);
  EXPECT_EQ(*args.at("a").as_text(), "x");

  EXPECT_TRUE(args.contains("c"));
  EXPECT_EQ(args.find("d"), args.end());
  EXPECT_THROW((void)args.at("d"), std::out_of_range);
  EXPECT_EQ(*args["d"].as_float(), 0.0);  // made, as a map's [] makes it
  EXPECT_EQ(args.size(), 4u);
  EXPECT_EQ(args.erase("a"), 1u);
  EXPECT_EQ(args.erase("a"), 0u);
  EXPECT_FALSE(args.contains("a"));
  // A name longer than a string keeps inside itself is still found.
  const std::string long_name(40, 'n');
  args[long_name] = InputArg::make_int(7);
  EXPECT_EQ(*args.at(long_name).as_int(), 7);
}

// The entries live inside the object up to kInPlace of them and in a block
// past that: on both sides of the line the map keeps its order through
// erasures and additions, and copies, moves and assignments carry every
// entry with its value.
TEST(InputArgsTest, KeepsItsMeaningInPlaceAndPastIt) {
  for (size_t n : {size_t{1}, InputArgs::kInPlace - 1, InputArgs::kInPlace, InputArgs::kInPlace + 3}) {
    SCOPED_TRACE(n);
    InputArgs args;
    std::vector<std::string> names;
    for (size_t i = 0; i < n; ++i) {
      names.push_back("input_with_a_long_name_" + std::to_string(i));
      args.append_new(names.back(), InputArg::make_text(std::string(30, char('a' + i))));
    }
    auto order = [](const InputArgs& a) {
      std::vector<std::string> out;
      for (const auto& [name, arg] : a) out.push_back(name + "=" + *arg.as_text());
      return out;
    };
    std::vector<std::string> want;
    for (size_t i = 0; i < n; ++i) want.push_back(names[i] + "=" + std::string(30, char('a' + i)));
    EXPECT_EQ(order(args), want);
    // The first entry goes, the rest keep their order; a new one comes last.
    EXPECT_EQ(args.erase(names.front()), 1u);
    want.erase(want.begin());
    args.insert_or_assign("z", InputArg::make_text("last"));
    want.push_back("z=last");
    EXPECT_EQ(order(args), want);

    const InputArgs copy = args;
    EXPECT_EQ(order(copy), want);
    InputArgs assigned = {{"other", InputArg::make_int(1)}};
    assigned = copy;
    EXPECT_EQ(order(assigned), want);
    InputArgs moved = std::move(assigned);
    EXPECT_EQ(order(moved), want);
    InputArgs moved_over;
    moved_over = std::move(moved);
    EXPECT_EQ(order(moved_over), want);
    EXPECT_EQ(*moved_over.at("z").as_text(), "last");
  }
}

// A text input is one str: a body is handed it as it is, its copies share
// it, and its text is taken out once, moved where the input alone holds it
// and copied where something else still does.
TEST(InputArgsTest, ATextIsOneStrSharedAndTakenOutOnce) {
  const std::string sequence(200, 'A');
  InputArg input = InputArg::make_text(sequence);
  const PyValue handed = py_from_input(input);
  ASSERT_NE(input.as_str(), nullptr);
  EXPECT_TRUE(handed.same_object(*input.as_str()));
  InputArg copy = input;
  EXPECT_TRUE(copy.as_str()->same_object(handed));
  EXPECT_EQ(copy, input);

  EXPECT_EQ(copy.take_text(), sequence);  // shared: copied out
  EXPECT_EQ(copy.as_text(), nullptr);
  EXPECT_EQ(copy.take_text(), "");
  EXPECT_EQ(handed.str(), sequence);
  EXPECT_EQ(*input.as_text(), sequence);

  InputArg alone = InputArg::make_text(std::string(200, 'C'));
  const char* bytes = alone.as_text()->data();
  const std::string taken = alone.take_text();
  EXPECT_EQ(taken.data(), bytes);  // held alone: moved
  EXPECT_EQ(taken, std::string(200, 'C'));
}

}}  // namespace
}  // namespace qd
