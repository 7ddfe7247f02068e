#pragma once
// The platform's answer to a truck photo upload; an answer without "url" is a failed upload.
#include "app/core/json_type.h"

#include <QString>

#include <optional>

namespace vantora {

struct ImageResultModel {
  std::optional<qint64> id;
  std::optional<QString> uid;
  std::optional<QString> name;
  std::optional<QString> filename;
  std::optional<QString> status;
  std::optional<QString> url;
  std::optional<qint64> createdAt;
  std::optional<qint64> updatedAt;

  static ImageResultModel fromJson(const Json& json);  // raises JsonFormatError
  Json toJson() const;  // "id", "uid", "name", "filename", "status", "url", "createdAt", "updatedAt"
  bool hasUrl() const { return url && !url->isEmpty(); }
  bool operator==(const ImageResultModel&) const = default;
};

}  // namespace vantora
