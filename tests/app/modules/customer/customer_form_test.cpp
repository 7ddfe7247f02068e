// The customer form over the real customer, group and user services and the simulator: the save rule,
// the bank number's display form, the record it builds, the save's order (member rule, watermark question,
// upload, add or edit, the answers' messages, the hand-back of the stored record), the manager PIN, the
// delete, the ID-card reader, and the faults where nothing may be lost or doubled.
#include "app/core/clock.h"
#include "app/core/route_names.h"
#include "app/middleware/api/api_client.h"
#include "app/modules/customer/controllers/customer_add_item_controller.h"
#include "app/modules/customer_add/models/customer_add_route.h"
#include "app/modules/customer_add/services/customer_group_service.h"
#include "app/modules/customer_add/services/customer_service.h"
#include "app/modules/customer_add/services/mrv_registration_service.h"
#include "app/modules/user/services/user_service.h"
#include "app/shared/utils/evidence_watermark_util.h"
#include "app/widget/photo_chooser.h"
#include "app/middleware/api/task_runner.h"
#include "simulator/core/demo_shop.h"
#include "support/controller_run.h"
#include "support/simulator_controller_fixture.h"
#include "support/test_images.h"

#include <nlohmann/json.hpp>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace vantora::test {
namespace {

using Nav = RecordingNavigator::Kind;
using sim::Fault;

const QString kAdd = QStringLiteral("/kivra/customer/addCustomer");
const QString kEdit = QStringLiteral("/kivra/customer/updateCustomer");
const QString kImage = QStringLiteral("/kivra/customer/image");
const QString kFormSearch = QStringLiteral("/kivra/customer/search");
const QString kPin = QStringLiteral("/kivra/users/manager");

// Answers the photo question with a fixed path; an unset path means that no photo was chosen. The
// counter shows whether the form asked at all.
class ChosenPhoto final : public IPhotoChooser {
 public:
  QCoro::Task<std::optional<QString>> choosePhoto() override {
    ++asked;
    const std::optional<QString> chosen = path;  // a copy: the test compares with `path` afterwards
    co_return chosen;
  }
  std::optional<QString> path;
  int asked = 0;
};

class CustomerFormTest : public SimulatorControllerFixture {
 protected:
  // The form goes first: its callbacks capture this fixture, and it works with services and
  // dialogs that have to outlive it.
  void TearDown() override {
    if (form) LifecycleAccess::close(*form);
    form.reset();
    SimulatorControllerFixture::TearDown();
  }
  // Builds the form with real services over the simulator. The arguments decide its mode: none
  // gives an add, editing() gives an edit, and "previousRoute" makes it a picker that hands a
  // record back.
  CustomerAddItemController& open(QVariantMap arguments = {}) {
    // The values are matched to the fields by position, so their order has to follow that of
    // Services. The refresh callback only counts, which lets a test see whether the customer list
    // was told to reload.
    CustomerAddItemController::Services s{customers,
                                          groups,
                                          users,
                                          photos,
                                          dialogs,
                                          navigation,
                                          [this] { ++listRefreshes; },
                                          &EvidenceWatermarkUtil::buildUploadFile,
                                          members};
    // The waste-bank and offline answers are read from the fixture at the moment of the call, not
    // copied when the form is built.
    CustomerAddItemController::Shop shop{[this] { return wasteBank; }, [this] { return offline; }, [] { return false; },
                                         [] { return std::optional<QString>(QStringLiteral("ร้านทดสอบ")); }};
    form = std::make_unique<CustomerAddItemController>(std::move(s), shop, QVariant(arguments));
    LifecycleAccess::start(*form);
    // Lets the work begun by the start finish, so that a late answer does not overwrite what a
    // test types next.
    Running<void>::settle();
    return *form;
  }
  static QVariantMap editing(const Customer& c) {
    return {{QStringLiteral("mode"), QStringLiteral("edit")}, {QStringLiteral("data"), QVariant::fromValue(c)}};
  }
  // Writes a real encoded image of 64 by 40 pixels, with the format in lower case as the
  // extension, so "JPEG" gives card.jpeg. The file is closed when f goes out of scope, before the
  // path is used.
  QString picture(const char* format) {
    const QString path = dir.filePath(QStringLiteral("card.") + QString::fromLatin1(format).toLower());
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(encodedImage(64, 40, format));
    return path;
  }
  // The journal also holds requests the test itself made through the services. A test that
  // prepares data that way has to compare with an earlier count.
  qsizetype calls(const QString& path) { return sim().journalFor(path).size(); }
  void answerPin(const char* pin) { dialogs.answer(QStringLiteral("ManagerPin"), QString::fromLatin1(pin), DismissReason::Ok); }
  // Queues n confirmations. A flow that first asks a question and then shows a message needs an
  // answer for both.
  void okMessages(int n = 1) {
    for (int i = 0; i < n; ++i) dialogs.answer(QStringLiteral("Message"), QVariant(), DismissReason::Ok);
  }
  // Reads the record back from the simulator, not from the form, so it shows what was really
  // stored. An unknown id marks the test as failed but still returns an empty customer, since a
  // function with a return value cannot use a fatal assertion.
  Customer stored(qint64 id) {
    const CustomerSearchResponse page = Running<Result<CustomerSearchResponse>>(customers.searchCustomer(QString())).wait().value();
    for (const Customer& c : page.content.value_or(QList<Customer>()))
      if (c.id == id) return c;
    ADD_FAILURE() << "no customer " << id;
    return {};
  }
  // Counts exact matches of the name among the search results, so that a wider match does not hide
  // or fake a duplicate.
  int storedNamed(const QString& name) {
    const CustomerSearchResponse page = Running<Result<CustomerSearchResponse>>(customers.searchCustomer(name)).wait().value();
    int n = 0;
    for (const Customer& c : page.content.value_or(QList<Customer>()))
      if (c.name == name) ++n;
    return n;
  }

