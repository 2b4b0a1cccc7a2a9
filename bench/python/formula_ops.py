"""The formula road beside CPython, in one run on one core: our
build/bench/formula_bench (expr_eval of the quadratic's closed form, and the
whole solve of the quadratic family) and CPython evaluating the same closed
form, 0.5 * (-p + (p**2 - 4*q)**0.5), over a dict of the same values.

Run: /usr/bin/python3 bench/python/formula_ops.py build-rel/bench/formula_bench [--core N]

Goals: expr_eval no slower than CPython's evaluation; the whole solve within
30 times CPython's one evaluation. Ours: Google Benchmark's median real time
of five repetitions; CPython: the best of five timeit repeats, per call.
"""
import argparse
import os
import timeit

from gbench_medians import medians

STMT = "0.5 * (-d['p'] + (d['p'] ** 2 + -4 * d['q']) ** 0.5)"
GOAL_EVAL = 1.0
GOAL_SOLVE = 30.0


def ours(binary):
    return medians(binary, 5)


def cpython():
    d = {"p": 1.0, "q": -6.0}
    assert eval(STMT, {"d": d}) == 2.0
    timer = timeit.Timer(STMT, globals={"d": d})
    number, _ = timer.autorange()
    return min(timer.repeat(repeat=5, number=number)) / number * 1e9


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary")
    parser.add_argument("--core", type=int, default=None)
    args = parser.parse_args()
    if args.core is not None:
        os.sched_setaffinity(0, {args.core})  # the benchmark binary inherits it
    mine = ours(args.binary)
    theirs = cpython()
    print(f"CPython: {theirs:.1f} ns per evaluation of the closed form")
    print("| operation | ours | CPython eval | ratio | goal |")
    print("|---|---|---|---|---|")
    rows = [("BM_FormulaExprEval", "expr_eval of the form", GOAL_EVAL),
            ("BM_FormulaSolveTwoRoots", "solve, two roots (AMBIGUOUS)", GOAL_SOLVE),
            ("BM_FormulaSolvePositiveRoot", "solve, one root (SOLVED)", GOAL_SOLVE)]
    for name, label, goal in rows:
        t = mine.get(name)
        if t is None:
            continue
        ratio = t / theirs
        print(f"| {label} | {t:.1f} ns | {theirs:.1f} ns | {ratio:.2f}x | at most {goal:g}x "
              f"{'met' if ratio <= goal else 'MISSED'} |")


if __name__ == "__main__":
    main()
