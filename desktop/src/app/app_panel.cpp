// app_panel.cpp: the top bar (brand, question box, Ask, theme switch, About)
// and the navigation panel (search box, search results, the model's topics).
#include <imgui.h>
#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <string>

#include "app/app.h"
#include "app/app_ui.h"
#include "text/unicode_text.h"

namespace qd::desktop {

namespace {

const std::string kQuestionHint = "Ask in words, e.g. " + std::string(kQuestionExample);
constexpr const char* kSearchHint = "Search this model  (Ctrl+K)";
constexpr float kTopicTextSize = 13.5f;

// White space alone counts as blank, both for switching off the Ask button and for choosing
// between the search results and the topics.
bool panel_is_blank(std::string_view text) { return trim_white_space(text).empty(); }

float button_width(const char* text) {
  // The same sum Dear ImGui uses for a button: text plus padding on both sides, so 40 with a
  // padding of 8 gives 56. The argument true leaves out what follows "##", such as the "###theme"
  // of the theme switch.
  return ImGui::CalcTextSize(text, nullptr, true).x + 2.0f * ImGui::GetStyle().FramePadding.x;
}

// The selected search row's fill: the accent at 22% (dark) or 10% (light).
ImU32 selected_hit_fill(ImU32 accent, bool dark) {
  const float fraction = dark ? 0.22f : 0.10f;
  // Adding 0.5 rounds to the nearest step: 0.22 gives 56.6 and so 56, 0.10 gives 26. The next line
  // puts this in place of the accent's own alpha.
  const int alpha = static_cast<int>(255.0f * fraction + 0.5f);
  return (accent & ~IM_COL32_A_MASK) | (static_cast<ImU32>(alpha) << IM_COL32_A_SHIFT);
}

void search_results(App& app, const std::vector<SearchHit>& hits, const Palette& palette) {
  std::optional<size_t> clicked;
  for (size_t i = 0; i < hits.size(); ++i) {
    const SearchHit& hit = hits[i];
    const bool selected = i == app.search_selection;
    ui::FrameLook look;
    // Zero is a colour with no opacity, so rows that are not selected show the panel behind them.
    look.fill = selected ? selected_hit_fill(palette.accent, app.dark) : 0;
    look.rounding = 6.0f;
    look.left = look.right = 8.0f;
    look.top = look.bottom = 5.0f;
    ImGui::PushID(static_cast<int>(i));
    ui::Frame row(look, ImGui::GetContentRegionAvail().x);
    ui::label(hit.title, palette.text);
    ui::label(hit.model_display + " \u00b7 " + hit.topic, palette.muted,
              FontFamily::Proportional, ui::kSmallText);
    if (row.end("##hit")) clicked = i;
    // Acts on the last item, so it must follow row.end directly. The flag scrolls just far enough
    // to bring the selected row into view.
    if (selected && hits.size() > 1) ImGui::ScrollToItem(ImGuiScrollFlags_KeepVisibleEdgeY);
    ImGui::PopID();
  }
  if (clicked) {
    const SearchHit& hit = hits[*clicked];
    app_open_capability(app, hit.model, hit.key, true);
  }
}

void model_browser(App& app, const Palette& palette) {
  // Taken out at once, so a topic is forced open for one frame and the person can close it
  // afterwards.
  const std::optional<CapabilityRef> reveal = std::exchange(app.reveal_request, std::nullopt);
  std::optional<CapabilityRef> open_capability;
  if (const CapabilityPage* page = app_capability_page(app)) {
    const std::string_view model = page->model_entry != nullptr ? page->model_entry->id : kModelId;
    open_capability = CapabilityRef{std::string(model), page->capability_id};
  }
  const IndexModel* model = data_catalogue_model(kModelId);
  if (model == nullptr) return;

  const std::string overview =
      "Overview \u00b7 " + std::to_string(data_model_capability_count(*model)) + " capabilities";
  const bool overview_clicked =
      ui::link("##overview", overview, palette.accent, FontFamily::Proportional, ui::kSmallText);

  std::optional<CapabilityRef> clicked;
  ImGui::PushID(model->id.c_str());
  for (const IndexTopic& topic : model->topics) {
    ImGui::PushID(topic.name.c_str());
    const bool reveal_here =
        reveal && reveal->model == model->id &&
        std::any_of(topic.caps.begin(), topic.caps.end(),
                    [&](const CapabilityTriple& cap) { return cap.id == reveal->key; });
    bool open = false;
    {
      ui::FontScope font(FontFamily::Proportional, kTopicTextSize);
      ImGui::PushStyleColor(ImGuiCol_Text, palette.muted);
      // Always, because the tree node remembers a topic the person has closed, and the capability
      // to reveal would stay hidden in it.
      if (reveal_here) ImGui::SetNextItemOpen(true, ImGuiCond_Always);
      // NoTreePushOnOpen means no TreePop may follow; the rows are indented by hand instead. The
      // name goes through "%s" so that a percent sign in it is not read as a format.
      open = ImGui::TreeNodeEx("##topic",
                               ImGuiTreeNodeFlags_SpanAvailWidth | ImGuiTreeNodeFlags_NoTreePushOnOpen,
                               "%s", topic.name.c_str());
      ImGui::PopStyleColor();
    }
    if (open) {
      ImGui::Indent();
      ui::FontScope font(FontFamily::Proportional, kTopicTextSize);
      for (const CapabilityTriple& cap : topic.caps) {
        const bool selected = open_capability && open_capability->model == model->id &&
                              open_capability->key == cap.id;
        ImGui::PushID(cap.id.c_str());
        // A title wider than the panel ends in "…" at a word, whole on hover.
        const std::string shown = ui::cut_to_width(cap.title, ImGui::GetContentRegionAvail().x,
                                                   FontFamily::Proportional, kTopicTextSize);
        // The id comes from "###row" alone, so it stays the same when the panel's width changes
        // the cut title; the capability id pushed above keeps the rows apart.
        if (ImGui::Selectable((shown + "###row").c_str(), selected)) {
          clicked = CapabilityRef{model->id, cap.id};
        }
        if (shown != cap.title) ui::hover_text(cap.title);
        // Scrolls only in the frame of the reveal, and only to the row of the capability that is
        // open.
        if (selected && reveal_here) ImGui::ScrollToItem(ImGuiScrollFlags_AlwaysCenterY);
        ImGui::PopID();
      }
      ImGui::Unindent();
    }
    ImGui::PopID();
  }
  ImGui::PopID();

  if (clicked) {
    app_open_capability(app, clicked->model, clicked->key, true);
    // The list already shows the capability; nothing is left to reveal.
    app.reveal_request.reset();
  }
  if (overview_clicked) {
    app.page = ModelPage{kModelId};
    app.scroll_to_top = true;
  }
}

}  // namespace

void app_ui_top_bar_row(ImU32 accent, App& app) {
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(8.0f, 5.0f));
  // The row's height is taken with the question box's padding. At a font size of 15 it is 15 + 2 *
  // 5 = 25, and the brand at 19 then gets a padding of 3 above and below to fill the same height.
  const float row_height = ImGui::GetFrameHeight();
  ImGui::PopStyleVar();

