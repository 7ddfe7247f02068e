// The BLE central over Qt Bluetooth, a module beside app.so (ble_central_qt.so) opened with the first
// Bluetooth use (qt_ble_central_module.cpp), so that the start does not load Qt Bluetooth. Without a local
// adapter every operation fails cleanly and the availability is "unsupported"; nothing is scanned or
// opened then.
#include "app/middleware/bluetooth/ble_central.h"

#include "app/core/clock.h"
#include "app/core/completion.h"

#include <QBluetoothDeviceDiscoveryAgent>
#include <QBluetoothDeviceInfo>
#include <QBluetoothLocalDevice>
#include <QLowEnergyController>
#include <QLowEnergyService>
#include <QPointer>

#include <map>

namespace vantora {
namespace {

constexpr qint64 kQtBleConnectTimeoutMs = 10000;
constexpr qint64 kQtBleStepTimeoutMs = 10000;

// One wait for a Qt signal with a Clock time-out: finish() settles it once.
struct QtBleWait {
  std::shared_ptr<Completion> done = Completion::create();
  bool ok = false;
  QString error;
  std::unique_ptr<ClockTimer> timer;
  // The first call wins: a time-out after the signal, or a second signal, changes nothing. The
  // outcome is stored before `complete()`, because completing may resume the waiter, which reads
  // `ok` and `error` at once.
  void finish(bool success, const QString& why = {}) {
    if (done->isCompleted()) return;
    ok = success;
    error = why;
    timer.reset();
    done->complete();
  }
  static std::shared_ptr<QtBleWait> start(qint64 ms, const QString& timeoutText) {
    auto w = std::make_shared<QtBleWait>();
    // The wait owns the timer and the timer owns this callback, so a strong pointer here would
    // close a cycle and keep an abandoned wait alive until the time-out.
    std::weak_ptr<QtBleWait> weak = w;
    w->timer = Clock::instance().startTimer(ms, [weak, timeoutText] {
      if (auto s = weak.lock()) s->finish(false, timeoutText);
    });
    return w;
  }
};

// Keeps its state in maps keyed by the device id that `onDevice` forms. The calls build on each
// other: a scan fills `infos_`, `connect` needs an entry there and fills `links_`,
// `discoverServices` needs the controller in that link, and the subscriptions need the services it
// finds. Signals from Qt are passed on through broadcast controllers.
class QtBleCentral final : public QObject, public BleCentral {
 public:
  QtBleCentral() {
    hasAdapter_ = !QBluetoothLocalDevice::allDevices().isEmpty();
    // From here on `local_` and `agent_` may be null; code that uses them tests for that or calls
    // `requireAdapter` first.
    if (!hasAdapter_) return;
    local_ = std::make_unique<QBluetoothLocalDevice>();
    // The new mode in the signal is ignored and the state read afresh, so listeners get the same
    // mapping as callers of `availability()`.
    QObject::connect(local_.get(), &QBluetoothLocalDevice::hostModeStateChanged, this,
                     [this] { availability_.add(availability()); });
    agent_ = std::make_unique<QBluetoothDeviceDiscoveryAgent>();
    agent_->setLowEnergyDiscoveryTimeout(0);  // scan until stopped
    QObject::connect(agent_.get(), &QBluetoothDeviceDiscoveryAgent::deviceDiscovered, this,
                     [this](const QBluetoothDeviceInfo& info) { onDevice(info); });
    // A device reported again with changed data goes the same way as a new one, so listeners may
    // get the same id more than once.
    QObject::connect(agent_.get(), &QBluetoothDeviceDiscoveryAgent::deviceUpdated, this,
                     [this](const QBluetoothDeviceInfo& info, QBluetoothDeviceInfo::Fields) { onDevice(info); });
    QObject::connect(agent_.get(), &QBluetoothDeviceDiscoveryAgent::errorOccurred, this, [this] {
      scanErrors_.add(std::make_exception_ptr(BleCentralError(agent_->errorString().toStdString())));
    });
  }

  BleAvailability availability() const override {
    if (!hasAdapter_ || !local_ || !local_->isValid()) return BleAvailability::unsupported;
    // Every host mode other than powered off counts as on, whether the adapter is connectable or
    // discoverable.
    return local_->hostMode() == QBluetoothLocalDevice::HostPoweredOff ? BleAvailability::poweredOff
                                                                       : BleAvailability::poweredOn;
  }

