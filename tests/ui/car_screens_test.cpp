// The car list in a real window, from the app's own routes over the simulator's demo shop, in both
// layouts: the register's rows with their owners, a search down to the empty view with its add button,
// and offline the home's cars filtered on the device without the "+" action.
#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include <QCoro/QCoroTask>
#include <nlohmann/json.hpp>

#include "app/core/dependencies.h"
#include "app/core/router.h"
#include "app/modules/car_add/controllers/car_add_controller.h"
#include "app/modules/car_add_item/controllers/car_add_item_controller.h"
#include "app/modules/main/controllers/main_controller.h"
#include "app/modules/weighing/controllers/weighing_controller.h"
#include "app/modules/weighing/controllers/text_field_model.h"
#include "app/shared/repositories/offline_functionalities_repository.h"
#include "simulator/platform_simulator.h"
#include "support/signed_in_shop.h"
#include "support/ui_harness.h"
#include "ui/screen_geometry.h"

namespace vantora::test::car_screens_test {
namespace {

// The Thai literals are UTF-8 bytes in narrow strings. Decoding them as Latin-1, as is done for
// the ASCII names below, would turn each byte into a character of its own and no comparison would
// match.
QString u8(const char* text) { return QString::fromUtf8(text); }

// Each test gets a shop of its own and one layout as its parameter: the landscape flag goes to the
// shop, width and height to the window, and the name into the picture names. The helpers wait for
// the interface before they answer or find items by object name, so the tests can read as the
// user's steps.
class CarScreens : public ::testing::TestWithParam<ScreenLayout> {
 protected:
  // A failed assertion here makes GoogleTest skip the test body but still call TearDown, so
  // finish() also runs after a start that failed.
  void SetUp() override { ASSERT_TRUE(shop.start(GetParam().landscape)); }
  void TearDown() override { shop.finish(); }
  // The layout's name is appended so that the same step in two layouts gives two names,
  // "car-add-list-" followed by each layout's name.
  QString png(const char* screen) const {
    return QString::fromLatin1(screen) + QLatin1Char('-') + QString::fromLatin1(GetParam().name);
  }
  // The window has to be open before the shop can show its home in it. A null result means that
  // one of the two steps failed, so callers assert on it before they push a route.
  MainController* openHome(UiHarness& ui) {
    const ScreenLayout& layout = GetParam();
    if (!ui.open(png("car-start"), layout.width, layout.height)) return nullptr;
    return shop.showHome(ui);
  }
  // Two waits in a fixed order: first the router must name the route, then the interface must come
  // to rest. The second is skipped when the first fails, and a true result means that items of the
  // new screen can be looked up and clicked.
  static bool onRoute(UiHarness& ui, const QString& route) {
    return ui.waitUntil([route] { return Router::instance().currentRoute() == route; }) && ui.waitUntilSettled();
  }
  // Looked up afresh on each call, so a test asks for it after the route to the list has been
  // reached.
  static CarAddController* list() { return Dependencies::instance().find<CarAddController>(); }
  // The search field's text as the user leaves it (Thai letters included); the view reports the change.
  static bool search(UiHarness& ui, const QString& text) {
    // The text is set in one step instead of typed, since type() can send only Latin-1 characters.
    // It is also a single change of the whole text, which suits the test that counts one search
    // afterwards.
    QQuickItem* field = ui.lastShown(QStringLiteral("carSearch"));
    if (!field) return false;
    field->setProperty("text", text);
    return ui.waitForFrame();
  }
  // The click gives the field the focus, because the keys are sent to the window and not to the
  // item. They arrive one at a time, so the field can accept or refuse each character by itself.
  // Only Latin-1 text works here: toLatin1() gives 0 for a Thai letter.
  static bool type(UiHarness& ui, const char* field, const QString& text) {
    QQuickItem* input = ui.lastShown(QString::fromLatin1(field));
    if (!input || !ui.click(input)) return false;
    for (const QChar c : text) QTest::keyClick(&ui.view(), c.toLatin1());
    return ui.waitForFrame();
  }
  static QString textOf(UiHarness& ui, const char* name) {
    QQuickItem* item = ui.lastShown(QString::fromLatin1(name));
    return item ? item->property("text").toString() : QStringLiteral("<none>");
  }
  static QStringList shownPlates(UiHarness& ui, int rows) {
    QStringList plates;
    for (int i = 0; i < rows; ++i) {
      QQuickItem* row = ui.lastShown(QStringLiteral("carRow_%1").arg(i));
      auto* text = row ? row->findChild<QQuickItem*>(QStringLiteral("carListText")) : nullptr;
      plates << (text ? text->property("text").toString() : QStringLiteral("<none>"));
    }
    return plates;
  }

