// Withdrawal slips: their printed layout, the slip dialog's print through the printer choice, and the
// ESC/POS job as the printer stand-in decodes it (paper widths, the status steps, a refused or silent
// printer on the fake clock), and the approval queue's day print of many slips as one image and one cut.
#include "app/core/fonts.h"
#include "app/modules/deposit/controllers/approval_controller.h"
#include "app/modules/deposit/controllers/partials/printing.h"
#include "app/modules/deposit/deposit_fixture.h"
#include "app/modules/shop_session/printer_state.h"
#include "app/shared/utils/printer_util.h"
#include "app/shared/utils/receipt_paint.h"
#include "printer_stand_in.h"
#include "support/controller_run.h"
#include "support/printer_test_support.h"

#include <QDir>
#include <QPainter>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vantora::test {
namespace {

using printersim::PrinterStandIn;
using printersim::StandInOptions;

const QByteArray kReset("\x1B\x40", 2);
const QByteArray kFeedAndCut("\x0A\x0A\x0A\x0A\x0A\x1D\x56\x30", 8);

// A slanted stroke on a transparent 200 by 80 image. The layout test relies on that size: the
// fitted picture must keep the ratio 200 / 80 = 2.5.
QByteArray signaturePng() {
  QImage image(200, 80, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setPen(QPen(Qt::black, 6));
  p.drawLine(10, 60, 190, 15);
  // The painter has to finish before the image is read for encoding.
  p.end();
  return pngOf(image);
}

// The layout test spells out these values in their printed form, so changing one here means
// changing the expected texts too.
DepositSlipReceipt sampleSlip(QByteArray signature = {}) {
  DepositSlipReceipt slip;
  slip.storeName = QStringLiteral("ร้านรับซื้อของเก่าบ้านทอง");
  slip.customerName = QStringLiteral("บริษัท รีไซเคิลไทย จำกัด");
  slip.amount = 12500;
  slip.refNum = QStringLiteral("WD000123");
  slip.date = QDateTime(QDate(2025, 3, 9), QTime(7, 5));
  slip.signature = std::move(signature);
  return slip;
}

// Keeps the decoded page as a PNG for a person to look at. ASSERT only leaves this helper: a
// failed save marks the test as failed, but the caller carries on.
void savePicture(const QImage& image, const QString& name) {
  const QString dir = applicationLibraryFolder() + QStringLiteral("/../screenshots/receipts");
  QDir().mkpath(dir);
  ASSERT_TRUE(image.save(dir + QLatin1Char('/') + name + QStringLiteral(".png")));
}

// The rows of `page` that hold any black dot, as runs: where each printed slip begins and ends.
int blackRows(const QImage& page) {
  // Counts rows holding at least one dark pixel, each row once however many it has. One byte is
  // read per pixel, so the page must be an 8-bit image.
  int rows = 0;
  for (int y = 0; y < page.height(); ++y) {
    const uchar* line = page.constScanLine(y);
    for (int x = 0; x < page.width(); ++x) {
      if (line[x] < 128) {
        ++rows;
        break;
      }
    }
  }
  return rows;
}

TEST(DepositSlipLayout, PrintsTheGroupedAmountTheDateAndAnEmptyBoxWithoutSignature) {
  // Without a signature the frame is still laid out, as four separate "box" items, and no
  // "signature" item exists. The date is in the Buddhist era: 2025 + 543 = 2568.
  const ReceiptLayout layout = layoutDepositSlip(sampleSlip());
  EXPECT_EQ(layout.width, 360);
  EXPECT_EQ(layout.texts(), (QStringList{QStringLiteral("ร้านรับซื้อของเก่าบ้านทอง"), QStringLiteral("ใบยืนยันการถอนเงิน"),
                                         QStringLiteral("ref : WD000123"), QStringLiteral("วันที่"),
                                         QStringLiteral("9/3/2568 07:05 น."), QStringLiteral("สมาชิก"),
                                         QStringLiteral("บริษัท รีไซเคิลไทย จำกัด"), QStringLiteral("ยอดถอน"),
                                         QStringLiteral("12,500.00 บาท"), QStringLiteral("ลายเซ็น"),
                                         QStringLiteral("ขอบคุณที่ใช้บริการ")}));
  EXPECT_EQ(layout.all(QStringLiteral("box")).size(), 4u) << "the border is drawn";
  EXPECT_EQ(layout.find(QStringLiteral("signature")), nullptr) << "and nothing inside it";
  // A row's label and value end on one line, whatever their sizes.
  const ReceiptItem* label = layout.find(QStringLiteral("amount.label"));
  const ReceiptItem* value = layout.find(QStringLiteral("amount"));
  ASSERT_TRUE(label && value);
  EXPECT_DOUBLE_EQ(label->rect.bottom(), value->rect.bottom());
  EXPECT_EQ(value->align, Qt::AlignRight);
  EXPECT_GT(value->fontSize, label->fontSize);

  // The same slip with a signature, so its height can be compared with the unsigned layout above.
  const ReceiptLayout signed_ = layoutDepositSlip(sampleSlip(signaturePng()));
  const ReceiptItem* picture = signed_.find(QStringLiteral("signature"));
  ASSERT_NE(picture, nullptr);
  // The first "box" item serves as the frame's top edge: the picture must start no higher than it
  // and share its horizontal centre.
  const ReceiptItem* top = signed_.all(QStringLiteral("box")).front();
  EXPECT_NEAR(picture->rect.width() / picture->rect.height(), 200.0 / 80.0, 1e-9) << "fitted, proportions kept";
  EXPECT_GE(picture->rect.top(), top->rect.top());
  EXPECT_NEAR(picture->rect.center().x(), top->rect.center().x(), 1e-9) << "centred";
  EXPECT_EQ(signed_.height, layout.height) << "the box keeps its height with or without a signature";
}

TEST(DepositSlipLayout, ASlipTakesItsDateAndSignatureFromTheWithdrawalInThatOrder) {
  const QString member = QString::fromLatin1(signaturePng().toBase64());
  // A filled square, unlike the member's stroke, so the bytes on the slip tell whose signature was
  // taken.
  QImage staffImage(30, 30, QImage::Format_RGB32);
  staffImage.fill(Qt::black);
  const QByteArray staffPng = pngOf(staffImage);
  const QString staff = QString::fromLatin1(staffPng.toBase64());
  const QDateTime approved(QDate(2025, 3, 9), QTime(7, 5));
  const QDateTime created(QDate(2025, 3, 8), QTime(18, 0));
  const QDateTime fallback(QDate(2025, 3, 1), QTime(0, 0));
  struct Case {
    const char* name;
    std::optional<QDateTime> approvedAt, createdAt;
    std::optional<QString> memberSignature, staffSignature;
    QDateTime date;
    QByteArray signature;
  };
  // Date and signature are chosen independently: approval, creation, then the fallback for the
  // date; member, then staff for the signature. In the fourth case a staff signature is present
  // and still not used, because a member signature that is given but unreadable leaves the box
  // empty instead of passing the turn on.
  const Case cases[] = {
      {"approval first", approved, created, member, staff, approved, QByteArray::fromBase64(member.toLatin1())},
      {"then creation, staff signature", std::nullopt, created, std::nullopt, staff, created, staffPng},
      {"then the fallback, no signature", std::nullopt, std::nullopt, std::nullopt, std::nullopt, fallback, {}},
      {"a member signature that is no picture: none", approved, std::nullopt, QStringLiteral("aGVsbG8="), staff, approved, {}},
      {"not Base64 at all", approved, std::nullopt, QStringLiteral("%%%"), std::nullopt, approved, {}},
  };
  for (const Case& c : cases) {
    // Names the case in a failure, since all of them run through the same assertions.
    SCOPED_TRACE(c.name);
    DepositTransaction tx;
    tx.customerName = QStringLiteral("มาลี");
    tx.amount = 20;
    tx.approvedAt = c.approvedAt;
    tx.createdAt = c.createdAt;
    tx.memberSignature = c.memberSignature;
    tx.staffSignature = c.staffSignature;
    const DepositSlipReceipt slip = depositSlipOf(tx, QStringLiteral("ร้าน"), fallback);
    EXPECT_EQ(slip.date, c.date);
    EXPECT_EQ(slip.signature, c.signature);
    EXPECT_EQ(slip.refNum, QStringLiteral("-")) << "no reference from the server";
  }
}

// A port whose accept queue is full and never emptied: the kernel drops a connect's SYN, so the connect
// neither succeeds nor fails.
class SilentPort {
 public:
  // Binds to port 0, lets the kernel choose a free port and reads it back with getsockname. The
  // checks are EXPECT because a constructor cannot hold a fatal ASSERT.
  SilentPort() {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // On Linux a backlog of 0 still leaves room for one finished connection, which is why a filler
    // has to take that place.
    EXPECT_EQ(::listen(listener_, 0), 0);
    socklen_t length = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    for (int i = 0; i < 2; ++i) {
      // Non-blocking, because a connect that finds the queue full would otherwise hold up the
      // constructor.
      const int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
      ::connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address);
      fillers_.push_back(filler);
    }
    QTest::qWait(50);  // the first filler's handshake fills the queue
  }
  // The fillers stay open until here; closing them belongs to the end of the test, when no connect
  // has to be kept waiting any more.
  ~SilentPort() {
    for (int fd : fillers_) ::close(fd);
    ::close(listener_);
  }
  quint16 port() const { return port_; }

 private:
  int listener_ = -1;
  std::vector<int> fillers_;
  quint16 port_ = 0;
};

// Adds to the deposit fixture two saved network printers, a record of the status steps and a
// shortcut that opens the slip dialog and presses print.
class SlipPrinting : public DepositScreensTest {
 protected:
  void SetUp() override {
    DepositScreensTest::SetUp();
    QObject::connect(&shop.printer(), &IPrinterState::changed, [this] {
      const int status = shop.printer().printStatus();
      // A repeat of the last status is dropped, so 1, 1, 2, 3 is recorded as 1, 2, 3 and tests can
      // compare the exact steps.
      if (statuses.isEmpty() || statuses.last() != status) statuses << status;
    });
  }
  void TearDown() override {
    // The manager outlives the test, so an open connection would carry over into the next one.
    // waitFor runs the event loop until the disconnect has finished, before the base fixture is
    // taken down.
    QCoro::waitFor(PrinterManager::instance().disconnect(PrinterType::network));
    DepositScreensTest::TearDown();
  }

