// py_alloc.h: payload memory. Payloads, and the items of small lists, tuples
// and dicts (PyPoolAllocator in py.h), are made and dropped by the thousand
// in a procedure's run, so blocks of up to 256 bytes are kept on a
// per-thread free list for reuse instead of going back to the general heap
// each time (py_alloc.cpp). Taking a kept block and keeping a freed one are
// inline, at every payload's new and delete; the rest is out of line.
//
//   void* block = py_obj_alloc(40);   // a 48-byte block: a kept one, or the heap's
//   py_obj_free(block, 40);           // kept for the next payload of 33 to 48 bytes
//
// Under AddressSanitizer the sanitizer sees the pool as it sees the heap: a
// kept block is poisoned while it is kept, and a block taken for a payload
// is opened for the payload's own bytes only, the rest of its size class
// staying shut. A payload used after its free, or read past its end, is
// reported (as a use after poison) in the same memory the program runs on.
#pragma once

#include <sanitizer/asan_interface.h>

#include <cstddef>
#include <cstdint>
#include <new>

namespace qd {

// A kept block's first word: the next kept block of its class.
struct PyFreeBlock {
  PyFreeBlock* next;
};

// Trivially destructible, so it stays usable while the thread's other
// thread-local objects are destroyed, in whatever order that happens.
struct PyFreeLists {
  static constexpr size_t kGrain = 16;
  static constexpr size_t kClasses = 16;  // 16, 32, 48 ... 256 bytes
  static constexpr uint32_t kMaxKept = 512;
  PyFreeBlock* head[kClasses];
  uint32_t kept[kClasses];
  bool drain_registered;  // the thread's drain at exit is set up
  bool closed;            // the thread is ending: blocks go straight back to the heap
};
extern constinit thread_local PyFreeLists t_py_free_lists;

// Whether a payload of `size` bytes has a class on the lists (1 to 256
// bytes): one unsigned comparison, as 0 wraps past them.
constexpr bool py_size_kept(size_t size) {
  return size - 1 < PyFreeLists::kClasses * PyFreeLists::kGrain;
}
// The size class of a payload that has one. Every block of class c is
// (c + 1) * kGrain bytes.
constexpr size_t py_size_class(size_t size) { return (size - 1) / PyFreeLists::kGrain; }

// Puts a freed block of class c on the thread's list, shut while it is kept.
inline void py_keep_block(PyFreeLists& lists, void* block, size_t c) noexcept {
  lists.head[c] = ::new (block) PyFreeBlock{lists.head[c]};
  ++lists.kept[c];
  ASAN_POISON_MEMORY_REGION(block, (c + 1) * PyFreeLists::kGrain);
}

// The process's heap keeps what it has grown instead of handing its top
// back to the kernel whenever that is freed. A question of a page's length
// grows the heap by a few hundred kilobytes and frees them at its end; given
// back each time, they cost more than its reading does (system calls, and
// every page faulted in and zeroed again by the next question). Called once,
// at a program's start (the window's, the benchmarks').
void py_keep_grown_heap();

void* py_obj_alloc_slow(size_t size);
void py_obj_free_slow(void* block, size_t size) noexcept;

// A payload's size is known where it is made, so its class is a constant.
inline void* py_obj_alloc(size_t size) {
  const size_t c = py_size_class(size);
  if (py_size_kept(size)) {
    PyFreeLists& lists = t_py_free_lists;
    if (PyFreeBlock* b = lists.head[c]) {
      ASAN_UNPOISON_MEMORY_REGION(b, sizeof(PyFreeBlock));
      lists.head[c] = b->next;
      --lists.kept[c];
      // Every payload is at least a word: the bytes past its own stay shut.
      ASAN_UNPOISON_MEMORY_REGION(b, size);
      return b;
    }
  }
  return py_obj_alloc_slow(size);
}

inline void py_obj_free(void* block, size_t size) noexcept {
  const size_t c = py_size_class(size);
  PyFreeLists& lists = t_py_free_lists;
  if (py_size_kept(size) && lists.drain_registered && !lists.closed && lists.kept[c] < PyFreeLists::kMaxKept) {
    py_keep_block(lists, block, c);
    return;
  }
  py_obj_free_slow(block, size);
}

}  // namespace qd
