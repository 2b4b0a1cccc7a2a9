// ask_clauses.cpp: the reader's word lists and the clause, head-word and
// context-word operations over question tokens.

#include "ask/ask_clauses.h"

#include <algorithm>
#include <array>

#include "pack/span_roles.h"
#include "pack/units_written.h"
#include "pack/value_words.h"
#include "text/unicode_text.h"

namespace qd {
namespace {

// A word token's form for the word lists: its lower-case text without
// apostrophes, so that "What" and "What's" both read as "what"/"whats".
std::string list_form(const QuestionToken& t) { return ask_without_apostrophes(t.lower); }

// Whether a symbol's text (one character as written) is one of `chars`.
bool symbol_in(const QuestionToken& t, std::string_view chars) {
  return t.kind == TokenKind::symbol && t.text.size() == 1 && chars.find(t.text[0]) != std::string_view::npos;
}

// Calls f with each piece of `s` split at every `sep`, empty pieces included.
template <class F>
void for_each_piece(std::string_view s, char sep, F&& f) {
  size_t from = 0;
  for (;;) {
    const size_t at = s.find(sep, from);
    if (at == std::string_view::npos) {
      f(s.substr(from));
      return;
    }
    f(s.substr(from, at - from));
    from = at + 1;
  }
}

// One window of words around a value. Returns false when the token ends
// the window; a word counts and appends its non-stop normalised pieces.
struct ContextWindow {
  std::vector<ContextWord>& out;
  size_t counted = 0;

