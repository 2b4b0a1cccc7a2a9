// The facts of an input, read from its record once by the loader. The range
// comes from four places: the input's own min and max, the physical range
// its record declares ("range": a pH from 0 to 14), a range in its
// meaning ("(0 to 1)", "(0 < c < 1)"), and the procedure's assumptions that
// compare the input (by its symbol, a plural that names it, "all inputs",
// "both") with a number ("C1, C2, V2 > 0", "0 < E <= 1", "N > N0 > 0",
// "T1 != T2, both > 0 K"), or that call it "non-zero", "positive" or
// "negative" ("four positive fractions summing to 1": each above 0 and at
// most 1). A comparison of two inputs ("C2 <= C1") bounds neither. The
// assumptions are read as chains of comparisons: each operand is a number
// (with its unit or "%"), or the inputs that a run of names stands for; a
// name operand takes a bound from every number it is compared with through
// comparisons of one direction ("N > N0 > 0" bounds both N and N0 below by
// 0). The plausible scale comes from data alone: the record's "plausible"
// and its kind's, never from prose.
#include "pack/input_facts_read.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pack/input_example.h"
#include "pack/value_words.h"
#include "text/ascii.h"
#include "text/num_text.h"
#include "text/tokens.h"
#include "text/unicode_text.h"

namespace qd {

namespace {

enum class Cmp { lt, le, gt, ge, ne, eq };

struct Op {
  size_t first = 0;  // its first token
  size_t end = 0;    // past its last token
  Cmp cmp = Cmp::eq;
};

bool is_symbol(const QuestionToken& t, std::string_view s) { return t.kind == TokenKind::symbol && t.text == s; }

std::vector<Op> find_ops(const std::vector<QuestionToken>& tokens) {
  std::vector<Op> ops;
  for (size_t i = 0; i < tokens.size(); ++i) {
    const QuestionToken& t = tokens[i];
    if (t.kind != TokenKind::symbol) continue;
    const bool then_eq = i + 1 < tokens.size() && is_symbol(tokens[i + 1], "=") && ask_glued_at(tokens, i + 1);
    if (t.text == "<" || t.text == ">") {
      const bool less = t.text == "<";
      ops.push_back({i, i + (then_eq ? 2 : 1), less ? (then_eq ? Cmp::le : Cmp::lt) : (then_eq ? Cmp::ge : Cmp::gt)});
      i += then_eq ? 1 : 0;
    } else if (t.text == "!" && then_eq) {
      ops.push_back({i, i + 2, Cmp::ne});
      ++i;
    } else if (t.text == "=") {
      ops.push_back({i, i + 1, Cmp::eq});
    }
  }
  return ops;
}

// An operand: a number, or the inputs a run of names stands for.
struct Operand {
  bool is_number = false;
  double number = 0.0;
  bool percent = false;
  std::optional<Unit> unit;
  std::vector<size_t> inputs;  // indices into the procedure's inputs
};

// Words that stand in a run of names without naming: "n a whole number",
// "L, N whole numbers".
bool is_filler(std::string_view text) {
  return text == "a" || text == "an" || text == "the" || text == "whole" || text == "number" ||
         text == "numbers" || text == "and" || text == "all";
}

// The text split at '_', each piece lower-cased and normalised.
std::vector<std::string> underscore_pieces(std::string_view text) {
  std::vector<std::string> out;
  size_t from = 0;
  for (;;) {
    const size_t at = text.find('_', from);
    const std::string_view piece = text.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from);
    if (!piece.empty()) out.push_back(ask_normalize_word(text_lower(piece)));
    if (at == std::string_view::npos) return out;
    from = at + 1;
  }
}

struct NameReader {
  const Procedure& procedure;
  std::vector<size_t> mentioned;  // every input named so far in the text ("both")

