/*
 * Keeps the camera list as one JSON array in the default container, with passwords sealed on disk
 * and clear in memory. getCameras() opens sealed passwords in copies of the entries, and
 * saveCameras() seals clear ones before writing the whole list back.
 */
#include "app/shared/repositories/camera_tools_repository.h"

#include "app/middleware/log/logger.h"
#include "app/shared/repositories/key_value_container.h"
#include "app/shared/utils/data_protection.h"

#include <QSet>
#include <QString>

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace vantora {

namespace {

// Sealing and opening must pass the same purpose, so both use this constant.
const QString kPasswordPurpose = QStringLiteral("cameras.password");

// A stored password that no longer decrypts (a list copied from another account) is reported once per run,
// not on every read of the list.
bool firstTimeUnreadable(const QString& stored) {
  static QSet<QString> reported;
  if (reported.contains(stored)) return false;
  reported.insert(stored);
  return true;
}

}  // namespace

// A missing list is simply empty, but a value that is not an array, or an entry that is not an
// object, throws and no partial list is returned.
std::vector<Json> CameraToolsRepository::getCameras() const {
  const auto stored = KeyValueContainer::defaultContainer().read(QString::fromLatin1(kCamerasKey));
  std::vector<Json> list;
  if (!stored) return list;
  if (!stored->is_array()) throw JsonTypeError("the stored cameras are not a list");
  for (const auto& entry : *stored) {
    if (!entry.is_object()) throw JsonTypeError("a stored camera is not a JSON object");
    Json camera = entry;
    const auto password = camera.find("password");
    if (password != camera.end() && password->is_string()) {
      const QString text = QString::fromStdString(password->get<std::string>());
      // A password that is not sealed is returned as it stands; the next save of the list seals
      // it.
      if (DataProtection::isProtected(text)) {
        const auto clear = DataProtection::forCurrentUser().unprotect(text, kPasswordPurpose);
        if (!clear && firstTimeUnreadable(text)) {
          logger().w(QStringLiteral("A saved camera password cannot be unprotected on this account; it reads as empty"));
        }
        *password = clear.value_or(QString()).toStdString();
      }
    }
    list.push_back(std::move(camera));
  }
  return list;
}

QCoro::Task<> CameraToolsRepository::saveCameras(std::vector<Json> cameras) {
  Json list = Json::array();
  for (Json& camera : cameras) {
    if (camera.is_object()) {
      const auto password = camera.find("password");
      if (password != camera.end() && password->is_string() && !password->get<std::string>().empty()) {
        const QString text = QString::fromStdString(password->get<std::string>());
        // Text that is already sealed is kept, so it is not sealed a second time. Empty passwords
        // are stored as they are.
        if (!DataProtection::isProtected(text)) {
          const auto sealed = DataProtection::forCurrentUser().protect(text, kPasswordPurpose);
          // Never a clear password on disk: a failing cipher fails the save.
          if (!sealed) throw std::runtime_error("a camera password could not be protected");
          *password = sealed->toStdString();
        }
      }
    }
    list.push_back(std::move(camera));
  }
  // Reached only after every entry has been handled, so a failed sealing leaves the stored list as
  // it was. Unlike the bill settings, this write is awaited.
  co_await KeyValueContainer::defaultContainer().write(QString::fromLatin1(kCamerasKey), std::move(list));
}

}  // namespace vantora
