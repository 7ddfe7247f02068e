// The manual bill in the landscape layout, reached from the home's tile on the real route with the app's
// own registrations and the simulator's demo shop: the section cards and the hot menus, typed items saved
// from the footer (layout C, then B), "Previous item" into layout A and back, selling with its truck card,
// the customer pad's unmatched digits, the packs of a sale, the item switcher, the pictures that open the
// viewer, the camera menu; and the portrait layout that stays the material grid.
#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QCoro/QCoroTask>
#include <nlohmann/json.hpp>

#include "app/core/json.h"

#include "app/core/dependencies.h"
#include "app/core/router.h"
#include "app/modules/weighing_manual_product_search/controllers/weighing_manual_product_search_controller.h"
#include "app/modules/weighing_manual_product_search/controllers/weighing_manual_product_search_landscape_controller.h"
#include "app/modules/weighing/controllers/weighing_cameras.h"
#include "app/shared/repositories/camera_tools_repository.h"
#include "app/shared/repositories/settings_repository.h"
#include "app/shared/utils/windows_rtsp_camera.h"
#include "support/rtsp_sim.h"
#include "support/signed_in_shop.h"
#include "support/ui_harness.h"
#include "ui/screen_geometry.h"
#include "ui/signed_in_screens.h"

namespace vantora::test::manual_bill_landscape_test {
namespace {

// Thai labels and object names stand in the source as UTF-8 bytes, so they are decoded here. With
// the parenthesis this is an ordinary call, not the u8"" literal prefix.
QString u8(const char* text) { return QString::fromUtf8(text); }

// The first visible item below `root` whose objectName starts with `prefix`.
QQuickItem* firstShownWithPrefix(QQuickItem* root, const QString& prefix) {
  // The walk is depth first in childItems order, so "first" means first in the item tree, which
  // need not be the topmost or leftmost item on screen. A null root gives null.
  if (!root) return nullptr;
  for (QQuickItem* child : root->childItems()) {
    // A hidden child is skipped with everything below it, so a match inside a closed menu is not
    // returned.
    if (!child->isVisible()) continue;
    // A match needs a real size because callers click the result. A matching item of zero width or
    // height is passed over, but its children are still searched.
    if (child->objectName().startsWith(prefix) && child->width() > 0 && child->height() > 0) return child;
    if (QQuickItem* found = firstShownWithPrefix(child, prefix)) return found;
  }
  return nullptr;
}

using Screen = WeighingManualProductSearchLandscapeController;

// Shared steps for both suites. openBill reports failure by returning null, which each test
// asserts on. The void helpers use ASSERT macros, which record a fatal failure and leave only the
// helper itself.
class ManualLandscape : public SignedInScreens {
 protected:
  // The home's manual tile; the weighing side of the route once its landscape body is on screen.
  Screen* openBill(UiHarness& ui, bool photos = false) {
    // Photos at weighing would need a connected camera before any save; the shop takes none unless asked.
    QCoro::waitFor(SettingsRepository::instance(QStringLiteral("1"))->setCameraEnabledOnWeigh(photos));
    // The photo setting is already stored at this point, because waitFor blocks until the write is
    // done. From here each step must succeed before the next is tried, and the first failure
    // returns null.
    if (!shop.showHome(ui)) return nullptr;
    if (!ui.click(ui.waitShown(QStringLiteral("menu_/weighing-manual-product-search")))) return nullptr;
    if (!openedRoute(QStringLiteral("/weighing-manual-product-search"))) return nullptr;
    if (!ui.waitShown(QStringLiteral("manualLandscapeView"))) return nullptr;
    // The lookup comes after the landscape view is on screen, and the result is handed out only
    // once the screen has settled, so a non-null side means the page is ready for clicks. The
    // pointer is borrowed from the container; tests must not delete it.
    auto* side = Dependencies::instance().find<Screen>();
    if (!side || !ui.waitUntilSettled()) return nullptr;
    return side;
  }
  // Picks the first material of the open material menu.
  void pickMaterial(UiHarness& ui, Screen& side) {
    // The material menu may already be open, as it is on a new bill. The field is clicked only
    // when its section is not the highlighted one, so the helper works from either state.
    if (!side.highlightProductSection()) ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("productField"))));
    ASSERT_TRUE(ui.waitUntil(
        [&ui] { return firstShownWithPrefix(ui.view().contentItem(), QStringLiteral("materialTile_")) != nullptr; }));
    // The tile is looked up again for the click instead of being carried out of the wait, so no
    // item pointer is held while the event loop runs.
    ASSERT_TRUE(ui.click(firstShownWithPrefix(ui.view().contentItem(), QStringLiteral("materialTile_"))));
    // The click is finished only when the current item carries a material id. The item itself may
    // be null while waiting, hence the check before materialId is read.
    ASSERT_TRUE(ui.waitUntil(
        [&side] { return side.currentWeighingItem() && side.currentWeighingItem()->materialId.has_value(); }));
  }
  // Picks the first material of the open material menu, opens the weight menu and types `keys`.
  void pickAndType(UiHarness& ui, Screen& side, const std::vector<const char*>& keys) {
    pickMaterial(ui, side);
    // An ASSERT that fails inside pickMaterial returns from pickMaterial alone. Without this check
    // the typing would go on with no material picked.
    if (::testing::Test::HasFatalFailure()) return;
    // Picking a material can already move the highlight to the weight section, so the button is
    // clicked only when that has not happened.
    if (!side.highlightScaleSection()) ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("manualWeighingButton"))));
    ASSERT_NE(ui.waitShown(QStringLiteral("weightHotMenu")), nullptr);
    // Each key is the objectName of a pad button, pressed in order. Digits in a row form one
    // number, while weightKeyPlus starts another term.
    for (const char* key : keys) ASSERT_TRUE(ui.click(ui.waitShown(QString::fromLatin1(key))));
    // Callers click a footer save button straight after this helper, so it returns only once
    // saving is enabled.
    ASSERT_TRUE(ui.waitUntil([&side] { return side.isManualSaveEnabled(); }));
  }

 public:
  // Public because the suite's instantiation at namespace scope reads it, which a protected member
  // would not allow. The tests pass the same 1280 by 720 to ui.open as literals, so a change of
  // size has to be made in both places.
  static constexpr ScreenLayout kLandscape{"landscape", 1280, 720, true};
};

