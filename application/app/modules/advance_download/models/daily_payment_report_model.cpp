/*
 * Turns the "data" object of the daily payment answer into a DailyPaymentReportModel by walking
 * down its nested blocks. Each block is fetched by required(), and small helpers fill the bill,
 * channel and method records from it. Numbers inside a block fall back to zero when absent, while
 * the cancelled bills are the one block that may be left out.
 */
#include "app/modules/advance_download/models/daily_payment_report_model.h"

#include "app/middleware/api/json_reading.h"

#include <nlohmann/json.hpp>

namespace vantora {

namespace {

using namespace json_read;

// Checks the parent as well as the member, so calls can be nested. The returned reference points
// into the caller's JSON, which must outlive it.
const Json& required(const Json& object, const char* key) {
  const Json& o = requireObject(object, key);
  const auto it = o.find(key);
  if (it == o.end()) throw JsonFormatError(std::string("missing ") + key);
  return requireObject(*it, key);
}

DailyPaymentBill billOf(const Json& o) {
  return DailyPaymentBill{optionalInteger(o, "billCount").value_or(0), optionalNumber(o, "amount").value_or(0.0)};
}

DailyPaymentChannel channelOf(const Json& o) { return DailyPaymentChannel{billOf(required(o, "inDay")), billOf(required(o, "crossDay"))}; }

DailyPaymentMethodDetail methodOf(const Json& o) {
  return DailyPaymentMethodDetail{optionalInteger(o, "singleChannel").value_or(0), optionalInteger(o, "coPayChannel").value_or(0),
                                  optionalNumber(o, "amount").value_or(0.0)};
}

// Text is taken without its quotes; any other kind is written as JSON, so the number 1024 becomes
// "1024".
QString textOf(const Json& v) {
  if (v.is_string()) return QString::fromStdString(v.get<std::string>());
  return QString::fromStdString(v.dump());
}

}  // namespace

DailyPaymentReportModel DailyPaymentReportModel::fromJson(const Json& data) {
  DailyPaymentReportModel m;
  const Json& summary = required(data, "summary");
  m.summary.totalBillBuy = billOf(required(summary, "totalBillBuy"));
  m.summary.billNotPaidYet = billOf(required(summary, "billNotPaidYet"));
  m.summary.singleChannelPayment = channelOf(required(summary, "singleChannelPayment"));
  m.summary.multiChannelPayment = channelOf(required(summary, "multiChannelPayment"));
  // A cancelPayment that is missing or not an object leaves the list empty, but a cancelBillList
  // of another kind than array or null raises.
  if (const auto cancel = summary.find("cancelPayment"); cancel != summary.end() && cancel->is_object()) {
    if (const auto list = cancel->find("cancelBillList"); list != cancel->end() && !list->is_null()) {
      if (!list->is_array()) throw JsonFormatError("cancelBillList is not a list");
      for (const Json& code : *list) m.summary.cancelBillList << textOf(code);
    }
  }
  const Json& methods = required(data, "paymentMethod");
  m.paymentMethod.kestrelPay = methodOf(required(methods, "kestrelPay"));
  m.paymentMethod.cash = methodOf(required(methods, "cash"));
  m.paymentMethod.transfer = methodOf(required(methods, "transfer"));
  return m;
}

}  // namespace vantora
