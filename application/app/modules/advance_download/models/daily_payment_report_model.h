#pragma once
// The daily payment report as the server computes it: the bills still unpaid and paid through one or
// several channels, within their day or later, the cancelled payments and the payment slips per method.
// Counts must be JSON integers; a required block that is missing or of another kind fails the whole read.
#include <QStringList>

#include "app/core/json_type.h"

namespace vantora {

struct DailyPaymentBill {
  qint64 billCount = 0;
  double amount = 0.0;
};

struct DailyPaymentChannel {
  DailyPaymentBill inDay, crossDay;
};

struct DailyPaymentSummary {
  DailyPaymentBill totalBillBuy, billNotPaidYet;
  DailyPaymentChannel singleChannelPayment, multiChannelPayment;
  QStringList cancelBillList;
};

struct DailyPaymentMethodDetail {
  qint64 singleChannel = 0;
  qint64 coPayChannel = 0;
  double amount = 0.0;
};

struct DailyPaymentMethod {
  DailyPaymentMethodDetail kestrelPay, cash, transfer;
};

struct DailyPaymentReportModel {
  DailyPaymentSummary summary;
  DailyPaymentMethod paymentMethod;

  // `data` is the answer's "data" object; raises JsonFormatError for any other shape.
  static DailyPaymentReportModel fromJson(const Json& data);
};

}  // namespace vantora
