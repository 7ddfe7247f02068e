/*
 * Keeps price overrides per material as one JSON array under a single key, read and written whole.
 * find and put belong to the interface and use only its virtual list methods, so they work the
 * same over another implementation. put reads the list, edits its copy and launches the save
 * without waiting; puts in a row build on each other because a save is visible to the next read at
 * once. readEntry and writeEntry must agree on key names and types, or the stored list no longer
 * reads.
 */
#include "app/shared/repositories/price_per_unit_materials_modification_repository.h"

#include "app/core/async.h"
#include "app/shared/repositories/key_value_container.h"

#include <QCoro/QCoroTask>
#include <nlohmann/json.hpp>

#include <algorithm>

namespace vantora {

namespace {

// All three keys with their types, or nothing: a damaged store is not half believed.
std::optional<PricePerUnitModificationModel> readEntry(const Json& json) {
  if (!json.is_object()) return std::nullopt;
  const auto id = json.find("materialId");
  const auto price = json.find("pricePerUnit");
  const auto used = json.find("used");
  if (id == json.end() || price == json.end() || used == json.end()) return std::nullopt;
  // A price may be stored as an integer, so 12 reads as 12.0, but a materialId of 7.0 is a
  // floating-point number in JSON and rejects the entry.
  if (!id->is_number_integer() || !price->is_number() || !used->is_boolean()) return std::nullopt;
  return PricePerUnitModificationModel{id->get<qint64>(), price->get<double>(), used->get<bool>()};
}

Json writeEntry(const PricePerUnitModificationModel& entry) {
  Json json = Json::object();
  json["materialId"] = entry.materialId;
  json["pricePerUnit"] = entry.pricePerUnit;
  json["used"] = entry.used;
  return json;
}

}  // namespace

std::optional<PricePerUnitModificationModel> IPricePerUnitMaterialsModificationRepository::find(
    qint64 materialId) const {
  const auto list = getPricePerUnitModificationList();
  if (!list) return std::nullopt;
  for (const PricePerUnitModificationModel& entry : *list) {
    if (entry.materialId == materialId) return entry;
  }
  return std::nullopt;
}

void IPricePerUnitMaterialsModificationRepository::put(qint64 materialId, bool used, bool store, double price) {
  // An absent list and a damaged one both count as empty here, so the save below replaces damaged
  // content.
  QList<PricePerUnitModificationModel> list = getPricePerUnitModificationList().value_or(QList<PricePerUnitModificationModel>{});
  if (store) {
    // Changing the entry in place keeps the order in which materials were first set.
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& e) { return e.materialId == materialId; });
    if (it != list.end()) {
      it->pricePerUnit = price;
      it->used = used;
    } else {
      list.append({materialId, price, used});
    }
  } else {
    // Price and used play no part in a removal; for an unknown id the list is written back
    // unchanged.
    list.removeIf([&](const auto& e) { return e.materialId == materialId; });
  }
  launch(save(std::move(list)), "price overrides");
}

PricePerUnitMaterialsModificationRepository::PricePerUnitMaterialsModificationRepository()
    : PricePerUnitMaterialsModificationRepository(KeyValueContainer::defaultContainer()) {}

PricePerUnitMaterialsModificationRepository::PricePerUnitMaterialsModificationRepository(KeyValueContainer& container)
    : container_(container) {}

std::optional<QList<PricePerUnitModificationModel>>
PricePerUnitMaterialsModificationRepository::getPricePerUnitModificationList() const {
  const StoredJson stored = container_.read(QString::fromLatin1(kKey));
  if (!stored || !stored->is_array()) return std::nullopt;
  QList<PricePerUnitModificationModel> list;
  for (const Json& element : *stored) {
    const auto entry = readEntry(element);
    if (!entry) return std::nullopt;
    // One entry per material: a second one of an id could never be found by a lookup.
    const bool seen = std::any_of(list.cbegin(), list.cend(), [&](const auto& e) { return e.materialId == entry->materialId; });
    // The earlier entry wins, as in find: prices 10 and then 12 for material 5 read as 10, and the
    // next put stores the list without the second.
    if (!seen) list.append(*entry);
  }
  return list;
}

QCoro::Task<bool> PricePerUnitMaterialsModificationRepository::save(QList<PricePerUnitModificationModel> list) {
  Json array = Json::array();
  for (const PricePerUnitModificationModel& entry : list) array.push_back(writeEntry(entry));
  return container_.write(QString::fromLatin1(kKey), std::move(array));
}

// Removes the key itself, so the next read gives none, whereas saving an empty list would read
// back as an empty list.
QCoro::Task<bool> PricePerUnitMaterialsModificationRepository::deleteList() {
  return container_.remove(QString::fromLatin1(kKey));
}

}  // namespace vantora
