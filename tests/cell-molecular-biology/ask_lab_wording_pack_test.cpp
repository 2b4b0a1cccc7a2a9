// Questions worded as a bench biologist types them, read against the
// capability they are about: every value the reader places must be the value
// the question means, on the input it means, and what it cannot place it
// leaves unplaced and counts, so the form never holds a number that one
// click turns into a wrong answer. Shapes: thousands written with commas,
// powers of ten, molar shorthand, rates and reciprocal units after a blank,
// numbers with units no plain input takes, and two inputs of one kind; names
// before and after values, brackets, unit words near like inputs, words of
// an input's description, two volumes in one clause, lengths in bp, nt and
// aa, cells per mL, named list pairs, and named pairs in any order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ask/ask.h"
#include "ask/ask_model.h"
#include "ask/ask_read.h"
#include "ask/ask_bounds.h"
#include "ask/ask_clauses.h"
#include "ask/ask_naming.h"
#include "ask/ask_values.h"
#include "json/json.h"
#include "lib.h"
#include "pack/value_words.h"
#include "text/num_text.h"
#include "text/unicode_text.h"

namespace { namespace QD_UNITY_ID {

struct LabCase {
  const char* key;
  const char* question;
  // Exactly the values placed, in input order, as the outcome writes them;
  // every input not named here must stay without a value.
  const char* placed;
  // Stated values read but left unplaced (counted in the reading's note).
  size_t unread;
};

const LabCase kCases[] = {
    // Cell growth.
    // A dilution written as a negative power of ten is a dilution factor of
    // its reciprocal.
    // The volume "of" the dilution is the volume plated.
    {"cmb_plate_count", "120 colonies from 100 uL of a 10^-6 dilution",
     R"j({"colonies":120,"dilution":1000000.0,"V":"100 uL"})j", 0},
    {"cmb_plate_count", "85 colonies on the plate from 0.1 mL of a 1 x 10^-5 dilution",
     R"j({"colonies":85,"dilution":100000.0,"V":"0.1 mL"})j", 0},
    {"cmb_plate_count", "We plated 100 uL of the 10⁻⁶ dilution and counted 212 colonies",
     R"j({"colonies":212,"dilution":1000000.0,"V":"100 uL"})j", 0},
    {"cmb_plate_count", "colonies = 57, a 10^ dilution", R"j({"colonies":57.0})j", 1},
    // A comma before three digits where the input may take either reading
    // ("1,000 cells" may be 1 or 1000, "5,000" 5 or 5000) places nothing.
    {"cmb_exponential_growth", "Cells double every 20 min; how many after 3 h from 1,000 cells?",
     R"j({})j", 3},
    {"cmb_logistic_growth", "Logistic growth: r = 0.72 1/h, N0 = 5,000, K = 1,000,000, t = 10 h",
     R"j({"K":1000000.0,"r":"0.72 1/h","t":"10 h"})j", 1},
    {"cmb_monod_growth_rate", "Monod growth rate with mu_max = 0.9 1/h, S = 2 g/L and Ks = 0.5 g/L",
     R"j({"mu_max":"0.9 1/h","S":"2 g/L","Ks":"0.5 g/L"})j", 0},
    {"cmb_hemocytometer_count", "Hemocytometer: counts = [120, 110], a dilution of 1,000",
     R"j({"counts":[120,110]})j", 1},

    // DNA and RNA.
    {"cmb_dna_copy_number", "Copies in 50 ng of a 3,000 bp plasmid", R"j({"m":"50 ng"})j", 1},
    {"cmb_dna_copy_number", "DNA copy number for 50 ng of DNA mass, 3,000 bp, dsDNA",
     R"j({"m":"50 ng","molecule":"dsDNA"})j", 1},
    {"cmb_genome_coverage", "Coverage of a 5 Mb genome with 2,000,000 reads of 150 bp",
     R"j({"L":150,"N":2000000,"G":5000000.0})j", 0},
    {"cmb_ligation_insert_mass", "Insert mass for 50 ng of a 3 kb vector and a 1 kb insert",
     R"j({"m_vector":"50 ng","L_vector":3000,"L_insert":1000})j", 0},
    {"cmb_transcription_time", "Transcribe a 10 kb gene at 50 nt/s", R"j({"n":10000,"rate":50.0})j", 0},
    {"cmb_translation_time", "Translate a 300 aa protein at 6 aa/s", R"j({"n_aa":300,"rate":6.0})j", 0},
    // Rates per minute, in words or as kb/min, placed as their rates per second.
    {"cmb_transcription_time", "Elongation at 1800 nucleotides per minute: how long for a 12000 nt gene?",
     R"j({"n":12000,"rate":30.0})j", 0},
    {"cmb_translation_time", "Ribosomes add 240 amino acids per minute: how long to make a 600 aa protein?",
     R"j({"n_aa":600,"rate":4.0})j", 0},
    {"cmb_transcription_time", "Elongation rate = 3.6 kb/min: time to copy a 9 kb gene", R"j({"n":9000,"rate":60.0})j",
     0},
    {"cmb_michaelis_menten_rate", "Michaelis-Menten rate: Vmax = 12 uM/min, Km = 3 mM, S = 6 mM",
     R"j({"Vmax":"12 umol/(L*min)","Km":"3 mmol/L","S":"6 mmol/L"})j", 0},
    {"cmb_transcription_time", "How long to transcribe 20,000 nucleotides at a rate of 40 nt/s?",
     R"j({"rate":40.0})j", 1},
    {"cmb_transcription_time", "Transcription time: n = 6000 nt, rate = 50 nt/s, k_init = 6 1/min",
     R"j({"n":6000.0,"rate":50.0,"k_init":"6 1/min"})j", 0},
    {"cmb_library_size", "Library size for a 3,000,000,000 bp genome with 40 kb inserts at 99%",
     R"j({"G":3000000000.0,"I":40000.0})j", 1},

    // Enzyme kinetics.
    {"cmb_michaelis_menten_rate", "Rate at 2 mM substrate with Vmax 10 uM/min and Km 0.5 mM",
     R"j({"Vmax":"10 umol/(L*min)","Km":"0.5 mmol/L","S":"2 mmol/L"})j", 0},
    {"cmb_michaelis_menten_rate", "Michaelis-Menten rate: Vmax = 100 nM/s, Km = 5 uM, S = 20 uM",
     R"j({"Vmax":"100 nmol/(L*s)","Km":"5 umol/L","S":"20 umol/L"})j", 0},
    {"cmb_michaelis_menten_rate", "Michaelis-Menten rate with Vmax 2 µM/s and two concentrations, 5 µM and 50 µM",
     R"j({"Vmax":"2 umol/(L*s)"})j", 2},
    {"cmb_substrate_for_fraction_of_vmax", "Substrate for 90% of Vmax with Km = 2.5 mM",
     R"j({"Km":"2.5 mmol/L","f":0.9})j", 0},
    {"cmb_kcat_catalytic_efficiency", "kcat from Vmax = 2 uM/s, Et = 10 nM, Km = 50 uM",
     R"j({"Vmax":"2 umol/(L*s)","Et":"10 nmol/L","Km":"50 umol/L"})j", 0},
    {"cmb_q10_temperature", "Q10 = 2 with k1 = 0.5 between 25 °C and 37 °C",
     R"j({"k1":0.5,"Q10":2.0})j", 2},
    {"cmb_competitive_inhibition", "Competitive inhibition: Vmax = 5 uM/s, Km = 0.2 mM, S = 1 mM, I = 50 uM, Ki = 10 uM",
     R"j({"Vmax":"5 umol/(L*s)","Km":"0.2 mmol/L","S":"1 mmol/L","I":"50 umol/L","Ki":"10 umol/L"})j", 0},

    // Enzyme kinetics and binding.
    {"cmb_binding_free_energy", "Binding free energy for a Kd of 10 nM at 25 °C",
     R"j({"Kd":"10 nmol/L","T":"25 °C"})j", 0},
    {"cmb_fraction_bound", "Fraction bound at 5 nM ligand with Kd = 2 nM",
     R"j({"L":"5 nmol/L","Kd":"2 nmol/L"})j", 0},
    {"cmb_hill_equation", "Hill equation with K = 10 uM, n = 2.5 and 5 uM ligand",
     R"j({"L":"5 umol/L","K":"10 umol/L","n":2.5})j", 0},
    {"cmb_hill_ligand_for_fraction", "Ligand for 20% saturation with K = 5 uM and n = 1.5",
     R"j({"K":"5 umol/L","n":1.5,"theta":0.2})j", 0},
    {"cmb_kd_from_rates", "Kd from kon = 1e6 1/(M*s) and koff = 0.01 1/s",
     R"j({"kon":"1e6 L/(mol*s)","koff":"0.01 1/s"})j", 0},
    {"cmb_hill_coefficient_from_ec", "Hill coefficient from EC10 = 1 uM and EC90 = 81 uM",
     R"j({"EC10":"1 umol/L","EC90":"81 umol/L"})j", 0},

    // Membranes and diffusion.
    {"cmb_nernst_potential", "Nernst potential for K+ with 5 mM outside and 140 mM inside",
     R"j({"C_out":"5 mmol/L","C_in":"140 mmol/L"})j", 0},
    {"cmb_nernst_potential", "Nernst potential for Ca2+, z = 2, 2 mM outside and 100 nM inside at 37 °C",
     R"j({"z":2.0,"C_out":"2 mmol/L","C_in":"100 nmol/L","T":"37 °C"})j", 0},
    {"cmb_osmotic_pressure", "Osmotic pressure of 150 mM NaCl at 37 °C",
     R"j({"c":"150 mmol/L","T":"37 °C"})j", 0},
    {"cmb_osmotic_pressure", "Osmotic pressure of 0.3 M glucose at 25 °C, i = 1",
     R"j({"i":1.0,"c":"0.3 mol/L","T":"25 °C"})j", 0},
    {"cmb_fick_flux", "Fick flux with D = 1e-5 cm^2/s over 10 um between 10 mM and 2 mM",
     R"j({"D":"1e-5 cm^2/s","dx":"10 um"})j", 2},
    {"cmb_diffusion_time", "Time to diffuse 10 um with D = 1e-7 cm^2/s in 3 dimensions",
     R"j({"x":"10 um","D":"1e-7 cm^2/s","dims":3})j", 0},
    {"cmb_cell_volume_osmotic", "Cell volume: V0 = 90 um^3, b = 40%, osm0 = 300 mM, osm1 = 0.6 M",
     R"j({"V0":"90 um^3","b":0.4,"osm0":"300 mmol/L","osm1":"0.6 mol/L"})j", 0},

    // PCR and gene expression.
    // The 30 is the cycles' once the 1,000 is the starting copies'.
    {"cmb_pcr_amplification", "Copies after 30 cycles from 1,000 copies at 95% efficiency",
     R"j({"E":0.95})j", 2},
    {"cmb_pcr_cycles_needed", "PCR cycles needed: N0 = 100, N = 1 × 10^10, E = 90%",
     R"j({"N0":100.0,"N":10000000000.0,"E":0.9})j", 0},
    {"cmb_pcr_cycles_needed", "PCR cycles needed: N0 = 100, N = 10^, E = 90%",
     R"j({"N0":100.0,"E":0.9})j", 1},
    {"cmb_expression_steady_state",
     "Steady state: k_tx = 0.1 1/s, delta_m = 0.005 1/s, k_tl = 0.2 1/s, delta_p = 0.0005 1/s",
     R"j({"k_tx":"0.1 1/s","delta_m":"0.005 1/s","k_tl":"0.2 1/s","delta_p":"0.0005 1/s"})j", 0},
    // A level of 0 is outside the levels' range, so the list holding it is
    // the times'.
    {"cmb_mrna_half_life_fit", "mRNA decay at 0, 10, 20, 40 min with 1.0, 0.7, 0.5, 0.25 remaining",
     R"j({"t":[0.0,10.0,20.0,40.0],"level":[1.0,0.7,0.5,0.25]})j", 0},
    {"cmb_pcr_amplification", "Copies from 1·10^3 templates after 25 cycles",
     R"j({"N0":1000.0,"n":25})j", 0},

    // Solutions and biochemistry.
    // 13 rpm and 1.5 rpm turn no rotor: the rotor's speed has one reading.
    {"cmb_centrifuge_rcf", "What RCF do I get at 13,000 rpm with an 8.5 cm rotor?",
     R"j({"rpm":"13000 rpm","r":"8.5 cm"})j", 0},
    {"cmb_centrifuge_rcf", "RCF at 1,500 rpm and a radius of 10 cm",
     R"j({"rpm":"1500 rpm","r":"10 cm"})j", 0},
    {"cmb_centrifuge_rcf", "Relative centrifugal force at a speed of 13,000 rpm, radius 8.5 cm",
     R"j({"rpm":"13000 rpm","r":"8.5 cm"})j", 0},
    {"cmb_c1v1_dilution", "C1V1 dilution: C1 = 1001 mM, C2 = 50 mM, V2 = 10 mL",
     R"j({"C1":"1001 mmol/L","C2":"50 mmol/L","V2":"10 mL"})j", 0},
    {"cmb_c1v1_dilution", "Dilute to 50 mM in 10 mL, from 1 M and 500 mM", "{}", 4},
    {"cmb_c1v1_dilution", "Stock concentration 1 M, final concentration 50 mM, final volume 10 mL",
     R"j({"C1":"1 mol/L","C2":"50 mmol/L","V2":"10 mL"})j", 0},
    // The volume "of" the solution is its volume.
    {"cmb_mass_for_molarity", "Mass of NaCl, 58.44 g/mol, for 500 mL of a 150 mM solution",
     R"j({"C":"150 mmol/L","V":"500 mL","MW":"58.44 g/mol"})j", 0},
    {"cmb_percent_wv_to_molarity", "Molarity of a 0.9% w/v NaCl solution with MW 58.44 g/mol",
     R"j({"p":0.009,"MW":"58.44 g/mol"})j", 0},
    {"cmb_buffer_capacity", "Buffer capacity of 100 mM phosphate with pKa 7.2 at pH 7.4",
     R"j({"C":"100 mmol/L","pKa":7.2,"pH":7.4})j", 0},
};

// Names bind the value written next to them, a bracket is a clause of its
// own, the words of a unit name nothing, the nearest naming word wins, and
// counts in bases, residues or cells per volume go to the inputs that count
// them. Each row fails if a value lands on an input whose name it is not
// next to: the meant placement is the whole of "placed".
const LabCase kNamedCases[] = {
    // Cell growth.
    {"cmb_transformation_efficiency",
     "Transformation efficiency with 150 colonies from 0.5 ug plasmid when 100 µL of a 1000 µL "
     "transformation was plated?",
     R"j({"colonies":150,"V_plated":"100 µL"})j", 2},
    {"cmb_transformation_efficiency",
     "Transformation efficiency: 150 colonies, 0.5 ug DNA, 100 µL of a 1000 µL transformation plated",
     R"j({"colonies":150,"m_DNA":"0.5 ug","V_plated":"100 µL"})j", 1},
    {"cmb_plate_count", "120 colonies when 100 uL of a 10^-6 dilution was plated",
     R"j({"colonies":120,"dilution":1000000.0,"V":"100 uL"})j", 0},
    {"cmb_plate_count", "colonies 120, dilution 1e-6, V 100 uL",
     R"j({"colonies":120,"dilution":1000000.0,"V":"100 uL"})j", 0},
    {"cmb_exponential_growth", "Cells at 5e5 cells/mL double every 30 min; how many after 4 h?",
     R"j({"N0":500000.0})j", 2},
    {"cmb_doubling_time_from_counts", "Doubling time: N0 1e5 cells/mL, N 8e5 cells/mL, t 6 h",
     R"j({"N0":100000.0,"N":800000.0,"t":"6 h"})j", 0},
    // Two counts per volume: "from" tells the first, the last is left.
    {"cmb_doubling_time_from_counts", "Doubling time from 1e5 cells/mL to 8e5 cells/mL in 6 h",
     R"j({"N0":100000.0,"N":800000.0,"t":"6 h"})j", 0},
    {"cmb_logistic_growth", "Logistic growth: N0 5,000, K 1,000,000, r 0.72 1/h, t 10 h",
     R"j({"K":1000000.0,"r":"0.72 1/h","t":"10 h"})j", 1},
    {"cmb_logistic_growth", "Logistic growth from 2e4 cells/mL with a carrying capacity of 1e9 cells/mL",
     R"j({"N0":20000.0,"K":1000000000.0})j", 0},
    {"cmb_monod_growth_rate", "Monod rate with Ks 0.5 g/L (S 2 g/L), mu_max 0.9 1/h",
     R"j({"mu_max":"0.9 1/h","S":"2 g/L","Ks":"0.5 g/L"})j", 0},

    // DNA and RNA.
    {"cmb_absorbance_ratios", "purity: A260 1.64 A280 0.9", R"j({"A260":1.64,"A280":0.9})j", 0},
    {"cmb_absorbance_ratios", "purity: 1.64 A260, 0.9 A280", R"j({"A260":1.64,"A280":0.9})j", 0},
    // Between two names and no other number to settle it: neither.
    {"cmb_absorbance_ratios", "purity: A260 1.64 A280", "{}", 1},
    {"cmb_nucleic_acid_a260", "RNA concentration, A260 0.42 measured, 1 mm path",
     R"j({"A260":0.42,"molecule":"RNA","l":"1 mm"})j", 0},
    {"cmb_warburg_christian", "Protein by Warburg-Christian: A280 0.8, A260 0.5",
     R"j({"A280":0.8,"A260":0.5})j", 0},
    {"cmb_dna_copy_number", "How many copies are in 25 ng of a 3200 bp plasmid?", R"j({"m":"25 ng","n":3200})j", 0},
    {"cmb_dna_copy_number", "Copies of a 1.5 kb ssDNA, 10 ng", R"j({"n":1500,"molecule":"ssDNA"})j", 1},
    {"cmb_genome_coverage", "Coverage with 2,000,000 reads of 150 bp over a 5 Mb genome",
     R"j({"L":150,"N":2000000,"G":5000000.0})j", 0},
    // "reads" is the noun of the 150 bp before it, not of the 30x coverage.
    {"cmb_genome_coverage", "How many 150 bp reads for 30x coverage of a 3 Gb genome?",
     R"j({"L":150,"G":3000000000.0})j", 1},
    {"cmb_ligation_insert_mass", "Insert mass for a 1 kb insert into 50 ng of a 3 kb vector at a ratio of 3",
     R"j({"m_vector":"50 ng","L_vector":3000,"L_insert":1000,"ratio":3.0})j", 0},
    {"cmb_ligation_insert_mass", "Insert mass: L_insert 1000, L_vector 3000, ratio 3, m_vector 50 ng",
     R"j({"m_vector":"50 ng","L_vector":3000,"L_insert":1000,"ratio":3.0})j", 0},

    // Enzyme kinetics.
    {"cmb_q10_temperature", "Q10: k1 4, T1 293.15 K, T2 303.15 K, Q10 2.5",
     R"j({"k1":4.0,"T1":"293.15 K","T2":"303.15 K","Q10":2.5})j", 0},
    // "second" is the unit of the rate, not the second temperature.
    {"cmb_q10_temperature",
     "An enzyme turns over 45 per second at 20 °C; with a Q10 of 2.5, what is it at 30 °C?",
     R"j({"Q10":2.5})j", 3},
    {"cmb_q10_temperature", "Q10 of 2.5, rate 45 at 20 °C", R"j({"k1":45.0,"Q10":2.5})j", 1},
    {"cmb_michaelis_menten_rate", "Rate with Km 0.5 mM (S 2 mM) and Vmax 10 uM/min",
     R"j({"Vmax":"10 umol/(L*min)","Km":"0.5 mmol/L","S":"2 mmol/L"})j", 0},
    {"cmb_michaelis_menten_rate", "Michaelis-Menten rate: S of 20 uM, Vmax of 100 nM/s, Km of 5 uM",
     R"j({"Vmax":"100 nmol/(L*s)","Km":"5 umol/L","S":"20 umol/L"})j", 0},
    {"cmb_kcat_catalytic_efficiency", "kcat: Et 10 nM, Km 50 uM, Vmax 2 uM/s",
     R"j({"Vmax":"2 umol/(L*s)","Et":"10 nmol/L","Km":"50 umol/L"})j", 0},
    {"cmb_competitive_inhibition", "Competitive inhibition with Ki 10 uM, I 50 uM, S 1 mM, Km 0.2 mM, Vmax 5 uM/s",
     R"j({"Vmax":"5 umol/(L*s)","Km":"0.2 mmol/L","S":"1 mmol/L","I":"50 umol/L","Ki":"10 umol/L"})j", 0},
    {"cmb_substrate_for_fraction_of_vmax", "Substrate for 90% of Vmax (Km 2.5 mM)",
     R"j({"Km":"2.5 mmol/L","f":0.9})j", 0},

    // Enzyme kinetics and binding.
    {"cmb_fraction_bound", "Fraction bound with ligand at 40 nM (Kd 8 nM)?",
     R"j({"L":"40 nmol/L","Kd":"8 nmol/L"})j", 0},
    {"cmb_fraction_bound", "Fraction bound: Kd 8 nM, ligand 40 nM", R"j({"L":"40 nmol/L","Kd":"8 nmol/L"})j", 0},
    {"cmb_fraction_bound", "Fraction bound at 40 nM free ligand (Kd of 8 nM)",
     R"j({"L":"40 nmol/L","Kd":"8 nmol/L"})j", 0},
    // The 40 nM stands outside the bracket that names Kd and Rt.
    {"cmb_fraction_bound", "Fraction bound at 40 nM (Kd 8 nM, Rt 2 nM)",
     R"j({"Kd":"8 nmol/L","Rt":"2 nmol/L"})j", 1},
    {"cmb_binding_free_energy", "Binding free energy for Kd 10 nM at 298 K", R"j({"Kd":"10 nmol/L","T":"298 K"})j", 0},
    {"cmb_hill_equation", "Hill equation: 5 uM ligand, K 10 uM, n 2.5",
     R"j({"L":"5 umol/L","K":"10 umol/L","n":2.5})j", 0},
    {"cmb_kd_from_rates", "Kd from koff 0.01 1/s and kon 1e6 1/(M*s)",
     R"j({"kon":"1e6 L/(mol*s)","koff":"0.01 1/s"})j", 0},
    {"cmb_hill_coefficient_from_ec", "Hill coefficient: EC90 81 uM, EC10 1 uM",
     R"j({"EC10":"1 umol/L","EC90":"81 umol/L"})j", 0},

    // Membranes and diffusion.
    {"cmb_nernst_potential", "Nernst potential: C_in 140 mM, C_out 5 mM, z 1",
     R"j({"z":1,"C_out":"5 mmol/L","C_in":"140 mmol/L"})j", 0},
    {"cmb_osmotic_pressure", "Osmotic pressure of 150 mM NaCl (i 2) at 310 K",
     R"j({"i":2.0,"c":"150 mmol/L","T":"310 K"})j", 0},
    {"cmb_fick_flux", "Fick flux: C1 10 mM, C2 2 mM, dx 10 um, D 1e-5 cm^2/s",
     R"j({"D":"1e-5 cm^2/s","C1":"10 mmol/L","C2":"2 mmol/L","dx":"10 um"})j", 0},
    {"cmb_diffusion_time", "Diffusion time for x 10 um, D 1e-7 cm^2/s, dims 3",
     R"j({"x":"10 um","D":"1e-7 cm^2/s","dims":3})j", 0},
    {"cmb_cell_volume_osmotic", "Cell volume: osm1 0.6 M, V0 90 um^3, osm0 300 mM, b 40%",
     R"j({"V0":"90 um^3","b":0.4,"osm0":"300 mmol/L","osm1":"0.6 mol/L"})j", 0},
    {"cmb_membrane_permeability", "Permeability: K 0.01, D 1e-6 cm^2/s, L 5 nm",
     R"j({"D":"1e-6 cm^2/s","K":0.01,"L":"5 nm"})j", 0},

    // PCR and gene expression.
    {"cmb_pcr_amplification", "PCR: E 95%, n 30, N0 1000", R"j({"N0":1000.0,"E":0.95,"n":30})j", 0},
    // "per cycle" is the unit of the efficiency, not a name of it.
    {"cmb_pcr_amplification", "After 30 cycles at 95% efficiency from 100 copies",
     R"j({"N0":100.0,"E":0.95,"n":30})j", 0},
    {"cmb_genome_coverage", "50 million reads of 100 bp over a 3.1 Gb genome",
     R"j({"L":100,"N":50000000,"G":3100000000.0})j", 0},
    // A ratio "3:1" is its 3; neither number alone goes to a length.
    {"cmb_ligation_insert_mass", "3:1 insert:vector with 50 ng of 3000 bp vector and a 750 bp insert",
     R"j({"m_vector":"50 ng","L_vector":3000,"L_insert":750,"ratio":3.0})j", 0},
    {"cmb_nucleic_acid_a260", "dsDNA with A260 of 0.5 after a 1:50 dilution",
     R"j({"A260":0.5,"molecule":"dsDNA","dilution":50.0})j", 0},
    {"cmb_pcr_cycles_needed", "PCR cycles needed: E 90%, N 1e10, N0 100",
     R"j({"N0":100.0,"N":10000000000.0,"E":0.9})j", 0},
    {"cmb_qpcr_standard_curve", "standards of 1e8, 1e7 and 1e6 copies gave Ct values of 10.1, 13.5 and 16.9",
     R"j({"quantity":[100000000.0,10000000.0,1000000.0],"Ct":[10.1,13.5,16.9]})j", 0},
    {"cmb_qpcr_standard_curve", "Ct values of 10.1, 13.5 and 16.9 for standards of 1e8, 1e7 and 1e6 copies",
     R"j({"quantity":[100000000.0,10000000.0,1000000.0],"Ct":[10.1,13.5,16.9]})j", 0},
    // No word names either list, and each could be either: neither is guessed.
    {"cmb_qpcr_standard_curve", "standard curve from 80, 40 and 20 and 10.1, 13.5 and 16.9", "{}", 2},
    // No word names either, but no Ct lies beyond a run's cycles: each list
    // goes where the other cannot.
    {"cmb_qpcr_standard_curve", "standard curve from 1e8, 1e7 and 1e6 and 10.1, 13.5 and 16.9",
     R"j({"quantity":[100000000.0,10000000.0,1000000.0],"Ct":[10.1,13.5,16.9]})j", 0},
    {"cmb_expression_steady_state",
     "Steady state: delta_p 0.0005 1/s, k_tl 0.2 1/s, delta_m 0.005 1/s, k_tx 0.1 1/s",
     R"j({"k_tx":"0.1 1/s","delta_m":"0.005 1/s","k_tl":"0.2 1/s","delta_p":"0.0005 1/s"})j", 0},
    {"cmb_qpcr_delta_delta_ct",
     "ddCt: Ct_ref_control 18.0, Ct_target_control 27.0, Ct_ref_treated 18.2, Ct_target_treated 24.5",
     R"j({"Ct_target_treated":24.5,"Ct_ref_treated":18.2,"Ct_target_control":27.0,"Ct_ref_control":18.0})j", 0},
    {"cmb_translation_time", "How long to translate a protein of 450 aa at 6 aa/s?",
     R"j({"n_aa":450,"rate":6.0})j", 0},
    // A rate per minute is placed as its rate per second.
    {"cmb_transcription_time", "Transcribe a 10 kb gene at 50 nt/min", R"j({"n":10000,"rate":0.833333333333333})j", 0},

    // Solutions and biochemistry.
    {"cmb_buffer_capacity", "Buffer capacity of 50 mM phosphate at pH 7.0 (pKa 7.2)?",
     R"j({"C":"50 mmol/L","pKa":7.2,"pH":7.0})j", 0},
    {"cmb_buffer_capacity", "Buffer capacity: pKa 7.2, pH 7.4, C 100 mM",
     R"j({"C":"100 mmol/L","pKa":7.2,"pH":7.4})j", 0},
    // "A" before a number is the article as often as the symbol.
    {"cmb_henderson_hasselbalch", "Henderson-Hasselbalch: HA 50 mM, A 100 mM, pKa 4.76",
     R"j({"pKa":4.76,"HA":"50 mmol/L"})j", 1},
    {"cmb_c1v1_dilution", "Dilution: V2 10 mL, C2 50 mM, C1 1 M",
     R"j({"C1":"1 mol/L","C2":"50 mmol/L","V2":"10 mL"})j", 0},
    {"cmb_mass_for_molarity", "Mass for V 500 mL, C 150 mM, MW 58.44 g/mol",
     R"j({"C":"150 mmol/L","V":"500 mL","MW":"58.44 g/mol"})j", 0},
    {"cmb_serial_dilution", "Serial dilution: f 10, n 6, C0 1 mM", R"j({"C0":"1 mmol/L","f":10.0,"n":6})j", 0},
    {"cmb_centrifuge_rcf", "RCF at 13,000 rpm (radius 8.5 cm)", R"j({"rpm":"13000 rpm","r":"8.5 cm"})j", 0},
};

// Names joined by "and", "," or "/" (or "or") take no value by nearness:
// as many values of their kinds, joined the same way, after the names (past
// at most "are", "were", "of", "=" or ":") or before them with
// "respectively", go to them in order; otherwise none is placed. Each row
// fails if a value lands on its partner's input.
const LabCase kListCases[] = {
    // Names first, values joined the same way.
    {"cmb_hill_coefficient_from_ec", "Hill coefficient: EC10 and EC90 are 0.5 nM and 40 nM.",
     R"j({"EC10":"0.5 nmol/L","EC90":"40 nmol/L"})j", 0},
    {"cmb_hill_coefficient_from_ec", "Hill coefficient: EC90 and EC10 are 40 nM and 0.5 nM",
     R"j({"EC10":"0.5 nmol/L","EC90":"40 nmol/L"})j", 0},
    {"cmb_fick_flux", "Fick flux: C1, C2 = 12 mM, 3 mM; D = 800 µm²/s, dx = 20 µm",
     R"j({"D":"800 µm²/s","C1":"12 mmol/L","C2":"3 mmol/L","dx":"20 µm"})j", 0},
    {"cmb_q10_temperature", "Q10 of 2.1 with T1 and T2 of 20 °C and 30 °C",
     R"j({"T1":"20 °C","T2":"30 °C","Q10":2.1})j", 0},
    {"cmb_q10_temperature", "Q10 of 2.1 with T2 and T1 of 30 °C and 20 °C",
     R"j({"T1":"20 °C","T2":"30 °C","Q10":2.1})j", 0},
    {"cmb_kcat_catalytic_efficiency", "kcat: Vmax and Et are 2 uM/s and 10 nM, Km 50 uM",
     R"j({"Vmax":"2 umol/(L*s)","Et":"10 nmol/L","Km":"50 umol/L"})j", 0},
    {"cmb_michaelis_menten_rate", "Michaelis-Menten rate: Vmax and Km of 10 uM/min and 0.5 mM at 2 mM substrate",
     R"j({"Vmax":"10 umol/(L*min)","Km":"0.5 mmol/L","S":"2 mmol/L"})j", 0},
    // Three names, with and without the comma before "and".
    {"cmb_c1v1_dilution", "C1V1 dilution: C1, C2 and V2 are 1 M, 50 mM and 10 mL",
     R"j({"C1":"1 mol/L","C2":"50 mmol/L","V2":"10 mL"})j", 0},
    {"cmb_c1v1_dilution", "Dilution with C1, C2, and V2 = 1 M, 50 mM, and 10 mL",
     R"j({"C1":"1 mol/L","C2":"50 mmol/L","V2":"10 mL"})j", 0},
    // Names from the inputs' descriptions.
    {"cmb_c1v1_dilution", "Dilute from stock and final concentrations of 1 M and 50 mM to a final volume of 10 mL",
     R"j({"C1":"1 mol/L","C2":"50 mmol/L","V2":"10 mL"})j", 0},
    // "/" between the names and between the values, in both orders.
    {"cmb_warburg_christian", "Warburg-Christian: A280/A260 = 0.66/0.38", R"j({"A280":0.66,"A260":0.38})j", 0},
    {"cmb_warburg_christian", "Warburg-Christian: A260/A280 = 0.38/0.66", R"j({"A280":0.66,"A260":0.38})j", 0},
    // Values first, then the names and "respectively".
    {"cmb_nernst_potential",
     "Nernst potential, z = 1 at 37 °C, with 150 mM and 4 mM inside and outside, respectively.",
     R"j({"z":1.0,"C_out":"4 mmol/L","C_in":"150 mmol/L","T":"37 °C"})j", 0},
    {"cmb_nernst_potential", "Nernst potential for K+: 5 mM and 140 mM outside and inside, respectively, z = 1",
     R"j({"z":1.0,"C_out":"5 mmol/L","C_in":"140 mmol/L"})j", 0},
    {"cmb_fick_flux", "Fick flux with 10 mM and 2 mM for C1 and C2, respectively, D = 1e-5 cm^2/s, dx 10 um",
     R"j({"D":"1e-5 cm^2/s","C1":"10 mmol/L","C2":"2 mmol/L","dx":"10 um"})j", 0},
    // Names first and "respectively" after the values reads the same.
    {"cmb_nernst_potential", "Nernst potential: C_in and C_out are 140 mM and 5 mM, respectively, z = 1",
     R"j({"z":1.0,"C_out":"5 mmol/L","C_in":"140 mmol/L"})j", 0},
    // Values before the names without "respectively": no order is said.
    {"cmb_nernst_potential", "Nernst potential with 150 mM and 4 mM inside and outside", "{}", 2},
    // Lists of unequal length, and values joined otherwise than the names.
    {"cmb_hill_coefficient_from_ec", "Hill coefficient: EC10 and EC90 are 0.5 nM, 40 nM and 3 nM", "{}", 3},
    {"cmb_hill_coefficient_from_ec", "Hill coefficient with EC10 and EC90 of 0.5 nM", "{}", 1},
    {"cmb_c1v1_dilution", "C1V1 dilution: C1, C2 and V2 are 1 M and 50 mM", "{}", 2},
    {"cmb_nernst_potential", "Nernst potential: 150 mM, 4 mM and 10 mM inside and outside, respectively", "{}", 3},
    {"cmb_absorbance_ratios", "purity: A260/A280 = 1.8", "{}", 1},
    {"cmb_warburg_christian", "Warburg-Christian: A280/A260 of 0.66 and 0.38", "{}", 2},
    // A value of another kind than its partner: none of them.
    {"cmb_c1v1_dilution", "C1V1 dilution: C1 and V2 are 50 mM and 1 M", "{}", 2},
    // "or" joins names that take no value by nearness either.
    {"cmb_fraction_bound", "Fraction bound with L or Kd of 5 nM", "{}", 1},
    // A unit after the last value only; a name of two inputs resolved by
    // the noun the names share or by its value's kind; a capital A joined
    // to another name is the symbol.
    {"cmb_hill_coefficient_from_ec", "Hill coefficient: EC10 and EC90 are 2 and 50 uM",
     R"j({"EC10":"2 umol/L","EC90":"50 umol/L"})j", 0},
    {"cmb_c1v1_dilution", "C1V1 dilution: final and stock concentrations are 50 mM and 1 M, V2 = 10 mL",
     R"j({"C1":"1 mol/L","C2":"50 mmol/L","V2":"10 mL"})j", 0},
    {"cmb_ligation_insert_mass", "Insert mass: vector and insert lengths of 3000 bp and 1000 bp, 50 ng vector, ratio 3",
     R"j({"m_vector":"50 ng","L_vector":3000,"L_insert":1000,"ratio":3.0})j", 0},
    {"cmb_henderson_hasselbalch", "Henderson-Hasselbalch: A and HA are 100 mM and 50 mM, pKa 4.76",
     R"j({"pKa":4.76,"A":"100 mmol/L","HA":"50 mmol/L"})j", 0},
    {"cmb_kd_from_rates", "Kd with 1e6 1/(M*s) and 0.01 1/s for kon and koff, respectively",
     R"j({"kon":"1e6 L/(mol*s)","koff":"0.01 1/s"})j", 0},
    // The unit of the last value goes only where a bare value does not fit.
    {"cmb_osmotic_pressure", "Osmotic pressure: i and c are 2 and 150 mM, T = 310 K",
     R"j({"i":2.0,"c":"150 mmol/L","T":"310 K"})j", 0},
    // A name list followed by a name is no list of values' names.
    {"cmb_hill_coefficient_from_ec", "Hill coefficient from EC10 and EC90: EC10 = 1 uM, EC90 = 81 uM",
     R"j({"EC10":"1 umol/L","EC90":"81 umol/L"})j", 0},
    // Names first in more wordings, with "at" before the values, and a
    // name written with its subscript on the line ("Cin" for C_in).
    {"cmb_hill_coefficient_from_ec", "The EC10 and EC90 were 2 and 160 nM; what is the Hill coefficient?",
     R"j({"EC10":"2 nmol/L","EC90":"160 nmol/L"})j", 0},
    {"cmb_hill_coefficient_from_ec", "Hill slope from EC10/EC90 of 3/270 nM",
     R"j({"EC10":"3 nmol/L","EC90":"270 nmol/L"})j", 0},
    {"cmb_hill_coefficient_from_ec", "Hill coefficient with EC90, EC10 = 90 uM, 1 uM",
     R"j({"EC10":"1 umol/L","EC90":"90 umol/L"})j", 0},
    {"cmb_hill_coefficient_from_ec", "What is nH if EC10 and EC90 were 5 and 45 nM respectively?",
     R"j({"EC10":"5 nmol/L","EC90":"45 nmol/L"})j", 0},
    {"cmb_hill_coefficient_from_ec", "I ran a dose-response experiment and the EC10 and EC90 were 30 nM and 2.7 uM, "
     "respectively; what Hill coefficient does that give?",
     R"j({"EC10":"30 nmol/L","EC90":"2.7 umol/L"})j", 0},
    {"cmb_hill_coefficient_from_ec", "Hill coefficient: EC10 and EC90 at 2 nM and 50 nM",
     R"j({"EC10":"2 nmol/L","EC90":"50 nmol/L"})j", 0},
    {"cmb_q10_temperature", "Q10 2, k1 3.2, T1 and T2 = 22 °C, 305 K",
     R"j({"k1":3.2,"T1":"22 °C","T2":"305 K","Q10":2.0})j", 0},
    {"cmb_q10_temperature", "Q10 and k1 = 2.5 and 40, T1 20 °C, T2 30 °C",
     R"j({"k1":40.0,"T1":"20 °C","T2":"30 °C","Q10":2.5})j", 0},
    {"cmb_fick_flux", "Fick: concentrations C1/C2 = 10/1 mM, D 5e-6 cm^2/s, dx 50 um",
     R"j({"D":"5e-6 cm^2/s","C1":"10 mmol/L","C2":"1 mmol/L","dx":"50 um"})j", 0},
    {"cmb_fick_flux", "Flux: C1, C2 and dx are 10 mM, 1 mM and 1 mm, D 1e-5 cm^2/s",
     R"j({"D":"1e-5 cm^2/s","C1":"10 mmol/L","C2":"1 mmol/L","dx":"1 mm"})j", 0},
    {"cmb_nernst_potential", "Nernst potential with C_in and C_out at 140 mM and 5 mM, z = 1",
     R"j({"z":1.0,"C_out":"5 mmol/L","C_in":"140 mmol/L"})j", 0},
    {"cmb_nernst_potential", "Nernst: Cin and Cout are 140 and 5 mM, z = 1",
     R"j({"z":1.0,"C_out":"5 mmol/L","C_in":"140 mmol/L"})j", 0},
    {"cmb_nernst_potential", "Nernst: Cin = 140 mM, Cout = 5 mM, z = 1",
     R"j({"z":1.0,"C_out":"5 mmol/L","C_in":"140 mmol/L"})j", 0},
    {"cmb_nernst_potential", "Nernst potential, z = 1, Cin/Cout = 140/5 mM",
     R"j({"z":1.0,"C_out":"5 mmol/L","C_in":"140 mmol/L"})j", 0},
    {"cmb_absorbance_ratios", "Purity: A230/A260/A280 = 0.6/1.2/0.65",
     R"j({"A260":1.2,"A280":0.65,"A230":0.6})j", 0},
    {"cmb_c1v1_dilution", "Dilution with C2, C1 = 1 mM, 10 mM and V2 = 50 mL",
     R"j({"C1":"10 mmol/L","C2":"1 mmol/L","V2":"50 mL"})j", 0},
    {"cmb_c1v1_dilution", "C1 and C2 are 10 and 1 mM, respectively, V2 50 mL",
     R"j({"C1":"10 mmol/L","C2":"1 mmol/L","V2":"50 mL"})j", 0},
    {"cmb_kd_from_rates", "kon/koff = 1e6 1/(M*s) / 0.01 1/s",
     R"j({"kon":"1e6 L/(mol*s)","koff":"0.01 1/s"})j", 0},
    {"cmb_competitive_inhibition", "Competitive: Vmax 5 uM/s, Km/Ki = 0.2 mM/10 uM, S 1 mM, I 50 uM",
     R"j({"Vmax":"5 umol/(L*s)","Km":"0.2 mmol/L","S":"1 mmol/L","I":"50 umol/L","Ki":"10 umol/L"})j", 0},
    {"cmb_competitive_inhibition", "Competitive inhibition with substrate and inhibitor at 1 mM and 50 uM, Km 0.2 "
     "mM, Ki 10 uM, Vmax 5 uM/s",
     R"j({"Vmax":"5 umol/(L*s)","Km":"0.2 mmol/L","S":"1 mmol/L","I":"50 umol/L","Ki":"10 umol/L"})j", 0},
    {"cmb_mixed_inhibition", "Mixed inhibition with Ki, Kii = 5, 20 uM; Vmax 10 uM/s; Km 1 mM; S 2 mM; I 10 uM",
     R"j({"Vmax":"10 umol/(L*s)","Km":"1 mmol/L","S":"2 mmol/L","I":"10 umol/L","Ki":"5 umol/L","Kii":"20 umol/L"})j", 0},
    {"cmb_henderson_hasselbalch", "HH: pKa 7.2, HA and A at 50 mM and 100 mM",
     R"j({"pKa":7.2,"A":"100 mmol/L","HA":"50 mmol/L"})j", 0},
    {"cmb_qpcr_pfaffl_ratio", "Pfaffl ratio with target and reference efficiencies of 95% and 90%, Ct_target_control "
     "25, Ct_target_sample 22, Ct_ref_control 18, Ct_ref_sample 18.2",
     R"j({"E_target":0.95,"E_ref":0.9,"Ct_target_control":25.0,"Ct_target_sample":22.0,"Ct_ref_control":18.0,"Ct_ref_sample":18.2})j", 0},
    {"cmb_qpcr_quantify", "Quantify: slope/intercept = -3.3/38, Ct 25",
     R"j({"slope":-3.3,"intercept":38.0,"Ct":25.0})j", 0},
    {"cmb_diffusion_limited_rate", "Diffusion limit with rA/rB = 1/3 nm, DA/DB = 1e-5/1e-6 cm^2/s",
     R"j({"DA":"1e-5 cm^2/s","DB":"1e-6 cm^2/s","rA":"1 nm","rB":"3 nm"})j", 0},
    {"cmb_sedimentation_time", "Sedimentation: s 70, rpm 40000, r_min/r_max = 6/9 cm",
     R"j({"s":70.0,"r_min":"6 cm","r_max":"9 cm"})j", 1},
    {"cmb_monod_batch_time", "Monod batch: initial and target biomass 0.1 g/L and 5 g/L, S0 20 g/L, Y 0.5, mu_max "
     "0.6 1/h, Ks 0.2 g/L",
     R"j({"X0":"0.1 g/L","S0":"20 g/L","Y":0.5,"mu_max":"0.6 1/h","Ks":"0.2 g/L","X":"5 g/L"})j", 0},
    {"cmb_logistic_time_to_reach", "Logistic time from N0, N, K = 1e3, 5e4, 1e6 with r 0.5 1/h",
     R"j({"N0":1000.0,"K":1000000.0,"r":"0.5 1/h","N":50000.0})j", 0},
    {"cmb_ligand_depletion_binding", "Binding with depletion, total receptor and total ligand 10 nM and 5 nM, Kd 1 "
     "nM",
     R"j({"Rt":"10 nmol/L","Lt":"5 nmol/L","Kd":"1 nmol/L"})j", 0},
    {"cmb_competitive_occupancy", "Occupancy with Kd/Ki = 2/50 nM and L/I = 5/100 nM",
     R"j({"L":"5 nmol/L","Kd":"2 nmol/L","I":"100 nmol/L","Ki":"50 nmol/L"})j", 0},
    {"cmb_channel_current", "Channel current: N 100, Po 30%, gamma 20 pS, V/E = -60/0 mV",
     R"j({"N":100,"Po":0.3,"gamma":"20 pS","V":"-60 mV","E":"0 mV"})j", 0},
    {"cmb_pcr_amplification", "PCR: N0, E and n of 1000, 90% and 30",
     R"j({"N0":1000.0,"E":0.9,"n":30})j", 0},
    {"cmb_plate_count", "Plate count: colonies and dilution are 150 and 10^-6, V 0.1 mL",
     R"j({"colonies":150,"dilution":1000000.0,"V":"0.1 mL"})j", 0},
    {"cmb_serial_dilution", "Serial dilution: f and n are 1:10 and 6, C0 1 mM",
     R"j({"C0":"1 mmol/L","f":10.0,"n":6})j", 0},
    {"cmb_nucleic_acid_a260", "A260 and dilution of 0.5 and 10^-2, dsDNA",
     R"j({"A260":0.5,"molecule":"dsDNA","dilution":100.0})j", 0},
    {"cmb_hemocytometer_count", "Hemocytometer: dilution and V of 1:1 and 10 mL, counts 45, 52, 48, 50",
     R"j({"counts":[45.0,52.0,48.0,50.0],"dilution":2.0,"V":"10 mL"})j", 0},
    {"cmb_induction_dynamics", "Induction: k_tx, delta_m = 0.1, 0.005 1/s; k_tl, delta_p = 0.2, 0.0005 1/s; t = 1 h",
     R"j({"k_tx":"0.1 1/s","delta_m":"0.005 1/s","k_tl":"0.2 1/s","delta_p":"0.0005 1/s","t":"1 h"})j", 0},
    {"cmb_tm_nearest_neighbor", "Tm nearest neighbor for ACGTTGCAACGTTGCA, Na+ 50 mM, strand concentrations c1/c2 = "
     "500/100 nM",
     R"j({"seq":"ACGTTGCAACGTTGCA","Na":"50 mmol/L","c1":"500 nmol/L","c2":"100 nmol/L"})j", 0},
    {"cmb_transformation_efficiency", "Transformation: 150 colonies, 0.5 ug, V_plated/V_total = 100/1000 uL",
     R"j({"colonies":150,"V_plated":"100 uL","V_total":"1000 uL"})j", 1},
    {"cmb_enzyme_assay_activity", "Enzyme activity: dA 0.3 over dt 1 min, eps 6220 1/(M*cm), l 1 cm, V_assay and "
     "V_enzyme of 1 mL and 10 uL",
     R"j({"dA":0.3,"dt":"1 min","eps":"6220 L/(mol*cm)","l":"1 cm","V_assay":"1 mL","V_enzyme":"10 uL"})j", 0},
    {"cmb_stokes_einstein", "Stokes-Einstein: T, eta, r = 25 °C, 0.89 mPa*s, 2 nm",
     R"j({"T":"25 °C","eta":"0.89 mPa*s","r":"2 nm"})j", 0},
    {"cmb_donnan_equilibrium", "Donnan: A and c are 100 mM and 150 mM, zA 1, T 37 °C",
     R"j({"A":"100 mmol/L","zA":1,"c":"150 mmol/L","T":"37 °C"})j", 0},
    // A verb's form joined to a name is a name of the list: "plated and
    // total volumes" are V_plated and V_total, not the total's alone.
    {"cmb_transformation_efficiency", "Transformation efficiency: 200 colonies, 1 ng, plated and total volumes 100 "
     "uL and 1 mL",
     R"j({"colonies":200,"V_plated":"100 uL","V_total":"1 mL"})j", 1},
    // Values first and "respectively": after "for", "as", "at" or "of"; a
    // value written after a symbol ("z = 2") is that symbol's, no list member.
    {"cmb_q10_temperature", "Q10 2, k1 3.2, 295 K and 305 K for T2 and T1, respectively",
     R"j({"k1":3.2,"T1":"305 K","T2":"295 K","Q10":2.0})j", 0},
    {"cmb_nernst_potential", "Nernst potential for Cl-, z = -1, with 10 mM and 110 mM inside and outside, "
     "respectively, at 37 °C",
     R"j({"z":-1.0,"C_out":"110 mmol/L","C_in":"10 mmol/L","T":"37 °C"})j", 0},
    {"cmb_nernst_potential", "Nernst: z = 2, 2 mM, 0.1 uM outside, inside respectively",
     R"j({"z":2.0,"C_out":"2 mmol/L","C_in":"0.1 umol/L"})j", 0},
    {"cmb_warburg_christian", "Warburg-Christian: 0.7 and 0.4 at A280 and A260, respectively",
     R"j({"A280":0.7,"A260":0.4})j", 0},
    {"cmb_absorbance_ratios", "Purity: 1.2, 0.65 and 0.6 for A260, A280 and A230, respectively",
     R"j({"A260":1.2,"A280":0.65,"A230":0.6})j", 0},
    {"cmb_c1v1_dilution", "Dilute with 10 mM and 1 mM as stock and final concentration, respectively, V2 = 50 mL",
     R"j({"C1":"10 mmol/L","C2":"1 mmol/L","V2":"50 mL"})j", 0},
    {"cmb_michaelis_menten_rate", "MM rate with 10 uM/min, 0.5 mM and 2 mM as Vmax, Km and S, respectively",
     R"j({"Vmax":"10 umol/(L*min)","Km":"0.5 mmol/L","S":"2 mmol/L"})j", 0},
    {"cmb_henderson_hasselbalch", "HH: 0.2 M and 0.1 M of A and HA, respectively, pKa 4.76",
     R"j({"pKa":4.76,"A":"0.2 mol/L","HA":"0.1 mol/L"})j", 0},
    {"cmb_qpcr_delta_delta_ct", "ddCt: 27, 18, 24.5 and 18.2 for Ct_target_control, Ct_ref_control, "
     "Ct_target_treated and Ct_ref_treated, respectively",
     R"j({"Ct_target_treated":24.5,"Ct_ref_treated":18.2,"Ct_target_control":27.0,"Ct_ref_control":18.0})j", 0},
    {"cmb_membrane_permeability", "Permeability: K 0.01, D 1e-6 cm^2/s, L 5 nm, with 10 mM and 1 mM outside and "
     "inside, respectively",
     R"j({"D":"1e-6 cm^2/s","K":0.01,"L":"5 nm","C_out":"10 mmol/L","C_in":"1 mmol/L"})j", 0},
    {"cmb_cell_volume_osmotic", "Boyle-van 't Hoff: V0 = 90 um^3, b = 0.3, osmolarities of 290 mM and 145 mM initial "
     "and new, respectively",
     R"j({"V0":"90 um^3","b":0.3,"osm0":"290 mmol/L","osm1":"145 mmol/L"})j", 0},
    // Unequal lengths, bare values where a unit is needed, a value outside
    // its input's range, names no input has: none of the list is placed.
    {"cmb_hill_coefficient_from_ec", "EC10/EC90 of 3/5",
     R"j({})j", 2},
    {"cmb_fick_flux", "Flux: C1 and C2 are 10 mM, 1 mM and 0.5 mM, D 1e-5 cm^2/s",
     R"j({"D":"1e-5 cm^2/s"})j", 3},
    {"cmb_fick_flux", "Flux: C1, C2 and dx are 10 mM, 1 mM, D 1e-5 cm^2/s",
     R"j({"D":"1e-5 cm^2/s"})j", 2},
    {"cmb_nernst_potential", "Nernst potential: z = 1, intracellular and extracellular 140 mM and 5 mM",
     R"j({"z":1.0})j", 2},
    {"cmb_warburg_christian", "Warburg-Christian A280, A260 of 0.7",
     R"j({})j", 1},
    {"cmb_absorbance_ratios", "Purity A260/A280/A230 = 1.2/0.6",
     R"j({})j", 2},
    {"cmb_c1v1_dilution", "C1, C2 and V2 = 1, 2 and 3 mM",
     R"j({})j", 3},
    {"cmb_kd_from_rates", "Kd: kon and koff were 1e6 and 1e-3",
     R"j({})j", 2},
    {"cmb_qpcr_pfaffl_ratio", "Pfaffl: E_target and E_ref are 1.95 and 0.9",
     R"j({})j", 2},
    {"cmb_qpcr_quantify", "Quantify: slope and intercept are 3.3 and 38, Ct 25",
     R"j({"Ct":25.0})j", 2},
    {"cmb_channel_current", "Channel: N and Po are 100 and 1.3, gamma 20 pS, V -60 mV, E 0 mV",
     R"j({"gamma":"20 pS","V":"-60 mV","E":"0 mV"})j", 2},
    {"cmb_pcr_amplification", "PCR: N0, E and n of 1000, 1.9 and 30",
     R"j({})j", 3},
    {"cmb_serial_dilution", "Serial dilution: f and n are 0.1 and 6, C0 1 mM",
     R"j({"C0":"1 mmol/L","f":10.0,"n":6})j", 0},
    // One name with two values of its kind beside it: which one is not said.
    {"cmb_c1v1_dilution", "Dilute 1 M and 500 mM stocks to 50 mM in 10 mL", "{}", 4},
    {"cmb_c1v1_dilution", "C1 of 1 M and 500 mM, C2 50 mM, V2 10 mL", R"j({"C2":"50 mmol/L","V2":"10 mL"})j", 2},
    {"cmb_genome_coverage", "Coverage with reads of 100 and 150 bp, 1e6 reads, genome 5 Mb",
     R"j({"G":5000000.0})j", 3},
    // A verb's form is part of a name before a word of the same input.
    {"cmb_exponential_growth", "Growth: N0 1e4, doubling time and elapsed time 30 min and 5 h",
     R"j({"N0":10000.0,"td":"30 min","t":"5 h"})j", 0},
    {"cmb_exponential_growth", "Growth: N0 1e4, elapsed time and doubling time 5 h and 30 min",
     R"j({"N0":10000.0,"td":"30 min","t":"5 h"})j", 0},
    // A list closed by "and" ends there, and a name given to the value before
    // it by "for" begins none: the "z = 1" after either is z's.
    {"cmb_nernst_potential", "Nernst potential: 140 and 5 mM for C_in and C_out, z = 1", R"j({"z":1.0})j", 2},
    {"cmb_nernst_potential", "Nernst potential: 140 mM for C_in, z = 1", R"j({"z":1.0})j", 1},
    // "respectively" after the values, three names, units of two scales.
    {"cmb_hill_coefficient_from_ec", "Hill coefficient: EC10 and EC90 of 2 nM and 50 nM, respectively",
     R"j({"EC10":"2 nmol/L","EC90":"50 nmol/L"})j", 0},
    {"cmb_nernst_potential", "Nernst with C_in, C_out and T of 140 mM, 5 mM and 37 °C respectively, z 1",
     R"j({"z":1,"C_out":"5 mmol/L","C_in":"140 mmol/L","T":"37 °C"})j", 0},
    {"cmb_q10_temperature", "Q10 = 2 with T1 and T2 of 293 K and 30 °C, k1 5",
     R"j({"k1":5.0,"T1":"293 K","T2":"30 °C","Q10":2.0})j", 0},
};

// A value placed only inside its input's range, as the input's description
// reads written forms: a dilution written "1:b" is the factor b, "1:1" with
// a stain is 2 where the description says so, "a:b" with b <= a is no
// factor, a negative power of ten named as a dilution is its reciprocal; a
// ratio that is no dilution keeps its reading; a choice word inside a
// reagent's name is not that choice.
const LabCase kFormCases[] = {
    {"cmb_hemocytometer_count", "Counts per square 52, 47, 50, 49; cells mixed 1:1 with trypan blue",
     R"j({"counts":[52.0,47.0,50.0,49.0],"dilution":2.0})j", 0},
    {"cmb_hemocytometer_count", "Hemocytometer counts 52, 47, 50 and 49 after a 1:1 dilution in trypan blue",
     R"j({"counts":[52.0,47.0,50.0,49.0],"dilution":2.0})j", 0},
    // The hemocytometer counts parts (1:1 is 2): "1:10" may be 11 or 10.
    {"cmb_hemocytometer_count", "Hemocytometer: counts = [120, 110], diluted 1:10",
     R"j({"counts":[120,110]})j", 1},
    {"cmb_hemocytometer_count", "Hemocytometer: counts = [120, 110], sample diluted 1:1000",
     R"j({"counts":[120,110]})j", 1},
    {"cmb_hemocytometer_count", "Hemocytometer: counts = [120, 110], diluted 2:1", R"j({"counts":[120,110]})j", 1},
    {"cmb_nucleic_acid_a260", "dsDNA with A260 of 0.5 after a 1:1 dilution",
     R"j({"A260":0.5,"molecule":"dsDNA"})j", 1},
    // The volume "of" the dilution, spread: offered as the volume plated.
    {"cmb_plate_count", "Spread 100 µL of the 10^-5 dilution, 87 colonies",
     R"j({"colonies":87,"dilution":100000.0})j", 0},
    {"cmb_plate_count", "Plate count: 57 colonies, 1e-6 dilution, 0.1 mL plated",
     R"j({"colonies":57,"dilution":1000000.0,"V":"0.1 mL"})j", 0},
    {"cmb_plate_count", "Plate count: 150 colonies from 0.1 mL diluted to 10^-6",
     R"j({"colonies":150,"dilution":1000000.0})j", 1},
    // "10-6" is a power whose caret was lost or a range: a dilution factor
    // reads it as its box does, 10^-6.
    {"cmb_plate_count", "Plate count: 150 colonies from 0.1 mL of the 10-6 dilution",
     R"j({"colonies":150,"dilution":1000000.0,"V":"0.1 mL"})j", 0},
    // A power of ten that no word names as a dilution is no dilution factor.
    {"cmb_plate_count", "Plate count: 57 colonies from 0.1 mL of 10^-6", R"j({"colonies":57,"V":"0.1 mL"})j", 1},
    {"cmb_nucleic_acid_a260", "dsDNA with A260 of 0.5 after a 10^-2 dilution",
     R"j({"A260":0.5,"molecule":"dsDNA","dilution":100.0})j", 0},
    {"cmb_ligation_insert_mass", "5:1 insert:vector with 50 ng of 3000 bp vector and a 750 bp insert",
     R"j({"m_vector":"50 ng","L_vector":3000,"L_insert":750,"ratio":5.0})j", 0},
    // Outside the range: left for another input, else unread.
    {"cmb_pcr_amplification", "PCR: E 150%, n 30, N0 1000", R"j({"N0":1000.0,"n":30})j", 1},
    {"cmb_substrate_for_fraction_of_vmax", "Substrate for a fraction f = 1.5 of Vmax with Km = 2 mM",
     R"j({"Km":"2 mmol/L"})j", 1},
    {"cmb_plate_count", "Plate count: colonies = -5, dilution = 1000, V = 0.1 mL",
     R"j({"dilution":1000.0,"V":"0.1 mL"})j", 1},
    // Choice words inside a reagent's or a compound's name.
    {"cmb_buffer_after_addition", "buffer with Tris base at pH 8.1", R"j({"pH0":8.1})j", 0},
    {"cmb_buffer_after_addition",
     "pH of a Tris base buffer (100 mM, 100 mL, pKa 8.1, pH 8.1) after adding 1 mmol strong acid",
     R"j({"C":"100 mmol/L","pH0":8.1,"pKa":8.1,"n_add":"1 mmol","added":"acid"})j", 1},
    {"cmb_buffer_after_addition",
     "acetate buffer of acetic acid and its conjugate base, pKa 4.76, pH 4.76, after 0.5 mmol of base is added",
     R"j({"pH0":4.76,"pKa":4.76,"n_add":"0.5 mmol","added":"base"})j", 0},
    {"cmb_buffer_after_addition", "HEPES free acid buffer, pKa 7.5, pH 7.5, with 1 mmol strong base added",
     R"j({"pH0":7.5,"pKa":7.5,"n_add":"1 mmol","added":"base"})j", 0},
    {"cmb_buffer_after_addition", "New pH of the acid form buffer after adding base", R"j({"added":"base"})j", 0},
    {"cmb_ic50_to_ki", "Ki from IC50 = 5 uM, S = 10 uM, Km = 5 uM, non-competitive",
     R"j({"mode":"noncompetitive","IC50":"5 umol/L","S":"10 umol/L","Km":"5 umol/L"})j", 0},
    {"cmb_ic50_to_ki", "Ki from IC50 = 5 uM, S = 10 uM, Km = 5 uM, mode uncompetitive",
     R"j({"mode":"uncompetitive","IC50":"5 umol/L","S":"10 umol/L","Km":"5 umol/L"})j", 0},
    // A ratio or a fraction is no plain value: neither number of "1:1" is a
    // count of a square, "1/50" is no dilution of 1, "f = 2:1" no factor of
    // 2; a quantity with a unit and a noun of its own ends a list of counts.
    {"cmb_hemocytometer_count", "Hemocytometer counts 45, 52, 48, 50, 1:1 trypan, V 10 mL",
     R"j({"counts":[45.0,52.0,48.0,50.0],"dilution":2.0,"V":"10 mL"})j", 0},
    {"cmb_hemocytometer_count", "Hemocytometer: counts 45, 52, 48, 50, 2 uL sample in 18 uL trypan blue",
     R"j({"counts":[45.0,52.0,48.0,50.0]})j", 2},
    // "48 and 50," closes the counts at 50 when words follow the comma.
    {"cmb_hemocytometer_count",
     "Hemocytometer: squares counted 45, 52, 48 and 50, a 1:1 dilution with trypan blue and a volume of 2 mL",
     R"j({"counts":[45.0,52.0,48.0,50.0],"dilution":2.0})j", 1},
    {"cmb_nucleic_acid_a260", "RNA A260 of 0.35 at a dilution of 1/50",
     R"j({"A260":0.35,"molecule":"RNA","dilution":50.0})j", 0},
    {"cmb_serial_dilution", "Serial dilution: f = 2:1, n 6, C0 1 mM",
     R"j({"C0":"1 mmol/L","n":6})j", 1},
    {"cmb_nucleic_acid_a260", "RNA A260 of 0.35, 10:1 dilution",
     R"j({"A260":0.35,"molecule":"RNA"})j", 1},
    {"cmb_plate_count", "colonies 30, 2:1 dilution, V 0.1 mL",
     R"j({"colonies":30,"V":"0.1 mL"})j", 1},
    {"cmb_ligation_insert_mass", "ligation at a 1:3 vector:insert ratio, 50 ng of 3 kb vector, 1 kb insert",
     R"j({"m_vector":"50 ng","L_vector":3000,"L_insert":1000,"ratio":3.0})j", 0},
    // Negative powers of ten named as a dilution, and a dilution written as
    // the fraction it is ("0.5", "0.000001"), read as their box reads them:
    // the factor.
    {"cmb_hemocytometer_count", "Hemocytometer counts 45, 52, 48, 50 at a 10^-1 dilution",
     R"j({"counts":[45.0,52.0,48.0,50.0],"dilution":10.0})j", 0},
    {"cmb_nucleic_acid_a260", "ssDNA A260 0.2 at 1e-2 dilution",
     R"j({"A260":0.2,"molecule":"ssDNA","dilution":100.0})j", 0},
    {"cmb_plate_count", "Plated 0.1 mL of the 10^-4 dilution and counted 150 colonies",
     R"j({"colonies":150,"dilution":10000.0,"V":"0.1 mL"})j", 0},
    {"cmb_plate_count", "93 colonies after diluting 1:10^6, 0.1 mL plated",
     R"j({"colonies":93,"dilution":1000000.0,"V":"0.1 mL"})j", 0},
    {"cmb_plate_count", "CFU: 45 colonies, dilution 0.000001, 0.2 mL plated",
     R"j({"colonies":45,"dilution":1000000.0,"V":"0.2 mL"})j", 0},
    {"cmb_hemocytometer_count", "Hemocytometer counts 45, 52, 48, 50, dilution 0.5",
     R"j({"counts":[45.0,52.0,48.0,50.0],"dilution":2.0})j", 0},
    {"cmb_serial_dilution", "Serial dilution: f 0.1, n 6, C0 1 mM",
     R"j({"C0":"1 mmol/L","f":10.0,"n":6})j", 0},
    // Two dilutions for one plate, a power of ten typed "10e-6", the fold of
    // each step of a series: none is the plated sample's factor. A ratio is
    // no count of steps, and is the factor of a dilution per step.
    {"cmb_plate_count", "We plated 100 uL each of the 10^-5 and 10^-6 dilutions and counted 250 and 27 colonies",
     R"j({"V":"100 uL"})j", 4},
    {"cmb_plate_count", "Plate: 27 colonies at dilution 10e-6, 0.1 mL", R"j({"colonies":27})j", 2},
    {"cmb_plate_count", "Plate: 27 colonies, 10-fold serial dilutions, plate from tube 6, 0.1 mL",
     R"j({"colonies":27})j", 3},
    {"cmb_serial_dilution", "Serial dilution: 1 mM, 1:3 steps, 8 tubes", "{}", 3},
    // "six times" (the steps) and "1 mM" (the start) are both named unread.
    {"cmb_serial_dilution", "Serial dilution 1:10 six times from 1 mM", R"j({"C0":"1 mmol/L","f":10.0})j", 1},
    // Outside the range an input's record states, "non-zero" included.
    {"cmb_nernst_potential", "Nernst: z = 0, C_out 2 mM, C_in 0.1 uM",
     R"j({"C_out":"2 mmol/L","C_in":"0.1 umol/L"})j", 1},
    {"cmb_nernst_potential", "Nernst: z = 4, C_out 2 mM, C_in 0.1 uM",
     R"j({"C_out":"2 mmol/L","C_in":"0.1 umol/L"})j", 1},
    {"cmb_plate_count", "colonies 300.5, dilution 1e5, V 0.1 mL",
     R"j({"dilution":100000.0,"V":"0.1 mL"})j", 1},
    {"cmb_channel_current", "Channel current: N 100, open probability of 130%, gamma 20 pS, V -60 mV, E 0 mV",
     R"j({"N":100,"gamma":"20 pS","V":"-60 mV","E":"0 mV"})j", 1},
    {"cmb_mwc_saturation", "MWC: S 10 uM, KR 5 uM, c 1.5, L0 1000, n 4",
     R"j({"S":"10 umol/L","KR":"5 umol/L","L0":1000.0,"n":4})j", 1},
    {"cmb_mwc_saturation", "MWC: S 10 uM, KR 5 uM, c 0.01, L0 1000, n 20",
     R"j({"S":"10 umol/L","KR":"5 umol/L","c":0.01,"L0":1000.0})j", 1},
    {"cmb_hill_ligand_for_fraction", "Ligand for 120% saturation with K 5 uM and n 2",
     R"j({"K":"5 umol/L","n":2.0})j", 1},
    {"cmb_diffusion_time", "Diffusion time over 5 um, D 1e-8 cm^2/s, dims 4",
     R"j({"x":"5 um","D":"1e-8 cm^2/s"})j", 1},
    {"cmb_library_size", "Library size: G 3e9, I 40000, P 150%",
     R"j({"G":3000000000.0,"I":40000.0})j", 1},
    // "four positive fractions summing to 1": each above 0 and at most 1;
    // a list written right after a symbol it does not fit goes nowhere else.
    {"cmb_cell_cycle_phase_durations", "Phase durations with Tc = 20 h and fractions of 0.4, 0.35, 0.2 and 1.05",
     R"j({"Tc":"20 h"})j", 1},
    {"cmb_cell_cycle_phase_durations", "Phase durations with Tc = 20 h and fractions of 0.4, 0.35, 0.2 and 0.05",
     R"j({"Tc":"20 h","fractions":[0.4,0.35,0.2,0.05]})j", 0},
    {"cmb_mrna_half_life_fit", "mRNA decay: levels 1, 0.6, -0.35 at 0, 10, 20 min", R"j({"t":[0.0,10.0,20.0]})j", 1},
    // A choice inside a name: an enzyme's name after it, a hyphened modifier,
    // a reagent's name before it; an added amount or a mechanism's word still
    // is the choice.
    {"cmb_dna_copy_number", "Copies of 10 ng of RNA polymerase template plasmid, 5000 bp",
     R"j({"m":"10 ng","n":5000})j", 0},
    {"cmb_dna_copy_number", "Copies of 10 ng of dsDNA-binding protein plasmid, 5000 bp",
     R"j({"m":"10 ng","n":5000})j", 0},
    {"cmb_dna_copy_number", "copies of 20 ng of an RNA-seq library, 300 bp", R"j({"m":"20 ng","n":300})j", 0},
    {"cmb_nucleic_acid_a260", "concentration of RNA-free DNA sample, A260 0.5",
     R"j({"A260":0.5})j", 0},
    {"cmb_nucleic_acid_a260", "concentration of dsDNA with A260 0.5",
     R"j({"A260":0.5,"molecule":"dsDNA"})j", 0},
    {"cmb_buffer_after_addition", "sodium acetate base buffer pH 5.0, pKa 4.76",
     R"j({"pH0":5.0,"pKa":4.76})j", 0},
    {"cmb_buffer_after_addition", "the Tris base and Tris acid mixture at pH 8.1, pKa 8.1",
     R"j({"pH0":8.1,"pKa":8.1})j", 0},
    {"cmb_buffer_after_addition", "Tris-HCl acid buffer at pH 7.5, pKa 8.1",
     R"j({"pH0":7.5,"pKa":8.1})j", 0},
    {"cmb_buffer_after_addition", "buffer of 100 mM imidazole base at pH 7.0, pKa 7.0, 1 mmol acid added",
     R"j({"C":"100 mmol/L","pH0":7.0,"pKa":7.0,"n_add":"1 mmol","added":"acid"})j", 0},
    {"cmb_buffer_after_addition", "weak acid buffer 100 mM, pH 4.76, pKa 4.76, 100 mL, after 1 mmol strong acid",
     R"j({"C":"100 mmol/L","pH0":4.76,"pKa":4.76,"n_add":"1 mmol","added":"acid"})j", 1},
    {"cmb_ic50_to_ki", "Ki for compound Competitin (a mixed inhibitor), IC50 10 uM, S 50 uM, Km 25 uM",
     R"j({"IC50":"10 umol/L","S":"50 umol/L","Km":"25 umol/L"})j", 0},
    {"cmb_ic50_to_ki", "Ki from IC50 10 uM for the competitive substrate analogue, S 50 uM, Km 25 uM",
     R"j({"mode":"competitive","IC50":"10 umol/L","S":"50 umol/L","Km":"25 umol/L"})j", 0},
};

// Sentences as a lab notebook has them, by shape: lists closed by their
// unit and then a verb, values before names of several words, a symbol's
// own notation and numbers inside names, volumes of a reagent beside the
// sample's, choice words of a source, dilutions in steps, ranges, names
// joined by "and" with a value each, and number words that are no value
// of the form. Each row says what goes on which input; all else stays
// unplaced and is counted.
const LabCase kShapeCases[] = {
    // A list closed by its unit, then a verb or the next list: every value.
    {"cmb_michaelis_menten_nonlinear_fit",
     "Substrate at 5, 10, 25, 50, 100 and 200 µmol/L gave rates of 1.2, 2.1, 3.5, 4.6, 5.4 and 5.9 nmol/min",
     R"j({"S":[5.0,10.0,25.0,50.0,100.0,200.0],"v":[1.2,2.1,3.5,4.6,5.4,5.9]})j", 0},
    {"cmb_lineweaver_burk_fit", "S 2, 4, 8, 16, 32 uM gave v 1.1, 1.8, 2.6, 3.3, 3.8 nmol/min respectively",
     R"j({"S":[2.0,4.0,8.0,16.0,32.0],"v":[1.1,1.8,2.6,3.3,3.8]})j", 0},
    {"cmb_michaelis_menten_nonlinear_fit", "v 0.8, 1.4, 2.2, 2.9 uM/min measured at S 1, 2, 5, 10 mM",
     R"j({"S":[1.0,2.0,5.0,10.0],"v":[0.8,1.4,2.2,2.9]})j", 0},
    {"cmb_lineweaver_burk_fit", "With substrate at 0.5, 1, 2 and 4 mM the initial rates were 12, 20, 29 and 37 nM/s",
     R"j({"S":[0.5,1.0,2.0,4.0],"v":[12.0,20.0,29.0,37.0]})j", 0},
    {"cmb_growth_rate_fit", "Samples at 0, 2, 4, 6 h had OD 0.05, 0.1, 0.2, 0.4",
     R"j({"t":[0.0,2.0,4.0,6.0],"N":[0.05,0.1,0.2,0.4]})j", 0},
    {"cmb_growth_rate_fit", "Cell counts of 1e5, 2e5, 4e5 and 8e5 were measured at 0, 3, 6 and 9 h",
     R"j({"t":[0.0,3.0,6.0,9.0],"N":[100000.0,200000.0,400000.0,800000.0]})j", 0},
    // The counts' input does not say it takes cells per volume: unread.
    {"cmb_growth_rate_fit", "Cell counts of 1e5, 2e5, 4e5 and 8e5 cells/mL were measured at 0, 3, 6 and 9 h",
     R"j({"t":[0.0,3.0,6.0,9.0]})j", 1},
    {"cmb_mrna_half_life_fit", "Sampled at 0, 20, 40 and 80 min, the mRNA levels were 1, 0.6, 0.38 and 0.15",
     R"j({"t":[0.0,20.0,40.0,80.0],"level":[1.0,0.6,0.38,0.15]})j", 0},
    {"cmb_mrna_half_life_fit", "Times 0, 15, 30, 60 min gave levels of 1.0, 0.72, 0.5 and 0.26",
     R"j({"t":[0.0,15.0,30.0,60.0],"level":[1.0,0.72,0.5,0.26]})j", 0},
    {"cmb_qpcr_standard_curve", "Standards of 1e7, 1e6, 1e5 and 1e4 copies gave Cts of 14.2, 17.6, 21.0 and 24.4",
     R"j({"quantity":[10000000.0,1000000.0,100000.0,10000.0],"Ct":[14.2,17.6,21.0,24.4]})j", 0},
    {"cmb_qpcr_standard_curve", "Standard curve: quantities 100, 10, 1 and 0.1 ng gave Ct 15.1, 18.5, 21.9, 25.3",
     R"j({"quantity":[100.0,10.0,1.0,0.1],"Ct":[15.1,18.5,21.9,25.3]})j", 0},
    {"cmb_scatchard_fit", "Bound 0.5, 0.9, 1.4, 1.8 nM at free 1, 2, 4, 8 nM",
     R"j({"B":[0.5,0.9,1.4,1.8],"F":[1.0,2.0,4.0,8.0]})j", 0},
    {"cmb_hemocytometer_count", "Counts of 45, 52, 48 and 50 cells were seen after a 1:1 dilution in trypan blue",
     R"j({"counts":[45.0,52.0,48.0,50.0],"dilution":2.0})j", 0},
    {"cmb_lineweaver_burk_fit", "Rates 3.1, 5.2, 7.7, 9.4 uM/min were found for substrate 0.2, 0.5, 1.0, 2.0 mM",
     R"j({"S":[0.2,0.5,1.0,2.0],"v":[3.1,5.2,7.7,9.4]})j", 0},
    // The unit and noun after the closing "and" are the whole list's.
    {"cmb_lineweaver_burk_fit",
     "v was 1.1, 1.8, 2.6, 3.3 and 3.8 nmol/min at 2, 4, 8, 16 and 32 uM substrate, respectively",
     R"j({"S":[2.0,4.0,8.0,16.0,32.0],"v":[1.1,1.8,2.6,3.3,3.8]})j", 0},
    // No word names the ODs, and only the times take hours: the ODs are N.
    {"cmb_growth_rate_fit", "OD600 was 0.05, 0.11, 0.24 and 0.5 at 0, 1, 2 and 3 h",
     R"j({"t":[0.0,1.0,2.0,3.0],"N":[0.05,0.11,0.24,0.5]})j", 0},
    // "10X" is a fold, no count of a square.
    {"cmb_hemocytometer_count", "Hemocytometer counts 45, 52, 48, 50, 10X dilution",
     R"j({"counts":[45.0,52.0,48.0,50.0],"dilution":10.0})j", 0},

    // Values first, then names of any length: in order only when the counts
    // agree and "respectively", "in that order" or a colon says so.
    {"cmb_qpcr_delta_delta_ct",
     "Cts 26.9, 18.3, 29.4 and 18.0 for target treated, GAPDH treated, target control and GAPDH control, in "
     "that order",
     "{}", 4},
    {"cmb_qpcr_delta_delta_ct",
     "Cts 26.9, 18.3, 29.4 and 18.0 for target treated, reference treated, target control and reference "
     "control, in that order",
     R"j({"Ct_target_treated":26.9,"Ct_ref_treated":18.3,"Ct_target_control":29.4,"Ct_ref_control":18.0})j", 0},
    {"cmb_qpcr_delta_delta_ct",
     "Ct values 24.5, 18.2, 27.0, 18.0 for treated target, treated reference, control target and control "
     "reference, respectively",
     R"j({"Ct_target_treated":24.5,"Ct_ref_treated":18.2,"Ct_target_control":27.0,"Ct_ref_control":18.0})j", 0},
    {"cmb_qpcr_delta_delta_ct",
     "Ct values were 24.5, 18.2, 27.0 and 18.0 for target treated, reference treated, target control and "
     "reference control",
     "{}", 4},
    {"cmb_qpcr_delta_delta_ct",
     "Cts 24.5, 18.2 and 27.0 for target treated, reference treated, target control and reference control, "
     "respectively",
     "{}", 3},
    {"cmb_qpcr_pfaffl_ratio", "Pfaffl: efficiencies 0.95 and 0.9 for the target and reference assays, respectively",
     R"j({"E_target":0.95,"E_ref":0.9})j", 0},
    {"cmb_nernst_potential", "Nernst: 140 mM and 5 mM for the inside and outside concentrations, respectively, z = 1",
     R"j({"z":1.0,"C_out":"5 mmol/L","C_in":"140 mmol/L"})j", 0},
    {"cmb_c1v1_dilution",
     "Dilution: 1 M and 50 mM for the stock and final concentrations, in that order, final volume 10 mL",
     R"j({"C1":"1 mol/L","C2":"50 mmol/L","V2":"10 mL"})j", 0},
    {"cmb_transformation_efficiency",
     "Transformation: 100 uL and 1 mL as the plated and total volumes, respectively, 150 colonies, 0.5 ug DNA",
     R"j({"colonies":150,"m_DNA":"0.5 ug","V_plated":"100 uL","V_total":"1 mL"})j", 0},
    {"cmb_q10_temperature", "Q10 2, k1 5, with 20 °C and 30 °C as the first and second temperatures, respectively",
     R"j({"k1":5.0,"T1":"20 °C","T2":"30 °C","Q10":2.0})j", 0},
    {"cmb_competitive_inhibition",
     "1 mM and 50 uM for the substrate and inhibitor concentrations, respectively; Km 0.2 mM, Ki 10 uM, Vmax 5 uM/s",
     R"j({"Vmax":"5 umol/(L*s)","Km":"0.2 mmol/L","S":"1 mmol/L","I":"50 umol/L","Ki":"10 umol/L"})j", 0},
    {"cmb_fick_flux", "Fick flux: 10 mM and 2 mM on side 1 and side 2 of the membrane, D 1e-5 cm^2/s, dx 10 um",
     R"j({"D":"1e-5 cm^2/s","dx":"10 um"})j", 2},
    {"cmb_qpcr_pfaffl_ratio",
     "Pfaffl: 95% and 90% for the target assay and the reference assay, Ct_target_control 25, Ct_target_sample 22, "
     "Ct_ref_control 18, Ct_ref_sample 18.2",
     R"j({"Ct_target_control":25.0,"Ct_target_sample":22.0,"Ct_ref_control":18.0,"Ct_ref_sample":18.2})j", 2},

    // A symbol's own notation names its input; a number inside a name is no
    // value.
    {"cmb_hill_equation", "Hill: 8 uM ligand with K0.5 = 26 uM and n = 2.2",
     R"j({"L":"8 umol/L","K":"26 umol/L","n":2.2})j", 0},
    {"cmb_hill_equation", "Hill equation with K0.5 = 26 uM, n 2.2 and ligand at 8 uM",
     R"j({"L":"8 umol/L","K":"26 umol/L","n":2.2})j", 0},
    {"cmb_hill_equation", "Hill: ligand 3 uM, K0.5 of 9 uM, n 1.5",
     R"j({"L":"3 umol/L","K":"9 umol/L","n":1.5})j", 0},
    {"cmb_hill_ligand_for_fraction", "Ligand for 50% saturation with K0.5 of 12 uM and n 1.8",
     R"j({"K":"12 umol/L","n":1.8,"theta":0.5})j", 0},
    {"cmb_michaelis_menten_rate", "Michaelis-Menten rate: Km,app = 0.8 mM, Vmax 20 uM/min, [S] = 2 mM",
     R"j({"Vmax":"20 umol/(L*min)","Km":"0.8 mmol/L","S":"2 mmol/L"})j", 0},
    {"cmb_michaelis_menten_rate", "Michaelis-Menten rate: [S] 5 mM, Km 1 mM, Vmax 3 uM/s",
     R"j({"Vmax":"3 umol/(L*s)","Km":"1 mmol/L","S":"5 mmol/L"})j", 0},
    {"cmb_competitive_inhibition", "Competitive inhibition: Ki 10 uM, [I] 50 uM, [S] 1 mM, Km 0.2 mM, Vmax 5 uM/s",
     R"j({"Vmax":"5 umol/(L*s)","Km":"0.2 mmol/L","S":"1 mmol/L","I":"50 umol/L","Ki":"10 umol/L"})j", 0},
    {"cmb_fraction_bound", "Fraction bound: Kd,app = 4 nM at 10 nM ligand",
     R"j({"L":"10 nmol/L","Kd":"4 nmol/L"})j", 0},
    {"cmb_logistic_growth", "Logistic growth of E. coli K-12: N0 1e4, r 0.9 1/h, K 1e9, t 8 h",
     R"j({"N0":10000.0,"K":1000000000.0,"r":"0.9 1/h","t":"8 h"})j", 0},
    {"cmb_logistic_growth", "Logistic growth of E. coli K-12 from N0 5000 with r 0.7 1/h for t 10 h",
     R"j({"N0":5000.0,"r":"0.7 1/h","t":"10 h"})j", 0},
    {"cmb_hill_equation", "HeLa cells at passage 12: ligand 5 uM, K 10 uM, n 2",
     R"j({"L":"5 umol/L","K":"10 umol/L","n":2.0})j", 0},
    {"cmb_plate_count", "120 colonies from a 50 mL tube when 100 uL of the 10^-6 dilution was plated",
     R"j({"colonies":120,"dilution":1000000.0,"V":"100 uL"})j", 0},
    {"cmb_c1v1_dilution", "C1 1 M, C2 50 mM, V2 10 mL, mixed in a 50 mL tube",
     R"j({"C1":"1 mol/L","C2":"50 mmol/L","V2":"10 mL"})j", 0},
    {"cmb_nernst_potential", "Nernst, z = 1; Cin/Cout of 140 mM/5 mM",
     R"j({"z":1.0,"C_out":"5 mmol/L","C_in":"140 mmol/L"})j", 0},
    {"cmb_fraction_bound", "Fraction bound for clone 7 at 20 nM ligand, Kd 5 nM",
     R"j({"L":"20 nmol/L","Kd":"5 nmol/L"})j", 0},
    {"cmb_hill_equation", "Hill: K(0.5) = 12 uM, n 2.1, ligand 6 uM",
     R"j({"L":"6 umol/L","K":"12 umol/L","n":2.1})j", 0},
    {"cmb_fraction_bound", "Fraction bound: ligand 10 nM in a 96-well plate, Kd 2 nM",
     R"j({"L":"10 nmol/L","Kd":"2 nmol/L"})j", 0},

    // A volume of a reagent, dye or aliquot is not the sample's; two volumes
    // mixed state a dilution.
    {"cmb_hemocytometer_count", "Counts 45, 52, 48, 50; mixed 20 uL of cells with 20 uL trypan blue",
     R"j({"counts":[45.0,52.0,48.0,50.0],"dilution":2.0})j", 0},
    {"cmb_hemocytometer_count", "Counts 45, 52, 48, 50 after mixing 10 uL of cells with 90 uL of trypan blue",
     R"j({"counts":[45.0,52.0,48.0,50.0],"dilution":10.0})j", 0},
    {"cmb_hemocytometer_count",
     "Hemocytometer counts 30, 34, 28, 32 in 10 mL of suspension; 20 uL was mixed with 20 uL trypan blue",
     R"j({"counts":[30.0,34.0,28.0,32.0],"dilution":2.0,"V":"10 mL"})j", 0},
    {"cmb_hemocytometer_count", "Hemocytometer counts 40, 44, 38, 42, stained with 10 uL trypan blue",
     R"j({"counts":[40.0,44.0,38.0,42.0]})j", 1},
    {"cmb_hemocytometer_count", "Hemocytometer counts 40, 44, 38, 42 from a 50 uL aliquot, dilution 2",
     R"j({"counts":[40.0,44.0,38.0,42.0],"dilution":2.0})j", 1},
    {"cmb_nucleic_acid_a260", "dsDNA, A260 0.3, 2 uL of sample mixed with 98 uL of water",
     R"j({"A260":0.3,"molecule":"dsDNA","dilution":50.0})j", 0},
    {"cmb_nucleic_acid_a260", "RNA A260 0.25 read in 70 uL of buffer",
     R"j({"A260":0.25,"molecule":"RNA"})j", 1},
    {"cmb_plate_count", "85 colonies from the 10^-5 dilution, 900 uL of diluent per tube, 0.1 mL plated",
     R"j({"colonies":85,"dilution":100000.0,"V":"0.1 mL"})j", 1},
    {"cmb_plate_count", "57 colonies, 10^-6 dilution, 0.1 mL plated in 5 mL of top agar",
     R"j({"colonies":57,"dilution":1000000.0,"V":"0.1 mL"})j", 1},
    {"cmb_transformation_efficiency", "150 colonies, 1 ng DNA, 50 uL of cells plus 250 uL SOC, 100 uL plated",
     R"j({"colonies":150,"m_DNA":"1 ng","V_plated":"100 uL"})j", 2},
    // The part of the whole was plated, not the whole.
    {"cmb_transformation_efficiency", "150 colonies from 1 ng DNA; 100 uL of 1 mL plated",
     R"j({"colonies":150,"m_DNA":"1 ng","V_plated":"100 uL"})j", 1},
    {"cmb_serial_dilution", "Serial dilution: f 10, n 6, C0 1 mM, 100 uL of dye added to each tube",
     R"j({"C0":"1 mmol/L","f":10.0,"n":6})j", 1},
    {"cmb_hemocytometer_count", "Hemocytometer counts 25, 27, 24, 26; 50 uL of cells plus 50 uL of trypan blue",
     R"j({"counts":[25.0,27.0,24.0,26.0],"dilution":2.0})j", 0},

    // A choice is read where the words speak of the thing, not of its source.
    {"cmb_dna_copy_number", "Copies in 5 ng of double-stranded cDNA (made from total RNA), 1500 bp",
     R"j({"m":"5 ng","n":1500})j", 0},
    {"cmb_dna_copy_number", "Copies in 10 ng of cDNA derived from RNA, 2000 bp", R"j({"m":"10 ng","n":2000})j", 0},
    {"cmb_nucleic_acid_a260", "RNA transcribed from a dsDNA template, A260 0.4",
     R"j({"A260":0.4,"molecule":"RNA"})j", 0},
    {"cmb_nucleic_acid_a260", "ssDNA probe synthesized from an RNA template, A260 0.2",
     R"j({"A260":0.2,"molecule":"ssDNA"})j", 0},
    {"cmb_dna_copy_number", "Copies in 20 ng of cDNA amplified from RNA, 800 bp", R"j({"m":"20 ng","n":800})j", 0},
    {"cmb_nucleic_acid_a260", "cDNA made from RNA, A260 0.3", R"j({"A260":0.3})j", 0},
    {"cmb_dna_copy_number", "50 ng of a 3000 nt RNA transcribed from dsDNA",
     R"j({"m":"50 ng","n":3000,"molecule":"RNA"})j", 0},
    {"cmb_dna_copy_number", "Copies in 5 ng of dsDNA derived from an RNA virus, 2 kb",
     R"j({"m":"5 ng","n":2000,"molecule":"dsDNA"})j", 0},
    {"cmb_nucleic_acid_a260", "concentration of ssDNA made from dsDNA by heat, A260 0.5",
     R"j({"A260":0.5,"molecule":"ssDNA"})j", 0},
    {"cmb_nucleic_acid_a260", "A260 0.6 of a library prepared from RNA", R"j({"A260":0.6})j", 0},
    {"cmb_dna_copy_number", "Copies in 8 ng of a probe generated from ssDNA, 400 bp", R"j({"m":"8 ng","n":400})j", 0},
    {"cmb_nucleic_acid_a260", "A260 0.35 of cDNA reverse transcribed from RNA", R"j({"A260":0.35})j", 0},

    // Dilutions in steps multiply; a power typed "10E6" is no factor.
    // The hemocytometer's dilution counts parts ("2 for 1:1 trypan blue"), so
    // 1:n with n of 2 or more may be n + 1 or n: no dilution is placed.
    {"cmb_hemocytometer_count", "Hemocytometer counts 45, 52, 48, 50, diluted 1:10 and then 1:10 again",
     R"j({"counts":[45.0,52.0,48.0,50.0]})j", 2},
    {"cmb_nucleic_acid_a260", "dsDNA A260 0.3 after diluting 1:10 and then 1:5",
     R"j({"A260":0.3,"molecule":"dsDNA","dilution":50.0})j", 0},
    {"cmb_plate_count", "colonies 120, dilution 10E6, 0.1 mL plated", R"j({"colonies":120,"V":"0.1 mL"})j", 1},
    {"cmb_plate_count", "colonies 57, dilution 10e5, V 0.1 mL", R"j({"colonies":57,"V":"0.1 mL"})j", 1},
    {"cmb_hemocytometer_count", "Hemocytometer counts 30, 33, 29, 31; a 1:2 dilution followed by a 1:5 dilution",
     R"j({"counts":[30.0,33.0,29.0,31.0]})j", 2},
    {"cmb_plate_count", "88 colonies, 0.1 mL plated of a 1:100 dilution of a 1:1000 dilution",
     R"j({"colonies":88,"dilution":100000.0,"V":"0.1 mL"})j", 0},
    {"cmb_hemocytometer_count", "Hemocytometer counts 40, 42, 38, 44, diluted 1:10 then diluted 1:2 in trypan blue",
     R"j({"counts":[40.0,42.0,38.0,44.0]})j", 2},
    {"cmb_nucleic_acid_a260", "dsDNA A260 0.45, diluted 1:20 or 1:5", R"j({"A260":0.45,"molecule":"dsDNA"})j", 2},
    {"cmb_hemocytometer_count", "Hemocytometer counts 45, 52, 48, 50, 1:10 dilution, then 1:1 in trypan blue",
     R"j({"counts":[45.0,52.0,48.0,50.0]})j", 2},
    {"cmb_plate_count", "colonies 64, dilution 10E-5, 0.1 mL plated", R"j({"colonies":64,"V":"0.1 mL"})j", 1},
    {"cmb_nucleic_acid_a260", "RNA A260 0.2, diluted 1:4 and then 1:25",
     R"j({"A260":0.2,"molecule":"RNA","dilution":100.0})j", 0},

    // A range places neither end.
    {"cmb_fraction_bound", "Fraction bound at 5-10 nM ligand with Kd 2 nM", R"j({"Kd":"2 nmol/L"})j", 1},
    {"cmb_hill_equation", "Hill: ligand 2-4 uM, K 10 uM, n 2", R"j({"K":"10 umol/L","n":2.0})j", 1},
    {"cmb_michaelis_menten_rate", "Rate at S between 1 and 2 mM, Km 0.5 mM, Vmax 10 uM/min",
     R"j({"Vmax":"10 umol/(L*min)","Km":"0.5 mmol/L"})j", 1},
    {"cmb_c1v1_dilution", "C1 1 M, C2 10–50 mM, V2 10 mL", R"j({"C1":"1 mol/L","V2":"10 mL"})j", 1},
    {"cmb_pcr_amplification", "PCR: N0 1000, E 90-95%, 30 cycles", R"j({"N0":1000.0,"n":30})j", 1},
    {"cmb_plate_count", "colonies 30-300, 10^-6 dilution, 0.1 mL plated",
     R"j({"dilution":1000000.0,"V":"0.1 mL"})j", 1},
    {"cmb_binding_free_energy", "Binding free energy for a Kd of 10 to 20 nM", "{}", 1},
    {"cmb_fraction_bound", "Fraction bound with Kd 2 nM and ligand from 1 to 5 nM", R"j({"Kd":"2 nmol/L"})j", 1},
    {"cmb_kcat_catalytic_efficiency", "kcat: Vmax 2 uM/s, Et 5-10 nM, Km 50 uM",
     R"j({"Vmax":"2 umol/(L*s)","Km":"50 umol/L"})j", 1},
    {"cmb_exponential_growth", "Growth: N0 1e4, td 20-30 min, t 5 h", R"j({"N0":10000.0,"t":"5 h"})j", 1},
    {"cmb_centrifuge_rcf", "RCF at 3000-5000 rpm with a radius of 10 cm", R"j({"r":"10 cm"})j", 1},
    {"cmb_fraction_bound", "Fraction bound at 5 to 10 nM ligand, Kd 2 nM", R"j({"Kd":"2 nmol/L"})j", 1},

    // Names joined by "and", each with a value of its own.
    {"cmb_fraction_bound", "Fraction bound at 3 nM free ligand and a Kd of 12 nM",
     R"j({"L":"3 nmol/L","Kd":"12 nmol/L"})j", 0},
    {"cmb_kcat_catalytic_efficiency", "kcat: a rate of 45 µM/min with 20 nM enzyme and the Km is 150 µM",
     R"j({"Vmax":"45 umol/(L*min)","Et":"20 nmol/L","Km":"150 umol/L"})j", 0},
    {"cmb_qpcr_pfaffl_ratio", "Pfaffl: target primers have 93% efficiency and the reference primers 98%",
     R"j({"E_target":0.93,"E_ref":0.98})j", 0},
    {"cmb_serial_dilution", "Serial dilution: C0 1 mM, a dilution factor of 3 per step, 8 steps",
     R"j({"C0":"1 mmol/L","f":3.0,"n":8})j", 0},
    {"cmb_competitive_occupancy",
     "Occupancy with ligand at 5 nM and a Kd of 2 nM, competitor at 100 nM and a Ki of 50 nM",
     R"j({"L":"5 nmol/L","Kd":"2 nmol/L","I":"100 nmol/L","Ki":"50 nmol/L"})j", 0},
    {"cmb_hill_equation", "Hill: 5 uM ligand and a K of 10 uM, n 2",
     R"j({"L":"5 umol/L","K":"10 umol/L","n":2.0})j", 0},
    {"cmb_michaelis_menten_rate", "Rate when Vmax is 10 uM/min and Km is 2 mM at 5 mM substrate",
     R"j({"Vmax":"10 umol/(L*min)","Km":"2 mmol/L","S":"5 mmol/L"})j", 0},
    {"cmb_nernst_potential", "Nernst potential with 5 mM outside and 140 mM inside, z = 1",
     R"j({"z":1.0,"C_out":"5 mmol/L","C_in":"140 mmol/L"})j", 0},
    {"cmb_pcr_amplification", "PCR from 1000 copies and 30 cycles at 90% efficiency",
     R"j({"N0":1000.0,"E":0.9,"n":30})j", 0},
    {"cmb_qpcr_pfaffl_ratio", "Pfaffl: target efficiency 95% and reference efficiency 90%",
     R"j({"E_target":0.95,"E_ref":0.9})j", 0},
    {"cmb_kcat_catalytic_efficiency", "kcat with an Et of 10 nM and a Vmax of 2 uM/s, Km 50 uM",
     R"j({"Vmax":"2 umol/(L*s)","Et":"10 nmol/L","Km":"50 umol/L"})j", 0},
    {"cmb_fraction_bound", "Fraction bound with a Kd of 8 nM and ligand at 40 nM",
     R"j({"L":"40 nmol/L","Kd":"8 nmol/L"})j", 0},
    {"cmb_c1v1_dilution", "Dilution with a stock of 1 M and a final concentration of 50 mM, V2 10 mL",
     R"j({"C1":"1 mol/L","C2":"50 mmol/L","V2":"10 mL"})j", 0},

    // A number in words that no input reads is counted unread, never
    // dropped silently; a fold in words reads as "10-fold" does.
    {"cmb_nucleic_acid_a260", "My plasmid (dsDNA) diluted 1/20 gives an A260 of 0.33",
     R"j({"A260":0.33,"molecule":"dsDNA","dilution":20.0})j", 0},
    {"cmb_nucleic_acid_a260", "dsDNA A260 0.4, diluted ten-fold",
     R"j({"A260":0.4,"molecule":"dsDNA","dilution":10.0})j", 0},
    {"cmb_hemocytometer_count", "Hemocytometer counts 45, 52, 48, 50, diluted two-fold in trypan blue",
     R"j({"counts":[45.0,52.0,48.0,50.0],"dilution":2.0})j", 0},
    {"cmb_plate_count", "colonies 120, plated 0.1 mL of a hundredfold dilution",
     R"j({"colonies":120,"dilution":100.0,"V":"0.1 mL"})j", 0},
    {"cmb_nucleic_acid_a260", "RNA with an A260 of 0.2 after a fivefold dilution",
     R"j({"A260":0.2,"molecule":"RNA","dilution":5.0})j", 0},
    {"cmb_hemocytometer_count", "Hemocytometer counts 45, 52, 48, 50 in a 10x diluted sample",
     R"j({"counts":[45.0,52.0,48.0,50.0],"dilution":10.0})j", 0},
    {"cmb_nucleic_acid_a260", "RNA A260 0.3 after a 1/10 dilution", R"j({"A260":0.3,"molecule":"RNA","dilution":10.0})j", 0},
    {"cmb_hemocytometer_count", "Hemocytometer counts 45, 52, 48, 50, diluted tenfold",
     R"j({"counts":[45.0,52.0,48.0,50.0],"dilution":10.0})j", 0},
    {"cmb_plate_count", "colonies 150, plated 0.1 mL of a thousand-fold dilution",
     R"j({"colonies":150,"dilution":1000.0,"V":"0.1 mL"})j", 0},
    {"cmb_serial_dilution", "Serial dilution: C0 1 mM, three-fold steps, n 6", R"j({"C0":"1 mmol/L","n":6})j", 1},
    {"cmb_nucleic_acid_a260", "ssDNA A260 0.2, sample diluted 5-10 fold", R"j({"A260":0.2,"molecule":"ssDNA"})j", 1},
};

std::string placed_json(const qd::Reading& r) {
  qd::JsonObject inputs;
  for (const qd::InputItem& item : r.values) inputs.set(item.name, qd::input_value_to_json(item.value));
  return qd::json_write(qd::JsonValue(std::move(inputs)));
}

void expect_placed_as_meant(std::span<const LabCase> cases) {
  const qd::Model& model = cmb::bio_model();
  const auto rm = qd::ask_reader_model(model);
  for (const LabCase& c : cases) {
    SCOPED_TRACE(c.question);
    const qd::Procedure* procedure = qd::model_find_by_key(model.procedures, c.key);
    ASSERT_NE(procedure, nullptr) << c.key;
    const qd::Reading r = qd::ask_read_against_capability(model, *rm, *procedure, qd::ask_tokenize(c.question));
    EXPECT_EQ(placed_json(r), c.placed);
    EXPECT_EQ(r.unread, c.unread);
  }
}

TEST(AskLabWording, EachValueOnTheInputItMeansOrNowhere) { expect_placed_as_meant(kCases); }

TEST(AskLabWording, ANameTakesTheValueNextToIt) { expect_placed_as_meant(kNamedCases); }

TEST(AskLabWording, NamesInAListTakeTheirValuesInOrderOrNone) { expect_placed_as_meant(kListCases); }

TEST(AskLabWording, AValueOnlyWithinItsInputsRangeAndWrittenForms) { expect_placed_as_meant(kFormCases); }

TEST(AskLabWording, LabNotebookShapesPlaceAsMeantOrNowhere) { expect_placed_as_meant(kShapeCases); }

// --- one guard over every row and every documented question ----------------

bool is_joiner(const qd::QuestionToken& t) {
  return t.text == "," || t.text == "/" || t.lower == "and" || t.lower == "or";
}

// The one number input a word names, judged here apart from the reader: its
// symbol as written (or in any case when longer than a letter), or a word
// of its description that no other input or output of the capability has
// ("inside" for the inside concentration) and is no verb's form.
std::optional<size_t> input_named(const qd::Procedure& p, const qd::QuestionToken& t) {
  if (t.kind != qd::TokenKind::word) return std::nullopt;
  for (size_t k = 0; k < p.inputs.size(); ++k) {
    const std::string& s = p.inputs[k].symbol;
    if (t.text == s || (s.size() > 1 && t.lower == qd::text_lower(s))) return k;
  }
  const std::string w = qd::ask_normalize_word(t.lower);
  // A verb's form ("counted", "measured") says what was done, not which.
  if (qd::ask_is_stop_word(w) || w.ends_with("ed") || w.ends_with("ing")) return std::nullopt;
  std::optional<size_t> only;
  size_t owners = 0;
  for (size_t k = 0; k < p.inputs.size(); ++k) {
    if (!qd::input_word_set(p.inputs[k].meaning, p.inputs[k].symbol).contains(w)) continue;
    ++owners;
    if (qd::ask_is_number_input_type(p.inputs[k].type_name)) only = k;
  }
  for (const qd::ProcOutput& o : p.outputs) owners += qd::input_word_set(o.meaning, o.symbol).contains(w);
  return owners == 1 ? only : std::nullopt;
}

// The leading number of a placed value ("0.5 nmol/L" is 0.5), if any.
std::optional<double> leading_number(const qd::InputValue& v) {
  if (const double* x = v.as_float()) return *x;
  if (const int64_t* n = v.as_int()) return static_cast<double>(*n);
  if (const std::string* text = v.as_text()) return qd::num_read_double(text->substr(0, text->find(' ')));
  return std::nullopt;
}

// The numbers a written value may stand for on the input: as written, a
// per cent as its share, a power ("10^-6") as its value, a number below 1
// as the dilution it names,
// and a ratio "a:b" as either number or the value the input's description
// gives it ("2 for 1:1 trypan blue").
std::vector<double> readings(const std::vector<qd::QuestionToken>& t, size_t i, const qd::ProcInput& in) {
  double v = t[i].value;
  if (i + 2 < t.size() && t[i + 1].text == "^") {
    const bool minus = t[i + 2].text == "-" && i + 3 < t.size();
    v = std::pow(v, minus ? -t[i + 3].value : t[i + 2].value);
  }
  std::vector<double> out{v};
  if (i + 1 < t.size() && t[i + 1].text == "%") out.push_back(v / 100.0);
  if (v > 0.0 && v < 1.0) out.push_back(1.0 / v);
  if (i + 2 < t.size() && t[i + 1].text == ":" && t[i + 2].kind == qd::TokenKind::number) {
    out.push_back(t[i + 2].value);
    for (const qd::InputRatioForm& form : in.facts.ratios)
      if (form.a == v && form.b == t[i + 2].value) out.push_back(form.value);
  }
  return out;
}

// What is wrong with a reading of the question against its capability: a
// value outside its input's range, or a value on an input named inside a
// list of names ("EC10 and EC90 are ...") that is not the value standing
// at its place in the list of values (after the names, or before them with
// "respectively"), when the question names that input nowhere else.
std::string guard_faults(const qd::Model& model, const qd::ReaderModel& rm, const qd::Procedure& p,
                         const std::string& question) {
  const std::vector<qd::QuestionToken> t = qd::ask_tokenize(question);
  const qd::Reading r = qd::ask_read_against_capability(model, rm, p, t);
  std::string faults;
  for (const qd::InputItem& item : r.values) {
    for (const qd::ProcInput& in : p.inputs) {
      if (in.symbol != item.name) continue;
      if (!qd::ask_value_within_bounds(model, in, in.facts, item.value))
        faults += " " + item.name + " out of its range;";
    }
  }
  // The lists of names: runs of names with only joiners between them.
  // A word of a value's unit ("3000 rpm", "450 aa", the 1 of "1/s") names
  // nothing and is no value.
  // Nor is the rest of a ratio ("1:10") or of a power ("10^-6").
  std::vector<bool> unit_word(t.size(), false);
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i].kind != qd::TokenKind::number || unit_word[i]) continue;
    for (size_t k = i + 1; k < qd::ask_number_words_end(t, i); ++k) unit_word[k] = true;
    if (i + 2 < t.size() && (t[i + 1].text == ":" || t[i + 1].text == "^"))
      for (size_t k = i + 2; k < t.size() && k <= i + 3 && (t[k].kind == qd::TokenKind::number || t[k].text == "-");
           ++k)
        unit_word[k] = true;
  }
  std::vector<std::optional<size_t>> named(t.size());
  for (size_t i = 0; i < t.size(); ++i)
    if (!unit_word[i]) named[i] = input_named(p, t[i]);
  std::vector<bool> listed(t.size(), false);
  std::vector<std::vector<size_t>> lists;  // token indices of each list's names
  for (size_t i = 0; i < t.size(); ++i) {
    if (!named[i] || listed[i]) continue;
    // "a, b and c" ends at c: after "and" or "or" only another lone one
    // goes on ("C_in and C_out, z = 1" lists two names).
    std::vector<size_t> list{i};
    bool closed = false;
    for (size_t k = i + 1; k < t.size();) {
      size_t j = k;
      while (j < t.size() && j - k < 2 && is_joiner(t[j])) ++j;
      if (j == k || j >= t.size() || !named[j] || *named[j] == *named[list.back()]) break;
      const bool closing = t[j - 1].lower == "and" || t[j - 1].lower == "or";
      if (closed && !(closing && j - k == 1)) break;
      closed = closed || closing;
      list.push_back(j);
      k = j + 1;
    }
    if (list.size() < 2) continue;
    for (size_t j : list) listed[j] = true;
    lists.push_back(list);
  }
  for (const std::vector<size_t>& list : lists) {
    // The numbers standing in order after the names, or before them when
    // "respectively" follows.
    size_t after = list.back() + 1;
    while (after < t.size() && (is_joiner(t[after]) || t[after].lower == "respectively")) ++after;
    // "respectively" or "in that order" after the names, past a comma and
    // a noun they share ("first and second temperatures, respectively").
    size_t said = list.back() + 1;
    while (said < t.size() && said <= list.back() + 3 &&
           (t[said].text == "," || (t[said].kind == qd::TokenKind::word && !named[said] &&
                                    t[said].lower != "respectively" && t[said].lower != "in")))
      ++said;
    const bool respectively =
        said < t.size() && (t[said].lower == "respectively" ||
                            (t[said].lower == "in" && said + 2 < t.size() && t[said + 2].lower == "order"));
    std::vector<size_t> values;  // their tokens
    if (respectively) {
      for (size_t i = list.front(); i-- > 0 && values.size() < list.size();)
        if (t[i].kind == qd::TokenKind::number && !unit_word[i]) values.insert(values.begin(), i);
    } else {
      for (size_t i = list.back() + 1; i < t.size() && values.size() < list.size(); ++i) {
        if (t[i].text == ";" || t[i].text == "." || named[i]) break;
        if (t[i].kind == qd::TokenKind::number && !unit_word[i]) values.push_back(i);
      }
    }
    // Names that each have a value of their own are no list: the first the
    // noun of the value before it ("1:1 trypan, V 10 mL", "45 colonies,
    // dilution 1e-6", "140 mM for C_in, z = 1"), the last followed by its
    // single value ("DNA sample, A260 0.5").
    const size_t first = list.front();
    const auto is_value = [&](size_t k) { return t[k].kind == qd::TokenKind::number || unit_word[k]; };
    const bool after_value =
        (first > 0 && is_value(first - 1)) ||
        (first > 1 && (t[first - 1].lower == "for" || t[first - 1].lower == "as") && is_value(first - 2));
    const bool comma = first + 1 < t.size() && t[first + 1].text == ",";
    const bool before_value = list.back() + 1 < t.size() && t[list.back() + 1].kind == qd::TokenKind::number;
    if (!respectively && ((after_value && (comma || before_value)) || (before_value && values.size() < 2))) continue;
    for (size_t k = 0; k < list.size(); ++k) {
      const qd::ProcInput& in = p.inputs[*named[list[k]]];
      bool elsewhere = false;
      for (size_t i = 0; i < t.size(); ++i) elsewhere = elsewhere || (named[i] == named[list[k]] && !listed[i]);
      if (elsewhere) continue;
      for (const qd::InputItem& item : r.values) {
        if (item.name != in.symbol) continue;
        const std::optional<double> x = leading_number(item.value);
        if (x && values.size() == list.size()) {
          const std::vector<double> as_read = readings(t, values[k], in);
          if (std::any_of(as_read.begin(), as_read.end(), [&](double v) { return qd::close(*x, v); })) continue;
        }
        faults += " " + in.symbol + " named in a list took " + qd::input_value_text(item.value) + ";";
      }
    }
  }
  return faults.empty() ? faults : question + " ->" + faults + "\n";
}

