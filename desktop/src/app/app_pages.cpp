// app_pages.cpp: the central page: its scrolling, centred column; the page
// body with the cards of a capability page (header, form, answer,
// explanation, figures) acting on their requests at the end of the frame;
// the home and model pages; the question cards; the About window's text.
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/app_ui.h"
#include "compute/compute_units.h"
#include "form/form_reading.h"
#include "platform/desktop_version.h"
#include "platform/number_convention.h"
#include "math/math_tree.h"
#include "math/math_widget.h"
#include "text/ascii.h"
#include "text/decimal_mark.h"
#include "text/unicode_text.h"
#include "platform/text_wrap.h"

namespace qd::desktop {

namespace {

// --- text of several runs ---------------------------------------------------------------

struct Run {
  // The characters are not owned here. Dear ImGui turns them into vertices during AddText, so the
  // string behind the view may go once runs_label has returned, but not before.
  std::string_view text;
  FontFamily family;
  // The size before fonts_em_scale is applied; runs_label multiplies the two to get the size it
  // measures and draws with.
  float em;
  ImU32 colour;
};

// Lays the runs out as one paragraph wrapped at `wrap_width`, each line's
// runs on one baseline, breaking at blanks (and inside a word only when the
// word alone is wider than a line). The paragraph is one item.
void runs_label(const std::vector<Run>& runs, float wrap_width) {
  // One stretch of a run on one line. Pieces are collected first and drawn later, because a line's
  // baseline is known only when the tallest run on it has been placed.
  struct Piece {
    ImFont* font;
    float size;
    ImU32 colour;
    const char* begin;
    const char* end;
    // Measured from the paragraph's left edge; the screen position is added when the piece is
    // drawn.
    float x;
    // An index and not a pointer, since the vector of lines can move its elements as it grows.
    size_t line;
    float ascent;
  };
  struct Line {
    float ascent = 0.0f;
    float descent = 0.0f;
  };
  // A caller may pass less than nothing: result_line takes 60 off the available width. The floor
  // of 1 keeps the comparisons below meaningful.
  wrap_width = std::max(wrap_width, 1.0f);
  std::vector<Piece> pieces;
  // The paragraph starts with one line, so lines.back() is valid from the first piece on, and a
  // paragraph without text still has a line to measure.
  std::vector<Line> lines(1);
  float x = 0.0f;
  float widest = 0.0f;
  for (const Run& run : runs) {
    ImFont* font = ui::family_font(run.family);
    const float size = run.em * fonts_em_scale(*font);
    // The font's metrics are for its own FontSize and are scaled to the size drawn. A font that
    // reports no size gets a scale of 1 instead of a division by zero.
    const float scale = font->FontSize > 0.0f ? size / font->FontSize : 1.0f;
    const float ascent = font->Ascent * scale;
    // The descent is what the size leaves below the ascent: at size 16 with an ascent of 12.5 it
    // is 3.5. It is held at zero for a font whose ascent is larger than its size.
    const float descent = std::max(size - ascent, 0.0f);
    auto place = [&](const char* b, const char* e, float w) {
      if (b == e) return;
      pieces.push_back(Piece{font, size, run.colour, b, e, x, lines.size() - 1, ascent});
      // A line grows to the largest ascent and the largest descent on it, which may come from
      // different runs. A run placed later can therefore still push down the baseline of pieces
      // already collected.
      Line& line = lines.back();
      line.ascent = std::max(line.ascent, ascent);
      line.descent = std::max(line.descent, descent);
      x += w;
      widest = std::max(widest, x);
    };
    auto width_of = [&](const char* b, const char* e) {
      return font->CalcTextSizeA(size, FLT_MAX, 0.0f, b, e).x;
    };
    const char* s = run.text.data();
    const char* const end = s + run.text.size();
    while (s < end) {
      const char* word_end = s;
      while (word_end < end && *word_end != ' ') ++word_end;
      // A token is a word with the blanks after it. A run that begins with a blank, as " = " does,
      // first gives a token with an empty word, so the blank stays on the current line and the
      // next word may wrap.
      const char* token_end = word_end;
      while (token_end < end && *token_end == ' ') ++token_end;
      const float word_width = width_of(s, word_end);
      // The word is tested without its trailing blanks. With a wrap width of 100 and x at 65, a
      // word of 35 stays (100 is not over 100) and its blank may hang past the edge, while a word
      // of 38 gives 103 and starts a new line.
      if (x > 0.0f && x + word_width > wrap_width && word_end > s) {
        lines.emplace_back();
        x = 0.0f;
      }
      // The exact comparison with zero holds because x is set to 0.0f at each line start. A long
      // word met in the middle of a line has just been moved to a fresh one by the test above, so
      // it is cut from the line's beginning.
      if (x == 0.0f && word_width > wrap_width) {
        // A word wider than a line: the first piece that the wrapping rule
        // allows (never cutting a number), then the rest.
        const std::string_view word(s, static_cast<size_t>(word_end - s));
        const char* p = s + text_wrap_word_piece(word, wrap_width, [&](std::string_view piece) {
          return width_of(piece.data(), piece.data() + piece.size());
        });
        place(s, p, width_of(s, p));
        s = p;
        // A new line is opened only if part of the word is left. When the piece was the whole
        // word, the blanks after it and the next word are measured against the same line.
        if (s < word_end) {
          lines.emplace_back();
          x = 0.0f;
        }
        // The rest of the word goes through the same tests again, so it is cut once more or, when
        // it fits, placed with its trailing blanks. The loop moves on because each piece takes at
        // least some of the word.
        continue;
      }
      place(s, token_end, width_of(s, token_end));
      s = token_end;
    }
  }

  const ImVec2 origin = ImGui::GetCursorScreenPos();
  // Second pass: the heights are final now, so each line's top is the sum of the heights above it.
  // Lines of 20 and 24 put the third line's top at 44.
  std::vector<float> tops(lines.size(), 0.0f);
  float height = 0.0f;
  for (size_t i = 0; i < lines.size(); ++i) {
    tops[i] = height;
    height += lines[i].ascent + lines[i].descent;
  }
  ImDrawList* draw = ImGui::GetWindowDrawList();
  for (const Piece& piece : pieces) {
    // AddText takes the top of the text, so each piece starts its own ascent above the shared
    // baseline. On a line with ascents of 12 and 15 the smaller text starts 3 lower.
    const float baseline = origin.y + tops[piece.line] + lines[piece.line].ascent;
    draw->AddText(piece.font, piece.size, ImVec2(origin.x + piece.x, baseline - piece.ascent),
                  piece.colour, piece.begin, piece.end);
  }
  // Drawing through the draw list moves no cursor and makes no item. This Dummy reserves the space
  // and is the item that a hover text or GetItemRectMax after the call refers to; it is at least 1
  // by 1 even without text.
  ImGui::Dummy(ImVec2(std::max(widest, 1.0f), std::max(height, 1.0f)));
}

// --- small pieces -----------------------------------------------------------------------

std::string_view page_model_id(const CapabilityPage& page) {
  // A page without a model entry belongs to the program's own model, kModelId. The comparisons
  // with readings and the header's heading use this one answer.
  return page.model_entry != nullptr ? page.model_entry->id : kModelId;
}

void italic_question(std::string_view question, ImU32 muted) {
  // DejaVu has no sans italic; the serif italic face gives the slant.
  ui::label("Your question: " + app_question_echo(question), muted,
            FontFamily::MathItalic, ui::kBodyText);
}

// A link in a row that wraps; returns whether it was clicked.
bool flow_link(ui::FlowRow& row, const char* id, std::string_view text, ImU32 colour, float em) {
  // The row is told the width before the link is drawn, measured with the same family and size. A
  // text wider than the region is counted as no wider than the region.
  row.before(std::min(ui::text_width(text, FontFamily::Proportional, em),
                     ImGui::GetContentRegionAvail().x));
  return ui::link(id, text, colour, FontFamily::Proportional, em);
}

void flow_label(ui::FlowRow& row, std::string_view text, ImU32 colour, FontFamily family, float em) {
  row.before(std::min(ui::text_width(text, family, em), ImGui::GetContentRegionAvail().x));
  ui::label(text, colour, family, em);
}

// --- capability page cards --------------------------------------------------------------

// `stale`: the answer is to other inputs than the form shows, and its
// digits are not copied until the next compute.
// `in_si`: the value as the engine gave it, where the line shows another unit.
// `mark`: the decimal mark the person reads numbers with; the line, its
// hover text and its Copy are written with it, Copy at the click.
void result_line(const AnswerLine& engine_line, std::string_view in_si, const Palette& palette, bool stale,
                 char mark) {
  // A copy with the person's decimal mark. Everything below reads this copy, so the shown value,
  // the hover text and the copied text agree on the mark.
  const AnswerLine line = compute_line_with_mark(engine_line, mark);
  const ImVec2 start = ImGui::GetCursorScreenPos();
  const float available = ImGui::GetContentRegionAvail().x;
  const std::string shown = app_cut_value(line.shown_value);
  // The blank in front is part of the run, so runs_label can break between value and unit and
  // carry the unit over to the next line.
  const std::string unit = line.unit.empty() ? std::string() : " " + line.unit;
  std::vector<Run> runs = {
      {line.symbol, FontFamily::Monospace, 17.0f, palette.accent},
      {" = ", FontFamily::Monospace, 17.0f, palette.muted},
      {shown, FontFamily::Bold, 19.0f, palette.text},
  };
  if (!unit.empty()) runs.push_back({unit, FontFamily::Proportional, 16.0f, palette.text});
  // The value as the engine gave it, in SI, beside the one in the user's unit.
  // A run holds a view of its text: the text lives as long as the runs.
  const std::string si_text =
      in_si.empty() ? std::string() : "   (" + text_with_decimal_mark(in_si, mark) + ")";
  if (!si_text.empty()) runs.push_back({si_text, FontFamily::Proportional, 14.0f, palette.muted});
  // The outputs that only repeat this value in a fixed unit, by name.
  std::string twins_text;
  // The first twin brings the opening words and the later ones a comma: twins a and b give "
  // also a, b".
  for (const std::string& twin : line.twins) twins_text += (twins_text.empty() ? "   also " : ", ") + twin;
  if (!twins_text.empty()) runs.push_back({twins_text, FontFamily::Monospace, 14.0f, palette.muted});
  // The 60 taken off keeps the wrapped text clear of the Copy button, which is drawn over the same
  // rows at the right edge.
  runs_label(runs, available - 60.0f);
  ui::hover_text(line.full_value);
  float bottom = ImGui::GetItemRectMax().y;

  {
    ui::FontScope small(FontFamily::Proportional, ui::kSmallText);
    const float width = ImGui::CalcTextSize("Copy").x + 2.0f * ImGui::GetStyle().FramePadding.x;
    // The button goes back up to the paragraph's first line, with its right edge on the right edge
    // of the region. The width is computed in the small font that is in force while the button is
    // drawn.
    ImGui::SetCursorScreenPos(ImVec2(start.x + available - width, start.y));
    ImGui::BeginDisabled(stale);
    if (ImGui::SmallButton("Copy")) ImGui::SetClipboardText(app_copy_text(line).c_str());
    ImGui::EndDisabled();
  }
  if (stale) {
    // Dear ImGui reports a disabled item as not hovered unless asked with this flag, and the hint
    // is needed just when the button is disabled.
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) {
      ui::tooltip(kStaleCopyHint);
    }
  } else {
    ui::hover_text("Copy every digit");
  }
  bottom = std::max(bottom, ImGui::GetItemRectMax().y);
  // Text and button overlap in height, so the cursor returns to the start and one Dummy covers
  // both. If the text ends 40 below the start and the button 18, the next label begins below 40.
  ImGui::SetCursorScreenPos(start);
  ImGui::Dummy(ImVec2(std::max(available, 1.0f), bottom - start.y));

