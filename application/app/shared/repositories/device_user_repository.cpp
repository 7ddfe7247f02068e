#include "app/shared/repositories/device_user_repository.h"

#include "app/shared/repositories/key_value_container.h"

#include <nlohmann/json.hpp>

namespace vantora {

DeviceUserRepository::DeviceUserRepository() : container_(KeyValueContainer::defaultContainer()) {}

DeviceUserRepository::DeviceUserRepository(KeyValueContainer& container) : container_(container) {}

QCoro::Task<> DeviceUserRepository::save(QString name) {
  co_await container_.write(QString::fromLatin1(kKey), Json(name.toStdString()));
}

void DeviceUserRepository::remove() {
  // The task runs on by itself; the removal is visible to reads at once.
  [[maybe_unused]] auto pending = container_.remove(QString::fromLatin1(kKey));
}

}  // namespace vantora
