// Lists of names and the lists of values beside them. A name is an input's
// symbol written as a name, or a run of words of the inputs' descriptions
// that together name some of them ("inside", "final concentrations"); a
// verb's form ("counted", "plated") says what was done to a value, not
// which input it is, and names nothing here. A name written right after a
// value and followed by a comma or by a name with its own value ("5 uM
// ligand, K 10 uM") is that value's noun and begins no list, unless
// "respectively" gives the names to the values before them.
#include "ask/ask_name_lists.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ask/ask_clauses.h"
#include "ask/ask_naming.h"
#include "ask/ask_stated_number.h"
#include "pack/value_words.h"
#include "text/unicode_text.h"

namespace qd {
namespace {

// How the members of a list are joined: "/" is a list of its own kind
// ("A280/A260 = 0.66/0.38"); ",", "and" and "or" are one kind.
enum class Join { words, slash };

// The joiner at tokens[i]: "/", ",", "and", "or", or ", and" and ", or";
// the tokens it takes, 0 when there is none.
size_t joiner_at(const std::vector<QuestionToken>& tokens, size_t i, Join& join) {
  if (i >= tokens.size()) return 0;
  const QuestionToken& t = tokens[i];
  if (t.text == "/") {
    join = Join::slash;
    return 1;
  }
  join = Join::words;
  if (value_words_is(t, WordClass::list_joiner)) return 1;
  if (t.text != ",") return 0;
  if (value_words_at(tokens, i + 1, WordClass::list_joiner)) return 2;
  return 1;
}

bool is_article(const QuestionToken& t) { return value_words_is(t, WordClass::article); }

// What each token of the question names among the number input slots.
struct Names {
  const std::vector<QuestionToken>& tokens;
  std::vector<uint8_t> of_value;  // ask_value_tokens: not 0 for a number and what belongs to it
  std::vector<uint64_t> symbols;  // per token: the slots whose symbol it is, as bits
  std::vector<uint64_t> named;    // per token: the slots it names (symbol or description)
  // per token: the slots a verb's form of their descriptions names
  // ("plated" of the volume plated): a name only as a list's first, joined
  // to another ("plated and total volumes"), or before a word of the same
  // input ("elapsed time")
  std::vector<uint64_t> verb_named;

  Names(const std::vector<QuestionToken>& t, const std::vector<NumberSlot>& slots, std::vector<uint8_t> value_tokens)
      : tokens(t), of_value(std::move(value_tokens)), symbols(t.size(), 0), named(t.size(), 0), verb_named(t.size(), 0) {
    for (size_t i = 0; i < t.size(); ++i) {
      if (t[i].kind != TokenKind::word || of_value[i]) continue;
      symbols[i] = symbol_of(i, slots);
      named[i] = symbols[i] != 0 ? symbols[i] : description_of(t[i], slots, false);
      if (named[i] == 0) verb_named[i] = description_of(t[i], slots, true);
    }
  }

  bool is_symbol(size_t i) const { return symbols[i] != 0; }
  uint64_t owners(size_t i) const { return named[i]; }

 private:
  uint64_t symbol_of(size_t i, const std::vector<NumberSlot>& slots) const {
    // A capital "A" joined to another name ("A and HA", "A/HA") is the
    // symbol: an article never stands right before a joiner or after one.
    Join j = Join::words;
    const bool joined = joiner_at(tokens, i + 1, j) > 0 || (i > 0 && joiner_at(tokens, i - 1, j) == 1);
    const QuestionToken& t = tokens[i];
    uint64_t bits = 0;
    for (size_t c = 0; c < slots.size() && c < 64; ++c) {
      const ProcInput& in = *slots[c].input;
      if (ask_word_is_symbol(t, in) || (joined && t.text == in.symbol && t.text != t.lower)) bits |= uint64_t{1} << c;
    }
    return bits;
  }

