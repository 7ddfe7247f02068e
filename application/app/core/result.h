#pragma once
// What a service hands back for a call that can fail for reasons outside the program: a value, or a
// status with a message. HTTP faults (no answer, an error status) and JSON faults (a body that is not the
// record) become a failed Result; exceptions stay for programming faults. Reading the value of a failed
// Result is such a fault (std::logic_error).
//
//   Result<BillSetting> r = co_await service.getBillSetting(id);
//   if (!r) { showError(r.message()); co_return; }
//   use(r.value());
#include <QString>

#include <optional>
#include <stdexcept>
#include <utility>
#include <variant>

namespace vantora {

enum class ResultStatus {
  Ok,
  NoAnswer,    // nothing came back: refused, timed out, cancelled
  HttpStatus,  // an answer outside 200-299 (statusCode() holds it)
  BadBody,     // an answer whose body is not what the call reads
};

const char* resultStatusName(ResultStatus status);

template <typename T>
class Result {
 public:
  static Result success(T value, std::optional<int> statusCode = std::nullopt) {
    return Result(ResultStatus::Ok, statusCode, {}, std::move(value));
  }
  // `serverMessage` is the text the server itself sent with the failure, if any.
  static Result failure(ResultStatus status, std::optional<int> statusCode, QString message,
                        std::optional<QString> serverMessage = std::nullopt) {
    if (status == ResultStatus::Ok) throw std::logic_error("a failed Result needs a failure status");
    Result r(status, statusCode, std::move(message), std::nullopt);
    r.serverMessage_ = std::move(serverMessage);
    return r;
  }
  // The same failure for another value type.
  template <typename U>
  static Result failureOf(const Result<U>& other) {
    return failure(other.status(), other.statusCode(), other.message(), other.serverMessage());
  }

  bool ok() const { return status_ == ResultStatus::Ok; }
  explicit operator bool() const { return ok(); }
  ResultStatus status() const { return status_; }
  std::optional<int> statusCode() const { return statusCode_; }
  const QString& message() const { return message_; }
  // The server's own text of a failure; none when it sent none (or nothing came back).
  const std::optional<QString>& serverMessage() const { return serverMessage_; }
  // For a caller with a text of its own: the server's text when it sent one, else `fallback`.
  QString serverMessageOr(const QString& fallback) const { return serverMessage_.value_or(fallback); }

  const T& value() const& {
    if (!value_) throw std::logic_error("value of a failed Result");
    return *value_;
  }
  T&& value() && {
    if (!value_) throw std::logic_error("value of a failed Result");
    return std::move(*value_);
  }
  T valueOr(T fallback) const { return value_ ? *value_ : std::move(fallback); }

 private:
  Result(ResultStatus status, std::optional<int> statusCode, QString message, std::optional<T> value)
      : status_(status), statusCode_(statusCode), message_(std::move(message)), value_(std::move(value)) {}

  ResultStatus status_;
  std::optional<int> statusCode_;
  QString message_;
  std::optional<QString> serverMessage_;
  std::optional<T> value_;
};

// A call without a value.
struct Done {
  bool operator==(const Done&) const = default;
};

}  // namespace vantora
