// The figure planner: one budget and one context per run, the ranked sweeps,
// and every kind asked in a fixed order; each draft is written at once and
// the first four are kept.
#include "figures/figures.h"

#include <algorithm>

#include "figures/figures_budget.h"
#include "figures/figures_candidates.h"
#include "figures/figures_choice_bars.h"
#include "figures/figures_context.h"
#include "figures/figures_entries_plot.h"
#include "figures/figures_kinds.h"
#include "figures/figures_letter_shift.h"
#include "figures/figures_prefix.h"
#include "figures/figures_svg.h"
#include "figures/figures_sweep_plot.h"
#include "figures/figures_values.h"

namespace qd {
namespace {

// Sample points of the leading sweep and of a further one.
constexpr uint64_t kLeadingMax = 41;
constexpr uint64_t kFurtherMax = 29;
constexpr uint64_t kFurtherMin = 5;
constexpr uint64_t kFewPoints = 9;
// Of the group of seven kinds, this many drafts are written.
constexpr size_t kGroupOfSevenKept = 2;

struct Run {
  SampleBudget budget;
  PlannerContext context;
  std::string suffix;
  std::string key;
  std::vector<Figure> figures;
  FigureClassColours colours;  // one colour per class over the run's figures
  char decimal = '.';           // the mark the system writes decimals with

  void write(std::optional<FigureDraft> draft) {
    figures_write_svg(suffix, key, figures, std::move(draft), decimal);
  }
};

uint64_t leading_points(uint64_t left) {
  return std::min(kLeadingMax, std::max(std::min(left, kFewPoints), left * 2 / 5));
}

uint64_t further_points(uint64_t left) {
  return std::max(std::min(left, kFewPoints), left * 3 / 5);
}

bool varies_whole_input(const SweepSpec& spec) {
  return spec.element == SweptElement::whole_input;
}

// Choice bars, truth table, genotypes, the group of seven and the
// two-input grid.
void first_group(Run& run, const std::vector<SweepSpec>& specs) {
  run.write(figures_choice_bars(run.context, run.budget));
  run.write(figures_truth_table(run.budget, run.context));
  for (FigureDraft& d : figures_genotypes(run.budget, run.context)) run.write(std::move(d));

  // All seven are computed, whatever the first ones give.
  std::vector<std::optional<FigureDraft>> seven;
  seven.push_back(figures_network(run.context));
  seven.push_back(figures_plane_points(run.context));
  seven.push_back(figures_complex_roots(run.budget, run.context, specs.empty() ? nullptr : &specs[0]));
  seven.push_back(figures_entries_plot(run.context));
  seven.push_back(figures_matrix_cells(run.context));
  seven.push_back(figures_numeric_entry_bars(run.context, 2));
  seven.push_back(figures_letter_shift_chart(run.context));
  size_t kept = 0;
  for (std::optional<FigureDraft>& d : seven) {
    if (!d || kept == kGroupOfSevenKept) continue;
    run.write(std::move(d));
    ++kept;
  }

  if (specs.size() >= 2 && varies_whole_input(specs[0]) && varies_whole_input(specs[1]) &&
      specs[0].shading)
    run.write(figures_two_input_grid(run.budget, run.context, specs[0], specs[1], &run.colours));
}

// The prefix figure and the fallbacks.
void second_group(Run& run) {
  if (!run.context.tracked.empty()) run.write(figures_prefix_figure(run.context, run.budget));
  if (run.figures.size() < 2) run.write(figures_side_by_side(run.context, 2));
  if (run.figures.empty()) run.write(figures_numeric_entry_bars(run.context, 1));
  if (run.figures.empty()) run.write(figures_side_by_side(run.context, 1));
}

// A further sweep, when enough samples are left.
bool further_sweep(Run& run, const SweepSpec& spec) {
  const uint64_t p = further_points(figures_samples_left(run.budget));
  if (p < kFurtherMin) return false;
  std::optional<FigureDraft> draft =
      figures_sweep_plot(run.budget, run.context, spec, std::min(p, kFurtherMax), &run.colours);
  if (!draft) return false;
  run.write(std::move(draft));
  return true;
}

}  // namespace

std::vector<Figure> figures_plan(const Model& model, std::string_view key,
                                 std::span<const InputItem> given_inputs,
                                 std::optional<std::string_view> target,
                                 std::optional<uint64_t> points, std::optional<double> solve_ms,
                                 std::optional<FiguresSolved> solved, FiguresClock clock,
                                 NumberConvention convention) {
  // "26 (umol/L)" as the question reader writes it is read as "26 umol/L",
  // so that the sweeps, their samples and the captions are the form's.
  const std::vector<InputItem> plain = figures_inputs_plain_units(given_inputs);
  const std::span<const InputItem> inputs(plain);
  Run run{figures_budget_new(model, key, target, points, solve_ms, std::move(clock)), {}, {}, {},
          {}, {}, '.'};
  std::optional<Answer> answer;
  if (solved && solved->answer.outcome == kOutcomeSolved && figures_budget_adopt(run.budget, *solved)) {
    answer = std::move(solved->answer);
  } else {
    answer = figures_solve_sample(run.budget, inputs);
    if (!answer || answer->outcome != kOutcomeSolved) return {};
  }

  run.context = figures_build_context(model, key, *answer, inputs);
  if (run.context.items.empty()) return {};
  run.suffix = run.context.caption_suffix;
  run.key = figures_key_slug(key);
  run.decimal = convention.decimal == ',' ? ',' : '.';

  const std::vector<SweepSpec> specs = figures_sweep_candidates(run.budget, run.context);

  size_t used = 0;
  if (!specs.empty() && !figures_budget_refuses(run.budget)) {
    const uint64_t n = leading_points(figures_samples_left(run.budget));
    std::optional<FigureDraft> draft = figures_sweep_plot(run.budget, run.context, specs[0], n, &run.colours);
    if (draft) {
      run.write(std::move(draft));
      used = 1;
    }
  }

  first_group(run, specs);

  if (specs.size() > used) {
    if (run.figures.size() >= 3) return std::move(run.figures);
    if (!further_sweep(run, specs[used]) && specs.size() > used + 1 && run.figures.size() <= 2)
      further_sweep(run, specs[used + 1]);
  }
  if (run.figures.size() >= 2) return std::move(run.figures);

  second_group(run);
  return std::move(run.figures);
}

}  // namespace qd
