#pragma once
// The bill detail that is open, as the photo uploader sees it: a photo of the bill that finished
// uploading goes onto the detail's current line. The bill detail registers itself while its screen
// lives; this module cannot include it (it links this module).
#include <QString>

#include <optional>

namespace vantora {

class Dependencies;

class IOpenBillDetail {
 public:
  virtual ~IOpenBillDetail() = default;
  // A new weigh-in and/or weigh-out address of the current line; the detail's photo area rebuilds.
  virtual void takeUploadedPhoto(const std::optional<QString>& weighingInUrl,
                                 const std::optional<QString>& weighingOutUrl) = 0;
};

// Hands an uploaded photo to the open bill detail of `registry`; false when none is open.
bool handOverUploadedPhoto(Dependencies& registry, const std::optional<QString>& weighingInUrl,
                           const std::optional<QString>& weighingOutUrl);

}  // namespace vantora
