// The deduction rules reached from the store menu after the manager's PIN, on the real routes with the
// app's own registrations and the simulator's demo shop, in both layouts: the list, the form of a new rule
// with its checks as the user types, the save that brings the list back with the new rule, and the
// read-only list offline.
#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <nlohmann/json.hpp>

#include "app/core/dependencies.h"
#include "app/core/router.h"
#include "app/middleware/api/task_runner.h"
#include "app/modules/deduct_weight_add_item/controllers/deduct_weight_add_controller.h"
#include "app/modules/deduct_weight_add_item/controllers/deduct_weight_add_item_controller.h"
#include "app/modules/main/controllers/main_controller.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/shared/repositories/offline_functionalities_repository.h"
#include "simulator/core/demo_shop.h"
#include "simulator/platform_simulator.h"
#include "support/signed_in_shop.h"
#include "support/ui_harness.h"
#include "ui/screen_geometry.h"
#include "ui/signed_in_screens.h"

namespace vantora::test {
namespace {

// Adds nothing to its base: the type exists so that these tests form a suite of their own, which
// the instantiation at the end runs once per layout. The signed-in shop, the simulator and the
// typing and route helpers are inherited, and GetParam() gives the layout's size.
class DeductWeightScreens : public SignedInScreens {
};

// Walks one session from the home to a saved rule. The list's controller is looked up once and
// used again after the form closes, so the test also relies on it staying alive while the form
// lies over the list.
TEST_P(DeductWeightScreens, TheStoreMenuLeadsThroughThePinToTheRulesAndANewRuleIsSaved) {
  const ScreenLayout& layout = GetParam();
  UiHarness ui;
  ASSERT_TRUE(ui.open(png("deduct-weight-add-start"), layout.width, layout.height));
  ASSERT_NE(shop.showHome(ui), nullptr);
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("menu_/setting"))));
  ASSERT_TRUE(openedRoute(QStringLiteral("/setting")));
  ASSERT_TRUE(ui.waitUntilSettled());
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("tile_/store"))));
  ASSERT_TRUE(openedRoute(QStringLiteral("/store")));
  ASSERT_TRUE(ui.waitUntilSettled());
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("tile_/deduct-weight-add"))));
  QQuickItem* pin = ui.waitShown(QStringLiteral("managerPinEntry"));
  ASSERT_NE(pin, nullptr);
  // Key events go to the window, which hands them to the item with focus; without this the PIN's
  // digits could land elsewhere and the route would not open.
  pin->forceActiveFocus();
  for (const char c : std::string(sim::demo::kManagerPin)) QTest::keyClick(&ui.view(), c);
  ASSERT_TRUE(openedRoute(QStringLiteral("/deduct-weight-add")));
  auto* list = Dependencies::instance().find<DeductWeightAddController>();
  ASSERT_NE(list, nullptr);
  // Both conditions are needed: an idle controller may have no rows yet, and rows alone could be
  // seen in the middle of a load. Four is the demo shop's own count, the base for the five
  // expected after the save.
  ASSERT_TRUE(ui.waitUntil([&] { return !list->isLoading() && list->rows().size() == 4; }));
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_NE(ui.findText(QStringLiteral("ความชื้น")), nullptr);
  EXPECT_NE(ui.findText(QStringLiteral("หัก น้ำหนัก 5.0 %")), nullptr);
  EXPECT_NE(ui.findText(QStringLiteral("หัก น้ำหนัก 0.5 กิโลกรัม")), nullptr);
  EXPECT_NE(ui.lastShown(QStringLiteral("deductAddButton")), nullptr);
  EXPECT_NE(ui.lastShown(QStringLiteral("deductEditMark0")), nullptr);
  EXPECT_EQ(ui.lastShown(QStringLiteral("offlineBanner")), nullptr);
  ui.capture(png("deduct-weight-add-list"));

  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("deductAddButton"))));
  ASSERT_TRUE(openedRoute(QStringLiteral("/deduct-weight-add-item")));
  ASSERT_TRUE(ui.waitUntilSettled());
  auto* form = Dependencies::instance().find<DeductWeightAddItemController>();
  ASSERT_NE(form, nullptr);
  EXPECT_NE(ui.findText(QStringLiteral("เพิ่มหักน้ำหนัก")), nullptr);
  EXPECT_NE(ui.lastShown(QStringLiteral("deductSaveButton")), nullptr);
  // A new rule has nothing to delete, so the form offers only the save.
  EXPECT_EQ(ui.lastShown(QStringLiteral("deductDeleteButton")), nullptr);
  ui.capture(png("deduct-weight-add-item-new"));

  // 150 percent: the limit's message as the user types; a letter after the digits is dropped.
  type(ui, QStringLiteral("deductNameField"), QStringLiteral("Bag"));
  // No type has been chosen yet, so the form starts by percent: the x is dropped, 150 is checked
  // against 99, and the form turns invalid although the name is filled in.
  type(ui, QStringLiteral("deductVolumeField"), QStringLiteral("150x"));
  EXPECT_EQ(form->volume(), QStringLiteral("150"));
  EXPECT_EQ(textOf(ui, QStringLiteral("deductVolumeMessage")), QStringLiteral("หักตามเปอร์เซ็นต์ ได้ไม่เกิน 99"));
  EXPECT_FALSE(form->isFormValid());
  ui.capture(png("deduct-weight-add-item-error"));

  // By weight 150 passes; the save brings back the list, read again with the new rule.
  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("deductTypeVolume"))));
  // Nothing is typed again: the same 150 is judged anew by the chosen type, so the change of type
  // alone must make the form valid.
  ASSERT_TRUE(ui.waitUntil([&] { return form->isFormValid(); }));
  EXPECT_EQ(form->volumeMessage(), QString());
  EXPECT_EQ(ui.lastShown(QStringLiteral("deductVolumeMessage")), nullptr);
  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("deductSaveButton"))));
  ASSERT_TRUE(openedRoute(QStringLiteral("/deduct-weight-add")));
  // Waits for the reload and not just for the route, since the old four rows may still be there
  // when the list comes back.
  ASSERT_TRUE(ui.waitUntil([&] { return !list->isLoading() && list->rows().size() == 5; }));
  // The new rule is expected last. Comparing the volume with == is exact here, as 150 has an exact
  // double value.
  EXPECT_EQ(list->deductWeightList().back().name, QStringLiteral("Bag"));
  EXPECT_EQ(list->deductWeightList().back().volume, 150.0);
  // The home offers the custom entry and the five.
  EXPECT_TRUE(ui.waitUntil([] { return require<IShopSession>().weighingDeductions().size() == 6; }));
  EXPECT_TRUE(ui.qmlWarnings().isEmpty()) << ui.qmlWarnings().join(QLatin1Char('\n')).toStdString();
}