  // Saves network printers at the stand-in's port, the second one the default.
  void savePrinters(quint16 port, const char* paper = nullptr) {
    // Both printers share one address and port, so the connection cannot tell them apart; only the
    // paper size can. The first is 58mm, a size no paper case uses, so a job drawn for it would
    // not have the expected width.
    Json second = Json::object();
    second["name"] = "หลังร้าน";
    second["connectionType"] = "Ethernet";
    second["address"] = "127.0.0.1";
    // With no paper given the key is left out altogether, which is the "NoSize" case.
    if (paper) second["paperSize"] = paper;
    second["setDefault"] = true;
    Json first = Json::object();
    first["name"] = "หน้าร้าน";
    first["connectionType"] = "Ethernet";
    first["address"] = "127.0.0.1";
    first["paperSize"] = "58mm";
    printers.saved = Json::array();
    // The order gives the picker its indexes: 0 is the first printer and 1 the default, the answer
    // most tests give.
    printers.saved.push_back(first);
    printers.saved.push_back(second);
    PrinterManager::instance().tcp().setPrinterPort(port);
  }
  // The printers saved, and read as a fresh member system reads them.
  void usePrinters(quint16 port) {
    // A failed ASSERT in here returns only from this helper, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE.
    savePrinters(port);
    deposit->initSelectPrinterTool();
    ASSERT_TRUE(QTest::qWaitFor([&] { return deposit->hasPrinter(); }, 2000));
  }
  // Opens the slip dialog as a withdrawal does and presses its "พิมพ์"; the picker answers `choice`.
  void pressPrint(const QVariant& choice) {
    // The task is kept in the fixture, because the dialog stays open, and its coroutine suspended,
    // after this method returns.
    launched = deposit->showDepositSlipDialog(sampleSlip(signaturePng()));
    // Expects the first slip dialog of the test, so this method suits one use per test.
    ASSERT_TRUE(waitOpens(QStringLiteral("DepositSlip"), 1));
    // The dialog's amount is ungrouped; the printed slip's is grouped (its layout's test).
    EXPECT_EQ(dialogs.opened().back().arguments.value(QStringLiteral("amountText")).toString(), QStringLiteral("12500.00 บาท"));
    // Scripted before the press, so the answer is ready when the picker opens.
    dialogs.answer(QStringLiteral("PrinterPicker"), choice);
    deposit->printSlipOnScreen();
  }
  // A snack is recorded as its title, a line break and its text; the title is the same for these
  // print notices.
  bool snacked(const QString& text) const { return dialogs.snacks().contains(QStringLiteral("พิมพ์\n") + text); }

