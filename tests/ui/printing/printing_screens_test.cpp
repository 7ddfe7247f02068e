// The print screens on their real routes with the app's own registrations and the simulator's demo shop, in
// both layouts: the preset lists and the bill format reached from the shop menu (the format behind the
// manager's PIN), the saved printers from the device menu and the print settings from their card; a PNG of
// each, audited.
#include <gtest/gtest.h>

#include <algorithm>

#include <QHostAddress>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <nlohmann/json.hpp>

#include "app/core/dependencies.h"
#include "app/core/json.h"
#include "app/config/theme_config.h"
#include "app/core/router.h"
#include "app/middleware/api/task_runner.h"
#include "app/modules/printer_add/controllers/printer_add_item_controller.h"
#include "app/modules/printer_add/models/thai_receipt_widget.h"
#include "app/modules/print_helper/services/print_helper_service.h"
#include "app/shared/repositories/key_value_container.h"
#include "app/shared/repositories/printer_tools_repository.h"
#include "app/shared/utils/printer_util.h"
#include "simulator/core/demo_shop.h"
#include "printer_connection/connectors/bluetooth_serial.h"
#include "printer_connection/printer_manager.h"
#include "printer_stand_in.h"
#include "support/printer_test_support.h"
#include "support/signed_in_shop.h"
#include "support/ui_harness.h"

namespace vantora::test {
namespace {

// Drives the print screens in a real window, once per layout, and compares what they show with
// what they store. The fixture clears the device keys and starts the demo shop, and its helpers
// reach a screen by taps from the home. A test then opens its own harness, acts on the screen,
// waits for the result and reads the device container or the loopback printers. The saved printer
// list is not among the cleared keys, so the tests that depend on it set or remove it themselves
// before opening the window.
struct Layout {
  const char* name;
  int width;
  int height;
  bool landscape;
};

// Lets GoogleTest print the parameter as "portrait" or "landscape" in its messages.
void PrintTo(const Layout& l, std::ostream* os) { *os << l.name; }

// The flag is passed to the demo shop's start and also selects the column count in the receipt
// tile check, so it must agree with the width and height beside it.
const Layout kLayouts[] = {{"portrait", 360, 690, false}, {"landscape", 1280, 720, true}};

// The keys these screens read and write: absent, as on a fresh computer.
const char* const kDeviceKeys[] = {
    PrintHelperService::kDeductWeightKey, PrintHelperService::kBillRemarkKey, PrintHelperService::kQcRemarkKey,
    PrinterSettingRepository::kAutoPrint, PrinterSettingRepository::kBillCountPrintType,
    PrinterSettingRepository::kCountPrintType, "show_staff", "show_comment", "multiple_lines", "separate_items",
    "rounded_total", "show_receiver_signature", "show_weigher_signature", "total_weight", "qr_tracking",
    "name_logo", "bill_print_font_scale", "show_co2", "show_customer_address", "show_customer_tax",
    "unit_price_symbol", "full_bill_code"};

// The paired printers the Bluetooth search lists: one outgoing port of a pairing, one known only by name.
class PairedPorts final : public SerialPortSink {
 public:
  // COM5 also has a detailed entry below and COM9 has none. The search test expects a second row,
  // so a port known by name alone must still be listed.
  QStringList registryPortNames() override { return {QStringLiteral("COM5"), QStringLiteral("COM9")}; }
  std::vector<PortInfo> detailedPorts() override {
    return {{QStringLiteral("COM5"), QStringLiteral("Standard Serial over Bluetooth link (COM5)"), QStringLiteral("BTHENUM\\{00001101}"),
             QStringLiteral("Microsoft"), QStringLiteral("BTHENUM\\{00001101-0000}_LOCALMFG&0002\\7&1B2&0&001122aabbcc_C00000000")}};
  }
  // Refuses the data without touching a real port. The searches need the listing, not a working
  // link.
  QCoro::Task<bool> write(QString, QByteArray) override { co_return false; }
};

class PrintScreens : public ::testing::TestWithParam<Layout> {
 protected:
  // The keys go before the shop starts, so nothing left by an earlier test is there when it comes
  // up. If the start fails, GoogleTest skips the test body but still runs TearDown.
  void SetUp() override {
    KeyValueContainer& device = KeyValueContainer::defaultContainer();
    for (const char* key : kDeviceKeys) await(device.remove(QString::fromLatin1(key)));
    ASSERT_TRUE(shop.start(GetParam().landscape));
  }
  void TearDown() override { shop.finish(); }
  // The layout goes into the name, as in "bill-defaults-portrait", so the second run doesn't
  // overwrite the pictures of the first.
  QString png(const char* screen) const {
    return QString::fromLatin1(screen) + QLatin1Char('-') + QString::fromLatin1(GetParam().name);
  }
  // Polls for up to 15 s while events keep running, because a tap changes the route some time
  // after it returns. The match is exact.
  static bool onRoute(const QString& route) {
    return QTest::qWaitFor([&] { return Router::instance().currentRoute() == route; }, 15000);
  }
  // An item that isn't shown gives an empty string, so comparing it with a real text fails cleanly
  // instead of reading through a null pointer.
  static QString textOf(UiHarness& ui, const QString& name) {
    QQuickItem* item = ui.lastShown(name);
    return item ? item->property("text").toString() : QString();
  }
  // Types into a form field as a user does: a tap on its input, then the keys.
  static bool typeInto(UiHarness& ui, const QString& name, const QString& text) {
    // The named field is a wrapper, and its "input" property holds the item that takes the focus.
    // Keys are sent as Latin-1, which has no Thai characters, so the tests set Thai text through
    // the text property instead.
    QQuickItem* field = ui.waitShown(name);
    QQuickItem* input = field ? field->property("input").value<QQuickItem*>() : nullptr;
    if (!input || !ui.click(input)) return false;
    for (QChar c : text) QTest::keyClick(&ui.view(), c.toLatin1());
    return ui.waitForFrame();
  }
  // The form's connection type, as its sheet hands it over (the sheet itself is the kit's).
  static bool chooseType(UiHarness& ui, const QString& type) {
    // The controller is looked up rather than created, so this returns false when no form is
    // registered. It returns true only once the controller reports the chosen type and the window
    // has settled.
    auto* form = Dependencies::instance().find<PrinterAddItemController>();
    if (!form) return false;
    form->chooseConnectionType(type);
    return form->connectionType() == type && ui.waitUntilSettled();
  }
  // False stands for both an unchecked control and one that isn't shown.
  static bool checked(UiHarness& ui, const QString& name) {
    QQuickItem* item = ui.lastShown(name);
    return item && item->property("checked").toBool();
  }
  // The home, loaded, then a menu of the settings by taps.
  void openMenu(UiHarness& ui, const QString& tile) {
    // The tile argument is both the suffix of the tile's object name and the route it leads to:
    // "/store" taps "tile_/store" and then waits for "/store". The assertions here return from
    // this helper alone, not from the test that called it.
    ASSERT_NE(shop.showHome(ui), nullptr);
    ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("menu_/setting"))));
    ASSERT_TRUE(onRoute(QStringLiteral("/setting")));
    ASSERT_TRUE(ui.waitUntilSettled());
    ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("tile_") + tile)));
    ASSERT_TRUE(onRoute(tile));
    ASSERT_TRUE(ui.waitUntilSettled());
  }
  void openShopMenu(UiHarness& ui) { openMenu(ui, QStringLiteral("/store")); }
  void openDeviceMenu(UiHarness& ui) { openMenu(ui, QStringLiteral("/tool")); }
  // The device menu, the saved printers, then "+": the form in add mode.
  void openNewPrinterForm(UiHarness& ui) {
    // Runs the whole path from the home to the form, so the form is opened by the app's own
    // navigation. Tests that go on to use the form check HasFatalFailure afterwards, because a
    // failed assertion in here would not stop them.
    openDeviceMenu(ui);
    ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("tile_/printer-add"))));
    ASSERT_TRUE(onRoute(QStringLiteral("/printer-add")));
    ASSERT_TRUE(ui.waitUntilSettled());
    ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("printerAddPlus"))));
    ASSERT_TRUE(onRoute(QStringLiteral("/printer-add-item")));
    ASSERT_TRUE(ui.waitUntilSettled());
  }

  // GoogleTest builds a new fixture for each test, so a shop started by one test is not shared
  // with the next.
  SignedInShop shop;
};

