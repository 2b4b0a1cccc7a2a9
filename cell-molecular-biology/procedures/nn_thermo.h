// nn_thermo.h: nearest-neighbour enthalpy and entropy of a perfectly
// matched DNA duplex, with the parameter values they sum.
//
//   QD_TRY(PyValue t, bio_nn_duplex_thermo(qd::py_str_new("AC")));
//   // t is (dH, dS, self_complementary) = (-6.0, -21.2, False):
//   // dH in kcal/mol, dS in cal/(mol K), not rounded.
//
// The parameters are per-thread values (built on a thread's first access,
// never changed); each is a tuple (dH kcal/mol, dS cal/(mol K)) or a dict of
// such tuples.
#pragma once

#include "runtime/py.h"

namespace cmb {

// Duplex initiation, (0.2, -5.7).
qd::PyResult<qd::PyValue> bio_nn_initiation();
// Penalty per terminal A-T pair, (2.2, 6.9).
qd::PyResult<qd::PyValue> bio_nn_terminal_at();
// Term of a self-complementary duplex, (0.0, -1.4).
qd::PyResult<qd::PyValue> bio_nn_symmetry();
// The ten Watson-Crick stacks keyed "XY/X'Y'": XY on one strand 5' to 3',
// X'Y' the bases paired with X and Y. A stack missing here is found under
// its key reversed character by character (AC/TG as "GT/CA").
qd::PyResult<qd::PyValue> bio_nn_stack_table();

// (dH, dS, self_complementary) of the duplex of `seq` (a cleaned DNA text,
// A, C, G and T only, at least two bases) and its complement: initiation,
// the terminal A-T penalties, every stack left to right (each stack's key
// built as "XY" + "/" + "X'Y'" and looked up as the table above says) and,
// when seq equals
// its reverse complement, the symmetry term, summed in that order. A letter
// outside A, C, G, T gives the Key error of the complement lookup; an empty
// text the Index error of its first base.
qd::PyResult<qd::PyValue> bio_nn_duplex_thermo(const qd::PyValue& seq);

}  // namespace cmb