  // The brand: a frameless button, centred on the row's height.
  bool home = false;
  {
    ui::FontScope bold(FontFamily::Bold, 19.0f);
    const float pad_y = std::max(0.0f, (row_height - ImGui::GetFontSize()) * 0.5f);
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(0.0f, pad_y));
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 0.0f);
    ImGui::PushStyleColor(ImGuiCol_Button, IM_COL32(0, 0, 0, 0));
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, IM_COL32(0, 0, 0, 0));
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, IM_COL32(0, 0, 0, 0));
    ImGui::PushStyleColor(ImGuiCol_Text, accent);
    home = ImGui::Button("Quendra##brand");
    // The counts must match the pushes above: four colours and two style variables.
    ImGui::PopStyleColor(4);
    ImGui::PopStyleVar(2);
  }
  ui::hover_text("Home");
  if (home) {
    app.page = HomePage{};  // a capability page goes with its textures
    app.reading.reset();
  }

  ImGui::SameLine(0.0f, ImGui::GetStyle().ItemSpacing.x + 10.0f);
  const float available = ImGui::GetContentRegionAvail().x;
  // Of 800 available, 610 are kept as the wide part and the box gets 540. The floor of 160 keeps
  // the box at 90 or more in a narrow window.
  const float wide = std::max(available - 190.0f, 160.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(8.0f, 5.0f));
  ImGui::SetNextItemWidth(wide - 70.0f);
  ImGui::InputTextWithHint("##question", kQuestionHint.c_str(), &app.question_text);
  // Refers to the last item, so it is asked before anything else is drawn.
  const bool question_left = ImGui::IsItemDeactivated();
  ImGui::PopStyleVar();

  ImGui::SameLine();
  const bool blank = panel_is_blank(app.question_text);
  ImGui::BeginDisabled(blank);
  const bool ask = ImGui::Button("Ask");
  ImGui::EndDisabled();
  if (ask) {
    app_submit_question(app);
  } else if (question_left && app_enter_pressed()) {
    app_submit_question(app);  // a blank question submits nothing
  }

  // The right-hand group: the theme switch, then About at the far right.
  const char* theme_label = app.dark ? "\u2600 Light###theme" : "\u263e Dark###theme";
  const float group = button_width(theme_label) + ImGui::GetStyle().ItemSpacing.x + button_width("About");
  ImGui::SameLine();
  const float right_x = ImGui::GetWindowContentRegionMax().x - group;
  // The group is only ever moved to the right; in a narrow window it follows the Ask button
  // instead of covering it.
  if (right_x > ImGui::GetCursorPosX()) ImGui::SetCursorPosX(right_x);
  if (ImGui::Button(theme_label)) app.switch_theme = true;
  ui::hover_text("Switch theme");
  ImGui::SameLine();
  if (ImGui::Button("About")) app.about_open = true;
}

