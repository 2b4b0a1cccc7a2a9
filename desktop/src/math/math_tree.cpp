/*
 * Validates a math tree by recursive descent and offers the small readers that pick a node apart.
 * check_node looks at the tag, tests the argument count and text arguments itself, and hands child
 * nodes to helpers that call back into it. An empty optional means no fault; the first fault found
 * is returned unchanged through every level, so the order of the tests decides which message the
 * caller sees. The functions share no state, and the pointers they return point into the JSON
 * value passed in.
 */
#include "math/math_tree.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace qd::desktop {
namespace {

using Fault = std::optional<std::string>;

Fault not_a_node(const JsonValue& v) { return "not a node: " + json_write(v); }

Fault unknown_node(const std::string& tag, size_t argc) {
  return "unknown node " + tag + " with " + std::to_string(argc) + " arguments";
}

Fault text_fault(const std::string& tag) { return tag + ": text"; }

// Declared ahead because the helpers below and check_node call each other.
Fault check_node(const JsonValue& v);

// A limit of a large operator: null stands for "no limit".
Fault check_optional_node(const JsonValue& v) {
  if (v.is_null()) return std::nullopt;
  return check_node(v);
}

// Checks elements first to first + count - 1 without a bounds test, so the caller must have
// compared the range with the array size.
Fault check_nodes(const JsonArray& a, size_t first, size_t count) {
  for (size_t i = first; i < first + count; ++i) {
    if (Fault f = check_node(a[i])) return f;
  }
  return std::nullopt;
}

// Reads a[1] to a[3], so the caller must have made sure of three arguments. Rows may be empty or
// differ in length; neither is a fault.
Fault check_matrix(const JsonArray& a, const std::string& tag) {
  const JsonArray* rows = a[1].as_array();
  if (rows == nullptr) return std::string("m: rows");
  for (const JsonValue& row : *rows) {
    const JsonArray* cells = row.as_array();
    if (cells == nullptr) return std::string("m: row");
    for (const JsonValue& cell : *cells) {
      if (Fault f = check_node(cell)) return f;
    }
  }
  // The delimiter texts are looked at only after every cell.
  if (!a[2].is_string() || !a[3].is_string()) return text_fault(tag);
  return std::nullopt;
}

Fault check_node(const JsonValue& v) {
  const JsonArray* a = v.as_array();
  if (a == nullptr || a->empty() || !(*a)[0].is_string()) return not_a_node(v);
  const std::string& tag = *(*a)[0].as_string();
  const size_t argc = a->size() - 1;

  // An empty tag also ends here, so the switch can read tag[0] and treat it as the whole tag.
  if (tag.size() != 1) {
    if (tag == "^_" && argc == 3) return check_nodes(*a, 1, 3);
    return unknown_node(tag, argc);
  }
  switch (tag[0]) {
    case 'i': case 'k': case 'n': case 'o': case 'p': case 'r': case 't':
      // The count is tested first because element 1 may not exist. Further arguments are ignored.
      if (argc < 1 || !(*a)[1].is_string()) return text_fault(tag);
      return std::nullopt;
    case 's':
      // Tests whether a number could be read, not its value, so a space of 0 passes.
      if (argc < 1 || !math_number_value((*a)[1])) return std::string("s: em");
      return std::nullopt;
    case 'g': {
      // The inner list has no tag, hence the check from index 0; an empty list passes.
      const JsonArray* items = argc >= 1 ? (*a)[1].as_array() : nullptr;
      if (items == nullptr) return std::string("g: row");
      return check_nodes(*items, 0, items->size());
    }
    case 'f':
      if (argc < 2) return unknown_node(tag, argc);
      // Only the first two arguments must be nodes; a third, if present, is not examined.
      return check_nodes(*a, 1, 2);
    case '^': case '_':
      if (argc != 2) return unknown_node(tag, argc);
      return check_nodes(*a, 1, 2);
    case 'a':
      if (argc != 2) return unknown_node(tag, argc);
      if (!(*a)[1].is_string()) return text_fault(tag);
      return check_node((*a)[2]);
    case 'd':
      if (argc != 3) return unknown_node(tag, argc);
      if (!(*a)[1].is_string() || !(*a)[2].is_string()) return text_fault(tag);
      return check_node((*a)[3]);
    case 'L':
      if (argc != 3) return unknown_node(tag, argc);
      if (!(*a)[1].is_string()) return text_fault(tag);
      if (Fault f = check_optional_node((*a)[2])) return f;
      return check_optional_node((*a)[3]);
    case 'q':
      if (argc < 1) return unknown_node(tag, argc);
      // One argument checks element 1, two or more check elements 1 and 2.
      return check_nodes(*a, 1, argc >= 2 ? 2 : 1);
    case 'm':
      if (argc < 3) return unknown_node(tag, argc);
      return check_matrix(*a, tag);
    default:
      return unknown_node(tag, argc);
  }
}

// Tags are strings too, so ["i","x"] appends "ix". Object keys, numbers, booleans and null add
// nothing.
void collect(const JsonValue& v, std::string& out) {
  if (const std::string* s = v.as_string()) {
    out += *s;
  } else if (const JsonArray* a = v.as_array()) {
    for (const JsonValue& e : *a) collect(e, out);
  } else if (const JsonObject* o = v.as_object()) {
    for (const JsonMember& m : o->members) collect(m.value, out);
  }
}

}  // namespace

std::optional<std::string> math_check_tree(const JsonValue& tree) { return check_node(tree); }

const std::string* math_node_tag(const JsonValue& node) {
  const JsonArray* a = node.as_array();
  if (a == nullptr || a->empty()) return nullptr;
  return (*a)[0].as_string();
}

const JsonValue* math_node_arg(const JsonValue& node, size_t i) {
  const JsonArray* a = node.as_array();
  // Adding 1 to i, rather than subtracting from the size, keeps an empty array from wrapping
  // around. For ["i","x"], i = 0 gives "x" and i = 1 gives nullptr.
  if (a == nullptr || i + 1 >= a->size()) return nullptr;
  return &(*a)[i + 1];
}

std::optional<double> math_number_value(const JsonValue& value) {
  const std::string* text = value.as_number_text();
  if (text == nullptr) return std::nullopt;
  double x = 0.0;
  // from_chars, unlike strtod, ignores the locale's decimal point.
  auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), x);
  // The end test rejects text that is only partly a number.
  if (ec != std::errc() || end != text->data() + text->size() || !std::isfinite(x)) {
    return std::nullopt;
  }
  return x;
}

bool math_is_integer_zero(const JsonValue& value) {
  const std::string* text = value.as_number_text();
  if (text == nullptr) return false;
  std::string_view t = *text;
  // "-0" becomes "0" and matches, while "0.0" and "0e0" do not.
  if (!t.empty() && t[0] == '-') t.remove_prefix(1);
  // JSON integers have no leading zeros, so the only zero is "0" (or "-0").
  return t == "0";
}

JsonValue math_make_group_node(JsonArray items) {
  JsonArray node;
  node.reserve(2);
  node.emplace_back("g");
  node.emplace_back(std::move(items));
  return JsonValue(std::move(node));
}

void math_collect_texts(const JsonValue& tree, std::string& out) { collect(tree, out); }

}  // namespace qd::desktop
