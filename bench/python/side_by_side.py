"""One run that times each worked example of a topic three ways on one core:
CPython running the topic's mirror (bench/python/<topic>.py: the body and the
self-check's second run), our solve (solve/<id> of build/bench/<topic>_bench)
and our solve_request on the example's request text (request/<id>), and
prints the topic's Markdown table (bench/HISTORY.md keeps past ones; floors.py
takes every topic and the Biopython rows for bench/README.md's table).

Usage: /usr/bin/python3 bench/python/side_by_side.py <topic> [--build build-rel]
       [--core N] [--repetitions 9] [--min-time 0.2] [--cpu] [--dispatcher]

Method. This process pins itself to one core (the idlest of those it may
use, or --core) and the benchmark binary inherits the pin. The examples are
taken in turn: for each, the binary runs that example's benchmarks alone
(--benchmark_repetitions, --benchmark_min_time) and then CPython times the
mirror's body and check right after, so that both sides of a row see the
same machine state. Each figure is a median: Google Benchmark's median of
its repetitions, CPython's the median of as many timeit repeats, each at
least the same min time long. Wall time on both sides unless --cpu (then
Google Benchmark's CPU time and time.process_time). Speed figures are taken
with Debian's optimized /usr/bin/python3, so any other interpreter is
refused unless --any-python is given.
"""

import argparse
import importlib
import json
import os
import platform
import re
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
REFERENCE_PYTHON = "/usr/bin/python3"

# The goals: solve at least this many times faster than the CPython mirror,
# and solve_request at most this many times solve's own time.
GOAL_RATIO = 5.0
GOAL_REQUEST = 1.5


def topics():
    """The topics that have both a benchmark of worked examples and a mirror."""
    found = []
    for name in sorted(os.listdir(os.path.join(ROOT, "bench"))):
        if not name.endswith("_bench.cpp"):
            continue
        topic = name[: -len("_bench.cpp")]
        with open(os.path.join(ROOT, "bench", name), encoding="utf-8") as f:
            if "register_worked_examples" not in f.read():
                continue
        if os.path.exists(os.path.join(HERE, topic + ".py")):
            found.append(topic)
    return found


def is_reference_python():
    return os.path.realpath(sys.executable) == os.path.realpath(REFERENCE_PYTHON)


def idlest_core(allowed, span=0.5):
    """The allowed core with the least busy time over span seconds (/proc/stat)."""

    def busy():
        out = {}
        with open("/proc/stat", encoding="ascii") as f:
            for line in f:
                m = re.match(r"cpu(\d+) (.*)", line)
                if m:
                    v = [int(x) for x in m.group(2).split()]
                    out[int(m.group(1))] = sum(v) - v[3] - v[4]  # less idle and iowait
        return out

    before = busy()
    time.sleep(span)
    after = busy()
    return min(sorted(allowed), key=lambda c: after.get(c, 0) - before.get(c, 0))


def build_type(build):
    """The build's configuration: the cache's CMAKE_BUILD_TYPE, or when that is
    empty (CMakeLists.txt chose the default) the one Ninja's rules are named for."""
    try:
        with open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8") as f:
            for line in f:
                if line.startswith("CMAKE_BUILD_TYPE:") and line.split("=", 1)[1].strip():
                    return line.split("=", 1)[1].strip()
        with open(os.path.join(build, "CMakeFiles", "rules.ninja"), encoding="utf-8") as f:
            m = re.search(r"^rule CXX_COMPILER__\w+?_(Debug|Release|RelWithDebInfo|MinSizeRel)$",
                          f.read(), re.M)
            if m:
                return m.group(1)
    except OSError:
        pass
    return "unknown"


def benchmark_names(binary):
    out = subprocess.run([binary, "--benchmark_list_tests=true"], check=True,
                         capture_output=True, text=True).stdout
    return set(out.split())


