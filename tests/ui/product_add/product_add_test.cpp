// The materials kept on this computer, pushed by name over the home (no menu opens them), with the app's
// own registrations, in both layouts: the empty list, the form of a new material, and the list read again
// with it after the save.
#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <nlohmann/json.hpp>

#include "app/core/dependencies.h"
#include "app/core/json.h"
#include "app/core/router.h"
#include "app/middleware/api/task_runner.h"
#include "app/modules/product_add_item/controllers/product_add_controller.h"
#include "app/modules/product_add/services/local_products.h"
#include "app/modules/product_add_item/controllers/product_add_item_controller.h"
#include "app/shared/repositories/key_value_container.h"
#include "simulator/platform_simulator.h"
#include "support/signed_in_shop.h"
#include "support/ui_harness.h"
#include "ui/screen_geometry.h"
#include "ui/signed_in_screens.h"

namespace vantora::test {
namespace {

// Walks one case through the list and form routes by real clicks and typing, looking at the
// screen, the controllers behind it and the JSON left in the default container. The save on the
// form writes the entry under LocalProducts::kKey, and the list then picks it up on its own, with
// no reload asked for by the test. Since that container is shared by both layouts, the key has to
// be gone before the list route is pushed.
class ProductAdd : public SignedInScreens {
};

TEST_P(ProductAdd, TheEmptyListOpensTheFormAndShowsTheSavedMaterial) {
  const ScreenLayout& layout = GetParam();
  UiHarness ui;
  ASSERT_TRUE(ui.open(png("product-add-start"), layout.width, layout.height));
  ASSERT_NE(shop.showHome(ui), nullptr);
  // The default container lives for the whole run: the key an earlier case made is removed.
  ASSERT_TRUE(await(KeyValueContainer::defaultContainer().remove(LocalProducts::kKey)));
  // An absent key, not merely an empty array, is the starting state; it also makes the single
  // stored entry at the end provable as this case's own.
  ASSERT_FALSE(KeyValueContainer::defaultContainer().read(LocalProducts::kKey).has_value());

  Router::instance().push(QStringLiteral("/product-add"));
  ASSERT_TRUE(openedRoute(QStringLiteral("/product-add")));
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_NE(ui.findText(QStringLiteral("รายการสินค้า")), nullptr);
  EXPECT_NE(ui.findText(QStringLiteral("ไม่มีข้อมูล")), nullptr);
  ui.capture(png("product-add-empty"));

  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("productAddEmptyButton"))));
  ASSERT_TRUE(openedRoute(QStringLiteral("/product-add-item")));
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_NE(ui.findText(QStringLiteral("รหัสสินค้า 00000")), nullptr);
  // A material that has not been saved yet offers no delete button.
  EXPECT_EQ(ui.lastShown(QStringLiteral("productDeleteButton")), nullptr);
  type(ui, QStringLiteral("productNameField"), QStringLiteral("Copper"));
  // The second dot is dropped and the digits after it are kept: "25.5.1" becomes "25.51", which is
  // also the price expected in the container after the save.
  type(ui, QStringLiteral("productPriceField"), QStringLiteral("25.5.1"));
  auto* form = Dependencies::instance().find<ProductAddItemController>();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->price(), QStringLiteral("25.51"));
  ui.capture(png("product-add-item"));

  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("productSaveButton"))));
  ASSERT_TRUE(openedRoute(QStringLiteral("/product-add")));
  auto* list = Dependencies::instance().find<ProductAddController>();
  ASSERT_NE(list, nullptr);
  // The route alone does not prove that the list was read again, so the wait needs both the end of
  // loading and the new name.
  ASSERT_TRUE(ui.waitUntil([&] { return !list->isLoading() && list->names() == QStringList{QStringLiteral("Copper")}; }));
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_NE(ui.findText(QStringLiteral("ชื่อสินค้า Copper")), nullptr);
  const StoredJson stored = KeyValueContainer::defaultContainer().read(LocalProducts::kKey);
  ASSERT_TRUE(stored.has_value());
  ASSERT_EQ(stored->size(), 1u);
  // The price is stored as a JSON number, and the comparison is exact, without a tolerance.
  EXPECT_EQ((*stored)[0]["price"].get<double>(), 25.51);
  ui.capture(png("product-add"));
  EXPECT_TRUE(ui.qmlWarnings().isEmpty()) << ui.qmlWarnings().join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Layouts, ProductAdd, ::testing::ValuesIn(kPortraitAndLandscape),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantora::test
