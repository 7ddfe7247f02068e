#pragma once
// The bill detail over the real weighing service and its own simulator: the screen's services as the
// route's binding hands them over (dialogs and navigation recorded, the shop a fake session with a
// sales-enabled device user), the route's arguments read as a caller passes them.
#include "app/core/dependencies.h"
#include "app/middleware/api/task_runner.h"
#include "app/modules/user/services/user_service.h"
#include "app/modules/weighing/services/weighing_service.h"
#include "app/modules/weighing_detail/controllers/weighing_detail_controller.h"
#include "app/shared/repositories/bill_settting_repository.h"
#include "app/shared/repositories/key_value_container.h"
#include "support/detail_bills.h"
#include "support/fake_shop_session.h"
#include "support/simulator_controller_fixture.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <nlohmann/json.hpp>

namespace vantora::test {

inline QString u8(const char* text) { return QString::fromUtf8(text); }
using Nav = RecordingNavigator::Kind;

class DetailShop : public FakeShopSession {
 public:
  std::optional<KivraUsersInfoResponse> deviceUser() const override {
    if (!saleStaff) return std::nullopt;
    return KivraUsersInfoResponse(std::make_shared<const Json>(Json{{"device", "d"}, {"saleStaff", *saleStaff}}));
  }
  std::optional<bool> saleStaff = true;
};

class DetailFixture : public SimulatorControllerFixture {
 protected:
  void SetUp() override {
    SimulatorControllerFixture::SetUp();
    ApiClient::instance().unsetBranchId();
    ASSERT_TRUE(dir.isValid());
    settings = std::make_unique<BillSetttingRepository>(KeyValueContainer::open(QStringLiteral("detail"), dir.path()));
    shop.landscape = false;
  }
  void TearDown() override {
    deps.reset();
    settings.reset();
    containers.reset();
    ApiClient::instance().unsetBranchId();
    SimulatorControllerFixture::TearDown();
  }

  // The controller as its route opens it with `arguments`; "report" is the bill unless the map has one.
  WeighingDetailController& open(const Report& bill, QVariantMap arguments = {}) {
    if (!arguments.contains(QStringLiteral("report"))) arguments.insert(QStringLiteral("report"), QVariant::fromValue(bill));
    return openWith(QVariant(arguments));
  }
  WeighingDetailController& openWith(const QVariant& arguments) {
    WeighingDetailController::Options o;
    o.arguments = WeighingDetailArguments::fromVariant(arguments);
    o.allProducts = [this] { return shop.allProducts(); };
    o.dialogs = &dialogs;
    o.navigator = &navigation;
    o.pins = &users;
    o.shop = &shop;
    o.offline = &shop;
    o.master = &shop;
    o.weighing = &shop;
    o.actions = &shop;
    o.offlineStore = [this] { return offlineStore; };
    o.registry = &deps;
    o.customers = [this] { return customers; };
    auto bill = std::make_shared<Report>(o.arguments.report.value_or(Report()));
    return *deps.put(new WeighingDetailController(std::move(bill), service, *settings, std::move(o)));
  }

  static QString managerPin() { return QStringLiteral("135790"); }  // the demo shop's

  std::optional<KeyValueContainer::Scope> containers{std::in_place};
  QTemporaryDir dir;
  std::unique_ptr<BillSetttingRepository> settings;
  WeighingService service{tokens, [] { return static_cast<IShopSession*>(nullptr); }};
  UserService users{tokens};
  DetailShop shop;
  std::shared_ptr<IOfflineFunctionalitiesRepository> offlineStore;
  ICustomerService* customers = nullptr;  // the landscape customer search list's; none: it lists nothing
  Dependencies deps;
};

}  // namespace vantora::test
