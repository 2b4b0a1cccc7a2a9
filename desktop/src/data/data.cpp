// data.cpp: reading the family catalogue and the model index, and the model
// table.
#include "data/data.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <new>
#include <utility>

#include "embedded.h"
#include "lib.h"
#include "text/num_text.h"

namespace qd::desktop {
namespace {

// --- describing JSON values in error messages ---------------------------------------

std::string describe(const JsonValue& v) {
  switch (v.kind()) {
    case JsonKind::Null:
      return "null";
    case JsonKind::Bool:
      return std::string("boolean `") + (*v.as_bool() ? "true" : "false") + "`";
    case JsonKind::Number: {
      // The number is judged by its source text, not its value: "3" and "-3" are reported as
      // integers, while "3.0" and "3e2" contain one of ".eE" and are reported as floating point.
      const std::string& t = *v.as_number_text();
      const bool integer = t.find_first_of(".eE") == std::string::npos;
      return (integer ? "integer `" : "floating point `") + t + "`";
    }
    case JsonKind::String:
      return "string " + json_write(v);
    case JsonKind::Array:
      return "sequence";
    case JsonKind::Object:
      return "map";
  }
  // Reached only for a kind that none of the cases names; each case above returns by itself.
  return "value";
}

std::string invalid_type(const JsonValue& v, std::string_view expected) {
  return "invalid type: " + describe(v) + ", expected " + std::string(expected);
}

std::string invalid_length(size_t n, std::string_view expected) {
  return "invalid length " + std::to_string(n) + ", expected " + std::string(expected);
}

// --- records ------------------------------------------------------------------------

// One declared field of a record.
struct FieldRule {
  // Compared byte for byte with the member names of the document. The position of a rule in its
  // table is the index i that record() hands to its callback, so reordering or inserting a rule
  // means changing the matching callback too.
  std::string_view name;
  // Looked at only when the record is an object; for the array form, min_array decides how many
  // leading fields must be present.
  bool required;
};

// How a record may be written, beside an object of its fields.
struct RecordRules {
  std::string_view struct_name;  // for messages: "IndexModel"
  bool array_form;               // an array of the field values in declared order
  size_t min_array;              // the fewest elements of that array
  bool refuse_repeats;           // a repeated member name makes the object unreadable
};

// Reads errors into one text with the path of the value that failed.
class Reader {
 public:
  const std::string& error() const { return error_; }

  // Returns false in every case so that a reader can write `return fail(...)`. Each reader stops
  // at the first false, so the first error is the one kept. "missing field `summary`" with path
  // "$[0]" becomes "missing field `summary` at $[0]"; an empty path adds nothing.
  bool fail(std::string message, const std::string& path) {
    error_ = std::move(message);
    if (!path.empty()) error_ += " at " + path;
    return false;
  }

  // A JSON null is refused here; fields that may be null go through optional_text. On failure
  // `out` keeps its earlier value.
  bool text(const JsonValue& v, std::string& out, const std::string& path) {
    if (!v.as_string()) return fail(invalid_type(v, "a string"), path);
    out = *v.as_string();
    return true;
  }

  bool optional_text(const JsonValue& v, std::optional<std::string>& out, const std::string& path) {
    // Null clears the value, which gives the same result as a field missing from a freshly made
    // record.
    if (v.is_null()) {
      out.reset();
      return true;
    }
    if (!v.as_string()) return fail(invalid_type(v, "a string or null"), path);
    out = *v.as_string();
    return true;
  }

