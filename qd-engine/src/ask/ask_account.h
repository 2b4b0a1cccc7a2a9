// ask_account.h: what a reading made of every number and unit the question
// writes. Worked out from the tokens alone, after the value steps ran, and
// apart from the rules that placed the values: a number or unit is part of
// a placed value, part of a name ("A260", "p53", "96-well", "1x PBS", "5'
// end"), or left over. A left-over value whose unit no input of the
// capability takes is "not used"; any other left-over number or unit could
// be the value of an input, and is unread: the reading is then not solved
// directly, whatever the steps counted, so a shape that no rule reads goes
// to the form named, never dropped.
//
//   "t (days) = 0, 1, 2, 4; N = ..." with the days not applied -> unread "(days)"
//   "A260 = 0.42, in a 5 mm cuvette" with no path length read  -> unread "5 mm"
//   "Tm at 37 °C" for a capability with no temperature          -> not used "37 °C"
//
// Pure; reads its arguments only.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "ask/ask_reading_state.h"
#include "pack/pack.h"
#include "text/tokens.h"

namespace qd {

struct QuestionAccount {
  struct Item {
    size_t first = 0;  // its first token
    size_t end = 0;    // past its last token
    std::string text;  // as written: "5 mm", "(days)", "1/20"
    // A value not used for its kind alone: its text was judged ("5 mm"),
    // or, for a unit written alone ("(mL)"), 1 of `alone_unit`.
    bool by_kind = false;
    std::string alone_unit = {};
  };
  // Could be an input's value; blocks a direct answer. Values written one
  // after another, or joined by "," or "and" ("0, 3, 6 and 9 h"), are one.
  std::vector<Item> unread;
  std::vector<Item> not_used;  // its unit is of no input's kind
};

// `fragments` are the [first, last] token ranges that read as no one number
// (ask_whole_numbers.h); they are unread whole.
QuestionAccount ask_account_question(const Procedure& procedure, const std::vector<QuestionToken>& tokens,
                                     ReadingState& state,
                                     const std::vector<std::pair<size_t, size_t>>& fragments);

}  // namespace qd
