/*
 * Keeps the picks for a merged payment or print, and the customer and day they must share.
 * isMergingBillAvailable tells whether a bill may join, toggleMergingBill adds or removes it, and
 * the mode methods switch the mode and empty the picks. Each change ends in bump(), which raises
 * the revision and emits the one signal that the properties listen to.
 */
#include "app/modules/report/controllers/partials/merging_bills.h"

#include "app/core/json.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace vantora {

namespace {

std::optional<qint64> customerIdOf(const Report& bill) { return bill.customer ? bill.customer->id : std::nullopt; }

bool waitsForQc(const Report& bill) {
  // A bill without weighing lines waits for nothing; otherwise one pending line is enough, and
  // null lines are passed over.
  if (!bill.weighing) return false;
  return std::any_of(bill.weighing->begin(), bill.weighing->end(),
                     [](const auto& line) { return line && line->qcStatus == QStringLiteral("PENDING"); });
}

}  // namespace

MergingBills::MergingBills(QObject* parent) : QObject(parent) {}

void MergingBills::bump() {
  ++revision_;
  emit changed();
}

void MergingBills::toggleMergingBillsMode(MergingBillsPurpose purpose) {
  // Asking for the other purpose while on switches over instead of off: from payment, print stays
  // on with no picks, and print again turns it off.
  if (enabled_ && purpose != purpose_) {
    selected_.clear();
    customerId_.reset();
    date_.reset();
    purpose_ = purpose;
  } else {
    enabled_ = !enabled_;
    purpose_ = purpose;
    if (!enabled_) {
      selected_.clear();
      customerId_.reset();
      date_.reset();
    }
  }
  calculateTotalPriceSum();
  bump();
}

void MergingBills::exitMergingBillsMode() {
  enabled_ = false;
  // Set before the clearing, because that emits changed() and listeners must already see the final
  // mode and purpose.
  purpose_ = MergingBillsPurpose::payment;
  _clearMergingBillsSelection();
}

void MergingBills::switchOff() {
  enabled_ = false;
  _clearMergingBillsSelection();
}

void MergingBills::_clearMergingBillsSelection() {
  selected_.clear();
  customerId_.reset();
  date_.reset();
  totalPriceSum_ = 0;
  bump();
}

bool MergingBills::isMergingBillAvailable(const Report& bill) const {
  if (bill.paymentTypeId) return false;
  // success must be exactly true; an unset value also rules the bill out.
  if (bill.reportType == QStringLiteral("SELL") || waitsForQc(bill) || bill.success != true) return false;
  if (selected_.isEmpty()) return true;
  if (customerId_ != customerIdOf(bill)) return false;
  if (!date_) return true;
  const auto created = _convertReportDate(bill);
  // Once a day is fixed, a bill whose time cannot be read is refused.
  return created && created->date() == date_->date();
}

bool MergingBills::isMergingBillSelected(const Report& bill) const { return selected_.contains(bill); }

void MergingBills::toggleMergingBill(const Report& bill) {
  if (const qsizetype at = selected_.indexOf(bill); at >= 0) {
    selected_.removeAt(at);
    // Removing the last pick frees the customer and the day, so the next pick may be of another
    // customer.
    if (selected_.isEmpty()) {
      customerId_.reset();
      date_.reset();
    }
  } else {
    // The first pick fixes the customer and the day; an unreadable time leaves the day to the next pick.
    if (!customerId_) customerId_ = customerIdOf(bill);
    if (!date_) date_ = _convertReportDate(bill);
    if (customerIdOf(bill) == customerId_) selected_.append(bill);
  }
  calculateTotalPriceSum();
  bump();
}

// Adds up from scratch, with a missing price as 0: 120.5, none and 30 give 150.5. It emits
// nothing, so the caller has to bump().
void MergingBills::calculateTotalPriceSum() {
  double sum = 0;
  for (const Report& bill : selected_) sum += bill.totalPrice.value_or(0);
  totalPriceSum_ = sum;
}

std::optional<QDateTime> MergingBills::_convertReportDate(const Report& bill) {
  if (!bill.date) return std::nullopt;
  const Json& value = *bill.date;
  if (value.is_string()) {
    const QDateTime parsed = QDateTime::fromString(QString::fromStdString(value.get<std::string>()), Qt::ISODateWithMs);
    if (!parsed.isValid()) return std::nullopt;
    // Text without a zone keeps its local day. With one, the day is the UTC day:
    // "2024-05-01T01:00:00+07:00" becomes 18:00 on 30 April.
    return parsed.timeSpec() == Qt::LocalTime ? parsed : parsed.toUTC();
  }
  if (value.is_number_integer()) return QDateTime::fromMSecsSinceEpoch(value.get<std::int64_t>());
  return std::nullopt;
}

}  // namespace vantora
