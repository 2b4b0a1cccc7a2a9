// Fuzz target for the JSON reader and writer. Any input either fails with a
// positioned message or parses; a parsed value's compact text must parse again
// and write back to the same text (the writer's output is a fixed point).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "json/json.h"

namespace {

[[noreturn]] void fail(const char* what, std::string_view detail) {
  std::fprintf(stderr, "json_fuzz: %s: %.*s\n", what, static_cast<int>(detail.size()),
               detail.data());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const qd::JsonParseResult first = qd::json_parse(text);
  if (!first.ok()) {
    const qd::JsonParseError& e = first.error_detail();
    const std::string where =
        " at line " + std::to_string(e.line) + " column " + std::to_string(e.column);
    const bool positioned = e.line >= 1 && e.column >= 1 && e.message.size() > where.size() &&
                            e.message.ends_with(where);
    if (!positioned) fail("error without its position", e.message);
    return 0;
  }
  const std::string written = qd::json_write(*first);
  if (written.empty()) fail("nothing written", text);
  const qd::JsonParseResult second = qd::json_parse(written);
  if (!second.ok()) fail("written text does not parse", second.error());
  if (second->kind() != first->kind()) fail("kind changed", written);
  const std::string rewritten = qd::json_write(*second);
  if (rewritten != written) fail("second write differs", rewritten);
  return 0;
}
