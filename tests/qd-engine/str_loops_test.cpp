// The loops of py_str_loops.h (over a text's characters, over a frame's
// codons) against the same loops written with the runtime's own operations
// (py_iterate, py_getitem, py_slice, py_add, py_iadd): the same text or double to the bit, the same error, the same
// steps, and the same text or sum built before an error, under every budget.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/py_methods.h"
#include "runtime/py_ops.h"
#include "runtime/py_str_loops.h"
#include "../support/py_test_values.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

using namespace test;

// What a loop gave: its outcome and the value built when it stopped.
struct Ran {
  Outcome outcome;
  std::string built;
  bool operator==(const Ran&) const = default;
};
// A failure shows the two runs' texts and steps, not their bytes.
[[maybe_unused]] void PrintTo(const Ran& r, std::ostream* os) {
  *os << r.outcome.text << " in " << r.outcome.steps << " steps, built " << r.built;
}

// for c in s: out += table[c] (out += c with no table), from the last when
// asked, on the runtime's operations.
Outcome add_each(PyValue& out, const PyValue& s, const PyValue* table, bool from_last) {
  return run([&]() -> PyResult<PyValue> {
    QD_TRY(const PyValues items, py_iterate(s));
    for (size_t k = 0; k < items.size(); ++k) {
      const PyValue& c = items[from_last ? items.size() - 1 - k : k];
      PyValue piece = c;
      if (table) {
        QD_TRY(piece, py_getitem(*table, c));
      }
      QD_TRY(out, py_add(out, piece));
    }
    return out;
  });
}

Ran append_by_operations(const std::string& start, const PyValue& s, const PyValue* table, bool from_last) {
  PyValue out = S(start);
  const Outcome o = add_each(out, s, table, from_last);
  return {o, py_repr(out)};
}

Ran append_each(const std::string& start, const PyValue& s, const PyValue* table, bool from_last) {
  std::string out = start;
  const Outcome o = run([&]() -> PyResult<PyValue> {
    QD_CHECK(py_str_append_each(out, s, table, from_last));
    return S(out);
  });
  return {o, py_repr(S(out))};
}

// The same loop from the empty str by py_str_of_each: the str it gives and
// its length (a str made ASCII is told so), or its error, with the steps.
Ran str_of_each(const PyValue& s, const PyValue* table, bool from_last) {
  PyValue made;
  const Outcome o = run([&]() -> PyResult<PyValue> {
    QD_TRY(made, py_str_of_each(s, table, from_last));
    return made;
  });
  return {o, made.is(PyTag::Str) ? py_repr(made) + " of length " + py_repr(*py_len(made)) : ""};
}

// What str_of_each should give: the loop of the runtime's operations from
// the empty str; the text it built before an error is not seen.
Ran str_by_operations(const PyValue& s, const PyValue* table, bool from_last) {
  PyValue out = S("");
  const Outcome o = add_each(out, s, table, from_last);
  const bool made = o.text.starts_with("'") || o.text.starts_with("\"");
  return {o, made ? py_repr(out) + " of length " + py_repr(*py_len(out)) : ""};
}

// for c in s: total += table[c] on the runtime's operations.
Ran sum_by_operations(const PyValue& start, const PyValue& s, const PyValue& table) {
  PyValue total = start;
  const Outcome o = run([&]() -> PyResult<PyValue> {
    QD_TRY(PyIter it, py_iter_new(s));
    while (std::optional<PyValue> c = it.next()) {
      QD_TRY(const PyValue v, py_getitem(table, *c));
      QD_TRY(total, py_iadd(total, v));
    }
    return total;
  });
  return {o, py_repr(total)};
}

Ran sum_each(const PyValue& start, const PyValue& s, const PyValue& table) {
  PyValue total = start;
  const Outcome o = run([&]() -> PyResult<PyValue> {
    QD_CHECK(py_sum_each(total, s, table));
    return total;
  });
  return {o, py_repr(total)};
}

