// String methods: one table per group of methods, with the Unicode cases
// (positions in characters, full case mappings, final sigma) and this
// runtime's departures from CPython (ASCII-only isdigit, title after spaces
// only, an empty separator matching at every boundary, an empty fill being a
// space, U+001C..U+001F not white space).
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "runtime/py.h"
#include "runtime/py_methods.h"
#include "runtime/py_text.h"
#include "../support/py_test_values.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

using namespace test;

// Drives str methods through py_call_method and checks what comes back: a row built by Ok expects
// the repr of the result, one built by Err expects the error. The tests hand their rows to
// run_cases, which makes the call, compares the outcome and then reads the receiver again to see
// that its text has not changed. The last two tests stand outside the tables, because object
// identity and the argument reader py_str_arg cannot be seen in a repr.
PyValue Big() { return PyValue::adopt(PyTag::BigInt, new PyBigIntObj(mpz_class("100000000000000000000"))); }
// An explicit None is not the same as a left-out argument. As the character set of strip or the
// separator of split it is a type error, while as the start of find it means the beginning of the
// text.
const PyValue None = PyValue::none();

// Ok and Err fill exactly one of repr and error. run_cases branches on error alone and then
// dereferences repr, so a row written by hand with neither set would read an empty optional.
struct Case {
  // Held as a bare pointer, so the characters must outlive the run. Literals do; text taken from
  // c_str() needs its std::string kept alive until run_cases returns.
  const char* text;
  const char* name;
  PyValues args;
  // The repr of the result, or else the error.
  std::optional<std::string> repr;
  // Compared as a whole with ==, so a row has to build the very error the method returns.
  std::optional<PyError> error;
};
// The expected text is a repr, not the raw result, so quotes and escapes belong to it: a tab in
// the result is written as \\t in the row, and a list appears with its brackets. The pointer must
// not be null, since a std::string is built from it.
Case Ok(const char* text, const char* name, PyValues args, const char* repr) {
  return {text, name, std::move(args), repr, std::nullopt};
}
Case Err(const char* text, const char* name, PyValues args, PyError e) {
  return {text, name, std::move(args), std::nullopt, std::move(e)};
}
PyError TypeErr(const char* m) { return py_type_error_new(m); }

// An ASSERT failure returns from this function, so a row that succeeds where an error is due, or
// the reverse, ends its table there. A wrong value or a wrong error is reported by EXPECT and the
// following rows still run.
void run_cases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    // The trace spells the row as a call, such as 'abc'.find('c', 3), and is attached to failures
    // inside this iteration. Without it a failure would point at the shared loop and not say which
    // row was running.
    SCOPED_TRACE(py_str_repr(c.text) + "." + c.name + "(" +
                 [&] {
                   std::string s;
                   // An empty s marks the first argument, which takes no comma before it. This
                   // works because the repr of an argument has at least one character; even an
                   // empty str gives two quotes.
                   for (const std::string& r : py_repr_items(c.args)) s += (s.empty() ? "" : ", ") + r;
                   return s;
                 }() +
                 ")");
    // Through the dispatcher, as a procedure calls it.
    const PyValue receiver = S(c.text);
    PyResult<PyValue> r = py_call_method(receiver, c.name, c.args);
    if (c.error) {
      // The streamed message is evaluated just when the assertion fails, which is when r holds a
      // value, so *r is valid there.
      ASSERT_FALSE(r.ok()) << "got " << py_repr(*r);
      EXPECT_EQ(r.error(), *c.error) << py_error_debug(r.error());
    } else {
      ASSERT_TRUE(r.ok()) << py_error_debug(r.error());
      EXPECT_EQ(py_repr(*r), *c.repr);
    }
    EXPECT_EQ(receiver.str(), c.text);
  }
}

// Each Greek row places sigma differently. In ΣΑΣ the first becomes σ and the last ς, while a lone
// Σ has no letter before it and so does not count as the end of a word. The last row shows that a
// surplus argument to upper is ignored.
TEST(StrMethods, CaseMapping) {
  run_cases({
      Ok("ATgc 12", "upper", {}, "'ATGC 12'"),
      Ok("ATgc 12", "lower", {}, "'atgc 12'"),
      Ok("", "upper", {}, "''"),
      Ok("héllo", "upper", {}, "'HÉLLO'"),
      // Full mappings: one character may become several.
      Ok("straße", "upper", {}, "'STRASSE'"),
      Ok("ﬁ", "upper", {}, "'FI'"),
      Ok("ŉ", "upper", {}, "'ʼN'"),
      Ok("İ", "lower", {}, "'i̇'"),
      // Outside the Basic Multilingual Plane.
      Ok("𐐨x", "upper", {}, "'𐐀X'"),
      // A capital sigma at the end of a word lower-cases to the final form.
      Ok("ΟΔΟΣ", "lower", {}, "'οδος'"),
      Ok("ΣΑΣ ΣΑΣ", "lower", {}, "'σας σας'"),
      Ok("Σ", "lower", {}, "'σ'"),
      Ok("x", "upper", {I(1)}, "'X'"),
  });
}

