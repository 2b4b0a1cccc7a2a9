// asset_merge.cpp: reads the model-wide file, the topic files and the
// capability files, checks that they agree, and assembles the pack, index
// and catalogue. Every member is copied as read (the JSON module keeps key
// order and number texts), so the documents change only where a file does.
#include "asset_merge.h"

#include "pack/pack.h"
#include "pack/units.h"
#include "pack/units_written.h"

#include <initializer_list>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <utility>

namespace qd {

namespace {

constexpr std::string_view kTopicFile = "topic.json";
constexpr std::string_view kJsonSuffix = ".json";

// The folder that holds a file, and the file's own name.
std::pair<std::string, std::string> split_path(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (slash == std::string::npos || slash == 0) return {"", name};
  const size_t before = path.find_last_of('/', slash - 1);
  const size_t start = before == std::string::npos ? 0 : before + 1;
  return {path.substr(start, slash - start), name};
}

std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// The first object, depth first, whose member names repeat, as a path such
// as "procedure.inputs[2]"; nullopt when every object's names are unique.
// The reader keeps one member per name, so a repeat would silently drop text.
// The dimension of the kind of the record's input (when `inputs`) or
// output named `name`; nullopt for no such quantity or a plain number.
// `stated`: a plain number counts as of the dimension of the unit its record
// states (a pair may be one; the output a twin repeats may not).
std::optional<Dimension> dim_of(const JsonValue& procedure, const JsonObject* kinds, const JsonValue& name,
                                bool inputs, bool stated = false) {
  if (kinds == nullptr || !name.is_string()) return std::nullopt;
  for (const char* list : {"inputs", "outputs"}) {
    if (!inputs && std::string_view(list) == "inputs") continue;
    const JsonValue* entries = procedure.find(list);
    if (entries == nullptr || !entries->is_array()) continue;
    for (const JsonValue& e : *entries->as_array()) {
      const JsonValue* symbol = e.find("symbol");
      const JsonValue* kind = e.find("kind");
      if (symbol == nullptr || *symbol != name || kind == nullptr || !kind->is_string()) continue;
      if (const JsonValue* k = kinds->find(*kind->as_string())) return units_dim_from_texts(pack_read_text_list(*k, "dim"));
      // A plain number whose record states its unit ("G1 duration in
      // hours") is of that unit's dimension.
      const JsonValue* display = e.find("display_unit");
      if (!stated || display == nullptr || !display->is_string()) return std::nullopt;
      const std::optional<WrittenUnit> stated = units_read_written(*display->as_string());
      if (!stated || stated->counted != Counted::none || stated->unit.dim.is_none()) return std::nullopt;
      return stated->unit.dim;
    }
  }
  return std::nullopt;
}

std::optional<std::string> repeated_names_at(const JsonValue& v, const std::string& at) {
  if (const JsonObject* o = v.as_object()) {
    if (o->repeated_names) return at.empty() ? std::string("the top level") : at;
    for (const JsonMember& m : o->members) {
      if (auto found = repeated_names_at(m.value, at.empty() ? m.name : at + "." + m.name))
        return found;
    }
  } else if (const JsonArray* a = v.as_array()) {
    for (size_t i = 0; i < a->size(); ++i) {
      if (auto found = repeated_names_at((*a)[i], at + "[" + std::to_string(i) + "]"))
        return found;
    }
  }
  return std::nullopt;
}

// A topic folder: its topic file and its capability files by id.
struct Folder {
  const AssetText* topic = nullptr;
  std::map<std::string, const AssetText*> caps;
};

class Merger {
 public:
  explicit Merger(const AssetText& model) : model_(model) {}

  AssetDocuments run(const std::vector<AssetText>& files);

 private:
  bool fail(const std::string& path, const std::string& what) {
    if (error_.empty()) error_ = path + ": " + what;
    return false;
  }
  bool parse(const AssetText& file, JsonValue& out);
  bool check_members(const AssetText& file, const JsonObject& o,
                     std::initializer_list<std::string_view> required,
                     std::initializer_list<std::string_view> optional);
  bool empty_slot(const JsonObject& o, std::string_view section, std::string_view name,
                  JsonKind kind);
  bool read_model();
  bool sort_files(const std::vector<AssetText>& files);
  bool merge_topic(const std::string& folder_name);
  bool read_capability(const AssetText& file, const std::string& id, JsonValue& out);
  bool check_agreement(const AssetText& file, const JsonValue& procedure, const JsonValue& record);
  bool check_example_unit(const AssetText& file, const std::string& name, const JsonValue& kind,
                          const JsonValue& example);
  bool check_ranges(const AssetText& file, const JsonValue& procedure);

