// ask_dilutions.h: dilutions stated as lab notes state them, read before
// the single values. Dilutions done one after the other multiply ("diluted
// 1:10 and then 1:5" is 50; "a 1:100 dilution of a 1:1000 dilution" is
// 1e5); two stated as alternatives ("1:20 or 1:5") give none. Two volumes
// mixed ("20 uL of cells with 20 uL trypan blue") state the dilution
// (V1 + V2) / V1. A volume of a reagent, dye, diluent or aliquot is not a
// volume the procedure takes unless an input's description names that
// reagent: it is counted unread.
//
//   "Counts 45, 52, 48, 50, diluted 1:10 then 1:2"  -> dilution 20
//   "stained with 10 uL trypan blue"                 -> 10 uL unread
#pragma once

#include "ask/ask_reading_state.h"

namespace qd {

void read_stated_dilutions(ReadContext& cx);

}  // namespace qd
