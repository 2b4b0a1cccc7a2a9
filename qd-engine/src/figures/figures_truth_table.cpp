// The truth-table figure. Every re-solve goes through the figure budget, and
// the number of re-solves is checked against the samples left before the
// first one, so a table is either affordable as a whole or not started.

#include "figures/figures_truth_table.h"
#include "text/ascii.h"

#include <algorithm>

#include "figures/figures_budget.h"
#include "figures/figures_format.h"
#include "figures/figures_frame.h"
#include "figures/figures_kinds.h"
#include "figures/figures_text.h"
#include "figures/figures_truth_body.h"
#include "figures/figures_values.h"
#include "text/num_text.h"

namespace qd {
namespace {

// The largest table; beyond it the map takes over.
constexpr size_t kTableMaxVariables = 4;
constexpr size_t kFormulaInputsMax = 3;
// The user's own setting is quoted in the caption up to this many characters.
constexpr size_t kCaptionTextMax = 40;

// Absent both when no item has that name and when its value is neither a boolean nor a finite
// number; callers do not tell the two apart.
std::optional<double> item_value(std::span<const NamedValue> items, std::string_view name) {
  const NamedValue* item = figures_find_item(items, name);
  return item != nullptr ? figures_truth_value(item->value) : std::nullopt;
}

// The output's value in a re-solve with these inputs; absent when the solve
// fails, is refused or cut off, or gives no value for it.
std::optional<double> resolve_table_input(SampleBudget& budget, std::span<const InputItem> inputs,
                              std::string_view output) {
  const std::optional<Answer> answer = figures_solve_sample(budget, inputs);
  if (!answer) return std::nullopt;
  const std::vector<NamedValue> items = figures_answer_values(*answer);
  return item_value(items, output);
}

// Needs i < n and n at most 64, or the shift would be out of range. For n = 2, r = 2 gives true
// for i = 0 and false for i = 1.
bool bit_of(uint64_t r, size_t n, size_t i) { return ((r >> (n - 1 - i)) & 1u) != 0; }

// Both modes use this to drop a table in which fewer than two cells of a column were solved.
size_t present_count(const std::vector<std::optional<double>>& cells) {
  return static_cast<size_t>(std::count_if(
      cells.begin(), cells.end(), [](const std::optional<double>& c) { return c.has_value(); }));
}

// Present cells that are not 0 (a NaN is not 0).
size_t nonzero_count(const std::vector<std::optional<double>>& cells) {
  return static_cast<size_t>(
      std::count_if(cells.begin(), cells.end(),
                    [](const std::optional<double>& c) { return c.has_value() && !(*c == 0.0); }));
}

bool is_upper_ascii(char c) { return c >= 'A' && c <= 'Z'; }

// Changes only a to z, so the bytes of other characters pass through as they are.
std::string upper_ascii(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// A truth value in the form of the value the user wrote.
std::string written_like(std::string_view written, bool value) {
  std::string out;
  // Digits stay digits, so a list written with 0 and 1 is not turned into words.
  if (written == "0" || written == "1") return value ? "1" : "0";
  // A single letter is answered by a single letter: "T" leads to "t" or "f" here and gets its
  // capital back below.
  if (written.size() == 1 &&
      (written[0] == 't' || written[0] == 'T' || written[0] == 'f' || written[0] == 'F')) {
    out = value ? "t" : "f";
  } else {
    out = value ? "true" : "false";
  }
  // Must come before the test of the first letter, which "TRUE" would pass too and come out as
  // "False" instead of "FALSE". Any other spelling, such as "yes", or an empty one gets lowercase
  // "true" or "false".
  if (!written.empty() && std::all_of(written.begin(), written.end(), is_upper_ascii)) {
    return upper_ascii(std::move(out));
  }
  if (!written.empty() && is_upper_ascii(written[0])) return figures_capitalize(out);
  return out;
}

// The output to tabulate: the primary output when it has a value, else the
// first item that has one.
const NamedValue* tabulated_item(const PlannerContext& context) {
  // A primary output that exists but has no truth value is passed over just like a missing one.
  const NamedValue* primary = figures_find_item(context.items, context.primary);
  if (primary != nullptr && figures_truth_value(primary->value)) return primary;
  for (const NamedValue& item : context.items) {
    if (figures_truth_value(item.value)) return &item;
  }
  return nullptr;
}

// Tabulates the output over every assignment of the listed names. Each row rewrites the values
// inside the user's own text and solves again with the other inputs unchanged; the user's own row
// reuses the answer already at hand. Gives nullopt for a bad number of entries, too few samples or
// fewer than two values.
std::optional<FigureDraft> assignment_mode(SampleBudget& budget, const PlannerContext& context,
                                           const FigureTextInput& input,
                                           const std::vector<AssignmentEntry>& entries,
                                           const NamedValue& output) {
  const size_t n = entries.size();
  if (n == 0 || n > kFiguresBooleanMaxVariables) return std::nullopt;
  const uint64_t rows = uint64_t{1} << n;
  // The user's own row costs no sample, hence the + 1: with 3 entries there are 8 rows and 7
  // samples are enough. Adding on the left avoids subtracting from an unsigned count.
  if (figures_samples_left(budget) + 1 < rows) return std::nullopt;

  uint64_t user = 0;
  for (size_t i = 0; i < n; ++i) {
    // Builds the row number of the user's own assignment, first entry as the highest bit: A = 1, B
    // = 0 gives 2. The same order is used by the row texts and by the drawing, so the ring falls
    // on the right row.
    if (figures_assignment_value(input.text, entries[i])) user |= uint64_t{1} << (n - 1 - i);
  }
  // Looked up by name like every re-solve's value: the first item of that
  // name, even when a later one of the same name was the one with a value.
  const std::optional<double> own = item_value(context.items, output.name);
  TruthColumn column{output.name, {}};
  for (uint64_t r = 0; r < rows; ++r) {
    if (r == user) {
      // A cell is pushed for this row as well, even an absent one, because a cell's position in
      // the list is its assignment number.
      column.cells.push_back(own);
      continue;
    }
    const std::string row_text = figures_assignment_row_text(input.text, entries, r);
    const std::vector<InputItem> inputs =
        figures_inputs_with_text(context.request, input.name, row_text);
    // A failed solve is stored as an absent cell and the loop goes on, so one failure does not
    // cost the whole table.
    column.cells.push_back(resolve_table_input(budget, inputs, output.name));
  }
  if (present_count(column.cells) < 2) return std::nullopt;

  std::vector<std::string> names;
  for (const AssignmentEntry& e : entries) names.push_back(e.name);
  const bool map = n > kTableMaxVariables;
  FigureDraft draft;
  if (map) {
    // The ring is set without a test, since user is built from n bits and so is always below rows.
    draft.body = figures_draw_karnaugh_map(names, column.cells, true, user, context.note);
  } else {
    draft.body = figures_draw_truth_table(names, std::span(&column, 1), true, user, context.note);
  }
  const std::string joined = text_join(names, ", ");
  draft.title = figures_template("Truth table: {} for every value of {}", {output.name, joined});
  const std::string display = figures_capitalize(
      figures_strip_parenthetical(figures_item_display_name(context.items, output.name)));
  // The numbered placeholders reuse arguments: {1} is the row count, {4} the input's name, {6} the
  // ring's wording and {7} the quoted text. The last two plain ones are meant to continue after
  // {7}, with the output's name and value, so a new argument must not be slipped in between.
  draft.caption = figures_template(
      "{} for each of the {} assignments of 0 and 1 to {}{}, each computed with that assignment "
      "as {} and your other inputs as entered; {} of {1} give a nonzero value. {6}: your {4} "
      "({7}) gives {} = {}.",
      {display, rows, joined, map ? " (cells ordered as a Karnaugh map)" : "", input.name,
       nonzero_count(column.cells), map ? "Ringed cell" : "Ringed row",
       figures_truncate_text(input.text, kCaptionTextMax), output.name,
       own ? num_format_sig_digits(*own, 4) : std::string()});
  return draft;
}

// The output a formula figure tabulates: the primary output when it is a
// boolean, else the first boolean item.
const NamedValue* boolean_item(const PlannerContext& context) {
  // Stricter than tabulated_item: a number, even 0 or 1, does not count here.
  const NamedValue* primary = figures_find_item(context.items, context.primary);
  if (primary != nullptr && primary->value.is_bool()) return primary;
  for (const NamedValue& item : context.items) {
    if (item.value.is_bool()) return &item;
  }
  return nullptr;
}

// The first item that names an assignment of the variables: an object of 1
// to n entries, every key a variable, every value a boolean or a finite
// number. Its name and the assignment number it gives.
struct Ring {
  std::string item;
  uint64_t number = 0;
};

std::optional<Ring> find_ring(const PlannerContext& context,
                              std::span<const std::string> variables) {
  const size_t n = variables.size();
  for (const NamedValue& item : context.items) {
    const JsonObject* object = item.value.as_object();
    // An empty object would fit any variables, and one with more than n entries cannot consist of
    // distinct variables only.
    if (object == nullptr || object->members.empty() || object->members.size() > n) continue;
    bool fits = true;
    for (const JsonMember& m : object->members) {
      const bool known = std::find(variables.begin(), variables.end(), m.name) != variables.end();
      if (!known || !figures_truth_value(m.value)) {
        fits = false;
        break;
      }
    }
    if (!fits) continue;
    Ring ring{item.name, 0};
    // Variables the object does not mention leave their bit at 0. With A, B, C and an item holding
    // A = true and C = 1 the number is 101 in binary, or 5. Any number other than 0 counts as
    // true.
    for (size_t i = 0; i < n; ++i) {
      const JsonValue* v = object->find(variables[i]);
      const std::optional<double> x = v != nullptr ? figures_truth_value(*v) : std::nullopt;
      if (x && *x != 0.0) ring.number |= uint64_t{1} << (n - 1 - i);
    }
    return ring;
  }
  return std::nullopt;
}

// Tabulates formulas over their variables. It first solves with every formula set to a true
// constant as the reference, then finds which formulas change the answer when false. Each of those
// gets a column of its own, and a last column holds the answer with all formulas rewritten
// together. The reference must come first, since both the search and the formula columns compare
// with it.
std::optional<FigureDraft> formula_mode(SampleBudget& budget, const PlannerContext& context,
                                        std::vector<FigureTextInput> texts) {
  const NamedValue* b_item = boolean_item(context);
  if (b_item == nullptr) return std::nullopt;
  const std::string b = b_item->name;
  const std::string display = figures_item_display_name(context.items, b);

  FormulaSelection selection{std::move(texts), 0, kFormulaInputsMax};
  std::vector<FormulaInput> formulas;
  while (std::optional<FormulaInput> f = figures_next_formula(selection))
    formulas.push_back(std::move(*f));
  if (formulas.empty()) return std::nullopt;

  std::vector<std::string> variables;
  for (const FormulaInput& f : formulas) {
    for (const VariableOccurrence& o : f.occurrences) variables.push_back(o.name);
  }
  // Sorting and removing repeats gives each variable one bit, the first in byte order being the
  // highest, and lets the lookup below use a binary search. Formulas over B, A and A, C give A, B,
  // C and 8 rows.
  std::sort(variables.begin(), variables.end());
  variables.erase(std::unique(variables.begin(), variables.end()), variables.end());
  const size_t n = variables.size();
  if (n == 0 || n > kFiguresBooleanMaxVariables) return std::nullopt;
  const uint64_t rows = uint64_t{1} << n;
  // The least a table can cost: one solve for the reference and one full column. Columns beyond
  // that are checked one at a time below.
  if (figures_samples_left(budget) < rows + 1) return std::nullopt;

  // Which constants the capability reads, and its answer when every formula
  // is true.
  auto every_formula_as = [&](std::string_view text) {
    std::vector<InputItem> inputs = context.request;
    // Each replacement starts from the result of the one before, so in the end all formulas hold
    // the constant and the other inputs stay as entered.
    for (const FormulaInput& f : formulas) inputs = figures_inputs_with_text(inputs, f.name, text);
    return inputs;
  };
  std::string true_text = "1";
  std::string false_text = "0";
  std::optional<double> reference = resolve_table_input(budget, every_formula_as(true_text), b);
  // When "1" gives no answer, the words are tried. Whichever pair works is then used for all later
  // substitutions, so both constants must change together.
  if (!reference) {
    true_text = "true";
    false_text = "false";
    reference = resolve_table_input(budget, every_formula_as(true_text), b);
  }
  if (!reference) return std::nullopt;
  // The starting point for testing one formula alone: all the others are held true.
  const std::vector<InputItem> base = every_formula_as(true_text);

  std::vector<const FormulaInput*> influential;
  for (const FormulaInput& f : formulas) {
    const uint64_t s = figures_samples_left(budget);
    // One sample is set aside for the test solve below; the check for 0 keeps the unsigned
    // subtraction from wrapping.
    const uint64_t room = s == 0 ? 0 : s - 1;
    // Room is needed for the columns accepted so far, this one and the answer column, hence + 2.
    // With 8 rows and one column accepted that is 3 * 8 = 24, so 25 samples must be left. A
    // formula skipped here gets no column of its own but is still rewritten in the answer column.
    if ((influential.size() + 2) * rows > room) continue;
    const std::optional<double> v =
        resolve_table_input(budget, figures_inputs_with_text(base, f.name, false_text), b);
    // Only a formula whose falsehood changes the answer can have its truth read from the answer.
    // The pointer stays valid because formulas is not changed after this.
    if (v && !(*v == *reference)) influential.push_back(&f);
  }

  // The formula's text for row r, each variable replaced by the constant of its bit. The position
  // found in the sorted list is the bit's index, so the list's order must match the one used for
  // drawing.
  auto rewritten = [&](const FormulaInput& f, uint64_t r) {
    auto lookup = [&](std::string_view name) {
      const auto it = std::lower_bound(variables.begin(), variables.end(), name);
      if (it == variables.end() || *it != name) return false;
      return bit_of(r, n, static_cast<size_t>(it - variables.begin()));
    };
    return figures_substitute_formula(f.text, f.occurrences, lookup, true_text, false_text);
  };

  std::vector<TruthColumn> columns;
  for (const FormulaInput* f : influential) {
    TruthColumn column{f->name, {}};
    for (uint64_t r = 0; r < rows; ++r) {
      const std::optional<double> v =
          resolve_table_input(budget, figures_inputs_with_text(base, f->name, rewritten(*f, r)), b);
      // The other formulas are held true, so the same answer as the reference means this one is
      // true in the row. It is compared and not copied because the answer may be 0 when all are
      // true: with reference 0, an answer of 0 is written as 1. A failed solve stays absent and is
      // not taken for false.
      column.cells.push_back(v ? std::optional<double>(*v == *reference ? 1.0 : 0.0)
                               : std::nullopt);
    }
    columns.push_back(std::move(column));
  }
  // With a single formula that changes the answer, its own column already tells all and a second
  // would cost another full set of solves. Otherwise the answer column is added, also when no
  // formula was influential, so columns is not empty from here on.
  const bool answer_column = !(formulas.size() == 1 && influential.size() == 1);
  if (answer_column) {
    TruthColumn column{b, {}};
    for (uint64_t r = 0; r < rows; ++r) {
      std::vector<InputItem> inputs = context.request;
      for (const FormulaInput& f : formulas) {
        // All formulas are rewritten for the same r, so a variable shared by several has one value
        // throughout the row.
        inputs = figures_inputs_with_text(inputs, f.name, rewritten(f, r));
      }
      column.cells.push_back(resolve_table_input(budget, inputs, b));
    }
    columns.push_back(std::move(column));
  }
  // One column with two values is enough to keep the figure; the others may be mostly dashes.
  if (std::none_of(columns.begin(), columns.end(),
                   [](const TruthColumn& c) { return present_count(c.cells) >= 2; })) {
    return std::nullopt;
  }

  const std::optional<Ring> ring = find_ring(context, variables);
  // The answer column if there is one, else the only formula's. The map draws just this column,
  // and the caption's count is taken from it in both forms.
  const TruthColumn& last = columns.back();
  const size_t nonzero = nonzero_count(last.cells);
  const bool map = n > kTableMaxVariables;
  // The 0 is a filler when no item names an assignment; the flag passed beside it keeps row 0 from
  // being outlined.
  const uint64_t ring_number = ring ? ring->number : 0;

  FigureDraft draft;
  if (map) {
    draft.body = figures_draw_karnaugh_map(variables, last.cells, ring.has_value(), ring_number,
                                           context.note);
  } else {
    draft.body =
        figures_draw_truth_table(variables, columns, ring.has_value(), ring_number, context.note);
  }
  std::vector<std::string> formula_names;
  for (const FormulaInput& f : formulas) formula_names.push_back(f.name);
  const std::string formula_list = text_join(formula_names, " and ");
  const std::string variable_list = text_join(variables, ", ");
  draft.title = figures_template("Truth table of {} over {}", {formula_list, variable_list});

  std::string caption = figures_template(
      "Every assignment of true (1) and false (0) to {} ({} {}), each computed with the variables "
      "of {} replaced by those values. ",
      {variable_list, rows, map ? "cells, ordered as a Karnaugh map" : "rows", formula_list});
  std::vector<std::string> formula_columns;
  for (const TruthColumn& c : columns) {
    if (c.name != b) formula_columns.push_back(c.name);
  }
  // Here the one column shows the formula itself, so the count is of rows that make the formula
  // true and not of the answer.
  if (formula_columns.size() == 1 && !answer_column) {
    caption +=
        figures_template("Column {}: the formula's value in that row; {} of {} rows make it true.",
                         {formula_columns.front(), nonzero, rows});
  } else {
    // The map shows only the last column, so the formulas' columns are mentioned for the table
    // alone.
    if (!formula_columns.empty() && !map) {
      caption += figures_template("Columns {}: each formula's value in that row; ",
                                  {text_join(formula_columns, ", ")});
    }
    caption += figures_template(
        "column {} ({}): the answer for that row's values alone; {} of {} rows give true.",
        {b, figures_lowercase_first(display), nonzero, rows});
  }
  // Spells out the ringed row for all n variables, so one the item did not mention appears as 0,
  // in line with how the number was built.
  if (ring) {
    std::vector<std::string> entries;
    for (size_t i = 0; i < n; ++i) {
      entries.push_back(
          figures_template("{} = {}", {variables[i], bit_of(ring->number, n, i) ? "1" : "0"}));
    }
    caption += figures_template(" Ringed: {} ({}).", {ring->item, text_join(entries, ", ")});
  }
  draft.caption = std::move(caption);
  return draft;
}

}  // namespace

std::optional<double> figures_truth_value(const JsonValue& value) {
  // Booleans come first and become 1 or 0; anything else counts only if it is a finite number, so
  // the absence of a value is kept apart from false.
  if (const bool* b = value.as_bool()) return *b ? 1.0 : 0.0;
  return value.finite_number();
}

// Gives the next request input recorded as "text" whose value can be read as text. The caller
// starts position at 0 and passes it back each time; nullopt means the request is used up.
std::optional<FigureTextInput> figures_next_text_input(const PlannerContext& context,
                                                       size_t& position) {
  while (position < context.request.size()) {
    // Moves on before the tests, so a skipped input is not looked at again and the next call
    // starts after the one returned.
    const InputItem& input = context.request[position++];
    const auto record =
        std::find_if(context.inputs.begin(), context.inputs.end(),
                     [&](const FigureInputRecord& r) { return r.name == input.name; });
    if (record == context.inputs.end() || record->type != "text") continue;
    std::optional<std::string> text = figures_value_text(input.value);
    if (!text) continue;
    return FigureTextInput{input.name, std::move(*text)};
  }
  return std::nullopt;
}

// Splices new values into the user's text, leaving names, separators and spacing untouched. For
// "A=1, B=0" with values at 2 to 3 and 7 to 8, r = 1 gives "A=0, B=1".
std::string figures_assignment_row_text(std::string_view text,
                                        std::span<const AssignmentEntry> entries, uint64_t r) {
  const size_t n = entries.size();
  std::string out;
  size_t copied = 0;
  for (size_t i = 0; i < n; ++i) {
    const AssignmentEntry& e = entries[i];
    // A range that is not in order within the text is left as written.
    if (e.value_start < copied || e.value_end < e.value_start || e.value_end > text.size())
      continue;
    out.append(text.substr(copied, e.value_start - copied));
    // Beyond 64 entries the shift in bit_of would be out of range, so every value is then written
    // as false.
    out += written_like(text.substr(e.value_start, e.value_end - e.value_start),
                        n <= 64 && bit_of(r, n, i));
    // Continues behind the old value, not the new one, since the two may differ in length, as
    // "true" and "false" do.
    copied = e.value_end;
  }
  out.append(text.substr(copied));
  return out;
}

std::optional<FigureDraft> figures_truth_table(SampleBudget& budget,
                                               const PlannerContext& context) {
  // Without a model there is nothing to solve with, so this is settled before any input is read.
  if (budget.model == nullptr) return std::nullopt;
  std::vector<FigureTextInput> texts;
  size_t position = 0;
  while (std::optional<FigureTextInput> t = figures_next_text_input(context, position)) {
    texts.push_back(std::move(*t));
  }
  if (texts.empty()) return std::nullopt;
  const NamedValue* output = tabulated_item(context);
  if (output == nullptr) return std::nullopt;

  // The first assignment list decides the mode; a failure there does not
  // fall back to formulas.
  for (const FigureTextInput& t : texts) {
    if (std::optional<std::vector<AssignmentEntry>> entries =
            figures_parse_assignment_list(t.text)) {
      return assignment_mode(budget, context, t, *entries, *output);
    }
  }
  // Reached only when no text is an assignment list. The output found above is not handed on:
  // formula_mode picks its own, which must be a boolean.
  return formula_mode(budget, context, std::move(texts));
}

}  // namespace qd
