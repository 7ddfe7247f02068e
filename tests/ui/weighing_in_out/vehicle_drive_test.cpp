// Vehicles weighed without material, the way a shop hand does it, in a real window over the simulator's demo
// shop, a scale simulator on a pty as the saved default scale and a printer stand-in on loopback. The in/out
// list opens from the home's tile; the kinds of vehicle weighing start from its dialog. In/out weigh-ins
// are parked on the device and listed; a tap weighs one vehicle out, its ticket prints on the stand-in as
// shown, and that vehicle's entries go while the others stay. The landscape right panel's car and truck
// lists, and the truck pickers asking about a truck that is already waiting.
#include <gtest/gtest.h>

#include <QPointer>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <nlohmann/json.hpp>

#include "app/core/dependencies.h"
#include "app/core/json.h"
#include "app/core/router.h"
#include "app/middleware/bluetooth/mock_bluetooth.h"
#include "app/middleware/serial/serial_backend_linux.h"
#include "app/middleware/serial/serial_test_support.h"
#include "app/middleware/serial/usb.h"
#include "app/modules/main/controllers/main_controller.h"
#include "app/modules/weighing/controllers/vehicle_search_menus.h"
#include "app/modules/weighing/controllers/weighing_controller.h"
#include "app/modules/weighing/controllers/scale_feed.h"
#include "app/modules/weighing_in_out/controllers/weighing_in_out_controller.h"
#include "app/modules/weighing_summary/controllers/weighing_summary_controller.h"
#include "app/modules/weighing_summary/views/receipt_area_item.h"
#include "app/modules/weighing_summary/views/receipt_layout.h"
#include "app/modules/weighing_summary/views/receipt_painter.h"
#include "app/shared/repositories/key_value_container.h"
#include "app/shared/repositories/printer_tools_repository.h"
#include "app/shared/repositories/settings_repository.h"
#include "app/shared/repositories/weighing_summary_list.h"
#include "app/shared/repositories/weighing_tools_repository.h"
#include "app/shared/utils/printer_util.h"
#include "app/shared/utils/scale/digital_weight_scale_utils.h"
#include "printer_connection/printer_manager.h"
#include "printer_stand_in.h"
#include "scale_simulator.h"
#include "simulator/core/seed_sets.h"
#include "simulator/platform_simulator.h"
#include "support/printer_test_support.h"
#include "support/ui_harness.h"
#include "ui/screen_geometry.h"
#include "ui/signed_in_screens.h"

namespace vantora::test::vehicle_drive_test {
namespace {

// Button labels reach the helpers as `const char*` variables, which QStringLiteral cannot take, so
// the Thai text is decoded from UTF-8 at run time.
QString u8(const char* text) { return QString::fromUtf8(text); }

const QString kInOut = QStringLiteral("/weighing-in-out");

// The entries parked on the device, each as "<vehicle>@<weigh-in>".
QStringList parkedVehicles() {
  // Entries keep the order in which they are stored, so a comparison with the result checks the
  // order of parking as well as the content.
  QStringList out;
  for (const QVariant& v : storedWeighingSummaryList()) {
    const WeighingSummaryEntry e = WeighingSummaryEntry::fromVariant(v.toMap());
    // The weight is written without decimals: plate 1111 at 8200 becomes "1111@8200", and an entry
    // without a vehicle keeps only the part from the at sign, as "@3100".
    out << e.vehicleKey() + QLatin1Char('@') + QString::number(e.weighingIn, 'f', 0);
  }
  return out;
}

// The helpers build on each other: openHome, then openInOutFromHome, then startKind or the add
// button with waitWeighing, then typePlate and pressSave. A fatal assertion only returns from the
// helper it stands in, so callers wrap each helper in ASSERT_NO_FATAL_FAILURE to stop the test
// itself.
class VehicleDrive : public SignedInScreens {
 protected:
  void SetUp() override {
    SignedInScreens::SetUp();
    // A fatal failure in the base only ends the base's own SetUp. Without this check the lines
    // below would run on a half-prepared fixture.
    if (HasFatalFailure()) return;
    auto settings = SettingsRepository::instance(QStringLiteral("1"));
    // The stores have to be ready before the settings below are written to them.
    QCoro::waitFor(settings->waitUntilDataStoresReady());
    // The in/out tile asks for the steadiness countdown and a saved serial scale.
    QCoro::waitFor(settings->setCustomWeighingCountdowngMode(true));
    QCoro::waitFor(settings->setCustomWeighingCountdowngTime(1));
    QCoro::waitFor(settings->setCameraEnabledOnWeigh(false));
    // The default container can carry values from an earlier test. With these three keys gone, a
    // test starts with no saved scale, no parked weigh-ins and no printer, which the checks on
    // exact parked entries and on an empty list rely on.
    QCoro::waitFor(KeyValueContainer::defaultContainer().remove(QString::fromLatin1(kWeighingToolsKey)));
    QCoro::waitFor(KeyValueContainer::defaultContainer().remove(QString::fromLatin1(kWeighingSummaryListKey)));
    QCoro::waitFor(KeyValueContainer::defaultContainer().remove(QString::fromLatin1(PrinterToolsRepository::kPrinterTools)));
    // Serial ports are now looked up under the fake device tree instead of the machine's own. This
    // has to be in place before openHome waits for the scale to be found.
    SerialPorts::setBackend(std::make_unique<LinuxSerialBackend>(sys.sysRoot(), sys.devRoot()));
  }
  void TearDown() override {
    QCoro::waitFor(PrinterManager::instance().disconnect(PrinterType::network));
    SignedInScreens::TearDown();
    // The backend was built on the roots of `sys`, which is destroyed after TearDown. It is
    // replaced only after the base has taken its part down.
    SerialPorts::setBackend(nullptr);
    QCoro::waitFor(KeyValueContainer::defaultContainer().remove(QString::fromLatin1(kWeighingSummaryListKey)));
    QCoro::waitFor(KeyValueContainer::defaultContainer().remove(QString::fromLatin1(kWeighingToolsKey)));
  }

