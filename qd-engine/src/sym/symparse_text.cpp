// The first stage of the math text reader: the limits on the text, its
// normalisation into Python expression syntax (everyday notations such as
// "^", superscripts, sin²(x), xy and 2x rewritten), and the tokens.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "text/ascii.h"
#include "runtime/py_text.h"
#include "runtime/pyre.h"
#include "text/unicode_text.h"
#include "sym/symparse.h"

namespace qd {

namespace {

// Group 1 is the function and group 2 an unsigned whole power, so "sin**-1(x)" does not match. The
// match must end on the "(", because rewrite_function_powers starts counting brackets from the
// last matched byte.
constexpr std::string_view kFunctionPowerPattern =
    R"(\b(arcsin|arccos|arctan|sinh|cosh|tanh|asin|acos|atan|sqrt|sin|cos|tan|sec|csc|cot|exp|log|ln)\s*\*\*\s*(\d+)\s*\()";
constexpr std::string_view kWordPattern = "[A-Za-z_]+";
// The lookahead keeps an exponent whole: "2x" becomes "2*x" and "2(" becomes "2*(", but "1e5" and
// "1e-5" stay numbers.
constexpr std::string_view kDigitPattern = R"((\d)\s*(?![eE][-+]?\d)([A-Za-z(]))";
constexpr std::string_view kParenPattern = R"(\)\s*([A-Za-z0-9(]))";

// The same names stand in kFunctionPowerPattern. A name added only here would stay whole in
// split_words, but its power form, as in "f**2(x)", would not be rewritten.
constexpr std::string_view kMathFunctions[] = {
    "arcsin", "arccos", "arctan", "sinh", "cosh", "tanh", "asin", "acos", "atan", "sqrt",
    "sin",    "cos",    "tan",    "sec",  "csc",  "cot",  "exp",  "log",  "ln"};

// The compiled pattern value; holding it keeps the payload alive whatever the
// compile cache drops.
PyValue fixed_pattern(std::string_view pattern) {
  PyResult<PyValue> p = pyre_compile(pattern);
  if (!p.ok()) {
    // Not reachable from any input: the patterns are part of the build.
    std::fprintf(stderr, "a fixed pattern does not compile: %.*s\n", int(pattern.size()), pattern.data());
    // regex_replace_all compiles through here too, so a pattern handed to it must be fixed text
    // and not a person's input: one that fails to compile ends the process.
    std::abort();
  }
  return std::move(*p);
}

// The runtime's str holds valid UTF-8; text from elsewhere is checked here,
// since the pattern engine reads it without a check of its own.
bool valid_utf8(std::string_view s) {
  // ICU's macro indexes with int32_t, so a longer text is refused before the cast below could
  // change its length.
  if (s.size() > INT32_MAX) return false;
  const auto* bytes = reinterpret_cast<const uint8_t*>(s.data());
  const int32_t length = static_cast<int32_t>(s.size());
  for (int32_t i = 0; i < length;) {
    UChar32 c;
    // U8_NEXT moves i past the sequence it reads and sets c negative where the bytes are
    // ill-formed.
    U8_NEXT(bytes, i, length, c);
    if (c < 0) return false;
  }
  return true;
}

bool is_math_function(std::string_view word) {
  for (std::string_view f : kMathFunctions) {
    if (f == word) return true;
  }
  return false;
}

// sin**2(x) -> (sin(x))**2, at most four times.
void rewrite_function_powers(std::string& text) {
  const PyValue pattern = fixed_pattern(kFunctionPowerPattern);
  for (int round = 0; round < 4; ++round) {
    // A rewritten power has ")" before its "**" and no longer matches, so each round finds another
    // one. Nested powers use up rounds as well: "sin**2(cos**2(x))" takes two.
    PyResult<PyValue> m = pyre_search(pattern.pattern(), "search", py_str_new(text), 0);
    if (!m.ok() || !m->is(PyTag::Match)) return;
    const PyreSpanArray& spans = m->match().spans;
    const size_t open = spans[0].end - 1;  // the match ends with "("
    size_t close = open;
    // Counting round brackets is enough, since normalise_math_text has already turned "[" and "{"
    // into "(".
    int depth = 0;
    for (; close < text.size(); ++close) {
      if (text[close] == '(') ++depth;
      if (text[close] == ')' && --depth == 0) break;
    }
    // The bracket never closes, so the text keeps what earlier rounds made of it and the search
    // stops.
    if (close >= text.size()) return;
    // For "sin**2(x)+1", open is 6 and close is 8, and the pieces join as "(" "sin" "(x)" ")**"
    // "2" "+1", giving "(sin(x))**2+1".
    std::string out = text.substr(0, spans[0].start);
    out += '(';
    out.append(text, spans[1].start, spans[1].end - spans[1].start);
    out.append(text, open, close + 1 - open);
    out += ")**";
    out.append(text, spans[2].start, spans[2].end - spans[2].start);
    out.append(text, close + 1);
    text = std::move(out);
  }
}

bool is_variable_letter(char c) { return c == 'x' || c == 'y' || c == 'z' || c == 't' || c == 'e'; }

// xy -> x*y, x(y) -> x*(y); function names and other words stay.
void split_words(std::string& text) {
  const PyValue pattern = fixed_pattern(kWordPattern);
  PyResult<PyreCaptureList> words = pyre_collect_captures(pattern.pattern(), text);
  if (!words.ok()) return;
  std::string out;
  size_t last = 0;
  for (size_t i = 0; i < words->size(); ++i) {
    const PyreSpan span = (*words)[i][0];
    out.append(text, last, span.start - last);
    last = span.end;
    // A view into text, which therefore must not change until the loop is done; the result grows
    // in out.
    const std::string_view word(text.data() + span.start, span.end - span.start);
    // Only a bracket that touches the word counts, so "x (y)" gets no "*" here.
    const bool before_paren = span.end < text.size() && text[span.end] == '(';
    if (is_math_function(word)) {
      out += word;
    } else if (word == "e" || word == "pi" || word == "x" || word == "y" || word == "z" || word == "t") {
      out += word;
      if (before_paren) out += '*';
    } else if (std::all_of(word.begin(), word.end(), is_variable_letter)) {
      for (size_t k = 0; k < word.size(); ++k) {
        if (k) out += '*';
        out += word[k];
      }
      if (before_paren) out += '*';
    } else {
      // An unknown name before a bracket gets no "*", so "f(x)" keeps the form of a call.
      out += word;
    }
  }
  out.append(text, last);
  text = std::move(out);
}

// --- tokens --------------------------------------------------------------------

bool alphabetic(char32_t c) { return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC) != 0; }
bool numeric(char32_t c) {
  const int8_t t = u_charType(static_cast<UChar32>(c));
  return t == U_DECIMAL_DIGIT_NUMBER || t == U_LETTER_NUMBER || t == U_OTHER_NUMBER;
}
// U+00AA is the first alphabetic character above ASCII, so the bound spares lower code points the
// ICU lookup.
bool identifier_start(char32_t c) { return is_ascii_letter(c) || c == '_' || (c >= 0xAA && alphabetic(c)); }
// Numbers beyond ASCII begin at U+00B2. They may continue a name but not start one, so "x" with a
// subscript one is a single name.
bool identifier_continue(char32_t c) {
  return is_ascii_letter(c) || is_ascii_digit(c) || c == '_' || (c >= 0xAA && alphabetic(c)) || (c >= 0xB2 && numeric(c));
}

bool is_string_prefix(std::string_view id) {
  if (id.empty() || id.size() > 2) return false;
  for (char c : id) {
    if (std::string_view("rRbBuUfF").find(c) == std::string_view::npos) return false;
  }
  return true;
}

// The tokenizer tries three characters, then two, then one; in another order "**=" would fall
// apart into "**" and "=".
constexpr std::string_view kOps3[] = {"**=", "//=", ">>=", "<<=", "..."};
constexpr std::string_view kOps2[] = {"**", "//", "<<", ">>", "<=", ">=", "==", "!=", "->", ":=",
                                      "+=", "-=", "*=", "/=", "%=", "&=", "|=", "^=", "@="};
constexpr std::string_view kOps1 = "+-*/%@&|^~<>()[]{},:.;=";

// The end of a string literal whose opening quote is at `at`; nullopt when
// it does not end.
std::optional<size_t> string_end(std::string_view t, size_t at) {
  const char q = t[at];
  // An empty literal such as '' followed by something else fails this test, and the loop further
  // down ends it at its second quote.
  if (t.substr(at, 3) == std::string(3, q)) {
    for (size_t i = at + 3; i < t.size(); ++i) {
      if (t[i] == '\\') {
        ++i;
      } else if (t.substr(i, 3) == std::string(3, q)) {
        return i + 3;
      }
    }
    return std::nullopt;
  }
  for (size_t i = at + 1; i < t.size(); ++i) {
    // The character after a backslash is skipped unseen, so an escaped quote does not close the
    // literal and an escaped line break does not cut it off.
    if (t[i] == '\\') {
      ++i;
    } else if (t[i] == '\n') {
      return std::nullopt;
    } else if (t[i] == q) {
      return i + 1;
    }
  }
  return std::nullopt;
}

// After an unbracketed line break only blank lines and comments may follow.
bool only_comments_follow(std::string_view rest) {
  size_t start = 0;
  while (start <= rest.size()) {
    size_t end = rest.find('\n', start);
    if (end == std::string_view::npos) end = rest.size();
    std::string_view line = rest.substr(start, end - start);
    if (!line.empty() && line.back() == '\r' && end < rest.size()) line.remove_suffix(1);
    line = trim_white_space(line);
    if (!line.empty() && line.front() != '#') return false;
    start = end + 1;
  }
  return true;
}

}  // namespace

