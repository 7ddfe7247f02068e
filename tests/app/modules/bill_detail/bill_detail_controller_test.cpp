// The receipt text editor over the simulator: a tile loads its weigh type's four texts and opens the editor
// (cleared when it closes), a save sends the other type's texts as loaded, and each fault of the two calls
// ends as the user must see it with nothing lost or doubled in the simulator's store.
#include "app/core/async.h"
#include "app/core/clock.h"
#include "app/core/dependencies.h"
#include "app/middleware/api/api_client.h"
#include "app/middleware/api/task_runner.h"
#include "app/modules/bill_detail/controllers/bill_detail_controller.h"
#include "app/modules/bill_detail/services/bill_detail_service.h"
#include "support/controller_run.h"
#include "support/fake_dialogs.h"
#include "support/fake_shop_session.h"
#include "support/fixed_token_source.h"
#include "support/recording_navigator.h"
#include "support/simulator_fixture.h"

#include <QTest>
#include <nlohmann/json.hpp>

namespace vantora::test {
namespace {

using Kind = RecordingNavigator::Kind;
// The two paths serve twice, to plan a fault on a call and to look the call up in the journal.
const QString kGet = QStringLiteral("/kivra/bill/getBillSetting");
const QString kEdit = QStringLiteral("/kivra/bill/updateBillSetting");

// The app's navigator as the editor sees it: the editor stays open until the test closes it (by the clock).
class EditorNavigator : public INavigator {
 public:
  // Fake milliseconds for which an opened route stays pending. Advancing the test's clock by this
  // amount ends the wait.
  static constexpr qint64 kOpenMs = 60000;
  explicit EditorNavigator(RecordingNavigator& recorder) : r_(recorder) {}
  // The recorder notes the route first, so a test can see the editor as opened while this task
  // still waits. The sleep then runs on the app's clock and holds up whoever awaits the route,
  // until the test advances the fake clock. The empty result stands for an editor closed without
  // an answer.
  QCoro::Task<QVariant> toNamed(const QString& name, const QVariant& arguments = {}) override {
    auto recording = r_.toNamed(name, arguments);
    co_await recording;
    co_await sleepFor(kOpenMs);
    co_return QVariant();
  }
  void push(const QString& name, const QVariant& arguments = {}) override { r_.push(name, arguments); }
  void replace(const QString& name, const QVariant& arguments = {}) override { r_.replace(name, arguments); }
  void replaceAll(const QString& name, const QVariant& arguments = {}) override { r_.replaceAll(name, arguments); }
  // Recorded and nothing more: going back does not end the sleep in toNamed. That is why a test
  // can check the Back of a save first and the clearing of the texts afterwards.
  void back(const QVariant& result = {}) override { r_.back(result); }
  void popUntil(const QStringList& names) override { r_.popUntil(names); }
  void removeUntilAndPush(const QStringList& names, const QString& name, const QVariant& arguments = {}) override {
    r_.removeUntilAndPush(names, name, arguments);
  }
  bool hasRoute(const QString& name) const override { return r_.hasRoute(name); }
  QVariant arguments() const override { return r_.arguments(); }
  QString currentRoute() const override { return r_.currentRoute(); }
  QStringList stack() const override { return r_.stack(); }