TEST(AskLabWording, NoValueOutsideItsRangeNorByNearnessInsideAListOfNames) {
  const qd::Model& model = cmb::bio_model();
  const auto rm = qd::ask_reader_model(model);
  std::string faults;
  size_t read = 0;
  for (std::span<const LabCase> table : {std::span<const LabCase>(kCases), std::span<const LabCase>(kNamedCases),
                                         std::span<const LabCase>(kListCases), std::span<const LabCase>(kFormCases),
                                         std::span<const LabCase>(kShapeCases)}) {
    for (const LabCase& c : table) {
      const qd::Procedure* p = qd::model_find_by_key(model.procedures, c.key);
      ASSERT_NE(p, nullptr) << c.key;
      faults += guard_faults(model, *rm, *p, c.question);
      ++read;
    }
  }
  for (const qd::JsonValue& form : model.forms) {
    const qd::JsonValue* key = form.find("key");
    if (key == nullptr || key->as_string() == nullptr) continue;
    const qd::Procedure* p = qd::model_find_by_key(model.procedures, *key->as_string());
    ASSERT_NE(p, nullptr) << *key->as_string();
    std::vector<std::string> questions{*form.find("q")->as_string()};
    if (const qd::JsonValue* checks = form.find("checks"); checks != nullptr && checks->is_array())
      for (const qd::JsonValue& check : *checks->as_array()) questions.push_back(*check.find("q")->as_string());
    for (const std::string& q : questions) {
      faults += guard_faults(model, *rm, *p, q);
      ++read;
    }
  }
  EXPECT_GT(read, model.forms.size());
  EXPECT_EQ(faults, "");
}

