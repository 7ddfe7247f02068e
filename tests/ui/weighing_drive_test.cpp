// A one-time bill weighed the way a shop hand does it, in a real window against the simulator's demo shop:
// the saved default scale is the scale simulator on a pty, photos are off, the steadiness countdown is on.
// Two materials are weighed and saved, the second with a percentage deduction, the bill is issued after the
// confirmations, and the summary screen is asked for with a bill whose total the simulator's store agrees with.
#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <nlohmann/json.hpp>

#include "app/core/dependencies.h"
#include "app/core/json.h"
#include "app/core/money.h"
#include "app/core/router.h"
#include "app/middleware/api/api_client.h"
#include "app/middleware/bluetooth/mock_bluetooth.h"
#include "app/middleware/serial/serial_backend_linux.h"
#include "app/middleware/serial/serial_test_support.h"
#include "app/middleware/serial/usb.h"
#include "app/modules/main/controllers/main_controller.h"
#include "app/modules/report/models/report.h"
#include "app/modules/weighing/controllers/weighing_controller.h"
#include "app/shared/repositories/api_base_url_setting.h"
#include "app/shared/repositories/key_value_container.h"
#include "app/shared/repositories/offline_functionalities_repository.h"
#include "app/shared/repositories/settings_repository.h"
#include "app/shared/repositories/user_session_repository.h"
#include "app/shared/repositories/weighing_tools_repository.h"
#include "app/shared/utils/connectivity.h"
#include "app/shared/utils/scale/digital_weight_scale_utils.h"
#include "scale_simulator.h"
#include "service/landscape_image_service.h"
#include "simulator/platform_simulator.h"
#include "support/fixed_network_report.h"
#include "support/ui_harness.h"

namespace vantora::test {
namespace {

QString u8(const char* text) { return QString::fromUtf8(text); }

struct Layout {
  const char* name;
  int width;
  int height;
  bool landscape;
};
void PrintTo(const Layout& l, std::ostream* os) { *os << l.name; }
const Layout kLayouts[] = {{"landscape", 1280, 720, true}};

// The materials of the demo shop's main branch the drive weighs, with their prices.
constexpr const char* kMaterialA = "ทองแดงเส้นใหญ่";  // 285.00 a kilo
constexpr const char* kMaterialB = "เหล็กหนา";        // 12.00 a kilo
constexpr const char* kDeduction = "น้ำขัง";  // a tenth of the weight

// The last visible item of that name: a page that has just left may still hold one of the same name.
QQuickItem* shown(UiHarness& ui, const QString& name) {
  QQuickItem* found = nullptr;
  std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
    if (!item->isVisible()) return;
    if (item->objectName() == name) found = item;
    for (QQuickItem* c : item->childItems()) walk(c);
  };
  walk(ui.view().contentItem());
  return found;
}

bool waitFor(UiHarness& ui, const std::function<bool()>& done, int ms = 15000) {
  const bool ok = QTest::qWaitFor(done, ms);
  ui.waitForFrame();
  return ok;
}

QQuickItem* waitShown(UiHarness& ui, const QString& name, int ms = 15000) {
  QQuickItem* item = nullptr;
  if (!QTest::qWaitFor([&] { return (item = shown(ui, name)) != nullptr; }, ms)) return nullptr;
  return item;
}

class WeighingDrive : public ::testing::TestWithParam<Layout> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sim.start(0, dir.filePath(QStringLiteral("platform.sqlite"))));
    ASSERT_EQ(sim.storage().execute("INSERT INTO deduction_rules (account_id, name, type, volume) VALUES (1, ?, 'PERCENT', 10)",
                                    {u8(kDeduction)}), 1);
    QCoro::waitFor(KeyValueContainer::defaultContainer().write(QString::fromLatin1(ApiBaseUrlSetting::kKey),
                                                               toJson(sim.baseUrl().toString())));
    ApiClient::instance().setBaseUrl(sim.baseUrl());
    test::reportNetwork([] { return ConnectivityKind::Ethernet; });
    QCoro::waitFor(UserSessionRepository::instance().set(sim.createSession(QStringLiteral("DEMO"))));
    LandscapeImageService::changeLandscapeImageEnabled(GetParam().landscape);
    auto settings = SettingsRepository::instance(QStringLiteral("1"));
    QCoro::waitFor(settings->waitUntilDataStoresReady());
    QCoro::waitFor(settings->setLandscapeImageEnabled(GetParam().landscape));
    QCoro::waitFor(settings->setCameraEnabledOnWeigh(false));
    QCoro::waitFor(settings->setCustomWeighingCountdowngMode(true));
    QCoro::waitFor(settings->setCustomWeighingCountdowngTime(1));
    auto removed = KeyValueContainer::defaultContainer().remove(QString::fromLatin1(kWeighingToolsKey));
    ASSERT_TRUE(QTest::qWaitFor([] { return !KeyValueContainer::defaultContainer().read(QString::fromLatin1(kWeighingToolsKey)); }, 2000));
    SerialPorts::setBackend(std::make_unique<LinuxSerialBackend>(sys.sysRoot(), sys.devRoot()));
  }
  // The offline stores this case made: disposed at its end, before the process ends.
  OfflineFunctionalitiesRepository::Cache offlineStores;
  void TearDown() override {
    EXPECT_TRUE(QTest::qWaitFor([] { return MainController::backgroundWorkInProgress() == 0; }, 20000));
    for (const auto& store : offlineStores.instances()) QCoro::waitFor(store->dispose());
    test::forgetNetworkReport();
    SerialPorts::setBackend(nullptr);
  }

  QString png(const char* step) const {
    return QStringLiteral("weighing-drive-%1-%2").arg(QString::fromLatin1(step), QString::fromLatin1(GetParam().name));
  }

  QTemporaryDir dir;
  sim::PlatformSimulator sim;
  testing::FakeSysfs sys;
  // This fake computer's registry; never freed, since the registry keeps the scale service built on it.
  Usb* usb = new Usb();
};

