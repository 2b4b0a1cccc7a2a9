// Canonical function applications: exact special values (trigonometric
// functions at multiples of pi/6 and pi/4, inverse functions at 0 and +-1,
// exp and log as mutual inverses, Abs of numbers and even powers) and the
// sign moved out of odd functions and dropped inside even ones.
#include "sym/sym.h"

namespace qd {

namespace {

// Builds function applications through one entry, sym_func, which tries its rules in a fixed
// order: zoo and nan, Abs, exact values, then the sign rule, and a plain node only when none
// applies. Trigonometric values all come from sin_of_pi_multiple. The sign rule and abs_of call
// sym_func again with the negated argument that sym_extract_minus returns, so that function must
// never offer to turn the same argument back.
bool is_num(const Expr& x, long n) { return x.is(SymKind::Num) && x.num() == n; }

// t with x = t*pi: 0, 1 (pi itself) or the coefficient r of r*pi.
std::optional<mpq_class> pi_multiple(const Expr& x) {
  // Matches structure only: a product must be exactly a number followed by pi, the order canonical
  // products keep. Something like 2*pi*x gives nullopt.
  if (x.is_zero()) return mpq_class(0);
  if (x.is(SymKind::Pi)) return mpq_class(1);
  if (x.is(SymKind::Mul) && x.args().size() == 2 && x.args()[0].is(SymKind::Num) &&
      x.args()[1].is(SymKind::Pi)) {
    return x.args()[0].num();
  }
  return std::nullopt;
}

Expr pi_over(long d) { return sym_div(Expr::pi(), Expr::integer(d)); }

// Relies on the six trigonometric kinds coming first in FuncKind; a new kind placed before Cot
// would be treated as one of them.
bool is_trig(FuncKind k) { return k <= FuncKind::Cot; }
// Functions whose argument's sign moves out: f(-y) = -f(y).
bool is_odd(FuncKind k) {
  switch (k) {
    case FuncKind::Sin:
    case FuncKind::Tan:
    case FuncKind::Csc:
    case FuncKind::Cot:
    case FuncKind::Asin:
    case FuncKind::Atan:
    case FuncKind::Sinh:
    case FuncKind::Tanh: return true;
    default: return false;
  }
}
// Functions whose argument's sign drops: f(-y) = f(y). Abs is handled apart.
bool is_even(FuncKind k) { return k == FuncKind::Cos || k == FuncKind::Sec || k == FuncKind::Cosh; }

// Derives all six functions from two sines, as cos(t*pi) = sin((t + 1/2)*pi). For t = 1/3 the sine
// is sqrt(3)/2; the cosine is looked up at 5/6, which folds to 1/6 and gives 1/2, so tan is
// sqrt(3).
std::optional<Expr> trig_special(FuncKind k, const mpq_class& t) {
  std::optional<Expr> s = sin_of_pi_multiple(t);
  if (!s) return std::nullopt;
  std::optional<Expr> c = sin_of_pi_multiple(t + mpq_class(1, 2));
  if (!c) return std::nullopt;
  switch (k) {
    case FuncKind::Sin: return *s;
    case FuncKind::Cos: return *c;
    // A zero divisor marks a pole, as for t = 1/2, and is answered with zoo before any division.
    case FuncKind::Tan: return c->is_zero() ? Expr::zoo() : sym_div(*s, *c);
    case FuncKind::Sec: return c->is_zero() ? Expr::zoo() : sym_div(Expr::integer(1), *c);
    case FuncKind::Csc: return s->is_zero() ? Expr::zoo() : sym_div(Expr::integer(1), *s);
    default: return s->is_zero() ? Expr::zoo() : sym_div(*c, *s);  // cot
  }
}

// Special values of the kinds that are not trigonometric; nullopt when the
// argument has none.
std::optional<Expr> other_special(FuncKind k, const Expr& x) {
  switch (k) {
    case FuncKind::Asin:
      if (x.is_zero()) return Expr::integer(0);
      if (is_num(x, 1)) return pi_over(2);
      if (is_num(x, -1)) return sym_neg(pi_over(2));
      return std::nullopt;
    case FuncKind::Atan:
      if (x.is_zero()) return Expr::integer(0);
      if (is_num(x, 1)) return pi_over(4);
      if (is_num(x, -1)) return sym_neg(pi_over(4));
      return std::nullopt;
    case FuncKind::Sinh:
    case FuncKind::Tanh:
      if (x.is_zero()) return Expr::integer(0);
      return std::nullopt;
    case FuncKind::Acos:
      if (x.is_zero()) return pi_over(2);
      if (is_num(x, 1)) return Expr::integer(0);
      // Acos is neither odd nor even, so no later sign rule would handle -1.
      if (is_num(x, -1)) return Expr::pi();
      return std::nullopt;
    case FuncKind::Cosh:
      if (x.is_zero()) return Expr::integer(1);
      return std::nullopt;
    case FuncKind::Exp:
      if (x.is_zero()) return Expr::integer(1);
      if (is_num(x, 1)) return Expr::e();
      if (x.is_func(FuncKind::Log)) return x.arg();
      return std::nullopt;
    case FuncKind::Log:
      if (is_num(x, 1)) return Expr::integer(0);
      if (x.is_zero()) return Expr::zoo();
      if (x.is(SymKind::E)) return Expr::integer(1);
      if (x.is_func(FuncKind::Exp)) return x.arg();
      return std::nullopt;
    default: return std::nullopt;
  }
}

Expr abs_of(const Expr& x) {
  if (x.is(SymKind::Num)) return Expr::num(abs(x.num()));
  // Abs(-y) is Abs(y), and the new call gives y the full set of rules.
  if (std::optional<Expr> y = sym_extract_minus(x)) return sym_func(FuncKind::Abs, *y);
  // An even power is never negative; Abs of Abs is itself.
  if (x.is(SymKind::Pow) && x.exponent().is_integer() &&
      mpz_even_p(x.exponent().num().get_num().get_mpz_t())) {
    return x;
  }
  if (x.is_func(FuncKind::Abs)) return x;
  return Expr::make_func(FuncKind::Abs, x);
}

}  // namespace

Expr sym_func(FuncKind k, const Expr& x) {
  // Handled before the rules below, which would otherwise multiply or compare zoo as if it were an
  // ordinary argument.
  if (x.is(SymKind::Zoo)) return k == FuncKind::Log || k == FuncKind::Abs ? Expr::zoo() : Expr::nan();
  if (x.is(SymKind::NaN)) return Expr::nan();
  if (k == FuncKind::Abs) return abs_of(x);
  if (is_trig(k)) {
    // A multiple with no exact value, such as -pi/5, falls through to the sign rule, so sin(-pi/5)
    // still becomes -sin(pi/5).
    if (std::optional<mpq_class> t = pi_multiple(x)) {
      if (std::optional<Expr> v = trig_special(k, *t)) return std::move(*v);
    }
  } else if (std::optional<Expr> v = other_special(k, x)) {
    return std::move(*v);
  }
  if (is_odd(k) || is_even(k)) {
    if (std::optional<Expr> y = sym_extract_minus(x)) {
      // Calls sym_func and not make_func, so that the negated argument can still meet an exact
      // value.
      Expr f = sym_func(k, *y);
      return is_odd(k) ? sym_neg(f) : f;
    }
  }
  return Expr::make_func(k, x);
}

// Folds r into [0, 1/2] by the symmetries of the sine and looks up five values there; others give
// nullopt. For r = 7/4, t starts at 7/4, drops to 3/4 with the sign flipped, then mirrors to 1/4,
// so the result is -sqrt(2)/2.
std::optional<Expr> sin_of_pi_multiple(const mpq_class& r) {
  // t = r mod 2 in [0, 2).
  const mpz_class two_den = 2 * r.get_den();
  mpz_class rem_num;
  // Floor division keeps the remainder non-negative for negative r: -7/6 gives -7 mod 12 = 5,
  // hence t = 5/6. A truncated remainder would break the range tests below.
  mpz_fdiv_r(rem_num.get_mpz_t(), r.get_num().get_mpz_t(), two_den.get_mpz_t());
  mpq_class t(rem_num, r.get_den());
  t.canonicalize();
  long sign = 1;
  if (t >= 1) {
    t -= 1;
    sign = -1;
  }
  // Uses sin(pi - a) = sin(a), so 5/6 becomes 1/6.
  if (t > mpq_class(1, 2)) t = 1 - t;
  Expr value;
  if (sgn(t) == 0) {
    value = Expr::integer(0);
  } else if (t == mpq_class(1, 6)) {
    value = Expr::rational(1, 2);
  } else if (t == mpq_class(1, 4)) {
    value = sym_product({sym_pow(Expr::integer(2), Expr::rational(1, 2)), sym_pow(Expr::integer(2), Expr::integer(-1))});
  } else if (t == mpq_class(1, 3)) {
    value = sym_product({sym_pow(Expr::integer(3), Expr::rational(1, 2)), sym_pow(Expr::integer(2), Expr::integer(-1))});
  } else if (t == mpq_class(1, 2)) {
    value = Expr::integer(1);
  } else {
    return std::nullopt;
  }
  return sym_product({Expr::integer(sign), std::move(value)});
}

// For a sum, the first term that is not a plain number decides: 3 - x looks negative, -3 + x does
// not.
bool sym_looks_negative(const Expr& x) {
  if (sgn(sym_split_coeff(x).first) < 0) return true;
  if (x.is(SymKind::Add)) {
    for (const Expr& t : x.args()) {
      if (!t.is(SymKind::Num)) return sgn(sym_split_coeff(t).first) < 0;
    }
  }
  return false;
}

std::optional<Expr> sym_extract_minus(const Expr& x) {
  if (!sym_looks_negative(x)) return std::nullopt;
  Expr y = sym_product({Expr::integer(-1), x});
  // Of a sum and its negation that both look negative, the one that sorts
  // first stays.
  if (sym_looks_negative(y) && sym_cmp(y, x) > 0) return std::nullopt;
  return y;
}

bool sym_has_symbol(const Expr& x, std::string_view name) {
  switch (x.kind()) {
    case SymKind::Symbol: return x.name() == name;
    case SymKind::Add:
    case SymKind::Mul:
      for (const Expr& c : x.args()) {
        if (sym_has_symbol(c, name)) return true;
      }
      return false;
    case SymKind::Pow: return sym_has_symbol(x.base(), name) || sym_has_symbol(x.exponent(), name);
    case SymKind::Func: return sym_has_symbol(x.arg(), name);
    default: return false;
  }
}

// Tells constants such as sqrt(2) + pi from expressions with an unknown; zoo and nan count as
// symbol-free too.
bool sym_is_symbol_free(const Expr& x) {
  switch (x.kind()) {
    case SymKind::Symbol: return false;
    case SymKind::Add:
    case SymKind::Mul:
      for (const Expr& c : x.args()) {
        if (!sym_is_symbol_free(c)) return false;
      }
      return true;
    case SymKind::Pow: return sym_is_symbol_free(x.base()) && sym_is_symbol_free(x.exponent());
    case SymKind::Func: return sym_is_symbol_free(x.arg());
    default: return true;
  }
}

}  // namespace qd