// Random bases, long enough for the sixteen-byte blocks and a tail.
std::string random_bases(size_t n, std::string_view letters, uint64_t seed) {
  std::mt19937_64 rng(seed);
  std::string s(n, 'A');
  for (char& c : s) c = letters[rng() % letters.size()];
  return s;
}

std::vector<PyValue> texts() {
  const std::string long_dna = random_bases(1003, "ACGT", 1);
  std::vector<PyValue> out = {S(""), S("A"), S("ACGT"), S("GATTACA"), S(long_dna),
                              S(random_bases(64, "ACGU", 2)), S("acgt"), S("ACGN"), S("NACG"),
                              S("AC\xc3\xa9GT"), S(std::string("AC\0GT", 5)),
                              L({S("A"), S("C")}), L({S("A"), I(1)}), I(5)};
  // A base no table pairs at the first, a block's edge, the tail, the last;
  // a two-byte character (no table pairs it, and its bytes are not
  // characters) within a block, across two blocks and in the tail.
  for (size_t at : {size_t(0), size_t(15), size_t(16), size_t(1000), size_t(1002)}) {
    std::string s = long_dna;
    s[at] = 'N';
    out.push_back(S(s));
  }
  for (size_t at : {size_t(0), size_t(15), size_t(999)}) {
    std::string s = long_dna;
    s.replace(at, 2, "\xc3\xa9");
    out.push_back(S(s));
  }
  // Lengths about one and two blocks of sixteen and of thirty-two bytes
  // (the wider blocks where the processor has them), whose last block
  // overlaps the one before; a base no table pairs in the overlap or only
  // in the last block.
  for (size_t n : {15, 16, 17, 31, 32, 33, 47, 63, 64, 65, 200}) out.push_back(S(long_dna.substr(0, n)));
  // Bytes whose low four bits are a base's: a 0, Q (A's), a byte with the
  // high bit (a two-byte character's second byte, 0xA1, is A's too).
  for (const std::string_view odd : {std::string_view("\0", 1), std::string_view("Q"), std::string_view("\xc2\xa1")}) {
    std::string s = long_dna.substr(0, 40);
    s.replace(20, odd.size(), odd);
    out.push_back(S(s));
  }
  for (const auto& [n, at] : {std::pair<size_t, size_t>(17, 0), {17, 1}, {17, 16}, {33, 0}, {33, 1},
                              {33, 32}, {65, 33}, {65, 64}}) {
    std::string s = long_dna.substr(0, n);
    s[at] = 'N';
    out.push_back(S(s));
  }
  return out;
}

std::vector<PyValue> piece_tables() {
  PyPairs many;  // more keys than the wide loop takes
  for (char c = 'A'; c <= 'L'; ++c) many.emplace_back(S(std::string(1, c)), S(std::string(1, char(c + 1))));
  return {
      D({{S("A"), S("T")}, {S("T"), S("A")}, {S("G"), S("C")}, {S("C"), S("G")}}),
      D({{S("A"), S("U")}, {S("U"), S("A")}, {S("G"), S("C")}, {S("C"), S("G")}}),
      D({{S("A"), S("A")}, {S("C"), S("C")}, {S("G"), S("C")}, {S("T"), S("U")}}),
      D(many),
      D({{S("A"), S("T")}, {I(1), S("X")}, {S("C"), S("G")}}),         // a key that is not a str
      D({{S("A"), S("T")}, {S("C"), I(3)}, {S("G"), S("C")}, {S("T"), S("A")}}),  // not a str piece
      D({{S("A"), S("TT")}, {S("C"), S("")}, {S("G"), S("\xc3\xa9")}, {S("T"), S("A")}}),
      D({{S("A"), S(std::string(1, '\0'))}, {S("C"), S("G")}, {S("G"), S("C")}, {S("T"), S("A")}}),
      // A and Q share their low four bits: every key is compared in turn.
      D({{S("A"), S("Q")}, {S("Q"), S("A")}, {S("C"), S("G")}, {S("G"), S("C")}, {S("T"), S("A")}}),
      // A key of the byte 0, whose own place by the low bits holds it.
      D({{S(std::string(1, '\0')), S("N")}, {S("A"), S("T")}, {S("C"), S("G")}, {S("G"), S("C")}, {S("T"), S("A")}}),
      D({}),
      L({S("T")}),  // not a dict: the subscript's own error
  };
}

