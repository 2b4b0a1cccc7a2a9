/*
 * Checks that merge_assets joins one model file with topic and capability files into three JSON
 * documents (pack, index and catalogue), or gives an error text when something does not fit. The
 * inputs are a map from path to JSON text, built afresh by fixture(); a test edits its copy, often
 * by swapping a fragment, passes it through the merge helper and compares the written JSON or the
 * error. The edits find their place by exact text, so the spelling and spacing of the constants
 * matter to the tests further down. Refusals are kept as tables that pair an input or a change
 * with the message it must produce.
 */
#include "asset_merge.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace { namespace QD_UNITY_ID {

using Files = std::map<std::string, std::string>;

// z_kind stands before a_kind, and version between procedures and forms, so a merge that sorted
// members or moved the filled ones to the end would show in the written pack. The empty
// procedures, forms and caps are places the other files fill, and the merge refuses a model where
// they hold anything. The entries of topics are folder names, not titles: "growth" is a/growth,
// whose title "Growth" comes from its topic.json.
const char* const kModel = R"({
  "topics": ["growth", "buffers"],
  "pack": {"kinds": {"z_kind": {"unit": "m"}, "a_kind": {"unit": "s"}}, "procedures": [],
           "version": "1.0", "forms": [], "skipped": []},
  "index": {"id": "m", "dist": "d", "display": "M", "field": "F", "summary": "S",
            "version": "1.0", "topics": [], "caps": {}, "explain": {}}
})";

// A capability whose index record repeats what its pack record says, as the
// merge demands; number texts and member orders that a reformat would lose.
const char* const kBeeProcedure =
    R"({"key":"c_b","name":"Bee","x":2.50,"e":1E-7,"assumptions":["a > 0"],"templates":["b?"],)"
    R"("inputs":[{"symbol":"z"},{"symbol":"a"}],)"
    R"("outputs":[{"symbol":"v","kind":"z_kind","meaning":"vee"},{"symbol":"n","kind":"number","meaning":"count"}]})";
// Conditions must equal the procedure's assumptions, the question its first template, and each
// output's unit the unit of its kind: "m" for z_kind, an empty text for number. The example is
// keyed by input symbol and holds a value text and a unit text; z and a declare no kind, so their
// units are empty. Change this and kBeeProcedure together, or the fixture itself is refused.
const char* const kBeeRecord =
    R"({"name":"Bee","kind":"procedure","conditions":["a > 0"],"question":"b?",)"
    R"("outputs":[{"symbol":"v","meaning":"vee","unit":"m"},{"symbol":"n","meaning":"count","unit":""}],)"
    R"("example":{"z":["1e-07",""],"a":["2",""]}})";

// Two topics, listed by id; the second's pack order differs from its
// display order. The catalogue takes each title and kind from the files.
Files fixture() {
  // Returned by value, so a test can edit its files without touching another's. Only c_b has an
  // "explain" part, which shows that the part may be absent, and its second form has no key, which
  // is allowed too. c_y puts name before key in its procedure, an order the written pack has to
  // keep.
  return {
      {"a/growth/topic.json", R"({"name": "Growth", "caps": ["c_b"]})"},
      {"a/growth/c_b.json", R"({"procedure": )" + std::string(kBeeProcedure) +
                                R"(, "forms": [{"q": "b?", "outcome": "SOLVED", "key": "c_b", "inputs": {"z": "1", "a": "2"}},
                                            {"q": "b", "outcome": "NEEDS_INPUT"}],
                                 "index": )" + kBeeRecord + R"(, "explain": {"standard": "s", "short": null}})"},
      {"a/buffers/topic.json", R"({"name": "Buffers", "caps": ["c_x", "c_y"],
                                   "pack_order": ["c_y", "c_x"]})"},
      {"a/buffers/c_x.json", R"({"procedure": {"key": "c_x", "name": "Ex"},
                               "forms": [{"q": "x?", "key": "c_x"}],
                               "index": {"name": "Ex", "kind": "procedure"}})"},
      {"a/buffers/c_y.json", R"({"index": {"kind": "procedure", "name": "Why"}, "forms": [],
                               "procedure": {"name": "Why", "key": "c_y"}})"},
  };
}

