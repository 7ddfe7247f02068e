#pragma once
// The server's record of a stored image, read from the top level of the upload's answer.
#include "app/middleware/api/api_response.h"

namespace vantora {

class UploadImageResponse : public ApiResponse {
 public:
  // Raises JsonFormatError when the answer has no body, a body that is not an object, or a member of
  // the wrong kind: the caller counts that as a failed upload.
  static UploadImageResponse fromJson(const HttpAnswer& answer);

  std::optional<qint64> id;
  std::optional<QString> uid;
  std::optional<QString> name;
  std::optional<QString> filename;
  std::optional<QString> status;
  std::optional<QString> url;
  std::optional<qint64> createdAt;
  std::optional<qint64> updatedAt;

  // "id", "uid", "name", "filename", "status", "url", "createdAt", "updatedAt"; no status or message.
  Json toJson() const override;
};

}  // namespace vantora