  StreamSubscription listenAvailability(std::function<void(BleAvailability)> onState, ErrorListener) override {
    // The listener gets the current state before this call returns, thus before the caller holds
    // the subscription.
    onState(availability());
    return availability_.listen([onState](const BleAvailability& a) { onState(a); });
  }

  StreamSubscription listenScanResults(std::function<void(const QString&, const QString&)> onResult,
                                       ErrorListener onError) override {
    auto results = scanResults_.listen([onResult](const std::pair<QString, QString>& r) { onResult(r.first, r.second); });
    auto errors = scanErrors_.listen([onError](const std::exception_ptr& e) {
      if (onError) onError(e);
    });
    // Results and errors come from two controllers, but the caller gets one subscription. The
    // shared pair keeps both parts alive inside the cancel function, which ends them together.
    auto both = std::make_shared<std::pair<StreamSubscription, StreamSubscription>>(std::move(results), std::move(errors));
    return StreamSubscription([both] {
      both->first.cancel();
      both->second.cancel();
    });
  }

  QCoro::Task<void> startScan() override {
    requireAdapter();
    agent_->start(QBluetoothDeviceDiscoveryAgent::LowEnergyMethod);
    // Catches only a start that fails at once; an error raised later reaches the listeners through
    // `scanErrors_`.
    if (agent_->error() != QBluetoothDeviceDiscoveryAgent::NoError) throw BleCentralError(agent_->errorString().toStdString());
    co_return;
  }

  QCoro::Task<void> stopScan() override {
    if (agent_ && agent_->isActive()) agent_->stop();
    co_return;
  }

  QCoro::Task<void> connect(const QString& id) override {
    requireAdapter();
    const auto info = infos_.find(id);
    // An id that no scan of this object has reported cannot be connected, and fails with the same
    // text as a time-out.
    if (info == infos_.end()) throw BleCentralError("Failed to connect");
    // The reference is used again after the wait below. That holds because a `std::map` keeps its
    // elements in place on insertion and nothing here erases links.
    auto& link = links_[id];
    // The controller is kept for later reconnects, so these two lasting handlers are attached once
    // per controller. Attaching them on each connect would report one change several times.
    if (!link.controller) {
      link.controller = QLowEnergyController::createCentral(info->second, this);
      QLowEnergyController* c = link.controller;
      QObject::connect(c, &QLowEnergyController::connected, this, [this, id] { connectionOf(id).add(true); });
      QObject::connect(c, &QLowEnergyController::disconnected, this, [this, id] { connectionOf(id).add(false); });
    }
    // Once its services are known, a connected controller is in the discovered state, so both
    // states mean that the link is up.
    if (link.controller->state() == QLowEnergyController::ConnectedState ||
        link.controller->state() == QLowEnergyController::DiscoveredState) {
      co_return;
    }
    auto wait = QtBleWait::start(kQtBleConnectTimeoutMs, QStringLiteral("Failed to connect"));
    // Owner of this attempt's handlers: it dies with the coroutine and Qt then disconnects them,
    // so a later signal does not reach a finished attempt. The handlers are attached before the
    // connect starts, so that even an immediate signal is seen.
    QObject context;
    QObject::connect(link.controller, &QLowEnergyController::connected, &context, [wait] { wait->finish(true); });
    QObject::connect(link.controller, &QLowEnergyController::errorOccurred, &context,
                     [wait] { wait->finish(false, QStringLiteral("Failed to connect")); });
    link.controller->connectToDevice();
    co_await Completion::wait(wait->done);
    if (!wait->ok) {
      // After a time-out the attempt may still be running, so it is called off here. The pointer
      // is tested again because the controller may have been deleted during the wait.
      if (link.controller) link.controller->disconnectFromDevice();
      throw BleCentralError(wait->error.toStdString());
    }
  }

  QCoro::Task<void> disconnect(const QString& id) override {
    auto it = links_.find(id);
    if (it == links_.end() || !it->second.controller) co_return;
    QLowEnergyController* c = it->second.controller;
    if (c->state() == QLowEnergyController::UnconnectedState) co_return;
    // The outcome is not read: after 35 s without the signal the call returns just as it does
    // after a real disconnection.
    auto wait = QtBleWait::start(35000, {});
    QObject context;
    QObject::connect(c, &QLowEnergyController::disconnected, &context, [wait] { wait->finish(true); });
    c->disconnectFromDevice();
    co_await Completion::wait(wait->done);
  }

