// figures_truth_table.h: the truth-table figure: how an answer depends on a
// few truth values that the user wrote into text inputs. Two modes, chosen
// once from the text inputs:
//
//   assignment mode  a text such as "A=1, B=0": re-solved once for every other
//                    assignment of 0 and 1, the list rewritten in the user's
//                    own form ("x=TRUE, y=F" -> "x=FALSE, y=T")
//   formula mode     up to three texts such as "A and not B": the capability
//                    computes every value itself from the formulas rewritten
//                    with truth constants; nothing is evaluated here
//
// Up to 4 variables are drawn as a table, 5 or 6 as a Karnaugh map
// (figures_truth_body.h). figures_truth_table itself is declared with the
// other kinds in figures_kinds.h; the steps below are exposed for tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "figures/figures_boolean.h"
#include "figures/figures_records.h"
#include "json/json.h"

namespace qd {

// A value as the truth table reads it: a JSON boolean as 1 or 0, a JSON
// number that reads as a finite double as itself; absent otherwise.
std::optional<double> figures_truth_value(const JsonValue& value);

// The next text input of the request at or after `position` (which it
// advances past the input it yields): a request input whose first procedure
// record of that name is declared "text" and whose value has a plain text.
std::optional<FigureTextInput> figures_next_text_input(const PlannerContext& context,
                                                       size_t& position);

// The assignment list `text` (read into `entries`) rewritten for assignment
// number r (entry i true when bit n - 1 - i of r is set), every value in the
// form and case the user wrote: "0"/"1" as a digit, "t"/"f" as a letter,
// anything else as "true"/"false"; all upper case stays upper case, a
// capital first letter stays capital. Text between values is kept.
std::string figures_assignment_row_text(std::string_view text,
                                        std::span<const AssignmentEntry> entries, uint64_t r);

}  // namespace qd
