#include "app/shared/utils/windows_rtsp_camera.h"

#include <QBuffer>
#include <QImageWriter>
#include <QMetaObject>

#include <QCoro/QCoroTask>

#include <mpv/client.h>
#include <mpv/render.h>

#include <algorithm>
#include <clocale>
#include <stdexcept>
#include <string_view>

#include "app/core/async.h"
#include "app/core/clock.h"
#include "app/core/completion.h"
#include "app/middleware/log/logger.h"
#include "app/shared/utils/rtsp_player_config.h"

namespace vantora {

namespace {
const QString kTag = QStringLiteral("[RTSP][windows] ");

void check(int status, const char* what) {
  if (status < 0) throw std::runtime_error(std::string(what) + ": " + mpv_error_string(status));
}
}  // namespace

RtspMediaPlayer::RtspMediaPlayer() {
  // libmpv refuses to start under a locale whose numbers are not written as in C.
  std::setlocale(LC_NUMERIC, "C");
  handle_ = mpv_create();
  if (!handle_) return;
  mpv_set_option_string(handle_, "vo", "libmpv");
  mpv_set_option_string(handle_, "hwdec", "no");
  mpv_set_option_string(handle_, "terminal", "no");
  mpv_set_option_string(handle_, "idle", "yes");
  if (mpv_initialize(handle_) < 0) {
    mpv_terminate_destroy(handle_);
    handle_ = nullptr;
    return;
  }
  mpv_request_log_messages(handle_, "warn");
  for (const char* name : {"dwidth", "dheight", "width", "height", "demuxer-cache-time"}) {
    mpv_observe_property(handle_, 0, name, MPV_FORMAT_STRING);
  }
  mpv_set_wakeup_callback(
      handle_, [](void* self) { QMetaObject::invokeMethod(static_cast<RtspMediaPlayer*>(self), "drainEvents", Qt::QueuedConnection); },
      this);
}

RtspMediaPlayer::~RtspMediaPlayer() { dispose(); }

void RtspMediaPlayer::dispose() {
  if (render_) {
    mpv_render_context_set_update_callback(render_, nullptr, nullptr);
    stopRenderThread();
    mpv_render_context_free(render_);
    render_ = nullptr;
  }
  if (handle_) {
    mpv_set_wakeup_callback(handle_, nullptr, nullptr);
    mpv_terminate_destroy(handle_);
    handle_ = nullptr;
  }
}

void RtspMediaPlayer::setProperty(const char* name, const char* value) {
  if (!handle_) throw std::runtime_error("the player is gone");
  check(mpv_set_property_string(handle_, name, value), name);
}

std::optional<QString> RtspMediaPlayer::propertyText(const char* name) const {
  if (!handle_) throw std::runtime_error("the player is gone");
  char* text = mpv_get_property_string(handle_, name);
  if (!text) return std::nullopt;
  QString out = QString::fromUtf8(text);
  mpv_free(text);
  return out;
}

std::optional<QString> RtspMediaPlayer::watchedProperty(const char* name) const {
  const auto found = watched_.constFind(QByteArray(name));
  if (found == watched_.constEnd()) return std::nullopt;
  return *found;
}

void RtspMediaPlayer::setMaxRenderSize(QSize size) {
  std::lock_guard lock(renderMutex_);
  maxRender_ = size;
}

std::optional<QByteArray> RtspMediaPlayer::screenshotRaw() const {
  if (!handle_) throw std::runtime_error("the player is gone");
  const char* command[] = {"screenshot-raw", "video", nullptr};
  mpv_node result{};
  if (mpv_command_ret(handle_, command, &result) < 0) return std::nullopt;
  std::optional<QByteArray> bytes;
  if (result.format == MPV_FORMAT_NODE_MAP) {
    const mpv_node_list* map = result.u.list;
    for (int i = 0; i < map->num; ++i) {
      if (std::string_view(map->keys[i]) == "data" && map->values[i].format == MPV_FORMAT_BYTE_ARRAY) {
        const mpv_byte_array* data = map->values[i].u.ba;
        bytes = QByteArray(static_cast<const char*>(data->data), qsizetype(data->size));
      }
    }
  }
  mpv_free_node_contents(&result);
  return bytes;
}

void RtspMediaPlayer::open(const QString& url) {
  if (!handle_) throw std::runtime_error("the player is gone");
  const QByteArray u = url.toUtf8();
  const char* command[] = {"loadfile", u.constData(), "replace", nullptr};
  check(mpv_command(handle_, command), "loadfile");
  check(mpv_set_property_string(handle_, "pause", "no"), "pause");
}

void RtspMediaPlayer::stop() {
  if (!handle_) return;
  const char* command[] = {"stop", nullptr};
  check(mpv_command(handle_, command), "stop");
}

void RtspMediaPlayer::createVideoOutput() {
  if (!handle_) throw std::runtime_error("the player is gone");
  if (render_) return;
  mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_SW)},
                               {MPV_RENDER_PARAM_INVALID, nullptr}};
  check(mpv_render_context_create(&render_, handle_, params), "video output");
  {
    std::lock_guard lock(renderMutex_);
    renderQuit_ = false;
    renderPending_ = false;
  }
  renderThread_ = std::thread([this] { renderLoop(); });
  mpv_render_context_set_update_callback(
      render_, [](void* self) { static_cast<RtspMediaPlayer*>(self)->requestRender(); }, this);
}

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
  if (renderThread_.joinable()) renderThread_.join();
}

