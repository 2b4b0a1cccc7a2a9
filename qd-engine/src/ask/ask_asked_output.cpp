// ask_asked_output.cpp: which output a question asks for. The last telling
// word of the asked phrase ("change" in "the change in pH") must name the
// output, by the head of its meaning or by a piece of its symbol; the other
// asked words only break ties between the outputs it names. A question that
// asks for no quantity ("Verify that ...") is judged by the words of its
// clause instead. When two outputs fit equally well the reader does not
// pick one: the caller notes the doubt.
#include "ask/ask_asked_output.h"

#include <algorithm>
#include <string_view>
#include <unordered_set>

#include "ask/ask_clauses.h"
#include "ask/ask_model.h"
#include "ask/ask_order.h"
#include "pack/units_written.h"
#include "pack/value_words.h"
#include "text/unicode_text.h"

namespace qd {
namespace {

// The asked words: each head word of the asked clause, then the pieces of a
// hyphenated one ("rate-limiting" also asks for "rate" and "limiting").
std::vector<std::string> asked_words(const std::vector<QuestionToken>& tokens) {
  std::vector<std::string> out;
  for (const std::string& head : ask_asked_head_words(tokens)) {
    std::string whole = ask_normalize_word(head);
    if (ask_is_telling_word(whole)) out.push_back(std::move(whole));
    if (head.find('-') == std::string::npos) continue;
    for (std::string_view piece : ask_split_at(head, '-')) {
      if (piece.empty()) continue;
      std::string p = ask_normalize_word(piece);
      if (ask_is_telling_word(p)) out.push_back(std::move(p));
    }
  }
  return out;
}

// The word that must name the output: the only asked word, else the last
// one of two characters or more (a lone letter says too little) that is
// no word of the time after a change ("pH afterwards").
const std::string* key_word(const std::vector<std::string>& asked) {
  if (asked.size() == 1) return &asked.front();
  for (auto it = asked.rbegin(); it != asked.rend(); ++it) {
    if (utf8_char_count(*it) >= 2 && !value_words_is(*it, WordClass::after_change)) return &*it;
  }
  return nullptr;
}

// The last head word of a phrase's content words, normalised, or nullopt.
std::optional<std::string> last_head_word(const ReaderModel* rm, std::string_view phrase) {
  ModelTextWords scratch;
  const ModelTextWords& words = ask_model_text(rm, phrase, scratch);
  if (words.last_head.empty()) return std::nullopt;
  return words.last_head;
}

// Whether the key word names the output: the head of its meaning ("change
// in pH" is a change) or a piece of its symbol (delta_pH is a pH).
bool output_named_by_symbol(const ProcOutput& output, const std::string& key) {
  const std::string symbol = text_lower(output.symbol);
  for (std::string_view piece : ask_split_at(symbol, '_')) {
    if (ask_normalize_word(piece) == key) return true;
  }
  return false;
}

bool output_named_by(const ReaderModel* rm, const ProcOutput& output, const std::string& key) {
  return last_head_word(rm, output.meaning) == key || output_named_by_symbol(output, key);
}

// The words that describe an output: its meaning's content words and its
// whole symbol, and, when `split_symbol`, the pieces of the symbol too.
WordSet output_words(const ReaderModel* rm, const ProcOutput& output, bool split_symbol) {
  WordSet set;
  ask_insert_model_words(set, rm, output.meaning);
  const std::string symbol = text_lower(output.symbol);
  if (split_symbol) {
    for (std::string_view piece : ask_split_at(symbol, '_')) {
      if (!piece.empty()) set.insert(ask_normalize_word(piece));
    }
  }
  set.insert(ask_normalize_word(symbol));
  return set;
}

std::optional<std::string> with_key_word(const ReaderModel* rm, const Procedure& procedure,
                                         const std::vector<std::string>& asked,
                                         const std::string& key) {
  // An input's symbol names a result only as a piece of the result's own
  // symbol (Km_app); in a result's meaning it is that input ("dilution
  // factor C1/C2", "buffer capacity per pH unit"), and a question that asks
  // it asks the input, which this capability takes and does not give.
  const bool an_input = std::any_of(procedure.inputs.begin(), procedure.inputs.end(), [&](const ProcInput& in) {
    return ask_normalize_word(text_lower(in.symbol)) == key;
  });
  std::vector<const ProcOutput*> named;
  for (const ProcOutput& output : procedure.outputs) {
    if (an_input ? output_named_by_symbol(output, key) : output_named_by(rm, output, key)) named.push_back(&output);
  }
  if (named.empty()) {
    if (an_input) return std::nullopt;
    for (const ProcOutput& output : procedure.outputs) named.push_back(&output);
  }

  std::vector<OutputOverlap> scored;
  for (const ProcOutput* output : named) {
    const WordSet words = output_words(rm, *output, true);
    if (!words.contains(key)) continue;
    uint64_t count = 0;
    for (const std::string& w : asked) count += words.contains(w) ? 1 : 0;
    scored.push_back({count, output->symbol});
  }
  if (!scored.empty()) {
    ask_stable_sort(scored, output_overlap_order{});
    if (scored.size() == 1 || scored[0].count > scored[1].count) {
      return std::string(scored[0].symbol);
    }
    // The same quantity in another unit (td_h beside td, protein_half_life_h
    // beside protein_half_life) ties with it on every word; the quantity
    // itself is asked.
    const OutputOverlap* base = nullptr;
    for (const OutputOverlap& o : scored)
      if (o.count == scored[0].count && (base == nullptr || o.symbol.size() < base->symbol.size())) base = &o;
    bool unit_twins = true;
    for (const OutputOverlap& o : scored) {
      if (o.count != scored[0].count || &o == base) continue;
      unit_twins = unit_twins && o.symbol.starts_with(std::string(base->symbol) + "_");
    }
    if (unit_twins) return std::string(base->symbol);
    // The asked word in two scales of one quantity (gc_fraction and
    // gc_percent for "GC"): the one the capability is for, where it is
    // among them.
    const std::string stem = key + "_";
    for (const OutputOverlap& o : scored)
      if (o.count == scored[0].count && !text_lower(o.symbol).starts_with(stem)) return std::nullopt;
    for (const OutputOverlap& o : scored)
      if (o.count == scored[0].count && o.symbol == procedure.primary) return procedure.primary;
    return std::nullopt;
  }

  // No output holds the word, but the capability's own name may end in it
  // ("What is the buffer capacity?" of a buffer capacity calculation): then
  // the question asks for what the capability is mainly for.
  if (last_head_word(rm, procedure.name) != key) return std::nullopt;
  for (const ProcOutput& output : procedure.outputs) {
    if (output.symbol == procedure.primary) return procedure.primary;
  }
  if (procedure.outputs.size() == 1) return procedure.outputs.front().symbol;
  return std::nullopt;
}

std::optional<std::string> without_key_word(const ReaderModel* rm, const Procedure& procedure,
                                            const std::vector<QuestionToken>& tokens, const AskedWriting& writing) {
  if (procedure.outputs.empty()) return std::nullopt;
  std::unordered_set<std::string> clause_words;
  for (size_t i = writing.clause_start; i < writing.clause_end && i < tokens.size(); ++i) {
    if (tokens[i].kind != TokenKind::word) continue;
    std::string w = ask_normalize_word(ask_without_apostrophes(tokens[i].lower));
    if (ask_is_telling_word(w)) clause_words.insert(std::move(w));
  }

  const std::string* best = nullptr;
  uint64_t best_count = 0;
  bool tied = false;
  for (const ProcOutput& output : procedure.outputs) {
    const WordSet words = output_words(rm, output, false);
    uint64_t count = 0;
    for (const std::string& w : clause_words) count += words.contains(w) ? 1 : 0;
    if (best == nullptr || count > best_count) {
      best = &output.symbol;
      best_count = count;
      tied = false;
    } else if (count == best_count) {
      tied = true;
    }
  }
  if (best_count == 0 || tied) return std::nullopt;
  return *best;
}

}  // namespace

std::optional<AskedUnitRun> ask_unit_alone_run(const std::vector<QuestionToken>& tokens, size_t from, size_t to) {
  while (to > from && tokens[to - 1].kind == TokenKind::symbol && tokens[to - 1].text != "/") --to;
  while (from < to && tokens[from].kind == TokenKind::word) {
    const std::string w = ask_without_apostrophes(tokens[from].lower);
    if (!ask_is_question_word(w) && !ask_is_stop_word(w) && !ask_is_leading_word(w)) break;
    ++from;
  }
  // A unit is a few tokens ("CFU per mL").
  if (from >= to || to - from > 5 || tokens[from].kind != TokenKind::word) return std::nullopt;
  for (size_t k = from + 1; k < to; ++k)
    if (tokens[k].space_before && tokens[k].kind != TokenKind::word) return std::nullopt;
  std::optional<WrittenUnit> unit = units_read_written(ask_token_run_text(tokens, from, to));
  // What is counted is a count's ("cells") or written in capitals ("CFU",
  // "U"), not a quantity per a unit ("rate per min").
  const auto counted = [&](const QuestionToken& t) {
    if (std::all_of(t.text.begin(), t.text.end(), [](char c) { return c >= 'A' && c <= 'Z'; })) return true;
    const std::optional<WrittenUnit> count = units_read_written(t.text);
    return count && count->counted != Counted::none;
  };
  if (!unit && from + 2 < to && counted(tokens[from])) {
    if (tokens[from + 1].text == "/" && !tokens[from + 1].space_before)
      unit = units_read_written("1" + ask_token_run_text(tokens, from + 1, to));
    else if (value_words_is(tokens[from + 1], WordClass::per))
      unit = units_read_written(ask_token_run_text(tokens, from + 1, to));
  }
  if (!unit || unit->unit.dim.is_none()) return std::nullopt;
  return AskedUnitRun{from, to, std::move(*unit)};
}

namespace {

// The dimension of the unit that the clause writes alone, after its
// question and stop words ("How many CFU/mL?"): a count per a unit the
// vocabulary has no word for ("CFU/mL", "U/mL") is per that unit.
std::optional<Dimension> unit_alone(const std::vector<QuestionToken>& tokens, size_t from, size_t to,
                                    std::string& text) {
  const std::optional<AskedUnitRun> run = ask_unit_alone_run(tokens, from, to);
  if (!run) return std::nullopt;
  text = text_lower(ask_token_run_text(tokens, run->from, run->to));
  return run->unit.unit.dim;
}

// The output whose unit, or a unit of whose dimension, is what the clause
// asks in alone, where exactly one output is of that dimension.
// A symbol of the capability written with the unit's letters ("pH", "E",
// "Km") is that quantity, not the unit.
std::optional<std::string> asked_by_unit(const Procedure& procedure, const Dimension& dim, const std::string& text) {
  const auto same = [&](const std::string& symbol) { return text_lower(symbol) == text; };
  for (const ProcInput& in : procedure.inputs)
    if (same(in.symbol)) return std::nullopt;
  for (const ProcOutput& out : procedure.outputs)
    if (same(out.symbol)) return std::nullopt;
  const ProcOutput* found = nullptr;
  for (const ProcOutput& output : procedure.outputs) {
    const std::string& text = output.stated_unit.empty() ? output.unit.value_or(std::string()) : output.stated_unit;
    if (text.empty()) continue;
    const std::optional<WrittenUnit> unit = units_read_written(text);
    if (!unit || unit->unit.dim != dim) continue;
    if (found != nullptr) return std::nullopt;
    found = &output;
  }
  if (found == nullptr) return std::nullopt;
  return found->symbol;
}

// Whether a run that ends before token k is given a value: a symbol given
// a value ("m = 4 g", "C: 150 mM") is an input's, asked or not; a title
// before its colon is not ("CFU per mL: ...").
bool assigned_at(const std::vector<QuestionToken>& tokens, size_t k) {
  if (k >= tokens.size()) return false;
  if (tokens[k].text == "=") return true;
  return tokens[k].text == ":" && k + 1 < tokens.size() && tokens[k + 1].kind == TokenKind::number;
}

// The runs of a delta at token i spelled as a symbol spells it.
void add_delta_runs(const std::vector<QuestionToken>& tokens, size_t i, AskedWriting& out) {
  // The runs whose words start at `first`, after `run`; the first word
  // glued to it where `glue`.
  const auto add_runs = [&](size_t first, SymbolRun run, bool glue) {
    for (size_t k = first; k < first + 3 && k < out.clause_end && tokens[k].kind == TokenKind::word; ++k) {
      const bool joined = run.lower.empty() || (glue && k == first);
      run.lower += (joined ? "" : "_") + tokens[k].lower;
      run.text += (joined ? "" : "_") + tokens[k].text;
      std::replace(run.lower.begin(), run.lower.end(), '-', '_');
      std::replace(run.text.begin(), run.text.end(), '-', '_');
      run.from = i;
      run.to = k + 1;
      if (!assigned_at(tokens, k + 1)) out.runs.push_back(run);
    }
  };
  const QuestionToken& t = tokens[i];
  const bool lone = value_words_is(t, WordClass::delta) || t.text == "\u2206";
  if (lone && i + 1 < out.clause_end && tokens[i + 1].kind == TokenKind::word) {
    add_runs(i + 1, SymbolRun{"d", "d", i, i}, true);
    add_runs(i + 1, SymbolRun{"delta_", "delta_", i, i}, true);
  } else if (t.kind == TokenKind::word && !lone) {
    if (std::string d = ask_delta_as_d(t.lower); !d.empty()) {
      const std::string rest = t.text.size() > 2 ? t.text.substr(2) : std::string();
      SymbolRun as_d{d, "d" + rest, i, i + 1}, as_delta{"delta_" + d.substr(1), "delta_" + rest, i, i + 1};
      for (SymbolRun* r : {&as_d, &as_delta}) {
        if (!assigned_at(tokens, i + 1)) out.runs.push_back(*r);
        add_runs(i + 1, *r, false);
      }
    }
  }
}

}  // namespace

bool ask_result_after_change(const ReaderModel* rm, const Procedure& procedure, std::string_view target) {
  for (const ProcOutput& output : procedure.outputs) {
    if (output.symbol != target) continue;
    const std::optional<std::string> head = last_head_word(rm, output.meaning);
    if (!head) return false;
    return std::any_of(procedure.inputs.begin(), procedure.inputs.end(),
                       [&](const ProcInput& in) { return last_head_word(rm, in.meaning) == head; });
  }
  return false;
}

std::string ask_delta_as_d(std::string_view lower) {
  // Both deltas take two bytes in UTF-8.
  if (lower.size() <= 2 || (!lower.starts_with("\u03b4") && !lower.starts_with("\u0394"))) return {};
  return "d" + std::string(lower.substr(2));
}

AskedWriting ask_asked_writing(const std::vector<QuestionToken>& tokens) {
  AskedWriting out;
  if (tokens.empty()) return out;
  const AskedClause clause = ask_find_asked_clause(tokens);
  out.clause_start = clause.start;
  out.clause_end = std::min(clause.end, tokens.size());
  for (size_t i = out.clause_start; i < out.clause_end; ++i) {
    SymbolRun run{{}, {}, i, i};
    for (size_t k = i; k < i + 3 && k < out.clause_end && tokens[k].kind == TokenKind::word; ++k) {
      const char* joint = run.lower.empty() ? "" : "_";
      run.lower += joint + tokens[k].lower;
      run.text += joint + tokens[k].text;
      std::replace(run.lower.begin(), run.lower.end(), '-', '_');
      std::replace(run.text.begin(), run.text.end(), '-', '_');
      run.to = k + 1;
      if (!assigned_at(tokens, k + 1)) out.runs.push_back(run);
    }
  }
  // A change written with a delta ("ΔG", "∆G", "Δ G", "delta G") is a
  // symbol's "d" or "delta_" (dG, delta_pH); every delta opens with one of
  // these bytes.
  for (size_t i = out.clause_start; i < out.clause_end; ++i) {
    const unsigned char lead = tokens[i].text.empty() ? 0 : static_cast<unsigned char>(tokens[i].text[0]);
    if (lead == 0xCE || lead == 0xE2 || lead == 'd' || lead == 'D') add_delta_runs(tokens, i, out);
  }
  out.asked = asked_words(tokens);
  out.no_head_words = ask_asked_head_words(tokens).empty();
  out.unit_alone = unit_alone(tokens, out.clause_start, out.clause_end, out.unit_alone_text);
  return out;
}

std::optional<std::string> ask_output_written_as_symbol(const Procedure& procedure,
                                                        const std::vector<QuestionToken>& tokens) {
  return ask_output_written_as_symbol(procedure, tokens, ask_asked_writing(tokens));
}

std::optional<std::string> ask_output_written_as_symbol(const Procedure& procedure,
                                                        const std::vector<QuestionToken>& tokens,
                                                        const AskedWriting& writing, const ReaderModel* rm) {
  if (tokens.empty()) return std::nullopt;
  using Run = SymbolRun;
  const std::vector<Run>& runs = writing.runs;
  const AskedClause clause{writing.clause_start, writing.clause_end};
  const size_t end = writing.clause_end;
  // The outputs written, each by its longest run: "delta pH" writes
  // delta_pH, and its "pH" is no second output.
  struct Written {
    const ProcOutput* output;
    const Run* run;
  };
  std::vector<Written> written;
  for (const ProcOutput& output : procedure.outputs) {
    // Most outputs match no run: an ASCII symbol's length tells before its
    // case is folded.
    const bool ascii = std::all_of(output.symbol.begin(), output.symbol.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii && std::none_of(runs.begin(), runs.end(),
                              [&](const Run& r) { return r.lower.size() == output.symbol.size(); }))
      continue;
    const std::string own = text_lower(output.symbol);
    const Run* best = nullptr;
    for (const Run& r : runs) {
      if (r.lower != own) continue;
      if (best == nullptr || (r.text == output.symbol && best->text != output.symbol)) best = &r;
    }
    if (best != nullptr) written.push_back({&output, best});
  }
  std::erase_if(written, [&](const Written& w) {
    return std::any_of(written.begin(), written.end(), [&](const Written& o) {
      return &o != &w && o.run->from <= w.run->from && w.run->to <= o.run->to &&
             o.run->to - o.run->from > w.run->to - w.run->from;
    });
  });
  if (written.empty()) return std::nullopt;
  // Several results asked together ("Km and Vmax?"): the one written first.
  const Written* first = &written.front();
  for (const Written& w : written)
    if (w.run->from < first->run->from) first = &w;
  const std::string& found = first->output->symbol;
  const bool as_written = first->run->text == found;

  if (writing.no_head_words) {
    // "A?" or "What is I?": a symbol that reads as a common word asks for
    // nothing unless it is written as the symbol is, and is all the clause
    // asks.
    if (!as_written) return std::nullopt;
    for (size_t i = clause.start; i < end; ++i) {
      if (tokens[i].kind != TokenKind::word) continue;
      const bool in_symbol = std::any_of(written.begin(), written.end(), [&](const Written& w) {
        return w.run->text == w.output->symbol && w.run->from <= i && i < w.run->to;
      });
      if (!in_symbol && !ask_is_stop_word(ask_normalize_word(ask_without_apostrophes(tokens[i].lower))) &&
          !ask_is_question_word(ask_without_apostrophes(tokens[i].lower)))
        return std::nullopt;
    }
  } else {
    // Every other asked word is a piece of a written symbol, a word of its
    // meaning, or a word of the capability's own name that is not what
    // another result is ("Wallace Tm", "Donnan K_in"): "the change in pH"
    // asks more than the symbol says, and "Fraction bound" asks the
    // fraction, not the amount bound. A hyphenated word is judged by its
    // pieces.
    WordSet said, others;
    std::vector<std::string> asked = writing.asked;
    std::sort(asked.begin(), asked.end());
    for (const ProcOutput& output : procedure.outputs) {
      const bool is_written = std::any_of(written.begin(), written.end(),
                                          [&](const Written& w) { return w.output == &output; });
      if (!is_written) {
        if (std::optional<std::string> head = last_head_word(rm, output.meaning)) others.insert(*head);
        // The asked words are another result's name whole ("fraction bound").
        ModelTextWords scratch;
        std::vector<std::string> name;
        for (const std::string& h : ask_model_text(rm, output.meaning, scratch).heads)
          name.push_back(ask_normalize_word(h));
        std::sort(name.begin(), name.end());
        if (name.size() > 1 && name == asked) return std::nullopt;
        continue;
      }
      for (const std::string& w : output_words(rm, output, true)) said.insert(w);
    }
    // The words that write a symbol ("Δ G" of dG) are that symbol's.
    for (const Written& w : written)
      for (size_t k = w.run->from; k < w.run->to; ++k) said.insert(ask_normalize_word(tokens[k].lower));
    const WordSet named = word_set_from_phrases(procedure.name);
    for (const std::string& w : writing.asked) {
      if (w.find('-') != std::string::npos || said.contains(w)) continue;
      // "Final pH?" of a result that a change makes of an input: the
      // result as it stands after the change.
      if (value_words_is(w, WordClass::after_change) && ask_result_after_change(rm, procedure, found)) continue;
      if (!named.contains(w) || others.contains(w)) return std::nullopt;
    }
  }
  // An input of the same symbol in another case ("N" beside "n") is told
  // apart only by the case written; in the same case the word may name the
  // input.
  for (const ProcInput& input : procedure.inputs) {
    if (text_lower(input.symbol) != text_lower(found)) continue;
    if (!as_written || input.symbol == found) return std::nullopt;
  }
  return found;
}

std::optional<std::string> ask_asked_output(const Procedure& procedure,
                                            const std::vector<QuestionToken>& tokens, const ReaderModel* rm) {
  const AskedWriting writing = ask_asked_writing(tokens);
  return ask_asked_output(procedure, tokens, rm, ask_output_written_as_symbol(procedure, tokens, writing, rm),
                          writing);
}

std::optional<std::string> ask_asked_output(const Procedure& procedure,
                                            const std::vector<QuestionToken>& tokens, const ReaderModel* rm,
                                            const std::optional<std::string>& written,
                                            const AskedWriting& writing) {
  if (written) return written;
  if (writing.unit_alone) {
    std::optional<std::string> by_unit = asked_by_unit(procedure, *writing.unit_alone, writing.unit_alone_text);
    if (by_unit) return by_unit;
  }
  if (const std::string* key = key_word(writing.asked)) return with_key_word(rm, procedure, writing.asked, *key);
  return without_key_word(rm, procedure, tokens, writing);
}

}  // namespace qd
