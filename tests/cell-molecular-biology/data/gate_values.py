#!/usr/bin/env python3
"""The values of gate_sentences.txt's SOLVED rows, computed here from each
capability's formula (its method and purpose) and not by the engine: run it
after editing a row; it prints every row whose written value differs by more
than 1e-6 relative, and every SOLVED row it has no value for."""
from math import exp, log, log10, sqrt
from pathlib import Path

R, F = 8.31446261815324, 96485.33212331001  # J/(mol K), C/mol
UM_MIN = 1e-3 / 60  # 1 uM/min in mol/(m^3 s)
NM = 1e-6  # 1 nM in mol/m^3


def line(x, y):  # least-squares slope and intercept
    mx, my = sum(x) / len(x), sum(y) / len(y)
    b = sum((a - mx) * (c - my) for a, c in zip(x, y)) / sum((a - mx) ** 2 for a in x)
    return b, my - b * mx


def mm_nonlinear(S, v):  # Vmax profiled out; d(RSS)/dKm = 0 by bisection
    def parts(km):
        g = [s / (km + s) for s in S]
        dg = [-gi * gi / s for gi, s in zip(g, S)]
        return g, dg, sum(a * b for a, b in zip(v, g)), sum(a * a for a in g)

    def slope(km):
        g, dg, a, b = parts(km)
        return sum(x * y for x, y in zip(v, dg)) * b - a * sum(x * y for x, y in zip(g, dg))

    lo, hi = 1e-6, 1e6
    for _ in range(400):
        mid = sqrt(lo * hi)
        lo, hi = (mid, hi) if (slope(lo) > 0) == (slope(mid) > 0) else (lo, mid)
    g, _, a, b = parts(lo)
    return {"Km": lo, "Vmax": a / b}


def nernst(z, c_out, c_in, T):
    return {"E_mV": R * T / (z * F) * log(c_out / c_in) * 1e3}


def dG(Kd_M, T):
    return {"dG_kJ_mol": R * T * log(Kd_M) / 1e3}


def depletion(Rt, Lt, Kd):  # nM in, mol/m^3 out
    s = Rt + Lt + Kd
    return {"RL": (s - sqrt(s * s - 4 * Rt * Lt)) / 2 * NM}


def logistic(N0, K, r, t):
    return {"N": K / (1 + (K - N0) / N0 * exp(-r * t))}


def monod_batch(X0, S0, Y, mu, Ks, X):
    B = X0 + Y * S0
    t = (log(X / X0) + Ks * Y / B * (log(X / X0) - log((B - X) / (B - X0)))) / mu
    return {"t_h": t, "S_g_L": S0 - (X - X0) / Y}


def donnan(A, zA, c, T):
    cl = (-zA * A + sqrt(zA * zA * A * A + 4 * c * c)) / 2
    k = cl + zA * A
    return {"K_in": k, "E_mV": R * T / F * log(c / k) * 1e3}


def mwc(S, KR, c, L0, n):
    a = S / KR
    return {"Y": (a * (1 + a) ** (n - 1) + L0 * c * a * (1 + c * a) ** (n - 1)) / ((1 + a) ** n + L0 * (1 + c * a) ** n)}


def log_fit(t, y, sign):  # rate from ln y against t; sign -1 for a decay
    b, _ = line(t, [log(x) for x in y])
    return sign * b


def scatchard(B, Fr):
    m, a = line(B, [b / f for b, f in zip(B, Fr)])
    return {"Kd": -1 / m, "Bmax": -a / m}


def lineweaver_burk(S, v):
    b, a = line([1 / s for s in S], [1 / x for x in v])
    return {"Km": b / a, "Vmax": 1 / a}


def qpcr(q, ct):
    m, _ = line([log10(x) for x in q], ct)
    return {"slope": m, "efficiency": 10 ** (-1 / m) - 1}


def a280(A, eps):  # c in uM with eps in L/(mol cm), 1 cm
    return {"c_uM": A / eps * 1e6}


def warburg(A280, A260):
    return {"protein_mg_mL": 1.55 * A280 - 0.76 * A260}


def a260(A, factor, dilution):  # factor 50 dsDNA, 33 ssDNA, 40 RNA; 1 cm
    return {"c_ug_mL": A * factor * dilution}