  if (!line.meaning.empty()) {
    ui::label(line.meaning, palette.muted, FontFamily::Proportional, ui::kSmallText);
  }
  if (!line.note.empty()) {
    ui::label(text_with_decimal_mark(line.note, mark), palette.accent, FontFamily::Proportional, ui::kSmallText);
  }
}

void figure_card(const FigureEntry& entry, const Palette& palette, float width, bool faded) {
  ui::Frame card(ui::card_look(palette), width);
  ui::label(app_figure_title(entry.figure.title), palette.text, FontFamily::Bold, 15.0f);
  if (entry.texture == nullptr) {
    ui::label("This figure could not be drawn.", palette.bad);
  } else {
    const float available = ImGui::GetContentRegionAvail().x;
    // The size comes from the available width and the texture's own width and height; the next
    // line splits the width left over equally on both sides, and never moves the image to the
    // left.
    const ImVec2 size = app_figure_size(available, entry.texture->width(), entry.texture->height());
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max((available - size.x) * 0.5f, 0.0f));
    const ImVec4 tint(1.0f, 1.0f, 1.0f, faded ? 0.35f : 1.0f);
    ImGui::Image(entry.texture->id(), size, ImVec2(0, 0), ImVec2(1, 1), tint);
  }
  if (!entry.figure.caption.empty()) {
    ui::label(entry.figure.caption, palette.muted, FontFamily::Proportional, ui::kSmallText);
  }
}

