/*
 * Checks the signature pad from the strokes on its drawing to the image handed to the report. The
 * fixture opens a controller over a fake target and fake dialogs, draws on its canvas, and asks it
 * to save; the type given at opening picks the customer's or the staff's signature. A signed pad
 * stores a PNG, starts the save and closes without waiting for it, while an empty pad shows a
 * dialog and stays open. The last test works on the drawing alone: smoothing, export and the dot
 * left by a tap.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

#include "app/core/dependencies.h"
#include "app/modules/signature_report/controllers/signature_report_controller.h"
#include "support/fake_dialogs.h"
#include "support/fake_signature_target.h"

namespace vantora::test {
namespace {

class SignatureReportTest : public ::testing::Test {
 protected:
  SignatureReportController& open(const QString& type) {
    SignatureReportController::Options options;
    options.type = type;
    options.close = [this] { ++closes; };
    // The controller is handed to deps, so deps.reset() stands for leaving the page. It must
    // happen while the fakes and the close counter are alive, which TearDown sees to.
    auto* c = deps.put(new SignatureReportController(summary, dialogs, options));
    c->drawing()->setCanvasSize(QSizeF(400, 200));
    return *c;
  }
  // Draws a saw-tooth: y is 150 - x % 60, so it moves between 150 and 100 and the rest of the 400
  // x 200 canvas stays blank.
  static void sign(SignatureDrawing& d) {
    d.beginStroke({40, 150});
    for (int x = 50; x <= 300; x += 10) d.extendStroke({double(x), double(150 - (x % 60))});
    d.endStroke();
  }
  void TearDown() override { deps.reset(); }

  FakeSignatureTarget summary;
  FakeDialogs dialogs;
  int closes = 0;
  Dependencies deps;
};

struct TypeCase {
  const char* name;
  const char* type;
  bool customer;
};
void PrintTo(const TypeCase& c, std::ostream* os) { *os << c.name; }

class SignatureTypeTest : public SignatureReportTest, public ::testing::WithParamInterface<TypeCase> {};

TEST_P(SignatureTypeTest, ASignedPadSetsTheSignatureItsTypeNames) {
  SignatureReportController& c = open(QString::fromUtf8(GetParam().type));
  sign(*c.drawing());
  c.saveSignature();
  const std::optional<QByteArray>& set = GetParam().customer ? summary.customer : summary.staff;
  // The other signature is watched too, so a save that fills both would fail.
  const std::optional<QByteArray>& untouched = GetParam().customer ? summary.staff : summary.customer;
  ASSERT_TRUE(set.has_value());
  EXPECT_FALSE(untouched.has_value());
  const QImage image = QImage::fromData(*set, "PNG");
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.size(), QSize(400, 200));
  EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::white)) << "white background";
  // At x = 150 the stroke is at y = 150 - 30 = 120, in the middle of a straight run from x = 120
  // to 170. Smoothing bends the turns, so the ink can be expected exactly here.
  EXPECT_EQ(image.pixelColor(150, 150 - (150 % 60)).value(), 0) << "black ink on the stroke";
  EXPECT_EQ(summary.saves, 1);
  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(dialogs.opened().empty());
}

// Only the exact text "customer" picks the customer's signature; another case or an empty type
// falls to the staff's.
INSTANTIATE_TEST_SUITE_P(Types, SignatureTypeTest,
                         ::testing::Values(TypeCase{"customer", "customer", true}, TypeCase{"staff", "staff", false},
                                           TypeCase{"other_value", "Customer", false},
                                           TypeCase{"no_parameter", "", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SignatureReportTest, AnEmptyPadShowsTheDialogAndStaysOpen) {
  SignatureReportController& c = open(QStringLiteral("customer"));
  c.saveSignature();
  ASSERT_EQ(dialogs.opened().size(), 1u);
  EXPECT_EQ(dialogs.opened()[0].arguments.value(QStringLiteral("title")).toString(), QStringLiteral("ไม่สามารถดำเนินการได้"));
  EXPECT_EQ(dialogs.opened()[0].arguments.value(QStringLiteral("message")).toString(),
            QStringLiteral("กรุณาเซ็นลายเซ็นก่อนบันทึก"));
  EXPECT_EQ(closes, 0);
  EXPECT_FALSE(summary.customer || summary.staff);
  EXPECT_EQ(summary.saves, 0);
}

TEST_F(SignatureReportTest, ClearThenConfirmIsAnEmptyPad) {
  SignatureReportController& c = open(QStringLiteral("staff"));
  sign(*c.drawing());
  ASSERT_FALSE(c.drawing()->isEmpty());
  // Clearing removes the strokes themselves, so the save that follows meets the same refusal as on
  // a pad never signed.
  c.clearSignature();
  EXPECT_TRUE(c.drawing()->isEmpty());
  c.saveSignature();
  EXPECT_EQ(dialogs.opened().size(), 1u);
  EXPECT_EQ(closes, 0);
  EXPECT_FALSE(summary.staff);
}

TEST_F(SignatureReportTest, ThePadIsEmptyWhenItOpensAndClosesBeforeTheSaveEnds) {
  summary.holdSaves = true;
  SignatureReportController& c = open(QStringLiteral("customer"));
  EXPECT_TRUE(c.drawing()->isEmpty());
  sign(*c.drawing());
  LifecycleAccess::makeReady(c);
  EXPECT_TRUE(c.drawing()->isEmpty()) << "cleared again after the first frame";
  // Signed a second time because becoming ready wiped the first strokes; without this the save
  // would stop at the dialog.
  sign(*c.drawing());
  c.saveSignature();
  EXPECT_EQ(closes, 1) << "closed while the save runs";
  EXPECT_EQ(summary.savesDone, 0);
  // The controller is removed while the save is still held, so finishing the save must not depend
  // on it.
  deps.reset();  // the route has gone
  summary.release();
  EXPECT_TRUE(QTest::qWaitFor([&] { return summary.savesDone == 1; }, 5000)) << "the save finished after the pad";
}

TEST(SignatureDrawingTest, StrokesAreSmoothAndExportedOnWhite) {
  SignatureDrawing d;
  EXPECT_TRUE(d.toPngBytes().isEmpty()) << "nothing to export";
  d.setCanvasSize(QSizeF(100, 100));
  // A canvas size alone is not enough: without strokes the export stays empty rather than giving a
  // white image.
  EXPECT_TRUE(d.toPngBytes().isEmpty());
  // A right angle sampled at three points: the curve cuts the corner instead of passing through it.
  d.beginStroke({10, 50});
  d.extendStroke({50, 50});
  d.extendStroke({50, 90});
  d.endStroke();
  d.extendStroke({90, 90});  // after the pointer went up: no part of any stroke
  ASSERT_EQ(d.strokeCount(), 1);
  // The point that begins the stroke counts, so one begin and two extends give 3.
  EXPECT_EQ(d.strokes()[0].size(), 3u);
  const QImage image = QImage::fromData(d.toPngBytes(), "PNG");
  ASSERT_EQ(image.size(), QSize(100, 100));
  EXPECT_EQ(image.pixelColor(20, 50).value(), 0);
  EXPECT_EQ(image.pixelColor(53, 47), QColor(Qt::white)) << "the corner is rounded off (a sharp mitre would ink it)";
  EXPECT_EQ(image.pixelColor(95, 95), QColor(Qt::white));
  // A tap leaves a dot.
  d.clear();
  // No extend follows, so the stroke has a single point and no line to draw; the export still has
  // to ink that point.
  d.beginStroke({30, 30});
  d.endStroke();
  const QImage dot = QImage::fromData(d.toPngBytes(), "PNG");
  EXPECT_EQ(dot.pixelColor(30, 30).value(), 0);
}

}  // namespace
}  // namespace vantora::test
