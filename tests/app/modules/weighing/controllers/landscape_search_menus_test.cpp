// The lists of the landscape right panel on their own: which section flags show which list, a new menu at
// each opening, the menu let go a turn later, and nothing opened for a closed screen. The flags are plain
// properties of the test; the lists follow them with no call in between.
#include "app/modules/customer_add/controllers/customer_search_menu.h"
#include "app/modules/weighing/controllers/vehicle_search_menus.h"

#include <QCoreApplication>
#include <QPointer>
#include <QProperty>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace vantora::test::searchmenus {
namespace {

// A failed expectation prints these through static_cast<int>: 0 is the customer list, 1 the car
// list, 2 the truck list. They are also the keys of the "made" counters.
enum class List { Customer, Car, Truck };

// The five flags of the screen, as bits.
enum Flag : unsigned {
  // Powers of two, so that a case can join flags with | and set() can test each on its own:
  // CustomerSection | CustomerResult is 3, which turns on the first two properties and turns off
  // the rest.
  CustomerSection = 1,
  CustomerResult = 2,
  CarSection = 4,
  CarResult = 8,
  TruckSection = 16,
};

// The flags, counters and tasks are declared before the menus, so they are destroyed after them.
// The bindings and callbacks handed over in make() point into this fixture and must find those
// members alive for as long as the menus exist.
class SearchMenusFixture : public ::testing::Test {
 protected:
  // Builds the menus over the fixture's own properties. A second call would replace the object, so
  // a reference from an earlier call must not be used after it.
  LandscapeSearchMenus& make() {
    LandscapeSearchMenus::Dependencies d;
    d.customerSection = QBindable<bool>(&customerSection);
    d.customerSearchResult = QBindable<bool>(&customerResult);
    d.carNumberSection = QBindable<bool>(&carSection);
    d.carSearchResult = QBindable<bool>(&carResult);
    d.truckSection = QBindable<bool>(&truckSection);
    // screenOpen is a plain bool, not a property: changing it notifies nobody. A test therefore
    // changes it first and a flag afterwards, so that the lists look at it again.
    d.screenOpen = [this] { return screenOpen; };
    d.makeCustomerMenu = [this](QObject* parent) {
      ++made[List::Customer];
      CustomerSearchMenu::Services s;
      s.isOfflineModeEnabled = [] { return true; };  // the shop's own list: no service is asked
      return new CustomerSearchMenu(std::move(s), CustomerSearchMenu::Inputs{}, parent);
    };
    d.makeCarMenu = [this](QObject* parent) {
      ++made[List::Car];
      // The text "12" marks the menu as built by this callback; the last test reads it back
      // through searchText().
      return new CarSearchMenu(CarSearchMenu::Services{}, QStringLiteral("12"), parent);
    };
    d.makeTruckMenu = [this](QObject* parent) {
      ++made[List::Truck];
      TruckSearchMenu::Services s;
      // Each launched task is moved into the vector, so its size is the number of truck loads
      // started.
      s.host.launch = [this](QCoro::Task<> task) { tasks.push_back(std::move(task)); };
      return new TruckSearchMenu(std::move(s), parent);
    };
    menus = std::make_unique<LandscapeSearchMenus>(std::move(d));
    return *menus;
  }
  // Writes the five properties one after the other, and flags that are not named become false. The
  // lists can react between two writes: for 3, the section is already true while the result still
  // has its old value, and only the second write completes the pair.
  void set(unsigned flags) {
    customerSection = (flags & CustomerSection) != 0;
    customerResult = (flags & CustomerResult) != 0;
    carSection = (flags & CarSection) != 0;
    carResult = (flags & CarResult) != 0;
    truckSection = (flags & TruckSection) != 0;
  }
  // Returns the common base pointer, so that one loop can check the three menu types alike.
  static QObject* menuOf(const LandscapeSearchMenus& m, List list) {
    switch (list) {
      case List::Customer: return m.customerMenu();
      case List::Car: return m.carMenu();
      case List::Truck: return m.truckMenu();
    }
    return nullptr;
  }
  static bool shownOf(const LandscapeSearchMenus& m, List list) {
    switch (list) {
      case List::Customer: return m.customerListShown();
      case List::Car: return m.carListShown();
      case List::Truck: return m.truckListShown();
    }
    return false;
  }
  // Stands for a turn of the event loop. Deferred deletions are delivered by an explicit
  // sendPostedEvents, since no event loop is running that would do it, and nullptr means for every
  // receiver. Further rounds deliver what the handlers of an earlier round have posted.
  static void turn() {
    for (int i = 0; i < 3; ++i) {
      QCoreApplication::processEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }

  QProperty<bool> customerSection;
  QProperty<bool> customerResult;
  QProperty<bool> carSection;
  QProperty<bool> carResult;
  QProperty<bool> truckSection;
  bool screenOpen = true;
  // Reading with [] starts a missing counter at 0, so a list that was never opened compares equal
  // to 0.
  std::map<List, int> made;
  std::vector<QCoro::Task<>> tasks;
  std::unique_ptr<LandscapeSearchMenus> menus;
};

struct FlagCase {
  const char* name;
  unsigned flags;
  bool customer, car, truck;  // the lists shown
};

class SearchMenuFlags : public SearchMenusFixture, public ::testing::WithParamInterface<FlagCase> {};

// Checks three things per list: the rule, the menu's presence and how often a menu was made. The
// count would show a menu that was built more than once while set() was writing the flags in turn.
TEST_P(SearchMenuFlags, EachListFollowsItsOwnFlags) {
  const FlagCase& c = GetParam();
  LandscapeSearchMenus& m = make();
  set(c.flags);
  // No call between the flags and the reads: the lists are bound to the flags.
  for (auto [list, want] : {std::pair{List::Customer, c.customer}, {List::Car, c.car}, {List::Truck, c.truck}}) {
    EXPECT_EQ(shownOf(m, list), want) << static_cast<int>(list);
    EXPECT_EQ(menuOf(m, list) != nullptr, want) << static_cast<int>(list);
    EXPECT_EQ(made[list], want ? 1 : 0) << static_cast<int>(list);
  }
}

// The customer and car lists need both their flags, so each flag is also tried alone; the truck
// list has a single flag. "crossedFlags" pairs the section of one list with the result of another,
// which must show neither.
INSTANTIATE_TEST_SUITE_P(
    Flags, SearchMenuFlags,
    ::testing::Values(FlagCase{"none", 0, false, false, false},
                      FlagCase{"customerKeypadOnly", CustomerSection, false, false, false},
                      FlagCase{"customerResultAlone", CustomerResult, false, false, false},
                      FlagCase{"customerList", CustomerSection | CustomerResult, true, false, false},
                      FlagCase{"carKeypadOnly", CarSection, false, false, false},
                      FlagCase{"carResultAlone", CarResult, false, false, false},
                      FlagCase{"carList", CarSection | CarResult, false, true, false},
                      FlagCase{"truckList", TruckSection, false, false, true},
                      FlagCase{"crossedFlags", CustomerSection | CarResult, false, false, false},
                      FlagCase{"all", CustomerSection | CustomerResult | CarSection | CarResult | TruckSection, true, true,
                               true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SearchMenusFixture, AClosedListLetsItsMenuGoOneTurnLaterAndTheNextOpeningMakesANewOne) {
  LandscapeSearchMenus& m = make();
  // The spy is attached before the flags change, so that the first opening is counted.
  QSignalSpy menuChanged(&m, &LandscapeSearchMenus::customerMenuChanged);
  set(CustomerSection | CustomerResult);
  // A QPointer turns null when its object is deleted, which is how the test tells a deleted menu
  // from one that was merely let go.
  QPointer<CustomerSearchMenu> first = m.customerMenu();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(menuChanged.count(), 1);

  customerResult = false;  // the row was picked: the keypad is back
  EXPECT_FALSE(m.customerListShown()) << "the rule follows at once";
  EXPECT_EQ(m.customerMenu(), first) << "a view still reading it this turn finds it whole";
  turn();
  EXPECT_EQ(m.customerMenu(), nullptr);
  EXPECT_TRUE(first.isNull()) << "deleted";
  // One signal for the menu that came and one for the menu that went; the closing itself, before
  // the turn, adds none that would raise the count above 2.
  EXPECT_EQ(menuChanged.count(), 2);

  // The section flag was left on, so the result flag alone opens the list again.
  customerResult = true;
  ASSERT_NE(m.customerMenu(), nullptr);
  EXPECT_EQ(made[List::Customer], 2) << "a new menu at each opening";
}

TEST_F(SearchMenusFixture, ListClosedAndOpenedAgainInOneTurnKeepsItsMenu) {
  LandscapeSearchMenus& m = make();
  set(TruckSection);
  QPointer<TruckSearchMenu> menu = m.truckMenu();
  ASSERT_NE(menu, nullptr);
  truckSection = false;
  // The list is wanted again before the turn has run, so a release that was put off by the closing
  // must not take the menu away.
  truckSection = true;
  turn();
  EXPECT_EQ(m.truckMenu(), menu);
  EXPECT_FALSE(menu.isNull());
  EXPECT_EQ(made[List::Truck], 1);
  EXPECT_EQ(tasks.size(), 1u) << "the truck load started once";
}

TEST_F(SearchMenusFixture, ClosedScreenOpensNoListAndLetsGoOfItsMenus) {
  LandscapeSearchMenus& m = make();
  set(CarSection | CarResult);
  ASSERT_NE(m.carMenu(), nullptr);
  screenOpen = false;
  // This change makes the lists look at screenOpen again. The car menu made earlier is released,
  // even though its section flag is still on.
  carResult = false;
  turn();
  EXPECT_EQ(m.carMenu(), nullptr);
  set(CustomerSection | CustomerResult | CarSection | CarResult | TruckSection);
  EXPECT_EQ(m.customerMenu(), nullptr);
  EXPECT_EQ(m.carMenu(), nullptr);
  EXPECT_EQ(m.truckMenu(), nullptr);
  // Still the one from before the screen closed: turning on all five flags called no factory.
  EXPECT_EQ(made[List::Car], 1);
}

TEST_F(SearchMenusFixture, FlagsBoundToOtherStateAreFollowedToo) {
  // The screen's flags may themselves be bindings: the list follows what they derive from.
  QProperty<int> selectedSection(0);
  carSection.setBinding([&] { return selectedSection.value() == 3; });
  // The result flag is on from the start, so only the derived section flag decides: 0 is not 3,
  // hence no menu at first, then 3 opens the list and 1 closes it.
  carResult = true;
  LandscapeSearchMenus& m = make();
  EXPECT_EQ(m.carMenu(), nullptr);
  selectedSection = 3;
  EXPECT_TRUE(m.carListShown());
  ASSERT_NE(m.carMenu(), nullptr);
  EXPECT_EQ(m.carMenu()->searchText(), QStringLiteral("12"));
  selectedSection = 1;
  EXPECT_FALSE(m.carListShown());
  turn();
  EXPECT_EQ(m.carMenu(), nullptr);
}

}  // namespace
}  // namespace vantora::test::searchmenus
