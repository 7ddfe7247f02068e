#pragma once
// A weighing controller over fakes: the home controller's state, scripted dialogs, recorded navigation, a scale
// service whose streams the test drives, and the price store in a temporary container.
#include "app/core/clock.h"
#include "app/core/controller.h"
#include "app/middleware/api/task_runner.h"
#include "app/modules/weighing/controllers/weighing_controller.h"
#include "app/modules/weighing/controllers/unit_prices.h"
#include "app/modules/weighing/controllers/weight_deductions.h"
#include "app/shared/repositories/key_value_container.h"
#include "app/shared/utils/scale/digital_weight_scale_utils.h"
#include "app/modules/car_add/models/car_add_route.h"
#include "app/modules/customer_add/models/customer_add_route.h"
#include "support/recording_navigator.h"
#include "support/fake_dialogs.h"
#include "support/fake_shop_session.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <vector>

namespace vantora::test {

// The home controller as the weighing screen reads it.
class WeighingMain : public FakeShopSession {
 public:
  ReportWeighType weighingType() const override { return weighType; }
  int storedOneTimeType() const override { return oneTime; }
  const QList<ProductCategory>& productCategories() const override { return categories; }
  const QList<Car>& cars() const override { return carList; }
  int pushNewNavigatorKey() override { return navigatorKeys++; }
  void removeLastNavigatorKey() override {
    if (navigatorKeys > 0) --navigatorKeys;
  }
  int navigatorKeyCount() const override { return navigatorKeys; }
  void preventOpeningNextPage() override { ++openingGuards; }
  QCoro::Task<> checkLastSyncStateWhenOpenningWeighingPage(std::function<bool()> isOpen, int, std::function<void(bool)>) override {
    ++lastSyncChecks;
    lastSyncPageOpen = isOpen;
    co_return;
  }
  std::optional<KivraUsersInfoResponse> deviceUser() const override {
    if (!rights) return FakeShopSession::deviceUser();
    return KivraUsersInfoResponse(std::make_shared<const Json>(*rights));
  }

  ReportWeighType weighType = ReportWeighType::ONE_TIME;
  int oneTime = 0;
  QList<ProductCategory> categories;
  QList<Car> carList;
  std::optional<Json> rights;
  int navigatorKeys = 0;
  int openingGuards = 0;
  int lastSyncChecks = 0;
  std::function<bool()> lastSyncPageOpen;
};

// Navigation that records where the screen went; a push answers what the test scripted for its route.
using Nav = RecordingNavigator::Kind;

// The weighing screen's own route, without arguments until a case gives some.
inline RecordingNavigator weighingNavigation() {
  RecordingNavigator n;
  n.route = QStringLiteral("/weighing");
  return n;
}

// A scale service whose connect calls answer as the test says and whose streams the test fills.
class FakeScaleUtils final : public IDigitalWeightScaleUtils {
 public:
  QCoro::Task<> initializeWeightScaleUtilities() override { co_return; }
  QCoro::Task<> closeWeightScaleUtilities() override { co_return; }
  bool isActive() const override { return true; }
  QCoro::Task<> disconnectAll() override { co_return; }
  QCoro::Task<> cancelAllSubscriptions() override { co_return; }
  QCoro::Task<> restartBluetoothSubscription() override {
    ++bluetoothRestarts;
    co_return;
  }
  QCoro::Task<UsbXDevice*> connectWithUsbSerialIdentifier(const UsbSerialConnectRequest& request) override {
    serialRequests.push_back(request);
    co_return connects ? reinterpret_cast<UsbXDevice*>(this) : nullptr;
  }
  QCoro::Task<BluetoothXDevice*> connectWithBluetoothIdentifier(const BluetoothConnectRequest& request) override {
    bluetoothRequests.push_back(request);
    co_return connects ? reinterpret_cast<BluetoothXDevice*>(this) : nullptr;
  }
  double weight() override { return 0.0; }
  QString rawWeight() override { return raw; }
  std::optional<DigitalWeightScaleConnectionState> currentConnectionState() const override { return std::nullopt; }
  StreamSubscription listenConnectionStateStream(std::function<void(DigitalWeightScaleConnectionState)> f) override {
    return states.listen(std::move(f));
  }
  StreamSubscription listenNotifyingValueStream(std::function<void(double)> f) override { return values.listen(std::move(f)); }
  StreamSubscription listenFindingDeviceElapsedTimeStream(std::function<void(std::optional<Duration>)> f) override {
    return timings.listen(std::move(f));
  }
  StreamSubscription listenRemainingDurationOfConnectionTimeoutStream(std::function<void(std::optional<Duration>)> f) override {
    return timings.listen(std::move(f));
  }
  StreamSubscription listenRemainingtDurationOfScanningRateLimitStream(std::function<void(std::optional<Duration>)> f) override {
    return timings.listen(std::move(f));
  }
  StreamSubscription listenBluetoothStatusStream(std::function<void(bool)>) override { return {}; }
  StreamSubscription listenBluetoothDevicesStream(std::function<void(const QList<BluetoothXDevice*>&)>) override { return {}; }
  StreamSubscription listenUsbDevicesStream(std::function<void(const QList<UsbXDevice*>&)>) override { return {}; }
  QList<UsbXDevice*> getUsbDevices() override { return {}; }
  QList<BluetoothXDevice*> getBluetoothDevices() override { return {}; }
  QCoro::Task<bool> isBluetoothSupported() override { co_return true; }
  bool isBluetoothOn() override { return true; }
  QString getDisplayConnectionState(DigitalWeightScaleConnectionState state) const override { return toString(state); }