  // The app on the home screen with the scale simulator as this computer's saved default scale.
  void openHome(UiHarness& ui, const char* start) {
    const ScreenLayout& layout = GetParam();
    // The pty has to be open first, because the fake USB port added next points at its slave path.
    ASSERT_TRUE(scaleSim.open());
    sys.addUsbPort("ttyUSB5", "0403", "6001", "Scale", "Moravel", "S1", "1-1.5", scaleSim.slavePath());
    MockBluetooth::createValueStreamMarker();
    utils = new DigitalWeightScaleUtils(*usb, MockBluetooth::instance(), true);
    // Registered before the window opens, so that the app's screens look up this service, built on
    // the fake registry, when they ask for the scale.
    Dependencies::instance().replace<IDigitalWeightScaleUtils>(utils, {.permanent = true});
    ASSERT_TRUE(ui.open(png(start), layout.width, layout.height));
    home = shop.showHome(ui);
    ASSERT_NE(home, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([this] { return usb->isSubscribed(); }, 3000));
    // A new port is noticed by polling, so almost a full interval can pass before it is listed;
    // the limit is that interval plus 3 seconds. The saved scale below reads the first device, so
    // the list must not be empty by then.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !utils->getUsbDevices().isEmpty(); }, SerialPorts::pollInterval + 3000));
    // The saved tool is tied to the port by the serial id the service itself reports, so this can
    // only be built once the device has been listed.
    const Json saved = {{"name", "Gate"}, {"connectionType", "Serial"},
                        {"serialNumbers", utils->getUsbDevices().at(0)->serialUuid().toStdString()},
                        {"productName", "Scale"}, {"baudRate", 9600}, {"dataBits", 8}, {"stopBits", 1.0},
                        {"parityBits", "None"}, {"newLine", "CR/LF"}, {"setDefault", true}};
    QCoro::waitFor(WeighingToolsRepository().saveWeighingTools({saved}));
  }

