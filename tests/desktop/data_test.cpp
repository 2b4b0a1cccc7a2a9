// The family catalogue and the model index: the embedded documents, their
// agreement with the model pack, every math tree passing the checker, the
// reading rules on documents of our own, and the stop on a bundled
// catalogue that does not read.

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <thread>
#include <string>
#include <vector>

#include "data/data.h"
#include "embedded.h"
#include "pack/units.h"
#include "solve/engine.h"
#include "lib.h"

#if __has_include("math_tree.h")
#include "math/math_tree.h"
#define QD_HAVE_MATH_TREE 1
#endif

namespace qd::desktop {
namespace { namespace QD_UNITY_ID {

// The first callers may arrive together from several threads (this is the
// file's first test, so the documents are not read yet); all of them get the
// one catalogue and the one index.
TEST(EmbeddedData, FirstUseFromSeveralThreads) {
  // One slot per thread, sized before any thread starts. Each thread writes its own element and
  // the vectors never grow, so the writes need no lock.
  std::vector<const ModelIndex*> indexes(8, nullptr);
  std::vector<const std::vector<IndexModel>*> catalogues(8, nullptr);
  std::vector<std::thread> threads;
  // The index is captured by value because the loop changes it while earlier threads may still be
  // running; the vectors are captured by reference and outlive the threads, which are joined
  // below.
  for (size_t i = 0; i < indexes.size(); ++i)
    threads.emplace_back([&, i] {
      indexes[i] = data_model_index(kModelId);
      catalogues[i] = &data_catalogue();
    });
  // Joining comes before the slots are read, so every write is finished and visible by then. A
  // std::thread destroyed while still joinable would also end the program.
  for (std::thread& t : threads) t.join();
  for (size_t i = 0; i < indexes.size(); ++i) {
    // Addresses are compared, not contents. If two racing first calls had each built an index,
    // some thread would hold a pointer that differs from the one returned now.
    EXPECT_EQ(indexes[i], data_model_index(kModelId));
    EXPECT_EQ(catalogues[i], &data_catalogue());
  }
}

// --- the embedded catalogue -------------------------------------------------------------

TEST(Catalogue, EmbeddedEntryOfThisModel) {
  const std::vector<IndexModel>& models = data_catalogue();
  // ASSERT rather than EXPECT, because models[0] is read next and would be out of range on an
  // empty catalogue.
  ASSERT_EQ(models.size(), 1u);
  const IndexModel& m = models[0];
  EXPECT_EQ(m.id, "cell_molecular_biology");
  EXPECT_EQ(m.display, "Cell and Molecular Biology");
  EXPECT_EQ(m.field, "Life Sciences");
  EXPECT_EQ(m.version, "1.0.0");
  EXPECT_EQ(m.summary,
            "membranes and diffusion, osmosis and membrane potentials, cell growth and the cell "
            "cycle, DNA and RNA melting temperatures and quantification, sequences, PCR and qPCR, "
            "gene expression, enzyme kinetics, inhibition and binding, buffers and dilutions");
  // The one place that pins the catalogue's size: adding a capability
  // raises it here and nowhere else (README, "Adding a capability").
  EXPECT_EQ(data_model_capability_count(m), 94u);

  // The topics are compared by position, so their order in the catalogue is pinned too. The checks
  // further down that use m.topics[0], [1] and [6] rely on it: index 6 is "Solution biochemistry".
  const std::vector<std::string> topics = {
      "Cell growth", "DNA and RNA", "Enzyme kinetics", "Enzyme kinetics and binding",
      "Membranes and diffusion", "PCR and gene expression", "Solution biochemistry"};
  ASSERT_EQ(m.topics.size(), topics.size());
  std::vector<std::string> listed;
  for (size_t i = 0; i < topics.size(); ++i) {
    EXPECT_EQ(m.topics[i].name, topics[i]);
    EXPECT_FALSE(m.topics[i].caps.empty()) << topics[i];
    for (const CapabilityTriple& t : m.topics[i].caps) {
      EXPECT_EQ(t.kind, "procedure") << t.id;
      EXPECT_TRUE(t.id.starts_with("cmb_")) << t.id;
      listed.push_back(t.id);
    }
  }
  // The count must equal the sum over all topics, so an id listed under two topics would count
  // twice here. The set comparison that follows is what ties the ids to the model.
  EXPECT_EQ(listed.size(), data_model_capability_count(m));
  // The catalogue lists every capability of the Model once, and no other.
  std::set<std::string> in_model;
  for (const qd::Procedure& p : cmb::bio_model().procedures) in_model.insert(p.key);
  EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()), in_model);
  // The set comparison alone would accept a repeated id, since a set drops duplicates: 95 listed
  // ids with one repeated still make a set of 94. Comparing the length of the vector catches that.
  EXPECT_EQ(listed.size(), in_model.size());  // none listed twice