// Swaps the first occurrence of a fragment in place. It returns void because a fatal gtest
// assertion leaves the function with a plain return. That ends this helper only: when the fragment
// is not found, the calling test is marked as failed but goes on with the text unchanged.
void replace(std::string& text, std::string_view from, std::string_view to) {
  const size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  // Only the first match changes, so a fragment has to be long enough to pick its place. In
  // c_b.json, "meaning":"count" followed by a closing brace is the procedure's output, while the
  // same words followed by "unit" are the index record's.
  text.replace(at, from.size(), to);
}

qd::AssetDocuments merge(const Files& files, const std::string& model = kModel) {
  std::vector<qd::AssetText> texts;
  // Reversed name order: the result must not depend on the order of the files.
  for (auto it = files.rbegin(); it != files.rend(); ++it) texts.push_back({it->first, it->second});
  // Errors about the model begin with the path given here, and the topic folders are looked for
  // beside it, under a/.
  return qd::merge_assets({"a/model.json", model}, texts);
}

// The documents are compared as whole texts because order and number spelling are part of the
// result: 2.50 and 1E-7 must not come back as 2.5 and 1e-07.
TEST(AssetMerge, BuildsTheThreeDocumentsInTheirOrder) {
  const qd::AssetDocuments docs = merge(fixture());
  // After an error the three documents are null, so going on would only bury the message under
  // failed comparisons.
  ASSERT_TRUE(docs.ok()) << docs.error;
  // Procedures and their forms follow the pack order within a topic; index
  // records follow the display order; members and number texts stay as written.
  EXPECT_EQ(qd::json_write(docs.pack),
            R"({"kinds":{"z_kind":{"unit":"m"},"a_kind":{"unit":"s"}},)"
            R"("procedures":[)" + std::string(kBeeProcedure) + R"(,)"
            R"({"name":"Why","key":"c_y"},{"key":"c_x","name":"Ex"}],"version":"1.0",)"
            R"("forms":[{"q":"b?","outcome":"SOLVED","key":"c_b","inputs":{"z":"1","a":"2"}},)"
            R"({"q":"b","outcome":"NEEDS_INPUT"},{"q":"x?","key":"c_x"}],"skipped":[]})");
  // The pack_order of Buffers does not pass into the index, which shows its name and caps alone.
  // Under explain there is an entry for c_b only, since the other two files give none, and its
  // null "short" is kept rather than dropped.
  EXPECT_EQ(qd::json_write(docs.index),
            R"({"id":"m","dist":"d","display":"M","field":"F","summary":"S","version":"1.0",)"
            R"("topics":[{"name":"Growth","caps":["c_b"]},{"name":"Buffers","caps":["c_x","c_y"]}],)"
            R"("caps":{"c_b":)" + std::string(kBeeRecord) + R"(,)"
            R"("c_x":{"name":"Ex","kind":"procedure"},"c_y":{"kind":"procedure","name":"Why"}},)"
            R"("explain":{"c_b":{"standard":"s","short":null}}})");
  // The catalogue is an array with one entry for the model, without the index's "dist". Here each
  // capability is a triple of id, title and kind instead of a bare id.
  EXPECT_EQ(qd::json_write(docs.catalogue),
            R"([{"id":"m","display":"M","field":"F","summary":"S","version":"1.0","topics":[)"
            R"({"name":"Growth","caps":[["c_b","Bee","procedure"]]},)"
            R"({"name":"Buffers","caps":[["c_x","Ex","procedure"],["c_y","Why","procedure"]]}]}])");
}

TEST(AssetMerge, AnExampleMayGiveItsValueInAnyUnitOfItsKind) {
  Files files = fixture();
  // In the fixture z has no kind and so takes no unit. This edit makes it a z_kind, whose unit is
  // "m"; the next gives the example as 100 nm, which is the same length as the 1e-07 m that the
  // bare number would mean.
  replace(files["a/growth/c_b.json"], R"({"symbol":"z"})", R"({"symbol":"z","kind":"z_kind"})");
  replace(files["a/growth/c_b.json"], R"("z":["1e-07",""])", R"("z":["100","nm"])");
  const qd::AssetDocuments docs = merge(files);
  ASSERT_TRUE(docs.ok()) << docs.error;
  // The pair must come through as it was given, not converted to metres.
  EXPECT_NE(qd::json_write(docs.index).find(R"("z":["100","nm"])"), std::string::npos);
}