  StreamSubscription listenConnectionState(const QString& id, std::function<void(bool)> onState) override {
    // Works before the first `connect` too, since the controller for the id is created on demand.
    return connectionOf(id).listen([onState](const bool& c) { onState(c); });
  }

  QCoro::Task<std::vector<BleServiceInfo>> discoverServices(const QString& id) override {
    auto it = links_.find(id);
    if (it == links_.end() || !it->second.controller) throw BleCentralError("not connected");
    // A guarded pointer, as the controller may be deleted while this coroutine waits; it is null
    // then.
    QPointer<QLowEnergyController> c = it->second.controller;
    {
      auto wait = QtBleWait::start(kQtBleStepTimeoutMs, QStringLiteral("service discovery timed out"));
      QObject context;
      QObject::connect(c, &QLowEnergyController::discoveryFinished, &context, [wait] { wait->finish(true); });
      QObject::connect(c, &QLowEnergyController::errorOccurred, &context,
                       [wait] { wait->finish(false, QStringLiteral("service discovery failed")); });
      c->discoverServices();
      co_await Completion::wait(wait->done);
      if (!wait->ok) throw BleCentralError(wait->error.toStdString());
    }
    std::vector<BleServiceInfo> result;
    if (!c) throw BleCentralError("disconnected");
    auto& services = links_[id].services;
    services.clear();
    for (const QBluetoothUuid& uuid : c->services()) {
      QLowEnergyService* service = c->createServiceObject(uuid, this);
      if (!service) continue;
      // The key is the UUID text as formatted here, and `writeClientConfiguration` looks it up
      // unchanged. Callers have to pass the service UUID just as it stands in `BleServiceInfo`.
      services[uuid.toString(QUuid::WithoutBraces)] = service;
      // Attached to the object itself, not to a local context, because values keep coming long
      // after discovery has returned.
      QObject::connect(service, &QLowEnergyService::characteristicChanged, this,
                       [this, id](const QLowEnergyCharacteristic& ch, const QByteArray& value) {
                         valuesOf(id, ch.uuid().toString(QUuid::WithoutBraces)).add(value);
                       });
      auto wait = QtBleWait::start(kQtBleStepTimeoutMs, QStringLiteral("characteristic discovery timed out"));
      QObject context;
      QObject::connect(service, &QLowEnergyService::stateChanged, &context, [wait](QLowEnergyService::ServiceState s) {
        // The state also changes when discovery of the details begins; only the final state may
        // end the wait.
        if (s == QLowEnergyService::RemoteServiceDiscovered) wait->finish(true);
      });
      QObject::connect(service, &QLowEnergyService::errorOccurred, &context,
                       [wait] { wait->finish(false, QStringLiteral("characteristic discovery failed")); });
      service->discoverDetails();
      co_await Completion::wait(wait->done);
      // One failing service is left out of the result and the rest are still tried. The services
      // are handled in turn with a time-out each, so three silent ones can take 30 s.
      if (!wait->ok) continue;
      BleServiceInfo info{uuid.toString(QUuid::WithoutBraces), {}};
      for (const auto& ch : service->characteristics()) {
        const auto p = ch.properties();
        BleCharacteristicInfo ci{ch.uuid().toString(QUuid::WithoutBraces), std::nullopt};
        // Unknown properties stay none, which differs from four false flags. Writing with and
        // without response share one flag: a characteristic with Notify and WriteNoResponse gives
        // `notify` and `write` true, `indicate` and `read` false.
        if (p != QLowEnergyCharacteristic::Unknown) {
          ci.properties = BleCharacteristicProperties{
              p.testFlag(QLowEnergyCharacteristic::Indicate), p.testFlag(QLowEnergyCharacteristic::Notify),
              p.testFlag(QLowEnergyCharacteristic::Read),
              p.testFlag(QLowEnergyCharacteristic::Write) || p.testFlag(QLowEnergyCharacteristic::WriteNoResponse)};
        }
        info.characteristics.push_back(std::move(ci));
      }
      result.push_back(std::move(info));
    }
    co_return result;
  }

  QCoro::Task<void> subscribeToNotifications(const QString& id, const QString& service,
                                             const QString& characteristic) override {
    co_await writeClientConfiguration(id, service, characteristic, QLowEnergyCharacteristic::CCCDEnableNotification);
  }
  QCoro::Task<void> subscribeToIndications(const QString& id, const QString& service,
                                           const QString& characteristic) override {
    // Writes the same descriptor as the notification set-up and replaces its whole value, so the
    // later of the two calls decides what the device sends.
    co_await writeClientConfiguration(id, service, characteristic, QLowEnergyCharacteristic::CCCDEnableIndication);
  }

