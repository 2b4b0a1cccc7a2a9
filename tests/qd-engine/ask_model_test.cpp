// The reader model of a small pack of the test's own (two formula families,
// four procedures): entries and their phrases, word weights, vocabulary,
// name words, symbols and input signatures; and the cache that shares reader
// models between callers and threads.

#include <gtest/gtest.h>

#include <latch>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ask/ask_model.h"
#include "ask/ask_order.h"
#include "ask/ask_siphash.h"
#include "pack/pack.h"
#include "../support/test_pack.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

using namespace qd::test;

// Builds a reader model from a JSON pack and checks, field by field, what comes out of it and how
// the cache then hands such models round. The content tests read one model that reader() builds
// once, directly and outside the cache. The cache tests take Models of their own from
// pack_model(), because there the address and later changes of a Model matter, and they do not
// assume that the cache starts empty. The expected values are worked out by hand from this pack,
// so adding, moving or renaming an entry shifts entry indices, idf weights and fingerprint bytes
// at once.
constexpr const char* kPack = R"json({
  "model": "reader_test", "version": "1",
  "kinds": {},
  "relations": [
    {"key": "rt_ideal_gas", "name": "Ideal gas law", "equation": "p V = n R T", "family": "gas_laws",
     "symbols": {"p": {"kind": "pressure", "desc": "gas pressure"},
                 "V": {"kind": "molar_volume", "desc": "volume"},
                 "\u0394G": {"desc": "free energy"}},
     "order": ["p", "V", "\u0394G"], "forms": {}, "residual_terms": [], "residual_bounded": [],
     "examples": ["What pressure does the ideal gas exert?"], "assumptions": ["ideal behaviour"]},
    {"key": "rt_bare", "name": "Bare", "symbols": {}, "order": [], "forms": {},
     "residual_terms": [], "residual_bounded": []}
  ],
  "procedures": [
    {"key": "rt_osmotic_pressure", "name": "Osmotic pressure of solutions", "topic": "",
     "method": "Pi = i c R T", "keywords": ["tonicity", "van't Hoff"],
     "templates": ["Osmotic pressure: c = 0.1 M"], "questions": ["What is the osmotic pressure?"],
     "inputs": [
       {"symbol": "C_out", "kind": "molar_concentration", "meaning": "outside concentration", "type": ""},
       {"symbol": "T", "kind": "temperature", "meaning": "temperature", "type": "number"},
       {"symbol": "A260", "kind": "", "meaning": "absorbance", "required": false}],
     "outputs": [{"symbol": "Pi", "kind": "number", "meaning": "osmotic pressure"}]},
    {"key": "rt_rate_fit", "name": "Rate fit rate", "topic": "cell_growth", "method": "least squares",
     "inputs": [
       {"symbol": "x", "kind": "number", "meaning": "times", "type": "vector"},
       {"symbol": "y", "kind": "number", "meaning": "counts", "type": "vector"},
       {"symbol": "w", "kind": "number", "meaning": "weights", "type": "vector", "required": false}],
     "outputs": [{"symbol": "r", "kind": "number", "meaning": "growth rate"}]},
    {"key": "rt_second_fit", "name": "The of", "topic": "cell_growth", "method": "",
     "inputs": [
       {"symbol": "a", "kind": "number", "meaning": "first series", "type": "vector"},
       {"symbol": "b", "kind": "number", "meaning": "second series", "type": "vector"},
       {"symbol": "label", "kind": "number", "meaning": "label", "type": "text", "required": false}]},
    {"key": "rt_no_inputs", "name": "\u00c5ngstr\u00f6m scale", "topic": "units", "method": "1 A = 0.1 nm"}
  ],
  "forms": [{"q": "Osmotic pressure: c = 0.1 M", "outcome": "NEEDS_INPUT"},
            {"q": "Rate fit", "outcome": "NEEDS_INPUT"}],
  "labels": {}, "terms": {}
})json";

// Parses the pack anew on each call and returns a separate Model. The cache tests depend on this:
// they change their copy in place and need equal content at different addresses, which one shared
// static could not give them.
Model pack_model() { return load_test_model(kPack); }

