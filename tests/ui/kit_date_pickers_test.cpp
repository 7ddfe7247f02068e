/*
 * Drives the day, date range and month pickers through their dialogs and checks the limits, the
 * Thai labels and the answers. A fake clock fixes today before the window opens, because limits,
 * titles and enabled buttons depend on it. The show functions return QCoro tasks; keepPicked
 * stores the answer in a local optional, and the test polls that optional with qWaitFor, which
 * keeps the event loop running so that the dialog can finish. Between two openings a test waits
 * for closed(), so that the items it finds next belong to the new dialog.
 */
#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include <optional>

#include "app/core/clock.h"
#include "app/core/dependencies.h"
#include "app/core/i_dialogs.h"
#include "app/core/router.h"
#include "app/widget/date_pickers.h"
#include "app/widget/dialog_host.h"
#include "dialog_waits.h"
#include "support/ui_harness.h"

namespace vantora::test::kit_date_pickers_test {
namespace {

QString u8(const char* text) { return QString::fromUtf8(text); }

// Awaits the picker and writes its answer to *out, which must still exist at that moment. For an
// answer that is itself optional, out has two levels: the outer one is empty while the picker is
// open, and the inner one is empty when the picker was cancelled. Assigning an empty inner value
// still fills the outer one, so has_value() tells that the dialog has answered.
template <typename T>
QCoro::Task<> keepPicked(QCoro::Task<T> task, std::optional<T>* out) {
  *out = co_await std::move(task);
}

// The pickers open over the kit's display page, as a screen would open them.
bool showKitDisplay(UiHarness& ui) {
  Router& router = Router::instance();
  router.addRoute({QStringLiteral("/kit-display"), {}, QUrl::fromLocalFile(QStringLiteral(VANTORA_UI_TEST_DIR "/KitDisplay.qml"))});
  router.push(QStringLiteral("/kit-display"));
  return ui.waitUntilSettled();
}

// The answer can arrive before the host has let go of the dialog, so this waits up to 15 seconds
// for the count to reach zero and then for one more frame.
bool closed(UiHarness& ui) {
  return QTest::qWaitFor([] { return DialogHost::instance().openDialogs() == 0; }, 15000) && ui.waitForFrame();
}

QString textOf(UiHarness& ui, const char* objectName) {
  QQuickItem* item = ui.findObject(QString::fromLatin1(objectName));
  return item ? item->property("text").toString() : QStringLiteral("<none>");
}

// A missing item is reported as a failure of its own. Without that, it would read as not enabled
// and satisfy the checks that expect false.
bool enabledOf(UiHarness& ui, const QString& objectName) {
  QQuickItem* item = ui.findObject(objectName);
  EXPECT_NE(item, nullptr) << objectName.toStdString();
  return item && item->isEnabled();
}

IDialogs& dialogs() { return Dependencies::instance().require<IDialogs>(); }

// Today is 15 January 2026; the picker offers 5 to 20 January.
TEST(KitDayPicker, RefusesDaysOutsideItsLimitsAndAnswersNoneOnCancel) {
  // Declared before the harness, so it is destroyed after it and the window sees the fake time for
  // its whole life.
  ScopedFakeClock clock(QDateTime(QDate(2026, 1, 15), QTime(9, 0)));
  UiHarness ui;
  ASSERT_TRUE(ui.open(QStringLiteral("dialog-day-picker-start"), 360, 690));
  ASSERT_TRUE(showKitDisplay(ui));
  // Both limits are inclusive: the 5th and the 20th are expected enabled below, the 4th and the
  // 21st disabled.
  const DayPickerOptions options{.initial = QDate(2026, 1, 12), .first = QDate(2026, 1, 5), .last = QDate(2026, 1, 20)};

  std::optional<std::optional<QDate>> cancelled;
  auto first = keepPicked(showDayPicker(dialogs(), options), &cancelled);
  ASSERT_NE(waitForOpenDialog(ui, QStringLiteral("day-2026-01-12")), nullptr);
  // Thai dates count years in the Buddhist era, 543 ahead: 2026 + 543 = 2569.
  EXPECT_EQ(textOf(ui, "calendarMonthTitle"), u8("มกราคม 2569"));
  EXPECT_EQ(textOf(ui, "dayPickerChosen"), u8("จ. 12 ม.ค. 2569"));
  // The days outside the limits are disabled, and a tap on one changes nothing.
  for (const char* day : {"day-2026-01-04", "day-2026-01-21", "day-2026-01-31"}) {
    EXPECT_FALSE(enabledOf(ui, QString::fromLatin1(day))) << day;
    // The click itself must be delivered even though the day is disabled; what shows the refusal
    // is that the chosen text stays on the 12th.
    ASSERT_TRUE(ui.click(ui.findObject(QString::fromLatin1(day))));
    EXPECT_EQ(textOf(ui, "dayPickerChosen"), u8("จ. 12 ม.ค. 2569")) << day;
  }
  EXPECT_TRUE(enabledOf(ui, QStringLiteral("day-2026-01-05")));
  EXPECT_TRUE(enabledOf(ui, QStringLiteral("day-2026-01-20")));
  // Every other month lies outside the limits.
  for (const char* nav : {"calendarPreviousMonth", "calendarNextMonth", "calendarPreviousYear", "calendarNextYear"}) {
    EXPECT_FALSE(enabledOf(ui, QString::fromLatin1(nav))) << nav;
  }
  // A valid day is chosen before the cancel, so the empty answer below shows that cancel drops a
  // choice rather than that there was none.
  ASSERT_TRUE(ui.click(ui.findObject(QStringLiteral("day-2026-01-18"))));
  EXPECT_EQ(textOf(ui, "dayPickerChosen"), u8("อา. 18 ม.ค. 2569"));
  EXPECT_TRUE(hasContent(ui.capture(QStringLiteral("dialog-day-picker-th-portrait"))));
  ASSERT_TRUE(ui.click(ui.findObject(QStringLiteral("dialogCancel"))));
  ASSERT_TRUE(QTest::qWaitFor([&] { return cancelled.has_value(); }, 15000));
  EXPECT_EQ(*cancelled, std::nullopt) << "cancel answers no day";
  ASSERT_TRUE(closed(ui));

  std::optional<std::optional<QDate>> picked;
  auto second = keepPicked(showDayPicker(dialogs(), options), &picked);
  ASSERT_NE(waitForOpenDialog(ui, QStringLiteral("day-2026-01-18")), nullptr);
  ASSERT_TRUE(ui.click(ui.findObject(QStringLiteral("day-2026-01-18"))));
  ASSERT_TRUE(ui.click(ui.findObject(QStringLiteral("dialogOk"))));
  ASSERT_TRUE(QTest::qWaitFor([&] { return picked.has_value(); }, 15000));
  EXPECT_EQ(*picked, std::optional<QDate>(QDate(2026, 1, 18)));
  EXPECT_TRUE(closed(ui));
  EXPECT_TRUE(ui.qmlWarnings().isEmpty()) << ui.qmlWarnings().join(QLatin1Char('\n')).toStdString();
}

// Twenty years back to today: the month and year chevrons move within them and stop at today's month.
TEST(KitDayPicker, NavigatesByMonthAndYearWithinItsLimits) {
  ScopedFakeClock clock(QDateTime(QDate(2026, 1, 15), QTime(9, 0)));
  UiHarness ui;
  ASSERT_TRUE(ui.open(QStringLiteral("dialog-day-picker-navigation-start"), 360, 690));
  const QDate today = Clock::instance().now().date();
  std::optional<std::optional<QDate>> picked;
  // No initial day is given, so the picker falls back to today of the clock, as the check on
  // dayPickerChosen expects. The limits run from 15 January 2006 to 15 January 2026.
  auto task = keepPicked(showDayPicker(dialogs(), {.first = today.addYears(-20), .last = today}), &picked);
  ASSERT_NE(waitForOpenDialog(ui, QStringLiteral("day-2026-01-15")), nullptr);
  EXPECT_EQ(textOf(ui, "dayPickerChosen"), u8("พฤ. 15 ม.ค. 2569")) << "today of the clock";
  EXPECT_FALSE(enabledOf(ui, QStringLiteral("calendarNextMonth")));
  EXPECT_FALSE(enabledOf(ui, QStringLiteral("calendarNextYear")));
  EXPECT_FALSE(enabledOf(ui, QStringLiteral("day-2026-01-16"))) << "no day after today";
  struct Step {
    const char* button;
    const char* title;
  };
  // The titles follow the taps one after another from January 2026: a year back gives January 2025
  // (2568), a month back December 2024 (2567), a year on December 2025 (2568), a month on January
  // 2026 (2569). The order matters, because from January 2026 the forward buttons are disabled.
  const Step steps[] = {{"calendarPreviousYear", "มกราคม 2568"}, {"calendarPreviousMonth", "ธันวาคม 2567"},
                        {"calendarNextYear", "ธันวาคม 2568"}, {"calendarNextMonth", "มกราคม 2569"}};
  for (const Step& step : steps) {
    ASSERT_TRUE(ui.click(ui.findObject(QString::fromLatin1(step.button))));
    EXPECT_EQ(textOf(ui, "calendarMonthTitle"), u8(step.title)) << step.button;
  }
  // Leaves today's month again, so that the answer comes from a month reached by navigation and
  // not from the one first shown.
  ASSERT_TRUE(ui.click(ui.findObject(QStringLiteral("calendarPreviousMonth"))));
  ASSERT_TRUE(ui.click(ui.findObject(QStringLiteral("day-2025-12-24"))));
  ASSERT_TRUE(ui.click(ui.findObject(QStringLiteral("dialogOk"))));
  ASSERT_TRUE(QTest::qWaitFor([&] { return picked.has_value(); }, 15000));
  EXPECT_EQ(*picked, std::optional<QDate>(QDate(2025, 12, 24)));
  EXPECT_TRUE(ui.qmlWarnings().isEmpty()) << ui.qmlWarnings().join(QLatin1Char('\n')).toStdString();
}

TEST(KitDateRangePicker, AnswersTheTappedRangeWithTheStartFirst) {
  ScopedFakeClock clock(QDateTime(QDate(2026, 1, 15), QTime(9, 0)));
  UiHarness ui;
  ASSERT_TRUE(ui.open(QStringLiteral("dialog-date-range-picker-start"), 1280, 720));
  ASSERT_TRUE(showKitDisplay(ui));
  const QDate today = Clock::instance().now().date();
  std::optional<std::optional<DateRangeChoice>> picked;
  // The 60 days stand in the help text alone; the options carry no such limit. The initial range
  // is today and the seven days before it, 8 to 15 January.
  auto task = keepPicked(showDateRangePicker(dialogs(), {.helpText = u8("เลือกช่วงวันที่ (ไม่เกิน 60 วัน)"),
                                                         .initial = DateRangeChoice{today.addDays(-7), today},
                                                         .first = today.addYears(-20), .last = today}),
                         &picked);
  ASSERT_NE(waitForOpenDialog(ui, QStringLiteral("day-2026-01-08")), nullptr);
  EXPECT_EQ(textOf(ui, "rangePickerHelp"), u8("เลือกช่วงวันที่ (ไม่เกิน 60 วัน)"));
  EXPECT_EQ(textOf(ui, "rangePickerChosen"), u8("พฤ. 8 ม.ค. 2569 – พฤ. 15 ม.ค. 2569"));
  // A tap after the whole range starts a new one; an earlier day starts it again; the next tap ends it.
  for (const char* day : {"day-2026-01-10", "day-2026-01-06", "day-2026-01-20", "day-2026-01-12"}) {
    ASSERT_TRUE(ui.click(ui.findObject(QString::fromLatin1(day))));
  }
  EXPECT_EQ(textOf(ui, "rangePickerChosen"), u8("อ. 6 ม.ค. 2569 – จ. 12 ม.ค. 2569")) << "the 20th lies after today";
  EXPECT_TRUE(hasContent(ui.capture(QStringLiteral("dialog-date-range-picker-landscape"))));
  ASSERT_TRUE(ui.click(ui.findObject(QStringLiteral("dialogOk"))));
  ASSERT_TRUE(QTest::qWaitFor([&] { return picked.has_value(); }, 15000));
  ASSERT_TRUE(picked->has_value());
  EXPECT_EQ((*picked)->start, QDate(2026, 1, 6));
  EXPECT_EQ((*picked)->end, QDate(2026, 1, 12));
  EXPECT_LE((*picked)->start, (*picked)->end);
  EXPECT_TRUE(closed(ui));
  EXPECT_TRUE(ui.qmlWarnings().isEmpty()) << ui.qmlWarnings().join(QLatin1Char('\n')).toStdString();
}

// Today is 20 March 2025 and February is the initial month.
TEST(KitStatsMonthPicker, OffersMonthsUpToTheCurrentOneAndAnswersTheFirstAtMidnight) {
  // The time of day is set to 14:30 so that the midnight expected in the answer cannot come from
  // the clock.
  ScopedFakeClock clock(QDateTime(QDate(2025, 3, 20), QTime(14, 30)));
  UiHarness ui;
  ASSERT_TRUE(ui.open(QStringLiteral("dialog-month-picker-start"), 360, 690));
  ASSERT_TRUE(showKitDisplay(ui));
  std::optional<std::optional<QDateTime>> picked;
  auto task = keepPicked(showStatsMonthPicker(dialogs(), QDate(2025, 2, 1)), &picked);
  QQuickItem* february = waitForOpenDialog(ui, QStringLiteral("month2"));
  ASSERT_NE(february, nullptr);
  EXPECT_EQ(textOf(ui, "monthPickerTitle"), u8("เลือกเดือน"));
  EXPECT_EQ(textOf(ui, "monthPickerYear"), QStringLiteral("2568"));
  EXPECT_DOUBLE_EQ(popupCardOf(february)->width(), 300.0);
  EXPECT_NEAR(february->width() / february->height(), 2.2, 0.05);
  const char* shortNames[] = {"ม.ค.", "ก.พ.", "มี.ค.", "เม.ย.", "พ.ค.", "มิ.ย.", "ก.ค.", "ส.ค.", "ก.ย.", "ต.ค.", "พ.ย.", "ธ.ค."};
  for (int month = 1; month <= 12; ++month) {
    QQuickItem* button = ui.findObject(QStringLiteral("month%1").arg(month));
    ASSERT_NE(button, nullptr);
    // March is the current month, so January to March are enabled and April to December are not,
    // while only the initial month, February, is filled.
    EXPECT_EQ(button->isEnabled(), month <= 3) << "month " << month;
    EXPECT_EQ(button->property("filled").toBool(), month == 2) << "month " << month;
    EXPECT_NE(findTextBelow(button, u8(shortNames[month - 1])), nullptr) << "month " << month;
  }
  EXPECT_FALSE(enabledOf(ui, QStringLiteral("monthPickerNextYear")));
  EXPECT_TRUE(hasContent(ui.capture(QStringLiteral("dialog-month-picker-portrait"))));
  ASSERT_TRUE(ui.click(ui.findObject(QStringLiteral("month4"))));
  EXPECT_FALSE(picked.has_value()) << "a later month does not answer";

  ASSERT_TRUE(ui.click(ui.findObject(QStringLiteral("monthPickerPreviousYear"))));
  EXPECT_EQ(textOf(ui, "monthPickerYear"), QStringLiteral("2567"));
  EXPECT_TRUE(enabledOf(ui, QStringLiteral("monthPickerNextYear")));
  for (int month = 1; month <= 12; ++month) {
    QQuickItem* button = ui.findObject(QStringLiteral("month%1").arg(month));
    // All of 2024 lies before the current month, so no button is disabled there. February is not
    // filled either: the initial month is matched with its year and not by its number alone.
    EXPECT_TRUE(button->isEnabled()) << "month " << month;
    EXPECT_FALSE(button->property("filled").toBool()) << "the initial month lies in 2025; month " << month;
  }
  ASSERT_TRUE(ui.click(ui.findObject(QStringLiteral("monthPickerNextYear"))));
  EXPECT_EQ(textOf(ui, "monthPickerYear"), QStringLiteral("2568"));
  ASSERT_TRUE(ui.click(ui.findObject(QStringLiteral("month3"))));
  ASSERT_TRUE(QTest::qWaitFor([&] { return picked.has_value(); }, 15000));
  ASSERT_TRUE(picked->has_value());
  // The month is answered as its first day at local midnight, whatever the clock's time. The label
  // check then shows the year as 2025 + 543 = 2568.
  EXPECT_EQ(**picked, QDateTime(QDate(2025, 3, 1), QTime(0, 0), Qt::LocalTime));
  EXPECT_EQ(statsMonthLabel((*picked)->date()), u8("มี.ค. 2568"));
  EXPECT_TRUE(closed(ui));

  std::optional<std::optional<QDateTime>> cancelled;
  auto again = keepPicked(showStatsMonthPicker(dialogs(), std::nullopt), &cancelled);
  ASSERT_NE(waitForOpenDialog(ui, QStringLiteral("dialogCancel")), nullptr);
  // March is the month to check, being the current one: without an initial month it must not be
  // filled in its place.
  EXPECT_FALSE(ui.findObject(QStringLiteral("month3"))->property("filled").toBool()) << "no initial month, none filled";
  ASSERT_TRUE(ui.click(ui.findObject(QStringLiteral("dialogCancel"))));
  ASSERT_TRUE(QTest::qWaitFor([&] { return cancelled.has_value(); }, 15000));
  EXPECT_EQ(*cancelled, std::nullopt);
  EXPECT_TRUE(ui.qmlWarnings().isEmpty()) << ui.qmlWarnings().join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace vantora::test::kit_date_pickers_test
