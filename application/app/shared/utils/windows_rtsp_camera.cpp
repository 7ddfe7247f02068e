/*
 * Plays an RTSP stream through libmpv and keeps its latest picture as a QImage. A camera is found
 * by giving each candidate URL a fresh player until one delivers a frame; that player is then kept
 * for parking, resuming and snapshots. libmpv's callbacks only wake other threads: one wakeup
 * queues drainEvents() on the player object's thread, the other signals the render thread, which
 * draws and queues the image back to takeFrame(). Errors and stream ends travel as signals out of
 * drainEvents(). Teardown has a fixed order: render callback, render thread, render context, then
 * the handle.
 */
#include "app/shared/utils/windows_rtsp_camera.h"

#include <QBuffer>
#include <QImageWriter>
#include <QLibrary>
#include <QMetaObject>

#include <QCoro/QCoroTask>

#include <mpv/client.h>
#include <mpv/render.h>

#include <algorithm>
#include <clocale>
#include <stdexcept>
#include <string_view>
#include <type_traits>

#include "app/core/async.h"
#include "app/core/clock.h"
#include "app/core/completion.h"
#include "app/middleware/log/logger.h"
#include "app/shared/utils/rtsp_player_config.h"

namespace vantora {

namespace {
const QString kTag = QStringLiteral("[RTSP][windows] ");

// libmpv, opened at the first player: it brings a codec stack of dozens of libraries (FFmpeg, x265,
// flite, ...) that only the camera screens need, so the application's start does without it.
struct RtspMpvLibrary {
  // Each pointer takes its type from the declaration in mpv's header, so calls through it are
  // type-checked. decltype does not evaluate its operand, so naming the functions here needs no
  // link against the library.
  decltype(&::mpv_command) command = nullptr;
  decltype(&::mpv_command_ret) command_ret = nullptr;
  decltype(&::mpv_create) create = nullptr;
  decltype(&::mpv_error_string) error_string = nullptr;
  decltype(&::mpv_free) free = nullptr;
  decltype(&::mpv_free_node_contents) free_node_contents = nullptr;
  decltype(&::mpv_get_property_string) get_property_string = nullptr;
  decltype(&::mpv_initialize) initialize = nullptr;
  decltype(&::mpv_observe_property) observe_property = nullptr;
  decltype(&::mpv_render_context_create) render_context_create = nullptr;
  decltype(&::mpv_render_context_free) render_context_free = nullptr;
  decltype(&::mpv_render_context_render) render_context_render = nullptr;
  decltype(&::mpv_render_context_set_update_callback) render_context_set_update_callback = nullptr;
  decltype(&::mpv_render_context_update) render_context_update = nullptr;
  decltype(&::mpv_request_log_messages) request_log_messages = nullptr;
  decltype(&::mpv_set_option_string) set_option_string = nullptr;
  decltype(&::mpv_set_property_string) set_property_string = nullptr;
  decltype(&::mpv_set_wakeup_callback) set_wakeup_callback = nullptr;
  decltype(&::mpv_terminate_destroy) terminate_destroy = nullptr;
  decltype(&::mpv_wait_event) wait_event = nullptr;
  // True only when the file opened and all the pointers above were found. While it is false some
  // of them may be null, which is why the player's constructor tests it before its first call.
  bool loaded = false;
};

// The first call loads the library and later calls return the same result, so a failed load is not
// tried again while the process runs. Initialising a function-local static is thread-safe, which
// matters because the render thread comes through here too.
const RtspMpvLibrary& rtspMpv() {
  static const RtspMpvLibrary library = [] {
    RtspMpvLibrary lib;
    // Its file name carries the client API's major version (libmpv.so.2 for API 2.x).
    static QLibrary file(QStringLiteral("mpv"), int(MPV_CLIENT_API_VERSION >> 16));
    if (!file.load()) {
      logger().e(kTag + QStringLiteral("libmpv could not be opened: ") + file.errorString());
      return lib;
    }
    bool all = true;
    // Casts the symbol to the type of the pointer it is given. One missing symbol leaves `all`
    // false for good, yet the remaining ones are still looked up.
    auto resolve = [&](auto& function, const char* name) {
      function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(file.resolve(name));
      all = all && function != nullptr;
    };
    resolve(lib.command, "mpv_command");
    resolve(lib.command_ret, "mpv_command_ret");
    resolve(lib.create, "mpv_create");
    resolve(lib.error_string, "mpv_error_string");
    resolve(lib.free, "mpv_free");
    resolve(lib.free_node_contents, "mpv_free_node_contents");
    resolve(lib.get_property_string, "mpv_get_property_string");
    resolve(lib.initialize, "mpv_initialize");
    resolve(lib.observe_property, "mpv_observe_property");
    resolve(lib.render_context_create, "mpv_render_context_create");
    resolve(lib.render_context_free, "mpv_render_context_free");
    resolve(lib.render_context_render, "mpv_render_context_render");
    resolve(lib.render_context_set_update_callback, "mpv_render_context_set_update_callback");
    resolve(lib.render_context_update, "mpv_render_context_update");
    resolve(lib.request_log_messages, "mpv_request_log_messages");
    resolve(lib.set_option_string, "mpv_set_option_string");
    resolve(lib.set_property_string, "mpv_set_property_string");
    resolve(lib.set_wakeup_callback, "mpv_set_wakeup_callback");
    resolve(lib.terminate_destroy, "mpv_terminate_destroy");
    resolve(lib.wait_event, "mpv_wait_event");
    if (!all) logger().e(kTag + QStringLiteral("libmpv lacks a function the player calls"));
    lib.loaded = all;
    return lib;
  }();
  return library;
}

// libmpv reports failure as a negative status; this turns it into an exception whose text starts
// with `what`, for example "loadfile: " followed by libmpv's own error text. Zero and positive
// values pass.
void check(int status, const char* what) {
  if (status < 0) throw std::runtime_error(std::string(what) + ": " + rtspMpv().error_string(status));
}
}  // namespace

// A failure here does not throw: it leaves handle_ null, and isValid() tells the caller.
RtspMediaPlayer::RtspMediaPlayer() {
  // libmpv refuses to start under a locale whose numbers are not written as in C.
  std::setlocale(LC_NUMERIC, "C");
  if (!rtspMpv().loaded) return;  // no player: every call reports it gone
  handle_ = rtspMpv().create();
  if (!handle_) return;
  // These options have to be set before initialize(). "vo=libmpv" sends the video to the render
  // context instead of a window of mpv's own, and "idle=yes" keeps the core running without a
  // file, so that the player survives a stop() and can load again.
  rtspMpv().set_option_string(handle_, "vo", "libmpv");
  rtspMpv().set_option_string(handle_, "hwdec", "no");
  rtspMpv().set_option_string(handle_, "terminal", "no");
  rtspMpv().set_option_string(handle_, "idle", "yes");
  if (rtspMpv().initialize(handle_) < 0) {
    // A handle that was created but could not be initialised still has to be destroyed.
    rtspMpv().terminate_destroy(handle_);
    handle_ = nullptr;
    return;
  }
  rtspMpv().request_log_messages(handle_, "warn");
  // The reports arrive as property-change events and fill watched_ in drainEvents(). The render
  // thread depends on "dwidth" and "dheight": it draws nothing until both are known.
  for (const char* name : {"dwidth", "dheight", "width", "height", "demuxer-cache-time"}) {
    rtspMpv().observe_property(handle_, 0, name, MPV_FORMAT_STRING);
  }
  // libmpv may call this from one of its own threads and allows no API calls inside it, so it only
  // posts drainEvents() to the object's thread. The method is found by its name as a string, so it
  // must stay Q_INVOKABLE and a rename must change both places.
  rtspMpv().set_wakeup_callback(
      handle_, [](void* self) { QMetaObject::invokeMethod(static_cast<RtspMediaPlayer*>(self), "drainEvents", Qt::QueuedConnection); },
      this);
}

RtspMediaPlayer::~RtspMediaPlayer() { dispose(); }

// Can be called repeatedly, since each part is skipped once its pointer is null. The render
// callback goes first so that nothing new wakes the render thread, the thread is joined because it
// uses render_, and the context is freed before the handle, as libmpv requires. An image already
// queued by then is dropped in takeFrame().
void RtspMediaPlayer::dispose() {
  if (render_) {
    rtspMpv().render_context_set_update_callback(render_, nullptr, nullptr);
    stopRenderThread();
    rtspMpv().render_context_free(render_);
    render_ = nullptr;
  }
  if (handle_) {
    rtspMpv().set_wakeup_callback(handle_, nullptr, nullptr);
    rtspMpv().terminate_destroy(handle_);
    handle_ = nullptr;
    // The end-file events of a destroyed handle can no longer be read, so the count is cleared by
    // hand; otherwise hasOpenFile() would stay true and the loop in park() would go on.
    openFiles_ = 0;
    emit fileClosed();  // a park that waits for the file ends with the player
  }
}

// Draining emits errorMessage, endOfFile and fileClosed directly, so slots connected to them may
// run before this returns.
bool RtspMediaPlayer::hasOpenFile() {
  drainEvents();
  return openFiles_ > 0;
}

void RtspMediaPlayer::setProperty(const char* name, const char* value) {
  if (!handle_) throw std::runtime_error("the player is gone");
  check(rtspMpv().set_property_string(handle_, name, value), name);
}

std::optional<QString> RtspMediaPlayer::propertyText(const char* name) const {
  if (!handle_) throw std::runtime_error("the player is gone");
  // The text is allocated by libmpv and must go back through its own free function, after it was
  // copied into the QString. Null means that the property has no value now, which is reported as
  // none and not as an error.
  char* text = rtspMpv().get_property_string(handle_, name);
  if (!text) return std::nullopt;
  QString out = QString::fromUtf8(text);
  rtspMpv().free(text);
  return out;
}

std::optional<QString> RtspMediaPlayer::watchedProperty(const char* name) const {
  const auto found = watched_.constFind(QByteArray(name));
  if (found == watched_.constEnd()) return std::nullopt;
  return *found;
}

// Read by the render thread once per pass, so a new limit applies from the next frame drawn; the
// image already in frame_ keeps its size.
void RtspMediaPlayer::setMaxRenderSize(QSize size) {
  std::lock_guard lock(renderMutex_);
  maxRender_ = size;
}

std::optional<QByteArray> RtspMediaPlayer::screenshotRaw() const {
  if (!handle_) throw std::runtime_error("the player is gone");
  const char* command[] = {"screenshot-raw", "video", nullptr};
  mpv_node result{};
  if (rtspMpv().command_ret(handle_, command, &result) < 0) return std::nullopt;
  std::optional<QByteArray> bytes;
  // The answer is a map of named values, of which only the byte array under "data" is taken.
  // QByteArray copies the bytes, which is needed because the node's memory is released just below.
  if (result.format == MPV_FORMAT_NODE_MAP) {
    const mpv_node_list* map = result.u.list;
    for (int i = 0; i < map->num; ++i) {
      if (std::string_view(map->keys[i]) == "data" && map->values[i].format == MPV_FORMAT_BYTE_ARRAY) {
        const mpv_byte_array* data = map->values[i].u.ba;
        bytes = QByteArray(static_cast<const char*>(data->data), qsizetype(data->size));
      }
    }
  }
  rtspMpv().free_node_contents(&result);
  return bytes;
}

// "replace" drops a file that is playing. The command returns before the stream is opened, so a
// return without an exception does not mean that there is a picture; that shows only in later
// events and frames. `u` has to be a named variable, because the command array points into its
// buffer.
void RtspMediaPlayer::open(const QString& url) {
  if (!handle_) throw std::runtime_error("the player is gone");
  const QByteArray u = url.toUtf8();
  const char* command[] = {"loadfile", u.constData(), "replace", nullptr};
  check(rtspMpv().command(handle_, command), "loadfile");
  check(rtspMpv().set_property_string(handle_, "pause", "no"), "pause");
}

void RtspMediaPlayer::stop() {
  if (!handle_) return;
  const char* command[] = {"stop", nullptr};
  check(rtspMpv().command(handle_, command), "stop");
}

// Must run before open(), since the "libmpv" video output needs a render context when the video
// starts. The flags are reset and the thread started before the callback is set, so that a wakeup
// finds a thread to serve it. A second call does nothing.
void RtspMediaPlayer::createVideoOutput() {
  if (!handle_) throw std::runtime_error("the player is gone");
  if (render_) return;
  mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_SW)},
                               {MPV_RENDER_PARAM_INVALID, nullptr}};
  check(rtspMpv().render_context_create(&render_, handle_, params), "video output");
  {
    std::lock_guard lock(renderMutex_);
    renderQuit_ = false;
    renderPending_ = false;
  }
  renderThread_ = std::thread([this] { renderLoop(); });
  rtspMpv().render_context_set_update_callback(
      render_, [](void* self) { static_cast<RtspMediaPlayer*>(self)->requestRender(); }, this);
}

