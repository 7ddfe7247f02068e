// The in/out list's one-time vehicle weighing driven in a real window against the simulator's demo shop, in
// both layouts: the scale stand-in on a pty is the saved default scale, the car and its material are given,
// the item is saved and the bill issued; its final save lands on the bill detail, whose Print leads to the
// summary.
#include <gtest/gtest.h>

#include <QPointer>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>
#include <nlohmann/json.hpp>

#include "app/core/dependencies.h"
#include "app/core/json.h"
#include "app/core/router.h"
#include "app/middleware/api/api_client.h"
#include "app/middleware/bluetooth/mock_bluetooth.h"
#include "app/middleware/serial/serial_backend_linux.h"
#include "app/middleware/serial/serial_test_support.h"
#include "app/middleware/serial/usb.h"
#include "app/modules/main/controllers/main_controller.h"
#include "app/modules/report/models/report.h"
#include "app/modules/weighing/controllers/text_field_model.h"
#include "app/modules/weighing/controllers/weighing_controller.h"
#include "app/modules/weighing/controllers/scale_feed.h"
#include "app/modules/weighing_detail/controllers/weighing_detail_controller.h"
#include "app/shared/repositories/api_base_url_setting.h"
#include "app/shared/repositories/key_value_container.h"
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
#include "ui/screen_geometry.h"

namespace vantora::test::in_out_drive_test {
namespace {

QString u8(const char* text) { return QString::fromUtf8(text); }

constexpr const char* kInOutMaterial = "ทองแดงเส้นใหญ่";  // bookmarked by the demo shop

class InOutDrive : public ::testing::TestWithParam<ScreenLayout> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sim.start(0, dir.filePath(QStringLiteral("platform.sqlite"))));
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
    QCoro::waitFor(settings->setCustomWeighingCountdowngMode(false));
    QCoro::waitFor(KeyValueContainer::defaultContainer().remove(QString::fromLatin1(kWeighingToolsKey)));
    SerialPorts::setBackend(std::make_unique<LinuxSerialBackend>(sys.sysRoot(), sys.devRoot()));
  }
  void TearDown() override {
    EXPECT_TRUE(QTest::qWaitFor([] { return MainController::backgroundWorkInProgress() == 0; }, 20000));
    test::forgetNetworkReport();
    SerialPorts::setBackend(nullptr);
  }
  QString png(const char* step) const {
    return QStringLiteral("weighing-detail-in-out-drive-%1-%2").arg(QString::fromLatin1(step), QString::fromLatin1(GetParam().name));
  }

  // The signed-in start on the home screen with the scale stand-in saved as the default scale.
  void openHome(UiHarness& ui, tools::ScaleSimulator& scaleSim) {
    ASSERT_TRUE(scaleSim.open());
    sys.addUsbPort("ttyUSB5", "0403", "6001", "Scale", "Moravel", "S1", "1-1.5", scaleSim.slavePath());
    MockBluetooth::createValueStreamMarker();
    utils = new DigitalWeightScaleUtils(*usb, MockBluetooth::instance(), true);
    Dependencies::instance().replace<IDigitalWeightScaleUtils>(utils, {.permanent = true});
    ASSERT_TRUE(ui.open(png("start"), GetParam().width, GetParam().height));
    Router& router = Router::instance();
    ASSERT_TRUE(ui.waitUntil([&] { return router.currentRoute() == QStringLiteral("/main"); }));
    home = Dependencies::instance().find<MainController>();
    ASSERT_NE(home, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !home->loadingDialogVisible() && !home->isLoadingGatePending(); }, 20000));
    // The first start's download dialog goes before a tile takes a tap.
    ASSERT_TRUE(QTest::qWaitFor([&ui] { return ui.findText(u8("กรุณารอสักครู่")) == nullptr; }, 20000));
    ASSERT_TRUE(ui.waitForFrame());
    ASSERT_TRUE(QTest::qWaitFor([this] { return usb->isSubscribed(); }, 3000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !utils->getUsbDevices().isEmpty(); }, SerialPorts::pollInterval + 3000));
    const Json saved = {{"name", "Counter"}, {"connectionType", "Serial"},
                        {"serialNumbers", utils->getUsbDevices().at(0)->serialUuid().toStdString()},
                        {"productName", "Scale"}, {"baudRate", 9600}, {"dataBits", 8}, {"stopBits", 1.0},
                        {"parityBits", "None"}, {"newLine", "CR/LF"}, {"setDefault", true}};
    QCoro::waitFor(WeighingToolsRepository().saveWeighingTools({saved}));
    ASSERT_TRUE(ui.waitUntilSettled());
  }

  // The material as each layout offers it (landscape's grid of every material, portrait's picker).
  void pickMaterial(UiHarness& ui, const char* name) {
    if (GetParam().landscape) {
      if (!ui.lastShown(QStringLiteral("materialTile_") + u8(name)))
        ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("materialPopularSwitch"))));
      ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("materialTile_") + u8(name))));
    } else {
      if (!ui.lastShown(QStringLiteral("materialPicker"))) ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("materialSection"))));
      ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("materialPickerItem_") + u8(name))));
    }
    ASSERT_TRUE(ui.waitUntil([&] { return w->productNameText() == u8(name); })) << w->productNameText().toStdString();
  }

  QTemporaryDir dir;
  sim::PlatformSimulator sim;
  testing::FakeSysfs sys;
  Usb* usb = new Usb();  // kept by the registry's scale service, never freed
  DigitalWeightScaleUtils* utils = nullptr;
  MainController* home = nullptr;
  WeighingController* w = nullptr;
};

