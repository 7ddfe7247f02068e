#pragma once
// Bills as the bill detail gets them, made through the simulator's own calls with the app's weighing
// service (its token and address already set): a finished one-time bill, an in/out bill, one still being
// weighed, a paid one, one whose QC is done and one that is signed. Each is the server's answer.
#include "app/core/json.h"
#include "app/middleware/api/api_client.h"
#include "app/middleware/api/task_runner.h"
#include "app/modules/report/models/weighing.h"
#include "app/modules/weighing/services/i_weighing_service.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <initializer_list>

namespace vantora::test::detail_bills {

struct LineSpec {
  double in = 120.0;
  double out = 20.0;
  double price = 5.0;
  qint64 material = 101;  // a material of the demo shop
};

inline Report draft(const char* weighType, std::optional<bool> success, std::initializer_list<LineSpec> lines) {
  Report b;
  b.reportType = QStringLiteral("BUY");
  b.weighingType = QString::fromLatin1(weighType);
  b.carPlate = QStringLiteral("1กข 1234");
  b.customerDetail = QString();
  b.customer->id = 1;
  b.roundOff = true;
  b.success = success;
  auto list = std::make_shared<WeighingList>();
  for (const LineSpec& spec : lines) {
    auto line = std::make_shared<Weighing>();
    line->vantoMaterialId = spec.material;
    line->materialName = QStringLiteral("เหล็ก");
    line->price = spec.price;
    line->weighingIn = spec.in;
    line->weighingOut = spec.out;
    line->calculateWeightAndPrice();
    list->push_back(line);
  }
  b.weighing = list;
  return b;
}

inline Report create(IWeighingService& service, const Report& bill) {
  const Result<ReportCreateResponse> createdAnswer = await(service.createWeighing(bill, 1));
  EXPECT_EQ(writeStatusOf(createdAnswer), 200) << writeMessageOf(createdAnswer).toStdString();
  const ReportCreateResponse created = createdAnswer.valueOr(ReportCreateResponse());
  return created.report.value_or(Report());
}

// Finished (success true), one or more lines.
inline Report oneTimeFinished(IWeighingService& service, std::initializer_list<LineSpec> lines = {LineSpec{}}) {
  return create(service, draft("ONE_TIME", true, lines));
}
inline Report inOutFinished(IWeighingService& service) { return create(service, draft("IN_OUT", true, {LineSpec{}})); }
// Weighed, not issued yet: the bill detail offers to confirm it.
inline Report inProgress(IWeighingService& service) { return create(service, draft("ONE_TIME", false, {LineSpec{}})); }

// The bill as the bill list hands it to the detail: its page, found by its code.
inline Report readBack(IWeighingService& service, const Report& bill) {
  const ReportSearchResponse page = await(service.getAllWeighingTransaction(bill.code.value_or(QString()), 1, false, {}, 0));
  if (page.days)
    for (const auto& day : *page.days)
      for (const Report& r : day.reports)
        if (r.code == bill.code) return r;
  ADD_FAILURE() << "the bill is not in the list";
  return bill;
}

// Paid by a voucher whose reference is the bill's code; the bill read back names the payment.
inline Report paid(IWeighingService& service, const Report& bill) {
  PaymentRequest payment;
  payment.paymentTypeId = 4;
  payment.amount = bill.totalPrice.value_or(500.0);
  payment.note = bill.code.value_or(QString());
  payment.category = QStringLiteral("ONE_TIME");
  payment.refNums = {bill.code.value_or(QString())};
  PayCheckedRequest checked;
  checked.code = bill.code.value_or(QString());
  payment.checked.push_back(checked);
  EXPECT_TRUE(await(service.createKestrelPayVoucher(payment)).ok());
  return readBack(service, bill);
}

// The QC team's result on a line (the simulator's control path).
inline void qcDone(qint64 lineId, const char* result, const char* comment = "เปียกน้ำ") {
  HttpRequest control;
  control.method = "POST";
  control.path = QStringLiteral("/__sim/weighing/qc");
  control.setJsonBody(Json{{"lineId", lineId}, {"qcResultStatus", result}, {"qcComment", comment}, {"inspector", "สมศรี"}});
  const HttpAnswer answer = await(ApiClient::instance().http().send(std::move(control)));
  EXPECT_EQ(answer.statusCode, 200);
}

// Both signatures stored through the bill's edit-mode save.
inline Report signedBill(IWeighingService& service, Report bill) {
  bill.staffSignature = QStringLiteral("c3RhZmY=");
  bill.customerSignature = QStringLiteral("Y3VzdG9tZXI=");
  const Result<ReportCreateResponse> savedAnswer = await(service.editWeighingAllTransaction(bill, false, true));
  EXPECT_EQ(writeStatusOf(savedAnswer), 200);
  const ReportCreateResponse saved = savedAnswer.valueOr(ReportCreateResponse());
  return saved.report.value_or(bill);
}

}  // namespace vantora::test::detail_bills