// Switches the shop offline after the home has loaded, then opens the list by its route, without
// the menu or the PIN.
TEST_P(DeductWeightScreens, OfflineTheListIsTheHomesAndReadOnly) {
  const ScreenLayout& layout = GetParam();
  UiHarness ui;
  ASSERT_TRUE(ui.open(png("deduct-weight-add-offline-start"), layout.width, layout.height));
  ASSERT_NE(shop.showHome(ui), nullptr);
  auto store = OfflineFunctionalitiesRepository::getCurrentRepository();
  ASSERT_NE(store, nullptr);
  // Awaited, so that the switch is stored before the home is told to read it again.
  await(store->setOfflineModeEnabled(true));
  // The home reads the store's switch again, as after its own offline-mode change.
  require<IShopSession>().prepareOfflineModeListener(store);
  // The list must not open before the session knows it is offline, or it could load as if online.
  ASSERT_TRUE(ui.waitUntil([&] { return require<IShopSession>().isOfflineModeEnabled(); }));
  // Taken after the home's own loading and before the list opens, so that any later difference
  // comes from the list.
  const int loads = int(sim.journalFor(QStringLiteral("/kivra/deduction/getAllDeduction")).size());

  Router::instance().push(QStringLiteral("/deduct-weight-add"));
  ASSERT_TRUE(openedRoute(QStringLiteral("/deduct-weight-add")));
  auto* list = Dependencies::instance().find<DeductWeightAddController>();
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(ui.waitUntil([&] { return !list->isLoading() && list->rows().size() == 4; }));
  ASSERT_TRUE(ui.waitUntilSettled());
  // The home's deductions hold a custom entry besides the rules, six for five rules in the test
  // above; the list must leave it out and show the four rules alone.
  EXPECT_EQ(ui.findText(QStringLiteral("กำหนดเอง")), nullptr);
  EXPECT_NE(ui.lastShown(QStringLiteral("offlineBanner")), nullptr);
  EXPECT_EQ(ui.lastShown(QStringLiteral("deductAddButton")), nullptr);
  EXPECT_EQ(ui.lastShown(QStringLiteral("deductEditMark0")), nullptr);
  // An unchanged count shows that the rows came from what the home already held, with no new
  // request to the platform.
  EXPECT_EQ(int(sim.journalFor(QStringLiteral("/kivra/deduction/getAllDeduction")).size()), loads);
  ui.capture(png("deduct-weight-add-offline"));

  // A card opens the form read-only, without its buttons.
  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("deductCard0"))));
  ASSERT_TRUE(openedRoute(QStringLiteral("/deduct-weight-add-item")));
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_EQ(ui.lastShown(QStringLiteral("deductFooter")), nullptr);
  QQuickItem* name = ui.lastShown(QStringLiteral("deductNameField"));
  ASSERT_NE(name, nullptr);
  // The field is still shown with its value; read-only means disabled here, not hidden.
  EXPECT_FALSE(name->isEnabled());
  EXPECT_EQ(name->property("text").toString(), QStringLiteral("ความชื้น"));
  EXPECT_TRUE(ui.qmlWarnings().isEmpty()) << ui.qmlWarnings().join(QLatin1Char('\n')).toStdString();
}

// Each test runs once for each layout, with the layout's name as the suffix of the test's name.
// GoogleTest needs these suffixes to be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Layouts, DeductWeightScreens, ::testing::ValuesIn(kPortraitAndLandscape),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantora::test
