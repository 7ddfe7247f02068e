/*
 * Both repositories read the same stored list through one helper and hand out a fresh copy, so a
 * change to it lasts only once the whole list is saved.
 */
#include "app/shared/repositories/weighing_tools_repository.h"

#include "app/shared/repositories/key_value_container.h"

#include <nlohmann/json.hpp>

namespace vantora {
namespace {

std::vector<Json> storedList() {
  const auto stored = KeyValueContainer::defaultContainer().read(QString::fromLatin1(kWeighingToolsKey));
  std::vector<Json> list;
  if (!stored || !stored->is_array()) return list;
  for (const auto& entry : *stored) list.push_back(entry);
  return list;
}

}  // namespace

std::vector<Json> DigitalWeightScaleRepository::get() const { return storedList(); }

QCoro::Task<std::vector<Json>> WeighingToolsRepository::getWeighingTools() { co_return storedList(); }

QCoro::Task<> WeighingToolsRepository::saveWeighingTools(std::vector<Json> tools) {
  // The new array replaces the stored one entirely, so entries absent from `tools` are dropped; an
  // empty `tools` is stored as [].
  Json list = Json::array();
  for (auto& entry : tools) list.push_back(std::move(entry));
  co_await KeyValueContainer::defaultContainer().write(QString::fromLatin1(kWeighingToolsKey), std::move(list));
}

}  // namespace vantora