// What a reading leaves is said in its message, so the user sees that a
// stated value is missing from the form.
TEST(AskLabWording, TheMessageCountsTheValuesLeft) {
  const qd::JsonValue out =
      qd::ask_answer(cmb::bio_model(), "Osmotic pressure of 150 mM NaCl and 300 mM glucose at 310 K");
  ASSERT_NE(out.find("outcome"), nullptr);
  EXPECT_EQ(*out.find("outcome")->as_string(), "NEEDS_INPUT");
  EXPECT_EQ(qd::json_write(*out.find("inputs")), R"j({"T":"310 K"})j");
  EXPECT_NE(out.find("message")->as_string()->find("2 stated value(s) could not be placed: \"150 mM\", \"300 mM\""),
            std::string::npos)
      << *out.find("message")->as_string();
}

// A stated value the reader could not place is named in the outcome, so the
// form can say that an input left at its default was stated: a fraction, a
// dilution in words, a number in words, a range.
TEST(AskLabWording, TheOutcomeNamesTheValuesLeftAsWritten) {
  const struct {
    const char* question;
    const char* unread;
  } cases[] = {
      {"My plasmid (dsDNA) diluted one in twenty gives an A260 of 0.33 - what is the DNA concentration?",
       R"j(["one in twenty"])j"},
      {"Fraction bound at 5-10 nM ligand with Kd 2 nM", R"j(["5-10"])j"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.question);
    const qd::JsonValue out = qd::ask_answer(cmb::bio_model(), c.question);
    ASSERT_NE(out.find("outcome"), nullptr);
    EXPECT_EQ(*out.find("outcome")->as_string(), "NEEDS_INPUT");
    ASSERT_NE(out.find("unread"), nullptr);
    EXPECT_EQ(qd::json_write(*out.find("unread")), c.unread);
    const std::string& message = *out.find("message")->as_string();
    EXPECT_NE(message.find("could not be placed: \""), std::string::npos) << message;
  }
}

}}  // namespace
