#pragma once
// The method channel that asks a native UVC camera view for a still picture. No native side is registered
// on the desktop, so every call fails with the missing-implementation error; USB cameras run as device
// cameras instead.
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>
#include <stdexcept>

namespace vantora {

class MissingPluginError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class UvcCameraPlatform {
 public:
  static constexpr int kWidth = 640;
  static constexpr int kHeight = 480;
  // The captured file's path as the native side answers it; throws MissingPluginError without a handler.
  static QCoro::Task<std::optional<QString>> captureImage(int viewId);
  static QString methodChannelName(int viewId);
};

}  // namespace vantora
