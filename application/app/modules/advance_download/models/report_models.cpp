// The readers and writers of the report records. A member of the wrong kind raises, so that a caller
// drops the whole answer rather than write half of it.
#include "app/modules/advance_download/models/customer_item.h"
#include "app/modules/advance_download/models/inventory_model.h"
#include "app/modules/advance_download/models/payment_report_model.h"
#include "app/modules/advance_download/models/transaction_model.h"

#include "app/middleware/api/json_reading.h"
#include "app/shared/utils/date_time_util.h"

#include <nlohmann/json.hpp>

namespace vantora {

using namespace json_read;

namespace {

// Weights and amounts: absent, null or not above zero read as 0.0.
double positiveOrZero(const Json& o, const char* key) {
  // Negative figures are flattened too: -2.5 reads as 0.0 while 12.5 stays 12.5. After this a
  // missing weight can't be told from a real zero.
  const std::optional<double> v = optionalNumber(o, key);
  return v && *v > 0.0 ? *v : 0.0;
}

// The fallback is used only when optionalText yields no value.
QString textOr(const Json& o, const char* key, const QString& fallback) {
  return optionalText(o, key).value_or(fallback);
}

// The JSON library holds text as UTF-8 std::string, so each plain QString passes through here
// before it is stored.
std::string utf8(const QString& s) { return s.toStdString(); }

// A text made only of blanks, such as "   ", counts as empty.
bool hasContent(const std::optional<QString>& s) { return s && !s->trimmed().isEmpty(); }

}  // namespace

// No single member is mandatory: an empty object still gives a row, with "-" for the category,
// material and car number and 0.0 for the weights and the amount. isActive and success are not
// read from the answer, so they keep the values a new record starts with.
WeighingReportResponseList WeighingReportResponseList::fromJson(const Json& o) {
  requireObject(o, "report row");
  WeighingReportResponseList r;
  r.id = optionalInteger(o, "id");
  r.code = optionalText(o, "code");
  r.date = optionalText(o, "date");
  r.billingDate = optionalText(o, "billingDate");
  r.branchName = optionalText(o, "branchName");
  r.branchId = optionalInteger(o, "branchId");
  r.categoryName = textOr(o, "categoryName", QStringLiteral("-"));
  r.materialName = textOr(o, "materialName", QStringLiteral("-"));
  r.customerName = optionalText(o, "customerName");
  r.weighIn = positiveOrZero(o, "weighIn");
  r.weighOut = positiveOrZero(o, "weighOut");
  r.netWeight = positiveOrZero(o, "netWeight");
  // Unlike the weights, price and deductVolume stay optional and are not clamped, so an absent
  // price remains distinct from a price of zero.
  r.price = optionalNumber(o, "price");
  r.deductVolume = optionalNumber(o, "deductVolume");
  r.amount = positiveOrZero(o, "amount");
  r.type = optionalText(o, "type");
  r.weightType = optionalText(o, "weightType");
  r.staff = optionalText(o, "staff");
  r.billItemCount = optionalInteger(o, "billItemCount");
  r.isPaid = optionalBoolean(o, "isPaid");
  r.carNumber = textOr(o, "carNumber", QStringLiteral("-"));
  return r;
}

// Writes the row as it was cleaned on reading, not as the server sent it: a missing netWeight
// comes out as 0.0 and a missing carNumber as "-". Every key is written, whether or not its member
// has a value.
Json WeighingReportResponseList::toJson() const {
  Json o = Json::object();
  o["id"] = orNull(id);
  o["code"] = orNull(code);
  o["date"] = orNull(date);
  o["billingDate"] = orNull(billingDate);
  o["branchName"] = orNull(branchName);
  o["branchId"] = orNull(branchId);
  o["categoryName"] = utf8(categoryName);
  o["materialName"] = utf8(materialName);
  o["customerName"] = orNull(customerName);
  o["weighIn"] = weighIn;
  o["weighOut"] = weighOut;
  o["netWeight"] = netWeight;
  o["price"] = orNull(price);
  o["deductVolume"] = orNull(deductVolume);
  o["amount"] = amount;
  o["type"] = orNull(type);
  o["weightType"] = orNull(weightType);
  o["staff"] = orNull(staff);
  o["isActive"] = isActive;
  o["success"] = success;
  o["billItemCount"] = orNull(billItemCount);
  o["isPaid"] = orNull(isPaid);
  o["carNumber"] = utf8(carNumber);
  return o;
}

TransactionModel TransactionModel::fromJson(const Json& data) {
  requireObject(data, "report data");
  TransactionModel m;
  const auto it = data.find("weighingReportResponseList");
  // A missing or null list leaves the optional unset, whereas an empty array gives a set optional
  // holding no rows. Callers can therefore tell "no list" from "no rows".
  if (it == data.end() || it->is_null()) return m;
  if (!it->is_array()) throw JsonFormatError("weighingReportResponseList is not a list");
  std::vector<WeighingReportResponseList> rows;
  rows.reserve(it->size());
  // One bad row raises out of the loop, so the rows already read are dropped with it.
  for (const Json& row : *it) rows.push_back(WeighingReportResponseList::fromJson(row));
  m.weighingReportResponseList = std::move(rows);
  return m;
}

Json TransactionModel::toJson() const {
  Json o = Json::object();
  // An unset list leaves its key out altogether; fromJson reads that back as unset. An empty list
  // is written as an empty array.
  if (weighingReportResponseList) {
    Json rows = Json::array();
    for (const auto& r : *weighingReportResponseList) rows.push_back(r.toJson());
    o["weighingReportResponseList"] = std::move(rows);
  }
  return o;
}

// The stricter reader of the group: the date and both amounts must be present, and the other
// members may be absent.
PaymentReportModel PaymentReportModel::fromJson(const Json& o) {
  requireObject(o, "payment");
  PaymentReportModel p;
  const std::optional<QString> date = optionalText(o, "date");
  if (!date) throw JsonFormatError("a payment without its date");
  p.date = DateTimeUtil::parseWrittenDate(*date);
  // The text may be present and still not parse, so the result is checked as well. Past this point
  // the record holds a valid date.
  if (!p.date.isValid()) throw JsonFormatError("a payment date that does not read");
  // Missing or null codes give an empty list, not an error.
  if (const auto it = o.find("billCodes"); it != o.end() && !it->is_null()) {
    if (!it->is_array()) throw JsonFormatError("billCodes is not a list");
    for (const Json& code : *it) {
      // Codes must be texts here; a number such as 1024 raises instead of being converted.
      // Checking first also makes the failure a JsonFormatError rather than the JSON library's own
      // type error.
      if (!code.is_string()) throw JsonFormatError("a bill code that is not a text");
      p.billCodes << QString::fromStdString(code.get<std::string>());
    }
  }
  p.customerName = optionalText(o, "customerName");
  p.paymentTypeId = optionalInteger(o, "paymentTypeId");
  const std::optional<double> pay = optionalNumber(o, "payAmount");
  const std::optional<double> total = optionalNumber(o, "totalBillAmount");
  // This tests presence, not value: an amount of 0.0 passes, and nothing is clamped to zero as the
  // weighing amounts are.
  if (!pay || !total) throw JsonFormatError("a payment without its amounts");
  p.payAmount = *pay;
  p.totalBillAmount = *total;
  p.multiChannel = optionalBoolean(o, "multiChannel");
  p.success = optionalBoolean(o, "success");
  return p;
}

Json PaymentReportModel::toJson() const {
  Json o = Json::object();
  // Milliseconds are kept, so a time without a zone is written like 2025-01-05T09:30:00.250.
  o["date"] = utf8(date.toString(Qt::ISODateWithMs));
  Json codes = Json::array();
  for (const QString& c : billCodes) codes.push_back(utf8(c));
  o["billCodes"] = std::move(codes);
  o["customerName"] = orNull(customerName);
  o["paymentTypeId"] = orNull(paymentTypeId);
  o["payAmount"] = payAmount;
  o["multiChannel"] = orNull(multiChannel);
  o["totalBillAmount"] = totalBillAmount;
  o["success"] = orNull(success);
  return o;
}

// Every figure stays optional with no default, so the report can tell a stock volume that was not
// sent from one that is zero.
InventoryProduct InventoryProduct::fromJson(const Json& o) {
  requireObject(o, "stock entry");
  InventoryProduct p;
  p.id = optionalInteger(o, "id");
  p.productId = optionalInteger(o, "productId");
  p.productImage = optionalText(o, "productImage");
  p.productName = optionalText(o, "productName");
  p.categories = optionalText(o, "categories");
  p.currentVolume = optionalNumber(o, "currentVolume");
  p.currentPrice = optionalNumber(o, "currentPrice");
  p.subVolume = optionalNumber(o, "subVolume");
  p.totalPackVolume = optionalNumber(o, "totalPackVolume");
  p.value = optionalNumber(o, "value");
  p.packCount = optionalInteger(o, "packCount");
  return p;
}

Json InventoryProduct::toJson() const {
  Json o = Json::object();
  o["id"] = orNull(id);
  o["productId"] = orNull(productId);
  o["productImage"] = orNull(productImage);
  o["productName"] = orNull(productName);
  o["categories"] = orNull(categories);
  o["currentVolume"] = orNull(currentVolume);
  o["currentPrice"] = orNull(currentPrice);
  o["subVolume"] = orNull(subVolume);
  o["totalPackVolume"] = orNull(totalPackVolume);
  o["value"] = orNull(value);
  o["packCount"] = orNull(packCount);
  return o;
}

InventoryResponse InventoryResponse::fromJson(const Json& o) {
  requireObject(o, "stock");
  InventoryResponse r;
  r.inventoryEnable = optionalBoolean(o, "inventoryEnable");
  r.progress = optionalInteger(o, "progress");
  r.found = optionalInteger(o, "found");
  r.allProduct = optionalInteger(o, "allProduct");
  r.totalValue = optionalNumber(o, "totalValue");
  r.totalVolume = optionalNumber(o, "totalVolume");
  // As with the weighing rows, null or missing leaves the list unset and an empty array gives a
  // set, empty list. The entries are gathered in a local list and moved in only after the last one
  // has been read.
  if (const auto it = o.find("productList"); it != o.end() && !it->is_null()) {
    if (!it->is_array()) throw JsonFormatError("productList is not a list");
    std::vector<InventoryProduct> list;
    for (const Json& p : *it) list.push_back(InventoryProduct::fromJson(p));
    r.productList = std::move(list);
  }
  return r;
}

Json InventoryResponse::toJson() const {
  Json o = Json::object();
  o["inventoryEnable"] = orNull(inventoryEnable);
  o["progress"] = orNull(progress);
  o["found"] = orNull(found);
  o["allProduct"] = orNull(allProduct);
  o["totalValue"] = orNull(totalValue);
  o["totalVolume"] = orNull(totalVolume);
  if (productList) {
    Json list = Json::array();
    for (const auto& p : *productList) list.push_back(p.toJson());
    o["productList"] = std::move(list);
  } else {
    // The key is kept with an explicit null when there is no list, unlike TransactionModel, which
    // omits it. fromJson treats null as absent, so the unset state survives a round trip.
    o["productList"] = nullptr;
  }
  return o;
}

// All members but isBankActive are copied straight from the object, and none is mandatory.
CustomerItem CustomerItem::fromJson(const Json& o) {
  requireObject(o, "customer");
  CustomerItem c;
  c.type = optionalText(o, "type");
  c.name = optionalText(o, "name");
  c.address = optionalText(o, "address");
  c.tel = optionalText(o, "tel");
  c.tax = optionalText(o, "tax");
  c.grade = optionalText(o, "grade");
  c.img = optionalText(o, "img");
  c.id = optionalInteger(o, "id");
  c.isBuyer = optionalBoolean(o, "isBuyer");
  c.isCustomer = optionalBoolean(o, "isCustomer");
  c.appUserId = optionalInteger(o, "appUserId");
  c.isSupplier = optionalBoolean(o, "isSupplier");
  c.appUserName = optionalText(o, "appUserName");
  c.appUserImage = optionalText(o, "appUserImage");
  c.bankAccount = optionalText(o, "bankAccount");
  c.bankName = optionalText(o, "bankName");
  c.bankNumber = optionalText(o, "bankNumber");
  // Computed from the three bank texts and never taken from the JSON, even if it carries an
  // "isBankActive" member. For example, a blank bankName with bankNumber "123" gives true, while
  // three absent or blank texts give false. It must come after those texts are read.
  c.isBankActive = hasContent(c.bankAccount) || hasContent(c.bankName) || hasContent(c.bankNumber);
  return c;
}

Json CustomerItem::toJson() const {
  Json o = Json::object();
  o["type"] = orNull(type);
  o["name"] = orNull(name);
  o["address"] = orNull(address);
  o["tel"] = orNull(tel);
  o["tax"] = orNull(tax);
  o["grade"] = orNull(grade);
  o["img"] = orNull(img);
  o["id"] = orNull(id);
  o["isBuyer"] = orNull(isBuyer);
  o["isCustomer"] = orNull(isCustomer);
  o["appUserId"] = orNull(appUserId);
  o["isSupplier"] = orNull(isSupplier);
  o["appUserName"] = orNull(appUserName);
  o["appUserImage"] = orNull(appUserImage);
  o["bankAccount"] = orNull(bankAccount);
  o["bankName"] = orNull(bankName);
  o["bankNumber"] = orNull(bankNumber);
  // Writes the stored flag without computing it again, so code that changes a bank text after
  // reading must update the flag itself. Reading the result back derives it afresh.
  o["isBankActive"] = isBankActive;
  return o;
}

// The list is the whole answer here, not a member of an object, so null raises instead of meaning
// "no customers". An empty array is valid and gives an empty list.
CustomerItemResponse CustomerItemResponse::fromJson(const Json& array) {
  if (!array.is_array()) throw JsonFormatError("the customer list is not a list");
  CustomerItemResponse r;
  r.list.reserve(array.size());
  // A customer that fails to read raises out of the loop, and no partial list is returned.
  for (const Json& c : array) r.list.push_back(CustomerItem::fromJson(c));
  return r;
}

}  // namespace vantora
