// app_actions.cpp: the App's state changes outside the layout: opening a
// capability, submitting a question, selecting a reading, starting computes
// and re-renders, switching the theme, and applying worker results.
#include <algorithm>
#include <string>
#include <utility>

#include "app/app.h"
#include "form/form_fill.h"
#include "form/form_numbers.h"
#include "form/form_reading.h"
#include "text/unicode_text.h"
#include "platform/number_convention.h"

namespace qd::desktop {

namespace {

bool is_blank(std::string_view text) { return trim_white_space(text).empty(); }

bool is_target_row(const InputForm& form, const InputRow& row) {
  return form.target.has_value() && row.name() == *form.target;
}

// The first required row, other than the target's, that has no value.
const InputRow* first_missing_row(const InputForm& form) {
  for (const InputRow& row : form.rows) {
    if (row.required() && !is_target_row(form, row) && is_blank(row.value)) return &row;
  }
  return nullptr;
}

// Redraws the open page's figures in the App's theme, when they were drawn
// in the other one.
void request_rerender(App& app) {
  CapabilityPage* page = app_capability_page(app);
  if (page == nullptr || page->figures.empty() || page->figures_dark == app.dark) return;
  RerenderJob job;
  job.figures.reserve(page->figures.size());
  for (const FigureEntry& entry : page->figures) job.figures.push_back(entry.figure);
  job.sequence = app.sequence;
  job.dark = app.dark;
  job.page_id = page->figures_id;
  job.sender = app.result_sender;
  job.repaint = app.services.repaint;
  if (app.services.start_rerender) app.services.start_rerender(std::move(job));
}

std::vector<FigureEntry> upload(App& app, std::vector<RenderedFigure> figures) {
  if (app.services.textures) return app_upload_figure_textures(*app.services.textures, std::move(figures));
  std::vector<FigureEntry> entries;
  entries.reserve(figures.size());
  for (RenderedFigure& figure : figures) entries.push_back(FigureEntry{nullptr, std::move(figure)});
  return entries;
}

}  // namespace

AppServices AppServices::for_window(RepaintRequest repaint) {
  AppServices services;
  services.repaint = std::move(repaint);
  services.textures = app_gl_texture_store();
  services.number_convention = platform_number_convention();
  return services;
}

App::App(bool dark_theme, AppServices app_services) : services(std::move(app_services)) {
  auto [sender, receiver] = workers_result_channel();
  result_sender = std::move(sender);
  result_receiver = std::move(receiver);
  dark = dark_theme;
}

CapabilityPage* app_capability_page(App& app) {
  auto* page = std::get_if<std::unique_ptr<CapabilityPage>>(&app.page);
  return page != nullptr ? page->get() : nullptr;
}

const CapabilityPage* app_capability_page(const App& app) {
  auto* page = std::get_if<std::unique_ptr<CapabilityPage>>(&app.page);
  return page != nullptr ? page->get() : nullptr;
}

std::vector<FigureEntry> app_upload_figure_textures(TextureStore& store,
                                                    std::vector<RenderedFigure> figures) {
  std::vector<FigureEntry> entries;
  entries.reserve(figures.size());
  for (RenderedFigure& figure : figures) {
    FigureEntry entry;
    const FigureImage* image = figure.image.get();
    // The rasteriser keeps pixels.size() == width * height * 4; an image
    // that breaks it is shown as not drawn rather than read out of bounds.
    if (image != nullptr && image->width > 0 && image->height > 0 &&
        image->pixels.size() == size_t{image->width} * image->height * 4) {
      ImTextureID id = store.create("fig-" + figure.slug, *image);
      if (id != ImTextureID{}) {
        entry.texture = std::make_unique<FigureTexture>(store, id, image->width, image->height);
      }
    }
    entry.figure = std::move(figure);
    entries.push_back(std::move(entry));
  }
  return entries;
}

bool app_open_capability(App& app, std::string_view model_id, std::string_view key,
                         bool compute_now) {
  std::optional<CapabilityOpening> opening = form_prepare_capability(model_id, key);
  if (!opening) return false;
  auto page = std::make_unique<CapabilityPage>();
  page->capability_id = std::move(opening->key);
  page->title = std::move(opening->title);
  page->topic = std::move(opening->topic);
  page->form = std::move(opening->form);
  page->form.number_convention = app.services.number_convention;
  page->form.own_copy = app.own_copy;
  app_write_window_numbers(page->form);
  page->model_entry = opening->model_entry;
  page->cap_data = opening->cap_data;
  page->figures_dark = app.dark;
  page->page_id = app.new_identity();
  page->figures_id = page->page_id;
  app.reveal_request = CapabilityRef{std::string(kModelId), page->capability_id};
  app.page = std::move(page);  // the previous page goes with its textures
  app.reading_capability.reset();
  app.scroll_to_top = true;
  if (compute_now) app_start_compute(app);
  return true;
}

void app_submit_question(App& app) {
  const std::string_view question = trim_white_space(app.question_text);
  if (question.empty()) return;
  std::optional<AskSolved> solved;
  QuestionResult result = question_ask(question, solved, app.services.number_convention);
  app.reading_solved.reset();
  if (auto* unread = std::get_if<UnreadQuestion>(&result)) {
    app.reading.reset();
    app.unread_question = std::move(*unread);
    return;
  }
  auto& reading = std::get<QuestionReading>(result);
  app.unread_question.reset();
  if (solved) app.reading_solved = std::make_shared<const AskSolved>(std::move(*solved));
  const std::string model(reading.hit.model);
  const std::string key = reading.hit.key;
  app.reading = std::move(reading);
  app_select_capability(app, model, key);
}

void app_select_capability(App& app, std::string_view model_id, std::string_view key) {
  if (!app.reading) {
    app_open_capability(app, model_id, key, true);
    return;
  }
  const QuestionReading reading = *app.reading;  // opening may not touch it, but stay safe
  const bool own = reading.hit.model == model_id && reading.hit.key == key;
  const bool opened = app_open_capability(app, model_id, key, false);
  app.reading_capability = CapabilityRef{std::string(model_id), std::string(key)};
  if (!opened) return;
  app_apply_reading(app, reading, own);
}

void app_apply_reading(App& app, const QuestionReading& reading, bool own) {
  CapabilityPage* page = app_capability_page(app);
  if (page == nullptr) return;
  InputForm& form = page->form;
  if (form.choose_target && reading.target) {
    const bool named = std::any_of(form.rows.begin(), form.rows.end(),
                                   [&](const InputRow& row) { return row.name() == *reading.target; });
    if (named) form.target = *reading.target;
  }

  size_t placed = 0;
  for (const InputRow& row : form.rows) {
    if (!is_target_row(form, row) && question_read_input(reading, row.name()) != nullptr) ++placed;
  }
  if (placed == 0 && !own && reading.offers.empty()) {
    // The question says nothing this capability reads or offers: show its
    // worked example.
    app_start_compute(app);
    return;
  }

  form_fill_from_question(form, reading, app.question_text);

  const InputRow* missing = first_missing_row(form);
  // The box the window scrolls to repeats what the question's message says
  // of the values it left unread, which is above, out of view.
  form.question_focus.clear();
  if (!own) {
    if (missing == nullptr) {
      app_start_compute(app);
    } else {
      app.focus_input = form.question_focus = missing->name();
    }
    return;
  }
  if (reading.answered) {
    app_start_compute(app, app.reading_solved);
  } else if (!reading.needs.empty()) {
    app.focus_input = form.question_focus = reading.needs.front();
  } else if (missing != nullptr) {
    app.focus_input = form.question_focus = missing->name();
  } else {
    app.focus_input.reset();
  }
}

bool app_answer_stale(const CapabilityPage& page) {
  // A compute that could not even write its request (out of memory) says
  // nothing about which inputs it had.
  if (!page.answer || !page.answer_request || page.answer_request->empty()) return false;
  // What a compute would send now against what the answer was computed
  // from: blanks around a value, or a unit left in the box of a plain
  // number, change nothing that is sent and so mark nothing.
  return *page.answer_request != compute_request_text(page.form);
}

void app_record_copy(App& app, std::string text, char mark) {
  app.own_copy = OwnCopy{std::move(text), mark == '.' || mark == ',' ? mark : '\0'};
  if (CapabilityPage* page = app_capability_page(app)) page->form.own_copy = app.own_copy;
}

char app_copy_mark(const App& app, std::string_view text) {
  const CapabilityPage* page = app_capability_page(app);
  const ReadingContext wider = page != nullptr ? form_reading_context(page->form)
                                               : reading_context_of(app.question_text, app.services.number_convention);
  const ReadingContext own = reading_context_within(wider, text);
  const std::optional<std::pair<char, std::string_view>> doubt = form_mark_in_doubt(text);
  // A text whose marks read one way says its mark itself; the page's is as good as any.
  if (!doubt) return written_decimal_mark(own);
  const MarkDecision decided = reading_context_decide(own, doubt->first, doubt->second);
  if (decided.reading == MarkReading::undecided) return 0;
  if (decided.reading == MarkReading::decimal) return doubt->first;
  return doubt->first == '.' ? ',' : '.';
}

void app_start_compute(App& app, std::shared_ptr<const AskSolved> solved) {
  CapabilityPage* page = app_capability_page(app);
  if (page == nullptr) return;
  ++app.sequence;
  page->computing = true;
  ComputeJob job;
  job.form = page->form;
  job.model_entry = page->model_entry;
  job.sequence = app.sequence;
  job.dark = app.dark;
  job.page_id = page->page_id;
  job.sender = app.result_sender;
  job.repaint = app.services.repaint;
  job.solved = std::move(solved);
  // A refused thread leaves the page computing until the next compute.
  if (app.services.start_compute) app.services.start_compute(std::move(job));
}

void app_switch_theme(App& app) {
  app.dark = !app.dark;
  app_apply_theme(app.dark);
  request_rerender(app);
}

bool app_apply_result(App& app, WorkerResult message) {
  CapabilityPage* page = app_capability_page(app);
  if (page == nullptr || message.sequence != app.sequence) return false;
  if (ComputedResult* computed = message.computed()) {
    if (message.page_id != page->page_id) return false;
    page->computing = false;
    page->answer = std::move(computed->answer);
    page->answer_request = std::move(computed->answer_request);
    page->figures = upload(app, std::move(computed->figures));
    page->figures_dark = message.dark;
    page->figures_id = app.new_identity();
    // The theme switched while this computed: its figures need the new colours.
    request_rerender(app);
    return true;
  }
  RerenderedResult* redrawn = message.rerendered();
  // Redrawn figures of a list the page no longer shows (a compute was applied
  // since), or for a theme switched away from again, would undo newer state.
  if (redrawn == nullptr || message.page_id != page->figures_id || message.dark != app.dark) {
    return false;
  }
  page->figures = upload(app, std::move(redrawn->figures));
  page->figures_dark = message.dark;
  return true;
}

}  // namespace qd::desktop
