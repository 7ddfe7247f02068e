// The stock menu reached from the home's tile on the real route, with the app's own registrations and the
// simulator's demo shop, in both layouts: its tiles in rows of three (six in landscape), a PNG audited,
// and a fresh controller each time the menu opens again.
#include <gtest/gtest.h>

#include <QPointer>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>
#include <nlohmann/json.hpp>

#include "app/core/dependencies.h"
#include "app/core/json.h"
#include "app/core/router.h"
#include "app/middleware/api/api_client.h"
#include "app/middleware/api/task_runner.h"
#include "app/modules/inventory/controllers/inventory_controller.h"
#include "app/modules/main/controllers/main_controller.h"
#include "app/shared/repositories/api_base_url_setting.h"
#include "app/shared/repositories/key_value_container.h"
#include "app/shared/repositories/offline_functionalities_repository.h"
#include "app/shared/repositories/settings_repository.h"
#include "app/shared/repositories/user_session_repository.h"
#include "app/shared/utils/connectivity.h"
#include "service/landscape_image_service.h"
#include "simulator/platform_simulator.h"
#include "support/fixed_network_report.h"
#include "support/signed_in_shop.h"
#include "support/ui_harness.h"
#include "ui/screen_geometry.h"
#include "ui/signed_in_screens.h"

namespace vantora::test::inventory_menu_test {
namespace {

// Opens the stock menu from the home's tile and checks its grid by the tiles' places on screen.
// The helpers return void so that they can use ASSERT, but a failed ASSERT ends only the helper:
// the test goes on, and so checks the controller pointer itself before using it.
class InventoryMenu : public SignedInScreens {
 protected:
  // Tells the columns from geometry alone, comparing each tile with the one before it. With 4
  // tiles in 3 columns, tiles 1 and 2 share a top with their neighbour and tile 3 (3 % 3 == 0)
  // must lie below tile 2; with 6 columns no later tile starts a row, so the four must stand side
  // by side.
  void expectColumns(UiHarness& ui, int count, int columns) {
    std::vector<QRectF> rects;
    for (int i = 0; i < count; ++i) {
      QQuickItem* tile = ui.lastShown(QStringLiteral("inventoryMenuItem%1").arg(i));
      ASSERT_NE(tile, nullptr) << "tile " << i;
      // Scene coordinates make the rectangles comparable even if the tiles sit in different
      // parents.
      rects.push_back(tile->mapRectToScene(QRectF(0, 0, tile->width(), tile->height())));
    }
    for (int i = 1; i < count; ++i) {
      if (i % columns == 0) {
        EXPECT_GT(rects[i].top(), rects[i - 1].bottom()) << "tile " << i << " starts a row";
      } else {
        EXPECT_EQ(rects[i].top(), rects[i - 1].top()) << "tile " << i;
        EXPECT_GT(rects[i].left(), rects[i - 1].right()) << "tile " << i;
      }
    }
  }
  void openFromHome(UiHarness& ui) {
    ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("menu_/inventory-menu"))));
    ASSERT_TRUE(openedRoute(QStringLiteral("/inventory-menu")));
    ASSERT_TRUE(ui.waitUntilSettled());
  }
};

TEST_P(InventoryMenu, TheHomeTileOpensTheStockMenuWithAFreshControllerEachTime) {
  const ScreenLayout& layout = GetParam();
  UiHarness ui;
  // The first picture is the home mid-load; the audit judges the stock menu from the home on.
  ASSERT_TRUE(ui.open(png("inventory-start"), layout.width, layout.height));
  auto* main = shop.showHome(ui);
  ASSERT_NE(main, nullptr);

  openFromHome(ui);
  EXPECT_NE(ui.findText(QStringLiteral("คลังสินค้า")), nullptr);
  for (const char* label : {"สินค้าสูญเสีย", "แปรสภาพสินค้า", "แพ็คสินค้า", "ประวัติ"})
    EXPECT_NE(ui.findText(QString::fromUtf8(label)), nullptr) << label;
  expectColumns(ui, 4, layout.landscape ? 6 : 3);
  auto* first = Dependencies::instance().find<InventoryController>();
  ASSERT_NE(first, nullptr);
  // Mode and categories are read only after the load has ended, since they depend on what it
  // brings.
  ASSERT_TRUE(QTest::qWaitFor([first] { return !first->isLoadingProduct(); }, 10000));
  EXPECT_TRUE(first->isPopularMode());
  EXPECT_FALSE(first->productCategoryList().isEmpty()) << "the home's catalogue, grouped";
  ui.capture(png("inventory-menu"));

  // Moves the controller off its starting mode, so that the last check can tell a fresh controller
  // from a kept one.
  first->setIsPopularMode(false);
  // A QPointer turns null when its object is destroyed. Comparing the old and new addresses would
  // prove nothing, as a new controller may be placed where the old one was.
  QPointer<InventoryController> gone(first);
  Router::instance().back();
  ASSERT_TRUE(openedRoute(QStringLiteral("/main")));
  // The wait keeps the event loop running, so a deletion put off to a later event still gets its
  // turn.
  ASSERT_TRUE(QTest::qWaitFor([&] { return gone.isNull(); }, 10000)) << "leaving the menu disposes its controller";
  EXPECT_FALSE(Dependencies::instance().isRegistered<InventoryController>());
  ASSERT_TRUE(ui.waitUntilSettled());

  openFromHome(ui);
  auto* second = Dependencies::instance().find<InventoryController>();
  ASSERT_NE(second, nullptr);
  // Checked on the second controller before its load is awaited: the index does not wait for data.
  EXPECT_EQ(second->selectedMenuIndex(), 0);
  EXPECT_TRUE(QTest::qWaitFor([second] { return !second->isLoadingProduct(); }, 10000));
  EXPECT_TRUE(second->isPopularMode()) << "the demo shop has bookmarks: a fresh controller starts on them";
}

INSTANTIATE_TEST_SUITE_P(Layouts, InventoryMenu, ::testing::ValuesIn(kPortraitAndLandscape),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantora::test::inventory_menu_test