// The upper-case expansion is not lowered again: ßa gives SSa, not Ssa. Context reaches across the
// word too: in ΣΣ the second sigma follows the first and ends the word, so it becomes ς, which
// lowering the tail by itself would turn into σ.
TEST(StrMethods, TitleCapitalisesAfterSpacesOnly) {
  run_cases({
      Ok("hello  wORLD", "title", {}, "'Hello  World'"),
      Ok("jean-luc", "title", {}, "'Jean-luc'"),
      Ok("hello\tworld", "title", {}, "'Hello\\tworld'"),
      Ok(" a ", "title", {}, "' A '"),
      Ok("", "title", {}, "''"),
      Ok("éCOLE", "title", {}, "'École'"),
      // The first character takes its full upper-case mapping, not a title case.
      Ok("ßa", "title", {}, "'SSa'"),
      Ok("ǆa", "title", {}, "'Ǆa'"),
      // The rest of a word is lower-cased with the first character as context.
      Ok("ΣΑΣ", "title", {}, "'Σας'"),
      Ok("ΣΣ ΟΣ", "title", {}, "'Σς Ος'"),
  });
}

// The argument is a set of characters, not a prefix or suffix: stripping "ba" from abcba takes a,
// b from the left and a, b from the right and leaves c. An empty set removes nothing, so it must
// not be confused with a missing argument, which strips white space. Multi-byte characters such as
// é are removed whole.
TEST(StrMethods, Trimming) {
  run_cases({
      Ok("  a b \n", "strip", {}, "'a b'"),
      Ok("\u00a0x\u3000", "strip", {}, "'x'"),
      Ok("\u2028\u0085x", "lstrip", {}, "'x'"),
      Ok(" x ", "lstrip", {}, "'x '"),
      Ok(" x ", "rstrip", {}, "' x'"),
      Ok("   ", "strip", {}, "''"),
      Ok("", "strip", {}, "''"),
      // U+001C..U+001F separate records but are not white space here.
      Ok("\x1cx\x1f", "strip", {}, "'\\x1cx\\x1f'"),
      Ok("xxaxx", "strip", {S("x")}, "'a'"),
      Ok("xxaxx", "lstrip", {S("x")}, "'axx'"),
      Ok("xxaxx", "rstrip", {S("x")}, "'xxa'"),
      Ok("abcba", "strip", {S("ba")}, "'c'"),
      Ok("ééaé", "strip", {S("é")}, "'a'"),
      Ok("aaa", "strip", {S("a")}, "''"),
      Ok(" x ", "strip", {S("")}, "' x '"),
      Err("x", "strip", {None}, TypeErr("a str is required")),
      Err("x", "rstrip", {I(1)}, TypeErr("a str is required")),
  });
}

// Without an argument a run of white space is one separator and no empty pieces appear. With a
// separator, n matches give n + 1 pieces, so the three commas of "a,,b," give four. Matches are
// taken from the left without overlap: "aa" in "aaa" matches at 0 and leaves '' and 'a'. The
// literal "b\x1c" "c" is cut in two because a hex escape would otherwise take the c as another
// digit.
TEST(StrMethods, Splitting) {
  run_cases({
      Ok("a  b ", "split", {}, "['a', 'b']"),
      Ok("  ", "split", {}, "[]"),
      Ok("", "split", {}, "[]"),
      Ok("a\u3000b\x1c" "c", "split", {}, "['a', 'b\\x1cc']"),
      Ok("a,,b,", "split", {S(",")}, "['a', '', 'b', '']"),
      Ok(",a", "split", {S(",")}, "['', 'a']"),
      Ok("", "split", {S(",")}, "['']"),
      Ok("aXXbXXc", "split", {S("XX")}, "['a', 'b', 'c']"),
      Ok("aaa", "split", {S("aa")}, "['', 'a']"),
      Ok("héllo", "split", {S("l")}, "['hé', '', 'o']"),
      // An empty separator matches at every character boundary.
      Ok("abc", "split", {S("")}, "['', 'a', 'b', 'c', '']"),
      Ok("é", "split", {S("")}, "['', 'é', '']"),
      Ok("", "split", {S("")}, "['', '']"),
      // A maxsplit argument is not read.
      Ok("a,b,c", "split", {S(","), I(1)}, "['a', 'b', 'c']"),
      Err("a b", "split", {None}, TypeErr("a str is required")),
  });
}

