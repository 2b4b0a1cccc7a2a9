// Regular expressions: translation to PCRE2, the compile cache, matching from
// character positions, Match values, split, findall, sub and the argument
// checks of the Pattern methods.

#include "runtime/pyre.h"

#include <gtest/gtest.h>

#include <thread>

#include "runtime/py_ops.h"
#include "runtime/py_text.h"
#include "../support/py_test_values.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

using namespace test;

// Exercises a regular expression engine by turning each outcome into plain text and comparing it
// with a literal string. Patterns go through a compile step into a Pattern value, the search entry
// points yield Match values or None, and show() and err() render either a result or an error, so
// success and failure rows can share one table. Table rows live in a local Case struct and print
// their pattern on a mismatch. Compiled patterns stay in a cache belonging to the running thread,
// so the cache test compares sizes with the one it found at its start.
const PyValue kNone = PyValue::none();

// "Kind: message", for comparing errors in one expectation.
std::string err(const PyError& e) { return py_error_debug(e); }
// Builds the error first and then formats it with the overload above, so expected and actual
// errors pass through the same formatter and a change of its layout breaks no expectation.
std::string err(ErrKind kind, std::string message) { return err(PyError{kind, std::move(message)}); }

// A plain rendering of the values these operations return, independent of
// the runtime's repr.
std::string show(const PyValue& v) {
  switch (v.tag()) {
    case PyTag::None: return "None";
    case PyTag::Int: return std::to_string(v.as_int());
    // The text is quoted but not escaped: a newline or a backslash in the value appears raw, and
    // expected strings have to be written that way.
    case PyTag::Str: return "'" + v.str() + "'";
    case PyTag::Tuple:
    case PyTag::List: {
      // Lists and tuples share one loop and differ only in their brackets. A tuple of one item is
      // rendered without Python's trailing comma.
      const PyValues& items = v.is(PyTag::List) ? v.list().items : v.tuple().items;
      std::string out = v.is(PyTag::List) ? "[" : "(";
      // The recursion handles nested values, such as the list of tuples that findall returns for
      // several groups: [('1', 'a'), ('2', 'b')].
      for (size_t i = 0; i < items.size(); ++i) out += (i ? ", " : "") + show(items[i]);
      return out + (v.is(PyTag::List) ? "]" : ")");
    }
    case PyTag::Match: {
      // Entry 0 holds the whole match. Groups are left out of this rendering, so a test about them
      // has to ask the Match methods.
      const PyreSpan s = v.match().spans[0];
      return "match " + std::to_string(s.start) + ".." + std::to_string(s.end);
    }
    // Values without a case of their own, such as floats, show just their type name. An unexpected
    // type then fails the comparison with a readable text.
    default: return "<" + std::string(py_type_name(v.tag())) + ">";
  }
}
// Puts the error text where the value would be, which lets one EXPECT_EQ cover both outcomes
// without first testing ok().
std::string show(const PyResult<PyValue>& r) { return r.ok() ? show(*r) : err(r.error()); }

// For patterns that are expected to compile. It uses EXPECT because gtest's ASSERT macros need a
// function returning void; on failure the test is marked failed and the caller gets None. Tests of
// refused patterns call pyre_compile directly instead.
PyValue compile(std::string_view pattern, uint32_t flags = 0) {
  PyResult<PyValue> r = pyre_compile(pattern, flags);
  EXPECT_TRUE(r.ok()) << pattern << ": " << err(r.error());
  return r.ok() ? *r : PyValue::none();
}

// Taking the arguments as a PyValues by value lets the tests write them as a braced list at the
// call.
PyResult<PyValue> call(const PyValue& pattern, std::string_view name, PyValues args) {
  return pyre_pattern_method(pattern, name, args);
}

// The character span of a search, or "None", or the error.
std::string span_of(std::string_view pattern, uint32_t flags, std::string_view mode,
                    std::string text, int64_t pos) {
  // A compile error, a search error and a missing match each return their own text before any span
  // is read, so a table row can tell the three apart.
  PyResult<PyValue> p = pyre_compile(pattern, flags);
  if (!p.ok()) return err(p.error());
  // The mode word chooses between search, match and fullmatch, and pos counts characters of the
  // text.
  PyResult<PyValue> m = pyre_search(p->pattern(), mode, S(std::move(text)), pos);
  if (!m.ok()) return err(m.error());
  if (m->is(PyTag::None)) return "None";
  // The span is read through the Match method, so each row also covers the conversion from engine
  // offsets to character positions.
  return show(pyre_match_method(*m, "span", {}));
}

// --- translation ------------------------------------------------------------