  // Also keeps the connects that were made, which lets a test count them by address.
  LoopbackOnlyGuard guard;
  QList<int> statuses;
  std::optional<QCoro::Task<>> launched;
};

struct PaperCase {
  const char* name;
  const char* paperSize;  // of the default printer; none: absent
  int dots;
};

// WithParamInterface and not TestWithParam, since the fixture already derives from ::testing::Test
// and would otherwise do so twice.
class SlipPaper : public SlipPrinting, public ::testing::WithParamInterface<PaperCase> {};

TEST_P(SlipPaper, TheDefaultPrinterGetsOneRasterJobAtItsWidth) {
  PrinterStandIn printer;
  ASSERT_TRUE(printer.listen(QHostAddress::LocalHost));
  savePrinters(printer.port(), GetParam().paperSize);
  // Points at printer 0 while the saved default is printer 1, so the preselected index below shows
  // which of them wins.
  deposit->setSelectPrinterTool(PrinterTool::fromJson(printers.saved[0]));  // an earlier print's choice

  pressPrint(1);
  ASSERT_TRUE(pumpUntil(*clock, [&] { return snacked(QStringLiteral("ส่งคำสั่งพิมพ์ใบยืนยันแล้ว")); }, 20, 4000));

  // The picker opened after the slip dialog, so it is the last entry.
  const QVariantMap picker = dialogs.opened().back().arguments;
  EXPECT_EQ(dialogs.opened().back().name, QStringLiteral("PrinterPicker"));
  EXPECT_EQ(picker.value(QStringLiteral("selectedIndex")).toInt(), 1) << "the saved default is preselected";
  EXPECT_EQ(picker.value(QStringLiteral("printers")).toList().size(), 2);
  EXPECT_EQ(statuses, (QList<int>{1, 2, 3})) << "started, connected, printed";
  EXPECT_FALSE(deposit->isPrinting());
  ASSERT_TRUE(shop.printer().currentPrinter());
  EXPECT_EQ(shop.printer().currentPrinter()->printerType, PrinterType::network);
  EXPECT_EQ(guard.connectsTo(QStringLiteral("127.0.0.1")).size(), 1u);

  ASSERT_TRUE(pumpUntil(*clock, [&] { return printer.pages().size() == 1; }));
  ASSERT_EQ(printer.connectionCount(), 1);
  const QByteArray received = printer.connection(0).received;
  EXPECT_TRUE(received.startsWith(kReset)) << "ESC @ first";
  // Drops whatever follows the last cut. Were there none, lastIndexOf would give -1 and left(7)
  // would be shorter than the eight bytes, so the next check fails as it should.
  const QByteArray job = received.left(received.lastIndexOf(kFeedAndCut) + kFeedAndCut.size());
  EXPECT_TRUE(job.endsWith(kFeedAndCut)) << "five line feeds and GS V 0 end the slip";
  EXPECT_EQ(job.count(QByteArray("\x1D\x56", 2)), 1) << "one cut";
  EXPECT_FALSE(printer.decodeFailed());
  EXPECT_EQ(printer.drawerPulses(), 0);
  const QImage page = printer.pages().front();
  EXPECT_EQ(page.width(), GetParam().dots);
  // The 512-dot case saves nothing; both 576-dot cases write the same file name.
  if (GetParam().dots == 576) savePicture(page, QStringLiteral("deposit-slip-printed"));
}

// Three paper settings and two widths: 72mm gives 512 dots, while 80mm and no size at all both
// give 576. The names are plain words because GoogleTest uses them in the test names.
INSTANTIATE_TEST_SUITE_P(Papers, SlipPaper,
                         ::testing::Values(PaperCase{"SeventyTwo", "72mm", 512}, PaperCase{"NoSize", nullptr, 576},
                                           PaperCase{"Eighty", "80mm", 576}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SlipPrinting, ARefusedConnectionEndsAtStatusZeroWithItsNotice) {
  StandInOptions options;
  options.mode = StandInOptions::Mode::Refuse;
  PrinterStandIn printer(options);
  ASSERT_TRUE(printer.listen(QHostAddress::LocalHost));
  savePrinters(printer.port());
  pressPrint(1);
  ASSERT_TRUE(pumpUntil(*clock, [&] { return snacked(QStringLiteral("เชื่อมต่อเครื่องพิมพ์ไม่สำเร็จ")); }, 20, 4000));
  EXPECT_EQ(shop.printer().printStatus(), 0);
  // The recorded steps must end at 0 too, so the failure was also signalled and not merely stored.
  EXPECT_EQ(statuses.last(), 0);
  EXPECT_FALSE(snacked(QStringLiteral("ส่งคำสั่งพิมพ์ใบยืนยันแล้ว")));
  EXPECT_FALSE(deposit->isPrinting()) << "the dialog's buttons work again";
  EXPECT_EQ(dialogs.waiting(), 1) << "the slip dialog stays open";
}

// The slip dialog's "พิมพ์" prints the slip of the dialog on screen only: once that dialog has closed a late
// press opens no picker, and a second dialog prints its own slip.
TEST_F(SlipPrinting, ThePrintPressAfterTheSlipDialogClosedPrintsNothing) {
  PrinterStandIn printer;
  ASSERT_TRUE(printer.listen(QHostAddress::LocalHost));
  ASSERT_NO_FATAL_FAILURE(usePrinters(printer.port()));
  launched = deposit->showDepositSlipDialog(sampleSlip(signaturePng()));
  ASSERT_TRUE(waitOpens(QStringLiteral("DepositSlip"), 1));
  ASSERT_TRUE(dialogs.finish(QVariant()));
  // Waits for the dialog's coroutine to end and not just for the answer, so the press below really
  // comes after the slip has left the screen.
  ASSERT_TRUE(QTest::qWaitFor([&] { return launched->isReady(); }, 5000));
  deposit->printSlipOnScreen();
  // A picker that should not open cannot be waited for, so it gets a short while in which it could
  // have appeared.
  QTest::qWait(50);
  EXPECT_EQ(opens(QStringLiteral("PrinterPicker")), 0) << "no slip on screen, nothing to print";

  DepositSlipReceipt second = sampleSlip(signaturePng());
  second.refNum = QStringLiteral("REF-SECOND");
  launched = deposit->showDepositSlipDialog(second);
  // The count runs over the whole test, so the second dialog is number 2.
  ASSERT_TRUE(waitOpens(QStringLiteral("DepositSlip"), 2));
  dialogs.answer(QStringLiteral("PrinterPicker"), 1);
  deposit->printSlipOnScreen();
  ASSERT_TRUE(pumpUntil(*clock, [&] { return snacked(QStringLiteral("ส่งคำสั่งพิมพ์ใบยืนยันแล้ว")); }, 20, 4000));
  // One picker in all: the second dialog's press opened it, and the late press before did not open
  // one afterwards either.
  EXPECT_EQ(opens(QStringLiteral("PrinterPicker")), 1);
  EXPECT_EQ(dialogs.waiting(), 1) << "the second slip dialog stays open";
}

TEST_F(SlipPrinting, APrinterThatNeverAnswersIsGivenUpAfterTenSeconds) {
  SilentPort silent;
  savePrinters(silent.port());
  pressPrint(1);
  // Steps of one millisecond, so hardly any clock time passes between the connect's start and the
  // moment measured from.
  ASSERT_TRUE(pumpUntil(*clock, [&] { return !statuses.isEmpty() && statuses.last() == 1; }, 1, 5000));
  // The connect waits: nothing is told until ten seconds of Clock time have gone, then at once.
  const qint64 started = clock->msecsSinceEpoch();
  // Steps of 10 ms reach 9990 in 999 rounds, just inside the limit of 1000. The result is not used
  // here; the next line checks that the time was reached.
  pumpUntil(*clock, [&] { return clock->msecsSinceEpoch() - started >= 9990; }, 10, 1000);
  ASSERT_GE(clock->msecsSinceEpoch() - started, 9990);
  EXPECT_TRUE(dialogs.snacks().isEmpty()) << "told before ten seconds: " << dialogs.snacks().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(shop.printer().printStatus(), 1) << "still connecting";
  // At most one more second of Clock time; the abort itself may take real time on a loaded machine.
  const auto told = [&] { return snacked(QStringLiteral("เชื่อมต่อเครื่องพิมพ์ไม่สำเร็จ")); };
  // The first wait moves the clock by at most 100 steps of 10 ms, which is one second. The second
  // leaves the clock still and only gives the event loop more rounds, so slow real work cannot
  // hide a timeout that is late by the clock.
  ASSERT_TRUE(pumpUntil(*clock, told, 10, 100) || pumpUntil(*clock, told, 0, 5000)) << "told within a second after ten";
  EXPECT_EQ(shop.printer().printStatus(), 0);
}

TEST_F(SlipPrinting, WithoutASavedPrinterASlipLeadsToThePrinterFormAndADayPrintSaysSo) {
  PrinterStandIn printer;
  ASSERT_TRUE(printer.listen(QHostAddress::LocalHost));
  // The printer form returns an empty result, as if left without saving.
  navigator.results[QStringLiteral("/printer-add")] = QVariant();
  const int reads = printers.reads;
  // With no printer to list, the picker answers true in place of an index, and that leads to the
  // printer form.
  pressPrint(true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return navigator.count(RecordingNavigator::Kind::ToNamed) == 1; }, 5000));
  EXPECT_EQ(navigator.routesOf(RecordingNavigator::Kind::ToNamed), QStringList{QStringLiteral("/printer-add")});
  EXPECT_EQ(dialogs.opened().back().arguments.value(QStringLiteral("printers")).toList().size(), 0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return printers.reads == reads + 2; }, 2000))
      << "read as the picker opens and again when the printer form returns";
  EXPECT_EQ(printer.connectionCount(), 0) << "nothing is printed";
  EXPECT_TRUE(statuses.isEmpty());
  EXPECT_FALSE(deposit->isPrinting());

  // The same lack of a printer on the other path: the day print has no picker, so it ends with a
  // notice and must not navigate.
  deposit->printDay({sampleSlip()});
  ASSERT_TRUE(QTest::qWaitFor([&] { return !deposit->isPrinting(); }, 2000));
  EXPECT_TRUE(snacked(QStringLiteral("ยังไม่ได้ตั้งค่าเครื่องพิมพ์")));
  EXPECT_EQ(navigator.count(RecordingNavigator::Kind::ToNamed), 1) << "the day print opens no printer form";
}

