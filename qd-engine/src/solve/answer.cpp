// The Answer: its makers, its JSON form (as a value tree and as text written
// directly), the deep copy, the request key of the last-Answer cell and the
// cell itself.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>

#include "text/ascii.h"
#include "solve/engine.h"
#include "solve/request.h"
#include "text/num_text.h"

namespace qd {

using namespace std::string_view_literals;

Answer answer_with_outcome(std::string_view outcome, std::string message,
                           std::shared_ptr<const Refusal> refusal) {
  Answer a;
  a.outcome = outcome;
  a.message = std::move(message);
  a.refusal = std::move(refusal);
  return a;
}

Answer answer_unreadable_input(const InputValue& raw, const QuantityKind& kind,
                               std::string_view input_name) {
  const std::string kind_name = kind_words(kind.name);
  std::string message = "cannot read ";
  message += input_name;
  message += '=';
  message += input_value_repr(raw);
  message += ": give a number and a unit of ";
  message += kind_name;
  message += " (e.g. '3 ";
  message += kind.unit;
  message += "').";
  return answer_with_outcome(kOutcomeInvalidInput, std::move(message));
}

namespace {

// The procedure's primary as an Answer names it: the record's shared name
// where the loader made one.
AnswerName primary_name(const Procedure& procedure) {
  if (procedure.primary_name) return AnswerName::shared(procedure.primary_name);
  return AnswerName(procedure.primary);
}

}  // namespace

Answer answer_procedure_invalid(const Procedure& procedure, const SiList& si,
                                std::string_view reason, std::shared_ptr<const Refusal> refusal) {
  std::string message = procedure.name;
  message += ": ";
  message += reason;
  message += '.';
  Answer a = answer_with_outcome(kOutcomeInvalidInput, std::move(message), std::move(refusal));
  a.solved_for = primary_name(procedure);
  a.si = si;
  return a;
}

std::string kind_words(std::string_view kind_name) {
  std::string out(kind_name);
  for (char& c : out) {
    if (c == '_') c = ' ';
  }
  return out;
}

std::string_view indefinite_article(std::string_view phrase) {
  if (phrase.empty()) return "a";
  switch (phrase.front()) {
    case 'a': case 'e': case 'i': case 'o': case 'u':
    case 'A': case 'E': case 'I': case 'O': case 'U':
      return "an";
    default:
      return "a";
  }
}

Answer answer_internal_error() {
  return answer_with_outcome(kOutcomeInternalError, std::string(kMessageInternalError));
}

std::string_view kind_unit_text(const Model& model, std::string_view kind) {
  if (kind_class_of(kind) == KindClass::Number) return {};
  const QuantityKind* k = model_find_kind(model, kind);
  return k == nullptr ? std::string_view() : std::string_view(k->unit);
}

namespace {

const ProcOutput* find_output(const Procedure& procedure, std::string_view symbol) {
  for (const ProcOutput& out : procedure.outputs) {
    if (short_text_equals(out.symbol, symbol)) return &out;
  }
  return nullptr;
}

// The unit texts of the kinds met while one Answer is built, by kind name:
// an Answer names a few kinds many times over (each output, the primary,
// each input), and comparing a name is cheaper than hashing it again.
class KindUnitCache {
 public:
  explicit KindUnitCache(const Model& model) : model_(model) {}

  std::string_view operator()(std::string_view kind) {
    for (size_t i = 0; i < count_; ++i) {
      if (short_text_equals(names_[i], kind)) return units_[i];
    }
    const std::string_view unit = kind_unit_text(model_, kind);
    if (count_ < names_.size()) {
      names_[count_] = kind;
      units_[count_] = unit;
      ++count_;
    }
    return unit;
  }

