// Every worked-example figure, every synthetic figure and every figure of
// the example questions, in both themes, read as a reader would: no text
// leaves the canvas or lies on another, no marker label is crossed by a line,
// covers a mark or stands far from it unled, every text stands at least 3:1
// against what is behind it, no axis title is cut or holds a hint for a
// unit, no answer note is cut inside an item, every bar is labelled, no
// dot is cut by the plot's clip, a marker and its label on one of several
// series wear that series' colour, no leader line runs along a curve, and a
// legend names every series, band and region drawn.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "ask/ask.h"
#include "figures/figures.h"
#include "lib.h"
#include "../support/figure_files.h"
#include "../support/figure_legibility.h"
#include "../support/figures_synthetic_all.h"
#include "../support/worked_figures.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

using namespace qd::test;
using desktop::data_model_table;
using desktop::ModelEntry;

// All faults of one list of figures, at most a few shown in full.
void expect_legible(const std::vector<std::pair<std::string, std::string>>& figures) {
  size_t checked = 0;
  std::vector<std::string> faults;
  for (const auto& [slug, svg] : figures) {
    for (bool dark : {false, true}) {
      const std::vector<std::string> more = legibility_faults(slug, svg, dark);
      faults.insert(faults.end(), more.begin(), more.end());
      ++checked;
    }
  }
  EXPECT_GT(checked, 0u);
  std::string shown;
  for (size_t i = 0; i < faults.size() && i < 40; ++i) shown += faults[i] + "\n";
  EXPECT_EQ(faults.size(), 0u) << shown;
}

