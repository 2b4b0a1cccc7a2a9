// Figure rasterising: bounding the SVG, theme colours, fonts and pixels.
//
// librsvg draws the SVG through cairo and lays text out with pango, which
// finds faces through fontconfig. The figures must look the same on every
// machine, so a private fontconfig set-up holds only the embedded DejaVu
// faces and maps every family request onto them.
#include "platform/figure_raster.h"

#include <cairo.h>
#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <librsvg/rsvg.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <span>

#include "embedded.h"
#include "text/ascii.h"
#include "text/num_text.h"

namespace qd::desktop {

namespace {

// ---- numbers -------------------------------------------------------------

bool is_exp(char c) { return c == 'e' || c == 'E'; }

// ---- path rule -----------------------------------------------------------

constexpr double kClipLeft = -4000.0, kClipRight = 4520.0;
constexpr double kClipTop = -4000.0, kClipBottom = 4340.0;
constexpr double kPathPassLimit = 3000.0;

struct PathCommand {
  char letter;
  std::size_t first;  // index of its first number
  std::size_t count;
};

struct Point {
  double x, y;
};

bool inside_clip(Point p) {
  return p.x >= kClipLeft && p.x <= kClipRight && p.y >= kClipTop && p.y <= kClipBottom;
}

void write_point(std::string& out, char letter, Point p) {
  out += letter;
  out += figure_format_2dp(p.x);
  out += ',';
  out += figure_format_2dp(p.y);
  out += ' ';
}

// Liang-Barsky clipping of a -> b to the margin rectangle. Returns false when
// nothing of the segment is left.
bool clip_segment(Point a, Point b, Point& enter, Point& leave) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const std::array<double, 4> p = {-dx, dx, -dy, dy};
  const std::array<double, 4> q = {a.x - kClipLeft, kClipRight - a.x, a.y - kClipTop, kClipBottom - a.y};
  double t0 = 0.0, t1 = 1.0;
  for (std::size_t i = 0; i < 4; ++i) {
    if (p[i] == 0.0) {
      if (q[i] < 0.0) return false;
    } else if (p[i] < 0.0) {
      const double r = q[i] / p[i];
      if (r > t1) return false;
      if (r > t0) t0 = r;
    } else if (p[i] > 0.0) {
      const double r = q[i] / p[i];
      if (r < t0) return false;
      if (r < t1) t1 = r;
    }
  }
  enter = {a.x + t0 * dx, a.y + t0 * dy};
  leave = {a.x + t1 * dx, a.y + t1 * dy};
  // A segment from or towards an infinite point gives NaN ends: it has no
  // part that can be drawn.
  return std::isfinite(enter.x) && std::isfinite(enter.y) && std::isfinite(leave.x) && std::isfinite(leave.y);
}

// ---- attribute rewriting -------------------------------------------------

bool is_name_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || is_ascii_digit(c) || c == '-' || c == '_';
}

bool is_number_attribute(std::string_view name) {
  static constexpr std::array<std::string_view, 14> kNames = {
      "x", "y", "r", "cx", "cy", "x1", "y1", "x2", "y2", "rx", "ry", "width", "height", "points"};
  return std::find(kNames.begin(), kNames.end(), name) != kNames.end();
}

void rewrite_attributes(std::string_view text, std::string& out) {
  std::size_t pos = 0;
  for (;;) {
    const std::size_t eq = text.find("=\"", pos);
    if (eq == std::string_view::npos) break;
    std::size_t name_start = eq;
    while (name_start > 0 && is_name_char(text[name_start - 1])) --name_start;
    const std::string_view name = text.substr(name_start, eq - name_start);
    const std::size_t value_start = eq + 2;
    const std::size_t close = text.find('"', value_start);
    if (close == std::string_view::npos) break;
    out.append(text.substr(pos, eq - pos));
    out += "=\"";
    const std::string_view value = text.substr(value_start, close - value_start);
    // A tab or line break before the name does not count: the figure writer
    // separates attributes with single blanks.
    const bool after_blank = name_start > 0 && text[name_start - 1] == ' ';
    if (after_blank && name == "d") {
      if (auto clipped = figure_clip_path_data(value)) {
        out += *clipped;
      } else {
        out += figure_clamp_svg_numbers(value);
      }
    } else if (after_blank && is_number_attribute(name)) {
      out += figure_clamp_svg_numbers(value);
    } else {
      out.append(value);
    }
    out += '"';
    pos = close + 1;
  }
  out.append(text.substr(pos));
}

// The figures' style sheet greys and the lighter ones that read on a dark
// background. The order matters only in principle: no replacement creates
// another grey of the table.
constexpr std::array<std::pair<std::string_view, std::string_view>, 3> kDarkGreys = {{
    {"#85828f", "#b4b1bf"},
    {"#7f7c8a", "#b9b6c4"},
    {"#8a8794", "#a19eac"},
}};

