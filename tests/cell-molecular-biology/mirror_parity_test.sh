#!/bin/sh
# The CPython mirrors of the bodies against the worked-example record, under
# Debian's interpreter (another CPython may come first on PATH). Skipped
# (77) only where that interpreter is not installed.
# Usage: mirror_parity_test.sh <source-root>
python=/usr/bin/python3
if [ ! -x "$python" ]; then
  echo "SKIP: $python (Debian's python3) is not installed; the mirror parity needs it"
  exit 77
fi
# -B: no __pycache__ written into the source tree.
exec "$python" -B "$1/bench/python/mirror_parity.py"
