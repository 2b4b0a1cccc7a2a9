// The math-module functions by name, round() with one argument and the
// magnitude of a complex number. The elementary functions are the C library's;
// the argument handling, domains, overflow, gamma and lgamma are our own so
// that every platform gives Python's answers.
#include "runtime/pymath.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "text/num_text.h"
#include "runtime/py_ops.h"
#include "runtime/pyfrac.h"

namespace qd {

namespace {

PyError domain_error() { return py_value_error("math domain error"); }
PyError nan_to_int_error() { return py_value_error("cannot convert float NaN to integer"); }

// A whole, finite double as an int, or a big int beyond 64 bits.
PyValue int_from_whole_double(double r) {
  if (std::fabs(r) < kWholeFitsInt64) return PyValue::from_int(static_cast<int64_t>(r));
  return py_int_from_bigint(bigint_from_double(r));
}

// ---------------------------------------------------------------------------
// Big integers beyond the double range: logarithms from the bit length.

// The top 64 bits of |n| rounded to a double, and the count of lower bits
// dropped. With `sticky`, a dropped non-zero bit is folded into the lowest
// kept bit, which makes the hardware's uint64 -> double rounding the correct
// rounding of the whole number: that bit sits far below the 53-bit point.
double top_bits_to_double(const mpz_class& magnitude, bool sticky, uint64_t& shift) {
  const size_t bits = mpz_sizeinbase(magnitude.get_mpz_t(), 2);
  shift = bits > 64 ? bits - 64 : 0;
  mpz_class top = magnitude >> shift;
  uint64_t t = 0;
  mpz_export(&t, nullptr, -1, sizeof t, 0, 0, top.get_mpz_t());
  if (sticky && shift > 0 && mpz_scan1(magnitude.get_mpz_t(), 0) < shift) t |= 1;
  return static_cast<double>(t);
}

// Whether |n| rounds to infinity as a double: its top 64 bits rounded to a
// double and scaled by the count of lower bits.
bool bigint_beyond_double(const mpz_class& n) {
  mpz_class magnitude = abs(n);
  uint64_t shift = 0;
  const double top = top_bits_to_double(magnitude, false, shift);
  if (shift > 4096) return true;
  return std::isinf(std::ldexp(top, static_cast<int>(shift)));
}

// log, log2 or log10 of a positive big integer n = u * 2^m, 0.5 <= u <= 1:
// the named logarithm of u plus m times the logarithm of 2.
double bigint_log(PyMathFn fn, const mpz_class& n) {
  const size_t m_bits = mpz_sizeinbase(n.get_mpz_t(), 2);
  uint64_t shift = 0;
  // u = n / 2^m: the top bits over 2^64, rounded once to 53 bits.
  const double top = top_bits_to_double(n, true, shift);
  double u = std::ldexp(top, -static_cast<int>(m_bits - shift));
  double m = static_cast<double>(m_bits);
  if (u == 1.0) {
    u = 0.5;
    m += 1.0;
  }
  if (fn == PyMathFn::Log2) return std::log2(u) + m;
  if (fn == PyMathFn::Log10) return std::log10(u) + m * 0.3010299956639812;
  return std::log(u) + m * 0.6931471805599453;
}

// ---------------------------------------------------------------------------
// gamma and lgamma by the Lanczos approximation, with sin(pi x) computed
// exactly in its argument so that poles and zeros come out right.

constexpr double kPi = 3.141592653589793;
constexpr double kLogPi = 1.1447298858494002;
constexpr double kLanczosG = 6.024680040776729583740234375;
constexpr double kLanczosGMinusHalf = 5.524680040776729583740234375;
constexpr std::array<double, 13> kLanczosNum = {
    23531376880.41076,   42919803642.6491,   35711959237.35567,   17921034426.03721,
    6039542586.352028,   1439720407.3117216, 248874557.86205417,  31426415.585400194,
    2876370.6289353725,  186056.26539522348, 8071.672002365816,   210.82427775157936,
    2.5066282746310002};
constexpr std::array<double, 13> kLanczosDen = {
    0.0,      39916800.0, 120543840.0, 150917976.0, 105258076.0, 45995730.0, 13339535.0,
    2637558.0, 357423.0,  32670.0,     1925.0,      66.0,        1.0};
// gamma(n) = (n - 1)! for n = 1 .. 23, all exact as doubles.
constexpr std::array<double, 23> kGammaIntegral = {
    1.0,
    1.0,
    2.0,
    6.0,
    24.0,
    120.0,
    720.0,
    5040.0,
    40320.0,
    362880.0,
    3628800.0,
    39916800.0,
    479001600.0,
    6227020800.0,
    87178291200.0,
    1307674368000.0,
    20922789888000.0,
    355687428096000.0,
    6402373705728000.0,
    121645100408832000.0,
    2432902008176640000.0,
    51090942171709440000.0,
    1124000727777607680000.0,
};

// The rational function num(a) / den(a), a > 0. From 5 on it is evaluated in
// powers of 1/a, the same function scaled, so it cannot overflow.
double lanczos_sum(double a) {
  double num = 0.0, den = 0.0;
  if (a < 5.0) {
    for (size_t i = kLanczosNum.size(); i-- > 0;) {
      num = num * a + kLanczosNum[i];
      den = den * a + kLanczosDen[i];
    }
  } else {
    for (size_t i = 0; i < kLanczosNum.size(); ++i) {
      num = num / a + kLanczosNum[i];
      den = den / a + kLanczosDen[i];
    }
  }
  return num / den;
}

// sin(pi x) for finite x, reduced first so that whole and half-whole x give
// exact zeros and ones.
double sinpi(double x) {
  const double y = std::fmod(std::fabs(x), 2.0);
  const int n = static_cast<int>(std::round(2.0 * y));
  double r = 0.0;
  switch (n) {
    case 0: r = std::sin(kPi * y); break;
    case 1: r = std::cos(kPi * (y - 0.5)); break;
    case 2: r = std::sin(kPi * (1.0 - y)); break;
    case 3: r = -std::cos(kPi * (y - 1.5)); break;
    default: r = std::sin(kPi * (y - 2.0)); break;
  }
  return x < 0.0 ? -r : r;
}

PyResult<double> math_gamma(double x) {
  if (std::isnan(x) || x == INFINITY) return x;
  if (x == -INFINITY || x == 0.0) return domain_error();
  if (x == std::floor(x)) {
    if (x < 0.0) return domain_error();
    if (x <= static_cast<double>(kGammaIntegral.size())) {
      return kGammaIntegral[static_cast<size_t>(x) - 1];
    }
  }
  const double a = std::fabs(x);
  if (a < 1e-20) {
    const double r = 1.0 / x;
    if (std::isinf(r)) return py_overflow();
    return r;
  }
  if (a > 200.0) {
    if (x < 0.0) return 0.0 / sinpi(x);
    return py_overflow();
  }
  const double y = a + kLanczosGMinusHalf;
  // z is the rounding error of y = a + (g - 1/2), carried into the result.
  double z = a > kLanczosGMinusHalf ? (y - a) - kLanczosGMinusHalf
                                    : (y - kLanczosGMinusHalf) - a;
  z = z * kLanczosG / y;
  double r = 0.0;
  if (x < 0.0) {
    r = -kPi / sinpi(a) / a * std::exp(y) / lanczos_sum(a);
    r -= z * r;
    if (a < 140.0) {
      r /= std::pow(y, a - 0.5);
    } else {
      // y^(a - 1/2) alone would overflow; its square root does not.
      const double s = std::pow(y, a / 2.0 - 0.25);
      r /= s;
      r /= s;
    }
  } else {
    r = lanczos_sum(a) / std::exp(y);
    r += z * r;
    if (a < 140.0) {
      r *= std::pow(y, a - 0.5);
    } else {
      const double s = std::pow(y, a / 2.0 - 0.25);
      r *= s;
      r *= s;
    }
  }
  if (std::isinf(r)) return py_overflow();
  return r;
}

PyResult<double> math_lgamma(double x) {
  if (std::isnan(x)) return x;
  if (std::isinf(x)) return INFINITY;
  if (x == std::floor(x) && x <= 2.0) {
    if (x <= 0.0) return domain_error();
    return 0.0;
  }
  const double a = std::fabs(x);
  if (a < 1e-20) return -std::log(a);
  double r = std::log(lanczos_sum(a)) - kLanczosG;
  r += (a - 0.5) * (std::log(a + kLanczosG - 0.5) - 1.0);
  if (x < 0.0) r = kLogPi - std::log(std::fabs(sinpi(a))) - std::log(a) - r;
  if (std::isinf(r)) return py_overflow();
  return r;
}

// ---------------------------------------------------------------------------
// The table of one-argument functions on a double.

enum class Rule : uint8_t {
  Plain,         // no domain restriction
  Periodic,      // an infinite argument is a domain error
  UnitInterval,  // |x| > 1 or NaN is a domain error
  Overflowing,   // the overflow rule of exp and the hyperbolics
  AtLeastOne,    // x < 1 is a domain error
  OpenUnit,      // |x| >= 1 is a domain error
  Positive,      // x <= 0 is a domain error
  AboveMinusOne, // x <= -1 is a domain error
  NonNegative,   // x < 0 is a domain error
};

struct MathFn {
  double (*fn)(double);
  Rule rule;
};

double fn_radians(double x) { return x * 0.017453292519943295; }
double fn_degrees(double x) { return x * 57.29577951308232; }

// The C functions are overloaded in <cmath>; these pick the double ones.
template <double (*F)(double)>
double c_fn(double x) {
  return F(x);
}

// Indexed by PyMathFn, from Sin to Degrees.
const MathFn kMathFns[] = {
    {c_fn<std::sin>, Rule::Periodic},
    {c_fn<std::cos>, Rule::Periodic},
    {c_fn<std::tan>, Rule::Periodic},
    {c_fn<std::asin>, Rule::UnitInterval},
    {c_fn<std::acos>, Rule::UnitInterval},
    {c_fn<std::atan>, Rule::Plain},
    {c_fn<std::tanh>, Rule::Plain},
    {c_fn<std::asinh>, Rule::Plain},
    {c_fn<std::erf>, Rule::Plain},
    {c_fn<std::erfc>, Rule::Plain},
    {c_fn<std::sinh>, Rule::Overflowing},
    {c_fn<std::cosh>, Rule::Overflowing},
    {c_fn<std::exp>, Rule::Overflowing},
    {c_fn<std::expm1>, Rule::Overflowing},
    {c_fn<std::acosh>, Rule::AtLeastOne},
    {c_fn<std::atanh>, Rule::OpenUnit},
    {c_fn<std::log>, Rule::Positive},
    {c_fn<std::log2>, Rule::Positive},
    {c_fn<std::log10>, Rule::Positive},
    {c_fn<std::log1p>, Rule::AboveMinusOne},
    {c_fn<std::sqrt>, Rule::NonNegative},
    {c_fn<std::fabs>, Rule::Plain},
    {fn_radians, Rule::Plain},
    {fn_degrees, Rule::Plain},
};

PyResult<PyValue> apply_rule(const MathFn& f, double x) {
  bool domain = false;
  switch (f.rule) {
    case Rule::Plain: break;
    case Rule::Periodic: domain = std::isinf(x); break;
    case Rule::UnitInterval: domain = std::isnan(x) || std::fabs(x) > 1.0; break;
    case Rule::AtLeastOne: domain = x < 1.0; break;
    case Rule::OpenUnit: domain = std::fabs(x) >= 1.0; break;
    case Rule::Positive: domain = x <= 0.0; break;
    case Rule::AboveMinusOne: domain = x <= -1.0; break;
    case Rule::NonNegative: domain = x < 0.0; break;
    case Rule::Overflowing: {
      const double r = f.fn(x);
      if (std::isfinite(x) && std::isnan(r)) return domain_error();
      if (std::isfinite(x) && std::isinf(r)) return py_overflow();
      return PyValue::from_float(r);
    }
  }
  if (domain) return domain_error();
  return PyValue::from_float(f.fn(x));
}

enum class Rounding : uint8_t { Floor, Ceil, Trunc };

std::optional<Rounding> rounding_of(PyMathFn fn) {
  switch (fn) {
    case PyMathFn::Floor: return Rounding::Floor;
    case PyMathFn::Ceil: return Rounding::Ceil;
    case PyMathFn::Trunc: return Rounding::Trunc;
    default: return std::nullopt;
  }
}

// Indexed by PyMathFn.
constexpr std::string_view kMathNames[] = {
    "sin",   "cos",   "tan",   "asin",    "acos",    "atan",   "tanh",  "asinh",
    "erf",   "erfc",  "sinh",  "cosh",    "exp",     "expm1",  "acosh", "atanh",
    "log",   "log2",  "log10", "log1p",   "sqrt",    "fabs",   "radians", "degrees",
    "floor", "ceil",  "trunc", "gamma",   "lgamma",  "isnan",  "isinf", "isfinite",
};
static_assert(std::size(kMathNames) == size_t(PyMathFn::IsFinite) + 1);
static_assert(std::size(kMathFns) == size_t(PyMathFn::Degrees) + 1);

// floor, ceil or trunc of an exact rational, exactly.
PyValue round_fraction(const mpq_class& q, Rounding how) {
  mpz_class r;
  switch (how) {
    case Rounding::Floor: mpz_fdiv_q(r.get_mpz_t(), q.get_num_mpz_t(), q.get_den_mpz_t()); break;
    case Rounding::Ceil: mpz_cdiv_q(r.get_mpz_t(), q.get_num_mpz_t(), q.get_den_mpz_t()); break;
    case Rounding::Trunc: mpz_tdiv_q(r.get_mpz_t(), q.get_num_mpz_t(), q.get_den_mpz_t()); break;
  }
  return py_int_from_bigint(r);
}

PyResult<PyValue> round_double(const PyValue& arg, double x, Rounding how) {
  if (arg.is(PyTag::Int)) return arg;
  if (arg.is(PyTag::Bool)) return PyValue::from_int(arg.as_int());
  if (std::isnan(x)) return nan_to_int_error();
  if (std::isinf(x)) return py_overflow();
  switch (how) {
    case Rounding::Floor: return int_from_whole_double(std::floor(x));
    case Rounding::Ceil: return int_from_whole_double(std::ceil(x));
    case Rounding::Trunc: break;
  }
  return int_from_whole_double(std::trunc(x));
}

PyResult<PyValue> float_result(PyResult<double> r) {
  if (!r.ok()) return std::move(r).error();
  return PyValue::from_float(*r);
}

}  // namespace

std::optional<PyMathFn> pymath_find(std::string_view name) {
  for (size_t i = 0; i < std::size(kMathNames); ++i) {
    if (kMathNames[i] == name) return static_cast<PyMathFn>(i);
  }
  return std::nullopt;
}

PyResult<PyValue> pymath_call_general(PyMathFn fn, const PyValue& arg) {
  const std::optional<Rounding> rounding = rounding_of(fn);
  if (arg.is(PyTag::BigInt)) {
    if (rounding) return arg;
    const bool is_log = fn == PyMathFn::Log || fn == PyMathFn::Log2 || fn == PyMathFn::Log10;
    if (is_log && bigint_beyond_double(arg.bigint())) {
      if (sgn(arg.bigint()) < 0) return domain_error();
      return PyValue::from_float(bigint_log(fn, arg.bigint()));
    }
  } else if (arg.is(PyTag::Fraction) && rounding) {
    return round_fraction(arg.fraction(), *rounding);
  }

  QD_TRY(const double x, py_to_f64(arg));
  if (rounding) return round_double(arg, x, *rounding);
  if (fn <= PyMathFn::Degrees) return apply_rule(kMathFns[size_t(fn)], x);
  switch (fn) {
    case PyMathFn::Gamma: return float_result(math_gamma(x));
    case PyMathFn::Lgamma: return float_result(math_lgamma(x));
    case PyMathFn::IsNan: return PyValue::from_bool(std::isnan(x));
    case PyMathFn::IsInf: return PyValue::from_bool(std::isinf(x));
    default: return PyValue::from_bool(std::isfinite(x));
  }
}

PyResult<PyValue> pymath_call(std::string_view name, const PyValue& arg) {
  if (const std::optional<PyMathFn> fn = pymath_find(name)) return pymath_call(*fn, arg);
  // An argument without a float conversion is reported before the name.
  QD_TRY(const double x, py_to_f64(arg));
  (void)x;
  return py_unsupported("math." + std::string(name));
}

PyResult<PyValue> py_round(const PyValue& v) {
  if (v.is(PyTag::Int) || v.is(PyTag::BigInt)) return v;
  if (v.is(PyTag::Fraction)) return py_int_from_bigint(fraction_round_half_even(v.fraction()));
  QD_TRY(const double x, py_to_f64(v));
  if (std::isnan(x)) return nan_to_int_error();
  if (std::isinf(x)) return py_overflow();
  // x - floor(x) is exact for every double, so the tie test is exact too.
  double f = std::floor(x);
  const double d = x - f;
  if (d > 0.5 || (d == 0.5 && std::fmod(f, 2.0) != 0.0)) f += 1.0;
  return int_from_whole_double(f);
}

mpz_class fraction_round_half_even(const mpq_class& q) {
  mpz_class f;
  mpz_fdiv_q(f.get_mpz_t(), q.get_num_mpz_t(), q.get_den_mpz_t());
  // Compare the fractional part d = q - f with 1/2 as 2 (num - f den) : den.
  mpz_class twice_rest = 2 * (q.get_num() - f * q.get_den());
  const int c = cmp(twice_rest, q.get_den());
  if (c > 0 || (c == 0 && mpz_odd_p(f.get_mpz_t()))) f += 1;
  return f;
}

namespace {

// a + b as a sum and its exact rounding error; needs |a| >= |b|.
struct TwoSum {
  double hi, lo;
};
TwoSum fast_two_sum(double a, double b) {
  const double hi = a + b;
  return {hi, (a - hi) + b};
}

}  // namespace

double py_complex_norm(double abs_re, double abs_im, double larger, bool any_nan) {
  if (std::isinf(larger)) return larger;
  if (any_nan) return NAN;
  if (larger == 0.0) return 0.0;
  int e = 0;
  std::frexp(larger, &e);
  if (e < -1023) {
    // 2^-e would overflow: lift subnormal parts into the normal range first.
    const double up = std::ldexp(1.0, 1022);
    return py_complex_norm(abs_re * up, abs_im * up, larger * up, false) * std::ldexp(1.0, -1022);
  }
  // The squares of the scaled parts, summed with their rounding errors kept,
  // so the square root is correct to within a hair and nothing overflows.
  const double scale = std::ldexp(1.0, -e);
  double csum = 1.0, frac1 = 0.0, frac2 = 0.0;
  for (double p : {abs_re, abs_im}) {
    const double t = p * scale;
    const double hi = t * t;
    const double lo = std::fma(t, t, -hi);
    const TwoSum s = fast_two_sum(csum, hi);
    csum = s.hi;
    frac1 += lo;
    frac2 += s.lo;
  }
  double h = std::sqrt((csum - 1.0) + (frac1 + frac2));
  // One Newton step on the exact residual h^2 - sum.
  const double hi = -h * h;
  const double lo = std::fma(-h, h, -hi);
  const TwoSum s = fast_two_sum(csum, hi);
  frac1 += lo;
  frac2 += s.lo;
  const double x = (s.hi - 1.0) + (frac1 + frac2);
  h += x / (2.0 * h);
  return h / scale;
}

}  // namespace qd
