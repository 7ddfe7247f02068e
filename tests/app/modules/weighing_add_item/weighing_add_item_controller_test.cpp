// The scale editor: the form loaded from its route arguments, the live test against a scripted scale
// service, saving with the default and duplicate rules, and deleting a saved BLE scale.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>

#include "app/core/clock.h"
#include "app/core/controller.h"
#include "app/core/json.h"
#include "app/modules/weighing_add_item/controllers/weighing_add_item_controller.h"
#include "app/modules/weighing_add_item/models/weighing_tool_argument.h"
#include "app/shared/utils/scale/scale_fakes.h"
#include "support/fake_dialogs.h"
#include "support/fake_scale_service.h"

namespace vantora::test {
namespace {

using State = DigitalWeightScaleConnectionState;

void pump(int rounds = 6) {
  for (int i = 0; i < rounds; ++i) QCoreApplication::processEvents();
}

Json tool(const char* json) { return *parseJson(std::string(json)); }

// The record is handed over as a typed WeighingTool, so the entry must convert or the dereference
// is invalid. The index is passed apart from it, which lets a test pair a record with a position
// that does not match.
QVariantMap editArguments(const Json& entry, QVariant index) {
  return {{QStringLiteral("mode"), QStringLiteral("edit")},
          {QStringLiteral("data"), QVariant::fromValue(*WeighingTool::fromJson(entry))},
          {QStringLiteral("index"), index}};
}

QVariantMap addArguments(const char* type) {
  return {{QStringLiteral("mode"), QStringLiteral("add")}, {QStringLiteral("ConnectionType"), QString::fromLatin1(type)}};
}

// These values differ from the add-mode defaults, for example 2400 against 9600 baud and CR
// against CR/LF, so a form that failed to load the entry would show.
const char* kSerialEntry =
    R"({"name":"Counter","connectionType":"Serial","serialNumbers":"S1","productName":"CH340","baudRate":2400,
        "dataBits":7,"stopBits":1.0,"parityBits":"Even","newLine":"CR","setDefault":true,
        "dataTransformEnabled":true,"inverseNumber":true,"decimal":"2 ตำแหน่ง"})";
const char* kBleEntry =
    R"({"name":"Yard","connectionType":"Bluetooth","bluetoothDeviceName":"SCALE-1","bluetoothDeviceId":"AA:BB",
        "bluetoothServiceUUID":"ffe0","setDefault":false})";

// Holds the fakes, the controller under test and a record of what its callbacks did. A test fills
// the store, calls open, drives the controller and then reads the fakes. The fakes live as long as
// the fixture, so what they recorded can still be read after a controller is gone.
class Editor : public ::testing::Test {
 protected:
  // Also called by tests that open several controllers in a loop. Resetting the pointer makes the
  // framework's own later call do nothing, and the isClosed check avoids closing twice when the
  // test already did. The recorded calls and the store are left as they are.
  void TearDown() override {
    if (controller && !controller->isClosed()) LifecycleAccess::close(*controller);
    controller.reset();
  }
  // Builds and starts a controller on the fixture's fakes, with callbacks that only record.
  // Assigning over an existing controller would destroy it without the close, so a test that opens
  // again calls TearDown first. The returned reference is valid until that call.
  WeighingAddItemController& open(const QVariant& arguments) {
    WeighingAddItemServices s{tools, dialogs, &scale};
    s.arguments = arguments;
    s.leave = [this] { ++left; };
    s.open = [this](QString route) { opened << route; };
    s.removeWeightScale = [this](int index) { removed << index; };
    controller = std::make_unique<WeighingAddItemController>(std::move(s));
    LifecycleAccess::start(*controller);
    pump();
    return *controller;
  }
  QString savedName(std::size_t i) const { return QString::fromStdString(tools.stored.at(i).at("name").get<std::string>()); }
  // An entry whose setDefault is not a boolean counts as not default; the type is checked before
  // the value is read.
  bool savedDefault(std::size_t i) const {
    const Json& v = tools.stored.at(i).at("setDefault");
    return v.is_boolean() && v.get<bool>();
  }

  ScopedFakeClock clock;
  MemoryWeighingTools tools;
  FakeDialogs dialogs;
  FakeScaleService scale;
  std::unique_ptr<WeighingAddItemController> controller;
  int left = 0;
  QStringList opened;
  QList<int> removed;
};

// ---- the form from the route arguments