def run_ours(binary, core, names, args):
    """Median per call in ns of each named benchmark, or the error it reported."""
    pattern = "^(" + "|".join(re.escape(n) for n in names) + ")$"
    command = [binary, "--benchmark_filter=" + pattern, "--benchmark_format=json",
               f"--benchmark_repetitions={args.repetitions}",
               f"--benchmark_min_time={args.min_time}"]
    if args.repetitions > 1:  # one repetition has no aggregates, only its own run
        command.append("--benchmark_report_aggregates_only=true")
    done = subprocess.run(command, capture_output=True, text=True,
                          preexec_fn=lambda: os.sched_setaffinity(0, {core}))
    if done.returncode != 0:
        return {n: f"exit {done.returncode}: {done.stderr.strip()[:200]}" for n in names}
    result = {}
    scale = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}
    for b in json.loads(done.stdout)["benchmarks"]:
        name = b.get("run_name", b["name"])
        if b.get("error_occurred"):
            result[name] = b.get("error_message", "error")
        elif b.get("aggregate_name") == "median" or args.repetitions == 1:
            t = b["cpu_time"] if args.cpu else b["real_time"]
            result[name] = t * scale[b.get("time_unit", "ns")]
    for n in names:
        result.setdefault(n, "no figure")
    return result


def run_mirror(mirror, fn, fn_args, args):
    """Median per call in ns of the body and its check's second run, or the error."""
    call = lambda: mirror.run_checked(fn, fn_args)  # noqa: E731
    try:
        call()
    except Exception as e:  # a mirror that fails on its own example has no figure
        return f"{type(e).__name__}: {e}"
    clock = time.process_time if args.cpu else time.perf_counter
    return mirror.median_call_ns(call, repeat=args.repetitions, min_time=args.min_time,
                                 clock=clock)


def duration(ns):
    if isinstance(ns, str):
        return "-"
    us = ns / 1000.0
    if us < 100:
        return f"{us:.2f} µs"
    if us < 1000:
        return f"{us:.1f} µs"
    return f"{us / 1000:.2f} ms"


