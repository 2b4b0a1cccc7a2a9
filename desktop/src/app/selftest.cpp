// selftest.cpp: the `--selftest` runner.
#include "app/selftest.h"

#include <imgui.h>
#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <variant>

#include "platform/fonts.h"
#include "form/form.h"
#include "lib.h"
#include "math/math_widget.h"
#include "platform/platform.h"
#include "form/question.h"
#include "compute/workers.h"
#include "platform/desktop_version.h"

namespace qd::desktop {

namespace {

// Spreads the models of the model table over a few threads, works every catalogued capability of
// each one, and folds the results into one text report and an exit status. Worker threads claim
// model indexes from a shared atomic counter and push one finished row each time under a mutex;
// nothing else is merged until all of them are joined. The calling thread then sorts the rows,
// prints them, and runs the question and formula checks itself. Compute and figures of one
// capability must run back to back on one thread, because the last answer is kept per thread.
constexpr size_t kListedNotAnswered = 40;
constexpr size_t kListedFiguresNotDrawn = 40;
constexpr size_t kListedFormulaFailures = 20;

// Measures with a first snprintf, then writes into a string of exactly that size. The arguments go
// through C varargs, so callers pass c_str() and not a std::string. An empty or failed result
// gives an empty string.
template <typename... Args>
std::string format(const char* pattern, Args... args) {
  int n = std::snprintf(nullptr, 0, pattern, args...);
  if (n <= 0) return {};
  // The count from snprintf leaves out the terminating zero: "4321" gives n = 4, a buffer of 5,
  // and a final resize back to 4.
  std::string out(static_cast<size_t>(n) + 1, '\0');
  std::snprintf(out.data(), out.size(), pattern, args...);
  out.resize(static_cast<size_t>(n));
  return out;
}

// Left- or right-aligned in a field of `width`; a longer text is not cut.
std::string pad_left(std::string_view text, size_t width) {
  std::string out(text);
  // The blanks go after the text, so "model" in a field of 26 gets 21 of them. Width is counted in
  // bytes.
  if (out.size() < width) out.append(width - out.size(), ' ');
  return out;
}
std::string pad_right(std::string_view text, size_t width) {
  std::string out;
  // The blanks go first, which lines numbers up at their right edge: "94" in a field of 5 becomes
  // three blanks and "94".
  if (text.size() < width) out.append(width - text.size(), ' ');
  out.append(text);
  return out;
}

// An exception_ptr cannot be inspected directly, so it is thrown again here and caught by type.
// The pointer must not be null.
std::string exception_text(std::exception_ptr stop) {
  try {
    std::rethrow_exception(stop);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown exception";
  }
}

// The body of a self-test thread; nothing escapes it.
void* run_boxed(void* arg) {
  // The function object is only borrowed; selftest_run_with owns it and keeps it alive until the
  // thread is joined.
  auto* body = static_cast<std::function<void()>*>(arg);
  try {
    (*body)();
  } catch (...) {
  }
  return nullptr;
}

// The formula part: counters and failure texts.
struct FormulaTally {
  unsigned formulas = 0;
  unsigned typeset = 0;
  unsigned conditions = 0;
  unsigned conditions_with_typeset_math = 0;
  std::vector<std::string> failures;
};

// An absent value and a JSON null both mean there is no formula tree to typeset.
bool has_tree(const std::optional<JsonValue>& math) { return math && !math->is_null(); }

// Typesets every formula and condition formula of the index in a context of
// its own, without a window. Nothing is saved: the context writes no ini or
// log file.
FormulaTally typeset_formulas(const ModelEntry& entry, const ModelIndex& index) {
  FormulaTally tally;
  // Kept so that the caller's context, which may be null, is current again at the end.
  ImGuiContext* previous = ImGui::GetCurrentContext();
  ImGuiContext* context = ImGui::CreateContext();
  ImGui::SetCurrentContext(context);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  // No window feeds this context, so the display size and the frame time that NewFrame relies on
  // are set by hand.
  io.DisplaySize = ImVec2(1320.0f, 860.0f);
  io.DeltaTime = 1.0f / 60.0f;
  std::string_view texts[] = {entry.index_text};
  fonts_install(context, texts);
  unsigned char* pixels = nullptr;
  int width = 0, height = 0;
  io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);  // a pass needs a built atlas