TEST_F(Editor, AddModeTakesTheKindAndStartsNoAttemptWithoutADevice) {
  for (const char* type : {"Serial", "Bluetooth"}) {
    SCOPED_TRACE(type);
    WeighingAddItemController& c = open(addArguments(type));
    EXPECT_EQ(c.mode(), QStringLiteral("add"));
    EXPECT_EQ(c.connectionType(), QString::fromLatin1(type));
    EXPECT_EQ(c.title(), QStringLiteral("เพิ่มหัวเครื่องชั่ง"));
    EXPECT_EQ(c.connectionHeading(), QStringLiteral("ตั้งค่าการเชื่อมต่อ ") + QString::fromLatin1(type));
    // The add-mode defaults.
    EXPECT_EQ(c.baudRate(), 9600);
    EXPECT_EQ(c.dataBits(), 8);
    EXPECT_EQ(c.stopBits(), QStringLiteral("1"));
    EXPECT_EQ(c.parityBits(), QStringLiteral("None"));
    EXPECT_EQ(c.newLine(), QStringLiteral("CR/LF"));
    EXPECT_EQ(c.decimal(), QStringLiteral("อัตโนมัติ"));
    EXPECT_FALSE(c.inverseNumber());
    // No device is chosen yet, so neither kind may have called the service. The fake is shared by
    // both rounds, so the second round would also notice a late call from the first.
    EXPECT_TRUE(scale.serialCalls.empty());
    EXPECT_TRUE(scale.bluetoothCalls.empty());
    EXPECT_EQ(c.displayConnectionState(), QStringLiteral("โปรดเลือกเครื่องชั่ง"));
    EXPECT_FALSE(c.deleteButtonVisible());
    TearDown();
  }
}

TEST_F(Editor, EditModeLoadsTheEntryAndTestsItAtOnce) {
  tools.stored = {tool(kSerialEntry)};
  WeighingAddItemController& c = open(editArguments(tool(kSerialEntry), 0));
  EXPECT_EQ(c.title(), QStringLiteral("แก้ไขหัวเครื่องชั่ง"));
  EXPECT_EQ(c.name(), QStringLiteral("Counter"));
  EXPECT_TRUE(c.isNameFilled());
  EXPECT_EQ(c.baudRate(), 2400);
  EXPECT_EQ(c.dataBits(), 7);
  // The stored number 1.0 is shown as "1.0", while a new scale starts with "1".
  EXPECT_EQ(c.stopBits(), QStringLiteral("1.0"));
  EXPECT_EQ(c.parityBits(), QStringLiteral("Even"));
  EXPECT_EQ(c.newLine(), QStringLiteral("CR"));
  EXPECT_EQ(c.decimal(), QStringLiteral("2 ตำแหน่ง"));
  EXPECT_TRUE(c.dataTransformEnabled());
  EXPECT_EQ(c.inverseNumberOption(), QStringLiteral("เปิด"));
  EXPECT_TRUE(c.setDefault());
  EXPECT_FALSE(c.deleteButtonVisible()) << "a saved serial scale is not deleted here";
  // Loading the entry is enough to start an attempt, because it already names a serial device. The
  // request must carry the loaded settings and not the defaults.
  ASSERT_EQ(scale.serialCalls.size(), 1u);
  const UsbSerialConnectRequest& r = scale.serialCalls.front()->request;
  EXPECT_EQ(r.productName, QStringLiteral("CH340"));
  EXPECT_EQ(r.serialNumbers, QStringLiteral("S1"));
  EXPECT_EQ(r.baudRate, 2400);
  EXPECT_EQ(r.dataBits, 7);
  // "CR" sets the carriage return alone; the add-mode default "CR/LF" sets both flags.
  EXPECT_TRUE(r.carriageReturn);
  EXPECT_FALSE(r.lineFeed);
  EXPECT_EQ(r.parity, DigitalWeightScaleUtils::getParity(QStringLiteral("Even")));
  EXPECT_EQ(r.stopBits, DigitalWeightScaleUtils::getStopBits(1.0));
}

