// The customer screens reached from the settings menu on the real route, with the app's own registrations
// and the simulator's demo shop, in both layouts: the hub (with the groups for a waste-bank shop), the
// register with its filter, the form in add and edit mode, offline read-only, the member groups with the
// add dialog behind the manager's passcode, and a group's members down to the staff withdrawal form.
#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include <QCoro/QCoroTask>

#include "app/core/dependencies.h"
#include "app/core/router.h"
#include "app/modules/customer/controllers/customer_add_controller.h"
#include "app/modules/customer/controllers/customer_add_item_controller.h"
#include "app/modules/customer/controllers/customer_controller.h"
#include "app/modules/customer/controllers/customer_group_controller.h"
#include "app/modules/customer_add/controllers/customer_search_menu.h"
#include "app/modules/customer_add/models/customer_add_route.h"
#include "app/modules/deposit/controllers/deposit_controller.h"
#include "app/modules/main/controllers/main_controller.h"
#include "app/modules/weighing/controllers/weighing_controller.h"
#include "app/shared/repositories/offline_functionalities_repository.h"
#include "app/widget/dialog_host.h"
#include "simulator/core/demo_shop.h"
#include "ui/signed_in_screens.h"

namespace vantora::test::customer_screens_test {
namespace {

// Walks the signed-in app by clicking items found by object name, waiting for the expected route
// and a settled screen before going on. CustomerScreens holds the way from home to the hub and the
// register, and its derived fixtures change the demo shop's data or start from the weighing
// screen. Results are read from the items on screen, from live controllers in Dependencies and
// from the simulator's tables and request journal. A failed ASSERT leaves only the helper it
// stands in, so the navigation helpers are called through ASSERT_NO_FATAL_FAILURE, which stops the
// test too.
QString u8(const char* text) { return QString::fromUtf8(text); }

class CustomerScreens : public SignedInScreens {
 protected:
  // Clicks through the settings instead of pushing the hub's route, so the pages below the hub are
  // the ones a user would have. Each page must settle before the next click, or the click could
  // land on an item that is still moving.
  void openHub(UiHarness& ui) {
    ASSERT_NE(shop.showHome(ui), nullptr);
    ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("menu_/setting"))));
    ASSERT_TRUE(openedRoute(QStringLiteral("/setting")));
    ASSERT_TRUE(ui.waitUntilSettled());
    ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("tile_/customer"))));
    ASSERT_TRUE(openedRoute(QStringLiteral("/customer")));
    ASSERT_TRUE(ui.waitUntilSettled());
  }
  // Continues from the hub and waits for the row with index 2, so at least three customers are
  // listed when the caller goes on.
  void openList(UiHarness& ui) {
    ASSERT_NO_FATAL_FAILURE(openHub(ui));
    ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("tile_/customer-add"))));
    ASSERT_TRUE(openedRoute(QStringLiteral("/customer-add")));
    ASSERT_NE(ui.waitShown(QStringLiteral("customerRow_2")), nullptr);
    ASSERT_TRUE(ui.waitUntilSettled());
  }
  // The controller is looked up at every call and not kept, so a test that leaves a page and comes
  // back gets the one registered at that moment. The result can be null, which is why a poll that
  // spans a page change tests list() first.
  static CustomerAddController* list() { return Dependencies::instance().find<CustomerAddController>(); }
  static CustomerAddItemController* form() { return Dependencies::instance().find<CustomerAddItemController>(); }
  // Compares the top edges of the first tiles in scene coordinates, since positions relative to a
  // parent cannot be compared between tiles with different parents. The first tile sets the
  // reference and the others must match it exactly. The key table has three entries, so tiles must
  // not exceed 3.
  static void expectOneRow(UiHarness& ui, int tiles) {
    QRectF first;
    for (int i = 0; i < tiles; ++i) {
      static const char* const keys[] = {"tile_/customer-add", "tile_/car-add", "tile_/truck-list"};
      QQuickItem* tile = ui.lastShown(QString::fromLatin1(keys[i]));
      ASSERT_NE(tile, nullptr) << keys[i];
      const QRectF r = tile->mapRectToScene(QRectF(0, 0, tile->width(), tile->height()));
      if (i == 0) first = r;
      EXPECT_EQ(r.top(), first.top()) << "one row";
    }
  }
  // Key events sent to the view go to the item with focus, so the entry is focused first. The
  // characters follow one by one, and no confirm button is clicked afterwards: the callers go
  // straight on to wait for the outcome.
  void typePin(UiHarness& ui) {
    QQuickItem* pin = ui.waitShown(QStringLiteral("managerPinEntry"));
    ASSERT_NE(pin, nullptr);
    pin->forceActiveFocus();
    for (const char c : std::string(sim::demo::kManagerPin)) QTest::keyClick(&ui.view(), c);
  }
};

