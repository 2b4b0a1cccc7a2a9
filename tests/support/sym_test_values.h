// Expression makers for the symbolic algebra's tests, so a case reads like the
// formula it checks: x * y + pow(x, N(2)), sin(x), R(1, 2).
//
//   namespace qd { namespace { using namespace symtest; ... } }
//
// Every operator goes through the canonical constructors; `text_of` checks
// the canonical invariants of a result before it prints it, so every table
// of cases checks them too.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "sym/sym.h"

namespace qd::symtest {

inline Expr N(long n) { return Expr::integer(n); }
inline Expr R(long n, long d) { return Expr::rational(n, d); }
inline Expr Sym(const char* name) { return Expr::symbol(name); }
inline const Expr x = Expr::symbol("x");
inline const Expr y = Expr::symbol("y");
inline const Expr z = Expr::symbol("z");
inline const Expr pi = Expr::pi();
inline const Expr E = Expr::e();
inline const Expr zoo = Expr::zoo();
inline const Expr nan = Expr::nan();

inline Expr operator+(const Expr& a, const Expr& b) { return sym_add(a, b); }
inline Expr operator-(const Expr& a, const Expr& b) { return sym_sub(a, b); }
inline Expr operator*(const Expr& a, const Expr& b) { return sym_mul(a, b); }
inline Expr operator/(const Expr& a, const Expr& b) { return sym_div(a, b); }
inline Expr operator-(const Expr& a) { return sym_neg(a); }
inline Expr pow(const Expr& a, const Expr& b) { return sym_pow(a, b); }
inline Expr sqrt(const Expr& a) { return sym_sqrt(a); }
inline Expr sin(const Expr& a) { return sym_func(FuncKind::Sin, a); }
inline Expr cos(const Expr& a) { return sym_func(FuncKind::Cos, a); }
inline Expr tan(const Expr& a) { return sym_func(FuncKind::Tan, a); }
inline Expr exp(const Expr& a) { return sym_func(FuncKind::Exp, a); }
inline Expr log(const Expr& a) { return sym_func(FuncKind::Log, a); }
inline Expr Abs(const Expr& a) { return sym_func(FuncKind::Abs, a); }
inline Expr F(FuncKind k, const Expr& a) { return sym_func(k, a); }

// The printed text of a canonical expression; a broken invariant fails the
// test that asked.
inline std::string text_of(const Expr& e) {
  if (std::optional<std::string> v = sym_invariant_violation(e)) {
    ADD_FAILURE() << "not canonical: " << *v << " in " << sym_to_text(e);
  }
  return sym_to_text(e);
}

}  // namespace qd::symtest
