// The lexicon route: a question read against the formula families among the
// ranked candidates, through the pack's labels (which quantity a phrase
// names), kinds (the dimension a stated unit must fit) and terms (situations,
// implied values, wording this route does not read). What the question says
// as a whole is worked out once; the target, the placement, the implied
// values and the needs are worked out for each family.
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ask/ask_clauses.h"
#include "ask/ask_lexicon.h"
#include "ask/ask_lexicon_terms.h"
#include "ask/ask_order.h"
#include "ask/ask_place.h"
#include "ask/ask_values.h"
#include "pack/value_words.h"
#include "runtime/py_text.h"

namespace qd {
namespace {

// A stated number must beat every rival for its symbol by this factor.
constexpr float kPlacementMargin = 1.25f;
// A number whose unit fits one symbol alone leans to it by this much.
constexpr float kSoleFitBonus = 1.0f;

constexpr std::string_view kNotNamed = "the asked quantity is not named";

// One number the question states.
struct StatedQuantity {
  std::string text;  // as written, with its unit as written after a blank
  std::vector<ContextWord> context;
  Dimension dimension;  // all zero without a unit
};

struct AskedLabel {
  std::string kind;
  std::string role;
};

// What the question says, whatever family reads it.
struct QuestionFacts {
  std::vector<std::string> words;  // the question's words, split at hyphens
  WordSet tags;                    // the situations it states
  std::vector<StatedQuantity> stated;
  WordSet asked;  // the asked words, normalised, without stop words
  std::optional<AskedLabel> label;
  std::vector<std::string> leftover;  // asked words the label does not cover, sorted
  std::vector<std::string> notes;
};

std::vector<std::string> split_fields_at(std::string_view text, char sep, bool keep_empty) {
  std::vector<std::string> out;
  size_t from = 0;
  while (true) {
    const size_t at = text.find(sep, from);
    const std::string_view piece = text.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from);
    if (keep_empty || !piece.empty()) out.emplace_back(piece);
    if (at == std::string_view::npos) break;
    from = at + 1;
  }
  return out;
}

WordSet normalized_word_set(std::string_view text) {
  WordSet set;
  for (std::string& w : ask_normalized_words(text)) set.insert(std::move(w));
  return set;
}

std::string blanks_for_underscores(std::string text) {
  std::replace(text.begin(), text.end(), '_', ' ');
  return text;
}

std::string wording_note(std::string_view phrase) {
  return "the wording '" + std::string(phrase) + "' is not read by this reader";
}

void note_wording(QuestionFacts& q, const std::vector<std::string>& phrases, bool word_start) {
  for (const std::string& phrase : phrases)
    if (lexicon_phrase_occurs(phrase, q.words, word_start)) q.notes.push_back(wording_note(phrase));
}

void read_stated(QuestionFacts& q, const std::vector<QuestionToken>& tokens) {
  size_t i = 0;
  while (i < tokens.size()) {
    const QuestionToken& t = tokens[i];
    if (t.kind == TokenKind::list) {
      q.notes.emplace_back("a list of values");
      ++i;
      continue;
    }
    // A number after "^" is an exponent of the unit before it.
    if (t.kind != TokenKind::number || (i > 0 && tokens[i - 1].text == "^")) {
      ++i;
      continue;
    }
    StatedQuantity s;
    size_t count = 0;
    if (const std::optional<UnitReading> unit = ask_read_unit_text(tokens, i)) {
      s.text = t.text + " " + unit->engine_text;
      s.dimension = unit->unit.dim;
      count = unit->count;
    } else {
      s.text = t.text;
    }
    s.context = value_context_words(tokens, i, count);
    q.stated.push_back(std::move(s));
    i += count + 1;
  }
}

void read_kind_tags(QuestionFacts& q, const Model& model, const LexiconTerms& terms) {
  for (const auto& [kind_name, tag] : terms.kind_tags) {
    const auto kind = model.kinds.find(kind_name);
    if (kind == model.kinds.end() || kind->second.dim.is_none()) continue;
    const bool stated = std::any_of(q.stated.begin(), q.stated.end(),
                                    [&](const StatedQuantity& s) { return s.dimension == kind->second.dim; });
    if (stated) q.tags.insert(tag);
  }
}

bool words_occur(const std::vector<std::string>& phrase, const std::vector<std::string>& words) {
  if (phrase.empty() || phrase.size() > words.size()) return false;
  for (size_t i = 0; i + phrase.size() <= words.size(); ++i)
    if (std::equal(phrase.begin(), phrase.end(), words.begin() + static_cast<std::ptrdiff_t>(i))) return true;
  return false;
}

// The label whose phrase is the longest run of the asked words; two such
// phrases that name different quantities name none.
void read_asked_label(QuestionFacts& q, const Model& model, const std::vector<std::string>& asked_words) {
  size_t best_length = 0;
  std::optional<AskedLabel> best;
  std::vector<std::string> best_words;
  bool tie = false;
  for (const LabelEntry& e : ask_sorted_label_entries(model.labels)) {
    std::vector<std::string> words = phrase_word_list(e.phrase);
    if (words.size() < best_length || !words_occur(words, asked_words)) continue;
    if (words.size() > best_length) {
      best = AskedLabel{std::string(e.kind), std::string(e.role)};
      best_length = words.size();
      best_words = std::move(words);
      tie = false;
    } else if (best->kind != e.kind || best->role != e.role) {
      tie = true;
    }
  }
  if (tie || !best) return;
  q.label = std::move(best);

  WordSet label_words;
  for (const std::string& w : best_words) label_words.insert(ask_normalize_word(w));
  for (const std::string& w : q.asked)
    if (!label_words.contains(w) && !value_words_is(w, WordClass::how)) q.leftover.push_back(w);
  ask_stable_sort(q.leftover, [](const std::string& a, const std::string& b) { return ask_text_before(a, b); });
}

void read_asked(QuestionFacts& q, const Model& model, const std::vector<QuestionToken>& tokens) {
  std::vector<std::string> asked_words;
  const AskedClause clause = ask_find_asked_clause(tokens);
  // "how long", "how far": the question word is half of the asked phrase.
  if (value_words_at(tokens, clause.start, WordClass::how)) asked_words.push_back(tokens[clause.start].lower);
  for (const std::string& head : ask_asked_head_words(tokens))
    for (std::string& piece : split_fields_at(head, '-', false)) asked_words.push_back(std::move(piece));
  for (const std::string& w : asked_words) {
    std::string normal = ask_normalize_word(w);
    if (!ask_is_stop_word(normal)) q.asked.insert(std::move(normal));
  }
  read_asked_label(q, model, asked_words);
}

QuestionFacts read_question(const Model& model, const LexiconTerms& terms,
                            const std::vector<QuestionToken>& tokens) {
  QuestionFacts q;
  q.words = ask_split_hyphenated_words(tokens);
  note_wording(q, terms.unsupported, false);
  note_wording(q, terms.sign, true);
  note_wording(q, terms.refine, true);
  for (const ContextTerm& c : terms.context)
    if (lexicon_phrase_occurs(c.phrase, q.words, false)) q.tags.insert(c.tag);
  read_stated(q, tokens);
  read_kind_tags(q, model, terms);
  if (!q.tags.empty()) {
    for (const std::string& tag : terms.role_default_tags)
      if (q.tags.contains(tag)) q.notes.emplace_back("the wording sets which state a stated quantity belongs to");
  }
  read_asked(q, model, tokens);
  return q;
}

bool any_tag_in(const std::vector<std::string>& tags, const WordSet& stated) {
  return !stated.empty() &&
         std::any_of(tags.begin(), tags.end(), [&](const std::string& t) { return stated.contains(t); });
}

// The family's symbol the label names: the one of its kind and role (any
// role for "plain"), or of several the one whose description shares the
// most asked words, when it is the only one with that many.
const FormulaSymbol* choose_target(const Formula& family, const QuestionFacts& q) {
  std::vector<SymbolOverlap> fits;
  for (const FormulaSymbol& s : family.symbols) {
    if (s.kind != q.label->kind) continue;
    if (q.label->role != "plain" && s.role != q.label->role) continue;
    fits.push_back({0, &s});
  }
  if (fits.size() <= 1) return fits.empty() ? nullptr : fits.front().symbol;
  for (SymbolOverlap& f : fits) {
    for (const std::string& w : normalized_word_set(f.symbol->desc)) f.count += q.asked.contains(w) ? 1 : 0;
  }
  ask_stable_sort(fits, symbol_overlap_order{});
  if (fits[0].count == 0 || fits[0].count == fits[1].count) return nullptr;
  return fits[0].symbol;
}

// The words that speak for a symbol: its description's, and those of every
// label of its kind and role.
WordSet symbol_words(const Model& model, const FormulaSymbol& s) {
  WordSet words = normalized_word_set(s.desc);
  for (const auto& [phrase, label] : model.labels) {
    if (label.kind != s.kind || label.role != s.role) continue;
    for (std::string& w : ask_normalized_words(phrase)) words.insert(std::move(w));
  }
  return words;
}

const Dimension* kind_dimension(const Model& model, std::string_view kind) {
  const auto it = model.kinds.find(kind);
  return it == model.kinds.end() ? nullptr : &it->second.dim;
}

// The stated numbers placed on the other symbols, as texts by symbol index
// (in `others`); nullopt when one of them cannot be placed.
std::optional<std::vector<std::optional<std::string>>> place_stated(
    const Model& model, const ReaderModel& rm, const QuestionFacts& q,
    const std::vector<const FormulaSymbol*>& others) {
  std::vector<std::optional<std::string>> placed(others.size());
  if (q.stated.empty()) return placed;
  std::vector<const Dimension*> dims;
  std::vector<WordSet> words;
  for (const FormulaSymbol* s : others) {
    dims.push_back(kind_dimension(model, s->kind));
    words.push_back(symbol_words(model, *s));
  }
  std::vector<std::vector<float>> scores(q.stated.size(), std::vector<float>(others.size(), 0.0f));
  for (size_t r = 0; r < q.stated.size(); ++r) {
    const StatedQuantity& s = q.stated[r];
    const auto fits = [&](const Dimension* d) { return d != nullptr && *d == s.dimension; };
    const bool sole_fit = std::count_if(dims.begin(), dims.end(), fits) == 1;
    for (size_t c = 0; c < others.size(); ++c) {
      if (!fits(dims[c])) continue;
      float score = phrase_match_score(s.context, words[c], rm.idf);
      if (sole_fit) score = score + kSoleFitBonus;
      scores[r][c] = score;
    }
  }
  const Placement placement = match_values_to_slots(scores, kPlacementMargin);
  if (!placement.unplaced_rows.empty()) return std::nullopt;
  for (const auto& [r, c] : placement.pairs) placed[c] = q.stated[r].text;
  return placed;
}

void add_implied(const LexiconTerms& terms, const QuestionFacts& q,
                 const std::vector<const FormulaSymbol*>& others,
                 std::vector<std::optional<std::string>>& placed) {
  for (const ImpliedTerm& t : terms.implied) {
    if (!lexicon_phrase_occurs(t.phrase, q.words, false)) continue;
    for (size_t c = 0; c < others.size(); ++c) {
      // Here "plain" is a role like any other: "from rest" speaks of the
      // initial speed, not of whichever speed is free.
      if (placed[c] || others[c]->kind != t.kind || others[c]->role != t.role) continue;
      placed[c] = num_float_repr(t.value) + " " + t.unit;
      break;
    }
  }
}

// A word of the asked clause that the target does not cover.
std::optional<std::string> asked_word_doubt(const FormulaSymbol& target, const QuestionFacts& q) {
  WordSet words = normalized_word_set(target.desc);
  for (const std::string& piece : split_fields_at(target.kind, '_', true)) words.insert(ask_normalize_word(piece));
  for (const std::string& piece : split_fields_at(target.role, '_', true)) words.insert(ask_normalize_word(piece));
  for (const std::string& w : q.leftover) {
    if (words.contains(w) || ask_is_list_noun(w)) continue;
    return "the asked '" + w + "' is not part of " + target.desc;
  }
  return std::nullopt;
}

std::optional<Reading> read_family(const Model& model, const ReaderModel& rm, const LexiconTerms& terms,
                                   const QuestionFacts& q, const Formula& family, float score) {
  if (!q.label) return std::nullopt;
  const FormulaSymbol* target = choose_target(family, q);
  if (target == nullptr) return std::nullopt;

  Reading reading;
  reading.key = family.key;
  reading.target = target->name;
  for (const std::string& tag : family.requires_) {
    if (!q.tags.contains(tag))
      reading.doubts.push_back("the situation '" + blanks_for_underscores(tag) + "' is not stated");
  }
  if (any_tag_in(family.excludes, q.tags)) return std::nullopt;

  std::vector<const FormulaSymbol*> others;
  for (const FormulaSymbol& s : family.symbols)
    if (s.name != target->name) others.push_back(&s);

  std::optional<std::vector<std::optional<std::string>>> placed = place_stated(model, rm, q, others);
  if (!placed) return std::nullopt;
  add_implied(terms, q, others, *placed);

  for (size_t c = 0; c < others.size(); ++c) {
    if ((*placed)[c]) continue;
    const FormulaSymbol& s = *others[c];
    if (!s.default_value || any_tag_in(s.default_value->unless, q.tags)) reading.needs.push_back(s.name);
  }
  // The values in the family's order: the target is no other symbol, so
  // walking the others walks the family.
  for (size_t c = 0; c < others.size(); ++c) {
    if ((*placed)[c]) reading.values.push_back({others[c]->name, InputValue::from_text(*(*placed)[c])});
  }
  reading.score = score;
  reading.own_score = 0.0f;
  reading.doubts.insert(reading.doubts.end(), q.notes.begin(), q.notes.end());
  if (std::optional<std::string> doubt = asked_word_doubt(*target, q)) reading.doubts.push_back(std::move(*doubt));
  return reading;
}

}  // namespace

LexiconResult ask_read_with_lexicon(const Model& model, const ReaderModel& rm,
                                    const std::vector<QuestionToken>& tokens,
                                    const std::vector<RankedCandidate>& candidates) {
  const LexiconTerms terms = ask_read_lexicon_terms(model.terms);
  QuestionFacts q = read_question(model, terms, tokens);

  LexiconResult out;
  for (const RankedCandidate& c : candidates) {
    if (c.index >= rm.entries.size()) continue;
    const Formula* family = model_find_by_key(model.formulas, rm.entries[c.index].key);
    if (family == nullptr) continue;
    if (std::optional<Reading> r = read_family(model, rm, terms, q, *family, c.score))
      out.readings.push_back(std::move(*r));
  }
  out.notes = std::move(q.notes);
  if (!q.label) out.notes.emplace_back(kNotNamed);
  return out;
}

}  // namespace qd