// Calls ask_build_model directly, so a failure in the content tests cannot come from the cache.
// The Model is a static of its own, constructed before the reader model and destroyed after it.
const ReaderModel& reader() {
  static const Model model = pack_model();
  static const ReaderModel rm = ask_build_model(model);
  return rm;
}

// Puts the words in as they stand, with no folding or lower-casing, so expectations must already
// be in the reader's form: "solution" for "solutions", "vant" for "van't". Order does not matter,
// since the result is a set.
WordSet words(std::initializer_list<const char*> list) {
  WordSet s;
  for (const char* w : list) s.insert(w);
  return s;
}

// --- entries and phrases ------------------------------------------------------------

TEST(AskReaderModel, EntriesFamiliesFirstThenProcedures) {
  // The positions checked here are relied on by the later tests: the two families are entries 0
  // and 1, the four procedures 2 to 5, each group in pack order. Procedure i of the pack is
  // therefore entry i + 2.
  const ReaderModel& rm = reader();
  struct Case {
    const char* key;
    const char* topic;
    const char* kind;
    size_t phrases;
    std::vector<std::string> texts;
    const char* text;
  };
  // For a procedure the texts are its templates, its questions and then its method; for a family,
  // its examples and then its equation. The single text equals the last of them in each row. An
  // empty equation or method still gives one empty text, as in rt_bare and rt_second_fit. Topics
  // are shown with blanks for underscores: "gas_laws" becomes "gas laws".
  const std::vector<Case> cases = {
      {"rt_ideal_gas", "gas laws", "formula", 6, {"What pressure does the ideal gas exert?", "p V = n R T"}, "p V = n R T"},
      // An empty family or topic is shown as a word of its own.
      {"rt_bare", "formulas", "formula", 6, {""}, ""},
      {"rt_osmotic_pressure", "other", "procedure", 7,
       {"Osmotic pressure: c = 0.1 M", "What is the osmotic pressure?", "Pi = i c R T"}, "Pi = i c R T"},
      {"rt_rate_fit", "cell growth", "procedure", 7, {"least squares"}, "least squares"},
      {"rt_second_fit", "cell growth", "procedure", 7, {""}, ""},
      {"rt_no_inputs", "units", "procedure", 7, {"1 A = 0.1 nm"}, "1 A = 0.1 nm"},
  };
  // Stops the test on a wrong count, because the loop below indexes rm.entries by the position of
  // the case.
  ASSERT_EQ(rm.entries.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    const CapabilityEntry& e = rm.entries[i];
    SCOPED_TRACE(c.key);
    EXPECT_EQ(e.key, c.key);
    EXPECT_EQ(e.topic, c.topic);
    EXPECT_EQ(e.kind, c.kind);
    EXPECT_EQ(e.phrases.size(), c.phrases);
    EXPECT_EQ(e.texts, c.texts);
    EXPECT_EQ(e.text, c.text);
  }
  // The shown name keeps its capital and accents, while the words taken from it are lower-cased.
  // The escapes in the pack sit in a raw string and are decoded by the JSON parser; those in this
  // literal are decoded by the compiler.
  EXPECT_EQ(rm.entries[5].name, "\u00c5ngstr\u00f6m scale");
}