  // The inputs a word names: its symbol as written; "inputs" all of them;
  // "both" those named before; a plural every input whose symbol, meaning
  // or kind has its singular ("concentrations", "volumes", "levels"); or the
  // inputs whose symbol begins with it before a '_' ("Ct" for Ct_target).
  std::vector<size_t> inputs_of(const QuestionToken& word) const {
    const std::vector<ProcInput>& inputs = procedure.inputs;
    std::vector<size_t> out;
    for (size_t k = 0; k < inputs.size(); ++k)
      if (inputs[k].symbol == word.text) out.push_back(k);
    if (!out.empty()) return out;
    if (word.lower == "inputs") {
      for (size_t k = 0; k < inputs.size(); ++k) out.push_back(k);
      return out;
    }
    if (word.lower == "both") return mentioned;
    // The singular as the reader folds it, and without "es" ("masses").
    std::vector<std::string> singular{ask_normalize_word(word.lower)};
    if (word.lower.size() > 4 && word.lower.ends_with("es")) singular.push_back(word.lower.substr(0, word.lower.size() - 2));
    if (singular.front() != word.lower) {
      const auto has = [&](const std::vector<std::string>& words) {
        return std::any_of(singular.begin(), singular.end(), [&](const std::string& s) {
          return std::find(words.begin(), words.end(), s) != words.end();
        });
      };
      for (size_t k = 0; k < inputs.size(); ++k) {
        const ProcInput& in = inputs[k];
        if (has({ask_normalize_word(text_lower(in.symbol))}) || has(ask_normalized_words(in.meaning)) ||
            has(underscore_pieces(in.kind)))
          out.push_back(k);
      }
      return out;
    }
    for (size_t k = 0; k < inputs.size(); ++k) {
      const std::string& s = inputs[k].symbol;
      if (s.size() > word.text.size() && s.compare(0, word.text.size(), word.text) == 0 &&
          s[word.text.size()] == '_')
        out.push_back(k);
    }
    return out;
  }

  // The names of the run of tokens [first, end) read from the end nearest
  // the operator: names, fillers, commas and a charge glued to a name
  // ("Na+") go on; anything else ends the run.
  std::vector<size_t> run(const std::vector<QuestionToken>& tokens, size_t first, size_t end, bool backward) const {
    std::vector<size_t> out;
    for (size_t n = 0; n < end - first; ++n) {
      const size_t i = backward ? end - 1 - n : first + n;
      const QuestionToken& t = tokens[i];
      if (t.kind == TokenKind::symbol) {
        const bool charge = (t.text == "+" || t.text == "-") && !t.space_before && i > 0 &&
                            tokens[i - 1].kind == TokenKind::word;
        if (t.text == "," || charge) continue;
        break;
      }
      if (t.kind != TokenKind::word) break;
      // Compared as written: "a" is filler, "A" may be a symbol.
      if (is_filler(t.text)) continue;
      const std::vector<size_t> named = inputs_of(t);
      if (named.empty()) break;
      for (size_t k : named)
        if (std::find(out.begin(), out.end(), k) == out.end()) out.push_back(k);
    }
    return out;
  }
};

// The unit written after a number of an assumption: "0 K", "1 M", "1 uL".
std::optional<Unit> unit_after_number(std::string_view text) {
  const std::optional<WrittenUnit> unit = stated_unit_of(text);
  if (!unit || unit->counted != Counted::none) return std::nullopt;
  return unit->unit;
}

// A number at the end of [first, end) nearest the operator, with an
// optional sign before it and an optional unit or "%" after it.
std::optional<Operand> number_operand(const std::vector<QuestionToken>& tokens, size_t first, size_t end,
                                      bool backward) {
  if (first >= end) return std::nullopt;
  Operand out;
  out.is_number = true;
  size_t at = 0;
  if (backward) {
    size_t k = end - 1;
    if (is_symbol(tokens[k], "%") && k > first) {
      out.percent = true;
      --k;
    } else if (tokens[k].kind == TokenKind::word && k > first && tokens[k - 1].kind == TokenKind::number) {
      const std::optional<Unit> unit = unit_after_number(tokens[k].text);
      if (!unit) return std::nullopt;
      out.unit = unit;
      --k;
    }
    if (tokens[k].kind != TokenKind::number) return std::nullopt;
    at = k;
    out.number = tokens[k].value;
    if (k > first && is_symbol(tokens[k - 1], "-") && ask_glued_at(tokens, k)) out.number = -out.number;
  } else {
    size_t k = first;
    const bool minus = is_symbol(tokens[k], "-") && k + 1 < end && ask_glued_at(tokens, k + 1);
    if (minus) ++k;
    if (tokens[k].kind != TokenKind::number) return std::nullopt;
    at = k;
    out.number = minus ? -tokens[k].value : tokens[k].value;
    if (k + 1 < end && is_symbol(tokens[k + 1], "%")) {
      out.percent = true;
    } else if (k + 1 < end && tokens[k + 1].kind == TokenKind::word) {
      out.unit = unit_after_number(tokens[k + 1].text);
    }
  }
  if (!std::isfinite(tokens[at].value)) return std::nullopt;
  return out;
}

const QuantityKind* dimensioned_kind(const Model& model, const ProcInput& input) {
  const QuantityKind* kind = model_find_kind(model, input.kind);
  return kind == nullptr || kind->dim.is_none() ? nullptr : kind;
}

// How the range of an input is read: its kind, and how a "%" of it reads.
struct RangeReader {
  const Model& model;
  const Procedure& procedure;
  size_t self;
  PerCentBox per_cent;