// The argument may be any iterable the runtime can walk: a str yields its characters and a dict
// its keys. The items must be strs, and a number among them is an error, not converted. With no
// argument the error text is the method name, unlike the "missing argument" of replace and find.
TEST(StrMethods, Joining) {
  run_cases({
      Ok(",", "join", {py_list_new({S("a"), S("b")})}, "'a,b'"),
      Ok("-", "join", {S("abc")}, "'a-b-c'"),
      Ok("", "join", {py_list_new({})}, "''"),
      Ok(", ", "join", {py_dict_new({{S("x"), I(1)}, {S("y"), I(2)}})}, "'x, y'"),
      Ok("é", "join", {py_tuple_new({S("a"), S("b")})}, "'aéb'"),
      Err(",", "join", {}, TypeErr("join")),
      Err(",", "join", {py_list_new({S("a"), I(1)})}, TypeErr("a str is required")),
      Err(",", "join", {I(5)}, TypeErr("object is not iterable")),
  });
}

// Matches run left to right without overlap, so "aa" in "aaa" is replaced once and the last a
// remains, giving 'ba'. An empty old text in a text of n characters matches n + 1 times: "ab"
// receives three dashes. Both arguments are required and must be strs.
TEST(StrMethods, Replacing) {
  run_cases({
      Ok("ATGCAT", "replace", {S("T"), S("U")}, "'AUGCAU'"),
      Ok("aaaa", "replace", {S("aa"), S("b")}, "'bb'"),
      Ok("abcabc", "replace", {S("bc"), S("XY")}, "'aXYaXY'"),
      Ok("héhé", "replace", {S("é"), S("e")}, "'hehe'"),
      Ok("héhé", "replace", {S("h"), S("é")}, "'éééé'"),
      Ok("aaa", "replace", {S("aa"), S("b")}, "'ba'"),
      Ok("héllo", "replace", {S("l"), S("LL")}, "'héLLLLo'"),
      Ok("abc", "replace", {S("x"), S("y")}, "'abc'"),
      Ok("abc", "replace", {S("abc"), S("")}, "''"),
      // An empty old text matches at every character boundary.
      Ok("ab", "replace", {S(""), S("-")}, "'-a-b-'"),
      Ok("é", "replace", {S(""), S("|")}, "'|é|'"),
      Ok("", "replace", {S(""), S("x")}, "'x'"),
      // A count argument is not read.
      Ok("abab", "replace", {S("ab"), S(""), I(1)}, "''"),
      Err("ab", "replace", {S("a")}, TypeErr("missing argument")),
      Err("ab", "replace", {}, TypeErr("missing argument")),
      Err("ab", "replace", {I(1), S("x")}, TypeErr("a str is required")),
      Err("ab", "replace", {S("a"), None}, TypeErr("a str is required")),
  });
}

