/*
 * One static state holds the last camera list, the live controllers and the disposals under way.
 * Lookups and controller creation work from that list without asking the device, so
 * obtainCameras() has to succeed first. A controller is created under a new key, initialised, and
 * finally disposed; disposal takes it out of the map before it waits, so nobody can fetch it
 * meanwhile. There is no mutex: the code relies on one thread and on keeping the maps consistent
 * at each co_await.
 */
#include "app/shared/services/camera_modules_utils.h"

#include "app/core/async.h"
#include "app/middleware/log/logger.h"
#include "app/shared/utils/shared_completion.h"

#include <QFile>
#include <QRegularExpression>

#include <map>
#include <memory>

namespace vantora {

namespace {

struct CameraState {
  IDeviceCameras* installed = nullptr;
  // None means that no read has succeeded yet, which differs from an empty list.
  std::optional<QList<DeviceCameraDescription>> cache;
  // Shared: an initialisation under way keeps its controller alive when the key is disposed meanwhile.
  std::map<CameraControllerKey, std::shared_ptr<IDeviceCameraController>> controllers;
  // A key is added when its controller leaves `controllers` and removed when the disposal ends,
  // whether or not it failed.
  std::map<CameraControllerKey, std::shared_ptr<SharedCompletion>> disposingLocks;
};

CameraState& state() {
  static CameraState s;
  return s;
}

IDeviceCameras& backend() {
  static QtDeviceCameras qt;
  return state().installed ? *state().installed : qt;
}

// An exception_ptr can only be inspected by rethrowing it. It must not be null.
QString errorText(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("unknown error");
  }
}

std::optional<DeviceCameraDescription> firstFacing(DeviceCameraDescription::Facing facing) {
  if (!state().cache) return std::nullopt;
  // The description is copied out, because the next read replaces the list that the pointer refers
  // to.
  if (const auto* d = firstCameraFacing(*state().cache, facing)) return *d;
  return std::nullopt;
}

}  // namespace

void CameraModulesUtils::install(IDeviceCameras* b) { state().installed = b; }

void CameraModulesUtils::resetForTests() {
  IDeviceCameras* installed = state().installed;
  // A disposal still running holds its controller and completion through its own shared pointers,
  // so clearing the maps does not destroy them under it.
  state() = CameraState{};
  state().installed = installed;
}

// One read of the list; a failing read keeps the list before it. Kept out of the coroutine: GCC 12 destroys
// some temporaries of a coroutine body twice, which breaks the shared list data.
static bool readOnce() {
  try {
    // The assignment happens only after readCameras() has returned, so an exception leaves the
    // earlier list in place.
    state().cache = backend().readCameras();
  } catch (const std::exception& e) {
    logger().w(QStringLiteral("[CAM-DEBUG] obtainCameras failed: ") + QString::fromUtf8(e.what()));
  }
  // This looks at the list now held, not at the read just made: after a failed read, an older list
  // with cameras still counts as found and ends the retries.
  return state().cache && !state().cache->isEmpty();
}

QCoro::Task<std::optional<QList<DeviceCameraDescription>>> CameraModulesUtils::obtainCameras(bool forceRefresh,
                                                                                            bool waitForExternal) {
  (void)forceRefresh;  // every call reads the list again
  const int reads = waitForExternal ? kReads : 1;
  for (int read = 1; read <= reads; ++read) {
    const bool found = readOnce();
    // Without any camera, three reads are made with two gaps of 350 ms, about 700 ms of waiting;
    // there is no wait after the last read.
    if (!waitForExternal || found || read == reads) break;
    co_await sleepFor(kReadGapMs);
  }
  co_return cameras();
}

std::optional<QList<DeviceCameraDescription>> CameraModulesUtils::cameras() { return state().cache; }

QList<DeviceCameraDescription> CameraModulesUtils::externalCameras() { return state().cache.value_or(QList<DeviceCameraDescription>()); }

std::optional<DeviceCameraDescription> CameraModulesUtils::firstBackCamera() { return firstFacing(DeviceCameraDescription::Facing::Back); }