  // The home's in/out tile, tapped, and the list loaded.
  void openInOutFromHome(UiHarness& ui) {
    ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("menu_/weighing-in-out"))));
    ASSERT_TRUE(openedRoute(kInOut)) << Router::instance().currentRoute().toStdString();
    waitListed(ui);
  }
  void waitListed(UiHarness& ui) {
    ASSERT_TRUE(ui.waitUntil([&] { return Dependencies::instance().isRegistered<WeighingInOutController>(); }));
    // Looked up again on each visit, since a return from weighing can bring a new list with a new
    // controller, and a pointer kept from the earlier visit would then be stale.
    list = Dependencies::instance().find<WeighingInOutController>();
    ASSERT_NE(list, nullptr);
    // The entries are counted and tapped right after this, so the load has to be over and the view
    // at rest.
    ASSERT_TRUE(ui.waitUntil([&] { return !list->isLoading(); }, 20000));
    ASSERT_TRUE(ui.waitUntilSettled());
  }

  // A choice of the list's dialog of vehicle weighing kinds; the weighing screen on the scale's `weight`.
  void startKind(UiHarness& ui, const char* choice, double weight) {
    // Set before the weighing screen opens; waitWeighing then waits until this value has come
    // through the feed.
    scaleSim.setWeight(weight);
    ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("inOutTypesButton"))));
    QQuickItem* item = nullptr;
    // The text can be found before the dialog shows it, so being visible is part of the condition.
    ASSERT_TRUE(ui.waitUntil([&] { return (item = ui.findText(u8(choice))) != nullptr && item->isVisible(); }));
    ASSERT_TRUE(ui.waitUntilSettled());
    // Found afresh once the dialog is at rest, instead of tapping the item seen while it was still
    // opening.
    ASSERT_TRUE(ui.click(ui.findText(u8(choice))));
    waitWeighing(ui, weight);
  }
  void waitWeighing(UiHarness& ui, double weight) {
    ASSERT_TRUE(openedRoute(QStringLiteral("/weighing")));
    ASSERT_TRUE(ui.waitUntilSettled());
    w = Dependencies::instance().find<WeighingController>();
    ASSERT_NE(w, nullptr);
    // The comparison is exact on purpose: a reading left from the previous weight, such as 9100
    // while 4500 is expected, keeps the wait going. A connected scale alone would not show that
    // the new weight has arrived.
    ASSERT_TRUE(ui.waitUntil([&] { return w->isWeightScaleConnected() && w->scaleFeed()->weightScaleValue() == weight; }, 20000))
        << w->scaleFeed()->weightScaleValue();
  }

  // The plate typed on the vehicle keypad of the layout (digits only).
  void typePlate(UiHarness& ui, const QString& digits) {
    const bool landscape = GetParam().landscape;
    // The two layouts name the plate field differently, and tapping it is what brings up the
    // keypad used below.
    ASSERT_TRUE(ui.click(ui.waitShown(landscape ? QStringLiteral("carCard") : QStringLiteral("carNumberSection"))));
    for (const QChar c : digits) {
      const int d = c.digitValue();
      // Landscape keys are named by their digit, portrait keys by position, with 1 first and 0
      // last: digit 1 gives (1 + 9) % 10 = 0, digit 9 gives 8 and digit 0 gives 9. Anything but a
      // digit has the value -1 and would select a wrong key, so `digits` must hold digits only.
      const QString key = landscape ? QStringLiteral("padKey%1").arg(d) : QStringLiteral("keypadDigit_%1").arg((d + 9) % 10);
      ASSERT_TRUE(ui.click(ui.waitShown(key))) << key.toStdString();
    }
    // Checked on the controller, which holds the plate that will be saved, so a lost or doubled
    // tap shows up here and not later on the ticket.
    ASSERT_TRUE(ui.waitUntil([&] { return w->carNumberController()->text() == digits; }))
        << w->carNumberController()->text().toStdString();
  }

  void pressSave(UiHarness& ui) {
    const QString name = GetParam().landscape ? QStringLiteral("saveButton") : QStringLiteral("footerSave");
    // A tap on a disabled button would simply be lost. What follows the save differs by kind of
    // weighing, so callers wait for the next route themselves.
    ASSERT_TRUE(ui.waitUntil([&] { return w->isSaveButtonEnabled(); })) << "the save button stays disabled";
    ASSERT_TRUE(ui.click(ui.waitShown(name)));
  }

  // An in/out weigh-in without material of plate `digits` at `weight`, back on the list.
  void weighIn(UiHarness& ui, const QString& digits, double weight) {
    // Counted before the weighing, because entries may already be parked: with the nameless entry
    // there first, three weigh-ins take the count from 1 to 4.
    const qsizetype before = storedWeighingSummaryList().size();
    ASSERT_NO_FATAL_FAILURE(startKind(ui, "ชั่งเข้าออกไม่ระบุสินค้า*", weight));
    // The stored type tells the kinds apart: 3 is in/out without material, 2 a one-time weighing
    // without material, and 0 the standard in/out weighing.
    EXPECT_EQ(home->storedOneTimeType(), 3);
    ASSERT_NO_FATAL_FAILURE(typePlate(ui, digits));
    ASSERT_NO_FATAL_FAILURE(pressSave(ui));
    // Written as a condition and not an assertion, so that a picture of the screen that stayed
    // open is taken before the test stops.
    if (!openedRoute(kInOut)) {
      ui.capture(png("vehicle-drive-not-parked"));
      FAIL() << "still on " << Router::instance().currentRoute().toStdString();
    }
    // The store is checked first and the list on screen afterwards. waitListed has to come between
    // them, since it fetches the controller of the list now open.
    ASSERT_TRUE(ui.waitUntil([&] { return storedWeighingSummaryList().size() == before + 1; }));
    ASSERT_NO_FATAL_FAILURE(waitListed(ui));
    ASSERT_TRUE(ui.waitUntil([&] { return list->weighingSummaryList().size() == before + 1; }));
  }

  // The row of the pending no-product list showing `vehicle` (newest first); null when none does.
  QQuickItem* noProductRow(UiHarness& ui, const QString& vehicle, int nth = 0) {
    // Rows are numbered from 0 without gaps, so the first missing one ends the search. At most ten
    // are looked at.
    for (int i = 0; i < 10; ++i) {
      QQuickItem* row = ui.lastShown(QStringLiteral("inOutNoProduct_%1").arg(i));
      if (!row) break;
      QQuickItem* label = row->findChild<QQuickItem*>(QStringLiteral("noProductVehicle"));
      // `nth` is lowered only when the vehicle matches, thanks to the short-circuit. With nth = 1
      // and two rows for 1111, the first match lowers it to 0 and the second is returned, which is
      // the older weigh-in. An empty `vehicle` matches the entry without one.
      if (label && label->property("text").toString() == vehicle && nth-- == 0) return row;
    }
    return nullptr;
  }

  // A finger's swipe over `row` from its right end towards its left.
  void swipeLeft(UiHarness& ui, QQuickItem* row) {
    // The press lands 10 pixels inside the right edge at half height, so that it hits the row and
    // not its border.
    const QPointF right = row->mapToScene(QPointF(row->width() - 10, row->height() / 2));
    const QPoint from = right.toPoint();
    const int distance = int(row->width() * 0.7);
    QTest::mousePress(&ui.view(), Qt::LeftButton, {}, from);
    // Ten small moves 16 ms apart make this a drag instead of a jump. For a row 400 wide the
    // distance is 280, in steps of 28. Multiplying before dividing makes the last move land on the
    // full distance even when it is no multiple of ten.
    for (int step = 1; step <= 10; ++step) QTest::mouseMove(&ui.view(), from - QPoint(step * distance / 10, 0), 16);
    QTest::mouseRelease(&ui.view(), Qt::LeftButton, {}, from - QPoint(distance, 0), 16);
  }

  // The stand-in as this computer's default receipt printer.
  void savePrinter() {
    ASSERT_TRUE(printer.listen(QHostAddress(QStringLiteral("127.0.0.50"))));
    TcpPrinterConnector::instance().setPrinterPort(printer.port());
    const auto saved = parseJson(std::string(R"([{"name":"หน้าร้าน","connectionType":"Ethernet","address":"127.0.0.50",)"
                                             R"("paperSize":"72mm","setDefault":true}])"));
    ASSERT_TRUE(saved);
    QCoro::waitFor(PrinterToolsRepository().savePrinterTool(*saved));
  }

  static tools::ScaleSimulator::Options steadyScale() {
    tools::ScaleSimulator::Options options;
    // Tests that open the weighing screen with the add button never set a weight; they wait for
    // exactly this value.
    options.weight = 12.34;
    options.intervalMs = 100;
    return options;
  }

  testing::FakeSysfs sys;
  tools::ScaleSimulator scaleSim{steadyScale()};
  // This fake computer's registry; never freed, since the registry keeps the scale service built on it.
  Usb* usb = new Usb();
  // Handed to the dependency registry in openHome and kept here only to read the device list. It
  // is null until then.
  DigitalWeightScaleUtils* utils = nullptr;
  LoopbackOnlyGuard guard;
  printersim::PrinterStandIn printer;
  // `home`, `list` and `w` are borrowed from the running app and are filled by openHome,
  // waitListed and waitWeighing. They are null before that, and `w` must not be used once its
  // weighing screen has closed.
  MainController* home = nullptr;
  WeighingInOutController* list = nullptr;
  WeighingController* w = nullptr;
};