// Called from libmpv's threads and from drainEvents(). Several requests before the render thread
// wakes merge into one pass. The flag is set under the mutex so that the thread cannot miss it
// between testing its condition and falling asleep.
void RtspMediaPlayer::requestRender() {
  {
    std::lock_guard lock(renderMutex_);
    renderPending_ = true;
  }
  renderWake_.notify_one();
}

void RtspMediaPlayer::stopRenderThread() {
  {
    std::lock_guard lock(renderMutex_);
    renderQuit_ = true;
  }
  renderWake_.notify_one();
  // Waits for a frame being drawn to finish; after this nothing uses render_ on another thread.
  if (renderThread_.joinable()) renderThread_.join();
}

// The render thread: libmpv's render functions only (no property reads, which could wait for the core).
void RtspMediaPlayer::renderLoop() {
  std::unique_lock lock(renderMutex_);
  while (true) {
    renderWake_.wait(lock, [this] { return renderPending_ || renderQuit_; });
    if (renderQuit_) return;
    // Cleared before the drawing, so that a request arriving meanwhile sets it again and leads to
    // another pass.
    renderPending_ = false;
    const QSize limit = maxRender_;
    // The lock is released while libmpv works, so that requestRender(), which libmpv calls from
    // its own threads, never has to wait for a frame to be drawn.
    lock.unlock();
    // The frame stays pending until rendered: one not rendered for want of its size is rendered once the
    // size arrives.
    const bool hasFrame = rtspMpv().render_context_update(render_) & MPV_RENDER_UPDATE_FRAME;
    int width = displayWidth_.load();
    int height = displayHeight_.load();
    // A size of 0 means not reported yet. The upper bound caps one image at 16384 x 16384 x 4
    // bytes, which is 1 GiB.
    if (hasFrame && width > 0 && height > 0 && width <= 16384 && height <= 16384) {
      // A default QSize is invalid and sets no limit. With a limit of 640 x 640, a 1920 x 1080
      // stream is drawn at 640 x 360, while a smaller stream is not enlarged. The minimum of 1
      // guards very flat pictures, whose short side could be rounded down to 0.
      if (limit.isValid() && (width > limit.width() || height > limit.height())) {
        const QSize fitted = QSize(width, height).scaled(limit, Qt::KeepAspectRatio);
        width = std::max(1, fitted.width());
        height = std::max(1, fitted.height());
      }
      // A new image for each pass, because the previous one may still be queued or on show.
      // RGBX8888 has the same byte order as the "rgb0" format requested below.
      QImage image(width, height, QImage::Format_RGBX8888);
      int size[2] = {width, height};
      size_t stride = size_t(image.bytesPerLine());
      mpv_render_param params[] = {{MPV_RENDER_PARAM_SW_SIZE, size},
                                   {MPV_RENDER_PARAM_SW_FORMAT, const_cast<char*>("rgb0")},
                                   {MPV_RENDER_PARAM_SW_STRIDE, &stride},
                                   {MPV_RENDER_PARAM_SW_POINTER, image.bits()},
                                   {MPV_RENDER_PARAM_INVALID, nullptr}};
      if (rtspMpv().render_context_render(render_, params) >= 0) {
        QMetaObject::invokeMethod(this, [this, image] { takeFrame(image); }, Qt::QueuedConnection);
      }
    }
    lock.lock();
  }
}

