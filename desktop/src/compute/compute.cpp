// compute.cpp: the request of a form, the computed answer with its details,
// and the drawn figures of a solved answer.
#include "compute/compute.h"
#include "compute/compute_units.h"

#include <chrono>
#include <cmath>
#include <new>

#include "form/form_reading.h"
#include "form/form_unread.h"
#include "form/form_words.h"
#include "pack/sample_values.h"
#include "platform/number_convention.h"
#include "solve/explain.h"
#include "text/ascii.h"
#include "text/num_text.h"
#include "solve/request.h"
#include "text/unicode_text.h"

namespace qd::desktop {

namespace {

constexpr std::string_view kInternalError = "INTERNAL_ERROR";
constexpr std::string_view kSolved = "SOLVED";

// The text a row is sent as: a number as the one reading of a typed value
// read it (pack/typed_value.h), the question reader's reading too: "13,000"
// as 13000, "2400 nt/min" in a box of nucleotides per second as 40, "10" in
// mM as "10 mmol/L". Anything else, and a number the reading refuses (the
// compute is then refused before sending), as typed.
std::string sent_text(const SentRowReading& sent) {
  std::string typed(sent.value);
  if (!sent.unit.empty()) {
    typed += ' ';
    typed += sent.unit;
  }
  if (!sent.reading || !sent.reading->ok()) return typed;
  const TypedValue& v = *sent.reading->value;
  if (v.is_list) {
    // A list typed as the reading writes it goes as typed, so that the
    // answer repeats it; any other is sent as read, whose entries the
    // engine cannot split otherwise ("1 042, 38" is two numbers).
    std::string_view bare = sent.value;
    if (bare.size() >= 2 && bare.front() == '[' && bare.back() == ']') bare = bare.substr(1, bare.size() - 2);
    if (sent.unit.empty() && trim_white_space(bare) == v.number_text) return typed;
    return "[" + v.number_text + "]";
  }
  return v.unit_text.empty() ? v.number_text : v.number_text + " " + v.unit_text;
}

const std::string* string_member(const JsonValue& object, std::string_view name) {
  const JsonValue* v = object.find(name);
  return v == nullptr ? nullptr : v->as_string();
}

std::string string_or_empty(const JsonValue& object, std::string_view name) {
  const std::string* s = string_member(object, name);
  return s == nullptr ? std::string() : *s;
}

// One result of the answer, as the details read it.
struct ResultItem {
  std::string name;
  JsonValue value;
  std::string unit;
};

std::vector<ResultItem> result_items(const JsonValue& answer, const InputForm& form) {
  std::vector<ResultItem> items;
  const JsonValue* values = answer.find("values");
  if (values != nullptr && values->is_array() && !values->as_array()->empty()) {
    items.reserve(values->as_array()->size());
    for (const JsonValue& element : *values->as_array()) {
      // A malformed element still makes an item, with what it has.
      ResultItem item;
      if (const JsonArray* triple = element.as_array()) {
        if (!triple->empty() && (*triple)[0].is_string()) item.name = *(*triple)[0].as_string();
        if (triple->size() >= 2) item.value = (*triple)[1];
        if (triple->size() >= 3 && (*triple)[2].is_string()) item.unit = *(*triple)[2].as_string();
      }
      items.push_back(std::move(item));
    }
    return items;
  }
  const JsonValue* value = answer.find("value");
  if (value == nullptr || value->is_null()) return items;
  ResultItem item;
  if (const std::string* target = string_member(answer, "target")) {
    item.name = *target;
  } else if (form.target) {
    item.name = *form.target;
  } else {
    item.name = "value";
  }
  item.value = *value;
  item.unit = string_or_empty(answer, "unit");
  items.push_back(std::move(item));
  return items;
}

std::string result_meaning(std::string_view name, const InputForm& form, const CapData* cap) {
  // Every row counts here, the target's and the blank ones included.
  for (const InputRow& row : form.rows) {
    if (row.name() == name) return row.meaning();
  }
  if (cap != nullptr) {
    for (const Output& out : cap->outputs) {
      if (out.symbol == name) return out.meaning;
    }
  }
  return {};
}

std::string shown_value(const JsonValue& value) {
  if (value.is_null()) return "none";
  if (const bool* b = value.as_bool()) return *b ? "true" : "false";
  if (std::optional<std::string> text = explain_format_value(value)) return std::move(*text);
  return json_write(value);
}

std::string full_value(const JsonValue& value) {
  if (const std::string* s = value.as_string()) return *s;
  if (std::optional<std::string> digits = compute_full_digits(value)) return std::move(*digits);
  return json_write(value);
}

AnswerLine answer_line(const ResultItem& item, const InputForm& form, const CapData* cap) {
  AnswerLine line;
  line.symbol = item.name;
  line.meaning = result_meaning(item.name, form, cap);
  line.shown_value = shown_value(item.value);
  line.full_value = full_value(item.value);
  if (item.unit != "1") line.unit = item.unit;
  return line;
}

JsonValue value_and_unit(JsonValue value, std::string_view unit) {
  JsonObject entry;
  entry.members.reserve(2);
  entry.append("value", std::move(value));
  entry.append("unit", JsonValue(unit));
  return JsonValue(std::move(entry));
}

JsonValue explanation_context(const FormReading& read, const std::vector<ResultItem>& items) {
  JsonObject inputs;
  for (const SentRowReading& sent : read.rows) {
    // A list as it was sent, not with the line breaks of cells pasted in its box.
    const std::string list = sent.row->type() == "vector" && sent.unit.empty() ? sent_text(sent) : std::string();
    inputs.append(sent.row->name(),
                  value_and_unit(compute_explain_input_value(list.empty() ? sent.value : list, sent.row->type()),
                                 sent.unit));
  }
  JsonObject outputs;
  for (const ResultItem& item : items) outputs.append(item.name, value_and_unit(item.value, item.unit));
  JsonObject context;
  context.append("inputs", JsonValue(std::move(inputs)));
  context.append("outputs", JsonValue(std::move(outputs)));
  return JsonValue(std::move(context));
}

std::optional<std::string> fill_explanation(const Explain& explain, const FormReading& read,
                                            const std::vector<ResultItem>& items) {
  const JsonValue context = explanation_context(read, items);
  for (const std::optional<std::string>* text : {&explain.standard, &explain.short_text}) {
    if (!*text || (*text)->empty()) continue;
    if (std::optional<std::string> filled = explain_fill(**text, context)) return filled;
  }
  return std::nullopt;
}

}  // namespace

JsonValue compute_explain_input_value(std::string_view text, std::string_view type) {
  if (type == "boolean") {
    if (ascii_iequals(text, "true")) return JsonValue(true);
    if (ascii_iequals(text, "false")) return JsonValue(false);
  }
  const bool has_sign = !text.empty() && (text[0] == '-' || text[0] == '+');
  const std::string_view rest = has_sign ? text.substr(1) : text;

  // A whole number, however long: leading zeros go, the minus stays (-0 too).
  if (is_ascii_digits(rest)) {
    const size_t first = rest.find_first_not_of('0');
    std::string digits(first == std::string_view::npos ? std::string_view("0") : rest.substr(first));
    if (text[0] == '-') digits.insert(0, 1, '-');
    if (std::optional<JsonValue> n = JsonValue::number_from_text(digits)) return std::move(*n);
  }

  // A decimal that reads as a finite double.
  if (std::optional<double> x = num_read_double(text); x && std::isfinite(*x)) return JsonValue(*x);
  return JsonValue(text);
}

std::string compute_request_text(const InputForm& form) { return compute_request_text(form, form_read(form)); }

std::string compute_request_text(const InputForm& form, const FormReading& read) {
  JsonObject inputs;
  for (const SentRowReading& sent : read.rows) inputs.append(sent.row->name(), JsonValue(sent_text(sent)));
  JsonObject request;
  request.members.reserve(3);
  request.append("key", JsonValue(form.key));
  request.append("inputs", JsonValue(std::move(inputs)));
  request.append("target", form.target ? JsonValue(*form.target) : JsonValue());
  return json_write(JsonValue(std::move(request)));
}

void compute_answer_details(const JsonValue& answer, const InputForm& form, const FormReading& read,
                            const CapData* cap, const Explain* explain, ComputedAnswer& out) {
  const std::vector<ResultItem> items = result_items(answer, form);
  out.lines.clear();
  out.lines.reserve(items.size());
  for (const ResultItem& item : items) out.lines.push_back(answer_line(item, form, cap));

  const std::string name = string_or_empty(answer, "name");
  const std::string equation = string_or_empty(answer, "equation");
  out.equation = (!equation.empty() && equation != name) ? name + ": " + equation : name;

  out.assumptions.clear();
  if (const JsonValue* list = answer.find("assumptions"); list != nullptr && list->is_array()) {
    for (const JsonValue& a : *list->as_array()) {
      if (const std::string* s = a.as_string()) out.assumptions.push_back(*s);
    }
  }

  out.explanation.reset();
  if (explain != nullptr) out.explanation = fill_explanation(*explain, read, items);
}

void compute_answer_details(const JsonValue& answer, const InputForm& form, const FormReading& read,
                            const ModelEntry& entry, ComputedAnswer& out) {
  // Only this program's model has an index the desktop carries.
  const CapData* cap = nullptr;
  const Explain* explain = nullptr;
  if (entry.id == kModelId) {
    if (const ModelIndex* index = data_model_index(kModelId)) {
      cap = data_index_capability(*index, form.key);
      explain = data_index_explain(*index, form.key);
    }
  }
  compute_answer_details(answer, form, read, cap, explain, out);
  // A value no sample can have is said under its line, judged in the unit
  // the engine gave it, before the lines take the user's units.
  if (const Procedure* procedure = model_find_procedure(entry.model(), form.key)) {
    const std::vector<ResultItem> items = result_items(answer, form);
    for (size_t i = 0; i < items.size() && i < out.lines.size(); ++i) {
      out.lines[i].note = sample_value_note(*procedure, items[i].name, items[i].value).value_or(std::string());
    }
  }
  // The lines in the units the user works in; the answer object stays SI.
  SiList si;
  if (const JsonValue* list = answer.find("si"); list != nullptr && list->is_array()) {
    for (const JsonValue& pair : *list->as_array()) {
      const JsonArray* p = pair.as_array();
      if (p == nullptr || p->size() != 2 || !(*p)[0].as_string()) continue;
      if (const std::optional<double> x = (*p)[1].finite_number()) si.push_back({*(*p)[0].as_string(), *x});
    }
  }
  compute_show_lines(entry.model(), form.key, read, si, out.lines, out.lines_in_si);
}

std::optional<LastAnswer>& compute_last_answer() {
  thread_local std::optional<LastAnswer> cell;
  return cell;
}

ComputedAnswer compute_read_answer(std::string_view answer_text, const InputForm& form,
                                   const FormReading& read, const ModelEntry& entry) {
  JsonParseResult parsed = json_parse(answer_text);
  const JsonValue answer = parsed.ok() ? std::move(*parsed) : JsonValue();
  ComputedAnswer out;
  const std::string* outcome = string_member(answer, "outcome");
  out.outcome = outcome != nullptr ? *outcome : std::string(kInternalError);
  out.solved = out.outcome == kSolved;
  out.message = string_or_empty(answer, "message");
  if (out.solved) {
    compute_answer_details(answer, form, read, entry, out);
    // A row left at its default while the question stated a value that was
    // not read: the answer says so first.
    if (std::optional<std::string> note = form_unread_note(form))
      out.assumptions.insert(out.assumptions.begin(), std::move(*note));
  } else {
    // The boxes to mend are found by the refusal's code and inputs; the
    // message is the engine's sentence for callers that show it as it is.
    const std::optional<Refusal> refusal = answer_refusal_from_json(answer);
    if (std::optional<std::string> said =
            form_refusal_text(form, read, out.outcome, refusal ? &*refusal : nullptr)) {
      out.message = std::move(*said);
    }
  }
  return out;
}

namespace {

// Whether a value the reader wrote is the one the form sends: the same JSON,
// a number the form sends as its own text ("0.5" for 0.5), a list of
// numbers the form's row read as those numbers ("52, 48" for [52.0, 48.0]),
// or a text the row reads as the value it sends ("1000 (mmol/L)", which the
// box shows as "1000" "mmol/L").
bool same_value(const JsonValue& read, const JsonValue& sent, const SentRowReading* row) {
  if (read == sent) return true;
  const std::string* text = sent.as_string();
  if (text == nullptr) return false;
  const TypedReading* reading = row != nullptr && row->reading ? &*row->reading : nullptr;
  const bool read_well = reading != nullptr && reading->ok();
  if (const std::string* written = read.as_string()) {
    if (!read_well || row->row->input == nullptr) return false;
    const TypedReading again = typed_value_read(*row->row->input, *written, "");
    return again.ok() && again.value->is_list == reading->value->is_list &&
           again.value->value == reading->value->value && again.value->list == reading->value->list;
  }
  if (const std::string* number = read.as_number_text()) {
    // A number the form's row read as that number, in whatever digits.
    return *number == *text || (read_well && !reading->value->is_list && reading->value->unit_text.empty() &&
                                read.finite_number() == reading->value->value);
  }
  const JsonArray* items = read.as_array();
  if (items == nullptr || !read_well || !reading->value->is_list) return false;
  const std::vector<double>& list = reading->value->list;
  if (list.size() != items->size()) return false;
  for (size_t k = 0; k < list.size(); ++k) {
    if ((*items)[k].finite_number() != list[k]) return false;
  }
  return true;
}

const SentRowReading* row_named(const FormReading& form_read, std::string_view name) {
  for (const SentRowReading& sent : form_read.rows) {
    if (sent.row->name() == name) return &sent;
  }
  return nullptr;
}

// Whether the form's request asks what the reader's request asked: the same
// key and target, and the same values by name (the form keeps its own order
// of the inputs, which the Answer's values do not depend on).
bool same_request(const JsonValue& read, const JsonValue& sent, const FormReading& form_read) {
  const JsonArray* parts = read.as_array();
  if (parts == nullptr || parts->size() != 3) return false;
  static const JsonValue kNull;
  const JsonValue* key = sent.find("key");
  const JsonValue* target = sent.find("target");
  if ((*parts)[0] != (key ? *key : kNull) || (*parts)[2] != (target ? *target : kNull)) return false;
  const JsonObject* read_inputs = (*parts)[1].as_object();
  const JsonValue* sent_value = sent.find("inputs");
  const JsonObject* sent_inputs = sent_value ? sent_value->as_object() : nullptr;
  if (read_inputs == nullptr || sent_inputs == nullptr || read_inputs->size() != sent_inputs->size())
    return false;
  for (const JsonMember& m : read_inputs->members) {
    const JsonValue* other = sent_inputs->find(m.name);
    if (other == nullptr || !same_value(m.value, *other, row_named(form_read, m.name))) return false;
  }
  return true;
}

// The reader's Answer as this thread's last Answer (keyed by the form's
// request, for the figure step), with the time its solve took, when
// `request` asks what the reader answered; nullopt otherwise.
std::optional<std::pair<std::string, double>> take_solved(const AskSolved* solved,
                                                          std::string_view request,
                                                          const FormReading& form_read) {
  if (solved == nullptr) return std::nullopt;
  JsonParseResult parsed = json_parse(request);
  if (!parsed.ok()) return std::nullopt;
  const JsonValue* read = solved->last.key.value();
  std::optional<JsonValue> read_parsed;
  if (read == nullptr) {
    JsonParseResult again = json_parse(solved->last.key.str());
    if (!again.ok()) return std::nullopt;
    read = &read_parsed.emplace(std::move(*again));
  }
  if (!same_request(*read, *parsed, form_read)) return std::nullopt;
  std::string text = answer_json_text(solved->last.answer);
  compute_last_answer().emplace(LastAnswer{answer_clone(solved->last.answer),
                                           JsonText(request_cache_key(*parsed)), solved->last.steps});
  return std::pair{std::move(text), solved->elapsed_ms};
}

}  // namespace

std::pair<ComputedAnswer, std::string> compute_capability(const ModelEntry& entry,
                                                          const InputForm& form,
                                                          const AskSolved* solved,
                                                          const FormReadingObserver* observer) {
  try {
    const Model& model = entry.model();
    // Each row is read once; every later step takes this reading.
    const FormReading read = form_read(form, observer);
    std::string request = compute_request_text(form, read);
    // What the engine would read, but not as it was typed, is not sent.
    if (std::optional<std::string> refusal = form_unsent_text(read)) {
      compute_last_answer().reset();
      ComputedAnswer answer;
      answer.outcome = kOutcomeInvalidInput;
      answer.message = std::move(*refusal);
      return {std::move(answer), std::move(request)};
    }

    if (std::optional<std::pair<std::string, double>> taken = take_solved(solved, request, read)) {
      ComputedAnswer answer = compute_read_answer(taken->first, form, read, entry);
      answer.elapsed_ms = taken->second;
      return {std::move(answer), std::move(request)};
    }

    const auto start = std::chrono::steady_clock::now();
    const std::string answer_text = solve_request(model, request, compute_last_answer());
    const auto end = std::chrono::steady_clock::now();

    ComputedAnswer answer = compute_read_answer(answer_text, form, read, entry);
    const auto elapsed = end < start ? std::chrono::steady_clock::duration::zero() : end - start;
    answer.elapsed_ms = std::chrono::duration<double, std::milli>(elapsed).count();
    return {std::move(answer), std::move(request)};
  } catch (const std::bad_alloc&) {
    // A form too large to write or an answer too large to read.
    ComputedAnswer answer;
    answer.outcome = kInternalError;
    return {std::move(answer), std::string()};
  }
}

NumberConvention compute_figure_convention(const InputForm& form) {
  return written_decimal_mark(form_reading_context(form)) == ',' ? form.number_convention : NumberConvention{};
}

std::vector<RenderedFigure> compute_draw_figures(const Model& (*model)(),
                                                 std::string_view request_text, bool dark,
                                                 float scale, NumberConvention convention) {
  std::vector<RenderedFigure> figures;
  try {
    const std::string list_text = figures_for_request(model(), request_text, compute_last_answer(), {}, convention);
    JsonParseResult parsed = json_parse(list_text);
    if (!parsed.ok() || !parsed->is_array()) return figures;
    static const JsonValue kNone;
    figures.reserve(parsed->as_array()->size());
    for (const JsonValue& element : *parsed->as_array()) {
      const JsonValue& figure = element.is_object() ? element : kNone;
      RenderedFigure rendered;
      rendered.slug = string_or_empty(figure, "slug");
      rendered.title = string_or_empty(figure, "title");
      rendered.caption = string_or_empty(figure, "caption");
      rendered.svg = string_or_empty(figure, "svg");
      if (std::optional<FigureImage> image = compute_rasterize_figure(rendered.svg, dark, scale)) {
        rendered.image = std::make_shared<const FigureImage>(std::move(*image));
      }
      figures.push_back(std::move(rendered));
    }
  } catch (const std::bad_alloc&) {
    figures.clear();
  }
  return figures;
}

}  // namespace qd::desktop
