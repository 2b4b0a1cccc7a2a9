// Reading the pack's "terms" groups, and where a phrase occurs in words.
#include "ask/ask_lexicon_terms.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "ask/ask_clauses.h"
#include "text/num_text.h"

namespace qd {
namespace {

// A one-word phrase this long is a stem ("decelerat") and may begin a word;
// a shorter one ("brake") would begin too many unrelated words.
constexpr size_t kStemBytes = 6;

const JsonArray* group_array(const JsonObject& groups, std::string_view name) {
  const JsonValue* v = groups.find(name);
  return v == nullptr ? nullptr : v->as_array();
}

std::string text_or_empty(const JsonValue* v) {
  const std::string* s = v == nullptr ? nullptr : v->as_string();
  return s == nullptr ? std::string() : *s;
}

std::string field_text(const JsonObject& o, std::string_view name) { return text_or_empty(o.find(name)); }

// The texts of a list; elements that are no text are passed over.
std::vector<std::string> text_list(const JsonObject& groups, std::string_view name) {
  std::vector<std::string> out;
  if (const JsonArray* a = group_array(groups, name)) {
    for (const JsonValue& v : *a)
      if (const std::string* s = v.as_string()) out.push_back(*s);
  }
  return out;
}

// A JSON number's text read as a double: an overflowing text reads as an
// infinity, as the runtime's float() would give it. No number: NaN.
double number_or_nan(const JsonValue* v) {
  const std::string* text = v == nullptr ? nullptr : v->as_number_text();
  if (text == nullptr) return std::numeric_limits<double>::quiet_NaN();
  return num_read_double(*text).value_or(std::numeric_limits<double>::quiet_NaN());
}

}  // namespace

LexiconTerms ask_read_lexicon_terms(const JsonValue& terms) {
  LexiconTerms out;
  const JsonObject* groups = terms.as_object();
  if (groups == nullptr) return out;

  out.unsupported = text_list(*groups, "unsupported");
  out.sign = text_list(*groups, "sign");
  out.refine = text_list(*groups, "refine");
  if (const JsonArray* a = group_array(*groups, "context")) {
    for (const JsonValue& v : *a) {
      const JsonObject* o = v.as_object();
      if (o == nullptr) continue;
      out.context.push_back({field_text(*o, "phrase"), field_text(*o, "tag")});
    }
  }
  if (const JsonValue* v = groups->find("kind_tags")) {
    if (const JsonObject* o = v->as_object()) {
      for (const JsonMember& m : o->members) out.kind_tags.emplace_back(m.name, text_or_empty(&m.value));
    }
  }
  if (const JsonArray* a = group_array(*groups, "role_default_tags")) {
    // Unlike the phrase lists, a tag of the wrong type stays, as the empty tag.
    for (const JsonValue& v : *a) out.role_default_tags.push_back(text_or_empty(&v));
  }
  if (const JsonArray* a = group_array(*groups, "implied")) {
    for (const JsonValue& v : *a) {
      const JsonObject* o = v.as_object();
      if (o == nullptr) continue;
      ImpliedTerm t;
      t.phrase = field_text(*o, "phrase");
      t.kind = field_text(*o, "kind");
      if (const JsonValue* role = o->find("role"); role != nullptr && role->is_string()) t.role = *role->as_string();
      t.value = number_or_nan(o->find("value"));
      t.unit = field_text(*o, "unit");
      out.implied.push_back(std::move(t));
    }
  }
  return out;
}

bool lexicon_phrase_occurs(std::string_view phrase, const std::vector<std::string>& words,
                           bool word_start) {
  const std::vector<std::string> parts = phrase_word_list(phrase);
  if (parts.empty() || parts.size() > words.size()) return false;
  if (word_start && parts.size() == 1 && parts.front().size() >= kStemBytes) {
    const std::string& stem = parts.front();
    for (const std::string& w : words)
      if (w.starts_with(stem)) return true;
    return false;
  }
  for (size_t i = 0; i + parts.size() <= words.size(); ++i) {
    size_t k = 0;
    while (k < parts.size() && words[i + k] == parts[k]) ++k;
    if (k == parts.size()) return true;
  }
  return false;
}

}  // namespace qd
