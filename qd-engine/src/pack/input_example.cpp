// input_example.cpp: an input's example value from its procedure's
// structured example.
#include "pack/input_example.h"

#include <cmath>
#include <string>

#include "text/ascii.h"
#include "text/num_text.h"
#include "text/unicode_text.h"

namespace qd {

// Cuts the symbol's value out of the example text, splits it into a leading number and a trailing
// unit, and returns the number as written or converted to SI. Any step that fails gives nullopt.
std::optional<double> input_example_value(std::string_view example, std::string_view symbol, const Dimension* dim,
                                          bool difference) {
  // ", NAME=" after the key: the name stands after a comma and a blank.
  const std::string needle = ", " + std::string(symbol) + "=";
  // The leading comma and blank keep a short name from matching the tail of a longer one: "F" is
  // not found in ", RCF=1000".
  const size_t at = example.find(needle);
  if (at == std::string_view::npos || symbol.empty()) return std::nullopt;
  std::string_view rest = example.substr(at + needle.size());
  if (rest.empty() || rest.front() == '[') return std::nullopt;
  std::string_view text;
  if (rest.front() == '\'') {
    const size_t close = rest.find('\'', 1);
    if (close == std::string_view::npos) return std::nullopt;
    text = rest.substr(1, close - 1);
  } else {
    // A bare value has no closing quote, so "1000, r='0.1 m')" is cut at the comma to "1000".
    const size_t end = rest.find_first_of(",)");
    text = trim_white_space(rest.substr(0, end == std::string_view::npos ? rest.size() : end));
  }
  const size_t number_end = num_decimal_end(text, 0);
  if (number_end == 0) return std::nullopt;
  const std::optional<double> x = num_read_double(text.substr(0, number_end));
  if (!x || !std::isfinite(*x)) return std::nullopt;
  const std::string_view unit = trim_white_space(text.substr(number_end));
  // A number without a unit is refused where the input has a dimension.
  if (unit.empty()) return dim == nullptr || dim->is_none() ? x : std::nullopt;
  const UnitResult u = units_parse_unit(unit);
  // With no dim, any unit that parses is accepted and still converted.
  if (!u.ok() || (dim != nullptr && u->dim != *dim)) return std::nullopt;
  return units_to_si(*x, *u, difference);
}

}  // namespace qd
