/*
 * Fills a held record's header by copying plain fields from the bill and passing the customer
 * through its JSON form. That detour applies the naming rules of CustomerVault::fromJson, which
 * may replace the name once more.
 */
#include "app/modules/report/models/vault_database/held_record.h"

#include "app/modules/customer_add/models/customer.h"
#include "app/modules/report/models/report.h"

#include <nlohmann/json.hpp>

namespace vantora {

namespace {

// A text is stored unchanged; another kind is stored as its JSON text, so the number 1700 becomes
// "1700".
std::optional<QString> dateText(const std::shared_ptr<const Json>& date) {
  if (!date || date->is_null()) return std::nullopt;
  if (date->is_string()) return QString::fromStdString(date->get<std::string>());
  return QString::fromStdString(date->dump());
}

}  // namespace

ReportVault heldRecordHeaderOf(const Report& bill, const QString& noCustomerName) {
  ReportVault record;
  record.id = bill.id;
  record.code = bill.code;
  record.date = dateText(bill.date);
  record.reportType = bill.reportType;
  record.weighingType = bill.weighingType;
  record.carPlate = bill.carPlate;
  record.customerDetail = bill.customerDetail;
  record.status = bill.status;
  record.totalWeighing = bill.totalWeighing;
  record.staff = bill.staff;
  record.comment = bill.comment;
  // A separate object, so the replacement name never reaches the customer that the bill shares
  // with its copies.
  Customer customer;
  if (bill.customer && bill.customer->name && !bill.customer->name->isEmpty()) {
    customer = *bill.customer;
  } else {
    customer.name = noCustomerName;
    customer.tags.clear();
  }
  record.customerVault = CustomerVault::fromJson(customer.toJson());
  return record;
}

}  // namespace vantora
