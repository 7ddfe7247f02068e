#pragma once
// The routes of the member sign-up over the customer form (kept beside the module until the shared route
// table takes them).
#include <QString>

namespace vantora::routes {

inline const QString kMrvRegistration = QStringLiteral("/mrv-registration");
inline const QString kMrvVerifyOtp = QStringLiteral("/mrv-verify-otp");
inline const QString kMrvVerifySuccess = QStringLiteral("/mrv-verify-success");
inline const QString kMrvTempMemberCard = QStringLiteral("/mrv-temp-member-card");

}  // namespace vantora::routes