TEST_F(Editor, AnEntryWithoutValuesShowsTheFirstOptionOfEachList) {
  tools.stored = {tool(R"({"name":"Bare"})")};
  WeighingAddItemController& c = open(editArguments(tool(R"({"name":"Bare"})"), 0));
  EXPECT_EQ(c.connectionType(), QStringLiteral("Bluetooth"));
  // Missing values in edit mode do not fall back to the add-mode defaults: the form shows 100
  // baud, 5 data bits and CR, where a new scale would show 9600, 8 and CR/LF.
  EXPECT_EQ(c.baudRate(), 100);
  EXPECT_EQ(c.dataBits(), 5);
  EXPECT_EQ(c.stopBits(), QStringLiteral("1"));
  EXPECT_EQ(c.parityBits(), QStringLiteral("None"));
  EXPECT_EQ(c.newLine(), QStringLiteral("CR"));
  EXPECT_EQ(c.decimal(), QStringLiteral("อัตโนมัติ"));
  EXPECT_FALSE(c.productName().has_value());
  EXPECT_EQ(c.bluetoothIdText(), QString());
  // The missing kind was read as Bluetooth, and that is the kind whose saved entries can be
  // deleted here.
  EXPECT_TRUE(c.deleteButtonVisible());
  EXPECT_TRUE(scale.bluetoothCalls.empty()) << "no BLE id or name: nothing to test";
}

// An empty name and a missing one are different cases: with id "AA", an empty name shows "AA"
// alone, while a missing name shows nothing at all.
TEST_F(Editor, BluetoothDisplayTextNeedsBothIdAndName) {
  const struct {
    const char* entry;
    const char* shown;
  } cases[] = {
      {R"({"name":"a","connectionType":"Bluetooth","bluetoothDeviceId":"AA","bluetoothDeviceName":"S"})", "AA ( S )"},
      {R"({"name":"a","connectionType":"Bluetooth","bluetoothDeviceId":"AA","bluetoothDeviceName":""})", "AA"},
      {R"({"name":"a","connectionType":"Bluetooth","bluetoothDeviceId":"AA"})", ""},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.entry);
    open(editArguments(tool(k.entry), 0));
    EXPECT_EQ(controller->bluetoothIdText(), QString::fromUtf8(k.shown));
    TearDown();
  }
}

// The data is text instead of a WeighingTool, so the form stays empty, and the index is the text
// "0", which is not taken as the number 0. Edit mode itself is kept.
TEST_F(Editor, ArgumentsOfTheWrongShapeGiveAnEmptyRecordOrNoIndex) {
  WeighingAddItemController& c = open(QVariantMap{{QStringLiteral("mode"), QStringLiteral("edit")},
                                                  {QStringLiteral("data"), QStringLiteral("not a scale")},
                                                  {QStringLiteral("index"), QStringLiteral("0")}});
  EXPECT_EQ(c.mode(), QStringLiteral("edit"));
  EXPECT_FALSE(c.index().has_value());
  EXPECT_EQ(c.name(), QString());
  TearDown();
  WeighingAddItemController& d = open(QVariantMap{{QStringLiteral("mode"), 5}});
  EXPECT_EQ(d.mode(), QStringLiteral("add")) << "a non-text mode counts as add";
}

// ---- the live test

TEST_F(Editor, PickingASerialDeviceStartsTheTestAndAFailureIsShownWithoutRetry) {
  WeighingAddItemController& c = open(addArguments("Serial"));
  testing::FakeUsbDevice device(QStringLiteral("SN-9"), QStringLiteral("CP2102"));
  // The attempt starts inside this call, which is why the request is checked without pumping
  // first.
  c.setUsbSerialDevice(&device);
  ASSERT_EQ(scale.serialCalls.size(), 1u);
  EXPECT_EQ(scale.serialCalls[0]->request.productName, QStringLiteral("CP2102"));
  EXPECT_EQ(scale.serialCalls[0]->request.serialNumbers, QStringLiteral("SN-9"));
  EXPECT_TRUE(scale.serialCalls[0]->request.carriageReturn);
  EXPECT_TRUE(scale.serialCalls[0]->request.lineFeed);
  // A null device is the service's answer for a failed attempt. The cast gives the answer its
  // type, which a bare nullptr would not.
  FakeScaleService::answer(scale.serialCalls[0], static_cast<UsbXDevice*>(nullptr));
  pump();
  EXPECT_TRUE(c.isConnectionFailed());
  EXPECT_EQ(c.displayConnectionState(), QStringLiteral("เชื่อมต่อไม่สำเร็จ"));
  // Well past the 3 second delay after which a Bluetooth failure would be tried again.
  clock->advance(10000);
  pump();
  EXPECT_EQ(scale.serialCalls.size(), 1u) << "a failed serial attempt is not retried";
  // A changed setting starts again and clears the failure.
  c.choose(QStringLiteral("baudRate"), QStringLiteral("4800"));
  ASSERT_EQ(scale.serialCalls.size(), 2u);
  EXPECT_EQ(scale.serialCalls[1]->request.baudRate, 4800);
  EXPECT_FALSE(c.isConnectionFailed());
}

