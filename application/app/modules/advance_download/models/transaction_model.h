#pragma once
// The report rows of bill lines (the weighing, trade, comparison and seller reports read them): every
// line of the active, successful bills of a date range, one row each, as the server lays them out.
#include <QString>

#include <optional>
#include <vector>

#include "app/core/json_type.h"

namespace vantora {

struct WeighingReportResponseList {
  std::optional<qint64> id;
  std::optional<QString> code;
  std::optional<QString> date;
  std::optional<QString> billingDate;
  std::optional<QString> branchName;
  std::optional<qint64> branchId;
  QString categoryName = QStringLiteral("-");
  QString materialName = QStringLiteral("-");
  std::optional<QString> customerName;
  double weighIn = 0.0;
  double weighOut = 0.0;
  double netWeight = 0.0;
  std::optional<double> price;
  std::optional<double> deductVolume;
  double amount = 0.0;
  std::optional<QString> type;
  std::optional<QString> weightType;
  std::optional<QString> staff;
  bool isActive = true;  // never read: the call asks for active bills only
  bool success = true;
  std::optional<qint64> billItemCount;
  std::optional<bool> isPaid;
  QString carNumber = QStringLiteral("-");

  // Raises JsonFormatError for a member of the wrong kind.
  static WeighingReportResponseList fromJson(const Json& object);
  Json toJson() const;
};

struct TransactionModel {
  // None when the answer had no list (or the call failed).
  std::optional<std::vector<WeighingReportResponseList>> weighingReportResponseList;

  // `data` is the answer's "data" object; raises JsonFormatError for any other shape.
  static TransactionModel fromJson(const Json& data);
  Json toJson() const;
};

}  // namespace vantora
