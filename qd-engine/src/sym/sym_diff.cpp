// Structural operations that rebuild an expression through the canonical
// constructors: the derivative, the expansion of products and integer powers
// of sums, simultaneous substitution, and the occurrence test.
#include "sym/sym.h"

namespace qd {

namespace {

// Short forms for the derivative table below; power(a, n, d) is a to the exponent n/d, so power(a,
// -1, 2) is one over the square root of a.
Expr f(FuncKind k, const Expr& a) { return sym_func(k, a); }
Expr power(const Expr& a, long n, long d = 1) { return sym_pow(a, Expr::rational(n, d)); }
Expr one() { return Expr::integer(1); }

// The outer derivative f'(a) of a function kind.
Expr outer_derivative(FuncKind k, const Expr& a) {
  // Gives only the outer factor of the chain rule; sym_diff multiplies it by the derivative of the
  // argument. A new FuncKind needs a case here, or it falls through to the derivative 0.
  switch (k) {
    case FuncKind::Sin: return f(FuncKind::Cos, a);
    case FuncKind::Cos: return sym_neg(f(FuncKind::Sin, a));
    case FuncKind::Tan: return sym_add(one(), power(f(FuncKind::Tan, a), 2));
    case FuncKind::Sec: return sym_mul(f(FuncKind::Sec, a), f(FuncKind::Tan, a));
    case FuncKind::Csc: return sym_neg(sym_mul(f(FuncKind::Cot, a), f(FuncKind::Csc, a)));
    case FuncKind::Cot: return sym_neg(sym_add(one(), power(f(FuncKind::Cot, a), 2)));
    case FuncKind::Asin: return power(sym_sub(one(), power(a, 2)), -1, 2);
    case FuncKind::Acos: return sym_neg(power(sym_sub(one(), power(a, 2)), -1, 2));
    case FuncKind::Atan: return power(sym_add(one(), power(a, 2)), -1);
    case FuncKind::Sinh: return f(FuncKind::Cosh, a);
    case FuncKind::Cosh: return f(FuncKind::Sinh, a);
    case FuncKind::Tanh: return sym_sub(one(), power(f(FuncKind::Tanh, a), 2));
    case FuncKind::Exp: return f(FuncKind::Exp, a);
    case FuncKind::Log: return power(a, -1);
    // a/|a|, which is 1 for positive and -1 for negative real a.
    case FuncKind::Abs: return sym_mul(a, power(f(FuncKind::Abs, a), -1));
  }
  return Expr::integer(0);
}

// The expansion with a budget of term products; nullopt once it is spent.
struct Expander {
  // One allowance shared by the whole recursion: every mul at any depth draws from it and nothing
  // is given back.
  uint64_t budget;

  // Distributes one sum over another: (x + 1)*(x + 2) costs 4 products, and sym_sum merges them
  // into x**2 + 3*x + 2. An operand that is not a sum counts as a single term through a span over
  // the parameter itself, with no copy.
  std::optional<Expr> mul(const Expr& a, const Expr& b) {
    std::span<const Expr> ta = a.is(SymKind::Add) ? a.args() : std::span<const Expr>(&a, 1);
    std::span<const Expr> tb = b.is(SymKind::Add) ? b.args() : std::span<const Expr>(&b, 1);
    const uint64_t n = uint64_t(ta.size()) * tb.size();
    // Tested before the subtraction, since the unsigned budget would otherwise wrap around to a
    // huge value. It also comes before the reserve, so a refused product allocates nothing.
    if (n > budget) return std::nullopt;
    budget -= n;
    Exprs products;
    products.reserve(n);
    for (const Expr& x : ta) {
      for (const Expr& y : tb) products.push_back(sym_product({x, y}));
    }
    return sym_sum(std::move(products));
  }

