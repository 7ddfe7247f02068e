#include "app/core/fonts.h"
#include "app/middleware/bluetooth/ble_central.h"

#include <QLibrary>

#ifdef Q_OS_UNIX
#include <dlfcn.h>
#endif

namespace vantora {
namespace {

// What the central reports when its module cannot be opened: no Bluetooth here, as without an adapter.
class MissingBleCentral final : public BleCentral {
 public:
  explicit MissingBleCentral(QString why) : why_(std::move(why)) {}

  BleAvailability availability() const override { return BleAvailability::unsupported; }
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
  void fail() const { throw BleCentralError("Bluetooth LE is not supported here: " + why_.toStdString()); }
  QString why_;
};

}  // namespace

std::unique_ptr<BleCentral> createQtBleCentral() {
  using CreateEntry = BleCentral* (*)();
#ifdef Q_OS_UNIX
  // The module takes the clock and the streams from the application library, which the host opened for
  // itself alone: its symbols are made visible to what is opened after it.
  static const bool shared = [] {
    Dl_info info{};
    return dladdr(reinterpret_cast<const void*>(&createQtBleCentral), &info) != 0 && info.dli_fname &&
           dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_GLOBAL) != nullptr;
  }();
  if (!shared) return std::make_unique<MissingBleCentral>(QStringLiteral("the application library is not open"));
#endif
  static QLibrary module(applicationLibraryFolder() + QStringLiteral("/ble_central_qt"));
  if (!module.load()) return std::make_unique<MissingBleCentral>(module.errorString());
  const auto create = reinterpret_cast<CreateEntry>(module.resolve("vantora_create_qt_ble_central"));
  if (!create) return std::make_unique<MissingBleCentral>(module.errorString());
  return std::unique_ptr<BleCentral>(create());
}

}  // namespace vantora