  ImGui::NewFrame();
  MathFontSet fonts = math_font_set(*io.Fonts);
  // Sorted keys: the failure list reads the same on every run.
  std::map<std::string_view, const CapData*> caps;
  for (const auto& [key, cap] : index.caps) caps.emplace(key, &cap);
  for (const auto& [key, cap] : caps) {
    // A formula counts when it has equation text or a tree, but only a tree can be typeset. So
    // typeset never exceeds formulas, and their difference is the report's shown_as_text, which
    // includes the trees that failed.
    if (!cap->eq.empty() || has_tree(cap->math)) ++tally.formulas;
    if (has_tree(cap->math)) {
      MathTypesetResult r = math_typeset_value(fonts, *cap->math, kMathEquationSize);
      if (r.ok()) {
        ++tally.typeset;
      } else {
        tally.failures.push_back(std::string(entry.id) + "/" + std::string(key) + ": " + r.error());
      }
    }
    tally.conditions += static_cast<unsigned>(cap->conditions.size());
    for (const JsonValue& tree : cap->cond_math) {
      // A condition without a tree is still in the conditions count, but it is neither a success
      // nor a failure.
      if (tree.is_null()) continue;
      MathTypesetResult r = math_typeset_value(fonts, tree, kMathConditionSize);
      if (r.ok()) {
        ++tally.conditions_with_typeset_math;
      } else {
        tally.failures.push_back(std::string(entry.id) + "/" + std::string(key) +
                                 " (condition): " + r.error());
      }
    }
  }
  // The frame is ended without rendering, since only the typesetting results matter. The font set
  // comes from this context's atlas and must not be used once the context is destroyed.
  ImGui::EndFrame();
  ImGui::DestroyContext(context);
  ImGui::SetCurrentContext(previous);
  return tally;
}

// own_in_top6 includes the questions counted in read_as_own_capability, so it is never the smaller
// of the two.
struct QuestionTally {
  unsigned example_questions = 0;
  unsigned read_as_own_capability = 0;
  unsigned own_in_top6 = 0;
};

QuestionTally read_questions(const ModelEntry& entry, const ModelIndex& index) {
  QuestionTally tally;
  // A model outside the catalogue keeps all counts at zero.
  if (data_catalogue_model(entry.id) == nullptr) return tally;
  for (const auto& [key, cap] : index.caps) {
    if (cap.question.empty()) continue;
    ++tally.example_questions;
    QuestionResult result = question_ask(cap.question);
    const auto* reading = std::get_if<QuestionReading>(&result);
    // Any result other than a reading leaves the question counted as asked but not as recognised,
    // which lowers both percentages.
    if (reading == nullptr) continue;
    // The key is a structured binding, so it is captured through a named reference. Model and key
    // must both match, as a hit carries both.
    auto is_this = [&, &key = key](const SearchHit& hit) {
      return hit.model == entry.id && hit.key == key;
    };
    if (is_this(reading->hit)) {
      ++tally.read_as_own_capability;
      ++tally.own_in_top6;
    } else if (std::any_of(reading->alternatives.begin(), reading->alternatives.end(), is_this)) {
      ++tally.own_in_top6;
    }
  }
  return tally;
}

double percent(unsigned count, unsigned of) {
  // The divisor is at least 1, so 0 of 0 prints as 0.0 and not as a division by zero; 90 of 94
  // gives 95.7.
  return 100.0 * count / static_cast<double>(std::max(of, 1u));
}

}  // namespace

CapabilityTrial selftest_capability_step(const ModelEntry& entry, std::string_view key) {
  CapabilityTrial trial;
  std::optional<InputForm> form = form_build(key);
  if (!form) return trial;
  trial.has_form = true;
  // Besides the answer this leaves the engine's last answer in the thread_local cell of
  // compute_last_answer, which compute_draw_figures reads next. Another compute in between, or
  // drawing on another thread, would pair the request with the wrong answer.
  auto [answer, request] = compute_capability(entry, *form);
  trial.answer = std::move(answer);
  if (trial.answer.solved) {
    trial.figures = compute_draw_figures(&cmb::bio_model, request, /*dark=*/false, 1.0f);
  }
  return trial;
}

unsigned selftest_thread_count(unsigned reported_processors) {
  // Examples: 0 reported gives 2 threads, 4 gives 4, 16 gives 8.
  if (reported_processors == 0) return 2;
  return std::min(reported_processors, 8u);
}

