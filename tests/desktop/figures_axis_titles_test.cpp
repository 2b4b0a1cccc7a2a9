// What the figures the reader sees first say on their axes, for answers
// whose descriptions state a sign convention, a form or another quantity's
// unit, and for sweeps of a value typed in a unit of the user's own: the
// convention kept beside the unit, no entry hint, a temperature in degC
// not called absolute, and like quantities on the two axes in one unit,
// their marked value and caption in it too.
#include <gtest/gtest.h>

#include "pack/units_written.h"

#include <chrono>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "data/data.h"
#include "json/json.h"
#include "solve/request.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

using desktop::data_model_table;

struct Drawn {
  std::string title, caption, x_title, y_title, marker_label, note;
};

// The figures of a request, each with its axis titles (lines joined) and
// its marker's label.
std::vector<Drawn> figures_of(const std::string& request) {
  std::vector<Drawn> out;
  JsonParseResult parsed = json_parse(figures_for_request(data_model_table().front().model(), request,
                                                          std::nullopt, [] { return std::chrono::nanoseconds(0); }));
  if (!parsed.ok() || !parsed->as_array()) return out;
  static const std::regex x_line(R"re(<text class="qdp-l" x="[^"]*" y="[^"]*" text-anchor="middle">([^<]*)</text>)re");
  static const std::regex y_line(R"re(<text class="qdp-l" transform="[^"]*" text-anchor="middle">([^<]*)</text>)re");
  static const std::regex marker(R"re(<text class="qdp-mt[^"]*" x="[^"]*" y="[^"]*" text-anchor="[^"]*">([^<]*)</text>)re");
  static const std::regex note(R"re(<text class="qdp-mt" x="[^"]*" y="20">([^<]*)</text>)re");
  auto joined = [](const std::string& svg, const std::regex& line) {
    std::string text;
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), line); it != std::sregex_iterator(); ++it) {
      text += (text.empty() ? "" : " ") + (*it)[1].str();
    }
    return text;
  };
  for (const JsonValue& f : *parsed->as_array()) {
    const std::string svg = *f.find("svg")->as_string();
    out.push_back({*f.find("title")->as_string(), *f.find("caption")->as_string(), joined(svg, x_line),
                   joined(svg, y_line), joined(svg, marker), joined(svg, note)});
  }
  return out;
}

// Whether the kind of this SI unit has a ladder of units to show it on
// ("" for none asked).
bool has_ladder(std::string_view si_unit) {
  if (si_unit.empty()) return true;
  const KindUnits* kind = units_kind_units(si_unit);
  return kind != nullptr && !kind->ladder.empty();
}

