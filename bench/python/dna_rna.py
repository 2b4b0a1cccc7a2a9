"""CPython running the twenty procedures of the topic "DNA and RNA" as they
are written for this model, on inputs already in SI units: the figure that
bench/dna_rna_bench.cpp (solve on each worked example) is compared with.

Each timed call runs the body and then the self-check's second run of the
same body on the same inputs, with the check's comparison of the outputs, as
the model's dispatcher does after every body. When Biopython is installed
(Debian's python3-biopython), Bio.SeqUtils.MeltingTemp.Tm_NN is timed on the
nearest-neighbour worked example as well.

Usage: python3 bench/python/dna_rna.py
"""

import math

from bio_common import *  # noqa: F401,F403  the checks, rounding and driver

WATER = 18.0153
PHOSPHATE = 79.979902
A260_FACTORS = {"dsDNA": 50.0, "ssDNA": 33.0, "RNA": 40.0}
NUCLEIC_MASSES = {"dsDNA": (617.96, 36.04), "ssDNA": (308.97, 18.02), "RNA": (320.5, 159.0)}
DNA_MASS = {"A": 331.2218, "C": 307.1971, "G": 347.2212, "T": 322.2085}
RNA_MASS = {"A": 347.2212, "C": 323.1965, "G": 363.2206, "U": 324.1813}
BASE_EXT = {"A": 15400.0, "C": 7400.0, "G": 11500.0, "T": 8700.0}
PAIR_EXT = {"AA": 27400.0, "AC": 21200.0, "AG": 25000.0, "AT": 22800.0, "CA": 21200.0,
            "CC": 14600.0, "CG": 18000.0, "CT": 15200.0, "GA": 25200.0, "GC": 17600.0,
            "GG": 21600.0, "GT": 20000.0, "TA": 23400.0, "TC": 16200.0, "TG": 19000.0,
            "TT": 16800.0}
DNA_PAIRS = {"A": "T", "T": "A", "G": "C", "C": "G"}
RNA_PAIRS = {"A": "U", "U": "A", "G": "C", "C": "G"}
TRANSCRIBED = {"A": "A", "C": "C", "G": "G", "T": "U"}
NN_INIT = (0.2, -5.7)
NN_TERMINAL_AT = (2.2, 6.9)
NN_SYMMETRY = (0.0, -1.4)
NN_STACKS = {"AA/TT": (-7.6, -21.3), "AT/TA": (-7.2, -20.4), "TA/AT": (-7.2, -21.3),
             "CA/GT": (-8.5, -22.7), "GT/CA": (-8.4, -22.4), "CT/GA": (-7.8, -21.0),
             "GA/CT": (-8.2, -22.2), "CG/GC": (-10.6, -27.2), "GC/CG": (-9.8, -24.4),
             "GG/CC": (-8.0, -19.9)}
_BASES = "TCAG"
_AMINO = "FFLLSSSSYY**CC*WLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG"
GENETIC_CODE = {a + b + c: _AMINO[16 * i + 4 * j + k]
                for i, a in enumerate(_BASES) for j, b in enumerate(_BASES)
                for k, c in enumerate(_BASES)}

# --- sequences ----------------------------------------------------------------------


def clean_sequence(seq, allow_rna, allow_dna):
    require(isinstance(seq, str), "give the sequence as letters")
    s = ""
    for c in seq.upper():
        if c == " ":
            continue
        require(c in "ACGTU", "the sequence may contain only A, C, G, T or U")
        s += c
    require(1 <= len(s), "the sequence is empty")
    has_t, has_u = "T" in s, "U" in s
    require(not (has_t and has_u), "a sequence cannot contain both T and U")
    require(allow_rna or not has_u, "give a DNA sequence (A, C, G, T)")
    require(allow_dna or not has_t, "give an RNA sequence (A, C, G, U)")
    return s, has_u


def reverse_complement(seq, is_rna):
    table = RNA_PAIRS if is_rna else DNA_PAIRS
    out = ""
    for i in range(len(seq) - 1, -1, -1):
        out += table[seq[i]]
    return out


def oligo_mass(seq, is_rna):
    table = RNA_MASS if is_rna else DNA_MASS
    total = 0.0
    for b in seq:
        total += table[b]
    return total - (len(seq) - 1) * WATER


def nn_duplex_thermo(s):
    comp = ""
    for b in s:
        comp += DNA_PAIRS[b]
    dH, dS = NN_INIT
    n_at = (s[0] + s[-1]).count("A") + (s[0] + s[-1]).count("T")
    dH += NN_TERMINAL_AT[0] * n_at
    dS += NN_TERMINAL_AT[1] * n_at
    for i in range(len(s) - 1):
        key = s[i:i + 2] + "/" + comp[i:i + 2]
        p = NN_STACKS[key] if key in NN_STACKS else NN_STACKS[key[::-1]]
        dH += p[0]
        dS += p[1]
    flag = s == reverse_complement(s, False)
    if flag:
        dH += NN_SYMMETRY[0]
        dS += NN_SYMMETRY[1]
    return dH, dS, flag

