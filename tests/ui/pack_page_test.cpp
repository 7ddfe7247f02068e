// The pack page in a real window, from the app's own routes over the simulator's demo shop, in both
// layouts: a sell weigh-in of a material with packs, the weighing screen's pack field opening
// "/pack_weighing" over the same controller, back without a change, then a choice committed.
#include <gtest/gtest.h>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include "app/core/dependencies.h"
#include "app/core/router.h"
#include "app/modules/main/controllers/main_controller.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/modules/weighing/controllers/weighing_controller.h"
#include "simulator/platform_simulator.h"
#include "support/signed_in_shop.h"
#include "support/ui_harness.h"
#include "screen_geometry.h"
#include "signed_in_screens.h"

namespace vantora::test::pack_page_test {
namespace {

// One long case walks a sell weigh-in through the app's routes, with pack rows put straight into
// the simulator's storage before the weighing page loads them. The controller found on "/weighing"
// is kept as w and compared by address after the route changes, because the pack page must work on
// that same object. Ticks on the pack page are temporary: going back drops them, and the select
// button commits them. The case takes both ways in turn and reads the totals after each. This
// helper turns the Thai literals into QString.
QString u8(const char* text) { return QString::fromUtf8(text); }

class PackPage : public SignedInScreens {
 protected:
  // The route is waited for first, and settling is skipped if it never came. Settling matters
  // before a click or picture, as pages slide in and out.
  static bool onRoute(UiHarness& ui, const char* route) {
    return openedRoute(QString::fromLatin1(route)) && ui.waitUntilSettled();
  }
};

TEST_P(PackPage, TheWeighingScreensPackFieldOpensThePageOverTheSameController) {
  const ScreenLayout& layout = GetParam();
  UiHarness ui;
  ASSERT_TRUE(ui.open(png("pack-start"), layout.width, layout.height));
  ASSERT_TRUE(ui.waitUntil([] { return Router::instance().currentRoute() == QStringLiteral("/main"); }));
  auto* home = Dependencies::instance().find<MainController>();
  ASSERT_NE(home, nullptr);
  // Both conditions are needed: while the gate is pending the dialog may be hidden and still come
  // up.
  ASSERT_TRUE(QTest::qWaitFor([home] { return !home->loadingDialogVisible() && !home->isLoadingGatePending(); }, 20000));
  // The controller's flags do not prove that the dialog has left the screen, so its text has to be
  // gone too before anything is clicked.
  ASSERT_TRUE(QTest::qWaitFor([&ui] { return ui.findText(u8("กรุณารอสักครู่")) == nullptr; }, 10000));
  ASSERT_TRUE(ui.waitUntilSettled());

  IShopSession& session = Dependencies::instance().require<IShopSession>();
  ASSERT_FALSE(session.productCategories().isEmpty());
  // Starts without an id and takes the first material of the first category that has any. If no
  // category does, the id check after the loop stops the case.
  Product material;
  for (const auto& category : session.productCategories())
    if (category.materialList && !category.materialList->isEmpty()) {
      material = category.materialList->front();
      break;
    }
  ASSERT_TRUE(material.id);
  // The material's packs as the stock screens leave them: two sellable, one pending, one sold.
  const qint64 created = 1715000000000;
  // Inserted before "/weighing" opens, so the page's load finds them. The lower-case "active" is
  // on purpose part of the data: that pack must be offered and chosen like the upper-case one.
  // Each insert has to report exactly one row.
  for (const auto& [type, volume, status, remark] :
       std::initializer_list<std::tuple<const char*, double, const char*, const char*>>{
           {"SACK", 1000.0, "ACTIVE", "กองหน้าร้าน"}, {"BIG_BAG", 234.5, "active", ""},
           {"PALLET", 50.0, "PENDING", "รอรถ"}, {"BUNDLED", 20.0, "SOLD", ""}})
    ASSERT_EQ(sim.storage().execute("INSERT INTO sim_stock_packs (branch_id, material_id, type, volume, status, remark, created_at)"
                                    " VALUES (1, ?, ?, ?, ?, ?, ?)",
                                    {*material.id, QString::fromLatin1(type), volume, QString::fromLatin1(status),
                                     QString::fromUtf8(remark), created}),
              1);

  // A weigh-in as the in/out list's add button opens it, switched to selling.
  session.setWeighingType(ReportWeighType::IN);
  Router::instance().push(QStringLiteral("/weighing"), QVariantMap{{QStringLiteral("isDeductRequire"), true}});
  ASSERT_TRUE(onRoute(ui, "/weighing"));
  auto* w = Dependencies::instance().find<WeighingController>();
  ASSERT_NE(w, nullptr);
  // The two layouts name their switch differently, as they do the pack field below.
  ASSERT_TRUE(ui.click(ui.waitShown(QString::fromLatin1(layout.landscape ? "scaleBuySellSwitch" : "buySellSwitch"))));
  ASSERT_TRUE(ui.waitUntil([w] { return w->isSellingMode(); }));
  w->selectMaterialFromHotMenu(material);
  // Four rows were stored and the sold one is left out, so three remain. Whatever its name
  // suggests, isInventoryPackLoaded has to be false for the wait to end.
  ASSERT_TRUE(ui.waitUntil([w] { return w->packProducts().size() == 3 && !w->isInventoryPackLoaded(); }));
  ASSERT_TRUE(ui.waitUntilSettled());

  QQuickItem* field = ui.waitShown(QString::fromLatin1(layout.landscape ? "packCard" : "packRow"));
  ASSERT_NE(field, nullptr);
  ui.capture(png("weighing-pack-field"));
  ASSERT_TRUE(ui.click(field));
  ASSERT_TRUE(onRoute(ui, "/pack_weighing")) << Router::instance().currentRoute().toStdString() << " " << field->isVisible();
  // The whole stack is compared: "/weighing" must stay beneath the pack page, or going back would
  // not return to the same weigh-in.
  EXPECT_EQ(Router::instance().stack(), (QStringList{QStringLiteral("/main"), QStringLiteral("/weighing"), QStringLiteral("/pack_weighing")}));
  EXPECT_EQ(Dependencies::instance().find<WeighingController>(), w);
  ASSERT_NE(ui.waitShown(QStringLiteral("WeighingPackPage")), nullptr);
  // Rows count from zero, so this is the last of the three; once it is shown the texts can be
  // checked.
  ASSERT_NE(ui.waitShown(QStringLiteral("packRow_2")), nullptr);
  EXPECT_NE(ui.findText(u8("เลือกแพ็ค ") + material.name.value_or(QString())), nullptr);
  EXPECT_NE(ui.findText(u8("1,000 กิโลกรัม")), nullptr);
  EXPECT_NE(ui.findText(u8("234.5 กิโลกรัม")), nullptr);
  // The stored creation time, 1715000000000 ms since the epoch, falls on 6 May 2024, and 2024 +
  // 543 = 2567.
  EXPECT_NE(ui.findText(u8("6/05/2567")), nullptr);
  EXPECT_EQ(ui.findText(u8("20 กิโลกรัม")), nullptr) << "a sold pack is not offered";

  // Ticks, then back: nothing committed, the controller kept.
  ASSERT_TRUE(ui.click(ui.findObject(QStringLiteral("packTick_0"))));
  // The tick lands in the controller's temporary choice first, which is what makes the empty
  // committed list after going back a real check.
  ASSERT_TRUE(ui.waitUntil([w] { return w->hasTickedTempPack(); }));
  Router::instance().back();
  ASSERT_TRUE(onRoute(ui, "/weighing"));
  EXPECT_EQ(Dependencies::instance().find<WeighingController>(), w);
  EXPECT_TRUE(w->getCheckedPackProductIds().isEmpty());
  EXPECT_EQ(w->packTotalText(), QStringLiteral("0.00"));

  // Again: the page starts from the committed choice; the pending pack does not toggle; select commits.
  ASSERT_TRUE(ui.click(ui.waitShown(QString::fromLatin1(layout.landscape ? "packCard" : "packRow"))));
  ASSERT_TRUE(onRoute(ui, "/pack_weighing"));
  ASSERT_NE(ui.waitShown(QStringLiteral("packRow_2")), nullptr);
  // The tick from the first visit must not survive, or the next click on the same row would clear
  // it instead of setting it.
  EXPECT_FALSE(w->hasTickedTempPack());
  ASSERT_TRUE(ui.click(ui.findObject(QStringLiteral("packTick_0"))));
  ASSERT_TRUE(ui.click(ui.findObject(QStringLiteral("packTick_1"))));
  ASSERT_TRUE(ui.click(ui.findObject(QStringLiteral("packTick_2"))));
  // Gives the click on the pending pack, row 2, time to take effect before checking that it had
  // none.
  ASSERT_TRUE(ui.waitForFrame());
  EXPECT_EQ(w->packPageRows().at(2).checked, false);
  ui.capture(png("pack_weighing-three-packs"));
  ASSERT_TRUE(ui.click(ui.findObject(QStringLiteral("packSelectButton"))));
  ASSERT_TRUE(onRoute(ui, "/weighing"));
  // 1000 + 234.5 = 1234.5, shown with two decimals. Had the pending pack's 50 been counted, it
  // would read 1,284.50.
  EXPECT_EQ(w->packTotalText(), QStringLiteral("1,234.50"));
  EXPECT_EQ(w->getCheckedPackProductIds().size(), 2);
  // Each layout has its own text for the field. The start must be the total, and the whole text is
  // then looked for on screen.
  const QString shown = layout.landscape ? w->packFieldText() : w->packRowText();
  EXPECT_TRUE(shown.startsWith(QStringLiteral("1,234.50"))) << shown.toStdString();
  EXPECT_NE(ui.findText(shown), nullptr);
  ASSERT_TRUE(ui.waitUntilSettled());  // the pack page's slide-out would be in the picture
  ui.capture(png("weighing-pack-chosen"));
  EXPECT_TRUE(ui.qmlWarnings().isEmpty()) << ui.qmlWarnings().join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Layouts, PackPage, ::testing::ValuesIn(kPortraitAndLandscape),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantora::test::pack_page_test