// Four entries are parked, one vehicle is weighed out, and the same ticket is followed from the
// screen to the printed page. The nameless entry and plate 2222 are there to show that only the
// entries of the vehicle weighed out disappear.
TEST_P(VehicleDrive, InOutWeighInsAreParkedAndOneVehicleIsWeighedOutPrintedAndRemoved) {
  UiHarness ui;
  ASSERT_NO_FATAL_FAILURE(savePrinter());
  ASSERT_NO_FATAL_FAILURE(openHome(ui, "vehicle-drive-start"));
  // An entry the manual bill screen parked without any vehicle.
  WeighingSummaryEntry nameless;
  nameless.weighingIn = 3100;
  nameless.timestamp = QStringLiteral("2026-01-01T06:45:00.000");
  // Put straight into the store before the list opens, so the first load already finds it. It
  // therefore comes first in parkedVehicles.
  QCoro::waitFor(appendWeighingSummaryEntry(nameless));
  ASSERT_NO_FATAL_FAILURE(openInOutFromHome(ui));
  ASSERT_NE(noProductRow(ui, QString()), nullptr);

  // Plate A twice and plate B once, each weighed in from the list's dialog and listed on return.
  ASSERT_NO_FATAL_FAILURE(weighIn(ui, QStringLiteral("1111"), 8200));
  ASSERT_NE(noProductRow(ui, QStringLiteral("1111")), nullptr) << "listed after its weigh-in";
  ASSERT_NO_FATAL_FAILURE(weighIn(ui, QStringLiteral("1111"), 8300));
  ASSERT_NO_FATAL_FAILURE(weighIn(ui, QStringLiteral("2222"), 9100));
  // The store lists the oldest first, while the screen, checked next, shows the newest first.
  EXPECT_EQ(parkedVehicles(), (QStringList{QStringLiteral("@3100"), QStringLiteral("1111@8200"), QStringLiteral("1111@8300"),
                                           QStringLiteral("2222@9100")}));
  const auto rowTop = [&](const QString& vehicle, int nth = 0) {
    QQuickItem* row = noProductRow(ui, vehicle, nth);
    return row ? row->mapToScene({0, 0}).y() : -1.0;
  };
  // The y coordinate grows downwards, so a smaller top means higher in the list.
  EXPECT_LT(rowTop(QStringLiteral("2222")), rowTop(QStringLiteral("1111"))) << "the newest first";
  // Index 1 picks the older of the two rows for 1111, the one weighed in at 8200.
  EXPECT_LT(rowTop(QStringLiteral("1111"), 1), rowTop(QString())) << "the oldest last";
  ui.capture(png("widget-pending-vehicles"));

  // The newer weigh-in of A weighed out lighter: its ticket at once, nothing asked.
  scaleSim.setWeight(4500);
  // Without an index the topmost row of 1111 is tapped, the weigh-in at 8300. The net weight
  // further down confirms the choice: 8300 - 4500 = 3800, where the older entry would give 3700.
  ASSERT_TRUE(ui.click(noProductRow(ui, QStringLiteral("1111"))));
  ASSERT_NO_FATAL_FAILURE(waitWeighing(ui, 4500));
  EXPECT_EQ(home->weighingType(), ReportWeighType::OUT);
  EXPECT_EQ(home->storedOneTimeType(), 3);
  // Nobody typed the plate this time; it has to come from the tapped entry.
  EXPECT_EQ(w->carNumberController()->text(), QStringLiteral("1111"));
  ui.capture(png("vehicle-drive-weigh-out"));
  ASSERT_NO_FATAL_FAILURE(pressSave(ui));
  ASSERT_TRUE(openedRoute(QStringLiteral("/weighing-summary_car")));
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_EQ(Router::instance().stack().back(), QStringLiteral("/weighing-summary_car"));
  EXPECT_FALSE(Router::instance().stack().contains(QStringLiteral("/weighing"))) << "the ticket replaced the weighing screen";
  // Read without waiting: once the ticket is open, the entries must already be gone from the
  // store.
  EXPECT_EQ(parkedVehicles(), (QStringList{QStringLiteral("@3100"), QStringLiteral("2222@9100")}))
      << "both weigh-ins of A went, B and the nameless entry stay";

  auto* area = qobject_cast<ReceiptAreaItem*>(ui.waitShown(QStringLiteral("receiptArea:unspecified_product")));
  ASSERT_NE(area, nullptr);
  ASSERT_NE(area->source(), nullptr);
  // This points into the layout held by the item's source, so it is only good while the ticket is
  // on screen.
  const ReceiptLayout* shown = area->source()->receiptArea(area->areaKey());
  ASSERT_NE(shown, nullptr);
  ASSERT_NE(shown->find(QStringLiteral("net")), nullptr);
  EXPECT_EQ(shown->find(QStringLiteral("net"))->text, QStringLiteral("3,800.00")) << "8,300 in, 4,500 out";
  // The single weights are printed with one decimal and no thousands separator, unlike the net
  // weight with its two decimals and comma.
  EXPECT_EQ(shown->find(QStringLiteral("in"))->text, QStringLiteral("8300.0"));
  EXPECT_EQ(shown->find(QStringLiteral("out"))->text, QStringLiteral("4500.0"));
  EXPECT_TRUE(shown->find(QStringLiteral("out.label"))->text.startsWith(u8("ชั่งออก"))) << "the weigh-out row";
  EXPECT_TRUE(shown->hasText(QStringLiteral("1111")));
  ui.capture(png("weighing-summary_car-type3"));

  // Printed on the stand-in: each page is the ticket as shown (its edit marks are the screen's alone),
  // after the print threshold. The page may leave once printed, so the ticket is taken now.
  ReceiptLayout ticket = *shown;
  std::erase_if(ticket.items, [](const ReceiptItem& item) { return item.role.endsWith(QStringLiteral(".edit")); });
  // A QPointer turns null by itself when the controller is destroyed. The ticket screen may close
  // after printing, and the waits below still ask about it.
  QPointer<WeighingSummaryController> summary = Dependencies::instance().find<WeighingSummaryController>();
  ASSERT_FALSE(summary.isNull());
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("printEndButton"))));
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("pickerOk"), 20000)));
  // On a timeout the picture and the print status are gathered before failing, as the bare
  // condition would not tell where printing stopped.
  if (!ui.waitUntil([&] { return !printer.pages().empty(); }, 30000)) {
    ui.capture(png("vehicle-drive-not-printed"));
    FAIL() << "nothing printed; print status " << (summary.isNull() ? -1 : summary->printStatus()) << " on "
           << Router::instance().currentRoute().toStdString() << ", picker still shown: "
           << (ui.lastShown(QStringLiteral("pickerOk")) != nullptr);
  }
  // The first page can arrive before the job is over. Either print status 3 or a controller that
  // is already gone counts as finished.
  ASSERT_TRUE(ui.waitUntil([&] { return summary.isNull() || summary->printStatus() == 3; }, 30000));
  EXPECT_FALSE(printer.decodeFailed());
  for (const QImage& page : printer.pages()) {
    // The expected picture is made at the width of the page received, so the comparison does not
    // assume a width in dots.
    const QImage expected = PrinterUtil::toRaster(paintReceipt(ticket), page.width());
    // A page may be longer than the ticket but not shorter; only the part the ticket covers is
    // compared.
    ASSERT_GE(page.height(), expected.height());
    // QImage does not treat images of different formats as equal, so the cropped page is first
    // converted to the expected format.
    EXPECT_EQ(page.copy(0, 0, page.width(), expected.height()).convertToFormat(expected.format()), expected);
    page.save(ui.screenshotPath(png("vehicle-drive-printed")));
  }
  EXPECT_EQ(parkedVehicles(), (QStringList{QStringLiteral("@3100"), QStringLiteral("2222@9100")}));

  // Back on the list: the entry without vehicle goes alone by a swipe and its question.
  if (Router::instance().currentRoute() != kInOut) Router::instance().popUntil({kInOut});
  ASSERT_TRUE(openedRoute(kInOut));
  ASSERT_NO_FATAL_FAILURE(waitListed(ui));
  ASSERT_TRUE(ui.waitUntil([&] { return list->weighingSummaryList().size() == 2; }));
  EXPECT_EQ(noProductRow(ui, QStringLiteral("1111")), nullptr);
  QQuickItem* nameRow = noProductRow(ui, QString());
  ASSERT_NE(nameRow, nullptr);
  swipeLeft(ui, nameRow);
  QQuickItem* ok = nullptr;
  ASSERT_TRUE(ui.waitUntil([&] { return ui.findText(u8("คุณต้องการลบรายการชั่งหรือไม่?")) != nullptr; }));
  // The question is left to finish opening before its button is looked up, so that the tap does
  // not hit a moving target.
  ASSERT_TRUE(ui.waitUntilSettled());
  ASSERT_TRUE(ui.waitUntil([&] { return (ok = ui.findText(u8("ตกลง"))) != nullptr && ok->isVisible(); }));
  ASSERT_TRUE(ui.click(ok));
  // The store is awaited before the row, which shows that the entry was really deleted and not
  // just hidden from the list.
  ASSERT_TRUE(ui.waitUntil([&] { return parkedVehicles() == QStringList{QStringLiteral("2222@9100")}; }))
      << parkedVehicles().join(u',').toStdString();
  ASSERT_TRUE(ui.waitUntil([&] { return noProductRow(ui, QString()) == nullptr; }));
  EXPECT_NE(noProductRow(ui, QStringLiteral("2222")), nullptr);
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_TRUE(ui.qmlWarnings().isEmpty()) << ui.qmlWarnings().join(u'\n').toStdString();
}