TEST(AssetMerge, ADeclaredRangeReachesThePackAsWritten) {
  Files files = fixture();
  // Written without spaces between members, as json_write puts none there; a spaced spelling would
  // merge but not be found in the output below. The 20.0 shows that a bound keeps its trailing
  // zero.
  const std::string range = R"("range":{"min":-10,"max":20.0,"why":"a pKa in water"})";
  replace(files["a/growth/c_b.json"], R"({"symbol":"a"})", R"({"symbol":"a",)" + range + "}");
  const qd::AssetDocuments docs = merge(files);
  ASSERT_TRUE(docs.ok()) << docs.error;
  EXPECT_NE(qd::json_write(docs.pack).find(range), std::string::npos);
}

// A kind's plausible scale is read as an input's is: one that reads reaches
// the pack as written, one that does not stops the merge naming the kind.
TEST(AssetMerge, AKindsPlausibleScaleIsCheckedAsAnInputsIs) {
  std::string model = kModel;
  // A single bound is enough, so this scale has a max and no min.
  const std::string scale = R"("plausible":{"max":60000,"why":"no solute above 60 mol/L"})";
  // The fragment repeats the spacing of kModel, which has a blank after each colon, unlike the
  // compact capability constants.
  replace(model, R"("a_kind": {"unit": "s"})", R"("a_kind": {"unit": "s", )" + scale + "}");
  const qd::AssetDocuments docs = merge(fixture(), model);
  ASSERT_TRUE(docs.ok()) << docs.error;
  EXPECT_NE(qd::json_write(docs.pack).find(scale), std::string::npos);

  // Leaving "plausible" out is fine, as kModel does, but giving it as null is refused. Kinds are
  // members of an object, so the path in the message names a_kind instead of giving a position.
  const std::pair<const char*, const char*> faults[] = {
      {R"({"max": 60000})", "a/model.json: pack.kinds.a_kind.plausible.why must say where its numbers come from"},
      {R"({"max": "60 M", "why": "w"})", "a/model.json: pack.kinds.a_kind.plausible.max must be a finite number"},
      {"null", "a/model.json: pack.kinds.a_kind.plausible must not be null"},
  };
  for (const auto& [value, message] : faults) {
    SCOPED_TRACE(value);
    std::string bad = kModel;
    replace(bad, R"("a_kind": {"unit": "s"})", std::string(R"("a_kind": {"unit": "s", "plausible": )") + value + "}");
    const qd::AssetDocuments refused = merge(fixture(), bad);
    EXPECT_FALSE(refused.ok());
    // The whole message is compared here, not just its start.
    EXPECT_EQ(refused.error, message);
  }
}

TEST(AssetMerge, WithoutAPackOrderProceduresFollowTheDisplayOrder) {
  Files files = fixture();
  // This is the fixture's topic file without pack_order, so caps now decides both orders and c_x
  // comes before c_y, the reverse of the pack in the first test.
  files["a/buffers/topic.json"] = R"({"name": "Buffers", "caps": ["c_x", "c_y"]})";
  const qd::AssetDocuments docs = merge(files);
  ASSERT_TRUE(docs.ok()) << docs.error;
  const qd::JsonArray& procedures = *docs.pack.find("procedures")->as_array();
  // One procedure from Growth and two from Buffers. The check is fatal because the subscripts
  // below need three entries; entry 0 is c_b, so Buffers begins at 1.
  ASSERT_EQ(procedures.size(), 3u);
  EXPECT_EQ(*procedures[1].find("key")->as_string(), "c_x");
  EXPECT_EQ(*procedures[2].find("key")->as_string(), "c_y");
}

