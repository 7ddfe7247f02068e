// The truck list and form state over the real truck service and the simulator: the list and its search,
// picking and its duplicate question, the save button's rule, the form's messages, and the save flow with
// its photo, its 2 s guard and its failures.
#include "app/core/clock.h"
#include "app/core/json.h"
#include "app/core/route_names.h"
#include "app/middleware/api/api_client.h"
#include "app/middleware/api/task_runner.h"
#include "app/modules/truck/controllers/truck_controller.h"
#include "app/widget/photo_chooser.h"
#include "app/modules/truck/services/i_truck_photo_viewer.h"
#include "app/modules/truck/services/truck_service.h"
#include "support/controller_run.h"
#include "support/fake_dialogs.h"
#include "support/fake_shop_session.h"
#include "support/recording_navigator.h"
#include "support/simulator_controller_fixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <nlohmann/json.hpp>

#include <memory>

namespace vantora::test {
namespace {

using Nav = RecordingNavigator::Kind;
using sim::Fault;

// The three fixed addresses are used to find requests in the simulator's journal. The list address
// ends in the member number, so it has to agree with the one SetUp gives the shop.
const QString kCreate = QStringLiteral("/v1/truck/kivra/createTruck");
const QString kUpdate = QStringLiteral("/v1/truck/kivra/updateTruck");
const QString kImage = QStringLiteral("/v1/truck/image");
const QString kList = QStringLiteral("/v1/truck/vanto/4101");

// The photos the list asked the viewer for.
struct RecordingPhotoViewer final : ITruckPhotoViewer {
  // Records the address instead of opening anything, so a test can check both how often and with
  // what the viewer was called.
  void showPhoto(const QString& imageUrl) override { shown << imageUrl; }
  QStringList shown;
};

// The pictures the form's photo box is handed, one answer per tap.
struct ScriptedPhotoChooser final : IPhotoChooser {
  // Hands out the answers in the order they were queued. An empty optional in the list, or no
  // answer left, stands for a user who chose nothing; asked still counts the tap.
  QCoro::Task<std::optional<QString>> choosePhoto() override {
    ++asked;
    co_return answers.isEmpty() ? std::nullopt : answers.takeFirst();
  }
  QList<std::optional<QString>> answers;
  int asked = 0;
};

// The controller is declared last, so it is destroyed before the service, shop, viewer and chooser
// it was given. It is held by pointer because a test may build it with other arguments or another
// service.
class TruckControllerTest : public SimulatorControllerFixture {
 protected:
  // The picture begins with the PNG signature but holds no image behind it, which is enough for an
  // upload. The file is closed when the method ends, so its bytes are on disk before a test sends
  // them.
  void SetUp() override {
    SimulatorControllerFixture::SetUp();
    shop.vanto = 4101;
    ASSERT_TRUE(dir.isValid());
    photo = dir.filePath(QStringLiteral("new.png"));
    QFile file(photo);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\x89PNG\r\n\x1a\nphoto");
  }
  // The check is needed because a test may already have closed and released its controller.
  // Closing comes before destruction, and both come before the simulator is taken down.
  void TearDown() override {
    if (controller) LifecycleAccess::close(*controller);
    controller.reset();
    SimulatorControllerFixture::TearDown();
  }
  // Starts the controller by hand, since no screen does it here, and returns after the first list
  // has been answered. Faults, the member number, the offline flag and dialog answers for that
  // load must be set before the call.
  TruckController& open(QVariant arguments = {}) {
    controller = std::make_unique<TruckController>(service, shop, navigation, dialogs, std::move(arguments), viewer,
                                                   chooser);
    LifecycleAccess::start(*controller);
    settle();
    return *controller;
  }
  // Lets every request in flight finish.
  void settle() {
    // Runs the event loop once before the flags are looked at, so a task that was just started can
    // raise its own. The wait ends when neither loading nor saving is under way, or fails after
    // ten seconds.
    QTest::qWait(0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !controller->isLoading() && !controller->isSaving(); }, 10000));
    Running<void>::settle();
  }
  // Fills what the save button requires and leaves the weight alone, which is optional. The two
  // plate parts are later joined to "กข-4455".
  void fillForm(TruckController& c) {
    c.setFirstLicense(QStringLiteral("กข"));
    c.setLastLicense(QStringLiteral("4455"));
    c.setSelectedProvince(QStringLiteral("ชลบุรี"));
    c.setSelectedTruckType(QStringLiteral("รถบรรทุก 10 ล้อ"));
    c.setDriverName(QStringLiteral("มานะ"));
    c.setDriverTel(QStringLiteral("0811112222"));
  }
  // Without a request the check fails and a null Json is returned, so the test goes on to its
  // other checks instead of reading an entry that does not exist.
  Json lastBody(const QString& path) {
    const auto entries = sim().journalFor(path);
    EXPECT_FALSE(entries.isEmpty()) << path.toStdString();
    return entries.isEmpty() ? Json() : *entries.last().json();
  }
  qsizetype backs() const { return navigation.routesOf(Nav::Back).size(); }

