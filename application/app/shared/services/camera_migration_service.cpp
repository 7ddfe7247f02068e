/*
 * The migration first repairs the stored camera list, giving ids and then unique names, and saves
 * it once if anything changed. It then translates the extra-camera choices, which still refer to
 * cameras by old names or device ids. For that it keeps the records from before the repair and
 * pairs them by position with the repaired ones. The order matters: choices can only move to "id:"
 * keys once every camera has its id.
 */
#include "app/shared/services/camera_migration_service.h"

#include "app/core/json.h"
#include "app/shared/repositories/camera_tools_repository.h"
#include "app/shared/repositories/key_value_container.h"
#include "app/shared/services/secondary_camera_service.h"

#include <QSet>
#include <QUuid>

#include <QCoro/QCoroTask>
#include <nlohmann/json.hpp>

#include <utility>

namespace vantora {

namespace {

std::optional<QString> nameOf(const Json& object) {
  const auto it = object.find("name");
  if (it == object.end() || !it->is_string()) return std::nullopt;
  return QString::fromStdString(it->get<std::string>());
}

// One camera after and before the repair: matching is done on `legacy`, and `current` is what gets
// stored.
struct Pair {
  Camera current;
  Camera legacy;
};

QString orEmpty(const std::optional<QString>& value) { return value.value_or(QString()); }

}  // namespace

bool CameraMigrationService::_renameDuplicates(std::vector<Json>& list) {
  QSet<QString> used;
  // All names are collected first, so a new name cannot clash with a camera further down. With
  // "Gate", "Gate", "Gate copy" the second becomes "Gate copy 2" and the third keeps its name.
  for (const Json& object : list) used.insert(Camera::normalizeName(nameOf(object)));
  QSet<QString> seen;
  bool changed = false;
  for (Json& object : list) {
    const QString normalized = Camera::normalizeName(nameOf(object));
    if (!seen.contains(normalized)) {
      seen.insert(normalized);
      continue;
    }
    // A camera without a name has an empty base, so a repeated one is named " copy".
    const QString base = orEmpty(nameOf(object)).trimmed();
    QString candidate = base + QStringLiteral(" copy");
    for (int counter = 2; used.contains(Camera::normalizeName(candidate)); ++counter) {
      candidate = base + QStringLiteral(" copy ") + QString::number(counter);
    }
    object["name"] = candidate.toStdString();
    used.insert(Camera::normalizeName(candidate));
    seen.insert(Camera::normalizeName(candidate));
    changed = true;
  }
  return changed;
}

QCoro::Task<> CameraMigrationService::migrate() {
  // The inner task holds only a reference to this local, so it has to be awaited before this
  // coroutine ends.
  CameraToolsRepository cameras;
  auto migrating = migrate(cameras);
  co_await migrating;
}

QCoro::Task<> CameraMigrationService::migrate(ICameraToolsRepository& repository) {
  std::vector<Json> list = repository.getCameras();
  QList<Camera> before;
  for (const Json& object : list) before << Camera::fromJson(object);  // a malformed element stops here
  bool gaveId = false;
  for (Json& object : list) {
    const auto it = object.find("id");
    // A missing, null or empty id is replaced; an id of another type, such as a number, is left as
    // it is.
    if (it == object.end() || it->is_null() || (it->is_string() && it->get<std::string>().empty())) {
      object["id"] = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
      gaveId = true;
    }
  }
  const bool renamed = _renameDuplicates(list);
  if (gaveId || renamed) {
    auto saving = repository.saveCameras(list);
    co_await saving;
  }
  QList<Camera> after;
  for (const Json& object : list) after << Camera::fromJson(object);
  auto moving = _migrateSecondarySettings(before, after);
  co_await moving;
}

QCoro::Task<> CameraMigrationService::_migrateSecondarySettings(QList<Camera> before, QList<Camera> after) {
  const StoredJson stored = KeyValueContainer::defaultContainer().read(SecondaryCameraService::kSavedKey);
  if (!stored || !stored->is_object()) co_return;
  const Json map = *stored;
  bool anyLegacy = false;
  // rfind at position 0 tests for the prefix. One key without "id:" is enough to go on; otherwise
  // nothing is written.
  for (auto it = map.begin(); it != map.end(); ++it) anyLegacy = anyLegacy || it.key().rfind("id:", 0) != 0;
  if (!anyLegacy) co_return;

  QList<Pair> usb;
  QList<Pair> named;
  QList<Pair> usbWithoutDevice;
  for (qsizetype i = 0; i < before.size() && i < after.size(); ++i) {
    const Pair pair{after[i], before[i]};
    if (pair.legacy.isConfiguredUsbCamera()) {
      usb << pair;
      // A USB camera without a device id can only be recognised by name, so it also joins the
      // named cameras, at their end, where the others win a first match.
      if (orEmpty(pair.legacy.deviceId).isEmpty()) usbWithoutDevice << pair;
    } else {
      named << pair;
    }
  }
  named += usbWithoutDevice;
  // Device ids of all USB cameras are tried before any name. An empty `x` matches the first USB
  // camera stored without a device id.
  const auto deviceMatch = [&usb](const QString& x) -> std::optional<Camera> {
    for (const Pair& p : usb) {
      if (orEmpty(p.legacy.deviceId) == x) return p.current;
    }
    for (const Pair& p : usb) {
      if (p.legacy.name && *p.legacy.name == x) return p.current;
    }
    return std::nullopt;
  };
  const auto firstNamed = [&named](const std::optional<QString>& name) -> std::optional<Camera> {
    for (const Pair& p : named) {
      // Two absent names compare equal, so a choice without a name finds the first unnamed camera.
      if (p.legacy.name == name) return p.current;
    }
    return std::nullopt;
  };

  std::vector<std::pair<Camera, QList<Camera>>> remembered;
  Json kept = Json::object();
  for (auto it = map.begin(); it != map.end(); ++it) {
    const QString key = QString::fromStdString(it.key());
    if (key.startsWith(QStringLiteral("id:"))) {
      kept[it.key()] = it.value();
      continue;
    }
    QList<Camera> mains;
    if (key.startsWith(QStringLiteral("name:"))) {
      const QString name = key.mid(5);
      if (name == Camera::kBuiltInName) mains << Camera::builtIn();
      // Several cameras may have shared this name before the repair, and each of them inherits the
      // choice.
      for (const Pair& p : named) {
        if (p.legacy.name && *p.legacy.name == name) mains << p.current;
      }
    } else {
      // Only the first colon separates, so "x:ab:c" looks for "ab:c"; a key without a colon looks
      // for the empty id.
      const qsizetype colon = key.indexOf(QLatin1Char(':'));
      if (const auto match = deviceMatch(colon >= 0 ? key.mid(colon + 1) : QString())) mains << *match;
    }
    if (!it.value().is_array()) throw JsonTypeError("an extra-camera choice is not a list");
    QList<Camera> selection;
    for (const Json& entry : it.value()) {
      const Camera chosen = Camera::fromJson(entry);  // throws on an element that is no object
      std::optional<Camera> translated;
      // The device id decides first, then the built-in type, and the name last. A choice that
      // finds no camera is left out of the selection.
      if (!orEmpty(chosen.deviceId).isEmpty()) {
        translated = deviceMatch(*chosen.deviceId);
      } else if (orEmpty(chosen.sourceType) == Camera::kInternal) {
        translated = Camera::builtIn();
      } else {
        translated = firstNamed(chosen.name);
      }
      if (translated) selection << *translated;
    }
    for (const Camera& main : mains) remembered.emplace_back(main, selection);
  }
  // All translation, with its possible exceptions, is finished here, so a malformed choice leaves
  // the stored map untouched. Legacy keys that matched no main camera are dropped by this write.
  auto writing = KeyValueContainer::defaultContainer().write(SecondaryCameraService::kSavedKey, std::move(kept));
  co_await writing;
  for (auto& [main, selection] : remembered) {
    auto saving = SecondaryCameraService::saveSelection(main, selection);
    co_await saving;
  }
}

}  // namespace vantora