TEST(FiguresAxisTitles, SayWhatTheFigureShows) {
  const struct {
    const char* name;
    const char* request;
    size_t figure;
    const char* x_title;
    const char* y_title;
    const char* marker_label;  // empty: not checked
    const char* caption_part;  // empty: not checked
    // The SI unit of a kind the y title's unit is on the ladder of: not
    // checked while the kind has no ladder (its value then stays in SI).
    const char* laddered;
  } cases[] = {
      // A sign convention or a form the description states stays with the
      // unit: without it the sign, or the 5'-phosphate, is left open. A
      // molecular weight in the g/mol its twin states, as labs write it.
      {"the current's sign", R"~({"key":"cmb_channel_current","inputs":{"N":"1000","Po":"0.3","gamma":"2e-11","V":"-0.04","E":"-0.09"},"target":null})~",
       1, "Number of channels", "Macroscopic current, positive outward (pA)", "", "", "A"},
      {"the potential's sign", R"~({"key":"cmb_nernst_potential","inputs":{"z":"1","C_out":"5 mmol/L","C_in":"140 mmol/L","T":"37 degC"},"target":null})~",
       1, "Inside concentration (mmol/L)", "Equilibrium potential, inside minus outside (mV)", "", "", ""},
      {"the oligo's form", R"~({"key":"cmb_oligo_molecular_weight","inputs":{"seq":"ATGCATGCAT","strands":"single"},"target":null})~",
       1, "Length of the prefix of seq", "Molecular weight, 5'-phosphate (g/mol)", "your full input", "", ""},
      // A unit given as another quantity's: that one's, as it was typed
      // (a list of plain numbers has none to give).
      {"the fit's unit", R"~({"key":"cmb_michaelis_menten_nonlinear_fit","inputs":{"S":"1, 2, 5, 10, 20, 50","v":"16, 29.5, 49, 68, 79, 92"},"target":null})~",
       0, "Substrate concentrations, entry 4", "Michaelis constant (unit of S)", "", "", ""},
      // A temperature typed in degC is not called absolute, nor is the
      // hint of its conversion written. The energy on its ladder, in
      // kJ/mol.
      {"a temperature in degC", R"~({"key":"cmb_binding_free_energy","inputs":{"Kd":"10 nmol/L","T":"25 degC"},"target":null})~",
       0, "Temperature (degC)", "Standard binding free energy (kJ/mol)", "", "", "J/mol"},
      // Like quantities in the unit the user typed for what varies: the
      // inhibition constant in umol/L beside the IC50 so typed (Ki =
      // IC50 / 3 reads as a slope of 1/3), its marked value and caption
      // too; the marked value with its unit leaves no room for where it
      // stands.
      {"a constant in the user's unit", R"~({"key":"cmb_ic50_to_ki","inputs":{"IC50":"10 (umol/L)","Km":"50 (umol/L)","S":"100 (umol/L)","mode":"competitive"},"target":null})~",
       0, "Inhibitor concentration giving 50 % inhibition (\u00b5mol/L)", "Inhibition constant (\u00b5mol/L)",
       "Ki = 3.33333 \u00b5mol/L", "Marked: your IC50 = 10 \u00b5mol/L gives Ki = 3.33333 \u00b5mol/L.", ""},
      {"a time in the user's hours", R"~({"key":"cmb_doubling_time_from_counts","inputs":{"N0":"10000","N":"160000","t":"8 (h)"},"target":null})~",
       0, "Elapsed time (h)", "Doubling time (h)", "td = 2 h at t = 8 h", "gives td = 2 h.", ""},
      {"a rate in the user's 1/h", R"~({"key":"cmb_monod_growth_rate","inputs":{"mu_max":"0.72 1/h","S":"50 mg/L","Ks":"10 mg/L"},"target":null})~",
       0, "Maximum specific growth rate (1/h)", "Specific growth rate (1/h)", "mu = 0.6 1/h", "", ""},
      // Phases stated in hours: the cycle time beside them in hours too.
      {"a cycle in hours", R"~({"key":"cmb_cell_cycle_phase_durations","inputs":{"Tc":"86400","fractions":"0.45, 0.35, 0.15, 0.05"},"target":null})~",
       0, "Total cell-cycle time (h)", "G1 duration (h)", "G1_h = 10.8 h",
       "as Tc runs from 6 to 42 h", ""},
      // A y title is the quantity's name, which says which side is
      // subtracted; never its identifier.
      {"a difference's name", R"~({"key":"cmb_osmolarity_tonicity","inputs":{"c":"150","i":"2","osm_cell":"300 mmol/L"},"target":null})~",
       0, "Osmolarity of the cell interior (mOsm/L)", "Solution minus cell osmolarity (mOsm/L)", "", "", ""},
      {"a ratio's name", R"~({"key":"cmb_absorbance_ratios","inputs":{"A260":"0.9","A280":"0.5","A230":"0.42"},"target":null})~",
       0, "Absorbance at 260 nm", "A260/A280 after background subtraction", "", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Drawn> figures = figures_of(c.request);
    ASSERT_GT(figures.size(), c.figure);
    const Drawn& f = figures[c.figure];
    EXPECT_EQ(f.x_title, c.x_title);
    if (has_ladder(c.laddered)) {
      EXPECT_EQ(f.y_title, c.y_title);
    }
    if (*c.marker_label != '\0') {
      EXPECT_EQ(f.marker_label, c.marker_label);
    }
    if (*c.caption_part != '\0') {
      EXPECT_NE(f.caption.find(c.caption_part), std::string::npos) << f.caption;
    }
  }
}

// The answer note above a figure gives the plotted quantity in the unit its
// axis shows it in: "Ki = 0.003333 mol/m^3" over an axis in umol/L would
// read as a thousandfold error.
TEST(FiguresAxisTitles, TheNoteInTheUnitOfTheAxis) {
  const struct {
    const char* name;
    const char* request;
    size_t figure;
    const char* note;
    const char* y_title;  // empty: not checked
  } cases[] = {
      {"a constant in the user's umol/L", R"~({"key":"cmb_ic50_to_ki","inputs":{"IC50":"10 (umol/L)","Km":"50 (umol/L)","S":"100 (umol/L)","mode":"competitive"},"target":null})~",
       0, "Ki = 3.33333 \u00b5mol/L", ""},
      {"a time in the user's hours", R"~({"key":"cmb_doubling_time_from_counts","inputs":{"N0":"10000","N":"160000","t":"8 (h)"},"target":null})~",
       0, "td = 2 h", ""},
      {"a rate in the user's 1/h", R"~({"key":"cmb_monod_growth_rate","inputs":{"mu_max":"0.72 1/h","S":"50 mg/L","Ks":"10 mg/L"},"target":null})~",
       0, "mu = 0.6 1/h", ""},
      // Bars for each choice of the mode: the constant in the umol/L typed
      // for the IC50, on the axis and in the note.
      {"bars in the user's umol/L", R"~({"key":"cmb_ic50_to_ki","inputs":{"IC50":"10 (umol/L)","Km":"50 (umol/L)","S":"100 (umol/L)","mode":"competitive"},"target":null})~",
       1, "Ki = 3.33333 \u00b5mol/L", "Inhibition constant (\u00b5mol/L)"},
      // Where no unit was typed, on its kind's ladder: its twin output
      // Ki_uM states a unit for itself alone.
      {"bars on the ladder where no unit was typed", R"~({"key":"cmb_ic50_to_ki","inputs":{"IC50":"1e-5","Km":"5e-5","S":"1e-4","mode":"competitive"},"target":null})~",
       1, "Ki = 3.33333 nmol/L", "Inhibition constant (nmol/L)"},
      // A sweep of an input of another dimension: the plotted quantity in
      // the unit typed for one of its own, as the answer's other figures.
      {"a time in hours beside a count", R"~({"key":"cmb_doubling_time_from_counts","inputs":{"N0":"10000","N":"160000","t":"8 (h)"},"target":null})~",
       1, "td = 2 h", "Doubling time (h)"},
      {"a rate in 1/h beside a concentration", R"~({"key":"cmb_monod_growth_rate","inputs":{"mu_max":"0.72 1/h","S":"50 mg/L","Ks":"10 mg/L"},"target":null})~",
       1, "mu = 0.6 1/h", "Specific growth rate (1/h)"},
      // Nothing typed of its dimension: on its kind's ladder.
      {"the kind's lab unit where nothing was typed", R"~({"key":"cmb_channel_current","inputs":{"N":"1000","Po":"0.3","gamma":"2e-11","V":"-0.04","E":"-0.09"},"target":null})~",
       1, "I = 300 pA", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Drawn> figures = figures_of(c.request);
    ASSERT_GT(figures.size(), c.figure);
    // A current stays in A until its kind has a ladder.
    if (std::string_view(c.note).ends_with(" pA") && !has_ladder("A")) continue;
    EXPECT_NE(figures[c.figure].note.find(c.note), std::string::npos) << figures[c.figure].note;
    if (*c.y_title != '\0') {
      EXPECT_EQ(figures[c.figure].y_title, c.y_title);
    }
  }
}

// The titles the desktop shows above the figures: whole, without the hints
// of the form, and never two alike in one answer.
TEST(FiguresAxisTitles, TitlesAboveTheFigures) {
  const struct {
    const char* request;
    std::vector<std::string> titles;
  } cases[] = {
      {R"~({"key":"cmb_scatchard_fit","inputs":{"B":"16.7, 28.6, 50, 66.7, 80","F":"1, 2, 5, 10, 20"},"target":null})~",
       {"Dissociation constant as bound ligand concentrations, entry 1 varies",
        "Dissociation constant as bound ligand concentrations, entry 5 varies"}},
      {R"~({"key":"cmb_q10_temperature","inputs":{"k1":"10","T1":"25 degC","T2":"35 degC","Q10":"2"},"target":null})~",
       // The two temperatures move the answer most (its activation energy
       // with them).
       {"Rate at T2 as second temperature varies", "Rate at T2 as first temperature varies"}},
      {R"~({"key":"cmb_plate_count","inputs":{"colonies":"150","dilution":"1000000","V":"1e-07"},"target":null})~",
       {"Colony-forming units per mL of the original culture as colonies counted on the plate varies",
        "Colony-forming units per mL of the original culture as dilution factor of the plated sample varies"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.request);
    std::vector<std::string> titles;
    for (const Drawn& f : figures_of(c.request)) titles.push_back(f.title);
    EXPECT_EQ(titles, c.titles);
  }
}

}}  // namespace
}  // namespace qd
