// Named pairs after a title, laid in a documented question's order.
#include "ask/ask_pairs.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "ask/ask_values.h"

namespace qd {
namespace {

struct Pair {
  size_t name = 0;       // index of the name token
  size_t value = 0;      // index of the first value token
  size_t end = 0;        // past the last value token
  bool separated = false;  // "=" or ":" between name and value
};

struct TitledPairs {
  size_t title_end = 0;  // past the ":" after the title
  std::vector<Pair> pairs;
};

bool is_symbol(const QuestionToken& t, std::string_view text) {
  return t.kind == TokenKind::symbol && t.text == text;
}

// "Title: a = 1 mM, b = 2, c = [1, 2]": the title runs to the first ":",
// then pairs separated by commas; a pair is a name word, an optional "="
// or ":", and at least one value token, the first of them a number or a
// list.
std::optional<TitledPairs> split_titled_pairs(std::span<const QuestionToken> tokens) {
  const auto colon =
      std::find_if(tokens.begin(), tokens.end(), [](const QuestionToken& t) { return is_symbol(t, ":"); });
  if (colon == tokens.begin() || colon == tokens.end()) return std::nullopt;
  TitledPairs out;
  out.title_end = static_cast<size_t>(colon - tokens.begin()) + 1;
  size_t i = out.title_end;
  while (i < tokens.size()) {
    Pair p;
    p.name = i;
    if (tokens[i].kind != TokenKind::word) return std::nullopt;
    size_t v = i + 1;
    if (v < tokens.size() && (is_symbol(tokens[v], "=") || is_symbol(tokens[v], ":"))) {
      p.separated = true;
      ++v;
    }
    if (v >= tokens.size() || (tokens[v].kind != TokenKind::number && tokens[v].kind != TokenKind::list))
      return std::nullopt;
    p.value = v;
    size_t e = v + 1;
    while (e < tokens.size() && !is_symbol(tokens[e], ",")) ++e;
    p.end = e;
    out.pairs.push_back(p);
    i = e < tokens.size() ? e + 1 : e;
    if (e + 1 == tokens.size()) return std::nullopt;  // a trailing comma
  }
  if (out.pairs.size() < 2) return std::nullopt;
  return out;
}

}  // namespace

bool ask_states_titled_pairs(std::span<const QuestionToken> question) {
  return split_titled_pairs(question).has_value();
}

std::optional<std::vector<QuestionToken>> ask_pairs_in_form_order(std::span<const QuestionToken> form,
                                                                  std::span<const QuestionToken> question) {
  const std::optional<TitledPairs> f = split_titled_pairs(form);
  const std::optional<TitledPairs> q = split_titled_pairs(question);
  if (!f || !q || f->pairs.size() != q->pairs.size()) return std::nullopt;
  if (f->title_end != q->title_end ||
      token_runs_differ(form.subspan(0, f->title_end), question.subspan(0, q->title_end)))
    return std::nullopt;

  std::vector<QuestionToken> out(question.begin(), question.begin() + static_cast<std::ptrdiff_t>(q->title_end));
  std::vector<bool> used(q->pairs.size(), false);
  for (size_t k = 0; k < f->pairs.size(); ++k) {
    const Pair& fp = f->pairs[k];
    if (!fp.separated) return std::nullopt;
    const std::string& name = form[fp.name].text;
    size_t found = q->pairs.size();
    for (size_t j = 0; j < q->pairs.size(); ++j) {
      if (!used[j] && question[q->pairs[j].name].text == name) found = j;
    }
    if (found == q->pairs.size()) return std::nullopt;
    used[found] = true;
    const Pair& qp = q->pairs[found];
    if (k > 0) out.push_back(form[fp.name - 1]);  // the form's comma
    out.push_back(question[qp.name]);
    out.push_back(form[fp.name + 1]);  // the form's "=" or ":"
    out.insert(out.end(), question.begin() + static_cast<std::ptrdiff_t>(qp.value),
               question.begin() + static_cast<std::ptrdiff_t>(qp.end));
  }
  return out;
}

}  // namespace qd
