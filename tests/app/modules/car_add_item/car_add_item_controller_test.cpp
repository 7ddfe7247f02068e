// The car form over the real car and user services and the simulator: the fields' filters and the
// weight cap, the checks before a save, the bodies sent by path, the manager PIN in front of an edit or
// a delete, refused answers that keep the input, the owner from the customer list and the offline form.
#include "app/core/clock.h"
#include "app/core/json.h"
#include "app/core/route_names.h"
#include "app/middleware/api/api_client.h"
#include "app/middleware/api/task_runner.h"
#include "app/modules/car_add/services/car_service.h"
#include "app/modules/car_add/services/i_shop_cars.h"
#include "app/modules/car_add_item/controllers/car_add_item_controller.h"
#include "app/modules/customer_add/models/customer_add_route.h"
#include "app/modules/user/services/user_service.h"
#include "simulator/core/demo_shop.h"
#include "support/controller_run.h"
#include "support/fake_dialogs.h"
#include "support/recording_navigator.h"
#include "support/simulator_controller_fixture.h"

#include <QTest>
#include <nlohmann/json.hpp>

#include <memory>

namespace vantora::test {
namespace {

using Nav = RecordingNavigator::Kind;
using sim::Fault;

const QString kAdd = QStringLiteral("/kivra/car/addCar");
const QString kUpdate = QStringLiteral("/kivra/car/updateCar");
const QString kPin = QStringLiteral("/kivra/users/manager");
QString u8(const char* text) { return QString::fromUtf8(text); }

// Takes the shop's place for the form. A test sets the offline switch directly and reads how often
// the car list was reloaded, which tells a completed save or delete from a refused one.
class CountingShopCars final : public IShopCars {
 public:
  bool isOfflineModeEnabled() const override { return offline; }
  bool isLandscapeImageEnabled() const override { return false; }
  QList<Car> cars() const override { return {}; }
  QCoro::Task<> fetchDataCar() override {
    // Counted before the task ends, and the task never suspends, so a form that awaits the reload
    // goes straight on.
    ++fetches;
    co_return;
  }
  bool offline = false;
  int fetches = 0;
};

// The bodies and paths expected below rest on these values: id 2 appears in the delete path,
// customerId 3 is the owner an untouched edit sends back, and the type is the stored code, not the
// label the form shows.
Car storedCar() {
  return Car{.id = 2, .prefix = u8("70"), .digit = u8("1234"), .province = u8("สมุทรปราการ"), .type = u8("WHEEL_TRUCK_6"),
             .weight = 1500.0, .customerName = u8("บริษัท รีไซเคิลไทย จำกัด"), .customerId = 3};
}

// The route arguments of an edit: the mode, the car itself as a typed value and its index.
QVariantMap editing(const Car& car) {
  return {{QStringLiteral("mode"), QStringLiteral("edit")}, {QStringLiteral("data"), QVariant::fromValue(car)},
          {QStringLiteral("index"), 1}};
}

class CarFormTest : public SimulatorControllerFixture {
 protected:
  // The form is closed and destroyed before the base fixture is taken down, because it was built
  // with the navigation and dialogs the tests use. A test that never opened a form has nothing to
  // close.
  void TearDown() override {
    if (form) LifecycleAccess::close(*form);
    form.reset();
    SimulatorControllerFixture::TearDown();
  }
  // Replaces the form of an earlier call, so a reference from that call is dead afterwards. A test
  // that opens a second form closes the first one itself, since only the last one is closed in
  // TearDown.
  CarAddItemController& open(QVariant arguments = {}) {
    form = std::make_unique<CarAddItemController>(cars, shop, users, navigation, dialogs, std::move(arguments));
    LifecycleAccess::start(*form);
    return *form;
  }
  // A complete plate, province and type: what the checks need.
  static void fill(CarAddItemController& f) {
    f.editCarPrefix(QString(), u8("กข"));
    f.editCarDigit(QString(), QStringLiteral("99"));
    f.setSelectedProvince(u8("นนทบุรี"));
    f.setSelectedCarType(f.carTypeList().front());
  }
  void settle() {
    // Waits for the loading flag only. A PIN check has its own flag, so a test that depends on a
    // running check has to wait for that one as well.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form->isLoading(); }, 10000));
    Running<void>::settle();
  }
  QList<sim::Request> sent(const QString& path) { return sim().journalFor(path); }
  // The answer is queued ahead of the dialog, so this comes before the save or delete that asks
  // for the PIN. One call serves one entry; a second attempt needs another.
  void answerPin(const char* pin) { dialogs.answer(QStringLiteral("ManagerPin"), QString::fromLatin1(pin), DismissReason::Ok); }

