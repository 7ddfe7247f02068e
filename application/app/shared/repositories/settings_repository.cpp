/*
 * Turns one scope's container of JSON values into typed settings and back. Getters read through
 * stored(), which yields nothing until the store is ready, and small typed readers map a missing
 * or wrongly typed value to a default or to none. Setters pass through writeWhenReady(), which
 * waits for readiness and then writes or removes one key. The default-scale check is the
 * exception: it reads the default container, though it too answers false before readiness.
 */
#include "app/shared/repositories/settings_repository.h"

#include "app/shared/models/weighing_tool.h"

#include "app/shared/repositories/key_value_container.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <limits>

namespace vantora {

const ScopedRepositoryKind& SettingsRepository::kind() {
  // ScopedRepositoryCore keeps a reference to this object, not a copy, so it has to be a static
  // that outlives the instances.
  static const ScopedRepositoryKind k{QStringLiteral("settings_"), QString::fromLatin1(kCurrentIdKey),
                                      /*notifyOnContainerChange=*/true,
                                      ScopedRepositoryKind::ReadyNotification::None,
                                      ScopedRepositoryKind::Equality::Identity};
  return k;
}

std::shared_ptr<SettingsRepository> SettingsRepository::getCurrentRepository() {
  return cachedCurrentRepository();
}

QCoro::Task<> SettingsRepository::unsetCurrentRepository() { return unsetCurrent(); }

void SettingsRepository::setAsCurrentRepository() { writeCurrentIdNow(); }

std::optional<Json> SettingsRepository::stored(const char* key) const {
  // Both checks are needed: a failed preparation still completes readiness, so the store can be
  // ready while storage() is null.
  if (!isReady() || !storage()) return std::nullopt;
  return storage()->read(QString::fromLatin1(key));
}

bool SettingsRepository::flagDefaultTrue(const char* key, bool whileNotReady) const {
  // Asked separately because stored() gives nothing both before readiness and for an absent key,
  // and the last line would read either as true.
  if (!isReady()) return whileNotReady;
  const auto value = stored(key);
  return !(value && value->is_boolean() && !value->get<bool>());
}

bool SettingsRepository::flagDefaultFalse(const char* key) const {
  const auto value = stored(key);
  return value && value->is_boolean() && value->get<bool>();
}

std::optional<qint64> SettingsRepository::integer64(const char* key) const {
  const auto value = stored(key);
  // An unsigned number above the signed range is no id: it must not wrap to a negative one.
  if (!value || !value->is_number_integer()) return std::nullopt;
  // is_number_integer() also holds for unsigned values, so 9223372036854775807 passes and
  // 9223372036854775808 gives none. A fraction such as 5.0 has already been turned away.
  if (value->is_number_unsigned() && value->get<quint64>() > quint64(std::numeric_limits<qint64>::max()))
    return std::nullopt;
  return value->get<qint64>();
}

std::optional<int> SettingsRepository::integer(const char* key) const {
  const auto wide = integer64(key);
  if (!wide) return std::nullopt;
  const qint64 n = *wide;
  // A stored 2147483648 gives none here instead of being narrowed to a different number.
  if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) return std::nullopt;
  return static_cast<int>(n);
}

std::optional<qint64> SettingsRepository::getBranchId() const { return integer64(kBranchId); }

bool SettingsRepository::isAutoSaveBillEnabled() const { return flagDefaultFalse(kAutoSaveBillEnabled); }

// False before readiness but true afterwards when nothing is stored, so a caller needing the
// settled answer waits for waitUntilDataStoresReady() first.
bool SettingsRepository::isCameraEnabledOnWeigh() const { return flagDefaultTrue(kCameraEnabledOnWeigh, false); }

bool SettingsRepository::isCameraSetupCompletedOnWeigh() const {
  return flagDefaultFalse(kCameraSetupCompletedOnWeigh);
}

bool SettingsRepository::isCustomWeighingCountdownEnabled() const {
  return flagDefaultTrue(kCustomWeighingCountdownMode, false);
}

std::optional<int> SettingsRepository::getCustomWeighingCountdowngTime() const {
  // Returned as stored: the 1 to 3 range is applied by the setter only, so a value written by
  // other means may lie outside it.
  return integer(kCustomWeighingCountdownTime);
}

bool SettingsRepository::isIpCameraKeptConnected() const { return flagDefaultTrue(kIpCameraKeptConnected, true); }

bool SettingsRepository::isProductImageIconEnabled() const {
  return flagDefaultTrue(kProductImageIconEnabled, true);
}