# --- the bodies ---------------------------------------------------------------------


def nucleic_acid_a260(A260, molecule, dilution=None, l=None, V=None):
    dilution = 1.0 if dilution is None else dilution
    l = 0.01 if l is None else l
    require_non_negative("A260", (A260,))
    require(molecule in A260_FACTORS, "molecule: dsDNA, ssDNA or RNA")
    require(is_finite_number(dilution) and 1 <= dilution, "the dilution factor must be at least 1")
    require_positive("the path length l", (l,))
    c = ((A260 * A260_FACTORS[molecule]) * dilution) / (l * 100.0)
    result = {"c": c * 0.001, "c_ug_mL": c}
    if V is not None:
        require_positive("the volume V", (V,))
        result["mass_ug"] = (c * V) * 1000000.0
    return round_result(result)


def absorbance_ratios(A260, A280, A230=None, A320=None):
    A320 = 0.0 if A320 is None else A320
    require_positive("A260 and A280", (A260, A280))
    require_non_negative("A320", (A320,))
    b260, b280 = A260 - A320, A280 - A320
    require(0 < b260 and 0 < b280, "the background A320 must be below A260 and A280")
    result = {"ratio_260_280": b260 / b280}
    if A230 is not None:
        require_positive("A230", (A230,))
        b230 = A230 - A320
        require(0 < b230, "the background A320 must be below A230")
        result["ratio_260_230"] = b260 / b230
    return round_result(result)


def dna_copy_number(m, n, molecule):
    require_positive("the mass m", (m,))
    require(isinstance(n, int) and 1 <= n, "the length n must be a whole number of bases or base pairs")
    require(molecule in NUCLEIC_MASSES, "molecule: dsDNA, ssDNA or RNA")
    per_unit, end = NUCLEIC_MASSES[molecule]
    MW = per_unit * n + end
    moles = (m * 1000.0) / MW
    return round_result({"MW": MW / 1000.0, "MW_g_mol": MW, "pmol": moles * 1e12,
                         "copies": moles * AVOGADRO})


def oligo_extinction_coefficient(seq):
    s, _ = clean_sequence(seq, False, True)
    n = len(s)
    if n == 1:
        eps = BASE_EXT[s]
    else:
        eps = 0.0
        for i in range(n - 1):
            eps += PAIR_EXT[s[i:i + 2]]
        for i in range(1, n - 1):
            eps -= BASE_EXT[s[i]]
    mw = oligo_mass(s, False) - PHOSPHATE
    return round_result({"eps": eps / 10.0, "eps_L_mol_cm": eps, "ug_per_A260": (mw / eps) * 1000.0,
                         "nmol_per_A260": 1000000.0 / eps})


def warburg_christian(A280, A260):
    require_non_negative("the absorbances", (A280, A260))
    p = 1.55 * A280 - 0.76 * A260
    require(0 < p, "the absorbances give no positive protein estimate (nucleic acid dominates)")
    ratio = A280 / A260 if 0 < A260 else 0.0
    return round_result({"protein": p, "protein_mg_mL": p, "ratio_280_260": ratio})


def protein_concentration_a280(A280, eps, MW=None, l=None):
    l = 0.01 if l is None else l
    require_non_negative("A280", (A280,))
    require_positive("the extinction coefficient and the path length", (eps, l))
    c = A280 / (eps * l)
    result = {"c": c, "c_uM": c * 1000.0}
    if MW is not None:
        require_positive("the molar mass", (MW,))
        result["c_mg_mL"] = c * MW
    return round_result(result)


def ligation_insert_mass(m_vector, L_vector, L_insert, ratio):
    require_positive("the vector mass, the lengths and the ratio", (m_vector, ratio))
    require(isinstance(L_vector, int) and isinstance(L_insert, int) and 1 <= L_vector
            and 1 <= L_insert, "lengths are whole numbers of bp")
    m_insert = ((ratio * m_vector) * L_insert) / L_vector
    n_vector = (m_vector * 1000.0) / (660.0 * L_vector)
    return round_result({"m_insert": m_insert, "m_insert_ng": m_insert * 1e12,
                         "vector_fmol": n_vector * 1e15, "insert_fmol": (ratio * n_vector) * 1e15})


def library_size(G, I, P):
    require_positive("the genome size and the insert size", (G, I))
    require(I < G, "the insert must be smaller than the genome")
    require_fraction("the probability P", P, True, True)
    a = math.log(1.0 - P)
    b = math.log(1.0 - I / G)
    clones_exact = a / b
    return round_result({"clones_exact": clones_exact, "clones": math.ceil(clones_exact - 1e-9)})


