// The printer form: its fields from the route arguments, what shows by connection type, the save rules of
// the default and duplicate names in tables, the edited position checked, deleting, and the printers'
// shared state taken at start and let go at the close.
#include "app/modules/printer_add/controllers/printer_add_item_controller.h"
#include "app/core/clock.h"
#include "app/core/controller.h"
#include "app/core/failures.h"
#include "app/core/json.h"
#include "app/modules/shop_session/printer_state.h"
#include "app/shared/repositories/printer_tools_repository.h"
#include "app/modules/printer_add/memory_printer_tools.h"
#include "support/fake_dialogs.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace vantora::test {
namespace {

// Drives the printer form controller through its services, each replaced by something the tests
// can inspect: a list in memory, scripted dialogs, a counter for leaving, and records of opened
// routes and disconnects. A test fills the stored list, opens the form with add or edit arguments,
// sets fields and calls save() or remove(). It then turns the event loop so the coroutines can
// finish, and compares the stored list, the write count and the dialogs with what the rules
// demand. The form reads the list again when saving, so a test may change or break the store after
// opening.
void pump(int rounds = 6) {
  for (int i = 0; i < rounds; ++i) QCoreApplication::processEvents();
}

// Goes through PrinterTool::toJson(), so the stored records have the same fields as the type
// itself writes. Everything not set here keeps that type's default.
Json printer(const char* name, bool isDefault, const char* type = "Ethernet") {
  PrinterTool tool;
  tool.name = QString::fromUtf8(name);
  tool.connectionType = QString::fromLatin1(type);
  tool.address = QStringLiteral("127.0.0.50");
  tool.paperSize = QStringLiteral("80mm");
  tool.setDefault = isDefault;
  return tool.toJson();
}

// Builds the arguments as the list screen passes them. Text and booleans keep their type; anything
// else, such as a null id, becomes an invalid QVariant under its key, so the key is still there
// but has no value.
QVariantMap editArguments(const Json& record, QVariant index) {
  QVariantMap data;
  for (auto it = record.begin(); it != record.end(); ++it) {
    const QString key = QString::fromStdString(it.key());
    if (it->is_string()) data.insert(key, QString::fromStdString(it->get<std::string>()));
    else if (it->is_boolean()) data.insert(key, it->get<bool>());
    else data.insert(key, QVariant());
  }
  return {{QStringLiteral("mode"), QStringLiteral("edit")}, {QStringLiteral("data"), data},
          {QStringLiteral("index"), index}};
}

const QVariantMap kAdd{{QStringLiteral("mode"), QStringLiteral("add")}};

class PrinterForm : public ::testing::Test {
 protected:
  // Closes the controller before destroying it, unless the test has already closed it. It can run
  // twice, since after the reset the pointer is null; the add mode test depends on that.
  void TearDown() override {
    if (controller && !controller->isClosed()) LifecycleAccess::close(*controller);
    controller.reset();
  }
  // Builds the controller with recording services, starts it and pumps the loop, so that the reads
  // made at start are done when it returns. The reference is valid until the next open() or
  // TearDown().
  PrinterAddItemController& open(const QVariant& arguments) {
    PrinterAddItemServices s{tools, dialogs, printerState};
    s.arguments = arguments;
    s.leave = [this] { ++left; };
    // Notes the route and finishes at once, as if the opened screen had closed immediately, so the
    // form's code after the wait runs in the same test.
    s.open = [this](QString route) -> QCoro::Task<> {
      opened << route;
      co_return;
    };
    // Any real signal will do here: objectNameChanged on a plain object gives a valid connection
    // for the printer state to hold and later drop.
    s.subscribeUsbStatus = [this](QObject* context) {
      return QObject::connect(&usbStatus, &QObject::objectNameChanged, context, [] {});
    };
    // Records which kind of printer was asked to disconnect and reports success, with no device
    // involved.
    s.disconnect = [this](PrinterType type) -> QCoro::Task<bool> {
      disconnected.push_back(type);
      co_return true;
    };
    controller = std::make_unique<PrinterAddItemController>(std::move(s));
    LifecycleAccess::start(*controller);
    pump();
    return *controller;
  }
  // at() throws for a missing index or key, so a wrong list fails the test instead of reading past
  // its end.
  QString savedName(std::size_t i) const { return QString::fromStdString(tools.stored.at(i).at("name").get<std::string>()); }
  bool savedDefault(std::size_t i) const { return tools.stored.at(i).at("setDefault").get<bool>(); }

