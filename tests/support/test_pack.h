// What the tests that bring a small pack of their own share: reading that
// pack into a Model with the test's own run function, and reading a JSON
// text that the test wrote, where a bad text is a test failure.
//
//   const Model& test_model() {
//     static const Model model = load_test_model(kPack, test_run);
//     return model;
//   }
//   JsonValue want = parse(R"({"a": 1})");
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "json/json.h"
#include "pack/pack.h"

namespace qd::test {

// The pack is the test's own constant, so a pack that does not load is a
// fault of the test, thrown at first use rather than read as a model.
inline Model load_test_model(std::string_view pack_text, RunCapabilityFn run = nullptr) {
  PackLoadResult r = pack_load_model(pack_text);
  if (!r.ok()) throw std::runtime_error("test pack: " + r.error());
  Model m = std::move(*r);
  m.run = run;
  return m;
}

// The text of a file of tests/qd-engine/data/ ("" when it cannot be read).
inline std::string test_data_text(std::string_view file) {
  const std::filesystem::path path =
      std::filesystem::path(QD_TESTS_DIR) / "qd-engine" / "data" / std::string(file);
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A pack of tests/qd-engine/data/ read into a Model, thrown at first use
// when it does not load, as load_test_model does.
inline Model load_test_data_model(std::string_view file) {
  PackLoadResult r = pack_load_model(test_data_text(file));
  if (!r.ok()) throw std::runtime_error(std::string(file) + ": " + r.error());
  return std::move(*r);
}

inline JsonValue parse(std::string_view text) {
  JsonParseResult r = json_parse(text);
  EXPECT_TRUE(r.ok()) << text;
  return r.ok() ? std::move(*r) : JsonValue();
}

}  // namespace qd::test