SelfTestRow selftest_model(uint64_t model_index, const SelfTestOptions& options) {
  SelfTestRow row;
  row.model_index = model_index;
  std::span<const ModelEntry> table = data_model_table();
  // An index past the table returns a row that holds only the index.
  if (model_index >= table.size()) return row;
  const ModelEntry& entry = table[model_index];
  // Several workers can get here at the same time, so the err callback must cope with concurrent
  // calls.
  if (options.verbose && options.err) options.err("start " + std::string(entry.id) + "\n");
  double model_start = platform_monotonic_ms();
  // The conditional makes a temporary step, which the const reference keeps alive to the end of
  // the function.
  const CapabilityStep& step =
      options.step ? options.step : CapabilityStep(selftest_capability_step);

  if (const IndexModel* model = data_catalogue_model(entry.id)) {
    for (const IndexTopic& topic : model->topics) {
      for (const CapabilityTriple& triple : topic.caps) {
        ++row.capabilities;
        std::string label = std::string(entry.id) + "/" + triple.id;
        double start = platform_monotonic_ms();
        CapabilityTrial trial;
        std::exception_ptr stop;
        // The catch sits inside the loop, so a throw costs one capability and the rest of the
        // model is still tested. The exception is kept so that the time is taken for crashed steps
        // too.
        try {
          trial = step(entry, triple.id);
        } catch (...) {
          stop = std::current_exception();
        }
        double took = platform_monotonic_ms() - start;
        if (took > row.slowest_ms) {
          row.slowest_ms = took;
          row.slowest_label = label;
        }
        // Crashes are tested first: after a throw the trial is still the default one, whose
        // has_form is false, and it would otherwise be listed as missing from the data.
        if (stop) {
          if (options.verbose && options.err) {
            options.err(label + " stopped: " + exception_text(stop) + "\n");
          }
          row.crashed.push_back(std::move(label));
        } else if (!trial.has_form) {
          row.not_answered.push_back(label + ": not in the model's data");
        } else if (!trial.answer.solved) {
          row.not_answered.push_back(label + ": " + trial.answer.outcome + " " +
                                     trial.answer.message);
        } else {
          ++row.solved;
          if (trial.answer.explanation) ++row.explained;
          if (!trial.figures.empty()) ++row.capabilities_with_figures;
          for (const RenderedFigure& figure : trial.figures) {
            ++row.figures;
            // A figure without an image still counts as a figure, and its label, such as
            // "model/key#slug", is listed as well.
            if (!figure.image) row.figures_not_drawn.push_back(label + "#" + figure.slug);
          }
        }
      }
    }
  }
  row.total_ms = platform_monotonic_ms() - model_start;
  return row;
}

