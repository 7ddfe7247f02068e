/*
 * Reads the version check's data into a response and makes copies with another soft-update flag;
 * fromJson leaves that flag false, so the caller must work it out and set it through copyWith.
 */
#include "app/shared/services/force_update/force_update_response.h"

#include "app/middleware/api/json_reading.h"

namespace vantora {

ForceUpdateResponse ForceUpdateResponse::fromJson(const Json& data) {
  json_read::requireObject(data, "version check data");
  ForceUpdateResponse response;
  response.forceUpdate = json_read::optionalBoolean(data, "forceUpdate").value_or(false);
  response.latestVersion = json_read::optionalText(data, "latestVersion");
  response.storeUrl = json_read::optionalText(data, "storeUrl");
  response.sha256 = json_read::optionalText(data, "sha256");
  return response;
}

ForceUpdateResponse ForceUpdateResponse::copyWith(bool newSoftUpdate) const {
  ForceUpdateResponse copy = *this;
  copy.softUpdate = newSoftUpdate;
  return copy;
}

}  // namespace vantora
