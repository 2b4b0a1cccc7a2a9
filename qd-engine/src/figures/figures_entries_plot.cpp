// figures_entries_plot.cpp: the against and entries forms of a list answer,
// and the table reader of list inputs.

#include "figures/figures_entries_plot.h"
#include "figures/figures_shown_units.h"
#include "text/ascii.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "figures/figures_bar_chart.h"
#include "figures/figures_choice_bars.h"
#include "figures/figures_context.h"
#include "figures/figures_format.h"
#include "figures/figures_numbers.h"
#include "figures/figures_frame.h"
#include "figures/figures_line_plot.h"
#include "figures/figures_text.h"
#include "pack/units.h"
#include "text/num_text.h"
#include "text/unicode_text.h"

namespace qd {
namespace {

// Bounds on the length of a list that figures_numeric_lists accepts. One of 1 entry or of 401
// never reaches either plot form.
constexpr size_t kListMin = 2;
constexpr size_t kListMax = 400;
// Asked only of the list that serves as the x axis; the entries form also draws lists of 2 or 3
// values.
constexpr size_t kAgainstMinPoints = 4;
// Caps the y lists of the against form and the series of the entries form alike.
constexpr size_t kMaxSeries = 3;
constexpr size_t kStemMaxPoints = 40;
constexpr size_t kDotMaxPoints = 200;
constexpr size_t kBarMaxEntries = 40;
constexpr size_t kCaptionValues = 8;
// Bounds both the rows of a table and the cells of each row.
constexpr size_t kTableMax = 40;

bool whole_numbered(const std::vector<double>& values) {
  return std::all_of(values.begin(), values.end(), figures_is_whole);
}

// "Value (unit)" for lists of one stated unit, else "Value".
std::string shared_unit_title(const std::vector<const NumericList*>& lists) {
  // Reads the front list without a test, so `lists` must not be empty. The unit "1" marks a plain
  // number and is kept out of the title, like an empty unit.
  const std::string& unit = lists.front()->item->unit;
  const bool shared = std::all_of(lists.begin(), lists.end(), [&](const NumericList* l) {
    return l->item->unit == unit;
  });
  if (!shared || unit.empty() || unit == "1") return "Value";
  return figures_template("Value ({})", {unit});
}

bool strictly_rising(const std::vector<double>& values) {
  for (size_t i = 1; i < values.size(); ++i) {
    // Equal neighbours fail, so 1, 2, 2, 3 is refused as an x axis: two points would share one x.
    // The negated comparison also refuses a NaN.
    if (!(values[i] > values[i - 1])) return false;
  }
  return true;
}

// Counts characters, not bytes, so a name with multi-byte letters is not split inside one.
std::string_view first_chars(std::string_view s, size_t n) {
  return s.substr(0, utf8_offset_of_char(s, n));
}

std::string_view last_chars(std::string_view s, size_t n) {
  const size_t count = utf8_char_count(s);
  // A short string is returned whole first, since `count - n` is unsigned and would wrap for fewer
  // than n characters.
  return count <= n ? s : s.substr(utf8_offset_of_char(s, count - n));
}

// A loose test of whether two lists belong on one chart. "conc_a" and "conc_b" share their first
// three characters, "t_max" and "c_max" their last three. Two very short names such as "x" and "y"
// pass as well, but a short one never matches a long one.
bool names_resemble(std::string_view a, std::string_view b) {
  if (a == b) return true;
  if (a.size() < 3 && b.size() < 3) return true;
  if (utf8_char_count(a) < 3 || utf8_char_count(b) < 3) return false;
  return first_chars(a, 3) == first_chars(b, 3) || last_chars(a, 3) == last_chars(b, 3);
}

// A data range made drawable: an empty or non-finite span is padded, then
// every range gets 6 % of its span at each end.
PlotAxis padded_axis(double lo, double hi, double start, double end) {
  // Written as a negation so that equal ends and NaN both land here. For lo = hi = 5 the pad is
  // 0.5, giving 4.5 to 5.5, and the margin of 0.06 widens that to 4.44 to 5.56. For 0 the pad is
  // 1, as a tenth of 0 would leave the span empty.
  if (!(hi > lo) || !std::isfinite(hi - lo)) {
    const double pad = lo == 0.0 ? 1.0 : std::fabs(lo) / 10.0;
    lo -= pad;
    hi += pad;
  }
  const double margin = 0.06 * (hi - lo);
  PlotAxis axis;
  axis.lo = lo - margin;
  axis.hi = hi + margin;
  axis.start = start;
  axis.end = end;
  return axis;
}

// Needs at least one y list, and each as long as x, because the values are paired by index.
// figures_entries_plot checks both before it calls this.
FigureDraft against_form(const PlannerContext& context, const NumericList& x,
                         const std::vector<const NumericList*>& ys) {
  const auto [x_min, x_max] = std::minmax_element(x.values.begin(), x.values.end());
  double y_lo = 0.0, y_hi = 0.0;  // 0 is always inside
  for (const NumericList* y : ys) {
    for (double v : y->values) {
      y_lo = std::min(y_lo, v);
      y_hi = std::max(y_hi, v);
    }
  }
  const PlotAxis x_axis = padded_axis(*x_min, *x_max, kPlotLeft, kPlotRight);
  // The bottom is passed as the start and the top as the end, so larger values are drawn higher.
  const PlotAxis y_axis = padded_axis(y_lo, y_hi, kPlotBottom, kPlotTop);

  const std::string x_title = figures_input_label(context.items, ItemRef{x.item->name, std::nullopt});
  // The y lists were not checked for a common unit, so with several of them the title names a unit
  // only when they all state the same one.
  const std::string y_title =
      ys.size() == 1 ? figures_input_label(context.items, ItemRef{ys[0]->item->name, std::nullopt})
                     : shared_unit_title(ys);

  std::string body;
  // SVG paints in document order: the axes go in first and the data is drawn over them.
  figures_draw_axes(body, x_axis, y_axis, x_title, y_title, context.note);
  // The foot of every stem. It lies inside the plot because the y range was started at 0: values
  // from 3 to 8 give an axis from -0.48 to 8.48.
  const double zero_px = figures_axis_map(y_axis, 0.0);
  for (size_t i = 0; i < ys.size(); ++i) {
    std::vector<PlotPoint> points;
    for (size_t k = 0; k < x.values.size(); ++k) {
      points.push_back(PlotPoint{true, x.values[k], ys[i]->values[k]});
    }
    body += figures_template(R"(<path class="{}" d="{}"/>)",
                             {figures_series_class("c", i), figures_path_data(points, x_axis, y_axis)});
    // The same index i picks the class of the path, the dots and the legend entry, which ties a
    // series to its legend line.
    const std::string dot_class = figures_series_class("d", i);
    const size_t dots = std::min(points.size(), kDotMaxPoints);
    for (size_t k = 0; k < dots; ++k) {
      const double px = figures_axis_map(x_axis, points[k].x);
      const double py = figures_axis_map(y_axis, points[k].y);
      // Tests the length of the whole list, not k, so a series has stems at all its points or at
      // none.
      if (points.size() <= kStemMaxPoints) {
        // The numbered fields reuse arguments: {0} is px again and {2} is py, which makes a
        // vertical line from zero to the point.
        body += figures_template(
            R"(<line class="qdp-g" x1="{:.1}" y1="{:.1}" x2="{0:.1}" y2="{2:.1}"/>)",
            {px, zero_px, py});
      }
      body += figures_template(R"(<circle class="{}" cx="{:.1}" cy="{:.1}" r="3.5"/>)",
                               {dot_class, px, py});
    }
  }
  // A single series is already named by the y axis title.
  if (ys.size() >= 2) {
    std::vector<LegendEntry> legend;
    for (size_t i = 0; i < ys.size(); ++i) {
      legend.push_back(LegendEntry{figures_series_name(context.items, ItemRef{ys[i]->item->name, std::nullopt}),
                                   figures_series_class("b", i)});
    }
    figures_draw_legend(body, legend);
  }

  std::vector<std::string> names;
  for (const NumericList* y : ys) names.push_back(y->item->name);
  FigureDraft draft;
  draft.body = std::move(body);
  const std::string y_name =
      ys.size() == 1 ? figures_quantity_name(context.items, ItemRef{ys[0]->item->name, std::nullopt}) : "Value";
  draft.title = figures_template(
      "{} against {}",
      {y_name, figures_lowercase_first(figures_quantity_name(context.items, ItemRef{x.item->name, std::nullopt}))});
  draft.caption =
      figures_template("The computed {} plotted against {} ({} points, from your inputs).",
                       {text_join(names, " and "), x.item->name, x.values.size()});
  return draft;
}

// The note above a plot of one list whose title names its unit in words
// ("concentration after each step in mM"): the answer's note, unless that
// shows a like quantity in another unit (C_final = 100 umol/L), which
// beside this axis would read a thousand times off; then the list's own,
// in the unit the axis names.
std::string note_beside(const PlannerContext& context, const NamedValue& plotted) {
  // The units as the answer shows them, read once for it.
  const ShownUnit* stated = plotted.stated_unit.empty() ? nullptr : units_shown_find(context.shown, plotted.name);
  // No stated unit, or none among the shown units, leaves nothing to compare, and the answer's
  // note stands.
  if (stated == nullptr) return context.note;
  for (const NamedValue& item : context.items) {
    // item_note opens a named note with "name = ", so this finds the items the note quotes by
    // name.
    if (context.note.find(item.name + " = ") == std::string::npos) continue;
    const ShownUnit* unit = units_shown_find(context.shown, item.name);
    // Only the same dimension at another scale can mislead, as with mM beside umol/L. A time
    // beside a concentration, or two units of equal scale, is passed over.
    if (unit == nullptr || unit->unit.dim != stated->unit.dim || unit->unit.scale == stated->unit.scale) continue;
    // Works on a copy, so the context keeps its unit. As the only item handed to
    // figures_answer_note, it cannot be joined by a second one.
    NamedValue own = plotted;
    own.unit = plotted.stated_unit;
    const std::string note = figures_answer_note(std::span(&own, 1), own.name, {});
    return note.empty() ? context.note : note;
  }
  return context.note;
}

// The first list is the reference: it sets the number of entries, the unit and the kind of name
// that further series must match. `lists` must not be empty.
FigureDraft entries_form(const PlannerContext& context, const std::vector<NumericList>& lists) {
  const NumericList& reference = lists.front();
  std::vector<const NumericList*> shown;
  EntrySeriesIterator next(lists, reference, kMaxSeries);
  while (const NumericList* l = next.next()) shown.push_back(l);
  const size_t n = reference.values.size();

  std::vector<std::string> labels;
  for (const NamedValue& item : context.items) {
    const JsonArray* a = item.value.as_array();
    // Only a list made entirely of strings, one for each entry, can label the bars; the first such
    // item wins. Otherwise the entries are numbered from 1.
    if (a == nullptr || a->size() != n ||
        !std::all_of(a->begin(), a->end(), [](const JsonValue& v) { return v.is_string(); })) {
      continue;
    }
    for (const JsonValue& v : *a) labels.push_back(*v.as_string());
    break;
  }
  if (labels.empty()) {
    for (size_t k = 1; k <= n; ++k) labels.push_back(std::to_string(k));
  }

  std::string y_title;
  if (shown.size() == 1) {
    y_title = figures_input_label(context.items, ItemRef{reference.item->name, std::nullopt});
  } else {
    // The reference's unit can stand for all series here, since EntrySeriesIterator admits only
    // lists in that same unit.
    const std::string& unit = reference.item->unit;
    y_title = figures_template(
        "Value{}", {unit.empty() || unit == "1" ? std::string() : figures_template(" ({})", {unit})});
  }

  const std::string note = shown.size() == 1 ? note_beside(context, *reference.item) : context.note;
  FigureDraft draft;
  if (n <= kBarMaxEntries) {
    std::vector<BarSeries> series;
    for (const NumericList* l : shown) {
      series.push_back(BarSeries{figures_series_name(context.items, ItemRef{l->item->name, std::nullopt}),
                                {l->values.begin(), l->values.end()}});
    }
    draft.body = figures_bar_chart(labels, series, {}, "Entry", y_title, note);
  } else {
    // Beyond 40 entries the labels are not used: each value is placed at its position, 1 to n,
    // along the axis.
    std::vector<SweepSeries> series;
    for (const NumericList* l : shown) {
      SweepSeries s{figures_series_name(context.items, ItemRef{l->item->name, std::nullopt}), {}};
      for (size_t k = 0; k < n; ++k) {
        s.points.push_back(PlotPoint{true, static_cast<double>(k + 1), l->values[k]});
      }
      series.push_back(std::move(s));
    }
    draft.body = figures_line_plot(series, {}, 1.0, static_cast<double>(n), "Entry", y_title,
                                   PlotPoint{}, "", note, true, false);
  }

  std::vector<std::string> names;
  for (const NumericList* l : shown) names.push_back(l->item->name);
  draft.title = shown.size() == 1
                    ? figures_computed_title(
                          figures_quantity_name(context.items, ItemRef{reference.item->name, std::nullopt}))
                    : figures_template("The computed {}", {text_join(names, ", ")});
  // The entries as the answer line writes them, with its unit; the rest
  // counted, never an ellipsis after a number.
  std::vector<std::string> values;
  for (size_t k = 0; k < std::min(n, kCaptionValues); ++k) {
    values.push_back(figures_item_number_text(context.items, ItemRef{reference.item->name, k}));
  }
  const std::string unit = figures_line_unit(*reference.item);
  // Only the reference's values are listed. Ten entries of one list C in mM read "(10 entries: ",
  // eight values, " mM and 2 more)"; with a second list, ", C first" follows the count.
  draft.caption = figures_template(
      "Every entry of {} as computed for your inputs ({} entries{}: {}{}{}).",
      {text_join(names, ", "), n,
       shown.size() > 1 ? figures_template(", {} first", {reference.item->name}) : std::string(),
       text_join(values, ", "), unit.empty() ? std::string() : " " + unit,
       n > kCaptionValues ? figures_template(" and {} more", {n - kCaptionValues}) : ""});
  return draft;
}

}  // namespace

// Each result points at its item in `items`, which must therefore outlive the returned lists.
std::vector<NumericList> figures_numeric_lists(std::span<const NamedValue> items) {
  std::vector<NumericList> out;
  for (const NamedValue& item : items) {
    const JsonArray* a = item.value.as_array();
    if (a == nullptr || a->size() < kListMin || a->size() > kListMax) continue;
    NumericList list{&item, {}};
    for (const JsonValue& v : *a) {
      const std::optional<double> d = v.finite_number();
      // One entry that is no finite number drops the whole list: [1, 2, "x", 4] stops with 2
      // values, and the size test below then fails against 4.
      if (!d) break;
      list.values.push_back(*d);
    }
    if (list.values.size() == a->size()) out.push_back(std::move(list));
  }
  return out;
}

// Each call resumes after the last list examined and uses up one of the allowed takes. Null means
// that the takes or the lists have run out.
const NumericList* EntrySeriesIterator::next() {
  if (take_ == 0) return nullptr;
  --take_;
  const bool whole = whole_numbered(reference_.values);
  while (at_ < lists_.size()) {
    const NumericList& l = lists_[at_++];
    // Whole-number lists, such as counts, are kept apart from fractional ones. The reference
    // passes this test against itself, so it fills one of the places.
    if (l.values.size() == reference_.values.size() && l.item->unit == reference_.item->unit &&
        whole_numbered(l.values) == whole && names_resemble(l.item->name, reference_.item->name)) {
      return &l;
    }
  }
  return nullptr;
}

// Prefers one list plotted against another and falls back to the entries form. With t = 0, 1, 2, 3
// and c = 0, 0.8, 1.4, 1.9, c is plotted against t. With c = 2, 3, 5, 8 neither list can serve as
// y, and the entries are drawn with t as the reference if it comes first.
std::optional<FigureDraft> figures_entries_plot(const PlannerContext& context) {
  const std::vector<NumericList> lists = figures_numeric_lists(context.items);
  if (lists.empty()) return std::nullopt;
  for (const NumericList& x : lists) {
    if (x.values.size() < kAgainstMinPoints || !strictly_rising(x.values)) continue;
    std::vector<const NumericList*> ys;
    for (const NumericList& y : lists) {
      if (ys.size() == kMaxSeries) break;
      // The x list may be whole-numbered, a y list may not. The name test keeps x from being
      // plotted against itself.
      if (y.item->name == x.item->name || y.values.size() != x.values.size() ||
          whole_numbered(y.values)) {
        continue;
      }
      ys.push_back(&y);
    }
    // A rising list without a partner does not end the search; a later one may still find its y.
    if (!ys.empty()) return against_form(context, x, ys);
  }
  return entries_form(context, lists);
}

// Accepts a full rectangle of finite numbers or nothing: [[0, 1], [2, 3]] gives two rows, [[0, 1],
// [2]] gives nullopt.
std::optional<std::vector<std::vector<double>>> figures_read_point_list(const JsonValue& value) {
  const JsonArray* rows = value.as_array();
  if (rows == nullptr || rows->empty() || rows->size() > kTableMax) return std::nullopt;
  std::vector<std::vector<double>> out;
  for (const JsonValue& row : *rows) {
    const JsonArray* cells = row.as_array();
    if (cells == nullptr) return std::nullopt;
    std::vector<double> numbers;
    for (const JsonValue& c : *cells) {
      const std::optional<double> d = c.finite_number();
      if (!d) return std::nullopt;
      numbers.push_back(*d);
    }
    if (numbers.empty() || numbers.size() > kTableMax) return std::nullopt;
    // Comparing with the first row is enough to keep all rows equally wide, so a caller may take
    // the column count from it.
    if (!out.empty() && numbers.size() != out.front().size()) return std::nullopt;
    out.push_back(std::move(numbers));
  }
  return out;
}

}  // namespace qd
