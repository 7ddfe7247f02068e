// The member link of the customer form over the real services and the simulator: the automatic save of a
// member made or verified by the sign-up screens, the search of the record that holds a member, the switch
// to edit mode, a stored record's member and temporary card; the sign-up screen's rules and requests; the
// one-time code screen's countdown on the fake clock, its verification and the faults where a code or a
// member could be spent twice.
#include "app/core/clock.h"
#include "app/core/route_names.h"
#include "app/middleware/api/api_client.h"
#include "app/modules/customer/controllers/customer_add_item_controller.h"
#include "app/modules/customer/controllers/mrv_registration_controller.h"
#include "app/modules/customer/controllers/mrv_verify_otp_controller.h"
#include "app/modules/customer/controllers/temp_member_card_controller.h"
#include "app/shared/utils/desktop_platform.h"
#include "app/modules/customer_add/models/temp_member_card.h"
#include "app/modules/customer_add/services/customer_group_service.h"
#include "app/modules/customer_add/services/customer_service.h"
#include "app/modules/customer_add/services/mrv_registration_service.h"
#include "app/modules/customer_add/services/mrv_verify_otp_service.h"
#include "app/modules/user/services/user_service.h"
#include "app/shared/utils/evidence_watermark_util.h"
#include "app/widget/photo_chooser.h"
#include "app/middleware/api/task_runner.h"
#include "app/middleware/api/json_reading.h"
#include "simulator/core/demo_shop.h"
#include "simulator/core/multipart.h"
#include "app/modules/shop_session/printer_state.h"
#include "app/shared/repositories/printer_tools_repository.h"
#include "printer_connection/printer_manager.h"
#include "printer_stand_in.h"
#include "support/controller_run.h"
#include "support/fake_shop_session.h"
#include "support/printer_test_support.h"
#include "support/simulator_controller_fixture.h"

#include <nlohmann/json.hpp>

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace vantora::test {
namespace {

using Nav = RecordingNavigator::Kind;
using sim::Fault;

// The two save paths are journalled apart, so counting the calls to each tells whether the form
// stored a new record or changed a stored one.
const QString kMemberAdd = QStringLiteral("/kivra/customer/addCustomer");
const QString kMemberEdit = QStringLiteral("/kivra/customer/updateCustomer");
const QString kCreate = QString::fromLatin1(IMRVRegistrationService::kCreateAccountPath);
const QString kRequest = QString::fromLatin1(IMRVVerifyOTPService::kRequestPath);

// Thai literals have to go through fromUtf8; read as Latin-1, each byte would become a character
// of its own and no name would match.
QString u8(const char* text) { return QString::fromUtf8(text); }

// A chooser that ends at once without a picture, so a save never waits for a file dialog.
class NoPhoto final : public IPhotoChooser {
 public:
  QCoro::Task<std::optional<QString>> choosePhoto() override { co_return std::nullopt; }
};

// Holds the real services and up to three controllers that work on one another: the sign-up and
// code screens get a plain pointer to the form. A test that needs a member saved must therefore
// call openForm() before openSignUp() or openOtp(); otherwise they are given null.
class MemberLinkTest : public SimulatorControllerFixture {
 protected:
  void SetUp() override {
    SimulatorControllerFixture::SetUp();
    // The two sign-up services below are built without the token store, unlike the customer
    // services, so the authorization is put on the client they all share. The base SetUp has to
    // run first, as the token is dereferenced here.
    ApiClient::instance().setAuthorization(*tokens.token);
  }
  // The screens are closed and destroyed before the form because they hold its raw pointer, and
  // the base fixture goes last because the controllers still use its dialogs, navigator and
  // simulator. All three are closed before the first is destroyed.
  void TearDown() override {
    if (otp) LifecycleAccess::close(*otp);
    if (signUp) LifecycleAccess::close(*signUp);
    if (form) LifecycleAccess::close(*form);
    otp.reset();
    signUp.reset();
    form.reset();
    SimulatorControllerFixture::TearDown();
  }
  // Empty arguments open the form in add mode; editing() makes those for a stored record. A second
  // call destroys the form before it without closing it, so a test that opens two closes the first
  // itself.
  CustomerAddItemController& openForm(QVariantMap arguments = {}) {
    CustomerAddItemController::Services s{customers,  groups,     users, photos, dialogs, navigation, [] {},
                                          &EvidenceWatermarkUtil::buildUploadFile, members, {}};
    // The waste-bank answer is read from the fixture at each call, so a test can change the flag
    // after the form is open.
    CustomerAddItemController::Shop shop{[this] { return wasteBank; }, [] { return false; }, [] { return false; },
                                         [] { return std::optional<QString>(u8("ร้านทดสอบ")); }};
    form = std::make_unique<CustomerAddItemController>(std::move(s), shop, QVariant(arguments));
    LifecycleAccess::start(*form);
    // Lets the work begun by the start run on before the test looks at the form.
    Running<void>::settle();
    return *form;
  }
  // Opens the sign-up screen for shop 77, branch 1, without a rights record. These values come
  // back in the requests, for example createdVantoId "77" and the token text "createdBy null".
  MRVRegistrationController& openSignUp(QVariantMap arguments) {
    MRVRegistrationController::Services s{members, dialogs, navigation, form.get(), QStringLiteral("https://maker.test/"),
                                          [this](const QString& url) {
                                            // The address is noted instead of opening a browser,
                                            // and false reports that nothing was opened.
                                            opened << url;
                                            return false;
                                          }};
    MRVRegistrationController::Shop shop{[] { return std::optional<qint64>(77); }, [] { return std::optional<qint64>(1); },
                                         [] { return std::optional<KivraUsersInfoResponse>(); },
                                         [] { return std::optional<QString>(u8("ร้านทดสอบ")); }};
    signUp = std::make_unique<MRVRegistrationController>(std::move(s), shop, QVariant(arguments));
    LifecycleAccess::start(*signUp);
    return *signUp;
  }
  // Starting this screen already sends the first code request, so a test that counts requests
  // begins at one.
  MRVVerifyOtpController& openOtp(const QString& tel, bool isCustomer = true) {
    MRVVerifyOtpController::Services s{codes, dialogs, navigation, form.get(), [] { return std::optional<KivraUsersInfoResponse>(); }};
    otp = std::make_unique<MRVVerifyOtpController>(
        std::move(s), QVariant(QVariantMap{{QStringLiteral("tel"), tel}, {QStringLiteral("name"), u8("ผู้สมัคร")},
                                           {QStringLiteral("isCustomer"), isCustomer}}));
    LifecycleAccess::start(*otp);
    return *otp;
  }
  // A form opened with these arguments works on a copy of the record as it was read, so the record
  // must be read after whatever the test wants it to contain.
  static QVariantMap editing(const Customer& c) {
    return {{QStringLiteral("mode"), QStringLiteral("edit")}, {QStringLiteral("data"), QVariant::fromValue(c)}};
  }
  // Reads a record back through the service, so a test compares what the platform holds and not
  // what the form believes. It looks through the one page that an empty keyword returns; when the
  // id is not there it marks the test failed and returns an empty customer, and the test runs on.
  Customer stored(qint64 id) {
    const CustomerSearchResponse page = Running<Result<CustomerSearchResponse>>(customers.searchCustomer(QString())).wait().value();
    for (const Customer& c : page.content.value_or(QList<Customer>()))
      if (c.id == id) return c;
    ADD_FAILURE() << "no customer " << id;
    return {};
  }
  // Counts the member's records directly in the simulator's database, leaving out deleted ones. A
  // query without a value gives -1, so it cannot pass for "no record".
  qint64 recordsOf(qint64 appUserId) {
    return sim().storage().queryInteger("SELECT COUNT(*) FROM customer_records WHERE app_user_id = ? AND deleted = 0",
                                        {appUserId}).value_or(-1);
  }
  qsizetype calls(const QString& path) { return sim().journalFor(path).size(); }
  // Matched by the start of the path, since the request's path can go on after the constant; an
  // exact match could miss it.
  qsizetype verifications() {
    qsizetype n = 0;
    for (const auto& r : sim().journal())
      if (r.path.startsWith(QString::fromLatin1(IMRVVerifyOTPService::kVerifyPath))) ++n;
    return n;
  }
  // The code the member would get by SMS, read over the simulator's control path.
  QString currentCode(const QString& tel) {
    // Any answer but a 200 with a JSON object counts as "no code yet" and gives an empty string,
    // which lets waitCode() ask again. An object without "code" would throw instead.
    const HttpAnswer answer = Running<HttpAnswer>(ApiClient::instance().get(QStringLiteral("/__sim/otp/") + tel)).wait();
    if (answer.statusCode != 200 || !answer.body || !answer.body->is_object()) return {};
    return QString::fromStdString(answer.body->at("code").get<std::string>());
  }
  QString waitCode(const QString& tel) {
    QString code;
    // The condition stores the code as it tests it, so the value returned is the one that ended
    // the wait. After 10 seconds the test is marked failed and an empty code is returned.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !(code = currentCode(tel)).isEmpty(); }, 10000)) << "no code for " << tel.toStdString();
    return code;
  }
  // The ASSERT leaves only this helper, not the test that called it, which is why callers wrap it
  // in ASSERT_NO_FATAL_FAILURE.
  void waitLoaded(CustomerAddItemController& f) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.isLoadingAppUserInfo(); }, 10000));
  }
  // The answers are queued ahead, so this must be called before the step that opens the message.
  void okMessages(int n = 1) {
    for (int i = 0; i < n; ++i) dialogs.answer(QStringLiteral("Message"), QVariant(), DismissReason::Ok);
  }
  // Calls the automatic save as the sign-up screens would, with the form already open. The grade
  // goes in as its Thai label and leaves in the request as RECURRING. The flag before the name
  // follows from the card, so the two cannot disagree. True means a new record was stored; a
  // refused member and a form in edit mode both give false.
  bool autoSave(qint64 user, const char* name, std::optional<QString> tel, std::optional<TempMemberCard> card = {}) {
    return runTask(*form, form->autoSaveAddCustomer(user, u8("ลูกค้าประจำ"), true, card.has_value(), u8(name), tel,
                                                    QStringLiteral("JURISTIC"), std::nullopt, card));
  }

  // The services share one client, so the authorization set in SetUp and the journal cover the
  // requests of all of them.
  CustomerService customers{tokens, ApiClient::instance()};
  CustomerGroupService groups{tokens, ApiClient::instance()};
  UserService users{tokens, ApiClient::instance()};
  MRVRegistrationService members{ApiClient::instance()};
  MRVVerifyOTPService codes{ApiClient::instance()};
  NoPhoto photos;
  // Read by the form through a lambda, so it takes effect at the form's next question and needs no
  // reopening.
  bool wasteBank = false;
  QStringList opened;
  // Declared after the services and with the form first: members are destroyed in reverse order,
  // so even without TearDown the screens would go before the form, and the form before the
  // services.
  std::unique_ptr<CustomerAddItemController> form;
  std::unique_ptr<MRVRegistrationController> signUp;
  std::unique_ptr<MRVVerifyOtpController> otp;
};

