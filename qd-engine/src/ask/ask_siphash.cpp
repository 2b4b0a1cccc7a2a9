// SipHash-1-3 after Aumasson and Bernstein, "SipHash: a fast short-input
// PRF" (2012), with c = 1 compression and d = 3 finalisation rounds.

#include "ask/ask_siphash.h"

#include <bit>

namespace qd {
namespace {

struct SipState {
  uint64_t v0, v1, v2, v3;

  void round() {
    v0 += v1;
    v1 = std::rotl(v1, 13);
    v1 ^= v0;
    v0 = std::rotl(v0, 32);
    v2 += v3;
    v3 = std::rotl(v3, 16);
    v3 ^= v2;
    v0 += v3;
    v3 = std::rotl(v3, 21);
    v3 ^= v0;
    v2 += v1;
    v1 = std::rotl(v1, 17);
    v1 ^= v2;
    v2 = std::rotl(v2, 32);
  }
};

// Little-endian load whatever the host's byte order, so a fingerprint does
// not depend on the machine.
uint64_t load_le64(const unsigned char* p) {
  uint64_t m = 0;
  for (int i = 7; i >= 0; --i) m = (m << 8) | p[i];
  return m;
}

}  // namespace

SipHash13::SipHash13(uint64_t k0, uint64_t k1)
    : v0_(k0 ^ 0x736f6d6570736575ULL),
      v1_(k1 ^ 0x646f72616e646f6dULL),
      v2_(k0 ^ 0x6c7967656e657261ULL),
      v3_(k1 ^ 0x7465646279746573ULL) {}

void SipHash13::absorb(uint64_t m) {
  SipState s{v0_, v1_, v2_, v3_ ^ m};
  s.round();
  v0_ = s.v0 ^ m;
  v1_ = s.v1;
  v2_ = s.v2;
  v3_ = s.v3;
}

void SipHash13::update_byte(uint8_t b) {
  tail_ |= uint64_t{b} << (8 * tail_len_);
  ++length_;
  if (++tail_len_ == 8) {
    absorb(tail_);
    tail_ = 0;
    tail_len_ = 0;
  }
}

void SipHash13::update(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  size_t n = bytes.size();
  // Top up a partial word first, then take whole words straight from the
  // input, then keep what is left over.
  while (n > 0 && tail_len_ != 0) {
    update_byte(*p++);
    --n;
  }
  for (; n >= 8; n -= 8, p += 8) {
    absorb(load_le64(p));
    length_ += 8;
  }
  while (n > 0) {
    update_byte(*p++);
    --n;
  }
}

void SipHash13::update_u64_le(uint64_t n) {
  for (int i = 0; i < 8; ++i) update_byte(static_cast<uint8_t>(n >> (8 * i)));
}

uint64_t SipHash13::finish() const {
  const uint64_t b = (length_ << 56) | tail_;
  SipState s{v0_, v1_, v2_, v3_ ^ b};
  s.round();
  s.v0 ^= b;
  s.v2 ^= 0xff;
  s.round();
  s.round();
  s.round();
  return s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
}

uint64_t siphash13(std::string_view bytes, uint64_t k0, uint64_t k1) {
  SipHash13 s(k0, k1);
  s.update(bytes);
  return s.finish();
}

}  // namespace qd