 private:
  const Model& model_;
  std::array<TextSlot, 8> names_;
  std::array<TextSlot, 8> units_;
  size_t count_ = 0;
};

std::string_view unit_of(const ProcOutput& out, KindUnitCache& units) {
  return out.unit ? std::string_view(*out.unit) : units(out.kind);
}

// A view into the procedure or the Model, which outlive the Answer's making.
std::string_view output_unit(const Procedure& procedure, std::string_view symbol, KindUnitCache& units) {
  const ProcOutput* out = find_output(procedure, symbol);
  return out == nullptr ? std::string_view() : unit_of(*out, units);
}

}  // namespace

std::vector<AnswerValue> run_result_values(std::vector<RunOutputItem> items,
                                           const Procedure& procedure, const Model& model) {
  KindUnitCache units(model);
  // Each unit is the first output of its symbol's, should a pack repeat one.
  // A body gives its values in its record's order as a rule, so the output
  // at the value's own place is tried first.
  const std::span<const ProcOutput> outputs = procedure.outputs;
  for (size_t i = 0; i < items.size(); ++i) {
    AnswerValue& item = items[i];
    const std::string_view unit =
        i < outputs.size() && outputs[i].first_of_symbol && short_text_equals(outputs[i].symbol, item.name)
            ? unit_of(outputs[i], units)
            : output_unit(procedure, item.name, units);
    // Most outputs of a biology record are plain numbers: an empty unit
    // onto an empty text is no assignment.
    if (!unit.empty() || !item.unit.empty()) item.unit = unit;
  }
  return items;
}

Answer finish_solved(const Procedure& procedure, std::vector<AnswerValue> values, double residual,
                     SiList si, InputArgs& args, const Model& model) {
  const bool ok = residual <= kResidualLimit;  // false for NaN
  Answer a;
  a.outcome = ok ? kOutcomeSolved : kOutcomeInternalError;
  if (!ok) a.message = kMessageCheckFailed;
  if (ok) {
    for (const AnswerValue& v : values) {
      if (v.name != procedure.primary) continue;
      // A list, text or null primary has no value. The double alone is
      // assigned (see finite_number_or_nan).
      const double x = v.value.finite_number_or_nan();
      if (x == x) a.value = x;
      break;
    }
  }
  KindUnitCache units(model);
  a.unit.emplace(output_unit(procedure, procedure.primary, units));
  a.solved_for = primary_name(procedure);
  a.target = a.solved_for;
  if (ok) a.values = std::move(values);
  // Assigned from the Model's own pointer, not through a temporary: one
  // count taken, none dropped.
  if (procedure.answer_texts) {
    a.texts = procedure.answer_texts;
  } else {
    a.texts = answer_texts_make(procedure.outputs.empty() ? std::string() : procedure.outputs.front().meaning,
                                procedure.assumptions, procedure.name, procedure.method);
  }

  // Every number input is in the args too; the texts are among the rest.
  a.input_details.reserve(si.size() + (args.size() > si.size() ? args.size() - si.size() : 0));
  for (size_t k = 0; k < si.size(); ++k) {
    const SiValue& entry = si[k];
    // In the record's order as a rule: the number inputs come first in most.
    const ProcInput* input = procedure_find_input(procedure, entry.name, k);
    InputDetail& detail = a.input_details.emplace_back();
    detail.name = entry.name;
    if (input != nullptr) detail.unit = input->quantity ? std::string_view(input->quantity->unit) : units(input->kind);
    detail.value = entry.value;
  }
  // Moved: a sequence given as text may be long, and nothing holds its str
  // once the procedure has run.
  for (auto& [name, arg] : args) {
    if (arg.as_text() == nullptr) continue;
    InputDetail& detail = a.input_details.emplace_back();
    detail.name = std::move(name);
    detail.value = std::nan("");
    detail.text = arg.take_text();
  }
  a.si = std::move(si);
  return a;
}

Answer finish_solved(const Procedure& procedure, std::vector<AnswerValue> values, double residual,
                     SiList si, TextInputs text_inputs, const Model& model) {
  InputArgs args;
  args.reserve(text_inputs.size());
  for (auto& [name, text] : text_inputs) args.append_new(name, InputArg::make_text(std::move(text)));
  return finish_solved(procedure, std::move(values), residual, std::move(si), args, model);
}

JsonValue answer_to_json(const Answer& answer) {
  JsonObject o;
  o.members.reserve(12);
  o.append("outcome", JsonValue(answer.outcome));
  o.append("message", JsonValue(answer.message));
  // The double constructor writes a non-finite value as null.
  o.append("value", answer.value ? JsonValue(*answer.value) : JsonValue());
  o.append("unit", answer.unit ? JsonValue(*answer.unit) : JsonValue());
  if (answer.refusal) {
    o.append("refusal", JsonValue(std::string(refusal_code_name(answer.refusal->code))));
    JsonArray inputs;
    inputs.reserve(answer.refusal->inputs.size());
    for (const std::string& input : answer.refusal->inputs) inputs.emplace_back(input);
    o.append("refusal_inputs", JsonValue(std::move(inputs)));
  }
  if (answer.solved_for) o.append("solved_for", JsonValue(*answer.solved_for));
  if (!answer.si.empty()) {
    JsonArray si;
    si.reserve(answer.si.size());
    for (const SiValue& entry : answer.si) {
      JsonArray pair;
      pair.reserve(2);
      pair.emplace_back(entry.name);
      pair.emplace_back(entry.value);
      si.emplace_back(std::move(pair));
    }
    o.append("si", JsonValue(std::move(si)));
  }
  if (!answer.values.empty()) {
    JsonArray values;
    values.reserve(answer.values.size());
    for (const AnswerValue& v : answer.values) {
      JsonArray triple;
      triple.reserve(3);
      triple.emplace_back(v.name);
      triple.push_back(v.value);
      triple.emplace_back(v.unit);
      values.emplace_back(std::move(triple));
    }
    o.append("values", JsonValue(std::move(values)));
  }
  if (answer.target) o.append("target", JsonValue(*answer.target));
  if (!answer.phrase().empty()) o.append("phrase", JsonValue(answer.phrase()));
  if (!answer.assumptions().empty()) {
    JsonArray list;
    list.reserve(answer.assumptions().size());
    for (const std::string& s : answer.assumptions()) list.push_back(JsonValue(s));
    o.append("assumptions", JsonValue(std::move(list)));
  }
  if (!answer.name().empty()) o.append("name", JsonValue(answer.name()));
  if (!answer.equation().empty()) o.append("equation", JsonValue(answer.equation()));
  return JsonValue(std::move(o));
}

std::optional<Refusal> answer_refusal_from_json(const JsonValue& answer) {
  const JsonValue* code = answer.find("refusal");
  const std::string* name = code != nullptr ? code->as_string() : nullptr;
  std::optional<RefusalCode> read = name != nullptr ? refusal_code_from_name(*name) : std::nullopt;
  if (!read) return std::nullopt;
  Refusal refusal{*read, {}};
  if (const JsonValue* inputs = answer.find("refusal_inputs"); inputs != nullptr && inputs->is_array()) {
    for (const JsonValue& input : *inputs->as_array()) {
      if (const std::string* symbol = input.as_string()) refusal.inputs.push_back(*symbol);
    }
  }
  return refusal;
}

namespace {

// The Answer's text put together in a buffer on the stack and handed to the
// string when the buffer fills: most Answers go over in one append.
class TextBuilder {
 public:
  explicit TextBuilder(std::string& out) : out_(out) {}
  TextBuilder(const TextBuilder&) = delete;
  TextBuilder& operator=(const TextBuilder&) = delete;

