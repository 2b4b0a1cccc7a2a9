// The Answer: its makers, its JSON form (as a value tree and as text written
// directly), the deep copy, the request key of the last-Answer cell and the
// cell itself.

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <new>
#include <stdexcept>

#include "solve/engine.h"
#include "solve/request.h"
#include "runtime/num_text.h"

namespace qd {

using namespace std::string_view_literals;

Answer answer_with_outcome(std::string_view outcome, std::string message) {
  Answer a;
  a.outcome = outcome;
  a.message = std::move(message);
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

Answer answer_procedure_invalid(const Procedure& procedure, const SiList& si,
                                std::string_view reason) {
  std::string message = procedure.name;
  message += ": ";
  message += reason;
  message += '.';
  Answer a = answer_with_outcome(kOutcomeInvalidInput, std::move(message));
  a.solved_for = procedure.primary;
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
    if (out.symbol == symbol) return &out;
  }
  return nullptr;
}

// The unit texts of the kinds met while one Answer is built, by kind name:
// an Answer names a few kinds many times over (each output, the primary,
// each input), and comparing a name is cheaper than hashing it again.
class KindUnits {
 public:
  explicit KindUnits(const Model& model) : model_(model) {}

  std::string_view operator()(std::string_view kind) {
    for (size_t i = 0; i < count_; ++i) {
      if (names_[i] == kind) return units_[i];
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
  std::array<std::string_view, 8> names_;
  std::array<std::string_view, 8> units_;
  size_t count_ = 0;
};

std::string output_unit(const Procedure& procedure, std::string_view symbol, KindUnits& units) {
  const ProcOutput* out = find_output(procedure, symbol);
  return out == nullptr ? std::string() : std::string(units(out->kind));
}

// A JSON number whose text reads as a finite double.
std::optional<double> finite_number(const JsonValue& value) {
  const std::string* text = value.as_number_text();
  if (text == nullptr) return std::nullopt;
  std::optional<double> x = num_read_double(*text);
  if (!x || !std::isfinite(*x)) return std::nullopt;
  return x;
}

}  // namespace

std::vector<AnswerValue> run_result_values(std::vector<RunOutputItem> items,
                                           const Procedure& procedure, const Model& model) {
  KindUnits units(model);
  std::vector<AnswerValue> values;
  values.reserve(items.size());
  for (RunOutputItem& item : items) {
    std::string unit = output_unit(procedure, item.name, units);
    values.push_back({std::move(item.name), std::move(item.value), std::move(unit)});
  }
  return values;
}

Answer finish_solved(const Procedure& procedure, std::vector<AnswerValue> values, double residual,
                     SiList si, const TextInputs& text_inputs, const Model& model) {
  const bool ok = residual <= kResidualLimit;  // false for NaN
  Answer a;
  a.outcome = ok ? kOutcomeSolved : kOutcomeInternalError;
  if (!ok) a.message = kMessageCheckFailed;
  if (ok) {
    for (const AnswerValue& v : values) {
      if (v.name != procedure.primary) continue;
      a.value = finite_number(v.value);  // a list, text or null primary has no value
      break;
    }
  }
  KindUnits units(model);
  a.unit = output_unit(procedure, procedure.primary, units);
  a.solved_for = procedure.primary;
  a.target = procedure.primary;
  if (ok) a.values = std::move(values);
  if (!procedure.outputs.empty()) a.phrase = procedure.outputs.front().meaning;
  a.assumptions = procedure.assumptions;
  a.name = procedure.name;
  a.equation = procedure.method;

  a.input_details.reserve(si.size() + text_inputs.size());
  for (const SiValue& entry : si) {
    const ProcInput* input = procedure_find_input(procedure, entry.name);
    std::string unit = input == nullptr ? std::string() : std::string(units(input->kind));
    a.input_details.push_back({entry.name, std::move(unit), entry.value, std::string()});
  }
  for (const auto& [name, text] : text_inputs) {
    a.input_details.push_back({name, std::string(), std::nan(""), text});
  }
  a.si = std::move(si);
  return a;
}

JsonValue answer_to_json(const Answer& answer) {
  JsonObject o;
  o.members.reserve(12);
  o.append("outcome", JsonValue(answer.outcome));
  o.append("message", JsonValue(answer.message));
  // The double constructor writes a non-finite value as null.
  o.append("value", answer.value ? JsonValue(*answer.value) : JsonValue());
  o.append("unit", answer.unit ? JsonValue(*answer.unit) : JsonValue());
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
  if (!answer.phrase.empty()) o.append("phrase", JsonValue(answer.phrase));
  if (!answer.assumptions.empty()) {
    JsonArray list;
    list.reserve(answer.assumptions.size());
    for (const std::string& s : answer.assumptions) list.push_back(JsonValue(s));
    o.append("assumptions", JsonValue(std::move(list)));
  }
  if (!answer.name.empty()) o.append("name", JsonValue(answer.name));
  if (!answer.equation.empty()) o.append("equation", JsonValue(answer.equation));
  return JsonValue(std::move(o));
}

namespace {

// The float text of a number that is not whole, as num_json_float_text
// writes it, from its shortest digits and the decimal exponent E of the
// first digit: positional for E from -5 to 15 (the point falls before or
// inside the digits, since the number has a fraction), else d[.ddd]e-7.
void append_fraction_text(std::string& out, bool negative, std::string_view digits, int e) {
  char buf[48];
  char* p = buf;
  if (negative) *p++ = '-';
  const int n = static_cast<int>(digits.size());
  if (e >= -5 && e <= 15) {
    if (e < 0) {
      *p++ = '0';
      *p++ = '.';
      for (int k = 0; k < -e - 1; ++k) *p++ = '0';
      p = std::copy(digits.begin(), digits.end(), p);
    } else {
      p = std::copy(digits.begin(), digits.begin() + e + 1, p);
      *p++ = '.';
      p = std::copy(digits.begin() + e + 1, digits.end(), p);
    }
  } else {
    *p++ = digits[0];
    if (n > 1) {
      *p++ = '.';
      p = std::copy(digits.begin() + 1, digits.end(), p);
    }
    *p++ = 'e';
    *p++ = e < 0 ? '-' : '+';
    p = std::to_chars(p, buf + sizeof buf, e < 0 ? -e : e).ptr;
  }
  out.append(buf, static_cast<size_t>(p - buf));
}

// What json_write writes for JsonValue(x): the float text, null when not
// finite; the same text as num_json_float_text, to the byte.
//
// Most numbers of an Answer (inputs in SI, results the model rounds) are
// short decimals, whose shortest digits need no search: when m / 10^d
// reads back as |x| for a whole m below 10^15, then m's digits (without
// trailing zeros) are x's shortest digits, because two decimals of at most
// 15 significant digits lie further apart than a double's rounding
// interval is wide, so no other decimal as short reads back as x. A whole
// number below 2^53 is the case d = 0 (every other whole number is at least
// 1 away, outside its interval). Other numbers take the general road.
void append_double(std::string& out, double x) {
  constexpr double kExactIntegers = 9007199254740992.0;  // 2^53
  const double a = std::fabs(x);
  if (a < kExactIntegers && x == std::trunc(x)) {  // false for NaN and infinities
    if (x == 0) {
      out += "0.0"sv;  // a negative zero too
      return;
    }
    char buf[24];
    const auto end = std::to_chars(buf, buf + sizeof buf, static_cast<int64_t>(x)).ptr;
    out.append(buf, static_cast<size_t>(end - buf));
    out += ".0"sv;
    return;
  }
  // Powers of ten up to 10^22 are exact doubles, so m / 10^d is the double
  // nearest to the decimal, as reading its text gives.
  static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                      1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                      1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  constexpr double kShortLimit = 1e15;  // m below it: at most 15 digits
  if (a >= 1e-22 && a < kShortLimit) {
    for (int d = 1; d <= 22; ++d) {
      const double t = a * kPow10[d];
      if (t >= kShortLimit) break;
      const double m = std::nearbyint(t);
      if (m == 0 || m / kPow10[d] != a) continue;
      char digits[24];
      int n = static_cast<int>(
          std::to_chars(digits, digits + sizeof digits, static_cast<uint64_t>(m)).ptr - digits);
      int places = d;
      while (n > 1 && digits[n - 1] == '0') {
        --n;
        --places;
      }
      append_fraction_text(out, x < 0, std::string_view(digits, static_cast<size_t>(n)), n - 1 - places);
      return;
    }
  }
  out += num_json_float_text(x);
}

void append_optional_text(std::string& out, const std::optional<std::string>& text) {
  if (text) {
    json_append_string(out, *text);
  } else {
    out += "null"sv;
  }
}

// Whether the Answer's constant members are those the procedure fixes, so
// that the procedure's precomputed text stands for them.
bool constants_from(const Answer& a, const Procedure& p) {
  if (p.answer_constants_json.empty()) return false;
  const std::string_view phrase = p.outputs.empty() ? std::string_view() : p.outputs.front().meaning;
  return a.name == p.name && a.equation == p.method && a.phrase == phrase &&
         a.assumptions == p.assumptions;
}

// A little above the usual length of the text, so that it is written into
// one buffer without growing it.
size_t text_size_hint(const Answer& a, const std::string* constants) {
  size_t n = 96 + a.outcome.size() + a.message.size();
  if (a.unit) n += a.unit->size();
  if (a.solved_for) n += 16 + a.solved_for->size();
  if (a.target) n += 12 + a.target->size();
  for (const SiValue& e : a.si) n += 32 + e.name.size();
  for (const AnswerValue& v : a.values) {
    n += 32 + v.name.size() + v.unit.size();
    if (const std::string* t = v.value.as_number_text()) n += t->size();
    if (const std::string* t = v.value.as_string()) n += t->size();
  }
  if (constants != nullptr) {
    n += constants->size();
  } else {
    n += 64 + a.phrase.size() + a.name.size() + a.equation.size();
    for (const std::string& s : a.assumptions) n += 3 + s.size();
  }
  return n;
}

void write_answer_text(std::string& out, const Answer& a, const Procedure* source) {
  const std::string* constants =
      source != nullptr && constants_from(a, *source) ? &source->answer_constants_json : nullptr;
  out.reserve(text_size_hint(a, constants));
  out += R"({"outcome":)"sv;
  json_append_string(out, a.outcome);
  out += R"(,"message":)"sv;
  json_append_string(out, a.message);
  out += R"(,"value":)"sv;
  if (a.value) {
    append_double(out, *a.value);
  } else {
    out += "null"sv;
  }
  out += R"(,"unit":)"sv;
  append_optional_text(out, a.unit);
  if (a.solved_for) {
    out += R"(,"solved_for":)"sv;
    json_append_string(out, *a.solved_for);
  }
  if (!a.si.empty()) {
    out += R"(,"si":[)"sv;
    bool first = true;
    for (const SiValue& entry : a.si) {
      out += first ? "["sv : ",["sv;
      first = false;
      json_append_string(out, entry.name);
      out += ',';
      append_double(out, entry.value);
      out += ']';
    }
    out += ']';
  }
  if (!a.values.empty()) {
    out += R"(,"values":[)"sv;
    bool first = true;
    for (const AnswerValue& v : a.values) {
      out += first ? "["sv : ",["sv;
      first = false;
      json_append_string(out, v.name);
      out += ',';
      json_append(out, v.value);
      out += ',';
      json_append_string(out, v.unit);
      out += ']';
    }
    out += ']';
  }
  if (a.target) {
    out += R"(,"target":)"sv;
    json_append_string(out, *a.target);
  }
  if (constants != nullptr) {
    out += *constants;
  } else {
    pack_append_answer_constants(out, a.phrase, a.assumptions, a.name, a.equation);
  }
  out += '}';
}

}  // namespace

std::string answer_json_text(const Answer& answer, const Procedure* source) {
  try {
    std::string out;
    write_answer_text(out, answer, source);
    return out;
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  return {};
}

Answer answer_clone(const Answer& answer) {
  // Every member is a value type (JSON values own their elements), so the
  // copy constructor is already deep.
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

std::optional<LastAnswer>& last_answer_tls_slot() {
  thread_local std::optional<LastAnswer> cell;
  return cell;
}

}  // namespace qd