// --- question cards ---------------------------------------------------------------------

// The decimal mark the question's card writes numbers with: the question is
// the person's writing, read on this system.
char question_mark(const App& app) {
  return written_decimal_mark(reading_context_of(app.question_text, app.services.number_convention));
}

// The card of a question no capability reads; returns the chosen capability.
std::optional<SearchHit> unread_question_card(const App& app, const UnreadQuestion& unread,
                                              const Palette& palette, float width) {
  std::optional<SearchHit> chosen;
  ui::Frame card(ui::card_look(palette), width);
  ui::label("Not read", palette.text, FontFamily::Bold, ui::kBodyText);
  italic_question(app.question_text, palette.muted);
  ui::label(text_with_decimal_mark(unread.message, question_mark(app)), palette.bad);
  if (!unread.closest.empty()) {
    ui::FlowRow row;
    flow_label(row, "Closest capabilities:", palette.muted, FontFamily::Proportional, ui::kSmallText);
    for (size_t i = 0; i < unread.closest.size(); ++i) {
      const SearchHit& hit = unread.closest[i];
      // The links share one id text, so the index on the ID stack is what tells them apart.
      ImGui::PushID(static_cast<int>(i));
      if (flow_link(row, "##closest", hit.title + " (" + hit.model_display + ")", palette.accent,
                    ui::kSmallText)) {
        // The hit is kept by value, because page_body drops the unread question, and its list of
        // closest hits with it, before it opens the capability.
        chosen = hit;
      }
      ImGui::PopID();
    }
  }
  return chosen;
}