TEST_F(Editor, ASupersededOrTerminatedAttemptReportsNothing) {
  WeighingAddItemController& c = open(addArguments("Serial"));
  testing::FakeUsbDevice device(QStringLiteral("SN"), QStringLiteral("P"));
  c.setUsbSerialDevice(&device);
  c.choose(QStringLiteral("parityBits"), QStringLiteral("Odd"));
  ASSERT_EQ(scale.serialCalls.size(), 2u);
  // Parity was changed after the first attempt began, so that attempt's failure arrives late and
  // must not mark the second one as failed.
  FakeScaleService::answer(scale.serialCalls[0], static_cast<UsbXDevice*>(nullptr));
  pump();
  EXPECT_FALSE(c.isConnectionFailed()) << "the older attempt is no longer the newest";
  // Has to come before the answer: it marks the attempt as ended on purpose, so the null device
  // that follows is not counted as a failure.
  scale.serialCalls[1]->request.terminateReasonCallback(true);
  FakeScaleService::answer(scale.serialCalls[1], static_cast<UsbXDevice*>(nullptr));
  pump();
  EXPECT_FALSE(c.isConnectionFailed()) << "a terminated attempt neither fails nor retries";
}

TEST_F(Editor, ADisconnectionQueuesANewRunWithTheSameSettings) {
  WeighingAddItemController& c = open(addArguments("Serial"));
  testing::FakeUsbDevice device(QStringLiteral("SN"), QStringLiteral("P"));
  // Chosen before there is a device, so it starts nothing; the single call counted below comes
  // from setting the device. The unusual rate shows later that the rerun kept the setting.
  c.choose(QStringLiteral("baudRate"), QStringLiteral("19200"));
  c.setUsbSerialDevice(&device);
  ASSERT_EQ(scale.serialCalls.size(), 1u);
  FakeScaleService::answer(scale.serialCalls[0], static_cast<UsbXDevice*>(&device));
  pump();
  // The callback may only queue the rerun. The count is still 1 right after it and becomes 2 once
  // the event loop has run.
  scale.serialCalls[0]->request.onDisconnected();
  EXPECT_EQ(scale.serialCalls.size(), 1u) << "never inline in the service's callback";
  pump();
  ASSERT_EQ(scale.serialCalls.size(), 2u);
  EXPECT_EQ(scale.serialCalls[1]->request.baudRate, 19200);
  // After the close nothing is rescheduled.
  LifecycleAccess::close(c);
  // The fake still holds the request after the close, so its callback can arrive late. The
  // controller must then ignore it.
  scale.serialCalls[1]->request.onDisconnected();
  pump();
  EXPECT_EQ(scale.serialCalls.size(), 2u);
}

TEST_F(Editor, TheDecimalListsRestartTheTestTheSwitchOnlyRecomputes) {
  WeighingAddItemController& c = open(addArguments("Serial"));
  testing::FakeUsbDevice device(QStringLiteral("SN"), QStringLiteral("P"));
  c.setUsbSerialDevice(&device);
  // The preview is computed from this raw text, and the reading added next is what makes the
  // controller take it up. The expected values go through the same convertWeight with the settings
  // in force at that moment.
  scale.raw = QStringLiteral("1250");
  scale.weights.add(1250.0);
  EXPECT_DOUBLE_EQ(c.weightValue(), DigitalWeightScaleUtils::convertWeight(QStringLiteral("1250"), QStringLiteral("อัตโนมัติ"), false, false));
  const std::size_t before = scale.serialCalls.size();
  // No new reading arrives here, so the changed preview has to come from the raw text already
  // received.
  c.setDataTransformEnabled(true);
  EXPECT_EQ(scale.serialCalls.size(), before) << "the switch only recomputes the preview";
  EXPECT_DOUBLE_EQ(c.weightValue(), DigitalWeightScaleUtils::convertWeight(QStringLiteral("1250"), QStringLiteral("อัตโนมัติ"), true, false));
  c.choose(QStringLiteral("decimal"), QStringLiteral("2 ตำแหน่ง"));
  EXPECT_EQ(scale.serialCalls.size(), before + 1);
  c.choose(QStringLiteral("inverseNumber"), QStringLiteral("เปิด"));
  EXPECT_EQ(scale.serialCalls.size(), before + 2);
  EXPECT_TRUE(c.inverseNumber());
  // A new start resets the preview to 0 until the next reading.
  EXPECT_DOUBLE_EQ(c.weightValue(), 0.0);
  scale.weights.add(1250.0);
  EXPECT_DOUBLE_EQ(c.weightValue(), DigitalWeightScaleUtils::convertWeight(QStringLiteral("1250"), QStringLiteral("2 ตำแหน่ง"), true, true));
  // An option that is not in the list changes nothing.
  c.choose(QStringLiteral("baudRate"), QStringLiteral("115200"));
  // 115200 is not among the options, so the rate stays 9600 and the number of attempts stays at
  // the two restarts caused by the decimal and inverse lists.
  EXPECT_EQ(c.baudRate(), 9600);
  EXPECT_EQ(scale.serialCalls.size(), before + 2);
}

