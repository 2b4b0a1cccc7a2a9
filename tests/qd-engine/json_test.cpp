#include "json/json.h"
#include "text/num_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <latch>
#include <optional>
#include <random>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace qd {
namespace { namespace QD_UNITY_ID {

std::string repeat(std::string_view s, size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) out += s;
  return out;
}

std::string parse_and_write(std::string_view text) {
  JsonParseResult r = json_parse(text);
  if (!r.ok()) return "error: " + r.error();
  return json_write(*r);
}

struct RoundTrip {
  std::string input;
  std::string compact;
};

TEST(JsonParse, DocumentsComeBackAsTheirCompactText) {
  const std::string digits4300 = "7" + repeat("0123456789", 430).substr(1);
  ASSERT_EQ(digits4300.size(), 4300u);
  const std::vector<RoundTrip> cases = {
      // Numbers keep their text exactly, whatever a double would make of it.
      {"1e400", "1e400"},
      {"2.50", "2.50"},
      {"-0", "-0"},
      {"0.0", "0.0"},
      {"-0.0e-0", "-0.0e-0"},
      {"1E+2", "1E+2"},
      {"123456789012345678901234567890", "123456789012345678901234567890"},
      {"4.9e-325", "4.9e-325"},
      {digits4300, digits4300},
      {"-" + digits4300 + ".5e-99999", "-" + digits4300 + ".5e-99999"},
      // Member order is the document's, not sorted.
      {R"( { "b" : 2.50 , "a" : [ 1e400 , null , true , false ] } )",
       R"({"b":2.50,"a":[1e400,null,true,false]})"},
      {R"({"z":{},"y":[],"x":[{}],"w":""})", R"({"z":{},"y":[],"x":[{}],"w":""})"},
      {"[ ]", "[]"},
      {"{\t}", "{}"},
      {"\t\r\n 1 \n\r\t", "1"},
      // Escapes decode to UTF-8 (pairs too) and are written back in short
      // form; only quote, backslash and control characters are escaped.
      {R"("\u00e9\ud83d\ude00\u20AC")", "\"\xC3\xA9\xF0\x9F\x98\x80\xE2\x82\xAC\""},
      {R"("\/\b\f\n\r\t\"\\")", R"("/\b\f\n\r\t\"\\")"},
      {R"("\u0000\u0001\u001F\u007f")", "\"\\u0000\\u0001\\u001f\x7F\""},
      {"\"\xCE\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF\"",
       "\"\xCE\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF\""},
      {"\"a\x7F b\"", "\"a\x7F b\""},
      {R"({"\u0041\n":"v"})", R"({"A\n":"v"})"},
      // The deepest nesting the reader takes.
      {repeat("[", kJsonMaxDepth) + repeat("]", kJsonMaxDepth),
       repeat("[", kJsonMaxDepth) + repeat("]", kJsonMaxDepth)},
      {repeat("{\"a\":", kJsonMaxDepth - 1) + "[7]" + repeat("}", kJsonMaxDepth - 1),
       repeat("{\"a\":", kJsonMaxDepth - 1) + "[7]" + repeat("}", kJsonMaxDepth - 1)},
  };
  for (const RoundTrip& c : cases) {
    EXPECT_EQ(parse_and_write(c.input), c.compact) << c.input.substr(0, 80);
  }
}

struct Invalid {
  std::string input;
  std::string message;
};

TEST(JsonParse, RefusesInvalidTextWithFaultAndPosition) {
  const std::vector<Invalid> cases = {
      {"", "unexpected end of input at line 1 column 1"},
      {"  \n ", "unexpected end of input at line 2 column 2"},
      {"[1] x", "unexpected text after the value at line 1 column 5"},
      {"1 2", "unexpected text after the value at line 1 column 3"},
      {"{\"a\":1}}", "unexpected text after the value at line 1 column 8"},
      {"truex", "unexpected text after the value at line 1 column 5"},
      // Numbers.
      {"01", "leading zeros are not allowed at line 1 column 2"},
      {"[-00.5]", "leading zeros are not allowed at line 1 column 4"},
      {"1.", "unexpected end of input at line 1 column 3"},
      {"[1.]", "expected a digit at line 1 column 4"},
      {"[1.e5]", "expected a digit at line 1 column 4"},
      {".5", "expected a value at line 1 column 1"},
      {"-", "unexpected end of input at line 1 column 2"},
      {"-a", "expected a digit at line 1 column 2"},
      {"[-.5]", "expected a digit at line 1 column 3"},
      {"+1", "expected a value at line 1 column 1"},
      {"1e", "unexpected end of input at line 1 column 3"},
      {"[1e+]", "expected a digit at line 1 column 5"},
      {"0x10", "unexpected text after the value at line 1 column 2"},
      {"NaN", "expected a value at line 1 column 1"},
      {"-Infinity", "expected a digit at line 1 column 2"},
      {"nan", "invalid literal at line 1 column 1"},
      {"[tru]", "invalid literal at line 1 column 2"},
      {"nul", "invalid literal at line 1 column 1"},
      // Structure.
      {"[", "unexpected end of input at line 1 column 2"},
      {"[1,]", "expected a value at line 1 column 4"},
      {"[1 2]", "expected ',' or ']' at line 1 column 4"},
      {"[1}", "expected ',' or ']' at line 1 column 3"},
      {"{\"a\" 1}", "expected ':' at line 1 column 6"},
      {"{\"a\":1,}", "expected a member name at line 1 column 8"},
      {"{1:2}", "expected a member name at line 1 column 2"},
      {"{'a':2}", "expected a member name at line 1 column 2"},
      {"{\"a\":1 \"b\":2}", "expected ',' or '}' at line 1 column 8"},
      {"{\"a\":}", "expected a value at line 1 column 6"},
      {"{\"a\"", "unexpected end of input at line 1 column 5"},
      {"[1,\n 2,\n   x]", "expected a value at line 3 column 4"},
      {"[1,\r\n x]", "expected a value at line 2 column 2"},
      // Strings.
      {"\"abc", "unterminated string at line 1 column 1"},
      {"[\"a\\", "unterminated string at line 1 column 2"},
      {"\"a\\x\"", "invalid escape at line 1 column 3"},
      {"\"\\'\"", "invalid escape at line 1 column 2"},
      {"\"\\u12G4\"", "invalid \\u escape at line 1 column 2"},
      {"\"\\u12\"", "invalid \\u escape at line 1 column 2"},
      {"\"a\tb\"", "control character in string at line 1 column 3"},
      {"\"a\nb\"", "control character in string at line 1 column 3"},
      {std::string("\"\0\"", 3), "control character in string at line 1 column 2"},
      {"\"\\ud800\"", "unpaired surrogate at line 1 column 2"},
      {"\"\\udfff\\ud800\"", "unpaired surrogate at line 1 column 2"},
      {"\"x\\ud800\\u0041\"", "unpaired surrogate at line 1 column 3"},
      {"\"\\ud800\\ud800\"", "unpaired surrogate at line 1 column 2"},
      {"\"\\uDBFF\\uzzzz\"", "invalid \\u escape at line 1 column 8"},
      // UTF-8: columns count characters, so the two-byte e-acute is one.
      {"\"\xFF\"", "invalid UTF-8 at line 1 column 2"},
      {"\"\xC3\"", "invalid UTF-8 at line 1 column 2"},
      {"\"\xC3\xA9\x80\"", "invalid UTF-8 at line 1 column 3"},
      {"\"\xC0\xAF\"", "invalid UTF-8 at line 1 column 2"},          // overlong
      {"\"\xE0\x9F\xBF\"", "invalid UTF-8 at line 1 column 2"},      // overlong
      {"\"\xED\xA0\x80\"", "invalid UTF-8 at line 1 column 2"},      // surrogate
      {"\"\xF4\x90\x80\x80\"", "invalid UTF-8 at line 1 column 2"},  // above U+10FFFF
      {"\"\xF0\x9F\x98\"", "invalid UTF-8 at line 1 column 2"},      // cut short
      {"[1]\xFF", "invalid UTF-8 at line 1 column 4"},
      {"\"\xC3\xA9\" \xFF", "invalid UTF-8 at line 1 column 5"},
      {"[\"\xE2\x82\xAC\",\xC3", "invalid UTF-8 at line 1 column 6"},
      // Only tab, line feed, carriage return and space are white space.
      {"1\f", "unexpected text after the value at line 1 column 2"},
      {"\f1", "expected a value at line 1 column 1"},
      {"[1,\v2]", "expected a value at line 1 column 4"},
      {"\"\xC3\xA9\"\xC2\xA0", "unexpected text after the value at line 1 column 4"},
      {"\xEF\xBB\xBF{}", "expected a value at line 1 column 1"},
      // Nesting.
      {repeat("[", kJsonMaxDepth + 1), "nesting deeper than 256 levels at line 1 column 257"},
      {repeat("[", 100000), "nesting deeper than 256 levels at line 1 column 257"},
      {"[\n" + repeat("{\"k\":", kJsonMaxDepth) + "1",
       "nesting deeper than 256 levels at line 2 column 1276"},
  };
  for (const Invalid& c : cases) {
    JsonParseResult r = json_parse(c.input);
    ASSERT_FALSE(r.ok()) << c.input.substr(0, 80);
    EXPECT_EQ(r.error(), c.message) << c.input.substr(0, 80);
  }
}

TEST(JsonParse, ErrorCarriesLineAndColumn) {
  JsonParseResult r = json_parse("{\n  \"a\": [1,\n  \xE2\x82\xAC]\n}");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error_detail().line, 3u);
  EXPECT_EQ(r.error_detail().column, 3u);
  EXPECT_EQ(r.error(), "expected a value at line 3 column 3");
}