// Checks the starting lists, then changes two of them: one text is added to list 1 and one is
// removed from list 2. The counters show the effect on screen, and the stored remarks confirm the
// addition.
TEST_P(PrintScreens, ThePresetListsOpenFromTheShopMenuWithoutAPin) {
  UiHarness ui;
  ASSERT_TRUE(ui.open(png("print-helper-start"), GetParam().width, GetParam().height));
  openShopMenu(ui);
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("tile_/print-helper"))));
  ASSERT_TRUE(onRoute(QStringLiteral("/print-helper")));
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_NE(ui.findText(QStringLiteral("ตัวช่วยพิมพ์")), nullptr);
  for (const char* title : {"หักน้ำหนัก", "หมายเหตุบิล", "หมายเหตุร้องขอ QC"})
    EXPECT_NE(ui.findText(QString::fromUtf8(title)), nullptr) << title;
  // SetUp removed the stored lists, so these counts are what the screen fills in by itself: 12
  // entries in the first list and 4 in each of the other two.
  EXPECT_EQ(textOf(ui, QStringLiteral("count_0")), QStringLiteral("12/15"));
  EXPECT_EQ(textOf(ui, QStringLiteral("count_1")), QStringLiteral("4/15"));
  EXPECT_EQ(textOf(ui, QStringLiteral("count_2")), QStringLiteral("4/15"));
  EXPECT_NE(ui.findText(QStringLiteral("ตกเกรด")), nullptr);
  EXPECT_NE(ui.findText(QStringLiteral("ปิดทึบ")), nullptr);
  ui.capture(png("print-helper-seeded"));

  // Spaces only: refused, the dialog stays; then a padded text is stored trimmed and the dialog closes.
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("add_1"))));
  QQuickItem* field = ui.waitShown(QStringLiteral("printHelperAddField"));
  ASSERT_NE(field, nullptr);
  field->setProperty("text", QStringLiteral("   "));
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("printHelperAddSave"))));
  ASSERT_TRUE(ui.waitForFrame());
  EXPECT_NE(ui.lastShown(QStringLiteral("printHelperAddField")), nullptr);
  // The refused text must not be counted either, so list 1 is still at 4.
  EXPECT_EQ(textOf(ui, QStringLiteral("count_1")), QStringLiteral("4/15"));
  // The tap on the button took the focus: the cashier taps into the field again to type and send it.
  ASSERT_TRUE(ui.click(field));
  // The Return key goes to whichever item has the focus. Sending it before the field has taken the
  // focus would leave the dialog open.
  ASSERT_TRUE(QTest::qWaitFor([field] { return field->hasActiveFocus(); }, 5000));
  field->setProperty("text", QStringLiteral("  รอโอน  "));
  ASSERT_TRUE(ui.waitForFrame());
  ui.capture(png("dialog-print-helper-add"));
  QTest::keyClick(&ui.view(), Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor([&] { return ui.lastShown(QStringLiteral("printHelperAddField")) == nullptr; }, 5000));
  // The screen must show the new count before the container is read below: 4 entries plus the new
  // one make 5.
  EXPECT_EQ(textOf(ui, QStringLiteral("count_1")), QStringLiteral("5/15"));
  const StoredJson remarks = KeyValueContainer::defaultContainer().read(QString::fromLatin1(PrintHelperService::kBillRemarkKey));
  ASSERT_TRUE(remarks);
  // New remarks go to the end of the list, so the last element is the one just added, without the
  // two spaces on either side.
  EXPECT_EQ(remarks->back(), Json("รอโอน"));

  // A chip's cross removes it at once (the QC panel scrolled into view first).
  QQuickItem* scroller = ui.findObject(QStringLiteral("printHelperScroller"));
  ASSERT_NE(scroller, nullptr);
  // The furthest scroll position is the content height less the visible height, for example 900 -
  // 600 = 300. The max keeps it at 0 when the content is shorter than the view, as it can be in
  // one layout and not in the other.
  scroller->setProperty("contentY", std::max(0.0, scroller->property("contentHeight").toDouble() - scroller->height()));
  ASSERT_TRUE(ui.waitForFrame());
  // The object name holds the list and then the entry, so this is the first chip of list 2, whose
  // count drops from 4 to 3.
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("remove_2_0"))));
  ASSERT_TRUE(QTest::qWaitFor([&] { return textOf(ui, QStringLiteral("count_2")) == QStringLiteral("3/15"); }, 5000));
  ASSERT_TRUE(ui.waitUntilSettled());
  ui.capture(png("print-helper-edited"));
  EXPECT_TRUE(ui.qmlWarnings().isEmpty()) << ui.qmlWarnings().join(QLatin1Char('\n')).toStdString();
}