  QTemporaryDir dir;
  CustomerService customers{tokens, ApiClient::instance()};
  CustomerGroupService groups{tokens, ApiClient::instance()};
  UserService users{tokens, ApiClient::instance()};
  MRVRegistrationService members{ApiClient::instance()};
  ChosenPhoto photos;
  bool wasteBank = false;
  bool offline = false;
  int listRefreshes = 0;
  // Last in the list, so that it is destroyed before the services and flags it uses.
  std::unique_ptr<CustomerAddItemController> form;
};

// ---- rules without the server ------------------------------------------------------------------------------

struct SaveRuleCase {
  // One state of the form and whether it may be saved. The kinds are tab indexes 0 to 2, and the
  // bank fields count only while the bank switch is on.
  const char* name;
  const char* customerName;
  const char* tel;
  QList<int> kinds;
  bool bank;
  std::array<const char*, 3> bankFields;  // name, account, number
  bool enabled;
};

class SaveRule : public CustomerFormTest, public ::testing::WithParamInterface<SaveRuleCase> {};

TEST_P(SaveRule, EnablesTheSaveExactlyWhenTheFormMaySave) {
  const SaveRuleCase& k = GetParam();
  CustomerAddItemController& f = open();
  f.setCustomerName(QString::fromUtf8(k.customerName));
  f.setCustomerTel(QString::fromUtf8(k.tel));
  // Toggles just the tabs whose state differs from the wanted one, because a new form starts with
  // tab 0 selected. For {2}, tab 0 is switched off, tab 1 left alone and tab 2 switched on.
  for (int kind : {0, 1, 2})
    if (f.isTabSelected(kind) != k.kinds.contains(kind)) f.toggleTab(kind);
  f.setBankAccountEnabled(k.bank);
  f.setBankName(QString::fromUtf8(k.bankFields[0]));
  f.setBankAccount(QString::fromUtf8(k.bankFields[1]));
  f.setBankNumber(QString::fromUtf8(k.bankFields[2]));
  EXPECT_EQ(f.isSaveButtonEnabled(), k.enabled);
}

// The phone may be empty or have ten digits, and eleven are refused. Blanks around it do not
// count: " 0812345678 " has twelve characters and passes. A name of blanks counts as empty, for
// the customer as for the bank. With the bank on, all three of its fields are needed.
INSTANTIATE_TEST_SUITE_P(
    Cases, SaveRule,
    ::testing::Values(SaveRuleCase{"name_only", "สมชาย", "", {0}, false, {"", "", ""}, true},
                      SaveRuleCase{"tel_of_ten", "สมชาย", "0812345678", {0}, false, {"", "", ""}, true},
                      SaveRuleCase{"tel_of_eleven", "สมชาย", "08123456789", {0}, false, {"", "", ""}, false},
                      SaveRuleCase{"tel_of_ten_with_blanks", "สมชาย", " 0812345678 ", {0}, false, {"", "", ""}, true},
                      SaveRuleCase{"blank_name", "   ", "", {0}, false, {"", "", ""}, false},
                      SaveRuleCase{"no_kind", "สมชาย", "", {}, false, {"", "", ""}, false},
                      SaveRuleCase{"supplier_only", "สมชาย", "", {2}, false, {"", "", ""}, true},
                      SaveRuleCase{"bank_with_an_empty_number", "สมชาย", "", {0}, true, {"กสิกร", "สมชาย", ""}, false},
                      SaveRuleCase{"bank_with_a_blank_name", "สมชาย", "", {0}, true, {"  ", "สมชาย", "123"}, false},
                      SaveRuleCase{"bank_complete", "สมชาย", "", {0}, true, {"กสิกร", "สมชาย", "1234"}, true},
                      SaveRuleCase{"bank_off_ignores_its_fields", "สมชาย", "", {0}, false, {"", "x", ""}, true}),
    [](const auto& info) { return std::string(info.param.name); });

struct BankNumberCase {
  const char* name;
  const char* typed;
  const char* shown;
};

class BankNumber : public ::testing::TestWithParam<BankNumberCase> {};

// Anything but a digit is dropped first and the dashes are set afterwards. "1234567890" is split
// into 123, 4, 56789 and 0. A dash appears only when a digit follows it, so "123" has none.
TEST_P(BankNumber, ShowsTheDigitsWithDashesAfterTheThirdFourthAndNinth) {
  EXPECT_EQ(CustomerAddItemController::formatBankNumber(QString::fromUtf8(GetParam().typed)),
            QString::fromUtf8(GetParam().shown));
}

// The form formats its own output again while the user types, so "123-4-5" has to come back
// unchanged. Digits after the ninth stay in one last group, as in "123-4-56789-012".
INSTANTIATE_TEST_SUITE_P(Digits, BankNumber,
                         ::testing::Values(BankNumberCase{"three", "123", "123"}, BankNumberCase{"four", "1234", "123-4"},
                                           BankNumberCase{"ten", "1234567890", "123-4-56789-0"},
                                           BankNumberCase{"twelve", "123456789012", "123-4-56789-012"},
                                           BankNumberCase{"nine", "123456789", "123-4-56789"},
                                           BankNumberCase{"junk_between", "1a2 3-4x5.6ก7/8 9,0", "123-4-56789-0"},
                                           BankNumberCase{"reformatted", "123-4-5", "123-4-5"},
                                           BankNumberCase{"none", "abc", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CustomerFormTest, TheRecordCarriesTheCleanedFieldsTheGradeNameAndGroupZeroForNone) {
  Customer old;
  old.id = 3;
  old.name = QStringLiteral("บริษัท");
  old.grade = QStringLiteral("VIP");
  old.groupId = 0;
  // Set to show that the stored kinds are not carried over: the record built below is no buyer,
  // because the route gave no sellIndex.
  old.isBuyer = true;
  CustomerAddItemController& f = open(editing(old));
  EXPECT_EQ(f.selectedGroupIndex(), 0) << "groupId 0 shows no group";
  EXPECT_FALSE(f.selectedGroupId());
  EXPECT_EQ(f.customerGradeText(), QStringLiteral("ลูกค้าพิเศษ"));
  EXPECT_FALSE(f.isBankAccountEnabled()) << "no bank fields stored";
  // The name has a zero-width space in front and a blank with a byte order mark behind. All of
  // these go, while the blank between the two words stays.
  f.setCustomerName(QStringLiteral("\u200Bบริษัท ใหม่ \uFEFF"));
  f.setCustomerTel(QString());
  f.setBankAccountEnabled(true);
  f.setBankName(QStringLiteral("กรุงไทย"));
  f.setBankAccount(QStringLiteral("บริษัท ใหม่"));
  f.setBankNumber(QStringLiteral("1234567890"));
  // The dashes are for display only. The record built below holds the bare digits.
  EXPECT_EQ(f.bankNumber(), QStringLiteral("123-4-56789-0"));
  f.setCustomerGradeText(QStringLiteral("ไม่ระบุลูกค้า"));
  const Customer r = f.buildRecord();
  EXPECT_EQ(r.id, 3);
  EXPECT_EQ(r.name, QStringLiteral("บริษัท ใหม่"));
  EXPECT_EQ(r.grade, QStringLiteral("NORMAL")) << "any other text is NORMAL";
  EXPECT_EQ(r.bankNumber, QStringLiteral("1234567890"));
  EXPECT_EQ(r.isBankActive, true);
  EXPECT_EQ(r.groupId, 0) << "no group is sent as 0";
  EXPECT_EQ(r.isCustomer, true) << "the kinds come from the route's sellIndex; absent: the customer kind";
  EXPECT_EQ(r.isBuyer, false);
  // Switching the bank off takes its fields out of the record, although they were filled in a
  // moment ago.
  f.setBankAccountEnabled(false);
  const Customer off = f.buildRecord();
  EXPECT_FALSE(off.bankNumber);
  EXPECT_FALSE(off.bankName);
  EXPECT_EQ(off.isBankActive, false);
}

// The defaults of an add: the customer tab selected, no previous route, no id in the record and no
// save before a name is typed.
TEST_F(CustomerFormTest, AFormWithoutArgumentsAddsACustomerOfTheCustomerKind) {
  CustomerAddItemController& f = open();
  EXPECT_FALSE(f.isEditMode());
  EXPECT_TRUE(f.isOpenedInAddMode());
  EXPECT_EQ(f.selectedTabIndexes(), QList<int>{0});
  EXPECT_EQ(f.previousRoute(), QString());
  EXPECT_FALSE(f.isSaveButtonEnabled()) << "no name yet";
  EXPECT_FALSE(f.buildRecord().id);
}

// ---- the save ---------------------------------------------------------------------------------------------

TEST_F(CustomerFormTest, APickerGetsTheStoredRecordWithTheGreatestIdOfItsNameAndTel) {
  // Two stored customers with this name and tel already: the new one is the third, with the greatest id.
  for (int i = 0; i < 2; ++i) {
    // Stored through the service and not through the form, so the form faces a name and phone that
    // are no longer unique.
    Customer twin;
    twin.name = QStringLiteral("ฝาแฝด");
    twin.tel = QStringLiteral("0855555555");
    twin.type = QStringLiteral("ORDIRADY");
    twin.isCustomer = true;
    ASSERT_EQ(Running<Result<ApiResponse>>(customers.addCustomer(twin)).wait().value().statusCode, 200);
  }
  // Taken after the twins were added, since their requests are in the journal too.
  const qsizetype before = calls(kAdd);
  // The previous route makes the form a picker: after the add it has to find the stored record and
  // hand it back.
  CustomerAddItemController& f = open({{QStringLiteral("previousRoute"), routes::kWeighing}});
  f.setCustomerName(QStringLiteral(" ฝาแฝด "));
  f.setCustomerTel(QStringLiteral("0855555555"));
  // editCustomer() serves both modes. Here it ends in an add, because the form was opened without
  // a record.
  runTask(f, f.editCustomer());
  ASSERT_EQ(calls(kAdd), before + 1);
  EXPECT_EQ(sim().journalFor(kAdd).back().json()->at("name"), "ฝาแฝด") << "sent trimmed";
  EXPECT_EQ(navigation.untilOf(Nav::PopUntil), QStringList{routes::kCustomerAddItem});
  ASSERT_EQ(navigation.count(Nav::Back), 1);
  const CustomerAddResult handed = CustomerAddResult::fromVariant(navigation.argumentsOf(Nav::Back).front());
  ASSERT_TRUE(handed.customer);
  const CustomerSearchResponse all = Running<Result<CustomerSearchResponse>>(customers.searchCustomer(QStringLiteral("0855555555"))).wait().value();
  // The expected id is worked out from the simulator's own list. With three equal names and phones
  // only the greatest id tells the new customer from the twins; a missing id counts as 0.
  qint64 greatest = 0;
  for (const Customer& c : all.content.value_or(QList<Customer>())) greatest = std::max(greatest, c.id.value_or(0));
  EXPECT_EQ(handed.customer->id, greatest);
  EXPECT_EQ(listRefreshes, 1);
  EXPECT_FALSE(f.isLoading());
}

TEST_F(CustomerFormTest, TheRegistersAddClosesTheFormWithoutAResult) {
  CustomerAddItemController& f = open();
  f.setCustomerName(QStringLiteral("ลูกค้าทะเบียน"));
  runTask(f, f.editCustomer());
  ASSERT_EQ(calls(kAdd), 1);
  ASSERT_EQ(navigation.count(Nav::Back), 1);
  // The form still closes with one Back, but the variant it passes is invalid, so the register
  // gets no customer.
  EXPECT_FALSE(navigation.argumentsOf(Nav::Back).front().isValid()) << "nothing handed back";
  EXPECT_EQ(calls(kFormSearch), 0) << "no lookup without a previous route";
}

TEST_F(CustomerFormTest, ADismissedWatermarkQuestionSendsNothing) {
  photos.path = picture("JPEG");
  CustomerAddItemController& f = open();
  f.setCustomerName(QStringLiteral("มีรูป"));
  f.setPickedImage(*photos.path);
  // The question comes before the upload and the add. Dismissing it therefore has to end the whole
  // save, not just leave the photo out.
  dialogs.answer(QStringLiteral("CustomConfirm"), QVariant(), DismissReason::Cancel);
  runTask(f, f.editCustomer());
  EXPECT_EQ(calls(kImage), 0);
  EXPECT_EQ(calls(kAdd), 0);
  EXPECT_FALSE(f.isLoading()) << "no overlay left";
  EXPECT_EQ(navigation.count(Nav::Back), 0);
}

TEST_F(CustomerFormTest, AnUploadAnswered500KeepsTheStoredPhotoAndTellsTheUser) {
  photos.path = picture("PNG");
  // A stored customer, so that the edit finds a record. Its photo address is then replaced by a
  // known one, which the sent body must still hold after the failed upload.
  Customer old = stored(1);
  old.img = QStringLiteral("https://images.vantora.invalid/old.jpg");
  CustomerAddItemController& f = open(editing(old));
  f.setPickedImage(*photos.path);
  Fault fail;
  fail.path = kImage;
  fail.status = 500;
  sim().addFault(fail);
  // The watermark question needs more than Ok: the answer carries a map with "confirmed" set.
  dialogs.answer(QStringLiteral("CustomConfirm"), QVariantMap{{QStringLiteral("confirmed"), true}}, DismissReason::Ok);
  okMessages();
  runTask(f, f.editCustomer());
  ASSERT_EQ(calls(kImage), 1);
  ASSERT_EQ(calls(kEdit), 1) << "the save goes on";
  EXPECT_EQ(sim().journalFor(kEdit).front().json()->at("img"), "https://images.vantora.invalid/old.jpg")
      << "never the local path";
  // Looks for the photo message among those shown and does not ask that it be the only one, since
  // the save itself goes on.
  EXPECT_TRUE(messages().contains(CustomerAddItemController::kPhotoNotSaved));
}

TEST_F(CustomerFormTest, AnAddOfAnAlreadyLinkedMemberShowsItsMessageAndKeepsTheForm) {
  CustomerAddItemController& f = open();
  f.setCustomerName(QStringLiteral("สมาชิกซ้ำ"));
  Fault linked;
  linked.path = kAdd;
  // The answer has status 200, so the status alone does not mean that the customer was added. The
  // form has to read the message as well.
  linked.status = 200;
  linked.message = QStringLiteral("Customer appUserId = 9001 already exists");
  sim().addFault(linked);
  okMessages();
  runTask(f, f.editCustomer());
  EXPECT_EQ(messages(), QStringList{CustomerAddItemController::kAlreadyLinked});
  EXPECT_EQ(navigation.count(Nav::Back), 0);
  EXPECT_EQ(f.customerName(), QStringLiteral("สมาชิกซ้ำ")) << "values kept";
  // The same sentence with "x" in place of the number is not taken for the linked-member answer,
  // so the user gets the general save error.
  Fault other = linked;
  other.message = QStringLiteral("Customer appUserId = x already exists");
  sim().addFault(other);
  okMessages();
  runTask(f, f.editCustomer());
  EXPECT_EQ(messages().last(), CustomerAddItemController::kSaveError);
}

TEST_F(CustomerFormTest, AWasteBankShopRefusesANewCustomerWithoutAMemberAccount) {
  // Set before the form opens. The rule is applied ahead of the request, so no add reaches the
  // simulator.
  wasteBank = true;
  CustomerAddItemController& f = open();
  f.setCustomerName(QStringLiteral("ไม่มีสมาชิก"));
  okMessages();
  runTask(f, f.editCustomer());
  EXPECT_EQ(messages(), QStringList{CustomerAddItemController::kWasteBankNeedsMember});
  EXPECT_EQ(calls(kAdd), 0);
}

// The dangerous case of an add: the server stored the customer, but the answer came too late. A
// plain retry would create the customer twice, so the form has to look for the record first.
TEST_F(CustomerFormTest, AnAddAnsweredTooLateIsFoundBeforeTheRetrySendsAnother) {
  CustomerAddItemController& f = open({{QStringLiteral("previousRoute"), routes::kWeighing}});
  f.setCustomerName(QStringLiteral("ช้ามาก"));
  f.setCustomerTel(QStringLiteral("0844444444"));
  Fault slow;
  slow.kind = Fault::Kind::Delay;
  slow.path = kAdd;
  slow.ms = 61000;
  sim().addFault(slow);
  okMessages();
  // Kept as a running task and not awaited, because the test has to move the clock while the save
  // hangs.
  RunningTask<> saving(f, f.editCustomer());
  // Time may move only after the simulator has received the add. Earlier, the request might never
  // have gone out and nothing would be stored.
  ASSERT_TRUE(QTest::qWaitFor([&] { return calls(kAdd) == 1; }, 10000));
  Running<void>::settle();
  // Moves the test's clock by 61 seconds at once, so the late answer is reached without really
  // waiting.
  clock->advance(61000);
  ASSERT_TRUE(QTest::qWaitFor([&] { return saving.ended(); }, 10000));
  EXPECT_EQ(messages().size(), 1) << "the cashier is told the save got no answer";
  EXPECT_EQ(navigation.count(Nav::Back), 0);
  // The cashier saves again: the stored record is found and handed back, no second add.
  runTask(f, f.editCustomer());
  // Still the one add of the first attempt. The name and phone left in the form are enough to find
  // the record.
  EXPECT_EQ(calls(kAdd), 1);
  EXPECT_EQ(storedNamed(QStringLiteral("ช้ามาก")), 1) << "one customer in the shop";
  ASSERT_EQ(navigation.count(Nav::Back), 1);
  EXPECT_EQ(CustomerAddResult::fromVariant(navigation.argumentsOf(Nav::Back).front()).customer->name,
            QStringLiteral("ช้ามาก"));
}

// ---- the manager PIN, the edit and the delete -----------------------------------------------------------

TEST_F(CustomerFormTest, AnEditIsSentOnlyAfterTheManagerPinIsAccepted) {
  CustomerAddItemController& f = open(editing(stored(7)));
  f.setCustomerAddress(QStringLiteral("ที่อยู่ใหม่"));
  // The first entry is refused by the simulator. The form shows one message, keeps the new address
  // and does not send the edit.
  answerPin("000000");
  okMessages();
  runTask(f, f.showAskManagerPinDialog(CustomerAddItemController::Action::Save));
  EXPECT_EQ(calls(kPin), 1);
  EXPECT_EQ(calls(kEdit), 0) << "a refused PIN sends nothing";
  EXPECT_EQ(messages().size(), 1);
  answerPin(sim::demo::kManagerPin);
  runTask(f, f.showAskManagerPinDialog(CustomerAddItemController::Action::Save));
  ASSERT_EQ(calls(kEdit), 1);
  // Checked twice: in the body that was sent and in the record read back from the simulator.
  EXPECT_EQ(sim().journalFor(kEdit).front().json()->at("address"), "ที่อยู่ใหม่");
  EXPECT_EQ(stored(7).address, QStringLiteral("ที่อยู่ใหม่"));
  EXPECT_EQ(navigation.count(Nav::Back), 1) << "the form closes";
}

TEST_F(CustomerFormTest, ASecondPinEntryDuringACheckIsIgnored) {
  CustomerAddItemController& f = open(editing(stored(7)));
  Fault slow;
  slow.kind = Fault::Kind::Delay;
  slow.path = kPin;
  // Holds the first check open for 600 ms, so that the second entry falls into it. Both entries
  // have a correct PIN ready, so a second check would succeed if it were started.
  slow.ms = 600;
  sim().addFault(slow);
  answerPin(sim::demo::kManagerPin);
  answerPin(sim::demo::kManagerPin);
  // Answered once, because only one of the two entries may get as far as the delete question.
  dialogs.answer(QStringLiteral("Message"), true, DismissReason::Ok);  // the delete question
  RunningTask<> first(f, f.showAskManagerPinDialog(CustomerAddItemController::Action::Delete));
  // The second entry must not start before the first check is running, or the two would not
  // overlap.
  ASSERT_TRUE(QTest::qWaitFor([&] { return f.isCheckingManagerPin(); }, 5000));
  RunningTask<> second(f, f.showAskManagerPinDialog(CustomerAddItemController::Action::Delete));
  ASSERT_TRUE(QTest::qWaitFor([&] { return first.ended() && second.ended(); }, 10000));
  EXPECT_EQ(calls(kPin), 1) << "one check";
  EXPECT_EQ(sim().journalFor(QStringLiteral("/kivra/customer/7")).size(), 1) << "one delete";
  EXPECT_FALSE(f.isCheckingManagerPin());
}

TEST_F(CustomerFormTest, ADeleteAnswered401ShowsTheSessionExpiryAndKeepsTheRecord) {
  CustomerAddItemController& f = open(editing(stored(5)));
  Fault expired;
  expired.path = QStringLiteral("/kivra/customer/5");
  expired.status = 401;
  sim().addFault(expired);
  dialogs.answer(QStringLiteral("Message"), true, DismissReason::Ok);  // the delete question
  okMessages();                                                        // the session-expired dialog
  // Called directly and not through the PIN dialog, so the delete question is the first thing
  // asked.
  runTask(f, f.deleteCustomer());
  // The request is not sent again after the 401.
  EXPECT_EQ(sim().journalFor(QStringLiteral("/kivra/customer/5")).size(), 1);
  EXPECT_EQ(stored(5).name, QStringLiteral("ห้างหุ้นส่วน ค้าของเก่า")) << "the record stays";
  EXPECT_EQ(listRefreshes, 0);
}

// A refused save or delete shows the server's own text; without one, the form's own text; without an
// answer, the connection text. The record stays and the form stays open.
struct FormRefusalCase {
  // One refusal of an add or a delete. Depending on the kind, the fault uses the message or the
  // body, and the other one stays empty; a dropped call has no status, so 0 is given.
  const char* name;
  bool remove;  // the delete, else the add
  Fault::Kind kind;
  int status;
  const char* message;  // Status: the server's text
  QByteArray body;      // Malformed: the body
  const char* shown;
};
// GoogleTest calls this to describe a parameter. Without it, a failed case would be printed as raw
// bytes.
void PrintTo(const FormRefusalCase& c, std::ostream* os) { *os << c.name; }

class FormRefusal : public CustomerFormTest, public ::testing::WithParamInterface<FormRefusalCase> {};

TEST_P(FormRefusal, ShowsTheServersTextElseTheFormsOwn) {
  const FormRefusalCase& c = GetParam();
  CustomerAddItemController& f = open(c.remove ? editing(stored(5)) : QVariantMap{});
  if (!c.remove) f.setCustomerName(QStringLiteral("ถูกปฏิเสธ"));
  const QString path = c.remove ? QStringLiteral("/kivra/customer/5") : kAdd;
  Fault refusal;
  refusal.path = path;
  refusal.kind = c.kind;
  refusal.status = c.status;
  refusal.message = QString::fromUtf8(c.message);
  refusal.body = c.body;
  refusal.count = c.kind == Fault::Kind::Drop ? 2 : 1;  // Qt resends a dropped call once
  sim().addFault(refusal);
  if (c.remove) dialogs.answer(QStringLiteral("Message"), true, DismissReason::Ok);  // the delete question
  okMessages();
  runTask(f, c.remove ? f.deleteCustomer() : f.editCustomer());
  // At least one, not exactly one, because a dropped call can arrive twice.
  ASSERT_GE(calls(path), 1);
  ASSERT_FALSE(messages().isEmpty());
  // The last message is the one that counts: a delete has already shown its question through the
  // same dialog.
  EXPECT_EQ(messages().last(), QString::fromUtf8(c.shown));
  EXPECT_EQ(navigation.count(Nav::Back), 0) << "the form stays";
  if (c.remove) EXPECT_EQ(stored(5).name, QStringLiteral("ห้างหุ้นส่วน ค้าของเก่า")) << "the record stays";
  EXPECT_EQ(listRefreshes, 0);
}

// The malformed rows cover two bodies without usable text: JSON that has no message in it, and an
// empty body that is not JSON at all. Both end in the form's own text, whether the status is 500
// or 400.
INSTANTIATE_TEST_SUITE_P(
    Kinds, FormRefusal,
    ::testing::Values(
        FormRefusalCase{"add_500_with_text", false, Fault::Kind::Status, 500, "ชื่อซ้ำในร้าน", {}, "ชื่อซ้ำในร้าน"},
        FormRefusalCase{"add_500_without_text", false, Fault::Kind::Malformed, 500, "", R"({"error":"boom"})", "เกิดข้อผิดพลาด"},
        FormRefusalCase{"add_400_not_json", false, Fault::Kind::Malformed, 400, "", {}, "เกิดข้อผิดพลาด"},
        FormRefusalCase{"add_dropped", false, Fault::Kind::Drop, 0, "", {}, "เชื่อมต่อไม่สำเร็จ กรุณาลองใหม่อีกครั้ง"},
        FormRefusalCase{"delete_500_with_text", true, Fault::Kind::Status, 500, "ลูกค้ามีบิลค้าง", {}, "ลูกค้ามีบิลค้าง"},
        FormRefusalCase{"delete_500_without_text", true, Fault::Kind::Malformed, 500, "", R"({"error":"boom"})", "เกิดข้อผิดพลาด"},
        FormRefusalCase{"delete_dropped", true, Fault::Kind::Drop, 0, "", {}, "เชื่อมต่อไม่สำเร็จ กรุณาลองใหม่อีกครั้ง"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the ID-card reader -----------------------------------------------------------------------------------

class IdCard : public CustomerFormTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(IdCard, APhotoOfTheCardFillsNameAddressAndTaxNumber) {
  // The parameter is the image format, so the same reading is checked for a PNG and a JPEG file.
  photos.path = picture(GetParam());
  CustomerAddItemController& f = open();
  runTask(f, f.scanIdCardAndFill());
  EXPECT_EQ(f.customerName(), QStringLiteral("นายสมปอง ทดสอบ"));
  EXPECT_EQ(f.customerTaxNumber(), QStringLiteral("1103700123456"));
  EXPECT_TRUE(f.customerAddress().startsWith(QStringLiteral("123 หมู่ 4")));
  EXPECT_EQ(f.pickedImagePath(), *photos.path) << "the card photo becomes the document photo";
  // The reading alone makes the form ready to save: it fills the name, and the customer tab is
  // selected from the start.
  EXPECT_TRUE(f.isSaveButtonEnabled());
  EXPECT_FALSE(f.isLoading());
  EXPECT_TRUE(messages().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Formats, IdCard, ::testing::Values("PNG", "JPEG"));

TEST_F(CustomerFormTest, AFailedReadingSaysTheReaderIsUnavailableAndOfflineNothingIsAsked) {
  photos.path = picture("PNG");
  CustomerAddItemController& f = open();
  Fault fail;
  fail.path = QStringLiteral("/v1/ai/scan-id-card");
  fail.status = 500;
  sim().addFault(fail);
  okMessages();
  runTask(f, f.scanIdCardAndFill());
  EXPECT_EQ(messages(), QStringList{CustomerAddItemController::kReaderUnavailable});
  EXPECT_EQ(f.customerName(), QString());
  // The first form is closed and destroyed before the shop goes offline, so the second one starts
  // offline from its first step.
  LifecycleAccess::close(*form);
  form.reset();
  offline = true;
  CustomerAddItemController& off = open();
  runTask(off, off.scanIdCardAndFill());
  // The one request for a photo comes from the first form. The offline scan ends before the
  // chooser is opened and adds none.
  EXPECT_EQ(photos.asked, 1) << "offline the reader is not offered";
}

}  // namespace
}  // namespace vantora::test