TEST_F(Editor, ListsOpenTheirOptionsInASheetAndTheRowChosenThereApplies) {
  tools.stored = {tool(kSerialEntry)};
  WeighingAddItemController& c = open(editArguments(tool(kSerialEntry), 0));
  const std::size_t before = scale.serialCalls.size();
  const struct {
    const char* field;
    const char* title;
    const char* current;
    QVariant answer;
    const char* after;
  } cases[] = {
      {"stopBits", "Stop Bits", "1.0", QVariant(QStringLiteral("1.5")), "1.5"},
      {"baudRate", "Baud Rate", "2400", QVariant(), "2400"},                       // closed without a row
      {"parityBits", "Parity Bits", "Even", QVariant(QStringLiteral("Sideways")), "Even"},  // not an option
      {"decimal", "Decimal Place", "2 ตำแหน่ง", QVariant(QStringLiteral("1 ตำแหน่ง")), "1 ตำแหน่ง"},
  };
  // Counts the restarts expected so far. It goes 1, 1, 1, 2 over the four rows, since closing the
  // sheet or answering with an unknown option leaves the value, and so the running test, alone.
  std::size_t restarts = 0;
  for (const auto& k : cases) {
    SCOPED_TRACE(k.field);
    // The answer is queued before the sheet opens, so the sheet finds it waiting when it is shown.
    dialogs.answer(QStringLiteral("OptionSheet"), k.answer);
    c.openOptions(QString::fromLatin1(k.field));
    pump();
    const auto& shown = dialogs.opened().back();
    EXPECT_EQ(shown.name, QStringLiteral("OptionSheet"));
    EXPECT_EQ(shown.arguments.value(QStringLiteral("title")).toString(), QString::fromUtf8(k.title));
    EXPECT_EQ(shown.arguments.value(QStringLiteral("current")).toString(), QString::fromUtf8(k.current));
    EXPECT_EQ(shown.arguments.value(QStringLiteral("options")).toStringList(), c.options(QString::fromLatin1(k.field)));
    EXPECT_EQ(c.currentOf(QString::fromLatin1(k.field)), QString::fromUtf8(k.after));
    if (QString::fromUtf8(k.after) != QString::fromUtf8(k.current)) ++restarts;
    EXPECT_EQ(scale.serialCalls.size(), before + restarts) << "a choice restarts the live test";
  }
}

TEST_F(Editor, StatesComeFromTheServiceAndTheTimersRepublishThem) {
  WeighingAddItemController& c = open(addArguments("Serial"));
  QSignalSpy live(&c, &WeighingAddItemController::liveTestChanged);
  // Just the two connected states count as connected; checking, disconnected and waiting for a
  // value do not.
  const struct {
    State state;
    bool connected;
  } cases[] = {{State::checkingOnUsb, false}, {State::connectedWithUsb, true}, {State::connectedWithBluetooth, true},
               {State::usbDisconnected, false}, {State::waitingUntilWeightValueAvailable, false}};
  for (const auto& k : cases) {
    scale.states.add(k.state);
    EXPECT_EQ(c.isWeightScaleConnected(), k.connected) << toString(k.state).toStdString();
    EXPECT_EQ(c.displayConnectionState(), QStringLiteral("state:") + toString(k.state));
  }
  // Taken after the state changes, which may signal too. The three timer values that follow must
  // then add one signal each, the empty rate limit included.
  const int before = live.count();
  scale.elapsed.add(std::chrono::milliseconds(1000));
  scale.remaining.add(std::chrono::milliseconds(9000));
  scale.rateLimit.add(std::nullopt);
  EXPECT_EQ(live.count(), before + 3);
}

