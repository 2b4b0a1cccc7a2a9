// One reading of a typed value: for every number, integer and list input of
// the model and a generated table of texts (number shapes, list shapes,
// unit spellings of the input's kind and of other kinds, magnitudes), what
// the form reads from its boxes and what the question reader places from
// "NAME = text" are the same value in the input's own unit, or both refuse;
// and what the window sends through compute_capability reads, as the engine
// reads it, as the value the form's reading gave, or the window refuses
// before sending. A form that computes with one number while the reader
// places another, or that sends a text the engine splits otherwise than the
// reading did, gives a person two answers to one question.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "text/ascii.h"
#include "ask/ask_model.h"
#include "compute/compute.h"
#include "form/form_words.h"
#include "json/json.h"
#include "ask/ask_read.h"
#include "text/tokens.h"
#include "data/data.h"
#include "form/form.h"
#include "form/form_reading.h"
#include "pack/coerce.h"
#include "pack/input_facts.h"
#include "pack/units.h"
#include "pack/units_written.h"
#include "solve/engine.h"

namespace qd::desktop {
namespace { namespace QD_UNITY_ID {

// Number shapes people type: plain, with digit groups, with a point or a
// comma before three digits, powers, quotients, ratios, a range, digits
// apart, a multiplier, a per cent, a minus sign.
const std::vector<std::string> kNumbers = {
    "12",   "0.5",   "2.5e-3", "250",  "13,000", "13.000", "4,760", "2.500", "1,5",    "1 5",  "10^3",
    "1x10^-6", "3/4", "1:10",  "5-10", "3k",     "40%",    "\u22122", "1.234.567", "0.125", "7.21", "16.000",
    // Dilutions with a decimal comma or written 1 in b, 1:10^k; marks no
    // number or unit is written with; zero times a power of ten.
    "0,002", "0,0001", "4,0e-6", "1:10^5", "5 \u00b12", "0 x 10^3",
    // A decimal comma before one or two digits, a ratio's second number
    // grouped or reading two ways, a power written without blanks, texts
    // that are no one number.
    "25,5", "7,21", "1:50.000", "1:2,000", "1:20 000", "1 in 50.000", "3x10^4", "2,5 x 10^-6", ">30", "~120",
    "O.31", "7. 21", "7..21", "1e 2", "3 to 1",
};

// Unit spellings by the dimension of the input's kind (its SI unit), and
// for plain numbers by what they count or state.
std::vector<std::string> unit_spellings(const ProcInput& input) {
  std::vector<std::string> out = {"", "kg", "minutes", "mOsm/L", "%"};
  const std::string si = input.quantity ? input.quantity->unit : std::string();
  auto add = [&](std::initializer_list<const char*> units) {
    for (const char* u : units) out.emplace_back(u);
  };
  if (si == "mol/m^3") add({"mM", "uM", "\u00b5M", "nM", "M", "mmol/L", "mOsm/L", "pmol/L"});
  if (si == "s") add({"s", "sec", "seconds", "min", "mins", "h", "hr", "hrs", "hours", "day", "days"});
  if (si == "m^3") add({"mL", "ml", "uL", "\u00b5l", "L", "fL"});
  if (si == "m") add({"cm", "mm", "um", "micron", "nm"});
  if (si == "mol/(m^3*s)") add({"uM/min", "mM/s", "(umol/L)/min", "nM/s", "mM/min"});
  if (si == "1/s" || si == "Hz") add({"1/h", "h-1", "per hour", "/min", "1/s"});
  if (si == "K") add({"degC", "deg C", "K", "\u00b0C", "C"});
  if (si == "m^2/s") add({"um2/s", "cm^2/s", "\u00b5m^2/s"});
  if (si == "kg/m^3") add({"g/L", "mg/mL", "ug/mL"});
  if (si == "kg") add({"ng", "ug", "mg", "mcg"});
  if (si == "kg/mol") add({"g/mol", "kDa", "Da"});
  if (si == "rad/s") add({"rpm", "RPM"});
  if (si == "V") add({"mV", "V"});
  if (si == "S") add({"pS", "nS"});
  if (si == "Pa*s") add({"mPa s", "cP", "mPa*s"});
  if (si == "m^2/mol") add({"M-1 cm-1", "L/(mol*cm)"});
  if (si == "m^3/(mol*s)") add({"1/(M*s)", "M-1 s-1"});
  if (!input.quantity) {
    add({"h", "min", "s", "hours", "nt", "kb", "bp", "aa", "nt/min", "kb/min", "aa/min", "nucleotides per minute",
         "x g", "g", "S", "mM", "M"});
  }
  return out;
}

// List shapes people type or paste: separators of every kind, decimal
// commas, digit groups at a comma or a blank, a minus papers print, a unit
// after the list, entries that overflow or do not read.
const std::vector<std::string> kLists = {
    "0, 1, 2, 4",     "0,1,2,4",        "0 1 2 4",        "0; 1; 2; 4",      "[1, 2, 3]",
    "52\t48\t55\t45", "1 042, 38",      "1 042, 1 038, 1 051, 1 045",        "1,042; 1,038",
    "100,000; 200,000",                 "0,15; 0,30; 0,61; 1,22",           "1.500; 150",
    "100 000, 200 000, 400 000",        "1 000, 150, 5",  "1 000",           "100 200 400",
    "1,250",          "1,000,000",      "1,250, 2,500",   "2 5, 3",          "1,250\n2,500\n4,750\n9,500",
    "0,15\n0,30\n0,61\n1,22",          "1 042\n1 038",   "\u22121.5, 2",    "5., 6",
    "1e308, 2",       "0.5, 0.25, 1e-3", "1, 2, 3 h",      "a, b",            "1,, 2",
    // A decimal comma among commas that part entries, one bare comma, an
    // empty entry, blanks that may group digits, a unit after each entry
    // or opening with 1/.
    "16, 29,5, 49",   "145,5",          "0, 1, , 3",      "1 342 1 298 1 311", "47 53 1 262",
    "2.5 4.0 5.2 1/min", "0 min, 30 min, 60 min", "55 %, 25 %, 15 %, 5 %", "0, 2, 4 d",
};

// The value the engine reads from an input's value, as solve reads it: a
// number into the input's own unit (SI for a quantity), an integer or a
// list through the input's coercion; nullopt when it does not read.
std::optional<std::vector<double>> engine_reads(const ProcInput& input, const InputValue& value) {
  if (input.type == InputType::Integer || input.type == InputType::Vector) {
    const CoerceResult<InputArg> arg = coerce_input(input, value);
    if (!arg.ok()) return std::nullopt;
    if (const std::vector<double>* list = arg->as_vector()) return *list;
    if (const int64_t* n = arg->as_int()) return std::vector<double>{static_cast<double>(*n)};
    if (const double* x = arg->as_float()) return std::vector<double>{*x};
    return std::nullopt;
  }
  if (const double* x = value.as_float()) return std::vector<double>{*x};
  if (const int64_t* n = value.as_int()) return std::vector<double>{static_cast<double>(*n)};
  if (value.as_text() == nullptr) return std::nullopt;
  if (!input.quantity) {
    const std::optional<double> x = coerce_read_plain_number(value, coerce_percent_reading(input));
    if (!x) return std::nullopt;
    return std::vector<double>{*x};
  }
  const std::optional<QuantityReading> q = read_quantity_input(value, input.quantity->unit);
  if (!q) return std::nullopt;
  const UnitResult u = units_parse_unit(q->unit);
  if (!u.ok() || u->dim != input.quantity->dim) return std::nullopt;
  return std::vector<double>{units_to_si(q->number, *u, input.quantity->difference)};
}

// The value the form's reading gave, as a list (one entry for a number).
std::optional<std::vector<double>> form_reads(const TypedReading& typed) {
  if (!typed.ok()) return std::nullopt;
  return typed.value->is_list ? typed.value->list : std::vector<double>{typed.value->value};
}

bool same(double a, double b) { return std::fabs(a - b) <= 1e-9 * std::max(std::fabs(a), std::fabs(b)); }

bool same(const std::optional<std::vector<double>>& a, const std::optional<std::vector<double>>& b) {
  if (!a || !b) return !a && !b;
  return a->size() == b->size() && std::equal(a->begin(), a->end(), b->begin(), [](double x, double y) {
           return same(x, y);
         });
}

std::string shown(const std::optional<std::vector<double>>& v, std::string_view none) {
  if (!v) return std::string(none);
  std::string out = "[";
  for (size_t k = 0; k < v->size(); ++k) out += (k > 0 ? ", " : "") + std::to_string((*v)[k]);
  return out + "]";
}

// Each text typed for each number, integer and list input, with the unit in
// the unit box where the row has one, else after the number in the value
// box: the form's row so filled, the whole text and the question
// "NAME = text" that writes it, to `check`.
template <class Check>
void each_typed_text(const Model& model, Check check) {
  for (const Procedure& procedure : model.procedures) {
    std::optional<InputForm> form = form_build(procedure.key);
    ASSERT_TRUE(form.has_value()) << procedure.key;
    for (size_t i = 0; i < procedure.inputs.size(); ++i) {
      const ProcInput& input = procedure.inputs[i];
      const bool list = input.type == InputType::Vector;
      if (input.type != InputType::Number && input.type != InputType::Integer && !list) continue;
      InputForm typed = *form;
      InputRow& row = typed.rows[i];
      for (const std::string& number : list ? kLists : kNumbers) {
        for (const std::string& unit : unit_spellings(input)) {
          // A list that writes its own unit ("1, 2, 3 h") takes no second one.
          if (list && !unit.empty() && !is_ascii_digit(static_cast<unsigned char>(number.back()))) continue;
          // In a question a list stands in brackets, its unit after them; so
          // it does in a box where a unit is written after it, which then
          // is every entry's ("[1, 2, 4] M", where "1, 2, 4 M" may be
          // millions of every entry or of the last).
          const std::string written = list && !number.starts_with('[') ? "[" + number + "]" : number;
          const std::string text = unit.empty() ? number : (list ? written : number) + " " + unit;
          if (form_row_has_unit(row)) {
            row.value = number;
            row.unit = unit;
          } else {
            row.value = text;
            row.unit.clear();
          }
          const std::string question = input.symbol + " = " + (unit.empty() ? written : written + " " + unit);
          check(procedure, input, typed, row, text, question);
        }
      }
    }
  }
}

std::string some(const std::vector<std::string>& found) {
  std::string s;
  for (size_t k = 0; k < found.size() && k < 40; ++k) s += found[k] + "\n";
  return s;
}

// The form's reading and the question reader's of "NAME = text", for the
// number and integer inputs (`lists` false) or the list inputs (true).
struct Compared {
  size_t count = 0;
  std::vector<std::string> disagreements;
};
Compared form_and_reader(bool lists) {
  const Model& model = data_model_table().front().model();
  const auto rm = ask_reader_model(model);
  Compared out;
  each_typed_text(model, [&](const Procedure& procedure, const ProcInput& input, const InputForm&,
                             const InputRow& row, const std::string& text, const std::string& question) {
    // A question is one line.
    if ((input.type == InputType::Vector) != lists || text.find_first_of("\n\t") != std::string::npos) return;
    const TypedReading typed = form_row_reading(row);
    std::optional<std::vector<double>> by_form = form_reads(typed);
    if (by_form && !typed.value->is_list && !input_facts_admit(input.facts, typed.value->value)) by_form.reset();
    // A list the engine refuses for its length or a number outside the
    // input's range is refused alike whether the form or the reader stops it.
    const auto takes = [&](const std::vector<double>& list) {
      const size_t n = list.size();
      const bool length_ok = (!input.min_length || n >= *input.min_length) && (!input.max_length || n <= *input.max_length);
      return length_ok && std::all_of(list.begin(), list.end(), [&](double x) { return input_facts_admit(input.facts, x); });
    };
    if (by_form && typed.value->is_list && !takes(*by_form)) by_form.reset();

    const Reading r = ask_read_against_capability(model, *rm, procedure, ask_tokenize(question));
    std::optional<std::vector<double>> by_reader;
    for (const InputItem& item : r.values) {
      if (item.name == input.symbol) by_reader = engine_reads(input, item.value);
    }
    if (by_reader && input.type == InputType::Vector && !takes(*by_reader)) by_reader.reset();
    ++out.count;
    // Two numbers where a box takes one ("1 in 50.000 kg": a "1" and a
    // mass) are a question's value and a further stated number, left
    // unread: the question is never solved so.
    const bool more_than_one = !by_form && by_reader && !reading_complete(r) && !r.unread_texts.empty() &&
                               text.find_first_of("0123456789", text.find_first_of(" ")) != std::string::npos;
    if (!same(by_form, by_reader) && !more_than_one) {
      out.disagreements.push_back(procedure.key + " " + question + ": form " +
                                  shown(by_form, "refuses") + ", reader " + shown(by_reader, "places nothing"));
    }
  });
  return out;
}

TEST(TypedAgreement, FormAndReaderReadOneNumberAlike) {
  const Compared c = form_and_reader(/*lists=*/false);
  EXPECT_GT(c.count, 10000u);
  EXPECT_TRUE(c.disagreements.empty()) << c.disagreements.size() << " of " << c.count << " disagree, e.g.\n"
                                       << some(c.disagreements);
}

// The list inputs likewise: a list in a question stands in brackets, its
// unit after them, and reads as the box reads the same text.
TEST(TypedAgreement, FormAndReaderReadOneListAlike) {
  const Compared c = form_and_reader(/*lists=*/true);
  EXPECT_GT(c.count, 1000u);
  EXPECT_TRUE(c.disagreements.empty()) << c.disagreements.size() << " of " << c.count << " disagree, e.g.\n"
                                       << some(c.disagreements);
}

// What the window sends is what the form's reading read: compute_capability
// either refuses the form before sending (the reading refuses the row), or
// sends a text that the engine reads as the reading's value, entry by entry
// for a list.
TEST(TypedAgreement, TheWindowSendsWhatTheReadingReads) {
  const ModelEntry& entry = data_model_table().front();
  const Model& model = entry.model();
  // The worked examples themselves are sent.
  for (const Procedure& procedure : model.procedures) {
    EXPECT_EQ(form_unsent_text(form_read(*form_build(procedure.key))), std::nullopt) << procedure.key;
  }
  size_t compared = 0;
  std::vector<std::string> disagreements;
  each_typed_text(model, [&](const Procedure& procedure, const ProcInput& input, const InputForm& form,
                             const InputRow& row, const std::string& text, const std::string&) {
    const std::optional<std::vector<double>> by_form = form_reads(form_row_reading(row));
    const auto [answer, request] = compute_capability(entry, form);
    const std::optional<std::string> refusal = form_unsent_text(form_read(form));
    std::optional<std::vector<double>> sent;
    std::string sent_text = "nothing";
    if (!(refusal && answer.outcome == kOutcomeInvalidInput && answer.message == *refusal)) {
      JsonParseResult parsed = json_parse(request);
      const JsonValue* inputs = parsed.ok() ? parsed->find("inputs") : nullptr;
      const JsonValue* value = inputs != nullptr ? inputs->find(input.symbol) : nullptr;
      const std::string* s = value != nullptr ? value->as_string() : nullptr;
      if (s != nullptr) {
        sent_text = *s;
        sent = engine_reads(input, InputValue::from_text(*s));
      }
    }
    ++compared;
    // A list or a whole number that the engine refuses for its length or
    // bounds was still sent as read.
    if (by_form && !sent && sent_text != "nothing") {
      if (input.type == InputType::Vector) {
        sent = coerce_read_number_list(sent_text);
      } else if (input.type == InputType::Integer) {
        if (const CoerceResult<double> x = coerce_read_number(InputValue::from_text(sent_text), input.symbol); x.ok())
          sent = std::vector<double>{*x};
      }
    }
    if (!same(by_form, sent)) {
      disagreements.push_back(procedure.key + " " + input.symbol + " = " + text + ": reading " +
                              shown(by_form, "refuses") + ", window sends " + sent_text + " read as " +
                              shown(sent, "nothing"));
    }
  });
  EXPECT_GT(compared, 10000u);
  EXPECT_TRUE(disagreements.empty()) << disagreements.size() << " of " << compared << " disagree, e.g.\n"
                                     << some(disagreements);
}

}  // namespace QD_UNITY_ID
}  // namespace
}  // namespace qd::desktop
