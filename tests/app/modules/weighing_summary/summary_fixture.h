/*
 * Drives a summary controller from opening to closing without a real server, printer or user.
 * SetUp opens one store and puts three repositories on it, services() gathers these with the
 * fakes, and open() starts a controller on them. A print goes through the fake engine, which notes
 * the call and reports back by setting the host's print status from timers. Those timers run on
 * the fake clock, so nothing moves until a case calls advance() or waitFor(), which also pump Qt
 * events. TearDown closes the controller before the store's scope ends.
 */
#pragma once
// The bill summary's controller built with the real bill and weighing services against the simulator,
// the real receipt and printer stores over a test container, a fake home controller with the shared
// countdown, a scripted print engine, scripted dialogs and recorded navigation, all on the fake clock.
#include "app/core/clock.h"
#include "app/core/paths.h"
#include "app/middleware/api/api_client.h"
#include "app/middleware/api/task_runner.h"
#include "app/middleware/log/crash_report_service.h"
#include "app/modules/store_setting/services/bill_service.h"
#include "app/modules/weighing/services/weighing_service.h"
#include "app/modules/weighing_summary/controllers/weighing_summary_controller.h"
#include "app/shared/repositories/bill_settting_repository.h"
#include "app/shared/repositories/key_value_container.h"
#include "app/shared/repositories/printer_tools_repository.h"
#include "support/controller_run.h"
#include "support/fake_dialogs.h"
#include "support/recording_navigator.h"
#include "support/fixed_token_source.h"
#include "support/printer_test_support.h"
#include "support/simulator_fixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <memory>
#include <vector>

namespace vantora::test {

// The home controller's share: the shop, its receipt texts and payment methods, and the print status with
// the countdown as the home controller runs it (status 1 and 10 s; a tick a second; status 4 at the tick
// that finds 0).
class FakeSummaryHost final : public SummaryHost {
 public:
  // The default of 1 is the same branch that storeBill() writes its rows for.
  std::optional<qint64> branch_ = 1;
  bool offline = false;
  bool landscape = true;
  std::vector<Json> methods;  // the shop's payment methods as the server lists them
  ReportWeighType weighingType = ReportWeighType::MOCK;
  // Counts calls, not changes: setting the same type twice adds two.
  int weighingTypeSets = 0;
  int countdownStarts = 0;
  int countdownStops = 0;
  int oneTimeType = 0;
  int storedOneTimeType() const override { return oneTimeType; }
  QString headerPrefix = QStringLiteral("head ");

  std::optional<qint64> branchId() const override { return branch_; }
  std::optional<Branch> branchRecord;  // the shop's branch record (the PDF invoices read it)
  std::optional<Branch> branch() const override { return branchRecord; }
  bool isOfflineModeEnabled() const override { return offline; }
  bool isLandscapeImageEnabled() const override { return landscape; }
  bool paymentFeature = false;
  bool isPaymentFeatureEnabled() const override { return paymentFeature; }
  // Wraps a fresh copy of each entry on every call, so a case may change `methods` between two
  // opens and the next call shows it.
  std::vector<PaymentMethod> allPaymentMethods() const override {
    std::vector<PaymentMethod> out;
    for (const Json& m : methods) out.emplace_back(std::make_shared<const Json>(m));
    return out;
  }
  // The text spells out its inputs, so a receipt shows which types it was asked for: BUY and
  // ONE_TIME give "head BUY/ONE_TIME".
  std::optional<QString> billHeaderText(const QString& type, const QString& weighType) const override {
    return headerPrefix + type + QLatin1Char('/') + weighType;
  }
  std::optional<QString> billFooterText(const QString& type, const QString&) const override {
    return QStringLiteral("foot ") + type;
  }
  int printStatus() const override { return status_; }
  void setPrintStatus(int status) override {
    // Setting the present status again emits nothing, so a count of signals is a count of real
    // changes.
    if (status_ == status) return;
    status_ = status;
    emit printStateChanged();
  }
  int printCountdown() const override { return countdown_; }
  // Writes the status directly instead of through setPrintStatus(), so one signal covers both the
  // status and the countdown, and it is sent even when the status was 1 already. Assigning the new
  // timer drops the one before, so a restart does not leave two countdowns ticking.
  void startCountdown() override {
    ++countdownStarts;
    status_ = 1;
    countdown_ = 10;
    emit printStateChanged();
    timer_ = Clock::instance().startTimer(1000, [this] { tick(); }, this);
  }
  // Leaves the status and the remaining seconds as they are and emits nothing; the caller sets the
  // final status itself.
  void stopCountdown() override {
    ++countdownStops;
    timer_.reset();
  }
  void setWeighingType(ReportWeighType type) override {
    weighingType = type;
    ++weighingTypeSets;
  }

