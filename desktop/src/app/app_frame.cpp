// app_frame.cpp: the per-frame update: worker results, keyboard shortcuts
// and the four areas of the window (top bar, navigation panel, central page,
// About window).
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <string>

#include "app/app.h"
#include "app/app_ui.h"

namespace qd::desktop {

namespace {

// The backend fills io.KeysDown by GLFW key codes; Dear ImGui 1.86 names no
// letter key beyond the clipboard ones, so K is addressed by its code.
constexpr int kKeyK = GLFW_KEY_K;

// A press is hidden from the widgets laid out after this point by moving its
// held time off zero: Dear ImGui 1.86 reports a press when the held time is
// exactly 0 (or crosses a repeat step), and keeps counting from the value
// left here, so the key goes on as held without pressing again at once.
constexpr float kConsumedHeldTime = 1e-6f;

bool valid_key(int key) { return key >= 0 && key < IM_ARRAYSIZE(ImGui::GetIO().KeysDown); }

bool key_pressed(int key) { return valid_key(key) && ImGui::IsKeyPressed(key, true); }

void consume_key(int key) {
  if (!valid_key(key)) return;
  ImGuiIO& io = ImGui::GetIO();
  if (io.KeysDownDuration[key] >= 0.0f) io.KeysDownDuration[key] = kConsumedHeldTime;
}

// Characters that Ctrl+K may have typed (some platforms send K, or the
// control character 0x0B, along with the shortcut).
void drop_k_characters() {
  ImVector<ImWchar>& queue = ImGui::GetIO().InputQueueCharacters;
  int kept = 0;
  for (int i = 0; i < queue.Size; ++i) {
    const ImWchar c = queue[i];
    if (c == 'k' || c == 'K' || c == 0x0B) continue;
    queue[kept++] = c;
  }
  queue.resize(kept);
}

int enter_key() { return ImGui::GetIO().KeyMap[ImGuiKey_Enter]; }
int keypad_enter_key() { return ImGui::GetIO().KeyMap[ImGuiKey_KeyPadEnter]; }

struct PanelStyle {
  PanelStyle(ImU32 fill, ImU32 border, ImVec2 padding) {
    ImGui::PushStyleColor(ImGuiCol_WindowBg, fill);
    ImGui::PushStyleColor(ImGuiCol_Border, border);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, padding);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, border != 0 ? 1.0f : 0.0f);
  }
  ~PanelStyle() {
    ImGui::PopStyleVar(3);
    ImGui::PopStyleColor(2);
  }
};

constexpr ImGuiWindowFlags kPanelFlags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoMove |
                                         ImGuiWindowFlags_NoCollapse |
                                         ImGuiWindowFlags_NoSavedSettings |
                                         ImGuiWindowFlags_NoBringToFrontOnFocus;

// The top bar along the top edge; returns its height.
float layout_top_bar(App& app, const Palette& palette, const ImGuiViewport& viewport) {
  PanelStyle style(palette.panel, palette.border, ImVec2(14.0f, 9.0f));
  ImGui::SetNextWindowPos(viewport.WorkPos);
  // Height 0: fitted to the contents every frame.
  ImGui::SetNextWindowSize(ImVec2(viewport.WorkSize.x, 0.0f));
  float height = 0.0f;
  if (ImGui::Begin("##quendra_top_bar", nullptr,
                   kPanelFlags | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoScrollbar |
                       ImGuiWindowFlags_NoScrollWithMouse)) {
    app_ui_top_bar_row(palette.accent, app);
  }
  height = ImGui::GetWindowHeight();
  ImGui::End();
  return height;
}

