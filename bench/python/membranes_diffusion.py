"""CPython running the fourteen procedures of the topic "Membranes and
diffusion" as they are written for this model, on inputs already in SI
units: the figure that bench/membranes_diffusion_bench.cpp (solve on each
worked example) is compared with. Each timed call runs the body and the
self-check's second run; the input checks, rounding, check and root search
come from bio_common.py.

Usage: python3 bench/python/membranes_diffusion.py
"""

import math

from bio_common import *  # noqa: F401,F403  the checks, rounding and driver

FARADAY = 96485.33212331001
BOLTZMANN = 1.380649e-23


# --- osmosis -------------------------------------------------------------------------


def osmotic_pressure(i, c, T):
    require_positive("the van 't Hoff factor i, the concentration c and T", (i, c, T))
    pi = i * c * GAS_CONSTANT * T
    return round_result({"pi": pi, "pi_atm": pi / 101325.0, "pi_kPa": pi / 1000.0})


def osmolarity_tonicity(c, i, osm_cell):
    require(len(c) == len(i) and 1 <= len(c), "give one van 't Hoff factor per concentration")
    for x in c:
        require(is_finite_number(x) and 0 <= x, "concentrations must be zero or positive")
    for k in i:
        require(is_finite_number(k) and 0 < k, "van 't Hoff factors must be positive")
    require_positive("the cell's osmolarity", (osm_cell,))
    total = 0.0
    for j in range(len(c)):
        total += c[j] * i[j]
    difference = total - osm_cell
    if abs(difference) <= 0.01 * osm_cell:
        tonicity = "isotonic"
    elif 0 < difference:
        tonicity = "hypertonic"
    else:
        tonicity = "hypotonic"
    return round_result({"osmolarity_mOsm": total, "difference_mOsm": difference,
                         "tonicity": tonicity})


def cell_volume_osmotic(V0, b, osm0, osm1):
    require_positive("V0, osm0 and osm1", (V0, osm0, osm1))
    require_fraction("the osmotically inactive fraction b", b, False, True)
    Vb = b * V0
    V = Vb + (V0 - Vb) * osm0 / osm1
    return round_result({"V": V, "V_fL": V * 1e18, "ratio": V / V0})


# --- free diffusion ----------------------------------------------------------------------


def stokes_einstein(T, eta, r):
    require_positive("T, eta and r", (T, eta, r))
    friction = 6.0 * math.pi * eta * r
    kT = BOLTZMANN * T
    D = kT / friction
    return round_result({"D": D, "D_um2_s": D * 1e12, "friction": friction})


def rms_displacement(D, t, dims):
    require_positive("D and t", (D, t))
    require(dims in (1, 2, 3), "dims must be 1, 2 or 3")
    msd = 2.0 * dims * D * t
    rms = math.sqrt(msd)
    return round_result({"rms": rms, "rms_um": rms * 1e6, "msd": msd})


def diffusion_time(x, D, dims):
    require_positive("x and D", (x, D))
    require(dims in (1, 2, 3), "dims must be 1, 2 or 3")
    x2 = x * x
    den = 2.0 * dims * D
    t = x2 / den
    return round_result({"t": t, "t_min": t / SECONDS_PER_MINUTE})


def frap_half_recovery(x):
    t0 = 1.0
    t1 = x / 2.0
    s0, s1, k = t0, t1, 0
    while True:
        k += 1
        t0 = t0 * ((x / 2.0) ** 2 / (k * k))
        t1 = t1 * ((x / 2.0) ** 2 / (k * (k + 1)))
        s0 += t0
        s1 += t1
        if t0 < 1e-18 * s0 and t1 < 1e-18 * s1:
            break
        if 500 < k:
            break
    return math.exp(-x) * (s0 + s1) - 0.5


def frap_diffusion(w, t_half):
    require_positive("the bleach radius w and the half-time t_half", (w, t_half))
    x = find_root(frap_half_recovery, 0.1, 10.0, 400)
    tauD = x * t_half / 2.0
    D = w * w / (4.0 * tauD)
    return round_result({"D": D, "D_um2_s": D * 1e12, "tauD": tauD, "gamma": tauD / t_half})


# --- membrane potentials --------------------------------------------------------------------


def nernst_potential(z, C_out, C_in, T):
    require(isinstance(z, int) and not isinstance(z, bool) and z != 0,
            "the charge number z must be a non-zero whole number")
    require_positive("the concentrations and T", (C_out, C_in, T))
    RT = GAS_CONSTANT * T
    zF = z * FARADAY
    f = RT / zF
    E = f * math.log(C_out / C_in)
    return round_result({"E": E, "E_mV": E * 1000.0})


