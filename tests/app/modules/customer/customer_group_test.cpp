// The member groups over the real group service and the simulator: the record's defaults, the exact
// search, the list's faults, and a new group behind the manager's passcode with the dialog's outcomes.
// The member sign-up client's three calls over real HTTP.
#include "app/core/clock.h"
#include "app/core/json.h"
#include "app/core/route_names.h"
#include "app/middleware/api/api_client.h"
#include "app/middleware/api/json_reading.h"
#include "app/middleware/api/task_runner.h"
#include "app/modules/customer/controllers/customer_group_controller.h"
#include "app/modules/customer_add/services/customer_group_service.h"
#include "app/modules/customer_add/services/mrv_registration_service.h"
#include "app/modules/user/services/user_service.h"
#include "simulator/core/demo_shop.h"
#include "support/controller_run.h"
#include "support/simulator_controller_fixture.h"

#include <QTest>

#include <nlohmann/json.hpp>

#include <memory>

namespace vantora::test {
namespace {

using Nav = RecordingNavigator::Kind;
using sim::Fault;

// Both the list and the creation of a group use this path, so the tests tell them apart by method:
// posts() counts the POSTs alone, and the refusal faults are limited to POST.
const QString kGroups = QStringLiteral("/kivra/customer-group/kivra");

CustomerGroup group(qint64 id, const char* name) { return CustomerGroup{id, QString::fromUtf8(name)}; }

QStringList namesOf(const std::vector<CustomerGroup>& groups) {
  QStringList n;
  for (const CustomerGroup& g : groups) n << g.name;
  return n;
}

// A missing key and an explicit null both end as id 0 and name "-". A value of the wrong kind is
// not converted: the string "7" is refused as an id, just as the number 3 is refused as a name.
TEST(CustomerGroupRecord, AbsentOrNullKeysKeepTheDefaultsAndOtherKindsAreRefused) {
  EXPECT_EQ(CustomerGroup::fromJson(Json::parse(R"({})")), group(0, "-"));
  EXPECT_EQ(CustomerGroup::fromJson(Json::parse(R"({"id": null, "name": null})")), group(0, "-"));
  EXPECT_EQ(CustomerGroup::fromJson(Json::parse(R"({"id": 7, "name": "ก"})")), group(7, "ก"));
  EXPECT_THROW(CustomerGroup::fromJson(Json::parse(R"({"id": "7"})")), JsonFormatError);
  EXPECT_THROW(CustomerGroup::fromJson(Json::parse(R"({"name": 3})")), JsonFormatError);
}

// The name field becomes the test's suffix, so it must be unique and hold nothing but letters,
// digits and underscores, as GoogleTest demands.
struct SearchCase {
  const char* name;
  const char* text;
  QStringList found;
};

class GroupSearch : public ::testing::TestWithParam<SearchCase> {};

// The four names are chosen to tell the rules apart. "  abc " is trimmed to "abc", which lies
// inside "xabcx"; "ABC" fails on case and " ab c" on its inner blank. The names themselves are not
// trimmed, as the last one comes back with its leading blank.
TEST_P(GroupSearch, MatchesTheTrimmedTextExactlyInsideTheName) {
  const std::vector<CustomerGroup> all{group(1, "xabcx"), group(2, "ABC"), group(3, "-"), group(4, " ab c")};
  EXPECT_EQ(namesOf(CustomerGroupController::filter(all, QString::fromUtf8(GetParam().text))), GetParam().found);
}

// Text of blanks alone trims to nothing and so lists all four in their order, while "zzz" gives an
// empty list. The group named "-" is found by the dash, the same text that a record without a name
// gets.
INSTANTIATE_TEST_SUITE_P(
    Texts, GroupSearch,
    ::testing::Values(SearchCase{"blanks_around", "  abc ", {QStringLiteral("xabcx")}},
                      SearchCase{"case_differs", "ABC", {QStringLiteral("ABC")}},
                      SearchCase{"nameless_as_dash", "-", {QStringLiteral("-")}},
                      SearchCase{"blank_lists_all", "   ", {QStringLiteral("xabcx"), QStringLiteral("ABC"), QStringLiteral("-"),
                                                          QStringLiteral(" ab c")}},
                      SearchCase{"inner_blank_kept", "ab c", {QStringLiteral(" ab c")}},
                      SearchCase{"none", "zzz", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The controller is not built in SetUp but by open(), so a test can first put faults into the
// simulator for the first load to meet, or call the service with no controller at all.
class CustomerGroupTest : public SimulatorControllerFixture {
 protected:
  // The controller is closed and destroyed while the services and the base fixture are still in
  // place; the base teardown must stay last. The check for null serves tests that never call
  // open().
  void TearDown() override {
    if (controller) LifecycleAccess::close(*controller);
    controller.reset();
    SimulatorControllerFixture::TearDown();
  }
  // Starts a fresh controller and returns once its first load has ended, whether that load
  // succeeded or failed. The reference is good until TearDown or another open(). The wait is
  // checked with EXPECT because the ASSERT macros cannot be used in a function that returns a
  // value.
  CustomerGroupController& open() {
    controller = std::make_unique<CustomerGroupController>(service, users, dialogs, navigation, false);
    LifecycleAccess::start(*controller);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !controller->isLoading(); }, 10000));
    Running<void>::settle();
    return *controller;
  }
  // Adds the comparison itself, which counts 1 for a POST and 0 for the list's own requests on the
  // same path.
  qsizetype posts() {
    qsizetype n = 0;
    for (const sim::Request& r : sim().journalFor(kGroups)) n += r.method == "POST";
    return n;
  }
  // Lays down the answer in advance, so it has to be called before saveNewGroup() runs and asks
  // for the passcode.
  void answerPin(const char* pin) { dialogs.answer(QStringLiteral("ManagerPin"), QString::fromLatin1(pin), DismissReason::Ok); }

  CustomerGroupService service{tokens, ApiClient::instance()};
  UserService users{tokens, ApiClient::instance()};
  std::unique_ptr<CustomerGroupController> controller;
};

// Follows one creation from end to end: the passcode typed in the dialog must travel in the
// request, and the new name must stand at the end of the list that was there before. The Thai name
// is typed with two blanks on either side to show what is sent and what is listed.
TEST_F(CustomerGroupTest, ANewGroupIsMadeWithTheVerifiedPasscodeAndListedBeforeTheDialogCloses) {
  CustomerGroupController& c = open();
  const QStringList before = namesOf(c.groups());
  ASSERT_FALSE(before.isEmpty()) << "the demo shop's groups";
  c.openAddDialog();
  answerPin(sim::demo::kManagerPin);
  runTask(c, c.saveNewGroup(QStringLiteral("  กลุ่มใหม่  ")));
  // Exactly one POST is required before the request is looked up, so the loop below can find no
  // other creation.
  ASSERT_EQ(posts(), 1);
  sim::Request sent;
  // The journal of this path also holds the list's load, so the POST has to be picked out by its
  // method.
  for (const sim::Request& r : sim().journalFor(kGroups))
    if (r.method == "POST") sent = r;
  // The body is optional and is dereferenced in the next checks, hence an ASSERT that stops the
  // test here.
  ASSERT_TRUE(sent.json());
  EXPECT_EQ(sent.json()->at("name"), "กลุ่มใหม่") << "trimmed";
  EXPECT_EQ(sent.json()->at("passcode"), sim::demo::kManagerPin);
  // Comparing the whole list shows three things at once: the old groups keep their order, the new
  // one comes last, and it is there once.
  EXPECT_EQ(namesOf(c.groups()), before + QStringList{QStringLiteral("กลุ่มใหม่")});
  EXPECT_FALSE(c.isAddDialogOpen());
  EXPECT_EQ(dialogs.notices().last(), CustomerGroupController::kSnackTitle + QLatin1Char('\n') +
                                          CustomerGroupController::kCreated);
}

// Two early exits at different depths. Three blanks count as no name and end the save before the
// passcode is asked for; a real name gets as far as the passcode, and dismissing that ends the
// save before any request.
TEST_F(CustomerGroupTest, AnEmptyNameOrADismissedPasscodeSendsNothingAndKeepsTheDialog) {
  CustomerGroupController& c = open();
  c.openAddDialog();
  runTask(c, c.saveNewGroup(QStringLiteral("   ")));
  EXPECT_EQ(dialogs.notices().last(), CustomerGroupController::kSnackTitle + QLatin1Char('\n') +
                                          CustomerGroupController::kNameMissing);
  // This has to be checked before the second half, which does open the passcode dialog.
  EXPECT_TRUE(dialogs.opened().empty()) << "no passcode asked";
  dialogs.answer(QStringLiteral("ManagerPin"), QVariant(), DismissReason::Cancel);
  runTask(c, c.saveNewGroup(QStringLiteral("ก")));
  EXPECT_EQ(posts(), 0);
  EXPECT_TRUE(c.isAddDialogOpen());
  // A dismissed passcode must also release the saving state, not merely skip the request.
  EXPECT_FALSE(c.isSaving());
}

// The message and body fields feed the fault, and shown is the text the user must see. The Status
// cases leave the body empty and the Malformed case leaves the message empty.
struct RefusalCase {
  const char* name;
  Fault::Kind kind;
  int status;
  const char* message;
  const char* body;
  const char* shown;
};

// The base is already a GoogleTest fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class GroupRefusals : public CustomerGroupTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(GroupRefusals, ShowTheirTextAndKeepTheDialogOpen) {
  CustomerGroupController& c = open();
  c.openAddDialog();
  Fault f;
  f.kind = GetParam().kind;
  f.path = kGroups;
  // Limiting the fault to POST keeps it for the creation; a load of the list on the same path
  // would otherwise meet it.
  f.method = "POST";
  f.status = GetParam().status;
  f.message = QString::fromUtf8(GetParam().message);
  f.body = GetParam().body;
  sim().addFault(f);
  answerPin(sim::demo::kManagerPin);
  // Taken after the first load and before the save, so that equality afterwards means no group was
  // added locally despite the refusal.
  const qsizetype groups = c.groups().size();
  runTask(c, c.saveNewGroup(QStringLiteral("ไม่ได้")));
  EXPECT_TRUE(c.isAddDialogOpen());
  EXPECT_EQ(c.groups().size(), groups);
  ASSERT_FALSE(dialogs.notices().isEmpty());
  EXPECT_EQ(dialogs.notices().last(), CustomerGroupController::kSnackTitle + QLatin1Char('\n') + QString::fromUtf8(GetParam().shown));
}

// Status 200 is not enough for success: an answer without an id counts as a refusal. Its message
// is shown if it has one, and a fixed Thai text if it has none, as with the body "{}". A 403 shows
// the message it came with.
INSTANTIATE_TEST_SUITE_P(
    Answers, GroupRefusals,
    ::testing::Values(RefusalCase{"success_without_id", Fault::Kind::Status, 200, "ชื่อกลุ่มซ้ำ", "", "ชื่อกลุ่มซ้ำ"},
                      RefusalCase{"success_without_id_or_message", Fault::Kind::Malformed, 200, "", "{}", "สร้างกลุ่มไม่สำเร็จ"},
                      RefusalCase{"refused_with_message", Fault::Kind::Status, 403, "รหัสผู้จัดการไม่ถูกต้อง", "",
                                  "รหัสผู้จัดการไม่ถูกต้อง"}),
    [](const auto& info) { return std::string(info.param.name); });

// Calls the service directly, without open(), to pin down the two kinds of error: a wrong passcode
// arrives as HttpError, a duplicate name as CustomerGroupError. The first creation with the right
// passcode must succeed, or the second would not be a duplicate.
TEST_F(CustomerGroupTest, TheSimulatorRefusesAWrongPasscodeAndADuplicateName) {
  EXPECT_THROW(Running<CustomerGroup>(service.createGroup(QStringLiteral("ก"), QStringLiteral("000000"))).wait(), HttpError);
  const CustomerGroup made = Running<CustomerGroup>(service.createGroup(QStringLiteral("ซ้ำ"), QString::fromLatin1(sim::demo::kManagerPin))).wait();
  EXPECT_GT(made.id, 0);
  // A try block is used in place of EXPECT_THROW because the error's text is checked as well.
  // Without the ADD_FAILURE line, a second creation that succeeded would pass unnoticed.
  try {
    Running<CustomerGroup>(service.createGroup(QStringLiteral("ซ้ำ"), QString::fromLatin1(sim::demo::kManagerPin))).wait();
    ADD_FAILURE() << "a second group of that name";
  } catch (const CustomerGroupError& error) {
    EXPECT_FALSE(QString::fromUtf8(error.what()).isEmpty());
  }
}

// Three loads in a row on one controller: an answer of the wrong shape, a 500, and a good one.
// Each fault is added just before the load that is to meet it and is used up by it, which is why
// the third load reaches the real list.
TEST_F(CustomerGroupTest, AnUnreadableListShowsNoGroups) {
  Fault wrapped;
  wrapped.kind = Fault::Kind::Malformed;
  wrapped.path = kGroups;
  // The record inside is well formed, so what makes the answer unreadable is the object around the
  // array.
  wrapped.body = R"({"content": [{"id": 1, "name": "x"}]})";
  sim().addFault(wrapped);
  EXPECT_EQ(open().shownCount(), 0) << "an object around the array";
  Fault fail;
  fail.path = kGroups;
  fail.status = 500;
  sim().addFault(fail);
  runTask(*controller, controller->loadGroups());
  EXPECT_EQ(controller->shownCount(), 0);
  runTask(*controller, controller->loadGroups());
  EXPECT_GT(controller->shownCount(), 0) << "loaded again";
}

// A row is opened by its index in the shown list, and the next page is told the group's name, not
// its id. settle() lets the navigation run before the recorder is read.
TEST_F(CustomerGroupTest, ATapOpensTheGroupsMembersInTheDepositMemberList) {
  CustomerGroupController& c = open();
  ASSERT_GT(c.shownCount(), 0);
  c.openGroup(0);
  Running<void>::settle();
  ASSERT_EQ(navigation.routesOf(Nav::ToNamed), QStringList{routes::kDepositMemberList});
  const QVariantMap sent = navigation.argumentsOf(Nav::ToNamed).front().toMap();
  EXPECT_EQ(sent.value(QStringLiteral("initialGroup")).toString(), c.shownGroups().front().name);
  EXPECT_EQ(sent.value(QStringLiteral("soldOnly")), false);
}

// ---- member sign-up ---------------------------------------------------------------------------------------

class MemberSignUpTest : public SimulatorControllerFixture {
 protected:
  // This service is given the client alone and no tokens, so the session's token has to be set on
  // the shared client. It is done after the base SetUp and before the first call.
  void SetUp() override {
    SimulatorControllerFixture::SetUp();
    ApiClient::instance().setAuthorization(*tokens.token);
  }
  MRVRegistrationService service{ApiClient::instance()};
};

// Both calls return a response to inspect: the refusal of a known tel comes back as status 400
// with its message, not as an exception.
TEST_F(MemberSignUpTest, APhoneSignUpSendsTheSevenFieldsInOrderWithThaiAndRefusesAKnownTel) {
  const ApiResponse made = Running<ApiResponse>(service.createMRVAccount(1, QStringLiteral("dev-1"), QStringLiteral("หน้าร้าน"),
                                                                          QStringLiteral("fcm"), QStringLiteral("EN"),
                                                                          QStringLiteral("สมใจ"), QStringLiteral("0819990000")))
                               .wait();
  // The simulator accepts only the seven fields in this order with "lang" "TH": "EN" was replaced.
  EXPECT_EQ(made.statusCode, 200) << made.message().value_or(QString()).toStdString();
  // The name differs from the first sign-up while the tel is the same, so the refusal, whose text
  // speaks of the phone number, does not depend on the name.
  const ApiResponse again = Running<ApiResponse>(service.createMRVAccount(1, QStringLiteral("dev-1"), QString(), QString(),
                                                                           QStringLiteral("TH"), QStringLiteral("อีกคน"),
                                                                           QStringLiteral("0819990000")))
                                .wait();
  EXPECT_EQ(again.statusCode, 400);
  EXPECT_EQ(again.message(), QStringLiteral("เบอร์โทรศัพท์นี้มีอยู่ในระบบแล้ว"));
}

// Covers the three answers a lookup can give: a card, an empty optional for a member who has none,
// and any other status handed on as a response. A caller can thus tell "no card" from "the service
// is down".
TEST_F(MemberSignUpTest, ATemporaryCardIsIssuedAndFoundAgainAndNoneForAMemberWithout) {
  const ApiResponse card = Running<ApiResponse>(service.createMRVTempMember(1, 1, QStringLiteral("ไม่มีโทรศัพท์"))).wait();
  ASSERT_EQ(card.statusCode, 200);
  ASSERT_TRUE(card.data && card.data->is_object());
  // The lookup goes by the user id that was issued with the card; the equal codes then show that
  // the same card was found.
  const qint64 user = card.data->at("userId").get<std::int64_t>();
  const std::optional<ApiResponse> found = Running<std::optional<ApiResponse>>(service.getMRVTempMember(user)).wait();
  ASSERT_TRUE(found);
  EXPECT_EQ(found->statusCode, 200);
  EXPECT_EQ(found->data->at("code"), card.data->at("code"));
  EXPECT_FALSE(Running<std::optional<ApiResponse>>(service.getMRVTempMember(9001)).wait()) << "a member without a card";
  Fault other;
  // The member's id is the last part of the path, so this fault touches member 9002 alone.
  other.path = QString::fromLatin1(IMRVRegistrationService::kTempMemberPath) + QStringLiteral("9002");
  other.status = 503;
  other.message = QStringLiteral("ปิดปรับปรุง");
  sim().addFault(other);
  const std::optional<ApiResponse> down = Running<std::optional<ApiResponse>>(service.getMRVTempMember(9002)).wait();
  ASSERT_TRUE(down) << "another answer is returned as it is";
  EXPECT_EQ(down->statusCode, 503);
  EXPECT_EQ(down->message(), QStringLiteral("ปิดปรับปรุง"));
}

}  // namespace
}  // namespace vantora::test