def genome_coverage(L, N, G):
    require(isinstance(L, int) and isinstance(N, int) and 1 <= L and 1 <= N,
            "read length and read count are whole numbers")
    require_positive("the genome size G", (G,))
    C = (L * N) / G
    f = math.exp(-C)
    return round_result({"coverage": C, "fraction_uncovered": f, "bases_uncovered": G * f,
                         "contigs": N * f})


def mutation_rate_p0(n0, n, Nt):
    require(isinstance(n0, int) and isinstance(n, int) and 1 <= n0 and n0 < n,
            "n0 must be a whole number between 1 and n - 1")
    require_positive("the cells per culture Nt", (Nt,))
    p0 = n0 / n
    m = -math.log(p0)
    return round_result({"p0": p0, "m": m, "mutation_rate": m / Nt})


def oligo_molecular_weight(seq, strands):
    s, is_rna = clean_sequence(seq, True, True)
    require(strands in ("single", "double"), "strands: single or double")
    mw = oligo_mass(s, is_rna)
    count = 1
    if strands == "double":
        table = RNA_PAIRS if is_rna else DNA_PAIRS
        comp = ""
        for c in s:
            comp += table[c]
        mw += oligo_mass(comp, is_rna)
        count = 2
    return round_result({"MW": mw / 1000.0, "MW_g_mol": mw,
                         "MW_hydroxyl_g_mol": mw - count * PHOSPHATE})


def tm_wallace(seq):
    s, _ = clean_sequence(seq, False, True)
    require(2 <= len(s), "the primer needs at least 2 bases")
    AT = s.count("A") + s.count("T")
    GC = s.count("G") + s.count("C")
    return round_result({"Tm": 2.0 * AT + 4.0 * GC, "AT": AT, "GC": GC})


def tm_basic(seq):
    s, _ = clean_sequence(seq, False, True)
    require(14 <= len(s), "the basic formula is for 14 nt or more (use the Wallace rule for shorter primers)")
    n = len(s)
    gc = s.count("G") + s.count("C")
    return round_result({"Tm": 64.9 + 41.0 * (gc - 16.4) / n, "gc_percent": 100.0 * gc / n,
                         "length": n})


def tm_salt_adjusted(seq, Na):
    s, _ = clean_sequence(seq, False, True)
    require(14 <= len(s), "the salt-adjusted formula is for 14 nt or more")
    require_positive("the sodium concentration", (Na,))
    n = len(s)
    gc = s.count("G") + s.count("C")
    gc_percent = 100.0 * gc / n
    Tm = 81.5 + 0.41 * gc_percent - 600.0 / n + 16.6 * math.log10(Na * 0.001)
    return round_result({"Tm": Tm, "gc_percent": gc_percent,
                         "salt_term": 16.6 * math.log10(Na * 0.001)})


def tm_nearest_neighbor(seq, Na, c1, c2):
    s, _ = clean_sequence(seq, False, True)
    require(2 <= len(s), "the sequence needs at least 2 bases")
    require_positive("Na and c1", (Na, c1))
    require_non_negative("c2", (c2,))
    dH, dS, flag = nn_duplex_thermo(s)
    if flag:
        k = c1
    else:
        require(c2 / 2.0 < c1, "c1 must exceed c2/2 (k = c1 - c2/2 must be positive)")
        k = c1 - c2 / 2.0
    dS_salt = dS + 0.368 * (len(s) - 1) * math.log(Na * 0.001)
    Tm = 1000.0 * dH / (dS_salt + 1.987 * math.log(k * 0.001)) - 273.15
    return round_result({"Tm": Tm, "dH": dH, "dS": dS_salt, "dG37": dH - 310.15 * dS_salt / 1000.0})


def gc_content(seq):
    s, is_rna = clean_sequence(seq, True, True)
    g, c, n = s.count("G"), s.count("C"), len(s)
    return round_result({"gc_fraction": (g + c) / n, "gc_percent": 100.0 * (g + c) / n,
                         "length": n, "G": g, "C": c, "A": s.count("A"),
                         "T_or_U": s.count("U") if is_rna else s.count("T")})


def reverse_complement_body(seq):
    s, is_rna = clean_sequence(seq, True, True)
    table = RNA_PAIRS if is_rna else DNA_PAIRS
    comp = ""
    for b in s:
        comp += table[b]
    rev = ""
    for i in range(len(s) - 1, -1, -1):
        rev += s[i]
    return round_result({"reverse_complement": reverse_complement(s, is_rna), "complement": comp,
                         "reverse": rev})


def transcribe(seq, strand):
    s, _ = clean_sequence(seq, False, True)
    require(strand in ("coding", "template"), "strand: coding or template")
    source = s if strand == "coding" else reverse_complement(s, False)
    mRNA = ""
    for ch in source:
        mRNA += TRANSCRIBED[ch]
    return round_result({"mRNA": mRNA, "length": len(mRNA)})


