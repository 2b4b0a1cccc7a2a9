// An answer as its page shows it, for the tests that read what a page
// says: a form computed as the window computes it, its lines, and its
// figures planned with the figure clock frozen; the parts of a figure as
// the legibility checks read them; the worked examples' forms.
//
//   for (const desktop::InputForm& form : worked_forms())
//     if (std::optional<AnswerPage> p = answer_page(form.key, form)) check(*p);
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compute/compute.h"
#include "data/data.h"
#include "form/form.h"
#include "json/json.h"
#include "solve/request.h"
#include "figure_legibility.h"

namespace qd::test {

struct PageFigure {
  std::string title, caption, svg;
};

struct AnswerPage {
  std::string label;  // what was asked, for the messages
  desktop::InputForm form;
  std::vector<desktop::AnswerLine> lines;
  std::vector<std::string> lines_in_si;  // one per line, as ComputedAnswer gives them
  std::vector<PageFigure> figures;
};

// The form's answer and figures; nullopt for an answer that is not solved.
inline std::optional<AnswerPage> answer_page(std::string label, const desktop::InputForm& form) {
  const desktop::ModelEntry& entry = desktop::data_model_table().front();
  auto [answer, request] = desktop::compute_capability(entry, form);
  if (!answer.solved) return std::nullopt;
  AnswerPage out{std::move(label), form, answer.lines, answer.lines_in_si, {}};
  JsonParseResult parsed = json_parse(figures_for_request(entry.model(), request, desktop::compute_last_answer(),
                                                          [] { return std::chrono::nanoseconds(0); }));
  if (parsed.ok() && parsed->as_array()) {
    for (const JsonValue& f : *parsed->as_array()) {
      auto text = [&](const char* name) {
        const JsonValue* v = f.find(name);
        return v && v->as_string() ? *v->as_string() : std::string();
      };
      out.figures.push_back({text("title"), text("caption"), text("svg")});
    }
  }
  return out;
}

// The parts of a figure's SVG as the legibility check reads them; nullopt
// for a document that does not parse.
inline std::optional<DrawnFigureParts> figure_parts(const std::string& svg) {
  xmlDoc* doc = xmlReadMemory(svg.data(), static_cast<int>(svg.size()), "figure.svg", nullptr,
                              XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (doc == nullptr) return std::nullopt;
  DrawnFigureParts parts;
  collect_parts(xmlDocGetRootElement(doc), svg, parts);
  xmlFreeDoc(doc);
  return parts;
}

// Every capability's form with its worked example, in catalogue order.
inline std::vector<desktop::InputForm> worked_forms() {
  std::vector<desktop::InputForm> forms;
  const desktop::IndexModel* model = desktop::data_catalogue_model(desktop::data_model_table().front().id);
  if (model == nullptr) return forms;
  for (const desktop::IndexTopic& topic : model->topics) {
    for (const desktop::CapabilityTriple& triple : topic.caps) {
      if (std::optional<desktop::InputForm> form = desktop::form_build(triple.id)) forms.push_back(std::move(*form));
    }
  }
  return forms;
}

// A unit as a page writes it after a number or in an axis title: its
// trailing punctuation, and a closing parenthesis it did not open, left
// out.
inline std::string page_unit_token(std::string token) {
  while (!token.empty() && std::string_view(".,;:").find(token.back()) != std::string_view::npos) token.pop_back();
  long depth = 0;
  for (char c : token) depth += c == '(' ? 1 : c == ')' ? -1 : 0;
  while (depth < 0 && !token.empty() && token.back() == ')') {
    token.pop_back();
    ++depth;
  }
  return token;
}

}  // namespace qd::test
