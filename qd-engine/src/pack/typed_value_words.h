// typed_value_words.h: the words a person writes in a box before its
// number, read for the input the box is for. The input's own symbol or
// quantity word, with or without "=" or ":", is read and dropped, in any
// case ("pKa 9,25", "OD 0,38" for an absorbance, "Ct = 24,15", "r = 2,5 µm",
// "A280 0,41"); a fold before the number or in words reads as a fold after
// it ("x5" and "×20" as "5 x" and "20 x", "three-fold" and "tenfold" as
// "3-fold" and "10-fold"); the two things of a ratio's order, written as
// the input's description writes them, read the ratio in that order
// ("vector:insert 1:5" for an insert:vector ratio is "5:1"). Any other word
// before a number is named, for the box to refuse ("lot 7.2").
//
//   typed_value_words(pKa, "pKa 9,25")             -> {"9,25"}
//   typed_value_words(A260, "OD 0,38")             -> {"0,38"}
//   typed_value_words(dilution, "x5")              -> {"5 x"}
//   typed_value_words(dilution, "tenfold")         -> {"10-fold"}
//   typed_value_words(ratio, "vector:insert 1:5")  -> {"5:1"}
//   typed_value_words(pKa, "lot 7.2")              -> {"", word "lot"}
//   typed_value_words(pKa, "9,25")                 -> nullopt: nothing to read
//
// Pure; any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "pack/pack.h"

namespace qd {

struct BoxWords {
  std::string text;         // what the box reads: the number and what follows it
  std::string unread_word;  // a word before the number the box does not read, as typed; "" for none
};

// nullopt where the text holds no such word, and reads as it stands.
std::optional<BoxWords> typed_value_words(const ProcInput& input, std::string_view text);

}  // namespace qd
