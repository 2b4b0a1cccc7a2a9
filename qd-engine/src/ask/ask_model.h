// ask_model.h: the reader model, the question reader's precomputed view of a
// Model: weighted phrases per capability, the rarity weight (idf) of every
// word, the sorted vocabulary, the documented questions as learned forms,
// the input symbols, the name words and the capabilities by the types and
// kinds of their inputs. Built once per Model and shared read-only.
//
//   std::shared_ptr<const ReaderModel> rm = ask_reader_model(model);  // cached
//   rm->entries[0].key        // "cmb_absorbance_ratios": procedures in pack order
//   rm->idf.at("cmb")         // 0.6931472f: a word of all 94 entries
//
// Weights are 32-bit floats, computed in the order written below; nothing a
// reader model holds depends on the iteration order of a hash table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ask/ask_bounds.h"
#include "ask/ask_clauses.h"
#include "ask/ask_forms.h"
#include "ask/ask_naming.h"
#include "pack/pack.h"

namespace qd {

// One phrase of a capability: its weight and its normalised content words.
struct WeightedPhrase {
  float weight = 0.0f;
  WordSet words;
};

// One capability as the reader sees it: formula families first, then
// procedures, each in Model order; the reader names one by its index.
struct CapabilityEntry {
  std::string key;
  std::string name;
  std::string topic;  // underscores made blanks; "other" / "formulas" when empty
  std::vector<WeightedPhrase> phrases;
  std::vector<std::string> texts;  // the snippet's candidates, in order
  std::string text;                // the snippet when no text matches
  std::string kind;                // "procedure" or "formula"
};

// The words of an entry's name, sorted and distinct, and the sum of their
// idf weights in that order.
struct NameWords {
  std::vector<std::string> words;
  float idf_sum = 0.0f;
};

// The (type, kind) pairs of a procedure's inputs, sorted by type then kind;
// a pair occurs once per input that gives it.
using InputSignature = std::vector<std::pair<std::string, std::string>>;

// The words that name an input (ask_slot_word_set); what its record says
// of its values is its facts (ProcInput::facts).
struct InputReading {
  WordSet words;
};

// One phrase that holds a vocabulary word: its entry's index and its weight.
struct PhrasePlace {
  uint32_t entry = 0;
  float weight = 0.0f;
};

struct ModelTextWords {
  std::vector<std::string> words;  // ask_normalized_words of the text
  std::vector<std::string> heads;  // the head words of its content words, as written
  std::string last_head;           // the last head word, normalised; empty for none
};

struct ReaderModel {
  std::vector<CapabilityEntry> entries;
  std::vector<std::string> vocabulary;  // every phrase word, sorted, distinct
  std::vector<LearnedForm> forms;       // the learned documented questions, in pack order
  std::vector<NameWords> name_words;    // one per entry, at its index
  WordWeights idf;                      // ln(N / df + 1) per vocabulary word
  WordSet symbols;                      // lower-cased input and formula symbols
  // Required-inputs signature, and all-inputs signature ending in ("*",
  // "all"), to the keys of the procedures that give it, in procedure order.
  std::map<InputSignature, std::vector<std::string>> signatures;
  // For vocabulary[i], every phrase holding it, in entry and then phrase
  // order: scoring a matched word visits these few phrases instead of asking
  // every phrase of every entry whether it holds the word.
  std::vector<std::vector<PhrasePlace>> places;
  // For entries[i].texts[k], its content words, sorted and distinct: the
  // search's snippet is the first text holding a matched word, and a
  // keystroke should not read every text again.
  std::vector<std::vector<std::vector<std::string>>> text_words;
  // For each procedure, by key, its inputs' readings in input order and its
  // naming words (ask_naming_words): read once here, not at every reading of
  // every question.
  PackNameMap<std::vector<InputReading>> input_readings;
  PackNameMap<NamingWords> naming;
  // For each procedure, by key, the lead words (ask_lead_words) of each of
  // its templates and documented questions that has some, once each.
  PackNameMap<std::vector<std::vector<std::string>>> documented_leads;
  // Every procedure's name, topic, keywords and input and output meanings,
  // to their normalised words (ask_normalized_words) and the last head word
  // of their content words: the checks read them for every candidate of
  // every question.
  PackNameMap<ModelTextWords> model_texts;
  // For each procedure, by key, the words that never stop its answer: the
  // normalised words (and hyphen pieces) of its title, purpose, topic,
  // keywords, method, input and output meanings and symbols, and its
  // templates and documented questions.
  PackNameMap<WordSet> own_words;
  // For each procedure, by key, the normalised words of its titles: its
  // name and the openings of its documented questions ("Buffer
  // preparation:"). Each such word, with how many procedures' titles hold
  // it: a word that few titles hold tells those capabilities apart.
  PackNameMap<WordSet> title_words;
  PackNameMap<uint32_t> title_holders;
};

// The normalised words of a text of the Model, as the reader model holds
// them; worked out into `scratch` for a text it does not hold.
const ModelTextWords& ask_model_text(const ReaderModel* rm, std::string_view text, ModelTextWords& scratch);

// input_word_set of a meaning and a symbol, the meaning's words as the
// reader model holds them.
WordSet ask_input_word_set(const ReaderModel* rm, std::string_view meaning, std::string_view symbol);

// Inserts the normalised words of a text of the Model.
void ask_insert_model_words(WordSet& set, const ReaderModel* rm, std::string_view text);

// The words before the first ":" of a question, lower case, after a label
// that opens it and without a thing's name that ends them ("of plate 7");
// empty when it has no ":".
std::vector<std::string> ask_lead_words(const std::vector<QuestionToken>& tokens);

// The lead words of the procedure's templates and documented questions, as
// the reader model holds them; read from the record into `scratch` for a
// procedure it does not hold.
const std::vector<std::vector<std::string>>& ask_documented_leads(const Model& model, const ReaderModel& rm,
                                                                  const Procedure& procedure,
                                                                  std::vector<std::vector<std::string>>& scratch);

// The reader model of a Model, built whole. Never fails.
ReaderModel ask_build_model(const Model& model);

// Appends a phrase of the given weight holding the content words of texts.
void ask_add_phrase(std::vector<WeightedPhrase>& phrases, float weight,
                    const std::vector<std::string>& texts);

// The signature of the inputs (only the required ones when required_only):
// (type, or "number" when empty; kind), sorted.
InputSignature proc_input_type_kinds(const std::vector<ProcInput>& inputs, bool required_only);

// The range and written forms of procedure.inputs[index], as the reader
// model holds them; read from the record for a procedure it does not hold.
InputReading ask_input_reading(const Model& model, const ReaderModel& rm, const Procedure& procedure,
                               size_t index);

// The naming words of the procedure as the reader model holds them; read
// into `scratch` for a procedure it does not hold, and then that is returned.
const NamingWords& ask_procedure_naming(const Model& model, const ReaderModel& rm, const Procedure& procedure,
                                        NamingWords& scratch);

// The idf weight of a word: ln(n / df + 1), quotient and sum in float, the
// logarithm taken in double of that float and rounded to float.
float ask_idf(float n, float df);

// The 64-bit fingerprint of what a reader model is built from (SipHash-1-3,
// zero keys, over the model id and version, the number of forms, the family
// keys and each procedure's key, name, template and input counts).
uint64_t reader_model_fingerprint(const Model& model);

// The shared reader model of a Model: looked up in a process-wide cache of at
// most 64, keyed by the Model's address and fingerprint, and built outside
// the cache's lock on a miss (two threads that miss at once both build).
std::shared_ptr<const ReaderModel> ask_reader_model(const Model& model);

}  // namespace qd
