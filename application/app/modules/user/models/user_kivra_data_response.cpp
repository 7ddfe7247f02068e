/*
 * Builds the day summary response from a server answer or from the stored offline copy, and gives
 * back the JSON to store.
 */
#include "app/modules/user/models/user_kivra_data_response.h"

#include "app/middleware/api/json_reading.h"

#include <nlohmann/json.hpp>

namespace vantora {

UserKIVRADataResponse UserKIVRADataResponse::fromJson(const HttpAnswer& answer) {
  UserKIVRADataResponse response;
  response.statusCode = answer.statusCode;
  if (!answer.statusText.isEmpty()) response.message_ = answer.statusText;
  // Status and message are already set, so a refused answer still tells its caller why there is no
  // user.
  if (!answer.body || answer.statusCode != 200) return response;
  const Json& body = json_read::requireObject(*answer.body, "the day summary answer");
  const auto data = body.find("data");
  // Missing or null "data" is a valid answer without a summary; any other non-object throws in the
  // next step.
  if (data == body.end() || data->is_null()) return response;
  response.user = UserKivra::fromJson(json_read::requireObject(*data, "\"data\""));
  return response;
}

UserKIVRADataResponse UserKIVRADataResponse::fromOfflineModeJson(const Json& map) {
  UserKIVRADataResponse response;
  response.statusCode = 200;
  response.message_ = QStringLiteral("OK");
  // The stored map is the summary itself, without the "data" wrapper of a server answer, which
  // matches what toOfflineModeJson writes.
  response.user = UserKivra::fromJson(map);
  return response;
}

std::optional<Json> UserKIVRADataResponse::toOfflineModeJson() const {
  if (!user) return std::nullopt;
  return user->toJson();
}

}  // namespace vantora
