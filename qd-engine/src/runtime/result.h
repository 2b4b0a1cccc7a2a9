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
#include <type_traits>
#include <utility>
#include <variant>

namespace qd {

template <class T, class E>
class [[nodiscard]] Result {
 public:
  Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}
  Result(E error) : v_(std::in_place_index<1>, std::move(error)) {}
  // Anything that makes an E but not a T is an error (a message literal for
  // a std::string error).
  template <class U>
    requires(std::is_convertible_v<U &&, E> && !std::is_convertible_v<U &&, T> &&
             !std::same_as<std::remove_cvref_t<U>, E> && !std::same_as<std::remove_cvref_t<U>, T>)
  Result(U&& error) : v_(std::in_place_index<1>, std::forward<U>(error)) {}

  bool ok() const { return v_.index() == 0; }
  T& operator*() & { return std::get<0>(v_); }
  const T& operator*() const& { return std::get<0>(v_); }
  T&& operator*() && { return std::get<0>(std::move(v_)); }
  T* operator->() { return &std::get<0>(v_); }
  const T* operator->() const { return &std::get<0>(v_); }
  const E& error() const& { return std::get<1>(v_); }
  E&& error() && { return std::get<1>(std::move(v_)); }

 private:
  std::variant<T, E> v_;
};

}  // namespace qd
