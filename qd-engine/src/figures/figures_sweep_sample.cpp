// figures_sweep_sample.cpp: the sweep plot's sampling stage.
//
// The stage needs a few small readers of answers and writers of inputs: the
// answer as named values, the finite number an item reference names, the
// label of a yes/no or short text value, and the request's inputs with the
// swept element set to a sample. They are kept private here so the stage
// stands on its own; their rules are those every figure kind reads answers
// and writes samples by.

#include "figures/figures_sweep_sample.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <string_view>
#include <utility>

#include "figures/figures_range.h"
#include "runtime/py_text.h"
#include "runtime/unicode_text.h"

namespace qd {

namespace {

// The walk stops once this many records have something to show.
constexpr size_t kWalkUsefulRecords = 16;
constexpr int64_t kWalkMaxDistance = 400;
// Refinement runs only when the budget can still afford this many solves,
// and adds at most kRefineMaxParts - 1 positions.
constexpr uint64_t kRefineMinLeft = 8;
constexpr uint64_t kRefineMaxParts = 25;
// A value label is a short text: at most this many characters.
constexpr size_t kLabelMaxChars = 48;

// --- reading answers -------------------------------------------------------

// The decimal text of a JSON number as a finite double, locale-free.
std::optional<double> finite_number(const JsonValue& value) {
  const std::string* text = value.as_number_text();
  if (text == nullptr) return std::nullopt;
  double x = 0.0;
  const char* end = text->data() + text->size();
  const auto [ptr, ec] = std::from_chars(text->data(), end, x);
  if (ec != std::errc() || ptr != end || !std::isfinite(x)) return std::nullopt;
  return x;
}

// The answer as named values: a procedure's outputs in the answer's order,
// or a formula's one solved value.
std::vector<NamedValue> answer_items(const Model& model, std::string_view key, const Answer& answer) {
  std::vector<NamedValue> items;
  if (const Procedure* proc = model_find_procedure(model, key)) {
    items.reserve(answer.values.size());
    for (const AnswerValue& v : answer.values) {
      NamedValue item{v.name, v.unit, "", v.value};
      for (const ProcOutput& out : proc->outputs) {
        if (out.symbol == v.name) {
          item.meaning = out.meaning;
          break;
        }
      }
      items.push_back(std::move(item));
    }
    return items;
  }
  if (!answer.value) return items;
  NamedValue item;
  item.name = answer.solved_for.value_or("");
  item.unit = answer.unit.value_or("");
  if (const Formula* f = model_find_by_key(model.formulas, key)) {
    for (const FormulaSymbol& s : f->symbols) {
      if (s.name == item.name) {
        item.meaning = s.desc;
        break;
      }
    }
  }
  item.value = JsonValue(*answer.value);  // null when not finite
  items.push_back(std::move(item));
  return items;
}

// The finite number a reference names: a whole item's number, or entry n of its list.
std::optional<double> input_number(const std::vector<NamedValue>& items, const ItemRef& ref) {
  for (const NamedValue& item : items) {
    if (item.name != ref.name) continue;
    if (!ref.entry) return finite_number(item.value);
    const JsonArray* list = item.value.as_array();
    if (list == nullptr || *ref.entry >= list->size()) return std::nullopt;
    return finite_number((*list)[*ref.entry]);
  }
  return std::nullopt;
}

// "yes" / "no" for a boolean, a text of 1 to 48 characters as it is.
std::optional<std::string> value_label(const JsonValue& value) {
  if (const bool* b = value.as_bool()) return std::string(*b ? "yes" : "no");
  if (const std::string* s = value.as_string()) {
    const size_t chars = utf8_char_count(*s);
    if (chars >= 1 && chars <= kLabelMaxChars) return *s;
  }
  return std::nullopt;
}

// --- writing samples --------------------------------------------------------

// x rounded half away from zero to a whole number, saturating; NaN gives 0.
int64_t whole_of(double x) {
  if (std::isnan(x)) return 0;
  const double r = std::round(x);
  if (r >= 9223372036854775808.0) return std::numeric_limits<int64_t>::max();
  if (r < -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(r);
}

std::string list_text(const SweepSpec& spec, double x) {
  std::vector<double> numbers = spec.list_values;
  if (spec.index < numbers.size()) numbers[spec.index] = x;
  std::string out;
  if (spec.element == SweptElement::matrix_cell) {
    const size_t row = std::max<size_t>(spec.row_length, 1);
    for (size_t i = 0; i < numbers.size(); ++i) {
      if (i > 0) out += i % row == 0 ? "; " : " ";
      out += num_float_repr(numbers[i]);
    }
    return out;
  }
  for (size_t i = 0; i < numbers.size(); ++i) {
    if (i > 0) out += ", ";
    out += num_float_repr(numbers[i]);
  }
  return out;
}

std::string sample_text(const SweepSpec& spec, double x) {
  switch (spec.element) {
    case SweptElement::number_in_text: {
      const size_t start = std::min(spec.number_start, spec.text.size());
      const size_t end = std::clamp(spec.number_end, start, spec.text.size());
      return spec.text.substr(0, start) + int_to_text(whole_of(x)) + spec.text.substr(end);
    }
    case SweptElement::vector_entry:
    case SweptElement::matrix_cell:
      return list_text(spec, x);
    case SweptElement::whole_input:
      break;
  }
  if (spec.integer) return int_to_text(whole_of(x));
  std::string out = num_float_repr(x);
  if (!spec.unit.empty()) out += " " + spec.unit;
  return out;
}

// The request's inputs with the swept input's value replaced by the sample's text.
std::vector<InputItem> inputs_with_sample(const std::vector<InputItem>& inputs,
                                          const SweepSpec& spec, double x) {
  const std::string text = sample_text(spec, x);
  std::vector<InputItem> out;
  out.reserve(inputs.size());
  for (const InputItem& item : inputs) {
    if (item.name == spec.input) {
      out.push_back({item.name, InputValue::from_text(text)});
    } else {
      out.push_back(item);  // a deep copy
    }
  }
  return out;
}

// --- the stage ----------------------------------------------------------------

SweepRecord read_record(const SweepSpec& spec, const std::vector<NamedValue>& items, double x) {
  SweepRecord r;
  r.position = x;
  r.values.reserve(spec.plotted.size());
  for (const ItemRef& q : spec.plotted) r.values.push_back(input_number(items, q));
  if (spec.shading && !items.empty()) {
    for (const NamedValue& item : items) {
      if (item.name == *spec.shading) {
        r.label = value_label(item.value);
        break;
      }
    }
  }
  return r;
}

// Ascending by position, equal positions in insertion order; NaN last so the
// order stays strict even for a position that is not a number.
void sort_records(std::vector<SweepRecord>& records) {
  if (records.size() < 2) return;
  std::stable_sort(records.begin(), records.end(), [](const SweepRecord& a, const SweepRecord& b) {
    if (std::isnan(a.position)) return false;
    if (std::isnan(b.position)) return true;
    return a.position < b.position;
  });
}

class Sampler {
 public:
  Sampler(SampleBudget& budget, const PlannerContext& context, const SweepSpec& spec)
      : budget_(budget), context_(context), spec_(spec) {}

  SweepSamples run(size_t n) {
    if (spec_.integer_step) {
      walk(n);
    } else {
      regular(n);
    }
    return std::move(out_);
  }

 private:
  void add_user_point() { out_.records.push_back(read_record(spec_, context_.items, spec_.value)); }

  void evaluate(double x) {
    const std::vector<InputItem> inputs = inputs_with_sample(context_.request, spec_, x);
    std::optional<Answer> answer = figures_solve_sample(budget_, inputs);
    if (!answer) {
      if (budget_.cut_off) {
        out_.too_long.push_back(x);
      } else {
        SweepRecord none;
        none.position = x;
        none.values.assign(spec_.plotted.size(), std::nullopt);
        out_.records.push_back(std::move(none));
      }
      return;
    }
    const std::vector<NamedValue> items = answer_items(*budget_.model, budget_.key, *answer);
    out_.records.push_back(read_record(spec_, items, x));
  }

  size_t useful_count() const {
    return static_cast<size_t>(
        std::count_if(out_.records.begin(), out_.records.end(), figures_sweep_record_useful));
  }

  void walk(size_t n) {
    add_user_point();
    const uint64_t limit = 4 * std::max<uint64_t>(n, 24);
    uint64_t attempts = 0;
    const double v = spec_.value;
    for (int64_t k = 1; k <= kWalkMaxDistance; ++k) {
      for (const double x : {v - double(k), v + double(k)}) {
        if (attempts >= limit || useful_count() >= kWalkUsefulRecords ||
            figures_budget_refuses(budget_)) {
          sort_records(out_.records);
          return;
        }
        if ((spec_.lower && x < *spec_.lower) || (spec_.upper && x > *spec_.upper)) continue;
        evaluate(x);
        ++attempts;
      }
    }
    sort_records(out_.records);
  }

  bool already_done(double x) const {
    for (const SweepRecord& r : out_.records) {
      if (r.position == x) return true;
    }
    return std::find(out_.too_long.begin(), out_.too_long.end(), x) != out_.too_long.end();
  }

  void pass(const std::vector<double>& positions) {
    const double v = spec_.value;
    const double tol = figures_sweep_tolerance(v);
    for (const size_t i : figures_coarse_to_fine_order(positions.size())) {
      const double x = positions[i];
      if (already_done(x)) continue;
      if (std::fabs(x - v) <= tol) {
        add_user_point();
        continue;
      }
      if (figures_budget_refuses(budget_)) continue;
      evaluate(x);
    }
    sort_records(out_.records);
  }

  void regular(size_t n) {
    pass(figures_sweep_samples(spec_, std::max<size_t>(n, 3)));
    const bool continuous = !spec_.integer && !spec_.step && !spec_.given_positions;
    if (!continuous) return;
    refine();
  }

  // One more pass, evenly over the stretch where the answer exists and one
  // record beyond it on each side, when most of the first pass found nothing.
  void refine() {
    const std::vector<SweepRecord>& recs = out_.records;
    std::vector<size_t> useful;
    for (size_t i = 0; i < recs.size(); ++i) {
      if (figures_sweep_record_useful(recs[i])) useful.push_back(i);
    }
    if (useful.empty() || 2 * useful.size() >= recs.size()) return;
    if (figures_samples_left(budget_) < kRefineMinLeft) return;
    const size_t i0 = useful.front() == 0 ? 0 : useful.front() - 1;
    const size_t i1 = std::min(useful.back() + 1, recs.size() - 1);
    const double a = recs[i0].position;
    const double b = recs[i1].position;
    const uint64_t m = figures_samples_left(budget_);
    const uint64_t k = std::min(std::max(std::min<uint64_t>(m, 8), m / 2), kRefineMaxParts);
    std::vector<double> positions;
    for (uint64_t i = 1; i < k; ++i) positions.push_back((double(i) * (b - a)) / double(k) + a);
    pass(positions);
  }

  SampleBudget& budget_;
  const PlannerContext& context_;
  const SweepSpec& spec_;
  SweepSamples out_;
};

}  // namespace

bool figures_sweep_record_useful(const SweepRecord& record) {
  if (record.label) return true;
  return std::any_of(record.values.begin(), record.values.end(),
                     [](const std::optional<double>& v) { return v.has_value(); });
}

SweepSamples figures_sweep_sample(SampleBudget& budget, const PlannerContext& context,
                                  const SweepSpec& spec, size_t n) {
  if (budget.model == nullptr) {
    SweepSamples none;
    none.records.push_back(read_record(spec, context.items, spec.value));
    return none;
  }
  return Sampler(budget, context, spec).run(n);
}

}  // namespace qd