  EXPECT_EQ(m.topics[0].caps[0], (CapabilityTriple{"cmb_monod_batch_time",
                                                   "Batch culture time under Monod kinetics",
                                                   "procedure"}));
  EXPECT_EQ(m.topics[1].caps[0], (CapabilityTriple{"cmb_absorbance_ratios",
                                                   "A260/A280 and A260/A230 purity ratios",
                                                   "procedure"}));
  // These two pin positions inside the topic. Inserting a capability ahead of index 3 or index 11
  // shifts them, and the numbers here must follow.
  EXPECT_EQ(m.topics[6].caps[3].id, "cmb_c1v1_dilution");
  EXPECT_EQ(m.topics[6].caps[11].id, "cmb_serial_dilution");
}

// A capability look-up needs both ids to match. An unknown capability in a known model and a known
// capability under an unknown model both give an empty result, while a found one carries pointers
// to its topic and its triple.
TEST(Catalogue, LookUps) {
  auto found = data_catalogue_capability(kModelId, "cmb_nucleic_acid_a260");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->topic->name, "DNA and RNA");
  EXPECT_EQ(found->triple->title, "Nucleic acid concentration from A260");
  EXPECT_FALSE(data_catalogue_capability(kModelId, "cmb_nothing"));
  EXPECT_FALSE(data_catalogue_capability("physics", "cmb_nucleic_acid_a260"));
  // Look-ups are exact: no case folding, no trimming.
  for (const char* id : {"Cell_Molecular_Biology", " cell_molecular_biology",
                         "cell_molecular_biology ", "cell_molecular_biologyx", ""})
    EXPECT_EQ(data_catalogue_model(id), nullptr) << id;
  EXPECT_EQ(data_window_title(), "Quendra Cell and Molecular Biology");
  // The typed empty vector selects the overload that takes a list of models. With no model to
  // name, the title is the bare first word.
  EXPECT_EQ(data_window_title(std::vector<IndexModel>{}), "Quendra");
}

// --- reading catalogue texts --------------------------------------------------------------

// A catalogue entry whose members are given in a text, for building
// documents that break one rule at a time.
std::string entry(const std::string& id, const std::string& extra = "",
                  const std::string& topics = R"([{"name": "T", "caps": [["cmb_a", "A", "procedure"]]}])") {
  // The pieces are spliced in as raw JSON. Since extra lands between "version" and "topics", it
  // must be empty or whole members with a trailing comma, such as "extra": 5, with the comma
  // included; otherwise the document breaks for a reason the case does not mean to test.
  return R"({"id": ")" + id + R"(", "display": "D", "field": "F", "summary": "S", "version": "1",)" +
         extra + R"( "topics": )" + topics + "}";
}

// One row of the table in Rules. A kept of 0 and a kept of nullopt are different outcomes: "[]"
// reads and keeps nothing, while "[] x" does not read at all.
struct CatalogueCase {
  const char* label;
  std::string text;
  std::optional<size_t> kept;  // models kept; nullopt when the text does not read
  // Compared with starts_with, so an empty string accepts any message. The rows for trailing text
  // and a trailing comma use this and pin the failure but not its wording.
  std::string error;           // the start of the error, when it is fixed here
};

