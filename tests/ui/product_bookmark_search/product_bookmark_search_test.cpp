// The material picker pushed on the real route over the home, with the app's own registrations and the
// simulator's demo shop, in both layouts: the home's catalogue by category, the search, and a tap that
// closes the picker with {"product": material}.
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
#include "app/modules/product_add/models/product.h"
#include "app/modules/product_bookmark_search/controllers/product_bookmark_search_controller.h"
#include "app/modules/main/controllers/main_controller.h"
#include "app/modules/weighing/controllers/weighing_controller.h"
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

namespace vantora::test {
namespace {

// Runs the picker from both ends: once opened by the test itself, which awaits the route's answer,
// and once opened by the weighing screen, which uses the answer for its bill. Both cases take the
// home controller's catalogue as the truth and pick the last material of its last category, so the
// search has to reach the end of the list. The tapped button is found by the material's name, and
// closing the picker returns to whichever route opened it.
class ProductBookmarkSearch : public SignedInScreens {
};

TEST_P(ProductBookmarkSearch, ShowsTheHomesCatalogueAndHandsBackTheTappedMaterial) {
  const ScreenLayout& layout = GetParam();
  UiHarness ui;
  // The first picture is the home mid-load; the audit judges the picker from the home on.
  ASSERT_TRUE(ui.open(png("product-bookmark-search-start"), layout.width, layout.height));
  auto* main = shop.showHome(ui);
  ASSERT_NE(main, nullptr);
  // A copy taken before the picker opens; the last check compares the home's list with it to show
  // that searching and picking changed nothing there.
  const QList<ProductCategory> catalogue = main->productCategories();
  ASSERT_FALSE(catalogue.isEmpty());

  // Both variables are declared before the task whose continuation refers to them, so they outlive
  // it. The flag tells a finished wait apart from an answer that is still an empty QVariant.
  bool answered = false;
  QVariant answer;
  auto opening = Router::instance().toNamed(QStringLiteral("/product-bookmark-search"));
  // The continuation runs when the picker's route is answered, so the test can go on driving the
  // screen meanwhile. The flag is set after the value, so whoever sees it true can read the
  // answer.
  auto waiting = std::move(opening).then([&](const QVariant& v) {
    answer = v;
    answered = true;
  });
  ASSERT_TRUE(openedRoute(QStringLiteral("/product-bookmark-search")));
  ASSERT_TRUE(ui.waitUntilSettled());
  auto* picker = Dependencies::instance().find<ProductBookmarkSearchController>();
  ASSERT_NE(picker, nullptr);
  // With nothing searched yet, the filter lets each category through.
  EXPECT_EQ(picker->filteredProductCategories().size(), catalogue.size());
  EXPECT_NE(ui.findText(QStringLiteral("สินค้าทั้งหมด")), nullptr);
  EXPECT_NE(ui.findText(catalogue.front().categoryName.value_or(QString())), nullptr);
  ui.capture(png("product-bookmark-search"));

  // The last material of the catalogue, searched by its name, then tapped.
  const Product wanted = catalogue.back().materialList.value_or(QList<Product>{}).back();
  const QString name = wanted.name.value_or(QString());
  // An empty name would match any material in the search and leave the button's object name
  // without its distinguishing end.
  ASSERT_FALSE(name.isEmpty());
  auto* field = qobject_cast<QQuickItem*>(ui.findObject(QStringLiteral("productSearchField")));
  ASSERT_NE(field, nullptr);
  // The text is set as a property instead of typed key by key, so the search must react to the
  // text changing, not to key events.
  field->setProperty("text", name);
  ASSERT_TRUE(QTest::qWaitFor([picker] { return picker->filteredProductCategories().size() >= 1; }, 5000));
  // Other materials may stay in the result as long as their names contain the searched text in
  // either case; a category without a material list counts as empty.
  for (const ProductCategory& c : picker->filteredProductCategories())
    for (const Product& p : c.materialList.value_or(QList<Product>{}))
      EXPECT_TRUE(p.name.value_or(QString()).contains(name, Qt::CaseInsensitive)) << p.name.value_or(QString()).toStdString();
  ASSERT_TRUE(ui.waitUntilSettled());
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("materialButton_") + name)));
  ASSERT_TRUE(QTest::qWaitFor([&answered] { return answered; }, 10000));
  ASSERT_TRUE(openedRoute(QStringLiteral("/main")));
  // An answer without the key gives an invalid QVariant here, which fails the conversion check
  // below instead of passing as a default Product.
  const QVariant product = answer.toMap().value(QStringLiteral("product"));
  ASSERT_TRUE(product.canConvert<Product>());
  EXPECT_EQ(product.value<Product>().name, wanted.name);
  // The id is compared as well as the name, since a name alone would not tell two materials called
  // the same apart.
  EXPECT_EQ(product.value<Product>().id, wanted.id);
  EXPECT_EQ(main->productCategories(), catalogue) << "the picker worked on copies";
}