  // Reads the fields of a record written as an object or, where the rules
  // allow it, as an array; read_field(i, value, path) reads field i.
  template <class ReadField>
  bool record(const JsonValue& v, std::span<const FieldRule> fields, const RecordRules& rules,
              const std::string& path, ReadField&& read_field) {
    if (const JsonObject* o = v.as_object()) {
      // Tested before any field is read, because the parsed object holds one member per name and
      // the members alone no longer show that a name was repeated.
      if (rules.refuse_repeats && o->repeated_names) return fail("duplicate field", path);
      std::vector<bool> seen(fields.size(), false);
      // Members are read in document order, so with two bad fields the earlier one in the text is
      // reported. A name that matches no rule falls through the inner loop and is ignored, which
      // lets a document carry extra fields.
      for (const JsonMember& m : o->members) {
        for (size_t i = 0; i < fields.size(); ++i) {
          if (fields[i].name != m.name) continue;
          if (!read_field(i, m.value, path + "." + m.name)) return false;
          seen[i] = true;
          break;
        }
      }
      // Runs after every member present has been read, so a wrong type in a present field is
      // reported before a missing field. Missing optional fields leave what the caller's record
      // already holds.
      for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i].required && !seen[i])
          return fail("missing field `" + std::string(fields[i].name) + "`", path);
      return true;
    }
    const std::string expected = "struct " + std::string(rules.struct_name);
    if (const JsonArray* a = v.as_array(); a && rules.array_form) {
      // An array may be cut short down to min_array but may not run over. With kCapRules 1 to 11
      // elements pass; with kTopicRules exactly 2 do. Fields past the end of a short array keep
      // the values the caller's record already holds.
      if (a->size() < rules.min_array || a->size() > fields.size())
        return fail(invalid_length(a->size(), expected + " with " +
                                                  std::to_string(fields.size()) + " elements"),
                    path);
      for (size_t i = 0; i < a->size(); ++i)
        if (!read_field(i, (*a)[i], path + "[" + std::to_string(i) + "]")) return false;
      return true;
    }
    // Also the way out for an array where array_form is false: a model index written as an array
    // gives "invalid type: sequence, expected struct ModelIndex at $".
    return fail(invalid_type(v, expected), path);
  }

  // Reads every element of an array.
  template <class ReadElement>
  bool list(const JsonValue& v, const std::string& path, ReadElement&& read_element) {
    const JsonArray* a = v.as_array();
    if (!a) return fail(invalid_type(v, "a sequence"), path);
    // An empty array succeeds without calling read_element. After a failure, the elements that the
    // callback has already stored stay in its container, so the caller must discard the whole
    // result.
    for (size_t i = 0; i < a->size(); ++i)
      if (!read_element((*a)[i], path + "[" + std::to_string(i) + "]")) return false;
    return true;
  }

 private:
  std::string error_;
};

// --- the catalogue ------------------------------------------------------------------

constexpr std::array<FieldRule, 6> kModelFields = {{{"id", true},
                                                    {"display", true},
                                                    {"field", true},
                                                    {"summary", true},
                                                    {"version", true},
                                                    {"topics", true}}};
constexpr std::array<FieldRule, 2> kTopicFields = {{{"name", true}, {"caps", true}}};
// Both catalogue rule sets leave refuse_repeats off because data_read_catalogue checks the whole
// document for repeated names before it reads any record. The array forms must be complete: the
// minimum equals the number of fields.
constexpr RecordRules kModelRules = {"IndexModel", true, 6, false};
constexpr RecordRules kTopicRules = {"IndexTopic", true, 2, false};

bool read_triple(Reader& r, const JsonValue& v, CapabilityTriple& out, const std::string& path) {
  const JsonArray* a = v.as_array();
  if (!a) return r.fail(invalid_type(v, "a tuple of size 3"), path);
  if (a->size() != 3) return r.fail(invalid_length(a->size(), "a tuple of size 3"), path);
  // The && chain stops at the first element that is not a string, so the reported path names that
  // element, for example "$[0].topics[1].caps[2][0]".
  return r.text((*a)[0], out.id, path + "[0]") && r.text((*a)[1], out.title, path + "[1]") &&
         r.text((*a)[2], out.kind, path + "[2]");
}

