"""CPython timings of the runtime operations that bench/*_bench.cpp time,
and the comparison with our side in one run.

Run: taskset -c 3 /usr/bin/python3 bench/python/runtime_ops.py [BENCH_DIR]
Prints nanoseconds per operation (best of five timeit repeats) for every
case. With BENCH_DIR (a Release build's bench/ folder, holding arith_bench
and text_bench) it also runs our benchmarks on the same core (taskset's
pinning passes to them) and prints the runtime table of bench/HISTORY.md:
both sides measured twice in turn, each figure the best of its runs (ours:
Google Benchmark's real time, five repetitions a pass).
"""
import json
import subprocess
import sys
import timeit

CASES = [
    # arith_bench
    ("float +", "x + y", "x = 1.5; y = 2.25"),
    ("float *", "x * y", "x = 1.5; y = 2.25"),
    ("float /", "x / y", "x = 1.5; y = 2.25"),
    ("int +", "i + j", "i = 12345; j = 678"),
    ("int *", "i * j", "i = 12345; j = 678"),
    ("int * float", "i * y", "i = 12345; y = 2.25"),
    ("acc = acc * 1.0000001 + 0.5", "acc = acc * 1.0000001 + 0.5", "acc = 1.0"),
    # text_bench
    ("repr(0.1 + 0.2)", "repr(x)", "x = 0.1 + 0.2"),
    ("repr(1234.5678)", "repr(x)", "x = 1234.5678"),
    ("repr(6.02214076e23)", "repr(x)", "x = 6.02214076e23"),
    ("repr(1.5e-7)", "repr(x)", "x = 1.5e-7"),
    ("format(0.1 + 0.2, '.12g')", "format(x, '.12g')", "x = 0.1 + 0.2"),
    ("format(1234.5678, '.12g')", "format(x, '.12g')", "x = 1234.5678"),
    ("format(6.02214076e23, '.12g')", "format(x, '.12g')", "x = 6.02214076e23"),
    ("format(1.5e-7, '.12g')", "format(x, '.12g')", "x = 1.5e-7"),
    # pyfmt_bench
    ("format(1234.5678, ',.2f')", "format(x, ',.2f')", "x = 1234.5678"),
    ("format(255, '#x')", "format(n, '#x')", "n = 255"),
    # pyre_bench
    ("p.search(t)", "p.search(t)",
     "import re; p = re.compile(r'(\\d+)\\s*(mM|uM|nM)'); t = 'Substrate at 25 mM in Tris buffer'"),
    ("re.search(pattern, t)", "re.search(r'(\\d+)\\s*(mM|uM|nM)', t)",
     "import re; t = 'Substrate at 25 mM in Tris buffer'"),
    # methods_bench
    ("s.upper()", "s.upper()", "s = 'ATGCGTACGTTAGC'"),
    ("s.lower()", "s.lower()", "s = 'ATGCGTACGTTAGC'"),
    ("s.replace('T', 'U')", "s.replace('T', 'U')", "s = 'ATGCGTACGTTAGC'"),
    ("s.find('TAG')", "s.find('TAG')", "s = 'ATGCGTACGTTAGC'"),
    ("s.count('G')", "s.count('G')", "s = 'ATGCGTACGTTAGC'"),
    ("s.split('G')", "s.split('G')", "s = 'ATGCGTACGTTAGC'"),
    ("'25 mM Tris pH 7.4'.split()", "t.split()", "t = '25 mM Tris pH 7.4'"),
    ("'straße für ΟΔΟΣ'.upper()", "u.upper()", "u = 'straße für ΟΔΟΣ'"),
]


# The runtime table's rows: CASES label -> (our benchmark program, name).
OURS = {
    "float +": ("arith_bench", "BM_Add/Float"),
    "float *": ("arith_bench", "BM_Mul/Float"),
    "float /": ("arith_bench", "BM_TrueDiv/Float"),
    "int +": ("arith_bench", "BM_Add/SmallInt"),
    "int *": ("arith_bench", "BM_Mul/SmallInt"),
    "int * float": ("arith_bench", "BM_Mul/IntFloat"),
    "acc = acc * 1.0000001 + 0.5": ("arith_bench", "BM_MulAddLoop"),
    "repr(0.1 + 0.2)": ("text_bench", "BM_PyReprFloat/0"),
    "repr(1234.5678)": ("text_bench", "BM_PyReprFloat/1"),
    "repr(6.02214076e23)": ("text_bench", "BM_PyReprFloat/2"),
    "repr(1.5e-7)": ("text_bench", "BM_PyReprFloat/3"),
    "format(0.1 + 0.2, '.12g')": ("text_bench", "BM_SigDigits12/0"),
    "format(1234.5678, '.12g')": ("text_bench", "BM_SigDigits12/1"),
    "format(6.02214076e23, '.12g')": ("text_bench", "BM_SigDigits12/2"),
    "format(1.5e-7, '.12g')": ("text_bench", "BM_SigDigits12/3"),
}


def cpython_side(cases):
    result = {}
    for label, stmt, setup in cases:
        timer = timeit.Timer(stmt, setup)
        number, _ = timer.autorange()
        result[label] = min(timer.repeat(repeat=5, number=number)) / number * 1e9
    return result


def our_side(bench_dir):
    """Best real time (ns) of five repetitions of each of our benchmarks."""
    result = {}
    for program in sorted({p for p, _ in OURS.values()}):
        names = [n for p, n in OURS.values() if p == program]
        pattern = "^(" + "|".join(names) + ")$"
        out = subprocess.run([f"{bench_dir}/{program}", "--benchmark_format=json",
                              f"--benchmark_filter={pattern}", "--benchmark_repetitions=5"],
                             check=True, capture_output=True, text=True).stdout
        for b in json.loads(out)["benchmarks"]:
            if b.get("run_type") == "iteration":
                name = b["run_name"]
                result[name] = min(result.get(name, float("inf")), b["real_time"])
    return result


def best(a, b):
    return {k: min(v, b.get(k, v)) for k, v in a.items()}


def main():
    if len(sys.argv) < 2:
        for label, t in cpython_side(CASES).items():
            print(f"{t:10.1f} ns  {label}")
        return
    table_cases = [c for c in CASES if c[0] in OURS]
    mine, theirs = {}, {}
    for _ in range(2):
        mine = best(our_side(sys.argv[1]), mine) if mine else our_side(sys.argv[1])
        t = cpython_side(table_cases)
        theirs = best(t, theirs) if theirs else t
    print("| operation | ours | CPython | ratio |")
    print("|---|---|---|---|")
    for label, _, _ in table_cases:
        o = mine[OURS[label][1]]
        c = theirs[label]
        print(f"| {label} | {o:.1f} ns | {c:.0f} ns | {c / o:.1f}x |")


if __name__ == "__main__":
    main()