void RtspMediaPlayer::takeFrame(const QImage& image) {
  if (!render_) return;  // disposed meanwhile
  frame_ = image;
  ++rendered_;
  emit frameRendered();
}

// One wakeup can stand for several events, so the queue is read until it is empty; the timeout of
// 0 keeps this from blocking. handle_ is tested on each turn because a slot of an emitted signal
// may have disposed of the player.
void RtspMediaPlayer::drainEvents() {
  while (handle_) {
    mpv_event* event = rtspMpv().wait_event(handle_, 0);
    if (event->event_id == MPV_EVENT_NONE) break;
    if (event->event_id == MPV_EVENT_LOG_MESSAGE) {
      const auto* message = static_cast<mpv_event_log_message*>(event->data);
      // The player's messages echo the URL, password and all.
      const QString text = RtspPlayerConfig::maskUrlsIn(
          QStringLiteral("%1: %2").arg(QString::fromUtf8(message->prefix), QString::fromUtf8(message->text).trimmed()));
      // A lower level number is more severe, so this takes errors and fatal messages. As "warn"
      // was requested, what remains for the log is warnings.
      if (message->log_level <= MPV_LOG_LEVEL_ERROR) {
        emit errorMessage(text);
      } else {
        logger().d(kTag + text);
      }
    } else if (event->event_id == MPV_EVENT_PROPERTY_CHANGE) {
      const auto* property = static_cast<mpv_event_property*>(event->data);
      const QByteArray name(property->name);
      // A property that became unavailable arrives without a string, and its old value is removed
      // so that it is not taken for a current one.
      if (property->format == MPV_FORMAT_STRING && property->data) {
        watched_.insert(name, QString::fromUtf8(*static_cast<char**>(property->data)));
      } else {
        watched_.remove(name);
      }
      if (name == "dwidth" || name == "dheight") {
        // A removed or unreadable value becomes 0, which stops the drawing. At the start, a
        // "dwidth" of 1920 alone draws nothing because the height is still 0; the "dheight" report
        // then asks for another pass, and that one draws the waiting frame.
        const int value = watched_.value(name).toInt();
        (name == "dwidth" ? displayWidth_ : displayHeight_).store(value);
        if (render_) requestRender();
      }
    } else if (event->event_id == MPV_EVENT_START_FILE) {
      ++openFiles_;
    } else if (event->event_id == MPV_EVENT_END_FILE) {
      // Sent once for every start-file, after the file and its tracks are closed.
      openFiles_ = std::max(openFiles_ - 1, 0);
      const auto* end = static_cast<mpv_event_end_file*>(event->data);
      // Only a stream that ended by itself counts as lost. The stop in park() ends the file with
      // another reason and gives fileClosed alone.
      if (end->reason == MPV_END_FILE_REASON_EOF) emit endOfFile();
      emit fileClosed();
    } else if (event->event_id == MPV_EVENT_SHUTDOWN) {
      break;
    }
  }
}