  SignedInShop shop;
  // Must stay declared after the shop: members are initialized in declaration order, and this
  // reference is taken from the shop object.
  sim::PlatformSimulator& sim = shop.sim();
};

TEST_P(CarScreens, TheRegisterShowsTheCarsWithTheirOwnersAndSearchesDownToTheEmptyView) {
  UiHarness ui;
  ASSERT_NE(openHome(ui), nullptr);
  Router::instance().push(QStringLiteral("/car-add"));
  ASSERT_TRUE(onRoute(ui, QStringLiteral("/car-add")));
  // Row names count from 0, so this waits for the fifth car, the last one of the demo shop's list.
  ASSERT_TRUE(ui.waitShown(QStringLiteral("carRow_4")));
  ASSERT_TRUE(ui.waitUntilSettled());
  ASSERT_NE(list(), nullptr);
  EXPECT_FALSE(list()->isPicker()) << "no arguments: the register";
  EXPECT_NE(ui.findText(u8("รถ")), nullptr) << "the title";
  EXPECT_EQ(shownPlates(ui, 5), (QStringList{u8("1กข 1234 กรุงเทพมหานคร"), u8("70 1234 สมุทรปราการ"),
                                            u8("2ขค 5678 นนทบุรี"), u8("ผก 9012 เชียงใหม่"), u8("3กก 4455 ชลบุรี")}));
  EXPECT_NE(ui.findText(u8("นายสมศักดิ์ เก็บของ")), nullptr);
  // Reads the owner inside one given row. The findText() check above only proves that the name is
  // somewhere on the screen.
  const auto ownerOf = [&ui](int row) {
    QQuickItem* item = ui.lastShown(QStringLiteral("carRow_%1").arg(row));
    auto* owner = item ? item->findChild<QQuickItem*>(QStringLiteral("carOwnerName")) : nullptr;
    return owner ? owner->property("text").toString() : QStringLiteral("<none>");
  };
  EXPECT_EQ(ownerOf(2), QStringLiteral("-")) << "a car without an owner";
  // False both for a hidden icon and for a missing one, so the check on row 0 accepts either way
  // of not showing it.
  const auto memberIconOf = [&ui](int row) {
    QQuickItem* item = ui.lastShown(QStringLiteral("carRow_%1").arg(row));
    auto* icon = item ? item->findChild<QQuickItem*>(QStringLiteral("carMemberIcon")) : nullptr;
    return icon && icon->isVisible();
  };
  EXPECT_TRUE(memberIconOf(3)) << "the owner is a linked member";
  EXPECT_FALSE(memberIconOf(0));
  EXPECT_EQ(ui.lastShown(QStringLiteral("carLoadingRow")), nullptr) << "five cars: no more pages";
  EXPECT_NE(ui.lastShown(QStringLiteral("carAddButton")), nullptr) << "online: the add action";
  EXPECT_EQ(ui.lastShown(QStringLiteral("offlineBanner")), nullptr);
  ui.capture(png("car-add-list"));

  // Counted before the search text changes, so that searches made while the list was opening don't
  // enter the comparison.
  const qsizetype before = sim.journalFor(QStringLiteral("/kivra/car/search")).size();
  ASSERT_TRUE(search(ui, QStringLiteral("ZZZ")));
  // The empty view marks the end of the search, so the journal is read only after this wait.
  ASSERT_TRUE(ui.waitShown(QStringLiteral("carEmptyAddButton")));
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_NE(ui.findText(u8("ไม่มีข้อมูล")), nullptr);
  EXPECT_EQ(ui.lastShown(QStringLiteral("carRow_0")), nullptr);
  const QList<sim::Request> searches = sim.journalFor(QStringLiteral("/kivra/car/search"));
  // A fatal assertion, because last() below needs a list that is not empty.
  ASSERT_EQ(searches.size(), before + 1) << "one search after the typing";
  EXPECT_EQ(searches.last().queryValue(QStringLiteral("keyword")), QStringLiteral("ZZZ"));
  ui.capture(png("car-add-empty"));
}

TEST_P(CarScreens, OfflineTheHomesCarsAreFilteredOnTheDeviceWithoutTheAddAction) {
  UiHarness ui;
  ASSERT_NE(openHome(ui), nullptr);
  // The home started anew finds offline mode on and takes the shop's cars from the offline snapshot.
  ASSERT_NE(shop.showHomeOffline(ui), nullptr);
  auto store = OfflineFunctionalitiesRepository::getCurrentRepository();
  ASSERT_NE(store, nullptr);
  // Taken before the list opens, so the comparison further down covers both the loading of the
  // list and the filtering.
  const qsizetype before = sim.journalFor(QStringLiteral("/kivra/car/search")).size();

  Router::instance().push(QStringLiteral("/car-add"));
  ASSERT_TRUE(onRoute(ui, QStringLiteral("/car-add")));
  ASSERT_TRUE(ui.waitShown(QStringLiteral("carRow_4")));
  EXPECT_NE(ui.lastShown(QStringLiteral("offlineBanner")), nullptr);
  EXPECT_NE(ui.findText(QStringLiteral("OFFLINE mode")), nullptr);
  EXPECT_EQ(ui.lastShown(QStringLiteral("carAddButton")), nullptr) << "offline: no add action";
  ASSERT_TRUE(search(ui, u8("นนท")));
  // Waits for the second row to go, not for the first to appear: row 0 is there before the filter
  // as well, so waiting for it would prove nothing. The typed letters are the start of the
  // province in "2ขค 5678 นนทบุรี", which moves from row 2 to row 0 as the only match.
  ASSERT_TRUE(ui.waitUntil([&ui] { return ui.lastShown(QStringLiteral("carRow_1")) == nullptr; }));
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_EQ(shownPlates(ui, 1), QStringList{u8("2ขค 5678 นนทบุรี")});
  EXPECT_EQ(sim.journalFor(QStringLiteral("/kivra/car/search")).size(), before) << "nothing asked of the platform";
  ui.capture(png("car-add-offline"));

  // Nothing matches: the empty view still offers "เพิ่มรถ", whose form is read-only offline.
  ASSERT_TRUE(search(ui, QStringLiteral("ZZZ")));
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("carEmptyAddButton"))));
  ASSERT_TRUE(onRoute(ui, QStringLiteral("/car-add-item")));
  EXPECT_EQ(ui.lastShown(QStringLiteral("carFormFooter")), nullptr) << "no buttons offline";
  QQuickItem* prefix = ui.lastShown(QStringLiteral("carPrefixField"));
  ASSERT_NE(prefix, nullptr);
  EXPECT_FALSE(prefix->isEnabled());
  // The setter is a coroutine. waitFor() blocks until it has completed, so the mode is switched
  // back before TearDown finishes the shop.
  QCoro::waitFor(store->setOfflineModeEnabled(false));
}