 private:
  RecordingNavigator& r_;
};

class BillTexts : public SimulatorFixture {
 protected:
  // The branch is set in two places: as the shared client's default and in the shop session the
  // controller is given. They agree here, and some tests change the session's to see which one a
  // call follows.
  void SetUp() override {
    SimulatorFixture::SetUp();
    ApiClient::instance().setBaseUrl(baseUrl());
    ApiClient::instance().setBranchId(1);  // as the home sets it
    tokens.token = demoToken();
    home.branchId = 1;
  }
  void TearDown() override {
    // The container with the controller goes first, while the simulator, the client's settings and
    // the fakes it uses are still there.
    deps.reset();
    ApiClient::instance().unsetAuthorization();
    ApiClient::instance().unsetBranchId();
    SimulatorFixture::TearDown();
  }
  // Builds the controller in a fresh container, which replaces one from an earlier open(). The
  // reference is good until the next open() or until TearDown empties `deps`.
  BillDetailController& open() {
    return *deps.emplace().put(new BillDetailController(service, home, dialogs, editor));
  }
  // Plans `count` failures for requests to `path`. The status matters for the Status kind, so rows
  // of other kinds leave it at 0.
  void fault(const QString& path, sim::Fault::Kind kind, int status = 0, int count = 1) {
    sim::Fault f;
    f.kind = kind;
    f.path = path;
    f.status = status;
    f.count = count;
    f.message = QStringLiteral("planned failure");
    sim().addFault(f);
  }
  // Counts settings whose stored body contains `text`. It goes into a LIKE pattern, where % and _
  // are wildcards, so the text should hold neither. A query without a result gives -1, which
  // matches none of the counts the tests expect.
  qint64 rowsHolding(const QString& text) {
    return sim().storage().queryInteger("SELECT COUNT(*) FROM bill_settings WHERE body LIKE ?",
                                        {QStringLiteral("%") + text + QStringLiteral("%")}).value_or(-1);
  }
  qint64 rows() { return sim().storage().queryInteger("SELECT COUNT(*) FROM bill_settings").value_or(-1); }
  // Opens the editor of menu entry `index` and waits until it is on its way (or refused).
  void tap(BillDetailController& c, int index) {
    c.openWeighType(index);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !c.isLoading(); }, 10000));
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
  }
  ScopedFakeClock clock;
  FixedTokenSource tokens;
  BillDetailService service{tokens, ApiClient::instance()};
  FakeShopSession home;
  FakeDialogs dialogs;
  RecordingNavigator navigator;
  // The controller gets this wrapper, while the checks read `navigator`, the recorder behind it.
  EditorNavigator editor{navigator};
  // Declared last, so it is destroyed first even without TearDown: the controller inside refers to
  // the members above.
  std::optional<Dependencies> deps;
};

