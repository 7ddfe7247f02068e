/*
 * Gives QML a service and its slot objects, both made only in C++, with one slot per extra camera.
 * A slot joins the camera's identity with its changing state: a stream and its video player, or a
 * borrowed controller and its preview sink. Weights and app state changes come in through plain
 * calls, pictures leave through awaited coroutines, and changes reach QML by the notify signals.
 * Slots are held by shared_ptr, so a coroutine that took one keeps it alive after the service has
 * dropped it from its list.
 */
#pragma once
// The extra cameras of one screen's main camera (at most three): their saved choice per main camera, their
// live pictures kept ready for the moment a weight is accepted, network streams parked while the scale is
// idle, stalls found by a health check, and failures met with quick retries and a growing back-off that
// the whole process shares. Everything runs on the GUI thread on the Clock.
#include "app/shared/models/camera.h"
#include "app/shared/services/camera_modules_utils.h"
#include "app/shared/services/secondary_camera_stream.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroFwd>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace vantora {

class ClockTimer;
class RtspMediaPlayer;
class SecondaryCameraService;

class SecondaryCameraSlot : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by SecondaryCameraService")
  Q_PROPERTY(Status status READ status NOTIFY statusChanged)
  Q_PROPERTY(Kind kind READ kind CONSTANT)
  Q_PROPERTY(QString name READ name CONSTANT)
  Q_PROPERTY(bool network READ isNetwork CONSTANT)
  Q_PROPERTY(bool parked READ isParked NOTIFY statusChanged)
  Q_PROPERTY(vantora::RtspMediaPlayer* videoPlayer READ videoPlayer NOTIFY streamChanged)
  Q_PROPERTY(QObject* previewSink READ previewSinkObject NOTIFY controllerChanged)
  Q_MOC_INCLUDE("app/shared/utils/windows_rtsp_camera.h")

 public:
  enum class Kind { network, usb, internal };
  Q_ENUM(Kind)
  enum class Status { connecting, parked, arming, ready, failed };
  Q_ENUM(Status)

  explicit SecondaryCameraSlot(Camera camera) : camera_(std::move(camera)) {}

  const Camera& camera() const { return camera_; }
  // Device cameras (built-in and USB) run as `internal`; every other camera as `network`.
  Kind kind() const { return camera_.isDeviceCamera() ? Kind::internal : Kind::network; }
  QString name() const { return camera_.label(); }
  bool isNetwork() const { return kind() == Kind::network; }
  bool isParked() const { return status_ == Status::parked; }
  Status status() const { return status_; }
  void setStatus(Status status);
  // This is a reference to the member, so code that suspends needs its own copy of the pointer, or
  // the stream can go away while it waits.
  const std::shared_ptr<SecondaryCameraStream>& stream() const { return stream_; }
  void setStream(std::shared_ptr<SecondaryCameraStream> stream);
  RtspMediaPlayer* videoPlayer() const;
  IDeviceCameraController* controller() const { return controller_; }
  void setController(IDeviceCameraController* controller);
  QObject* previewSink() const;
  QObject* previewSinkObject() const;

  // These five fields have no signals, so QML bindings do not notice a change to them. urlIndex
  // starts at 0 while urls starts empty, so the list must be filled before it is indexed.
  QStringList urls;
  int urlIndex = 0;
  int attempts = 0;
  std::optional<CameraControllerKey> controllerKey;
  qint64 generation = 0;

 signals:
  void statusChanged();
  void streamChanged();
  void controllerChanged();

 private:
  Camera camera_;
  Status status_ = Status::connecting;
  std::shared_ptr<SecondaryCameraStream> stream_;
  // Borrowed: the slot has no destructor that deletes it, so the pointer must be cleared or
  // replaced before its owner destroys the controller.
  IDeviceCameraController* controller_ = nullptr;
};

// One camera's place in the back-off table.
struct SecondaryRetryWait {
  QDateTime retryAt;
  int rounds = 0;
};

