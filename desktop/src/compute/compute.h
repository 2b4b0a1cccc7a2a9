// compute.h: the desktop's compute step. A filled InputForm becomes a JSON
// request for the engine, the engine's answer text becomes the display
// record ComputedAnswer, and a solved answer's figures come back drawn.
//
//   const ModelEntry& entry = data_model_table().front();
//   auto [answer, request] = compute_capability(entry, form);
//   // request: {"key":"cmb_absorbance_ratios","inputs":{"A260":"0.9",...},"target":null}
//   std::vector<RenderedFigure> figures;
//   if (answer.solved) figures = compute_draw_figures(entry.model, request, dark, 2.0f);
//
// Run compute_capability and then compute_draw_figures on one thread: the
// figure step finds the solved Answer in that thread's last-Answer cell
// (compute_last_answer) and does not solve again. Both run on worker threads only; neither fails.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "compute/answer_line.h"
#include "data/data.h"
#include "platform/figure_raster.h"
#include "form/form.h"
#include "form/form_reading.h"
#include "ask/ask.h"
#include "json/json.h"
#include "pack/pack.h"
#include "solve/engine.h"

namespace qd::desktop {

// The desktop's reading of one engine answer. lines, equation, assumptions
// and explanation are filled only when solved.
struct ComputedAnswer {
  std::string outcome;  // "INTERNAL_ERROR" when the answer text has no string outcome
  std::string message;
  std::vector<AnswerLine> lines;
  // One per line: its value and unit as the engine gave them, in SI
  // ("5e-07 m^3"), where the line shows them in the user's unit
  // (compute_units.h); empty where it shows the engine's own.
  std::vector<std::string> lines_in_si;
  std::string equation;  // "{name}: {equation}", or the name alone
  std::vector<std::string> assumptions;
  std::optional<std::string> explanation;
  double elapsed_ms = 0.0;  // the engine's time for the request, reading and writing included
  bool solved = false;      // outcome is exactly "SOLVED"

  friend bool operator==(const ComputedAnswer&, const ComputedAnswer&) = default;
};

// Image pixels per SVG unit of the window's figures: drawn at twice their
// size, they stay sharp on a screen of two pixels per point and are shown at
// most at their own size (the figures' text then no larger than the page's).
inline constexpr float kFigureScale = 2.0f;

// A figure of an answer with its drawn image. The image is shared: copies of
// a RenderedFigure, on any thread, hold the same pixels, which nobody
// changes once drawn.
struct RenderedFigure {
  std::string slug;
  std::string title;
  std::string caption;
  std::string svg;  // as the engine wrote it, for drawing again in another theme
  std::shared_ptr<const FigureImage> image;  // null when the SVG cannot be drawn
};

// The request text of a form: every row with a value that is not the
// target's, in the form's order, each value a JSON string ("0.9", or
// "0.9 mM" when the row's kind has a unit and a unit is given).
std::string compute_request_text(const InputForm& form);
// The same of a form already read (form_read): each number or list is sent
// as its one reading read it ("13,000" as 13000, "10" in mM as "10
// mmol/L"), any other value as typed.
std::string compute_request_text(const InputForm& form, const FormReading& read);

// The calling thread's last-Answer cell, which compute_capability fills and
// compute_draw_figures reads (request.h): empty at the thread's first use,
// dropped with the thread.
std::optional<LastAnswer>& compute_last_answer();

// Solves the form through the engine: the answer and the request text it was
// computed from. Fills this thread's last-Answer cell for the figure step.
// `solved`, the question reader's Answer, is taken without a solve when the
// form's request is the very request it answered (its elapsed time is then
// the reader's solve's); otherwise the form is solved.
// Each row is read once (form_read); `observer`, when given, is told of
// each reading.
std::pair<ComputedAnswer, std::string> compute_capability(const ModelEntry& entry,
                                                          const InputForm& form,
                                                          const AskSolved* solved = nullptr,
                                                          const FormReadingObserver* observer = nullptr);

// The answer text read into a ComputedAnswer (all but elapsed_ms), with the
// details of a solved one from compute_answer_details, and a refusal said in
// the form's words where the form can name what to mend (form_words.h).
ComputedAnswer compute_read_answer(std::string_view answer_text, const InputForm& form,
                                   const FormReading& read, const ModelEntry& entry);

// Fills lines, equation, assumptions and explanation of `out` from a solved
// answer object. The capability's outputs and explanation templates come
// from the entry's model index, when the entry is this program's model.
void compute_answer_details(const JsonValue& answer, const InputForm& form, const FormReading& read,
                            const ModelEntry& entry, ComputedAnswer& out);
// The same with the capability's records given (either may be null).
void compute_answer_details(const JsonValue& answer, const InputForm& form, const FormReading& read,
                            const CapData* cap, const Explain* explain, ComputedAnswer& out);

// How a sent row's value text stands in an explanation's inputs: a whole
// number keeps all its digits, a finite decimal becomes a number, "true" or
// "false" a boolean for a "boolean" row, anything else (lists, words) the
// text itself.
JsonValue compute_explain_input_value(std::string_view value_text, std::string_view type);

// The figures of the request's answer, each drawn at `scale` pixels per SVG
// unit in the dark or light theme. A figure whose SVG cannot be drawn stays
// in the list without an image. Empty when there is nothing to draw. The
// figures write decimals with `convention`'s mark (a point where it says
// none).
// The convention the figures of `form`'s answer write their numbers in:
// the system's where the window writes the page's decimals with a comma
// (written_decimal_mark), none (a point) otherwise.
NumberConvention compute_figure_convention(const InputForm& form);

std::vector<RenderedFigure> compute_draw_figures(const Model& (*model)(),
                                                 std::string_view request_text, bool dark,
                                                 float scale, NumberConvention convention = {});

}  // namespace qd::desktop
