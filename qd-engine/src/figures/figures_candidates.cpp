// figures_candidates.cpp: discovery of sweepable numbers, the trial groups
// that probe each one, and the ranking by movement.

#include "figures/figures_candidates.h"
#include "figures/figures_shown_units.h"
#include "text/ascii.h"
#include "figures/figures_numbers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "figures/figures_boolean.h"
#include "figures/figures_format.h"
#include "figures/figures_frame.h"
#include "figures/figures_range.h"
#include "figures/figures_text.h"
#include "figures/figures_values.h"
#include "pack/coerce.h"
#include "pack/units_shown.h"
#include "pack/units_written.h"

namespace qd {
namespace {

// These caps bound discovery before any solve is spent. A text yields at most two numbers,
// counting the accepted ones and not the digit runs passed over.
constexpr size_t kTextNumbersMax = 2;
constexpr size_t kVectorEntriesMax = 6;
// A length limit, unlike the entry limit above: a vector of 65 numbers gives no sweep at all,
// while one of 64 gives sweeps of its first six entries.
constexpr size_t kVectorLengthMax = 64;
constexpr size_t kMatrixCellsMax = 4;
constexpr size_t kMatrixSizeMax = 400;
constexpr size_t kTextBytesMax = 400;
constexpr size_t kDigitRunMax = 6;
constexpr size_t kListSpecsMax = 8;
constexpr size_t kComparedMax = 12;
constexpr size_t kLabelledMax = 4;
// Doubles hold every whole number of this size exactly, so steps of one around such a value stay
// exact.
constexpr double kLargestInteger = 1e15;
// A relative change at or below this is rounding, not movement.
constexpr double kMoveEpsilon = 1e-9;
// At 9 solves left or fewer, one sweep is kept without trials. The next two limits agree with each
// other: a candidate is begun, and a position solved, only while at least 3 solves are left.
constexpr uint64_t kLowBudget = 9;
constexpr uint64_t kTrialMinLeft = 3;
constexpr uint64_t kGroupStopLeft = 2;
// Counts answers obtained, not positions tried, so positions that fail to solve do not use up the
// eight.
constexpr size_t kIntegerStepSolvedMax = 8;
constexpr int kIntegerStepReach = 40;

std::string input_label(const FigureInputRecord& record) {
  return record.meaning.empty() ? record.name : record.meaning;
}

// A plain number whose meaning states a unit of a dimension ("solute
// concentrations in mM") is labelled without it, and its numbers are shown
// in that unit's one spelling ("mmol/L"), as every axis writes it.
void take_stated_unit(const FigureInputRecord& record, SweepSpec& spec) {
  // A unit already on the sweep wins over one stated in the meaning, so callers must set spec.unit
  // before calling this.
  if (!spec.unit.empty() || record.declaration == nullptr) return;
  const InputFacts& facts = record.declaration->facts;
  if (!facts.stated_unit || facts.stated_unit->counted != Counted::none || facts.stated_unit->unit.dim.is_none())
    return;
  const std::optional<std::string> spelled = units_shown_spelling(facts.stated_unit_text);
  if (!spelled) return;
  // spec.unit itself stays empty; only the shown unit and the label change. A unit without a known
  // spelling returns above and leaves the spec as it was.
  spec.shown_unit = *spelled;
  spec.label = figures_without_stated_unit(figures_without_hints(input_label(record)));
}

SweepSpec fresh_spec(const FigureInputRecord& record, SweptElement element, double value) {
  SweepSpec spec;
  spec.element = element;
  spec.input = record.name;
  spec.value = value;
  return spec;
}


// Reads the leading number of the entered text; what follows it is taken as the unit. Gives
// nothing when the value has no text form or does not begin with a number.
std::optional<SweepSpec> whole_input_spec(const FigureInputRecord& record, const InputValue& value) {
  const std::optional<std::string> text = figures_value_text(value);
  if (!text) return std::nullopt;
  const auto read = figures_parse_number_prefix(*text);
  if (!read) return std::nullopt;
  const auto& [x, rest] = *read;
  SweepSpec spec = fresh_spec(record, SweptElement::whole_input, x);
  spec.label = input_label(record);
  spec.lower = record.min;
  spec.upper = record.max;
  if (record.type == "integer") {
    // An integer input allows no trailing text, no fraction and no magnitude above 1e15; anything
    // else gives no sweep.
    if (!rest.empty() || !figures_is_whole(x) || std::fabs(x) > kLargestInteger) return std::nullopt;
    spec.integer = true;
  } else {
    // A unit typed with the number takes precedence over the declared one.
    spec.unit = rest.empty() ? record.unit : rest;
  }
  // Must follow the unit choice above, since it acts only on a sweep that has no unit.
  take_stated_unit(record, spec);
  return spec;
}

void vector_specs(const FigureInputRecord& record, const InputValue& value,
                  std::vector<SweepSpec>& out) {
  if (record.declaration == nullptr) return;
  // Coercion by the declaration turns the raw entry into numbers; an entry that does not coerce is
  // passed over without an error.
  const CoerceResult<InputArg> arg = coerce_input(*record.declaration, value);
  if (!arg.ok()) return;
  const std::vector<double>* numbers = arg->as_vector();
  if (numbers == nullptr || numbers->empty() || numbers->size() > kVectorLengthMax) return;
  for (size_t i = 0; i < numbers->size() && i < kVectorEntriesMax; ++i) {
    SweepSpec spec = fresh_spec(record, SweptElement::vector_entry, (*numbers)[i]);
    spec.index = i;
    // The whole list travels with each sweep, beside the index of the entry that varies, so the
    // other entries stay available when an input is rebuilt.
    spec.list_values = *numbers;
    // The entries are read, and written back, in the kind's own unit.
    spec.unit = record.unit;
    take_stated_unit(record, spec);
    // Built after the stated unit is handled, so a label cleaned of its unit is used when there is
    // one. Entries are numbered from 1 for the reader, while spec.index counts from 0.
    spec.label = figures_template("{}, entry {}", {spec.label.empty() ? input_label(record) : spec.label, i + 1});
    out.push_back(std::move(spec));
  }
}

void matrix_specs(const FigureInputRecord& record, const InputValue& value,
                  std::vector<SweepSpec>& out) {
  if (record.declaration == nullptr) return;
  const CoerceResult<InputArg> arg = coerce_input(*record.declaration, value);
  if (!arg.ok()) return;
  const InputMatrix* rows = arg->as_matrix();
  if (rows == nullptr || rows->empty()) return;
  std::vector<double> cells;
  // Cells are laid out row after row, and spec.index and spec.list_values both refer to this flat
  // order.
  for (const std::vector<double>& row : *rows) cells.insert(cells.end(), row.begin(), row.end());
  if (cells.size() > kMatrixSizeMax) return;
  // The first row's length serves for the whole matrix, so the row and column arithmetic below
  // relies on rows of equal length.
  const size_t width = rows->front().size();
  if (width == 0) return;
  for (size_t i = 0; i < cells.size() && i < kMatrixCellsMax; ++i) {
    SweepSpec spec = fresh_spec(record, SweptElement::matrix_cell, cells[i]);
    spec.index = i;
    spec.row_length = width;
    spec.list_values = cells;
    spec.unit = record.unit;
    // With a width of 3, flat index 3 gives 3 / 3 + 1 = row 2 and 3 % 3 + 1 = column 1.
    spec.label = figures_template("{}, row {} column {}",
                                  {input_label(record), i / width + 1, i % width + 1});
    out.push_back(std::move(spec));
  }
}

// Small whole numbers written inside a free text ("20 mM NaCl"); digits of
// a decimal fraction and long digit runs (catalogue numbers) are passed over.
void text_specs(const FigureInputRecord& record, const InputValue& value,
                std::vector<SweepSpec>& out) {
  const std::optional<std::string> text = figures_value_text(value);
  if (!text || text->size() > kTextBytesMax) return;
  // A text that reads as an assignment list, or as a boolean formula just below, gives no number
  // sweeps.
  if (figures_parse_assignment_list(*text)) return;
  if (figures_scan_boolean_formula(*text)) return;
  const std::string& t = *text;
  size_t found = 0;
  size_t i = 0;
  // Each pass either skips one non-digit or consumes a whole digit run, so a rejected run is never
  // re-read from its middle.
  while (i < t.size() && found < kTextNumbersMax) {
    if (!is_ascii_digit(t[i])) {
      ++i;
      continue;
    }
    const size_t start = i;
    while (i < t.size() && is_ascii_digit(t[i])) ++i;
    const size_t end = i;
    // Both halves of a decimal are rejected: in "0.25" the run "0" stands before a fraction and
    // "25" comes after a point. A number that merely ends a sentence, as in "add 5.", is kept.
    const bool after_point = start > 0 && t[start - 1] == '.';
    const bool before_fraction = end + 1 < t.size() && t[end] == '.' && is_ascii_digit(t[end + 1]);
    if (after_point || before_fraction || end - start > kDigitRunMax) continue;
    uint64_t n = 0;
    // The run has at most six digits here, so the sum stays at or below 999999 and cannot
    // overflow.
    for (size_t k = start; k < end; ++k) n = n * 10 + static_cast<uint64_t>(t[k] - '0');
    SweepSpec spec = fresh_spec(record, SweptElement::number_in_text, static_cast<double>(n));
    spec.text = t;
    // The digits occupy the half-open byte range from start to end: in "pH 7" that is 3 to 4. The
    // offsets are valid only for the copy kept in spec.text.
    spec.number_start = start;
    spec.number_end = end;
    spec.integer = true;
    spec.label = figures_template("the number {} in {} ({})", {n, input_label(record), t});
    out.push_back(std::move(spec));
    ++found;
  }
}

// The node names of every edges input, each once.
std::vector<std::string> edge_node_names(const PlannerContext& context) {
  std::vector<std::string> names;
  const auto add = [&](const std::string& name) {
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  };
  for (const InputItem& item : context.request) {
    const FigureInputRecord* record = figures_find_record(context.inputs, item.name);
    if (record == nullptr || record->type != "edges" || record->declaration == nullptr) continue;
    const CoerceResult<InputArg> arg = coerce_input(*record->declaration, item.value);
    if (!arg.ok()) continue;
    const std::vector<Edge>* edges = arg->as_edges();
    if (edges == nullptr) continue;
    for (const Edge& e : *edges) {
      add(e.u);
      add(e.v);
    }
  }
  return names;
}

// An unknown input gives an empty type, which matches no type name, so the node-label filter
// leaves such a sweep alone.
std::string input_type(const PlannerContext& context, const std::string& name) {
  const FigureInputRecord* record = figures_find_record(context.inputs, name);
  return record == nullptr ? std::string() : record->type;
}

// ---- trials -----------------------------------------------------------------

enum class GroupKind : uint8_t { ratio, is_signed, log, integer_step, step };

// A set of values to try together. The kind decides which flag the sweep receives if this group
// shows movement; step has meaning only for the step kind.
struct ProbeGroup {
  std::vector<double> positions;
  GroupKind kind = GroupKind::ratio;
  double step = 0.0;
};

// True when there are tracked outputs and each one names an entry inside an item. The emptiness
// test is needed because all_of is true for an empty list.
bool tracked_are_entries(const PlannerContext& context) {
  return !context.tracked.empty() &&
         std::all_of(context.tracked.begin(), context.tracked.end(),
                     [](const ItemRef& r) { return r.entry.has_value(); });
}

// Picks the numeric outputs by which movement is judged: the tracked entries themselves, or else
// the first twelve answer items that read as a number.
std::vector<ItemRef> compared_outputs(const PlannerContext& context) {
  if (tracked_are_entries(context)) return context.tracked;
  std::vector<ItemRef> out;
  for (const NamedValue& item : context.items) {
    if (out.size() >= kComparedMax) break;
    const ItemRef ref{item.name, std::nullopt};
    if (figures_input_number(std::span<const NamedValue>(&item, 1), ref)) out.push_back(ref);
  }
  return out;
}

bool ends_with(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// The display item goes first and without the checks made on the others. Its index 0 matters:
// measure keeps the lowest changed index, so a change in the display item decides the shading.
std::vector<std::string> labelled_outputs(const PlannerContext& context) {
  std::vector<std::string> out;
  if (context.display_item) out.push_back(*context.display_item);
  for (const NamedValue& item : context.items) {
    if (out.size() >= kLabelledMax) break;
    if (!figures_value_label(item.value) || ends_with(item.name, "_exact")) continue;
    if (std::find(out.begin(), out.end(), item.name) != out.end()) continue;
    out.push_back(item.name);
  }
  return out;
}

// The order of groups matters, because the caller stops at the first one that moves the answer.
// Plain variations come first; those that turn on a sign, log or stepping flag are reached only
// when the earlier ones showed nothing.
std::vector<ProbeGroup> probe_groups(const SweepSpec& spec) {
  const double v = spec.value;
  const bool whole = spec.element == SweptElement::whole_input;
  std::vector<ProbeGroup> groups;
  // A temperature by shares of its distance from absolute zero, alike in
  // either scale; its number's form (whole, small) says nothing there.
  if (const std::optional<double> absolute = figures_absolute_temperature(spec)) {
    // At a distance of 300 from absolute zero the pairs lie 30, 9 and 0.9 either side of the
    // value.
    for (const double f : {0.1, 0.03, 0.003}) groups.push_back({{v - f * *absolute, v + f * *absolute}});
    return groups;
  }
  if (!spec.integer) {
    if (v != 0) {
      // Pairs run from wide to narrow, so a value whose wide pair does not solve may still be
      // measured close by. For 10 they are 6 and 14, 9 and 11, then 9.9 and 10.1.
      groups.push_back({{0.6 * v, 1.4 * v}});
      groups.push_back({{0.9 * v, 1.1 * v}});
      groups.push_back({{0.99 * v, 1.01 * v}});
    } else {
      // Shares of zero would all be zero, so fixed distances are used instead.
      groups.push_back({{-0.5, 0.5}});
      groups.push_back({{-0.05, 0.05}});
    }
  } else {
    // The first distance is 40 percent, rounded, and at least 1: for 20 it is 8, giving 12 and 28.
    // For 2 it is 1, the same pair as the next group.
    const double h = std::max(std::round(0.4 * std::fabs(v)), 1.0);
    for (const double d : {h, 1.0, 2.0, 3.0, 4.0, 6.0}) groups.push_back({{v - d, v + d}});
  }
  // Covers small whole and half values such as 2.5, where doubling gives the whole number 5. If
  // plain shares show no movement, steps of 0.5 and then 1 are tried.
  if (!spec.integer && std::fabs(v) <= 50 && figures_is_whole(2 * v) && whole) {
    groups.push_back({{v - 0.5, v + 0.5}, GroupKind::step, 0.5});
    groups.push_back({{v - 1, v + 1}, GroupKind::step, 1.0});
  }
  if (!spec.integer) {
    // Twice the magnitude carries one position across zero: 5 gives -5 and 15, and -5 gives -15
    // and 5. Zero uses -3 and 3.
    const double a = v == 0 ? 3.0 : 2 * std::fabs(v);
    groups.push_back({{v - a, v + a}, GroupKind::is_signed});
    if (v > 0 && spec.element != SweptElement::number_in_text &&
        spec.element != SweptElement::matrix_cell) {
      // Factors of 10 and then 3 either way, so 3 is tried at 0.3, 30, 1 and 9. A log sweep needs
      // a positive value.
      groups.push_back({{v / 10, 10 * v, v / 3, 3 * v}, GroupKind::log});
    }
  }
  if (spec.integer && std::fabs(v) >= 10 && whole) {
    ProbeGroup g{{}, GroupKind::integer_step};
    // Neighbours are listed nearest first, 80 in all, for values where only some whole numbers
    // solve. The run ends early once eight answers are in.
    for (int k = 1; k <= kIntegerStepReach; ++k) {
      g.positions.push_back(v - k);
      g.positions.push_back(v + k);
    }
    groups.push_back(std::move(g));
  }
  return groups;
}

// Shared by the trials of one ranking. user_values and shown run parallel to compared, and
// user_labels runs parallel to labelled, so each pair must be filled in the same order. The
// context and budget are references and must outlive it.
struct Trial {
  const PlannerContext& context;
  SampleBudget& budget;
  std::vector<ItemRef> compared;
  std::vector<std::optional<double>> user_values;
  // The change of each compared output into the unit the user's answer
  // shows it in: a trial's answer is compared in that unit.
  std::vector<std::optional<FigureUnitChange>> shown;
  std::vector<std::string> labelled;
  std::vector<std::optional<std::string>> user_labels;
};

// The answers of one group, as answer items.
std::vector<std::vector<NamedValue>> run_group(Trial& trial, const SweepSpec& spec,
                                               const ProbeGroup& group, const SweepRange& range) {
  std::vector<std::vector<NamedValue>> answers;
  const bool stepping = group.kind == GroupKind::integer_step;
  for (const double x : group.positions) {
    // Checked before each position, since the previous solve has used steps and time as well as a
    // sample.
    if (figures_samples_left(trial.budget) <= kGroupStopLeft) break;
    if (stepping && answers.size() >= kIntegerStepSolvedMax) break;
    // Integer positions outside the sweep's range or equal to the user's own value would waste a
    // solve. The stepping group skips this test; its offsets start at 1, so it never repeats the
    // own value.
    if (spec.integer && !stepping && (x < range.lo || x > range.hi || x == spec.value)) continue;
    const std::vector<InputItem> inputs =
        figures_input_with_sample(trial.context.request, spec, x);
    const std::optional<Answer> answer = figures_solve_sample(trial.budget, inputs);
    // A failed or cut-off solve has still been charged to the budget but adds no answer. If every
    // position fails, the empty result measures as no movement.
    if (!answer) continue;
    answers.push_back(figures_answer_values(*answer));
  }
  return answers;
}

// The numeric part of total lies between 0 and 1, and a changed label adds 1. first_changed_label
// is an index into Trial::labelled.
struct Movement {
  double total = 0.0;
  std::vector<double> changes;  // per compared output
  std::optional<size_t> first_changed_label;
};

Movement measure(const Trial& trial, const std::vector<std::vector<NamedValue>>& answers) {
  Movement m;
  m.changes.assign(trial.compared.size(), 0.0);
  bool label_changed = false;
  for (const std::vector<NamedValue>& items : answers) {
    for (size_t j = 0; j < trial.compared.size(); ++j) {
      const std::optional<double>& a = trial.user_values[j];
      std::optional<double> b = figures_input_number(items, trial.compared[j]);
      // An output missing from either answer is not evidence of movement and leaves its change as
      // it was.
      if (!a || !b) continue;
      // Without this conversion a mere difference of units between the two answers would count as
      // movement.
      if (trial.shown[j]) b = (*trial.shown[j])(*b);
      // A symmetric relative change: 10 against 15 gives 5 / 25 = 0.2, and opposite signs give 1.
      // The tiny term keeps two zeros from dividing zero by zero.
      const double change = std::fabs(*a - *b) / (std::fabs(*a) + std::fabs(*b) + 1e-300);
      // Keeps the largest change over the group's answers. With the arguments in this order, a NaN
      // change, as from two infinities, is ignored.
      m.changes[j] = std::max(m.changes[j], change);
    }
    for (size_t j = 0; j < trial.labelled.size(); ++j) {
      // The optionals are compared as they are, so a label that appears or disappears counts as a
      // change too.
      if (figures_item_value_label(items, trial.labelled[j]) == trial.user_labels[j]) continue;
      label_changed = true;
      if (!m.first_changed_label || j < *m.first_changed_label) m.first_changed_label = j;
    }
  }
  for (const double c : m.changes) m.total = std::max(m.total, c);
  // Lifts a sweep that changes a label to at least 1, the most that numbers alone can reach; a
  // numeric change of 0.2 with a new label scores 1.2.
  if (label_changed) m.total += 1.0;
  return m;
}

// The sweep as the deciding group leaves it: its flags, what to plot and
// what to shade by.
void settle(const Trial& trial, const ProbeGroup& group, const Movement& m, SweepSpec& spec) {
  switch (group.kind) {
    case GroupKind::is_signed: spec.is_signed = true; break;
    case GroupKind::log: spec.log = true; break;
    case GroupKind::integer_step: spec.integer_step = true; break;
    case GroupKind::step: spec.step = group.step; break;
    case GroupKind::ratio: break;
  }
  const PlannerContext& context = trial.context;
  bool first_tracked_moved = false;
  if (!context.tracked.empty()) {
    for (size_t j = 0; j < trial.compared.size(); ++j) {
      if (trial.compared[j] == context.tracked.front() && m.changes[j] > kMoveEpsilon) {
        first_tracked_moved = true;
      }
    }
  }
  // Tracked entries are plotted together even if the first did not move. Other tracked outputs are
  // plotted only when the first one moved.
  if (first_tracked_moved || tracked_are_entries(context)) {
    spec.plotted = context.tracked;
  } else {
    std::optional<size_t> best;
    for (size_t j = 0; j < trial.compared.size(); ++j) {
      // On equal changes the later output wins, because of the >= comparison.
      if (m.changes[j] > kMoveEpsilon && (!best || m.changes[j] >= m.changes[*best])) best = j;
    }
    spec.plotted.clear();
    // When a label changed but no number moved, the plotted list stays empty.
    if (best) spec.plotted.push_back(trial.compared[*best]);
  }
  if (m.first_changed_label) {
    spec.shading = trial.labelled[*m.first_changed_label];
  } else {
    spec.shading = context.display_item;
  }
}

// Positions for a sweep that can afford only a couple of solves: fractions
// of a large whole value below it, or either side of a plain value.
void low_budget_positions(SweepSpec& spec, uint64_t left) {
  const double v = spec.value;
  if (spec.element == SweptElement::whole_input && spec.integer && v >= 16) {
    // With more than two solves left, a large whole value gets no fixed positions and the spec is
    // left as it came.
    if (left > 2) return;
    const double floor = spec.lower.value_or(0.0);
    std::vector<double> positions;
    // Halves come first so that the first solves already spread out. For 16 this gives 8, 4, 12,
    // 2, 6, 1 and 14; the last fraction, 0.5, rounds to 1 again and is dropped as a duplicate.
    for (const double f : {0.5, 0.25, 0.75, 0.125, 0.375, 0.0625, 0.875, 0.03125}) {
      const double p = std::round(f * v);
      if (p >= floor && p < v && std::find(positions.begin(), positions.end(), p) == positions.end()) {
        positions.push_back(p);
      }
    }
    spec.given_positions = std::move(positions);
    spec.log = true;
  } else if (!spec.integer && v != 0 && left <= 5) {
    // A value of 10 is tried at 7 and 13. Zero is excluded because both positions would fall on
    // it.
    spec.given_positions = std::vector<double>{0.7 * v, 1.3 * v};
  }
}

}  // namespace

std::vector<SweepSpec> figures_sweep_discover(const PlannerContext& context) {
  // Kept apart so that the order of the result depends on the kind of sweep first and on the
  // request's order only within a kind.
  std::vector<SweepSpec> whole, listed, cells;
  for (const InputItem& item : context.request) {
    const FigureInputRecord* record = figures_find_record(context.inputs, item.name);
    if (record == nullptr) continue;
    const std::string& type = record->type;
    if (type == "number" || type == "integer") {
      if (std::optional<SweepSpec> spec = whole_input_spec(*record, item.value)) {
        whole.push_back(std::move(*spec));
      }
    } else if (type == "vector") {
      vector_specs(*record, item.value, listed);
    } else if (type == "text") {
      text_specs(*record, item.value, listed);
    } else if (type == "matrix") {
      matrix_specs(*record, item.value, cells);
    }
  }
  std::vector<SweepSpec> out = std::move(whole);
  // Seven whole inputs leave room for three list sweeps; one whole input leaves nine places, of
  // which the list limit allows eight.
  const size_t room =
      out.size() >= kSweepCandidatesMax ? 0 : std::min(kSweepCandidatesMax - out.size(), kListSpecsMax);
  for (size_t i = 0; i < listed.size() && i < room; ++i) out.push_back(std::move(listed[i]));
  if (out.empty()) out = std::move(cells);
  // Still needed after the room calculation, because whole inputs are gathered without a limit and
  // may alone exceed ten.
  if (out.size() > kSweepCandidatesMax) out.resize(kSweepCandidatesMax);
  return out;
}

std::vector<SweepSpec> figures_sweep_filter(std::vector<SweepSpec> specs,
                                            const PlannerContext& context, uint64_t samples_left) {
  const std::vector<std::string> nodes = edge_node_names(context);
  if (!nodes.empty()) {
    std::erase_if(specs, [&](const SweepSpec& spec) {
      // Fractions and very large values are never treated as node labels.
      if (!figures_is_whole(spec.value) || std::fabs(spec.value) > kLargestInteger) return false;
      const std::string type = input_type(context, spec.input);
      // Integer inputs, and numbers found in texts, are kept even when their value matches a node
      // name.
      if (type != "number" && type != "vector") return false;
      const std::string text = figures_template("{}", {spec.value});
      return std::find(nodes.begin(), nodes.end(), text) != nodes.end();
    });
  }
  // Allows about ten solves for each kept sweep: 45 left keeps 4, and 9 left still keeps 1. The
  // cut takes from the end, so discovery order decides who stays.
  const uint64_t k = std::max<uint64_t>(1, samples_left / 10);
  if (specs.size() > k) specs.resize(k);
  return specs;
}

std::vector<SweepSpec> figures_sweep_candidates(SampleBudget& budget, const PlannerContext& context) {
  std::vector<SweepSpec> specs =
      figures_sweep_filter(figures_sweep_discover(context), context, figures_samples_left(budget));
  if (specs.empty()) return specs;

  // Asked afresh after discovery and filtering, because the count also depends on the clock.
  const uint64_t left = figures_samples_left(budget);
  if (left <= kLowBudget) {
    SweepSpec spec = std::move(specs.front());
    // Nothing is measured on this path, so the tracked outputs and the display item stand in for
    // what settle would choose.
    spec.plotted = context.tracked;
    spec.shading = context.display_item;
    low_budget_positions(spec, left);
    return {std::move(spec)};
  }
  // The trials re-solve through the model; the low-budget path above makes no solve and so comes
  // before this test.
  if (budget.model == nullptr) return {};

  // Filled by position, so the braces follow the field order of Trial. The three empty lists are
  // completed below, before any trial runs.
  Trial trial{context, budget, compared_outputs(context), {}, {}, labelled_outputs(context), {}};
  for (const ItemRef& ref : trial.compared) {
    trial.user_values.push_back(figures_input_number(context.items, ref));
    std::optional<FigureUnitChange> change;
    // There is no early exit, so if several changes carry the same name the last one applies.
    // Outputs without one are compared as they stand.
    for (const ShownChange& c : context.shown_changes) {
      if (c.name == ref.name) change = c.change;
    }
    trial.shown.push_back(std::move(change));
  }
  for (const std::string& name : trial.labelled) {
    // Labels of the user's own answer, the baseline for every trial.
    trial.user_labels.push_back(figures_item_value_label(context.items, name));
  }

  std::vector<std::pair<double, SweepSpec>> scored;
  for (SweepSpec& spec : specs) {
    // Candidates not reached before the budget runs low are dropped from the result, not passed on
    // unmeasured.
    if (figures_samples_left(budget) < kTrialMinLeft) break;
    const SweepRange range = figures_sweep_range(spec);
    for (const ProbeGroup& group : probe_groups(spec)) {
      const Movement m = measure(trial, run_group(trial, spec, group, range));
      // No movement leads to the next group; a sweep that no group moves is left out of the
      // ranking.
      if (!(m.total > kMoveEpsilon)) continue;
      // settle must run before the spec is moved into the list, and the break that follows keeps
      // the moved-from spec from being probed again.
      settle(trial, group, m, spec);
      scored.emplace_back(m.total, std::move(spec));
      break;
    }
  }
  // The stable sort keeps discovery order among equal scores, so whole inputs stay ahead of list
  // sweeps on a tie.
  std::stable_sort(scored.begin(), scored.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<SweepSpec> out;
  out.reserve(scored.size());
  for (auto& [score, spec] : scored) out.push_back(std::move(spec));
  return out;
}

}  // namespace qd
