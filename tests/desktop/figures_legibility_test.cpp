// Every worked-example figure, every synthetic figure and every figure of
// the example questions, in both themes, read as a reader would: no text
// leaves the canvas or lies on another, no marker label is crossed by a line,
// covers a mark or stands far from it unled, every text stands at least 3:1
// against what is behind it, no axis title is cut or holds a hint for a
// unit, no answer note is cut inside an item, every bar is labelled, no
// dot is cut by the plot's clip, a marker and its label on one of several
// series wear that series' colour, no leader line runs along a curve, a
// legend names every series, band and region drawn; titles whole and
// without entry hints, distinct tick labels, like quantities in one unit,
// y titles that are names, every marker label nearer its own marker than
// any other point with any leader visible in a series' colour, and, over
// the figures of one answer, distinct titles and one colour per band. Axis
// titles keep the unit and the sign convention or form their quantity's
// description states.
#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "ask/ask.h"
#include "figures/figures.h"
#include "figures/figures_context.h"
#include "figures/figures_text.h"
#include "lib.h"
#include "runtime/py_text.h"
#include "../support/figure_files.h"
#include "../support/figure_legibility.h"
#include "../support/figures_synthetic_all.h"
#include "../support/worked_figures.h"
#include "../support/worked_requests.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

using namespace qd::test;
using desktop::data_model_table;
using desktop::ModelEntry;

// The figures of one answer, by slug, and the capability that drew them.
struct DrawnAnswer {
  std::string key;
  std::vector<std::pair<std::string, std::string>> figures;  // slug, svg
};

// The sign conventions and forms the model's descriptions state: an axis
// title of such a quantity that lost them leaves its sign or its form
// undefined.
constexpr std::string_view kConventions[] = {"positive outward", "inside minus outside", "5'-phosphate",
                                              "positive into the cell"};

// A description without its parenthesised parts, in lower case, blanks
// single: what an axis title of the quantity starts with.
std::string plain_name(std::string_view text) {
  std::string out;
  int depth = 0;
  for (char c : text) {
    if (c == '(') ++depth;
    if (depth == 0) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c == ')' && depth > 0) --depth;
  }
  std::string single;
  for (char c : out) {
    if (c == ' ' && (single.empty() || single.back() == ' ')) continue;
    single += c;
  }
  while (!single.empty() && single.back() == ' ') single.pop_back();
  return single;
}

