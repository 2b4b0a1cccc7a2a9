#!/usr/bin/env bash
# The program in a real window under Xvfb: its title, class and minimum size,
# that it opens no file for writing, that it fits a 1280 x 800 screen, and
# screenshots of the home page and of a computed capability page in both
# themes (and on the small screen), of the A260 and dilution pages as they
# open, and of a page on a decimal-comma computer, for a person to look at.
# ctest runs it twice, under the C locale and under de_DE.UTF-8, where every
# page writes decimals with a comma; nothing it checks depends on the mark,
# and its own tools read their numbers alike under both.
#
# Usage: window_test.sh <program> <screenshot-dir>
# Exits 77 (skipped) when Xvfb is not installed.
set -uo pipefail

program=${1:?program}
shots=${2:?screenshot directory}
capability=cell_molecular_biology/cmb_c1v1_dilution

for tool in Xvfb xprop xdotool import strace; do
  if ! command -v "$tool" >/dev/null; then
    if [[ $tool == Xvfb ]]; then echo "skipped: Xvfb is not installed"; exit 77; fi
    echo "FAIL: $tool is not installed (scripts/setup --tests installs it)"; exit 1
  fi
done

# The comma computer's page needs the German locale, which scripts/setup
# --tests generates: without it the page would quietly show points.
if ! locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; then
  echo "FAIL: the locale de_DE.UTF-8 is missing (scripts/setup --tests generates it)"; exit 1
fi

work=$(mktemp -d)
mkdir -p "$shots"
xvfb_pid=""
app_pid=""
failures=0

cleanup() {
  [[ -n $app_pid ]] && kill "$app_pid" 2>/dev/null
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

check() {  # check <description> <command...>
  local what=$1; shift
  if "$@"; then echo "ok: $what"; else echo "FAIL: $what"; failures=$((failures + 1)); fi
}

source "$(dirname "$0")/xvfb.sh"
xvfb_start "$work" || { echo "FAIL: Xvfb reported no display"; exit 1; }

# Starts the program (under strace when a log is named), waits for its
# window and for the page to settle; sets app_pid and wid.
start() {  # start <strace-log or -> <args...>
  local log=$1; shift
  if [[ $log == - ]]; then
    "$program" "$@" >"$work/out" 2>"$work/err" &
    app_pid=$!
  else
    strace -f -qq -e trace=open,openat,creat,mkdir,mkdirat -o "$log" "$program" "$@" \
      >"$work/out" 2>"$work/err" &
    app_pid=$!
  fi
  # Up to a minute: a loaded machine starts the software renderer slowly.
  wid=""
  local deadline=$((SECONDS + 60))
  local status=""
  while ((SECONDS < deadline)); do
    wid=$(timeout 10 xdotool search --onlyvisible --class quendra-cell-molecular-biology 2>/dev/null | head -1)
    [[ -n $wid ]] && break
    # A program that has ended will open no window: stop waiting.
    if ! kill -0 "$app_pid" 2>/dev/null; then
      wait "$app_pid"; status=$?; app_pid=""
      break
    fi
    sleep 0.1
  done
  check "a window opened ($*)" test -n "$wid"
  if [[ -z $wid ]]; then
    echo "  the program's exit status: ${status:-still running}"
    echo "  its error stream:"; sed 's/^/    /' "$work/err"
  fi
  # Away from every widget, so no tooltip shows.
  xdotool mousemove 1590 990 2>/dev/null
  settle
}

# Waits until the window shows the same picture twice in a row, and not a
# black one: the compute, its figures and the frames that lay them out are
# done. Up to a minute under the software renderer on a loaded machine.
settle() {
  [[ -z $wid ]] && return
  local deadline=$((SECONDS + 60)) previous="$work/settle-0.png" current="$work/settle-1.png" mean same
  rm -f "$previous"
  while ((SECONDS < deadline)); do
    timeout 30 import -window "$wid" "$current" 2>/dev/null || continue
    mean=$(convert "$current" -format '%[fx:mean]' info: 2>/dev/null || echo 0)
    if [[ -s $previous ]] && awk -v m="$mean" 'BEGIN { exit !(m + 0 > 0.02) }'; then
      same=$(compare -metric AE "$previous" "$current" null: 2>&1 || true)
      [[ ${same%% *} == 0 ]] && return
    fi
    mv "$current" "$previous"
  done
  echo "note: the window did not settle within a minute"
}

stop() {
  # Ends the program (the tracee when it runs under strace), then strace.
  local child
  child=$(pgrep -P "$app_pid" 2>/dev/null | head -1)
  [[ -n $child ]] && kill "$child" 2>/dev/null
  kill "$app_pid" 2>/dev/null
  wait "$app_pid" 2>/dev/null
  app_pid=""
}

# Asks the window to close as a window manager's close button does
# (WM_DELETE_WINDOW), then waits for the program to end; its status is left
# in closed_status (124 when it did not end in time).
close_window() {
  python3 - "$wid" <<'PY'
import ctypes, ctypes.util, sys
x = ctypes.CDLL(ctypes.util.find_library("X11"))
x.XOpenDisplay.restype = ctypes.c_void_p
x.XFlush.argtypes = [ctypes.c_void_p]
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5)]
class Event(ctypes.Union):
    _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                         ctypes.POINTER(Event)]
