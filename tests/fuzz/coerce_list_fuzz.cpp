// Fuzz target for the list and matrix text readers. For any text, every
// entry of split_list_text and of each row of split_matrix_text is
// non-empty, holds no separator (white space, "," or ";"), and the entries
// occur in the text in their order. A text without ";" that does not begin
// with "[[" is one row at most, the same entries as split_list_text.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "pack/coerce.h"
#include "text/unicode_text.h"

namespace {

[[noreturn]] void fail(const char* what, std::string_view detail) {
  std::fprintf(stderr, "coerce_list_fuzz: %s: %.*s\n", what, static_cast<int>(detail.size()),
               detail.data());
  std::abort();
}

void check_entries(std::string_view text, const std::vector<qd::InputValue>& entries,
                   size_t& from) {
  for (const qd::InputValue& entry : entries) {
    const std::string* e = entry.as_text();
    if (e == nullptr) fail("an entry that is no text", text);
    if (e->empty()) fail("an empty entry", text);
    for (size_t i = 0; i < e->size();) {
      const char32_t cp = qd::utf8_next(*e, i);
      if (cp == ',' || cp == ';' || qd::is_white_space(cp)) fail("a separator in an entry", *e);
    }
    const size_t at = text.find(*e, from);
    if (at == std::string_view::npos) fail("an entry out of order", *e);
    from = at + e->size();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  const std::vector<qd::InputValue> list = qd::split_list_text(text);
  size_t from = 0;
  check_entries(text, list, from);

  const std::vector<std::vector<qd::InputValue>> rows = qd::split_matrix_text(text);
  from = 0;
  for (const std::vector<qd::InputValue>& row : rows) check_entries(text, row, from);

  const bool plain = text.find(';') == std::string_view::npos &&
                     !qd::trim_white_space(text).starts_with("[[");
  if (plain) {
    if (rows.size() > 1) fail("a plain text read as several rows", text);
    const std::vector<qd::InputValue> one = rows.empty() ? std::vector<qd::InputValue>{} : rows[0];
    if (one != list) fail("the row differs from the list", text);
  }
  return 0;
}
