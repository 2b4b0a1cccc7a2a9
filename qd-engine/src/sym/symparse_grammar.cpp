// The second stage of the math text reader: a recursive-descent parser of
// the Python expression grammar over the tokens. Only numbers, names, + - * /,
// powers, signs and calls of a plain name become nodes the conversion can
// use; every other construct that parses becomes an opaque node that keeps
// its weight, so that it is measured first and then refused precisely.
#include <algorithm>

#include "text/ascii.h"
#include "text/num_text.h"
#include "sym/symparse.h"

namespace qd {

namespace {

// Words that cannot serve as a variable or attribute name. The parser methods look for the ones
// with a grammar role, such as "if" and "in", by their text.
constexpr std::string_view kKeywords[] = {
    "False", "None",   "True",    "and",      "as",       "assert", "async",  "await", "break",
    "class", "continue", "def",   "del",      "elif",     "else",   "except", "finally", "for",
    "from",  "global", "if",      "import",   "in",       "is",     "lambda", "nonlocal", "not",
    "or",    "pass",   "raise",   "return",   "try",      "while",  "with",   "yield"};

bool is_keyword(std::string_view s) {
  return std::find(std::begin(kKeywords), std::end(kKeywords), s) != std::end(kKeywords);
}

ParseTree node(ParseKind kind) {
  ParseTree n = std::make_unique<ParseNode>();
  n->kind = kind;
  return n;
}

// Keeps a construct's weight but none of its children, so the size limit still counts it while the
// conversion has nothing to work on.
ParseTree opaque(uint64_t weight) {
  ParseTree n = node(ParseKind::Opaque);
  n->weight = weight;
  return n;
}

ParseTree binary(ParseTree l, ParseTree r, char op) {
  ParseTree n = node(ParseKind::Binary);
  n->op = op;
  n->children.push_back(std::move(l));
  n->children.push_back(std::move(r));
  return n;
}

// Recursive descent with a method per precedence level, from top() through test(), the boolean and
// comparison levels, level() and factor() down to primary() and atom(). Each method reads from
// pos_ and leaves it on the first token it did not use. There is no backtracking: a nullptr from
// any method is passed up and ends the whole parse.
class Parser {
 public:
  // The tokens are held by reference, so they must outlive the parser, and the list must not be
  // empty because peek() uses size() - 1.
  explicit Parser(const std::vector<MathToken>& t) : t_(t) {}

  ParseTree top() {
    if (at_end()) return nullptr;
    ParseTree e = named_expr();
    if (!e) return nullptr;
    if (is_op(",")) {
      // A bare tuple weighs 2 plus its items. A trailing comma is allowed, so "x," weighs 2 + 2 =
      // 4.
      uint64_t w = weight(*e) + 2;
      while (is_op(",")) {
        ++pos_;
        if (at_end()) break;
        ParseTree x = named_expr();
        if (!x) return nullptr;
        w += weight(*x);
      }
      e = opaque(w);
    }
    // Tokens left over mean that only a prefix was an expression, which refuses the whole text.
    if (!at_end()) return nullptr;
    return e;
  }

 private:
  const MathToken& peek(size_t ahead = 0) const {
    // Looking past the end yields the last token, which is End, so lookahead needs no bounds
    // checks in the callers.
    const size_t i = std::min(pos_ + ahead, t_.size() - 1);
    return t_[i];
  }
  bool at_end() const { return peek().kind == MathTokenKind::End; }
  bool is_op(std::string_view op, size_t ahead = 0) const {
    return peek(ahead).kind == MathTokenKind::Op && peek(ahead).text == op;
  }
  bool is_kw(std::string_view kw, size_t ahead = 0) const {
    return peek(ahead).kind == MathTokenKind::Name && peek(ahead).text == kw;
  }
  static uint64_t weight(const ParseNode& n) { return parse_tree_weight(n); }