class SecondaryCameraService : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("owned by the screen's controller")
  Q_PROPERTY(QVariantList slots READ slotObjects NOTIFY slotsChanged)
  Q_PROPERTY(bool hasSlots READ hasSlots NOTIFY slotsChanged)
  Q_PROPERTY(bool armed READ armed NOTIFY armedChanged)

 public:
  static constexpr int kMaxSlots = 3;
  // 120 ticks fit into kIdleMs and 60 into kHealthCheckMs, so a limit looked at only on a tick is
  // noticed up to 500 ms late.
  static constexpr qint64 kTickMs = 500;
  static constexpr qint64 kIdleMs = 60000;
  static constexpr qint64 kHealthCheckMs = 30000;
  static constexpr qint64 kArmLimitMs = 10000;
  static constexpr qint64 kPollMs = 100;
  static constexpr qint64 kCaptureLimitMs = 10000;
  static constexpr qint64 kDisposeDelayMs = 50;
  static constexpr int kQuickRetries = 3;
  static inline const QString kSavedKey = QStringLiteral("weighing_secondary_cameras");

  // Each function may be left empty, and calling an empty std::function throws
  // std::bad_function_call, so test it before the call.
  struct Options {
    std::function<void(QStringList)> onIncomplete;
    std::function<bool()> keepOpen;
    QString tag;
    std::function<void(bool)> onOpenChanged;
    SecondaryStreamFactory streams;  // empty: the libmpv stream
  };
  explicit SecondaryCameraService(Options options, QObject* parent = nullptr);
  // Defined outside the header because ClockTimer is only forward-declared here, and unique_ptr
  // needs the full type to delete timer_.
  ~SecondaryCameraService() override;

  // The saved choice.
  static QString mainKeyOf(const Camera& main);
  static QList<Camera> savedSelection(const QList<Camera>& cameras, const Camera& main);
  // The arguments come by value, as reference parameters of a coroutine can dangle once it has
  // suspended and the caller has moved on.
  static QCoro::Task<void> saveSelection(Camera main, QList<Camera> chosen);
  static bool canBeSecondary(const Camera& candidate, const Camera& main);
  // The back-off table the whole process shares, by camera name.
  static std::optional<SecondaryRetryWait> retryWaitOf(const QString& name);

  QCoro::Task<void> connectSaved(QList<Camera> cameras, Camera main);
  QCoro::Task<void> connect(QList<Camera> cameras);
  QCoro::Task<void> disconnect();
  QCoro::Task<void> releaseConflicts(Camera main);
  QCoro::Task<void> reconnectNow();
  void onWeight(double weight);
  void didChangeAppLifecycleState(Qt::ApplicationState state);

  // Photos (the main picture's function is the screen's).
  using MainPicture = std::function<QCoro::Task<std::optional<QString>>()>;
  QCoro::Task<std::optional<QString>> takePictures(MainPicture takeMain);
  QCoro::Task<QList<std::optional<QString>>> capture();
  QCoro::Task<QString> collageFor(QString mainFile);
  // `replace(transactionItemId, bytes, forWeighingOut)` writes the queued row's image.
  using OfflineReplace = std::function<QCoro::Task<void>(qint64 itemId, QByteArray bytes, bool forWeighingOut)>;
  void replaceOfflineImageLater(std::optional<QString> mainFile, bool forWeighingOut, std::optional<qint64> itemId,
                                OfflineReplace replace = {});
  // files and kinds are matched by position, so a camera without a picture must keep its place as
  // an empty entry. With files a, none, c and kinds network, internal, network, dropping the gap
  // would pair c with internal.
  static QCoro::Task<std::optional<QString>> composeCollage(QString mainFile, QList<std::optional<QString>> files,
                                                            QList<SecondaryCameraSlot::Kind> kinds);

  const QList<std::shared_ptr<SecondaryCameraSlot>>& cameraSlots() const { return slots_; }
  QVariantList slotObjects() const;
  bool hasSlots() const { return !slots_.isEmpty(); }
  bool armed() const { return armed_; }
  // Tells whether the tick runs, not whether a slot has a picture, so a connected service may hold
  // only failed slots.
  bool isConnected() const { return ticking_; }
  const QString& tag() const { return options_.tag; }
  int pendingCollageCount() const { return static_cast<int>(pendingCollages_.size()); }

 signals:
  void slotsChanged();
  void armedChanged();

 private:
  using SlotPtr = std::shared_ptr<SecondaryCameraSlot>;
  struct Pending;

  bool wanted() const;
  void setArmed(bool armed);
  void scheduleTick();
  void tick();
  QString label(const SecondaryCameraSlot& slot) const;
  void log(const SecondaryCameraSlot* slot, const QString& text) const;
  void warn(const SecondaryCameraSlot* slot, const QString& text) const;

  static bool waitingToRetry(const SecondaryCameraSlot& slot);
  void createPlayer(const SlotPtr& slot);
  void recreatePlayer(const SlotPtr& slot);
  void oneMoreTry(const SlotPtr& slot);
  // The coroutines take the slot pointer by value, which keeps the slot alive across a suspension
  // even when slots_ is cleared meanwhile; a reference would lose that hold.
  QCoro::Task<void> arm(SlotPtr slot);
  QCoro::Task<void> park(SlotPtr slot);
  QCoro::Task<void> connectDevice(SlotPtr slot);
  QCoro::Task<void> healthCheck();
  static bool isFresh(const SecondaryCameraSlot& slot);
  QCoro::Task<std::optional<QString>> captureSlot(SlotPtr slot, qint64 deadlineMs);
  QCoro::Task<std::optional<QString>> captureDevice(SlotPtr slot);
  QCoro::Task<std::optional<QString>> captureNetwork(SlotPtr slot, qint64 deadlineMs);
  static QString saveExtraPicture(const QByteArray& bytes, qint64 generation);
  // Static and so without `this`: what it needs is passed by value. pending is shared with the map
  // and replaceWhenReady, so it stays valid whichever of them lets go first.
  static QCoro::Task<void> composeInBackground(QCoro::Task<QList<std::optional<QString>>> capturing, QList<SlotPtr> copied,
                                           QString mainFile, std::shared_ptr<Pending> pending, QString tag,
                                           std::function<void(QStringList)> onIncomplete);
  static QCoro::Task<void> replaceWhenReady(std::shared_ptr<Pending> pending, bool forWeighingOut, qint64 itemId,
                                        OfflineReplace replace);

  Options options_;
  QList<SlotPtr> slots_;
  std::map<QString, std::shared_ptr<Pending>> pendingCollages_;
  bool armed_ = false;
  bool appPaused_ = false;
  bool ticking_ = false;
  bool observing_ = false;
  // Empty until a weight has come, so a first reading of 0 can be told from no reading at all.
  std::optional<double> lastWeight_;
  QDateTime lastWeightChange_;
  QDateTime lastHealthCheck_;
  std::unique_ptr<ClockTimer> timer_;
  QMetaObject::Connection lifecycle_;
};

}  // namespace vantora
