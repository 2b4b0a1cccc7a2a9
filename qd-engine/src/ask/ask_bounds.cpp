// The range of an input's values and the written forms its description
// maps, read from the input's record. The assumptions are read as chains of
// comparisons: each operand is a number (with its unit or "%"), or the
// inputs that a run of names stands for; a name operand takes a bound from
// every number it is compared with through comparisons of one direction
// ("N > N0 > 0" bounds both N and N0 below by 0).
#include "ask/ask_bounds.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "ask/ask_clauses.h"
#include "ask/ask_tokens.h"
#include "ask/ask_values.h"
#include "pack/coerce.h"
#include "text/num_text.h"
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

bool glued(const std::vector<QuestionToken>& tokens, size_t i) { return i < tokens.size() && !tokens[i].space_before; }

std::vector<Op> find_ops(const std::vector<QuestionToken>& tokens) {
  std::vector<Op> ops;
  for (size_t i = 0; i < tokens.size(); ++i) {
    const QuestionToken& t = tokens[i];
    if (t.kind != TokenKind::symbol) continue;
    const bool then_eq = i + 1 < tokens.size() && is_symbol(tokens[i + 1], "=") && glued(tokens, i + 1);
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
      const std::optional<WrittenUnit> unit = ask_parse_unit(tokens[k].text);
      if (!unit) return std::nullopt;
      out.unit = unit->unit;
      --k;
    }
    if (tokens[k].kind != TokenKind::number) return std::nullopt;
    at = k;
    out.number = tokens[k].value;
    if (k > first && is_symbol(tokens[k - 1], "-") && glued(tokens, k)) out.number = -out.number;
  } else {
    size_t k = first;
    const bool minus = is_symbol(tokens[k], "-") && k + 1 < end && glued(tokens, k + 1);
    if (minus) ++k;
    if (tokens[k].kind != TokenKind::number) return std::nullopt;
    at = k;
    out.number = minus ? -tokens[k].value : tokens[k].value;
    if (k + 1 < end && is_symbol(tokens[k + 1], "%")) {
      out.percent = true;
    } else if (k + 1 < end && tokens[k + 1].kind == TokenKind::word) {
      if (const std::optional<WrittenUnit> unit = ask_parse_unit(tokens[k + 1].text)) out.unit = unit->unit;
    }
  }
  if (!std::isfinite(tokens[at].value)) return std::nullopt;
  return out;
}

std::optional<QuantityKind> kind_of(const Model& model, const ProcInput& input) {
  const QuantityKind* kind = model_find_kind(model, input.kind);
  if (kind == nullptr || kind->dim.is_none()) return std::nullopt;
  return *kind;
}

// The operand's number as the input's values are compared: SI for a
// dimensioned input, a share for "100 %" of an input that reads "%" so.
double number_for(const Model& model, const ProcInput& input, const Operand& operand) {
  if (const std::optional<QuantityKind> kind = kind_of(model, input))
    return operand.unit ? units_to_si(operand.number, *operand.unit, kind->difference) : operand.number;
  if (operand.percent && coerce_percent_reading(input) == PercentReading::Fraction) return operand.number / 100.0;
  return operand.number;
}

void tighten_lower(AskInputBounds& b, AskLimit limit) {
  if (!b.lower || limit.value > b.lower->value || (limit.value == b.lower->value && limit.strict)) b.lower = limit;
}

void tighten_upper(AskInputBounds& b, AskLimit limit) {
  if (!b.upper || limit.value < b.upper->value || (limit.value == b.upper->value && limit.strict)) b.upper = limit;
}

bool ascending(Cmp c) { return c == Cmp::lt || c == Cmp::le; }
bool descending(Cmp c) { return c == Cmp::gt || c == Cmp::ge; }
bool strict(Cmp c) { return c == Cmp::lt || c == Cmp::gt; }

