// The bill summary's print dialogs in a real window, both layouts: the printer picker with its preselected
// default and "Main" badge, the picker without printers, the no-printer dialog, and the print status
// dialog following the summary while it prints, succeeds and closes itself.
#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

#include "app/core/dependencies.h"
#include "app/core/i_dialogs.h"
#include "app/core/json.h"
#include "app/core/router.h"
#include "app/modules/weighing_summary/controllers/weighing_summary_controller.h"
#include "app/shared/repositories/key_value_container.h"
#include "app/shared/repositories/printer_tools_repository.h"
#include "app/widget/dialog_host.h"
#include "dialog_waits.h"
#include "support/controller_run.h"
#include "support/ui_harness.h"

#include <nlohmann/json.hpp>

namespace vantora::test::weighing_summary_dialogs_test {
namespace {

// Waits up to 15 s for the host's count to reach zero, then for one more frame, so that later
// lookups and captures see the window without the dialog. A timeout gives false straight away,
// without waiting for the frame.
bool noDialogOpen(UiHarness& ui) {
  return QTest::qWaitFor([&] { return DialogHost::instance().openDialogs() == 0; }, 15000) && ui.waitForFrame();
}

// Parks a dialog's answer for the test to poll. The optional keeps "not answered yet" apart from
// "answered with a null QVariant", which is what Escape gives. The pointer is written when the
// awaited task finishes, so the target has to outlive it.
QCoro::Task<> keep(QCoro::Task<QVariant> task, std::optional<QVariant>* out) { *out = co_await std::move(task); }
// The home controller's print state, set by the test.
class ShownHost final : public SummaryHost {
 public:
  // Set before the controller is built, from the same layout that expectWidth() checks the dialog
  // against.
  bool landscape = false;
  std::optional<qint64> branchId() const override { return std::nullopt; }
  std::optional<Branch> branch() const override { return std::nullopt; }
  bool isOfflineModeEnabled() const override { return false; }
  bool isLandscapeImageEnabled() const override { return landscape; }
  std::vector<PaymentMethod> allPaymentMethods() const override { return {}; }
  std::optional<QString> billHeaderText(const QString&, const QString&) const override { return std::nullopt; }
  std::optional<QString> billFooterText(const QString&, const QString&) const override { return std::nullopt; }
  int printStatus() const override { return status; }
  // The value is stored before the signal goes out, so a slot that reads printStatus() back gets
  // the new one.
  void setPrintStatus(int s) override {
    status = s;
    emit printStateChanged();
  }
  int printCountdown() const override { return 10; }
  // No timer runs here: the status goes to 1 and the countdown stays at 10, so no tick can move
  // the dialog while the test looks at it.
  void startCountdown() override { setPrintStatus(1); }
  void stopCountdown() override {}
  void setWeighingType(ReportWeighType) override {}
  int status = 0;
};

// Hands the job on; the test moves the status.
class HandingOnPrinter final : public IReceiptPrinter {
 public:
  // Completes at once and reports nothing back, so the test can hold the dialog in one state for
  // as long as it needs to check and capture it.
  QCoro::Task<void> print(PrinterTool, QStringList, QStringList, bool) override { co_return; }
};

class SummaryDialogs : public ::testing::TestWithParam<ScreenLayout> {
 protected:
  // The layout's name is part of the file name, so the portrait and landscape runs don't overwrite
  // each other's pictures.
  QString shot(const char* name) const {
    return QStringLiteral("dialog-%1-%2").arg(QString::fromLatin1(name), QString::fromLatin1(GetParam().name));
  }
  // Takes any item inside the dialog and measures the card around it: half the window in
  // landscape, the full width in portrait. A 1280 wide landscape window would expect 640, a 360
  // wide portrait one 360.
  void expectWidth(QQuickItem* item) const {
    const ScreenLayout& l = GetParam();
    EXPECT_DOUBLE_EQ(popupCardOf(item)->width(), l.landscape ? l.width / 2.0 : l.width);
  }
};

// The name goes through fromUtf8 because the callers pass Thai text, which fromLatin1 would turn
// into one wrong character per byte. The connection type is plain ASCII.
QVariantMap printerRow(const char* name, bool isDefault, const char* type) {
  return {{"name", QString::fromUtf8(name)}, {"isDefault", isDefault}, {"connectionType", QString::fromLatin1(type)},
          {"address", QStringLiteral("192.168.1.50")}, {"paperSize", QStringLiteral("80mm")}};
}

// Three dialogs run one after the other in the same window. Each has to be answered and gone
// before the next opens, because the picker's object names come back in the second round.
TEST_P(SummaryDialogs, ThePickerAndTheNoPrinterDialogAnswerAsTheSummaryExpects) {
  const ScreenLayout& layout = GetParam();
  UiHarness ui;
  ASSERT_TRUE(ui.open(shot("printer-start"), layout.width, layout.height));
  IDialogs& dialogs = Dependencies::instance().require<IDialogs>();

  std::optional<QVariant> answer;
  // The task is held, not awaited: the answer only comes after the clicks below, and waiting for
  // it here would keep them from happening. Row 1 is both the selected index and the default
  // printer, so the radio and the badge are both expected there.
  auto picking = keep(dialogs.open(QStringLiteral("PrinterPicker"),
                                   {{"printers", QVariantList{printerRow("เครื่องหน้าร้าน", false, "Ethernet"),
                                                              printerRow("เคาน์เตอร์ 2", true, "Bluetooth")}},
                                    {"selectedIndex", 1},
                                    {"landscape", layout.landscape}}),
                      &answer);
  QQuickItem* ok = waitForOpenDialog(ui, QStringLiteral("pickerOk"));
  ASSERT_NE(ok, nullptr);
  expectWidth(ok);
  EXPECT_TRUE(ui.findObject(QStringLiteral("printerRadio1"))->property("checked").toBool());
  EXPECT_TRUE(ui.findObject(QStringLiteral("mainBadge1"))->isVisible());
  EXPECT_FALSE(ui.findObject(QStringLiteral("mainBadge0"))->isVisible());
  EXPECT_TRUE(hasContent(ui.capture(shot("printer-picker"))));
  // Picks the row that was not preselected. An answer of 0 then shows that the tap moved the
  // selection, as confirming the preselected row would give 1.
  ASSERT_TRUE(ui.click(ui.findObject(QStringLiteral("printerRow0"))));
  ASSERT_TRUE(ui.click(ok));
  ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 15000));
  EXPECT_EQ(answer->toInt(), 0);
  ASSERT_TRUE(noDialogOpen(ui));

