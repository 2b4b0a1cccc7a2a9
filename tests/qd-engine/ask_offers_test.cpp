// The size an input's description names: a radius or a diameter, read from
// its words whatever their case or number, and none where it names neither
// or both.

#include <gtest/gtest.h>

#include <string>

#include "ask/ask_offers.h"
#include "pack/pack.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

TEST(AskInputSize, ReadFromTheDescriptionsWords) {
  struct Case {
    const char* meaning;
    RoundSize size;
  };
  const Case cases[] = {
      {"radius of the bleached spot", RoundSize::radius},
      {"Cell RADIUS", RoundSize::radius},
      {"radii of the beads", RoundSize::radius},
      {"outer diameter of the tube", RoundSize::diameter},
      {"DIAMETERS of the wells", RoundSize::diameter},
      {"spot-diameter", RoundSize::diameter},
      {"diameter or radius of the pore", RoundSize::none},
      {"radial distance from the axis", RoundSize::none},   // "radi" alone names no radius
      {"diamagnetic susceptibility", RoundSize::none},
      {"rotor speed in revolutions per minute", RoundSize::none},
      {"", RoundSize::none},
      {"rayon (radius) de la cellule", RoundSize::radius},
      {"Durchmesser — diameter of the colony", RoundSize::diameter},  // not ASCII: read word by word
      {"µm-scale radius", RoundSize::radius},
  };
  for (const Case& c : cases) {
    ProcInput input;
    input.symbol = "x";
    input.meaning = c.meaning;
    EXPECT_EQ(ask_input_size(input), c.size) << c.meaning;
  }
}

}  // namespace QD_UNITY_ID
}  // namespace
}  // namespace qd
