#pragma once
// The in/out list of offline mode: the queue's unfinished in/out bills, by day, filtered on the device.
#include "app/modules/customer_add/models/customer.h"
#include "app/modules/report/models/report_responses.h"
#include "app/shared/repositories/offline_queue_records.h"

#include <QString>

#include <optional>
#include <vector>

namespace vantora {

// A bill matches when its customer's name holds `search`, when it has no known name and one of the two
// walk-in texts holds it, or when its car number holds it. Case-sensitive; an empty text matches all.
bool offlineWeighingInMatches(const QString& customerName, const QString& carNumber, const QString& search);

// The bill as Report::fromJson(bill.toMap()) reads it, made straight from the stored rows (the list is
// rebuilt on every change, and the round trip through a JSON object was most of its cost). A bill with a
// line holding pack ids takes the round trip itself, raising as that does.
Report offlineWeighingInReport(const OfflineWeighingTransactionListItem& bill);

// The queue's days as list groups in their order; a customer id not among `customers` gives no customer.
// Days without a match are dropped.
QList<ReportSearchResponse::Day> offlineWeighingInDays(const OfflineTransactionsByDate& queued,
                                                       const std::vector<Customer>& customers, const QString& search);

}  // namespace vantora