TEST_F(Editor, BluetoothFailuresRetryAndEverySecondOneRestartsTheSubscription) {
  WeighingAddItemController& c = open(addArguments("Bluetooth"));
  c.setBluetoothDevice(QStringLiteral("AA:BB"), QStringLiteral("SCALE"), QStringLiteral("ffe0"));
  EXPECT_EQ(c.bluetoothIdText(), QStringLiteral("AA:BB ( SCALE )"));
  // After failure n the subscription has been restarted n / 2 times, rounded down: 0, 1, 1 and 2
  // for failures one to four.
  const int restartsAfter[] = {0, 1, 1, 2};
  for (int failure = 0; failure < 4; ++failure) {
    SCOPED_TRACE(failure);
    // Call 1 comes from setting the device and each later one from a retry, so round 0 expects 1
    // call and round 3 expects 4.
    ASSERT_EQ(scale.bluetoothCalls.size(), static_cast<std::size_t>(failure + 1));
    const BluetoothConnectRequest& r = scale.bluetoothCalls.back()->request;
    EXPECT_EQ(r.platformName, QStringLiteral("SCALE"));
    EXPECT_EQ(r.remoteId, QStringLiteral("AA:BB"));
    EXPECT_EQ(r.serviceUuid, QStringLiteral("ffe0"));
    FakeScaleService::answer(scale.bluetoothCalls.back(), static_cast<BluetoothXDevice*>(nullptr));
    pump();
    EXPECT_TRUE(c.isConnectionFailed());
    EXPECT_EQ(scale.bluetoothRestarts, restartsAfter[failure]);
    // One millisecond before the delay ends there must be no new call; the last millisecond brings
    // it.
    clock->advance(WeighingAddItemController::kBluetoothRetryMs - 1);
    pump();
    EXPECT_EQ(scale.bluetoothCalls.size(), static_cast<std::size_t>(failure + 1)) << "not before 3 s";
    clock->advance(1);
    pump();
  }
  EXPECT_EQ(c.displayConnectionState(), QStringLiteral("เชื่อมต่อไม่สำเร็จ")) << "a rerun keeps the failure shown";
  // The close stops the retries.
  FakeScaleService::answer(scale.bluetoothCalls.back(), static_cast<BluetoothXDevice*>(nullptr));
  pump();
  // Closes while the retry for the fifth failure is pending. The count stays at 5, the first
  // attempt and four retries, although far more than the delay passes.
  LifecycleAccess::close(c);
  clock->advance(10000);
  pump();
  EXPECT_EQ(scale.bluetoothCalls.size(), 5u);
}

// ---- saving

struct SaveCase {
  const char* name;
  std::vector<const char*> stored;
  // Builds the route arguments from the parsed store, so an edit case can hand over the very
  // record that is stored.
  QVariantMap (*arguments)(const std::vector<Json>&);
  const char* typed;
  std::optional<bool> tick;  // the check box as the user leaves it; none: untouched
  // When false, the two expected lists below are not read; the store must equal its earlier copy
  // instead.
  bool written;
  std::vector<const char*> namesAfter;
  std::vector<bool> defaultsAfter;
  bool duplicateMessage;
};
void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.name; }

QVariantMap addSerial(const std::vector<Json>&) { return addArguments("Serial"); }
QVariantMap addBle(const std::vector<Json>&) { return addArguments("Bluetooth"); }
QVariantMap editFirst(const std::vector<Json>& stored) { return editArguments(stored.at(0), 0); }
QVariantMap editSecond(const std::vector<Json>& stored) { return editArguments(stored.at(1), 1); }
QVariantMap editOutOfRange(const std::vector<Json>& stored) { return editArguments(stored.at(0), 5); }
// Hands over B with index 0, where A is stored, as if the list had shifted since the editor was
// opened. Saving by index alone would overwrite A.
QVariantMap editShifted(const std::vector<Json>& stored) { return editArguments(stored.at(1), 0); }