  // The operand's number as the input's values are compared: SI for a
  // dimensioned input, a share for "100 %" of an input that reads "%" so.
  double number_for(const Operand& operand) const {
    if (const QuantityKind* kind = dimensioned_kind(model, procedure.inputs[self]))
      return operand.unit ? units_to_si(operand.number, *operand.unit, kind->difference) : operand.number;
    if (operand.percent && per_cent != PerCentBox::written) return operand.number / 100.0;
    return operand.number;
  }
};

void tighten_lower(InputFacts& b, InputLimit limit) {
  if (!b.lower || limit.value > b.lower->value || (limit.value == b.lower->value && limit.strict)) b.lower = limit;
}

void tighten_upper(InputFacts& b, InputLimit limit) {
  if (!b.upper || limit.value < b.upper->value || (limit.value == b.upper->value && limit.strict)) b.upper = limit;
}

bool ascending(Cmp c) { return c == Cmp::lt || c == Cmp::le; }
bool descending(Cmp c) { return c == Cmp::gt || c == Cmp::ge; }
bool strict(Cmp c) { return c == Cmp::lt || c == Cmp::gt; }

// The bounds that the comparisons of one text set on the input.
void read_comparisons(const RangeReader& r, std::string_view text, InputFacts& bounds) {
  const std::vector<QuestionToken> tokens = ask_tokenize(text);
  const std::vector<Op> ops = find_ops(tokens);
  if (ops.empty()) return;
  NameReader names{r.procedure, {}};
  // Operands: the one before the first operator and the one after each.
  std::vector<Operand> operands;
  for (size_t k = 0; k <= ops.size(); ++k) {
    const size_t from = k == 0 ? 0 : ops[k - 1].end;
    const size_t to = k == ops.size() ? tokens.size() : ops[k].first;
    // A middle operand is read from the operator before it, the first one
    // from the operator after it.
    const bool backward = k == 0;
    Operand operand;
    if (std::optional<Operand> number = number_operand(tokens, from, to, backward)) {
      operand = *number;
    } else if (from < to) {
      operand.inputs = names.run(tokens, from, to, backward);
      for (size_t i : operand.inputs)
        if (std::find(names.mentioned.begin(), names.mentioned.end(), i) == names.mentioned.end())
          names.mentioned.push_back(i);
    }
    operands.push_back(std::move(operand));
  }
  for (size_t i = 0; i < operands.size(); ++i) {
    if (std::find(operands[i].inputs.begin(), operands[i].inputs.end(), r.self) == operands[i].inputs.end()) continue;
    // Neighbours compared by "!=": a value the input may not take.
    for (size_t j : {i - 1, i + 1}) {
      if (j >= operands.size() || !operands[j].is_number) continue;
      if (ops[std::min(i, j)].cmp == Cmp::ne) bounds.excluded.push_back(r.number_for(operands[j]));
    }
    // Every number reached through comparisons of one direction.
    for (size_t j = 0; j < operands.size(); ++j) {
      if (j == i || !operands[j].is_number) continue;
      const size_t lo = std::min(i, j), hi = std::max(i, j);
      bool up = true, down = true, any_strict = false;
      for (size_t k = lo; k < hi; ++k) {
        up = up && ascending(ops[k].cmp);
        down = down && descending(ops[k].cmp);
        any_strict = any_strict || strict(ops[k].cmp);
      }
      if (!up && !down) continue;
      const InputLimit limit{r.number_for(operands[j]), any_strict};
      // Ascending from the input to the number: the number is above it.
      if ((up && j > i) || (down && j < i)) {
        tighten_upper(bounds, limit);
      } else {
        tighten_lower(bounds, limit);
      }
    }
  }
}

// "z a non-zero whole number": the inputs named before "non-zero" may not
// be 0.
void read_non_zero(const RangeReader& r, std::string_view text, InputFacts& bounds) {
  const std::vector<QuestionToken> tokens = ask_tokenize(text);
  for (size_t k = 0; k < tokens.size(); ++k) {
    const bool one_word = tokens[k].lower == "nonzero" || tokens[k].lower == "non-zero";
    const bool hyphened = tokens[k].lower == "non" && k + 2 < tokens.size() && tokens[k + 1].text == "-" &&
                          tokens[k + 2].lower == "zero";
    if (!one_word && !hyphened) continue;
    const NameReader names{r.procedure, {}};
    const std::vector<size_t> named = names.run(tokens, 0, k, true);
    if (std::find(named.begin(), named.end(), r.self) != named.end()) bounds.excluded.push_back(0.0);
    return;
  }
}

// "four positive fractions summing to 1": the inputs named after
// "positive" are above 0 (after "negative" below it), and, positive and
// summing to a number, each at most that number.
void read_signed(const RangeReader& r, std::string_view text, InputFacts& bounds) {
  const std::vector<QuestionToken> tokens = ask_tokenize(text);
  for (size_t k = 0; k < tokens.size(); ++k) {
    const bool positive = tokens[k].lower == "positive";
    if (!positive && tokens[k].lower != "negative") continue;
    const NameReader names{r.procedure, {}};
    const std::vector<size_t> named = names.run(tokens, k + 1, tokens.size(), false);
    if (std::find(named.begin(), named.end(), r.self) == named.end()) continue;
    if (!positive) {
      tighten_upper(bounds, {0.0, true});
      continue;
    }
    tighten_lower(bounds, {0.0, true});
    for (size_t s = k + 1; s + 2 < tokens.size(); ++s) {
      if ((tokens[s].lower == "summing" || tokens[s].lower == "sum") && tokens[s + 1].lower == "to") {
        if (const std::optional<Operand> total = number_operand(tokens, s + 2, tokens.size(), false))
          tighten_upper(bounds, {r.number_for(*total), false});
        break;
      }
    }
  }
}

// The texts in parentheses of a meaning.
std::vector<std::string_view> parentheticals(std::string_view text) {
  std::vector<std::string_view> out;
  size_t from = 0;
  while ((from = text.find('(', from)) != std::string_view::npos) {
    const size_t close = text.find(')', from);
    if (close == std::string_view::npos) break;
    out.push_back(text.substr(from + 1, close - from - 1));
    from = close + 1;
  }
  return out;
}

// The meaning without its parenthesised parts, lower case: what it says
// outside its examples and asides.
std::string outside_parentheses(std::string_view text) {
  std::string out;
  int depth = 0;
  for (char c : text) {
    if (c == '(') ++depth;
    if (depth == 0) out += c;
    if (c == ')' && depth > 0) --depth;
  }
  return out;
}

// The range the meaning and the procedure's assumptions state.
void read_prose_range(const RangeReader& r, const ProcInput& input, InputFacts& facts) {
  for (const std::string_view inner : parentheticals(input.meaning)) {
    // "(0 to 1)": a closed range.
    const std::vector<QuestionToken> t = ask_tokenize(inner);
    if (t.size() >= 3 && t[0].kind == TokenKind::number && t[1].lower == "to" && t[2].kind == TokenKind::number &&
        std::isfinite(t[0].value) && std::isfinite(t[2].value)) {
      tighten_lower(facts, {t[0].value, false});
      tighten_upper(facts, {t[2].value, false});
    }
    read_comparisons(r, inner, facts);
  }
  for (const std::string& assumption : r.procedure.assumptions) {
    read_comparisons(r, assumption, facts);
    read_non_zero(r, assumption, facts);
    read_signed(r, assumption, facts);
  }
}

// Whether no number lies in the facts' range.
bool range_empty(const InputFacts& facts) {
  if (!facts.lower || !facts.upper) return false;
  return facts.lower->value > facts.upper->value ||
         (facts.lower->value == facts.upper->value && (facts.lower->strict || facts.upper->strict));
}

void read_range(const RangeReader& r, const ProcInput& input, InputFacts& facts) {
  if (!ask_is_value_input_type(input.type_name)) return;
  // What the record declares: the bounds the solve enforces and the range
  // its meaning implies.
  if (input.min) tighten_lower(facts, {input.min->value, false});
  if (input.max) tighten_upper(facts, {input.max->value, false});
  if (input.range) {
    if (input.range->min) tighten_lower(facts, {*input.range->min, false});
    if (input.range->max) tighten_upper(facts, {*input.range->max, false});
    facts.range_why = input.range->why;
  }
  facts.range_declared = input.min.has_value() || input.max.has_value() || input.range.has_value();
  const std::optional<InputLimit> declared_lower = facts.lower;
  const std::optional<InputLimit> declared_upper = facts.upper;
  read_prose_range(r, input, facts);
  // The narrower of the two holds; where the prose leaves no number at all,
  // the declared range does.
  if (facts.range_declared && range_empty(facts)) {
    facts.lower = declared_lower;
    facts.upper = declared_upper;
  }
}

// The plausible scale: the input's own and its kind's (in SI, as the
// input's own unit is), each side the narrower of the two, with its why.
void read_plausible(const QuantityKind* kind, const ProcInput& input, InputFacts& facts) {
  if (kind != nullptr) plausible_take(kind->plausible, facts.plausible_lower, facts.plausible_upper);
  plausible_take(input.plausible, facts.plausible_lower, facts.plausible_upper);
}

// Whether `word` stands in `text` as a word of its own.
bool has_word(std::string_view text, std::string_view word) {
  for (size_t at = text.find(word); at != std::string_view::npos; at = text.find(word, at + 1)) {
    const size_t end = at + word.size();
    if ((at == 0 || !is_ascii_letter(static_cast<unsigned char>(text[at - 1]))) &&
        (end == text.size() || !is_ascii_letter(static_cast<unsigned char>(text[end]))))
      return true;
  }
  return false;
}

void read_written_forms(const ProcInput& input, InputFacts& facts) {
  const std::string lower = text_lower(input.meaning);
  const std::vector<std::string> words = phrase_word_list(input.meaning);
  for (size_t i = 0; i + 1 < words.size(); ++i)
    facts.dilution_factor = facts.dilution_factor || (words[i] == "dilution" && words[i + 1] == "factor");
  // A word, not a part of one: "generation" and "concentration" hold no ratio.
  facts.ratio = has_word(lower, "ratio");
  facts.efficiency = lower.find("efficiency") != std::string::npos;
  // "insert:vector molar ratio": the order of its two things, two words
  // written together about a ":".
  if (facts.ratio) {
    const std::vector<QuestionToken> t = ask_tokenize(input.meaning);
    for (size_t i = 0; i + 2 < t.size() && facts.ratio_first.empty(); ++i)
      if (t[i].kind == TokenKind::word && is_symbol(t[i + 1], ":") && !t[i + 1].space_before &&
          t[i + 2].kind == TokenKind::word && !t[i + 2].space_before) {
        facts.ratio_first = t[i].lower;
        facts.ratio_second = t[i + 2].lower;
      }
  }
  // "2 for 1:1 trypan blue", "e.g. 3 for 3:1": a value, "for", a ratio.
  for (const std::string_view inner : parentheticals(input.meaning)) {
    const std::vector<QuestionToken> t = ask_tokenize(inner);
    for (size_t i = 0; i + 4 < t.size(); ++i) {
      if (t[i].kind != TokenKind::number || t[i + 1].lower != "for" || t[i + 2].kind != TokenKind::number ||
          !is_symbol(t[i + 3], ":") || t[i + 4].kind != TokenKind::number)
        continue;
      facts.ratios.push_back({t[i + 2].value, t[i + 4].value, t[i].value});
    }
  }
  // A share from 0 to 1, however the range was stated.
  facts.fraction = facts.lower && facts.lower->value == 0.0 && facts.upper && facts.upper->value == 1.0;
  // A share of a whole, which a per cent may state: "bound fraction",
  // "fractions of cells in G1", "percent yield".
  // Whole words only: "concentration" holds no ratio, "half-saturation
  // constant" is no share.
  static constexpr std::string_view kShareWords[] = {"fraction", "fractions", "fractional", "percent",
                                                     "per cent",  "proportion", "probability", "share"};
  facts.share = facts.fraction || facts.efficiency || facts.per_cent != PerCentBox::none ||
                std::any_of(std::begin(kShareWords), std::end(kShareWords),
                            [&](std::string_view w) { return has_word(lower, w); });
}

void add_noun(InputFacts& facts, std::string word) {
  word = input_facts_singular(std::move(word));
  if (word.size() < 3) return;
  if (std::find(facts.count_nouns.begin(), facts.count_nouns.end(), word) == facts.count_nouns.end())
    facts.count_nouns.push_back(std::move(word));
}

// The unit a plain number's meaning states after "in" ("sampling times in
// hours", "elongation rate in nucleotides per second", "in multiples of
// g"), outside its parentheses and up to a comma: the longest run of
// words from there that reads as a unit.
void read_plain_stated_unit(std::string_view outside, InputFacts& facts) {
  for (size_t at = outside.find(" in "); at != std::string_view::npos; at = outside.find(" in ", at + 1)) {
    std::string_view rest = outside.substr(at + 4);
    rest = rest.substr(0, std::min(rest.find_first_of(",;"), rest.size()));
    rest = trim_white_space(rest);
    for (;;) {
      if (std::optional<WrittenUnit> unit = stated_unit_of(rest)) {
        facts.stated_unit = std::move(unit);
        facts.stated_unit_text = std::string(rest);
        return;
      }
      const size_t blank = rest.rfind(' ');
      if (blank == std::string_view::npos) break;
      rest = trim_white_space(rest.substr(0, blank));
    }
  }
}

// A unit a quantity's meaning names with a number: "(default 1 cm)" is
// "cm", "(NADH 6220 L/(mol cm))" is "L/(mol*cm)"; only one of the input's
// kind.
void read_quantity_stated_unit(std::string_view meaning, const Dimension& dim, InputFacts& facts) {
  for (size_t i = 0; i < meaning.size(); ++i) {
    if (!is_ascii_digit(static_cast<unsigned char>(meaning[i]))) continue;
    if (i > 0 && meaning[i - 1] != ' ' && meaning[i - 1] != '(') continue;
    const size_t end = num_decimal_end(meaning, i);
    if (end == i || end >= meaning.size() || meaning[end] != ' ') continue;
    // The unit runs to a blank, a comma or a closing parenthesis outside
    // its own parentheses; a blank inside them is a product.
    std::string unit;
    int depth = 0;
    for (size_t j = end + 1; j < meaning.size(); ++j) {
      const char c = meaning[j];
      if (depth == 0 && (c == ' ' || c == ',' || c == ';' || c == ')')) break;
      depth += c == '(' ? 1 : c == ')' ? -1 : 0;
      unit += c == ' ' ? '*' : c;
    }
    if (depth != 0 || unit.empty()) continue;
    std::optional<WrittenUnit> read = stated_unit_of(unit);
    if (!read || read->counted != Counted::none || read->unit.dim != dim) continue;
    facts.stated_unit = std::move(read);
    facts.stated_unit_text = unit;
    facts.shown_unit = facts.stated_unit->text;
    return;
  }
}

// Where "number of" at token i is followed by a run of words, the index of
// the noun that ends the run ("number of binding sites": "sites").
std::optional<size_t> noun_after_number_of(const std::vector<QuestionToken>& t, size_t i) {
  const std::string& w = t[i].lower;
  if ((w != "number" && w != "numbers") || i + 2 >= t.size() || t[i + 1].lower != "of" ||
      t[i + 2].kind != TokenKind::word)
    return std::nullopt;
  size_t k = i + 2;
  while (k + 1 < t.size() && t[k + 1].kind == TokenKind::word && !ask_is_stop_word(t[k + 1].lower)) ++k;
  return k;
}

// Whether token i is "counted", "count" or "counts" after a word that is no
// stop word ("colonies counted", "cell count").
bool counts_word_before(const std::vector<QuestionToken>& t, size_t i) {
  const std::string& w = t[i].lower;
  return (w == "counted" || w == "count" || w == "counts") && i > 0 && t[i - 1].kind == TokenKind::word &&
         !ask_is_stop_word(t[i - 1].lower);
}

// The nouns a plain number counts: "number of reads", "colonies counted",
// "initial cell count", "template copies".
void read_count_nouns(std::string_view outside, InputFacts& facts) {
  const std::vector<QuestionToken> t = ask_tokenize(outside);
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i].kind != TokenKind::word) continue;
    const std::string& w = t[i].lower;
    if (const std::optional<size_t> k = noun_after_number_of(t, i)) add_noun(facts, t[*k].lower);
    if (counts_word_before(t, i)) add_noun(facts, t[i - 1].lower);
    if (w == "copies" || w == "copy") add_noun(facts, w);
  }
}

