// The QC result dialog in a real window, opened as the shop opens it: the QC flag of the weighing
// screen's deduction section, on the app's "/weighing" route over the simulator's demo shop with QC on,
// in both layouts. A line with nine photos shows six in three columns; a line still under inspection
// shows its pending result readable on grey, and "-" for what it lacks.
#include <gtest/gtest.h>

#include <QPointer>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include <functional>

#include "app/core/dependencies.h"
#include "app/core/router.h"
#include "app/modules/weighing/controllers/weighing_controller.h"
#include "app/widget/dialog_host.h"
#include "dialog_waits.h"
#include "signed_in_screens.h"

namespace vantora::test::qc_result_dialog_test {
namespace {

// Drives the dialog from data to pixels: a test fills a Weighing, the fixture hands it to the
// WeighingController behind the route, a click on the flag opens the dialog, and the checks read
// the resulting items' QML properties. The order is fixed, since the flag is searched for in the
// section that the controller's current line feeds. The fixture's helpers report a failed step as
// nullptr, so each test asserts on their results before it touches an item. Both tests end with a
// capture and a check that QML raised no warnings.
QString u8(const char* text) { return QString::fromUtf8(text); }

class QcResultDialog : public SignedInScreens {
 protected:
  std::function<void(sim::PlatformSimulator&)> seed() const override {
    // The statement has no WHERE, so QC is on for every branch and the tests don't depend on which
    // one the session selects.
    return [](sim::PlatformSimulator& s) { s.storage().execute("UPDATE branches SET enable_qc = 1"); };
  }
  // "/weighing" from the home, with `line` as its bill's one line.
  WeighingController* weighingWith(UiHarness& ui, const Weighing& line) {
    // Each step needs the one before it: the window, then the signed-in home, then the route, and
    // only then is the controller looked up. A failed step ends in nullptr, which the caller's
    // ASSERT_NE turns into a stop.
    if (!ui.open(png("qc-result-start"), GetParam().width, GetParam().height)) return nullptr;
    if (!shop.showHome(ui)) return nullptr;
    Router::instance().push(QStringLiteral("/weighing"));
    if (!openedRoute(QStringLiteral("/weighing")) || !ui.waitUntilSettled()) return nullptr;
    auto* w = Dependencies::instance().find<WeighingController>();
    if (!w) return nullptr;
    Report bill;
    // The line is copied into the bill, so changing the test's own Weighing after this call has no
    // effect on the screen.
    bill.weighing = std::make_shared<WeighingList>(WeighingList{std::make_shared<Weighing>(line)});
    w->setCurrentReport(bill);
    // The bill goes in first, then its single line is selected, with 1 rather than 0. The frame
    // awaited below lets the screen draw that selection before anything is clicked.
    w->setCurrentWeighingItemIndex(1);
    return ui.waitForFrame() ? w : nullptr;
  }
  // Taps the deduction section's QC flag and waits for the dialog.
  QQuickItem* openFromTheFlag(UiHarness& ui) {
    QQuickItem* section = ui.lastShown(QStringLiteral("deductionSection"));
    if (!section) return nullptr;
    QQuickItem* flag = nullptr;
    // Several items may carry this object name. Hidden ones are skipped, and of the visible ones
    // the last found is clicked.
    for (QQuickItem* item : section->findChildren<QQuickItem*>(QStringLiteral("qcFlagBox")))
      if (item->isVisible()) flag = item;
    if (!flag || !ui.click(flag)) return nullptr;
    return waitForOpenDialog(ui, QStringLiteral("qcResultBanner"));
  }
  QString photoUrl() const { return sim.baseUrl().toString() + QStringLiteral("/files/branch-logo/1"); }
};

TEST_P(QcResultDialog, NinePhotosShowTheFirstSixInThreeColumns) {
  UiHarness ui;
  Weighing line;
  line.weighingIn = 120.0;
  line.qcStatus = QStringLiteral("COMPLETE");
  line.qcResultStatus = QStringLiteral("APPROVE");
  line.inspector = u8("สมศรี ตรวจดี");
  line.qcComment = u8("สะอาด ไม่มีสิ่งปน");
  line.deductVolume = 2.5;
  auto urls = std::make_shared<QList<QString>>();
  // The nine URLs share one path and differ only in their query, from "?photo=0" to "?photo=8",
  // three more than the dialog shows.
  for (int i = 0; i < 9; ++i) urls->append(photoUrl() + QStringLiteral("?photo=%1").arg(i));
  line.qcImageUrls = urls;
  ASSERT_NE(weighingWith(ui, line), nullptr);
  QQuickItem* banner = openFromTheFlag(ui);
  ASSERT_NE(banner, nullptr) << "the flag opens the QC result";
  QQuickItem* popup = popupCardOf(banner);
  QQuickItem* grid = ui.findObject(QStringLiteral("qcResultPhotos"));
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->property("columns").toInt(), 3);
  int tiles = 0;
  // isValid() adds 1 for a child that has modelData and 0 for one without it, such as a Repeater,
  // so helper items in the grid are not counted as photos.
  for (QQuickItem* child : grid->childItems()) tiles += child->property("modelData").isValid();
  EXPECT_EQ(tiles, 6);
  EXPECT_EQ(banner->property("color").value<QColor>().name(), QStringLiteral("#2fa45b"));
  // In landscape the card takes half the window, 1280 / 2 = 640; in portrait the full 360. One
  // pixel of rounding is allowed.
  EXPECT_NEAR(popup->width(), GetParam().landscape ? GetParam().width / 2.0 : GetParam().width, 1.0);
  for (const QString& text : {u8("คุณภาพ : ผ่าน"), u8("ผู้ตรวจ : สมศรี ตรวจดี"), u8("2.5 กก.")})
    EXPECT_NE(findTextBelow(popup, text), nullptr) << text.toStdString();
  // The photos come from the simulator: wait until every tile has drawn its picture.
  const auto statuses = [grid] {
    QList<int> found;
    // A std::function because the walk calls itself: the images may sit at any depth inside their
    // tiles.
    std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
      for (QQuickItem* child : item->childItems()) {
        if (child->inherits("QQuickImage")) found << child->property("status").toInt();
        walk(child);
      }
    };
    walk(grid);
    return found;
  };
  // The whole list is compared, so exactly six images must exist and each must be ready; one that
  // is still loading, has failed or is surplus keeps the wait going until its 15 seconds are over.
  EXPECT_TRUE(QTest::qWaitFor([&] { return statuses() == QList<int>(6, 1); }, 15000))
      << "image statuses (1 ready): " << QStringList([&] { QStringList t; for (int v : statuses()) t << QString::number(v); return t; }()).join(',').toStdString();
  ui.capture(png("dialog-qc-result-nine-photos"));
  EXPECT_TRUE(ui.qmlWarnings().isEmpty());
}