TEST_F(SlipPrinting, ASlipThatCannotBeDrawnEndsWithTheNoticeAndStatusZero) {
  PrinterStandIn printer;
  ASSERT_TRUE(printer.listen(QHostAddress::LocalHost));
  ASSERT_NO_FATAL_FAILURE(usePrinters(printer.port()));
  // Starts from the status of a finished print, so the 0 checked below can only have been set by
  // this failed one.
  shop.printer().setPrintStatus(3);
  // RunningTask holds the started print, so the clock can be pumped while it runs and its result
  // read afterwards.
  RunningTask<bool> printing(*deposit, deposit->printDepositSlip({}));  // nothing to draw
  ASSERT_TRUE(pumpUntil(*clock, [&] { return printing.ended(); }));
  EXPECT_FALSE(printing.wait());
  EXPECT_EQ(shop.printer().printStatus(), 0);
  EXPECT_TRUE(snacked(QStringLiteral("พิมพ์ไม่สำเร็จ")));
  EXPECT_EQ(printer.connectionCount(), 0) << "nothing is sent";
}

TEST_F(SlipPrinting, TheDayPrintStacksTheDaysSlipsIntoOneImageWithOneCut) {
  PrinterStandIn printer;
  ASSERT_TRUE(printer.listen(QHostAddress::LocalHost));
  ASSERT_NO_FATAL_FAILURE(usePrinters(printer.port()));
  shop.vantoTitle = QStringLiteral("วานโต สาขาบ้านทอง");
  // Has the simulated server hold three approved withdrawals. This must come before the controller
  // is built, because its first load reads them.
  ASSERT_EQ(await(ApiClient::instance().post(QStringLiteral("/__sim/deposit/approved"), parseJson(std::string(R"({"count":3})")).value()))
                .statusCode,
            200);
  auto* q = deps.put(new ApprovalController(service, dialogs, *deposit, [](QVariant) -> QCoro::Task<QVariant> { co_return {}; }, false));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !q->loading(); }, 5000));
  ASSERT_EQ(q->approvedRows().size(), 3u);
  ASSERT_TRUE(q->canPrintDay());
  q->printDay();
  // Read straight after the call with no event loop in between, so the button has to go off at
  // once and not when the printer connects.
  EXPECT_FALSE(q->canPrintDay()) << "the button is off while the day prints";
  q->printDay();  // a second tap
  ASSERT_TRUE(pumpUntil(*clock, [&] { return snacked(QStringLiteral("ส่งคำสั่งพิมพ์ทุกรายการในวันแล้ว")); }, 20, 4000));
  EXPECT_TRUE(q->canPrintDay());
  ASSERT_TRUE(pumpUntil(*clock, [&] { return printer.pages().size() == 1; }));
  // The second tap came while the first print was running; one connection shows that it started no
  // job.
  EXPECT_EQ(printer.connectionCount(), 1) << "one job for the two taps";
  EXPECT_EQ(printer.connection(0).received.count(QByteArray("\x1D\x56", 2)), 1) << "one cut";
  EXPECT_FALSE(printer.decodeFailed());
  EXPECT_EQ(dialogs.opened().size(), 0u) << "no picker for the day print";

  // Three slips one below the other: three times one slip's height, less the white trimmed at the end.
  DepositSlipReceipt one = sampleSlip();
  // Drawn without a signature, which does not matter for the comparison: the layout keeps the same
  // height with or without one.
  const QImage single = depositSlipsRaster({one}, 576);
  const QImage page = printer.pages().front();
  EXPECT_EQ(page.width(), 576);
  // More than two slips' height means that a third one is on the page; the upper bound keeps stray
  // blank paper out.
  EXPECT_GT(page.height(), 2 * single.height());
  EXPECT_LE(page.height(), 3 * single.height() + 24);
  savePicture(page, QStringLiteral("deposit-slip-day-printed"));
}