void replace_all(std::string& text, std::string_view from, std::string_view to) {
  std::size_t at = 0;
  while ((at = text.find(from, at)) != std::string::npos) {
    text.replace(at, from.size(), to);
    at += to.size();
  }
}

// ---- fonts ---------------------------------------------------------------

// Every family resolves to an embedded face: serif and sans-serif (and any
// family name the database lacks, such as system-ui or librsvg's default
// Times New Roman) to DejaVu Sans, monospace to DejaVu Sans Mono. The
// catch-all goes last in each request, so a family that does exist wins.
constexpr const char* kFontRules = R"(<?xml version="1.0"?>
<fontconfig>
  <match target="pattern">
    <test name="family"><string>serif</string></test>
    <edit name="family" mode="assign" binding="strong"><string>DejaVu Sans</string></edit>
  </match>
  <match target="pattern">
    <test name="family"><string>sans-serif</string></test>
    <edit name="family" mode="assign" binding="strong"><string>DejaVu Sans</string></edit>
  </match>
  <match target="pattern">
    <test name="family"><string>monospace</string></test>
    <edit name="family" mode="assign" binding="strong"><string>DejaVu Sans Mono</string></edit>
  </match>
  <match target="pattern">
    <edit name="family" mode="append_last" binding="strong"><string>DejaVu Sans</string></edit>
  </match>
</fontconfig>
)";

// Puts one embedded face into an anonymous in-memory file. pango opens the
// font file by name for shaping, so the face needs a path; /proc/self/fd/N
// of a sealed memfd is one that exists for the life of the process without
// anything written to disk. Returns the path, or empty text on failure.
std::string memory_font_file(const char* label, std::span<const unsigned char> bytes) {
  const int fd = memfd_create(label, MFD_CLOEXEC | MFD_ALLOW_SEALING);
  if (fd < 0) return {};
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) {
      close(fd);
      return {};
    }
    done += static_cast<std::size_t>(n);
  }
  // The data is read-only from here on.
  fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL);
  return "/proc/self/fd/" + std::to_string(fd);
}

struct FigureFonts {
  int faces_loaded = 0;
};

// Builds the private fontconfig configuration and makes it the process's
// current one before pango first asks for it (pango's font maps, one per
// thread, read the current configuration). No font directory is scanned, so
// fontconfig neither reads the system's fonts nor writes any cache.
FigureFonts build_figure_fonts() {
  FigureFonts fonts;
  FcConfig* config = FcConfigCreate();
  if (config == nullptr) return fonts;
  FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(kFontRules), FcTrue);
  static constexpr std::array<std::pair<EmbeddedFace, const char*>, 3> kFaces = {{
      {EmbeddedFace::Sans, "DejaVuSans.ttf"},
      {EmbeddedFace::SansBold, "DejaVuSans-Bold.ttf"},
      {EmbeddedFace::SansMono, "DejaVuSansMono.ttf"},
  }};
  for (const auto& [face, label] : kFaces) {
    const std::string path = memory_font_file(label, embedded_font(face));
    if (!path.empty() && FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(path.c_str()))) {
      ++fonts.faces_loaded;
    }
  }
  FcConfigSetRescanInterval(config, 0);
  FcConfigSetCurrent(config);
  FcConfigDestroy(config);  // the current-configuration slot keeps its own reference
  return fonts;
}

const FigureFonts& figure_fonts() {
  static const FigureFonts fonts = build_figure_fonts();
  return fonts;
}

// ---- rasterising ---------------------------------------------------------

constexpr std::uint32_t kMaxSide = 4096;

std::uint32_t pixel_side(float units, float scale) {
  const float c = std::ceil(units * scale);
  std::uint32_t side = 0;
  if (!(c > 0.0f)) {
    side = 0;  // negative, zero or NaN
  } else if (c >= 4294967296.0f) {
    side = std::numeric_limits<std::uint32_t>::max();
  } else {
    side = static_cast<std::uint32_t>(c);
  }
  return std::clamp<std::uint32_t>(side, 1, kMaxSide);
}

// The document's size in user units, as librsvg reports it: width and height
// in absolute units, else the viewBox, else the extent of what it draws.
bool document_size(RsvgHandle* handle, double& width, double& height) {
  if (rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height)) return true;
  gboolean has_w = FALSE, has_h = FALSE, has_vb = FALSE;
  RsvgLength w{}, h{};
  RsvgRectangle vb{};
  rsvg_handle_get_intrinsic_dimensions(handle, &has_w, &w, &has_h, &h, &has_vb, &vb);
  if (has_vb) {
    width = vb.width;
    height = vb.height;
    return true;
  }
  RsvgRectangle ink{}, logical{};
  if (!rsvg_handle_get_geometry_for_element(handle, nullptr, &ink, &logical, nullptr)) return false;
  width = logical.x + logical.width;
  height = logical.y + logical.height;
  return true;
}