// Follows the bill format from the PIN to the saved keys. One setting is changed, the font scale,
// and the others are saved as they were shown.
TEST_P(PrintScreens, TheBillFormatOpensAfterTheManagersPinAndSavesWhatItShows) {
  UiHarness ui;
  ASSERT_TRUE(ui.open(png("bill-start"), GetParam().width, GetParam().height));
  openShopMenu(ui);
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("tile_/bill"))));
  QQuickItem* pin = ui.waitShown(QStringLiteral("managerPinEntry"));
  ASSERT_NE(pin, nullptr);
  // The digits are sent to the window as key presses, so the PIN entry needs the focus before the
  // first of them.
  pin->forceActiveFocus();
  for (const char c : std::string(sim::demo::kManagerPin)) QTest::keyClick(&ui.view(), c);
  // No confirm button is tapped: the last digit alone has to lead to the route.
  ASSERT_TRUE(onRoute(QStringLiteral("/bill")));
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_NE(ui.findText(QStringLiteral("รูปแบบบิล")), nullptr);
  EXPECT_EQ(textOf(ui, QStringLiteral("billFontScaleLabel")), QStringLiteral("100%"));
  EXPECT_TRUE(checked(ui, QStringLiteral("billRow0_on")));        // name and logo
  EXPECT_TRUE(checked(ui, QStringLiteral("billRow10_off")));      // total weight
  EXPECT_TRUE(checked(ui, QStringLiteral("billRow13_first")));    // receiver's signature
  EXPECT_FALSE(checked(ui, QStringLiteral("billRow13_second")));  // weigher's signature
  ui.capture(png("bill-defaults"));

  // The font sheet's pick shows at once. The row is scrolled into view first.
  QQuickItem* box = ui.waitShown(QStringLiteral("billFontScale"));
  QQuickItem* scroller = ui.findObject(QStringLiteral("billScroller"));
  ASSERT_TRUE(box && scroller);
  auto* content = scroller->property("contentItem").value<QQuickItem*>();
  ASSERT_NE(content, nullptr);
  // The row's position is taken relative to the scrolled content, so it doesn't depend on where
  // the view stands now. Taking off 80 leaves some space above the row: a row at 500 gives a
  // contentY of 420.
  scroller->setProperty("contentY", box->mapToItem(content, QPointF(0, 0)).y() - 80);
  ASSERT_TRUE(ui.waitForFrame());
  ASSERT_TRUE(ui.click(box));
  ASSERT_TRUE(ui.waitUntilSettled());
  QQuickItem* step = ui.waitShown(QStringLiteral("fontScale5"));  // the sixth step, 1.2
  ASSERT_NE(step, nullptr);
  // The sheet has to be open before its options are compared and captured, which the wait for the
  // step just above ensures.
  EXPECT_NE(ui.findText(QStringLiteral("120%")), nullptr);
  ui.capture(png("bill-font-sheet"));
  ASSERT_TRUE(ui.click(step));
  // The label must follow the pick before anything is saved. The settle after it lets the sheet
  // finish closing before the save button is tapped.
  ASSERT_TRUE(QTest::qWaitFor([&] { return textOf(ui, QStringLiteral("billFontScaleLabel")) == QStringLiteral("120%"); }, 5000));
  ASSERT_TRUE(ui.waitUntilSettled());

  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("billSave"))));
  // Saving leaves the screen by itself and returns to the shop menu, and the keys are read after
  // that.
  ASSERT_TRUE(onRoute(QStringLiteral("/store")));
  KeyValueContainer& device = KeyValueContainer::defaultContainer();
  // The label's 120% is stored as the factor 1.2. The signature and logo keys were removed in
  // SetUp and not touched here, yet they hold values now, so the save writes the unchanged
  // settings too.
  EXPECT_EQ(*device.read(QStringLiteral("bill_print_font_scale")), Json(1.2));
  EXPECT_EQ(*device.read(QStringLiteral("show_weigher_signature")), Json(false));
  EXPECT_EQ(*device.read(QStringLiteral("name_logo")), Json(true));
  EXPECT_TRUE(ui.qmlWarnings().isEmpty()) << ui.qmlWarnings().join(QLatin1Char('\n')).toStdString();
}

