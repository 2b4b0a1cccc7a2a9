// sym.h: the exact symbolic expression `Expr` and its canonical constructors,
// order, printing, derivative, expansion, substitution and numeric evaluation.
//
//   Expr x = Expr::symbol("x");
//   Expr e = sym_sum({sym_pow(x, Expr::integer(2)), sym_mul(Expr::integer(3), x)});
//   sym_to_text(e);                  // "x**2 + 3*x"
//   sym_to_text(sym_diff(e, "x"));   // "2*x + 3"
//
// Every Expr handed out by these functions is canonical: equal expressions
// have equal trees, so `sym_cmp` alone recognises like terms and equal bases.
// Payloads are shared with plain (non-atomic) counts, like every runtime
// payload: an expression stays on the thread that made it.
#pragma once

#include <gmpxx.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/py.h"

namespace qd {

// The variants in the order that is also the first key of `sym_cmp`.
enum class SymKind : uint8_t { Num, Pi, E, Symbol, Add, Mul, Pow, Func, Zoo, NaN };

// Numbered as stored and compared.
enum class FuncKind : uint8_t {
  Sin, Cos, Tan, Sec, Csc, Cot, Asin, Acos, Atan, Sinh, Cosh, Tanh, Exp, Log, Abs
};
std::string_view func_name(FuncKind k);

// A shared payload of an expression (number, name, children).
struct SymNode : PyObj {};

class Expr {
 public:
  Expr();  // the number 0
  Expr(const Expr& o) noexcept : kind_(o.kind_), func_(o.func_), node_(o.node_) {
    if (node_) ++node_->refs;
  }
  Expr(Expr&& o) noexcept : kind_(o.kind_), func_(o.func_), node_(o.node_) { o.node_ = nullptr; }
  Expr& operator=(const Expr& o) noexcept {
    if (o.node_) ++o.node_->refs;  // first: o may live inside our old payload
    SymNode* old = node_;
    kind_ = o.kind_;
    func_ = o.func_;
    node_ = o.node_;
    if (old && --old->refs == 0) delete old;
    return *this;
  }
  Expr& operator=(Expr&& o) noexcept {
    SymNode* old = node_;
    kind_ = o.kind_;
    func_ = o.func_;
    node_ = o.node_;
    o.node_ = nullptr;
    if (old && --old->refs == 0) delete old;
    return *this;
  }
  ~Expr() {
    if (node_ && --node_->refs == 0) delete node_;
  }

  // Leaves. `num` takes a canonical rational (reduced, positive denominator).
  static Expr num(mpq_class q);
  static Expr integer(long n);
  static Expr rational(long n, long d);
  static Expr pi() { return Expr(SymKind::Pi); }
  static Expr e() { return Expr(SymKind::E); }
  static Expr zoo() { return Expr(SymKind::Zoo); }
  static Expr nan() { return Expr(SymKind::NaN); }
  static Expr symbol(std::string_view name);

  // Built as given, without sorting or merging: for callers whose children
  // already satisfy the canonical invariants.
  static Expr make_add(std::vector<Expr> terms);
  static Expr make_mul(std::vector<Expr> factors);
  static Expr make_pow(Expr base, Expr exponent);
  static Expr make_func(FuncKind k, Expr arg);

  SymKind kind() const { return kind_; }
  bool is(SymKind k) const { return kind_ == k; }
  const mpq_class& num() const;         // Num
  const std::string& name() const;      // Symbol
  std::span<const Expr> args() const;   // Add terms, Mul factors
  const Expr& base() const;             // Pow
  const Expr& exponent() const;         // Pow
  FuncKind func() const { return func_; }  // Func
  const Expr& arg() const;              // Func

  bool is_zero() const { return kind_ == SymKind::Num && sgn(num()) == 0; }
  bool is_one() const { return kind_ == SymKind::Num && num() == 1; }
  // A Num whose denominator is 1.
  bool is_integer() const { return kind_ == SymKind::Num && num().get_den() == 1; }
  bool is_func(FuncKind k) const { return kind_ == SymKind::Func && func_ == k; }
  // Both hold the same payload (so they are equal without a walk).
  bool same_node(const Expr& o) const { return kind_ == o.kind_ && node_ && node_ == o.node_; }

 private:
  explicit Expr(SymKind k) : kind_(k), func_(FuncKind::Sin), node_(nullptr) {}
  Expr(SymKind k, SymNode* node, FuncKind f = FuncKind::Sin) : kind_(k), func_(f), node_(node) {}

