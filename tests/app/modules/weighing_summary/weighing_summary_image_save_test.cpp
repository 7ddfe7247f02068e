// The summary's receipt image in Downloads (automatic after a new bill, or by the button), the message
// card and its 4 s, and the back action to the page of the next bill.
#include "summary_fixture.h"

#include "app/core/async.h"
#include "app/modules/weighing_summary/views/receipt_painter.h"
#include "app/shared/utils/desktop_platform.h"
#include "app/widget/input_guards.h"

#include <QImage>
#include <QRegularExpression>
#include <QVariantMap>

namespace vantora::test {
namespace {

// Downloads in a test folder; nothing is started (the file manager stays shut).
class TestDesktop final : public DesktopPlatform {
 public:
  explicit TestDesktop(QString folder) : folder_(std::move(folder)) {}
  std::optional<QString> downloadsFolder() override { return folder_; }
  // Keeps the program name, drops the arguments and reports success, so the caller goes on as if
  // the file manager had opened.
  bool startDetached(const QString& program, const QStringList&) override {
    started << program;
    return true;
  }
  // Any name resolves to a path, so the lookup of a helper program does not depend on what the
  // machine running the tests has installed.
  QString findExecutable(const QString& name) override { return QStringLiteral("/usr/bin/") + name; }
  QStringList started;

 private:
  QString folder_;
};

// A bill with a single weighing line. The type decides the colour of the message card, which the
// tests for SELL and BUY compare.
Report bill(const char* type = "BUY") {
  Report r;
  r.id = 61;
  r.code = QStringLiteral("KVR-61");
  r.reportType = QString::fromLatin1(type);
  r.weighingType = QStringLiteral("ONE_TIME");
  auto w = std::make_shared<Weighing>();
  w->materialId = 1;
  w->materialName = QStringLiteral("ทองแดง");
  w->weighingIn = 10;
  w->price = 200;
  // Has to come before the bill's total is copied from the line below, or the bill would carry the
  // line's total from before the calculation.
  w->calculateWeightAndPrice();
  r.weighing = std::make_shared<WeighingList>(WeighingList{w});
  r.totalPrice = w->totalPrice;
  return r;
}

class SummaryImageSave : public SummaryFixture {
 public:
  void SetUp() override {
    SummaryFixture::SetUp();
    // A fatal failure here makes the test framework skip the test body, so no test goes on to look
    // for files in a folder that was never made.
    ASSERT_TRUE(QDir().mkpath(downloads()));
    desktop = std::make_unique<TestDesktop>(downloads());
    // Only the raw pointer is handed over; the fixture keeps ownership, so TearDown has to
    // uninstall it before the member is destroyed.
    DesktopPlatform::install(desktop.get());
  }
  void TearDown() override {
    // The base goes first, so whatever it closes down still finds the test desktop installed; the
    // pointer is withdrawn after that.
    SummaryFixture::TearDown();
    DesktopPlatform::install(nullptr);
  }
  QString downloads() const { return dir.filePath(QStringLiteral("Downloads")); }
  // Reads the folder anew at each call, so it can be polled in waitFor while a copy is still
  // running.
  QStringList saved() const { return QDir(downloads()).entryList(QDir::Files); }