TEST_P(CustomerScreens, TheHubLeadsToTheThreeListsAndOnlyAWasteBankShopSeesTheGroups) {
  const ScreenLayout& layout = GetParam();
  UiHarness ui;
  ASSERT_TRUE(ui.open(png("customer-hub-start"), layout.width, layout.height));
  ASSERT_NO_FATAL_FAILURE(openHub(ui));
  for (const char* label : {"ลูกค้า", "รถ", "รถบรรทุก"}) EXPECT_NE(ui.findText(u8(label)), nullptr) << label;
  expectOneRow(ui, 3);
  // The demo shop's account is used unchanged here; the waste-bank fixture below switches the flag
  // on and expects the same button to be present.
  EXPECT_EQ(ui.lastShown(QStringLiteral("customerGroupsButton")), nullptr) << "not a waste bank";
  ui.capture(png("customer-hub"));

  // Each list is opened from its tile and left through the router's back, which must end on the
  // hub and not on the settings or home. The hub has to settle before the loop clicks the next
  // tile.
  for (const char* route : {"/car-add", "/truck-list"}) {
    ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("tile_") + QString::fromLatin1(route))));
    ASSERT_TRUE(openedRoute(QString::fromLatin1(route)));
    ASSERT_TRUE(ui.waitUntilSettled());
    Router::instance().back();
    ASSERT_TRUE(openedRoute(QStringLiteral("/customer"))) << "back to the hub from " << route;
    ASSERT_TRUE(ui.waitUntilSettled());
  }
  // The row is measured again because the hub has been covered and shown twice since the first
  // check.
  expectOneRow(ui, 3);
}

// The same navigation for a shop whose account is marked as a waste bank. Tests of the base
// fixture are not repeated here, since googletest ties a TEST_P to the fixture it names.
class WasteBankCustomerScreens : public CustomerScreens {
 protected:
  // Returns the change to the demo data as a function that takes the simulator, so nothing is
  // altered at the moment of this call. It sets the flag on account 1 directly in the simulator's
  // storage.
  std::function<void(sim::PlatformSimulator&)> seed() const override {
    return [](sim::PlatformSimulator& s) { s.storage().execute("UPDATE accounts SET is_waste_bank = 1 WHERE id = 1"); };
  }
};