  ParseTree named_expr() {
    if (is_op("*")) {
      ++pos_;
      ParseTree e = bit_or();
      if (!e) return nullptr;
      return opaque(weight(*e) + 2);
    }
    ParseTree t = test();
    if (!t) return nullptr;
    if (is_op(":=")) {
      ++pos_;
      ParseTree b = test();
      if (!b) return nullptr;
      return opaque(weight(*t) + weight(*b) + 1);
    }
    return t;
  }

  ParseTree test() {
    if (is_kw("lambda")) {
      ++pos_;
      uint64_t params = 0;
      for (;;) {
        const MathToken& tok = peek();
        if (tok.kind == MathTokenKind::Name && !is_keyword(tok.text)) {
          ++params;
          ++pos_;
        } else if (is_op("**") || is_op("*") || is_op(",") || is_op("/") || is_op("=")) {
          ++pos_;
        } else if (is_op(":")) {
          ++pos_;
          break;
        } else {
          return nullptr;
        }
      }
      ParseTree body = test();
      if (!body) return nullptr;
      // Two for each name counted, two for the lambda and the body's own weight: "lambda x: x"
      // weighs 2 + 2 + 2 = 6.
      return opaque(weight(*body) + 2 * params + 2);
    }
    ParseTree t = or_test();
    if (!t) return nullptr;
    if (is_kw("if")) {
      ++pos_;
      // The condition is read by or_test(), so a conditional inside it needs parentheses, while
      // the else branch is read by test() and can hold another conditional directly.
      ParseTree c = or_test();
      if (!c || !is_kw("else")) return nullptr;
      ++pos_;
      ParseTree b = test();
      if (!b) return nullptr;
      return opaque(weight(*t) + weight(*c) + weight(*b) + 1);
    }
    return t;
  }

  ParseTree or_test() { return bool_chain("or", &Parser::and_test); }
  ParseTree and_test() { return bool_chain("and", &Parser::not_test); }

  // Reads operands of the next tighter level, passed in as a member pointer. A whole chain becomes
  // one node, so "x or y or z" weighs 2 + 2 + 2 + 2 = 8; without the keyword the single operand is
  // returned unchanged.
  ParseTree bool_chain(std::string_view kw, ParseTree (Parser::*operand)()) {
    ParseTree a = (this->*operand)();
    if (!a) return nullptr;
    if (!is_kw(kw)) return a;
    uint64_t w = weight(*a) + 2;
    while (is_kw(kw)) {
      ++pos_;
      ParseTree b = (this->*operand)();
      if (!b) return nullptr;
      w += weight(*b);
    }
    return opaque(w);
  }

  ParseTree not_test() {
    if (is_kw("not")) {
      ++pos_;
      ParseTree o = not_test();
      if (!o) return nullptr;
      return opaque(weight(*o) + 2);
    }
    ParseTree a = bit_or();
    if (!a) return nullptr;
    uint64_t w = weight(*a);
    uint64_t ops = 0;
    for (;;) {
      if (is_op("==") || is_op(">=") || is_op("<=") || is_op("!=") || is_op("<") || is_op(">") ||
          is_kw("in")) {
        ++pos_;
      } else if (is_kw("not")) {
        // After an operand, "not" can only begin "not in", so the next token is checked before
        // both are consumed.
        if (!is_kw("in", 1)) return nullptr;
        pos_ += 2;
      } else if (is_kw("is")) {
        ++pos_;
        if (is_kw("not")) ++pos_;
      } else {
        break;
      }
      ParseTree b = bit_or();
      if (!b) return nullptr;
      w += weight(*b);
      ++ops;
    }
    if (ops == 0) return a;
    // A chained comparison is one node: x < y < z weighs 6 for the names, 2 for the operators and
    // 1 more, 9 in all.
    return opaque(w + ops + 1);
  }

  // The binary levels, loosest first; level 4 reads its operands by factor().
  static constexpr std::string_view kLevels[5][5] = {
      {"|"}, {"&"}, {"<<", ">>"}, {"+", "-"}, {"*", "/", "//", "%", "@"}};

  ParseTree bit_or() { return level(0); }