  SymKind kind_;
  FuncKind func_;
  SymNode* node_;  // null for Pi, E, Zoo and NaN
};

using Exprs = std::vector<Expr>;

// --- order, coefficient split, negation (sym_expr.cpp) ----------------------
// -1, 0 or 1: the total order of the canonical forms.
int sym_cmp(const Expr& a, const Expr& b);
inline bool sym_eq(const Expr& a, const Expr& b) { return a.same_node(b) || sym_cmp(a, b) == 0; }
struct ExprLess {
  bool operator()(const Expr& a, const Expr& b) const { return sym_cmp(a, b) < 0; }
};
// (rational coefficient, rest): 3*x*y -> (3, x*y), 7 -> (7, 1), x -> (1, x).
std::pair<mpq_class, Expr> sym_split_coeff(const Expr& x);
Expr sym_neg(const Expr& x);
// The first broken canonical invariant of x or of any sub-expression, as a
// sentence; nullopt when x is canonical throughout.
std::optional<std::string> sym_invariant_violation(const Expr& x);
// The number of nodes of the tree, counting a shared sub-tree at each use;
// stops counting at `limit`.
size_t sym_tree_size(const Expr& x, size_t limit);

// --- sums and products (sym_sum.cpp) -----------------------------------------
Expr sym_sum(Exprs terms);
// No two factors of a product share a base (sym_base_and_exponent).
Expr sym_product(Exprs factors);
// The base under which a product merges a factor, with its exponent:
// x**2 -> (x, 2), exp(a) -> (E, a), any other f -> (f, 1).
std::pair<Expr, Expr> sym_base_and_exponent(const Expr& f);
Expr sym_add(const Expr& a, const Expr& b);
Expr sym_sub(const Expr& a, const Expr& b);
Expr sym_mul(const Expr& a, const Expr& b);
// a * b**-1: a/0 is zoo, 0/0 nan.
Expr sym_div(const Expr& a, const Expr& b);
// c * x for an x that is canonical and carries no numeric factor.
Expr sym_scale(const mpq_class& c, const Expr& x);

// --- powers (sym_pow.cpp) ------------------------------------------------------
Expr sym_pow(const Expr& base, const Expr& exponent);
Expr sym_sqrt(const Expr& x);
// The exact value of a**b, or nullopt when it declines (a negative base under
// a fractional exponent, an exponent or root degree out of range, a result
// past the runtime's big-integer bound).
std::optional<Expr> sym_rational_pow(const mpq_class& a, const mpq_class& b);
// (k, m) with n = k**q * m, k as large as trial division below 100000 and an
// exact root test of the rest find. n > 0, 2 <= q < 2**32.
std::pair<mpz_class, mpz_class> int_power_split(const mpz_class& n, unsigned long q);

// --- functions (sym_func.cpp) --------------------------------------------------
Expr sym_func(FuncKind k, const Expr& arg);
// sin(r*pi) exactly, for r a multiple of 1/6 or 1/4; nullopt otherwise.
std::optional<Expr> sin_of_pi_multiple(const mpq_class& r);
bool sym_looks_negative(const Expr& x);
// -x when x looks negative and -x is the form to keep; nullopt otherwise.
std::optional<Expr> sym_extract_minus(const Expr& x);
bool sym_is_symbol_free(const Expr& x);
bool sym_has_symbol(const Expr& x, std::string_view name);

// --- printing (sym_print.cpp) --------------------------------------------------
std::string sym_to_text(const Expr& x);
mpq_class print_degree(const Expr& term);
bool print_term_before(const Expr& a, const Expr& b);

// --- derivative, expansion, substitution (sym_diff.cpp) ------------------------
Expr sym_diff(const Expr& e, std::string_view var);
Expr sym_expand(const Expr& e);
// As sym_expand, but nullopt once more than `max_products` term products
// would be formed.
std::optional<Expr> sym_expand_bounded(const Expr& e, uint64_t max_products);
Expr sym_expand_mul(const Expr& a, const Expr& b);
using SymSubs = std::vector<std::pair<std::string, Expr>>;
Expr sym_subs(const Expr& e, const SymSubs& pairs);
bool sym_has(const Expr& e, const Expr& target);

// --- free symbols and numeric evaluation (sym_eval.cpp) ------------------------
std::vector<std::string> sym_free_symbols(const Expr& e);
using SymLookup = std::function<std::optional<double>(std::string_view)>;
// The lookup that binds no symbol.
std::optional<double> sym_no_symbols(std::string_view);

// The strict evaluator: a finite double, or why there is none; except that
// the whole expression being a power with a whole exponent that overflows
// gives that power's infinity (pi**1000 -> inf; 10**400 is a number,
// too large: Undefined).
enum class EvalFailure : uint8_t { Undefined = 0, Complex = 1 };
Result<double, EvalFailure> sym_evalf(const Expr& e, const SymLookup& lookup);
// The lenient evaluator: a double (infinite and NaN included), or why there
// is none.
enum class LenientFailure : uint8_t { DivisionByZero = 0, Undefined = 2, Complex = 3 };
Result<double, LenientFailure> pysym_evalf(const Expr& e, const SymLookup& lookup);

}  // namespace qd
