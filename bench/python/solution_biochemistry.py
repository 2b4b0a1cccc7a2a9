"""CPython running the thirteen procedures of the topic "Solution
biochemistry" as they are written for this model, on inputs already in SI
units: the figure that bench/solution_biochemistry_bench.cpp (solve on each
worked example: units read, inputs coerced, the body run twice by the
self-check, the Answer finished) is compared with.

Each timed call runs the body and then the self-check's second run of the
same body on the same inputs, with the check's comparison of the outputs, as
the model's dispatcher does after every body.

Usage: python3 bench/python/solution_biochemistry.py
"""

import math

from bio_common import *  # noqa: F401,F403  the checks, rounding and driver

# --- module constants -----------------------------------------------------------

STANDARD_GRAVITY = 9.80665
RPM_TO_RAD_PER_S = 2 * math.pi / 60

# --- the bodies ---------------------------------------------------------------------


def c1v1_dilution(C1, C2, V2):
    require_positive("C1, C2 and V2", (C1, C2, V2))
    require(C2 <= C1, "the final concentration cannot exceed the stock concentration")
    V1 = (C2 * V2) / C1
    return round_result({"V1": V1, "V1_uL": V1 * 1000000000.0, "V_diluent": V2 - V1,
                         "dilution_factor": C1 / C2})


def serial_dilution(C0, f, n, V=None):
    require_positive("C0", (C0,))
    require(is_finite_number(f) and 1 < f, "the dilution factor per step must exceed 1")
    require(isinstance(n, int) and 1 <= n and n <= 30,
            "the number of steps must be a whole number from 1 to 30")
    concentrations = []
    c = C0
    for _ in range(n):
        c = c / f
        concentrations.append(c)
    result = {"C_final": concentrations[-1], "total_dilution": f ** n,
              "concentrations_mM": concentrations}
    if V is not None:
        require_positive("the tube volume V", (V,))
        result["transfer"] = V / f
        result["diluent"] = V - V / f
    return round_result(result)


def henderson_hasselbalch(pKa, A, HA):
    require_all_finite((pKa,))
    require_positive("the base and acid concentrations", (A, HA))
    pH = pKa + math.log10(A / HA)
    return round_result({"pH": pH, "ratio": A / HA, "fraction_base": A / (A + HA)})


def buffer_preparation(C, V, pH, pKa, MW_acid=None, MW_base=None):
    require_positive("C and V", (C, V))
    require_all_finite((pH, pKa))
    r = 10.0 ** (pH - pKa)
    C_base = (C * r) / (1.0 + r)
    C_acid = C - C_base
    result = {"C_base": C_base, "C_acid": C_acid, "n_base": C_base * V, "n_acid": C_acid * V,
              "ratio": r}
    if MW_acid is not None:
        require_positive("the acid molar mass", (MW_acid,))
        result["m_acid_g"] = C_acid * V * MW_acid * 1000.0
    if MW_base is not None:
        require_positive("the base molar mass", (MW_base,))
        result["m_base_g"] = C_base * V * MW_base * 1000.0
    return round_result(result)


def buffer_capacity(C, pKa, pH):
    require_positive("C", (C,))
    require_all_finite((pKa, pH))
    h = 10.0 ** (-pH)
    Ka = 10.0 ** (-pKa)
    Kw = 1e-14
    c = C * 0.001
    L = math.log(10.0)
    water = h + Kw / h
    buffer = c * Ka * h / (Ka + h) ** 2
    beta_molar = L * (water + buffer)
    L = math.log(10.0)
    own = L * c * Ka * h / (Ka + h) ** 2
    return round_result({"beta": beta_molar * 1000.0, "beta_mM": beta_molar * 1000.0,
                         "beta_buffer_mM": own * 1000.0})


def buffer_after_addition(C, V, pH0, pKa, n_add, added):
    require_positive("C and V", (C, V))
    require_all_finite((pH0, pKa))
    require_positive("the amount added", (n_add,))
    require(added in ("acid", "base"), "added: acid or base (strong)")
    r = 10.0 ** (pH0 - pKa)
    base = C * V * r / (1.0 + r)
    acid = C * V - base
    if added == "base":
        require(n_add < acid, "the base added exceeds the acid form: the buffer is exhausted")
        nb, na = base + n_add, acid - n_add
    else:
        require(n_add < base, "the acid added exceeds the base form: the buffer is exhausted")
        nb, na = base - n_add, acid + n_add
    pH = pKa + math.log10(nb / na)
    return round_result({"pH": pH, "delta_pH": pH - pH0, "n_base": nb, "n_acid": na})