// The card that shows how the question was read; returns the reading chosen.
std::optional<CapabilityRef> reading_card(const App& app, const QuestionReading& reading,
                                          const CapabilityPage& page, const Palette& palette,
                                          float width) {
  std::optional<CapabilityRef> chosen;
  const std::string_view model = page_model_id(page);
  // True when the page shows the reading picked first. On a page reached through an alternative it
  // is false: the card then says "(your choice)" and leaves out the message and the inputs, which
  // belong to the first reading.
  const bool main = reading.hit.model == model && reading.hit.key == page.capability_id;
  ui::Frame card(ui::card_look(palette), width);
  {
    ui::FlowRow row;
    flow_label(row, "Read as:", palette.text, FontFamily::Bold, ui::kBodyText);
    flow_label(row, page.title, palette.accent, FontFamily::Bold, ui::kBodyText);
    if (!main) flow_label(row, "(your choice)", palette.muted, FontFamily::Proportional, ui::kSmallText);
  }
  italic_question(app.question_text, palette.muted);
  const char mark = question_mark(app);
  if (main && !reading.answered && !reading.message.empty()) {
    ui::label(text_with_decimal_mark(reading.message, mark), palette.bad);
  }
  if (main && !reading.inputs.empty()) {
    ui::label(text_with_decimal_mark(
                  "Read from the question: " + app_question_echo(app_read_values_text(reading.inputs)) + ".", mark),
              palette.muted, FontFamily::Proportional, ui::kSmallText);
  }
  const std::vector<const SearchHit*> others = app_other_readings(reading, model, page.capability_id);
  if (!others.empty()) {
    ui::FlowRow row;
    flow_label(row, "Or read as:", palette.muted, FontFamily::Proportional, ui::kSmallText);
    for (size_t i = 0; i < others.size(); ++i) {
      const SearchHit& hit = *others[i];
      // The model is named only where it differs from the page's, since titles alone are clear
      // within one model.
      const std::string text =
          hit.model == model ? hit.title : hit.title + " (" + hit.model_display + ")";
      ImGui::PushID(static_cast<int>(i));
      if (flow_link(row, "##other", text, palette.accent, ui::kSmallText)) {
        chosen = CapabilityRef{std::string(hit.model), hit.key};
      }
      ImGui::PopID();
    }
  }
  return chosen;
}