bool read_topic(Reader& r, const JsonValue& v, IndexTopic& out, const std::string& path) {
  return r.record(v, kTopicFields, kTopicRules, path,
                  [&](size_t i, const JsonValue& f, const std::string& p) {
                    if (i == 0) return r.text(f, out.name, p);
                    out.caps.clear();
                    return r.list(f, p, [&](const JsonValue& e, const std::string& q) {
                      // The element is added first and then filled in place. The reference from
                      // back() stays valid during the read because read_triple does not grow
                      // out.caps.
                      out.caps.emplace_back();
                      return read_triple(r, e, out.caps.back(), q);
                    });
                  });
}

bool read_model(Reader& r, const JsonValue& v, IndexModel& out, const std::string& path) {
  return r.record(v, kModelFields, kModelRules, path,
                  [&](size_t i, const JsonValue& f, const std::string& p) {
                    switch (i) {
                      case 0: return r.text(f, out.id, p);
                      case 1: return r.text(f, out.display, p);
                      case 2: return r.text(f, out.field, p);
                      case 3: return r.text(f, out.summary, p);
                      case 4: return r.text(f, out.version, p);
                      // Index 5, the topics. A field appended to kModelFields would also land here
                      // until it gets a case of its own.
                      default:
                        out.topics.clear();
                        return r.list(f, p, [&](const JsonValue& e, const std::string& q) {
                          out.topics.emplace_back();
                          return read_topic(r, e, out.topics.back(), q);
                        });
                    }
                  });
}

// Walks the whole tree, including members that record() would ignore as unknown, and recurses once
// per nesting level. The flag sits on the object that had the repeat, so it is found even though
// the repeated member itself is gone from the parsed value.
bool has_repeated_names(const JsonValue& v) {
  if (const JsonObject* o = v.as_object()) {
    if (o->repeated_names) return true;
    for (const JsonMember& m : o->members)
      if (has_repeated_names(m.value)) return true;
  } else if (const JsonArray* a = v.as_array()) {
    for (const JsonValue& e : *a)
      if (has_repeated_names(e)) return true;
  }
  return false;
}

// The first member name, in document order, that repeats a name of its own
// object. The parsed value keeps only one member per name, so the name is
// found in the text, which is known to be valid JSON.
std::optional<std::string> first_repeated_name(std::string_view text) {
  // One open object or array. In an object, expect_name is true after "{" and "," and false after
  // ":", which separates member names from string values. `names` holds the decoded names seen so
  // far in this object alone, so {"a":1,"b":{"a":2}} has no repeat.
  struct Frame {
    bool object;
    bool expect_name;
    std::vector<std::string> names;
  };
  std::vector<Frame> stack;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '{') {
      stack.push_back({true, true, {}});
    } else if (c == '[') {
      stack.push_back({false, false, {}});
    } else if (c == '}' || c == ']') {
      if (!stack.empty()) stack.pop_back();
    } else if (c == ',' && !stack.empty() && stack.back().object) {
      stack.back().expect_name = true;
    } else if (c == ':' && !stack.empty()) {
      stack.back().expect_name = false;
    } else if (c == '"') {
      const size_t start = i;
      // Steps over the whole string, so braces, commas and colons inside it do not reach the
      // branches above. A backslash skips the next character, which keeps an escaped quote from
      // ending the string. The loop leaves i on the closing quote.
      for (++i; i < text.size() && text[i] != '"'; ++i)
        if (text[i] == '\\') ++i;
      if (stack.empty() || !stack.back().object || !stack.back().expect_name) continue;
      JsonParseResult name = json_parse(text.substr(start, i + 1 - start));
      if (!name.ok() || !name->as_string()) continue;
      std::vector<std::string>& names = stack.back().names;
      for (const std::string& n : names)
        if (n == *name->as_string()) return n;
      names.push_back(*name->as_string());
    }
  }
  return std::nullopt;
}

}  // namespace

