// py_steps.h: counting steps in bulk, for work whose steps are known
// without doing it again.
//
//   const uint64_t before = py_step_counter_cell();
//   QD_TRY(PyValue g, gradient(K));             // counts its steps
//   const uint64_t steps = py_step_counter_cell() - before;
//   ...
//   if (py_count_steps_if_within(steps)) g_again = g;   // the same work, counted
//   else QD_TRY(g_again, gradient(K));                  // fails where it would
#pragma once

#include <cstdint>

#include "runtime/py.h"

namespace qd {

// Counts `n` steps at once, only when all of them fit in the budget: false,
// with nothing counted, when the budget would end among them, so that the
// caller does the work itself and fails at the very step the work would.
inline bool py_count_steps_if_within(uint64_t n) {
  PyStepCells& c = py_step_cells();
  if (c.counter > c.budget || c.budget - c.counter < n) return false;
  c.counter += n;
  return true;
}

}  // namespace qd
