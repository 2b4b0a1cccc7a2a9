// app.h: the desktop window's state and its per-frame user interface. The
// App holds everything the window shows between frames (the page, the search
// and question texts, the last question's reading, the theme, the request
// sequence number, both ends of the worker channel); app_update lays the
// whole window out once per frame from it and is the only place where worker
// results reach it.
//
//   App app(/*dark=*/true, AppServices::for_window(glfwPostEmptyEvent));
//   app_apply_theme(app.dark);
//   app_open_capability(app, kModelId, "cmb_osmotic_pressure", /*compute_now=*/true);
//   while (running) {
//     ImGui::NewFrame();
//     app_update(app);  // drain results, shortcuts, top bar, panel, page, About
//     ImGui::Render();
//   }
//
// Everything here runs on the user-interface thread with the current Dear
// ImGui context; workers get copies and answer through the channel.
#pragma once

#include <imgui.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "compute/compute.h"
#include "data/data.h"
#include "form/form.h"
#include "form/question.h"
#include "data/search.h"
#include "pack/reading_context.h"
#include "compute/workers.h"

namespace qd::desktop {

// --- theme ----------------------------------------------------------------------------

// The ten opaque colours of a theme, as Dear ImGui colours (IM_COL32).
struct Palette {
  ImU32 background;  // the central page
  ImU32 panel;       // the top bar and the navigation panel
  ImU32 card;
  ImU32 border;
  ImU32 text;
  ImU32 muted;       // secondary text
  ImU32 accent;      // brand, links, symbols
  ImU32 good;        // heading of a solved answer
  ImU32 bad;         // headings and messages of failures
  ImU32 inset;       // equation box and result boxes

  friend bool operator==(const Palette&, const Palette&) = default;
};

Palette app_palette(bool dark);

// The palette of an answer that no longer matches the inputs shown above
// it: every colour of text blended most of the way into the card, so that
// the answer, its figures and its equation read as set aside.
Palette app_faded_palette(const Palette& palette);

// Sets the current context's style for the theme: the toolkit's dark or
// light colours with this program's accent, fills and roundings, and the
// spacing of app_set_text_styles.
void app_apply_theme(bool dark);
void app_set_text_styles(ImGuiStyle& style);

// --- figures and their textures ------------------------------------------------------

// Where figure images become textures. The window uses OpenGL textures;
// tests count them instead.
class TextureStore {
 public:
  virtual ~TextureStore() = default;
  // A texture of the image, named for diagnostics; nullptr when it cannot be made.
  virtual ImTextureID create(std::string_view name, const FigureImage& image) = 0;
  virtual void release(ImTextureID texture) = 0;
};

// OpenGL textures (linear filtering, clamped edges, no mipmaps). Needs the
// window's GL context current on the calling thread.
std::unique_ptr<TextureStore> app_gl_texture_store();

// A texture that is released with its owner.
class FigureTexture {
 public:
  FigureTexture(TextureStore& store, ImTextureID id, uint32_t width, uint32_t height)
      : store_(&store), id_(id), width_(width), height_(height) {}
  ~FigureTexture() { store_->release(id_); }
  FigureTexture(const FigureTexture&) = delete;
  FigureTexture& operator=(const FigureTexture&) = delete;

  ImTextureID id() const { return id_; }
  uint32_t width() const { return width_; }
  uint32_t height() const { return height_; }

 private:
  TextureStore* store_;
  ImTextureID id_;
  uint32_t width_, height_;
};

// One figure of a capability page: the figure as the worker drew it and its
// texture (none when the figure has no image).
struct FigureEntry {
  std::unique_ptr<FigureTexture> texture;
  RenderedFigure figure;
};

// One entry per figure, in order; the figures are consumed.
std::vector<FigureEntry> app_upload_figure_textures(TextureStore& store,
                                                    std::vector<RenderedFigure> figures);

// --- pages ------------------------------------------------------------------------------

// The open capability's page.
struct CapabilityPage {
  std::string capability_id;
  std::string title;
  std::string topic;  // the first catalogue topic listing the capability, or empty
  InputForm form;
  std::vector<FigureEntry> figures;
  std::optional<ComputedAnswer> answer;
  std::optional<std::string> answer_request;  // the request `answer` was computed from
  const ModelEntry* model_entry = nullptr;
  const CapData* cap_data = nullptr;  // nullptr when the index lacks the capability
  bool figures_dark = true;           // the theme `figures` were drawn in
  bool computing = false;

  // Identities handed out by the App, unique over the run. A compute result
  // carries the page's id, so that a result for a page replaced since is
  // not applied to its successor even when no compute moved the sequence
  // number. A re-render carries the id of the figure list it redraws, which
  // every applied compute renews, so that redrawn figures of an earlier
  // answer never replace the figures of a later one.
  uint64_t page_id = 0;
  uint64_t figures_id = 0;
};

struct HomePage {};
struct ModelPage {
  std::string_view model_id = kModelId;
};
using Page = std::variant<HomePage, ModelPage, std::unique_ptr<CapabilityPage>>;

// A (model id, capability id) pair.
struct CapabilityRef {
  std::string model;
  std::string key;