TEST(AskReaderModel, PhraseWeightsAndWords) {
  const ReaderModel& rm = reader();
  // One expected phrase. Phrases are compared by position, so the order in the two lists below is
  // part of what is checked. For example, the name "Osmotic pressure of solutions" loses "of" and
  // folds its plural, leaving three words at weight 4. The topic phrase of this procedure is empty
  // although "other" is shown as its topic.
  struct Phrase {
    float weight;
    WordSet words;
  };
  // A procedure: name, key, keywords, topic (no "other"), input then output
  // meanings, templates and questions, method.
  const std::vector<Phrase> procedure = {
      {4.0f, words({"osmotic", "pressure", "solution"})},
      {3.5f, words({"rt", "osmotic", "pressure"})},
      {3.0f, words({"tonicity", "vant", "hoff"})},
      {2.0f, words({})},
      {1.5f, words({"outside", "concentration", "temperature", "absorbance", "osmotic", "pressure"})},
      {1.0f, words({"osmotic", "pressure", "c", "m"})},
      {0.7f, words({"pi", "c", "r", "t"})},
  };
  // A family: name, key, family, each symbol's description and kind,
  // examples, and its assumptions at the method's weight.
  const std::vector<Phrase> family = {
      {4.0f, words({"ideal", "gas", "law"})},
      {3.5f, words({"rt", "ideal", "gas"})},
      {2.0f, words({"gas", "law"})},
      {1.5f, words({"gas", "pressure", "volume", "molar", "free", "energy"})},
      {1.0f, words({"pressure", "ideal", "gas", "exert"})},
      {0.7f, words({"ideal", "behaviour"})},
  };
  // Entry 2 is the first procedure and entry 0 the first family. The family's equation appears in
  // neither its phrases nor their words; it is kept among the entry's texts.
  for (const auto& [index, want] : {std::pair{size_t{2}, procedure}, std::pair{size_t{0}, family}}) {
    const std::vector<WeightedPhrase>& got = rm.entries[index].phrases;
    ASSERT_EQ(got.size(), want.size());
    for (size_t k = 0; k < want.size(); ++k) {
      SCOPED_TRACE(rm.entries[index].key + " phrase " + std::to_string(k + 1));
      EXPECT_EQ(got[k].weight, want[k].weight);
      EXPECT_EQ(got[k].words, want[k].words);
    }
  }
}

TEST(AskReaderModel, AddPhraseAppendsEvenWithoutWords) {
  // A phrase without words must still take its place in the list. That is why "The of", a name
  // made of stop words, leaves its entry with the full seven phrases, and why position k means the
  // same field in every procedure.
  std::vector<WeightedPhrase> phrases;
  ask_add_phrase(phrases, 1.5f, {});
  ask_add_phrase(phrases, 2.0f, {"the of", ""});
  ask_add_phrase(phrases, 0.7f, {"Michaelis-Menten constants", "the rates of enzymes"});
  ASSERT_EQ(phrases.size(), 3u);
  EXPECT_EQ(phrases[0].weight, 1.5f);
  EXPECT_TRUE(phrases[0].words.empty());
  EXPECT_TRUE(phrases[1].words.empty());
  // Plurals folded, stop words dropped, a hyphenated word with its pieces.
  EXPECT_EQ(phrases[2].words, words({"michaelis-menten", "michaelis", "menten", "constant", "rate", "enzyme"}));
}

// --- weights, vocabulary, name words, symbols ----------------------------------------

TEST(AskReaderModel, IdfIsComputedInFloatSteps) {
  // The weight is ln(n / df + 1), where n counts entries and df those that hold the word. With n =
  // 94 and df = 2 the quotient is 47, plus 1 is 48, and ln 48 is 3.8712.
  struct Case {
    float n, df, want;
  };
  const std::vector<Case> cases = {
      {94, 94, 0.693147182f},  // ln 2: a word of every entry
      {94, 1, 4.55387688f},    // ln 95
      {94, 2, 3.87120104f},    // ln 48
      // 4/3 + 1 rounded to float before the logarithm: the double
      // quotient would give another float.
      {4, 3, 0.847297907f},
      {1, 1, 0.693147182f},
  };
  // Compared without a tolerance on purpose: nine significant digits identify one float, so a
  // change in where the calculation rounds shows up here.
  for (const Case& c : cases) EXPECT_EQ(ask_idf(c.n, c.df), c.want) << c.n << " / " << c.df;
}

TEST(AskReaderModel, IdfCountsEntriesNotPhrases) {
  const ReaderModel& rm = reader();
  struct Case {
    const char* word;
    float want;
  };
  // The pack has six entries, so a word found in one of them weighs ln(6 / 1 + 1) = ln 7, one
  // found in two weighs ln(6 / 2 + 1) = ln 4, and one found in all six weighs ln 2. Repeats inside
  // an entry do not raise the count.
  const std::vector<Case> cases = {
      {"rt", 0.693147182f},       // in every key: 6 of 6
      {"osmotic", 1.9459101f},    // in five phrases of one entry: ln 7
      {"fit", 1.38629436f},       // two entries: ln 4
      {"growth", 1.38629436f},    // topic and output of one, topic of another
      {"gas", 1.9459101f},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(rm.idf.contains(c.word)) << c.word;
    EXPECT_EQ(rm.idf.at(c.word), c.want) << c.word;
  }
  EXPECT_FALSE(rm.idf.contains("other"));  // the shown topic is no word of the entry
  EXPECT_FALSE(rm.idf.contains("the"));
}

