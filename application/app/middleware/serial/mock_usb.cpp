#include "app/middleware/serial/mock_usb.h"

#include "app/core/clock.h"
#include "app/core/retire_timer.h"

namespace vantora {
namespace {
bool mockUsbMarker = false;
constexpr qint64 kMockUsbTickMs = 100;
}  // namespace

MockUsbXDevice& MockUsbXDevice::instance() {
  static auto* device = new MockUsbXDevice;
  return *device;
}

MockUsbXDevice::MockUsbXDevice() = default;
MockUsbXDevice::~MockUsbXDevice() = default;

QString MockUsbXDevice::mockReadValue() {
  return mockUsbMarker ? QStringLiteral("10kg") : QStringLiteral("1.0kg");
}

QCoro::Task<bool> MockUsbXDevice::connect(int, bool, int, bool, int, int) {
  if (!connected_) {
    connected_ = true;
    timer_ = Clock::instance().startTimer(kMockUsbTickMs, [this] { tick(); });
    notifyListeners();
  }
  co_return true;
}

void MockUsbXDevice::tick() {
  if (!connected_) return;
  // The next tick first: a listener may disconnect.
  retireTimer(timer_);
  timer_ = Clock::instance().startTimer(kMockUsbTickMs, [this] { tick(); });
  readString_ = mockReadValue();
  notifyListeners();
}

QCoro::Task<bool> MockUsbXDevice::disconnect() {
  if (connected_) {
    connected_ = false;
    retireTimer(timer_);
    readString_.reset();
    notifyListeners();
  }
  co_return true;
}

MockUsb& MockUsb::instance() {
  static auto* usb = new MockUsb;
  return *usb;
}

void MockUsb::createValueStreamMarker() { mockUsbMarker = true; }
bool MockUsb::hasValueStreamMarker() { return mockUsbMarker; }

QCoro::Task<bool> MockUsb::subscribe() {
  if (!subscribed_) {
    subscribed_ = true;
    notifyListeners();
  }
  co_return true;
}

QCoro::Task<bool> MockUsb::unsubscribe() {
  if (subscribed_) {
    subscribed_ = false;
    notifyListeners();
  }
  co_return true;
}

}  // namespace vantora
