/*
 * Plays a device's cameras from scripts. The owner answers list reads from a queue and builds
 * controllers, each with its own copy of the script for its name. The controllers write back into
 * the owner's lists as they take stills, finish disposing and are freed, so the owner must outlive
 * them. A start must succeed before the preview exists, while stills do not check for it.
 */
#include "support/fake_device_cameras.h"

#include "support/test_images.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QVideoFrame>
#include <QVideoFrameFormat>

#include <cstring>
#include <stdexcept>

namespace vantora::test {

FakeCameraController::FakeCameraController(FakeDeviceCameras& owner, DeviceCameraDescription description,
                                           FakeCameraScript script)
    : owner_(owner), description_(std::move(description)), script_(script) {}

FakeCameraController::~FakeCameraController() { owner_.destroyedNames.push_back(description_.name); }

QCoro::Task<> FakeCameraController::initialize() {
  ++initializeCalls;
  if (script_.start == FakeCameraScript::Start::Held) {
    // The local copy keeps the completion alive during the wait. The controller must still exist
    // at the resume, because the lines after it use its members.
    const auto started = started_;
    co_await *started;
  }
  // A failed start has been counted but leaves initialized_ false, so previewSink() goes on
  // returning null.
  if (script_.start == FakeCameraScript::Start::InUse) throw std::runtime_error("Camera in use by another application");
  initialized_ = true;
}

QCoro::Task<QString> FakeCameraController::takePicture() {
  if (script_.failCapture) throw std::runtime_error("capture failed");
  // Shared by the controllers of the process, so two cameras get different names: _1.jpg, then
  // _2.jpg, whoever shoots.
  static int shot = 0;
  // The pid keeps two test processes at once (two builds' runs) from taking each other's stills: the
  // pipeline removes a still once read.
  const QString path = QDir::temp().filePath(
      QStringLiteral("fake_still_%1_%2.jpg").arg(QCoreApplication::applicationPid()).arg(++shot));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write the still");
  file.write(encodedImage(script_.frame.width(), script_.frame.height(), "JPEG"));
  owner_.capturedFiles.push_back(path);
  co_return path;
}

QCoro::Task<> FakeCameraController::dispose() {
  ++disposeCalls;
  // Counted at the call, named only at the end: a held release shows disposeCalls 1 and no entry
  // in disposedNames.
  if (script_.holdDispose) {
    const auto disposed = disposed_;
    co_await *disposed;
  }
  owner_.disposedNames.push_back(description_.name);
}

QVideoSink* FakeCameraController::previewSink() {
  if (!initialized_) return nullptr;
  if (preview_) return preview_.get();
  preview_ = std::make_unique<QVideoSink>();
  const QSize size = script_.frame;
  QImage picture(size, QImage::Format_RGB32);
  QPainter painter(&picture);
  QLinearGradient gradient(0, 0, size.width(), size.height());
  gradient.setColorAt(0, QColor(0x2E, 0x7D, 0x32));
  gradient.setColorAt(1, QColor(0x15, 0x65, 0xC0));
  painter.fillRect(picture.rect(), gradient);
  painter.setPen(Qt::white);
  QFont font = painter.font();
  font.setPixelSize(size.height() / 10);
  painter.setFont(font);
  painter.drawText(picture.rect(), Qt::AlignCenter, description_.name);
  painter.end();
  // RGB32 is B, G, R, X in memory here: the frame's BGRX.
  QVideoFrame frame(QVideoFrameFormat(size, QVideoFrameFormat::Format_BGRX8888));
  if (frame.map(QVideoFrame::WriteOnly)) {
    // Row by row, because the frame may pad its rows: 640 pixels take 2560 bytes, but bytesPerLine
    // may be larger.
    for (int y = 0; y < size.height(); ++y)
      memcpy(frame.bits(0) + y * frame.bytesPerLine(0), picture.constScanLine(y), size_t(size.width()) * 4);
    frame.unmap();
  }
  preview_->setVideoFrame(frame);
  return preview_.get();
}

DeviceCameraDescription FakeDeviceCameras::camera(const QString& name, DeviceCameraDescription::Facing facing) {
  DeviceCameraDescription d;
  d.name = name;
  d.id = QStringLiteral("fake:") + name;
  d.facing = facing;
  return d;
}

void FakeDeviceCameras::script(std::vector<std::optional<QList<DeviceCameraDescription>>> reads) {
  reads_.assign(reads.begin(), reads.end());
}

void FakeDeviceCameras::scriptCamera(const QString& name, FakeCameraScript script) {
  scripts_.emplace_back(name, script);
}

// No read of its own: empty before the first read and after a failed one, otherwise the last list
// read.
QList<DeviceCameraDescription> FakeDeviceCameras::obtainCameras() { return last_.value_or(QList<DeviceCameraDescription>()); }

QList<DeviceCameraDescription> FakeDeviceCameras::readCameras() {
  ++reads;
  if (!reads_.empty()) {
    last_ = reads_.front();
    // The last entry stays: after a list and then none, the second read throws and so does the
    // third.
    if (reads_.size() > 1) reads_.pop_front();
  }
  if (!last_) throw std::runtime_error("the camera list cannot be read");
  return *last_;
}

std::unique_ptr<IDeviceCameraController> FakeDeviceCameras::createController(const DeviceCameraDescription& camera,
                                                                            CameraResolution resolution, bool audio) {
  FakeCameraScript script;
  // No break on a match: of two scripts for one name, the later one wins.
  for (const auto& [name, s] : scripts_) {
    if (name == camera.name) script = s;
  }
  auto controller = std::make_unique<FakeCameraController>(*this, camera, script);
  made.push_back({camera.name, resolution, audio, controller.get()});
  return controller;
}

}  // namespace vantora::test
