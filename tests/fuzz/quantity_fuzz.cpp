// Fuzz target for the reading of a quantity text into a number and a unit
// text (then read by the unit reader). For any text:
// - a reading never gives NaN (the grammar has no nan or inf words);
// - its unit text is the default unit or a piece of the input text;
// - reading the unit text never fails in any way but a message.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "solve/engine.h"
#include "text/unicode_text.h"
#include "pack/units.h"

namespace {

[[noreturn]] void fail(const char* what, std::string_view detail) {
  std::fprintf(stderr, "quantity_fuzz: %s: %.*s\n", what, static_cast<int>(detail.size()),
               detail.data());
  std::abort();
}

bool valid_utf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    const size_t start = i;
    const char32_t cp = qd::utf8_next(text, i);
    std::string again;
    qd::utf8_append(again, cp);
    if (again != text.substr(start, i - start)) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (!valid_utf8(text)) return 0;  // requests arrive as valid UTF-8
  constexpr std::string_view kDefault = "mol/m^3";
  const auto reading = qd::read_quantity_input(qd::InputValue::from_text(text), kDefault);
  if (!reading) return 0;
  if (std::isnan(reading->number)) fail("a NaN number", text);
  if (reading->unit != kDefault && text.find(reading->unit) == std::string::npos) {
    fail("a unit text that is not in the input", text);
  }
  const qd::UnitResult unit = qd::units_parse_unit(reading->unit);
  if (!unit.ok() && unit.error().empty()) fail("a unit failure without a message", text);
  return 0;
}
