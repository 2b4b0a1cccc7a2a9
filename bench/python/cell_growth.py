"""CPython running the fourteen procedures of the topic "Cell growth" as they
are written for this model, on inputs already in SI units: the figure that
bench/cell_growth_bench.cpp (solve on each worked example) is compared with.
The input checks, the rounding, the line fit and the self-check's second run
come from bio_common.py.

Usage: python3 bench/python/cell_growth.py
"""

import math

from bio_common import *  # noqa: F401,F403  the checks, rounding and driver


def require_phase_fractions(fractions):
    require(len(fractions) == 4, "give four fractions: G1, S, G2, M")
    for f in fractions:
        require(is_finite_number(f) and 0 < f, "every phase fraction must be positive")
    total = 0.0
    for f in fractions:
        total += f
    require(abs(total - 1.0) <= 1e-6, "the four fractions must add up to 1")


# --- the bodies ---------------------------------------------------------------------


def exponential_growth(N0, td, t):
    require_positive("N0 and the doubling time td", (N0, td))
    require_non_negative("the time t", (t,))
    generations = t / td
    p = 2.0 ** generations
    N = N0 * p
    mu = LN2 / td
    return round_result({"N": N, "generations": generations, "fold": N / N0, "mu": mu,
                         "mu_per_h": mu * SECONDS_PER_HOUR})


def doubling_time_from_counts(N0, N, t):
    require_positive("N0, N and t", (N0, N, t))
    require(N0 < N, "the final count must exceed the initial count")
    generations = math.log2(N / N0)
    td = t / generations
    mu = LN2 / td
    return round_result({"td": td, "td_h": td / SECONDS_PER_HOUR, "generations": generations,
                         "mu": mu, "mu_per_h": mu * SECONDS_PER_HOUR})


def growth_rate_fit(t, N):
    require(len(t) == len(N) and 3 <= len(t), "give at least 3 times and one count per time")
    for n in N:
        require(is_finite_number(n) and 0 < n, "counts must be positive")
    for x in t:
        require_all_finite((x,))
    lnN = [math.log(n) for n in N]
    slope, intercept, r2 = fit_line(t, lnN)
    require(0 < slope, "the counts do not increase: no growth rate can be fitted")
    return round_result({"mu_per_h": slope, "td_h": LN2 / slope, "N0_fit": math.exp(intercept),
                         "r2": r2})


def logistic_growth(N0, K, r, t):
    require_positive("N0, K and r", (N0, K, r))
    require_non_negative("the time t", (t,))
    require(N0 < K, "the initial population must be below the carrying capacity")
    a = (K - N0) / N0
    e = math.exp(-r * t)
    f = a * e
    N = K / (1.0 + f)
    q = f / (1.0 + f)
    return round_result({"N": N, "dNdt": r * N * q, "dNdt_per_h": r * N * q * SECONDS_PER_HOUR,
                         "t_inflection": math.log(a) / r,
                         "t_inflection_h": math.log(a) / r / SECONDS_PER_HOUR})


def logistic_time_to_reach(N0, K, r, N):
    require_positive("N0, K, r and N", (N0, K, r, N))
    require(N0 < N < K,
            "the target must lie between the initial population and the carrying capacity")
    x = (N * (K - N0)) / (N0 * (K - N))
    t = math.log(x) / r
    return round_result({"t": t, "t_h": t / SECONDS_PER_HOUR})


def monod_growth_rate(mu_max, S, Ks):
    require_positive("mu_max and Ks", (mu_max, Ks))
    require_non_negative("the substrate concentration S", (S,))
    mu = (mu_max * S) / (Ks + S)
    d = {"mu": mu, "mu_per_h": mu * SECONDS_PER_HOUR, "fraction": S / (Ks + S)}
    d["td_h"] = (LN2 / mu) / SECONDS_PER_HOUR if 0 < mu else 0.0
    return round_result(d)


def monod_batch_time(X0, S0, Y, mu_max, Ks, X):
    require_positive("X0, S0, Y, mu_max and Ks", (X0, S0, Y, mu_max, Ks))
    B = X0 + Y * S0
    require(X0 < X < B, "the target biomass must lie between X0 and X0 + Y S0")
    S = (B - X) / Y
    L1 = math.log(X / X0)
    k = (Ks * Y) / B
    L2 = math.log(X / X0)
    L3 = math.log((B - X) / (B - X0))
    t = (L1 + k * (L2 - L3)) / mu_max
    return round_result({"t": t, "t_h": t / SECONDS_PER_HOUR, "S": S, "S_g_L": S})


def require_colony_count(colonies):
    require(isinstance(colonies, int) and 0 <= colonies, "the colony count must be a whole number")


