// The answer's outputs as named values, and the input lists of re-solves.
// The input lists are rebuilt for every sample of a figure run, so each is
// reserved at its final length.

#include "figures/figures_values.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "figures/figures_text.h"
#include "pack/units.h"
#include "text/num_text.h"
#include "runtime/py_text.h"
#include "text/unicode_text.h"

namespace qd {

namespace {

std::optional<double> finite_number_of(const JsonValue& v) { return v.finite_number(); }

// x rounded to the nearest whole number, halves away from zero; NaN gives 0
// and values past the range the nearest end of it.
int64_t rounded_int(double x) {
  // NaN has to go first: both range tests below are false for it, and converting it to an integer
  // is undefined.
  if (std::isnan(x)) return 0;
  const double r = std::round(x);
  // 2^63 is exact as a double; every double below it fits.
  if (r >= 9223372036854775808.0) return std::numeric_limits<int64_t>::max();
  // Both range tests come before the cast because converting a double outside the int64_t range is
  // undefined. The lower end, -2^63, is itself a valid int64_t, so catching it with <= changes
  // nothing.
  if (r <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(r);
}

// Writes the whole list afresh from list_values, since the swept entry is one number among
// several. An index past the end changes nothing, so the list then comes out with its own numbers.
std::string list_text(const SweepSpec& spec, double x) {
  std::vector<double> numbers = spec.list_values;
  if (spec.index < numbers.size()) numbers[spec.index] = x;
  std::string out;
  if (spec.element == SweptElement::matrix_cell) {
    // A row length of zero would divide by zero in i % row below; taken as 1, it puts every number
    // in a row of its own.
    const size_t row = spec.row_length == 0 ? 1 : spec.row_length;
    for (size_t i = 0; i < numbers.size(); ++i) {
      // With a row length of 2, four numbers a, b, c, d are joined as "a b; c d": i = 2 starts a
      // new row, i = 1 and i = 3 stay in theirs.
      if (i > 0) out += i % row == 0 ? "; " : " ";
      out += num_float_repr(numbers[i]);
    }
  } else {
    for (size_t i = 0; i < numbers.size(); ++i) {
      if (i > 0) out += ", ";
      out += num_float_repr(numbers[i]);
    }
  }
  return out;
}

// The kind of element decides before the integer flag does: a number inside a text is rounded
// whatever the flag says, and a list or matrix entry is written unrounded even when it is set.
std::string sample_text(const SweepSpec& spec, double x) {
  switch (spec.element) {
    case SweptElement::number_in_text: {
      const std::string_view text = spec.text;
      // The start is cut to the text's length first: substr throws on a start past the end, and
      // std::clamp needs its lower bound no greater than its upper. For "run 12 h" with the number
      // at 4 to 6, x = 7.6 gives "run 8 h".
      const size_t start = std::min(spec.number_start, text.size());
      const size_t end = std::clamp(spec.number_end, start, text.size());
      std::string out(text.substr(0, start));
      out += int_to_text(rounded_int(x));
      out.append(text.substr(end));
      return out;
    }
    case SweptElement::vector_entry:
    case SweptElement::matrix_cell:
      return list_text(spec, x);
    case SweptElement::whole_input:
      break;
  }
  // A whole input marked integer returns here, so its text carries no unit even when the sweep has
  // one.
  if (spec.integer) return int_to_text(rounded_int(x));
  std::string out = num_float_repr(x);
  if (!spec.unit.empty()) {
    out += ' ';
    out += spec.unit;
  }
  return out;
}

// Order and length stay those of the input list. A name that matches nothing gives an unchanged
// copy, not an error.
std::vector<InputItem> with_text(std::span<const InputItem> inputs, std::string_view name,
                                 const std::string& text) {
  std::vector<InputItem> out;
  out.reserve(inputs.size());
  for (const InputItem& item : inputs) {
    if (item.name == name) {
      out.push_back(InputItem{item.name, InputValue::from_text(text)});
    } else {
      out.push_back(InputItem{item.name, item.value});
    }
  }
  return out;
}

// The first output with the symbol wins. The pointer refers into proc.outputs, so it must not
// outlive the procedure.
const ProcOutput* output_named(const Procedure& proc, std::string_view name) {
  for (const ProcOutput& o : proc.outputs) {
    if (o.symbol == name) return &o;
  }
  return nullptr;
}

// What the loader read of the output, for the item of its name.
void take_facts(const ProcOutput& o, NamedValue& item) {
  item.meaning = o.meaning;
  item.stated_unit = o.stated_unit;
  item.unit_of_input = o.unit_of_input;
  item.speaks_of_radius = o.speaks_of_radius;
  item.pair = o.pair;
  item.beside = o.beside;
  item.repeats = o.repeats;
}

}  // namespace

std::vector<NamedValue> figures_answer_items(const Model& model, std::string_view key,
                                             const Answer& answer) {
  std::vector<NamedValue> out;
  // Procedures are looked up before formulas, and a match returns from this branch even when the
  // answer has no values.
  if (const Procedure* proc = model_find_procedure(model, key)) {
    out.reserve(answer.values.size());
    for (const AnswerValue& v : answer.values) {
      NamedValue item{v.name, v.unit, {}, v.value};
      // A value whose name the procedure does not list is still kept, only without these facts.
      if (const ProcOutput* o = output_named(*proc, v.name)) take_facts(*o, item);
      out.push_back(std::move(item));
    }
    return out;
  }

  if (!answer.value) return out;
  NamedValue item;
  item.name = answer.solved_for.value_or("");
  item.unit = answer.unit.value_or("");
  // The formula supplies only the meaning: if it or the symbol is not found, the item is still
  // returned without one.
  if (const Formula* f = model_find_by_key(model.formulas, key)) {
    for (const FormulaSymbol& s : f->symbols) {
      if (s.name == item.name) {
        item.meaning = s.desc;
        break;
      }
    }
  }
  // A double that is not finite makes a JSON null.
  item.value = JsonValue(*answer.value);
  out.push_back(std::move(item));
  return out;
}

std::vector<NamedValue> figures_answer_values(const Answer& answer, std::span<const std::string> names) {
  auto wanted = [&](std::string_view name) {
    return names.empty() || std::find(names.begin(), names.end(), name) != names.end();
  };
  std::vector<NamedValue> out;
  // There is no model here to tell a formula from a procedure, so an empty value list is what
  // selects the single-quantity form.
  if (answer.values.empty()) {
    // A formula's answer: the quantity solved for.
    if (!answer.value || !wanted(answer.solved_for.value_or(""))) return out;
    out.push_back(NamedValue{answer.solved_for.value_or(""), answer.unit.value_or(""), {}, JsonValue(*answer.value)});
    return out;
  }
  // Only an estimate when names are given: fewer values may match, and repeated names in the
  // answer may exceed it, in which case the vector grows.
  out.reserve(names.empty() ? answer.values.size() : names.size());
  for (const AnswerValue& v : answer.values) {
    if (!wanted(v.name)) continue;
    // Made in place: an item is a handful of texts, moved at a cost.
    NamedValue& item = out.emplace_back();
    item.name = v.name;
    item.unit = v.unit;
    item.value = v.value;
  }
  return out;
}

// One unreadable value discards the whole list instead of being skipped, so positions in a
// returned list match those of the input.
std::optional<std::vector<double>> figures_numbers_from_values(std::span<const JsonValue> values) {
  std::vector<double> out;
  out.reserve(values.size());
  for (const JsonValue& v : values) {
    const std::optional<double> x = finite_number_of(v);
    if (!x) return std::nullopt;
    out.push_back(*x);
  }
  return out;
}

std::optional<double> figures_input_number(std::span<const NamedValue> items, const ItemRef& ref) {
  for (const NamedValue& item : items) {
    // The first item with the name settles the result: if its value is no list, or the entry lies
    // past its end, later items of the same name are not tried.
    if (item.name != ref.name) continue;
    if (!ref.entry) return finite_number_of(item.value);
    const JsonArray* list = item.value.as_array();
    if (list == nullptr || *ref.entry >= list->size()) return std::nullopt;
    return finite_number_of((*list)[*ref.entry]);
  }
  return std::nullopt;
}

std::vector<InputItem> figures_input_with_sample(std::span<const InputItem> inputs,
                                                 const SweepSpec& spec, double x) {
  return with_text(inputs, spec.input, sample_text(spec, x));
}

std::vector<InputItem> figures_inputs_with_text(std::span<const InputItem> inputs,
                                                std::string_view name, std::string_view text) {
  return with_text(inputs, name, std::string(text));
}

std::optional<std::string> figures_unit_unwrapped(std::string_view text) {
  const std::string_view t = trim_white_space(text);
  if (t.empty() || t.back() != ')') return std::nullopt;
  // The parenthesis that the final one closes.
  size_t depth = 0;
  size_t open = t.size();
  // Scans backwards from the final parenthesis, so depth is at least 1 before any opening one is
  // met and cannot wrap below zero. Nested pairs inside the unit are passed over until the outer
  // one brings depth back to 0.
  for (size_t i = t.size(); i-- > 0;) {
    if (t[i] == ')') ++depth;
    if (t[i] == '(' && --depth == 0) {
      open = i;
      break;
    }
  }
  // Either no opening parenthesis matches the last one, or it is the first character and leaves no
  // room for a number.
  if (open == t.size() || open == 0) return std::nullopt;
  const std::string_view number = trim_white_space(t.substr(0, open));
  // The 2 stands for the two parentheses. "26 (umol/L)" has 11 characters and opens at 3, so the
  // unit is the 6 characters from position 4.
  const std::string_view unit = trim_white_space(t.substr(open + 1, t.size() - open - 2));
  const auto read = figures_parse_number_prefix(number);
  // The number must take up everything before the parenthesis; any remainder after it refuses the
  // text.
  if (!read || !read->second.empty() || unit.empty() || !units_parse_unit(unit).ok()) {
    return std::nullopt;
  }
  // The number's own characters are copied, not its parsed value, so its digits and notation stay
  // as written.
  std::string out(number);
  out += ' ';
  out += unit;
  return out;
}

std::vector<InputItem> figures_inputs_plain_units(std::span<const InputItem> inputs) {
  std::vector<InputItem> out;
  out.reserve(inputs.size());
  for (const InputItem& item : inputs) {
    const std::string* text = item.value.as_text();
    // An input that holds no text skips the rewrite and is passed on with its value unchanged.
    std::optional<std::string> plain = text ? figures_unit_unwrapped(*text) : std::nullopt;
    out.push_back(plain ? InputItem{item.name, InputValue::from_text(*plain)}
                        : InputItem{item.name, item.value});
  }
  return out;
}

}  // namespace qd