  ScopedFakeClock clock;
  MemoryPrinterTools tools;
  FakeDialogs dialogs;
  PrinterState printerState;
  QObject usbStatus;
  // Declared after the store, dialogs, printer state and USB object, so it is destroyed before
  // them even if a test ends early.
  std::unique_ptr<PrinterAddItemController> controller;
  int left = 0;
  QStringList opened;
  std::vector<PrinterType> disconnected;
};

// With an empty list the default box starts ticked; with one printer saved it starts clear. The
// other starting values are the same in both rounds.
TEST_F(PrinterForm, AddModeStartsEmptyAndTicksTheDefaultOnlyForTheFirstPrinter) {
  for (const bool first : {true, false}) {
    SCOPED_TRACE(first ? "nothing saved" : "one saved");
    tools.stored = first ? Json::array() : Json::array({printer("Gate", true)});
    PrinterAddItemController& c = open(kAdd);
    EXPECT_EQ(c.title(), QStringLiteral("เพิ่มเครื่องพิมพ์"));
    EXPECT_EQ(c.connectionTypes(), (QStringList{"Ethernet", "Bluetooth", "Usb"}));
    EXPECT_EQ(c.paperSizes(), (QStringList{"58mm", "72mm", "80mm"}));
    EXPECT_EQ(c.paperSize(), QStringLiteral("80mm"));
    EXPECT_TRUE(c.connectionType().isEmpty());
    EXPECT_FALSE(c.detailsVisible());
    EXPECT_FALSE(c.deleteVisible());
    EXPECT_FALSE(c.isSaveEnabled());
    EXPECT_EQ(c.setDefault(), first);
    // Called by hand so that the first controller is closed before the second round; open() alone
    // would replace it without closing it.
    TearDown();
  }
}

TEST_F(PrinterForm, EditModeFillsTheFormFromTheRecord) {
  Json record = printer("Gate", true, "Bluetooth");
  record["deviceName"] = "BT-58";
  record["address"] = "66:22:AA:10:00:01";
  record["vendorId"] = "1155";
  record["isBle"] = true;
  record["paperSize"] = "58mm";
  // The edited record sits at position 1 behind another printer, so a save that went to the wrong
  // position would show.
  tools.stored = Json::array({printer("Door", false), record});
  PrinterAddItemController& c = open(editArguments(record, 1));
  EXPECT_EQ(c.title(), QStringLiteral("แก้ไขเครื่องพิมพ์"));
  EXPECT_EQ(c.index(), 1);
  EXPECT_EQ(c.name(), QStringLiteral("Gate"));
  EXPECT_EQ(c.connectionType(), QStringLiteral("Bluetooth"));
  EXPECT_EQ(c.paperSize(), QStringLiteral("58mm"));
  EXPECT_EQ(c.deviceName(), QStringLiteral("BT-58"));
  EXPECT_EQ(c.addressText(), QStringLiteral("66:22:AA:10:00:01"));
  EXPECT_TRUE(c.setDefault());
  EXPECT_TRUE(c.deleteVisible());
  // Both the name and the connection type came from the record, so saving is possible before a
  // field is touched.
  EXPECT_TRUE(c.isSaveEnabled());
  // Saved unchanged, the record comes back as it was (the empty product id as text).
  c.save();
  pump();
  EXPECT_EQ(left, 1);
  Json expected = record;
  expected["productId"] = "";
  expected["autoConnect"] = false;  // absent reads as false
  // Comparing the whole record also catches the fields not checked above, such as vendorId and
  // isBle, getting lost between the arguments and the save.
  EXPECT_EQ(tools.stored.at(1), expected);
}

// A connection type with the address label it should give and whether the search is offered.
struct TypeCase {
  const char* type;
  const char* label;
  bool search;
};
void PrintTo(const TypeCase& c, std::ostream* os) { *os << c.type; }

class PrinterFormTypes : public PrinterForm, public ::testing::WithParamInterface<TypeCase> {};

TEST_P(PrinterFormTypes, TheAddressLabelAndTheSearchFollowTheConnectionType) {
  PrinterAddItemController& c = open(kAdd);
  // Attached after open(), so changes signalled while the form starts are not counted and one
  // choice must give exactly one signal.
  QSignalSpy changes(&c, &PrinterAddItemController::formChanged);
  c.chooseConnectionType(QString::fromLatin1(GetParam().type));
  EXPECT_EQ(changes.count(), 1);
  EXPECT_TRUE(c.detailsVisible());
  EXPECT_EQ(c.addressLabel(), QString::fromLatin1(GetParam().label));
  EXPECT_EQ(c.searchVisible(), GetParam().search);
  // The type was chosen above; the name is the second thing needed before saving is enabled.
  c.setName(QStringLiteral("Gate"));
  EXPECT_TRUE(c.isSaveEnabled());
}

// Ethernet is the one type without a search; its address is typed in by hand.
INSTANTIATE_TEST_SUITE_P(Types, PrinterFormTypes,
                         ::testing::Values(TypeCase{"Ethernet", "IP Address", false},
                                           TypeCase{"Bluetooth", "Bluetooth Address", true},
                                           TypeCase{"Usb", "MAC Address", true}),
                         [](const auto& info) { return std::string(info.param.type); });

TEST_F(PrinterForm, TheNameIsRequiredAndKeptWithinThirtyCharacters) {
  PrinterAddItemController& c = open(kAdd);
  c.chooseConnectionType(QStringLiteral("Ethernet"));
  EXPECT_TRUE(c.nameError().isEmpty()) << "no message before the field was touched";
  // Typing and then clearing marks the field as touched, which is what lets the message for an
  // empty name appear.
  c.setName(QStringLiteral("x"));
  c.setName(QString());
  EXPECT_EQ(c.nameError(), QStringLiteral("กรุณาระบุชื่อเครื่องพิมพ์"));
  EXPECT_FALSE(c.isSaveEnabled());
  // Called although the button would be disabled: save() has to refuse an empty name by itself.
  c.save();
  pump();
  EXPECT_EQ(tools.writes, 0);
  // 31 characters are cut to 30 rather than refused, and the cut name counts as valid, so the
  // earlier message goes away.
  c.setName(QString(31, QLatin1Char('a')));
  EXPECT_EQ(c.name(), QString(30, QLatin1Char('a')));
  EXPECT_TRUE(c.nameError().isEmpty());
  // A type outside the list is not taken.
  c.chooseConnectionType(QStringLiteral("Serial"));
  EXPECT_EQ(c.connectionType(), QStringLiteral("Ethernet"));
}

// One row of the save rules: the list before, what is entered in the form, and either the list
// after or the message that stops the save.
struct SaveCase {
  const char* name;
  Json stored;
  int editIndex;  // -1: add mode
  const char* formName;
  // The state of the default box when saving, which is not always the mark that ends up in the
  // record.
  bool box;
  // Expected: the names and default marks in order; refused: nothing written and the message shown.
  std::vector<std::pair<const char*, bool>> after;
  // Null when the save should go through. When it is set, the test returns before looking at the
  // expected list, so that list may stay empty.
  const char* refusal;
};
void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.name; }