  TruckService service{tokens, ApiClient::instance()};
  FakeShopSession shop;
  RecordingPhotoViewer viewer;
  ScriptedPhotoChooser chooser;
  QTemporaryDir dir;
  QString photo;
  std::unique_ptr<TruckController> controller;
};

// The searches follow one another on the same controller, and each starts from the loaded list,
// not from the result before: one match, then none for "NONE", then the three trucks again for an
// empty search.
TEST_F(TruckControllerTest, LoadsTheMembersTrucksAndSearchesTheFullLicenceInAnyCase) {
  TruckController& c = open();
  ASSERT_EQ(c.truckCount(), 3);
  EXPECT_EQ(c.provinceList().size(), 77);
  EXPECT_EQ(c.provinceList().first(), QStringLiteral("กรุงเทพมหานคร"));
  EXPECT_EQ(c.truckTypeList().size(), 18);
  c.filterTruckByFullLicense(QStringLiteral("ผข"));
  ASSERT_EQ(c.truckCount(), 1);
  EXPECT_EQ(c.truckList()[0].id, 3);
  c.filterTruckByFullLicense(QStringLiteral("NONE"));
  EXPECT_EQ(c.truckCount(), 0);
  c.filterTruckByFullLicense(QString());
  EXPECT_EQ(c.truckCount(), 3);
  EXPECT_TRUE(dialogs.opened().empty());
}

// A truck without a type shows "-" and one without a telephone shows 000-000-00000, so the row
// text is for display and not for sending back.
TEST_F(TruckControllerTest, RowsShowDashesAndTheZeroTelephoneAndOnlyAPhotoOpensTheViewer) {
  TruckController& c = open();
  const QVariantList rows = c.truckRows();
  ASSERT_EQ(rows.size(), 3);
  struct Row {
    QString fullLicense, type, name, tel;
    bool photo;
  };
  const Row expected[] = {
      {QStringLiteral("70-1234"), QStringLiteral("รถบรรทุก 6 ล้อ"), QStringLiteral("สมชาย ใจดี"), QStringLiteral("0812345678"), true},
      {QStringLiteral("81-5678"), QStringLiteral("รถกระบะ 4 ล้อ"), QStringLiteral("สมหญิง รักงาน"), QStringLiteral("000-000-00000"), false},
      {QStringLiteral("ผข-99"), QStringLiteral("-"), QStringLiteral("ประยุทธ ขยัน"), QStringLiteral("0898765432"), false},
  };
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const QVariantMap row = rows[i].toMap();
    EXPECT_EQ(row.value(QStringLiteral("fullLicense")).toString(), expected[i].fullLicense);
    EXPECT_EQ(row.value(QStringLiteral("type")).toString(), expected[i].type);
    EXPECT_EQ(row.value(QStringLiteral("name")).toString(), expected[i].name);
    EXPECT_EQ(row.value(QStringLiteral("tel")).toString(), expected[i].tel);
    EXPECT_EQ(!row.value(QStringLiteral("imageUrl")).toString().isEmpty(), expected[i].photo);
    // Called for the rows without a photo too: they must be ignored, which the single recorded
    // address below confirms.
    c.openPhoto(i);
  }
  // Only the first truck has a photo: the viewer opened once, on its URL, and nothing was picked or edited.
  ASSERT_EQ(viewer.shown.size(), 1);
  EXPECT_EQ(viewer.shown[0], rows[0].toMap().value(QStringLiteral("imageUrl")).toString());
  EXPECT_TRUE(viewer.shown[0].endsWith(QStringLiteral("/v1/truck/image/1"))) << viewer.shown[0].toStdString();
  EXPECT_TRUE(navigation.routesOf(Nav::ToNamed).isEmpty());
  EXPECT_EQ(backs(), 0);
}

