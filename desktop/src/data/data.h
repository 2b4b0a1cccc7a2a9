// data.h: the desktop's model data: the family catalogue (the models of the
// product family with their topics and capabilities), the model table (the
// models this program carries) and each model's index (the texts, formulas
// and worked examples shown around the engine's results).
//
//   const IndexModel* m = data_catalogue_model(kModelId);    // "Cell and Molecular Biology"
//   auto found = data_catalogue_capability(kModelId, "cmb_nucleic_acid_a260");
//   found->topic->name                                        // "DNA and RNA"
//   const ModelIndex* index = data_model_index(kModelId);
//   const CapData* cap = data_index_capability(*index, "cmb_c1v1_dilution");
//
// Both documents are compiled in and read once per process, on first use,
// from whichever thread comes first; afterwards they are only read, and
// references into them stay valid until the process ends. A catalogue that
// does not read is a defect of the build: the thread that meets it stops
// with the report "the bundled index is valid: {error}". A model index that
// does not read gives the empty index, without a report.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "json/json.h"
#include "pack/pack.h"

namespace qd::desktop {

// The id of the one model this program carries.
inline constexpr std::string_view kModelId = "cell_molecular_biology";

// --- family catalogue ---------------------------------------------------------------

// One capability of a catalogue topic.
struct CapabilityTriple {
  std::string id;
  std::string title;
  std::string kind;  // "procedure" or "formula"; carried, not interpreted

  friend bool operator==(const CapabilityTriple&, const CapabilityTriple&) = default;
};

struct IndexTopic {
  std::string name;
  std::vector<CapabilityTriple> caps;  // in display order

  friend bool operator==(const IndexTopic&, const IndexTopic&) = default;
};

// One model of the family.
struct IndexModel {
  std::string id;
  std::string display;
  std::string field;    // lists of models are grouped by it
  std::string summary;
  std::string version;  // of the model's data
  std::vector<IndexTopic> topics;  // in display order

  friend bool operator==(const IndexModel&, const IndexModel&) = default;
};

// The result of reading a catalogue text: the models kept, or the first
// error ("missing field `summary` at $[0]", "duplicate field `name`", the
// JSON reader's "... at line 3 column 12", ...).
struct CatalogueRead {
  std::vector<IndexModel> models;
  std::string error;  // empty when the text reads

  bool ok() const { return error.empty(); }
};

// Reads a catalogue text (a JSON array of IndexModel records, each also
// allowed as an array of its six fields) and keeps the models whose id is in
// the model table, in stored order. A repeated member name anywhere in the
// document is an error.
CatalogueRead data_read_catalogue(std::string_view text);

// The report that stops a thread meeting a catalogue that does not read.
std::string data_catalogue_failure_report(std::string_view error);

// data_read_catalogue, or, when the text does not read, the report on the
// error stream and the end of the process.
std::vector<IndexModel> data_catalogue_or_stop(std::string_view text);

// The process-wide catalogue: the embedded document, read on the first call.
const std::vector<IndexModel>& data_catalogue();

// The first model with this id (byte for byte), or nullptr.
const IndexModel* data_catalogue_model(std::span<const IndexModel> models,
                                       std::string_view model_id);
const IndexModel* data_catalogue_model(std::string_view model_id);

// A capability found in the catalogue, with the topic that lists it.
struct CatalogueCapability {
  const IndexTopic* topic = nullptr;
  const CapabilityTriple* triple = nullptr;
};

// The first triple with this capability id among the topics of the first
// model with this id, scanning topics and triples in stored order.
std::optional<CatalogueCapability> data_catalogue_capability(std::span<const IndexModel> models,
                                                             std::string_view model_id,
                                                             std::string_view capability_id);
std::optional<CatalogueCapability> data_catalogue_capability(std::string_view model_id,
                                                             std::string_view capability_id);

// The number of triples over all the model's topics.
size_t data_model_capability_count(const IndexModel& model);

// "Quendra {display}" for this model's catalogue entry; "Quendra" when the
// catalogue has none.
std::string data_window_title(std::span<const IndexModel> models);
std::string data_window_title();

// --- model index ------------------------------------------------------------------------

// One run of an equation's text. Styles: 0 plain, 1 superscript,
// 2 subscript; any other is laid out as plain text.
struct EqRun {
  std::string text;
  uint8_t style = 0;

  friend bool operator==(const EqRun&, const EqRun&) = default;
};

struct Output {
  std::string symbol;
  std::string meaning;
  std::string unit;  // the SI unit of the output's kind; empty for a plain number

  friend bool operator==(const Output&, const Output&) = default;
};

// One input of a worked example: the value text the form shows, and the
// unit text (empty: the SI unit of the input's kind).
struct ExampleValue {
  std::string name;
  std::string value;
  std::string unit;

  friend bool operator==(const ExampleValue&, const ExampleValue&) = default;
};

// One capability of a model index.
struct CapData {
  std::string name;  // the title
  std::string kind;
  std::string purpose;
  std::vector<EqRun> eq;                  // the equation as text, when the tree cannot be shown
  std::optional<JsonValue> math;          // the equation as a math tree
  std::vector<JsonValue> conditions;      // texts in this model's index
  std::vector<JsonValue> cond_math;       // one tree per condition; null where none
  std::vector<Output> outputs;
  std::string question;                   // a typed question that reads as the example
  std::optional<std::string> target;
  std::vector<ExampleValue> example;      // in document order, each name once

  friend bool operator==(const CapData&, const CapData&) = default;
};

// The explanation templates of a capability.
struct Explain {
  std::optional<std::string> standard;
  std::optional<std::string> short_text;  // the document's "short"

  friend bool operator==(const Explain&, const Explain&) = default;
};

// A model's parsed index. The document's field, summary and topics are not
// kept.
struct ModelIndex {
  std::string id;
  std::string dist;
  std::string display;
  std::string version;
  PackNameMap<CapData> caps;      // by capability id
  PackNameMap<Explain> explain;   // by capability id
};

// Reads a model index text; nullopt when it does not read, with the reason
// in `why` when given.
std::optional<ModelIndex> data_parse_model_index(std::string_view text,
                                                 std::string* why = nullptr);
// data_parse_model_index, or the empty index.
ModelIndex data_load_model_index(std::string_view text);

// The capability's record, or nullptr.
const CapData* data_index_capability(const ModelIndex& index, std::string_view capability_id);
const Explain* data_index_explain(const ModelIndex& index, std::string_view capability_id);

// The example value of an input, or nullptr.
const ExampleValue* data_example_value(const CapData& cap, std::string_view input_name);

// --- model table ----------------------------------------------------------------------------

// One model this program carries: its id, the accessor of its process-wide
// Model, and its index text.
struct ModelEntry {
  std::string_view id;
  const Model& (*model)();
  std::string_view index_text;
};

// The model table, in order; its one entry is this model's.
std::span<const ModelEntry> data_model_table();
// The first entry with this id, or nullptr.
const ModelEntry* data_model_entry(std::string_view model_id);

// The index of the table entry with this id, read on first use (concurrent
// callers wait); nullptr when no entry has the id.
const ModelIndex* data_model_index(std::string_view model_id);

}  // namespace qd::desktop