void app_ui_search_box(App& app, const Palette& palette) {
  const float width = ImGui::GetContentRegionAvail().x;
  // The request stays until the box holds the focus: Dear ImGui can let a
  // focus request of a window's first frames pass unanswered.
  if (app.focus_search) ImGui::SetKeyboardFocusHere();
  // Must be the field's label under the same ID stack, or the comparison with the active item
  // would never match.
  const ImGuiID id = ImGui::GetID("##search");
  // Read before the field is drawn, since the field gives up the focus while it handles Enter or
  // Esc in this same frame.
  const bool was_focused = ImGui::GetActiveID() == id;
  // Esc in a Dear ImGui text field puts back the text it had when it took the
  // focus; here Esc empties the box, after the field is done with it.
  const bool escape = was_focused && ImGui::IsKeyPressedMap(ImGuiKey_Escape, false);
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(8.0f, 5.0f));
  ImGui::SetNextItemWidth(width);
  const bool changed = ImGui::InputTextWithHint("##search", kSearchHint, &app.search_text);
  const bool focused = ImGui::IsItemActive();
  const bool left = ImGui::IsItemDeactivated();
  ImGui::PopStyleVar();
  if (focused) app.focus_search = false;
  // Another text gives another list, so the selection returns to the first hit.
  if (changed) app.search_selection = 0;
  if (escape) {
    app.search_text.clear();
    app.search_selection = 0;
  }

  // Searched after the field and after Esc, so keys and rows below work on the text as it stands
  // now.
  const std::vector<SearchHit> hits = search_capabilities(app.search_text, 60);
  if (was_focused || focused) {
    // Written as a sum because the size is unsigned: with no hits, size() - 1 would wrap round to
    // a huge number and let the selection run off.
    if (ImGui::IsKeyPressedMap(ImGuiKey_DownArrow) && app.search_selection + 1 < hits.size()) {
      ++app.search_selection;
    }
    if (ImGui::IsKeyPressedMap(ImGuiKey_UpArrow) && app.search_selection > 0) --app.search_selection;
  }
  // Esc also makes the field give up the focus, hence its exclusion. The range test covers an
  // empty list, where selection 0 is already out of range.
  if (left && !escape && app_enter_pressed() && app.search_selection < hits.size()) {
    const SearchHit& hit = hits[app.search_selection];
    app_open_capability(app, hit.model, hit.key, true);
  }

  ui::space(6.0f);
  if (ImGui::BeginChild("##navigation_results", ImVec2(0.0f, 0.0f), false)) {
    if (!panel_is_blank(app.search_text)) {
      if (hits.empty()) {
        ui::label("Nothing matches. Try fewer or shorter words.", palette.muted);
      } else {
        search_results(app, hits, palette);
      }
    } else {
      // Runs only while the box is blank, so a reveal request made during a search waits here
      // until the topics are shown again.
      model_browser(app, palette);
    }
  }
  ImGui::EndChild();
}

}  // namespace qd::desktop
