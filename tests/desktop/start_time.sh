#!/usr/bin/env bash
# Start to first frame, measured by hand (not a test: times belong in the
# README and in benchmarks): the program is started <runs> times under Xvfb
# with Mesa's software renderer, each time with the worked example of the
# dilution page computing, and the time from just before exec until the top
# bar's first pixel shows on the screen is printed, then the median.
#
# Usage: start_time.sh <program> [runs=5]
set -uo pipefail
program=${1:?program}
runs=${2:-5}
work=$(mktemp -d)
xvfb_pid=""
trap '[[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null; rm -rf "$work"' EXIT
source "$(dirname "$0")/xvfb.sh"
xvfb_start "$work" || exit 1

/usr/bin/python3 - "$program" "$runs" <<'PY'
import ctypes, ctypes.util, statistics, subprocess, sys, time

x = ctypes.CDLL(ctypes.util.find_library("X11"))
x.XOpenDisplay.restype = ctypes.c_void_p
x.XDefaultRootWindow.restype = ctypes.c_ulong
x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x.XGetImage.restype = ctypes.c_void_p
x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                        ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
x.XGetPixel.restype = ctypes.c_ulong
x.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
x.XDestroyImage = None  # a macro in Xlib; the few images leak with the process
display = x.XOpenDisplay(None)
root = x.XDefaultRootWindow(display)

def top_bar_shown():
    # A point of the top bar right of the brand: black until the first frame.
    image = x.XGetImage(display, root, 600, 5, 1, 1, 0xFFFFFFFF, 2)  # ZPixmap
    return image is not None and x.XGetPixel(image, 0, 0) & 0xFFFFFF != 0

program, runs = sys.argv[1], int(sys.argv[2])
times = []
for _ in range(runs):
    start = time.monotonic()
    child = subprocess.Popen([program, "--open", "cell_molecular_biology/cmb_c1v1_dilution",
                              "--theme", "dark"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    while not top_bar_shown():
        if child.poll() is not None:
            sys.exit("the program ended before its first frame")
        time.sleep(0.002)
    times.append(time.monotonic() - start)
    child.terminate()
    child.wait()
    while top_bar_shown():  # the window is gone before the next start
        time.sleep(0.002)
print(" ".join(f"{t:.2f}" for t in times), "s; median", f"{statistics.median(times):.2f}", "s")
PY
