// figures_format.h: how figure bodies write their elements: fixed element
// templates filled with numbers and texts, numbers in the two forms the
// figures use, and text escaped for SVG.
//
//   figures_template(R"(<line x1="{:.1}" y1="{}" x2="{0:.1}" y2="{2}"/>)", {96.0, 44.0, 278.0})
//       -> <line x1="96.0" y1="44" x2="96.0" y2="278"/>
//   figures_number_text(1e-7)   -> "0.0000001"
//   figures_xml_escape("a < \"b\"") -> "a &lt; &quot;b&quot;"
//
// Every operation is locale-free and a pure function of its arguments.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace qd {

// One argument of a figure template: a double, a count, or a text placed as
// it is (escape it first where it is the user's).
class FigureArg {
 public:
  FigureArg(double x) : v_(x) {}
  FigureArg(int n) : v_(static_cast<uint64_t>(n < 0 ? 0 : n)) {}
  FigureArg(unsigned n) : v_(static_cast<uint64_t>(n)) {}
  FigureArg(unsigned long n) : v_(static_cast<uint64_t>(n)) {}
  FigureArg(unsigned long long n) : v_(static_cast<uint64_t>(n)) {}
  FigureArg(std::string_view s) : v_(s) {}
  FigureArg(const std::string& s) : v_(std::string_view(s)) {}
  FigureArg(const char* s) : v_(std::string_view(s)) {}

  const std::variant<double, uint64_t, std::string_view>& value() const { return v_; }

 private:
  std::variant<double, uint64_t, std::string_view> v_;
};

// The template filled: "{}" takes the argument after the one the placeholder
// before it took (the first takes 0), "{n}" takes argument n; ":.1" or ":.2"
// after either writes a double with that many decimals. Doubles without a
// precision are written by figures_number_text, counts in decimal, texts as
// they are. "{{" and "}}" write a brace. A placeholder past the arguments,
// or a format a double cannot take, writes nothing.
std::string figures_template(std::string_view tmpl, std::initializer_list<FigureArg> args);
std::string figures_template(std::string_view tmpl, std::span<const FigureArg> args);

// A double in fixed notation with `digits` decimals, rounded from its exact
// value, ties to even (printf's "%.*f"): -0.04 with 1 digit is "-0.0".
// NaN is "NaN", the infinities "inf" and "-inf".
std::string figures_fixed_text(double x, int digits);

// The shortest decimal text that reads back to x, positional, no exponent:
// 44.0 -> "44", 1e21 -> "1" and 21 zeros, -0.0 -> "-0", NaN -> "NaN",
// infinities "inf" and "-inf".
std::string figures_number_text(double x);

// "&", "<", ">" and the double quote as entities, in four passes with "&"
// first; a character XML 1.0 forbids (U+0000..U+0008, U+000B, U+000C,
// U+000E..U+001F, U+FFFE, U+FFFF) becomes U+FFFD, so that a caption holding
// a vertical tab from the user's text still makes a well-formed document.
// Bytes that are not UTF-8 become U+FFFD too.
std::string figures_xml_escape(std::string_view text);

}  // namespace qd
