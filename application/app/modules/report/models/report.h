#pragma once
// One bill (a buy or sell transaction): customer, vehicle, payment, signatures and lines. It reads itself
// from the server's JSON, writes the three bodies that create and edit a bill, totals its lines, and
// compares by id. Copies share the customer and the lists.
#include "app/modules/customer_add/models/customer.h"
#include "app/modules/report/models/weighing.h"

#include <QHashFunctions>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace vantora {

// One payment of a bill.
struct PaymentList {
  std::optional<qint64> paymentTypeId;
  std::optional<QString> paymentCode;
  std::optional<WireNumber> amount;  // whole or real, as sent
  std::optional<QString> refNum;

  static PaymentList fromJson(const Json& json);
  Json toJson() const;  // the four keys in order
  bool operator==(const PaymentList&) const = default;
};

using WeighingList = QList<std::shared_ptr<Weighing>>;

// What Report::copyWith may replace; an absent member keeps the bill's value.
struct ReportChanges {
  std::optional<QString> code;
  std::shared_ptr<Customer> customer;
  std::optional<bool> success;
  std::optional<double> totalCo2;
  std::optional<double> totalPrice;
  std::optional<double> totalWeighing;
  std::optional<qint64> truckId;
  std::optional<QString> truckNumber;
  std::shared_ptr<WeighingList> weighing;
};

class Report {
 public:
  // A new bill with a fresh version-4 clientRequestId and the empty customer.
  Report();

  std::optional<qint64> id;
  std::optional<qint64> weighingInId;
  std::optional<QString> code;
  std::shared_ptr<const Json> date;  // "createdAt" as sent
  std::optional<QString> reportType;   // "BUY" or "SELL"
  std::optional<QString> weighingType; // a ReportWeighType name
  std::optional<QString> carPlate;
  std::shared_ptr<Customer> customer;  // never null
  std::optional<QString> customerDetail;
  std::optional<QString> status;
  std::shared_ptr<WeighingList> weighing;  // null: no lines
  std::optional<double> totalWeighing;
  std::optional<double> totalPrice;
  std::optional<QString> staff;
  std::optional<QString> comment;
  std::optional<bool> success;
  std::optional<qint64> paymentTypeId;
  std::optional<qint64> truckId;
  std::optional<QString> truckNumber;
  std::optional<QString> paymentCode;
  std::optional<QString> amount;  // text on the wire
  std::optional<QString> refNum;
  SharedList<PaymentList> paymentList;  // null: none
  std::shared_ptr<const Json> createPaymentAt;
  std::optional<bool> roundOff;
  std::optional<QString> customerSignature;
  std::optional<QString> staffSignature;
  std::optional<qint64> brandActivityId;
  std::optional<QString> brandActivityName;
  std::optional<qint64> updatedAt;
  std::optional<double> totalCo2;
  QString clientRequestId;

  // Strict kinds as for lines ("amount" must be a text; "totalCo2" takes either number). Raises
  // JsonFormatError. Each line computes its own totals; totalPrice keeps "sumPrice".
  static Report fromJson(const Json& json);
  Report copyWith(const ReportChanges& changes) const;
  Report copyWith() const { return copyWith(ReportChanges{}); }

  // POST "/kivra/weighing": "success" only when set, the lines only when there are any.
  Json toJsonCreate() const;
  // PUT "/kivra/weighing": the newest line. Raises std::invalid_argument for a bill without lines.
  Json toJsonEdit() const;
  // PUT "/kivra/weighing/transaction": every line, the last one as new when `lastLineIsNew`.
  Json toJsonEditTransaction(bool lastLineIsNew) const;

  // Recomputes each line and sets totalPrice to the sum of their amounts (0 without lines).
  void calculateWeightAndPrice();

  bool hasLines() const { return weighing && !weighing->isEmpty(); }

  // Equal by id alone: two bills without an id are equal.
  bool operator==(const Report& other) const { return id == other.id; }
};

inline size_t qHash(const Report& report, size_t seed = 0) { return ::qHash(report.id.value_or(-1), seed); }

}  // namespace vantora

template <>
struct std::hash<vantora::Report> {
  size_t operator()(const vantora::Report& report) const { return std::hash<qint64>()(report.id.value_or(-1)); }
};
