// question.h: a question typed in words, handed to the question reader and
// turned into the desktop's record of its reading: the capability that reads
// it with the values read, or the closest capabilities when none does.
//
//   QuestionResult r = question_ask("C1V1 dilution: C1 = 1000 mM, C2 = 50 mM, V2 = 10 mL");
//   if (auto* reading = std::get_if<QuestionReading>(&r)) {
//     reading->hit.key          // "cmb_c1v1_dilution"
//     reading->inputs[0]        // {"C1", "1000", "mM"} as the reader wrote it
//   }
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "data/data.h"
#include "ask/ask.h"
#include "json/json.h"
#include "data/search.h"
#include "form/input_form.h"

namespace qd::desktop {

// One value read from the question, as the form will show it.
struct ReadValue {
  std::string name;
  std::string value;
  std::string unit;

  friend bool operator==(const ReadValue&, const ReadValue&) = default;
};

// How the reader read one value it placed: the value as its request carries
// it (compact JSON: 36.431, "0.4 mol/L", [1.18, 2.39]), the question's own
// text it was read from ("0,4 M", "36.4310"; empty where the reader noted
// none) and what decided its reading ("writer", "convention",
// "one_reading", ...), as the outcome's "readings" give them.
struct ValueReading {
  std::string name;
  std::string request;
  std::string text;
  std::string decided_by;

  friend bool operator==(const ValueReading&, const ValueReading&) = default;
};

// A question that a capability reads.
struct QuestionReading {
  SearchHit hit;  // the capability, with the reader's ranking score for the question
  std::vector<ReadValue> inputs;          // in the order of the reader's request
  std::vector<ValueReading> readings;     // one per entry of `inputs`, in its order
  std::vector<SearchHit> alternatives;    // at most 6, each once, never the read one
  std::string outcome;                    // the reader's outcome code
  std::string message;
  std::vector<std::string> needs;         // what the question lacks, in order
  std::vector<std::string> unread;        // the stated values it could not place, as written
  std::vector<FormOffer> offers;          // values offered to inputs rather than placed
  std::optional<std::string> target;
  bool answered = false;  // the reader solved the read capability

  friend bool operator==(const QuestionReading&, const QuestionReading&) = default;
};

// A question that no capability reads.
struct UnreadQuestion {
  std::string message;
  std::vector<SearchHit> closest;  // at most 6

  friend bool operator==(const UnreadQuestion&, const UnreadQuestion&) = default;
};

using QuestionResult = std::variant<QuestionReading, UnreadQuestion>;

inline constexpr std::string_view kMessageEmptyQuestion =
    "Type a question, e.g. one of the worked examples.";
inline constexpr std::string_view kMessageUnreadQuestion =
    "No model reads this question. Try other words, use a worked example's wording, or search "
    "on the left.";

// A read input value as a value text and a unit text: a string "25 mM"
// splits at the blank after its leading number, its unit as a box shows it
// ("6 (umol/L)/min" as "6", "µmol/(L*min)"); a whole number is written
// without its zero fraction (100.0 as "100"); lists of plain values are
// joined with ", "; anything else is written as compact JSON.
ReadValue question_read_value(std::string name, const JsonValue& value);

// The value the reading placed on the input `name`, and how it was read;
// null when it placed none or noted nothing.
const ReadValue* question_read_input(const QuestionReading& reading, std::string_view name);
const ValueReading* question_value_reading(const QuestionReading& reading, std::string_view name);

// What a submission uses besides the reader's outcome: the reader's ranking
// (for the read capability's score), the search (for the closest
// capabilities) and the catalogue (for titles and topics).
struct QuestionServices {
  RankCapabilities rank;
  std::function<std::vector<SearchHit>(std::string_view text, size_t limit)> closest;
  std::span<const IndexModel> catalogue;
};

// The record of the reader's outcome object for the trimmed question.
QuestionResult question_from_outcome(const JsonValue& outcome, std::string_view question,
                                     const QuestionServices& services);

// Submits a question to the process's question reader. An empty or all-white
// question gives kMessageEmptyQuestion without asking the reader. Runs on
// the caller's thread.
QuestionResult question_ask(std::string_view question);
// The same, keeping the Answer the reader solved (empty when it solved none),
// so that a compute of the very request it read need not solve it again.
// `system` is how the system writes numbers (platform/number_convention.h).
QuestionResult question_ask(std::string_view question, std::optional<AskSolved>& solved,
                            NumberConvention system = {});

}  // namespace qd::desktop
