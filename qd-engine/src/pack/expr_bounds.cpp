// expr_bounds.cpp: evaluation with a running error bound, and the tests built
// on it: whether a value is reliable, whether a magnitude estimate can be
// believed, and the sign of a value that may lie beyond the double range.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "pack/expr.h"
#include "text/num_text.h"

namespace qd {

namespace {

// Walks an expression tree bottom-up, giving each node a complex value and an estimate of how far
// rounding may have moved it. Leaves start with a relative error of kU; the helpers for sums,
// products, powers and calls recurse through bounded and combine their children's bounds to first
// order. A failure anywhere stops the walk and reaches the caller of expr_eval_bounded as the
// result's error. The reliability and magnitude tests read those bounds, while the sign test works
// from plain values and log10 estimates. Nothing is kept between calls.
constexpr double kU = kExprRoundingUnit;
constexpr double kTwoU = 4.440892098500626e-16;
// Floor for the divisors in bounded_call: at a singular point an exact argument (d == 0) then
// gives 0 instead of 0/0, a NaN.
constexpr double kSmallestNormal = 2.2250738585072014e-308;
constexpr double kTwoE = 5.43656365691809;
constexpr double kLn10 = 2.302585092994046;

// The product rule of expr_eval: real times real stays real, so that
// inf * 0 in the cross terms cannot make a NaN imaginary part.
ExprComplex times(ExprComplex p, ExprComplex f) {
  if (p.imag() == 0.0 && f.imag() == 0.0) return {p.real() * f.real(), 0.0};
  const double a = p.real(), b = p.imag(), c = f.real(), d = f.imag();
  return {a * c - b * d, a * d + b * c};
}

// The smaller of r and the square-root cap, which a NaN cap leaves alone.
double capped(double r, double cap) { return cap < r ? cap : r; }

// Each node's value and bound go to `out`, or its message to `error`: the
// walk returns a flag rather than a Result at every node, which costs less
// in the trees' many small nodes.
bool bounded(const ExprNode& node, const ExprValues& values, ExprBounded& out, std::string& error);

// Rounding is charged on the sum of the moduli, not on the modulus of the sum, so cancellation
// stays visible. Numbers 1 and -1 give value 0, child bounds 2 kU and moduli 2, so the bound is 4
// kU and expr_value_reliable rejects the zero.
bool bounded_sum(const ExprNode::Sum& sum, const ExprValues& values, ExprBounded& out,
                 std::string& error) {
  double re = 0.0, im = 0.0, bounds = 0.0, moduli = 0.0;
  for (const ExprRef& term : sum.terms) {
    ExprBounded t;
    if (!bounded(*term, values, t, error)) return false;
    re += t.value.real();
    im += t.value.imag();
    bounds += t.bound;
    moduli += expr_modulus(t.value);
  }
  out = ExprBounded{{re, im}, bounds + kU * moduli};
  return true;
}

bool bounded_product(const ExprNode::Product& product, const ExprValues& values, ExprBounded& out,
                     std::string& error) {
  // Moduli and bounds are kept for the absolute part, which needs every
  // other modulus; in place for products of ordinary length.
  const size_t n = product.factors.size();
  std::array<double, 16> few;
  std::vector<double> many;
  if (2 * n > few.size()) many.resize(2 * n);
  // Up to 8 factors fit in the array; 9 need 18 slots and use the vector. Take the pointer only
  // after the resize, which may move the storage. The array starts uninitialised, so the first
  // loop must fill both halves before the second reads them.
  double* const kept = 2 * n > few.size() ? many.data() : few.data();
  double* const moduli = kept;
  double* const bounds = kept + n;
  ExprComplex p(1.0, 0.0);
  for (size_t i = 0; i < n; ++i) {
    ExprBounded f;
    if (!bounded(*product.factors[i], values, f, error)) return false;
    p = times(p, f.value);
    moduli[i] = expr_modulus(f.value);
    bounds[i] = f.bound;
  }
  double rel = 0.0, abs = 0.0;
  for (size_t i = 0; i < n; ++i) {
    if (moduli[i] > 0.0) {
      // Relative errors add. Factors 2 (bound 0.02) and 5 (bound 0.1) give 0.01 + 0.02 = 0.03, so
      // the product 10 gets a bound of 0.3 plus its own rounding.
      rel += bounds[i] / moduli[i];
      continue;
    }
    // A zero (or NaN) factor: its error is scaled by the rest of the product.
    double others = 1.0;
    for (size_t j = 0; j < n; ++j) {
      if (j != i) others *= moduli[j];
    }
    // With a zero factor the product is 0 and the relative part vanishes, so this term carries the
    // error: 0 with bound 1e-16 beside a factor 1000 adds 1e-13.
    abs += bounds[i] * others;
  }
  out = ExprBounded{p, abs + (rel + kU) * expr_modulus(p)};
  return true;
}

bool bounded_power(const ExprNode::Power& power, const ExprValues& values, ExprBounded& out,
                   std::string& error) {
  ExprBounded b;
  if (!bounded(*power.base, values, b, error)) return false;
  ExprBounded w;
  if (!bounded(*power.exponent, values, w, error)) return false;
  // This goes straight to complex_pow, so for an exponent of 1/3 the last bits may differ from
  // expr_eval, which uses std::cbrt on a real base that is not negative.
  const ExprComplex p = complex_pow(b.value, w.value);
  const double base = expr_modulus(b.value);
  // A negative power of a base that may be zero may be anything.
  if (w.value.real() < 0.0 && base <= b.bound) {
    // The infinite bound is not an error: the walk goes on, and the tests below refuse the value
    // because its bound is not finite.
    out = ExprBounded{p, kInf};
    return true;
  }
  const double size = expr_modulus(p);
  double bound = size * kU;
  if (base > 0.0) {
    // First-order change of z^w, relative to its size: dw log z + w dz / z. For 10^2 with a base
    // bound of 0.01 and an exact exponent this adds 0.01 * 2 / 10 * 100 = 0.2, and 10.01^2 is
    // indeed about 100.2.
    bound += (w.bound * std::fabs(std::log(base)) + b.bound * expr_modulus(w.value) / base) * size;
  } else if (base == 0.0 && b.bound > 0.0) {
    // The slope formula would divide by zero here, so the bound itself is raised to the power: a
    // base bound of 1e-16 under a square root gives 1e-8. Negative exponents have already returned
    // above.
    bound += std::pow(b.bound, std::max(w.value.real(), 0.0));
  }
  out = ExprBounded{p, bound};
  return true;
}

bool bounded_call(const ExprNode& node, const ExprValues& values, ExprBounded& out,
                  std::string& error) {
  const ExprNode::Call& call = *node.as<ExprNode::Call>();
  if (call.args.empty()) {
    error = "bad arguments";
    return false;
  }
  ExprBounded arg;
  if (!bounded(*call.args.front(), values, arg, error)) return false;
  // Evaluating the whole call keeps the value identical to expr_eval's, including its special rule
  // for the log of a power. The price is that the argument is walked twice, and again for each
  // enclosing call.
  ExprResult<ExprComplex> value = expr_eval(node, values);
  if (!value.ok()) {
    error = value.error();
    return false;
  }
  const ExprComplex a = arg.value, f = *value;
  const double d = arg.bound;
  double bound = d;
  switch (call.function) {
    case ExprFunction::Tan:
      // The slope of tan is 1 + tan^2, taken from the computed result: a value of 3 multiplies the
      // argument's bound by 10.
      bound = d * (expr_modulus(f) * expr_modulus(f) + 1.0);
      break;
    case ExprFunction::Atan:
      bound = d / (a.real() * a.real() + 1.0);
      break;
    case ExprFunction::Exp:
      bound = d * expr_modulus(f);
      break;
    case ExprFunction::Expm1:
      bound = d * std::max(expr_modulus(f) + 1.0, std::exp(a.real()));
      break;
    case ExprFunction::Log:
      // The argument's relative error becomes the absolute error of the log.
      bound = d / expr_modulus(a);
      break;
    case ExprFunction::Log1p:
      bound = d / std::max(std::fabs(a.real() + 1.0), kSmallestNormal);
      break;
    case ExprFunction::Asin:
    case ExprFunction::Acos: {
      const double r =
          d / std::max(std::sqrt(std::fabs(1.0 - a.real() * a.real())), kSmallestNormal);
      // Near +-1 the slope is unbounded but the true change is not. For a = 1 and d = 1e-16 the
      // quotient is about 4.5e291, while acos(1 - 1e-16) is only about 1.4e-8, which is what the
      // cap gives.
      bound = capped(r, std::sqrt(2.0 * d));
      break;
    }
    case ExprFunction::Sinh:
    case ExprFunction::Cosh:
      // The slope of sinh is cosh, and that of cosh, sinh, is never larger in modulus, so one
      // factor covers both.
      bound = d * std::cosh(a.real());
      break;
    case ExprFunction::LambertW:
    case ExprFunction::LambertWLower: {
      // This is the slope of w e^w, so W's own slope is its reciprocal. It vanishes at the branch
      // point W = -1, where W moves like sqrt(2 e d); the cap takes over there, about 2.3e-8 for d
      // = 1e-16.
      const double slope = std::fabs((f.real() + 1.0) * std::exp(f.real()));
      bound = capped(d / std::max(slope, kSmallestNormal), std::sqrt(kTwoE * d));
      break;
    }
    // For real arguments these have slopes of at most 1 in modulus, so the argument's bound passes
    // through unchanged.
    case ExprFunction::Sin:
    case ExprFunction::Cos:
    case ExprFunction::Abs:
    case ExprFunction::Tanh:
      break;
  }
  out = ExprBounded{f, bound + expr_modulus(f) * kTwoU};
  return true;
}

// On true `out` is set; on false only `error` is meaningful. A leaf is charged kU of its size even
// if it is exact, but a zero leaf gets bound 0 and so counts as reliable.
bool bounded(const ExprNode& node, const ExprValues& values, ExprBounded& out, std::string& error) {
  switch (node.kind()) {
    case ExprKind::Number: {
      const double x = node.as<ExprNode::Number>()->value;
      out = ExprBounded{{x, 0.0}, std::fabs(x) * kU};
      return true;
    }
    case ExprKind::Ratio: {
      const ExprNode::Ratio& r = *node.as<ExprNode::Ratio>();
      const double x = r.num / r.den;
      out = ExprBounded{{x, 0.0}, std::fabs(x) * kU};
      return true;
    }
    case ExprKind::Complex: {
      const ExprNode::Complex& c = *node.as<ExprNode::Complex>();
      const ExprComplex z(c.re, c.im);
      out = ExprBounded{z, expr_modulus(z) * kU};
      return true;
    }
    case ExprKind::Symbol: {
      const std::string& name = node.as<ExprNode::Symbol>()->name;
      auto it = values.find(name);
      if (it == values.end()) {
        error = "no value for " + name;
        return false;
      }
      out = ExprBounded{{it->second, 0.0}, std::fabs(it->second) * kU};
      return true;
    }
    case ExprKind::Sum:
      return bounded_sum(*node.as<ExprNode::Sum>(), values, out, error);
    case ExprKind::Product:
      return bounded_product(*node.as<ExprNode::Product>(), values, out, error);
    case ExprKind::Power:
      return bounded_power(*node.as<ExprNode::Power>(), values, out, error);
    case ExprKind::Call:
      return bounded_call(node, values, out, error);
  }
  error = "unknown expression node";
  return false;
}

// The value of a node that must be real (imaginary part exactly zero) with
// a finite real part, and its bound when that is finite too.
std::optional<ExprBounded> real_finite_bounded(const ExprNode& node, const ExprValues& values) {
  ExprResult<ExprBounded> v = expr_eval_bounded(node, values);
  if (!v.ok() || v->value.imag() != 0.0 || !std::isfinite(v->value.real()) ||
      !std::isfinite(v->bound)) {
    return std::nullopt;
  }
  return *v;
}

// A computed zero gives no sign, since it may come from underflow or cancellation. An infinite
// value gives none either, which sends expr_sign on to the estimates for a sum that overflowed.
std::optional<double> sign_of_value(const ExprNode& node, const ExprValues& values) {
  ExprResult<ExprComplex> v = expr_eval(node, values);
  if (!v.ok() || v->imag() != 0.0 || !std::isfinite(v->real()) || v->real() == 0.0) {
    return std::nullopt;
  }
  return v->real() > 0.0 ? 1.0 : -1.0;
}

}  // namespace

ExprResult<ExprBounded> expr_eval_bounded(const ExprNode& node, const ExprValues& values) {
  ExprBounded out;
  std::string error;
  if (bounded(node, values, out, error)) return out;
  return error;
}

// A bound of at most half the size keeps zero out of reach: value 2 with bound 1 means between 1
// and 3. A computed zero passes only with a bound of exactly 0.
bool expr_value_reliable(const ExprNode& node, const ExprValues& values) {
  ExprResult<ExprBounded> v = expr_eval_bounded(node, values);
  if (!v.ok() || !expr_finite(v->value) || !std::isfinite(v->bound)) return false;
  const double size = expr_modulus(v->value);
  if (size == 0.0) return v->bound == 0.0;
  return v->bound <= 0.5 * size;
}

// Judges the log10 estimate rather than the value, so a tree beyond the double range can still
// pass. A sum that fails the value test needs an estimate and terms that all pass.
bool expr_magnitude_trustworthy(const ExprNode& node, const ExprValues& values) {
  switch (node.kind()) {
    case ExprKind::Sum: {
      if (expr_value_reliable(node, values)) return true;
      if (!expr_log10_estimate(node, values)) return false;
      for (const ExprRef& term : node.as<ExprNode::Sum>()->terms) {
        if (!expr_magnitude_trustworthy(*term, values)) return false;
      }
      return true;
    }
    case ExprKind::Product:
      for (const ExprRef& factor : node.as<ExprNode::Product>()->factors) {
        if (!expr_magnitude_trustworthy(*factor, values)) return false;
      }
      return true;
    case ExprKind::Power: {
      const ExprNode::Power& p = *node.as<ExprNode::Power>();
      std::optional<ExprBounded> w = real_finite_bounded(*p.exponent, values);
      if (!w || !expr_magnitude_trustworthy(*p.base, values)) return false;
      const double b = expr_log10_estimate(*p.base, values).value_or(0.0);
      // An error in the exponent shifts log10 of the power by w->bound * |b|. Half a decade is
      // allowed, or a 1e-9 share of the logarithm once that exceeds 5e8: for b = 1 and w = 1e12
      // the allowance is 1000 decades. The base's own error is left to the recursive test.
      return std::max(0.5, 1e-9 * std::fabs(w->value.real() * b)) >= w->bound * std::fabs(b);
    }
    case ExprKind::Call: {
      const ExprNode::Call& call = *node.as<ExprNode::Call>();
      if (call.function == ExprFunction::Exp && !call.args.empty()) {
        std::optional<ExprBounded> a = real_finite_bounded(*call.args.front(), values);
        if (!a) return false;
        // The same rule with log10(e^a) = a / ln 10. At a = 1000 the half decade applies, so the
        // argument's bound may reach about 1.15.
        return std::max(0.5, 1e-9 * std::fabs(a->value.real()) / kLn10) >= a->bound / kLn10;
      }
      return expr_value_reliable(node, values);
    }
    default:
      return expr_value_reliable(node, values);
  }
}

// Gives 1 or -1, or nothing when the sign cannot be settled. Products and powers are decided from
// the signs of their parts, so (-10)^401 gives -1 although its value overflows.
std::optional<double> expr_sign(const ExprNode& node, const ExprValues& values) {
  switch (node.kind()) {
    case ExprKind::Sum: {
      if (std::optional<double> s = sign_of_value(node, values)) return s;
      // Out of range: the sign of the term that alone sets the magnitude.
      std::optional<double> m = expr_log10_estimate(node, values);
      if (!m) return std::nullopt;
      for (const ExprRef& term : node.as<ExprNode::Sum>()->terms) {
        std::optional<double> e = expr_log10_estimate(*term, values);
        // The match is exact: a sum whose estimate equals no term's own gets no sign, and among
        // equal terms the first decides.
        if (e && *e == *m) return expr_sign(*term, values);
      }
      return std::nullopt;
    }
    case ExprKind::Product: {
      double sign = 1.0;
      for (const ExprRef& factor : node.as<ExprNode::Product>()->factors) {
        std::optional<double> s = expr_sign(*factor, values);
        if (!s) return std::nullopt;
        sign *= *s;
      }
      return sign;
    }
    case ExprKind::Power: {
      const ExprNode::Power& p = *node.as<ExprNode::Power>();
      std::optional<double> s = expr_sign(*p.base, values);
      if (!s) return std::nullopt;
      // The exponent is not evaluated here, so it may itself be out of range; the answer holds for
      // real exponents.
      if (*s > 0.0) return 1.0;
      ExprResult<ExprComplex> w = expr_eval(*p.exponent, values);
      if (!w.ok() || w->imag() != 0.0 || w->real() != std::trunc(w->real())) return std::nullopt;
      // A negative odd exponent works too: fmod(-3, 2) is -1, not 0, so the result is -1.
      return std::fmod(w->real(), 2.0) == 0.0 ? 1.0 : -1.0;
    }
    case ExprKind::Call:
      // Answered without evaluating the argument, as e^1000 overflows and e^-1000 underflows to 0;
      // this holds for real arguments.
      if (node.as<ExprNode::Call>()->function == ExprFunction::Exp) return 1.0;
      return sign_of_value(node, values);
    default:
      return sign_of_value(node, values);
  }
}

// Depth-first search that stops at the first Log1p call. It looks only at the tree's structure, so
// it needs no symbol values and cannot fail.
bool expr_contains_log1p(const ExprNode& node) {
  switch (node.kind()) {
    case ExprKind::Sum:
      for (const ExprRef& t : node.as<ExprNode::Sum>()->terms) {
        if (expr_contains_log1p(*t)) return true;
      }
      return false;
    case ExprKind::Product:
      for (const ExprRef& f : node.as<ExprNode::Product>()->factors) {
        if (expr_contains_log1p(*f)) return true;
      }
      return false;
    case ExprKind::Power: {
      const ExprNode::Power& p = *node.as<ExprNode::Power>();
      return expr_contains_log1p(*p.base) || expr_contains_log1p(*p.exponent);
    }
    case ExprKind::Call: {
      const ExprNode::Call& call = *node.as<ExprNode::Call>();
      if (call.function == ExprFunction::Log1p) return true;
      for (const ExprRef& a : call.args) {
        if (expr_contains_log1p(*a)) return true;
      }
      return false;
    }
    default:
      return false;
  }
}

}  // namespace qd
