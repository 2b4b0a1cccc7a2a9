// dispatch.h: the capability dispatcher of the biology model, the function
// the engine's solve calls (through Model::run) for every capability.
//
//   qd::InputArgs in;
//   in["C1"] = qd::InputArg::make_float(1000.0);   // SI units, coerced
//   in["C2"] = qd::InputArg::make_float(50.0);
//   in["V2"] = qd::InputArg::make_float(1e-5);
//   qd::RunResult r = cmb::run_capability("cmb_c1v1_dilution", in);
//
// One fixed table holds a row per capability: its id, its body and its
// inputs in the pack's order with their values for when they are absent.
// An unknown id, a missing required input and a capability whose body is
// not written yet all give nothing, with no body run and no line written.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "check.h"
#include "pack/input_arg.h"
#include "pack/pack.h"
#include "runtime/py.h"

namespace cmb {

inline constexpr size_t kBioMaxInputs = 7;

// One capability of the model.
struct BioRow {
  std::string_view id;
  BioBody body = nullptr;  // nullptr while the topic's procedures are not written
  std::array<BioInput, kBioMaxInputs> input_slots{};
  uint8_t input_count = 0;
  // The dispatcher runs the generic check for these rows itself, fetching
  // the single input `seq` again, instead of through a check of the row.
  bool inline_check = false;

  constexpr std::span<const BioInput> inputs() const { return {input_slots.data(), input_count}; }
};

// The whole table, 94 rows in topic order.
std::span<const BioRow> bio_capability_table();

// The row whose id equals `id` byte for byte, or nullptr.
const BioRow* bio_find_row(std::string_view id);

// The body's arguments in input order: each given input by py_from_input, a
// missing optional one as its absent value. nullopt when a required input is
// missing. Names in `inputs` that are not inputs of the row are ignored.
std::optional<qd::PyValues> bio_row_arguments(const BioRow& row, const qd::InputArgs& inputs);

// The inputs the row's check fetches again for the second run.
std::span<const BioInput> bio_row_refetch(const BioRow& row);

// Runs one row: nothing without a body or without a required input, else the
// body and then its check.
qd::RunResult bio_run_row(const BioRow& row, const qd::InputArgs& inputs);

// The Model's dispatcher.
qd::RunResult run_capability(std::string_view id, const qd::InputArgs& inputs);

}  // namespace cmb