WindowsRtspCamera::WindowsRtspCamera(std::unique_ptr<RtspMediaPlayer> player, QString url)
    : player_(std::move(player)), url_(std::move(url)) {}

// The handlers are disconnected first, so that `onDisconnected` cannot be called out of the
// teardown.
WindowsRtspCamera::~WindowsRtspCamera() {
  for (const auto& s : subscriptions_) QObject::disconnect(s);
  if (player_) player_->dispose();
}

std::unique_ptr<RtspMediaPlayer> WindowsRtspCamera::createPlayer() { return std::make_unique<RtspMediaPlayer>(); }

// Throws at the first property libmpv rejects, which open() treats as a failed candidate. Audio is
// switched off, and "untimed" shows frames as soon as they are decoded instead of waiting for
// their timestamps.
void WindowsRtspCamera::configurePlayer(RtspMediaPlayer& player) {
  player.setProperty("aid", "no");
  player.setProperty("rtsp-transport", "tcp");
  player.setProperty("cache", "no");
  player.setProperty("demuxer-lavf-o", "fflags=+nobuffer");
  player.setProperty("video-latency-hacks", "yes");
  player.setProperty("untimed", "yes");
}

// Three things race to end the attempt: the first rendered frame (success), the overall limit, and
// a shorter wait that starts with the first error, since a stream may still come up after one. An
// error at 2 s gives up at 5 s unless a frame arrives before; an error at 8 s is overtaken by the
// limit at 10 s.
QCoro::Task<std::unique_ptr<RtspMediaPlayer>> WindowsRtspCamera::open(QString url) {
  std::unique_ptr<RtspMediaPlayer> player;
  struct Attempt {
    std::shared_ptr<Completion> done = Completion::create();
    bool opened = false;
    std::unique_ptr<ClockTimer> limit;
    std::unique_ptr<ClockTimer> afterError;
    // The first result stands; a timer or frame that comes later changes nothing.
    void end(bool success) {
      if (done->isCompleted()) return;
      opened = success;
      done->complete();
    }
  };
  auto attempt = std::make_shared<Attempt>();
  QMetaObject::Connection errors, frames;
  try {
    player = createPlayer();
    if (!player->isValid()) throw std::runtime_error("libmpv did not start");
    configurePlayer(*player);
    player->createVideoOutput();
    errors = QObject::connect(player.get(), &RtspMediaPlayer::errorMessage, player.get(), [attempt](const QString& text) {
      logger().w(kTag + QStringLiteral("error: ") + text);
      // Only the first error starts the wait, so a run of errors cannot keep pushing the end back.
      if (!attempt->afterError) {
        attempt->afterError = Clock::instance().startTimer(kAfterErrorMs, [attempt] { attempt->end(false); });
      }
    });
    frames = QObject::connect(player.get(), &RtspMediaPlayer::frameRendered, player.get(), [attempt] { attempt->end(true); });
    player->open(url);
    attempt->limit = Clock::instance().startTimer(kOpenLimitMs, [attempt] { attempt->end(false); });
  } catch (const std::exception& e) {
    logger().w(kTag + QStringLiteral("open failed: ") + RtspPlayerConfig::maskUrlsIn(QString::fromUtf8(e.what())));
    // C++ allows no co_await in a catch handler, so the failure is only recorded here and takes
    // the common way out below.
    attempt->end(false);
  }
  co_await Completion::wait(attempt->done);
  // The timer callbacks hold `attempt` and `attempt` holds the timers, so they are dropped here to
  // keep the two from holding each other alive.
  attempt->limit.reset();
  attempt->afterError.reset();
  QObject::disconnect(errors);
  QObject::disconnect(frames);
  if (!attempt->opened) {
    // The player is null when its creation threw.
    if (player) player->dispose();
    co_return std::unique_ptr<RtspMediaPlayer>();
  }
  co_return player;
}