TEST(JsonParse, RepeatedNameKeepsFirstPlaceTakesLastValueAndIsFlagged) {
  JsonParseResult r = json_parse(R"({"a":1,"b":{"c":true},"a":[3],"b":{"d":2,"d":5},"a":"x"})");
  ASSERT_TRUE(r.ok()) << r.error();
  const JsonObject& o = *r->as_object();
  EXPECT_TRUE(o.repeated_names);
  ASSERT_EQ(o.size(), 2u);
  EXPECT_EQ(o.members[0].name, "a");
  EXPECT_EQ(o.members[1].name, "b");
  EXPECT_EQ(json_write(*r), R"({"a":"x","b":{"d":5}})");
  EXPECT_TRUE(o.members[1].value.as_object()->repeated_names);

  // The flag belongs to the object that has the repeat, not to its parents.
  JsonParseResult nested = json_parse(R"({"outer":{"k":1,"k":2},"other":1})");
  ASSERT_TRUE(nested.ok());
  EXPECT_FALSE(nested->as_object()->repeated_names);
  EXPECT_TRUE(nested->find("outer")->as_object()->repeated_names);

  JsonParseResult plain = json_parse(R"({"a":1,"A":2,"a ":3})");
  ASSERT_TRUE(plain.ok());
  EXPECT_FALSE(plain->as_object()->repeated_names);
  EXPECT_EQ(plain->as_object()->size(), 3u);
}

