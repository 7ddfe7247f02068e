/*
 * Looks up the entry point of the BLE central module at run time and returns a MissingBleCentral
 * when it cannot be resolved, so callers need not handle a failed lookup themselves. The fallback
 * reports itself as unsupported. Its scan, connect, discovery and subscribe calls fail when
 * awaited, while stopScan and disconnect succeed because there is nothing to undo. The reason text
 * from the lookup ends up in the error message.
 */
#include "app/core/application_modules.h"
#include "app/middleware/bluetooth/ble_central.h"

namespace vantora {
namespace {

// What the central reports when its module cannot be opened: no Bluetooth here, as without an adapter.
class MissingBleCentral final : public BleCentral {
 public:
  explicit MissingBleCentral(QString why) : why_(std::move(why)) {}

  BleAvailability availability() const override { return BleAvailability::unsupported; }
  // Calls onState once before returning, so the listener learns the state at once; it never
  // changes afterwards, hence the empty subscription.
  StreamSubscription listenAvailability(std::function<void(BleAvailability)> onState, ErrorListener) override {
    onState(availability());
    return {};
  }
  StreamSubscription listenScanResults(std::function<void(const QString&, const QString&)>, ErrorListener) override {
    return {};
  }
  QCoro::Task<void> startScan() override {
    fail();
    co_return;
  }
  QCoro::Task<void> stopScan() override { co_return; }
  QCoro::Task<void> connect(const QString&) override {
    fail();
    co_return;
  }
  QCoro::Task<void> disconnect(const QString&) override { co_return; }
  StreamSubscription listenConnectionState(const QString&, std::function<void(bool)>) override { return {}; }
  QCoro::Task<std::vector<BleServiceInfo>> discoverServices(const QString&) override {
    fail();
    co_return {};
  }
  QCoro::Task<void> subscribeToNotifications(const QString&, const QString&, const QString&) override {
    fail();
    co_return;
  }
  QCoro::Task<void> subscribeToIndications(const QString&, const QString&, const QString&) override {
    fail();
    co_return;
  }
  StreamSubscription listenValues(const QString&, const QString&, std::function<void(const QByteArray&)>) override {
    return {};
  }

 private:
  // Throws inside the calling coroutine, so the error reaches the caller at co_await. The
  // co_return after each call is what makes those methods coroutines.
  void fail() const { throw BleCentralError("Bluetooth LE is not supported here: " + why_.toStdString()); }
  QString why_;
};

}  // namespace

std::unique_ptr<BleCentral> createQtBleCentral() {
  using CreateEntry = BleCentral* (*)();
  // The module takes the clock and the streams from the application library.
  QString why;
  const auto create = reinterpret_cast<CreateEntry>(
      resolveApplicationModule(QStringLiteral("ble_central_qt"), "vantora_create_qt_ble_central", &why));
  if (!create) return std::make_unique<MissingBleCentral>(why);
  // The entry point hands over a raw pointer, which the caller owns from here on.
  return std::unique_ptr<BleCentral>(create());
}

}  // namespace vantora