// An edit method gets the text before the change and the text proposed, returns what the field
// should show and stores the same. Some changes are refused whole: "กA-" goes back to "กA". Others
// are cut: "12a3" becomes "12" and "12.5.3" becomes "12.5". A weight over the cap is replaced, so
// "30001" becomes "30000" and not the previous "3000".
TEST_F(TruckControllerTest, EachFormFieldKeepsWhatItsFilterLetsThroughAndStoresIt) {
  TruckController& c = open();
  using Edit = QString (TruckController::*)(const QString&, const QString&);
  using Read = QString (TruckController::*)() const;
  struct Case {
    const char* label;
    Edit edit;
    Read read;
    QString previous, proposed, kept;
  };
  const Case cases[] = {
      {"plate prefix: Thai and Latin letters", &TruckController::editFirstLicense, &TruckController::firstLicense,
       QStringLiteral("ก"), QStringLiteral("กA"), QStringLiteral("กA")},
      {"plate prefix: a sign refuses the change", &TruckController::editFirstLicense, &TruckController::firstLicense,
       QStringLiteral("กA"), QStringLiteral("กA-"), QStringLiteral("กA")},
      {"plate prefix: three at most", &TruckController::editFirstLicense, &TruckController::firstLicense,
       QStringLiteral("กA1"), QStringLiteral("กA12"), QStringLiteral("กA1")},
      {"plate number: leading digits of a paste", &TruckController::editLastLicense, &TruckController::lastLicense,
       QString(), QStringLiteral("12a3"), QStringLiteral("12")},
      {"plate number: four at most", &TruckController::editLastLicense, &TruckController::lastLicense,
       QStringLiteral("1234"), QStringLiteral("12345"), QStringLiteral("1234")},
      {"telephone: no letters", &TruckController::editDriverTel, &TruckController::driverTel,
       QStringLiteral("08"), QStringLiteral("08x"), QStringLiteral("08")},
      {"telephone: no eleventh digit", &TruckController::editDriverTel, &TruckController::driverTel,
       QStringLiteral("0811112222"), QStringLiteral("08111122223"), QStringLiteral("0811112222")},
      {"weight: the leading decimal", &TruckController::editTruckWeight, &TruckController::truckWeight,
       QString(), QStringLiteral("12.5.3"), QStringLiteral("12.5")},
      {"weight: above the cap", &TruckController::editTruckWeight, &TruckController::truckWeight,
       QStringLiteral("3000"), QStringLiteral("30001"), QStringLiteral("30000")},
      {"weight: below the cap stays", &TruckController::editTruckWeight, &TruckController::truckWeight,
       QStringLiteral("29999"), QStringLiteral("29999.5"), QStringLiteral("29999.5")},
      {"weight: a lone point stays", &TruckController::editTruckWeight, &TruckController::truckWeight,
       QString(), QStringLiteral("."), QStringLiteral(".")},
      {"driver's name", &TruckController::editDriverName, &TruckController::driverName,
       QString(), QStringLiteral("มานะ"), QStringLiteral("มานะ")},
  };
  // The cases share one controller, but each passes its own previous text, so it does not depend
  // on what the case before it left in the field.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.label);
    // Both the returned and the stored text are compared; if they differed, the screen would show
    // one value and the save would send another.
    EXPECT_EQ((c.*k.edit)(k.previous, k.proposed), k.kept);
    EXPECT_EQ((c.*k.read)(), k.kept);
  }
}

TEST_F(TruckControllerTest, ALatinSearchMatchesEitherCaseAndATruckWithoutFullLicenceNever) {
  TruckController& c = open();
  // A truck in Latin letters, stored through the form.
  c.clearData(QStringLiteral("add"));
  settle();
  fillForm(c);
  // Overrides the Thai prefix from fillForm, because Thai letters have no case and could not show
  // that the search ignores it.
  c.setFirstLicense(QStringLiteral("Ab"));
  c.save();
  settle();
  // Loads the list again so that the stored truck is in it before the search, which then finds
  // "Ab-4455" by "aB".
  runTask(c, c.refreshData());
  c.filterTruckByFullLicense(QStringLiteral("aB"));
  ASSERT_EQ(c.truckCount(), 1);
  EXPECT_EQ(c.truckList()[0].fullLicense, QStringLiteral("Ab-4455"));
  // Without a full licence the text is made from the parts there are: "70" alone stays "70", and
  // no part at all gives "-".
  EXPECT_EQ(TruckController::licenceText(TruckResultModel{.firstLicense = QStringLiteral("70")}), QStringLiteral("70"));
  EXPECT_EQ(TruckController::licenceText(TruckResultModel{}), QStringLiteral("-"));
}

