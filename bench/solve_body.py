"""CPython running the body of bench/solve_bench.cpp's procedure once, on
floats already in SI units: the figure that solve (unit reading, coercion,
the body twice and the finished Answer) is compared with.

The body is written as this model's procedures are: each input checked by a
helper of fixed wording, the arithmetic, and every output rounded to 12
significant digits. The bare arithmetic is timed as well.

Usage: python3 bench/solve_body.py
"""

import math
import timeit


def check_positive(name, x):
    if not (math.isfinite(x) and x > 0):
        raise ValueError(f"{name} must be a positive number")


def check_non_negative(name, x):
    if not (math.isfinite(x) and x >= 0):
        raise ValueError(f"{name} must be zero or positive")


def round12(x):
    if x == 0:
        return 0.0
    return float(f"{x:.12g}")


def body(Vmax, S, Km, I, Ki):
    check_positive("Vmax", Vmax)
    check_positive("S", S)
    check_positive("Km", Km)
    check_positive("Ki", Ki)
    check_non_negative("I", I)
    alpha = 1.0 + I / Ki
    km_app = Km * alpha
    v = Vmax * S / (km_app + S)
    return {"v": round12(v), "Km_app": round12(km_app), "alpha": round12(alpha)}


def bare_body(Vmax, S, Km, I, Ki):
    alpha = 1.0 + I / Ki
    v = Vmax * S / (Km * alpha + S)
    return {"v": v, "alpha": alpha}


def per_call_ns(fn, args):
    timer = timeit.Timer(lambda: fn(*args))
    number, _ = timer.autorange()
    return min(timer.repeat(repeat=7, number=number)) / number * 1e9


def main():
    args = (2e-4, 0.05, 0.02, 0.005, 0.01)
    print(f"CPython body once: {per_call_ns(body, args):.0f} ns per call")
    print(f"CPython bare arithmetic once: {per_call_ns(bare_body, args):.0f} ns per call")


if __name__ == "__main__":
    main()