// The bounds that the comparisons of one text set on the input at `self`.
void read_comparisons(const Model& model, const Procedure& procedure, size_t self, std::string_view text,
                      AskInputBounds& bounds) {
  const std::vector<QuestionToken> tokens = ask_tokenize(text);
  const std::vector<Op> ops = find_ops(tokens);
  if (ops.empty()) return;
  NameReader names{procedure, {}};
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
  const ProcInput& input = procedure.inputs[self];
  for (size_t i = 0; i < operands.size(); ++i) {
    if (std::find(operands[i].inputs.begin(), operands[i].inputs.end(), self) == operands[i].inputs.end()) continue;
    // Neighbours compared by "!=": a value the input may not take.
    for (size_t j : {i - 1, i + 1}) {
      if (j >= operands.size() || !operands[j].is_number) continue;
      if (ops[std::min(i, j)].cmp == Cmp::ne) bounds.excluded.push_back(number_for(model, input, operands[j]));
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
      const AskLimit limit{number_for(model, input, operands[j]), any_strict};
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
void read_non_zero(const Procedure& procedure, size_t self, std::string_view text, AskInputBounds& bounds) {
  const std::vector<QuestionToken> tokens = ask_tokenize(text);
  for (size_t k = 0; k < tokens.size(); ++k) {
    const bool one_word = tokens[k].lower == "nonzero" || tokens[k].lower == "non-zero";
    const bool hyphened = tokens[k].lower == "non" && k + 2 < tokens.size() && tokens[k + 1].text == "-" &&
                          tokens[k + 2].lower == "zero";
    if (!one_word && !hyphened) continue;
    const NameReader names{procedure, {}};
    const std::vector<size_t> named = names.run(tokens, 0, k, true);
    if (std::find(named.begin(), named.end(), self) != named.end()) bounds.excluded.push_back(0.0);
    return;
  }
}

// "four positive fractions summing to 1": the inputs named after
// "positive" are above 0 (after "negative" below it), and, positive and
// summing to a number, each at most that number.
void read_signed(const Model& model, const Procedure& procedure, size_t self, std::string_view text,
                 AskInputBounds& bounds) {
  const std::vector<QuestionToken> tokens = ask_tokenize(text);
  for (size_t k = 0; k < tokens.size(); ++k) {
    const bool positive = tokens[k].lower == "positive";
    if (!positive && tokens[k].lower != "negative") continue;
    const NameReader names{procedure, {}};
    const std::vector<size_t> named = names.run(tokens, k + 1, tokens.size(), false);
    if (std::find(named.begin(), named.end(), self) == named.end()) continue;
    if (!positive) {
      tighten_upper(bounds, {0.0, true});
      continue;
    }
    tighten_lower(bounds, {0.0, true});
    for (size_t s = k + 1; s + 2 < tokens.size(); ++s) {
      if ((tokens[s].lower == "summing" || tokens[s].lower == "sum") && tokens[s + 1].lower == "to") {
        if (const std::optional<Operand> total = number_operand(tokens, s + 2, tokens.size(), false))
          tighten_upper(bounds, {number_for(model, procedure.inputs[self], *total), false});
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

bool is_number_input(const ProcInput& input) {
  return ask_is_number_input_type(input.type_name) || ask_is_list_input_type(input.type_name);
}

bool admit_json(const AskInputBounds& bounds, const JsonValue& value) {
  if (const JsonArray* items = value.as_array()) {
    return std::all_of(items->begin(), items->end(), [&](const JsonValue& v) { return admit_json(bounds, v); });
  }
  if (const std::string* text = value.as_number_text()) {
    const std::optional<double> x = num_read_double(*text);
    return !x || ask_bounds_admit(bounds, *x);
  }
  return true;
}

}  // namespace

AskInputBounds ask_input_bounds(const Model& model, const Procedure& procedure, const ProcInput& input) {
  AskInputBounds bounds;
  if (!is_number_input(input)) return bounds;
  if (input.min) tighten_lower(bounds, {input.min->value, false});
  if (input.max) tighten_upper(bounds, {input.max->value, false});
  size_t self = 0;
  while (self < procedure.inputs.size() && &procedure.inputs[self] != &input) ++self;
  if (self == procedure.inputs.size()) return bounds;
  for (const std::string_view inner : parentheticals(input.meaning)) {
    // "(0 to 1)": a closed range.
    const std::vector<QuestionToken> t = ask_tokenize(inner);
    if (t.size() >= 3 && t[0].kind == TokenKind::number && t[1].lower == "to" && t[2].kind == TokenKind::number &&
        std::isfinite(t[0].value) && std::isfinite(t[2].value)) {
      tighten_lower(bounds, {t[0].value, false});
      tighten_upper(bounds, {t[2].value, false});
    }
    read_comparisons(model, procedure, self, inner, bounds);
  }
  for (const std::string& assumption : procedure.assumptions) {
    read_comparisons(model, procedure, self, assumption, bounds);
    read_non_zero(procedure, self, assumption, bounds);
    read_signed(model, procedure, self, assumption, bounds);
  }
  return bounds;
}

bool ask_bounds_admit(const AskInputBounds& bounds, double value) {
  if (std::isnan(value)) return false;
  if (bounds.lower && (value < bounds.lower->value || (bounds.lower->strict && value == bounds.lower->value)))
    return false;
  if (bounds.upper && (value > bounds.upper->value || (bounds.upper->strict && value == bounds.upper->value)))
    return false;
  return std::find(bounds.excluded.begin(), bounds.excluded.end(), value) == bounds.excluded.end();
}

bool ask_value_within_bounds(const Model& model, const ProcInput& input, const AskInputBounds& bounds,
                             const InputValue& value) {
  if (const double* x = value.as_float()) return ask_bounds_admit(bounds, *x);
  if (const int64_t* n = value.as_int()) return ask_bounds_admit(bounds, static_cast<double>(*n));
  if (const JsonValue* json = value.as_json()) return admit_json(bounds, *json);
  const std::string* text = value.as_text();
  if (text == nullptr || !is_number_input(input)) return true;
  // "37 °C", "5 (mmol/L)": the number and its unit, into SI.
  const size_t blank = text->find(' ');
  const std::optional<double> x = num_read_double(std::string_view(*text).substr(0, blank));
  if (!x) return true;
  const std::optional<QuantityKind> kind = kind_of(model, input);
  if (blank == std::string::npos || !kind) return ask_bounds_admit(bounds, *x);
  const std::optional<WrittenUnit> unit = ask_parse_unit(std::string_view(*text).substr(blank + 1));
  if (!unit) return true;
  return ask_bounds_admit(bounds, units_to_si(*x, unit->unit, kind->difference));
}

AskWrittenForms ask_written_forms(const ProcInput& input) {
  AskWrittenForms forms;
  const std::vector<std::string> words = phrase_word_list(input.meaning);
  for (size_t i = 0; i + 1 < words.size(); ++i)
    forms.dilution_factor = forms.dilution_factor || (words[i] == "dilution" && words[i + 1] == "factor");
  // "2 for 1:1 trypan blue", "e.g. 3 for 3:1": a value, "for", a ratio.
  for (const std::string_view inner : parentheticals(input.meaning)) {
    const std::vector<QuestionToken> t = ask_tokenize(inner);
    for (size_t i = 0; i + 4 < t.size(); ++i) {
      if (t[i].kind != TokenKind::number || t[i + 1].lower != "for" || t[i + 2].kind != TokenKind::number ||
          !is_symbol(t[i + 3], ":") || t[i + 4].kind != TokenKind::number)
        continue;
      forms.ratios.push_back({t[i + 2].value, t[i + 4].value, t[i].value});
    }
  }
  return forms;
}

}  // namespace qd