// The empty state of the printer list: its texts, the add button, and no card leading to the print
// settings.
TEST_P(PrintScreens, TheDeviceMenuOpensTheEmptyPrinterList) {
  // Must come before the window opens. The list is not one of the keys SetUp clears, and a printer
  // saved by another test would hide the empty state.
  await(KeyValueContainer::defaultContainer().remove(QString::fromLatin1(PrinterToolsRepository::kPrinterTools)));
  UiHarness ui;
  ASSERT_TRUE(ui.open(png("printer-add-start"), GetParam().width, GetParam().height));
  openDeviceMenu(ui);
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("tile_/printer-add"))));
  ASSERT_TRUE(onRoute(QStringLiteral("/printer-add")));
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_NE(ui.findText(QStringLiteral("เครื่องพิมพ์")), nullptr);
  ASSERT_NE(ui.waitShown(QStringLiteral("printerEmpty")), nullptr);
  EXPECT_NE(ui.findText(QStringLiteral("ไม่มีข้อมูล")), nullptr);
  EXPECT_NE(ui.findText(QStringLiteral("เพิ่มเครื่องพิมพ์")), nullptr);
  EXPECT_EQ(ui.lastShown(QStringLiteral("printerSettingCard")), nullptr) << "no print settings without a printer";
  EXPECT_NE(ui.lastShown(QStringLiteral("printerAddPlus")), nullptr);
  ui.capture(png("printer-add-empty"));
  EXPECT_TRUE(ui.qmlWarnings().isEmpty()) << ui.qmlWarnings().join(QLatin1Char('\n')).toStdString();
}

// Starts from two saved records that differ in the fields the list has to handle, opens the print
// settings from there, and returns to a list that was changed in the meantime.
TEST_P(PrintScreens, TwoSavedPrintersAndThePrintSettingsThatFollowTheShopsCopyMode) {
  const Json gate = Json::parse(R"({"name": "Gate", "connectionType": "Ethernet", "productId": null, "vendorId": null,
      "deviceName": null, "address": "127.0.0.50", "isBle": false, "autoConnect": false, "paperSize": "80mm",
      "setDefault": true})");
  // The name is null and the paper size is empty, so this record covers the placeholders. It isn't
  // the default, which leaves that mark to the first printer.
  const Json bluetooth = Json::parse(R"({"name": null, "connectionType": "Bluetooth", "productId": null,
      "vendorId": null, "deviceName": "BT-58", "address": "66:22:AA:10:00:01", "isBle": true, "autoConnect": false,
      "paperSize": "", "setDefault": false})");
  await(KeyValueContainer::defaultContainer().write(QString::fromLatin1(PrinterToolsRepository::kPrinterTools),
                                                     Json::array({gate, bluetooth})));
  UiHarness ui;
  ASSERT_TRUE(ui.open(png("printer-add-list-start"), GetParam().width, GetParam().height));
  openDeviceMenu(ui);
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("tile_/printer-add"))));
  ASSERT_TRUE(onRoute(QStringLiteral("/printer-add")));
  ASSERT_TRUE(ui.waitUntilSettled());
  // Waiting for the second card means both records have been drawn before their texts are
  // compared.
  ASSERT_NE(ui.waitShown(QStringLiteral("printerCard1")), nullptr);
  EXPECT_EQ(textOf(ui, QStringLiteral("printerName0")), QStringLiteral("Gate"));
  // A record without a name shows a dash, not its device name "BT-58".
  EXPECT_EQ(textOf(ui, QStringLiteral("printerName1")), QStringLiteral("-"));
  EXPECT_NE(ui.lastShown(QStringLiteral("printerMain0")), nullptr);
  // The main mark belongs to the default printer and must not appear on the other card.
  EXPECT_EQ(ui.lastShown(QStringLiteral("printerMain1")), nullptr);
  EXPECT_NE(ui.findText(QStringLiteral("รายการเครื่องพิมพ์ของคุณ")), nullptr);
  EXPECT_NE(ui.findText(QStringLiteral("127.0.0.50")), nullptr);
  EXPECT_NE(ui.findText(QStringLiteral("80mm")), nullptr);
  EXPECT_NE(ui.lastShown(QStringLiteral("printerIcon1")), nullptr);
  ui.capture(png("printer-add-two-printers"));

  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("printerSettingCard"))));
  ASSERT_TRUE(onRoute(QStringLiteral("/printer-setting")));
  ASSERT_TRUE(ui.waitUntilSettled());
  // This switch follows the shop's setting and may turn on after the screen has settled, so it is
  // polled before the states below are compared.
  ASSERT_TRUE(QTest::qWaitFor([&] { return checked(ui, QStringLiteral("plusCopy_switch")); }, 10000))
      << "the demo shop prints a copy";
  EXPECT_FALSE(checked(ui, QStringLiteral("autoPrint_switch")));
  EXPECT_EQ(textOf(ui, QStringLiteral("plusCopy_text")), QStringLiteral("เปิด"));
  EXPECT_EQ(textOf(ui, QStringLiteral("autoPrint_text")), QStringLiteral("ปิด"));
  EXPECT_NE(ui.findText(QStringLiteral("พิมพ์บิลอัตโนมัติ")), nullptr);
  EXPECT_NE(ui.findText(QStringLiteral("พิมพ์สำเนา")), nullptr);
  // SetUp removed this key, so a value here shows that the screen carried the shop's copy mode
  // over to the device without a tap.
  const StoredJson engine =
      KeyValueContainer::defaultContainer().read(QString::fromLatin1(PrinterSettingRepository::kCountPrintType));
  ASSERT_TRUE(engine);
  EXPECT_EQ(*engine, Json("PLUS_COPY"));
  ASSERT_TRUE(ui.waitUntilSettled());
  ui.capture(png("printer-setting"));

  // The switch was off a few lines above, so this tap turns it on, and the container must then
  // hold the boolean true.
  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("autoPrint_switch"))));
  ASSERT_TRUE(QTest::qWaitFor([&] { return checked(ui, QStringLiteral("autoPrint_switch")); }, 5000));
  const StoredJson autoPrint =
      KeyValueContainer::defaultContainer().read(QString::fromLatin1(PrinterSettingRepository::kAutoPrint));
  ASSERT_TRUE(autoPrint);
  EXPECT_EQ(*autoPrint, Json(true));

  // Back on the list, which read the saved printers again.
  await(KeyValueContainer::defaultContainer().write(QString::fromLatin1(PrinterToolsRepository::kPrinterTools),
                                                     Json::array({gate})));
  // The second printer was taken out of the container while the settings screen was open. A list
  // that kept its old copy would still show two cards on return.
  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("backButton"))));
  ASSERT_TRUE(onRoute(QStringLiteral("/printer-add")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return ui.lastShown(QStringLiteral("printerCard1")) == nullptr; }, 5000));
  // One card must remain. Without this check an empty list would pass the wait above as well.
  EXPECT_NE(ui.lastShown(QStringLiteral("printerCard0")), nullptr);
  EXPECT_TRUE(ui.qmlWarnings().isEmpty()) << ui.qmlWarnings().join(QLatin1Char('\n')).toStdString();
}