// Whether a plain number counts things and whether its meaning names a
// molar concentration: "initial template copies", "starting quantities of
// the standards (copies or ng)", "number of reads"; "(any one unit, e.g.
// nM)".
void read_counts_things(std::string_view meaning, InputFacts& facts) {
  bool copies = false;
  for (const std::string_view inner : parentheticals(meaning)) copies = copies || has_word(inner, "copies");
  facts.counts_things = !facts.count_nouns.empty() || facts.counted == Counted::cells || copies;
  if (!facts.counts_things) return;
  const std::optional<WrittenUnit> molar = units_read_written("M");
  for (const QuestionToken& t : ask_tokenize(meaning)) {
    if (t.kind != TokenKind::word) continue;
    const std::optional<WrittenUnit> unit = t.lower == "molar" ? molar : units_read_written(t.text);
    facts.names_molar = facts.names_molar || (unit && molar && unit->unit.dim == molar->unit.dim);
  }
}

// The words that make a plain number count whole things (InputFacts::
// whole_words), read from its meaning outside parentheses, lower case, once
// the other facts are read: "" where any reading of the meaning takes a
// fraction.
std::string read_whole_words(std::string_view outside, const InputFacts& facts) {
  if (facts.any_unit || has_word(outside, "or")) return {};
  const Counted c = facts.counted;
  if (facts.stated_unit) {
    const bool counts_units = c == Counted::bases || c == Counted::residues || c == Counted::cells;
    return counts_units && facts.stated_unit->unit.dim.is_none() ? "in " + facts.stated_unit_text : std::string();
  }
  // Copies are an average, as a concentration gives them: 2.5 copies per
  // reaction is a value.
  const auto whole_noun = [](std::string_view noun) { return input_facts_singular(std::string(noun)) != "copy"; };
  const std::vector<QuestionToken> t = ask_tokenize(outside);
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i].kind != TokenKind::word) continue;
    const std::string& w = t[i].lower;
    if (const std::optional<size_t> k = noun_after_number_of(t, i)) {
      if (!whole_noun(t[*k].lower)) return {};
      std::string words = w;
      for (size_t j = i + 1; j <= *k; ++j) words += " " + t[j].lower;
      return words;
    }
    if (counts_word_before(t, i) && whole_noun(t[i - 1].lower)) return t[i - 1].lower + " " + w;
  }
  return {};
}