  friend bool operator==(const CapabilityRef&, const CapabilityRef&) = default;
};

// --- the application state -------------------------------------------------------------

// What the App reaches outside itself; tests replace the workers and the
// textures.
struct AppServices {
  std::function<bool(ComputeJob)> start_compute = workers_start_compute;
  std::function<bool(RerenderJob)> start_rerender = workers_start_rerender;
  RepaintRequest repaint;
  std::unique_ptr<TextureStore> textures;
  // How the system writes numbers, which decides how a typed "2,500" reads
  // where the person's own numbers do not; nothing known without a window.
  NumberConvention number_convention;

  // OpenGL textures and the real workers, which ask for repaints with `repaint`.
  static AppServices for_window(RepaintRequest repaint);
};

struct App {
  // A new App on the home page with a new result channel. Without a texture
  // store, figures are kept without textures.
  explicit App(bool dark, AppServices services = {});

  // Declared first so that it outlives the page's textures.
  AppServices services;

  Page page = HomePage{};
  ResultSender result_sender;
  ResultReceiver result_receiver;
  std::string search_text;
  std::string question_text;
  std::optional<QuestionReading> reading;
  // The Answer the reader solved for `reading`, handed to the compute of a
  // form that holds just what it read (compute_capability).
  std::shared_ptr<const AskSolved> reading_solved;
  std::optional<UnreadQuestion> unread_question;
  std::optional<std::string> focus_input;      // the form input to focus on the next page frame
  std::optional<CapabilityRef> reading_capability;  // the page on which `reading` is shown
  std::optional<CapabilityRef> reveal_request;  // topic section the side panel opens next
  uint64_t search_selection = 0;
  // What the window last put on the clipboard (an answer's Copy, a box's
  // copied text) and the decimal mark it was written with: pasted into a
  // box of any page, it reads as the value it copied (app_record_copy).
  OwnCopy own_copy;
  uint64_t sequence = 0;  // incremented at every compute start
  bool dark = true;
  bool focus_search = false;
  bool about_open = false;
  bool scroll_to_top = false;
  bool switch_theme = false;  // asked for by the top bar; done once the frame's windows end

