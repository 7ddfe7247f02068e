/*
 * Runs up to kMaxSlots extra cameras beside a main one and joins their pictures with the main
 * picture into a collage. connect() builds one slot per camera; a timer then drives tick(), which
 * arms network streams while wanted() holds and parks them when it stops. A network slot goes
 * through connecting, parked, arming and ready, and falls to failed when its quick retries run
 * out; device slots use a camera controller instead. Asynchronous steps remember slot->generation
 * and give up once it has moved on. takePictures() returns the main file and leaves a pending
 * collage under its path, which collageFor() or replaceOfflineImageLater() claims once.
 */
#include "app/shared/services/secondary_camera_service.h"

#include "app/core/async.h"
#include "app/core/clock.h"
#include "app/core/completion.h"
#include "app/middleware/log/logger.h"
#include "app/shared/repositories/key_value_container.h"
#include "app/shared/utils/camera_network_url.h"
#include "app/shared/utils/collage_composer.h"
#include "app/shared/utils/rtsp_player_config.h"
#include "app/shared/utils/windows_rtsp_camera.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>

#include <QCoro/QCoroTask>
#include <nlohmann/json.hpp>

#include <vector>

namespace vantora {

namespace {

using Status = SecondaryCameraSlot::Status;
using SlotKind = SecondaryCameraSlot::Kind;

// Process-wide: a screen opened again still sees the waits of the one before.
std::map<QString, SecondaryRetryWait>& retryWaits() {
  // Keyed by slot name, so two slots with the same name share one wait.
  static std::map<QString, SecondaryRetryWait> waits;
  return waits;
}

QDateTime now() { return Clock::instance().now(); }
qint64 monotonic() { return Clock::instance().monotonicMs(); }

QString textOf(const std::optional<QString>& value) { return value.value_or(QString()); }

// Stores just the four fields that identify a camera, with null for a missing one. Other settings
// are not kept; savedSelection() takes them from the current camera list.
Json selectionEntry(const Camera& camera) {
  const auto put = [](const std::optional<QString>& value) {
    return value ? Json(value->toStdString()) : Json(nullptr);
  };
  Json entry = Json::object();
  entry["id"] = put(camera.id);
  entry["name"] = put(camera.name);
  entry["sourceType"] = put(camera.sourceType);
  entry["deviceId"] = put(camera.deviceId);
  return entry;
}

// Anything stored that is not an object counts as no choice at all. The result is a copy, so a
// change reaches the store only when it is written back.
Json savedMap() {
  const StoredJson stored = KeyValueContainer::defaultContainer().read(SecondaryCameraService::kSavedKey);
  if (!stored || !stored->is_object()) return Json::object();
  return *stored;
}

// Holds its own reference to the stream and its own copy of the tag, so it can finish after the
// service is gone. A failure ends in the log because callers launch this without awaiting it.
QCoro::Task<> disposeLater(std::shared_ptr<SecondaryCameraStream> stream, QString tag) {
  co_await sleepFor(SecondaryCameraService::kDisposeDelayMs);
  try {
    auto disposing = stream->dispose();
    co_await disposing;
  } catch (const std::exception& e) {
    logger().w(QStringLiteral("[CAM-SECONDARY][") + tag + QStringLiteral("] dispose player failed: ") +
               QString::fromUtf8(e.what()));
  }
}

// Microseconds since the epoch on the Clock; two pictures of one millisecond still get two names.
QString microsNow() {
  static int serial = 0;
  // The serial fills the three digits below the millisecond: millisecond 5 with serial 7 gives
  // 5007. It wraps after 999, so names stay apart as long as fewer than 1000 are drawn in one
  // millisecond.
  serial = (serial + 1) % 1000;
  return QString::number(Clock::instance().msecsSinceEpoch() * 1000 + serial);
}

// The name must bring its own leading slash, since it is appended straight to the temp directory.
// A file that cannot be opened or is written short throws, so a returned path had all its bytes
// accepted.
QString writePicture(const QString& name, const QByteArray& bytes) {
  const QString path = QDir::tempPath() + name + QStringLiteral(".jpg");
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
    throw std::runtime_error("cannot write " + path.toStdString());
  }
  return path;
}

}  // namespace

// ---- the slot ----

void SecondaryCameraSlot::setStatus(Status status) {
  if (status_ == status) return;
  status_ = status;
  emit statusChanged();
}

void SecondaryCameraSlot::setStream(std::shared_ptr<SecondaryCameraStream> stream) {
  // Replacing the pointer drops the slot's share of the old stream without disposing it. Callers
  // that still need dispose() take their own reference first.
  stream_ = std::move(stream);
  emit streamChanged();
}

RtspMediaPlayer* SecondaryCameraSlot::videoPlayer() const { return stream_ ? stream_->videoPlayer() : nullptr; }

void SecondaryCameraSlot::setController(IDeviceCameraController* controller) {
  if (controller_ == controller) return;
  controller_ = controller;
  emit controllerChanged();
}

