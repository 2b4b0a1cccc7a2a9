// Rasterising a typical answer figure: 520 x 340 with axes, grid, tick
// labels, a 200-point curve and a legend, at the compute worker's scale 2.0.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "platform/figure_raster.h"

namespace {

// Every computed coordinate and tick label in the figure below goes through this one formatter.
std::string num(double v) { return qd::desktop::figure_format_2dp(v); }

// Builds the document by appending fragments in order. Some fragments end inside an open attribute
// that a later one closes, so they can't be reordered. Shapes take their colours and fonts from
// the style block by class name.
std::string typical_figure() {
  std::string s =
      R"(<svg xmlns="http://www.w3.org/2000/svg" width="520" height="340" viewBox="0 0 520 340" )"
      R"(font-family="system-ui, sans-serif"><style>)"
      R"(.qdp-bg{fill:#ffffff}.qdp-axis{stroke:#85828f;stroke-width:1}.qdp-grid{stroke:#8a879455;stroke-width:1})"
      R"(.qdp-tick{fill:#7f7c8a;font-size:11px;font-family:ui-monospace, SFMono-Regular, Menlo, monospace})"
      R"(.qdp-label{fill:#3a3845;font-weight:600;font-size:12px})"
      R"(.qdp-line{fill:none;stroke:#2a6fdb;stroke-width:2;stroke-linejoin:round}.qdp-point{fill:#d9480f})"
      R"(.qdp-legend{fill:#ffffffcc;stroke:#8a8794})"
      R"(</style><rect class="qdp-bg" x="0" y="0" width="520" height="340"/>)";
  // Six ticks on each axis span the plot area exactly: x runs from 64 to 64 + 5 * 86.4 = 496, and
  // y from 290 up to 290 - 5 * 52 = 30. The labels run from 0 to 2 and from 0 to 12.5.
  for (int i = 0; i <= 5; ++i) {
    const std::string x = num(64 + i * 86.4), y = num(290 - i * 52);
    s += R"(<line class="qdp-grid" x1=")" + x + R"(" y1="30" x2=")" + x + R"(" y2="290"/>)";
    s += R"(<line class="qdp-grid" x1="64" y1=")" + y + R"(" x2="496" y2=")" + y + R"("/>)";
    s += R"(<text class="qdp-tick" x=")" + x + R"(" y="306" text-anchor="middle">)" + num(i * 0.4) + "</text>";
    s += R"(<text class="qdp-tick" x="58" y=")" + y + R"(" text-anchor="end" dominant-baseline="middle">)" +
         num(i * 2.5) + "</text>";
  }
  s += R"(<line class="qdp-axis" x1="64" y1="290" x2="496" y2="290"/>)"
       R"(<line class="qdp-axis" x1="64" y1="30" x2="64" y2="290"/><polyline class="qdp-line" points=")";
  // The scales match the ticks: 432 px over 2 mM is 216 px per mM, and 260 px over 12.5 µM/s is
  // 20.8. At i = 100, conc is 1 and rate 8.89, giving the point (280, 105.11).
  for (int i = 0; i < 200; ++i) {
    const double conc = i * 0.01;                         // mM
    const double rate = 12.0 * conc / (0.35 + conc);      // Michaelis-Menten
    s += num(64 + conc * 216) + "," + num(290 - rate * 20.8) + " ";
  }
  // Opens by closing the points attribute. The rotated label needs the R"x( delimiter because its
  // text contains )" after rotate, which would end a plain raw string early.
  s += R"("/><circle class="qdp-point" cx="172" cy="120.4" r="4"/>)"
       R"(<rect class="qdp-legend" x="330" y="200" width="156" height="56" rx="4"/>)"
       R"(<line class="qdp-line" x1="342" y1="218" x2="366" y2="218"/>)"
       R"(<text class="qdp-label" x="374" y="222">rate v (µM/s)</text>)"
       R"(<circle class="qdp-point" cx="354" cy="240" r="4"/>)"
       R"(<text class="qdp-label" x="374" y="244">your input</text>)"
       R"(<text class="qdp-label" x="280" y="332" text-anchor="middle">substrate [S] (mM)</text>)"
       R"x(<text class="qdp-label" x="16" y="160" transform="rotate(-90 16 160)" text-anchor="middle">)x"
       R"(v (µM/s)</text></svg>)";
  return s;
}

void BM_RasterizeFigure(benchmark::State& state) {
  const std::string svg = typical_figure();
  const bool dark = state.range(0) != 0;
  // The first call in the process builds the font set-up; keep it out of
  // the measurement.
  benchmark::DoNotOptimize(qd::desktop::compute_rasterize_figure(svg, dark, 2.0f));
  for (auto _ : state) {
    auto img = qd::desktop::compute_rasterize_figure(svg, dark, 2.0f);
    // An empty result is reported as an error, so a failed drawing isn't mistaken for a fast one.
    if (!img) state.SkipWithError("figure not drawn");
    benchmark::DoNotOptimize(img);
  }
}
// Registers two runs, dark:0 and dark:1.
BENCHMARK(BM_RasterizeFigure)->Arg(0)->Arg(1)->ArgName("dark")->Unit(benchmark::kMillisecond);

// The text rewrite alone: one pass over the document.
void BM_PrepareFigureSvg(benchmark::State& state) {
  const std::string svg = typical_figure();
  for (auto _ : state) benchmark::DoNotOptimize(qd::desktop::compute_prepare_figure_svg(svg, true));
  // Throughput counts the bytes of the input SVG, not of the rewritten text.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(svg.size()));
}
BENCHMARK(BM_PrepareFigureSvg);

}  // namespace
