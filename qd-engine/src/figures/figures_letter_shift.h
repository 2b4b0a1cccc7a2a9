// figures_letter_shift.h: the letter-shift chart, for capabilities that turn
// a text into another of the same letters in the same places (a complement,
// a shift code): one bar per letter, its height how many places along the
// alphabet the letter moved to give the answer's letter at that position.
//
//   inputs seq = "ATGC" (declared "text"), answer item rc = "TACG"
//   figures_letter_shift_chart(context)
//       -> bars AT 19, TA 7, GC 22, CG 4; "How far each letter of seq moves"
//
// Drawn from the request and the solved answer alone; nothing is re-solved.
#pragma once

#include <optional>

#include "figures/figures_records.h"

namespace qd {

// The chart of the first text input (declared "text") whose letters pair up
// with those of a text answer item: both with the same number of ASCII
// letters, 2 to 400 of them; at most the first 40 pairs become bars.
// Absent when no such pair exists, or when the first text input has no text.
std::optional<FigureDraft> figures_letter_shift_chart(const PlannerContext& context);

}  // namespace qd