TEST(PyreTranslate, RewritesWhatDiffersAndKeepsTheRest) {
  struct Case {
    const char* pattern;
    const char* expected;
  };
  // The rewrites exist because both dialects accept some escapes with different meanings. PCRE2's
  // \Z also matches before a final newline, so it becomes \z, and its \v is a class of vertical
  // spaces, so it becomes the single character \x{b}. Digits need a decision: \101 has three octal
  // digits, 64 + 0 + 1 = 65, hence \x{41}, while \12 is a reference to group 12. Inside a class no
  // reference is possible, so \1 there is the character 1. A brace that forms no valid repetition
  // is escaped to stay literal.
  const std::vector<Case> cases = {
      {R"([;,]\s*)", R"([;,]\s*)"},
      {R"((?P<name>\d+)(?=x)(?<!y)(?P=name))", R"((?P<name>\d+)(?=x)(?<!y)(?P=name))"},
      {"a$", "a$"},
      {R"(a\Z)", R"(a\z)"},
      {R"(\A\b\B\w\W\d\D\s\S)", R"(\A\b\B\w\W\d\D\s\S)"},
      // classes: a leading ] is a member, [ inside is a literal, braces stay
      {"[]a]", R"([\]a])"},
      {"[^]a]", R"([^\]a])"},
      {"[[:alpha:]]", R"([\[:alpha:]])"},
      {"[a{}$]", "[a{}$]"},
      {R"([\]x])", R"([\]x])"},
      {R"(\[a])", R"(\[a])"},
      // repetitions and literal braces
      {"a{2}b{2,}c{2,3}", "a{2}b{2,}c{2,3}"},
      {"a{,3}", "a{0,3}"},
      {"a{}", R"(a\{\})"},
      {"a{,}", R"(a\{,\})"},
      {"a{x}", R"(a\{x\})"},
      {"a{1,2,3}", R"(a\{1,2,3\})"},
      {"a{ 2}", R"(a\{ 2\})"},
      {"}", R"(\})"},
      {"{", R"(\{)"},
      // character escapes PCRE2 reads otherwise or refuses
      {R"(\v[\v])", R"(\x{b}[\x{b}])"},
      {R"(\x41)", R"(\x{41})"},
      {R"(\u00e9\U0001F600)", R"(\x{e9}\x{1f600})"},
      {R"(\N{LATIN SMALL LETTER E WITH ACUTE})", R"(\x{e9})"},
      {R"(\N{greek small letter alpha})", R"(\x{3b1})"},
      // digits: octal characters and group references
      {R"((a)\1)", R"((a)\g{1})"},
      {R"((a)\12)", R"((a)\g{12})"},
      {R"((a)\18)", R"((a)\g{18})"},
      {R"(\101)", R"(\x{41})"},
      {R"(\0)", R"(\x{0})"},
      {R"(\012)", R"(\x{a})"},
      {R"([\1])", R"([\x{1}])"},
      // escaped punctuation and other characters stand for themselves
      {R"(\.\-\#\é)", R"(\.\-\#\é)"},
  };
  for (const Case& c : cases) {
    PyResult<std::string> t = pyre_translate(c.pattern, 0);
    // ASSERT ends the test here, because the next line dereferences the result and needs it to
    // hold a value. A wrong translation only fails its own row.
    ASSERT_TRUE(t.ok()) << c.pattern << ": " << err(t.error());
    EXPECT_EQ(*t, c.expected) << c.pattern;
  }
}

// The translator has to recognise verbose mode by itself, from the flag bit or from an inline
// (?x), because it tracks open classes and braces while it copies the pattern.
TEST(PyreTranslate, VerboseCommentsOpenNoClass) {
  // Under the verbose flag (bit or leading inline group) a "#" starts a
  // comment; the bracket and brace in it must not change what follows.
  PyResult<std::string> t = pyre_translate("a # [x{\n b{2}", kPyreVerbose);
  ASSERT_TRUE(t.ok());
  // The brace inside the comment comes out without a backslash, though an unpaired one in ordinary
  // text would be escaped. After the newline, b{2} is a repetition again and is kept.
  EXPECT_EQ(*t, "a # [x{\n b{2}");
  t = pyre_translate("(?x) a # [\n b}", 0);
  ASSERT_TRUE(t.ok());
  // A closing brace is escaped only outside a class. The backslash here therefore shows that the
  // bracket in the comment opened none.
  EXPECT_EQ(*t, "(?x) a # [\n b\\}");
  // Without it "#" is an ordinary character.
  t = pyre_translate("a#[}]", 0);
  ASSERT_TRUE(t.ok());
  // The counterpart: without verbose mode the bracket after # opens a real class, and the brace
  // inside it stays bare.
  EXPECT_EQ(*t, "a#[}]");
}

TEST(PyreCompile, RefusesWhatPythonRefuses) {
  struct Case {
    const char* pattern;
    const char* message;
  };
  // Many of these escapes, such as \h, \R, \K, \Q and \G, mean something to PCRE2, so passing them
  // on would silently accept patterns that Python rejects. Ranges are checked as well: \777 is
  // 7*64 + 7*8 + 7 = 511, above the limit of 255 (0o377), and \U00110000 lies one past the last
  // code point, 10FFFF. Inside a class, \A and \Z are refused because an anchor cannot be a
  // member, and \8 because 8 is no octal digit.
  const std::vector<Case> cases = {
      {"a\\", "re.error: bad escape (end of pattern)"},
      {R"(\h)", R"(re.error: bad escape \h)"},
      {R"(\R)", R"(re.error: bad escape \R)"},
      {R"(\K)", R"(re.error: bad escape \K)"},
      {R"(\Qa\E)", R"(re.error: bad escape \Q)"},
      {R"(\e)", R"(re.error: bad escape \e)"},
      {R"(\p{L})", R"(re.error: bad escape \p)"},
      {R"(\z)", R"(re.error: bad escape \z)"},
      {R"(\G)", R"(re.error: bad escape \G)"},
      {R"(\k<a>)", R"(re.error: bad escape \k)"},
      {R"(\cA)", R"(re.error: bad escape \c)"},
      {R"(\X)", R"(re.error: bad escape \X)"},
      {R"([\A])", R"(re.error: bad escape \A)"},
      {R"([\Z])", R"(re.error: bad escape \Z)"},
      {R"([\h])", R"(re.error: bad escape \h)"},
      {R"([\8])", R"(re.error: bad escape \8)"},
      {R"(\x4)", R"(re.error: incomplete escape \x4)"},
      {R"(\u12)", R"(re.error: incomplete escape \u12)"},
      {R"(\U00110000)", R"(re.error: bad escape \U00110000)"},
      {R"(\N{NO SUCH CHARACTER})", "re.error: undefined character name 'NO SUCH CHARACTER'"},
      {R"(\Nx)", "re.error: missing {"},
      {R"(\N{)", "re.error: missing }"},
      {R"(\N{})", "re.error: missing character name"},
      {R"(\777)", R"(re.error: octal escape value \777 outside of range 0-0o377)"},
  };
  for (const Case& c : cases) {
    PyResult<PyValue> p = pyre_compile(c.pattern);
    ASSERT_FALSE(p.ok()) << c.pattern;
    // The whole message is compared, and it ends without a position. Errors raised by the engine
    // itself do carry one, as the next test checks.
    EXPECT_EQ(err(p.error()), err(ErrKind::Other, c.message)) << c.pattern;
  }
}

