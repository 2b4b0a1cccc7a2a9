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

// The thread's step cells through a pointer held in a register, for a step
// counted inline at every operation of a long loop. A loop of float
// arithmetic is a chain of counts, each count's load waiting on the store
// of the one before; addressed at the thread-local's fixed offset (%fs:) the
// chain ran slower: the Michaelis-Menten fit's figures took 32.8 ms where
// they take 28.9 ms through a register, on the same core in alternation.
// The empty asm only hides where the pointer came from, so that GCC does not
// fold it back into the thread-local's address: it emits nothing.
[[gnu::always_inline]] inline PyStepCells& py_step_cells_at_hand() {
  PyStepCells* cells = &py_step_cells();
  asm("" : "+r"(cells));
  return *cells;
}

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
