// Issuing a bill: the order of the checks, the guards on every way out, the QC lookups and merges, the
// price checks, the final save and the screen each weigh type goes to.
#include "idle_weighing_service.h"
#include "support/recording_offline_store.h"
#include "weighing_fixture.h"

#include "app/modules/weighing/controllers/qc_submission.h"
#include "app/modules/weighing/controllers/submission_rules.h"
#include "app/modules/weighing/services/i_weighing_service.h"
#include "app/shared/repositories/i_offline_functionalities_repository.h"

#include <QDateTime>
#include <QRegularExpression>

namespace vantora::test {
namespace {

// ---- fakes -------------------------------------------------------------------------------------------------

// A weighing service that answers the activity and QC lookups as scripted and records them in the trail.
class SubmissionService final : public IdleWeighingService {
 public:
  // The trail is the fixture's, shared with the dialogs and the controller, so one list shows the
  // order of steps across all three.
  explicit SubmissionService(QStringList& trail) : trail_(trail) {}
  QCoro::Task<Result<QList<ActivityResultModel>>> getActivity(QList<qint64> ids) override {
    trail_ << QStringLiteral("activity");
    // Noted before the possible throw, so a failing lookup still shows what was asked for. As this
    // is a coroutine, the exception comes out where the caller awaits the task.
    askedIds = ids;
    if (activityThrows) throw std::runtime_error("lookup broke");
    co_return Result<QList<ActivityResultModel>>::success(activities, 200);
  }
  QCoro::Task<Result<QcTransactionResponse>> getQcStatusTransactionByCode(qint64 branch, QString code) override {
    trail_ << QStringLiteral("qc");
    qcBranch = branch;
    qcCodes << code;
    // With no answer scripted the lookup still enters the trail and then returns the unscripted
    // result. Submissions without QC data run through this path.
    if (!qc) co_return unscripted<QcTransactionResponse>();
    co_return Result<QcTransactionResponse>::success(*qc, 200);
  }

  QList<ActivityResultModel> activities;
  bool activityThrows = false;
  QList<qint64> askedIds;
  std::optional<QcTransactionResponse> qc;
  std::optional<qint64> qcBranch;
  QStringList qcCodes;

 private:
  QStringList& trail_;
};

// Dialogs whose opens also go into the trail, answered by the scripted FakeDialogs.
class SubmissionDialogs final : public IDialogs {
 public:
  // Wraps the fixture's FakeDialogs: answers are scripted and opened dialogs are inspected there,
  // while this class adds the names to the common trail.
  SubmissionDialogs(FakeDialogs& inner, QStringList& trail) : inner_(inner), trail_(trail) {}
  QCoro::Task<QVariant> open(const QString& name, const QVariantMap& arguments) override {
    trail_ << name;
    // The inner task is handed on as it is. This method is no coroutine itself, so the name is in
    // the trail as soon as the dialog is asked for, not when it is answered.
    return inner_.open(name, arguments);
  }
  QCoro::Task<DialogOutcome> ask(const QString& name, const QVariantMap& arguments) override {
    trail_ << name;
    return inner_.ask(name, arguments);
  }
  // Snacks and closing are passed on without a trail entry, so the expected trails do not list
  // them.
  void snack(const QString& message) override { inner_.snack(message); }
  void closeAll() override { inner_.closeAll(); }

 private:
  FakeDialogs& inner_;
  QStringList& trail_;
};

// Adds nothing to the idle store. Tests switch its enabled flag to make the offline queue count as
// available.
class SubmissionStore : public IdleOfflineStore {};

// The controller with the steps of the other features scripted; every call goes into the trail.
class SubmittingController : public WeighingController {
 public:
  SubmittingController(WeighingControllerServices s, QStringList& trail) : WeighingController(std::move(s)), trail_(trail) {}

  // The defaults let a submission through: valid, steady weight, accepted save, connection there.
  // A test changes just the step it wants to fail.
  bool valid = true;
  bool noInternet = false;
  bool offerOffline = false;
  bool stable = true;
  bool saves = true;
  bool saveThrows = false;
  bool offlineMode = false;
  std::optional<qint64> offlineCreatedAt;
  QStringList remarks{QStringLiteral("รอโอน"), QStringLiteral("มีสองบิล")};
  // -1 means that no save was reached. It has to differ from 0.0, which is a real result: a
  // finalized bill is saved with weight 0.
  double savedWeight = -1.0;
  int saveCalls = 0;
  // Run by the save: gives the bill its ids as the server would.
  std::function<void(Report&)> onSave = [](Report& bill) {
    bill.id = 41;
    bill.code = QStringLiteral("B-41");
    // Lines with a material and no server id are numbered from 900 up. The open line has no
    // material, gets no id, and so still counts as never saved when the bill is sent on to the
    // next screen.
    qint64 next = 900;
    if (bill.weighing)
      for (const auto& line : *bill.weighing)
        if (!line->transactionItemId && line->materialId) line->transactionItemId = next++;
  };
  QStringList replacedRoutes, clearedRoutes, preloads;
  // Replacing, clearing and preload routes all append here, so back() is the arguments of the
  // latest route, whichever way it was taken.
  std::vector<QVariantMap> routeArguments;
  int supportContacts = 0;
  // Reset by a test to stand for a shop without a support chat, in which case the confirmation
  // offers no contact link.
  std::optional<QString> contactAddress = QStringLiteral("https://chat.operator.example/shop");

  bool validateThrows = false;
  using WeighingController::offlineWeighingTransactionCreatedAt;
  void connectionStatusForTest(ConnectivityKind kind) { _updateConnectionStatus(kind); }
  void setWeightScaleValueForTest(double value) { scaleFeed()->setWeightScaleValue(value); }
  void setQcTransactionForTest(std::optional<QcTransactionResponse> qc) { qcSubmission()->setTransaction(std::move(qc)); }
  void setActivitiesForTest(QList<ActivityResultModel> list) { activities_ = std::move(list); }

 protected:
  QCoro::Task<bool> validateForSubmission() override {
    trail_ << QStringLiteral("validate");
    // Thrown after the trail entry and inside a coroutine, so it reaches the submission chain at
    // its co_await like a failure of a real step.
    if (validateThrows) throw std::runtime_error("validation broke");
    co_return valid;
  }
  QCoro::Task<bool> confirmNoInternet() override {
    trail_ << QStringLiteral("confirmNoInternet");
    co_return noInternet;
  }
  QCoro::Task<bool> showOfflineModeDialogIfNoInternet() override {
    trail_ << QStringLiteral("offlineCheck");
    co_return offerOffline;
  }
  bool isOfflineModeEnabled() const override { return offlineMode; }
  QCoro::Task<bool> showCountdownWeighing() override {
    trail_ << QStringLiteral("countdown");
    co_return stable;
  }
  QCoro::Task<> showCountdownWeighingError() override {
    trail_ << QStringLiteral("countdownError");
    co_return;
  }
  // Create and edit share one scripted save and differ only in the trail word. A bill from billOf
  // has an id, so its submissions show up as "save edit".
  QCoro::Task<bool> _createWeighingTransaction(double weight) override { return save(QStringLiteral("create"), weight); }
  QCoro::Task<bool> _editWeighingTransaction(double weight, bool, bool) override { return save(QStringLiteral("edit"), weight); }
  // The using declaration above makes this callable from tests, while the override supplies the
  // scripted time of an offline bill.
  std::optional<qint64> offlineWeighingTransactionCreatedAt() const override { return offlineCreatedAt; }
  QStringList billRemarks() const override { return remarks; }
  QStringList qcRemarks() const override { return remarks; }
  std::optional<QString> supportContactAddress() const override { return contactAddress; }
  void openSupportContact() override { ++supportContacts; }
  void replaceWeighingRoute(const QString& route, const QVariantMap& arguments) override {
    trail_ << QStringLiteral("replace ") + route;
    replacedRoutes << route;
    routeArguments.push_back(arguments);
  }
  void pushClearingToHome(const QString& route, const QVariantMap& arguments) override {
    trail_ << QStringLiteral("clear ") + route;
    clearedRoutes << route;
    routeArguments.push_back(arguments);
  }
  void pushWeighingPreload(const QVariantMap& arguments) override {
    preloads << QStringLiteral("/weighing-preload");
    routeArguments.push_back(arguments);
  }