def ionic_strength(c, z):
    require(len(c) == len(z) and 1 <= len(c), "give one charge per concentration")
    for x in c:
        require(is_finite_number(x) and 0 <= x, "concentrations must be zero or positive")
    for q in z:
        require(is_finite_number(q) and q == int(q) and q != 0,
                "charges must be non-zero whole numbers")
    s = 0.0
    for i in range(len(c)):
        s += c[i] * z[i] * z[i]
    I = 0.5 * s
    return round_result({"I": I, "I_mM": I, "I_M": I / 1000.0})


def molarity_from_mass(m, MW, V):
    require_positive("m, MW and V", (m, MW, V))
    C = (m / MW) / V
    return round_result({"C": C, "C_mM": C, "C_M": C / 1000.0, "n": m / MW})


def mass_for_molarity(C, V, MW):
    require_positive("C, V and MW", (C, V, MW))
    m = (C * V) * MW
    return round_result({"m": m, "m_g": m * 1000.0, "m_mg": m * 1000000.0, "n": C * V})


def percent_wv_to_molarity(p, MW):
    require_fraction("the per cent w/v as a fraction", p, True, True)
    require_positive("MW", (MW,))
    rho = p * 1000.0
    C = rho / MW
    return round_result({"C": C, "C_mM": C, "C_M": C / 1000.0, "mass_concentration": rho,
                         "g_per_L": rho})


def centrifuge_rcf(rpm, r):
    require_positive("the rotor speed and the radius", (rpm, r))
    RCF = rpm * rpm * r / STANDARD_GRAVITY
    return round_result({"RCF": RCF, "rpm_value": rpm / RPM_TO_RAD_PER_S})


def centrifuge_rpm(RCF, r):
    require_positive("the RCF and the radius", (RCF, r))
    omega = math.sqrt(RCF * STANDARD_GRAVITY / r)
    return round_result({"omega": omega, "rpm_value": omega / RPM_TO_RAD_PER_S})


def sedimentation_time(s, rpm, r_min, r_max):
    require_positive("s, the rotor speed and the radii", (s, rpm, r_min, r_max))
    require(r_min < r_max, "r_max must exceed r_min")
    s_SI = s * 1e-13
    t = math.log(r_max / r_min) / (rpm * rpm * s_SI)
    k = math.log(r_max / r_min) / (rpm * rpm) / SECONDS_PER_HOUR * 1e13
    return round_result({"t": t, "t_h": t / SECONDS_PER_HOUR, "k_factor": k})


# The worked examples, in SI units.
EXAMPLES = [
    ("c1v1_dilution", c1v1_dilution, (1000.0, 50.0, 1e-05)),
    ("serial_dilution", serial_dilution, (10.0, 10.0, 4, None)),
    ("henderson_hasselbalch", henderson_hasselbalch, (7.21, 60.0, 40.0)),
    ("buffer_preparation", buffer_preparation, (100.0, 0.001, 7.4, 7.21, 0.13799, 0.14196)),
    ("ionic_strength", ionic_strength, ([150.0, 150.0], [1.0, -1.0])),
    ("buffer_capacity", buffer_capacity, (100.0, 7.21, 7.21)),
    ("buffer_after_addition", buffer_after_addition, (100.0, 0.0001, 7.21, 7.21, 0.001, "base")),
    ("molarity_from_mass", molarity_from_mass, (0.00292, 0.05844, 0.0005)),
    ("mass_for_molarity", mass_for_molarity, (150.0, 0.0005, 0.05844)),
    ("percent_wv_to_molarity", percent_wv_to_molarity, (0.009, 0.05844)),
    ("centrifuge_rcf", centrifuge_rcf, (314.1592653589793, 0.1)),
    ("centrifuge_rpm", centrifuge_rpm, (1000.0, 0.1)),
    ("sedimentation_time", sedimentation_time, (70.0, 4188.790204786391, 0.05, 0.1)),
]


def main():
    report(EXAMPLES)


if __name__ == "__main__":
    main()