// ---- the form's member ------------------------------------------------------------------------------------

TEST_F(MemberLinkTest, AMemberVerifiedInAddModeIsStoredAndTheFormGoesOnEditingTheStoredRecord) {
  // The typed name and phone are there to be overwritten: in add mode the member's own values win,
  // and the request must show them.
  CustomerAddItemController& f = openForm();
  EXPECT_EQ(f.memberArea(), QStringLiteral("buttons"));
  f.setCustomerName(u8("ชื่อที่พิมพ์"));
  f.setCustomerTel(QStringLiteral("0800000000"));
  ASSERT_TRUE(autoSave(9003, "สุดา ยังไม่ผูก", QStringLiteral("0873334444")));
  EXPECT_EQ(recordsOf(9003), 1);
  const auto sent = sim().journalFor(kMemberAdd).back().json();
  EXPECT_EQ(sent->at("name"), "สุดา ยังไม่ผูก") << "the member's name replaces the typed one";
  EXPECT_EQ(sent->at("tel"), "0873334444");
  EXPECT_EQ(sent->at("grade"), "RECURRING");
  EXPECT_EQ(sent->at("type"), "JURISTIC");
  // A missing key and a null both mean "no group". The contains() check comes first because at()
  // throws on a missing key.
  EXPECT_FALSE(sent->contains("groupId") && !sent->at("groupId").is_null()) << "no group with a member's save";
  EXPECT_TRUE(f.isEditMode());
  // The id has to be there before it is dereferenced below; it is the id of the record just
  // stored, which the form looked up after the save.
  ASSERT_TRUE(f.id());
  EXPECT_EQ(stored(*f.id()).appUserId, 9003);
  EXPECT_TRUE(f.isLinkedToMember());
  EXPECT_FALSE(f.isMemberAlreadyLinked());
  EXPECT_EQ(f.memberArea(), QStringLiteral("member"));
  EXPECT_EQ(f.appUserInfoName(), u8("สุดา ยังไม่ผูก"));
  // The message and the navigation belong to the screen that called the save, so the form must
  // leave both alone or the cashier would see them twice.
  EXPECT_TRUE(messages().isEmpty()) << "the automatic save shows nothing itself";
  EXPECT_EQ(navigation.calls.size(), 0u) << "the form stays open";
}

TEST_F(MemberLinkTest, TheSameMemberAgainIsRefusedAndTheFormShowsTheCustomerThatHoldsIt) {
  CustomerAddItemController& f = openForm();
  // Member 9001 already belongs to customer 2 of the demo shop. The save gives false, yet the form
  // still changes: it loads that customer and goes to edit mode.
  EXPECT_FALSE(autoSave(9001, "มาลี ขายดี", QStringLiteral("0898765432")));
  EXPECT_TRUE(f.isMemberAlreadyLinked());
  EXPECT_EQ(recordsOf(9001), 1) << "no second record of the member";
  EXPECT_TRUE(f.isEditMode());
  EXPECT_EQ(f.id(), 2);
  // The stored name carries a title that the name passed in lacks, which shows that the fields
  // come from the record and not from the member.
  EXPECT_EQ(f.customerName(), u8("นางสาวมาลี ขายดี"));
  EXPECT_EQ(f.selectedTabIndexes(), (QList<int>{0, 1}));
  EXPECT_TRUE(f.isBankAccountEnabled());
  EXPECT_EQ(f.bankNumber(), QStringLiteral("123-4-56789-0"));
  // The link is the one already stored, so leaving the form has nothing to ask about.
  EXPECT_FALSE(f.hasUnsavedMemberLink());
}

TEST_F(MemberLinkTest, NothingIsStoredWhenTheFormMayNotSave) {
  CustomerAddItemController& f = openForm();
  // A new form starts with kind 0 alone, so one toggle leaves no kind selected and the save is
  // refused before a request is sent.
  f.toggleTab(0);  // no kind left
  EXPECT_FALSE(autoSave(9003, "สุดา ยังไม่ผูก", std::nullopt));
  EXPECT_EQ(f.customerTel(), QString()) << "a member without phone clears the typed one";
  wasteBank = true;
  // The kind is put back, so member id 0 in a waste-bank shop is the one reason left for the
  // refusal.
  f.toggleTab(0);
  EXPECT_FALSE(autoSave(0, "ไม่มีบัญชี", std::nullopt)) << "a waste-bank shop needs a member id";
  // Covers both attempts: each was stopped in the form, not turned down by the platform.
  EXPECT_EQ(calls(kMemberAdd), 0);
  EXPECT_FALSE(f.isEditMode());
}