 private:
  // The kind is taken by value because a coroutine may outlive the temporary string its caller
  // passes. Count and weight are noted before the throw, so a save that fails is still seen as
  // attempted.
  QCoro::Task<bool> save(QString kind, double weight) {
    trail_ << QStringLiteral("save ") + kind;
    ++saveCalls;
    savedWeight = weight;
    if (saveThrows) throw std::runtime_error("server went away");
    if (saves) {
      // The copy shares its lines with the bill on screen, as the list is held by a shared
      // pointer. Setting it back is what gives the screen the new id and code. A refused save
      // skips all this and leaves the bill as it was.
      Report bill = currentReport();
      onSave(bill);
      setCurrentReport(bill);
    }
    co_return saves;
  }
  QStringList& trail_;
};

// Runs a task of the controller without blocking, so that the test moves the clock and answers dialogs.
struct Started {
  // Turns a task without a result into the bool task that Running takes. The task is a parameter
  // of the lambda and not a capture: parameters live in the coroutine's frame, while captures
  // would go with the temporary lambda.
  explicit Started(QCoro::Task<> task)
      : running([](QCoro::Task<> t) -> QCoro::Task<bool> {
          co_await std::move(t);
          co_return true;
        }(std::move(task))) {}
  bool done() const { return running.done(); }
  Running<bool> running;
};

// A weighed line of 100 in and 20 out, 80 net. Without a server id it counts as not yet stored;
// without a material it has neither product nor name, as the open line under the scale.
std::shared_ptr<Weighing> line(std::optional<qint64> materialId, double price, bool edited = false,
                               std::optional<qint64> serverId = std::nullopt) {
  auto w = std::make_shared<Weighing>();
  w->materialId = materialId;
  if (materialId) {
    w->product = material(*materialId);
    w->materialName = w->product->name;
  }
  w->price = price;
  w->isEditPrice = edited;
  w->unit = QStringLiteral("KG");
  w->weighingIn = 100.0;
  w->weighingOut = 20.0;
  w->transactionItemId = serverId;
  // Comes last because the result is worked out from the weights and the price set above.
  w->calculateWeightAndPrice();
  return w;
}

ActivityResultModel activity(qint64 id, const char* name) {
  ActivityResultModel a;
  a.id = id;
  a.activityName = QString::fromUtf8(name);
  return a;
}

// Comment, inspector, image and a deduction of 3.5 are filled in whatever the status. That lets a
// test show that a pending check's deduction is left out although the answer carries one.
WeighingItemResponse qcLine(qint64 id, const char* status, const char* result = nullptr) {
  WeighingItemResponse r;
  r.id = id;
  r.qcStatus = QString::fromLatin1(status);
  // Left unset without a result, which is how a check still pending answers.
  if (result) r.qcResultStatus = QString::fromLatin1(result);
  r.qcComment = QStringLiteral("เปียกน้ำ");
  r.inspector = QStringLiteral("สมหญิง");
  r.deductName = QStringLiteral("ความชื้น");
  r.deductVolume = 3.5;
  r.qcImageUrls = QList<QString>{QStringLiteral("http://127.0.0.1/qc/1.jpg")};
  return r;
}

QcTransactionResponse qcAnswer(QList<WeighingItemResponse> lines) {
  QcTransactionResponse answer;
  // The data is optional and has to exist before its list can be filled.
  answer.data = QcWeighingData{};
  answer.data->weighingItemResponseList = std::move(lines);
  return answer;
}

// The shape of a Confirm from the confirmation dialog. An index of -1 means that no activity is
// chosen.
QVariantMap confirmAnswer(const QString& comment = {}, int index = -1) {
  return {{"action", "confirm"}, {"comment", comment}, {"selectedIndex", index}};
}

class Submission : public WeighingFixture {
 public:
  // Public, unlike the rest, because the case scripts below are lambdas outside the fixture and
  // reach it through a plain reference.
  WeighingMain& homeState() { return home; }
  SubmissionStore& offlineStore() { return *store; }

 protected:
  // The close posts a step to the home controller: it runs while this fixture still lives.
  void TearDown() override {
    WeighingFixture::TearDown();
    Running<bool>::settle();
  }
  // Builds and starts the controller with the trail-keeping fakes in place of the usual ones. The
  // weigh type is set first so that the controller finds it when it is created. Call this before
  // billOf, which works on the controller made here.
  SubmittingController& openSubmitting(ReportWeighType type = ReportWeighType::ONE_TIME) {
    home.weighType = type;
    WeighingControllerServices s = services();
    s.dialogs = &trailDialogs;
    s.weighingService = [this]() -> IWeighingService* { return &service; };
    s.offlineStore = [this]() -> std::shared_ptr<IOfflineFunctionalitiesRepository> { return store; };
    auto built = std::make_unique<SubmittingController>(s, trail);
    // The fixture's base owns the controller and this is a plain view of it. A second call
    // destroys the earlier controller, so references from the first call must not be used after
    // it.
    submitting = built.get();
    controller = std::move(built);
    LifecycleAccess::start(*controller);
    Running<bool>::settle();  // the first connectivity check
    // Drops what start-up itself did, so the trail begins with the submission.
    trail.clear();
    return *submitting;
  }
  // A bill of `saved` stored lines and the open line under the scale.
  void billOf(int saved, std::optional<QString> type = QStringLiteral("ONE_TIME")) {
    Report bill;
    bill.id = 41;
    bill.code = QStringLiteral("B-41");
    bill.reportType = QStringLiteral("BUY");
    bill.weighingType = type;
    bill.weighing = std::make_shared<WeighingList>();
    // Saved lines get materials 7, 8 and so on, each at 10.00, with server ids 900, 901 and so on.
    // Two saved lines therefore never share a material unless a test changes one.
    for (int i = 0; i < saved; ++i) bill.weighing->append(line(7 + i, 10.0, false, 900 + i));
    auto open = line(std::nullopt, 0.0);
    // line() fills in 100 and 20; the open line has not been weighed yet, so both are taken away.
    open->weighingIn = std::nullopt;
    open->weighingOut = std::nullopt;
    bill.weighing->append(open);
    submitting->setCurrentReport(bill);
    // The index counts from 1: with two saved lines the open one is number 3.
    submitting->setCurrentWeighingItemIndex(saved + 1);
  }
  // Checks the state that would block the next tap or keep the page from closing. A submission has
  // to leave all four down on success, refusal and failure alike.
  void expectGuardsClear(const char* where) {
    SCOPED_TRACE(where);
    EXPECT_FALSE(submitting->isSubmitting());
    EXPECT_FALSE(submitting->isPreventClosingPage());
    EXPECT_FALSE(submitting->hasSubmitCompleter());
    EXPECT_FALSE(submitting->isBillSubmitted());
  }
  // Lets the chain run past its pauses.
  void pass(qint64 ms) {
    // The first settle brings the chain to its pause, so that the clock moves past a timer already
    // set; the second runs what it releases. A pause begun in the second settle needs another
    // pass.
    Running<bool>::settle();
    clock->advance(ms);
    Running<bool>::settle();
  }

