// figures_sweep_sample.cpp: the sweep plot's sampling stage.

#include "figures/figures_sweep_sample.h"
#include "figures/figures_shown_units.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "figures/figures_range.h"
#include "figures/figures_text.h"
#include "figures/figures_values.h"

namespace qd {

namespace {

// The walk stops once this many records have something to show.
constexpr size_t kWalkUsefulRecords = 16;
// Positions outside the sweep's bounds use up no attempts, so this cap on the distance is what
// ends a walk that has run past both bounds.
constexpr int64_t kWalkMaxDistance = 400;
// Refinement runs only when the budget can still afford this many solves,
// and adds at most kRefineMaxParts - 1 positions.
constexpr uint64_t kRefineMinLeft = 8;
constexpr uint64_t kRefineMaxParts = 25;

// --- the stage ----------------------------------------------------------------

SweepRecord read_record(const SweepSpec& spec, const std::vector<NamedValue>& items, double x) {
  SweepRecord r;
  r.position = x;
  r.values.reserve(spec.plotted.size());
  // One slot per plotted quantity, in the order of spec.plotted, filled even when nothing could be
  // read: the plot looks up values[j] for spec.plotted[j].
  for (const ItemRef& q : spec.plotted) r.values.push_back(figures_input_number(items, q));
  if (spec.shading && !items.empty()) {
    for (const NamedValue& item : items) {
      if (item.name == *spec.shading) {
        r.label = figures_value_label(item.value);
        break;
      }
    }
  }
  return r;
}

// Ascending by position, equal positions in insertion order; NaN last so the
// order stays strict even for a position that is not a number.
void sort_records(std::vector<SweepRecord>& records) {
  if (records.size() < 2) return;
  std::stable_sort(records.begin(), records.end(), [](const SweepRecord& a, const SweepRecord& b) {
    if (std::isnan(a.position)) return false;
    if (std::isnan(b.position)) return true;
    return a.position < b.position;
  });
}

// Serves one sweep: run() moves the collected samples out, and the budget, context and spec are
// held by reference, so they must outlive it.
class Sampler {
 public:
  Sampler(SampleBudget& budget, const PlannerContext& context, const SweepSpec& spec)
      : budget_(budget), context_(context), spec_(spec) {
    read_names_ = figures_read_names(context_, spec_.plotted);
    // The shading item has to be among the names read, or read_record would not find it in a
    // sample's items and the label would stay empty.
    if (spec_.shading) read_names_.push_back(*spec_.shading);
  }

  SweepSamples run(size_t n) {
    if (spec_.integer_step) {
      walk(n);
    } else {
      regular(n);
    }
    return std::move(out_);
  }

 private:
  // Read from the answer already at hand, so it costs no solve, and placed at exactly spec.value.
  void add_user_point() { out_.records.push_back(read_record(spec_, context_.items, spec_.value)); }

  void evaluate(double x) {
    const std::vector<InputItem> inputs = figures_input_with_sample(context_.request, spec_, x);
    std::optional<Answer> answer = figures_solve_sample(budget_, inputs);
    if (!answer) {
      // A solve that was cut off says nothing about whether an answer exists, so it leaves no
      // record. A solve that ended without an answer leaves an empty one, which the plot counts as
      // unanswered and draws as a gap.
      if (budget_.cut_off) {
        out_.too_long.push_back(x);
      } else {
        SweepRecord none;
        none.position = x;
        none.values.assign(spec_.plotted.size(), std::nullopt);
        out_.records.push_back(std::move(none));
      }
      return;
    }
    // Only the items the record reads are copied and shown.
    std::vector<NamedValue> items = figures_answer_values(*answer, read_names_);
    figures_show_sample_items(context_, items, answer->si);
    out_.records.push_back(read_record(spec_, items, x));
  }

  size_t useful_count() const {
    return static_cast<size_t>(
        std::count_if(out_.records.begin(), out_.records.end(), figures_sweep_record_useful));
  }