def translate(seq):
    s, _ = clean_sequence(seq, True, True)
    w = s.replace("U", "T")
    n = len(w) // 3
    require(1 <= n, "the sequence needs at least one codon")
    full = ""
    for i in range(n):
        full += GENETIC_CODE[w[3 * i:3 * i + 3]]
    k = full.find("*")
    protein = full if k < 0 else full[:k]
    return round_result({"protein": protein, "full_translation": full, "length_aa": len(protein),
                         "stops": full.count("*")})


def orf_finder(seq, min_aa):
    s, _ = clean_sequence(seq, False, True)
    require(isinstance(min_aa, int) and 1 <= min_aa,
            "min_aa must be a whole number of codons, at least 1")
    L = len(s)
    best, count = None, 0
    for strand in ("+", "-"):
        text = s if strand == "+" else reverse_complement(s, False)
        for frame in range(3):
            open_at, i = -1, frame
            while i + 3 <= L:
                codon = text[i:i + 3]
                if GENETIC_CODE[codon] == "*":
                    if 0 <= open_at:
                        n = (i - open_at) // 3
                        if min_aa <= n:
                            count += 1
                            protein = ""
                            for j in range(open_at, i, 3):
                                protein += GENETIC_CODE[text[j:j + 3]]
                            cand = (n, strand, open_at + 1, i + 3, protein)
                            if (best is None or best[0] < n
                                    or (n == best[0] and (strand, open_at + 1) < (best[1], best[2]))):
                                best = cand
                    open_at = -1
                elif codon == "ATG" and open_at < 0:
                    open_at = i
                i += 3
    require(best is not None, "no open reading frame of at least min_aa codons")
    n, strand, start, end, protein = best
    return round_result({"strand": strand, "start": start, "end": end, "length_nt": end - start + 1,
                         "length_aa": n, "protein": protein, "n_orfs": count})


# The worked examples, in SI units, in the order of the topic.
EXAMPLES = [
    ("absorbance_ratios", absorbance_ratios, (0.9, 0.5, 0.42, None)),
    ("tm_basic", tm_basic, ("AGCGGATAACAATTTCACACAGGA",)),
    ("dna_copy_number", dna_copy_number, (1e-12, 3000, "dsDNA")),
    ("oligo_extinction_coefficient", oligo_extinction_coefficient, ("ATGCATGCAT",)),
    ("gc_content", gc_content, ("ATGCGCGATTACGC",)),
    ("ligation_insert_mass", ligation_insert_mass, (5e-11, 3000, 1000, 3.0)),
    ("orf_finder", orf_finder,
     ("CCATGAAACGCATTAGCACCACCATTACCACCACCATCACCATTACCACAGGTAACGGTGCGGGCTGAGG", 10)),
    ("oligo_molecular_weight", oligo_molecular_weight, ("ATGCATGCAT", "single")),
    ("mutation_rate_p0", mutation_rate_p0, (11, 20, 2e8)),
    ("tm_nearest_neighbor", tm_nearest_neighbor, ("CGTTCCAAAGATGTGGGCATGAGCTTAC", 50.0, 0.00025, 0.00025)),
    ("nucleic_acid_a260", nucleic_acid_a260, (0.5, "dsDNA", 10.0, None, None)),
    ("library_size", library_size, (3e9, 40000.0, 0.99)),
    ("tm_wallace", tm_wallace, ("ACGTTGCAATGCCGTA",)),
    ("warburg_christian", warburg_christian, (0.8, 0.5)),
    ("protein_concentration_a280", protein_concentration_a280, (0.75, 4357.0, 66.43, None)),
    ("reverse_complement", reverse_complement_body, ("ATGCGTACCTGA",)),
    ("tm_salt_adjusted", tm_salt_adjusted, ("AGCGGATAACAATTTCACACAGGA", 50.0)),
    ("genome_coverage", genome_coverage, (150, 2000000, 5e6)),
    ("transcribe", transcribe, ("ATGGCCTTTAAG", "coding")),
    ("translate", translate, ("AUGGCCAUUGUAAUGGGCCGCUGAAAGGGUGCCCGAUAG",)),
]


def main():
    report(EXAMPLES, 30)
    try:
        from Bio.SeqUtils import MeltingTemp as mt
    except ImportError:
        print("Biopython is not installed: Tm_NN not timed")
        return
    seq = "CGTTCCAAAGATGTGGGCATGAGCTTAC"
    call = lambda: mt.Tm_NN(seq, nn_table=mt.DNA_NN4, Na=50, dnac1=250, dnac2=250, saltcorr=5)
    print(f"  {'Biopython Tm_NN':30s} {call_ns(call):8.0f} ns")


if __name__ == "__main__":
    main()