TEST_F(MemberLinkTest, AMemberTakenInWhileEditingAnUnlinkedRecordWaitsForTheManagerPinSave) {
  // Record 7 has no member, so the form opens with the sign-up buttons and can take one in.
  CustomerAddItemController& f = openForm(editing(stored(7)));
  EXPECT_EQ(f.memberArea(), QStringLiteral("buttons")) << "a record without a member loads nothing";
  // In edit mode the automatic save takes over the member and sends nothing. It gives false
  // because a change to a stored record has to pass the manager PIN.
  EXPECT_FALSE(autoSave(9003, "สุดา ยังไม่ผูก", QStringLiteral("0873334444")));
  EXPECT_EQ(calls(kMemberAdd), 0);
  EXPECT_TRUE(f.hasUnsavedMemberLink());
  EXPECT_EQ(f.customerName(), u8("นายวิชัย รับซื้อ")) << "edit mode keeps the fields";
  EXPECT_EQ(f.memberArea(), QStringLiteral("member"));
  // Leaving asks first; staying keeps the form.
  dialogs.answer(QStringLiteral("Message"), false, DismissReason::Cancel);
  // The answer queued above is the refusal, so the form asks about the unsaved link and then
  // stays.
  runTask(f, f.handleBackPressed());
  EXPECT_EQ(navigation.count(Nav::Back), 0);
  // The manager-PIN save stores the link.
  dialogs.answer(QStringLiteral("ManagerPin"), QString::fromLatin1(sim::demo::kManagerPin), DismissReason::Ok);
  runTask(f, f.showAskManagerPinDialog(CustomerAddItemController::Action::Save));
  // Asserted, not just expected, because back() on an empty journal would be undefined.
  ASSERT_EQ(calls(kMemberEdit), 1);
  EXPECT_EQ(sim().journalFor(kMemberEdit).back().json()->at("appUserId"), 9003);
  // Read again from the platform, since the form's own state would show the member even if the
  // save had lost it.
  EXPECT_EQ(stored(7).appUserId, 9003);
  EXPECT_FALSE(f.hasUnsavedMemberLink());
}

TEST_F(MemberLinkTest, AStoredRecordShowsItsMemberOrTheBannerOfItsUnclaimedCard) {
  // The member is fetched after the form has opened, so the member area may be checked only once
  // the loading flag is down.
  CustomerAddItemController& linked = openForm(editing(stored(2)));
  ASSERT_NO_FATAL_FAILURE(waitLoaded(linked));
  EXPECT_EQ(linked.memberArea(), QStringLiteral("member"));
  EXPECT_EQ(linked.appUserInfoName(), u8("มาลี ขายดี"));
  // The address is built on the simulator's own base address, so a picture path that kept another
  // host would fail here.
  EXPECT_EQ(linked.appUserInfoAvatar(), sim().baseUrl().toString() + QStringLiteral("/files/member-avatar/9001"))
      << "the picture on the platform's own host";
  EXPECT_EQ(linked.isTempMemberCardUnclaimed(), false) << "no temporary card";
  // Closed by hand because the next openForm() would destroy this form while it is still running.
  // The reference named linked is dead from here on.
  LifecycleAccess::close(*form);
  form.reset();

  // A member with an unclaimed temporary card: the banner, and the card screen with the shop's name.
  const ApiResponse made = Running<ApiResponse>(members.createMRVTempMember(1, 1, u8("ไม่มีโทรศัพท์"))).wait();
  ASSERT_EQ(made.statusCode, 200);
  const TempMemberCard card = TempMemberCard::fromJson(*made.data);
  // The customer is built by hand and tied to the card by its user id; that id is what lets the
  // form find the unclaimed card later.
  Customer holder;
  holder.name = u8("ไม่มีโทรศัพท์");
  holder.type = QStringLiteral("ORDIRADY");
  holder.isCustomer = true;
  holder.appUserId = card.userId;
  ASSERT_EQ(Running<Result<ApiResponse>>(customers.addCustomer(holder)).wait().value().statusCode, 200);
  // The record is searched by name because the form needs it with the id the platform gave it,
  // which holder does not have.
  const CustomerSearchResponse found = Running<Result<CustomerSearchResponse>>(customers.searchCustomer(u8("ไม่มีโทรศัพท์"))).wait().value();
  ASSERT_TRUE(found.content && !found.content->isEmpty());
  CustomerAddItemController& f = openForm(editing(found.content->front()));
  ASSERT_NO_FATAL_FAILURE(waitLoaded(f));
  EXPECT_EQ(f.memberArea(), QStringLiteral("tempCard"));
  ASSERT_TRUE(f.tempMemberCard());
  EXPECT_EQ(f.tempMemberCard()->code, card.code);
  // Not awaited: the call returns before the card screen is pushed, so the test waits for the
  // navigation instead.
  f.openTempMemberCard();
  ASSERT_TRUE(QTest::qWaitFor([&] { return navigation.count(Nav::Push) == 1; }, 10000));
  ASSERT_EQ(navigation.routesOf(Nav::Push), QStringList{routes::kMrvTempMemberCard});
  const QVariantMap arguments = navigation.argumentsOf(Nav::Push).front().toMap();
  EXPECT_EQ(arguments.value(QStringLiteral("storeName")).toString(), u8("ร้านทดสอบ"));
  EXPECT_EQ(arguments.value(QStringLiteral("fromCustomerPage")), QVariant(true));
  // Compares the whole card, so a field dropped on the way between the two screens is noticed.
  EXPECT_EQ(arguments.value(QStringLiteral("tempMemberCard")).value<TempMemberCard>(), card);
}

TEST_F(MemberLinkTest, TheHolderOfAMemberIsSearchedByTelThenNameThenAllWithEarlyStops) {
  CustomerAddItemController& f = openForm();
  // Clears what the opening of the form may have sent, so the counts below belong to the search
  // alone.
  sim().clearJournal();
  // The name fits nobody, so only the phone can lead to customer 4, and the blanks around the
  // number must not hinder it. One request proves that the name search and the full list were not
  // tried.
  const std::optional<Customer> byTel =
      Running<std::optional<Customer>>(f._findSavedCustomerByAppUserId(9002, u8("ไม่ตรง"), QStringLiteral(" 0861112222 "))).wait();
  ASSERT_TRUE(byTel);
  EXPECT_EQ(byTel->id, 4);
  EXPECT_EQ(calls(QStringLiteral("/kivra/customer/search")), 1) << "found on the first tel page";
  sim().clearJournal();
  // Nobody holds 9999, so the search runs through all its steps: keyword "000", then the name,
  // then an empty keyword for the whole list. A step goes on to a further page only if the
  // platform does not call the present one the last.
  EXPECT_FALSE(Running<std::optional<Customer>>(f._findSavedCustomerByAppUserId(9999, u8("ไม่มีใคร"), QStringLiteral("000"))).wait());
  const auto searches = sim().journalFor(QStringLiteral("/kivra/customer/search"));
  ASSERT_EQ(searches.size(), 3) << "one page each: the pages say they are the last";
  EXPECT_EQ(searches[0].queryValue(QStringLiteral("keyword")), QStringLiteral("000"));
  EXPECT_EQ(searches[1].queryValue(QStringLiteral("keyword")), u8("ไม่มีใคร"));
  EXPECT_EQ(searches[2].queryValue(QStringLiteral("keyword")), QString());
}

// The flags stand for tabs 0, 1 and 2 in this order, so customer and supplier together give {0,
// 2}.
struct KindsCase {
  bool customer, buyer, supplier;
  QList<int> kinds;
};
// Needs no fixture: the mapping is a static function that reads nothing but the customer's three
// flags.
class RecordKinds : public ::testing::TestWithParam<KindsCase> {};
TEST_P(RecordKinds, GiveTheTabsInOrder) {
  Customer c;
  c.isCustomer = GetParam().customer;
  c.isBuyer = GetParam().buyer;
  c.isSupplier = GetParam().supplier;
  EXPECT_EQ(CustomerAddItemController::_getSelectedTabIndexesFromCustomer(c), GetParam().kinds);
}
// The third case has no kind at all and must give an empty list, not a default tab.
INSTANTIATE_TEST_SUITE_P(Kinds, RecordKinds,
                         ::testing::Values(KindsCase{false, true, false, {1}}, KindsCase{true, true, true, {0, 1, 2}},
                                           KindsCase{false, false, false, {}}, KindsCase{true, false, true, {0, 2}}));