TEST(PyreCompile, EngineErrorsNameThePlaceInThePattern) {
  // These patterns are well formed as far as their escapes go and fail on structure: unbalanced
  // parentheses, nothing to repeat, a duplicate name, a missing group, a reversed range.
  for (const char* pattern : {"(ab", "a)", "*a", "(?P<n>a)(?P<n>b)", R"((a)\2)", "x{3,2}"}) {
    PyResult<PyValue> p = pyre_compile(pattern);
    ASSERT_FALSE(p.ok()) << pattern;
    EXPECT_EQ(p.error().kind, ErrKind::Other) << pattern;
    // rfind with start 0 can match only at the beginning, so this is a test for a prefix. The
    // wording between the prefix and the position is left open.
    EXPECT_EQ(p.error().message.rfind("re.error: ", 0), 0u) << p.error().message;
    EXPECT_NE(p.error().message.find(" at position "), std::string::npos) << p.error().message;
  }
  // The position counts characters of the pattern as written, not of its
  // translation: the é takes two bytes and \v becomes \x{b}.
  PyResult<PyValue> p = pyre_compile(R"(é\v)");
  // The shorter pattern must compile, which ties the failure below to the characters added there.
  ASSERT_TRUE(p.ok());
  p = pyre_compile(R"(é\v{2}))");
  ASSERT_FALSE(p.ok());
  // Counting from zero, é is 0, the backslash 1, v 2, {2} takes 3 to 5 and the stray parenthesis
  // is 6. In bytes of the translation it would be at 10.
  EXPECT_NE(p.error().message.find("at position 6"), std::string::npos) << p.error().message;
}

TEST(PyreCompile, FlagsWordIsCheckedAndHonoured) {
  PyResult<PyValue> p = pyre_compile("a", 1);
  ASSERT_FALSE(p.ok());
  EXPECT_EQ(err(p.error()), err(ErrKind::Unsupported, "re flags 1"));
  // A supported bit does not excuse an unsupported one. The message reports the whole word, 256 +
  // 2 = 258, rather than the offending bit alone.
  p = pyre_compile("a", 256 | kPyreIgnoreCase);
  ASSERT_FALSE(p.ok());
  EXPECT_EQ(err(p.error()), err(ErrKind::Unsupported, "re flags 258"));

  // Case folding reaches beyond ASCII: É finds the é that is character 3 of "café".
  EXPECT_EQ(span_of("É", kPyreIgnoreCase, "search", "café", 0), "(3, 4)");
  EXPECT_EQ(span_of("a.b", kPyreDotAll, "search", "a\nb", 0), "(0, 3)");
  EXPECT_EQ(span_of("a.b", 0, "search", "a\nb", 0), "None");
  // Verbose mode drops the blanks and the comment, leaving "ab", which is found at 1 to 3. The
  // bracket in the comment must not disturb this.
  EXPECT_EQ(span_of("a b # [ comment", kPyreVerbose, "search", "xab", 0), "(1, 3)");
  // The compiled pattern keeps the flags word it was given: 2 for ignoring case plus 8 for
  // multiline makes 10.
  EXPECT_EQ(compile("a", kPyreIgnoreCase | kPyreMultiline).pattern().flags, 10u);
}

TEST(PyreCompile, GroupCountAndNames) {
  const PyValue p = compile(R"((a)(?P<second>b)(?:c)(d))");
  // Only capturing groups count: (a), the named one and (d) make three, and (?:c) is skipped.
  EXPECT_EQ(p.pattern().groups, 3u);
  // The names sit behind a pointer, so it has to be checked before the next line dereferences it.
  ASSERT_TRUE(p.pattern().group_names);
  EXPECT_EQ(*p.pattern().group_names, (PyreGroupNames{{"second", 2}}));
  // Listed in group order, not in PCRE2's alphabetical order.
  const PyValue q = compile(R"((?P<zeta>a)(?P<alpha>b))");
  // PCRE2 keeps its name table sorted by name, which would put alpha first. The expected order
  // shows that the list is arranged by group number.
  EXPECT_EQ(*q.pattern().group_names, (PyreGroupNames{{"zeta", 1}, {"alpha", 2}}));
  EXPECT_EQ(p.pattern().pattern, R"((a)(?P<second>b)(?:c)(d))");
}