  // A reading of `text`, as a device line.
  void read(const QString& text) {
    raw = text;
    values.add(0.0);
  }

  bool connects = false;
  QString raw;
  int bluetoothRestarts = 0;
  std::vector<UsbSerialConnectRequest> serialRequests;
  std::vector<BluetoothConnectRequest> bluetoothRequests;
  BroadcastController<DigitalWeightScaleConnectionState> states;
  BroadcastController<double> values;
  BroadcastController<std::optional<Duration>> timings;
};

inline Json scaleMap(const char* name, bool byDefault = false, const char* type = "Serial") {
  Json m = {{"name", name}, {"connectionType", type}, {"serialNumbers", "S1"}, {"productName", "Scale"},
            {"baudRate", 9600}, {"dataBits", 8}, {"stopBits", 1.0}, {"parityBits", "None"}, {"newLine", "CR/LF"}};
  if (byDefault) m["setDefault"] = true;
  return m;
}

// One of the shop's deductions, counted once.
inline DeductWeight deduction(std::optional<qint64> id, const char* name, const char* type, double volume) {
  DeductWeight d;
  d.id = id;
  d.name = QString::fromUtf8(name);
  d.type = QString::fromUtf8(type);
  d.volume = volume;
  d.count = 1;
  return d;
}

inline Product material(qint64 materialId, const char* unit = "KG") {
  Product p;
  p.id = 500 + materialId;
  p.materialId = materialId;
  p.name = QStringLiteral("วัสดุ %1").arg(materialId);
  p.unit = QString::fromLatin1(unit);
  p.price = 10.0;
  p.normalPrice = 10.0;
  p.lowPrice = 8.0;
  p.highPrice = 12.0;
  p.sellPrice = 15.0;
  p.minimumVolume = 50.0;
  return p;
}

class WeighingFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    container = &KeyValueContainer::open(QStringLiteral("weighing-prices"), dir.path());
    prices = std::make_shared<PricePerUnitModificationRepository>(*container);
  }
  void TearDown() override { close(); }

  WeighingControllerServices services() {
    WeighingControllerServices s;
    s.main = [this]() -> IShopSession* { return &home; };
    s.dialogs = &dialogs;
    s.scale = withScale ? &scale : nullptr;
    s.savedScales = [this]() -> std::optional<std::vector<Json>> { return savedScales; };
    s.prices = prices;
    s.connectivity = []() -> QCoro::Task<ConnectivityKind> { co_return ConnectivityKind::Ethernet; };
    s.pendingWeighIns = [this] { return pending; };
    s.languageCode = [this] { return language; };
    s.navigator = &navigation;
    return s;
  }
  // Builds and starts the controller (onInit).
  WeighingController& open() {
    controller = std::make_unique<WeighingController>(services());
    LifecycleAccess::start(*controller);
    return *controller;
  }
  void close() {
    if (controller && !controller->isClosed()) LifecycleAccess::close(*controller);
  }

  QTemporaryDir dir;
  KeyValueContainer* container = nullptr;
  std::shared_ptr<PricePerUnitModificationRepository> prices;
  WeighingMain home;
  FakeDialogs dialogs;
  RecordingNavigator navigation = weighingNavigation();
  FakeScaleUtils scale;
  bool withScale = true;
  std::optional<std::vector<Json>> savedScales = std::vector<Json>{};
  std::optional<QList<Report>> pending;
  QString language = QStringLiteral("th");
  std::unique_ptr<WeighingController> controller;
};

}  // namespace vantora::test
