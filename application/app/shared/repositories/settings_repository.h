#pragma once
// The settings of one signed-in shop account on this computer, in its own hashed container. Before the
// store is ready every getter gives its "not ready" value; setters wait for readiness and then write, so a
// change made early is applied, not lost. Every change of the container (by a setter or anything else that
// writes it) notifies the listeners; the setters do not notify by themselves.
#include "app/shared/repositories/scoped_repository.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace vantora {

class SettingsRepository : public ScopedRepository<SettingsRepository> {
 public:
  static constexpr char kCurrentIdKey[] = "settings_repository";
  static constexpr char kBranchId[] = "branch_id";
  static constexpr char kAutoSaveBillEnabled[] = "auto_save_bill_enabled";
  static constexpr char kCameraEnabledOnWeigh[] = "camera_enabled_on_weigh";
  static constexpr char kCameraSetupCompletedOnWeigh[] = "camera_setup_completed_on_weigh";
  static constexpr char kCustomWeighingCountdownMode[] = "custom_weighing_countdown_mode";
  static constexpr char kCustomWeighingCountdownTime[] = "custom_weighing_countdown_time";
  static constexpr char kIpCameraKeptConnected[] = "ip_camera_kept_connected";
  static constexpr char kProductImageIconEnabled[] = "product_image_icon_enabled";
  static constexpr char kLandscapeImageEnabled[] = "landscape_image_enabled";
  static constexpr char kSaveSuccessSoundEnabled[] = "save_success_sound_enabled";
  static constexpr char kSaveSuccessSoundName[] = "save_success_sound_name";
  // The saved scales, in the default container.
  static constexpr char kWeighingTools[] = "weighingTools";

  static constexpr int kMinimumCountdownSeconds = 1;
  static constexpr int kMaximumCountdownSeconds = 3;

  static const ScopedRepositoryKind& kind();

  // instance(scopeId): the one for the account's id in decimal; preparation starts on the first request.
  // The cached instance for the stored current id when it is a text (an empty text too), else null.
  static std::shared_ptr<SettingsRepository> getCurrentRepository();
  // Removal is visible to the next getCurrentRepository at once.
  static QCoro::Task<> unsetCurrentRepository();
  // Writes the scope id as the current one at once, without waiting for readiness or the disk.
  void setAsCurrentRepository();

  QCoro::Task<> waitUntilDataStoresReady() { return waitUntilReady(); }

  std::optional<qint64> getBranchId() const;
  bool isAutoSaveBillEnabled() const;
  bool isCameraEnabledOnWeigh() const;
  bool isCameraSetupCompletedOnWeigh() const;
  bool isCustomWeighingCountdownEnabled() const;
  std::optional<int> getCustomWeighingCountdowngTime() const;
  bool isIpCameraKeptConnected() const;
  bool isProductImageIconEnabled() const;
  bool isLandscapeImageEnabled() const;
  bool isSaveSuccessSoundEnabled() const;
  std::optional<QString> getSaveSuccessSoundName() const;
  // Ready, and a saved scale on a serial port is the default one.
  bool isSetDefaultSerialWeighingTools() const;

  // Each waits for readiness, then writes; none waits for the disk. Dropping the task does not cancel it.
  QCoro::Task<> setBranchId(std::optional<qint64> id);  // none removes the key
  QCoro::Task<> setAutoSaveBillEnabled(bool enabled);
  QCoro::Task<> setCameraEnabledOnWeigh(bool enabled);
  QCoro::Task<> setCameraSetupCompletedOnWeigh();  // only ever stores true
  QCoro::Task<> setCustomWeighingCountdowngMode(bool enabled);
  QCoro::Task<> setCustomWeighingCountdowngTime(int seconds);  // clamped to 1..3
  QCoro::Task<> setIpCameraKeptConnected(bool enabled);
  QCoro::Task<> setProductImageIconEnabled(bool enabled);
  QCoro::Task<> setLandscapeImageEnabled(bool enabled);
  QCoro::Task<> setSaveSuccessSoundEnabled(bool enabled);
  QCoro::Task<> setSaveSuccessSoundName(QString name);

 private:
  friend class ScopedRepository<SettingsRepository>;
  explicit SettingsRepository(const QString& scopeId) : ScopedRepository(scopeId) {}

  // The stored value, none while not ready or when absent.
  std::optional<Json> stored(const char* key) const;
  // Defaults to true: anything stored but false reads true.
  bool flagDefaultTrue(const char* key, bool whileNotReady) const;
  // Defaults to false: only a stored true reads true.
  bool flagDefaultFalse(const char* key) const;
  std::optional<int> integer(const char* key) const;
  std::optional<qint64> integer64(const char* key) const;
  QCoro::Task<> writeWhenReady(const char* key, std::optional<Json> value);
};

}  // namespace vantora