  // Without the reset the next wait for has_value() would end at once on the answer of the dialog
  // before.
  answer.reset();
  auto empty = keep(dialogs.open(QStringLiteral("PrinterPicker"), {{"printers", QVariantList{}}, {"landscape", layout.landscape}}),
                    &answer);
  // The earlier pointer belonged to the dialog that has closed, so the button is looked up again.
  ok = waitForOpenDialog(ui, QStringLiteral("pickerOk"));
  ASSERT_NE(ok, nullptr);
  // With an empty list the same dialog says that no printer has been added yet, and its button
  // offers to go and add one.
  EXPECT_EQ(ui.findObject(QStringLiteral("pickerTitle"))->property("text").toString(),
            QStringLiteral("ท่านยังไม่ได้เพิ่มเครื่องพิมพ์"));
  EXPECT_EQ(ok->property("text").toString(), QStringLiteral("ไปเพิ่มเครื่องพิมพ์"));
  EXPECT_TRUE(hasContent(ui.capture(shot("printer-picker-empty"))));
  // The key goes to the window, not to an item, as a real key press would. Dismissing must still
  // finish the task, with a null value: has_value() turns true while isNull() holds.
  QTest::keyClick(&ui.view(), Qt::Key_Escape);
  ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 15000));
  EXPECT_TRUE(answer->isNull());
  ASSERT_TRUE(noDialogOpen(ui));

  answer.reset();
  auto none = keep(dialogs.open(QStringLiteral("NoPrinter"), {{"landscape", layout.landscape}}), &answer);
  QQuickItem* add = waitForOpenDialog(ui, QStringLiteral("noPrinterAdd"));
  ASSERT_NE(add, nullptr);
  expectWidth(add);
  EXPECT_TRUE(hasContent(ui.capture(shot("no-printer"))));
  ASSERT_TRUE(ui.click(add));
  ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 15000));
  EXPECT_EQ(*answer, QVariant(true));
  ASSERT_TRUE(noDialogOpen(ui));
  // Checked last so that it covers the QML of all three dialogs.
  EXPECT_TRUE(ui.qmlWarnings().isEmpty());
}