  // Works bottom up: children are expanded first, then recombined. A nullopt from any depth is
  // passed straight up, so the caller never gets a partly expanded result.
  std::optional<Expr> expand(const Expr& e) {
    switch (e.kind()) {
      case SymKind::Add: {
        Exprs terms;
        for (const Expr& t : e.args()) {
          std::optional<Expr> x = expand(t);
          if (!x) return std::nullopt;
          terms.push_back(std::move(*x));
        }
        return sym_sum(std::move(terms));
      }
      case SymKind::Mul: {
        // Starting from 1 means the first factor also costs its number of terms: x*(x + 1) spends
        // 1 and then 2, so 3 in total.
        Expr acc = one();
        for (const Expr& factor : e.args()) {
          std::optional<Expr> x = expand(factor);
          if (!x) return std::nullopt;
          std::optional<Expr> next = mul(acc, *x);
          if (!next) return std::nullopt;
          acc = std::move(*next);
        }
        return acc;
      }
      case SymKind::Pow: {
        std::optional<Expr> b = expand(e.base());
        if (!b) return std::nullopt;
        const Expr& p = e.exponent();
        // Only a sum raised to a whole power from 1 to 64 is multiplied out; other powers are
        // rebuilt with the expanded base. The exponent itself is not expanded. The test looks at
        // the expanded base, so a product that turned into a sum also qualifies.
        if (b->is(SymKind::Add) && p.is_integer() && sgn(p.num()) > 0 && p.num() <= 64) {
          Expr acc = one();
          // Repeated multiplication, each step charged to the budget: (x + 1)**3 spends 2, 4 and 6
          // products, 12 in all, because like terms merge between steps.
          for (long i = p.num().get_num().get_si(); i > 0; --i) {
            std::optional<Expr> next = mul(acc, *b);
            if (!next) return std::nullopt;
            acc = std::move(*next);
          }
          return acc;
        }
        return sym_pow(*b, p);
      }
      case SymKind::Func: {
        std::optional<Expr> a = expand(e.arg());
        if (!a) return std::nullopt;
        return sym_func(e.func(), *a);
      }
      default: return e;
    }
  }
};

}  // namespace

Expr sym_diff(const Expr& e, std::string_view v) {
  switch (e.kind()) {
    case SymKind::Num:
    case SymKind::Pi:
    case SymKind::E: return Expr::integer(0);
    // Other symbols count as constants, so this is a partial derivative.
    case SymKind::Symbol: return Expr::integer(e.name() == v ? 1 : 0);
    case SymKind::Zoo:
    case SymKind::NaN: return Expr::nan();
    case SymKind::Add: {
      Exprs terms;
      terms.reserve(e.args().size());
      for (const Expr& t : e.args()) terms.push_back(sym_diff(t, v));
      return sym_sum(std::move(terms));
    }
    case SymKind::Mul: {
      // Product rule: one term per factor, with that factor replaced by its derivative. For 3*x**2
      // the factor 3 has derivative 0 and is skipped, and x**2 gives 2*x, so the sum is 6*x.
      std::span<const Expr> fs = e.args();
      Exprs terms;
      for (size_t j = 0; j < fs.size(); ++j) {
        Expr d = sym_diff(fs[j], v);
        if (d.is_zero()) continue;
        Exprs factors;
        factors.reserve(fs.size());
        for (size_t i = 0; i < fs.size(); ++i) {
          if (i != j) factors.push_back(fs[i]);
        }
        factors.push_back(std::move(d));
        terms.push_back(sym_product(std::move(factors)));
      }
      return sym_sum(std::move(terms));
    }
    case SymKind::Pow: {
      const Expr& b = e.base();
      const Expr& p = e.exponent();
      Expr dp = sym_diff(p, v);
      Expr db = sym_diff(b, v);
      // Power rule for an exponent whose derivative is 0: x**3 gives 3 * x**2 * 1. Handling it
      // first keeps log(b) out of ordinary powers.
      if (dp.is_zero()) return sym_product({p, sym_pow(b, sym_add(p, Expr::integer(-1))), db});
      // General case, b**p * (p' * log(b) + p * b' / b). For x**x the bracket is log(x) + 1; for
      // 2**x the second part vanishes and log(2) remains.
      Expr inner = sym_add(sym_mul(dp, f(FuncKind::Log, b)), sym_div(sym_mul(p, db), b));
      return sym_product({e, std::move(inner)});
    }
    case SymKind::Func: {
      Expr da = sym_diff(e.arg(), v);
      // Returning early means no outer derivative is built for a function whose argument has
      // derivative 0.
      if (da.is_zero()) return Expr::integer(0);
      return sym_product({outer_derivative(e.func(), e.arg()), std::move(da)});
    }
  }
  return Expr::integer(0);
}

// The limit counts pairs of terms multiplied, not the terms left after merging.
std::optional<Expr> sym_expand_bounded(const Expr& e, uint64_t max_products) {
  Expander x{max_products};
  return x.expand(e);
}

// A spent budget is the only source of nullopt in Expander, and the largest possible budget stands
// for no limit; the dereference here and in sym_expand_mul depends on that.
Expr sym_expand(const Expr& e) { return *sym_expand_bounded(e, UINT64_MAX); }

// Distributes only the top-level sums of a and b; their terms are not expanded first, so callers
// wanting a full expansion pass expanded operands.
Expr sym_expand_mul(const Expr& a, const Expr& b) {
  Expander x{UINT64_MAX};
  return *x.mul(a, b);
}

Expr sym_subs(const Expr& e, const SymSubs& pairs) {
  switch (e.kind()) {
    case SymKind::Symbol:
      // The replacement is not searched again: the substitution is simultaneous.
      for (const auto& [name, value] : pairs) {
        // The first pair with a matching name wins, so later duplicates have no effect. With x ->
        // y and y -> x, the sum x + 2*y becomes y + 2*x.
        if (name == e.name()) return value;
      }
      return e;
    case SymKind::Add:
    case SymKind::Mul: {
      Exprs parts;
      parts.reserve(e.args().size());
      for (const Expr& c : e.args()) parts.push_back(sym_subs(c, pairs));
      // Rebuilding through the constructors restores the canonical form, since a replacement can
      // create like terms: x + y with y -> x becomes 2*x.
      return e.is(SymKind::Add) ? sym_sum(std::move(parts)) : sym_product(std::move(parts));
    }
    case SymKind::Pow: return sym_pow(sym_subs(e.base(), pairs), sym_subs(e.exponent(), pairs));
    case SymKind::Func: return sym_func(e.func(), sym_subs(e.arg(), pairs));
    default: return e;
  }
}

// Matches complete sub-expressions only: x + y occurs in sin(x + y), but not in x + y + z, whose
// children are the three single terms. An expression contains itself.
bool sym_has(const Expr& e, const Expr& target) {
  if (sym_eq(e, target)) return true;
  switch (e.kind()) {
    case SymKind::Add:
    case SymKind::Mul:
      for (const Expr& c : e.args()) {
        if (sym_has(c, target)) return true;
      }
      return false;
    case SymKind::Pow: return sym_has(e.base(), target) || sym_has(e.exponent(), target);
    case SymKind::Func: return sym_has(e.arg(), target);
    default: return false;
  }
}

}  // namespace qd