// Thirty-two bytes a block where the processor has AVX2, unless the
// environment keeps the sixteen-byte blocks: the ctest
// str_loops_16_byte_blocks runs this file's tests so, and both widths run on
// such a processor.
TEST(StrLoops, BlocksAreWideWhereTheProcessorAllows) {
  const char* disabled = std::getenv("QD_DISABLE_CPU_FEATURES");
  const bool kept_narrow = disabled != nullptr && std::string_view(disabled) == "avx2";
#if defined(__x86_64__)
  EXPECT_EQ(py_str_loops_use_avx2(), __builtin_cpu_supports("avx2") && !kept_narrow);
#else
  EXPECT_FALSE(py_str_loops_use_avx2());
#endif
}

TEST(StrLoops, AppendEachIsTheLoopOfAdditions) {
  const std::vector<PyValue> tables = piece_tables();
  for (const PyValue& s : texts()) {
    for (const bool from_last : {false, true}) {
      for (const std::string& start : {std::string(), std::string("XY")}) {
        SCOPED_TRACE(py_repr(s).substr(0, 80) + (from_last ? " from the last" : "") + " after " + start);
        EXPECT_EQ(append_each(start, s, nullptr, from_last), append_by_operations(start, s, nullptr, from_last));
        if (start.empty()) {
          EXPECT_EQ(str_of_each(s, nullptr, from_last), str_by_operations(s, nullptr, from_last));
        }
        for (const PyValue& table : tables) {
          SCOPED_TRACE(py_repr(table));
          EXPECT_EQ(append_each(start, s, &table, from_last),
                    append_by_operations(start, s, &table, from_last));
          if (start.empty()) {
            EXPECT_EQ(str_of_each(s, &table, from_last), str_by_operations(s, &table, from_last));
          }
        }
      }
    }
  }
}

TEST(StrLoops, AppendEachEndsAtTheBudgetsVeryStep) {
  const PyValue pairs = piece_tables()[0];
  for (const PyValue& s : {S(random_bases(40, "ACGT", 3)), S("ACGTN")}) {
    for (uint64_t budget = 0; budget <= 42; ++budget) {
      SCOPED_TRACE(py_repr(s) + " with " + std::to_string(budget) + " steps");
      Ran fast, general, made, made_by_operations;
      {
        const StepBudget limit(budget);
        fast = append_each("", s, &pairs, true);
      }
      {
        const StepBudget limit(budget);
        general = append_by_operations("", s, &pairs, true);
      }
      {
        const StepBudget limit(budget);
        made = str_of_each(s, &pairs, true);
      }
      {
        const StepBudget limit(budget);
        made_by_operations = str_by_operations(s, &pairs, true);
      }
      EXPECT_EQ(fast, general);
      EXPECT_EQ(made, made_by_operations);
    }
  }
}

// The pieces a table gives are read from it once and kept with it: a table
// changed in place after a first use (a value replaced, a key added, a
// value that is no str, all keys cleared) gives its new pieces, in a text
// short enough for the byte loop and one long enough for the wide blocks.
TEST(StrLoops, ATableChangedInPlaceGivesItsNewPieces) {
  const PyValue pairs = D({{S("A"), S("T")}, {S("T"), S("A")}, {S("G"), S("C")}, {S("C"), S("G")}});
  const std::vector<PyValue> seqs = {S("GATTACA"), S(random_bases(40, "ACGT", 5)), S("GANTACA"),
                                     S(random_bases(40, "ACGTN", 6))};
  auto same_as_operations = [&](const std::string& after) {
    for (const PyValue& s : seqs) {
      SCOPED_TRACE(after + ": " + py_repr(s));
      EXPECT_EQ(str_of_each(s, &pairs, true), str_by_operations(s, &pairs, true));
      EXPECT_EQ(append_each("", s, &pairs, false), append_by_operations("", s, &pairs, false));
    }
  };
  same_as_operations("first use");
  ASSERT_TRUE(py_setitem(pairs, S("A"), S("U")).ok());
  same_as_operations("A paired with U");
  ASSERT_EQ(str_of_each(seqs[0], &pairs, false).built, "'CUAAUGU' of length 7");
  ASSERT_TRUE(py_setitem(pairs, S("N"), S("N")).ok());
  same_as_operations("N added");
  ASSERT_TRUE(py_call_method(pairs, "update", std::vector<PyValue>{D({{S("G"), I(5)}})}).ok());
  same_as_operations("G paired with an int");
  ASSERT_TRUE(py_call_method(pairs, "clear", {}).ok());
  same_as_operations("cleared");
}

