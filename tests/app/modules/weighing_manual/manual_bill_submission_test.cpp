// Issuing the manual bill for real: the checks and the confirmation as scripted dialogs, the final PUT of
// the whole bill on the simulator, the QC question, the refusals, the offline queue, and the payment
// dialog paying the issued bill's total method by method.
#include "manual_saving_fixture.h"

#include "app/core/route_names.h"
#include "app/middleware/api/task_runner.h"
#include "app/shared/repositories/key_value_container.h"
#include "app/shared/repositories/payment_repository.h"
#include "app/shared/services/payment_service.h"
#include "app/shared/widgets/payment/payment_selection.h"
#include "service/localization_service.h"
#include "support/recording_offline_store.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace vantora::test::manual_saving {
namespace {

using Nav = RecordingNavigator::Kind;

// Runs a submission as a background task held in `issuing`, while the case moves events and the
// fake clock and the dialogs answer from a script. With issue() the answers must be scripted
// beforehand, because it returns only after the task has ended or the pump has given up.
class ManualSubmission : public ManualSaving {
 protected:
  // The order matters: the task works on the bill, so it has to end before the base fixture is
  // torn down. Pending writes are then flushed before the payment stores they belong to are
  // dropped.
  void TearDown() override {
    if (issuing && !issuing->done()) dialogs.finish(QVariant());  // a case that failed with a dialog open
    if (issuing) QTest::qWaitFor([this] { return issuing->done(); }, 5000);
    issuing.reset();
    ManualSaving::TearDown();
    if (paymentStores) {
      QCoro::waitFor(KeyValueContainer::defaultContainer().waitForPendingWrites());
      paymentStores.reset();
    }
  }

  // Two saved lines: 20 kg of material 1 and 5 kg of material 2, at 10 baht.
  void twoLines() {
    save(material(1), QStringLiteral("20"));
    save(material(2), QStringLiteral("5"));
    closePage();
    // Inside a helper a failed ASSERT leaves the helper only; the calling case still goes on.
    ASSERT_EQ(bill.itemCount(), 2);
  }
  // Scripts the confirmation pop-up's answer. An index of -1 means that no activity is chosen, and
  // the note is empty unless a case gives one.
  void confirmWith(const QString& comment = {}, int activity = -1) {
    dialogs.answer(QStringLiteral("SubmitConfirmation"),
                   QVariantMap{{QStringLiteral("action"), QStringLiteral("confirm")},
                               {QStringLiteral("comment"), comment},
                               {QStringLiteral("selectedIndex"), activity}},
                   DismissReason::Ok);
  }
  void start() {
    // The controller is passed as a parameter instead of being captured. Parameters are copied
    // into the coroutine frame, whereas captures live in the lambda object, which is a temporary
    // here and is gone once the task suspends.
    issuing.emplace([](WeighingManualProductSearchController& b) -> QCoro::Task<bool> {
      auto submitting = b.submitBill();
      co_await submitting;
      co_return true;
    }(bill));
  }
  // Runs events until `done`, the fake clock moving `stepMs` each round (the pauses, the stores' writes).
  bool pumpUntil(const std::function<bool()>& done, qint64 stepMs = 20, qint64 limitMs = 20000) {
    // The limit is measured in real time, not on the fake clock, so a condition that never comes
    // true ends the loop with false after limitMs.
    QElapsedTimer elapsed;
    elapsed.start();
    while (!done()) {
      if (elapsed.elapsed() > limitMs) return false;
      // Lets queued events and replies run before the clock moves. At the default step a pause of
      // 1000 ms on the fake clock takes 50 rounds, which is roughly 150 ms of real waiting.
      QTest::qWait(3);
      clock.value()->advance(stepMs);
    }
    return true;
  }
  // The whole submission with every dialog answered beforehand.
  void issue(qint64 stepMs = 20) {
    start();
    EXPECT_TRUE(pumpUntil([this] { return issuing->done(); }, stepMs)) << "the submission ended";
    issuing->wait();
  }
  // Saving a further line is also a PUT to this path, so the last call is the one that holds the
  // final state. Gives a null Json when there was none.
  Json lastPut() const {
    const auto puts = calls("PUT", kEditPath);
    return puts.isEmpty() ? Json() : *puts.last().json();
  }
  // Reads the arguments of the latest replacing navigation and gives an empty map when there was
  // none, so a case without a summary fails on its values instead of crashing.
  QVariantMap summary() const {
    const auto arguments = navigation.argumentsOf(Nav::Replace);
    return arguments.empty() ? QVariantMap{} : arguments.back().toMap();
  }
  // Returns the first dialog opened under this name; later openings of the same dialog are not
  // looked at.
  QVariantMap openedWith(const char* name) const {
    for (const auto& o : dialogs.opened())
      if (o.name == QLatin1String(name)) return o.arguments;
    return {};
  }

  // The payment feature with cash (1) and transfer (2) switched on at this computer.
  void enablePayments() {
    shop.deviceRights.paymentFeatureEnabled = true;
    // A new account number for each call keeps the payment settings stored by one case out of the
    // next.
    shop.account = ++nextAccount;
    shop.paymentMethodList = shareJson(Json::parse(R"([
      {"id": 1, "nameEn": "Cash", "nameTh": "เงินสด", "status": "active"},
      {"id": 2, "nameEn": "Bank transfer", "nameTh": "โอนเงิน", "status": "active"}])"));
    shop.ownPaymentMethodList = shareJson(Json::parse(R"([
      {"paymentTypeId": 1, "status": "active"}, {"paymentTypeId": 2, "status": "active"}])"));
    // The fake clock is removed while the stores are written: the waits below block this thread,
    // so nobody could advance it. It is put back on the last line.
    clock.reset();
    QCoro::waitFor(KeyValueContainer::defaultContainer().remove(PaymentRepository::kCurrentIdKey));
    paymentStores.emplace();
    auto repo = PaymentRepository::instance(QString::number(*shop.account));
    QCoro::waitFor(repo->waitUntilReady());
    // Enables both methods by id in the store that belongs to this account; the flush after it
    // makes sure that the value is written before the cache is replaced.
    QCoro::waitFor(repo->container().write(PaymentRepository::kEnabledList, Json("1;2")));
    QCoro::waitFor(repo->container().waitForPendingWrites());
    // Emplacing again destroys the first cache and starts a new one, so the submission does not
    // work with the repository used for this setup.
    paymentStores.emplace();
    clock.emplace();
  }
  // Starts the submission and waits for the payment dialog; its end closes the fake dialog.
  PaymentSelection* issueToPayment() {
    // Returns null when the dialog did not appear, so callers assert the pointer before using it.
    start();
    PaymentSelection* selection = nullptr;
    // Also stops when the submission ends by itself, so a missing dialog is reported at once
    // instead of after the full limit.
    const bool shown = pumpUntil([&] {
      for (const auto& o : dialogs.opened())
        if (o.name == QLatin1String("Payment"))
          selection = qobject_cast<PaymentSelection*>(o.arguments.value(QStringLiteral("selection")).value<QObject*>());
      return selection != nullptr || issuing->done();
    });
    EXPECT_TRUE(shown && selection) << "the payment dialog";
    if (selection)
      QObject::connect(selection, &PaymentSelection::finished, selection, [this] { dialogs.finish(QVariant(true)); });
    return selection;
  }
  // Confirms and pumps until the selection is idle or the submission has ended. A timeout is not
  // reported here, so callers follow up with their own check of the outcome.
  void confirmPayment(PaymentSelection& selection) {
    const qsizetype before = dialogs.opened().size();
    selection.confirm();
    pumpUntil([&] { return !selection.busy() || issuing->done(); });
    pumpUntil([&] { return issuing->done() || dialogs.opened().size() > before || !selection.busy(); });
  }
  // Gives -1 when the query yields no value, so that this cannot pass for "no payments".
  qint64 storedPayments() { return simulator.storage().queryInteger("SELECT COUNT(*) FROM sim_payments").value_or(-1); }