CatalogueRead data_read_catalogue(std::string_view text) {
  CatalogueRead result;
  try {
    JsonParseResult doc = json_parse(text);
    if (!doc.ok()) {
      result.error = doc.error();
      return result;
    }
    // Must come before the records are read, since they would read without complaint from the
    // members that remain. The cheap walk over the parsed value decides; the text is scanned again
    // only to name the culprit for the message.
    if (has_repeated_names(*doc)) {
      const std::optional<std::string> name = first_repeated_name(text);
      result.error = name ? "duplicate field `" + *name + "`" : "duplicate field";
      return result;
    }
    Reader r;
    // Collected apart from the result, so an error anywhere gives no models at all, even when it
    // lies in a model that the filter below would have dropped.
    std::vector<IndexModel> models;
    if (!r.list(*doc, "$", [&](const JsonValue& e, const std::string& path) {
          models.emplace_back();
          return read_model(r, e, models.back(), path);
        })) {
      result.error = r.error();
      return result;
    }
    // Only the models this program carries are kept; the others are freed
    // at once.
    for (IndexModel& m : models)
      if (data_model_entry(m.id)) result.models.push_back(std::move(m));
  } catch (const std::bad_alloc&) {
    // Drops models already moved into the result, so that a failed read does not return part of a
    // catalogue.
    result.models.clear();
    result.error = "out of memory";
  }
  return result;
}

std::string data_catalogue_failure_report(std::string_view error) {
  return "the bundled index is valid: " + std::string(error);
}

std::vector<IndexModel> data_catalogue_or_stop(std::string_view text) {
  CatalogueRead read = data_read_catalogue(text);
  if (!read.ok()) {
    // A defect of the build, not of any request: there is nothing to show
    // without the catalogue.
    const std::string report = data_catalogue_failure_report(read.error);
    std::fprintf(stderr, "%s\n", report.c_str());
    // abort() is not required to flush open streams, so the report is pushed out first.
    std::fflush(stderr);
    std::abort();
  }
  // The move is needed: a member of a local variable is not moved implicitly on return, and
  // without it the whole catalogue would be copied.
  return std::move(read.models);
}

const std::vector<IndexModel>& data_catalogue() {
  // A function-local static is initialised once, and other threads calling meanwhile wait for it.
  // Reading the catalogue consults the model table but must not call back into this function,
  // which would re-enter the initialisation.
  static const std::vector<IndexModel> catalogue = data_catalogue_or_stop(kCatalogueJson);
  return catalogue;
}

const IndexModel* data_catalogue_model(std::span<const IndexModel> models,
                                       std::string_view model_id) {
  for (const IndexModel& m : models)
    if (m.id == model_id) return &m;
  return nullptr;
}

const IndexModel* data_catalogue_model(std::string_view model_id) {
  return data_catalogue_model(data_catalogue(), model_id);
}

std::optional<CatalogueCapability> data_catalogue_capability(std::span<const IndexModel> models,
                                                             std::string_view model_id,
                                                             std::string_view capability_id) {
  const IndexModel* model = data_catalogue_model(models, model_id);
  // An unknown model and an unknown capability give the same nullopt. The two pointers of a hit
  // lead into `models`, so they must not outlive it.
  if (!model) return std::nullopt;
  for (const IndexTopic& topic : model->topics)
    for (const CapabilityTriple& triple : topic.caps)
      if (triple.id == capability_id) return CatalogueCapability{&topic, &triple};
  return std::nullopt;
}

std::optional<CatalogueCapability> data_catalogue_capability(std::string_view model_id,
                                                             std::string_view capability_id) {
  return data_catalogue_capability(data_catalogue(), model_id, capability_id);
}

size_t data_model_capability_count(const IndexModel& model) {
  size_t n = 0;
  // Counts entries, not distinct ids: a capability listed under two topics counts twice.
  for (const IndexTopic& topic : model.topics) n += topic.caps.size();
  return n;
}

