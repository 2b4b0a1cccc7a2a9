"""SymPy timings of the expressions that bench/sym_bench.cpp times, and the
comparison with our side in one run.

Run: /usr/bin/python3 bench/python/sym_ops.py build/bench/sym_bench
(Debian's python3-sympy; the program and ctest never need it.) SymPy caches
results, so a repeated call would time a cache look-up: the cache is cleared
before each timed call, outside the timed span, so the figures include the
real work and not the clearing. Each figure is the median of the per-call
times over many calls.
"""
import statistics
import sys
import time

from sympy import Add, E, Mul, Rational, Symbol, diff, exp, log, sin, sqrt
from sympy.core.cache import clear_cache
from sympy.parsing.sympy_parser import parse_expr

from gbench_medians import medians

x, y, z = Symbol("x"), Symbol("y"), Symbol("z")
# The normalised form of bench/sym_bench.cpp's text, with e as Euler's number.
PARSE_TEXT = "2*x**2 + 3*x - sin(x)*e**(x/2) + (x+1)*(y-1)/z"
LOCALS = {"e": E, "x": x, "y": y, "z": z}


def timed(fn, calls=2000):
    times = []
    for _ in range(calls):
        clear_cache()
        t0 = time.perf_counter_ns()
        fn()
        times.append(time.perf_counter_ns() - t0)
    return statistics.median(times)


def sympy_side():
    terms = [x**2, 3 * x, y, 2 * x, -x**2, sin(x), 5, x * y, -y]
    factors = [2, x, y, x**2, sin(x), 3, 1 / y, exp(x), exp(2 * x)]
    d_expr = x**3 * sin(x) * exp(2 * x) + log(x**2 + 1) / x
    p_expr = (x + 1)**2 * sin(x) / y + 3 * x**2 - x / 2 + sqrt(2) / z
    return {
        "BM_SymParse": timed(lambda: parse_expr(PARSE_TEXT, local_dict=LOCALS), 500),
        "BM_SymSum": timed(lambda: Add(*terms)),
        "BM_SymProduct": timed(lambda: Mul(*factors)),
        "BM_SymDiff": timed(lambda: diff(d_expr, x), 500),
        "BM_SymToText": timed(lambda: str(p_expr)),
    }


def ours(binary):
    return medians(binary, 3)


def main():
    mine = ours(sys.argv[1]) if len(sys.argv) > 1 else {}
    theirs = sympy_side()
    print("| operation | ours | SymPy | ratio |")
    print("|---|---|---|---|")
    for name, t in theirs.items():
        o = mine.get(name)
        ratio = f"{t / o:.0f}x" if o else "-"
        ours_text = f"{o / 1000:.2f} µs" if o else "-"
        print(f"| {name} | {ours_text} | {t / 1000:.1f} µs | {ratio} |")


if __name__ == "__main__":
    main()
