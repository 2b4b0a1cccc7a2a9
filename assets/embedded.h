// embedded.h: the documents compiled into the program.
#pragma once

#include <string_view>

// The model pack: one JSON document merged at build time from assets/pack/.
extern const std::string_view kModelPackJson;
