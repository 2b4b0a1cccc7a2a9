"""CPython running the twelve procedures of the topic "Enzyme kinetics" as
they are written for this model, on inputs already in SI units: the figure
that bench/enzyme_kinetics_bench.cpp (solve on each worked example) is
compared with.

Each timed call runs the body and then the self-check's second run of the
same body on the same inputs, with the check's comparison of the outputs, as
the model's dispatcher does after every body.

Usage: python3 bench/python/enzyme_kinetics.py
"""

import math

from bio_common import *  # noqa: F401,F403  the checks, rounding and driver

INHIBITION_MODES = {"competitive": None, "uncompetitive": None, "noncompetitive": None}


# --- inhibition ----------------------------------------------------------------------


def inhibition_rate(Vmax, Km, S, I, Ki, mode):
    require_positive("Vmax, Km and Ki", (Vmax, Km, Ki))
    require_non_negative("S and I", (S, I))
    f = 1.0 + I / Ki
    if mode == "competitive":
        Km_app, Vmax_app = Km * f, Vmax
    elif mode == "uncompetitive":
        Km_app, Vmax_app = Km / f, Vmax / f
    else:
        Km_app, Vmax_app = Km, Vmax / f
    v = (Vmax_app * S) / (Km_app + S)
    v_free = (Vmax * S) / (Km + S)
    percent = 100.0 * (1.0 - v / v_free) if 0 < v_free else 0.0
    return round_result({"v": v, "Km_app": Km_app, "Vmax_app": Vmax_app,
                         "percent_inhibition": percent})


def competitive_inhibition(Vmax, Km, S, I, Ki):
    return inhibition_rate(Vmax, Km, S, I, Ki, "competitive")


def uncompetitive_inhibition(Vmax, Km, S, I, Ki):
    return inhibition_rate(Vmax, Km, S, I, Ki, "uncompetitive")


def noncompetitive_inhibition(Vmax, Km, S, I, Ki):
    return inhibition_rate(Vmax, Km, S, I, Ki, "noncompetitive")


def mixed_inhibition(Vmax, Km, S, I, Ki, Kii):
    require_positive("Vmax, Km, Ki and Kii", (Vmax, Km, Ki, Kii))
    require_non_negative("S and I", (S, I))
    a = 1.0 + I / Ki
    b = 1.0 + I / Kii
    v = (Vmax * S) / (Km * a + S * b)
    return round_result({"v": v, "Km_app": (Km * a) / b, "Vmax_app": Vmax / b, "alpha": Kii / Ki})


def ic50_to_ki(mode, IC50, S, Km):
    require(mode in INHIBITION_MODES, "mode: competitive, uncompetitive or noncompetitive")
    require_positive("IC50, S and Km", (IC50, S, Km))
    if mode == "competitive":
        Ki = IC50 / (1.0 + S / Km)
    elif mode == "uncompetitive":
        Ki = IC50 / (1.0 + Km / S)
    else:
        Ki = IC50
    return round_result({"Ki": Ki, "Ki_uM": Ki * 1000.0})


# --- Michaelis-Menten ------------------------------------------------------------------


def michaelis_menten_rate(Vmax, Km, S):
    require_positive("Vmax and Km", (Vmax, Km))
    require_non_negative("the substrate concentration S", (S,))
    v = (Vmax * S) / (Km + S)
    return round_result({"v": v, "v_uM_min": v * 1000.0 * SECONDS_PER_MINUTE,
                         "fraction": S / (Km + S)})


def substrate_for_fraction_of_vmax(Km, f):
    require_positive("Km", (Km,))
    require_fraction("the fraction of Vmax f", f, True, True)
    S = (Km * f) / (1.0 - f)
    return round_result({"S": S, "S_uM": S * 1000.0, "S_over_Km": f / (1.0 - f)})


def kcat_catalytic_efficiency(Vmax, Et, Km):
    require_positive("Vmax, Et and Km", (Vmax, Et, Km))
    kcat = Vmax / Et
    efficiency = kcat / Km
    return round_result({"kcat": kcat, "kcat_per_s": kcat, "efficiency": efficiency,
                         "efficiency_per_M_s": efficiency * 1000.0, "turnover_time": 1.0 / kcat})


# --- temperature and assays ---------------------------------------------------------------


def q10_temperature(k1, T1, T2, Q10):
    require_positive("k1, T1, T2 and Q10", (k1, T1, T2, Q10))
    require(not T1 == T2, "the two temperatures must differ")
    k2 = k1 * Q10 ** ((T2 - T1) / 10.0)
    Ea = (GAS_CONSTANT * math.log(k2 / k1)) / (1.0 / T1 - 1.0 / T2)
    return round_result({"k2": k2, "ratio": k2 / k1, "Ea": Ea, "Ea_kJ_mol": Ea / 1000.0})


def enzyme_assay_activity(dA, dt, eps, l, V_assay, V_enzyme, protein=None):
    require_positive("dt, eps, l and the volumes", (dt, eps, l, V_assay, V_enzyme))
    require_all_finite((dA,))
    require(not dA == 0, "the absorbance change must not be zero")
    require(V_enzyme <= V_assay, "the enzyme volume cannot exceed the assay volume")
    rate = (abs(dA) / dt) / (eps * l)
    units = rate * V_assay * 1000000.0 * SECONDS_PER_MINUTE
    units_per_mL = units / (V_enzyme * 1000000.0)
    out = {"rate": rate, "units": units, "units_per_mL": units_per_mL}
    if protein is not None:
        require_positive("the protein concentration", (protein,))
        out["specific_activity"] = units_per_mL / protein
    return round_result(out)


