// The printer search on top of the printer form: the dedupe keys, the search over the shop session's
// discovery (blank names and doubles skipped, a running search shown as found so far), the picked printer
// written into the form, its connect to a loopback stand-in setting the form's dot by the result, and the
// text test ticket's bytes as the printer receives them.
#include "app/modules/printer_add/controllers/printer_connection_controller.h"
#include "app/core/clock.h"
#include "app/core/controller.h"
#include "app/modules/printer_add/controllers/printer_add_item_controller.h"
#include "app/modules/printer_add/memory_printer_tools.h"
#include "app/modules/printer_add/models/text_test_ticket.h"
#include "app/modules/shop_session/printer_state.h"
#include "printer_connection/printer_manager.h"
#include "printer_stand_in.h"
#include "support/fake_dialogs.h"
#include "support/printer_test_support.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <gtest/gtest.h>

#include <memory>

namespace vantora::test {
namespace {

using printersim::PrinterStandIn;
using printersim::StandInOptions;

// Tests the printer search from its keys up to a connection over loopback. The tables check the
// functions that need no screen: the keys that spot the same printer twice, the connection type
// mapping and the ticket bytes. The PrinterSearch fixture then starts a form first and a search
// screen on top of it, both sharing one printer state, and the picked printer flows from the
// search into the form. The printer manager and the TCP connector are shared by the whole program,
// so the fixture sets them up before a search and undoes the plugin and the connection afterwards.
struct KeyCase {
  const char* name;
  BluetoothPrinter saved;
  PrinterDevice found;
  PrinterType type;
  bool isBle;
  const char* savedKey;
  const char* foundKey;
};
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class DedupeKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(DedupeKeys, NameTheSamePrinterAlike) {
  const KeyCase& k = GetParam();
  // Each key is compared with its own expected text rather than with the other, because the two
  // need not be equal: in the Bluetooth row the saved printer has an address and the found one has
  // none.
  EXPECT_EQ(PrinterConnectionController::buildKeyFromSaved(k.saved), QString::fromLatin1(k.savedKey));
  EXPECT_EQ(PrinterConnectionController::buildKeyFromDiscovered(k.found, k.type, k.isBle), QString::fromLatin1(k.foundKey));
}

// USB keys use the ids and the name, with -1 for a missing id. Network and Bluetooth keys use the
// address and the BLE flag; a missing address leaves that part empty, as in addr=|ble=true.
INSTANTIATE_TEST_SUITE_P(
    Keys, DedupeKeys,
    ::testing::Values(
        KeyCase{"UsbWithoutIds",
                {QStringLiteral("POS-80"), QString(), std::nullopt, std::nullopt, std::nullopt, PrinterType::usb},
                {QStringLiteral("POS-80"), std::nullopt, std::nullopt, std::nullopt}, PrinterType::usb, false,
                "usb|vid=-1|pid=-1|name=POS-80", "usb|vid=-1|pid=-1|name=POS-80"},
        KeyCase{"UsbWithIds",
                {QStringLiteral("POS-80"), QString(), QStringLiteral("1155"), QStringLiteral("4660"), std::nullopt,
                 PrinterType::usb},
                {QStringLiteral("POS-80"), QStringLiteral("1155"), QStringLiteral("4660"), std::nullopt},
                PrinterType::usb, false, "usb|vid=1155|pid=4660|name=POS-80", "usb|vid=1155|pid=4660|name=POS-80"},
        KeyCase{"Network",
                {QStringLiteral("127.0.0.50:9100"), QStringLiteral("127.0.0.50"), std::nullopt, std::nullopt, false,
                 PrinterType::network},
                {QStringLiteral("127.0.0.50:9100"), std::nullopt, std::nullopt, QStringLiteral("127.0.0.50")},
                PrinterType::network, false, "network|addr=127.0.0.50|ble=false", "network|addr=127.0.0.50|ble=false"},
        KeyCase{"BluetoothBle",
                {QStringLiteral("BT-58"), QStringLiteral("COM5"), std::nullopt, std::nullopt, true, PrinterType::bluetooth},
                {QStringLiteral("BT-58"), std::nullopt, std::nullopt, std::nullopt}, PrinterType::bluetooth, true,
                "bluetooth|addr=COM5|ble=true", "bluetooth|addr=|ble=true"}),
    [](const auto& info) { return std::string(info.param.name); });

struct SearchTypeCase {
  const char* connectionType;
  PrinterType type;
};
class SearchTypes : public ::testing::TestWithParam<SearchTypeCase> {};
TEST_P(SearchTypes, FollowTheFormsConnectionType) {
  EXPECT_EQ(PrinterConnectionController::typeOf(QString::fromLatin1(GetParam().connectionType)), GetParam().type);
}
// An empty or unknown type falls back to USB, so a search always has a kind to look for.
INSTANTIATE_TEST_SUITE_P(Types, SearchTypes,
                         ::testing::Values(SearchTypeCase{"Usb", PrinterType::usb}, SearchTypeCase{"Bluetooth", PrinterType::bluetooth},
                                           SearchTypeCase{"Ethernet", PrinterType::network}, SearchTypeCase{"", PrinterType::usb},
                                           SearchTypeCase{"Serial", PrinterType::usb}));

// The three text lines as the printer reads them: position, alignment when it changes, FS ., code table.
QByteArray ticketLines() {
  QByteArray b;
  // The length is given because the bytes contain zeros, which would end the text early: 4 + 3 + 2
  // + 3 = 12.
  b.append("\x1B\x24\x00\x00\x1B\x61\x01\x1C\x2E\x1B\x74\x10", 12).append("Test Print\n");
  b.append("\x1B\x24\x00\x00\x1B\x61\x00\x1C\x2E\x1B\x74\x10", 12).append("Product 1\n");
  // The alignment has not changed since the line before, so its 3 bytes are left out and 9 remain.
  b.append("\x1B\x24\x00\x00\x1C\x2E\x1B\x74\x10", 9).append("Product 2\n");
  return b;
}

TEST(TextTestTicket, FeedsTwoLinesOnlyForUsbAndNetworkPrinters) {
  // The ending shared by all printer kinds: five line feeds, then the cut.
  const QByteArray cut = QByteArray(5, '\n') + QByteArray("\x1D\x56\x30", 3);
  EXPECT_EQ(textTestTicket(PrinterType::network), ticketLines() + QByteArray("\x1B\x64\x02", 3) + cut);
  EXPECT_EQ(textTestTicket(PrinterType::usb), ticketLines() + QByteArray("\x1B\x64\x02", 3) + cut);
  // The same ticket without the three feed bytes between the text and the ending.
  EXPECT_EQ(textTestTicket(PrinterType::bluetooth), ticketLines() + cut);
}

// Stands in for the platform's USB plugin and returns whatever names the test has put in.
class UsbList final : public PrinterPlugin {
 public:
  QVariantList names;
  QCoro::Task<QVariant> invokeMethod(QString method, QVariantMap) override {
    // Only the list request gets the names; any other call is answered with 1, whatever its
    // arguments.
    if (method == QLatin1String("getList")) co_return names;
    co_return QVariant(1);
  }
};

class PrinterSearch : public ::testing::Test {
 protected:
  // The form must be running before a search is opened, since the search reads its connection type
  // and writes the picked printer into it.
  void SetUp() override {
    PrinterAddItemServices s{tools, dialogs, printerState};
    s.subscribeUsbStatus = [](QObject*) { return QMetaObject::Connection(); };
    form = std::make_unique<PrinterAddItemController>(std::move(s));
    LifecycleAccess::start(*form);
    pump();
  }
  // The search goes first because it refers to the form, and the scan is cancelled before the form
  // is closed. The plugin and the network connection belong to a shared manager and would
  // otherwise carry over into the next test.
  void TearDown() override {
    if (search && !search->isClosed()) LifecycleAccess::close(*search);
    search.reset();
    printerState.cancelPrinterScan();
    LifecycleAccess::close(*form);
    form.reset();
    PrinterManager::instance().usb().setPlugin(nullptr);
    QCoro::waitFor(PrinterManager::instance().disconnect(PrinterType::network));
  }
  // The type is chosen before the search is built, because starting the screen starts a search for
  // that type.
  PrinterConnectionController& open(const char* connectionType) {
    form->chooseConnectionType(QString::fromLatin1(connectionType));
    search = std::make_unique<PrinterConnectionController>(printerState, *form, PrinterManager::instance(),
                                                           [this] { ++closedScreens; }, false);
    LifecycleAccess::start(*search);
    return *search;
  }
  void pump(int rounds = 10) {
    for (int i = 0; i < rounds; ++i) QCoreApplication::processEvents();
  }
  QStringList names() const {
    QStringList out;
    for (const BluetoothPrinter& p : search->devices()) out << p.deviceName;
    return out;
  }

