// ask_siphash.h: SipHash-1-3 with 64-bit output over bytes, the hash that
// fingerprints a Model for the reader-model cache. Keys default to zero, so a
// fingerprint is the same in every run and on every machine.
//
//   uint64_t h = siphash13("abc");                 // one buffer
//   SipHash13 s;                                   // or piece by piece:
//   s.update("cmb"); s.update_byte(0xFF); s.update_u64_le(419);
//   uint64_t f = s.finish();                       // as over the joined bytes
//
// Written by hand rather than taken from a library: the cache key must not
// change with a library's version or build options.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace qd {

// A running SipHash-1-3 (one compression round per 8-byte word, three
// finalisation rounds). Feeding the bytes in any split gives the same hash
// as feeding them at once. finish() leaves the state untouched, so more
// bytes may follow and finish() be asked again.
class SipHash13 {
 public:
  explicit SipHash13(uint64_t k0 = 0, uint64_t k1 = 0);

  void update(std::string_view bytes);
  void update_byte(uint8_t b);
  // The 8 bytes of n, least significant first.
  void update_u64_le(uint64_t n);

  [[nodiscard]] uint64_t finish() const;

 private:
  void absorb(uint64_t m);  // one full 8-byte word

  uint64_t v0_, v1_, v2_, v3_;
  uint64_t tail_ = 0;    // the bytes of an incomplete word, low byte first
  size_t tail_len_ = 0;  // 0..7
  uint64_t length_ = 0;  // bytes fed so far; its low byte ends the message
};

// SipHash-1-3 of `bytes` under keys (k0, k1). CPython 3.11 hashes a bytes
// object of length >= 1 with exactly this function under its hash secret,
// which PYTHONHASHSEED=0 makes zero.
[[nodiscard]] uint64_t siphash13(std::string_view bytes, uint64_t k0 = 0, uint64_t k1 = 0);

}  // namespace qd
