// py_io.h: the two crossings of a capability procedure: its coerced inputs
// become runtime values, and the values it returns become JSON.
//
//   PyValue v = py_from_input(InputArg::make_vector({1.0, 2.5}));  // [1.0, 2.5]
//   JsonValue j = py_to_json(v);                                    // [1.0,2.5]
//   json_write(py_to_json(PyValue::from_float(1e16)))               -> "1e+16"
//
// Neither direction fails: what JSON cannot hold (None, non-finite floats,
// functions, patterns, matches, integers beyond 4300 digits, and a container
// met again inside itself) becomes null, and a symbolic value that does not
// reduce to a number becomes its printed text.
#pragma once


#include "pack/input_arg.h"
#include "json/json.h"
#include "runtime/py.h"

namespace qd {

// A new runtime value for one coerced input: float, int, str, bool, a list
// of floats, a list of lists of floats, or a list of (u, v) or (u, v,
// weight) tuples.
PyValue py_from_input(const InputArg& arg);

// The JSON value of a runtime value. Floats take the JSON writer's float
// text (3.0, 0.1, 0.00001, 1e-6, 1e+16; -0.0 is written 0.0), integers all
// their digits, a complex the object {"re": .., "im": ..}, a Fraction and an
// mpf their nearest double; dict keys become names by str(), and a later key
// with a name already present replaces that member's value in its place.
JsonValue py_to_json(const PyValue& value);

}  // namespace qd