// Each fault stops the merge with the file to mend and what is wrong with it.
TEST(AssetMerge, AFileThatDoesNotFitStopsTheMergeNamingIt) {
  struct Case {
    const char* what;
    std::function<void(Files&)> change;
    const char* message;  // the start of the error
  };
  // Where a change breaks several rules, the row also fixes which one is told. A c_z.json holding
  // "{}" lacks its parts as well, yet the error is that its topic does not list it.
  const Case cases[] = {
      {"a capability without its index record",
       [](Files& f) {
         // A missing "explain" would pass, as it does for c_x in the fixture; a missing "index"
         // does not.
         f["a/buffers/c_x.json"] = R"({"procedure": {"key": "c_x", "name": "Ex"}, "forms": []})";
       },
       R"(a/buffers/c_x.json: member "index" is missing)"},
      {"a misspelt part",
       [](Files& f) {
         // Since "explain" is optional, a misspelt one would vanish unnoticed if unknown members
         // were ignored.
         f["a/buffers/c_x.json"] = R"({"procedure": {"key": "c_x", "name": "Ex"}, "forms": [],
                                       "index": {"name": "Ex", "kind": "procedure"}, "explian": {}})";
       },
       R"(a/buffers/c_x.json: member "explian" is not expected)"},
      {"two files with one id",
       [](Files& f) { f["a/growth/c_x.json"] = f["a/buffers/c_x.json"]; },
       "a/buffers/c_x.json: capability c_x is also defined by a/growth/c_x.json"},
      {"a file named for another capability",
       [](Files& f) {
         // The file name sets the id, and the key inside has to follow it, so the message asks for
         // "c_y".
         f["a/buffers/c_y.json"] = R"({"procedure": {"key": "c_x", "name": "Why"}, "forms": [],
                                       "index": {"name": "Why", "kind": "procedure"}})";
       },
       R"(a/buffers/c_y.json: procedure.key must be "c_y")"},
      {"an index record titled apart from its procedure",
       [](Files& f) {
         f["a/buffers/c_y.json"] = R"({"procedure": {"key": "c_y", "name": "Whee"}, "forms": [],
                                       "index": {"name": "Why", "kind": "procedure"}})";
       },
       R"(a/buffers/c_y.json: index.name must be "Whee", the procedure's name)"},
      {"a procedure without a title",
       [](Files& f) {
         // The title in the index record does not stand in for the missing one.
         f["a/buffers/c_y.json"] = R"({"procedure": {"key": "c_y"}, "forms": [],
                                       "index": {"name": "Why", "kind": "procedure"}})";
       },
       "a/buffers/c_y.json: procedure.name must be a text"},
      {"an index record without a kind",
       [](Files& f) {
         // The catalogue's triple needs this kind.
         f["a/buffers/c_y.json"] = R"({"procedure": {"key": "c_y", "name": "Why"}, "forms": [],
                                       "index": {"name": "Why"}})";
       },
       "a/buffers/c_y.json: index.kind must be a text"},
      {"an index record without a title",
       [](Files& f) {
         // The procedure has a name here, so the message can say which text is wanted.
         f["a/buffers/c_y.json"] = R"({"procedure": {"key": "c_y", "name": "Why"}, "forms": [],
                                       "index": {"kind": "procedure"}})";
       },
       R"(a/buffers/c_y.json: index.name must be "Why")"},
      {"conditions apart from the assumptions",
       [](Files& f) { replace(f["a/growth/c_b.json"], R"("conditions":["a > 0"])", R"("conditions":["a >= 0"])"); },
       "a/growth/c_b.json: index.conditions must equal procedure.assumptions"},
      {"a worked question that is not the first template",
       [](Files& f) { replace(f["a/growth/c_b.json"], R"("question":"b?")", R"("question":"b!")"); },
       "a/growth/c_b.json: index.question must be the first of procedure.templates"},
      {"an output shown with another meaning",
       [](Files& f) { replace(f["a/growth/c_b.json"], R"("meaning":"count","unit")", R"("meaning":"number","unit")"); },
       "a/growth/c_b.json: index.outputs[1] must have the symbol and meaning of procedure.outputs[1]"},
      {"an output shown with a unit not of its kind",
       [](Files& f) { replace(f["a/growth/c_b.json"], R"("unit":"m")", R"("unit":"s")"); },
       R"(a/growth/c_b.json: index.outputs[0].unit must be the SI unit of its kind, "m")"},
      {"an output of an unknown kind",
       [](Files& f) { replace(f["a/growth/c_b.json"], R"("kind":"z_kind")", R"("kind":"y_kind")"); },
       "a/growth/c_b.json: procedure.outputs[0].kind is no kind of a/model.json"},
      {"an example of a renamed input",
       [](Files& f) { replace(f["a/growth/c_b.json"], R"({"symbol":"z"})", R"({"symbol":"omega"})"); },
       R"(a/growth/c_b.json: index.example names "z", which is no input of the procedure)"},
      {"an example in a unit not of its input's kind",
       [](Files& f) {
         // Without this kind z would take no unit at all, and "ms" would be refused for that
         // reason instead of for being a time where a length is due.
         replace(f["a/growth/c_b.json"], R"({"symbol":"z"})", R"({"symbol":"z","kind":"z_kind"})");
         replace(f["a/growth/c_b.json"], R"("z":["1e-07",""])", R"("z":["100","ms"])");
       },
       R"(a/growth/c_b.json: index.example.z has the unit "ms", which is no unit of the input's kind)"},
      {"an example with a unit for a plain number",
       [](Files& f) { replace(f["a/growth/c_b.json"], R"("a":["2",""])", R"("a":["2","m"])"); },
       R"(a/growth/c_b.json: index.example.a has the unit "m", which is no unit of the input's kind)"},
      {"an example with a unit that does not read",
       [](Files& f) {
         replace(f["a/growth/c_b.json"], R"({"symbol":"z"})", R"({"symbol":"z","kind":"z_kind"})");
         replace(f["a/growth/c_b.json"], R"("z":["1e-07",""])", R"("z":["1","furlong"])");
       },
       R"(a/growth/c_b.json: index.example.z has the unit "furlong", which is no unit of the input's kind)"},
      {"an example that is not a value and a unit",
       [](Files& f) { replace(f["a/growth/c_b.json"], R"("a":["2",""])", R"("a":["2"])"); },
       "a/growth/c_b.json: index.example.a must be [value text, unit text]"},
      {"a declared range whose bounds are the wrong way round",
       [](Files& f) {
         // Positions in messages count from 0: a is the second input, hence inputs[1].
         replace(f["a/growth/c_b.json"], R"({"symbol":"a"})",
                 R"({"symbol":"a","range":{"min":14,"max":0,"why":"a pH"}})");
       },
       "a/growth/c_b.json: procedure.inputs[1].range.min must be below range.max"},
      {"a declared range without its reason",
       [](Files& f) { replace(f["a/growth/c_b.json"], R"({"symbol":"a"})", R"({"symbol":"a","range":{"min":0}})"); },
       "a/growth/c_b.json: procedure.inputs[1].range.why must say where its numbers come from"},
      {"a declared range with a bound that is no number",
       [](Files& f) {
         // Bounds are JSON numbers; a text that holds a number and a unit does not count as one.
         replace(f["a/growth/c_b.json"], R"({"symbol":"z"})",
                 R"({"symbol":"z","range":{"min":"0 K","why":"above absolute zero"}})");
       },
       "a/growth/c_b.json: procedure.inputs[0].range.min must be a finite number"},
      {"a declared range with a member it does not know",
       [](Files& f) {
         replace(f["a/growth/c_b.json"], R"({"symbol":"z"})",
                 R"({"symbol":"z","range":{"min":0,"max":1,"strict":true,"why":"a share"}})");
       },
       "a/growth/c_b.json: procedure.inputs[0].range.strict is not expected"},
      {"a declared range with no bound",
       [](Files& f) { replace(f["a/growth/c_b.json"], R"({"symbol":"z"})", R"({"symbol":"z","range":{"why":"w"}})"); },
       "a/growth/c_b.json: procedure.inputs[0].range needs min or max"},
      {"a plausible scale whose bounds are the wrong way round",
       [](Files& f) {
         replace(f["a/growth/c_b.json"], R"({"symbol":"a"})",
                 R"({"symbol":"a","plausible":{"min":50000,"max":0.1,"why":"a protein's molar mass"}})");
       },
       "a/growth/c_b.json: procedure.inputs[1].plausible.min must be below plausible.max"},
      {"a plausible scale without its reason, beside a range that reads",
       [](Files& f) {
         // The range has only a min and is valid, so the error shows that plausible is checked
         // even when a good range stands beside it.
         replace(f["a/growth/c_b.json"], R"({"symbol":"z"})",
                 R"({"symbol":"z","range":{"min":0,"why":"a length"},"plausible":{"max":2}})");
       },
       "a/growth/c_b.json: procedure.inputs[0].plausible.why must say where its numbers come from"},
      {"an output's range without its reason",
       [](Files& f) {
         replace(f["a/growth/c_b.json"], R"("meaning":"count"})", R"("meaning":"count","range":{"min":0,"max":1}})");
       },
       "a/growth/c_b.json: procedure.outputs[1].range.why must say where its numbers come from"},
      {"an output's plausible scale whose bounds are the wrong way round",
       [](Files& f) {
         replace(f["a/growth/c_b.json"], R"("meaning":"vee"})",
                 R"("meaning":"vee","plausible":{"min":110,"max":0,"why":"a duplex melts below 110 degC"}})");
       },
       "a/growth/c_b.json: procedure.outputs[0].plausible.min must be below plausible.max"},
      {"a rule's range given as null",
       [](Files& f) { replace(f["a/growth/c_b.json"], R"({"symbol":"a"})", R"({"symbol":"a","holds":null})"); },
       "a/growth/c_b.json: procedure.inputs[1].holds must not be null"},
      {"a twin's display unit that does not read",
       [](Files& f) {
         replace(f["a/growth/c_b.json"], R"("meaning":"count"})", R"("meaning":"count","display_unit":"furlongs"})");
       },
       R"(a/growth/c_b.json: procedure.outputs[1].display_unit "furlongs" does not read as a unit)"},
      {"a display unit of another dimension than its output's kind",
       [](Files& f) {
         replace(f["a/growth/c_b.json"], R"("meaning":"vee"})", R"("meaning":"vee","display_unit":"cm"})");
       },
       "a/growth/c_b.json: procedure.outputs[0].display_unit \"cm\" is not a unit of the output's kind (1)"},
      {"a pair that names no quantity of the record",
       [](Files& f) { replace(f["a/growth/c_b.json"], R"("meaning":"vee"})", R"("meaning":"vee","pair":"q"})"); },
       "a/growth/c_b.json: procedure.outputs[0].pair must name inputs or outputs of its dimension"},
      {"a pair list with one name that is no quantity of the record",
       [](Files& f) {
         // v is an output of the record and q is neither input nor output, so one good name does
         // not carry the list.
         replace(f["a/growth/c_b.json"], R"("meaning":"count"})",
                 R"("meaning":"count","display_unit":"cm","pair":["v","q"]})");
       },
       "a/growth/c_b.json: procedure.outputs[1].pair must name inputs or outputs of its dimension"},
      {"a twin that repeats no output of its unit's dimension",
       [](Files& f) {
         // The name n does exist, but its kind is number, while a unit of cm calls for a length
         // such as v.
         replace(f["a/growth/c_b.json"], R"("meaning":"count"})", R"("meaning":"count","display_unit":"cm","repeats":"n"})");
       },
       "a/growth/c_b.json: procedure.outputs[1].repeats must name an output of its display_unit's dimension"},
      {"a form keyed to another capability",
       [](Files& f) {
         // The first form has no key and passes; the second, forms[1], names another capability
         // and is refused.
         f["a/buffers/c_x.json"] = R"({"procedure": {"key": "c_x", "name": "Ex"},
                                       "forms": [{"q": "x?"}, {"q": "y?", "key": "c_y"}],
                                       "index": {"name": "Ex", "kind": "procedure"}})";
       },
       R"(a/buffers/c_x.json: forms[1].key must be "c_x")"},
      {"a capability its topic does not list",
       [](Files& f) { f["a/buffers/c_z.json"] = "{}"; },
       "a/buffers/c_z.json: capability c_z is not listed in a/buffers/topic.json"},
      {"a folder that is no topic",
       [](Files& f) { f["a/bufers/c_z.json"] = "{}"; },
       R"(a/bufers/c_z.json: folder "bufers" is not a topic listed in a/model.json)"},
      {"a topic without its topic file",
       [](Files& f) { f.erase("a/growth/topic.json"); },
       R"(a/model.json: topic folder "growth" has no topic.json)"},
      {"a capability listed by two topics",
       [](Files& f) {
         // The model lists growth before buffers, and the later listing is the one reported.
         f["a/buffers/topic.json"] = R"({"name": "Buffers", "caps": ["c_x", "c_y", "c_b"]})";
       },
       "a/buffers/topic.json: capability c_b is already listed in a/growth/topic.json"},
      {"a listing that is not an id",
       [](Files& f) { f["a/growth/topic.json"] = R"({"name": "Growth", "caps": [["c_b", "Bee"]]})"; },
       "a/growth/topic.json: caps must be an array of capability ids"},
      {"a listed capability without its file",
       [](Files& f) {
         // The counterpart of the unlisted file above: a listing needs its file too. The error
         // names the topic file, since that is where the id stands.
         f["a/growth/topic.json"] = R"({"name": "Growth", "caps": ["c_b", "c_planned"]})";
       },
       "a/growth/topic.json: capability c_planned has no file c_planned.json"},
      {"a pack order that leaves a capability out",
       [](Files& f) {
         f["a/buffers/topic.json"] = R"({"name": "Buffers", "caps": ["c_x", "c_y"], "pack_order": ["c_y"]})";
       },
       "a/buffers/topic.json: pack_order leaves out c_x"},
      {"a pack order that names a capability twice",
       [](Files& f) {
         // Nothing is left out here, so a check for missing ids alone would let this pass.
         f["a/buffers/topic.json"] = R"({"name": "Buffers", "caps": ["c_x", "c_y"],
                                         "pack_order": ["c_y", "c_x", "c_y"]})";
       },
       "a/buffers/topic.json: pack_order names c_y twice"},
      {"a member name given twice deep inside",
       [](Files& f) {
         // The repeat sits inside index.example to show that the check reaches below the top
         // level. The message gives the path of the object that holds the repeat, not the repeated
         // name.
         f["a/buffers/c_x.json"] = R"({"procedure": {"key": "c_x", "name": "Ex"}, "forms": [],
                                       "index": {"name": "Ex", "kind": "procedure",
                                                 "example": {"a": ["1", ""], "a": ["2", ""]}}})";
       },
       "a/buffers/c_x.json: a member name is repeated in index.example"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Files files = fixture();
    c.change(files);
    const qd::AssetDocuments docs = merge(files);
    EXPECT_FALSE(docs.ok());
    // Searching backwards from position 0 can match only at the start, so a result of 0 means the
    // error begins with the expected text. Anything after it is left open.
    EXPECT_EQ(docs.error.rfind(c.message, 0), 0u) << docs.error;
    // A refused merge hands back no document at all, not even those parts that were in order.
    EXPECT_TRUE(docs.pack.is_null() && docs.index.is_null() && docs.catalogue.is_null());
  }
  // A syntax error carries the reader's position.
  Files files = fixture();
  // The comma before the last brace is the syntax error.
  files["a/buffers/c_x.json"] = R"({"procedure": {},})";
  const qd::AssetDocuments syntax = merge(files);
  EXPECT_EQ(syntax.error.rfind("a/buffers/c_x.json: ", 0), 0u) << syntax.error;
  // Only the wording around the position is fixed, not the column number.
  EXPECT_NE(syntax.error.find("line 1 column"), std::string::npos) << syntax.error;
}

