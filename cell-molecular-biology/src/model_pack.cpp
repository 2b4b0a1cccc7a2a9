// The embedded model pack, as the loader reads it.
#include "model_pack.h"

#include "embedded.h"

namespace cmb {

std::string_view model_pack_text() { return kModelPackJson; }

}  // namespace cmb
