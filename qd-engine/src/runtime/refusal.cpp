// refusal.cpp: the refusal codes' names.
#include "runtime/refusal.h"

#include <array>
#include <utility>

namespace qd {
namespace {

// Both lookups scan this one table, so a code's name and the name's code cannot drift apart. Keep
// the count equal to the rows: a spare slot would pair MissingInput with empty text.
constexpr std::array<std::pair<RefusalCode, std::string_view>, 10> kNames = {{
    {RefusalCode::MissingInput, "missing_input"},
    {RefusalCode::BelowMinimum, "below_minimum"},
    {RefusalCode::AboveMaximum, "above_maximum"},
    {RefusalCode::NotPositive, "not_positive"},
    {RefusalCode::Negative, "negative"},
    {RefusalCode::NotFinite, "not_finite"},
    {RefusalCode::NotFraction, "not_a_fraction"},
    {RefusalCode::TooFewEntries, "too_few_entries"},
    {RefusalCode::TooManyEntries, "too_many_entries"},
    {RefusalCode::UnequalLengths, "unequal_lengths"},
}};

}  // namespace

std::string_view refusal_code_name(RefusalCode code) {
  for (const auto& [c, name] : kNames) {
    if (c == code) return name;
  }
  // Reached only by a value with no row; this text does not read back as a code.
  return "unknown";
}

std::optional<RefusalCode> refusal_code_from_name(std::string_view name) {
  for (const auto& [c, n] : kNames) {
    // Exact, case-sensitive match: "Negative" finds nothing, "negative" does.
    if (n == name) return c;
  }
  return std::nullopt;
}

}  // namespace qd
