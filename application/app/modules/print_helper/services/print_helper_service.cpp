/*
 * Loads and saves three lists of preset texts as JSON arrays, each under its own key of one
 * container. The getters share readOrSeed, which falls back to built-in texts for a key not yet
 * stored, and the setters share writeList, which replaces the whole array. Reads answer at once,
 * while writes hand back a task.
 */
#include "app/modules/print_helper/services/print_helper_service.h"

#include "app/shared/models/json_object.h"
#include "app/shared/repositories/key_value_container.h"

#include <nlohmann/json.hpp>

namespace vantora {

// Held by reference, so the container must outlive this service.
PrintHelperService::PrintHelperService(KeyValueContainer& container) : container_(container) {}

PrintHelperService::PrintHelperService() : PrintHelperService(KeyValueContainer::defaultContainer()) {}

QStringList PrintHelperService::deductWeightSeeds() {
  return {QStringLiteral("ชื้น"),   QStringLiteral("คืน"),  QStringLiteral("ปนเปื้อน"), QStringLiteral("แตก"),
          QStringLiteral("สนิม"),  QStringLiteral("น้ำมัน"), QStringLiteral("ดิน"),     QStringLiteral("หักเป็นสินค้าอื่น"),
          QStringLiteral("ติดเหล็ก"), QStringLiteral("ปูน"),  QStringLiteral("ถุง"),     QStringLiteral("ตกเกรด")};
}

QStringList PrintHelperService::billRemarkSeeds() {
  return {QStringLiteral("ลูกค้าใหม่"), QStringLiteral("รอโอน"), QStringLiteral("ยังไม่ได้จ่าย"), QStringLiteral("มีสองบิล")};
}

QStringList PrintHelperService::qcRemarkSeeds() {
  return {QStringLiteral("ลูกค้าใหม่"), QStringLiteral("ตรวจความชื้น"), QStringLiteral("ไม่เห็นด้านใน"), QStringLiteral("ปิดทึบ")};
}

QStringList PrintHelperService::getDeductWeight() {
  return readOrSeed(QString::fromLatin1(kDeductWeightKey), deductWeightSeeds());
}

QStringList PrintHelperService::getBillRemark() { return readOrSeed(QString::fromLatin1(kBillRemarkKey), billRemarkSeeds()); }

QStringList PrintHelperService::getQcRemark() { return readOrSeed(QString::fromLatin1(kQcRemarkKey), qcRemarkSeeds()); }

QCoro::Task<bool> PrintHelperService::setDeductWeight(QStringList list) {
  return writeList(QString::fromLatin1(kDeductWeightKey), std::move(list));
}

QCoro::Task<bool> PrintHelperService::setBillRemark(QStringList list) {
  return writeList(QString::fromLatin1(kBillRemarkKey), std::move(list));
}

QCoro::Task<bool> PrintHelperService::setQcRemark(QStringList list) {
  return writeList(QString::fromLatin1(kQcRemarkKey), std::move(list));
}

QStringList PrintHelperService::readOrSeed(const QString& key, const QStringList& seeds) {
  const StoredJson stored = container_.read(key);
  // The test is for a missing key, not for an empty list: a stored [] passes on and comes back as
  // no entries, so presets the user removed do not return.
  if (!stored) {
    // Seeded only while the key is absent; the write is not waited for.
    writeList(key, seeds);
    return seeds;
  }
  // A throw here or in the loop leaves the stored value as it is. One wrong element rejects the
  // whole list: ["a", 3] raises and does not return "a" alone.
  if (!stored->is_array()) throw JsonTypeError("\"" + key.toStdString() + "\" must be a list");
  QStringList list;
  for (const Json& element : *stored) {
    if (!element.is_string()) throw JsonTypeError("\"" + key.toStdString() + "\" must hold texts");
    list << QString::fromStdString(element.get<std::string>());
  }
  return list;
}

// Not a coroutine itself: the array is built before this returns, and the caller gets the
// container's own task. Texts go in as UTF-8, which is also what readOrSeed decodes, so Thai
// entries survive the round trip.
QCoro::Task<bool> PrintHelperService::writeList(QString key, QStringList list) {
  Json array = Json::array();
  for (const QString& text : list) array.push_back(text.toStdString());
  return container_.write(key, std::move(array));
}

}  // namespace vantora