// Empty on purpose: googletest ties parameters to the suite name, so a fixture of its own lets
// these tests run with the landscape layout and ManualPortraitStays with the portrait one.
class ManualLandscapeScreens : public ManualLandscape {};

TEST_P(ManualLandscapeScreens, TwoTypedItemsTurnTheFooterFromCToBAndPreviousItemToA) {
  UiHarness ui;
  ASSERT_TRUE(ui.open(png("weighing-manual-product-search-landscape-start"), 1280, 720));
  Screen* side = openBill(ui);
  ASSERT_NE(side, nullptr);
  // Two controllers are watched side by side. The landscape one also counts the new, still unsaved
  // item, the bill one only the saved items, so after one save they read 2 and 1, after two saves
  // 3 and 2.
  auto* bill = Dependencies::instance().find<WeighingManualProductSearchController>();
  ASSERT_NE(bill, nullptr);

  // A new bill: the single save, disabled at 0 kg; the material menu is the open one.
  QQuickItem* save = ui.waitShown(QStringLiteral("manualFooterSave"));
  ASSERT_NE(save, nullptr);
  EXPECT_FALSE(save->property("active").toBool());
  EXPECT_NE(ui.findText(u8("บันทึกรายการ")), nullptr);
  EXPECT_EQ(ui.lastShown(QStringLiteral("manualCategoryList")), nullptr) << "no portrait grid";
  EXPECT_EQ(ui.lastShown(QStringLiteral("truckCard")), nullptr) << "buying: no truck card";
  ASSERT_NE(ui.waitShown(QStringLiteral("productHotMenu")), nullptr);
  ASSERT_TRUE(ui.waitUntilSettled());
  ui.capture(png("weighing-manual-product-search-c"));

  // 1, 2, "+", 3: 15 kg in the weight box; the pad's display holds the terms.
  pickAndType(ui, *side, {"weightKey_1", "weightKey_2", "weightKeyPlus", "weightKey_3"});
  // The pad adds its terms: 1 and 2 make 12, and 12 + 3 = 15.
  EXPECT_DOUBLE_EQ(side->userInputWeight(), 15.0);
  EXPECT_EQ(textOf(ui, QStringLiteral("manualWeightValue")), QStringLiteral("15"));
  ASSERT_TRUE(ui.waitUntilSettled());
  ui.capture(QStringLiteral("weighing-manual-product-search-landscape-pad"));
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("manualFooterSave"))));
  ASSERT_TRUE(ui.waitUntil([side, bill] { return side->weighingItemCount() == 2 && bill->itemCount() == 1; }));

  // Layout B: previous item, save the item at 2, generate bill (1).
  ASSERT_NE(ui.waitShown(QStringLiteral("manualFooterSaveAt")), nullptr);
  // The button names the number of the item about to be saved, 2, while the bill button beside it
  // counts the one item already saved.
  EXPECT_NE(ui.findText(u8("บันทึกรายการที่ 2")), nullptr);
  EXPECT_NE(ui.findText(u8("ออกบิล (1)")), nullptr);
  EXPECT_EQ(ui.lastShown(QStringLiteral("manualBuySellSwitch")), nullptr) << "hidden after the first saved item";
  // No plus key this time, so 2 and 0 join into 20. The same first tile is picked again, which
  // gives both items the same unit price for the total checked below.
  pickAndType(ui, *side, {"weightKey_2", "weightKey_0"});
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("manualFooterSaveAt"))));
  ASSERT_TRUE(ui.waitUntil([side, bill] { return side->weighingItemCount() == 3 && bill->itemCount() == 2; }));
  // The simulator's own table is read as well, so the test proves that both lines reached the
  // shop's storage and not just the counters in the app.
  EXPECT_EQ(sim.storage().queryRows("SELECT id FROM sim_bill_lines WHERE deleted = 0").size(), 2u);
  ASSERT_NE(ui.waitShown(QStringLiteral("manualFooterGenerateBill")), nullptr);
  EXPECT_NE(ui.findText(u8("ออกบิล (2)")), nullptr);
  ASSERT_TRUE(ui.waitUntilSettled());
  ui.capture(png("weighing-manual-product-search-b"));

  // Previous item: item 2 is current, the item switcher is open, layout A (back, delete item).
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("manualFooterPrevious"))));
  ASSERT_NE(ui.waitShown(QStringLiteral("manualFooterBack")), nullptr);
  ASSERT_NE(ui.waitShown(QStringLiteral("manualFooterDelete")), nullptr);
  // Item numbers start at 1. With two items saved the new one is number 3, so one step back lands
  // on 2.
  EXPECT_EQ(side->currentWeighingItemIndex(), 2);
  ASSERT_NE(ui.waitShown(QStringLiteral("indexHotMenu")), nullptr);
  EXPECT_EQ(textOf(ui, QStringLiteral("manualWeightValue")), QStringLiteral("20")) << "item 2's weigh-in";
  // 15 × 285 + 20 × 285, grouped as the switcher's figures are.
  EXPECT_EQ(textOf(ui, QStringLiteral("indexTotalAmount")), QStringLiteral("9,975.00"));
  ASSERT_TRUE(ui.waitUntilSettled());
  ui.capture(png("weighing-manual-product-search-a"));

  // Back without a change: no question, the new item again.
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("manualFooterBack"))));
  ASSERT_NE(ui.waitShown(QStringLiteral("manualFooterSaveAt")), nullptr);
  // Number 3 is the unsaved item that was current before "Previous item" was pressed, and leaving
  // layout A also ends the editing mode.
  EXPECT_EQ(side->currentWeighingItemIndex(), 3);
  EXPECT_FALSE(side->isCurrentlyOneTimedEditingMode());
}