bool SettingsRepository::isLandscapeImageEnabled() const {
  // Unlike the other true-by-default flags, only a stored true (or nothing) reads true.
  if (!isReady()) return false;
  // A stored 0 or a text reads false here, where flagDefaultTrue() would read it as true.
  const auto value = stored(kLandscapeImageEnabled);
  return !value || (value->is_boolean() && value->get<bool>());
}

bool SettingsRepository::isSaveSuccessSoundEnabled() const {
  return flagDefaultTrue(kSaveSuccessSoundEnabled, true);
}

std::optional<QString> SettingsRepository::getSaveSuccessSoundName() const {
  const auto value = stored(kSaveSuccessSoundName);
  // An empty text is still a name and is returned as such; only an absent or non-text value gives
  // none.
  if (!value || !value->is_string()) return std::nullopt;
  return QString::fromStdString(value->get<std::string>());
}

bool SettingsRepository::isSetDefaultSerialWeighingTools() const {
  if (!isReady()) return false;
  const auto tools = KeyValueContainer::defaultContainer().read(QString::fromLatin1(kWeighingTools));
  if (!tools) return false;
  // Entries that do not read as a saved scale count for nothing; the others still do.
  for (const auto& tool : WeighingTool::listFromJson(*tools)) {
    // A scale that does not say whether it is the default counts as not being it.
    if (tool.connectionType == QLatin1String("Serial") && tool.setDefault.value_or(false)) return true;
  }
  return false;
}

QCoro::Task<> SettingsRepository::writeWhenReady(const char* key, std::optional<Json> value) {
  auto self = shared_from_this();  // a dropped task still finishes its write
  // Converted before the wait, and the value is taken by copy, so nothing after the suspension
  // depends on the caller's memory. shared_from_this() needs an instance owned by a shared_ptr, as
  // instance() makes it.
  const QString name = QString::fromLatin1(key);
  co_await waitUntilReady();
  if (!storage()) co_return;  // preparation failed before the container opened
  // Visible to reads (and listeners) at once; the disk follows without being awaited.
  if (value) {
    auto write = storage()->write(name, std::move(*value));
  } else {
    auto removal = storage()->remove(name);
  }
}

QCoro::Task<> SettingsRepository::setBranchId(std::optional<qint64> id) {
  return writeWhenReady(kBranchId, id ? std::optional<Json>(Json(*id)) : std::nullopt);
}

QCoro::Task<> SettingsRepository::setAutoSaveBillEnabled(bool enabled) {
  return writeWhenReady(kAutoSaveBillEnabled, Json(enabled));
}

QCoro::Task<> SettingsRepository::setCameraEnabledOnWeigh(bool enabled) {
  return writeWhenReady(kCameraEnabledOnWeigh, Json(enabled));
}

QCoro::Task<> SettingsRepository::setCameraSetupCompletedOnWeigh() {
  return writeWhenReady(kCameraSetupCompletedOnWeigh, Json(true));
}

QCoro::Task<> SettingsRepository::setCustomWeighingCountdowngMode(bool enabled) {
  return writeWhenReady(kCustomWeighingCountdownMode, Json(enabled));
}

QCoro::Task<> SettingsRepository::setCustomWeighingCountdowngTime(int seconds) {
  // Out-of-range input is corrected, not refused: 0 is stored as 1, 5 as 3, and 2 stays 2.
  return writeWhenReady(kCustomWeighingCountdownTime,
                        Json(std::clamp(seconds, kMinimumCountdownSeconds, kMaximumCountdownSeconds)));
}

QCoro::Task<> SettingsRepository::setIpCameraKeptConnected(bool enabled) {
  return writeWhenReady(kIpCameraKeptConnected, Json(enabled));
}

QCoro::Task<> SettingsRepository::setProductImageIconEnabled(bool enabled) {
  return writeWhenReady(kProductImageIconEnabled, Json(enabled));
}

QCoro::Task<> SettingsRepository::setLandscapeImageEnabled(bool enabled) {
  return writeWhenReady(kLandscapeImageEnabled, Json(enabled));
}

QCoro::Task<> SettingsRepository::setSaveSuccessSoundEnabled(bool enabled) {
  return writeWhenReady(kSaveSuccessSoundEnabled, Json(enabled));
}

QCoro::Task<> SettingsRepository::setSaveSuccessSoundName(QString name) {
  // toStdString() gives UTF-8 and the getter's fromStdString() expects it, so names outside ASCII
  // survive the round trip.
  return writeWhenReady(kSaveSuccessSoundName, Json(name.toStdString()));
}

}  // namespace vantora