int selftest_run_with(const SelfTestOptions& options) {
  auto out = [&](std::string_view text) {
    if (options.out) options.out(text);
  };
  double run_start = platform_monotonic_ms();
  std::span<const ModelEntry> table = data_model_table();
  out(format("%s %s self-test: %zu models\n", data_window_title().c_str(), std::string(desktop_version()).c_str(),
             table.size()));

  // Zero requested threads would leave every model untested, so at least one is started.
  unsigned thread_count = std::max(options.threads, 1u);
  std::atomic<uint64_t> next_model{0};
  std::mutex rows_lock;
  std::vector<SelfTestRow> rows;
  auto worker = [&] {
    // fetch_add hands each index to exactly one worker. With 1 model and 8 threads, one worker
    // gets 0 and the others get 1 to 7 and leave at once.
    for (uint64_t i = next_model.fetch_add(1); i < table.size(); i = next_model.fetch_add(1)) {
      SelfTestRow row = selftest_model(i, options);
      // The lock covers only the push; the model itself is tested outside it, so workers do not
      // wait for each other's work.
      std::lock_guard<std::mutex> guard(rows_lock);
      rows.push_back(std::move(row));
    }
  };
  // Each body has its own heap allocation because a running thread holds its raw address, which
  // must not move when the vector grows.
  std::vector<std::unique_ptr<std::function<void()>>> bodies;
  std::vector<pthread_t> threads;
  for (unsigned t = 0; t < thread_count; ++t) {
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, kWorkerStackBytes);
    auto body = std::make_unique<std::function<void()>>(worker);
    pthread_t thread;
    int rc = pthread_create(&thread, &attr, run_boxed, body.get());
    pthread_attr_destroy(&attr);
    if (rc != 0) {
      // An orderly stop: the report would be incomplete without this thread.
      for (pthread_t started : threads) pthread_join(started, nullptr);
      if (options.err) options.err("a self-test thread starts: " + std::to_string(rc) + "\n");
      // Status 2 sets this apart from a finished run's 0 or 1. The started threads are joined
      // first because they use locals of this function.
      return 2;
    }
    bodies.push_back(std::move(body));
    threads.push_back(thread);
  }
  for (pthread_t thread : threads) pthread_join(thread, nullptr);

  // Rows arrive in the order the workers finish, so sorting by index makes the report follow the
  // model table.
  std::stable_sort(rows.begin(), rows.end(), [](const SelfTestRow& a, const SelfTestRow& b) {
    return a.model_index < b.model_index;
  });

  // The widths here must match those of the row lines below, or the columns drift apart.
  out(pad_left("model", 26) + " " + pad_right("caps", 5) + " " + pad_right("solved", 7) + " " +
      pad_right("figures", 8) + " " + pad_right("explain", 8) + " " + pad_right("ms", 9) + "\n");
  unsigned capabilities = 0, solved = 0, figures = 0, with_figures = 0, explained = 0;
  std::vector<std::string> not_answered, crashed, not_drawn;
  double slowest_ms = 0.0;
  std::string slowest_label;
  for (const SelfTestRow& row : rows) {
    std::string_view id = row.model_index < table.size() ? table[row.model_index].id : "";
    out(pad_left(id, 26) + " " + pad_right(std::to_string(row.capabilities), 5) + " " +
        pad_right(std::to_string(row.solved), 7) + " " + pad_right(std::to_string(row.figures), 8) +
        " " + pad_right(std::to_string(row.explained), 8) + " " +
        pad_right(format("%.0f", row.total_ms), 9) + "\n");
    capabilities += row.capabilities;
    solved += row.solved;
    figures += row.figures;
    with_figures += row.capabilities_with_figures;
    explained += row.explained;
    not_answered.insert(not_answered.end(), row.not_answered.begin(), row.not_answered.end());
    crashed.insert(crashed.end(), row.crashed.begin(), row.crashed.end());
    not_drawn.insert(not_drawn.end(), row.figures_not_drawn.begin(), row.figures_not_drawn.end());
    if (row.slowest_ms > slowest_ms) {
      slowest_ms = row.slowest_ms;
      slowest_label = row.slowest_label;
    }
  }
  // The limit shortens only the printed list; the summary still gives the full count. Crashes are
  // listed without a limit.
  for (size_t i = 0; i < not_answered.size() && i < kListedNotAnswered; ++i) {
    out("  not answered: " + not_answered[i] + "\n");
  }
  for (const std::string& label : crashed) out("  crashed: " + label + "\n");
  for (size_t i = 0; i < not_drawn.size() && i < kListedFiguresNotDrawn; ++i) {
    out("  figure not drawn: " + not_drawn[i] + "\n");
  }

  // Questions and formulas, on this thread now that the workers are done.
  const ModelEntry* entry = data_model_entry(kModelId);
  const ModelIndex* index = data_model_index(kModelId);
  QuestionTally questions;
  FormulaTally formulas;
  // If either lookup fails, both tallies stay at zero and the ASK and MATH lines are still
  // printed.
  if (entry != nullptr && index != nullptr) {
    questions = read_questions(*entry, *index);
    formulas = typeset_formulas(*entry, *index);
  }
  out(format("ASK example_questions=%u read_as_own_capability=%u (%.1f%%) own_in_top6=%u (%.1f%%)\n",
             questions.example_questions, questions.read_as_own_capability,
             percent(questions.read_as_own_capability, questions.example_questions),
             questions.own_in_top6, percent(questions.own_in_top6, questions.example_questions)));
  for (size_t i = 0; i < formulas.failures.size() && i < kListedFormulaFailures; ++i) {
    out("  formula not typeset: " + formulas.failures[i] + "\n");
  }
  out(format("MATH formulas=%u typeset=%u (%.2f%%) shown_as_text=%u conditions=%u "
             "conditions_with_typeset_math=%u failed=%zu\n",
             formulas.formulas, formulas.typeset, percent(formulas.typeset, formulas.formulas),
             formulas.formulas - formulas.typeset, formulas.conditions,
             formulas.conditions_with_typeset_math, formulas.failures.size()));

  // Unanswered capabilities fail the run through solved == capabilities: 93 of 94 is a FAIL. The
  // question percentages are reported but do not affect the verdict.
  bool pass = solved == capabilities && crashed.empty() && not_drawn.empty() &&
              formulas.failures.empty();
  double seconds = (platform_monotonic_ms() - run_start) / 1000.0;
  out(format("SUMMARY models=%zu capabilities=%u solved=%u not_answered=%zu crashed=%zu "
             "figures=%u (capabilities with figures %u) figures_not_drawn=%zu explained=%u "
             "slowest=%.0fms (%s) total=%.1fs threads=%u => %s\n",
             rows.size(), capabilities, solved, not_answered.size(), crashed.size(), figures,
             with_figures, not_drawn.size(), explained, slowest_ms, slowest_label.c_str(), seconds,
             thread_count, pass ? "PASS" : "FAIL"));
  return pass ? 0 : 1;
}

int selftest_run() {
  SelfTestOptions options;
  // Only the presence of the variable counts, so even an empty value turns verbose on.
  options.verbose = std::getenv("QUENDRA_SELFTEST_VERBOSE") != nullptr;
  options.threads = selftest_thread_count(platform_processor_count());
  options.out = platform_write_stdout;
  options.err = platform_write_stderr;
  return selftest_run_with(options);
}

}  // namespace qd::desktop