TEST(AskReaderModel, VocabularyIsEveryWordInByteOrder) {
  const ReaderModel& rm = reader();
  // Equal sizes, together with each word being found in idf and the ordering check between
  // neighbours, show that the vocabulary holds the same words as the idf map.
  ASSERT_EQ(rm.vocabulary.size(), rm.idf.size());
  for (size_t i = 0; i < rm.vocabulary.size(); ++i) {
    EXPECT_TRUE(rm.idf.contains(rm.vocabulary[i])) << rm.vocabulary[i];
    if (i > 0) {
      EXPECT_TRUE(ask_text_before(rm.vocabulary[i - 1], rm.vocabulary[i])) << rm.vocabulary[i];
    }
  }
  // Bytes, not letters: the lower-case Å sorts after every ASCII word.
  EXPECT_EQ(rm.vocabulary.front(), "absorbance");
  // In UTF-8 this word begins with the byte 0xC3, which is above every ASCII byte, so comparing
  // bytes puts it after words that begin with "z".
  EXPECT_EQ(rm.vocabulary.back(), "\u00e5ngstr\u00f6m");
}

TEST(AskReaderModel, NameWordsSortedDistinctWithIdfSum) {
  const ReaderModel& rm = reader();
  struct Case {
    size_t index;
    std::vector<std::string> words;
    float idf_sum;
  };
  // The sum runs over distinct words, so a repeated one is added once: "fit" occurs in two entries
  // (1.3863) and "rate" in one (1.9459), giving 3.3322. A name of stop words alone gives no words
  // and a sum of 0, but it keeps its slot.
  const std::vector<Case> cases = {
      {3, {"fit", "rate"}, 3.33220434f},  // "Rate fit rate": rate once; ln 4 + ln 7
      {4, {}, 0.0f},                       // "The of": stop words only
      {5, {"scale", "\u00e5ngstr\u00f6m"}, 3.89182019f},
      {1, {"bare"}, 1.9459101f},
  };
  // name_words runs parallel to entries: the same index means the same capability, families
  // included.
  ASSERT_EQ(rm.name_words.size(), rm.entries.size());
  for (const Case& c : cases) {
    SCOPED_TRACE(rm.entries[c.index].key);
    EXPECT_EQ(rm.name_words[c.index].words, c.words);
    EXPECT_EQ(rm.name_words[c.index].idf_sum, c.idf_sum);
  }
}

TEST(AskReaderModel, SymbolsFullyLowerCased) {
  const ReaderModel& rm = reader();
  // The set joins the symbols of the families with the inputs of the procedures, optional ones
  // such as A260 included. Output symbols stay out: neither "pi" nor "r" is here. Lower-casing
  // reaches beyond ASCII, so the capital delta becomes the small one, and a symbol such as C_out
  // stays whole instead of being split at the underscore.
  EXPECT_EQ(rm.symbols, words({"p", "v", "\u03b4g", "c_out", "t", "a260", "x", "y", "w", "a", "b", "label"}));
}

// --- input signatures -----------------------------------------------------------------

InputSignature sig(std::initializer_list<std::pair<const char*, const char*>> pairs) {
  // Keeps the pairs in the order given and does not sort them. A signature is compared in order,
  // so expected values have to be written sorted, by type and then by kind.
  InputSignature s;
  for (const auto& [t, k] : pairs) s.emplace_back(t, k);
  return s;
}

// Sets just the three fields that the signature tests vary; the rest of the ProcInput keeps its
// defaults.
ProcInput input(const char* type, const char* kind, bool required) {
  ProcInput in;
  in.type_name = type;
  in.kind = kind;
  in.required = required;
  return in;
}

