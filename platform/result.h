#pragma once

#include <string>
#include <type_traits>
#include <utility>
#include <variant>

// The one shape of a low-level step that can fail: its value, or why it
// failed in the system's own words (a message unless E says otherwise). The
// layers above turn the reason into the text a person reads. Shaped like
// C++23's std::expected, which can take its place once the build moves on.
namespace platform {

// Why a step failed, apart from any value of the same type:
// return platform::failed("cannot start " + program);
template <typename E>
struct Failed {
  E error;
};

template <typename E>
Failed<std::decay_t<E>> failed(E&& error) {
  return {std::forward<E>(error)};
}

template <typename T, typename E = std::string>
class [[nodiscard]] Result {
 public:
  // Implicit, so that a function returns its value or failed(...) as it stands.
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  template <typename F>
  Result(Failed<F> failure) : state_(std::in_place_index<1>, E(std::move(failure.error))) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  // Only when ok().
  T& value() & { return std::get<0>(state_); }
  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  const T* operator->() const { return &value(); }

  // Only when !ok().
  const E& error() const { return std::get<1>(state_); }

 private:
  std::variant<T, E> state_;
};

// A step that gives nothing back but can fail.
template <typename E>
class [[nodiscard]] Result<void, E> {
 public:
  Result() = default;
  template <typename F>
  Result(Failed<F> failure) : error_(std::move(failure.error)), ok_(false) {}

  bool ok() const { return ok_; }
  explicit operator bool() const { return ok_; }
  const E& error() const { return error_; }  // only when !ok()

 private:
  E error_{};
  bool ok_ = true;
};

using Status = Result<void>;

}  // namespace platform