  // Reads one left-associative level: the loop folds each new operand into l, so 8 - 3 - 2 becomes
  // (8 - 3) - 2. Operands come from the next tighter level, which is why x + y*z keeps y*z
  // together.
  ParseTree level(int k) {
    ParseTree l = k == 4 ? factor() : level(k + 1);
    if (!l) return nullptr;
    for (;;) {
      std::string_view op;
      for (std::string_view o : kLevels[k]) {
        // Rows shorter than five are padded with empty strings, which are skipped here.
        if (!o.empty() && is_op(o)) op = o;
      }
      if (op.empty()) return l;
      ++pos_;
      ParseTree r = k == 4 ? factor() : level(k + 1);
      if (!r) return nullptr;
      if (op == "+" || op == "-" || op == "*" || op == "/") {
        l = binary(std::move(l), std::move(r), op[0]);
      } else {
        l = opaque(weight(*l) + weight(*r) + 2);
      }
    }
  }

  ParseTree factor() {
    if (is_op("+") || is_op("-")) {
      const char sign = peek().text[0];
      ++pos_;
      // The operand of a sign is a whole factor, power included, so -x**2 is the negative of x**2
      // and not the square of -x.
      ParseTree o = factor();
      if (!o) return nullptr;
      ParseTree n = node(ParseKind::Unary);
      n->op = sign;
      n->children.push_back(std::move(o));
      return n;
    }
    if (is_op("~")) {
      ++pos_;
      ParseTree o = factor();
      if (!o) return nullptr;
      return opaque(weight(*o) + 2);
    }
    if (is_kw("await")) return nullptr;
    ParseTree p = primary();
    if (!p) return nullptr;
    if (is_op("**")) {
      ++pos_;
      // Reading the exponent with factor() makes powers group to the right, 2**3**2 being 2**9,
      // and allows a signed exponent such as 2**-1.
      ParseTree e = factor();
      if (!e) return nullptr;
      return binary(std::move(p), std::move(e), '^');
    }
    return p;
  }

  // Reads an atom and then applies the calls and attribute accesses that follow it, from left to
  // right, each one wrapping the result so far.
  ParseTree primary() {
    ParseTree a = atom();
    if (!a) return nullptr;
    for (;;) {
      if (is_op("(")) {
        ++pos_;
        std::vector<ParseTree> args;
        uint64_t keyword_weight = 0, star_weight = 0;
        bool star_or_generator = false;
        bool keyword_seen = false;
        // Testing for ")" at the top of each round admits both an empty argument list and a
        // trailing comma. If the tokens run out, test() returns nullptr and the loop ends.
        while (!is_op(")")) {
          if (peek().kind == MathTokenKind::Name && is_op("=", 1)) {
            pos_ += 2;
            ParseTree v = test();
            if (!v) return nullptr;
            // The extra 1 keeps the total above zero whenever a keyword is present; tree_to_expr
            // relies on that to refuse the call.
            keyword_weight += weight(*v) + 1;
            keyword_seen = true;
          } else if (is_op("*") || is_op("**")) {
            const bool single = is_op("*");
            ++pos_;
            ParseTree v = test();
            if (!v) return nullptr;
            star_weight += weight(*v) + (single ? 2 : 1);
            star_or_generator = true;
            if (!single) keyword_seen = true;
          } else {
            ParseTree v = test();
            if (!v) return nullptr;
            if (is_kw("for")) {
              ParseTree g = comprehension(std::move(v));
              if (!g) return nullptr;
              star_weight += weight(*g);
              star_or_generator = true;
            } else {
              // A positional argument may not follow a keyword or a ** argument.
              if (keyword_seen) return nullptr;
              args.push_back(std::move(v));
            }
          }
          if (is_op(",")) {
            ++pos_;
          } else if (!is_op(")")) {
            return nullptr;
          }
        }
        ++pos_;  // ")"
        // Only a call of a plain name stays convertible. Since parentheses leave no node, (sin)(x)
        // qualifies too, but in f(x)(y) the second call is made on a Call node and turns opaque.
        if (a->kind == ParseKind::Name && !star_or_generator) {
          ParseTree call = node(ParseKind::Call);
          call->name = a->name;
          call->children = std::move(args);
          call->weight = keyword_weight;
          a = std::move(call);
        } else {
          uint64_t w = weight(*a) + keyword_weight + star_weight + 1;
          for (const ParseTree& x : args) w += weight(*x);
          a = opaque(w);
        }
      } else if (is_op(".")) {
        if (peek(1).kind != MathTokenKind::Name || is_keyword(peek(1).text)) return nullptr;
        pos_ += 2;
        a = opaque(weight(*a) + 2);
      } else {
        return a;
      }
    }
  }