 private:
  void tick() {
    // This runs inside the callback of the timer held by `timer_`. Moving it to `fired_` keeps
    // that timer alive while `timer_` gets its successor below; assigning over it directly would
    // destroy the callback that is still running. The next tick replaces `fired_`, when the old
    // callback is long done.
    fired_ = std::move(timer_);
    // The check comes before the decrement, so 0 is shown for a full second: from 10, ten ticks
    // lead to 0 and the eleventh, 11 s after the start, sets status 4 and starts no further timer.
    if (countdown_ <= 0) {
      status_ = 4;
      emit printStateChanged();
      return;
    }
    --countdown_;
    emit printStateChanged();
    timer_ = Clock::instance().startTimer(1000, [this] { tick(); }, this);
  }
  int status_ = 1;
  int countdown_ = 0;
  std::unique_ptr<ClockTimer> timer_, fired_;
};

// One call to the fake engine with what it was given. `copyMode` is the mode last set before the
// call, and `atMs` is fake-clock time, so cases can compare moments exactly.
struct PrintCall {
  PrinterTool printer;
  QStringList receiptKeys;
  QStringList slipKeys;
  bool openCashDrawer = false;
  QString copyMode;
  qint64 atMs = 0;
};

// The engine as the summary drives it: status 1 at once, 2 after `connectMs`, then 3 (which stops the
// countdown) after `printMs`, as scripted.
class FakeReceiptPrinter final : public IReceiptPrinter {
 public:
  // NeverAnswers still reaches status 2 but never 3, so the countdown is left running. CannotBuild
  // throws before any status is set.
  enum class Outcome { Prints, NeverAnswers, CannotBuild };
  // `calls` and `outcome` are borrowed from the fixture and must outlive the printer. They are
  // pointers so that the calls stay readable after the printer is gone and a case can change the
  // outcome between prints.
  FakeReceiptPrinter(std::shared_ptr<SummaryHost> host, std::vector<PrintCall>* calls, Outcome* outcome)
      : host_(std::move(host)), calls_(calls), outcome_(outcome) {}

  QCoro::Task<void> print(PrinterTool printer, QStringList receiptKeys, QStringList slipKeys, bool openCashDrawer) override {
    // Recorded before the outcome is looked at, so a print that throws still counts as a call.
    calls_->push_back({printer, receiptKeys, slipKeys, openCashDrawer, copyMode_, Clock::instance().msecsSinceEpoch()});
    if (*outcome_ == Outcome::CannotBuild) throw std::runtime_error("no receipt area");
    host_->setPrintStatus(1);
    // Copied so that changing the fixture's outcome later does not alter a print already under
    // way.
    const Outcome outcome = *outcome_;
    timers_.push_back(Clock::instance().startTimer(connectMs, [this, outcome] {
      host_->setPrintStatus(2);
      if (outcome != Outcome::Prints) return;
      // Adding to `timers_` from inside a timer's callback may move the vector's storage, but the
      // timers sit behind unique_ptr and stay where they are, so the running one is not disturbed.
      timers_.push_back(Clock::instance().startTimer(printMs, [this] {
        host_->setPrintStatus(3);
        host_->stopCountdown();
      }, nullptr));
    }, nullptr));
    co_return;
  }
  void setCopyMode(const QString& countPrint) override { copyMode_ = countPrint; }

  // With the defaults a print is done 300 + 500 = 800 ms after the call, well inside the 10 s
  // countdown.
  qint64 connectMs = 300;
  qint64 printMs = 500;

