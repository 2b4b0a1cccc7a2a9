// figures_choice_bars.cpp: choice bars, named-number bars and side-by-side
// answers, all drawn through the bar chart writer with a single series.

#include "figures/figures_choice_bars.h"
#include "text/ascii.h"
#include "figures/figures_numbers.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "figures/figures_format.h"
#include "figures/figures_shown_units.h"
#include "figures/figures_text.h"
#include "figures/figures_values.h"
#include "text/unicode_text.h"

namespace qd {
namespace {

// Builds bar figures of one series from a finished answer: the finite numbers inside an object
// value, the numeric answers that share a unit, or one output compared across every choice of an
// input. Each builder filters its candidates, gathers labels and values in step, passes them to
// figures_bar_chart_one for the body and adds a title and caption; when nothing fits it returns
// nullopt. Two of them read only the planner context, while figures_choice_bars also solves again
// and so draws on the sample budget.
constexpr size_t kEntryBarsMaxEntries = 30;
constexpr size_t kSideBySideMaxBars = 12;
constexpr size_t kChoicesMin = 2;
// An input with 12 choices costs 11 solves when the user's own choice is among them, since that
// bar is read from the answer at hand.
constexpr size_t kChoicesMax = 12;


// The values' spread is real when it is more than rounding noise of the
// larger magnitude; fewer than two present values have none.
bool has_real_spread(std::span<const std::optional<double>> values) {
  size_t present = 0;
  double lo = 0.0, hi = 0.0;
  for (const std::optional<double>& v : values) {
    if (!v) continue;
    // The first present value sets both bounds. Starting from the initial zeros instead would give
    // 5 and 5 a spread of 5.
    if (present == 0) {
      lo = hi = *v;
    } else {
      lo = std::min(lo, *v);
      hi = std::max(hi, *v);
    }
    ++present;
  }
  if (present < 2) return false;
  // The tolerance scales with the values: around 1000 a difference must exceed 1e-9 to count. Two
  // zeros compare 0 > 0 and have no spread.
  return hi - lo > 1e-12 * std::max(std::fabs(hi), std::fabs(lo));
}

// The unit an answer item states: its unit text, or for a plain number
// whose meaning ends "in <unit>" ("G1 duration in hours"), that unit as the
// loader read it; empty when it states none.
std::string stated_unit(const NamedValue& item) {
  if (!item.unit.empty() && item.unit != "1") return item.unit;
  return item.stated_unit;
}

}  // namespace

std::string figures_computed_title(std::string_view text) {
  const std::string t(text);
  const std::string lower = text_lower(t);
  // The space after the article matters: "Thermal load" does not match and takes the second form.
  // Only the test uses the lowered copy; the title is built from the original text.
  if (lower.size() >= 4 && lower.compare(0, 4, "the ") == 0) {
    return figures_template("{}, as computed", {figures_capitalize(t)});
  }
  return figures_template("The computed {}", {figures_lowercase_first(t)});
}

std::string figures_bar_chart_one(std::span<const std::string> labels, const BarSeries& series,
                                  std::optional<size_t> highlight, std::string_view x_title,
                                  std::string_view y_title, std::string_view note) {
  std::vector<size_t> marked;
  if (highlight) marked.push_back(*highlight);
  const BarSeries one[] = {series};
  return figures_bar_chart(labels, one, marked, x_title, y_title, note);
}

std::vector<std::string> figures_choice_entry_texts(std::span<const std::string> labels,
                                                    std::span<const std::optional<double>> values,
                                                    std::string_view unit) {
  std::vector<std::string> out;
  // The space belongs to the suffix, so a value without a unit ends right after its number. An
  // absent value gets no unit either.
  const std::string after = unit.empty() || unit == "1" ? std::string() : " " + std::string(unit);
  const size_t n = std::min(labels.size(), values.size());
  for (size_t i = 0; i < n; ++i) {
    out.push_back(figures_template(
        "{}: {}", {labels[i], values[i] ? figures_line_number(*values[i]) + after : std::string("no answer")}));
  }
  return out;
}

std::optional<FigureDraft> figures_numeric_entry_bars(const PlannerContext& context,
                                                      size_t minimum) {
  for (const NamedValue& item : context.items) {
    const JsonObject* object = item.value.as_object();
    if (object == nullptr) continue;
    // A complex number is an object too, but not one of named quantities.
    if (object->find("re") != nullptr && object->find("im") != nullptr) continue;
    // This counts every member, numeric or not, so an object of 31 members is passed over even if
    // only five are numbers. The finite ones are counted separately below.
    if (object->size() < minimum || object->size() > kEntryBarsMaxEntries) continue;
    std::vector<std::pair<std::string, double>> entries;
    for (const JsonMember& m : object->members) {
      if (std::optional<double> v = m.value.finite_number()) entries.emplace_back(m.name, *v);
    }
    // The empty test matters when minimum is 0, where an object without a single finite number
    // would otherwise give a chart with no bars.
    if (entries.size() < minimum || entries.empty()) continue;

    const std::string label = figures_input_label(context.items, ItemRef{item.name, std::nullopt});
    std::vector<std::string> labels;
    BarSeries series{figures_series_name(context.items, ItemRef{item.name, std::nullopt}), {}};
    std::vector<std::string> listed;
    for (const auto& [key, v] : entries) {
      labels.push_back(key);
      series.values.emplace_back(v);
      listed.push_back(figures_template("{} {}", {key, figures_line_number(v)}));
    }
    const std::string plain = figures_quantity_name(context.items, ItemRef{item.name, std::nullopt});
    FigureDraft draft;
    draft.body = figures_bar_chart_one(labels, series, std::nullopt, "", label, context.note);
    draft.title = figures_computed_title(plain);
    draft.caption = figures_template("{} for your inputs: {}.",
                                     {figures_capitalize(plain), text_join(listed, ", ")});
    return draft;
  }
  return std::nullopt;
}

std::optional<FigureDraft> figures_side_by_side(const PlannerContext& context, size_t minimum) {
  struct Member {
    // Points into context.items, so a Member is usable only while those items stay in place; here
    // none outlives the call.
    const NamedValue* item;
    double value;
  };
  struct Group {
    std::string unit;
    std::vector<Member> members;
  };
  std::vector<Group> unit_groups;  // in the order of their first member
  for (const NamedValue& item : context.items) {
    // A value that is not a finite number gets an empty unit below, so one test drops it together
    // with the numbers that state no unit.
    const std::optional<double> v = item.value.finite_number();
    // Only quantities of one stated unit share an axis: a fraction, a
    // percent and a count are all "1" but cannot be read off one scale,
    // while four phase durations "in hours" can.
    const std::string unit = v ? stated_unit(item) : std::string();
    if (unit.empty()) continue;
    auto same_unit = [&](const Group& g) { return g.unit == unit; };
    auto it = std::find_if(unit_groups.begin(), unit_groups.end(), same_unit);
    if (it == unit_groups.end()) {
      unit_groups.push_back({unit, {Member{&item, *v}}});
      continue;
    }
    // A twin in its own unit ("V" beside "V_fL", both in fL) is the same
    // number again: two equal bars would read as two results.
    const bool twin = std::any_of(it->members.begin(), it->members.end(), [&](const Member& m) {
      // Relative again: 90 and 90.00000001 differ by 1e-8, under the limit of about 9e-8, so the
      // later one is left out. Two zeros are twins because the test is <=. Only members of the
      // same unit are compared.
      return std::fabs(m.value - *v) <= 1e-9 * std::max(std::fabs(m.value), std::fabs(*v));
    });
    if (!twin) it->members.push_back(Member{&item, *v});
  }
  std::vector<std::vector<Member>> groups;
  for (Group& g : unit_groups) groups.push_back(std::move(g.members));
  if (groups.empty()) return std::nullopt;
  const std::vector<Member>* group = &groups.front();
  for (const std::vector<Member>& g : groups) {
    // The strict comparison keeps the earlier group on a tie: sizes 2, 3, 3 pick the second group.
    if (g.size() > group->size()) group = &g;
  }
  // The minimum is held against the group after twins were dropped and before the cap on drawn
  // bars.
  if (group->size() < minimum) return std::nullopt;

  // Labels, bars and caption entries all run over this count, so a group of 15 shows and lists the
  // same first 12.
  const size_t drawn = std::min(group->size(), kSideBySideMaxBars);
  std::vector<std::string> labels;
  BarSeries series;
  std::vector<std::string> listed;
  for (size_t i = 0; i < drawn; ++i) {
    const NamedValue& item = *(*group)[i].item;
    const double v = (*group)[i].value;
    labels.push_back(figures_series_name(context.items, ItemRef{item.name, std::nullopt}));
    series.values.emplace_back(v);
    listed.push_back(figures_template("{} ({}) = {}", {item.name, item.meaning.empty() ? item.name : item.meaning,
                                                       figures_line_number(v) + " " + stated_unit(item)}));
  }
  // Members were grouped by this very text, so the first one's unit holds for the whole axis.
  const std::string unit = stated_unit(*group->front().item);
  const std::string y_title = figures_template("Value ({})", {unit});

  FigureDraft draft;
  draft.body = figures_bar_chart_one(labels, series, std::nullopt, "", y_title, context.note);
  std::string head;
  // A lone bar gets here only when the caller's minimum is 1 or less; it is then titled by its own
  // quantity.
  if (group->size() == 1) {
    const ItemRef only{group->front().item->name, std::nullopt};
    draft.title = figures_computed_title(figures_quantity_name(context.items, only));
    head = "The answer";
  } else {
    draft.title = "The computed values side by side";
    head = "Every answer of one unit";
  }
  draft.caption = figures_template("{} for your inputs: {}.", {head, text_join(listed, "; ")});
  return draft;
}

std::optional<FigureDraft> figures_choice_bars(const PlannerContext& context,
                                               SampleBudget& budget) {
  if (context.tracked.empty() || budget.model == nullptr) return std::nullopt;
  const ItemRef& plotted = context.tracked.front();
  for (const InputItem& input : context.request) {
    const FigureInputRecord* record = figures_find_record(context.inputs, input.name);
    if (record == nullptr || (record->type != "choice" && record->type != "boolean")) continue;
    const std::vector<std::string>& choices = record->choices;
    if (choices.size() < kChoicesMin || choices.size() > kChoicesMax) continue;
    // The user's own choice needs no solve, hence one less: five choices need four samples. An
    // input that is too dear is skipped, and a later one with fewer choices may still fit.
    if (figures_samples_left(budget) < choices.size() - 1) continue;

    const std::string mine =
        text_lower(trim_white_space(figures_value_text(input.value).value_or("")));
    std::vector<std::optional<double>> values;
    std::optional<size_t> highlight;
    for (size_t i = 0; i < choices.size(); ++i) {
      // Case is ignored on both sides. The matching bar takes its value from the answer already
      // shown, so it agrees with that answer and spends no sample.
      if (text_lower(choices[i]) == mine) {
        values.push_back(figures_input_number(context.items, plotted));
        highlight = i;
        continue;
      }
      const std::vector<InputItem> inputs =
          figures_inputs_with_text(context.request, input.name, choices[i]);
      const std::optional<Answer> answer = figures_solve_sample(budget, inputs);
      if (!answer) {
        // A failed solve keeps its slot. Values must stay index for index with the choices,
        // because the labels, the highlight and the caption all rely on the position.
        values.emplace_back(std::nullopt);
        continue;
      }
      std::vector<NamedValue> items = figures_answer_values(*answer);
      // This has to come before the value is read: the highlighted bar comes from context.items in
      // shown units, and a sample left in another unit would not be comparable on the same axis.
      figures_show_sample_items(context, items);
      values.push_back(figures_input_number(items, plotted));
    }
    // Also true when fewer than two choices gave a value. The search then moves on to the next
    // input with whatever samples remain.
    if (!has_real_spread(values)) continue;

    // The values are in the answer's shown units already, as every figure
    // of the answer writes them.
    const std::string y_label = figures_input_label(context.items, plotted);
    const std::string choice = figures_without_hints(record->meaning.empty() ? record->name : record->meaning);
    const std::string plain = figures_quantity_name(context.items, plotted);
    const BarSeries series{"", values};
    const NamedValue* plotted_item = figures_find_item(context.items, plotted.name);
    const std::string plotted_unit = plotted_item != nullptr ? figures_line_unit(*plotted_item) : std::string();
    FigureDraft draft;
    draft.body = figures_bar_chart_one(choices, series, highlight, figures_capitalize(choice), y_label,
                                       context.note);
    draft.title = figures_template("{} for each choice of {}", {plain, figures_lowercase_first(choice)});
    draft.caption = figures_template(
        "{} for every choice of {}, every other input as you entered it (highlighted: your "
        "choice). {}.",
        {figures_capitalize(plain), input.name,
         text_join(figures_choice_entry_texts(choices, values, plotted_unit), "; ")});
    return draft;
  }
  return std::nullopt;
}

}  // namespace qd
