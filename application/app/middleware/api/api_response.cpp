/*
 * Converts between the HTTP client's answer, the service envelope and its JSON form.
 */
#include "app/middleware/api/api_response.h"

#include "app/middleware/api/json_reading.h"

#include <nlohmann/json.hpp>

namespace vantora {

ApiResponse::ApiResponse(std::optional<int> statusCode, std::optional<QString> message,
                         std::shared_ptr<const Json> data)
    : statusCode(statusCode), data(std::move(data)), message_(std::move(message)) {}

ApiResponse::~ApiResponse() = default;

ApiResponse ApiResponse::fromJson(const HttpAnswer& answer) {
  // The envelope shares the decoded body with the answer instead of copying it.
  ApiResponse response(answer.statusCode, std::nullopt, answer.body);
  if (answer.body && answer.body->is_object() && !answer.bodyIsText)
    response.message_ = json_read::optionalText(*answer.body, "message");
  return response;
}

Json ApiResponse::toJson() const {
  Json json = Json::object();
  // Absent values are written as null, so all three keys are present.
  json["statusCode"] = statusCode ? Json(*statusCode) : Json(nullptr);
  // Goes through the virtual message(), so a subclass's override is what gets written.
  json["message"] = json_read::orNull(message());
  json["data"] = data ? *data : Json(nullptr);
  return json;
}

}  // namespace vantora
