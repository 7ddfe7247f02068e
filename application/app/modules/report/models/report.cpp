/*
 * Maps bills and their payments to and from the server's JSON, whose keys often differ from the
 * members: carPlate is "carNumber", totalPrice is "sumPrice". Reading starts from a default bill,
 * so a customer and a request id exist before a key is looked at. The writers send what the
 * members hold and compute no totals, so calculateWeightAndPrice has to run earlier if the lines
 * have changed. That call changes the lines in place, and copies of a bill share them, so its
 * effect on the lines shows in those copies too.
 */
#include "app/modules/report/models/report.h"

#include "app/modules/report/models/record_json.h"

#include <stdexcept>

namespace vantora {

using namespace bill_json;
using json_read::orNull;

PaymentList PaymentList::fromJson(const Json& json) {
  using namespace json_read;
  requireObject(json, "payment");
  // The braces fill the members in declared order; moving a member in the struct means moving its
  // reader here.
  return {optionalInteger(json, "paymentTypeId"), optionalText(json, "paymentCode"), wireNumber(json, "amount"),
          optionalText(json, "refNum")};
}

Json PaymentList::toJson() const {
  Json json = Json::object();
  json["paymentTypeId"] = orNull(paymentTypeId);
  json["paymentCode"] = orNull(paymentCode);
  json["amount"] = wireOrNull(amount);
  json["refNum"] = orNull(refNum);
  return json;
}

namespace {
// Makes a new object on each call, so giving one bill's customer a name does not change another
// new bill.
std::shared_ptr<Customer> emptyCustomer() {
  auto customer = std::make_shared<Customer>();
  customer->name = QString("");
  return customer;
}
}  // namespace

// The id is made on construction only; copying a bill carries the existing id along.
Report::Report() : customer(emptyCustomer()), clientRequestId(newRequestId()) {}

Report Report::fromJson(const Json& json) {
  using namespace json_read;
  requireObject(json, "bill");
  Report bill;
  bill.id = optionalInteger(json, "id");
  // "transactionId" counts only when "id" gave no value: with "id" 7 and "transactionId" 9 the
  // bill's id is 7.
  if (!bill.id) bill.id = optionalInteger(json, "transactionId");
  bill.weighingInId = optionalInteger(json, "weighingInId");
  bill.code = optionalText(json, "code");
  // Kept as raw JSON of whatever kind was sent, so reading a bill does not fail over the form of
  // its date.
  bill.date = anyValue(json, "createdAt");
  bill.reportType = optionalText(json, "type");
  bill.weighingType = optionalText(json, "weightType");
  bill.carPlate = optionalText(json, "carNumber");
  // Without a customer in the JSON the empty one from the constructor stays, which keeps the
  // pointer non-null for the writers that dereference it.
  if (const Json* customer = present(json, "customer"))
    bill.customer = std::make_shared<Customer>(Customer::fromJson(requireObject(*customer, "customer")));
  bill.customerDetail = optionalText(json, "customerDetail");
  bill.status = optionalText(json, "status");
  if (const Json* lines = present(json, "weighingItemResponseList")) {
    requireList<Weighing>(*lines, "weighingItemResponseList");
    // An empty list leaves `weighing` null, the same state as no list at all. The payments below
    // differ: an empty "paymentList" gives an empty list, not null.
    if (!lines->empty()) {
      bill.weighing = std::make_shared<WeighingList>();
      bill.weighing->reserve(static_cast<qsizetype>(lines->size()));
      for (const Json& line : *lines) bill.weighing->append(std::make_shared<Weighing>(Weighing::fromJson(line)));
    }
  }
  bill.totalWeighing = optionalReal(json, "totalWeighing");
  bill.totalPrice = optionalReal(json, "sumPrice");
  bill.staff = optionalText(json, "staff");
  bill.comment = optionalText(json, "comment");
  bill.success = optionalBoolean(json, "success");
  bill.paymentTypeId = optionalInteger(json, "paymentTypeId");
  bill.truckId = optionalInteger(json, "truckId");
  bill.truckNumber = optionalText(json, "truckNumber");
  bill.paymentCode = optionalText(json, "paymentCode");
  bill.amount = optionalText(json, "amount");
  bill.refNum = optionalText(json, "refNum");
  if (const Json* payments = present(json, "paymentList")) {
    bill.paymentList = std::make_shared<QList<PaymentList>>();
    for (const Json& payment : requireList<PaymentList>(*payments, "paymentList"))
      bill.paymentList->append(PaymentList::fromJson(payment));
  }
  bill.createPaymentAt = anyValue(json, "createPaymentAt");
  bill.roundOff = optionalBoolean(json, "roundOff");
  bill.customerSignature = optionalText(json, "customerSignature");
  bill.staffSignature = optionalText(json, "staffSignature");
  bill.brandActivityId = optionalInteger(json, "brandActivityId");
  bill.brandActivityName = optionalText(json, "brandActivityName");
  bill.updatedAt = optionalInteger(json, "updatedAt");
  bill.totalCo2 = optionalNumber(json, "totalCo2");
  // Replaces the fresh id only when the JSON carries one; otherwise reading the same JSON twice
  // gives two bills with different request ids.
  if (auto requestId = optionalText(json, "clientRequestId")) bill.clientRequestId = *requestId;
  return bill;
}

// Tests whether a change is set, not what it holds, so a totalPrice of 0.0 or a success of false
// does replace the old value. An unset or null change means keep, so this can't clear a member.
Report Report::copyWith(const ReportChanges& c) const {
  Report copy = *this;  // shares the customer and the lists, keeps the clientRequestId
  if (c.code) copy.code = c.code;
  if (c.customer) copy.customer = c.customer;
  if (c.success) copy.success = c.success;
  if (c.totalCo2) copy.totalCo2 = c.totalCo2;
  if (c.totalPrice) copy.totalPrice = c.totalPrice;
  if (c.totalWeighing) copy.totalWeighing = c.totalWeighing;
  if (c.truckId) copy.truckId = c.truckId;
  if (c.truckNumber) copy.truckNumber = c.truckNumber;
  if (c.weighing) copy.weighing = c.weighing;
  return copy;
}

Json Report::toJsonCreate() const {
  Json json = Json::object();
  json["carNumber"] = orNull(carPlate);
  json["customerDetail"] = orNull(customerDetail);
  // Relies on `customer` being non-null, a rule that code assigning the member directly has to
  // keep.
  json["customerId"] = orNull(customer->id);
  json["type"] = orNull(reportType);
  json["weightType"] = orNull(weighingType);
  json["staff"] = orNull(staff);
  json["comment"] = orNull(comment);
  json["roundOff"] = orNull(roundOff);
  json["truckId"] = orNull(truckId);
  json["clientRequestId"] = clientRequestId.toStdString();
  if (success) json["success"] = *success;
  if (hasLines()) {
    Json lines = Json::array();
    // A line goes out here in the same form that toJsonEditTransaction uses for a new last line.
    for (const auto& line : *weighing) lines.push_back(line->toJsonNoTransactionId());
    json["weighingRequestsList"] = std::move(lines);
  }
  return json;
}

Json Report::toJsonEdit() const {
  // Guards the last() call below, which needs a non-empty list, and raises before any JSON is
  // built.
  if (!hasLines()) throw std::invalid_argument("a bill edit needs at least one line");
  Json json = Json::object();
  json["carNumber"] = orNull(carPlate);
  json["customerDetail"] = orNull(customerDetail);
  json["customerId"] = orNull(customer->id);
  json["type"] = orNull(reportType);
  json["transactionId"] = orNull(id);
  json["comment"] = orNull(comment);
  // Sent as true whatever the member holds; toJsonEditTransaction sends the member itself.
  json["success"] = true;
  json["amount"] = orNull(amount);
  json["roundOff"] = orNull(roundOff);
  json["truckId"] = orNull(truckId);
  json["truckNumber"] = orNull(truckNumber);
  // A single object for the last line, while toJsonEditTransaction puts a list under this same
  // key. Appending order therefore decides which line an edit sends.
  json["transactionItemRequest"] = weighing->last()->toJsonCreateTransactionId();
  json["customerSignature"] = orNull(customerSignature);
  json["staffSignature"] = orNull(staffSignature);
  json["brandActivityId"] = orNull(brandActivityId);
  json["brandActivityName"] = orNull(brandActivityName);
  json["updatedAt"] = orNull(updatedAt);
  return json;
}

Json Report::toJsonEditTransaction(bool lastLineIsNew) const {
  Json lines = Json::array();
  // A bill without lines is accepted here, unlike in toJsonEdit, and sends an empty list.
  if (weighing) {
    for (qsizetype i = 0; i < weighing->size(); ++i) {
      // With three lines and the flag set, indexes 0 and 1 go out with their transaction id and
      // index 2 without. With the flag clear, the three lines all go out with it.
      const bool newLine = lastLineIsNew && i == weighing->size() - 1;
      lines.push_back(newLine ? weighing->at(i)->toJsonNoTransactionId() : weighing->at(i)->toJsonTransactionId());
    }
  }
  Json json = Json::object();
  json["transactionId"] = orNull(id);
  json["customerDetail"] = orNull(customerDetail);
  json["customerId"] = orNull(customer->id);
  json["carNumber"] = orNull(carPlate);
  json["type"] = orNull(reportType);
  json["truckId"] = orNull(truckId);
  json["truckNumber"] = orNull(truckNumber);
  json["transactionItemRequest"] = std::move(lines);
  json["comment"] = orNull(comment);
  json["staff"] = orNull(staff);
  json["success"] = orNull(success);
  json["amount"] = orNull(amount);
  json["roundOff"] = orNull(roundOff);
  json["customerSignature"] = orNull(customerSignature);
  json["staffSignature"] = orNull(staffSignature);
  json["brandActivityName"] = orNull(brandActivityName);
  json["brandActivityId"] = orNull(brandActivityId);
  json["updatedAt"] = orNull(updatedAt);
  return json;
}

void Report::calculateWeightAndPrice() {
  double sum = 0.0;
  if (weighing) {
    for (const auto& line : *weighing) {
      // Each line must be recomputed before its totalPrice is read, or the sum would use old
      // amounts. A line without a total counts as 0: totals of 10.5, none and 4.0 give 14.5.
      line->calculateWeightAndPrice();
      sum += line->totalPrice.value_or(0.0);
    }
  }
  // Replaces the "sumPrice" that was read, and turns an unset total into 0 when there are no
  // lines. totalWeighing is left as it was.
  totalPrice = sum;
}

}  // namespace vantora