// The parameters are taken by value because the coroutine still uses them after it was suspended,
// when a caller's references could be gone.
QCoro::Task<std::shared_ptr<WindowsRtspCamera>> WindowsRtspCamera::connect(QStringList candidates,
                                                                        std::function<bool()> isStillWanted,
                                                                        std::function<void()> onDisconnected) {
  std::unique_ptr<RtspMediaPlayer> opened;
  QString openedUrl;
  for (const QString& candidate : candidates) {
    if (!isStillWanted()) co_return std::shared_ptr<WindowsRtspCamera>();
    auto opening = open(candidate);
    opened = co_await opening;
    if (opened) {
      openedUrl = candidate;
      break;
    }
    logger().w(kTag + QStringLiteral("cannot open ") + RtspPlayerConfig::maskUrl(candidate));
  }
  if (!opened) co_return std::shared_ptr<WindowsRtspCamera>();
  // Asked again because the answer may have changed while the last open was awaited.
  if (!isStillWanted()) {
    opened->dispose();
    co_return std::shared_ptr<WindowsRtspCamera>();
  }
  // The constructor is private, so std::make_shared cannot be used here.
  std::shared_ptr<WindowsRtspCamera> camera(new WindowsRtspCamera(std::move(opened), openedUrl));
  RtspMediaPlayer* player = camera->player_.get();
  // These handlers are attached only to the player that won, so a failing candidate never reaches
  // `onDisconnected`.
  camera->subscriptions_.push_back(QObject::connect(player, &RtspMediaPlayer::errorMessage, player, [](const QString& text) {
    logger().w(kTag + QStringLiteral("error: ") + text);
  }));
  camera->subscriptions_.push_back(QObject::connect(player, &RtspMediaPlayer::endOfFile, player, [onDisconnected] {
    if (onDisconnected) onDisconnected();
  }));
  co_return camera;
}

