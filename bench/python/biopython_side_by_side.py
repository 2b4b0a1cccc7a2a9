"""solve beside Biopython on the sequence jobs: the melting temperatures
(Tm_NN with this project's nearest-neighbour values handed to Biopython, so
that both compute the same number; Tm_Wallace; Tm_GC), molecular_weight,
gc_fraction, reverse_complement, translate and a six-frame ORF search, at
the worked example's sequence and at 100, 200, 1,000 and 2,000 nt.

    taskset -c 3 /usr/bin/python3 bench/python/biopython_side_by_side.py build/bench [--cpu]

Ours: the medians of `seq/<job>/<length>` of sequence_jobs_bench (qd::solve:
the inputs read and coerced, the body run twice by the self-check, the
Answer finished). Biopython (Debian's python3-biopython): the median of
`timeit` repeats of one call on the same sequence. The rows are taken in
turn, ours right before theirs. Pin the whole run to one
core with taskset; the benchmark inherits it. --cpu takes CPU time on both
sides (Google Benchmark's cpu_time, time.process_time) for a loaded
machine, where a pinned process's wall time includes the time others held
its core. Prints a Markdown table.
"""
import os
import statistics
import sys
import time
import timeit
import warnings

from gbench_medians import medians

from Bio import BiopythonWarning

from Bio.Seq import reverse_complement, translate
from Bio.SeqUtils import MeltingTemp as mt
from Bio.SeqUtils import gc_fraction, molecular_weight

from dna_rna import NN_INIT, NN_STACKS, NN_SYMMETRY, NN_TERMINAL_AT

WORKED = {
    "tm_nn": "CGTTCCAAAGATGTGGGCATGAGCTTAC",
    "tm_wallace": "ACGTTGCAATGCCGTA",
    "tm_gc": "AGCGGATAACAATTTCACACAGGA",
    "molecular_weight": "ATGCATGCAT",
    "gc_fraction": "ATGCGCGATTACGC",
    "reverse_complement": "ATGCGTACCTGA",
    "translate": "AUGGCCAUUGUAAUGGGCCGCUGAAAGGGUGCCCGAUAG",
    "orf_six_frames": "CCATGAAACGCATTAGCACCACCATTACCACCACCATCACCATTACCACAGGTAACGGTGCGGGCTGAGG",
}
LENGTHS = ["worked", 100, 200, 1000, 2000]

# The project's table in Biopython's form: initiation, the terminal A-T
# penalty, the symmetry term and the ten stacks; Biopython's other
# initiation terms are zero here, as the project has none.
NN_TABLE = dict(NN_STACKS)
NN_TABLE.update({"init": NN_INIT, "init_A/T": NN_TERMINAL_AT, "init_G/C": (0, 0),
                 "init_oneG/C": (0, 0), "init_allA/T": (0, 0), "init_5T/A": (0, 0),
                 "sym": NN_SYMMETRY})


def bases(n):
    """The benchmark's generator (sequence_jobs_bench.cpp)."""
    x, out = 2026, []
    for _ in range(n):
        x = (1103515245 * x + 12345) % (1 << 31)
        out.append("ACGT"[(x >> 16) & 3])
    return "".join(out)


def six_frame_orfs(seq, min_aa):
    """Open reading frames of at least min_aa codons between stops, on both
    strands and in the three frames of each."""
    found = 0
    for strand in (seq, reverse_complement(seq)):
        for frame in range(3):
            end = frame + (len(strand) - frame) // 3 * 3
            for piece in translate(strand[frame:end]).split("*"):
                if len(piece) >= min_aa:
                    found += 1
    return found


JOBS = {
    # Na 50 mM, both strands 250 nM, the 0.368 (N - 1) ln[Na+] entropy
    # correction: the project's own formula.
    "tm_nn": lambda s: mt.Tm_NN(s, nn_table=NN_TABLE, Na=50, dnac1=250, dnac2=250, saltcorr=5),
    "tm_wallace": lambda s: mt.Tm_Wallace(s),
    "tm_gc": lambda s: mt.Tm_GC(s, Na=50),
    "molecular_weight": lambda s: molecular_weight(s, "DNA"),
    "gc_fraction": lambda s: gc_fraction(s),
    "reverse_complement": lambda s: reverse_complement(s),
    "translate": lambda s: translate(s),
    # The worked example's 10 codons; 3 on the generated sequences.
    "orf_six_frames": lambda s: six_frame_orfs(s, 10 if s == WORKED["orf_six_frames"] else 3),
}


# translate() of a length not a multiple of three warns of the partial codon
# it leaves, as the project's translation leaves it.
warnings.simplefilter("ignore", BiopythonWarning)


def sequence(job, length):
    return WORKED[job] if length == "worked" else bases(length)


def biopython_ns(job, seq, timer):
    call = lambda: JOBS[job](seq)
    number, _ = timeit.Timer(call, timer=timer).autorange()
    runs = timeit.repeat(call, number=number, repeat=9, timer=timer)
    return statistics.median(runs) / number * 1e9


def main():
    args = [a for a in sys.argv[1:] if a != "--cpu"]
    cpu = "--cpu" in sys.argv[1:]
    bench_dir = args[0] if args else "build/bench"
    binary = os.path.join(bench_dir, "sequence_jobs_bench")
    field = "cpu_time" if cpu else "real_time"
    timer = time.process_time if cpu else time.perf_counter
    load = os.getloadavg()[0]
    print(f"python {sys.version.split()[0]} at {sys.executable}, "
          f"cores {sorted(os.sched_getaffinity(0))}, load average {load:.1f}, "
          f"{'CPU' if cpu else 'wall'} time")
    print()
    print("| job | length | Biopython | solve | ratio |")
    print("|---|---|---|---|---|")
    for job in JOBS:
        for length in LENGTHS:
            seq = sequence(job, length)
            # Our row right before theirs, so that both see the same state
            # of the machine (its clock speed, a busy sibling core).
            name = f"seq/{job}/{length}"
            mine = medians(binary, 5, field,
                           ["--benchmark_min_time=0.1", f"--benchmark_filter=^{name}$"]).get(name)
            theirs = biopython_ns(job, seq, timer)
            shown = f"{len(seq)} (worked)" if length == "worked" else str(length)
            if mine is None:  # the benchmark refused the input and says why
                print(f"| {job} | {shown} | {theirs / 1000:.2f} µs | refused | |")
                continue
            print(f"| {job} | {shown} | {theirs / 1000:.2f} µs | {mine / 1000:.2f} µs | "
                  f"{theirs / mine:.2f}x |")


if __name__ == "__main__":
    main()
