/*
 * Shows and changes the settings kept in the account's settings store. The fields mirror the
 * store: a toggle writes to it, and the store's listener calls listenSettings, which copies the
 * values back and signals the screen. The landscape and product-picture switches go through the
 * session instead. Changing the landscape switch also alters how far back() returns.
 */
#include "app/modules/misc_settings/controllers/misc_settings_controller.h"

#include "app/core/route_names.h"
#include "app/modules/shop_session/shop_interfaces.h"

#include <QStringList>

namespace vantora {

MiscSettingsController::MiscSettingsController(IShopSession& main, SoundService& sounds,
                                               Navigation navigation, QObject* parent)
    : Controller(parent), main_(main), soundService_(sounds), navigation_(std::move(navigation)) {}

MiscSettingsController::~MiscSettingsController() = default;

void MiscSettingsController::onInit() {
  const auto id = main_.accountId();
  auto repo = SettingsRepository::instance(id ? QString::number(*id) : QString());
  // A call that comes before repo_ is set below does nothing, because listenSettings checks for
  // it.
  listener_ = repo->addListener([this] { listenSettings(); });
  launch(repo->waitUntilReady(), [this] { listenSettings(); });
  repo->setAsCurrentRepository();
  repo_ = std::move(repo);
  // The session's value serves until the store is ready and listenSettings replaces it.
  landscape_ = main_.isLandscapeImageEnabled();
  if (repo_->isReady()) listenSettings();
}

void MiscSettingsController::onClose() {
  // The listener holds a bare pointer to this controller, so it must not stay behind in the store.
  // Zero means none, which makes a second call harmless.
  if (repo_ && listener_) repo_->removeListener(listener_);
  listener_ = 0;
}

void MiscSettingsController::listenSettings() {
  if (isClosed() || !repo_) return;
  landscape_ = repo_->isLandscapeImageEnabled();
  countdownMode_ = repo_->isCustomWeighingCountdownEnabled();
  // No stored time falls back to the default seconds.
  countdownTime_ = repo_->getCustomWeighingCountdowngTime().value_or(kDefaultCountdownSeconds);
  camera_ = repo_->isCameraEnabledOnWeigh();
  ipCameraKept_ = repo_->isIpCameraKeptConnected();
  autoSave_ = repo_->isAutoSaveBillEnabled();
  soundEnabled_ = repo_->isSaveSuccessSoundEnabled();
  sound_ = parseSaveSuccessSound(repo_->getSaveSuccessSoundName());
  emit settingsChanged();
}

bool MiscSettingsController::isCameraOnWeighLocked() const { return main_.isWasteBankShop(); }

// A waste bank shop reads true even when the stored value is false; the stored value itself is
// left alone.
bool MiscSettingsController::isCameraEnabledOnWeigh() const { return isCameraOnWeighLocked() || camera_; }

bool MiscSettingsController::isProductImageIconEnabled() const { return main_.isProductImageIconEnabled(); }

bool MiscSettingsController::landscapeLayout() const { return main_.isLandscapeImageEnabled(); }

void MiscSettingsController::write(QCoro::Task<> task) {
  if (isClosed()) return;
  launch(std::move(task));
}

void MiscSettingsController::toggleCustomWeighingCountdownMode() {
  // Flips the stored value rather than the mirrored field, which may lag behind.
  write(repo_->setCustomWeighingCountdowngMode(!repo_->isCustomWeighingCountdownEnabled()));
}

void MiscSettingsController::setCustomWeighingCountdownTime(int seconds) {
  write(repo_->setCustomWeighingCountdowngTime(seconds));
}

void MiscSettingsController::toggleCameraEnabledOnWeigh() {
  if (isCameraOnWeighLocked()) return;
  write(repo_->setCameraEnabledOnWeigh(!repo_->isCameraEnabledOnWeigh()));
}

void MiscSettingsController::setIpCameraKeptConnected(bool value) { write(repo_->setIpCameraKeptConnected(value)); }

void MiscSettingsController::toggleAutoSaveBill() { write(repo_->setAutoSaveBillEnabled(!repo_->isAutoSaveBillEnabled())); }

void MiscSettingsController::toggleLandscapeImage() {
  if (isClosed()) return;
  // The screen is told first and the session after. The flag stays set even if the switch is
  // flipped back, so back() still goes to the home screen.
  landscape_ = !landscape_;
  didToggleLandscape_ = true;
  emit settingsChanged();
  main_.setLandscapeImageEnabled(landscape_);
}

void MiscSettingsController::toggleProductImageIcon() {
  if (isClosed()) return;
  main_.setProductImageIconEnabled(!main_.isProductImageIconEnabled());
  // This value is not mirrored here, so the signal must be sent by hand for the screen to read it
  // again.
  emit settingsChanged();
}

void MiscSettingsController::toggleSaveSuccessSoundEnabled() {
  write(repo_->setSaveSuccessSoundEnabled(!repo_->isSaveSuccessSoundEnabled()));
}

void MiscSettingsController::setSaveSuccessSound(SaveSuccessSound sound) {
  write(repo_->setSaveSuccessSoundName(saveSuccessSoundKey(sound)));
}

void MiscSettingsController::previewSaveSuccessSound(SaveSuccessSound sound) { soundService_.previewSound(sound); }

void MiscSettingsController::chooseSaveSuccessSound(int index) {
  // The index is checked before the cast, as it becomes the enum value directly.
  if (index < 0 || index > static_cast<int>(SaveSuccessSound::CORRECT)) return;
  const auto sound = static_cast<SaveSuccessSound>(index);
  setSaveSuccessSound(sound);
  previewSaveSuccessSound(sound);
}

void MiscSettingsController::previewShownSound() { previewSaveSuccessSound(sound_); }

void MiscSettingsController::back() {
  if (!didToggleLandscape_) {
    navigation_.back();
    return;
  }
  // Back to the home screen, which lays itself out again for the new orientation.
  const QStringList stack = navigation_.stack();
  // Counts the routes above the nearest home route, from the top down. A stack of main, settings,
  // misc gives two pops.
  int pops = 0;
  for (auto it = stack.crbegin(); it != stack.crend(); ++it) {
    if (*it == routes::kMain || *it == routes::kRoot) break;
    ++pops;
  }
  // Three routes without a home count 3 and are cut to 2. An empty stack gives -1, so the loop
  // does not run.
  if (pops >= stack.size()) pops = stack.size() - 1;  // no home below: the last route stays
  for (int i = 0; i < pops; ++i) navigation_.back();
}

}  // namespace vantora
