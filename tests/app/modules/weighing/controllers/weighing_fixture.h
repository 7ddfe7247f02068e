/*
 * Lets a test build, start and close a weighing controller without the rest of the application.
 * WeighingFixture owns the fakes and passes them on through services(), as pointers to its members
 * or callbacks that read them. A test therefore sets the home, the route and its arguments before
 * open(), and reads the recorded calls from the same objects afterwards. TearDown closes a
 * controller that is still open, and the object itself lasts until it is replaced or the fixture
 * ends.
 */
#pragma once
// A weighing controller over fakes: the home controller's state, scripted dialogs, recorded navigation, a scale
// service whose streams the test drives, and the price store in a temporary container.
#include "app/core/clock.h"
#include "app/core/controller.h"
#include "app/middleware/api/task_runner.h"
#include "app/modules/weighing/controllers/weighing_controller.h"
#include "app/modules/weighing/controllers/scale_feed.h"
#include "app/modules/weighing/controllers/unit_prices.h"
#include "app/modules/weighing/controllers/weight_deductions.h"
#include "app/shared/repositories/key_value_container.h"
#include "app/modules/car_add/models/car_add_route.h"
#include "app/modules/customer_add/models/customer_add_route.h"
#include "support/recording_navigator.h"
#include "support/fake_dialogs.h"
#include "support/fake_shop_session.h"
#include "fake_scale_utils.h"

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
  // Returns the index of the new key, which is the count before the push: the first call gives 0
  // and leaves 1.
  int pushNewNavigatorKey() override { return navigatorKeys++; }
  // Stops at zero, so one removal too many does not make the count negative.
  void removeLastNavigatorKey() override {
    if (navigatorKeys > 0) --navigatorKeys;
  }
  int navigatorKeyCount() const override { return navigatorKeys; }
  void preventOpeningNextPage() override { ++openingGuards; }
  // Records the request and finishes without checking anything. The last callback is never called,
  // and isOpen is kept so that a test can ask it again after the page has closed.
  QCoro::Task<> checkLastSyncStateWhenOpenningWeighingPage(std::function<bool()> isOpen, int, std::function<void(bool)>) override {
    ++lastSyncChecks;
    lastSyncPageOpen = isOpen;
    co_return;
  }
  std::optional<KivraUsersInfoResponse> deviceUser() const override {
    // Without rights the base session's user is used. With them, the user is built from a copy of
    // the JSON on each call, so a later change to rights shows in the next read.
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
  // Empty until the first check has been requested; calling it before that throws
  // std::bad_function_call.
  std::function<bool()> lastSyncPageOpen;
};

// Navigation that records where the screen went; a push answers what the test scripted for its route.
using Nav = RecordingNavigator::Kind;

// The weighing screen's own route, without arguments until a case gives some.
inline RecordingNavigator weighingNavigation() {
  RecordingNavigator n;
  // The controller acts on this value: on another route, such as /pack_weighing, exitPage() does
  // nothing.
  n.route = QStringLiteral("/weighing");
  return n;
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
  // Kept apart from materialId so that mixing up the two ids shows in a test: material(7) has id
  // 507 and materialId 7.
  p.id = 500 + materialId;
  p.materialId = materialId;
  p.name = QStringLiteral("วัสดุ %1").arg(materialId);
  p.unit = QString::fromLatin1(unit);
  p.price = 10.0;
  p.normalPrice = 10.0;
  // The low, normal, high and sell prices are 8, 10, 12 and 15, all different, so a result tells
  // which of them was used.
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
  // A subclass that overrides this has to call it, or its controller is not closed.
  void TearDown() override { close(); }

  WeighingControllerServices services() {
    WeighingControllerServices s;
    s.main = [this]() -> IShopSession* { return &home; };
    s.dialogs = &dialogs;
    // Read once when the services are built, so withScale must be set before open(). The lambdas
    // read their members at call time and follow later changes.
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
    // Does nothing when no controller was built or it is already closed, so TearDown may follow a
    // test that closed the page itself.
    if (controller && !controller->isClosed()) LifecycleAccess::close(*controller);
  }

  // Declared first, so the folder is removed after the other members of the fixture are gone.
  QTemporaryDir dir;
  KeyValueContainer* container = nullptr;
  std::shared_ptr<PricePerUnitModificationRepository> prices;
  WeighingMain home;
  FakeDialogs dialogs;
  RecordingNavigator navigation = weighingNavigation();
  FakeScaleUtils scale;
  bool withScale = true;
  // An empty list by default, which is not the same answer as no value at all.
  std::optional<std::vector<Json>> savedScales = std::vector<Json>{};
  std::optional<QList<Report>> pending;
  QString language = QStringLiteral("th");
  // Declared last, so it is destroyed first, while the fakes it points to still exist.
  std::unique_ptr<WeighingController> controller;
};

}  // namespace vantora::test
