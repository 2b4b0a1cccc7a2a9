// figures_sweep_plot.cpp: from sweep records to lines, bands, the marked
// point and the title and caption that say what was varied and what was
// left out.

#include "figures/figures_sweep_plot.h"
#include "text/ascii.h"
#include "figures/figures_numbers.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "figures/figures_format.h"
#include "figures/figures_frame.h"
#include "figures/figures_shown_units.h"
#include "figures/figures_line_plot.h"
#include "figures/figures_sweep_sample.h"
#include "figures/figures_text.h"
#include "figures/figures_values.h"

namespace qd {
namespace {

// Shading with more labels than this reads as noise, not as regimes.
constexpr size_t kMaxShadeLabels = 4;

bool unit_shown(const std::string& unit) { return !unit.empty() && unit != "1"; }

// " mM" after a number, nothing for no unit or a plain ratio.
std::string unit_part(const std::string& unit) { return unit_shown(unit) ? " " + unit : ""; }

// The unit the plotted quantity's values are written in: the item's own,
// else the one its description states ("G1 duration in hours").
std::string y_unit(const NamedValue* item) {
  if (item == nullptr) return {};
  return unit_shown(item->unit) ? item->unit : item->stated_unit;
}

// The y title: the plotted quantity's label with the unit its values are
// shown in; "Value (unit)" for several lines.
std::string y_axis_title(const PlannerContext& context, const SweepSpec& spec, size_t series_count) {
  if (series_count == 0) return "";
  const ItemRef& first = spec.plotted.front();
  const NamedValue* item = figures_find_item(context.items, first.name);
  if (spec.plotted.size() == 1 || series_count == 1) {
    return figures_input_label(context.items, first);
  }
  if (!first.entry && item != nullptr && unit_shown(item->unit)) {
    return figures_template("Value ({})", {item->unit});
  }
  return "Value";
}

// Where a run of a line lies: "at S = 0.1 mM", "for S from 0.1 to 0.3 mM".
std::string run_where(const FigureLineCut& run, const std::string& element, const std::string& x_unit) {
  if (run.x_first == run.x_last) {
    return figures_template("at {} = {}{}", {element, figures_line_number(run.x_first), unit_part(x_unit)});
  }
  return figures_template("for {} from {} to {}{}", {element, figures_line_number(run.x_first),
                                                     figures_line_number(run.x_last), unit_part(x_unit)});
}

// " Cut at the frame so that the rest shows: v runs above the plot for S
// from 0.1 to 0.3 mM (up to 250 mM/s)." The runs of a trimmed line that
// its plot leaves out, at most three, the others counted.
std::string cut_sentence(std::span<const std::string> names, std::span<const FigureLineCut> cuts,
                         const std::string& element, const std::string& x_unit, const std::string& y_units) {
  constexpr size_t kRunsSaid = 3;
  std::vector<std::string> said;
  for (size_t k = 0; k < cuts.size() && k < kRunsSaid; ++k) {
    const FigureLineCut& c = cuts[k];
    const std::string where = run_where(c, element, x_unit);
    said.push_back(figures_template("{} runs {} the plot {} ({} to {}{})",
                                    {names[c.series], c.above ? "above" : "below", where,
                                     c.above ? "up" : "down", figures_line_number(c.farthest), y_units}));
  }
  std::string sentence = " Cut at the frame so that the rest shows: " + text_join(said, "; ");
  if (cuts.size() > kRunsSaid) sentence += figures_template("; and {} more", {cuts.size() - kRunsSaid});
  return sentence + ".";
}

// A sample's value as the plot draws it: 0 where it is 0 to the digits
// kept.
double shown_y(double y) { return figures_zero_to_digits(y) ? 0.0 : y; }

// The runs of a series' present points at 0, series by series, in x order
// (x_first to x_last; `farthest` unused).
std::vector<FigureLineCut> zero_runs(std::span<const SweepSeries> series) {
  std::vector<FigureLineCut> runs;
  for (size_t i = 0; i < series.size(); ++i) {
    std::optional<FigureLineCut> run;
    for (const PlotPoint& p : series[i].points) {
      if (!p.present) continue;
      if (p.y != 0.0) {
        if (run) runs.push_back(*run);
        run.reset();
        continue;
      }
      if (!run) run = FigureLineCut{i, p.x, p.x, false, 0.0};
      run->x_last = p.x;
    }
    if (run) runs.push_back(*run);
  }
  return runs;
}

// " A logarithmic axis has no 0: v is left out where it is 0 to the digits
// kept, for S from 0.1 to 0.3 mM." At most three runs, the others counted.
std::string zero_sentence(std::span<const std::string> names, std::span<const FigureLineCut> runs,
                          const std::string& element, const std::string& x_unit) {
  constexpr size_t kRunsSaid = 3;
  std::vector<std::string> said;
  for (size_t k = 0; k < runs.size() && k < kRunsSaid; ++k) {
    const FigureLineCut& r = runs[k];
    const std::string where = run_where(r, element, x_unit);
    said.push_back(names.size() == 1 ? where : figures_template("{} {}", {names[r.series], where}));
  }
  std::string sentence = figures_template(" A logarithmic axis has no 0: {} left out where {} 0 to the digits kept, ",
                                          {names.size() == 1 ? names.front() + " is" : "the values are",
                                           names.size() == 1 ? "it is" : "they are"});
  sentence += text_join(said, "; ");
  if (runs.size() > kRunsSaid) sentence += figures_template("; and {} more", {runs.size() - kRunsSaid});
  return sentence + ".";
}

}  // namespace

std::string figures_ref_display_name(const ItemRef& ref) {
  if (!ref.entry) return ref.name;
  return figures_template("{}[{}]", {ref.name, *ref.entry + 1});
}

std::optional<FigureDraft> figures_sweep_plot(SampleBudget& budget, const PlannerContext& context,
                                              const SweepSpec& spec, size_t n,
                                              FigureClassColours* colours) {
  if (spec.plotted.empty() && !spec.shading) return std::nullopt;
  const SweepSamples samples = figures_sweep_sample(budget, context, spec, n);
  const std::vector<SweepRecord>& records = samples.records;

  std::vector<const SweepRecord*> useful;
  for (const SweepRecord& r : records) {
    if (figures_sweep_record_useful(r)) useful.push_back(&r);
  }
  const bool discrete = spec.integer || spec.step.has_value();
  if (useful.size() < (discrete ? 2u : 3u)) return std::nullopt;

  // Distinct labels in order of first appearance.
  std::vector<std::string> distinct;
  for (const SweepRecord* r : useful) {
    if (r->label && std::find(distinct.begin(), distinct.end(), *r->label) == distinct.end()) {
      distinct.push_back(*r->label);
    }
  }
  const bool shading = distinct.size() >= 2 && distinct.size() <= kMaxShadeLabels;

  // An answer whose change would not show on an axis sized for its values
  // (its own rounding, a drift of a few per mille) is drawn as it is, flat
  // on that axis (the line plot's rule), and the caption says so: neither
  // stretched into a trend nor left out without a word. Where its label
  // changes meanwhile, the bands alone show what does change.
  // A value below the smallest normal double is 0 to the digits kept (an
  // exponential past its underflow) and is drawn as 0.
  bool any = false, all_finite = true, underflow = false;
  double ymin = 0.0, ymax = 0.0;
  for (const SweepRecord* r : useful) {
    for (const std::optional<double>& value : r->values) {
      if (!value) continue;
      const double y = shown_y(*value);
      underflow = underflow || y != *value;
      all_finite = all_finite && std::isfinite(y);
      if (!any || y < ymin) ymin = y;
      if (!any || y > ymax) ymax = y;
      any = true;
    }
  }
  const bool flat = any && all_finite && figures_near_flat(ymin, ymax);
  if (!any && !shading) return std::nullopt;

  // The plotted range covers the answering positions and the user's value.
  double xmin = useful.front()->position, xmax = useful.front()->position;
  for (const SweepRecord* r : useful) {
    xmin = std::min(xmin, r->position);
    xmax = std::max(xmax, r->position);
  }
  const double v = spec.value;
  double lo = xmin, hi = xmax;
  if (!std::isnan(v)) {
    lo = std::min(xmin, v);
    hi = std::max(xmax, v);
  }
  std::vector<const SweepRecord*> kept;
  for (const SweepRecord& r : records) {
    if (r.position >= lo && r.position <= hi) kept.push_back(&r);
  }

  // The plotted values are in the answer's shown units already (the
  // context's items and every sample's), and so is what varies: in its
  // group's unit, else the one typed for it.
  const NamedValue* first_item =
      spec.plotted.empty() ? nullptr : figures_find_item(context.items, spec.plotted.front().name);
  const std::string first_unit = y_unit(first_item);
  const std::optional<FigureUnitChange> x_change = figures_shown_change(context.shown, spec.input, spec.unit);
  auto shown_x = [&](double x) { return x_change ? (*x_change)(x) : x; };
  const std::string x_unit = x_change ? x_change->unit : spec.unit.empty() ? spec.shown_unit : spec.unit;

  std::vector<SweepSeries> series;
  std::vector<std::string> series_names;  // as the caption names each line
  for (size_t j = 0; j < spec.plotted.size() && !(flat && shading); ++j) {
    SweepSeries s{figures_series_name(context.items, spec.plotted[j]), {}};
    size_t present = 0;
    for (const SweepRecord* r : kept) {
      const std::optional<double> y = j < r->values.size() ? r->values[j] : std::nullopt;
      s.points.push_back(PlotPoint{y.has_value(), shown_x(r->position), shown_y(y.value_or(0.0))});
      present += y.has_value();
    }
    if (present >= 2) {
      series.push_back(std::move(s));
      series_names.push_back(figures_ref_display_name(spec.plotted[j]));
    }
  }

  std::vector<ShadeMark> shades;
  std::vector<std::string> band_order;
  if (shading) {
    for (const SweepRecord* r : kept) shades.push_back(ShadeMark{shown_x(r->position), r->label});
    if (colours != nullptr) {
      const std::vector<size_t> taken = colours->take(distinct);
      for (size_t i = 0; i < distinct.size(); ++i) {
        if (band_order.size() <= taken[i]) band_order.resize(taken[i] + 1);
        band_order[taken[i]] = distinct[i];
      }
    }
  }

  std::optional<double> yv;
  if (!spec.plotted.empty()) yv = figures_input_number(context.items, spec.plotted.front());
  const bool marked = !series.empty() && yv.has_value();
  const double shown_v = shown_x(v);
  const PlotPoint marker = marked ? PlotPoint{true, shown_v, shown_y(*yv)} : PlotPoint{};
  const std::string element = figures_element_name(spec);
  const std::string first_name =
      spec.plotted.empty() ? std::string() : figures_ref_display_name(spec.plotted.front());
  const std::string y_units = unit_part(first_unit);
  // The marked value as its line writes it.
  const std::string yv_text = marked ? figures_item_number_text(context.items, spec.plotted.front()) : std::string();
  const std::string marker_label =
      marked ? figures_template("{} = {}{} at {}", {first_name, yv_text, y_units,
                                                   figures_named_value(element, shown_v, x_unit)})
             : std::string();

  SweepSpec shown_spec = spec;
  shown_spec.unit = x_unit;
  // The axis the line plot draws: a close-up where it magnifies the values
  // (said in the title and caption, so that a change of a few per mille is
  // not read as a steep fall), and the runs of a trimmed line it cuts at
  // the frame (said in the caption).
  const std::optional<PlotAxis> y_axis =
      series.empty() ? std::nullopt : figures_line_plot_y_axis(series, marker);
  const bool close_up = y_axis && !flat && figures_axis_zoom(*y_axis, ymin, ymax) >= kFiguresCloseUp;
  const std::vector<FigureLineCut> cuts = y_axis ? figures_line_plot_cuts(series, *y_axis) : std::vector<FigureLineCut>{};
  // A logarithmic axis has no 0: the points 0 to the digits kept, and the
  // user's among them, are left out, and the caption says where.
  const bool log_y = y_axis && y_axis->log;
  const std::vector<FigureLineCut> zeros = log_y ? zero_runs(series) : std::vector<FigureLineCut>{};
  const bool marker_shown = marked && !(log_y && !(marker.y > 0.0));
  const std::string body = figures_line_plot(
      series, shades, shown_x(lo), shown_x(hi), figures_axis_title(shown_spec),
      y_axis_title(context, spec, series.size()), marker, marker_label, context.note,
      discrete, spec.log, band_order, unit_shown(x_unit) && x_unit == first_unit);

  std::string subject;
  if (!spec.plotted.empty() && marked) {
    subject = figures_quantity_name(context.items, spec.plotted.front());
  } else if (spec.shading) {
    subject = figures_capitalize(figures_without_hints(figures_item_display_name(context.items, *spec.shading)));
  }

  FigureDraft draft;
  draft.title = figures_template("{} as {} varies{}", {subject, figures_lowercase_first(figures_swept_name(shown_spec)),
                                                      close_up ? " (close-up)" : ""});
  const std::string units = unit_part(x_unit);
  std::string caption = figures_template(
      "{} as {} runs from {} to {}{}, every other input as you entered it ({} solutions).",
      {subject, element, figures_line_number(shown_x(xmin)), figures_line_number(shown_x(xmax)), units, useful.size()});
  const size_t unanswered = static_cast<size_t>(std::count_if(
      kept.begin(), kept.end(), [](const SweepRecord* r) { return !figures_sweep_record_useful(*r); }));
  if (unanswered > 0) {
    caption += figures_template(
        " Values in this range where the inputs admit no answer ({} of {}) are left out.",
        {unanswered, kept.size()});
  }
  const size_t too_long = static_cast<size_t>(
      std::count_if(samples.too_long.begin(), samples.too_long.end(),
                    [&](double p) { return p >= lo && p <= hi; }));
  if (too_long > 0) {
    caption += figures_template(" {} value{} that would take too long to compute here {} left out.",
                                {too_long, too_long == 1 ? "" : "s", too_long == 1 ? "is" : "are"});
  }
  if (marker_shown) {
    caption += figures_template(" Marked: your {} = {}{} gives {} = {}{}.",
                                {element, figures_line_number(shown_v), units, first_name, yv_text, y_units});
  } else if (marked) {
    caption += figures_template(
        " Your {} = {}{} gives {} = {}{}, 0 to the digits kept, which this logarithmic axis cannot show.",
        {element, figures_line_number(shown_v), units, first_name, yv_text, y_units});
  }
  // How much the lines change, as a share of their size.
  const double size = std::max(std::fabs(ymin), std::fabs(ymax));
  const double percent = size > 0.0 ? 100.0 * (ymax - ymin) / size : 0.0;
  const std::string change = percent < 1e-3 ? "less than 0.001" : figures_sig4(percent);
  const std::string changing = series.size() == 1 ? first_name + " changes" : "The values change";
  if (flat && !series.empty()) {
    // Values all 0 are so to the digits the engine keeps: residues of a
    // difference that cancels, or underflows, are 0 on the lines too.
    caption += ymin == ymax && ymin == 0.0
                   ? figures_template(" {} 0 over this range, to the digits kept{}, and {} drawn flat at 0.",
                                      {series.size() == 1 ? first_name + " is" : "The values are",
                                       underflow ? " (below the smallest normal double)" : "",
                                       series.size() == 1 ? "is" : "are"})
               : ymin == ymax
                   ? figures_template(" {} over this range and {} drawn flat.",
                                      {series.size() == 1 ? first_name + " does not change" : "The values do not change",
                                       series.size() == 1 ? "is" : "are"})
                   : figures_template(" {} by {}{} % over this range and {} drawn flat, on an axis {} 0.",
                                      {changing, percent < 1e-3 ? "" : "only ", change,
                                       series.size() == 1 ? "is" : "are", ymax <= 0.0 ? "up to" : "from"});
  }
  if (close_up) {
    caption += figures_template(" A close-up: {} by {} % over this range.", {changing, change});
  }
  if (!cuts.empty()) caption += cut_sentence(series_names, cuts, element, x_unit, y_units);
  if (!zeros.empty()) caption += zero_sentence(series_names, zeros, element, x_unit);
  if (shading) {
    caption += figures_template(
        " Shaded by {}: {}.",
        {figures_lowercase_first(figures_quantity_phrase(figures_item_display_name(context.items, *spec.shading))),
         text_join(distinct, ", ")});
  }
  draft.caption = std::move(caption);
  draft.body = body;
  return draft;
}

}  // namespace qd