TEST_P(ManualLandscapeScreens, SellingShowsTheTruckCardAndUnmatchedCustomerDigitsRingTheCard) {
  UiHarness ui;
  ASSERT_TRUE(ui.open(png("weighing-manual-product-search-landscape-sell-start"), 1280, 720));
  Screen* side = openBill(ui);
  ASSERT_NE(side, nullptr);
  auto* bill = Dependencies::instance().find<WeighingManualProductSearchController>();
  // The rest of the test depends on this permission, so a user who cannot sell stops it here with
  // a clear message instead of at a missing switch.
  ASSERT_TRUE(side->isSellModeEnable()) << "the demo's device user sells";
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("manualBuySellSwitch"))));
  // The mode is held by both controllers, and the switch has taken effect only when the two agree.
  ASSERT_TRUE(ui.waitUntil([side, bill] { return side->isSellingMode() && bill->isSellingMode(); }));
  ASSERT_NE(ui.waitShown(QStringLiteral("truckCard")), nullptr);
  EXPECT_NE(ui.findText(u8("เลือกรถบรรทุก*")), nullptr);
  EXPECT_NE(ui.findText(u8("ระบุผู้ซื้อ*")), nullptr) << "selling in truck mode asks for a buyer";
  EXPECT_EQ(ui.lastShown(QStringLiteral("qcFlagBox")), nullptr) << "no QC flag when selling";

  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("customerCard"))));
  ASSERT_NE(ui.waitShown(QStringLiteral("customerHotMenu")), nullptr);
  for (const char* key : {"padKey9", "padKey9", "padKey9"}) ASSERT_TRUE(ui.click(ui.waitShown(QString::fromLatin1(key))));
  // No customer matches 999, so the card goes into its error state. The typed digits stay on the
  // card, as the next check shows, instead of being cleared.
  ASSERT_TRUE(ui.waitUntil([side] { return side->isCustomerCardError(); }));
  EXPECT_EQ(textOf(ui, QStringLiteral("customerCard_text")), QStringLiteral("999"));
  ASSERT_TRUE(ui.waitUntilSettled());
  ui.capture(QStringLiteral("weighing-manual-product-search-landscape-sell"));
}

