// explain.h: filling an answer's explanation template, and the display text
// of a JSON value that the desktop's result lines use as well.
//
//   JsonValue ctx = *json_parse(R"({"inputs": {"x": {"value": 2.5, "unit": "mol/L"}},
//                                   "outputs": {"t": {"value": 12, "unit": "s"}}})");
//   explain_fill("{in:x} gives {out:t}", ctx)     -> "2.5 mol/L gives 12 s"
//   explain_fill("in {unit:x}", ctx)              -> "in mol/L"
//   explain_fill("{in:t}", ctx)                   -> nullopt (t is no input)
//   explain_format_value(*json_parse("3.1415927")) -> "3.14159"
//
// A field is "{prefix:name}" with the prefix in, out, val or unit and a name
// of ASCII letters, digits and "_" that does not start with a digit; nothing
// else between the braces, not even a blank. Any other brace is plain text.
// A template with a field that cannot be filled gives no text at all, so the
// caller can offer another template instead of a half-filled sentence.
//
// Plain functions without state, safe on any thread.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "json/json.h"

namespace qd {

enum class ExplainPrefix : unsigned char {
  In,    // looked up among the inputs
  Out,   // among the outputs
  Val,   // outputs first, then inputs
  Unit,  // like val, but writes the entry's unit only
};

struct ExplainField {
  ExplainPrefix prefix = ExplainPrefix::In;
  std::string_view name;  // points into the text given to explain_parse_field
  // Bytes the field takes after its opening brace: prefix, ":", name, "}".
  size_t length = 0;
};

// The field at the start of `after_brace` (the text right after a "{"), or
// nullopt when that text does not start with one.
std::optional<ExplainField> explain_parse_field(std::string_view after_brace);

// The template with every field replaced by its entry's value and unit, or
// nullopt when any field cannot be filled. The context's "inputs" and
// "outputs" map names to {"value": any, "unit": text}; either may be missing.
std::optional<std::string> explain_fill(std::string_view text, const JsonValue& context);

// A value as the answer shows it: whole numbers as written ("-0" as "0"),
// other numbers to 6 significant digits, strings unchanged, booleans "yes" or
// "no", lists "[a, b]", {"re", "im"} objects "1 - 2i", other objects
// "{k: v, ...}". nullopt for null and for a list or object holding one.
std::optional<std::string> explain_format_value(const JsonValue& value);

// A JSON number's text read as a double; nullopt for any other kind of value.
std::optional<double> explain_value_number(const JsonValue& value);

}  // namespace qd