bool says_percent(std::string_view meaning) {
  constexpr std::string_view kWord = "percent";
  for (size_t i = 0; i + kWord.size() <= meaning.size(); ++i)
    if (ascii_iequals(meaning.substr(i, kWord.size()), kWord)) return true;
  return false;
}

// The unit a worked question writes after the input's value: in "C1V1
// dilution: C1 = 1000 mM, C2 = 50 mM, V2 = 10 mL", "mL" for V2; "" where
// the question gives the input no value with a unit.
std::string worked_question_unit(std::string_view question, std::string_view symbol) {
  if (symbol.empty()) return {};
  for (size_t at = question.find(symbol); at != std::string_view::npos; at = question.find(symbol, at + 1)) {
    if (at > 0 && question[at - 1] != ' ') continue;
    if (question.compare(at + symbol.size(), 3, " = ") != 0) continue;
    const size_t value = at + symbol.size() + 3;
    const size_t end = num_decimal_end(question, value);
    if (end == value || end >= question.size() || question[end] != ' ') return {};
    const size_t unit_end = std::min(question.find(", ", end), question.size());
    return std::string(trim_white_space(question.substr(end + 1, unit_end - end - 1)));
  }
  return {};
}

}  // namespace

PerCentBox input_per_cent_box(const ProcInput& input) {
  // "yield in percent": the procedure takes the per cent itself.
  if (says_percent(input.meaning)) return PerCentBox::written;
  // "concentration in per cent w/v": a fraction written with its sign; "a
  // fraction (0 to 1, e.g. 95%)" takes a fraction that may be so written.
  if (!input.type_name.empty() && input.type_name != "number") return PerCentBox::none;
  if (input.kind_class == KindClass::Quantity && !input.kind.empty() && input.kind != "number") return PerCentBox::none;
  const std::string lower = text_lower(input.meaning);
  if (lower.find("per cent") == std::string::npos) return PerCentBox::none;
  if (lower.find("fraction") != std::string::npos || lower.find("0 to 1") != std::string::npos)
    return PerCentBox::none;
  return PerCentBox::fraction;
}