TEST_P(ManualLandscapeScreens, ASaleListsTheMaterialsPacksWithTheirIconsAndACheckedPackIsTheWeight) {
  // Three packs of every material of the shop: a sack, one of a type the app does not know, one pending.
  for (const auto& row : sim.storage().queryRows("SELECT id FROM catalogue_materials WHERE branch_id = 1")) {
    // pickMaterial takes whichever tile comes first, so every material of the branch gets the
    // packs and the test does not depend on the order of the grid.
    const qint64 material = row["id"].get<qint64>();
    for (const auto& [type, volume, status] : std::vector<std::tuple<const char*, double, const char*>>{
             {"SACK", 1250.5, "ACTIVE"}, {"NO_SUCH_TYPE", 12.0, "ACTIVE"}, {"BIG_BAG", 4.0, "PENDING"}}) {
      // The four bound values follow the order of the question marks: material, type, volume,
      // status. Branch and creation time are fixed in the statement. Each insert must report
      // exactly one row, or the test ends before any window is opened.
      ASSERT_EQ(sim.storage().execute("INSERT INTO sim_stock_packs (branch_id, material_id, type, volume, status, created_at)"
                                      " VALUES (1, ?, ?, ?, ?, 1715000000000)",
                                      {material, QString::fromLatin1(type), volume, QString::fromLatin1(status)}),
                1);
    }
  }
  UiHarness ui;
  ASSERT_TRUE(ui.open(png("weighing-manual-product-search-packs-start"), 1280, 720));
  Screen* side = openBill(ui);
  ASSERT_NE(side, nullptr);
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("manualBuySellSwitch"))));
  ASSERT_TRUE(ui.waitUntil([side] { return side->isSellingMode(); }));
  // The wide truck picture stands taller than the customer's on this wide screen.
  QQuickItem* truck = ui.waitShown(QStringLiteral("truckCard_avatar"));
  QQuickItem* customer = ui.waitShown(QStringLiteral("customerCard_avatar"));
  // Both pointers are checked first because the next line reads their heights.
  ASSERT_TRUE(truck && customer);
  // The truck picture must be more than a fifth taller: beside a customer picture of 50 it would
  // have to exceed 60.
  EXPECT_GT(truck->height(), customer->height() * 1.2);

  pickMaterial(ui, *side);
  // The weight menu is awaited without a click, because picking the material is expected to lead
  // there by itself.
  ASSERT_NE(ui.waitShown(QStringLiteral("weightHotMenu")), nullptr);
  // The controller's list holds all three packs, the pending one included; the menu is what leaves
  // it out. Note the sense of the flag: the state awaited here is a filled list with
  // isInventoryPackLoaded false.
  ASSERT_TRUE(ui.waitUntil([side] { return side->packProducts().size() == 3 && !side->isInventoryPackLoaded(); }));
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("manualFooterPackSwitchC"))));
  ASSERT_NE(ui.waitShown(QStringLiteral("packHotMenu")), nullptr);
  // The second row is awaited before the third is declared absent. Checked too early, packRow2
  // would be missing merely because no rows had been drawn yet.
  ASSERT_NE(ui.waitShown(QStringLiteral("packRow1")), nullptr);
  EXPECT_EQ(ui.lastShown(QStringLiteral("packRow2")), nullptr) << "the pending pack is not offered to a new line";
  EXPECT_EQ(ui.lastShown(QStringLiteral("packIcon0"))->property("source").toUrl(),
            QUrl(QStringLiteral("qrc:/Vantora/assets/images/inventory4_ic.svg")));
  EXPECT_EQ(ui.lastShown(QStringLiteral("packIcon1"))->property("source").toUrl(),
            QUrl(QStringLiteral("qrc:/Vantora/assets/images/inventory5_ic.svg")))
      << "an unknown type shows the big bag";
  // The unit comes from the controller, so the texts below test the number format and leave the
  // unit's wording open.
  const QString unit = side->manualPackUnitName();
  // Volumes are grouped by thousands and drop needless decimals: 1250.5 reads 1,250.5 and 12.0
  // reads 12.
  EXPECT_EQ(textOf(ui, QStringLiteral("packVolume0")), QStringLiteral("1,250.5 ") + unit);
  EXPECT_EQ(textOf(ui, QStringLiteral("packVolume1")), QStringLiteral("12 ") + unit);
  // In QML's Image, status 1 is Ready. A right source alone would not show that the file could be
  // loaded.
  EXPECT_EQ(ui.lastShown(QStringLiteral("packIcon0"))->property("status").toInt(), 1) << "the icon loaded";

  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("packRow0"))));
  // Comparing doubles with == is sound here, since 1250.5 has an exact binary form.
  ASSERT_TRUE(ui.waitUntil([side] { return side->userInputWeight() == 1250.5; }));
  EXPECT_TRUE(ui.lastShown(QStringLiteral("packRow0"))->property("checked").toBool());
  // The weight box formats differently from the pack row: the same 1250.5 appears with two
  // decimals and no thousands separator.
  EXPECT_EQ(textOf(ui, QStringLiteral("manualWeightValue")), QStringLiteral("1250.50"));
  ASSERT_TRUE(ui.waitUntilSettled());
  ui.capture(png("weighing-manual-product-search-packs"));
}