// ---- the temporary card record ------------------------------------------------------------------------------

TEST(TempMemberCardRecord, ReadsStrictlyAndWritesTheSameKeysBack) {
  const auto json = [](const char* text) { return *parseJson(std::string(text)); };
  // The record has every required key and leaves out claimDateAt. The time -1500 lies one and a
  // half seconds before 1970, so a conversion in whole seconds would lose the half second on the
  // way back.
  const Json full = json(R"({"id":1,"code":"T1","name":"ก","vantoId":2,"branchId":3,"refCode":"R1","userId":9,
                             "claim":false,"createdAt":-1500,"updatedAt":0})");
  const TempMemberCard card = TempMemberCard::fromJson(full);
  EXPECT_FALSE(card.claimDateAt) << "absent: no claim time";
  const Json back = card.toJson();
  EXPECT_EQ(back.at("createdAt"), -1500) << "before 1970, whole milliseconds";
  EXPECT_TRUE(back.at("claimDateAt").is_null());
  // The keys are collected in the order the object yields them. The expected list is not
  // alphabetical, so this holds only while Json keeps the order of insertion; claimDateAt is
  // written last, as null.
  std::vector<std::string> keys;
  for (auto it = back.begin(); it != back.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"id", "code", "name", "vantoId", "branchId", "refCode", "userId", "claim",
                                            "createdAt", "updatedAt", "claimDateAt"}));
  Json epoch = full;
  // Zero is a real time and must not be taken for an unset one, or a claimed card would read as
  // unclaimed.
  epoch["claimDateAt"] = 0;
  ASSERT_TRUE(TempMemberCard::fromJson(epoch).claimDateAt);
  EXPECT_EQ(TempMemberCard::fromJson(epoch).claimDateAt->toMSecsSinceEpoch(), 0) << "0 is the epoch, not none";
  // Each patch replaces one value of an otherwise valid record, so the wrong type is the sole
  // cause of the exception: a number as text, a boolean as a number, a text as a number.
  for (const char* broken : {R"({"id":"1"})", R"({"claim":1})", R"({"code":5})"}) {
    Json bad = full;
    const Json patch = json(broken);
    for (auto it = patch.begin(); it != patch.end(); ++it) bad[it.key()] = it.value();
    EXPECT_THROW(TempMemberCard::fromJson(bad), JsonFormatError) << broken;
  }
  Json missing = full;
  // Unlike claimDateAt, refCode is required, and its absence is refused just as a wrong type is.
  missing.erase("refCode");
  EXPECT_THROW(TempMemberCard::fromJson(missing), JsonFormatError);
}

// ---- the sign-up screen ---------------------------------------------------------------------------------------

struct SignUpRuleCase {
  const char* name;
  const char* tel;
  bool checked;
  bool enabled;
};
// Adds the parameter through WithParamInterface because MemberLinkTest is already a test class;
// TestWithParam would bring in a second testing::Test base.
class SignUpRule : public MemberLinkTest, public ::testing::WithParamInterface<SignUpRuleCase> {};
TEST_P(SignUpRule, EnablesTheCodeRequestOnlyForANameTenCharactersAndConsent) {
  // No form is opened here: the button's rule depends on the name, the phone and the consent
  // alone.
  MRVRegistrationController& r = openSignUp({});
  r.setName(u8(GetParam().name));
  r.setTel(u8(GetParam().tel));
  r.toggleCheckbox(GetParam().checked);
  EXPECT_EQ(r.isSaveButtonEnabled(), GetParam().enabled);
}
// The rule counts characters, not digits: "08123 5678" has ten with its blank and passes, while
// "081234567" has nine and does not. Three blanks count as a name; an empty one does not.
INSTANTIATE_TEST_SUITE_P(Rules, SignUpRule,
                         ::testing::Values(SignUpRuleCase{"สมใจ", "0812345678", true, true},
                                           SignUpRuleCase{"สมใจ", "081234567", true, false},
                                           SignUpRuleCase{"สมใจ", "08123 5678", true, true},
                                           SignUpRuleCase{"สมใจ", "08123456789", true, true},  // the 11th is not taken
                                           SignUpRuleCase{"   ", "0812345678", true, true},
                                           SignUpRuleCase{"", "0812345678", true, false},
                                           SignUpRuleCase{"สมใจ", "0812345678", false, false}));

TEST_F(MemberLinkTest, EverySwitchOfModeAsksForTheConsentAgain) {
  // Name and phone come filled in, so the consent is the one condition that the checks below
  // switch on and off.
  MRVRegistrationController& r = openSignUp({{QStringLiteral("name"), u8("สมใจ")}, {QStringLiteral("tel"), QStringLiteral("0812345678")}});
  r.toggleCheckbox(true);
  EXPECT_TRUE(r.isSaveButtonEnabled());
  // The consent given for one way of signing up must not carry over to the other, so the switch
  // clears it, and so does the way back.
  r.enterWithoutPhoneMode();
  EXPECT_TRUE(r.isWithoutPhoneNumber());
  EXPECT_FALSE(r.isChecked());
  EXPECT_FALSE(r.isSaveWithoutPhoneNumberButtonEnabled());
  r.toggleCheckbox(true);
  EXPECT_TRUE(r.isSaveWithoutPhoneNumberButtonEnabled());
  r.back();
  EXPECT_FALSE(r.isWithoutPhoneNumber()) << "back leaves the no-phone mode first";
  EXPECT_FALSE(r.isChecked());
  EXPECT_FALSE(r.isSaveButtonEnabled());
  EXPECT_EQ(navigation.count(Nav::Back), 0);
  // The second press finds the phone mode already restored and now really leaves the screen.
  r.back();
  EXPECT_EQ(navigation.count(Nav::Back), 1);
  r.openTerms();
  r.openPrivacy();
  EXPECT_EQ(opened, (QStringList{QStringLiteral("https://maker.test/terms"), QStringLiteral("https://maker.test/privacy")}));
}

TEST_F(MemberLinkTest, APhoneSignUpSendsTheDeviceValuesAndGoesOnToTheCodeAlsoForAKnownNumber) {
  openForm();
  // The blanks around the name test the trimming: the request and the next screen must both get
  // the bare name.
  MRVRegistrationController& r = openSignUp({{QStringLiteral("name"), u8(" สมใจ ")}, {QStringLiteral("tel"), QStringLiteral("0819990000")},
                                             {QStringLiteral("isCustomer"), true}});
  r.toggleCheckbox(true);
  runTask(r, r.createMRVAccount());
  ASSERT_EQ(calls(kCreate), 1);
  QMap<QString, QString> fields;
  // The request is sent as a multipart form, so the values are read part by part from its raw
  // body, keyed by the part's name.
  for (const sim::FormPart& p : sim::parseMultipart(sim().journalFor(kCreate).back()))
    fields.insert(QString::fromUtf8(p.name), QString::fromUtf8(p.bytes));
  EXPECT_EQ(fields.value(QStringLiteral("name")), u8("สมใจ"));
  EXPECT_EQ(fields.value(QStringLiteral("fcmToken")), QStringLiteral("createdBy null")) << "no rights record";
  EXPECT_EQ(fields.value(QStringLiteral("deviceId")), QStringLiteral("-"));
  EXPECT_EQ(fields.value(QStringLiteral("deviceName")), QStringLiteral("-"));
  EXPECT_EQ(fields.value(QStringLiteral("createdVantoId")), QStringLiteral("77"));
  // Two lists are compared, so an extra navigation fails the test as well as a wrong one.
  ASSERT_EQ(navigation.routesOf(Nav::ToNamed), QStringList{routes::kMrvVerifyOtp});
  const QVariantMap next = navigation.argumentsOf(Nav::ToNamed).front().toMap();
  EXPECT_EQ(next.value(QStringLiteral("tel")).toString(), QStringLiteral("0819990000"));
  EXPECT_EQ(next.value(QStringLiteral("name")).toString(), u8("สมใจ"));
  EXPECT_EQ(next.value(QStringLiteral("isCustomer")), QVariant(true));
  // The same number again: the platform says it is known, and the flow goes on all the same.
  runTask(r, r.createMRVAccount());
  EXPECT_EQ(navigation.count(Nav::ToNamed), 2);
  // Any other refusal ends quietly.
  Fault down;
  down.path = kCreate;
  down.status = 503;
  sim().addFault(down);
  runTask(r, r.createMRVAccount());
  EXPECT_EQ(navigation.count(Nav::ToNamed), 2);
  // The failed request must also lower the loading flag, or the screen would stay blocked after a
  // fault it does not report.
  EXPECT_FALSE(r.isLoading());
  EXPECT_TRUE(messages().isEmpty());
}