// Trucks as a test lists them, for records the simulator never composes.
class ListedTrucks final : public ITruckService {
 public:
  // Ignores the member number and answers with the prepared list. That list has to be filled
  // before the controller starts, because the first load happens then.
  QCoro::Task<Result<QList<TruckResultModel>>> getTruckList(qint64) override {
    co_return Result<QList<TruckResultModel>>::success(trucks, 200);
  }
  QCoro::Task<Result<ApiResponse>> createTruck(TruckRequestModel) override { co_return refused<ApiResponse>(); }
  QCoro::Task<Result<ApiResponse>> editTruck(TruckRequestModel) override { co_return refused<ApiResponse>(); }
  QCoro::Task<Result<ImageResultModel>> uploadTruckImage(QString) override { co_return refused<ImageResultModel>(); }
  // The answer for the calls this service does not support. It is a failure without a status code,
  // so a test that reached one of them by mistake would not look like a success.
  template <class T>
  static Result<T> refused() {
    return Result<T>::failure(ResultStatus::NoAnswer, std::nullopt, QStringLiteral("not listed"));
  }
  QList<TruckResultModel> trucks;
};

// The loaded list is shown without passing through the search, so both trucks appear at first.
// Even an empty search then drops the first one, which has a first part but no full licence to
// compare with.
TEST_F(TruckControllerTest, ATruckWithoutFullLicenceNeverMatchesNotEvenTheEmptySearch) {
  ListedTrucks listed;
  listed.trucks = {TruckResultModel{.id = 1, .firstLicense = QStringLiteral("70")},
                   TruckResultModel{.id = 2, .fullLicense = QStringLiteral("AB-12")}};
  // Built by hand and not through open(), which would use the fixture's own service.
  controller = std::make_unique<TruckController>(listed, shop, navigation, dialogs, QVariant(), viewer, chooser);
  LifecycleAccess::start(*controller);
  settle();
  EXPECT_EQ(controller->truckCount(), 2) << "the loaded list shows whole";
  controller->filterTruckByFullLicense(QString());
  ASSERT_EQ(controller->truckCount(), 1);
  EXPECT_EQ(controller->truckList()[0].id, 2);
  controller->filterTruckByFullLicense(QStringLiteral("ab"));
  EXPECT_EQ(controller->truckCount(), 1);
  // The service is a local of this test and is gone before TearDown runs, so the controller has to
  // be closed and released here; TearDown then finds none and skips it.
  LifecycleAccess::close(*controller);
  controller.reset();  // before the service it borrows
}

// What the screen shows for each answer of the list: an empty list without a dialog for a 200 that holds
// no trucks, else one dialog with the server's message or the standard text (also for a 200 that is no
// list of trucks: it is no "no trucks").
struct ListAnswerCase {
  const char* name;
  const char* shape;  // the simulator's list shape, or null
  qint64 member;
  const char* shown;  // the dialog's text, or null for none
};

class TruckListAnswers : public TruckControllerTest, public ::testing::WithParamInterface<ListAnswerCase> {};

// The shape is sent to the simulator before open(), since the list is requested during that call.
// Comparing the whole list of messages also catches a second dialog with the same text.
TEST_P(TruckListAnswers, AnEmptyListShowsNothingAndAFailureItsTextOnce) {
  const ListAnswerCase& k = GetParam();
  if (k.shape)
    ASSERT_EQ(await(ApiClient::instance().post(QStringLiteral("/__sim/trucks/list-shape"),
                                               parseJson(std::string(R"({"shape": ")") + k.shape + "\"}").value()))
                  .statusCode,
              200);
  shop.vanto = k.member;
  // Queued for the empty list as well, where it stays unused.
  dialogs.answer(QStringLiteral("Message"), QVariant(), DismissReason::Ok);
  TruckController& c = open();
  EXPECT_EQ(c.truckCount(), 0);
  EXPECT_FALSE(c.isLoading());
  EXPECT_EQ(messages(), k.shown ? QStringList{QString::fromUtf8(k.shown)} : QStringList());
}

// Two of the answers are a 200 whose content cannot be read as trucks: an object in place of the
// array, and an element whose id is text. They end in the standard text, like the 401 without a
// message, while an empty array is a normal result.
INSTANTIATE_TEST_SUITE_P(
    Answers, TruckListAnswers,
    ::testing::Values(ListAnswerCase{"ok_empty_array", nullptr, 0, nullptr},
                      ListAnswerCase{"ok_object", "object", 4101, "เกิดข้อผิดพลาด ไม่สามารถดำเนินการได้"},
                      ListAnswerCase{"ok_text_id_element", "text_id", 4101, "เกิดข้อผิดพลาด ไม่สามารถดำเนินการได้"},
                      ListAnswerCase{"unauthorized_empty", "empty401", 4101, "เกิดข้อผิดพลาด ไม่สามารถดำเนินการได้"}),
    [](const auto& info) { return std::string(info.param.name); });