  static uint64_t description_of(const QuestionToken& t, const std::vector<NumberSlot>& slots, bool verb_forms) {
    const std::string w = ask_normalize_word(ask_without_apostrophes(t.lower));
    const bool verb_form = w.ends_with("ed") || w.ends_with("ing");
    if (utf8_char_count(w) < 3 || ask_is_stop_word(w) || ask_is_list_noun(w) || verb_form != verb_forms) return 0;
    uint64_t bits = 0;
    for (size_t c = 0; c < slots.size() && c < 64; ++c)
      if (slots[c].words.contains(w)) bits |= uint64_t{1} << c;
    return bits;
  }
};

// One name of a list: its tokens and the slots it names.
struct Element {
  size_t first = 0;
  size_t end = 0;
  uint64_t slots = 0;
  uint64_t last_word = 0;  // the slots its last word names ("concentrations")
};

// The name starting at i (after an article): a run of words whose slots
// have some in common ("final concentrations" is the final concentration).
std::optional<Element> element_at(const Names& names, size_t i) {
  const std::vector<QuestionToken>& tokens = names.tokens;
  if (i < tokens.size() && is_article(tokens[i]) && !names.is_symbol(i)) ++i;
  // A description's word after a word that names nothing is part of
  // another name: "its conjugate base" is not the base added.
  if (i > 0 && i < tokens.size() && names.owners(i) != 0 && !names.is_symbol(i) &&
      tokens[i - 1].kind == TokenKind::word && !names.of_value[i - 1] && names.owners(i - 1) == 0 &&
      !ask_is_stop_word(tokens[i - 1].lower) && !ask_is_phrase_ending_word(tokens[i - 1].lower) &&
      !ask_is_leading_word(tokens[i - 1].lower))
    return std::nullopt;
  Element e{i, i, 0};
  for (; e.end < tokens.size(); ++e.end) {
    uint64_t bits = names.owners(e.end);
    // A verb's form before a word it shares an input with is part of the
    // name: "doubling time", "elapsed time".
    if (bits == 0 && e.end + 1 < tokens.size() && (names.verb_named[e.end] & names.owners(e.end + 1)) != 0)
      bits = names.verb_named[e.end];
    // And after a word it narrows: "target treated" is the treated target.
    if (bits == 0 && e.slots != 0 && (names.verb_named[e.end] & e.slots) != 0) bits = names.verb_named[e.end];
    if (bits == 0) break;
    if (e.slots != 0 && (e.slots & bits) == 0) break;
    e.slots = e.slots == 0 ? bits : e.slots & bits;
    e.last_word = bits;
  }
  if (e.end == e.first) return std::nullopt;
  return e;
}

bool single(uint64_t bits) { return bits != 0 && (bits & (bits - 1)) == 0; }

size_t slot_of(uint64_t bits) {
  size_t c = 0;
  while ((bits >> c) != 1) ++c;
  return c;
}

// A value that a list may hold: a number not read yet, no exponent and no
// part of the value before it (the 1 of "0.01 1/s").
std::optional<StatedNumber> value_at(const ReadContext& cx, const std::vector<uint8_t>& of_value, size_t i) {
  const std::vector<QuestionToken>& tokens = cx.tokens;
  if (i >= tokens.size() || tokens[i].kind != TokenKind::number || cx.state.consumed[i] || of_value[i] != 1)
    return std::nullopt;
  if (i > 0 && tokens[i - 1].text == "^") return std::nullopt;
  return ask_stated_number_at(cx.state, tokens, i);
}

// Whether the joiner of n tokens at i is "and" or "or" (", and" too): the
// member after it is a list's last.
bool closes_list(const std::vector<QuestionToken>& tokens, size_t i, size_t n) {
  return value_words_is(tokens[i + n - 1], WordClass::list_joiner);
}

// The values joined `join`'s way from tokens[i] on; "a, b and c" ends at c,
// "a and b and c" too.
std::vector<StatedNumber> values_after(const ReadContext& cx, const std::vector<uint8_t>& of_value, size_t i,
                                       Join join) {
  std::vector<StatedNumber> out;
  std::optional<StatedNumber> v = value_at(cx, of_value, i);
  bool closed = false;
  while (v) {
    const size_t end = v->words_end;
    out.push_back(std::move(*v));
    Join j = Join::words;
    const size_t n = joiner_at(cx.tokens, end, j);
    if (n == 0 || j != join) break;
    // After "and c" only another "and" goes on ("a and b and c").
    const bool closing = closes_list(cx.tokens, end, n);
    if (closed && !(closing && n == 1)) break;
    closed = closed || closing;
    v = value_at(cx, of_value, end + n);
  }
  return out;
}

// Whether the value at `first` is written after an input's symbol, with or
// without "=" between ("z = 2, 2 mM and 0.1 uM outside and inside"): that
// input's value, no member of a list that ends later.
bool after_a_symbol(const ReadContext& cx, size_t first) {
  const std::vector<QuestionToken>& tokens = cx.tokens;
  size_t k = first;
  if (k > 0 && tokens[k - 1].text == "=") --k;
  if (k == 0 || tokens[k - 1].kind != TokenKind::word) return false;
  return std::any_of(cx.procedure.inputs.begin(), cx.procedure.inputs.end(),
                     [&](const ProcInput& in) { return ask_word_is_symbol(tokens[k - 1], in); });
}

// The values joined `join`'s way that end right at tokens[end], in order.
std::vector<StatedNumber> values_before(const ReadContext& cx, const std::vector<uint8_t>& of_value, size_t end,
                                        Join join) {
  const std::vector<QuestionToken>& tokens = cx.tokens;
  std::vector<StatedNumber> out;
  size_t want_end = end;
  for (;;) {
    // The latest number whose words end where the next member begins.
    std::optional<StatedNumber> found;
    for (size_t i = want_end; i-- > 0;) {
      if (tokens[i].text == "." || tokens[i].text == ";") break;
      std::optional<StatedNumber> v = value_at(cx, of_value, i);
      if (v && v->words_end == want_end) {
        found = std::move(v);
        break;
      }
    }
    if (!found || after_a_symbol(cx, found->token)) break;
    const size_t first = found->token;
    out.insert(out.begin(), std::move(*found));
    // The joiner before it, of the list's kind.
    size_t k = first;
    bool joined = false;
    for (size_t back = 2; back >= 1; --back) {
      if (back > first) continue;
      Join j = Join::words;
      if (joiner_at(tokens, first - back, j) == back && j == join) {
        k = first - back;
        joined = true;
        break;
      }
    }
    if (!joined) break;
    want_end = k;
  }
  return out;
}

// The values' tokens are read: as the list's, or left unread with it.
void consume_values(ReadContext& cx, const std::vector<StatedNumber>& values) {
  for (const StatedNumber& v : values)
    for (size_t i = v.token; i <= v.token + v.extent() && i < cx.tokens.size(); ++i) cx.state.consumed[i] = 1;
}

// "2 and 50 uM", "40/8 nM": a unit written after the last value only is
// every bare value's before it.
void share_last_unit(std::vector<StatedNumber>& values) {
  const StatedNumber& last = values.back();
  if (!last.unit && !last.percent && !last.count) return;
  for (size_t k = 0; k + 1 < values.size(); ++k) {
    StatedNumber& v = values[k];
    if (v.unit || v.percent || v.count || v.ratio || v.unknown_unit || v.magnitude != 1.0) continue;
    v.unit = last.unit;
    v.percent = last.percent;
    v.count = last.count;
  }
}

// The input of each name, given its value: the one its words name, the one
// among them that the trailing noun names too ("vector [lengths] and insert
// lengths"), the one that takes its value ("vector" of "3 kb" is the
// vector's length), and none another name has. nullopt unless every name
// comes to one input of its own.
template <class ValueFor>
std::optional<std::vector<size_t>> inputs_of_names(const std::vector<Element>& list,
                                                   const std::vector<NumberSlot>& slots, ValueFor value_for) {
  std::vector<uint64_t> candidates(list.size());
  // A noun after the last name that the names share.
  const uint64_t head = list.back().end - list.back().first > 1 ? list.back().last_word : 0;
  for (size_t k = 0; k < list.size(); ++k) {
    uint64_t bits = list[k].slots;
    if (const uint64_t shared = bits & head; !single(bits) && shared != 0) bits = shared;
    uint64_t fitting = 0;
    for (size_t c = 0; c < slots.size() && c < 64; ++c)
      if ((bits >> c & 1) != 0 && value_for(k, c)) fitting |= uint64_t{1} << c;
    candidates[k] = fitting;
  }
  // Names with one input left take it from the others, until none changes.
  for (bool changed = true; changed;) {
    changed = false;
    for (size_t k = 0; k < list.size(); ++k) {
      if (!single(candidates[k])) continue;
      for (size_t o = 0; o < list.size(); ++o) {
        if (o == k || (candidates[o] & candidates[k]) == 0) continue;
        candidates[o] &= ~candidates[k];
        changed = true;
      }
    }
  }
  std::vector<size_t> out;
  for (const uint64_t bits : candidates) {
    if (!single(bits)) return std::nullopt;
    out.push_back(slot_of(bits));
  }
  return out;
}

// The values to the names in order when each fits its name; none else.
void pair_in_order(ReadContext& cx, const std::vector<Element>& list, std::vector<StatedNumber> values,
                   const std::vector<NumberSlot>& slots) {
  consume_values(cx, values);
  if (values.size() != list.size()) {
    cx.reading.unread += values.size();
    return;
  }
  // The list names each value as its input's: a dilution by its name.
  // "0.66/0.38" is two values, not a fraction.
  for (StatedNumber& v : values) {
    v.dilution_named = true;
    v.numerator = false;
  }
  std::vector<StatedNumber> shared = values;
  share_last_unit(shared);
  // A bare value as written, else with the unit of the last ("i and c are 2
  // and 150 mM": the 2 is the plain i, the 150 mM the concentration).
  const auto value_for = [&](size_t k, size_t c, ValueRead* how = nullptr) {
    std::optional<InputValue> v = ask_stated_value(cx.tokens, values[k], slots[c], false, cx.evidence, how);
    return v ? v : ask_stated_value(cx.tokens, shared[k], slots[c], false, cx.evidence, how);
  };
  const std::optional<std::vector<size_t>> inputs = inputs_of_names(list, slots, value_for);
  if (!inputs) {
    cx.reading.unread += values.size();
    return;
  }
  for (size_t k = 0; k < list.size(); ++k) {
    ValueRead how;
    const std::string& symbol = slots[(*inputs)[k]].input->symbol;
    cx.state.placed.insert_or_assign(symbol, *value_for(k, (*inputs)[k], &how));
    const size_t end = values[k].token + values[k].extent() + 1;
    reading_state_mark_placed(cx.state, values[k].token, end);
    reading_state_note_read(cx.state, cx.tokens, symbol, values[k].token, end, std::move(how));
  }
}

// Whether the words at r say that values and names go in order:
// "respectively", "in that order", "in this order", "in order".
bool says_in_order(const std::vector<QuestionToken>& tokens, size_t r) {
  if (r >= tokens.size()) return false;
  if (value_words_is(tokens[r], WordClass::respectively)) return true;
  if (!value_words_is(tokens[r], WordClass::in_link) || r + 1 >= tokens.size()) return false;
  if (value_words_is(tokens[r + 1], WordClass::order_noun)) return true;
  return value_words_is(tokens[r + 1], WordClass::demonstrative) &&
         value_words_at(tokens, r + 2, WordClass::order_noun);
}

bool is_connector_after_names(const QuestionToken& t) {
  return value_words_is(t, WordClass::names_to_values);
}

bool is_connector_before_names(const QuestionToken& t) {
  return value_words_is(t, WordClass::values_to_names);
}

// Whether every value fits the slot, as written or with the unit of the
// last ("1 and 500 mM"). A ratio among them ("30, 1:2 dilution") says
// something else than the name's value.
bool all_fit(const ReadContext& cx, const std::vector<StatedNumber>& values, const NumberSlot& slot) {
  if (std::any_of(values.begin(), values.end(), [](const StatedNumber& v) { return v.ratio.has_value(); }))
    return false;
  // The name names them all: "the 10^-5 and 10^-6 dilutions".
  std::vector<StatedNumber> named = values;
  for (StatedNumber& v : named) v.dilution_named = true;
  std::vector<StatedNumber> shared = named;
  share_last_unit(shared);
  for (size_t k = 0; k < named.size(); ++k)
    if (!ask_stated_value(cx.tokens, named[k], slot, false, cx.evidence) &&
        !ask_stated_value(cx.tokens, shared[k], slot, false, cx.evidence))
      return false;
  return true;
}

// One name with two or more values of its kind joined beside it ("C1 of 1
// M and 500 mM", "1 M and 500 mM stocks", "reads of 100 and 150 bp"):
// which is meant is not said, so none of them is placed, and the nearest
// does not take the name.
void read_values_of_one_name(ReadContext& cx, const Names& names, const std::vector<NumberSlot>& slots) {
  const std::vector<QuestionToken>& tokens = cx.tokens;
  for (size_t i = 0; i < tokens.size();) {
    const std::optional<Element> e = element_at(names, i);
    if (!e || cx.state.list_name[e->first]) {
      i = e ? e->end : i + 1;
      continue;
    }
    const bool connector = e->end < tokens.size() && is_connector_after_names(tokens[e->end]);
    std::vector<StatedNumber> after = values_after(cx, names.of_value, connector ? e->end + 1 : e->end, Join::words);
    size_t before_at = e->first;
    if (before_at > 0 && is_article(tokens[before_at - 1])) --before_at;
    std::vector<StatedNumber> before = values_before(cx, names.of_value, before_at, Join::words);
    // "a dilution factor of 3 per step, 8 steps": the first value has a
    // name of its own, of another input, so each value has its name.
    if (!before.empty()) {
      size_t k = before.front().token;
      while (k > 0 && (value_words_is(tokens[k - 1], WordClass::value_link) || is_article(tokens[k - 1])) &&
             tokens[k - 1].text != ":")
        --k;
      if (k > 0 && names.owners(k - 1) != 0 && (names.owners(k - 1) & e->slots) == 0) before.clear();
    }
    // "f 3 per step, 8 steps": a value followed by a name of another input
    // is that input's, so the values are not all this name's.
    const auto named_otherwise = [&](const std::vector<StatedNumber>& values) {
      return std::any_of(values.begin(), values.end(), [&](const StatedNumber& v) {
        return v.words_end < tokens.size() && names.owners(v.words_end) != 0 &&
               (names.owners(v.words_end) & e->slots) == 0;
      });
    };
    if (named_otherwise(after)) after.clear();
    if (named_otherwise(before)) before.clear();
    // "reads of 100 and 150 bp": the read length takes both, so neither.
    const auto fits_a_named_slot = [&](const std::vector<StatedNumber>& values) {
      for (size_t c = 0; c < slots.size() && c < 64; ++c)
        if ((e->slots >> c & 1) != 0 && all_fit(cx, values, slots[c])) return true;
      return false;
    };
    for (std::vector<StatedNumber>* values : {&after, &before}) {
      if (values->size() < 2 || !fits_a_named_slot(*values)) continue;
      // "doubling time 20 h, 3 days": the name is the first value's only.
      std::vector<const StatedNumber*> members;
      for (const StatedNumber& v : *values) members.push_back(&v);
      if (ask_stated_apart(tokens, members)) continue;
      consume_values(cx, *values);
      cx.reading.unread += values->size();
    }
    i = e->end;
  }
}

// Values joined before "for" or "as" and names joined after it that this
// capability does not read as its inputs ("Cts 26.9, 18.3, 29.4 and 18.0
// for target treated, GAPDH treated, ..."): the values are the names', in
// an order the reader cannot follow, so none is placed and none goes to a
// name by nearness.
void read_values_given_to_names(ReadContext& cx, const Names& names) {
  const std::vector<QuestionToken>& tokens = cx.tokens;
  for (size_t f = 1; f < tokens.size(); ++f) {
    if (!value_words_is(tokens[f], WordClass::naming_for)) continue;
    std::vector<StatedNumber> values = values_before(cx, names.of_value, f, Join::words);
    if (values.size() < 2) continue;
    bool joined_names = false;
    for (size_t k = f + 1; k + 1 < tokens.size(); ++k) {
      const QuestionToken& t = tokens[k];
      if (t.text == "." || t.text == ";" || t.text == "(" || t.kind != TokenKind::word) {
        if (t.text != "," || tokens[k + 1].kind != TokenKind::word) break;
      }
      const bool joiner = t.text == "," || value_words_is(t, WordClass::list_joiner);
      if (joiner && k > f + 1 && tokens[k + 1].kind == TokenKind::word) {
        joined_names = true;
        break;
      }
    }
    if (!joined_names) continue;
    consume_values(cx, values);
    cx.reading.unread += values.size();
  }
}

}  // namespace

void read_name_lists(ReadContext& cx) {
  const std::vector<QuestionToken>& tokens = cx.tokens;
  std::vector<NumberSlot> slots;
  for (const ProcInput& in : cx.procedure.inputs)
    if (ask_is_number_input_type(in.type_name) && !cx.state.placed.contains(in.symbol))
      slots.push_back(ask_number_slot(cx.model, cx.rm, cx.procedure, in));
  if (slots.size() < 2) return;

  const Names names(tokens, slots, ask_value_tokens_at(cx.state, tokens));

  for (size_t i = 0; i < tokens.size();) {
    std::optional<Element> first = element_at(names, i);
    // "plated and total volumes 100 uL and 1 mL": a verb's form joined by
    // "and" or "/" to a name is a name of the list; elsewhere it says what
    // was done to a value.
    if (!first && names.verb_named[i] != 0) {
      Join j = Join::words;
      const size_t n = joiner_at(tokens, i + 1, j);
      if (n > 0 && tokens[i + 1].text != "," && element_at(names, i + 1 + n))
        first = Element{i, i + 1, names.verb_named[i], names.verb_named[i]};
    }
    if (!first) {
      ++i;
      continue;
    }
    // "2:1 insert:vector, m_vector = 50 ng": the second of an order written
    // together is that order's, and begins no list.
    if (first->first >= 2 && tokens[first->first - 1].kind == TokenKind::symbol &&
        !tokens[first->first - 1].space_before && !tokens[first->first].space_before &&
        (tokens[first->first - 1].text == ":" || tokens[first->first - 1].text == "/") &&
        tokens[first->first - 2].kind == TokenKind::word) {
      i = first->end;
      continue;
    }
    // The names joined one way after the first.
    // "C_in and C_out, z = 1": after "and c" only another "and" goes on.
    std::vector<Element> list{*first};
    Join join = Join::words;
    bool closed = false;
    for (;;) {
      Join j = Join::words;
      const size_t n = joiner_at(tokens, list.back().end, j);
      if (n == 0 || (list.size() > 1 && j != join)) break;
      const bool closing = j == Join::words && closes_list(tokens, list.back().end, n);
      if (closed && !(closing && n == 1)) break;
      std::optional<Element> next = element_at(names, list.back().end + n);
      if (!next || next->slots == list.back().slots) break;
      closed = closed || closing;
      join = j;
      list.push_back(*next);
    }
    if (list.size() < 2) {
      i = first->end;
      continue;
    }
    const size_t after = list.back().end;
    size_t r = after;
    if (r < tokens.size() && tokens[r].text == ",") ++r;
    const bool respectively = says_in_order(tokens, r);

    // The values the list may have: before the names when "respectively"
    // follows them, else after them (past at most one connector).
    std::vector<StatedNumber> values;
    if (respectively) {
      size_t before = list.front().first;
      if (before > 0 && is_article(tokens[before - 1])) --before;
      if (before > 0 && is_connector_before_names(tokens[before - 1])) --before;
      values = values_before(cx, names.of_value, before, join);
    } else {
      const bool connector = after < tokens.size() && is_connector_after_names(tokens[after]);
      values = values_after(cx, names.of_value, connector ? after + 1 : after, join);
      // "at" may as well begin a condition of the whole ("k1 and Q10 at 25
      // °C"): the values after it are the names' only when as many.
      if (connector && value_words_is(tokens[after], WordClass::condition_linker) && values.size() != list.size())
        values.clear();
    }

    // Values joined before the names, given to them by "for" or "as" with
    // no word of their order ("Cts 26.9, 18.3, 29.4 and 18.0 for target
    // treated, GAPDH treated, ..."): which is which is not said, so none is
    // placed, and the first name does not take the nearest by nearness.
    const size_t before_first = first->first;
    size_t names_start = before_first;
    if (names_start > 0 && is_article(tokens[names_start - 1])) --names_start;
    if (!respectively && names_start > 0 &&
        value_words_is(tokens[names_start - 1], WordClass::naming_for)) {
      std::vector<StatedNumber> given = values_before(cx, names.of_value, names_start - 1, join);
      if (given.size() >= 2) {
        consume_values(cx, given);
        cx.reading.unread += given.size();
        for (const Element& e : list)
          for (size_t k = e.first; k < e.end; ++k) cx.state.list_name[k] = 1;
        i = after;
        continue;
      }
    }

    // Names that each have a value of their own are no list: "5 uM ligand,
    // K 10 uM" and "2 mM substrate and Km 0.5 mM" (the first a value's
    // noun), "base, pKa 4.76, pH 7" (one value right after the last name).
    // "140 mM for C_in, z = 1": a name given to the value before it; "3 um
    // in radius, t_half = 2 s" the value's size; "8 per min per mRNA,
    // delta_m = 0.2" what the value is counted per.
    const auto giving = [](const QuestionToken& t) { return value_words_is(t, WordClass::value_giver); };
    const bool after_value = (before_first > 0 && names.of_value[before_first - 1]) ||
                             (before_first > 1 && giving(tokens[before_first - 1]) && names.of_value[before_first - 2]);
    const bool before_value = after < tokens.size() && tokens[after].kind == TokenKind::number;
    const bool comma = first->end < tokens.size() && tokens[first->end].text == ",";
    // "3 nM free ligand and a Kd of 12 nM", "20 nM enzyme and the Km is 150
    // uM": the first name is the noun of the one value before it, and the
    // names after it have fewer values than names: each its own.
    const bool own_values =
        after_value && values.size() < list.size() && values_before(cx, names.of_value, before_first, join).size() == 1;
    if (!respectively &&
        ((after_value && (comma || before_value)) || (before_value && values.size() < 2) || own_values)) {
      i = first->end;
      continue;
    }
    for (const Element& e : list)
      for (size_t k = e.first; k < e.end; ++k) cx.state.list_name[k] = 1;
    i = after;
    if (!values.empty()) pair_in_order(cx, list, std::move(values), slots);
  }
  read_values_given_to_names(cx, names);
  read_values_of_one_name(cx, names, slots);
}

}  // namespace qd
