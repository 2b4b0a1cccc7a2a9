// figures_letter_shift.cpp: pairing an input text with a text answer letter
// by letter and drawing the shift of each pair as a bar.

#include "figures/figures_letter_shift.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "figures/figures_bar_chart.h"
#include "figures/figures_format.h"
#include "figures/figures_text.h"

namespace qd {
namespace {

constexpr size_t kMinLetters = 2;
// As long as a sequence input takes; only the first kMaxBars are drawn.
constexpr size_t kMaxLetters = 2000;
constexpr size_t kMaxBars = 40;

bool ascii_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The ASCII letters of a text in order; every other byte (UTF-8 continuation
// bytes included) is passed over, so letters outside ASCII never count.
std::string letters_of(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (ascii_letter(c)) out += c;
  }
  return out;
}

// (out − in) modulo 26 on the upper-case letters: a letter moved back by one
// has shift 25.
int shift_of(char in, char out) {
  return ((ascii_upper(out) - ascii_upper(in)) % 26 + 26) % 26;
}

FigureDraft draw(const PlannerContext& context, std::string_view input_name,
                 std::string_view answer_name, const std::string& in, const std::string& out) {
  const size_t bars = in.size() < kMaxBars ? in.size() : kMaxBars;
  std::vector<std::string> labels;
  BarSeries series;
  for (size_t k = 0; k < bars; ++k) {
    labels.push_back(figures_template("{}{}", {std::string_view(&in[k], 1),
                                               std::string_view(&out[k], 1)}));
    series.values.push_back(static_cast<double>(shift_of(in[k], out[k])));
  }
  const std::vector<BarSeries> all{series};
  FigureDraft draft;
  draft.body = figures_bar_chart(labels, all, {}, "Letter in and out", "Shift in the alphabet",
                                 context.note);
  draft.title = figures_template("How far each letter of {} moves", {input_name});
  draft.caption = figures_template(
      "For each letter of {} and the same position of {}: how many places along the alphabet "
      "(A to Z, wrapping round) it moved{}.",
      {input_name, answer_name, in.size() > kMaxBars ? " (first 40 letters)" : ""});
  return draft;
}

}  // namespace

std::optional<FigureDraft> figures_letter_shift_chart(const PlannerContext& context) {
  for (const InputItem& input : context.request) {
    const FigureInputRecord* record = figures_find_record(context.inputs, input.name);
    if (record == nullptr || record->type != "text") continue;
    const std::optional<std::string> text = figures_value_text(input.value);
    if (!text) return std::nullopt;
    const std::string in = letters_of(*text);
    if (in.size() < kMinLetters || in.size() > kMaxLetters) continue;
    for (const NamedValue& item : context.items) {
      const std::string* answer = item.value.as_string();
      if (answer == nullptr) continue;
      const std::string out = letters_of(*answer);
      if (out.size() != in.size()) continue;
      // At least two letters on both sides, so the chart always has two bars.
      return draw(context, input.name, item.name, in, out);
    }
  }
  return std::nullopt;
}

}  // namespace qd
