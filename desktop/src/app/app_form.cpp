// app_form.cpp: the form card of a capability page: the quantity to find,
// the grid of inputs (a table of cells, each row of the form under its own
// ID), and the Compute and Reset buttons.
#include <imgui.h>
#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/app_ui.h"
#include "form/form_hints.h"
#include "form/form_reading.h"
#include "form/form_offers.h"
#include "form/form_unread.h"
#include "form/form_units.h"
#include "form/form_words.h"
#include "form/paste_text.h"
#include "platform/number_convention.h"
#include "pack/typed_value.h"
#include "text/decimal_mark.h"
#include "text/unicode_text.h"

namespace qd::desktop {

namespace {

constexpr std::string_view kChoose = "\u2014 choose \u2014";
constexpr std::string_view kDefault = "\u2014 default \u2014";

std::string row_entry(const InputRow& row) { return row.name() + " \u2014 " + row.meaning(); }

// Enter in a single-line field ends its edit; the field then reports that
// it lost the focus in the frame that holds the press.
void enter_requests_compute(FormRequests& requests) {
  if (ImGui::IsItemDeactivated() && app_enter_pressed()) requests.compute = true;
}

void target_choice(const std::string& capability_id, InputForm& form) {
  ui::FlowRow row;
  const float find_width = ui::text_width("Find", FontFamily::Bold, ui::kBodyText);
  row.before(find_width);
  {
    ui::FontScope bold(FontFamily::Bold, ui::kBodyText);
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Find");
  }
  const float width = std::min(ImGui::GetContentRegionAvail().x - 8.0f, 460.0f);
  row.before(width);

  const std::string shown = app_target_shown(form);
  ImGui::PushID(capability_id.c_str());
  ImGui::SetNextItemWidth(std::max(width, 1.0f));
  if (ImGui::BeginCombo("##find", shown.c_str())) {
    const std::vector<std::string> entries = app_target_entries(form);
    for (size_t i = 0; i < form.rows.size(); ++i) {
      const InputRow& r = form.rows[i];
      const bool selected = form.target && *form.target == r.name();
      ImGui::PushID(static_cast<int>(i));
      if (ImGui::Selectable(entries[i].c_str(), selected) && !selected) form.target = r.name();
      ImGui::PopID();
    }
    ImGui::EndCombo();
  }
  ImGui::PopID();
}

void choice_field(InputRow& row, float width) {
  std::vector<std::string_view> choices;
  if (row.type() == "boolean") {
    choices = {"true", "false"};
  } else {
    choices.assign(row.choices().begin(), row.choices().end());
  }
  const std::string shown =
      !row.value.empty() ? row.value : std::string(row.required() ? kChoose : kDefault);
  ImGui::SetNextItemWidth(width);
  if (ImGui::BeginCombo("##choice", shown.c_str())) {
    if (!row.required() && ImGui::Selectable(std::string(kDefault).c_str(), row.value.empty())) {
      row.value.clear();
    }
    for (size_t i = 0; i < choices.size(); ++i) {
      ImGui::PushID(static_cast<int>(i));
      const bool selected = row.value == choices[i];
      const std::string text(choices[i]);
      if (ImGui::Selectable(text.c_str(), selected) && !selected) row.value = text;
      ImGui::PopID();
    }
    ImGui::EndCombo();
  }
}

void input_label(const InputRow& row, ImU32 muted, ImU32 accent) {
  ui::FlowRow line;
  line.before(ui::text_width(row.name(), FontFamily::Monospace, ui::kMonoText));
  {
    ui::FontScope mono(FontFamily::Monospace, ui::kMonoText);
    ImGui::PushStyleColor(ImGuiCol_Text, accent);
    ImGui::TextUnformatted(row.name().c_str());
    ImGui::PopStyleColor();
  }
  const std::string meaning = app_input_meaning(row.meaning(), row.required());
  line.before(std::min(ui::text_width(meaning, FontFamily::Proportional, ui::kSmallText),
                       ImGui::GetContentRegionAvail().x));
  ui::label(meaning, muted, FontFamily::Proportional, ui::kSmallText);
}

// The most lines a list's box shows before it scrolls.
constexpr int kListLinesShown = 8;

// A list's box keeps line breaks, so that pasted cells stay one a line
// (paste_text.h); it grows with its lines. Enter ends its edit as in a
// one-line box, and the hint is drawn over it while it is empty.
void list_field(InputRow& row, float width) {
  int lines = 1;
  for (char c : row.value) lines += c == '\n' ? 1 : 0;
  lines = std::clamp(lines, 1, kListLinesShown);
  const float height = ImGui::GetTextLineHeight() * static_cast<float>(lines) +
                       ImGui::GetStyle().FramePadding.y * 2.0f;
  ImGui::InputTextMultiline("##value", &row.value, ImVec2(width, height),
                            ImGuiInputTextFlags_CtrlEnterForNewLine);
  if (row.value.empty() && !ImGui::IsItemActive()) {
    const ImVec2 at(ImGui::GetItemRectMin().x + ImGui::GetStyle().FramePadding.x,
                    ImGui::GetItemRectMin().y + ImGui::GetStyle().FramePadding.y);
    ImGui::GetWindowDrawList()->AddText(at, ImGui::GetColorU32(ImGuiCol_TextDisabled), "e.g. 1, 2, 3");
  }
}

void input_field(InputRow& row, const std::optional<std::string>& focus_input,
                 FormRequests& requests) {
  const bool unit = form_row_has_unit(row);
  const ImVec2 padding(6.0f, 4.0f);
  // The unit box is as wide as the longer of its text and the unit it
  // opened in, so that it neither cuts the unit nor shrinks while retyped.
  const float unit_text = unit ? std::max(ImGui::CalcTextSize(row.unit.c_str()).x,
                                          ImGui::CalcTextSize(row.example_unit.c_str()).x)
                               : 0.0f;
  const FieldWidths widths = app_field_widths(ImGui::GetContentRegionAvail().x, unit_text, padding.x);
  const float width = unit ? widths.value : std::max(ImGui::GetContentRegionAvail().x - 8.0f, kLeastValueBoxWidth);
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, padding);
  if (row.type() == "boolean" || row.type() == "choice") {
    choice_field(row, width);
  } else if (row.type() == "vector") {
    if (focus_input && *focus_input == row.name()) ImGui::SetKeyboardFocusHere();
    list_field(row, width);
    enter_requests_compute(requests);
  } else {
    const char* hint = nullptr;
    if (row.type() == "matrix") {
      hint = "e.g. [[1, 2], [3, 4]]";
    } else if (!row.required()) {
      hint = "leave empty for the default";
    }
    if (focus_input && *focus_input == row.name()) ImGui::SetKeyboardFocusHere();
    ImGui::SetNextItemWidth(width);
    if (hint != nullptr) {
      ImGui::InputTextWithHint("##value", hint, &row.value);
    } else {
      ImGui::InputText("##value", &row.value);
    }
    enter_requests_compute(requests);
  }
  if (unit) {
    ImGui::SameLine();
    ImGui::SetNextItemWidth(widths.unit);
    ImGui::InputText("##unit", &row.unit);
    enter_requests_compute(requests);
    ui::hover_text(form_unit_hint(row.si_unit()));
  }
  ImGui::PopStyleVar();
}

// A choice's text on a button: one line, at most 40 characters; the whole
// text in its tooltip.
std::string choice_label(std::string_view text) {
  std::string line;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') continue;
    if (text[i] == '\n') {
      line += "; ";
    } else {
      line += text[i];
    }
  }
  return text_excerpt(line, 40);
}