// s += c for each character of source[from:from + n], on the runtime's
// operations, and by py_str_extend_run; s starts as `start`, held by the
// loop alone or also by another value.
Ran extend_by_operations(const std::string& start, const PyValue& source, size_t from, size_t n) {
  PyValue s = S(start);
  const Outcome o = run([&]() -> PyResult<PyValue> {
    QD_TRY(const PyValues chars, py_iterate(S(source.str().substr(from, n))));
    for (const PyValue& c : chars) {
      QD_TRY(s, py_add(s, c));
    }
    return s;
  });
  return {o, py_repr(s)};
}

Ran extend_run(const std::string& start, const PyValue& source, size_t from, size_t n, bool shared) {
  PyValue s = S(start);
  const PyValue other_holder = shared ? s : PyValue::none();
  const Outcome o = run([&]() -> PyResult<PyValue> {
    QD_CHECK(py_str_extend_run(s, source, from, n));
    return s;
  });
  EXPECT_EQ(py_repr(other_holder), shared ? py_repr(S(start)) : "None");  // left as it was
  return {o, py_repr(s)};
}

// A run of a str's text is the loop of additions over its characters: every
// text of the table (ASCII or not, a 0 byte in it), whole, without its ends
// and empty, onto an empty str and onto one held alone or not, and under
// every budget. From the empty str, a whole ASCII text is that str itself.
TEST(StrLoops, ExtendRunIsTheLoopOfAdditions) {
  for (const PyValue& source : texts()) {
    if (!source.is(PyTag::Str)) continue;
    const size_t size = source.str().size();
    for (const auto& [from, n] : {std::pair<size_t, size_t>(0, size), {size > 2 ? 1 : 0, size > 2 ? size - 2 : 0}, {0, 0}}) {
      for (const std::string& start : {std::string(), std::string("XY")}) {
        for (const bool shared : {false, true}) {
          SCOPED_TRACE(py_repr(source).substr(0, 80) + " from " + std::to_string(from) + " after " + start +
                       (shared ? ", held twice" : ""));
          EXPECT_EQ(extend_run(start, source, from, n, shared), extend_by_operations(start, source, from, n));
        }
      }
    }
  }
  const PyValue dna = S(random_bases(40, "ACGT", 4));
  for (uint64_t budget = 0; budget <= 42; ++budget) {
    SCOPED_TRACE(std::to_string(budget) + " steps");
    Ran fast, general;
    {
      const StepBudget limit(budget);
      fast = extend_run("", dna, 0, 40, false);
    }
    {
      const StepBudget limit(budget);
      general = extend_by_operations("", dna, 0, 40);
    }
    EXPECT_EQ(fast, general);
  }
  PyValue s = S("");
  ASSERT_TRUE(py_str_extend_run(s, dna, 0, 40).ok());
  EXPECT_TRUE(s.same_object(dna));
}

TEST(StrLoops, AppendRefusesWhatStrAdditionRefuses) {
  std::string out = "AC";
  EXPECT_EQ(error_of(py_str_append(out, I(1))), py_unsupported_operand("+"));
  EXPECT_EQ(out, "AC");
  {
    const StepBudget limit(0);
    EXPECT_EQ(error_of(py_str_append(out, S("G"))), py_unsupported("work limit"));
  }
  EXPECT_EQ(out, "AC");
}