TEST(AskReaderModel, InputSignaturesCountEachSort) {
  struct Case {
    const char* what;
    std::vector<ProcInput> inputs;
    bool required_only;
    InputSignature want;
  };
  // Inputs of the same sort are repeated, not merged, so the signature also tells how many there
  // are: five inputs give five pairs. Sorting makes the order of declaration irrelevant, as the
  // second row shows by listing its vector first and expecting it last.
  const std::vector<Case> cases = {
      {"four of one kind, one of another",
       {input("number", "molar_concentration", true), input("number", "reaction_rate", true),
        input("number", "molar_concentration", true), input("number", "molar_concentration", true),
        input("number", "molar_concentration", true)},
       true,
       sig({{"number", "molar_concentration"}, {"number", "molar_concentration"}, {"number", "molar_concentration"},
            {"number", "molar_concentration"}, {"number", "reaction_rate"}})},
      {"an empty type is a number; an empty kind stays and sorts first",
       {input("vector", "number", true), input("", "length", true), input("number", "", true)},
       true,
       sig({{"number", ""}, {"number", "length"}, {"vector", "number"}})},
      {"optional inputs left out", {input("number", "a", false), input("text", "number", true)}, true,
       sig({{"text", "number"}})},
      {"optional inputs kept", {input("number", "ab", false), input("number", "a", true)}, false,
       sig({{"number", "a"}, {"number", "ab"}})},
      {"no inputs", {}, false, sig({})},
  };
  for (const Case& c : cases) EXPECT_EQ(proc_input_type_kinds(c.inputs, c.required_only), c.want) << c.what;
}

TEST(AskReaderModel, SignatureMapHoldsRequiredAndAllInputs) {
  using Keys = std::vector<std::string>;
  // Each procedure is filed twice: under its required inputs, and under all its inputs with the
  // pair ("*", "all") added. The marker stands last although "*" sorts before letters, so it is
  // appended after sorting. It keeps the two uses apart even where the inputs are the same, as for
  // rt_no_inputs, which has both the empty signature and the marker alone.
  const std::map<InputSignature, Keys> want = {
      {sig({{"number", "molar_concentration"}, {"number", "temperature"}}), Keys{"rt_osmotic_pressure"}},
      {sig({{"number", ""}, {"number", "molar_concentration"}, {"number", "temperature"}, {"*", "all"}}),
       Keys{"rt_osmotic_pressure"}},
      // The same required inputs share one list, in procedure order.
      {sig({{"vector", "number"}, {"vector", "number"}}), Keys{"rt_rate_fit", "rt_second_fit"}},
      {sig({{"vector", "number"}, {"vector", "number"}, {"vector", "number"}, {"*", "all"}}), Keys{"rt_rate_fit"}},
      {sig({{"text", "number"}, {"vector", "number"}, {"vector", "number"}, {"*", "all"}}), Keys{"rt_second_fit"}},
      {sig({}), Keys{"rt_no_inputs"}},
      {sig({{"*", "all"}}), Keys{"rt_no_inputs"}},
  };
  EXPECT_EQ(reader().signatures, want);
}

// --- the word index and an empty model ---------------------------------------------

TEST(AskReaderModel, PlacesListEveryPhraseHoldingEachWord) {
  // The expected lists are rebuilt by brute force from the entries and compared in order: by
  // entry, then by phrase within the entry. A word gets one place for each phrase that holds it,
  // so "osmotic" has several places for entry 2, each with its own weight, although it counts once
  // towards idf.
  const ReaderModel& rm = reader();
  ASSERT_EQ(rm.places.size(), rm.vocabulary.size());
  for (size_t v = 0; v < rm.vocabulary.size(); ++v) {
    std::vector<std::pair<uint32_t, float>> want, got;
    for (size_t i = 0; i < rm.entries.size(); ++i) {
      for (const WeightedPhrase& p : rm.entries[i].phrases) {
        if (p.words.contains(rm.vocabulary[v])) want.emplace_back(static_cast<uint32_t>(i), p.weight);
      }
    }
    for (const PhrasePlace& place : rm.places[v]) got.emplace_back(place.entry, place.weight);
    EXPECT_EQ(got, want) << rm.vocabulary[v];
  }
}

