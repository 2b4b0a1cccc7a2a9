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

// Whether two of the factors merge under one base.
bool shares_a_base(const Exprs& factors) {
  std::vector<Expr> bases;
  bases.reserve(factors.size());
  for (const Expr& f : factors) bases.push_back(sym_base_and_exponent(f).first);
  stable_sort_exprs(bases);
  for (size_t i = 1; i < bases.size(); ++i) {
    if (sym_eq(bases[i - 1], bases[i])) return true;
  }
  return false;
}

}  // namespace

// exp(a) counts as E**a, so exp(a)*exp(b) and E*exp(a) merge.
std::pair<Expr, Expr> sym_base_and_exponent(const Expr& f) {
  if (f.is(SymKind::Pow)) return {f.base(), f.exponent()};
  if (f.is_func(FuncKind::Exp)) return {Expr::e(), f.arg()};
  return {f, Expr::integer(1)};
}

Expr sym_sum(Exprs operands) {
  // One level of flattening is enough: terms of a canonical sum are never sums.
  Exprs terms;
  terms.reserve(operands.size());
  bool all_numbers = true;
  for (Expr& op : operands) {
    if (op.is(SymKind::Add)) {
      terms.insert(terms.end(), op.args().begin(), op.args().end());
      all_numbers = false;
    } else {
      all_numbers = all_numbers && op.is(SymKind::Num);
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
    if (t.is(SymKind::NaN)) return Expr::nan();
    zoos += t.is(SymKind::Zoo);
  }
  if (zoos >= 2) return Expr::nan();
  if (zoos == 1) return Expr::zoo();

  mpq_class constant = 0;
  std::map<Expr, mpq_class, ExprLess> collected;
  for (const Expr& t : terms) {
    if (t.is(SymKind::Num)) {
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
  if (x.is(SymKind::Add)) {
    Exprs terms;
    terms.reserve(x.args().size());
    for (const Expr& t : x.args()) terms.push_back(sym_product({Expr::num(c), t}));
    return sym_sum(std::move(terms));
  }
  Exprs factors{Expr::num(c)};
  if (x.is(SymKind::Mul)) {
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
    if (op.is(SymKind::Mul)) {
      factors.insert(factors.end(), op.args().begin(), op.args().end());
      all_numbers = false;
    } else {
      all_numbers = all_numbers && op.is(SymKind::Num);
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
    if (f.is(SymKind::NaN)) return Expr::nan();
    zero = zero || f.is_zero();
    zoo = zoo || f.is(SymKind::Zoo);
  }
  if (zoo) return zero ? Expr::nan() : Expr::zoo();
  if (zero) return Expr::integer(0);

  mpq_class coeff = 1;
  std::map<Expr, Exprs, ExprLess> by_base;
  for (const Expr& f : factors) {
    if (f.is(SymKind::Num)) {
      coeff *= f.num();
      continue;
    }
    auto [base, exponent] = sym_base_and_exponent(f);
    by_base[std::move(base)].push_back(std::move(exponent));
  }
  // Each merged power is built once. A power that comes out under another
  // base (Abs(y)**2 is y**2, a product-valued power hands in its factors)
  // may meet a factor of that base: then the product is merged again, which
  // ends, as every such round leaves fewer factors.
  Exprs out;
  bool rebased = false;
  for (auto& [base, exponents] : by_base) {
    Expr power = sym_pow(base, exponents.size() == 1 ? exponents.front() : sym_sum(std::move(exponents)));
    switch (power.kind()) {
      case SymKind::Num: coeff *= power.num(); break;
      case SymKind::Mul:
        rebased = true;
        for (const Expr& g : power.args()) {
          if (g.is(SymKind::Num)) {
            coeff *= g.num();
          } else {
            out.push_back(g);
          }
        }
        break;
      case SymKind::Zoo: return Expr::zoo();
      case SymKind::NaN: return Expr::nan();
      default:
        rebased = rebased || !sym_eq(sym_base_and_exponent(power).first, base);
        out.push_back(std::move(power));
    }
  }
  if (rebased && shares_a_base(out)) {
    out.push_back(Expr::num(std::move(coeff)));
    return sym_product(std::move(out));
  }
  if (sgn(coeff) == 0) return Expr::integer(0);
  if (out.empty()) return Expr::num(std::move(coeff));
  if (out.size() == 1) {
    if (coeff == 1) return std::move(out.front());
    if (out.front().is(SymKind::Add)) {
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