TEST_P(CarScreens, TheRegistersFormAddsACarThatTheListThenShowsAndOpensAStoredOneForEditing) {
  UiHarness ui;
  ASSERT_NE(openHome(ui), nullptr);
  Router::instance().push(QStringLiteral("/car-add"));
  ASSERT_TRUE(onRoute(ui, QStringLiteral("/car-add")));
  ASSERT_TRUE(ui.waitShown(QStringLiteral("carRow_4")));
  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("carAddButton"))));
  ASSERT_TRUE(onRoute(ui, QStringLiteral("/car-add-item")));
  EXPECT_NE(ui.findText(u8("เพิ่มรถ")), nullptr) << "the add title";
  EXPECT_EQ(textOf(ui, "carWeightField"), QStringLiteral("0.0"));
  EXPECT_EQ(textOf(ui, "carOwnerText"), u8("ค้นหาลูกค้า")) << "no owner yet: the hint";
  EXPECT_EQ(ui.lastShown(QStringLiteral("carDeleteButton")), nullptr) << "add mode: only the save";
  ASSERT_TRUE(type(ui, "carPrefixField", QStringLiteral("AB")));
  // The keys 7, 7, x and 1 go in one by one, and the field drops only the x.
  ASSERT_TRUE(type(ui, "carDigitField", QStringLiteral("77x1")));
  EXPECT_EQ(textOf(ui, "carDigitField"), QStringLiteral("771")) << "the letter is refused, the digits stay";
  auto* form = Dependencies::instance().find<CarAddItemController>();
  ASSERT_NE(form, nullptr);
  // The two lists open as bottom sheets; their choice is the controller's value.
  const QString province = form->provinceList().front();
  form->setSelectedProvince(province);
  form->setSelectedCarType(form->carTypeList().front());
  ASSERT_TRUE(ui.waitUntilSettled());
  ui.capture(png("car-add-item-add"));

  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("carSaveButton"))));
  ASSERT_TRUE(onRoute(ui, QStringLiteral("/car-add")));
  // The sixth row can't be left over from the earlier list of five, so its appearance shows that
  // the list was loaded again after the save.
  ASSERT_TRUE(ui.waitShown(QStringLiteral("carRow_5")));
  const QList<sim::Request> added = sim.journalFor(QStringLiteral("/kivra/car/addCar"));
  // Checks that one click sent one request, and guards front() below against an empty list.
  ASSERT_EQ(added.size(), 1);
  EXPECT_EQ(added.front().json()->at("prefix"), "AB");
  // The list joins prefix, digits and province with spaces, so "AB" and "771" give "AB 771 "
  // followed by the chosen province. The new car stands last, in row 5.
  EXPECT_EQ(shownPlates(ui, 6).last(), QStringLiteral("AB 771 ") + province)
      << "the list reloads with the stored car";

  // Row 1 is "70 1234 สมุทรปราการ", which the form splits again into the prefix "70" and the
  // digits "1234". In the register a click on a row opens the form; in the picker it returns the
  // car.
  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("carRow_1"))));
  ASSERT_TRUE(onRoute(ui, QStringLiteral("/car-add-item")));
  EXPECT_NE(ui.findText(u8("แก้ไขรถ")), nullptr) << "the edit title";
  EXPECT_EQ(textOf(ui, "carPrefixField"), QStringLiteral("70"));
  EXPECT_EQ(textOf(ui, "carDigitField"), QStringLiteral("1234"));
  EXPECT_EQ(textOf(ui, "carWeightField"), QStringLiteral("5200.5"));
  EXPECT_EQ(textOf(ui, "carOwnerText"), u8("บริษัท รีไซเคิลไทย จำกัด"));
  EXPECT_NE(ui.lastShown(QStringLiteral("carDeleteButton")), nullptr);
  ASSERT_TRUE(ui.waitUntilSettled());
  ui.capture(png("car-add-item-edit"));
  Router::instance().back();
  ASSERT_TRUE(onRoute(ui, QStringLiteral("/car-add")));
}

