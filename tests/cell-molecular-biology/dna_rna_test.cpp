// The twenty capabilities of "DNA and RNA", solved end to end through solve
// with the model's own Model: worked examples to the last digit, the edges
// of each formula, the order in which each body refuses its inputs, what
// input coercion refuses or converts before a body runs (checked again at
// the body through the dispatcher), and sequences that must never crash.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "topics.h"
#include "../support/capability_cases.h"

namespace { namespace QD_UNITY_ID {

using namespace cmb::test;
using namespace qd::test;

// Expected texts are compared word for word with the bodies' messages, so a rewording there must
// be made here too. In the cases below this one answers an ambiguity code such as N, a digit, a
// hyphen, a tab and a line break. Plain blanks are different: "atg cat" is solved as six bases.
const char* kForeign = "the sequence may contain only A, C, G, T or U";
// A text of blanks only passes the length test, because blanks count as typed, and is empty once
// the body has removed them. A text with no characters at all gets the length message instead and
// does not reach this one.
const char* kEmpty = "the sequence is empty";
// The mixture is tested before the DNA-only rule: "ACGTU" given to a DNA-only capability must
// answer with this text, while "ACGU", which has U but no T, answers with kDnaOnly.
const char* kMixed = "a sequence cannot contain both T and U";
const char* kDnaOnly = "give a DNA sequence (A, C, G, T)";
// Stands for a calculation that passed the input checks but had no finite result, either because a
// value overflowed or because a divisor came out as zero. The cases that expect it use inputs that
// are positive and finite by themselves, so only the arithmetic can fail.
const char* kNotFinite = "the result is not a finite number for these inputs";

// --- quantification --------------------------------------------------------------

TEST(DnaRna, NucleicAcidA260) {
  // Shared by the worked example and the lower-case spelling, which must agree to the last digit.
  // The undiluted case gives 25 ug/mL for an absorbance of 0.5, a factor of 50; with the dilution
  // of 10 that is 0.5 * 50 * 10 = 250 ug/mL, or 0.25 in c.
  const Solved worked{{val("c", 0.25), val("c_ug_mL", 250.0)}};
  // Solved lists result fields, Refused a message from the body, and Coercion a message given
  // before the body runs. The path divides: for ssDNA an absorbance of 1.0 over l = 0.005 gives 66
  // ug/mL, twice the 33 of a 0.01 path. The RNA case adds mass_ug because V is given: 500 ug/mL in
  // 50 uL is 25 ug.
  expect_all("cmb_nucleic_acid_a260", {
    {"worked example", {num("A260", 0.5), text("molecule", "dsDNA"), num("dilution", 10)}, worked},
    {"RNA with a volume",
     {num("A260", 0.25), text("molecule", "RNA"), num("dilution", 50), text("V", "50 uL")},
     Solved{{val("c", 0.5), val("c_ug_mL", 500.0), val("mass_ug", 25.0)}}},
    {"ssDNA over a half path", {num("A260", 1.0), text("molecule", "ssDNA"), num("l", 0.005)},
     Solved{{val("c", 0.066), val("c_ug_mL", 66.0)}}},
    {"no absorbance", {num("A260", 0), text("molecule", "dsDNA")},
     Solved{{val("c", 0.0), val("c_ug_mL", 0.0)}}},
    {"undiluted", {num("A260", 0.5), text("molecule", "dsDNA"), num("dilution", 1)},
     Solved{{val("c", 0.025), val("c_ug_mL", 25.0)}}},
    // Coercion matches a choice whatever its case and hands on the pack's spelling.
    {"molecule in lower case", {num("A260", 0.5), text("molecule", " dsdna "), num("dilution", 10)},
     worked},
    {"concentrating dilution", {num("A260", 0.5), text("molecule", "dsDNA"), num("dilution", 0.5)},
     Refused{"the dilution factor must be at least 1"}},
    {"zero volume", {num("A260", 0.5), text("molecule", "dsDNA"), num("V", 0)},
     Refused{"the volume V must be a positive number"}},
    // The volume is checked last, the dilution first.
    {"zero volume and bad dilution",
     {num("A260", 0.5), text("molecule", "dsDNA"), num("dilution", 0.5), num("V", 0)},
     Refused{"the dilution factor must be at least 1"}},
    {"zero path", {num("A260", 0.5), text("molecule", "dsDNA"), num("l", 0)},
     Refused{"the path length l must be a positive number"}},
    {"negative absorbance", {num("A260", -0.1), text("molecule", "dsDNA")},
     Refused{"A260 must be zero or positive"}},
    {"unknown molecule", {num("A260", 0.5), text("molecule", "cDNA")},
     Coercion{"molecule: one of dsDNA, ssDNA, RNA; got 'cDNA'."}},
  });
  // The body compares the spelling exactly; the first failing check wins.
  expect_body_refuses("cmb_nucleic_acid_a260", {{"A260", f(0.5)}, {"molecule", t("dsdna")}},
                      "molecule: dsDNA, ssDNA or RNA");
  // Both inputs are wrong here, and the absorbance message must win, which fixes the order: A260
  // is tested before the molecule is looked up.
  expect_body_refuses("cmb_nucleic_acid_a260", {{"A260", f(-0.1)}, {"molecule", t("cDNA")}},
                      "A260 must be zero or positive");
  // NaN compares false with every number, so a check written as "dilution < 1" would let it
  // through. The refusal holds only while the condition is phrased so that NaN fails it, for
  // example as "not at least 1".
  expect_body_refuses("cmb_nucleic_acid_a260",
                      {{"A260", f(0.5)}, {"molecule", t("RNA")}, {"dilution", f(kNaN)}},
                      "the dilution factor must be at least 1");
}

TEST(DnaRna, AbsorbanceRatios) {
  // The singular "a positive number" after two names is the wording the body returns, so it has to
  // stay as it is. The same text is expected for a zero and for an infinite reading.
  const char* positive = "A260 and A280 must be a positive number";
  // A background equal to A280 would make the divisor zero, hence the strict "below". In the A230
  // case the background of 0.5 lies under both 0.9 and 0.6, so the first comparison passes and
  // only the separate one against 0.42 can refuse it.
  expect_all("cmb_absorbance_ratios", {
    {"worked example", {num("A260", 0.9), num("A280", 0.5), num("A230", 0.42)},
     Solved{{val("ratio_260_280", 1.8), val("ratio_260_230", 2.14285714286)}}},
    {"background, no A230", {num("A260", 0.62), num("A280", 0.33), num("A320", 0.02)},
     Solved{{val("ratio_260_280", 1.93548387097)}}},
    {"background equals A280", {num("A260", 0.62), num("A280", 0.33), num("A320", 0.33)},
     Refused{"the background A320 must be below A260 and A280"}},
    {"background above A230",
     {num("A260", 0.9), num("A280", 0.6), num("A320", 0.5), num("A230", 0.42)},
     Refused{"the background A320 must be below A230"}},
    {"no A280", {num("A260", 0.9), num("A280", 0)}, Refused{positive}},
    {"no A230", {num("A260", 0.9), num("A280", 0.5), num("A230", 0)},
     Refused{"A230 must be a positive number"}},
    {"negative background", {num("A260", 0.9), num("A280", 0.5), num("A320", -0.01)},
     Refused{"A320 must be zero or positive"}},
  });
  // Infinity is greater than zero and would pass a plain sign test. The positive check must also
  // demand a finite value, and it reports the failure with the same words.
  expect_body_refuses("cmb_absorbance_ratios", {{"A260", f(kInf)}, {"A280", f(0.5)}}, positive);
}

TEST(DnaRna, DnaCopyNumber) {
  // The body has its own rule for n, worded differently from coercion's "must be at least 1". It
  // can be reached only by calling the body through the dispatcher, since coercion has already
  // turned 3000.0 into an int and stopped 0.
  const char* whole_n = "the length n must be a whole number of bases or base pairs";
  expect_all("cmb_dna_copy_number", {
    {"worked example", {num("m", 1e-12), whole("n", 3000), text("molecule", "dsDNA")},
     Solved{{val("MW", 1853.91604), val("MW_g_mol", 1853916.04), val("pmol", 0.000539398752923),
             val("copies", 324833521.587)}}},
    {"RNA in ng", {text("m", "50 ng"), text("n", "1500"), text("molecule", "RNA")},
     Solved{{val("MW", 480.909), val("MW_g_mol", 480909.0), val("pmol", 0.103969773907),
             val("copies", 62612061325.5)}}},
    {"one base of ssDNA", {num("m", 1e-12), whole("n", 1), text("molecule", "ssDNA")},
     Solved{{val("MW", 0.32699), val("MW_g_mol", 326.99), val("pmol", 3.05819749839),
             val("copies", 1841689580720.0)}}},
    // Coercion takes a whole float as the int and enforces the bound itself.
    {"n as 3000.0", {num("m", 1e-12), num("n", 3000.0), text("molecule", "dsDNA")},
     Solved{{val("MW", 1853.91604), val("MW_g_mol", 1853916.04), val("pmol", 0.000539398752923),
             val("copies", 324833521.587)}}},
    {"n of 0", {num("m", 1e-12), whole("n", 0), text("molecule", "dsDNA")},
     Coercion{"n: must be at least 1, got 0."}},
    {"no mass", {num("m", 0), whole("n", 3000), text("molecule", "dsDNA")},
     Refused{"the mass m must be a positive number"}},
    // More copies than a double holds: refused, never shown as null.
    {"a mass of 1e306 kg", {num("m", 1e306), whole("n", 1), text("molecule", "ssDNA")},
     Refused{kNotFinite}},
  });
  // The same 3000.0 that solves above is refused here, because the dispatcher passes the float on
  // unconverted. The body tests the type of n, not merely whether its value is whole.
  expect_body_refuses("cmb_dna_copy_number",
                      {{"m", f(1e-12)}, {"n", f(3000.0)}, {"molecule", t("dsDNA")}}, whole_n);
  // Zero has the right type but breaks the lower bound, so this covers the other half of the
  // body's rule for n.
  expect_body_refuses("cmb_dna_copy_number",
                      {{"m", f(1e-12)}, {"n", i(0)}, {"molecule", t("dsDNA")}}, whole_n);
  // Coercion would hand on "RNA" for this spelling. Without it the lower-case text finds no entry,
  // so the table lookup itself must not ignore case.
  expect_body_refuses("cmb_dna_copy_number",
                      {{"m", f(1e-12)}, {"n", i(10)}, {"molecule", t("rna")}},
                      "molecule: dsDNA, ssDNA or RNA");
  // The mass is checked first, whatever else is wrong.
  expect_body_refuses("cmb_dna_copy_number", {{"m", f(0)}, {"n", i(0)}, {"molecule", t("x")}},
                      "the mass m must be a positive number");
}

TEST(DnaRna, OligoExtinctionCoefficient) {
  expect_all("cmb_oligo_extinction_coefficient", {
    {"worked example", {text("seq", "ATGCATGCAT")},
     Solved{{val("eps", 9800.0), val("eps_L_mol_cm", 98000.0), val("ug_per_A260", 30.887856102),
             val("nmol_per_A260", 10.2040816327)}}},
    {"second template", {text("seq", "GTAAAACGACGGCCAGT")},
     Solved{{val("eps", 17250.0), val("eps_L_mol_cm", 172500.0), val("ug_per_A260", 30.3096666551),
             val("nmol_per_A260", 5.79710144928)}}},
    {"lower case with a blank", {text("seq", "atg cat")},
     Solved{{val("eps", 6040.0), val("eps_L_mol_cm", 60400.0), val("ug_per_A260", 29.6560016225),
             val("nmol_per_A260", 16.5562913907)}}},
    // One letter has no pair: the single-base value.
    {"one letter", {text("seq", "A")},
     Solved{{val("eps", 1540.0), val("eps_L_mol_cm", 15400.0), val("ug_per_A260", 16.314408961),
             val("nmol_per_A260", 64.9350649351)}}},
    {"two letters", {text("seq", "AC")},
     Solved{{val("eps", 2120.0), val("eps_L_mol_cm", 21200.0), val("ug_per_A260", 25.4916838679),
             val("nmol_per_A260", 47.1698113208)}}},
    {"RNA", {text("seq", "ACGU")}, Refused{kDnaOnly}},
    {"T and U", {text("seq", "ACGTU")}, Refused{kMixed}},
    {"an ambiguity code", {text("seq", "ACGN")}, Refused{kForeign}},
    {"blanks only", {text("seq", "   ")}, Refused{kEmpty}},
  });
}

// The estimate is 1.55 * A280 - 0.76 * A260: 1.24 - 0.38 = 0.86 for the worked example. It can
// fall to zero or below with perfectly valid absorbances, so the result is checked as well as the
// inputs.
TEST(DnaRna, WarburgChristian) {
  // Expected on both sides of the limit: 1.55 * 0.49 - 0.76 * 1.0 = -0.0005 is just negative, and
  // two zero readings give exactly 0, which is not positive either.
  const char* no_protein = "the absorbances give no positive protein estimate (nucleic acid dominates)";
  // With A260 at zero the ratio cannot be computed, and the body reports 0.0 in its place while
  // the protein estimate, 1.55 * 0.5 = 0.775, stays valid. A caller must not read that 0.0 as a
  // measured ratio.
  expect_all("cmb_warburg_christian", {
    {"worked example", {num("A280", 0.8), num("A260", 0.5)},
     Solved{{val("protein", 0.86), val("protein_mg_mL", 0.86), val("ratio_280_260", 1.6)}}},
    {"second template", {num("A280", 1.2), num("A260", 0.9)},
     Solved{{val("protein", 1.176), val("protein_mg_mL", 1.176),
             val("ratio_280_260", 1.33333333333)}}},
    {"no A260: no ratio", {num("A280", 0.5), num("A260", 0)},
     Solved{{val("protein", 0.775), val("protein_mg_mL", 0.775), val("ratio_280_260", 0.0)}}},
    {"nucleic acid dominates", {num("A280", 0.49), num("A260", 1.0)}, Refused{no_protein}},
    {"nothing at all", {num("A280", 0), num("A260", 0)}, Refused{no_protein}},
    {"negative A260", {num("A280", 0.8), num("A260", -0.5)},
     Refused{"the absorbances must be zero or positive"}},
  });
}

// The concentration is A280 / (eps * l) in SI units: 0.75 / (4357 * 0.01) = 0.0172137 mol/m3,
// which is 17.21 uM. When the molar mass is given, 0.0172137 * 66.43 = 1.1435 mg/mL is added;
// without it that field is left out.
TEST(DnaRna, ProteinConcentrationA280) {
  const char* positive = "the extinction coefficient and the path length must be a positive number";
  // Used for the SI request and for the one in laboratory units, so it also tests the conversion:
  // 43570 L/(mol*cm) is 4357 m2/mol and 66430 g/mol is 66.43 kg/mol.
  const Solved worked{{val("c", 0.017213679137), val("c_uM", 17.213679137),
                       val("c_mg_mL", 1.14350470507)}};
  // The negative-absorbance case also sets eps and MW to zero, so it passes only if A280 is tested
  // first. The underflow cases get past the positive check because 1e-200 is above zero; the
  // product 1e-400 is below the smallest double and becomes 0.
  expect_all("cmb_protein_concentration_a280", {
    {"worked example in SI", {num("A280", 0.75), num("eps", 4357), num("MW", 66.43)}, worked},
    {"worked question's units",
     {num("A280", 0.75), text("eps", "43570 L/(mol*cm)"), text("MW", "66430 g/mol")}, worked},
    {"without the molar mass", {num("A280", 0.3), num("eps", 3790)},
     Solved{{val("c", 0.00791556728232), val("c_uM", 7.91556728232)}}},
    {"no absorbance", {num("A280", 0), num("eps", 4357)}, Solved{{val("c", 0.0), val("c_uM", 0.0)}}},
    {"a 2 cm path", {num("A280", 0.75), num("eps", 4357), num("MW", 66.43), num("l", 0.02)},
     Solved{{val("c", 0.00860683956851), val("c_uM", 8.60683956851),
             val("c_mg_mL", 0.571752352536)}}},
    {"zero molar mass", {num("A280", 0.75), num("eps", 4357), num("MW", 0)},
     Refused{"the molar mass must be a positive number"}},
    {"zero path", {num("A280", 0.75), num("eps", 4357), num("l", 0)}, Refused{positive}},
    {"zero coefficient", {num("A280", 0.75), num("eps", 0)}, Refused{positive}},
    {"negative absorbance", {num("A280", -0.1), num("eps", 0), num("MW", 0)},
     Refused{"A280 must be zero or positive"}},
    // eps l underflows to zero and the division fails: the user's values.
    {"path and coefficient underflow",
     {num("A280", 0.75), num("eps", 1e-200), num("l", 1e-200)}, Refused{kNotFinite}},
    // The division fails before the molar mass is looked at.
    {"underflow, then a zero molar mass",
     {num("A280", 0.75), num("eps", 1e-200), num("l", 1e-200), num("MW", 0)}, Refused{kNotFinite}},
  });
}

// --- cloning, libraries and mutation ----------------------------------------------

TEST(DnaRna, LigationInsertMass) {
  // This text names the lengths too, yet a zero length passed straight to the body is answered by
  // the other message, as the calls after the table show.
  const char* positive = "the vector mass, the lengths and the ratio must be a positive number";
  const char* lengths = "lengths are whole numbers of bp";
  // The insert mass is m_vector * ratio * L_insert / L_vector: 50 ng * 3 * 1000 / 3000 = 50 ng.
  // The fmol fields use 660 g/mol per base pair, so 50 ng of 3000 bp is 25.25 fmol, and the insert
  // must come out at ratio times that, 75.76.
  expect_all("cmb_ligation_insert_mass", {
    {"worked example",
     {num("m_vector", 5e-11), whole("L_vector", 3000), whole("L_insert", 1000), num("ratio", 3)},
     Solved{{val("m_insert", 5e-11), val("m_insert_ng", 50.0), val("vector_fmol", 25.2525252525),
             val("insert_fmol", 75.7575757576)}}},
    {"second template",
     {text("m_vector", "100 ng"), text("L_vector", "5400"), text("L_insert", "750"), num("ratio", 1)},
     Solved{{val("m_insert", 1.38888888889e-11), val("m_insert_ng", 13.8888888889),
             val("vector_fmol", 28.0583613917), val("insert_fmol", 28.0583613917)}}},
    {"zero ratio",
     {num("m_vector", 5e-11), whole("L_vector", 3000), whole("L_insert", 1000), num("ratio", 0)},
     Refused{positive}},
    {"negative mass",
     {num("m_vector", -5e-11), whole("L_vector", 3000), whole("L_insert", 1000), num("ratio", 3)},
     Refused{positive}},
    {"zero vector length",
     {num("m_vector", 5e-11), whole("L_vector", 0), whole("L_insert", 1000), num("ratio", 3)},
     Coercion{"L_vector: must be at least 1, got 0."}},
  });
  // A valid request that the variants copy and then spoil in one or two entries, so a refusal can
  // come only from the entry that was changed. The values go to the body directly and so can have
  // types and ranges that coercion would have converted or stopped.
  const InputArgs base = {{"m_vector", f(5e-11)}, {"L_vector", i(3000)}, {"L_insert", i(1000)},
                          {"ratio", f(3)}};
  InputArgs zero_length = base, float_length = base, both_bad = base;
  // A length of 0 has to be tested here because coercion's lower bound of 1 keeps it from the body
  // when the request goes through solve.
  zero_length["L_vector"] = i(0);
  // The value is whole, but it is a float: the body must refuse it by type.
  float_length["L_insert"] = f(1000.0);
  // Two faults at once, to settle which message wins: the mass is judged before the lengths are.
  both_bad["m_vector"] = f(0);
  both_bad["L_vector"] = i(0);
  expect_body_refuses("cmb_ligation_insert_mass", zero_length, lengths);
  expect_body_refuses("cmb_ligation_insert_mass", float_length, lengths);
  expect_body_refuses("cmb_ligation_insert_mass", both_bad, positive);
}

// The count follows ln(1 - P) / ln(1 - I/G). For G = 2, I = 1 and P = 0.75 this is ln 0.25 / ln
// 0.5 = 2. Both ends of P are excluded: P = 1 would need the logarithm of zero, and P = 0 would
// ask for no clones.
TEST(DnaRna, LibrarySize) {
  const char* fraction = "the probability P must be a fraction between 0 and 1";
  // The clones field rounds up, 2754.58 to 2755, but an excess as tiny as 1.44e-12 above a whole
  // number is dropped, so that case expects 0 and not 1. A plain ceiling would fail it, and would
  // also be at risk of turning a rounding error above 2 into a third clone.
  expect_all("cmb_library_size", {
    {"worked example", {num("G", 3e9), num("I", 40000), num("P", 0.99)},
     Solved{{val("clones_exact", 345385.46136), count("clones", 345386)}}},
    {"second template", {num("G", 4.6e6), num("I", 5000), num("P", 0.95)},
     Solved{{val("clones_exact", 2754.57555403), count("clones", 2755)}}},
    // Half the genome per clone and P = 3/4: exactly two clones, not three.
    {"an exact whole number", {num("G", 2), num("I", 1), num("P", 0.75)},
     Solved{{val("clones_exact", 2.0), count("clones", 2)}}},
    {"less than a clone", {num("G", 1e6), num("I", 5e5), num("P", 1e-12)},
     Solved{{val("clones_exact", 1.44266312599e-12), count("clones", 0)}}},
    {"insert as large as the genome", {num("G", 4e6), num("I", 4e6), num("P", 0.9)},
     Refused{"the insert must be smaller than the genome"}},
    {"certainty", {num("G", 3e9), num("I", 40000), num("P", 1.0)}, Refused{fraction}},
    {"no chance", {num("G", 3e9), num("I", 40000), num("P", 0.0)}, Refused{fraction}},
    {"zero genome", {num("G", 0), num("I", 40000), num("P", 0.9)},
     Refused{"the genome size and the insert size must be a positive number"}},
    // 1 - I/G rounds to 1: the logarithm is 0 and the division fails.
    {"an insert too small to register", {num("G", 1e18), num("I", 40), num("P", 0.99)},
     Refused{kNotFinite}},
  });
  // NaN gets a message of its own here, not the fraction message that 0 and 1 receive, so the test
  // for a number has to come before the range test.
  expect_body_refuses("cmb_library_size", {{"G", f(3e9)}, {"I", f(4e4)}, {"P", f(kNaN)}},
                      "the probability P must be a number");
}

// Coverage is L * N / G, 150 * 2000000 / 5e6 = 60, and the uncovered fraction is exp(-60) =
// 8.76e-27. Multiplied by G it gives the uncovered bases, multiplied by N the contigs.
TEST(DnaRna, GenomeCoverage) {
  const char* whole_counts = "read length and read count are whole numbers";
  // At a coverage of 1000 the exponential is below the smallest double and becomes 0. That is a
  // solved answer with zeros, unlike the overflows and failed divisions elsewhere that are refused
  // as not finite.
  expect_all("cmb_genome_coverage", {
    {"worked example", {whole("L", 150), whole("N", 2000000), num("G", 5e6)},
     Solved{{val("coverage", 60.0), val("fraction_uncovered", 8.7565107627e-27),
             val("bases_uncovered", 4.37825538135e-20), val("contigs", 1.75130215254e-20)}}},
    {"second template", {text("L", "100"), text("N", "30000"), num("G", 1e6)},
     Solved{{val("coverage", 3.0), val("fraction_uncovered", 0.0497870683679),
             val("bases_uncovered", 49787.0683679), val("contigs", 1493.61205104)}}},
    {"deep enough to leave nothing", {whole("L", 1000), whole("N", 1000), num("G", 1000)},
     Solved{{val("coverage", 1000.0), val("fraction_uncovered", 0.0), val("bases_uncovered", 0.0),
             val("contigs", 0.0)}}},
    {"zero genome", {whole("L", 150), whole("N", 2000000), num("G", 0)},
     Refused{"the genome size G must be a positive number"}},
    {"zero read length", {whole("L", 0), whole("N", 2000000), num("G", 5e6)},
     Coercion{"L: must be at least 1, got 0."}},
  });
  // Coercion stops a read length of 0 with its own text; given to the body directly, it must meet
  // the body's check.
  expect_body_refuses("cmb_genome_coverage", {{"L", i(0)}, {"N", i(2000000)}, {"G", f(5e6)}},
                      whole_counts);
  // The count has the value of the worked example but arrives as a float, so only its type can
  // cause the refusal.
  expect_body_refuses("cmb_genome_coverage",
                      {{"L", i(150)}, {"N", f(2000000.0)}, {"G", f(5e6)}}, whole_counts);
}

// The rate comes from the share of cultures without mutants: p0 = 11 / 20 = 0.55, m = -ln 0.55 =
// 0.5978, and m / Nt = 0.5978 / 2e8 = 2.989e-9.
TEST(DnaRna, MutationRateP0) {
  // Both limits protect the logarithm: n0 = 0 would need ln 0, and n0 = n gives ln 1 = 0, a rate
  // of zero. The smallest pair that can pass is therefore n0 = 1 with n = 2.
  const char* counts = "n0 must be a whole number between 1 and n - 1";
  expect_all("cmb_mutation_rate_p0", {
    {"worked example", {whole("n0", 11), whole("n", 20), num("Nt", 2e8)},
     Solved{{val("p0", 0.55), val("m", 0.597837000756), val("mutation_rate", 2.98918500378e-09)}}},
    {"second template", {text("n0", "3"), text("n", "48"), num("Nt", 5.6e8)},
     Solved{{val("p0", 0.0625), val("m", 2.77258872224), val("mutation_rate", 4.95105128971e-09)}}},
    {"smallest pair", {whole("n0", 1), whole("n", 2), num("Nt", 1e9)},
     Solved{{val("p0", 0.5), val("m", 0.69314718056), val("mutation_rate", 6.9314718056e-10)}}},
    // n0 / n of two ints beyond 2**53 is the exact quotient rounded once:
    // 1 - 2/(2**53 + 1), whose log gives m = 2.2204e-16 (rounding each int
    // first would give 1 - 2**-53 and m = 1.11e-16).
    {"counts beyond 2**53", {text("n0", "9007199254740991"), text("n", "9007199254740993"),
                            num("Nt", 1e8)},
     Solved{{val("p0", 1.0), val("m", 2.22044604925e-16), val("mutation_rate", 2.22044604925e-24)}}},
    {"every culture without mutants", {whole("n0", 20), whole("n", 20), num("Nt", 2e8)},
     Refused{counts}},
    {"more than all", {whole("n0", 21), whole("n", 20), num("Nt", 2e8)}, Refused{counts}},
    {"no cells", {whole("n0", 11), whole("n", 20), num("Nt", 0)},
     Refused{"the cells per culture Nt must be a positive number"}},
    {"counts before cells", {whole("n0", 20), whole("n", 20), num("Nt", 0)}, Refused{counts}},
  });
  // Covers the lower limit, which the table above leaves out; its refused counts are at or above
  // n. The next call sends a whole value as a float and expects the same message.
  expect_body_refuses("cmb_mutation_rate_p0", {{"n0", i(0)}, {"n", i(20)}, {"Nt", f(2e8)}}, counts);
  expect_body_refuses("cmb_mutation_rate_p0", {{"n0", f(11.0)}, {"n", i(20)}, {"Nt", f(2e8)}},
                      counts);
}

// --- oligonucleotides and melting temperatures --------------------------------------

TEST(DnaRna, OligoMolecularWeight) {
  // The hydroxyl form is lighter by 79.9799 g/mol per strand: 331.2218 - 79.9799 = 251.2419 for a
  // single A, and twice that for a duplex. ATGCATGCAT and GGAUCC are their own reverse
  // complements, so their duplexes weigh exactly two single strands, such as 2 * 3106.9898 =
  // 6213.9796.
  expect_all("cmb_oligo_molecular_weight", {
    {"worked example", {text("seq", "ATGCATGCAT"), text("strands", "single")},
     Solved{{val("MW", 3.1069898), val("MW_g_mol", 3106.9898), val("MW_hydroxyl_g_mol", 3027.009898)}}},
    {"RNA duplex", {text("seq", "GGAUCC"), text("strands", "double")},
     Solved{{val("MW", 3.9083204), val("MW_g_mol", 3908.3204), val("MW_hydroxyl_g_mol", 3748.360596)}}},
    {"RNA single strand", {text("seq", "GGAUCC"), text("strands", "single")},
     Solved{{val("MW", 1.9541602), val("MW_g_mol", 1954.1602), val("MW_hydroxyl_g_mol", 1874.180298)}}},
    {"DNA duplex", {text("seq", "ATGCATGCAT"), text("strands", "double")},
     Solved{{val("MW", 6.2139796), val("MW_g_mol", 6213.9796), val("MW_hydroxyl_g_mol", 6054.019796)}}},
    {"one nucleotide", {text("seq", "A"), text("strands", "single")},
     Solved{{val("MW", 0.3312218), val("MW_g_mol", 331.2218), val("MW_hydroxyl_g_mol", 251.241898)}}},
    {"lower case with blanks", {text("seq", "a t g"), text("strands", "single")},
     Solved{{val("MW", 0.9646209), val("MW_g_mol", 964.6209), val("MW_hydroxyl_g_mol", 884.640998)}}},
    // Neither T nor U: DNA, complemented with T.
    {"ACG duplex", {text("seq", "ACG"), text("strands", "Double")},
     Solved{{val("MW", 1.8902057), val("MW_g_mol", 1890.2057), val("MW_hydroxyl_g_mol", 1730.245896)}}},
    {"T and U", {text("seq", "AUGT"), text("strands", "single")}, Refused{kMixed}},
    {"a foreign letter", {text("seq", "ATGX"), text("strands", "single")}, Refused{kForeign}},
    {"blanks only", {text("seq", "   "), text("strands", "single")}, Refused{kEmpty}},
  });
  // The sequence is cleaned before the strand choice is looked at.
  expect_body_refuses("cmb_oligo_molecular_weight", {{"seq", t("ATGC")}, {"strands", t("triple")}},
                      "strands: single or double");
  expect_body_refuses("cmb_oligo_molecular_weight", {{"seq", t("AT-GC")}, {"strands", t("triple")}},
                      kForeign);
}

// Each A or T adds 2 degrees and each G or C adds 4: 8 and 8 give 16 + 32 = 48, while 7 and 9 give
// 14 + 36 = 50.
TEST(DnaRna, TmWallace) {
  // Cleaning removes blanks only. "acgt ac" is read as six bases, but the tab in the same place is
  // a foreign letter, so pasted text with tabs is refused, not silently joined.
  expect_all("cmb_tm_wallace", {
    {"worked example", {text("seq", "ACGTTGCAATGCCGTA")},
     Solved{{val("Tm", 48.0), count("AT", 8), count("GC", 8)}}},
    {"second template", {text("seq", "GCGCAATTAGCCTAGG")},
     Solved{{val("Tm", 50.0), count("AT", 7), count("GC", 9)}}},
    {"two bases", {text("seq", "AT")}, Solved{{val("Tm", 4.0), count("AT", 2), count("GC", 0)}}},
    {"lower case with a blank", {text("seq", "acgt ac")},
     Solved{{val("Tm", 18.0), count("AT", 3), count("GC", 3)}}},
    {"one base", {text("seq", "G")}, Refused{"the primer needs at least 2 bases"}},
    {"a tab", {text("seq", "ACGT\tAC")}, Refused{kForeign}},
    {"a digit", {text("seq", "ACGT1")}, Refused{kForeign}},
    {"RNA", {text("seq", "ACGU")}, Refused{kDnaOnly}},
    {"blanks only", {text("seq", "  ")}, Refused{kEmpty}},
  });
}

// The formula is 64.9 + 41 * (GC - 16.4) / length. The 24-mer has 10 G or C: 41 * (-6.4) / 24 =
// -10.93, which gives 53.97.
TEST(DnaRna, TmBasic) {
  const char* too_short =
      "the basic formula is for 14 nt or more (use the Wallace rule for shorter primers)";
  // Thirteen and fourteen bases sit on either side of the limit, so changing "at least 14" to
  // "more than 14" would break the third case.
  expect_all("cmb_tm_basic", {
    {"worked example", {text("seq", "AGCGGATAACAATTTCACACAGGA")},
     Solved{{val("Tm", 53.9666666667), val("gc_percent", 41.6666666667), count("length", 24)}}},
    {"second template", {text("seq", "GTAAAACGACGGCCAGT")},
     Solved{{val("Tm", 47.0529411765), val("gc_percent", 52.9411764706), count("length", 17)}}},
    {"fourteen bases", {text("seq", "ACGTACGTACGTAC")},
     Solved{{val("Tm", 37.3714285714), val("gc_percent", 50.0), count("length", 14)}}},
    {"thirteen bases", {text("seq", "ACGTACGTACGTA")}, Refused{too_short}},
    {"the invalid documented question", {text("seq", "ACGTACGT")}, Refused{too_short}},
    // The cleaning comes first: a short RNA text is refused as RNA.
    {"short RNA", {text("seq", "ACGU")}, Refused{kDnaOnly}},
  });
}

// The sum is 81.5 + 16.6 * log10(Na in mol/L) + 0.41 * gc_percent - 600 / length. For 50 mmol/L
// the salt term is 16.6 * log10(0.05) = -21.597, and 81.5 - 21.597 + 17.083 - 25 = 51.986.
TEST(DnaRna, TmSaltAdjusted) {
  const char* sodium = "the sodium concentration must be a positive number";
  const std::string s24 = "AGCGGATAACAATTTCACACAGGA";
  // At 1 mol/L the logarithm is 0, so that case shows the formula without its salt term. In the
  // last case 1e-322 is positive and passes the sodium check, and it is the later conversion to
  // mol/L that makes it zero.
  expect_all("cmb_tm_salt_adjusted", {
    {"worked example", {text("seq", s24), num("Na", 50)},
     Solved{{val("Tm", 51.9862354053), val("gc_percent", 41.6666666667),
             val("salt_term", -21.597097928)}}},
    {"second template", {text("seq", "GTAAAACGACGGCCAGT"), text("Na", "100 (mmol/L)")},
     Solved{{val("Tm", 51.3117647059), val("gc_percent", 52.9411764706), val("salt_term", -16.6)}}},
    {"one molar", {text("seq", s24), text("Na", "1 (mol/L)")},
     Solved{{val("Tm", 73.5833333333), val("gc_percent", 41.6666666667), val("salt_term", 0.0)}}},
    {"no sodium", {text("seq", s24), num("Na", 0)}, Refused{sodium}},
    // The length is tested before the sodium.
    {"short with no sodium", {text("seq", "ACGT"), num("Na", 0)},
     Refused{"the salt-adjusted formula is for 14 nt or more"}},
    // Na * 0.001 rounds to zero: the logarithm's own error.
    {"sodium below the smallest double", {text("seq", s24), num("Na", 1e-322)},
     Refused{"math domain error"}},
  });
}

// Tm is dH / (dS + R ln k) - 273.15, with k = c1 - c2/2 in mol/L. For two strands at 250 nmol/L, k
// is 1.25e-7 and Tm 62.58; with c2 = 0, k is 2.5e-7 and Tm rises to 63.28. dH, dS and dG37 do not
// depend on k, so they are the same in both cases.
TEST(DnaRna, TmNearestNeighbor) {
  const std::string s28 = "CGTTCCAAAGATGTGGGCATGAGCTTAC";
  // Only Na and c1 must be above zero, since both go into logarithms. A c2 of zero is allowed and
  // has its own message for negative values.
  const char* positive = "Na and c1 must be a positive number";
  // With c2 at exactly twice c1, k is 0 and has no logarithm, so the limit itself is refused. A
  // self-complementary strand takes k = c1 and skips that comparison; this is why c2 = 0.003
  // beside c1 = 0.0005 still solves. A Tm far below zero is a valid answer for two bases.
  expect_all("cmb_tm_nearest_neighbor", {
    {"worked example", {text("seq", s28), num("Na", 50), num("c1", 0.00025), num("c2", 0.00025)},
     Solved{{val("Tm", 62.5816284138), val("dH", -221.7), val("dS", -628.76559587),
             val("dG37", -26.6883504409)}}},
    {"worked question's units",
     {text("seq", s28), text("Na", "50 (mmol/L)"), text("c1", "250 (nmol/L)"), text("c2", "250 (nmol/L)")},
     Solved{{val("Tm", 62.5816284138), val("dH", -221.7), val("dS", -628.76559587),
             val("dG37", -26.6883504409)}}},
    {"partner in excess", {text("seq", s28), num("Na", 50), num("c1", 0.00025), num("c2", 0)},
     Solved{{val("Tm", 63.2833242489), val("dH", -221.7), val("dS", -628.76559587),
             val("dG37", -26.6883504409)}}},
    {"self-complementary", {text("seq", "GCGAATTCGC"), num("Na", 100), num("c1", 0.0005), num("c2", 0)},
     Solved{{val("Tm", 39.2579488965), val("dH", -79.4), val("dS", -225.326161828),
             val("dG37", -9.51509090905)}}},
    // A self-complementary strand ignores c2, even above twice c1.
    {"self-complementary, c2 large",
     {text("seq", "GCGAATTCGC"), num("Na", 100), num("c1", 0.0005), num("c2", 0.003)},
     Solved{{val("Tm", 39.2579488965), val("dH", -79.4), val("dS", -225.326161828),
             val("dG37", -9.51509090905)}}},
    {"c2 exactly twice c1", {text("seq", s28), num("Na", 50), num("c1", 0.00025), num("c2", 0.0005)},
     Refused{"c1 must exceed c2/2 (k = c1 - c2/2 must be positive)"}},
    {"one molar, a negative Tm", {text("seq", "AA"), num("Na", 1000), num("c1", 1.0), num("c2", 0)},
     Solved{{val("Tm", -161.732324141), val("dH", -3.0), val("dS", -13.2), val("dG37", 1.09398)}}},
    {"two bases", {text("seq", "AT"), num("Na", 50), num("c1", 0.00025), num("c2", 0)},
     Solved{{val("Tm", -215.383025739), val("dH", -2.6), val("dS", -14.8024294767),
             val("dG37", 1.99097350219)}}},
    {"one base", {text("seq", "A"), num("Na", 50), num("c1", 0.00025), num("c2", 0)},
     Refused{"the sequence needs at least 2 bases"}},
    {"no sodium", {text("seq", s28), num("Na", 0), num("c1", 0.00025), num("c2", 0)},
     Refused{positive}},
    {"no strand", {text("seq", s28), num("Na", 50), num("c1", 0), num("c2", 0)}, Refused{positive}},
    {"negative c2", {text("seq", s28), num("Na", 50), num("c1", 0.00025), num("c2", -1)},
     Refused{"c2 must be zero or positive"}},
    {"RNA", {text("seq", "ACGU"), num("Na", 50), num("c1", 0.00025), num("c2", 0)}, Refused{kDnaOnly}},
  });
}

// --- sequences -------------------------------------------------------------------------

TEST(DnaRna, GcContent) {
  // The fraction is (G + C) / length, 8 / 14 = 0.5714 in the worked example. T and U share one
  // count, which is unambiguous because a sequence holding both is refused. The length is taken
  // after blanks are removed, so "atg cgc" has 6.
  expect_all("cmb_gc_content", {
    {"worked example", {text("seq", "ATGCGCGATTACGC")},
     Solved{{val("gc_fraction", 0.571428571429), val("gc_percent", 57.1428571429),
             count("length", 14), count("G", 4), count("C", 4), count("A", 3), count("T_or_U", 3)}}},
    {"RNA counts U", {text("seq", "GGAUCUUCGGAUCU")},
     Solved{{val("gc_fraction", 0.5), val("gc_percent", 50.0), count("length", 14), count("G", 4),
             count("C", 3), count("A", 2), count("T_or_U", 5)}}},
    {"lower case with a blank", {text("seq", "atg cgc")},
     Solved{{val("gc_fraction", 0.666666666667), val("gc_percent", 66.6666666667),
             count("length", 6), count("G", 2), count("C", 2), count("A", 1), count("T_or_U", 1)}}},
    {"neither T nor U", {text("seq", "GGCC")},
     Solved{{val("gc_fraction", 1.0), val("gc_percent", 100.0), count("length", 4), count("G", 2),
             count("C", 2), count("A", 0), count("T_or_U", 0)}}},
    {"an ambiguity code", {text("seq", "ATGN")}, Refused{kForeign}},
    {"a line break", {text("seq", "ATG\nCGC")}, Refused{kForeign}},
    {"T and U", {text("seq", "ATGU")}, Refused{kMixed}},
    {"blanks only", {text("seq", "    ")}, Refused{kEmpty}},
  });
}

TEST(DnaRna, ReverseComplement) {
  // The complement is written in the order of the input, and reading it backwards gives the
  // reverse complement. A single U makes the text RNA, so A pairs with U; otherwise A pairs with
  // T, as GCA shows. ACGU is its own reverse complement, while its plain complement and its
  // reverse are both UGCA.
  expect_all("cmb_reverse_complement", {
    {"worked example", {text("seq", "ATGCGTACCTGA")},
     Solved{{str("reverse_complement", "TCAGGTACGCAT"), str("complement", "TACGCATGGACT"),
             str("reverse", "AGTCCATGCGTA")}}},
    {"RNA", {text("seq", "GGAUCCUUA")},
     Solved{{str("reverse_complement", "UAAGGAUCC"), str("complement", "CCUAGGAAU"),
             str("reverse", "AUUCCUAGG")}}},
    {"one base", {text("seq", "A")},
     Solved{{str("reverse_complement", "T"), str("complement", "T"), str("reverse", "A")}}},
    {"lower case RNA with a blank", {text("seq", "aug cc")},
     Solved{{str("reverse_complement", "GGCAU"), str("complement", "UACGG"), str("reverse", "CCGUA")}}},
    {"neither T nor U pairs as DNA", {text("seq", "GCA")},
     Solved{{str("reverse_complement", "TGC"), str("complement", "CGT"), str("reverse", "ACG")}}},
    {"RNA palindrome", {text("seq", "ACGU")},
     Solved{{str("reverse_complement", "ACGU"), str("complement", "UGCA"), str("reverse", "UGCA")}}},
    {"T and U", {text("seq", "ATU")}, Refused{kMixed}},
    {"a hyphen", {text("seq", "AT-GC")}, Refused{kForeign}},
    {"a digit", {text("seq", "AT5")}, Refused{kForeign}},
  });
}

// A coding strand is copied with T replaced by U. A template strand is reversed and complemented:
// TACCGGAAATTC backwards is CTTAAAGGCCAT, which pairs to GAAUUUCCGGUA. Skipping the reversal would
// give an mRNA in the wrong direction.
TEST(DnaRna, Transcribe) {
  expect_all("cmb_transcribe", {
    {"worked example", {text("seq", "ATGGCCTTTAAG"), text("strand", "coding")},
     Solved{{str("mRNA", "AUGGCCUUUAAG"), count("length", 12)}}},
    {"template strand", {text("seq", "TACCGGAAATTC"), text("strand", "template")},
     Solved{{str("mRNA", "GAAUUUCCGGUA"), count("length", 12)}}},
    {"lower case with a blank", {text("seq", "atg gcc"), text("strand", "Coding")},
     Solved{{str("mRNA", "AUGGCC"), count("length", 6)}}},
    {"a tab", {text("seq", "ATG\tGCC"), text("strand", "coding")}, Refused{kForeign}},
    {"RNA", {text("seq", "AUG"), text("strand", "coding")}, Refused{kDnaOnly}},
  });
  // The capital letter is accepted through solve, where coercion hands on the pack's spelling, but
  // the body compares exactly and refuses it.
  expect_body_refuses("cmb_transcribe", {{"seq", t("ATG")}, {"strand", t("Coding")}},
                      "strand: coding or template");
  // The sequence is checked before the strand.
  expect_body_refuses("cmb_transcribe", {{"seq", t("AUG")}, {"strand", t("sense")}}, kDnaOnly);
}

TEST(DnaRna, Translate) {
  // Has 66 bases, that is 22 codons: 21 amino acids and one stop, which matches length_aa 21 with
  // a single star at the end.
  const char* t2 = "ATGAAACGCATTAGCACCACCATTACCACCACCATCACCATTACCACAGGTAACGGTGCGGGCTGA";
  // Built with the third letter changing fastest, so the expected translation can be read in the
  // order AAA, AAC, AAG, AAU and so on. The 48 codons that start with A, C or G contain no stop;
  // UAA is the 49th, so the protein ends after 48.
  std::string every_codon;
  for (const char a : std::string_view("ACGU"))
    for (const char b : std::string_view("ACGU"))
      for (const char c : std::string_view("ACGU")) every_codon += {a, b, c};
  // Reading starts at the first base, not at the first AUG. The protein field ends before the
  // first stop, whereas full_translation continues to the last whole codon and stops counts each
  // star: in the worked example 13 codons give 7 amino acids, a stop, 4 more and a second stop.
  expect_all("cmb_translate", {
    {"worked example", {text("seq", "AUGGCCAUUGUAAUGGGCCGCUGAAAGGGUGCCCGAUAG")},
     Solved{{str("protein", "MAIVMGR"), str("full_translation", "MAIVMGR*KGAR*"),
             count("length_aa", 7), count("stops", 2)}}},
    {"second template", {text("seq", t2)},
     Solved{{str("protein", "MKRISTTITTTITITTGNGAG"), str("full_translation", "MKRISTTITTTITITTGNGAG*"),
             count("length_aa", 21), count("stops", 1)}}},
    // The 64 codons from AAA to UUU, read against the standard code.
    {"every codon", {text("seq", every_codon)},
     Solved{{str("protein", "KNKNTTTTRSRSIIMIQHQHPPPPRRRRLLLLEDEDAAAAGGGGVVVV"),
             str("full_translation", "KNKNTTTTRSRSIIMIQHQHPPPPRRRRLLLLEDEDAAAAGGGGVVVV*Y*YSSSS*CWCLFLF"),
             count("length_aa", 48), count("stops", 3)}}},
    {"a trailing base is left", {text("seq", "AUGC")},
     Solved{{str("protein", "M"), str("full_translation", "M"), count("length_aa", 1),
             count("stops", 0)}}},
    {"DNA reads as RNA", {text("seq", "ATGC")},
     Solved{{str("protein", "M"), str("full_translation", "M"), count("length_aa", 1),
             count("stops", 0)}}},
    {"a leading stop", {text("seq", "TAA")},
     Solved{{str("protein", ""), str("full_translation", "*"), count("length_aa", 0),
             count("stops", 1)}}},
    {"two bases", {text("seq", "AU")}, Refused{"the sequence needs at least one codon"}},
    {"T and U", {text("seq", "ATGAUG")}, Refused{kMixed}},
    {"blanks only", {text("seq", "   ")}, Refused{kEmpty}},
  });
}

// A frame runs from an ATG to the next stop in the same frame, and one without a stop does not
// count. The longest is reported and n_orfs tells how many qualified; between equals the lower
// start wins, and at the same start the forward strand.
TEST(DnaRna, OrfFinder) {
  const char* none = "no open reading frame of at least min_aa codons";
  const std::string s1 = "CCATGAAACGCATTAGCACCACCATTACCACCACCATCACCATTACCACAGGTAACGGTGCGGGCTGAGG";
  const std::string s2 = "TTATTACTTCCAGCCAGCCATTTGAAGCTAACGG";
  // Builds the expected result from a few values. Positions count from 1 and the end includes the
  // stop codon, while the protein leaves it out, so length_nt should be 3 * (length_aa + 1): from
  // 3 to 68 there are 66 bases, which is 3 * 22 for 21 amino acids.
  const auto orf = [](const char* strand, int64_t start, int64_t end, const char* protein,
                      int64_t n_orfs) {
    const int64_t aa = int64_t(std::string(protein).size());
    return Solved{{str("strand", strand), count("start", start), count("end", end),
                   count("length_nt", end - start + 1), count("length_aa", aa),
                   str("protein", protein), count("n_orfs", n_orfs)}};
  };
  // An ATG inside an open frame does not start another one: ATGATGAAATAA is a single frame, MMK.
  // In the case with both strands, the reverse complement ATGCCCTAGTTATTTCAT also has a frame from
  // 1 to 9, so length and start are equal and only the strand decides.
  expect_all("cmb_orf_finder", {
    {"worked example", {text("seq", s1), whole("min_aa", 10)},
     orf("+", 3, 68, "MKRISTTITTTITITTGNGAG", 1)},
    {"worked example, min_aa 11", {text("seq", s1), text("min_aa", "11")},
     orf("+", 3, 68, "MKRISTTITTTITITTGNGAG", 1)},
    // Coordinates on the reverse complement CCGTTAGCTTCAAATGGCTGGCTGGAAGTAATAA.
    {"on the reverse strand", {text("seq", s2), whole("min_aa", 5)}, orf("-", 14, 31, "MAGWK", 1)},
    {"reverse strand, min_aa 6", {text("seq", s2), whole("min_aa", 6)}, Refused{none}},
    {"the smallest ORF", {text("seq", "ATGTAA"), whole("min_aa", 1)}, orf("+", 1, 6, "M", 1)},
    {"the stop is not counted", {text("seq", "ATGAAATAA"), whole("min_aa", 2)},
     orf("+", 1, 9, "MK", 1)},
    {"one codon short", {text("seq", "ATGAAATAA"), whole("min_aa", 3)}, Refused{none}},
    {"a second ATG inside", {text("seq", "ATGATGAAATAA"), whole("min_aa", 1)},
     orf("+", 1, 12, "MMK", 1)},
    {"a new ATG after a stop", {text("seq", "ATGAAATAAATGCCCTAG"), whole("min_aa", 1)},
     orf("+", 1, 9, "MK", 2)},
    // The lower start wins, though its frame is scanned second.
    {"equal lengths in two frames", {text("seq", "CATGAAATAACCATGCCCTGA"), whole("min_aa", 1)},
     orf("+", 2, 10, "MK", 2)},
    {"equal lengths on both strands", {text("seq", "ATGAAATAACTAGGGCAT"), whole("min_aa", 1)},
     orf("+", 1, 9, "MK", 2)},
    {"no stop after the ATG", {text("seq", "ATGAAA"), whole("min_aa", 1)}, Refused{none}},
    {"two bases", {text("seq", "AT"), whole("min_aa", 1)}, Refused{none}},
    {"lower case with blanks", {text("seq", "atg aaa taa"), whole("min_aa", 1)},
     orf("+", 1, 9, "MK", 1)},
    {"RNA", {text("seq", "AUGAAAUAA"), whole("min_aa", 1)}, Refused{kDnaOnly}},
    {"min_aa of 0", {text("seq", "ATGTAA"), whole("min_aa", 0)},
     Coercion{"min_aa: must be at least 1, got 0."}},
  });
  // The body's own rule for min_aa, worded differently from coercion's. Below, it is reached once
  // by range, with 0, and once by type, with 1.0.
  const char* bad_min = "min_aa must be a whole number of codons, at least 1";
  expect_body_refuses("cmb_orf_finder", {{"seq", t("ATGTAA")}, {"min_aa", i(0)}}, bad_min);
  expect_body_refuses("cmb_orf_finder", {{"seq", t("ATGTAA")}, {"min_aa", f(1.0)}}, bad_min);
  // Both inputs are unusable here, and the sequence must be judged first.
  expect_body_refuses("cmb_orf_finder", {{"seq", t("AUG")}, {"min_aa", i(0)}}, kDnaOnly);
}

// --- what reaches no body ------------------------------------------------------------------

// Through solve, a text's length is counted as typed, blanks included;
// an empty text fails coercion's length test before any body runs.
TEST(DnaRna, SequenceLengthBoundsAreCoercions) {
  // Exactly the longest text allowed. A run of A alone has neither T nor U and so passes as DNA,
  // which lets one text solve for all the keys in the loop.
  const std::string letters(2000, 'A');
  // Only 1999 bases would remain after cleaning, but 1999 + 2 blanks = 2001 characters are
  // counted, one over the limit.
  const std::string too_long = std::string(1999, 'A') + "  ";
  for (const char* key : {"cmb_gc_content", "cmb_tm_wallace", "cmb_reverse_complement",
                          "cmb_translate", "cmb_oligo_extinction_coefficient"}) {
    SCOPED_TRACE(key);
    // These capabilities can be solved from the sequence alone, so one item is enough and the same
    // call serves all three lengths.
    const auto solve_seq = [key](const std::string& s) {
      const std::vector<InputItem> items = {text("seq", s)};
      return qd::solve(cmb::bio_model(), key, items);
    };
    EXPECT_EQ(solve_seq(letters).outcome, qd::kOutcomeSolved);
    EXPECT_EQ(solve_seq(too_long).message, "seq: allows at most 2000 entries, got 2001.");
    EXPECT_EQ(solve_seq("").message, "seq: needs at least 1 entries, got 0.");
  }
}

// 2000 letters of every kind, blanks only, T with U and foreign letters
// end as answers, never as a crash or an internal error.
TEST(DnaRna, LongAndOddSequencesAreAnswered) {
  // 500 repeats of four letters make 2000, the longest accepted text, so the bodies do their
  // largest amount of work on it.
  std::string mixed;
  for (int k = 0; k < 500; ++k) mixed += "ATGC";
  // Each text takes a different way through cleaning. The fourth contains a two-byte UTF-8 letter,
  // so code that handles single bytes meets values above 127. The last is its own reverse
  // complement and reaches the self-complementary branch at full length.
  const std::vector<std::string> texts = {mixed, std::string(2000, ' '), "ATGU", "AT\xC3\xA9G",
                                          "NNNN", std::string(1000, 'G') + std::string(1000, 'C')};
  // Candidate values for the inputs that sequence capabilities need beside seq. They are picked by
  // input name below, so a capability that gains another required input needs a value here;
  // otherwise its requests would no longer reach the body.
  const std::vector<std::vector<InputItem>> extra = {
      {}, {num("Na", 50)}, {num("Na", 50), num("c1", 0.00025), num("c2", 0)},
      {text("strands", "double")}, {text("strand", "template")}, {whole("min_aa", 1)}};
  // Goes through the registered rows and not a written list, so a newly added sequence capability
  // is covered without a change here. The record supplies the input names.
  for (const cmb::BioProcedure& row : cmb::dna_rna_procedures()) {
    const qd::Procedure* proc = qd::model_find_by_key(cmb::bio_model().procedures, row.id);
    ASSERT_NE(proc, nullptr);
    // Capabilities that do not start with a sequence have nothing to do with these texts. Reading
    // the front element relies on each record having at least one input.
    if (proc->inputs.front().symbol != "seq") continue;
    for (const std::string& s : texts) {
      SCOPED_TRACE(std::string(row.id) + ": " + s.substr(0, 12));
      std::vector<InputItem> items = {text("seq", s)};
      for (const qd::ProcInput& in : proc->inputs) {
        for (const auto& group : extra) {
          for (const InputItem& item : group) {
            if (item.name == in.symbol) items.push_back(item);
          }
        }
      }
      // Either outcome will do, because some texts are valid for one capability and not for
      // another. What must not appear is a third outcome, and the message is printed to show which
      // one did.
      const qd::Answer a = qd::solve(cmb::bio_model(), row.id, items);
      EXPECT_TRUE(a.outcome == qd::kOutcomeSolved || a.outcome == qd::kOutcomeInvalidInput)
          << a.outcome << ": " << a.message;
    }
  }
}

// A JSON number too large for a double reads as NaN, the text 1e400 as
// infinity: the bodies' checks refuse both.
TEST(DnaRna, NonFiniteScalarsAreRefused) {
  // Each request has one value that is not finite beside otherwise usable ones, so the refusal can
  // be put down to that value. Both ways in are used: NaN as a number and 1e400 as text.
  const std::vector<std::pair<const char*, std::vector<InputItem>>> requests = {
      {"cmb_warburg_christian", {num("A280", kNaN), num("A260", 0.5)}},
      {"cmb_warburg_christian", {text("A280", "1e400"), num("A260", 0.5)}},
      {"cmb_nucleic_acid_a260", {text("A260", "1e400"), text("molecule", "RNA")}},
      {"cmb_absorbance_ratios", {num("A260", 0.9), num("A280", kNaN)}},
      {"cmb_library_size", {num("G", 3e9), num("I", 4e4), text("P", "1e400")}},
      {"cmb_mutation_rate_p0", {whole("n0", 11), whole("n", 20), text("Nt", "1e400")}},
      {"cmb_tm_salt_adjusted", {text("seq", "AGCGGATAACAATTTCACACAGGA"), num("Na", kNaN)}},
  };
  for (const auto& [key, items] : requests) {
    SCOPED_TRACE(key);
    const qd::Answer a = qd::solve(cmb::bio_model(), key, items);
    EXPECT_EQ(a.outcome, qd::kOutcomeInvalidInput) << a.message;
  }
}

// --- the documented questions' values ----------------------------------------------------

// Every value a documented question of the topic states solves through
// the body: the pack's records, its units and the bodies agree.
TEST(DnaRna, DocumentedQuestionValuesSolve) {
  const FormTally tally = expect_documented_forms_solve("DNA and RNA", false);
  // A documented question for every capability of the topic, and no other.
  EXPECT_EQ(tally.keys, topic_ids(cmb::dna_rna_procedures()));
  // Without this a search that found no question variants would pass without having solved
  // anything.
  EXPECT_GT(tally.variants, 0);
}

// The molecule is looked up in its table as Python's `in` and subscript
// would: an exact spelling only, and any other value (not a str) refused
// with the same message rather than a type error.
TEST(DnaRna, MoleculeTablesTakeOnlyTheirSpellings) {
  // The whole error is compared, kind as well as text, so a type error with the same words would
  // still fail.
  const qd::PyError molecule = qd::py_value_error("molecule: dsDNA, ssDNA or RNA");
  for (const PyValue& m : {S("ssDNA"), S("RNA")}) {
    // The arguments are positional, in the order of the record, and absent optional inputs must be
    // filled with None to keep the list at its full length.
    EXPECT_TRUE(cmb::bio_call("cmb_nucleic_acid_a260", {F(0.5), m, None(), None(), None()}).ok())
        << qd::py_repr(m);
    EXPECT_TRUE(cmb::bio_call("cmb_dna_copy_number", {F(1e-12), I(1000), m}).ok()) << qd::py_repr(m);
  }
  // Covers a wrong case, an unknown name, an empty text, an int and None. The last two cannot
  // match a text key and must end as an ordinary failed lookup.
  for (const PyValue& m : {S("dsdna"), S("DNA"), S(""), I(1), None()}) {
    const auto a260 = cmb::bio_call("cmb_nucleic_acid_a260", {F(0.5), m, None(), None(), None()});
    ASSERT_FALSE(a260.ok()) << qd::py_repr(m);
    EXPECT_EQ(a260.error(), molecule) << qd::py_repr(m);
    const auto copies = cmb::bio_call("cmb_dna_copy_number", {F(1e-12), I(1000), m});
    ASSERT_FALSE(copies.ok()) << qd::py_repr(m);
    EXPECT_EQ(copies.error(), molecule) << qd::py_repr(m);
  }
}

// The sequence tools count their steps: a work budget that ends one step
// short of a run stops the body with the runtime's "work limit".
TEST(DnaRna, BodiesCountTheirOperations) {
  const PyValue seq = S("CCATGAAACGCATTAGCACCACCATTACCACCACCATCACCATTACCACAGGTAACGGTGCGGGCTGAGG");
  // The counter keeps running across calls, so the cost of one call is the difference between two
  // readings.
  const uint64_t before = qd::py_step_counter_cell();
  ASSERT_TRUE(cmb::bio_call("cmb_orf_finder", {seq, I(10)}).ok());
  const uint64_t steps = qd::py_step_counter_cell() - before;
  // Shows that the body really counts its work, and also makes sure that steps - 1 below does not
  // wrap around from zero.
  EXPECT_GT(steps, 100u);

  // The budget is a value the counter may reach, not an allowance per call, so the current reading
  // has to be added. The same inputs need the same number of steps, which makes the limit fall one
  // step before the end.
  qd::py_step_budget_cell() = qd::py_step_counter_cell() + steps - 1;
  const auto stopped = cmb::bio_call("cmb_orf_finder", {seq, I(10)});
  // The budget and the exhausted flag are shared state that outlives the call. They are restored
  // before the assertion, since a failing ASSERT leaves the function at once and later tests would
  // then run with a spent budget.
  qd::py_step_budget_cell() = UINT64_MAX;
  qd::py_step_exhausted_cell() = false;
  ASSERT_FALSE(stopped.ok());
  EXPECT_EQ(stopped.error(), qd::py_unsupported("work limit"));
}

}}  // namespace