std::string data_window_title(std::span<const IndexModel> models) {
  const IndexModel* model = data_catalogue_model(models, kModelId);
  // With the display name "Cell and Molecular Biology" the title is "Quendra Cell and Molecular
  // Biology".
  return model ? "Quendra " + model->display : "Quendra";
}

std::string data_window_title() { return data_window_title(data_catalogue()); }

// --- model index ---------------------------------------------------------------------------

namespace {

// The order must match the switch in data_parse_model_index. Only id, display and caps are
// required; the others keep the defaults of ModelIndex when absent.
constexpr std::array<FieldRule, 6> kIndexFields = {{{"id", true},
                                                    {"dist", false},
                                                    {"display", true},
                                                    {"version", false},
                                                    {"caps", true},
                                                    {"explain", false}}};
// The order must match the switch in read_cap. `name` stands first and is the only required field,
// which agrees with the minimum of one element in kCapRules.
constexpr std::array<FieldRule, 11> kCapFields = {{{"name", true},
                                                   {"kind", false},
                                                   {"purpose", false},
                                                   {"eq", false},
                                                   {"math", false},
                                                   {"conditions", false},
                                                   {"cond_math", false},
                                                   {"outputs", false},
                                                   {"question", false},
                                                   {"target", false},
                                                   {"example", false}}};
constexpr std::array<FieldRule, 3> kOutputFields = {
    {{"symbol", false}, {"meaning", false}, {"unit", false}}};
constexpr std::array<FieldRule, 2> kExplainFields = {{{"standard", false}, {"short", false}}};
// With the array form off, the minimum of 0 is not consulted. In these four rule sets
// refuse_repeats covers the record's own members; the maps inside it, read by read_map and
// read_example, do not refuse repeats.
constexpr RecordRules kIndexRules = {"ModelIndex", false, 0, true};
constexpr RecordRules kCapRules = {"CapData", true, 1, true};
constexpr RecordRules kOutputRules = {"Output", true, 0, true};
constexpr RecordRules kExplainRules = {"Explain", true, 0, true};

// A style is a whole number from 0 to 255 written with digits only.
bool read_style(Reader& r, const JsonValue& v, uint8_t& out, const std::string& path) {
  const std::string* t = v.as_number_text();
  // At most three digits get through, so a sign, a fraction, an exponent or "1000" is refused as a
  // wrong type before any conversion.
  if (!t || t->empty() || t->size() > 3 || t->find_first_not_of("0123456789") != std::string::npos)
    return r.fail(invalid_type(v, "u8"), path);
  // A failed conversion becomes 256 and so meets the same refusal as a number out of range. "255"
  // passes; "256" gives "invalid value: integer `256`, expected u8".
  const uint64_t n = num_read_unsigned(*t).value_or(256);
  if (n > 255) return r.fail("invalid value: " + describe(v) + ", expected u8", path);
  out = static_cast<uint8_t>(n);
  return true;
}

bool read_run(Reader& r, const JsonValue& v, EqRun& out, const std::string& path) {
  const JsonArray* a = v.as_array();
  if (!a) return r.fail(invalid_type(v, "a tuple of size 2"), path);
  if (a->size() != 2) return r.fail(invalid_length(a->size(), "a tuple of size 2"), path);
  return r.text((*a)[0], out.text, path + "[0]") && read_style(r, (*a)[1], out.style, path + "[1]");
}

bool read_example(Reader& r, const JsonValue& v, std::vector<ExampleValue>& out,
                  const std::string& path) {
  const JsonObject* o = v.as_object();
  if (!o) return r.fail(invalid_type(v, "a map"), path);
  out.clear();
  // A repeated name kept its first place and took the later value.
  for (const JsonMember& m : o->members) {
    const std::string p = path + "." + m.name;
    const JsonArray* a = m.value.as_array();
    if (!a) return r.fail(invalid_type(m.value, "a tuple of size 2"), p);
    if (a->size() != 2) return r.fail(invalid_length(a->size(), "a tuple of size 2"), p);
    // Built apart and added only once both texts have been read. A member "V2": ["10", "mL"]
    // becomes {V2, 10, mL}; a bare number 10 in place of "10" is refused, because the value is
    // kept as text.
    ExampleValue e{m.name, {}, {}};
    if (!r.text((*a)[0], e.value, p + "[0]") || !r.text((*a)[1], e.unit, p + "[1]")) return false;
    out.push_back(std::move(e));
  }
  return true;
}

bool read_output(Reader& r, const JsonValue& v, Output& out, const std::string& path) {
  return r.record(v, kOutputFields, kOutputRules, path,
                  [&](size_t i, const JsonValue& f, const std::string& p) {
                    return r.text(f, i == 0 ? out.symbol : i == 1 ? out.meaning : out.unit, p);
                  });
}

bool read_json_list(Reader& r, const JsonValue& v, std::vector<JsonValue>& out,
                    const std::string& path) {
  out.clear();
  return r.list(v, path, [&](const JsonValue& e, const std::string&) {
    // Elements are stored whatever their kind, nulls included, so the entries of cond_math keep
    // their positions beside those of conditions. They are copied because the parsed document goes
    // away when data_parse_model_index returns.
    out.push_back(e);
    return true;
  });
}

bool read_cap(Reader& r, const JsonValue& v, CapData& out, const std::string& path) {
  return r.record(
      v, kCapFields, kCapRules, path, [&](size_t i, const JsonValue& f, const std::string& p) {
        switch (i) {
          case 0: return r.text(f, out.name, p);
          case 1: return r.text(f, out.kind, p);
          case 2: return r.text(f, out.purpose, p);
          case 3:
            out.eq.clear();
            return r.list(f, p, [&](const JsonValue& e, const std::string& q) {
              out.eq.emplace_back();
              return read_run(r, e, out.eq.back(), q);
            });
          case 4:
            // A null counts as no equation tree. Stored as it is, it would make the optional hold
            // a value, and a caller testing only for presence would take it for a tree.
            if (f.is_null()) {
              out.math.reset();
            } else {
              out.math = f;
            }
            return true;
          case 5: return read_json_list(r, f, out.conditions, p);
          case 6: return read_json_list(r, f, out.cond_math, p);
          case 7:
            out.outputs.clear();
            return r.list(f, p, [&](const JsonValue& e, const std::string& q) {
              out.outputs.emplace_back();
              return read_output(r, e, out.outputs.back(), q);
            });
          case 8: return r.text(f, out.question, p);
          case 9: return r.optional_text(f, out.target, p);
          default: return read_example(r, f, out.example, p);
        }
      });
}

bool read_explain(Reader& r, const JsonValue& v, Explain& out, const std::string& path) {
  return r.record(v, kExplainFields, kExplainRules, path,
                  [&](size_t i, const JsonValue& f, const std::string& p) {
                    return r.optional_text(f, i == 0 ? out.standard : out.short_text, p);
                  });
}

// Reads a map from capability id to records; a repeated id keeps the later
// record.
template <class T, class ReadOne>
bool read_map(Reader& r, const JsonValue& v, PackNameMap<T>& out, const std::string& path,
              ReadOne&& read_one) {
  const JsonObject* o = v.as_object();
  if (!o) return r.fail(invalid_type(v, "a map"), path);
  out.clear();
  for (const JsonMember& m : o->members) {
    // A fresh record for each member, so that fields absent from one capability take their
    // defaults and not the values of the capability read before it.
    T record;
    if (!read_one(r, m.value, record, path + "." + m.name)) return false;
    out.insert_or_assign(m.name, std::move(record));
  }
  return true;
}

}  // namespace

