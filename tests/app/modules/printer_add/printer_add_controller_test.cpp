// The saved printers' list: each card as the record says, the form opened in add or edit mode with its
// arguments and the list read again on return, a card index outside the list refused, and the pull to
// refresh that reads after a second on the clock.
#include "app/modules/printer_add/controllers/printer_add_controller.h"
#include "app/core/clock.h"
#include "app/core/dependencies.h"
#include "app/middleware/api/task_runner.h"
#include "app/shared/repositories/key_value_container.h"
#include "support/fake_shop_session.h"
#include "support/recording_navigator.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace vantora::test {
namespace {

using Kind = RecordingNavigator::Kind;

// Runs the printer list controller against a key-value container in a temporary directory, with a
// recording navigator and a clock the tests move by hand. The helper below builds the records,
// save() writes them under one key, and open() creates the controller that reads them into cards.
// A save() made after open() plays the part of another screen changing the list. The controller
// shows that change only after its next read, which follows a return from a route or the refresh
// delay.
Json printer(Json name, const char* type, const char* address, const char* paper, bool isDefault) {
  // A null pointer becomes a JSON null and "" stays an empty string, so a case can test the two
  // apart.
  const auto text = [](const char* v) { return v ? Json(v) : Json(); };
  Json record = Json::object();
  record["name"] = std::move(name);
  record["connectionType"] = text(type);
  record["productId"] = Json();
  record["vendorId"] = Json();
  record["deviceName"] = Json();
  record["address"] = text(address);
  record["isBle"] = false;
  record["autoConnect"] = false;
  record["paperSize"] = text(paper);
  record["setDefault"] = isDefault;
  return record;
}

class PrinterList : public ::testing::Test {
 protected:
  // The controller goes first, then the writes still queued are awaited while the temporary
  // directory exists; dir is destroyed only after TearDown() returns.
  void TearDown() override {
    deps.reset();
    await(container.waitForPendingWrites());
  }
  // Waits for the write to finish, so a read started on the next line finds the new list. The
  // whole list is replaced, not added to.
  void save(Json list) { await(container.write(QStringLiteral("printerTools"), std::move(list))); }
  // Tests look at cards() straight after this without turning the event loop, so they rely on the
  // first read being finished by the time put() returns.
  PrinterAddController& open() {
    return *deps.emplace().put(new PrinterAddController(container, home, navigator));
  }
  // QList::at() needs a valid index, so callers assert the size of cards() first.
  QVariantMap card(PrinterAddController& c, int i) const { return c.cards().at(i).toMap(); }
  // Several rounds, because a coroutine that resumes in one round may post the event that its next
  // step waits for.
  void settle() {
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
  }
  ScopedFakeClock clock;
  // Declared before container, whose initializer takes dir.path(); members are built in this
  // order.
  QTemporaryDir dir;
  KeyValueContainer& container = KeyValueContainer::open(QStringLiteral("printer-list"), dir.path());
  FakeShopSession home;
  RecordingNavigator navigator;
  // Declared last so that it is destroyed before the container, session and navigator the
  // controller was given.
  std::optional<Dependencies> deps;
};

// Nothing is written here, so this covers a list that was never saved, not a saved empty array.
TEST_F(PrinterList, NothingSavedShowsTheEmptyState) {
  PrinterAddController& c = open();
  EXPECT_TRUE(c.isEmpty());
  EXPECT_TRUE(c.cards().isEmpty());
  EXPECT_FALSE(c.isLoading());
}

// One saved record and the card expected from it. A field the card has no value for is expected as
// "", never as a null pointer.
struct CardCase {
  const char* name;
  Json record;
  const char* shownName;
  bool main;
  const char* address;
  const char* paper;
  const char* icon;
};
// GoogleTest finds this by argument type and prints the case name on a failure instead of the raw
// bytes of the struct.
void PrintTo(const CardCase& c, std::ostream* os) { *os << c.name; }

class PrinterCards : public PrinterList, public ::testing::WithParamInterface<CardCase> {};

TEST_P(PrinterCards, ShowWhatTheRecordHolds) {
  const CardCase& p = GetParam();
  save(Json::array({p.record}));
  PrinterAddController& c = open();
  ASSERT_EQ(c.cards().size(), 1);
  const QVariantMap shown = card(c, 0);
  EXPECT_EQ(shown.value("name").toString(), QString::fromUtf8(p.shownName));
  EXPECT_EQ(shown.value("isDefault").toBool(), p.main);
  EXPECT_EQ(shown.value("address").toString(), QString::fromUtf8(p.address));
  EXPECT_EQ(shown.value("paperSize").toString(), QString::fromUtf8(p.paper));
  EXPECT_EQ(shown.value("icon").toString(), QString::fromUtf8(p.icon));
}

// A null name and an empty name both show "-". A null address or paper size shows as empty text,
// and a record without a connection type gets no icon.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrinterCards,
    ::testing::Values(
        CardCase{"NetworkDefault", printer("Gate", "Ethernet", "127.0.0.50", "80mm", true), "Gate", true, "127.0.0.50",
                 "80mm", "qrc:/Vantora/assets/images/wifi_icon.svg"},
        CardCase{"UsbWithoutAddress", printer("ครัว", "Usb", nullptr, "58mm", false), "ครัว", false, "", "58mm",
                 "qrc:/Vantora/assets/images/usb_icon.svg"},
        CardCase{"BluetoothNamelessNoPaper", printer(Json(), "Bluetooth", "66:22:AA", nullptr, false), "-", false,
                 "66:22:AA", "", "qrc:/Vantora/assets/images/bluetooth_connected_icon.svg"},
        CardCase{"EmptyNameUnknownType", printer("", nullptr, "", "", false), "-", false, "", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrinterList, TheFormOpensInEachModeAndTheListIsReadAgainOnReturn) {
  save(Json::array({printer("Gate", "Ethernet", "127.0.0.50", "80mm", true)}));
  PrinterAddController& c = open();
  // What the form saved before it closed shows on return.
  save(Json::array({printer("Gate", "Ethernet", "127.0.0.50", "80mm", true),
                    printer("gate", "Ethernet", "127.0.0.77", "58mm", false)}));
  // The controller read one record at open() and the store now holds two, so the two cards below
  // can only come from a read made after the route returned.
  c.addPrinter();
  settle();
  ASSERT_EQ(navigator.routesOf(Kind::ToNamed), QStringList{QStringLiteral("/printer-add-item")});
  EXPECT_EQ(navigator.argumentsOf(Kind::ToNamed).back().toMap(), (QVariantMap{{"mode", "add"}}));
  ASSERT_EQ(c.cards().size(), 2);

  save(Json::array({printer("gate", "Ethernet", "127.0.0.77", "58mm", true)}));
  // The store already holds one record, but the controller still shows the two it read before, so
  // index 1 is valid and the arguments carry the second card, "gate". On return the list is read
  // again and shrinks to one card.
  c.editPrinter(1);
  settle();
  ASSERT_EQ(navigator.routesOf(Kind::ToNamed).size(), 2);
  const QVariantMap args = navigator.argumentsOf(Kind::ToNamed).back().toMap();
  EXPECT_EQ(args.value("mode").toString(), QStringLiteral("edit"));
  EXPECT_EQ(args.value("index").toInt(), 1);
  EXPECT_EQ(args.value("data").toMap().value("name").toString(), QStringLiteral("gate"));
  EXPECT_EQ(args.value("data").toMap().value("address").toString(), QStringLiteral("127.0.0.77"));
  ASSERT_EQ(c.cards().size(), 1);
  EXPECT_TRUE(card(c, 0).value("isDefault").toBool());

  // With one card left, index 1 was valid a moment ago and is now just past the end; -1 and 5 lie
  // further outside. The route count must stay at 2.
  for (int index : {-1, 1, 5}) c.editPrinter(index);
  settle();
  EXPECT_EQ(navigator.routesOf(Kind::ToNamed).size(), 2) << "an index outside the list opens nothing";

  save(Json::array());
  c.openSettings();
  settle();
  EXPECT_EQ(navigator.routesOf(Kind::ToNamed).back(), QStringLiteral("/printer-setting"));
  EXPECT_TRUE(c.isEmpty());
}

TEST_F(PrinterList, APullReadsTheListAfterASecond) {
  PrinterAddController& c = open();
  QSignalSpy refreshed(&c, &PrinterAddController::refreshed);
  save(Json::array({printer("Gate", "Ethernet", "127.0.0.50", "80mm", true)}));
  c.refresh();
  // One millisecond short of the delay nothing may have been read or signalled; the last
  // millisecond brings both the new card and the signal.
  clock->advance(PrinterAddController::kRefreshDelayMs - 1);
  EXPECT_TRUE(c.isEmpty());
  EXPECT_EQ(refreshed.count(), 0);
  clock->advance(1);
  EXPECT_EQ(c.cards().size(), 1);
  EXPECT_EQ(refreshed.count(), 1);
}

// The name is a number where text is expected and the other fields are absent; opening must end in
// an empty list, not in an exception.
TEST_F(PrinterList, AListThatIsNotPrinterRecordsShowsEmpty) {
  save(Json::array({Json::parse(R"({"name": 5})")}));
  PrinterAddController& c = open();
  EXPECT_TRUE(c.isEmpty());
}

}  // namespace
}  // namespace vantora::test
