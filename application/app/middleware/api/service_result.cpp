#include "app/middleware/api/service_result.h"

#include "app/core/json.h"

#include <nlohmann/json.hpp>

namespace vantora {

namespace {
QString messageOf(const HttpAnswer& answer, const QString& fallback) {
  if (answer.body && answer.body->is_object()) {
    const auto it = answer.body->find("message");
    if (it != answer.body->end() && it->is_string()) return QString::fromStdString(it->get<std::string>());
  }
  return fallback;
}
}  // namespace

ServiceFault serviceFaultOf(std::exception_ptr error) {
  try {
    std::rethrow_exception(std::move(error));
  } catch (const HttpError& e) {
    const std::optional<HttpAnswer>& answer = e.answer();
    const std::optional<int> code = answer ? answer->statusCode : std::nullopt;
    switch (e.kind()) {
      case HttpError::Kind::BadResponse:
        return {ResultStatus::HttpStatus, code, answer ? messageOf(*answer, e.message()) : e.message()};
      case HttpError::Kind::MalformedBody: return {ResultStatus::BadBody, code, e.message()};
      default: return {ResultStatus::NoAnswer, code, e.message()};
    }
  } catch (const JsonTypeError& e) {
    return {ResultStatus::BadBody, std::nullopt, QString::fromUtf8(e.what())};
  } catch (const nlohmann::json::exception& e) {
    return {ResultStatus::BadBody, std::nullopt, QString::fromUtf8(e.what())};
  }
}

}  // namespace vantora