std::string regex_replace_all(std::string_view pattern, std::string_view replacement, const std::string& text) {
  const PyValue compiled = fixed_pattern(pattern);
  PyResult<PyValue> r = pyre_sub(compiled.pattern(), py_str_new(std::string(replacement)), py_str_new(text));
  // If the engine fails, the text comes back unchanged, so a caller cannot tell a failure from no
  // match.
  if (!r.ok() || !r->is(PyTag::Str)) return text;
  return r->str();
}

Result<std::string, NormaliseFailure> normalise_math_text(std::string_view input) {
  const std::string_view trimmed = trim_white_space(input);
  // The length is counted on the whole input, so surrounding white space uses up the limit too.
  if (trimmed.empty() || utf8_char_count(input) > kMathTextMaxChars) {
    return NormaliseFailure{"the expression is missing or too long"};
  }
  // This has to precede the first pattern call, as the engine does not check its text.
  if (!valid_utf8(input)) return NormaliseFailure{"cannot read the expression " + py_str_repr(input)};
  std::string text(trimmed);
  static constexpr std::pair<std::string_view, std::string_view> kReplacements[] = {
      {"^", "**"},          {"\u2212", "-"},     {"\u00B7", "*"}, {"\u00D7", "*"},
      {"\u03C0", "pi"},     {"\u00B2", "**2"},   {"\u00B3", "**3"}, {"\u03B8", "theta"},
      {"{", "("},           {"}", ")"},          {"[", "("},      {"]", ")"},
  };
  for (const auto& [from, to] : kReplacements) {
    if (text.find(from) != std::string::npos) text = text_replace_all(text, from, to);
  }
  // Powers go first: kDigitPattern would turn "sin**2(x)" into "sin**2*(x)", which
  // kFunctionPowerPattern no longer matches. In order, "sin²(x)y" becomes "sin**2(x)y",
  // "(sin(x))**2y" and at last "(sin(x))**2*y".
  rewrite_function_powers(text);
  split_words(text);
  text = regex_replace_all(kDigitPattern, "\\1*\\2", text);
  text = regex_replace_all(kParenPattern, ")*\\1", text);
  return text;
}

