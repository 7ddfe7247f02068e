#pragma once
// The envelope in which services hand a platform answer to their callers. A null status code always
// means that no answer was received.
#include "app/core/json.h"
#include "app/middleware/api/http_client.h"

#include <QString>

#include <memory>
#include <optional>

namespace vantora {

class ApiResponse {
 public:
  ApiResponse() = default;
  explicit ApiResponse(std::optional<int> statusCode, std::optional<QString> message = std::nullopt,
                       std::shared_ptr<const Json> data = nullptr);
  virtual ~ApiResponse();
  ApiResponse(const ApiResponse&) = default;
  ApiResponse& operator=(const ApiResponse&) = default;
  ApiResponse(ApiResponse&&) = default;
  ApiResponse& operator=(ApiResponse&&) = default;

  // data = the decoded body, statusCode = the status; message = the body's "message" when the body is
  // an object. A "message" that is not a text raises JsonFormatError.
  static ApiResponse fromJson(const HttpAnswer& answer);

  std::optional<int> statusCode;
  std::shared_ptr<const Json> data;  // the decoded body as the client gave it; null pointer: null

  virtual std::optional<QString> message() const { return message_; }
  // {"statusCode", "message", "data"} in this order.
  virtual Json toJson() const;

 protected:
  std::optional<QString> message_;
};

}  // namespace vantora
