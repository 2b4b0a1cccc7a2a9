// expr.h: expression trees of the model pack. A tree is read once from its
// JSON form into an immutable ExprNode and evaluated as often as needed over a
// map from symbol name to double, as a complex number.
//
//   JsonParseResult j = json_parse(R"({"*": [{"n": 2}, {"^": [{"s": "x"}, {"q": [1, 2]}]}]})");
//   ExprResult<ExprNode> e = expr_node_from_json(*j);   // 2 * x^(1/2)
//   if (!e.ok()) return e.error();                       // "bad list", ...
//   ExprResult<ExprComplex> v = expr_eval(*e, {{"x", -4.0}});
//   // v->real() == 0 (about), v->imag() == 4
//
//   expr_log10_estimate(*e, values);   // log10 |value|, also past the double range
//
// JSON forms of the nodes:
//   {"n": 2.5}  {"k": "e"} {"k": "pi"}   a number
//   {"q": [p, q]}                          a ratio, numerator and denominator kept
//   {"c": [re, im]}                        a complex constant
//   {"s": "name"}                          a symbol, looked up in the value map
//   {"+": [...]}  {"*": [...]}             a sum, a product
//   {"^": [base, exponent]}                a power
//   {"f": "sin", "a": [...]}               a call of one of the functions below;
//                                          {"f": "LambertW", "a": [x, {"n": -1}]}
//                                          takes the lower branch
//
// Nothing here is symbolic algebra: no simplification, no derivatives. Trees
// never change after they are built, so one tree may be evaluated on any
// number of threads at once; evaluation keeps no state. Overflow, division by
// zero and undefined real operations are no errors: they give infinities or
// NaN in the complex value, and callers test for finiteness.
#pragma once

#include <cmath>
#include <complex>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "json/json.h"
#include "text/result.h"

namespace qd {

// A value of an expression. Only a pair of doubles: the arithmetic on it is
// written out in expr_eval.cpp, because the rules for real operands, zero
// signs and branch cuts are ours, not std::complex's.
using ExprComplex = std::complex<double>;

inline bool expr_finite(ExprComplex z) { return std::isfinite(z.real()) && std::isfinite(z.imag()); }
// hypot(x, 0) is |x| exactly; most values are real.
inline double expr_modulus(ExprComplex z) {
  return z.imag() == 0.0 ? std::fabs(z.real()) : std::hypot(z.real(), z.imag());
}

// The symbol values an expression is evaluated over.
using ExprValues = std::unordered_map<std::string, double>;

// The functions a Call may name. The numbers are part of the format's
// definition and must not change.
enum class ExprFunction : uint8_t {
  Sin = 0,
  Cos = 1,
  Tan = 2,
  Asin = 3,
  Acos = 4,
  Atan = 5,
  Exp = 6,
  Expm1 = 7,
  Log = 8,  // natural logarithm
  Log1p = 9,
  Abs = 10,
  Sinh = 11,
  Cosh = 12,
  Tanh = 13,
  LambertW = 14,       // principal branch, W >= -1
  LambertWLower = 15,  // branch -1, W <= -1
};

// The name a Call writes for the function ("LambertW" for both branches).
std::string_view expr_function_name(ExprFunction f);

// Declared order is the order of the payload alternatives.
enum class ExprKind : uint8_t { Number, Ratio, Complex, Symbol, Sum, Product, Power, Call };

class ExprNode;
// Children are shared, never changed: copying a tree copies handles.
using ExprRef = std::shared_ptr<const ExprNode>;

class ExprNode {
 public:
  struct Number {
    double value = 0.0;
  };
  // Kept as two numbers: a power whose exponent is the ratio 1/3 or -1/3
  // takes the real cube root of a non-negative real base.
  struct Ratio {
    double num = 0.0;
    double den = 1.0;
  };
  struct Complex {
    double re = 0.0;
    double im = 0.0;
  };
  struct Symbol {
    std::string name;  // may be empty
  };
  struct Sum {
    std::vector<ExprRef> terms;
  };
  struct Product {
    std::vector<ExprRef> factors;
  };
  struct Power {
    ExprRef base;
    ExprRef exponent;
  };
  struct Call {
    ExprFunction function = ExprFunction::Sin;
    // The first argument is the one evaluated; a LambertW read with a branch
    // keeps the branch node as a second argument.
    std::vector<ExprRef> args;
  };
  using Payload = std::variant<Number, Ratio, Complex, Symbol, Sum, Product, Power, Call>;

  // Builders, for trees made by code (the reader uses them too). Children
  // are taken by value and shared.
  static ExprNode number(double value);
  static ExprNode ratio(double num, double den);
  static ExprNode complex(double re, double im);
  static ExprNode symbol(std::string name);
  static ExprNode sum(std::vector<ExprNode> terms);
  static ExprNode product(std::vector<ExprNode> factors);
  static ExprNode power(ExprNode base, ExprNode exponent);
  static ExprNode call(ExprFunction function, std::vector<ExprNode> args);

  ExprKind kind() const { return static_cast<ExprKind>(payload_.index()); }
  const Payload& payload() const { return payload_; }
  // The payload when it is of this alternative, else nullptr.
  template <class T>
  const T* as() const {
    return std::get_if<T>(&payload_);
  }