  // Small enough to be inlined, so that literals are copied by fixed moves.
  void raw(std::string_view s) {
    if (s.size() > room()) return raw_after_flush(s);
    std::memcpy(buf_ + used_, s.data(), s.size());
    used_ += s.size();
  }
  void raw(char c) {
    if (room() == 0) flush();
    buf_[used_++] = c;
  }
  // A JSON string: the text between quotes when it needs no escape, else
  // as json_append_string writes it.
  void text(std::string_view s) {
    if (json_text_is_plain(s)) {
      raw('"');
      raw(s);
      raw('"');
    } else {
      flush();
      json_append_string(out_, s);
    }
  }
  void optional_text(const std::optional<std::string>& s) {
    if (s) {
      text(*s);
    } else {
      raw("null"sv);
    }
  }
  void number(double x) {
    // What json_write writes for JsonValue(x), to the byte.
    if (room() < kNumJsonFloatMax) flush();
    used_ = static_cast<size_t>(num_json_float_write(buf_ + used_, x) - buf_);
  }
  void value(const JsonValue& v) {
    if (const std::string* number_text = v.as_number_text()) {
      raw(*number_text);
    } else if (const std::string* s = v.as_string()) {
      text(*s);
    } else {
      flush();
      json_append(out_, v);
    }
  }
  void flush() {
    out_.append(buf_, used_);
    used_ = 0;
  }

