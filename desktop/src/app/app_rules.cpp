// app_rules.cpp: the small rules the pages are laid out by: answer headings,
// time, number and value texts, cells per row, the page column, reading texts.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "app/app.h"
#include "text/unicode_text.h"

namespace qd::desktop {

namespace {

// Pure functions that turn engine results, sizes and times into the texts and measures the pages
// show; they share no mutable state and can be called in any order. Texts come back as new
// strings, cut by characters and not by bytes, so UTF-8 stays whole. The size rules clamp what
// they are given and guard the divisors that could be zero. A heading is found by a linear search
// of the table below.
struct Heading {
  std::string_view outcome;
  std::string_view heading;
};

// The engine reports a missing required value as NEEDS_INPUT; MISSING_INPUT
// and NO_SOLUTION are kept for outcomes other models' engines write.
constexpr Heading kHeadings[] = {
    {"SOLVED", "Answer"},
    {"AMBIGUOUS", "More than one reading"},
    {"NO_SOLUTION", "No admissible answer"},
    {"OUT_OF_SCOPE", "Outside this model"},
    {"NEEDS_INPUT", "A value is missing"},
    {"MISSING_INPUT", "A value is missing"},
    {"INVALID_INPUT", "An input cannot be used"},
    {"UNRECOGNIZED_FORMAT", "Not understood"},
};

constexpr size_t kMaxShownChars = 1500;
constexpr size_t kMaxEchoChars = 300;

}  // namespace

// The match is exact and case-sensitive; an outcome missing from the table, the empty one
// included, falls through to the last return.
std::string_view app_answer_heading(std::string_view outcome) {
  for (const Heading& h : kHeadings) {
    if (h.outcome == outcome) return h.heading;
  }
  return "Not computed";
}

std::string app_format_elapsed(double elapsed_ms) {
  // The decimals are chosen before rounding: 0.456 gives "0.46 ms", 12.34 gives "12.3 ms", 250.4
  // gives "250 ms", and 99.96 still prints as "100.0 ms".
  const int decimals = elapsed_ms < 1.0 ? 2 : elapsed_ms < 100.0 ? 1 : 0;
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f ms", decimals, elapsed_ms);
  return buffer;
}

std::string app_format_grouped(uint64_t value) {
  const std::string digits = std::to_string(value);
  std::string out;
  out.reserve(digits.size() + digits.size() / 3);
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in where the digits left are a multiple of three: for 1234567 that is at i = 1
    // (six left) and i = 4 (three left), giving "1,234,567". The i > 0 test keeps "123" from
    // starting with a comma.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

std::string app_cut_value(std::string_view value) {
  if (utf8_char_count(value) <= kMaxShownChars) return std::string(value);
  // The limit counts characters while substr wants bytes, so the offset is looked up first;
  // cutting at byte 1500 could split a character.
  std::string shown(value.substr(0, utf8_offset_of_char(value, kMaxShownChars)));
  shown += " \u2026";
  return shown;
}

std::string app_figure_title(std::string_view title) {
  std::string out;
  size_t from = 0;
  // Each cut word is dropped with its three dots and one ellipsis put in its place: "Force on the
  // par..." becomes "Force on the …". `from` marks the first character not yet copied, so dots
  // skipped by `continue` are copied with the next piece.
  for (size_t dots = title.find("..."); dots != std::string_view::npos; dots = title.find("...", dots + 3)) {
    if (dots == 0 || title[dots - 1] == ' ') continue;  // dots of their own, not a cut
    size_t start = dots;
    while (start > from && title[start - 1] != ' ') --start;
    if (start == 0) start = dots;  // the first word: its piece is all there is
    out.append(title.substr(from, start - from));
    out += "\u2026";
    from = dots + 3;
  }
  out.append(title.substr(from));
  return out;
}

ImVec2 app_figure_size(float available, uint32_t texture_width, uint32_t texture_height) {
  if (texture_width == 0 || texture_height == 0) return ImVec2(1.0f, 1.0f);
  const float natural = static_cast<float>(texture_width) / kFigureScale;
  // A figure shrinks to fit but is never drawn wider than its natural width. The height follows
  // the texture's proportions: 800 by 400 shown 200 wide is 100 high.
  const float width = available >= 1.0f ? std::min(available, natural) : 1.0f;
  const float height = width * static_cast<float>(texture_height) / static_cast<float>(texture_width);
  return ImVec2(width, std::max(height, 1.0f));
}

std::string app_question_echo(std::string_view question) {
  return text_excerpt(trim_white_space(question), kMaxEchoChars);
}

std::string app_copy_text(const AnswerLine& line) {
  if (line.unit.empty()) return line.full_value;
  return line.full_value + " " + line.unit;
}

int app_cells_per_row(float width, float cell, int most) {
  // The negated comparisons also catch NaN, which a plain width < 0 would let through.
  if (!(width >= 0.0f) || !(cell > 0.0f) || !std::isfinite(width)) return 1;
  const float n = std::floor(width / cell);
  if (n < 1.0f) return 1;
  // Compared as floats before the cast, because converting a float too large for int is undefined.
  // A width of 500 with cells of 120 gives 4.
  if (n > static_cast<float>(most)) return most;
  return static_cast<int>(n);
}

std::string app_input_meaning(std::string_view meaning, bool required) {
  constexpr std::string_view kOptional = "(optional)";
  std::string text(meaning);
  if (!required && !meaning.ends_with(kOptional)) {
    text += ' ';
    text += kOptional;
  }
  return text;
}

FieldWidths app_field_widths(float available, float unit_text, float padding) {
  // Between the boxes and after them, as the form has always left.
  constexpr float kGap = 12.0f;
  constexpr float kMargin = 8.0f;
  constexpr float kCaret = 2.0f;
  const float room = std::isfinite(available) ? available - kGap - kMargin : 0.0f;
  const float wanted = std::isfinite(unit_text) ? unit_text + 2.0f * padding + kCaret : 0.0f;
  // The outermost max wins: in a narrow form the unit box gives way to the value box only down to
  // kUnitBoxWidth, after which the two together may exceed the room.
  const float unit = std::max(std::min(std::max(wanted, kUnitBoxWidth), room - kLeastValueBoxWidth), kUnitBoxWidth);
  return FieldWidths{std::max(room - unit, kLeastValueBoxWidth), unit};
}

PageColumn app_page_column(float available_width) {
  const float width = std::min(available_width - 14.0f, 1180.0f);
  const float left = std::max((available_width - width) / 2.0f, 0.0f);
  // The left edge is rounded to 1/32: a width of 1300.3 leaves 60.15 on the left, which becomes
  // 60.15625.
  return PageColumn{width, std::round(left * 32.0f) / 32.0f};
}

std::string app_read_values_text(std::span<const ReadValue> values) {
  std::string text;
  for (const ReadValue& v : values) {
    if (!text.empty()) text += ", ";
    text += v.name;
    text += " = ";
    text += v.value;
    if (!v.unit.empty()) {
      text += ' ';
      text += v.unit;
    }
  }
  return text;
}

std::vector<const SearchHit*> app_other_readings(const QuestionReading& reading,
                                                 std::string_view model_id, std::string_view key) {
  // The pointers lead into `reading`, so it must outlive the result and its alternatives must not
  // change meanwhile.
  std::vector<const SearchHit*> others;
  auto add = [&](const SearchHit& hit) {
    if (!(hit.model == model_id && hit.key == key)) others.push_back(&hit);
  };
  add(reading.hit);
  for (const SearchHit& hit : reading.alternatives) add(hit);
  return others;
}

}  // namespace qd::desktop