// The axis titles of a figure of a capability that name one of its inputs
// or outputs: the quantity's unit is there when its kind has one or its
// description gives it as "unit of" another, and so is the sign
// convention or form the description states.
std::vector<std::string> quantity_title_faults(const Model& model, const Procedure& procedure,
                                               const std::string& slug, const std::string& svg) {
  xmlDoc* doc = xmlReadMemory(svg.data(), static_cast<int>(svg.size()), "figure.svg", nullptr,
                              XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (doc == nullptr) return {slug + ": not XML"};
  DrawnFigureParts parts;
  collect_parts(xmlDocGetRootElement(doc), "", parts);
  xmlFreeDoc(doc);
  struct Quantity {
    const std::string* meaning;
    const std::string* kind;
  };
  std::vector<Quantity> quantities;
  for (const ProcInput& in : procedure.inputs) quantities.push_back({&in.meaning, &in.kind});
  for (const ProcOutput& out : procedure.outputs) quantities.push_back({&out.meaning, &out.kind});
  std::vector<std::string> faults;
  for (const std::vector<std::string>* lines : {&parts.x_title, &parts.y_title}) {
    const std::string title = joined_lines(*lines);
    const std::string plain = plain_name(title);
    const Quantity* named = nullptr;
    size_t longest = 0;
    for (const Quantity& q : quantities) {
      const std::string name = plain_name(*q.meaning);
      if (!name.empty() && name.size() > longest && plain.starts_with(name) &&
          (plain.size() == name.size() || plain[name.size()] == ',' || plain[name.size()] == ' ')) {
        named = &q;
        longest = name.size();
      }
    }
    if (named == nullptr) continue;
    const QuantityKind* kind = model_find_kind(model, *named->kind);
    const bool has_unit = kind != nullptr && !kind->unit.empty() && kind->unit != "1";
    const bool unit_of = named->meaning->find("(unit of ") != std::string::npos;
    if ((has_unit || unit_of) && !(title.ends_with(")") && !not_a_unit(title))) {
      faults.push_back(slug + ": the axis title \"" + title + "\" has lost the unit of \"" + *named->meaning + "\"");
    }
    for (std::string_view convention : kConventions) {
      if (named->meaning->find(convention) != std::string::npos && title.find(convention) == std::string::npos) {
        faults.push_back(slug + ": the axis title \"" + title + "\" has lost \"" + std::string(convention) +
                         "\" of \"" + *named->meaning + "\"");
      }
    }
  }
  return faults;
}

// The names of a capability's quantities that have a name of their own.
std::vector<std::string> identifiers_of(const Procedure* procedure) {
  std::vector<std::string> out;
  if (procedure == nullptr) return out;
  for (const ProcInput& in : procedure->inputs) {
    if (!in.meaning.empty() && in.meaning != in.symbol) out.push_back(in.symbol);
  }
  for (const ProcOutput& o : procedure->outputs) {
    if (!o.meaning.empty() && o.meaning != o.symbol) out.push_back(o.symbol);
  }
  return out;
}

// All faults of the answers' figures, at most a few shown in full: each
// figure in both themes, each answer's figures together, and the axis
// titles against the descriptions of the model's quantities.
void expect_legible(const std::vector<DrawnAnswer>& answers, const Model& model) {
  size_t checked = 0;
  std::vector<std::string> faults;
  auto add = [&](const std::vector<std::string>& more) { faults.insert(faults.end(), more.begin(), more.end()); };
  for (const DrawnAnswer& answer : answers) {
    const Procedure* procedure = model_find_by_key(model.procedures, answer.key);
    const std::vector<std::string> identifiers = identifiers_of(procedure);
    for (const auto& [slug, svg] : answer.figures) {
      for (bool dark : {false, true}) {
        add(legibility_faults(slug, svg, dark, identifiers));
        ++checked;
      }
      if (procedure != nullptr) add(quantity_title_faults(model, *procedure, slug, svg));
    }
    add(answer_faults(answer.figures));
  }
  EXPECT_GT(checked, 0u);
  std::string shown;
  for (size_t i = 0; i < faults.size() && i < 40; ++i) shown += faults[i] + "\n";
  EXPECT_EQ(faults.size(), 0u) << shown;
}

// The figures of one request, as the desktop's figure step draws them.
DrawnAnswer drawn_answer(const Model& model, std::string_view key, const std::string& request,
                         const std::string& name) {
  DrawnAnswer answer{std::string(key), {}};
  JsonParseResult parsed =
      json_parse(figures_for_request(model, request, std::nullopt, [] { return std::chrono::nanoseconds(0); }));
  if (!parsed.ok() || !parsed->as_array()) return answer;
  for (const JsonValue& f : *parsed->as_array()) {
    const JsonValue* slug = f.find("slug");
    const JsonValue* svg = f.find("svg");
    if (slug && slug->as_string() && svg && svg->as_string()) {
      answer.figures.emplace_back(name + ": " + *slug->as_string(), *svg->as_string());
    }
  }
  return answer;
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
      {"a label led back to its marker in the grid's faint style",
       R"(<circle class="qdp-m" cx="150" cy="200" r="6"/>)"
       R"(<line class="qdp-g" x1="154.2" y1="195.8" x2="300" y2="120"/>)"
       R"(<text class="qdp-mt" x="300" y="120" text-anchor="start">your full input</text>)",
       "is drawn in the grid's faint style"},
      {"a label led back to its marker in the series' colour",
       R"(<path class="qdp-c" d="M100,270 L300,150"/><circle class="qdp-m" cx="300" cy="150" r="6"/>)"
       R"(<line class="qdp-c" stroke-dasharray="4 3" x1="304.6" y1="153.9" x2="380" y2="218.6"/>)"
       R"(<text class="qdp-mt" x="380" y="230" text-anchor="start">v = 2</text>)",
       ""},
      {"a leader along the frame",
       R"(<rect class="qdp-f" x="96" y="44" width="408" height="234"/>)"
       R"(<path class="qdp-c" d="M100,270 L504,48"/><circle class="qdp-m" cx="504" cy="48" r="6"/>)"
       R"(<line class="qdp-c" x1="504" y1="54" x2="504" y2="148.6"/>)"
       R"(<text class="qdp-mt" x="504" y="160" text-anchor="end">N = 1.074e+11</text>)",
       "runs along the frame"},
      {"a leader on a grid line",
       R"(<line class="qdp-g" x1="300" y1="44" x2="300" y2="278"/>)"
       R"(<path class="qdp-c" d="M100,270 L300,100"/><circle class="qdp-m" cx="300" cy="100" r="6"/>)"
       R"(<line class="qdp-c" x1="300" y1="106" x2="300" y2="188.6"/>)"
       R"(<text class="qdp-mt" x="300" y="200" text-anchor="middle">v = 2</text>)",
       "lies on a grid line"},
      {"a label beside another length's point",
       R"(<circle class="qdp-d" cx="300" cy="220" r="3"/><circle class="qdp-m" cx="400" cy="150" r="6"/>)"
       R"(<line class="qdp-c" x1="396" y1="155" x2="331" y2="228.6"/>)"
       R"(<text class="qdp-mt" x="250" y="240" text-anchor="start">your full</text>)",
       "from another point"},
      {"a label beside its own point among others",
       R"(<circle class="qdp-d" cx="300" cy="220" r="3"/><circle class="qdp-m" cx="400" cy="150" r="6"/>)"
       R"(<text class="qdp-mt" x="410" y="140" text-anchor="start">v = 2</text>)",
       ""},
      {"a root's label nearer the other root",
       R"(<circle class="qdp-m qdp-d" cx="309" cy="161" r="6"/><circle class="qdp-m qdp-d2" cx="235" cy="161" r="6"/>)"
       R"(<text class="qdp-mt qdp-d" x="340" y="142" text-anchor="start">x1 = 5</text>)"
       R"(<text class="qdp-mt qdp-d2" x="262" y="142" text-anchor="start">x2 = 1</text>)",
       "from another point"},
      {"a title with an entry hint",
       R"(<title>Rate at T2 as second temperature (degC is converted) varies</title>)",
       "holds the entry hint"},
      {"a caption quoting a tolerance hint",
       R"(<desc>Shaded by hypertonic, hypotonic or isotonic (within 1 %): hypertonic, isotonic.</desc>)",
       "the caption"},
      {"a caption quoting an example",
       R"(<desc>Shaded by dilution factor (e.g. 1e6): low, high.</desc>)", "the caption"},
      {"a caption keeping a sign convention",
       R"(<desc>Shaded by equilibrium potential, inside minus outside: low, high.</desc>)", ""},
      {"a legend entry with a range",
       R"(<text class="qdp-lt" x="300" y="20" text-anchor="middle">efficiency (0 to 1)</text>)",
       "holds the entry hint"},
      {"a title cut where it names what varies",
       R"(<title>Colony-forming units per mL of the original c... as colonies counted varies</title>)",
       "is cut"},
      {"a whole title", R"(<title>Inhibition constant as Michaelis constant varies</title>)", ""},
      {"a temperature in degC called absolute",
       R"(<text class="qdp-l" x="300" y="326" text-anchor="middle">Absolute temperature (degC)</text>)",
       "calls a temperature in degC absolute"},
      {"an axis title with an example after a comma",
       R"(<text class="qdp-l" x="300" y="326" text-anchor="middle">Van 't Hoff factor, e.g. 2 for NaCl</text>)",
       "holds the entry hint"},
      {"like quantities in two units, each its own",
       R"(<text class="qdp-l" x="300" y="326" text-anchor="middle">Inhibitor concentration (umol/L)</text>)"
       R"~(<text class="qdp-l" transform="translate(16,161.0) rotate(-90)" text-anchor="middle">Ki (nmol/L)</text>)~",
       ""},
      {"a note in SI over axes in the user's unit",
       R"(<text class="qdp-mt" x="96" y="20">Ki = 0.003333 mol/m^3</text>)"
       R"(<text class="qdp-l" x="300" y="326" text-anchor="middle">Inhibitor concentration (umol/L)</text>)"
       R"~(<text class="qdp-l" transform="translate(16,161.0) rotate(-90)" text-anchor="middle">Ki (umol/L)</text>)~",
       "over axes in"},
      {"a note in the axes' unit",
       R"(<text class="qdp-mt" x="96" y="20">Ki = 3.333 umol/L;  Ki_uM = 3.333</text>)"
       R"(<text class="qdp-l" x="300" y="326" text-anchor="middle">Inhibitor concentration (umol/L)</text>)"
       R"~(<text class="qdp-l" transform="translate(16,161.0) rotate(-90)" text-anchor="middle">Ki (umol/L)</text>)~",
       ""},
      {"seconds against a duration in hours",
       R"(<text class="qdp-l" x="300" y="326" text-anchor="middle">Total cell-cycle time (10^3 s)</text>)"
       R"~(<text class="qdp-l" transform="translate(16,161.0) rotate(-90)" text-anchor="middle">G1 duration in hours</text>)~",
       ""},
      {"hours against a duration in hours",
       R"(<text class="qdp-l" x="300" y="326" text-anchor="middle">Total cell-cycle time (h)</text>)"
       R"~(<text class="qdp-l" transform="translate(16,161.0) rotate(-90)" text-anchor="middle">G1 duration in hours</text>)~",
       ""},
      {"a y title that is an identifier",
       R"~(<text class="qdp-l" transform="translate(16,161.0) rotate(-90)" text-anchor="middle">ratio_260_280</text>)~",
       "is an identifier"},
      {"tick labels alike",
       R"(<text class="qdp-t" x="90" y="100" text-anchor="end">2303</text>)"
       R"(<text class="qdp-t" x="90" y="150" text-anchor="end">2303</text>)",
       "stands twice on one axis"},
      {"a unit named by another quantity",
       R"(<text class="qdp-l" x="300" y="326" text-anchor="middle">Michaelis constant (unit of S)</text>)", ""},
      {"a sign convention beside the unit",
       R"(<text class="qdp-l" x="300" y="326" text-anchor="middle">Equilibrium potential, inside minus outside (mV)</text>)",
       ""},
      {"a formula's own parentheses",
       R"(<text class="qdp-l" x="300" y="326" text-anchor="middle">Single open-channel current gamma (V - E) (A)</text>)",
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
      {"a legend name cut short",
       R"(<path class="qdp-c" d="M100,200 L500,100"/><path class="qdp-c2" d="M100,100 L500,250"/>)"
       R"(<rect class="qdp-b" x="250" y="28" width="12" height="10"/><text class="qdp-lt" x="266" y="37">Complex concentrati…</text>)"
       R"(<rect class="qdp-b2" x="420" y="28" width="12" height="10"/><text class="qdp-lt" x="436" y="37">b</text>)",
       "is a name cut short"},
      {"a legend inside the plot, its name on two lines",
       R"(<path class="qdp-c" d="M100,200 L500,250"/><path class="qdp-c2" d="M100,210 L500,260"/>)"
       R"(<rect class="qdp-b" x="300" y="60" width="12" height="10"/><text class="qdp-lt" x="316" y="69">Inside permeant anion</text>)"
       R"(<text class="qdp-lt" x="316" y="84">concentration</text>)"
       R"(<rect class="qdp-b2" x="300" y="93" width="12" height="10"/><text class="qdp-lt" x="316" y="102">b</text>)",
       ""},
      {"a bar name cut short",
       R"(<rect class="qdp-f" x="96" y="44" width="408" height="234"/>)"
       R"(<rect class="qdp-b" x="150" y="100" width="59.0" height="178"/>)"
       R"(<text class="qdp-t" x="180" y="298" text-anchor="middle">Phosphat…</text>)",
       "is a name cut short"},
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

// The checks over the figures of one answer, on small documents.
TEST(FiguresLegibility, TheAnswerChecksFindEachFault) {
  auto figure = [](const std::string& title, const std::string& band_a, const std::string& band_b) {
    return R"(<svg xmlns="http://www.w3.org/2000/svg" width="520" height="340"><title>)" + title +
           R"(</title><path class="qdp-c" d="M100,200 L500,100"/>)"
           R"(<rect class="qdp-s" x="300" y="28" width="12" height="10"/><text class="qdp-lt" x="316" y="37">)" +
           band_a + R"(</text><rect class="qdp-s2" x="400" y="28" width="12" height="10"/>)"
           R"(<text class="qdp-lt" x="416" y="37">)" + band_b + "</text></svg>";
  };
  const struct {
    const char* name;
    std::vector<std::pair<std::string, std::string>> figures;
    std::string fault;  // empty: none
  } cases[] = {
      {"two titles alike",
       {{"a", figure("Dissociation constant as bound ligand concentrations, e...", "x", "y")},
        {"b", figure("Dissociation constant as bound ligand concentrations, e...", "x", "y")}},
       "shares the title"},
      {"one colour, two classes",
       {{"a", figure("Osmolarity as c varies", "hypertonic", "isotonic")},
        {"b", figure("Osmolarity as osm_cell varies", "hypotonic", "isotonic")}},
       "in colour"},
      {"one class, two colours",
       {{"a", figure("Osmolarity as c varies", "hypertonic", "isotonic")},
        {"b", figure("Osmolarity as osm_cell varies", "isotonic", "hypertonic")}},
       "in colour"},
      {"each class in its own colour throughout",
       {{"a", figure("Osmolarity as c varies", "hypertonic", "isotonic")},
        {"b", figure("Osmolarity as osm_cell varies", "hypertonic", "isotonic")}},
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> got = answer_faults(c.figures);
    if (c.fault.empty()) {
      EXPECT_TRUE(got.empty()) << got.front();
    } else {
      ASSERT_FALSE(got.empty());
      EXPECT_NE(got.front().find(c.fault), std::string::npos) << got.front();
    }
  }
}

TEST(FiguresLegibility, EveryWorkedFigureReadsInBothThemes) {
  std::vector<DrawnAnswer> answers;
  size_t count = 0;
  for (const WorkedFigure& f : worked_figures()) {
    if (answers.empty() || answers.back().key != f.key) answers.push_back(DrawnAnswer{f.key, {}});
    answers.back().figures.emplace_back(f.slug, f.svg);
    ++count;
  }
  EXPECT_GT(count, cmb::bio_model().procedures.size());  // most draw more than one
  expect_legible(answers, cmb::bio_model());
}

TEST(FiguresLegibility, EverySyntheticFigureReadsInBothThemes) {
  std::vector<DrawnAnswer> answers;
  for (const SyntheticKind& kind : synthetic_kinds()) {
    for (const SyntheticRequest& r : kind.requests()) {
      DrawnAnswer answer{r.key, {}};
      for (const Figure& f : figures_plan(
               synthetic_all_model(), r.key, r.items, std::nullopt, std::nullopt, std::nullopt,
               std::nullopt, [] { return std::chrono::nanoseconds(0); })) {
        answer.figures.emplace_back(std::string(kind.name) + " " + r.name + " " + f.slug, f.svg);
      }
      answers.push_back(std::move(answer));
    }
  }
  expect_legible(answers, synthetic_all_model());
}

// Every figure the example questions draw, with their inputs as the
// question reader writes them ("26 (umol/L)").
TEST(FiguresLegibility, EveryExampleQuestionsFigureReadsInBothThemes) {
  const Model& model = data_model_table().front().model();
  std::vector<std::string> questions;
  for (const Procedure& p : model.procedures) questions.insert(questions.end(), p.questions.begin(), p.questions.end());
  for (const Formula& f : model.formulas) questions.insert(questions.end(), f.examples.begin(), f.examples.end());
  std::vector<DrawnAnswer> answers;
  size_t count = 0;
  for (const std::string& question : questions) {
    const JsonValue out = ask_answer(model, question);
    const JsonValue* outcome = out.find("outcome");
    const JsonValue* request = out.find("request");
    const JsonValue* key = request == nullptr ? nullptr : request->find("key");
    if (outcome == nullptr || outcome->as_string() == nullptr || *outcome->as_string() != "SOLVED" ||
        key == nullptr || key->as_string() == nullptr) {
      continue;
    }
    answers.push_back(drawn_answer(model, *key->as_string(), json_write(*request), question));
    count += answers.back().figures.size();
  }
  EXPECT_GT(count, 150u);
  expect_legible(answers, model);
}

// Prefix sweeps of sequences a user might paste: random ones of 10 to 60
// letters (seeded, so that every run draws the same), through every
// capability whose sequence answer is swept by its prefixes. The last point
// is the user's full input and its label stands by it, not by the point of
// a shorter prefix.
TEST(FiguresLegibility, PrefixSweepsOfRandomSequencesRead) {
  const Model& model = data_model_table().front().model();
  const struct {
    const char* key;
    const char* letters;
    size_t least;  // the shortest sequence the capability takes
    const char* rest;  // the other inputs of the request
  } capabilities[] = {
      {"cmb_gc_content", "ACGT", 10, ""},
      {"cmb_tm_basic", "ACGT", 14, ""},
      {"cmb_tm_wallace", "ACGT", 10, ""},
      {"cmb_oligo_extinction_coefficient", "ACGT", 10, ""},
      {"cmb_oligo_molecular_weight", "ACGT", 10, R"(,"strands":"single")"},
      {"cmb_tm_salt_adjusted", "ACGT", 14, R"(,"Na":"50 mmol/L")"},
      {"cmb_translate", "ACGU", 10, ""},
  };
  std::mt19937 random(55);  // fixed: the same sequences every run
  std::vector<DrawnAnswer> answers;
  size_t prefix_sweeps = 0;
  for (size_t i = 0; i < 126; ++i) {
    const auto& c = capabilities[i % std::size(capabilities)];
    const size_t length = std::max<size_t>(c.least, 10 + random() % 51);
    std::string seq;
    for (size_t k = 0; k < length; ++k) seq += c.letters[random() % 4];
    const std::string request =
        std::string(R"({"key":")") + c.key + R"(","inputs":{"seq":")" + seq + "\"" + c.rest + R"(},"target":null})";
    answers.push_back(drawn_answer(model, c.key, request, std::string(c.key) + " " + seq));
    for (const auto& [slug, svg] : answers.back().figures) {
      prefix_sweeps += svg.find("for growing prefixes of") != std::string::npos;
    }
  }
  EXPECT_GE(prefix_sweeps, 100u);
  expect_legible(answers, model);
}

// Every worked example with all of its numbers scaled together, a little
// and far (a hundredth to a millionth of them, a hundred to a million times
// them): ranges so narrow against their values that four digits no longer
// tell the ticks apart, tiny and huge axes, labels among steep curves. What
// the inputs admit is drawn and read in the light theme (the text and the
// marks are what such inputs move; the inks are the same as above).
TEST(FiguresLegibility, FiguresOfScaledWorkedInputsRead) {
  const Model& model = cmb::bio_model();
  size_t drawn = 0;
  std::vector<std::string> faults;
  for (const WorkedRequest& r : worked_requests(model)) {
    for (double factor : {1e-6, 1e-2, 1e2, 1e6}) {
      InputItems items;
      for (const InputItem& item : r.items) {
        InputValue value = item.value;
        if (const double* x = item.value.as_float()) value = InputValue::from_float(*x * factor);
        if (const std::string* t = item.value.as_text()) {
          if (const auto read = figures_parse_number_prefix(*t)) {
            value = InputValue::from_text(num_float_repr(read->first * factor) +
                                          (read->second.empty() ? "" : " " + read->second));
          }
        }
        items.push_back({item.name, std::move(value)});
      }
      std::vector<std::pair<std::string, std::string>> figures;
      for (const Figure& f : figures_plan(model, r.key, items, std::nullopt, std::nullopt, std::nullopt,
                                          std::nullopt, [] { return std::chrono::nanoseconds(0); })) {
        const std::string slug = f.slug + " x" + num_float_repr(factor);
        const std::vector<std::string> more = legibility_faults(slug, f.svg, false);
        faults.insert(faults.end(), more.begin(), more.end());
        figures.emplace_back(slug, f.svg);
        ++drawn;
      }
      const std::vector<std::string> more = answer_faults(figures);
      faults.insert(faults.end(), more.begin(), more.end());
    }
  }
  EXPECT_GT(drawn, 400u);
  std::string shown;
  for (size_t i = 0; i < faults.size() && i < 40; ++i) shown += faults[i] + "\n";
  EXPECT_EQ(faults.size(), 0u) << shown;
}

// The worked inputs as users type them in units of their own (mM, uM, nM,
// mL, uL, h, min, degC), two ways each: like quantities on the two axes of
// a figure in one unit, notes in the axes' unit, every other rule as for
// the worked figures, in both themes.
TEST(FiguresLegibility, FiguresOfInputsTypedInUsersUnitsRead) {
  const Model& model = cmb::bio_model();
  static constexpr const char* kTyped[][2] = {
      {"mM", "uM"}, {"nM", "mM"}, {"mL", "uL"}, {"h", "min"}, {"degC", "degC"}, {"1/h", "1/min"}};
  size_t drawn = 0, retyped = 0;
  std::vector<std::string> faults;
  for (const WorkedRequest& r : worked_requests(model)) {
    const std::vector<FigureInputRecord> records = figures_input_records(model, r.key);
    for (size_t way = 0; way < 2; ++way) {
      InputItems items;
      bool changed = false;
      for (const InputItem& item : r.items) {
        InputValue value = item.value;
        const FigureInputRecord* record = figures_find_record(records, item.name);
        // A number in the input's unit, or a text "5" or "5 mmol/L".
        std::optional<double> x;
        std::string unit = record != nullptr ? record->unit : std::string();
        if (const double* f = item.value.as_float()) x = *f;
        if (const std::string* t = item.value.as_text()) {
          if (const auto read = figures_parse_number_prefix(*t)) {
            x = read->first;
            if (!read->second.empty()) unit = read->second;
          }
        }
        const UnitResult from = units_parse_unit(unit.empty() ? "1" : unit);
        if (x && record != nullptr && record->type != "integer" && from.ok() && !from->dim.is_none()) {
          for (const auto& pair : kTyped) {
            const UnitResult to = units_parse_unit(pair[way]);
            if (!to.ok() || to->dim != from->dim) continue;
            const double typed = (*x * from->scale + from->offset - to->offset) / to->scale;
            value = InputValue::from_text(num_float_repr(typed) + " " + pair[way]);
            changed = true;
            break;
          }
        }
        items.push_back({item.name, std::move(value)});
      }
      if (!changed) continue;
      ++retyped;
      std::vector<std::pair<std::string, std::string>> figures;
      for (const Figure& f : figures_plan(model, r.key, items, std::nullopt, std::nullopt, std::nullopt,
                                          std::nullopt, [] { return std::chrono::nanoseconds(0); })) {
        const std::string slug = f.slug + " typed " + std::to_string(way + 1);
        for (bool dark : {false, true}) {
          const std::vector<std::string> more = legibility_faults(slug, f.svg, dark);
          faults.insert(faults.end(), more.begin(), more.end());
        }
        figures.emplace_back(slug, f.svg);
        ++drawn;
      }
      const std::vector<std::string> more = answer_faults(figures);
      faults.insert(faults.end(), more.begin(), more.end());
    }
  }
  EXPECT_GT(retyped, 20u);
  EXPECT_GT(drawn, 40u);
  std::string shown;
  for (size_t i = 0; i < faults.size() && i < 40; ++i) shown += faults[i] + "\n";
  EXPECT_EQ(faults.size(), 0u) << shown;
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
    const JsonParseResult read = json_parse(request);
    ASSERT_TRUE(read.ok() && read->find("key") && read->find("key")->as_string());
    DrawnAnswer answer{*read->find("key")->as_string(), {}};
    for (const JsonValue& f : *parsed->as_array()) {
      const JsonValue* slug = f.find("slug");
      const JsonValue* svg = f.find("svg");
      ASSERT_TRUE(slug && slug->as_string() && svg && svg->as_string());
      expect_figure_document(*svg->as_string());
      answer.figures.emplace_back(*slug->as_string(), *svg->as_string());
    }
    EXPECT_EQ(!answer.figures.empty(), draws);
    if (!answer.figures.empty()) expect_legible({answer}, entry.model());
  }
}

}}  // namespace
}  // namespace qd