struct HandleDeleter {
  void operator()(RsvgHandle* h) const { g_object_unref(h); }
};
struct SurfaceDeleter {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using HandlePtr = std::unique_ptr<RsvgHandle, HandleDeleter>;
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using ContextPtr = std::unique_ptr<cairo_t, ContextDeleter>;

HandlePtr load_svg(const std::string& text) {
  HandlePtr handle(rsvg_handle_new_with_flags(RSVG_HANDLE_FLAGS_NONE));
  if (!handle) return nullptr;
  rsvg_handle_set_dpi(handle.get(), 96.0);
  GInputStream* stream = g_memory_input_stream_new_from_data(text.data(), static_cast<gssize>(text.size()), nullptr);
  GError* error = nullptr;
  const gboolean ok = rsvg_handle_read_stream_sync(handle.get(), stream, nullptr, &error);
  g_object_unref(stream);
  if (error != nullptr) g_error_free(error);
  if (!ok) return nullptr;
  return handle;
}

std::uint8_t straight_channel(std::uint32_t premultiplied, std::uint32_t alpha) {
  const double v = premultiplied / (alpha / 255.0) + 0.5;
  return static_cast<std::uint8_t>(std::clamp(std::trunc(v), 0.0, 255.0));
}

// cairo's ARGB32 is premultiplied, one native-endian 32-bit word per pixel,
// rows possibly padded to the stride.
void unpremultiply(cairo_surface_t* surface, FigureImage& image) {
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  std::uint8_t* out = image.pixels.data();
  for (std::uint32_t row = 0; row < image.height; ++row) {
    const unsigned char* line = data + static_cast<std::size_t>(row) * static_cast<std::size_t>(stride);
    for (std::uint32_t col = 0; col < image.width; ++col, out += 4) {
      std::uint32_t px = 0;
      std::memcpy(&px, line + static_cast<std::size_t>(col) * 4, 4);
      const std::uint32_t a = px >> 24, r = (px >> 16) & 0xff, g = (px >> 8) & 0xff, b = px & 0xff;
      if (a == 255) {
        out[0] = static_cast<std::uint8_t>(r);
        out[1] = static_cast<std::uint8_t>(g);
        out[2] = static_cast<std::uint8_t>(b);
        out[3] = 255;
      } else if (a == 0) {
        out[0] = out[1] = out[2] = out[3] = 0;
      } else {
        out[0] = straight_channel(r, a);
        out[1] = straight_channel(g, a);
        out[2] = straight_channel(b, a);
        out[3] = static_cast<std::uint8_t>(a);
      }
    }
  }
}

std::optional<FigureImage> rasterize(std::string_view svg, bool dark, float scale) {
  if (svg.empty()) return std::nullopt;
  const std::string text = compute_prepare_figure_svg(svg, dark);
  (void)figure_fonts();
  HandlePtr handle = load_svg(text);
  if (!handle) return std::nullopt;
  double doc_w = 0.0, doc_h = 0.0;
  if (!document_size(handle.get(), doc_w, doc_h)) return std::nullopt;

  FigureImage image;
  image.width = pixel_side(static_cast<float>(doc_w), scale);
  image.height = pixel_side(static_cast<float>(doc_h), scale);
  image.pixels.resize(static_cast<std::size_t>(image.width) * image.height * 4);

  SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(image.width),
                                                static_cast<int>(image.height)));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return std::nullopt;
  // A scale that cairo cannot invert (0, NaN) draws nothing: the canvas
  // stays transparent.
  if (std::isfinite(scale) && scale > 0.0f) {
    ContextPtr cr(cairo_create(surface.get()));
    cairo_scale(cr.get(), scale, scale);
    const RsvgRectangle viewport{0.0, 0.0, doc_w, doc_h};
    GError* error = nullptr;
    rsvg_handle_render_document(handle.get(), cr.get(), &viewport, &error);
    if (error != nullptr) g_error_free(error);
  }
  unpremultiply(surface.get(), image);
  return image;
}

}  // namespace

std::string figure_format_2dp(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  char buf[400];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 2);
  if (ec != std::errc()) return "0";
  std::string_view s(buf, static_cast<std::size_t>(end - buf));
  if (s.find('.') != std::string_view::npos) {
    while (s.back() == '0') s.remove_suffix(1);
    if (s.back() == '.') s.remove_suffix(1);
  }
  return std::string(s);
}

