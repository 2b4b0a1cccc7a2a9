// app_create.cpp: command line, window, icon and application creation.
#include "app/app_create.h"

#include <backends/imgui_impl_glfw.h>
#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>
#include <stb_image.h>

#define GLFW_INCLUDE_NONE
#include <GL/gl.h>
#include <GLFW/glfw3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include "app/app_ui.h"
#include "embedded.h"
#include "platform/fonts.h"
#include "platform/platform.h"
#include "app/selftest.h"
#include "runtime/py_alloc.h"
#include "platform/desktop_version.h"

namespace qd::desktop {

namespace {

constexpr int kWindowWidth = 1320;
constexpr int kWindowHeight = 860;
constexpr int kWindowMinWidth = 760;
constexpr int kWindowMinHeight = 520;

bool has_argument(std::span<const std::string> args, std::string_view wanted) {
  return std::find(args.begin(), args.end(), wanted) != args.end();
}

std::optional<std::string> option_value(std::span<const std::string> args, std::string_view name) {
  auto it = std::find(args.begin(), args.end(), name);
  if (it == args.end() || std::next(it) == args.end()) return std::nullopt;
  return *std::next(it);
}

// The GLFW error of this thread, as text.
std::string glfw_error_text() {
  const char* description = nullptr;
  int code = glfwGetError(&description);
  if (description != nullptr && description[0] != '\0') return description;
  if (code != GLFW_NO_ERROR) return "GLFW error " + std::to_string(code);
  return "unknown error";
}

// Repaint requests from workers reach GLFW only while it is running: a
// worker that finishes after the window closed must not call into a
// terminated library.
struct RepaintGate {
  std::mutex lock;
  bool open = true;
};

}  // namespace

std::string app_program_name() { return "quendra-cell-molecular-biology"; }

std::string app_version_line() {
  return data_window_title() + " " + std::string(desktop_version()) + " (model " +
         std::string(kModelId) + ")\n";
}

std::string app_usage_line() {
  return "usage: " + app_program_name() +
         " [--open <model>/<capability>] [--theme dark|light] [--ask \"question\"] | --selftest "
         "| --version\n";
}

CommandMode app_command_mode(std::span<const std::string> args) {
  if (has_argument(args, "-V") || has_argument(args, "--version")) return CommandMode::Version;
  if (has_argument(args, "-h") || has_argument(args, "--help")) return CommandMode::Help;
  if (has_argument(args, "--selftest")) return CommandMode::SelfTest;
  return CommandMode::Window;
}

LaunchOptions app_launch_options(std::span<const std::string> args) {
  LaunchOptions options;
  options.open = option_value(args, "--open");
  options.theme = option_value(args, "--theme");
  options.ask = option_value(args, "--ask");
  return options;
}

bool app_start_dark(const std::optional<std::string>& theme, std::optional<bool> system_dark) {
  if (theme && *theme == "dark") return true;
  if (theme && *theme == "light") return false;
  return system_dark.value_or(true);
}

std::unique_ptr<App> app_create(LaunchOptions options, AppServices services) {
  std::string_view texts[] = {kModelIndexJson};
  fonts_install(ImGui::GetCurrentContext(), texts, {}, /*typed=*/true);
  // The desktop is asked only when --theme does not decide.
  const bool chosen = options.theme && (*options.theme == "dark" || *options.theme == "light");
  bool dark = app_start_dark(options.theme, chosen ? std::nullopt : platform_system_dark());
  app_apply_theme(dark);
  auto app = std::make_unique<App>(dark, std::move(services));
  workers_start_warm_up();  // a thread that does not start is no loss

  if (options.ask) {
    app->question_text = std::move(*options.ask);
    app_submit_question(*app);
  } else if (options.open) {
    std::string_view open = *options.open;
    size_t slash = open.find('/');
    std::string_view model = open.substr(0, slash);
    std::string_view key = slash == std::string_view::npos ? std::string_view{}
                                                           : open.substr(slash + 1);
    if (model == kModelId) {
      if (key.empty()) {
        app->page = ModelPage{kModelId};
      } else {
        app_open_capability(*app, model, key, /*compute_now=*/true);
      }
    }
  }
  return app;
}

WindowSize app_first_window_size(int work_width, int work_height) {
  auto side = [](int preferred, int minimum, int work) {
    if (work <= 0 || preferred + kWindowFrameRoom <= work) return preferred;
    return std::max(work - kWindowFrameRoom, minimum);
  };
  return {side(kWindowWidth, kWindowMinWidth, work_width),
          side(kWindowHeight, kWindowMinHeight, work_height)};
}

std::optional<IconImage> app_decode_icon(std::span<const unsigned char> png) {
  if (png.empty() || png.size() > static_cast<size_t>(INT32_MAX)) return std::nullopt;
  int width = 0, height = 0, channels = 0;
  unsigned char* pixels = stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &width,
                                                &height, &channels, 4);
  if (pixels == nullptr) return std::nullopt;
  IconImage icon;
  icon.width = width;
  icon.height = height;
  icon.pixels.assign(pixels, pixels + static_cast<size_t>(width) * height * 4);
  stbi_image_free(pixels);
  return icon;
}