// A negative start counts from the end and stops at 0: on "abc", -1 means 2 and -10 means 0. A
// start equal to the length still finds the empty text, but one past it finds nothing, so find("",
// 3) is 3 and find("", 4) is -1. For count, the empty text from 1 in the five characters of héllo
// has 5 - 1 + 1 = 5 boundaries. True is accepted as the integer 1.
TEST(StrMethods, Searching) {
  run_cases({
      // Positions count characters, not bytes.
      Ok("héllo", "find", {S("l")}, "2"),
      Ok("héllo", "find", {S("o")}, "4"),
      Ok("abc", "find", {S("z")}, "-1"),
      Ok("abcabc", "find", {S("c"), I(3)}, "5"),
      Ok("héllo", "find", {S("l"), I(3)}, "3"),
      Ok("abc", "find", {S("c"), I(-1)}, "2"),
      Ok("abc", "find", {S("a"), I(-10)}, "0"),
      Ok("abc", "find", {S("c"), None}, "2"),
      Ok("abc", "find", {S("a"), PyValue::from_bool(true)}, "-1"),
      Ok("abc", "find", {S(""), I(3)}, "3"),
      Ok("abc", "find", {S(""), I(4)}, "-1"),
      Ok("abc", "find", {S("c"), I(1), I(2)}, "2"),  // an end argument is not read
      Ok("abc", "index", {S("c")}, "2"),
      Ok("héllo", "index", {S("llo")}, "2"),
      Err("abc", "index", {S("z")}, py_value_error("substring not found")),
      Err("abc", "index", {S("a"), I(1)}, py_value_error("substring not found")),
      Err("abc", "index", {S(""), I(4)}, py_value_error("substring not found")),
      Ok("aaaa", "count", {S("aa")}, "2"),
      Ok("abc", "count", {S("")}, "4"),
      Ok("abc", "count", {S(""), I(3)}, "1"),
      Ok("abc", "count", {S(""), I(4)}, "0"),
      Ok("héllo", "count", {S(""), I(1)}, "5"),
      Ok("ééé", "count", {S("é")}, "3"),
      Ok("ababa", "count", {S("a"), I(1)}, "2"),
      Ok("ababa", "count", {S("a"), I(-1)}, "1"),
      Ok("ababa", "count", {S("aba")}, "1"),
      Err("x", "find", {}, TypeErr("missing argument")),
      Err("x", "count", {}, TypeErr("missing argument")),
      Err("x", "find", {None}, TypeErr("a str is required")),
      // sub is read before start.
      Err("x", "find", {I(5), S("a")}, TypeErr("a str is required")),
      Err("abc", "find", {S("a"), py_str_new("1")}, TypeErr("an integer is required")),
      Err("abc", "count", {S("a"), PyValue::from_float(1.0)}, TypeErr("an integer is required")),
      Err("abc", "index", {S("a"), Big()}, py_unsupported("an integer beyond 64 bits")),
  });
}

// Texts past a few dozen bytes take the library searches instead of the
// direct scan; both must agree.
TEST(StrMethods, SearchingLongTexts) {
  // These strings must stay named and alive, because the rows keep only pointers into them.
  const std::string as(100, 'a');
  // The text has 101 characters, with b at 100, so "ab" starts at 99 and "aab" at 98. A count of
  // "a" from -10 starts at 91 and meets the nine letters at 91 to 99. In the split row two matches
  // cover 98 letters and leave 'aab'.
  const std::string as_b = as + "b";
  // The é is character 70 but takes two bytes in UTF-8. The final "ab" is therefore character 101
  // and byte 102, so a search that forgot to convert its byte offset would be off by one here.
  const std::string mixed = std::string(70, 'x') + "é" + std::string(30, 'x') + "ab";
  run_cases({
      Ok(as_b.c_str(), "find", {S("ab")}, "99"),
      Ok(as_b.c_str(), "find", {S("b")}, "100"),
      Ok(as_b.c_str(), "find", {S("ba")}, "-1"),
      Ok(as_b.c_str(), "find", {S("aab"), I(50)}, "98"),
      Ok(as_b.c_str(), "count", {S("aa")}, "50"),
      Ok(as_b.c_str(), "count", {S("a"), I(-10)}, "9"),
      Ok(mixed.c_str(), "find", {S("ab")}, "101"),
      Ok(mixed.c_str(), "index", {S("éx")}, "70"),
      Ok(as.c_str(), "replace", {S("aaaaaaaaaa"), S("b")}, "'bbbbbbbbbb'"),
      Ok(as_b.c_str(), "split", {S("aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa")},
         "['', '', 'aab']"),
  });
}

// When the padding is odd, center puts the extra fill on the left for an odd width and on the
// right for an even one: "ab" in 5 gets two and one, "a" in 4 gets one and two. A longer fill
// gives just its first character. zfill places zeros after a leading sign, so -42 in 6 becomes
// -00042. A width no larger than the text leaves it as it is.
TEST(StrMethods, Widening) {
  run_cases({
      Ok("ab", "ljust", {I(4), S("*")}, "'ab**'"),
      Ok("ab", "ljust", {I(4), S("")}, "'ab  '"),
      Ok("ab", "ljust", {I(4), S("*-")}, "'ab**'"),
      Ok("ab", "rjust", {I(4)}, "'  ab'"),
      Ok("é", "rjust", {I(3), S("ü")}, "'üüé'"),
      Ok("ab", "ljust", {I(1)}, "'ab'"),
      Ok("ab", "rjust", {I(-5)}, "'ab'"),
      Ok("ab", "center", {I(5), S("*")}, "'**ab*'"),
      Ok("ab", "center", {I(5)}, "'  ab '"),
      Ok("ab", "center", {I(4)}, "' ab '"),
      Ok("a", "center", {I(4)}, "' a  '"),
      Ok("abc", "center", {I(6), S("*")}, "'*abc**'"),
      Ok("-42", "zfill", {I(6)}, "'-00042'"),
      Ok("+7", "zfill", {I(4)}, "'+007'"),
      Ok("ab", "zfill", {I(4)}, "'00ab'"),
      Ok("", "zfill", {I(2)}, "'00'"),
      Ok("é", "zfill", {I(3)}, "'00é'"),
      Ok("42", "zfill", {I(-1)}, "'42'"),
      Err("x", "ljust", {}, TypeErr("width")),
      Err("x", "rjust", {}, TypeErr("width")),
      Err("x", "center", {}, TypeErr("width")),
      Err("x", "zfill", {}, TypeErr("zfill")),
      Err("x", "rjust", {S("3")}, TypeErr("an integer is required")),
      Err("x", "zfill", {S("3")}, TypeErr("an integer is required")),
      Err("x", "ljust", {I(3), None}, TypeErr("a str is required")),
      Err("x", "center", {Big()}, py_unsupported("an integer beyond 64 bits")),
      // A width that cannot be held is refused, not attempted.
      Err("x", "ljust", {I(int64_t(1) << 40)}, py_out_of_memory()),
      Err("x", "zfill", {I(INT64_MAX)}, py_out_of_memory()),
  });
}