  StreamSubscription listenValues(const QString& id, const QString& characteristic,
                                  std::function<void(const QByteArray&)> onValue) override {
    // The stream belongs to the id and characteristic, not to a service object, so a listener may
    // come before discovery and stays attached through a new one.
    return valuesOf(id, characteristic).listen([onValue](const QByteArray& v) { onValue(v); });
  }

 private:
  // The guarded pointers turn null when Qt deletes their objects, so users test them even after
  // finding the entry. The entry itself stays after a disconnect.
  struct Link {
    QPointer<QLowEnergyController> controller;
    std::map<QString, QPointer<QLowEnergyService>> services;
  };

  void requireAdapter() const {
    // An adapter that is merely powered off passes this check.
    if (availability() == BleAvailability::unsupported) throw BleCentralError("Bluetooth LE is not supported here");
  }

  void onDevice(const QBluetoothDeviceInfo& info) {
    if (!(info.coreConfigurations() & QBluetoothDeviceInfo::LowEnergyCoreConfiguration)) return;
    // The address serves as the id where the platform gives no device UUID.
    const QString id = info.deviceUuid().isNull() ? info.address().toString() : info.deviceUuid().toString(QUuid::WithoutBraces);
    // Stored before the result is announced, so that a listener can connect to the id straight
    // away.
    infos_[id] = info;
    scanResults_.add({id, info.name()});
  }

  BroadcastController<bool>& connectionOf(const QString& id) { return connection_[id]; }
  BroadcastController<QByteArray>& valuesOf(const QString& id, const QString& characteristic) {
    // Only the characteristic is lowered: "FFE1" on device "A" gives "A/ffe1". The service is not
    // part of the key, so equal characteristics of two services share one stream.
    return values_[id + u'/' + characteristic.toLower()];
  }

  QCoro::Task<void> writeClientConfiguration(const QString& id, const QString& serviceUuid,
                                             const QString& characteristicUuid, const QByteArray& value) {
    auto link = links_.find(id);
    if (link == links_.end()) throw BleCentralError("not connected");
    auto s = link->second.services.find(serviceUuid);
    if (s == link->second.services.end() || !s->second) throw BleCentralError("service not found");
    QLowEnergyService* service = s->second;
    const auto ch = service->characteristic(QBluetoothUuid(characteristicUuid));
    const auto cccd = ch.clientCharacteristicConfiguration();
    // An unknown characteristic ends here as well, since an invalid one yields an invalid
    // descriptor.
    if (!cccd.isValid()) throw BleCentralError("characteristic has no client configuration");
    auto wait = QtBleWait::start(kQtBleStepTimeoutMs, QStringLiteral("notification set-up timed out"));
    QObject context;
    QObject::connect(service, &QLowEnergyService::descriptorWritten, &context, [wait] { wait->finish(true); });
    QObject::connect(service, &QLowEnergyService::errorOccurred, &context,
                     [wait] { wait->finish(false, QStringLiteral("notification set-up failed")); });
    service->writeDescriptor(cccd, value);
    co_await Completion::wait(wait->done);
    if (!wait->ok) throw BleCentralError(wait->error.toStdString());
  }

  bool hasAdapter_ = false;
  std::unique_ptr<QBluetoothLocalDevice> local_;
  std::unique_ptr<QBluetoothDeviceDiscoveryAgent> agent_;
  BroadcastController<BleAvailability> availability_;
  BroadcastController<std::pair<QString, QString>> scanResults_;
  BroadcastController<std::exception_ptr> scanErrors_;
  std::map<QString, QBluetoothDeviceInfo> infos_;
  std::map<QString, Link> links_;
  // Kept apart from `links_`, because a listener may register for an id that has no link yet.
  std::map<QString, BroadcastController<bool>> connection_;
  std::map<QString, BroadcastController<QByteArray>> values_;
};

}  // namespace

}  // namespace vantora

// C linkage keeps the name unmangled, so that it can be looked up after the module is opened. The
// caller owns the returned object.
extern "C" Q_DECL_EXPORT vantora::BleCentral* vantora_create_qt_ble_central() { return new vantora::QtBleCentral(); }