// out += piece, the one-byte piece pushed inline, against the general
// append: the same text, error and steps, with and without room in `out`,
// under every budget from none to enough, and at the budget's very step.
TEST(StrLoops, AppendIsTheGeneralAppend) {
  const std::vector<PyValue> pieces = {S("M"), S("*"), S(std::string(1, '\0')), S(""), S("GC"),
                                       S("\xc3\xa9"), I(1), F(1.0), None()};
  for (const std::string& start : {std::string(), std::string("AC"), std::string(15, 'K'), std::string(40, 'K')}) {
    for (const bool room : {false, true}) {
      for (const PyValue& piece : pieces) {
        for (const uint64_t allowed : {uint64_t(0), uint64_t(1), UINT64_MAX}) {
          SCOPED_TRACE(py_repr(S(start)) + (room ? " with room, " : ", ") + py_repr(piece) + ", " +
                       std::to_string(allowed) + " steps");
          auto append = [&](auto&& how) {
            std::string out = start;
            if (room) out.reserve(out.size() + 8);
            std::optional<StepBudget> limit;
            if (allowed != UINT64_MAX) limit.emplace(allowed);
            const Outcome o = run([&]() -> PyResult<PyValue> {
              QD_CHECK(how(out, piece));
              return S(out);
            });
            return Ran{o, out};
          };
          const Ran fast = append([](std::string& out, const PyValue& p) { return py_str_append(out, p); });
          const Ran general =
              append([](std::string& out, const PyValue& p) { return py_str_append_general(out, p); });
          EXPECT_EQ(fast, general);
        }
      }
    }
  }
}

TEST(StrLoops, SumEachIsTheLoopOfAdditions) {
  const std::vector<PyValue> tables = {
      D({{S("A"), F(331.2218)}, {S("C"), F(307.1971)}, {S("G"), F(347.2212)}, {S("T"), F(322.2085)}}),
      D({{S("A"), F(0.1)}, {S("C"), I(3)}, {S("G"), F(kNaN)}, {S("T"), F(-kNaN)}}),
      D({{S("A"), F(1e308)}, {S("C"), F(1e308)}, {S("G"), F(-kInf)}, {S("T"), F(kInf)}}),
      D({{S("A"), F(1.5)}, {F(2.0), F(2.0)}, {S("C"), F(2.5)}}),  // a key that is not a str
      D({{S("A"), S("x")}, {S("C"), F(1.0)}}),                     // a piece that is not a number
      D({}),
  };
  for (const PyValue& start : {F(0.0), F(-0.0), F(kNaN), I(0), S("")}) {
    for (const PyValue& s : texts()) {
      for (const PyValue& table : tables) {
        SCOPED_TRACE(py_repr(start) + " + " + py_repr(s).substr(0, 60) + " over " + py_repr(table));
        EXPECT_EQ(sum_each(start, s, table), sum_by_operations(start, s, table));
      }
    }
  }
  const PyValue masses = tables[0];
  const PyValue s = S(random_bases(30, "ACGT", 4));
  for (uint64_t budget = 0; budget <= 31; ++budget) {
    SCOPED_TRACE(std::to_string(budget) + " steps");
    Ran fast, general;
    {
      const StepBudget limit(budget);
      fast = sum_each(F(0.0), s, masses);
    }
    {
      const StepBudget limit(budget);
      general = sum_by_operations(F(0.0), s, masses);
    }
    EXPECT_EQ(fast, general);
  }
}

// for j in range(from, to, 3): out += table[text[j:j + 3]] on the runtime's
// operations: the slice's end added, the slice made, subscripted, added.
Ran codons_by_operations(const std::string& start, const std::string& text, const PyValue& table, int64_t from,
                         int64_t to) {
  PyValue out = S(start);
  const PyValue s = S(text);
  const Outcome o = run([&]() -> PyResult<PyValue> {
    for (int64_t j = from; j < to; j += 3) {
      QD_TRY(const PyValue end, py_add(I(j), I(3)));
      QD_TRY(const PyValue codon, py_slice(s, j, end.as_int(), std::nullopt));
      QD_TRY(const PyValue piece, py_getitem(table, codon));
      QD_TRY(out, py_add(out, piece));
    }
    return out;
  });
  return {o, py_repr(out)};
}