 private:
  std::shared_ptr<SummaryHost> host_;
  std::vector<PrintCall>* calls_;
  Outcome* outcome_;
  QString copyMode_;
  std::vector<std::unique_ptr<ClockTimer>> timers_;
};

// One "remove until, then push" navigation, cut down to the parts that cases compare.
struct Navigated {
  QStringList until;
  QString route;
  QVariant arguments;
};

class SummaryFixture : public SimulatorFixture {
 public:
  void SetUp() override {
    // The base goes first because the address and the token used next come from the simulator.
    SimulatorFixture::SetUp();
    ApiClient::instance().setBaseUrl(baseUrl());
    // The API client is one instance for the whole process, so a branch left by an earlier case
    // would otherwise go along with this one's requests.
    ApiClient::instance().unsetBranchId();
    tokens.token = demoToken();
    crashRun.emplace();
    // Old logs are removed so that crashEntriesWith() counts text written by this case alone.
    QDir(crashLogFolder()).removeRecursively();
    store = &KeyValueContainer::open(QStringLiteral("summary_store"), dir.path());
    billSettings = std::make_unique<BillSetttingRepository>(*store);
    printerSettings = std::make_unique<PrinterSettingRepository>(*store);
    printerTools = std::make_unique<PrinterToolsRepository>(*store);
  }
  void TearDown() override {
    // A case may never have opened a controller. Closing comes first, then the event loop runs so
    // that work still queued can finish while the controller exists.
    if (controller) LifecycleAccess::close(*controller);
    settle();
    controller.reset();
    // Log writes still pending are waited for here, so they do not land in the folder the next
    // case has just emptied.
    QCoro::waitFor(CrashReportService::waitForPendingWrites());
    // Ends the store's scope only after the controller, which was given that store, is gone.
    containers.reset();
    ApiClient::instance().unsetAuthorization();
    ApiClient::instance().unsetBranchId();
    SimulatorFixture::TearDown();
  }

  static QString crashLogFolder() { return applicationSupportFolder() + QStringLiteral("/logs"); }
  // Runs several rounds because handling one event may post another. The number is fixed, so it
  // cannot hang, and the fake clock does not move.
  static void settle() {
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
  }
  // Moves the fake clock in steps while the event loop (and the simulator) runs.
  void advance(qint64 ms, qint64 step = 50) {
    // Events are handled before each step, so replies that have arrived are seen before time moves
    // on. The last step is cut to fit: 120 ms in steps of 50 goes 50, 50, 20.
    for (qint64 done = 0; done < ms; done += step) {
      settle();
      clock->advance(std::min(step, ms - done));
    }
    settle();
  }
  bool waitFor(const std::function<bool()>& done, qint64 step = 10, int rounds = 3000) {
    return pumpUntil(*clock, done, step, rounds);
  }
  // Entries of the crash log that hold `text`.
  static int crashEntriesWith(const QString& text) {
    // Entries are written in the background, so a count taken without this wait could miss the
    // newest.
    QCoro::waitFor(CrashReportService::waitForPendingWrites());
    int count = 0;
    QDirIterator it(crashLogFolder(), {QStringLiteral("*.log")}, QDir::Files);
    while (it.hasNext()) {
      QFile file(it.next());
      // Counts occurrences of the text, so an entry that holds it twice adds two. A file that
      // cannot be opened adds nothing.
      if (file.open(QIODevice::ReadOnly)) count += QString::fromUtf8(file.readAll()).count(text);
    }
    return count;
  }

  // Must run before open() when the controller should find the printers at its start.
  void savePrinters(const std::vector<PrinterTool>& tools) {
    Json list = Json::array();
    for (const PrinterTool& t : tools) list.push_back(t.toJson());
    QCoro::waitFor(printerTools->savePrinterTool(list));
  }
  // The device name is derived from the name: "Counter" gives "Counter device".
  static PrinterTool printer(const char* name, bool isDefault = false) {
    PrinterTool t;
    t.name = QString::fromUtf8(name);
    t.deviceName = QString::fromUtf8(name) + QStringLiteral(" device");
    t.connectionType = QStringLiteral("Ethernet");
    t.address = QStringLiteral("127.0.0.1");
    t.paperSize = QStringLiteral("80mm");
    t.setDefault = isDefault;
    return t;
  }
  // A bill the simulator knows, for the print report.
  qint64 storeBill(qint64 id) {
    // Writes straight into the simulator's table, so no request is made. The print and copy counts
    // are not given and start at the table's defaults.
    sim().storage().execute(
        "INSERT INTO sim_bills (id, account_id, branch_id, type, weight_type, round_off, created_at, body)"
        " VALUES (?, 1, 1, 'BUY', 'ONE_TIME', 0, 0, '{}')",
        {id});
    return id;
  }
  // The first number is prints, the second copies; no value means that the simulator has no such
  // bill.
  std::optional<std::pair<qint64, qint64>> printCounts(qint64 id) {
    const auto row = sim().storage().queryRow("SELECT print_count, copy_count FROM sim_bills WHERE id = ?", {id});
    if (!row) return std::nullopt;
    return std::make_pair(qint64((*row)["print_count"].get<std::int64_t>()), qint64((*row)["copy_count"].get<std::int64_t>()));
  }