TEST(CatalogueRead, Rules) {
  const std::string cmb = "cell_molecular_biology";
  // The rows show that checking comes before filtering: a "physics" entry that would be dropped
  // still makes the whole text unreadable when its topics are missing. Undeclared members are
  // skipped, yet a name repeated inside one is still an error. A record written as an array gives
  // its six fields in the order id, display, field, summary, version, topics.
  const std::vector<CatalogueCase> cases = {
      {"empty array", "[]", 0, ""},
      {"white space around", " \n\t[]\r\n ", 0, ""},
      {"other models only", "[" + entry("physics") + "]", 0, ""},
      {"this model among others", "[" + entry("physics") + "," + entry(cmb) + "]", 1, ""},
      {"same id twice", "[" + entry(cmb) + "," + entry(cmb) + "]", 2, ""},
      {"id in capitals", "[" + entry("CELL_MOLECULAR_BIOLOGY") + "]", 0, ""},
      {"undeclared object", "[" + entry(cmb, R"( "extra": {"a": [1, {"b": null}]},)") + "]", 1, ""},
      {"undeclared number", "[" + entry(cmb, R"( "extra": 5,)") + "]", 1, ""},
      {"record as an array",
       R"([["cell_molecular_biology", "D", "F", "S", "1", [["T", [["cmb_a", "A", "procedure"]]]]]])",
       1, ""},
      {"missing summary",
       R"([{"id": "cell_molecular_biology", "display": "D", "field": "F", "version": "1", "topics": []}])",
       std::nullopt, "missing field `summary`"},
      {"missing topics in an entry that is dropped anyway",
       R"([{"id": "physics", "display": "D", "field": "F", "summary": "S", "version": "1"}])", std::nullopt,
       "missing field `topics`"},
      {"name given twice", "[" + entry(cmb, "", R"([{"name": "T", "name": "U", "caps": []}])") + "]",
       std::nullopt, "duplicate field `name`"},
      {"repeated name in an undeclared value", "[" + entry(cmb, R"( "x": {"a": 1, "a": 2},)") + "]",
       std::nullopt, "duplicate field `a`"},
      {"triple of two", "[" + entry(cmb, "", R"([{"name": "T", "caps": [["cmb_a", "A"]]}])") + "]",
       std::nullopt, "invalid length 2, expected a tuple of size 3"},
      {"triple of four",
       "[" + entry(cmb, "", R"([{"name": "T", "caps": [["cmb_a", "A", "procedure", "x"]]}])") + "]",
       std::nullopt, "invalid length 4, expected a tuple of size 3"},
      {"triple with a number", "[" + entry(cmb, "", R"([{"name": "T", "caps": [["cmb_a", 1, "p"]]}])") + "]",
       std::nullopt, "invalid type: integer `1`, expected a string"},
      {"record array too short", R"([["cell_molecular_biology", "D", "F", "S", "1"]])", std::nullopt,
       "invalid length 5, expected struct IndexModel with 6 elements"},
      {"record array too long", R"([["cell_molecular_biology", "D", "F", "S", "1", [], 7]])", std::nullopt,
       "invalid length 7, expected struct IndexModel with 6 elements"},
      {"topic array too short", "[" + entry(cmb, "", R"([["T"]])") + "]", std::nullopt,
       "invalid length 1, expected struct IndexTopic with 2 elements"},
      {"element neither object nor array", "[5]", std::nullopt,
       "invalid type: integer `5`, expected struct IndexModel"},
      {"topic that is a text", "[" + entry(cmb, "", R"(["T"])") + "]", std::nullopt,
       "invalid type: string \"T\", expected struct IndexTopic"},
      {"display that is a number", R"([{"id": "x", "display": 1.5, "field": "F", "summary": "S", "version": "1", "topics": []}])",
       std::nullopt, "invalid type: floating point `1.5`, expected a string"},
      {"not an array", R"({"id": "x"})", std::nullopt, "invalid type: map, expected a sequence"},
      {"text after the array", "[] x", std::nullopt, ""},
      {"trailing comma", "[" + entry(cmb) + ",]", std::nullopt, ""},
  };
  for (const CatalogueCase& c : cases) {
    const CatalogueRead r = data_read_catalogue(c.text);
    EXPECT_EQ(r.ok(), c.kept.has_value()) << c.label << ": " << r.error;
    if (c.kept) {
      EXPECT_EQ(r.models.size(), *c.kept) << c.label;
    } else {
      // A text that fails leaves no models behind, not even entries that were read before the
      // error: in the trailing comma row a complete entry precedes the fault.
      EXPECT_TRUE(r.models.empty()) << c.label;
      EXPECT_TRUE(r.error.starts_with(c.error)) << c.label << ": " << r.error;
    }
  }
}

TEST(CatalogueRead, UndeclaredMembersChangeNothing) {
  const std::string cmb = "cell_molecular_biology";
  // The reference result. Each variant below must equal it in full, so an undeclared member cannot
  // leak into a declared field.
  const CatalogueRead plain = data_read_catalogue("[" + entry(cmb) + "]");
  for (const char* extra : {R"( "x": {"y": 1},)", R"( "x": [1, 2],)", R"( "x": 3,)"}) {
    const CatalogueRead r = data_read_catalogue("[" + entry(cmb, extra) + "]");
    ASSERT_TRUE(r.ok()) << extra;
    EXPECT_EQ(r.models, plain.models) << extra;
  }
  // The array form reads as the object form.
  const CatalogueRead array = data_read_catalogue(
      R"([["cell_molecular_biology", "D", "F", "S", "1", [["T", [["cmb_a", "A", "procedure"]]]]]])");
  EXPECT_EQ(array.models, plain.models);
}

