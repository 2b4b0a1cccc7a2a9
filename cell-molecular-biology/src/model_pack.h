// model_pack.h: the text of the model pack compiled into the program (merged
// at build time from assets/model.json and assets/capabilities/).
#pragma once

#include <string_view>

namespace cmb {

std::string_view model_pack_text();

}  // namespace cmb