TEST_F(MemberLinkTest, APhoneSignUpWhoseAnswerWasLostMakesOneMember) {
  openForm();
  MRVRegistrationController& r = openSignUp({{QStringLiteral("name"), u8("หลุดสาย")}, {QStringLiteral("tel"), QStringLiteral("0817770000")}});
  r.toggleCheckbox(true);
  Fault lost;
  // The simulator carries out the request and then drops the answer: the member exists although
  // the app heard nothing. A second request is where a duplicate could arise.
  lost.kind = Fault::Kind::DropAfter;
  lost.path = kCreate;
  sim().addFault(lost);
  runTask(r, r.createMRVAccount());
  // Checked in the database, because the screen cannot know whether its lost request took effect.
  EXPECT_EQ(sim().storage().queryInteger("SELECT COUNT(*) FROM app_members WHERE tel = '0817770000'").value_or(0), 1);
  // The transport's resend is answered "known number", so the cashier goes on to the code.
  if (calls(kCreate) > 1) {
    // Whether the transport sends again by itself is left open here. Both branches must end with
    // one member and one step on to the code screen.
    EXPECT_EQ(navigation.routesOf(Nav::ToNamed), QStringList{routes::kMrvVerifyOtp});
  } else {
    EXPECT_EQ(navigation.count(Nav::ToNamed), 0) << "no answer: nothing shown, the cashier asks again";
    // The second press meets a number the platform already knows, which leads on to the code just
    // as a new one would.
    runTask(r, r.createMRVAccount());
    EXPECT_EQ(navigation.routesOf(Nav::ToNamed), QStringList{routes::kMrvVerifyOtp});
    EXPECT_EQ(sim().storage().queryInteger("SELECT COUNT(*) FROM app_members WHERE tel = '0817770000'").value_or(0), 1);
  }
}

TEST_F(MemberLinkTest, ASignUpWithoutPhoneStoresTheCustomerWithTheCardAndOpensTheCard) {
  CustomerAddItemController& f = openForm();
  // The member has no phone, so the number typed on the form has to survive the save. This differs
  // from a member taken in with a phone, whose number replaces the typed one.
  f.setCustomerTel(QStringLiteral("0865554444"));
  MRVRegistrationController& r = openSignUp({{QStringLiteral("name"), u8("ไม่มีโทร")}, {QStringLiteral("isCustomer"), true}});
  r.enterWithoutPhoneMode();
  r.toggleCheckbox(true);
  // One call runs the whole chain: the sign-up creates the member and its card, has the form save
  // the customer with them, and then opens the card screen.
  runTask(r, r.createMRVTempMember());
  ASSERT_EQ(navigation.routesOf(Nav::ToNamed), QStringList{routes::kMrvTempMemberCard});
  const QVariantMap arguments = navigation.argumentsOf(Nav::ToNamed).front().toMap();
  const TempMemberCard card = arguments.value(QStringLiteral("tempMemberCard")).value<TempMemberCard>();
  EXPECT_EQ(card.name, u8("ไม่มีโทร"));
  EXPECT_EQ(card.vantoId, 77);
  EXPECT_EQ(card.branchId, 1);
  EXPECT_EQ(arguments.value(QStringLiteral("storeName")).toString(), u8("ร้านทดสอบ"));
  EXPECT_EQ(recordsOf(card.userId), 1);
  EXPECT_EQ(sim().journalFor(kMemberAdd).back().json()->at("tel"), "0865554444") << "the form's own phone";
  EXPECT_TRUE(f.isEditMode()) << "the form edits the stored record";
  // With false the card screen closes two routes on leaving, so the form with the stored record is
  // still there; true would close a third.
  EXPECT_EQ(arguments.value(QStringLiteral("shouldCloseCustomerAddPage")), QVariant(false))
      << "the form found the stored record, so it stays";
  EXPECT_EQ(f.memberArea(), QStringLiteral("tempCard"));
}

// ---- the one-time code ---------------------------------------------------------------------------------------

TEST_F(MemberLinkTest, TheCountdownRunsOnTheClockAndAResendWaitsForItsRequest) {
  // No form is open: the countdown and the requests do not need one, as no code is verified here.
  MRVVerifyOtpController& o = openOtp(QStringLiteral("0898765432"));
  waitCode(QStringLiteral("0898765432"));
  EXPECT_EQ(calls(kRequest), 1) << "the code is asked for at opening";
  EXPECT_EQ(sim().journalFor(kRequest).back().json()->at("registeredByShop"), true);
  EXPECT_EQ(o.formattedTime(), QStringLiteral("05:00"));
  // The code runs for 300 seconds; after 235 of them 65 are left, shown as 01:05.
  clock->advance(235000);
  EXPECT_EQ(o.formattedTime(), QStringLiteral("01:05"));
  // The remaining 65 seconds bring the display to zero, but the resend opens one tick later, so
  // 00:00 and a shut button belong together for a second.
  clock->advance(65000);
  EXPECT_EQ(o.formattedTime(), QStringLiteral("00:00"));
  EXPECT_FALSE(o.canResend());
  clock->advance(1000);
  EXPECT_TRUE(o.canResend());
  // The resend's request is held back: the countdown starts again only once it has ended.
  Fault slow;
  // The delay of 600 seconds outlasts the request's own time limit, so it is the limit that ends
  // the request.
  slow.kind = Fault::Kind::Delay;
  slow.path = kRequest;
  slow.ms = 600000;
  sim().addFault(slow);
  o.resend();
  // The clock may move only once the simulator has the request; otherwise the time would not count
  // against a request under way.
  ASSERT_TRUE(QTest::qWaitFor([&] { return calls(kRequest) == 2; }, 10000));
  clock->advance(30000);
  EXPECT_TRUE(o.canResend()) << "not restarted while the request runs";
  // Together with the 30 seconds before, this makes 61, past the request's time limit. A resend
  // that failed this way starts the countdown again like one that succeeded.
  clock->advance(31000);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !o.canResend(); }, 10000));
  EXPECT_EQ(o.formattedTime(), QStringLiteral("05:00"));
}

TEST_F(MemberLinkTest, OnlyDigitsEnterTheCellsAndTheSixthVerifiesOnceEvenWithNextPressed) {
  CustomerAddItemController& f = openForm();
  f.setCustomerName(u8("ลูกค้าใหม่"));
  MRVVerifyOtpController& o = openOtp(QStringLiteral("0861112222"));
  const QString code = waitCode(QStringLiteral("0861112222"));
  // The letter is dropped and the two digits stay, so the code is still incomplete and nothing is
  // sent.
  o.setOtp(QStringLiteral("12a"));
  EXPECT_EQ(o.otp(), QStringLiteral("12"));
  EXPECT_FALSE(o.isOtpCompleted());
  ASSERT_EQ(code.size(), 6);
  // Queued before the code is entered, because the sixth digit starts the verification without a
  // further press.
  okMessages();
  // Entering the whole code starts the verification, and the verify() right after it meets one
  // already running. It must be ignored: a second request would find the code used and report a
  // wrong code.
  o.setOtp(code);  // pasted whole
  o.verify();      // "ต่อไป" at once
  // Waits for both signs, as the loading flag alone does not show that the flow has reached its
  // navigation.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !o.isLoading() && !navigation.calls.empty(); }, 10000));
  EXPECT_EQ(verifications(), 1) << "the code is spent once";
  // Member 9002 holds customer 4 already.
  EXPECT_EQ(messages(), QStringList{CustomerAddItemController::kAlreadyLinked});
  // Two steps back leave the code screen and the sign-up screen. The form below then shows
  // customer 4, the holder of the member.
  EXPECT_EQ(navigation.count(Nav::Back), 2) << "back to the form";
  EXPECT_EQ(f.id(), 4);
}