TEST_P(WeighingDrive, TwoMaterialsSavedThenTheBillIssuedAndSummarised) {
  const Layout& layout = GetParam();
  tools::ScaleSimulator::Options options;
  options.weight = 12.34;
  options.intervalMs = 100;
  tools::ScaleSimulator scaleSim(options);
  ASSERT_TRUE(scaleSim.open());
  sys.addUsbPort("ttyUSB5", "0403", "6001", "Scale", "Moravel", "S1", "1-1.5", scaleSim.slavePath());

  // This fake computer's scale service, in the registry before the app starts, so every screen uses it.
  MockBluetooth::createValueStreamMarker();
  auto* utils = new DigitalWeightScaleUtils(*usb, MockBluetooth::instance(), true);
  Dependencies::instance().replace<IDigitalWeightScaleUtils>(utils, {.permanent = true});

  UiHarness ui;
  ASSERT_TRUE(ui.open(png("start"), layout.width, layout.height));
  Router& router = Router::instance();
  // With a signed-in session the start lands on the home screen.
  ASSERT_TRUE(waitFor(ui, [&] { return router.currentRoute() == QStringLiteral("/main"); }));
  ASSERT_TRUE(ui.waitUntilSettled());
  auto* home = Dependencies::instance().find<MainController>();
  ASSERT_NE(home, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([home] { return !home->loadingDialogVisible() && !home->isLoadingGatePending(); }, 20000));
  ASSERT_TRUE(QTest::qWaitFor([&ui] { return ui.findText(u8("กรุณารอสักครู่")) == nullptr; }, 10000));
  ASSERT_TRUE(ui.waitForFrame());
  ui.capture(png("home"));

  // The home screen started the scale service registered before the app: on this fake computer's ports.
  ASSERT_EQ(Dependencies::instance().find<IDigitalWeightScaleUtils>(), utils);
  ASSERT_TRUE(QTest::qWaitFor([this] { return usb->isSubscribed(); }, 3000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !utils->getUsbDevices().isEmpty(); }, SerialPorts::pollInterval + 3000));
  // The pty's adapter saved as the one default scale, as the scale editor stores it.
  const Json saved = {{"name", "Counter"}, {"connectionType", "Serial"},
                      {"serialNumbers", utils->getUsbDevices().at(0)->serialUuid().toStdString()},
                      {"productName", "Scale"}, {"baudRate", 9600}, {"dataBits", 8}, {"stopBits", 1.0},
                      {"parityBits", "None"}, {"newLine", "CR/LF"}, {"setDefault", true}};
  QCoro::waitFor(WeighingToolsRepository().saveWeighingTools({saved}));

  // The one-time weighing tile opens the weighing screen on the saved scale.
  ASSERT_TRUE(ui.click(waitShown(ui, QStringLiteral("menu_/weighing"))));
  ASSERT_TRUE(waitFor(ui, [&] { return router.currentRoute() == QStringLiteral("/weighing"); }));
  ASSERT_TRUE(ui.waitUntilSettled());
  WeighingController* w = Dependencies::instance().find<WeighingController>();
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(waitFor(ui, [&] { return w->isWeightScaleConnected() && w->weightScaleValue() == 12.34; }, 20000))
      << w->weightScaleValue();
  ui.capture(png("opened"));

  // Material A at a steady 12.34: saved after the countdown.
  ASSERT_TRUE(ui.click(waitShown(ui, QStringLiteral("materialPopularSwitch"))));
  ASSERT_TRUE(ui.click(waitShown(ui, QStringLiteral("materialTile_") + u8(kMaterialA))));
  ASSERT_TRUE(waitFor(ui, [&] { return w->productNameText() == u8(kMaterialA); }));
  ui.capture(png("material-a"));
  QQuickItem* saveItem = waitShown(ui, QStringLiteral("footerSaveItem"));
  ASSERT_NE(saveItem, nullptr);
  ASSERT_TRUE(waitFor(ui, [&] { return saveItem->property("active").toBool(); }));
  ASSERT_TRUE(ui.click(saveItem));
  ASSERT_TRUE(waitFor(ui, [&] { return w->countdownTicker()->running(); }, 5000)) << "the countdown dialog";
  ui.capture(png("countdown"));
  ASSERT_TRUE(waitFor(ui, [&] { return sim.storage().queryInteger("SELECT count(*) FROM sim_bill_lines WHERE deleted = 0") == 1; }, 20000));
  ASSERT_TRUE(waitFor(ui, [&] { return !w->isProcessing() && !w->isSubmitting() && w->weighingItemCount() == 2; }, 20000));
  ui.capture(png("saved-a"));

  // Material B weighing 5.00 with the 10 % deduction.
  scaleSim.setWeight(5.0);
  ASSERT_TRUE(waitFor(ui, [&] { return w->weightScaleValue() == 5.0; }, 20000)) << w->weightScaleValue();
  // After a save the grid is back on the popular materials; the switch shows every one again.
  EXPECT_NE(ui.findText(u8("นิยม")), nullptr);
  ASSERT_TRUE(ui.click(waitShown(ui, QStringLiteral("materialPopularSwitch"))));
  ASSERT_TRUE(ui.click(waitShown(ui, QStringLiteral("materialTile_") + u8(kMaterialB))));
  ASSERT_TRUE(waitFor(ui, [&] { return w->productNameText() == u8(kMaterialB); }));
  ASSERT_TRUE(ui.click(waitShown(ui, QStringLiteral("deductionCard"))));
  ui.capture(png("deductions"));
  ASSERT_TRUE(w->deductionPickerNames().contains(u8(kDeduction))) << w->deductionPickerNames().join(u',').toStdString() << " home " << home->weighingDeductions().size();
  ASSERT_TRUE(ui.click(waitShown(ui, QStringLiteral("deduction_") + u8(kDeduction))));
  ui.capture(png("material-b-deduction"));
  saveItem = waitShown(ui, QStringLiteral("footerSaveItemAt"));
  ASSERT_NE(saveItem, nullptr);
  ASSERT_TRUE(waitFor(ui, [&] { return saveItem->property("active").toBool(); }));
  ASSERT_TRUE(ui.click(saveItem));
  ASSERT_TRUE(waitFor(ui, [&] { return sim.storage().queryInteger("SELECT count(*) FROM sim_bill_lines WHERE deleted = 0") == 2; }, 20000));
  // The save keeps its guard a moment after the line is stored; a press before it is released is ignored.
  ASSERT_TRUE(waitFor(ui, [&] { return !w->isProcessing() && !w->isSubmitting() && w->weighingItemCount() == 3; }, 20000));
  ui.capture(png("saved-b"));

  // The bill's button counts the two saved items and asks for the confirmation.
  QQuickItem* issue = nullptr;
  ASSERT_TRUE(waitFor(ui, [&] { return (issue = ui.findText(u8("ออกบิล (2)"))) != nullptr && issue->isVisible(); }));
  ASSERT_TRUE(ui.click(issue));
  QQuickItem* confirm = nullptr;
  ASSERT_TRUE(waitFor(ui, [&] { return ui.findText(u8("ยืนยันออกบิล 2 รายการ")) != nullptr; }));
  ASSERT_TRUE(waitFor(ui, [&] { return (confirm = ui.findText(u8("ยืนยัน"))) != nullptr && confirm->isVisible(); }));
  QTest::qWait(400);  // the dialog's opening transition
  ASSERT_TRUE(ui.waitForFrame());
  ui.capture(png("confirm"));

  // The store holds the held bill of both lines, each at its weight less its deduction.
  EXPECT_EQ(sim.storage().queryInteger("SELECT count(*) FROM sim_bills"), 1);
  const Json lines = sim.storage().queryRows(
      "SELECT weight_in, deduct_volume, price FROM sim_bill_lines WHERE deleted = 0 ORDER BY position");
  ASSERT_EQ(lines.size(), 2u) << lines.dump();
  EXPECT_DOUBLE_EQ(lines[0].at("weight_in").get<double>(), 12.34);
  EXPECT_DOUBLE_EQ(lines[0].at("deduct_volume").get<double>(), 0.0);
  EXPECT_DOUBLE_EQ(lines[0].at("price").get<double>(), 285.0);
  EXPECT_DOUBLE_EQ(lines[1].at("weight_in").get<double>(), 5.0);
  EXPECT_DOUBLE_EQ(lines[1].at("deduct_volume").get<double>(), 0.5) << "a tenth of 5.00";
  EXPECT_DOUBLE_EQ(lines[1].at("price").get<double>(), 12.0);
  double sum = 0;
  for (const Json& l : lines)
    sum += roundDecimal((l.at("weight_in").get<double>() - l.at("deduct_volume").get<double>()) * l.at("price").get<double>(), 2);
  EXPECT_DOUBLE_EQ(roundDecimal(sum, 2), roundDecimal(12.34 * 285.0 + (5.0 - 0.5) * 12.0, 2));

  // Confirmed; the demo shop runs an activity, so the last question follows.
  ASSERT_TRUE(ui.click(confirm));
  QQuickItem* sure = nullptr;
  ASSERT_TRUE(waitFor(ui, [&] { return shown(ui, QStringLiteral("doubleCheckQuestion")) != nullptr; }, 20000));
  ASSERT_TRUE(waitFor(ui, [&] { return (sure = ui.findText(u8("ยืนยัน"))) != nullptr && sure->isVisible(); }));
  QTest::qWait(400);  // the dialog's opening transition
  ASSERT_TRUE(ui.waitForFrame());
  ui.capture(png("double-check"));
  ASSERT_TRUE(ui.click(sure));
  ASSERT_TRUE(waitFor(ui, [&] { return router.currentRoute() == QStringLiteral("/weighing-summary"); }, 30000))
      << router.currentRoute().toStdString();
  ASSERT_TRUE(ui.waitUntilSettled());
  ui.capture(png("summary"));

  // The summary's arguments carry the issued bill; the store agrees with its total.
  const QVariantMap args = router.arguments().toMap();
  EXPECT_EQ(args.value(QStringLiteral("mode")).toString(), QStringLiteral("summary"));
  ASSERT_EQ(args.value(QStringLiteral("report")).metaType(), QMetaType::fromType<Report>());
  const Report bill = args.value(QStringLiteral("report")).value<Report>();
  ASSERT_TRUE(bill.id.has_value());
  ASSERT_TRUE(bill.hasLines());
  EXPECT_EQ(bill.weighing->size(), 2);
  ASSERT_TRUE(bill.totalPrice.has_value());
  EXPECT_DOUBLE_EQ(*bill.totalPrice, roundDecimal(sum, 2));
  const Json stored = sim.storage().queryRow("SELECT id, success FROM sim_bills").value_or(Json());
  ASSERT_TRUE(stored.is_object());
  EXPECT_EQ(stored.at("id").get<qint64>(), *bill.id);
  EXPECT_EQ(stored.at("success").get<qint64>(), 1) << "issued, no longer held";
  EXPECT_TRUE(ui.qmlWarnings().isEmpty()) << ui.qmlWarnings().join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Layouts, WeighingDrive, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantora::test
