// The gate before a reading is solved: every word of the question is
// explained by the chosen capability, the neutral words of a lab, or by no
// other capability in particular; a word that tells another reading's
// capability apart, or names a molecule the chosen one does not measure,
// stops the answer.
#include "ask/ask_gate.h"

#include <algorithm>
#include <string_view>

#include "ask/ask_read.h"
#include "pack/span_roles.h"
#include "pack/units_written.h"
#include "pack/value_words.h"

namespace qd {
namespace {

// At most this many capabilities' titles may hold a word for it to tell
// them from the rest.
constexpr uint32_t kTellingTitles = 2;
constexpr size_t kOffered = 4;

// Words of the bench that tell no capability from another, whatever titles
// hold them.
bool neutral(std::string_view text, std::string_view lower) {
  return value_words_is_any(text, lower,
                            {WordClass::lab_noun, WordClass::reagent, WordClass::reagent_name, WordClass::buffer_name,
                             WordClass::cell_line, WordClass::enzyme_name, WordClass::name_head, WordClass::vessel,
                             WordClass::measuring, WordClass::keeping, WordClass::handling});
}

// The normalised pieces of a word token, split at its hyphens, stop words
// left out: "Warburg-Christian" gives "warburg" and "christian".
std::vector<std::string> pieces_of(const QuestionToken& t) {
  std::vector<std::string> out;
  std::string whole = ask_without_apostrophes(t.lower);
  std::string_view rest = whole;
  for (;;) {
    const size_t dash = rest.find('-');
    const std::string_view piece = rest.substr(0, dash);
    if (!piece.empty() && !ask_is_stop_word(piece)) {
      std::string w = ask_normalize_word(piece);
      if (!ask_is_stop_word(w)) out.push_back(std::move(w));
    }
    if (dash == std::string_view::npos) break;
    rest.remove_prefix(dash + 1);
  }
  return out;
}

// Whether a word is the capability's own, or one of its words in another
// form ("centrifuge" of "centrifugal", "centrifugation"): the same first
// seven letters.
bool own_word(const WordSet& own, const std::string& w) {
  if (own.contains(w)) return true;
  constexpr size_t kStem = 7;
  if (w.size() < kStem || w.find('-') != std::string::npos) return false;  // a compound goes by its pieces
  const std::string_view stem = std::string_view(w).substr(0, kStem);
  return std::any_of(own.begin(), own.end(), [&](const std::string& o) { return o.starts_with(stem); });
}

// Whether the word at k takes back the value before it ("5 h, I mean 6
// h", "64, no, 46 mM"): a word of the correction, which says which value
// stands and turns no meaning.
bool in_a_correction(const std::vector<QuestionToken>& tokens, const std::vector<SpanRole>& roles, size_t k) {
  if (!value_words_is(tokens[k], WordClass::withdrawing) && !value_words_is(tokens[k], WordClass::withdraw_opener))
    return false;
  for (size_t back = 1; back <= 4 && back <= k; ++back)
    if (roles[k - back] == SpanRole::withdrawn) return true;
  return false;
}

const Procedure* procedure_of(const Model& model, std::string_view key) {
  return model_find_procedure(model, key);
}

// Whether a reading of another capability reads this question at all: it
// takes some of its values or gives its asked result.
bool reads_the_question(const Reading& r) { return !r.values.empty() || r.target.has_value(); }

std::string_view molecule_name(MoleculeKind kind) {
  return kind == MoleculeKind::protein ? "a protein" : "a nucleic acid";
}

// The kind of molecule a word names, or none.
MoleculeKind molecule_named(const QuestionToken& t, std::string_view piece) {
  if (value_words_is(t.lower, WordClass::nucleic_acid) || value_words_is(piece, WordClass::nucleic_acid))
    return MoleculeKind::nucleic_acid;
  if (value_words_is(t.lower, WordClass::protein) || value_words_is(piece, WordClass::protein))
    return MoleculeKind::protein;
  return MoleculeKind::none;
}

// The capabilities a molecule word points to: the other readings whose
// capability measures that kind, best first; else any capability that does.
std::vector<std::string> measuring(const Model& model, std::span<const Reading> readings, const Reading& chosen,
                                   MoleculeKind kind) {
  std::vector<std::string> keys;
  for (const Reading& r : readings) {
    if (keys.size() == kOffered) break;
    const Procedure* p = procedure_of(model, r.key);
    if (r.key != chosen.key && !r.values.empty() && p != nullptr && p->measures == kind &&
        std::find(keys.begin(), keys.end(), r.key) == keys.end())
      keys.push_back(r.key);
  }
  // Then the capabilities of that kind that take a value the chosen
  // reading placed ("A260"), whether or not the ranking read them.
  for (const Procedure& p : model.procedures) {
    if (keys.size() == kOffered) break;
    if (p.measures != kind || p.key == chosen.key || std::find(keys.begin(), keys.end(), p.key) != keys.end())
      continue;
    const bool takes = std::any_of(chosen.values.begin(), chosen.values.end(), [&](const InputItem& v) {
      return procedure_find_input(p, v.name) != nullptr;
    });
    if (takes) keys.push_back(p.key);
  }
  return keys;
}

// The other capabilities whose title holds the word and whose reading of
// the question takes some of its values or gives its asked result: the
// question's readings first, in rank order, then any such capability the
// ranking did not read, read now.
std::vector<std::string> titled_rivals(const Model& model, const ReaderModel& rm,
                                       const std::vector<QuestionToken>& tokens, const ReadingContext& evidence,
                                       std::span<const Reading> readings, const Reading& chosen,
                                       const std::string& word) {
  std::vector<std::string> keys;
  const auto titled = [&](const Procedure& p) {
    const auto title = rm.title_words.find(p.key);
    return title != rm.title_words.end() && title->second.contains(word);
  };
  for (const Reading& r : readings) {
    if (keys.size() == kOffered) break;
    if (r.key == chosen.key || !reads_the_question(r) || std::find(keys.begin(), keys.end(), r.key) != keys.end())
      continue;
    if (const Procedure* p = procedure_of(model, r.key); p != nullptr && titled(*p)) keys.push_back(r.key);
  }
  for (const Procedure& p : model.procedures) {
    if (keys.size() == kOffered) break;
    if (p.key == chosen.key || !titled(p) || std::find(keys.begin(), keys.end(), p.key) != keys.end() ||
        std::any_of(readings.begin(), readings.end(), [&](const Reading& r) { return r.key == p.key; }))
      continue;
    if (reads_the_question(ask_read_against_capability(model, rm, p, tokens, evidence))) keys.push_back(p.key);
  }
  return keys;
}

}  // namespace

bool ask_gate_neutral(std::string_view text, std::string_view lower) { return neutral(text, lower); }

bool ask_gate_explains(const ReaderModel& rm, const Procedure& procedure, std::string_view text,
                       std::string_view lower, const std::string& piece) {
  if (neutral(text, lower)) return true;
  const auto own = rm.own_words.find(procedure.key);
  if (own == rm.own_words.end()) return false;
  if (own_word(own->second, piece)) return true;
  // "least-squares": a compound whose every piece is the capability's.
  if (piece.find('-') == std::string::npos) return false;
  QuestionToken whole;
  whole.lower = piece;
  const std::vector<std::string> pieces = pieces_of(whole);
  return !pieces.empty() && std::all_of(pieces.begin(), pieces.end(),
                                        [&](const std::string& p) { return own_word(own->second, p); });
}

std::optional<GateStop> ask_gate(const Model& model, const ReaderModel& rm, const std::vector<QuestionToken>& tokens,
                                 const ReadingContext& evidence, const Reading& chosen,
                                 std::span<const Reading> readings) {
  const Procedure* procedure = procedure_of(model, chosen.key);
  const auto own = rm.own_words.find(chosen.key);
  if (procedure == nullptr || own == rm.own_words.end()) return std::nullopt;
  // A molecule of the other kind than the one the capability measures
  // stops it wherever it stands, a name's word too ("of the BSA"); one of
  // its own kind is its own ("GC content of primer 3").
  if (procedure->measures != MoleculeKind::none) {
    for (const QuestionToken& t : tokens) {
      if (t.kind != TokenKind::word) continue;
      for (const std::string& w : pieces_of(t)) {
        const MoleculeKind kind = molecule_named(t, w);
        if (kind == MoleculeKind::none || kind == procedure->measures || own_word(own->second, w)) continue;
        return GateStop{t.text, std::string(molecule_name(kind)) + ", which " + procedure->name + " does not measure",
                        measuring(model, readings, chosen, kind)};
      }
    }
  }
  // The words that may tell another capability: of few titles, and not the
  // capability's own, nor neutral, nor a unit ("mL" of "CFU per mL"). A
  // compound is weighed whole: "nuclease-free" says nothing of a free
  // ligand. Most questions hold none, and the roles of their spans are then
  // not read.
  struct Telling {
    size_t token;
    std::string word;
    uint32_t titles;  // how many titles hold it: the fewer, the more it tells
  };
  std::vector<Telling> telling;
  for (size_t k = 0; k < tokens.size(); ++k) {
    const QuestionToken& t = tokens[k];
    if (t.kind != TokenKind::word) continue;
    const std::vector<std::string> pieces = pieces_of(t);
    if (pieces.empty()) continue;
    std::string whole = pieces.size() == 1 ? pieces.front() : ask_normalize_word(ask_without_apostrophes(t.lower));
    const auto held = rm.title_holders.find(whole);
    if (held == rm.title_holders.end() || held->second > kTellingTitles) continue;
    if (molecule_named(t, whole) != MoleculeKind::none || ask_gate_explains(rm, *procedure, t.text, t.lower, whole) ||
        units_read_written(t.text))
      continue;
    telling.push_back({k, std::move(whole), held->second});
  }
  if (telling.empty()) return std::nullopt;
  // "Binding with ligand depletion": "depletion" (one title) names the
  // model meant better than "binding" (two).
  std::stable_sort(telling.begin(), telling.end(), [](const Telling& a, const Telling& b) { return a.titles < b.titles; });
  const std::vector<SpanRole> roles = span_roles_per_token(tokens);
  for (const auto& [k, w, titles] : telling) {
    const QuestionToken& t = tokens[k];
    if (span_role_no_value(roles[k]) || in_a_correction(tokens, roles, k)) continue;
    // "rotor TLA-100.3", "Hour 3 readings": the noun right before or after
    // a name or a label is the name's.
    if ((k + 1 < tokens.size() && roles[k + 1] == SpanRole::name) || (k > 0 && roles[k - 1] == SpanRole::name))
      continue;
    std::vector<std::string> rivals = titled_rivals(model, rm, tokens, evidence, readings, chosen, w);
    if (rivals.empty()) continue;
    return GateStop{t.text, "a word of " + procedure_of(model, rivals.front())->name + ", not of " + procedure->name,
                    std::move(rivals)};
  }
  return std::nullopt;
}

}  // namespace qd