TEST(JsonParse, RepeatedNamesInLargeObjects) {
  // Past a few members the reader finds names by hashing; the rule is the same.
  std::string text = "{";
  for (int i = 0; i < 40; ++i) text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
  text += "\"k3\":\"three\",\"k39\":null,\"\\u006b7\":7.5,\"new\":0}";
  JsonParseResult r = json_parse(text);
  ASSERT_TRUE(r.ok()) << r.error();
  const JsonObject& o = *r->as_object();
  EXPECT_TRUE(o.repeated_names);
  ASSERT_EQ(o.size(), 41u);
  EXPECT_EQ(o.members[3].name, "k3");
  EXPECT_EQ(*o.members[3].value.as_string(), "three");
  EXPECT_EQ(*o.members[7].value.as_number_text(), "7.5");
  EXPECT_TRUE(o.members[39].value.is_null());
  EXPECT_EQ(o.members[40].name, "new");
  EXPECT_EQ(*o.members[38].value.as_number_text(), "38");
}

TEST(JsonParse, ValuesAndAccessors) {
  JsonParseResult r = json_parse(R"({"n":-12.5e3,"s":"t","b":false,"z":null,"a":[1]})");
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r->kind(), JsonKind::Object);
  EXPECT_EQ(*r->find("n")->as_number_text(), "-12.5e3");
  EXPECT_EQ(*r->find("s")->as_string(), "t");
  EXPECT_EQ(*r->find("b")->as_bool(), false);
  EXPECT_TRUE(r->find("z")->is_null());
  EXPECT_EQ(r->find("a")->as_array()->size(), 1u);
  EXPECT_EQ(r->find("missing"), nullptr);
  // Accessors of another kind give nothing, and so does find on a non-object.
  EXPECT_EQ(r->find("s")->as_number_text(), nullptr);
  EXPECT_EQ(r->find("n")->as_string(), nullptr);
  EXPECT_EQ(r->find("a")->find("n"), nullptr);
  EXPECT_EQ(r->find("b")->as_object(), nullptr);
}