TEST(PyreCache, SameTextSameThreadSharesOnePattern) {
  // Earlier tests on this thread may have filled the cache, so only growth from here on is
  // compared. The pattern text has to be one that no earlier test compiled, or the first call
  // would already be a hit.
  const size_t before = pyre_cache_size();
  const PyValue a = compile("cache-me[0-9]+");
  const PyValue b = compile("cache-me[0-9]+");
  // Identity is checked rather than equality, since two separate compilations of the same text
  // could look equal.
  EXPECT_TRUE(a.same_object(b));
  EXPECT_EQ(pyre_cache_size(), before + 1);
  // The flags word is part of the key.
  const PyValue c = compile("cache-me[0-9]+", kPyreIgnoreCase);
  EXPECT_FALSE(a.same_object(c));
  EXPECT_EQ(pyre_cache_size(), before + 2);
  // A failing pattern is not cached, and fails again.
  EXPECT_FALSE(pyre_compile("cache-me(").ok());
  EXPECT_FALSE(pyre_compile("cache-me(").ok());
  // Neither failed attempt has added an entry, so the size is still the one reached with the two
  // good patterns.
  EXPECT_EQ(pyre_cache_size(), before + 2);

  // Another thread has its own cache and compiles the text again.
  const PyPatternObj* here = &a.pattern();
  bool other_is_new = false;
  size_t other_size = 0;
  // The thread only stores what it saw in captured locals, and the expectations run after the
  // join. The object behind "here" is still held by a, so its address cannot be reused by the
  // other thread's pattern and the comparison of addresses is meaningful.
  std::thread t([&] {
    PyResult<PyValue> p = pyre_compile("cache-me[0-9]+");
    other_is_new = p.ok() && &p->pattern() != here;
    other_size = pyre_cache_size();
  });
  // Joining has to come before the two plain variables are read: it orders the thread's writes
  // before the reads below and ends the use of the captured references.
  t.join();
  EXPECT_TRUE(other_is_new);
  // The new thread began with an empty cache, so its single compilation gives exactly one entry,
  // whatever this thread holds.
  EXPECT_EQ(other_size, 1u);
}

// --- search, match, fullmatch ------------------------------------------------

TEST(PyreSearch, ModesPositionsAndAnchors) {
  struct Case {
    const char* pattern;
    uint32_t flags;
    const char* mode;
    const char* text;
    int64_t pos;
    const char* span;
  };
  // A start outside the text is clamped: 10 in "abc" becomes 3, where a* matches emptily at (3,
  // 3), and -5 becomes 0. A fullmatch has to try further alternatives until one reaches the end,
  // so a|ab covers all of "ab". The pattern [[:alpha:]] is no POSIX class here but a set of the
  // characters [ : a l p h, followed by a literal ]. That is why it matches "a]" inside "xa]" and
  // finds nothing in "b:".
  const std::vector<Case> cases = {
      {"b", 0, "search", "abc", 0, "(1, 2)"},
      {"b", 0, "match", "abc", 0, "None"},
      {"abc", 0, "fullmatch", "abc", 0, "(0, 3)"},
      {"abc", 0, "fullmatch", "abcd", 0, "None"},
      {"a|ab", 0, "fullmatch", "ab", 0, "(0, 2)"},
      {"b|a", 0, "match", "ab", 0, "(0, 1)"},
      // positions count characters: é is two bytes
      {"b", 0, "search", "éb", 0, "(1, 2)"},
      {"b", 0, "search", "ééb", 1, "(2, 3)"},
      {"b", 0, "match", "abc", 1, "(1, 2)"},
      {"b", 0, "match", "abcb", 2, "None"},
      {"b", 0, "search", "abcb", 2, "(3, 4)"},
      {"a*", 0, "search", "abc", 10, "(3, 3)"},
      {"b", 0, "search", "abc", -5, "(1, 2)"},
      {"bc", 0, "fullmatch", "abc", 1, "(1, 3)"},
      {"b", 0, "fullmatch", "abc", 1, "None"},
      {"b|bc", 0, "fullmatch", "abc", 1, "(1, 3)"},
      // from a later position the text before it is still seen ...
      {"(?<=a)b", 0, "match", "ab", 1, "(1, 2)"},
      {R"(\bb)", 0, "search", "ab", 1, "None"},
      // ... and the start-of-text anchors do not match there
      {R"(\Ab)", 0, "search", "ab", 1, "None"},
      {"^b", 0, "match", "ab", 1, "None"},
      // $ is the end or before a final newline, never before an inner one
      {"a$", 0, "search", "a", 0, "(0, 1)"},
      {"a$", 0, "search", "a\n", 0, "(0, 1)"},
      {"a$", 0, "search", "a\nb", 0, "None"},
      {"a$", kPyreMultiline, "search", "a\nb", 0, "(0, 1)"},
      {"(?m)a$", 0, "search", "a\nb", 0, "(0, 1)"},
      {R"(a\Z)", 0, "search", "a\n", 0, "None"},
      {R"(a\Z)", 0, "search", "ba", 0, "(1, 2)"},
      // classes
      {"[]]", 0, "search", "x]", 0, "(1, 2)"},
      {"[^]]", 0, "search", "]x", 0, "(1, 2)"},
      {"[[]", 0, "search", "a[", 0, "(1, 2)"},
      {"[[:alpha:]]", 0, "search", "b:", 0, "None"},
      {"[[:alpha:]]", 0, "search", "xa]", 0, "(1, 3)"},
      // repetitions and literal braces
      {"a{2}", 0, "search", "aaa", 0, "(0, 2)"},
      {"a{2,}", 0, "search", "aaa", 0, "(0, 3)"},
      {"a{2,3}", 0, "search", "aaaa", 0, "(0, 3)"},
      {"ba{,3}", 0, "search", "baaaa", 0, "(0, 4)"},
      {"a{}", 0, "search", "a{}", 0, "(0, 3)"},
      {"a{,}", 0, "search", "a{,}", 0, "(0, 4)"},
      // Unicode classes, escapes and names
      {R"(\d+)", 0, "search", "x٣4", 0, "(1, 3)"},
      {R"(\w+)", 0, "search", "héllo wörld", 0, "(0, 5)"},
      {R"(\s)", 0, "search", "a\u00a0", 0, "(1, 2)"},
      {R"(\v)", 0, "search", "\n\x0b", 0, "(1, 2)"},
      {R"(\u00e9)", 0, "search", "café", 0, "(3, 4)"},
      {R"(\N{GREEK SMALL LETTER ALPHA})", 0, "search", "βα", 0, "(1, 2)"},
      {R"((a)\1)", 0, "search", "xaa", 0, "(1, 3)"},
      {R"((?P<q>['"]).*?(?P=q))", 0, "search", "x'y'", 0, "(1, 4)"},
      {R"(\101)", 0, "search", "zA", 0, "(1, 2)"},
  };
  for (const Case& c : cases) {
    // A failing row prints its mode, pattern, text and position, and the loop goes on to the
    // others.
    EXPECT_EQ(span_of(c.pattern, c.flags, c.mode, c.text, c.pos), c.span)
        << c.mode << " " << c.pattern << " in " << c.text << " from " << c.pos;
  }
}

