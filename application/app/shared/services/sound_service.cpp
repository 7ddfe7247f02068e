/*
 * Maps each save sound to its stored key and WAV asset through one table and plays the chosen one.
 * playSaveSuccess checks the switch, then the gap, and hands the selected sound to play;
 * previewSound goes there directly. The settings store is looked up at each call, so a changed
 * choice counts from the next sound. Errors thrown by the player end in play as log entries.
 */
#include "app/shared/services/sound_service.h"

#include "app/core/clock.h"
#include "app/core/fonts.h"
#include "app/middleware/log/logger.h"
#include "app/shared/repositories/settings_repository.h"
#include "app/shared/services/media_backend.h"

#include <stdexcept>

namespace vantora {

namespace {

struct SoundRow {
  SaveSuccessSound sound;
  const char* key;
  const char* asset;
};
// Our own short sounds, synthesised at build time (WAV: the player of Qt Multimedia takes WAV).
constexpr SoundRow kSounds[] = {
    {SaveSuccessSound::CAMERA, "camera", "sounds/iphone-camera-capture.wav"},
    {SaveSuccessSound::BELL, "bell", "sounds/bell.wav"},
    {SaveSuccessSound::CASHIER, "cashier", "sounds/cashier.wav"},
    {SaveSuccessSound::CORRECT, "correct", "sounds/correct.wav"},
};

const SoundRow& row(SaveSuccessSound sound) {
  for (const auto& r : kSounds) {
    if (r.sound == sound) return r;
  }
  // A value without a row acts as the first row, CAMERA, the same default that
  // parseSaveSuccessSound uses.
  return kSounds[0];
}

// The media module's player (a short sound that mixes with other audio), made at the first sound: the start
// does not load Qt Multimedia for it.
class ModulePlayer final : public ISoundPlayer {
 public:
  void stop() override {
    if (player_) player_->stop();
  }
  void play(const QUrl& source) override {
    if (!player_) {
      MediaBackend* media = mediaBackend();
      // Caught and logged by SoundService::play. player_ stays null, so the next sound asks for
      // the media module again.
      if (!media) throw std::runtime_error("no sound player: " + mediaBackendError().toStdString());
      player_ = media->createSoundPlayer();
    }
    player_->play(source);
  }

 private:
  std::unique_ptr<ISoundPlayer> player_;
};

}  // namespace

QString saveSuccessSoundKey(SaveSuccessSound sound) { return QString::fromLatin1(row(sound).key); }

QString saveSuccessSoundAsset(SaveSuccessSound sound) { return QString::fromLatin1(row(sound).asset); }

SaveSuccessSound parseSaveSuccessSound(const std::optional<QString>& key) {
  if (!key) return SaveSuccessSound::CAMERA;
  for (const auto& r : kSounds) {
    if (*key == QLatin1String(r.key)) return r.sound;
  }
  return SaveSuccessSound::CAMERA;
}

SoundService::SoundService() : SoundService(std::make_unique<ModulePlayer>()) {}

SoundService::SoundService(std::unique_ptr<ISoundPlayer> player, QObject* parent)
    : QObject(parent), player_(std::move(player)), assetsFolder_(applicationLibraryFolder() + QStringLiteral("/assets")) {}

SoundService::~SoundService() = default;

bool SoundService::isEnabled() const {
  const auto settings = SettingsRepository::getCurrentRepository();
  return settings ? settings->isSaveSuccessSoundEnabled() : true;
}

SaveSuccessSound SoundService::selectedSound() const {
  const auto settings = SettingsRepository::getCurrentRepository();
  if (!settings) return SaveSuccessSound::CAMERA;
  return parseSaveSuccessSound(settings->getSaveSuccessSoundName());
}

QUrl SoundService::sourceOf(SaveSuccessSound sound) const {
  return QUrl::fromLocalFile(assetsFolder_ + QLatin1Char('/') + saveSuccessSoundAsset(sound));
}

void SoundService::playSaveSuccess() {
  if (!isEnabled()) return;
  const qint64 now = Clock::instance().msecsSinceEpoch();
  // After a sound at 10000, a call at 10499 is dropped and one at 10500 plays. A dropped call does
  // not move lastPlayedAt_, so steady calls cannot silence the sound for good.
  if (now - lastPlayedAt_ < kMinimumGapMs) return;
  // Set before playing, so a play that fails also starts the gap.
  lastPlayedAt_ = now;
  play(selectedSound());
}

void SoundService::previewSound(SaveSuccessSound sound) { play(sound); }

void SoundService::play(SaveSuccessSound sound) {
  try {
    // Ends a sound still running, so that the new one starts from silence.
    player_->stop();
    player_->play(sourceOf(sound));
  } catch (const std::exception& error) {
    logger().e(QStringLiteral("SoundService._play error: ") + QString::fromUtf8(error.what()));
  } catch (...) {
    logger().e(QStringLiteral("SoundService._play error: unknown"));
  }
}

}  // namespace vantora