// --- home and model pages ---------------------------------------------------------------

void model_header(App& app, const Palette& palette, std::string_view model_id) {
  const IndexModel* model = data_catalogue_model(model_id);
  // An id the catalogue does not know draws nothing at all, neither header nor topics.
  if (model == nullptr) return;
  const float width = ImGui::GetContentRegionAvail().x;
  {
    ui::Frame card(ui::card_look(palette), width);
    ui::label(ui::upper(model->field), palette.muted, FontFamily::Bold, 11.5f);
    ui::label(model->display, palette.text, FontFamily::Bold, 26.0f);
    ui::label(model->summary, palette.muted);
    ui::label(std::to_string(data_model_capability_count(*model)) + " capabilities in " +
                  std::to_string(model->topics.size()) + " topics \u00b7 model data version " + model->version,
              palette.accent, FontFamily::Proportional, ui::kSmallText);
  }
  ui::space(10.0f);

  const int per_row = app_cells_per_row(ImGui::GetContentRegionAvail().x, 360.0f, 3);
  // A click is noted while the cards are drawn and acted on after the loop, when the ID stack is
  // balanced again and the topics are no longer being walked.
  std::optional<std::string> clicked;
  ImGui::PushID("topics");
  // One pass draws one row. With 7 topics and 3 to a row, first takes 0, 3 and 6.
  for (size_t first = 0; first < model->topics.size(); first += static_cast<size_t>(per_row)) {
    ImGui::PushID(static_cast<int>(first));
    ui::columns(per_row, [&](int column, float column_width) {
      const size_t index = first + static_cast<size_t>(column);
      // Leaves the cell empty, not the loop. In the last row of 7 topics the columns give 6, 7 and
      // 8, and the last two have no topic.
      if (index >= model->topics.size()) return;
      const IndexTopic& topic = model->topics[index];
      ui::Frame card(ui::card_look(palette), column_width);
      ui::label(topic.name, palette.text, FontFamily::Bold, 15.0f);
      ui::space(2.0f);
      for (const CapabilityTriple& cap : topic.caps) {
        ImGui::PushID(cap.id.c_str());
        if (ui::link("##cap", cap.title, palette.accent)) clicked = cap.id;
        ImGui::PopID();
      }
    });
    ImGui::PopID();
    ui::space(6.0f);
  }
  ImGui::PopID();
  if (clicked) app_open_capability(app, model_id, *clicked, true);
}

// --- the page body ----------------------------------------------------------------------

