// form.cpp: input forms from worked examples, and opening a capability.
#include "form/form.h"

#include <algorithm>

#include "form/form_units.h"

namespace qd::desktop {

// Each row keeps a pointer into the procedure's inputs, so `model` must outlive the form and its
// inputs must not move.
std::optional<InputForm> form_build(const Model& model, const CapData* cap, std::string_view key) {
  const Procedure* procedure = model_find_by_key(model.procedures, key);
  if (!procedure) return std::nullopt;
  InputForm form;
  form.key = std::string(key);
  form.rows.reserve(procedure->inputs.size());
  for (const ProcInput& input : procedure->inputs) {
    InputRow row;
    row.input = &input;
    const ExampleValue* example = cap ? data_example_value(*cap, input.symbol) : nullptr;
    row.value = example ? example->value : std::string();
    // The row needs a value and a unit before form_opening_value reads it below; an example
    // without a unit counts as SI.
    row.unit = example && !example->unit.empty() ? example->unit : row.si_unit();
    // The model's examples are in SI units, which nobody types: a box opens
    // in a unit people read, its example written in it, and a box in per
    // cent shows its sign.
    if (example == nullptr || example->unit.empty()) {
      OpeningValue opened = form_opening_value(row);
      row.value = std::move(opened.value);
      row.unit = std::move(opened.unit);
    }
    // Comes after the opening value is set, so it sees the text the box will show. An empty box
    // gets no sign, and a text that already has "%" does not get a second.
    if (form_row_is_per_cent(row) && !row.value.empty() && row.value.find('%') == std::string::npos) {
      row.value = form_per_cent_text(row, row.value);
    }
    // Copied last, after unit conversion and the per-cent sign, so the recorded example and window
    // text match what the box shows at opening.
    row.example_value = row.value;
    row.example_unit = row.unit;
    row.window_value = row.value;
    form.rows.push_back(std::move(row));
  }
  return form;
}

std::optional<InputForm> form_build(std::string_view key) {
  const ModelEntry& entry = data_model_table().front();
  const Model& model = entry.model();
  const ModelIndex* index = data_model_index(entry.id);
  // Without an index, or a record for the key, the form is still built, with no example values.
  return form_build(model, index ? data_index_capability(*index, key) : nullptr, key);
}

std::string form_capability_title(const CapData* cap, std::string_view key) {
  if (cap) return cap->name;
  std::string title(key);
  // Only underscores change: "cmb_c1v1_dilution" becomes "cmb c1v1 dilution", with letter case
  // kept.
  std::replace(title.begin(), title.end(), '_', ' ');
  return title;
}

std::optional<CapabilityOpening> form_prepare_capability(std::string_view model_id,
                                                         std::string_view key) {
  if (model_id != kModelId) return std::nullopt;
  // Built first because it alone decides whether the key can be opened; the lookups after it may
  // find nothing and still leave a usable opening.
  std::optional<InputForm> form = form_build(key);
  if (!form) return std::nullopt;
  CapabilityOpening opening;
  opening.key = std::string(key);
  const ModelIndex* index = data_model_index(model_id);
  opening.cap_data = index ? data_index_capability(*index, key) : nullptr;
  opening.title = form_capability_title(opening.cap_data, key);
  if (auto found = data_catalogue_capability(kModelId, key)) opening.topic = found->topic->name;
  // Moves the rows out, so `form` must not be read after this.
  opening.form = std::move(*form);
  opening.model_entry = data_model_entry(model_id);
  return opening;
}

}  // namespace qd::desktop
