// The steadiness countdown and its failure dialog in a real window, both layouts: the countdown refuses
// every way of closing but its ticker's end, the failure closes with its icon.
#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include <optional>

#include "app/core/dependencies.h"
#include "app/core/i_dialogs.h"
#include "app/modules/weighing/controllers/weighing_countdown_ticker.h"
#include "app/widget/dialog_host.h"
#include "dialog_waits.h"
#include "support/ui_harness.h"

namespace vantora::test::weighing_countdown_dialogs_test {
namespace {

// Lets a test watch a dialog that is still open: this coroutine owns the ask() task, waits for it
// and stores the result in `out`, which stays empty until the dialog has closed. The tests open a
// dialog through IDialogs, act on it with keys, clicks or the ticker, and poll that optional while
// the event loop runs. `out` is a bare pointer, so the optional is declared before the task and
// must outlive the wait.
QCoro::Task<> keepOutcome(QCoro::Task<DialogOutcome> task, std::optional<DialogOutcome>* out) {
  *out = co_await std::move(task);
}

class WeighingCountdownDialogs : public ::testing::TestWithParam<ScreenLayout> {
 protected:
  // For a layout named "portrait", shot("weighing-countdown") gives
  // "dialog-weighing-countdown-portrait".
  QString shot(const char* name) const {
    return QStringLiteral("dialog-%1-%2").arg(QString::fromLatin1(name), QString::fromLatin1(GetParam().name));
  }
};

TEST_P(WeighingCountdownDialogs, TheCountdownClosesOnlyAtItsEnd) {
  const ScreenLayout& layout = GetParam();
  UiHarness ui;
  ASSERT_TRUE(ui.open(shot("weighing-countdown-start"), layout.width, layout.height));
  WeighingCountdownTicker ticker;
  // The count is moved by hand: from 3, the one tick() below must bring the shown text to "2".
  ticker.start(3);
  std::optional<DialogOutcome> outcome;
  // The dialog gets a plain pointer to the local ticker, which therefore has to live until the
  // dialog is closed.
  auto task = keepOutcome(Dependencies::instance().require<IDialogs>().ask(
                              QStringLiteral("WeighingCountdown"),
                              {{QStringLiteral("ticker"), QVariant::fromValue<QObject*>(&ticker)},
                               {QStringLiteral("landscape"), layout.landscape}}),
                          &outcome);
  QQuickItem* ring = waitForOpenDialog(ui, QStringLiteral("countdownRing"));
  ASSERT_NE(ring, nullptr);
  // Half the window in landscape, the full width in portrait: a landscape window 1280 wide needs a
  // card of 640. Dividing by 2.0 keeps the half of an odd width.
  EXPECT_DOUBLE_EQ(popupCardOf(ring)->width(), layout.landscape ? layout.width / 2.0 : layout.width);
  ticker.tick();
  ASSERT_TRUE(ui.waitForFrame());
  QQuickItem* seconds = ui.findObject(QStringLiteral("countdownSeconds"));
  ASSERT_NE(seconds, nullptr);
  EXPECT_EQ(seconds->property("text").toString(), QStringLiteral("2"));
  EXPECT_TRUE(hasContent(ui.capture(shot("weighing-countdown"))));

  QTest::keyClick(&ui.view(), Qt::Key_Escape);
  QTest::mouseClick(&ui.view(), Qt::LeftButton, {}, QPoint(5, 5));
  // A frame passes before the checks, so that a close set off by the key or the tap has a chance
  // to show.
  ASSERT_TRUE(ui.waitForFrame());
  EXPECT_FALSE(outcome.has_value()) << "neither the back key nor a tap outside closes it";
  // Checked besides the outcome, since a dialog could vanish from the host without its task having
  // ended.
  EXPECT_EQ(DialogHost::instance().openDialogs(), 1);

  // The value given to finish() is what the caller of ask() receives as the answer, here true.
  ticker.finish(true);
  // The coroutine resumes from the event loop, so the outcome is waited for and read only once it
  // is set.
  ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 15000));
  EXPECT_EQ(outcome->answer, QVariant(true));
  EXPECT_TRUE(ui.qmlWarnings().isEmpty()) << ui.qmlWarnings().join('\n').toStdString();
}

TEST_P(WeighingCountdownDialogs, TheFailureSaysTheScaleMovedAndClosesWithItsIcon) {
  const ScreenLayout& layout = GetParam();
  UiHarness ui;
  ASSERT_TRUE(ui.open(shot("weighing-countdown-error-start"), layout.width, layout.height));
  std::optional<DialogOutcome> outcome;
  auto task = keepOutcome(Dependencies::instance().require<IDialogs>().ask(
                              QStringLiteral("WeighingCountdownError"),
                              {{QStringLiteral("title"), QStringLiteral("บันทึกล้มเหลว")},
                               {QStringLiteral("message"), QStringLiteral("มีการขยับตาชั่ง")},
                               {QStringLiteral("landscape"), layout.landscape}}),
                          &outcome);
  QQuickItem* icon = waitForOpenDialog(ui, QStringLiteral("countdownErrorIcon"));
  ASSERT_NE(icon, nullptr);
  EXPECT_NE(ui.findText(QStringLiteral("มีการขยับตาชั่ง")), nullptr);
  EXPECT_TRUE(hasContent(ui.capture(shot("weighing-countdown-error"))));
  ASSERT_TRUE(ui.click(ui.findObject(QStringLiteral("dialogClose"))));
  ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 15000));
  // The reason tells the icon's close apart from other ways of dismissing, which would fill the
  // outcome just as well.
  EXPECT_EQ(outcome->reason, DismissReason::CloseIcon);
  EXPECT_TRUE(ui.qmlWarnings().isEmpty()) << ui.qmlWarnings().join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Layouts, WeighingCountdownDialogs, ::testing::ValuesIn(kPortraitAndLandscape),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantora::test::weighing_countdown_dialogs_test
