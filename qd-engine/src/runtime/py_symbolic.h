// py_symbolic.h: what the runtime asks of a symbolic value, an Expr or a
// Poly. The symbolic algebra (sym/) is built above the runtime and makes
// these values; their payloads derive from PySymbolicObj, and its virtual
// functions are all the runtime's operators, conversions, text, truth,
// equality and method calls use of them. So the runtime serves symbolic
// values without knowing the algebra.
//
//   if (const PySymbolicObj* s = py_symbolic_operand(a, b)) return s->binop(a, b, "+");
//   if (const PySymbolicObj* s = py_symbolic(v)) return s->repr();
#pragma once

#include <gmpxx.h>

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "runtime/py.h"

namespace qd {

struct PySymbolicObj : PyObj {
  // a op b for "+", "-", "*", "/" or "**", where a or b holds this payload:
  // the final answer of the symbolic tower.
  virtual PyResult<PyValue> binop(const PyValue& a, const PyValue& b, std::string_view op) const = 0;
  // -value.
  virtual PyResult<PyValue> negate() const = 0;
  // The printed expression, "x**2 + 1": the JSON text of a symbolic value
  // that is no number.
  virtual std::string text() const = 0;
  // The repr (and str): the text of an Expr, "Poly(x**2 + 1, x,
  // domain='QQ')" of a Poly.
  virtual std::string repr() const = 0;
  // The value with no symbol bound, when it has a real one (a power that
  // overflows gives infinity); nullopt otherwise, and always for a Poly.
  virtual std::optional<double> number() const = 0;
  // The exact rational when the value is a rational number; nullopt otherwise.
  virtual std::optional<mpq_class> rational() const = 0;
  virtual bool truthy() const = 0;
  // self == other, where self holds this payload: an Expr equals any value
  // with the same exact form, a Poly only a Poly.
  virtual bool equals(const PyValue& self, const PyValue& other) const = 0;
  // self.name(args).
  virtual PyResult<PyValue> call_method(const PyValue& self, std::string_view name,
                                        std::span<const PyValue> args) const = 0;
};

// The payload of an Expr or Poly value; nullptr for any other value.
inline const PySymbolicObj* py_symbolic(const PyValue& v) {
  return v.is(PyTag::Expr) || v.is(PyTag::Poly) ? static_cast<const PySymbolicObj*>(v.obj()) : nullptr;
}

// The payload that answers a binary operator: the left operand's when it is
// symbolic, else the right's; nullptr when neither is.
inline const PySymbolicObj* py_symbolic_operand(const PyValue& a, const PyValue& b) {
  const PySymbolicObj* s = py_symbolic(a);
  return s != nullptr ? s : py_symbolic(b);
}

}  // namespace qd
