"""What the Python mirrors of the model's topics share: the constants more
than one topic uses, the input checks with their fixed wordings, the
rounding of the outputs to 12 significant digits, the mean, the
least-squares line and the bisection root search, the self-check's second
run with its comparison of the outputs, and the timing driver (side_by_side.py
times the mirrors through median_call_ns instead).

Each mirror imports it: from bio_common import *
"""

import math
import statistics
import time
import timeit

# --- constants shared by the topics ---------------------------------------------------

LN2 = 0.6931471805599453
AVOGADRO = 6.02214076e23
GAS_CONSTANT = 8.31446261815324
SECONDS_PER_MINUTE = 60.0
SECONDS_PER_HOUR = 3600.0

# --- input checks and rounding ------------------------------------------------------


def is_finite_number(x):
    if isinstance(x, bool) or not isinstance(x, (int, float)):
        return False
    return math.isfinite(x)


# The message is formatted only when a check fails: a passing check costs
# its test alone, as it would in a plain Python body.
def require(ok, message):
    if not ok:
        raise ValueError(str(message))


def require_positive(names, values):
    for v in values:
        if not (is_finite_number(v) and 0 < v):
            raise ValueError(f"{names} must be a positive number")


def require_non_negative(names, values):
    for v in values:
        if not (is_finite_number(v) and 0 <= v):
            raise ValueError(f"{names} must be zero or positive")


def require_all_finite(values):
    for v in values:
        require(is_finite_number(v), "every input must be a finite number")


def require_fraction(name, value, open_low, open_high):
    if not is_finite_number(value):
        raise ValueError(f"{name} must be a number")
    low = 0 < value if open_low else 0 <= value
    ok = (value < 1 if open_high else value <= 1) if low else low
    if not ok:
        raise ValueError(f"{name} must be a fraction between 0 and 1")


def round_value(v):
    if v is None or isinstance(v, (bool, str, int)):
        return v
    if isinstance(v, (list, tuple)):
        return [round_value(x) for x in v]
    if v == 0:
        return 0.0
    if not math.isfinite(v):
        return v
    return float(format(v, ".12g")) + 0.0


def round_result(d):
    return {k: round_value(v) for k, v in d.items()}


# --- the mean, the least-squares line and the root search -----------------------------------------------


def mean(xs):
    total = 0.0
    for x in xs:
        total += x
    return total / len(xs)


def fit_line(x, y):
    n = len(x)
    mx, my = mean(x), mean(y)
    sxx = sxy = syy = 0.0
    for i in range(n):
        dx = x[i] - mx
        dy = y[i] - my
        sxx += dx * dx
        sxy += dx * dy
        syy += dy * dy
    require(0 < sxx, "the x values must not all be equal")
    slope = sxy / sxx
    intercept = my - slope * mx
    r2 = 1.0 if syy == 0 else sxy * sxy / (sxx * syy)
    return slope, intercept, r2


def find_root(f, a, b, n):
    """Bisection on [a, b] for at most n halvings; f(a) and f(b) must differ in sign."""
    fa = f(a)
    fb = f(b)
    if fa == 0:
        return a
    if fb == 0:
        return b
    require((0 < fa) != (0 < fb), "no root in the interval")
    for _ in range(n):
        m = 0.5 * (a + b)
        if m == a or m == b:
            break
        fm = f(m)
        if fm == 0:
            return m
        if (0 < fm) == (0 < fa):
            a, fa = m, fm
        else:
            b = m
    return 0.5 * (a + b)


# --- the self-check's second run ----------------------------------------------------------


def output_difference(a, b):
    if isinstance(a, (list, tuple)) or isinstance(b, (list, tuple)):
        if not (isinstance(a, (list, tuple)) and isinstance(b, (list, tuple))):
            return math.inf
        if len(a) != len(b):
            return math.inf
        return max([output_difference(x, y) for x, y in zip(a, b)] + [0.0])
    if isinstance(a, (str, bool)) or isinstance(b, (str, bool)):
        return 0.0 if a == b else math.inf
    x, y = float(a), float(b)
    delta = abs(x - y)
    if delta == 0:
        return 0.0
    if abs(x) < 1e-15 and abs(y) < 1e-15:
        return 0.0
    return delta / max(abs(x), abs(y))


def run_checked(body, args):
    first = body(*args)
    again = body(*args)
    worst = 0.0
    for k, v in again.items():
        if k not in first:
            return first, math.inf
        worst = max(worst, output_difference(first[k], v))
    return first, worst


# --- timing -----------------------------------------------------------------------------


def call_ns(call):
    """The fastest of seven timeit repeats of call(), in ns per call."""
    timer = timeit.Timer(call)
    number, _ = timer.autorange()
    return min(timer.repeat(repeat=7, number=number)) / number * 1e9


def median_call_ns(call, repeat=9, min_time=0.2, clock=time.perf_counter):
    """The median of repeat timeit repeats of call(), in ns per call; each repeat
    runs call() enough times to last at least min_time seconds on clock."""
    timer = timeit.Timer(call, timer=clock)
    number, taken = timer.autorange()
    if taken < min_time:
        number = math.ceil(number * min_time / taken)
    return statistics.median(timer.repeat(repeat=repeat, number=number)) / number * 1e9


def per_call_ns(fn, args):
    return call_ns(lambda: run_checked(fn, args))


def report(examples, width=24):
    """One line per (name, body, args): the body and its second run, per call;
    width is the name column, as wide as the topic's longest name."""
    print("CPython, body and its self-check's second run, per call:")
    for name, fn, args in examples:
        print(f"  {name:{width}s} {per_call_ns(fn, args):8.0f} ns")