TEST_P(ManualLandscapeScreens, TheItemSwitcherMakesAnEarlierItemCurrent) {
  UiHarness ui;
  ASSERT_TRUE(ui.open(png("weighing-manual-product-search-item-switcher-start"), 1280, 720));
  Screen* side = openBill(ui);
  ASSERT_NE(side, nullptr);
  // The two items get different weights, 15 and 20, so the weight box later tells which of them is
  // current.
  pickAndType(ui, *side, {"weightKey_1", "weightKey_5"});
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("manualFooterSave"))));
  ASSERT_TRUE(ui.waitUntil([side] { return side->weighingItemCount() == 2; }));
  pickAndType(ui, *side, {"weightKey_2", "weightKey_0"});
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("manualFooterSaveAt"))));
  ASSERT_TRUE(ui.waitUntil([side] { return side->weighingItemCount() == 3; }));

  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("manualFooterPrevious"))));
  ASSERT_NE(ui.waitShown(QStringLiteral("indexHotMenu")), nullptr);
  // Starting from item 2 makes the click on row 1 a real change; the wait below could otherwise
  // pass without the click doing anything.
  ASSERT_EQ(side->currentWeighingItemIndex(), 2);
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("indexRow1"))));
  ASSERT_TRUE(ui.waitUntil([side] { return side->currentWeighingItemIndex() == 1; }));
  EXPECT_EQ(textOf(ui, QStringLiteral("manualWeightValue")), QStringLiteral("15")) << "item 1's weigh-in";
  // The current row is marked by a white background, while the other row is fully transparent with
  // alpha 0.
  EXPECT_EQ(ui.lastShown(QStringLiteral("indexRow1"))->property("color").value<QColor>(), QColor(Qt::white));
  EXPECT_EQ(ui.lastShown(QStringLiteral("indexRow2"))->property("color").value<QColor>().alpha(), 0);
  // The switcher counts the two saved items; the new third one is left out, although
  // weighingItemCount includes it.
  EXPECT_EQ(textOf(ui, QStringLiteral("indexTotalCount")), u8("รวม 2 รายการ"));
  EXPECT_NE(ui.lastShown(QStringLiteral("manualFooterBack")), nullptr) << "still editing";
  ASSERT_TRUE(ui.waitUntilSettled());
  ui.capture(png("weighing-manual-product-search-item-switcher"));
}