TEST_P(InOutDrive, AOneTimeVehicleWeighingLandsOnTheBillDetailAndPrintsItsSummary) {
  tools::ScaleSimulator::Options steady;
  steady.weight = 12.34;
  steady.intervalMs = 100;
  tools::ScaleSimulator scaleSim(steady);
  UiHarness ui;
  ASSERT_NO_FATAL_FAILURE(openHome(ui, scaleSim));
  Router& router = Router::instance();

  // The in/out list (its home tile is the list's own case) and its kinds: "ชั่งรถครั้งเดียว" opens the weighing
  // screen for a vehicle weighed in and out.
  router.push(QStringLiteral("/weighing-in-out"));
  ASSERT_TRUE(ui.waitUntil([&] { return router.currentRoute() == QStringLiteral("/weighing-in-out"); }));
  ASSERT_TRUE(ui.waitUntilSettled());
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("inOutTypesButton"))));
  QQuickItem* kind = nullptr;
  ASSERT_TRUE(ui.waitUntil([&] { return (kind = ui.findText(u8("ชั่งรถครั้งเดียว"))) != nullptr && kind->isVisible(); }));
  ASSERT_TRUE(ui.waitUntilSettled());
  ASSERT_TRUE(ui.click(kind));
  ASSERT_TRUE(ui.waitUntil([&] { return router.currentRoute() == QStringLiteral("/weighing"); }));
  ASSERT_TRUE(ui.waitUntilSettled());
  w = Dependencies::instance().find<WeighingController>();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->weighingType(), ReportWeighType::IN_OUT_ONLY);
  ASSERT_TRUE(ui.waitUntil([&] { return w->isWeightScaleConnected() && w->scaleFeed()->weightScaleValue() == 12.34; }, 20000))
      << w->scaleFeed()->weightScaleValue();

  // The car's plate in its field (the keypads are the vehicle screens' cases), the material; the item is saved.
  w->carNumberController()->setText(u8("กข 1234"));
  ASSERT_NO_FATAL_FAILURE(pickMaterial(ui, kInOutMaterial));
  // One vehicle, one item: the save button saves the bill whole; its questions are answered "ยืนยัน".
  QQuickItem* save = ui.waitShown(GetParam().landscape ? QStringLiteral("saveButton") : QStringLiteral("footerSave"));
  ASSERT_NE(save, nullptr);
  ASSERT_TRUE(ui.waitUntil([&] { return w->footerSaveEnabled(); }));
  ASSERT_TRUE(ui.waitUntilSettled());
  ASSERT_TRUE(ui.click(save));
  ASSERT_TRUE(ui.waitUntil([&] {
    if (router.currentRoute() == QStringLiteral("/weighing-detail")) return true;
    // The settling runs the event loop, which may take the question away: the button is looked at again.
    QPointer<QQuickItem> yes = ui.findText(u8("ยืนยัน"));
    if (yes && yes->isVisible() && ui.waitUntilSettled() && yes && yes->isVisible()) ui.click(yes);
    return false;
  }, 60000)) << router.currentRoute().toStdString();
  EXPECT_EQ(router.stack().mid(router.stack().size() - 2), (QStringList{QStringLiteral("/main"), QStringLiteral("/weighing-detail")}))
      << "pushed above the home: " << router.stack().join(u' ').toStdString();
  ASSERT_TRUE(ui.waitUntilSettled());
  auto* detail = Dependencies::instance().find<WeighingDetailController>();
  ASSERT_NE(detail, nullptr);
  const Json stored = sim.storage().queryRows("SELECT code FROM sim_bills WHERE deleted = 0");
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(detail->currentReport()->code.value_or(QString()).toStdString(), stored[0]["code"].get<std::string>());
  EXPECT_EQ(detail->currentReport()->weighingType, QStringLiteral("IN_OUT_ONLY"));
  ui.capture(png("detail"));
  const std::optional<QString> code = detail->currentReport()->code;

  // Print: the summary in the detail's place, with the bill.
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("detailPrintButton"))));
  ASSERT_TRUE(ui.waitUntil([&] { return router.currentRoute() == QStringLiteral("/weighing-summary"); }, 30000));
  EXPECT_EQ(router.stack().mid(router.stack().size() - 2), (QStringList{QStringLiteral("/main"), QStringLiteral("/weighing-summary")}));
  const QVariantMap a = router.arguments().toMap();
  EXPECT_EQ(a.value(QStringLiteral("mode")).toString(), QStringLiteral("summary"));
  EXPECT_EQ(a.value(QStringLiteral("report")).value<Report>().code, code);
  ASSERT_TRUE(ui.waitUntilSettled());
}

INSTANTIATE_TEST_SUITE_P(Layouts, InOutDrive, ::testing::ValuesIn(kPortraitAndLandscape),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantora::test::in_out_drive_test