TEST(CatalogueRead, FirstEntryAndEarlierTopicAnswer) {
  const std::string cmb = "cell_molecular_biology";
  // Both entries have the same id, and the first lists cmb_a under two topics with different
  // titles. That gives the look-ups two ties to settle: which entry answers, and which topic
  // within it.
  const CatalogueRead r = data_read_catalogue(
      "[" + entry(cmb, "", R"([{"name": "First", "caps": [["cmb_a", "A1", "procedure"]]},)"
                           R"( {"name": "Second", "caps": [["cmb_b", "B", "p"], ["cmb_a", "A2", "p"]]}])") +
      "," +
      entry(cmb, "", R"([{"name": "Later", "caps": [["cmb_c", "C", "procedure"]]}])") + "]");
  ASSERT_TRUE(r.ok()) << r.error;
  ASSERT_EQ(r.models.size(), 2u);
  // Topics are taken in document order, so the answer is title A1 from "First" and not A2 from
  // "Second".
  auto a = data_catalogue_capability(r.models, cmb, "cmb_a");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->topic->name, "First");
  EXPECT_EQ(a->triple->title, "A1");
  // The second entry of the same id is never asked.
  EXPECT_FALSE(data_catalogue_capability(r.models, cmb, "cmb_c"));
  // The result points into r.models itself and is not a copy, so the list must outlive any pointer
  // obtained from it.
  EXPECT_EQ(data_catalogue_model(r.models, cmb), &r.models[0]);
  // The count is of listed triples, not of distinct ids: one in "First" and two in "Second" make
  // 3, although cmb_a appears in both.
  EXPECT_EQ(data_model_capability_count(r.models[0]), 3u);
}

// GoogleTest runs suites whose names end in DeathTest ahead of the others, so this one runs before
// FirstUseFromSeveralThreads starts its threads. Keep the suffix if the suite is renamed.
TEST(CatalogueReadDeathTest, BundledCatalogueThatDoesNotReadStopsTheThread) {
  const std::string text =
      R"([{"id": "cell_molecular_biology", "display": "D", "field": "F", "version": "1", "topics": []}])";
  // EXPECT_DEATH runs the call in a child process, so the stop does not end the test program, and
  // matches the child's error output against the pattern. The text lacks summary and nothing else,
  // which fixes the field named in the message.
  EXPECT_DEATH(data_catalogue_or_stop(text),
               "the bundled index is valid: missing field `summary`");
  // The report is a fixed prefix followed by the reader's own error. The pattern above contains
  // the same prefix, so a change of wording has to be made in both places.
  EXPECT_EQ(data_catalogue_failure_report("x"), "the bundled index is valid: x");
}

// --- the model table and the embedded index ------------------------------------------------

TEST(ModelTable, OneEntryForThisModel) {
  const std::span<const ModelEntry> table = data_model_table();
  ASSERT_EQ(table.size(), 1u);
  EXPECT_EQ(table[0].id, "cell_molecular_biology");
  // The addresses must match: the table's function has to hand out the one model object, not an
  // equal copy.
  EXPECT_EQ(&table[0].model(), &cmb::bio_model());
  EXPECT_EQ(table[0].index_text, kModelIndexJson);
  EXPECT_EQ(data_model_entry("cell_molecular_biology"), &table[0]);
  EXPECT_EQ(data_model_entry("Cell_molecular_biology"), nullptr);
}

TEST(ModelIndexEmbedded, ReadsOnce) {
  const ModelIndex* index = data_model_index("cell_molecular_biology");
  ASSERT_NE(index, nullptr);
  // The same address on a second call shows that the index is kept after the first reading and not
  // built again.
  EXPECT_EQ(index, data_model_index("cell_molecular_biology"));
  EXPECT_EQ(data_model_index("CELL_MOLECULAR_BIOLOGY"), nullptr);
  EXPECT_EQ(index->id, "cell_molecular_biology");
  EXPECT_EQ(index->dist, "cell-molecular-biology-quendra");
  EXPECT_EQ(index->display, "Cell and Molecular Biology");
  EXPECT_EQ(index->version, "1.0.0");
  // The embedded index carries no explanations, so the reading of them is tested in FullRecord on
  // a text written for it.
  EXPECT_TRUE(index->explain.empty());
  // The text reads without falling back to the empty index.
  std::string why;
  EXPECT_TRUE(data_parse_model_index(kModelIndexJson, &why)) << why;
}

