#include "nn_thermo.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/py_methods.h"
#include "runtime/py_ops.h"
#include "runtime/py_str_loops.h"
#include "sequence.h"
#include "shared.h"

namespace cmb {

using qd::PyResult;
using qd::PyValue;

namespace {

struct NnParam {
  double dh;  // kcal/mol
  double ds;  // cal/(mol K)
};

struct NnStack {
  std::string_view key;
  NnParam param;
};

// SantaLucia, J. Jr. and Hicks, D. (2004). The thermodynamics of DNA
// structural motifs. Annual Review of Biophysics and Biomolecular Structure
// 33, 415-440. Unified Watson-Crick nearest-neighbour parameters in 1 M NaCl:
// dH in kcal/mol, dS in cal/(mol K).
constexpr NnParam kSantaLucia2004Initiation = {0.2, -5.7};
constexpr NnParam kSantaLucia2004TerminalAT = {2.2, 6.9};
constexpr NnParam kSantaLucia2004Symmetry = {0.0, -1.4};
constexpr NnStack kSantaLucia2004Stacks[] = {
    {"AA/TT", {-7.6, -21.3}}, {"AT/TA", {-7.2, -20.4}}, {"TA/AT", {-7.2, -21.3}},
    {"CA/GT", {-8.5, -22.7}}, {"GT/CA", {-8.4, -22.4}}, {"CT/GA", {-7.8, -21.0}},
    {"GA/CT", {-8.2, -22.2}}, {"CG/GC", {-10.6, -27.2}}, {"GC/CG", {-9.8, -24.4}},
    {"GG/CC", {-8.0, -19.9}},
};

PyValue param_tuple(NnParam p) {
  return qd::py_tuple_new({PyValue::from_float(p.dh), PyValue::from_float(p.ds)});
}

PyValue build_stack_table() {
  qd::PyPairs items;
  items.reserve(std::size(kSantaLucia2004Stacks));
  for (const NnStack& s : kSantaLucia2004Stacks) {
    items.emplace_back(qd::py_str_new(std::string(s.key)), param_tuple(s.param));
  }
  return qd::py_dict_new(std::move(items));
}

PyValue text(std::string_view s) { return qd::py_str_new(std::string(s)); }

// dh += param[0]; ds += param[1].
qd::PyStatus add_param(PyCalc& dh, PyCalc& ds, const PyValue& param) {
  const PyCalc p = param;
  dh += p[PyCalc::integer(0)];
  if (!dh.ok()) return dh.error();
  ds += p[PyCalc::integer(1)];
  if (!ds.ok()) return ds.error();
  return qd::PyOk{};
}

}  // namespace

PyResult<PyValue> bio_nn_initiation() {
  thread_local BioThreadSlot<PyValue> slot;
  return slot.get([] { return param_tuple(kSantaLucia2004Initiation); });
}

PyResult<PyValue> bio_nn_terminal_at() {
  thread_local BioThreadSlot<PyValue> slot;
  return slot.get([] { return param_tuple(kSantaLucia2004TerminalAT); });
}

PyResult<PyValue> bio_nn_symmetry() {
  thread_local BioThreadSlot<PyValue> slot;
  return slot.get([] { return param_tuple(kSantaLucia2004Symmetry); });
}

PyResult<PyValue> bio_nn_stack_table() {
  thread_local BioThreadSlot<PyValue> slot;
  return slot.get(build_stack_table);
}

PyResult<PyValue> bio_nn_duplex_thermo(const PyValue& seq) {
  // The complement strand, position by position: comp[i] pairs with seq[i].
  QD_TRY(const PyValue pairs, bio_dna_complement_table());
  std::string comp_text;
  QD_CHECK(qd::py_str_append_each(comp_text, seq, &pairs, false));
  const PyValue comp = qd::py_str_new(std::move(comp_text));

  QD_TRY(PyValue init, bio_nn_initiation());
  QD_TRY(PyValue dh, qd::py_getitem(init, PyValue::from_int(0)));
  QD_TRY(PyValue ds, qd::py_getitem(init, PyValue::from_int(1)));

  // Terminal A-T pairs: a one-base text counts its base as both ends.
  QD_TRY(PyValue first, qd::py_getitem(seq, PyValue::from_int(0)));
  QD_TRY(PyValue last, qd::py_getitem(seq, PyValue::from_int(-1)));
  QD_TRY(PyValue ends, qd::py_add(first, last));
  const PyValue a = text("A");
  const PyValue t = text("T");
  QD_TRY(PyValue count_a, qd::py_call_method(ends, "count", std::span(&a, 1)));
  QD_TRY(PyValue count_t, qd::py_call_method(ends, "count", std::span(&t, 1)));
  QD_TRY(PyValue at, qd::py_add(count_a, count_t));
  QD_TRY(PyValue terminal, bio_nn_terminal_at());
  QD_TRY(PyValue terminal_dh, qd::py_getitem(terminal, PyValue::from_int(0)));
  QD_TRY(PyValue at_dh, qd::py_mul(terminal_dh, at));
  QD_TRY(dh, qd::py_iadd(dh, at_dh));
  QD_TRY(PyValue terminal_ds, qd::py_getitem(terminal, PyValue::from_int(1)));
  QD_TRY(PyValue at_ds, qd::py_mul(terminal_ds, at));
  QD_TRY(ds, qd::py_iadd(ds, at_ds));

  // Stacks, left to right. The sums go on as PyCalcs, whose float
  // additions are inline.
  PyCalc dh_sum = std::move(dh);
  PyCalc ds_sum = std::move(ds);
  QD_TRY(const PyValue stacks, bio_nn_stack_table());
  const PyValue slash = text("/");
  QD_TRY(const PyValue len, qd::py_len(seq));
  QD_TRY(const int64_t n, qd::py_to_i64(len));
  for (int64_t i = 0; i + 1 < n; ++i) {
    // The pieces are temporaries, handed to the additions that extend them.
    QD_TRY(PyValue top, qd::py_slice(seq, i, i + 2, std::nullopt));
    QD_TRY(PyValue top_slash, qd::py_add_owned(std::move(top), slash));
    QD_TRY(const PyValue bottom, qd::py_slice(comp, i, i + 2, std::nullopt));
    QD_TRY(PyValue key, qd::py_add_owned(std::move(top_slash), bottom));
    // The table lists one orientation of each stack; the reversed key is
    // made only for a stack listed the other way round.
    QD_TRY(const bool listed, qd::py_contains(stacks, key));
    if (!listed) {
      QD_TRY(key, qd::py_slice(key, std::nullopt, std::nullopt, -1));
    }
    QD_TRY(const PyValue stack, qd::py_getitem(stacks, key));
    QD_CHECK(add_param(dh_sum, ds_sum, stack));
  }

  QD_TRY(const PyValue rc, bio_reverse_complement(seq, PyValue::from_bool(false)));
  const bool self_complementary = qd::py_eq(seq, rc);
  if (self_complementary) {
    QD_TRY(PyValue symmetry, bio_nn_symmetry());
    QD_CHECK(add_param(dh_sum, ds_sum, symmetry));
  }
  return qd::py_tuple_new({*std::move(dh_sum), *std::move(ds_sum), PyValue::from_bool(self_complementary)});
}

}  // namespace cmb