TEST(AssetMerge, TheModelFileMustLeaveTheMergedMembersEmptyInPlace) {
  // Each model gets as far as the check it is meant for. The first lacks procedures, which is
  // refused as a filled array would be; in the third, caps is empty but an array where an object
  // is due; in the fourth the places are right and display is absent. The last shows that a
  // repeated topic is told before the empty pack is looked into.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"topics": [], "pack": {"forms": []}, "index": {}})",
       "a/model.json: pack.procedures must be an empty array: the capability files fill it"},
      {R"({"topics": [], "pack": {"procedures": [], "forms": [{}]}, "index": {}})",
       "a/model.json: pack.forms must be an empty array"},
      {R"({"topics": [], "pack": {"procedures": [], "forms": []},
           "index": {"topics": [], "caps": [], "explain": {}}})",
       "a/model.json: index.caps must be an empty object"},
      {R"({"topics": [], "pack": {"procedures": [], "forms": []},
           "index": {"topics": [], "caps": {}, "explain": {}, "id": "m"}})",
       "a/model.json: index.display must be a text"},
      {R"({"topics": ["t", "t"], "pack": {}, "index": {}})",
       R"(a/model.json: topic folder "t" is listed twice)"},
  };
  for (const auto& [model, message] : cases) {
    // No other files are passed, so in the last row folder "t" has no topic.json either, and the
    // repeated name is still what is reported.
    const qd::AssetDocuments docs = qd::merge_assets({"a/model.json", model}, {});
    EXPECT_EQ(docs.error.rfind(message, 0), 0u) << docs.error;
  }
}

}}  // namespace