  ParseTree atom() {
    const MathToken& tok = peek();
    switch (tok.kind) {
      case MathTokenKind::Number: {
        ++pos_;
        return lex_number(tok.text);
      }
      case MathTokenKind::Name: {
        // Must come before the keyword test, because these three are in kKeywords and would be
        // refused there.
        if (tok.text == "True" || tok.text == "False" || tok.text == "None") {
          ++pos_;
          return node(ParseKind::Literal);
        }
        if (is_keyword(tok.text)) return nullptr;
        ++pos_;
        ParseTree n = node(ParseKind::Name);
        n->name = tok.text;
        return n;
      }
      // Adjacent string tokens are joined into one literal, as Python does, and weigh 1 together.
      case MathTokenKind::String:
        while (peek().kind == MathTokenKind::String) ++pos_;
        return node(ParseKind::Literal);
      case MathTokenKind::Op:
        if (tok.text == "...") {
          ++pos_;
          return node(ParseKind::Literal);
        }
        if (tok.text == "(") return parenthesised();
        return nullptr;
      case MathTokenKind::End: return nullptr;
    }
    return nullptr;
  }

  // Called with pos_ on "(". Reads the empty tuple, a generator, a single grouped expression or a
  // tuple, and consumes the closing parenthesis.
  ParseTree parenthesised() {
    ++pos_;  // "("
    if (is_op(")")) {
      ++pos_;
      return opaque(2);
    }
    ParseTree a = test();
    if (!a) return nullptr;
    if (is_kw("for")) {
      ParseTree g = comprehension(std::move(a));
      if (!g || !is_op(")")) return nullptr;
      ++pos_;
      return g;
    }
    if (is_op(")")) {
      ++pos_;
      return a;  // parentheses leave no node
    }
    if (!is_op(",")) return nullptr;
    // The comma makes the tuple, not the parentheses: (x) is just x with weight 2, while (x,)
    // weighs 4 and (x, y) weighs 6.
    uint64_t w = weight(*a) + 2;
    while (is_op(",")) {
      ++pos_;
      if (is_op(")")) break;
      ParseTree x = test();
      if (!x) return nullptr;
      w += weight(*x);
    }
    if (!is_op(")")) return nullptr;
    ++pos_;
    return opaque(w);
  }

  // Called with the element already read and pos_ on "for"; the closing parenthesis is left to the
  // caller. "x for x in y" weighs 2 + 1 for the element and 2 + 2 + 1 for the clause, 8 in all.
  ParseTree comprehension(ParseTree element) {
    uint64_t w = weight(*element) + 1;
    while (is_kw("for")) {
      ++pos_;
      // bit_or() lies below the comparisons, so it stops at "in"; a looser level would take "x in
      // y" as a membership test.
      ParseTree target = bit_or();
      if (!target || !is_kw("in")) return nullptr;
      ++pos_;
      // or_test() stops at "if", leaving it to start a filter instead of a conditional expression.
      ParseTree iterable = or_test();
      if (!iterable) return nullptr;
      w += weight(*target) + weight(*iterable) + 1;
      while (is_kw("if")) {
        ++pos_;
        ParseTree cond = or_test();
        if (!cond) return nullptr;
        w += weight(*cond);
      }
    }
    return opaque(w);
  }