QObject* SecondaryCameraSlot::previewSink() const { return controller_ ? controller_->previewSink() : nullptr; }

QObject* SecondaryCameraSlot::previewSinkObject() const { return previewSink(); }

// ---- pending collages ----

struct SecondaryCameraService::Pending {
  // Shared between the background composer and whoever claims the collage. done is completed on
  // success and on failure alike; an empty file then means there is no collage and the main
  // picture stands.
  std::shared_ptr<Completion> done = Completion::create();
  std::optional<QString> file;
};

// ---- the saved choice ----

QString SecondaryCameraService::mainKeyOf(const Camera& main) {
  if (!textOf(main.id).isEmpty()) return QStringLiteral("id:") + *main.id;
  if (!textOf(main.deviceId).isEmpty()) return textOf(main.sourceType) + QLatin1Char(':') + *main.deviceId;
  return QStringLiteral("name:") + textOf(main.name);
}

// Refuses the main camera itself, a second entry for the same USB device, and a built-in camera
// beside a built-in main one. A USB camera next to a built-in one is allowed, as are two USB
// cameras whose device ids differ.
bool SecondaryCameraService::canBeSecondary(const Camera& candidate, const Camera& main) {
  if (candidate.isSameCamera(main)) return false;
  const bool bothUsb = textOf(candidate.sourceType) == Camera::kExternal && textOf(main.sourceType) == Camera::kExternal;
  if (bothUsb && !textOf(candidate.deviceId).isEmpty() && candidate.deviceId == main.deviceId) return false;
  const auto builtIn = [](const Camera& c) { return c.isDeviceCamera() && textOf(c.sourceType) != Camera::kExternal; };
  if (builtIn(candidate) && builtIn(main)) return false;
  return true;
}

// Keeps the saved order and returns the matching entries of the current list, not the stored
// copies. An entry that cannot be parsed, is no longer in the list or now conflicts with the main
// camera is skipped and uses up no slot.
QList<Camera> SecondaryCameraService::savedSelection(const QList<Camera>& cameras, const Camera& main) {
  QList<Camera> chosen;
  const Json map = savedMap();
  const auto it = map.find(mainKeyOf(main).toStdString());
  if (it == map.end() || !it->is_array()) return chosen;
  for (const Json& entry : *it) {
    if (chosen.size() >= kMaxSlots) break;
    Camera stored;
    try {
      stored = Camera::fromJson(entry);
    } catch (const JsonTypeError&) {
      continue;
    }
    for (const Camera& camera : cameras) {
      if (stored.isSameCamera(camera) && canBeSecondary(camera, main)) {
        chosen << camera;
        break;
      }
    }
  }
  return chosen;
}

QCoro::Task<> SecondaryCameraService::saveSelection(Camera main, QList<Camera> chosen) {
  // The whole map is read and one key replaced, so the choices saved for other main cameras
  // survive. An empty choice is stored as an empty array.
  Json map = savedMap();
  Json list = Json::array();
  for (qsizetype i = 0; i < chosen.size() && i < kMaxSlots; ++i) list.push_back(selectionEntry(chosen[i]));
  map[mainKeyOf(main).toStdString()] = std::move(list);
  auto writing = KeyValueContainer::defaultContainer().write(kSavedKey, std::move(map));
  co_await writing;
}

// An entry outlives its retryAt: it stays until a stream becomes ready or reconnectNow() clears
// it. A returned value therefore does not mean that the wait is still running; waitingToRetry()
// compares the times.
std::optional<SecondaryRetryWait> SecondaryCameraService::retryWaitOf(const QString& name) {
  const auto it = retryWaits().find(name);
  if (it == retryWaits().end()) return std::nullopt;
  return it->second;
}

// ---- the service ----

SecondaryCameraService::SecondaryCameraService(Options options, QObject* parent)
    : QObject(parent), options_(std::move(options)), lastWeightChange_(QDateTime::fromMSecsSinceEpoch(0)),
      lastHealthCheck_(now()) {
  // Both callbacks are called without a null check later, so they get defaults here. onOpenChanged
  // and onIncomplete may stay empty and are tested before each call.
  if (!options_.streams) options_.streams = &SecondaryCameraStream::create;
  if (!options_.keepOpen) options_.keepOpen = [] { return false; };
}

// A destructor cannot await, so the disposals are launched and finish on their own. Raising the
// generation first makes stream callbacks and running coroutines that still hold a slot see
// themselves as outdated.
SecondaryCameraService::~SecondaryCameraService() {
  timer_.reset();
  QObject::disconnect(lifecycle_);
  for (const SlotPtr& slot : slots_) {
    ++slot->generation;
    if (auto stream = slot->stream()) launch(disposeLater(std::move(stream), options_.tag), "SecondaryCameraService");
    if (slot->controllerKey) launch(CameraModulesUtils::disposeCameraController(*slot->controllerKey), "SecondaryCameraService");
  }
}

