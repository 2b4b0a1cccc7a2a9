// ask_forms.h: the model pack's documented questions as templates. Each
// documented question is learned once (with the reader model) as its core
// tokens with value slots, the tokens that carry an input's value; a typed
// question worded the same way, with other values in the slots, is then read
// through the documented question instead of by the general reader.
//
//   auto form = ask_learn_examples(model, pack_form);  // "Absorbance ratios: A260 = 0.9, ..."
//   auto q = ask_tokenize("what is Absorbance ratios: A260=1.2, A280=0.6, A230=0.3?");
//   auto [s, e] = ask_question_core(q);                // drops "what is" and "?"
//   ask_match_form(*form, {q.begin() + s, q.begin() + e})
//       -> A230 = Float 0.3, A260 = Float 1.2, A280 = Float 0.6 (the form's input order)
//
// A slot is trusted only when a documented check that changes exactly its
// token confirms it and no check refutes it; a value written twice in the
// question is never a slot. Every operation reads its arguments only, never
// fails, and may run on any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "text/tokens.h"
#include "json/json.h"
#include "pack/input_value.h"
#include "pack/pack.h"

namespace qd {

// How a slot's written token becomes the input's value. Declared order is
// the order of the variants.
struct FormPlain {  // a number token, the value itself
  bool integer = false;  // the documented number's text is a 64-bit integer
  friend bool operator==(const FormPlain&, const FormPlain&) = default;
};
struct FormPercent {  // a number token before "%": the value / 100
  friend bool operator==(const FormPercent&, const FormPercent&) = default;
};
struct FormUnitText {  // a number and its unit, read as the text "12 cm" ("3000" with no unit)
  std::string unit;
  bool negated = false;
  friend bool operator==(const FormUnitText&, const FormUnitText&) = default;
};
struct FormWithUnit {  // a number and its unit, converted to SI
  std::string unit;
  friend bool operator==(const FormWithUnit&, const FormWithUnit&) = default;
};
struct FormListElement {  // one top-level element of a written list
  size_t element = 0;
  bool integer = false;
  friend bool operator==(const FormListElement&, const FormListElement&) = default;
};
struct FormWholeList {  // a written list as a JSON array
  friend bool operator==(const FormWholeList&, const FormWholeList&) = default;
};
struct FormListText {  // a written list as text, with or without its brackets
  bool bracketed = false;
  friend bool operator==(const FormListText&, const FormListText&) = default;
};
using ValueForm = std::variant<FormPlain, FormPercent, FormUnitText, FormWithUnit,
                               FormListElement, FormWholeList, FormListText>;

// A slot: the value is read from tokens[position] through its form.
struct FormSlot {
  ValueForm form;
  size_t position = 0;
  friend bool operator==(const FormSlot&, const FormSlot&) = default;
};

// One input of a learned form: a fixed documented value (for a formula
// family its "si" number), or a slot.
struct FormInput {
  std::string name;
  std::variant<JsonValue, FormSlot> value;

  const FormSlot* slot() const { return std::get_if<FormSlot>(&value); }
  const JsonValue* fixed() const { return std::get_if<JsonValue>(&value); }
};

struct LearnedForm {
  std::vector<QuestionToken> tokens;  // the documented question's core tokens
  std::vector<uint8_t> unit_flags;    // 1: a token of the unit after a slot's number
  std::string outcome;                // the documented outcome code
  std::string key;                    // empty unless learned in full (a SOLVED form)
  std::vector<FormInput> inputs;      // in the documented inputs' order
  std::optional<std::string> target;
};

// The core of a token list: [start, end) without the leading courtesy
// phrases ("please", "what is", "tell me", ...) and the trailing ". ? !".
// At least one token stays after the courtesy phrases.
std::pair<size_t, size_t> ask_question_core(const std::vector<QuestionToken>& tokens);

// One documented question of the pack ("q", "outcome", "key", "inputs",
// "checks", "target") learned as a template; nullopt when it has no text
// "q", or when it names a formula family of the Model and a documented input
// has no finite "si" number. A form that is not SOLVED with a key and inputs
// is learned bare: its exact wording, its outcome, no key and no inputs.
std::optional<LearnedForm> ask_learn_examples(const Model& model, const JsonValue& form);

// The form's inputs read from a question's core tokens laid over the form's
// tokens, in the form's input order; nullopt when the question is not worded
// as the form (other token count, another word, a slot that does not read).
std::optional<InputItems> ask_match_form(const LearnedForm& form,
                                         std::span<const QuestionToken> tokens);

// Whether a documented value and another agree: numbers within 1e-6
// relative, number lists element by element, texts token by token (numbers
// by value, the rest by written text). With `formula` set, both must be
// objects with a finite "si" number, and only those are compared.
bool documented_values_agree(const JsonValue& a, const JsonValue& b, bool formula);

// JSON equality with numbers compared by their text: 5 is not 5.0.
bool json_values_identical(const JsonValue& a, const JsonValue& b);

// A word that is no stop word and is written with fewer than 3 characters or
// with a capital after its first ("mM", "Km", "pH"; not "Vmax", "A260"): the
// matcher compares it by its written text.
bool token_is_case_sensitive(const QuestionToken& token);

// The text without its white space characters (Unicode White_Space).
std::string strip_whitespace(std::string_view text);

}  // namespace qd
