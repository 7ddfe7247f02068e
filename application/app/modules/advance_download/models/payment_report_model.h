#pragma once
// One payment made on bills within a report range.
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

#include "app/core/json_type.h"

namespace vantora {

struct PaymentReportModel {
  QDateTime date;  // as the server wrote it, no zone change
  QStringList billCodes;
  std::optional<QString> customerName;
  std::optional<qint64> paymentTypeId;
  double payAmount = 0.0;
  std::optional<bool> multiChannel;
  double totalBillAmount = 0.0;
  std::optional<bool> success;

  // Raises JsonFormatError when "date", "payAmount" or "totalBillAmount" is missing or a member is of
  // the wrong kind.
  static PaymentReportModel fromJson(const Json& object);
  Json toJson() const;
};

}  // namespace vantora
