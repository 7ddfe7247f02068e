// The QC screens reached from the home's "/qc" tile on the real route, over the simulator's bill history,
// in both layouts: the bills waiting for QC as cards; a card opens the bill's QC detail; "ระบุ" opens the
// line's check, where photos are added from the picture chooser and a rejection is saved back to the detail.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include "app/core/dependencies.h"
#include "app/core/json.h"
#include "app/core/router.h"
#include "app/modules/qc/controllers/qc_check_controller.h"
#include "app/modules/qc/controllers/qc_controller.h"
#include "app/modules/qc/controllers/qc_detail_controller.h"
#include "app/widget/x_image_picker.h"
#include "simulator/core/multipart.h"
#include "simulator/core/seed_sets.h"
#include "simulator/platform_simulator.h"
#include "support/test_images.h"
#include "support/signed_in_shop.h"
#include "support/ui_harness.h"
#include "ui/screen_geometry.h"
#include "ui/signed_in_screens.h"

namespace vantora::test {
namespace {

QString u8(const char* text) { return QString::fromUtf8(text); }

// The cases share this seed, so a change to it moves the bill codes, weights and counts expected
// in all three.
class QcScreens : public SignedInScreens {
 protected:
  // The checks inside work because the returned function gives back void, which the ASSERT macros
  // of GoogleTest require.
  std::function<void(sim::PlatformSimulator&)> seed() const override {
    return [](sim::PlatformSimulator& s) {
      ASSERT_FALSE(sim::seedBillHistory(s.storage(), QDateTime::currentMSecsSinceEpoch()).empty());
      // There is no WHERE clause, so the deduction is switched on for each branch, whichever one
      // the shop is signed in to.
      s.storage().execute("UPDATE branches SET enable_qc_deduction = 1");
      // Pictures of no host: the fallback shows without a lookup.
      s.storage().execute("UPDATE sim_bill_lines SET image_in = NULL");
    };
  }
};

TEST_P(QcScreens, TheHomeTileOpensTheBillsWaitingForQc) {
  const ScreenLayout& layout = GetParam();
  UiHarness ui;
  ASSERT_TRUE(ui.open(png("qc-start"), layout.width, layout.height));
  ASSERT_NE(shop.showHome(ui), nullptr);
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("menu_/qc"))));
  ASSERT_TRUE(openedRoute(QStringLiteral("/qc")));
  auto* c = Dependencies::instance().find<QcController>();
  ASSERT_NE(c, nullptr);
  ASSERT_TRUE(ui.waitUntil([c] { return !c->isLoading(); }));
  ASSERT_TRUE(ui.waitUntilSettled());
  // The size is asserted, not just expected, because the next line indexes the list.
  ASSERT_EQ(c->pendingItems().size(), 2u);
  EXPECT_EQ(c->pendingItems()[0].code, QStringLiteral("BL-0008"));
  EXPECT_NE(ui.findText(u8("รายการรอตรวจสอบ")), nullptr);
  EXPECT_NE(ui.findText(u8("นางสาวมาลี ขายดี")), nullptr);
  EXPECT_NE(ui.findText(u8("2กข 5678")), nullptr) << "the in/out bill's car";
  // The header shows that the list was asked for on behalf of branch 1, which the screen itself
  // does not show.
  EXPECT_EQ(sim.journalFor(QStringLiteral("/kivra/weighing/getAllQcTransaction")).last().header("branchId"), QByteArray("1"));
  ui.capture(png("qc"));
  EXPECT_TRUE(ui.qmlWarnings().isEmpty()) << ui.qmlWarnings().join(u'\n').toStdString();
}

