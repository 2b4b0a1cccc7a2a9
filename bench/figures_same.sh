#!/bin/bash
# figures_same.sh <source tree A> <build dir A> <source tree B> <build dir B>
#
# Whether two builds draw the same figures, to the byte: every worked
# answer's figures (planned on a frozen clock, so that what is sampled
# depends on steps alone) written by each build's own libraries, then
# compared. A speed change to the runtime or the planner must leave them
# unchanged. Each tree's headers go with its own build's libraries.
#
#   bench/figures_same.sh /work/main /work/main/build . build
set -euo pipefail
if [ $# -ne 4 ]; then
  echo "usage: $0 <source tree A> <build dir A> <source tree B> <build dir B>" >&2
  exit 2
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat > "$work/figures_dump.cpp" <<'EOF'
// Every worked answer's figures: key, slug, title and caption, then the SVG.
#include <chrono>
#include <cstdio>
#include <vector>

#include "figures/figures.h"
#include "lib.h"
#include "tests/support/worked_requests.h"

int main() {
  size_t count = 0;
  for (const auto& r : qd::test::worked_requests(cmb::bio_model())) {
    const std::vector<qd::Figure> figures = qd::figures_plan(
        cmb::bio_model(), r.key, r.items, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
        [] { return std::chrono::nanoseconds(0); });
    for (const qd::Figure& f : figures) {
      ++count;
      std::printf("=== %s | %s | %s | %s\n%s\n", r.key.c_str(), f.slug.c_str(), f.title.c_str(),
                  f.caption.c_str(), f.svg.c_str());
    }
  }
  std::fprintf(stderr, "%zu figures\n", count);
}
EOF

dump() {  # dump <source tree> <build dir> <out>
  local src b
  src=$(cd "$1" && pwd)
  b=$(cd "$2" && pwd)
  c++ -std=c++20 -O2 -DNDEBUG -I"$src/qd-engine/src" -I"$src/cell-molecular-biology/src" \
      -I"$src/cell-molecular-biology/procedures" -I"$src/assets" -I"$src" \
      "$work/figures_dump.cpp" -o "$work/dump" \
      "$b/cell-molecular-biology/libcmb_model.a" "$b/qd-engine/libqd_sym.a" "$b/qd-engine/libqd_ask.a" \
      "$b/qd-engine/libqd_figures.a" "$b/qd-engine/libqd_solve.a" "$b/qd-engine/libqd_pack.a" \
      "$b/qd-engine/libqd_json.a" "$b/qd-engine/libqd_runtime.a" "$b/qd-engine/libqd_text.a" \
      -licuuc -licudata -lgmpxx -lmpfr -lgmp -lpcre2-8 "$b/assets/libqd_assets.a"
  "$work/dump" > "$3"
}

dump "$1" "$2" "$work/a.txt"
dump "$3" "$4" "$work/b.txt"
if cmp -s "$work/a.txt" "$work/b.txt"; then
  echo "the same figures, $(grep -c '^=== ' "$work/a.txt") of them ($(wc -c < "$work/a.txt") bytes)"
else
  echo "the figures differ:"
  diff "$work/a.txt" "$work/b.txt" | head -40
  exit 1
fi