// What the one reading of the row's boxes says under them: a dilution read
// as its factor ("read as factor 2"); a value no sample can have ("T is too
// small for any sample: ..."), and a text its rule is not meant for; a
// refusal, always, in sight beside
// the box it names (not only under the answer, below Compute): with a
// button for each reading of a text that reads two ways, which puts that
// reading's text in the box and computes; with a button for the value of a
// text that means one value the box does not take as typed ("90" for a
// fraction); else alone ("the ± in 5 ±2 is no part of a number or a unit").
void reading_note(InputForm& form, InputRow& row, const ReadingContext& context, ImU32 muted, ImU32 accent,
                  FormRequests& requests) {
  if (row.input == nullptr) return;
  // Said with the decimal mark the page is read with.
  const char mark = written_decimal_mark(context);
  // A value no sample can have, or a text its rule is not meant for.
  const auto sample_note = [&](const TypedReading* reading) {
    if (const std::optional<std::string> note = form_row_sample_note(row, reading)) {
      ui::label(text_with_decimal_mark(*note, mark), accent, FontFamily::Proportional, ui::kSmallText);
    }
  };
  if (!form_sends_number(row)) {
    if (row.input->type == InputType::Text) sample_note(nullptr);
    return;
  }
  const TypedReading reading = form_row_reading(row, context);
  if (reading.ok()) {
    if (const std::string note = form_reading_note(row, reading, context); !note.empty()) {
      ui::label(text_with_decimal_mark(note, mark), muted, FontFamily::Proportional, ui::kSmallText);
    }
    sample_note(&reading);
    return;
  }
  if (const std::optional<std::string> said = form_row_refusal(reading)) {
    ui::label(text_with_decimal_mark(*said, mark), accent, FontFamily::Proportional, ui::kSmallText);
  }
  if (const std::optional<std::string> meant = form_meant_label(reading)) {
    if (ImGui::SmallButton(text_with_decimal_mark(*meant, mark).c_str()) && form_take_meant(row, reading)) {
      form_window_writes(row, text_with_decimal_mark(row.value, mark, form_row_marked_text(row)));
      requests.compute = true;
    }
    return;
  }
  ui::FlowRow buttons;
  for (size_t i = 0; i < reading.choices.size(); ++i) {
    const TypedChoice& choice = reading.choices[i];
    const std::string shown = choice_label(choice.text);
    ImGui::PushID(static_cast<int>(i));
    buttons.before(ImGui::CalcTextSize(shown.c_str()).x + ImGui::GetStyle().FramePadding.x * 2.0f);
    if (ImGui::SmallButton(shown.c_str()) && form_take_choice(form, row, choice)) requests.compute = true;
    ui::hover_text(choice.text);
    ImGui::PopID();
  }
}

