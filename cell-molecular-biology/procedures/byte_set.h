// ByteSet: which of the 256 byte values a kernel's table holds an entry for.
// The kernels keep a table of 256 entries, read only where the set says so:
// clearing 32 bytes of set costs two stores, where clearing a table of 256
// flags or entries costs a rep stos at every call.
#pragma once

#include <array>
#include <cstdint>

namespace cmb {

class ByteSet {
 public:
  bool has(unsigned char b) const { return (words_[b >> 6] >> (b & 63)) & 1; }
  void add(unsigned char b) { words_[b >> 6] |= uint64_t(1) << (b & 63); }

 private:
  std::array<uint64_t, 4> words_{};
};

}  // namespace cmb