TEST_F(BillTexts, ATileLoadsItsTypesTextsAndTheEditorsSaveKeepsTheOtherType) {
  BillDetailController& c = open();
  ASSERT_EQ(c.menu().size(), 2);
  EXPECT_EQ(c.menu()[1].toMap().value("name").toString(), QStringLiteral("ชั่งเข้าออก"));
  // Read through the service before the editor opens, so the expected texts come from the store
  // and are not repeated here.
  const BillSetting before = await(service.getBillSetting(1)).value();

  // Entry 1 is the weigh-in-and-out type, so the editor must show the InOut texts and leave the
  // OneTime ones alone.
  tap(c, 1);
  ASSERT_EQ(navigator.routesOf(Kind::ToNamed), QStringList{QStringLiteral("/bill-detail-setting")});
  EXPECT_EQ(c.weighTitle(), QStringLiteral("ชั่งเข้า"));
  EXPECT_EQ(c.labels(), (QStringList{"หัวบิลชั่งเข้า (ซื้อ)", "ท้ายบิลชั่งเข้า (ซื้อ)", "หัวบิลชั่งเข้า (ขาย)", "ท้ายชั่งเข้า (ขาย)"}));
  EXPECT_EQ(c.topBillBuyer(), before.topBillInOutBuyer.value_or(QString()));
  EXPECT_EQ(c.topBillSeller(), before.topBillInOutSeller.value_or(QString()));
  EXPECT_TRUE(c.isValid());
  EXPECT_EQ(sim().journalFor(kGet).last().header("branchId"), "1");

  c.setTopBillBuyer(QString(60, QLatin1Char('a')));
  // The setter cuts the text: of 60 letters, 50 stay. The footer below is limited by lines
  // instead, and its sixth line goes.
  EXPECT_EQ(c.topBillBuyer().size(), 50) << "a header stops at 50";
  c.setBottomBillSeller(QStringLiteral("1\n2\n3\n4\n5\n6"));
  EXPECT_EQ(c.bottomBillSeller(), QStringLiteral("1\n2\n3\n4\n5")) << "a footer keeps five lines";
  c.setTopBillSeller(QString());
  EXPECT_FALSE(c.isValid());
  // Index 2 is the third label, and the message repeats that label after its request to fill it
  // in.
  EXPECT_EQ(c.headerError(2, true, c.topBillSeller()), QStringLiteral("กรุณาระบุหัวบิลชั่งเข้า (ขาย)"));
  // The submit checks the texts itself and ends without a call, so it does not depend on a
  // disabled button.
  runTask(c, c.submitUpdateBillSetting());
  EXPECT_TRUE(sim().journalFor(kEdit).isEmpty()) << "nothing is sent while a header is empty";
  c.setTopBillSeller(QStringLiteral(" "));
  EXPECT_TRUE(c.isValid()) << "a single space counts";

  runTask(c, c.submitUpdateBillSetting());
  ASSERT_EQ(sim().journalFor(kEdit).size(), 1);
  const Json sent = *sim().journalFor(kEdit).last().json();
  // The space arrives as typed: it is neither trimmed nor turned into null.
  EXPECT_EQ(sent["topBillInOutSeller"], " ");
  EXPECT_EQ(sent["bottomBillInOutSeller"], "1\n2\n3\n4\n5");
  // The save sends the whole record. The controller therefore has to keep what it loaded and
  // replace just the four texts being edited, or the other type's texts and the copy setting would
  // be lost.
  EXPECT_EQ(sent["topBillOneTimeBuyer"], before.topBillOneTimeBuyer->toStdString()) << "the one-time texts go as loaded";
  EXPECT_EQ(sent["bottomBillOneTimeSeller"], before.bottomBillOneTimeSeller->toStdString());
  EXPECT_EQ(sent["countPrint"], "PLUS_COPY");
  EXPECT_EQ(navigator.count(Kind::Back), 1);
  EXPECT_TRUE(dialogs.opened().empty());
  // The Back above was only recorded. This ends the wait in toNamed, and the controller goes on to
  // clear its texts.
  clock->advance(EditorNavigator::kOpenMs);
  EXPECT_TRUE(c.topBillBuyer().isEmpty()) << "the editor's close clears the texts";
  EXPECT_FALSE(c.isValid());
}

TEST_F(BillTexts, WithoutABranchTheLoadAsksForBranchMinusOneOnThatRequestOnly) {
  // The session loses its branch while the client's default stays 1, so the header shows which of
  // the two the load uses.
  home.branchId.reset();
  BillDetailController& c = open();
  tap(c, 0);
  EXPECT_EQ(sim().journalFor(kGet).last().header("branchId"), "-1");
  // The next call without a branch of its own carries the home's.
  (void)await(service.editBillSetting(BillSetting{}));
  ASSERT_FALSE(sim().journalFor(kEdit).isEmpty());
  EXPECT_EQ(sim().journalFor(kEdit).last().header("branchId"), "1") << "the shared client keeps the home's branch";
}

struct LoadFault {
  const char* name;
  sim::Fault::Kind kind;
  int status;
  int count;
  // Whether the fault shows the message about the connection. The other faults leave the user on
  // the menu without a dialog.
  bool noConnectionMessage;
};
void PrintTo(const LoadFault& c, std::ostream* os) { *os << c.name; }

// BillTexts already brings the GoogleTest base class, so the parameter comes through
// WithParamInterface. TestWithParam would bring that base in a second time.
class LoadFaults : public BillTexts, public ::testing::WithParamInterface<LoadFault> {};

TEST_P(LoadFaults, LeaveTheUserOnTheMenu) {
  const LoadFault& p = GetParam();
  fault(kGet, p.kind, p.status, p.count);
  // Prepared for the dialog the dropped connection opens, so that its wait can end. In the other
  // rows no dialog asks for it.
  dialogs.answer(QStringLiteral("Message"), true);
  BillDetailController& c = open();
  tap(c, 0);
  EXPECT_TRUE(navigator.routesOf(Kind::ToNamed).isEmpty()) << "the editor does not open";
  EXPECT_EQ(dialogs.opened().size(), p.noConnectionMessage ? 1u : 0u);
  if (p.noConnectionMessage)
    EXPECT_EQ(dialogs.opened().front().arguments.value("message").toString(), BillDetailController::kNoAnswer);
}

