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
// runs the body a second time on arguments fetched afresh from the inputs
// and takes the largest relative difference of the outputs as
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
// input is missing. Names in `inputs` that are not inputs are ignored. Both
// runs take these, each fetched afresh: fresh values, so that nothing the
// first run did to its arguments reaches the second.
std::optional<BioArgs> bio_arguments(std::span<const qd::ProcInput> record,
                                     const qd::InputArgs& inputs);

// The second run's arguments made from the first run's, once that run is
// over: the same as bio_arguments(record, inputs), with a number, a bool,
// None and a str taken over from `first` (no body changes one) and any
// other value (a list) fetched afresh. `first` must come from
// bio_arguments of the same record and inputs.
std::optional<BioArgs> bio_arguments_again(BioArgs first, std::span<const qd::ProcInput> record,
                                           const qd::InputArgs& inputs);

// The check of one run: `first` is the body's result, `refetch` the inputs
// fetched again for the second run (a missing required one makes the
// residual +infinity, an absent optional one is None), `inputs` the coerced
// inputs of the request.
qd::RunResult bio_check(BioBody body, std::span<const qd::ProcInput> refetch,
                        qd::PyResult<qd::PyValue> first, const qd::InputArgs& inputs);
// The same, the second run's arguments made from the first run's
// (bio_arguments_again), which the check takes over; nullopt fetches them.
qd::RunResult bio_check(BioBody body, std::span<const qd::ProcInput> refetch,
                        qd::PyResult<qd::PyValue> first, const qd::InputArgs& inputs,
                        std::optional<BioArgs> first_args);

// The difference of one output between the first run (a) and the re-run
// (b): 0.0 for equal values, the relative difference of two numbers (0.0
// when both are below 1e-15 in magnitude), +infinity for values of
// different shapes or without a float conversion; sequences element by
// element, their largest difference.
qd::PyResult<qd::PyValue> bio_output_difference(const qd::PyValue& a, const qd::PyValue& b);
// The same without the cases taken first (two equal floats, two strs): the
// path every other pair of values takes.
qd::PyResult<qd::PyValue> bio_output_difference_general(const qd::PyValue& a, const qd::PyValue& b);


// The residual of a second run:
//   worst = 0.0
//   for k, b in second.items():
//       if k not in first: return inf
//       worst = max(worst, output_difference(first[k], b))
// over the second run's items in its order; `first` is the first run's
// result dict. A second result that is not a dict has no items: that
// call's error ends the comparison.
qd::PyResult<qd::PyValue> bio_compare_outputs(const qd::PyValue& first, const qd::PyValue& second);
// The same without the cases taken first (two equal floats or two equal
// strs under one key object at one place, the maximum so far a float not
// below zero: their steps counted at once, nothing else done): the path
// every other item takes.
qd::PyResult<qd::PyValue> bio_compare_outputs_general(const qd::PyValue& first, const qd::PyValue& second);

// A residual as the check-failed line writes it: plain decimal with the
// fewest digits that read back (0.0000000025, 3), inf, NaN.
std::string bio_residual_text(double residual);

}  // namespace cmb
