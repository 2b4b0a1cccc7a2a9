// request_read.h: the members of a request that the JSON entries read
// (request.h), each a view into the request or a checked value.
//
//   JsonValue request = *json_parse(R"({"key":"k","target":"r","budget":12})");
//   request_key(request);     // "k"; "" when no string
//   request_target(request);  // "r"; nullopt when no string
//   request_budget(request);  // 12
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "json/json.h"

namespace qd {

// "key" when it is a string, else "".
std::string_view request_key(const JsonValue& request);
// A string "target", also an empty one.
std::optional<std::string_view> request_target(const JsonValue& request);
// "budget": only a run of decimal digits that fits in 64 bits; 12.5, -3,
// 1e2 and "12" are no budget.
std::optional<uint64_t> request_budget(const JsonValue& request);
// "ms": the time of one solve, kept only when above zero and finite.
std::optional<double> request_ms(const JsonValue& request);

}  // namespace qd