def quotient(a, b):
    if isinstance(a, str) or isinstance(b, str) or b <= 0:
        return None
    return a / b


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("topic", nargs="?", help="one of: " + ", ".join(topics()))
    parser.add_argument("--build", default="build", help="build directory (default: build)")
    parser.add_argument("--core", type=int, help="the core to pin both sides to (default: the idlest)")
    parser.add_argument("--repetitions", type=int, default=9,
                        help="Google Benchmark repetitions and CPython repeats (default: 9)")
    parser.add_argument("--min-time", type=float, default=0.2,
                        help="least seconds per repetition on each side (default: 0.2)")
    parser.add_argument("--cpu", action="store_true", help="CPU time on both sides instead of wall time")
    parser.add_argument("--dispatcher", action="store_true",
                        help="add a column with run/<id> (the dispatcher alone)")
    parser.add_argument("--any-python", action="store_true",
                        help=f"allow an interpreter other than {REFERENCE_PYTHON}")
    args = parser.parse_args()

    if not is_reference_python() and not args.any_python:
        sys.exit(f"side_by_side.py: this is {sys.executable} (Python {platform.python_version()}); "
                 f"run it with {REFERENCE_PYTHON}, or give --any-python")
    known = topics()
    if args.topic not in known:
        sys.exit(f"side_by_side.py: topic {args.topic!r} has no worked-example benchmark and "
                 f"mirror; known: {', '.join(known)}")
    if args.repetitions < 1 or not args.min_time > 0:
        sys.exit("side_by_side.py: --repetitions must be at least 1 and --min-time above 0")

    build = args.build if os.path.isdir(args.build) else os.path.join(ROOT, args.build)
    binary = os.path.join(build, "bench", args.topic + "_bench")
    if not os.access(binary, os.X_OK):
        sys.exit(f"side_by_side.py: no benchmark binary {binary}; build it first")

    allowed = os.sched_getaffinity(0)
    core = args.core if args.core is not None else idlest_core(allowed)
    if core not in allowed:
        sys.exit(f"side_by_side.py: core {core} is not one of {sorted(allowed)}")
    os.sched_setaffinity(0, {core})

    sys.path.insert(0, HERE)
    mirror = importlib.import_module(args.topic)
    listed = benchmark_names(binary)
    kinds = ["solve", "request"] + (["run"] if args.dispatcher else [])

    load_before = os.getloadavg()
    rows, missing = [], []
    for name, fn, fn_args in mirror.EXAMPLES:
        names = [f"{k}/{name}" for k in kinds if f"{k}/{name}" in listed]
        if len(names) < len(kinds):
            missing.append(name)
        ours = run_ours(binary, core, names, args) if names else {}
        theirs = run_mirror(mirror, fn, fn_args, args)
        rows.append((name, theirs, {k: ours.get(f"{k}/{name}", "no benchmark") for k in kinds}))
    load_after = os.getloadavg()

    clock = "CPU time (Google Benchmark's CPU column, time.process_time)" if args.cpu else \
        "wall time (Google Benchmark's real time, time.perf_counter)"
    print(f"Topic {args.topic}: {binary} ({build_type(build)} build) beside "
          f"bench/python/{args.topic}.py")
    print(f"CPython {platform.python_version()} ({sys.executable}); both sides pinned to core {core}")
    spans = f"Medians of {args.repetitions} repetitions" if args.repetitions > 1 else "One repetition"
    print(f"{spans} of at least {args.min_time} s each; {clock}")
    print("Load average before: {:.2f} {:.2f} {:.2f}; after: {:.2f} {:.2f} {:.2f}".format(
        *load_before, *load_after))
    print(f"Goal: solve at least {GOAL_RATIO:g}x faster than the mirror; "
          f"solve_request at most {GOAL_REQUEST:g}x solve")
    print()
    header = "| worked example | CPython mirror | solve | ratio | solve_request | request/solve | goal met |"
    rule = "|---|---|---|---|---|---|---|"
    if args.dispatcher:
        header += " dispatcher alone |"
        rule += "---|"
    print(header)
    print(rule)
    errors = []
    met = 0
    for name, theirs, ours in rows:
        ratio = quotient(theirs, ours["solve"])
        overhead = quotient(ours["request"], ours["solve"])
        goals = []
        if ratio is not None:
            goals.append("yes" if ratio >= GOAL_RATIO else "no")
        if overhead is not None:
            goals.append("yes" if overhead <= GOAL_REQUEST else "no")
        if len(goals) == 2 and goals == ["yes", "yes"]:
            met += 1
        cells = [name, duration(theirs), duration(ours["solve"]),
                 f"{ratio:.1f}x" if ratio is not None else "-",
                 duration(ours["request"]),
                 f"{overhead:.2f}x" if overhead is not None else "-",
                 " / ".join(goals) if len(goals) == 2 else "-"]
        if args.dispatcher:
            cells.append(duration(ours["run"]))
        print("| " + " | ".join(cells) + " |")
        for side, value in [("CPython", theirs)] + list(ours.items()):
            if isinstance(value, str):
                errors.append(f"{name} ({side}): {value}")
    print()
    print(f"goal met: ratio / request, per row; both met on {met} of {len(rows)} examples")
    for e in errors:
        print("no figure: " + e)
    if missing:
        print("examples of the mirror with no benchmark in the binary: " + ", ".join(missing))
    mirrored = {name for name, _, _ in mirror.EXAMPLES}
    unmirrored = sorted(n[len("solve/"):] for n in listed
                        if n.startswith("solve/") and n[len("solve/"):] not in mirrored)
    if unmirrored:
        print("worked examples of the binary with no mirror: " + ", ".join(unmirrored))
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
