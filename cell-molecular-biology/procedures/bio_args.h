// BioArgs: the values one run of a capability body is called with, one per
// input in the record's order. A capability takes a handful of inputs (seven
// at most in this model), so up to kInPlace values live inside the object:
// a vector would cost an allocation and a free on every solve. A longer list
// goes to the heap, as a vector's would.
#pragma once

#include <cstddef>
#include <new>
#include <span>
#include <utility>

#include "runtime/py.h"

namespace cmb {

class BioArgs {
 public:
  static constexpr size_t kInPlace = 8;

  BioArgs() noexcept {}
  // A list built elsewhere (the general fetch, a test), taken over as it is.
  BioArgs(qd::PyValues values) noexcept : heap_(std::move(values)), on_heap_(true) {}
  BioArgs(BioArgs&& other) noexcept { take(other); }
  BioArgs& operator=(BioArgs&& other) noexcept {
    if (this != &other) {
      clear();
      take(other);
    }
    return *this;
  }
  BioArgs(const BioArgs&) = delete;
  BioArgs& operator=(const BioArgs&) = delete;
  ~BioArgs() { clear(); }

  // Room for n values: past kInPlace the values move to the heap at once.
  void reserve(size_t n) {
    if (on_heap_) {
      heap_.reserve(n);
    } else if (n > kInPlace) {
      spill(n);
    }
  }
  void push_back(qd::PyValue value) {
    if (!on_heap_ && count_ == kInPlace) spill(2 * kInPlace);
    if (on_heap_) {
      heap_.push_back(std::move(value));
    } else {
      new (&in_place_[count_]) qd::PyValue(std::move(value));
      ++count_;
    }
  }

  size_t size() const noexcept { return on_heap_ ? heap_.size() : count_; }
  const qd::PyValue* data() const noexcept { return on_heap_ ? heap_.data() : in_place_; }
  const qd::PyValue* begin() const noexcept { return data(); }
  const qd::PyValue* end() const noexcept { return data() + size(); }
  const qd::PyValue& operator[](size_t i) const noexcept { return data()[i]; }
  operator std::span<const qd::PyValue>() const noexcept { return {data(), size()}; }

 private:
  void clear() noexcept {
    clear_in_place();
    heap_.clear();
  }
  // Moves other's values here (this one empty), leaving other empty.
  void take(BioArgs& other) noexcept {
    on_heap_ = other.on_heap_;
    heap_ = std::move(other.heap_);
    for (size_t i = 0; i < other.count_; ++i) {
      new (&in_place_[i]) qd::PyValue(std::move(other.in_place_[i]));
      other.in_place_[i].~PyValue();
    }
    count_ = other.count_;
    other.count_ = 0;
    other.heap_.clear();
  }
  void spill(size_t capacity) {
    heap_.reserve(capacity);
    for (size_t i = 0; i < count_; ++i) heap_.push_back(std::move(in_place_[i]));
    clear_in_place();
    on_heap_ = true;
  }
  void clear_in_place() noexcept {
    for (size_t i = 0; i < count_; ++i) in_place_[i].~PyValue();
    count_ = 0;
  }

  // Built one by one as values are added; the first count_ are alive.
  union {
    qd::PyValue in_place_[kInPlace];
  };
  size_t count_ = 0;
  qd::PyValues heap_;
  bool on_heap_ = false;
};

}  // namespace cmb