// Opens the receipt texts for one weigh type and checks the layout of the boxes as well as their
// content, then empties a required field. Nothing is saved, so the shop's texts stay as they are.
TEST_P(PrintScreens, TheReceiptTextsOpenAfterTheManagersPinAndEditTheChosenWeighType) {
  UiHarness ui;
  ASSERT_TRUE(ui.open(png("bill-detail-start"), GetParam().width, GetParam().height));
  openShopMenu(ui);
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("tile_/bill-detail"))));
  QQuickItem* pin = ui.waitShown(QStringLiteral("managerPinEntry"));
  ASSERT_NE(pin, nullptr);
  // As with the bill format, the PIN arrives as key presses and needs the focus first.
  pin->forceActiveFocus();
  for (const char c : std::string(sim::demo::kManagerPin)) QTest::keyClick(&ui.view(), c);
  ASSERT_TRUE(onRoute(QStringLiteral("/bill-detail")));
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_NE(ui.findText(QStringLiteral("รายละเอียดบิล")), nullptr);
  EXPECT_NE(ui.findText(QStringLiteral("ชั่งครั้งเดียว")), nullptr);
  EXPECT_NE(ui.findText(QStringLiteral("ชั่งเข้าออก")), nullptr);
  QQuickItem* first = ui.waitShown(QStringLiteral("billDetailTile0"));
  QQuickItem* second = ui.waitShown(QStringLiteral("billDetailTile1"));
  ASSERT_TRUE(first && second);
  // Equal scene heights mean the tiles sit side by side. Should the grid wrap after one tile, the
  // second would be lower.
  EXPECT_EQ(first->mapToScene({0, 0}).y(), second->mapToScene({0, 0}).y()) << "both tiles in the first row";
  // The row width less 32 and the gaps of 12 is shared among the columns. Portrait has 3 columns
  // and 2 gaps: (360 - 32 - 24) / 3 is about 101.3. Landscape has 6 columns and 5 gaps: (1280 - 32
  // - 60) / 6 = 198. The tolerance of 1 allows for rounding.
  EXPECT_NEAR(first->width(), (GetParam().width - 32 - 12 * (GetParam().landscape ? 5 : 2)) / (GetParam().landscape ? 6.0 : 3.0), 1.0);
  ui.capture(png("bill-detail-menu"));

  ASSERT_TRUE(ui.click(first));
  ASSERT_TRUE(onRoute(QStringLiteral("/bill-detail-setting")));
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_NE(ui.findText(QStringLiteral("รายละเอียดบิลชั่งครั้งเดียว")), nullptr);
  EXPECT_NE(ui.findText(QStringLiteral("ชั่งครั้งเดียว (ซื้อ)")), nullptr);
  EXPECT_NE(ui.findText(QStringLiteral("ท้ายชั่งครั้งเดียว (ขาย)")), nullptr);
  // Field 0 is the buy header, and it must already hold the shop's saved text when the form opens.
  EXPECT_EQ(textOf(ui, QStringLiteral("billDetailField0")), QStringLiteral("ร้านวันทองรีไซเคิล รับซื้อของเก่าทุกชนิด"));
  QQuickItem* save = ui.waitShown(QStringLiteral("billDetailSave"));
  ASSERT_NE(save, nullptr);
  // With the loaded texts the form is valid, which gives the later disabled state something to
  // differ from.
  EXPECT_TRUE(save->isEnabled());
  // Each box stands in its own slot: the sell header's ends above the sell footer's label and box.
  QQuickItem* sellHeader = ui.lastShown(QStringLiteral("billDetailField2"));
  QQuickItem* sellFooter = ui.lastShown(QStringLiteral("billDetailField3"));
  ASSERT_TRUE(sellHeader && sellFooter);
  EXPECT_EQ(sellHeader->height(), ui.lastShown(QStringLiteral("billDetailField0"))->height()) << "one line as the buy header";
  // The header's lower edge must lie more than 20 above the footer's box: with the edge at 300,
  // the footer has to start below 320. That leaves space for the footer's label between them.
  EXPECT_LT(sellHeader->mapToScene({0, sellHeader->height()}).y() + 20, sellFooter->mapToScene({0, 0}).y());
  ui.capture(png("bill-detail-setting-one-time"));

  // Clearing the buy header disables the save and names the field.
  ui.lastShown(QStringLiteral("billDetailField0"))->setProperty("text", QString());
  // The same button item is watched throughout, so this shows it changing from enabled to
  // disabled.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !save->isEnabled(); }, 5000));
  EXPECT_EQ(textOf(ui, QStringLiteral("billDetailError0")), QStringLiteral("กรุณาระบุหัวบิลชั่งครั้งเดียว (ซื้อ)"));

  // Back leaves the form although the header is empty and unsaved, and leads straight to the tile
  // menu.
  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("backButton"))));
  ASSERT_TRUE(onRoute(QStringLiteral("/bill-detail")));
  EXPECT_TRUE(ui.qmlWarnings().isEmpty()) << ui.qmlWarnings().join(QLatin1Char('\n')).toStdString();
}

