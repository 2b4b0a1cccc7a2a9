// py_str_loops.h: loops over the characters of a text, as the sequence
// bodies write them in Python, each one runtime operation:
//
//   std::string comp;
//   QD_CHECK(py_str_append_each(comp, s, &pairs, false));  // for c in s: comp += pairs[c]
//   QD_TRY(PyValue rc, py_str_of_each(s, &pairs, true));   // rc = ""; for i in range(len(s) - 1,
//                                                          //     -1, -1): rc += pairs[s[i]]
//   std::string rev;
//   QD_CHECK(py_str_append_each(rev, s, nullptr, true));   // for i in range(len(s) - 1, -1, -1):
//                                                          //     rev += s[i]
//   QD_CHECK(py_str_extend_run(cleaned, s, 0, 3));         // for c in s[0:3]: cleaned += c
//   QD_CHECK(py_str_append_codons(protein, dna, code, 4, 31));  // for j in range(4, 31, 3):
//                                                                //     protein += code[dna[j:j + 3]]
//   PyValue total = PyValue::from_float(0.0);
//   QD_CHECK(py_sum_each(total, s, masses));               // for c in s: total += masses[c]
//
// Each gives what the loop of the runtime's own operations gives (py_iterate,
// py_getitem, py_add / py_iadd): the same text or double to the bit, the same
// error with its message, one counted step an addition (a look-up counts
// none), the budget ending at the very addition. Each tries its fast path
// first and falls through to that loop in the same function; see py_ops.h's
// list of fast paths.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/py.h"

namespace qd {

// out += piece for a text built one piece at a time: counts the addition's
// step and refuses what py_add refuses (a piece that is not a str, a text
// past the container limit), but appends in place, so that a text built
// character by character costs time linear in its length. A piece of one
// byte where `out` has room for it is pushed inline (a codon's amino acid);
// anything else is py_str_append_general, the same steps and refusals.
PyStatus py_str_append_general(std::string& out, const PyValue& piece);
[[gnu::always_inline]] inline PyStatus py_str_append(std::string& out, const PyValue& piece) {
  if (piece.is(PyTag::Str) && piece.str().size() == 1 && out.size() < out.capacity() &&
      out.size() < kPyMaxContainerSize) {
    PyStepCells& c = py_step_cells();
    if (c.counter < c.budget) [[likely]] {
      ++c.counter;
      out.push_back(piece.str()[0]);
      return PyOk{};
    }
  }
  return py_str_append_general(out, piece);
}

// for c in s: out += table[c] (or out += c with no table), the characters
// from the last when `from_last`; `out` is the text built so far (a str
// before the loop). A missing key is the table's Key error, a piece that is
// not a str the "+" Type error, a text past the container limit the Memory
// error; `out` then holds the pieces added before it.
PyStatus py_str_append_each(std::string& out, const PyValue& s, const PyValue* table, bool from_last);
// The same loop from the empty str (out = ""; for c in s: out += table[c]),
// its str: the fast path writes the pieces straight into the str's own
// text. The same str, steps and errors as py_str_append_each.
PyResult<PyValue> py_str_of_each(const PyValue& s, const PyValue* table, bool from_last);

// for j in range(from, to, 3): out += table[text[j:j + 3]], `text` the
// bytes of a str whose bytes are its characters (a cleaned sequence) and
// 0 <= from: a frame's codons read and their pieces added (an ORF's
// protein). Each codon counts the int addition j + 3 (the slice's end) and
// then the str addition, as those operations do; the look-up counts none. A
// missing key is the table's Key error, a piece that is not a str the "+"
// Type error; `out` then holds the pieces added before it. Where the table
// is a dict indexed by its keys' packed texts and every codon's piece is one
// character, the pieces are written at once and the steps counted at once,
// when the budget holds them all.
PyStatus py_str_append_codons(std::string& out, std::string_view text, const PyValue& table, int64_t from,
                              int64_t to);

// for c in source[from:from + n]: s += c, the run given by its bytes
// [from, from + n) of a str `source` and s a str the caller holds: one
// counted addition a character, the budget ending at the very addition (s
// then holds the characters before it). An ASCII run's additions are made
// at once where the budget holds them all, s extended in place when nothing
// else holds it; and from the empty str a run of all of source's text is
// source itself, as a str never changes (only `is` could tell).
PyStatus py_str_extend_run(PyValue& s, const PyValue& source, size_t from, size_t n);

// for c in s: total += table[c], total a runtime value (0.0 in the bodies).
// On an error `total` holds the sum of the items before it.
PyStatus py_sum_each(PyValue& total, const PyValue& s, const PyValue& table);

// Whether py_str_append_each takes a text of 32 bytes or more thirty-two
// bytes a block (on a processor with AVX2) rather than sixteen: asked once.
// QD_DISABLE_CPU_FEATURES=avx2 in the environment keeps the sixteen-byte
// blocks, so that both widths can be run on one processor.
bool py_str_loops_use_avx2();

}  // namespace qd
