// The deduction rules: the list (online from the platform and refreshing the home's list, offline the home's
// list without the custom entry), and the form's checks, save and delete with what each answer does.
#include "app/core/dependencies.h"
#include "app/core/route_names.h"
#include "app/modules/deduct_weight_add_item/controllers/deduct_weight_add_controller.h"
#include "app/modules/deduct_weight_add/services/i_deduct_weight_service.h"
#include "app/modules/deduct_weight_add_item/controllers/deduct_weight_add_item_controller.h"
#include "support/fake_dialogs.h"
#include "support/fake_shop_session.h"
#include "support/recording_navigator.h"

#include <QTest>
#include <gtest/gtest.h>

namespace vantora::test {
namespace {

using Nav = RecordingNavigator::Kind;

// Builds a rule from plain literals, decoded as UTF-8 because names and custom types are Thai. An
// empty `id` or `volume` means the rule has none, which differs from 0: the offline list test
// passes id 0, the editing test passes no id.
DeductWeight rule(std::optional<qint64> id, const char* name, const char* type, std::optional<double> volume) {
  DeductWeight d;
  d.id = id;
  d.name = QString::fromUtf8(name);
  d.type = QString::fromUtf8(type);
  d.volume = volume;
  return d;
}

// Stands in for the platform. Each change is recorded before it is answered, so a refused request
// still appears in `added`, `edited` or `deleted`; the tests use this to tell "sent and refused"
// from "not sent". None of the coroutines awaits anything, so a call has its answer as soon as it
// is made.
class FakeDeductWeightService final : public IDeductWeightService {
 public:
  QCoro::Task<Result<DeductWeightResponse>> getDeductWeight() override {
    // Counted before the outcome is chosen, so failed loads count too and a test can wait for
    // `loads` to rise by one either way.
    ++loads;
    // The failure kind varies but the HTTP code stays empty and the text stays the same, so a list
    // that shows this text has taken it from the result rather than from a status code.
    if (loadFailure)
      co_return Result<DeductWeightResponse>::failure(*loadFailure, std::nullopt, QStringLiteral("โหลดไม่สำเร็จ"));
    co_return Result<DeductWeightResponse>::success(DeductWeightResponse{rules});
  }
  QCoro::Task<Result<ApiResponse>> addDeductWeight(DeductWeight d) override {
    added.push_back(d);
    co_return answer();
  }
  QCoro::Task<Result<ApiResponse>> editDeductWeight(DeductWeight d) override {
    edited.push_back(d);
    co_return answer();
  }
  QCoro::Task<Result<ApiResponse>> deleteDeductWeight(qint64 id) override {
    deleted.push_back(id);
    co_return answer();
  }
  // As the service answers: a 2xx status is the value, another one a failure with the server's message;
  // `status` 0 is no answer at all.
  Result<ApiResponse> answer() const {
    // 0 must be tested before the range below, which would otherwise report it as an HTTP status.
    if (status == 0) return Result<ApiResponse>::failure(ResultStatus::NoAnswer, std::nullopt, message.value_or(QString()));
    if (status < 200 || status > 299)
      return Result<ApiResponse>::failure(ResultStatus::HttpStatus, status, message.value_or(QString()));
    // The status travels with the value, so a caller can still tell 201 from 200 although both are
    // successes here.
    return Result<ApiResponse>::success(ApiResponse(status, message), status);
  }
  // The list controller loads by itself once opened, so set this before openList().
  QList<DeductWeight> rules;
  // Stays in force for later loads until it is changed.
  std::optional<ResultStatus> loadFailure;
  int status = 200;
  std::optional<QString> message;
  int loads = 0;
  std::vector<DeductWeight> added, edited;
  std::vector<qint64> deleted;
};

// Opens one of the two controllers on shared fakes. Whatever a controller reads on opening
// (`shop.offlineMode`, `shop.deductWeights`, `service.rules`) has to be set before openList() or
// openForm(); the answers to later saves and dialogs can be set up to the moment they are asked
// for.
class DeductionScreens : public ::testing::Test {
 protected:
  DeductWeightAddController& openList() {
    return *deps.put(new DeductWeightAddController({service, shop, navigation, dialogs}));
  }
  // The same fake shop fills two of the form's dependencies, so a change to it, such as going
  // offline, is seen through both.
  DeductWeightAddItemController& openForm(QVariantMap arguments) {
    return *deps.put(new DeductWeightAddItemController({service, shop, shop, navigation, dialogs, QVariant(arguments)}));
  }
  // The arguments a card of the list passes to the form. The index is fixed at 0, as the form
  // tests open one rule without a list around it.
  static QVariantMap edit(const DeductWeight& d) {
    return {{QStringLiteral("mode"), QStringLiteral("edit")}, {QStringLiteral("data"), QVariant::fromValue(d)},
            {QStringLiteral("index"), 0}};
  }
  static QVariantMap add() { return {{QStringLiteral("mode"), QStringLiteral("add")}}; }
  // Flattens the rows to "name=amount" strings, so one comparison covers the names, the amounts,
  // their order and how many there are.
  static QStringList amounts(const DeductWeightAddController& c) {
    QStringList out;
    for (const QVariant& row : c.rows())
      out << row.toMap().value(QStringLiteral("name")).toString() + QLatin1Char('=') +
                 row.toMap().value(QStringLiteral("amount")).toString();
    return out;
  }
  // Runs the event loop until `done` holds and gives up with false after 5 seconds. Callers wrap
  // it in ASSERT_TRUE, since the checks after it mean nothing when the state was not reached.
  bool settle(const std::function<bool()>& done) { return QTest::qWaitFor(done, 5000); }