// Takes one printer through its life in the form: typed in, saved, shown in the list and opened
// again for editing. It also checks which controls appear for each connection type and mode.
TEST_P(PrintScreens, ThePrinterFormAddsAPrinterFromTheEmptyListAndEditsIt) {
  await(KeyValueContainer::defaultContainer().remove(QString::fromLatin1(PrinterToolsRepository::kPrinterTools)));
  UiHarness ui;
  ASSERT_TRUE(ui.open(png("printer-add-item-start"), GetParam().width, GetParam().height));
  openNewPrinterForm(ui);
  // A failed assertion in the helper returns from the helper alone, so the test has to stop itself
  // here. Otherwise it would go on without a form.
  if (HasFatalFailure()) return;
  EXPECT_NE(ui.findText(QStringLiteral("เพิ่มเครื่องพิมพ์")), nullptr);
  EXPECT_EQ(ui.lastShown(QStringLiteral("select_paperSize")), nullptr) << "no details before a connection type";
  // Delete belongs to edit mode, and the end of this test expects it there.
  EXPECT_EQ(ui.lastShown(QStringLiteral("printerDeleteButton")), nullptr);

  // The connection type from its sheet; Ethernet has no search.
  ASSERT_TRUE(chooseType(ui, QStringLiteral("Ethernet")));
  // The detail fields appear after a type is chosen, so they are waited for before anything is
  // typed into them.
  ASSERT_TRUE(QTest::qWaitFor([&] { return ui.lastShown(QStringLiteral("select_paperSize")) != nullptr; }, 5000));
  EXPECT_EQ(ui.lastShown(QStringLiteral("printerSearchButton")), nullptr);
  EXPECT_NE(ui.findText(QStringLiteral("IP Address")), nullptr);
  EXPECT_NE(ui.findText(QStringLiteral("Print Test")), nullptr);
  ASSERT_TRUE(typeInto(ui, QStringLiteral("printerNameField"), QStringLiteral("Gate")));
  ASSERT_TRUE(typeInto(ui, QStringLiteral("printerAddressField"), QStringLiteral("127.0.0.50")));
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_EQ(textOf(ui, QStringLiteral("printerNameField")), QStringLiteral("Gate"));
  QQuickItem* dot = ui.waitShown(QStringLiteral("printerConnectedDot"));
  ASSERT_NE(dot, nullptr);
  // The address has been typed but no connection was made, so the dot must not turn green from the
  // form's content alone.
  EXPECT_EQ(dot->property("color").value<QColor>(), ThemeConfig::alertRed()) << "nothing connected: the red dot";
  ui.capture(png("printer-add-item-add"));

  // Bluetooth shows its search beside the address.
  ASSERT_TRUE(chooseType(ui, QStringLiteral("Bluetooth")));
  ASSERT_NE(ui.waitShown(QStringLiteral("printerSearchButton")), nullptr);
  EXPECT_NE(ui.findText(QStringLiteral("Bluetooth Address")), nullptr);
  // Going back to Ethernet makes that the type to be saved. The address was typed before the two
  // changes and is compared after the save, so it has to survive them.
  ASSERT_TRUE(chooseType(ui, QStringLiteral("Ethernet")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return ui.lastShown(QStringLiteral("printerSearchButton")) == nullptr; }, 5000));
  ASSERT_TRUE(ui.waitUntilSettled());

  // Saved: the first printer is the default, the list shows it.
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("printerSaveButton"))));
  // A successful save closes the form and returns to the list.
  ASSERT_TRUE(onRoute(QStringLiteral("/printer-add")));
  ASSERT_NE(ui.waitShown(QStringLiteral("printerCard0")), nullptr);
  EXPECT_EQ(textOf(ui, QStringLiteral("printerName0")), QStringLiteral("Gate"));
  EXPECT_NE(ui.lastShown(QStringLiteral("printerMain0")), nullptr);
  const StoredJson stored =
      KeyValueContainer::defaultContainer().read(QString::fromLatin1(PrinterToolsRepository::kPrinterTools));
  // The size is checked along with the type because the reads below use index 0. One entry also
  // means the save added the printer once.
  ASSERT_TRUE(stored && stored->is_array() && stored->size() == 1);
  EXPECT_EQ(stored->at(0).at("address"), Json("127.0.0.50"));
  EXPECT_EQ(stored->at(0).at("connectionType"), Json("Ethernet"));
  // The test never chose a default. The mark comes from this being the first printer in an empty
  // list.
  EXPECT_EQ(stored->at(0).at("setDefault"), Json(true));

  // The card opens the form in edit mode, with delete.
  ASSERT_TRUE(ui.waitUntilSettled());
  // The same form route is used for adding and editing. The title, the filled fields and the
  // delete button tell the two modes apart.
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("printerCard0"))));
  ASSERT_TRUE(onRoute(QStringLiteral("/printer-add-item")));
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_NE(ui.findText(QStringLiteral("แก้ไขเครื่องพิมพ์")), nullptr);
  EXPECT_EQ(textOf(ui, QStringLiteral("printerNameField")), QStringLiteral("Gate"));
  EXPECT_EQ(textOf(ui, QStringLiteral("printerAddressField")), QStringLiteral("127.0.0.50"));
  EXPECT_NE(ui.waitShown(QStringLiteral("printerDeleteButton")), nullptr);
  ui.capture(png("printer-add-item-edit"));
  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("backButton"))));
  ASSERT_TRUE(onRoute(QStringLiteral("/printer-add")));
  EXPECT_TRUE(ui.qmlWarnings().isEmpty()) << ui.qmlWarnings().join(QLatin1Char('\n')).toStdString();
}

