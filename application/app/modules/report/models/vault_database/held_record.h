#pragma once
// The header of a bill's held record, taken from the bill: what every screen that holds bills writes alike.
#include "app/modules/report/models/vault_database/report_vault.h"

#include <QString>

namespace vantora {

class Report;

// The bill's ids, type, car, staff and comment, and its customer (a customer without a name is stored under
// `noCustomerName`, without tags). The lines and totals are the caller's.
ReportVault heldRecordHeaderOf(const Report& bill, const QString& noCustomerName);

}  // namespace vantora
