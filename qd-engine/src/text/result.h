// result.h: `Result<T, E>`, a value or the error that says why there is none,
// for every engine call that can fail (failures are values, never exceptions).
//
//   Result<double, std::string> r = read_something();
//   if (!r.ok()) return r.error();
//   double x = *r;
//
// The engine names its instances: PyResult<T> (runtime errors), CoerceResult<T>,
// ExprResult<T>, UnitResult, PackLoadResult.
#pragma once

#include <concepts>
#include <new>
#include <type_traits>
#include <utility>
#include <variant>

namespace qd {

template <class T, class E>
class [[nodiscard]] Result {
 public:
  [[gnu::always_inline]] Result(T value) : ok_(true) { new (&value_) T(std::move(value)); }
  Result(E error) : ok_(false) { new (&error_) E(std::move(error)); }
  // The value made in place by `make`, a function giving a T: nothing moved
  // (the runtime's inline arithmetic returns one at every operation).
  template <class F>
    requires std::is_invocable_r_v<T, F>
  [[gnu::always_inline]] Result(std::in_place_t, F&& make) : ok_(true) {
    new (&value_) T(std::forward<F>(make)());
  }
  // Anything that makes an E but not a T is an error (a message literal for
  // a std::string error).
  template <class U>
    requires(std::is_convertible_v<U &&, E> && !std::is_convertible_v<U &&, T> &&
             !std::same_as<std::remove_cvref_t<U>, E> && !std::same_as<std::remove_cvref_t<U>, T>)
  Result(U&& error) : ok_(false) {
    new (&error_) E(std::forward<U>(error));
  }

  // A tagged union rather than std::variant: every call of the runtime makes
  // and drops a Result, and the variant's copy and reset go through a visit
  // the compiler does not inline.
  Result(const Result& o)
    requires(std::is_copy_constructible_v<T> && std::is_copy_constructible_v<E>)
      : ok_(o.ok_) {
    if (ok_) [[likely]] {
      new (&value_) T(o.value_);
    } else {
      copy_error(o.error_);
    }
  }
  Result(Result&& o) noexcept(std::is_nothrow_move_constructible_v<T> &&
                              std::is_nothrow_move_constructible_v<E>)
      : ok_(o.ok_) {
    if (ok_) [[likely]] {
      new (&value_) T(std::move(o.value_));
    } else {
      move_error(std::move(o.error_));
    }
  }
  Result& operator=(const Result& o)
    requires(std::is_copy_constructible_v<T> && std::is_copy_constructible_v<E>)
  {
    static_assert(std::is_nothrow_move_constructible_v<T> && std::is_nothrow_move_constructible_v<E>);
    if (this != &o) {
      Result copy(o);
      destroy();
      construct_from(std::move(copy));
    }
    return *this;
  }
  Result& operator=(Result&& o) noexcept(std::is_nothrow_move_constructible_v<T> &&
                                         std::is_nothrow_move_constructible_v<E>) {
    // Destroyed, then built again: a move that could throw would leave
    // nothing behind to destroy.
    static_assert(std::is_nothrow_move_constructible_v<T> && std::is_nothrow_move_constructible_v<E>);
    if (this != &o) {
      destroy();
      construct_from(std::move(o));
    }
    return *this;
  }
  [[gnu::always_inline]] ~Result() { destroy(); }

  bool ok() const { return ok_; }
  // Reaching for the side that is not there throws, as std::get does.
  [[gnu::always_inline]] T& operator*() & { return value(); }
  [[gnu::always_inline]] const T& operator*() const& { return value(); }
  [[gnu::always_inline]] T&& operator*() && { return std::move(value()); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  const E& error() const& {
    if (ok_) throw std::bad_variant_access();
    return error_;
  }
  E&& error() && {
    if (ok_) throw std::bad_variant_access();
    return std::move(error_);
  }

 private:
  [[gnu::always_inline]] T& value() {
    if (!ok_) [[unlikely]] throw_bad_access();
    return value_;
  }
  [[gnu::always_inline]] const T& value() const {
    if (!ok_) [[unlikely]] throw_bad_access();
    return value_;
  }
  [[noreturn, gnu::cold, gnu::noinline]] static void throw_bad_access() { throw std::bad_variant_access(); }
  // Inline everywhere: every call of the runtime drops a Result, nearly
  // always a value, whose drop is a tag test; the error's is out of line.
  [[gnu::always_inline]] void destroy() {
    if (ok_) [[likely]] {
      value_.~T();
    } else {
      destroy_error();
    }
  }
  // Out of line, so that a copy, move or drop of a value inlines where it
  // is made.
  [[gnu::noinline]] void copy_error(const E& error) { new (&error_) E(error); }
  [[gnu::noinline]] void move_error(E&& error) noexcept(std::is_nothrow_move_constructible_v<E>) {
    new (&error_) E(std::move(error));
  }
  [[gnu::noinline]] void destroy_error() noexcept { error_.~E(); }
  void construct_from(Result&& o) {
    ok_ = o.ok_;
    if (ok_) [[likely]] {
      new (&value_) T(std::move(o.value_));
    } else {
      move_error(std::move(o.error_));
    }
  }

  union {
    T value_;
    E error_;
  };
  bool ok_;
};

}  // namespace qd
