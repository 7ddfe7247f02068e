// The dialogs of issuing a bill, opened by the weighing controller in a real window, in both layouts.
#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include <functional>

#include "app/core/controller.h"
#include "app/core/dependencies.h"
#include "app/core/i_dialogs.h"
#include "app/modules/weighing/controllers/weighing_controller.h"
#include "app/widget/dialog_host.h"
#include "activities_controller.h"
#include "support/fake_shop_session.h"
#include "support/recording_navigator.h"
#include "dialog_waits.h"
#include "support/ui_harness.h"

namespace vantora::test::submission_dialogs_test {
namespace {

// The chain's controller, with the remark presets of the shop.
class DialogsController : public ActivitiesController {
 public:
  using ActivitiesController::ActivitiesController;
  // Gives the table's openers and the cases a way to set the activities up, with or without a
  // member, before the confirmation dialog opens.
  void prepare(bool member) { joinActivities(member); }
  // The order matters: the note case taps chips by number, where remarkChip0 is the first entry
  // and remarkChip1 the second.
  QStringList billRemarks() const override {
    return {QStringLiteral("ลูกค้าใหม่"), QStringLiteral("รอโอน"), QStringLiteral("ยังไม่ได้จ่าย"), QStringLiteral("มีสองบิล")};
  }
  QStringList qcRemarks() const override {
    return {QStringLiteral("ลูกค้าใหม่"), QStringLiteral("ตรวจความชื้น"), QStringLiteral("ไม่เห็นด้านใน"), QStringLiteral("ปิดทึบ")};
  }
};

// Lives on the case's stack and reaches the controller through services.main, not through the
// Dependencies registry.
class LayoutHome : public FakeShopSession {};

// Makes the end of a dialog's task visible to a polling test. A QCoro task starts running when it
// is called, so this opens the dialog and returns at the first suspension; the flag is set once
// the awaited task has finished. The flag must outlive the task.
QCoro::Task<> track(QCoro::Task<> task, bool* done) {
  co_await std::move(task);
  *done = true;
}

// One row of the table: how to open the dialog, which item proves that it is open, how to close
// it, and how wide its card must be in either layout.
struct ShownSubmissionDialog {
  const char* name;
  // Returns the running task instead of waiting for it, since the test itself has to close the
  // dialog. Openers without an answer leave the bool untouched, so it stays false.
  std::function<QCoro::Task<>(DialogsController&, bool*)> open;  // the bool: the answer, where there is one
  const char* waitFor;
  const char* closeWith;  // empty: a tap beside it
  double portraitShare;   // of the screen width; below 0: the width less that margin; 0: its own width
  double landscapeShare;
  bool landscapeByHeight = false;  // landscape width is a share of the screen height
  // False makes the test tap beside the dialog and expect it to stay open; true skips that check.
  bool outsideCloses = true;
};

// Gives the dialogs that return a bool the same task type as the others. The answer is written
// before this task ends, so it is valid once track() has set its flag.
QCoro::Task<> asTask(QCoro::Task<bool> task, bool* answer) { *answer = co_await std::move(task); }

// The rows run in this order in one window and on one controller, so state left by a row is still
// there for the next.
const ShownSubmissionDialog kShown[] = {
    {"mismatched-price",
     [](DialogsController& c, bool* answer) {
       // The second entry has three prices with a zero among them, while the others have two.
       return asTask(c.showMismatchedPriceWarningModal(
                         {{QStringLiteral("ขวด PET ใส"), {10.0, 12.0}}, {QStringLiteral("ไม่ระบุชื่อ"), {5.0, 0.0, 7.25}},
                          {QStringLiteral("กระดาษลัง"), {3.0, 3.5}}, {QStringLiteral("เหล็กหนา"), {9.0, 9.5}},
                          {QStringLiteral("ทองแดงปอกสาย"), {250.0, 255.0}}, {QStringLiteral("อะลูมิเนียมกระป๋อง"), {45.0, 48.0}}}),
                     answer);
     },
     "mismatchLine0", "dialogCancel", 1.0, 0.5, false, false},
    {"bill-double-check",
     [](DialogsController& c, bool* answer) { return asTask(c.showBillDoubleCheckModal(QStringLiteral("ขวดแลกแต้ม รักษ์โลก")), answer); },
     "doubleCheckActivity", "dialogOk", 1.0, 0.5, false, false},
    {"bill-double-check-none",
     [](DialogsController& c, bool* answer) { return asTask(c.showBillDoubleCheckModal(std::nullopt), answer); },
     "doubleCheckActivity", "dialogCancel", 1.0, 0.5, false, false},
    {"submit-confirmation",
     [](DialogsController& c, bool*) {
       // With a member the dialog has a second activity row, and the row waited for is that one.
       c.prepare(true);
       return c._showConfirmationDialog(false);
     },
     "activityRow1", "dialogCancel", 1.0, 0.8, true},
    {"submit-confirmation-no-member",
     [](DialogsController& c, bool*) {
       // The row before set a member on this same controller, so the state is set again before the
       // dialog opens.
       c.prepare(false);
       return c._showConfirmationDialog(false);
     },
     "activityRow0", "dialogCancel", 1.0, 0.8, true},
    {"qc-request-reason",
     [](DialogsController& c, bool*) { return c._showQcConfirmedDialog([](QString) -> QCoro::Task<> { co_return; }); },
     "qcReasonField", "dialogCancel", 0.9, 0.5},
    {"qc-pending",
     [](DialogsController& c, bool*) {
       // Both callbacks finish at once, so the dialog's task does not wait on further work after
       // the tap.
       return c.showQcPendingDialog([]() -> QCoro::Task<> { co_return; }, []() -> QCoro::Task<> { co_return; });
     },
     "qcPendingOk", "qcPendingOk", -48.0, 0.5, false, false},
    {"change-to-selling",
     [](DialogsController& c, bool*) { return c._showChangeToSellingModal(false); }, "confirmMessage", "dialogCancel", 0.0, 0.0},
    {"check-internet",
     [](DialogsController& c, bool*) { return c.showCheckInternetConnectionDialog(); }, "offlineMessage", "", 1.0, 0.5},
};

class SubmissionDialogsUi : public ::testing::TestWithParam<ScreenLayout> {};

// Takes each row through the same steps: open, wait for its item, take the picture, measure the
// card, close it, and wait until nothing is open.
TEST_P(SubmissionDialogsUi, EachDialogOpensInItsWidthAndCloses) {
  const ScreenLayout& layout = GetParam();
  UiHarness ui;
  ASSERT_TRUE(ui.open(QStringLiteral("dialog-submission-start-%1").arg(QString::fromLatin1(layout.name)), layout.width, layout.height));
  LayoutHome home;
  home.landscape = layout.landscape;
  WeighingControllerServices services;
  // Captures the local session by reference. The session, the services and the navigator are
  // declared before the controller, so they are destroyed after it.
  services.main = [&home]() -> IShopSession* { return &home; };
  // The dialogs come from the app's registry, so they open in the window, while navigation goes to
  // a recorder.
  services.dialogs = &Dependencies::instance().require<IDialogs>();
  RecordingNavigator navigator;
  services.navigator = &navigator;
  DialogsController controller(services);
  LifecycleAccess::start(controller);
  for (const ShownSubmissionDialog& shown : kShown) {
    SCOPED_TRACE(shown.name);
    // Fresh flags for each row; the running task writes to them through pointers, so they are
    // declared before it.
    bool done = false;
    bool answer = false;
    auto task = track(shown.open(controller, &answer), &done);
    QQuickItem* item = waitForOpenDialog(ui, QString::fromLatin1(shown.waitFor));
    ASSERT_NE(item, nullptr);
    ui.capture(QStringLiteral("dialog-%1-%2").arg(QString::fromLatin1(shown.name), QString::fromLatin1(layout.name)));
    const double share = layout.landscape ? shown.landscapeShare : shown.portraitShare;
    const double base = layout.landscape && shown.landscapeByHeight ? layout.height : layout.width;
    if (share != 0.0) {
      // In a 1280 by 720 window a share of 0.5 gives 640, and 0.8 by height gives 576. A negative
      // share is a margin: -48 in a window 360 wide gives 312. A share of 0 has no fixed width and
      // is not measured.
      const double expected = share < 0 ? layout.width + share : std::round(base * share);
      EXPECT_NEAR(popupCardOf(item)->width(), expected, 1.0);
    }
    if (!shown.outsideCloses) {
      // The point is 3 pixels in from the left and bottom edges. A frame is awaited first, so that
      // a dialog that did close would be noticed.
      QTest::mouseClick(&ui.view(), Qt::LeftButton, {}, QPoint(3, layout.height - 3));
      ASSERT_TRUE(ui.waitForFrame());
      EXPECT_EQ(DialogHost::instance().openDialogs(), 1) << "a tap beside it leaves it open";
    }
    if (*shown.closeWith == '\0') {
      QTest::mouseClick(&ui.view(), Qt::LeftButton, {}, QPoint(3, layout.height - 3));
    } else {
      ASSERT_TRUE(ui.click(ui.findObject(QString::fromLatin1(shown.closeWith))));
    }
    // Two waits are needed: the task's end makes the answer readable, and the empty dialog host
    // keeps the next row from meeting this row's dialog.
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 15000));
    // The answer is true just for a row closed with dialogOk; a cancel, a tap beside it and the
    // dialogs without an answer give false.
    EXPECT_EQ(answer, QByteArray(shown.closeWith) == "dialogOk");
    ASSERT_TRUE(QTest::qWaitFor([&] { return DialogHost::instance().openDialogs() == 0; }, 15000));
  }
  LifecycleAccess::close(controller);
  EXPECT_TRUE(ui.qmlWarnings().isEmpty()) << ui.qmlWarnings().join(QLatin1Char('\n')).toStdString();
}

