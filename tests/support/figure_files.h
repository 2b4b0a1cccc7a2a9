// What the desktop's figure tests check of every figure document, and the
// files they leave for a look: the document is well-formed XML in the
// figures' own vocabulary, and it draws in both themes, saved as SVG and as
// PNG images at scale 2.0 under QD_FIGURES_DIR.
#pragma once

#include <gtest/gtest.h>

#include <cairo.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/figure_raster.h"

namespace qd::test {

// The class names of the style sheet: 29, as the common look of the lines of
// series 2 to 4 is one rule of its own.
inline std::set<std::string> style_classes(std::string_view svg) {
  std::set<std::string> names;
  const size_t from = svg.find("<style>"), to = svg.find("</style>");
  if (from == std::string_view::npos || to == std::string_view::npos) return names;
  const std::string sheet(svg.substr(from, to - from));
  const std::regex name(R"(\.(qdp-[a-z0-9]+))");
  for (auto it = std::sregex_iterator(sheet.begin(), sheet.end(), name);
       it != std::sregex_iterator(); ++it) {
    names.insert((*it)[1]);
  }
  return names;
}

struct XmlCheck {
  std::set<std::string> classes_used;
  std::vector<std::string> ids;
  std::vector<std::string> bad_numbers;  // geometry attributes holding nan or inf
};

inline void check_element(xmlNode* node, XmlCheck& out) {
  static const std::set<std::string> geometry = {
      "x", "y", "x1", "y1", "x2", "y2", "cx", "cy", "r", "width", "height", "d",
      "points", "transform", "font-size", "dx", "dy", "rx", "ry"};
  for (xmlNode* n = node; n != nullptr; n = n->next) {
    if (n->type != XML_ELEMENT_NODE) continue;
    for (xmlAttr* a = n->properties; a != nullptr; a = a->next) {
      xmlChar* raw = xmlNodeListGetString(n->doc, a->children, 1);
      std::string value = raw ? reinterpret_cast<const char*>(raw) : "";
      xmlFree(raw);
      const std::string attr = reinterpret_cast<const char*>(a->name);
      if (attr == "class") {
        size_t at = 0;
        while (at < value.size()) {
          size_t end = value.find(' ', at);
          if (end == std::string::npos) end = value.size();
          if (end > at) out.classes_used.insert(value.substr(at, end - at));
          at = end + 1;
        }
      } else if (attr == "id") {
        out.ids.push_back(value);
      } else if (geometry.count(attr)) {
        std::string lower = value;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (lower.find("nan") != std::string::npos || lower.find("inf") != std::string::npos) {
          out.bad_numbers.push_back(attr + "=\"" + value + "\"");
        }
      }
    }
    check_element(n->children, out);
  }
}

// One line, the style sheet's classes only, unique ids, no nan or inf in
// any geometry.
inline void expect_figure_document(const std::string& svg) {
  EXPECT_EQ(svg.find('\n'), std::string::npos);
  const std::set<std::string> sheet = style_classes(svg);
  ASSERT_EQ(sheet.size(), 29u);
  xmlDoc* doc = xmlReadMemory(svg.data(), static_cast<int>(svg.size()), "figure.svg", nullptr,
                              XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  ASSERT_NE(doc, nullptr) << svg;
  XmlCheck check;
  check_element(xmlDocGetRootElement(doc), check);
  xmlFreeDoc(doc);
  check.classes_used.erase("qdp");  // the document's own class
  for (const std::string& c : check.classes_used) EXPECT_TRUE(sheet.count(c)) << c;
  std::set<std::string> unique(check.ids.begin(), check.ids.end());
  EXPECT_EQ(unique.size(), check.ids.size());
  EXPECT_TRUE(check.bad_numbers.empty()) << check.bad_numbers.front();
}

// An RGBA image as a PNG file, through cairo's premultiplied ARGB surface.
inline bool save_png(const desktop::FigureImage& image, const std::filesystem::path& path) {
  cairo_surface_t* surface = cairo_image_surface_create(
      CAIRO_FORMAT_ARGB32, static_cast<int>(image.width), static_cast<int>(image.height));
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) return false;
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (uint32_t y = 0; y < image.height; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (uint32_t x = 0; x < image.width; ++x) {
      const uint8_t* p = &image.pixels[(static_cast<size_t>(y) * image.width + x) * 4];
      const uint32_t a = p[3];
      auto pre = [a](uint32_t c) { return (c * a + 127) / 255; };
      row[x] = (a << 24) | (pre(p[0]) << 16) | (pre(p[1]) << 8) | pre(p[2]);
    }
  }
  cairo_surface_mark_dirty(surface);
  const bool ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return ok;
}

// The document as <slug>.svg and its drawings in both themes as
// <slug>-light.png and <slug>-dark.png; the number of drawings made.
inline size_t save_figure_files(const std::string& slug, const std::string& svg) {
  const std::filesystem::path dir = QD_FIGURES_DIR;
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  std::ofstream(dir / (slug + ".svg"), std::ios::binary) << svg;
  size_t drawn = 0;
  for (bool dark : {false, true}) {
    SCOPED_TRACE(slug + (dark ? " dark" : " light"));
    std::optional<desktop::FigureImage> image = desktop::compute_rasterize_figure(svg, dark, 2.0f);
    EXPECT_TRUE(image.has_value());
    if (!image) continue;
    EXPECT_EQ(image->width, 1040u);
    EXPECT_EQ(image->height, 680u);
    EXPECT_TRUE(save_png(*image, dir / (slug + (dark ? "-dark" : "-light") + ".png")));
    ++drawn;
  }
  return drawn;
}

}  // namespace qd::test