  // Needs SetUp to have run, since the store and the repositories are created there. The raw
  // pointers refer to fixture members, which the fixture keeps until the controller is closed.
  WeighingSummaryServices services() {
    WeighingSummaryServices s;
    s.host = host;
    s.dialogs = &dialogs;
    s.bills = &bills;
    s.weighing = &weighing;
    s.billSettings = billSettings.get();
    s.printerSettings = printerSettings.get();
    s.printerTools = printerTools.get();
    s.store = store;
    s.receiptPrinter = [this](PrintAreaRenderer&) -> std::unique_ptr<IReceiptPrinter> {
      auto p = std::make_unique<FakeReceiptPrinter>(host, &prints, &outcome);
      // The caller owns the printer; this pointer is borrowed for adjusting its delays and is good
      // only while that printer lives. A later print setup overwrites it.
      fakePrinter = p.get();
      return p;
    };
    s.transactionPageUrl = QStringLiteral("https://portal.test/transaction");
    // Reads the flag at each call, so a case can switch `autoSave` after the controller is open.
    s.autoSaveBillEnabled = [this] { return autoSave; };
    s.navigator = &navigator;
    return s;
  }

  // Builds the controller with `arguments` and runs onInit (and onReady unless told not to).
  WeighingSummaryController& open(const QVariant& arguments, bool ready = true,
                                  std::function<void(WeighingSummaryServices&)> adjust = {}) {
    WeighingSummaryServices s = services();
    // Runs before the controller takes the services over, so a case can swap a single one and keep
    // the rest.
    if (adjust) adjust(s);
    // Replaces the controller of an earlier open(), and references to that one end here. Cases
    // that open several in a row close each one first, as TearDown closes only the last.
    controller = std::make_unique<WeighingSummaryController>(std::move(s));
    controller->setRouteArguments(arguments);
    LifecycleAccess::start(*controller);
    // Lets the work begun at the start run before the controller becomes ready, the way a screen
    // is initialised first and shown later.
    settle();
    if (ready) LifecycleAccess::makeReady(*controller);
    settle();
    return *controller;
  }

  // Declared early so that it is destroyed late: the host, the printers and the controller hold
  // timers on this clock.
  ScopedFakeClock clock;
  QTemporaryDir dir;
  // Optional so that TearDown can end the scope at a chosen moment instead of at the fixture's
  // destruction.
  std::optional<KeyValueContainer::Scope> containers{std::in_place};
  std::optional<CrashReportService::Run> crashRun;  // a fresh run of the crash log for every case
  FixedTokenSource tokens;
  BillService bills{tokens, ApiClient::instance()};
  WeighingService weighing{tokens, [] { return static_cast<IShopSession*>(nullptr); }, ApiClient::instance()};
  KeyValueContainer* store = nullptr;
  std::unique_ptr<BillSetttingRepository> billSettings;
  std::unique_ptr<PrinterSettingRepository> printerSettings;
  std::unique_ptr<PrinterToolsRepository> printerTools;
  std::shared_ptr<FakeSummaryHost> host = std::make_shared<FakeSummaryHost>();
  FakeDialogs dialogs;
  std::vector<PrintCall> prints;
  FakeReceiptPrinter::Outcome outcome = FakeReceiptPrinter::Outcome::Prints;
  FakeReceiptPrinter* fakePrinter = nullptr;
  bool autoSave = false;
  // Shows "/weighing-summary" until a case sets `navigator.route`.
  RecordingNavigator navigator = [] {
    RecordingNavigator n;
    n.route = QStringLiteral("/weighing-summary");
    return n;
  }();
  // Leaves out other kinds of navigation; opened() and backs() report those for pages opened by
  // name and for steps back.
  std::vector<Navigated> navigated() const {
    std::vector<Navigated> out;
    for (const auto& call : navigator.calls)
      if (call.kind == RecordingNavigator::Kind::RemoveUntilAndPush) out.push_back({call.until, call.route, call.arguments});
    return out;
  }
  QStringList opened() const { return navigator.routesOf(RecordingNavigator::Kind::ToNamed); }
  int backs() const { return navigator.count(RecordingNavigator::Kind::Back); }
  std::unique_ptr<WeighingSummaryController> controller;
};

}  // namespace vantora::test
