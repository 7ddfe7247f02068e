#pragma once
// The manual bills this device holds: which stored copies stay after the platform's list of open bills.
#include "app/core/controller.h"
#include "app/modules/report/models/vault_database/report_vault.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <optional>

namespace vantora {

class IVaultService;
class Report;

// The held record of a manual bill: its saved lines (a line without ids is left out), each with the
// deductions it carries; no customer is stored as "ไม่ระบุลูกค้า".
ReportVault heldRecordOf(const Report& bill);

// The stored manual copies, in store order. With a fresh list (`openCodes` set: its latest call was
// answered), a copy whose code is not open is deleted from the store, one after the other, before the
// rest is listed; without one nothing is deleted and every copy is listed. Copies of other weigh types
// are neither listed nor touched.
// `owner` is the screen whose route registered `vault`: once it has closed no further step touches the
// vault (the copies left are settled at the next listing).
QCoro::Task<QList<ReportVault>> reconcileHeldManualBills(IVaultService& vault, LifetimeGuard owner,
                                                         std::optional<QList<QString>> openCodes);

}  // namespace vantora