  template <class WeightOf>
  bool take(const QuestionToken& t, WeightOf weight_of) {
    if (t.kind == TokenKind::symbol) return !symbol_in(t, ".?!;,");
    if (t.kind != TokenKind::word) return false;  // a number or a list
    if (value_words_is(t, WordClass::conjunction)) return false;
    const float weight = weight_of(counted);
    ++counted;
    for_each_piece(t.lower, '-', [&](std::string_view piece) {
      std::string normal = ask_normalize_word(ask_without_apostrophes(piece));
      if (!ask_is_stop_word(normal)) out.push_back(ContextWord{std::move(normal), weight});
    });
    return true;
  }
};

// "E. coli", "S. cerevisiae": a genus written by its initial, then the
// species: a name, whose letter is no symbol of a quantity.
bool genus_initial_at(const std::vector<QuestionToken>& tokens, size_t i) {
  if (i + 2 >= tokens.size()) return false;
  const QuestionToken& letter = tokens[i];
  const QuestionToken& species = tokens[i + 2];
  if (letter.kind != TokenKind::word || letter.text.size() != 1 || letter.text[0] < 'A' || letter.text[0] > 'Z')
    return false;
  if (tokens[i + 1].text != "." || tokens[i + 1].space_before || species.kind != TokenKind::word ||
      !species.space_before || species.text.size() < 3)
    return false;
  return std::all_of(species.text.begin(), species.text.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

}  // namespace

bool ask_is_leading_word(std::string_view word) { return value_words_is(word, WordClass::leading); }
bool ask_is_phrase_ending_word(std::string_view word) { return value_words_is(word, WordClass::phrase_ending); }
bool ask_is_complement_opener(std::string_view word) { return value_words_is(word, WordClass::complement_opener); }
bool ask_is_complement_skip_word(std::string_view word) { return value_words_is(word, WordClass::complement_skip); }
bool ask_is_question_word(std::string_view word) { return value_words_is(word, WordClass::question_word); }
bool ask_is_statement_opener(std::string_view word) { return value_words_is(word, WordClass::statement_opener); }
bool ask_is_list_noun(std::string_view word) { return value_words_is(word, WordClass::list_noun); }
bool ask_is_telling_word(std::string_view word) { return !ask_is_stop_word(word) && !ask_is_list_noun(word); }

std::vector<std::string_view> ask_split_at(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  for_each_piece(text, separator, [&](std::string_view piece) { pieces.push_back(piece); });
  return pieces;
}

std::string ask_token_run_text(const std::vector<QuestionToken>& tokens, size_t from, size_t to) {
  std::string out;
  for (size_t k = from; k < to && k < tokens.size(); ++k) {
    if (k > from && tokens[k].space_before) out += ' ';
    out += tokens[k].text;
  }
  return out;
}

bool ask_is_time_unit_word(std::string_view word) { return value_words_is_time(word, false); }

bool ask_is_verb_after_value(std::string_view word) {
  // Past forms in -ed ("measured", "yielded", "obtained") and the few
  // irregular ones lab notes use.
  if (value_words_is(word, WordClass::result_verb)) return true;
  return word.size() > 4 && word.ends_with("ed") && !word.ends_with("eed");
}

ContentWords ask_content_words(const std::vector<QuestionToken>& tokens, size_t first, size_t end) {
  constexpr size_t kMaxHead = 8;
  constexpr size_t kMaxComplement = 6;
  ContentWords out;
  end = std::min(end, tokens.size());
  size_t i = first;
  // Head phrase: numbers, a quote or "%" and the leading words may stand
  // before its first word ("3 new samples"); after it, any non-word or a
  // phrase-ending word stops it.
  for (; i < end && out.head.size() < kMaxHead; ++i) {
    const QuestionToken& t = tokens[i];
    if (t.kind != TokenKind::word) {
      if (!out.head.empty()) break;
      if (t.kind == TokenKind::number) continue;
      if (t.kind == TokenKind::symbol && (t.text == "'" || t.text == "%")) continue;
      break;
    }
    // "What is the E. coli doubling time?": the species names no quantity.
    if (genus_initial_at(tokens, i)) {
      i += 2;
      continue;
    }
    std::string w = list_form(t);
    if (out.head.empty()) {
      // The first head word may be a phrase-ending word: "of glucose" keeps "of".
      if (ask_is_leading_word(w)) continue;
    } else if (ask_is_phrase_ending_word(w)) {
      break;
    }
    out.head.push_back(std::move(w));
  }
  // i is now the token that ended the head phrase, or the token after its
  // eighth word.
  if (i >= end || !ask_is_complement_opener(tokens[i].lower)) return out;
  for (++i; i < end && out.complement.size() < kMaxComplement; ++i) {
    const QuestionToken& t = tokens[i];
    if (t.kind != TokenKind::word) break;
    std::string w = list_form(t);
    if (ask_is_complement_skip_word(w)) continue;
    if (ask_is_phrase_ending_word(w)) break;
    // A thing named with its number ("for a 15 mL tube", read as one word
    // with its blank), a well's name or a species ("for E. coli") says
    // nothing of the quantity.
    if (t.text.find(' ') != std::string::npos || (span_well_name_at(tokens, i) && span_names_a_label(tokens[i - 1])) ||
        genus_initial_at(tokens, i)) {
      out.complement.clear();
      return out;
    }
    out.complement.push_back(std::move(w));
  }
  // "of primer 3": the noun of a thing's name says nothing of the quantity.
  // "for patient ID 1234", "of primer 3", "for buffer B2": the words of a
  // thing's name say nothing of the quantity.
  if (!out.complement.empty() && i < tokens.size()) {
    size_t at = i;
    at += span_id_mark_at(tokens, at);
    if (ask_label_number_at(tokens, at)) out.complement.clear();
  }
  return out;
}

std::vector<ContextWord> value_context_words(const std::vector<QuestionToken>& tokens, size_t index,
                                             size_t count) {
  std::vector<ContextWord> out;
  // The words next to a value name it best; farther ones weigh less.
  ContextWindow back{out};
  for (size_t i = index; i-- > 0 && back.counted < 6;) {
    if (!back.take(tokens[i], [](size_t before) { return before < 2 ? 1.0f : 0.8f; })) break;
  }
  // A word right after a value ("5 mL water") names it strongly; the words
  // after that mostly belong to the rest of the sentence.
  ContextWindow fwd{out};
  for (size_t i = index + count + 1; i < tokens.size() && fwd.counted < 3; ++i) {
    if (!fwd.take(tokens[i], [](size_t before) { return before == 0 ? 1.5f : 0.5f; })) break;
  }
  return out;
}

float phrase_match_score(const std::vector<ContextWord>& context, const WordSet& words,
                         const WordWeights& weights) {
  if (context.empty() || words.empty()) return 0.0f;
  float sum = 0.0f;
  std::unordered_set<std::string_view> seen;
  for (const ContextWord& c : context) {
    if (!words.contains(c.text) || !seen.insert(c.text).second) continue;
    float factor = 1.0f;
    if (!weights.empty()) {
      if (auto it = weights.find(c.text); it != weights.end()) factor = std::max(it->second, 0.5f);
    }
    sum += factor * c.weight;
  }
  return sum;
}

float verb_family_score(const std::vector<ContextWord>& context, const WordSet& words) {
  float sum = 0.0f;
  std::unordered_set<std::string_view> seen;
  for (const ContextWord& c : context) {
    const std::string_view w = c.text;
    const size_t suffix = w.ends_with("ed") ? 2 : w.ends_with("ing") ? 3 : 0;
    // A short stem ("used", "red") is no verb of a quantity's noun.
    if (suffix == 0 || w.size() < suffix + 4 || !seen.insert(w).second) continue;
    const std::string base(w.substr(0, w.size() - suffix));
    for (const char* ending : {"", "e", "ion", "ation"}) {
      if (words.contains(base + ending)) {
        sum += c.weight;
        break;
      }
    }
  }
  return sum;
}

bool ask_asks_at(const std::vector<QuestionToken>& tokens, size_t i) {
  if (i >= tokens.size() || tokens[i].kind != TokenKind::word) return false;
  const std::string w = list_form(tokens[i]);
  if (!ask_is_question_word(w)) return false;
  if (value_words_is(w, WordClass::wh_word)) return true;
  // An imperative opens its clause ("..., then find Kd"); after a noun it
  // is part of a name ("gene expression steady state").
  if (i == 0 || tokens[i - 1].kind != TokenKind::word) return true;
  return value_words_is(list_form(tokens[i - 1]), WordClass::clause_opener);
}

namespace {

// ask_label_number_at; with `words_after`, a word that is no unit may follow
// too ("Patient 3 sample:").
bool label_number(const std::vector<QuestionToken>& tokens, size_t t, bool words_after) {
  const size_t end = span_label_end(tokens, t);
  if (end == 0) return false;
  if (end >= tokens.size()) return true;
  const QuestionToken& after = tokens[end];
  if (symbol_in(after, ".?!;:,)") || value_words_is(after, WordClass::of_link)) return true;
  if (after.kind != TokenKind::word) return false;
  if (ask_is_phrase_ending_word(list_form(after))) return true;
  return words_after && !units_read_written(after.text).has_value();
}

}  // namespace

bool ask_label_number_at(const std::vector<QuestionToken>& tokens, size_t t) { return label_number(tokens, t, false); }

size_t ask_trailing_label_start(const std::vector<QuestionToken>& tokens, size_t from, size_t end) {
  // The label's last token, its start, then the words that join it on.
  for (size_t t = end; t-- > from;) {
    if (span_label_end(tokens, t) != end) continue;
    if (!label_number(tokens, t, false) && !(end < tokens.size() && symbol_in(tokens[end], ":"))) return end;
    size_t start = t - span_id_mark_before(tokens, t);
    if (start == 0 || start <= from) return end;
    const size_t noun = --start;
    // The words of the thing's name before its noun ("of dilution tube 6"),
    // at most two, back to the "of", "for" or "," that joins it on.
    for (size_t back = 0; back <= 2 && start > from; ++back) {
      const QuestionToken& before = tokens[start - 1];
      if (value_words_is(before, WordClass::label_joiner)) return start - 1 > from ? start - 1 : end;
      if (back == 2 || before.kind != TokenKind::word || !span_names_a_label(before)) break;
      --start;
    }
    return noun > from ? noun : end;
  }
  return end;
}

size_t ask_label_heading_end(const std::vector<QuestionToken>& tokens) {
  constexpr size_t kMaxLabel = 8;
  const size_t n = std::min(tokens.size(), kMaxLabel + 1);
  // Parts of a noun and its number, and words after it, apart by commas:
  // "Experiment 5, replicate 2", "Passage 12 HeLa cells", "Clone #7".
  size_t i = 0;
  while (i < n) {
    if (tokens[i].kind != TokenKind::word || ask_is_question_word(list_form(tokens[i]))) return 0;
    size_t k = i + 1;
    // An identifier's mark: "Clone #7", "Patient ID 1234", "Sample no. 3".
    if (k < n) k += span_id_mark_at(tokens, k);
    if (k < n && label_number(tokens, k, true)) {
      ++k;
      if (k + 1 < n && value_words_is(tokens[k], WordClass::of_link) && label_number(tokens, k + 1, true)) k += 2;
    } else if (k == i + 1 && span_well_name_at(tokens, k)) {
      ++k;
    } else {
      return 0;
    }
    while (k < n && tokens[k].kind == TokenKind::word && !ask_is_question_word(list_form(tokens[k]))) ++k;
    if (k >= n) return 0;
    if (symbol_in(tokens[k], ":")) return k + 1 < tokens.size() ? k + 1 : 0;
    if (!symbol_in(tokens[k], ",")) return 0;
    i = k + 1;
  }
  return 0;
}

AskedClause ask_find_asked_clause(const std::vector<QuestionToken>& tokens) {
  // A label that opens the question ("Tube 9: ...") asks nothing.
  size_t start = ask_label_heading_end(tokens);
  bool question_word = false;
  bool wh_in_sentence = false;  // "what", "which" or "how" since the sentence began
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (symbol_in(tokens[i], ".?!;")) wh_in_sentence = false;
    if (tokens[i].kind != TokenKind::word) continue;
    const std::string& lower = tokens[i].lower;
    // Most words have no apostrophe to take out.
    const std::string stripped = lower.find('\'') == std::string::npos ? std::string() : list_form(tokens[i]);
    const std::string_view w = stripped.empty() ? std::string_view(lower) : std::string_view(stripped);
    if (!ask_is_question_word(w)) continue;
    const bool wh = value_words_is(w, WordClass::wh_word);
    // "What RCF does 12 500 rpm give?": the verb after a question's "what"
    // is its own, and asks nothing of its own.
    if (!wh && wh_in_sentence) continue;
    if (!ask_asks_at(tokens, i)) continue;
    wh_in_sentence = wh_in_sentence || wh;
    start = i;
    question_word = true;
  }
  // With no question word, a last sentence of words alone that ends in "?"
  // is what is asked: "... delta_p = 0.36 1/h. Protein half-life?"; so it
  // is after a command that ends with its sentence ("Find the longest ORF:
  // ... . Strand?").
  bool command_closed = false;
  if (question_word) {
    for (size_t i = start + 1; i < tokens.size(); ++i) {
      if (!symbol_in(tokens[i], ".?!;")) continue;
      command_closed = tokens[i].text != "?" && i + 1 < tokens.size();
      break;
    }
  }
  if ((!question_word || command_closed) && tokens.size() > 1 && tokens.back().text == "?") {
    size_t k = tokens.size() - 1;
    bool words_only = true;
    // "..., rotor radius 8 cm: RCF?" asks after a colon as after a stop.
    while (k > 0 && !symbol_in(tokens[k - 1], ".?!;:")) {
      words_only = words_only && tokens[k - 1].kind != TokenKind::number;
      --k;
    }
    if (k > 0 && words_only && k + 1 < tokens.size() && symbol_in(tokens[k - 1], ".?!:")) start = k;
  }
  size_t end = tokens.size();
  for (size_t i = start + 1; i < tokens.size(); ++i) {
    if (symbol_in(tokens[i], ".?!;")) {
      end = i;
      break;
    }
  }
  return AskedClause{start, end};
}

std::vector<std::string> ask_asked_head_words(const std::vector<QuestionToken>& tokens) {
  if (tokens.empty()) return {};
  const AskedClause clause = ask_find_asked_clause(tokens);
  const QuestionToken& first = tokens[clause.start];
  if (first.kind == TokenKind::word && ask_is_question_word(list_form(first))) {
    return ask_content_words(tokens, clause.start + 1, clause.end).head;
  }
  // No question word: the start is 0, or the first token after an opening
  // label. A text that opens as a statement or a
  // check ("Verify that ...", "5 mL of water") asks for no quantity.
  if (first.kind != TokenKind::word || ask_is_statement_opener(list_form(first))) return {};
  return ask_content_words(tokens, clause.start, clause.end).head;
}

WordSet word_set_from_phrases(std::string_view text) { return word_set_from_words(ask_normalized_words(text)); }

WordSet word_set_from_words(std::vector<std::string> words) {
  WordSet set;
  for (std::string& w : words) {
    // Words of one or two characters ("ph", "k") are too ambiguous to tell
    // a phrase apart.
    if (utf8_char_count(w) >= 3 && w.find('-') == std::string::npos && !ask_is_list_noun(w)) {
      set.insert(std::move(w));
    }
  }
  return set;
}

void add_symbol_pieces(WordSet& set, std::string_view symbol) {
  // A symbol's pieces are kept however short: "C_out" is told apart by "c".
  for_each_piece(text_lower(symbol), '_', [&](std::string_view piece) {
    if (!piece.empty()) set.insert(ask_normalize_word(piece));
  });
}

WordSet input_word_set(std::string_view meaning, std::string_view symbol) {
  WordSet set;
  for (std::string& w : ask_normalized_words(meaning)) set.insert(std::move(w));
  add_symbol_pieces(set, symbol);
  return set;
}

void add_telling_word(WordSet& set, std::string_view word) {
  std::string normal = ask_normalize_word(word);
  if (!ask_is_telling_word(normal)) return;
  set.insert(std::move(normal));
}

std::vector<std::string> word_pieces_normalized(std::string_view word) {
  std::vector<std::string> out;
  for_each_piece(word, '-', [&](std::string_view piece) {
    out.push_back(piece.empty() ? std::string() : ask_normalize_word(piece));
  });
  return out;
}

std::vector<std::string> keep_telling_words(std::vector<std::string>&& words, const WordSet& exclude) {
  std::vector<std::string> kept;
  for (std::string& w : words) {
    if (utf8_char_count(w) < 3 || ask_is_stop_word(w) || ask_is_list_noun(w) || exclude.contains(w)) continue;
    kept.push_back(std::move(w));
  }
  words.clear();
  return kept;
}


}  // namespace qd