TEST(ModelIndexEmbedded, RecordsOfSolutionBiochemistry) {
  const ModelIndex& index = *data_model_index(kModelId);
  // The topic is reached through one of its capabilities and not by its position, so this test
  // does not depend on the order of the topics.
  auto topic = data_catalogue_capability(kModelId, "cmb_c1v1_dilution");
  ASSERT_TRUE(topic);
  for (const CapabilityTriple& t : topic->topic->caps) {
    const CapData* cap = data_index_capability(index, t.id);
    ASSERT_NE(cap, nullptr) << t.id;
    // The catalogue's title and the index's name are two copies of the same text, and this keeps
    // them equal for each capability of the topic.
    EXPECT_EQ(cap->name, t.title) << t.id;
  }
  const CapData& c1v1 = *data_index_capability(index, "cmb_c1v1_dilution");
  EXPECT_EQ(c1v1.purpose,
            "The volume of stock and of diluent needed to make a volume V2 at concentration C2 "
            "from a stock at C1.");
  // A formula is a list of text runs, each with a style number. Joined, these runs spell C1V1 =
  // C2V2, with style 2 on the digits and style 0 on the rest.
  EXPECT_EQ(c1v1.eq, (std::vector<EqRun>{{"C", 0}, {"1", 2}, {"V", 0}, {"1", 2}, {" = C", 0},
                                         {"2", 2}, {"V", 0}, {"2", 2}}));
  // Values stay as the texts of the document, so "1e-05" is compared as written and is not turned
  // into a number.
  EXPECT_EQ(c1v1.example, (std::vector<ExampleValue>{{"C1", "1000", ""}, {"C2", "50", ""},
                                                     {"V2", "1e-05", ""}}));
  EXPECT_EQ(c1v1.outputs[0], (Output{"V1", "volume of stock", "m^3"}));
  EXPECT_FALSE(c1v1.target);
  const CapData& ionic = *data_index_capability(index, "cmb_ionic_strength");
  EXPECT_TRUE(ionic.cond_math.empty());
  // An input that takes several values holds them in a single text, separated by a comma and a
  // space.
  EXPECT_EQ(data_example_value(ionic, "c")->value, "150, 150");
  EXPECT_EQ(data_example_value(ionic, "zz"), nullptr);
}

// The index binds itself to the model pack: titles, outputs with the SI
// units of their kinds, conditions, the worked question and the example's
// inputs, whose units, where given, are of the inputs' kinds.
TEST(ModelIndexEmbedded, AgreesWithTheModelPack) {
  const Model& model = cmb::bio_model();
  const ModelIndex& index = *data_model_index(kModelId);
  std::set<std::string> with_unit;  // "capability.input" of the examples that give a unit
  for (const auto& [key, cap] : index.caps) {
    SCOPED_TRACE(key);
    ASSERT_TRUE(data_catalogue_capability(kModelId, key));
    const Procedure* p = model_find_by_key(model.procedures, key);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(cap.name, p->name);
    EXPECT_EQ(cap.kind, "procedure");
    EXPECT_FALSE(cap.purpose.empty());
    ASSERT_FALSE(p->templates.empty());
    EXPECT_EQ(cap.question, p->templates[0]);
    // The index holds conditions as JSON values, so the model's assumption strings are wrapped the
    // same way before the two lists are compared, order included.
    std::vector<JsonValue> assumptions;
    for (const std::string& a : p->assumptions) assumptions.emplace_back(a);
    EXPECT_EQ(cap.conditions, assumptions);
    // The sizes must agree before the loop below, which indexes both lists with the same counter.
    ASSERT_EQ(cap.outputs.size(), p->outputs.size());
    for (size_t i = 0; i < p->outputs.size(); ++i) {
      EXPECT_EQ(cap.outputs[i].symbol, p->outputs[i].symbol);
      EXPECT_EQ(cap.outputs[i].meaning, p->outputs[i].meaning);
      EXPECT_EQ(cap.outputs[i].unit, qd::kind_unit_text(model, p->outputs[i].kind));
    }
    // The example names the structured example's arguments, in order.
    std::vector<std::string> args;
    const std::string& se = p->structured_example;
    // Each ", " may begin an argument whose name runs up to the next "=". In "x, c=[150, 150],
    // z=1" the first gives "c" and the third "z". The second lies inside the list and gives "150],
    // z", which is refused for its space and comma. A separator with no "=" after it is skipped as
    // well.
    for (size_t i = se.find(", "); i != std::string::npos; i = se.find(", ", i + 1)) {
      const size_t eq = se.find('=', i);
      // The search for "=" starts at the separator, so when one is found eq is at least i + 2 and
      // the length cannot go below zero. When none is found, substr stops at the end of the text
      // and the test of eq drops the result.
      const std::string name = se.substr(i + 2, eq - i - 2);
      if (eq != std::string::npos && name.find_first_of(" '[,") == std::string::npos)
        args.push_back(name);
    }
    std::vector<std::string> names;
    for (const ExampleValue& e : cap.example) {
      names.push_back(e.name);
      const ProcInput* input = procedure_find_input(*p, e.name);
      ASSERT_NE(input, nullptr) << e.name;
      // An example written in the unit its input names is in a unit of the
      // input's kind; an empty unit stands for the SI unit.
      if (!e.unit.empty()) {
        with_unit.insert(key + "." + e.name);
        const UnitResult given = units_parse_unit(e.unit);
        const UnitResult si = units_parse_unit(qd::kind_unit_text(model, input->kind));
        // The dimensions are compared, not the scale, so an example may use any unit that converts
        // to the SI unit of the input's kind. The ok() tests come first so that a failed parse is
        // not dereferenced.
        EXPECT_TRUE(given.ok() && si.ok() && given->dim == si->dim) << e.name << " in " << e.unit;
      }
    }
    // Order counts: the index must list its example values in the order in which the structured
    // example passes its arguments, with none left out or added.
    EXPECT_EQ(names, args);
  }
  // Pins exactly which examples carry a unit of their own. Giving a unit to another example, or
  // taking one away, means changing this set.
  EXPECT_EQ(with_unit, (std::set<std::string>{
                           "cmb_binding_free_energy.T", "cmb_centrifuge_rcf.rpm", "cmb_donnan_equilibrium.T",
                           "cmb_enzyme_assay_activity.eps", "cmb_nernst_potential.T", "cmb_osmotic_pressure.T",
                           "cmb_protein_concentration_a280.eps", "cmb_q10_temperature.T1",
                           "cmb_q10_temperature.T2", "cmb_sedimentation_time.rpm", "cmb_stokes_einstein.T"}));
}

