// math_tree.h: the math trees of the model index (typeset equations and
// conditions) and their checker. A node is a JSON array whose first element
// is its tag: ["g", [items]] group, ["i", "x"] identifier, ["f", num, den]
// fraction, ["^_", base, sub, sup] scripts, ["d", "(", ")", body] and so on.
//
//   qd::JsonValue tree = *qd::json_parse(R"(["g",[["i","c"],["o","="],["n","1"]]])");
//   if (std::optional<std::string> fault = math_check_tree(tree)) {
//     // show the equation's text runs instead; *fault is e.g. "g: row"
//   }
//
// The layout (math_layout.h) runs only on trees that passed the check, so the
// argument counts accepted here are exactly the ones the layout reads.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "json/json.h"

namespace qd::desktop {

// Checks a whole tree, depth first and arguments left to right, and gives the
// text of the first fault, or nullopt when the tree is well formed:
//   "not a node: {}"                   (the value as compact JSON)
//   "unknown node {} with {} arguments" (tag, argument count)
//   "{}: text"                          (tag; a text argument is missing or not a string)
//   "s: em", "g: row", "m: rows", "m: row"
std::optional<std::string> math_check_tree(const JsonValue& tree);

// The tag of a node, or nullptr when the value is not an array that starts
// with a string.
const std::string* math_node_tag(const JsonValue& node);

// The node's argument i (0 is the first after the tag), or nullptr.
const JsonValue* math_node_arg(const JsonValue& node, size_t i);

// A JSON number's value when its text reads as a finite double; nullopt for
// other values and for numbers beyond the double range such as 1e400.
std::optional<double> math_number_value(const JsonValue& value);

// Whether a value is a JSON number written as an integer (no point, no
// exponent) whose value is 0: the "no bar" flag of a fraction.
bool math_is_integer_zero(const JsonValue& value);

// ["g", items]: a group node made by the typesetter (line chunks, the rest of
// a superscript after a prime).
JsonValue math_make_group_node(JsonArray items);

// Appends every string of a JSON value (a tree, or a whole document: array
// elements and object member values at any depth) to out. The fonts must
// cover these characters; collect them from the parsed document, because its
// text may write them as \u escapes.
void math_collect_texts(const JsonValue& value, std::string& out);

}  // namespace qd::desktop
