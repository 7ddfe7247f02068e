#pragma once
// The answer of the day summary: status, the HTTP status text as message, and the summary.
#include "app/middleware/api/api_response.h"
#include "app/modules/user/models/user_kivra.h"

namespace vantora {

class UserKIVRADataResponse : public ApiResponse {
 public:
  // user stays none without a body, without a "data" member (or null), or unless the status is 200.
  // Otherwise "data" must be an object (JsonFormatError when not, or when a member has the wrong kind).
  static UserKIVRADataResponse fromJson(const HttpAnswer& answer);
  // The stored copy of offline mode: status 200, message "OK".
  static UserKIVRADataResponse fromOfflineModeJson(const Json& map);

  // user.toJson(), or none without a user.
  std::optional<Json> toOfflineModeJson() const;

  std::optional<UserKivra> user;
};

}  // namespace vantora