TEST_P(WasteBankCustomerScreens, TheGroupsAreListedSearchedAndANewOneIsMadeBehindThePasscode) {
  const ScreenLayout& layout = GetParam();
  UiHarness ui;
  ASSERT_TRUE(ui.open(png("customer-group-start"), layout.width, layout.height));
  ASSERT_NO_FATAL_FAILURE(openHub(ui));
  ASSERT_NE(ui.lastShown(QStringLiteral("customerGroupsButton")), nullptr);
  ui.capture(png("customer-hub-waste-bank"));
  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("customerGroupsButton"))));
  ASSERT_TRUE(openedRoute(QStringLiteral("/customer-group")));
  ASSERT_NE(ui.waitShown(QStringLiteral("groupRow_0")), nullptr);
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_NE(ui.findText(u8("กลุ่มสมาชิก")), nullptr);
  EXPECT_NE(ui.findText(u8("กลุ่มชุมชนวัดใหม่")), nullptr);
  ui.capture(png("customer-group-list"));

  auto* groups = Dependencies::instance().find<CustomerGroupController>();
  ASSERT_NE(groups, nullptr);
  // The count is taken before the dialog opens, so the check further down is relative: with 3
  // groups shown now it waits for 4, whatever number the demo shop holds.
  const int before = groups->shownCount();
  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("groupAddButton"))));
  QQuickItem* name = ui.waitShown(QStringLiteral("groupNameField"));
  ASSERT_NE(name, nullptr);
  ASSERT_TRUE(ui.waitUntilSettled());
  // The name is set on the field from code; the frame that follows lets the bindings of the dialog
  // take it in before the save button is clicked.
  name->setProperty("text", u8("กลุ่มริมคลอง"));
  ASSERT_TRUE(ui.waitForFrame());
  ui.capture(png("dialog-add-group"));
  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("groupSaveButton"))));
  // Saving does not store the group yet: the passcode entry comes up first, and the group is made
  // only after the code is typed.
  ASSERT_NE(ui.waitShown(QStringLiteral("managerPinEntry")), nullptr);
  ASSERT_TRUE(ui.waitUntilSettled());
  ui.capture(png("dialog-manager-passcode"));
  ASSERT_NO_FATAL_FAILURE(typePin(ui));
  // Both conditions are needed, since the new row and the closing of the dialog are separate
  // events and the next click must not meet an open dialog.
  ASSERT_TRUE(ui.waitUntil([&] { return groups->shownCount() == before + 1 && !groups->isAddDialogOpen(); }));
  // Asked of the simulator's own table, so a row that exists only in the app's list would not
  // pass, and neither would a group stored twice.
  EXPECT_EQ(sim.storage().queryInteger("SELECT COUNT(*) FROM sim_deposit_groups WHERE name = 'กลุ่มริมคลอง'").value_or(0), 1);
  // The message has to be gone before the walk continues, so it does not lie over the pages that
  // are clicked and captured next.
  ASSERT_TRUE(QTest::qWaitFor([] { return DialogHost::instance().snackText().isEmpty(); }, 15000));

  // A group's members: the deposit member list, a member, and the staff withdrawal behind the passcode.
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("groupRow_0"))));
  ASSERT_TRUE(openedRoute(QStringLiteral("/deposit-member-list")));
  ASSERT_NE(ui.waitShown(QStringLiteral("memberCard0")), nullptr);
  ASSERT_TRUE(ui.waitUntilSettled());
  // The member pages opened from a group have to work without the deposit module's main
  // controller, so its absence is part of what is checked.
  EXPECT_EQ(Dependencies::instance().find<DepositController>(), nullptr) << "the member system is not below";
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("memberCard0"))));
  ASSERT_TRUE(openedRoute(QStringLiteral("/deposit-member-detail")));
  // The button may be missing or still disabled while the member loads. The first half of the
  // condition guards the pointer, the second keeps the click from going to a disabled item, which
  // would ignore it.
  ASSERT_TRUE(ui.waitUntil([&ui] { return ui.lastShown(QStringLiteral("memberWithdraw")) &&
                                          ui.lastShown(QStringLiteral("memberWithdraw"))->isEnabled(); }));
  ASSERT_TRUE(ui.waitUntilSettled());
  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("memberWithdraw"))));
  ASSERT_NO_FATAL_FAILURE(typePin(ui));
  ASSERT_TRUE(openedRoute(QStringLiteral("/deposit-withdraw")));
  ASSERT_NE(ui.waitShown(QStringLiteral("withdrawAmount")), nullptr);
  EXPECT_FALSE(textOf(ui, QStringLiteral("withdrawFormBalance")).isEmpty()) << "the form reads the member's balance";
  EXPECT_TRUE(Router::instance().stack().contains(QStringLiteral("/customer-group"))) << "reached from the groups";
  // One step back from the form is the member's detail, so the passcode has left no page of its
  // own between the two.
  Router::instance().back();
  ASSERT_TRUE(openedRoute(QStringLiteral("/deposit-member-detail")));
}

