// The note of a bill being issued, in a real window in both layouts, opened with the arguments the bill
// detail gives it: its counter follows the text, the text stops at 50 characters, "ยืนยัน" answers the
// note as typed and "ยกเลิก" answers nothing.
#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include <optional>

#include "app/core/dependencies.h"
#include "app/core/i_dialogs.h"
#include "app/widget/dialog_host.h"
#include "dialog_waits.h"
#include "support/ui_harness.h"

namespace vantora::test::confirm_bill_note_test {
namespace {

// Drives the note dialog through IDialogs and compares what its QML items show with the QVariant
// that its task delivers. keepAnswer awaits that task and writes the result into an optional, so a
// test can hold the coroutine, act on the window and poll the optional until it has a value. The
// optional is reached by pointer and has to outlive the coroutine. The fixture builds the dialog's
// arguments and the screenshot names, and both vary with the layout parameter.
QCoro::Task<> keepAnswer(QCoro::Task<QVariant> task, std::optional<QVariant>* out) { *out = co_await std::move(task); }

class ConfirmBillNote : public ::testing::TestWithParam<ScreenLayout> {
 protected:
  QVariantMap arguments() const {
    return {{QStringLiteral("landscape"), GetParam().landscape},
            {QStringLiteral("title"), QString::fromUtf8("ออกบิลรายการกำลังชั่งนี้")},
            {QStringLiteral("label"), QString::fromUtf8("หมายเหตุ(ถ้ามี)")},
            {QStringLiteral("maxLength"), 50},
            {QStringLiteral("cancelText"), QString::fromUtf8("ยกเลิก")},
            {QStringLiteral("confirmText"), QString::fromUtf8("ยืนยัน")}};
  }
  QString shot(const char* what) const {
    return QStringLiteral("dialog-confirm-bill-note-%1-%2").arg(QString::fromLatin1(what), QString::fromLatin1(GetParam().name));
  }
};

TEST_P(ConfirmBillNote, CountsTheNoteStopsAtFiftyAndAnswersIt) {
  UiHarness ui;
  ASSERT_TRUE(ui.open(shot("start"), GetParam().width, GetParam().height));
  IDialogs& dialogs = Dependencies::instance().require<IDialogs>();
  std::optional<QVariant> answer;
  auto opening = keepAnswer(dialogs.open(QStringLiteral("ConfirmBillNote"), arguments()), &answer);
  QQuickItem* field = waitForOpenDialog(ui, QStringLiteral("confirmBillNote"));
  ASSERT_NE(field, nullptr);
  QQuickItem* counter = ui.findObject(QStringLiteral("confirmBillCounter"));
  ASSERT_NE(counter, nullptr);
  EXPECT_EQ(counter->property("text").toString(), QStringLiteral("0/50"));
  // The card takes half the window in landscape and nine tenths in portrait, with one pixel
  // allowed for rounding.
  EXPECT_NEAR(popupCardOf(field)->width(), GetParam().width * (GetParam().landscape ? 0.5 : 0.9), 1.0);

  field->setProperty("text", QString::fromUtf8("ส่งต่อโรงงานรีไซเคิล"));
  ASSERT_TRUE(ui.waitForFrame());
  // The counter goes by QString length, where Thai tone marks and vowel signs above a consonant
  // count by themselves, so this text makes 20.
  EXPECT_EQ(counter->property("text").toString(), QStringLiteral("20/50"));
  ui.capture(shot("typed"));

  // Sixty characters arrive in one assignment and not key by key, so the limit has to cut a text
  // that is already too long: 50 stay and 10 are dropped.
  field->setProperty("text", QString(60, QLatin1Char('a')));
  ASSERT_TRUE(ui.waitForFrame());
  EXPECT_EQ(field->property("text").toString().size(), 50);
  EXPECT_EQ(counter->property("text").toString(), QStringLiteral("50/50"));

  ASSERT_TRUE(ui.click(ui.findObject(QStringLiteral("dialogOk"))));
  ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 15000));
  EXPECT_EQ(answer->toString(), QString(50, QLatin1Char('a')));

  // "ยกเลิก" answers no note at all.
  answer.reset();
  // The optional was emptied first because the wait below would otherwise end at once on the note
  // from the first opening.
  auto again = keepAnswer(dialogs.open(QStringLiteral("ConfirmBillNote"), arguments()), &answer);
  ASSERT_NE(waitForOpenDialog(ui, QStringLiteral("confirmBillNote")), nullptr);
  ASSERT_TRUE(ui.click(ui.findObject(QStringLiteral("dialogCancel"))));
  ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 15000));
  // Cancelling still completes the task, but with something other than a string; an empty QString
  // would fail here, as it would mean a confirmed empty note.
  EXPECT_NE(answer->metaType(), QMetaType::fromType<QString>());
  // An answer that has arrived does not prove that the host has let go of the dialog, so the count
  // of open dialogs is polled as well.
  ASSERT_TRUE(QTest::qWaitFor([] { return DialogHost::instance().openDialogs() == 0; }, 15000));
  EXPECT_TRUE(ui.qmlWarnings().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Layouts, ConfirmBillNote, ::testing::ValuesIn(kPortraitAndLandscape),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantora::test::confirm_bill_note_test
