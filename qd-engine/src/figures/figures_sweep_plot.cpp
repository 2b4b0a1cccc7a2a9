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
#include "figures/figures_like_units.h"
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
// else the one its description states ("G1 duration in hours"), with
// whether it is the stated one.
std::pair<std::string, bool> y_unit(const NamedValue* item) {
  if (item == nullptr) return {};
  if (unit_shown(item->unit)) return {item->unit, !item->stated_unit.empty() && item->unit == item->stated_unit};
  return {item->stated_unit, !item->stated_unit.empty()};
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

  // An answer that hardly changes (its own rounding, or a drift of a few
  // ppm) is drawn as it is, flat on an axis about its value (the line
  // plot's rule), and the caption says so: neither stretched into a trend
  // nor left out without a word. Where its label changes meanwhile, the
  // bands alone show what does change.
  bool any = false, all_finite = true;
  double ymin = 0.0, ymax = 0.0;
  for (const SweepRecord* r : useful) {
    for (const std::optional<double>& y : r->values) {
      if (!y) continue;
      all_finite = all_finite && std::isfinite(*y);
      if (!any || *y < ymin) ymin = *y;
      if (!any || *y > ymax) ymax = *y;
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
  // context's items and every sample's). What varies is shown in the unit
  // typed for it; an input typed without one, beside a quantity that states
  // its unit in its name ("in hours") and so is written in no other, in
  // that one.
  const NamedValue* first_item =
      spec.plotted.empty() ? nullptr : figures_find_item(context.items, spec.plotted.front().name);
  const auto [first_unit, stated] = y_unit(first_item);
  std::optional<FigureUnitChange> x_change;
  if (figures_shown_unit(context.shown, spec.input) != nullptr) {
    x_change = figures_shown_change(context.shown, spec.input, spec.unit);
  } else if (stated) {
    x_change = figures_unit_change(spec.unit, first_unit);
  }
  auto shown_x = [&](double x) { return x_change ? (*x_change)(x) : x; };
  const std::string x_unit = x_change ? x_change->unit : spec.unit;

  std::vector<SweepSeries> series;
  for (size_t j = 0; j < spec.plotted.size() && !(flat && shading); ++j) {
    SweepSeries s{figures_series_name(context.items, spec.plotted[j]), {}};
    size_t present = 0;
    for (const SweepRecord* r : kept) {
      const std::optional<double> y = j < r->values.size() ? r->values[j] : std::nullopt;
      s.points.push_back(PlotPoint{y.has_value(), shown_x(r->position), y.value_or(0.0)});
      present += y.has_value();
    }
    if (present >= 2) series.push_back(std::move(s));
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
  const PlotPoint marker = marked ? PlotPoint{true, shown_v, *yv} : PlotPoint{};
  const std::string element = figures_element_name(spec);
  const std::string first_name =
      spec.plotted.empty() ? std::string() : figures_ref_display_name(spec.plotted.front());
  const std::string y_units = unit_part(first_unit);
  const std::string marker_label =
      marked ? figures_template("{} = {}{} at {}", {first_name, figures_sig4(*yv), y_units,
                                                   figures_named_value(element, shown_v, x_unit)})
             : std::string();

  SweepSpec shown_spec = spec;
  shown_spec.unit = x_unit;
  const std::string body = figures_line_plot(
      series, shades, shown_x(lo), shown_x(hi), figures_axis_title(shown_spec),
      y_axis_title(context, spec, series.size()), marker, marker_label, context.note,
      discrete, spec.log, band_order);

  std::string subject;
  if (!spec.plotted.empty() && marked) {
    subject = figures_quantity_name(context.items, spec.plotted.front());
  } else if (spec.shading) {
    subject = figures_capitalize(figures_without_hints(figures_item_display_name(context.items, *spec.shading)));
  }

  FigureDraft draft;
  draft.title = figures_template("{} as {} varies",
                                 {subject, figures_lowercase_first(figures_swept_name(shown_spec))});
  const std::string units = unit_part(x_unit);
  std::string caption = figures_template(
      "{} as {} runs from {} to {}{}, every other input as you entered it ({} solutions).",
      {subject, element, figures_sig4(shown_x(xmin)), figures_sig4(shown_x(xmax)), units, useful.size()});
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
  if (marked) {
    caption += figures_template(" Marked: your {} = {}{} gives {} = {}{}.",
                                {element, figures_sig4(shown_v), units, first_name, figures_sig4(*yv), y_units});
  }
  if (flat && !series.empty()) {
    const std::string share = figures_sig4(100.0 * kFiguresFlatShare);
    caption += series.size() == 1
                   ? figures_template(" {} changes by less than {} % over this range and is drawn flat.",
                                      {first_name, share})
                   : figures_template(" The values change by less than {} % over this range and are drawn flat.",
                                      {share});
  }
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
