// The account of a question's numbers and units: each is part of a placed
// value, part of a name, or left over; a left-over one is unread unless its
// unit is of no input's kind. Nothing here knows how a step placed a value:
// only which tokens a placed value was read from.
#include "ask/ask_account.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "ask/ask_clauses.h"
#include "ask/ask_stated_number.h"
#include "ask/ask_roles.h"
#include "ask/ask_values.h"
#include "pack/units_written.h"
#include "text/unicode_text.h"
#include "pack/typed_value.h"
#include "pack/value_words.h"

namespace qd {
namespace {

using Item = QuestionAccount::Item;

bool is_text(const QuestionToken& token, std::string_view text) { return token.text == text; }

// Words after a hyphen that make the number a quantity, not a name: "a
// 10-fold dilution", "a 20-mer", "3-day", "a 5-min spin".
bool quantity_after_hyphen(const QuestionToken& word) {
  if (value_words_is(word.lower, WordClass::hyphen_quantity)) return true;
  return ask_parse_unit(word.text).has_value() || ask_parse_unit(word.lower).has_value();
}

// Whether the number token at t is part of a name: "96-well", "1x PBS",
// the 5 of "5' end". Digits inside a word ("A260", "p53", "CO2", "log10")
// are the word's already.
bool part_of_name(const std::vector<QuestionToken>& tokens, size_t t) {
  if (ask_glued_at(tokens, t + 1)) {
    const QuestionToken& next = tokens[t + 1];
    if (next.text == "'" || next.text == "\xE2\x80\xB2") return true;  // 5' and 5′
    if (next.kind == TokenKind::word && value_words_is(next, WordClass::times_sign) && tokens[t].value == 1.0) return true;
    if (next.text == "-" && ask_glued_at(tokens, t + 2) && tokens[t + 2].kind == TokenKind::word &&
        !quantity_after_hyphen(tokens[t + 2]))
      return true;
  }
  return false;
}

// Whether the written value (a number with its unit, or "1" and a unit
// written apart) is of no input's kind: every input refuses its unit as of
// another kind. A bare number is always some input's possible value.
bool of_no_input_kind(const Procedure& procedure, std::string_view text, std::string_view unit) {
  bool any = false;
  for (const ProcInput& input : procedure.inputs) {
    if (!ask_is_value_input_type(input.type_name)) continue;
    any = true;
    const TypedReading typed = typed_value_read_quietly(input, text, unit);
    if (typed.ok() || typed.refusal != TypedRefusal::unit_other_kind) return false;
  }
  return any;
}

// A word written as a unit on its own, apart from any number: "t (days) =",
// "time (h)", "times in seconds:", "at day 0, 1, 2". The text to name, or
// nullopt for a word that is no unit standing alone.
std::optional<std::string> stray_unit(const std::vector<QuestionToken>& tokens, size_t k) {
  const QuestionToken& word = tokens[k];
  if (word.kind != TokenKind::word || ask_is_stop_word(word.lower)) return std::nullopt;
  const std::optional<WrittenUnit> unit = ask_parse_unit(word.text);
  if (!unit || unit->unit.dim.is_none()) return std::nullopt;
  const bool after_number = k > 0 && tokens[k - 1].kind == TokenKind::number;
  if (after_number) return std::nullopt;
  if (k > 0 && is_text(tokens[k - 1], "(") && k + 1 < tokens.size() && is_text(tokens[k + 1], ")"))
    return "(" + word.text + ")";
  // "times in seconds", "concentrations in mM:": a noun, "in", the unit.
  if (k >= 2 && value_words_is(tokens[k - 1], WordClass::in_link) && tokens[k - 2].kind == TokenKind::word &&
      (k + 1 >= tokens.size() || tokens[k + 1].kind != TokenKind::word))
    return "in " + word.text;
  if (ask_is_time_unit_word(word.lower) && k + 1 < tokens.size() && tokens[k + 1].kind == TokenKind::number &&
      tokens[k + 1].space_before)
    return word.text;
  return std::nullopt;
}

// A number word a count, a dilution or a factor is written with: a word of
// the lexicon's numbers, written alone.
bool number_word(std::string_view lower) {
  return lower.find('-') == std::string_view::npos && !lower.ends_with("fold") && value_words_number(lower).has_value();
}

// A word that is a number in words, compounds included ("seventy-two").
bool cardinal_word(const QuestionToken& token) {
  if (token.kind != TokenKind::word) return false;
  size_t from = 0;
  for (;;) {
    const size_t dash = token.lower.find('-', from);
    const std::string_view piece = std::string_view(token.lower).substr(from, dash == std::string::npos ? dash : dash - from);
    if (!number_word(piece) || value_words_is(piece, WordClass::half)) return false;
    // "hundreds" alone counts nothing.
    if (dash == std::string::npos) return from > 0 || !value_words_is(piece, WordClass::number_plural);
    from = dash + 1;
  }
}

// A number written in words, as a dilution or a factor is ("diluted one in
// fifty", "fifty times", "by a factor of fifty", "fifty-fold"): the tokens
// it spans from `k`, or 0.
size_t number_words_at(const std::vector<QuestionToken>& tokens, size_t k) {
  const size_t n = tokens.size();
  const auto word = [&](size_t at) { return at < n && tokens[at].kind == TokenKind::word; };
  if (!word(k)) return 0;
  const std::string& w = tokens[k].lower;
  // "fifty-fold", "fiftyfold", "fifty-times".
  if (value_words_is_fold(w)) return 1;
  if (const size_t dash = w.find('-'); dash != std::string::npos && number_word(w.substr(0, dash)) &&
                                       w.ends_with("-times"))
    return 1;
  const bool number = number_word(w);
  const bool one = number && value_words_is(w, WordClass::one);
  if (one && word(k + 1) && value_words_is(tokens[k + 1], WordClass::ratio_in) && word(k + 2) &&
      number_word(tokens[k + 2].lower) && !value_words_is(tokens[k + 2], WordClass::one))
    return 3;
  if (value_words_is(w, WordClass::factor) && word(k + 1) && value_words_is(tokens[k + 1], WordClass::of_link) &&
      word(k + 2) && number_word(tokens[k + 2].lower))
    return 3;
  if (number && !one && word(k + 1) && value_words_is(tokens[k + 1], WordClass::times_word)) return 2;
  // "five 3-fold steps": five steps of three-fold; the fold is a value of
  // its own.
  if (k + 3 < n && tokens[k + 1].kind == TokenKind::number && ask_glued_at(tokens, k + 2) && tokens[k + 2].text == "-" &&
      ask_glued_at(tokens, k + 3) && value_words_is(tokens[k + 3], WordClass::times_word) && number)
    return 1;
  return 0;
}

// Whether tokens[k] is a plural noun a number before it counts: "3 plates",
// "7 replicates"; no unit, no word of a unit's ("ms").
bool counts_plural_noun(const std::vector<QuestionToken>& tokens, size_t k) {
  if (k >= tokens.size() || tokens[k].kind != TokenKind::word || !tokens[k].space_before) return false;
  const std::string& w = tokens[k].lower;
  if (utf8_char_count(w) < 4 || w.back() != 's' || ask_is_stop_word(w)) return false;
  return ask_normalize_word(w) != w && !units_read_written(tokens[k].text).has_value();
}

// "dozen", "hundred", "thousand", "million": a number word an article or
// an "and" may stand beside ("a dozen", "one hundred and twenty").
bool scale_word(const std::vector<QuestionToken>& tokens, size_t i) {
  return value_words_at(tokens, i, WordClass::number_scale);
}

// Whether a number in words starts at k: a number word, or "a" or "an"
// before a dozen, a hundred, ...
bool article_at(const std::vector<QuestionToken>& tokens, size_t k) {
  return value_words_at(tokens, k, WordClass::indefinite_article);
}

bool opens_number_in_words(const std::vector<QuestionToken>& tokens, size_t k) {
  return cardinal_word(tokens[k]) || (article_at(tokens, k) && scale_word(tokens, k + 1)) ||
         (value_words_is(tokens[k], WordClass::half) && article_at(tokens, k + 1));
}

// A count or a quantity written in words ("seventy-two colonies", "two
// days", "thirty cycles", "a dozen cells"): number words, then a unit, or
// a noun that an input or a result of the capability counts or measures. The tokens it spans from
// `k`, or 0. Words of the capability's own name ("from two counts") and a
// count of the values listed right after it ("two concentrations, 5 uM and
// 50 uM") are no value; "one" is a value only before a unit ("one day").
size_t count_in_words_at(const std::vector<QuestionToken>& tokens, size_t k, const Procedure& procedure,
                         const WordSet& input_nouns) {
  const size_t n = tokens.size();
  size_t at = k;
  size_t first = k;
  const bool half = value_words_is(tokens[k], WordClass::half);
  if (half) {
    at = k + 2;  // "half an hour": the article is the half's
  } else {
    if (!cardinal_word(tokens[at])) first = ++at;  // the article of "a dozen"
    // "one hundred and twenty": "and" after a hundred or a thousand joins.
    while (at < n && (cardinal_word(tokens[at]) || (at > first && value_words_is(tokens[at], WordClass::conjunction) &&
                                                    scale_word(tokens, at - 1) && at + 1 < n &&
                                                    cardinal_word(tokens[at + 1]))))
      ++at;
    if (at == first) return 0;
    // "two and a half hours".
    if (at + 2 < n && value_words_is(tokens[at], WordClass::conjunction) && article_at(tokens, at + 1) &&
        value_words_is(tokens[at + 2], WordClass::half))
      at += 3;
  }
  if (at >= n || tokens[at].kind != TokenKind::word) return 0;
  const QuestionToken& noun = tokens[at];
  const std::optional<WrittenUnit> unit = units_read_written(noun.text);
  const bool is_unit = unit && (!unit->unit.dim.is_none() || unit->counted != Counted::none);
  const bool one = at == first + 1 && value_words_is(tokens[first], WordClass::one);
  if (half && !is_unit) return 0;
  if (!is_unit && (one || !input_nouns.contains(ask_normalize_word(noun.lower)))) return 0;
  if (at + 2 < n && (tokens[at + 1].text == "," || tokens[at + 1].text == ":") &&
      tokens[at + 2].kind == TokenKind::number)
    return 0;
  const std::string written = text_lower(ask_token_run_text(tokens, k, at + 1));
  if (text_lower(procedure.name).find(written) != std::string::npos) return 0;
  // A unit written on in pieces ("fifty nt/s") is the value's whole.
  size_t end = at + 1;
  if (is_unit)
    for (size_t more = at + 2; more < n && more <= at + 4 && !tokens[more - 1].space_before && !tokens[more].space_before;
         ++more)
      if (units_read_written(ask_token_run_text(tokens, at, more + 1))) end = more + 1;
  return end - k;
}

// The words an input or a result of the capability is written by: its
// symbol and the words of its description ("colonies", "cycles" of "number
// of cycles", "polymerases" of a result): a number of them stated in words
// is a stated value, read or not.
WordSet input_nouns_of(const Procedure& procedure) {
  WordSet nouns = ask_quantity_nouns(procedure);
  const auto add = [&](const std::string& symbol, const std::string& meaning) {
    nouns.insert(ask_normalize_word(text_lower(symbol)));
    for (std::string& w : ask_normalized_words(meaning))
      if (ask_is_telling_word(w)) nouns.insert(std::move(w));
  };
  for (const ProcInput& input : procedure.inputs) add(input.symbol, input.meaning);
  for (const ProcOutput& output : procedure.outputs) add(output.symbol, output.meaning);
  return nouns;
}

// The power of a unit written after it ("M^-1", "cm-1", "s^-1"): no value
// of its own.
bool unit_power(const std::vector<QuestionToken>& tokens, size_t t) {
  if (t == 0 || tokens[t].space_before) return false;
  if (is_text(tokens[t - 1], "^")) return true;
  if (!is_text(tokens[t - 1], "-") || tokens[t - 1].space_before || t < 2) return false;
  const QuestionToken& before = tokens[t - 2];
  return is_text(before, "^") || (before.kind == TokenKind::word && ask_parse_unit(before.text).has_value());
}

// The end of a number's unit written in pieces apart ("43824 M-1 cm-1",
// "2.5e6 M^-1 s^-1", "M-1·cm-1"): from `end`, past each further piece with
// which the unit still reads as one.
size_t unit_pieces_end(const std::vector<QuestionToken>& tokens, size_t unit_from, size_t end) {
  const size_t n = tokens.size();
  std::string unit = ask_token_run_text(tokens, unit_from, end);
  for (int pieces = 0; pieces < 3 && end < n; ++pieces) {
    const bool joint = tokens[end].text == "\xC2\xB7" || tokens[end].text == "*";
    const size_t first = joint ? end + 1 : end;
    if (first >= n || tokens[first].kind != TokenKind::word || (joint && tokens[first].space_before)) break;
    size_t last = first + 1;
    while (last < n && !tokens[last].space_before && tokens[last].kind != TokenKind::list &&
           (tokens[last].kind != TokenKind::symbol || tokens[last].text == "^" || tokens[last].text == "-"))
      ++last;
    const std::string piece = ask_token_run_text(tokens, end, last);
    const std::string longer = unit + (tokens[end].space_before ? " " : "") + piece;
    if (!units_read_written(longer)) break;
    unit = longer;
    end = last;
  }
  return end;
}

// Whether the word token is a vessel named by its size, as the notations
// write it: "500 mL flask", "50 mL Falcon tube".
bool vessel_named_by_size(const QuestionToken& token) {
  if (token.kind != TokenKind::word || token.text.empty() || std::isdigit(static_cast<unsigned char>(token.text[0])) == 0)
    return false;
  const size_t blank = token.lower.rfind(' ');
  return blank != std::string::npos && value_words_is(std::string_view(token.lower).substr(blank + 1), WordClass::vessel);
}

// The input a word before a value names: its symbol ("dilution 1e6") or a
// word of its description's head ("colonies"), or none.
const ProcInput* input_named_by(const Procedure& procedure, const QuestionToken& word) {
  if (word.kind != TokenKind::word) return nullptr;
  for (const ProcInput& input : procedure.inputs)
    if (ask_word_is_symbol(word, input)) return &input;
  return nullptr;
}

// Whether two unread values are stated apart although only a "," stands
// between them: the first is a bare number whose own word names an input,
// and that input refuses the second's unit as another kind's ("dilution
// 1e6, 0.1 mL": "1e6 mL" is no dilution).
bool named_apart(const Procedure& procedure, const std::vector<QuestionToken>& tokens, const Item& first,
                 const Item& second) {
  // "35 cycles, 1e4 copies": each with words of its own that are not the
  // other's, two values; "1 mM, 2 mM" is a list in one unit.
  const auto one_value_with_words = [&](const Item& item) {
    if (item.end <= item.first + 1 || tokens[item.first].kind != TokenKind::number) return false;
    for (size_t k = item.first + 1; k < item.end; ++k)
      if (tokens[k].kind == TokenKind::number || tokens[k].kind == TokenKind::list || is_text(tokens[k], ","))
        return false;
    return true;
  };
  if (one_value_with_words(first) && one_value_with_words(second) &&
      ask_token_run_text(tokens, first.first + 1, first.end) != ask_token_run_text(tokens, second.first + 1, second.end))
    return true;
  if (first.end != first.first + 1 || tokens[first.first].kind != TokenKind::number || first.first == 0) return false;
  if (second.end < second.first + 2 || tokens[second.first].kind != TokenKind::number) return false;
  size_t k = first.first - 1;
  if (value_words_is(tokens[k], WordClass::value_link) && k > 0) --k;
  const ProcInput* input = input_named_by(procedure, tokens[k]);
  // "dilution 1e6, 0.1 mL plated": a number its own noun names, a lone ","
  // and a value with its unit are two values, whatever the capability.
  if (input == nullptr && k + 1 == first.first && tokens[k].kind == TokenKind::word &&
      !ask_is_stop_word(tokens[k].lower) && !ask_parse_unit(tokens[k].text) && second.first == first.end + 1 &&
      is_text(tokens[first.end], ","))
    return true;
  if (input == nullptr || !ask_is_value_input_type(input->type_name)) return false;
  const std::string unit = ask_token_run_text(tokens, second.first + 1, second.end);
  const TypedReading typed = typed_value_read_quietly(*input, tokens[first.first].text + " " + unit, {});
  return !typed.ok() && typed.refusal == TypedRefusal::unit_other_kind;
}

// Whether the asked clause opens with a question word ("What is ...",
// "How many ..."): its words then ask, and a unit among them is the unit
// the result is asked in.
bool asked_from_question_word(const std::vector<QuestionToken>& tokens, const AskedClause& asked) {
  return asked.start < tokens.size() && asked.start < asked.end && ask_asks_at(tokens, asked.start);
}

// Whether the unit word at k ends the question's title: "Transcription
// time in min: n = ...", the first ":" of the question right after it.
bool ends_the_title(const std::vector<QuestionToken>& tokens, size_t k) {
  if (k + 1 >= tokens.size() || !is_text(tokens[k + 1], ":")) return false;
  for (size_t i = 0; i < k; ++i)
    if (tokens[i].kind != TokenKind::word) return false;
  return true;
}

// A run of values is one stated value left unread: "0, 3, 6 and 9 h";
// values written one after another with nothing between are two ("five
// 3-fold steps"), and so is a number named by an input that refuses the
// unit after it ("dilution 1e6, 0.1 mL": a dilution is no volume). Values
// apart at bare commas, each with its own unit ("20 h, 3 days"), are each
// quoted alone. `unread` is in question order.
void join_unread_runs(const Procedure& procedure, const std::vector<QuestionToken>& tokens, ReadingState& state,
                      std::vector<Item>& unread) {
  // Each item's run begins at the item `starts` names.
  std::vector<size_t> starts;
  starts.reserve(unread.size() + 1);
  for (size_t i = 0; i < unread.size(); ++i) {
    const Item& item = unread[i];
    bool joined = false;
    if (i > 0 && unread[i - 1].end < item.first) {
      joined = true;
      for (size_t k = unread[i - 1].end; joined && k < item.first; ++k)
        joined = tokens[k].text == "," || value_words_is(tokens[k], WordClass::list_joiner);
      joined = joined && !named_apart(procedure, tokens, unread[i - 1], item);
    }
    if (!joined) starts.push_back(i);
  }
  // Each item a run of its own: nothing to join.
  if (starts.size() == unread.size()) return;
  starts.push_back(unread.size());
  std::vector<Item> runs;
  runs.reserve(starts.size());
  std::vector<const StatedNumber*> members;
  for (size_t g = 0; g + 1 < starts.size(); ++g) {
    const size_t from = starts[g], to = starts[g + 1];
    members.clear();
    for (size_t i = from; i < to && to - from > 1 && tokens[unread[i].first].kind == TokenKind::number; ++i)
      members.push_back(&ask_stated_number_at(state, tokens, unread[i].first));
    if (to - from > 1 && members.size() == to - from && ask_stated_apart(tokens, members)) {
      for (size_t i = from; i < to; ++i) runs.push_back(std::move(unread[i]));
      continue;
    }
    Item& run = runs.emplace_back(std::move(unread[from]));
    if (to - from > 1) {
      run.end = unread[to - 1].end;
      run.text = ask_token_run_text(tokens, run.first, run.end);
    }
  }
  unread = std::move(runs);
}

}  // namespace

QuestionAccount ask_account_question(const Procedure& procedure, const std::vector<QuestionToken>& tokens,
                                     ReadingState& state,
                                     const std::vector<std::pair<size_t, size_t>>& fragments) {
  QuestionAccount out;
  const size_t n = tokens.size();
  // A question writes the same values and words again and again ("10 cm"
  // beside "10 cm"): each distinct text is judged once.
  std::unordered_map<std::string, bool> no_kind_of;
  const auto of_no_kind = [&](const std::string& text, std::string_view unit) {
    const std::string key = text + '\n' + std::string(unit);
    if (const auto it = no_kind_of.find(key); it != no_kind_of.end()) return it->second;
    const bool none = of_no_input_kind(procedure, text, unit);
    no_kind_of.emplace(key, none);
    return none;
  };
  const auto stray = [&](size_t k) -> std::optional<std::string> {
    return ask_word_is_unit_at(state, tokens, k) ? stray_unit(tokens, k) : std::nullopt;
  };
  std::vector<uint8_t> told(n, 0);
  for (size_t k = 0; k < n && k < state.placed_from.size(); ++k) told[k] = state.placed_from[k];
  const auto placed_in = [&](size_t from, size_t to) {
    for (size_t k = from; k < to && k < n && k < state.placed_from.size(); ++k)
      if (state.placed_from[k]) return true;
    return false;
  };

  for (const auto& [first, last] : fragments) {
    if (first >= n) continue;
    const size_t end = std::min(n, last + 1);
    const bool placed = placed_in(first, end);
    for (size_t k = first; k < end; ++k) told[k] = 1;
    if (!placed) out.unread.push_back({first, end, ask_token_run_text(tokens, first, end)});
  }

  for (size_t t = 0; t < n; ++t) {
    if (told[t]) continue;
    const QuestionToken& token = tokens[t];
    if (token.kind == TokenKind::list) {
      told[t] = 1;
      out.unread.push_back({t, t + 1, token.text});
      continue;
    }
    // "in a 500 mL flask": a vessel named by its size (one word since the
    // notations read it) is no value of the sample, but a size stated all
    // the same: named as not used.
    if (token.kind == TokenKind::word && vessel_named_by_size(token)) {
      told[t] = 1;
      out.not_used.push_back({t, t + 1, token.text});
      continue;
    }
    if (token.kind != TokenKind::number) continue;
    if (t > 0 && is_text(tokens[t - 1], "^")) continue;  // the exponent of a number before it
    if (unit_power(tokens, t)) continue;
    if (part_of_name(tokens, t)) continue;
    const StatedNumber& number = ask_stated_number_at(state, tokens, t);
    // A word written as a unit that no unit reads is the value's: "2
    // million CFU" is unread whole.
    // So is the noun after a number scaled by its word ("10 billion
    // molecules"): the input refused the whole, not the number.
    const bool scaled_noun = ask_is_written_span(token) && number.extent() == 0 && t + 1 < n &&
                             tokens[t + 1].kind == TokenKind::word && !ask_is_stop_word(tokens[t + 1].lower) &&
                             std::isalpha(static_cast<unsigned char>(token.text.back()));
    const size_t extent = number.extent() + (number.unknown_unit || scaled_noun ? 1 : 0);
    size_t end = std::min(n, number.numerator ? t + 3 : t + extent + 1);
    if (number.unit && !number.numerator) {
      // Read once per question: every reading accounts for the same units.
      if (state.memo != nullptr && state.memo_tokens == &tokens) {
        const auto [at, made] = state.memo->unit_pieces_ends.try_emplace({t + 1, end}, 0);
        if (made) at->second = unit_pieces_end(tokens, t + 1, end);
        end = at->second;
      } else {
        end = unit_pieces_end(tokens, t + 1, end);
      }
    }
    const bool placed = placed_in(t, end);
    for (size_t k = t; k < end; ++k) told[k] = 1;
    if (placed) continue;
    // A count in a "per" unit no reader reads is quoted whole: "300 copies
    // per uL", not "300".
    if (const size_t per_end = ask_unread_per_unit_end(tokens, number); per_end > end) {
      for (size_t k = end; k < per_end; ++k) told[k] = 1;
      end = per_end;
    }
    // A span ("1 h 45 min") carries its unit inside.
    const bool with_unit = (number.unit && !number.unit->unit.dim.is_none()) || ask_is_written_span(token);
    // A bare count is quoted with the plural noun it counts: "3 plates".
    if (!with_unit && end == t + 1 && counts_plural_noun(tokens, end) && !placed_in(end, end + 1)) told[end++] = 1;
    // A fold is quoted with its "-fold" ("3-fold"), which is the value's
    // word, no word a later check reads as asked.
    if (!with_unit && end == t + 1 && end + 1 < n && is_text(tokens[end], "-") && ask_glued_at(tokens, end) &&
        ask_glued_at(tokens, end + 1) && value_words_is(tokens[end + 1], WordClass::times_word)) {
      for (size_t k = end; k < end + 2; ++k) {
        told[k] = 1;
        if (k < state.consumed.size()) state.consumed[k] = 1;
      }
      end += 2;
    }
    std::string text = ask_token_run_text(tokens, t, end);
    if (with_unit && of_no_kind(text, {})) {
      out.not_used.push_back({t, end, std::move(text), true});
    } else {
      // "dilution 25": a quantity's value is quoted with the word that
      // names its quantity.
      const size_t from = t > 0 && !told[t - 1] && tokens[t - 1].kind == TokenKind::word &&
                                  value_words_is(tokens[t - 1].lower, WordClass::quantity)
                              ? t - 1
                              : t;
      if (from < t) told[from] = 1;
      out.unread.push_back({t, end, from < t ? ask_token_run_text(tokens, from, end) : std::move(text)});
    }
  }

  std::optional<WordSet> input_nouns;
  for (size_t k = 0; k < n; ++k) {
    if (told[k]) continue;
    size_t words = number_words_at(tokens, k);
    if (words == 0 && opens_number_in_words(tokens, k)) {
      if (!input_nouns) input_nouns = input_nouns_of(procedure);
      words = count_in_words_at(tokens, k, procedure, *input_nouns);
    }
    if (words == 0 || placed_in(k, k + words)) continue;
    for (size_t i = k; i < k + words; ++i) {
      told[i] = 1;
      // A value, not words a later check reads as asked.
      if (i < state.consumed.size()) state.consumed[i] = 1;
    }
    out.unread.push_back({k, k + words, ask_token_run_text(tokens, k, k + words)});
  }

  const AskedClause asked = ask_find_asked_clause(tokens);
  for (size_t k = 0; k < n; ++k) {
    if (told[k]) continue;
    // A word of a name or a label ("Week" of "Week 2 samples") is the name's.
    if (k < state.written.size() && span_role_no_value(state.written[k])) continue;
    std::optional<std::string> text = stray(k);
    if (!text) continue;
    told[k] = 1;
    // "Osmotic pressure in atm?": the unit the result is asked in, last in
    // the asked clause, is part of the asked words.
    // The unit may run on past its first word ("v in uM/min?").
    if (text->starts_with("in ") && asked.end < n && is_text(tokens[asked.end], "?") &&
        (k + 1 == asked.end || (k + 1 < asked.end && ask_parse_unit(ask_token_run_text(tokens, k, asked.end)))))
      continue;
    // So is one inside the asked words ("What is the Vmax in uM/min if
    // ..."), and one that ends a title ("Transcription time in min: ..."),
    // which asks its result in it.
    if (text->starts_with("in ") && ((k >= asked.start && k < asked.end && asked_from_question_word(tokens, asked)) ||
                                     ends_the_title(tokens, k)))
      continue;
    if (of_no_kind("1", tokens[k].text))
      out.not_used.push_back({k, k + 1, std::move(*text), true, tokens[k].text});
    else
      out.unread.push_back({k, k + 1, std::move(*text)});
  }

  const auto by_place = [](const Item& a, const Item& b) { return a.first < b.first; };
  std::stable_sort(out.unread.begin(), out.unread.end(), by_place);
  std::stable_sort(out.not_used.begin(), out.not_used.end(), by_place);
  join_unread_runs(procedure, tokens, state, out.unread);
  return out;
}

}  // namespace qd
