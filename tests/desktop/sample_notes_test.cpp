// A value no sample can have is still shown, with a sentence under its box
// or line saying why: each range the capability files declare (an input's
// physical range, its plausible scale and its kind's, the range its rule
// holds for; an output's range and scale) with a value inside it and one
// outside; the issue's examples through the form and the compute; and no
// worked example says one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "compute/compute.h"
#include "data/data.h"
#include "form/form.h"
#include "form/form_hints.h"
#include "form/form_reading.h"
#include "pack/sample_values.h"
#include "text/num_text.h"
#include "../support/form_rows.h"

namespace qd::desktop {
namespace { namespace QD_UNITY_ID {

using namespace qd::test;

const Model& bio() { return data_model_table().front().model(); }

// One declared side of a record: its bound, whether it is a lower one, and
// its why.
struct Side {
  double bound = 0.0;
  bool lower = false;
  std::string why;
};

void add_sides(std::vector<Side>& sides, const std::optional<InputRange>& range) {
  if (!range) return;
  if (range->min) sides.push_back({*range->min, true, range->why});
  if (range->max) sides.push_back({*range->max, false, range->why});
}

void add_side(std::vector<Side>& sides, const std::optional<PlausibleLimit>& limit, bool lower) {
  if (limit) sides.push_back({limit->value, lower, limit->why});
}

// A value within every side; and one just beyond the given side.
double inside_all(const std::vector<Side>& sides) {
  std::optional<double> lo, hi;
  for (const Side& s : sides) {
    if (s.lower) lo = lo ? std::max(*lo, s.bound) : s.bound;
    if (!s.lower) hi = hi ? std::min(*hi, s.bound) : s.bound;
  }
  if (lo && hi) return (*lo + *hi) / 2;
  if (lo) return *lo + std::max(std::fabs(*lo), 1.0);
  return *hi - std::max(std::fabs(*hi), 1.0);
}

double beyond(const Side& side) {
  const double step = std::max(std::fabs(side.bound), 1.0) * 1e-3;
  return side.lower ? side.bound - step : side.bound + step;
}

// The note of a number box of the input holding x (each entry of a list).
std::optional<std::string> box_note(const ProcInput& input, double x) {
  InputRow row;
  row.input = &input;
  TypedReading reading;
  TypedValue& value = reading.value.emplace();
  value.value = x;
  if (input.type == InputType::Vector) {
    value.is_list = true;
    value.list = {x, x};
  }
  return form_row_sample_note(row, &reading);
}

std::optional<std::string> text_box_note(const ProcInput& input, size_t letters) {
  InputRow row;
  row.input = &input;
  row.value = std::string(letters, 'A');
  return form_row_sample_note(row, nullptr);
}

TEST(SampleNotes, EachDeclaredRangeWithAValueInsideAndOneOutside) {
  size_t sides_tested = 0;
  for (const Procedure& procedure : bio().procedures) {
    for (const ProcInput& input : procedure.inputs) {
      SCOPED_TRACE(procedure.key + " " + input.symbol);
      std::vector<Side> sides;
      add_sides(sides, input.range);
      add_sides(sides, input.holds);
      add_side(sides, input.facts.plausible_lower, true);
      add_side(sides, input.facts.plausible_upper, false);
      if (sides.empty()) continue;
      if (input.type == InputType::Text) {
        const double mid = inside_all(sides);
        EXPECT_EQ(text_box_note(input, static_cast<size_t>(mid)), std::nullopt);
        for (const Side& s : sides) {
          const std::optional<std::string> note = text_box_note(input, static_cast<size_t>(s.bound + (s.lower ? -1 : 1)));
          ASSERT_TRUE(note.has_value());
          EXPECT_NE(note->find(s.why), std::string::npos) << *note;
          ++sides_tested;
        }
        continue;
      }
      EXPECT_EQ(box_note(input, inside_all(sides)), std::nullopt) << inside_all(sides);
      for (const Side& s : sides) {
        const std::optional<std::string> note = box_note(input, beyond(s));
        ASSERT_TRUE(note.has_value()) << beyond(s);
        EXPECT_NE(note->find(s.why), std::string::npos) << beyond(s) << ": " << *note;
        ++sides_tested;
      }
    }
    for (const ProcOutput& output : procedure.outputs) {
      SCOPED_TRACE(procedure.key + " " + output.symbol);
      std::vector<Side> sides;
      add_sides(sides, output.range);
      add_side(sides, output.plausible_lower, true);
      add_side(sides, output.plausible_upper, false);
      if (sides.empty()) continue;
      EXPECT_EQ(sample_value_note(procedure, output.symbol, JsonValue(inside_all(sides))), std::nullopt);
      for (const Side& s : sides) {
        const std::optional<std::string> note = sample_value_note(procedure, output.symbol, JsonValue(beyond(s)));
        ASSERT_TRUE(note.has_value()) << beyond(s);
        EXPECT_NE(note->find(s.why), std::string::npos) << beyond(s) << ": " << *note;
        ++sides_tested;
      }
    }
  }
  // The declarations this model has: ranges, scales, the Wallace rule's.
  EXPECT_GE(sides_tested, 150u);
}

const AnswerLine* line_named(const ComputedAnswer& answer, std::string_view symbol) {
  for (const AnswerLine& line : answer.lines)
    if (line.symbol == symbol) return &line;
  return nullptr;
}

// The issue's examples: each value is computed and shown, and says why no
// sample has it; a mean of less than one molecule per cell says nothing.
TEST(SampleNotes, TheIssuesExamplesSayWhyAndStillCompute) {
  const ModelEntry& entry = data_model_table().front();
  {
    // 4383 g of NaCl in 0.5 L: 150 mol/L.
    std::optional<InputForm> form = form_build("cmb_molarity_from_mass");
    ASSERT_TRUE(form.has_value());
    row_named(*form, "m").value = "4383";
    row_named(*form, "m").unit = "g";
    const ComputedAnswer answer = compute_capability(entry, *form).first;
    ASSERT_TRUE(answer.solved) << answer.message;
    const AnswerLine* c = line_named(answer, "C");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->shown_value + " " + c->unit, "150 mol/L");
    EXPECT_TRUE(c->note.starts_with("C is too large for any sample: no solute is more concentrated than about 60 mol/L"))
        << c->note;
  }
  {
    // A temperature typed as 37 K still computes a binding free energy.
    std::optional<InputForm> form = form_build("cmb_binding_free_energy");
    ASSERT_TRUE(form.has_value());
    InputRow& t = row_named(*form, "T");
    t.value = "37";
    t.unit = "K";
    const TypedReading reading = form_row_reading(t, form_reading_context(*form));
    const std::optional<std::string> note = form_row_sample_note(t, &reading);
    ASSERT_TRUE(note.has_value());
    EXPECT_TRUE(note->starts_with("T is too small for any sample: a sample in water is warmer than about -40 °C")) << *note;
    const ComputedAnswer answer = compute_capability(entry, *form).first;
    EXPECT_TRUE(answer.solved) << answer.message;
  }
  {
    // The Wallace rule on a 96-nt sequence: the box says the rule is not
    // meant for it, the line that no duplex melts at 288 °C.
    std::optional<InputForm> form = form_build("cmb_tm_wallace");
    ASSERT_TRUE(form.has_value());
    InputRow& seq = row_named(*form, "seq");
    seq.value.clear();
    for (int i = 0; i < 24; ++i) seq.value += "ACGT";
    const std::optional<std::string> note = form_row_sample_note(seq, nullptr);
    ASSERT_TRUE(note.has_value());
    EXPECT_TRUE(note->starts_with("seq has 96 letters: the Wallace rule holds for oligonucleotides of about 14 to 20 nt"))
        << *note;
    const ComputedAnswer answer = compute_capability(entry, *form).first;
    ASSERT_TRUE(answer.solved) << answer.message;
    const AnswerLine* tm = line_named(answer, "Tm");
    ASSERT_NE(tm, nullptr);
    EXPECT_EQ(tm->shown_value, "288");
    EXPECT_TRUE(tm->note.starts_with("Tm is too large for any sample: no DNA duplex melts above about 110 °C")) << tm->note;
  }
  {
    // 1 nM in a 1 fL compartment: 0.6 molecules, a real mean.
    std::optional<InputForm> form = form_build("cmb_molecules_per_cell");
    ASSERT_TRUE(form.has_value());
    const ComputedAnswer answer = compute_capability(entry, *form).first;
    ASSERT_TRUE(answer.solved) << answer.message;
    const AnswerLine* n = line_named(answer, "N");
    ASSERT_NE(n, nullptr);
    EXPECT_LT(num_read_double(n->full_value).value_or(1.0), 1.0) << n->full_value;
    for (const AnswerLine& line : answer.lines) EXPECT_EQ(line.note, "") << line.symbol;
  }
}

// No worked example says a value no sample can have, in a box or a line.
TEST(SampleNotes, NoWorkedExampleSaysOne) {
  const ModelEntry& entry = data_model_table().front();
  size_t computed = 0;
  for (const Procedure& procedure : bio().procedures) {
    SCOPED_TRACE(procedure.key);
    std::optional<InputForm> form = form_build(procedure.key);
    ASSERT_TRUE(form.has_value());
    const FormReading read = form_read(*form);
    for (const SentRowReading& sent : read.rows) {
      const TypedReading* reading = sent.reading ? &*sent.reading : nullptr;
      EXPECT_EQ(form_row_sample_note(*sent.row, reading), std::nullopt) << sent.row->name();
    }
    const ComputedAnswer answer = compute_capability(entry, *form).first;
    ASSERT_TRUE(answer.solved) << answer.message;
    for (const AnswerLine& line : answer.lines) EXPECT_EQ(line.note, "") << line.symbol;
    ++computed;
  }
  EXPECT_EQ(computed, 94u);
}

}  // namespace QD_UNITY_ID
}  // namespace
}  // namespace qd::desktop