// Hands out raw pointers; the objects remain owned by the shared pointers and the list has to be
// fetched again after slotsChanged.
QVariantList SecondaryCameraService::slotObjects() const {
  QVariantList objects;
  for (const SlotPtr& slot : slots_) objects << QVariant::fromValue(static_cast<QObject*>(slot.get()));
  return objects;
}

QString SecondaryCameraService::label(const SecondaryCameraSlot& slot) const {
  return QStringLiteral("[CAM-SECONDARY][") + options_.tag + QStringLiteral("] ") + slot.name();
}

void SecondaryCameraService::log(const SecondaryCameraSlot* slot, const QString& line) const {
  logger().d(slot ? label(*slot) + line : QStringLiteral("[CAM-SECONDARY][") + options_.tag + QStringLiteral("] ") + line);
}

void SecondaryCameraService::warn(const SecondaryCameraSlot* slot, const QString& line) const {
  logger().w(slot ? label(*slot) + line : QStringLiteral("[CAM-SECONDARY][") + options_.tag + QStringLiteral("] ") + line);
}

void SecondaryCameraService::setArmed(bool armed) {
  if (armed_ == armed) return;
  armed_ = armed;
  emit armedChanged();
}

bool SecondaryCameraService::wanted() const {
  // A paused app overrides even keepOpen. Otherwise the streams stay wanted until kIdleMs have
  // passed since the last weight change, capture or reconnectNow().
  if (appPaused_) return false;
  if (options_.keepOpen()) return true;
  return lastWeightChange_.msecsTo(now()) < kIdleMs;
}

void SecondaryCameraService::onWeight(double weight) {
  const std::optional<double> previous = lastWeight_;
  lastWeight_ = weight;
  // The first reading has nothing to compare with and does not count as a change. NaN counts every
  // time after that, so a scale that reports NaN keeps the cameras wanted.
  if (previous && (weight != *previous || std::isnan(weight))) lastWeightChange_ = now();
}

void SecondaryCameraService::didChangeAppLifecycleState(Qt::ApplicationState state) {
  // Hidden and suspended pause the cameras. An inactive app, for example one that merely lost
  // focus, does not.
  appPaused_ = state == Qt::ApplicationHidden || state == Qt::ApplicationSuspended;
}

QCoro::Task<> SecondaryCameraService::connectSaved(QList<Camera> cameras, Camera main) {
  const QList<Camera> saved = savedSelection(cameras, main);
  // Running streams are kept when the saved cameras equal the connected ones in number, order and
  // settings. Saved A, B against slots B, A therefore reconnects.
  if (ticking_ && saved.size() == slots_.size()) {
    bool same = true;
    for (qsizetype i = 0; i < saved.size() && same; ++i) same = saved[i].hasSameSettings(slots_[i]->camera());
    if (same) co_return;
  }
  auto connecting = connect(saved);
  co_await connecting;
}

QCoro::Task<> SecondaryCameraService::connect(QList<Camera> cameras) {
  QPointer<SecondaryCameraService> self(this);
  auto disconnecting = disconnect();
  co_await disconnecting;
  // disconnect() sleeps and awaits, so the service may have been destroyed meanwhile; no member
  // may be touched before this check.
  if (!self) co_return;
  if (qGuiApp && !observing_) {
    lifecycle_ = QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
                                  &SecondaryCameraService::didChangeAppLifecycleState);
  }
  observing_ = true;
  // Set before any player exists, because the ready callback from createPlayer() reads armed_ to
  // decide whether to start the stream at once.
  setArmed(wanted());
  for (qsizetype i = 0; i < cameras.size() && i < kMaxSlots; ++i) slots_ << std::make_shared<SecondaryCameraSlot>(cameras[i]);
  emit slotsChanged();
  // Walks a copy, since the status and stream signals sent inside the loop may run handlers that
  // change slots_.
  for (const SlotPtr& slot : QList<SlotPtr>(slots_)) {
    if (slot->kind() == SlotKind::internal) {
      launch(connectDevice(slot), "SecondaryCameraService");
      continue;
    }
    slot->urls = RtspPlayerConfig::candidateUrlsPreferMainStream(CameraNetworkUrl::of(slot->camera()));
    // A wait from an earlier connection still holds. The slot starts as failed without a player,
    // and tick() or healthCheck() tries it again once the time is over.
    if (waitingToRetry(*slot)) {
      slot->setStatus(Status::failed);
    } else {
      createPlayer(slot);
    }
  }
  lastHealthCheck_ = now();
  ticking_ = true;
  scheduleTick();
}