// Runs the printer search over fake paired ports and then over a loopback subnet, and connects to
// one of the results. The connection must show up in the form that started the search.
TEST_P(PrintScreens, ThePrinterSearchListsTheLoopbackStandInsOnceAndFillsTheForm) {
  await(KeyValueContainer::defaultContainer().remove(QString::fromLatin1(PrinterToolsRepository::kPrinterTools)));
  LoopbackOnlyGuard guard;
  printersim::PrinterStandIn a, b;
  ASSERT_TRUE(a.listen(QHostAddress(QStringLiteral("127.0.0.50"))));
  ASSERT_TRUE(b.listen(QHostAddress(QStringLiteral("127.0.0.77")), a.port()));
  TcpPrinterConnector::instance().setPrinterPort(a.port());
  TcpPrinterConnector::instance().setSubnetSource([] { return QStringList{QStringLiteral("127.0.0")}; });
  PrinterManager::instance().bluetooth().setSink(std::make_shared<PairedPorts>());
  struct RestoreSink {
    // The destructor also runs when an assertion returns early, so later tests get the real serial
    // sink back. It is declared before the harness and therefore runs after the window has been
    // destroyed.
    ~RestoreSink() { PrinterManager::instance().bluetooth().setSink(std::make_shared<BluetoothSerial>()); }
  } restoreSink;

  UiHarness ui;
  ASSERT_TRUE(ui.open(png("printer-connection-start"), GetParam().width, GetParam().height));
  openNewPrinterForm(ui);
  // As in the form test, a failure inside the helper has to end this test explicitly.
  if (HasFatalFailure()) return;

  // Bluetooth: the form's search opens the search screen on the paired ports.
  ASSERT_TRUE(chooseType(ui, QStringLiteral("Bluetooth")));
  ASSERT_TRUE(ui.waitUntilSettled());
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("printerSearchButton"))));
  ASSERT_TRUE(onRoute(QStringLiteral("/printer-connection-new")));
  ASSERT_TRUE(ui.waitUntilSettled());
  // The second row is COM9, the port without details. Waiting for it means both paired ports are
  // listed.
  ASSERT_NE(ui.waitShown(QStringLiteral("printerFound1")), nullptr);
  EXPECT_NE(ui.findText(QStringLiteral("ค้นหาเครื่องพิมพ์")), nullptr);
  EXPECT_NE(ui.findText(QStringLiteral("COM9")), nullptr);
  // Leaves without choosing a port, so the form's address is not filled from this search.
  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("backButton"))));
  ASSERT_TRUE(onRoute(QStringLiteral("/printer-add-item")));
  ASSERT_TRUE(ui.waitUntilSettled());

  // The screen with connect, disconnect and the test ticket, on the same search.
  Router::instance().push(QStringLiteral("/printer-connection"));
  // This screen is pushed by its route rather than opened from a button, so the wait confirms that
  // it is on top before a row is tapped.
  ASSERT_TRUE(onRoute(QStringLiteral("/printer-connection")));
  ASSERT_TRUE(ui.waitUntilSettled());
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("printerFound0"))));
  // A tap on the row marks it as chosen, and the mark is waited for so that the picture includes
  // it.
  ASSERT_NE(ui.waitShown(QStringLiteral("printerChecked0")), nullptr);
  ASSERT_TRUE(ui.waitUntilSettled());
  ui.capture(png("printer-connection-bluetooth"));
  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("backButton"))));
  ASSERT_TRUE(onRoute(QStringLiteral("/printer-add-item")));
  ASSERT_TRUE(ui.waitUntilSettled());

  // Ethernet: the search over 127.0.0.0/24 lists each stand-in once.
  ASSERT_TRUE(chooseType(ui, QStringLiteral("Ethernet")));
  ASSERT_TRUE(ui.waitUntilSettled());
  Router::instance().push(QStringLiteral("/printer-connection-new"));
  ASSERT_TRUE(onRoute(QStringLiteral("/printer-connection-new")));
  // Two rows can be there while the search is still running, so this alone doesn't show that the
  // list is complete.
  ASSERT_NE(ui.waitShown(QStringLiteral("printerFound1")), nullptr);
  // The search has to end before a third row is ruled out. Checked earlier, a duplicate still on
  // its way would be missed. The limit is long because a whole subnet is tried.
  ASSERT_TRUE(QTest::qWaitFor([&] { return ui.lastShown(QStringLiteral("printerSearching")) == nullptr; }, 30000));
  EXPECT_EQ(ui.lastShown(QStringLiteral("printerFound2")), nullptr) << "each stand-in once";
  const QString port = QString::number(a.port());
  EXPECT_NE(ui.findText(QStringLiteral("127.0.0.50:") + port), nullptr);
  EXPECT_NE(ui.findText(QStringLiteral("127.0.0.77:") + port), nullptr);
  ASSERT_TRUE(ui.waitUntilSettled());
  ui.capture(png("printer-connection-new-lan"));

  // Connect takes the row into the form and closes the screen; the dot turns green once it connected.
  const int row = ui.findText(QStringLiteral("127.0.0.77:") + port)->mapToScene({0, 0}).y() >
                          ui.findText(QStringLiteral("127.0.0.50:") + port)->mapToScene({0, 0}).y() ? 1 : 0;
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("printerConnect") + QString::number(row))));
  ASSERT_TRUE(onRoute(QStringLiteral("/printer-add-item")));
  // The list shows address and port together, but the form takes the address alone, so the
  // expected text has no port.
  ASSERT_TRUE(QTest::qWaitFor([&] { return textOf(ui, QStringLiteral("printerAddressField")) == QStringLiteral("127.0.0.77"); }, 5000));
  QQuickItem* dot = ui.waitShown(QStringLiteral("printerConnectedDot"));
  ASSERT_NE(dot, nullptr);
  // The form is back before the connection is complete, so the color is polled instead of read
  // once.
  EXPECT_TRUE(QTest::qWaitFor([&] { return dot->property("color").value<QColor>() == ThemeConfig::connectedGreen(); }, 10000));
  EXPECT_TRUE(ui.qmlWarnings().isEmpty()) << ui.qmlWarnings().join(QLatin1Char('\n')).toStdString();
}