void capability_page_body(float width, App& app, const Palette& palette) {
  CapabilityPage* page = app_capability_page(app);
  if (page == nullptr) return;
  // Taken out of the app so the focus is asked for in a single frame; left in place, it would pull
  // the focus back to that field on every frame. Without a capability page the function has
  // already returned and the request waits.
  const std::optional<std::string> focus_input = std::exchange(app.focus_input, std::nullopt);
  const std::string_view model = page_model_id(*page);

  std::optional<CapabilityRef> chosen_reading;
  // The card is shown only if the question was read, the reading was last applied to this very
  // capability, and that capability is the first reading or one of its alternatives. Opening
  // another capability by hand thus hides the card without clearing the reading.
  const bool reading_here =
      app.reading && app.reading_capability && app.reading_capability->model == model &&
      app.reading_capability->key == page->capability_id &&
      ((app.reading->hit.model == model && app.reading->hit.key == page->capability_id) ||
       std::any_of(app.reading->alternatives.begin(), app.reading->alternatives.end(),
                   [&](const SearchHit& hit) {
                     return hit.model == model && hit.key == page->capability_id;
                   }));
  if (reading_here) {
    chosen_reading = reading_card(app, *app.reading, *page, palette, width);
    ui::space(10.0f);
  }

  app_ui_capability_header(*page, palette, width);
  ui::space(10.0f);

  // The form only fills in these requests; they are carried out at the end of the function, so the
  // form, the answer and the figures of one frame show the same state.
  FormRequests requests;
  {
    ui::Frame card(ui::card_look(palette), width);
    app_ui_capability_form(page->capability_id, page->form, page->computing, palette.muted,
                           palette.accent, focus_input, requests);
  }
  ui::space(10.0f);

  // An answer to other inputs than the form shows is set aside until the
  // next compute: faded, under a line that says why.
  const bool stale = app_answer_stale(*page);
  const Palette shown = stale ? app_faded_palette(palette) : palette;
  if (stale) {
    ui::label(kStaleAnswerMark, palette.accent, FontFamily::Bold, ui::kBodyText);
  }
  if (page->answer) {
    // The answer's numbers are written with the decimal mark the page is read with.
    const char mark = written_decimal_mark(form_reading_context(page->form));
    app_ui_answer(*page->answer, shown, width, stale, mark);
    ui::space(10.0f);
    // An explanation is drawn for a solved answer only. It gets its decimal mark here, since
    // app_ui_explanation writes its text as it comes.
    if (page->answer->solved && page->answer->explanation) {
      app_ui_explanation(text_with_decimal_mark(*page->answer->explanation, mark), shown, width);
      ui::space(10.0f);
    }
  }
  if (!page->figures.empty()) {
    ui::section_heading("Figures for these inputs", shown.muted);
    // Figures stay in view while the answer is stale, with their images tinted to 35% opacity.
    app_ui_figure_columns(page->figures, shown, stale);
  } else if (page->answer && page->answer->solved && !page->computing) {
    ui::label("No figure is drawn for these inputs.", shown.muted, FontFamily::Proportional,
              ui::kSmallText);
  }

  // The requests of the cards, now that the whole page is laid out.
  if (requests.reset) app_restore_worked_example(page->form);
  if (requests.compute || requests.reset) app_start_compute(app);
  // Left until after the last use of the page pointer, since choosing another reading changes
  // which capability the app shows.
  if (chosen_reading) app_select_capability(app, chosen_reading->model, chosen_reading->key);
  ui::space(24.0f);
}

void page_body(float width, App& app, const Palette& palette) {
  if (app.unread_question) {
    const std::optional<SearchHit> chosen =
        unread_question_card(app, *app.unread_question, palette, width);
    ui::space(10.0f);
    if (chosen) {
      // The question is cleared first, so its card is gone from the next frame on; the hit in
      // chosen does not depend on it.
      app.unread_question.reset();
      app_open_capability(app, chosen->model, chosen->key, true);
    }
  }
  if (std::holds_alternative<std::unique_ptr<CapabilityPage>>(app.page)) {
    capability_page_body(width, app, palette);
    return;
  }
  const ModelPage* model_page = std::get_if<ModelPage>(&app.page);
  // A page that is neither a capability page nor a model page, such as the home page, shows the
  // program's own model.
  model_header(app, palette, model_page != nullptr ? model_page->model_id : kModelId);
  ui::space(24.0f);
}

}  // namespace

