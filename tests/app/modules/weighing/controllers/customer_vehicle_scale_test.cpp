// Customer and vehicle selection, buy and sell, and the scale feed over a scripted scale service.
#include "weighing_fixture.h"

#include "app/shared/utils/scale/weight_scale_connection_loop.h"
#include "app/core/clock.h"
#include "app/shared/models/weighing_tool.h"

namespace vantora::test {
namespace {

// The image and the member link are left unset, so a test that finds them on a selected customer
// knows they came from elsewhere.
Customer customerOf(qint64 id, const char* name, const char* tel) {
  Customer c;
  c.id = id;
  c.name = QString::fromUtf8(name);
  c.tel = QString::fromLatin1(tel);
  return c;
}

// Name and member id belong to the owner and are the same for each car; tests vary just the digits
// and the owner's id.
Car carOf(const char* digit, std::optional<qint64> owner) {
  Car car;
  car.prefix = QStringLiteral("กข");
  car.digit = QString::fromLatin1(digit);
  car.province = QStringLiteral("กรุงเทพมหานคร");
  car.customerId = owner;
  car.customerName = QStringLiteral("นายวิชัย รับซื้อ");
  car.appUserId = 9001;
  return car;
}

class Selection : public WeighingFixture {
 protected:
  void SetUp() override {
    // The base fixture is set up first, so that the customer list is put into a home that is
    // ready.
    WeighingFixture::SetUp();
    // The list is built for its matches: 0812 finds customers 1 and 3, while som finds just
    // Somchai, whose name is the one in Latin letters.
    home.customerList = {customerOf(1, "นายสมศักดิ์ เก็บของ", "0812345678"), customerOf(2, "Somchai", "0898765432"),
                         customerOf(3, "นางสาวมาลี ขายดี", "0812000000")};
  }
};

TEST_F(Selection, TwoCustomersMatchingOpenTheMenuInLandscapeAndThePageInPortrait) {
  home.landscape = true;
  WeighingController& w = open();
  w.customerController()->setText(QStringLiteral("0812"));
  await(w.fetchDataSearchCustomer());
  // With two hits in landscape the results are highlighted on the same screen and no page is
  // opened.
  EXPECT_TRUE(w.highlightCustomerSearchResult());
  EXPECT_TRUE(navigation.routesOf(Nav::ToNamed).isEmpty());
  // The first controller is closed before the layout changes, so the portrait half starts from a
  // newly opened one.
  close();

  home.landscape = false;
  WeighingController& portrait = open();
  portrait.customerController()->setText(QStringLiteral("0812"));
  await(portrait.fetchDataSearchCustomer());
  ASSERT_EQ(navigation.routesOf(Nav::ToNamed), QStringList{QStringLiteral("/customer-add")});
  const QVariant opened = navigation.argumentsOf(Nav::ToNamed).back();
  // Checks the type before converting, so the test proves that the typed arguments were passed and
  // not something that merely converts.
  ASSERT_EQ(opened.metaType(), QMetaType::fromType<CustomerAddArguments>());
  const CustomerAddArguments args = CustomerAddArguments::fromVariant(opened);
  EXPECT_EQ(args.searchText, QStringLiteral("0812"));
  // 0 stands for buying; the next test gets 1 after switching to selling.
  EXPECT_EQ(args.sellIndex, 0);
  EXPECT_EQ(args.previousRoute, QStringLiteral("/weighing"));
  EXPECT_TRUE(args.needFocusOnFirstEmptySearchResult);
  EXPECT_FALSE(portrait.isPreventClosingPage()) << "cleared once the page closed";
}

TEST_F(Selection, ANameMatchesWhateverTheCaseAndAPageResultIsTaken) {
  WeighingController& w = open();
  w.customerController()->setText(QStringLiteral("som"));
  await(w.fetchDataSearchCustomer());
  // One match is taken straight away, and the field then shows the full name in place of the typed
  // text.
  EXPECT_EQ(w.selectedCustomer().id, 2);
  EXPECT_EQ(w.customerController()->text(), QStringLiteral("Somchai"));

  home.landscape = false;
  w.setIsSellingMode(true);
  // Scripts what the page hands back when it closes; goToCustomerPage then selects that customer.
  navigation.results[QStringLiteral("/customer-add")] = CustomerAddResult{customerOf(3, "นางสาวมาลี ขายดี", "0812000000")}.toVariant();
  await(w.goToCustomerPage());
  EXPECT_EQ(w.selectedCustomer().id, 3);
  const CustomerAddArguments selling = CustomerAddArguments::fromVariant(navigation.argumentsOf(Nav::ToNamed).back());
  EXPECT_EQ(selling.sellIndex, 1);
  // No text was passed to goToCustomerPage, so the search text is unset, which differs from an
  // empty one.
  EXPECT_FALSE(selling.searchText.has_value());
}

TEST_F(Selection, UnsetCustomerEmptiesTheFieldAndClearsTheFlag) {
  WeighingController& w = open();
  w.setCustomer(customerOf(9, "", "0"));
  EXPECT_EQ(w.customerController()->text(), QStringLiteral("ไม่ระบุลูกค้า"));
  EXPECT_TRUE(w.isCustomerSelected());
  w.unsetCustomer();
  EXPECT_FALSE(w.isCustomerSelected());
  EXPECT_TRUE(w.customerController()->text().isEmpty());
  EXPECT_FALSE(w.selectedCustomer().id);
}

TEST_F(Selection, ACarWaitingToBeWeighedOutAsksFirst) {
  home.carList = {carOf("1234", 7)};
  Report waiting;
  // The waiting bill knows its car by the full plate text, prefix - digits province, so this has
  // to match what carOf builds from 1234.
  waiting.carPlate = QStringLiteral("กข - 1234 กรุงเทพมหานคร");
  pending = QList<Report>{waiting};
  WeighingController& w = open();
  w.carNumberController()->setText(QStringLiteral("1234"));
  // Cancel is the way back out of the question.
  dialogs.answer(QStringLiteral("Message"), QVariant(), DismissReason::Cancel);
  await(w.fetchDataSearchCar());
  ASSERT_EQ(dialogs.opened().size(), 1u);
  EXPECT_TRUE(dialogs.opened().front().arguments.value("message").toString().contains(QStringLiteral("มีรายการชั่งค้างอยู่")));
  EXPECT_EQ(w.carNumberController()->text(), QStringLiteral("1234")) << "back: the field stays as typed";
  EXPECT_EQ(w.selectedCar().digit, QStringLiteral("1234")) << "the car stays chosen";
  // Going back must also end the loading state, or the screen would stay busy.
  EXPECT_FALSE(w.isLoading());
}

TEST_F(Selection, TheCarPageGivesTheOwnerWithItsMemberLinkAndTheMenuWithout) {
  // Customer 7 is the owner named by the car; without this entry there would be no image to find.
  home.customerList.push_back(customerOf(7, "นายวิชัย รับซื้อ", "0877777777"));
  home.customerList.back().img = QStringLiteral("https://images.vantora.invalid/7.png");
  WeighingController& w = open();
  navigation.results[QStringLiteral("/car-add")] = CarAddResult{carOf("5678", 7)}.toVariant();
  await(w.goToCarPage(QStringLiteral("56")));
  EXPECT_EQ(w.carNumberController()->text(), QStringLiteral("กข - 5678 กรุงเทพมหานคร"));
  // The result is put together from two sources: the member id 9001 comes from the car, as the
  // customer entry has none, and the image comes from the customer list.
  EXPECT_EQ(w.selectedCustomer().appUserId, 9001);
  EXPECT_EQ(w.selectedCustomer().img, QStringLiteral("https://images.vantora.invalid/7.png"));
  await(w.selectCarFromHotMenu(carOf("5678", 7)));
  // The same car chosen from the menu finds the same owner but does not carry over the member
  // link.
  EXPECT_FALSE(w.selectedCustomer().appUserId);
  EXPECT_EQ(w.selectedCustomer().id, 7);
}

TEST_F(Selection, TruckModeFlipsAndClearsTheVehicleAndTheCustomer) {
  WeighingController& w = open();
  w.applyTruckSelection(12, QStringLiteral("70-1234"), TruckResultModel{.id = 12, .fullLicense = QStringLiteral("70-1234"), .weight = 5200.0});
  w.setCustomer(customerOf(1, "A", "1"));
  // One call does two things: it flips between car and truck mode and clears what was selected,
  // the customer included.
  w.clearSelectedCarOrTruck();
  EXPECT_TRUE(w.isTruckMode());
  EXPECT_EQ(w.truckId(), 0);
  EXPECT_TRUE(w.truckNumberController()->text().isEmpty());
  EXPECT_FALSE(w.isCustomerSelected());
  // The truck is replaced by a blank one and not removed, so its weight can still be read and is
  // 0.
  ASSERT_TRUE(w.selectedTruck());
  EXPECT_EQ(w.selectedTruck()->weight, 0.0);
  w.clearSelectedCarOrTruck();
  EXPECT_FALSE(w.isTruckMode());
}

TEST_F(Selection, DuringOneTimedEditingTheFirstCustomerIsCached) {
  WeighingController& w = open();
  w.setCustomer(customerOf(1, "A", "1"));
  // Customer 1 is set before the mode starts, so it is the one to keep. The change to 2 caches it,
  // and the change to 3 must not overwrite the cache with 2.
  w.setIsCurrentlyOneTimedEditingMode(true);
  w.setCustomer(customerOf(2, "B", "2"));
  w.setCustomer(customerOf(3, "C", "3"));
  ASSERT_TRUE(w.cachedCustomer());
  EXPECT_EQ(w.cachedCustomer()->id, 1);
}

TEST_F(Selection, BuyAndSellFollowAHeldBillsTypeAndFlipOtherwise) {
  WeighingController& w = open();
  Report fresh;
  // A report without a type or lines just flips the mode, from buying to selling and back.
  w.toggleBuyingAndSellingMode(fresh);
  EXPECT_TRUE(w.isSellingMode());
  w.toggleBuyingAndSellingMode(fresh);
  EXPECT_FALSE(w.isSellingMode());
  Report held;
  held.reportType = QStringLiteral("SELL");
  held.weighing = std::make_shared<WeighingList>(WeighingList{std::make_shared<Weighing>()});
  w.toggleBuyingAndSellingMode(held);
  // The second call tells following from flipping: after two flips from buying the mode would be
  // buying again, while a SELL bill leaves it at selling.
  w.toggleBuyingAndSellingMode(held);
  EXPECT_TRUE(w.isSellingMode()) << "a typed bill keeps its mode";
  // The in/out type outweighs SELL, so the same bill now flips the mode.
  held.weighingType = QStringLiteral("IN_OUT");
  w.toggleBuyingAndSellingMode(held);
  EXPECT_FALSE(w.isSellingMode()) << "an in/out bill flips";
  w.setIsCurrentlyOneTimedEditingMode(true);
  w.toggleBuyingAndSellingMode(fresh);
  w.toggleBuyingAndSellingMode(fresh);
  // The mode was buying before the two flips. Caching again on the second flip would have stored
  // selling.
  EXPECT_EQ(w.cachedIsSellingMode(), false);
  // Selling needs a rights record with saleStaff set; with no record it is off.
  EXPECT_FALSE(w.isSellModeEnable()) << "no rights record";
  home.rights = Json{{"device", "d"}, {"saleStaff", true}};
  EXPECT_TRUE(w.isSellModeEnable());
}

// ---- scale feed

TEST(ScaleRequest, SavedSettingsMapToTheConnectParameters) {
  struct Row {
    Json dataBits;
    Json stopBits;
    const char* parity;
    const char* newLine;
    int expectedBits, expectedStop, expectedParity;
    bool cr, lf;
  };
  // Data bits of 0, 9 or null fall back to 8, while 5 to 7 are kept. Stop bits become codes: 1
  // gives 1, 2 gives 2, 1.5 gives 3, and 0 or null gives 2. An unknown parity counts as none, and
  // an empty line ending sets neither flag.
  const Row rows[] = {{0, 0.0, "None", "CR/LF", 8, 2, 0, true, true},  {9, 1.5, "Odd", "CR", 8, 3, 1, true, false},
                      {7, 1.0, "Even", "LF", 7, 1, 2, false, true},    {5, 2.0, "Mark", "", 5, 2, 3, false, false},
                      {nullptr, nullptr, "Space", "CRLF", 8, 2, 4, true, true}, {6, 1.0, "weird", "LF", 6, 1, 0, false, true}};
  for (const Row& r : rows) {
    Json map = scaleMap("S");
    map["dataBits"] = r.dataBits;
    map["stopBits"] = r.stopBits;
    map["parityBits"] = r.parity;
    map["newLine"] = r.newLine;
    const auto scale = WeightScale::view(std::make_shared<const Json>(map));
    // The weighing screen and the shared connection loop (scale screens, home) open the port alike.
    for (const UsbSerialConnectRequest& request :
         {vantora::ScaleFeed::serialRequestFor(*scale), WeightScaleConnectionLoop::serialRequestFor(*scale)}) {
      // The saved value is printed on a failure, since the loop runs without naming the row.
      EXPECT_EQ(request.dataBits, r.expectedBits) << r.dataBits.dump();
      EXPECT_EQ(request.stopBits, r.expectedStop) << r.stopBits.dump();
      EXPECT_EQ(request.parity, r.expectedParity) << r.parity;
      EXPECT_EQ(request.carriageReturn, r.cr) << r.newLine;
      EXPECT_EQ(request.lineFeed, r.lf) << r.newLine;
      EXPECT_EQ(request.baudRate, 9600);
    }
  }
}

// From here on this name hides vantora::ScaleFeed inside the test namespace, so the real class has
// to be written with its namespace.
class ScaleFeed : public WeighingFixture {
 protected:
  // A member, so it is in place before SetUp and before a controller is opened; time then moves
  // only when a test advances it.
  ScopedFakeClock clock;
};

TEST_F(ScaleFeed, TheDefaultScaleIsChosenElseTheFirst) {
  savedScales = std::vector<Json>{scaleMap("A"), scaleMap("B", true), scaleMap("C")};
  // B carries the default mark, and its index is 1; without a mark, as below, the choice falls to
  // index 0.
  EXPECT_EQ(open().scaleFeed()->selectedWeightScaleIndex(), 1);
  close();
  savedScales = std::vector<Json>{scaleMap("A"), scaleMap("B")};
  WeighingController& w = open();
  EXPECT_EQ(w.scaleFeed()->selectedWeightScaleIndex(), 0);
  EXPECT_EQ(scale.serialRequests.size(), 2u) << "each opening connects its scale";
}

// The feed's own rules are in scale_feed_test.cpp; here what the screen's wiring gives: the scale opened
// with the screen, its state and readings reaching the screen's signals, all of it ending with the close.
TEST_F(ScaleFeed, AReadingIsConvertedAndNothingChangesAfterClose) {
  savedScales = std::vector<Json>{scaleMap("A")};
  scale.connects = true;
  WeighingController& w = open();
  QSignalSpy states(&w, &WeighingController::weightScaleConnectionStateChanged);
  // The scripted service reports the state, and the controller must pass it on as one signal.
  scale.states.add(DigitalWeightScaleConnectionState::connectedWithUsb);
  EXPECT_TRUE(w.isWeightScaleConnected());
  EXPECT_EQ(states.count(), 1);
  scale.read(QStringLiteral("1.250"));
  EXPECT_DOUBLE_EQ(w.scaleFeed()->weightScaleValue(), 1.25);
  close();
  // Created after the close, so it counts only what still gets through from the late reading
  // below.
  QSignalSpy weights(&w, &WeighingController::weightScaleValueChanged);
  scale.read(QStringLiteral("9.000"));
  scale.states.add(DigitalWeightScaleConnectionState::usbDetached);
  // The controller is still read after close(), so this test relies on the fixture keeping it
  // alive. The value stays at the last reading before the close.
  EXPECT_DOUBLE_EQ(w.scaleFeed()->weightScaleValue(), 1.25);
  EXPECT_EQ(weights.count(), 0);
  const std::size_t calls = scale.serialRequests.size();
  // Moves the fake time on and lets due work run, so a reconnect loop still waiting would make
  // another request.
  clock->advance(10000);
  Running<bool>::settle();
  EXPECT_EQ(scale.serialRequests.size(), calls) << "no loop goes on after close";
}

}  // namespace
}  // namespace vantora::test