TEST_P(PrintScreens, TheFormsTestPrintShowsItsDialogAndPrintsTheThaiSampleOnTheStandIn) {
  await(KeyValueContainer::defaultContainer().remove(QString::fromLatin1(PrinterToolsRepository::kPrinterTools)));
  LoopbackOnlyGuard guard;
  printersim::StandInOptions silent;
  silent.mode = printersim::StandInOptions::Mode::NeverRead;
  printersim::PrinterStandIn printer, quiet(silent);
  ASSERT_TRUE(printer.listen(QHostAddress(QStringLiteral("127.0.0.50"))));
  // Both listen on one port at different addresses, so changing the form's address is enough to
  // switch printers.
  ASSERT_TRUE(quiet.listen(QHostAddress(QStringLiteral("127.0.0.60")), printer.port()));
  TcpPrinterConnector::instance().setPrinterPort(printer.port());

  UiHarness ui;
  ASSERT_TRUE(ui.open(png("printer-test-print-start"), GetParam().width, GetParam().height));
  openNewPrinterForm(ui);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(chooseType(ui, QStringLiteral("Ethernet")));
  ASSERT_TRUE(typeInto(ui, QStringLiteral("printerNameField"), QStringLiteral("Gate")));
  // The silent printer at .60 comes first. The address is changed to .50 once its print has ended.
  ASSERT_TRUE(typeInto(ui, QStringLiteral("printerAddressField"), QStringLiteral("127.0.0.60")));
  ASSERT_TRUE(ui.waitUntilSettled());
  // The controller is kept for the rest of the test because the print's state is read from it,
  // also after the dialog has closed.
  auto* form = Dependencies::instance().find<PrinterAddItemController>();
  ASSERT_NE(form, nullptr);

  // A printer that takes nothing: the dialog stays with its dots while the print is under way; its X closes
  // it and leaves the form.
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("printerTestButton"))));
  ASSERT_NE(ui.waitShown(QStringLiteral("testPrintDots")), nullptr);
  EXPECT_NE(ui.findText(QStringLiteral("กำลังทดสอบ")), nullptr);
  // The dots show that the dialog is open, and this shows that the print behind it is really
  // running.
  EXPECT_TRUE(form->testPrintBusy());
  ui.capture(png("dialog-test-print"));
  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("testPrintClose"))));
  ASSERT_TRUE(QTest::qWaitFor([&] { return ui.lastShown(QStringLiteral("testPrintClose")) == nullptr; }, 5000));
  // Closing the dialog must not close the form underneath it.
  EXPECT_EQ(Router::instance().currentRoute(), QStringLiteral("/printer-add-item"));
  // The print goes on after its dialog is closed. Waiting for status 0 keeps the stalled print
  // from running into the next one, which uses the same form.
  ASSERT_TRUE(QTest::qWaitFor([&] { return form->printStatus() == 0; }, 20000)) << "the stalled print ends as failed";

  // The printer at .50: what it decodes is the painter's trimmed sample, bit for bit, at 80 and 58 mm.
  form->setAddressText(QStringLiteral("127.0.0.50"));
  for (const auto& [paper, dots] : {std::pair{"80mm", 576}, std::pair{"58mm", 384}}) {
    SCOPED_TRACE(paper);
    form->choosePaperSize(QString::fromLatin1(paper));
    ASSERT_TRUE(ui.waitUntilSettled());
    const std::size_t before = printer.pages().size();
    ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("printerTestButton"))));
    ASSERT_TRUE(QTest::qWaitFor([&] { return printer.pages().size() == before + 1; }, 20000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->printStatus() == 3; }, 10000));
    // The expected picture is painted during the test by the same painter, not loaded from a file.
    // The white rows at its end are trimmed before the comparison.
    const QImage expected = PrinterUtil::trimBottomWhite(ThaiReceiptWidget::captureToImage(QString::fromLatin1(paper)));
    // Grayscale8 holds one byte per dot, which the row check below relies on when it reads the
    // scan lines.
    const QImage page = printer.pages().back().convertToFormat(QImage::Format_Grayscale8);
    ASSERT_EQ(page.width(), dots);
    // The page may be longer than the sample but not shorter, otherwise the copy below would reach
    // past its end.
    ASSERT_GE(page.height(), expected.height());
    EXPECT_EQ(page.copy(0, 0, dots, expected.height()), expected);
    // Covers what the comparison above leaves out. With a sample of 700 rows and a page of 704,
    // rows 700 to 703 must be white, which is 255 at every dot.
    for (int y = expected.height(); y < page.height(); ++y) {
      const uchar* row = page.constScanLine(y);
      ASSERT_TRUE(std::all_of(row, row + dots, [](uchar v) { return v == 255; })) << "blank below the sample, row " << y;
    }
    EXPECT_FALSE(printer.decodeFailed());
    // A test print must not open the cash drawer.
    EXPECT_EQ(printer.drawerPulses(), 0);
    // The paper as the stand-in decoded it, beside the screens' pictures.
    const QString folder = qEnvironmentVariable("VANTORA_SCREENSHOT_DIR");
    // The picture is written only when the folder is set in the environment, under a name such as
    // "receipt-test-print-80mm-portrait.png", so the two widths and layouts don't overwrite one
    // another.
    if (!folder.isEmpty()) page.save(folder + QStringLiteral("/receipt-test-print-") + QString::fromLatin1(paper) + QLatin1Char('-') + QString::fromLatin1(GetParam().name) + QStringLiteral(".png"));
    // The dialog closes by itself at the 5 s check; the dot shows the test's connect.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ui.lastShown(QStringLiteral("testPrintClose")) == nullptr; }, 10000));
    // Looked up again in each pass after the dialog has gone, so no item pointer is carried over
    // from the pass before.
    QQuickItem* dot = ui.waitShown(QStringLiteral("printerConnectedDot"));
    ASSERT_NE(dot, nullptr);
    EXPECT_EQ(dot->property("color").value<QColor>(), ThemeConfig::connectedGreen());
  }
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_TRUE(ui.qmlWarnings().isEmpty()) << ui.qmlWarnings().join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Layouts, PrintScreens, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantora::test
