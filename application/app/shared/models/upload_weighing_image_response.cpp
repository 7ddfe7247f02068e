/*
 * Reads the address of the stored photo from one of two keys, trying the second only when the
 * first yields nothing.
 */
#include "app/shared/models/upload_weighing_image_response.h"

#include "app/middleware/api/json_reading.h"

namespace vantora {

UploadWeighingImageResponse UploadWeighingImageResponse::fromJson(const Json& map) {
  UploadWeighingImageResponse response;
  response.url = json_read::optionalText(map, "url");
  if (!response.url) response.url = json_read::optionalText(map, "picPath");
  return response;
}

}  // namespace vantora
