/*
 * Reads and writes receipt settings as single JSON values in a key-value container. Most getters
 * apply one of three rules, defaultTrue, onlyTrue or strictBool, which differ in what an absent or
 * wrongly typed value means; the weigher signature and the font scale have rules of their own. The
 * setters store values without awaiting the container's write. displaySettings() sits on the
 * interface and gathers the getters into one struct, replacing a getter that throws by that
 * field's default.
 */
#include "app/shared/repositories/bill_settting_repository.h"

#include "app/shared/models/json_object.h"
#include "app/shared/repositories/key_value_container.h"

#include <nlohmann/json.hpp>

#include <exception>
#include <functional>

namespace vantora {

namespace {
// Callers name T explicitly because it cannot be deduced from a lambda passed as std::function.
// Only exceptions derived from std::exception are turned into the fallback.
template <typename T>
T orDefault(const std::function<T()>& read, T fallback) {
  try {
    return read();
  } catch (const std::exception&) {
    return fallback;
  }
}
}  // namespace

// Each getter is guarded separately, so one bad value costs only its own field. A text stored
// under "total_weight" makes getTotalWeight() throw and totalWeight becomes false, while the other
// fields keep their stored values. The untouched `d` supplies the fallbacks, so the struct's
// initial values must agree with what the getters give for an absent key. A new setting needs its
// line here too, or receipts see just its default.
BillDisplaySettings IBillSetttingRepository::displaySettings() const {
  const BillDisplaySettings d;
  BillDisplaySettings s;
  s.showStaff = orDefault<bool>([this] { return getShowStaff(); }, d.showStaff);
  s.showComment = orDefault<bool>([this] { return getShowComment(); }, d.showComment);
  s.multipleLines = orDefault<bool>([this] { return getMultipleLines(); }, d.multipleLines);
  s.separateItems = orDefault<bool>([this] { return getSeparateItems(); }, d.separateItems);
  s.roundedTotal = orDefault<bool>([this] { return getRoundedTotal(); }, d.roundedTotal);
  s.showReceiverSignature = orDefault<bool>([this] { return getShowReceiverSignature(); }, d.showReceiverSignature);
  s.showWeigherSignature = orDefault<bool>([this] { return getShowWeigherSignature(); }, d.showWeigherSignature);
  s.nameAndLogo = orDefault<bool>([this] { return getNameAndLogo(); }, d.nameAndLogo);
  s.qrTracking = orDefault<bool>([this] { return getQrTracking(); }, d.qrTracking);
  s.totalWeight = orDefault<bool>([this] { return getTotalWeight(); }, d.totalWeight);
  s.billPrintFontScale = orDefault<double>([this] { return getBillPrintFontScale(); }, d.billPrintFontScale);
  s.showCO2 = orDefault<bool>([this] { return getShowCO2(); }, d.showCO2);
  s.showCustomerAddress = orDefault<bool>([this] { return getShowCustomerAddress(); }, d.showCustomerAddress);
  s.showCustomerTax = orDefault<bool>([this] { return getShowCustomerTax(); }, d.showCustomerTax);
  s.unitPriceSymbol = orDefault<bool>([this] { return getUnitPriceSymbol(); }, d.unitPriceSymbol);
  s.fullBillCode = orDefault<bool>([this] { return getFullBillCode(); }, d.fullBillCode);
  return s;
}

BillSetttingRepository::BillSetttingRepository() : container_(KeyValueContainer::defaultContainer()) {}
// The container is held by reference and must outlive the repository.
BillSetttingRepository::BillSetttingRepository(KeyValueContainer& container) : container_(container) {}

// Absent, null and wrongly typed values all read as true, so this rule does not throw on a type
// mismatch: a stored 0 or "false" is still true.
bool BillSetttingRepository::defaultTrue(const char* key) const {
  const auto v = container_.read(QString::fromLatin1(key));
  return !(v && v->is_boolean() && !v->get<bool>());
}

// The mirror of defaultTrue: a stored 1 or "true" reads as false, as does an absent key.
bool BillSetttingRepository::onlyTrue(const char* key) const {
  const auto v = container_.read(QString::fromLatin1(key));
  return v && v->is_boolean() && v->get<bool>();
}

// Null counts as absent. The type is checked before get<bool>(), so a mismatch is reported as a
// JsonTypeError that names the key.
bool BillSetttingRepository::strictBool(const char* key) const {
  const auto v = container_.read(QString::fromLatin1(key));
  if (!v || v->is_null()) return false;
  if (!v->is_boolean()) throw JsonTypeError(std::string(key) + " is not a boolean");
  return v->get<bool>();
}

// The returned task finishes without awaiting `pending`, so awaiting a setter does not mean that
// the value has reached the disk, and a later write failure is not passed to the caller.
QCoro::Task<> BillSetttingRepository::write(const char* key, bool value) {
  auto pending = container_.write(QString::fromLatin1(key), Json(value));  // visible at once; the disk follows
  co_return;
}

bool BillSetttingRepository::getShowStaff() const { return onlyTrue(showStaffKey); }
bool BillSetttingRepository::getShowComment() const { return onlyTrue(showCommentKey); }
bool BillSetttingRepository::getMultipleLines() const { return defaultTrue(multipleLinesKey); }
bool BillSetttingRepository::getSeparateItems() const { return defaultTrue(separateItemsKey); }
bool BillSetttingRepository::getRoundedTotal() const { return defaultTrue(roundedTotalKey); }
bool BillSetttingRepository::getShowReceiverSignature() const { return defaultTrue(showReceiverSignatureKey); }

// The newer key decides whenever it holds a non-null value, and a non-boolean there throws instead
// of falling through to the older key.
bool BillSetttingRepository::getShowWeigherSignature() const {
  const auto v = container_.read(QString::fromLatin1(showWeigherSignatureKey));
  if (v && !v->is_null()) {
    if (!v->is_boolean()) throw JsonTypeError("show_weigher_signature is not a boolean");
    return v->get<bool>();
  }
  // The older key is read inverted: a stored false means that the weigher's signature is shown.
  // With "show_weigher_signature" absent, "receiver_signature" false gives true, while true, a
  // non-boolean or no value gives false. A setShowWeigherSignature call ends this fallback, since
  // it stores a boolean under the newer key.
  const auto legacy = container_.read(QString::fromLatin1(receiverSignatureKey));
  return legacy && legacy->is_boolean() && !legacy->get<bool>();
}

bool BillSetttingRepository::getNameAndLogo() const { return defaultTrue(nameLogoKey); }
bool BillSetttingRepository::getQrTracking() const { return defaultTrue(qrTrackingKey); }
bool BillSetttingRepository::getTotalWeight() const { return strictBool(totalWeightKey); }

// Integers count as numbers too, so a stored 2 reads as 2.0. A text such as "1.2" is not parsed
// and gives 1.0.
double BillSetttingRepository::getBillPrintFontScale() const {
  const auto v = container_.read(QString::fromLatin1(billPrintFontScaleKey));
  return v && v->is_number() ? v->get<double>() : 1.0;
}

bool BillSetttingRepository::getShowCO2() const { return strictBool(showCO2Key); }
bool BillSetttingRepository::getShowCustomerAddress() const { return defaultTrue(showCustomerAddressKey); }
bool BillSetttingRepository::getShowCustomerTax() const { return defaultTrue(showCustomerTaxKey); }
bool BillSetttingRepository::getUnitPriceSymbol() const { return defaultTrue(unitPriceSymbolKey); }
bool BillSetttingRepository::getFullBillCode() const { return defaultTrue(fullBillCodeKey); }

QCoro::Task<> BillSetttingRepository::setShowStaff(bool v) { return write(showStaffKey, v); }
QCoro::Task<> BillSetttingRepository::setShowComment(bool v) { return write(showCommentKey, v); }
QCoro::Task<> BillSetttingRepository::setMultipleLines(bool v) { return write(multipleLinesKey, v); }
QCoro::Task<> BillSetttingRepository::setSeparateItems(bool v) { return write(separateItemsKey, v); }
QCoro::Task<> BillSetttingRepository::setRoundedTotal(bool v) { return write(roundedTotalKey, v); }
QCoro::Task<> BillSetttingRepository::setShowReceiverSignature(bool v) { return write(showReceiverSignatureKey, v); }
QCoro::Task<> BillSetttingRepository::setShowWeigherSignature(bool v) { return write(showWeigherSignatureKey, v); }
QCoro::Task<> BillSetttingRepository::setNameAndLogo(bool v) { return write(nameLogoKey, v); }
QCoro::Task<> BillSetttingRepository::setQrTracking(bool v) { return write(qrTrackingKey, v); }
QCoro::Task<> BillSetttingRepository::setTotalWeight(bool v) { return write(totalWeightKey, v); }
QCoro::Task<> BillSetttingRepository::setShowCO2(bool v) { return write(showCO2Key, v); }
QCoro::Task<> BillSetttingRepository::setShowCustomerAddress(bool v) { return write(showCustomerAddressKey, v); }
QCoro::Task<> BillSetttingRepository::setShowCustomerTax(bool v) { return write(showCustomerTaxKey, v); }
QCoro::Task<> BillSetttingRepository::setUnitPriceSymbol(bool v) { return write(unitPriceSymbolKey, v); }
QCoro::Task<> BillSetttingRepository::setFullBillCode(bool v) { return write(fullBillCodeKey, v); }

// Separate from write(), which takes a bool and would turn a scale of 1.2 into true.
QCoro::Task<> BillSetttingRepository::setBillPrintFontScale(double value) {
  auto pending = container_.write(QString::fromLatin1(billPrintFontScaleKey), Json(value));
  co_return;
}

// Being static, it cannot use the instance member roundedTotalKey or defaultTrue(), so it repeats
// both. A change to the key or the rule must be made in both places.
bool BillSetttingRepository::roundedTotalIn(const KeyValueContainer& container) {
  const auto v = container.read(QStringLiteral("rounded_total"));
  return !(v && v->is_boolean() && !v->get<bool>());
}

}  // namespace vantora