// The default a meaning states: the words after "default" up to a closing
// parenthesis, a comma or a semicolon.
std::string stated_default(std::string_view meaning) {
  constexpr std::string_view kDefault = "default ";
  const size_t at = text_lower(meaning).find(kDefault);
  if (at == std::string::npos) return {};
  const size_t from = at + kDefault.size();
  size_t to = meaning.find_first_of(");,", from);
  if (to == std::string_view::npos) to = meaning.size();
  return std::string(trim_white_space(meaning.substr(from, to - from)));
}

// The words of the lexicon's quantity class in the input's meaning and its
// kind's name, each once.
std::vector<std::string> quantity_words_of(const ProcInput& input) {
  std::vector<std::string> words;
  const auto add_words = [&](std::string_view text) {
    const std::string lower = text_lower(text);
    size_t i = 0;
    while (i < lower.size()) {
      if (!is_ascii_letter(static_cast<unsigned char>(lower[i]))) {
        ++i;
        continue;
      }
      size_t end = i;
      while (end < lower.size() && (is_ascii_letter(static_cast<unsigned char>(lower[end])) ||
                                    is_ascii_digit(static_cast<unsigned char>(lower[end]))))
        ++end;
      const std::string word = lower.substr(i, end - i);
      if (value_words_is(word, WordClass::quantity) && std::find(words.begin(), words.end(), word) == words.end())
        words.push_back(word);
      i = end;
    }
  };
  add_words(input.meaning);
  add_words(input.kind);
  return words;
}

