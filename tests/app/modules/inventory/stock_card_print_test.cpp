// Stock cards on the printer stand-in over loopback TCP: the bytes of each card's job, the slices of 360
// rows, the paper widths, the decoded picture against the thresholded card, and a refused connection that
// does not stop the next card.
#include "app/core/clock.h"
#include "app/core/async.h"
#include "app/core/dependencies.h"
#include "app/core/json.h"
#include "app/modules/inventory/controllers/inventory_controller.h"
#include "app/shared/repositories/printer_tools_repository.h"
#include "support/fake_dialogs.h"
#include "support/fake_shop_session.h"
#include "support/recording_navigator.h"
#include "support/stub_inventory_service.h"
#include "app/modules/inventory/services/stock_card_printer.h"
#include "app/modules/shop_session/printer_state.h"
#include "app/shared/utils/esc_pos_job.h"
#include "app/shared/utils/printer_util.h"
#include "printer_connection/printer_manager.h"
#include "printer_stand_in.h"
#include "support/printer_test_support.h"

#include <QCoro/QCoroTask>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

namespace vantora::test {
namespace stock_card_print_test_cases {

using printersim::PrinterStandIn;
using printersim::StandInOptions;

// A card as painted: `width` × `rows` pixels of stripes, each row with a black dot so no row is blank,
// over white rows at the bottom that the trim removes.
QImage card(int width, int rows, int whiteBelow = 30) {
  QImage image(width, rows + whiteBelow, QImage::Format_ARGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  for (int y = 0; y < rows; ++y) {
    p.setPen(y % 7 < 3 ? Qt::black : QColor(90, 90, 90));
    // Both ends move with y: at 576 wide, row 100 runs from 100 to 500 and row 200 from 200 to
    // 424. Neighbouring rows differ, so a slice shifted by a row would not compare equal.
    p.drawLine(y % width, y, (y * 5) % width, y);
    p.drawPoint(0, y);
  }
  return image;
}

// Takes ints because a braced list of char would reject values above 0x7F as narrowing, and
// appends one by one so that a 0x00 inside the list is kept.
QByteArray bytes(std::initializer_list<int> values) {
  QByteArray out;
  for (int v : values) out.append(static_cast<char>(v));
  return out;
}

// The tail of a job. It is sent even when the card yields no raster, as the tiny-image test shows.
const QByteArray kEnd = bytes({0x1B, 0x64, 0x02, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x1D, 0x56, 0x30});

TEST(StockCardJob, SlicesATallCardInto360RowsEachFollowedByAFeed) {
  // At 576 dots the card already has the 80mm width, so no scaling changes its height and the 730
  // painted rows come out as 700.
  const QImage raster = stock_print::cardRaster(card(576, 700), QStringLiteral("80mm"));
  ASSERT_EQ(raster.height(), 700) << "the white rows below are trimmed";
  const QByteArray job = stock_print::cardJob(raster);
  EXPECT_TRUE(job.startsWith(bytes({0x1B, 0x40})));
  EXPECT_TRUE(job.endsWith(kEnd));
  // The first three bytes close an encoded raster and the last three are the feed after it, so
  // each hit marks the end of one slice.
  const QByteArray sliceEnd = bytes({0x0A, 0x1B, 0x32, 0x1B, 0x64, 0x01});
  EXPECT_EQ(job.count(sliceEnd), 2) << "two slices";
  // 700 rows split into 360 and a rest of 340, the second copy starting at row 360. Encoding the
  // slices here by hand lets the whole job be compared byte for byte below.
  const QByteArray first = escpos::encodeRaster(raster.copy(0, 0, 576, 360), false);
  const QByteArray second = escpos::encodeRaster(raster.copy(0, 360, 576, 340), false);
  EXPECT_EQ(job, bytes({0x1B, 0x40}) + first + bytes({0x1B, 0x64, 0x01}) + second + bytes({0x1B, 0x64, 0x01}) + kEnd);
  EXPECT_EQ(job.count(bytes({0x1C, 0x2E, 0x1B, 0x33, 0x00})), 2) << "each slice is its own bit image";
  EXPECT_FALSE(job.contains(bytes({0x1B, 0x70}))) << "no drawer pulse";
}

// Both sides must exceed five dots. 576 × 5 and 5 × 300 each fail on one side, while 6 × 6 is the
// smallest square that is printed.
TEST(StockCardJob, AnImageOfFiveRowsOrFiveDotsGivesNoRaster) {
  for (const QSize size : {QSize(576, 5), QSize(5, 300), QSize(1, 1)}) {
    QImage tiny(size, QImage::Format_Grayscale8);
    // Filled with black, so the missing raster comes from the size and not from the image being
    // blank.
    tiny.fill(0);
    EXPECT_EQ(stock_print::cardJob(tiny), bytes({0x1B, 0x40}) + kEnd) << size.width() << "x" << size.height();
  }
  QImage six(6, 6, QImage::Format_Grayscale8);
  six.fill(0);
  EXPECT_GT(stock_print::cardJob(six).size(), (bytes({0x1B, 0x40}) + kEnd).size());
}

TEST(StockCardJob, ThePaperSetsTheDots) {
  // The source is 575 dots wide, a width that none of the papers has, so each result shows that
  // the card was resized. Without a paper size it becomes 576.
  EXPECT_EQ(stock_print::cardRaster(card(575, 40), QStringLiteral("58mm")).width(), 384);
  EXPECT_EQ(stock_print::cardRaster(card(575, 40), QStringLiteral("72mm")).width(), 512);
  EXPECT_EQ(stock_print::cardRaster(card(575, 40), QString()).width(), 576);
  EXPECT_EQ(stock_print::printerTypeOf(QStringLiteral("Ethernet")), PrinterType::network);
  EXPECT_EQ(stock_print::printerTypeOf(QStringLiteral("Bluetooth")), PrinterType::bluetooth);
  // A tool without a connection type is treated as a USB printer.
  EXPECT_EQ(stock_print::printerTypeOf(std::nullopt), PrinterType::usb);
}

class StockCardPrinting : public ::testing::Test {
 protected:
  // The manager is a singleton and a print leaves its connection open, so without this the next
  // test would start with the connection of the last one.
  void TearDown() override { QCoro::waitFor(PrinterManager::instance().disconnect(PrinterType::network)); }

  // The three callbacks pass straight through to the manager, and progress is reported on the
  // fixture's state, where the tests watch it.
  StockCardPrinter printer() {
    StockCardPrinter::Connection c;
    c.connect = [](const BasePrinterInput& input, PrinterType type) { return PrinterManager::instance().connect(input, type); };
    c.send = [](QByteArray b, PrinterType type) { return PrinterManager::instance().send(std::move(b), type); };
    c.disconnect = [](PrinterType type) { return PrinterManager::instance().disconnect(type); };
    return StockCardPrinter(state, c);
  }
  PrinterTool tool(const PrinterStandIn& stand, std::optional<QString> paper) {
    PrinterTool t;
    t.name = QStringLiteral("Counter");
    t.connectionType = QStringLiteral("Ethernet");
    t.address = stand.address().toString();
    t.deviceName = t.address;
    t.paperSize = std::move(paper);
    PrinterManager::instance().tcp().setPrinterPort(stand.port());
    return t;
  }
  // Runs a job to its end on the fake clock.
  void run(StockCardPrinter& p, PrinterTool t, std::vector<QImage> cards) {
    std::vector<StockCardPrinter::CardPainter> painters;
    // Each painter holds its own copy of the picture, so it stays valid however late the printer
    // asks for it.
    for (QImage& c : cards) painters.push_back([c] { return c; });
    bool done = false;
    // The lambda captures nothing and takes all it needs as parameters, which live in the
    // coroutine frame across its suspensions. The printer and the done flag are references, so
    // both must outlive the job.
    auto job = [](StockCardPrinter& p, PrinterTool t, std::vector<StockCardPrinter::CardPainter> cards, bool& done) -> QCoro::Task<> {
      co_await p.print(std::move(t), std::move(cards));
      done = true;
    };
    auto running = job(p, std::move(t), std::move(painters), done);
    // The pause between cards runs on the fake clock, so the job would stand still without
    // pumping. A failed ASSERT here leaves run() but not the calling test.
    ASSERT_TRUE(pumpUntil(*clock, [&] { return done; }, 10, 4000));
  }

  // Records the connection attempts with their times, which the refusal test reads back.
  LoopbackOnlyGuard guard;
  ScopedFakeClock clock;
  PrinterState state;
};

TEST_F(StockCardPrinting, TwoCardsArriveAsTwoPagesEqualToTheThresholdedCards) {
  PrinterStandIn stand;
  ASSERT_TRUE(stand.listen(QHostAddress(QStringLiteral("127.0.0.61"))));
  // Starts with the status before the job, and the handler drops repeats. The first card's 1
  // therefore merges with this one, and two cards read as 1, 2, 3, 1, 2, 3.
  std::vector<int> statuses{state.printStatus()};
  QObject::connect(&state, &IPrinterState::changed, [&] {
    if (statuses.empty() || statuses.back() != state.printStatus()) statuses.push_back(state.printStatus());
  });
  StockCardPrinter p = printer();
  // Painted at the paper's width, so that the 700 rows stay 700 dots.
  const QImage out = card(512, 700);
  const QImage in = card(512, 120);
  run(p, tool(stand, QStringLiteral("72mm")), {out, in});
  ASSERT_TRUE(pumpUntil(*clock, [&] { return stand.pages().size() == 2; }, 10, 2000));
  EXPECT_FALSE(stand.decodeFailed());
  EXPECT_EQ(statuses, (std::vector<int>{1, 2, 3, 1, 2, 3}));
  EXPECT_TRUE(state.currentPrinter().has_value());
  EXPECT_EQ(stand.connection(stand.connectionCount() - 1).closed, false) << "the connection is left open";

  const QImage expected = stock_print::cardRaster(out, QStringLiteral("72mm"));
  const QImage page = stand.pages()[0].convertToFormat(QImage::Format_Grayscale8);
  ASSERT_EQ(page.width(), 512);
  ASSERT_EQ(expected.height(), 700);
  // Slice one is 360 rows in 16 bands (the last blank), slice two 340 rows in 15.
  ASSERT_EQ(page.height(), 16 * 24 + 15 * 24);
  EXPECT_EQ(page.copy(0, 0, 512, 360), expected.copy(0, 0, 512, 360).convertToFormat(QImage::Format_Grayscale8));
  // The first slice fills 16 × 24 = 384 rows on the page, so the second begins at 384 there but at
  // 360 in the card. Its 15 bands hold 360 rows, of which the last 20 are padding and are left out
  // of the comparison.
  EXPECT_EQ(page.copy(0, 384, 512, 340), expected.copy(0, 360, 512, 340).convertToFormat(QImage::Format_Grayscale8));
  EXPECT_EQ(stand.pages()[1].width(), 512);
}

// Checks the fallback width on the page that arrives, where the raster test looks at the picture
// before it is encoded.
TEST_F(StockCardPrinting, WithoutAPaperSizeTheCardIs576DotsWide) {
  PrinterStandIn stand;
  ASSERT_TRUE(stand.listen(QHostAddress(QStringLiteral("127.0.0.62"))));
  StockCardPrinter p = printer();
  run(p, tool(stand, std::nullopt), {card(575, 50)});
  ASSERT_TRUE(pumpUntil(*clock, [&] { return stand.pages().size() == 1; }, 10, 2000));
  EXPECT_EQ(stand.pages()[0].width(), 576);
}

TEST_F(StockCardPrinting, ARefusedCardFailsAndTheNextIsStillTried250MsLater) {
  StandInOptions refuse;
  refuse.mode = StandInOptions::Mode::Refuse;
  PrinterStandIn stand(refuse);
  ASSERT_TRUE(stand.listen(QHostAddress(QStringLiteral("127.0.0.63"))));
  StockCardPrinter p = printer();
  std::vector<int> statuses{state.printStatus()};
  QObject::connect(&state, &IPrinterState::changed, [&] {
    if (statuses.empty() || statuses.back() != state.printStatus()) statuses.push_back(state.printStatus());
  });
  run(p, tool(stand, QStringLiteral("80mm")), {card(575, 60), card(575, 60)});
  const std::vector<GuardedConnect> tries = guard.connectsTo(QStringLiteral("127.0.0.63"));
  // At least two rather than exactly two, which leaves room for a card that tries to connect more
  // than once.
  ASSERT_GE(tries.size(), 2u) << "the second card is attempted too";
  EXPECT_GE(tries.back().atMs - tries.front().atMs, stock_print::kCardPauseMs);
  EXPECT_EQ(state.printStatus(), 0);
  // Since repeats are dropped, two zeros also prove that the status left 0 in between, when the
  // second card began.
  EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 0), 2) << "each card reports its failure";
}


// ---- the print button on the controller --------------------------------------------------------------------

class SavedPrinters : public IPrinterToolsRepository {
 public:
  // Open to the tests, which fill it directly to stand for printers saved earlier.
  Json list = Json::array();
  QCoro::Task<Json> getPrinterTools() override {
    Json copy = list;  // returned by value: the stored list stays
    co_return copy;
  }
  QCoro::Task<> savePrinterTool(Json l) override {
    list = std::move(l);
    co_return;
  }
};

// Builds a list entry in the saved JSON form. All entries share one address, so they differ by
// name and by the default flag.
Json printer(const char* name, bool isDefault) {
  PrinterTool t;
  t.name = QString::fromLatin1(name);
  t.connectionType = QStringLiteral("Ethernet");
  t.address = QStringLiteral("127.0.0.64");
  t.deviceName = t.address;
  t.paperSize = QStringLiteral("58mm");
  t.setDefault = isDefault;
  return t.toJson();
}

class StockCardPrintButton : public ::testing::Test {
 protected:
  // Builds the controller with a connection made of lambdas: no socket is opened, connects counts
  // the attempts and sent keeps the bytes of each job. The OUT response holds a report and the IN
  // response none, so one print sends one job.
  InventoryController& open() {
    InventoryController::Services s{service, shop, shop, dialogs, navigation};
    s.connected = []() -> QCoro::Task<bool> { co_return true; };
    s.printerState = &shop.printer();
    s.printerTools = &saved;
    s.printerConnection.connect = [this](const BasePrinterInput&, PrinterType) -> QCoro::Task<bool> {
      ++connects;
      // An hour on the fake clock, far beyond the 16 seconds the timeout test advances, so the
      // connection stays pending throughout.
      if (!answerConnects) co_await sleepFor(3600 * 1000);  // a printer that never answers
      co_return true;
    };
    s.printerConnection.send = [this](QByteArray b, PrinterType) -> QCoro::Task<bool> {
      sent.push_back(std::move(b));
      co_return true;
    };
    s.printerConnection.disconnect = [](PrinterType) -> QCoro::Task<bool> { co_return true; };
    auto* c = deps.put(new InventoryController(s));
    ReportCreateResponse out;
    out.statusCode = 200;
    out.report = Report{};
    out.report->id = 1;
    out.report->code = QStringLiteral("SO-1");
    c->setInventoryResponses(out, ReportCreateResponse{});
    return *c;
  }
  // Reads which row the picker was opened with, i counting the opened dialogs of every kind. The
  // index must exist, as at() throws otherwise.
  int pickerSelection(std::size_t i) const {
    return dialogs.opened().at(i).arguments.value(QStringLiteral("selectedIndex")).toInt();
  }