Ran append_codons(const std::string& start, const std::string& text, const PyValue& table, int64_t from,
                  int64_t to) {
  std::string out = start;
  const Outcome o = run([&]() -> PyResult<PyValue> {
    QD_CHECK(py_str_append_codons(out, text, table, from, to));
    return S(out);
  });
  return {o, py_repr(S(out))};
}

// The genetic code's 64 codons, each its one-letter piece.
PyValue codon_table() {
  PyPairs pairs;
  const std::string_view bases = "TCAG";
  const std::string_view pieces = "FFLLSSSSYY**CC*WLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG";
  for (size_t k = 0; k < 64; ++k) {
    pairs.emplace_back(S(std::string{bases[k / 16], bases[k / 4 % 4], bases[k % 4]}), S(std::string(1, pieces[k])));
  }
  return D(std::move(pairs));
}

// Every codon's piece read through the table's index of packed texts, its
// steps counted at once, against the loop of operations: frames that end
// within the text and past it (a short last slice, an empty one), empty
// ranges, a codon the table lacks, a piece that is not one character or
// not a str, a table that is not a dict; each case asked several times, so
// that a dict is taken both before its index exists and after.
TEST(StrLoops, AppendCodonsIsTheLoopOfLookUpsAndAdditions) {
  const std::string dna = random_bases(301, "ACGT", 7);
  std::string with_n = dna;
  with_n[151] = 'N';
  PyPairs odd_pairs = codon_table().dict().items();
  odd_pairs[10].second = S("ST");  // a piece of two characters
  odd_pairs[20].second = I(7);     // a piece that is not a str
  const std::vector<PyValue> tables = {codon_table(), D(std::move(odd_pairs)), L({S("M")}), D({})};
  const std::vector<std::pair<int64_t, int64_t>> ranges = {{0, 0},   {5, 2},     {0, 3},     {1, 298},
                                                           {2, 299}, {0, 301},   {299, 306}, {300, 303},
                                                           {301, 310}, {400, 409}};
  for (const std::string& text : {dna, with_n}) {
    for (const PyValue& table : tables) {
      for (const auto& [from, to] : ranges) {
        for (const std::string& start : {std::string(), std::string("MK")}) {
          SCOPED_TRACE(py_repr(table).substr(0, 60) + " from " + std::to_string(from) + " to " +
                       std::to_string(to) + " after " + start);
          for (int again = 0; again < 10; ++again) {
            EXPECT_EQ(append_codons(start, text, table, from, to),
                      codons_by_operations(start, text, table, from, to));
          }
        }
      }
    }
  }
  EXPECT_TRUE(tables[0].dict().packed_text_index().exists());
}

TEST(StrLoops, AppendCodonsEndsAtTheBudgetsVeryStep) {
  const PyValue code = codon_table();
  const std::string dna = random_bases(60, "ACGT", 8);
  for (int warm = 0; warm < 2; ++warm) {  // the table's index of packed texts made
    std::string out;
    ASSERT_TRUE(py_str_append_codons(out, dna, code, 0, 60).ok());
  }
  ASSERT_TRUE(code.dict().packed_text_index().exists());
  for (uint64_t budget = 0; budget <= 42; ++budget) {
    SCOPED_TRACE(std::to_string(budget) + " steps");
    Ran fast, general;
    {
      const StepBudget limit(budget);
      fast = append_codons("", dna, code, 1, 58);
    }
    {
      const StepBudget limit(budget);
      general = codons_by_operations("", dna, code, 1, 58);
    }
    EXPECT_EQ(fast, general);
  }
}

}}  // namespace
}  // namespace qd