TEST(ModelIndexEmbedded, EveryMathTreePassesTheChecker) {
  const ModelIndex& index = *data_model_index(kModelId);
  for (const auto& [key, cap] : index.caps) {
    SCOPED_TRACE(key);
    ASSERT_TRUE(cap.math);
    const JsonArray* root = cap.math->as_array();
    // The three conditions run left to right: the root is an array, it is not empty, and its first
    // element is a text. The next line dereferences both pointers and relies on all of them.
    ASSERT_TRUE(root && !root->empty() && (*root)[0].as_string());
    EXPECT_EQ(*(*root)[0].as_string(), "g");
    if (!cap.cond_math.empty()) {
      // A capability may leave out condition trees altogether. If it has any, there must be one
      // entry per condition, with null holding the place of a condition that has no tree.
      EXPECT_EQ(cap.cond_math.size(), cap.conditions.size());
    }
#ifdef QD_HAVE_MATH_TREE
    // The checker returns nullopt for a tree it accepts, so a failure here prints what it objected
    // to.
    EXPECT_EQ(math_check_tree(*cap.math), std::nullopt);
    for (const JsonValue& tree : cap.cond_math)
      if (!tree.is_null()) {
        EXPECT_EQ(math_check_tree(tree), std::nullopt) << json_write(tree);
      }
#endif
  }
}

// --- reading index texts ---------------------------------------------------------------------

// A small index whose one capability record is given in a text.
std::string index_doc(const std::string& cap, const std::string& head = R"("id": "m", "display": "M",)") {
  // The argument cap is inserted as raw JSON, so it may be an object, an array or a wrong type on
  // purpose. As with entry, head has to end in a comma because "caps" follows it directly.
  return "{" + head + R"( "caps": {"cmb_a": )" + cap + "}}";
}

// A record that sets each field except target. The trailing zero in 0.170 matters: FullRecord
// expects it back unchanged, which would fail if the number were stored as a double and printed
// again.
const std::string kCap =
    R"({"name": "A", "kind": "procedure", "purpose": "P", "eq": [["x", 0], ["2", 1]],)"
    R"( "conditions": ["x > 0"], "outputs": [{"symbol": "y", "meaning": "why", "unit": "m"}],)"
    R"( "question": "Q", "math": ["g", [["s", 0.170]]], "cond_math": [null],)"
    R"( "example": {"x": ["1", ""]}})";