  ScopedFakeClock clock;
  StubInventoryService service;
  FakeShopSession shop;
  FakeDialogs dialogs;
  RecordingNavigator navigation;
  SavedPrinters saved;
  // Members are destroyed in reverse order, so this goes before the doubles above it that the
  // controller is wired to.
  Dependencies deps;
  int connects = 0;
  bool answerConnects = true;
  std::vector<QByteArray> sent;
};

TEST_F(StockCardPrintButton, TheDefaultIsPreselectedOnEveryOpeningAndTheSuccessClosesTheStatusAfter1300Ms) {
  // B is the default at index 1, while the user's answer below is index 0, so preselection and
  // choice cannot be confused.
  saved.list = Json::array({printer("A", false), printer("B", true)});
  InventoryController& c = open();
  ASSERT_TRUE(c.printAvailable());
  dialogs.answer(QStringLiteral("PrinterPicker"), 0);  // the user takes A for this print
  c.printStockCards();
  ASSERT_TRUE(QTest::qWaitFor([&] { return sent.size() == 1; }, 5000));
  EXPECT_EQ(pickerSelection(0), 1) << "the default B is preselected";
  EXPECT_EQ(dialogs.opened().at(1).name, QStringLiteral("PrintStatus"));
  // The device name, which equals the address here, and not the list name "A".
  EXPECT_EQ(c.currentPrinterName(), QStringLiteral("127.0.0.64"));
  EXPECT_EQ(shop.printer().printStatus(), 3);
  EXPECT_EQ(c.printStatusText(), QStringLiteral("พิมพ์สำเร็จ"));
  EXPECT_TRUE(c.statusDialogOpen());
  // 1299 ms and then one more pin the closing time to the millisecond.
  clock->advance(1299);
  EXPECT_TRUE(c.statusDialogOpen());
  clock->advance(1);
  EXPECT_FALSE(c.statusDialogOpen()) << "closed 1.3 s after the success";

  dialogs.answer(QStringLiteral("PrinterPicker"), QVariant());  // dismissed
  c.printStockCards();
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialogs.opened().size() == 3; }, 5000));
  EXPECT_EQ(pickerSelection(2), 1) << "the earlier choice is not kept";
  // Gives a wrongly started print real time to reach send before the count is checked.
  QTest::qWait(20);
  EXPECT_EQ(sent.size(), 1u) << "a dismissed choice prints nothing";
}