def mm(Vmax, Km, S):  # uM/min
    return {"v_uM_min": Vmax * S / (Km + S)}


def inhibited(Vmax, Km, S, I, Ki, mode):  # uM/min in, mol/(m^3 s) out
    f = 1 + I / Ki
    den = {"competitive": Km * f + S, "noncompetitive": (Km + S) * f, "uncompetitive": Km + S * f}[mode]
    return {"v": Vmax * S / den * UM_MIN}


def doubling(N0, N, t_h):
    return {"td_h": t_h / (log(N / N0) / log(2))}


MM_S, MM_V = [0.5, 1, 2, 4, 8], [2, 3.5, 5, 6.7, 7.9]
QPCR = ([1e6, 1e5, 1e4, 1e3], [15.2, 18.6, 21.9, 25.3])
# The start of each SOLVED row's question, and its values.
VALUES = {
    "Protein by Warburg-Christian": warburg(0.95, 0.62),
    "Warburg-Christian protein concentration of a lysate": warburg(0.8, 0.5),
    "BSA standard": warburg(0.66, 0.35),
    "Purity ratio of the protein prep": {"ratio_260_280": 0.5 / 0.9},
    "Protein concentration from A280: A280 = 0.62": a280(0.62, 43824),
    "Protein concentration from A280 in HEPES": a280(0.45, 43824),
    "dsDNA at 260 nm": a260(0.25, 50, 50),
    "Nucleic acid concentration from A260: A260 = 0.64": a260(0.46, 50, 10),
    "RNA sample: A260 = 0.3": a260(0.3, 40, 40),
    "Nucleic acid concentration from A260: A260 = 0.5": a260(0.5, 50, 10),
    "ssDNA oligo, lot": a260(0.8, 33, 10),
    "Plasmid miniprep read at": a260(0.2, 50, 100),
    "Plasmid miniprep in TE": a260(0.35, 50, 20),
    "Ligand depletion binding": depletion(50, 20, 5),
    "Quadratic binding with ligand depletion": depletion(10, 30, 10),
    "Fraction bound for the antibody": {"theta": 10 / (10 + 2)},
    "Receptor occupancy by the ligand": {"occupancy_L": (50 / 10) / (1 + 50 / 10 + 100 / 25)},
    "Fractional saturation by the Hill": {"theta": 5**2.5 / (10**2.5 + 5**2.5)},
    "Haemoglobin, MWC": mwc(20, 5, 0.02, 1000, 4),
    "Binding free energy from the dissociation": dG(100e-9, 310.15),
    "Binding free energy: Kd = 64 nM": dG(46e-9, 298.15),
    "Binding free energy: Kd = 12 nM": dG(12e-9, 308.15),
    "Aptamer from SELEX": dG(35e-9, 298.15),
    "Kd from rate constants: kon = 2e5": {"Kd_nM": 0.004 / 2e5 * 1e9, "Kd": 0.004 / 2e5 * 1e3},
    "Donnan equilibrium: A = 50 mM": donnan(50, 1, 100, 310.15),
    "Nernst potential for potassium": nernst(1, 5, 140, 310.15),
    "Nernst potential: z = 2": nernst(2, 2, 1e-4, 310.15),
    "Nernst potential: z = -1": nernst(-1, 110, 12, 310),
    "Nernst potential: z = 1, C_out = 4 mM": nernst(1, 4, 140, 310),
    "Nernst potential recorded at": nernst(1, 5, 140, 295.15),
    "Nernst potential: z = 1, C_out = 5 mM, C_in = 140 mM at 37": nernst(1, 5, 140, 310.15),
    "Ion channel current: N = 200": {"I_pA": 200 * 0.4 * 10 * (-60 - 0) * 1e-3},
    "Ion channel current: N = 100": {"I_pA": 100 * 0.5 * 20 * (-40 + 90) * 1e-3},
    "Osmotic pressure of the PBS": {"pi_atm": 2 * 150 * R * 298.15 / 101325},
    "Osmotic pressure: i = 2, c = 300 mM, no": {"pi_atm": 2 * 150 * R * 310 / 101325},
    "Noncompetitive inhibitor present": inhibited(50, 5, 10, 2, 4, "noncompetitive"),
    "Rate with an uncompetitive": inhibited(80, 20, 40, 5, 10, "uncompetitive"),
    "Michaelis-Menten rate in 50 mM": mm(120, 30, 90),
    "Michaelis-Menten rate: Vmax = 100 uM/min, Km = 25": mm(100, 25, 50),
    "Competitive inhibition rate: Vmax = 6": inhibited(6, 50, 100, 40, 10, "competitive"),
    "Uncompetitive inhibition rate: Vmax = 6": inhibited(6, 50, 100, 20, 20, "uncompetitive"),
    "Ki from IC50 for a competitive": {"Ki_uM": 2 / (1 + 20 / 10)},
    "Cheng-Prusoff: mode = noncompetitive": {"Ki_uM": 3.5},
    "Michaelis-Menten rate for purified": mm(40, 100, 300),
    "Logistic growth: N0 = 5000": logistic(5000, 1e6, 0.5, 12),
    "Logistic growth of the culture": logistic(5e7, 1e9, 0.36, 5),
    "Exponential growth: N0 = 1e4": doubling(1e4, 1.6e5, 8),
    "Doubling time from counts": doubling(2e4, 3.2e5, 10),
    "Exponential cell growth: N0 = 1000, td = 30": {"N": 1000 * 2 ** (180 / 30)},
    "Doubling time from cell counts: N0 = 1e4": doubling(1e4, 1.6e5, 8),
    "Overnight culture of E. coli": {"N": 5e5 * 2 ** (60 / 20)},
    "Exponential cell growth: N0 = 2e5": {"N": 2e5 * 2 ** (72 / 24)},
    "Logistic time to reach": {"t_h": log(5e7 * (1e8 - 1e4) / (1e4 * (1e8 - 5e7))) / 0.72},
    "Monod growth rate of yeast": {"mu_per_h": 0.45 * 2 / (0.5 + 2)},
    "Monod batch growth time": monod_batch(0.1, 20, 0.5, 0.6, 0.2, 5),
    "Lineweaver-Burk fit: S = [0.5, 1, 2, 4, 8]": lineweaver_burk(MM_S, MM_V),
    "Nonlinear least-squares fit": mm_nonlinear(MM_S, MM_V),
    "Decay fit of a reporter": {"half_life_min": log(2) / log_fit([0, 10, 20, 40], [1, 0.62, 0.4, 0.15], -1)},
    "mRNA half-life fit in HeLa": {"half_life_min": log(2) / log_fit([0, 30, 60, 90, 120], [100, 71, 49, 36, 25], -1)},
    "Growth rate fit of culture OD": {"mu_per_h": log_fit([0, 2, 4, 6], [0.05, 0.11, 0.21, 0.4], 1)},
    "Doubling time from a growth-curve": {"td_h": log(2) / log_fit([0, 1, 2, 3, 4], [1000, 1980, 4100, 7900, 16200], 1)},
    "qPCR standard curve: quantity = [1e6, 1e5, 1e4, 1e3], Ct = [15.2, 18.6, 21.9, 25.3].": qpcr(*QPCR),
    "Scatchard fit: B = [9": scatchard([9, 16.5, 28, 41], [0.5, 1, 2, 4]),
    "Fraction bound from the Scatchard": {"theta": 10 / (10 + 5)},
}


def main():
    table = Path(__file__).with_name("gate_sentences.txt")
    bad = 0
    for number, row in enumerate(table.read_text(encoding="utf-8").splitlines(), 1):
        if row.lstrip().startswith("#") or row.count("|") < 2:
            continue
        _, question, expected = (c.strip() for c in row.split(" #")[0].split("|", 2))
        if not expected.startswith("SOLVED"):
            continue
        keys = [k for k in VALUES if question.startswith(k)]
        if not keys:
            print(f"line {number}: no value computed for: {question}")
            bad += 1
            continue
        want = VALUES[max(keys, key=len)]
        for pair in expected.split(None, 2)[2].split(","):
            name, value = (s.strip() for s in pair.split("="))
            got = want.get(name)
            if got is None or abs(float(value) - got) > 1e-6 * abs(got):
                print(f"line {number}: {name} = {value}, computed {got}")
                bad += 1
    print("all values agree" if bad == 0 else f"{bad} disagree")
    return 1 if bad else 0


if __name__ == "__main__":
    raise SystemExit(main())
