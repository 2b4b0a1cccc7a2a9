// The expression record, the total order of canonical forms, the coefficient
// split, negation, and a checker of the canonical invariants.
#include <cstring>

#include "sym/sym.h"

namespace qd {

namespace {

// Stores an expression as a kind tag plus a node struct that fits the kind, and compares, splits,
// measures and checks such trees. The make_ builders wrap what they are given without sorting or
// merging, so canonical form is up to the code that calls them. sym_cmp supplies the order and
// sym_split_coeff the like-term key that the checker uses. sym_invariant_violation works from the
// leaves upward and rebuilds powers and applications through their constructors to see whether
// they come back unchanged.
struct NumNode : SymNode {
  mpq_class q;
  explicit NumNode(mpq_class v) : q(std::move(v)) {}
};
struct SymbolNode : SymNode {
  std::string name;
  explicit SymbolNode(std::string_view n) : name(n) {}
};
// Sums and products share this layout; only the kind tag tells them apart.
struct SeqNode : SymNode {
  Exprs items;
  explicit SeqNode(Exprs v) : items(std::move(v)) {}
};
struct PowNode : SymNode {
  Expr base, exponent;
  PowNode(Expr b, Expr e) : base(std::move(b)), exponent(std::move(e)) {}
};
// Holds the argument alone; which function it is goes to the Expr constructor separately.
struct FuncNode : SymNode {
  Expr arg;
  explicit FuncNode(Expr a) : arg(std::move(a)) {}
};

// Reduces the results of memcmp and of GMP's cmp, which may have any magnitude, to -1, 0 or 1.
int sign_of(int c) { return (c > 0) - (c < 0); }

// Lexicographic: the first differing element decides, and a sequence that is a prefix of the other
// sorts first.
int cmp_seq(std::span<const Expr> a, std::span<const Expr> b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    if (int c = sym_cmp(a[i], b[i])) return c;
  }
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

}  // namespace

// The enumerator's value is the index, so the table must keep the order of FuncKind.
std::string_view func_name(FuncKind k) {
  static constexpr std::string_view kNames[] = {"sin",  "cos",  "tan",  "sec",  "csc",
                                                "cot",  "asin", "acos", "atan", "sinh",
                                                "cosh", "tanh", "exp",  "log",  "Abs"};
  return kNames[static_cast<size_t>(k)];
}

// A default expression is the number 0, so it has a real node and can be assigned over later.
Expr::Expr() : Expr(SymKind::Num, new NumNode(mpq_class(0))) {}

Expr Expr::num(mpq_class q) { return Expr(SymKind::Num, new NumNode(std::move(q))); }
Expr Expr::integer(long n) { return num(mpq_class(n)); }
// GMP does not reduce on construction, and its comparisons expect lowest terms: 2/4 must become
// 1/2 here. The denominator must not be zero.
Expr Expr::rational(long n, long d) {
  mpq_class q(n, d);
  q.canonicalize();
  return num(std::move(q));
}
Expr Expr::symbol(std::string_view name) { return Expr(SymKind::Symbol, new SymbolNode(name)); }
Expr Expr::make_add(Exprs terms) { return Expr(SymKind::Add, new SeqNode(std::move(terms))); }
Expr Expr::make_mul(Exprs factors) { return Expr(SymKind::Mul, new SeqNode(std::move(factors))); }
Expr Expr::make_pow(Expr base, Expr exponent) {
  return Expr(SymKind::Pow, new PowNode(std::move(base), std::move(exponent)));
}
Expr Expr::make_func(FuncKind k, Expr arg) { return Expr(SymKind::Func, new FuncNode(std::move(arg)), k); }

// The casts in these accessors are unchecked, so the kind must be tested before the call. The
// reference points into the node and must not outlive it.
const mpq_class& Expr::num() const { return static_cast<NumNode*>(node_)->q; }
const std::string& Expr::name() const { return static_cast<SymbolNode*>(node_)->name; }
std::span<const Expr> Expr::args() const { return static_cast<SeqNode*>(node_)->items; }
const Expr& Expr::base() const { return static_cast<PowNode*>(node_)->base; }
const Expr& Expr::exponent() const { return static_cast<PowNode*>(node_)->exponent; }
const Expr& Expr::arg() const { return static_cast<FuncNode*>(node_)->arg; }

// The kind decides first, then the contents, so the order of the SymKind enumerators is part of
// the canonical order; moving one would change how sums and products are sorted.
int sym_cmp(const Expr& a, const Expr& b) {
  if (a.kind() != b.kind()) return a.kind() < b.kind() ? -1 : 1;
  // Shared subtrees are settled here without walking them.
  if (a.same_node(b)) return 0;
  switch (a.kind()) {
    case SymKind::Num: return sign_of(cmp(a.num(), b.num()));
    case SymKind::Symbol: {
      // Unsigned bytes over the shorter length, then the shorter first.
      const std::string& x = a.name();
      const std::string& y = b.name();
      const size_t n = std::min(x.size(), y.size());
      if (int c = n == 0 ? 0 : std::memcmp(x.data(), y.data(), n)) return sign_of(c);
      return x.size() < y.size() ? -1 : x.size() > y.size() ? 1 : 0;
    }
    case SymKind::Add:
    case SymKind::Mul: return cmp_seq(a.args(), b.args());
    case SymKind::Pow:
      if (int c = sym_cmp(a.base(), b.base())) return c;
      return sym_cmp(a.exponent(), b.exponent());
    case SymKind::Func:
      if (a.func() != b.func()) return a.func() < b.func() ? -1 : 1;
      return sym_cmp(a.arg(), b.arg());
    default: return 0;  // Pi, E, Zoo, NaN: one value each
  }
}

// Writes x as coefficient times rest: 3*x*y gives 3 and x*y, 5 gives 5 and 1, and a bare y gives 1
// and y. It looks for a number in the first factor only, which relies on canonical products
// keeping it there.
std::pair<mpq_class, Expr> sym_split_coeff(const Expr& x) {
  if (x.is(SymKind::Num)) return {x.num(), Expr::integer(1)};
  if (x.is(SymKind::Mul) && x.args().front().is(SymKind::Num)) {
    std::span<const Expr> f = x.args();
    // With two factors the rest is the bare second one, since a product of a single factor would
    // not be canonical.
    if (f.size() == 2) return {f[0].num(), f[1]};
    // Removing the leading number leaves the other factors in order, so no sorting is needed.
    return {f[0].num(), Expr::make_mul(Exprs(f.begin() + 1, f.end()))};
  }
  return {mpq_class(1), x};
}

Expr sym_neg(const Expr& x) { return sym_product({Expr::integer(-1), x}); }

// Counts nodes but stops at the limit, so a result equal to the limit means "at least that many".
// The explicit stack keeps deep trees off the call stack, and a subtree used twice is counted
// twice.
size_t sym_tree_size(const Expr& x, size_t limit) {
  size_t count = 0;
  std::vector<const Expr*> stack{&x};
  while (!stack.empty() && count < limit) {
    const Expr* e = stack.back();
    stack.pop_back();
    ++count;
    switch (e->kind()) {
      case SymKind::Add:
      case SymKind::Mul:
        for (const Expr& c : e->args()) stack.push_back(&c);
        break;
      case SymKind::Pow:
        stack.push_back(&e->base());
        stack.push_back(&e->exponent());
        break;
      case SymKind::Func: stack.push_back(&e->arg()); break;
      default: break;
    }
  }
  return count;
}

// --- invariant checker -------------------------------------------------------

namespace {

bool is_numeric_radical(const Expr& f) {
  return f.is(SymKind::Pow) && f.base().is(SymKind::Num) && f.exponent().is(SymKind::Num);
}

// n**(r/q) with n >= 2 an integer free of q-th powers and 0 < |r/q| < 1.
bool is_residual_radical(const Expr& x) {
  if (!is_numeric_radical(x)) return false;
  const mpq_class& n = x.base().num();
  const mpq_class& e = x.exponent().num();
  // The denominator is positive, so comparing magnitudes tests |r/q| < 1. For 2**(-1/2), 1 < 2
  // holds.
  if (n.get_den() != 1 || n < 2 || e.get_den() == 1 || mpz_cmpabs(e.get_num().get_mpz_t(), e.get_den().get_mpz_t()) >= 0) return false;
  if (!e.get_den().fits_ulong_p()) return false;
  // The split returns the part that can leave the root: 8 with q = 2 gives 2 and 2, so 8**(1/2) is
  // not residual, while 2 gives 1 and 2.
  return int_power_split(n.get_num(), e.get_den().get_ui()).first == 1;
}

std::optional<std::string> check_add(const Expr& x) {
  std::span<const Expr> t = x.args();
  if (t.size() < 2) return "a sum with fewer than two terms";
  std::vector<Expr> rests;
  for (size_t i = 0; i < t.size(); ++i) {
    const SymKind k = t[i].kind();
    if (k == SymKind::Add || k == SymKind::Zoo || k == SymKind::NaN) return "a sum holds a sum, zoo or nan";
    if (k == SymKind::Num) {
      if (i != 0) return "a number term that is not first";
      if (t[i].is_zero()) return "a zero term";
      continue;
    }
    auto [c, rest] = sym_split_coeff(t[i]);
    if (sgn(c) == 0) return "a zero coefficient";
    // The order check cannot find like terms, because x and 2*x differ in kind and need not be
    // neighbours. Each rest is therefore compared with all earlier ones, at quadratic cost.
    for (const Expr& r : rests) {
      if (sym_eq(r, rest)) return "like terms not merged";
    }
    rests.push_back(rest);
    if (i > 0 && sym_cmp(t[i - 1], t[i]) >= 0) return "sum terms out of order";
  }
  return std::nullopt;
}

std::optional<std::string> check_mul(const Expr& x) {
  std::span<const Expr> f = x.args();
  if (f.size() < 2) return "a product with fewer than two factors";
  size_t numbers = 0;
  for (size_t i = 0; i < f.size(); ++i) {
    const SymKind k = f[i].kind();
    if (k == SymKind::Mul || k == SymKind::Zoo || k == SymKind::NaN) {
      return "a product holds a product, zoo or nan";
    }
    if (k == SymKind::Num) {
      // Since a number after the first position is an error, this ends as 0 or 1 and later serves
      // as the index of the first non-numeric factor.
      ++numbers;
      if (i != 0) return "a number factor that is not first";
      if (f[i].is_zero() || f[i].is_one()) return "a factor 0 or 1";
      continue;
    }
    // Root extraction keeps its two radicals as numerator part, denominator
    // part; everything else is in order (repeated bases may stand side by side).
    if (i > 0 && !(is_numeric_radical(f[i - 1]) && is_numeric_radical(f[i])) &&
        sym_cmp(f[i - 1], f[i]) > 0) {
      return "product factors out of order";
    }
  }
  // The number has to be multiplied into the terms, as in 2*x + 2*y. With a further factor beside
  // the sum, the product may stay as it is.
  if (f.size() == 2 && numbers == 1 && f[1].is(SymKind::Add)) return "a number times a sum";
  for (size_t i = numbers; i < f.size(); ++i) {
    const Expr base = sym_base_and_exponent(f[i]).first;
    for (size_t j = i + 1; j < f.size(); ++j) {
      if (is_numeric_radical(f[i]) && is_numeric_radical(f[j])) continue;
      if (sym_eq(base, sym_base_and_exponent(f[j]).first)) return "two factors of one base: " + sym_to_text(x);
    }
  }
  return std::nullopt;
}

}  // namespace

// Returns the first violation found, or nullopt. Children are checked before their parent, because
// the parent's checks call helpers that expect canonical parts.
std::optional<std::string> sym_invariant_violation(const Expr& x) {
  switch (x.kind()) {
    case SymKind::Add:
    case SymKind::Mul: {
      for (const Expr& c : x.args()) {
        if (auto v = sym_invariant_violation(c)) return v;
      }
      return x.is(SymKind::Add) ? check_add(x) : check_mul(x);
    }
    case SymKind::Pow: {
      if (auto v = sym_invariant_violation(x.base())) return v;
      if (auto v = sym_invariant_violation(x.exponent())) return v;
      const Expr& b = x.base();
      const Expr& e = x.exponent();
      if (e.is_zero() || e.is_one()) return "a power with exponent 0 or 1";
      if (b.is_one() || b.is(SymKind::E) || b.is(SymKind::NaN) || b.is(SymKind::Zoo) || e.is(SymKind::NaN)) {
        return "a power with base 1, E, nan or zoo, or exponent nan";
      }
      // A canonical power is a fixed point of the power constructor, except a
      // radical of root extraction standing for the denominator part, such
      // as 2**(-1/2) in sqrt(3)/sqrt(2).
      if (is_residual_radical(x)) return std::nullopt;
      if (!sym_eq(sym_pow(b, e), x)) return "a power that the constructor rewrites: " + sym_to_text(x);
      return std::nullopt;
    }
    case SymKind::Func:
      if (auto v = sym_invariant_violation(x.arg())) return v;
      if (!sym_eq(sym_func(x.func(), x.arg()), x)) return "an application that the constructor rewrites: " + sym_to_text(x);
      return std::nullopt;
    case SymKind::Num: {
      const mpq_class& q = x.num();
      // The gcd of 0 and d is d, so this also demands that zero be stored as 0/1.
      if (sgn(q.get_den()) <= 0 || gcd(q.get_num(), q.get_den()) != 1) return "a rational not in lowest terms";
      return std::nullopt;
    }
    default: return std::nullopt;
  }
}

}  // namespace qd