display = x.XOpenDisplay(None)
window = int(sys.argv[1])
event = Event()
event.xclient.type = 33  # ClientMessage
event.xclient.window = window
event.xclient.message_type = x.XInternAtom(display, b"WM_PROTOCOLS", 0)
event.xclient.format = 32
event.xclient.data[0] = x.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
x.XSendEvent(display, window, 0, 0, ctypes.byref(event))
x.XFlush(display)
PY
  closed_status=124
  for _ in $(seq 200); do
    if ! kill -0 "$app_pid" 2>/dev/null; then
      wait "$app_pid"; closed_status=$?; app_pid=""; return
    fi
    sleep 0.05
  done
  stop
}

shot() {  # shot <name>
  # The software renderer's window can read back black while a frame is
  # being put on the screen; such a capture is taken again.
  local mean
  # Without a window id, import would wait for a click to choose one.
  if [[ -z $wid ]]; then check "screenshot $1.png" false; return; fi
  for _ in 1 2 3; do
    timeout 30 import -window "$wid" "$shots/$1.png" 2>/dev/null
    mean=$(convert "$shots/$1.png" -format '%[fx:mean]' info: 2>/dev/null || echo 1)
    awk -v m="$mean" 'BEGIN { exit !(m + 0 > 0.02) }' && break
    sleep 0.5
  done
  check "screenshot $1.png" test -s "$shots/$1.png"
}

# Scrolls the page down to its figures and their captions, then takes the
# screenshot once the window shows something other than <before>.
scrolled_shot() {  # scrolled_shot <name> <before>
  [[ -z $wid ]] && { check "screenshot $1.png" false; return; }
  xdotool mousemove --window "$wid" 700 400 click --repeat 12 --delay 20 5 2>/dev/null
  xdotool mousemove 1590 990 2>/dev/null
  local changed=""
  for _ in $(seq 100); do
    timeout 30 import -window "$wid" "$shots/$1.png" 2>/dev/null
    changed=$(compare -metric AE "$shots/$1.png" "$shots/$2.png" null: 2>&1 || true)
    awk -v n="${changed%% *}" 'BEGIN { exit !(n + 0 > 1000) }' && break
  done
  check "screenshot $1.png shows the page scrolled ($changed pixels changed)" \
    awk -v n="${changed%% *}" 'BEGIN { exit !(n + 0 > 1000) }'
}

# No file opened for writing or created, apart from devices and sockets.
writes_nothing() {  # writes_nothing <strace-log>
  local bad
  bad=$(grep -E '(open|openat|creat)\(' "$1" | grep -E 'O_WRONLY|O_RDWR|O_CREAT|creat\(' |
        grep -vE '"/dev/|"/proc/self/|= -1 ' || true)
  bad+=$(grep -E 'mkdir(at)?\(' "$1" | grep -v '= -1 ' || true)
  if [[ -n $bad ]]; then echo "$bad" | head -20; return 1; fi
}

