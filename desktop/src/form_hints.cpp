// form_hints.cpp: the form's words about a number box are the one reading's,
// and the value it means put in the box.
#include "form_hints.h"

#include "text/ascii.h"
#include "text/unicode_text.h"

namespace qd::desktop {

namespace {

// Bytes of non-ASCII letters such as "µ" do not count, so a name standing next to one still passes
// as a whole word.
bool is_name_byte(char c) { return is_ascii_alnum(static_cast<unsigned char>(c)) || c == '_'; }

}  // namespace

std::optional<std::string> form_number_hint(const InputRow& /*row*/, std::string_view /*engine_message*/) {
  return std::nullopt;
}

std::optional<std::string> form_unsent_refusal(const InputRow& /*row*/) { return std::nullopt; }

std::optional<std::string> form_meant_label(const TypedReading& reading) {
  if (reading.ok() || !reading.meant || reading.meant_text.empty()) return std::nullopt;
  if (reading.meant_unit.empty()) return reading.meant_text;
  return reading.meant_text + " " + reading.meant_unit;
}

// Gated by form_meant_label, so the box takes only a value the label can show; on false the row is
// left untouched.
bool form_take_meant(InputRow& row, const TypedReading& reading) {
  if (!form_meant_label(reading)) return false;
  row.value = reading.meant_text;
  // An empty meant unit leaves the typed one standing, and a row without a unit box never gains
  // one.
  if (!reading.meant_unit.empty() && form_row_has_unit(row)) row.unit = reading.meant_unit;
  return true;
}

std::string form_echo(std::string_view text) { return text_excerpt(text, 40); }

bool form_message_names(std::string_view message, std::string_view name) {
  if (name.empty()) return false;
  // A hit inside a longer word does not end the search: for "C1" in "C10 and C1", the hit at 0
  // fails on the "0" after it and the one at 8 matches.
  for (size_t at = message.find(name); at != std::string_view::npos; at = message.find(name, at + 1)) {
    const size_t end = at + name.size();
    if ((at == 0 || !is_name_byte(message[at - 1])) && (end == message.size() || !is_name_byte(message[end]))) {
      return true;
    }
  }
  return false;
}

}  // namespace qd::desktop