// Here one weighing makes a complete ticket, so the save leads straight to the summary and the
// parked list has to stay empty.
TEST_P(VehicleDrive, AOneTimeWeighingWithoutMaterialShowsItsTicketAndParksNothing) {
  UiHarness ui;
  ASSERT_NO_FATAL_FAILURE(openHome(ui, "vehicle-type2-start"));
  ASSERT_NO_FATAL_FAILURE(openInOutFromHome(ui));
  ASSERT_NO_FATAL_FAILURE(startKind(ui, "ชั่งครั้งเดียวไม่ระบุสินค้า*", 12000));
  EXPECT_EQ(home->storedOneTimeType(), 2);
  ASSERT_NO_FATAL_FAILURE(typePlate(ui, QStringLiteral("3456")));
  ASSERT_NO_FATAL_FAILURE(pressSave(ui));
  ASSERT_TRUE(openedRoute(QStringLiteral("/weighing-summary_car")));
  ASSERT_TRUE(ui.waitUntilSettled());
  auto* area = qobject_cast<ReceiptAreaItem*>(ui.waitShown(QStringLiteral("receiptArea:unspecified_product")));
  ASSERT_NE(area, nullptr);
  const ReceiptLayout* shown = area->source()->receiptArea(area->areaKey());
  ASSERT_NE(shown, nullptr);
  // The label says that the saved weight of the empty vehicle is used, in place of a second
  // weighing.
  EXPECT_EQ(shown->find(QStringLiteral("out.label"))->text, u8("ใช้น้ำหนักรถเบาที่บันทึก"));
  EXPECT_EQ(shown->find(QStringLiteral("in"))->text, QStringLiteral("12000.0"));
  // Nothing is saved for plate 3456, so nothing is taken off and the net equals the weight on the
  // scale: 12000 - 0.
  EXPECT_EQ(shown->find(QStringLiteral("net"))->text, QStringLiteral("12,000.00")) << "a car without a saved weight";
  EXPECT_TRUE(storedWeighingSummaryList().isEmpty()) << "nothing parked";
  ui.capture(png("weighing-summary_car-type2"));
  // The app bar's back closes the ticket, as the system back does.
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("backButton"))));
  ASSERT_TRUE(openedRoute(kInOut));
  EXPECT_TRUE(ui.qmlWarnings().isEmpty()) << ui.qmlWarnings().join(u'\n').toStdString();
}