TEST_P(CustomerScreens, TheRegisterListsFiltersAndOpensTheFormInBothModes) {
  const ScreenLayout& layout = GetParam();
  UiHarness ui;
  ASSERT_TRUE(ui.open(png("customer-add-start"), layout.width, layout.height));
  ASSERT_NO_FATAL_FAILURE(openList(ui));
  ASSERT_NE(list(), nullptr);
  // An empty previous route is what makes this page the register; opened with "/weighing" it is a
  // picker and offers the "no customer" button, which must be absent here.
  EXPECT_EQ(list()->previousRoute(), QString()) << "the register";
  // The loading row is the list's footer: it is made at all (Qt 6.4 refuses a bound inline footer).
  QQuickItem* rows = ui.lastShown(QStringLiteral("customerList"));
  ASSERT_NE(rows, nullptr);
  EXPECT_NE(rows->property("footerItem").value<QQuickItem*>(), nullptr);
  EXPECT_EQ(ui.lastShown(QStringLiteral("customerNoCustomerButton")), nullptr);
  EXPECT_NE(ui.findText(u8("นายสมศักดิ์ เก็บของ")), nullptr);
  EXPECT_NE(ui.findText(u8("ลูกค้าประจำ")), nullptr) << "the grade chip";
  ui.capture(png("customer-add-register"));

  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("customerFilterButton"))));
  // The panel has no route to wait for, so its title text stands for it: polled until it appears,
  // and after Escape until it is gone, so the add button is not clicked while the panel still
  // covers the page.
  ASSERT_TRUE(ui.waitUntil([&ui] { return ui.findText(QString::fromUtf8("ตัวกรอง")) != nullptr; }));
  ASSERT_TRUE(ui.waitUntilSettled());
  ui.capture(png("customer-add-filter"));
  QTest::keyClick(&ui.view(), Qt::Key_Escape);
  ASSERT_TRUE(ui.waitUntil([&ui] { return ui.findText(QString::fromUtf8("ตัวกรอง")) == nullptr; }));
  ASSERT_TRUE(ui.waitUntilSettled());

  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("customerAddButton"))));
  ASSERT_TRUE(openedRoute(QStringLiteral("/customer-add-item")));
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_NE(ui.findText(u8("เพิ่มรายชื่อ")), nullptr);
  EXPECT_EQ(ui.lastShown(QStringLiteral("customerDeleteButton")), nullptr) << "add mode: no delete";
  ASSERT_NE(form(), nullptr);
  EXPECT_FALSE(form()->isSaveButtonEnabled()) << "grey until a name is typed";
  // The phone number goes through the real input by typing, while the name is set straight on the
  // controller. The save button is checked after both, against the disabled state found on the
  // empty form.
  ASSERT_NO_FATAL_FAILURE(type(ui, QStringLiteral("customerTelFieldInput"), QStringLiteral("0812223333")));
  form()->setCustomerName(u8("ร้านใหม่ ทดสอบ"));
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_TRUE(form()->isSaveButtonEnabled());
  ui.capture(png("customer-add-item-add"));
  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("customerSaveButton"))));
  ASSERT_TRUE(openedRoute(QStringLiteral("/customer-add")));
  // The route returns to the list before the new data need be there. The controller may be missing
  // for a moment, the count has to include the added customer, and loading must be over so that
  // rows no longer shift under the next click.
  ASSERT_TRUE(ui.waitUntil([] { return list() && list()->customerCount() == 5 && !list()->isLoading(); }))
      << "the list refreshed with the new customer";
  // One entry in the journal means the platform was asked once; a save that went out twice would
  // leave two, even if the list looked right.
  EXPECT_EQ(sim.journalFor(QStringLiteral("/kivra/customer/addCustomer")).size(), 1);

  // A stored customer with bank details opens in edit mode with its bank section.
  const int row = [] {
    // Rows are named by their position and not by the customer's id, so the position of record 2
    // is searched in the list the controller holds. If that record stands at index 3, the row
    // clicked is customerRow_3. A record that is not in the list gives -1, which stops the test at
    // the check below.
    const QList<Customer>& all = list()->customerList();
    for (int i = 0; i < all.size(); ++i)
      if (all.at(i).id == 2) return i;
    return -1;
  }();
  ASSERT_GE(row, 0);
  ASSERT_TRUE(ui.waitUntilSettled());
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("customerRow_%1").arg(row))));
  ASSERT_TRUE(openedRoute(QStringLiteral("/customer-add-item"))) << Router::instance().currentRoute().toStdString();
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_NE(ui.findText(u8("แก้ไขรายชื่อ")), nullptr);
  EXPECT_NE(ui.lastShown(QStringLiteral("customerDeleteButton")), nullptr);
  // Add and edit mode place their buttons differently, so the bar's absence and the delete
  // button's presence together show which mode the form took.
  EXPECT_EQ(ui.lastShown(QStringLiteral("customerSaveBar")), nullptr) << "edit mode: the footer under the form";
  EXPECT_NE(ui.lastShown(QStringLiteral("customerBankSection")), nullptr);
  EXPECT_EQ(textOf(ui, QStringLiteral("customerBankNumberFieldInput")), QStringLiteral("123-4-56789-0"));
  // The linked member with its picture, loaded through the image cache from the platform's host.
  QQuickItem* picture = ui.waitShown(QStringLiteral("customerMemberPicture"));
  ASSERT_NE(picture, nullptr);
  // In Qt Quick an Image's status is 1 when it is ready, 2 while it loads and 3 on an error. The
  // item is read through its property, so the value comes as a plain number.
  ASSERT_TRUE(ui.waitUntil([picture] { return picture->property("status").toInt() == 1; })) << "the picture is ready";
  EXPECT_TRUE(picture->property("source").toString().startsWith(QStringLiteral("image://network/")))
      << picture->property("source").toString().toStdString();
  ASSERT_TRUE(ui.waitUntilSettled());
  ui.capture(png("customer-add-item-edit-member"));
  // The bank section in view.
  QQuickItem* scroll = ui.lastShown(QStringLiteral("customerFormScroll"));
  ASSERT_NE(scroll, nullptr);
  QQuickItem* bank = ui.lastShown(QStringLiteral("customerBankSection"));
  // Scrolls by moving the content so that the section's top lies 80 pixels below the top edge. The
  // position is mapped to the content item, as it must not depend on the current scroll: a section
  // at 500 gives 420, and one at 50 would give -30, which is raised to 0 so the form is not pulled
  // past its start.
  scroll->setProperty("contentY", std::max(0.0, bank->mapToItem(scroll->property("contentItem").value<QQuickItem*>(), QPointF(0, 0)).y() - 80));
  ASSERT_TRUE(ui.waitUntilSettled());
  ui.capture(png("customer-add-item-edit-bank"));
}