// A row left at its default while the question stated a value the reader
// could not place says so under its box, and so does the empty box the
// window took the person to after the question.
void unread_mark(const InputForm& form, const InputRow& row, ImU32 accent) {
  std::optional<std::string> note = form_row_unread_note(form, row);
  if (!note) note = form_row_question_note(form, row);
  if (!note) return;
  ui::label(*note, accent, FontFamily::Proportional, ui::kSmallText);
}

// A value the question offered for the row: a button that takes it, and
// once taken, a mark that says where the row's value came from.
void offer_mark(InputForm& form, InputRow& row, ImU32 muted, ImU32 accent) {
  if (const std::optional<std::string> taken = form_row_taken_note(form, row)) {
    ui::label(*taken, muted, FontFamily::Proportional, ui::kSmallText);
    return;
  }
  const FormOffer* offer = form_row_offer(form, row);
  if (offer == nullptr) return;
  const std::string label = form_offer_label(*offer);
  ui::label(offer->note, accent, FontFamily::Proportional, ui::kSmallText);
  if (ImGui::SmallButton(label.c_str())) form_take_offer(form, row);
  ui::hover_text("The question states this value, but the words beside it may mean something else");
}

void input_grid(InputForm& form, ImU32 muted, ImU32 accent,
                const std::optional<std::string>& focus_input, FormRequests& requests) {
  const std::vector<size_t> visible = app_visible_rows(form);
  if (visible.empty()) return;
  // The page's writing, read once a frame for every box.
  const ReadingContext context = form_reading_context(form);
  const float width = ImGui::GetContentRegionAvail().x;
  const int per_row = app_cells_per_row(width, kLeastInputCellWidth, 3);
  // Half the item spacing on each side of a cell puts the item spacing
  // between columns; 2 above and below puts 4 between grid rows.
  ImGui::PushStyleVar(ImGuiStyleVar_CellPadding,
                      ImVec2(ImGui::GetStyle().ItemSpacing.x * 0.5f, 2.0f));
  if (ImGui::BeginTable("##inputs", per_row, ImGuiTableFlags_SizingStretchSame,
                        ImVec2(std::max(width, 1.0f), 0.0f))) {
    for (size_t position : visible) {
      InputRow& row = form.rows[position];
      ImGui::TableNextColumn();
      // A cell is a small column of its own, not a line of text to be put on
      // one baseline with its neighbours.
      ImGui::GetCurrentWindow()->DC.CurrLineTextBaseOffset = 0.0f;
      // Two rows may share a meaning or a label text; the position keeps
      // their widgets apart.
      ImGui::PushID(static_cast<int>(position));
      ImGui::PushID(row.name().c_str());
      input_label(row, muted, accent);
      input_field(row, focus_input, requests);
      reading_note(form, row, context, muted, accent, requests);
      unread_mark(form, row, accent);
      offer_mark(form, row, muted, accent);
      ImGui::PopID();
      ImGui::PopID();
    }
    ImGui::EndTable();
  }
  ImGui::PopStyleVar();
}