// Gives nullopt for text it cannot split; otherwise the list closes with an End token, which is
// the only token for an empty text.
std::optional<std::vector<MathToken>> tokenize_math_text(std::string_view t) {
  std::vector<MathToken> tokens;
  // One count serves all three kinds of bracket, so this stage does not check that an opening and
  // a closing bracket are of the same kind.
  int depth = 0;
  size_t i = 0;
  while (i < t.size()) {
    size_t next = i;
    const char32_t c = utf8_next(t, next);
    if (c == ' ' || c == '\t' || c == '\f') {
      i = next;
    } else if (c == '\n' || c == '\r') {
      if (depth > 0) {
        i = next;
        continue;
      }
      if (!only_comments_follow(t.substr(i))) return std::nullopt;
      break;
    } else if (c == '#') {
      const size_t nl = t.find('\n', i);
      // The line break itself is left in place, so the branch above decides whether the text may
      // go on after the comment.
      i = nl == std::string_view::npos ? t.size() : nl;
    } else if (c == '\\') {
      if (next >= t.size() || (t[next] != '\r' && t[next] != '\n')) return std::nullopt;
      i = next + 1;
    } else if (is_ascii_digit(c) || (c == '.' && next < t.size() && is_ascii_digit(t[next]))) {
      size_t end = i + 1;
      while (end < t.size()) {
        const char d = t[end];
        // A sign belongs to the number only right after an e: "1e-5" is one token, "1-5" is three.
        const bool exponent_sign = (d == '+' || d == '-') && (t[end - 1] == 'e' || t[end - 1] == 'E');
        if (!(is_ascii_letter(d) || is_ascii_digit(d) || d == '.' || d == '_' || exponent_sign)) break;
        ++end;
      }
      // The run is taken greedily and not checked as a number, so "1.2.3" is one token, as "2x"
      // would be without the "*" from normalisation.
      tokens.push_back({MathTokenKind::Number, std::string(t.substr(i, end - i))});
      i = end;
    } else if (identifier_start(c)) {
      size_t end = next;
      while (end < t.size()) {
        size_t after = end;
        if (!identifier_continue(utf8_next(t, after))) break;
        end = after;
      }
      const std::string_view id = t.substr(i, end - i);
      if (end < t.size() && (t[end] == '\'' || t[end] == '"') && is_string_prefix(id)) {
        std::optional<size_t> close = string_end(t, end);
        if (!close) return std::nullopt;
        // Only the presence of a literal is recorded; its contents are dropped.
        tokens.push_back({MathTokenKind::String, {}});
        i = *close;
      } else {
        tokens.push_back({MathTokenKind::Name, std::string(id)});
        i = end;
      }
    } else if (c == '\'' || c == '"') {
      std::optional<size_t> close = string_end(t, i);
      if (!close) return std::nullopt;
      tokens.push_back({MathTokenKind::String, {}});
      i = *close;
    } else {
      std::string_view op;
      for (std::string_view o : kOps3) {
        // substr is cut short at the end of the text, so a shorter tail cannot equal a longer
        // operator.
        if (t.substr(i, 3) == o) op = o;
      }
      if (op.empty()) {
        for (std::string_view o : kOps2) {
          if (t.substr(i, 2) == o) op = o;
        }
      }
      if (op.empty() && kOps1.find(t[i]) != std::string_view::npos) op = t.substr(i, 1);
      // A lone "!" or a symbol beyond ASCII that cannot start a name ends up here and rejects the
      // whole text.
      if (op.empty()) return std::nullopt;
      if (op == "(" || op == "[" || op == "{") ++depth;
      if (op == ")" || op == "]" || op == "}") {
        // A closing bracket with none open is refused at once, so ")(" fails although its count
        // would return to zero.
        if (--depth < 0) return std::nullopt;
      }
      tokens.push_back({MathTokenKind::Op, std::string(op)});
      i += op.size();
    }
  }
  if (depth != 0) return std::nullopt;
  tokens.push_back({MathTokenKind::End, {}});
  return tokens;
}

}  // namespace qd
