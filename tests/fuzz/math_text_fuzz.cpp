// Fuzz target for the math text reader. Any input either is refused with one
// of the reader's messages or reads as an expression that passes the checker
// of the canonical invariants and prints.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "sym/symparse.h"

namespace {

[[noreturn]] void fail(const char* what, std::string_view detail) {
  std::fprintf(stderr, "math_text_fuzz: %s: %.*s\n", what, static_cast<int>(detail.size()), detail.data());
  std::abort();
}

bool is_reader_message(std::string_view m) {
  static constexpr std::string_view kFixed[] = {
      "the expression is missing or too long", "the expression is too complex",
      "division by zero in the expression", "exponents are limited to 64 in size",
      "the expression is undefined"};
  for (std::string_view f : kFixed) {
    if (m == f) return true;
  }
  return m.starts_with("cannot read the expression ") || m.starts_with("unsupported syntax in ") ||
         (m.starts_with("unknown name ") && m.ends_with(" (this capability uses x, y, z, t)"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  qd::Result<qd::Expr, std::string> r = qd::parse_math_text(text);
  if (!r.ok()) {
    if (!is_reader_message(r.error())) fail("not a reader message", r.error());
    return 0;
  }
  if (std::optional<std::string> v = qd::sym_invariant_violation(*r)) fail("not canonical", *v);
  if (qd::sym_to_text(*r).empty()) fail("empty text", text);
  return 0;
}
