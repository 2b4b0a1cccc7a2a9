"""CPython running the eleven procedures of the topic "PCR and gene
expression" as they are written for this model, on inputs already in SI
units: the figure that bench/pcr_and_gene_expression_bench.cpp (solve on
each worked example: units read, inputs coerced, the body run twice by the
self-check, the Answer finished) is compared with.

Each timed call runs the body and then the self-check's second run of the
same body on the same inputs, with the check's comparison of the outputs, as
the model's dispatcher does after every body.

Usage: python3 bench/python/pcr_and_gene_expression.py
"""

import math

from bio_common import *  # noqa: F401,F403  the checks, rounding and driver

# --- the bodies ---------------------------------------------------------------------


def pcr_amplification(N0, E, n):
    require_positive("the initial copies N0", (N0,))
    require_fraction("the efficiency E", E, True, False)
    require(isinstance(n, int) and 0 <= n and n <= 60,
            "the number of cycles must be a whole number from 0 to 60")
    fold = (1.0 + E) ** n
    return round_result({"N": N0 * fold, "fold": fold, "log10_fold": n * math.log10(1.0 + E)})


def pcr_cycles_needed(N0, N, E):
    require_positive("N0 and N", (N0, N))
    require(N0 < N, "the target must exceed the starting copies")
    require_fraction("the efficiency E", E, True, False)
    n = math.log(N / N0) / math.log(1.0 + E)
    r = round(n)
    if abs(n - r) <= 1e-9 * max(1.0, n):
        cycles = int(r)
    else:
        cycles = math.ceil(n)
    return round_result({"cycles_exact": n, "cycles": cycles})


def qpcr_standard_curve(quantity, Ct):
    require(len(quantity) == len(Ct) and 3 <= len(Ct), "give at least 3 standards with one Ct each")
    for q in quantity:
        require(is_finite_number(q) and 0 < q, "standard quantities must be positive")
    x = [math.log10(q) for q in quantity]
    m, b, r2 = fit_line(x, Ct)
    require(m < 0, "Ct must fall as the quantity rises (a negative slope)")
    F = 10.0 ** (-1.0 / m)
    return round_result({"slope": m, "intercept": b, "r2": r2, "efficiency": F - 1.0,
                         "amplification_factor": F})


def qpcr_quantify(slope, intercept, Ct):
    require(is_finite_number(slope) and slope < 0, "the slope of a standard curve is negative")
    require_all_finite((intercept, Ct))
    x = (Ct - intercept) / slope
    return round_result({"quantity": 10.0 ** x, "log10_quantity": (Ct - intercept) / slope})


def qpcr_delta_delta_ct(Ct_target_treated, Ct_ref_treated, Ct_target_control, Ct_ref_control):
    cts = (Ct_target_treated, Ct_ref_treated, Ct_target_control, Ct_ref_control)
    require_all_finite(cts)
    for ct in cts:
        require(0 < ct and ct <= 60, "Ct values lie between 0 and 60 cycles")
    dCt_treated = Ct_target_treated - Ct_ref_treated
    dCt_control = Ct_target_control - Ct_ref_control
    ddCt = dCt_treated - dCt_control
    return round_result({"dCt_treated": dCt_treated, "dCt_control": dCt_control, "ddCt": ddCt,
                         "fold_change": 2.0 ** -ddCt, "log2_fold_change": -ddCt})


def qpcr_pfaffl_ratio(E_target, E_ref, Ct_target_control, Ct_target_sample, Ct_ref_control,
                      Ct_ref_sample):
    require_fraction("E_target", E_target, True, False)
    require_fraction("E_ref", E_ref, True, False)
    for ct in (Ct_target_control, Ct_target_sample, Ct_ref_control, Ct_ref_sample):
        require(is_finite_number(ct) and 0 < ct and ct <= 60, "Ct values lie between 0 and 60 cycles")
    dCt_target = Ct_target_control - Ct_target_sample
    dCt_ref = Ct_ref_control - Ct_ref_sample
    numerator = (1.0 + E_target) ** dCt_target
    denominator = (1.0 + E_ref) ** dCt_ref
    ratio = numerator / denominator
    return round_result({"ratio": ratio, "log2_ratio": math.log2(ratio), "dCt_target": dCt_target,
                         "dCt_ref": dCt_ref})


