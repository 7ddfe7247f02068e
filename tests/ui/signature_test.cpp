// "/signature" in the real root view: the empty pad's dialog, a stroke drawn with the pointer, and the PNG
// the summary receives, saved and read back. A PNG per layout.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include "app/core/dependencies.h"
#include "app/core/router.h"
#include "app/modules/signature_report/controllers/signature_target.h"
#include "app/widget/dialog_host.h"
#include "support/fake_signature_target.h"
#include "support/ui_harness.h"

namespace vantora::test::signature_test {
namespace {

// Signs on the pad with simulated pointer events and checks the image that the registered target
// receives. The one case runs as a sequence: confirming an empty pad must open a dialog and save
// nothing, then a drawn wave must show on screen, and confirming again must close the pad and
// deliver the PNG. The fake target is registered before the route is pushed and is read directly
// afterwards. Both the screen capture and the decoded PNG are judged by the brightness of their
// pixels.
struct Layout {
  const char* name;
  int width;
  int height;
};
void PrintTo(const Layout& l, std::ostream* os) { *os << l.name; }
const Layout kLayouts[] = {{"portrait", 360, 690}, {"landscape", 1280, 720}};

// Carries just the layout parameter; the case does its own setup.
class SignatureView : public ::testing::TestWithParam<Layout> {};

TEST_P(SignatureView, ADrawnStrokeReachesTheSummaryAsAPng) {
  const Layout& layout = GetParam();
  const QString name = QStringLiteral("signature-%1").arg(QString::fromLatin1(layout.name));
  UiHarness ui;
  ASSERT_TRUE(ui.open(name + QStringLiteral("-start"), layout.width, layout.height));
  auto* summary = new FakeSignatureTarget;
  Dependencies::instance().replace<ISignatureTarget>(summary, {.permanent = true});
  // Taken before the push, so that a return to this depth means the pad's route has been left.
  const int baseDepth = Router::instance().depth();
  // The type decides who signs: at the end the customer's image must be set and the staff's must
  // still be empty.
  Router::instance().push(QStringLiteral("/signature"), QVariantMap{{QStringLiteral("type"), QStringLiteral("customer")}});
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_NE(ui.findText(QStringLiteral("เซ็นลายเซ็น")), nullptr);
  EXPECT_NE(ui.findText(QStringLiteral("ตกลง")), nullptr);
  EXPECT_NE(ui.findText(QStringLiteral("ล้าง")), nullptr);
  ui.capture(name + QStringLiteral("-empty"));

  // An empty pad: the dialog, and the pad stays.
  ASSERT_TRUE(ui.click(ui.findObject(QStringLiteral("confirmButton"))));
  ASSERT_TRUE(QTest::qWaitFor([&] { return ui.findText(QStringLiteral("กรุณาเซ็นลายเซ็นก่อนบันทึก")) != nullptr; }, 15000));
  EXPECT_NE(ui.findText(QStringLiteral("ไม่สามารถดำเนินการได้")), nullptr);
  QTest::qWait(400);  // the dialog's opening animation, for the picture
  ui.capture(name + QStringLiteral("-empty-dialog"));
  ASSERT_TRUE(ui.click(ui.findObject(QStringLiteral("dialogOk"))));
  // The dialog has to be gone before the stroke starts, so that the pointer events meet the pad.
  ASSERT_TRUE(QTest::qWaitFor([&] { return DialogHost::instance().openDialogs() == 0; }, 15000));
  EXPECT_EQ(Router::instance().currentRoute(), QStringLiteral("/signature"));
  EXPECT_FALSE(summary->customer.has_value());

  // A stroke with the pointer: a wave across the pad.
  QQuickItem* pad = ui.findObject(QStringLiteral("signaturePad"));
  ASSERT_NE(pad, nullptr);
  // QTest's window events take window coordinates, so the pad's corner is mapped to the scene
  // first.
  const QPointF origin = pad->mapToScene(QPointF(0, 0));
  const double w = pad->width(), h = pad->height();
  // Turns fractions of the pad into a window point: (0, 0) is its top left corner and (0.5, 0.5)
  // its centre, whatever the layout's size.
  auto at = [&](double fx, double fy) { return (origin + QPointF(w * fx, h * fy)).toPoint(); };
  QTest::mousePress(&ui.view(), Qt::LeftButton, Qt::NoModifier, at(0.1, 0.5));
  // One full sine period from 10% to 90% of the width. Step 10 is at (0.3, 0.8), step 20 at (0.5,
  // 0.5), step 30 at (0.7, 0.2), and step 40 ends where the button is released.
  for (int i = 1; i <= 40; ++i) {
    const double fx = 0.1 + 0.8 * i / 40.0;
    const double fy = 0.5 + 0.3 * std::sin(i / 40.0 * 6.283);
    QTest::mouseMove(&ui.view(), at(fx, fy), 5);
  }
  QTest::mouseRelease(&ui.view(), Qt::LeftButton, Qt::NoModifier, at(0.9, 0.5));
  ASSERT_TRUE(ui.waitForFrame());
  const QImage shown = ui.capture(name + QStringLiteral("-signed"));
  const QPoint middle = at(0.5, 0.5);
  bool inked = false;
  // The wave crosses the centre at step 20. Looking 8 pixels up and down allows for rounding; a
  // brightness below 80 of 255 counts as ink.
  for (int dy = -8; dy <= 8 && !inked; ++dy) inked = shown.pixelColor(middle + QPoint(0, dy)).value() < 80;
  EXPECT_TRUE(inked) << "the stroke is on screen";

  ASSERT_TRUE(ui.click(ui.findObject(QStringLiteral("confirmButton"))));
  ASSERT_TRUE(QTest::qWaitFor([&] { return Router::instance().depth() == baseDepth; }, 15000)) << "the pad closed";
  ASSERT_TRUE(summary->customer.has_value());
  EXPECT_FALSE(summary->staff.has_value());
  // Confirm was pressed twice, so a count of one also shows that the refused empty attempt saved
  // nothing.
  EXPECT_EQ(summary->saves, 1);

  // The PNG as the summary got it, written out and read back.
  const QString path = ui.screenshotPath(name + QStringLiteral("-exported"));
  {
    // The inner block ends the file's life, which flushes and closes it before the image is read
    // from the same path.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(*summary->customer), summary->customer->size());
  }
  QImage exported(path, "PNG");
  ASSERT_FALSE(exported.isNull());
  EXPECT_TRUE(hasContent(exported)) << "not blank";
  // The stroke starts a tenth of the way in, so this corner is background. The comparison includes
  // alpha: a transparent background would fail.
  EXPECT_EQ(exported.pixelColor(1, 1), QColor(Qt::white));
  // Each comparison adds 0 or 1, with the same darkness limit as on screen.
  int dark = 0;
  for (int y = 0; y < exported.height(); ++y)
    for (int x = 0; x < exported.width(); ++x) dark += exported.pixelColor(x, y).value() < 80;
  EXPECT_GT(dark, 500) << "a 10-unit line across most of the pad";
  EXPECT_TRUE(ui.qmlWarnings().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Layouts, SignatureView, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantora::test::signature_test