QImage WindowsRtspCamera::currentFrame() const { return player_ ? player_->currentFrame() : QImage(); }

QCoro::Task<> WindowsRtspCamera::park() {
  if (!player_) co_return;
  player_->stop();
  // The stop is carried out by the player's own thread: until the stopped file is reported closed, a
  // resume would read the old stream's frame count. The stop command has run in the core when stop()
  // returns, so no file starts after it, and every file started before it sends its end-file event.
  while (player_->hasOpenFile()) {
    // Nothing suspends between the check in hasOpenFile() and this connection, so no close can
    // slip through in between. The loop then checks again, because more than one started file may
    // still be open.
    std::shared_ptr<Completion> closed = Completion::create();
    const QMetaObject::Connection heard =
        QObject::connect(player_.get(), &RtspMediaPlayer::fileClosed, player_.get(), [closed] {
          // One drain can report several closed files before the coroutine continues, so only the
          // first completes the wait.
          if (!closed->isCompleted()) closed->complete();
        });
    co_await Completion::wait(closed);
    QObject::disconnect(heard);
  }
}

// Expects the old file to be closed, as after park(); otherwise its frame count would give true at
// once. A property that is not available yet reads as an empty text, fails the conversion and is
// polled again. The count is read before the deadline is tested, so a frame that arrives during
// the last sleep still counts. On false nothing is stopped here.
QCoro::Task<bool> WindowsRtspCamera::resume() {
  player_->open(url_);
  const qint64 deadline = Clock::instance().monotonicMs() + kResumeLimitMs;
  while (true) {
    bool ok = false;
    const qint64 frame = player_->propertyText("estimated-frame-number").value_or(QString()).toLongLong(&ok);
    if (ok && frame > 0) co_return true;
    if (Clock::instance().monotonicMs() >= deadline) co_return false;
    co_await sleepFor(kResumePollMs);
  }
}

// Encodes the last frame drawn for the screen, so the picture is no larger than the limit given to
// setMaxRenderSize(), and after park() it is the last one from before the stop.
std::optional<QByteArray> WindowsRtspCamera::takeSnapshot() const {
  const QImage frame = currentFrame();
  if (frame.isNull()) return std::nullopt;
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "jpeg");
  writer.setQuality(90);
  if (!writer.write(frame.convertToFormat(QImage::Format_RGB32))) return std::nullopt;
  return bytes;
}

// The player object itself stays, so currentFrame() still gives the last image, while a later
// resume() throws because the handle is gone.
QCoro::Task<> WindowsRtspCamera::dispose() {
  for (const auto& s : subscriptions_) QObject::disconnect(s);
  subscriptions_.clear();
  if (player_) player_->dispose();
  co_return;
}

}  // namespace vantora
