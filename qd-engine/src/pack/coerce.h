// coerce.h: the readers of numbers, whole numbers, lists and matrices that
// users type freely, and the coercion of a raw input to its declared type.
//
//   CoerceResult<double> x = coerce_read_number(InputValue::from_text("1,234.5"), "c");
//   // *x == 1234.5; "abc" gives the message "c: 'abc' is not a number"
//   split_matrix_text("[[1, 2], [3, 4]]")  -> rows ("1", "2") and ("3", "4")
//   CoerceResult<InputArg> a = coerce_input(proc_input, raw);
//   if (!a.ok()) { a.error().message ... }  // no message: the shape does not fit
//
// Typed numbers are read leniently: U+2212 MINUS SIGN counts as "-", a comma
// is a digit-group separator and is dropped (so 1,5 reads 15), underscores
// may stand between digits, and inf and nan are refused where a finite
// number is required. No unit is read here: quantities are solve's.
//
// Every function is pure and may run on any thread. The edge patterns go
// through the calling thread's cache of compiled regular expressions.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "pack/input_arg.h"
#include "pack/input_value.h"
#include "pack/pack.h"
#include "runtime/refusal.h"
#include "text/result.h"

namespace qd {

// Why a raw value does not coerce: a sentence that starts with the input's
// name, without its final full stop; or no message when the value's shape
// does not fit the type at all (a number where a list was expected), and
// the caller words its own sentence.
// A refusal the caller may act on carries its code and the input
// (runtime/refusal.h).
struct CoerceError {
  CoerceError() = default;
  CoerceError(std::optional<std::string> m, std::shared_ptr<const Refusal> r = nullptr)
      : message(std::move(m)), refusal(std::move(r)) {}

  std::optional<std::string> message;
  std::shared_ptr<const Refusal> refusal;

  // The same when their messages are: the refusal is a reading of it.
  friend bool operator==(const CoerceError& a, const CoerceError& b) { return a.message == b.message; }
};

template <class T>
using CoerceResult = Result<T, CoerceError>;

// --- readers (coerce_read.cpp) ---------------------------------------------

// A raw value as a finite double. Failures, each starting with the name:
// "{}: expected a number, got {}" (a JSON boolean), "{}: {} is not a number"
// and "{}: {} is not a finite number" (the value quoted as Python writes it).
CoerceResult<double> coerce_read_number(const InputValue& value, std::string_view name);

// How a "%" after a plain number reads (PercentReading, pack.h): Written for
// an input whose meaning, lower-cased, contains "percent"; Fraction for every
// other input. The loader's reading when the record has one.
PercentReading coerce_percent_reading(const ProcInput& input);

// The plain reading of a number input that has no unit: Int and Float as
// they are, JSON true 1.0 and false 0.0; a text loses all its white space
// ("2 5" reads 25), may end in one "%" (read by `percent`: "0.9 %" is 0.009
// or 0.9), and, when it holds a "/", is the quotient of the parts on either
// side of the first one (a zero divisor is not a number). nullopt: not a
// number. The value may be an infinity or NaN only through a quotient whose
// parts are written inf or nan.
// A number, the usual item, is read inline: an optional<double> that a call
// returns passes through memory (see num_round_sig12); the call is left for
// the other kinds.
std::optional<double> coerce_read_plain_number_general(const InputValue& value, PercentReading percent);
inline std::optional<double> coerce_read_plain_number(const InputValue& value, PercentReading percent) {
  if (const double* x = value.as_float()) return *x;
  if (const int64_t* n = value.as_int()) return static_cast<double>(*n);
  return coerce_read_plain_number_general(value, percent);
}

// Whether a trimmed text, less one leading "+", "-" or U+2212, is ASCII
// digits, "," and "_" beginning with a digit: 1,000, −42, +7, 1__0.
bool is_integer_text(std::string_view text);

// The entries of a list text: trimmed, one enclosing pair of brackets
// removed, split at white space, "," and ";" with empty pieces dropped.
std::vector<InputValue> split_list_text(std::string_view text);

// The numbers of a list text, each entry of split_list_text read as
// coerce_read_number reads it; nullopt when an entry does not read, so that
// the caller reports it through the entries.
std::optional<std::vector<double>> coerce_read_number_list(std::string_view text);
// The same without the case taken first (ASCII pieces of a sign, up to 15
// digits and a point, each read by one division): the path every other
// text takes.
std::optional<std::vector<double>> coerce_read_number_list_general(std::string_view text);

// The rows of a matrix text. A text that begins "[[" loses every bracket at
// both ends and is split into rows only where a "]" meets a "[" across white
// space and at most one comma; any other text is split at ";". Blank rows
// are dropped; each row is read by split_list_text.
std::vector<std::vector<InputValue>> split_matrix_text(std::string_view text);

// A Json array's elements (converted as input_value_from_json does) or a
// Json object's member names as Text; nullopt for anything else.
std::optional<std::vector<InputValue>> json_array_to_input_values(const InputValue& value);

// One list item that stands for a row or an edge: a text (Text or Json
// string) gives one Text per character, anything else its
// json_array_to_input_values; nullopt when neither applies.
std::optional<std::vector<InputValue>> coerce_row_values(const InputValue& value);

// --- coercion (coerce.cpp) -------------------------------------------------

// The raw value read as the input's declared type ("text", "choice",
// "integer", "boolean", "vector", "matrix" or "edges", compared byte for
// byte), with its bounds and entry counts checked.
CoerceResult<InputArg> coerce_input(const ProcInput& input, const InputValue& value);

}  // namespace qd