// Everything shared is cleared before the first await, so other code already sees a service with
// no slots, no timer and no pending collages. Collages claimed earlier go on, because their
// waiters hold their own reference. Streams and controllers are then closed one after another,
// which means two network slots take at least twice kDisposeDelayMs.
QCoro::Task<> SecondaryCameraService::disconnect() {
  QObject::disconnect(lifecycle_);
  observing_ = false;
  appPaused_ = false;
  timer_.reset();
  ticking_ = false;
  pendingCollages_.clear();
  const QList<SlotPtr> old = slots_;
  slots_.clear();
  if (!old.isEmpty()) emit slotsChanged();
  for (const SlotPtr& slot : old) {
    ++slot->generation;
    if (std::shared_ptr<SecondaryCameraStream> stream = slot->stream()) {
      // Taken off the slot first, so that users of the player hear streamChanged and have the
      // delay to let go before it is disposed.
      slot->setStream(nullptr);
      co_await sleepFor(kDisposeDelayMs);
      try {
        auto disposing = stream->dispose();
        co_await disposing;
      } catch (const std::exception& e) {
        logger().w(label(*slot) + QStringLiteral(" dispose failed: ") + QString::fromUtf8(e.what()));
      }
    }
    if (const std::optional<CameraControllerKey> key = slot->controllerKey) {
      slot->controllerKey.reset();
      slot->setController(nullptr);
      try {
        auto disposing = CameraModulesUtils::disposeCameraController(*key);
        co_await disposing;
      } catch (const std::exception& e) {
        logger().w(label(*slot) + QStringLiteral(" dispose failed: ") + QString::fromUtf8(e.what()));
      }
    }
  }
}

// One conflict closes all slots, not just the conflicting one. The loop must end there, as
// disconnect() has emptied the list it walks.
QCoro::Task<> SecondaryCameraService::releaseConflicts(Camera main) {
  for (const SlotPtr& slot : slots_) {
    if (!canBeSecondary(slot->camera(), main)) {
      auto disconnecting = disconnect();
      co_await disconnecting;
      co_return;
    }
  }
}

// Each run sets up the next one. ticking_ is tested after tick() because a handler called from it
// may have disconnected, and the timer must then not come back.
void SecondaryCameraService::scheduleTick() {
  timer_ = Clock::instance().startTimer(kTickMs, [this] {
    tick();
    if (ticking_) scheduleTick();
  }, this);
}

void SecondaryCameraService::tick() {
  if (wanted()) {
    const bool wasArmed = armed_;
    if (!wasArmed && options_.onOpenChanged) options_.onOpenChanged(true);
    // Parked slots are armed on every tick, which also catches a stream that became ready while
    // nothing was armed. Failed ones get a try here just on the change to armed; after that
    // healthCheck() looks after them.
    for (const SlotPtr& slot : QList<SlotPtr>(slots_)) {
      if (slot->kind() != SlotKind::network) continue;
      if (slot->status() == Status::parked) {
        launch(arm(slot), "SecondaryCameraService");
      } else if (!wasArmed && slot->status() == Status::failed) {
        oneMoreTry(slot);
      }
    }
    setArmed(true);
    if (lastHealthCheck_.msecsTo(now()) >= kHealthCheckMs) {
      lastHealthCheck_ = now();
      launch(healthCheck(), "SecondaryCameraService");
    }
  } else if (armed_) {
    for (const SlotPtr& slot : QList<SlotPtr>(slots_)) {
      // Only ready streams are parked. One that is still arming finishes, finds wanted() false and
      // parks itself.
      if (slot->kind() == SlotKind::network && slot->status() == Status::ready) launch(park(slot), "SecondaryCameraService");
    }
    if (options_.onOpenChanged) options_.onOpenChanged(false);
    setArmed(false);
  }
}

bool SecondaryCameraService::waitingToRetry(const SecondaryCameraSlot& slot) {
  const auto it = retryWaits().find(slot.name());
  return it != retryWaits().end() && now() < it->second.retryAt;
}

// Opens the URL at urlIndex; with no usable URL the slot fails without a retry wait. The stream
// comes up parked and is started by arm().
void SecondaryCameraService::createPlayer(const SlotPtr& slot) {
  const QString url = slot->urlIndex < slot->urls.size() ? slot->urls[slot->urlIndex] : QString();
  if (url.isEmpty()) {
    slot->setStatus(Status::failed);
    return;
  }
  const qint64 g = ++slot->generation;
  // Set before the stream is created, so that a parked status from its callback cannot be
  // overwritten by connecting.
  slot->setStatus(Status::connecting);
  QPointer<SecondaryCameraService> self(this);
  // The slot owns the stream and the stream may keep the callback; a shared pointer in it would
  // form a cycle and keep both alive.
  std::weak_ptr<SecondaryCameraSlot> weak = slot;
  slot->setStream(options_.streams(url, label(*slot), [self, weak, g] {
    const SlotPtr s = weak.lock();
    // A newer player, a disconnect or a final failure has raised the generation, and a late
    // callback from the old stream must not touch the slot.
    if (!self || !s || s->generation != g) return;
    s->setStatus(Status::parked);
    if (self->armed_) launch(self->arm(s), "SecondaryCameraService");
  }));
}