  FakeShopSession shop;
  FakeDeductWeightService service;
  RecordingNavigator navigation;
  FakeDialogs dialogs;
  // Declared last and therefore destroyed first: the fakes above, which the controllers registered
  // here were given, outlive it.
  Dependencies deps;
};

TEST_F(DeductionScreens, OnlineTheListShowsThePlatformsRulesAndRefreshesTheHomesList) {
  // One rule for each form of the amount: 5 gains a decimal and reads 5.0, 1.25 keeps both of its
  // decimals, and a missing volume reads as a dash.
  service.rules = {rule(1, "ถุง", "PERCENT", 5), rule(2, "ตะกร้า", "VOLUME", 1.25), rule(3, "ไม่มีค่า", "VOLUME", std::nullopt)};
  DeductWeightAddController& list = openList();
  // Both conditions are needed: `loads` rises when the request starts, before the rows are filled,
  // and the loading flag alone does not prove that a load has taken place.
  ASSERT_TRUE(settle([&] { return !list.isLoading() && service.loads == 1; }));
  EXPECT_EQ(amounts(list), (QStringList{QStringLiteral("ถุง=หัก น้ำหนัก 5.0 %"), QStringLiteral("ตะกร้า=หัก น้ำหนัก 1.25 กิโลกรัม"),
                                        QStringLiteral("ไม่มีค่า=หัก น้ำหนัก - กิโลกรัม")}));
  EXPECT_EQ(shop.reloads, QStringList{QStringLiteral("deductions")});

  // A card opens the form with the rule; the list is read again once the form has left.
  list.openCard(1);
  ASSERT_TRUE(settle([&] { return service.loads == 2 && !list.isLoading(); }));
  ASSERT_EQ(navigation.count(Nav::ToNamed), 1);
  const QVariantMap arguments = navigation.argumentsOf(Nav::ToNamed).front().toMap();
  EXPECT_EQ(arguments.value(QStringLiteral("mode")).toString(), QStringLiteral("edit"));
  EXPECT_EQ(arguments.value(QStringLiteral("data")).value<DeductWeight>().name, QStringLiteral("ตะกร้า"));
  EXPECT_EQ(arguments.value(QStringLiteral("index")).toInt(), 1);
}

TEST_F(DeductionScreens, AListThatDoesNotLoadSaysWhyAndKeepsWhatItShowed) {
  service.rules = {rule(1, "ถุง", "PERCENT", 5)};
  DeductWeightAddController& list = openList();
  ASSERT_TRUE(settle([&] { return !list.isLoading() && service.loads == 1; }));
  // The one successful load has refreshed the home's list once; the loop below compares against
  // this 1 to show that failures add nothing.
  ASSERT_EQ(shop.reloads.size(), 1);
  for (const ResultStatus failure : {ResultStatus::NoAnswer, ResultStatus::HttpStatus, ResultStatus::BadBody}) {
    SCOPED_TRACE(resultStatusName(failure));
    service.loadFailure = failure;
    // Prepared before the card is opened, because the message appears during the reload and has to
    // be dismissed for the list to go on.
    dialogs.answer(QStringLiteral("Message"), QVariant(), DismissReason::Ok);
    // Loads and dialogs add up over the three rounds, so each round measures from its own starting
    // counts.
    const int loads = service.loads;
    const std::size_t shown = dialogs.opened().size();
    list.openCard(0);  // the list is read again when the form has left
    ASSERT_TRUE(settle([&] { return service.loads == loads + 1 && !list.isLoading(); }));
    ASSERT_TRUE(settle([&] { return dialogs.opened().size() == shown + 1; }));
    EXPECT_EQ(dialogs.opened().back().arguments.value(QStringLiteral("message")).toString(), QStringLiteral("โหลดไม่สำเร็จ"));
    // The failed answer carries no rules, so this row can come only from what the list kept of its
    // first load.
    EXPECT_EQ(amounts(list), QStringList{QStringLiteral("ถุง=หัก น้ำหนัก 5.0 %")});
    EXPECT_EQ(shop.reloads.size(), 1) << "the home's list is not read again after a failure";
  }
}

TEST_F(DeductionScreens, OfflineTheListIsTheHomesWithoutTheCustomEntry) {
  shop.offlineMode = true;
  // Of the three entries just the one with id 4 may remain: the custom entry is dropped, and so is
  // the rule whose id is 0.
  shop.deductWeights = {DeductWeight::customEntry(), rule(0, "ศูนย์", "PERCENT", 1), rule(4, "ถุง", "PERCENT", 3)};
  DeductWeightAddController& list = openList();
  ASSERT_TRUE(settle([&] { return !list.isLoading(); }));
  EXPECT_EQ(amounts(list), QStringList{QStringLiteral("ถุง=หัก น้ำหนัก 3.0 %")});
  EXPECT_EQ(service.loads, 0);
  EXPECT_TRUE(shop.reloads.isEmpty());
}

// One text typed into the volume field for a rule of the given type. `name` becomes the end of the
// test's name, so it must be unique and made of letters, digits and underscores.
struct VolumeCase {
  const char* name;
  const char* type;
  const char* text;
  const char* message;  // "" passes
};
// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// VolumeCase; without it a failing case is printed as raw bytes.
void PrintTo(const VolumeCase& c, std::ostream* os) { *os << c.name; }

class VolumeCheck : public DeductionScreens, public ::testing::WithParamInterface<VolumeCase> {};

TEST_P(VolumeCheck, TheTypesLimitIsInclusive) {
  const VolumeCase& c = GetParam();
  // Name and volume start out valid, so the text typed below alone decides whether the form is
  // valid.
  DeductWeightAddItemController& form = openForm(edit(rule(9, "ถุง", c.type, 1)));
  const std::optional<QString> message = form.deductVolumeValidator(QString::fromUtf8(c.text));
  // No message and an empty one compare equal here, which lets "" in the table stand for a pass.
  EXPECT_EQ(message.value_or(QString()), QString::fromUtf8(c.message));
  // The same text now goes through the typing path, which has to store it and update the field's
  // message and the form's validity. Even the lone point must get past the filter: had the old
  // volume stayed, no message would appear.
  form.editVolume(form.volume(), QString::fromUtf8(c.text));
  EXPECT_EQ(form.volumeMessage(), QString::fromUtf8(c.message));
  EXPECT_EQ(form.isFormValid(), *c.message == '\0');
}

// Each limit is tried on both sides. 99 passes and 99.5 does not, 99999 passes and 99999.5 does
// not, so the number is compared with its decimals and not cut to a whole one first. A custom type
// takes even 1000000.
INSTANTIATE_TEST_SUITE_P(
    Form, VolumeCheck,
    ::testing::Values(VolumeCase{"Percent99", "PERCENT", "99", ""},
                      VolumeCase{"Percent99_5", "PERCENT", "99.5", "หักตามเปอร์เซ็นต์ ได้ไม่เกิน 99"},
                      VolumeCase{"Volume99999", "VOLUME", "99999", ""},
                      VolumeCase{"Volume100000", "VOLUME", "100000", "หักตามน้ำหนัก ได้ไม่เกิน 99,999"},
                      VolumeCase{"Volume99999_5", "VOLUME", "99999.5", "หักตามน้ำหนัก ได้ไม่เกิน 99,999"},
                      VolumeCase{"CustomTypeHasNoLimit", "กำหนดเอง", "1000000", ""},
                      VolumeCase{"LonePointIsRefused", "PERCENT", ".", "กรุณาระบุหักตามเปอร์เซ็นต์"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DeductionScreens, SwitchingVolumeToPercentChecksTheVolumeAtOnce) {
  // 500 is within the 99,999 allowed for VOLUME but above the 99 allowed for PERCENT, so the type
  // alone turns the same text from valid to invalid and back.
  DeductWeightAddItemController& form = openForm(edit(rule(9, "ถุง", "VOLUME", 500)));
  EXPECT_EQ(form.volume(), QStringLiteral("500.0"));
  EXPECT_TRUE(form.isFormValid());
  form.chooseType(QStringLiteral("PERCENT"));
  EXPECT_FALSE(form.isFormValid());
  EXPECT_EQ(form.volumeMessage(), QStringLiteral("หักตามเปอร์เซ็นต์ ได้ไม่เกิน 99"));
  form.chooseType(QStringLiteral("VOLUME"));
  EXPECT_TRUE(form.isFormValid());
}

TEST_F(DeductionScreens, EditingShowsTheRuleAndFiltersWhatIsTyped) {
  DeductWeightAddItemController& form = openForm(edit(rule(std::nullopt, "ตะกร้า", "กำหนดเอง", 5)));
  EXPECT_TRUE(form.isEdit());
  EXPECT_EQ(form.volume(), QStringLiteral("5.0"));
  EXPECT_EQ(form.name(), QStringLiteral("ตะกร้า"));
  EXPECT_EQ(form.deductWeightType(), QStringLiteral("กำหนดเอง"));
  EXPECT_EQ(form.deductWeightId(), 0) << "a rule without an id is edited as 0";
  // editVolume takes the text before and after a keystroke and returns what the field should show:
  // a letter or a second point gives back the earlier text, a well-formed number is taken as
  // typed.
  EXPECT_EQ(form.editVolume(QStringLiteral("5.0"), QStringLiteral("5.0a")), QStringLiteral("5.0"));
  EXPECT_EQ(form.editVolume(QStringLiteral("5.0"), QStringLiteral("5.0.1")), QStringLiteral("5.0"));
  EXPECT_EQ(form.editVolume(QStringLiteral("5.0"), QStringLiteral("15.25")), QStringLiteral("15.25"));
  const QString fifty(50, QLatin1Char('a'));
  // A name that is too long is cut rather than refused: the earlier text was empty, yet the first
  // 50 of the 51 characters come back.
  EXPECT_EQ(form.editName(QString(), fifty + QLatin1Char('b')), fifty);
  // Emptying the field counts as touching it, so the missing name is reported at once, unlike on a
  // fresh form.
  EXPECT_EQ(form.editName(fifty, QString()), QString());
  EXPECT_EQ(form.nameMessage(), QStringLiteral("กรุณาระบุชื่อรายละเอียดการหัก"));
}

TEST_F(DeductionScreens, ANewRuleIsSavedAndTheFormCloses) {
  DeductWeightAddItemController& form = openForm(add());
  EXPECT_FALSE(form.isEdit());
  EXPECT_EQ(form.deductWeightType(), QStringLiteral("PERCENT"));
  EXPECT_FALSE(form.isFormValid());
  EXPECT_EQ(form.nameMessage(), QString()) << "untouched fields show nothing yet";
  form.editName(QString(), QStringLiteral("ถุงใหญ่"));
  form.chooseType(QStringLiteral("VOLUME"));
  form.editVolume(QString(), QStringLiteral("2.5"));
  ASSERT_TRUE(form.isFormValid());
  form.save();
  // The form closes after the service has answered 200, so waiting for Back also ensures that the
  // request has been recorded.
  ASSERT_TRUE(settle([&] { return navigation.count(Nav::Back) == 1; }));
  ASSERT_EQ(service.added.size(), 1u);
  EXPECT_EQ(service.added.front().name, QStringLiteral("ถุงใหญ่"));
  EXPECT_EQ(service.added.front().type, QStringLiteral("VOLUME"));
  EXPECT_EQ(service.added.front().volume, 2.5);
  // A new rule goes out without an id, not with 0, which is what an edited rule lacking one gets.
  EXPECT_FALSE(service.added.front().id.has_value());
  EXPECT_TRUE(service.edited.empty());
}

TEST_F(DeductionScreens, ARefusedSaveShowsTheAnswersMessageAndKeepsTheInput) {
  service.status = 400;
  service.message = QStringLiteral("ชื่อซ้ำ");
  dialogs.answer(QStringLiteral("Message"), QVariant(), DismissReason::Ok);
  DeductWeightAddItemController& form = openForm(edit(rule(9, "ถุง", "PERCENT", 5)));
  form.save();
  // The dialog is recorded while the save is still running, so the loading flag has to clear as
  // well before the form's state is checked.
  ASSERT_TRUE(settle([&] { return !dialogs.opened().empty() && !form.isLoading(); }));
  EXPECT_EQ(dialogs.opened().front().arguments.value(QStringLiteral("message")).toString(), QStringLiteral("ชื่อซ้ำ"));
  EXPECT_EQ(navigation.count(Nav::Back), 0);
  ASSERT_EQ(service.edited.size(), 1u);
  EXPECT_EQ(service.edited.front().id, 9);
  EXPECT_EQ(form.name(), QStringLiteral("ถุง"));
  EXPECT_EQ(form.volume(), QStringLiteral("5.0"));
}

// Which answer of a save shows which message; the form stays with its input.
struct SaveAnswerCase {
  const char* name;
  int status;  // 0: no answer
  const char* message;
};

class SaveAnswer : public DeductionScreens, public ::testing::WithParamInterface<SaveAnswerCase> {};

TEST_P(SaveAnswer, ShowsItsMessageAndStays) {
  service.status = GetParam().status;
  service.message = QString::fromUtf8(GetParam().message);
  dialogs.answer(QStringLiteral("Message"), QVariant(), DismissReason::Ok);
  DeductWeightAddItemController& form = openForm(edit(rule(9, "ถุง", "PERCENT", 5)));
  form.save();
  ASSERT_TRUE(settle([&] { return !dialogs.opened().empty() && !form.isLoading(); }));
  ASSERT_EQ(dialogs.opened().size(), 1u);
  EXPECT_EQ(dialogs.opened().front().name, QStringLiteral("Message"));
  EXPECT_EQ(dialogs.opened().front().arguments.value(QStringLiteral("message")).toString(),
            QString::fromUtf8(GetParam().message));
  EXPECT_EQ(navigation.count(Nav::Back), 0);
  EXPECT_EQ(form.name(), QStringLiteral("ถุง"));
}

// 201 is the case to keep in mind: the service reports it as a success, yet the form shows the
// message and stays open, since a save counts as done on 200.
INSTANTIATE_TEST_SUITE_P(
    Answers, SaveAnswer,
    ::testing::Values(SaveAnswerCase{"NoAnswer", 0, "เชื่อมต่อไม่ได้"}, SaveAnswerCase{"Refused", 400, "ชื่อซ้ำ"},
                      SaveAnswerCase{"ServerError", 500, "planned failure"},
                      SaveAnswerCase{"AcceptedNot200", 201, "รอการอนุมัติ"}),
    [](const ::testing::TestParamInfo<SaveAnswerCase>& info) { return std::string(info.param.name); });

TEST_F(DeductionScreens, DeleteAsksFirstAndClosesOnA200) {
  DeductWeightAddItemController& form = openForm(edit(rule(9, "ถุง", "PERCENT", 5)));
  // The first round declines the question and the second, on the same form, accepts it with true.
  // This also shows that a declined delete leaves the form able to ask again.
  dialogs.answer(QStringLiteral("Message"), QVariant(), DismissReason::Cancel);
  form.remove();
  ASSERT_TRUE(settle([&] { return dialogs.opened().size() == 1; }));
  EXPECT_TRUE(service.deleted.empty());
  dialogs.answer(QStringLiteral("Message"), true, DismissReason::Ok);
  form.remove();
  ASSERT_TRUE(settle([&] { return navigation.count(Nav::Back) == 1; }));
  EXPECT_EQ(service.deleted, std::vector<qint64>{9});
}

TEST_F(DeductionScreens, OfflineTheFormSavesAndChangesNothing) {
  shop.offlineMode = true;
  DeductWeightAddItemController& form = openForm(edit(rule(9, "ถุง", "PERCENT", 5)));
  EXPECT_TRUE(form.offline());
  // Offline even the choice of type is ignored, so the rule keeps PERCENT.
  form.chooseType(QStringLiteral("VOLUME"));
  EXPECT_EQ(form.deductWeightType(), QStringLiteral("PERCENT"));
  form.save();
  form.remove();
  // Lets the event loop run once, so that anything save() or remove() might have queued would show
  // up in the checks below. No dialog also means no delete, since remove() asks before it sends.
  QTest::qWait(0);
  EXPECT_TRUE(service.edited.empty());
  EXPECT_TRUE(dialogs.opened().empty());
}

}  // namespace
}  // namespace vantora::test
