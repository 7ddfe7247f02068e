#pragma once
#include <QCoro/QCoroTask>

#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

namespace vantora {

// The task's value or the exception that ended it, as a value. A controller task that handles the failure
// of an await takes it this way and rethrows it into its own handler: once its controller has closed, the
// body does not go on, and a failure nobody takes would be reported as an unhandled one.
//   auto asking = caught(service_.bill(id));
//   Caught<Bill> answer = co_await asking;
//   try { use(std::move(answer).get()); } catch (const std::exception& e) { ... }
template <typename T>
class Caught {
 public:
  static Caught of(T value) { return Caught(std::move(value), nullptr); }
  static Caught raised(std::exception_ptr error) { return Caught(std::nullopt, std::move(error)); }
  bool failed() const { return error_ != nullptr; }
  // The value, or the task's exception raised again.
  T get() && {
    if (error_) std::rethrow_exception(error_);
    return std::move(*value_);
  }

 private:
  Caught(std::optional<T> value, std::exception_ptr error) : value_(std::move(value)), error_(std::move(error)) {}
  std::optional<T> value_;
  std::exception_ptr error_;
};

template <>
class Caught<void> {
 public:
  static Caught done() { return Caught(nullptr); }
  static Caught raised(std::exception_ptr error) { return Caught(std::move(error)); }
  bool failed() const { return error_ != nullptr; }
  void get() && {
    if (error_) std::rethrow_exception(error_);
  }

 private:
  explicit Caught(std::exception_ptr error) : error_(std::move(error)) {}
  std::exception_ptr error_;
};

template <typename T>
QCoro::Task<Caught<T>> caught(QCoro::Task<T> task) {
  std::exception_ptr error;
  try {
    if constexpr (std::is_void_v<T>) {
      co_await std::move(task);
      co_return Caught<void>::done();
    } else {
      co_return Caught<T>::of(co_await std::move(task));
    }
  } catch (...) {
    error = std::current_exception();
  }
  co_return Caught<T>::raised(std::move(error));
}

}  // namespace vantora