TEST_P(CustomerScreens, OfflineTheListFiltersOnTheDeviceAndTheFormIsReadOnly) {
  const ScreenLayout& layout = GetParam();
  UiHarness ui;
  ASSERT_TRUE(ui.open(png("customer-offline-start"), layout.width, layout.height));
  ASSERT_NE(shop.showHomeOffline(ui), nullptr);
  // Kept for the end of the test, where the same repository switches offline mode off again.
  auto store = OfflineFunctionalitiesRepository::getCurrentRepository();
  ASSERT_NE(store, nullptr);
  // Counted before the page opens, so a search sent while the list loads would show up just as one
  // sent by the filter.
  const qsizetype before = sim.journalFor(QStringLiteral("/kivra/customer/search")).size();
  // The page is pushed directly on the offline home screen, without the walk through the settings
  // and the hub.
  Router::instance().push(QStringLiteral("/customer-add"));
  ASSERT_TRUE(openedRoute(QStringLiteral("/customer-add")));
  ASSERT_NE(ui.waitShown(QStringLiteral("customerRow_0")), nullptr);
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_NE(ui.lastShown(QStringLiteral("offlineBanner")), nullptr);
  EXPECT_EQ(ui.lastShown(QStringLiteral("customerAddButton")), nullptr) << "offline: no add action";
  // The filter text is handed to the controller, not typed. The filtered list need not be ready
  // when the call returns, so the count is polled.
  list()->debounceRefreshData(QStringLiteral("089"));
  ASSERT_TRUE(ui.waitUntil([] { return list()->customerCount() == 1; }));
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_NE(ui.findText(u8("นางสาวมาลี ขายดี")), nullptr);
  // Equal journal sizes before and after show that both the opening and the filtering were served
  // from data on the device.
  EXPECT_EQ(sim.journalFor(QStringLiteral("/kivra/customer/search")).size(), before) << "nothing asked of the platform";
  ui.capture(png("customer-add-offline"));

  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("customerRow_0"))));
  ASSERT_TRUE(openedRoute(QStringLiteral("/customer-add-item")));
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_EQ(ui.lastShown(QStringLiteral("customerEditFooter")), nullptr) << "offline: no edit buttons";
  EXPECT_EQ(ui.lastShown(QStringLiteral("customerDocumentSection")), nullptr);
  // The field has to be present and disabled: the offline form still shows the customer, it only
  // refuses changes. The missing footer and document section alone would not prove that.
  QQuickItem* name = ui.lastShown(QStringLiteral("customerNameFieldInput"));
  ASSERT_NE(name, nullptr);
  EXPECT_FALSE(name->isEnabled());
  ui.capture(png("customer-add-item-offline"));
  // waitFor runs the task to its end, so the switch back to online is complete before the test
  // returns.
  QCoro::waitFor(store->setOfflineModeEnabled(false));
}