// The render thread: libmpv's render functions only (no property reads, which could wait for the core).
void RtspMediaPlayer::renderLoop() {
  std::unique_lock lock(renderMutex_);
  while (true) {
    renderWake_.wait(lock, [this] { return renderPending_ || renderQuit_; });
    if (renderQuit_) return;
    renderPending_ = false;
    const QSize limit = maxRender_;
    lock.unlock();
    // The frame stays pending until rendered: one not rendered for want of its size is rendered once the
    // size arrives.
    const bool hasFrame = mpv_render_context_update(render_) & MPV_RENDER_UPDATE_FRAME;
    int width = displayWidth_.load();
    int height = displayHeight_.load();
    if (hasFrame && width > 0 && height > 0 && width <= 16384 && height <= 16384) {
      if (limit.isValid() && (width > limit.width() || height > limit.height())) {
        const QSize fitted = QSize(width, height).scaled(limit, Qt::KeepAspectRatio);
        width = std::max(1, fitted.width());
        height = std::max(1, fitted.height());
      }
      QImage image(width, height, QImage::Format_RGBX8888);
      int size[2] = {width, height};
      size_t stride = size_t(image.bytesPerLine());
      mpv_render_param params[] = {{MPV_RENDER_PARAM_SW_SIZE, size},
                                   {MPV_RENDER_PARAM_SW_FORMAT, const_cast<char*>("rgb0")},
                                   {MPV_RENDER_PARAM_SW_STRIDE, &stride},
                                   {MPV_RENDER_PARAM_SW_POINTER, image.bits()},
                                   {MPV_RENDER_PARAM_INVALID, nullptr}};
      if (mpv_render_context_render(render_, params) >= 0) {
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

void RtspMediaPlayer::drainEvents() {
  while (handle_) {
    mpv_event* event = mpv_wait_event(handle_, 0);
    if (event->event_id == MPV_EVENT_NONE) break;
    if (event->event_id == MPV_EVENT_LOG_MESSAGE) {
      const auto* message = static_cast<mpv_event_log_message*>(event->data);
      // The player's messages echo the URL, password and all.
      const QString text = RtspPlayerConfig::maskUrlsIn(
          QStringLiteral("%1: %2").arg(QString::fromUtf8(message->prefix), QString::fromUtf8(message->text).trimmed()));
      if (message->log_level <= MPV_LOG_LEVEL_ERROR) {
        emit errorMessage(text);
      } else {
        logger().d(kTag + text);
      }
    } else if (event->event_id == MPV_EVENT_PROPERTY_CHANGE) {
      const auto* property = static_cast<mpv_event_property*>(event->data);
      const QByteArray name(property->name);
      if (property->format == MPV_FORMAT_STRING && property->data) {
        watched_.insert(name, QString::fromUtf8(*static_cast<char**>(property->data)));
      } else {
        watched_.remove(name);
      }
      if (name == "dwidth" || name == "dheight") {
        const int value = watched_.value(name).toInt();
        (name == "dwidth" ? displayWidth_ : displayHeight_).store(value);
        if (render_) requestRender();
      }
    } else if (event->event_id == MPV_EVENT_END_FILE) {
      const auto* end = static_cast<mpv_event_end_file*>(event->data);
      if (end->reason == MPV_END_FILE_REASON_EOF) emit endOfFile();
    } else if (event->event_id == MPV_EVENT_SHUTDOWN) {
      break;
    }
  }
}

WindowsRtspCamera::WindowsRtspCamera(std::unique_ptr<RtspMediaPlayer> player, QString url)
    : player_(std::move(player)), url_(std::move(url)) {}

WindowsRtspCamera::~WindowsRtspCamera() {
  for (const auto& s : subscriptions_) QObject::disconnect(s);
  if (player_) player_->dispose();
}

std::unique_ptr<RtspMediaPlayer> WindowsRtspCamera::createPlayer() { return std::make_unique<RtspMediaPlayer>(); }

void WindowsRtspCamera::configurePlayer(RtspMediaPlayer& player) {
  player.setProperty("aid", "no");
  player.setProperty("rtsp-transport", "tcp");
  player.setProperty("cache", "no");
  player.setProperty("demuxer-lavf-o", "fflags=+nobuffer");
  player.setProperty("video-latency-hacks", "yes");
  player.setProperty("untimed", "yes");
}

QCoro::Task<std::unique_ptr<RtspMediaPlayer>> WindowsRtspCamera::open(QString url) {
  std::unique_ptr<RtspMediaPlayer> player;
  struct Attempt {
    std::shared_ptr<Completion> done = Completion::create();
    bool opened = false;
    std::unique_ptr<ClockTimer> limit;
    std::unique_ptr<ClockTimer> afterError;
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
      if (!attempt->afterError) {
        attempt->afterError = Clock::instance().startTimer(kAfterErrorMs, [attempt] { attempt->end(false); });
      }
    });
    frames = QObject::connect(player.get(), &RtspMediaPlayer::frameRendered, player.get(), [attempt] { attempt->end(true); });
    player->open(url);
    attempt->limit = Clock::instance().startTimer(kOpenLimitMs, [attempt] { attempt->end(false); });
  } catch (const std::exception& e) {
    logger().w(kTag + QStringLiteral("open failed: ") + RtspPlayerConfig::maskUrlsIn(QString::fromUtf8(e.what())));
    attempt->end(false);
  }
  co_await Completion::wait(attempt->done);
  attempt->limit.reset();
  attempt->afterError.reset();
  QObject::disconnect(errors);
  QObject::disconnect(frames);
  if (!attempt->opened) {
    if (player) player->dispose();
    co_return std::unique_ptr<RtspMediaPlayer>();
  }
  co_return player;
}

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
  if (!isStillWanted()) {
    opened->dispose();
    co_return std::shared_ptr<WindowsRtspCamera>();
  }
  std::shared_ptr<WindowsRtspCamera> camera(new WindowsRtspCamera(std::move(opened), openedUrl));
  RtspMediaPlayer* player = camera->player_.get();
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
  // The stop is carried out by the player's own thread: until it is idle, its properties are the old stream's.
  const qint64 deadline = Clock::instance().monotonicMs() + kParkLimitMs;
  while (player_->propertyText("idle-active").value_or(QString()) != QLatin1String("yes") &&
         Clock::instance().monotonicMs() < deadline) {
    co_await sleepFor(kParkPollMs);
  }
}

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

QCoro::Task<> WindowsRtspCamera::dispose() {
  for (const auto& s : subscriptions_) QObject::disconnect(s);
  subscriptions_.clear();
  if (player_) player_->dispose();
  co_return;
}

}  // namespace vantora
