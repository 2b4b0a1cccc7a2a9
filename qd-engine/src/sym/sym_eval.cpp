// Read-only walks: the free symbols of an expression and its two numeric
// evaluators. The strict one (the runtime's float conversion, the reader's
// exponent test) refuses every non-finite result; the lenient one (N and
// sign) returns infinities and NaN as values and says why it failed.
#include <algorithm>
#include <climits>
#include <cmath>

#include "runtime/pyfrac.h"
#include "sym/sym.h"

namespace qd {

namespace {

// Walks the tree recursively and works out a double from the children upward. On the strict path,
// strict tests what strict_raw computes at each node, so a parent combines finite operands, apart
// from the powers that are let through. The lenient path is one function that passes infinities
// and NaN on to the parent. Both ask the caller's lookup for symbol values, do their own domain
// checks, and only then hand the argument to the shared plain_func. The first failure met, in
// argument order and base before exponent, ends the walk and is returned unchanged.
constexpr double kPi = 3.141592653589793;
constexpr double kE = 2.718281828459045;

// A linear search keeps one copy of each name in order of first appearance, so x*y + x yields two
// names, in the order the tree stores them.
void collect_symbols(const Expr& e, std::vector<std::string>& names) {
  switch (e.kind()) {
    case SymKind::Symbol:
      if (std::find(names.begin(), names.end(), e.name()) == names.end()) names.push_back(e.name());
      return;
    case SymKind::Add:
    case SymKind::Mul:
      for (const Expr& c : e.args()) collect_symbols(c, names);
      return;
    case SymKind::Pow:
      collect_symbols(e.base(), names);
      collect_symbols(e.exponent(), names);
      return;
    case SymKind::Func: collect_symbols(e.arg(), names); return;
    default: return;
  }
}

// The exact comparison lets both evaluators take a square root with std::sqrt instead of a general
// power.
bool is_half(const Expr& e) { return e.is(SymKind::Num) && e.num() == mpq_class(1, 2); }

// No domain check happens here: a logarithm of a negative number simply gives NaN. Callers must
// screen the argument first if they want a specific failure.
double plain_func(FuncKind k, double u) {
  switch (k) {
    case FuncKind::Sin: return std::sin(u);
    case FuncKind::Cos: return std::cos(u);
    case FuncKind::Tan: return std::tan(u);
    case FuncKind::Atan: return std::atan(u);
    case FuncKind::Sinh: return std::sinh(u);
    case FuncKind::Cosh: return std::cosh(u);
    case FuncKind::Tanh: return std::tanh(u);
    case FuncKind::Exp: return std::exp(u);
    case FuncKind::Sec: return 1.0 / std::cos(u);
    case FuncKind::Csc: return 1.0 / std::sin(u);
    case FuncKind::Cot: return std::cos(u) / std::sin(u);
    case FuncKind::Asin: return std::asin(u);
    case FuncKind::Acos: return std::acos(u);
    case FuncKind::Log: return std::log(u);
    case FuncKind::Abs: return std::fabs(u);
  }
  return NAN;
}

using Strict = Result<double, EvalFailure>;

Strict strict_raw(const Expr& e, const SymLookup& lookup, bool& direct);

// The value of a child, tested: a non-finite result is undefined.
Strict strict(const Expr& e, const SymLookup& lookup) {
  // The flag is fresh for each node, so the exemption does not spread upward. With x = 1e200, x**2
  // overflows and is returned as infinity, but x**2 + 1 is a sum with an infinite total and
  // becomes Undefined.
  bool direct = false;
  Strict r = strict_raw(e, lookup, direct);
  if (r.ok() && !direct && !std::isfinite(*r)) return EvalFailure::Undefined;
  return r;
}

// `direct` is set for the two power results that skip the finiteness test.
Strict strict_raw(const Expr& e, const SymLookup& lookup, bool& direct) {
  switch (e.kind()) {
    case SymKind::Num: return fraction_to_double(e.num());
    case SymKind::Pi: return kPi;
    case SymKind::E: return kE;
    case SymKind::Symbol: {
      std::optional<double> v = lookup(e.name());
      if (!v) return EvalFailure::Undefined;
      return *v;
    }
    case SymKind::Add:
    case SymKind::Mul: {
      const bool add = e.is(SymKind::Add);
      // The neutral element is the start value, so the loop needs no special first step.
      double acc = add ? 0.0 : 1.0;
      for (const Expr& c : e.args()) {
        Strict v = strict(c, lookup);
        if (!v.ok()) return v;
        acc = add ? acc + *v : acc * *v;
      }
      return acc;
    }
    case SymKind::Pow: {
      Strict base = strict(e.base(), lookup);
      if (!base.ok()) return base;
      const double v = *base;
      const Expr& p = e.exponent();
      // An integer exponent is read exactly from the rational and never goes through a double
      // first.
      if (p.is_integer()) {
        const mpz_class& n = p.num().get_num();
        if (!n.fits_sint_p()) return EvalFailure::Undefined;
        // This must come before the flag is set: pow(0, negative) is infinite, and the exemption
        // would let it out as a value.
        if (v == 0.0 && sgn(n) < 0) return EvalFailure::Undefined;
        direct = true;  // an overflow to infinity is a value here
        return std::pow(v, static_cast<double>(n.get_si()));
      }
      if (is_half(p)) {
        if (v < 0) return EvalFailure::Complex;
        direct = true;
        return std::sqrt(v);
      }
      Strict w = strict(p, lookup);
      if (!w.ok()) return w;
      // The test sees only the rounded exponent, not a fraction's odd denominator: (-8)**(1/3) has
      // the exponent 0.333..., which differs from its truncation 0, so the answer is Complex and
      // not -2.
      if (v < 0 && *w != std::trunc(*w)) return EvalFailure::Complex;
      if (v == 0.0 && *w < 0) return EvalFailure::Undefined;
      return std::pow(v, *w);
    }
    case SymKind::Func: {
      Strict a = strict(e.arg(), lookup);
      if (!a.ok()) return a;
      const double u = *a;
      switch (e.func()) {
        case FuncKind::Asin:
        case FuncKind::Acos:
          if (std::fabs(u) > 1) return EvalFailure::Complex;
          break;
        case FuncKind::Log:
          if (u < 0) return EvalFailure::Complex;
          // The lenient evaluator gives negative infinity here; the strict one has no value to
          // offer.
          if (u == 0) return EvalFailure::Undefined;
          break;
        default: break;
      }
      return plain_func(e.func(), u);
    }
    case SymKind::Zoo:
    case SymKind::NaN: return EvalFailure::Undefined;
  }
  return EvalFailure::Undefined;
}

using Lenient = Result<double, LenientFailure>;

Lenient lenient(const Expr& e, const SymLookup& lookup) {
  switch (e.kind()) {
    case SymKind::Num: return fraction_to_double(e.num());
    case SymKind::Pi: return kPi;
    case SymKind::E: return kE;
    case SymKind::Symbol: {
      std::optional<double> v = lookup(e.name());
      if (!v) return LenientFailure::Undefined;
      return *v;
    }
    case SymKind::Add:
    case SymKind::Mul: {
      const bool add = e.is(SymKind::Add);
      std::span<const Expr> cs = e.args();
      // Starting from the first child requires a non-empty argument list. It also keeps a negative
      // zero, which adding to 0.0 would turn into a positive one.
      Lenient first = lenient(cs[0], lookup);
      if (!first.ok()) return first;
      double acc = *first;
      for (size_t i = 1; i < cs.size(); ++i) {
        Lenient v = lenient(cs[i], lookup);
        if (!v.ok()) return v;
        acc = add ? acc + *v : acc * *v;
      }
      return acc;
    }
    case SymKind::Pow: {
      Lenient base = lenient(e.base(), lookup);
      if (!base.ok()) return base;
      const double v = *base;
      const Expr& p = e.exponent();
      if (p.is_integer()) {
        // The exponent saturates to the 32-bit range.
        const mpz_class& n = p.num().get_num();
        // Clamping keeps the sign of the exponent, so the zero-base test below still holds. For
        // 2**(10**12) the power is taken at 2147483647 and gives infinity; for 2**(-10**12) it is
        // taken at -2147483648 and gives 0.
        const long k = n.fits_sint_p() ? n.get_si() : (sgn(n) < 0 ? INT_MIN : INT_MAX);
        if (v == 0.0 && k < 0) return LenientFailure::DivisionByZero;
        return std::pow(v, static_cast<double>(k));
      }
      if (is_half(p)) {
        if (v < 0) return LenientFailure::Complex;
        return std::sqrt(v);
      }
      Lenient w = lenient(p, lookup);
      if (!w.ok()) return w;
      if (v == 0.0 && *w < 0) return LenientFailure::DivisionByZero;
      // The finiteness guard matters for a NaN exponent: NaN differs from its own truncation and
      // would be reported as Complex, whereas here it reaches pow and comes back as NaN.
      if (v < 0 && std::isfinite(*w) && *w != std::trunc(*w)) return LenientFailure::Complex;
      return std::pow(v, *w);
    }
    case SymKind::Func: {
      Lenient a = lenient(e.arg(), lookup);
      if (!a.ok()) return a;
      const double u = *a;
      switch (e.func()) {
        case FuncKind::Csc:
        case FuncKind::Cot:
          // Only an exact floating-point zero counts, as at u = 0. At the double nearest to pi the
          // sine is about 1.2e-16, so the result is huge but finite.
          if (std::sin(u) == 0.0) return LenientFailure::DivisionByZero;
          break;
        case FuncKind::Asin:
        case FuncKind::Acos:
          // A NaN argument fails both comparisons, goes on to plain_func and stays NaN.
          if (u < -1 || u > 1) return LenientFailure::Complex;
          break;
        case FuncKind::Log:
          if (u < 0) return LenientFailure::Complex;
          if (u == 0) return -INFINITY;
          break;
        default: break;
      }
      return plain_func(e.func(), u);
    }
    case SymKind::Zoo:
    case SymKind::NaN: return LenientFailure::Undefined;
  }
  return LenientFailure::Undefined;
}

}  // namespace

std::vector<std::string> sym_free_symbols(const Expr& e) {
  std::vector<std::string> names;
  collect_symbols(e, names);
  return names;
}

// A lookup that knows no name, so an evaluation that reaches a symbol ends as Undefined.
std::optional<double> sym_no_symbols(std::string_view) { return std::nullopt; }

Result<double, EvalFailure> sym_evalf(const Expr& e, const SymLookup& lookup) {
  return strict(e, lookup);
}

// An ok result may still be infinite or NaN; the caller has to test for that.
Result<double, LenientFailure> pysym_evalf(const Expr& e, const SymLookup& lookup) {
  return lenient(e, lookup);
}

}  // namespace qd
