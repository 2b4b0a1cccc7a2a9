// The symbolic functions of the runtime (N, S, the elementary functions,
// sqrt, diff, Poly, sign, prod) and the methods of an Expr receiver.
#include <cmath>
#include <limits>

#include "runtime/py_ops.h"
#include "sym/pysym.h"
#include "sym/symparse.h"

namespace qd {

namespace {

// Derivatives taken before a count that neither reaches 0 nor repeats an
// earlier derivative is refused, and the tree size past which the next
// derivative would cost too much.
constexpr uint64_t kMaxDerivatives = 10000;
constexpr size_t kMaxDiffTreeSize = 4000;
// Earlier derivatives that a new one is compared with to find a period.
constexpr size_t kPeriodWindow = 16;
// Term products an expansion may form (about half a second): (x + 1)**64
// needs 4,000, (x + y + z + t)**64 millions and a power of it would not end.
constexpr uint64_t kMaxExpandProducts = 100000;

struct NamedFunc {
  std::string_view name;
  FuncKind kind;
};
// Names match exactly, case included, and pysym_call searches this table before its other
// branches. Each entry takes one expression; sqrt is handled apart because sym_sqrt builds it, not
// sym_func.
constexpr NamedFunc kFunctions[] = {
    {"Abs", FuncKind::Abs},   {"sin", FuncKind::Sin},   {"cos", FuncKind::Cos},
    {"tan", FuncKind::Tan},   {"sec", FuncKind::Sec},   {"csc", FuncKind::Csc},
    {"cot", FuncKind::Cot},   {"exp", FuncKind::Exp},   {"log", FuncKind::Log},
    {"asin", FuncKind::Asin}, {"acos", FuncKind::Acos}, {"atan", FuncKind::Atan},
    {"sinh", FuncKind::Sinh}, {"cosh", FuncKind::Cosh}, {"tanh", FuncKind::Tanh},
};

// Reads the first argument only; further ones are ignored, not refused.
PyResult<Expr> first_expr(std::span<const PyValue> args, std::string_view name) {
  QD_TRY(PyValue v, pysym_first_arg(args, name));
  return pysym_value_to_expr(v);
}

// Evaluates with no symbol bound. A failed evaluation becomes a NaN value, not an error, so only a
// missing argument or a value without an expression stops the call.
PyResult<PyValue> call_n(std::span<const PyValue> args) {
  QD_TRY(PyValue v, pysym_first_arg(args, "N"));
  // Plain numbers skip the expression road: an infinite or NaN float has no exact Expr, and the
  // conversion below would refuse it with a type error.
  if (v.is(PyTag::Int) || v.is(PyTag::Float)) {
    QD_TRY(double d, py_to_f64(v));
    return PyValue::from_float(d);
  }
  QD_TRY(Expr e, pysym_value_to_expr(v));
  Result<double, LenientFailure> r = pysym_evalf(e, sym_no_symbols);
  if (r.ok()) return PyValue::from_float(*r);
  if (r.error() == LenientFailure::Complex) return PyValue::from_complex(NAN, NAN);
  return PyValue::from_float(NAN);
}

// A string is parsed as math text, while a number becomes its exact Expr: the float 0.1 turns into
// its binary value, not 1/10.
PyResult<PyValue> call_s(std::span<const PyValue> args) {
  QD_TRY(PyValue v, pysym_first_arg(args, "S"));
  if (v.is(PyTag::Str)) {
    Result<Expr, std::string> r = parse_math_text(v.str());
    if (!r.ok()) return py_value_error(r.error());
    return py_expr_new(std::move(*r));
  }
  // Returned early because the conversion below would turn the Poly into a plain Expr.
  if (v.is(PyTag::Poly)) return v;
  QD_TRY(Expr e, pysym_value_to_expr(v));
  return py_expr_new(std::move(e));
}

// A count argument truncated toward zero into [0, 2**64 - 1]; NaN is 0.
uint64_t diff_count(double d) {
  // Written as a negation so that NaN lands here along with zero and the negatives.
  if (!(d > 0)) return 0;
  // Casting a double of 2**64 or more to uint64_t is undefined, so such counts saturate first.
  // Below that the cast drops the fraction: 2.9 gives 2 and 0.5 gives 0.
  if (d >= 18446744073709551616.0) return UINT64_MAX;
  return static_cast<uint64_t>(d);
}

// The count-th derivative. Stops at 0, or once a derivative repeats an
// earlier one: the rest then follows from the period.
PyResult<Expr> nth_derivative(Expr e, const std::string& var, uint64_t count) {
  // seen[k] holds the k-th derivative, with the starting expression at 0, so on entry to step i it
  // has exactly i entries. The period arithmetic below relies on this.
  std::vector<Expr> seen{e};
  for (uint64_t i = 1; i <= count; ++i) {
    if (e.is_zero()) return e;
    // Tested before the next derivative is taken, so an oversized tree is never differentiated
    // again. A count of 0 skips the loop and returns the expression unchanged.
    if (i > kMaxDerivatives || sym_tree_size(e, kMaxDiffTreeSize) >= kMaxDiffTreeSize) {
      return py_unsupported("work limit");
    }
    e = sym_diff(e, var);
    const size_t from = seen.size() > kPeriodWindow ? seen.size() - kPeriodWindow : 0;
    // Runs from the newest entry back, so the first match gives the shortest period within the
    // window.
    for (size_t j = seen.size(); j-- > from;) {
      if (sym_eq(seen[j], e)) {
        const uint64_t period = i - j;
        // For the 10th derivative of sin(x), step 4 gives sin(x) again and matches j = 0, so the
        // period is 4; (10 - 4) % 4 = 2 picks seen[2], which is -sin(x). The index stays below j +
        // period = i, so it is always in range.
        return seen[j + (count - i) % period];
      }
    }
    seen.push_back(e);
  }
  return e;
}

PyResult<PyValue> call_diff(std::span<const PyValue> args) {
  QD_TRY(Expr e, first_expr(args, "diff"));
  if (args.size() < 2) return py_type_error_new("diff() needs a variable");
  // Walks variables, each with an optional count after it: diff(f, x, 2, y) differentiates twice
  // by x, then once by y. Only an Int or Float tag marks a count; anything else is read as the
  // next variable.
  for (size_t i = 1; i < args.size();) {
    QD_TRY(std::string var, pysym_variable_name(args[i]));
    uint64_t count = 1;
    ++i;
    if (i < args.size() && (args[i].is(PyTag::Int) || args[i].is(PyTag::Float))) {
      QD_TRY(double d, py_to_f64(args[i]));
      count = diff_count(d);
      ++i;
    }
    QD_TRY(e, nth_derivative(std::move(e), var, count));
  }
  return py_expr_new(std::move(e));
}

PyResult<PyValue> call_poly(std::span<const PyValue> args) {
  QD_TRY(PyValue f, pysym_first_arg(args, "Poly"));
  if (args.size() < 2) return py_unsupported("Poly without a generator");
  QD_TRY(std::string name, pysym_variable_name(args[1]));
  const PyValue gen = py_str_new(std::move(name));
  if (f.is(PyTag::Poly) && poly_is_rational(py_poly_of(f))) {
    // The coefficients are kept and only the generator changes, so a rational Poly in x asked for
    // in y has its variable renamed, not treated as a constant.
    return py_poly_new(poly_from_coeffs(py_poly_of(f).coeffs, gen));
  }
  // An irrational Poly is rebuilt from its expression, never taken as zero.
  QD_TRY(Expr e, pysym_value_to_expr(f));
  QD_TRY(Poly p, poly_from_expr(e, gen));
  return py_poly_new(std::move(p));
}

PyResult<PyValue> call_sign(std::span<const PyValue> args) {
  QD_TRY(PyValue v, pysym_first_arg(args, "sign"));
  std::optional<Expr> e = py_to_fraction(v);
  if (!e) return py_type_error_new("sign() of this value");
  // An exact rational takes its sign from the fraction itself, so a tiny value cannot round to
  // zero on the way.
  if (e->is(SymKind::Num)) return py_expr_new(Expr::integer(sgn(e->num())));
  Result<double, LenientFailure> r = pysym_evalf(*e, sym_no_symbols);
  // An expression that gives no real number with no symbol bound is refused, since its sign is not
  // known.
  if (!r.ok()) return py_unsupported("sign");
  return py_expr_new(Expr::integer(*r > 0 ? 1 : *r < 0 ? -1 : 0));
}

PyResult<PyValue> call_prod(std::span<const PyValue> args) {
  QD_TRY(PyValue v, pysym_first_arg(args, "prod"));
  QD_TRY(PyValues items, py_iterate(v));
  // Starting from an Expr keeps the product symbolic even when the items are all plain numbers,
  // and makes an empty iterable give the Expr 1.
  PyValue acc = py_expr_new(Expr::integer(1));
  for (const PyValue& item : items) {
    QD_TRY(acc, py_mul(acc, item));
  }
  return acc;
}

// Takes either one dict of replacements or a variable followed by its value; arguments past the
// second are not read.
PyResult<PyValue> expr_subs(const PyValue& self, std::span<const PyValue> args) {
  if (args.empty()) return py_type_error_new(".subs() missing an argument");
  SymSubs pairs;
  if (args.size() == 1) {
    if (!args[0].is(PyTag::Dict)) return py_type_error_new("subs() arguments");
    // Held while the items are read, because the span passed on points into the dict. The
    // collected pairs own their names and expressions, so the borrow can end before the
    // substitution runs.
    PySharedBorrow borrow(args[0].dict().borrow);
    QD_TRY(pairs, pysym_collect_subs(args[0].dict().items()));
  } else {
    QD_TRY(std::string name, pysym_variable_name(args[0]));
    QD_TRY(Expr value, pysym_value_to_expr(args[1]));
    pairs.emplace_back(std::move(name), std::move(value));
  }
  return py_expr_new(sym_subs(py_expr_of(self), pairs));
}

}  // namespace

PyResult<PyValue> pysym_first_arg(std::span<const PyValue> args, std::string_view name) {
  if (args.empty()) return py_type_error_new(std::string(name) + "() missing an argument");
  return args[0];
}

PyResult<std::string> pysym_variable_name(const PyValue& v) {
  if (v.is(PyTag::Str)) return v.str();
  // Only a bare symbol counts as a variable; a compound expression such as x + 1 falls through to
  // the type error.
  if (v.is(PyTag::Expr) && py_expr_of(v).is(SymKind::Symbol)) return py_expr_of(v).name();
  return py_type_error_new("a variable is expected");
}

PyResult<SymSubs> pysym_collect_subs(std::span<const std::pair<PyValue, PyValue>> items) {
  SymSubs pairs;
  pairs.reserve(std::max<size_t>(4, items.size()));
  for (const auto& [key, value] : items) {
    QD_TRY(std::string name, pysym_variable_name(key));
    QD_TRY(Expr e, pysym_value_to_expr(value));
    pairs.emplace_back(std::move(name), std::move(e));
  }
  return pairs;
}

PyResult<PyValue> pysym_call(std::string_view name, std::span<const PyValue> args) {
  for (const NamedFunc& f : kFunctions) {
    if (f.name == name) {
      QD_TRY(Expr e, first_expr(args, name));
      return py_expr_new(sym_func(f.kind, e));
    }
  }
  if (name == "N") return call_n(args);
  if (name == "S") return call_s(args);
  if (name == "sqrt") {
    QD_TRY(Expr e, first_expr(args, name));
    return py_expr_new(sym_sqrt(e));
  }
  if (name == "diff") return call_diff(args);
  if (name == "Poly") return call_poly(args);
  if (name == "sign") return call_sign(args);
  if (name == "prod") return call_prod(args);
  return py_unsupported("sympy." + std::string(name));
}

PyResult<PyValue> pysym_expr_method(const PyValue& self, std::string_view name,
                                    std::span<const PyValue> args) {
  if (name == "has") {
    for (const PyValue& a : args) {
      // Arguments that are not Exprs are skipped, not refused, so has("x") with a string is false,
      // as is has() with no arguments.
      if (a.is(PyTag::Expr) && sym_has(py_expr_of(self), py_expr_of(a))) return PyValue::from_bool(true);
    }
    return PyValue::from_bool(false);
  }
  if (name == "subs") return expr_subs(self, args);
  if (name == "diff" || name == "evalf") {
    // The receiver becomes the first argument, so e.diff(x, 2) runs as diff(e, x, 2) and shares
    // its checks. For evalf the receiver goes alone and any arguments are dropped.
    PyValues call_args{self};
    if (name == "diff") call_args.insert(call_args.end(), args.begin(), args.end());
    return pysym_call(name == "diff" ? "diff" : "N", call_args);
  }
  if (name == "expand") {
    // Past the product limit no expansion comes back, and the call reports unsupported instead of
    // returning a partly expanded expression.
    std::optional<Expr> e = sym_expand_bounded(py_expr_of(self), kMaxExpandProducts);
    if (!e) return py_unsupported("work limit");
    return py_expr_new(std::move(*e));
  }
  if (name == "as_expr") return py_expr_new(py_expr_of(self));
  return py_unsupported("expression method ." + std::string(name));
}

}  // namespace qd