TEST_P(QcResultDialog, APendingLineReadsOnGreyWithDashesForWhatItLacks) {
  UiHarness ui;
  Weighing line;
  line.weighingIn = 120.0;
  // Only the status and the request reason are set. The result, inspector, comment, deduction and
  // photos keep their defaults, which is what the dashes and the hidden grid below depend on.
  line.qcStatus = QStringLiteral("PENDING");
  line.qcRequestReason = u8("ความชื้น");
  ASSERT_NE(weighingWith(ui, line), nullptr);
  QQuickItem* banner = openFromTheFlag(ui);
  ASSERT_NE(banner, nullptr);
  QQuickItem* popup = popupCardOf(banner);
  EXPECT_EQ(banner->property("color").value<QColor>().name(), QStringLiteral("#e0e0e0")) << "not white on white";
  QQuickItem* title = findTextBelow(popup, u8("คุณภาพ : อยู่ระหว่างการตรวจสอบ"));
  ASSERT_NE(title, nullptr);
  EXPECT_NE(title->property("color").value<QColor>(), QColor(Qt::white));
  QQuickItem* grid = ui.findObject(QStringLiteral("qcResultPhotos"));
  ASSERT_NE(grid, nullptr);
  // The grid still exists without photos and is only hidden, so it can be found by name and asked
  // for its visibility.
  EXPECT_FALSE(grid->isVisible()) << "no photos, no grid";
  for (const char* box : {"qcResultComment", "qcResultDeduction"}) {
    QQuickItem* item = ui.findObject(QString::fromLatin1(box));
    ASSERT_NE(item, nullptr) << box;
    // The match is on the whole text, so a dash inside a longer text would not count.
    EXPECT_NE(findTextBelow(item, QStringLiteral("-")), nullptr) << box;
  }
  ui.capture(png("dialog-qc-result-pending"));
  EXPECT_TRUE(ui.qmlWarnings().isEmpty());
}

// Each test runs once per layout, and the layout's name becomes the test's suffix. GoogleTest
// accepts only letters, digits and underscores there, which "portrait" and "landscape" satisfy.
INSTANTIATE_TEST_SUITE_P(Layouts, QcResultDialog, ::testing::ValuesIn(kPortraitAndLandscape),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantora::test::qc_result_dialog_test