// Replaces the stream while quick attempts are left, then gives up for a growing time. The old
// stream is disposed in the background, so the new one need not wait for it.
void SecondaryCameraService::recreatePlayer(const SlotPtr& slot) {
  if (std::shared_ptr<SecondaryCameraStream> old = slot->stream()) {
    slot->setStream(nullptr);
    launch(disposeLater(std::move(old), options_.tag), "SecondaryCameraService");
  }
  if (slot->attempts < kQuickRetries) {
    ++slot->attempts;
    // Each attempt moves on to the next URL and wraps around: with two URLs the index goes 0, 1,
    // 0.
    if (slot->urls.size() >= 2) slot->urlIndex = (slot->urlIndex + 1) % static_cast<int>(slot->urls.size());
    createPlayer(slot);
    return;
  }
  ++slot->generation;
  slot->setStatus(Status::failed);
  SecondaryRetryWait& wait = retryWaits()[slot->name()];
  const int r = wait.rounds;
  // The first round waits 60 seconds, the second 120, and later ones 300. Success in arm() erases
  // the entry, so the next failure starts at 60 again.
  wait.retryAt = now().addSecs(r == 0 ? 60 : r == 1 ? 120 : 300);
  wait.rounds = r + 1;
  warn(slot.get(), QStringLiteral(" failed after retries"));
}

void SecondaryCameraService::oneMoreTry(const SlotPtr& slot) {
  if (waitingToRetry(*slot)) return;
  // Leaves exactly one quick attempt: recreatePlayer() uses it up, and if that stream fails as
  // well the next call goes directly to the longer wait.
  slot->attempts = kQuickRetries - 1;
  recreatePlayer(slot);
}

// Starts a parked stream and polls until pictures really arrive. Calling it again is harmless,
// because a slot that is not parked is left alone. An error, an exception or the time limit leads
// to recreatePlayer(), unless the generation has changed meanwhile.
QCoro::Task<> SecondaryCameraService::arm(SlotPtr slot) {
  if (!slot->stream() || slot->status() != Status::parked) co_return;
  QPointer<SecondaryCameraService> self(this);
  const qint64 g = ++slot->generation;
  slot->setStatus(Status::arming);
  const qint64 started = monotonic();
  const std::shared_ptr<SecondaryCameraStream> stream = slot->stream();
  try {
    const std::optional<SecondaryStreamStats> first = stream->stats();
    // Frames are counted from the number before the start, since a stream that was parked may
    // already carry a count. With f0 at 40 the slot is ready at frame 42, so one new frame is not
    // enough.
    const qint64 f0 = first ? first->frameNumber : 0;
    auto starting = stream->start();
    co_await starting;
    while (monotonic() - started < kArmLimitMs) {
      if (!self || slot->generation != g) co_return;
      if (stream->hasError()) break;
      const std::optional<SecondaryStreamStats> stats = stream->stats();
      if (stats && stats->frameNumber >= f0 + 2) {
        slot->attempts = 0;
        retryWaits().erase(slot->name());
        slot->setStatus(Status::ready);
        log(slot.get(), QStringLiteral(" ready in ") + QString::number(monotonic() - started) + QStringLiteral(" ms"));
        // Interest may have ended while the stream was starting, and tick() does not park an
        // arming slot.
        if (!wanted()) {
          auto parking = park(slot);
          co_await parking;
        }
        co_return;
      }
      co_await sleepFor(kPollMs);
    }
  } catch (const std::exception& e) {
    if (!self) co_return;
    warn(slot.get(), QStringLiteral(" arm failed: ") + QString::fromUtf8(e.what()));
  }
  if (!self || slot->generation != g) co_return;
  warn(slot.get(), QStringLiteral(" no picture after ") + QString::number(monotonic() - started) + QStringLiteral(" ms"));
  recreatePlayer(slot);
}

// Stops the stream but keeps it on the slot, so arm() can start it again without a new player. The
// raised generation ends an arm() still polling, and the status is set before the await so others
// see the slot as parked at once.
QCoro::Task<> SecondaryCameraService::park(SlotPtr slot) {
  const std::shared_ptr<SecondaryCameraStream> stream = slot->stream();
  if (!stream) co_return;
  QPointer<SecondaryCameraService> self(this);
  ++slot->generation;
  slot->setStatus(Status::parked);
  try {
    auto stopping = stream->stop();
    co_await stopping;
  } catch (const std::exception& e) {
    if (self) warn(slot.get(), QStringLiteral(" stop failed: ") + QString::fromUtf8(e.what()));
  }
}

