// figures_for_request: the JSON entry of a figure step, which hands the
// request, and the answer already solved for it, to the Model's planner.

#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

#include "solve/last_answer.h"
#include "solve/request.h"
#include "solve/request_read.h"

namespace qd {

namespace {

// The most inputs the figure planner is handed; the request's own solve
// reads them all.
constexpr size_t kFigureInputLimit = 64;

// [{"slug","title","svg","caption"}, ...]; the figures' texts move into it.
JsonValue figure_list(std::vector<Figure> figures) {
  JsonArray list;
  list.reserve(figures.size());
  for (Figure& f : figures) {
    JsonObject o;
    o.members.reserve(4);
    o.append("slug", JsonValue(std::move(f.slug)));
    o.append("title", JsonValue(std::move(f.title)));
    o.append("svg", JsonValue(std::move(f.svg)));
    o.append("caption", JsonValue(std::move(f.caption)));
    list.push_back(JsonValue(std::move(o)));
  }
  return JsonValue(std::move(list));
}

std::string figures_for_request_text(const Model& model, std::string_view request_text,
                                     const std::optional<LastAnswer>& last, FiguresClock clock,
                                     NumberConvention convention) {
  if (model.plan_figures == nullptr) return "[]";
  JsonParseResult parsed = json_parse(request_text);
  if (!parsed.ok()) return "[]";
  const JsonValue& request = *parsed;

  std::vector<Figure> figures = model.plan_figures(
      model, request_key(request), request_input_items(request, kFigureInputLimit),
      request_target(request), request_budget(request), request_ms(request),
      last_answer_for(last, request), std::move(clock), convention);
  std::string text = json_write(figure_list(std::move(figures)));
  return text.empty() ? "[]" : text;
}

}  // namespace

std::string figures_for_request(const Model& model, std::string_view request_text,
                                const std::optional<LastAnswer>& last, FiguresClock clock,
                                NumberConvention convention) {
  try {
    return figures_for_request_text(model, request_text, last, std::move(clock), convention);
  } catch (const std::bad_alloc&) {
    return "[]";
  } catch (const std::length_error&) {
    return "[]";
  }
}

}  // namespace qd