// The navigation panel along the left edge below the top bar; returns its width.
float layout_navigation(App& app, const Palette& palette, const ImGuiViewport& viewport,
                        float top) {
  PanelStyle style(palette.panel, palette.border, ImVec2(12.0f, 12.0f));
  const float height = std::max(viewport.WorkSize.y - top, 1.0f);
  const float room = std::max(viewport.WorkSize.x, 1.0f);
  const float min_width = std::min(250.0f, room);
  const float max_width = std::min(560.0f, room);
  ImGui::SetNextWindowPos(ImVec2(viewport.WorkPos.x, viewport.WorkPos.y + top));
  ImGui::SetNextWindowSize(ImVec2(330.0f, height), ImGuiCond_FirstUseEver);
  // The constraints pin the height to the room below the top bar every frame
  // and keep the width the user drags within its bounds.
  ImGui::SetNextWindowSizeConstraints(ImVec2(min_width, height), ImVec2(max_width, height));
  float width = 330.0f;
  if (ImGui::Begin("##quendra_navigation", nullptr, kPanelFlags | ImGuiWindowFlags_NoScrollbar)) {
    app_ui_search_box(app, palette);
  }
  width = ImGui::GetWindowWidth();
  ImGui::End();
  return width;
}

void layout_central(App& app, const Palette& palette, const ImGuiViewport& viewport, float top,
                    float left) {
  PanelStyle style(palette.background, 0, ImVec2(20.0f, 14.0f));
  ImGui::SetNextWindowPos(ImVec2(viewport.WorkPos.x + left, viewport.WorkPos.y + top));
  ImGui::SetNextWindowSize(ImVec2(std::max(viewport.WorkSize.x - left, 1.0f),
                                  std::max(viewport.WorkSize.y - top, 1.0f)));
  if (ImGui::Begin("##quendra_central", nullptr,
                   kPanelFlags | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoScrollbar |
                       ImGuiWindowFlags_NoScrollWithMouse)) {
    app_ui_central_page(app, palette);
  }
  ImGui::End();
}

void layout_about(App& app, const Palette& palette, const ImGuiViewport& viewport) {
  if (!app.about_open) return;
  bool open = true;
  ImGui::SetNextWindowPos(viewport.GetCenter(), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
  ImGui::SetNextWindowSize(ImVec2(420.0f, 0.0f));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(12.0f, 10.0f));
  // "###" keeps the window's identity while its title follows the catalogue.
  const std::string title = "About " + data_window_title() + "###quendra_about";
  if (ImGui::Begin(title.c_str(), &open,
                   ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse |
                       ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoMove)) {
    app_ui_about(palette.muted, palette.accent);
  }
  ImGui::End();
  ImGui::PopStyleVar();
  app.about_open = open;
}

}  // namespace

bool app_enter_pressed() { return key_pressed(enter_key()) || key_pressed(keypad_enter_key()); }

void app_handle_shortcuts(App& app) {
  ImGuiIO& io = ImGui::GetIO();
  const bool command = io.KeyCtrl;
  if (command && key_pressed(kKeyK)) {
    consume_key(kKeyK);
    drop_k_characters();
    app.focus_search = true;
  }
  // A text field holds the keyboard focus while it is the active item.
  const bool widget_focused = ImGui::GetActiveID() != 0;
  const bool enter = app_enter_pressed();
  if (command && enter) {
    // Taken out of the input: a text field would otherwise end its edit and
    // ask for a compute of its own, and the search box would open a hit.
    consume_key(enter_key());
    consume_key(keypad_enter_key());
    app_start_compute(app);
  } else if (enter && !widget_focused && app_capability_page(app) != nullptr) {
    app_start_compute(app);
  }
}

void app_update(App& app) {
  while (std::optional<WorkerResult> message = app.result_receiver.try_receive()) {
    app_apply_result(app, std::move(*message));
  }
  const Palette palette = app_palette(app.dark);
  app_handle_shortcuts(app);
  const ImGuiViewport& viewport = *ImGui::GetMainViewport();
  const float top = layout_top_bar(app, palette, viewport);
  const float left = layout_navigation(app, palette, viewport, top);
  layout_central(app, palette, viewport, top, left);
  layout_about(app, palette, viewport);
  // The theme replaces the whole style, so it is switched here, where no
  // window has a colour pushed: a pop restores the colour saved at its push,
  // which would put the former theme's fill and border back into the style.
  if (app.switch_theme) {
    app.switch_theme = false;
    app_switch_theme(app);
  }
}

}  // namespace qd::desktop