class PrinterSaveRules : public PrinterForm, public ::testing::WithParamInterface<SaveCase> {};

// One body for all rows: enter the form, save, then follow either the refused or the saved branch.
TEST_P(PrinterSaveRules, SavesAsTheRulesSay) {
  const SaveCase& k = GetParam();
  tools.stored = k.stored;
  // The sign is tested first, so -1 is never cast to an unsigned index. In edit mode the arguments
  // repeat the stored record at that position.
  const QVariant arguments =
      k.editIndex < 0 ? QVariant(kAdd) : QVariant(editArguments(k.stored.at(static_cast<std::size_t>(k.editIndex)), k.editIndex));
  PrinterAddItemController& c = open(arguments);
  c.setName(QString::fromUtf8(k.formName));
  c.chooseConnectionType(QStringLiteral("Ethernet"));
  c.setAddressText(QStringLiteral("127.0.0.77"));
  c.setSetDefault(k.box);
  // Has to be in place before save(), because the message opens during the save and the form waits
  // for its answer.
  if (k.refusal) dialogs.answer(QStringLiteral("Message"), QVariant(), DismissReason::Ok);
  c.save();
  pump();
  EXPECT_FALSE(c.isLoading());
  // A refusal must leave no trace: no write, the same list, the form still open and exactly one
  // message.
  if (k.refusal) {
    EXPECT_EQ(tools.writes, 0);
    EXPECT_EQ(tools.stored, k.stored);
    EXPECT_EQ(left, 0) << "the form stays open";
    ASSERT_EQ(dialogs.opened().size(), 1u);
    EXPECT_EQ(dialogs.opened().front().arguments.value(QStringLiteral("message")).toString(), QString::fromUtf8(k.refusal));
    return;
  }
  // Clearing the old default and storing the printer must go out as one write of the whole list,
  // not as two.
  EXPECT_EQ(tools.writes, 1);
  EXPECT_EQ(left, 1);
  ASSERT_EQ(tools.stored.size(), k.after.size());
  for (std::size_t i = 0; i < k.after.size(); ++i) {
    EXPECT_EQ(savedName(i), QString::fromUtf8(k.after[i].first)) << i;
    EXPECT_EQ(savedDefault(i), k.after[i].second) << i;
  }
  // An added printer goes to the end and an edited one keeps its place. With one printer stored,
  // an added one is checked at index 1; an edit of index 0 is checked at 0.
  const std::size_t saved = k.editIndex < 0 ? k.after.size() - 1 : static_cast<std::size_t>(k.editIndex);
  EXPECT_EQ(tools.stored.at(saved).at("address"), Json("127.0.0.77")) << "the field's text is saved";
}