TEST_F(SlipPrinting, FiftySlipsPrintAsOneJob) {
  PrinterStandIn printer;
  ASSERT_TRUE(printer.listen(QHostAddress::LocalHost));
  ASSERT_NO_FATAL_FAILURE(usePrinters(printer.port()));
  std::vector<DepositSlipReceipt> slips(50, sampleSlip(signaturePng()));
  // Numbers padded to six digits, WD000000 to WD000049, so the slips differ from one another.
  for (int i = 0; i < 50; ++i) slips[static_cast<std::size_t>(i)].refNum = QStringLiteral("WD%1").arg(i, 6, 10, QLatin1Char('0'));
  deposit->printDay(slips);
  ASSERT_TRUE(pumpUntil(*clock, [&] { return !deposit->isPrinting(); }, 20, 6000));
  EXPECT_TRUE(snacked(QStringLiteral("ส่งคำสั่งพิมพ์ทุกรายการในวันแล้ว")));
  // Status 3 is the printed step, the same end a single slip reaches.
  EXPECT_EQ(shop.printer().printStatus(), 3);
  ASSERT_TRUE(pumpUntil(*clock, [&] { return printer.pages().size() == 1; }));
  EXPECT_FALSE(printer.decodeFailed());
  const QImage page = printer.pages().front();
  const QImage single = depositSlipsRaster({slips.front()}, 576);
  // The trimmed end may cost part of the last slip's height, so the bound is 49 slips and not 50.
  EXPECT_GT(page.height(), 49 * single.height());
  // Height alone could be blank paper, so the inked rows are counted as well. Integer arithmetic
  // runs from the left: with 200 inked rows in one slip, 50 * 200 * 9 / 10 asks for more than 9000
  // of about 10000. The tenth left over allows for reference numbers that ink slightly different
  // rows.
  EXPECT_GT(blackRows(page), 50 * blackRows(single) * 9 / 10) << "every slip is on the paper";
}

}  // namespace
}  // namespace vantora::test
