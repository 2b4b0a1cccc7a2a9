"""Every speed floor in one table: each worked example's solve beside its
CPython mirror, and the sequence jobs beside Biopython, with the ratio and
the floor it is held to; then the six-frame ORF scan at 2,000 nt in runs
of alternating pairs.

    taskset -c 5 /usr/bin/python3 bench/python/floors.py [--build build-rel] [--cpu]
        [--repetitions 5] [--min-time 0.1] [--orf-runs 1] [--orf-pairs 11]

The floors: every worked example at least 4.5x its mirror
(bench/python/<topic>.py, the body and the self-check's second run) at the
median; at least 1.3x Biopython on every sequence job from 200 nt; the
six-frame ORF scan and translation at 2,000 nt at least 8x; the
nearest-neighbour Tm (tm_nn) at least 2.5x Biopython's at every length.
And the six-frame scan at 2,000 nt at least 10x in every run of
--orf-pairs alternating pairs (ours, then Biopython's, each a median as in
the table), a run's ratio being the median of its pairs' ratios.
Rows are taken in turn, ours right before the
peer's, both pinned to the one core this process runs on (the idlest
allowed one, or --core), so that both sides of a row see the same machine.
Ours: Google Benchmark's median of its repetitions of solve/<example> in
<build>/bench/<topic>_bench and of seq/<job>/<length> in
sequence_jobs_bench. The mirrors: side_by_side.py's timing (the median of as
many timeit repeats, each at least --min-time long); Biopython:
biopython_side_by_side.py's. Wall time unless --cpu (CPU time on both
sides, for a loaded machine). Prints the Markdown table of bench/README.md,
the ORF runs, and, last, the rows and runs below their floor; exits 1 when
there is one.
"""

import argparse
import importlib
import os
import platform
import statistics
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)

import side_by_side  # noqa: E402
from gbench_medians import medians  # noqa: E402

MIRROR_FLOOR = 4.5
BIOPYTHON_FLOOR = 1.3
TM_NN_FLOOR = 2.5
BIOPYTHON_FROM = 200  # nt
# The jobs held to more at the longest length, and that length.
LONG_FLOORS = {"orf_six_frames": 8.0, "translate": 8.0}
LONG_LENGTH = 2000  # nt
# The six-frame scan at the longest length, in every run of alternating pairs.
ORF_RUN_JOB = "orf_six_frames"
ORF_RUN_FLOOR = 10.0


def sequence_floor(job, length):
    """The floor of a sequence job at a length, or None where there is none."""
    if job == "tm_nn":
        return TM_NN_FLOOR
    if length == LONG_LENGTH and job in LONG_FLOORS:
        return LONG_FLOORS[job]
    if length != "worked" and length >= BIOPYTHON_FROM:
        return BIOPYTHON_FLOOR
    return None


def duration(ns):
    """A time, or "-" where a side gave no figure (an error's text, or none)."""
    return side_by_side.duration(ns) if isinstance(ns, (int, float)) else "-"