std::optional<ModelIndex> data_parse_model_index(std::string_view text, std::string* why) {
  try {
    JsonParseResult doc = json_parse(text);
    if (!doc.ok()) {
      if (why) *why = doc.error();
      return std::nullopt;
    }
    Reader r;
    // Filled locally and returned only when the whole document has been read, so a caller gets a
    // complete index or nullopt, not a half-filled one.
    ModelIndex index;
    const bool ok = r.record(*doc, kIndexFields, kIndexRules, "$",
                             [&](size_t i, const JsonValue& f, const std::string& p) {
                               switch (i) {
                                 case 0: return r.text(f, index.id, p);
                                 case 1: return r.text(f, index.dist, p);
                                 case 2: return r.text(f, index.display, p);
                                 case 3: return r.text(f, index.version, p);
                                 case 4: return read_map(r, f, index.caps, p, read_cap);
                                 default: return read_map(r, f, index.explain, p, read_explain);
                               }
                             });
    if (!ok) {
      if (why) *why = r.error();
      return std::nullopt;
    }
    return index;
  } catch (const std::bad_alloc&) {
    if (why) *why = "out of memory";
    return std::nullopt;
  }
}

ModelIndex data_load_model_index(std::string_view text) {
  // No `why` is passed, so the reason for a failure is lost here. The empty index has empty maps,
  // and lookups in it give nullptr as for an unknown capability.
  std::optional<ModelIndex> index = data_parse_model_index(text);
  return index ? std::move(*index) : ModelIndex{};
}

