// figures_values.h: an answer as the figures carry it, stored values read as
// plain numbers, and the input lists of a re-solve that differ from the
// user's in one place.
//
//   figures_numbers_from_values(["1", 2.5])      -> nullopt (a text is no number)
//   figures_input_with_sample(inputs, spec, 0.5) -> inputs with spec.input = "0.5 mM"
//
// Pure functions; every result is new and the arguments are only read.
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "figures/figures_records.h"
#include "json/json.h"
#include "pack/input_value.h"
#include "pack/pack.h"
#include "solve/engine.h"

namespace qd {

// One NamedValue per output of the answer, in its order, each with the
// meaning the procedure gives that output. For a key that names a formula,
// the one solved quantity (none when the answer has no value).
std::vector<NamedValue> figures_answer_items(const Model& model, std::string_view key,
                                             const Answer& answer);

// A re-solved answer's values as its figures read them, by name: each item
// with its name, unit and value alone, none of its record's facts, which
// the user's answer's items carry; only those whose name is one of
// `names` when any are given (in the answer's order). For a formula's
// answer, its one solved quantity.
std::vector<NamedValue> figures_answer_values(const Answer& answer, std::span<const std::string> names = {});

// Every value as a finite double, or nullopt when any is not a JSON number
// that reads as one. An empty list gives an empty list.
std::optional<std::vector<double>> figures_numbers_from_values(std::span<const JsonValue> values);

// The finite number the reference names: the whole item's value, or entry k
// of its list value.
std::optional<double> figures_input_number(std::span<const NamedValue> items, const ItemRef& ref);

// The inputs with the swept input's value replaced by the text of sample x:
// the number inside a text replaced by x rounded, a list written out with x
// in its entry, an integer input as x rounded, else x and the sweep's unit.
std::vector<InputItem> figures_input_with_sample(std::span<const InputItem> inputs,
                                                 const SweepSpec& spec, double x);

// "26 umol/L" for a text "26 (umol/L)": a number, then a unit the unit
// reader knows set wholly in parentheses, the way the question reader writes
// what it read; nullopt for any other text ("2 (3 + 4)", "26 umol/L").
std::optional<std::string> figures_unit_unwrapped(std::string_view text);

// The inputs with every text that figures_unit_unwrapped rewrites so
// rewritten, the rest as they are: the same values give the same figures
// however their units were written.
std::vector<InputItem> figures_inputs_plain_units(std::span<const InputItem> inputs);

// The inputs with every input of this name given this text.
std::vector<InputItem> figures_inputs_with_text(std::span<const InputItem> inputs,
                                                std::string_view name, std::string_view text);

}  // namespace qd
