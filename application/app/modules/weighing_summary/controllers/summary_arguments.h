#pragma once
// The route arguments of the bill summary, read key by key. A value of another kind than the one a key
// takes counts as absent: an integer is not a real here ("paymentVoucherAmount" 100 is ignored, 100.0 is
// taken), and nothing is converted from text unless the key says so ("timestamp").
#include "app/modules/report/models/report.h"
#include "app/shared/enum/report_weigh_type.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

#include <optional>

namespace vantora {

struct SummaryArguments {
  bool isMap = false;  // false: the arguments were no map and every field is its initial value
  Report report;
  QString mode = QStringLiteral("view");
  std::optional<qint64> overrideWeighingTransactionCreatedAt;
  std::optional<ReportWeighType> openFromPageWithWeighingMode;
  bool isContinuous = false;
  std::optional<QString> customerName;  // none: the localized no-customer text
  bool mergingBillMode = false;
  QString mergingBillPrintingMode = QStringLiteral("FULL");
  bool mergedPrintWithoutPayment = false;
  std::optional<QList<qint64>> paymentMethodIds;
  std::optional<double> cashDrawerBalance;
  std::optional<QString> paymentVoucherCode;
  std::optional<QDateTime> paymentVoucherExpiredDate;
  std::optional<QDateTime> paymentVoucherIssueAt;
  std::optional<double> paymentVoucherAmount;
  std::optional<QMap<QString, double>> selectedPayments;
  std::optional<double> paymentOutstandingAmount;
  std::optional<QList<Report>> mergingBillReportList;
  QString car = QStringLiteral("-");
  double weighingIn = 0.0;
  double weighingCar = 0.0;
  double weighingOut = 0.0;
  std::optional<QDateTime> timestamp;  // none: the time of opening
  std::optional<bool> autoPrint;       // none: the saved setting decides
};

SummaryArguments readSummaryArguments(const QVariant& arguments);

// Kinds of a QVariant as the table reads them.
bool isIntegerVariant(const QVariant& value);
bool isRealVariant(const QVariant& value);

// "timestamp": an integer is seconds up to 9,999,999,999 and milliseconds above (local time); any other
// value whose text parses as an ISO 8601 date-time is that time; anything else is none.
std::optional<QDateTime> readSummaryTimestamp(const QVariant& value);

}  // namespace vantora