void figure_clamp_svg_number(std::string_view token, std::string& out) {
  if (token.empty()) return;
  const std::optional<double> read = num_read_double(token);
  const double v = read.value_or(0.0);
  if (!read || std::fabs(v) <= 100000.0) {
    out.append(token);
  } else if (!std::isfinite(v)) {
    out += '0';
  } else {
    out += figure_format_2dp(std::clamp(v, -100000.0, 100000.0));
  }
}

std::string figure_clamp_svg_numbers(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t token_start = 0, token_len = 0;
  auto flush = [&] {
    figure_clamp_svg_number(text.substr(token_start, token_len), out);
    token_len = 0;
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (token_len == 0) token_start = i;
    const bool exp_last = token_len > 0 && is_exp(text[token_start + token_len - 1]);
    if (is_ascii_digit(c) || c == '.') {
      ++token_len;
    } else if (c == '+' || c == '-') {
      if (token_len == 0 || exp_last) {
        ++token_len;
      } else {
        flush();
        out += c;
      }
    } else if (is_exp(c)) {
      if (token_len > 0) {
        ++token_len;
      } else {
        out += c;
      }
    } else {
      flush();
      out += c;
    }
  }
  flush();
  return out;
}

std::optional<std::string> figure_clip_path_data(std::string_view d) {
  std::vector<PathCommand> commands;
  std::vector<double> numbers;
  std::string_view token;
  std::size_t token_start = 0;
  bool accepted = true;
  auto end_token = [&] {
    if (token.empty()) return;
    const std::optional<double> read = num_read_double(token);
    if (!read || commands.empty()) {
      accepted = false;
    } else {
      numbers.push_back(read.value_or(0.0));
      ++commands.back().count;
    }
    token = {};
  };
  for (std::size_t i = 0; i < d.size() && accepted; ++i) {
    const char c = d[i];
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (letter && !is_exp(c)) {
      end_token();
      if (c != 'M' && c != 'L') accepted = false;
      commands.push_back({c, numbers.size(), 0});
    } else if (c == ' ' || c == ',') {
      end_token();
    } else if (c == '-' && !token.empty() && !is_exp(token.back())) {
      end_token();
      token = d.substr(i, 1);
      token_start = i;
    } else {
      if (token.empty()) token_start = i;
      token = d.substr(token_start, i + 1 - token_start);
    }
  }
  if (accepted) end_token();
  if (!accepted) return std::nullopt;
  for (const PathCommand& cmd : commands) {
    if (cmd.count % 2 != 0) return std::nullopt;
  }
  if (std::all_of(numbers.begin(), numbers.end(), [](double v) { return std::fabs(v) <= kPathPassLimit; })) {
    return std::string(d);
  }

  std::string out;
  out.reserve(d.size());
  // The pen is the last point written; it is unknown after a move that
  // falls outside the rectangle.
  Point previous{}, pen{};
  bool have_previous = false, have_pen = false;
  for (const PathCommand& cmd : commands) {
    for (std::size_t k = 0; k < cmd.count; k += 2) {
      const Point point{numbers[cmd.first + k], numbers[cmd.first + k + 1]};
      const bool move = (cmd.letter == 'M' && k == 0) || !have_previous;
      if (move) {
        have_pen = false;
        if (inside_clip(point)) {
          write_point(out, 'M', point);
          pen = point;
          have_pen = true;
        }
      } else {
        Point enter{}, leave{};
        if (clip_segment(previous, point, enter, leave)) {
          if (!have_pen || pen.x != enter.x || pen.y != enter.y) write_point(out, 'M', enter);
          write_point(out, 'L', leave);
          pen = leave;
          have_pen = true;
        }
      }
      previous = point;
      have_previous = true;
    }
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  if (out.empty()) return std::string("M0,0");
  return out;
}

std::string compute_prepare_figure_svg(std::string_view svg, bool dark) {
  std::string text;
  text.reserve(svg.size());
  rewrite_attributes(svg, text);
  if (dark) {
    for (const auto& [from, to] : kDarkGreys) replace_all(text, from, to);
  }
  return text;
}

std::optional<FigureImage> compute_rasterize_figure(std::string_view svg, bool dark, float scale) {
  try {
    return rasterize(svg, dark, scale);
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

}  // namespace qd::desktop

#if defined(__SANITIZE_ADDRESS__)
// fontconfig links a pattern to its elements and a charset to its leaves by
// offsets, not pointers, so LeakSanitizer reports every live pattern (the
// font set-up's, pango's caches) as leaked. Compiled into sanitizer builds
// only, and into every program that rasterises figures.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
// The suppressions' tally would otherwise end the stderr of every program
// that drew a figure, which a clean run must leave empty.
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif
