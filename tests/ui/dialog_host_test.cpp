/*
 * Drives the app's dialogs, snackbars and notices in a real window and checks both what is drawn
 * and what the caller gets back. Each test opens a UiHarness window, asks Dependencies for
 * IDialogs, and then finds the shown items by text or object name. Dialog answers come back
 * through a coroutine that fills an optional, so the tests wait on that optional with the real
 * event loop. Snackbar and notice lifetimes are measured on a fake clock instead, which is created
 * before the window and moved by hand. DialogHost is reached through one shared instance, so its
 * open count and snackbar text are checked for leftovers.
 */
#include <gtest/gtest.h>

#include <QQuickItem>
#include <QTest>
#include <QQuickView>

#include "app/core/clock.h"
#include "app/core/dependencies.h"
#include "app/core/i_dialogs.h"
#include "app/widget/dialog_host.h"
#include "app/widget/message_util.h"
#include "dialog_waits.h"
#include "support/ui_harness.h"
#include "ui/screen_geometry.h"

namespace vantora::test::dialog_host_test {
namespace {

// Writes the answer only after the dialog completes, so an empty optional means the dialog is
// still waiting. The name and arguments are taken by value, which keeps them alive in the
// coroutine while it is suspended. The optional and the dialogs service are only pointed to or
// referenced, so both must outlive the wait.
QCoro::Task<> awaitAnswer(IDialogs& dialogs, QString name, QVariantMap arguments, std::optional<QVariant>* out) {
  *out = co_await dialogs.open(name, arguments);
}

TEST(DialogHost, OpensTheNamedDialogAndCompletesWithItsAnswer) {
  UiHarness ui;
  ASSERT_TRUE(ui.open(QStringLiteral("dialog-start"), 360, 690));
  IDialogs& dialogs = Dependencies::instance().require<IDialogs>();
  std::optional<QVariant> answer;
  auto task = awaitAnswer(dialogs, QStringLiteral("Message"),
                          {{QStringLiteral("title"), QStringLiteral("Saved")},
                           {QStringLiteral("message"), QStringLiteral("The bill was saved")}},
                          &answer);
  ASSERT_TRUE(QTest::qWaitFor([&] { return ui.findText(QStringLiteral("The bill was saved")) != nullptr; }, 15000));
  // The text can be found while the popup is still fading in. Waiting for full opacity and scale
  // keeps the picture and the later click off a moving popup.
  ASSERT_TRUE(waitUntilShown(ui.findText(QStringLiteral("The bill was saved"))));
  ASSERT_TRUE(ui.waitForFrame());
  EXPECT_NE(ui.findText(QStringLiteral("Saved")), nullptr);
  ui.capture(QStringLiteral("dialog-message"));
  EXPECT_FALSE(answer.has_value()) << "the task waits for the dialog";

  ASSERT_TRUE(ui.click(ui.findObject(QStringLiteral("dialogOk"))));
  ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 15000));
  EXPECT_EQ(*answer, QVariant(true));
  // The answer and the removal of the popup are separate events, so the text has to be gone before
  // the open count is compared with 0.
  ASSERT_TRUE(QTest::qWaitFor([&] { return ui.findText(QStringLiteral("The bill was saved")) == nullptr; }, 15000));
  EXPECT_EQ(DialogHost::instance().openDialogs(), 0);
  EXPECT_TRUE(ui.qmlWarnings().isEmpty());
}

