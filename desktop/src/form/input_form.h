// input_form.h: a capability's input form as the page holds it: one row per
// input of its procedure (the input, and the value and unit the user
// edits), and the chosen target.
// form.h builds one from a worked example; form_reading.h reads a row.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/data.h"
#include "pack/pack.h"
#include "pack/reading_context.h"
#include "text/decimal_mark.h"

namespace qd::desktop {

// A value a question's reading placed in a row: the text its boxes show for
// it, and the value as the reader's request carries it (compact JSON:
// 36.431, "0.4 mol/L"). While the boxes hold what was shown, the row reads
// as the placed value (form_row_reading): a box filled from a reading never
// judges its own text again, which may read otherwise out of the
// question's words ("36.431" in a box of whole things).
struct PlacedValue {
  std::string shown_value;
  std::string shown_unit;
  std::string request;
  // What decided the reading of the text shown, said under the box as for a
  // text the person typed ("read as 84.007: your decimals have a comma, as
  // in 0,4"); empty where nothing is to be said.
  std::string note;

  friend bool operator==(const PlacedValue&, const PlacedValue&) = default;
};

// One input of a form: the input it is for, and what the user edits. What
// the input is (its symbol, meaning, kind, type, choices and the facts the
// loader read from its record) is read through the input, never copied, so
// that no row reads one way for its hints and another for its value.
struct InputRow {
  // The input the row is for, held by the Model, which lives for the whole
  // process (or, in a test, by the test); never null in a row of a form.
  const ProcInput* input = nullptr;
  std::string value;  // what the user edits
  std::string unit;
  std::string example_value;  // the value and unit as first filled
  std::string example_unit;
  // The value as the window last wrote it: the worked example, a value
  // filled from a question, a button's or an offer's rewrite. It is no one's
  // writing: only a value the person typed over it says how they write
  // numbers (form_reading_context).
  std::string window_value;
  // What the person had typed in the row when a button of the window wrote
  // over it: still their writing, so that the button changes no other
  // box's reading; empty where the window wrote over none of theirs.
  std::string typed_before;
  // The question's value the row was filled with, until the window writes
  // the row again; the row reads as it while the person has not edited it.
  std::optional<PlacedValue> placed;

  // The input's symbol.
  const std::string& name() const { return input->symbol; }
  const std::string& meaning() const { return input->meaning; }
  // The SI unit of the input's kind; empty for a plain number.
  const std::string& si_unit() const {
    static const std::string kNone;
    return input->quantity ? input->quantity->unit : kNone;
  }
  // "number", "integer", "vector", "text" or "choice"; "number" where the
  // record names no type.
  std::string_view type() const {
    return input->type_name.empty() ? std::string_view("number") : std::string_view(input->type_name);
  }
  const std::vector<std::string>& choices() const { return input->choices; }
  bool required() const { return input->required; }
  // What the input's record says of its values, as the loader read it: its
  // range, per cent, written forms, what it counts and the unit it states.
  // The form reads these fields and never the meaning for a fact.
  const InputFacts& facts() const { return input->facts; }

  friend bool operator==(const InputRow&, const InputRow&) = default;
};

// The window writes the row's value: the text is its own, never evidence of
// how the person writes numbers.
inline void form_window_writes(InputRow& row, std::string value) {
  row.value = std::move(value);
  row.window_value = row.value;
  row.typed_before.clear();
  row.placed.reset();
}

// A button writes the row's value over what is there: what the person had
// typed stays their writing (InputRow::typed_before).
inline void form_window_rewrites(InputRow& row, std::string value) {
  std::string typed = row.value != row.window_value ? row.value : row.typed_before;
  form_window_writes(row, std::move(value));
  row.typed_before = std::move(typed);
}

// Whether the row's kind has a unit, so that the form shows a unit box
// beside its value and a compute sends the unit with it; a plain number
// (no SI unit, or "1") takes none.
inline bool form_row_has_unit(const InputRow& row) { return !row.si_unit().empty() && row.si_unit() != "1"; }

// What the row's box holds, for the writer of a decimal comma: in a list
// box a number alone is a list of one ("0.5" stays, as "0,5" there reads
// as 0 and 5).
inline MarkedText form_row_marked_text(const InputRow& row) {
  return ask_is_list_input_type(row.input->type_name) ? MarkedText::list : MarkedText::sentence;
}

// A value the question stated that the reader offered to a row rather
// than placing it ("the incubator at 37 °C" for T, half a diameter for a
// radius): shown beside the row for the user to take with one click.
struct FormOffer {
  std::string name;    // the row's input symbol
  std::string value;   // as the row's box shows it
  std::string unit;
  std::string reason;  // "half the 6 um diameter", or empty
  std::string note;    // the reader's words for it: "4 °C could be T"
  bool taken = false;  // the user took it; the row says where its value came from

  friend bool operator==(const FormOffer&, const FormOffer&) = default;
};

struct InputForm {
  std::string key;  // the capability key
  std::vector<InputRow> rows;  // in the procedure's input order
  std::optional<std::string> target;          // the row to be found instead of given
  std::optional<std::string> initial_target;  // the target as built
  std::string_view model = kModelId;
  bool choose_target = false;  // whether the page asks which quantity to find
  // The phrases of the question the form was filled from that the reader
  // could not place ("1/20"): a row left at its default says so.
  std::vector<std::string> unread;
  // The row the window took the person to after filling the form from the
  // question (its first empty box), "" for none: the question's message is
  // above it, out of view once the page scrolls there.
  std::string question_focus;
  // The question the form was filled from, "" for none: its numbers are
  // the person's own writing, and say how they write a decimal
  // (form_reading_context).
  std::string question;
  // How the system the window runs on writes numbers; nothing known in a
  // form built without a window.
  NumberConvention number_convention;
  // The values the question offered to rows, each taken or not.
  std::vector<FormOffer> offers;

  friend bool operator==(const InputForm&, const InputForm&) = default;
};

}  // namespace qd::desktop
