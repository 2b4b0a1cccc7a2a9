// The members of a request that the JSON entries read.

#include "solve/request_read.h"

#include <algorithm>
#include <cmath>

#include "text/ascii.h"
#include "text/num_text.h"
#include "solve/request.h"

namespace qd {

// The view points into the string stored in the request, so the request must outlive it.
std::string_view request_key(const JsonValue& request) {
  const JsonValue* v = request.find("key");
  const std::string* s = v == nullptr ? nullptr : v->as_string();
  return s == nullptr ? std::string_view() : std::string_view(*s);
}

std::optional<std::string_view> request_target(const JsonValue& request) {
  const JsonValue* v = request.find("target");
  const std::string* s = v == nullptr ? nullptr : v->as_string();
  if (s == nullptr) return std::nullopt;
  return std::string_view(*s);
}

std::optional<uint64_t> request_budget(const JsonValue& request) {
  const JsonValue* v = request.find("budget");
  const std::string* text = v == nullptr ? nullptr : v->as_number_text();
  if (text == nullptr || text->empty()) return std::nullopt;
  uint64_t n = 0;
  for (char c : *text) {
    if (!is_ascii_digit(c)) return std::nullopt;
    const uint64_t digit = static_cast<uint64_t>(c - '0');
    // Checks before multiplying that n * 10 + digit still fits. With n = 1844674407370955161,
    // digit 5 passes and gives the largest uint64_t; for digit 6 the bound drops to
    // 1844674407370955160 and the text is refused.
    if (n > (UINT64_MAX - digit) / 10) return std::nullopt;
    n = n * 10 + digit;
  }
  return n;
}

std::optional<double> request_ms(const JsonValue& request) {
  const JsonValue* v = request.find("ms");
  const std::string* text = v == nullptr ? nullptr : v->as_number_text();
  if (text == nullptr) return std::nullopt;
  std::optional<double> x = num_read_double(*text);
  // The negated comparison also drops NaN, which fails every ordering test; infinity passes it and
  // needs the finite test.
  if (!x || !(*x > 0.0) || !std::isfinite(*x)) return std::nullopt;
  return x;
}

InputItems request_input_items(const JsonValue& request, size_t limit) {
  InputItems items;
  const JsonValue* inputs = request.find("inputs");
  if (inputs == nullptr) return items;
  // Static so that the reference bound to it below stays valid and neither branch of the choice
  // copies a JsonValue.
  static const JsonValue kNull;
  if (const JsonObject* o = inputs->as_object()) {
    // The default limit is SIZE_MAX, so the real member count has to cap the reservation.
    items.reserve(std::min(o->size(), limit));
    for (const JsonMember& m : o->members) {
      if (items.size() >= limit) break;
      items.push_back({m.name, input_value_from_json(m.value)});
    }
  } else if (const JsonArray* a = inputs->as_array()) {
    items.reserve(std::min(a->size(), limit));
    for (const JsonValue& entry : *a) {
      if (items.size() >= limit) break;
      const JsonArray* pair = entry.as_array();
      std::string name;
      if (pair != nullptr && !pair->empty()) {
        if (const std::string* s = (*pair)[0].as_string()) name = *s;
      }
      // No element is skipped, whatever its form: ["A260","0.9"] gives A260 with "0.9", ["A260"]
      // gives A260 with null, and a bare 5 gives "" with null.
      const JsonValue& value = (pair != nullptr && pair->size() >= 2) ? (*pair)[1] : kNull;
      items.push_back({std::move(name), input_value_from_json(value)});
    }
  }
  return items;
}

}  // namespace qd
