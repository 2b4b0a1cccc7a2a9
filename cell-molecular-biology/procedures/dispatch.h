// dispatch.h: the capability dispatcher of the biology model, the function
// the engine's solve calls (through Model::run) for every capability, and
// the registration of the bodies it runs.
//
//   // in a topic's file, after its bodies:
//   constexpr BioProcedure kSolutionBiochemistryProcedures[] = {
//       bio_procedure<proc_c1v1_dilution>("cmb_c1v1_dilution", "C1, C2, V2"),
//       bio_procedure<proc_serial_dilution>("cmb_serial_dilution", "C0, f, n, V"),
//   };
//   std::span<const BioProcedure> solution_biochemistry_procedures() { return kSolutionBiochemistryProcedures; }
//
//   qd::RunResult r = cmb::run_capability("cmb_c1v1_dilution", inputs);  // SI, coerced
//
// A row names the body's parameters as the pack record names its inputs, in
// the same order; the record says which inputs are required (an absent
// optional input reaches the body as None). bio_registration_mismatch tells
// whether every row agrees with its record; the Model is not built when one
// does not. A capability without a row answers as an unknown one: nothing,
// with no line written.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "check.h"
#include "pack/input_arg.h"
#include "pack/pack.h"
#include "runtime/py.h"

namespace cmb {

// One registered body.
struct BioProcedure {
  std::string_view id;
  BioBody body;
  std::string_view params;  // "C0, f, n, V": the pack's input names, in order
};

namespace detail {

template <class R, class... P>
constexpr size_t arity_of(R (*)(P...)) {
  return sizeof...(P);
}

template <auto Fn, size_t... I>
qd::PyResult<qd::PyValue> spread(std::span<const qd::PyValue> args, std::index_sequence<I...>) {
  return Fn(args[I]...);
}

// The body through the one signature the dispatcher calls.
template <auto Fn>
qd::PyResult<qd::PyValue> call_body(std::span<const qd::PyValue> args) {
  return spread<Fn>(args, std::make_index_sequence<arity_of(Fn)>{});
}

consteval size_t count_params(std::string_view params) {
  if (params.empty()) return 0;
  size_t n = 1;
  for (char c : params) n += c == ',' ? 1 : 0;
  return n;
}

}  // namespace detail

// A row, checked while it is compiled: the body takes one value per name.
template <auto Fn>
consteval BioProcedure bio_procedure(std::string_view id, std::string_view params) {
  if (detail::count_params(params) != detail::arity_of(Fn))
    throw "the body does not take one value per parameter name";
  return {id, &detail::call_body<Fn>, params};
}

// The parameter names of a row, without the blanks around them.
std::vector<std::string_view> bio_param_names(const BioProcedure& row);

// Every registered row, topic by topic.
std::span<const std::span<const BioProcedure>> bio_topics();

// The row whose id equals `id` byte for byte, or nullptr.
const BioProcedure* bio_find_procedure(std::string_view id);

// Why the rows do not fit the model's records, or nullopt when each row has
// a record of its id whose input names are the row's parameters in order.
std::optional<std::string> bio_registration_mismatch(
    std::span<const std::span<const BioProcedure>> topics, const qd::Model& model);

// The body of `id` called on `args` as they stand: no coercion, no check,
// no second run, so a test sees the body's own result or error. Without a
// row of that id taking that many arguments: the Type error "no body {id}
// of {n} arguments".
//
//   PyResult<PyValue> r = bio_call("cmb_c1v1_dilution", {F(1.0), F(0.5), F(0.01)});
qd::PyResult<qd::PyValue> bio_call(std::string_view id, std::span<const qd::PyValue> args);
inline qd::PyResult<qd::PyValue> bio_call(std::string_view id,
                                          std::initializer_list<qd::PyValue> args) {
  return bio_call(id, std::span(args.begin(), args.size()));
}

// Runs one row against its record: nothing without a required input, else
// the body and then its check.
qd::RunResult bio_run(const BioProcedure& row, std::span<const qd::ProcInput> record,
                      const qd::InputArgs& inputs);

// The Model's dispatcher: the row and the record of `id` in bio_model().
qd::RunResult run_capability(std::string_view id, const qd::InputArgs& inputs);

}  // namespace cmb