  // Declared first, so it is in force before the other members are built and until they are gone.
  LoopbackOnlyGuard guard;
  ScopedFakeClock clock;
  MemoryPrinterTools tools;
  FakeDialogs dialogs;
  PrinterState printerState;
  std::unique_ptr<PrinterAddItemController> form;
  // Declared after the form so that it is destroyed before it.
  std::unique_ptr<PrinterConnectionController> search;
  int closedScreens = 0;
};

TEST_F(PrinterSearch, SkipsBlankNamesAndDoublesAndKeepsWhatItFoundForTheNextScreen) {
  auto plugin = std::make_shared<UsbList>();
  // Of the five names two remain: the first POS-80, and Kitchen with its spaces trimmed. The blank
  // and empty names are skipped, and the second POS-80 has the same key as the first.
  for (const char* name : {"POS-80", "   ", "POS-80", " Kitchen ", ""})
    plugin->names << QVariantMap{{QStringLiteral("name"), QString::fromLatin1(name)}};
  PrinterManager::instance().usb().setPlugin(plugin);
  PrinterConnectionController& c = open("Usb");
  EXPECT_EQ(c.type(), PrinterType::usb);
  EXPECT_TRUE(c.isScanning());
  // Waits in real time, up to five seconds; the fake clock is not moved here.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !printerState.isScanning(); }, 5000));
  EXPECT_EQ(names(), (QStringList{"POS-80", "Kitchen"}));
  // The form keeps its own copy of the results, which is what the second screen below shows.
  EXPECT_EQ(form->discoveredPrinters().size(), 2u);

  // A screen opened while a search runs shows what the form kept, without a new search.
  LifecycleAccess::close(c);
  search.reset();
  // Created and deleted by the test, which needs to decide when this search ends.
  auto* running = new PrinterDeviceStream;
  printerState.startPrinterScan(running);
  PrinterConnectionController& again = open("Usb");
  EXPECT_EQ(names(), (QStringList{"POS-80", "Kitchen"}));
  EXPECT_EQ(printerState.printerScanSubscription(), running);
  // A pull down while it runs is refused; after its end it searches the other kind.
  again.refresh();
  EXPECT_FALSE(again.isBle());
  running->finish();
  pump();
  again.refresh();
  EXPECT_TRUE(again.isBle());
  EXPECT_NE(printerState.printerScanSubscription(), running);
  // Deleted only after the second pull has put a new stream in its place in the printer state.
  delete running;
}

TEST_F(PrinterSearch, ANetworkSearchListsEachLoopbackStandInOnceAndConnectsThePickedOne) {
  PrinterStandIn a, b;
  ASSERT_TRUE(a.listen(QHostAddress(QStringLiteral("127.0.0.50"))));
  // The connector uses one port for all addresses, so the second printer must listen on the port
  // the first one got.
  ASSERT_TRUE(b.listen(QHostAddress(QStringLiteral("127.0.0.77")), a.port()));
  // Set before open(), because opening the screen starts the search at once.
  TcpPrinterConnector::instance().setPrinterPort(a.port());
  // Two adapters on one network: searched once.
  TcpPrinterConnector::instance().setSubnetSource([] { return QStringList{"127.0.0", "127.0.0"}; });
  PrinterConnectionController& c = open("Ethernet");
  ASSERT_TRUE(pumpUntil(*clock, [&] { return !printerState.isScanning(); }, 100, 300));
  QStringList addresses;
  for (const BluetoothPrinter& p : c.devices()) addresses << p.address;
  // The printers may answer in either order, so the addresses are sorted before they are compared.
  addresses.sort();
  EXPECT_EQ(addresses, (QStringList{"127.0.0.50", "127.0.0.77"}));

  const int row = c.devices().at(0).address == u"127.0.0.77" ? 0 : 1;
  c.connectRow(row);
  pump();
  EXPECT_EQ(closedScreens, 1) << "the screen closes once the row is picked";
  EXPECT_EQ(form->addressText(), QStringLiteral("127.0.0.77"));
  // A network printer has no ids, and the form then holds the word "null" as text, not an empty
  // string.
  EXPECT_EQ(form->vendorId(), QStringLiteral("null"));
  EXPECT_EQ(form->productId(), QStringLiteral("null"));
  // The screen closes when the row is picked, before the connection is made, so the result has to
  // be waited for.
  ASSERT_TRUE(pumpUntil(*clock, [&] { return printerState.isPrinterConnected(); }, 10, 500));
  EXPECT_EQ(b.connectionCount(), 2) << "the probe, then the connect";
}

TEST_F(PrinterSearch, ARefusedConnectLeavesTheFormsDotRed) {
  StandInOptions refusing;
  refusing.mode = StandInOptions::Mode::Refuse;
  PrinterStandIn gone(refusing);
  ASSERT_TRUE(gone.listen(QHostAddress(QStringLiteral("127.0.0.60"))));
  TcpPrinterConnector::instance().setPrinterPort(gone.port());
  // With no subnets to look at, the search finds nothing and the picked printer below is the only
  // one involved.
  TcpPrinterConnector::instance().setSubnetSource([] { return QStringList(); });
  PrinterConnectionController& c = open("Ethernet");
  pump();
  BluetoothPrinter picked;
  picked.deviceName = QStringLiteral("127.0.0.60:9100");
  picked.address = QStringLiteral("127.0.0.60");
  picked.printerType = PrinterType::network;
  // Set to true first, so that the flag turning false shows that the failed connect wrote its
  // result; it would otherwise be false from the start.
  printerState.setPrinterConnected(true);
  c.selectDevice(picked);
  c.connectDevice();
  EXPECT_FALSE(c.isConnected());
  ASSERT_TRUE(pumpUntil(*clock, [&] { return !printerState.isPrinterConnected(); }, 100, 100));
  EXPECT_FALSE(form->isPrinterConnected());
}

TEST_F(PrinterSearch, TheTextTicketReachesANetworkPrinterByteForByte) {
  PrinterStandIn printer;
  ASSERT_TRUE(printer.listen(QHostAddress(QStringLiteral("127.0.0.50"))));
  TcpPrinterConnector::instance().setPrinterPort(printer.port());
  TcpPrinterConnector::instance().setSubnetSource([] { return QStringList(); });
  PrinterConnectionController& c = open("Ethernet");
  pump();
  BluetoothPrinter picked;
  picked.deviceName = QStringLiteral("127.0.0.50:9100");
  picked.address = QStringLiteral("127.0.0.50");
  picked.printerType = PrinterType::network;
  c.selectDevice(picked);
  // The list is empty, so the test print has to work from the selected device and not from a row.
  ASSERT_EQ(c.rows().size(), 0);
  c.printReceiveTest();
  const QByteArray expected = ticketLines() + QByteArray("\x1B\x64\x02", 3) + QByteArray(5, '\n') + QByteArray("\x1D\x56\x30", 3);
  // The bytes may arrive in several pieces, so the wait goes on until enough have come in. The
  // count is checked first, since with no connection the index would be -1.
  ASSERT_TRUE(pumpUntil(*clock, [&] {
    return printer.connectionCount() > 0 && printer.connection(printer.connectionCount() - 1).received.size() >= expected.size();
  }, 10, 1000));
  // Compares just the expected length, so any bytes sent after the ticket do not matter.
  EXPECT_EQ(printer.connection(printer.connectionCount() - 1).received.left(expected.size()), expected);
  // The picked address has reached the form too, although no row was tapped.
  EXPECT_EQ(form->addressText(), QStringLiteral("127.0.0.50"));
}

}  // namespace
}  // namespace vantora::test