std::optional<DeviceCameraDescription> CameraModulesUtils::firstFrontCamera() { return firstFacing(DeviceCameraDescription::Facing::Front); }

bool CameraModulesUtils::hasBuiltInCamera() { return firstBackCamera() || firstFrontCamera(); }

QString CameraModulesUtils::displayNameOf(const QString& name) {
  // The end anchor limits the removal to the last group: "A <x> <y>" becomes "A <x>", and a name
  // without such an ending is unchanged.
  static const QRegularExpression suffix(QStringLiteral(R"(\s*<[^<>]*>$)"));
  QString out = name;
  out.remove(suffix);
  return out;
}

std::optional<DeviceCameraDescription> CameraModulesUtils::findCameraByDeviceId(const std::optional<QString>& deviceId) {
  if (!deviceId || deviceId->isEmpty() || !state().cache) return std::nullopt;
  for (const auto& d : *state().cache) {
    if (d.name == *deviceId) return d;
  }
  // The exact name was not found, so the part in angle brackets is ignored. A stored "Cam <1>"
  // finds "Cam <2>" if it is the only "Cam"; with "Cam <2>" and "Cam <3>" the choice would be
  // ambiguous and the result is none.
  const QString wanted = displayNameOf(*deviceId);
  std::optional<DeviceCameraDescription> found;
  int matches = 0;
  for (const auto& d : *state().cache) {
    if (displayNameOf(d.name) == wanted) {
      ++matches;
      found = d;
    }
  }
  return matches == 1 ? found : std::nullopt;
}

std::optional<CameraControllerKey> CameraModulesUtils::instantiateNewCameraController(
    std::optional<DeviceCameraDescription> camera, CameraResolution resolution) {
  // This applies even when the caller passes a camera: without a list that has entries no
  // controller is made.
  if (!state().cache || state().cache->isEmpty()) return std::nullopt;
  DeviceCameraDescription chosen;
  if (camera) chosen = *camera;
  else if (auto back = firstBackCamera()) chosen = *back;
  else if (auto front = firstFrontCamera()) chosen = *front;
  else chosen = state().cache->first();
  auto controller = backend().createController(chosen, resolution, /*audio=*/false);
  if (!controller) return std::nullopt;
  static quint64 serial = 0;
  // The first serial is 1, so 0 stays reserved for the null key. resetForTests() does not restart
  // the count, so a key from before a reset cannot reach a newer controller.
  const CameraControllerKey key(++serial);
  state().controllers.emplace(key, std::move(controller));
  return key;
}

IDeviceCameraController* CameraModulesUtils::getCameraController(const CameraControllerKey& key) {
  const auto it = state().controllers.find(key);
  // The pointer does not own the controller. Do not keep it across a co_await, since a disposal
  // may destroy the controller in the meantime.
  return it == state().controllers.end() ? nullptr : it->second.get();
}

QCoro::Task<> CameraModulesUtils::initializeCameraController(CameraControllerKey key, std::function<void()> onInitialized,
                                                             ErrorCallback onError) {
  const auto found = state().controllers.find(key);
  if (found == state().controllers.end()) co_return;
  const std::shared_ptr<IDeviceCameraController> controller = found->second;
  if (controller->isInitialized()) {
    if (onInitialized) onInitialized();
    co_return;
  }
  const QString name = controller->description().name;
  logger().d(QStringLiteral("[CAM-DEBUG] initializeCameraController start token=") + key.text() + QStringLiteral(" name=") +
             name + QStringLiteral(" lens=") + lensDirectionText(controller->description().facing));
  std::exception_ptr failure;
  try {
    co_await controller->initialize();
    logger().d(QStringLiteral("[CAM-DEBUG] initializeCameraController success token=") + key.text() +
               QStringLiteral(" name=") + name);
    // The callback runs inside the try block, so an exception it throws is also logged and passed
    // to `onError`.
    if (onInitialized) onInitialized();
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    logger().e(QStringLiteral("[CAM-DEBUG] initializeCameraController failed token=") + key.text() +
               QStringLiteral(" name=") + name + QStringLiteral(" error=") + errorText(failure));
    if (onError) onError(failure, QString());
  }
}