void app_ui_capability_header(const CapabilityPage& page, const Palette& palette, float width) {
  ui::Frame card(ui::card_look(palette), width);
  const std::string_view model_id = page_model_id(page);
  const IndexModel* model = data_catalogue_model(model_id);
  // A model that is not in the catalogue is headed by its bare id.
  const std::string display = model != nullptr ? model->display : std::string(model_id);
  ui::label(ui::upper(display + " \u00b7 " + page.topic), palette.muted, FontFamily::Bold, 11.5f);
  ui::label(page.title, palette.text, FontFamily::Bold, 24.0f);
  const CapData* cap = page.cap_data;
  // Without capability data the card ends after the heading and title.
  if (cap == nullptr) return;

  if (!cap->eq.empty() || cap->math) {
    ui::space(4.0f);
    ui::FrameLook look;
    look.fill = palette.inset;
    look.border = palette.border;
    look.rounding = 8.0f;
    look.left = look.right = 14.0f;
    look.top = look.bottom = 10.0f;
    // The box lives until the end of this block, so the purpose and the conditions below are drawn
    // in the outer card again.
    ui::Frame box(look, ImGui::GetContentRegionAvail().x);
    std::vector<MathEqRun> runs;
    runs.reserve(cap->eq.size());
    for (const EqRun& run : cap->eq) runs.push_back(MathEqRun{run.text, run.style});
    // Both forms are handed over: the tree, or null when there is none, and the plain runs, which
    // may be empty.
    math_ui_equation_block(cap->math ? &*cap->math : nullptr, runs, palette.text);
  }
  if (!cap->purpose.empty()) {
    ui::space(4.0f);
    ui::label(cap->purpose);
  }
  if (!cap->conditions.empty()) {
    ui::space(4.0f);
    ui::section_heading("Holds when", palette.muted);
    for (size_t i = 0; i < cap->conditions.size(); ++i) {
      const JsonValue* tree = nullptr;
      // cond_math may be shorter than the list of conditions or hold nulls. A tree is passed on
      // only if it exists and math_check_tree reports nothing; otherwise the row gets a null tree
      // and the condition's text.
      if (i < cap->cond_math.size() && !cap->cond_math[i].is_null() &&
          !math_check_tree(cap->cond_math[i]).has_value()) {
        tree = &cap->cond_math[i];
      }
      ImGui::PushID(static_cast<int>(i));
      math_ui_condition_row(palette.text, palette.accent, tree, cap->conditions[i]);
      ImGui::PopID();
    }
  }
}

void app_ui_answer(const ComputedAnswer& answer, const Palette& palette, float width, bool stale, char mark) {
  ui::Frame card(ui::card_look(palette), width);
  ui::label(app_answer_heading(answer.outcome), answer.solved ? palette.good : palette.bad,
            FontFamily::Bold, 17.0f);
  // An answer that was not solved shows its heading and message and nothing else: no lines, no
  // assumptions and no time.
  if (!answer.solved) {
    ui::label(text_with_decimal_mark(answer.message, mark), palette.text);
    return;
  }
  for (size_t i = 0; i < answer.lines.size(); ++i) {
    ui::FrameLook look;
    look.fill = palette.inset;
    look.rounding = 8.0f;
    look.left = look.right = 12.0f;
    look.top = look.bottom = 8.0f;
    ImGui::PushID(static_cast<int>(i));
    {
      ui::Frame box(look, ImGui::GetContentRegionAvail().x);
      // The SI values are matched to the lines by index. A line beyond the end of that list gets
      // an empty view, and result_line then leaves out the bracketed value.
      result_line(answer.lines[i], i < answer.lines_in_si.size() ? answer.lines_in_si[i] : std::string_view(),
                  palette, stale, mark);
    }
    ImGui::PopID();
    ui::space(2.0f);
  }
  if (!answer.equation.empty()) {
    ui::label(answer.equation, palette.muted, FontFamily::Proportional, ui::kSmallText);
  }
  if (!answer.assumptions.empty()) {
    ui::label(text_with_decimal_mark("Assumes: " + text_join(answer.assumptions, "; "), mark), palette.muted,
              FontFamily::Proportional, ui::kSmallText);
  }
  ui::label(text_with_decimal_mark("Computed in " + app_format_elapsed(answer.elapsed_ms) + " on this computer.", mark),
            palette.muted, FontFamily::Proportional, ui::kSmallText);
}