TEST(DialogHost, DismissedDialogAnswersNullAndBadNamesOpenNothing) {
  UiHarness ui;
  ASSERT_TRUE(ui.open(QStringLiteral("dialog-start"), 360, 690));
  IDialogs& dialogs = Dependencies::instance().require<IDialogs>();
  std::optional<QVariant> dismissed;
  auto task = awaitAnswer(dialogs, QStringLiteral("Message"), {{QStringLiteral("message"), QStringLiteral("Esc")}},
                          &dismissed);
  ASSERT_TRUE(QTest::qWaitFor([&] { return ui.findText(QStringLiteral("Esc")) != nullptr; }, 15000));
  QTest::keyClick(&ui.view(), Qt::Key_Escape);
  ASSERT_TRUE(QTest::qWaitFor([&] { return dismissed.has_value(); }, 15000));
  // Two levels are checked: a filled optional says the task finished, and a null QVariant inside
  // it says the user gave no answer.
  EXPECT_TRUE(dismissed->isNull());

  // Near misses of the valid name "Message": a path, a different case and a file extension must
  // each be refused rather than resolved.
  for (const char* bad : {"../Main", "message", "Message.qml", ""}) {
    std::optional<QVariant> none;
    auto refused = awaitAnswer(dialogs, QString::fromLatin1(bad), {}, &none);
    // There is no wait here on purpose: a refused name has to complete before awaitAnswer returns,
    // without a turn of the event loop.
    ASSERT_TRUE(none.has_value()) << bad;
    EXPECT_TRUE(none->isNull()) << bad;
  }
  EXPECT_EQ(DialogHost::instance().openDialogs(), 0);
  EXPECT_TRUE(ui.qmlWarnings().isEmpty());
}

// The red error snackbar: without a message the sync failure's text, for 5 s on the Clock.
TEST(DialogHost, TheErrorSnackbarStaysFiveSecondsOnTheClock) {
  ScopedFakeClock clock;
  UiHarness ui;
  ASSERT_TRUE(ui.open(QStringLiteral("dialog-start"), 360, 690));
  const QString text = QStringLiteral("ซิงค์ข้อมูลไม่สำเร็จ กรุณาตรวจสอบอินเทอร์เน็ต");
  MessageUtil::showSnackbarErrMsg(Dependencies::instance().require<IDialogs>());
  ASSERT_TRUE(ui.waitForFrame());
  EXPECT_NE(ui.findText(text), nullptr);
  QQuickItem* snack = ui.findObject(QStringLiteral("snack"));
  ASSERT_NE(snack, nullptr);
  const QImage image = ui.capture(QStringLiteral("dialog-snack"));
  // Samples near the left edge at half height, 3 units in, to read the bar's background.
  const QPointF corner = snack->mapToScene(QPointF(3, snack->height() / 2));
  // The captured image may have more pixels than the window has units. With a 720 pixel wide image
  // of a 360 wide window, scene x 10 is read at pixel 20.
  const QColor background = image.pixelColor(qRound(corner.x() * image.width() / ui.view().width()),
                                             qRound(corner.y() * image.height() / ui.view().height()));
  EXPECT_GT(background.red(), 200) << background.name().toStdString();
  EXPECT_LT(background.green(), 140) << background.name().toStdString();
  // 4999 ms leaves the message up and one more millisecond reaches 5000, so the pair of steps pins
  // the exact limit.
  clock->advance(4999);
  ASSERT_TRUE(ui.waitForFrame());
  EXPECT_NE(ui.findText(text), nullptr) << "gone before 5 s";
  clock->advance(1);
  ASSERT_TRUE(ui.waitForFrame());
  EXPECT_EQ(ui.findText(text), nullptr);
  EXPECT_TRUE(ui.qmlWarnings().isEmpty());
}

// The message of a root view goes with it: the next root view (the next window of a test, say) starts
// without it, even before its time on the Clock is up.
TEST(DialogHost, ANewRootViewStartsWithoutThePreviousOnesSnackbar) {
  ScopedFakeClock clock;
  const QString text = QStringLiteral("ระบบไม่ว่าง");
  {
    // The inner block destroys the first window before the next is made, while the fake clock
    // outlives both and has not moved.
    UiHarness ui;
    ASSERT_TRUE(ui.open(QStringLiteral("dialog-snack-first-start"), 360, 690));
    Dependencies::instance().require<IDialogs>().snack(text);
    ASSERT_TRUE(ui.waitForFrame());
    ASSERT_NE(ui.findText(text), nullptr);
  }
  UiHarness next;
  ASSERT_TRUE(next.open(QStringLiteral("dialog-snack-next-start"), 360, 690));
  ASSERT_TRUE(next.waitForFrame());
  EXPECT_EQ(next.findText(text), nullptr);
  EXPECT_TRUE(DialogHost::instance().snackText().isEmpty());
  // Runs past the first message's full time with the second window open, so a late expiry would
  // show up as a QML warning.
  clock->advance(DialogHost::kSnackMs);
  EXPECT_TRUE(next.qmlWarnings().isEmpty());
}