TEST_P(ManualLandscapeScreens, TheDeductionMenuDrawsEachTypesIcon) {
  UiHarness ui;
  ASSERT_TRUE(ui.open(png("weighing-manual-product-search-deductions-start"), 1280, 720));
  Screen* side = openBill(ui);
  ASSERT_NE(side, nullptr);
  pickMaterial(ui, *side);
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("deductionCard"))));
  ASSERT_NE(ui.waitShown(QStringLiteral("deductionHotMenu")), nullptr);
  // Gives the icon's file name without its path. When no such icon appears it returns a text that
  // equals no file name, so the comparison fails with a readable message instead of a null pointer
  // being read.
  const auto icon = [&ui](const char* name) {
    QQuickItem* image = ui.waitShown(QStringLiteral("deductionIcon_") + u8(name));
    return image ? image->property("source").toUrl().fileName() : QStringLiteral("<none>");
  };
  // The moisture deduction, ความชื้น, carries the percent icon; the sack and the container carry
  // the scale icon.
  EXPECT_EQ(icon("ความชื้น"), QStringLiteral("percent_icon.svg"));
  EXPECT_EQ(icon("ถุงกระสอบ"), QStringLiteral("scale_icon.svg"));
  EXPECT_EQ(icon("ภาชนะ"), QStringLiteral("scale_icon.svg"));
  ASSERT_TRUE(ui.click(ui.waitShown(u8("deduction_ความชื้น"))));
  // The choice is checked in two places: first in the controller's text, then as a badge on
  // screen.
  ASSERT_TRUE(ui.waitUntil([side] { return side->deductionText().contains(u8("ความชื้น")); }));
  ASSERT_NE(ui.waitShown(u8("deductionBadge_ความชื้น")), nullptr);
  ASSERT_TRUE(ui.waitUntilSettled());
  ui.capture(png("weighing-manual-product-search-deductions"));
}