// A is the default and B is not, so the cases that store both start with exactly one default.
const char* kA = R"({"name":"A","connectionType":"Bluetooth","bluetoothDeviceId":"1","bluetoothDeviceName":"","setDefault":true})";
const char* kB = R"({"name":"B","connectionType":"Bluetooth","bluetoothDeviceId":"2","bluetoothDeviceName":"","setDefault":false})";

class Saving : public Editor, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(Saving, KeepsAtMostOneDefaultAndUniqueNewNames) {
  const SaveCase& k = GetParam();
  for (const char* s : k.stored) tools.stored.push_back(tool(s));
  // Copied before the editor opens, to prove that a refused save left the whole store as it was.
  const std::vector<Json> before = tools.stored;
  WeighingAddItemController& c = open(k.arguments(tools.stored));
  if (c.mode() == u"add") {
    EXPECT_EQ(c.setDefault(), k.stored.empty()) << "the box starts ticked only for the first scale";
  }
  c.setName(QString::fromUtf8(k.typed));
  if (k.tick) c.setSetDefault(*k.tick);
  // Answers whichever message a refused save may show, so that saving is not left waiting on it.
  // Cases that show none do not use it.
  dialogs.answer(QStringLiteral("Message"), QVariant(), DismissReason::Ok);
  c.save();
  pump();
  // One write covers the whole change, even when it also clears the default on another entry. The
  // editor leaves only after writing, so a refused save keeps the user on the form.
  EXPECT_EQ(tools.writes, k.written ? 1 : 0);
  EXPECT_EQ(left, k.written ? 1 : 0);
  // Looks for the duplicate text itself, because a save refused over its index must not be taken
  // for a duplicate name.
  const bool duplicateShown = std::any_of(dialogs.opened().begin(), dialogs.opened().end(), [](const auto& o) {
    return o.arguments.value(QStringLiteral("message")).toString() == QStringLiteral("พบชื่ออุปกรณ์นี้ซ้ำ กรุณาตั้งชื่อใหม่");
  });
  EXPECT_EQ(duplicateShown, k.duplicateMessage);
  if (!k.written) {
    EXPECT_EQ(tools.stored, before);
    return;
  }
  ASSERT_EQ(tools.stored.size(), k.namesAfter.size());
  for (std::size_t i = 0; i < k.namesAfter.size(); ++i) {
    EXPECT_EQ(savedName(i), QString::fromUtf8(k.namesAfter[i])) << i;
    EXPECT_EQ(savedDefault(i), k.defaultsAfter[i]) << i;
  }
  // The entry the editor wrote has all sixteen keys.
  const std::size_t at = c.mode() == u"add" ? tools.stored.size() - 1 : static_cast<std::size_t>(*c.index());
  EXPECT_EQ(tools.stored[at].size(), 16u);
  EXPECT_EQ(savedName(at), QString::fromUtf8(k.typed));
}

