#pragma once
// The other-settings screen ("/settings/misc"): the per-device switches of weighing, cameras, bill saving,
// layout, material icons and the save sound. Every value lives in the account's settings store; the screen
// writes it and shows what the store reads back.
#include "app/core/controller.h"
#include "app/shared/repositories/settings_repository.h"
#include "app/shared/services/sound_service.h"

#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

namespace vantora {

class IShopSession;

class MiscSettingsController : public Controller {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("built by the binding of its route")
  Q_PROPERTY(bool isLandscapeImageEnabled READ isLandscapeImageEnabled NOTIFY settingsChanged)
  Q_PROPERTY(bool didToggleLandscapeImage READ didToggleLandscapeImage NOTIFY settingsChanged)
  Q_PROPERTY(bool isCustomWeighingCountdownModeEnabled READ isCustomWeighingCountdownModeEnabled NOTIFY settingsChanged)
  Q_PROPERTY(int customWeighingCountdownTime READ customWeighingCountdownTime NOTIFY settingsChanged)
  Q_PROPERTY(bool isCameraEnabledOnWeigh READ isCameraEnabledOnWeigh NOTIFY settingsChanged)
  Q_PROPERTY(bool isCameraOnWeighLocked READ isCameraOnWeighLocked CONSTANT)
  Q_PROPERTY(bool isIpCameraKeptConnected READ isIpCameraKeptConnected NOTIFY settingsChanged)
  Q_PROPERTY(bool isAutoSaveBillEnabled READ isAutoSaveBillEnabled NOTIFY settingsChanged)
  Q_PROPERTY(bool isProductImageIconEnabled READ isProductImageIconEnabled NOTIFY settingsChanged)
  Q_PROPERTY(bool isSaveSuccessSoundEnabled READ isSaveSuccessSoundEnabled NOTIFY settingsChanged)
  // The shown sound's place in the order CAMERA, BELL, CASHIER, CORRECT.
  Q_PROPERTY(int saveSuccessSoundIndex READ saveSuccessSoundIndex NOTIFY settingsChanged)
  Q_PROPERTY(bool landscapeLayout READ landscapeLayout CONSTANT)

 public:
  static constexpr int kDefaultCountdownSeconds = 3;

  // `back` pops the top route; `stack` gives the route names, bottom first.
  struct Navigation {
    std::function<QStringList()> stack;
    std::function<void()> back;
  };

  MiscSettingsController(IShopSession& main, SoundService& sounds, Navigation navigation,
                         QObject* parent = nullptr);
  ~MiscSettingsController() override;

  bool isLandscapeImageEnabled() const { return landscape_; }
  bool didToggleLandscapeImage() const { return didToggleLandscape_; }
  bool isCustomWeighingCountdownModeEnabled() const { return countdownMode_; }
  int customWeighingCountdownTime() const { return countdownTime_; }
  // On for a waste-bank shop whatever is stored.
  bool isCameraEnabledOnWeigh() const;
  bool isCameraOnWeighLocked() const;
  bool isIpCameraKeptConnected() const { return ipCameraKept_; }
  bool isAutoSaveBillEnabled() const { return autoSave_; }
  bool isProductImageIconEnabled() const;
  bool isSaveSuccessSoundEnabled() const { return soundEnabled_; }
  SaveSuccessSound saveSuccessSound() const { return sound_; }
  int saveSuccessSoundIndex() const { return static_cast<int>(sound_); }
  bool landscapeLayout() const;
  const std::shared_ptr<SettingsRepository>& repository() const { return repo_; }

  Q_INVOKABLE void toggleCustomWeighingCountdownMode();
  Q_INVOKABLE void setCustomWeighingCountdownTime(int seconds);
  Q_INVOKABLE void toggleCameraEnabledOnWeigh();
  Q_INVOKABLE void setIpCameraKeptConnected(bool value);
  Q_INVOKABLE void toggleAutoSaveBill();
  Q_INVOKABLE void toggleLandscapeImage();
  Q_INVOKABLE void toggleProductImageIcon();
  Q_INVOKABLE void toggleSaveSuccessSoundEnabled();
  void setSaveSuccessSound(SaveSuccessSound sound);
  void previewSaveSuccessSound(SaveSuccessSound sound);
  // The drop-down's pick (by index): stores it and plays it at once, also when it is the current one.
  Q_INVOKABLE void chooseSaveSuccessSound(int index);
  // The play button: the sound now shown.
  Q_INVOKABLE void previewShownSound();
  // The app bar's back: to the home screen after a landscape switch, else this route only.
  Q_INVOKABLE void back();

 signals:
  void settingsChanged();

 protected:
  void onInit() override;
  void onClose() override;

 private:
  void listenSettings();
  void write(QCoro::Task<> task);

  IShopSession& main_;
  SoundService& soundService_;
  Navigation navigation_;
  std::shared_ptr<SettingsRepository> repo_;
  ScopedRepositoryCore::ListenerId listener_ = 0;

  bool landscape_ = false;
  bool didToggleLandscape_ = false;
  bool countdownMode_ = false;
  int countdownTime_ = kDefaultCountdownSeconds;
  bool camera_ = false;
  bool ipCameraKept_ = true;
  bool autoSave_ = false;
  bool soundEnabled_ = true;
  SaveSuccessSound sound_ = SaveSuccessSound::CAMERA;
};

}  // namespace vantora
