// The explanation-template filler and the value formatter.

#include "solve/explain.h"

#include <cmath>

#include "text/ascii.h"
#include "text/num_text.h"

namespace qd {

namespace {

constexpr size_t kValueDigits = 6;

bool is_name_start(char c) { return is_ascii_letter(c) || c == '_'; }
bool is_name_char(char c) { return is_name_start(c) || is_ascii_digit(c); }

struct PrefixWord {
  std::string_view word;  // with its colon
  ExplainPrefix prefix;
};
constexpr PrefixWord kPrefixes[] = {
    {"in:", ExplainPrefix::In},
    {"out:", ExplainPrefix::Out},
    {"val:", ExplainPrefix::Val},
    {"unit:", ExplainPrefix::Unit},
};

const JsonObject* member_object(const JsonValue& context, std::string_view name) {
  const JsonValue* v = context.find(name);
  return v == nullptr ? nullptr : v->as_object();
}

const JsonValue* lookup(const JsonObject* collection, std::string_view name) {
  return collection == nullptr ? nullptr : collection->find(name);
}

// An entry's unit: absent or null gives "", a string itself, anything else
// its JSON text; "1" means dimensionless and counts as "".
std::string entry_unit(const JsonValue& entry) {
  const JsonValue* unit = entry.find("unit");
  std::string text;
  if (unit == nullptr || unit->is_null()) {
    return text;
  }
  if (const std::string* s = unit->as_string()) {
    text = *s;
  } else {
    text = json_write(*unit);
  }
  if (text == "1") text.clear();
  return text;
}

// Appends the field's text; false when it cannot be filled.
bool fill_field(const ExplainField& field, const JsonObject* inputs, const JsonObject* outputs,
                std::string& out) {
  const JsonValue* entry = nullptr;
  switch (field.prefix) {
    case ExplainPrefix::In:
      entry = lookup(inputs, field.name);
      break;
    case ExplainPrefix::Out:
      entry = lookup(outputs, field.name);
      break;
    case ExplainPrefix::Val:
    case ExplainPrefix::Unit:
      entry = lookup(outputs, field.name);
      if (entry == nullptr) entry = lookup(inputs, field.name);
      break;
  }
  // An entry of the wrong form is not looked for again in the other collection.
  if (entry == nullptr || !entry->is_object()) return false;

  std::string unit = entry_unit(*entry);
  if (field.prefix == ExplainPrefix::Unit) {
    if (unit.empty()) return false;
    out += unit;
    return true;
  }
  const JsonValue* value = entry->find("value");
  if (value == nullptr) return false;
  std::optional<std::string> text = explain_format_value(*value);
  if (!text) return false;
  out += *text;
  if (!unit.empty()) {
    out += ' ';
    out += unit;
  }
  return true;
}

std::optional<std::string> format_number(const std::string& text) {
  if (text.find_first_of(".eE") == std::string::npos) {
    // A whole number keeps every digit; only the sign of zero is dropped.
    if (text == "-0") return std::string("0");
    return text;
  }
  std::optional<double> x = num_read_double(text);
  if (!x) return std::nullopt;
  return num_format_sig_digits(*x, kValueDigits);
}

// {"re": a, "im": b} in either order and nothing else.
bool is_complex_object(const JsonObject& o) {
  if (o.size() != 2) return false;
  const std::string& a = o.members[0].name;
  const std::string& b = o.members[1].name;
  return (a == "re" && b == "im") || (a == "im" && b == "re");
}

std::optional<std::string> format_complex(const JsonObject& o) {
  std::optional<double> re = explain_value_number(*o.find("re"));
  std::optional<double> im = explain_value_number(*o.find("im"));
  if (!re || !im) return std::nullopt;
  // A negative zero imaginary part keeps its minus; NaN counts as "+".
  const bool negative = *im < 0.0 || (*im == 0.0 && std::signbit(*im));
  std::string text = num_format_sig_digits(*re, kValueDigits);
  text += negative ? " - " : " + ";
  text += num_format_sig_digits(std::fabs(*im), kValueDigits);
  text += 'i';
  return text;
}

}  // namespace

std::optional<ExplainField> explain_parse_field(std::string_view after_brace) {
  // The prefix is everything up to the first colon; as no prefix word holds
  // a colon, that is the same as the text starting with "word:".
  for (const PrefixWord& p : kPrefixes) {
    if (!after_brace.starts_with(p.word)) continue;
    const size_t start = p.word.size();
    size_t end = start;
    while (end < after_brace.size() && is_name_char(after_brace[end])) ++end;
    // The name runs to the first "}"; any other character on the way (a
    // blank, a hyphen, a byte outside ASCII) disqualifies the field.
    if (end == start || end >= after_brace.size() || after_brace[end] != '}') return std::nullopt;
    if (!is_name_start(after_brace[start])) return std::nullopt;
    return ExplainField{p.prefix, after_brace.substr(start, end - start), end + 1};
  }
  return std::nullopt;
}

std::optional<std::string> explain_fill(std::string_view text, const JsonValue& context) {
  const JsonObject* inputs = member_object(context, "inputs");
  const JsonObject* outputs = member_object(context, "outputs");

  std::string out;
  out.reserve(text.size() + 32);
  bool complete = true;
  size_t pos = 0;
  while (true) {
    const size_t brace = text.find('{', pos);
    if (brace == std::string_view::npos) {
      out.append(text.substr(pos));
      break;
    }
    out.append(text.substr(pos, brace - pos));
    std::optional<ExplainField> field = explain_parse_field(text.substr(brace + 1));
    if (!field) {
      // Not a field: the brace is text, and what follows it (another brace
      // included) is examined again.
      out += '{';
      pos = brace + 1;
      continue;
    }
    // A field that cannot be filled writes nothing; the scan goes on so the
    // whole template is read, but the result is dropped at the end.
    if (!fill_field(*field, inputs, outputs, out)) complete = false;
    pos = brace + 1 + field->length;
  }
  if (!complete) return std::nullopt;
  return out;
}

std::optional<std::string> explain_format_value(const JsonValue& value) {
  switch (value.kind()) {
    case JsonKind::Null:
      return std::nullopt;
    case JsonKind::Bool:
      return std::string(*value.as_bool() ? "yes" : "no");
    case JsonKind::String:
      return *value.as_string();
    case JsonKind::Number:
      return format_number(*value.as_number_text());
    case JsonKind::Array: {
      std::string text = "[";
      bool first = true;
      for (const JsonValue& element : *value.as_array()) {
        std::optional<std::string> part = explain_format_value(element);
        if (!part) return std::nullopt;
        if (!first) text += ", ";
        first = false;
        text += *part;
      }
      text += ']';
      return text;
    }
    case JsonKind::Object: {
      const JsonObject& o = *value.as_object();
      if (is_complex_object(o)) return format_complex(o);
      std::string text = "{";
      bool first = true;
      for (const JsonMember& m : o.members) {
        std::optional<std::string> part = explain_format_value(m.value);
        if (!part) return std::nullopt;
        if (!first) text += ", ";
        first = false;
        text += m.name;
        text += ": ";
        text += *part;
      }
      text += '}';
      return text;
    }
  }
  return std::nullopt;
}

std::optional<double> explain_value_number(const JsonValue& value) {
  const std::string* text = value.as_number_text();
  if (text == nullptr) return std::nullopt;
  return num_read_double(*text);
}

}  // namespace qd
