"""CPython running the ten procedures of the topic "Enzyme kinetics and
binding" as they are written for this model, on inputs already in SI units:
the figure that bench/enzyme_binding_bench.cpp (solve on each worked
example) is compared with.

Each timed call runs the body and then the self-check's second run of the
same body on the same inputs, with the check's comparison of the outputs, as
the model's dispatcher does after every body.

Usage: python3 bench/python/enzyme_binding.py
"""

import math
import timeit

# --- module constants -----------------------------------------------------------

GAS_CONSTANT = 8.31446261815324
LN2 = 0.6931471805599453

# --- input checks, rounding and the line fit ------------------------------------------


def is_finite_number(x):
    if isinstance(x, bool) or not isinstance(x, (int, float)):
        return False
    return math.isfinite(x)


def require(ok, message):
    if not ok:
        raise ValueError(str(message))


def require_positive(names, values):
    for v in values:
        require(is_finite_number(v) and 0 < v, f"{names} must be a positive number")


def require_non_negative(names, values):
    for v in values:
        require(is_finite_number(v) and 0 <= v, f"{names} must be zero or positive")


def require_fraction(name, value, open_low, open_high):
    require(is_finite_number(value), f"{name} must be a number")
    low = 0 < value if open_low else 0 <= value
    ok = (value < 1 if open_high else value <= 1) if low else low
    require(ok, f"{name} must be a fraction between 0 and 1")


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


def mean(xs):
    total = 0.0
    for x in xs:
        total += x
    return total / len(xs)


def fit_line(x, y):
    mx, my = mean(x), mean(y)
    sxx = sxy = syy = 0.0
    for i in range(len(x)):
        dx = x[i] - mx
        dy = y[i] - my
        sxx += dx * dx
        sxy += dx * dy
        syy += dy * dy
    require(0 < sxx, "the x values must not all be equal")
    slope = sxy / sxx
    return slope, my - slope * mx, 1.0 if syy == 0 else (sxy * sxy) / (sxx * syy)


# --- the bodies ---------------------------------------------------------------------


def hill_equation(L, K, n):
    require_positive("L, K and n", (L, K, n))
    x = (L / K) ** n
    theta = x / (1.0 + x)
    return round_result({"theta": theta, "theta_percent": 100.0 * theta})


def hill_ligand_for_fraction(K, n, theta):
    require_positive("K and n", (K, n))
    require_fraction("the fractional saturation theta", theta, True, True)
    L = K * (theta / (1.0 - theta)) ** (1.0 / n)
    return round_result({"L": L, "L_uM": L * 1000.0})


def hill_coefficient_from_ec(EC10, EC90):
    require_positive("EC10 and EC90", (EC10, EC90))
    require(EC10 < EC90, "EC90 must exceed EC10")
    a = math.log(81.0)
    b = math.log(EC90 / EC10)
    return round_result({"n": a / b, "EC50": math.sqrt(EC10 * EC90), "ratio": EC90 / EC10})


def mwc_saturation(S, KR, c, L0, n):
    require_positive("S, KR, c and L0", (S, KR, c, L0))
    require(isinstance(n, int) and 1 <= n <= 12,
            "the number of sites n must be a whole number from 1 to 12")
    alpha = S / KR
    num = alpha * (1.0 + alpha) ** (n - 1) + L0 * c * alpha * (1.0 + c * alpha) ** (n - 1)
    den = (1.0 + alpha) ** n + L0 * (1.0 + c * alpha) ** n
    return round_result({"Y": num / den, "R_fraction": (1.0 + alpha) ** n / den})


def fraction_bound(L, Kd, Rt=None):
    require_positive("L and Kd", (L, Kd))
    theta = L / (Kd + L)
    result = {"theta": theta, "theta_percent": 100.0 * theta}
    if Rt is not None:
        require_positive("the receptor concentration Rt", (Rt,))
        result["bound"] = theta * Rt
    return round_result(result)


def ligand_depletion_binding(Rt, Lt, Kd):
    require_positive("Rt, Lt and Kd", (Rt, Lt, Kd))
    b = Rt + Lt + Kd
    RL = 2.0 * Rt * Lt / (b + math.sqrt(b * b - 4.0 * Rt * Lt))
    return round_result({"RL": RL, "fraction_receptor_bound": RL / Rt,
                         "free_ligand": Lt - RL, "fraction_ligand_bound": RL / Lt})


def competitive_occupancy(L, Kd, I, Ki):
    require_positive("Kd and Ki", (Kd, Ki))
    require_non_negative("L and I", (L, I))
    D = 1.0 + L / Kd + I / Ki
    return round_result({"occupancy_L": L / Kd / D, "occupancy_I": I / Ki / D,
                         "free_fraction": 1.0 / D, "Kd_app": Kd * (1.0 + I / Ki)})


def kd_from_rates(kon, koff):
    require_positive("kon and koff", (kon, koff))
    Kd = koff / kon
    return round_result({"Kd": Kd, "Kd_nM": Kd * 1000000.0, "Ka_per_M": kon / koff * 1000.0,
                         "half_life": LN2 / koff, "residence_time": 1.0 / koff})


def binding_free_energy(Kd, T):
    require_positive("Kd and T", (Kd, T))
    dG = GAS_CONSTANT * T * math.log(Kd * 0.001)
    return round_result({"dG": dG, "dG_kJ_mol": dG / 1000.0, "dG_kcal_mol": dG / 4184.0})


def scatchard_fit(B, F):
    require(len(B) == len(F) and 3 <= len(B), "give at least 3 bound and free concentrations")
    for b in B:
        require(is_finite_number(b) and 0 < b, "bound concentrations must be positive")
    for f in F:
        require(is_finite_number(f) and 0 < f, "free concentrations must be positive")
    y = [B[i] / F[i] for i in range(len(B))]
    m, a, r2 = fit_line(B, y)
    require(m < 0, "the Scatchard line must have a negative slope")
    return round_result({"Kd": -1.0 / m, "Bmax": -a / m, "slope": m, "intercept": a, "r2": r2})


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


# The worked examples, in SI units.
EXAMPLES = [
    ("ligand_depletion_binding", ligand_depletion_binding, (1e-05, 2e-05, 1e-05)),
    ("kd_from_rates", kd_from_rates, (1000.0, 0.001)),
    ("fraction_bound", fraction_bound, (1e-05, 5e-06, None)),
    ("hill_equation", hill_equation, (0.026, 0.026, 2.8)),
    ("mwc_saturation", mwc_saturation, (0.01, 0.002, 0.01, 9000.0, 4)),
    ("hill_coefficient_from_ec", hill_coefficient_from_ec, (0.001, 0.081)),
    ("scatchard_fit", scatchard_fit,
     ([16.7, 28.6, 50.0, 66.7, 80.0], [1.0, 2.0, 5.0, 10.0, 20.0])),
    ("hill_ligand_for_fraction", hill_ligand_for_fraction, (0.026, 2.8, 0.9)),
    ("competitive_occupancy", competitive_occupancy, (1e-05, 5e-06, 2e-05, 1e-05)),
    ("binding_free_energy", binding_free_energy, (1e-05, 298.15)),
]


def per_call_ns(fn, args):
    timer = timeit.Timer(lambda: run_checked(fn, args))
    number, _ = timer.autorange()
    return min(timer.repeat(repeat=7, number=number)) / number * 1e9


def main():
    print("CPython, body and its self-check's second run, per call:")
    for name, fn, args in EXAMPLES:
        print(f"  {name:26s} {per_call_ns(fn, args):8.0f} ns")


if __name__ == "__main__":
    main()
