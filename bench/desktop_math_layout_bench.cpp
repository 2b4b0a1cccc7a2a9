// Typesetting speed. The capability page lays its formulas out afresh every
// frame, and the self-test measures the whole index at once: 94 equations
// and 127 condition formulas should be laid out well within one frame
// (16.7 ms). The formulas below stand in for the index's: every node kind,
// at the index's sizes (21 for equations in display style, 15.5 for
// conditions in text style).
#include <benchmark/benchmark.h>

#include <imgui.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fonts.h"
#include "json/json.h"
#include "math/math_layout.h"
#include "math/math_tree.h"
#include "math/math_widget.h"

namespace qd::desktop {
namespace {

const char* const kEquations[] = {
    // c = A260 × F × DF / ℓ
    R"j(["g",[["i","c"],["o","="],["_",["i","A"],["g",[["n","260"]]]],["o","×"],["i","F"],["o","×"],["i","D"],["i","F"],["o","/"],["i","ℓ"]]])j",
    // Michaelis-Menten with competitive inhibition
    R"j(["g",[["i","v"],["o","="],["f",["g",[["_",["i","V"],["r","max"]],["d","[","]",["i","S"]]]],["g",[["_",["i","K"],["i","m"]],["d","(",")",["g",[["n","1"],["o","+"],["f",["d","[","]",["i","I"]],["_",["i","K"],["i","i"]]]]]],["o","+"],["d","[","]",["i","S"]]]]]]])j",
    // Nernst potential
    R"j(["g",[["i","E"],["o","="],["f",["g",[["i","R"],["i","T"]]],["g",[["i","z"],["i","F"]]]],["r","ln"],["d","(",")",["f",["_",["d","[","]",["i","X"]],["r","o"]],["_",["d","[","]",["i","X"]],["r","i"]]]]]])j",
    // Nearest-neighbour melting temperature
    R"j(["g",[["_",["i","T"],["i","m"]],["o","="],["f",["^",["r","ΔH"],["r","°"]],["g",[["^",["r","ΔS"],["r","°"]],["o","+"],["i","R"],["r","ln"],["d","(",")",["f",["_",["i","C"],["i","T"]],["n","4"]]]]]],["o","−"],["n","273.15"],["s",1],["t","with"],["s",0.25],["^",["r","ΔG"],["r","°"]],["o","="],["^",["r","ΔH"],["r","°"]],["o","−"],["i","T"],["^",["r","ΔS"],["r","°"]]]])j",
    // Logistic growth
    R"j(["g",[["i","N"],["d","(",")",["i","t"]],["o","="],["f",["i","K"],["g",[["n","1"],["o","+"],["f",["g",[["i","K"],["o","−"],["_",["i","N"],["n","0"]]]],["_",["i","N"],["n","0"]]],["^",["i","e"],["g",[["o","−"],["i","r"],["i","t"]]]]]]]]])j",
    // Henderson-Hasselbalch
    R"j(["g",[["r","pH"],["o","="],["r","p"],["_",["i","K"],["r","a"]],["o","+"],["_",["r","log"],["n","10"]],["f",["d","[","]",["^",["r","A"],["o","−"]]],["d","[","]",["r","HA"]]]]])j",
    // Mean of a sample
    R"j(["g",[["a","bar",["i","x"]],["o","="],["f",["n","1"],["i","n"]],["^_",["L","∑",null,null],["g",[["i","i"],["o","="],["n","1"]]],["i","n"]],["_",["i","x"],["i","i"]]]])j",
    // Standard deviation
    R"j(["g",[["i","σ"],["o","="],["q",["f",["g",[["L","∑",["i","i"],null],["^",["d","(",")",["g",[["_",["i","x"],["i","i"]],["o","−"],["a","bar",["i","x"]]]]],["n","2"]]]],["g",[["i","n"],["o","−"],["n","1"]]]]]]])j",
    // Rotation matrix
    R"j(["g",[["k","R"],["o","="],["m",[[["r","cos"],["o","−"],["r","sin"]],[["r","sin"],["r",""],["r","cos"]]],"(",")"]]])j",
    // qPCR fold change
    R"j(["g",[["r","fold"],["o","="],["^",["n","2"],["g",[["o","−"],["r","ΔΔ"],["_",["i","C"],["i","t"]]]]],["p",","],["s",1],["r","ΔΔ"],["_",["i","C"],["i","t"]],["o","="],["a","hat",["r","Δ"]],["_",["i","C"],["r","t,target"]],["o","−"],["r","Δ"],["_",["i","C"],["r","t,ref"]]]])j",
    // Integral and root with index
    R"j(["g",[["i","A"],["o","="],["L","∫",["n","0"],["i","t"]],["i","k"],["d","(",")",["i","τ"]],["r","d"],["i","τ"],["p",","],["s",1],["i","r"],["o","="],["q",["f",["i","V"],["i","π"]],["n","3"]]]])j",
    // Time to reach, with a floor and a minimum
    R"j(["g",[["^",["i","t"],["r","′"]],["o","="],["L","min",["i","i"],null],["d","⌊","⌋",["f",["_",["i","t"],["i","i"]],["i","Δ"]]],["o","≥"],["n","0"]]])j",
};

const char* const kConditions[] = {
    R"j(["g",[["_",["i","A"],["g",[["n","260"]]]],["o","≥"],["n","0"],["t"," (best within 0.1-1.0)"]]])j",
    R"j(["g",[["i","dilution"],["o","≥"],["n","1"]]])j",
    R"j(["g",[["i","l"],["o",">"],["n","0"]]])j",
    R"j(["g",[["_",["i","K"],["i","m"]],["o",">"],["n","0"],["p",","],["_",["i","V"],["r","max"]],["o",">"],["n","0"]]])j",
    R"j(["g",[["n","0"],["o","<"],["i","x"],["o","<"],["n","1"]]])j",
    R"j(["g",[["f",["i","a"],["i","b"]],["o","≤"],["n","10"]]])j",
};

struct Formulas {
  std::vector<JsonValue> equations;   // 94
  std::vector<JsonValue> conditions;  // 127
};

Formulas index_like_formulas() {
  Formulas f;
  for (size_t i = 0; f.equations.size() < 94; ++i) {
    f.equations.push_back(*json_parse(kEquations[i % std::size(kEquations)]));
  }
  for (size_t i = 0; f.conditions.size() < 127; ++i) {
    f.conditions.push_back(*json_parse(kConditions[i % std::size(kConditions)]));
  }
  return f;
}

// A headless context with the interface fonts, as the self-test makes one.
struct HeadlessFonts {
  HeadlessFonts() : context(ImGui::CreateContext()) {
    fonts_install(context);
    fonts = math_font_set(*ImGui::GetIO().Fonts);
  }
  ~HeadlessFonts() { ImGui::DestroyContext(context); }
  ImGuiContext* context;
  MathFontSet fonts;
};

// The first formula that fails the check, to refuse to time a broken set.
std::optional<std::string> first_fault(const Formulas& f) {
  for (const std::vector<JsonValue>* set : {&f.equations, &f.conditions}) {
    for (const JsonValue& tree : *set) {
      if (std::optional<std::string> fault = math_check_tree(tree)) return fault;
    }
  }
  return std::nullopt;
}

// Laying out the whole index, as the page would lay out its formulas.
void BM_LayoutIndex(benchmark::State& state) {
  HeadlessFonts h;
  const Formulas f = index_like_formulas();
  if (std::optional<std::string> fault = first_fault(f)) {
    state.SkipWithError(fault->c_str());
    return;
  }
  const MathContext ctx{&h.fonts, IM_COL32_WHITE, IM_COL32_WHITE};
  for (auto _ : state) {
    for (const JsonValue& eq : f.equations) {
      benchmark::DoNotOptimize(math_layout_node(ctx, eq, MathStyle{21.0f, 21.0f, true}));
    }
    for (const JsonValue& cond : f.conditions) {
      benchmark::DoNotOptimize(math_layout_node(ctx, cond, MathStyle{15.5f, 15.5f, false}));
    }
  }
  state.SetItemsProcessed(state.iterations() * int64_t(f.equations.size() + f.conditions.size()));
}
BENCHMARK(BM_LayoutIndex)->Unit(benchmark::kMillisecond);

// The self-test's measure: check, then lay out, of every formula.
void BM_TypesetIndex(benchmark::State& state) {
  HeadlessFonts h;
  const Formulas f = index_like_formulas();
  for (const JsonValue& eq : f.equations) {
    if (MathTypesetResult r = math_typeset_value(h.fonts, eq, 21.0f); !r.ok()) {
      state.SkipWithError(r.error().c_str());
      return;
    }
  }
  for (auto _ : state) {
    for (const JsonValue& eq : f.equations) benchmark::DoNotOptimize(math_typeset_value(h.fonts, eq, 21.0f));
    for (const JsonValue& cond : f.conditions) {
      benchmark::DoNotOptimize(math_typeset_value(h.fonts, cond, 15.5f));
    }
  }
  state.SetItemsProcessed(state.iterations() * int64_t(f.equations.size() + f.conditions.size()));
}
BENCHMARK(BM_TypesetIndex)->Unit(benchmark::kMillisecond);

// One frame of the equation block in a narrow column: the widest equation
// broken into lines.
void BM_EquationLines(benchmark::State& state) {
  HeadlessFonts h;
  const JsonValue eq = *json_parse(kEquations[3]);
  const MathContext ctx{&h.fonts, IM_COL32_WHITE, IM_COL32_WHITE};
  for (auto _ : state) benchmark::DoNotOptimize(math_equation_lines(ctx, eq, 21.0f, 240.0f));
}
BENCHMARK(BM_EquationLines)->Unit(benchmark::kMicrosecond);

// Installing the fonts into a fresh context (the self-test makes several).
void BM_InstallFonts(benchmark::State& state) {
  for (auto _ : state) HeadlessFonts h;
}
BENCHMARK(BM_InstallFonts)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace qd::desktop
