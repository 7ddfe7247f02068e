// The bookmark screen pushed by name over the home (no menu opens it), with the app's own registrations and
// the simulator's demo shop, in both layouts: the ticks of the home's catalogue, the save on leaving over
// HTTP (one request while one runs, a refusal keeps the screen and its ticks, any 2xx closes it and the home
// reloads its catalogue once), and offline nothing is sent.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include "app/core/dependencies.h"
#include "app/core/router.h"
#include "app/middleware/api/task_runner.h"
#include "app/modules/main/controllers/main_controller.h"
#include "app/modules/product_bookmark/controllers/product_bookmark_controller.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/shared/repositories/offline_functionalities_repository.h"
#include "simulator/platform_simulator.h"
#include "support/signed_in_shop.h"
#include "support/ui_harness.h"
#include "ui/screen_geometry.h"
#include "ui/signed_in_screens.h"

namespace vantora::test {
namespace {

const QString kAdd = QStringLiteral("/kivra/bookmark/addBookmark");
const QString kCatalogue = QStringLiteral("/kivra/bookmark/myBookmark");

class ProductBookmark : public SignedInScreens {
 protected:
  int calls(const QString& path) const { return int(sim.journalFor(path).size()); }
  ProductBookmarkController* openScreen(UiHarness& ui) {
    Router::instance().push(QStringLiteral("/product-bookmark"));
    if (!openedRoute(QStringLiteral("/product-bookmark")) || !ui.waitUntilSettled()) return nullptr;
    return Dependencies::instance().find<ProductBookmarkController>();
  }
  // The first material of the catalogue that is not bookmarked.
  static Product unbookmarked(const QList<ProductCategory>& catalogue) {
    for (const ProductCategory& c : catalogue)
      for (const Product& p : c.materialList.value_or(QList<Product>{}))
        if (!p.bookmark && !p.isSelected) return p;
    return {};
  }
};

TEST_P(ProductBookmark, LeavingSavesTheTicksOnceAndARefusalKeepsThem) {
  const ScreenLayout& layout = GetParam();
  UiHarness ui;
  ASSERT_TRUE(ui.open(png("product-bookmark-start"), layout.width, layout.height));
  auto* main = shop.showHome(ui);
  ASSERT_NE(main, nullptr);
  const Product wanted = unbookmarked(main->productCategories());
  const QString name = wanted.name.value_or(QString());
  ASSERT_FALSE(name.isEmpty());

  ProductBookmarkController* screen = openScreen(ui);
  ASSERT_NE(screen, nullptr);
  EXPECT_NE(ui.findText(QStringLiteral("เลือกสินค้ายอดนิยม")), nullptr);
  EXPECT_EQ(ui.lastShown(QStringLiteral("offlineBanner")), nullptr);
  auto* box = ui.waitShown(QStringLiteral("bookmarkBox_") + name);
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->isEnabled());
  EXPECT_FALSE(box->property("checked").toBool());
  ASSERT_TRUE(ui.click(box));
  ASSERT_TRUE(ui.waitUntil([&] { return screen->selectedBookmarkIds().contains(*wanted.id); }));
  // The rows are drawn anew from the controller's list: the box is looked up again.
  ASSERT_TRUE(ui.waitUntil([&] {
    QQuickItem* shown = ui.lastShown(QStringLiteral("bookmarkBox_") + name);
    return shown && shown->property("checked").toBool();
  }));
  ASSERT_TRUE(ui.waitUntilSettled());
  ui.capture(png("product-bookmark"));
  const QList<qint64> ticked = screen->selectedBookmarkIds();

  // Refused: the message shows, the overlay goes, the screen and its ticks stay.
  sim.addFault({.kind = sim::Fault::Kind::Status, .path = kAdd, .status = 500, .message = QStringLiteral("ระบบไม่ว่าง")});
  const int reloadsBefore = calls(kCatalogue);
  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("backButton"))));
  ASSERT_TRUE(ui.waitUntil([&] { return calls(kAdd) == 1 && !screen->isSaving(); }));
  ASSERT_TRUE(ui.waitUntil([&] { return ui.findText(QStringLiteral("ระบบไม่ว่าง")) != nullptr; }));
  EXPECT_EQ(Router::instance().currentRoute(), QStringLiteral("/product-bookmark"));
  EXPECT_FALSE(screen->isLoading());
  EXPECT_EQ(screen->selectedBookmarkIds(), ticked);
  EXPECT_EQ(calls(kCatalogue), reloadsBefore);

  // Two backs in one go, answered 201: one request, the screen closes, the home reloads once.
  sim.addFault({.kind = sim::Fault::Kind::Status, .path = kAdd, .status = 201, .message = QStringLiteral("created")});
  QQuickItem* page = ui.findObject(QStringLiteral("productBookmarkList"));
  while (page && !page->property("handlesBack").toBool()) page = page->parentItem();
  ASSERT_NE(page, nullptr);
  QMetaObject::invokeMethod(page, "backRequested");
  QMetaObject::invokeMethod(page, "backRequested");
  ASSERT_TRUE(openedRoute(QStringLiteral("/main")));
  ASSERT_TRUE(ui.waitUntil([&] { return calls(kCatalogue) == reloadsBefore + 1; }));
  EXPECT_EQ(calls(kAdd), 2);
  const auto posts = sim.journalFor(kAdd);
  EXPECT_EQ(QJsonDocument::fromJson(posts.back().body).object().value(QStringLiteral("vantoMaterial")).toArray().size(),
            ticked.size());
}

TEST_P(ProductBookmark, OfflineTheBoxesAreDisabledAndLeavingSendsNothing) {
  const ScreenLayout& layout = GetParam();
  UiHarness ui;
  ASSERT_TRUE(ui.open(png("product-bookmark-offline-start"), layout.width, layout.height));
  auto* main = shop.showHome(ui);
  ASSERT_NE(main, nullptr);
  auto store = OfflineFunctionalitiesRepository::getCurrentRepository();
  ASSERT_NE(store, nullptr);
  await(store->setOfflineModeEnabled(true));
  // The home reads the store's switch again, as after its own offline-mode change.
  require<IShopSession>().prepareOfflineModeListener(store);
  ASSERT_TRUE(ui.waitUntil([&] { return require<IShopSession>().isOfflineModeEnabled(); }));

  ProductBookmarkController* screen = openScreen(ui);
  ASSERT_NE(screen, nullptr);
  ASSERT_NE(ui.waitShown(QStringLiteral("offlineBanner")), nullptr);
  const Product wanted = unbookmarked(main->productCategories());
  auto* box = ui.waitShown(QStringLiteral("bookmarkBox_") + wanted.name.value_or(QString()));
  ASSERT_NE(box, nullptr);
  EXPECT_FALSE(box->isEnabled());
  EXPECT_EQ(ui.findText(QStringLiteral("ระบบไม่ว่าง")), nullptr) << "the picture shows this case's state alone";
  ui.capture(png("product-bookmark-offline"));
  QTest::keyClick(&ui.view(), Qt::Key_Escape);
  ASSERT_TRUE(openedRoute(QStringLiteral("/main")));
  EXPECT_EQ(calls(kAdd), 0);
}

INSTANTIATE_TEST_SUITE_P(Layouts, ProductBookmark, ::testing::ValuesIn(kPortraitAndLandscape),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantora::test
