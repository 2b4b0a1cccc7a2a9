// symparse.h: the reader of math text typed as plain text (2x^2 + 3x,
// sin²(x), e^(-t/2), (x+1)(x-1)) into an exact Expr, in three stages:
// normalisation to Python expression syntax, tokens, and a Python expression
// grammar whose accepted trees are converted to a canonical expression.
//
//   Result<Expr, std::string> r = parse_math_text("2x^2 + 3x");
//   sym_to_text(*r);                          // "2*x**2 + 3*x"
//   parse_math_text("abc").error();           // "unknown name 'abc' (this capability uses x, y, z, t)"
//
// Every refusal is a sentence for the user; nothing here throws or aborts on
// any input.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sym/sym.h"

namespace qd {

// --- normalisation and tokens (symparse_text.cpp) ---------------------------
inline constexpr size_t kMathTextMaxChars = 300;

// The text rewritten into Python expression syntax, or the message "the
// expression is missing or too long" (or, for bytes that are not UTF-8,
// "cannot read the expression {}").
struct NormaliseFailure {
  std::string message;
};
Result<std::string, NormaliseFailure> normalise_math_text(std::string_view text);

// Every match of a fixed pattern replaced by a template with group
// references; the text unchanged when the substitution fails.
std::string regex_replace_all(std::string_view pattern, std::string_view replacement,
                              const std::string& text);

enum class MathTokenKind : uint8_t { Number, Name, String, Op, End };
struct MathToken {
  MathTokenKind kind;
  std::string text;  // empty for String and End
};
// The tokens of a normalised text, ending in one End token; nullopt when the
// text cannot be cut into tokens.
std::optional<std::vector<MathToken>> tokenize_math_text(std::string_view text);

// --- grammar (symparse_grammar.cpp) -------------------------------------------
enum class ParseKind : uint8_t { Int, Float, Literal, Name, Binary, Unary, Call, Opaque };

struct ParseNode;
using ParseTree = std::unique_ptr<ParseNode>;

struct ParseNode {
  ParseKind kind;
  mpz_class int_value;        // Int
  double float_value = 0.0;   // Float
  std::string name;           // Name, Call
  char op = 0;                // Binary: + - * / and ^ for **; Unary: + -
  std::vector<ParseTree> children;  // Binary: left, right; Unary: operand; Call: arguments
  uint64_t weight = 0;        // Opaque: its weight; Call: the keyword arguments' weight
};

// The tree of a token list, or nullptr when the tokens do not parse.
ParseTree parse_math_tokens(const std::vector<MathToken>& tokens);
uint64_t parse_tree_weight(const ParseNode& node);
// A number token's text as an Int, Float or Literal node; nullptr if refused.
ParseTree lex_number(std::string_view text);
// Trees of this weight or more are refused before conversion.
inline constexpr uint64_t kMaxParseWeight = 160;

// --- conversion (symparse.cpp) --------------------------------------------------
// The canonical expression of math text, or the message for the user.
Result<Expr, std::string> parse_math_text(std::string_view text);
// The expression of an accepted tree; `text` is quoted in messages.
Result<Expr, std::string> tree_to_expr(const ParseNode& node, std::string_view text);
// True when zoo or nan occurs anywhere in x.
bool expr_is_undefined(const Expr& x);
// |value| of a symbol-free expression with a finite value; nullopt otherwise.
std::optional<double> exponent_magnitude(const Expr& x);

}  // namespace qd