// Scrolls the check's body until the item shows.
void reveal(UiHarness& ui, const QString& objectName) {
  QQuickItem* item = ui.findObject(objectName);
  QQuickItem* body = ui.findObject(QStringLiteral("qcCheckBody"));
  // A missing item or body is left to the caller, whose next lookup of the item then fails with
  // its own message.
  if (!item || !body) return;
  auto* content = qvariant_cast<QQuickItem*>(body->property("contentItem"));
  if (!content) return;
  // Measured against the content, not the window, so the result does not depend on how far the
  // body is already scrolled.
  const double y = item->mapToItem(content, QPointF(0, 0)).y();
  // The furthest the body can scroll: content 900 high in a body of 600 gives 300. Content shorter
  // than the body gives 0, which also keeps the clamp's upper bound from falling below its lower
  // one.
  const double most = std::max(0.0, body->property("contentHeight").toDouble() - body->height());
  // Leaves 12 units above the item where there is room. With a limit of 300, an item at 200
  // scrolls to 188, one at 5 to 0 and one at 500 to 300.
  body->setProperty("contentY", std::clamp(y - 12.0, 0.0, most));
  // The new position has to reach a drawn frame before the caller looks for the item or clicks it.
  ui.waitForFrame();
}

// The picture chooser of the computer, answering the files the test wrote.
class ListedPictures final : public IImageFileChooser {
 public:
  // Answers one file per call whatever the flag says, so each tap on the library adds exactly one
  // photo. The empty check comes first because takeFirst() needs a non-empty list; a run-out queue
  // answers with no files.
  QCoro::Task<QStringList> chooseImages(bool) override {
    if (files.isEmpty()) co_return QStringList{};
    co_return QStringList{files.takeFirst()};
  }
  // A queue in the order of choosing; the test fills it and each call takes from the front.
  QStringList files;
};

