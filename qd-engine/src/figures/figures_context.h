// figures_context.h: what the planner works out once per figure run from the
// user's answer and request, before any figure is drawn: the outputs worth
// plotting, the note written above every figure, the procedure's inputs as
// the figures read them, and the caption suffix that lists the user's inputs.
//
//   figures_item_note({"C1", "mM", "", 5.0})     -> "C1 = 5 mM"
//   figures_caption_suffix({{"V2", "10 mL"}})    -> " Your inputs: V2 = 10 mL."
//
// Pure functions of their arguments.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "figures/figures_records.h"
#include "solve/engine.h"

namespace qd {

// The longest answer note, in characters, and the width of the line above
// the plot it is written on.
inline constexpr size_t kFiguresNoteMax = 64;
inline constexpr double kFiguresNoteRoom = 422.0;

// "name = value unit" for a number (4 significant digits), a complex value,
// a list of 1 to 400 numbers (its first four entries) or any value with a
// label; nullopt when the value has none.
std::optional<std::string> figures_item_note(const NamedValue& item);

// The outputs worth plotting: the primary numeric item and up to two others
// of its unit within a factor 30 of it; without a numeric item, the first
// entries (at most four) of a list of 1 to 6 numbers.
std::vector<ItemRef> figures_tracked_outputs(std::span<const NamedValue> items,
                                             std::string_view primary);

// The note written above every figure: the main item's note, joined with a
// second item's when both are short. Only whole items are written: one that
// does not fit the line (kFiguresNoteMax characters, kFiguresNoteRoom wide)
// is left out and "(+1 more)" says so; a main item too long alone drops
// list entries, then its name, and a text value only is cut, between words.
std::string figures_answer_note(std::span<const NamedValue> items, std::string_view primary,
                                std::span<const ItemRef> tracked);

// The procedure's inputs as the figures read them; for a key that names a
// formula, its symbols as number inputs.
std::vector<FigureInputRecord> figures_input_records(const Model& model, std::string_view key);

// The first item whose value has a label and whose name neither ends in
// "_exact" nor holds "form".
std::optional<std::string> figures_display_item(std::span<const NamedValue> items);

// An input's value text as a caption lists it: whole up to 28 characters;
// a longer list (entries apart by "," or ";") cut at an entry, saying how
// many follow ("1000, 1980, 4100, 7900 and 1 more"), inside its brackets
// where it has them ("[1000, 1980, 4100 and 2 more]"); any other longer text
// cut with "...", never inside a number nor right after one.
std::string figures_caption_value(std::string_view text);

// " Your inputs: a = 1, b = 2." for the first eight inputs, each value as
// `written` gives it (figures_typed_inputs), else its text, cut by
// figures_caption_value ("(list)" for a value without text); empty
// without inputs.
std::string figures_caption_suffix(std::span<const InputItem> request,
                                   std::span<const std::optional<std::string>> written = {});

// The capability key with every "_" written "-": the figures' ids and slugs.
std::string figures_key_slug(std::string_view key);

// The planner context of one run.
PlannerContext figures_build_context(const Model& model, std::string_view key,
                                     const Answer& answer, std::span<const InputItem> request);

}  // namespace qd