  CarService cars{tokens, ApiClient::instance()};
  UserService users{tokens, ApiClient::instance()};
  CountingShopCars shop;
  // Declared after the services, so it would be destroyed before them even without the reset in
  // TearDown.
  std::unique_ptr<CarAddItemController> form;
};

// ---- the fields' filters

struct FilterCase {
  // Becomes the suffix of the test's name, where GoogleTest accepts only letters, digits and
  // underscores.
  const char* name;
  int field;  // 0 prefix, 1 digits, 2 weight
  // The text the field held before the change. The filter gets it along with the new text, because
  // the outcome may be to stay with the old one.
  const char* previous;
  const char* proposed;
  const char* kept;
};

class CarFormFilters : public CarFormTest, public ::testing::WithParamInterface<FilterCase> {};

// A filter has two results that must agree: the text returned to the field and the value the
// controller stores. If they differed, the save would send something other than what the user
// sees.
TEST_P(CarFormFilters, KeepWhatThePatternAllows) {
  CarAddItemController& f = open();
  const FilterCase& c = GetParam();
  const QString previous = u8(c.previous), proposed = u8(c.proposed);
  const QString kept = c.field == 0   ? f.editCarPrefix(previous, proposed)
                       : c.field == 1 ? f.editCarDigit(previous, proposed)
                                      : f.editCarWeight(previous, proposed);
  EXPECT_EQ(kept, u8(c.kept));
  const QString shown = c.field == 0 ? f.carPrefix() : c.field == 1 ? f.carDigit() : f.carWeight();
  EXPECT_EQ(shown, u8(c.kept)) << "the controller keeps what the field shows";
}

// The three fields treat unwanted input differently. "12a34" keeps the digits before the letter,
// so "12"; "abcd" is cut to three characters; a blank or a dash leaves the prefix as it was. A
// weight above the limit becomes the limit: "45000" gives "30000", and so does "30000.5". A lone
// "." passes here and is stopped by the check before the save.
INSTANTIATE_TEST_SUITE_P(
    Pastes, CarFormFilters,
    ::testing::Values(FilterCase{"prefix_thai_and_digits", 0, "", "1กข", "1กข"},
                      FilterCase{"prefix_latin", 0, "", "Ab", "Ab"},
                      FilterCase{"prefix_blank_refused", 0, "กข", "ก ข", "กข"},
                      FilterCase{"prefix_dash_refused", 0, "1ก", "1ก-", "1ก"},
                      FilterCase{"prefix_three_at_most", 0, "", "abcd", "abc"},
                      FilterCase{"digits_leading_run", 1, "", "12a34", "12"},
                      FilterCase{"digits_four_at_most", 1, "", "12345", "1234"},
                      FilterCase{"digits_none", 1, "", "x1", ""},
                      FilterCase{"weight_one_point", 2, "", "1.2.3", "1.2"},
                      FilterCase{"weight_letters_cut", 2, "", "12kg", "12"},
                      FilterCase{"weight_capped", 2, "4500", "45000", "30000"},
                      FilterCase{"weight_limit_stays", 2, "3000", "30000", "30000"},
                      FilterCase{"weight_just_above", 2, "30000", "30000.5", "30000"},
                      FilterCase{"weight_lone_point", 2, "", ".", "."},
                      FilterCase{"weight_real", 2, "1500.2", "1500.25", "1500.25"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the checks before a save

struct CheckCase {
  // One set of inputs for a new car, with the message that stops it. When several inputs are
  // missing, the message is that of the check that comes first.
  const char* name;
  const char* prefix;
  const char* digit;
  const char* province;
  // When true, the second entry of the type list is chosen; when false, the type stays unset.
  bool type;
  const char* weight;
  const char* message;  // "" when the car goes out
};

class CarFormChecks : public CarFormTest, public ::testing::WithParamInterface<CheckCase> {};

// The checks run in a fixed order: plate, province, type, weight. The first case lacks both plate
// and province and gets just the plate's message. Prefix and digits share one message, so "กข"
// without digits is refused with the same text.
TEST_P(CarFormChecks, ShowTheFirstFailingMessageOrSendTheCar) {
  const CheckCase& c = GetParam();
  CarAddItemController& f = open();
  f.editCarPrefix(QString(), u8(c.prefix));
  f.editCarDigit(QString(), u8(c.digit));
  f.setSelectedProvince(u8(c.province));
  if (c.type) f.setSelectedCarType(f.carTypeList().at(1));
  // The form's present weight goes in as the previous text, as it would when the user edits the
  // field.
  f.editCarWeight(f.carWeight(), u8(c.weight));
  // Queued for accepted cars too, where no message opens and the answer stays unused.
  dialogs.answer(QStringLiteral("Message"), QVariant(), DismissReason::Ok);
  f.save();
  settle();
  const bool refused = *c.message != '\0';
  if (refused) {
    EXPECT_EQ(messages(), QStringList{u8(c.message)});
    EXPECT_TRUE(sent(kAdd).isEmpty());
    EXPECT_EQ(f.carPrefix(), u8(c.prefix)) << "the input stays";
    EXPECT_EQ(navigation.count(Nav::Back), 0);
    return;
  }
  ASSERT_EQ(sent(kAdd).size(), 1);
  EXPECT_TRUE(messages().isEmpty());
  const auto body = sent(kAdd).front().json();
  ASSERT_TRUE(body);
  EXPECT_FALSE(body->contains("id")) << "a new car is sent without an id";
  // "0" has to go out as a real as well, not as a whole number.
  EXPECT_TRUE(body->at("weight").is_number_float());
  // Compared with the field and not with the typed text, because the filter may have changed it:
  // "45000" is sent as 30000. An empty field converts to 0, which is what empty_weight_sends_zero
  // expects.
  EXPECT_EQ(body->at("weight").get<double>(), f.carWeight().toDouble());
  EXPECT_EQ(shop.fetches, 1);
  EXPECT_EQ(navigation.count(Nav::Back), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, CarFormChecks,
    ::testing::Values(CheckCase{"plate_and_province_missing", "", "", "", true, "0.0", "กรุณาระบุเลขทะเบียนรถ"},
                      CheckCase{"digits_missing", "กข", "", "นนทบุรี", true, "0.0", "กรุณาระบุเลขทะเบียนรถ"},
                      CheckCase{"province_missing", "กข", "12", "", true, "0.0", "กรุณาระบุจังหวัด"},
                      CheckCase{"type_missing", "กข", "12", "นนทบุรี", false, "0.0", "กรุณาระบุประเภทรถ"},
                      CheckCase{"lone_point_refused", "กข", "12", "นนทบุรี", true, ".", "น้ำหนักรถต้องมากกว่า 0 กิโลกรัม"},
                      CheckCase{"empty_weight_sends_zero", "กข", "12", "นนทบุรี", true, "", ""},
                      CheckCase{"zero_accepted", "กข", "12", "นนทบุรี", true, "0", ""},
                      CheckCase{"capped_weight_sent", "กข", "12", "นนทบุรี", true, "45000", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- what goes out, by path

struct OwnerCase {
  // One way to reach an owner, in add or edit mode. An unset customerId means that the body must
  // hold null.
  const char* name;
  bool edit;
  int pick;  // 0 no visit to the customer list, 1 the no-customer entry, 2 customer 4
  bool ownerless;  // edit mode: the car has no owner
  std::optional<qint64> customerId;
};

class CarFormOwner : public CarFormTest, public ::testing::WithParamInterface<OwnerCase> {};

TEST_P(CarFormOwner, SendsTheOwnersIdOrNullAndNeverAMemberAccount) {
  const OwnerCase& c = GetParam();
  Car car = storedCar();
  if (c.ownerless) {
    car.customerId.reset();
    car.customerName.reset();
  }
  CarAddItemController& f = open(c.edit ? QVariant(editing(car)) : QVariant());
  if (!c.edit) fill(f);
  if (c.pick) {
    // Left without id and name, this is what the no-customer entry hands back. Only pick 2 fills
    // it in.
    Customer chosen;
    if (c.pick == 2) {
      chosen.id = 4;
      chosen.name = u8("นายประยุทธ์ เก็บดี");
    }
    CustomerAddResult result;
    result.customer = chosen;
    // Has to be set before chooseOwner(), which opens the customer list and takes this as the
    // list's answer.
    navigation.results[routes::kCustomerAdd] = result.toVariant();
    f.chooseOwner();
    settle();
    ASSERT_EQ(navigation.routesOf(Nav::ToNamed), QStringList{routes::kCustomerAdd});
    const QVariantMap asked = navigation.argumentsOf(Nav::ToNamed).front().toMap();
    EXPECT_EQ(asked.value(QStringLiteral("previousRoute")).toString(), routes::kCarAddItem);
    // "previousRoute.mode" is a single flat key with a dot in its name, not a map nested under
    // "previousRoute".
    EXPECT_EQ(asked.value(QStringLiteral("previousRoute.mode")).toString(), c.edit ? u8("edit") : u8("add"));
    EXPECT_EQ(f.showsNoCustomer(), c.pick == 1);
  }
  // Only an edit gets a PIN answer. An add goes out without one.
  if (c.edit) answerPin(sim::demo::kManagerPin);
  f.save();
  settle();
  const QList<sim::Request> bodies = sent(c.edit ? kUpdate : kAdd);
  ASSERT_EQ(bodies.size(), 1) << messages().join(QLatin1Char('|')).toStdString();
  const Json body = *bodies.front().json();
  if (c.customerId)
    EXPECT_EQ(body["customerId"], Json(*c.customerId));
  else
    EXPECT_TRUE(body["customerId"].is_null());
  EXPECT_TRUE(body["appUserId"].is_null());
  if (c.edit) {
    // The body keeps the order in which it was written; sorted by name, "appUserId" would come
    // first.
    EXPECT_EQ(body.begin().key(), "id");
    EXPECT_EQ(body["id"], Json(2));
    EXPECT_EQ(body["type"], Json("WHEEL_TRUCK_6")) << "the label goes back to its code";
    EXPECT_EQ(body["weight"], Json(1500.0));
  }
}

// Null and 0 are both used for a car without an owner. An edit of a car that had none sends 0,
// while picking the no-customer entry sends null, also when the stored car had owner 3.
INSTANTIATE_TEST_SUITE_P(
    Paths, CarFormOwner,
    ::testing::Values(OwnerCase{"add_without_owner", false, 0, false, std::nullopt},
                      OwnerCase{"add_with_customer", false, 2, false, 4},
                      OwnerCase{"add_no_customer_entry", false, 1, false, std::nullopt},
                      OwnerCase{"edit_keeps_owner", true, 0, false, 3},
                      OwnerCase{"edit_ownerless_sends_zero", true, 0, true, 0},
                      OwnerCase{"edit_no_customer_entry", true, 1, false, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CarFormTest, AnEditedCarOpensWithItsValuesAndAnUnknownTypeEmpty) {
  Car car = storedCar();
  CarAddItemController& f = open(editing(car));
  EXPECT_EQ(f.mode(), u8("edit"));
  EXPECT_EQ(f.id(), 2);
  EXPECT_EQ(f.carPrefix(), u8("70"));
  EXPECT_EQ(f.carDigit(), u8("1234"));
  EXPECT_EQ(f.carWeight(), u8("1500.0")) << "a real with its fraction";
  EXPECT_EQ(f.selectedProvince(), u8("สมุทรปราการ"));
  EXPECT_EQ(f.selectedCarType(), u8("รถบรรทุก 6 ล้อ")) << "the label of the stored code";
  EXPECT_EQ(f.customerName(), u8("บริษัท รีไซเคิลไทย จำกัด"));
  EXPECT_EQ(f.provinceList().size(), 77);
  EXPECT_EQ(f.carTypeList().size(), 18);
  // The next open() destroys this form, so it is closed first and f is not used again.
  LifecycleAccess::close(*form);

  // A code with no label in the type list leaves the selection empty. The user has to pick a type
  // before the car can be saved, and a correct PIN does not get round that.
  car.type = QStringLiteral("TRACTOR");
  car.weight.reset();
  CarAddItemController& odd = open(editing(car));
  EXPECT_TRUE(odd.selectedCarType().isEmpty());
  EXPECT_TRUE(odd.carWeight().isEmpty());
  answerPin(sim::demo::kManagerPin);
  dialogs.answer(QStringLiteral("Message"), QVariant(), DismissReason::Ok);
  odd.save();
  settle();
  EXPECT_EQ(messages(), QStringList{u8("กรุณาระบุประเภทรถ")});
  EXPECT_TRUE(sent(kUpdate).isEmpty());
}

// The weight comes in with the stored car and so never passes the field's filter. The check before
// the save has to catch it: 0 is accepted, -5.0 is not.
TEST_F(CarFormTest, AStoredNegativeWeightIsRefused) {
  Car car = storedCar();
  car.weight = -5.0;
  CarAddItemController& f = open(editing(car));
  answerPin(sim::demo::kManagerPin);
  dialogs.answer(QStringLiteral("Message"), QVariant(), DismissReason::Ok);
  f.save();
  settle();
  EXPECT_EQ(messages(), QStringList{u8("น้ำหนักรถต้องมากกว่า 0 กิโลกรัม")});
  EXPECT_TRUE(sent(kUpdate).isEmpty());
}

// ---- the manager PIN, refusals and the delete

TEST_F(CarFormTest, AnEditIsSavedOnlyAfterTheServerTookThePin) {
  CarAddItemController& f = open(editing(storedCar()));
  f.editCarWeight(f.carWeight(), QStringLiteral("2500"));
  // The first entry is wrong and the simulator refuses it. The edit must stop there, with the
  // changed weight still in the field for the second attempt.
  answerPin("000000");
  dialogs.answer(QStringLiteral("Message"), QVariant(), DismissReason::Ok);
  f.save();
  settle();
  ASSERT_EQ(sent(kPin).size(), 1);
  EXPECT_EQ(messages(), QStringList{u8("รหัสผู้จัดการไม่ถูกต้อง")}) << "the server's message";
  EXPECT_TRUE(sent(kUpdate).isEmpty());
  EXPECT_EQ(f.carWeight(), QStringLiteral("2500")) << "the input stays";
  EXPECT_EQ(shop.fetches, 0);

  // No new weight is typed, so the 2500.0 expected in the body also proves that the refused
  // attempt lost nothing.
  answerPin(sim::demo::kManagerPin);
  f.save();
  settle();
  ASSERT_EQ(sent(kUpdate).size(), 1);
  EXPECT_EQ(sent(kUpdate).front().json()->at("weight"), Json(2500.0));
  EXPECT_EQ(navigation.untilOf(Nav::PopUntil), (QStringList{routes::kCarAddItem, routes::kCarAddItem}))
      << "each completed entry closes what lay above the form";
  EXPECT_EQ(shop.fetches, 1);
  EXPECT_EQ(navigation.count(Nav::Back), 1);
  EXPECT_FALSE(f.isCheckingPin());
}

// Two PIN answers are ready, so a second check would go through if the form let it start. The
// delay keeps the first check open long enough for the second save to fall into it.
TEST_F(CarFormTest, APinCompletedWhileAnotherIsCheckedIsDropped) {
  CarAddItemController& f = open(editing(storedCar()));
  Fault slow;
  slow.kind = Fault::Kind::Delay;
  slow.path = kPin;
  slow.ms = 200;
  sim().addFault(slow);
  answerPin(sim::demo::kManagerPin);
  answerPin(sim::demo::kManagerPin);
  f.save();
  // The second save must come while the check is running. Without this wait it could come too
  // early and the test would prove nothing.
  ASSERT_TRUE(QTest::qWaitFor([&] { return f.isCheckingPin(); }, 5000));
  f.save();
  settle();
  // settle() looks at the loading flag, which may be down while the PIN is still being checked, so
  // the end of the check and the closing of the form are awaited too.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !f.isCheckingPin() && navigation.count(Nav::Back) > 0; }, 10000));
  Running<void>::settle();
  EXPECT_EQ(sent(kPin).size(), 1);
  EXPECT_EQ(sent(kUpdate).size(), 1) << "one entry, one save";
}

// After a refusal the form must be ready for another try: fields unchanged, still open and no
// longer loading.
TEST_F(CarFormTest, ARefusedSaveShowsTheAnswersMessageAndKeepsTheInput) {
  CarAddItemController& f = open();
  fill(f);
  Fault refused;
  refused.path = kAdd;
  refused.status = 500;
  refused.message = u8("ทะเบียนซ้ำ");
  sim().addFault(refused);
  dialogs.answer(QStringLiteral("Message"), QVariant(), DismissReason::Ok);
  f.save();
  settle();
  EXPECT_EQ(messages(), QStringList{u8("ทะเบียนซ้ำ")});
  EXPECT_EQ(f.carPrefix(), u8("กข"));
  EXPECT_EQ(f.carDigit(), u8("99"));
  EXPECT_EQ(shop.fetches, 0) << "the shop's cars are not reloaded";
  EXPECT_EQ(navigation.count(Nav::Back), 0);
  EXPECT_FALSE(f.isLoading());
}

TEST_F(CarFormTest, ADeleteAsksThePinAndTheQuestionThenReloadsAndCloses) {
  CarAddItemController& f = open(editing(storedCar()));
  answerPin(sim::demo::kManagerPin);
  // The PIN was right but the question is declined, so no request may go out. The second round has
  // to ask for the PIN again.
  dialogs.answer(QStringLiteral("Message"), QVariant(), DismissReason::Cancel);  // "ปิด"
  f.remove();
  settle();
  EXPECT_TRUE(sent(QStringLiteral("/kivra/car/2")).isEmpty());
  EXPECT_EQ(navigation.count(Nav::Back), 0);

  answerPin(sim::demo::kManagerPin);
  dialogs.answer(QStringLiteral("Message"), QVariant(), DismissReason::Ok);
  f.remove();
  settle();
  ASSERT_EQ(sent(QStringLiteral("/kivra/car/2")).size(), 1);
  // The car's id is in the path, so the method is what marks this request as the delete.
  EXPECT_EQ(sent(QStringLiteral("/kivra/car/2")).front().method, QByteArray("DELETE"));
  EXPECT_EQ(shop.fetches, 1);
  EXPECT_EQ(navigation.count(Nav::Back), 1);
}

// The switch is set before the form opens. Saving, deleting and choosing an owner must each stop
// before their first step: no PIN dialog, no customer list, no request.
TEST_F(CarFormTest, OfflineNothingStarts) {
  shop.offline = true;
  CarAddItemController& f = open(editing(storedCar()));
  EXPECT_TRUE(f.isOfflineModeEnabled());
  f.save();
  f.remove();
  f.chooseOwner();
  settle();
  EXPECT_TRUE(dialogs.opened().empty());
  EXPECT_TRUE(navigation.calls.empty());
  EXPECT_TRUE(sent(kPin).isEmpty());
}

}  // namespace
}  // namespace vantora::test