// The drop is planned twice because the client sends a request again when the connection closes
// without an answer. With a count of 1 the second try would load the setting and open the editor.
INSTANTIATE_TEST_SUITE_P(Cases, LoadFaults,
                         ::testing::Values(LoadFault{"CutShortBody", sim::Fault::Kind::Malformed, 0, 1, false},
                                           LoadFault{"EmptyBody", sim::Fault::Kind::Empty, 0, 1, false},
                                           LoadFault{"ErrorStatus", sim::Fault::Kind::Status, 500, 1, false},
                                           LoadFault{"Dropped", sim::Fault::Kind::Drop, 0, 2, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BillTexts, ABranchWithoutASettingOpensNoEditor) {
  home.branchId = 2;
  // Just the session's branch changes, and the client's default remains 1. The load must follow
  // the session, or it would find branch 1's setting and open the editor.
  BillDetailController& c = open();
  tap(c, 0);
  EXPECT_TRUE(navigator.routesOf(Kind::ToNamed).isEmpty());
  EXPECT_TRUE(dialogs.opened().empty());
}

struct SaveFault {
  const char* name;
  sim::Fault::Kind kind;
  int status;
  int count;
  // A pointer to the controller's constant, not a copy. The table is built during static
  // initialization, when a string of another source file may not be constructed yet. Its address
  // can be taken then, and the text is read once the test runs.
  const QString* message;
};
void PrintTo(const SaveFault& c, std::ostream* os) { *os << c.name; }

class SaveFaults : public BillTexts, public ::testing::WithParamInterface<SaveFault> {};

TEST_P(SaveFaults, ShowTheirMessageKeepTheTextsAndARetryChangesOneRecord) {
  const SaveFault& p = GetParam();
  BillDetailController& c = open();
  tap(c, 0);
  ASSERT_EQ(navigator.routesOf(Kind::ToNamed).size(), 1);
  // The number of settings before the save, to tell an update from an insert at the end.
  const qint64 before = rows();
  const QString typed = QStringLiteral("หัวบิลใหม่ของร้าน");
  c.setTopBillBuyer(typed);
  // Planned after the editor has loaded and on the edit path, so the load goes through and the
  // first save meets the fault.
  fault(kEdit, p.kind, p.status, p.count);
  dialogs.answer(QStringLiteral("Message"), true);
  runTask(c, c.submitUpdateBillSetting());
  ASSERT_EQ(dialogs.opened().size(), 1u);
  EXPECT_EQ(dialogs.opened().front().arguments.value("message").toString(), *p.message);
  EXPECT_EQ(c.topBillBuyer(), typed) << "the typed texts stay";
  EXPECT_EQ(navigator.count(Kind::Back), 0);
  // The failed save stored nothing, so the retry below cannot double a change that had already
  // gone through.
  EXPECT_EQ(rowsHolding(typed), 0);

  // The planned failures are used up by now: one for the status, two for the drop with its resend.
  // The same submit, with nothing typed again, reaches the store.
  runTask(c, c.submitUpdateBillSetting());
  EXPECT_EQ(navigator.count(Kind::Back), 1);
  EXPECT_EQ(rowsHolding(typed), 1) << "one record changed";
  EXPECT_EQ(rows(), before) << "none added";
}

INSTANTIATE_TEST_SUITE_P(Cases, SaveFaults,
                         ::testing::Values(SaveFault{"Status500", sim::Fault::Kind::Status, 500, 1,
                                                     &BillDetailController::kSaveFailed},
                                           SaveFault{"Dropped", sim::Fault::Kind::Drop, 0, 2,
                                                     &BillDetailController::kNoAnswer}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantora::test