// The weighing screen's contract with the car list, on the app's routes: it opens the list as a picker
// and shows the picked car with its owner.
class WeighingCarPick : public CarScreens {};

// The path goes from the plate section to its keypad, from the keypad's "all" key to the list, and
// from a clicked row back to the weighing screen with the car filled in.
TEST_P(WeighingCarPick, TheCarBoxOpensThePickerAndThePickedCarAndItsOwnerShow) {
  UiHarness ui;
  ASSERT_NE(openHome(ui), nullptr);
  Router::instance().push(QStringLiteral("/weighing"));
  ASSERT_TRUE(onRoute(ui, QStringLiteral("/weighing")));
  // Found before the list opens and read again after the pick, so the check relies on this
  // controller outliving the visit to the list.
  auto* w = Dependencies::instance().find<WeighingController>();
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("carNumberSection"))));
  QQuickItem* keypad = ui.waitShown(QStringLiteral("carKeypad"));
  ASSERT_NE(keypad, nullptr);
  QQuickItem* all = keypad->findChild<QQuickItem*>(QStringLiteral("keypadAll"));
  ASSERT_NE(all, nullptr);
  ASSERT_TRUE(ui.click(all));
  ASSERT_TRUE(onRoute(ui, QStringLiteral("/car-add")));
  ASSERT_NE(list(), nullptr);
  EXPECT_TRUE(list()->isPicker()) << "opened from the weighing screen";
  ASSERT_TRUE(ui.waitShown(QStringLiteral("carRow_4")));
  ASSERT_TRUE(ui.waitUntilSettled());
  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("carRow_0"))));
  ASSERT_TRUE(onRoute(ui, QStringLiteral("/weighing")));
  // The weighing screen puts " - " between prefix and digits, where the list shows the same car as
  // "1กข 1234 กรุงเทพมหานคร".
  EXPECT_EQ(w->carNumberController()->text(), u8("1กข - 1234 กรุงเทพมหานคร"));
  // What the screen shows: the plate section back on screen with the picked car, and its owner.
  QQuickItem* section = ui.lastShown(QStringLiteral("carNumberSection"));
  ASSERT_NE(section, nullptr) << "the plate section shows again after the list";
  auto* plate = section->findChild<QQuickItem*>(QStringLiteral("sectionText"));
  ASSERT_NE(plate, nullptr);
  // findChild() also returns hidden items, so visibility needs a check of its own.
  EXPECT_TRUE(plate->isVisible());
  EXPECT_EQ(plate->property("text").toString(), u8("1กข - 1234 กรุงเทพมหานคร"));
  EXPECT_NE(ui.findText(u8("นายสมศักดิ์ เก็บของ")), nullptr) << "and its owner";
  ui.capture(png("weighing-car-picked"));
}

// Runs with the first layout only. The fixture is a subclass of its own for this reason: a test
// written on CarScreens would run in every layout given to that suite below.
INSTANTIATE_TEST_SUITE_P(Portrait, WeighingCarPick, ::testing::Values(kPortraitAndLandscape[0]),
                         [](const auto& info) { return std::string(info.param.name); });

// Runs each CarScreens test once per layout. The layout's name becomes part of the test name, so
// it must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Layouts, CarScreens, ::testing::ValuesIn(kPortraitAndLandscape),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantora::test::car_screens_test
