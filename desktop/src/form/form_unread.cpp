/*
 * Words the notes that tell a user which question phrases were not read and which blank rows that
 * may concern. Every note needs form.unread to hold something. form_row_at_default then divides
 * the blank rows: those at default get the unread note, while the question's focus row gets the
 * "not filled" note only if it is required or the target, so no row gets both. form_unread_note
 * joins the rows at default into one sentence for the whole form.
 */
#include "form/form_unread.h"

#include <string_view>
#include <vector>

#include "text/unicode_text.h"

namespace qd::desktop {
namespace {

// "1/20" and "ten-fold" in the question: the phrases quoted and joined.
std::string quoted_phrases(const std::vector<std::string>& phrases) {
  std::string out;
  for (size_t i = 0; i < phrases.size(); ++i) {
    // The last phrase is joined with "and", earlier ones with commas: "a", "b" and "c".
    if (i > 0) out += i + 1 == phrases.size() ? " and " : ", ";
    out += "\"" + phrases[i] + "\"";
  }
  return out;
}

std::string not_read(const std::vector<std::string>& phrases) {
  return quoted_phrases(phrases) + " in the question " + (phrases.size() == 1 ? "was" : "were") + " not read";
}

// An optional row whose meaning states no default is simply not given.
std::string left_at_default(const InputRow& row) {
  const std::string value = form_default_text(row);
  return value.empty() ? "left empty" : "left at its default " + value;
}

}  // namespace

std::string form_default_text(const InputRow& row) { return row.facts().default_text; }

bool form_row_at_default(const InputForm& form, const InputRow& row) {
  // A blank required row or the target has no default to fall back on, so neither counts.
  if (row.required() || (form.target && *form.target == row.name())) return false;
  return trim_white_space(row.value).empty();
}

std::optional<std::string> form_row_unread_note(const InputForm& form, const InputRow& row) {
  if (form.unread.empty() || !form_row_at_default(form, row)) return std::nullopt;
  return left_at_default(row) + ": " + not_read(form.unread);
}

std::optional<std::string> form_row_question_note(const InputForm& form, const InputRow& row) {
  if (form.unread.empty() || form.question_focus.empty() || row.name() != form.question_focus) return std::nullopt;
  if (!trim_white_space(row.value).empty() || form_row_at_default(form, row)) return std::nullopt;
  return "not filled: " + not_read(form.unread);
}

std::optional<std::string> form_unread_note(const InputForm& form) {
  if (form.unread.empty()) return std::nullopt;
  std::string rows;
  for (const InputRow& row : form.rows) {
    if (!form_row_at_default(form, row)) continue;
    if (!rows.empty()) rows += ", ";
    rows += row.name() + " " + left_at_default(row);
  }
  // With no row at default there is no form note, even though phrases went unread.
  if (rows.empty()) return std::nullopt;
  return rows + "; " + not_read(form.unread);
}

}  // namespace qd::desktop
