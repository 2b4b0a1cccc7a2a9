// The figures of every worked example, as the desktop draws them: each
// capability's form as the window fills it, solved through the compute step
// and planned with the figure clock frozen, so that what is drawn depends on
// runtime steps alone.
//
//   for (const WorkedFigure& f : worked_figures()) check(f.slug, f.svg);
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "compute/compute.h"
#include "data/data.h"
#include "form/form.h"
#include "json/json.h"
#include "solve/request.h"

namespace qd::test {

struct WorkedFigure {
  std::string key;  // the capability
  std::string slug, title, svg;
};

// Every figure of every capability of the catalogue, in catalogue order;
// made once.
inline const std::vector<WorkedFigure>& worked_figures() {
  static const std::vector<WorkedFigure> figures = [] {
    std::vector<WorkedFigure> out;
    const desktop::ModelEntry& entry = desktop::data_model_table().front();
    const desktop::IndexModel* model = desktop::data_catalogue_model(entry.id);
    if (model == nullptr) return out;
    for (const desktop::IndexTopic& topic : model->topics) {
      for (const desktop::CapabilityTriple& triple : topic.caps) {
        std::optional<desktop::InputForm> form = desktop::form_build(triple.id);
        if (!form) continue;
        const std::string request = desktop::compute_capability(entry, *form).second;
        JsonParseResult parsed =
            json_parse(figures_for_request(entry.model(), request, desktop::compute_last_answer(),
                                           [] { return std::chrono::nanoseconds(0); }));
        if (!parsed.ok() || !parsed->as_array()) continue;
        for (const JsonValue& f : *parsed->as_array()) {
          auto text = [&](const char* name) {
            const JsonValue* v = f.find(name);
            return v && v->as_string() ? *v->as_string() : std::string();
          };
          out.push_back({std::string(triple.id), text("slug"), text("title"), text("svg")});
        }
      }
    }
    return out;
  }();
  return figures;
}

}  // namespace qd::test