// The same status 401 as in the cases above, but with a message from the server, which takes the
// place of the standard text.
TEST_F(TruckControllerTest, AFailedListShowsTheServersMessageOnce) {
  Fault refused;
  refused.path = kList;
  refused.status = 401;
  refused.message = QStringLiteral("เซสชันหมดอายุ");
  sim().addFault(refused);
  dialogs.answer(QStringLiteral("Message"), QVariant(), DismissReason::Ok);
  TruckController& c = open();
  EXPECT_EQ(c.truckCount(), 0);
  EXPECT_FALSE(c.isLoading());
  EXPECT_EQ(messages(), QStringList{QStringLiteral("เซสชันหมดอายุ")});
}

// The pending number matches row 1, so that truck asks before it is returned. Cancel leaves the
// list open and Ok closes it. Row 0 is not pending and goes back without a question, so the dialog
// count stays at two.
TEST_F(TruckControllerTest, PickingReturnsTheTruckAndAPendingOneAsksFirst) {
  TruckController& c = open(QVariantMap{{QStringLiteral("fromSetting"), false},
                                        {QStringLiteral("pendingTruckNumbers"), QStringList{QStringLiteral("81-5678")}}});
  EXPECT_FALSE(c.fromSetting());
  dialogs.answer(QStringLiteral("Message"), QVariant(), DismissReason::Cancel);  // "กลับ"
  c.openTruck(1);
  settle();
  ASSERT_EQ(dialogs.opened().size(), 1u);
  EXPECT_EQ(dialogs.opened()[0].arguments.value(QStringLiteral("message")).toString(),
            QStringLiteral("ทะเบียนรถ81-5678\nมีรายการชั่งค้างอยู่\nคุณต้องการทำรายการต่อหรือไม่"));
  EXPECT_EQ(backs(), 0) << "\"กลับ\" keeps the list open";

  dialogs.answer(QStringLiteral("Message"), QVariant(), DismissReason::Ok);
  c.openTruck(1);
  settle();
  ASSERT_EQ(backs(), 1);
  c.openTruck(0);
  settle();
  ASSERT_EQ(backs(), 2);
  EXPECT_EQ(dialogs.opened().size(), 2u) << "a truck that waits for nothing is returned at once";
  // The last result is read, which belongs to row 0. It holds the licence and id on their own and
  // the complete truck under truckData.
  const QVariantMap result = navigation.argumentsOf(Nav::Back).back().toMap();
  EXPECT_EQ(result.value(QStringLiteral("fullLicense")), QVariant(QStringLiteral("70-1234")));
  EXPECT_EQ(result.value(QStringLiteral("id")).toLongLong(), 1);
  EXPECT_EQ(result.value(QStringLiteral("truckData")).value<TruckResultModel>(), c.truckList()[0]);
}

struct ButtonCase {
  const char* name;
  const char* blank;  // the field left out, or "tel9"/"tel11"/"blank_name"
  bool enabled;
};

class TruckButtonRule : public TruckControllerTest, public ::testing::WithParamInterface<ButtonCase> {};

// Starts from a complete form and spoils one field, so a disabled button can be traced to that
// field alone. Two or three spaces count as blank for the plate prefix and the name, and nine
// digits are too few for the telephone.
TEST_P(TruckButtonRule, NeedsEveryRequiredFieldAndTenDigits) {
  TruckController& c = open();
  fillForm(c);
  const QString blank = QString::fromLatin1(GetParam().blank);
  if (blank == QLatin1String("first")) c.setFirstLicense(QStringLiteral("  "));
  if (blank == QLatin1String("last")) c.setLastLicense(QString());
  if (blank == QLatin1String("province")) c.setSelectedProvince(QString());
  if (blank == QLatin1String("type")) c.setSelectedTruckType(QString());
  if (blank == QLatin1String("blank_name")) c.setDriverName(QStringLiteral("   "));
  if (blank == QLatin1String("tel9")) c.setDriverTel(QStringLiteral("081111222"));
  if (blank == QLatin1String("weight")) c.setTruckWeight(QString());
  EXPECT_EQ(c.isTruckButtonEnabled(), GetParam().enabled);
}

