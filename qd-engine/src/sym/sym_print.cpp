// The text of an expression in computer-algebra notation: "**" for powers,
// sums highest degree first, factors with negative exponents moved into a
// denominator, sqrt for square roots.
#include <algorithm>

#include "sym/sym.h"

namespace qd {

namespace {

// Declared ahead because the printers recurse through each other: this one picks a helper by kind,
// and the helper calls back here for its operands. They add to the end of out and leave what it
// already holds.
void append_text(std::string& out, const Expr& x);

void append_num(std::string& out, const mpq_class& q) {
  out += q.get_num().get_str();
  if (q.get_den() != 1) {
    out += '/';
    out += q.get_den().get_str();
  }
}

// A factor of a product: a sum in parentheses.
void append_factor(std::string& out, const Expr& f) {
  // Without the parentheses (x + 1)*y would come out as x + 1*y, which is another value.
  if (f.is(SymKind::Add)) {
    out += '(';
    append_text(out, f);
    out += ')';
  } else {
    append_text(out, f);
  }
}

void append_sum(std::string& out, const Expr& x) {
  std::vector<const Expr*> terms;
  for (const Expr& t : x.args()) terms.push_back(&t);
  // Stable, so terms that compare as equal, such as sin(x) and pi, both of degree 0, keep the
  // order they have in x.
  std::stable_sort(terms.begin(), terms.end(),
                   [](const Expr* a, const Expr* b) { return print_term_before(*a, *b); });
  bool first = true;
  std::string text;
  for (const Expr* t : terms) {
    // Each term goes into its own buffer so that its first character can be examined before a
    // separator is chosen.
    text.clear();
    append_text(text, *t);
    if (first) {
      out += text;
      first = false;
    } else if (!text.empty() && text.front() == '-') {
      // The term's own minus sign becomes the separator: x**2 and -3*x give "x**2 - 3*x". The
      // first term keeps its sign as it is.
      out += " - ";
      out.append(text, 1);
    } else {
      out += " + ";
      out += text;
    }
  }
}

void append_product(std::string& out, const Expr& x) {
  auto [c, rest] = sym_split_coeff(x);
  // A lone factor is viewed as a list of one. The span points into rest, so rest must stay alive
  // and unchanged while factors is in use.
  std::span<const Expr> factors = rest.is(SymKind::Mul) ? rest.args() : std::span<const Expr>(&rest, 1);
  std::vector<std::string> numer, denom;
  std::vector<Expr> denom_factors;
  size_t numer_factors = 0;
  for (const Expr& f : factors) {
    if (f.is(SymKind::Pow) && f.exponent().is(SymKind::Num) && sgn(f.exponent().num()) < 0) {
      // Stored with the exponent's sign flipped, so x**-2 goes below the line as x**2. Symbolic
      // exponents stay in the numerator.
      denom_factors.push_back(sym_pow(f.base(), Expr::num(-f.exponent().num())));
    } else {
      ++numer_factors;
    }
  }
  const mpz_class p = abs(c.get_num());
  // A numerator of 1 is left out unless nothing else stands there: x/2 needs no 1, while a
  // coefficient of 1/2 with x**-1 prints 1/(2*x).
  if (!(p == 1 && numer_factors > 0)) numer.push_back(p.get_str());
  for (const Expr& f : factors) {
    if (f.is(SymKind::Pow) && f.exponent().is(SymKind::Num) && sgn(f.exponent().num()) < 0) continue;
    std::string t;
    append_factor(t, f);
    numer.push_back(std::move(t));
  }
  if (c.get_den() != 1) denom.push_back(c.get_den().get_str());
  for (const Expr& f : denom_factors) {
    std::string t;
    append_factor(t, f);
    denom.push_back(std::move(t));
  }
  if (sgn(c) < 0) out += '-';
  for (size_t i = 0; i < numer.size(); ++i) {
    if (i) out += '*';
    out += numer[i];
  }
  if (denom.empty()) return;
  out += '/';
  // Two or more factors need parentheses, since 3/2*x would multiply by x where 3/(2*x) divides by
  // it.
  if (denom.size() > 1) out += '(';
  for (size_t i = 0; i < denom.size(); ++i) {
    if (i) out += '*';
    out += denom[i];
  }
  if (denom.size() > 1) out += ')';
}

void append_power(std::string& out, const Expr& x) {
  const Expr& b = x.base();
  const Expr& e = x.exponent();
  std::string base;
  append_text(base, b);
  // These bases would regroup without parentheses, because ** binds tighter than a minus sign or a
  // slash and groups to the right: (-2)**x, (1/2)**x, (x**y)**z.
  const bool wrap = b.is(SymKind::Add) || b.is(SymKind::Mul) || b.is(SymKind::Pow) ||
                    (b.is(SymKind::Num) && (sgn(b.num()) < 0 || b.num().get_den() != 1));
  const std::string base_wrapped = wrap ? "(" + base + ")" : base;
  if (e.is(SymKind::Num)) {
    const mpq_class& q = e.num();
    if (q == mpq_class(1, 2)) {
      // The unwrapped base is used, as the call's own parentheses already enclose it.
      out += "sqrt(" + base + ")";
    } else if (q == -1) {
      out += "1/" + base_wrapped;
    } else if (q == mpq_class(-1, 2)) {
      out += "1/sqrt(" + base + ")";
    } else if (q.get_den() == 1 && sgn(q) >= 0) {
      out += base_wrapped + "**";
      append_num(out, q);
    } else {
      // A fraction or a negative exponent is enclosed: x**(3/2), because x**3/2 would be half of
      // x**3.
      out += base_wrapped + "**(";
      append_num(out, q);
      out += ')';
    }
    return;
  }
  out += base_wrapped;
  if (e.is(SymKind::Pi) || e.is(SymKind::E) || e.is(SymKind::Symbol)) {
    out += "**";
    append_text(out, e);
  } else {
    out += "**(";
    append_text(out, e);
    out += ')';
  }
}

void append_text(std::string& out, const Expr& x) {
  switch (x.kind()) {
    case SymKind::Num: append_num(out, x.num()); return;
    case SymKind::Pi: out += "pi"; return;
    case SymKind::E: out += 'E'; return;
    case SymKind::Zoo: out += "zoo"; return;
    case SymKind::NaN: out += "nan"; return;
    case SymKind::Symbol: out += x.name(); return;
    case SymKind::Func:
      out += func_name(x.func());
      out += '(';
      append_text(out, x.arg());
      out += ')';
      return;
    case SymKind::Add: append_sum(out, x); return;
    case SymKind::Mul: append_product(out, x); return;
    case SymKind::Pow: append_power(out, x); return;
  }
}

}  // namespace

std::string sym_to_text(const Expr& x) {
  std::string out;
  append_text(out, x);
  return out;
}

// The sort key for terms: the exponents of plain symbols added up over a product, so 3*x**2*y has
// degree 3 and sqrt(x) has 1/2. Functions, sums, numbers and symbolic exponents count as 0.
mpq_class print_degree(const Expr& t) {
  switch (t.kind()) {
    case SymKind::Symbol: return 1;
    case SymKind::Pow:
      if (t.base().is(SymKind::Symbol) && t.exponent().is(SymKind::Num)) return t.exponent().num();
      return 0;
    case SymKind::Mul: {
      mpq_class d = 0;
      for (const Expr& f : t.args()) d += print_degree(f);
      return d;
    }
    default: return 0;
  }
}

bool print_term_before(const Expr& a, const Expr& b) {
  const int c = cmp(print_degree(a), print_degree(b));
  if (c != 0) return c > 0;
  // At equal degree a number goes last, giving sin(x) + 1. Negative degrees still follow it: x + 1
  // + 1/x.
  return !a.is(SymKind::Num) && b.is(SymKind::Num);
}

}  // namespace qd
