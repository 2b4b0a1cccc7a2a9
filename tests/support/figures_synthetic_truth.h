// Synthetic capabilities of truth values, for the truth-table figure:
//
//   syn_truth_formula  "holds" (a boolean) = f and g, formulas written with the
//                      constants 1 and 0 (g optional)
//   syn_truth_first    "holds" = f alone; g is read but has no effect
//   syn_truth_words    "holds" = f, written with the constants true and false
//                      only (1 and 0 are refused)
//   syn_truth_assign   "score" (a number) = the assignment list read as a
//                      binary number, its first entry the most significant
//                      bit; an entry "only" set false makes the solve fail
//
// A formula reads the words and, or, xor, not and the symbols &, |, ^, !
// with parentheses; any other word is a variable and reads as false. Every
// solve counts runtime steps (ten, then one per byte of its texts) and stops
// like a procedure of the pack when the work limit is reached.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "figures/figures_boolean.h"
#include "figures_synthetic.h"
#include "runtime/py.h"

namespace qd::test {

inline constexpr const char* kSyntheticTruthKinds = "";

inline constexpr const char* kSyntheticTruthProcedures = R"json(
    {"key": "syn_truth_formula", "name": "Gate", "native": true, "method": "f and g",
     "primary": "holds",
     "inputs": [{"symbol": "f", "kind": "text", "type": "text", "meaning": "the first condition"},
                {"symbol": "g", "kind": "text", "type": "text", "meaning": "the second condition",
                 "required": false}],
     "outputs": [{"symbol": "holds", "kind": "number", "meaning": "Whether both hold"}]},
    {"key": "syn_truth_first", "name": "First", "native": true, "method": "f alone",
     "primary": "holds",
     "inputs": [{"symbol": "f", "kind": "text", "type": "text", "meaning": "the condition"},
                {"symbol": "g", "kind": "text", "type": "text", "meaning": "a note",
                 "required": false}],
     "outputs": [{"symbol": "holds", "kind": "number", "meaning": "Whether it holds"}]},
    {"key": "syn_truth_words", "name": "Words", "native": true, "method": "f in words",
     "primary": "holds",
     "inputs": [{"symbol": "f", "kind": "text", "type": "text", "meaning": "the condition"}],
     "outputs": [{"symbol": "holds", "kind": "number", "meaning": "Whether it holds"}]},
    {"key": "syn_truth_assign", "name": "Score", "native": true, "method": "the list as bits",
     "primary": "score",
     "inputs": [{"symbol": "setting", "kind": "text", "type": "text", "meaning": "the switches"}],
     "outputs": [{"symbol": "score", "kind": "number", "meaning": "Score of the setting (points)"}]}
)json";

// A formula reader over the text, with the two constants the capability
// accepts. Absent for a constant of the other form, a symbol it does not
// know, or unbalanced parentheses.
class SyntheticTruthFormula {
 public:
  SyntheticTruthFormula(std::string_view text, bool words) : text_(text), words_(words) {}

  std::optional<bool> read() {
    std::optional<bool> v = either();
    skip();
    if (!v || at_ < text_.size()) return std::nullopt;
    return v;
  }

 private:
  std::string_view text_;
  bool words_;
  size_t at_ = 0;