TEST_F(MemberLinkTest, AVerifiedNewMemberIsSavedAndTheSuccessScreenTakesThePlace) {
  CustomerAddItemController& f = openForm();
  // The member is made through the service with the values the sign-up screen would send, so the
  // test can begin at the code screen.
  const ApiResponse made = Running<ApiResponse>(members.createMRVAccount(77, QStringLiteral("-"), QStringLiteral("-"),
                                                                         QStringLiteral("createdBy null"), QStringLiteral("TH"),
                                                                         u8("สมาชิกใหม่"), QStringLiteral("0823334444"))).wait();
  ASSERT_EQ(made.statusCode, 200);
  MRVVerifyOtpController& o = openOtp(QStringLiteral("0823334444"));
  const QString right = waitCode(QStringLiteral("0823334444"));
  // One answer for the wrong code, one for the used code at the end; the successful verification
  // in between shows no message.
  okMessages(2);
  // Picks a code that is sure to be wrong, even if the simulator happened to issue 000000.
  o.setOtp(right == QStringLiteral("000000") ? QStringLiteral("111111") : QStringLiteral("000000"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return messages().size() == 1 && !o.isLoading(); }, 10000));
  EXPECT_EQ(messages(), QStringList{MRVVerifyOtpController::kWrongCode});
  // The six digits are still in the cells, yet the button is off, so the same wrong code is not
  // sent again at once.
  EXPECT_FALSE(o.isOtpCompleted()) << "grey again until the sixth cell";
  // Goes back to five digits first, so that the right code completes the cells anew and starts the
  // second verification.
  o.setOtp(QStringLiteral("12345"));
  o.setOtp(right);
  ASSERT_TRUE(QTest::qWaitFor([&] { return navigation.count(Nav::Replace) == 1 && !o.isLoading(); }, 10000));
  // The success screen replaces the code screen, so the way back does not lead to a code already
  // spent.
  ASSERT_EQ(navigation.routesOf(Nav::Replace), QStringList{routes::kMrvVerifySuccess});
  // The platform chose the member's id, so it is looked up by phone before the records are
  // counted.
  const qint64 member = sim().storage().queryInteger("SELECT app_user_id FROM app_members WHERE tel = '0823334444'").value_or(0);
  EXPECT_EQ(recordsOf(member), 1);
  EXPECT_TRUE(f.isEditMode());
  EXPECT_EQ(f.customerName(), u8("สมาชิกใหม่"));
  // The code is used: a second verification of it is refused.
  o.verify();
  ASSERT_TRUE(QTest::qWaitFor([&] { return messages().size() == 2 && !o.isLoading(); }, 10000));
  EXPECT_EQ(messages().last(), MRVVerifyOtpController::kWrongCode);
}

TEST_F(MemberLinkTest, AVerificationWithoutAnswerIsLoggedAndTheScreenIsUsableAgain) {
  openForm();
  MRVVerifyOtpController& o = openOtp(QStringLiteral("0861112222"));
  waitCode(QStringLiteral("0861112222"));
  Fault slow;
  slow.kind = Fault::Kind::Delay;
  // The star matches whatever follows the constant in the request's path.
  slow.path = QString::fromLatin1(IMRVVerifyOTPService::kVerifyPath) + QStringLiteral("*");
  slow.ms = 600000;
  sim().addFault(slow);
  // Any six digits will do, as no answer arrives to judge them.
  o.setOtp(QStringLiteral("123456"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return verifications() == 1; }, 10000));
  EXPECT_TRUE(o.isLoading());
  // Moves past the request's time limit on the fake clock; the test does not wait for it in real
  // time.
  clock->advance(61000);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !o.isLoading(); }, 10000));
  EXPECT_TRUE(messages().isEmpty());
  EXPECT_TRUE(navigation.calls.empty());
  o.verify();
  // A loading flag left standing would have swallowed this press, so the second request is the
  // proof that the screen works again.
  ASSERT_TRUE(QTest::qWaitFor([&] { return verifications() == 2; }, 10000)) << "usable again";
}

// ---- the temporary card screen -------------------------------------------------------------------------------

class DownloadsIn final : public DesktopPlatform {
 public:
  // Sends downloads to the given folder, and answers the program calls without starting anything.
  explicit DownloadsIn(QString folder) : folder_(std::move(folder)) {}
  std::optional<QString> downloadsFolder() override { return folder_; }
  bool startDetached(const QString&, const QStringList&) override { return true; }
  QString findExecutable(const QString&) override { return QStringLiteral("/usr/bin/xdg-open"); }

 private:
  QString folder_;
};

// The date is the last minute of 2024, chosen so that a slip in the time or the year shows at
// once. It has whole milliseconds, so the card stays equal after a trip through JSON.
TempMemberCard sampleCard() {
  TempMemberCard card;
  card.id = 5;
  card.code = QStringLiteral("T009100");
  card.name = QString::fromUtf8("สมหญิง ไม่มีโทร");
  card.refCode = QStringLiteral("R1234");
  card.userId = 9100;
  card.createdAt = QDateTime(QDate(2024, 12, 31), QTime(23, 59));
  card.updatedAt = card.createdAt;
  return card;
}

TEST(TempMemberCardLayout, ShowsTheCardsValuesWithTheBuddhistDateOrDashesWithoutACard) {
  // The Buddhist year is the common year plus 543: 2024 becomes 2567, and 2025 becomes 2568. Day,
  // month, hour and minute keep two digits, and a dot parts hour and minute.
  EXPECT_EQ(formatThaiDate(QDateTime(QDate(2024, 12, 31), QTime(23, 59))), QStringLiteral("31/12/2567 23.59"));
  EXPECT_EQ(formatThaiDate(QDateTime(QDate(2025, 3, 5), QTime(14, 7))), QStringLiteral("05/03/2568 14.07"));
  // The last argument asks for the printed form, in which every text is black, so the threshold
  // before printing cannot drop a pale one.
  const ReceiptLayout card = layoutTempMemberCard(sampleCard(), {u8("ร้านทดสอบ"), QStringLiteral("https://dl.test/app"), u8("โทร 1")}, true);
  EXPECT_EQ(card.width, 230);
  for (const char* text : {"31/12/2567 23.59", "ร้านทดสอบ", "สมหญิง ไม่มีโทร", "T009100", "R1234", "โทร 1"})
    EXPECT_TRUE(card.hasText(u8(text))) << text;
  // Asserted first because find() gives null for an unknown name, and the result is dereferenced
  // next.
  ASSERT_NE(card.find(QStringLiteral("qr")), nullptr);
  EXPECT_EQ(card.find(QStringLiteral("qr"))->text, QStringLiteral("https://dl.test/app"));
  EXPECT_EQ(card.find(QStringLiteral("qr"))->rect.width(), 120);
  for (const ReceiptItem& item : card.items) {
    if (item.kind != ReceiptItem::Kind::Text) continue;
    EXPECT_EQ(item.color, QColor(Qt::black)) << "printed black";
  }
  // Without a card the same items are still laid out with a dash, so the screen has something to
  // draw for each.
  const ReceiptLayout empty = layoutTempMemberCard(std::nullopt, {}, false);
  EXPECT_EQ(empty.find(QStringLiteral("code"))->text, QStringLiteral("-"));
  EXPECT_EQ(empty.find(QStringLiteral("date"))->text, QStringLiteral("-"));
}

// Keeps the printer list in memory, where a test sets it directly. The empty array it starts with
// means no printer has been saved.
class SavedCardPrinters final : public IPrinterToolsRepository {
 public:
  QCoro::Task<Json> getPrinterTools() override {
    Json copy = saved;
    co_return copy;
  }
  QCoro::Task<> savePrinterTool(Json list) override {
    saved = std::move(list);
    co_return;
  }
  Json saved = Json::array();
};