def mrna_half_life_fit(t, level):
    require(len(t) == len(level) and 3 <= len(t), "give at least 3 times and one level per time")
    for v in level:
        require(is_finite_number(v) and 0 < v, "levels must be positive")
    logs = [math.log(v) for v in level]
    slope, intercept, r2 = fit_line(t, logs)
    require(slope < 0, "the levels do not decay: no half-life can be fitted")
    k = -slope
    return round_result({"k_per_min": k, "half_life_min": LN2 / k,
                         "initial_fit": math.exp(intercept), "r2": r2})


def transcription_time(n, rate, k_init):
    require(isinstance(n, int) and 1 <= n, "the gene length must be a whole number of nucleotides")
    require_positive("the elongation rate", (rate,))
    t = n / rate
    out = {"t": t, "t_min": t / SECONDS_PER_MINUTE}
    if k_init is not None:
        require_positive("the initiation rate", (k_init,))
        out["polymerases"] = k_init * t
        out["spacing_nt"] = rate / k_init
    return round_result(out)


def translation_time(n_aa, rate, k_init):
    require(isinstance(n_aa, int) and 1 <= n_aa,
            "the protein length must be a whole number of amino acids")
    require_positive("the elongation rate", (rate,))
    t = n_aa / rate
    out = {"t": t, "t_min": t / SECONDS_PER_MINUTE, "coding_nt": 3 * (n_aa + 1)}
    if k_init is not None:
        require_positive("the initiation rate", (k_init,))
        out["ribosomes"] = k_init * t
        out["spacing_codons"] = rate / k_init
    return round_result(out)


def expression_steady_state(k_tx, delta_m, k_tl, delta_p):
    require_positive("all rates", (k_tx, delta_m, k_tl, delta_p))
    m = k_tx / delta_m
    p = (k_tl * m) / delta_p
    return round_result({"m_ss": m, "p_ss": p, "mRNA_half_life": LN2 / delta_m,
                         "protein_half_life": LN2 / delta_p,
                         "mRNA_half_life_min": (LN2 / delta_m) / SECONDS_PER_MINUTE,
                         "protein_half_life_h": (LN2 / delta_p) / SECONDS_PER_HOUR})


def induction_dynamics(k_tx, delta_m, k_tl, delta_p, t):
    require_positive("all rates", (k_tx, delta_m, k_tl, delta_p))
    require_non_negative("the time t", (t,))
    m = (k_tx / delta_m) * (1.0 - math.exp((-delta_m) * t))
    d = delta_p - delta_m
    if abs(d) <= 1e-9 * max(delta_p, delta_m):
        g = t * math.exp((-delta_m) * t)
    else:
        g = (math.exp((-delta_m) * t) - math.exp((-delta_p) * t)) / d
    p = ((k_tl * k_tx) / delta_m) * ((1.0 - math.exp((-delta_p) * t)) / delta_p - g)
    p_ss = (k_tl * k_tx) / (delta_m * delta_p)
    return round_result({"m": m, "p": p, "fraction_of_steady_state": p / p_ss})


# The worked examples, in SI units.
EXAMPLES = [
    ("pcr_amplification", pcr_amplification, (100.0, 1.0, 30)),
    ("pcr_cycles_needed", pcr_cycles_needed, (100.0, 1e10, 0.95)),
    ("qpcr_standard_curve", qpcr_standard_curve,
     ([1000000.0, 100000.0, 10000.0, 1000.0, 100.0], [15.1, 18.5, 21.8, 25.2, 28.5])),
    ("qpcr_quantify", qpcr_quantify, (-3.32, 38.0, 24.7)),
    ("qpcr_delta_delta_ct", qpcr_delta_delta_ct, (24.5, 18.0, 27.0, 18.2)),
    ("qpcr_pfaffl_ratio", qpcr_pfaffl_ratio, (0.95, 0.9, 26.0, 23.5, 18.0, 18.3)),
    ("mrna_half_life_fit", mrna_half_life_fit,
     ([0.0, 30.0, 60.0, 90.0, 120.0], [100.0, 70.0, 50.5, 35.2, 24.8])),
    ("transcription_time", transcription_time, (20000, 40.0, None)),
    ("translation_time", translation_time, (300, 6.0, None)),
    ("expression_steady_state", expression_steady_state, (0.01, 0.002, 0.05, 0.0001)),
    ("induction_dynamics", induction_dynamics, (0.01, 0.002, 0.05, 0.0001, 7200.0)),
]


def main():
    report(EXAMPLES)


if __name__ == "__main__":
    main()