  uint64_t last_identity = 0;  // the last page or figure-list identity handed out
  uint64_t new_identity() { return ++last_identity; }
};

// The open capability page, or nullptr.
CapabilityPage* app_capability_page(App& app);
const CapabilityPage* app_capability_page(const App& app);

// --- page actions -----------------------------------------------------------------------

// Opens the capability `key` of the model `model_id` on a new page (the
// worked example in its form), computing it at once when asked. An unknown
// model or key changes nothing. Returns whether a page was opened.
bool app_open_capability(App& app, std::string_view model_id, std::string_view key,
                         bool compute_now);

// Reads the question box's text and opens what it reads, or keeps the
// closest capabilities when nothing reads it. A blank question does nothing.
void app_submit_question(App& app);

// Opens a capability that the kept reading points to (its own or an
// alternative), filling the form with the values read from the question.
void app_select_capability(App& app, std::string_view model_id, std::string_view key);

// The part of app_select_capability after the opening: the reading applied
// to the open page's form (its target first, when the form lets the user
// choose one), then a compute or the focus on what is missing. `own`: the
// page is the reading's own capability, not an alternative.
void app_apply_reading(App& app, const QuestionReading& reading, bool own);

// Whether the page shows an answer computed from other inputs than its form
// now holds (an input, a unit or the target changed since): the page then
// marks the answer, its figures and its equation as not matching, until the
// next compute's answer arrives.
bool app_answer_stale(const CapabilityPage& page);

// The line that marks a stale answer.
inline constexpr std::string_view kStaleAnswerMark = "Inputs changed: press Enter or Compute";
// The hover text of a stale answer's Copy button, which copies nothing.
inline constexpr std::string_view kStaleCopyHint =
    "This answer is to other inputs than the form shows: compute again to copy it.";

// Remembers `text` as what the window put on the clipboard, written with the
// decimal mark `mark` ('.' or ','; 0 where its marks read either way), for
// every page's boxes to read it back as the value copied.
void app_record_copy(App& app, std::string text, char mark);

// The decimal mark the open page reads `text` with, for a text copied from
// one of its boxes (or, with no capability page open, the question box's):
// where a point or a comma of the text reads two ways, the mark the page's
// evidence takes as decimal; 0 where the page leaves it undecided.
char app_copy_mark(const App& app, std::string_view text);

// Starts a compute of the open page on a worker; nothing without one. The
// question reader's Answer, when given, is taken if the form still holds the
// request it answered.
void app_start_compute(App& app, std::shared_ptr<const AskSolved> solved = nullptr);

// The theme switch: flips `dark`, applies the theme and redraws the open
// page's figures when they were drawn in the other theme. Call it where no
// style colour is pushed (within a frame, the top bar sets `switch_theme`).
void app_switch_theme(App& app);

// Applies one worker result to the open page, or drops it when it is not for
// the page and sequence that are current. Returns whether it was applied.
bool app_apply_result(App& app, WorkerResult message);

// --- the frame -------------------------------------------------------------------------

// The App's per-frame operation; call between ImGui::NewFrame and
// ImGui::Render.
void app_update(App& app);

// Takes Ctrl+K and Ctrl+Enter out of this frame's input and acts on them,
// and starts a compute for a plain Enter on a capability page when no widget
// holds the keyboard focus. Part of app_update; call after ImGui::NewFrame.
void app_handle_shortcuts(App& app);

// --- pure rules of the layout (exposed for tests) ----------------------------------

// The question the ask box offers as its example: one of the model's own
// worked questions, which the reader reads and solves.
inline constexpr std::string_view kQuestionExample = "C1V1 dilution: C1 = 1 M, C2 = 50 mM, V2 = 10 mL";

// The heading of an answer card for its outcome code.
std::string_view app_answer_heading(std::string_view outcome);

// The muted text under an input's name: its meaning, then " (optional)" for
// an input that may be left empty, unless the meaning already says so (some
// of the pack's meanings end in "(optional)").
std::string app_input_meaning(std::string_view meaning, bool required);

// "0.46 ms", "45.7 ms", "457 ms".
std::string app_format_elapsed(double elapsed_ms);

// The decimal digits with "," between groups of three: 1234567 -> "1,234,567".
std::string app_format_grouped(uint64_t value);

// A shown value cut to 1500 characters (code points) followed by " …".
std::string app_cut_value(std::string_view value);

// A figure's title as the page shows it: a word the figure planner cut in
// the middle ("(1 for un... varies") is left out whole and the cut marked
// with "…" ("(1 for … varies"); a title cut inside its first word keeps the
// piece ("Concentra…").
std::string app_figure_title(std::string_view title);

// The size a figure is shown at in an available width: its own size (the
// texture's, drawn at kFigureScale pixels per unit, over kFigureScale), or
// narrower to fit; never larger, so its text stays the size of the page's.
// At least 1 x 1.
ImVec2 app_figure_size(float available, uint32_t texture_width, uint32_t texture_height);

// The question as its card echoes it: trimmed, and cut to 300 characters
// followed by "…" when longer.
std::string app_question_echo(std::string_view question);

// What "Copy" puts on the clipboard: the full value, then " unit" when there
// is one. The page hands it the line as its person reads it
// (compute_line_with_mark: "0,5 mL" on a decimal-comma computer).
std::string app_copy_text(const AnswerLine& line);

// Writes the numbers the window put in the form's boxes (the worked
// example's, a question's, a button's) with the decimal mark the page is
// read with (written_decimal_mark): "0,5" where decimals are written with a
// comma. A box the person typed in, and a text with a decimal comma
// already, keep their text.
void app_write_window_numbers(InputForm& form);

// floor(width / cell), kept within [1, most]; 1 for an undefined width.
int app_cells_per_row(float width, float cell, int most);

// A form cell's line split between the value box and the unit box beside it.
struct FieldWidths {
  float value;
  float unit;
};

// The boxes of a cell `available` wide whose unit text is `unit_text` wide,
// each box with `padding` inside on both sides: the unit box wide enough to
// show its whole text with the caret after it ("µmol/(L*min)", never cut to
// "µmol/(L*m"), at least kUnitBoxWidth; the value box the rest of the line,
// at least kLeastValueBoxWidth, for which a very long unit is narrowed and
// scrolls in its box.
inline constexpr float kUnitBoxWidth = 84.0f;
inline constexpr float kLeastInputCellWidth = 330.0f;  // the form's grid puts no cell narrower
inline constexpr float kLeastValueBoxWidth = 60.0f;
FieldWidths app_field_widths(float available, float unit_text, float padding);

// The page column: its width and the space on its left.
struct PageColumn {
  float width;
  float left;
};
PageColumn app_page_column(float available_width);

// The "Find" drop-down of a form that lets the user choose the quantity to
// find: the text it shows ("V1 — volume of stock" for the target's row, the
// target text itself when no row has that name, empty without a target) and
// its entries, one "name — meaning" per row in order.
std::string app_target_shown(const InputForm& form);
std::vector<std::string> app_target_entries(const InputForm& form);

// The positions of the rows the input grid shows: every row but the target's.
std::vector<size_t> app_visible_rows(const InputForm& form);

// "A = 1 mM, B = 2" for the values read from a question.
std::string app_read_values_text(std::span<const ReadValue> values);

// The reading's hit followed by its alternatives, without the page's capability.
std::vector<const SearchHit*> app_other_readings(const QuestionReading& reading,
                                                 std::string_view model_id, std::string_view key);

}  // namespace qd::desktop
