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

from bio_common import *  # noqa: F401,F403  the checks, rounding and driver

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


def main():
    report(EXAMPLES, 26)


if __name__ == "__main__":
    main()
