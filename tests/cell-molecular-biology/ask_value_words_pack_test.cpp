// The words beside a stated number say what it is, and they win over its
// kind: a number right after a thing's name is part of the name ("tube 9",
// "clone #4"), a date is a date, a length read at beside an absorbance is a
// wavelength, a temperature something was stored at is not the sample's, a
// diameter is not a radius. A value that only its kind would place, with a
// word beside it that names something else, is offered to its input, not
// placed. The tables hold, for each shape, the value a question must be
// answered with, or that it must not be answered directly with what it must
// name (a suggestion, or an unread text). The property appends phrases that
// state no input to every documented question and check.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ask/ask.h"
#include "ask/ask_model.h"
#include "ask/ask_read.h"
#include "pack/span_roles.h"
#include "json/json.h"
#include "lib.h"
#include "../support/answer_values.h"

namespace { namespace QD_UNITY_ID {

using qd::JsonValue;
using qd::test::answer_value;

struct WordsCase {
  const char* question;
  const char* key;     // the capability it is about
  const char* output;  // the answer's value to compare, when answered
  std::optional<double> meant;  // nullopt: must not be answered directly
  // Not answered: the suggestion it must make, "input=value as written"
  // ("T=4 °C"), or an unread text it must quote ("unread:20").
  std::vector<std::string> named = {};
  // An input that must not be read from the question.
  const char* not_placed = nullptr;
};

// Labels: a number right after a thing's name is part of that name.
const WordsCase kLabels[] = {
    {"Sample 5, dsDNA, A260 = 0.4. Concentration?", "cmb_nucleic_acid_a260", "c_ug_mL", 20.0},
    {"Translation time for protein 8 at 5 aa/s?", "cmb_translation_time", "t", std::nullopt, {}, "n_aa"},
    {"PCR amplification: E = 0.92, n = 28, template 4", "cmb_pcr_amplification", "N", std::nullopt, {}, "N0"},
    {"Channel current: Po = 0.5, gamma = 20 pS, V = -40 mV, E = 0 mV, channel 3", "cmb_channel_current", "I_pA",
     std::nullopt, {}, "N"},
    {"Nucleic acid concentration from A260 of clone #4: A260 = 0.5, molecule = dsDNA, dilution = 10",
     "cmb_nucleic_acid_a260", "c_ug_mL", 250.0},
    {"Plate count of plate 3: 150 colonies, dilution = 1e-6, V = 0.1 mL. CFU per mL?", "cmb_plate_count",
     "cfu_per_mL", 1.5e9},
    {"Transcription time: gene 7, n = 12 000, rate = 50", "cmb_transcription_time", "t", 240.0},
    {"Translation time: n_aa = 300 aa, rate = 6 aa/s, protein 8", "cmb_translation_time", "t", 50.0},
    {"Translation time: n_aa = 300 aa, rate = 6 aa/s, clone #4", "cmb_translation_time", "t", 50.0},
    {"Binding free energy of sample 14: Kd = 10 nM at 37 °C", "cmb_binding_free_energy", "dG_kJ_mol", -47.502},
    {"Osmotic pressure: i = 2, c = 150 mM at 37 °C in tube 9", "cmb_osmotic_pressure", "pi_atm", 7.635},
    {"Michaelis-Menten rate: Vmax = 10 uM/s, Km = 5 uM, S = 5 uM, lane 2", "cmb_michaelis_menten_rate",
     "v_uM_min", 300.0},
    // "speed" is the rotor's quantity noun, no verb: the rotor is a thing.
    {"Relative centrifugal force: rpm = 12500 rpm in rotor 3, r = 10 cm", "cmb_centrifuge_rcf", "RCF", 17472.56},
    // A label that opens the question, or ends its title, asks nothing and
    // states nothing: the question reads as it would without it.
    {"Patient 3 sample: Nernst potential for z = 1, C_out = 4 mM, C_in = 140 mM, T = 310 K", "cmb_nernst_potential",
     "E_mV", -94.96},
    {"Donor 6: binding free energy for Kd = 1 uM at 25 °C", "cmb_binding_free_energy", "dG_kJ_mol", -34.249},
    {"Strain 11: doubling time from N0 = 1e4, N = 8e4, t = 6 h", "cmb_doubling_time_from_counts", "td_h", 2.0},
    {"Flask 2 culture: exponential growth N0 = 2000, td = 30 min, t = 3 h", "cmb_exponential_growth", "N", 128000.0},
    {"Passage 12 HeLa cells: exponential growth with N0 = 1e5, td = 24 h, t = 72 h", "cmb_exponential_growth", "N",
     8e5},
    {"Experiment 5, replicate 2: Kd = 100 nM at 25 °C. Binding free energy?", "cmb_binding_free_energy", "dG_kJ_mol",
     -39.956},
    {"Replicate 2: Michaelis-Menten rate with Vmax = 50 uM/min, Km = 10 uM, S = 40 uM", "cmb_michaelis_menten_rate",
     "v_uM_min", 40.0},
    {"Plate count of plate 7: 85 colonies, dilution = 1e5, V = 0.1 mL", "cmb_plate_count", "cfu_per_mL", 8.5e7},
    {"GC content of primer 3: ATGCGGCCAT", "cmb_gc_content", "gc_percent", 60.0},
    {"Hill equation, site 2: L = 5 uM, K = 5 uM, n = 2", "cmb_hill_equation", "theta", 0.5},
    // A thing's name of more than one noun is the name's whole.
    {"PCR amplification: N0 = 1000, E = 0.9, n = 30, primer pair 3", "cmb_pcr_amplification", "N",
     2.304666179e11},
    {"Plate count of dilution tube 6: 45 colonies, dilution = 1e6, V = 0.1 mL", "cmb_plate_count", "cfu_per_mL",
     4.5e8},
    {"What insert mass for plasmid 2 with m_vector = 100 ng, L_vector = 5000 bp, L_insert = 1000 bp, ratio = 3?",
     "cmb_ligation_insert_mass", "m_insert_ng", 60.0},
    // After an identifier's mark, and a well's name or capitals written on.
    {"Nucleic acid concentration from A260 of sample no. 14: A260 = 0.5, molecule = dsDNA", "cmb_nucleic_acid_a260",
     "c_ug_mL", 25.0},
    {"Binding free energy for patient ID 1234: Kd = 10 nM at 37 °C", "cmb_binding_free_energy", "dG_kJ_mol",
     -47.502},
    {"Plate count of clone 3B: 90 colonies, dilution = 1e4, V = 0.1 mL", "cmb_plate_count", "cfu_per_mL", 9e6},
    {"Henderson-Hasselbalch for buffer B2: pKa = 7.2, A = 20 mM, HA = 10 mM", "cmb_henderson_hasselbalch", "pH",
     7.50103},
    // A vessel named with its size or its wells is one thing's name.
    {"C1V1 dilution: C1 = 1 M, C2 = 10 mM, V2 = 50 mL in a 50 mL Falcon tube", "cmb_c1v1_dilution", "V1_uL", 500.0},
    {"Exponential growth: N0 = 1000 cells, td = 30 min, t = 2 h, in 6-well plate, well 3", "cmb_exponential_growth",
     "N", 16000.0},
    // A noun is a thing's where no input's quantity is it: "maximum rate
    // without inhibitor" is a rate, and "inhibitor 4" a name.
    {"Competitive inhibition with inhibitor 4: Vmax = 100 uM/min, Km = 10 uM, S = 10 uM, I = 5 uM, Ki = 5 uM",
     "cmb_competitive_inhibition", "v", 100.0 * 10 / 30 * 1e-3 / 60},
    // A lot's digits written together, and a replicate's count after "of",
    // are the name's.
    {"Buffer lot 2024-117: pKa = 4.76, A = 0.1 M, HA = 0.1 M. pH?", "cmb_henderson_hasselbalch", "pH", 4.76},
    {"PCR amplification: N0 = 1000, E = 0.95, n = 30. Replicate 3 of 3.", "cmb_pcr_amplification", "N",
     1000 * 5.02386939855e8},
    // Dates in digits and with an ordinal day.
    {"On March 3rd, A260 = 0.4 for dsDNA, dilution = 5. Nucleic acid concentration?", "cmb_nucleic_acid_a260",
     "c_ug_mL", 100.0},
    {"Binding free energy: Kd = 10 nM at 25 °C, assayed on 3rd March 2025", "cmb_binding_free_energy", "dG_kJ_mol",
     -45.664},
    {"Plate count: 120 colonies, dilution = 1e6, V = 0.1 mL; plated 2025-01-15", "cmb_plate_count", "cfu_per_mL",
     1.2e9},
    {"Plate count: 120 colonies, dilution = 1e6, V = 0.1 mL, plated on 15/01/2025", "cmb_plate_count", "cfu_per_mL",
     1.2e9},
    {"Plate count: 150 colonies, dilution = 1e6, V = 0.1 mL, plated 2025/03/03", "cmb_plate_count", "cfu_per_mL",
     1.5e9},
    {"Plate count: 150 colonies, dilution = 1e6, V = 0.1 mL, counted on the 3rd", "cmb_plate_count", "cfu_per_mL",
     1.5e9},
    // A range of values in a unit after a noun is no name.
    {"Hill equation: ligand 2-4 uM, K = 10 uM, n = 2", "cmb_hill_equation", "theta", std::nullopt,
     {"unread:2-4"}},
    // A number followed by a unit is never part of a name, nor one that
    // counts the noun after it.
    {"A gene 3 kb long is transcribed at 50 nt/s. Transcription time?", "cmb_transcription_time", "t", 60.0},
    {"PCR amplification: E = 0.9, n = 30, template 1000 copies", "cmb_pcr_amplification", "N", 2.30466617897e11},
    // The input's own quantity named by its own word is its value.
    {"Nucleic acid concentration from A260: A260 = 0.5, molecule = dsDNA, dilution 50", "cmb_nucleic_acid_a260",
     "c_ug_mL", 1250.0},
    {"Plate count: count 150, dilution = 1e-6, V = 0.1 mL", "cmb_plate_count", "cfu_per_mL", 1.5e9},
    {"Osmotic pressure: van 't Hoff factor 2, c = 150 mM, T = 310 K", "cmb_osmotic_pressure", "pi_atm", 7.6313},
    {"Osmotic pressure: factor 2, c = 150 mM, T = 310 K", "cmb_osmotic_pressure", "pi_atm", 7.6313},
    // A result's own symbol names a value of it, never a thing: unread.
    {"Turnover number: kcat 100, Vmax = 10 uM/s, Et = 1 nM, Km = 5 uM", "cmb_kcat_catalytic_efficiency",
     "kcat_per_s", std::nullopt, {"unread:100"}},
    {"Nernst potential: charge 2, C_out = 2 mM, C_in = 0.1 uM, T = 37 °C", "cmb_nernst_potential", "E_mV", 132.344},
    // A time word before a number is no name: a time where an input is one,
    // else unread.
    {"PCR amplification: E = 0.92, N0 = 1000, cycle 20", "cmb_pcr_amplification", "N", std::nullopt,
     {"unread:20"}, "n"},
    {"Exponential growth: N0 = 1000, td = 1 day, at day 3", "cmb_exponential_growth", "N", 8000.0},
    // A date is part of no value.
    {"Nucleic acid concentration from A260: A260 = 0.5, molecule = dsDNA, dilution = 10. Run on 3 March.",
     "cmb_nucleic_acid_a260", "c_ug_mL", 250.0},
    {"Nucleic acid concentration from A260: A260 = 0.5, molecule = dsDNA, dilution = 10, measured on March 3, 2025",
     "cmb_nucleic_acid_a260", "c_ug_mL", 250.0},
};

// Words that say what a value is: a wavelength, a storage temperature, a
// diameter.
const WordsCase kSaidWords[] = {
    {"Protein concentration from A280: A280 = 0.62 read at 280 nm, eps = 5500 L/(mol*cm)",
     "cmb_protein_concentration_a280", "c_uM", 112.727},
    {"Nucleic acid concentration from A260: molecule = dsDNA, A260 = 0.5 (260 nm)", "cmb_nucleic_acid_a260",
     "c_ug_mL", 25.0},
    {"Protein concentration from A280: A280 = 0.62 measured at 280 nm, eps = 5500 L/(mol*cm), in a 0.5 cm cuvette",
     "cmb_protein_concentration_a280", "c_uM", 225.4545},
    {"Nucleic acid concentration from A260: A260 = 0.5, molecule = dsDNA, read at 260 nm in a 0.5 cm cuvette",
     "cmb_nucleic_acid_a260", "c_ug_mL", 50.0},
    {"Enzyme assay at 340 nm: dA = 0.1, dt = 1 min, eps = 6220 L/(mol*cm), V_assay = 1 mL, V_enzyme = 10 uL",
     "cmb_enzyme_assay_activity", "activity", std::nullopt, {}, "l"},
    // Beside an absorbance a length in nm is the light's however it is
    // written; only an input's own symbol or a path's name makes it a path.
    {"Nucleic acid concentration: dsDNA, A260 = 0.5 at λ = 260 nm", "cmb_nucleic_acid_a260", "c_ug_mL", 25.0},
    {"Nucleic acid concentration: RNA, A260 = 0.5, dilution 10, wavelength = 260 nm", "cmb_nucleic_acid_a260",
     "c_ug_mL", 200.0},
    {"Nucleic acid concentration: RNA, A260 = 0.5, dilution 10, read at a wavelength of 260 nm",
     "cmb_nucleic_acid_a260", "c_ug_mL", 200.0},
    {"Nucleic acid concentration: RNA, A260 = 0.5, dilution 10, 260 nm", "cmb_nucleic_acid_a260", "c_ug_mL", 200.0},
    {"Protein concentration from A280 (wavelength 280 nm): A280 = 0.3, eps = 60000 M^-1 cm^-1",
     "cmb_protein_concentration_a280", "c_uM", 5.0},
    // Units written as factors with exponents apart are read in running text.
    {"Protein concentration from A280: A280 = 0.45, extinction coefficient 43824 M-1 cm-1",
     "cmb_protein_concentration_a280", "c_uM", 10.2683},
    {"Nucleic acid concentration: A260 = 0.2, dsDNA, OD measured at 260 nm in a 2 mm cuvette",
     "cmb_nucleic_acid_a260", "c_ug_mL", 50.0},
    // Without a verb the absorbance's name is the value's after it: that
    // value is named unread, never dropped, and the wavelength is no path.
    {"Protein concentration: absorbance at 280 nm = 0.9, eps = 45000 M-1 cm-1", "cmb_protein_concentration_a280",
     "c_uM", std::nullopt, {"unread:0.9"}, "l"},
    // A note in brackets between a symbol and its "=" says what it was read at.
    {"RNA sample A260 (260 nm) = 0.5, dilution 10. Concentration?", "cmb_nucleic_acid_a260", "c_ug_mL", 200.0},
    {"Protein concentration from A280: A280 (280 nm) = 0.45, eps = 43824 M-1 cm-1", "cmb_protein_concentration_a280",
     "c_uM", 10.2683},
    {"Kd = 50 nM; the antibody was stored at 4 °C. Binding free energy?", "cmb_binding_free_energy", "dG_kJ_mol",
     std::nullopt, {}, "T"},
    {"Binding free energy: Kd = 10 nM at 37 °C; the ligand was frozen at -70 °C", "cmb_binding_free_energy",
     "dG_kJ_mol", -47.502},
    {"Binding free energy: Kd = 10 nM at 37 °C, shipped at -20 °C", "cmb_binding_free_energy", "dG_kJ_mol",
     -47.502},
    {"Osmotic pressure: i = 2, c = 150 mM; stock kept at 4 °C", "cmb_osmotic_pressure", "pi_atm", std::nullopt, {},
     "T"},
    {"Osmotic pressure: i = 2, c = 150 mM, thawed at 25 °C, at 37 °C", "cmb_osmotic_pressure", "pi_atm", 7.635},
    // Measured at it, the temperature is the measurement's own, whatever
    // else was stored at another; a value after "at" is what the result is
    // taken at, never the result's.
    {"Binding free energy: Kd = 2 uM, measured at 25 °C; protein stored at -80 °C", "cmb_binding_free_energy",
     "dG_kJ_mol", -32.5298},
    {"Binding free energy: Kd = 1 nM; reagents shipped at -20 °C, assay at 30 °C", "cmb_binding_free_energy",
     "dG_kJ_mol", -52.2336},
    {"Nernst potential: z = -1, C_out = 110 mM, C_in = 10 mM; cells were kept at 37 °C and measured at 22 °C",
     "cmb_nernst_potential", "E_mV", -60.9882},
    {"Nernst potential: z = 1, C_out = 5 mM, C_in = 140 mM; recordings at 34 °C", "cmb_nernst_potential", "E_mV",
     -88.1973},
    {"dG at 25 °C for Kd = 2 uM?", "cmb_binding_free_energy", "dG_kJ_mol", -32.5298},
    {"Binding free energy at 4 °C: Kd = 3 nM", "cmb_binding_free_energy", "dG_kJ_mol", -45.2221},
    {"Kd = 5 nM for a nanobody kept at 4 °C. dG?", "cmb_binding_free_energy", "dG_kJ_mol", std::nullopt, {}, "T"},
    {"Binding free energy: Kd = 8 nM, stock solution stored frozen at -20 °C", "cmb_binding_free_energy",
     "dG_kJ_mol", std::nullopt, {}, "T"},
    // Every form of the verb says the same.
    {"Kd = 5 nM, measured at 25 °C after thawing from -20 °C. Binding free energy?", "cmb_binding_free_energy",
     "dG_kJ_mol", -47.3824},
    {"Binding free energy: Kd = 10 nM at 37 °C; the lab stores it at 4 °C", "cmb_binding_free_energy",
     "dG_kJ_mol", -47.502},
    {"Binding free energy: Kd = 8 nM, from the freezer at -80 °C", "cmb_binding_free_energy", "dG_kJ_mol",
     std::nullopt, {}, "T"},
    {"Osmotic pressure: i = 2, c = 150 mM; after storage at 4 °C", "cmb_osmotic_pressure", "pi_atm", std::nullopt,
     {}, "T"},
    {"Osmotic pressure: i = 2, c = 150 mM; freezing the stock at -20 °C", "cmb_osmotic_pressure", "pi_atm",
     std::nullopt, {}, "T"},
    {"Binding free energy: Kd = 4 nM; the shipment arrived at 4 °C", "cmb_binding_free_energy", "dG_kJ_mol",
     std::nullopt, {}, "T"},
    {"Binding free energy: Kd = 50 nM; plate incubated overnight at 25 °C", "cmb_binding_free_energy", "dG_kJ_mol",
     std::nullopt, {"T=25 °C"}, "T"},
    // The measurement's own conditions, often: offered, not placed.
    {"Binding free energy: Kd = 10 nM, incubated overnight at 4 °C", "cmb_binding_free_energy", "dG_kJ_mol",
     std::nullopt, {"T=4 °C"}},
    {"Binding free energy: Kd = 10 nM, on ice at 0 °C", "cmb_binding_free_energy", "dG_kJ_mol", std::nullopt,
     {"T=0 °C"}},
    // A diameter is offered to a radius as its half, a radius to a diameter
    // as its double; the words that say which it is are read.
    {"FRAP diffusion coefficient: t_half = 1.5 s for a bleached spot of 6 um diameter", "cmb_frap_diffusion",
     "D_um2_s", std::nullopt, {"w=3 um"}},
    {"FRAP diffusion coefficient: t_half = 1.5 s, spot radius 3 um", "cmb_frap_diffusion", "D_um2_s", 1.34189},
    {"Cell equilibration: a cell 9 um in diameter, P = 1e-6 cm/s, C_out = 10 mM, C0 = 1 mM, t = 10 s",
     "cmb_cell_equilibration", "C_in", std::nullopt, {"r=4.5 um"}},
    {"Volume and surface area of a spherical cell of radius 5 um", "cmb_cell_geometry", "V_fL", std::nullopt,
     {"d=10 um"}},
    {"Stokes-Einstein: eta = 0.89 mPa*s, particle diameter 4 nm, at 25 °C. What is D?", "cmb_stokes_einstein",
     "D_um2_s", std::nullopt, {"r=2 nm"}},
    {"Stokes-Einstein: eta = 0.89 mPa*s, r = 2 nm, at 25 °C. What is D?", "cmb_stokes_einstein", "D_um2_s",
     122.687},
    // Where the question's decimals have a comma, "5.000" is five
    // thousand: the diameter's half offered agrees with the radius placed.
    {"Stokes-Einstein: eta = 0,89 mPa*s, particle diameter 5.000 nm, at 25 °C. What is D?", "cmb_stokes_einstein",
     "D_um2_s", std::nullopt, {"r=2500 nm"}},
    {"Stokes-Einstein: eta = 0,89 mPa*s, r = 2.500 nm, at 25 °C. What is D?", "cmb_stokes_einstein", "D_um2_s",
     0.0981496},
    {"Volume of a spherical cell 10 um in diameter", "cmb_cell_geometry", "V_fL", 523.599},
    // Named a diameter before the thing measured, it is one still.
    {"FRAP: diameter of the bleach spot 4 um, t_half = 1 s. D?", "cmb_frap_diffusion", "D_um2_s", std::nullopt,
     {"w=2 um"}, "w"},
    // The whole width of a round thing is its diameter.
    {"FRAP diffusion coefficient: bleached circle 4 um across, t_half = 2 s", "cmb_frap_diffusion", "D_um2_s",
     std::nullopt, {"w=2 um"}, "w"},
    {"Cell equilibration: a cell 10 um across, P = 1e-6 cm/s, C_out = 10 mM, C0 = 1 mM, t = 10 s. C?",
     "cmb_cell_equilibration", "C", std::nullopt, {"r=5 um"}, "r"},
    {"FRAP: t_half = 1 s for a spot 2 um wide. D?", "cmb_frap_diffusion", "D_um2_s", std::nullopt, {"w=1 um"}, "w"},
    {"Centrifuge: rotor of 20 cm diameter at 5000 rpm. RCF?", "cmb_centrifuge_rcf", "RCF", std::nullopt,
     {"r=10 cm"}, "r"},
    {"Stokes-Einstein D: T = 37 °C, eta = 0.7 mPa*s, vesicle diameter 100 nm", "cmb_stokes_einstein", "D_um2_s",
     std::nullopt, {"r=50 nm"}, "r"},
    {"Surface area of a cell 15 um in diameter", "cmb_cell_geometry", "A_um2", 706.858},
    // The size after a value is that value's, no name of a list.
    {"FRAP: bleach spot 3 um in radius, t_half = 2 s. D?", "cmb_frap_diffusion", "D_um2_s", 1.00642},
};

// A value its kind alone would place: placed only where no word beside it
// names another quantity or a thing; else offered.
const WordsCase kKindOnly[] = {
    {"Nernst potential: z = 1, C_out = 5 mM, C_in = 140 mM, at 37 °C", "cmb_nernst_potential", "E_mV", -89.0587},
    {"Translation time: n_aa = 300 aa at 6 aa/s", "cmb_translation_time", "t", 50.0},
    {"Binding free energy: Kd = 10 nM at 37 °C", "cmb_binding_free_energy", "dG_kJ_mol", -47.502},
    {"Osmotic pressure: i = 2, c = 150 mM at 37 °C", "cmb_osmotic_pressure", "pi_atm", 7.635},
    {"Fick flux: D = 1e-5 cm^2/s over 10 um, C1 = 10 mM, C2 = 2 mM", "cmb_fick_flux", "J_nmol_cm2_s", 80.0},
    {"Centrifuge at 3000 rpm, rotor radius 15 cm. RCF?", "cmb_centrifuge_rcf", "RCF", 1509.63},
    // The verb of the measurement names no other thing and is read with
    // the value; an input's two words written as one are its name.
    {"Nucleic acid concentration: A260 = 0.15, dsDNA, dilution 1:100 then read in a 1 cm cuvette",
     "cmb_nucleic_acid_a260", "c_ug_mL", 750.0},
    {"Nucleic acid concentration: A260 = 0.5, dsDNA; Abs 260 nm, pathlength 10 mm", "cmb_nucleic_acid_a260",
     "c_ug_mL", 25.0},
    // A result's own symbol before a colon is a title, and words of a
    // result of another kind make no value that result's.
    {"RCF: 4000 rpm, rotor radius 12 cm", "cmb_centrifuge_rcf", "RCF", 2147.02},
    {"Relative centrifugal force: 4000 rpm, rotor radius 12 cm", "cmb_centrifuge_rcf", "RCF", 2147.02},
    {"Enzyme activity at 340 nm in a 1 cm cuvette: dA = 0.12, dt = 1 min, eps = 6220 L/(mol*cm), V_assay = 3 mL, "
     "V_enzyme = 50 uL",
     "cmb_enzyme_assay_activity", "units_per_mL", 1.15756},
    {"Nucleic acid concentration from A260: A260 = 0.42, molecule = dsDNA, in a 5 mm cuvette",
     "cmb_nucleic_acid_a260", "c_ug_mL", 42.0},
    {"Binding free energy: Kd = 10 nM, the antibody buffer at 4 °C", "cmb_binding_free_energy", "dG_kJ_mol",
     std::nullopt, {"T=4 °C"}},
    {"Osmotic pressure: i = 2, c = 150 mM, the incubator at 37 °C", "cmb_osmotic_pressure", "pi_atm", std::nullopt,
     {"T=37 °C"}},
    {"Stokes-Einstein: eta = 0.89 mPa*s, r = 2 nm, water bath at 25 °C. What is D?", "cmb_stokes_einstein",
     "D_um2_s", std::nullopt, {"T=25 °C"}},
    {"Centrifuge RCF: rpm = 12 500 rpm, tube length 10 cm", "cmb_centrifuge_rcf", "RCF", std::nullopt,
     {"r=10 cm"}},
    // The unit a result is asked in, written in two ("x g"), names nothing.
    {"RCF in x g for 8000 rpm at r = 10 cm?", "cmb_centrifuge_rcf", "RCF", 7156.76},
    {"What is the RCF in x g at 8000 rpm, r = 10 cm?", "cmb_centrifuge_rcf", "RCF", 7156.76},
    {"Diffusion time: D = 1e-7 cm^2/s, dims = 3, a vesicle of 10 um", "cmb_diffusion_time", "t", std::nullopt,
     {"x=10 um"}},
};

// Nothing dropped: the words after a ratio are read, a count in a "per"
// unit the reader cannot read is named, not placed as a bare count.
const WordsCase kNothingDropped[] = {
    {"Nucleic acid concentration from A260: A260 = 0.5, molecule = dsDNA, dilution = 1:40 in a 5 mm cuvette",
     "cmb_nucleic_acid_a260", "c_ug_mL", 2000.0},
    {"Nucleic acid concentration from A260: A260 = 0.5, molecule = dsDNA, dilution = 40 in a 5 mm cuvette",
     "cmb_nucleic_acid_a260", "c_ug_mL", 2000.0},
    {"Nucleic acid concentration from A260: A260 = 0.5, molecule = dsDNA, dilution = 1:10 in 0.5 cm path",
     "cmb_nucleic_acid_a260", "c_ug_mL", 500.0},
    {"Nucleic acid concentration from A260: A260 = 0.25, molecule = RNA, dilution = 1:50, V = 50 uL",
     "cmb_nucleic_acid_a260", "c_ug_mL", 500.0},
    // What a value was diluted in is that value's, no thing asked about.
    {"Nucleic acid concentration: A260 = 0.3, RNA, diluted 1:20 in water", "cmb_nucleic_acid_a260", "c_ug_mL",
     240.0},
    {"Nucleic acid concentration: A260 = 0.25, ssDNA, dilution = 1/200 in TE, 1 cm cuvette", "cmb_nucleic_acid_a260",
     "c_ug_mL", 1650.0},
    {"Nucleic acid: A260 = 0.2, RNA, 1:50 dilution with nuclease-free water. Concentration?",
     "cmb_nucleic_acid_a260", "c_ug_mL", 400.0},
    // "1 in b" ends at a small word as "1:b" does; a noun makes it a share.
    {"Nucleic acid concentration: A260 = 0.4, dsDNA, dilution 1 in 50 with a 0.5 cm path", "cmb_nucleic_acid_a260",
     "c_ug_mL", 2000.0},
    {"Nucleic acid concentration: A260 = 0.4, dsDNA, diluted 1 in 50 in a 0.5 cm cuvette", "cmb_nucleic_acid_a260",
     "c_ug_mL", 2000.0},
    {"Hemocytometer: counts = [45, 52, 48, 50], 1 in 50 cells were blue, dilution = 2. Cells per mL?",
     "cmb_hemocytometer_count", "cells_per_mL", std::nullopt, {"unread:50"}},
    {"Exponential growth: N0 = 3000 cells/well, td = 20 min, t = 2 h", "cmb_exponential_growth", "N", std::nullopt,
     {"unread:3000 cells"}, "N0"},
    {"PCR amplification: E = 0.92, n = 28, N0 = 5 million copies/uL", "cmb_pcr_amplification", "N", std::nullopt,
     {"unread:5 million copies"}, "N0"},
    {"Doubling time: N0 = 1e5 cells/well, N = 1e7 cells/well, t = 5 h", "cmb_doubling_time_from_counts", "td_h",
     std::nullopt, {"unread:1e5 cells"}, "N0"},
    {"PCR cycles needed: N0 = 100 copies/uL, N = 1e9, E = 0.9", "cmb_pcr_cycles_needed", "n", std::nullopt,
     {"unread:100 copies"}, "N0"},
    {"Logistic growth: N0 = 100 cells/plate, K = 1e6, r = 0.5 1/h, t = 10 h", "cmb_logistic_growth", "N",
     std::nullopt, {"unread:100 cells"}, "N0"},
    {"Exponential growth: N0 = 5e5 cells/mL, td = 30 min, t = 2 h", "cmb_exponential_growth", "N", 8e6},
    // Written with "per", quoted whole; placed by the words around it, no
    // bare count either.
    {"PCR amplification: N0 = 300 copies per uL, E = 90%, n = 30", "cmb_pcr_amplification", "N", std::nullopt,
     {"unread:300 copies per uL"}, "N0"},
    {"PCR amplification: template of 300 copies per reaction, E = 90%, n = 30. N?", "cmb_pcr_amplification", "N",
     std::nullopt, {"unread:300 copies per reaction"}, "N0"},
    {"Exponential growth: 2000 cells per well at the start, td = 20 min, t = 2 h. N?", "cmb_exponential_growth",
     "N", std::nullopt, {"unread:2000 cells per well"}, "N0"},
};

std::string text_of(const JsonValue* v) { return v != nullptr && v->as_string() != nullptr ? *v->as_string() : ""; }

// Whether the outcome offers `value` (as written) to `input`.
bool suggests(const JsonValue& out, const std::string& input, const std::string& value) {
  const JsonValue* list = out.find("suggestions");
  if (list == nullptr || !list->is_array()) return false;
  for (const JsonValue& s : *list->as_array())
    if (text_of(s.find("input")) == input && text_of(s.find("value")) == value) return true;
  return false;
}

bool quotes_unread(const JsonValue& out, const std::string& text) {
  const JsonValue* list = out.find("unread");
  if (list == nullptr || !list->is_array()) return false;
  for (const JsonValue& u : *list->as_array())
    if (text_of(&u).find(text) != std::string::npos) return true;
  return false;
}

void expect_case(const WordsCase& c) {
  SCOPED_TRACE(c.question);
  const JsonValue out = qd::ask_answer(cmb::bio_model(), c.question);
  const std::string written = qd::json_write(out);
  EXPECT_EQ(text_of(out.find("capability")), c.key) << written;
  const bool solved = text_of(out.find("outcome")) == "SOLVED";
  if (c.not_placed != nullptr) {
    const JsonValue* inputs = out.find("inputs");
    EXPECT_TRUE(inputs == nullptr || inputs->find(c.not_placed) == nullptr) << c.not_placed << " in " << written;
  }
  if (!c.meant) {
    EXPECT_FALSE(solved) << written;
    for (const std::string& n : c.named) {
      if (n.starts_with("unread:")) {
        EXPECT_TRUE(quotes_unread(out, n.substr(7))) << n << " in " << written;
      } else {
        const size_t eq = n.find('=');
        EXPECT_TRUE(suggests(out, n.substr(0, eq), n.substr(eq + 1))) << n << " in " << written;
      }
    }
    return;
  }
  const std::optional<double> v = solved ? answer_value(out, c.output) : std::nullopt;
  ASSERT_TRUE(v.has_value()) << "not answered: " << written;
  EXPECT_NEAR(*v, *c.meant, std::fabs(*c.meant) * 2e-3) << written;
}

TEST(AskValueWords, ANumberAfterAThingsNameIsPartOfTheName) {
  for (const WordsCase& c : kLabels) expect_case(c);
}

TEST(AskValueWords, WordsThatSayWhatAValueIsWinOverItsKind) {
  for (const WordsCase& c : kSaidWords) expect_case(c);
}

TEST(AskValueWords, AValueOfItsKindAloneIsOfferedWhereAWordBesideItNamesAnotherThing) {
  for (const WordsCase& c : kKindOnly) expect_case(c);
}

TEST(AskValueWords, NothingWrittenAfterAValueIsDropped) {
  for (const WordsCase& c : kNothingDropped) expect_case(c);
}

// Every span the reader's table of roles claims in a question names a row
// of the table, of either tier, and the rows of the words beside a value
// give every verdict they have: the labels', the said words' and the kind
// cases' questions read against the capability each is about.
TEST(AskValueWords, EverySpanTheReaderReportsNamesARowOfTheTable) {
  const qd::Model& model = cmb::bio_model();
  const auto rm = qd::ask_reader_model(model);
  const std::vector<std::string_view> rows = qd::span_roles_rows();
  std::set<qd::SpanRole> verdicts;
  size_t spans = 0;
  for (const std::span<const WordsCase> table : {std::span<const WordsCase>(kLabels), std::span<const WordsCase>(kSaidWords),
                                                  std::span<const WordsCase>(kKindOnly),
                                                  std::span<const WordsCase>(kNothingDropped)}) {
    for (const WordsCase& c : table) {
      const qd::Procedure* procedure = qd::model_find_by_key(model.procedures, c.key);
      ASSERT_NE(procedure, nullptr) << c.key;
      const qd::RoleReading read = qd::ask_read_question_roles(model, *rm, *procedure, qd::ask_tokenize(c.question));
      for (const qd::RoleSpan& span : read.spans) {
        EXPECT_NE(std::find(rows.begin(), rows.end(), span.row), rows.end()) << span.row << " in " << c.question;
        verdicts.insert(span.role);
        ++spans;
      }
    }
  }
  EXPECT_GT(spans, 40u);
  for (const qd::SpanRole role : {qd::SpanRole::name, qd::SpanRole::date, qd::SpanRole::elsewhere,
                                  qd::SpanRole::offered, qd::SpanRole::measured, qd::SpanRole::time_point})
    EXPECT_TRUE(verdicts.contains(role)) << static_cast<int>(role);
}

// A suggestion says what it offers, and the message names it.
TEST(AskValueWords, ASuggestionIsNamedInTheOutcomeAndItsMessage) {
  const JsonValue out =
      qd::ask_answer(cmb::bio_model(), "FRAP diffusion coefficient: t_half = 1.5 s for a bleached spot of 6 um diameter");
  const JsonValue* list = out.find("suggestions");
  ASSERT_TRUE(list != nullptr && list->is_array() && list->as_array()->size() == 1) << qd::json_write(out);
  const JsonValue& s = list->as_array()->front();
  EXPECT_EQ(text_of(s.find("input")), "w");
  EXPECT_EQ(text_of(s.find("value")), "3 um");
  EXPECT_EQ(text_of(s.find("note")), "3 um (half the 6 um diameter) could be w");
  EXPECT_NE(text_of(out.find("message")).find("3 um (half the 6 um diameter) could be w"), std::string::npos)
      << qd::json_write(out);
  EXPECT_EQ(out.find("inputs")->find("w"), nullptr);
}

// Appending a phrase that states no input to a documented question never
// changes a solved answer's numbers; a label or a date does not even stop
// it, nor a label written before it as its heading; the number of any
// other phrase may stop it, and is then named.
struct Appended {
  const char* phrase;
  const char* number;  // the phrase's number as the outcome names it
  bool keeps_solved;   // a label or a date
  bool before = false;  // written before the question, as its heading
};

const Appended kAppended[] = {
    {"Tube #12.", "12", true},
    {"Clone 4.", "4", true},
    {"Run on 3 March.", "3", true},
    {"Lot 2024-117.", "117", true},
    {"Replicate 3 of 3.", "3", true},
    {"Well B7.", "B7", true},
    {"Sample 14.", "14", true},
    {"Plated 2025-01-15.", "2025", true},
    {"Measured on March 3rd.", "3", true},
    {"Passage 12 cells.", "12", true},
    {"Patient ID 1234.", "1234", true},
    {"Sample no. 14.", "14", true},
    {"Tube 9:", "9", true, true},
    {"Sample 14, replicate 2:", "14", true, true},
    {"Well B7:", "B7", true, true},
    {"Patient ID 1234:", "1234", true, true},
    {"Week 2 samples.", "2", true},
    {"Day 4 samples.", "4", true},
    {"Day 12 of the screen.", "12", true},
    {"Hour 3 readings.", "3", true},
    {"Read at 260 nm.", "260 nm", false},
    {"Samples were stored at -20 °C.", "-20 °C", false},
};

std::vector<std::string> documented_solved_questions(const qd::Model& model) {
  std::vector<std::string> out;
  for (const JsonValue& form : model.forms) {
    if (text_of(form.find("outcome")) != "SOLVED") continue;
    out.push_back(text_of(form.find("q")));
    if (const JsonValue* checks = form.find("checks"); checks != nullptr && checks->is_array())
      for (const JsonValue& check : *checks->as_array()) out.push_back(text_of(check.find("q")));
  }
  return out;
}

TEST(AskValueWords, APhraseThatStatesNoInputNeverChangesAnAnswer) {
  const qd::Model& model = cmb::bio_model();
  size_t solved_before = 0, cases = 0, solved_after = 0;
  std::string failures;
  for (const std::string& q : documented_solved_questions(model)) {
    const JsonValue out = qd::ask_answer(model, q);
    if (text_of(out.find("outcome")) != "SOLVED") continue;
    ++solved_before;
    const JsonValue* values = out.find("answer") ? out.find("answer")->find("values") : nullptr;
    const bool ends = !q.empty() && (q.back() == '.' || q.back() == '?' || q.back() == '!');
    // With any phrase after it, the question is no longer the documented
    // wording and is read word by word: a label stops it only where that
    // reading answers it with a phrase of no number at all.
    const bool read_solved =
        text_of(qd::ask_answer(model, q + (ends ? " " : ". ") + "Thanks.").find("outcome")) == "SOLVED";
    for (const Appended& a : kAppended) {
      const std::string more_q = a.before ? a.phrase + (" " + q) : q + (ends ? " " : ". ") + a.phrase;
      ++cases;
      const JsonValue more = qd::ask_answer(model, more_q);
      const std::string written = qd::json_write(more);
      if (text_of(more.find("outcome")) != "SOLVED") {
        if (a.keeps_solved) {
          if (read_solved) failures += "stopped: " + more_q + "\n  " + written + "\n";
        } else if (written.find(a.number) == std::string::npos) {
          failures += "stopped without naming " + std::string(a.number) + ": " + more_q + "\n  " + written + "\n";
        }
        continue;
      }
      ++solved_after;
      if (values == nullptr || !values->is_array()) continue;
      for (const JsonValue& triple : *values->as_array()) {
        const std::string name = text_of(&(*triple.as_array())[0]);
        const std::optional<double> want = answer_value(out, name);
        if (!want) continue;
        const std::optional<double> got = answer_value(more, name);
        if (!got || !(std::fabs(*got - *want) <= std::fabs(*want) * 1e-9)) {
          failures += "changed " + name + ": " + more_q + "\n  " + written + "\n";
          break;
        }
      }
    }
  }
  EXPECT_GT(solved_before, 400u);
  EXPECT_TRUE(failures.empty()) << failures;
  // The generated set's count, for the record of what it answers.
  RecordProperty("solved_before", static_cast<int>(solved_before));
  RecordProperty("appended_cases", static_cast<int>(cases));
  RecordProperty("appended_solved", static_cast<int>(solved_after));
}

}  // namespace QD_UNITY_ID
}  // namespace
