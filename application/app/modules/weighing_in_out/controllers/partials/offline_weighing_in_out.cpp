#include "app/modules/weighing_in_out/controllers/partials/offline_weighing_in_out.h"

#include "app/core/json.h"
#include "app/modules/report/models/report.h"

#include <nlohmann/json.hpp>

#include <QHash>

namespace vantora {

namespace {

// The shop's customers by id, the first of an id winning as a scan from the start would.
QHash<qint64, const Customer*> customersById(const std::vector<Customer>& customers) {
  QHash<qint64, const Customer*> byId;
  byId.reserve(static_cast<qsizetype>(customers.size()));
  for (const Customer& c : customers)
    if (c.id && !byId.contains(*c.id)) byId.insert(*c.id, &c);
  return byId;
}

}  // namespace

bool offlineWeighingInMatches(const QString& customerName, const QString& carNumber, const QString& search) {
  if (search.isEmpty()) return true;
  if (customerName.contains(search)) return true;
  if (customerName.isEmpty() &&
      (QStringLiteral("ลูกค้าทั่วไป").contains(search) || QStringLiteral("ไม่ระบุลูกค้า").contains(search)))
    return true;
  return !carNumber.isEmpty() && carNumber.contains(search);
}

QList<ReportSearchResponse::Day> offlineWeighingInDays(const OfflineTransactionsByDate& queued,
                                                       const std::vector<Customer>& customers, const QString& search) {
  QList<ReportSearchResponse::Day> days;
  const QHash<qint64, const Customer*> byId = customersById(customers);
  for (const auto& [date, bills] : queued) {
    ReportSearchResponse::Day day{date, {}};
    for (const OfflineWeighingTransactionListItem& bill : bills) {
      const std::optional<qint64> id = bill.customerId();
      const Customer* customer = id ? byId.value(*id, nullptr) : nullptr;
      const QString name = customer ? customer->name.value_or(QString()) : QString();
      if (!offlineWeighingInMatches(name, bill.carNumber(), search)) continue;
      Report report = Report::fromJson(bill.toMap());
      // Without a known customer the bill keeps the empty one a new bill has.
      if (customer) report.customer = std::make_shared<Customer>(customer->copyWith());
      day.reports << std::move(report);
    }
    if (!day.reports.isEmpty()) days << std::move(day);
  }
  return days;
}

}  // namespace vantora
