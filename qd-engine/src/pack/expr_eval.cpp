// expr_eval.cpp: evaluation of expression trees as complex numbers, the
// complex elementary functions it uses and the real Lambert W function.
//
// Every complex operation is written out on the two parts instead of going
// through std::complex's functions: a real operand must give a result with
// an exact zero imaginary part (so that later real-only rules still apply),
// and the branch cuts follow the sign of a zero imaginary part.
#include <algorithm>
#include <cmath>
#include <limits>

#include "pack/expr.h"
#include "text/num_text.h"

namespace qd {

namespace {

constexpr double kE = 2.718281828459045;
constexpr double kHalfPi = 1.5707963267948966;

bool is_integer(double c) { return c == std::trunc(c); }

// The ordinary complex product, (ac - bd) + (ad + bc)i.
ExprComplex multiply(ExprComplex x, ExprComplex y) {
  double a = x.real(), b = x.imag(), c = y.real(), d = y.imag();
  return {a * c - b * d, a * d + b * c};
}

// 1 - z^2; a real z keeps the product real.
ExprComplex one_minus_square(ExprComplex z) {
  double a = z.real(), b = z.imag();
  if (b == 0.0) return {1.0 - a * a, 0.0};
  return {1.0 - (a * a - b * b), -(2.0 * a * b)};
}

// The (log, angle) pair that asin and acos share: log(iz + sqrt(1 - z^2)).
ExprComplex asin_log(ExprComplex z) {
  ExprComplex s = complex_pow(one_minus_square(z), {0.5, 0.0});
  return complex_log({s.real() - z.imag(), s.imag() + z.real()});
}

ExprResult<ExprComplex> eval(const ExprNode& node, const ExprValues& values);

// x^(1/3) and x^(-1/3): the real cube root of a real base that is not
// negative, else the principal complex root.
ExprResult<ExprComplex> eval_cube_root(const ExprNode& base, double num,
                                       const ExprValues& values) {
  ExprResult<ExprComplex> b = eval(base, values);
  if (!b.ok()) return b;
  if (b->imag() == 0.0 && !(b->real() < 0.0)) {
    double r = std::cbrt(b->real());
    return ExprComplex(num > 0 ? r : 1.0 / r, 0.0);
  }
  return complex_pow(*b, {num / 3.0, 0.0});
}

ExprResult<ExprComplex> eval_power(const ExprNode::Power& p, const ExprValues& values) {
  if (const ExprNode::Ratio* r = p.exponent->as<ExprNode::Ratio>();
      r != nullptr && r->den == 3.0 && (r->num == 1.0 || r->num == -1.0)) {
    return eval_cube_root(*p.base, r->num, values);
  }
  ExprResult<ExprComplex> b = eval(*p.base, values);
  if (!b.ok()) return b;
  ExprResult<ExprComplex> e = eval(*p.exponent, values);
  if (!e.ok()) return e;
  return complex_pow(*b, *e);
}

// log of a power taken as exponent times log of the base, so that 10^400
// or 10^-400 give their logarithm although the power itself is out of range.
ExprResult<ExprComplex> eval_log_of_power(const ExprNode::Power& p, const ExprValues& values) {
  ExprResult<ExprComplex> b = eval(*p.base, values);
  if (!b.ok()) return b;
  ExprResult<ExprComplex> e = eval(*p.exponent, values);
  if (!e.ok()) return e;
  if (b->imag() == 0.0 && b->real() > 0.0 && e->imag() == 0.0) {
    return ExprComplex(e->real() * std::log(b->real()), 0.0);
  }
  return complex_log(complex_pow(*b, *e));
}

ExprResult<ExprComplex> eval_call(const ExprNode::Call& call, const ExprValues& values) {
  if (call.args.empty()) return "bad arguments";
  const ExprNode& arg = *call.args.front();
  if (call.function == ExprFunction::Log) {
    if (const ExprNode::Power* p = arg.as<ExprNode::Power>()) return eval_log_of_power(*p, values);
  }
  ExprResult<ExprComplex> r = eval(arg, values);
  if (!r.ok()) return r;
  const ExprComplex z = *r;
  const double a = z.real(), b = z.imag();
  switch (call.function) {
    case ExprFunction::Sin:
      return complex_sin(z);
    case ExprFunction::Cos:
      return complex_cos(z);
    case ExprFunction::Tan: {
      // sin z times the conjugate of cos z, over |cos z|^2.
      ExprComplex s = complex_sin(z), c = complex_cos(z);
      double n = c.real() * c.real() + c.imag() * c.imag();
      return ExprComplex((s.real() * c.real() + s.imag() * c.imag()) / n,
                         (s.imag() * c.real() - s.real() * c.imag()) / n);
    }
    case ExprFunction::Asin:
      return complex_asin(z);
    case ExprFunction::Acos:
      return complex_acos(z);
    case ExprFunction::Atan:
      if (b != 0.0) return "complex atan";
      return ExprComplex(std::atan(a), 0.0);
    case ExprFunction::Exp:
      return complex_exp(z);
    case ExprFunction::Expm1:
      if (b == 0.0) return ExprComplex(std::expm1(a), 0.0);
      {
        ExprComplex e = complex_exp(z);
        return ExprComplex(e.real() - 1.0, e.imag());
      }
    case ExprFunction::Log:
      return complex_log(z);
    case ExprFunction::Log1p:
      if (b == 0.0 && a > -1.0) return ExprComplex(std::log1p(a), 0.0);
      return complex_log({1.0 + a, b});
    case ExprFunction::Abs:
      return ExprComplex(std::hypot(a, b), 0.0);
    // The hyperbolic functions are real only: the imaginary part is dropped.
    case ExprFunction::Sinh:
      return ExprComplex(std::sinh(a), 0.0);
    case ExprFunction::Cosh:
      return ExprComplex(std::cosh(a), 0.0);
    case ExprFunction::Tanh:
      return ExprComplex(std::tanh(a), 0.0);
    case ExprFunction::LambertW:
    case ExprFunction::LambertWLower: {
      // Tolerate the rounding noise of a value that is real in exact terms.
      if (std::fabs(b) > std::max(std::fabs(a), 1.0) * 1e-12) return "LambertW of a complex number";
      ExprResult<double> w = lambert_w(a, call.function == ExprFunction::LambertWLower);
      if (!w.ok()) return w.error();
      return ExprComplex(*w, 0.0);
    }
  }
  return "unsupported function";
}

ExprResult<ExprComplex> eval(const ExprNode& node, const ExprValues& values) {
  switch (node.kind()) {
    case ExprKind::Number:
      return ExprComplex(node.as<ExprNode::Number>()->value, 0.0);
    case ExprKind::Ratio: {
      const ExprNode::Ratio& r = *node.as<ExprNode::Ratio>();
      return ExprComplex(r.num / r.den, 0.0);
    }
    case ExprKind::Complex: {
      const ExprNode::Complex& c = *node.as<ExprNode::Complex>();
      return ExprComplex(c.re, c.im);
    }
    case ExprKind::Symbol: {
      const std::string& name = node.as<ExprNode::Symbol>()->name;
      auto it = values.find(name);
      if (it == values.end()) return "no value for " + name;
      return ExprComplex(it->second, 0.0);
    }
    case ExprKind::Sum: {
      double re = 0.0, im = 0.0;
      for (const ExprRef& term : node.as<ExprNode::Sum>()->terms) {
        ExprResult<ExprComplex> t = eval(*term, values);
        if (!t.ok()) return t;
        re += t->real();
        im += t->imag();
      }
      return ExprComplex(re, im);
    }
    case ExprKind::Product: {
      ExprComplex p(1.0, 0.0);
      for (const ExprRef& factor : node.as<ExprNode::Product>()->factors) {
        ExprResult<ExprComplex> f = eval(*factor, values);
        if (!f.ok()) return f;
        // Real times real stays real: the complex product would turn
        // inf * 0 in the cross terms into a NaN imaginary part.
        if (p.imag() == 0.0 && f->imag() == 0.0) {
          p = ExprComplex(p.real() * f->real(), 0.0);
        } else {
          p = multiply(p, *f);
        }
      }
      return p;
    }
    case ExprKind::Power:
      return eval_power(*node.as<ExprNode::Power>(), values);
    case ExprKind::Call:
      return eval_call(*node.as<ExprNode::Call>(), values);
  }
  return "unknown expression node";
}

// The branch-point series of W in u = +-sqrt(2 (1 + e x)).
double branch_point_series(double u) {
  return u - 1.0 - u * u / 3.0 + 0.1527777777777778 * u * u * u -
         0.07962962962962963 * u * u * u * u;
}

}  // namespace

ExprResult<ExprComplex> expr_eval(const ExprNode& node, const ExprValues& values) {
  return eval(node, values);
}

ExprComplex complex_log(ExprComplex z) {
  double a = z.real(), b = z.imag();
  if (a > 0.0 && b == 0.0) return {std::log(a), 0.0};
  return {std::log(std::hypot(a, b)), std::atan2(b, a)};
}

ExprComplex complex_pow(ExprComplex z, ExprComplex w) {
  double a = z.real(), b = z.imag(), c = w.real(), d = w.imag();
  if (b == 0.0) {
    if (d == 0.0 && (a > 0.0 || is_integer(c))) return {std::pow(a, c), 0.0};
    if (a == 0.0) {
      if (c > 0.0) return {0.0, 0.0};
      return {d == 0.0 ? kInf : kNaN, 0.0};
    }
  }
  ExprComplex lg = complex_log(z);
  double L = lg.real(), t = lg.imag();
  if (d == 0.0 && t == 0.0) return {std::exp(c * L), 0.0};
  double m = std::exp(c * L - d * t);
  double phi = d * L + c * t;
  if (phi == 0.0) return {m, 0.0};
  return {m * std::cos(phi), m * std::sin(phi)};
}

ExprComplex complex_exp(ExprComplex z) {
  double r = std::exp(z.real());
  double b = z.imag();
  if (b == 0.0) return {r, 0.0};
  return {r * std::cos(b), r * std::sin(b)};
}

ExprComplex complex_sin(ExprComplex z) {
  double a = z.real(), b = z.imag();
  if (b == 0.0) return {std::sin(a), 0.0};
  return {std::sin(a) * std::cosh(b), std::cos(a) * std::sinh(b)};
}

ExprComplex complex_cos(ExprComplex z) {
  double a = z.real(), b = z.imag();
  if (b == 0.0) return {std::cos(a), 0.0};
  return {std::cos(a) * std::cosh(b), -(std::sin(a) * std::sinh(b))};
}

ExprComplex complex_asin(ExprComplex z) {
  double a = z.real(), b = z.imag();
  if (b == 0.0 && std::fabs(a) <= 1.0) return {std::asin(a), 0.0};
  ExprComplex lt = asin_log(z);
  return {lt.imag(), -lt.real()};
}

ExprComplex complex_acos(ExprComplex z) {
  double a = z.real(), b = z.imag();
  if (b == 0.0 && std::fabs(a) <= 1.0) return {std::acos(a), 0.0};
  ExprComplex lt = asin_log(z);
  return {kHalfPi - lt.imag(), lt.real()};
}

ExprResult<double> lambert_w(double x, bool lower) {
  if (std::isnan(x)) return "LambertW of NaN";
  // e times the distance of x from -1/e: 1 + e x with e carried beyond
  // double precision, so that the branch point is found to rounding.
  const double c = 1.0 + kE * x + 1.4456468917292502e-16 * x;
  if (c < 0.0) {
    if (c >= -1.7763568394002505e-15) return -1.0;  // x is -1/e within rounding
    return "LambertW below -1/e has no real value";
  }
  if (lower && x >= 0.0) return "the lower branch of LambertW is real only for -1/e <= x < 0";
  if (x == 0.0) return 0.0;
  if (std::isinf(x)) return kInf;

  // Start near the branch point from its series, elsewhere from the
  // asymptotic forms; Halley's iteration then converges in a few steps.
  const double p = std::sqrt(2.0 * c);
  const double u = lower ? -p : p;
  double w;
  if (p < 0.001) {
    return branch_point_series(u);
  } else if (p < 0.5) {
    w = branch_point_series(u);
  } else if (!lower) {
    if (x < 3.0) {
      w = std::log(1.0 + x);
    } else {
      double l1 = std::log(x), l2 = std::log(l1);
      w = l1 - l2 + l2 / l1;
    }
  } else {
    double l1 = std::log(-x), l2 = std::log(-l1);
    w = l1 - l2 + l2 / l1;
  }

  constexpr double kTwoPowMinus50 = 8.881784197001252e-16;
  for (int i = 0; i < 64; ++i) {
    double e = std::exp(w);
    double f = e * (w + 1.0) - (w + 2.0) * (w * e - x) / (2.0 * (w + 1.0));
    if (f == 0.0 || !std::isfinite(f)) break;
    double step = (w * e - x) / f;
    w -= step;
    if ((std::fabs(w) + 1.0) * kTwoPowMinus50 >= std::fabs(step)) return w;
  }
  if (std::isfinite(w) && std::fabs(std::exp(w) * w - x) <= std::max(std::fabs(x), 1e-300) * 1e-13) {
    return w;
  }
  return "LambertW did not converge";
}

}  // namespace qd