TEST(PyreSearch, MultilineCaretMatchesAfterAFinalNewline) {
  const PyValue p = compile("^", kPyreMultiline);
  // Two empty matches are expected, at 0 and at 2, the end of the text. PCRE2's multiline mode
  // does not by default let ^ match after a newline that ends the subject, so this behaviour has
  // to be requested.
  EXPECT_EQ(show(pyre_findall(p.pattern(), S("a\n"), 0)), "['', '']");
}

TEST(PyreSearch, PathologicalPatternStopsAtTheMatchLimit) {
  // Nested repetition over a text that finally fails: exponential backtracking.
  const PyValue p = compile(R"((\w+\s?)+$)");
  // Since \s? may be empty, a run of 60 letters can be divided among the repetitions in 2^59 ways.
  // The final "!" keeps $ from matching, so each of them would have to be tried.
  const PyValue text = S(std::string(60, 'a') + "!");
  PyResult<PyValue> m = pyre_search(p.pattern(), "search", text, 0);
  ASSERT_FALSE(m.ok());
  EXPECT_EQ(m.error().kind, ErrKind::Other);
  EXPECT_EQ(m.error().message.rfind("re.error: ", 0), 0u) << m.error().message;
  // Only the word "limit" is required, which leaves open which of the engine's limits stops the
  // search.
  EXPECT_NE(m.error().message.find("limit"), std::string::npos) << m.error().message;
  // The collectors stop with the same error.
  PyResult<PyValue> all = pyre_findall(p.pattern(), text, 0);
  ASSERT_FALSE(all.ok());
  // A failure in the middle of collecting discards what was gathered so far: findall returns the
  // error and no partial list, and sub below returns no partly replaced text.
  EXPECT_EQ(all.error().message, m.error().message);
  PyResult<PyValue> replaced = pyre_sub(p.pattern(), S("-"), text);
  ASSERT_FALSE(replaced.ok());
  EXPECT_EQ(replaced.error().message, m.error().message);
}

TEST(PyreSearch, LongTextsMatchWithoutRescanning) {
  // 200,000 matches over 1.2 MB: quadratic work would not finish in time.
  std::string text;
  // Each round adds six characters in seven bytes, so byte and character offsets drift further
  // apart with every match. Converting or validating from the start of the text for each match
  // would make the work quadratic.
  for (int i = 0; i < 200000; ++i) text += "é1 ab ";
  const PyValue p = compile(R"(\d)");
  PyResult<PyValue> all = pyre_findall(p.pattern(), S(text), 0);
  ASSERT_TRUE(all.ok());
  // There is one digit per round, hence as many items as rounds.
  EXPECT_EQ(all->list().items.size(), 200000u);
}

// --- Match objects -------------------------------------------------------------

class PyreMatchTest : public ::testing::Test {
 protected:
  // gtest runs this before each test on a fresh fixture. If the ASSERT here fails, the test body
  // is not run, so the tests can use m without checking it.
  void SetUp() override {
    // In "é12z" the digits take characters 1 to 3, the optional x is absent and z fills the last
    // group. The match is "12z" with group 2 unset, which gives the tests a named, an unset and an
    // ordinary group.
    pattern = compile(R"((?P<num>\d+)(x)?(\w))");
    PyResult<PyValue> r = pyre_search(pattern.pattern(), "search", S("é12z"), 0);
    ASSERT_TRUE(r.ok() && r->is(PyTag::Match));
    m = *r;
  }
  // Renders values and errors alike, so the tests below can compare refused arguments in the same
  // way as results.
  std::string method(std::string_view name, PyValues args = {}) {
    return show(pyre_match_method(m, name, args));
  }
  PyValue pattern, m;
};

// One argument gives the group itself, several give a tuple in the order asked for. An unset group
// reads as None, and the argument of groups() replaces just those: '-' appears for group 2 while
// the others keep their text.
TEST_F(PyreMatchTest, GroupsByNumberAndName) {
  EXPECT_EQ(method("group"), "'12z'");
  EXPECT_EQ(method("group", {I(0)}), "'12z'");
  EXPECT_EQ(method("group", {I(1)}), "'12'");
  EXPECT_EQ(method("group", {S("num")}), "'12'");
  EXPECT_EQ(method("group", {I(2)}), "None");
  EXPECT_EQ(method("group", {I(1), I(3), I(2)}), "('12', 'z', None)");
  EXPECT_EQ(method("groups"), "('12', None, 'z')");
  EXPECT_EQ(method("groups", {S("-")}), "('12', '-', 'z')");
}