QCoro::Task<> SecondaryCameraService::connectDevice(SlotPtr slot) {
  QPointer<SecondaryCameraService> self(this);
  // Read without raising it; a later disconnect() or reconnectNow() raises it and so ends this run
  // at its next check.
  const qint64 g = slot->generation;
  auto listing = CameraModulesUtils::obtainCameras(false, false);
  co_await listing;
  if (!self || slot->generation != g) co_return;
  const std::optional<DeviceCameraDescription> found = CameraModulesUtils::findCameraByDeviceId(slot->camera().deviceId);
  // A USB camera must be found by its id. For a built-in camera an empty match is passed on to the
  // controller factory.
  if (textOf(slot->camera().sourceType) == Camera::kExternal && !found) {
    slot->setStatus(Status::failed);
    co_return;
  }
  const std::optional<CameraControllerKey> key = CameraModulesUtils::instantiateNewCameraController(found);
  if (!key || slot->generation != g) {
    slot->setStatus(Status::failed);
    co_return;
  }
  // Stored before initialization, so disconnect(), the destructor or reconnectNow() can dispose
  // the controller even if the next step fails.
  slot->controllerKey = key;
  bool ok = true;
  QString error;
  auto initializing = CameraModulesUtils::initializeCameraController(
      *key, [] {}, [&ok, &error](const std::exception_ptr& e, const QString&) {
        ok = false;
        try {
          std::rethrow_exception(e);
        } catch (const std::exception& x) {
          error = QString::fromUtf8(x.what());
        } catch (...) {
          error = QStringLiteral("unknown error");
        }
      });
  co_await initializing;
  if (!self) co_return;
  if (!ok) {
    warn(slot.get(), QStringLiteral(" init failed: ") + error);
    if (slot->generation == g) slot->setStatus(Status::failed);
    co_return;
  }
  if (slot->generation != g) co_return;
  slot->setController(CameraModulesUtils::getCameraController(*key));
  slot->setStatus(Status::ready);
}

// Gives failed network slots another try once their wait is over and replaces ready streams whose
// picture is too old. Device slots are passed over; a failed one is opened again by
// reconnectNow().
QCoro::Task<> SecondaryCameraService::healthCheck() {
  for (const SlotPtr& slot : QList<SlotPtr>(slots_)) {
    if (slot->kind() != SlotKind::network) continue;
    if (slot->status() == Status::failed) {
      oneMoreTry(slot);
      continue;
    }
    if (slot->status() != Status::ready) continue;
    const std::shared_ptr<SecondaryCameraStream> stream = slot->stream();
    const std::optional<SecondaryStreamStats> stats = stream ? stream->stats() : std::nullopt;
    // Missing stats become -1, which fails the range test below and is treated like a stalled
    // picture.
    const qint64 age = stats ? stats->pictureAgeMs : -1;
    if (stream && age >= 0 && age <= stream->maxPictureAgeMs()) continue;
    if (slot->status() == Status::ready) {
      warn(slot.get(), QStringLiteral(" stalled, picture age ") + QString::number(age) + QStringLiteral(" ms"));
      recreatePlayer(slot);
    }
  }
  co_return;
}

QCoro::Task<> SecondaryCameraService::reconnectNow() {
  QPointer<SecondaryCameraService> self(this);
  // Counts as activity, so the next tick does not park what is being started here.
  lastWeightChange_ = now();
  for (const SlotPtr& slot : QList<SlotPtr>(slots_)) {
    if (slot->kind() == SlotKind::network) {
      if (slot->status() == Status::parked) {
        launch(arm(slot), "SecondaryCameraService");
      } else if (slot->status() == Status::failed) {
        // Unlike oneMoreTry(), this drops the wait and restores the full number of quick attempts.
        // Slots that are connecting or arming are left to finish.
        retryWaits().erase(slot->name());
        slot->attempts = 0;
        recreatePlayer(slot);
      } else if (slot->status() == Status::ready) {
        const std::shared_ptr<SecondaryCameraStream> stream = slot->stream();
        const std::optional<SecondaryStreamStats> stats = stream ? stream->stats() : std::nullopt;
        const qint64 age = stats ? stats->pictureAgeMs : -1;
        if (!stream || age < 0 || age > stream->maxPictureAgeMs()) {
          slot->attempts = 0;
          recreatePlayer(slot);
        }
      }
      continue;
    }
    if (slot->status() != Status::failed) continue;
    const std::optional<CameraControllerKey> key = slot->controllerKey;
    slot->controllerKey.reset();
    slot->setController(nullptr);
    ++slot->generation;
    slot->setStatus(Status::connecting);
    if (key) {
      try {
        // Awaited before the device is opened again, so the old controller's disposal has ended or
        // failed by then.
        auto disposing = CameraModulesUtils::disposeCameraController(*key);
        co_await disposing;
      } catch (const std::exception& e) {
        if (self) warn(slot.get(), QStringLiteral(" dispose failed: ") + QString::fromUtf8(e.what()));
      }
      if (!self) co_return;
    }
    launch(connectDevice(slot), "SecondaryCameraService");
  }
}

// ---- pictures ----

bool SecondaryCameraService::isFresh(const SecondaryCameraSlot& slot) {
  if (slot.status() != Status::ready || !slot.stream()) return false;
  const std::optional<SecondaryStreamStats> stats = slot.stream()->stats();
  return stats && stats->pictureAgeMs >= 0 && stats->pictureAgeMs <= slot.stream()->maxPictureAgeMs();
}

QString SecondaryCameraService::saveExtraPicture(const QByteArray& bytes, qint64 generation) {
  return writePicture(QStringLiteral("/secondary_") + microsNow() + QLatin1Char('_') + QString::number(generation), bytes);
}