TEST(AskReaderModel, EmptyModelGivesEmptyLists) {
  // A Model without entries must yield empty lists in every field, with no leftover slot in those
  // that run parallel to the entries or the vocabulary.
  const ReaderModel rm = ask_build_model(Model{});
  EXPECT_TRUE(rm.entries.empty());
  EXPECT_TRUE(rm.vocabulary.empty());
  EXPECT_TRUE(rm.forms.empty());
  EXPECT_TRUE(rm.name_words.empty());
  EXPECT_TRUE(rm.idf.empty());
  EXPECT_TRUE(rm.symbols.empty());
  EXPECT_TRUE(rm.signatures.empty());
  EXPECT_TRUE(rm.places.empty());
  EXPECT_TRUE(rm.text_words.empty());
}

// --- fingerprint and cache ---------------------------------------------------------------

std::string le64(uint64_t n) {
  // Eight bytes, lowest first: 2 becomes the byte 2 followed by seven zero bytes. They are pushed
  // one by one into a std::string, which keeps zero bytes that a C string would end at.
  std::string s;
  for (int i = 0; i < 8; ++i) s.push_back(static_cast<char>((n >> (8 * i)) & 0xFF));
  return s;
}

TEST(AskReaderModelCache, FingerprintHashesTheDocumentedBytes) {
  const Model m = pack_model();
  // Ends each text in the hashed bytes. The byte 0xFF does not occur in valid UTF-8, so the
  // boundary between two texts is unambiguous.
  const std::string end = "\xFF";
  // The order is model id, version, number of forms, family keys, then for each procedure its key,
  // its name, and its numbers of templates and inputs. For rt_osmotic_pressure those last two are
  // 1 and 3. Any change to this layout has to be made here as well.
  std::string bytes = "reader_test" + end + "1" + end + le64(2);
  bytes += "rt_ideal_gas" + end + "rt_bare" + end;
  bytes += "rt_osmotic_pressure" + end + "Osmotic pressure of solutions" + end + le64(1) + le64(3);
  bytes += "rt_rate_fit" + end + "Rate fit rate" + end + le64(0) + le64(3);
  bytes += "rt_second_fit" + end + "The of" + end + le64(0) + le64(3);
  bytes += "rt_no_inputs" + end + "\u00c5ngstr\u00f6m scale" + end + le64(0) + le64(0);
  EXPECT_EQ(reader_model_fingerprint(m), siphash13(bytes));
}

TEST(AskReaderModelCache, FingerprintFollowsWhatTheModelIsBuiltFrom) {
  struct Case {
    const char* what;
    void (*change)(Model&);
    bool changes;
  };
  // The third row moves a byte across a boundary: "reader_test" and "1" join to the same letters
  // as "reader_tes" and "t1", so only the end mark tells them apart. The last three rows are
  // fields the fingerprint leaves out; a Model changed in place in those alone keeps its
  // fingerprint, and with it its cache key.
  const std::vector<Case> cases = {
      {"model id", [](Model& m) { m.model += "x"; }, true},
      {"version", [](Model& m) { m.version = "2"; }, true},
      {"a byte moved from id to version", [](Model& m) { m.model = "reader_tes"; m.version = "t1"; }, true},
      {"number of forms", [](Model& m) { m.forms.emplace_back(); }, true},
      {"family key", [](Model& m) { m.formulas[1].key = "rt_other"; }, true},
      {"procedure key", [](Model& m) { m.procedures[0].key += "2"; }, true},
      {"procedure name", [](Model& m) { m.procedures[3].name = "Scale"; }, true},
      {"number of templates", [](Model& m) { m.procedures[1].templates.push_back("t"); }, true},
      {"number of inputs", [](Model& m) { m.procedures[3].inputs.emplace_back(); }, true},
      {"method", [](Model& m) { m.procedures[0].method = "other"; }, false},
      {"questions", [](Model& m) { m.procedures[0].questions.push_back("q"); }, false},
      {"family name", [](Model& m) { m.formulas[0].name = "Gas"; }, false},
  };
  const uint64_t base = reader_model_fingerprint(pack_model());
  for (const Case& c : cases) {
    // A fresh Model for each case, so that the changes do not add up and every result is compared
    // with the unchanged pack.
    Model m = pack_model();
    c.change(m);
    EXPECT_EQ(reader_model_fingerprint(m) != base, c.changes) << c.what;
  }
}