TEST_F(PyreMatchTest, PositionsCountCharacters) {
  // In bytes the match would start at 2 and end at 5, because é takes two bytes.
  EXPECT_EQ(method("start"), "1");
  EXPECT_EQ(method("end"), "4");
  EXPECT_EQ(method("span"), "(1, 4)");
  EXPECT_EQ(method("span", {I(1)}), "(1, 3)");
  EXPECT_EQ(method("start", {S("num")}), "1");
  EXPECT_EQ(method("end", {I(3)}), "4");
  // A group that did not take part.
  EXPECT_EQ(method("start", {I(2)}), "-1");
  EXPECT_EQ(method("end", {I(2)}), "-1");
  EXPECT_EQ(method("span", {I(2)}), "(-1, -1)");
  // Arguments beyond those read are ignored.
  EXPECT_EQ(method("start", {I(1), S("ignored")}), "1");
}

TEST_F(PyreMatchTest, BadGroupArgumentsAreIndexErrors) {
  const std::string index = err(py_index_error());
  // The value 10^20 does not fit in 64 bits, so it exercises the path for integers that cannot be
  // converted to a group number.
  const PyValue big = py_int_from_bigint(mpz_class("100000000000000000000"));
  for (const char* name : {"group", "start", "end", "span"}) {
    // The pattern has three groups, so 4 is the first number out of range. True is refused
    // although Python counts it as 1, and so is 1.0: no argument is coerced to a group number.
    for (const PyValue& g : {I(4), I(-1), PyValue::from_bool(true), S("nope"), kNone, big,
                             PyValue::from_float(1.0)}) {
      EXPECT_EQ(method(name, {g}), index) << name << " " << show(g);
    }
  }
  // One bad group fails the whole call, even after a valid one; there is no partial tuple.
  EXPECT_EQ(method("group", {I(1), I(5)}), index);
  // Match methods that are not provided give an error of another kind that names the method, so
  // they cannot be mistaken for a bad group.
  EXPECT_EQ(method("lastgroup"), err(ErrKind::Unsupported, "Match.lastgroup"));
  EXPECT_EQ(method("expand", {S("x")}), err(ErrKind::Unsupported, "Match.expand"));
}

TEST_F(PyreMatchTest, SubscriptGoesThroughGetitem) {
  // The direct function and the general subscript operator have to agree, errors included.
  EXPECT_EQ(show(pyre_match_group(m, I(1))), "'12'");
  EXPECT_EQ(show(py_getitem(m, I(0))), "'12z'");
  EXPECT_EQ(show(py_getitem(m, S("num"))), "'12'");
  EXPECT_EQ(show(py_getitem(m, I(2))), "None");
  EXPECT_EQ(show(py_getitem(m, I(7))), err(py_index_error()));
}

TEST_F(PyreMatchTest, MatchKeepsTheSubjectAliveAndUncopied) {
  const PyValue text = S("xx 42 yy");
  PyResult<PyValue> r = pyre_search(pattern.pattern(), "search", text, 0);
  ASSERT_TRUE(r.ok());
  // The Match must hold the very object that was searched, not an equal string. The digits here
  // are followed by a blank, so the engine gives one back: group 1 is "4" and the last group is
  // "2".
  EXPECT_TRUE(r->match().text.same_object(text));
  EXPECT_EQ(r->match().text_length, 8u);
}

TEST(PyreRepr, PatternAndMatch) {
  EXPECT_EQ(pyre_pattern_repr(compile("a+b")), "re.compile('a+b')");
  const PyValue p = compile("é+");
  PyResult<PyValue> m = pyre_search(p.pattern(), "search", S("aééb"), 0);
  ASSERT_TRUE(m.ok());
  // The span counts characters, 1 to 3, although the two é occupy four bytes.
  EXPECT_EQ(pyre_match_repr(*m), "<re.Match object; span=(1, 3), match='éé'>");
  // The general repr has to lead to the same text as the specific function.
  EXPECT_EQ(py_repr(*m), "<re.Match object; span=(1, 3), match='éé'>");
  EXPECT_EQ(py_repr(p), "re.compile('é+')");
}

// --- successive matches, findall, split -----------------------------------------

TEST(PyreCollect, EmptyMatchRightAfterAMatchIsNotReported) {
  const PyValue p = compile("a*");
  PyResult<PyreCaptureList> r = pyre_collect_captures(p.pattern(), "baaa");
  // The first index picks the match and the second the group, with 0 for the whole match. For
  // "baaa", a* matches emptily at 0, then takes 1 to 4; the empty match at 4 touches the previous
  // one and is left out, which leaves two entries.
  ASSERT_TRUE(r.ok());
  ASSERT_EQ(r->size(), 2u);
  EXPECT_EQ((*r)[0][0].start, 0u);
  EXPECT_EQ((*r)[0][0].end, 0u);
  EXPECT_EQ((*r)[1][0].start, 1u);
  EXPECT_EQ((*r)[1][0].end, 4u);
}