class TempCardScreen : public MemberLinkTest {
 protected:
  void SetUp() override {
    MemberLinkTest::SetUp();
    // The platform is installed as a plain pointer for the whole process, so TearDown has to
    // remove it before this fixture's object is destroyed.
    DesktopPlatform::install(&desktop);
  }
  void TearDown() override {
    // The card screen is closed while the printer state, the printers and the platform it was
    // given still exist.
    if (card) LifecycleAccess::close(*card);
    card.reset();
    DesktopPlatform::install(nullptr);
    MemberLinkTest::TearDown();
  }
  // Leaves the printer link unset; tests that print use openPrintable() instead.
  TempMemberCardController& openCard(QVariantMap arguments) {
    TempMemberCardController::Services s{dialogs,      navigation, shop.printer(), printers, &TempMemberCardController::saveToDownloads,
                                         QStringLiteral("https://dl.test/app"), u8("โทร 1")};
    card = std::make_unique<TempMemberCardController>(std::move(s), QVariant(arguments));
    LifecycleAccess::start(*card);
    return *card;
  }
  // Has to stand before desktop, whose initialiser already asks for this folder's path.
  QTemporaryDir downloads;
  DownloadsIn desktop{downloads.path()};
  FakeShopSession shop;
  SavedCardPrinters printers;
  std::unique_ptr<TempMemberCardController> card;
};

// The two arguments are variants so that a case can leave one unset, which differs from passing
// false only in how the screen was reached.
struct CloseCase {
  QVariant fromCustomerPage;
  QVariant shouldClose;
  int routes;
};
class CardClose : public TempCardScreen, public ::testing::WithParamInterface<CloseCase> {};
TEST_P(CardClose, ClosesOneTwoOrThreeRoutes) {
  TempMemberCardController& c = openCard({{QStringLiteral("fromCustomerPage"), GetParam().fromCustomerPage},
                                          {QStringLiteral("shouldCloseCustomerAddPage"), GetParam().shouldClose}});
  c.closePageFlow();
  EXPECT_EQ(navigation.count(Nav::Back), GetParam().routes);
}
// Coming from the customer page, the card closes itself alone, whatever the second value says.
// After a sign-up it closes two routes, or three when the form is to go too; unset values count as
// false.
INSTANTIATE_TEST_SUITE_P(Flows, CardClose,
                         ::testing::Values(CloseCase{true, true, 1}, CloseCase{QVariant(), true, 3},
                                           CloseCase{false, false, 2}, CloseCase{QVariant(), QVariant(), 2}));

TEST_F(TempCardScreen, TheDownloadSavesA690PixelPictureOnceAndLeavesNoTemporaryFile) {
  TempMemberCardController& c = openCard({{QStringLiteral("tempMemberCard"), QVariant::fromValue(sampleCard())},
                                          {QStringLiteral("storeName"), u8("ร้านทดสอบ")}});
  ASSERT_TRUE(c.card());
  c.requestDownload();
  // Both presses come before the clock moves, so the second meets the first still in its pause and
  // must not queue another download.
  c.requestDownload();  // a second press while the first is waiting or running
  // The pause is pinned to the millisecond: nothing runs after 999, and the last one sets the
  // download going.
  clock->advance(999);
  EXPECT_FALSE(c.isDownloading()) << "a second's pause first";
  clock->advance(1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !c.isDownloading() && dialogs.notices().size() >= 1; }, 10000));
  Running<void>::settle();
  const QStringList saved = QDir(downloads.path()).entryList({QStringLiteral("member-card-*.png")}, QDir::Files);
  ASSERT_EQ(saved.size(), 1) << "one download at a time";
  // The card is 230 wide and drawn at three times its size, which gives 690 pixels.
  EXPECT_EQ(QImage(downloads.filePath(saved.front())).width(), 690);
  EXPECT_EQ(dialogs.notices().front(), u8("บันทึกสำเร็จ\n") + saved.front());
  EXPECT_TRUE(QDir::temp().entryList({QStringLiteral("member-card-*")}).isEmpty()) << "nothing left in the temporary folder";
  // The same millisecond again: the name clash gets " (1)".
  runTask(c, c.downloadMemberCard());
  // The fake clock has stood still since the first download, so both pictures ask for the same
  // name and the second must not overwrite the first.
  const QStringList both = QDir(downloads.path()).entryList({QStringLiteral("member-card-*.png")}, QDir::Files);
  ASSERT_EQ(both.size(), 2);
  EXPECT_TRUE(both.join(QLatin1Char(',')).contains(QStringLiteral(" (1).png"))) << both.join(QLatin1Char(',')).toStdString();
}

TEST_F(TempCardScreen, AMapCardIsReadAndAnythingElseLeavesTheCardEmpty) {
  // Turns the card into a plain map by way of JSON, the other shape in which the argument may
  // arrive. The equality below shows that no value is lost.
  const QVariantMap json = QJsonDocument::fromJson(dumpJsonBytes(sampleCard().toJson())).object().toVariantMap();
  EXPECT_EQ(openCard({{QStringLiteral("tempMemberCard"), json}}).card(), sampleCard());
  LifecycleAccess::close(*card);
  card.reset();
  // A number is neither a card nor a map; the screen must open without a card and show dashes
  // rather than fail.
  EXPECT_FALSE(openCard({{QStringLiteral("tempMemberCard"), 12}}).card());
  EXPECT_EQ(card->screenCard().find(QStringLiteral("code"))->text, QStringLiteral("-"));
}

// ---- printing the card -----------------------------------------------------------------------------------------


class CardPrinting : public TempCardScreen {
 protected:
  void SetUp() override {
    TempCardScreen::SetUp();
    // The signal also comes for changes other than the status, so repeats are left out and the
    // list holds the steps alone, such as 1, 2, 3.
    QObject::connect(&shop.printer(), &IPrinterState::changed, [this] {
      const int status = shop.printer().printStatus();
      if (statuses.isEmpty() || statuses.last() != status) statuses << status;
    });
  }
  void TearDown() override {
    // The printer manager is shared by the whole process: a connection or port left behind would
    // reach into the next test.
    QCoro::waitFor(PrinterManager::instance().disconnect(PrinterType::network));
    PrinterManager::instance().tcp().setPrinterPort(TcpPrinterConnector::kPrinterPort);
    TempCardScreen::TearDown();
  }
  // Opens the card with a link to the real printer manager, so the bytes travel over a socket to
  // the simulated printer.
  TempMemberCardController& openPrintable() {
    TempMemberCardController::Services s{dialogs,      navigation, shop.printer(), printers, &TempMemberCardController::saveToDownloads,
                                         QStringLiteral("https://dl.test/app"), u8("โทร 1")};
    s.link.connect = [](const BasePrinterInput& input, PrinterType type) { return PrinterManager::instance().connect(input, type); };
    s.link.send = [](QByteArray bytes, PrinterType type) { return PrinterManager::instance().send(std::move(bytes), type); };
    s.link.disconnect = [](PrinterType type) { return PrinterManager::instance().disconnect(type); };
    card = std::make_unique<TempMemberCardController>(
        std::move(s), QVariant(QVariantMap{{QStringLiteral("tempMemberCard"), QVariant::fromValue(sampleCard())},
                                           {QStringLiteral("storeName"), u8("ร้านทดสอบ")}}));
    LifecycleAccess::start(*card);
    return *card;
  }
  // Two network printers at the stand-in's port, the second the default.
  void savePrinters(quint16 port, const char* paper) {
    // Both printers have the same address, so the paper size shows which one was used: the first
    // would give the width of 72mm paper.
    Json first = Json::object();
    first["name"] = "หน้าร้าน";
    first["connectionType"] = "Ethernet";
    first["address"] = "127.0.0.1";
    first["paperSize"] = "72mm";
    Json second = Json::object();
    second["name"] = "หลังร้าน";
    second["connectionType"] = "Ethernet";
    second["address"] = "127.0.0.1";
    // A null paper size leaves the key out altogether, as in a list saved without one.
    if (paper) second["paperSize"] = paper;
    second["setDefault"] = true;
    printers.saved = Json::array({first, second});
    // The saved addresses carry no port, so the connector is pointed at the port the simulated
    // printer was given.
    PrinterManager::instance().tcp().setPrinterPort(port);
  }