// The empty text satisfies isascii alone. isupper and islower ignore characters without case but
// need at least one with it: "ABC1" is upper, "1" is neither. The other tests require every
// character to belong to the class.
TEST(StrMethods, CharacterClasses) {
  run_cases({
      Ok("", "isascii", {}, "True"),
      Ok("", "isdigit", {}, "False"),
      Ok("", "isalpha", {}, "False"),
      Ok("", "isspace", {}, "False"),
      Ok("", "isupper", {}, "False"),
      Ok("", "islower", {}, "False"),
      Ok("abc~\x7f", "isascii", {}, "True"),
      Ok("é", "isascii", {}, "False"),
      Ok("0123456789", "isdigit", {}, "True"),
      // Only ASCII digits count.
      Ok("²", "isdigit", {}, "False"),
      Ok("١", "isdigit", {}, "False"),
      Ok("1.5", "isdigit", {}, "False"),
      Ok("héllo", "isalpha", {}, "True"),
      Ok("a1", "isalpha", {}, "False"),
      Ok("ABC1", "isupper", {}, "True"),
      Ok("ÀΣ", "isupper", {}, "True"),
      Ok("Ab", "isupper", {}, "False"),
      Ok("1", "isupper", {}, "False"),
      Ok("abc1", "islower", {}, "True"),
      Ok("éß", "islower", {}, "True"),
      Ok("aBc", "islower", {}, "False"),
      Ok("1", "islower", {}, "False"),
      Ok(" \t\n\r\v\f\u0085\u00a0\u2003\u3000", "isspace", {}, "True"),
      Ok("\x1c", "isspace", {}, "False"),
      Ok(" x", "isspace", {}, "False"),
  });
}

// Names are matched exactly, including case, and the error carries "str." followed by the name as
// it was given, even when that is empty.
TEST(StrMethods, UnknownNames) {
  run_cases({
      Err("x", "startswith", {S("x")}, py_unsupported("str.startswith")),
      Err("x", "Upper", {}, py_unsupported("str.Upper")),
      Err("x", "", {}, py_unsupported("str.")),
      Err("x", "format", {}, py_unsupported("str.format")),
  });
}

// Stripping "z" from "abc" removes nothing, which is the case where returning the receiver itself
// would be tempting.
TEST(StrMethods, ResultsAreNewStrs) {
  const PyValue s = S("abc");
  const PyValue arg = S("z");
  // The span views arg in place, so arg has to live through the call.
  PyResult<PyValue> r = py_call_method(s, "strip", std::span(&arg, 1));
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r->str(), "abc");
  // Equal text would not reveal a shared object, so identity is tested separately.
  EXPECT_FALSE(r->same_object(s));
}

TEST(StrArg, ReadsTextArguments) {
  const PyValues args = {S("a"), I(1)};
  // The result is a view that owns nothing, so args must stay alive while it is read.
  PyResult<std::string_view> a = py_str_arg(args, 0);
  ASSERT_TRUE(a.ok());
  EXPECT_EQ(*a, "a");
  EXPECT_EQ(py_str_arg(args, 1).error(), TypeErr("a str is required"));
  // An index past the end is reported as an error, so callers need not check the argument count
  // first.
  EXPECT_EQ(py_str_arg(args, 2).error(), TypeErr("missing argument"));
}

}}  // namespace
}  // namespace qd
