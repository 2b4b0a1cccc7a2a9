// Fuzz target for answering a question typed in words, over the biology
// model the program ships. For any bytes, trimmed as the caller trims them,
// ask_answer gives a JSON object with an "outcome" string and a "message"
// string, whose "capability" is null or the key of one of the model's
// formulas or procedures, and whose JSON text reads back. Only the entry's
// contract is checked, so the target holds for any reader behind it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "ask/ask.h"
#include "json/json.h"
#include "lib.h"
#include "pack/pack.h"
#include "text/unicode_text.h"

namespace {

[[noreturn]] void fail(const char* what, std::string_view detail) {
  std::fprintf(stderr, "ask_answer_fuzz: %s: %.*s\n", what, static_cast<int>(detail.size()),
               detail.data());
  std::abort();
}

bool is_capability_key(const qd::Model& model, std::string_view key) {
  return qd::model_find_procedure(model, key) != nullptr ||
         qd::model_find_by_key(model.formulas, key) != nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view question =
      qd::trim_white_space(std::string_view(reinterpret_cast<const char*>(data), size));
  const qd::Model& model = cmb::bio_model();

  const qd::JsonValue out = qd::ask_answer(model, question);
  if (!out.is_object()) fail("an outcome that is no object", question);
  const qd::JsonValue* outcome = out.find("outcome");
  if (outcome == nullptr || !outcome->is_string()) fail("no outcome string", question);
  const qd::JsonValue* message = out.find("message");
  if (message == nullptr || !message->is_string()) fail("no message string", question);

  const qd::JsonValue* capability = out.find("capability");
  if (capability == nullptr) fail("no capability member", question);
  if (!capability->is_null()) {
    const std::string* key = capability->as_string();
    if (key == nullptr) fail("a capability that is neither null nor a key", question);
    if (!is_capability_key(model, *key)) fail("a capability the model does not have", *key);
  }

  const std::string written = qd::json_write(out);
  if (written.empty() || !qd::json_parse(written).ok()) fail("an outcome not written as JSON", question);
  return 0;
}
