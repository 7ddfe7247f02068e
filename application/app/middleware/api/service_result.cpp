/*
 * Sorts failures of a service call into three result statuses. An `HttpError` is sorted by its
 * kind, while errors raised during reading of an answer arrive as an exception pointer and become
 * a bad body without a status code.
 */
#include "app/middleware/api/service_result.h"

#include "app/core/json.h"

#include <nlohmann/json.hpp>

namespace vantora {

namespace {
// None when there is no answer, no body, a body that is not an object, or a "message" that is not
// a string.
std::optional<QString> serverMessageOf(const std::optional<HttpAnswer>& answer) {
  if (answer && answer->body && answer->body->is_object()) {
    const auto it = answer->body->find("message");
    if (it != answer->body->end() && it->is_string()) return QString::fromStdString(it->get<std::string>());
  }
  return std::nullopt;
}
}  // namespace

ServiceFault serviceFaultOf(const HttpError& e) {
  const std::optional<HttpAnswer>& answer = e.answer();
  const std::optional<int> code = answer ? answer->statusCode : std::nullopt;
  switch (e.kind()) {
    case HttpError::Kind::BadResponse: {
      std::optional<QString> sent = serverMessageOf(answer);
      // The initialisers run left to right, so `value_or` copies the text before the move empties
      // `sent`.
      return {ResultStatus::HttpStatus, code, sent.value_or(e.message()), std::move(sent)};
    }
    case HttpError::Kind::MalformedBody: return {ResultStatus::BadBody, code, e.message(), std::nullopt};
    default: return {ResultStatus::NoAnswer, code, e.message(), std::nullopt};
  }
}

ServiceFault serviceFaultOf(std::exception_ptr error) {
  try {
    // Rethrowing lets the handlers pick by type; a type without a handler leaves this function as
    // it came.
    std::rethrow_exception(std::move(error));
  } catch (const HttpError& e) {
    return serviceFaultOf(e);
  } catch (const JsonTypeError& e) {
    return {ResultStatus::BadBody, std::nullopt, QString::fromUtf8(e.what()), std::nullopt};
  } catch (const nlohmann::json::exception& e) {
    return {ResultStatus::BadBody, std::nullopt, QString::fromUtf8(e.what()), std::nullopt};
  }
}

}  // namespace vantora