// The same start over a shop with vehicles waiting on the platform: truck "70-1234" is among them.
class VehicleMenus : public VehicleDrive {
 protected:
  std::function<void(sim::PlatformSimulator&)> seed() const override {
    // Exactly three weigh-ins must be created. The fatal assertion is allowed here because the
    // lambda returns nothing.
    return [](sim::PlatformSimulator& s) { ASSERT_EQ(sim::seedPendingWeighIns(s.storage(), 1, 1, 2026, QString(), 1).size(), 3u); };
  }
  // The standard in/out weigh-in from the list's add button, switched to truck mode.
  void startTruckWeighIn(UiHarness& ui) {
    ASSERT_NO_FATAL_FAILURE(openHome(ui, "vehicle-menus-start"));
    ASSERT_NO_FATAL_FAILURE(openInOutFromHome(ui));
    EXPECT_NE(ui.findText(QStringLiteral("70-1234")), nullptr) << "the waiting truck is listed";
    ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("inOutAddButton"))));
    // The add button opens the weighing screen without the dialog of kinds, so the scale still
    // shows its starting weight.
    ASSERT_NO_FATAL_FAILURE(waitWeighing(ui, 12.34));
    EXPECT_EQ(home->weighingType(), ReportWeighType::IN);
    ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("vehicleToggle"))));
    // The button only asks for the change; the mode is read back from the controller before any
    // truck control is used.
    ASSERT_TRUE(ui.waitUntil([&] { return w->property("isTruckMode").toBool(); }));
    ASSERT_TRUE(ui.waitUntilSettled());
  }
  // The duplicate question over the picker: `goOn` answers it.
  void answerDuplicate(UiHarness& ui, bool goOn, const char* picture = nullptr) {
    // True only while a message is shown that names the truck and says a weighing is pending. With
    // no dialog the text is empty and the answer is false, so the same check serves to wait for
    // the question and for its end.
    const auto asked = [&] {
      QQuickItem* message = ui.lastShown(QStringLiteral("dialogMessage"));
      const QString text = message ? message->property("text").toString() : QString();
      return text.contains(QStringLiteral("70-1234")) && text.contains(u8("มีรายการชั่งค้างอยู่"));
    };
    ASSERT_TRUE(ui.waitUntil(asked));
    ASSERT_TRUE(ui.waitUntilSettled());
    if (picture) ui.capture(png(picture));
    QQuickItem* button = nullptr;
    const QString label = goOn ? u8("ยืนยัน") : u8("กลับ");
    ASSERT_TRUE(ui.waitUntil([&] { return (button = ui.findText(label)) != nullptr && button->isVisible(); }));
    ASSERT_TRUE(ui.click(button));
    // The test asks this twice in a row. Without waiting for the question to go, the second call
    // could take the first dialog for its own.
    ASSERT_TRUE(ui.waitUntil([&] { return !asked(); }));
    ASSERT_TRUE(ui.waitUntilSettled());
  }
};

