#!/usr/bin/env bash
# Starts and stops the program many times on one Xvfb, polling for its window
# as window_test.sh does, to show that every start opens a window (run it
# while the machine is loaded). Not part of ctest: it takes minutes.
#
# Usage: window_start_loop.sh <program> [starts, default 200]
set -uo pipefail

program=${1:?program}
starts=${2:-200}
work=$(mktemp -d)
xvfb_pid=""
app_pid=""
cleanup() {
  [[ -n $app_pid ]] && kill "$app_pid" 2>/dev/null
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

source "$(dirname "$0")/xvfb.sh"
xvfb_start "$work" || { echo "FAIL: Xvfb reported no display"; exit 1; }

failed=0
for ((i = 1; i <= starts; i++)); do
  "$program" --theme light >/dev/null 2>"$work/err" &
  app_pid=$!
  wid=""
  status=""
  deadline=$((SECONDS + 60))
  while ((SECONDS < deadline)); do
    wid=$(timeout 10 xdotool search --onlyvisible --class quendra-cell-molecular-biology 2>/dev/null | head -1)
    [[ -n $wid ]] && break
    if ! kill -0 "$app_pid" 2>/dev/null; then wait "$app_pid"; status=$?; app_pid=""; break; fi
    sleep 0.1
  done
  if [[ -z $wid ]]; then
    failed=$((failed + 1))
    echo "start $i: no window (exit status ${status:-still running}): $(head -c 300 "$work/err")"
  fi
  if [[ -n $app_pid ]]; then kill "$app_pid" 2>/dev/null; wait "$app_pid" 2>/dev/null; app_pid=""; fi
done
echo "$((starts - failed)) of $starts starts opened a window"
((failed == 0))