# 1. The capability page, dark, under strace.
start "$work/strace-dark.log" --open "$capability" --theme dark
[[ -z $wid ]] && exit 1
title=$(xprop -id "$wid" WM_NAME)
check "title is the model's ($title)" grep -q '"Quendra Cell and Molecular Biology"' <<<"$title"
class=$(xprop -id "$wid" WM_CLASS)
check "class ($class)" grep -qx 'WM_CLASS(STRING) = "quendra-cell-molecular-biology", "quendra-cell-molecular-biology"' <<<"$class"
hints=$(xprop -id "$wid" WM_NORMAL_HINTS)
check "minimum size 760 x 520" grep -q 'minimum size: 760 by 520' <<<"$hints"
geometry=$(xdotool getwindowgeometry "$wid")
check "inner size 1320 x 860" grep -q 'Geometry: 1320x860' <<<"$geometry"
icon=$(xprop -id "$wid" -notype 32c _NET_WM_ICON | head -c 40)
check "a 256 x 256 icon is set" grep -q '^_NET_WM_ICON = 256, 256,' <<<"$icon"
shot capability-dark
if command -v python3 >/dev/null; then
  close_window
  check "closing the window ends the program with status 0 ($closed_status)" test "$closed_status" -eq 0
else
  stop
fi
check "nothing opened for writing (dark)" writes_nothing "$work/strace-dark.log"
check "nothing on the error stream" test ! -s "$work/err"

# 2. The same page, light, under strace.
start "$work/strace-light.log" --open "$capability" --theme light
shot capability-light
scrolled_shot capability-light-figures capability-light
stop
check "nothing opened for writing (light)" writes_nothing "$work/strace-light.log"

# 3. The home page in both themes; an unknown capability leaves it.
start - --theme dark
shot home-dark
stop
start - --theme light --open cell_molecular_biology/no_such_capability
shot home-light
stop

# 4. Pages as they open, each unit box in the unit its label names: the
# A260 page (its path length in cm) and the dilution page (C1 and C2 in
# mmol/L, V2 in mL).
start - --open cell_molecular_biology/cmb_nucleic_acid_a260 --theme light
shot a260-opened
stop
start - --open "$capability" --theme light
shot dilution-opened
stop

# 4b. A computer that writes decimals with a comma: the growth page's
# worked answer, its lines and figures written with decimal commas.
LC_ALL=de_DE.UTF-8 start - --open cell_molecular_biology/cmb_exponential_growth --theme light
shot comma-computer
scrolled_shot comma-computer-figures comma-computer
stop

# 5. A laptop's 1280 x 800 screen: the window fits it, the top bar whole
# (its About button at the right end), on the rotor-speed page with its
# worked example in rpm.
kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null
xvfb_start "$work" 1280x800 || { echo "FAIL: Xvfb reported no 1280x800 display"; exit 1; }
start - --open cell_molecular_biology/cmb_centrifuge_rcf --theme light
small=$(xdotool getwindowgeometry "$wid" 2>/dev/null | sed -n 's/.*Geometry: \([0-9]*\)x\([0-9]*\).*/\1 \2/p')
check "the window fits a 1280 x 800 screen ($small)" \
  awk -v s="$small" 'BEGIN { split(s, a, " "); exit !(a[1] >= 760 && a[1] <= 1280 && a[2] >= 520 && a[2] <= 800) }'
shot capability-1280x800
scrolled_shot capability-1280x800-figures capability-1280x800
stop

# The computed page is not the home page.
if command -v compare >/dev/null; then
  diff_pixels=$(compare -metric AE "$shots/home-dark.png" "$shots/capability-dark.png" null: 2>&1 || true)
  check "the capability page differs from the home page ($diff_pixels pixels)" \
    awk -v n="${diff_pixels%% *}" 'BEGIN { exit !(n + 0 > 10000) }'
fi

echo "screenshots in $shots"
if ((failures)); then echo "$failures check(s) failed"; exit 1; fi
echo "window test passed"
