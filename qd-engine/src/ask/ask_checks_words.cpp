// ask_checks_words.cpp: the words of a question that speak against a
// procedure: a symbol, an operator or a rare word the procedure never uses,
// a word that would tell it from a procedure with the same inputs, and asked
// words foreign to its vocabulary. Each is a doubt, so such a question is
// never answered by a guess.
#include "ask/ask_checks.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ask/ask_asked_output.h"
#include "ask/ask_clauses.h"
#include "ask/ask_dilutions.h"
#include "ask/ask_gate.h"
#include "ask/ask_order.h"
#include "ask/ask_stated.h"
#include "pack/units_written.h"
#include "pack/value_words.h"
#include "text/ascii.h"
#include "text/unicode_text.h"

namespace qd {
namespace {

// More procedures with the same inputs than this are not compared: the
// first ones already tell whether the question singles this one out.
constexpr size_t kMaxSiblings = 64;

// A word of the asked clause as the message names it: the symbol of a
// result or an input of the capability that it is, as the capability
// writes it; else as the question writes it ("ΔG", not "δg").
std::string as_written(const ReadContext& cx, const std::string& word) {
  for (const ProcOutput& out : cx.procedure.outputs)
    if (out.symbol.size() == word.size() && text_lower(out.symbol) == word) return out.symbol;
  for (const ProcInput& in : cx.procedure.inputs)
    if (in.symbol.size() == word.size() && text_lower(in.symbol) == word) return in.symbol;
  // Else as the question writes it ("Donnan", "ΔG").
  for (const QuestionToken& t : cx.tokens)
    if (t.kind == TokenKind::word && ask_normalize_word(ask_without_apostrophes(t.lower)) == word) return t.text;
  return word;
}



// For each token, 2 where it is a word of the asked clause that is a unit or
// a piece of one, alone or with the word before or after it ("mL", the "x"
// of "x g"); 1 for the clause's other words; 0 elsewhere. The question's
// alone: worked out once for all its readings.
std::vector<uint8_t> read_asked_unit_words(const std::vector<QuestionToken>& tokens) {
  std::vector<uint8_t> out(tokens.size(), 0);
  const AskedClause clause = ask_find_asked_clause(tokens);
  const auto reads_as_unit = [&](size_t from, size_t to) {
    if (to > tokens.size()) return false;
    const std::optional<WrittenUnit> unit = units_read_written(ask_token_run_text(tokens, from, to));
    return unit && (!unit->unit.dim.is_none() || unit->counted != Counted::none);
  };
  for (size_t k = clause.start; k < clause.end && k < tokens.size(); ++k) {
    if (tokens[k].kind != TokenKind::word) continue;
    out[k] = reads_as_unit(k, k + 1) || (k + 1 < clause.end && reads_as_unit(k, k + 2)) ||
                     (k > clause.start && reads_as_unit(k - 1, k + 1))
                 ? 2
                 : 1;
  }
  // A unit written in pieces with no blank ("U/mL", "uM/min", "CFU/mL"):
  // each piece is the unit's, its "/" too.
  // So is a count per a unit ("U/mL", "CFU/mL", "cells/uL"), a word the
  // vocabulary may have no unit for.
  for (size_t k = clause.start; k + 2 < clause.end && k + 2 < tokens.size(); ++k)
    if (tokens[k].kind == TokenKind::word && tokens[k + 1].text == "/" && !tokens[k + 1].space_before &&
        !tokens[k + 2].space_before && tokens[k + 2].kind == TokenKind::word && out[k + 2] == 2)
      out[k] = out[k + 1] = 2;
  return out;
}

// read_asked_unit_words of the question, from its memo where it has one,
// else worked out into `scratch`.
const std::vector<uint8_t>& asked_unit_words(const ReadContext& cx, std::vector<uint8_t>& scratch) {
  if (cx.state.memo == nullptr || cx.state.memo_tokens != &cx.tokens) {
    scratch = read_asked_unit_words(cx.tokens);
    return scratch;
  }
  std::optional<std::vector<uint8_t>>& memo = cx.state.memo->asked_unit_words;
  if (!memo) memo = read_asked_unit_words(cx.tokens);
  return *memo;
}

// Whether the token at k is a unit or a piece of one ("mL", the "/" and
// the "U" of "U/mL"), asked only of a word that would otherwise be a doubt.
// Whether the word writes a result asked by its symbol with a delta ("Δ",
// "delta", "G" and "ΔG" of dG).
bool delta_of_written_target(const ReadContext& cx, const std::string& w) {
  if (!cx.reading.target || !cx.state.written_as_symbol || *cx.state.written_as_symbol != cx.reading.target)
    return false;
  const std::string target = text_lower(*cx.reading.target);
  if (!target.starts_with('d')) return false;
  const std::string rest = ask_normalize_word(target.substr(target.starts_with("delta_") ? 6 : 1));
  return value_words_is(w, WordClass::delta) || w == rest || !ask_delta_as_d(w).empty();
}

// Whether a complement word is written in the asked clause as a unit, in
// the case that makes it one ("E in V?": the volt, though "v" is none).
bool written_as_asked_unit(const ReadContext& cx, const std::string& word) {
  std::vector<uint8_t> scratch;
  const std::vector<uint8_t>& units = asked_unit_words(cx, scratch);
  for (size_t k = 0; k < units.size() && k < cx.tokens.size(); ++k)
    if (units[k] == 2 && cx.tokens[k].lower == word) return true;
  return false;
}


}  // namespace

void check_same_inputs(ReadContext& cx) {
  const Procedure& own = cx.procedure;
  InputSignature full = proc_input_type_kinds(own.inputs, false);
  full.emplace_back("*", "all");
  std::vector<std::string> keys;
  for (const InputSignature& signature : {proc_input_type_kinds(own.inputs, true), full}) {
    const auto listed = cx.rm.signatures.find(signature);
    if (listed == cx.rm.signatures.end()) continue;
    for (const std::string& key : listed->second) {
      if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
    }
  }
  if (keys.size() < 2) return;
  // "Transcription time: ..." names this capability and no sibling.
  if (ask_opens_as_documented(cx)) return;

  ModelTextWords scratch;
  const WordSet own_words = word_set_from_words(ask_model_text(&cx.rm, own.name, scratch).words);
  const WordSet said = ask_question_words_of(cx.state, cx.tokens);
  // The result asked by its own symbol ("pH?", "RL?") or the one this
  // capability is for ("GC of ...?" of a GC content), and the inputs given
  // by their symbols ("C_out = 5 mM"): a sibling that has no such result
  // or input is told apart by them as by a word of the name.
  const bool by_symbol = cx.state.written_as_symbol && *cx.state.written_as_symbol == cx.reading.target;
  const std::optional<std::string> asked_symbol =
      cx.reading.target && (by_symbol || *cx.reading.target == own.primary) ? cx.reading.target : std::nullopt;
  std::vector<const ProcInput*> assigned;
  for (size_t i = 0; i + 1 < cx.tokens.size(); ++i) {
    if (cx.tokens[i].kind != TokenKind::word || (cx.tokens[i + 1].text != "=" && cx.tokens[i + 1].text != ":"))
      continue;
    for (const ProcInput& in : own.inputs)
      if (cx.tokens[i].lower == text_lower(in.symbol)) assigned.push_back(&in);
  }
  const auto told_by_symbols = [&](const Procedure& sibling) {
    if (asked_symbol && std::none_of(sibling.outputs.begin(), sibling.outputs.end(),
                                     [&](const ProcOutput& o) { return o.symbol == *asked_symbol; }))
      return true;
    return std::any_of(assigned.begin(), assigned.end(), [&](const ProcInput* in) {
      return std::none_of(sibling.inputs.begin(), sibling.inputs.end(),
                          [&](const ProcInput& s) { return text_lower(s.symbol) == text_lower(in->symbol); });
    });
  };
  size_t examined = 0;
  for (const std::string& key : keys) {
    if (key == own.key) continue;
    if (examined == kMaxSiblings) return;
    ++examined;
    const Procedure* sibling = model_find_by_key(cx.model.procedures, key);
    if (sibling == nullptr || told_by_symbols(*sibling)) continue;
    const WordSet sibling_words = word_set_from_words(ask_model_text(&cx.rm, sibling->name, scratch).words);
    std::vector<std::string> telling;
    for (const std::string& w : own_words) {
      if (!sibling_words.contains(w)) telling.push_back(w);
    }
    if (telling.empty()) continue;
    // A set has no order; the word named in the doubt must not change from
    // run to run.
    ask_stable_sort(telling, rival_word_order{});
    const bool told = std::any_of(telling.begin(), telling.end(), [&](const std::string& w) { return said.contains(w); });
    if (!told) {
      cx.reading.doubts.push_back("the question does not say '" + telling.front() +
                                  "', which tells this capability from " + sibling->name);
      return;
    }
  }
}

void check_asked_head_words(ReadContext& cx) {
  if (ask_states_as_documented(cx)) return;
  const ContentWords& asked = ask_asked_words_of(cx);
  if (asked.head.empty()) return;

  WordSet vocabulary;
  ask_insert_model_words(vocabulary, &cx.rm, cx.procedure.name);
  ask_insert_model_words(vocabulary, &cx.rm, cx.procedure.topic);
  for (const std::string& k : cx.procedure.keywords) ask_insert_model_words(vocabulary, &cx.rm, k);
  if (cx.reading.target) {
    const std::string& target = *cx.reading.target;
    for (const ProcOutput& out : cx.procedure.outputs) {
      if (out.symbol == target) ask_insert_model_words(vocabulary, &cx.rm, out.meaning);
    }
    const std::string lowered = text_lower(target);
    for (std::string_view piece : ask_split_at(lowered, '_')) {
      if (!piece.empty()) vocabulary.insert(ask_normalize_word(piece));
    }
    vocabulary.insert(ask_normalize_word(lowered));
  }

  // The results' own symbols, but one an input shares in another case
  // ("N" beside "n") only when it is the target, which the case decided.
  WordSet gives;
  for (const ProcOutput& out : cx.procedure.outputs) {
    const std::string own = text_lower(out.symbol);
    const bool shared = std::any_of(cx.procedure.inputs.begin(), cx.procedure.inputs.end(),
                                    [&](const ProcInput& in) { return text_lower(in.symbol) == own; });
    if (!shared || out.symbol == cx.reading.target) gives.insert(ask_normalize_word(own));
  }
  // A piece of the target's symbol ("GC" of gc_percent) that names no input.
  if (cx.reading.target) {
    WordSet pieces, inputs;
    add_symbol_pieces(pieces, *cx.reading.target);
    for (const ProcInput& in : cx.procedure.inputs) inputs.insert(ask_normalize_word(text_lower(in.symbol)));
    for (const std::string& piece : pieces)
      if (!inputs.contains(piece)) gives.insert(piece);
  }
  // Words of the asked clause that are a unit or a piece of one ("mL",
  // the "x" of "x g") or part of a value read: no symbol of anything.
  WordSet unit_words;
  std::vector<uint8_t> asked_scratch;
  const std::vector<uint8_t>& asked_units = asked_unit_words(cx, asked_scratch);
  for (size_t k = 0; k < asked_units.size(); ++k) {
    if (cx.tokens[k].kind != TokenKind::word) continue;
    if (asked_units[k] == 2 || (asked_units[k] == 1 && k < cx.state.consumed.size() && cx.state.consumed[k]))
      unit_words.insert(ask_normalize_word(cx.tokens[k].lower));
  }
  // Whether the asked words say the target's meaning whole ("apparent Km"
  // of Km_app): then they name the result, though one is an input's symbol.
  const auto says_target_meaning = [&](const std::string& w) {
    if (!cx.reading.target) return false;
    for (const ProcOutput& out : cx.procedure.outputs) {
      if (out.symbol != *cx.reading.target) continue;
      ModelTextWords scratch;
      const std::vector<std::string>& heads = ask_model_text(&cx.rm, out.meaning, scratch).heads;
      if (heads.size() < 2) return false;
      std::vector<std::string> said;
      for (const std::string& h : asked.head) said.push_back(ask_normalize_word(h));
      bool holds_w = false;
      for (const std::string& m : heads) {
        const std::string word = ask_normalize_word(m);
        if (std::find(said.begin(), said.end(), word) == said.end()) return false;
        holds_w = holds_w || word == w;
      }
      return holds_w;
    }
    return false;
  };
  for (const std::string& h : asked.head) {
    const std::string w = ask_normalize_word(h);
    if (!ask_is_telling_word(w)) continue;
    // An input's symbol ("pH") is that input, though its letters read as a
    // unit too (picohenry).
    if (unit_words.contains(w) && !gives.contains(w) &&
        std::none_of(cx.procedure.inputs.begin(), cx.procedure.inputs.end(), [&](const ProcInput& in) {
          return in.symbol.size() == w.size() && text_lower(in.symbol) == w;
        }))
      continue;
    // An input's symbol asks for the input, not for a result.
    const auto input = std::find_if(cx.procedure.inputs.begin(), cx.procedure.inputs.end(), [&](const ProcInput& in) {
      return ask_normalize_word(text_lower(in.symbol)) == w;
    });
    if (input != cx.procedure.inputs.end() && !gives.contains(w) && says_target_meaning(w)) {
      gives.insert(w);
      continue;
    }
    if (input != cx.procedure.inputs.end() && !gives.contains(w)) {
      const std::string doubt = "the asked quantity is the input " + input->symbol;
      if (std::find(cx.reading.doubts.begin(), cx.reading.doubts.end(), doubt) == cx.reading.doubts.end())
        cx.reading.doubts.push_back(doubt);
      return;
    }
    // A short word is a symbol; a result's own symbol says which ("Tm",
    // "Km and Vmax").
    if (utf8_char_count(w) < 3 && !gives.contains(w) && !delta_of_written_target(cx, w)) {
      cx.reading.doubts.push_back("the asked quantity is written as the symbol '" + as_written(cx, w) + "'");
      return;
    }
    bool known = vocabulary.contains(w);
    if (!known && h.find('-') != std::string::npos) {
      // A compound is known when each of its telling pieces is.
      known = true;
      for (std::string_view piece : ask_split_at(h, '-')) {
        const std::string p = ask_normalize_word(piece);
        if (utf8_char_count(p) > 2 && ask_is_telling_word(p) && !vocabulary.contains(p)) known = false;
      }
    }
    if (!known && value_words_is(w, WordClass::after_change) && cx.reading.target &&
        ask_result_after_change(&cx.rm, cx.procedure, *cx.reading.target))
      continue;
    // A word the capability writes elsewhere, or a neutral word of the
    // bench, tells no other result.
    if (!known && ask_gate_explains(cx.rm, cx.procedure, h, h, w)) continue;
    if (!known && !delta_of_written_target(cx, w)) {
      cx.reading.doubts.push_back("the asked '" + as_written(cx, w) + "' is not a word of this capability");
      return;
    }
  }
}

void check_asked_complement(ReadContext& cx) {
  if (ask_states_as_documented(cx)) return;
  const ContentWords& asked = ask_asked_words_of(cx);
  if (asked.complement.empty()) return;

  WordSet words;
  ask_insert_model_words(words, &cx.rm, cx.procedure.name);
  for (const ProcOutput& out : cx.procedure.outputs) {
    ask_insert_model_words(words, &cx.rm, out.meaning);
    words.insert(ask_normalize_word(text_lower(out.symbol)));
  }
  // "pi for c = 150 mM": an input named by its symbol is what the result
  // is for.
  for (const ProcInput& in : cx.procedure.inputs) {
    ask_insert_model_words(words, &cx.rm, in.meaning);
    words.insert(ask_normalize_word(text_lower(in.symbol)));
  }
  for (const std::string& k : cx.procedure.keywords) ask_insert_model_words(words, &cx.rm, k);

  for (size_t i = 0; i < asked.complement.size(); ++i) {
    const std::string& c = asked.complement[i];
    if (ask_is_sequence_run(c)) continue;  // the sequence given, not a result
    // "V1 in mL", "kcat in s-1", "RCF in x g": the unit the result is
    // asked in, its "1" and its "x" are no words of a result.
    if (const std::optional<WrittenUnit> unit = units_read_written(c); unit && !unit->unit.dim.is_none()) continue;
    if (i + 1 < asked.complement.size() && c.size() <= 2 &&
        units_read_written(c + " " + asked.complement[i + 1]).has_value()) {
      ++i;
      continue;
    }
    for (const std::string& piece : word_pieces_normalized(c)) {
      if (!ask_is_telling_word(piece)) continue;
      if (!words.contains(piece) && !written_as_asked_unit(cx, c) &&
          !ask_gate_explains(cx.rm, cx.procedure, c, text_lower(c), piece)) {
        cx.reading.doubts.push_back("the question asks about a result of '" + as_written(cx, piece) +
                                    "', which this capability does not name");
        return;
      }
    }
  }
}

}  // namespace qd