// Follows one bill through a rejection: the same detail controller is watched before the check
// opens and after it closes, so its new badge shows that the result came back to the screen.
TEST_P(QcScreens, ACardOpensTheDetailAndALineItsCheckWhereARejectionIsSaved) {
  const ScreenLayout& layout = GetParam();
  UiHarness ui;
  ASSERT_TRUE(ui.open(png("qc-detail-start"), layout.width, layout.height));
  QTemporaryDir dir;
  auto* pictures = new ListedPictures;
  for (int i = 0; i < 6; ++i) {
    const QString path = dir.filePath(QStringLiteral("photo%1.jpg").arg(i));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(encodedImage(320, 240, "JPEG"));
    pictures->files << path;
  }
  // Put in place before the QC screens open, so that the check finds this chooser and no file
  // dialog of the computer appears.
  Dependencies::instance().replace<IImageFileChooser>(pictures, {.permanent = true});
  ASSERT_NE(shop.showHome(ui), nullptr);
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("menu_/qc"))));
  ASSERT_TRUE(openedRoute(QStringLiteral("/qc")));
  auto* list = Dependencies::instance().find<QcController>();
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(ui.waitUntil([list] { return !list->isLoading() && list->pendingItems().size() == 2; }));
  ASSERT_TRUE(ui.waitUntilSettled());
  // Cards count from 0, so this is the second one. The list starts with BL-0008, and the detail is
  // therefore expected to show BL-0007.
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("qcCustomer1"))));
  ASSERT_TRUE(openedRoute(QStringLiteral("/qc-detail"))) << Router::instance().stack().join(u',').toStdString();
  auto* detail = Dependencies::instance().find<QcDetailController>();
  ASSERT_NE(detail, nullptr);
  ASSERT_TRUE(ui.waitUntil([detail] { return !detail->isLoading() && detail->hasResponse(); }));
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_EQ(detail->billCode(), QStringLiteral("BL-0007"));
  EXPECT_NE(ui.findText(u8("ตรวจสอบบิล BL-0007")), nullptr);
  EXPECT_NE(ui.findText(u8("พนักงานชั่ง : สมชาย ชั่งดี")), nullptr);
  EXPECT_NE(ui.findText(u8("80.00 กก.")), nullptr);
  EXPECT_NE(ui.findText(u8("ยืนยันการตรวจสอบ")), nullptr);
  // A Text reports truncated when its content is cut or elided, so this holds the layout to
  // showing both names in full at either screen size.
  for (const char* name : {"qcMaterial0", "qcMaterial1"}) {
    QQuickItem* material = ui.lastShown(QString::fromLatin1(name));
    ASSERT_NE(material, nullptr) << name;
    EXPECT_FALSE(material->property("truncated").toBool())
        << name << " shows the whole name: " << material->property("text").toString().toStdString();
  }
  ui.capture(png("qc-detail"));

  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("qcSpecify0"))));
  ASSERT_TRUE(openedRoute(QStringLiteral("/qc-check")));
  auto* check = Dependencies::instance().find<QcCheckController>();
  ASSERT_NE(check, nullptr);
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_EQ(textOf(ui, QStringLiteral("qcCheckReason")), u8("สีไม่สม่ำเสมอ"));
  EXPECT_NE(ui.lastShown(QStringLiteral("qcResultReject")), nullptr) << "the remark \"-\" offers all three";
  // Cleared, the remark leaves the plain pass alone.
  QQuickItem* remark = ui.waitShown(QStringLiteral("qcCheckRemark"));
  ASSERT_NE(remark, nullptr);
  // Key events go to the item with active focus. End then puts the cursor behind the "-", so that
  // the single Backspace removes it; at the start of the text it would delete nothing.
  remark->forceActiveFocus();
  QTest::keyClick(&ui.view(), Qt::Key_End);
  QTest::keyClick(&ui.view(), Qt::Key_Backspace);
  ASSERT_TRUE(ui.waitUntil([check] { return check->isSimpleApprove(); }));
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_EQ(ui.lastShown(QStringLiteral("qcResultReject")), nullptr);
  ui.capture(png("qc-check-pass"));

  // The deduction is held within the 80 kg weighed in.
  type(ui, QStringLiteral("qcCheckDeductField"), QStringLiteral("200"));
  EXPECT_EQ(textOf(ui, QStringLiteral("qcCheckDeductField")), QStringLiteral("80.00"));
  EXPECT_EQ(check->remainingText(), QStringLiteral("0.00"));
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("qcResultReject"))));
  // The tap on reject only opens a confirmation; the result is saved after its OK.
  ASSERT_NE(ui.waitShown(QStringLiteral("qcConfirmResult")), nullptr);
  ui.capture(png("qc-check-reject"));
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("dialogOk"))));
  ASSERT_TRUE(openedRoute(QStringLiteral("/qc-detail")));
  // Waits for the reload, not only for the route. The size is tested before the first row is read,
  // so a list that is empty meanwhile is not indexed.
  ASSERT_TRUE(ui.waitUntil([detail] { return !detail->isLoading() && detail->detailRows().size() == 2 &&
                                              detail->detailRows()[0].badge == QStringLiteral("reject"); }));
  // Saving takes two requests: the deduction goes out as an edit of the transaction, exactly once,
  // and the result goes to the qc address as a multipart form.
  const QList<sim::Request> edits = sim.journalFor(QStringLiteral("/kivra/weighing/transaction"));
  ASSERT_EQ(edits.size(), 1);
  // The deduction travels as text with one decimal, "80.0", while the field shows "80.00".
  EXPECT_EQ((*edits[0].json())["transactionItemRequest"][0]["deductName"], "80.0");
  const std::vector<sim::FormPart> parts =
      sim::parseMultipart(sim.journalFor(QStringLiteral("/kivra/weighing/qc")).last());
  EXPECT_EQ(parts.size(), 1u) << "the result without photos";
  EXPECT_TRUE(ui.qmlWarnings().isEmpty()) << ui.qmlWarnings().join(u'\n').toStdString();
}