 private:
  // Built in place: going through a Payload temporary costs a move.
  template <class T>
  explicit ExprNode(T alternative) : payload_(std::in_place_type<T>, std::move(alternative)) {}
  Payload payload_;
};

// A value or the message that says why there is none.
template <class T>
using ExprResult = Result<T, std::string>;

// Reads one tree. The first of these keys that applies decides the node:
// "n", "k" (when a string), "q" (when an array), "c", "s", "+", "*", "^", and
// last "f" with "a". Messages:
//   "an expression node must be an object", "bad number",
//   "unknown constant {name}", "bad ratio", "bad complex", "bad symbol",
//   "bad list", "bad power", "unknown expression node",
//   "unsupported function {name}", "bad arguments", "bad LambertW arguments",
//   "bad LambertW branch", "unsupported LambertW branch {number}".
// "bad ratio" (a "q" array of fewer than two items), "bad complex" for a "c"
// array of fewer than two items, and "bad arguments" (a call without
// arguments) refuse data that no well-formed pack holds. Never throws.
ExprResult<ExprNode> expr_node_from_json(const JsonValue& json);

// Reads an array of trees in order; the first failing item's message, or
// "bad list" when the value is not an array.
ExprResult<std::vector<ExprNode>> expr_node_list_from_json(const JsonValue& json);

// Evaluates a tree. Messages: "no value for {symbol}", "complex atan",
// "LambertW of a complex number" and those of lambert_w. The first failing
// child decides the message.
ExprResult<ExprComplex> expr_eval(const ExprNode& node, const ExprValues& values);

// The complex elementary functions of the evaluator, principal branches. A
// real argument (imaginary part zero) takes the real C function where its
// value is real; for a negative real a the sign of the zero imaginary part
// picks the side of the cut of log.
ExprComplex complex_log(ExprComplex z);
// z^w; for a real base with a real exponent, C pow whenever the result is
// real (a > 0, or an integer exponent); 0^w is 0 for w > 0.
ExprComplex complex_pow(ExprComplex z, ExprComplex w);
ExprComplex complex_exp(ExprComplex z);
ExprComplex complex_sin(ExprComplex z);
ExprComplex complex_cos(ExprComplex z);
ExprComplex complex_asin(ExprComplex z);
ExprComplex complex_acos(ExprComplex z);

// The real Lambert W function: w with w e^w = x, on the principal branch
// (x >= -1/e, w >= -1) or the lower branch (-1/e <= x < 0, w <= -1). Messages:
//   "LambertW of NaN", "LambertW below -1/e has no real value",
//   "the lower branch of LambertW is real only for -1/e <= x < 0",
//   "LambertW did not converge".
ExprResult<double> lambert_w(double x, bool lower);

// --- error bounds, magnitudes and signs -------------------------------------
//
// The formula road must tell a value that double precision computes reliably
// from one that cancellation, overflow or underflow destroyed, and must still
// say how large a result is when a double cannot hold it.

// A value with an absolute bound on its rounding error (not negative;
// infinite when nothing is known).
struct ExprBounded {
  ExprComplex value;
  double bound = 0.0;
};

// The unit of rounding of the error analysis, 2^-52.
inline constexpr double kExprRoundingUnit = 2.220446049250313e-16;

// Evaluates a tree with a running error bound. Values are expr_eval's, except
// that every power is complex_pow of base and exponent: the real cube-root
// rule for the exponents 1/3 and -1/3 is not applied. A call's value is
// expr_eval's of the whole call, its bound its argument's bound carried
// through the function's derivative. Messages are expr_eval's.
ExprResult<ExprBounded> expr_eval_bounded(const ExprNode& node, const ExprValues& values);

// The bounded value is finite and its bound at most half its modulus; a
// zero value is reliable only with a zero bound (1 + (-1) is not).
bool expr_value_reliable(const ExprNode& node, const ExprValues& values);

// Whether expr_log10_estimate can be believed to within half a decade (or a
// relative 1e-9 of a very large estimate).
bool expr_magnitude_trustworthy(const ExprNode& node, const ExprValues& values);

// The sign of the value, +1.0 or -1.0, also when the value overflows (the
// sign of a sum out of range is that of its dominant term); nullopt when it
// cannot be told.
std::optional<double> expr_sign(const ExprNode& node, const ExprValues& values);

// Whether a call of log1p occurs anywhere in the tree.
bool expr_contains_log1p(const ExprNode& node);

// log10 |value| when expr_eval gives a finite, non-zero value (a subnormal
// one too); nullopt otherwise.
std::optional<double> expr_log10_direct(const ExprNode& node, const ExprValues& values);

// An estimate of log10 |value| that survives overflow and underflow: powers
// multiply the base's estimate by a real exponent, exp(a) gives a / ln 10,
// products add, and a sum whose value is out of range takes its largest term
// when that term is alone and more than 17 decades above the next. nullopt
// when no estimate can be made; never NaN.
std::optional<double> expr_log10_estimate(const ExprNode& node, const ExprValues& values);

}  // namespace qd