TEST_P(ManualLandscapeScreens, TheCustomersPictureOpensTheViewerAndTheIconDoesNot) {
  UiHarness ui;
  ASSERT_TRUE(ui.open(png("weighing-manual-product-search-picture-start"), 1280, 720));
  Screen* side = openBill(ui);
  ASSERT_NE(side, nullptr);
  // Without a picture the avatar is the card's: it opens the customer pad.
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("customerCard_avatar"))));
  ASSERT_NE(ui.waitShown(QStringLiteral("customerHotMenu")), nullptr);
  EXPECT_EQ(ui.lastShown(QStringLiteral("photoGallery")), nullptr);

  // A customer as the list gives one, with the picture the platform keeps of them.
  Customer c;
  c.id = 9001;
  c.name = u8("สมชาย ภาพถ่าย");
  c.img = sim.baseUrl().toString() + QStringLiteral("/images/profile.png");
  // The customer is set directly on the controller, so the test needs no matching entry in the
  // shop's customer list.
  side->setCustomer(c);
  // The preview address must be there before the second click. Until then the avatar still counts
  // as having no picture, and the click would open the customer pad as it did above.
  ASSERT_TRUE(ui.waitUntil([side] { return !side->manualCustomerPreviewUrl().isEmpty(); }));
  ASSERT_TRUE(ui.waitUntilSettled());
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("customerCard_avatar"))));
  ASSERT_NE(ui.waitShown(QStringLiteral("photoGallery")), nullptr) << "the full-screen viewer";
  Router::instance().back();
  ASSERT_NE(ui.waitShown(QStringLiteral("manualLandscapeView")), nullptr);
  // Opening and closing the viewer must leave the bill as it was, with the same customer still
  // selected.
  EXPECT_EQ(side->selectedCustomer().id, std::optional<qint64>(9001));
}