def plate_count(colonies, dilution, V):
    require_colony_count(colonies)
    require(is_finite_number(dilution) and 1 <= dilution,
            "the dilution factor must be at least 1 (e.g. 1e6 for a 10^-6 dilution)")
    require_positive("the plated volume V", (V,))
    cfu = (colonies * dilution) / (V * 1000000.0)
    return round_result({"cfu_per_mL": cfu,
                         "log10_cfu_per_mL": math.log10(cfu) if 0 < cfu else 0.0})


def hemocytometer_count(counts, dilution, V=None):
    require(1 <= len(counts), "give the counts of at least one square")
    for c in counts:
        require(is_finite_number(c) and 0 <= c, "counts must be zero or positive")
    require(is_finite_number(dilution) and 1 <= dilution, "the dilution factor must be at least 1")
    m = mean(counts)
    cells = m * dilution * 10000.0
    d = {"mean_count": m, "cells_per_mL": cells}
    if V is not None:
        require_positive("the suspension volume V", (V,))
        d["total_cells"] = cells * V * 1000000.0
    return round_result(d)


def transformation_efficiency(colonies, m_DNA, V_plated, V_total):
    require_colony_count(colonies)
    require_positive("the DNA mass and the volumes", (m_DNA, V_plated, V_total))
    require(V_plated <= V_total, "the plated volume cannot exceed the total volume")
    plated = m_DNA * 1e9 * V_plated / V_total
    eff = colonies / plated
    return round_result({"efficiency": eff, "log10_efficiency": math.log10(eff) if 0 < eff else 0.0,
                         "DNA_plated_ug": plated})


def cell_geometry(d):
    require_positive("the diameter d", (d,))
    r = d / 2.0
    V = 4.0 / 3.0 * 3.141592653589793 * r ** 3
    A = 4.0 * 3.141592653589793 * r * r
    return round_result({"V": V, "V_fL": V * 1e18, "A": A, "A_um2": A * 1e12,
                         "SA_V_per_um": A / V * 1e-6})


def molecules_per_cell(c, V):
    require_positive("the concentration c and the volume V", (c, V))
    one = 1.0 / (V * AVOGADRO)
    return round_result({"N": c * V * AVOGADRO, "one_molecule": one, "one_molecule_nM": one * 1e6})


def phase_hours(seconds):
    return round_result({k: s / SECONDS_PER_HOUR for k, s in zip(("G1_h", "S_h", "G2_h", "M_h"),
                                                                   seconds)})


def cell_cycle_phase_durations(Tc, fractions):
    require_positive("the cycle time Tc", (Tc,))
    require_phase_fractions(fractions)
    return phase_hours([f * Tc for f in fractions])


def cell_cycle_age_corrected(Tc, fractions):
    require_positive("the cycle time Tc", (Tc,))
    require_phase_fractions(fractions)
    ends = []
    cum = 0.0
    for k in range(4):
        cum += fractions[k]
        ends.append(Tc if k == 3 else -Tc * math.log2(1.0 - cum / 2.0))
    return phase_hours([ends[0], ends[1] - ends[0], ends[2] - ends[1], ends[3] - ends[2]])


# The worked examples, in SI units.
EXAMPLES = [
    ("exponential_growth", exponential_growth, (1000.0, 1200.0, 7200.0)),
    ("doubling_time_from_counts", doubling_time_from_counts, (10000.0, 160000.0, 28800.0)),
    ("growth_rate_fit", growth_rate_fit,
     ([0.0, 1.0, 2.0, 3.0, 4.0], [1000.0, 1980.0, 4100.0, 7900.0, 16200.0])),
    ("logistic_growth", logistic_growth, (10000.0, 1e8, 0.0002, 36000.0)),
    ("logistic_time_to_reach", logistic_time_to_reach, (10000.0, 1e8, 0.0002, 5e7)),
    ("monod_growth_rate", monod_growth_rate, (0.0002, 0.05, 0.01)),
    ("monod_batch_time", monod_batch_time, (0.1, 10.0, 0.5, 0.0002, 0.2, 4.0)),
    ("plate_count", plate_count, (150, 1000000.0, 1e-07)),
    ("hemocytometer_count", hemocytometer_count, ([52.0, 48.0, 55.0, 45.0], 2.0, None)),
    ("transformation_efficiency", transformation_efficiency, (200, 1e-12, 1e-07, 1e-06)),
    ("cell_geometry", cell_geometry, (1e-05,)),
    ("molecules_per_cell", molecules_per_cell, (1e-06, 1e-18)),
    ("cell_cycle_phase_durations", cell_cycle_phase_durations,
     (86400.0, [0.45, 0.35, 0.15, 0.05])),
    ("cell_cycle_age_corrected", cell_cycle_age_corrected, (86400.0, [0.45, 0.35, 0.15, 0.05])),
]


def main():
    report(EXAMPLES, 28)


if __name__ == "__main__":
    main()
