// SipHash-1-3 against outside vectors, and the running hasher against the
// one-shot one over every split of a message.
//
// Where the vectors come from:
// - Zero keys: CPython 3.11.2 (Debian's /usr/bin/python3), whose
//   sys.hash_info reads algorithm='siphash13', cutoff=0: no small-string
//   hash below any length, so every non-empty bytes object goes through
//   SipHash-1-3, and PYTHONHASHSEED=0 makes both keys zero. Printed as
//   `PYTHONHASHSEED=0 /usr/bin/python3 -c 'print(hash(b"abc") % 2**64)'`.
//   CPython answers 0 for b"" without hashing (and would turn a hash of -1
//   into -2), so the empty message is taken from the second source.
// - Keys 00 01 .. 0f and the empty message: OpenSSL 3.0's SIPHASH MAC with
//   c-rounds:1, d-rounds:3, size:8 (its 8 output bytes read little-endian),
//   an implementation apart from CPython's.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "ask/ask_siphash.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

std::string counting_bytes(size_t n) {
  std::string s;
  for (size_t i = 0; i < n; ++i) s.push_back(static_cast<char>(i));
  return s;
}

struct ZeroKeyCase {
  std::string bytes;
  uint64_t hash;
};

TEST(SipHash13, MatchesCPythonBytesHashWithZeroSeed) {
  const ZeroKeyCase cases[] = {
      {"a", 0x407448d2b89b1813ULL},
      {"ab", 0x555508cbc6add439ULL},
      {"abc", 0xc03bc3a0042630f2ULL},
      {"abcdefg", 0x6db12aae9070f506ULL},    // 7: one byte short of a word
      {"abcdefgh", 0x3f7b849c0b8e35eaULL},   // 8: exactly one word, empty tail
      {"abcdefghi", 0xf89b34a3d11eb6e5ULL},  // 9: a word and one byte
      {"cmb_centrifuge_rcf", 0xa105e8254e98d0fbULL},
      {"angle of inclination", 0xde93e66a495702c8ULL},
      {"\xff", 0x30406ea523c53defULL},  // a high byte is not sign-extended
      {std::string(1, '\0'), 0x68a914128e01e473ULL},
      {"Durchflu\xc3\x9f \xc2\xb5m", 0x8bfc88da60b841b1ULL},  // UTF-8 "Durchfluß µm"
      {counting_bytes(7), 0x2f098ab0c751325aULL},
      {counting_bytes(8), 0xead411e67ebe2eeaULL},
      {counting_bytes(9), 0x75927f9d95124362ULL},
      {counting_bytes(15), 0xf30eb725bb91c9eaULL},
      {counting_bytes(16), 0x8972188433a5c5b7ULL},
      {counting_bytes(17), 0x4883c49a2c009c1dULL},
      {counting_bytes(63), 0x385d3e39e5f37359ULL},
      {counting_bytes(64), 0x75e05fd5bbc870c6ULL},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    EXPECT_EQ(siphash13(c.bytes), c.hash);
  }
}

TEST(SipHash13, EmptyMessageStillHashesTheLengthByte) {
  EXPECT_EQ(siphash13(""), 0xd1fba762150c532cULL);
  EXPECT_EQ(siphash13("", 0x0706050403020100ULL, 0x0f0e0d0c0b0a0908ULL), 0xabac0158050fc4dcULL);
}

TEST(SipHash13, KeysReadLittleEndianAsInTheReference) {
  // Key bytes 00 01 .. 0f: k0 = 0x0706050403020100, k1 = 0x0f0e0d0c0b0a0908.
  const uint64_t k0 = 0x0706050403020100ULL, k1 = 0x0f0e0d0c0b0a0908ULL;
  const struct {
    size_t n;
    uint64_t hash;
  } cases[] = {
      {1, 0xc9f49bf37d57ca93ULL},  {7, 0xd3927d989bb11140ULL},  {8, 0x369095118d299a8eULL},
      {15, 0xd320d86d2a519956ULL}, {16, 0xcc4fdd1a7d908b66ULL}, {63, 0x9d199062b7bbb3a8ULL},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    EXPECT_EQ(siphash13(counting_bytes(c.n), k0, k1), c.hash);
  }
}

TEST(SipHash13, AnySplitOfTheBytesGivesTheOneShotHash) {
  const std::string msg = counting_bytes(40) + "\xff\x80 tail";
  const uint64_t whole = siphash13(msg);
  for (size_t a = 0; a <= msg.size(); ++a) {
    for (size_t b = a; b <= msg.size(); b += 3) {
      SipHash13 s;
      s.update(std::string_view(msg).substr(0, a));
      s.update(std::string_view(msg).substr(a, b - a));
      for (size_t i = b; i < msg.size(); ++i) s.update_byte(static_cast<uint8_t>(msg[i]));
      ASSERT_EQ(s.finish(), whole) << "split at " << a << " and " << b;
    }
  }
}

TEST(SipHash13, CountsGoInLittleEndianAndFinishCanBeAskedMidway) {
  // The reader-model fingerprint mixes texts, 0xFF separators and counts;
  // the running hasher must equal the hash of the same joined bytes.
  std::string joined = "cmb";
  joined += '\xff';
  joined += std::string("\xa3\x01\x00\x00\x00\x00\x00\x00", 8);  // 419
  joined += "v1";

  SipHash13 s;
  s.update("cmb");
  s.update_byte(0xFF);
  const uint64_t midway = s.finish();
  EXPECT_EQ(midway, siphash13("cmb\xff"));
  s.update_u64_le(419);
  s.update("v1");
  EXPECT_EQ(s.finish(), siphash13(joined));
  EXPECT_EQ(s.finish(), s.finish());
}

}}  // namespace
}  // namespace qd
