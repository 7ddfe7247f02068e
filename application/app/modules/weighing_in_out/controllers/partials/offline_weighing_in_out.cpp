/*
 * Turns the offline queue's unfinished bills into the same day groups the server's list uses, so
 * the controller can treat both alike. offlineWeighingInDays builds a customer lookup once per
 * call, walks the days and bills in queue order, and drops a bill by its customer name, plate and
 * search text before any Report is made for it. A matching bill goes through
 * offlineWeighingInReport, which fills the Report and its lines field by field so that they equal
 * what a JSON round trip gives.
 */
#include "app/modules/weighing_in_out/controllers/partials/offline_weighing_in_out.h"

#include "app/core/json.h"
#include "app/modules/report/models/report.h"

#include <nlohmann/json.hpp>

#include <QHash>

namespace vantora {

namespace {

// The shop's customers by id, the first of an id winning as a scan from the start would.
QHash<qint64, const Customer*> customersById(const std::vector<Customer>& customers) {
  // The values point into `customers`, so the map is good only while that vector lives unchanged.
  // Customers without an id are left out.
  QHash<qint64, const Customer*> byId;
  byId.reserve(static_cast<qsizetype>(customers.size()));
  for (const Customer& c : customers)
    if (c.id && !byId.contains(*c.id)) byId.insert(*c.id, &c);
  return byId;
}

// A stored text as its JSON round trip gives it back: a missing one as the empty text a read of "" gives.
QString queuedInOutText(const QString& text) { return text.isNull() ? QString::fromStdString(std::string()) : text; }

// The row's id fills both `id` and `transactionItemId`. A missing weigh-in becomes 0.0, while a
// missing weigh-out stays missing.
std::shared_ptr<Weighing> queuedInOutLine(const ItemOfOfflineWeighingTransactionListItem& item) {
  auto line = std::make_shared<Weighing>();
  line->id = item.id();
  line->transactionItemId = line->id;
  line->materialId = item.materialId();
  line->materialName = queuedInOutText(item.materialName());
  line->vantoMaterialId = item.vantoMaterialId();
  line->price = item.price();
  line->deductName = queuedInOutText(item.deductName());
  line->deductVolume = item.deductVolume();
  line->inputType = queuedInOutText(item.inputType());
  line->weighingIn = item.weighingIn().value_or(0.0);
  line->weighingOut = item.weighingOut();
  line->qcStatus = item.qcStatus();
  line->qcRequestBy = item.qcRequestBy();
  line->qcRequestReason = item.qcRequestReason();
  // Takes no arguments, so it has to follow the assignments above.
  line->calculateWeightAndPrice();
  return line;
}

}  // namespace

Report offlineWeighingInReport(const OfflineWeighingTransactionListItem& bill) {
  for (const ItemOfOfflineWeighingTransactionListItem& item : bill.weighing())
    if (item.packProductIds()) return Report::fromJson(bill.toMap());
  Report report;
  report.id = bill.id();
  report.customerDetail = queuedInOutText(bill.customerDetail());
  report.carPlate = queuedInOutText(bill.carNumber());
  report.reportType = queuedInOutText(bill.type());
  report.date = std::make_shared<const Json>(bill.createdAt());
  report.weighingType = queuedInOutText(bill.weightType());
  report.success = true;
  // Without lines `weighing` stays null rather than an empty list, so readers must test the
  // pointer.
  if (!bill.weighing().empty()) {
    report.weighing = std::make_shared<WeighingList>();
    report.weighing->reserve(static_cast<qsizetype>(bill.weighing().size()));
    for (const ItemOfOfflineWeighingTransactionListItem& item : bill.weighing())
      report.weighing->append(queuedInOutLine(item));
  }
  return report;
}

bool offlineWeighingInMatches(const QString& customerName, const QString& carNumber, const QString& search) {
  if (search.isEmpty()) return true;
  if (customerName.contains(search)) return true;
  // Searching "ทั่วไป" finds a bill without a name, since "ลูกค้าทั่วไป" contains it.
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
      // A missing id, an id not in the map and a customer without a name all give an empty name,
      // so such bills also answer to the walk-in texts.
      const std::optional<qint64> id = bill.customerId();
      const Customer* customer = id ? byId.value(*id, nullptr) : nullptr;
      const QString name = customer ? customer->name.value_or(QString()) : QString();
      if (!offlineWeighingInMatches(name, bill.carNumber(), search)) continue;
      Report report = offlineWeighingInReport(bill);
      // Without a known customer the bill keeps the empty one a new bill has.
      if (customer) report.customer = std::make_shared<Customer>(customer->copyWith());
      day.reports << std::move(report);
    }
    if (!day.reports.isEmpty()) days << std::move(day);
  }
  return days;
}

}  // namespace vantora
