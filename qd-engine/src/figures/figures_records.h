// figures_records.h: the records every figure kind of one figure run reads:
// the answer's outputs as named values, references to plotted quantities,
// the description of one sweep, and the planner context built once per run.
// Data only; the operations that make and read them live with the planner,
// the sweep candidates and the value helpers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "json/json.h"
#include "pack/input_value.h"
#include "pack/pack.h"
#include "pack/units.h"
#include "pack/units_shown.h"

namespace qd {

// One output of an answer.
struct NamedValue {
  std::string name;     // the output's name as the answer gives it ("Km")
  std::string unit;     // the answer's unit text for it; empty for none
  std::string meaning;  // the procedure's meaning of that output; may be empty
  JsonValue value;      // a copy of the answer's value (numbers keep their text)
  // The unit a plain number's meaning states ("G1 duration in hours": "h"),
  // as the loader read it; "" for none.
  std::string stated_unit = {};
  // The input whose unit its plain number is in ("Km (unit of S)": "S"),
  // and whether its meaning speaks of a radius, as the loader read them.
  std::string unit_of_input = {};
  bool speaks_of_radius = false;
  // The quantity it is read against and the output it repeats in its
  // stated unit, from its record ("pair", "repeats"); "" for none.
  std::string pair = {};
  std::string repeats = {};
  // The other quantities it is read beside ("pair" listing several).
  std::vector<std::string> beside = {};
};

// A whole answer item by name, or entry n of its list value.
struct ItemRef {
  std::string name;
  std::optional<size_t> entry;

  friend bool operator==(const ItemRef&, const ItemRef&) = default;
};

// What a sweep varies.
enum class SweptElement : uint8_t {
  whole_input,     // the input's whole value
  number_in_text,  // the number written inside a text input
  vector_entry,    // entry n of a vector input
  matrix_cell,     // cell n, row by row, of a matrix input
};

// One sweep: the element that varies, what is plotted against it, and how.
struct SweepSpec {
  SweptElement element = SweptElement::whole_input;
  std::string text;                 // number_in_text: the input's whole text
  size_t number_start = 0;          // number_in_text: byte range of the digits
  size_t number_end = 0;
  size_t index = 0;                 // vector_entry / matrix_cell: n
  size_t row_length = 0;            // matrix_cell: the matrix's row length
  std::vector<double> list_values;  // vector_entry / matrix_cell: the current numbers

  std::string input;  // the request input that varies
  std::string label;  // what varies, for display
  std::string unit;   // written after every sample value
  // The unit its numbers are in where the samples carry none: a plain
  // number whose meaning states it ("concentrations in mM": "mmol/L"),
  // written on its axis and in its captions, never sent.
  std::string shown_unit = {};
  std::optional<double> lower;
  std::optional<double> upper;
  std::optional<double> step;  // 0.5 or 1
  std::vector<ItemRef> plotted;
  std::optional<std::string> shading;  // an answer item whose value label shades the sweep
  std::optional<std::vector<double>> given_positions;
  double value = 0.0;  // the user's value v

  bool integer = false;
  bool is_signed = false;
  bool log = false;
  bool integer_step = false;
};

// One input of the procedure as the figures read it.
struct FigureInputRecord {
  std::string name;
  std::string meaning;
  std::string type;  // as declared; "number" when the pack gives none
  std::string unit;  // the unit text of its kind; empty for the kind "number"
  std::optional<double> min;
  std::optional<double> max;
  std::vector<std::string> choices;  // a "boolean" input: "true" and "false"
  const ProcInput* declaration = nullptr;  // for coerce_input; null for a formula's
};

// How a value in one unit is shown in another of the same dimension:
// shown = value * scale + offset, written with `unit`.
struct FigureUnitChange {
  std::string unit;
  double scale = 1.0;
  double offset = 0.0;

  double operator()(double value) const { return value * scale + offset; }
};

// The change of an answer item's values into its quantity's shown unit,
// from the unit the answer gives them in (`from`); nullopt where they stay.
// With what a re-solved value needs to be read as a residue without reading
// a unit again: the SI value of one unit of `from` (0 where it has an
// offset or no dimension) and the item it is read against.
struct ShownChange {
  std::string name;
  std::string from;
  std::optional<FigureUnitChange> change;
  double si_scale = 0.0;
  std::string pair;
};

// Built once per figure run, read by every kind, never changed.
struct PlannerContext {
  std::string primary;            // the primary output's name
  std::vector<NamedValue> items;  // the user's answer
  std::vector<ItemRef> tracked;   // the outputs worth plotting
  std::string note;               // at most 64 characters, above every figure
  std::vector<FigureInputRecord> inputs;
  std::optional<std::string> display_item;
  std::vector<InputItem> request;  // the request's inputs
  // The unit each quantity is shown in; `items` are written in them, and
  // every value a figure re-solves is written in them too.
  ShownUnits shown;
  // The change of each answer item into its shown unit, worked out once:
  // every re-solve's items have the same names and units.
  std::vector<ShownChange> shown_changes;
  // " Your inputs: ..." after every caption (figures_caption_suffix).
  std::string caption_suffix;
};

// The classes of an answer (the short labels its bands and regions show,
// "hypotonic", "isotonic") in the order they first took a colour during one
// figure run, so that a colour means one class in every figure of the
// answer.
struct FigureClassColours {
  std::vector<std::string> labels;

  // The colour index of each label, in order: the one it took before, the
  // next free one for a label new to the run. When two of them would share
  // one of the four colours, the labels' own order instead: within a figure
  // every class keeps a colour of its own.
  std::vector<size_t> take(std::span<const std::string> shown) {
    std::vector<size_t> out;
    for (const std::string& label : shown) {
      size_t k = 0;
      while (k < labels.size() && labels[k] != label) ++k;
      if (k == labels.size()) labels.push_back(label);
      out.push_back(k);
    }
    for (size_t i = 0; i < out.size(); ++i) {
      for (size_t j = i + 1; j < out.size(); ++j) {
        if (out[i] % 4 == out[j] % 4) {
          for (size_t m = 0; m < out.size(); ++m) out[m] = m;
          return out;
        }
      }
    }
    return out;
  }
};

// What a figure kind returns: plain title and caption, and the SVG elements
// of its body (which may hold the placeholder "CLIPID").
struct FigureDraft {
  std::string title;
  std::string body;
  std::string caption;
};

// The first answer item of this name, or null.
inline const NamedValue* figures_find_item(std::span<const NamedValue> items,
                                           std::string_view name) {
  for (const NamedValue& item : items) {
    if (item.name == name) return &item;
  }
  return nullptr;
}

// The procedure-input record of this name, or null.
inline const FigureInputRecord* figures_find_record(std::span<const FigureInputRecord> records,
                                                    std::string_view name) {
  for (const FigureInputRecord& r : records) {
    if (r.name == name) return &r;
  }
  return nullptr;
}

}  // namespace qd
