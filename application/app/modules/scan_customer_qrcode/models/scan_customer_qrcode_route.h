#pragma once
// The member-code scan's route (kept beside its module until the shared route table takes it).
#include <QString>

namespace vantora::routes {

inline const QString kScanCustomerQrcode = QStringLiteral("/scan-customer-qrcode");

}  // namespace vantora::routes