// The weighing screen's contract: its customer keypad's "ทั้งหมด" opens the list as a picker; a picked row, or
// a customer added from the picker, comes back to the weighing screen.
class WeighingCustomerPicker : public CustomerScreens {
 protected:
  // Searches one subtree depth first, so an item of the same name elsewhere in the window is not
  // picked by mistake. A child is tested before its own children and before its later siblings. A
  // hidden match does not end the search; the walk goes on below it. A null root gives null, which
  // covers a failed cast in the caller.
  static QQuickItem* below(QQuickItem* root, const QString& name) {
    if (!root) return nullptr;
    for (QQuickItem* child : root->childItems()) {
      if (child->objectName() == name && child->isVisible()) return child;
      if (QQuickItem* found = below(child, name)) return found;
    }
    return nullptr;
  }
  // Opens the picker from the weighing screen whether or not the keypad is already up: the
  // customer section is clicked only when no keypad is shown. That lets the test call it again
  // after a customer was picked. It returns once the first row is there and the list has settled.
  void openPicker(UiHarness& ui) {
    if (!ui.lastShown(QStringLiteral("customerKeypad")))
      ASSERT_TRUE(ui.click(below(qobject_cast<QQuickItem*>(ui.findObject(QStringLiteral("customerSection"))),
                                 QStringLiteral("sectionField"))));
    QQuickItem* keypad = ui.waitShown(QStringLiteral("customerKeypad"));
    ASSERT_NE(keypad, nullptr);
    ASSERT_TRUE(ui.click(below(keypad, QStringLiteral("keypadAll"))));
    ASSERT_TRUE(openedRoute(QStringLiteral("/customer-add"))) << Router::instance().currentRoute().toStdString();
    ASSERT_NE(ui.waitShown(QStringLiteral("customerRow_0")), nullptr);
    ASSERT_TRUE(ui.waitUntilSettled());
  }
};