const CapData* data_index_capability(const ModelIndex& index, std::string_view capability_id) {
  auto it = index.caps.find(capability_id);
  // The pointer leads into `index` and is good only while that index lives and its map is left
  // unchanged.
  return it == index.caps.end() ? nullptr : &it->second;
}

const Explain* data_index_explain(const ModelIndex& index, std::string_view capability_id) {
  auto it = index.explain.find(capability_id);
  return it == index.explain.end() ? nullptr : &it->second;
}

const ExampleValue* data_example_value(const CapData& cap, std::string_view input_name) {
  for (const ExampleValue& e : cap.example)
    if (e.name == input_name) return &e;
  return nullptr;
}

// --- model table ------------------------------------------------------------------------------

namespace {

// Sizes both the table and the array of index cells, so that a position in one is valid in the
// other. Adding a model means raising this together with the table's entries.
constexpr size_t kModelTableSize = 1;

// One lazily read index with the flag that guards it. A once_flag can be neither copied nor moved,
// so the cells live in a fixed static array.
struct IndexCell {
  std::once_flag once;
  ModelIndex index;
};

}  // namespace

std::span<const ModelEntry> data_model_table() {
  // Static, because the returned span and the entries found through it must outlast the call. Only
  // the address of the model accessor is stored; the model itself is not built here.
  static const std::array<ModelEntry, kModelTableSize> table = {
      {{kModelId, &cmb::bio_model, kModelIndexJson}}};
  return table;
}

const ModelEntry* data_model_entry(std::string_view model_id) {
  for (const ModelEntry& e : data_model_table())
    if (e.id == model_id) return &e;
  return nullptr;
}

const ModelIndex* data_model_index(std::string_view model_id) {
  const std::span<const ModelEntry> table = data_model_table();
  for (size_t i = 0; i < table.size(); ++i) {
    if (table[i].id != model_id) continue;
    // Shared by all calls; cells[i] belongs to table[i], so each model's index is read separately,
    // when it is first asked for.
    static std::array<IndexCell, kModelTableSize> cells;
    IndexCell& cell = cells[i];
    // Callers arriving during the read wait until it is done. A text that does not parse still
    // completes the call with the empty index, so it is not tried again; an exception that escapes
    // would leave the flag unset, and the next caller would retry.
    std::call_once(cell.once, [&] { cell.index = data_load_model_index(table[i].index_text); });
    return &cell.index;
  }
  return nullptr;
}

}  // namespace qd::desktop
