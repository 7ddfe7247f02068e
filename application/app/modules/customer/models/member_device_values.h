#pragma once
// What the member sign-up tells the platform of this computer: the device user's serial and name and who
// made the account ("createdBy true/false", "createdBy null" without a rights record).
#include "app/modules/user/models/kivra_users_info_response.h"

#include <QString>

#include <optional>

namespace vantora {

struct MemberDeviceValues {
  QString deviceId = QStringLiteral("-");
  QString deviceName = QStringLiteral("-");
  QString fcmToken = QStringLiteral("createdBy null");

  static MemberDeviceValues of(const std::optional<KivraUsersInfoResponse>& user) {
    MemberDeviceValues v;
    if (!user) return v;
    try {
      v.deviceId = user->device();
    } catch (const std::exception&) {
      v.deviceId = QStringLiteral("-");
    }
    v.deviceName = user->deviceUser().value_or(QStringLiteral("-"));
    v.fcmToken = QStringLiteral("createdBy ") + (user->cashierStaff() ? QStringLiteral("true") : QStringLiteral("false"));
    return v;
  }
};

}  // namespace vantora