# --- fits ------------------------------------------------------------------------------------


def require_points(S, v):
    require(len(S) == len(v) and 3 <= len(S),
            "give at least 3 substrate concentrations with one rate each")
    for s in S:
        require(is_finite_number(s) and 0 < s, "substrate concentrations must be positive")
    for r in v:
        require(is_finite_number(r) and 0 < r, "rates must be positive")


def lineweaver_burk_fit(S, v):
    require_points(S, v)
    slope, intercept, r2 = fit_line([1.0 / s for s in S], [1.0 / r for r in v])
    require(0 < intercept and 0 < slope,
            "the double-reciprocal line must have a positive slope and intercept")
    return round_result({"Km": slope / intercept, "Vmax": 1.0 / intercept, "slope": slope,
                         "intercept": intercept, "r2": r2})


def mm_fit_sums(S, v, K):
    a = b = 0.0
    for i in range(len(S)):
        f = S[i] / (K + S[i])
        a += v[i] * f
        b += f * f
    return a, b


def mm_fit_gradient(S, v, K):
    A = B = C = D = 0.0
    for i in range(len(S)):
        f = S[i] / (K + S[i])
        df = (-S[i]) / (K + S[i]) ** 2
        A += v[i] * f
        B += f * f
        C += v[i] * df
        D += (2.0 * f) * df
    return (-A) * ((2.0 * C) * B - A * D)


def michaelis_menten_nonlinear_fit(S, v):
    require_points(S, v)
    no_minimum = "the data do not define a Michaelis-Menten curve (no interior least-squares minimum)"
    lo = min(S) * 0.0001
    hi = max(S) * 10000.0
    require(not min(S) == max(S), no_minimum)
    K = [lo * (hi / lo) ** (i / 400.0) for i in range(401)]
    best_K = best_score = None
    for i in range(400):
        g0 = mm_fit_gradient(S, v, K[i])
        g1 = mm_fit_gradient(S, v, K[i + 1])
        if g0 < 0 <= g1:
            root = find_root(lambda k: mm_fit_gradient(S, v, k), K[i], K[i + 1], 400)
            a, b = mm_fit_sums(S, v, root)
            score = ((-a) * a) / b
            if best_K is None or score < best_score:
                best_K, best_score = root, score
    require(best_K is not None, no_minimum)
    Km = best_K
    a, b = mm_fit_sums(S, v, Km)
    Vmax = a / b
    rss, vbar, sst = 0.0, mean(v), 0.0
    for i in range(len(S)):
        r = v[i] - (Vmax * S[i]) / (Km + S[i])
        rss += r * r
        sst += (v[i] - vbar) ** 2
    return round_result({"Km": Km, "Vmax": Vmax, "rss": rss, "r2": 1.0 - rss / sst})


# The worked examples, in SI units.
EXAMPLES = [
    ("competitive_inhibition", competitive_inhibition, (0.0001, 0.05, 0.1, 0.02, 0.01)),
    ("uncompetitive_inhibition", uncompetitive_inhibition, (0.0001, 0.05, 0.1, 0.02, 0.01)),
    ("noncompetitive_inhibition", noncompetitive_inhibition, (0.0001, 0.05, 0.1, 0.02, 0.01)),
    ("mixed_inhibition", mixed_inhibition, (0.0001, 0.05, 0.1, 0.02, 0.01, 0.04)),
    ("ic50_to_ki", ic50_to_ki, ("competitive", 0.01, 0.1, 0.05)),
    ("michaelis_menten_rate", michaelis_menten_rate, (0.0016666666666666668, 0.05, 0.1)),
    ("substrate_for_fraction_of_vmax", substrate_for_fraction_of_vmax, (0.05, 0.9)),
    ("kcat_catalytic_efficiency", kcat_catalytic_efficiency, (0.001, 1e-05, 0.025)),
    ("q10_temperature", q10_temperature, (10.0, 298.15, 308.15, 2.0)),
    ("enzyme_assay_activity", enzyme_assay_activity, (0.12, 60.0, 622.0, 0.01, 1e-06, 2e-08, 0.5)),
    ("lineweaver_burk_fit", lineweaver_burk_fit,
     ([1.0, 2.0, 5.0, 10.0, 20.0, 50.0], [16.7, 28.6, 50.0, 66.7, 80.0, 90.9])),
    ("michaelis_menten_nonlinear_fit", michaelis_menten_nonlinear_fit,
     ([1.0, 2.0, 5.0, 10.0, 20.0, 50.0], [16.0, 29.5, 49.0, 68.0, 79.0, 92.0])),
]


def main():
    print("CPython, body and its self-check's second run, per call:")
    for name, fn, args in EXAMPLES:
        print(f"  {name:32s} {per_call_ns(fn, args):10.0f} ns   {fn(*args)}")


if __name__ == "__main__":
    main()