InputFacts input_facts_read(const Model& model, const Procedure& procedure, const ProcInput& input) {
  InputFacts facts;
  facts.default_text = stated_default(input.meaning);
  facts.quantity_words = quantity_words_of(input);
  facts.per_cent = input_per_cent_box(input);
  if (!procedure.templates.empty()) facts.question_unit = worked_question_unit(procedure.templates.front(), input.symbol);
  size_t self = 0;
  while (self < procedure.inputs.size() && &procedure.inputs[self] != &input) ++self;
  if (self < procedure.inputs.size()) read_range(RangeReader{model, procedure, self, facts.per_cent}, input, facts);
  read_written_forms(input, facts);
  if (ask_is_value_input_type(input.type_name))
    read_plausible(input.kind_class == KindClass::Quantity ? model_find_kind(model, input.kind) : nullptr, input,
                   facts);
  facts.per_step = text_lower(input.meaning).find("step") != std::string::npos;
  const QuantityKind* kind = dimensioned_kind(model, input);
  facts.example = input_example_value(procedure.structured_example, input.symbol, kind ? &kind->dim : nullptr,
                                      kind != nullptr && kind->difference);
  if (kind != nullptr) {
    read_quantity_stated_unit(input.meaning, kind->dim, facts);
    return facts;
  }
  if (input.type_name == "text") {
    const std::string lower = text_lower(input.meaning);
    if (input.meaning.find("RNA") != std::string::npos) {
      facts.letters = SequenceLetters::nucleic;
    } else if (input.meaning.find("DNA") != std::string::npos) {
      facts.letters = SequenceLetters::dna;
    } else if (lower.find("protein") != std::string::npos || lower.find("amino") != std::string::npos) {
      facts.letters = SequenceLetters::protein;
    }
  }
  if (!ask_is_value_input_type(input.type_name)) return facts;
  const std::string outside = outside_parentheses(input.meaning);
  if (facts.per_cent == PerCentBox::none) read_plain_stated_unit(outside, facts);
  if (facts.stated_unit) {
    facts.counted = facts.stated_unit->counted;
    facts.shown_unit = facts.stated_unit->text;
  }
  read_count_nouns(text_lower(outside), facts);
  if (facts.counted == Counted::cells) add_noun(facts, "cells");
  read_counts_things(input.meaning, facts);
  if (!facts.stated_unit) {
    const std::string lower = text_lower(input.meaning);
    for (std::string_view says : {"any unit", "any one unit", "same unit", "relative unit", "or concentration",
                                  "population", "capacity"}) {
      facts.any_unit = facts.any_unit || lower.find(says) != std::string::npos;
    }
    // "(copies or ng)", "(e.g. nM)": the user's choice of unit, taken as
    // written.
    for (const std::string_view inner : parentheticals(input.meaning)) {
      const auto names_unit = [](std::string_view word) {
        word = trim_white_space(word);
        return word == "copies" || units_read_written(word).has_value();
      };
      if (inner.starts_with("e.g. ") && names_unit(inner.substr(5))) facts.any_unit = true;
      const size_t at = inner.find(" or ");
      if (at == std::string_view::npos) continue;
      facts.any_unit = facts.any_unit || (names_unit(inner.substr(0, at)) && names_unit(inner.substr(at + 4)));
    }
  }
  if (input.type_name != "integer") facts.whole_words = read_whole_words(text_lower(outside), facts);
  return facts;
}

std::string meaning_unit_of_input(std::string_view meaning) {
  constexpr std::string_view kOpen = "(unit of ";
  const size_t at = meaning.find(kOpen);
  if (at == std::string_view::npos) return {};
  const size_t from = at + kOpen.size();
  const size_t close = meaning.find(')', from);
  if (close == std::string_view::npos) return {};
  const std::string_view symbol = trim_white_space(meaning.substr(from, close - from));
  // One symbol, as the record names its inputs.
  if (symbol.empty() || symbol.find(' ') != std::string_view::npos) return {};
  return std::string(symbol);
}

bool meaning_speaks_of_radius(std::string_view meaning) { return has_word(meaning, "radius"); }

}  // namespace qd
