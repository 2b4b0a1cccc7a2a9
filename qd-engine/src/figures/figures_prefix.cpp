// figures_prefix.cpp: choosing the text inputs whose prefixes are swept,
// spreading the prefix lengths, re-solving for each prefix and drawing the
// line.

#include "figures/figures_prefix.h"
#include "figures/figures_shown_units.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unicode/uchar.h>

#include "figures/figures_format.h"
#include "figures/figures_frame.h"
#include "figures/figures_kinds.h"
#include "figures/figures_line_plot.h"
#include "figures/figures_text.h"
#include "figures/figures_values.h"
#include "text/num_text.h"
#include "text/unicode_text.h"

namespace qd {
namespace {

// Plots how a tracked output changes as a text input is cut down to its first characters.
// figures_prefix_figure scans the request for up to two qualifying texts and hands one to
// figures_prefix_sweep, or both to figures_prefix_grid. The sweep picks prefix lengths, solves the
// shorter prefixes through the caller's SampleBudget and takes the full-length point from the
// answer already held in the context. Samples are spent before the values are judged, so a sweep
// that ends without a draft has still used up budget. The spreading and label helpers serve the
// grid too, which keeps its rows and columns in step with their labels.
constexpr size_t kMinChars = 3;
// Up to the longest sequence an input takes: at most kMaxPositions prefixes
// are solved, spread over its length, so a long one costs no more samples.
constexpr size_t kMaxChars = 2000;
// The cap holds for each sampling pass, not for the whole sweep: the spread pass and the early
// pass may each take up to this many lengths.
constexpr uint64_t kMaxPositions = 40;
constexpr size_t kLabelChars = 6;

// Digits, punctuation, tabs and line breaks all fail here, and one such character rules out the
// whole text.
bool prefix_character(char32_t cp) {
  return cp == U' ' || u_hasBinaryProperty(static_cast<UChar32>(cp), UCHAR_ALPHABETIC);
}

// Counts characters, not bytes, and gives up at the first unsuitable character or at the 2,001st,
// so a very long text is not read to its end.
bool qualifies(std::string_view text) {
  size_t count = 0;
  for (size_t i = 0; i < text.size();) {
    if (!prefix_character(utf8_next(text, i))) return false;
    if (++count > kMaxChars) return false;
  }
  return count >= kMinChars;
}

// The cut falls on a character boundary, so a multi-byte letter is never split: two characters of
// "né" take three bytes.
std::string prefix_of(std::string_view text, size_t chars) {
  return std::string(text.substr(0, utf8_offset_of_char(text, chars)));
}

std::vector<std::string> prefix_labels(std::span<const size_t> positions, std::string_view text) {
  std::vector<std::string> out;
  out.reserve(positions.size());
  for (size_t p : positions) out.push_back(figures_truncate_left(prefix_of(text, p), kLabelChars));
  return out;
}

}  // namespace

std::optional<PrefixText> figures_next_prefix_text(const PlannerContext& context, size_t& next) {
  while (next < context.request.size()) {
    // The position moves on before any check, so a rejected input is not looked at again and a
    // second call resumes after the text the first one returned.
    const InputItem& input = context.request[next++];
    const auto record = std::find_if(context.inputs.begin(), context.inputs.end(),
                                     [&](const FigureInputRecord& r) { return r.name == input.name; });
    if (record == context.inputs.end() || record->type != "text") continue;
    std::optional<std::string> text = figures_value_text(input.value);
    if (!text || !qualifies(*text)) continue;
    return PrefixText{input.name, std::move(*text)};
  }
  return std::nullopt;
}

// A total of 0 gives an empty list, because any wanted count then reaches the first branch.
std::vector<size_t> figures_spread_indices(size_t total, size_t wanted) {
  std::vector<size_t> out;
  if (wanted >= total) {
    for (size_t p = 1; p <= total; ++p) out.push_back(p);
    return out;
  }
  // Keeps wanted - 1 from being zero in the division below; a wanted count of 0 also yields the
  // full length alone.
  if (wanted <= 1) return {total};
  for (size_t i = 0; i < wanted; ++i) {
    // Multiplying before dividing keeps rounding from building up and makes the last position
    // exactly total. For 2000 and 40, i = 1 gives 1999 / 39 = 51, so position 52, and i = 39 gives
    // 2000.
    const size_t p = i * (total - 1) / (wanted - 1) + 1;
    if (out.empty() || out.back() != p) out.push_back(p);
  }
  return out;
}

std::vector<std::string> figures_row_labels(std::span<const size_t> positions,
                                            std::string_view text) {
  return prefix_labels(positions, text);
}

std::vector<std::string> figures_column_labels(std::span<const size_t> positions,
                                               std::string_view text) {
  return prefix_labels(positions, text);
}

std::string figures_indexed_name(const ItemRef& ref) {
  if (!ref.entry) return ref.name;
  // Entries are stored from 0 but shown from 1, so entry 2 of x reads "x[3]".
  return figures_template("{}[{}]", {ref.name, static_cast<uint64_t>(*ref.entry + 1)});
}

namespace {

// The full input's answer as its line writes it, with its unit.
std::string prefix_value_text(const PlannerContext& context, const ItemRef& tracked) {
  std::string text = figures_item_number_text(context.items, tracked);
  const NamedValue* item = figures_find_item(context.items, tracked.name);
  const std::string unit = item != nullptr ? figures_line_unit(*item) : std::string();
  if (!unit.empty()) text += " " + unit;
  return text;
}

}  // namespace

std::optional<FigureDraft> figures_prefix_sweep(const PlannerContext& context,
                                                SampleBudget& budget, const PrefixText& text,
                                                const ItemRef& tracked) {
  const std::string y_label = figures_input_label(context.items, tracked);
  const size_t length = utf8_char_count(text.text);
  // With no samples left this is 0, the only position is the full length, and the sweep ends below
  // for want of three points.
  const uint64_t wanted = std::min(figures_samples_left(budget), kMaxPositions);
  const std::vector<size_t> positions =
      figures_spread_indices(length, static_cast<size_t>(wanted));
  const std::optional<double> v = figures_input_number(context.items, tracked);
  const std::vector<std::string> read = figures_read_names(context, std::span(&tracked, 1));

  // The points at these prefix lengths, added to those before and kept in
  // increasing length; the full text's point is the user's answer.
  std::vector<PlotPoint> points;
  auto sample = [&](std::span<const size_t> lengths) {
    std::vector<PlotPoint> got;
    // Every length starts as an absent point, so a solve that gives no number leaves a gap at its
    // x instead of dropping the position.
    for (size_t p : lengths) got.push_back(PlotPoint{false, static_cast<double>(p), 0.0});
    for (size_t i = 0; i < lengths.size(); ++i) {
      const size_t p = lengths[i];
      if (p == length) {
        // The full text is not solved again: its value is v, which costs no sample and matches the
        // number quoted in the caption.
        if (v) got[i] = PlotPoint{true, static_cast<double>(p), *v};
        continue;
      }
      if (budget.model == nullptr) continue;
      const std::vector<InputItem> inputs =
          figures_inputs_with_text(context.request, text.name, prefix_of(text.text, p));
      if (std::optional<Answer> answer = figures_solve_sample(budget, inputs)) {
        if (std::optional<double> y = figures_input_number(
                figures_shown_answer_values(context, *answer, read), tracked)) {
          got[i] = PlotPoint{true, static_cast<double>(p), *y};
        }
      }
    }
    points.insert(points.end(), got.begin(), got.end());
    // Early lengths are appended after the longer spread ones, so the points need sorting by x
    // again after the second pass.
    std::sort(points.begin(), points.end(), [](const PlotPoint& a, const PlotPoint& b) { return a.x < b.x; });
  };
  // Tells whether there is anything to draw: at least three answered points whose range exceeds a
  // relative 1e-12. Values near 0.5 that differ by 1e-13 count as flat, and so do all zeros, since
  // 0 > 0 fails.
  auto spread_of_values = [&] {
    size_t present = 0;
    double lo = INFINITY, hi = -INFINITY;
    for (const PlotPoint& q : points) {
      if (!q.present) continue;
      ++present;
      lo = std::min(lo, q.y);
      hi = std::max(hi, q.y);
    }
    return present >= 3 && hi - lo > 1e-12 * std::max(std::fabs(hi), std::fabs(lo));
  };
  sample(positions);
  // An answer that settles within the first spread step (a protein that
  // stops at its ninth codon, read from a text of 2,000 letters) looks
  // flat over the spread prefixes: the prefixes shorter than the first
  // spread step show where it changes.
  if (!spread_of_values() && positions.size() >= 2 && positions[1] > 2) {
    // Only lengths strictly between the first two positions are tried, so no prefix is solved
    // twice. For 2,000 letters and 40 positions these come from 2 to 51.
    std::vector<size_t> early;
    // The budget is read again because the first pass has already spent from it.
    const uint64_t more = std::min(figures_samples_left(budget), kMaxPositions);
    for (size_t p : figures_spread_indices(positions[1] - 1, static_cast<size_t>(more)))
      if (p > positions[0]) early.push_back(p);
    sample(early);
  }

  // The test is repeated because the early pass may have added the missing variation. It also
  // guarantees that v holds a number, which the plot call below dereferences.
  if (!v || !spread_of_values()) return std::nullopt;

  // The points are moved out here, so spread_of_values, which reads them by reference, must not be
  // called after this line.
  const std::vector<SweepSeries> series{{"", std::move(points)}};
  const double full = static_cast<double>(length);
  FigureDraft draft;
  draft.body = figures_line_plot(
      series, {}, 1.0, full, figures_template("Length of the prefix of {}", {text.name}), y_label,
      PlotPoint{true, full, *v}, "your full input", context.note, true, false);
  const std::string quantity = figures_quantity_name(context.items, tracked);
  draft.title = figures_template("{} for growing prefixes of {}", {quantity, text.name});
  draft.caption = figures_template(
      "{} for the first 1, 2, ... letters of {}; the last point is your full input ({} = {}).",
      {figures_capitalize(quantity), text.name, figures_indexed_name(tracked), prefix_value_text(context, tracked)});
  return draft;
}

std::optional<FigureDraft> figures_prefix_figure(const PlannerContext& context,
                                                 SampleBudget& budget) {
  // Guards the front() calls below; only the first tracked output is drawn.
  if (context.tracked.empty()) return std::nullopt;
  size_t next = 0;
  std::optional<PrefixText> first = figures_next_prefix_text(context, next);
  if (!first) return std::nullopt;
  std::optional<PrefixText> second = figures_next_prefix_text(context, next);
  if (second) return figures_prefix_grid(context, budget, *first, *second, context.tracked.front());
  return figures_prefix_sweep(context, budget, *first, context.tracked.front());
}

}  // namespace qd