// The truck is picked twice: going back must leave the bill without a truck, and confirming must
// then take it. Both layouts share these steps and differ only in where the list of trucks
// appears.
TEST_P(VehicleMenus, AWaitingTruckMakesTheTruckPickerAskBeforeItIsTaken) {
  UiHarness ui;
  ASSERT_NO_FATAL_FAILURE(startTruckWeighIn(ui));
  ui.capture(png("vehicle-menus-truck-mode"));
  const bool landscape = GetParam().landscape;
  if (landscape) {
    // The right panel lists the member's trucks; no route is pushed.
    ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("truckCard"))));
    ASSERT_NE(ui.waitShown(QStringLiteral("truckSearchHotMenu")), nullptr);
    // The menu object may not exist yet just after the tap, so its presence is checked before its
    // loading state.
    ASSERT_TRUE(ui.waitUntil([&] { return w->truckSearchMenu() && !w->truckSearchMenu()->isLoadingTrucks(); }, 20000));
    ASSERT_NE(ui.waitShown(QStringLiteral("truckMenuRow_0")), nullptr);
    ASSERT_TRUE(ui.waitUntilSettled());
    EXPECT_EQ(Router::instance().currentRoute(), QStringLiteral("/weighing"));
    ui.capture(QStringLiteral("hotmenu-truck-landscape"));
  } else {
    ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("truckSection"))));
    ASSERT_TRUE(openedRoute(QStringLiteral("/truck-list")));
    ASSERT_NE(ui.waitShown(QStringLiteral("truckCard_0")), nullptr);
    ASSERT_TRUE(ui.waitUntilSettled());
  }
  const QString rowName = landscape ? QStringLiteral("truckMenuRow_%1") : QStringLiteral("truckCard_%1");
  // Looks through all items inside each row for the truck number, as the row itself does not carry
  // it. It is called again for each tap, so no row pointer is kept across the dialog.
  const auto waitingRow = [&]() -> QQuickItem* {
    for (int i = 0; i < 20; ++i) {
      QQuickItem* row = ui.lastShown(rowName.arg(i));
      if (!row) return nullptr;
      for (QQuickItem* text : row->findChildren<QQuickItem*>())
        if (text->property("text").toString() == QStringLiteral("70-1234")) return row;
    }
    return nullptr;
  };
  ASSERT_NE(waitingRow(), nullptr);
  ASSERT_TRUE(ui.click(waitingRow()));
  ASSERT_NO_FATAL_FAILURE(answerDuplicate(ui, false, "vehicle-menus-duplicate"));
  EXPECT_TRUE(w->property("truckNumber").toString().isEmpty()) << "back: nothing taken";
  // Only portrait pushed a route for the list; in landscape the weighing screen was current all
  // along.
  if (!landscape) {
    EXPECT_EQ(Router::instance().currentRoute(), QStringLiteral("/truck-list")) << "the list stays open";
  }
  ASSERT_NE(waitingRow(), nullptr);
  ASSERT_TRUE(ui.click(waitingRow()));
  ASSERT_NO_FATAL_FAILURE(answerDuplicate(ui, true));
  ASSERT_TRUE(ui.waitUntil([&] { return w->property("truckNumber").toString() == QStringLiteral("70-1234"); }))
      << w->property("truckNumber").toString().toStdString();
  // In portrait this means the list has closed and led back to the bill.
  ASSERT_TRUE(openedRoute(QStringLiteral("/weighing")));
  EXPECT_TRUE(ui.qmlWarnings().isEmpty()) << ui.qmlWarnings().join(u'\n').toStdString();
}

using LandscapeVehicleMenus = VehicleMenus;

