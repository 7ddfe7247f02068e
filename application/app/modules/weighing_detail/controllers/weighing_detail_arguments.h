#pragma once
// The bill detail route's arguments, read once from the map a caller hands over. Every key is optional;
// a value of the wrong type counts as absent.
#include "app/modules/report/models/report.h"
#include "app/shared/enum/report_weigh_type.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <optional>

namespace vantora {

struct WeighingDetailArguments {
  bool isMap = false;  // the arguments were a map at all
  std::optional<Report> report;
  std::optional<QString> mode;
  bool isProductRequire = true;
  bool isCustomerRequire = false;
  bool isCarNumberRequire = true;
  bool isDeductRequire = true;
  bool canEditCustomer = false;
  std::optional<QString> offlineDisplayCustomerName;
  bool isShowPin = true;
  bool isContinuous = false;
  std::optional<ReportWeighType> openFromPageWithWeighingMode;
  std::optional<qint64> paymentMethodId;
  std::optional<QList<qint64>> paymentMethodIds;
  QVariantMap selectedPayments;  // only with paymentMethodIds
  std::optional<QString> paymentVoucherCode;
  std::optional<QDateTime> paymentVoucherExpiredDate;
  std::optional<QDateTime> paymentVoucherIssueAt;
  std::optional<double> paymentVoucherAmount;
  bool needPaymentBillSubmission = false;  // only when exactly true
  bool isKestrelPayPaymentMethod = false;  // only when exactly true
  std::optional<double> cashDrawerBalance;
  std::optional<double> paymentOutstandingAmount;
  std::optional<QString> qcResultStatus;
  std::optional<QString> qcComment;
  std::optional<QStringList> qcImageUrls;
  QVariant autoPrint;  // handed on to the summary as it came

  static WeighingDetailArguments fromVariant(const QVariant& value);
};

}  // namespace vantora