void form_buttons(bool computing, ImU32 muted, FormRequests& requests) {
  ui::FlowRow row;
  bool compute = false;
  {
    ui::FontScope bold(FontFamily::Bold, ui::kButtonText);
    const ImVec2 size(std::max(ImGui::CalcTextSize("Compute").x + 20.0f, 110.0f), 30.0f);
    row.before(size.x);
    ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(255, 255, 255, 255));
    ImGui::PushStyleColor(ImGuiCol_Button, IM_COL32(0xe0, 0x30, 0x6f, 0xff));
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, IM_COL32(0xea, 0x4a, 0x83, 0xff));
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, IM_COL32(0xc8, 0x26, 0x61, 0xff));
    ImGui::BeginDisabled(computing);
    compute = ImGui::Button("Compute", size);
    ImGui::EndDisabled();
    ImGui::PopStyleColor(4);
  }
  ui::hover_text("Enter");
  if (compute) requests.compute = true;

  const ImVec2 reset_size(std::max(ImGui::CalcTextSize("Reset").x + 20.0f, 80.0f), 30.0f);
  row.before(reset_size.x);
  if (ImGui::Button("Reset", reset_size)) requests.reset = true;
  ui::hover_text("Back to the worked example");

  if (computing) {
    const float diameter = ImGui::GetFrameHeight();
    row.before(diameter);
    ui::spinner(diameter, ImGui::GetColorU32(ImGuiCol_Text));
  }
  constexpr std::string_view kNote = "Runs on this computer, offline.";
  row.before(ui::text_width(kNote, FontFamily::Proportional, ui::kSmallText));
  ui::label(kNote, muted, FontFamily::Proportional, ui::kSmallText);
}

}  // namespace

void app_ui_capability_form(const std::string& capability_id, InputForm& form, bool computing,
                            ImU32 muted, ImU32 accent, const std::optional<std::string>& focus_input,
                            FormRequests& requests) {
  ui::label("Compute", ImGui::GetColorU32(ImGuiCol_Text), FontFamily::Bold, 17.0f);
  ui::label(form.choose_target
                ? "Choose the quantity to find, fill in the others (any unit of the right kind), "
                  "then press Compute."
                : "Fill in the inputs (prefilled with a worked example), then press Compute.",
            muted, FontFamily::Proportional, ui::kSmallText);
  ui::space(6.0f);
  if (form.choose_target) {
    target_choice(capability_id, form);
    ui::space(4.0f);
  }
  input_grid(form, muted, accent, focus_input, requests);
  ui::space(6.0f);
  form_buttons(computing, muted, requests);
}

const char* app_pasted_clipboard_text(void* user_data) {
  auto* pasted = static_cast<PastedClipboard*>(user_data);
  const char* raw = pasted->read != nullptr ? pasted->read(pasted->user_data) : nullptr;
  if (raw == nullptr) return nullptr;
  // The box being edited is the one pasted into; only a multi-line box
  // keeps the line breaks.
  const ImGuiInputTextState* state = ImGui::GetInputTextState(ImGui::GetActiveID());
  const bool lines = state != nullptr && (state->Flags & ImGuiInputTextFlags_Multiline) != 0;
  pasted->text = paste_text(raw, lines ? PasteBox::lines : PasteBox::one_line);
  return pasted->text.c_str();
}

std::string app_target_shown(const InputForm& form) {
  if (!form.target) return "";
  auto it = std::find_if(form.rows.begin(), form.rows.end(),
                         [&](const InputRow& r) { return r.name() == *form.target; });
  return it != form.rows.end() ? row_entry(*it) : *form.target;
}

std::vector<std::string> app_target_entries(const InputForm& form) {
  std::vector<std::string> entries;
  entries.reserve(form.rows.size());
  for (const InputRow& r : form.rows) entries.push_back(row_entry(r));
  return entries;
}

std::vector<size_t> app_visible_rows(const InputForm& form) {
  std::vector<size_t> visible;
  for (size_t i = 0; i < form.rows.size(); ++i) {
    if (!(form.target && form.rows[i].name() == *form.target)) visible.push_back(i);
  }
  return visible;
}

void app_restore_worked_example(InputForm& form) {
  for (InputRow& row : form.rows) {
    form_window_writes(row, row.example_value);
    row.unit = row.example_unit;
  }
  form.target = form.initial_target;
  form.unread.clear();
  form.offers.clear();
  form.question_focus.clear();
  app_write_window_numbers(form);
}

void app_write_window_numbers(InputForm& form) {
  const char mark = written_decimal_mark(form_reading_context(form));
  if (mark == '.') return;
  for (InputRow& row : form.rows) {
    if (row.input == nullptr || row.value != row.window_value || !form_sends_number(row)) continue;
    // A text with a decimal comma is written so already ("0,4" as the question put it).
    bool comma_decimal = false;
    for (size_t i = 0; i + 1 < row.value.size(); ++i) {
      if (row.value[i] == ',' && row.value[i + 1] >= '0' && row.value[i + 1] <= '9') comma_decimal = true;
    }
    if (!comma_decimal) form_window_writes(row, text_with_decimal_mark(row.value, mark, form_row_marked_text(row)));
  }
}

}  // namespace qd::desktop
