// embedded.h: the documents and fonts compiled into the program.
//
//   std::string_view pack = kModelPackJson;
//   std::span<const unsigned char> ttf = embedded_font(EmbeddedFace::Sans);
#pragma once

#include <span>
#include <string_view>

// The model pack: one JSON document merged at build time from model.json and
// the capability files (assets/README.md).
extern const std::string_view kModelPackJson;

// The family catalogue: a JSON array of the family's models with their topics
// and capability triples; this model's entry is built from model.json and the
// topic files.
extern const std::string_view kCatalogueJson;

// This model's index: one JSON object with a record per capability, merged at
// build time like the pack.
extern const std::string_view kModelIndexJson;

// The six DejaVu faces (TrueType data).
enum class EmbeddedFace { Sans, SansBold, SansMono, Serif, SerifItalic, SerifBold };
std::span<const unsigned char> embedded_font(EmbeddedFace face);

// The window icon: a 256 x 256 PNG image.
std::span<const unsigned char> embedded_icon_png();