TEST_P(WeighingCustomerPicker, TheKeypadsAllButtonPicksACustomerOrAddsOneForTheBill) {
  const ScreenLayout& layout = GetParam();
  UiHarness ui;
  ASSERT_TRUE(ui.open(png("customer-add-picker-start"), layout.width, layout.height));
  ASSERT_NE(shop.showHome(ui), nullptr);
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("menu_/weighing"))));
  ASSERT_TRUE(openedRoute(QStringLiteral("/weighing")));
  ASSERT_TRUE(ui.waitUntilSettled());
  // Looked up once and used through both rounds, so this controller has to outlive the picker and
  // form pages that are opened above the weighing screen.
  auto* weighing = Dependencies::instance().find<WeighingController>();
  ASSERT_NE(weighing, nullptr);
  ASSERT_NO_FATAL_FAILURE(openPicker(ui));
  ASSERT_NE(list(), nullptr);
  EXPECT_EQ(list()->previousRoute(), QStringLiteral("/weighing"));
  EXPECT_NE(ui.lastShown(QStringLiteral("customerNoCustomerButton")), nullptr);
  ui.capture(png("customer-add-picker"));

  // Copied by value, because the click below closes the picker and its controller's list should
  // not be read after that.
  const Customer first = list()->customerList().front();
  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("customerRow_0"))));
  ASSERT_TRUE(openedRoute(QStringLiteral("/weighing")));
  // The route can be back before the pick has been applied, so the selection is polled and
  // compared by id, which stays distinct even between customers of the same name.
  ASSERT_TRUE(ui.waitUntil([&] { return weighing->selectedCustomer().id == first.id; }));

  // A customer added from the picker reaches the weighing screen the same way (after the weighing
  // screen's short guard against opening a second page).
  ASSERT_TRUE(ui.waitUntilSettled());
  // qWait keeps the event loop running, so a timer on the screen can expire in this time; a plain
  // sleep would hold it up.
  QTest::qWait(1500);
  ASSERT_NO_FATAL_FAILURE(openPicker(ui));
  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("customerAddButton"))));
  ASSERT_TRUE(openedRoute(QStringLiteral("/customer-add-item")));
  ASSERT_TRUE(ui.waitUntilSettled());
  ASSERT_NE(form(), nullptr);
  // The name is all that is filled in before saving, and it is also what identifies the new
  // customer afterwards, as its id is not known in advance.
  form()->setCustomerName(u8("ลูกค้าหน้าชั่ง"));
  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("customerSaveButton"))));
  // The same save button led back to the list in the register test; opened from the picker, the
  // form and the picker both close.
  ASSERT_TRUE(openedRoute(QStringLiteral("/weighing")));
  ASSERT_TRUE(ui.waitUntil([&] { return weighing->selectedCustomer().name == u8("ลูกค้าหน้าชั่ง"); }));
  EXPECT_TRUE(weighing->selectedCustomer().id.has_value()) << "the stored record, with its id";
}

// The landscape weighing screen searches in its own result box; the picker it opens on an ambiguous
// search is the same route with the same arguments.
TEST_P(CustomerScreens, ThePickerWithTheWeighingScreensArgumentsOffersNoCustomer) {
  // The suite is instantiated for both layouts, so the portrait run is dropped here and reported
  // as skipped.
  if (!GetParam().landscape) GTEST_SKIP() << "the portrait picker is reached from the keypad above";
  const ScreenLayout& layout = GetParam();
  UiHarness ui;
  ASSERT_TRUE(ui.open(png("customer-add-picker-start"), layout.width, layout.height));
  ASSERT_NE(shop.showHome(ui), nullptr);
  // Pushes the picker with hand-made arguments, turned into a QVariant for the router. The page
  // really below it is the home screen; "/weighing" is only what the arguments claim, and that is
  // enough to switch the list to picker mode.
  CustomerAddArguments fromWeighing;
  fromWeighing.previousRoute = QStringLiteral("/weighing");
  fromWeighing.needFocusOnFirstEmptySearchResult = true;
  fromWeighing.searchText = QStringLiteral("08");
  Router::instance().push(QStringLiteral("/customer-add"), fromWeighing.toVariant());
  ASSERT_TRUE(openedRoute(QStringLiteral("/customer-add")));
  ASSERT_NE(ui.waitShown(QStringLiteral("customerRow_0")), nullptr);
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_NE(ui.lastShown(QStringLiteral("customerNoCustomerButton")), nullptr);
  // The search text from the arguments has to appear in the search box, so the user sees why the
  // list is narrowed.
  EXPECT_EQ(textOf(ui, QStringLiteral("customerSearch")), QStringLiteral("08"));
  ui.capture(png("customer-add-picker"));
  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("customerNoCustomerButton"))));
  // Choosing no customer closes the picker onto the page beneath it, which is home in this test,
  // and not onto the route named in the arguments.
  ASSERT_TRUE(openedRoute(QStringLiteral("/main")));
}