// A failure while taking or writing the picture marks the slot as failed, so later captures return
// nothing until it is reconnected.
QCoro::Task<std::optional<QString>> SecondaryCameraService::captureDevice(SlotPtr slot) {
  IDeviceCameraController* controller = slot->controller();
  if (!controller || slot->status() != Status::ready) co_return std::nullopt;
  try {
    auto taking = CameraModulesUtils::takePictureBytes(*controller);
    const QByteArray bytes = co_await taking;
    co_return saveExtraPicture(bytes, slot->generation);
  } catch (const std::exception& e) {
    warn(slot.get(), QStringLiteral(" capture failed: ") + QString::fromUtf8(e.what()));
    slot->setStatus(Status::failed);
  }
  co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> SecondaryCameraService::captureNetwork(SlotPtr slot, qint64 deadlineMs) {
  QPointer<SecondaryCameraService> self(this);
  // A stale stream is revived first and the capture waits for it until deadlineMs on the monotonic
  // clock. If the retry wait is still running, oneMoreTry() does nothing, the slot stays failed
  // and the loop ends at once.
  if (!isFresh(*slot)) {
    if (slot->status() == Status::failed) {
      oneMoreTry(slot);
    } else if (slot->status() == Status::ready) {
      recreatePlayer(slot);
    }
    while (monotonic() < deadlineMs) {
      if (!self) co_return std::nullopt;
      if (slot->status() == Status::ready || slot->status() == Status::failed) break;
      // A new player comes up parked and starts by itself only when the service is armed, so the
      // capture starts it here. arm() ignores a repeated call.
      if (slot->status() == Status::parked) launch(arm(slot), "SecondaryCameraService");
      co_await sleepFor(kPollMs);
    }
    if (!self || slot->status() != Status::ready) co_return std::nullopt;
  }
  const std::shared_ptr<SecondaryCameraStream> stream = slot->stream();
  if (!stream) co_return std::nullopt;
  auto capturing = stream->capture();
  const std::optional<QByteArray> bytes = co_await capturing;
  if (!bytes || bytes->isEmpty()) co_return std::nullopt;
  co_return saveExtraPicture(*bytes, slot->generation);
}

QCoro::Task<std::optional<QString>> SecondaryCameraService::captureSlot(SlotPtr slot, qint64 deadlineMs) {
  try {
    auto work = slot->kind() == SlotKind::internal ? captureDevice(slot) : captureNetwork(slot, deadlineMs);
    auto bounded = withTimeout(std::move(work), kCaptureLimitMs);
    // The outer optional is empty when the time ran out, the inner one when the slot had no
    // picture. Both end as no file.
    const std::optional<std::optional<QString>> file = co_await bounded;
    if (file) co_return *file;
  } catch (const std::exception& e) {
    logger().w(QStringLiteral("[CAM-SECONDARY][") + options_.tag + QStringLiteral("] ") + slot->name() +
               QStringLiteral(" capture failed: ") + QString::fromUtf8(e.what()));
  }
  co_return std::nullopt;
}

// Returns one entry per slot in slot order, empty where no picture came, so that callers can match
// results to slots by index.
QCoro::Task<QList<std::optional<QString>>> SecondaryCameraService::capture() {
  const QList<SlotPtr> copied = slots_;
  QList<std::optional<QString>> results;
  if (copied.isEmpty()) co_return results;
  // Taking a picture counts as activity and keeps the streams wanted while the captures run.
  lastWeightChange_ = now();
  const qint64 deadline = monotonic() + kCaptureLimitMs;
  QElapsedTimer watch;
  watch.start();
  const qint64 startedMs = monotonic();
  // Every slot at once: each capture is started before the first is awaited.
  std::vector<QCoro::Task<std::optional<QString>>> running;
  running.reserve(static_cast<size_t>(copied.size()));
  for (const SlotPtr& slot : copied) running.push_back(captureSlot(slot, deadline));
  int files = 0;
  for (auto& task : running) {
    std::optional<QString> file = co_await task;
    if (file) ++files;
    results << std::move(file);
  }
  logger().i(QStringLiteral("[CAM-SECONDARY][") + options_.tag + QStringLiteral("] captured ") + QString::number(files) +
             QLatin1Char('/') + QString::number(copied.size()) + QStringLiteral(" in ") +
             QString::number(monotonic() - startedMs) + QStringLiteral(" ms"));
  co_return results;
}

QCoro::Task<std::optional<QString>> SecondaryCameraService::takePictures(MainPicture takeMain) {
  QPointer<SecondaryCameraService> self(this);
  // Copied before the main picture is awaited, so the list still matches the capture results by
  // index if the slots change meanwhile.
  const QList<SlotPtr> copied = slots_;
  std::optional<QCoro::Task<QList<std::optional<QString>>>> capturing;
  if (!copied.isEmpty()) capturing.emplace(capture());  // the extras start before the main picture
  auto main = takeMain();
  const std::optional<QString> mainFile = co_await main;
  // Without a main file there is no key for a collage, and without extras there is nothing to
  // join; the main result is then returned as it is.
  if (!self || !mainFile || !capturing) co_return mainFile;
  auto pending = std::make_shared<Pending>();
  // Registered before returning, so the caller can claim the collage as soon as it has the path.
  pendingCollages_[*mainFile] = pending;
  launch(composeInBackground(std::move(*capturing), copied, *mainFile, pending, options_.tag,
                             options_.onIncomplete),
         "SecondaryCameraService");
  co_return mainFile;
}

QCoro::Task<> SecondaryCameraService::composeInBackground(QCoro::Task<QList<std::optional<QString>>> capturing,
                                                          QList<SlotPtr> copied, QString mainFile,
                                                          std::shared_ptr<Pending> pending, QString tag,
                                                          std::function<void(QStringList)> onIncomplete) {
  try {
    const QList<std::optional<QString>> results = co_await capturing;
    QStringList missing;
    QList<SlotKind> kinds;
    for (qsizetype i = 0; i < copied.size(); ++i) {
      kinds << copied[i]->kind();
      if (i < results.size() && !results[i]) missing << copied[i]->name();
    }
    // Reported before composing, so the names of the missing cameras are known without waiting for
    // the collage.
    if (!missing.isEmpty() && onIncomplete) onIncomplete(missing);
    auto composing = composeCollage(mainFile, results, kinds);
    pending->file = co_await composing;
  } catch (const std::exception& e) {
    logger().e(QStringLiteral("[CAM-SECONDARY][") + tag + QStringLiteral("] collage failed"), QString::fromUtf8(e.what()));
    pending->file.reset();
  }
  // Reached after a failure as well; otherwise everyone waiting on this collage would hang. The
  // file is set first because waiters read it right after.
  pending->done->complete();
}

QCoro::Task<std::optional<QString>> SecondaryCameraService::composeCollage(QString mainFile,
                                                                          QList<std::optional<QString>> files,
                                                                          QList<SlotKind> kinds) {
  std::vector<std::optional<QByteArray>> pictures;
  std::vector<bool> crop;
  const auto read = [](const QString& path) -> std::optional<QByteArray> {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return file.readAll();
  };
  // The main picture is always index 0 and never cropped, and extra i sits at i + 1. Files {a,
  // none} of kinds {internal, network} give pictures {main, a, none} and crop {false, true,
  // false}; the gap is kept so the positions still match.
  pictures.push_back(read(mainFile));
  crop.push_back(false);
  for (qsizetype i = 0; i < files.size(); ++i) {
    pictures.push_back(files[i] ? read(*files[i]) : std::nullopt);
    crop.push_back(i < kinds.size() && kinds[i] == SlotKind::internal);
  }
  bool any = false;
  for (const auto& picture : pictures) any = any || picture.has_value();
  if (!any) co_return std::nullopt;
  bool anyExtra = false;
  for (size_t i = 1; i < pictures.size(); ++i) anyExtra = anyExtra || pictures[i].has_value();
  if (!anyExtra && pictures.size() > 1) co_return std::nullopt;  // no extra delivered: the main picture stays
  auto composing = CollageComposer::composeCollageJpeg(std::move(pictures), std::move(crop));
  const QByteArray jpeg = co_await composing;
  co_return writePicture(QStringLiteral("/collage_") + microsNow(), jpeg);
}

// Waits for the collage and falls back to the main file if none was made. The entry is removed
// before the wait, so a second call for the same file returns the main file immediately.
QCoro::Task<QString> SecondaryCameraService::collageFor(QString mainFile) {
  const auto it = pendingCollages_.find(mainFile);
  if (it == pendingCollages_.end()) co_return mainFile;
  const std::shared_ptr<Pending> pending = it->second;
  pendingCollages_.erase(it);
  co_await Completion::wait(pending->done);
  co_return pending->file.value_or(mainFile);
}

void SecondaryCameraService::replaceOfflineImageLater(std::optional<QString> mainFile, bool forWeighingOut,
                                                      std::optional<qint64> itemId, OfflineReplace replace) {
  if (!mainFile) return;
  const auto it = pendingCollages_.find(*mainFile);
  if (it == pendingCollages_.end()) return;
  const std::shared_ptr<Pending> pending = it->second;
  // Claimed even when there is no item to update, so an unused collage does not stay in the map.
  pendingCollages_.erase(it);
  if (!itemId || !replace) return;
  launch(replaceWhenReady(pending, forWeighingOut, *itemId, std::move(replace)), "SecondaryCameraService");
}

QCoro::Task<> SecondaryCameraService::replaceWhenReady(std::shared_ptr<Pending> pending, bool forWeighingOut,
                                                       qint64 itemId, OfflineReplace replace) {
  co_await Completion::wait(pending->done);
  // With no collage or an unreadable file, replace is not called and the stored image stays as it
  // was.
  if (!pending->file) co_return;
  QFile file(*pending->file);
  if (!file.open(QIODevice::ReadOnly)) co_return;
  auto replacing = replace(itemId, file.readAll(), forWeighingOut);
  co_await replacing;
}

}  // namespace vantora