TEST(JsonValue, BuiltValuesWrite) {
  JsonObject o;
  o.set("name", "Km");
  o.set("count", 3);
  o.set("list", JsonArray{JsonValue(true), JsonValue(), JsonValue(std::string("x"))});
  o.set("count", int64_t{-4});  // replaces in place
  o.append("empty", JsonObject{});
  EXPECT_FALSE(o.repeated_names);
  EXPECT_EQ(json_write(JsonValue(o)), R"({"name":"Km","count":-4,"list":[true,null,"x"],"empty":{}})");

  EXPECT_EQ(json_write(JsonValue(std::numeric_limits<int64_t>::min())), "-9223372036854775808");
  EXPECT_EQ(json_write(JsonValue(std::numeric_limits<uint64_t>::max())), "18446744073709551615");
  EXPECT_EQ(json_write(JsonValue(0)), "0");
  EXPECT_EQ(json_write(JsonValue(nullptr)), "null");
  EXPECT_EQ(json_write(JsonValue(false)), "false");
}

// Every integer from -150 to 150 (the one- and two-digit ones are written
// at once) and the ends of the range, as std::to_string writes them.
TEST(JsonValue, IntegersInPlainDecimal) {
  for (long long n = -150; n <= 150; ++n) EXPECT_EQ(*JsonValue(n).as_number_text(), std::to_string(n));
  for (int n : {-1000, 999, 1000, 123456789}) EXPECT_EQ(*JsonValue(n).as_number_text(), std::to_string(n));
}

TEST(JsonValue, WriterEscapesOnlyQuoteBackslashAndControls) {
  const std::string raw = std::string("\x01\x1f\"\\/\x7f\b\f\n\r\t", 11) + std::string(1, '\0') +
                          "\xC3\xA9<>&'";
  EXPECT_EQ(json_write(JsonValue(raw)),
            "\"\\u0001\\u001f\\\"\\\\/\x7F\\b\\f\\n\\r\\t\\u0000\xC3\xA9<>&'\"");
  JsonObject o;
  o.set("a\"b\n", 1);
  EXPECT_EQ(json_write(JsonValue(o)), R"({"a\"b\n":1})");
  // Bytes that are not UTF-8 are written as U+FFFD so the text stays JSON.
  EXPECT_EQ(json_write(JsonValue(std::string("a\xFF" "b\xC3"))),
            "\"a\xEF\xBF\xBD" "b\xEF\xBF\xBD\"");
}