  static bool word_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  }
  void skip() {
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t')) ++at_;
  }
  // The next word or symbol, not consumed.
  std::string_view peek() {
    skip();
    if (at_ >= text_.size()) return {};
    size_t end = at_;
    while (end < text_.size() && word_char(text_[end])) ++end;
    if (end == at_) end = at_ + 1;
    return text_.substr(at_, end - at_);
  }
  void take(std::string_view token) { at_ += token.size(); }

  std::optional<bool> either() {
    std::optional<bool> v = exclusive();
    for (std::string_view t = peek(); v && (t == "or" || t == "|"); t = peek()) {
      take(t);
      const std::optional<bool> r = exclusive();
      if (!r) return std::nullopt;
      v = *v || *r;
    }
    return v;
  }
  std::optional<bool> exclusive() {
    std::optional<bool> v = both();
    for (std::string_view t = peek(); v && (t == "xor" || t == "^"); t = peek()) {
      take(t);
      const std::optional<bool> r = both();
      if (!r) return std::nullopt;
      v = *v != *r;
    }
    return v;
  }
  std::optional<bool> both() {
    std::optional<bool> v = single();
    for (std::string_view t = peek(); v && (t == "and" || t == "&"); t = peek()) {
      take(t);
      const std::optional<bool> r = single();
      if (!r) return std::nullopt;
      v = *v && *r;
    }
    return v;
  }
  std::optional<bool> single() {
    const std::string_view t = peek();
    if (t.empty() || t == ")") return std::nullopt;
    take(t);
    if (t == "not" || t == "!") {
      const std::optional<bool> v = single();
      return v ? std::optional<bool>(!*v) : std::nullopt;
    }
    if (t == "(") {
      const std::optional<bool> v = either();
      if (!v || peek() != ")") return std::nullopt;
      take(")");
      return v;
    }
    if (t == "1" || t == "0") {
      if (words_) return std::nullopt;
      return t == "1";
    }
    if (t == "true" || t == "false") {
      if (!words_) return std::nullopt;
      return t == "true";
    }
    if (!word_char(t[0]) || (t[0] >= '0' && t[0] <= '9')) return std::nullopt;
    return false;  // a variable the user has not replaced
  }
};

// Ten steps and one per byte; false when the work limit stops the solve.
inline bool synthetic_truth_count(size_t bytes) {
  for (size_t i = 0; i < 10 + bytes; ++i) {
    if (!py_count_step().ok()) return false;
  }
  return true;
}

inline RunResult synthetic_truth_run(std::string_view key, const InputArgs& args) {
  if (key != "syn_truth_formula" && key != "syn_truth_first" && key != "syn_truth_words" &&
      key != "syn_truth_assign") {
    return RunNothing{};
  }
  auto text_of = [&](const char* name) -> std::optional<std::string> {
    auto it = args.find(name);
    if (it == args.end() || it->second.as_text() == nullptr) return std::nullopt;
    return *it->second.as_text();
  };
  if (key == "syn_truth_assign") {
    const std::string setting = text_of("setting").value_or("");
    if (!synthetic_truth_count(setting.size())) return RunNothing{};
    const std::optional<std::vector<AssignmentEntry>> entries =
        figures_parse_assignment_list(setting);
    if (!entries) return RunInvalid{"the setting is not a list of switches"};
    int64_t score = 0;
    for (const AssignmentEntry& e : *entries) {
      const bool on = figures_assignment_value(setting, e);
      if (e.name == "only" && !on) return RunInvalid{"only may not be off"};
      score = score * 2 + (on ? 1 : 0);
    }
    return RunDone{{{"score", JsonValue(score)}}, 0.0};
  }
  const std::string f = text_of("f").value_or("");
  const std::optional<std::string> g = key == "syn_truth_words" ? std::nullopt : text_of("g");
  if (!synthetic_truth_count(f.size() + (g ? g->size() : 0))) return RunNothing{};
  const bool words = key == "syn_truth_words";
  const std::optional<bool> fv = SyntheticTruthFormula(f, words).read();
  if (!fv) return RunInvalid{"f is not a formula"};
  bool holds = *fv;
  if (g) {
    const std::optional<bool> gv = SyntheticTruthFormula(*g, words).read();
    if (!gv) return RunInvalid{"g is not a formula"};
    if (key == "syn_truth_formula") holds = holds && *gv;
  }
  return RunDone{{{"holds", JsonValue(holds)}}, 0.0};
}

inline std::vector<SyntheticRequest> synthetic_truth_requests() {
  auto text = [](const char* name, const char* value) {
    return InputItem{name, InputValue::from_text(value)};
  };
  return {
      {"a formula of two variables", "syn_truth_formula", {text("f", "A and not B")}},
      {"two formulas of three variables",
       "syn_truth_formula",
       {text("f", "A or B"), text("g", "not C")}},
      {"a formula in words", "syn_truth_words", {text("f", "A xor B")}},
      {"a list of four switches", "syn_truth_assign", {text("setting", "a=1, b=0, c=T, d=false")}},
      {"a map of five switches", "syn_truth_assign", {text("setting", "a=1 b=1 c=0 d=1 e=0")}},
      {"at its limits",
       "syn_truth_formula",
       {text("f", "(A and B) or (C xor D)"), text("g", "not (E and F) or A")}},
  };
}

}  // namespace qd::test