  // Filled anew by each start(), so one case can submit more than once.
  std::optional<Running<bool>> issuing;
  // Set only by enablePayments(); TearDown uses it to tell whether there are payment writes to
  // flush.
  std::optional<PaymentRepository::Cache> paymentStores;
  // Shared by the cases of one test process and raised before use, so the first account is 9401.
  static inline qint64 nextAccount = 9400;
};

TEST_F(ManualSubmission, ABillWithoutLinesDoesNothing) {
  issue();
  EXPECT_TRUE(dialogs.opened().empty());
  // The activity check is a platform call as well, so an empty journal shows that the submission
  // stopped before it.
  EXPECT_TRUE(simulator.journal().isEmpty());
  EXPECT_EQ(navigation.count(Nav::Replace), 0);
}

TEST_F(ManualSubmission, TheWholeBillIsIssuedAndTheSummaryOpensWithItsArguments) {
  twoLines();
  const qint64 billId = bill.currentReport().id.value_or(-1);
  // The held copy must exist before the issue; otherwise its absence at the end would prove
  // nothing.
  ASSERT_TRUE(QTest::qWaitFor([this, billId] { return vault.records.count(billId) == 1; }, 2000));
  // Seeded so that the clearing of the overrides after the issue can be observed.
  overrides.list = QList<PricePerUnitModificationModel>{{999, 12.0, false}};
  confirmWith(QStringLiteral("ส่งพรุ่งนี้"));
  issue();

  EXPECT_EQ(opened("SubmitConfirmation"), 1);
  EXPECT_EQ(opened("BillDoubleCheck"), 0) << "no activities: no double check";
  const QList<sim::Request> puts = calls("PUT", kEditPath);
  ASSERT_FALSE(puts.isEmpty());
  EXPECT_EQ(puts.last().header("X-Support-EditMode"), QByteArray("true"));
  EXPECT_TRUE(puts.last().query.isEmpty()) << "no query";
  const Json sent = lastPut();
  EXPECT_EQ(sent["type"], "BUY");
  EXPECT_EQ(sent["comment"], "ส่งพรุ่งนี้");
  EXPECT_EQ(sent["success"], true);
  EXPECT_EQ(sent["staff"], "สมชาย ใจดี");
  ASSERT_EQ(sent["transactionItemRequest"].size(), 2u);
  EXPECT_TRUE(sent["brandActivityId"].is_null());
  EXPECT_EQ(rows("SELECT id FROM sim_bills WHERE success = 1").size(), 1u) << "one issued bill";

  ASSERT_EQ(navigation.routesOf(Nav::Replace), QStringList{routes::kWeighingSummary});
  const QVariantMap a = summary();
  EXPECT_EQ(a.value(QStringLiteral("mode")).toString(), QStringLiteral("summary"));
  EXPECT_EQ(a.value(QStringLiteral("openFromPageWithWeighingMode")).value<ReportWeighType>(), ReportWeighType::MANUAL);
  const Report shown = a.value(QStringLiteral("report")).value<Report>();
  // The summary must show the same bill that was saved line by line, not a new one.
  EXPECT_EQ(shown.id, billId);
  EXPECT_EQ(shown.weighing ? shown.weighing->size() : 0, 2);
  EXPECT_TRUE(a.contains(QStringLiteral("selectedPayments")));
  EXPECT_TRUE(a.contains(QStringLiteral("paymentMethodIds")));
  EXPECT_FALSE(a.contains(QStringLiteral("paymentMethodId"))) << "no payment";
  EXPECT_EQ(opened("Payment"), 0) << "the payment feature is off";
  // Both clean-ups are polled, since they may finish after the submission itself has returned.
  EXPECT_TRUE(QTest::qWaitFor([this] { return !overrides.list; }, 2000)) << "the price overrides go";
  EXPECT_TRUE(QTest::qWaitFor([this, billId] { return vault.records.count(billId) == 0; }, 2000)) << "no held copy";
  EXPECT_FALSE(bill.isSavingBill());
  EXPECT_FALSE(bill.isSubmitting());
  EXPECT_FALSE(bill.isClosingPagePrevented());
}

TEST_F(ManualSubmission, CancelEmptiesTheNoteAndTheMismatchCancelStopsBeforeTheActivities) {
  twoLines();
  bill.setComment(QStringLiteral("ร่าง"));
  // No confirmation comes back here, so the draft note set above has to be cleared, and the final
  // save must not be sent.
  dialogs.answer(QStringLiteral("SubmitConfirmation"), QVariant(), DismissReason::Cancel);
  issue();
  EXPECT_TRUE(bill.comment().isEmpty());
  EXPECT_FALSE(bill.isClosingPagePrevented()) << "the page may be left again";
  EXPECT_EQ(calls("POST", IWeighingService::kActivityPath).size(), 1);

  // Gives both lines the same material at two prices, the first at 10 and this one at an edited
  // 99, which is what raises the warning.
  Weighing& second = *bill.currentReport().weighing->at(1);
  second.materialId = bill.currentReport().weighing->at(0)->materialId;
  second.isEditPrice = true;
  second.price = 99.0;
  dialogs.answer(QStringLiteral("MismatchedPriceWarning"), QVariant(false));
  issue();
  EXPECT_EQ(opened("MismatchedPriceWarning"), 1);
  EXPECT_EQ(openedWith("MismatchedPriceWarning").value(QStringLiteral("entries")).toList().size(), 1);
  EXPECT_EQ(calls("POST", IWeighingService::kActivityPath).size(), 1) << "stopped before the activity check";
  // Still the one from the first submission: the mismatch question comes before the confirmation,
  // and declining it ends the run.
  EXPECT_EQ(opened("SubmitConfirmation"), 1);
  EXPECT_EQ(calls("PUT", kEditPath).size(), 1) << "only the second line's save";
}

// The activity card: a member gets the first activity preselected and may clear it, a non-member's tiles
// cannot be chosen; the double check names what the bill joins.
struct ActivityCase {
  const char* name;
  std::optional<qint64> customerId;  // a stored customer of the demo shop
  bool member;
  int answered;  // the index the pop-up answers with
  // The index the pop-up opens with; -1 when nothing is preselected.
  int preselected;
  // Whether the saved bill ends up carrying the activity.
  bool joins;
};
void PrintTo(const ActivityCase& c, std::ostream* os) { *os << c.name; }

// Adds the parameter through WithParamInterface because the fixture is already a GoogleTest
// fixture; TestWithParam would bring in a second Test base.
class ManualActivities : public ManualSubmission, public ::testing::WithParamInterface<ActivityCase> {};

TEST_P(ManualActivities, ThePopUpAndTheSavedBillFollowTheChoice) {
  const ActivityCase& c = GetParam();
  // Links the activity to material 1, the material of the first line, so the check returns one
  // activity to show.
  simulator.storage().execute("INSERT INTO sim_activity_materials VALUES (1, 1)");
  twoLines();
  Customer customer;
  customer.id = c.customerId;
  customer.name = QStringLiteral("ลูกค้า");
  // The app user id is what makes a customer a member in this case; the customer's own id is set
  // for members and non-members alike.
  if (c.member) customer.appUserId = 9001;
  bill.setSelectedCustomer(customer);
  confirmWith({}, c.answered);
  dialogs.answer(QStringLiteral("BillDoubleCheck"), QVariant(true));
  issue();

  const QList<sim::Request> asked = calls("POST", IWeighingService::kActivityPath);
  ASSERT_EQ(asked.size(), 1);
  EXPECT_EQ(*asked.front().json(), Json::array({1, 2})) << "the lines' material ids in line order";
  const QVariantMap popUp = openedWith("SubmitConfirmation");
  EXPECT_EQ(popUp.value(QStringLiteral("activities")).toList().size(), 1);
  EXPECT_EQ(popUp.value(QStringLiteral("activitiesSelectable")).toBool(), c.member);
  EXPECT_EQ(popUp.value(QStringLiteral("selectedIndex")).toInt(), c.preselected);
  // The double check must announce the same outcome that the saved bill below carries.
  EXPECT_EQ(openedWith("BillDoubleCheck").value(QStringLiteral("joined")).toBool(), c.joins);
  const Json sent = lastPut();
  if (c.joins) {
    EXPECT_EQ(sent["brandActivityId"], 1);
    EXPECT_EQ(sent["brandActivityName"], "กระป๋องแลกแต้ม");
  } else {
    EXPECT_TRUE(sent["brandActivityId"].is_null()) << sent.dump();
  }
  EXPECT_EQ(navigation.routesOf(Nav::Replace), QStringList{routes::kWeighingSummary});
}

// The non-member's answer of index 0 joins nothing, because the tiles are not selectable. The same
// index from the member joins activity 1, and the member who answers -1 clears the preselected
// one, so the bill is sent with a null id.
INSTANTIATE_TEST_SUITE_P(
    Cards, ManualActivities,
    ::testing::Values(ActivityCase{"NonMemberRedTiles", 1, false, 0, -1, false},
                      ActivityCase{"MemberFirstPreselected", 2, true, 0, 0, true},
                      ActivityCase{"MemberTappedAgainClears", 2, true, -1, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ManualSubmission, APendingBuyBillAsksThenGoesWithoutDeductionsOrPaymentToAFreshBill) {
  // Payments are switched on so that the missing payment dialog is explained by the pending QC,
  // not by the feature being off.
  enablePayments();
  twoLines();
  // The deductions are set on the bill in memory, on both lines though only the first is pending.
  // The nulls in the final PUT therefore show that the whole bill is sent without them.
  Weighing& first = *bill.currentReport().weighing->at(0);
  first.qcStatus = QStringLiteral("PENDING");
  first.deductName = QStringLiteral("ถุง");
  first.deductVolume = 2.0;
  Weighing& second = *bill.currentReport().weighing->at(1);
  second.deductName = QStringLiteral("น้ำ");
  second.deductVolume = 1.0;
  // Set to another kind so that the return to MANUAL at the end is a visible change.
  shop.weighType = ReportWeighType::ONE_TIME;
  confirmWith();
  dialogs.answer(QStringLiteral("QcPending"), QVariant(QStringLiteral("ok")));
  issue();

  EXPECT_EQ(opened("QcPending"), 1);
  const Json lines = lastPut()["transactionItemRequest"];
  ASSERT_EQ(lines.size(), 2u);
  for (const Json& line : lines) {
    EXPECT_TRUE(line["deductName"].is_null()) << line.dump();
    EXPECT_TRUE(line["deductVolume"].is_null()) << line.dump();
  }
  EXPECT_EQ(opened("Payment"), 0) << "no payment while QC waits";
  // Pending QC leads to a fresh product search page in place of the summary.
  EXPECT_EQ(navigation.routesOf(Nav::RemoveUntilAndPush), QStringList{routes::kWeighingManualProductSearch});
  EXPECT_EQ(navigation.count(Nav::Replace), 0);
  EXPECT_EQ(shop.weighType, ReportWeighType::MANUAL);
}

TEST_F(ManualSubmission, APendingQuestionDeclinedKeepsTheBillAndASellBillIsNotAsked) {
  twoLines();
  bill.currentReport().weighing->at(0)->qcStatus = QStringLiteral("PENDING");
  // The second line's save has already used this path, so the count is taken as a baseline instead
  // of assuming zero.
  const int putsBefore = static_cast<int>(calls("PUT", kEditPath).size());
  confirmWith();
  dialogs.answer(QStringLiteral("QcPending"), QVariant());
  issue();
  EXPECT_EQ(static_cast<int>(calls("PUT", kEditPath).size()), putsBefore) << "nothing sent";
  // The sum is zero only when neither way out was taken, so the page has not moved.
  EXPECT_EQ(navigation.count(Nav::Replace) + navigation.count(Nav::RemoveUntilAndPush), 0);
  EXPECT_FALSE(bill.isClosingPagePrevented());
  EXPECT_FALSE(bill.isSubmitting());

  // The first line is still PENDING; only the bill's type changes, which isolates the rule that a
  // sale goes through without the question.
  bill.currentReport().reportType = QStringLiteral("SELL");
  confirmWith();
  issue();
  EXPECT_EQ(opened("QcPending"), 1) << "a sale is not asked";
  EXPECT_EQ(static_cast<int>(calls("PUT", kEditPath).size()), putsBefore + 1);
  EXPECT_EQ(navigation.routesOf(Nav::RemoveUntilAndPush), QStringList{routes::kWeighingManualProductSearch});
}

// What a refused final save shows; the bill stays on the page (an already billed one is dropped).
struct RefusalCase {
  const char* name;
  int status;
  const char* message;
  const char* dialog;
  const char* shown;  // the message text ("" for another dialog)
  int linesLeft;
};
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class ManualRefusals : public ManualSubmission, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(ManualRefusals, ShowTheirDialog) {
  const RefusalCase& c = GetParam();
  twoLines();
  // Armed after the two lines are saved, because the second line's save is a PUT to the same path
  // and would have met the fault.
  simulator.addFault(fault(sim::Fault::Kind::Status, "PUT", kEditPath, 1, c.status, c.message));
  confirmWith();
  // The answer false declines the offer to go offline, so that row also ends with the bill still
  // on the page.
  dialogs.answer(QString::fromLatin1(c.dialog), QVariant(false), DismissReason::Ok);
  issue();
  EXPECT_EQ(opened(c.dialog), 1);
  if (*c.shown) EXPECT_EQ(messages(), QStringList{QString::fromUtf8(c.shown)});
  EXPECT_EQ(bill.itemCount(), c.linesLeft);
  EXPECT_EQ(navigation.count(Nav::Replace), 0);
  EXPECT_FALSE(bill.isSavingBill());
  EXPECT_FALSE(bill.isLoading());
}

// Three refusals are recognised by their message and get a text of their own; the unrecognised 500
// leads to the offline offer. Only the already billed answer empties the bill, from 2 lines to 0,
// while the others keep both for another try.
INSTANTIATE_TEST_SUITE_P(
    Answers, ManualRefusals,
    ::testing::Values(
        RefusalCase{"MaterialIdMissing", 400, "VANTO_MATERIAL_ID_IS_NULL", "Message", "กรุณาตรวจสอบ เนื่องจากไม่มี วัสดุ ในระบบ", 2},
        RefusalCase{"CustomerMissing", 400, "CUSTOMER_NOT_FOUND", "Message", "กรุณาตรวจสอบ เนื่องจากไม่มี ลูกค้า ในระบบ", 2},
        RefusalCase{"AlreadyBilled", 400, "TRANSACTION_ALREADY_BILLED", "Message", "บิลนี้ถูกออกบิลแล้ว", 0},
        RefusalCase{"AnythingElse", 500, "boom", "ChangeToOffline", "", 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ManualSubmission, AFinalSaveLostPastTheReceiveTimeOutThenRetriedIssuesOneBill) {
  twoLines();
  sim::Fault slow = fault(sim::Fault::Kind::Delay, "PUT", kEditPath, 1);
  // The step of 2000 ms passed to issue() covers 60 s of fake time in 30 rounds, so the receive
  // time-out runs out before the delayed answer comes.
  slow.ms = 3000;
  simulator.addFault(slow);
  confirmWith();
  dialogs.answer(QStringLiteral("ChangeToOffline"), QVariant(false));
  issue(2000);  // 60 s of fake clock pass while the answer is held back
  EXPECT_EQ(opened("ChangeToOffline"), 1);
  EXPECT_EQ(navigation.count(Nav::Replace), 0);
  EXPECT_EQ(bill.itemCount(), 2);
  // The fault was for one request, so the second attempt reaches the platform normally with the
  // same bill and the same two lines.
  confirmWith();
  issue();
  EXPECT_EQ(navigation.routesOf(Nav::Replace), QStringList{routes::kWeighingSummary});
  // The rows are counted in the simulator's tables, not in the requests, because the final save
  // was sent more than once and must still leave a single issued bill.
  EXPECT_EQ(rows("SELECT id FROM sim_bills WHERE success = 1").size(), 1u);
  EXPECT_EQ(rows("SELECT id FROM sim_bill_lines WHERE deleted = 0").size(), 2u) << "no line twice";
}

TEST_F(ManualSubmission, OfflineTheQueueTakesTheBillAndTheSummaryGetsThreeArguments) {
  // Switched on before the lines are saved, so both of them go into the queue.
  enableOffline();
  save(material(1), QStringLiteral("20"));
  save(material(2), QStringLiteral("5"));
  closePage();
  ASSERT_EQ(bill.itemCount(), 2);
  const auto callsBefore = simulator.journal().size();
  confirmWith(QStringLiteral("ออฟไลน์"));
  issue();
  EXPECT_EQ(simulator.journal().size(), callsBefore) << "no platform call";
  EXPECT_EQ(queuedLines(), 2);
  ASSERT_EQ(navigation.routesOf(Nav::Replace), QStringList{routes::kWeighingSummary});
  QStringList keys = summary().keys();
  keys.sort();
  // The exact key list is compared, so a payment argument slipping into an offline summary would
  // fail here.
  EXPECT_EQ(keys, (QStringList{QStringLiteral("mode"), QStringLiteral("openFromPageWithWeighingMode"), QStringLiteral("report")}));
  EXPECT_EQ(opened("Payment"), 0);
}

// ---- paying the issued bill --------------------------------------------------------------------------

TEST_F(ManualSubmission, TwoMethodsPayTheIssuedTotalAndTheSummaryNamesThem) {
  enablePayments();
  twoLines();  // 20 × 10 + 5 × 10 = 250.00
  confirmWith();
  PaymentSelection* selection = issueToPayment();
  ASSERT_TRUE(selection);
  // The total is kept in hundredths of a baht: 250.00 is 25000.
  EXPECT_EQ(selection->split().payableTotal(), 25000);
  selection->toggle(0);
  selection->toggle(1);
  // Two ticked methods share the total equally: 250.00 / 2 = 125.00 each.
  EXPECT_EQ(selection->split().fieldText(0), QStringLiteral("125.00"));
  // One step up adds 100.00 to the first method, 125.00 to 225.00, and the other takes what is
  // left, 250.00 - 225.00 = 25.00.
  selection->step(0, true);
  EXPECT_EQ(selection->split().fieldText(1), QStringLiteral("25.00"));
  confirmPayment(*selection);
  ASSERT_TRUE(pumpUntil([this] { return issuing->done(); }));
  issuing->wait();

  const Json paid = simulator.storage().queryRows("SELECT payment_type_id, amount, body FROM sim_payments ORDER BY id");
  ASSERT_EQ(paid.size(), 2u);
  EXPECT_EQ(paid[0]["amount"], "225.00");
  EXPECT_EQ(paid[1]["amount"], "25.00");
  // The stored request body is parsed to check what was really sent, including the code that ties
  // the payment to the issued bill.
  const Json body = Json::parse(paid[0]["body"].get<std::string>());
  EXPECT_EQ(body["category"], "MANUAL");
  EXPECT_EQ(body["createPayCheckedRequest"][0]["code"], bill.currentReport().code.value_or(QString()).toStdString());
  const QVariantMap a = summary();
  EXPECT_EQ(a.value(QStringLiteral("paymentMethodIds")).toList(), (QVariantList{qint64(1), qint64(2)}));
  // The single id holds the second of the two methods, while the list above names both in the
  // order they were paid.
  EXPECT_EQ(a.value(QStringLiteral("paymentMethodId")).toLongLong(), 2);
  EXPECT_DOUBLE_EQ(a.value(QStringLiteral("selectedPayments")).toMap().value(QStringLiteral("Cash")).toDouble(), 225.0);
  EXPECT_TRUE(a.contains(QStringLiteral("cashDrawerBalance"))) << "the cash answer's drawer";
}

TEST_F(ManualSubmission, TheSecondMethodRefusedLeavesTheFirstPaidOnceAndSkipHandsOnTheRest) {
  enablePayments();
  twoLines();
  confirmWith();
  PaymentSelection* selection = issueToPayment();
  ASSERT_TRUE(selection);
  selection->toggle(0);
  selection->toggle(1);
  sim::Fault refused;
  refused.kind = sim::Fault::Kind::Status;
  refused.method = "POST";
  refused.path = QString::fromLatin1(IPaymentService::kPayPath);
  refused.count = 1;
  refused.status = 500;
  refused.after = 1;  // the first pay goes through; the second is refused
  simulator.addFault(refused);
  dialogs.answer(QStringLiteral("Message"), QVariant());
  confirmPayment(*selection);
  // Waits for the message and for the selection to become idle; the paid flags are read only after
  // both.
  ASSERT_TRUE(pumpUntil([&] { return opened("Message") == 1 && !selection->busy(); }));
  EXPECT_TRUE(selection->split().isPaid(0));
  EXPECT_FALSE(selection->split().isPaid(1));
  // The refused request must not leave a payment behind, so only the first method's row exists.
  EXPECT_EQ(storedPayments(), 1);
  const QVariantMap cashRow = selection->rows().at(0).toMap();
  EXPECT_TRUE(cashRow.value(QStringLiteral("paidText")).toString().contains(QStringLiteral("ชำระแล้ว"))) << cashRow.keys().join(",").toStdString();

  dialogs.answer(QStringLiteral("Message"), QVariant(), DismissReason::Ok);  // leave the rest outstanding
  // Skipping ends the payment with the second half open: 250.00 - 125.00 paid leaves 125.00, which
  // the summary receives as outstanding.
  selection->skip();
  ASSERT_TRUE(pumpUntil([this] { return issuing->done(); }));
  issuing->wait();
  EXPECT_EQ(storedPayments(), 1) << "paid once";
  const QVariantMap a = summary();
  EXPECT_DOUBLE_EQ(a.value(QStringLiteral("paymentOutstandingAmount")).toDouble(), 125.0);
  EXPECT_EQ(a.value(QStringLiteral("paymentMethodIds")).toList(), QVariantList{qint64(1)});
}

// The bill changed on the platform after it was issued here: its "updatedAt" no longer matches, the pay is
// refused with the platform's reason and nothing is paid.
TEST_F(ManualSubmission, APayOfABillChangedMeanwhileIsRefused) {
  enablePayments();
  twoLines();
  confirmWith();
  PaymentSelection* selection = issueToPayment();
  ASSERT_TRUE(selection);
  // Done while the payment dialog is open, so the bill on this side still carries the older stamp
  // when it is confirmed.
  simulator.storage().execute("UPDATE sim_bills SET updated_at = updated_at + 1");
  selection->toggle(0);
  dialogs.answer(QStringLiteral("Message"), QVariant());
  confirmPayment(*selection);
  ASSERT_TRUE(pumpUntil([&] { return opened("Message") == 1 && !selection->busy(); }));
  EXPECT_EQ(storedPayments(), 0);
  ASSERT_EQ(messages().size(), 1);
  EXPECT_NE(messages().front(), LocalizationService::local().txtPaymentOutcomeUnknown()) << "a refusal, not an unknown outcome";
  EXPECT_FALSE(selection->split().isPaid(0));
  selection->skip();
  ASSERT_TRUE(pumpUntil([this] { return issuing->done(); }));
  issuing->wait();
  // After a skip with nothing paid, the summary opens without a payment method id.
  EXPECT_FALSE(summary().contains(QStringLiteral("paymentMethodId")));
}

// ---- held bills ----------------------------------------------------------------------------------------

class ManualHeldBills : public ManualSubmission {
 protected:
  // Builds a held copy with one line. The code follows the id, as in HB-1002 for 1002, which the
  // reconciliation rows rely on.
  static ReportVault held(qint64 id, const char* weighType = "MANUAL") {
    ReportVault r;
    r.id = id;
    r.code = QStringLiteral("HB-%1").arg(id);
    r.weighingType = QString::fromLatin1(weighType);
    r.reportType = QStringLiteral("BUY");
    WeighingVault line;
    // Ten times the record's id, so lines of different records never share an id here: 1001 gives
    // 10010 and 1002 gives 10020.
    line.id = id * 10;
    line.transactionItemId = id * 10;
    r.weighingVault = std::vector<WeighingVault>{line};
    return r;
  }
  // Manual copies get ids from 1001 and the others from 2001, so the two groups cannot overwrite
  // each other in the map.
  void holdRecords(int manual, int other = 0) {
    for (int i = 1; i <= manual; ++i) vault.records[1000 + i] = held(1000 + i);
    for (int i = 1; i <= other; ++i) vault.records[2000 + i] = held(2000 + i, "ONE_TIME");
  }
  void reload() {
    closePage();
    Running<bool> running([](WeighingManualProductSearchController& b) -> QCoro::Task<bool> {
      auto reloading = b.refreshHoldBillList();
      co_await reloading;
      co_return true;
    }(bill));
    running.wait();
  }
  // Runs `task` to its end while the fake clock moves (the switch's dialog second, the hold's pause).
  void runToEnd(QCoro::Task<> task) {
    // An item page may still be open after a save, so it is closed before the task runs.
    closePage();
    // The task is moved in as a parameter, so it lives in the wrapper's coroutine frame until it
    // has ended.
    Running<bool> running([](QCoro::Task<> t) -> QCoro::Task<bool> {
      co_await t;
      co_return true;
    }(std::move(task)));
    EXPECT_TRUE(pumpUntil([&] { return running.done(); }));
    running.wait();
  }
  // Gives the controller's answer to whether the page may be left. The question has to be scripted
  // beforehand where one is expected.
  bool leave() {
    closePage();
    Running<bool> running([](WeighingManualProductSearchController& b) -> QCoro::Task<bool> {
      auto asking = b.confirmRemovingTransactionOnExitingPage();
      co_return co_await asking;
    }(bill));
    EXPECT_TRUE(pumpUntil([&] { return running.done(); }));
    return running.wait();
  }
  // Keeps overwriting the result, so it returns the latest opening, unlike openedWith(), which
  // returns the first.
  QVariantMap lastOpened(const char* name) const {
    QVariantMap found;
    for (const auto& o : dialogs.opened())
      if (o.name == QLatin1String(name)) found = o.arguments;
    return found;
  }
  // The platform cancels of a bill (any bill without an id given).
  qsizetype cancels(std::optional<qint64> id = std::nullopt) const {
    // Without an id the prefix alone is matched, which counts the cancels of all bills; with an id
    // the whole path must be equal.
    const QString prefix = QStringLiteral("/kivra/weighing/backTransaction/");
    qsizetype n = 0;
    for (const sim::Request& r : simulator.journal())
      n += r.method == "DELETE" && (id ? r.path == prefix + QString::number(*id) : r.path.startsWith(prefix));
    return n;
  }
  // The flag and the dismiss reason are scripted together so that they never contradict each
  // other.
  void answerConfirm(bool confirmed) {
    dialogs.answer(QStringLiteral("CustomConfirm"), QVariantMap{{QStringLiteral("confirmed"), confirmed}},
                   confirmed ? DismissReason::Ok : DismissReason::Cancel);
  }
  void hold() {
    closePage();
    Running<bool> running([](WeighingManualProductSearchController& b) -> QCoro::Task<bool> {
      // Starts the hold process directly, without going through the button or its enabled state.
      auto holding = b._onHoldBillProcess();
      co_await holding;
      co_return true;
    }(bill));
    EXPECT_TRUE(pumpUntil([&] { return running.done(); }));
    running.wait();
  }
};

TEST_F(ManualHeldBills, TheLimitCountsTheHeldRecordsNineAndTen) {
  // Nine and ten sit on either side of the limit: the flag is false at 9 and true at 10. The vault
  // is cleared first so the counts do not add up across rounds.
  for (const int count : {9, 10}) {
    vault.records.clear();
    holdRecords(count);
    reload();
    EXPECT_EQ(bill.holdBillReports().size(), count);
    EXPECT_EQ(bill.isMaximumBillHold(), count == 10) << count;
    EXPECT_TRUE(bill.isHoldBillButtonVisible());
  }
  save(material(1), QStringLiteral("20"));
  closePage();
  EXPECT_FALSE(bill.holdThisBillButtonEnabled()) << "ten held: blocked, the bill on screen among them";
  dialogs.answer(QStringLiteral("CustomConfirm"), QVariantMap{{QStringLiteral("confirmed"), true}}, DismissReason::Ok);
  // Pressing while the button is disabled still opens a dialog, and its text names the limit.
  bill.pressHoldThisBill();
  ASSERT_TRUE(QTest::qWaitFor([this] { return opened("CustomConfirm") == 1; }, 2000));
  EXPECT_EQ(openedWith("CustomConfirm").value(QStringLiteral("message")).toString(), QStringLiteral("สามารถพักบิลได้ไม่เกิน 10 บิล!"));
}

// Which copies stay after a reload: a fresh list keeps only the codes it names, a failed one keeps all;
// copies of other weigh types are never touched.
struct ReconcileCase {
  const char* name;
  bool fetched;
  QList<QString> codes;
  int listed;
  // Manual copies still in the vault after the reload, counted separately from what the list
  // shows.
  int manualLeft;
};
void PrintTo(const ReconcileCase& c, std::ostream* os) { *os << c.name; }

class HeldReconciliation : public ManualHeldBills, public ::testing::WithParamInterface<ReconcileCase> {};

TEST_P(HeldReconciliation, KeepsWhatTheListNames) {
  const ReconcileCase& c = GetParam();
  // Three manual copies and two of another weigh type, so that a clean-up which ignored the type
  // would be caught.
  holdRecords(3, 2);
  shop.holdCodesFetched = c.fetched;
  shop.holdCodes = c.codes;
  reload();
  EXPECT_EQ(bill.holdBillReports().size(), c.listed);
  EXPECT_EQ(bill.visibleHoldBillReports().size(), c.listed);
  int manual = 0, other = 0;
  // The conditional picks one of the two counters as an lvalue, and the addition goes to that one.
  for (const auto& [key, record] : vault.records) (record.weighingType == QStringLiteral("MANUAL") ? manual : other) += 1;
  EXPECT_EQ(manual, c.manualLeft);
  EXPECT_EQ(other, 2) << "other weigh types untouched";
  EXPECT_EQ(bill.isHoldBillButtonVisible(), c.listed > 0);
}

// An empty list that was fetched removes all three copies, while the same empty list from a failed
// fetch keeps them. The fetched flag makes that difference, not the number of codes.
INSTANTIATE_TEST_SUITE_P(
    Lists, HeldReconciliation,
    ::testing::Values(ReconcileCase{"NoCodesDeletesEveryManualCopy", true, {}, 0, 0},
                      ReconcileCase{"OneCodeKeepsOne", true, {QStringLiteral("HB-1002")}, 1, 1},
                      ReconcileCase{"AFailedListKeepsAndShowsAll", false, {}, 3, 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ManualHeldBills, AHoldStoresTheBillAndStartsAFreshBuyBillAFailedOneKeepsTheSale) {
  save(material(1), QStringLiteral("20"));
  closePage();
  const qint64 billId = bill.currentReport().id.value_or(-1);
  bill.currentReport().reportType = QStringLiteral("SELL");
  bill.onToggleSellingMode();
  ASSERT_TRUE(bill.isSellingMode());
  const bool selling = true;
  // The writes fail first, to show that the bill is put aside only once its copy is stored.
  vault.failWrites = true;
  dialogs.answer(QStringLiteral("CustomConfirm"), QVariantMap{{QStringLiteral("confirmed"), true}}, DismissReason::Ok);
  hold();
  EXPECT_EQ(bill.itemCount(), 1) << "a failed hold keeps the bill";
  EXPECT_EQ(bill.isSellingMode(), selling) << "and its buy/sell mode";
  EXPECT_FALSE(bill.isClosingPagePrevented());
  EXPECT_FALSE(bill.isLoading());

  vault.failWrites = false;
  // Empties the vault, so the copy found below can only have been written by the second hold.
  vault.records.clear();
  Customer customer;
  customer.id = 2;
  customer.name = QStringLiteral("นางสาวมาลี ขายดี");
  bill.setSelectedCustomer(customer);
  dialogs.answer(QStringLiteral("CustomConfirm"), QVariantMap{{QStringLiteral("confirmed"), true}}, DismissReason::Ok);
  hold();
  ASSERT_EQ(vault.records.count(billId), 1u);
  // The customer was chosen after the line was saved, so the hold must store the bill as it stands
  // now.
  EXPECT_EQ(vault.records.at(billId).customerVault->name, QStringLiteral("นางสาวมาลี ขายดี"));
  EXPECT_EQ(bill.itemCount(), 0);
  EXPECT_FALSE(bill.isSellingMode());
  EXPECT_EQ(bill.currentReport().reportType, QStringLiteral("BUY"));
  EXPECT_TRUE(bill.customerName().isEmpty());
  EXPECT_FALSE(bill.isClosingPagePrevented());
}

// The bill on screen (B) is held as it stands and the picked one (A, a sale) is rebuilt from its copy:
// its lines in stored order with new request ids, the inspector's values for the line under QC only.
TEST_F(ManualHeldBills, ASwitchHoldsTheBillOnScreenAndRebuildsThePickedOneWithItsQc) {
  save(material(1), QStringLiteral("20"));
  save(material(2), QStringLiteral("5"));
  closePage();
  const qint64 a = bill.currentReport().id.value_or(-1);
  ASSERT_EQ(vault.records.count(a), 1u) << "the backup copy of bill A";
  // The stored copy is changed in the vault and not on screen, so the sale mode and the customer
  // seen later must come from rebuilding it.
  ReportVault& copyA = vault.records.at(a);
  copyA.reportType = QStringLiteral("SELL");
  CustomerVault seller;
  seller.id = 7;
  seller.name = QStringLiteral("นายสมศักดิ์ ขายเก่ง");
  copyA.customerVault = seller;
  ASSERT_EQ(copyA.weighingVault->size(), 2u);
  const qint64 underQc = copyA.weighingVault->at(0).transactionItemId.value_or(-1);
  (*copyA.weighingVault)[0].qcStatus = QStringLiteral("PENDING");
  (*copyA.weighingVault)[1].qcStatus = QStringLiteral("NOT_REQUIRED");
  recordQc(underQc, "REJECT", "ชื้น");
  // Written to the platform's line and not to the held copy, so a deduction on the rebuilt line
  // can only have been read from the platform.
  simulator.storage().execute("UPDATE sim_bill_lines SET deduct_name = 'น้ำ', deduct_volume = 1.5 WHERE id = ?", {underQc});

  // A new bill B of one line, then the list read again: A and B are held.
  bill.setCurrentReport(Report{});
  save(material(3), QStringLiteral("7"));
  closePage();
  const qint64 b = bill.currentReport().id.value_or(-1);
  ASSERT_NE(a, b);
  reload();
  ASSERT_EQ(bill.holdBillReports().size(), 2);
  // The count before the switch; it has to grow, which shows that bill B was written again instead
  // of relying on its earlier copy.
  const int savesBefore = vault.saves;
  dialogs.answer(QStringLiteral("SwitchingBill"), QVariant());
  runToEnd(bill.onSelectedBillItem(vault.records.at(a)));

  EXPECT_EQ(opened("CustomConfirm"), 0) << "below the limit: no question";
  EXPECT_EQ(lastOpened("SwitchingBill").value(QStringLiteral("ofText")).toString(), QStringLiteral("ของ นายสมศักดิ์ ขายเก่ง"));
  EXPECT_GT(vault.saves, savesBefore) << "bill B held first";
  ASSERT_EQ(vault.records.count(b), 1u);
  EXPECT_EQ(vault.records.at(b).weighingVault->size(), 1u);
  EXPECT_EQ(bill.currentReport().id, a);
  ASSERT_EQ(bill.itemCount(), 2);
  const auto& lines = *bill.currentReport().weighing;
  EXPECT_EQ(lines[0]->transactionItemId, underQc) << "stored order";
  // Both lines need a request id of their own, present and different, so that their later saves
  // are not taken for one another.
  EXPECT_NE(lines[0]->clientRequestId, lines[1]->clientRequestId);
  EXPECT_FALSE(lines[0]->clientRequestId.isEmpty());
  EXPECT_EQ(lines[0]->qcResultStatus, QStringLiteral("REJECT"));
  EXPECT_EQ(lines[0]->qcComment, QStringLiteral("ชื้น"));
  EXPECT_EQ(lines[0]->deductName, QStringLiteral("น้ำ"));
  EXPECT_DOUBLE_EQ(lines[0]->deductVolume.value_or(0), 1.5);
  EXPECT_FALSE(lines[1]->qcResultStatus.has_value()) << "a line not under QC keeps its stored values";
  EXPECT_EQ(bill.customerName(), QStringLiteral("นายสมศักดิ์ ขายเก่ง"));
  EXPECT_TRUE(bill.isSellingMode()) << "the picked bill's mode";
  EXPECT_TRUE(bill.isBillStarted());
  EXPECT_FALSE(bill.isClosingPagePrevented());

  // The bill on screen picked again: nothing.
  const int switches = opened("SwitchingBill");
  // Picking the bill already on screen must not open the switching dialog again.
  runToEnd(bill.onSelectedBillItem(vault.records.at(a)));
  EXPECT_EQ(opened("SwitchingBill"), switches);
}

// Ten held bills and a bill on screen that is not one of them: the limit question. "ชั่งต่อ" keeps the bill
// with its own buy mode; a refused cancel shows the platform's reason and keeps it too; "ยืนยัน" cancels it on
// the platform, then switches.
TEST_F(ManualHeldBills, AtTheLimitANewBillIsCancelledOnlyAfterTheQuestion) {
  save(material(1), QStringLiteral("20"));
  closePage();
  const qint64 onScreen = bill.currentReport().id.value_or(-1);
  vault.records.clear();  // its backup copy gone: the bill on screen is not among the ten
  holdRecords(10);
  // The picked bill is a sale and the one on screen is a purchase, so a mode taken over too early
  // would be visible after a declined question.
  vault.records.at(1001).reportType = QStringLiteral("SELL");
  reload();
  ASSERT_TRUE(bill.isMaximumBillHold());
  // Copied by value, so the three attempts below work from the same record whatever happens in the
  // vault.
  const ReportVault picked = vault.records.at(1001);

  answerConfirm(false);
  runToEnd(bill.onSelectedBillItem(picked));
  EXPECT_TRUE(lastOpened("CustomConfirm").value(QStringLiteral("message")).toString().startsWith(
      QStringLiteral("ไม่สามารถพักบิลเพิ่มได้ (สูงสุด 10 บิล)")));
  EXPECT_EQ(bill.currentReport().id, onScreen);
  EXPECT_FALSE(bill.isSellingMode()) << "the bill on screen keeps its own mode";
  EXPECT_FALSE(bill.isClosingPagePrevented()) << "the page may close again";
  EXPECT_EQ(cancels(), 0);

  // Makes the platform refuse the cancel, which is reached only after the question is confirmed.
  // The switch has to stop there, with the bill on screen untouched.
  simulator.addFault(fault(sim::Fault::Kind::Status, "DELETE", "/kivra/weighing/backTransaction/*", 1, 500, "ยกเลิกบิลไม่ได้"));
  answerConfirm(true);
  dialogs.answer(QStringLiteral("Message"), QVariant());
  runToEnd(bill.onSelectedBillItem(picked));
  EXPECT_TRUE(messages().contains(QStringLiteral("ยกเลิกบิลไม่ได้"))) << messages().join(u'|').toStdString();
  EXPECT_EQ(bill.currentReport().id, onScreen);
  EXPECT_FALSE(bill.isSellingMode());

  answerConfirm(true);
  runToEnd(bill.onSelectedBillItem(picked));
  // Both requests are in the journal, since a refused call is recorded too; no bill is left
  // undeleted after the second.
  EXPECT_EQ(cancels(onScreen), 2) << "the refused one and this one";
  EXPECT_EQ(rows("SELECT id FROM sim_bills WHERE deleted = 0").size(), 0u) << "cancelled on the platform";
  EXPECT_EQ(bill.currentReport().id, 1001);
  EXPECT_TRUE(bill.isSellingMode());
  // The held record was built with one line, so the rebuilt bill has one.
  EXPECT_EQ(bill.itemCount(), 1);
}

// A queue whose removal fails (its database refuses the write).
class RefusingQueue final : public RecordingOfflineStore {
 public:
  // Notes the id before refusing, so the case can show that the removal was attempted and not
  // skipped.
  QCoro::Task<bool> removeTransaction(qint64 id) override {
    removed << id;
    co_return false;
  }
};

// The queue's removal refused: the switch stops with the bill still queued.
TEST_F(ManualHeldBills, ABillTheQueueStillHoldsIsNotLeftBehind) {
  // The test keeps its own pointer to the queue and the lambda shares it, so what was removed can
  // still be read after the controller has used it.
  auto queue = std::make_shared<RefusingQueue>();
  ManualBillSavingServices saving{&service, &vault, &dialogs};
  saving.offlineStore = [queue]() -> std::shared_ptr<IOfflineFunctionalitiesRepository> { return queue; };
  bill.setSavingServices(std::move(saving));
  bill.currentReport().id = 987654;
  Running<bool> removing([](WeighingManualProductSearchController& b) -> QCoro::Task<bool> {
    // Calls the removal step alone, so that its false result can be read directly; the switch
    // depends on that answer to stop.
    auto r = b._doRemovingTransaction();
    co_return co_await r;
  }(bill));
  EXPECT_TRUE(pumpUntil([&] { return removing.done(); }));
  EXPECT_FALSE(removing.wait());
  EXPECT_EQ(queue->removed, QList<qint64>{987654});
  EXPECT_EQ(bill.currentReport().id, 987654) << "the bill keeps its id";
  EXPECT_FALSE(bill.isLoading());
}

TEST_F(ManualHeldBills, LeavingAsksForABillWithLinesAndNotWhileAHoldRuns) {
  save(material(1), QStringLiteral("20"));
  closePage();
  // Put in place so that its removal together with the page can be seen at the end.
  overrides.put(1, true, true, 9.0);
  // Saving the item already went back once, so the count is taken as a baseline instead of zero.
  const int saved = backs();
  answerConfirm(false);
  EXPECT_FALSE(leave());
  EXPECT_EQ(backs(), saved) << "cancelled: the page stays";
  EXPECT_EQ(lastOpened("CustomConfirm").value(QStringLiteral("message")).toString(),
            QStringLiteral("คุณต้องการออกจากหน้าจดน้ำหนักใช่หรือไม่ ?"));
  EXPECT_FALSE(bill.isClosingPagePrevented());

  // The sheet open (a hold or a switch may start from it): refused without a question.
  ASSERT_TRUE(bill.heldBills()->openPanel());
  const int asked = opened("CustomConfirm");
  // No answer is scripted for this attempt, because it must be refused before any dialog opens.
  EXPECT_FALSE(leave());
  EXPECT_EQ(opened("CustomConfirm"), asked);
  bill.heldBills()->panelClosed();

  const int before = backs();  // the item page's own back after its save
  answerConfirm(true);
  runToEnd(bill.leavePage());
  EXPECT_EQ(backs(), before + 1);
  EXPECT_FALSE(overrides.list) << "the price overrides go with the page";
  EXPECT_EQ(rows("SELECT id FROM sim_bills WHERE deleted = 0").size(), 1u) << "a saved bill stays on the platform";
}

TEST_F(ManualHeldBills, LeavingABillWithoutLinesAsksNothing) {
  // No answer is scripted, because a bill without lines has to go straight back.
  runToEnd(bill.leavePage());
  EXPECT_EQ(opened("CustomConfirm"), 0);
  EXPECT_EQ(backs(), 1);
}

TEST_F(ManualHeldBills, LeavingAQueuedBillTakesItOutOfTheQueueOnlyWhenConfirmed) {
  // Offline mode comes first, so the saved line is one queued transaction instead of a bill on the
  // platform.
  enableOffline();
  save(material(1), QStringLiteral("20"));
  closePage();
  ASSERT_EQ(offline->transactionCount(), 1);
  answerConfirm(false);
  EXPECT_FALSE(leave());
  EXPECT_EQ(offline->transactionCount(), 1) << "cancelled: still queued";
  // Unlike a bill saved on the platform, which stays there, a queued one is taken out when leaving
  // is confirmed: the count goes from 1 to 0.
  answerConfirm(true);
  EXPECT_TRUE(leave());
  EXPECT_EQ(offline->transactionCount(), 0);
}

}  // namespace
}  // namespace vantora::test::manual_saving