// Drives the dialog only through the host's status: 2 is shown as printing, 4 as failed and 3 as
// printed. The controller is built by hand here, so the test also starts and closes it.
TEST_P(SummaryDialogs, TheStatusDialogFollowsThePrintAndClosesItselfAfterSuccess) {
  const ScreenLayout& layout = GetParam();
  UiHarness ui;
  ASSERT_TRUE(ui.open(shot("print-status-start"), layout.width, layout.height));
  // Declared before the repository and the controller, so the folder is removed only after both
  // are destroyed.
  QTemporaryDir dir;
  KeyValueContainer& store = KeyValueContainer::open(QStringLiteral("summary_dialogs"), dir.path());
  PrinterToolsRepository tools(store);
  PrinterTool counter;
  // Name and device name differ on purpose of the check further down, which expects the dialog to
  // show the device name.
  counter.name = QStringLiteral("Counter");
  counter.deviceName = QStringLiteral("XP-N160I");
  counter.connectionType = QStringLiteral("Ethernet");
  counter.address = QStringLiteral("127.0.0.1");
  Json list = Json::array();
  list.push_back(counter.toJson());
  // Blocks until the printer is saved, since the controller reads the repository once it is
  // started.
  QCoro::waitFor(tools.savePrinterTool(list));

  auto host = std::make_shared<ShownHost>();
  host->landscape = layout.landscape;
  WeighingSummaryServices services;
  services.host = host;
  services.dialogs = &Dependencies::instance().require<IDialogs>();
  // A plain pointer: the repository is declared before the controller and so outlives it.
  services.printerTools = &tools;
  services.receiptPrinter = [](PrintAreaRenderer&) -> std::unique_ptr<IReceiptPrinter> {
    return std::make_unique<HandingOnPrinter>();
  };
  services.autoSaveBillEnabled = [] { return false; };
  services.navigator = &Dependencies::instance().require<INavigator>();
  // The services are moved away and must not be used after this. The test keeps its own reference
  // to the host to change the status later.
  auto controller = std::make_unique<WeighingSummaryController>(std::move(services));
  controller->setRouteArguments(QVariantMap{{"autoPrint", false}});
  LifecycleAccess::start(*controller);
  // The printer list arrives asynchronously after the start, and the print run below needs the
  // saved printer in it.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !controller->printerTools().empty(); }, 5000));

  // Runs alongside the test, which plays the printer's part by changing the status while this task
  // is under way.
  RunningTask<> printing(*controller, controller->showDialogLoadingPrintAndConnectPrinter());
  QQuickItem* text = waitForOpenDialog(ui, QStringLiteral("printStatusText"));
  ASSERT_NE(text, nullptr);
  expectWidth(text);
  // While printing, the close button is disabled, so the user can't dismiss the dialog halfway.
  // The frame wait lets the bindings and the picture catch up before they are checked.
  host->setPrintStatus(2);
  ASSERT_TRUE(ui.waitForFrame());
  EXPECT_EQ(text->property("text").toString(), QStringLiteral("กำลังพิมพ์บิลของคุณ"));
  EXPECT_TRUE(ui.findObject(QStringLiteral("printStatusSpinner"))->isVisible());
  EXPECT_FALSE(ui.findObject(QStringLiteral("printStatusClose"))->isEnabled());
  EXPECT_EQ(ui.findObject(QStringLiteral("printStatusPrinter"))->property("text").toString(), QStringLiteral("XP-N160I"));
  EXPECT_TRUE(hasContent(ui.capture(shot("print-status-printing"))));

  // A failure turns the text red and enables the close button, but the dialog stays open until
  // something else happens.
  host->setPrintStatus(4);
  ASSERT_TRUE(ui.waitForFrame());
  EXPECT_EQ(text->property("text").toString(), QStringLiteral("พิมพ์ล้มเหลว"));
  EXPECT_EQ(text->property("color").value<QColor>(), QColor(0xFF, 0x6C, 0x6C));
  EXPECT_TRUE(ui.findObject(QStringLiteral("printStatusClose"))->isEnabled());
  EXPECT_TRUE(hasContent(ui.capture(shot("print-status-failed"))));

  // A late success still counts: the dialog shows it and closes by itself 1.3 s later.
  host->setPrintStatus(3);
  ASSERT_TRUE(ui.waitForFrame());
  EXPECT_EQ(text->property("text").toString(), QStringLiteral("พิมพ์สำเร็จ"));
  EXPECT_FALSE(ui.findObject(QStringLiteral("printStatusSpinner"))->isVisible());
  EXPECT_TRUE(hasContent(ui.capture(shot("print-status-printed"))));
  // Nothing is clicked here. The helper's 15 s limit leaves ample room for the dialog's own
  // closing delay.
  ASSERT_TRUE(noDialogOpen(ui));
  EXPECT_FALSE(controller->statusDialogOpen());
  EXPECT_FALSE(controller->isPrinting());
  // The task works on the controller, so it has to end before the controller is closed and
  // destroyed.
  ASSERT_TRUE(QTest::qWaitFor([&] { return printing.ended(); }, 5000));
  LifecycleAccess::close(*controller);
  EXPECT_TRUE(ui.qmlWarnings().isEmpty());
}

