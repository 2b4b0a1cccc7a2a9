// The collecting constructors: canonical sums (like terms merged with exact
// coefficients) and canonical products (equal bases merged by adding their
// exponents, numeric factors folded into one coefficient).
#include <algorithm>
#include <map>

#include "sym/sym.h"

namespace qd {

namespace {

void stable_sort_exprs(Exprs& v) {
  std::stable_sort(v.begin(), v.end(), [](const Expr& a, const Expr& b) { return sym_cmp(a, b) < 0; });
}

// The base and exponent under which a product merges a factor: exp(a) counts
// as E**a, so exp(a)*exp(b) and E*exp(a) merge.
std::pair<Expr, Expr> base_and_exponent(const Expr& f) {
  if (f.is(ExprKind::Pow)) return {f.base(), f.exponent()};
  if (f.is_func(FuncKind::Exp)) return {Expr::e(), f.arg()};
  return {f, Expr::integer(1)};
}

}  // namespace

Expr sym_sum(Exprs operands) {
  // One level of flattening is enough: terms of a canonical sum are never sums.
  Exprs terms;
  terms.reserve(operands.size());
  bool all_numbers = true;
  for (Expr& op : operands) {
    if (op.is(ExprKind::Add)) {
      terms.insert(terms.end(), op.args().begin(), op.args().end());
      all_numbers = false;
    } else {
      all_numbers = all_numbers && op.is(ExprKind::Num);
      terms.push_back(std::move(op));
    }
  }
  if (all_numbers) {
    mpq_class total = 0;
    for (const Expr& t : terms) total += t.num();
    return Expr::num(std::move(total));
  }
  size_t zoos = 0;
  for (const Expr& t : terms) {
    if (t.is(ExprKind::NaN)) return Expr::nan();
    zoos += t.is(ExprKind::Zoo);
  }
  if (zoos >= 2) return Expr::nan();
  if (zoos == 1) return Expr::zoo();

  mpq_class constant = 0;
  std::map<Expr, mpq_class, ExprLess> collected;
  for (const Expr& t : terms) {
    if (t.is(ExprKind::Num)) {
      constant += t.num();
      continue;
    }
    auto [c, rest] = sym_split_coeff(t);
    collected[std::move(rest)] += c;
  }
  Exprs out;
  if (sgn(constant) != 0) out.push_back(Expr::num(constant));
  for (const auto& [rest, c] : collected) {
    if (sgn(c) != 0) out.push_back(sym_scale(c, rest));
  }
  if (out.empty()) return Expr::integer(0);
  if (out.size() == 1) return std::move(out.front());
  stable_sort_exprs(out);
  return Expr::make_add(std::move(out));
}

Expr sym_scale(const mpq_class& c, const Expr& x) {
  if (sgn(c) == 0) return Expr::integer(0);
  if (x.is_one()) return Expr::num(c);
  if (c == 1) return x;
  if (x.is(ExprKind::Add)) {
    Exprs terms;
    terms.reserve(x.args().size());
    for (const Expr& t : x.args()) terms.push_back(sym_product({Expr::num(c), t}));
    return sym_sum(std::move(terms));
  }
  Exprs factors{Expr::num(c)};
  if (x.is(ExprKind::Mul)) {
    factors.insert(factors.end(), x.args().begin(), x.args().end());
  } else {
    factors.push_back(x);
  }
  return Expr::make_mul(std::move(factors));
}

Expr sym_product(Exprs operands) {
  Exprs factors;
  factors.reserve(operands.size());
  bool all_numbers = true;
  for (Expr& op : operands) {
    if (op.is(ExprKind::Mul)) {
      factors.insert(factors.end(), op.args().begin(), op.args().end());
      all_numbers = false;
    } else {
      all_numbers = all_numbers && op.is(ExprKind::Num);
      factors.push_back(std::move(op));
    }
  }
  if (all_numbers) {
    mpq_class total = 1;
    for (const Expr& f : factors) total *= f.num();
    return Expr::num(std::move(total));
  }
  bool zero = false, zoo = false;
  for (const Expr& f : factors) {
    if (f.is(ExprKind::NaN)) return Expr::nan();
    zero = zero || f.is_zero();
    zoo = zoo || f.is(ExprKind::Zoo);
  }
  if (zoo) return zero ? Expr::nan() : Expr::zoo();
  if (zero) return Expr::integer(0);

  mpq_class coeff = 1;
  std::map<Expr, Exprs, ExprLess> by_base;
  for (const Expr& f : factors) {
    if (f.is(ExprKind::Num)) {
      coeff *= f.num();
      continue;
    }
    auto [base, exponent] = base_and_exponent(f);
    by_base[std::move(base)].push_back(std::move(exponent));
  }
  // Each merged power is built once; a product-valued power hands in its
  // factors without a second merge.
  Exprs out;
  for (auto& [base, exponents] : by_base) {
    Expr power = sym_pow(base, exponents.size() == 1 ? exponents.front() : sym_sum(std::move(exponents)));
    switch (power.kind()) {
      case ExprKind::Num: coeff *= power.num(); break;
      case ExprKind::Mul:
        for (const Expr& g : power.args()) {
          if (g.is(ExprKind::Num)) {
            coeff *= g.num();
          } else {
            out.push_back(g);
          }
        }
        break;
      case ExprKind::Zoo: return Expr::zoo();
      case ExprKind::NaN: return Expr::nan();
      default: out.push_back(std::move(power));
    }
  }
  if (sgn(coeff) == 0) return Expr::integer(0);
  if (out.empty()) return Expr::num(std::move(coeff));
  if (out.size() == 1) {
    if (coeff == 1) return std::move(out.front());
    if (out.front().is(ExprKind::Add)) {
      // A number times one sum is distributed: 2*(x + 1) is 2*x + 2.
      Exprs terms;
      for (const Expr& t : out.front().args()) terms.push_back(sym_product({Expr::num(coeff), t}));
      return sym_sum(std::move(terms));
    }
    return Expr::make_mul({Expr::num(std::move(coeff)), std::move(out.front())});
  }
  stable_sort_exprs(out);
  if (coeff != 1) out.insert(out.begin(), Expr::num(std::move(coeff)));
  return Expr::make_mul(std::move(out));
}

Expr sym_add(const Expr& a, const Expr& b) { return sym_sum({a, b}); }
Expr sym_sub(const Expr& a, const Expr& b) { return sym_sum({a, sym_neg(b)}); }
Expr sym_mul(const Expr& a, const Expr& b) { return sym_product({a, b}); }
Expr sym_div(const Expr& a, const Expr& b) { return sym_product({a, sym_pow(b, Expr::integer(-1))}); }

}  // namespace qd