TEST(AskReaderModelCache, KeyedByAddressAndFingerprint) {
  Model m = pack_model();
  const Model twin = pack_model();
  // Holding this pointer keeps the first reader model alive through the test, so no later build
  // can be given its address and the inequality checks below mean what they say.
  const std::shared_ptr<const ReaderModel> a = ask_reader_model(m);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(ask_reader_model(m), a);
  // Another Model with the same content is another key.
  EXPECT_NE(ask_reader_model(twin), a);

  // The same Model changed is built again; changed back, it finds the first.
  m.procedures[1].name = "Renamed fit";
  // The address of m is unchanged; the new name alone alters the fingerprint and so the key. Both
  // versions stay in the cache side by side, which is why restoring the name finds the first one
  // again. Procedure 1 is entry 3, after the two families.
  const std::shared_ptr<const ReaderModel> b = ask_reader_model(m);
  EXPECT_NE(b, a);
  EXPECT_EQ(b->entries[3].name, "Renamed fit");
  m.procedures[1].name = "Rate fit rate";
  EXPECT_EQ(ask_reader_model(m), a);
}

TEST(AskReaderModelCache, EightThreadsShareOneModelAfterTheFirstBuild) {
  const Model m = pack_model();
  constexpr size_t kThreads = 8;
  auto run_round = [&m]() {
    std::vector<std::shared_ptr<const ReaderModel>> got(kThreads);
    // Holds every thread until all eight have arrived, so that their calls to the cache fall as
    // close together as possible.
    std::latch start(kThreads);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < kThreads; ++i) {
      // The index is captured by value because the loop goes on changing it. Each thread writes to
      // its own slot of a vector that is already full size, so no lock is needed, and the joins
      // come before anyone reads the results.
      threads.emplace_back([&, i] {
        start.arrive_and_wait();
        got[i] = ask_reader_model(m);
      });
    }
    for (std::thread& t : threads) t.join();
    return got;
  };
  // Threads that miss together may each build; every one gets a whole model.
  const std::vector<std::shared_ptr<const ReaderModel>> first = run_round();
  for (const auto& rm : first) {
    ASSERT_NE(rm, nullptr);
    EXPECT_EQ(rm->entries.size(), 6u);
  }
  // From then on the first model inserted is the one handed out.
  const std::shared_ptr<const ReaderModel> shared = ask_reader_model(m);
  // The model handed out now must be one that the first round received, not another build. Since
  // first still owns those models, equal pointers here really mean the same object.
  EXPECT_NE(std::find(first.begin(), first.end(), shared), first.end());
  for (const auto& rm : run_round()) EXPECT_EQ(rm, shared);
}

TEST(AskReaderModelCache, SixtyFifthModelRemovesTheOldest) {
  // 65 Models alive at once, at distinct addresses. Whatever the cache held
  // before, the 64 inserted after the first push the first out.
  std::vector<Model> models;
  models.reserve(65);
  for (int i = 0; i < 65; ++i) models.push_back(pack_model());
  // Weak pointers, so that the test itself keeps nothing alive: once the cache drops a model, its
  // pointer expires, and that is how removal is observed.
  std::vector<std::weak_ptr<const ReaderModel>> built;
  for (const Model& m : models) built.push_back(ask_reader_model(m));

  EXPECT_TRUE(built[0].expired());
  for (size_t i = 1; i < built.size(); ++i) EXPECT_FALSE(built[i].expired()) << i;
  // These lookups are hits and insert nothing. They also do not renew a model's turn: models[1] is
  // looked up here and is still the next to go below, so removal follows the order of insertion,
  // not of last use.
  EXPECT_EQ(ask_reader_model(models[1]), built[1].lock());
  EXPECT_EQ(ask_reader_model(models[64]), built[64].lock());
  // The first is built anew (and now pushes out the second).
  const std::shared_ptr<const ReaderModel> again = ask_reader_model(models[0]);
  EXPECT_EQ(again->entries.size(), 6u);
  EXPECT_TRUE(built[1].expired());
}

}}  // namespace
}  // namespace qd
