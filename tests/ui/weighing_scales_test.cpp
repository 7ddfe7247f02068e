// The scale screens in a real window: the status boxes in every connection state, the saved-scales list,
// the editor and both device pickers in both layouts, and the whole way from the list to a saved scale
// with a live reading: a serial scale on a pty written by the scale simulator, and the mock BLE scale.
#include <gtest/gtest.h>

#include <QQuickItem>
#include <algorithm>
#include <QQuickView>
#include <QTest>

#include "app/core/dependencies.h"
#include "app/core/json.h"
#include "app/core/router.h"
#include "app/middleware/bluetooth/mock_bluetooth.h"
#include "app/middleware/serial/serial_backend_linux.h"
#include "app/middleware/serial/serial_test_support.h"
#include "app/middleware/serial/usb.h"
#include "app/shared/repositories/key_value_container.h"
#include "app/shared/repositories/weighing_tools_repository.h"
#include "app/shared/utils/scale/digital_weight_scale_utils.h"
#include "app/shared/utils/scale/scale_fakes.h"
#include "app/shared/utils/weighing_util.h"
#include "scale_simulator.h"
#include "support/fake_scale_service.h"
#include "support/ui_harness.h"

namespace vantora::test::weighing_scales_test {
namespace {

using State = DigitalWeightScaleConnectionState;

// Value parameter of the three suites below, so each test body runs once per layout. The name
// becomes both the test's suffix and the tail of its picture files, so it has to be unique and
// made of letters, digits or underscores.
struct Layout {
  const char* name;
  int width;
  int height;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Layout;
// without it a failing parameter is printed as raw bytes.
void PrintTo(const Layout& l, std::ostream* os) { *os << l.name; }
// One window taller than wide and one wider than tall, so the screens are exercised in both
// arrangements.
const Layout kLayouts[] = {{"portrait", 360, 690}, {"landscape", 1280, 720}};

// Decodes UTF-8 bytes, which the Thai texts need: fromLatin1 would turn each byte into a character
// of its own. With the parentheses this is a function call, not the u8 literal prefix.
QString u8(const char* text) { return QString::fromUtf8(text); }
// Builds a picture name such as "weighing-add-empty-portrait"; the layout suffix keeps the second
// run from overwriting the pictures of the first.
QString shot(const char* what, const Layout& layout) {
  return QString::fromLatin1(what) + u'-' + QString::fromLatin1(layout.name);
}

// Searches the whole QObject subtree by objectName. A null item gives null back, so lookups can be
// nested and checked once at the end.
QQuickItem* child(QQuickItem* item, const char* name) {
  return item ? item->findChild<QQuickItem*>(QString::fromLatin1(name)) : nullptr;
}

// The visible item of that name (a page that has just left may still hold one of the same name).
QQuickItem* shown(UiHarness& ui, const QString& name) {
  // The fallback may return an item that exists but is hidden, so a result here does not prove
  // visibility. Tests that care, such as the one for the delete button of a serial scale, check
  // isVisible themselves.
  QQuickItem* found = ui.lastShown(name);
  return found ? found : ui.findObject(name);
}
QQuickItem* shown(UiHarness& ui, const char* name) { return shown(ui, QString::fromLatin1(name)); }

// Scrolls the editor so that `item` is on screen.
void reveal(UiHarness& ui, QQuickItem* item) {
  // Does nothing where there is no editor or the item lies outside its scroll area, which lets
  // press call it for the items of other pages too.
  QQuickItem* flick = shown(ui, "editorScroll");
  if (!flick || !item || !flick->isAncestorOf(item)) return;
  // Positions are taken in the content's own coordinates, so they do not depend on how far the
  // editor is scrolled now.
  QQuickItem* content = flick->property("contentItem").value<QQuickItem*>();
  const qreal y = item->mapToItem(content, QPointF(0, 0)).y();
  // The furthest valid scroll offset. It is held at 0 or more because content shorter than the
  // viewport would give a negative limit, and std::clamp requires the lower bound not to exceed
  // the upper.
  const qreal most = std::max<qreal>(0, flick->property("contentHeight").toReal() - flick->height());
  // Puts the item about a third of the way down. With a viewport of 600, content of 1200 and the
  // item at 900, the wish is 900 - 200 = 700 and the limit is 600, so the editor scrolls to 600.
  flick->setProperty("contentY", std::clamp<qreal>(y - flick->height() / 3, 0, most));
  // The click that follows uses the item's position on screen, so the new offset has to be in
  // effect first.
  ui.waitForFrame();
}

// Scrolls to the item and then clicks it. A null item gives false, so a missing control fails the
// caller's assertion instead of crashing the test.
bool press(UiHarness& ui, QQuickItem* item) {
  if (!item) return false;
  reveal(ui, item);
  return ui.click(item);
}
// Looks the item up anew on each call, which matters after a page change, when an earlier pointer
// may belong to a page that has left.
bool press(UiHarness& ui, const char* name) { return press(ui, shown(ui, name)); }

// Polls through the harness until the condition holds. Steps that wait for a live reading or a
// connection pass a longer limit than the default 8 seconds.
bool waitFor(UiHarness& ui, const std::function<bool()>& done, int ms = 8000) { return ui.waitUntil(done, ms); }

// Clicks the field's inner input for focus, then sends one key at a time to the window, as a user
// would. The text must be Latin-1, since each character goes through toLatin1, which has no value
// for Thai letters.
bool typeInto(UiHarness& ui, QQuickItem* field, const QString& text) {
  QQuickItem* input = field ? field->property("input").value<QQuickItem*>() : nullptr;
  if (!input || !press(ui, input)) return false;
  for (QChar c : text) QTest::keyClick(&ui.view(), c.toLatin1());
  return ui.waitForFrame();
}

// The digits as the user sees them, or an empty string when the box is missing or shows its status
// text instead. An empty result never equals an expected weight, so the waits below simply go on
// until the live digits appear.
QString readout(UiHarness& ui) {
  QQuickItem* box = shown(ui, "statusBox");
  QQuickItem* digits = child(box, "readout");
  return digits && digits->isVisible() ? digits->property("text").toString() : QString();
}

// Picks an option of one of the editor's selection lists through its bottom sheet.
bool pick(UiHarness& ui, const char* field, const QString& option) {
  // The lists are named after the entry's fields, so "decimal" opens the item called
  // "select_decimal".
  QQuickItem* dropdown = shown(ui, QStringLiteral("select_") + QString::fromLatin1(field));
  QQuickItem* box = child(dropdown, "selectionBox");
  if (!box || !press(ui, box)) return false;
  QTest::qWait(400);  // the sheet's opening transition
  // The option's row in the pop-up (the same text may show elsewhere on the page, as "เปิด" does).
  QQuickItem* row = nullptr;
  // Flattens the visual tree from the window's root, because the sheet's rows do not lie under the
  // dropdown that opened it.
  std::vector<QQuickItem*> all;
  // A std::function rather than a plain lambda, because the body has to call itself by name.
  std::function<void(QQuickItem*)> walk = [&](QQuickItem* i) {
    all.push_back(i);
    for (QQuickItem* c : i->childItems()) walk(c);
  };
  walk(ui.view().contentItem());
  for (QQuickItem* item : all) {
    // Hidden items are skipped and the text must match in full, so a label that merely contains
    // the option's text is passed over.
    if (!item->isVisible() || item->property("text").toString() != option) continue;
    // Climbs from the text to the nearest ancestor named "option_...". The same text elsewhere on
    // the page has no such ancestor, so row stays null and the search moves on to the next match.
    for (QQuickItem* up = item; up && !row; up = up->parentItem())
      if (up->objectName().startsWith(QStringLiteral("option_"))) row = up;
    if (row) break;
  }
  // A picture is kept of the state in which the option could not be found, since the caller's
  // assertion only reports false.
  if (!row) {
    ui.capture(QStringLiteral("weighing-pick-missing-") + QString::fromLatin1(field));
    return false;
  }
  // Waiting for the sheet to close matters: the next press would otherwise land while it still
  // covers the editor.
  return ui.click(row) && ui.waitUntilSettled();
}

// Clicks the first visible one of the two possible closing buttons and stops there, so one call
// dismisses one message. With neither on screen it only waits for the page to settle.
void closeMessage(UiHarness& ui) {
  for (const char* name : {"dialogOk", "dialogClose"}) {
    QQuickItem* button = ui.findObject(QString::fromLatin1(name));
    if (button && button->isVisible()) {
      ui.click(button);
      break;
    }
  }
  ui.waitUntilSettled();
}

// ---- the status boxes

class StatusBoxes : public ::testing::TestWithParam<Layout> {};

// Puts all cases on one test page, each in a portrait and a landscape box, and compares every pair
// with what the case expects. The window layout changes only the page around the boxes; both kinds
// are checked in both runs.
TEST_P(StatusBoxes, EachConnectionStateAndWeightVariantShows) {
  const Layout& layout = GetParam();
  UiHarness ui;
  ASSERT_TRUE(ui.open(shot("scale-status-boxes-start", layout), layout.width, layout.height));
  // The fakes only satisfy the constructor; the service is used here for nothing but its display
  // text of each state.
  testing::FakeUsbRegistry usb;
  testing::FakeBluetoothBackend ble;
  DigitalWeightScaleUtils texts(usb, ble);

  // One row of the page with its expected outcome. The values from label to selected are handed to
  // QML, while shown stays on the C++ side as the expectation.
  struct Case {
    QString label;
    // An invalid QVariant stands for "not given", which has to stay distinct from a weight of 0.0.
    QVariant weight, fallback, status, net;
    bool connected;
    bool live = true;
    bool selected = false;
    QString shown;       // the read-out, or empty when the status text shows
  };
  std::vector<Case> cases;
  // Runs over every state by number, so a state added to the enum is covered without touching this
  // test, provided the values stay consecutive from 0.
  for (int i = 0; i < kDigitalWeightScaleConnectionStateCount; ++i) {
    const auto state = static_cast<State>(i);
    // Only these two states may show digits. The others are given the weight 12.5 as well, which
    // proves that their status text takes precedence over it.
    const bool connected = state == State::connectedWithUsb || state == State::connectedWithBluetooth;
    cases.push_back({toString(state), 12.5, QVariant(), texts.getDisplayConnectionState(state), QVariant(), connected,
                     true, false, connected ? QStringLiteral("12.50") : QString()});
  }
  // The decimals shrink as the number grows: 12.5 is shown as "12.50", 1234.56 as "1234.6" and
  // 12345.6 as "12346". With no status given the digits show even though the case is not
  // connected.
  cases.push_back({u8("no status: the read-out"), 1234.56, QVariant(), QVariant(), QVariant(), false, true, false, QStringLiteral("1234.6")});
  // No weight at all, so the fallback 5.0 fills the read-out; the net weight has its own line and
  // does not affect the digits.
  cases.push_back({u8("none: the fallback"), QVariant(), 5.0, QVariant(), 3.25, true, false, false, QStringLiteral("5.00")});
  // Guards against treating zero as missing: the weight 0.0 must win over the fallback 5.0.
  cases.push_back({u8("zero keeps zero, selected"), 0.0, 5.0, QVariant(), QVariant(), true, true, true, QStringLiteral("0.00")});
  cases.push_back({u8("large"), 12345.6, QVariant(), QVariant(), 12345.6, true, true, false, QStringLiteral("12346")});

  QVariantList model;
  for (const Case& c : cases) {
    // Missing values are sent as an explicit null, because an invalid QVariant would reach QML as
    // undefined and the boxes would be tested with a different kind of "nothing".
    model.append(QVariantMap{{QStringLiteral("label"), c.label}, {QStringLiteral("weight"), c.weight.isValid() ? c.weight : QVariant::fromValue(nullptr)},
                             {QStringLiteral("fallback"), c.fallback.isValid() ? c.fallback : QVariant::fromValue(nullptr)},
                             {QStringLiteral("status"), c.status.isValid() ? c.status : QVariant::fromValue(nullptr)},
                             {QStringLiteral("net"), c.net.isValid() ? c.net : QVariant::fromValue(nullptr)},
                             {QStringLiteral("connected"), c.connected}, {QStringLiteral("live"), c.live},
                             {QStringLiteral("selected"), c.selected}});
  }
  Router& router = Router::instance();
  // The page exists only for this test and is loaded from the source directory, which the build
  // passes in as a macro and the compiler joins to the file name.
  router.addRoute({QStringLiteral("/scale-boxes"), {}, QUrl::fromLocalFile(QStringLiteral(VANTORA_UI_TEST_DIR "/ScaleStatusBoxes.qml"))});
  router.push(QStringLiteral("/scale-boxes"));
  ASSERT_TRUE(ui.waitUntilSettled());
  QQuickItem* scroll = shown(ui, "boxesScroll");
  ASSERT_NE(scroll, nullptr);
  QQuickItem* boxesPage = shown(ui, "scaleBoxesPage");
  ASSERT_NE(boxesPage, nullptr);
  // The boxes are created from this property, in order, so the number at the end of a box's name
  // is the index into cases. The frame wait gives them time to appear before they are looked up.
  boxesPage->setProperty("cases", model);
  ASSERT_TRUE(ui.waitForFrame());

  for (std::size_t i = 0; i < cases.size(); ++i) {
    // Adds the case's label to any failure below, as one loop body serves all of them.
    SCOPED_TRACE(cases[i].label.toStdString());
    for (const char* kind : {"portraitBox_", "landscapeBox_"}) {
      QQuickItem* box = ui.findObject(QString::fromLatin1(kind) + QString::number(i));
      ASSERT_NE(box, nullptr) << kind;
      QQuickItem* status = child(box, "statusText");
      QQuickItem* digits = child(box, "readout");
      ASSERT_TRUE(status && digits);
      // Together with the next check this makes the two texts exclusive: exactly one of read-out
      // and status is visible in every case.
      EXPECT_EQ(digits->isVisible(), !cases[i].shown.isEmpty()) << kind;
      EXPECT_EQ(status->isVisible(), cases[i].shown.isEmpty()) << kind;
      if (cases[i].shown.isEmpty()) {
        EXPECT_EQ(status->property("text").toString(), cases[i].status.toString());
      } else {
        EXPECT_EQ(digits->property("text").toString(), cases[i].shown);
      }
      const QColor dot = child(box, "connectionDot")->property("color").value<QColor>();
      // Compares channels instead of an exact colour, so the check says "greenish when connected,
      // not otherwise" and survives a change of shade.
      EXPECT_EQ(dot.green() > dot.red(), cases[i].connected) << kind;
      EXPECT_EQ(child(box, "netWeightLine")->isVisible(), cases[i].net.isValid()) << kind;
      if (cases[i].net.isValid()) {
        // The expected text comes from the same formatter the application offers, so this checks
        // that the box uses it and adds the unit; the rounding itself is not pinned down here.
        EXPECT_EQ(child(box, "netWeightValue")->property("text").toString(),
                  WeighingUtil::netWeightText(cases[i].net.toDouble()) + QStringLiteral(" กิโลกรัม"));
      }
      // border is a grouped property, reachable from C++ only as an object of its own, whose width
      // is then read. Selection is drawn as a 2 pixel border in place of 1.
      EXPECT_EQ(child(box, "readoutPanel")->property("border").value<QObject*>()->property("width").toInt(),
                cases[i].selected ? 2 : 1);
    }
  }
  // Every part of the page in pictures.
  const qreal page = scroll->height();
  const qreal total = scroll->property("contentHeight").toReal();
  int part = 1;
  // Steps through the page one viewport at a time. With a viewport of 600 and content of 1500 the
  // steps are 0, 600 and 1200, giving parts 1 to 3.
  for (qreal y = 0; y < total; y += page, ++part) {
    // The last step is pulled back so the picture ends at the end of the content: 1200 becomes 900
    // in that example, and the part overlaps the one before it.
    scroll->setProperty("contentY", std::min(y, std::max<qreal>(0, total - page)));
    ASSERT_TRUE(ui.waitForFrame());
    EXPECT_TRUE(hasContent(ui.capture(QStringLiteral("scale-status-boxes-%1-%2").arg(part).arg(QString::fromLatin1(layout.name)))));
  }
  // Binding errors in QML do not stop the page, they only log; this turns them into failures.
  EXPECT_TRUE(ui.qmlWarnings().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Layouts, StatusBoxes, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the screens on a scripted scale service

class ScaleScreens : public ::testing::TestWithParam<Layout> {};

// A single walk through the screens with the scale service under the test's hand: states, weights
// and device lists change only when the test sends them. Each step starts from the page the
// previous one left, so the steps cannot be reordered or run alone.
TEST_P(ScaleScreens, ListEditorAndPickersInTheirStates) {
  const Layout& layout = GetParam();
  UiHarness ui;
  ASSERT_TRUE(ui.open(shot("weighing-add-start", layout), layout.width, layout.height));
  // Both fakes are registered before the first page is pushed, so the pages find them and not the
  // real service or store. The casts are valid because the objects behind the interfaces are the
  // ones just created here.
  auto* scale = Dependencies::instance().replace<IDigitalWeightScaleUtils>(new FakeScaleService, {.permanent = true});
  auto* fake = static_cast<FakeScaleService*>(scale);
  auto* tools = static_cast<MemoryWeighingTools*>(
      Dependencies::instance().replace<IWeighingToolsRepository>(new MemoryWeighingTools, {.permanent = true}));
  Router& router = Router::instance();

  // The empty list: the two add cards with "or" between them.
  router.push(QStringLiteral("/weighing-add"));
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_NE(ui.findText(u8("หัวเครื่องชั่ง")), nullptr);
  EXPECT_NE(ui.findText(u8("เชื่อมต่อหัวเครื่องชั่งแบบ Serial")), nullptr);
  EXPECT_NE(ui.findText(u8("จำกัด 1 อุปกรณ์เชื่อมต่อ")), nullptr);
  EXPECT_NE(ui.findText(u8("หรือ")), nullptr);
  EXPECT_NE(ui.findText(u8("เชื่อมต่อหัวเครื่องชั่งแบบ Bluetooth")), nullptr);
  ui.capture(shot("weighing-add-empty", layout));
  // The list is left and opened again because the stored entries are about to be replaced directly
  // in the fake, past the page.
  router.back();
  ASSERT_TRUE(ui.waitUntilSettled());

  // Saved scales: serial first, then the BLE ones under the add card, "Main" on the default.
  tools->stored = {*parseJson(std::string(R"({"name":"Counter","connectionType":"Serial","baudRate":9600,"dataBits":8,"stopBits":1.0,"parityBits":"None","newLine":"CR/LF","setDefault":false})")),
                   *parseJson(std::string(R"({"name":"Yard","connectionType":"Bluetooth","bluetoothDeviceId":"AA:BB:CC","bluetoothDeviceName":"SCALE","setDefault":true})"))};
  router.push(QStringLiteral("/weighing-add"));
  ASSERT_TRUE(ui.waitUntilSettled());
  // With a serial scale saved, the card for adding one must be gone, while the Bluetooth side
  // accepts further entries.
  EXPECT_EQ(ui.findText(u8("เชื่อมต่อหัวเครื่องชั่งแบบ Serial")), nullptr) << "one serial scale at most";
  // The summary line joins the saved settings in the order baud rate, data bits, stop bits, parity
  // and line ending; the stop bits keep their decimal, "1.0".
  EXPECT_NE(ui.findText(u8("9600 8 1.0 None CR/LF")), nullptr);
  EXPECT_NE(ui.findText(u8("AA:BB:CC")), nullptr);
  QQuickItem* yard = shown(ui, "scaleCard_Yard");
  ASSERT_NE(yard, nullptr);
  EXPECT_TRUE(child(yard, "mainBadge")->isVisible());
  EXPECT_FALSE(child(shown(ui, "scaleCard_Counter"), "mainBadge")->isVisible());
  ui.capture(shot("weighing-add-saved", layout));

  // Editing the BLE scale: its device, the status box and delete.
  ASSERT_TRUE(ui.click(yard));
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_EQ(router.currentRoute(), QStringLiteral("/weighing-add-item"));
  EXPECT_NE(ui.findText(u8("แก้ไขหัวเครื่องชั่ง")), nullptr);
  EXPECT_NE(ui.findText(u8("ตั้งค่าการเชื่อมต่อ Bluetooth")), nullptr);
  EXPECT_TRUE(shown(ui, "deleteButton")->isVisible());
  EXPECT_EQ(shown(ui, "bluetoothIdField")->property("text").toString(), QStringLiteral("AA:BB:CC ( SCALE )"));
  // Opening a saved Bluetooth entry starts a connection without any press. The fake records the
  // call and leaves it unanswered, so the states below are entirely the test's choice.
  ASSERT_EQ(fake->bluetoothCalls.size(), 1u) << "the entry is tested at once";
  // While scanning there is no weight to show, so the box has to hold its status text.
  fake->states.add(State::scanningForBluetooth);
  ASSERT_TRUE(ui.waitForFrame());
  EXPECT_TRUE(child(shown(ui, "statusBox"), "statusText")->isVisible());
  ui.capture(shot("weighing-add-item-bluetooth-scanning", layout));
  // The raw text is set before the events go out, so that anything reading it in response finds
  // the value that belongs to the weight 5.0.
  fake->raw = QStringLiteral("5.0");
  fake->states.add(State::connectedWithBluetooth);
  fake->weights.add(5.0);
  ASSERT_TRUE(ui.waitForFrame());
  EXPECT_EQ(readout(ui), QStringLiteral("5.00"));
  ui.capture(shot("weighing-add-item-bluetooth-connected", layout));

  // The BLE picker: devices, one connecting.
  testing::FakeBleDevice a(QStringLiteral("AA:BB:CC"), QStringLiteral("SCALE"));
  // The second device has no name. Both are locals whose addresses go into the fake's list, so
  // they must stay alive while the picker shows them.
  testing::FakeBleDevice b(QStringLiteral("DD:EE:FF"), QString());
  fake->bluetoothList = {&a, &b};
  ASSERT_TRUE(press(ui, "searchButton"));
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_EQ(router.currentRoute(), QStringLiteral("/weighing-bluetooth"));
  EXPECT_NE(ui.findText(u8("ค้นหาเครื่องชั่ง")), nullptr);
  // Starts connecting to the second device. Until that call is answered the row shows "Connecting"
  // and the button of the other device is disabled, so two attempts cannot overlap.
  ASSERT_TRUE(press(ui, "connect_1"));
  EXPECT_NE(ui.findText(QStringLiteral("Connecting")), nullptr);
  EXPECT_FALSE(shown(ui, "connect_0")->isEnabled());
  ui.capture(shot("weighing-bluetooth-connecting", layout));
  // Answers the pending call with no device, that is, a failed connection. The picker must stay
  // open and enable its buttons again; the cast gives the null the pointer type that answer needs.
  FakeScaleService::answer(fake->bluetoothCalls.back(), static_cast<BluetoothXDevice*>(nullptr));
  ASSERT_TRUE(waitFor(ui, [&] { return shown(ui, "connect_0")->isEnabled(); }));
  // Off, then without an adapter.
  fake->bluetoothStatus.add(false);
  // The flag is changed along with the event, so a page that asks and a page that listens get the
  // same answer.
  fake->bluetoothOn = false;
  ASSERT_TRUE(ui.waitForFrame());
  EXPECT_NE(ui.findText(u8("กรุณาเปิด Bluetooth")), nullptr);
  ui.capture(shot("weighing-bluetooth-off", layout));
  // The stored list and the event sent below are both empty, so the devices from before cannot
  // come back by either way.
  fake->bluetoothList = {};
  fake->bluetoothStatus.add(true);
  fake->bluetoothDevices.add({});
  ASSERT_TRUE(ui.waitForFrame());
  EXPECT_NE(ui.findText(u8("ไม่พบเครื่องชั่ง")), nullptr);
  ui.capture(shot("weighing-bluetooth-empty", layout));
  router.back();
  ASSERT_TRUE(ui.waitUntilSettled());
  // Support is tested on a freshly opened picker, which is why the page was left first and is
  // pushed again. It sits on top of the editor, so two steps back are needed afterwards to reach
  // the list.
  fake->supported = false;
  router.push(QStringLiteral("/weighing-bluetooth"));
  ASSERT_TRUE(waitFor(ui, [&] { return ui.findText(u8("เครื่องนี้ไม่มี Bluetooth ต้องใช้ Bluetooth 4.0 ขึ้นไป (เสียบ USB Bluetooth dongle ได้)")) != nullptr; }));
  ASSERT_TRUE(ui.waitUntilSettled());  // the page slides in: the picture shows it once it stands
  ui.capture(shot("weighing-bluetooth-unsupported", layout));
  router.back();
  ASSERT_TRUE(ui.waitUntilSettled());
  router.back();
  ASSERT_TRUE(ui.waitUntilSettled());

  // Editing the serial scale: the five lists, no delete; the serial picker with and without devices.
  ASSERT_TRUE(press(ui, "scaleCard_Counter"));
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_NE(ui.findText(QStringLiteral("Baud Rate")), nullptr);
  EXPECT_NE(ui.findText(QStringLiteral("New Line")), nullptr);
  // The button exists in the page but is hidden; the lookup still returns it through its fallback,
  // which is what makes this check possible.
  EXPECT_FALSE(shown(ui, "deleteButton")->isVisible());
  // The inner item takes the click, while the outer one carries the checked state. The two lists
  // for decimals and reversal are expected once the switch is on.
  ASSERT_TRUE(press(ui, "dataTransformSwitch_switch"));
  ASSERT_TRUE(waitFor(ui, [&] { return shown(ui, "dataTransformSwitch")->property("checked").toBool(); }, 2000));
  ASSERT_TRUE(ui.waitForFrame());
  EXPECT_NE(ui.findText(QStringLiteral("Decimal Place")), nullptr);
  EXPECT_NE(ui.findText(QStringLiteral("Inverse Number")), nullptr);
  ui.capture(shot("weighing-add-item-serial-edit", layout));
  // "Stop Bits" of an entry saved with 1: "1.0" on the field, the three options in the sheet.
  EXPECT_NE(ui.findText(QStringLiteral("1.0")), nullptr);
  ASSERT_TRUE(press(ui, child(shown(ui, "select_stopBits"), "selectionBox")));
  // The null check comes first because the sheet's rows may not exist yet when the condition is
  // first tried.
  ASSERT_TRUE(waitFor(ui, [&] { return shown(ui, "option_2") != nullptr && shown(ui, "option_2")->isVisible(); }));
  QTest::qWait(300);
  ui.capture(shot("weighing-add-item-options", layout));
  // Escape closes the sheet without choosing, so the saved stop bits are left as they were.
  QTest::keyClick(&ui.view(), Qt::Key_Escape);
  ASSERT_TRUE(ui.waitUntilSettled());
  QTest::qWait(300);
  ASSERT_TRUE(press(ui, "connectButton"));
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_EQ(router.currentRoute(), QStringLiteral("/weighing-serial"));
  EXPECT_NE(ui.findText(u8("ไม่พบอุปกรณ์")), nullptr);
  // With no adapter found, the page explains about drivers instead of only showing an empty list.
  EXPECT_TRUE(shown(ui, "driverHint")->isVisible());
  ui.capture(shot("weighing-serial-empty", layout));
  testing::FakeUsbDevice ch340(QStringLiteral("ttyUSB0"), QStringLiteral("USB Serial"));
  // The device arrives while the picker is already open, which checks that the list follows the
  // stream and needs no reopening. The row reads product name, then device name in brackets.
  fake->usbDevices.add({&ch340});
  ASSERT_TRUE(ui.waitForFrame());
  EXPECT_NE(ui.findText(QStringLiteral("USB Serial (ttyUSB0)")), nullptr);
  ui.capture(shot("weighing-serial-devices", layout));
  EXPECT_TRUE(ui.qmlWarnings().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Layouts, ScaleScreens, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- end to end: a serial scale on a pty and the mock BLE scale

class ScaleEndToEnd : public ::testing::TestWithParam<Layout> {
 protected:
  // Both layouts share the default store, so whatever an earlier run saved is removed first;
  // otherwise the "first scale" checks would depend on the order of tests.
  void SetUp() override {
    auto removed = KeyValueContainer::defaultContainer().remove(QString::fromLatin1(kWeighingToolsKey));
    // The removal finishes asynchronously, so the event loop runs until a read finds nothing under
    // the key.
    QTest::qWaitFor([] { return !KeyValueContainer::defaultContainer().read(QString::fromLatin1(kWeighingToolsKey)); }, 2000);
    // Points port discovery at the fake directories, so ports of the machine running the test do
    // not appear in the picker.
    SerialPorts::setBackend(std::make_unique<LinuxSerialBackend>(sys.sysRoot(), sys.devRoot()));
  }
  // Runs before the members are destroyed, so the backend is gone before the directories it reads
  // from.
  void TearDown() override { SerialPorts::setBackend(nullptr); }
  // Builds a new repository for each call, so the checks see what was really written and not what
  // a page still holds in memory.
  std::vector<Json> stored() const { return DigitalWeightScaleRepository().get(); }
  testing::FakeSysfs sys;
  // This fake computer's registry; never freed, since the registry keeps the scale service built on it.
  Usb* usb = new Usb();
};

// Follows a reading the whole way: the simulator writes to the pty, the serial backend finds it as
// a USB port, the service parses the line and the editor shows it. The later stages rely on the
// scales saved by the earlier ones.
TEST_P(ScaleEndToEnd, AddTestAndSaveASerialAndTheMockBleScale) {
  const Layout& layout = GetParam();
  tools::ScaleSimulator::Options options;
  options.format = tools::ScaleSimulator::Format::Digits;
  // Ten readings a second, so a changed setting shows in the read-out soon after it is picked.
  options.intervalMs = 100;
  tools::ScaleSimulator sim(options);
  ASSERT_TRUE(sim.open());
  // Has to follow sim.open(), since the fake port leads to the pty that the simulator has opened.
  sys.addUsbPort("ttyUSB5", "0403", "6001", "Scale", "Moravel", "S1", "1-1.5", sim.slavePath());

  UiHarness ui;
  ASSERT_TRUE(ui.open(shot("weighing-e2e-start", layout), layout.width, layout.height));
  MockBluetooth::createValueStreamMarker();
  auto* utils = new DigitalWeightScaleUtils(*usb, MockBluetooth::instance(), true);
  Dependencies::instance().replace<IDigitalWeightScaleUtils>(utils, {.permanent = true});
  // Kept in a variable and not awaited: the test goes on by watching for its effects, first the
  // subscription to the registry and then the listed port.
  auto init = utils->initializeWeightScaleUtilities();
  ASSERT_TRUE(QTest::qWaitFor([this] { return usb->isSubscribed(); }, 3000));
  // Ports are found by polling, so the limit is one full polling interval plus a margin.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !utils->getUsbDevices().isEmpty(); }, SerialPorts::pollInterval + 3000));
  Router& router = Router::instance();

  router.push(QStringLiteral("/weighing-add"));
  ASSERT_TRUE(ui.waitUntilSettled());
  ASSERT_TRUE(press(ui, "addSerialCard"));
  ASSERT_TRUE(ui.waitUntilSettled());
  ASSERT_EQ(router.currentRoute(), QStringLiteral("/weighing-add-item"));
  EXPECT_NE(ui.findText(u8("เพิ่มหัวเครื่องชั่ง")), nullptr);
  EXPECT_NE(ui.findText(u8("โปรดเลือกเครื่องชั่ง")), nullptr);
  // The store is empty, so the editor ticks the default box on its own.
  EXPECT_TRUE(shown(ui, "defaultCheckbox")->property("value").toBool()) << "the first scale";
  ASSERT_TRUE(typeInto(ui, shown(ui, "nameField"), QStringLiteral("Counter")));

  // The serial picker lists the pty's adapter; picking it starts the live test.
  ASSERT_TRUE(press(ui, "connectButton"));
  ASSERT_TRUE(ui.waitUntilSettled());
  ASSERT_EQ(router.currentRoute(), QStringLiteral("/weighing-serial"));
  // The device name is asked from the service rather than written out, so the check does not
  // depend on how the backend names the port.
  EXPECT_NE(ui.findText(QStringLiteral("Scale (") + utils->getUsbDevices().at(0)->deviceName() + u')'), nullptr);
  EXPECT_NE(ui.findText(QStringLiteral("Moravel")), nullptr);
  ui.capture(shot("weighing-serial-pty", layout));
  // Choosing a device also closes the picker, which is why the editor is expected next without a
  // step back.
  ASSERT_TRUE(press(ui, "connect_0"));
  ASSERT_TRUE(ui.waitUntilSettled());
  ASSERT_EQ(router.currentRoute(), QStringLiteral("/weighing-add-item"));

  // "001250" on the line: 1250 as it comes, then with two decimal places, then reversed as well.
  ASSERT_TRUE(waitFor(ui, [&] { return readout(ui) == QStringLiteral("1250.0"); }, 15000)) << readout(ui).toStdString();
  // The exact green of a connected scale; the digits alone would not prove that the dot follows
  // the state.
  EXPECT_EQ(child(shown(ui, "statusBox"), "connectionDot")->property("color").value<QColor>(), QColor(0x2E, 0x7D, 0x32));
  ui.capture(shot("weighing-add-item-serial-live", layout));
  ASSERT_TRUE(press(ui, "dataTransformSwitch_switch"));
  ASSERT_TRUE(waitFor(ui, [&] { return shown(ui, "dataTransformSwitch")->property("checked").toBool(); }, 2000));
  // Two decimal places shift the point in the same digits: 1250 becomes 12.50.
  ASSERT_TRUE(pick(ui, "decimal", u8("2 ตำแหน่ง")));
  ASSERT_TRUE(waitFor(ui, [&] { return readout(ui) == QStringLiteral("12.50"); }, 15000)) << readout(ui).toStdString();
  ui.capture(shot("weighing-add-item-serial-decimal", layout));
  // The reversal acts on the digits as they arrive, before the decimals: "001250" backwards is
  // "052100", and two places make that 521.00. Reversing the displayed 12.50 would have given
  // 5.21.
  ASSERT_TRUE(pick(ui, "inverseNumber", u8("เปิด")));
  ASSERT_TRUE(waitFor(ui, [&] { return readout(ui) == QStringLiteral("521.00"); }, 15000)) << readout(ui).toStdString();
  ui.capture(shot("weighing-add-item-serial-inverse", layout));

  ASSERT_TRUE(press(ui, "saveButton"));
  // Waits for the card as well as the route, since the route can change before the list has loaded
  // the new entry.
  ASSERT_TRUE(waitFor(ui, [&] { return router.currentRoute() == QStringLiteral("/weighing-add") && shown(ui, "scaleCard_Counter"); }));
  ASSERT_TRUE(ui.waitUntilSettled());
  ASSERT_EQ(stored().size(), 1u);
  const Json serial = stored()[0];
  EXPECT_EQ(serial.at("productName").get<std::string>(), "Scale");
  // The adapter's own identifier is saved with the scale, not just its product name.
  EXPECT_EQ(QString::fromStdString(serial.at("serialNumbers").get<std::string>()), utils->getUsbDevices().at(0)->serialUuid());
  // The decimals are saved as the option's visible text, not as a number, so changing that label
  // also changes what entries contain.
  EXPECT_EQ(serial.at("decimal").get<std::string>(), "2 ตำแหน่ง");
  EXPECT_TRUE(serial.at("inverseNumber").get<bool>());
  EXPECT_TRUE(serial.at("setDefault").get<bool>());
  ASSERT_TRUE(waitFor(ui, [&] { return shown(ui, "scaleCard_Counter") != nullptr; }));
  EXPECT_TRUE(child(shown(ui, "scaleCard_Counter"), "mainBadge")->isVisible());
  ui.capture(shot("weighing-add-one-scale", layout));

  // The mock BLE scale: found, connected in the picker, tested live, saved as the new default.
  ASSERT_TRUE(press(ui, "addBluetoothCard"));
  ASSERT_TRUE(ui.waitUntilSettled());
  ASSERT_EQ(router.currentRoute(), QStringLiteral("/weighing-add-item"));
  // A default already exists, so the box starts empty this time.
  EXPECT_FALSE(shown(ui, "defaultCheckbox")->property("value").toBool());
  ASSERT_TRUE(typeInto(ui, shown(ui, "nameField"), QStringLiteral("Yard")));
  ASSERT_TRUE(press(ui, "searchButton"));
  ASSERT_TRUE(ui.waitUntilSettled());
  ASSERT_EQ(router.currentRoute(), QStringLiteral("/weighing-bluetooth"));
  ASSERT_TRUE(waitFor(ui, [&] { return ui.findText(QStringLiteral("MOCK_BLE")) != nullptr; }));
  ui.capture(shot("weighing-bluetooth-mock", layout));
  ASSERT_TRUE(press(ui, "connect_0"));
  // The picker closes by itself once the connection succeeds, and connecting may take a while,
  // hence the long limit.
  ASSERT_TRUE(waitFor(ui, [&] { return router.currentRoute() == QStringLiteral("/weighing-add-item"); }, 20000));
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_EQ(shown(ui, "bluetoothIdField")->property("text").toString(),
            MockBluetoothXDevice::fakeId() + QStringLiteral(" ( MOCK_BLE )"));
  ASSERT_TRUE(waitFor(ui, [&] { return readout(ui) == QStringLiteral("5.00"); }, 20000)) << readout(ui).toStdString();
  ui.capture(shot("weighing-add-item-bluetooth-live", layout));
  ASSERT_TRUE(press(ui, "dataTransformSwitch_switch"));
  ASSERT_TRUE(waitFor(ui, [&] { return shown(ui, "dataTransformSwitch")->property("checked").toBool(); }, 2000));
  // Only the reversal is set for this scale: 5.0 read backwards is 0.5, shown as "0.50".
  ASSERT_TRUE(pick(ui, "inverseNumber", u8("เปิด")));
  ASSERT_TRUE(waitFor(ui, [&] { return readout(ui) == QStringLiteral("0.50"); }, 20000)) << readout(ui).toStdString();
  // Ticked by hand, to force the case in which a new default has to displace the old one.
  ASSERT_TRUE(press(ui, "defaultCheckbox"));
  ASSERT_TRUE(press(ui, "saveButton"));
  ASSERT_TRUE(waitFor(ui, [&] { return router.currentRoute() == QStringLiteral("/weighing-add") && shown(ui, "scaleCard_Yard"); }));
  ASSERT_TRUE(ui.waitUntilSettled());
  ASSERT_EQ(stored().size(), 2u);
  // Saving the second scale also rewrites the first, so there is never more than one default after
  // this step. The new entry is appended, which keeps the serial scale at index 0.
  EXPECT_FALSE(stored()[0].at("setDefault").get<bool>()) << "one default: the new one";
  EXPECT_TRUE(stored()[1].at("setDefault").get<bool>());
  EXPECT_EQ(stored()[1].at("bluetoothDeviceName").get<std::string>(), "MOCK_BLE");
  EXPECT_TRUE(child(shown(ui, "scaleCard_Yard"), "mainBadge")->isVisible());
  ui.capture(shot("weighing-add-two-scales", layout));

  // A second BLE scale by the same name is refused and nothing is written.
  ASSERT_TRUE(press(ui, "addBluetoothCard"));
  ASSERT_TRUE(ui.waitUntilSettled());
  ASSERT_TRUE(typeInto(ui, shown(ui, "nameField"), QStringLiteral("Yard")));
  // No device has been picked for this entry, yet the message is about the name.
  ASSERT_TRUE(press(ui, "saveButton"));
  ASSERT_TRUE(waitFor(ui, [&] { return ui.findText(u8("พบชื่ออุปกรณ์นี้ซ้ำ กรุณาตั้งชื่อใหม่")) != nullptr; }));
  ui.capture(shot("weighing-add-item-duplicate", layout));
  // The message lies over the editor and has to be closed before the page can be left.
  closeMessage(ui);
  // A refused save keeps the user on the editor, so the name can be changed without starting
  // again.
  EXPECT_EQ(router.currentRoute(), QStringLiteral("/weighing-add-item"));
  EXPECT_EQ(stored().size(), 2u);

  // Deleting the BLE scale after the confirmation: the list is read again without it.
  router.back();
  ASSERT_TRUE(ui.waitUntilSettled());
  ASSERT_TRUE(press(ui, "scaleCard_Yard"));
  ASSERT_TRUE(ui.waitUntilSettled());
  ASSERT_TRUE(press(ui, "deleteButton"));
  ASSERT_TRUE(waitFor(ui, [&] { return ui.findText(u8("คุณต้องการลบข้อมูลใช่หรือไม่")) != nullptr; }));
  ui.capture(shot("weighing-add-item-delete", layout));
  ASSERT_TRUE(press(ui, "dialogOk"));
  // Both conditions are needed, since the page change and the write to the store need not finish
  // at the same moment.
  ASSERT_TRUE(waitFor(ui, [&] { return router.currentRoute() == QStringLiteral("/weighing-add") && stored().size() == 1u; }));
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_EQ(stored()[0].at("name").get<std::string>(), "Counter");
  EXPECT_EQ(ui.findText(QStringLiteral("Yard")), nullptr);

  // The list is left before the service is closed, so no scale page is in view while the
  // connections go down.
  router.back();
  ASSERT_TRUE(ui.waitUntilSettled());
  auto closing = utils->closeWeightScaleUtilities();
  // Lets the event loop run the closing steps while the window still exists, so warnings they
  // cause are counted in the last check.
  QTest::qWait(100);
  EXPECT_TRUE(ui.qmlWarnings().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Layouts, ScaleEndToEnd, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantora::test::weighing_scales_test
