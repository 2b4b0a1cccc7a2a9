// The benchmarks' main: the process keeps the heap it grows, as the program
// does at its start, so a question's time is its own work and not the
// kernel's taking pages back and handing them out again.
#include <benchmark/benchmark.h>

#include "runtime/py_alloc.h"

int main(int argc, char** argv) {
  qd::py_keep_grown_heap();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