int app_run_window(LaunchOptions options) {
  // Mesa would otherwise keep compiled shaders under the home directory; the
  // program writes nothing to disk.
  setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
  auto fail = [](const std::string& reason) {
    platform_write_stderr("Quendra could not open its window: " + reason + "\n");
    return 1;
  };
  if (!glfwInit()) return fail(glfw_error_text());

  std::string title = data_window_title();
  std::string program = app_program_name();
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
  glfwWindowHintString(GLFW_X11_CLASS_NAME, program.c_str());
  glfwWindowHintString(GLFW_X11_INSTANCE_NAME, program.c_str());
  // A window larger than the screen would hide the top bar's right end and
  // the page's bottom until the user resized it.
  int work_x = 0, work_y = 0, work_width = 0, work_height = 0;
  if (GLFWmonitor* monitor = glfwGetPrimaryMonitor()) {
    glfwGetMonitorWorkarea(monitor, &work_x, &work_y, &work_width, &work_height);
  }
  const WindowSize size = app_first_window_size(work_width, work_height);
  GLFWwindow* window = glfwCreateWindow(size.width, size.height, title.c_str(), nullptr, nullptr);
  if (window == nullptr) {
    std::string reason = glfw_error_text();
    glfwTerminate();
    return fail(reason);
  }
  glfwSetWindowSizeLimits(window, kWindowMinWidth, kWindowMinHeight, GLFW_DONT_CARE,
                          GLFW_DONT_CARE);
  if (auto icon = app_decode_icon(embedded_icon_png())) {
    GLFWimage image{icon->width, icon->height, icon->pixels.data()};
    glfwSetWindowIcon(window, 1, &image);
  }
  glfwMakeContextCurrent(window);
  glfwSwapInterval(1);

  ImGuiContext* context = ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // no settings survive the run
  io.LogFilename = nullptr;
  ImGui_ImplGlfw_InitForOpenGL(window, true);
  ImGui_ImplOpenGL3_Init("#version 130");
  // A one-line box drops pasted tabs and line breaks, which would join
  // numbers copied apart, and a list's box keeps them: the clipboard is
  // read for the box it is pasted into (paste_text.h).
  PastedClipboard pasted{io.GetClipboardTextFn, io.ClipboardUserData, {}};
  io.GetClipboardTextFn = &app_pasted_clipboard_text;
  io.ClipboardUserData = &pasted;

  auto gate = std::make_shared<RepaintGate>();
  RepaintRequest repaint = [gate] {
    std::lock_guard<std::mutex> guard(gate->lock);
    if (gate->open) glfwPostEmptyEvent();
  };
  std::unique_ptr<App> app = app_create(std::move(options), AppServices::for_window(repaint));

  // Frames are drawn when something happens, plus a few after it so that
  // hover and layout settle, and steadily while a compute runs (its spinner).
  int settle_frames = 3;
  while (!glfwWindowShouldClose(window)) {
    if (settle_frames > 0) {
      glfwPollEvents();
      --settle_frames;
    } else {
      const CapabilityPage* page = app_capability_page(*app);
      bool busy = page != nullptr && page->computing;
      double timeout = busy ? 1.0 / 30.0 : 0.5;
      auto before = std::chrono::steady_clock::now();
      glfwWaitEventsTimeout(timeout);
      std::chrono::duration<double> waited = std::chrono::steady_clock::now() - before;
      if (waited.count() < timeout * 0.9) settle_frames = 2;
    }
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplGlfw_NewFrame();
    ImGui::NewFrame();
    app_update(*app);
    ImGui::Render();
    int width = 0, height = 0;
    glfwGetFramebufferSize(window, &width, &height);
    glViewport(0, 0, width, height);
    ImVec4 clear = ImGui::ColorConvertU32ToFloat4(app_palette(app->dark).background);
    glClearColor(clear.x, clear.y, clear.z, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    glfwSwapBuffers(window);
  }

  app.reset();  // its textures go while the GL context is still current
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplGlfw_Shutdown();
  ImGui::DestroyContext(context);
  {
    std::lock_guard<std::mutex> guard(gate->lock);
    gate->open = false;
  }
  glfwDestroyWindow(window);
  glfwTerminate();
  return 0;
}

int app_main(int argc, const char* const* argv) {
  py_keep_grown_heap();
  std::vector<std::string> args = platform_arguments(argc, argv);
  switch (app_command_mode(args)) {
    case CommandMode::Version:
      platform_write_stdout(app_version_line());
      return 0;
    case CommandMode::Help:
      platform_write_stdout(app_usage_line());
      return 0;
    case CommandMode::SelfTest:
      return selftest_run();
    case CommandMode::Window:
      break;
  }
  int status = app_run_window(app_launch_options(args));
  // Workers still running end with the process; nobody waits for them, and
  // the process-wide data they may be reading must not be torn down under
  // them.
  std::fflush(nullptr);
  std::_Exit(status);
}

}  // namespace qd::desktop
