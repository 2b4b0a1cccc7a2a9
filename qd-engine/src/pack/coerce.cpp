// Coercion of a raw input to its declared type. The readers it builds on are
// in coerce_read.cpp.
#include "pack/coerce.h"

#include <cmath>
#include <new>

#include "text/ascii.h"
#include "text/num_text.h"
#include "runtime/py_methods.h"
#include "runtime/py_text.h"
#include "text/unicode_text.h"
#include "runtime/pyre.h"
#include "text/unicode_text.h"

namespace qd {
namespace {

constexpr std::string_view kMinusSign = "\u2212";

// 2 to the 53rd: every whole double up to it is one integer and no other.
constexpr double kExactIntegerLimit = 9007199254740992.0;

// The edge forms "A-B 4" (the dash may be U+2013) and "A B 4"; the weight's
// sign may be U+2212. The split pattern cuts a text into edges.
constexpr std::string_view kEdgeSplit = R"([;,]\s*)";
constexpr std::string_view kEdgeDashForm =
    "\\s*([^\\s\\-\u2013]+)\\s*[-\u2013]\\s*([^\\s\\-\u2013]+)"
    "(?:\\s+([-+\u2212]?[\\d.]+(?:[eE][-+]?\\d+)?))?\\s*";
constexpr std::string_view kEdgeSpaceForm =
    "\\s*(\\S+)\\s+(\\S+)(?:\\s+([-+\u2212]?[\\d.]+(?:[eE][-+]?\\d+)?))?\\s*";

CoerceError fail(std::string_view name, std::string_view rest) {
  std::string m;
  m.reserve(name.size() + 2 + rest.size());
  m.append(name);
  m.append(": ");
  m.append(rest);
  return {std::move(m)};
}

// The same with the code a caller may act on, naming the input.
CoerceError refuse(std::string_view name, std::string_view rest, RefusalCode code) {
  CoerceError e = fail(name, rest);
  e.refusal = std::make_shared<const Refusal>(Refusal{code, {std::string(name)}});
  return e;
}

CoerceError no_message() { return {}; }

// Unicode lower case of every character, as str.lower does.
std::optional<std::string> lower_case(std::string_view text) {
  // ASCII text, nearly every choice and answer word: str.lower changes only
  // A to Z there, so no runtime str is needed.
  std::string ascii(text);
  bool is_ascii = true;
  for (char& c : ascii) {
    is_ascii = is_ascii && static_cast<unsigned char>(c) < 0x80;
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  if (is_ascii) return ascii;
  PyResult<PyValue> r = py_str_method(text, "lower", {});
  if (!r.ok() || !r->is(PyTag::Str)) return std::nullopt;
  return r->str();
}

std::optional<CoerceError> check_entry_count(const ProcInput& input, uint64_t count) {
  if (input.min_length && count < *input.min_length) {
    return refuse(input.symbol,
                  "needs at least " + std::to_string(*input.min_length) + " entries, got " + std::to_string(count),
                  RefusalCode::TooFewEntries);
  }
  if (input.max_length && count > *input.max_length) {
    return refuse(input.symbol,
                  "allows at most " + std::to_string(*input.max_length) + " entries, got " + std::to_string(count),
                  RefusalCode::TooManyEntries);
  }
  return std::nullopt;
}

CoerceResult<InputArg> coerce_text(const ProcInput& input, const InputValue& value) {
  if (const std::string* text = value.as_text()) {
    // A text has between a quarter of its bytes and its bytes in
    // characters: counted only when its bytes leave a bound open (a
    // sequence of thousands of letters between 1 and 2,000 is not).
    const uint64_t bytes = text->size();
    const bool within = (!input.min_length || bytes / 4 >= *input.min_length) &&
                        (!input.max_length || bytes <= *input.max_length);
    if (!within) {
      if (std::optional<CoerceError> e = check_entry_count(input, utf8_char_count(*text))) return *e;
    }
    return InputArg::make_text(*text);
  }
  // A JSON string passes as it is, without the counts: only a caller that
  // builds values by hand puts one here.
  if (const JsonValue* json = value.as_json()) {
    if (const std::string* s = json->as_string()) return InputArg::make_text(*s);
  }
  return fail(input.symbol, "expected text, got " + input_value_repr(value));
}

CoerceResult<InputArg> coerce_choice(const ProcInput& input, const InputValue& value) {
  // A text is read where it stands; anything else as its text.
  std::string made;
  const std::string* text = value.as_text();
  if (text == nullptr) text = &(made = input_value_text(value));
  const std::string_view trimmed = trim_white_space(*text);
  // An ASCII text and an ASCII choice are the same in lower case when they
  // differ at most in the case of A to Z: neither is lowered into a text of
  // its own. A choice beyond ASCII may still lower to an ASCII text (the
  // Kelvin sign to "k"), so it is compared the general way.
  const bool ascii_given = is_ascii_text(trimmed);
  std::optional<std::string> given;
  if (!ascii_given) {
    given = lower_case(trimmed);
    if (!given) return no_message();
  }
  for (const std::string& choice : input.choices) {
    if (ascii_given && is_ascii_text(choice)) {
      if (ascii_iequals(choice, trimmed)) return InputArg::make_text(choice);
      continue;
    }
    if (!given) given = lower_case(trimmed);  // ASCII: always lowers
    const std::optional<std::string> lowered = lower_case(choice);
    if (lowered && given && *lowered == *given) return InputArg::make_text(choice);
  }
  std::string listed;
  for (size_t i = 0; i < input.choices.size(); ++i) {
    if (i > 0) listed += ", ";
    listed += input.choices[i];
  }
  return fail(input.symbol, "one of " + listed + "; got " + input_value_repr(value));
}

CoerceResult<InputArg> coerce_boolean(const ProcInput& input, const InputValue& value) {
  if (const JsonValue* json = value.as_json()) {
    if (const bool* b = json->as_bool()) return InputArg::make_bool(*b);
  }
  const std::optional<std::string> word = lower_case(trim_white_space(input_value_text(value)));
  if (word) {
    if (*word == "1" || *word == "true" || *word == "yes") return InputArg::make_bool(true);
    if (*word == "0" || *word == "false" || *word == "no") return InputArg::make_bool(false);
  }
  return fail(input.symbol, "expected true or false, got " + input_value_repr(value));
}

// An integer text (is_integer_text holds) without its separators; nullopt
// only when it lies outside the 64-bit range.
std::optional<int64_t> read_integer_text(std::string_view text) {
  std::string_view t = trim_white_space(text);
  std::string digits;
  digits.reserve(t.size());
  if (t.starts_with(kMinusSign)) {
    digits.push_back('-');
    t.remove_prefix(kMinusSign.size());
  }
  for (char c : t) {
    if (c != ',' && c != '_') digits.push_back(c);
  }
  return parse_strict_int64(digits);
}

CoerceResult<InputArg> coerce_integer(const ProcInput& input, const InputValue& value) {
  const JsonValue* json = value.as_json();
  if (json != nullptr && json->is_bool()) {
    return fail(input.symbol, "expected a whole number, got " + input_value_repr(value));
  }
  // Written only for an input that fails: most are whole numbers.
  auto not_written_exactly = [&] {
    return fail(input.symbol, "expected a whole number written exactly, got " + input_value_repr(value));
  };
  std::optional<int64_t> n;
  if (const int64_t* i = value.as_int()) n = *i;
  if (!n && json != nullptr) {
    if (const std::string* number = json->as_number_text()) n = parse_strict_int64(*number);
  }
  if (!n && value.is_text() && is_integer_text(*value.as_text())) {
    n = read_integer_text(*value.as_text());
    if (!n) return not_written_exactly();
  }
  if (!n) {
    CoerceResult<double> x = coerce_read_number(value, input.symbol);
    if (!x.ok()) return std::move(x).error();
    if (*x != std::trunc(*x) || std::fabs(*x) > kExactIntegerLimit) return not_written_exactly();
    n = static_cast<int64_t>(*x);
  }
  const double as_double = static_cast<double>(*n);
  if (input.min && input.min->value > as_double) {
    return refuse(input.symbol, "must be at least " + input.min->text + ", got " + num_format_sig_digits(as_double, 6),
                  RefusalCode::BelowMinimum);
  }
  if (input.max && as_double > input.max->value) {
    return refuse(input.symbol, "must be at most " + input.max->text + ", got " + num_format_sig_digits(as_double, 6),
                  RefusalCode::AboveMaximum);
  }
  return InputArg::make_int(*n);
}

CoerceResult<InputArg> coerce_vector(const ProcInput& input, const InputValue& value) {
  std::vector<InputValue> entries;
  if (const std::string* text = value.as_text()) {
    // A list that reads whole, the usual case, is read without its entries.
    if (std::optional<std::vector<double>> numbers = coerce_read_number_list(*text)) {
      if (std::optional<CoerceError> e = check_entry_count(input, numbers->size())) return *e;
      return InputArg::make_vector(std::move(*numbers));
    }
    entries = split_list_text(*text);
  } else if (std::optional<std::vector<InputValue>> items = json_array_to_input_values(value)) {
    entries = std::move(*items);
  } else {
    return no_message();
  }
  std::vector<double> numbers;
  numbers.reserve(entries.size());
  for (const InputValue& entry : entries) {
    CoerceResult<double> x = coerce_read_number(entry, input.symbol);
    if (!x.ok()) return std::move(x).error();
    numbers.push_back(*x);
  }
  if (std::optional<CoerceError> e = check_entry_count(input, numbers.size())) return *e;
  return InputArg::make_vector(std::move(numbers));
}

// The rows of a list value: each item of a Json array or object made a row
// by the row rule. nullopt when the value or an item has no row form.
std::optional<std::vector<std::vector<InputValue>>> json_rows(const InputValue& value) {
  std::optional<std::vector<InputValue>> items = json_array_to_input_values(value);
  if (!items) return std::nullopt;
  std::vector<std::vector<InputValue>> rows;
  rows.reserve(items->size());
  for (const InputValue& item : *items) {
    std::optional<std::vector<InputValue>> row = coerce_row_values(item);
    if (!row) return std::nullopt;
    rows.push_back(std::move(*row));
  }
  return rows;
}

CoerceResult<InputArg> coerce_matrix(const ProcInput& input, const InputValue& value) {
  std::vector<std::vector<InputValue>> rows;
  if (const std::string* text = value.as_text()) {
    rows = split_matrix_text(*text);
  } else if (std::optional<std::vector<std::vector<InputValue>>> r = json_rows(value)) {
    rows = std::move(*r);
  } else {
    return no_message();
  }
  InputMatrix matrix;
  matrix.reserve(rows.size());
  for (const std::vector<InputValue>& row : rows) {
    std::vector<double> numbers;
    numbers.reserve(row.size());
    for (const InputValue& entry : row) {
      CoerceResult<double> x = coerce_read_number(entry, input.symbol);
      if (!x.ok()) return std::move(x).error();
      numbers.push_back(*x);
    }
    matrix.push_back(std::move(numbers));
  }
  bool rectangular = !matrix.empty() && !matrix.front().empty();
  for (const std::vector<double>& row : matrix) {
    rectangular = rectangular && row.size() == matrix.front().size();
  }
  if (!rectangular) return fail(input.symbol, "expected a rectangular matrix (rows of equal length)");
  return InputArg::make_matrix(std::move(matrix));
}

// The groups of a full match that took part, in order, as Text values.
std::vector<InputValue> matched_groups(const PyValue& match) {
  const PyMatchObj& m = match.match();
  std::vector<InputValue> row;
  for (size_t g = 1; g < m.spans.size(); ++g) {
    const PyreSpan& span = m.spans[g];
    if (!span.matched()) continue;
    row.push_back(InputValue::from_text(m.subject().substr(span.start, span.end - span.start)));
  }
  return row;
}

// The rows of an edges text: one per piece between ";" and ",", read by the
// dash form, else the space form. A piece that neither reads is the message.
CoerceResult<std::vector<std::vector<InputValue>>> edge_text_rows(std::string_view name,
                                                                 std::string_view text) {
  PyResult<PyValue> split = pyre_compile(kEdgeSplit);
  PyResult<PyValue> dash = pyre_compile(kEdgeDashForm);
  PyResult<PyValue> space = pyre_compile(kEdgeSpaceForm);
  if (!split.ok() || !dash.ok() || !space.ok()) return no_message();
  PyResult<PyValue> pieces =
      pyre_split(split->pattern(), py_str_new(std::string(trim_white_space(text))), 0);
  if (!pieces.ok() || !pieces->is(PyTag::List)) return no_message();
  std::vector<std::vector<InputValue>> rows;
  const PyListObj& list = pieces->list();
  PySharedBorrow borrow(pieces->list().borrow);
  for (const PyValue& piece : list.items) {
    if (!piece.is(PyTag::Str)) return no_message();
    const std::string_view trimmed = trim_white_space(piece.str());
    if (trimmed.empty()) continue;
    PyResult<PyValue> m = pyre_search(dash->pattern(), "fullmatch", piece, 0);
    if (!m.ok()) return no_message();
    if (m->is(PyTag::None)) {
      m = pyre_search(space->pattern(), "fullmatch", piece, 0);
      if (!m.ok()) return no_message();
    }
    if (m->is(PyTag::None)) {
      return fail(name, "cannot read the edge " + py_str_repr(text_excerpt(trimmed, kShownValueChars)) +
                            "; write 'A-B 4' or 'A B 4'");
    }
    rows.push_back(matched_groups(*m));
  }
  return rows;
}

CoerceResult<InputArg> coerce_edges(const ProcInput& input, const InputValue& value) {
  std::vector<std::vector<InputValue>> rows;
  if (const std::string* text = value.as_text()) {
    CoerceResult<std::vector<std::vector<InputValue>>> r = edge_text_rows(input.symbol, *text);
    if (!r.ok()) return std::move(r).error();
    rows = std::move(*r);
  } else if (std::optional<std::vector<std::vector<InputValue>>> r = json_rows(value)) {
    rows = std::move(*r);
  } else {
    return no_message();
  }
  std::vector<Edge> edges;
  edges.reserve(rows.size());
  bool weighted = false, unweighted = false;
  for (const std::vector<InputValue>& row : rows) {
    if (row.size() != 2 && row.size() != 3) {
      return fail(input.symbol,
                  "each edge is (u, v) or (u, v, weight); got " + input_values_repr(row));
    }
    Edge edge;
    edge.u = std::string(trim_white_space(input_value_text(row[0])));
    edge.v = std::string(trim_white_space(input_value_text(row[1])));
    if (edge.u.empty() || edge.v.empty()) {
      return fail(input.symbol, "an edge needs two node names; got " + input_values_repr(row));
    }
    if (row.size() == 3) {
      CoerceResult<double> w = coerce_read_number(row[2], input.symbol);
      if (!w.ok()) return std::move(w).error();
      edge.weight = *w;
      weighted = true;
    } else {
      unweighted = true;
    }
    edges.push_back(std::move(edge));
  }
  if (weighted && unweighted) return fail(input.symbol, "give a weight for every edge or for none");
  if (std::optional<CoerceError> e = check_entry_count(input, edges.size())) return *e;
  return InputArg::make_edges(std::move(edges));
}

CoerceResult<InputArg> coerce_by_type(const ProcInput& input, const InputValue& value) {
  switch (input.type) {
    case InputType::Text: return coerce_text(input, value);
    case InputType::Choice: return coerce_choice(input, value);
    case InputType::Integer: return coerce_integer(input, value);
    case InputType::Boolean: return coerce_boolean(input, value);
    case InputType::Vector: return coerce_vector(input, value);
    case InputType::Matrix: return coerce_matrix(input, value);
    case InputType::Edges: return coerce_edges(input, value);
    case InputType::Number:  // read as a quantity by solve, never coerced
    case InputType::Unknown: break;
  }
  return fail(input.symbol, "unknown input type " + py_str_repr(input.type_name));
}

}  // namespace

CoerceResult<InputArg> coerce_input(const ProcInput& input, const InputValue& value) {
  // The lists grow with the input's size; running out of memory on a huge
  // input fails this input (without a sentence of its own), not the program.
  try {
    return coerce_by_type(input, value);
  } catch (const std::bad_alloc&) {
    return no_message();
  }
}

}  // namespace qd
