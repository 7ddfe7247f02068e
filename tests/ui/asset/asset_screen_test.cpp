// The fixed-asset list on its real route, opened from the accounting menu's asset tile of the signed-in
// demo shop in both layouts: the seeded assets with their figures and pictures, the search, the picture
// opened full screen, and a failing server that leaves the page saying nothing was found.
#include <gtest/gtest.h>

#include <QPointer>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include "app/core/dependencies.h"
#include "app/core/router.h"
#include "app/modules/asset/controllers/asset_controller.h"
#include "simulator/core/faults.h"
#include "simulator/platform_simulator.h"
#include "support/ui_harness.h"
#include "ui/document/document_screens.h"
#include "ui/screen_geometry.h"

namespace vantora::test {
namespace {

const QString kAssetRoute = QStringLiteral("/asset");
constexpr int kAssetEntry = 3;  // "สินทรัพย์", the last tile of the accounting menu

class AssetScreen : public DocumentScreens {
 protected:
  std::function<void(sim::PlatformSimulator&)> seed() const override {
    return [](sim::PlatformSimulator& s) {
      ASSERT_GE(s.storage().execute("UPDATE device_users SET account_enable = 1, account_staff = 1"), 1);
    };
  }
  // From the home through the accounting menu to the list, once its fetch has ended.
  AssetController* openAssets(UiHarness& ui) {
    if (!enterDocumentMenu(ui, kAssetEntry, kAssetRoute)) return nullptr;
    AssetController* c = Dependencies::instance().find<AssetController>();
    if (!c || !ui.waitUntil([c] { return !c->isLoadingAssets(); }) || !ui.waitUntilSettled()) return nullptr;
    return c;
  }
  static int shownRows(UiHarness& ui) {
    QQuickItem* rows = ui.lastShown(QStringLiteral("assetRows"));
    return rows ? rows->property("count").toInt() : -1;
  }
  // The visible item of that name inside row `row` of the list.
  static QQuickItem* inRow(UiHarness& ui, int row, const QString& objectName) {
    QQuickItem* item = ui.lastShown(QStringLiteral("assetRow%1").arg(row));
    if (!item) return nullptr;
    for (QQuickItem* child : item->findChildren<QQuickItem*>(objectName))
      if (child->isVisible()) return child;
    return nullptr;
  }
  void search(UiHarness& ui, const QString& text) {
    QQuickItem* field = ui.waitShown(QStringLiteral("assetSearch"));
    ASSERT_NE(field, nullptr);
    field->setProperty("text", QString());
    type(ui, QStringLiteral("assetSearch"), text);
  }
};

TEST_P(AssetScreen, TheAssetTileListsTheShopsAssetsWithTheirFiguresAndSearchesThem) {
  UiHarness ui;
  ASSERT_TRUE(ui.open(png("asset-start"), GetParam().width, GetParam().height));
  AssetController* c = openAssets(ui);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(Router::instance().currentRoute(), kAssetRoute);
  EXPECT_NE(ui.findText(QStringLiteral("สินทรัพย์")), nullptr) << "the title";
  ASSERT_EQ(shownRows(ui), 4);

  // The car's and the baler's pictures come from the server; the scale shows the placeholder.
  for (const int row : {0, 2}) {
    QPointer<QQuickItem> picture = inRow(ui, row, QStringLiteral("assetPicture"));
    ASSERT_NE(picture, nullptr) << row;
    ASSERT_TRUE(ui.waitUntil([&] { return picture && picture->property("status").toInt() == 1; })) << "picture " << row << " loads";
  }
  EXPECT_EQ(inRow(ui, 1, QStringLiteral("assetPicture")), nullptr);
  EXPECT_NE(inRow(ui, 1, QStringLiteral("assetPlaceholder")), nullptr);
  ASSERT_TRUE(ui.waitUntilSettled());
  for (const char* text : {"Company car", "480,000.00บาท", "97,500.00บาท", "382,500.00บาท", "30,000.00บาท", "3 ปี 11 เดือน",
                           "ตาชั่งดิจิทัล 60 กก.", "6 เดือน", "1,234,567.89บาท", "7 ปี 6 เดือน", "มูลค่าซื้อ", "ค่าเสื่อมสะสม",
                           "ค่าเสื่อมคงเหลือ", "มูลค่าซาก", "อายุการใช้งานคงเหลือ"})
    EXPECT_NE(ui.findText(QString::fromUtf8(text)), nullptr) << text;
  EXPECT_EQ(ui.findText(QStringLiteral("ไม่พบข้อมูล")), nullptr);
  ui.capture(png("asset"));

  // A tap on a picture opens it full screen; the close button comes back to the list.
  ASSERT_TRUE(ui.click(inRow(ui, 0, QStringLiteral("assetPictureTap"))));
  QPointer<QQuickItem> gallery = ui.waitShown(QStringLiteral("photoGallery"));
  ASSERT_NE(gallery, nullptr) << "the photo viewer opened";
  ASSERT_TRUE(ui.waitUntilSettled());
  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("photoClose"))));
  ASSERT_TRUE(ui.waitUntil([&] { return !ui.lastShown(QStringLiteral("photoGallery")); }));
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_EQ(Router::instance().currentRoute(), kAssetRoute);

  // The search: a name in another case with blanks, an amount as typed, a grouped amount.
  search(ui, QStringLiteral(" CAR "));
  ASSERT_TRUE(ui.waitUntil([&] { return shownRows(ui) == 1; }));
  EXPECT_NE(ui.findText(QStringLiteral("Company car")), nullptr);
  search(ui, QStringLiteral("1500"));
  ASSERT_TRUE(ui.waitUntil([&] { return shownRows(ui) == 1; }));
  EXPECT_NE(ui.findText(QStringLiteral("ตาชั่งดิจิทัล 60 กก.")), nullptr);
  EXPECT_EQ(ui.findText(QStringLiteral("Company car")), nullptr);

  // A row without a picture: its tap opens nothing.
  ASSERT_TRUE(ui.click(inRow(ui, 0, QStringLiteral("assetPictureTap"))));
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_EQ(ui.lastShown(QStringLiteral("photoGallery")), nullptr);
  EXPECT_EQ(Router::instance().currentRoute(), kAssetRoute);

  search(ui, QStringLiteral("1,500"));
  ASSERT_TRUE(ui.waitUntil([&] { return ui.findText(QStringLiteral("ไม่พบข้อมูล")) != nullptr; }));
  ui.capture(png("asset-search-none"));
  search(ui, QString());
  ASSERT_TRUE(ui.waitUntil([&] { return shownRows(ui) == 4; })) << "an empty search shows every asset again";
}