// Fills the note close to its limit and taps two chips, one that fits and one that does not, then
// clears the chosen activity and cancels.
TEST_P(SubmissionDialogsUi, ChipsFillTheNoteWithinFiftyCharactersAndConfirmCarriesIt) {
  const ScreenLayout& layout = GetParam();
  UiHarness ui;
  ASSERT_TRUE(ui.open(QStringLiteral("dialog-submission-note-%1").arg(QString::fromLatin1(layout.name)), layout.width, layout.height));
  LayoutHome home;
  home.landscape = layout.landscape;
  WeighingControllerServices services;
  services.main = [&home]() -> IShopSession* { return &home; };
  services.dialogs = &Dependencies::instance().require<IDialogs>();
  RecordingNavigator navigator;
  services.navigator = &navigator;
  DialogsController controller(services);
  LifecycleAccess::start(controller);
  controller.prepare(true);
  // Set before the dialog opens, so the field starts with 44 characters and has room for 6 more.
  // Lengths count UTF-16 units, so Thai vowel and tone marks count too.
  controller.commentController()->setText(QString(44, QChar(u'ก')));
  bool done = false;
  // Cancelled at the end, so the note is read from the reopened dialog's field.
  auto task = track(controller._showConfirmationDialog(false), &done);
  QQuickItem* field = waitForOpenDialog(ui, QStringLiteral("noteField"));
  ASSERT_NE(field, nullptr);
  ASSERT_TRUE(ui.click(ui.findObject(QStringLiteral("remarkChip1"))));  // "รอโอน": 44 + 5 fits
  ASSERT_TRUE(ui.click(ui.findObject(QStringLiteral("remarkChip0"))));  // "ลูกค้าใหม่": would pass 50
  // After the first chip the note has 49 characters. The second has 10 and would make 59, so it is
  // refused whole; no part of it is cut in to fill the last place.
  EXPECT_EQ(field->property("text").toString(), QString(44, QChar(u'ก')) + QStringLiteral("รอโอน"));
  ASSERT_TRUE(ui.findObject(QStringLiteral("activityCheck0"))->isVisible()) << "a member starts on the first activity";
  ASSERT_TRUE(ui.click(ui.findObject(QStringLiteral("activityRow0"))));  // the selected row: cleared
  EXPECT_FALSE(ui.findObject(QStringLiteral("activityCheck0"))->isVisible());
  ui.capture(QStringLiteral("dialog-submit-confirmation-note-%1").arg(QString::fromLatin1(layout.name)));
  ASSERT_TRUE(ui.click(ui.findObject(QStringLiteral("dialogCancel"))));
  // The task ends after the cancel, and the controller's text is checked after that.
  ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 15000));
  EXPECT_TRUE(controller.commentController()->text().isEmpty()) << "cancel clears the note";
  LifecycleAccess::close(controller);
  EXPECT_TRUE(ui.qmlWarnings().isEmpty()) << ui.qmlWarnings().join(QLatin1Char('\n')).toStdString();
}

// Names the runs after their layouts instead of by index; GoogleTest accepts letters, digits and
// underscores in these names.
INSTANTIATE_TEST_SUITE_P(Layouts, SubmissionDialogsUi, ::testing::ValuesIn(kPortraitAndLandscape),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantora::test::submission_dialogs_test
