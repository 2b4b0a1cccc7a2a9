// form.h: a capability's input form, one row per input of its procedure,
// prefilled with the worked example of the model index; and the non-window
// part of opening a capability (its form, title and topic).
//
//   std::optional<InputForm> form = form_build("cmb_c1v1_dilution");
//   form->rows[0].name    // "C1"
//   form->rows[0].value   // "1000"
//   form->rows[0].unit    // "mmol/L", as the worked question writes it
//   form->rows[2].value   // "10", the example's 1e-05 m^3 in mL
//
// A box with a unit opens in a unit people read (form_units.h), its
// example converted into it; other value texts are copied as the index
// writes them, except that a per-cent box shows its "%".
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/data.h"
#include "form/input_form.h"
#include "pack/pack.h"

namespace qd::desktop {

// The form of the capability `key` of this Model, filled from `cap`'s worked
// example (none: empty values, each unit box in its kind's usual lab unit);
// nullopt when no procedure has the key.
std::optional<InputForm> form_build(const Model& model, const CapData* cap, std::string_view key);
// The same for the process-wide Model and the index of the model table's
// first entry. Any thread.
std::optional<InputForm> form_build(std::string_view key);

// The title of a capability page: the index record's name, or the key with
// every "_" shown as a blank when the index has no record.
std::string form_capability_title(const CapData* cap, std::string_view key);

// What a newly opened capability page holds besides the application's own
// state.
struct CapabilityOpening {
  std::string key;
  std::string title;
  std::string topic;  // the catalogue topic that lists the capability, or empty
  InputForm form;
  const ModelEntry* model_entry = nullptr;
  const CapData* cap_data = nullptr;  // nullptr when the index lacks the capability
};

// The form, title and topic of the capability `key` of the model `model_id`;
// nullopt when the model is not this program's or no procedure has the key,
// in which case opening changes nothing.
std::optional<CapabilityOpening> form_prepare_capability(std::string_view model_id,
                                                         std::string_view key);

}  // namespace qd::desktop