  std::unique_ptr<TestDesktop> desktop;
};

TEST_F(SummaryImageSave, AutoSaveAfterANewBillWritesTheReceiptIntoDownloadsAndShowsTheCard) {
  autoSave = true;
  auto& c = open(QVariantMap{{"report", QVariant::fromValue(bill())},
                             {"openFromPageWithWeighingMode", QVariant::fromValue(ReportWeighType::ONE_TIME)},
                             {"autoPrint", false}});
  advance(900);
  EXPECT_TRUE(saved().isEmpty());
  // Waits for the file and the card together. The file alone is not enough, since it can exist
  // before the save has ended and shown its message.
  ASSERT_TRUE(waitFor([&] { return !saved().isEmpty() && c.snackVisible(); }));
  ASSERT_EQ(saved().size(), 1);
  const QString name = saved().front();
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^receipt-kivra-[A-Za-z0-9]{5}\\.png$")).match(name).hasMatch()) << name.toStdString();
  const QImage image(QDir(downloads()).filePath(name));
  ASSERT_FALSE(image.isNull());
  // 229 layout units at ratio 3 give 687 pixels; the ceil would matter only for a width that does
  // not scale to a whole number.
  EXPECT_EQ(image.width(), int(std::ceil(229 * 3.0)));  // the strip at ratio 3
  EXPECT_TRUE(desktop->started.isEmpty());  // no file manager for the automatic save
  EXPECT_EQ(c.snackTitle(), QStringLiteral("บันทึกสำเร็จ"));
  EXPECT_EQ(c.snackMessage(), name);
  EXPECT_FALSE(c.isLoading());
  // The two steps bracket the card's 4 s: it is still up after 3900 ms and gone after 4100 ms.
  advance(3900);
  EXPECT_TRUE(c.snackVisible());
  advance(200);
  EXPECT_FALSE(c.snackVisible());
}

// The print path as the engine takes it: each receipt area painted for the printer, with the rects of
// the edit marks its layout holds.
class RenderingPrinter final : public IReceiptPrinter {
 public:
  explicit RenderingPrinter(PrintAreaRenderer& areas) : areas_(areas) {}
  // Runs to its end without suspending, so the areas are painted exactly as they are laid out at
  // the moment the print is called. The printer, the second list and the flag play no part.
  QCoro::Task<void> print(PrinterTool, QStringList receiptKeys, QStringList, bool) override {
    for (const QString& key : receiptKeys) {
      Printed p;
      p.image = areas_.renderPrintArea(key);
      // The cast to a reference throws if another kind of renderer is passed in. A key without a
      // layout leaves the marks empty, but its image is still recorded.
      if (const auto* laid = dynamic_cast<ReceiptAreaRenderer&>(areas_).area(key)) {
        // Edit marks are found by the ending of their role. Their rects stay in layout units; the
        // test scales them to pixels.
        for (const ReceiptItem& item : laid->items)
          if (item.role.endsWith(QLatin1String(".edit"))) p.marks.push_back(item.rect);
      }
      printed.push_back(std::move(p));
    }
    co_return;
  }
  struct Printed {
    QImage image;
    std::vector<QRectF> marks;
  };
  std::vector<Printed> printed;

