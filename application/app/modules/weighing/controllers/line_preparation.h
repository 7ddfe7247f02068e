#pragma once
// Preparing a bill for its store, away from the screen: the header fields every save fills on its copy,
// the QC request of a line, and the rows the offline queue takes for a new bill or an edit. It reads the
// screen's state through lookups and keeps none of its own, so that every screen that stores weighed
// bills (weighing, in/out, pack, manual, bill detail) composes the same preparation.
#include "app/modules/car_add/models/car.h"
#include "app/modules/report/models/report.h"
#include "app/shared/enum/report_weigh_type.h"
#include "app/shared/repositories/offline_queue.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace vantora {

class LinePreparation {
 public:
  // A bill's activity as the header takes it.
  struct Activity {
    std::optional<qint64> id;
    std::optional<QString> name;
  };
  struct Dependencies {
    std::function<ReportWeighType()> weighType;
    std::function<bool()> sellingMode;
    std::function<Customer()> customer;          // the selected customer (an empty one when none)
    std::function<Car()> car;                    // the selected car (an empty one when none)
    std::function<QString()> typedCarNumber;     // the car number field, for a car not picked from the list
    std::function<qint64()> truckId;             // 0: no truck
    std::function<QString()> truckNumber;
    std::function<QString()> comment;            // the bill's remark
    std::function<QString()> qcRemark;           // the reason of the cashier's QC request
    std::function<std::optional<QString>()> deviceUser;  // the signed-in device user's name
    std::function<std::optional<bool>()> roundedTotal;   // none: the bill settings are not read
    std::function<bool()> qcOn;                  // the branch checks quality
    std::function<bool()> qcAsked;               // the cashier asked for QC on the line on the scale
    std::function<std::optional<Activity>()> activity;  // the chosen activity, or none
  };

  explicit LinePreparation(Dependencies dependencies);

  // The header fields both saves fill on the copy (`create`: the bill's first line).
  void fillHeader(Report& copy, bool create, bool finalize) const;

  // True when QC is on and the cashier asked, or a condition of the line holds.
  bool needsQc(bool overThreshold, bool inOutMaterial) const;
  // "PENDING" with requester and reason when `needsQc`, else "NOT_REQUIRED" without them.
  void applyQcRequest(Weighing& item, bool overThreshold, bool inOutMaterial) const;
  // The material asks for QC above its threshold and this weight is over it.
  static bool overQcThreshold(const Weighing& item, double weight);

  // The queued bill of a first line (its photo is the caller's).
  OfflineNewTransaction queuedBill(const Report& copy, const Weighing& line) const;
  // The rows an edit sends to the queue, by the weigh type: the weigh-out's own row, a weigh-in's new row,
  // or every saved row (`rows`: their ids by position) and, unless issuing, the new one.
  std::vector<OfflineWeighingTransactionItem> queuedLines(const WeighingList& items, const QList<qint64>& rows,
                                                           bool finalize, const std::optional<QByteArray>& image) const;
  static OfflineWeighingTransactionItem createdLine(const Weighing& item, const std::optional<QByteArray>& image);
  static OfflineTransactionEdit queuedEdit(const Report& copy, qint64 transactionId,
                                           std::vector<OfflineWeighingTransactionItem> lines);

 private:
  Dependencies dependencies_;
};

}  // namespace vantora