TEST(PyreFindall, ItemsFollowTheGroupCount) {
  struct Case {
    const char* pattern;
    const char* text;
    int64_t pos;
    const char* expected;
  };
  // Without groups an item is the whole match, with one group it is that group, and with more it
  // is a tuple. A group that took no part gives an empty string, not None: (a)?b on "b" yields ''.
  // A start beyond the end is clamped, so a* over "aa" from 5 still finds one empty match.
  const std::vector<Case> cases = {
      {"a*", "baaa", 0, "['', 'aaa']"},
      {"a*", "baaa", 1, "['aaa', '']"},
      {"a*", "baaa", -3, "['', 'aaa']"},
      {"x*", "abxd", 0, "['', '', 'x', '']"},
      {R"(\d\w)", "1a 2b", 0, "['1a', '2b']"},
      {R"((\d)\w)", "1a 2b", 0, "['1', '2']"},
      {R"((\d)(\w))", "1a 2b", 0, "[('1', 'a'), ('2', 'b')]"},
      {"(a)|(b)", "ab", 0, "[('a', ''), ('', 'b')]"},
      {"(a)?b", "b", 0, "['']"},
      {R"(\w)", "éaü", 1, "['a', 'ü']"},
      {"a", "aa", 5, "[]"},
      {"a*", "aa", 5, "['']"},
      {"z", "abc", 0, "[]"},
  };
  for (const Case& c : cases) {
    const PyValue p = compile(c.pattern);
    EXPECT_EQ(show(pyre_findall(p.pattern(), S(c.text), c.pos)), c.expected)
        << c.pattern << " in " << c.text << " from " << c.pos;
  }
}

TEST(PyreSplit, PiecesGroupsAndMaxsplit) {
  struct Case {
    const char* pattern;
    const char* text;
    int64_t maxsplit;
    const char* expected;
  };
  // A maxsplit of 0 or -1 sets no limit, and a limit above the number of matches changes nothing.
  // Groups are inserted between the pieces, and an unset one is None here, unlike in findall. For
  // x* over "axb" the matches are empty at 0, x at 1 to 2 and empty at 3, which cut the text into
  // '', 'a', 'b' and ''.
  const std::vector<Case> cases = {
      {R"([;,]\s*)", "a, b;c", 0, "['a', 'b', 'c']"},
      {R"(([;,])\s*)", "a, b;c", 0, "['a', ',', 'b', ';', 'c']"},
      {R"([;,]\s*)", "a, b;c", 1, "['a', 'b;c']"},
      {R"([;,]\s*)", "a, b;c", -1, "['a', 'b', 'c']"},
      {R"([;,]\s*)", "a, b;c", 5, "['a', 'b', 'c']"},
      {"x", "abc", 0, "['abc']"},
      {"(x)|(y)", "axbyc", 0, "['a', 'x', None, 'b', None, 'y', 'c']"},
      {",", ",a,", 0, "['', 'a', '']"},
      {"x*", "axb", 0, "['', 'a', 'b', '']"},
      {"é", "aébéc", 0, "['a', 'b', 'c']"},
  };
  for (const Case& c : cases) {
    const PyValue p = compile(c.pattern);
    EXPECT_EQ(show(pyre_split(p.pattern(), S(c.text), c.maxsplit)), c.expected)
        << c.pattern << " in " << c.text << " max " << c.maxsplit;
  }
}

// --- sub ------------------------------------------------------------------------

TEST(PyreSub, Templates) {
  struct Case {
    const char* pattern;
    const char* repl;
    const char* text;
    // A std::string, because the error rows are built by err() at run time and a plain pointer
    // into such a temporary would dangle.
    std::string expected;  // the result, or the error
  };
  // Both \0 and \g<0> insert the whole match, and \g<+1> is accepted as group 1. For "ab",
  // \g<2>\g<0>\g<n>\g<+1> therefore gives b, ab, b and a: "babba". An unset group inserts nothing.
  // Escaped punctuation and a lone final backslash are kept as written, while an unknown ASCII
  // letter such as \q is an error.
  const std::vector<Case> cases = {
      {"(a)(b)", R"([\2\1])", "abab", "'[ba][ba]'"},
      {"(a)(?P<n>b)", R"(\g<2>\g<0>\g<n>\g<+1>)", "ab", "'babba'"},
      {"a", R"(<\0>)", "bab", "'b<a>b'"},
      {"(a)", R"(\01)", "a", "'a'"},
      {"a", "x\\", "a", R"('x\')"},
      {"a", R"(\&\-\é)", "a", R"('\&\-\é')"},
      {"a", R"(\\\n\t)", "a", "'\\\n\t'"},
      {"(a)|b", R"([\1])", "ab", "'[a][]'"},
      {"x*", "-", "abxd", "'-a-b-d-'"},
      {"é", "e", "café", "'cafe'"},
      {"", "-", "", "'-'"},
      {"z", R"(\q\g<)", "abc", "'abc'"},  // no match: the template is never read
      {"a", R"(\b)", "a", err(ErrKind::Other, R"(re.error: bad escape \b)")},
      {"a", R"(\q)", "a", err(ErrKind::Other, R"(re.error: bad escape \q)")},
      {"(a)", R"(\2)", "a", err(ErrKind::Other, "re.error: invalid group reference 2")},
      {"(a)", R"(\g<12>)", "a",
       err(ErrKind::Other, "re.error: invalid group reference 12")},
      {"a", R"(\g<1)", "a", err(ErrKind::Other, "re.error: missing >")},
      {"a", R"(\g<x>)", "a", err(ErrKind::Other, "re.error: unknown group name 'x'")},
  };
  for (const Case& c : cases) {
    const PyValue p = compile(c.pattern);
    EXPECT_EQ(show(pyre_sub(p.pattern(), S(c.repl), S(c.text))), c.expected)
        << c.pattern << " -> " << c.repl << " in " << c.text;
  }
  // "\g>" leaves no room for a reference: an re.error of its own.
  const PyValue p = compile("a");
  PyResult<PyValue> r = pyre_sub(p.pattern(), S(R"(\g>)"), S("a"));
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().message.rfind("re.error: ", 0), 0u);
}

