// ask_checks_target.cpp: the output a question asks for and how well its
// asked words fit it. A result the question does not name, or names without
// the word that qualifies it ("initial velocity"), and asked words that fit
// an input better than the result are doubts: the reader then offers
// alternatives instead of guessing.
#include "ask/ask_checks.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ask/ask_asked_output.h"
#include "ask/ask_gate.h"
#include "text/unicode_text.h"

namespace qd {
namespace {


// The words that describe an output the question may ask for: its meaning's
// words and its whole symbol.
WordSet output_word_set(const ReaderModel& rm, const ProcOutput& output) {
  WordSet set;
  ask_insert_model_words(set, &rm, output.meaning);
  set.insert(ask_normalize_word(text_lower(output.symbol)));
  return set;
}

size_t shared_count(const WordSet& a, const WordSet& b) {
  const WordSet& small = a.size() <= b.size() ? a : b;
  const WordSet& large = a.size() <= b.size() ? b : a;
  size_t n = 0;
  for (const std::string& w : small) n += large.contains(w) ? 1 : 0;
  return n;
}

const ProcOutput* find_output(const Procedure& procedure, const std::string& symbol) {
  for (const ProcOutput& out : procedure.outputs) {
    if (out.symbol == symbol) return &out;
  }
  return nullptr;
}

// Whether the asked words of a question that asks nothing are the
// capability's name and the symbols it gives values ("Flask
// 2 culture: exponential growth N0 = 2000, ..."): a title, which asks what
// the capability is for.
bool states_its_title(const ReadContext& cx) {
  if (cx.state.states_title) return *cx.state.states_title;
  cx.state.states_title = false;
  const std::vector<QuestionToken>& tokens = cx.tokens;
  const AskedWriting& writing = ask_asked_writing_at(cx.state, tokens);
  const auto assigned = [&](const std::string& w) {
    for (size_t k = writing.clause_start; k + 1 < writing.clause_end; ++k)
      if (tokens[k + 1].text == "=" && tokens[k].kind == TokenKind::word &&
          ask_normalize_word(text_lower(tokens[k].text)) == w)
        return true;
    return false;
  };
  ModelTextWords scratch;
  const std::vector<std::string>& named = ask_model_text(&cx.rm, cx.procedure.name, scratch).words;
  bool titled = false;
  for (const std::string& w : writing.asked) {
    if (std::find(named.begin(), named.end(), w) != named.end()) {
      titled = true;
    } else if (!assigned(w) && !ask_gate_neutral(w, w)) {
      // A neutral word of the bench ("recorded") keeps a title a title.
      return false;
    }
  }
  cx.state.states_title = titled;
  return titled;
}

// ask_output_written_as_symbol of the reading, read once for its checks.
const std::optional<std::string>& output_written_as_symbol(ReadContext& cx) {
  if (!cx.state.written_as_symbol)
    cx.state.written_as_symbol =
        ask_output_written_as_symbol(cx.procedure, cx.tokens, ask_asked_writing_at(cx.state, cx.tokens), &cx.rm);
  return *cx.state.written_as_symbol;
}

// Whether the question gives the symbol a value ("D = 1e-10 m^2/s"): a
// result so given is not the one asked.
bool gives_a_value_to(const std::vector<QuestionToken>& tokens, std::string_view symbol) {
  for (size_t i = 0; i + 2 < tokens.size(); ++i)
    if (tokens[i].kind == TokenKind::word && tokens[i].text == symbol && tokens[i + 1].text == "=" &&
        tokens[i + 2].kind == TokenKind::number)
      return true;
  return false;
}

}  // namespace

bool ask_opens_as_documented(const ReadContext& cx) {
  if (cx.state.opens_documented) return *cx.state.opens_documented;
  const std::vector<std::string> lead = ask_lead_words(cx.tokens);
  bool opens = false;
  if (!lead.empty()) {
    std::vector<std::vector<std::string>> scratch;
    const auto& leads = ask_documented_leads(cx.model, cx.rm, cx.procedure, scratch);
    opens = std::find(leads.begin(), leads.end(), lead) != leads.end();
    // "Nonlinear least-squares fit of the Michaelis-Menten data:" opens as
    // "Nonlinear Michaelis-Menten fit:" does: every word of a documented
    // opening, and the others words the capability writes elsewhere.
    for (size_t d = 0; d < leads.size() && !opens; ++d) {
      const auto said = [&](const std::string& w) { return std::find(lead.begin(), lead.end(), w) != lead.end(); };
      const auto documented = [&](const std::string& w) {
        return std::find(leads[d].begin(), leads[d].end(), w) != leads[d].end();
      };
      opens = std::all_of(leads[d].begin(), leads[d].end(), said) &&
              std::all_of(lead.begin(), lead.end(), [&](const std::string& w) {
                return documented(w) || ask_gate_explains(cx.rm, cx.procedure, w, w, ask_normalize_word(w));
              });
    }
  }
  cx.state.opens_documented = opens;
  return opens;
}

bool ask_states_as_documented(const ReadContext& cx) {
  const std::vector<QuestionToken>& tokens = cx.tokens;
  bool asks = false;
  for (size_t i = 0; i < tokens.size() && !asks; ++i) asks = tokens[i].text == "?" || ask_asks_at(tokens, i);
  return !asks && (ask_opens_as_documented(cx) || states_its_title(cx));
}

const ContentWords& ask_asked_words_of(ReadContext& cx) {
  if (cx.state.memo == nullptr || cx.state.memo_tokens != &cx.tokens) {
    cx.state.own_asked_words = ask_asked_words(cx.tokens);
    return cx.state.own_asked_words;
  }
  std::optional<ContentWords>& memo = cx.state.memo->asked_words;
  if (!memo) memo = ask_asked_words(cx.tokens);
  return *memo;
}

ContentWords ask_asked_words(const std::vector<QuestionToken>& tokens) {
  if (ask_asked_head_words(tokens).empty()) return {};
  const AskedClause clause = ask_find_asked_clause(tokens);
  const QuestionToken& first = tokens[clause.start];
  const bool opened =
      first.kind == TokenKind::word && ask_is_question_word(ask_without_apostrophes(first.lower));
  return ask_content_words(tokens, clause.start + (opened ? 1 : 0), clause.end);
}

void check_asked_output(ReadContext& cx) {
  cx.reading.target = ask_asked_output(cx.procedure, cx.tokens, &cx.rm, output_written_as_symbol(cx),
                                       ask_asked_writing_at(cx.state, cx.tokens));
  // "Michaelis-Menten rate: Vmax = 10 uM/min, ...", asking nothing else:
  // what its documented questions ask.
  if (!cx.procedure.primary.empty() && ask_states_as_documented(cx)) {
    cx.reading.target = cx.procedure.primary;
    if (gives_a_value_to(cx.tokens, cx.procedure.primary))
      cx.reading.doubts.push_back("the question gives " + cx.procedure.primary + ", the result of this capability");
    return;
  }
  if (!cx.reading.target) {
    cx.reading.doubts.push_back("the question does not name a result this capability gives");
    return;
  }
  if (gives_a_value_to(cx.tokens, *cx.reading.target)) {
    cx.reading.doubts.push_back("the question gives " + *cx.reading.target + ", the result of this capability");
    return;
  }
  const ProcOutput* output = find_output(cx.procedure, *cx.reading.target);
  if (output == nullptr) return;
  // Written as its own symbol ("What is kcat?"), the output is named whole.
  if (output_written_as_symbol(cx) == cx.reading.target) return;

  // "initial velocity of the object": a question about the velocity that
  // never says "initial" may mean another velocity. The last head word is
  // the quantity itself and was matched when the output was chosen.
  ModelTextWords scratch;
  const std::vector<std::string> head = ask_model_text(&cx.rm, output->meaning, scratch).heads;
  if (head.size() < 2) return;
  // The unsaid word matters only where another result of the capability is
  // the same quantity told apart by it ("initial velocity" beside "final
  // velocity"); the same quantity in another unit is no other result.
  const auto last_head = [&](const std::string& text) {
    ModelTextWords words;
    return ask_model_text(&cx.rm, text, words).last_head;
  };
  const std::string quantity = ask_normalize_word(head.back());
  const std::string& own = output->symbol;
  const bool another = std::any_of(cx.procedure.outputs.begin(), cx.procedure.outputs.end(), [&](const ProcOutput& o) {
    const bool twin = o.symbol == own || o.symbol.starts_with(own + "_") || own.starts_with(o.symbol + "_");
    return !twin && last_head(o.meaning) == quantity;
  });
  if (!another) return;
  // A piece of its own symbol that no other result is written or described
  // by tells it apart ("What rpm ...?" of rpm_value beside omega).
  WordSet pieces;
  add_symbol_pieces(pieces, own);
  for (const ProcOutput& o : cx.procedure.outputs) {
    if (o.symbol == own) continue;
    WordSet theirs = output_word_set(cx.rm, o);
    add_symbol_pieces(theirs, o.symbol);
    for (const std::string& w : theirs) pieces.erase(w);
  }
  for (const std::string& h : ask_asked_head_words_at(cx.state, cx.tokens))
    if (pieces.contains(ask_normalize_word(h))) return;
  const WordSet said = ask_question_words_of(cx.state, cx.tokens);
  for (size_t i = 0; i + 1 < head.size(); ++i) {
    const std::vector<std::string> kept = keep_telling_words(word_pieces_normalized(head[i]), said);
    if (!kept.empty()) {
      cx.reading.doubts.push_back("the result is the '" + kept.front() + "' one, which the question does not say");
      return;
    }
  }
}

void check_asked_words(ReadContext& cx) {
  const ContentWords& asked = ask_asked_words_of(cx);
  // Written as its own symbol ("What is I?"), the result is named whole:
  // no word beside it, nor an input that shares one, asks otherwise.
  const bool by_symbol = cx.reading.target && output_written_as_symbol(cx) == cx.reading.target;
  if (asked.head.empty() && !by_symbol)
    cx.reading.doubts.push_back("the question does not say which quantity it asks for");
  WordSet words;
  for (const std::string& w : asked.head) add_telling_word(words, w);
  for (const std::string& w : asked.complement) add_telling_word(words, w);
  if (!cx.reading.target) return;

  const std::string& target = *cx.reading.target;
  WordSet target_words;
  for (const ProcOutput& out : cx.procedure.outputs) {
    if (out.symbol != target) continue;
    for (const std::string& w : output_word_set(cx.rm, out)) target_words.insert(w);
  }
  const size_t m = shared_count(words, target_words);
  float own = static_cast<float>(m);
  if (target == cx.procedure.primary) own = own + 1.5f;
  // A result the question gives a value ("D = 1e-10 m^2/s") is not what it
  // asks: the reading falls below those that could answer it.
  if (gives_a_value_to(cx.tokens, target)) own = -1.5f;
  cx.reading.own_score = own;

  if (by_symbol || ask_states_as_documented(cx)) return;
  for (const ProcInput& in : cx.procedure.inputs) {
    if (shared_count(words, ask_input_word_set(&cx.rm, in.meaning, in.symbol)) > m) {
      cx.reading.doubts.push_back("the asked quantity is the input " + in.symbol);
      return;
    }
  }
}

}  // namespace qd