// The alias of the fixture gives this test a suite name of its own, so it can be instantiated for
// the landscape layout alone, where the keypad and the list share the right panel.
TEST_P(LandscapeVehicleMenus, TheCarKeypadsAllButtonListsTheShopsCarsInThePanelAndARowIsTheBillsCar) {
  UiHarness ui;
  ASSERT_NO_FATAL_FAILURE(openHome(ui, "hotmenu-car-start"));
  ASSERT_NO_FATAL_FAILURE(openInOutFromHome(ui));
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("inOutAddButton"))));
  ASSERT_NO_FATAL_FAILURE(waitWeighing(ui, 12.34));
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("carCard"))));
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("padAll"))));
  ASSERT_NE(ui.waitShown(QStringLiteral("carSearchHotMenu")), nullptr);
  ASSERT_NE(ui.waitShown(QStringLiteral("carMenuRow_0")), nullptr);
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_EQ(Router::instance().currentRoute(), QStringLiteral("/weighing")) << "no route is pushed";
  ASSERT_NE(w->carSearchMenu(), nullptr);
  ui.capture(QStringLiteral("hotmenu-car-landscape"));
  // Copied before the tap, so the comparison does not depend on what the menu holds once a car has
  // been chosen.
  const Car first = w->carSearchMenu()->visibleCars().front();
  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("carMenuRow_0"))));
  ASSERT_TRUE(ui.waitUntil([&] { return w->selectedCar().id == first.id; }));
  EXPECT_FALSE(w->carNumberController()->text().isEmpty());
  EXPECT_TRUE(ui.qmlWarnings().isEmpty()) << ui.qmlWarnings().join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Layouts, VehicleMenus, ::testing::ValuesIn(kPortraitAndLandscape),
                         [](const auto& info) { return std::string(info.param.name); });
// Relies on the landscape layout being at index 1 of the array; reordering it would run this test
// on the wrong layout.
INSTANTIATE_TEST_SUITE_P(Landscape, LandscapeVehicleMenus, ::testing::Values(kPortraitAndLandscape[1]),
                         [](const auto& info) { return std::string(info.param.name); });
// A standard in/out weigh-in (with material), in a program run of its own.
using InOutWeighIn = VehicleDrive;

// Unlike the weighings without material, this bill goes to the platform and not into the parked
// entries, so the result is checked in the simulator's database and in the newly loaded list.
TEST_P(InOutWeighIn, AnInOutWeighInSavedOnTheWeighingScreenIsListedOnReturn) {
  UiHarness ui;
  ASSERT_NO_FATAL_FAILURE(openHome(ui, "vehicle-weigh-in-start"));
  ASSERT_NO_FATAL_FAILURE(openInOutFromHome(ui));
  EXPECT_NE(ui.waitShown(QStringLiteral("inOutEmpty")), nullptr);
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("inOutAddButton"))));
  ASSERT_NO_FATAL_FAILURE(waitWeighing(ui, 12.34));
  EXPECT_EQ(home->weighingType(), ReportWeighType::IN);
  EXPECT_EQ(home->storedOneTimeType(), 0);
  ASSERT_NO_FATAL_FAILURE(typePlate(ui, QStringLiteral("5555")));
  const char* material = "ทองแดงเส้นใหญ่";
  if (GetParam().landscape) {
    // The panel shows the plate's keypad: the material card brings the grid back.
    ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("productCard"))));
    ASSERT_TRUE(ui.waitUntilSettled());
    // The material may already be among the tiles shown. The switch is tapped only when it is not,
    // since a needless tap would change the grid.
    if (!ui.lastShown(QStringLiteral("materialTile_") + u8(material))) {
      ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("materialPopularSwitch"))));
    }
    ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("materialTile_") + u8(material))));
  } else {
    // The picker can already be open at this point, so the section is tapped only when it is not.
    if (!ui.lastShown(QStringLiteral("materialPicker"))) {
      ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("materialSection"))));
    }
    ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("materialPickerItem_") + u8(material))));
  }
  ASSERT_TRUE(ui.waitUntil([&] { return w->productNameText() == u8(material); })) << w->productNameText().toStdString();
  ASSERT_NO_FATAL_FAILURE(pressSave(ui));
  // Saved on the platform, the weighing screen gives way to a new in/out list that shows the bill.
  ASSERT_TRUE(ui.waitUntil([&] { return Router::instance().currentRoute() == kInOut && !Dependencies::instance().isRegistered<WeighingController>(); }, 40000))
      << Router::instance().currentRoute().toStdString();
  ASSERT_NO_FATAL_FAILURE(waitListed(ui));
  ASSERT_TRUE(ui.waitUntil([&] { return ui.findText(QStringLiteral("5555")) != nullptr; }));
  // Exactly one row shows that the bill reached the platform and that a single tap did not save it
  // twice.
  EXPECT_EQ(sim.storage().queryInteger("SELECT count(*) FROM sim_bills WHERE car_number = '5555'"), 1);
  // The new list has to take the place of the earlier one; two in/out entries in the stack would
  // make back lead to an outdated list.
  EXPECT_EQ(Router::instance().stack(), (QStringList{QStringLiteral("/main"), kInOut}));
  ui.capture(png("vehicle-weigh-in-listed"));
  EXPECT_TRUE(ui.qmlWarnings().isEmpty()) << ui.qmlWarnings().join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Layouts, VehicleDrive, ::testing::ValuesIn(kPortraitAndLandscape),
                         [](const auto& info) { return std::string(info.param.name); });
// The alias counts as a separate suite and needs its own instantiation; the one for VehicleDrive
// does not cover it.
INSTANTIATE_TEST_SUITE_P(Layouts, InOutWeighIn, ::testing::ValuesIn(kPortraitAndLandscape),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantora::test::vehicle_drive_test