// The landscape weighing screen's customer keypad: "ทั้งหมด" opens the list in the right panel (no route);
// a tapped row becomes the bill's customer and the keypad comes back.
class WeighingCustomerMenu : public CustomerScreens {};

TEST_P(WeighingCustomerMenu, TheKeypadsAllButtonOpensTheListInThePanelAndARowIsTheBillsCustomer) {
  const ScreenLayout& layout = GetParam();
  UiHarness ui;
  ASSERT_TRUE(ui.open(png("hotmenu-customer-start"), layout.width, layout.height));
  ASSERT_NE(shop.showHome(ui), nullptr);
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("menu_/weighing"))));
  ASSERT_TRUE(openedRoute(QStringLiteral("/weighing")));
  ASSERT_TRUE(ui.waitUntilSettled());
  auto* weighing = Dependencies::instance().find<WeighingController>();
  ASSERT_NE(weighing, nullptr);
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("customerCard"))));
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("padAll"))));
  ASSERT_NE(ui.waitShown(QStringLiteral("customerSearchHotMenu")), nullptr);
  EXPECT_EQ(Router::instance().currentRoute(), QStringLiteral("/weighing")) << "no route is pushed";
  ASSERT_NE(ui.waitShown(QStringLiteral("customerMenuRow_1")), nullptr);
  ASSERT_TRUE(ui.waitUntilSettled());
  // The menu's controller exists while the list is in the panel. It is checked before it is used
  // below, and its disappearance is later the sign that the list has closed.
  ASSERT_NE(weighing->customerSearchMenu(), nullptr);
  ui.capture(QStringLiteral("hotmenu-customer-landscape"));

  // Taken by value before the click, since picking a row ends the menu's controller and its list
  // with it. Row 0 on screen is the front of the visible customers.
  const Customer first = weighing->customerSearchMenu()->visibleCustomers().front();
  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("customerMenuRow_0"))));
  ASSERT_TRUE(ui.waitUntil([&] { return weighing->selectedCustomer().id == first.id; }));
  // A customer's name is optional; without one the field's text is expected to be empty.
  EXPECT_EQ(weighing->customerController()->text(), first.name.value_or(QString()));
  ASSERT_TRUE(ui.waitUntil([&] { return weighing->customerSearchMenu() == nullptr; }));
  EXPECT_NE(ui.waitShown(QStringLiteral("customerHotMenu")), nullptr) << "the keypad again";

  // "No customer" from a new list leaves the bill without one.
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("padAll"))));
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("customerMenuNoCustomer"))));
  // The bill still carries the customer picked above, so this shows that the choice clears an
  // existing selection and does not merely leave an empty one alone.
  ASSERT_TRUE(ui.waitUntil([&] { return !weighing->selectedCustomer().id.has_value(); }));
  EXPECT_EQ(weighing->customerController()->text(), u8("ไม่ระบุลูกค้า"));
}

// The picker tests run in the first layout only, as the menu tests below run in the second. The
// lambda puts the layout's name into the test's name, so it may hold only letters, digits and
// underscores, as googletest requires.
INSTANTIATE_TEST_SUITE_P(Portrait, WeighingCustomerPicker, ::testing::Values(kPortraitAndLandscape[0]),
                         [](const auto& info) { return std::string(info.param.name); });
// The menu has a fixture of its own, though it adds nothing to the base, because a suite is
// instantiated as a whole: this is how its test runs in landscape alone.
INSTANTIATE_TEST_SUITE_P(Landscape, WeighingCustomerMenu, ::testing::Values(kPortraitAndLandscape[1]),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Layouts, CustomerScreens, ::testing::ValuesIn(kPortraitAndLandscape),
                         [](const auto& info) { return std::string(info.param.name); });
// A derived fixture is a separate suite to googletest, so it needs its own instantiation; the one
// for CustomerScreens does not cover it.
INSTANTIATE_TEST_SUITE_P(Layouts, WasteBankCustomerScreens, ::testing::ValuesIn(kPortraitAndLandscape),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantora::test::customer_screens_test
