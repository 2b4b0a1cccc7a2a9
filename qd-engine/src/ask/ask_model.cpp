// The reader model built from a Model: formula families, then procedures,
// each with its weighted phrases; then the word counts and weights, the
// vocabulary, the learned documented questions, the symbols, the name words,
// the input signatures and the phrases that hold each word.

#include "ask/ask_model.h"

#include <algorithm>
#include <cmath>

#include "ask/ask_order.h"
#include "pack/value_words.h"
#include "text/ascii.h"
#include "text/tokens.h"
#include "text/unicode_text.h"

namespace qd {
namespace {

// The phrase weights, in the order the phrases are built.
constexpr float kNameWeight = 4.0f;
constexpr float kKeyWeight = 3.5f;
constexpr float kKeywordsWeight = 3.0f;
constexpr float kTopicWeight = 2.0f;
constexpr float kMeaningWeight = 1.5f;
constexpr float kQuestionWeight = 1.0f;
constexpr float kMethodWeight = 0.7f;

// Keys and topics are written with underscores ("cmb_osmotic_pressure",
// "solution_biochemistry"); their words are what the blanks would part.
std::string underscores_as_blanks(std::string_view text) {
  std::string out(text);
  std::replace(out.begin(), out.end(), '_', ' ');
  return out;
}

void append_all(std::vector<std::string>& out, const std::vector<std::string>& texts) {
  out.insert(out.end(), texts.begin(), texts.end());
}

CapabilityEntry formula_entry(const Formula& f) {
  CapabilityEntry e;
  e.key = f.key;
  e.name = f.name;
  e.topic = f.family.empty() ? std::string("formulas") : underscores_as_blanks(f.family);
  ask_add_phrase(e.phrases, kNameWeight, {f.name});
  ask_add_phrase(e.phrases, kKeyWeight, {underscores_as_blanks(f.key)});
  ask_add_phrase(e.phrases, kTopicWeight, {underscores_as_blanks(f.family)});
  std::vector<std::string> symbol_texts;
  symbol_texts.reserve(f.symbols.size());
  for (const FormulaSymbol& s : f.symbols) symbol_texts.push_back(s.desc + " " + underscores_as_blanks(s.kind));
  ask_add_phrase(e.phrases, kMeaningWeight, symbol_texts);
  ask_add_phrase(e.phrases, kQuestionWeight, f.examples);
  // A family's assumptions take the weight a procedure's method has.
  ask_add_phrase(e.phrases, kMethodWeight, f.assumptions);
  e.texts = f.examples;
  e.texts.push_back(f.equation);
  e.text = f.equation;
  e.kind = "formula";
  return e;
}

CapabilityEntry procedure_entry(const Procedure& p) {
  CapabilityEntry e;
  e.key = p.key;
  e.name = p.name;
  e.topic = p.topic.empty() ? std::string("other") : underscores_as_blanks(p.topic);
  ask_add_phrase(e.phrases, kNameWeight, {p.name});
  ask_add_phrase(e.phrases, kKeyWeight, {underscores_as_blanks(p.key)});
  ask_add_phrase(e.phrases, kKeywordsWeight, p.keywords);
  // The topic's own words: "other" is what the entry shows, not a word of it.
  ask_add_phrase(e.phrases, kTopicWeight, {underscores_as_blanks(p.topic)});
  std::vector<std::string> meanings;
  meanings.reserve(p.inputs.size() + p.outputs.size());
  for (const ProcInput& in : p.inputs) meanings.push_back(in.meaning);
  for (const ProcOutput& out : p.outputs) meanings.push_back(out.meaning);
  ask_add_phrase(e.phrases, kMeaningWeight, meanings);
  std::vector<std::string> questions = p.templates;
  append_all(questions, p.questions);
  ask_add_phrase(e.phrases, kQuestionWeight, questions);
  ask_add_phrase(e.phrases, kMethodWeight, {p.method});
  e.texts = std::move(questions);
  e.texts.push_back(p.method);
  e.text = p.method;
  e.kind = "procedure";
  return e;
}

void sort_words(std::vector<std::string>& words) {
  ask_stable_sort(words, [](const std::string& a, const std::string& b) { return ask_text_before(a, b); });
}

}  // namespace

void ask_add_phrase(std::vector<WeightedPhrase>& phrases, float weight, const std::vector<std::string>& texts) {
  WeightedPhrase phrase;
  phrase.weight = weight;
  for (const std::string& text : texts) {
    for (std::string& w : ask_normalized_words(text)) phrase.words.insert(std::move(w));
  }
  phrases.push_back(std::move(phrase));
}

InputSignature proc_input_type_kinds(const std::vector<ProcInput>& inputs, bool required_only) {
  std::vector<InputTypeKind> pairs;
  pairs.reserve(inputs.size());
  for (const ProcInput& in : inputs) {
    if (required_only && !in.required) continue;
    pairs.push_back(input_type_kind(in));
  }
  ask_stable_sort(pairs, input_type_kind_order{});
  InputSignature signature;
  signature.reserve(pairs.size() + 1);
  for (InputTypeKind& p : pairs) signature.emplace_back(std::move(p.type), std::move(p.kind));
  return signature;
}

float ask_idf(float n, float df) {
  // Each step in float, and the logarithm of that float taken in double:
  // logf can differ from the double logarithm rounded to float in the last
  // bit, and the weights order capabilities.
  const float ratio = n / df;
  const float sum = ratio + 1.0f;
  return static_cast<float>(std::log(static_cast<double>(sum)));
}

std::vector<std::string> ask_lead_words(const std::vector<QuestionToken>& tokens) {
  // A label before it ("Tube 9: Plate count: ...") is no part of it, nor a
  // thing's name at its end ("Plate count of plate 7:").
  const size_t from = ask_label_heading_end(tokens);
  for (size_t i = from; i < tokens.size(); ++i) {
    if (tokens[i].text != ":") continue;
    const size_t end = ask_trailing_label_start(tokens, from, i);
    std::vector<std::string> out;
    // The small words, and the words of the sample and the bench ("from
    // the morning culture", "in PBS"), tell no title from another.
    for (size_t k = from; k < end; ++k)
      if (!ask_is_stop_word(tokens[k].lower) &&
          !value_words_is_any(tokens[k].text, tokens[k].lower,
                              {WordClass::lab_noun, WordClass::reagent, WordClass::reagent_name,
                               WordClass::buffer_name, WordClass::cell_line}))
        out.push_back(tokens[k].lower);
    return out;
  }
  return {};
}

namespace {

ModelTextWords text_words_of(std::string_view text) {
  ModelTextWords out;
  out.words = ask_normalized_words(text);
  const std::vector<QuestionToken> tokens = ask_tokenize(text);
  ContentWords content = ask_content_words(tokens, 0, tokens.size());
  if (!content.head.empty()) out.last_head = ask_normalize_word(content.head.back());
  out.heads = std::move(content.head);
  return out;
}

const std::vector<std::vector<std::string>>& documented_leads_of(const Procedure& procedure,
                                                                 std::vector<std::vector<std::string>>& out) {
  out.clear();
  for (const std::vector<std::string>* texts : {&procedure.templates, &procedure.questions})
    for (const std::string& q : *texts)
      if (std::vector<std::string> lead = ask_lead_words(ask_tokenize(q)); !lead.empty()) out.push_back(std::move(lead));
  return out;
}

}  // namespace

ReaderModel ask_build_model(const Model& model) {
  ReaderModel rm;
  rm.entries.reserve(model.formulas.size() + model.procedures.size());
  for (const Formula& f : model.formulas) rm.entries.push_back(formula_entry(f));
  for (const Procedure& p : model.procedures) rm.entries.push_back(procedure_entry(p));

  // Document frequency: the number of entries that use a word anywhere.
  std::unordered_map<std::string, uint64_t> counts;
  for (const CapabilityEntry& e : rm.entries) {
    WordSet used;
    for (const WeightedPhrase& p : e.phrases) used.insert(p.words.begin(), p.words.end());
    for (const std::string& w : used) ++counts[w];
  }
  const float n = rm.entries.empty() ? 1.0f : static_cast<float>(rm.entries.size());
  rm.idf.reserve(counts.size());
  rm.vocabulary.reserve(counts.size());
  for (const auto& [word, df] : counts) {
    rm.idf.emplace(word, ask_idf(n, static_cast<float>(df)));
    rm.vocabulary.push_back(word);
  }
  sort_words(rm.vocabulary);

  for (const JsonValue& form : model.forms) {
    if (std::optional<LearnedForm> learned = ask_learn_examples(model, form)) rm.forms.push_back(std::move(*learned));
  }

  for (const Formula& f : model.formulas) {
    for (const FormulaSymbol& s : f.symbols) rm.symbols.insert(text_lower(s.name));
  }
  for (const Procedure& p : model.procedures) {
    for (const ProcInput& in : p.inputs) rm.symbols.insert(text_lower(in.symbol));
  }

  rm.name_words.reserve(rm.entries.size());
  for (const CapabilityEntry& e : rm.entries) {
    NameWords nw;
    nw.words = ask_normalized_words(e.name);
    sort_words(nw.words);
    nw.words.erase(std::unique(nw.words.begin(), nw.words.end()), nw.words.end());
    for (const std::string& w : nw.words) {
      const auto it = rm.idf.find(w);
      nw.idf_sum = nw.idf_sum + (it == rm.idf.end() ? 0.0f : it->second);
    }
    rm.name_words.push_back(std::move(nw));
  }

  for (const Procedure& p : model.procedures) {
    rm.signatures[proc_input_type_kinds(p.inputs, true)].push_back(p.key);
    // The marker keeps the all-inputs signature apart from a required-inputs
    // one with the same pairs.
    InputSignature all = proc_input_type_kinds(p.inputs, false);
    all.emplace_back("*", "all");
    rm.signatures[std::move(all)].push_back(p.key);
  }

  // Each word's phrases, entry by entry and phrase by phrase in their order.
  rm.places.resize(rm.vocabulary.size());
  for (size_t i = 0; i < rm.entries.size(); ++i) {
    for (const WeightedPhrase& p : rm.entries[i].phrases) {
      for (const std::string& w : p.words) {
        const auto at = std::lower_bound(rm.vocabulary.begin(), rm.vocabulary.end(), w,
                                         [](const std::string& a, const std::string& b) { return ask_text_before(a, b); });
        rm.places[static_cast<size_t>(at - rm.vocabulary.begin())].push_back({static_cast<uint32_t>(i), p.weight});
      }
    }
  }

  for (const Procedure& p : model.procedures) {
    if (rm.naming.contains(p.key)) continue;  // a key given twice: the first record's
    rm.naming.emplace(p.key, ask_naming_words(p));
    std::vector<std::vector<std::string>> scratch;
    rm.documented_leads.emplace(p.key, documented_leads_of(p, scratch));
    const auto keep_text = [&](const std::string& text) {
      if (!rm.model_texts.contains(text)) rm.model_texts.emplace(text, text_words_of(text));
    };
    keep_text(p.name);
    keep_text(p.topic);
    for (const std::string& k : p.keywords) keep_text(k);
    for (const ProcInput& in : p.inputs) keep_text(in.meaning);
    for (const ProcOutput& out : p.outputs) keep_text(out.meaning);
    std::vector<InputReading>& readings = rm.input_readings[p.key];
    for (const ProcInput& in : p.inputs)
      readings.push_back({ask_slot_word_set(in.meaning, in.symbol)});

    WordSet& own = rm.own_words[p.key];
    const auto own_text = [&own](std::string_view text) {
      for (std::string& w : ask_normalized_words(text)) own.insert(std::move(w));
    };
    // Not its topic: "DNA and RNA / quantification" files a protein assay
    // too, and says nothing of what it measures.
    for (const std::string_view text : {std::string_view(p.name), std::string_view(p.purpose), std::string_view(p.method)})
      own_text(text);
    for (const std::string& k : p.keywords) own_text(k);
    for (const ProcInput& in : p.inputs) {
      own_text(in.meaning);
      own_text(in.symbol);
    }
    for (const ProcOutput& out : p.outputs) {
      own_text(out.meaning);
      own_text(out.symbol);
    }
    for (const std::string& q : p.templates) own_text(q);
    for (const std::string& q : p.questions) own_text(q);
    // A title's words whole ("half-life" is one word of it, no "half"),
    // and the names a compound joins ("Cheng-Prusoff", "Lander-Waterman"):
    // its pieces written with a capital.
    WordSet& title = rm.title_words[p.key];
    for (const QuestionToken& t : ask_tokenize(p.name)) {
      if (t.kind != TokenKind::word || ask_is_stop_word(t.lower)) continue;
      title.insert(ask_normalize_word(ask_without_apostrophes(t.lower)));
      for (size_t from = 0; t.text.find('-', from) != std::string::npos || from > 0;) {
        const size_t dash = t.text.find('-', from);
        const std::string piece = t.text.substr(from, dash == std::string::npos ? dash : dash - from);
        if (!piece.empty() && is_ascii_upper(static_cast<unsigned char>(piece[0])))
          title.insert(ask_normalize_word(text_lower(piece)));
        if (dash == std::string::npos) break;
        from = dash + 1;
      }
    }
    for (const std::vector<std::string>& lead : rm.documented_leads[p.key])
      for (const std::string& w : lead)
        if (!ask_is_stop_word(w)) title.insert(ask_normalize_word(w));
    for (const std::string& w : title) ++rm.title_holders[w];
  }
  for (const JsonValue& form : model.forms) {
    const JsonValue* key = form.find("key");
    const JsonValue* q = form.find("q");
    if (key == nullptr || q == nullptr || key->as_string() == nullptr || q->as_string() == nullptr) continue;
    if (const auto it = rm.own_words.find(*key->as_string()); it != rm.own_words.end())
      for (std::string& w : ask_normalized_words(*q->as_string())) it->second.insert(std::move(w));
  }

  rm.text_words.reserve(rm.entries.size());
  for (const CapabilityEntry& e : rm.entries) {
    std::vector<std::vector<std::string>>& per_text = rm.text_words.emplace_back();
    per_text.reserve(e.texts.size());
    for (const std::string& t : e.texts) {
      std::vector<std::string> words = ask_normalized_words(t);
      sort_words(words);
      words.erase(std::unique(words.begin(), words.end()), words.end());
      per_text.push_back(std::move(words));
    }
  }
  return rm;
}

namespace {

// Whether the reader model read this very record: the Model's procedure of
// its key, not another of the same key.
bool held(const Model& model, const Procedure& procedure) {
  return model_find_procedure(model, procedure.key) == &procedure;
}

}  // namespace

InputReading ask_input_reading(const Model& model, const ReaderModel& rm, const Procedure& procedure,
                               size_t index) {
  if (const auto it = rm.input_readings.find(procedure.key);
      it != rm.input_readings.end() && it->second.size() == procedure.inputs.size() && held(model, procedure))
    return it->second[index];
  const ProcInput& input = procedure.inputs[index];
  return {ask_slot_word_set(input.meaning, input.symbol)};
}

const std::vector<std::vector<std::string>>& ask_documented_leads(const Model& model, const ReaderModel& rm,
                                                                  const Procedure& procedure,
                                                                  std::vector<std::vector<std::string>>& scratch) {
  if (const auto it = rm.documented_leads.find(procedure.key); it != rm.documented_leads.end() && held(model, procedure))
    return it->second;
  return documented_leads_of(procedure, scratch);
}

const ModelTextWords& ask_model_text(const ReaderModel* rm, std::string_view text, ModelTextWords& scratch) {
  if (rm != nullptr)
    if (const auto it = rm->model_texts.find(text); it != rm->model_texts.end()) return it->second;
  scratch = text_words_of(text);
  return scratch;
}

WordSet ask_input_word_set(const ReaderModel* rm, std::string_view meaning, std::string_view symbol) {
  WordSet set;
  ask_insert_model_words(set, rm, meaning);
  add_symbol_pieces(set, symbol);
  return set;
}

void ask_insert_model_words(WordSet& set, const ReaderModel* rm, std::string_view text) {
  ModelTextWords scratch;
  for (const std::string& w : ask_model_text(rm, text, scratch).words) set.insert(w);
}

const NamingWords& ask_procedure_naming(const Model& model, const ReaderModel& rm, const Procedure& procedure,
                                        NamingWords& scratch) {
  if (const auto it = rm.naming.find(procedure.key); it != rm.naming.end() && held(model, procedure))
    return it->second;
  scratch = ask_naming_words(procedure);
  return scratch;
}

}  // namespace qd