// The checks themselves, on a small document holding one fault of each kind.
TEST(FiguresLegibility, TheChecksFindEachFault) {
  const std::string sheet =
      R"(<style>.qdp-t{fill:#85828f;font-family:monospace;font-size:14px})"
      R"(.qdp-mt{fill:#18a874;font-family:monospace;font-size:15px;font-weight:600})"
      R"(.qdp-l{fill:#7f7c8a;font-size:15px;font-weight:600}.qdp-c{fill:none;stroke:#e0306f})"
      R"(.qdp-c2{stroke:#18a874}.qdp-b{fill:#e0306f99}.qdp-m{fill:#18a874}.qdp-d{fill:#e0306f})"
      R"(.qdp-b2{fill:#18a87499}.qdp-s{fill:#e0306f40}.qdp-lt{fill:#7f7c8a;font-size:13px}</style>)";
  auto faults = [&](const std::string& body) {
    const std::string svg =
        R"(<svg class="qdp" viewBox="0 0 520 340" xmlns="http://www.w3.org/2000/svg" )"
        R"(font-family="system-ui, sans-serif" font-size="12" width="520" height="340">)" +
        sheet + body + "</svg>";
    return legibility_faults("check", svg, false);
  };
  const struct {
    const char* name;
    std::string body;
    std::string fault;  // empty: none
  } cases[] = {
      {"a clean tick", R"(<text class="qdp-t" x="200" y="298" text-anchor="middle">0.5</text>)", ""},
      {"past the right edge",
       R"(<text class="qdp-t" x="504" y="298" text-anchor="middle">3.5e-05</text>)",
       "leaves the canvas"},
      {"fused ticks",
       R"(<text class="qdp-t" x="200" y="298" text-anchor="middle">0.0001</text>)"
       R"(<text class="qdp-t" x="230" y="298" text-anchor="middle">0.00012</text>)",
       "overlaps"},
      {"a label struck through",
       R"(<path class="qdp-c" d="M100,200 L500,100"/>)"
       R"(<text class="qdp-mt" x="290" y="160" text-anchor="start">v = 2</text>)",
       "crossed by a plotted line"},
      {"a label on a marker",
       R"(<circle class="qdp-m" cx="300" cy="150" r="6"/>)"
       R"(<text class="qdp-mt" x="290" y="155" text-anchor="start">v = 2</text>)",
       "covers a mark"},
      {"grey on a pink bar",
       R"(<rect class="qdp-b" x="100" y="100" width="100" height="100"/>)"
       R"(<text class="qdp-t" x="150" y="150" text-anchor="middle">12</text>)",
       "has contrast"},
      {"a cut unit",
       R"(<text class="qdp-l" x="300" y="326" text-anchor="middle">Concentration (kg/…</text>)",
       "lost its unit"},
      {"a cut name", R"(<text class="qdp-l" x="300" y="326" text-anchor="middle">New equilibrium cell… (fL)</text>)",
       "is cut"},
      {"a hint for a unit",
       R"(<text class="qdp-l" x="300" y="326" text-anchor="middle">Dilution factor (10^6 1e6 for a 10^-6 dilution)</text>)",
       "where only a unit belongs"},
      {"a hint before the unit",
       R"(<text class="qdp-l" x="300" y="326" text-anchor="middle">Probability (e.g. 99%) (%)</text>)",
       "where only a unit belongs"},
      {"a unit and its power of ten",
       R"(<text class="qdp-l" x="300" y="326" text-anchor="middle">Volume (10^-6 m^3)</text>)", ""},
      {"a note cut in a number", R"(<text class="qdp-mt" x="96" y="20">k_per_M_s = 2.081…</text>)",
       "cut inside a number"},
      {"a note cut in a unit", R"(<text class="qdp-mt" x="96" y="20">V = 2.5 umol/…</text>)",
       "cut inside a number"},
      {"a note cut in a name", R"(<text class="qdp-mt" x="96" y="20">x = 1 mM;  concentr…</text>)",
       "cut inside a number"},
      {"a note cut by characters", R"(<text class="qdp-mt" x="96" y="20">x = 1 mM;  y = 0.01667...</text>)",
       "cut inside a number"},
      {"a label far from its marker",
       R"(<circle class="qdp-m" cx="150" cy="200" r="6"/>)"
       R"(<text class="qdp-mt" x="300" y="120" text-anchor="start">your full input</text>)",
       "without a leader line"},
      {"a label led back to its marker",
       R"(<circle class="qdp-m" cx="150" cy="200" r="6"/>)"
       R"(<line class="qdp-g" x1="154.2" y1="195.8" x2="300" y2="120"/>)"
       R"(<text class="qdp-mt" x="300" y="120" text-anchor="start">your full input</text>)",
       ""},
      {"a label beside its marker",
       R"(<circle class="qdp-m" cx="150" cy="200" r="6"/>)"
       R"(<text class="qdp-mt" x="160" y="186" text-anchor="start">v = 2</text>)",
       ""},
      {"a bar without its label",
       R"(<rect class="qdp-f" x="96" y="44" width="408" height="234"/>)"
       R"(<rect class="qdp-b" x="100" y="100" width="20" height="178"/>)"
       R"(<rect class="qdp-b" x="140" y="100" width="20" height="178"/>)"
       R"(<text class="qdp-t" x="110" y="298" text-anchor="middle">AA</text>)",
       "labels 1 of its 2 bars"},
      {"two series in each of two categories, both labelled",
       R"(<rect class="qdp-f" x="96" y="44" width="408" height="234"/>)"
       R"(<rect class="qdp-b" x="100" y="100" width="20" height="178"/>)"
       R"(<rect class="qdp-b2" x="121" y="100" width="20" height="178"/>)"
       R"(<rect class="qdp-b" x="200" y="100" width="20" height="178"/>)"
       R"(<rect class="qdp-b2" x="221" y="100" width="20" height="178"/>)"
       R"(<rect class="qdp-b" x="360" y="28" width="12" height="10"/>)"
       R"(<rect class="qdp-b2" x="400" y="28" width="12" height="10"/>)"
       R"(<text class="qdp-t" x="120" y="298" text-anchor="middle">AA</text>)"
       R"(<text class="qdp-t" x="220" y="311" text-anchor="middle">Aa</text>)",
       ""},
      {"a marker in the colour of the other series",
       R"(<path class="qdp-c" d="M100,200 L500,100"/><path class="qdp-c2" d="M100,100 L500,250"/>)"
       R"(<circle class="qdp-m" cx="300" cy="150" r="6"/>)",
       "is #18a874 on the #e0306f line"},
      {"a marker in the colour of its own series",
       R"(<path class="qdp-c" d="M100,200 L500,100"/><path class="qdp-c2" d="M100,100 L500,250"/>)"
       R"(<circle class="qdp-m qdp-d" cx="300" cy="150" r="6"/>)",
       ""},
      {"a label crossed by the dashed circle",
       R"(<circle class="qdp-c" stroke-dasharray="5 4" cx="300" cy="160" r="80"/>)"
       R"(<text class="qdp-mt" x="350" y="105" text-anchor="start">v = 2</text>)",
       "crossed by a plotted line"},
      {"a label inside the circle",
       R"(<circle class="qdp-c" stroke-dasharray="5 4" cx="300" cy="160" r="80"/>)"
       R"(<text class="qdp-mt" x="280" y="165" text-anchor="start">v = 2</text>)",
       ""},
      {"an end dot cut by the clip",
       R"(<clipPath id="k"><rect x="96" y="44" width="408" height="234"/></clipPath>)"
       R"~(<g clip-path="url(#k)"><circle class="qdp-d" cx="504.0" cy="100" r="3"/></g>)~",
       "is cut by the plot's clip"},
      {"an end dot drawn whole after the clip",
       R"(<clipPath id="k"><rect x="96" y="44" width="408" height="234"/></clipPath>)"
       R"~(<g clip-path="url(#k)"><circle class="qdp-d" cx="300" cy="100" r="3"/></g>)~"
       R"(<circle class="qdp-d" cx="504.0" cy="100" r="3"/>)",
       ""},
      {"a leader line run back along the curve",
       R"(<path class="qdp-c" d="M100,250 L300,150"/><circle class="qdp-m" cx="300" cy="150" r="6"/>)"
       R"(<line class="qdp-g" x1="294.6" y1="152.7" x2="200" y2="200"/>)",
       "units along a plotted line"},
      {"a leader line away from the curve",
       R"(<path class="qdp-c" d="M100,250 L300,150"/><circle class="qdp-m" cx="300" cy="150" r="6"/>)"
       R"(<line class="qdp-g" x1="300" y1="156" x2="300" y2="240"/>)",
       ""},
      {"a label in the other series' colour beside its marker",
       R"(<path class="qdp-c" d="M100,200 L500,100"/><path class="qdp-c2" d="M100,100 L500,250"/>)"
       R"(<circle class="qdp-m qdp-d" cx="300" cy="150" r="6"/>)"
       R"(<text class="qdp-mt" x="310" y="130" text-anchor="start">v = 2</text>)",
       "is #18a874 beside its #e0306f marker"},
      {"a label in its marker's colour",
       R"(<path class="qdp-c" d="M100,200 L500,100"/><path class="qdp-c2" d="M100,100 L500,250"/>)"
       R"(<circle class="qdp-m qdp-d" cx="300" cy="150" r="6"/>)"
       R"(<text class="qdp-mt qdp-d" x="310" y="130" text-anchor="start">v = 2</text>)",
       ""},
      {"a legend that leaves out the first series",
       R"(<path class="qdp-c" d="M100,200 L500,100"/><path class="qdp-c2" d="M100,100 L500,250"/>)"
       R"(<rect class="qdp-b2" x="460" y="28" width="12" height="10"/>)"
       R"(<text class="qdp-lt" x="476" y="37">b</text>)",
       "names 1 of its 2 series"},
      {"a legend that leaves out a band",
       R"(<rect class="qdp-s" x="96" y="44" width="100" height="234"/>)"
       R"(<path class="qdp-c" d="M100,200 L500,100"/><path class="qdp-c2" d="M100,100 L500,250"/>)"
       R"(<rect class="qdp-b" x="300" y="28" width="12" height="10"/><text class="qdp-lt" x="316" y="37">a</text>)"
       R"(<rect class="qdp-b2" x="400" y="28" width="12" height="10"/><text class="qdp-lt" x="416" y="37">b</text>)",
       "draws qdp-s without a legend entry"},
      {"bands with no legend at all",
       R"(<rect class="qdp-f" x="96" y="44" width="408" height="234"/>)"
       R"(<rect class="qdp-s" x="96" y="44" width="100" height="234"/>)",
       "draws qdp-s without a legend entry"},
      {"a legend naming every series and band",
       R"(<rect class="qdp-s" x="96" y="44" width="100" height="234"/>)"
       R"(<path class="qdp-c" d="M100,200 L500,100"/><path class="qdp-c2" d="M100,100 L500,250"/>)"
       R"(<rect class="qdp-b" x="250" y="28" width="12" height="10"/><text class="qdp-lt" x="266" y="37">a</text>)"
       R"(<rect class="qdp-b2" x="330" y="28" width="12" height="10"/><text class="qdp-lt" x="346" y="37">b</text>)"
       R"(<rect class="qdp-s" x="410" y="28" width="12" height="10"/><text class="qdp-lt" x="426" y="37">in</text>)",
       ""},
      {"a text value cut between words",
       R"(<text class="qdp-mt" x="96" y="20">t = one two three…</text>)", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> got = faults(c.body);
    if (c.fault.empty()) {
      EXPECT_TRUE(got.empty()) << got.front();
    } else {
      ASSERT_FALSE(got.empty());
      EXPECT_NE(got.front().find(c.fault), std::string::npos) << got.front();
    }
  }
}

TEST(FiguresLegibility, EveryWorkedFigureReadsInBothThemes) {
  std::vector<std::pair<std::string, std::string>> figures;
  for (const WorkedFigure& f : worked_figures()) figures.emplace_back(f.slug, f.svg);
  EXPECT_GT(figures.size(), cmb::bio_model().procedures.size());  // most draw more than one
  expect_legible(figures);
}

TEST(FiguresLegibility, EverySyntheticFigureReadsInBothThemes) {
  std::vector<std::pair<std::string, std::string>> figures;
  for (const SyntheticKind& kind : synthetic_kinds()) {
    for (const SyntheticRequest& r : kind.requests()) {
      for (const Figure& f : figures_plan(
               synthetic_all_model(), r.key, r.items, std::nullopt, std::nullopt, std::nullopt,
               std::nullopt, [] { return std::chrono::nanoseconds(0); })) {
        figures.emplace_back(std::string(kind.name) + " " + r.name + " " + f.slug, f.svg);
      }
    }
  }
  expect_legible(figures);
}

// Every figure the example questions draw, with their inputs as the
// question reader writes them ("26 (umol/L)").
TEST(FiguresLegibility, EveryExampleQuestionsFigureReadsInBothThemes) {
  const Model& model = data_model_table().front().model();
  std::vector<std::string> questions;
  for (const Procedure& p : model.procedures) questions.insert(questions.end(), p.questions.begin(), p.questions.end());
  for (const Formula& f : model.formulas) questions.insert(questions.end(), f.examples.begin(), f.examples.end());
  std::vector<std::pair<std::string, std::string>> figures;
  for (const std::string& question : questions) {
    const JsonValue out = ask_answer(model, question);
    const JsonValue* outcome = out.find("outcome");
    const JsonValue* request = out.find("request");
    if (outcome == nullptr || outcome->as_string() == nullptr || *outcome->as_string() != "SOLVED" ||
        request == nullptr) {
      continue;
    }
    JsonParseResult parsed = json_parse(figures_for_request(
        model, json_write(*request), std::nullopt, [] { return std::chrono::nanoseconds(0); }));
    if (!parsed.ok() || !parsed->as_array()) continue;
    for (const JsonValue& f : *parsed->as_array()) {
      const JsonValue* slug = f.find("slug");
      const JsonValue* svg = f.find("svg");
      if (slug && slug->as_string() && svg && svg->as_string()) {
        figures.emplace_back(question + ": " + *slug->as_string(), *svg->as_string());
      }
    }
  }
  EXPECT_GT(figures.size(), 150u);
  expect_legible(figures);
}

// Answers at the ends of the double range, reachable from the form or the
// ask box: every figure drawn has finite coordinates and reads as the rest.
TEST(FiguresLegibility, ExtremeAnswersDrawOnlyFiniteFigures) {
  const ModelEntry& entry = data_model_table().front();
  const struct {
    const char* request;
    bool draws;
  } cases[] = {
      // k2 = 3.03e+242; the sweep of T2 reaches answers beyond the doubles.
      {R"({"key":"cmb_q10_temperature","inputs":{"k1":"10","T1":"298.15 K","T2":"8320 K","Q10":"2"},"target":null})",
       true},
      // Answers past the doubles: nothing is drawn, and nothing fails.
      {R"({"key":"cmb_q10_temperature","inputs":{"k1":"1e300","T1":"298.15 K","T2":"400 K","Q10":"1e10"},"target":null})",
       false},
      {R"({"key":"cmb_q10_temperature","inputs":{"k1":"1e-300","T1":"298.15 K","T2":"200 K","Q10":"1e10"},"target":null})",
       false},
      // Curves that leave the plot by 1e33 units and more: the marker's
      // label is placed among segments whose ends no int can hold, by form
      // and as the question reader writes the rate.
      {R"({"key":"cmb_logistic_growth","inputs":{"N0":"10000","K":"1e8","r":"50 1/h","t":"10 h"},"target":null})",
       true},
      {R"~({"key":"cmb_logistic_growth","inputs":{"N0":"10000","K":"1e8","r":"50 (1/h)","t":"10 (h)"},"target":null})~",
       true},
      {R"({"key":"cmb_buffer_capacity","inputs":{"C":"100 mmol/L","pKa":"2","pH":"12"},"target":null})",
       true},
      {R"({"key":"cmb_hill_equation","inputs":{"L":"1e-9 umol/L","K":"26 umol/L","n":"2.8"},"target":null})",
       true},
  };
  for (const auto& [request, draws] : cases) {
    SCOPED_TRACE(request);
    JsonParseResult parsed = json_parse(
        figures_for_request(entry.model(), request, std::nullopt, [] { return std::chrono::nanoseconds(0); }));
    ASSERT_TRUE(parsed.ok() && parsed->as_array());
    std::vector<std::pair<std::string, std::string>> figures;
    for (const JsonValue& f : *parsed->as_array()) {
      const JsonValue* slug = f.find("slug");
      const JsonValue* svg = f.find("svg");
      ASSERT_TRUE(slug && slug->as_string() && svg && svg->as_string());
      expect_figure_document(*svg->as_string());
      figures.emplace_back(*slug->as_string(), *svg->as_string());
    }
    EXPECT_EQ(!figures.empty(), draws);
    if (!figures.empty()) expect_legible(figures);
  }
}

}}  // namespace
}  // namespace qd