// The exact text the form passes to the dialog when the name is taken; the tests compare it
// character for character.
const char* kDuplicate = "พบชื่ออุปกรณ์นี้ซ้ำ กรุณาตั้งชื่อใหม่";
// The message for an edited position that the stored list no longer has.
const char* kMissing = "ไม่พบเครื่องพิมพ์นี้ในรายการที่บันทึกไว้ กรุณาเปิดรายการใหม่";

// An added printer becomes the default if its box is ticked or no stored printer is the default:
// with Gate unmarked, an unticked Door is saved as true. An edit takes the box as it stands, so
// clearing it on the only default leaves none. A ticked box clears the mark on every other
// printer. Names are compared with letter case, and only when adding, so "gate" may join "Gate"
// and an edit may take a name already in use.
INSTANTIATE_TEST_SUITE_P(
    Rules, PrinterSaveRules,
    ::testing::Values(
        SaveCase{"FirstPrinterIsTheDefaultThoughUnticked", Json::array(), -1, "Gate", false, {{"Gate", true}}, nullptr},
        SaveCase{"ASecondTickedClearsTheFirst", Json::array({printer("Gate", true)}), -1, "Door", true,
                 {{"Gate", false}, {"Door", true}}, nullptr},
        SaveCase{"ASecondUntickedLeavesTheFirst", Json::array({printer("Gate", true)}), -1, "Door", false,
                 {{"Gate", true}, {"Door", false}}, nullptr},
        SaveCase{"AListWithoutADefaultTakesTheNewOne", Json::array({printer("Gate", false)}), -1, "Door", false,
                 {{"Gate", false}, {"Door", true}}, nullptr},
        SaveCase{"EditingTheDefaultWithTheBoxClearedLeavesNone",
                 Json::array({printer("Gate", true), printer("Door", false)}), 0, "Gate", false,
                 {{"Gate", false}, {"Door", false}}, nullptr},
        SaveCase{"EditingTickedMakesItTheOnlyDefault", Json::array({printer("Gate", true), printer("Door", false)}), 1,
                 "Door", true, {{"Gate", false}, {"Door", true}}, nullptr},
        SaveCase{"LetterCaseMakesANewName", Json::array({printer("Gate", true)}), -1, "gate", false,
                 {{"Gate", true}, {"gate", false}}, nullptr},
        SaveCase{"AnExactNameIsRefusedWhenAdding", Json::array({printer("Gate", true)}), -1, "Gate", false, {},
                 kDuplicate},
        SaveCase{"AnEditMayTakeAnothersName", Json::array({printer("Gate", true), printer("Door", false)}), 1, "Gate",
                 false, {{"Gate", true}, {"Gate", false}}, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrinterForm, AnEditedPositionThatTheListNoLongerHoldsWritesNothing) {
  tools.stored = Json::array({printer("Gate", true), printer("Door", false)});
  // Index 1 is valid while the form opens. By the time of the save the list has one record, so the
  // position must be checked against the list as it is then, or the save would write past its end.
  PrinterAddItemController& c = open(editArguments(printer("Door", false), 1));
  tools.stored = Json::array({printer("Gate", true)});  // removed meanwhile
  dialogs.answer(QStringLiteral("Message"), QVariant(), DismissReason::Ok);
  c.save();
  pump();
  EXPECT_EQ(tools.writes, 0);
  EXPECT_EQ(left, 0);
  ASSERT_EQ(dialogs.opened().size(), 1u);
  EXPECT_EQ(dialogs.opened().front().arguments.value(QStringLiteral("message")).toString(), QString::fromUtf8(kMissing));
}

TEST_F(PrinterForm, AFailingReadWhileSavingClearsTheLoadingAndWritesNothing) {
  PrinterAddItemController& c = open(kAdd);
  c.setName(QStringLiteral("Gate"));
  c.chooseConnectionType(QStringLiteral("Ethernet"));
  // Set only after open(), so the read at start succeeds and the one that throws is the read
  // inside save().
  tools.failRead = true;
  QStringList reported;
  // The reporter is shared by the whole program and this one refers to a local list. It is put
  // back before the first ASSERT, which could return early and leave a dangling reference behind.
  const FailureReporter previous = setFailureReporter([&](FailureKind, const QString& text) { reported << text; });
  c.save();
  pump();
  setFailureReporter(previous);
  ASSERT_EQ(reported.size(), 1) << "caught at the edge and reported once";
  EXPECT_TRUE(reported.front().contains(QStringLiteral("the store cannot be read")));
  EXPECT_FALSE(c.isLoading());
  EXPECT_EQ(tools.writes, 0);
  EXPECT_EQ(left, 0);
}

// How the question was dismissed and whether the record should be gone afterwards.
struct DeleteCase {
  const char* name;
  DismissReason answer;
  bool removed;
};
void PrintTo(const DeleteCase& c, std::ostream* os) { *os << c.name; }

class PrinterDelete : public PrinterForm, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(PrinterDelete, RemovesTheRecordAtItsPositionOnlyWhenConfirmed) {
  tools.stored = Json::array({printer("Gate", true), printer("Door", false)});
  // The default printer at position 0 is the one to delete, so the test also shows what happens to
  // the mark when its holder is removed.
  PrinterAddItemController& c = open(editArguments(printer("Gate", true), 0));
  dialogs.answer(QStringLiteral("Message"), QVariant(), GetParam().answer);
  c.remove();
  pump();
  // The question is asked in every case; only the answer decides what follows.
  ASSERT_EQ(dialogs.opened().size(), 1u);
  EXPECT_EQ(dialogs.opened().front().arguments.value(QStringLiteral("message")).toString(),
            QStringLiteral("คุณต้องการลบข้อมูลใช่หรือไม่"));
  if (!GetParam().removed) {
    EXPECT_EQ(tools.writes, 0);
    EXPECT_EQ(left, 0);
    return;
  }
  ASSERT_EQ(tools.stored.size(), 1u);
  EXPECT_EQ(savedName(0), QStringLiteral("Door"));
  EXPECT_FALSE(savedDefault(0)) << "no other printer becomes the default";
  EXPECT_EQ(left, 1);
}

// Ok is the one answer that deletes. A tap outside the dialog counts as no, just like Cancel.
INSTANTIATE_TEST_SUITE_P(Answers, PrinterDelete,
                         ::testing::Values(DeleteCase{"Delete", DismissReason::Ok, true},
                                           DeleteCase{"Close", DismissReason::Cancel, false},
                                           DeleteCase{"TapOutside", DismissReason::TapOutside, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrinterForm, AddModeHasNoDelete) {
  tools.stored = Json::array({printer("Gate", true)});
  PrinterAddItemController& c = open(kAdd);
  // Called directly although the button is hidden: without an edited position remove() must stop
  // before it even asks.
  c.remove();
  pump();
  EXPECT_TRUE(dialogs.opened().empty());
  EXPECT_EQ(tools.stored.size(), 1u);
}

TEST_F(PrinterForm, TakesThePrinterStateAtStartAndLetsItGoAtTheClose) {
  // State left from an earlier screen: the flag says connected and a network printer is current.
  // Starting the form should clear the first and keep the second.
  printerState.setPrinterConnected(true);
  BluetoothPrinter current;
  current.address = QStringLiteral("127.0.0.50");
  current.printerType = PrinterType::network;
  printerState.setCurrentPrinter(current);
  PrinterAddItemController& c = open(kAdd);
  EXPECT_FALSE(c.isPrinterConnected()) << "the connected flag starts cleared";
  EXPECT_TRUE(printerState.hasUsbStatusSubscription());
  QSignalSpy shown(&c, &PrinterAddItemController::printerChanged);
  // Set on the shared state, not on the form, to show that the form follows it and signals its own
  // change.
  printerState.setPrinterConnected(true);
  EXPECT_TRUE(c.isPrinterConnected());
  EXPECT_GE(shown.count(), 1);

  LifecycleAccess::close(c);
  // The disconnect service is a coroutine, so the loop is turned before its record is read.
  pump();
  EXPECT_FALSE(printerState.hasUsbStatusSubscription());
  // The kind comes from the current printer, since no connection type was chosen in this form.
  EXPECT_EQ(disconnected, std::vector<PrinterType>{PrinterType::network});
  ASSERT_TRUE(printerState.currentPrinter());
  EXPECT_EQ(printerState.currentPrinter()->address, QStringLiteral("127.0.0.50")) << "it stays the current printer";
}

// With no current printer there is no kind to pass on, so the service must not be called at all.
TEST_F(PrinterForm, ClosingWithoutACurrentPrinterDisconnectsNothing) {
  PrinterAddItemController& c = open(kAdd);
  LifecycleAccess::close(c);
  pump();
  EXPECT_TRUE(disconnected.empty());
}

TEST_F(PrinterForm, ThePickedDeviceFillsTheFormAndIsSaved) {
  PrinterAddItemController& c = open(kAdd);
  c.setName(QStringLiteral("Counter"));
  c.chooseConnectionType(QStringLiteral("Usb"));
  // Only opens the search screen; the device itself arrives through setPickedDevice().
  c.connectPrinter();
  pump();
  EXPECT_EQ(opened, QStringList{QStringLiteral("/printer-connection-new")});
  // The product id comes before the vendor id here, and both are plain strings, so a swap would
  // compile; the checks for 4660 and 1155 below would catch it. The last argument is the text for
  // the address field, which is also what gets saved as the address.
  c.setPickedDevice(QStringLiteral("POS-80"), QString(), QStringLiteral("4660"), QStringLiteral("1155"), true, false,
                    QStringLiteral("POS-80"));
  EXPECT_EQ(c.addressText(), QStringLiteral("POS-80"));
  c.save();
  pump();
  ASSERT_EQ(tools.stored.size(), 1u);
  const Json& saved = tools.stored.at(0);
  EXPECT_EQ(saved.at("deviceName"), Json("POS-80"));
  EXPECT_EQ(saved.at("address"), Json("POS-80"));
  EXPECT_EQ(saved.at("productId"), Json("4660"));
  EXPECT_EQ(saved.at("vendorId"), Json("1155"));
  EXPECT_EQ(saved.at("autoConnect"), Json(true));
  EXPECT_EQ(saved.at("connectionType"), Json("Usb"));
  // The box was never touched; the list was empty, so the first printer is the default.
  EXPECT_EQ(saved.at("setDefault"), Json(true));
}

TEST_F(PrinterForm, TheChoiceSheetsSetTheTypeAndThePaper) {
  PrinterAddItemController& c = open(kAdd);
  // Each answer is prepared before its sheet opens and carries the chosen option's text, which the
  // form takes as the new value.
  dialogs.answer(QStringLiteral("OptionSheet"), QStringLiteral("Bluetooth"));
  c.openOptions(QStringLiteral("connectionType"));
  pump();
  EXPECT_EQ(c.connectionType(), QStringLiteral("Bluetooth"));
  dialogs.answer(QStringLiteral("OptionSheet"), QStringLiteral("58mm"));
  c.openOptions(QStringLiteral("paperSize"));
  pump();
  EXPECT_EQ(c.paperSize(), QStringLiteral("58mm"));
  ASSERT_EQ(dialogs.opened().size(), 2u);
  EXPECT_EQ(dialogs.opened()[0].arguments.value(QStringLiteral("options")).toStringList(),
            (QStringList{"Ethernet", "Bluetooth", "Usb"}));
  EXPECT_EQ(dialogs.opened()[1].arguments.value(QStringLiteral("title")).toString(), QStringLiteral("ขนาดกระดาษ"));
}

}  // namespace
}  // namespace vantora::test