// The first case names no field, so none of the conditions applies and the form stays complete.
// The empty weight is the one blank that leaves the button enabled.
INSTANTIATE_TEST_SUITE_P(Fields, TruckButtonRule,
                         ::testing::Values(ButtonCase{"all", "", true}, ButtonCase{"no_weight", "weight", true},
                                           ButtonCase{"first_blank", "first", false}, ButtonCase{"last", "last", false},
                                           ButtonCase{"province", "province", false}, ButtonCase{"type", "type", false},
                                           ButtonCase{"name_blanks", "blank_name", false},
                                           ButtonCase{"tel_nine_digits", "tel9", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The messages wait for the first submit and follow the fields from then on. Filling the second
// plate box narrows the plate message to the first box, and a telephone of nine digits changes
// "required" into "must have 10 digits", both without another save.
TEST_F(TruckControllerTest, AnEmptySubmitShowsEveryMessageAndSendsNothing) {
  TruckController& c = open();
  c.clearData(QStringLiteral("add"));
  settle();
  EXPECT_EQ(c.plateMessage(), QString()) << "nothing shows before the first submit";
  c.save();
  settle();
  EXPECT_EQ(c.plateMessage(), QStringLiteral("กรุณากรอกเลขทะเบียนรถ (ทั้งสองช่อง)"));
  EXPECT_TRUE(c.isFirstLicenseMissing());
  EXPECT_TRUE(c.isLastLicenseMissing());
  EXPECT_EQ(c.provinceMessage(), QStringLiteral("กรุณาเลือกจังหวัด"));
  EXPECT_EQ(c.truckTypeMessage(), QStringLiteral("กรุณาเลือกประเภทรถ"));
  EXPECT_EQ(c.driverNameMessage(), QStringLiteral("กรุณากรอกชื่อคนขับรถ"));
  EXPECT_EQ(c.driverTelMessage(), QStringLiteral("กรุณากรอกเบอร์ติดต่อคนขับ"));
  c.setLastLicense(QStringLiteral("12"));
  EXPECT_EQ(c.plateMessage(), QStringLiteral("กรุณากรอกเลขทะเบียนรถ (ช่องแรก)"));
  c.setDriverTel(QStringLiteral("081111222"));
  EXPECT_EQ(c.driverTelMessage(), QStringLiteral("เบอร์ติดต่อคนขับต้องมี 10 หลัก"));
  EXPECT_TRUE(sim().journalFor(kCreate).isEmpty());
  EXPECT_EQ(backs(), 0);
}

// The three saves use the same form: a successful save keeps the values in the controller, so just
// the weight has to change. Zero is sent as 0.0, an empty field as null, and a text that is no
// number stops the save.
TEST_F(TruckControllerTest, TheWeightIsCappedAndSentAsNullZeroOrNothing) {
  TruckController& c = open();
  c.clearData(QStringLiteral("add"));
  settle();
  EXPECT_EQ(c.truckWeight(), QStringLiteral("0.0"));
  c.setTruckWeight(QStringLiteral("30001"));
  EXPECT_EQ(c.truckWeight(), QStringLiteral("30000"));
  c.setTruckWeight(QStringLiteral("29999.5"));
  EXPECT_EQ(c.truckWeight(), QStringLiteral("29999.5"));

  fillForm(c);
  c.setTruckWeight(QStringLiteral("0.0"));
  c.save();
  settle();
  // Compares the body as text, so the order of the keys and the way the zero is written count too.
  // A new truck sends no id, and imageId is 0 without a photo.
  EXPECT_EQ(dumpJson(lastBody(kCreate)),
            R"({"firstLicense":"กข","lastLicense":"4455","imageId":0,"name":"มานะ","province":"ชลบุรี",)"
            R"("tel":"0811112222","type":"รถบรรทุก 10 ล้อ","weight":0.0})");
  // The fake clock stands still while the requests run, so the guard has to be passed by hand or
  // the next save would be ignored.
  clock->advance(TruckController::kSaveGuardMs);
  c.setTruckWeight(QString());
  c.save();
  settle();
  EXPECT_TRUE(lastBody(kCreate)["weight"].is_null());

  clock->advance(TruckController::kSaveGuardMs);
  c.setTruckWeight(QStringLiteral("."));
  EXPECT_EQ(c.truckWeight(), QStringLiteral(".")) << "a lone point is no number and stays";
  dialogs.answer(QStringLiteral("Message"), QVariant(), DismissReason::Ok);
  c.save();
  settle();
  // Two is the number of creates from the first two saves, so the third one stopped before
  // sending.
  EXPECT_EQ(sim().journalFor(kCreate).size(), 2) << "nothing sent for a lone point";
  EXPECT_EQ(messages().last(), QStringLiteral("An error occurred. Please try again."));
}

// clearData with "edit" and a row copies that truck into the form and then opens the form's route
// with the mode as argument. The photo id 1 comes from the record and is sent again, because
// without it the change would not name the current photo.
TEST_F(TruckControllerTest, EditingFillsTheFormAndSendsTheChangeWithTheCurrentPhoto) {
  TruckController& c = open();
  c.clearData(QStringLiteral("edit"), 0);
  settle();
  ASSERT_EQ(navigation.routesOf(Nav::ToNamed), QStringList{routes::kTruckAdd});
  EXPECT_EQ(navigation.argumentsOf(Nav::ToNamed).back().toMap().value(QStringLiteral("mode")), QVariant(QStringLiteral("edit")));
  EXPECT_EQ(c.firstLicense(), QStringLiteral("70"));
  EXPECT_EQ(c.truckWeight(), QStringLiteral("5200.0"));
  EXPECT_EQ(c.truckImageId(), 1);
  EXPECT_FALSE(c.truckImageUrl().isEmpty());
  EXPECT_TRUE(c.isTruckButtonEnabled());
  c.setDriverName(QStringLiteral("สมชาย ใหม่"));
  c.save();
  settle();
  const Json sent = lastBody(kUpdate);
  EXPECT_EQ(sent["id"], 1);
  EXPECT_EQ(sent["imageId"], 1) << "no new photo: the current one";
  EXPECT_EQ(sent["name"], "สมชาย ใหม่");
  EXPECT_EQ(backs(), 1) << "the form closes";
  EXPECT_TRUE(sim().journalFor(kImage).isEmpty());

  // The form's reload after it left, then "add" after an edit starts empty.
  c.clearData(QStringLiteral("add"));
  // The reload started by the save may end after the form was cleared. The test waits until the
  // new name is in the list, so the checks below also prove that the reload does not bring the old
  // values back into the form.
  EXPECT_TRUE(QTest::qWaitFor([&] { return c.truckList().value(0).name == QStringLiteral("สมชาย ใหม่"); }, 10000));
  EXPECT_EQ(c.firstLicense(), QString());
  EXPECT_EQ(c.truckWeight(), QStringLiteral("0.0"));
  EXPECT_EQ(c.truckImageUrl(), QString());
  EXPECT_EQ(c.truckImageId(), 0);
}

// Follows the id from the upload to the stored record: the journal gives the order of the
// requests, the body the id that was sent, and the reloaded list the id that was kept.
TEST_F(TruckControllerTest, APickedPhotoIsUploadedFirstAndItsIdSent) {
  TruckController& c = open();
  c.clearData(QStringLiteral("add"));
  settle();
  fillForm(c);
  chooser.answers = {photo, std::nullopt};
  c.choosePhoto();
  settle();
  EXPECT_EQ(c.pickedImagePath(), photo);
  c.choosePhoto();  // the user chose nothing: the first pick stays
  settle();
  EXPECT_EQ(chooser.asked, 2);
  EXPECT_EQ(c.pickedImagePath(), photo);
  c.save();
  settle();
  const auto journal = sim().journal();
  // -1 means that no such request was found. The first assertion rules that out for the photo, and
  // the second then requires the create to come later.
  qsizetype image = -1, create = -1;
  for (qsizetype i = 0; i < journal.size(); ++i) {
    if (journal[i].path == kImage) image = i;
    if (journal[i].path == kCreate) create = i;
  }
  ASSERT_GE(image, 0);
  ASSERT_GT(create, image) << "the photo goes before the truck";
  runTask(c, c.refreshData());
  const TruckResultModel stored = c.truckList().last();
  ASSERT_TRUE(stored.imageId);
  EXPECT_EQ(lastBody(kCreate)["imageId"], *stored.imageId);
  // 1 is the id of the photo the first truck already has, so a larger number shows that the upload
  // got one of its own.
  EXPECT_GT(*stored.imageId, 1);
}

// The upload itself is answered, but without the address the save needs. The save ends there with
// its own message, sends the photo once, creates no truck and leaves the form open and ready.
TEST_F(TruckControllerTest, AnUploadWithoutUrlStopsTheSave) {
  ASSERT_EQ(await(ApiClient::instance().post(QStringLiteral("/__sim/trucks/upload-without-url"),
                                             parseJson(std::string(R"({"on": true})")).value())).statusCode, 200);
  TruckController& c = open();
  c.clearData(QStringLiteral("add"));
  settle();
  fillForm(c);
  // Sets the path directly; how a photo is chosen does not matter here.
  c.setPickedImagePath(photo);
  dialogs.answer(QStringLiteral("Message"), QVariant(), DismissReason::Ok);
  c.save();
  settle();
  EXPECT_EQ(messages(), QStringList{QStringLiteral("Image upload failed. Please try again.")});
  EXPECT_EQ(sim().journalFor(kImage).size(), 1);
  EXPECT_TRUE(sim().journalFor(kCreate).isEmpty()) << "no create after a failed upload";
  EXPECT_FALSE(c.isSaving());
  EXPECT_EQ(backs(), 0);
}

// The second save comes before the event loop has run, so the guard must be raised as soon as the
// first one starts. It still holds at one millisecond before kSaveGuardMs and lets a save through
// at the full time.
TEST_F(TruckControllerTest, ASecondSaveWithinTwoSecondsIsIgnored) {
  TruckController& c = open();
  c.clearData(QStringLiteral("add"));
  settle();
  fillForm(c);
  c.save();
  c.save();
  settle();
  clock->advance(TruckController::kSaveGuardMs - 1);
  c.save();
  settle();
  EXPECT_EQ(sim().journalFor(kCreate).size(), 1);
  // Asks the service itself, not the controller's list, so the count is what the simulator stored:
  // the three trucks it starts with and the new one.
  EXPECT_EQ(await(service.getTruckList(4101)).value().size(), 4) << "one truck stored";
  clock->advance(1);
  c.save();
  settle();
  EXPECT_EQ(sim().journalFor(kCreate).size(), 2) << "the guard ends after 2 s";
}

// The fault hits one create, so the second save is answered normally. The photo is sent with both
// saves: the id from the first upload is not kept for the retry, so two uploads belong to one
// stored truck.
TEST_F(TruckControllerTest, ARefusedCreateShowsItsMessageAndTheNextSaveUploadsThePhotoAgain) {
  TruckController& c = open();
  c.clearData(QStringLiteral("add"));
  settle();
  fillForm(c);
  c.setPickedImagePath(photo);
  Fault refused;
  refused.path = kCreate;
  refused.status = 500;
  refused.message = QStringLiteral("ระบบขัดข้อง");
  sim().addFault(refused);
  dialogs.answer(QStringLiteral("Message"), QVariant(), DismissReason::Ok);
  c.save();
  settle();
  EXPECT_EQ(messages(), QStringList{QStringLiteral("ระบบขัดข้อง")});
  EXPECT_EQ(backs(), 0) << "the form stays open";
  EXPECT_EQ(c.firstLicense(), QStringLiteral("กข")) << "with its values";
  // Moves past the guard, as the second save could otherwise be ignored and the test would not see
  // the new upload.
  clock->advance(TruckController::kSaveGuardMs);
  c.save();
  settle();
  EXPECT_EQ(sim().journalFor(kImage).size(), 2) << "the photo is uploaded again";
  EXPECT_EQ(backs(), 1);
}

// The first create is stored and then loses its answer, and the call is sent again by itself. The
// second one is stored as well, so one tap on save leaves two equal trucks. The controller sees a
// single success and cannot tell.
TEST_F(TruckControllerTest, ACreateWhoseAnswerIsLostShowsTwoTrucksAfterTheReload) {
  TruckController& c = open();
  c.clearData(QStringLiteral("add"));
  settle();
  fillForm(c);
  Fault lost;
  lost.path = kCreate;
  lost.kind = Fault::Kind::DropAfter;
  sim().addFault(lost);
  c.save();
  settle();
  EXPECT_EQ(backs(), 1) << "the resent create is answered, so the form closes as saved";
  runTask(c, c.refreshData());
  int copies = 0;
  // The comparison adds 1 for a match and 0 otherwise, so this counts the trucks with that
  // licence.
  for (const TruckResultModel& t : c.truckList()) copies += t.fullLicense == QStringLiteral("กข-4455");
  EXPECT_EQ(copies, 2) << "the list shows what the platform stored: the truck twice";
}

// The form is complete and a photo is ready to be handed out, so neither a failed check nor an
// empty answer explains the result. The save stops before it even marks the form as submitted, and
// the chooser is not opened at all.
TEST_F(TruckControllerTest, OfflineTheSaveDoesNothing) {
  shop.offlineMode = true;
  TruckController& c = open();
  c.clearData(QStringLiteral("add"));
  settle();
  fillForm(c);
  chooser.answers = {photo};
  c.choosePhoto();
  c.save();
  settle();
  EXPECT_FALSE(c.isSubmitted());
  EXPECT_TRUE(sim().journalFor(kCreate).isEmpty());
  EXPECT_EQ(chooser.asked, 0) << "no photo offline";
  EXPECT_TRUE(c.pickedImagePath().isEmpty());
}

}  // namespace
}  // namespace vantora::test
