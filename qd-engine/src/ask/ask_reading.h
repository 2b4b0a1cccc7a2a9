// ask_reading.h: what the question reader makes of a question against one
// capability: the values it places on inputs, the required inputs it leaves
// out, the output it asks for, what in it cannot be read, and its score.
// Only a complete reading (nothing needed, nothing doubtful, nothing unread)
// is solved.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pack/input_value.h"
#include "pack/typed_value.h"

namespace qd {

// A value the question states that only its kind would give an input, with
// words beside it that say it may be something else ("the incubator at 37
// °C", "a spot of 6 um diameter"): offered to the input, never placed.
struct Suggestion {
  std::string input;    // the input's symbol
  InputValue value;     // what the input would take ("3 um" for a 6 um diameter)
  std::string written;  // the question's text it comes from ("6 um")
  std::string reason;   // how it comes from that text: "half the 6 um diameter", or empty
  std::string note;     // "3 um (half the 6 um diameter) could be w"
};

// How a placed value was read from the question: its text as written,
// what chose its reading where that text reads two ways, and the note its
// box shows for it (pack/typed_value.h: typed_value_note), in the box's
// own words.
struct ValueRead {
  std::string input;  // the input's symbol
  std::string text;   // the question's text it was read from: "84,007 g/mol"
  TypedDecidedBy decided_by = TypedDecidedBy::one_reading;
  std::string note;   // "read as 84.007: your decimals have a comma, as in 2,5", or empty
};

// The decision and note of one typed reading (its value read).
inline ValueRead value_read_of(const TypedReading& typed) {
  ValueRead how;
  if (typed.value) {
    how.decided_by = typed.value->decided_by;
    how.note = typed_value_note(*typed.value);
  }
  return how;
}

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
  // Of those, the ones passed over for their kind alone, each by its place
  // in not_used and, for a unit written alone, that unit (judged as 1 of
  // it): another capability may take that kind.
  struct NotUsedKind {
    size_t index = 0;
    std::string alone_unit;
  };
  std::vector<NotUsedKind> not_used_kinds;
  // Values offered to inputs and not placed: the reading is not solved
  // directly while it offers one.
  std::vector<Suggestion> suggestions;
  // How each value of `values` was read from the question, by input (at
  // most one entry per input, in no set order); a value with no entry (a
  // choice named by its word) read one way as written.
  std::vector<ValueRead> reads;
  // A stated value the words before it name as a result of this
  // capability, placed on an input all the same ("a doubling time of 20
  // h" read as the elapsed time of a capability whose result it is).
  bool value_named_as_result = false;
};

inline bool reading_complete(const Reading& r) {
  return r.needs.empty() && r.doubts.empty() && r.unread == 0 && r.suggestions.empty();
}

}  // namespace qd
