// app_theme.cpp: the two themes' palettes and the toolkit style they set.
#include <imgui.h>

#include "app/app.h"

namespace qd::desktop {

namespace {

constexpr ImU32 rgb(unsigned hex) {
  return IM_COL32((hex >> 16) & 0xff, (hex >> 8) & 0xff, hex & 0xff, 0xff);
}

constexpr Palette kDark{rgb(0x121117), rgb(0x17161d), rgb(0x1d1c25), rgb(0x302e3b), rgb(0xe8e6ef),
                        rgb(0xa09dac), rgb(0xff5c93), rgb(0x3dd69b), rgb(0xff8a7a), rgb(0x14131a)};
constexpr Palette kLight{rgb(0xf5f4f8), rgb(0xeeecf3), rgb(0xffffff), rgb(0xe0dee8), rgb(0x1d1b26),
                         rgb(0x6b6878), rgb(0xe0306f), rgb(0x128a5e), rgb(0xb43a2a), rgb(0xfaf9fc)};

ImVec4 vec(ImU32 c) { return ImGui::ColorConvertU32ToFloat4(c); }

ImVec4 grey(int level, float alpha = 1.0f) {
  const float v = static_cast<float>(level) / 255.0f;
  return ImVec4(v, v, v, alpha);
}

// The accent at a fraction of full strength. The fractions are meant for
// premultiplied colours, where every channel is scaled; Dear ImGui blends
// straight alpha, so the same look is the accent's hue at that alpha.
ImVec4 faded(ImU32 accent, float fraction) {
  ImVec4 c = vec(accent);
  const int alpha = static_cast<int>(255.0f * fraction + 0.5f);
  c.w = static_cast<float>(alpha) / 255.0f;
  return c;
}

}  // namespace

Palette app_palette(bool dark) { return dark ? kDark : kLight; }

Palette app_faded_palette(const Palette& p) {
  // Under half of the colour over the card: still legible, plainly set aside.
  constexpr float kKeep = 0.45f;
  const ImVec4 card = vec(p.card);
  auto fade = [&](ImU32 c) {
    const ImVec4 a = vec(c);
    auto mix = [](float x, float under) { return x * kKeep + under * (1.0f - kKeep); };
    return ImGui::ColorConvertFloat4ToU32(ImVec4(mix(a.x, card.x), mix(a.y, card.y), mix(a.z, card.z), 1.0f));
  };
  Palette out = p;
  out.text = fade(p.text);
  out.muted = fade(p.muted);
  out.accent = fade(p.accent);
  out.good = fade(p.good);
  out.bad = fade(p.bad);
  return out;
}

void app_set_text_styles(ImGuiStyle& style) {
  // The text sizes live with the fonts (app_ui.h); the style holds spacing.
  style.ItemSpacing = ImVec2(8.0f, 7.0f);
  style.FramePadding = ImVec2(10.0f, 5.0f);
  style.ItemInnerSpacing = ImVec2(6.0f, 4.0f);
}

void app_apply_theme(bool dark) {
  const Palette p = app_palette(dark);
  ImGuiStyle style;  // the toolkit's defaults, before any earlier theme
  if (dark) {
    ImGui::StyleColorsDark(&style);
  } else {
    ImGui::StyleColorsLight(&style);
  }
  ImVec4* c = style.Colors;
  const ImVec4 selection = faded(p.accent, dark ? 0.45f : 0.25f);
  const ImVec4 faint = vec(p.panel);  // slightly contrasting areas
  c[ImGuiCol_Text] = vec(p.text);
  c[ImGuiCol_TextDisabled] = vec(p.muted);
  c[ImGuiCol_WindowBg] = vec(p.card);
  c[ImGuiCol_ChildBg] = ImVec4(0, 0, 0, 0);
  c[ImGuiCol_PopupBg] = vec(p.card);
  c[ImGuiCol_Border] = vec(p.border);
  c[ImGuiCol_BorderShadow] = ImVec4(0, 0, 0, 0);
  c[ImGuiCol_FrameBg] = vec(p.inset);  // behind text fields
  c[ImGuiCol_FrameBgHovered] = faint;
  c[ImGuiCol_FrameBgActive] = faint;
  c[ImGuiCol_TitleBg] = faint;
  c[ImGuiCol_TitleBgActive] = faint;
  c[ImGuiCol_TitleBgCollapsed] = faint;
  c[ImGuiCol_MenuBarBg] = faint;
  c[ImGuiCol_ScrollbarBg] = ImVec4(0, 0, 0, 0);
  c[ImGuiCol_CheckMark] = vec(p.accent);
  c[ImGuiCol_SliderGrab] = vec(p.accent);
  c[ImGuiCol_SliderGrabActive] = vec(p.accent);
  c[ImGuiCol_Button] = dark ? grey(60) : grey(230);
  c[ImGuiCol_ButtonHovered] = dark ? grey(70) : grey(220);
  c[ImGuiCol_ButtonActive] = dark ? grey(55) : grey(165);
  c[ImGuiCol_Header] = selection;  // selected rows
  c[ImGuiCol_HeaderHovered] = dark ? grey(70, 0.6f) : grey(220, 0.8f);
  c[ImGuiCol_HeaderActive] = selection;
  c[ImGuiCol_Separator] = vec(p.border);
  c[ImGuiCol_TextSelectedBg] = selection;
  c[ImGuiCol_NavHighlight] = vec(p.accent);
  c[ImGuiCol_TableBorderLight] = vec(p.border);
  c[ImGuiCol_TableBorderStrong] = vec(p.border);
  c[ImGuiCol_TableRowBgAlt] = faint;

  style.WindowRounding = 10.0f;
  style.FrameRounding = 6.0f;
  style.GrabRounding = 6.0f;
  style.PopupRounding = 6.0f;
  style.ChildRounding = 6.0f;
  style.WindowBorderSize = 1.0f;
  style.FrameBorderSize = 1.0f;  // text fields and buttons show their border at rest
  style.WindowMenuButtonPosition = ImGuiDir_None;
  app_set_text_styles(style);
  ImGui::GetStyle() = style;
}

}  // namespace qd::desktop
