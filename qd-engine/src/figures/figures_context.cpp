// The planner context of a figure run: worked out once from the user's
// answer and request, then only read by every figure kind.
#include "figures/figures_context.h"

#include <algorithm>
#include <cmath>

#include "figures/figures_format.h"
#include "figures/figures_numbers.h"
#include "figures/figures_shown_units.h"
#include "figures/figures_frame.h"
#include "figures/figures_text_width.h"
#include "figures/figures_text.h"
#include "figures/figures_values.h"
#include "pack/units.h"
#include "solve/explain.h"
#include "text/ascii.h"
#include "text/num_text.h"
#include "text/unicode_text.h"

namespace qd {
namespace {

// A list answer is noted and plotted only up to this many entries.
constexpr size_t kMaxListEntries = 400;
constexpr size_t kNotedEntries = 4;
// Further outputs plotted beside the primary one, within this factor of it.
constexpr size_t kMaxFurtherTracked = 2;
constexpr double kTrackedRatio = 30.0;
// Note lengths, in characters, that decide how two notes are joined.
constexpr size_t kShortNote = 34;
constexpr size_t kJoinedNote = 55;
constexpr size_t kLongJoinedNote = 60;
constexpr size_t kCaptionInputs = 8;
constexpr size_t kCaptionValueChars = 28;

bool unit_written(std::string_view unit) { return !unit.empty() && unit != "1"; }

std::optional<std::vector<double>> list_numbers(const JsonValue& value) {
  const JsonArray* array = value.as_array();
  if (array == nullptr || array->empty() || array->size() > kMaxListEntries) return std::nullopt;
  return figures_numbers_from_values(*array);
}

bool is_finite_number(const NamedValue& item) { return item.value.finite_number().has_value(); }

std::string join_notes(const std::string& first, const std::string& second) {
  return figures_template("{};  {}", {first, second});
}

// "name = value unit", or "value unit" without the name, as the item's
// answer line writes them; a list notes its first `entries` entries.
std::optional<std::string> item_note(const NamedValue& item, size_t entries, bool named) {
  const std::string line_unit = figures_line_unit(item);
  const std::string unit = line_unit.empty() ? std::string() : " " + line_unit;
  const std::string name = named ? item.name + " = " : std::string();
  // The value's own text by the line's rule: a whole number as the engine
  // gave it ("1000000"), any other with 6 significant digits.
  if (item.value.finite_number()) return name + explain_format_value(item.value).value_or("") + unit;
  if (item.value.is_object()) {
    if (const std::optional<FigureComplex> z = figures_complex_from_value(item.value))
      return name + figures_complex_text(z->re, z->im);
  }
  if (const std::optional<std::vector<double>> xs = list_numbers(item.value)) {
    std::string listed;
    for (size_t i = 0; i < xs->size() && i < entries; ++i) {
      if (i > 0) listed += ", ";
      listed += explain_format_value((*item.value.as_array())[i]).value_or(figures_line_number((*xs)[i]));
    }
    if (xs->size() > entries) listed += listed.empty() ? "..." : ", ...";
    return name + "[" + listed + "]" + unit;
  }
  if (const std::optional<std::string> label = figures_value_label(item.value))
    return name + *label;
  return std::nullopt;
}

// Whether a note fits the line above the plot.
bool note_fits(std::string_view note) {
  return utf8_char_count(note) <= kFiguresNoteMax &&
         figures_text_width(FigureFont::note, note) <= kFiguresNoteRoom;
}

// The text cut before the last blank that leaves room for "…", so that no
// number or unit is cut inside; the plain cut when it has no such blank.
std::string cut_between_words(std::string_view text) {
  const std::string_view kEllipsis = "\u2026";
  for (size_t at = text.rfind(' '); at != std::string_view::npos && at > 0;
       at = text.rfind(' ', at - 1)) {
    std::string out(text.substr(0, at));
    while (!out.empty() && (out.back() == ' ' || out.back() == ',' || out.back() == ';')) out.pop_back();
    out += kEllipsis;
    if (note_fits(out)) return out;
  }
  return figures_fit_text(figures_truncate_text(text, kFiguresNoteMax), FigureFont::note,
                          kFiguresNoteRoom);
}

// One item's note on a line of its own with `after` behind it: whole, then
// a list with fewer entries, then its value and unit without the name, and
// only a text that holds none of these cut between its words.
std::string fitted_item_note(const NamedValue& item, const std::string& after) {
  for (size_t entries = kNotedEntries; entries > 0; --entries) {
    const std::optional<std::string> note = item_note(item, entries, true);
    if (!note) return {};
    if (note_fits(*note + after)) return *note + after;
    if (!list_numbers(item.value)) break;
  }
  const std::optional<std::string> bare = item_note(item, 1, false);
  if (bare && note_fits(*bare + after)) return *bare + after;
  return cut_between_words(item_note(item, kNotedEntries, true).value_or(""));
}

// The notes in order, as many whole ones as fit on the line, and how many
// were left out when that fits too.
std::string whole_notes(std::span<const NamedValue* const> order) {
  std::string note;
  size_t kept = 0;
  for (; kept < order.size(); ++kept) {
    const std::string next = figures_item_note(*order[kept]).value_or("");
    const std::string joined = note.empty() ? next : join_notes(note, next);
    if (!note_fits(joined)) break;
    note = joined;
  }
  if (kept == order.size()) return note;
  // The first shortened to make room for the count of those after it.
  const size_t after = order.size() - std::max<size_t>(kept, 1);
  const std::string more = figures_template(";  (+{} more)", {after});
  if (kept > 0 && note_fits(note + more)) return note + more;
  if (kept <= 1 && after > 0) {
    const std::string alone = fitted_item_note(*order[0], more);
    if (alone.ends_with(more)) return alone;
  }
  return kept > 0 ? note : fitted_item_note(*order[0], "");
}

// An output given in the unit of an input ("Michaelis constant (unit of
// S)") takes the unit typed for that input, when one was; it is written
// with the output's value then, in the note and on the axis.
void take_units_of_inputs(std::vector<NamedValue>& items, const ShownUnits& typed) {
  for (NamedValue& item : items) {
    if (unit_written(item.unit) || item.unit_of_input.empty()) continue;
    if (const ShownUnit* unit = units_shown_find(typed, item.unit_of_input)) item.unit = unit->text;
  }
}

}  // namespace

std::optional<std::string> figures_item_note(const NamedValue& item) {
  return item_note(item, kNotedEntries, true);
}

std::vector<ItemRef> figures_tracked_outputs(std::span<const NamedValue> items,
                                             std::string_view primary) {
  std::vector<ItemRef> tracked;
  const NamedValue* main = nullptr;
  for (const NamedValue& item : items)
    if (item.name == primary && is_finite_number(item)) {
      main = &item;
      break;
    }
  if (main == nullptr) {
    for (const NamedValue& item : items)
      if (is_finite_number(item)) {
        main = &item;
        break;
      }
  }
  if (main != nullptr) {
    tracked.push_back({main->name, std::nullopt});
    if (!unit_written(main->unit)) return tracked;
    const double a = std::fabs(*main->value.finite_number());
    for (const NamedValue& item : items) {
      if (tracked.size() > kMaxFurtherTracked) break;
      // A twin is its output again; a plain number stated in a unit is
      // read on its own.
      if (item.name == main->name || item.unit != main->unit || !item.repeats.empty() ||
          !item.stated_unit.empty() || !main->stated_unit.empty())
        continue;
      const std::optional<double> x = item.value.finite_number();
      if (!x) continue;
      const double b = std::fabs(*x);
      if (a == 0.0 || b == 0.0 || std::max(a / b, b / a) > kTrackedRatio) continue;
      tracked.push_back({item.name, std::nullopt});
    }
    return tracked;
  }

  // No single number: the first short list of numbers, primary items first.
  std::vector<const NamedValue*> order;
  for (const NamedValue& item : items)
    if (item.name == primary) order.push_back(&item);
  for (const NamedValue& item : items)
    if (item.name != primary) order.push_back(&item);
  for (const NamedValue* item : order) {
    const std::optional<std::vector<double>> xs = list_numbers(item->value);
    if (!xs || xs->size() > 6) continue;
    for (size_t i = 0; i < xs->size() && i < kNotedEntries; ++i) tracked.push_back({item->name, i});
    break;
  }
  return tracked;
}

std::string figures_answer_note(std::span<const NamedValue> items, std::string_view primary,
                                std::span<const ItemRef> tracked) {
  if (items.empty()) return {};
  const NamedValue* note_item = nullptr;
  for (const NamedValue& item : items)
    if (item.name == primary && figures_item_note(item)) {
      note_item = &item;
      break;
    }
  if (note_item == nullptr && !tracked.empty() && !tracked.front().entry)
    note_item = figures_find_item(items, tracked.front().name);
  if (note_item == nullptr) note_item = &items.front();

  // Which other item joins the note, and in which order, by the lengths of
  // the two; the line's room then decides how many of them are written.
  const std::string a = figures_item_note(*note_item).value_or("");
  const size_t a_chars = utf8_char_count(a);
  std::vector<const NamedValue*> order{note_item};
  if (is_finite_number(*note_item)) {
    if (a_chars <= kShortNote) {
      for (const NamedValue& item : items) {
        if (item.name == note_item->name || item.repeats == note_item->name) continue;
        const std::optional<std::string> b = figures_item_note(item);
        if (!b) continue;
        if (a_chars + utf8_char_count(*b) <= kJoinedNote) order.push_back(&item);
        break;
      }
    }
  } else {
    for (const NamedValue& item : items) {
      if (item.name == note_item->name || item.repeats == note_item->name || !is_finite_number(item)) continue;
      if (const std::optional<std::string> b = figures_item_note(item)) {
        if (a_chars + utf8_char_count(*b) > kLongJoinedNote) {
          order.insert(order.begin(), &item);
        } else {
          order.push_back(&item);
        }
      }
      break;
    }
  }
  return whole_notes(order);
}

std::vector<FigureInputRecord> figures_input_records(const Model& model, std::string_view key) {
  std::vector<FigureInputRecord> records;
  if (const Procedure* p = model_find_by_key(model.procedures, key)) {
    for (const ProcInput& in : p->inputs) {
      FigureInputRecord r;
      r.name = in.symbol;
      r.meaning = in.meaning;
      r.type = in.type_name.empty() ? "number" : in.type_name;
      if (in.kind != "number") {
        if (const QuantityKind* kind = model_find_kind(model, in.kind)) r.unit = kind->unit;
      }
      if (in.min) r.min = in.min->value;
      if (in.max) r.max = in.max->value;
      r.choices = r.type == "boolean" ? std::vector<std::string>{"true", "false"} : in.choices;
      r.declaration = &in;
      records.push_back(std::move(r));
    }
    return records;
  }
  if (const Formula* f = model_find_by_key(model.formulas, key)) {
    for (const FormulaSymbol& s : f->symbols) {
      FigureInputRecord r;
      r.name = s.name;
      r.meaning = s.desc;
      r.type = "number";
      if (const QuantityKind* kind = model_find_kind(model, s.kind)) r.unit = kind->unit;
      if (s.sign == "positive" || s.sign == "nonnegative") r.min = 0.0;
      records.push_back(std::move(r));
    }
  }
  return records;
}

std::optional<std::string> figures_display_item(std::span<const NamedValue> items) {
  for (const NamedValue& item : items) {
    if (item.name.ends_with("_exact") || item.name.find("form") != std::string::npos) continue;
    if (figures_value_label(item.value)) return item.name;
  }
  return std::nullopt;
}

std::string figures_caption_value(std::string_view text) {
  if (utf8_char_count(text) <= kCaptionValueChars) return std::string(text);
  // A list in brackets is cut inside them, and closes them.
  if (text.size() > 2 && text.front() == '[' && text.back() == ']')
    return "[" + figures_caption_value(text.substr(1, text.size() - 2)) + "]";
  // A list: as many whole entries as fit, and how many more there are. Its
  // entries stand apart by ";", by ", " (a comma without a blank may be a
  // decimal comma then), by "," or by blanks.
  std::string_view separator = " ";
  for (std::string_view s : {";", ", ", ","}) {
    if (text.find(s) != std::string_view::npos) {
      separator = s;
      break;
    }
  }
  std::vector<std::string_view> entries;
  for (size_t from = 0;;) {
    const size_t at = text.find(separator, from);
    const std::string_view entry = trim_white_space(text.substr(from, at == std::string_view::npos ? text.npos : at - from));
    if (!entry.empty()) entries.push_back(entry);
    if (at == std::string_view::npos) break;
    from = at + separator.size();
  }
  // Blanks part a list of numbers, not a number from its unit.
  const bool numbers = std::all_of(entries.begin(), entries.end(), [](std::string_view e) {
    return is_ascii_digit(static_cast<unsigned char>(e.front())) || e.front() == '-' || e.front() == '+' ||
           e.front() == '.';
  });
  if (entries.size() > 1 && (separator != " " || numbers)) {
    const std::string joint = separator == " " ? " " : std::string(separator.substr(0, 1)) + " ";
    std::string kept(entries.front());
    size_t taken = 1;
    while (taken < entries.size() &&
           utf8_char_count(kept) + joint.size() + utf8_char_count(entries[taken]) <= kCaptionValueChars) {
      kept += joint;
      kept += entries[taken++];
    }
    if (taken == entries.size()) return kept;
    return figures_template("{} and {} more", {kept, entries.size() - taken});
  }
  // One long word or sequence: cut, but never inside a number or right
  // after one, where "..." would read as part of it; a value that is one
  // number with its unit stays whole.
  std::string cut = figures_truncate_text(text, kCaptionValueChars);
  if (!cut.ends_with("...")) return cut;
  std::string head = cut.substr(0, cut.size() - 3);
  auto digit_end = [](const std::string& t) {
    return !t.empty() && (is_ascii_digit(static_cast<unsigned char>(t.back())) || t.back() == '.' ||
                          t.back() == ',' || t.back() == '-' || t.back() == '+');
  };
  while (digit_end(head)) head.pop_back();
  while (!head.empty() && head.back() == ' ') head.pop_back();
  if (head.empty()) return std::string(text);
  return head + "...";
}

std::string figures_caption_suffix(std::span<const InputItem> request,
                                   std::span<const std::optional<std::string>> written) {
  if (request.empty()) return {};
  std::string listed;
  for (size_t i = 0; i < request.size() && i < kCaptionInputs; ++i) {
    if (i > 0) listed += ", ";
    const std::optional<std::string> text = i < written.size() ? written[i] : figures_value_text(request[i].value);
    listed += request[i].name + " = " + (text ? figures_caption_value(*text) : std::string("(list)"));
  }
  return " Your inputs: " + listed + ".";
}

std::string figures_key_slug(std::string_view key) {
  std::string out(key);
  std::replace(out.begin(), out.end(), '_', '-');
  return out;
}

PlannerContext figures_build_context(const Model& model, std::string_view key,
                                     const Answer& answer, std::span<const InputItem> request) {
  PlannerContext cx;
  if (const Procedure* p = model_find_by_key(model.procedures, key)) {
    cx.primary = p->primary;
  } else if (answer.target) {
    cx.primary = *answer.target;  // a formula's asked quantity
  }
  cx.items = figures_answer_items(model, key, answer);
  const TypedInputs typed = figures_typed_inputs(model, key, request);
  take_units_of_inputs(cx.items, typed.units);
  cx.shown = figures_shown_units(model_find_procedure(model, key), typed.units, cx.items, answer.si);
  cx.caption_suffix = figures_caption_suffix(request, typed.texts);
  cx.shown_changes = figures_show_items(cx.shown, cx.items);
  cx.tracked = figures_tracked_outputs(cx.items, cx.primary);
  cx.note = figures_answer_note(cx.items, cx.primary, cx.tracked);
  cx.inputs = figures_input_records(model, key);
  cx.display_item = figures_display_item(cx.items);
  cx.request.assign(request.begin(), request.end());
  return cx;
}

}  // namespace qd
