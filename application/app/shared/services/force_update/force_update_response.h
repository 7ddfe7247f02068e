#pragma once
// The version check's answer: whether an update is forced, the latest version and the installer address.
#include "app/core/json.h"

#include <QString>

#include <optional>

namespace vantora {

struct ForceUpdateResponse {
  bool forceUpdate = false;
  std::optional<QString> latestVersion;
  std::optional<QString> storeUrl;  // the Windows installer's address
  // The installer's SHA-256 as the version answer gives it ("sha256"): with it the installer may come
  // from any HTTPS host, since the download is checked against it.
  std::optional<QString> sha256;
  // Not on the wire: set by the check (false when forced, else whether latestVersion is newer).
  bool softUpdate = false;

  // Reads "forceUpdate" (false when absent or null), "latestVersion", "storeUrl" and "sha256". A value of another
  // JSON kind raises JsonTypeError; so does a `data` that is not an object.
  static ForceUpdateResponse fromJson(const Json& data);
  ForceUpdateResponse copyWith(bool newSoftUpdate) const;

  friend bool operator==(const ForceUpdateResponse&, const ForceUpdateResponse&) = default;
};

}  // namespace vantora
