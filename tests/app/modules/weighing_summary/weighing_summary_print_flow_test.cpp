// The summary's print flow on a scripted engine and the fake clock: the picker and its preselection, the
// status dialog's texts, auto print and the way back to the weighing page, the print report in the
// simulator's database, time-outs, the cash drawer and the continuous-weighing actions.
#include "summary_fixture.h"

#include <QVariantList>
#include <QVariantMap>

namespace vantora::test {
namespace {

// The Thai name is the same for each method; the tests tell them apart by the id, which a bill
// names as its payment type.
Json paymentMethod(qint64 id, const char* nameEn) {
  Json m = Json::object();
  m["id"] = id;
  m["nameEn"] = nameEn;
  m["nameTh"] = "วิธี";
  m["status"] = "ACTIVE";
  return m;
}

// The id can be left out for a bill that cannot be reported. Payment type 1 is cash and 2 is
// transfer, as SetUp lists them. The weighing list is empty but never null, so a test can append
// lines to it.
Report paidBill(std::optional<qint64> id, qint64 paymentTypeId = 1) {
  Report r;
  r.id = id;
  r.code = QStringLiteral("KVR-77");
  r.reportType = QStringLiteral("BUY");
  r.weighingType = QStringLiteral("ONE_TIME");
  r.paymentTypeId = paymentTypeId;
  r.weighing = std::make_shared<WeighingList>();
  return r;
}

class SummaryPrintFlow : public SummaryFixture {
 public:
  void SetUp() override {
    SummaryFixture::SetUp();
    host->methods = {paymentMethod(1, "Cash"), paymentMethod(2, "Transfer")};
  }
  // Searches from the newest entry back and gives null if no such dialog was opened. The result
  // points into the list of the fake dialogs and is not a copy.
  const FakeDialogs::Opened* lastOpened(const QString& name) const {
    for (auto it = dialogs.opened().rbegin(); it != dialogs.opened().rend(); ++it) {
      if (it->name == name) return &*it;
    }
    return nullptr;
  }
  int openedCount(const QString& name) const {
    int n = 0;
    for (const auto& o : dialogs.opened()) n += o.name == name;
    return n;
  }
  // Counts the requests that reached the simulator, including those it answered with an error.
  int printCountCalls() { return int(sim().journalFor(QStringLiteral("/kivra/weighing/printCount")).size()); }
};

TEST_F(SummaryPrintFlow, ThePickerPreselectsTheDefaultPrinterAndAChoicePrintsOnlyThisOnce) {
  savePrinters({printer("First"), printer("Second", true)});
  auto& c = open(QVariantMap{{"report", QVariant::fromValue(paidBill(501))}, {"autoPrint", false}});
  // The answer is queued before the press, so the picker gets it as soon as it opens. A number is
  // the index of the chosen printer, here the one that is not the default.
  dialogs.answer(QStringLiteral("PrinterPicker"), 0);
  c.onPrintButtonPressed();
  EXPECT_TRUE(c.isPrinting());
  c.onPrintButtonPressed();  // ignored while printing
  advance(1000);
  const auto* picker = lastOpened(QStringLiteral("PrinterPicker"));
  ASSERT_NE(picker, nullptr);
  EXPECT_EQ(openedCount(QStringLiteral("PrinterPicker")), 1);
  // Index 1 is the position of the default printer in the saved order.
  EXPECT_EQ(picker->arguments.value("selectedIndex").toInt(), 1);
  const QVariantList rows = picker->arguments.value("printers").toList();
  ASSERT_EQ(rows.size(), 2);
  EXPECT_FALSE(rows[0].toMap().value("isDefault").toBool());
  EXPECT_TRUE(rows[1].toMap().value("isDefault").toBool());
  EXPECT_EQ(rows[1].toMap().value("name").toString(), QStringLiteral("Second"));
  ASSERT_EQ(prints.size(), 1u);
  // The printer chosen by index 0 gets the job, although the picker had the other one selected.
  EXPECT_EQ(prints[0].printer.name, QStringLiteral("First"));
  // The default stays where it was.
  const std::vector<PrinterTool> stored = printerTools->printerTools();
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_TRUE(stored[1].isDefault());
  EXPECT_FALSE(stored[0].isDefault());
}

// What the dialog shows for a status. Failed and busy are never both set; a row with neither is
// the success.
struct StatusCase {
  int status;
  const char* text;
  bool failed;
  bool busy;
};

class SummaryStatusTexts : public SummaryPrintFlow, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(SummaryStatusTexts, EachStatusShowsItsTextColourSpinnerAndCloseIcon) {
  auto& c = open(QVariantMap{{"autoPrint", false}});
  // The status is set on the host without any print running, so the test sees only how the
  // controller translates it.
  host->setPrintStatus(GetParam().status);
  EXPECT_EQ(c.printStatusText(), QString::fromUtf8(GetParam().text));
  EXPECT_EQ(c.printStatusFailed(), GetParam().failed);
  EXPECT_EQ(c.printStatusBusy(), GetParam().busy);
}

// 1 and 2 count as still working and 3 as done. The rest, including a 7 that no other test here
// reaches, are shown as a failure.
INSTANTIATE_TEST_SUITE_P(Table, SummaryStatusTexts,
                         ::testing::Values(StatusCase{0, "พิมพ์ล้มเหลว", true, false},
                                           StatusCase{1, "กำลังพิมพ์บิลของคุณ", false, true},
                                           StatusCase{2, "กำลังพิมพ์บิลของคุณ", false, true},
                                           StatusCase{3, "พิมพ์สำเร็จ", false, false},
                                           StatusCase{4, "พิมพ์ล้มเหลว", true, false},
                                           StatusCase{7, "พิมพ์ล้มเหลว", true, false}));

TEST_F(SummaryPrintFlow, AutoPrintFromTheOneTimePageGoesBackToWeighingAfterSuccessAndReportsOnce) {
  // The bill has to exist in the simulator's database, because the print count is read back from
  // there at the end.
  const qint64 id = storeBill(501);
  savePrinters({printer("Counter", true)});
  QCoro::waitFor(printerSettings->setAutoPrint(true));
  auto& c = open(QVariantMap{{"report", QVariant::fromValue(paidBill(id))},
                             {"openFromPageWithWeighingMode", QVariant::fromValue(ReportWeighType::ONE_TIME)}});
  // By now the settings have reached the controller but the 3 s wait is not over, so the steps of
  // the clock below can be counted from here.
  ASSERT_TRUE(waitFor([&] { return c.countPrint() == QStringLiteral("PLUS_COPY"); }, 1));
  EXPECT_TRUE(c.autoPrint());
  EXPECT_TRUE(c.isPrinting());
  EXPECT_TRUE(c.statusDialogOpen());
  EXPECT_EQ(host->countdownStarts, 1);
  EXPECT_EQ(c.currentPrinterName(), QStringLiteral("Counter device"));
  EXPECT_TRUE(prints.empty());  // auto print waits 3 s before it connects
  advance(3000);
  ASSERT_EQ(prints.size(), 1u);
  EXPECT_TRUE(prints[0].openCashDrawer);  // paid in cash
  EXPECT_EQ(prints[0].copyMode, QStringLiteral("PLUS_COPY"));
  EXPECT_EQ(prints[0].receiptKeys.size(), 1);
  // The fake printer needs 800 ms, so the status turns to success in this step, 3.8 s after the
  // start.
  advance(800);
  ASSERT_EQ(host->printStatus(), 3);
  EXPECT_EQ(c.printStatusText(), QStringLiteral("พิมพ์สำเร็จ"));
  EXPECT_TRUE(c.statusDialogOpen());
  EXPECT_TRUE(navigated().empty());
  advance(1200);
  EXPECT_TRUE(c.statusDialogOpen());  // 1.3 s after success
  // The dialog was still open 1200 ms after the last step and is closed at 1350 ms; the pause
  // after the success ends between the two.
  advance(150);
  EXPECT_FALSE(c.statusDialogOpen());
  EXPECT_FALSE(c.isPrinting());
  ASSERT_EQ(navigated().size(), 1u);
  EXPECT_EQ(navigated()[0].route, QStringLiteral("/weighing"));
  EXPECT_EQ(navigated()[0].until, (QStringList{QStringLiteral("/main"), QStringLiteral("/")}));
  // Compares the whole map, so an extra argument would fail the test as well.
  EXPECT_EQ(navigated()[0].arguments.toMap(), (QVariantMap{{"isCarNumberRequire", false}}));
  EXPECT_EQ(host->weighingType, ReportWeighType::ONE_TIME);
  // The report travels on its own after the print, so the database has to be polled. The optional
  // is tested first because the row may not be readable yet.
  ASSERT_TRUE(waitFor([&] { return printCounts(id) && printCounts(id)->first == 1; }));
  EXPECT_EQ(printCounts(id)->second, 1);  // the shop prints a copy
  // Enough time for a second report or a second navigation to show itself.
  advance(5000);
  EXPECT_EQ(printCountCalls(), 1);
  EXPECT_EQ(navigated().size(), 1u);
}

TEST_F(SummaryPrintFlow, AManualPrintClosesAfterSuccessAndStays) {
  const qint64 id = storeBill(502);
  // Stored before the summary opens; the count of copies checked at the end depends on it.
  QCoro::waitFor(printerSettings->setBillCountPrintType(QStringLiteral("NO_COPY")));
  savePrinters({printer("Counter")});
  dialogs.answer(QStringLiteral("PrinterPicker"), 0);
  auto& c = open(QVariantMap{{"report", QVariant::fromValue(paidBill(id, 2))},
                             {"openFromPageWithWeighingMode", QVariant::fromValue(ReportWeighType::ONE_TIME)}});
  c.onPrintButtonPressed();
  advance(1000);
  ASSERT_EQ(prints.size(), 1u);  // no 3 s wait by hand
  EXPECT_FALSE(prints[0].openCashDrawer);  // paid by transfer only
  advance(800);
  EXPECT_EQ(host->printStatus(), 3);
  // Just past the pause of about 1.3 s after the success, when the dialog closes by itself.
  advance(1400);
  EXPECT_FALSE(c.statusDialogOpen());
  EXPECT_FALSE(c.isPrinting());
  // The page of origin is the same as in the auto print test, yet the summary stays: going back to
  // weighing belongs to auto print only.
  EXPECT_TRUE(navigated().empty());
  ASSERT_TRUE(waitFor([&] { return printCounts(id) && printCounts(id)->first == 1; }));
  EXPECT_EQ(printCounts(id)->second, 0);  // no copy
}

TEST_F(SummaryPrintFlow, TheCloseIconDuringTheSuccessPauseClosesOnceAndStays) {
  storeBill(503);
  savePrinters({printer("Counter", true)});
  QCoro::waitFor(printerSettings->setAutoPrint(true));
  auto& c = open(QVariantMap{{"report", QVariant::fromValue(paidBill(503))},
                             {"openFromPageWithWeighingMode", QVariant::fromValue(ReportWeighType::MANUAL)}});
  // 3 s of waiting and 800 ms of printing, which lands inside the pause after the success.
  advance(3800);
  ASSERT_EQ(host->printStatus(), 3);
  c.closeStatusDialogByHand();
  EXPECT_FALSE(c.statusDialogOpen());
  EXPECT_FALSE(c.isPrinting());
  // The second press finds the dialog already closed and must change nothing.
  c.closeStatusDialogByHand();
  // Runs past the end of the pause. Closing by hand has to cancel the way back to the weighing
  // page that would otherwise follow here.
  advance(2000);
  EXPECT_TRUE(navigated().empty());
}

TEST_F(SummaryPrintFlow, NoAnswerFromThePrinterFailsElevenSecondsAfterTheDialogOpens) {
  savePrinters({printer("Counter")});
  outcome = FakeReceiptPrinter::Outcome::NeverAnswers;
  dialogs.answer(QStringLiteral("PrinterPicker"), 0);
  auto& c = open(QVariantMap{{"report", QVariant::fromValue(paidBill(504))},
                             {"openFromPageWithWeighingMode", QVariant::fromValue(ReportWeighType::ONE_TIME)}});
  c.onPrintButtonPressed();
  advance(1000);
  ASSERT_TRUE(c.statusDialogOpen());
  // The press was 11.9 s ago and the job still counts as busy; 150 ms later it has failed. With a
  // limit of 11 s, the dialog must have opened between 900 and 1000 ms after the press.
  advance(10900);
  EXPECT_EQ(host->printStatus(), 2);
  EXPECT_EQ(c.printStatusText(), QStringLiteral("กำลังพิมพ์บิลของคุณ"));
  advance(150);
  EXPECT_EQ(host->printStatus(), 4);
  EXPECT_EQ(c.printStatusText(), QStringLiteral("พิมพ์ล้มเหลว"));
  EXPECT_TRUE(c.printStatusFailed());
  EXPECT_TRUE(c.statusDialogOpen());  // the cashier closes it
  c.closeStatusDialogByHand();
  EXPECT_TRUE(navigated().empty());
  // Nothing came out of the printer as far as the summary knows, so the print is not counted.
  EXPECT_EQ(printCountCalls(), 0);
}

TEST_F(SummaryPrintFlow, AJobThatCannotBeBuiltShowsTheFailureAndReportsNothing) {
  savePrinters({printer("Counter")});
  outcome = FakeReceiptPrinter::Outcome::CannotBuild;
  dialogs.answer(QStringLiteral("PrinterPicker"), 0);
  auto& c = open(QVariantMap{{"report", QVariant::fromValue(paidBill(505))}});
  c.onPrintButtonPressed();
  advance(1000);
  // A job that cannot be built fails at once with status 0, without the wait of the time-out,
  // which ends in status 4.
  EXPECT_EQ(host->printStatus(), 0);
  EXPECT_EQ(c.printStatusText(), QStringLiteral("พิมพ์ล้มเหลว"));
  c.closeStatusDialogByHand();
  EXPECT_FALSE(c.isPrinting());
  EXPECT_EQ(printCountCalls(), 0);
}

TEST_F(SummaryPrintFlow, AFailedPrintReportIsNotRetried) {
  storeBill(506);
  savePrinters({printer("Counter")});
  // The fault must be in place before the print, since the report follows the success by itself.
  sim::Fault fault;
  fault.path = QStringLiteral("/kivra/weighing/printCount");
  fault.status = 500;
  sim().addFault(fault);
  dialogs.answer(QStringLiteral("PrinterPicker"), 0);
  auto& c = open(QVariantMap{{"report", QVariant::fromValue(paidBill(506))}});
  c.onPrintButtonPressed();
  advance(1800);
  // The failing report does not turn the print into a failure: the status is the printer's alone.
  ASSERT_EQ(host->printStatus(), 3);
  ASSERT_TRUE(waitFor([&] { return printCountCalls() == 1; }));
  advance(5000);
  EXPECT_EQ(printCountCalls(), 1);
  // Needs the bill stored at the start, or there would be no row to dereference. The refused
  // report has left the count at 0.
  EXPECT_EQ(printCounts(506)->first, 0);
}

TEST_F(SummaryPrintFlow, ABillWithoutIdIsPrintedButNotReported) {
  savePrinters({printer("Counter")});
  dialogs.answer(QStringLiteral("PrinterPicker"), 0);
  auto& c = open(QVariantMap{{"report", QVariant::fromValue(paidBill(std::nullopt))}});
  c.onPrintButtonPressed();
  advance(1800);
  ASSERT_EQ(host->printStatus(), 3);
  ASSERT_EQ(prints.size(), 1u);
  // Without an id the key of the receipt area ends in a fixed word, so the area can still be found
  // and printed.
  EXPECT_TRUE(prints[0].receiptKeys.front().endsWith(QStringLiteral("nullReportId")));
  advance(3000);
  EXPECT_EQ(printCountCalls(), 0);
}

TEST_F(SummaryPrintFlow, WithoutPrintersThePickerLeadsToAddingOne) {
  // True instead of an index is the picker's answer for adding a printer.
  dialogs.answer(QStringLiteral("PrinterPicker"), true);
  auto& c = open(QVariantMap{{"report", QVariant::fromValue(paidBill(507))}});
  c.onPrintButtonPressed();
  advance(1000);
  EXPECT_EQ(opened(), QStringList{QStringLiteral("/printer-add")});
  EXPECT_TRUE(prints.empty());
  EXPECT_FALSE(c.isPrinting());
}

TEST_F(SummaryPrintFlow, AutoPrintWithoutPrintersOffersToAddOneAndLeavesPrintUsable) {
  QCoro::waitFor(printerSettings->setAutoPrint(true));
  // Opened without becoming ready, so that the moment before the first frame can be checked;
  // makeReady then supplies that step.
  auto& c = open(QVariantMap{{"report", QVariant::fromValue(paidBill(508))}}, false);
  EXPECT_EQ(openedCount(QStringLiteral("NoPrinter")), 0);  // not before the first frame
  LifecycleAccess::makeReady(c);
  settle();
  EXPECT_EQ(openedCount(QStringLiteral("NoPrinter")), 1);
  // An empty answer closes the offer without adding a printer. The printing flag has to come down
  // on this path too, or the print button would stay blocked.
  ASSERT_TRUE(dialogs.finish(QVariant()));
  settle();
  EXPECT_FALSE(c.isPrinting());
  EXPECT_TRUE(prints.empty());
}

// The vehicle ticket's print button: print and stay. The guard holds while the printer works and lets
// the button work again once the print has ended, with no status dialog.
TEST_F(SummaryPrintFlow, APrintWithoutTheStatusDialogFreesThePrintButtonWhenItEnds) {
  savePrinters({printer("Counter")});
  dialogs.answer(QStringLiteral("PrinterPicker"), 0);
  dialogs.answer(QStringLiteral("PrinterPicker"), 0);
  auto& c = open(QVariantMap{{"autoPrint", false}});
  // The button normally raises this flag. The test calls the print directly, so it has to raise it
  // itself.
  c.setIsPrinting(true);
  runTask(c, c.showPopUpConnectPrinter());
  ASSERT_EQ(prints.size(), 1u);
  EXPECT_FALSE(c.statusDialogOpen());
  // The task has already ended while the printer is still working, so the flag cannot be tied to
  // the task; it waits for the final status.
  EXPECT_TRUE(c.isPrinting());
  advance(900);
  EXPECT_EQ(host->printStatus(), 3);
  EXPECT_FALSE(c.isPrinting());
  // A failed one frees it too.
  outcome = FakeReceiptPrinter::Outcome::NeverAnswers;
  c.setIsPrinting(true);
  runTask(c, c.showPopUpConnectPrinter());
  EXPECT_TRUE(c.isPrinting());
  // Plays the failure by hand, as this printer never answers. The change of status alone has to
  // free the button.
  host->setPrintStatus(0);
  EXPECT_FALSE(c.isPrinting());
  EXPECT_TRUE(navigated().empty());
}

// One way of going on after a ticket. In each row exactly one of continuous and ended is set;
// withLines decides whether the bill has a weighing to carry over.
struct GoOnCase {
  const char* name;
  bool continuous;
  bool ended;
  bool withLines;
  const char* route;
};

class SummaryContinuous : public SummaryPrintFlow, public ::testing::WithParamInterface<GoOnCase> {};

TEST_P(SummaryContinuous, PrintThenGoOnWithoutTheStatusDialog) {
  savePrinters({printer("Counter")});
  Report bill = paidBill(509);
  bill.carPlate = QStringLiteral("1กข 99");
  if (GetParam().withLines) {
    auto w = std::make_shared<Weighing>();
    w->weighingOut = 1200.0;
    w->weighingOutImage = QStringLiteral("out.jpg");
    bill.weighing->push_back(w);
  }
  dialogs.answer(QStringLiteral("PrinterPicker"), 0);
  auto& c = open(QVariantMap{{"report", QVariant::fromValue(bill)}, {"isContinuous", true}});
  // Kept running instead of being waited for, because the task ends only after the ticket is
  // printed and the test has to move the clock in the meantime.
  RunningTask<> running(c, c.showPopUpConnectPrinter(GetParam().continuous, GetParam().ended, false));
  // Waits in real time and leaves the fake clock alone, so the 800 ms of the printer are still
  // ahead when the steps below begin.
  ASSERT_TRUE(QTest::qWaitFor([&] { return prints.size() == 1u; }, 5000));
  // The job goes with the screen: it leaves only once the ticket is printed (the fake prints at 800 ms).
  advance(600);
  EXPECT_TRUE(navigated().empty()) << "left while the ticket was still printing";
  // Brings the total to 1000 ms, past the end of the print, and the task can finish.
  advance(400);
  running.wait();
  ASSERT_EQ(prints.size(), 1u);
  EXPECT_FALSE(c.statusDialogOpen());
  ASSERT_EQ(navigated().size(), 1u);
  EXPECT_EQ(navigated()[0].route, QString::fromUtf8(GetParam().route));
  if (GetParam().continuous) {
    EXPECT_EQ(host->weighingType, ReportWeighType::IN);
    const QVariantMap args = navigated()[0].arguments.toMap();
    EXPECT_EQ(navigated()[0].until.front(), QStringLiteral("/weighing-in-out"));
    EXPECT_TRUE(args.value("isContinuous").toBool());
    EXPECT_EQ(args.value("carPlate").toString(), QStringLiteral("1กข 99"));
    // Without lines the two keys are missing altogether rather than present with an empty value.
    EXPECT_EQ(args.contains("weighingOut"), GetParam().withLines);
    EXPECT_EQ(args.contains("weighingOutImage"), GetParam().withLines);
    if (GetParam().withLines) EXPECT_EQ(args.value("weighingOut").toDouble(), 1200.0);
  }
  advance(3000);
  EXPECT_EQ(printCountCalls(), 0);  // this branch reports nothing
}

// A job that never ends does not keep the ticket for ever: "print + end" leaves after its 15 s.
TEST_F(SummaryPrintFlow, PrintAndEndLeavesAfterItsBoundWhenTheJobNeverEnds) {
  savePrinters({printer("Counter")});
  outcome = FakeReceiptPrinter::Outcome::NeverAnswers;
  dialogs.answer(QStringLiteral("PrinterPicker"), 0);
  auto& c = open(QVariantMap{{"report", QVariant::fromValue(paidBill(510))}});
  RunningTask<> running(c, c.showPopUpConnectPrinter(false, true, false));
  ASSERT_TRUE(QTest::qWaitFor([&] { return prints.size() == 1u; }, 5000));
  // At 14 s the summary must still be there; the next step reaches 15.5 s, past the bound.
  advance(14000, 100);
  EXPECT_TRUE(navigated().empty());
  advance(1500, 100);
  running.wait();
  ASSERT_EQ(navigated().size(), 1u);
  // The same page as after a ticket that was printed, so the time-out changes only when the
  // summary leaves.
  EXPECT_EQ(navigated()[0].route, QStringLiteral("/weighing-in-out"));
}

// Going on leads to a new weighing whether or not the bill has lines; ending leads back to the
// in-out page.
INSTANTIATE_TEST_SUITE_P(Table, SummaryContinuous,
                         ::testing::Values(GoOnCase{"ContinueWithLines", true, false, true, "/weighing"},
                                           GoOnCase{"ContinueWithoutLines", true, false, false, "/weighing"},
                                           GoOnCase{"Ended", false, true, true, "/weighing-in-out"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The vehicle ticket is laid out again for the print: its date and weigh-out time stay those of the
// page's building, also when the day turns between the screen and the print.
TEST_F(SummaryPrintFlow, TheVehicleTicketPrintsTheMomentItShowedAfterTheDayTurns) {
  // Moves the clock by the span from 9:00 to 23:59:50. It ends ten seconds before midnight only if
  // the fixture's clock starts at 9:00.
  clock->advance(QDateTime(QDate(2026, 1, 15), QTime(9, 0)).msecsTo(QDateTime(QDate(2026, 1, 15), QTime(23, 59, 50))));
  host->oneTimeType = 3;
  navigator.route = QStringLiteral("/weighing-summary_car");
  auto& c = open(QVariantMap{{"car", QStringLiteral("1111")}, {"weighing_in", 8300.0}, {"weighing_out", 4500.0},
                             {"autoPrint", false}});
  c.setVehicleTicket(true);
  c.prepareReceiptAreas();
  const QString key = c.getPrintingAreaWidgetKey(QStringLiteral("unspecified_product"));
  const auto texts = [&] {
    const ReceiptLayout* ticket = c.receiptArea(key);
    // Looks the area up at each call, so the second reading sees the new layout and not a pointer
    // kept from the first. Unless both texts are there the list is empty.
    if (!ticket || !ticket->find(QStringLiteral("date")) || !ticket->find(QStringLiteral("out.label"))) return QStringList{};
    return QStringList{ticket->find(QStringLiteral("date"))->text, ticket->find(QStringLiteral("out.label"))->text};
  };
  const QStringList shown = texts();
  // Guards the index below, and also keeps the last comparison from passing with two empty lists.
  ASSERT_EQ(shown.size(), 2);
  EXPECT_TRUE(shown[1].contains(QStringLiteral("23:59"))) << shown[1].toStdString();
  // 20 s later it is ten seconds past midnight, so both the date and the time would differ if they
  // were taken again.
  clock->advance(20000);
  // A changed font scale gives the second preparation a reason to lay the ticket out anew, as the
  // print does.
  c.setPreviewBillPrintFontScale(1.2);
  c.prepareReceiptAreas();
  EXPECT_EQ(texts(), shown) << "the next day's print keeps the page's moment";
}

}  // namespace
}  // namespace vantora::test