def ratio_of(theirs, ours):
    if not isinstance(theirs, (int, float)) or not isinstance(ours, (int, float)) or ours <= 0:
        return None
    return theirs / ours


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default="build-rel", help="build directory (default: build-rel)")
    parser.add_argument("--core", type=int, help="the core to pin both sides to (default: the idlest)")
    parser.add_argument("--repetitions", type=int, default=5,
                        help="Google Benchmark repetitions and timeit repeats (default: 5)")
    parser.add_argument("--min-time", type=float, default=0.1,
                        help="least seconds per repetition on each side (default: 0.1)")
    parser.add_argument("--cpu", action="store_true", help="CPU time on both sides instead of wall time")
    parser.add_argument("--orf-runs", type=int, default=1,
                        help=f"runs of alternating pairs of {ORF_RUN_JOB} at {LONG_LENGTH} nt (default: 1)")
    parser.add_argument("--orf-pairs", type=int, default=11, help="pairs in a run (default: 11)")
    parser.add_argument("--any-python", action="store_true",
                        help=f"allow an interpreter other than {side_by_side.REFERENCE_PYTHON}")
    args = parser.parse_args()
    if not side_by_side.is_reference_python() and not args.any_python:
        sys.exit(f"floors.py: this is {sys.executable} (Python {platform.python_version()}); "
                 f"run it with {side_by_side.REFERENCE_PYTHON}, or give --any-python")

    build = args.build if os.path.isdir(args.build) else os.path.join(ROOT, args.build)
    allowed = os.sched_getaffinity(0)
    core = args.core if args.core is not None else side_by_side.idlest_core(allowed)
    os.sched_setaffinity(0, {core})
    field = "cpu_time" if args.cpu else "real_time"
    clock = time.process_time if args.cpu else time.perf_counter

    rows = []  # (row, ours ns, peer, peer ns, floor)
    load_before = os.getloadavg()
    for topic in side_by_side.topics():
        binary = os.path.join(build, "bench", topic + "_bench")
        if not os.access(binary, os.X_OK):
            sys.exit(f"floors.py: no benchmark binary {binary}; build it first")
        mirror = importlib.import_module(topic)
        for name, fn, fn_args in mirror.EXAMPLES:
            ours = side_by_side.run_ours(binary, core, [f"solve/{name}"], args).get(f"solve/{name}")
            theirs = side_by_side.run_mirror(mirror, fn, fn_args, args)
            rows.append((f"{topic}: {name}", ours, "CPython mirror", theirs, MIRROR_FLOOR))

    import biopython_side_by_side as bio  # Biopython is needed from here on
    binary = os.path.join(build, "bench", "sequence_jobs_bench")
    for job in bio.JOBS:
        for length in bio.LENGTHS:
            floor = sequence_floor(job, length)
            if floor is None:
                continue
            seq = bio.sequence(job, length)
            name = f"seq/{job}/{length}"
            ours = medians(binary, args.repetitions, field,
                           [f"--benchmark_min_time={args.min_time}", f"--benchmark_filter=^{name}$"]).get(name)
            theirs = bio.biopython_ns(job, seq, clock)
            shown = f"{len(seq)} nt (worked)" if length == "worked" else f"{length} nt"
            rows.append((f"sequence: {job} at {shown}", ours, "Biopython", theirs, floor))

    # The six-frame scan in runs of alternating pairs, ours right before theirs.
    runs = []  # per run, the pairs' ratios
    name = f"seq/{ORF_RUN_JOB}/{LONG_LENGTH}"
    seq = bio.sequence(ORF_RUN_JOB, LONG_LENGTH)
    for _ in range(args.orf_runs):
        pairs = []
        for _ in range(args.orf_pairs):
            ours = medians(binary, args.repetitions, field,
                           [f"--benchmark_min_time={args.min_time}", f"--benchmark_filter=^{name}$"]).get(name)
            theirs = bio.biopython_ns(ORF_RUN_JOB, seq, clock)
            pairs.append(ratio_of(theirs, ours))
        runs.append(pairs)
    load_after = os.getloadavg()

    print(f"{build}/bench beside the CPython mirrors and Biopython; CPython "
          f"{platform.python_version()} ({sys.executable}); both sides on core {core}")
    print(f"Medians of {args.repetitions} repetitions of at least {args.min_time} s; "
          f"{'CPU' if args.cpu else 'wall'} time")
    print("Load average before: {:.2f} {:.2f} {:.2f}; after: {:.2f} {:.2f} {:.2f}".format(
        *load_before, *load_after))
    print()
    print("| row | ours | the peer | the peer's time | ratio | floor |")
    print("|---|---|---|---|---|---|")
    below = []
    for row, ours, peer, theirs, floor in rows:
        ratio = ratio_of(theirs, ours)
        cells = [row, duration(ours), peer, duration(theirs),
                 f"{ratio:.2f}x" if ratio is not None else "-", f"{floor:g}x"]
        print("| " + " | ".join(cells) + " |")
        if ratio is None or ratio < floor:
            below.append(f"{row}: {cells[4]} (floor {floor:g}x)")
    print()
    for k, pairs in enumerate(runs, 1):
        known = sorted(r for r in pairs if r is not None)
        run_ratio = statistics.median(known) if len(known) == len(pairs) and known else None
        shown = ", ".join(f"{r:.2f}x" if r is not None else "-" for r in pairs)
        if run_ratio is None:
            print(f"{ORF_RUN_JOB} at {LONG_LENGTH} nt, run {k}: a pair gave no figure ({shown})")
            below.append(f"{ORF_RUN_JOB} at {LONG_LENGTH} nt, run {k}: - (floor {ORF_RUN_FLOOR:g}x)")
            continue
        print(f"{ORF_RUN_JOB} at {LONG_LENGTH} nt, run {k} of {len(pairs)} pairs: median {run_ratio:.2f}x, "
              f"lowest pair {known[0]:.2f}x ({shown})")
        if run_ratio < ORF_RUN_FLOOR:
            below.append(f"{ORF_RUN_JOB} at {LONG_LENGTH} nt, run {k}: {run_ratio:.2f}x (floor {ORF_RUN_FLOOR:g}x)")
    if runs:
        print()
    measured = [(ratio_of(t, o) / f, r) for r, o, _, t, f in rows if ratio_of(t, o) is not None]
    if measured:
        lowest = min(measured)
        print(f"lowest against its floor: {lowest[1]}, {lowest[0]:.2f} times its floor")
    print("below the floor: " + ("; ".join(below) if below else "none"))
    return 1 if below else 0


if __name__ == "__main__":
    sys.exit(main())