TEST(ModelIndexRead, FullRecord) {
  std::string why;
  const std::optional<ModelIndex> index = data_parse_model_index(
      R"({"id": "m", "dist": "d", "display": "M", "version": "1.0.0", "field": "F", "summary": "S",)"
      R"( "topics": [{"name": "T", "caps": ["cmb_a"]}], "caps": {"cmb_a": )" + kCap +
          R"(}, "explain": {"cmb_a": {"standard": "s {out:y}", "short": null}}})",
      &why);
  ASSERT_TRUE(index) << why;
  EXPECT_EQ(index->dist, "d");
  EXPECT_EQ(index->version, "1.0.0");
  const CapData* cap = data_index_capability(*index, "cmb_a");
  ASSERT_NE(cap, nullptr);
  EXPECT_EQ(cap->name, "A");
  EXPECT_EQ(cap->eq, (std::vector<EqRun>{{"x", 0}, {"2", 1}}));
  // Trees keep their numbers' texts.
  EXPECT_EQ(json_write(*cap->math), R"(["g",[["s",0.170]]])");
  // A null tree is kept as an entry and not dropped, so cond_math stays in step with conditions.
  EXPECT_EQ(cap->cond_math, std::vector<JsonValue>{JsonValue()});
  EXPECT_EQ(cap->conditions, std::vector<JsonValue>{JsonValue("x > 0")});
  EXPECT_EQ(cap->outputs, (std::vector<Output>{{"y", "why", "m"}}));
  EXPECT_EQ(cap->example, (std::vector<ExampleValue>{{"x", "1", ""}}));
  const Explain* explain = data_index_explain(*index, "cmb_a");
  ASSERT_NE(explain, nullptr);
  // The marker in braces comes through as plain text; reading the index does not fill it in.
  EXPECT_EQ(explain->standard, "s {out:y}");
  EXPECT_FALSE(explain->short_text);
  EXPECT_EQ(data_index_explain(*index, "cmb_b"), nullptr);
}

TEST(ModelIndexRead, DefaultsAndArrayForms) {
  const std::vector<std::pair<const char*, std::string>> docs = {
      {"minimal record", index_doc(R"({"name": "A"})")},
      {"record as a one-element array", index_doc(R"(["A"])")},
      {"null math and target", index_doc(R"({"name": "A", "math": null, "target": null})")},
  };
  for (const auto& [label, text] : docs) {
    std::string why;
    const std::optional<ModelIndex> index = data_parse_model_index(text, &why);
    ASSERT_TRUE(index) << label << ": " << why;
    const CapData& cap = *data_index_capability(*index, "cmb_a");
    // A default-made record with the name filled in. Comparing whole records checks the default of
    // every other field at once, and shows that an explicit null for math or target means the same
    // as leaving it out.
    CapData expected;
    expected.name = "A";
    EXPECT_EQ(cap, expected) << label;
    EXPECT_EQ(index->dist, "") << label;
    EXPECT_TRUE(index->explain.empty()) << label;
  }
  // Array forms stop early; missing fields take their defaults.
  const std::optional<ModelIndex> index = data_parse_model_index(index_doc(
      R"(["A", "procedure", "P", [["x", 3]], ["g", []], ["c"], [["g", []]], [["y", "why"], []], "Q", "t", {"x": ["1", "u"]}])"));
  // The array form is positional: name, kind, purpose, eq, math, conditions, cond_math, outputs,
  // question, target, example. This differs from the order of the members in kCap, and moving a
  // field would change what such arrays mean.
  ASSERT_TRUE(index);
  const CapData& cap = *data_index_capability(*index, "cmb_a");
  EXPECT_EQ(cap.eq, (std::vector<EqRun>{{"x", 3}}));  // an unknown style still reads
  // The first output stops after two elements and gets an empty unit; the second is an empty array
  // and gets three empty texts. A capability record is stricter, since its name is required and
  // "[]" is refused.
  EXPECT_EQ(cap.outputs, (std::vector<Output>{{"y", "why", ""}, {"", "", ""}}));
  EXPECT_EQ(cap.target, "t");
  EXPECT_EQ(cap.example, (std::vector<ExampleValue>{{"x", "1", "u"}}));
}

// The later value wins for keys of a map, such as capability ids and example inputs. Declared
// fields of a record are treated differently: a second "name" or "display" makes the document
// unreadable, as the next test shows.
TEST(ModelIndexRead, RepeatedMapKeysKeepTheLaterValue) {
  const std::optional<ModelIndex> index = data_parse_model_index(
      R"({"id": "m", "display": "M", "caps": {"cmb_a": {"name": "First"}, "cmb_a": {"name": "Second"}}})");
  ASSERT_TRUE(index);
  EXPECT_EQ(index->caps.size(), 1u);
  EXPECT_EQ(data_index_capability(*index, "cmb_a")->name, "Second");
  const std::optional<ModelIndex> example = data_parse_model_index(
      index_doc(R"({"name": "A", "example": {"x": ["1", ""], "y": ["2", ""], "x": ["3", "m"]}})"));
  ASSERT_TRUE(example);
  // The later pair replaces the earlier one whole, value and unit together, so x becomes 3 with
  // unit m and is listed once.
  EXPECT_EQ(data_index_capability(*example, "cmb_a")->example,
            (std::vector<ExampleValue>{{"x", "3", "m"}, {"y", "2", ""}}));
}

