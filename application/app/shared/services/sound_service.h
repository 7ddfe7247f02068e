#pragma once
// The short sound that confirms a saved bill line or bill: on or off and which of four sounds are the
// current account's settings; two plays less than 500 ms apart (Clock time) give one sound.
#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

namespace vantora {

namespace SaveSuccessSoundNs {
Q_NAMESPACE
enum class SaveSuccessSound { CAMERA, BELL, CASHIER, CORRECT };
Q_ENUM_NS(SaveSuccessSound)
}  // namespace SaveSuccessSoundNs
using SaveSuccessSoundNs::SaveSuccessSound;

// The stored key ("camera", "bell", "cashier", "correct") and the asset below assets/.
QString saveSuccessSoundKey(SaveSuccessSound sound);
QString saveSuccessSoundAsset(SaveSuccessSound sound);
// CAMERA for none and for a text that is not exactly one of the keys.
SaveSuccessSound parseSaveSuccessSound(const std::optional<QString>& key);

// What plays the sounds; tests record the calls.
class ISoundPlayer {
 public:
  virtual ~ISoundPlayer() = default;
  virtual void stop() = 0;
  virtual void play(const QUrl& source) = 0;
};

class SoundService : public QObject {
  Q_OBJECT

 public:
  static constexpr qint64 kMinimumGapMs = 500;

  // With the app's player (Qt Multimedia's, made at the first sound).
  SoundService();
  explicit SoundService(std::unique_ptr<ISoundPlayer> player, QObject* parent = nullptr);
  ~SoundService() override;

  // The current settings store's switch; on without a current store.
  bool isEnabled() const;
  // The current settings store's choice; CAMERA without a store, before it is ready or without a choice.
  SaveSuccessSound selectedSound() const;
  // The folder that holds sounds/ (the app's assets folder by default).
  void setAssetsFolder(const QString& folder) { assetsFolder_ = folder; }
  QUrl sourceOf(SaveSuccessSound sound) const;

  // Plays the selected sound when on and at least 500 ms after the last one; a call too soon is dropped.
  void playSaveSuccess();
  // Plays `sound` at once, whatever the switch and the gap, without moving the gap.
  Q_INVOKABLE void previewSound(vantora::SaveSuccessSoundNs::SaveSuccessSound sound);

 private:
  void play(SaveSuccessSound sound);

  std::unique_ptr<ISoundPlayer> player_;
  qint64 lastPlayedAt_ = 0;  // the epoch: the first play is never held back
  QString assetsFolder_;
};

}  // namespace vantora
