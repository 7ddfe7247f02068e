#pragma once
// A deposit test over its own simulator: the app's client pointed at it, signed in to the demo shop's
// first branch, and a deposit service over that client; the screens' tests add the member system's
// controller with scripted dialogs, a recording navigator and the shop's printer state.
#include "app/core/clock.h"
#include "app/core/dependencies.h"
#include "app/core/json.h"
#include "app/middleware/api/api_client.h"
#include "app/modules/deposit/controllers/deposit_controller.h"
#include "app/modules/deposit/services/deposit_service.h"
#include "app/modules/user/services/user_service.h"
#include "app/shared/repositories/printer_tools_repository.h"
#include "printer_connection/printer_manager.h"
#include "simulator/core/faults.h"
#include "support/fake_dialogs.h"
#include "support/fake_shop_session.h"
#include "support/fixed_token_source.h"
#include "support/recording_navigator.h"
#include "support/simulator_fixture.h"

#include <nlohmann/json.hpp>

#include <QBuffer>
#include <QImage>
#include <QTest>

namespace vantora::test {

// A deposit service whose every call succeeds with an empty answer; fakes override what they script.
class EmptyDeposits : public IDepositService {
 public:
  QCoro::Task<Result<double>> getBalance(qint64) override { co_return Result<double>::success(0.0); }
  QCoro::Task<Result<QList<DepositTransaction>>> getPending() override {
    co_return Result<QList<DepositTransaction>>::success({});
  }
  QCoro::Task<Result<DepositTransactionPage>> getApproved(std::optional<QDate>, int) override {
    co_return Result<DepositTransactionPage>::success({});
  }
  QCoro::Task<Result<QList<DepositMember>>> getMembers() override { co_return Result<QList<DepositMember>>::success({}); }
  QCoro::Task<Result<DepositMember>> getMemberDetail(qint64) override { co_return Result<DepositMember>::success({}); }
  QCoro::Task<DepositSetting> getSetting() override { co_return {}; }
  QCoro::Task<Result<QList<GroupSummary>>> getGroupSummaries(std::optional<QDate>) override {
    co_return Result<QList<GroupSummary>>::success({});
  }
  QCoro::Task<Result<DepositStats>> getStats(std::optional<QDate>) override { co_return Result<DepositStats>::success({}); }
  QCoro::Task<Result<DepositTransaction>> approve(qint64, QString) override {
    co_return Result<DepositTransaction>::success({});
  }
  QCoro::Task<Result<Done>> reject(qint64, std::optional<QString>) override { co_return Result<Done>::success(Done{}); }
  QCoro::Task<Result<DepositTransaction>> staffWithdraw(qint64, double, QString, std::optional<QString>, QString) override {
    co_return Result<DepositTransaction>::success({});
  }
};

class DepositSimulatorTest : public SimulatorFixture {
 protected:
  void SetUp() override {
    SimulatorFixture::SetUp();
    ApiClient::instance().setBaseUrl(baseUrl());
    ApiClient::instance().setBranchId(1);
    tokens.token = demoToken();
  }
  void TearDown() override {
    ApiClient::instance().unsetAuthorization();
    ApiClient::instance().unsetBranchId();
    SimulatorFixture::TearDown();
  }

  double balanceOf(int customer) {
    return sim().storage().queryInteger("SELECT CAST(ROUND(balance * 1000) AS INTEGER) FROM sim_deposit_members WHERE customer_id = ?",
                                        {customer}).value_or(-1) / 1000.0;
  }

  FixedTokenSource tokens;
  DepositService service{tokens, ApiClient::instance()};
};

// The picture as PNG bytes, as a signature travels.
inline QByteArray pngOf(const QImage& image) {
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return png;
}

// The saved printers as a test sets them (none at first).
class SavedPrinters : public IPrinterToolsRepository {
 public:
  // A copy: QCoro's return_value moves from a returned member.
  QCoro::Task<Json> getPrinterTools() override {
    ++reads;
    Json copy = saved;
    co_return copy;
  }
  QCoro::Task<> savePrinterTool(Json list) override {
    saved = std::move(list);
    co_return;
  }
  Json saved = Json::array();
  int reads = 0;
};

// The deposit screens over the simulator on the fake clock, below the member system's controller.
class DepositScreensTest : public DepositSimulatorTest {
 protected:
  void SetUp() override {
    DepositSimulatorTest::SetUp();
    deposit = deps.put(new DepositController(
        {service, dialogs, navigator, printers, shop, shop.printer(), PrinterManager::instance(), false}));
  }
  void TearDown() override {
    dialogs.finish(QVariant());
    deps.reset();
    DepositSimulatorTest::TearDown();
  }
  int opens(const QString& name) const {
    int n = 0;
    for (const auto& o : dialogs.opened()) n += o.name == name ? 1 : 0;
    return n;
  }
  // Until `n` dialogs of that name have opened and one waits for its answer.
  bool waitOpens(const QString& name, int n) {
    return QTest::qWaitFor([&] { return opens(name) == n && dialogs.waiting() > 0; }, 5000);
  }
  void fault(sim::Fault::Kind kind, const QString& path, int status = 0) {
    sim::Fault f;
    f.kind = kind;
    f.path = path;
    f.status = status;
    f.message = QStringLiteral("ระบบขัดข้อง");
    sim().addFault(f);
  }

  ScopedFakeClock clock{QDateTime::currentDateTime()};
  FakeDialogs dialogs;
  RecordingNavigator navigator;
  SavedPrinters printers;
  FakeShopSession shop;
  UserService users{tokens};
  Dependencies deps;
  DepositController* deposit = nullptr;
};

}  // namespace vantora::test