TEST_P(AssetScreen, AFailingServerLeavesThePageSayingNothingWasFound) {
  const struct {
    const char* name;
    sim::Fault::Kind kind;
    int status;
    int count;
  } faults[] = {{"status 500", sim::Fault::Kind::Status, 500, 1}, {"dropped twice", sim::Fault::Kind::Drop, 0, 2}};
  UiHarness ui;
  ASSERT_TRUE(ui.open(png("asset-fault-start"), GetParam().width, GetParam().height));
  bool first = true;
  for (const auto& f : faults) {
    SCOPED_TRACE(f.name);
    sim::Fault fault;
    fault.path = QStringLiteral("/kivra/expenseDocument/assetHistory");
    fault.kind = f.kind;
    fault.status = f.status;
    fault.count = f.count;
    sim.addFault(fault);
    if (first) {
      ASSERT_NE(openAssets(ui), nullptr);
    } else {
      // Back to the menu and in again: every visit reads the list once.
      ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("backButton"))));
      ASSERT_TRUE(openedRoute(QStringLiteral("/document_menu")));
      ASSERT_TRUE(ui.waitUntilSettled());
      ASSERT_TRUE(tapEntry(ui, kAssetEntry, kAssetRoute));
      AssetController* c = Dependencies::instance().find<AssetController>();
      ASSERT_NE(c, nullptr);
      ASSERT_TRUE(ui.waitUntil([c] { return !c->isLoadingAssets(); }));
    }
    ASSERT_TRUE(ui.waitUntil([&] { return ui.findText(QStringLiteral("ไม่พบข้อมูล")) != nullptr; }));
    EXPECT_EQ(shownRows(ui), -1) << "no rows under the message";
    EXPECT_EQ(ui.lastShown(QStringLiteral("loadingVeil")), nullptr);
    if (first) ui.capture(png("asset-empty"));
    first = false;
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, AssetScreen, ::testing::ValuesIn(kPortraitAndLandscape),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantora::test