// The writer copies plain characters in runs it finds eight bytes at a time,
// so each character that needs a look is tried at every place in and across
// those eight bytes, with plain text on both sides.
TEST(JsonValue, WriterEscapesWhereverTheCharacterFalls) {
  struct Piece {
    std::string raw;
    std::string written;
  };
  const std::string fffd = "\xEF\xBF\xBD";
  std::vector<Piece> pieces = {
      {"\"", "\\\""},
      {"\\", "\\\\"},
      {"\x7F", "\x7F"},
      {"/", "/"},
      {"\xC3\xA9", "\xC3\xA9"},
      {"\xE2\x82\xAC", "\xE2\x82\xAC"},
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
      {"\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
      // Not UTF-8: every byte that begins no character becomes U+FFFD.
      {"\x80", fffd},
      {"\xFF", fffd},
      {"\xC3", fffd},                       // cut short (a plain byte follows)
      {"\xC0\xAF", fffd + fffd},            // overlong
      {"\xE0\x80\x80", fffd + fffd + fffd}, // overlong
      {"\xED\xA0\x80", fffd + fffd + fffd}, // a surrogate
      {"\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},  // above U+10FFFF
      {"\xE2\x82", fffd + fffd},
  };
  const char* kShort[] = {"\\u0000", "\\u0001", "\\u0002", "\\u0003", "\\u0004", "\\u0005", "\\u0006",
                          "\\u0007", "\\b",     "\\t",     "\\n",     "\\u000b", "\\f",     "\\r",
                          "\\u000e", "\\u000f", "\\u0010", "\\u0011", "\\u0012", "\\u0013", "\\u0014",
                          "\\u0015", "\\u0016", "\\u0017", "\\u0018", "\\u0019", "\\u001a", "\\u001b",
                          "\\u001c", "\\u001d", "\\u001e", "\\u001f"};
  for (int c = 0; c < 0x20; ++c) pieces.push_back({std::string(1, static_cast<char>(c)), kShort[c]});

  const std::string plain = "abcdefghijklmnopqrstu";
  for (const Piece& piece : pieces) {
    for (size_t before = 0; before <= 17; ++before) {
      for (size_t after : {0, 1, 7, 8, 9}) {
        const std::string head = plain.substr(0, before), tail = plain.substr(0, after);
        EXPECT_EQ(json_write(JsonValue(head + piece.raw + tail)),
                  "\"" + head + piece.written + tail + "\"")
            << "piece " << piece.written << " after " << before << " before " << after;
        // Twice in a row, and across a run of the same piece.
        EXPECT_EQ(json_write(JsonValue(head + piece.raw + piece.raw + tail)),
                  "\"" + head + piece.written + piece.written + tail + "\"");
      }
    }
  }

  // Every printable ASCII character but the quote and the backslash is
  // copied as it is, next to any other.
  std::string printable;
  for (int c = 0x20; c < 0x7F; ++c) {
    if (c != '"' && c != '\\') printable += static_cast<char>(c);
  }
  for (size_t start = 0; start < 8; ++start) {
    const std::string text = printable.substr(start) + printable;
    EXPECT_EQ(json_write(JsonValue(text)), "\"" + text + "\"");
  }
}

TEST(JsonValue, AppendWritesAfterWhatIsThere) {
  const JsonValue value = *json_parse(R"({"a":[1.50,"x\n"],"b":null,"c":true})");
  std::string out = "prefix:";
  json_append(out, value);
  EXPECT_EQ(out, "prefix:" + json_write(value));
  json_append_string(out, "q\"\x01\xC3\xA9");
  EXPECT_EQ(out, "prefix:" + json_write(value) + "\"q\\\"\\u0001\xC3\xA9\"");
  std::string empty;
  json_append_string(empty, "");
  EXPECT_EQ(empty, "\"\"");
}

TEST(JsonValue, PlainTextsAreWrittenAsTheyAre) {
  for (const char* plain : {"", "a", "V1 = C2 V2 / C1; diluent = V2 - V1", "<>&'/~ {}[]", "0123456789abcdefg",
                            "0123456789abcde\x7F"}) {
    EXPECT_TRUE(json_text_is_plain(plain)) << plain;
    EXPECT_EQ(json_write(JsonValue(plain)), "\"" + std::string(plain) + "\"");
  }
  // Text beyond ASCII is written as it is too, but only after a closer look.
  for (const char* other : {"\"", "a\\", "tab\there", "caf\xC3\xA9", "0123456789abcde\x1F", "\xFF"}) {
    EXPECT_FALSE(json_text_is_plain(other)) << other;
  }
}

TEST(JsonText, HeldAsTextOrAsTheValueItWrites) {
  const JsonText text = "[\"k\",{}]";
  EXPECT_EQ(text.value(), nullptr);
  EXPECT_EQ(text.str(), "[\"k\",{}]");
  EXPECT_EQ(text, "[\"k\",{}]");
  EXPECT_FALSE(text == "[\"k\", {}]");

  const JsonValue value = *json_parse(R"( ["k", {"a": 1.50, "b": "\u00e9"}, null] )");
  const JsonText written = JsonText::of_value(value);
  ASSERT_NE(written.value(), nullptr);
  EXPECT_EQ(*written.value(), value);
  EXPECT_EQ(written.str(), "[\"k\",{\"a\":1.50,\"b\":\"\xC3\xA9\"},null]");
  EXPECT_EQ(written, written.str());
  EXPECT_FALSE(written == "[\"k\",{\"a\":1.5,\"b\":\"\xC3\xA9\"},null]");
  EXPECT_FALSE(written == "");

  EXPECT_EQ(JsonText(), "");
  EXPECT_EQ(JsonText::of_value(JsonValue()).str(), "null");
}

struct FloatText {
  double x;
  std::string text;
};

TEST(JsonValue, DoublesTakeTheFloatForm) {
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<FloatText> cases = {
      {3.0, "3.0"},
      {0.1, "0.1"},
      {-0.0, "0.0"},
      {-2.5, "-2.5"},
      {123.456, "123.456"},
      {1e-5, "0.00001"},
      {1e-6, "1e-6"},
      {1.5e-7, "1.5e-7"},
      {1e15, "1000000000000000.0"},
      {1e16, "1e+16"},
      {5e-324, "5e-324"},
      {1.7976931348623157e308, "1.7976931348623157e+308"},
      {0.3333333333333333, "0.3333333333333333"},
      {inf, "null"},
      {-inf, "null"},
      {std::nan(""), "null"},
  };
  for (const FloatText& c : cases) {
    EXPECT_EQ(json_write(JsonValue(c.x)), c.text) << c.x;
  }
  EXPECT_TRUE(JsonValue(inf).is_null());
}

// A number made from a double gives back, unparsed, the double its text
// reads as; copies, moves and a parse of the same text agree.
TEST(JsonValue, NumberFromADoubleReadsAsItsText) {
  std::mt19937_64 rng(17);
  std::vector<double> xs = {0.0, -0.0, 1e-6, 1e16, 5e-324, -1.7976931348623157e308, 0.1 + 0.2};
  for (int i = 0; i < 20000; ++i) {
    const double x = std::bit_cast<double>(rng());
    if (std::isfinite(x)) xs.push_back(x);
  }
  for (const double x : xs) {
    const JsonValue made(x);
    const std::optional<double> parsed = json_parse(json_write(made))->finite_number();
    ASSERT_TRUE(parsed.has_value()) << x;
    for (const JsonValue& v : {made, JsonValue(made), [&] { JsonValue m(x); return m; }()}) {
      const std::optional<double> got = v.finite_number();
      ASSERT_TRUE(got.has_value()) << x;
      EXPECT_EQ(std::bit_cast<uint64_t>(*got), std::bit_cast<uint64_t>(*parsed)) << x;
    }
  }
  // Made over by the reader, a value forgets the double it was made from.
  JsonValue reused(2.5);
  reused = *json_parse("\"text\"");
  EXPECT_FALSE(reused.finite_number().has_value());
  EXPECT_FALSE(JsonValue("2.5").finite_number().has_value());
}

// A number made from a double writes its text when the text is first read:
// the text is the writer's text of that double however the value travelled
// before (copied or moved before or after the text was made) and however
// many threads read it at once.
TEST(JsonValue, NumberFromADoubleWritesItsTextWhenRead) {
  std::mt19937_64 rng(29);
  std::vector<double> xs = {0.0, -0.0, 1e-5, 1e-6, 1e15, 1e16, 5e-324, 0.1 + 0.2};
  for (int i = 0; i < 4000; ++i) {
    const double x = std::bit_cast<double>(rng());
    if (std::isfinite(x)) xs.push_back(x);
  }
  for (const double x : xs) {
    const std::string want = num_json_float_text(x);
    const JsonValue made(x);
    JsonValue copied_before = made;
    JsonValue moved_before(JsonValue{x});
    ASSERT_EQ(*made.as_number_text(), want) << x;
    JsonValue copied_after = made;
    JsonValue assigned(true);
    assigned = copied_before;
    for (const JsonValue* v : {&copied_before, &moved_before, &copied_after, &assigned}) {
      EXPECT_EQ(*v->as_number_text(), want) << x;
    }
    // Equal to the number read from that text, whichever side is made first.
    EXPECT_EQ(JsonValue(x), *json_parse(want)) << x;
    EXPECT_EQ(*json_parse(want), JsonValue(x)) << x;
    EXPECT_EQ(JsonValue(x), JsonValue(x)) << x;
  }

  std::vector<JsonValue> shared(xs.begin(), xs.end());
  constexpr int kReaders = 4;
  std::vector<std::vector<std::string>> seen(kReaders);
  std::latch start(kReaders);
  std::vector<std::thread> readers;
  for (int r = 0; r < kReaders; ++r) {
    readers.emplace_back([&, r] {
      start.arrive_and_wait();
      for (const JsonValue& v : shared) seen[r].push_back(*v.as_number_text());
    });
  }
  for (std::thread& t : readers) t.join();
  for (size_t i = 0; i < xs.size(); ++i) {
    for (int r = 0; r < kReaders; ++r) ASSERT_EQ(seen[r][i], num_json_float_text(xs[i])) << xs[i];
  }
}

TEST(JsonValue, NumberFromTextFollowsTheGrammar) {
  for (const char* ok : {"0", "-0", "2.50", "1E400", "-1.0e-7", "10", "0e+0"}) {
    std::optional<JsonValue> v = JsonValue::number_from_text(ok);
    ASSERT_TRUE(v.has_value()) << ok;
    EXPECT_EQ(*v->as_number_text(), ok);
    EXPECT_EQ(json_write(*v), ok);
  }
  for (const char* bad : {"", "01", "1.", ".5", "+1", "-", "1e", "1 ", " 1", "NaN", "inf", "0x1",
                          "1.5.2", "1e5.0", "--1"}) {
    EXPECT_FALSE(JsonValue::number_from_text(bad).has_value()) << bad;
    EXPECT_FALSE(json_is_number_text(bad)) << bad;
  }
}

TEST(JsonValue, EqualityIsByKindTextAndOrder) {
  auto parse = [](std::string_view t) { return *json_parse(t); };
  EXPECT_EQ(parse(R"({"a":[1,"x"],"b":null})"), parse(R"( {"a" : [1, "x"], "b" : null} )"));
  EXPECT_NE(parse("1.0"), parse("1"));  // different texts are different numbers
  EXPECT_NE(parse(R"("1")"), parse("1"));
  EXPECT_NE(parse(R"({"a":1,"b":2})"), parse(R"({"b":2,"a":1})"));
  EXPECT_NE(parse(R"({"a":1})"), parse(R"({"a":0,"a":1})"));  // the flag counts
  EXPECT_EQ(JsonValue(2), parse("2"));
}

// Every kind copied, moved and assigned over every kind: the value that
// arrives is the one sent, and the one replaced is let go of (the sanitizer
// build sees a leak or a double free).
TEST(JsonValue, CopiesMovesAndAssignmentsBetweenEveryKind) {
  const std::vector<std::string> texts = {
      "null", "true", "false", "2.50", "-1e400", R"("a text longer than the inline buffer of a string")",
      R"("")", "[]", R"([1,"x",[null,{"k":[true]}]])", "{}", R"({"a":{"b":[1,2.5,"c"]},"d":null})"};
  std::vector<JsonValue> values;
  for (const std::string& t : texts) values.push_back(*json_parse(t));
  for (size_t i = 0; i < values.size(); ++i) {
    for (size_t j = 0; j < values.size(); ++j) {
      JsonValue copied = values[i];
      copied = values[j];
      EXPECT_EQ(json_write(copied), texts[j]) << texts[i] << " = " << texts[j];
      JsonValue moved = values[i];
      JsonValue source = values[j];
      moved = std::move(source);
      EXPECT_EQ(json_write(moved), texts[j]) << texts[i] << " = move " << texts[j];
      JsonValue built(std::move(moved));
      EXPECT_EQ(built, values[j]);
      EXPECT_EQ(values[i] == values[j], i == j) << texts[i] << " == " << texts[j];
    }
    JsonValue self = values[i];
    JsonValue& alias = self;
    self = alias;
    self = std::move(alias);
    EXPECT_EQ(json_write(self), texts[i]) << "self-assignment of " << texts[i];
  }
  // A number and a string of the same text stay apart.
  EXPECT_NE(*json_parse("1"), JsonValue("1"));
  EXPECT_TRUE(JsonValue("1").as_number_text() == nullptr);
  EXPECT_TRUE(json_parse("1")->as_string() == nullptr);
}

}}  // namespace
}  // namespace qd