 private:
  PrintAreaRenderer& areas_;
};

// Auto print and auto save together: the save ends while the print still waits, so the receipt is laid
// out again as the screen shows it; what prints carries no edit mark of the signature lines all the same.
TEST_F(SummaryImageSave, AutoPrintWithAutoSavePrintsNoSignatureEditMark) {
  // The saving, the default printer and both signature lines are set up before the summary opens,
  // because auto print and auto save start by themselves from there.
  autoSave = true;
  savePrinters({printer("Counter", true)});
  QCoro::waitFor(billSettings->setShowReceiverSignature(true));
  QCoro::waitFor(billSettings->setShowWeigherSignature(true));
  // A second, non-owning pointer to the printer that the factory below hands over. It is valid
  // only while the summary keeps its printer alive.
  RenderingPrinter* engine = nullptr;
  open(QVariantMap{{"report", QVariant::fromValue(bill())},
                   {"openFromPageWithWeighingMode", QVariant::fromValue(ReportWeighType::ONE_TIME)},
                   {"autoPrint", true}},
       true, [&](WeighingSummaryServices& s) {
         s.receiptPrinter = [&](PrintAreaRenderer& areas) -> std::unique_ptr<IReceiptPrinter> {
           auto p = std::make_unique<RenderingPrinter>(areas);
           engine = p.get();
           return p;
         };
       });
  // The factory must have run inside open; otherwise the pointer is still null and the wait below
  // would dereference it.
  ASSERT_NE(engine, nullptr);
  ASSERT_TRUE(waitFor([&] { return !saved().isEmpty() && !engine->printed.empty(); }));
  ASSERT_EQ(engine->printed.size(), 1u);
  const auto& p = engine->printed.front();
  // Without this check the loop below would pass on an empty list and prove nothing about the
  // marks.
  ASSERT_FALSE(p.marks.empty()) << "the screen shows the marks by then";
  for (const QRectF& mark : p.marks) {
    // From layout units to pixels: the corner is cut down and the size rounded up. At a ratio of
    // 3, a mark at 10.5 with a width of 8.5 starts at pixel 31 and is 26 pixels wide.
    const QRect pixels(int(mark.x() * kReceiptCaptureRatio), int(mark.y() * kReceiptCaptureRatio),
                       int(std::ceil(mark.width() * kReceiptCaptureRatio)), int(std::ceil(mark.height() * kReceiptCaptureRatio)));
    int dark = 0;
    // The bounds are inclusive because QRect's bottom and right name the last row and column
    // inside the rect. Each pixel with a grey value under 200 adds one.
    for (int y = pixels.top(); y <= pixels.bottom(); ++y)
      for (int x = pixels.left(); x <= pixels.right(); ++x) dark += qGray(p.image.pixel(x, y)) < 200;
    EXPECT_EQ(dark, 0) << "an edit mark printed at " << mark.x() << "," << mark.y();
  }
}

TEST_F(SummaryImageSave, ASummaryFromTheBillListIsNotSavedByItself) {
  autoSave = true;
  // The same arguments as in the first test except for the page the summary was opened from;
  // leaving that out is what keeps the automatic save from running.
  open(QVariantMap{{"report", QVariant::fromValue(bill())}, {"autoPrint", false}});
  advance(3000);
  EXPECT_TRUE(saved().isEmpty());
}

TEST_F(SummaryImageSave, TheVehicleTicketIsSavedWithoutAWeighingPage) {
  autoSave = true;
  // Set before open, so the summary already finds itself on the ticket's route when it starts.
  // There is neither a bill nor a weighing page in the arguments.
  navigator.route = QStringLiteral("/weighing-summary_car");
  int captures = 0;
  auto& c = open(QVariantMap{{"autoPrint", false}}, true, [&](WeighingSummaryServices& s) {
    s.captureReceipt = [&](double ratio) {
      ++captures;
      // The size follows the requested ratio, so the saved width tells which ratio was asked for:
      // 100 times 3 gives the 300 checked at the end.
      QImage image(int(100 * ratio), int(50 * ratio), QImage::Format_RGB32);
      image.fill(Qt::white);
      return image;
    };
  });
  // The save's own end (its card), not the file's first appearance: the copy into Downloads runs on a
  // worker and the file is there before its last byte is.
  ASSERT_TRUE(waitFor([&] { return c.snackVisible(); }));
  ASSERT_FALSE(c.isLoading());
  ASSERT_EQ(saved().size(), 1);
  EXPECT_EQ(captures, 1);
  EXPECT_EQ(QImage(QDir(downloads()).filePath(saved().front())).width(), 300);
}

TEST_F(SummaryImageSave, TheButtonPressedTwiceSavesOnceAndReveals) {
  int captures = 0;
  QList<bool> reveals;
  auto& c = open(QVariantMap{{"report", QVariant::fromValue(bill())}, {"autoPrint", false}}, true,
                 [&](WeighingSummaryServices& s) {
                   s.captureReceipt = [&](double) {
                     ++captures;
                     QImage image(30, 30, QImage::Format_RGB32);
                     image.fill(Qt::white);
                     return image;
                   };
                   // The copy takes half a second, so that a second save finds the first under way.
                   s.saveToDownloads = [&](QList<FileItem> files, bool reveal) -> QCoro::Task<SavedFiles> {
                     // Noted before the wait, so the list counts saves that were started, not just
                     // those that ended. After the wait only the parameters are used, which the
                     // coroutine holds by value.
                     reveals << reveal;
                     co_await sleepFor(500);
                     // The real copy still runs, into the test folder and through the test
                     // desktop, so both the file and the start of the file manager can be checked.
                     auto copying = reveal ? ShareFileUtil::saveToDownloadsAndReveal(files)
                                           : ShareFileUtil::saveToDownloads(files);
                     co_return co_await copying;
                   };
                 });
  c.onDownloadButtonPressed();
  c.onDownloadButtonPressed();
  // The flag is up as soon as the first press returns; the second press meets it and starts no
  // save of its own.
  EXPECT_TRUE(c.isPrinting());
  advance(1000);
  // Makes sure the first save is still in progress. If it had ended by now, the edit below would
  // no longer test two saves overlapping.
  ASSERT_TRUE(c.isLoading());
  runTask(c, c.editReport());
  ASSERT_TRUE(waitFor([&] { return !saved().isEmpty() && !c.isPrinting(); }));
  // Leaves a little more time, so that a second save started late would still show up in the
  // counts below.
  advance(100);
  EXPECT_EQ(captures, 1);
  EXPECT_EQ(reveals, QList<bool>{true});
  EXPECT_EQ(saved().size(), 1);
  EXPECT_FALSE(c.isLoading());
  EXPECT_FALSE(desktop->started.isEmpty());  // the file manager shows the file
}

TEST_F(SummaryImageSave, ACaptureThatFailsSavesNothingAndClearsBothFlags) {
  // A null image stands for the failed capture. The press raises the printing flag, so both flags
  // have to be cleared on this way out too, and no card may announce a save.
  auto& c = open(QVariantMap{{"autoPrint", false}}, true,
                 [](WeighingSummaryServices& s) { s.captureReceipt = [](double) { return QImage(); }; });
  c.onDownloadButtonPressed();
  advance(1200);
  EXPECT_TRUE(saved().isEmpty());
  EXPECT_FALSE(c.isLoading());
  EXPECT_FALSE(c.isPrinting());
  EXPECT_FALSE(c.snackVisible());
}

TEST_F(SummaryImageSave, ASecondCardReplacesTheFirstAndLastsItsFullTime) {
  auto& c = open(QVariantMap{{"report", QVariant::fromValue(bill("SELL"))}, {"autoPrint", false}});
  EXPECT_EQ(c.snackColor(), QColor(0x77, 0xA1, 0xC7));
  c.showGlobalSnack(QStringLiteral("one"), QStringLiteral("1"));
  advance(3000);
  c.showGlobalSnack(QStringLiteral("two"), QStringLiteral("2"));
  // Now 6 s have passed since the first card but 3 s since the second. A timer left over from the
  // first would have closed the second at 4 s.
  advance(3000);
  EXPECT_TRUE(c.snackVisible());
  EXPECT_EQ(c.snackTitle(), QStringLiteral("two"));
  // Brings the second card to 4.1 s, just past its own end.
  advance(1100);
  EXPECT_FALSE(c.snackVisible());
  c.showGlobalSnack(QStringLiteral("three"), QString());
  // Takes the card down at once, with no time passing on the clock.
  c._removeGlobalSnack();
  EXPECT_FALSE(c.snackVisible());
}

TEST_F(SummaryImageSave, APurchaseCardIsDarkBlue) {
  auto& c = open(QVariantMap{{"report", QVariant::fromValue(bill("BUY"))}, {"autoPrint", false}});
  EXPECT_EQ(c.snackColor(), QColor(0x32, 0x4C, 0x7B));
}

// One row of the back table. A row with a route must also give a weighing type, since expectBack
// dereferences it; without a route the type is not read.
struct BackCase {
  const char* name;
  std::optional<ReportWeighType> from;
  const char* route;  // "" : the summary just closes
  std::optional<ReportWeighType> weighingType;
  bool carNumberArgument;
};

class SummaryBack : public SummaryFixture, public ::testing::WithParamInterface<BackCase> {
 protected:
  // The summary opened from the case's page with both signatures drawn; `press` runs its back.
  void expectBack(const std::function<void(WeighingSummaryController&)>& press) {
    QVariantMap args{{"autoPrint", false}};
    // An empty page leaves the argument out altogether, as when the summary is opened from the
    // bill list.
    if (GetParam().from) args.insert("openFromPageWithWeighingMode", QVariant::fromValue(*GetParam().from));
    auto& c = open(args);
    c.staffSignatureImage = QByteArray("png");
    c.customerSignatureImage = QByteArray("png");
    press(c);
    EXPECT_FALSE(c.staffSignatureImage);
    EXPECT_FALSE(c.customerSignatureImage);
    // Just closing means one step back, no navigation and no change of the weighing type.
    if (QString::fromLatin1(GetParam().route).isEmpty()) {
      EXPECT_TRUE(navigated().empty());
      EXPECT_EQ(backs(), 1);
      EXPECT_EQ(host->weighingTypeSets, 0);
      return;
    }
    ASSERT_EQ(navigated().size(), 1u);
    EXPECT_EQ(backs(), 0);
    EXPECT_EQ(navigated()[0].route, QString::fromLatin1(GetParam().route));
    EXPECT_EQ(navigated()[0].until, (QStringList{QStringLiteral("/main"), QStringLiteral("/")}));
    EXPECT_EQ(host->weighingType, *GetParam().weighingType);
    // Compares only whether the key is there, not its value.
    EXPECT_EQ(navigated()[0].arguments.toMap().contains("isCarNumberRequire"), GetParam().carNumberArgument);
  }
};

TEST_P(SummaryBack, GoesToThePageOfTheNextBillAndClearsTheSignatures) {
  expectBack([](WeighingSummaryController& c) { c._closePageWithConditions(); });
}

// Escape, the system's back, does what the back button does while the summary is on top.
TEST_P(SummaryBack, EscapeRunsTheSummarysOwnBack) {
  // The controller is not touched here: the back has to reach the summary through whatever it set
  // up while opening.
  expectBack([](WeighingSummaryController&) { EscapeBackUtil::back(); });
}

// A page opened over the summary (the printer form) keeps its own Escape.
TEST_F(SummaryImageSave, EscapeOnAPageAboveTheSummaryLeavesTheSummaryAlone) {
  auto& c = open(QVariantMap{{"openFromPageWithWeighingMode", QVariant::fromValue(ReportWeighType::ONE_TIME)},
                             {"autoPrint", false}});
  c.staffSignatureImage = QByteArray("png");
  // Changing the route after open stands for a page on top. Had the summary answered, the one-time
  // mode would have led to the weighing page and cleared the signature.
  navigator.route = QStringLiteral("/printer-add");
  EscapeBackUtil::back();
  EXPECT_TRUE(navigated().empty());
  EXPECT_EQ(backs(), 0);
  EXPECT_TRUE(c.staffSignatureImage.has_value());
}

// The in, out and in-out pages all lead back to the same page in in-out mode. The continuous page
// and the bill list have no next bill to go to, so they just close.
INSTANTIATE_TEST_SUITE_P(
    Table, SummaryBack,
    ::testing::Values(BackCase{"In", ReportWeighType::IN, "/weighing-in-out", ReportWeighType::IN_OUT, false},
                      BackCase{"InOut", ReportWeighType::IN_OUT, "/weighing-in-out", ReportWeighType::IN_OUT, false},
                      BackCase{"Out", ReportWeighType::OUT, "/weighing-in-out", ReportWeighType::IN_OUT, false},
                      BackCase{"OneTime", ReportWeighType::ONE_TIME, "/weighing", ReportWeighType::ONE_TIME, true},
                      BackCase{"Manual", ReportWeighType::MANUAL, "/weighing-manual-product-search",
                               ReportWeighType::MANUAL, false},
                      BackCase{"Continuous", ReportWeighType::CONTINUOUS, "", std::nullopt, false},
                      BackCase{"BillList", std::nullopt, "", std::nullopt, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SummaryFileName, FiveCharactersOfTheSixtyTwoEachTime) {
  const QRegularExpression shape(QStringLiteral("^receipt-kivra-[A-Za-z0-9]{5}\\.png$"));
  QSet<QString> names;
  QSet<QChar> seen;
  for (int i = 0; i < 400; ++i) {
    const QString name = WeighingSummaryController::receiptImageFileName();
    ASSERT_TRUE(shape.match(name).hasMatch()) << name.toStdString();
    names.insert(name);
    // The fixed prefix is 14 characters long, so the random part starts at index 14.
    for (QChar ch : name.mid(14, 5)) seen.insert(ch);
  }
  // Five characters out of 62 give about 916 million names, so even one repeat in 400 is unlikely.
  // The margin of ten still catches a generator that restarts from the same state.
  EXPECT_GT(names.size(), 390);
  EXPECT_GT(seen.size(), 55);  // 2,000 draws reach nearly all of the alphabet
  EXPECT_EQ(WeighingSummaryController::getRandomString(0), QString());
}

}  // namespace
}  // namespace vantora::test