TEST(PyreSub, FunctionReplacementAndOtherKinds) {
  const PyValue p = compile(R"(\d+)");
  int calls = 0;
  // The function captures the counter by reference, so the counter has to outlive it.
  const PyValue upper = py_function_new([&](std::span<const PyValue> args) -> PyResult<PyValue> {
    ++calls;
    // A wrong call is reported as an error value, which travels back through pyre_sub and would
    // show up in the comparison below.
    if (args.size() != 1 || !args[0].is(PyTag::Match)) return py_other_error("bad call");
    PyResult<PyValue> g = pyre_match_method(args[0], "group", {});
    if (!g.ok()) return g;
    return S("<" + g->str() + ">");
  });
  EXPECT_EQ(show(pyre_sub(p.pattern(), upper, S("a1b22c"))), "'a<1>b<22>c'");
  // Called once per match, for "1" and for "22", and not for the text between them.
  EXPECT_EQ(calls, 2);

  const PyValue failing = py_function_new(
      [](std::span<const PyValue>) -> PyResult<PyValue> { return py_value_error("stop"); });
  // The function's own error becomes the result of sub; the text already replaced is dropped.
  EXPECT_EQ(show(pyre_sub(p.pattern(), failing, S("a1"))), err(py_value_error("stop")));

  const PyValue number = py_function_new(
      [](std::span<const PyValue>) -> PyResult<PyValue> { return PyValue::from_int(7); });
  // A result that is not a string is accepted and written as its text, here "7" for each match.
  EXPECT_EQ(show(pyre_sub(p.pattern(), number, S("a1b2"))), "'a7b7'");

  const std::string repl_error = err(ErrKind::Type, "repl must be a str or a function");
  EXPECT_EQ(show(pyre_sub(p.pattern(), I(5), S("a1"))), repl_error);
  EXPECT_EQ(show(pyre_sub(p.pattern(), kNone, S("a1"))), repl_error);
  // The kind of the replacement is examined only once there is a match, so an int passes when
  // nothing is to be replaced.
  EXPECT_EQ(show(pyre_sub(p.pattern(), I(5), S("abc"))), "'abc'");
}

// --- Pattern methods ------------------------------------------------------------

TEST(PyrePatternMethods, HandOnWithTheirArguments) {
  const PyValue p = compile(R"((\d)[,;]?)");
  EXPECT_EQ(show(call(p, "search", {S("ab1")})), "match 2..3");
  EXPECT_EQ(show(call(p, "match", {S("ab1")})), "None");
  EXPECT_EQ(show(call(p, "match", {S("ab1"), I(2)})), "match 2..3");
  // A position accepts a bool as an integer: True means 1, which is the end of "1", so no digit is
  // left. Group arguments, in contrast, refuse bools.
  EXPECT_EQ(show(call(p, "search", {S("1"), PyValue::from_bool(true)})), "None");
  EXPECT_EQ(show(call(p, "findall", {S("1,2;3")})), "['1', '2', '3']");
  EXPECT_EQ(show(call(p, "findall", {S("1,2;3"), I(2)})), "['2', '3']");
  EXPECT_EQ(show(call(p, "split", {S("a1,b2c")})), "['a', '1', 'b', '2', 'c']");
  // The limit counts splits, not list items: one split yields two pieces plus the captured digit.
  // The comma belongs to the separator but not to the group, so it disappears.
  EXPECT_EQ(show(call(p, "split", {S("a1,b2c"), I(1)})), "['a', '1', 'b2c']");
  // The optional comma is part of the match and so is replaced along with the digit, while \1 puts
  // back the digit alone.
  EXPECT_EQ(show(call(p, "sub", {S("<\\1>"), S("a1,b2")})), "'a<1>b<2>'");
  // sub takes no count: a third argument is ignored and every match replaced.
  EXPECT_EQ(show(call(p, "sub", {S("-"), S("1 2 3"), I(1)})), "'- - -'");
}

TEST(PyrePatternMethods, ArgumentErrors) {
  const PyValue p = compile("a");
  const PyValue big = py_int_from_bigint(mpz_class("100000000000000000000"));
  struct Case {
    const char* name;
    PyValues args;
    std::string expected;
  };
  // An unknown method is refused before its arguments are looked at: subn without any reports the
  // name, not a missing argument. For sub the text is the second argument, so one argument alone
  // is still too few. An integer too large for 64 bits gives an unsupported error, while None or a
  // float in the same place is a type error. Although pyre_search has a fullmatch mode, the
  // Pattern method of that name is not provided.
  const std::vector<Case> cases = {
      {"search", {}, err(ErrKind::Type, "search()")},
      {"match", {}, err(ErrKind::Type, "match()")},
      {"findall", {}, err(ErrKind::Type, "findall()")},
      {"split", {}, err(ErrKind::Type, "split()")},
      {"sub", {}, err(ErrKind::Type, "sub()")},
      {"sub", {S("x")}, err(ErrKind::Type, "sub()")},
      {"search", {I(5)}, err(ErrKind::Type, "a str is required")},
      {"findall", {kNone}, err(ErrKind::Type, "a str is required")},
      {"sub", {S("x"), I(5)}, err(ErrKind::Type, "a str is required")},
      {"search", {S("a"), kNone}, err(ErrKind::Type, "an integer is required")},
      {"split", {S("a"), PyValue::from_float(1.0)}, err(ErrKind::Type, "an integer is required")},
      {"findall", {S("a"), big}, err(ErrKind::Unsupported, "an integer beyond 64 bits")},
      {"fullmatch", {S("a")}, err(ErrKind::Unsupported, "re.fullmatch")},
      {"finditer", {S("a")}, err(ErrKind::Unsupported, "re.finditer")},
      {"subn", {}, err(ErrKind::Unsupported, "re.subn")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(show(call(p, c.name, c.args)), c.expected) << c.name;
  }
}

}}  // namespace
}  // namespace qd