  void walk(size_t n) {
    add_user_point();
    // With n = 21 the walk may try 4 * 24 = 96 positions, with n = 30 it may try 120.
    const uint64_t limit = 4 * std::max<uint64_t>(n, 24);
    uint64_t attempts = 0;
    const double v = spec_.value;
    const SweepBounds bounds = figures_sweep_bounds(spec_);
    for (int64_t k = 1; k <= kWalkMaxDistance; ++k) {
      // From v = 5 the order is 4, 6, 3, 7, so stopping early still leaves points on both sides of
      // the user's value.
      for (const double x : {v - double(k), v + double(k)}) {
        if (attempts >= limit || useful_count() >= kWalkUsefulRecords ||
            figures_budget_refuses(budget_)) {
          sort_records(out_.records);
          return;
        }
        // Only this side is skipped; the other may still lie within its bound.
        if ((bounds.lower && x < *bounds.lower) || (bounds.upper && x > *bounds.upper)) continue;
        evaluate(x);
        ++attempts;
      }
    }
    sort_records(out_.records);
  }

  bool already_done(double x) const {
    for (const SweepRecord& r : out_.records) {
      if (r.position == x) return true;
    }
    // Positions cut off earlier count as done, so the refinement pass does not spend budget on
    // them again.
    return std::find(out_.too_long.begin(), out_.too_long.end(), x) != out_.too_long.end();
  }

  void pass(const std::vector<double>& positions) {
    const double v = spec_.value;
    const double tol = figures_sweep_tolerance(v);
    // If the budget runs out midway, the points solved so far are spread over the range instead of
    // crowding at one end.
    for (const size_t i : figures_coarse_to_fine_order(positions.size())) {
      const double x = positions[i];
      if (already_done(x)) continue;
      // When v is NaN this comparison is false, and the position is solved like any other.
      if (std::fabs(x - v) <= tol) {
        add_user_point();
        continue;
      }
      // Goes on instead of returning, since a later position may be the user's own, which needs no
      // solve.
      if (figures_budget_refuses(budget_)) continue;
      evaluate(x);
    }
    sort_records(out_.records);
  }

  void regular(size_t n) {
    pass(figures_sweep_samples(spec_, std::max<size_t>(n, 3)));
    // Whole-number, stepped and given positions are a fixed set, and refining would put points
    // between them.
    const bool continuous = !spec_.integer && !spec_.step && !spec_.given_positions;
    if (!continuous) return;
    refine();
  }

  // One more pass, evenly over the stretch where the answer exists and one
  // record beyond it on each side, when most of the first pass found nothing.
  void refine() {
    const std::vector<SweepRecord>& recs = out_.records;
    std::vector<size_t> useful;
    for (size_t i = 0; i < recs.size(); ++i) {
      if (figures_sweep_record_useful(recs[i])) useful.push_back(i);
    }
    // Of 21 records, 10 useful ones lead to a refinement and 11 do not.
    if (useful.empty() || 2 * useful.size() >= recs.size()) return;
    if (figures_samples_left(budget_) < kRefineMinLeft) return;
    // The neighbours are found by index, which relies on pass() having sorted the records.
    const size_t i0 = useful.front() == 0 ? 0 : useful.front() - 1;
    const size_t i1 = std::min(useful.back() + 1, recs.size() - 1);
    const double a = recs[i0].position;
    const double b = recs[i1].position;
    const uint64_t m = figures_samples_left(budget_);
    // With 8 solves left k is 8, with 30 it is 15, and from 50 on it stays at 25.
    const uint64_t k = std::min(std::max(std::min<uint64_t>(m, 8), m / 2), kRefineMaxParts);
    std::vector<double> positions;
    // Interior points only, as both ends have records: a = 2, b = 10, k = 8 gives 3, 4 and so on
    // to 9.
    for (uint64_t i = 1; i < k; ++i) positions.push_back((double(i) * (b - a)) / double(k) + a);
    pass(positions);
  }

  SampleBudget& budget_;
  const PlannerContext& context_;
  const SweepSpec& spec_;
  std::vector<std::string> read_names_;  // the items a record reads, and their pairs
  SweepSamples out_;
};

}  // namespace

bool figures_sweep_record_useful(const SweepRecord& record) {
  if (record.label) return true;
  return std::any_of(record.values.begin(), record.values.end(),
                     [](const std::optional<double>& v) { return v.has_value(); });
}

SweepSamples figures_sweep_sample(SampleBudget& budget, const PlannerContext& context,
                                  const SweepSpec& spec, size_t n) {
  // With no model to solve, the user's point is the sole record, too few for the plot to draw.
  if (budget.model == nullptr) {
    SweepSamples none;
    none.records.push_back(read_record(spec, context.items, spec.value));
    return none;
  }
  return Sampler(budget, context, spec).run(n);
}

}  // namespace qd