def donnan_equilibrium(A, zA, c, T):
    require_positive("the impermeant anion concentration A, the salt concentration c and T",
                     (A, c, T))
    require(isinstance(zA, int) and not isinstance(zA, bool) and 1 <= zA,
            "zA is the magnitude of the anion's charge (1, 2, 3)")
    a = zA * A
    n = -a
    s = a * a
    t = 4.0 * c * c
    r = math.sqrt(s + t)
    Cl_in = (n + r) / 2.0
    K_in = Cl_in + a
    f = GAS_CONSTANT * T / FARADAY
    E = f * math.log(c / K_in)
    return round_result({"K_in": K_in, "Cl_in": Cl_in, "ratio": K_in / c, "E": E,
                         "E_mV": E * 1000.0, "excess_mOsm": K_in + Cl_in + A - 2.0 * c})


# --- permeation ------------------------------------------------------------------------------


def membrane_permeability(D, K, L, C_out, C_in):
    require_positive("D, K and L", (D, K, L))
    require_non_negative("the concentrations", (C_out, C_in))
    P = K * D / L
    J = P * (C_out - C_in)
    return round_result({"P": P, "P_cm_s": P * 100.0, "J": J})


def fick_flux(D, C1, C2, dx):
    require_positive("the diffusion coefficient D and the distance dx", (D, dx))
    require_non_negative("the concentrations C1 and C2", (C1, C2))
    J = D * (C1 - C2) / dx
    return round_result({"J": J, "J_nmol_cm2_s": J * 100000.0})


def cell_equilibration(r, P, C_out, C0, t):
    require_positive("r and P", (r, P))
    require_non_negative("the concentrations and t", (C_out, C0, t))
    k = 3.0 * P / r
    d = C0 - C_out
    C = C_out + d * math.exp(-k * t)
    return round_result({"C": C, "tau": 1.0 / k, "t_half": LN2 / k})


# --- association and channels -------------------------------------------------------------------


def diffusion_limited_rate(DA, DB, rA, rB):
    require_positive("the diffusion coefficients and radii", (DA, DB, rA, rB))
    k = 4.0 * math.pi * (DA + DB) * (rA + rB) * AVOGADRO
    return round_result({"k": k, "k_per_M_s": k * 1000.0})


def channel_current(N, Po, gamma, V, E):
    require(isinstance(N, int) and 1 <= N, "N must be a whole number of channels, at least 1")
    require_fraction("the open probability Po", Po, False, False)
    require_positive("the single-channel conductance gamma", (gamma,))
    require_all_finite((V, E))
    G = N * Po * gamma
    I = G * (V - E)
    return round_result({"I": I, "I_pA": I * 1e12, "G": G, "i_single": gamma * (V - E)})


# The worked examples, in SI units.
EXAMPLES = [
    ("osmotic_pressure", osmotic_pressure, (2.0, 150.0, 310.15)),
    ("osmolarity_tonicity", osmolarity_tonicity, ([150.0], [2.0], 300.0)),
    ("cell_volume_osmotic", cell_volume_osmotic, (9e-17, 0.4, 300.0, 600.0)),
    ("stokes_einstein", stokes_einstein, (298.15, 0.00089, 2.5e-09)),
    ("rms_displacement", rms_displacement, (1e-09, 1.0, 3)),
    ("diffusion_time", diffusion_time, (1e-05, 1e-09, 3)),
    ("frap_diffusion", frap_diffusion, (1e-06, 0.5)),
    ("nernst_potential", nernst_potential, (1, 5.0, 140.0, 310.15)),
    ("donnan_equilibrium", donnan_equilibrium, (100.0, 1, 100.0, 298.15)),
    ("membrane_permeability", membrane_permeability, (1e-10, 0.01, 5e-09, 10.0, 1.0)),
    ("fick_flux", fick_flux, (1e-09, 10.0, 2.0, 1e-05)),
    ("cell_equilibration", cell_equilibration, (1e-05, 1e-07, 10.0, 0.0, 30.0)),
    ("diffusion_limited_rate", diffusion_limited_rate, (1e-10, 1e-09, 2e-09, 5e-10)),
    ("channel_current", channel_current, (1000, 0.3, 2e-11, -0.04, -0.09)),
]


def main():
    report(EXAMPLES)


if __name__ == "__main__":
    main()