 private:
  void raw_after_flush(std::string_view s) {
    flush();
    if (s.size() > sizeof buf_) {
      out_.append(s);
    } else {
      std::memcpy(buf_, s.data(), s.size());
      used_ = s.size();
    }
  }

  size_t room() const { return sizeof buf_ - used_; }

  std::string& out_;
  char buf_[1024];
  size_t used_ = 0;
};

void write_answer_text(std::string& out, const Answer& a) {
  TextBuilder w(out);
  w.raw(R"({"outcome":)"sv);
  w.text(a.outcome);
  w.raw(R"(,"message":)"sv);
  w.text(a.message);
  w.raw(R"(,"value":)"sv);
  if (a.value) {
    w.number(*a.value);
  } else {
    w.raw("null"sv);
  }
  w.raw(R"(,"unit":)"sv);
  w.optional_text(a.unit);
  if (a.refusal) {
    w.raw(R"(,"refusal":)"sv);
    w.text(refusal_code_name(a.refusal->code));
    w.raw(R"(,"refusal_inputs":[)"sv);
    bool first = true;
    for (const std::string& input : a.refusal->inputs) {
      if (!first) w.raw(',');
      first = false;
      w.text(input);
    }
    w.raw(']');
  }
  if (a.solved_for) {
    w.raw(R"(,"solved_for":)"sv);
    w.text(*a.solved_for);
  }
  if (!a.si.empty()) {
    w.raw(R"(,"si":[)"sv);
    bool first = true;
    for (const SiValue& entry : a.si) {
      w.raw(first ? "["sv : ",["sv);
      first = false;
      w.text(entry.name);
      w.raw(',');
      w.number(entry.value);
      w.raw(']');
    }
    w.raw(']');
  }
  if (!a.values.empty()) {
    w.raw(R"(,"values":[)"sv);
    bool first = true;
    for (const AnswerValue& v : a.values) {
      w.raw(first ? "["sv : ",["sv);
      first = false;
      w.text(v.name);
      w.raw(',');
      w.value(v.value);
      w.raw(',');
      w.text(v.unit);
      w.raw(']');
    }
    w.raw(']');
  }
  if (a.target) {
    w.raw(R"(,"target":)"sv);
    w.text(*a.target);
  }
  // The constant members were written once, with the texts they come from.
  if (a.texts) w.raw(a.texts->json);
  w.raw('}');
  w.flush();
}

}  // namespace

std::string answer_json_text(const Answer& answer) {
  try {
    std::string out;
    write_answer_text(out, answer);
    return out;
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  return {};
}

Answer answer_clone(const Answer& answer) {
  // Every member is a value type (JSON values own their elements) but the
  // texts, which are never changed, so the copy constructor is deep enough.
  return answer;
}

std::string request_cache_key(const JsonValue& request) {
  static const JsonValue kNull;
  try {
    std::string key = "[";
    const char* separator = "";
    for (std::string_view name : {"key", "inputs", "target"}) {
      const JsonValue* part = request.find(name);
      key += separator;
      separator = ",";
      json_append(key, part != nullptr ? *part : kNull);
    }
    key += ']';
    return key;
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  return {};  // the writer ran out of memory
}

}  // namespace qd