TEST_P(ManualLandscapeScreens, TheCameraMenuListsTheShopsCamerasOfTheWeighingSidesCameraObject) {
  // Declared before the harness, so it is destroyed after it: the stream keeps running for as long
  // as the window and its player exist.
  RtspSim camera(QStringList{QStringLiteral("--size"), QStringLiteral("640x360")});
  ASSERT_TRUE(camera.started());
  // The id and the name are both used below: "gate" is the expected id of the selected camera, and
  // "Gate" is part of the device button's objectName. As the default camera it is expected to be
  // selected without a click.
  const Json gate = {{"id", "gate"}, {"name", "Gate"}, {"fullPath", camera.url(QStringLiteral("/stream1")).toStdString()},
                     {"sourceType", "ip"}, {"setDefault", true}};
  QCoro::waitFor(CameraToolsRepository().saveCameras({gate}));
  UiHarness ui;
  ASSERT_TRUE(ui.open(png("weighing-manual-product-search-camera-start"), 1280, 720));
  // The one test that asks for photos at weighing. The camera was saved before this call, so it is
  // already known when the page opens.
  Screen* side = openBill(ui, true);
  ASSERT_NE(side, nullptr);
  WeighingCameras* cameras = side->cameras();
  // Connected alone is not enough: a player must exist and hold a decoded frame. The conditions
  // run in this order so that a null player is never dereferenced. Connecting gets a limit of its
  // own, and a failure prints the last status.
  ASSERT_TRUE(ui.waitUntil([cameras] {
    return cameras->cameraConnectionStatus() == QStringLiteral("Connected") && cameras->rtspPlayer() &&
           !cameras->rtspPlayer()->currentFrame().isNull();
  }, 30000)) << cameras->cameraConnectionStatus().toStdString();
  ASSERT_NE(ui.waitShown(QStringLiteral("cameraBoxRtspVideo")), nullptr) << "the camera's picture in the box";
  // The video item can be on screen before it has anything to draw, so its own frame flag is
  // awaited too. The item is looked up on each try and may be null.
  ASSERT_TRUE(ui.waitUntil([&ui] {
    QQuickItem* video = ui.lastShown(QStringLiteral("cameraBoxRtspVideo"));
    return video && video->property("hasFrame").toBool();
  }));
  EXPECT_EQ(cameras->selectedCamera().id, std::optional<QString>(QStringLiteral("gate")));
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("cameraCard"))));
  QQuickItem* menu = ui.waitShown(QStringLiteral("cameraHotMenu"));
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(side->highlightCameraSection());
  EXPECT_EQ(ui.lastShown(QStringLiteral("productHotMenu")), nullptr) << "one menu at a time";
  EXPECT_NE(ui.findText(u8("เลือกกล้อง")), nullptr);
  ASSERT_NE(ui.waitShown(QStringLiteral("deviceButton_Gate")), nullptr);
  EXPECT_TRUE(ui.lastShown(QStringLiteral("deviceButton_Gate"))->property("isSelected").toBool());
  // The menu itself has to stop moving before the capture, or the picture could show it partway
  // through opening.
  ASSERT_TRUE(ui.waitUntilStill(menu));
  ASSERT_TRUE(ui.waitUntilSettled());
  ui.capture(png("weighing-manual-product-search-camera"));
}

// The layout's name becomes the last part of the test name, as in
// Layouts/ManualLandscapeScreens.TheItemSwitcherMakesAnEarlierItemCurrent/landscape. googletest
// accepts only letters, digits and underscores there, and names must be unique within the suite.
INSTANTIATE_TEST_SUITE_P(Layouts, ManualLandscapeScreens, ::testing::Values(ManualLandscape::kLandscape),
                         [](const auto& info) { return std::string(info.param.name); });

// The portrait layout is still the material grid with its own footer: no landscape body is made.
class ManualPortraitStays : public ManualLandscape {};

TEST_P(ManualPortraitStays, ThePortraitBillIsTheMaterialGrid) {
  UiHarness ui;
  ASSERT_TRUE(ui.open(png("weighing-manual-product-search-landscape-portrait-start"), 360, 690));
  QCoro::waitFor(SettingsRepository::instance(QStringLiteral("1"))->setCameraEnabledOnWeigh(false));
  // The route is walked by hand because openBill waits for the landscape view, which this layout
  // must not show, and would return null.
  ASSERT_NE(shop.showHome(ui), nullptr);
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("menu_/weighing-manual-product-search"))));
  ASSERT_TRUE(openedRoute(QStringLiteral("/weighing-manual-product-search")));
  // The grid and its search field are awaited before anything is declared absent, since a page
  // still loading would pass the checks for missing items too.
  ASSERT_NE(ui.waitShown(QStringLiteral("manualCategoryList")), nullptr);
  ASSERT_NE(ui.waitShown(QStringLiteral("materialSearchField")), nullptr);
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_EQ(ui.findObject(QStringLiteral("manualLandscapeView")), nullptr);
  EXPECT_EQ(ui.lastShown(QStringLiteral("manualBusyOverlay")), nullptr);
}

// The same 360 by 690 is passed to ui.open in the test, so the two have to stay in step.
INSTANTIATE_TEST_SUITE_P(Layouts, ManualPortraitStays,
                         ::testing::Values(ScreenLayout{"portrait", 360, 690, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantora::test::manual_bill_landscape_test
