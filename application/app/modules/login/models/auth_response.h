#pragma once
// The answer of the staff sign-in. "token", "message" and "deviceUser" come from the body's "data" object
// when they are texts there, else from the top level; "isDelete" from "data" whenever "data" is an object.
#include "app/middleware/api/api_response.h"

#include <QString>

#include <optional>

namespace vantora {

class AuthResponse : public ApiResponse {
 public:
  AuthResponse() = default;

  static AuthResponse fromResponse(const HttpAnswer& answer);

  // The HTTP status; 0 when no answer came.
  int status() const { return statusCode.value_or(0); }

  std::optional<QString> token;
  bool isDelete = false;
  std::optional<QString> deviceUser;

  // {"data": token, "message": message}
  Json toJson() const override;
};

}  // namespace vantora