  // Records the connections made during the test, so that a second connect for one print would be
  // seen.
  LoopbackOnlyGuard guard;
  QList<int> statuses;
};

// A null paperSize stands for a printer saved without one, which must fall back to 576 dots.
struct CardPaper {
  const char* name;
  const char* paperSize;
  int dots;
};
class CardPaperPrint : public CardPrinting, public ::testing::WithParamInterface<CardPaper> {};

TEST_P(CardPaperPrint, TheDefaultPrinterGetsTheThresholdedCardAtItsDots) {
  printersim::PrinterStandIn printer;
  ASSERT_TRUE(printer.listen(QHostAddress::LocalHost));
  savePrinters(printer.port(), GetParam().paperSize);
  TempMemberCardController& c = openPrintable();
  // The answer is the index in the saved list, so 1 picks the second printer. It is queued first
  // because print() opens the picker by itself.
  dialogs.answer(QStringLiteral("PrinterPicker"), 1);
  c.print();
  // Moves the fake clock on in small steps while events run, since the print needs both its timers
  // and the real socket.
  ASSERT_TRUE(pumpUntil(*clock, [&] { return !statuses.isEmpty() && statuses.last() == 3; }, 20, 4000));
  const auto& picker = dialogs.opened().front();
  EXPECT_EQ(picker.name, QStringLiteral("PrinterPicker"));
  EXPECT_EQ(picker.arguments.value(QStringLiteral("selectedIndex")).toInt(), 1) << "the default is preselected";
  // Status 2 is the sending and 3 the finished print. The exact list rules out a skipped step or a
  // fall back to an earlier one.
  EXPECT_EQ(statuses, (QList<int>{1, 2, 3}));
  EXPECT_EQ(c.printStatusText(), u8("พิมพ์สำเร็จ"));
  ASSERT_TRUE(pumpUntil(*clock, [&] { return printer.pages().size() == 1; }));
  const QByteArray received = printer.connection(0).received;
  const int w = GetParam().dots;
  // The length is given because the text contains a zero byte, which would otherwise end it. The
  // width follows with its low byte first: 384 is 0x0180 and goes out as 80 01, 576 is 0x0240 and
  // goes out as 40 02.
  const QByteArray head = QByteArray("\x1B\x40\x1C\x2E\x1B\x33\x00\x1B\x2A\x21", 10) + char(w & 0xFF) + char(w >> 8);
  EXPECT_TRUE(received.startsWith(head)) << "ESC @, FS ., ESC 3 0, then ESC * 33 at " << w << " dots";
  // The job ends with ESC 2, five feeds and GS V 0 (the connection may carry the printer layer's status
  // queries after it).
  const QByteArray end("\x1B\x32\n\n\n\n\n\x1D\x56\x30", 10);
  // An ending that is missing gives -1 and one without a picture before it could give 0, so both
  // fail here.
  ASSERT_GT(received.indexOf(end), 0);
  EXPECT_EQ(received.count(QByteArray("\x1D\x56", 2)), 1) << "one cut";
  EXPECT_EQ(received.indexOf(QByteArray("\x1B\x32", 2)), received.indexOf(end)) << "the default line spacing only at the end";
  EXPECT_EQ(received.count(QByteArray("\x1B\x61", 2)), 0) << "no alignment command";
  EXPECT_FALSE(printer.decodeFailed());
  // What the printer decoded is the card's thresholded render, dot for dot.
  const QImage expected = tempMemberCardRaster(c.printCard(), GetParam().paperSize ? QString::fromLatin1(GetParam().paperSize) : QString());
  const QImage page = printer.pages().front().convertToFormat(QImage::Format_Grayscale8);
  ASSERT_EQ(page.width(), w);
  // The page may be longer than the picture, because the feeds and the last band of dots can add
  // blank rows. The comparison therefore stops at the picture's height.
  ASSERT_GE(page.height(), expected.height());
  // Each dot is judged as black or white at 128 on both sides, so only a difference in what gets
  // printed counts, not a shade of grey.
  int differing = 0;
  for (int y = 0; y < expected.height(); ++y)
    for (int x = 0; x < w; ++x)
      if ((qGray(page.pixel(x, y)) < 128) != (qGray(expected.pixel(x, y)) < 128)) ++differing;
  EXPECT_EQ(differing, 0);
  ASSERT_TRUE(shop.printer().currentPrinter());
  EXPECT_EQ(shop.printer().currentPrinter()->printerType, PrinterType::network) << "the chosen printer is the one in use";
  EXPECT_EQ(guard.connectsTo(QStringLiteral("127.0.0.1")).size(), 1u);
  // The dialog's closing timer runs on the fake clock too, so the test does not wait for it.
  clock->advance(1300);
  EXPECT_FALSE(c.statusDialogOpen()) << "closed 1.3 s after the print";
}
INSTANTIATE_TEST_SUITE_P(Papers, CardPaperPrint,
                         ::testing::Values(CardPaper{"FiftyEight", "58mm", 384}, CardPaper{"NoSize", nullptr, 576}),
                         [](const auto& info) { return std::string(info.param.name); });

// A printer that takes the connection but never reads: the connector gives up once the kernel's buffers are
// full and nothing more is taken for its stall time, or the 10 s countdown runs out first; either way the
// dialog ends as a failed print with its close icon, and nothing was printed.
TEST_F(CardPrinting, APrinterThatNeverReadsEndsAsAFailedPrint) {
  // The connection succeeds and the sending starts, so the fault shows only when the bytes are not
  // taken.
  printersim::StandInOptions silent;
  silent.mode = printersim::StandInOptions::Mode::NeverRead;
  printersim::PrinterStandIn printer(silent);
  ASSERT_TRUE(printer.listen(QHostAddress::LocalHost));
  savePrinters(printer.port(), "80mm");
  TempMemberCardController& c = openPrintable();
  dialogs.answer(QStringLiteral("PrinterPicker"), 1);
  c.print();
  // Status 0 is also the state before printing, so the end counts only once the sending has been
  // seen; otherwise the wait would be over at once.
  const auto ended = [&] {
    const int status = shop.printer().printStatus();
    return statuses.contains(2) && (status == 0 || status == 4);  // after the send began
  };
  // Clock time first (stall time and countdown), then real time for the socket on a loaded machine.
  ASSERT_TRUE(pumpUntil(*clock, ended, 20, 1000) || pumpUntil(*clock, ended, 0, 5000)) << shop.printer().printStatus();
  // The print may end in either of two states, and both must give the same failure text.
  EXPECT_EQ(c.printStatusText(), u8("การพิมพ์ล้มเหลว กรุณาลองใหม่อีกครั้ง"));
  EXPECT_TRUE(c.printStatusFailed()) << "the close icon shows";
  EXPECT_TRUE(printer.pages().empty());
  // A failed print keeps its dialog until someone closes it, while a successful one closes by
  // itself.
  EXPECT_TRUE(c.statusDialogOpen());
  c.closeStatusDialogByHand();
  EXPECT_FALSE(c.statusDialogOpen());
}

TEST_F(CardPrinting, WithoutASavedPrinterThePickerLeadsToThePrinterList) {
  // The printer list is still empty here, and the picker answers true instead of an index, which
  // means "add a printer".
  TempMemberCardController& c = openPrintable();
  dialogs.answer(QStringLiteral("PrinterPicker"), true);
  runTask(c, c.showPopUpConnectPrinter());
  EXPECT_EQ(navigation.routesOf(Nav::ToNamed), QStringList{routes::kPrinterAdd});
  EXPECT_TRUE(statuses.isEmpty()) << "nothing printed";
}

}  // namespace
}  // namespace vantora::test