// Adds the photos one at a time through the sheet, as a user would, and checks the limit from both
// sides: the add tile goes at six and returns at five.
TEST_P(QcScreens, TheCheckAddsPhotosFromTheSourceSheetUntilSixHideTheAddTile) {
  const ScreenLayout& layout = GetParam();
  // Made before the window, so that the photos outlive the tiles that show them.
  QTemporaryDir dir;
  UiHarness ui;
  ASSERT_TRUE(ui.open(png("qc-check-photos-start"), layout.width, layout.height));
  auto* pictures = new ListedPictures;
  // Six files for six additions, so the queue is used up just as the limit is reached.
  for (int i = 0; i < 6; ++i) {
    const QString path = dir.filePath(QStringLiteral("photo%1.jpg").arg(i));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(encodedImage(320, 240, "JPEG"));
    pictures->files << path;
  }
  Dependencies::instance().replace<IImageFileChooser>(pictures, {.permanent = true});
  ASSERT_NE(shop.showHome(ui), nullptr);
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("menu_/qc"))));
  ASSERT_TRUE(openedRoute(QStringLiteral("/qc")));
  auto* list = Dependencies::instance().find<QcController>();
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(ui.waitUntil([list] { return !list->isLoading() && list->pendingItems().size() == 2; }));
  ASSERT_TRUE(ui.waitUntilSettled());
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("qcCustomer1"))));
  ASSERT_TRUE(openedRoute(QStringLiteral("/qc-detail")));
  auto* detail = Dependencies::instance().find<QcDetailController>();
  ASSERT_NE(detail, nullptr);
  ASSERT_TRUE(ui.waitUntil([detail] { return !detail->isLoading() && detail->hasResponse(); }));
  ASSERT_TRUE(ui.waitUntilSettled());
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("qcSpecify0"))));
  ASSERT_TRUE(openedRoute(QStringLiteral("/qc-check")));
  auto* check = Dependencies::instance().find<QcCheckController>();
  ASSERT_NE(check, nullptr);
  ASSERT_TRUE(ui.waitUntilSettled());

  for (int added = 1; added <= 6; ++added) {
    // The tiles already added can push the add tile out of view, so it is scrolled to again before
    // each tap.
    reveal(ui, QStringLiteral("qcPhotoAdd"));
    ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("qcPhotoAdd")))) << added;
    QQuickItem* library = ui.waitShown(QStringLiteral("imageSource_library"));
    ASSERT_NE(library, nullptr) << "the source sheet opens for photo " << added;
    EXPECT_NE(ui.findText(u8("ถ่ายรูป")), nullptr);
    // The sheet has to come to rest before the tap, or the button could still be moving away from
    // the point clicked.
    ASSERT_TRUE(ui.waitUntilSettled());
    if (added == 1) ui.capture(png("qc-check-photos-sources"));
    ASSERT_TRUE(ui.click(library));
    // The loop counter is also the expected number of tiles: 1 after the first round, 6 after the
    // last.
    ASSERT_TRUE(ui.waitUntil([check, added] { return check->photoTiles().size() == added; })) << added;
    // The sheet must be gone before the next round, or that round could find this one's library
    // button and take it for its own.
    ASSERT_TRUE(ui.waitUntil([&ui] { return ui.lastShown(QStringLiteral("imageSource_library")) == nullptr; }));
  }
  ASSERT_TRUE(ui.waitUntil([&ui] { return ui.lastShown(QStringLiteral("qcPhotoAdd")) == nullptr; })) << "six hide the add tile";
  ASSERT_TRUE(ui.waitUntilSettled());
  // Tiles count from 0, so the sixth photo is qcPhoto5. It is scrolled to because its remove
  // button is clicked next.
  reveal(ui, QStringLiteral("qcPhoto5"));
  EXPECT_NE(ui.lastShown(QStringLiteral("qcPhoto5")), nullptr);
  ui.capture(png("qc-check-photos"));
  // One removed: the add tile is back.
  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("qcPhotoRemove5"))));
  ASSERT_TRUE(ui.waitUntil([check] { return check->photoTiles().size() == 5; }));
  // Waited for, because the tile is drawn again only after the controller's list has shrunk.
  EXPECT_NE(ui.waitShown(QStringLiteral("qcPhotoAdd")), nullptr);
  EXPECT_TRUE(ui.qmlWarnings().isEmpty()) << ui.qmlWarnings().join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Layouts, QcScreens, ::testing::ValuesIn(kPortraitAndLandscape),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantora::test
