// InPlaceVector<T, N>: a list whose first N elements live inside the
// object. A body's arguments are a handful of values, and a std::vector
// would allocate and free a block for them on every solve. Past N elements
// everything moves to a std::vector on the heap, and the list behaves as
// that vector from then on. Filled at the back and moved, not copied.
//
//   InPlaceVector<PyValue, 8> args;
//   args.push_back(v);
//   body(std::span<const PyValue>(args));
//
// Iterators are pointers; like a vector's, an insertion may invalidate them.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

namespace qd {

template <class T, size_t N, class Alloc = std::allocator<T>>
class InPlaceVector {
  static_assert(N > 0);
  static_assert(std::is_nothrow_move_constructible_v<T>);

 public:
  using value_type = T;
  using iterator = T*;
  using const_iterator = const T*;

  static constexpr size_t kInPlace = N;

  InPlaceVector() noexcept {}
  // A vector built elsewhere, taken over with its block.
  InPlaceVector(std::vector<T, Alloc> values) noexcept : heap_(std::move(values)), on_heap_(true) {}
  InPlaceVector(InPlaceVector&& other) noexcept { take(other); }
  InPlaceVector(const InPlaceVector&) = delete;
  InPlaceVector& operator=(const InPlaceVector&) = delete;
  InPlaceVector& operator=(InPlaceVector&& other) noexcept {
    if (this != &other) {
      clear();
      take(other);
    }
    return *this;
  }
  ~InPlaceVector() { clear(); }

  // Room for n elements: past N they move to the heap at once.
  void reserve(size_t n) {
    if (on_heap_) {
      heap_.reserve(n);
    } else if (n > N) {
      spill(n);
    }
  }
  template <class... Args>
  T& emplace_back(Args&&... args) {
    if (on_heap_) return heap_.emplace_back(std::forward<Args>(args)...);
    if (count_ == N) {
      // Built before the move: an argument may be one of the elements.
      T value(std::forward<Args>(args)...);
      spill(2 * N);
      return heap_.emplace_back(std::move(value));
    }
    T* slot = new (&in_place_[count_]) T(std::forward<Args>(args)...);
    ++count_;
    return *slot;
  }
  void push_back(T value) { emplace_back(std::move(value)); }
  // Drops the last element; the list must not be empty.
  void pop_back() noexcept {
    if (on_heap_) {
      heap_.pop_back();
    } else {
      in_place_[--count_].~T();
    }
  }
  void clear() noexcept {
    clear_in_place();
    heap_.clear();
  }

  size_t size() const noexcept { return on_heap_ ? heap_.size() : count_; }
  bool empty() const noexcept { return size() == 0; }
  T* data() noexcept { return on_heap_ ? heap_.data() : in_place_; }
  const T* data() const noexcept { return on_heap_ ? heap_.data() : in_place_; }
  iterator begin() noexcept { return data(); }
  iterator end() noexcept { return data() + size(); }
  const_iterator begin() const noexcept { return data(); }
  const_iterator end() const noexcept { return data() + size(); }
  T& operator[](size_t i) noexcept { return data()[i]; }
  const T& operator[](size_t i) const noexcept { return data()[i]; }
  operator std::span<const T>() const noexcept { return {data(), size()}; }

 private:
  void clear_in_place() noexcept {
    for (size_t i = 0; i < count_; ++i) in_place_[i].~T();
    count_ = 0;
  }
  // Moves other's elements here (this one empty), leaving other empty.
  void take(InPlaceVector& other) noexcept {
    on_heap_ = other.on_heap_;
    heap_ = std::move(other.heap_);
    other.heap_.clear();
    for (size_t i = 0; i < other.count_; ++i) {
      new (&in_place_[i]) T(std::move(other.in_place_[i]));
      other.in_place_[i].~T();
    }
    count_ = other.count_;
    other.count_ = 0;
  }
  void spill(size_t capacity) {
    heap_.reserve(capacity);
    for (size_t i = 0; i < count_; ++i) heap_.push_back(std::move(in_place_[i]));
    clear_in_place();
    on_heap_ = true;
  }

  // Built one by one as elements are added; the first count_ are alive.
  union {
    T in_place_[N];
  };
  size_t count_ = 0;
  std::vector<T, Alloc> heap_;
  bool on_heap_ = false;
};

}  // namespace qd