// The upload notice: an information mark, its title and text for 5 s on the Clock; a message shown
// after it takes its place.
class Notice : public ::testing::TestWithParam<ScreenLayout> {};

TEST_P(Notice, TheNoticeShowsItsMarkTitleAndTextForFiveSeconds) {
  const ScreenLayout& layout = GetParam();
  ScopedFakeClock clock;
  UiHarness ui;
  ASSERT_TRUE(ui.open(QStringLiteral("dialog-start"), layout.width, layout.height));
  const QString title = QStringLiteral("ไม่สามารถอัปโหลดรูปได้");
  const QString text = QStringLiteral("ระบบได้บันทึกรูปไว้ในเครื่องเรียบร้อยแล้ว");
  IDialogs& dialogs = Dependencies::instance().require<IDialogs>();
  dialogs.snack(QStringLiteral("ข้อความก่อนหน้า"));
  // Uses up 3 of the earlier message's 5 seconds. If the notice inherited that timer it would
  // vanish after 2000 ms, long before the 4999 ms check below.
  clock->advance(3000);
  dialogs.notice(title, text);
  ASSERT_TRUE(ui.waitForFrame());
  EXPECT_EQ(ui.findText(QStringLiteral("ข้อความก่อนหน้า")), nullptr) << "the notice replaces the message on screen";
  QQuickItem* shownTitle = ui.findText(title);
  QQuickItem* shownText = ui.findText(text);
  ASSERT_NE(shownTitle, nullptr);
  ASSERT_NE(shownText, nullptr);
  EXPECT_LT(shownTitle->mapToScene(QPointF()).y(), shownText->mapToScene(QPointF()).y()) << "the title above the text";
  QQuickItem* mark = ui.findObject(QStringLiteral("noticeIcon"));
  ASSERT_NE(mark, nullptr);
  EXPECT_TRUE(mark->isVisible());
  QQuickItem* bar = ui.findObject(QStringLiteral("snack"));
  ASSERT_NE(bar, nullptr);
  const QRectF box = bar->mapRectToScene(QRectF(0, 0, bar->width(), bar->height()));
  EXPECT_GE(box.left(), 0);
  EXPECT_LE(box.right(), ui.view().width());
  EXPECT_GT(box.top(), ui.view().height() / 2) << "at the bottom";
  ui.capture(QStringLiteral("weighing-manual-upload-notice-%1").arg(QString::fromLatin1(layout.name)));
  // Its own 5 s, not what was left of the earlier message's.
  clock->advance(4999);
  ASSERT_TRUE(ui.waitForFrame());
  EXPECT_NE(ui.findText(title), nullptr) << "gone before 5 s";
  clock->advance(1);
  ASSERT_TRUE(ui.waitForFrame());
  EXPECT_EQ(ui.findText(title), nullptr);
  EXPECT_EQ(ui.findText(text), nullptr);
  // A red message after it shows no mark.
  dialogs.snack(QStringLiteral("ซิงค์ข้อมูลไม่สำเร็จ"));
  ASSERT_TRUE(ui.waitForFrame());
  // The pointer is the one found for the notice, so this relies on the icon item being hidden and
  // kept, not destroyed, when a plain message follows.
  EXPECT_FALSE(mark->isVisible());
  EXPECT_TRUE(ui.qmlWarnings().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Layouts, Notice, ::testing::ValuesIn(kPortraitAndLandscape),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantora::test::dialog_host_test