void app_ui_explanation(const std::string& explanation, const Palette& palette, float width) {
  ui::Frame card(ui::card_look(palette), width);
  ui::label("What this means", palette.text, FontFamily::Bold, 17.0f);
  ui::label(explanation, palette.text);
}

void app_ui_figure_columns(const std::vector<FigureEntry>& figures, const Palette& palette,
                           bool faded) {
  // Two figures side by side from 900 points on.
  const int per_row = app_cells_per_row(ImGui::GetContentRegionAvail().x, 450.0f, 2);
  ImGui::PushID("figures");
  for (size_t first = 0; first < figures.size(); first += static_cast<size_t>(per_row)) {
    ImGui::PushID(static_cast<int>(first));
    ui::columns(per_row, [&](int column, float width) {
      const size_t index = first + static_cast<size_t>(column);
      // The last row may have fewer figures than columns: 3 figures with 2 to a row leave the cell
      // with index 3 empty.
      if (index < figures.size()) figure_card(figures[index], palette, width, faded);
    });
    ImGui::PopID();
    ui::space(8.0f);
  }
  ImGui::PopID();
}

void app_ui_central_page(App& app, const Palette& palette) {
  if (ImGui::BeginChild("##quendra_page_scroll", ImVec2(0.0f, 0.0f), false)) {
    // Inside the test, so a request made while the child is not drawn stays set until a frame that
    // draws it.
    if (app.scroll_to_top) {
      ImGui::SetScrollY(0.0f);
      app.scroll_to_top = false;
    }
    const PageColumn column = app_page_column(ImGui::GetContentRegionAvail().x);
    const float width = std::max(column.width, 1.0f);
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + column.left);
    // The group makes its starting position the left edge for every new line in it, which keeps
    // the whole page in the column; moving the cursor alone would shift the first item only.
    ImGui::BeginGroup();
    {
      // Takes the right edge in screen coordinates: a column that starts at 300 and is 900 wide
      // ends at 1200. The scope closes before the group does.
      ui::Narrow narrow(ImGui::GetCursorScreenPos().x + width);
      page_body(width, app, palette);
    }
    ImGui::EndGroup();
  }
  // Dear ImGui wants EndChild after every BeginChild, whatever BeginChild returned.
  ImGui::EndChild();
}

void app_ui_about(ImU32 muted, ImU32 accent) {
  ui::label(data_window_title(), accent, FontFamily::Bold, 24.0f);
  ui::label("Version " + std::string(desktop_version()));
  const std::vector<IndexModel>& models = data_catalogue();
  uint64_t capabilities = 0;
  for (const IndexModel& model : models) capabilities += data_model_capability_count(model);
  // With exactly one model its topics and version can be named. Any other number, none included,
  // takes the totals, so front() is not called on an empty list.
  if (models.size() == 1) {
    const IndexModel& model = models.front();
    ui::label(app_format_grouped(capabilities) + " capabilities in " +
              std::to_string(model.topics.size()) + " topics (model version " + model.version +
              "). Each Quendra model is a program of its own, for one field.");
  } else {
    ui::label(app_format_grouped(models.size()) + " models, " + app_format_grouped(capabilities) +
              " capabilities.");
  }
  ui::space(6.0f);
  ui::label("Everything is computed on this computer. The app makes no network connection.");
  ui::space(6.0f);
  ui::label("Keyboard: Ctrl+K search \u00b7 Enter compute \u00b7 \u2191 \u2193 choose a search result "
            "\u00b7 Esc clear the search",
            ImGui::GetColorU32(ImGuiCol_Text), FontFamily::Proportional, ui::kSmallText);
  ui::space(6.0f);
  // No address to write to: the help the program gives is in the program.
  ui::label("Help: every capability page shows its equation, its conditions and a worked example; "
            "run the program with --selftest to check every worked example on this computer.",
            ImGui::GetColorU32(ImGuiCol_Text), FontFamily::Proportional, ui::kSmallText);
  ui::label("Provided as is, without warranty of any kind.", muted, FontFamily::Proportional,
            ui::kSmallText);
}

}  // namespace qd::desktop
