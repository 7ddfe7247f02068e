#pragma once
// The server's address of a stored bill-line photo.
#include "app/core/json.h"

#include <QString>

#include <optional>

namespace vantora {

struct UploadWeighingImageResponse {
  std::optional<QString> url;

  // "url", else "picPath" when "url" is missing or null; none when both are. A present value of another
  // kind raises JsonTypeError.
  static UploadWeighingImageResponse fromJson(const Json& map);
};

}  // namespace vantora
