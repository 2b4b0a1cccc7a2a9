// typed_value_words.cpp: the words before a box's number, read for its
// input.
#include "pack/typed_value_words.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "pack/number_shapes.h"
#include "pack/value_words.h"
#include "text/ascii.h"
#include "text/unicode_text.h"

namespace qd {

namespace {

constexpr std::string_view kTimesSign = "\u00d7";

bool word_char(char c) {
  return is_ascii_letter(static_cast<unsigned char>(c)) || is_ascii_digit(static_cast<unsigned char>(c)) || c == '_';
}

// Whether the text starts a number, or a list of numbers.
bool starts_number(std::string_view t) {
  if (t.empty()) return false;
  const char c = t[0];
  return is_ascii_digit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+' || c == '[' ||
         c == '(' || t.starts_with("\u2212") || t.starts_with("\u2013");
}

// A whole number written as typed back: "10", "3".
std::optional<std::string> whole_text(double x) {
  if (!std::isfinite(x) || x != std::trunc(x) || std::fabs(x) >= 1e15) return std::nullopt;
  return std::to_string(static_cast<int64_t>(x));
}

// A fold before the number ("x5", "× 20") or in words ("tenfold",
// "three-fold", "ten fold"): the text a box reads as the same fold after
// its number.
std::optional<std::string> fold_after(std::string_view t) {
  for (const std::string_view sign : {std::string_view("x"), std::string_view("X"), kTimesSign}) {
    if (!t.starts_with(sign)) continue;
    const std::string_view rest = trim_white_space(t.substr(sign.size()));
    if (rest.empty() || !is_ascii_digit(static_cast<unsigned char>(rest[0]))) return std::nullopt;
    const std::optional<TypedNumber> n = read_typed_number(rest);
    if (!n || !n->rest.empty() || n->per_cent) return std::nullopt;
    return std::string(rest) + " x";
  }
  const std::string lower = text_lower(t);
  if (value_words_is_fold(lower)) {
    if (const std::optional<std::string> n = whole_text(*value_words_number(lower))) return *n + "-fold";
  }
  // "ten fold", "ten x": a number in words and the fold apart.
  if (const size_t blank = lower.find(' '); blank != std::string::npos) {
    const std::string_view first = std::string_view(lower).substr(0, blank);
    const std::string_view second = trim_white_space(std::string_view(lower).substr(blank + 1));
    const std::optional<double> n = value_words_number(first);
    if (n && !value_words_is_fold(first) && (second == "fold" || second == "x" || second == kTimesSign)) {
      if (const std::optional<std::string> text = whole_text(*n)) return *text + "-fold";
    }
  }
  return std::nullopt;
}

// A word names one of a ratio's two things, in the singular or the plural.
bool names_ratio_thing(std::string_view word, std::string_view thing) {
  if (thing.empty()) return false;
  return word == thing || (word.size() == thing.size() + 1 && word.back() == 's' && word.starts_with(thing));
}

// Whether a word says what the input is: its symbol, the first piece of
// its symbol ("Ct" of "Ct_target_control"), or a quantity word of its
// meaning or its kind, as written or as labs shorten it ("OD" or "abs" for
// an absorbance, "OD260" for one at 260 nm, "temp", "conc").
bool own_word(const ProcInput& input, std::string_view word, std::string_view lower) {
  if (ascii_iequals(word, input.symbol)) return true;
  if (const size_t piece = input.symbol.find('_'); piece != std::string::npos && piece >= 2 &&
                                                    ascii_iequals(word, std::string_view(input.symbol).substr(0, piece)))
    return true;
  const std::vector<std::string>& own = input.facts.quantity_words;
  const auto has = [&](std::string_view w) { return std::find(own.begin(), own.end(), w) != own.end(); };
  if (!value_words_is(word, lower, WordClass::quantity) && lower != "abs") return false;
  if (has(lower)) return true;
  if (lower == "temp") return has("temperature");
  if (lower == "conc") return has("concentration");
  if (lower == "od" || lower == "abs") return has("absorbance");
  // "OD260" names the wavelength its input's symbol names ("A260").
  if (lower.starts_with("od") && lower.size() > 2) {
    return has("absorbance") && input.symbol.find(lower.substr(2)) != std::string::npos;
  }
  return false;
}

// "1:5" as "5:1": the two parts of a ratio turned.
std::optional<std::string> ratio_turned(std::string_view t) {
  const std::optional<TypedNumber> n = read_typed_number(t);
  if (!n || n->shape != NumberShape::Ratio || !n->rest.empty() || n->per_cent) return std::nullopt;
  const size_t colon = t.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  return std::string(trim_white_space(t.substr(colon + 1))) + ":" + std::string(trim_white_space(t.substr(0, colon)));
}

}  // namespace

std::optional<BoxWords> typed_value_words(const ProcInput& input, std::string_view text) {
  const std::string_view t = trim_white_space(text);
  if (t.empty() || starts_number(t)) return std::nullopt;
  if (std::optional<std::string> fold = fold_after(t)) return BoxWords{std::move(*fold), {}};
  if (!is_ascii_letter(static_cast<unsigned char>(t[0]))) return std::nullopt;
  // The word: letters, digits and "_", or two words about a ":"
  // ("insert:vector").
  size_t end = 0;
  while (end < t.size() && word_char(t[end])) ++end;
  size_t order_end = end;
  if (end + 1 < t.size() && t[end] == ':' && is_ascii_letter(static_cast<unsigned char>(t[end + 1]))) {
    order_end = end + 1;
    while (order_end < t.size() && word_char(t[order_end])) ++order_end;
  }
  const std::string_view word = t.substr(0, order_end);
  size_t at = order_end;
  while (at < t.size() && (t[at] == ' ' || t[at] == '\t')) ++at;
  if (at < t.size() && (t[at] == '=' || t[at] == ':')) ++at;
  const std::string_view rest = trim_white_space(t.substr(at));
  if (!starts_number(rest)) return std::nullopt;
  const std::string lower = text_lower(word);
  if (order_end > end) {
    const InputFacts& f = input.facts;
    const std::string_view a = std::string_view(lower).substr(0, end), b = std::string_view(lower).substr(end + 1);
    if (names_ratio_thing(a, f.ratio_first) && names_ratio_thing(b, f.ratio_second)) return BoxWords{std::string(rest), {}};
    if (names_ratio_thing(a, f.ratio_second) && names_ratio_thing(b, f.ratio_first)) {
      if (std::optional<std::string> turned = ratio_turned(rest)) return BoxWords{std::move(*turned), {}};
    }
    return BoxWords{{}, std::string(word)};
  }
  if (own_word(input, word, lower)) return BoxWords{std::string(rest), {}};
  return BoxWords{{}, std::string(word)};
}

}  // namespace qd
