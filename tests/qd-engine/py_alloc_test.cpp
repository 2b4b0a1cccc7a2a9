// The per-thread free lists of py_alloc.h: a freed block serves the next
// payload of its size class on the thread, a list keeps at most kMaxKept
// blocks, and under AddressSanitizer a kept block, or the bytes past a
// payload's own in its block, cannot be touched unreported.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/py.h"
#include "runtime/py_alloc.h"
#include "../support/py_test_values.h"

#if defined(__SANITIZE_ADDRESS__)
#define QD_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QD_TEST_ASAN 1
#endif
#endif

namespace qd {
namespace { namespace QD_UNITY_ID {

using namespace test;

// A block of `size` bytes, written whole (the sanitizer reports a write
// past the bytes it opened), and its address.
uintptr_t taken(size_t size, std::vector<void*>& blocks) {
  void* b = py_obj_alloc(size);
  std::memset(b, 0xab, size);
  blocks.push_back(b);
  return reinterpret_cast<uintptr_t>(b);
}

TEST(PyAlloc, AFreedBlockServesTheNextPayloadOfItsClass) {
  struct Case {
    size_t freed, next;
    bool same_block;
  };
  const Case cases[] = {
      {16, 16, true},   {1, 16, true},    {17, 32, true},   {40, 33, true},  {48, 48, true},
      {241, 256, true}, {16, 17, false},  {48, 49, false},  {256, 240, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.freed) + " then " + std::to_string(c.next) + " bytes");
    std::vector<void*> blocks;
    const uintptr_t first = taken(c.freed, blocks);
    py_obj_free(blocks[0], c.freed);
    const uintptr_t second = taken(c.next, blocks);
    EXPECT_EQ(second == first, c.same_block);
    py_obj_free(blocks[1], c.next);
  }
  // Past the lists, a block goes back to the heap and no list grows.
  const uint32_t kept_before = t_py_free_lists.kept[PyFreeLists::kClasses - 1];
  void* large = py_obj_alloc(257);
  py_obj_free(large, 257);
  EXPECT_EQ(t_py_free_lists.kept[PyFreeLists::kClasses - 1], kept_before);
}

TEST(PyAlloc, AListKeepsAtMostItsLimit) {
  const size_t size = 80, c = py_size_class(size);
  std::vector<void*> blocks;
  for (uint32_t i = 0; i < PyFreeLists::kMaxKept + 10; ++i) taken(size, blocks);
  EXPECT_EQ(t_py_free_lists.kept[c], 0u);
  for (void* b : blocks) py_obj_free(b, size);
  EXPECT_EQ(t_py_free_lists.kept[c], PyFreeLists::kMaxKept);
  // Taken again, every kept block is whole and distinct.
  std::vector<void*> again;
  for (uint32_t i = 0; i < PyFreeLists::kMaxKept; ++i) taken(size, again);
  EXPECT_EQ(t_py_free_lists.kept[c], 0u);
  for (void* b : again) py_obj_free(b, size);
}

// A short str is copied into the string's own buffer at kPyShortStr bytes:
// the library's string must keep that many inside itself.
TEST(PyAlloc, AShortStrFitsItsStringsOwnBuffer) {
  EXPECT_GE(std::string().capacity(), kPyShortStr);
  const std::string letters = "ACGTTGCAACGTACGTGGATCC";
  for (size_t n = 0; n <= kPyShortStr + 1; ++n) {
    const PyValue s = py_str_new_joined(letters.substr(0, n / 2), letters.substr(8, n - n / 2));
    EXPECT_EQ(s.str(), letters.substr(0, n / 2) + letters.substr(8, n - n / 2));
    EXPECT_EQ(py_str_new_reversed(letters.substr(0, n)).str(), std::string(letters.rend() - n, letters.rend()));
  }
}

#if defined(QD_TEST_ASAN)
// The sanitizer build keeps blocks too: a payload used after its free is
// reported, and so is a read past a payload's own bytes in its class's
// block. Each runs in a process of its own that the report ends.
TEST(PyAllocDeathTest, TheSanitizerSeesKeptBlocks) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        PyValue list = L({I(1), I(2)});
        const uint32_t* refs = &list.list().refs;  // a pointer into the payload, kept too long
        list = PyValue::none();                     // its block is kept for the next list
        volatile uint32_t read = *refs;
        (void)read;
      },
      "use-after-poison");
  EXPECT_DEATH(
      {
        auto* bytes = static_cast<volatile char*>(py_obj_alloc(36));  // a 48-byte block
        bytes[35] = 1;
        bytes[36] = 1;
      },
      "use-after-poison");
  EXPECT_DEATH(
      {
        void* block = py_obj_alloc(24);
        py_obj_free(block, 24);
        auto* again = static_cast<volatile char*>(py_obj_alloc(20));  // the kept block, open again
        again[19] = 1;
        again[20] = 1;
      },
      "use-after-poison");
}
#endif

}}  // namespace
}  // namespace qd