// The first scale is stored as default even though its box was unticked. Ticking C with A as
// default gives false, false, true, while unticking A leaves no default, so the rule is at most
// one and not exactly one. Names are compared with case, so "a" beside "A" is accepted, and they
// are checked only when adding: editing B to "A" is written.
INSTANTIATE_TEST_SUITE_P(
    Cases, Saving,
    ::testing::Values(
        SaveCase{"firstScaleIsDefaultEvenUnticked", {}, addSerial, "Only", false, true, {"Only"}, {true}, false},
        SaveCase{"duplicateNameInAddWritesNothing", {kA, kB}, addBle, "B", std::nullopt, false, {}, {}, true},
        SaveCase{"nameDiffersByCaseIsNoDuplicate", {kA}, addBle, "a", std::nullopt, true, {"A", "a"}, {true, false}, false},
        SaveCase{"tickedNewBecomesTheOnlyDefault", {kA, kB}, addBle, "C", true, true, {"A", "B", "C"}, {false, false, true}, false},
        SaveCase{"editToAnotherNameIsAccepted", {kA, kB}, editSecond, "A", std::nullopt, true, {"A", "A"}, {true, false}, false},
        SaveCase{"untickingTheDefaultLeavesNone", {kA, kB}, editFirst, "A", false, true, {"A", "B"}, {false, false}, false},
        SaveCase{"editTickedTakesTheDefault", {kA, kB}, editSecond, "B2", true, true, {"A", "B2"}, {false, true}, false},
        SaveCase{"indexOutOfRangeWritesNothing", {kA, kB}, editOutOfRange, "A", std::nullopt, false, {}, {}, false},
        SaveCase{"indexOfAnotherEntryWritesNothing", {kA, kB}, editShifted, "B", std::nullopt, false, {}, {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Editor, AnEmptyNameIsRequiredAndTheSaveButtonIsOff) {
  WeighingAddItemController& c = open(addArguments("Serial"));
  EXPECT_FALSE(c.isSaveButtonEnabled());
  EXPECT_EQ(c.nameError(), QString()) << "no message before the user touched the field";
  c.setName(QStringLiteral("x"));
  EXPECT_TRUE(c.isSaveButtonEnabled());
  c.setName(QString());
  // The same empty name as at the start, but now the field has been changed once, so the message
  // appears.
  EXPECT_EQ(c.nameError(), QStringLiteral("กรุณาระบุชื่อเครื่องชั่ง"));
  pump();
  // Calls the save step directly, past the disabled button, to show that the step refuses an empty
  // name by itself. The task is kept in a local while the event loop runs.
  auto saving = c.editWeighingTool();
  pump();
  EXPECT_EQ(tools.writes, 0);
  EXPECT_EQ(left, 0);
}

TEST_F(Editor, StopBitsAreStoredAsANumber) {
  tools.stored = {tool(kSerialEntry)};
  // The form holds the stop bits as the text "1.0", so saving has to turn them back into a number.
  // The float check would reject both a string and a whole-number 1.
  WeighingAddItemController& c = open(editArguments(tool(kSerialEntry), 0));
  c.save();
  pump();
  ASSERT_EQ(tools.writes, 1);
  const Json& stop = tools.stored[0].at("stopBits");
  EXPECT_TRUE(stop.is_number_float());
  EXPECT_DOUBLE_EQ(stop.get<double>(), 1.0);
  EXPECT_EQ(tools.stored[0].at("productName").get<std::string>(), "CH340");
}

// ---- deleting

TEST_F(Editor, DeletingAskFirstThenRemovesThatEntryEverywhere) {
  // Two entries are stored, so index 1 is B and index 7 points past the end. The stale case
  // confirms the question and must still delete nothing.
  const struct {
    const char* name;
    DismissReason answer;
    int index;
    bool removed;
  } cases[] = {{"confirmed", DismissReason::Ok, 1, true},
               {"cancelled", DismissReason::Cancel, 1, false},
               {"staleIndex", DismissReason::Ok, 7, false}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    // The fixture is shared by all rounds, so the store and the records are set back before each
    // one.
    tools.stored = {tool(kA), tool(kB)};
    tools.writes = 0;
    removed.clear();
    left = 0;
    WeighingAddItemController& c = open(editArguments(tool(kB), k.index));
    ASSERT_TRUE(c.deleteButtonVisible());
    // The value is true in the cancelled round as well, so it is the dismiss reason that decides
    // whether the entry goes.
    dialogs.answer(QStringLiteral("Message"), QVariant(true), k.answer);
    // The stale index is told with a message of its own.
    if (k.answer == DismissReason::Ok && !k.removed) dialogs.answer(QStringLiteral("Message"), QVariant(), DismissReason::Ok);
    c.remove();
    pump();
    EXPECT_EQ(tools.writes, k.removed ? 1 : 0);
    EXPECT_EQ(tools.stored.size(), k.removed ? 1u : 2u);
    if (k.removed) {
      EXPECT_EQ(savedName(0), QStringLiteral("A"));
      // The removal is also passed on by index, which must be the place B had before it was taken
      // out.
      EXPECT_EQ(removed, QList<int>{1});
      EXPECT_EQ(left, 1);
    } else {
      EXPECT_TRUE(removed.isEmpty());
      EXPECT_EQ(left, 0);
    }
    TearDown();
  }
}

TEST_F(Editor, TheSearchButtonOpensThePickerOfTheKind) {
  open(addArguments("Serial"));
  controller->openDevicePicker();
  // Closes the first editor but keeps the recorded routes, so the check below sees both in the
  // order they were opened.
  TearDown();
  open(addArguments("Bluetooth"));
  controller->openDevicePicker();
  EXPECT_EQ(opened, (QStringList{QStringLiteral("/weighing-serial"), QStringLiteral("/weighing-bluetooth")}));
}

}  // namespace
}  // namespace vantora::test