  const std::vector<MathToken>& t_;
  // Index of the next unread token; it only moves forward.
  size_t pos_ = 0;
};

// Lower case is enough because lex_number() folds its text first.
bool hex_digit(char c) { return is_ascii_digit(c) || (c >= 'a' && c <= 'f'); }

}  // namespace

ParseTree parse_math_tokens(const std::vector<MathToken>& tokens) {
  if (tokens.empty()) return nullptr;
  Parser p(tokens);
  return p.top();
}

// Measures the size of a tree for the limit in parse_math_text. Opaque nodes answer with the
// weight stored when they were built.
uint64_t parse_tree_weight(const ParseNode& n) {
  switch (n.kind) {
    case ParseKind::Int:
    case ParseKind::Float:
    case ParseKind::Literal: return 1;
    case ParseKind::Name: return 2;
    case ParseKind::Binary: {
      // Along the right spine without recursion: a long chain of operators
      // is one loop.
      uint64_t w = 0;
      const ParseNode* at = &n;
      while (at->kind == ParseKind::Binary) {
        // Each operator adds 2 to its operands, so x**y**z weighs 2 + 2, then 2 + 2, then 2 for
        // the last name, 10 in all.
        w += parse_tree_weight(*at->children[0]) + 2;
        at = at->children[1].get();
      }
      return w + parse_tree_weight(*at);
    }
    case ParseKind::Unary: return parse_tree_weight(*n.children[0]) + 2;
    case ParseKind::Call: {
      // A call costs 3 for itself and its name, so sin(x) weighs 3 + 2 = 5.
      uint64_t w = 3 + n.weight;
      for (const ParseTree& a : n.children) w += parse_tree_weight(*a);
      return w;
    }
    case ParseKind::Opaque: return n.weight;
  }
  return 0;
}

ParseTree lex_number(std::string_view raw) {
  std::string text(raw);
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  if (!text.empty() && text.back() == 'j') {
    // An imaginary number must be a valid number without its suffix. It becomes a Literal, so it
    // parses but is refused in the conversion.
    if (!lex_number(std::string_view(text).substr(0, text.size() - 1))) return nullptr;
    return node(ParseKind::Literal);
  }
  // Underscores only between two hexadecimal digits, then dropped.
  if (!text.empty() && text.front() == '_') return nullptr;
  std::string digits;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '_') {
      digits += text[i];
      continue;
    }
    // Reading text[i - 1] is in range because a leading underscore was refused above. 1_000 passes
    // as 1000; 1__0 and 1_ do not.
    if (i + 1 >= text.size() || !hex_digit(text[i - 1]) || !hex_digit(text[i + 1])) return nullptr;
  }
  if (is_ascii_digits(digits)) {
    // Leading zeros are refused, as in Python, unless the whole number is zero: 007 fails, 00 is
    // 0.
    if (digits.size() > 1 && digits[0] == '0' && digits.find_first_not_of('0') != std::string::npos) {
      return nullptr;
    }
    ParseTree n = node(ParseKind::Int);
    n->int_value.set_str(digits, 10);
    return n;
  }
  const size_t e = digits.find('e');
  // Without an 'e' the search gives npos, and the mantissa is then the whole text.
  const std::string mantissa = digits.substr(0, e);
  if (e != std::string::npos) {
    std::string_view exp = std::string_view(digits).substr(e + 1);
    if (!exp.empty() && (exp[0] == '+' || exp[0] == '-')) exp.remove_prefix(1);
    if (!is_ascii_digits(std::string(exp))) return nullptr;
  }
  // The mantissa needs digits with at most one point. A prefixed form such as 0x1f fails here on
  // its 'x'.
  if (mantissa.empty() || mantissa == "." || std::count(mantissa.begin(), mantissa.end(), '.') > 1 ||
      !std::all_of(mantissa.begin(), mantissa.end(), [](char c) { return is_ascii_digit(c) || c == '.'; })) {
    return nullptr;
  }
  std::optional<double> d = num_read_double(digits);
  if (!d) return nullptr;
  ParseTree n = node(ParseKind::Float);
  n->float_value = *d;
  return n;
}

}  // namespace qd
