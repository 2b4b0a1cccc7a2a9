// py_alloc.cpp: the per-thread free lists behind payload allocation.
//
// A block is kept by size class (16, 32, 48 or 64 bytes) on the list of the
// thread that frees it; a later payload of the same class on that thread
// takes it back. Each list keeps at most kMaxKept blocks, and a thread's lists
// are returned to the heap when the thread ends. Under AddressSanitizer every
// block goes straight to the heap, so that the sanitizer still sees each use
// after free.
#include <cstddef>
#include <cstdint>
#include <new>

#include "runtime/py.h"

#if defined(__SANITIZE_ADDRESS__)
#define QD_POOL_PAYLOADS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QD_POOL_PAYLOADS 0
#endif
#endif
#ifndef QD_POOL_PAYLOADS
#define QD_POOL_PAYLOADS 1
#endif

namespace qd {

#if QD_POOL_PAYLOADS

namespace {

constexpr size_t kGrain = 16;
constexpr size_t kClasses = 4;  // up to 64 bytes
constexpr uint32_t kMaxKept = 512;

struct FreeBlock {
  FreeBlock* next;
};

// Trivially destructible, so it stays usable while the thread's other
// thread-local objects are destroyed, in whatever order that happens.
struct FreeLists {
  FreeBlock* head[kClasses];
  uint32_t kept[kClasses];
  bool drain_registered;
  bool closed;  // the thread is ending: blocks go straight back to the heap
};
constinit thread_local FreeLists t_lists{};

// Returns the thread's kept blocks to the heap when the thread ends; any
// payload freed after that is freed at once.
struct DrainAtExit {
  ~DrainAtExit() {
    t_lists.closed = true;
    for (size_t c = 0; c < kClasses; ++c) {
      while (FreeBlock* b = t_lists.head[c]) {
        t_lists.head[c] = b->next;
        ::operator delete(b);
      }
      t_lists.kept[c] = 0;
    }
  }
};
thread_local DrainAtExit t_drain;

size_t size_class(size_t size) { return size == 0 ? 0 : (size - 1) / kGrain; }

}  // namespace

void* py_obj_alloc(size_t size) {
  const size_t c = size_class(size);
  if (c >= kClasses) return ::operator new(size);
  if (FreeBlock* b = t_lists.head[c]) {
    t_lists.head[c] = b->next;
    --t_lists.kept[c];
    return b;
  }
  // Every block of a class has the class's full size, so any block of the
  // class can serve any payload of the class later.
  return ::operator new((c + 1) * kGrain);
}

void py_obj_free(void* block, size_t size) noexcept {
  const size_t c = size_class(size);
  if (c >= kClasses || t_lists.closed || t_lists.kept[c] >= kMaxKept) {
    ::operator delete(block);
    return;
  }
  if (!t_lists.drain_registered) {
    t_lists.drain_registered = true;
    [[maybe_unused]] DrainAtExit& drain = t_drain;  // registers the drain for this thread
  }
  FreeBlock* b = static_cast<FreeBlock*>(block);
  b->next = t_lists.head[c];
  t_lists.head[c] = b;
  ++t_lists.kept[c];
}

#else

void* py_obj_alloc(size_t size) { return ::operator new(size); }
void py_obj_free(void* block, size_t) noexcept { ::operator delete(block); }

#endif

}  // namespace qd
