/*
 * Passes an uploaded photo's weigh-in and weigh-out addresses to the bill detail found in the
 * registry; with none registered or found it answers false and changes nothing.
 */
#include "app/modules/weighing/services/open_bill_detail.h"

#include "app/core/dependencies.h"

namespace vantora {

bool handOverUploadedPhoto(Dependencies& registry, const std::optional<QString>& weighingInUrl,
                           const std::optional<QString>& weighingOutUrl) {
  if (!registry.isRegistered<IOpenBillDetail>()) return false;
  IOpenBillDetail* detail = registry.find<IOpenBillDetail>();
  if (!detail) return false;
  detail->takeUploadedPhoto(weighingInUrl, weighingOutUrl);
  return true;
}

}  // namespace vantora