TEST(ModelIndexRead, UnreadableDocuments) {
  // One bad value anywhere refuses the whole document. A style must be written as an integer from
  // 0 to 255, so 1.0 and 1e0 fail although their value is 1. A null is refused for name, question
  // and an output's unit, while math and target accept it. The array that is too long has twelve
  // elements for eleven fields.
  const std::vector<std::pair<const char*, std::string>> docs = {
      {"no display", R"({"id": "m", "caps": {}})"},
      {"no id", R"({"display": "M", "caps": {}})"},
      {"no caps", R"({"id": "m", "display": "M"})"},
      {"trailing comma", R"({"id": "m", "display": "M", "caps": {},})"},
      {"text after the object", R"({"id": "m", "display": "M", "caps": {}} x)"},
      {"an array, not an object", R"(["m", "", "M", "", {}])"},
      {"display given twice", R"({"id": "m", "display": "M", "display": "N", "caps": {}})"},
      {"name given twice", index_doc(R"({"name": "A", "name": "B"})")},
      {"record without name", index_doc(R"({"kind": "procedure"})")},
      {"empty record array", index_doc("[]")},
      {"record array too long", index_doc(R"(["A", "", "", [], null, [], [], [], "", null, {}, 1])")},
      {"record that is a text", index_doc(R"("A")")},
      {"name that is null", index_doc(R"({"name": null})")},
      {"question that is null", index_doc(R"({"name": "A", "question": null})")},
      {"style 256", index_doc(R"({"name": "A", "eq": [["x", 256]]})")},
      {"style -1", index_doc(R"({"name": "A", "eq": [["x", -1]]})")},
      {"style 1.0", index_doc(R"({"name": "A", "eq": [["x", 1.0]]})")},
      {"style 1e0", index_doc(R"({"name": "A", "eq": [["x", 1e0]]})")},
      {"run of three", index_doc(R"({"name": "A", "eq": [["x", 1, 2]]})")},
      {"example of one text", index_doc(R"({"name": "A", "example": {"x": ["1"]}})")},
      {"example of three texts", index_doc(R"({"name": "A", "example": {"x": ["1", "", ""]}})")},
      {"example value a number", index_doc(R"({"name": "A", "example": {"x": [1, ""]}})")},
      {"output unit null", index_doc(R"({"name": "A", "outputs": [{"unit": null}]})")},
      {"output array too long", index_doc(R"({"name": "A", "outputs": [["a", "b", "c", "d"]]})")},
      {"conditions not a list", index_doc(R"({"name": "A", "conditions": "x > 0"})")},
      {"explain not a map", R"({"id": "m", "display": "M", "caps": {}, "explain": []})"},
      {"explain of a number", R"({"id": "m", "display": "M", "caps": {}, "explain": {"a": {"standard": 1}}})"},
  };
  for (const auto& [label, text] : docs) {
    EXPECT_FALSE(data_parse_model_index(text)) << label;
    // The loading form does not report failure; it returns an index with nothing in it. A caller
    // that needs the reason has to use data_parse_model_index with a second argument.
    const ModelIndex empty = data_load_model_index(text);
    EXPECT_TRUE(empty.id.empty() && empty.display.empty() && empty.caps.empty()) << label;
  }
  // The style bounds themselves read.
  EXPECT_TRUE(data_parse_model_index(index_doc(R"({"name": "A", "eq": [["x", 0], ["y", 255]]})")));
}

TEST(ModelIndexRead, IndexTopicsFieldAndSummaryAreNotRead) {
  // The three members have types that would not fit if they were read: a number, an array and an
  // object holding null. The text still reads, and its capability equals that of the text without
  // them.
  const std::string with =
      R"({"id": "m", "display": "M", "field": 1, "summary": [2], "topics": {"x": null}, "caps": {"cmb_a": )" +
      kCap + "}}";
  const std::string without = R"({"id": "m", "display": "M", "caps": {"cmb_a": )" + kCap + "}}";
  const std::optional<ModelIndex> a = data_parse_model_index(with);
  const std::optional<ModelIndex> b = data_parse_model_index(without);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(*data_index_capability(*a, "cmb_a"), *data_index_capability(*b, "cmb_a"));
}

}}  // namespace
}  // namespace qd::desktop
