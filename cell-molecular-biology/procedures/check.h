// check.h: the self-check that follows every run of a capability body, and
// the RunResult it yields.
//
//   PyResult<PyValue> first = body(args);
//   RunResult r = bio_check(body, record.inputs, std::move(first), inputs);
//
// The check maps the body's result to the RunResult (a Value error is the
// user's message; an Overflow or a ZeroDivision, which only the user's
// values cause, refuses them as a result that is not a finite number; any
// other error or a result that is not a dict is nothing),
// runs the body a second time on arguments fetched afresh from a runtime dict
// of the inputs and takes the largest relative difference of the outputs as
// the residual. When the environment variable QD_DEBUG exists (any value,
// the empty one included) it writes "internal error: {}", "check error: {}"
// and "check failed: residual {}" lines to standard error; the variable is
// read afresh at each such point.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "pack/input_arg.h"
#include "pack/pack.h"
#include "text/in_place_vector.h"
#include "runtime/py.h"

namespace cmb {

// The values one run of a body is called with: a capability takes seven
// inputs at most, so eight live in place, with no allocation.
using BioArgs = qd::InPlaceVector<qd::PyValue, 8, qd::PyPoolAllocator<qd::PyValue>>;

// A capability body called with one value per input, in input order.
using BioBody = qd::PyResult<qd::PyValue> (*)(std::span<const qd::PyValue> args);

// The text of a body's result when it holds a NaN or an infinity: such a
// result is refused rather than shown as a solved value of null.
inline constexpr std::string_view kBioNotFiniteMessage =
    "the result is not a finite number for these inputs";

// The body's arguments in the record's input order: each given input by
// py_from_input, a missing optional one as None. nullopt when a required
// input is missing. Names in `inputs` that are not inputs are ignored. The
// first run takes these; so does the second, which must get exactly what
// bio_refetch_generic fetches out of the re-run dict.
std::optional<BioArgs> bio_arguments(std::span<const qd::ProcInput> record,
                                     const qd::InputArgs& inputs);

// The second run's arguments the general way: the re-run dict d of the
// inputs (a str key per input name, py_from_input of each value), then
// d[name] for a required input and d.get(name, None) for an optional one.
qd::PyResult<qd::PyValues> bio_refetch_generic(std::span<const qd::ProcInput> refetch,
                                               const qd::InputArgs& inputs);

// The check of one run: `first` is the body's result, `refetch` the inputs
// fetched again for the second run (required by subscript, optional by
// "get" with None), `inputs` the coerced inputs of the request.
// `first_args`, when given, are the first run's arguments for `refetch`:
// when all are still what fetching them again would give (values no body
// can change, and lists of floats as given that nothing else holds) the
// second run takes them; otherwise they are let go of before the second
// run fetches afresh.
qd::RunResult bio_check(BioBody body, std::span<const qd::ProcInput> refetch,
                        qd::PyResult<qd::PyValue> first, const qd::InputArgs& inputs,
                        std::optional<BioArgs> first_args = std::nullopt);

// The difference of one output between the first run (a) and the re-run
// (b): 0.0 for equal values, the relative difference of two numbers (0.0
// when both are below 1e-15 in magnitude), +infinity for values of
// different shapes or without a float conversion; sequences element by
// element, their largest difference.
qd::PyResult<qd::PyValue> bio_output_difference(const qd::PyValue& a, const qd::PyValue& b);


// The residual of a second run: the largest output difference of `second`
// against `first`, in the second run's order, +infinity for an output the
// first run lacks. Outputs that are the same float in both runs are settled
// at once (their two counted steps still counted); everything else takes
// the general walk, bio_compare_outputs_generic, which the fast one must
// match in value, error and steps.
qd::PyResult<qd::PyValue> bio_compare_outputs(const qd::PyValue& first, const qd::PyValue& second);
qd::PyResult<qd::PyValue> bio_compare_outputs_generic(const qd::PyValue& first,
                                                      const qd::PyValue& second);

// A residual as the check-failed line writes it: plain decimal with the
// fewest digits that read back (0.0000000025, 3), inf, NaN.
std::string bio_residual_text(double residual);

}  // namespace cmb
