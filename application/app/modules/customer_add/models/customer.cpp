/*
 * Turns customer records and ID-card answers from JSON into values, and customers back into JSON.
 * Two forms list the keys, one for reading and one for writing, and match them to the properties
 * of Customer. The name, isBankActive and the tags are settled by hand after the form has read the
 * rest.
 */
#include "app/modules/customer_add/models/customer.h"

#include "app/core/json.h"

#include <nlohmann/json.hpp>

namespace vantora {

namespace {

// What the server reads and sends: customerNumber is read, isBankActive is not (it is computed).
const RecordForm& customerReadForm() {
  static const RecordForm form(Customer::staticMetaObject,
                               {{"id"}, {"type"}, {"tax"}, {"name"}, {"address"}, {"tel"}, {"grade"}, {"img"},
                                {"customerNumber"}, {"appUserId"}, {"isCustomer"}, {"isBuyer"}, {"isSupplier"},
                                {"bankAccount"}, {"bankName"}, {"bankNumber"}, {"groupId"}});
  return form;
}

// A property missing from this list is not written, so a new field has to be added here and in the
// read form.
const RecordForm& customerWriteForm() {
  static const RecordForm form(Customer::staticMetaObject,
                               {{"id"}, {"type"}, {"tax"}, {"name"}, {"address"}, {"tel"}, {"grade"}, {"img"},
                                {"appUserId"}, {"isCustomer"}, {"isBuyer"}, {"isSupplier"}, {"bankAccount"},
                                {"bankName"}, {"bankNumber"}, {"isBankActive"}, {"groupId"}});
  return form;
}

bool filled(const std::optional<QString>& text) { return text && !text->trimmed().isEmpty(); }

QString textOf(const Json& json, const char* key) {
  const auto it = json.find(key);
  if (it == json.end() || it->is_null()) return {};
  return jsonToQString(*it);
}

}  // namespace

Customer Customer::fromJson(const Json& json) {
  Customer customer;
  customerReadForm().read(json, &customer);
  // A missing name, the text "null" and the generic name all become kUnnamed, which toJson then
  // writes like any other name. An empty name is kept.
  if (!customer.name || *customer.name == QLatin1String("null") || *customer.name == QStringLiteral("ลูกค้าทั่วไป"))
    customer.name = kUnnamed;
  // Worked out once, at reading. toJson writes the stored value, so code that edits a bank field
  // later must set this again.
  customer.isBankActive = customer.hasBankDetails();
  const auto tags = json.find("tags");
  if (tags != json.end()) customer.tags = CustomerTag::listFrom(*tags);
  return customer;
}

Json Customer::toJson() const { return customerWriteForm().write(this); }

// Fields are copied one by one, so a new member is left out until it is added here. A copy of a
// customer with a member link, group or tags does not compare equal to its source.
Customer Customer::copyWith() const {
  Customer copy;
  copy.id = id;
  copy.type = type;
  copy.tax = tax;
  copy.name = name;
  copy.address = address;
  copy.tel = tel;
  copy.grade = grade;
  copy.img = img;
  copy.customerNumber = customerNumber;
  copy.isCustomer = isCustomer;
  copy.isBuyer = isBuyer;
  copy.isSupplier = isSupplier;
  copy.bankAccount = bankAccount;
  copy.bankName = bankName;
  copy.bankNumber = bankNumber;
  copy.isBankActive = copy.hasBankDetails();
  return copy;
}

// One filled field is enough: a bank name alone gives true, three fields of blanks give false.
bool Customer::hasBankDetails() const { return filled(bankAccount) || filled(bankName) || filled(bankNumber); }

std::optional<CustomerType> Customer::customerType() const {
  if (!type) return std::nullopt;
  return parseEnum<CustomerType>(*type);
}

std::optional<CustomerGradeType> Customer::customerGrade() const {
  if (!grade) return std::nullopt;
  return parseEnum<CustomerGradeType>(*grade);
}

// JSON that is not an object gives three empty texts instead of an error.
ScanIdCardResult ScanIdCardResult::fromJson(const Json& json) {
  if (!json.is_object()) return {};
  return {textOf(json, "name"), textOf(json, "address"), textOf(json, "idCardNumber")};
}

}  // namespace vantora
