// The math text reader's entry point and its last stage: the accepted parse
// tree converted to a canonical expression over the variables x, y, z, t,
// the constants e and pi and the functions the reader knows.
#include <cmath>

#include "runtime/pyfrac.h"
#include "runtime/py_text.h"
#include "sym/symparse.h"

namespace qd {

namespace {

using Conversion = Result<Expr, std::string>;

// One accepted spelling of a function. Several rows may share a kind, as arcsin and asin do, and a
// row without a kind is built by sym_sqrt instead of sym_func.
struct ReaderFunction {
  std::string_view name;
  std::optional<FuncKind> kind;  // none: the square root
};
constexpr ReaderFunction kReaderFunctions[] = {
    {"arcsin", FuncKind::Asin}, {"arccos", FuncKind::Acos}, {"arctan", FuncKind::Atan},
    {"sinh", FuncKind::Sinh},   {"cosh", FuncKind::Cosh},   {"tanh", FuncKind::Tanh},
    {"asin", FuncKind::Asin},   {"acos", FuncKind::Acos},   {"atan", FuncKind::Atan},
    {"sqrt", std::nullopt},     {"sin", FuncKind::Sin},     {"cos", FuncKind::Cos},
    {"tan", FuncKind::Tan},     {"sec", FuncKind::Sec},     {"csc", FuncKind::Csc},
    {"cot", FuncKind::Cot},     {"exp", FuncKind::Exp},     {"log", FuncKind::Log},
    {"ln", FuncKind::Log},
};

// For text that parsed but holds a construct the conversion does not take; cannot_read is for text
// that yielded no tokens or no tree.
std::string unsupported(std::string_view text) { return "unsupported syntax in " + py_str_repr(text); }
std::string cannot_read(std::string_view text) { return "cannot read the expression " + py_str_repr(text); }

// Applies one binary operator to operands that are already canonical. Powers arrive as '^' and
// take the default branch.
Conversion combine_parsed(char op, const Expr& a, const Expr& b) {
  switch (op) {
    case '+': return sym_add(a, b);
    case '-': return sym_sub(a, b);
    case '*': return sym_mul(a, b);
    case '/':
      // Tested on the canonical divisor, so 1/(x - x) is caught as well as 1/0.
      if (b.is_zero()) return std::string("division by zero in the expression");
      return sym_div(a, b);
    default: {
      // Checked before sym_pow gets to build anything: x**64 passes, x**65 and x**-65 are refused.
      // An exponent with a variable has no magnitude and is not limited here.
      std::optional<double> m = exponent_magnitude(b);
      if (m && *m > 64) return std::string("exponents are limited to 64 in size");
      return sym_pow(a, b);
    }
  }
}

}  // namespace

bool expr_is_undefined(const Expr& x) {
  switch (x.kind()) {
    case SymKind::Zoo:
    case SymKind::NaN: return true;
    case SymKind::Add:
    case SymKind::Mul:
      for (const Expr& c : x.args()) {
        if (expr_is_undefined(c)) return true;
      }
      return false;
    case SymKind::Pow: return expr_is_undefined(x.base()) || expr_is_undefined(x.exponent());
    case SymKind::Func: return expr_is_undefined(x.arg());
    default: return false;
  }
}

std::optional<double> exponent_magnitude(const Expr& x) {
  if (!sym_is_symbol_free(x)) return std::nullopt;
  Result<double, EvalFailure> v = sym_evalf(x, sym_no_symbols);
  if (!v.ok()) return std::nullopt;
  return std::fabs(*v);
}

// Converts bottom up, operands before their operator, and hands the first failure straight back.
// With an unknown name on both sides of an operator, the message is about the left one.
Conversion tree_to_expr(const ParseNode& n, std::string_view text) {
  switch (n.kind) {
    case ParseKind::Int: return Expr::num(mpq_class(n.int_value));
    case ParseKind::Float: {
      std::optional<mpq_class> q = fraction_from_float_decimal(n.float_value);
      if (!q) return unsupported(text);
      return Expr::num(std::move(*q));
    }
    case ParseKind::Name:
      if (n.name == "pi") return Expr::pi();
      if (n.name == "e") return Expr::e();
      if (n.name == "x" || n.name == "y" || n.name == "z" || n.name == "t") return Expr::symbol(n.name);
      return "unknown name " + py_str_repr(n.name) + " (this capability uses x, y, z, t)";
    case ParseKind::Binary: {
      Conversion a = tree_to_expr(*n.children[0], text);
      if (!a.ok()) return a;
      Conversion b = tree_to_expr(*n.children[1], text);
      if (!b.ok()) return b;
      return combine_parsed(n.op, *a, *b);
    }
    case ParseKind::Unary: {
      Conversion a = tree_to_expr(*n.children[0], text);
      if (!a.ok() || n.op == '+') return a;
      return sym_neg(*a);
    }
    case ParseKind::Call: {
      // A nonzero weight on a call means it had keyword arguments, since each adds at least 1.
      // Those calls are refused, as are calls with no argument or with several.
      if (n.children.size() != 1 || n.weight != 0) return unsupported(text);
      for (const ReaderFunction& f : kReaderFunctions) {
        if (f.name != n.name) continue;
        // The argument is converted only once the function's name is known, so an unknown function
        // is reported as unsupported syntax whatever its argument holds.
        Conversion a = tree_to_expr(*n.children[0], text);
        if (!a.ok()) return a;
        return f.kind ? sym_func(*f.kind, *a) : sym_sqrt(*a);
      }
      return unsupported(text);
    }
    case ParseKind::Literal:
    case ParseKind::Opaque: return unsupported(text);
  }
  return unsupported(text);
}

// Runs the stages in order and stops at the first refusal. Messages quote the text as typed, not
// its normalised form.
Conversion parse_math_text(std::string_view text) {
  Result<std::string, NormaliseFailure> normal = normalise_math_text(text);
  if (!normal.ok()) return normal.error().message;
  std::optional<std::vector<MathToken>> tokens = tokenize_math_text(*normal);
  if (!tokens) return cannot_read(text);
  ParseTree tree = parse_math_tokens(*tokens);
  if (!tree) return cannot_read(text);
  // Measured before conversion, so that the algebra is never started on a large tree. For scale,
  // 2*x weighs 1 + 2 + 2 = 5.
  if (parse_tree_weight(*tree) >= kMaxParseWeight) return std::string("the expression is too complex");
  Conversion e = tree_to_expr(*tree, text);
  if (!e.ok()) return e;
  // Checked at the end because operands that are each acceptable can still combine into zoo or
  // nan.
  if (expr_is_undefined(*e)) return std::string("the expression is undefined");
  return e;
}

}  // namespace qd