TEST_F(StockCardPrintButton, WithoutPrintersTheChoiceLeadsToThePrinterListAndReadsItAgain) {
  InventoryController& c = open();
  // The answer true, in place of a row index, stands for going to the printer list.
  dialogs.answer(QStringLiteral("PrinterPicker"), true);
  // Plays the user adding a printer on that page: the saved list changes during the navigation
  // call, so the controller finds the new entry only if it reads the list again afterwards.
  navigation.onCall = [this](const RecordingNavigator::Call& call) {
    if (call.route == QLatin1String("/printer-add")) saved.list = Json::array({printer("New", false)});
  };
  c.printStockCards();
  ASSERT_TRUE(QTest::qWaitFor([&] { return c.printerToolList().size() == 1; }, 5000));
  EXPECT_TRUE(dialogs.opened().front().arguments.value(QStringLiteral("printers")).toList().isEmpty());
  EXPECT_EQ(navigation.routesOf(RecordingNavigator::Kind::ToNamed), QStringList{QStringLiteral("/printer-add")});
  // The new printer is selected although it is not marked as default. Choosing it does not print;
  // that takes another press.
  EXPECT_EQ(c.selectedPrinterTool().name, QStringLiteral("New"));
  EXPECT_TRUE(sent.empty());
}

TEST_F(StockCardPrintButton, APrinterThatNeverAnswersTimesOutAfterTheEleventhTickAndTheDialogStays) {
  saved.list = Json::array({printer("A", true)});
  answerConnects = false;
  InventoryController& c = open();
  dialogs.answer(QStringLiteral("PrinterPicker"), 0);
  c.printStockCards();
  // The ticks must not start before the connection is pending, or the countdown would not be
  // running yet.
  ASSERT_TRUE(QTest::qWaitFor([&] { return connects == 1; }, 5000));
  EXPECT_TRUE(c.printStatusBusy());
  // Advanced second by second, so that each tick is handled before the next one falls due.
  for (int tick = 1; tick <= 10; ++tick) clock->advance(1000);
  EXPECT_EQ(shop.printer().printStatus(), 1) << "ten ticks count the seconds down";
  clock->advance(1000);
  EXPECT_EQ(shop.printer().printStatus(), 4);
  EXPECT_EQ(c.printStatusText(), QStringLiteral("การพิมพ์ล้มเหลว กรุณาลองใหม่อีกครั้ง"));
  // Well past the 1300 ms after which a success would have closed the dialog.
  clock->advance(5000);
  EXPECT_TRUE(c.statusDialogOpen()) << "a failure leaves the dialog to the user";
  c.closeStatusDialogByHand();
  EXPECT_FALSE(c.statusDialogOpen());
}

}  // namespace stock_card_print_test_cases
}  // namespace vantora::test