INSTANTIATE_TEST_SUITE_P(Layouts, ProductBookmarkSearch, ::testing::ValuesIn(kPortraitAndLandscape),
                         [](const auto& info) { return std::string(info.param.name); });

// The picker's caller: the portrait weighing screen's "ทั้งหมด" of its material menu (the landscape layout
// shows every material in its own grid and pushes no picker). The picked material goes on the bill.
class WeighingMaterialPicker : public ProductBookmarkSearch {};

// Here the test holds no task for the answer: the weighing controller receives it, and the test
// sees only the product name that ends up there.
TEST_P(WeighingMaterialPicker, TheWeighingScreensAllButtonOpensThePickerAndThePickGoesOnTheBill) {
  const ScreenLayout& layout = GetParam();
  UiHarness ui;
  ASSERT_TRUE(ui.open(png("product-bookmark-search-weighing-start"), layout.width, layout.height));
  auto* main = shop.showHome(ui);
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("menu_/weighing"))));
  ASSERT_TRUE(openedRoute(QStringLiteral("/weighing")));
  ASSERT_TRUE(ui.waitUntilSettled());
  auto* weighing = Dependencies::instance().find<WeighingController>();
  ASSERT_NE(weighing, nullptr);
  // The material menu may already be open when the screen settles; a tap on the section is made
  // only when it is not.
  if (!ui.lastShown(QStringLiteral("materialPicker"))) ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("materialSection"))));
  QQuickItem* picker = ui.waitShown(QStringLiteral("materialPicker"));
  ASSERT_NE(picker, nullptr);
  QQuickItem* all = nullptr;
  // The search stays beneath the menu, so a "pickerAll" elsewhere on the screen is not taken. With
  // several matches the last one wins, and with none the pointer stays null for the check below.
  for (QQuickItem* item : picker->findChildren<QQuickItem*>(QStringLiteral("pickerAll"))) all = item;
  ASSERT_NE(all, nullptr);
  ASSERT_TRUE(ui.click(all));
  ASSERT_TRUE(openedRoute(QStringLiteral("/product-bookmark-search")));
  ASSERT_TRUE(ui.waitUntilSettled());
  ui.capture(png("product-bookmark-search-weighing"));

  const QList<ProductCategory> catalogue = main->productCategories();
  ASSERT_FALSE(catalogue.isEmpty());
  // back() needs a non-empty list, so this relies on the demo shop's last category having at least
  // one material.
  const Product wanted = catalogue.back().materialList.value_or(QList<Product>{}).back();
  const QString name = wanted.name.value_or(QString());
  auto* field = qobject_cast<QQuickItem*>(ui.findObject(QStringLiteral("productSearchField")));
  ASSERT_NE(field, nullptr);
  field->setProperty("text", name);
  ASSERT_TRUE(ui.waitUntilSettled());
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("materialButton_") + name)));
  ASSERT_TRUE(openedRoute(QStringLiteral("/weighing")));
  // The name is waited for instead of read at once, because the route being back does not prove
  // that the pick has been applied; a failure prints the text shown instead.
  ASSERT_TRUE(ui.waitUntil([&] { return weighing->productNameText() == name; })) << weighing->productNameText().toStdString();
}

// Only the first layout, the portrait one, is run. The separate fixture name is what allows this,
// as the cases of ProductBookmarkSearch are instantiated for both.
INSTANTIATE_TEST_SUITE_P(Portrait, WeighingMaterialPicker, ::testing::Values(kPortraitAndLandscape[0]),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantora::test