  const AssetText& model_;
  std::string error_;
  JsonValue model_doc_;
  std::vector<std::string> topic_order_;
  std::map<std::string, Folder> folders_;
  std::map<std::string, std::string> listed_by_;  // capability id -> topic file that lists it
  // The documents being built.
  JsonValue pack_, index_;
  JsonArray cat_topics_;
};

bool Merger::parse(const AssetText& file, JsonValue& out) {
  JsonParseResult r = json_parse(file.text);
  if (!r.ok()) return fail(file.path, r.error());
  if (!r->is_object()) return fail(file.path, "the file must hold one JSON object");
  if (auto at = repeated_names_at(*r, "")) return fail(file.path, "a member name is repeated in " + *at);
  out = std::move(*r);
  return true;
}

// Every required member is present, and no member is outside both lists: a
// misspelt member would otherwise drop its content without a word.
bool Merger::check_members(const AssetText& file, const JsonObject& o,
                           std::initializer_list<std::string_view> required,
                           std::initializer_list<std::string_view> optional) {
  for (std::string_view name : required) {
    if (!o.find(name)) return fail(file.path, "member " + quoted(name) + " is missing");
  }
  for (const JsonMember& m : o.members) {
    bool known = false;
    for (std::string_view name : required) known = known || m.name == name;
    for (std::string_view name : optional) known = known || m.name == name;
    if (!known) return fail(file.path, "member " + quoted(m.name) + " is not expected");
  }
  return true;
}

// The model-wide sections hold the merged members empty, at the place where
// the document has them, so that the key order is the file's.
bool Merger::empty_slot(const JsonObject& o, std::string_view section, std::string_view name,
                        JsonKind kind) {
  const JsonValue* v = o.find(name);
  const bool empty = v && v->kind() == kind &&
                     (kind == JsonKind::Array ? v->as_array()->empty() : v->as_object()->empty());
  if (empty) return true;
  return fail(model_.path, std::string(section) + "." + std::string(name) + " must be an empty " +
                               (kind == JsonKind::Array ? "array" : "object") +
                               ": the capability files fill it");
}

bool Merger::read_model() {
  if (!parse(model_, model_doc_)) return false;
  const JsonObject& m = *model_doc_.as_object();
  if (!check_members(model_, m, {"topics", "pack", "index"}, {})) return false;
  const JsonValue* topics = m.find("topics");
  if (!topics->is_array()) return fail(model_.path, "topics must be an array of folder names");
  for (const JsonValue& t : *topics->as_array()) {
    if (!t.is_string() || t.as_string()->empty())
      return fail(model_.path, "topics must be an array of folder names");
    if (folders_.count(*t.as_string()))
      return fail(model_.path, "topic folder " + quoted(*t.as_string()) + " is listed twice");
    topic_order_.push_back(*t.as_string());
    folders_[*t.as_string()];
  }
  pack_ = *m.find("pack");
  index_ = *m.find("index");
  if (!pack_.is_object()) return fail(model_.path, "pack must be an object");
  if (!index_.is_object()) return fail(model_.path, "index must be an object");
  const JsonObject& p = *pack_.as_object();
  const JsonObject& x = *index_.as_object();
  // A kind's plausible scale reads as the loader reads it, which would take
  // a malformed one as none.
  if (const JsonValue* kinds = p.find("kinds"); kinds != nullptr && kinds->is_object()) {
    for (const JsonMember& kind : kinds->as_object()->members) {
      const JsonValue* scale = kind.value.find("plausible");
      if (scale == nullptr) continue;
      const ExprResult<std::optional<InputRange>> read = pack_read_range(*scale, "plausible");
      if (!read.ok()) return fail(model_.path, "pack.kinds." + kind.name + "." + read.error());
      if (!*read) return fail(model_.path, "pack.kinds." + kind.name + ".plausible must not be null");
    }
  }
  if (!empty_slot(p, "pack", "procedures", JsonKind::Array) ||
      !empty_slot(p, "pack", "forms", JsonKind::Array) ||
      !empty_slot(x, "index", "topics", JsonKind::Array) ||
      !empty_slot(x, "index", "caps", JsonKind::Object) ||
      !empty_slot(x, "index", "explain", JsonKind::Object))
    return false;
  // The catalogue entry repeats these index members.
  for (std::string_view name : {"id", "display", "field", "summary", "version"}) {
    const JsonValue* v = x.find(name);
    if (!v || !v->is_string())
      return fail(model_.path, "index." + std::string(name) + " must be a text");
  }
  return true;
}

bool Merger::sort_files(const std::vector<AssetText>& files) {
  std::map<std::string, const AssetText*> by_id;
  for (const AssetText& file : files) {
    auto [folder, name] = split_path(file.path);
    auto it = folders_.find(folder);
    if (it == folders_.end())
      return fail(file.path, "folder " + quoted(folder) + " is not a topic listed in " + model_.path);
    if (name == kTopicFile) {
      if (it->second.topic) return fail(file.path, "the topic file is given twice");
      it->second.topic = &file;
      continue;
    }
    if (name.size() <= kJsonSuffix.size() || !name.ends_with(kJsonSuffix))
      return fail(file.path, "a capability file is named <capability id>.json");
    const std::string id = name.substr(0, name.size() - kJsonSuffix.size());
    if (auto [seen, fresh] = by_id.emplace(id, &file); !fresh)
      return fail(file.path, "capability " + id + " is also defined by " + seen->second->path);
    it->second.caps[id] = &file;
  }
  return true;
}

bool Merger::read_capability(const AssetText& file, const std::string& id, JsonValue& out) {
  if (!parse(file, out)) return false;
  const JsonObject& c = *out.as_object();
  if (!check_members(file, c, {"procedure", "forms", "index"}, {"explain"})) return false;
  const JsonValue* procedure = c.find("procedure");
  const JsonValue* forms = c.find("forms");
  const JsonValue* record = c.find("index");
  const JsonValue* explain = c.find("explain");
  if (!procedure->is_object()) return fail(file.path, "procedure must be an object");
  if (!forms->is_array()) return fail(file.path, "forms must be an array");
  if (!record->is_object()) return fail(file.path, "index must be an object");
  if (explain && !explain->is_object()) return fail(file.path, "explain must be an object");

  // The pack, the index and the catalogue name one capability alike.
  const JsonValue* key = procedure->find("key");
  if (!key || !key->is_string() || *key->as_string() != id)
    return fail(file.path, "procedure.key must be " + quoted(id) + ", the file's name");
  // The title is the procedure's name; the catalogue takes it, and the
  // kind, from the index record.
  const JsonValue* title = procedure->find("name");
  if (!title || !title->is_string()) return fail(file.path, "procedure.name must be a text");
  const JsonValue* shown = record->find("name");
  if (!shown || *shown != *title)
    return fail(file.path, "index.name must be " + quoted(*title->as_string()) + ", the procedure's name");
  const JsonValue* kind = record->find("kind");
  if (!kind || !kind->is_string()) return fail(file.path, "index.kind must be a text");
  for (size_t i = 0; i < forms->as_array()->size(); ++i) {
    const JsonValue& form = (*forms->as_array())[i];
    const std::string at = "forms[" + std::to_string(i) + "]";
    if (!form.is_object()) return fail(file.path, at + " must be an object");
    // A form without a key is one that does not solve (a missing input, an
    // unknown name); one with a key must name this capability.
    const JsonValue* form_key = form.find("key");
    if (form_key && (!form_key->is_string() || *form_key->as_string() != id))
      return fail(file.path, at + ".key must be " + quoted(id));
  }
  // What a capability measures, where it says: one kind of molecule.
  if (const JsonValue* measures = procedure->find("measures")) {
    const std::string* kind_measured = measures->as_string();
    if (kind_measured == nullptr || (*kind_measured != "protein" && *kind_measured != "nucleic acid"))
      return fail(file.path, "procedure.measures must be \"protein\" or \"nucleic acid\"");
  }
  return check_ranges(file, *procedure) && check_agreement(file, *procedure, *record);
}

// A physical range, a plausible scale or the range a rule holds for,
// declared for an input or an output, reads as the loader reads it: the
// loader would take a malformed one as none, without a word.
bool Merger::check_ranges(const AssetText& file, const JsonValue& procedure) {
  const auto check = [&](std::string_view list, std::initializer_list<const char*> members) {
    const JsonValue* records = procedure.find(list);
    if (records == nullptr || !records->is_array()) return true;
    for (size_t i = 0; i < records->as_array()->size(); ++i) {
      const std::string at = "procedure." + std::string(list) + "[" + std::to_string(i) + "].";
      for (const char* member : members) {
        const JsonValue* range = (*records->as_array())[i].find(member);
        if (range == nullptr) continue;
        const ExprResult<std::optional<InputRange>> read = pack_read_range(*range, member);
        if (!read.ok()) return fail(file.path, at + read.error());
        if (!*read) return fail(file.path, at + member + " must not be null");
      }
    }
    return true;
  };
  return check("inputs", {"range", "plausible", "holds"}) && check("outputs", {"range", "plausible"});
}

// The index record repeats what the pack says of the capability for the
// desktop (conditions, worked question, outputs, example inputs); a change
// made on one side only is caught here rather than on a page.
bool Merger::check_agreement(const AssetText& file, const JsonValue& procedure,
                             const JsonValue& record) {
  const JsonValue none = JsonArray{};
  auto member = [&none](const JsonValue& v, std::string_view name) -> const JsonValue& {
    const JsonValue* m = v.find(name);
    return m ? *m : none;
  };
  if (member(record, "conditions") != member(procedure, "assumptions"))
    return fail(file.path, "index.conditions must equal procedure.assumptions");
  const JsonArray* templates = member(procedure, "templates").as_array();
  const JsonValue* question = record.find("question");
  if (templates && !templates->empty() && question && *question != templates->front())
    return fail(file.path, "index.question must be the first of procedure.templates");

  const JsonArray* outputs = member(procedure, "outputs").as_array();
  const JsonArray* shown = member(record, "outputs").as_array();
  if (!outputs || !shown || outputs->size() != shown->size())
    return fail(file.path, "index.outputs must list procedure.outputs one for one");
  const JsonObject* kinds = pack_.find("kinds") ? pack_.find("kinds")->as_object() : nullptr;
  for (size_t i = 0; i < outputs->size(); ++i) {
    const JsonValue& out = (*outputs)[i];
    const JsonValue& row = (*shown)[i];
    const std::string at = "[" + std::to_string(i) + "]";
    if (member(out, "symbol") != member(row, "symbol") || member(out, "meaning") != member(row, "meaning"))
      return fail(file.path, "index.outputs" + at + " must have the symbol and meaning of procedure.outputs" + at);
    // A plain number has no unit; any other kind shows its SI unit.
    const JsonValue& kind = member(out, "kind");
    JsonValue unit("");
    if (!kind.is_string() || *kind.as_string() != "number") {
      const JsonValue* k = kind.is_string() && kinds ? kinds->find(*kind.as_string()) : nullptr;
      if (!k) return fail(file.path, "procedure.outputs" + at + ".kind is no kind of " + model_.path);
      unit = member(*k, "unit");
    }
    if (member(row, "unit") != unit)
      return fail(file.path, "index.outputs" + at + ".unit must be the SI unit of its kind, " +
                                 json_write(unit));
    // The unit a twin is shown in reads as the loader reads it; the loader
    // would stop on it at start-up instead.
    std::optional<Dimension> dim;
    if (const JsonValue* k = kind.is_string() && kinds ? kinds->find(*kind.as_string()) : nullptr)
      dim = units_dim_from_texts(pack_read_text_list(*k, "dim"));
    const ExprResult<std::optional<std::string>> shown = pack_read_display_unit(out, dim ? &*dim : nullptr);
    if (!shown.ok()) return fail(file.path, "procedure.outputs" + at + "." + shown.error());
    // A pair is read against a quantity of the record of its own dimension;
    // a twin repeats an output of the record in its stated unit.
    // A pair names one quantity, or lists several (the first deciding the
    // unit), each of the output's dimension (a plain number's, that of the
    // unit it states).
    if (member(out, "pair") != none) {
      const std::optional<Dimension> own = dim ? dim : dim_of(procedure, kinds, member(out, "symbol"), false, true);
      const JsonValue& pair = member(out, "pair");
      std::vector<const JsonValue*> names;
      if (const JsonArray* list = pair.as_array()) {
        for (const JsonValue& name : *list) names.push_back(&name);
      } else {
        names.push_back(&pair);
      }
      bool fits = !names.empty();
      for (const JsonValue* name : names) {
        const std::optional<Dimension> pair_dim = dim_of(procedure, kinds, *name, true, true);
        fits = fits && own && pair_dim && *pair_dim == *own && *name != member(out, "symbol");
      }
      if (!fits)
        return fail(file.path, "procedure.outputs" + at + ".pair must name inputs or outputs of its dimension");
    }
    if (member(out, "repeats") != none) {
      const std::optional<Dimension> base = dim_of(procedure, kinds, member(out, "repeats"), false);
      const std::optional<WrittenUnit> stated =
          shown->has_value() ? units_read_written(**shown) : std::optional<WrittenUnit>();
      if (!base || !stated || stated->counted != Counted::none || stated->unit.dim != *base)
        return fail(file.path, "procedure.outputs" + at + ".repeats must name an output of its display_unit's dimension");
    }
  }

  if (const JsonObject* example = member(record, "example").as_object()) {
    for (const JsonMember& m : example->members) {
      const JsonValue* input = nullptr;
      if (const JsonArray* inputs = member(procedure, "inputs").as_array()) {
        for (const JsonValue& in : *inputs) {
          if (!input && member(in, "symbol") == JsonValue(m.name)) input = &in;
        }
      }
      if (!input)
        return fail(file.path, "index.example names " + quoted(m.name) + ", which is no input of the procedure");
      if (!check_example_unit(file, m.name, member(*input, "kind"), m.value)) return false;
    }
  }
  return true;
}

// A worked example may give its value in the unit people use ("3000" "rpm")
// rather than in SI; the form then shows that unit. It must be a unit of the
// input's kind, or the form would prefill a value that cannot compute.
bool Merger::check_example_unit(const AssetText& file, const std::string& name,
                                const JsonValue& kind, const JsonValue& example) {
  const JsonArray* pair = example.as_array();
  const std::string at = "index.example." + name;
  if (!pair || pair->size() != 2 || !(*pair)[0].is_string() || !(*pair)[1].is_string())
    return fail(file.path, at + " must be [value text, unit text]");
  const std::string& unit = *(*pair)[1].as_string();
  if (unit.empty()) return true;
  const JsonObject* kinds = pack_.find("kinds") ? pack_.find("kinds")->as_object() : nullptr;
  const JsonValue* k = kind.is_string() && kinds ? kinds->find(*kind.as_string()) : nullptr;
  const JsonValue* si = k ? k->find("unit") : nullptr;
  const UnitResult given = units_parse_unit(unit);
  const UnitResult wanted = si && si->is_string() ? units_parse_unit(*si->as_string()) : UnitResult(std::string());
  if (!given.ok() || !wanted.ok() || given->dim != wanted->dim)
    return fail(file.path, at + " has the unit " + quoted(unit) + ", which is no unit of the input's kind");
  return true;
}

bool Merger::merge_topic(const std::string& folder_name) {
  const Folder& folder = folders_.at(folder_name);
  if (!folder.topic)
    return fail(model_.path, "topic folder " + quoted(folder_name) + " has no " + std::string(kTopicFile));
  const AssetText& topic_file = *folder.topic;
  JsonValue topic;
  if (!parse(topic_file, topic)) return false;
  const JsonObject& t = *topic.as_object();
  if (!check_members(topic_file, t, {"name", "caps"}, {"pack_order"})) return false;
  const JsonValue* name = t.find("name");
  const JsonValue* caps = t.find("caps");
  if (!name->is_string()) return fail(topic_file.path, "name must be a text");
  if (!caps->is_array()) return fail(topic_file.path, "caps must be an array");

  // Display order: the ids as listed, each with its file.
  std::vector<std::string> display;
  std::map<std::string, JsonValue> built;  // the capability files by id
  for (const JsonValue& listed : *caps->as_array()) {
    if (!listed.is_string()) return fail(topic_file.path, "caps must be an array of capability ids");
    const std::string& id = *listed.as_string();
    if (auto [seen, fresh] = listed_by_.emplace(id, topic_file.path); !fresh)
      return fail(topic_file.path, "capability " + id + " is already listed in " + seen->second);
    display.push_back(id);
    auto it = folder.caps.find(id);
    if (it == folder.caps.end())
      return fail(topic_file.path, "capability " + id + " has no file " + id + std::string(kJsonSuffix));
    if (!read_capability(*it->second, id, built[id])) return false;
  }
  for (const auto& [id, file] : folder.caps) {
    if (!built.count(id))
      return fail(file->path, "capability " + id + " is not listed in " + topic_file.path);
  }

  // Pack order: as given, else display order. It must name each capability
  // file once, so that no procedure is dropped or doubled.
  std::vector<std::string> pack_order;
  if (const JsonValue* given = t.find("pack_order")) {
    if (!given->is_array()) return fail(topic_file.path, "pack_order must be an array of ids");
    std::set<std::string> seen;
    for (const JsonValue& v : *given->as_array()) {
      if (!v.is_string()) return fail(topic_file.path, "pack_order must be an array of ids");
      const std::string& id = *v.as_string();
      if (!built.count(id))
        return fail(topic_file.path, "pack_order names " + id + ", which has no capability file");
      if (!seen.insert(id).second) return fail(topic_file.path, "pack_order names " + id + " twice");
      pack_order.push_back(id);
    }
    for (const auto& [id, cap] : built) {
      if (!seen.count(id)) return fail(topic_file.path, "pack_order leaves out " + id);
    }
  } else {
    for (const std::string& id : display) {
      if (built.count(id)) pack_order.push_back(id);
    }
  }

  JsonArray& procedures = *pack_.as_object()->find("procedures")->as_array();
  JsonArray& forms = *pack_.as_object()->find("forms")->as_array();
  for (const std::string& id : pack_order) {
    const JsonValue& doc = built.at(id);
    procedures.push_back(*doc.find("procedure"));
    // The question reader weighs a question's words against the purpose
    // too: the pack's record carries the index record's, written once.
    if (const JsonValue* purpose = doc.find("index")->find("purpose"); purpose != nullptr && purpose->is_string())
      procedures.back().as_object()->append("purpose", *purpose);
    for (const JsonValue& form : *doc.find("forms")->as_array()) forms.push_back(form);
  }

  JsonObject& index = *index_.as_object();
  JsonArray ids, triples;  // the index's topic list, the catalogue's [id, title, kind]
  for (const std::string& id : display) {
    const JsonValue& doc = built.at(id);
    const JsonValue& record = *doc.find("index");
    ids.emplace_back(id);
    triples.emplace_back(JsonArray{JsonValue(id), *record.find("name"), *record.find("kind")});
    index.find("caps")->as_object()->append(id, record);
    if (const JsonValue* explain = doc.find("explain"))
      index.find("explain")->as_object()->append(id, *explain);
  }
  JsonObject index_topic;
  index_topic.append("name", *name);
  index_topic.append("caps", JsonValue(std::move(ids)));
  index.find("topics")->as_array()->emplace_back(std::move(index_topic));

  JsonObject cat_topic;
  cat_topic.append("name", *name);
  cat_topic.append("caps", JsonValue(std::move(triples)));
  cat_topics_.emplace_back(std::move(cat_topic));
  return true;
}

AssetDocuments Merger::run(const std::vector<AssetText>& files) {
  AssetDocuments out;
  bool ok = read_model() && sort_files(files);
  for (size_t i = 0; ok && i < topic_order_.size(); ++i) ok = merge_topic(topic_order_[i]);
  if (!ok) {
    out.error = error_;
    return out;
  }
  // The family catalogue holds this model's entry alone.
  JsonObject entry;
  for (std::string_view name : {"id", "display", "field", "summary", "version"})
    entry.append(std::string(name), *index_.find(name));
  entry.append("topics", JsonValue(std::move(cat_topics_)));
  out.pack = std::move(pack_);
  out.index = std::move(index_);
  out.catalogue = JsonValue(JsonArray{JsonValue(std::move(entry))});
  return out;
}

}  // namespace

AssetDocuments merge_assets(const AssetText& model, const std::vector<AssetText>& files) {
  return Merger(model).run(files);
}

}  // namespace qd