  ScopedFakeClock clock;
  // Has to stay above service and trailDialogs, which keep references to it from their
  // construction.
  QStringList trail;
  SubmissionService service{trail};
  SubmissionDialogs trailDialogs{dialogs, trail};
  std::shared_ptr<SubmissionStore> store = std::make_shared<SubmissionStore>();
  SubmittingController* submitting = nullptr;
};

// ---- the chain -----------------------------------------------------------------------------------------

TEST_F(Submission, ChecksRunInTheirFixedOrderBeforeTheFinalSave) {
  // The full chain of a one-time bill with all questions in play: validation, activities, price
  // warning, confirmation and double check come before the QC lookup, and the countdown and
  // offline check come right before the save.
  SubmittingController& w = openSubmitting();
  billOf(2);
  // The same material at an edited 10 and the rule's 12 (VIP customer on a CUSTOMER-priced branch).
  (*w.currentReport().weighing)[1]->materialId = 7;
  (*w.currentReport().weighing)[1]->product = material(7);
  (*w.currentReport().weighing)[0]->isEditPrice = true;
  home.branch = Branch{};
  home.branch->pricingType = QStringLiteral("CUSTOMER");
  Customer member;
  member.name = QStringLiteral("สมาชิก");
  member.grade = QStringLiteral("VIP");
  // The link to an app user is what lets the customer choose an activity; a customer without one
  // is refused further down.
  member.appUserId = 55;
  w.setCustomer(member);
  service.activities = {activity(1, "ขวดแลกแต้ม"), activity(2, "กระป๋องรักษ์โลก")};
  w.setWeightScaleValueForTest(80.0);
  dialogs.answer("MismatchedPriceWarning", true);
  // Index 1 picks the second activity, which the double check then has to name.
  dialogs.answer("SubmitConfirmation", confirmAnswer(QStringLiteral("รอโอน"), 1));
  dialogs.answer("BillDoubleCheck", true);

  Started run(w.submitBill(false));
  // Two passes, because the chain pauses more than once before it reaches the summary route.
  pass(500);
  pass(500);
  ASSERT_TRUE(run.done());
  // QC is looked up twice, before the countdown and again after the save, so the summary is opened
  // with the latest answer.
  EXPECT_EQ(trail, (QStringList{"validate", "activity", "MismatchedPriceWarning", "SubmitConfirmation", "BillDoubleCheck", "qc",
                                "countdown", "offlineCheck", "save edit", "qc", "replace /weighing-summary"}));
  EXPECT_EQ(w.savedWeight, 80.0);
  EXPECT_EQ(service.askedIds, (QList<qint64>{7, 7, 0})) << "the open line adds a 0";
  const auto& warning = dialogs.opened()[0].arguments.value("entries").toList();
  // Both lines are of material 7, so they make one entry with two prices rather than two entries.
  ASSERT_EQ(warning.size(), 1);
  EXPECT_EQ(warning[0].toMap().value("line").toString(), QStringLiteral("พบ 2 ราคา: 10.00 และ 12.00 บาท/กก."));
  const QVariantMap confirmation = dialogs.opened()[1].arguments;
  EXPECT_EQ(confirmation.value("selectedIndex").toInt(), 0) << "a member starts on the first activity";
  EXPECT_EQ(confirmation.value("title").toString(), QStringLiteral("ยืนยันออกบิล 2 รายการ"));
  EXPECT_EQ(confirmation.value("remarks").toStringList(), w.remarks);
  EXPECT_EQ(dialogs.opened()[2].arguments.value("activityText").toString(), QStringLiteral("เข้าร่วมกิจกรรม: กระป๋องรักษ์โลก"));
  EXPECT_EQ(w.commentController()->text(), QStringLiteral("รอโอน"));
  EXPECT_EQ(w.selectedActivityIndex(), 1);
  EXPECT_EQ(w.saveCalls, 1);
  expectGuardsClear("after the summary route");
}

// The script runs once the bill is on screen and before the submission starts. The expected
// dialogs are compared in order, a dialog that is opened again being listed again.
struct DeclineCase {
  const char* name;
  std::function<void(Submission&, SubmittingController&, FakeDialogs&)> script;
  QStringList expectedDialogs;
};
void PrintTo(const DeclineCase& c, std::ostream* os) { *os << c.name; }

class SubmissionDeclines : public Submission, public ::testing::WithParamInterface<DeclineCase> {};

TEST_P(SubmissionDeclines, LeaveNothingSavedAndEveryGuardCleared) {
  SubmittingController& w = openSubmitting();
  billOf(1);
  service.activities = {activity(1, "ขวดแลกแต้ม")};
  GetParam().script(*this, w, dialogs);
  Started run(w.submitBill(false));
  pass(500);
  pass(500);
  ASSERT_TRUE(run.done());
  EXPECT_EQ(w.saveCalls, 0);
  QStringList shown;
  for (const auto& o : dialogs.opened()) shown << o.name;
  EXPECT_EQ(shown, GetParam().expectedDialogs);
  expectGuardsClear(GetParam().name);
  // The next tap starts afresh.
  EXPECT_EQ(dialogs.waiting(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SubmissionDeclines,
    ::testing::Values(
        DeclineCase{"ValidationFails", [](Submission&, SubmittingController& w, FakeDialogs&) { w.valid = false; }, {}},
        DeclineCase{"NoConnection",
                    [](Submission& t, SubmittingController& w, FakeDialogs& d) {
                      // All three signs of the connection are turned off: the home state, the
                      // check's answer and the controller's own status. The offline store stays
                      // off too; with it on, the bill would pass as connected.
                      t.homeState().internet = false;
                      w.noInternet = true;
                      w.connectionStatusForTest(ConnectivityKind::None);
                      d.answer("CheckInternetConnection", QVariant(), DismissReason::TapOutside);
                    },
                    {"CheckInternetConnection"}},
        DeclineCase{"MismatchDeclined",
                    [](Submission&, SubmittingController& w, FakeDialogs& d) {
                      (*w.currentReport().weighing)[1]->materialId = 7;
                      (*w.currentReport().weighing)[1]->price = 12.0;
                      // The open line now shares material 7 with the saved line, but at 12.00
                      // instead of 10.00. That difference brings up the warning.
                      d.answer("MismatchedPriceWarning", false, DismissReason::Cancel);
                    },
                    {"MismatchedPriceWarning"}},
        DeclineCase{"ConfirmationCancelled",
                    [](Submission&, SubmittingController&, FakeDialogs& d) { d.answer("SubmitConfirmation", QVariant(), DismissReason::Cancel); },
                    {"SubmitConfirmation"}},
        DeclineCase{"ConfirmationTappedBeside",
                    [](Submission&, SubmittingController&, FakeDialogs& d) { d.answer("SubmitConfirmation", QVariant(), DismissReason::TapOutside); },
                    {"SubmitConfirmation"}},
        DeclineCase{"DoubleCheckDeclinedThenCancelled",
                    [](Submission&, SubmittingController&, FakeDialogs& d) {
                      // Declining the double check leads back to the confirmation instead of
                      // ending the chain, so the confirmation needs a second answer. Cancelling
                      // that one ends the submission.
                      d.answer("SubmitConfirmation", confirmAnswer());
                      d.answer("BillDoubleCheck", false, DismissReason::Cancel);
                      d.answer("SubmitConfirmation", QVariant(), DismissReason::Cancel);
                    },
                    {"SubmitConfirmation", "BillDoubleCheck", "SubmitConfirmation"}},
        DeclineCase{"HeavierWeighOutCancelled",
                    [](Submission&, SubmittingController& w, FakeDialogs& d) {
                      // Weighed in at 10 with 50 now on the scale: the weigh-out is the heavier,
                      // which a purchase has to confirm first.
                      w.currentWeighingItem()->weighingIn = 10.0;
                      w.setWeightScaleValueForTest(50.0);
                      d.answer("CustomConfirm", QVariantMap{{"confirmed", false}}, DismissReason::Cancel);
                    },
                    {"CustomConfirm"}},
        DeclineCase{"QcReasonCancelled",
                    [](Submission&, SubmittingController& w, FakeDialogs& d) {
                      w.setIsQcRequired(true);
                      d.answer("QcRequestReason", QVariant(), DismissReason::Cancel);
                    },
                    {"QcRequestReason"}}),
    [](const auto& info) { return std::string(info.param.name); });

// As the declines, but for scripts that mostly reach the save, with the weigh type and the
// expected number of saves given per case.
struct PathCase {
  const char* name;
  ReportWeighType type;
  std::function<void(Submission&, SubmittingController&, FakeDialogs&)> script;
  QStringList expectedDialogs;
  int saves;
};
void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }

class SubmissionPaths : public Submission, public ::testing::WithParamInterface<PathCase> {};

TEST_P(SubmissionPaths, ReachTheFinalSaveThroughTheirDialogs) {
  SubmittingController& w = openSubmitting(GetParam().type);
  billOf(1);
  w.setWeightScaleValueForTest(80.0);
  GetParam().script(*this, w, dialogs);
  // Read after the script, since one case switches selling mode on itself; the check is that the
  // submission leaves it alone.
  const bool selling = w.isSellingMode();
  const auto reportType = w.currentReport().reportType;
  Started run(w.submitBill(false));
  pass(500);
  pass(500);
  // The extra second is for the weigh-in, which waits that long before it returns to the vehicle
  // list.
  pass(1000);
  ASSERT_TRUE(run.done());
  QStringList shown;
  for (const auto& o : dialogs.opened()) shown << o.name;
  EXPECT_EQ(shown, GetParam().expectedDialogs);
  EXPECT_EQ(w.saveCalls, GetParam().saves);
  EXPECT_EQ(w.isSellingMode(), selling) << "no prompt changes the selling mode";
  EXPECT_EQ(w.currentReport().reportType, reportType) << "nor the bill's type";
  EXPECT_FALSE(trail.contains("confirmNoInternet")) << "online, or the offline queue counts as connected";
  expectGuardsClear(GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SubmissionPaths,
    ::testing::Values(
        PathCase{"HeavierWeighOutConfirmed", ReportWeighType::ONE_TIME,
                 [](Submission&, SubmittingController& w, FakeDialogs& d) {
                   // The scale was set to 80 before the script, so a weigh-in of 10 makes the
                   // weigh-out heavier. Once confirmed, the chain goes on to the normal
                   // confirmation.
                   w.currentWeighingItem()->weighingIn = 10.0;
                   d.answer("CustomConfirm", QVariantMap{{"confirmed", true}});
                   d.answer("SubmitConfirmation", confirmAnswer());
                 },
                 {"CustomConfirm", "SubmitConfirmation"}, 1},
        PathCase{"HeavierWeighOutOfASaleAsksNothing", ReportWeighType::ONE_TIME,
                 [](Submission&, SubmittingController& w, FakeDialogs& d) {
                   // The same weights as in the case above, but in selling mode they raise no
                   // question.
                   w.currentWeighingItem()->weighingIn = 10.0;
                   w.setIsSellingMode(true);
                   d.answer("SubmitConfirmation", confirmAnswer());
                 },
                 {"SubmitConfirmation"}, 1},
        PathCase{"OfflineQueueCountsAsConnected", ReportWeighType::ONE_TIME,
                 [](Submission& t, SubmittingController& w, FakeDialogs& d) {
                   // Offline by status and by the check's answer, yet the enabled store alone lets
                   // the bill through without a connection dialog.
                   w.connectionStatusForTest(ConnectivityKind::None);
                   w.noInternet = true;
                   t.offlineStore().enabled = true;
                   d.answer("SubmitConfirmation", confirmAnswer());
                 },
                 {"SubmitConfirmation"}, 1},
        PathCase{"WeighInWithAQcRequest", ReportWeighType::IN,
                 [](Submission&, SubmittingController& w, FakeDialogs& d) {
                   // A weigh-in goes from the QC reason straight to its save; no confirmation is
                   // shown in between.
                   w.setIsQcRequired(true);
                   d.answer("QcRequestReason", QVariantMap{{"reason", QStringLiteral("ปิดทึบ")}});
                 },
                 {"QcRequestReason"}, 1},
        PathCase{"WeighInQcRequestBesideTheDialog", ReportWeighType::IN,
                 [](Submission&, SubmittingController& w, FakeDialogs& d) {
                   // Tapping beside the reason dialog counts as a refusal: the one case here with
                   // no save.
                   w.setIsQcRequired(true);
                   d.answer("QcRequestReason", QVariant(), DismissReason::TapOutside);
                 },
                 {"QcRequestReason"}, 0},
        PathCase{"FixedQcStatusAsksNoReason", ReportWeighType::ONE_TIME,
                 [](Submission&, SubmittingController& w, FakeDialogs& d) {
                   // QC is required here as well, but with its status fixed no reason is asked for
                   // and the bill goes on to the confirmation.
                   w.setIsQcRequired(true);
                   w.setIsQcStatusFixed(true);
                   d.answer("SubmitConfirmation", confirmAnswer());
                 },
                 {"SubmitConfirmation"}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Submission, TwoQuickConfirmsSubmitOnce) {
  SubmittingController& w = openSubmitting();
  billOf(1);
  w.setWeightScaleValueForTest(80.0);
  // The first call runs up to its pause and holds the completer. The second starts while that is
  // set and has to return without touching the running one.
  Started first(w._doSubmit(false));
  Started second(w._doSubmit(false));
  Running<bool>::settle();
  EXPECT_TRUE(second.done()) << "the second Confirm does nothing";
  EXPECT_TRUE(w.hasSubmitCompleter());
  EXPECT_TRUE(w.isBillSubmitted());
  EXPECT_TRUE(w.isLoading());
  // A Confirm of the confirmation dialog while the submission runs leaves the dialog open.
  dialogs.answer("SubmitConfirmation", confirmAnswer());
  // Its Confirm is used up without a submission, so the dialog opens again and waits for an
  // answer. That is why one dialog is waiting while the first run goes on.
  Started third(w._showConfirmationDialog(false));
  Running<bool>::settle();
  EXPECT_EQ(dialogs.waiting(), 1) << "opened again, unchanged";
  pass(500);
  pass(500);
  ASSERT_TRUE(first.done());
  EXPECT_EQ(w.saveCalls, 1);
  // Closes the reopened dialog, so that the third run can end; the save count must stay at one.
  dialogs.finish(QVariant(), DismissReason::Cancel);
  Running<bool>::settle();
  EXPECT_TRUE(third.done());
  EXPECT_EQ(w.saveCalls, 1);
}

// The QC reason dialog marks the bill as submitted while its continuation runs. That mark must not
// make the later Confirm look like a second tap.
TEST_F(Submission, AOneTimeBillWithAQcRequestCanStillBeConfirmed) {
  SubmittingController& w = openSubmitting(ReportWeighType::ONE_TIME);
  billOf(1);
  w.setIsQcRequired(true);
  w.setWeightScaleValueForTest(80.0);
  dialogs.answer("QcRequestReason", QVariantMap{{"reason", QStringLiteral("  ตรวจความชื้น  ")}});
  dialogs.answer("SubmitConfirmation", confirmAnswer());
  Started run(w.submitBill(false));
  pass(500);
  pass(500);
  ASSERT_TRUE(run.done());
  EXPECT_EQ(w.saveCalls, 1);
  // Surrounding spaces are kept; a reason within the length limit reaches the comment field as
  // typed.
  EXPECT_EQ(w.qcCommentController()->text(), QStringLiteral("  ตรวจความชื้น  ")) << "the item save reads it";
  expectGuardsClear("after the QC request and the confirmation");
}

TEST_F(Submission, TheWeighInSavesAtOnceAndReturnsToTheVehicleListASecondLater) {
  SubmittingController& w = openSubmitting(ReportWeighType::IN);
  // No saved lines: the vehicle's first weighing is the open line itself.
  billOf(0, QStringLiteral("IN_OUT"));
  w.setWeightScaleValueForTest(1520.0);
  Started run(w.submitBill(false));
  // One pass is enough for the save, but not for the route, which waits for a pause of its own.
  pass(500);
  EXPECT_EQ(w.saveCalls, 1);
  EXPECT_EQ(w.savedWeight, 1520.0);
  EXPECT_TRUE(w.clearedRoutes.isEmpty()) << "not before the second";
  pass(1000);
  ASSERT_TRUE(run.done());
  EXPECT_EQ(w.clearedRoutes, QStringList{"/weighing-in-out"});
  EXPECT_TRUE(w.routeArguments.back().isEmpty());
  EXPECT_FALSE(trail.contains("SubmitConfirmation"));
  expectGuardsClear("after the weigh-in");
}

TEST_F(Submission, ErrorsAtTheButtonAreLoggedAndTheStandardMessageShown) {
  SubmittingController& w = openSubmitting();
  billOf(1);
  w.validateThrows = true;
  dialogs.answer("Message", QVariant());
  // Uses the button's entry point instead of submitBill, because the exception has to be caught
  // there and turned into the standard message.
  w.issueBill(false);
  Running<bool>::settle();
  ASSERT_EQ(dialogs.opened().size(), 1u);
  EXPECT_EQ(dialogs.opened()[0].name, "Message");
  EXPECT_EQ(dialogs.opened()[0].arguments.value("message").toString(), QStringLiteral("บันทึกข้อมูลไม่สำเร็จ กรุณาลองใหม่อีกครั้ง"));
  expectGuardsClear("after a failing step");
}

TEST_F(Submission, AFailingFinalSaveIsToldAndLeavesTheBill) {
  SubmittingController& w = openSubmitting();
  billOf(1);
  w.saveThrows = true;
  dialogs.answer("Message", QVariant());
  // The first argument finalizes the bill, so no weight or countdown is needed, and the second
  // says that no line waits for QC. Calling this step directly leaves out the dialogs before it.
  Started run(w._submitWeighingProcess(true, false));
  pass(500);
  ASSERT_TRUE(run.done());
  ASSERT_EQ(dialogs.opened().size(), 1u);
  EXPECT_EQ(dialogs.opened()[0].arguments.value("message").toString(), QStringLiteral("บันทึกข้อมูลไม่สำเร็จ กรุณาลองใหม่อีกครั้ง"));
  // The failure is told by the dialog alone: the screen must not stay in an error, loading or
  // processing state, or the user could not try again.
  EXPECT_FALSE(w.isError());
  EXPECT_FALSE(w.isLoading());
  EXPECT_FALSE(w.isProcessing());
  EXPECT_EQ(w.weighingItemCount(), 2) << "the bill stays on the screen";
  EXPECT_TRUE(w.replacedRoutes.isEmpty());
}

// ---- the final save and the routes --------------------------------------------------------------------

struct RouteCase {
  const char* name;
  ReportWeighType type;
  bool pending;
  const char* reportType;
  bool offline;
  const char* replaced;   // replaces "/weighing"
  const char* cleared;    // pushed above the home screen
  bool qcDialog;
  bool reset;
};
void PrintTo(const RouteCase& c, std::ostream* os) { *os << c.name; }

class SubmissionRoutes : public Submission, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(SubmissionRoutes, FollowTheWeighType) {
  const RouteCase& c = GetParam();
  SubmittingController& w = openSubmitting(c.type);
  billOf(2, enumName(c.type));
  Report bill = w.currentReport();
  bill.reportType = QString::fromLatin1(c.reportType);
  // The status carries spaces and lower case, so the expected routes have to hold for that
  // spelling too.
  if (c.pending) (*bill.weighing)[0]->qcStatus = QStringLiteral(" pending ");
  w.setCurrentReport(bill);
  w.offlineMode = c.offline;
  // Set in all cases though just one expects it, which shows that the other weigh types and online
  // bills leave the time out.
  w.offlineCreatedAt = 1765800000000;
  dialogs.answer("QcPending", "ok");
  dialogs.answer("CustomConfirm", QVariantMap{{"confirmed", true}});  // leaving the page with saved items
  Started run(w._submitWeighingProcess(true, c.pending));
  // The passes cover the pause around the save, the second before the vehicle list and the pause
  // of the reset.
  pass(500);
  pass(1000);
  pass(500);
  ASSERT_TRUE(run.done());
  EXPECT_EQ(w.saveCalls, 1);
  EXPECT_EQ(w.replacedRoutes, c.replaced ? QStringList{c.replaced} : QStringList{});
  EXPECT_EQ(w.clearedRoutes, c.cleared ? QStringList{c.cleared} : QStringList{});
  // Looks for the one dialog instead of comparing the whole list, since leaving the page can bring
  // up a confirmation as well.
  bool askedQc = false;
  for (const auto& o : dialogs.opened()) askedQc = askedQc || o.name == "QcPending";
  EXPECT_EQ(askedQc, c.qcDialog);
  // This way out goes through the navigation fake and not through the controller's overridden
  // routes, which is why both expected routes are null for these rows.
  if (c.qcDialog) EXPECT_EQ(navigation.routesOf(Nav::RemoveUntilAndPush), QStringList{"/weighing-in-out"}) << "its OK leaves the page";
  if (c.reset) {
    EXPECT_EQ(w.weighingItemCount(), 1) << "a new, empty bill";
    EXPECT_FALSE(w.currentReport().id);
    EXPECT_FALSE(w.isPreventClosingPage());
  }
  // Without a route there are no arguments to look at, and back() on the empty list would be
  // undefined.
  if (!c.replaced && !c.cleared) return;
  const QVariantMap& a = w.routeArguments.back();
  // The weigh-in returns to the vehicle list without a bill, so none of the checks below apply to
  // it.
  if (c.type == ReportWeighType::IN) return;
  EXPECT_EQ(a.value("mode").toString(), "summary");
  EXPECT_FALSE(a.contains("paymentMethodId")) << "no payment was made";
  EXPECT_FALSE(a.contains("paymentVoucherCode"));
  if (a.contains("needPaymentBillSubmission")) EXPECT_FALSE(a.value("needPaymentBillSubmission").toBool());
  EXPECT_EQ(a.contains("overrideWeighingTransactionCreatedAt"), c.type == ReportWeighType::ONE_TIME && c.offline);
  if (a.contains("overrideWeighingTransactionCreatedAt"))
    EXPECT_EQ(a.value("overrideWeighingTransactionCreatedAt").toLongLong(), 1765800000000);
  const Report sent = a.value("report").value<Report>();
  ASSERT_TRUE(sent.weighing);
  // Three lines were on the screen, two stored and the open one without a server id; just the
  // stored two travel on.
  EXPECT_EQ(sent.weighing->size(), 2) << "the never saved line is gone";
  if (c.type == ReportWeighType::IN_OUT_ONLY || c.type == ReportWeighType::OUT) {
    EXPECT_EQ(a.value("previousRoute").toString(), "/weighing");
    // Both types open the detail from the weighing screen, but the weigh-out alone marks it as
    // continuous.
    EXPECT_EQ(a.value("isContinuous").toBool(), c.type == ReportWeighType::OUT);
    EXPECT_TRUE(a.contains("needPaymentBillSubmission"));
  }
  if (c.type == ReportWeighType::IN_OUT_ONLY) EXPECT_EQ(sent.success, true);
  // When the detail replaces the weighing screen, the success mark is set on the controller's own
  // bill as well, not just on the one sent.
  if (c.replaced && QString::fromLatin1(c.replaced) == "/weighing-detail") EXPECT_EQ(w.currentReport().success, true);
}

// Pending QC decides most of the odd rows: one-time, in-out and no-product bills are reset,
// in-out-only and weigh-out bills show the dialog, and a weigh-in ignores it. A weigh-out that is
// a sale goes to the detail in spite of it.
INSTANTIATE_TEST_SUITE_P(
    Cases, SubmissionRoutes,
    ::testing::Values(
        RouteCase{"OneTime", ReportWeighType::ONE_TIME, false, "BUY", false, "/weighing-summary", nullptr, false, false},
        RouteCase{"OneTimeOffline", ReportWeighType::ONE_TIME, false, "BUY", true, "/weighing-summary", nullptr, false, false},
        RouteCase{"OneTimePendingQc", ReportWeighType::ONE_TIME, true, "BUY", false, nullptr, nullptr, false, true},
        RouteCase{"InOutOnly", ReportWeighType::IN_OUT_ONLY, false, "BUY", false, nullptr, "/weighing-detail", false, false},
        RouteCase{"InOutOnlyPendingQc", ReportWeighType::IN_OUT_ONLY, true, "BUY", false, nullptr, nullptr, true, false},
        RouteCase{"WeighIn", ReportWeighType::IN, false, "BUY", false, nullptr, "/weighing-in-out", false, false},
        RouteCase{"WeighInPendingQc", ReportWeighType::IN, true, "BUY", false, nullptr, "/weighing-in-out", false, false},
        RouteCase{"WeighOut", ReportWeighType::OUT, false, "BUY", false, nullptr, "/weighing-detail", false, false},
        RouteCase{"WeighOutPendingQc", ReportWeighType::OUT, true, "BUY", false, nullptr, nullptr, true, false},
        RouteCase{"WeighOutSalePendingQc", ReportWeighType::OUT, true, "SELL", false, nullptr, "/weighing-detail", false, false},
        RouteCase{"InOut", ReportWeighType::IN_OUT, false, "BUY", false, "/weighing-detail", nullptr, false, false},
        RouteCase{"InOutPendingQc", ReportWeighType::IN_OUT, true, "BUY", false, nullptr, nullptr, false, true},
        RouteCase{"Manual", ReportWeighType::MANUAL, false, "BUY", false, "/weighing-detail", nullptr, false, false},
        RouteCase{"Continuous", ReportWeighType::CONTINUOUS, false, "BUY", false, "/weighing-detail", nullptr, false, false},
        RouteCase{"NoProductPendingQc", ReportWeighType::NO_PRODUCT, true, "BUY", false, nullptr, nullptr, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Submission, AWeighOutWaitingForQcCanGoOnWeighingWithTheCheckedBill) {
  SubmittingController& w = openSubmitting(ReportWeighType::OUT);
  billOf(1, QStringLiteral("IN_OUT"));
  (*w.currentReport().weighing)[0]->qcStatus = QStringLiteral("PENDING");
  (*w.currentReport().weighing)[0]->qcResultStatus = QStringLiteral(" OBSERVE ");
  // The other answer than OK: rather than leaving the page, the bill goes to the preload screen to
  // be weighed further.
  dialogs.answer("QcPending", "continue");
  Started run(w._submitWeighingProcess(true, true));
  pass(500);
  ASSERT_TRUE(run.done());
  ASSERT_EQ(w.preloads, QStringList{"/weighing-preload"});
  const QVariantMap& a = w.routeArguments.back();
  EXPECT_TRUE(a.value("qcContinuous").toBool());
  const Report sent = a.value("report").value<Report>();
  ASSERT_TRUE(sent.hasLines());
  EXPECT_EQ((*sent.weighing)[0]->qcResultStatus, "OBSERVE") << "the bill with its current QC, trimmed";
  EXPECT_TRUE(w.clearedRoutes.isEmpty() && w.replacedRoutes.isEmpty());
}

TEST_F(Submission, ManualBillsTellTheDetailWhereTheyCameFrom) {
  SubmittingController& w = openSubmitting(ReportWeighType::MANUAL);
  billOf(1, QStringLiteral("MANUAL"));
  EXPECT_EQ(w.generalArguments(w.currentReport()).value("openFromPageWithWeighingMode").value<ReportWeighType>(),
            ReportWeighType::MANUAL);
  // This replaces the first controller, so w is not used from here on. The weigh type alone
  // decides whether the argument is there.
  SubmittingController& other = openSubmitting(ReportWeighType::IN_OUT);
  billOf(1, QStringLiteral("IN_OUT"));
  EXPECT_FALSE(other.generalArguments(other.currentReport()).contains("openFromPageWithWeighingMode"));
}

// Each row stops the final step at a different point, and the trail shows how far it came.
struct SaveStopCase {
  const char* name;
  bool finalize;
  double scale;
  bool stable;
  bool offerOffline;
  bool saves;
  QStringList trail;
  bool errorDialog;
};
void PrintTo(const SaveStopCase& c, std::ostream* os) { *os << c.name; }

class SubmissionSaveStops : public Submission, public ::testing::WithParamInterface<SaveStopCase> {};

TEST_P(SubmissionSaveStops, StopBeforeOrAtTheSave) {
  const SaveStopCase& c = GetParam();
  SubmittingController& w = openSubmitting(ReportWeighType::IN_OUT);
  billOf(1, QStringLiteral("IN_OUT"));
  w.currentWeighingItem()->unit = QStringLiteral("KG");
  w.setWeightScaleValueForTest(c.scale);
  w.stable = c.stable;
  w.offerOffline = c.offerOffline;
  w.saves = c.saves;
  // Scripted in advance so that an error dialog is answered at once and cannot hold up the run.
  dialogs.answer("Message", QVariant());
  Started run(w._submitWeighingProcess(c.finalize, false));
  pass(500);
  ASSERT_TRUE(run.done());
  // Keeps the countdown, offline check and save entries, so lookups and other steps in the trail
  // do not affect the comparison.
  EXPECT_EQ(trail.filter(QRegularExpression("^(countdown|countdownError|offlineCheck|save .*)$")), c.trail);
  EXPECT_TRUE(w.replacedRoutes.isEmpty() && w.clearedRoutes.isEmpty());
  EXPECT_FALSE(w.isProcessing());
  EXPECT_FALSE(w.isLoading());
  EXPECT_EQ(!dialogs.opened().empty(), c.errorDialog);
}

// Without finalizing, a scale at 0 stops before the countdown and is the one case with a message.
// A finalized bill with the same 0 skips weight check and countdown and gets as far as the save.
INSTANTIATE_TEST_SUITE_P(
    Cases, SubmissionSaveStops,
    ::testing::Values(SaveStopCase{"NoWeight", false, 0.0, true, false, true, {}, true},
                      SaveStopCase{"Unsteady", false, 80.0, false, false, true, {"countdown", "countdownError"}, false},
                      SaveStopCase{"OfflineOffered", false, 80.0, true, true, true, {"countdown", "offlineCheck"}, false},
                      SaveStopCase{"SaveRefused", false, 80.0, true, false, false, {"countdown", "offlineCheck", "save edit"}, false},
                      SaveStopCase{"FinalizedRefused", true, 0.0, true, false, false, {"offlineCheck", "save edit"}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Scale and typed weight differ in the rows that set both, so the saved number tells which of them
// was used.
struct WeightCase {
  const char* name;
  ReportWeighType type;
  const char* unit;
  double scale;
  double typed;
  bool continuous;
  std::optional<double> lineOut;
  bool finalize;
  double saved;
  bool countdown;
};
void PrintTo(const WeightCase& c, std::ostream* os) { *os << c.name; }

class SubmissionWeights : public Submission, public ::testing::WithParamInterface<WeightCase> {};

TEST_P(SubmissionWeights, TheSavedWeightAndTheCountdownFollowTheLine) {
  const WeightCase& c = GetParam();
  // Set before the controller is opened, so that the arguments are there when it starts.
  if (c.continuous) navigation.routeArguments = QVariantMap{{"isContinuous", true}, {"weighingOut", 340.0}};
  SubmittingController& w = openSubmitting(c.type);
  billOf(1, QStringLiteral("CAR_WEIGHT"));
  w.currentWeighingItem()->unit = QString::fromLatin1(c.unit);
  w.currentWeighingItem()->weighingOut = c.lineOut;
  w.setWeightScaleValueForTest(c.scale);
  w.setUserInputWeight(c.typed);
  Started run(w._submitWeighingProcess(c.finalize, false));
  pass(500);
  pass(1000);
  ASSERT_TRUE(run.done());
  EXPECT_EQ(w.savedWeight, c.saved);
  EXPECT_EQ(trail.contains("countdown"), c.countdown);
}

// A one-time line in pieces saves the typed 12.5 with no countdown, in kilograms the 80 on the
// scale. In-out bills take the scale even for pieces. Finalizing turns a scale of -5 into 0. In
// continuous mode the line's own 300 goes before the route's 340.
INSTANTIATE_TEST_SUITE_P(
    Cases, SubmissionWeights,
    ::testing::Values(WeightCase{"TypedPiecesWithoutCountdown", ReportWeighType::ONE_TIME, "PIECE", 80.0, 12.5, false, {}, false, 12.5, false},
                      WeightCase{"KilogramsFromTheScale", ReportWeighType::ONE_TIME, "KG", 80.0, 12.5, false, {}, false, 80.0, true},
                      WeightCase{"InOutAlwaysCountsDown", ReportWeighType::IN_OUT, "PIECE", 80.0, 12.5, false, {}, false, 80.0, true},
                      WeightCase{"FinalizedWithoutWeightOrCountdown", ReportWeighType::ONE_TIME, "KG", -5.0, 0.0, false, {}, true, 0.0, false},
                      WeightCase{"ContinuousTakesTheRoutesWeighOut", ReportWeighType::IN, "KG", 80.0, 0.0, true, {}, false, 340.0, true},
                      WeightCase{"ContinuousTakesTheLinesWeighOut", ReportWeighType::IN, "KG", 80.0, 0.0, true, 300.0, false, 300.0, true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- QC ------------------------------------------------------------------------------------------------

TEST_F(Submission, QcLookupMergesStatusTextsAndOnlyAFinishedChecksDeduction) {
  SubmittingController& w = openSubmitting();
  // The lines have server ids 900, 901 and 902 and the answer covers the first two. Matching goes
  // by that id, so the third must stay as it is.
  billOf(3);
  home.branchId = 4;
  service.qc = qcAnswer({qcLine(900, "COMPLETE", "APPROVE"), qcLine(901, "PENDING")});
  await(w.getQcTransactionByCode(QStringLiteral("B-41")));
  EXPECT_EQ(service.qcBranch, 4);
  const auto& lines = *w.currentReport().weighing;
  EXPECT_EQ(lines[0]->qcStatus, "COMPLETE");
  EXPECT_EQ(lines[0]->qcResultStatus, "APPROVE");
  EXPECT_EQ(lines[0]->deductName, QStringLiteral("ความชื้น"));
  EXPECT_EQ(lines[0]->deductVolume, 3.5);
  EXPECT_EQ(lines[0]->qcImageUrls->size(), 1);
  EXPECT_EQ(lines[1]->qcStatus, "PENDING");
  EXPECT_EQ(lines[1]->inspector, QStringLiteral("สมหญิง"));
  EXPECT_FALSE(lines[1]->deductName) << "a pending check keeps the line's own deduction";
  EXPECT_FALSE(lines[2]->qcStatus) << "no answer line: untouched";
  EXPECT_FALSE(w.isLoading());

  // With the offline store on, the same call has to return without asking the service.
  store->enabled = true;
  service.qcCodes.clear();
  await(w.getQcTransactionByCode(QStringLiteral("B-41")));
  EXPECT_TRUE(service.qcCodes.isEmpty()) << "offline: no lookup";
}

TEST_F(Submission, AtSubmissionOnlyFinishedChecksOfPendingLinesAreTakenOver) {
  SubmittingController& w = openSubmitting(ReportWeighType::IN_OUT);
  billOf(2, QStringLiteral("IN_OUT"));
  (*w.currentReport().weighing)[0]->qcStatus = QStringLiteral("PENDING");
  (*w.currentReport().weighing)[1]->qcStatus = QStringLiteral("COMPLETE");
  (*w.currentReport().weighing)[1]->qcResultStatus = QStringLiteral("OBSERVE");
  // The answer after the lookup's own merge: what _doSubmit then takes over.
  service.qc = qcAnswer({qcLine(900, "COMPLETE", "REJECT"), qcLine(901, "COMPLETE", "APPROVE")});
  w.setWeightScaleValueForTest(80.0);
  Started run(w._doSubmit(false));
  pass(500);
  pass(500);
  ASSERT_TRUE(run.done());
  EXPECT_EQ(w.saveCalls, 1) << "no line waits: straight to the final save";
  const Report sent = w.routeArguments.back().value("report").value<Report>();
  // The finished result has to be on the bill that the next screen receives, not just on the one
  // being weighed.
  EXPECT_EQ((*sent.weighing)[0]->qcResultStatus, "REJECT");
}

TEST_F(Submission, APendingOneTimeBillOffersOnlyOkAndResetsForTheNextBill) {
  SubmittingController& w = openSubmitting(ReportWeighType::ONE_TIME);
  billOf(1);
  (*w.currentReport().weighing)[0]->qcStatus = QStringLiteral("PENDING");
  w.commentController()->setText(QStringLiteral("รอโอน"));
  Customer c;
  c.id = 3;
  c.name = QStringLiteral("ลูกค้า");
  w.setCustomer(c);
  dialogs.answer("QcPending", "ok");
  w.setWeightScaleValueForTest(80.0);
  Started run(w._doSubmit(false));
  pass(500);
  pass(500);
  // A third pass, since after the save the reset has a pause of its own before the new bill is
  // there.
  pass(500);
  ASSERT_TRUE(run.done());
  ASSERT_FALSE(dialogs.opened().empty());
  EXPECT_EQ(dialogs.opened().front().name, "QcPending");
  // A one-time bill cannot be weighed further while it waits, so the dialog offers no way to go
  // on.
  EXPECT_FALSE(dialogs.opened().front().arguments.value("showContinue").toBool());
  EXPECT_EQ(w.saveCalls, 1);
  EXPECT_TRUE(w.replacedRoutes.isEmpty());
  // The new bill holds just its open line, and as the index counts from 1 that line is number 1.
  EXPECT_EQ(w.weighingItemCount(), 1);
  EXPECT_EQ(w.currentWeighingItemIndex(), 1);
  EXPECT_FALSE(w.selectedCustomer().id);
  EXPECT_TRUE(w.commentController()->text().isEmpty()) << "the note stays with the issued bill";
  EXPECT_FALSE(w.isLoading());
  expectGuardsClear("after the reset");
}

TEST_F(Submission, TheQcPendingDialogsContinueActionLeavesTheBillOpen) {
  SubmittingController& w = openSubmitting(ReportWeighType::IN_OUT);
  billOf(1, QStringLiteral("CAR_WEIGHT"));
  // The bill itself has no QC status yet; the pending one arrives with the lookup that the
  // submission makes.
  service.qc = qcAnswer({qcLine(900, "PENDING")});
  dialogs.answer("QcPending", "continue");
  Started run(w._doSubmit(false));
  pass(500);
  ASSERT_TRUE(run.done());
  EXPECT_TRUE(dialogs.opened().front().arguments.value("showContinue").toBool());
  // Continuing ends the submission before the save. Both lines stay and the guards are down, so
  // the bill can be submitted again later.
  EXPECT_EQ(w.saveCalls, 0);
  EXPECT_EQ(w.weighingItemCount(), 2);
  expectGuardsClear("after continuing");
}

TEST_F(Submission, TheCurrentItemsQcResultGoesOnTheLastLineOnly) {
  SubmittingController& w = openSubmitting();
  billOf(2);
  w.setCurrentWeighingItemIndex(2);  // the line with server id 901
  service.qc = qcAnswer({qcLine(901, "COMPLETE", "REJECT")});
  w.setQcTransactionForTest(service.qc);
  // A plain copy, so that changes to it can be told apart from the bill on the screen.
  Report given = WeighingController::plainCopy(w.currentReport());
  const Report withQc = w._reportWithCurrentQc(given);
  ASSERT_EQ(withQc.weighing->size(), 3);
  EXPECT_FALSE((*withQc.weighing)[0]->qcResultStatus);
  EXPECT_FALSE((*withQc.weighing)[1]->qcResultStatus);
  // The result belongs to the current line, server id 901, but is written on the last line of the
  // returned bill. The current line itself is left without it.
  EXPECT_EQ((*withQc.weighing)[2]->qcResultStatus, "REJECT");
  EXPECT_FALSE((*given.weighing)[2]->qcResultStatus) << "the given bill is not changed";
  EXPECT_EQ(w._currentQcComment(), QStringLiteral("เปียกน้ำ"));
  EXPECT_EQ(w._currentQcImageUrls()->size(), 1);
}

TEST_F(Submission, TheWeighOutTakesTheFirstFinishedChecksValues) {
  SubmittingController& w = openSubmitting(ReportWeighType::OUT);
  billOf(1, QStringLiteral("IN_OUT"));
  WeighingItemResponse unrelated = qcLine(555, "COMPLETE", "OBSERVE");
  w.setQcTransactionForTest(qcAnswer({qcLine(554, "PENDING"), unrelated}));
  // 777 is in neither answer line, so there is no match for the current item. The weigh-out then
  // falls back to the first finished check: 554 is pending and passed over, 555 gives OBSERVE.
  w.currentWeighingItem()->transactionItemId = 777;
  EXPECT_EQ(w._currentQcResultStatus(), "OBSERVE");
}

TEST_F(Submission, TheQcReasonIsCutAt255AndItsConfirmRunsTheContinuationOnce) {
  SubmittingController& w = openSubmitting(ReportWeighType::IN_OUT);
  billOf(1, QStringLiteral("IN_OUT"));
  // 45 characters over the limit. The dialog is told the limit of 255, but the answer is cut
  // again, since this one comes back longer.
  dialogs.answer("QcRequestReason", QVariantMap{{"reason", QString(300, QChar('x'))}});
  int runs = 0;
  bool submittedMeanwhile = false;
  await(w._showQcConfirmedDialog([&](QString reason) -> QCoro::Task<> {
    ++runs;
    // Noted inside the continuation, because the mark is up just while it runs and is down again
    // once the dialog call returns.
    submittedMeanwhile = w.isBillSubmitted();
    EXPECT_EQ(reason.size(), 255);
    co_return;
  }));
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(submittedMeanwhile);
  EXPECT_FALSE(w.isBillSubmitted());
  EXPECT_EQ(w.qcCommentController()->text().size(), 255);
  EXPECT_EQ(dialogs.opened().front().arguments.value("maxLength").toInt(), 255);
}

// ---- prices, activities, texts ---------------------------------------------------------------------------

struct MismatchCase {
  const char* name;
  // A function and not a list, so the lines are built when the test runs and no two tests share
  // the same line objects.
  std::function<QList<std::shared_ptr<Weighing>>()> items;
  const char* pricing;
  const char* grade;
  bool selling;
  // The names and prices run in parallel: the prices at one position belong to the name at the
  // same position.
  QList<QString> names;
  QList<QList<double>> prices;
};
void PrintTo(const MismatchCase& c, std::ostream* os) { *os << c.name; }

class PriceMismatch : public ::testing::TestWithParam<MismatchCase> {};

TEST_P(PriceMismatch, ListsEachMaterialWithItsDistinctExpectedPrices) {
  const MismatchCase& c = GetParam();
  // Called on the class without a controller: the result depends on the four arguments alone. A
  // null pricing type or grade in the row is passed on as absent.
  const auto found = WeighingController::findMismatchedPriceProducts(
      c.items(), c.pricing ? std::optional<QString>(c.pricing) : std::nullopt,
      c.grade ? std::optional<QString>(c.grade) : std::nullopt, c.selling);
  QList<QString> names;
  QList<QList<double>> prices;
  for (const auto& m : found) {
    names << m.name;
    prices << m.prices;
  }
  EXPECT_EQ(names, c.names);
  EXPECT_EQ(prices, c.prices);
}

// Replaces the default 100 and 20 and works the line out again, which the low-price rule needs
// since it goes by the net weight.
std::shared_ptr<Weighing> weighed(std::shared_ptr<Weighing> w, double in, double out) {
  w->weighingIn = in;
  w->weighingOut = out;
  w->calculateWeightAndPrice();
  return w;
}

// An edited line counts at its own price and others at the rule's; a material is listed from two
// distinct prices on. Net weights of 40 and 50 kg give 8.00 and 10.00, so the 50 kg limit itself
// is at the normal price. Type and grade match in lower case too.
INSTANTIATE_TEST_SUITE_P(
    Cases, PriceMismatch,
    ::testing::Values(
        MismatchCase{"EditedAgainstTheRule", [] { return QList{line(7, 10.0, true), line(7, 12.0)}; }, "CUSTOMER", "VIP", false,
                     {QStringLiteral("วัสดุ 7")}, {{10.0, 12.0}}},
        MismatchCase{"EditedEqualsTheRule", [] { return QList{line(7, 12.0, true), line(7, 12.0)}; }, "CUSTOMER", "vip", false, {}, {}},
        MismatchCase{"LowPriceBelowAndAtTheMinimum",
                     [] { return QList{weighed(line(7, 0.0), 60.0, 20.0), weighed(line(7, 0.0), 70.0, 20.0)}; }, "low_price", nullptr,
                     false, {QStringLiteral("วัสดุ 7")}, {{8.0, 10.0}}},
        MismatchCase{"SellingExpectsTheSellPrice", [] { return QList{line(7, 3.0), line(7, 4.0)}; }, "CUSTOMER", "VIP", true, {}, {}},
        MismatchCase{"RecurringAndOtherGrades", [] { return QList{line(7, 10.0, true), line(7, 0.0)}; }, "CUSTOMER", "RECURRING", false, {}, {}},
        MismatchCase{"NoGradeTakesTheLowPrice", [] { return QList{line(7, 10.0, true), line(7, 0.0)}; }, "CUSTOMER", nullptr, false,
                     {QStringLiteral("วัสดุ 7")}, {{10.0, 8.0}}},
        MismatchCase{"UnnamedItemsAreOneGroup", [] { return QList{line(std::nullopt, 5.0), line(9, 1.0), line(std::nullopt, 0.0)}; },
                     nullptr, nullptr, false, {QStringLiteral("ไม่ระบุชื่อ")}, {{5.0, 0.0}}},
        MismatchCase{"OneItemPerMaterial", [] { return QList{line(7, 1.0, true), line(8, 2.0, true)}; }, nullptr, nullptr, false, {}, {}},
        MismatchCase{"GroupsInOrderOfFirstAppearance",
                     [] { return QList{line(8, 3.0, true), line(7, 4.0, true), line(8, 5.0, true), line(7, 4.5, true)}; }, nullptr,
                     nullptr, false, {QStringLiteral("วัสดุ 8"), QStringLiteral("วัสดุ 7")}, {{3.0, 5.0}, {4.0, 4.5}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PriceMismatchLine, NamesTheCountAndThePricesWithTwoDecimals) {
  EXPECT_EQ(WeighingController::mismatchedPriceLine({10.0, 12.0}), QStringLiteral("พบ 2 ราคา: 10.00 และ 12.00 บาท/กก."));
  // 8.125 is exact in binary, so it is a true tie at two decimals; the expected 8.13 means that
  // ties go up and not to the even digit.
  EXPECT_EQ(WeighingController::mismatchedPriceLine({8.125, 10.0, 12.5}),
            QStringLiteral("พบ 3 ราคา: 8.13 และ 10.00 และ 12.50 บาท/กก."));
}

TEST_F(Submission, UnifiedPricesTakeTheFirstEditedPriceAboveZero) {
  SubmittingController& w = openSubmitting();
  Report bill;
  // For material 7 the first edited price is 0 and passed over, so 15 goes to all three lines,
  // also over the unedited 9. Material 8 has no edited price and takes its first line's 4.
  bill.weighing = std::make_shared<WeighingList>(WeighingList{line(7, 0.0, true), line(7, 15.0, true), line(7, 9.0), line(8, 4.0), line(8, 6.0)});
  w.setCurrentReport(bill);
  // Changes the lines in place, which is why the prices are read back from the controller's own
  // bill.
  UnitPrices::unifyPrices(*w.currentReport().weighing);
  QList<double> prices;
  for (const auto& l : *w.currentReport().weighing) prices << l->price.value_or(-1);
  EXPECT_EQ(prices, (QList<double>{15.0, 15.0, 15.0, 4.0, 4.0})) << "no edited price: the first item's";
  EXPECT_EQ((*w.currentReport().weighing)[0]->isEditPrice, true);
  EXPECT_EQ((*w.currentReport().weighing)[2]->isEditPrice, false) << "the flags stay";
}

TEST_F(Submission, AFailedActivityLookupGivesNoActivitiesAndClearsTheBusyFlag) {
  SubmittingController& w = openSubmitting();
  billOf(1);
  service.activities = {activity(1, "ขวดแลกแต้ม")};
  await(w.checkActivity());
  EXPECT_EQ(w.activities().size(), 1);
  // The second lookup fails after a good one. The earlier activity has to go, as the bill must not
  // be offered an activity from an outdated answer.
  service.activityThrows = true;
  await(w.checkActivity());
  EXPECT_TRUE(w.activities().isEmpty());
  EXPECT_FALSE(w.isProcessing());
}

TEST_F(Submission, WithoutActivitiesConfirmSkipsTheDoubleCheck) {
  SubmittingController& w = openSubmitting(ReportWeighType::IN_OUT);
  billOf(1, QStringLiteral("IN_OUT"));
  dialogs.answer("SubmitConfirmation", confirmAnswer());
  w.setWeightScaleValueForTest(80.0);
  // Starts at the dialog itself, so no activity lookup runs and the list stays empty. The
  // confirmation is then the one dialog before the save.
  Started run(w._showConfirmationDialog(false));
  pass(500);
  pass(500);
  ASSERT_TRUE(run.done());
  EXPECT_EQ(dialogs.opened().size(), 1u);
  EXPECT_FALSE(dialogs.opened()[0].arguments.value("activities").toList().size());
  // The general title; the text with a count belongs to one-time bills.
  EXPECT_EQ(dialogs.opened()[0].arguments.value("title").toString(), QStringLiteral("ยืนยันข้อมูล"));
  EXPECT_EQ(w.saveCalls, 1);
}

TEST_F(Submission, ACustomerWithoutMemberLinkCannotChooseAndJoinsNothing) {
  SubmittingController& w = openSubmitting();
  billOf(1);
  language = QStringLiteral("en");
  w.setActivitiesForTest({activity(1, "Bottle points")});
  // The answer claims activity 0 although the card was not selectable. The controller has to check
  // this itself and keep -1.
  dialogs.answer("SubmitConfirmation", confirmAnswer({}, 0));
  // Tapping beside the double check leads back to the confirmation, as declining does, hence the
  // second confirmation answer below.
  dialogs.answer("BillDoubleCheck", QVariant(), DismissReason::TapOutside);
  dialogs.answer("SubmitConfirmation", QVariant(), DismissReason::Cancel);
  await(w._showConfirmationDialog(false));
  const QVariantMap card = dialogs.opened()[0].arguments;
  EXPECT_FALSE(card.value("activitiesSelectable").toBool());
  EXPECT_EQ(card.value("activityHeading").toString(), QStringLiteral("You and your customers may miss event rewards"));
  EXPECT_EQ(w.selectedActivityIndex(), -1) << "a tap is refused";
  EXPECT_EQ(dialogs.opened()[1].arguments.value("activityText").toString(), QStringLiteral("Not joining any event"));
  EXPECT_EQ(w.saveCalls, 0);
}

TEST_F(Submission, ContactAdminOpensTheSupportContactAndKeepsTheDialog) {
  SubmittingController& w = openSubmitting();
  billOf(1);
  w.setActivitiesForTest({activity(1, "ขวดแลกแต้ม")});
  // Contact is an action of the same dialog: the support chat opens once and the confirmation
  // comes back with the note it had, until the second answer cancels it.
  dialogs.answer("SubmitConfirmation", QVariantMap{{"action", "contact"}, {"comment", "ab"}, {"selectedIndex", -1}});
  dialogs.answer("SubmitConfirmation", QVariant(), DismissReason::Cancel);
  await(w._showConfirmationDialog(false));
  EXPECT_EQ(w.supportContacts, 1);
  ASSERT_EQ(dialogs.opened().size(), 2u);
  EXPECT_EQ(dialogs.opened()[1].arguments.value("comment").toString(), "ab") << "the note typed so far stays";
  EXPECT_TRUE(w.commentController()->text().isEmpty()) << "cancel clears it";
}

TEST_F(Submission, TheContactLinkIsOfferedOnlyWithASupportChatAddress) {
  SubmittingController& w = openSubmitting();
  billOf(1);
  w.setActivitiesForTest({activity(1, "ขวดแลกแต้ม")});
  dialogs.answer("SubmitConfirmation", QVariant(), DismissReason::Cancel);
  await(w._showConfirmationDialog(false));
  // The same bill and activities as before, so the missing address is the one thing that can take
  // the link away.
  w.contactAddress.reset();
  dialogs.answer("SubmitConfirmation", QVariant(), DismissReason::Cancel);
  await(w._showConfirmationDialog(false));
  ASSERT_EQ(dialogs.opened().size(), 2u);
  EXPECT_FALSE(dialogs.opened()[0].arguments.value("contactText").toString().isEmpty());
  EXPECT_TRUE(dialogs.opened()[1].arguments.value("contactText").toString().isEmpty()) << "no address, no link";
}

TEST(SubmissionTexts, RemarkChipsAppendOnlyWithinTheLimit) {
  struct Row { QString note, chip; int max; QString result; };
  // A chip is added whole or not at all: 46 + 4 makes 50 and fits, 47 + 4 makes 51 and leaves the
  // note as it was. With the limit of 255 the same holds for 250 + 5 against 251 + 5.
  const Row rows[] = {{"", "รอโอน", 50, "รอโอน"},
                      {"ลูกค้า", "ใหม่", 50, "ลูกค้าใหม่"},
                      {QString(46, 'a'), "abcd", 50, QString(46, 'a') + "abcd"},
                      {QString(47, 'a'), "abcd", 50, QString(47, 'a')},
                      {QString(250, 'a'), "12345", 255, QString(250, 'a') + "12345"},
                      {QString(251, 'a'), "12345", 255, QString(251, 'a')}};
  for (const Row& r : rows) EXPECT_EQ(appendRemarkChip(r.note, r.chip, r.max), r.result) << r.note.size() << "+" << r.chip.size();
  // Unlike a chip, a note that is too long is cut: 60 characters become 50, and a short one is
  // returned unchanged.
  EXPECT_EQ(limitNote(QString(60, 'n'), 50).size(), 50);
  EXPECT_EQ(limitNote(QStringLiteral("short"), 50), QStringLiteral("short"));
}

TEST_F(Submission, TheOneTimeTitleCountsTheSavedItems) {
  SubmittingController& w = openSubmitting(ReportWeighType::ONE_TIME);
  // Three lines are on the screen, but the open one is not counted.
  billOf(2);
  EXPECT_EQ(w.confirmationTitle(), QStringLiteral("ยืนยันออกบิล 2 รายการ"));
  // Changed after the controller was opened: the title is put together in the current language on
  // each call.
  language = QStringLiteral("en");
  EXPECT_EQ(w.confirmationTitle(), QStringLiteral("Confirm to generate bill 2 Item"));
}

TEST_F(Submission, ResetLeavesABillWithoutIdUntouched) {
  SubmittingController& w = openSubmitting();
  // Without an id the bill was never stored on the server, so the reset must leave its two lines
  // alone instead of throwing them away.
  Report bill;
  bill.weighing = std::make_shared<WeighingList>(WeighingList{line(7, 1.0), line(8, 2.0)});
  w.setCurrentReport(bill);
  Started run(w.resetData());
  pass(500);
  ASSERT_TRUE(run.done());
  EXPECT_EQ(w.weighingItemCount(), 2);
}

}  // namespace
}  // namespace vantora::test