struct CardCase {
  const char* type;
  QColor colour;
};

// Runs the card once per bill type on a page of its own, checking colour, position and closing.
TEST_P(SummaryDialogs, TheMessageCardSitsAboveTheBottomInTheBillsColourAndCloses) {
  const ScreenLayout& layout = GetParam();
  UiHarness ui;
  ASSERT_TRUE(ui.open(shot("card-start"), layout.width, layout.height));
  auto host = std::make_shared<ShownHost>();
  const CardCase cases[] = {{"SELL", QColor(0x77, 0xA1, 0xC7)}, {"BUY", QColor(0x32, 0x4C, 0x7B)}};
  for (const CardCase& c : cases) {
    SCOPED_TRACE(c.type);
    // A route per type, such as "/summary-card-SELL", so the second round doesn't register the
    // first one's path again.
    const QString route = QStringLiteral("/summary-card-") + QString::fromLatin1(c.type);
    Router& router = Router::instance();
    router.addRoute({route,
                     [host] {
                       // The builder runs at the first lookup and reads the route's arguments
                       // then, so that lookup has to come after the push. Capturing the shared
                       // host by value keeps it alive for as long as the builder exists.
                       Dependencies::instance().lazyPut<WeighingSummaryController>([host] {
                         WeighingSummaryServices services;
                         services.host = host;
                         services.autoSaveBillEnabled = [] { return false; };
                         services.navigator = &require<INavigator>();
                         auto* controller = new WeighingSummaryController(std::move(services));
                         controller->setRouteArguments(require<INavigator>().arguments());
                         return controller;
                       });
                     },
                     QUrl::fromLocalFile(QStringLiteral(VANTORA_UI_TEST_DIR "/SummaryCardPage.qml"))});
    Report bill;
    bill.reportType = QString::fromLatin1(c.type);
    router.push(route, QVariantMap{{"report", QVariant::fromValue(bill)}, {"autoPrint", false}});
    ASSERT_TRUE(ui.waitUntilSettled());
    auto* controller = Dependencies::instance().find<WeighingSummaryController>();
    ASSERT_NE(controller, nullptr);
    controller->showGlobalSnack(QStringLiteral("บันทึกสำเร็จ"), QStringLiteral("receipt-kivra-Ab3x9.png"));
    ASSERT_TRUE(ui.waitForFrame());
    QQuickItem* card = ui.findObject(QStringLiteral("summaryMessageCard"));
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(card->isVisible());
    EXPECT_EQ(card->property("color").value<QColor>(), c.colour);
    // The card's own position is relative to its parent; mapping to the scene gives window
    // coordinates to measure the margins in.
    const QRectF box = card->mapRectToScene(QRectF(0, 0, card->width(), card->height()));
    // The margins scale with the window from a 360 by 690 base. At 1280 by 720 the sides would be
    // 16 * 1280 / 360 = 56.9 and the bottom 86 * 720 / 690 = 89.7; one pixel of tolerance absorbs
    // rounding.
    EXPECT_NEAR(box.left(), 16.0 * layout.width / 360, 1.0);
    EXPECT_NEAR(layout.width - box.right(), 16.0 * layout.width / 360, 1.0);
    EXPECT_NEAR(layout.height - box.bottom(), 86.0 * layout.height / 690, 1.0);
    EXPECT_TRUE(hasContent(ui.capture(QStringLiteral("weighing-summary-card-%1-%2")
                                          .arg(QString::fromLatin1(c.type).toLower(), QString::fromLatin1(layout.name)))));
    ASSERT_TRUE(ui.click(ui.findObject(QStringLiteral("summaryMessageClose"))));
    EXPECT_FALSE(controller->snackVisible());
    EXPECT_FALSE(card->isVisible());
    // Leaves the page before the next type pushes its own, so that each round starts from the same
    // place.
    router.back();
    ASSERT_TRUE(ui.waitUntilSettled());
  }
  EXPECT_TRUE(ui.qmlWarnings().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Layouts, SummaryDialogs, ::testing::ValuesIn(kPortraitAndLandscape),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantora::test::weighing_summary_dialogs_test