QCoro::Task<> CameraModulesUtils::setProperties(CameraControllerKey key) {
  (void)getCameraController(key);
  co_return;
}

QCoro::Task<> CameraModulesUtils::disposeCameraController(CameraControllerKey key) {
  if (const auto lock = state().disposingLocks.find(key); lock != state().disposingLocks.end()) {
    // The first caller erases the map entry when it finishes, so a waiter needs its own reference
    // to the completion.
    const std::shared_ptr<SharedCompletion> running = lock->second;
    co_await *running;
    co_return;
  }
  const auto it = state().controllers.find(key);
  if (it == state().controllers.end()) co_return;
  // From here until the lock is in place there must be no co_await: a caller arriving in between
  // would find the key in neither map and return before the disposal is done.
  const std::shared_ptr<IDeviceCameraController> controller = std::move(it->second);
  state().controllers.erase(it);
  const auto done = std::make_shared<SharedCompletion>();
  state().disposingLocks.emplace(key, done);
  std::exception_ptr failure;
  try {
    co_await controller->dispose();
  } catch (...) {
    // The exception is kept for later, because the lock must be removed and the waiters released
    // after a failure too.
    failure = std::current_exception();
  }
  // The lock goes before the waiters are released, so a resumed caller no longer sees this
  // disposal as running.
  state().disposingLocks.erase(key);
  done->complete();
  if (failure) std::rethrow_exception(failure);
}

QCoro::Task<> CameraModulesUtils::waitUntilDisposingProcessesDone(
    std::function<void(const CameraControllerKey&, IDeviceCameraController*)> onPending) {
  // Another disposal may start while this one waits, so the locks are checked again until none is
  // pending.
  for (;;) {
    // A copy is walked because disposals erase their entries during the waits below, which would
    // invalidate an iterator into the map.
    std::vector<std::pair<CameraControllerKey, std::shared_ptr<SharedCompletion>>> pending;
    for (const auto& [key, done] : state().disposingLocks) {
      if (!done->isDone()) pending.emplace_back(key, done);
    }
    if (pending.empty()) co_return;
    for (const auto& [key, done] : pending) {
      // The controller left the map when its disposal began, so the callback gets a null pointer
      // with the key.
      if (onPending) onPending(key, getCameraController(key));
      co_await *done;
    }
  }
}

QCoro::Task<QByteArray> CameraModulesUtils::takePictureBytes(IDeviceCameraController& controller) {
  // The caller must keep `controller` alive until this completes, since only a reference is held.
  const QString path = co_await controller.takePicture();
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error(("Cannot read " + path + ": " + file.errorString()).toStdString());
  // The bytes are in memory before the file is removed. If the file cannot be opened, the
  // exception above leaves it on disk.
  const QByteArray bytes = file.readAll();
  file.close();
  if (!file.remove()) logger().w(QStringLiteral("[CAM-DEBUG] delete captured photo failed: ") + file.errorString());
  co_return bytes;
}

QCoro::Task<> CameraModulesUtils::logCameraDebugSnapshot(QString tag) {
  // A single read without waiting for a camera to appear. It also refreshes the shared list, so
  // taking a snapshot can change what later lookups find.
  auto reading = obtainCameras(false, false);
  const std::optional<QList<DeviceCameraDescription>> read = co_await reading;
  const QList<DeviceCameraDescription> list = read ? *read : QList<DeviceCameraDescription>();
  const QString head = QStringLiteral("[CAM-DEBUG][") + tag + QStringLiteral("] ");
  logger().i(head + QStringLiteral("plugin cameras: ") + QString::number(list.size()));
  for (const auto& d : list) {
    logger().i(head + QStringLiteral("plugin name=") + d.name + QStringLiteral(" lens=") + lensDirectionText(d.facing));
  }
  logger().i(head + QStringLiteral("android cameras: 0"));
  logger().i(head + QStringLiteral("android usb devices: 0"));
}

// The count rises when a controller is taken out for disposal and falls when that ends; callers
// waiting on the same key are not counted.
int CameraModulesUtils::disposingCount() { return static_cast<int>(state().disposingLocks.size()); }

}  // namespace vantora
