// ask_reading.h: what the question reader makes of a question against one
// capability: the values it places on inputs, the required inputs it leaves
// out, the output it asks for, what in it cannot be read, and its score.
// Only a complete reading (nothing needed, nothing doubtful, nothing unread)
// is solved.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pack/input_value.h"

namespace qd {

struct Reading {
  std::string key;                  // the capability's key
  InputItems values;                // in the capability's input order
  std::vector<std::string> needs;   // required inputs without a value, in input order
  std::vector<std::string> doubts;  // lower-case notes, in the order they were found
  std::optional<std::string> target;  // the asked output's symbol
  uint64_t unread = 0;              // stated values that could not be placed
  float score = 0.0f;               // the total score, set by the caller
  float own_score = 0.0f;           // the reading's own part of it
  // The number-bearing phrases no value was placed from, as written
  // ("1/20", "ten-fold"), in question order: what the user is shown unread.
  std::vector<std::string> unread_texts;
  // Values the question states whose unit is of no input's kind ("at 37
  // °C" for a capability without a temperature): named, and not used.
  std::vector<std::string> not_used;
};

inline bool reading_complete(const Reading& r) {
  return r.needs.empty() && r.doubts.empty() && r.unread == 0;
}

}  // namespace qd
