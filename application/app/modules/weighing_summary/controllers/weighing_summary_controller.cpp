/*
 * Prepares the bill summary's data: the route arguments, receipt settings, combined lines,
 * tracking text and logo. onInit applies the arguments, works out the voucher, prepares the bill
 * or each merged bill, and then launches the logo load and the automatic print; onReady launches
 * the automatic save. In merging mode the results per bill go into maps under mergingKey,
 * otherwise into single fields, while the receipt settings are shared by all bills. Slow work runs
 * in coroutines beside the screen, and signals announce what has changed.
 */
#include "app/modules/weighing_summary/controllers/weighing_summary_controller.h"

#include "app/core/async.h"
#include "app/core/caught.h"
#include "app/core/clock.h"
#include "app/core/completion.h"
#include "app/core/i_dialogs.h"
#include "app/core/json.h"
#include "app/core/i_navigator.h"
#include "app/core/route_names.h"
#include "app/middleware/log/crash_report_service.h"
#include "app/middleware/log/logger.h"
#include "app/modules/store_setting/services/i_bill_service.h"
#include "app/modules/weighing/services/i_weighing_service.h"
#include "app/modules/weighing_summary/views/receipt_layout.h"
#include "app/shared/repositories/bill_settting_repository.h"
#include "app/shared/repositories/key_value_container.h"
#include "app/shared/repositories/printer_tools_repository.h"
#include "app/shared/repositories/settings_repository.h"
#include "app/widget/input_guards.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QVariantList>
#include <QVariantMap>

#include <nlohmann/json.hpp>

#include <exception>
#include <stdexcept>

namespace vantora {

namespace {

const QStringList kHomeRoutes = {routes::kMain, routes::kRoot};

// A getter that may refuse a stored value of the wrong type: the field keeps what it had.
template <typename T, typename Get>
void copySetting(T& field, Get get) {
  // The getter finishes before the assignment, so a throw leaves the field untouched. Wrapping one
  // setting at a time means that a refused value costs that setting alone and the following ones
  // are still read.
  try {
    field = get();
  } catch (const std::exception& e) {
    logger().w(QStringLiteral("Receipt setting kept at its default: ") + QString::fromUtf8(e.what()));
  }
}

}  // namespace

WeighingSummaryController::WeighingSummaryController(WeighingSummaryServices services, QObject* parent)
    : Controller(parent), s_(std::move(services)) {
  // Checked up front because the Escape interceptor uses the navigator without testing it.
  if (!s_.navigator) throw std::invalid_argument("the bill summary needs a navigator");
  routeArguments_ = s_.routeArguments;
  timestamp_ = Clock::instance().now();
  // Keeps the moment of opening, as timestamp_ may be replaced by the one in the arguments.
  builtAt_ = timestamp_;
  customerName_ = localized(QStringLiteral("ไม่ระบุลูกค้า"), QStringLiteral("No customer specified"),
                            QStringLiteral("ဖောက်သည်မသတ်မှတ်ထားပါ။"));
  if (s_.receiptPrinter) printer_ = s_.receiptPrinter(areas_);
  // The host is shared and may outlive this controller; with this as the receiver, Qt removes the
  // connection when the controller goes.
  if (s_.host) connect(s_.host.get(), &SummaryHost::printStateChanged, this, &WeighingSummaryController::onPrintStateChanged);
  connectReceiptSections();
}

WeighingSummaryController::~WeighingSummaryController() = default;

QString WeighingSummaryController::localized(const QString& th, const QString& en, const QString& my) const {
  // Without a language source the text is Thai. A code other than "th" and "my" gets English, so
  // "en" needs no test of its own.
  const QString language = s_.languageCode ? s_.languageCode() : QStringLiteral("th");
  if (language == QLatin1String("th")) return th;
  if (language == QLatin1String("my")) return my;
  return en;
}

// ---- lifecycle ---------------------------------------------------------------------------------------------

void WeighingSummaryController::onInit() {
  const QVariant arguments = routeArguments_;
  const SummaryArguments a = readSummaryArguments(arguments);
  // Arguments that are no map leave the constructor's customer text and opening time in place.
  if (a.isMap) applyArguments(a);
  // Has to follow applyArguments, whose payment ids and voucher fields it reads, and also works
  // without arguments on the initial report.
  detectVoucher();
  if (isMergingBillModeEnabled_) {
    for (const Report& bill : mergingBillReports_) prepareBill(bill);
  } else {
    prepareBill(report_);
  }
  emit argumentsChanged();
  // Escape (the system's back) runs the summary's own back while the summary is on top, as its back
  // button does: the cashier lands on the page of the next bill, not on the pages of the finished one.
  const int interceptor = EscapeBackUtil::addInterceptor([guard = lifetimeGuard(), this] {
    if (!guard || isClosed()) return false;
    const QString route = s_.navigator->currentRoute();
    if (route != routes::kWeighingSummary && route != routes::kWeighingSummaryCar) return false;
    _closePageWithConditions();
    return true;
  });
  // Two ways out need the removal: a regular close, and a destruction without one. Both lambdas
  // capture just the number, since at destroyed the controller's own part no longer exists.
  connect(this, &Controller::closed, this, [interceptor] { EscapeBackUtil::removeInterceptor(interceptor); });
  connect(this, &QObject::destroyed, [interceptor] { EscapeBackUtil::removeInterceptor(interceptor); });
  // Depends on prepareBill, which has read nameAndLogo_ by now. It is launched ahead of the print
  // because logoSettled has nothing to wait for until loadBranchLogo has set logoLoad_.
  if (nameAndLogo_) launch(loadBranchLogo());
  launch(_autoPrintProcess());
}

void WeighingSummaryController::onReady() {
  if (autoPrintAfterFrame_) startAutoPrint();
  launch(_autoSaveBillProcess());
}

void WeighingSummaryController::onClose() {
  _removeGlobalSnack();
  successCloseTimer_.reset();
  if (s_.closing) s_.closing();
}

// The customer name, the merged bills and the timestamp are copied only when given, so their
// earlier values stay. The other fields are overwritten, and an absent optional argument becomes
// none.
void WeighingSummaryController::applyArguments(const SummaryArguments& a) {
  report_ = a.report;
  mode_ = a.mode;
  overrideCreatedAt_ = a.overrideWeighingTransactionCreatedAt;
  openFrom_ = a.openFromPageWithWeighingMode;
  isContinuous_ = a.isContinuous;
  if (a.customerName) customerName_ = *a.customerName;
  isMergingBillModeEnabled_ = a.mergingBillMode;
  mergingBillPrintingMode_ = a.mergingBillPrintingMode;
  mergedPrintWithoutPayment_ = a.mergedPrintWithoutPayment;
  paymentMethodIds_ = a.paymentMethodIds;
  cashDrawerBalance_ = a.cashDrawerBalance;
  paymentVoucherCode_ = a.paymentVoucherCode;
  paymentVoucherExpiredDate_ = a.paymentVoucherExpiredDate;
  paymentVoucherIssueAt_ = a.paymentVoucherIssueAt;
  paymentVoucherAmount_ = a.paymentVoucherAmount;
  selectedPayments_ = a.selectedPayments;
  paymentOutstandingAmount_ = a.paymentOutstandingAmount;
  if (a.mergingBillReportList) mergingBillReports_ = *a.mergingBillReportList;
  car_ = a.car;
  weighingIn_ = a.weighingIn;
  weighingCar_ = a.weighingCar;
  weighingOut_ = a.weighingOut;
  if (a.timestamp) timestamp_ = *a.timestamp;
  autoPrintArgument_ = a.autoPrint;
}

void WeighingSummaryController::detectVoucher() {
  // The ids come from the first source that is present: the arguments, then the bill's payment
  // list, then its single payment type. An empty list still counts as present, so the later
  // sources are not asked and the method returns without a signal.
  QList<qint64> ids;
  if (paymentMethodIds_) {
    ids = *paymentMethodIds_;
  } else if (report_.paymentList) {
    for (const PaymentList& entry : *report_.paymentList) {
      if (entry.paymentTypeId) ids.push_back(*entry.paymentTypeId);
    }
  } else {
    // A bill that names no payment type at all is looked up under id 100.
    ids.push_back(report_.paymentTypeId.value_or(100));
  }
  if (ids.isEmpty() || !s_.host) return;
  const QString voucherName = QStringLiteral("kestrel pay");
  // There is no break, but the values set below do not depend on the method, so several matches
  // give the same result as one.
  for (const PaymentMethod& method : s_.host->allPaymentMethods()) {
    if (!ids.contains(method.id())) continue;
    // The English name goes first and the Thai one steps in only when there is none. The method's
    // name must be the beginning of voucherName, ignoring case: its first word alone matches, a
    // longer name with something added does not.
    const QString name = method.nameEn().value_or(method.nameTh().value_or(QString())).toLower();
    // A nameless method is no voucher method, though every text begins with the empty one.
    if (name.isEmpty() || !voucherName.startsWith(name)) continue;
    if (paymentVoucherCode_) {
      kestrelPayVoucherCode_ = paymentVoucherCode_;
    } else if (report_.paymentCode) {
      // Keeps the ASCII digits only: "AB-12 34" becomes "1234". A code without digits gives an
      // empty string, not none.
      QString digits;
      for (QChar c : *report_.paymentCode) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits += c;
      }
      kestrelPayVoucherCode_ = digits;
    } else {
      kestrelPayVoucherCode_ = std::nullopt;
    }
    kestrelPayVoucherExpiredDate_ = paymentVoucherExpiredDate_;
  }
  emit voucherChanged();
}

void WeighingSummaryController::prepareBill(const Report& bill) {
  // The settings come first because combinedWeighings decides by separateItems_, which
  // initBillSetting reads.
  initBillSetting(bill);
  combinedWeighings(bill);
  generateQrcodePattern(bill);
}

// ---- receipt settings --------------------------------------------------------------------------------------

void WeighingSummaryController::initBillSetting(const std::optional<Report>& given) {
  const Report& bill = given ? *given : report_;
  // Runs on its own and settles only the copy mode; the texts and settings below do not wait for
  // the server.
  launch(_fetchBillSetting());
  const QString type = bill.reportType.value_or(QString());
  const QString weighType = bill.weighingType.value_or(QString());
  std::optional<QString> top = s_.host ? s_.host->billHeaderText(type, weighType) : std::nullopt;
  std::optional<QString> bottom = s_.host ? s_.host->billFooterText(type, weighType) : std::nullopt;
  if (isMergingBillModeEnabled_) {
    // The maps hold an empty string where the host has no text, while the single-bill fields below
    // keep none.
    mergingBillTopBillTexts_.insert(mergingKey(bill), top.value_or(QString()));
    mergingBillBottomBillTexts_.insert(mergingKey(bill), bottom.value_or(QString()));
  } else {
    topBillText_ = top;
    bottomBillText_ = bottom;
  }
  // Read again on each call, so a stored value replaces one changed on the screen, such as the
  // font scale. Without a repository the fields keep what they had.
  if (IBillSetttingRepository* r = s_.billSettings) {
    copySetting(showStaff_, [r] { return r->getShowStaff(); });
    copySetting(showComment_, [r] { return r->getShowComment(); });
    copySetting(multipleLines_, [r] { return r->getMultipleLines(); });
    copySetting(separateItems_, [r] { return r->getSeparateItems(); });
    copySetting(roundedTotal_, [r] { return r->getRoundedTotal(); });
    copySetting(showReceiverSignature_, [r] { return r->getShowReceiverSignature(); });
    copySetting(showWeigherSignature_, [r] { return r->getShowWeigherSignature(); });
    copySetting(totalWeight_, [r] { return r->getTotalWeight(); });
    copySetting(showCO2_, [r] { return r->getShowCO2(); });
    copySetting(showCustomerAddress_, [r] { return r->getShowCustomerAddress(); });
    copySetting(showCustomerTax_, [r] { return r->getShowCustomerTax(); });
    copySetting(unitPriceSymbol_, [r] { return r->getUnitPriceSymbol(); });
    copySetting(fullBillCode_, [r] { return r->getFullBillCode(); });
    copySetting(nameAndLogo_, [r] { return r->getNameAndLogo(); });
    copySetting(qrTracking_, [r] { return r->getQrTracking(); });
    copySetting(billPrintFontScale_, [r] { return r->getBillPrintFontScale(); });
  }
  // The bytes are kept after the first load, so the next merged bill does not read the picture
  // again.
  if (showCO2_ && !co2ImageBytes_) loadCo2Image();
  emit settingsChanged();
  emit receiptChanged();
}

void WeighingSummaryController::loadCo2Image() {
  QFile file(QStringLiteral(":/Vantora/assets/images/wastebank_co2.png"));
  if (!file.open(QIODevice::ReadOnly)) return;  // no picture: the receipt goes without it
  co2ImageBytes_ = file.readAll();
}

ControllerTask<> WeighingSummaryController::loadBranchLogo() {
  // logoLoad_ doubles as the mark that a load has begun, so a second call returns here.
  if (logoLoad_ || !s_.logoBytes || !s_.host) co_return;
  const std::optional<Branch> branch = s_.host->branch();
  const QString url = branch ? branch->logo.value_or(QString()) : QString();
  // Returns before logoLoad_ is set, so logoSettled does not wait for a logo that will not come.
  if (url.isEmpty()) co_return;  // the stand-in drawing needs nothing loaded
  auto done = Completion::create();
  // Published before the first co_await so that a print starting meanwhile can find it and wait.
  logoLoad_ = done;
  // A print that waits for the logo goes on however this load ends, the screen's close included.
  struct Settle {
    // Holds its own reference, so completing does not need the controller. The destructor runs
    // after the body, which means that a waiter woken by a successful load finds logo_ already
    // set.
    std::shared_ptr<Completion> done;
    ~Settle() { done->complete(); }
  } settle{done};
  std::optional<QByteArray> bytes;
  try {
    auto loading = caught(s_.logoBytes(url, s_.host->isOfflineModeEnabled()));
    Caught<std::optional<QByteArray>> loaded = co_await loading;
    bytes = std::move(loaded).get();
  } catch (const std::exception& e) {
    logger().d(QStringLiteral("The branch logo could not be loaded: ") + QString::fromUtf8(e.what()));
  }
  // A failed load and a branch without a picture end alike: logo_ stays as it was and no signal is
  // sent.
  if (!bytes) co_return;
  QImage picture;
  if (!picture.loadFromData(*bytes)) co_return;  // a picture that cannot be decoded shows nothing
  logo_ = picture;
  markReceiptDirty();
  emit receiptChanged();
}

QCoro::Task<> WeighingSummaryController::logoSettled() {
  // Returns at once when no load was started or it has already ended; otherwise the wait is
  // limited by kLogoWaitMs.
  if (!logoLoad_ || logoLoad_->isCompleted()) co_return;
  // The completion is passed as a parameter, not captured: a coroutine's frame keeps its
  // parameters, while captures live in the lambda object and could be gone when it resumes.
  auto waiting = [](std::shared_ptr<Completion> done) -> QCoro::Task<> { co_await Completion::wait(done); };
  co_await withTimeout(waiting(logoLoad_), kLogoWaitMs);
}

void WeighingSummaryController::setBillPrintFontScale(double scale) {
  // Changes the scale for this summary alone; nothing is written to the settings repository.
  if (assign(billPrintFontScale_, scale)) emit settingsChanged();
}

BillDisplaySettings WeighingSummaryController::displaySettings() const {
  // A snapshot: later changes do not reach a copy already handed out. A new receipt setting has to
  // be added here as well as in initBillSetting.
  BillDisplaySettings s;
  s.showStaff = showStaff_;
  s.showComment = showComment_;
  s.multipleLines = multipleLines_;
  s.separateItems = separateItems_;
  s.roundedTotal = roundedTotal_;
  s.showReceiverSignature = showReceiverSignature_;
  s.showWeigherSignature = showWeigherSignature_;
  s.nameAndLogo = nameAndLogo_;
  s.qrTracking = qrTracking_;
  s.totalWeight = totalWeight_;
  s.billPrintFontScale = billPrintFontScale_;
  s.showCO2 = showCO2_;
  s.showCustomerAddress = showCustomerAddress_;
  s.showCustomerTax = showCustomerTax_;
  s.unitPriceSymbol = unitPriceSymbol_;
  s.fullBillCode = fullBillCode_;
  return s;
}

ControllerTask<> WeighingSummaryController::_fetchBillSetting() {
  // The device's own choice beats the server's: with "PLUS_COPY" stored locally and "NO_COPY" in
  // the answer, countPrint_ becomes "PLUS_COPY". The server is asked in either case.
  QString local;
  if (s_.printerSettings) {
    auto reading = s_.printerSettings->getBillCountPrintType();
    local = co_await reading;
  }
  auto storedType = [this]() -> std::optional<QString> {
    // No store, no value and a value that is no string all give none, and countPrintType_ then
    // follows countPrint_.
    if (!s_.store) return std::nullopt;
    const StoredJson value = s_.store->read(QString::fromLatin1(PrinterSettingRepository::kCountPrintType));
    if (!value || !value->is_string()) return std::nullopt;
    return QString::fromStdString(value->get<std::string>());
  };
  // Carries the error text out of the handlers, because C++ allows no co_await inside a catch
  // block and the recording below needs one.
  QString failure;
  try {
    // Missing services are thrown like a failed request, so they share one fallback.
    if (!s_.host || !s_.host->branchId()) throw std::runtime_error("no branch id");
    if (!s_.bills) throw std::runtime_error("no bill service");
    auto asking = s_.bills->getBill(*s_.host->branchId());
    const Result<BillResponse> asked = co_await asking;
    if (!asked) throw std::runtime_error(asked.message().toStdString());
    const BillResponse& answer = asked.value();
    // An empty body: the branch has no bill setting on the server.
    if (!answer.bill.id) throw std::runtime_error("no bill setting in the answer");
    const QString serverMode = answer.bill.countPrint.value_or(QStringLiteral("NO_COPY"));
    countPrint_ = local.isEmpty() ? serverMode : local;
  } catch (const std::exception& e) {
    failure = QString::fromUtf8(e.what());
  } catch (...) {
    failure = QStringLiteral("unknown error");
  }
  // Without an answer the local choice still counts; only when that is empty too does the mode
  // become "NO_COPY".
  if (!failure.isEmpty()) countPrint_ = local.isEmpty() ? QStringLiteral("NO_COPY") : local;
  countPrintType_ = storedType().value_or(countPrint_);
  // Set before the error recording is awaited, so the printer does not wait for that to finish.
  if (printer_) printer_->setCopyMode(countPrint_);
  if (!failure.isEmpty()) {
    logger().d(QStringLiteral("Failed to fetch bill setting: ") + failure);
    auto recording = CrashReportService::recordError(failure, {}, false,
                                                     QStringLiteral("Failed to fetch bill setting on weighing summary"));
    co_await recording;
  }
}

// ---- receipt data ------------------------------------------------------------------------------------------

void WeighingSummaryController::combinedWeighings(const std::optional<Report>& given) {
  // With separate items there is nothing to combine and the earlier result is left alone. The
  // qualified call below reaches the free function; the bare name would find this member.
  if (separateItems_) return;
  const Report& bill = given ? *given : report_;
  // Built from copies of the lines: the bill's own lines keep their prices.
  QList<Weighing> combined = vantora::combinedWeighings(bill);
  if (isMergingBillModeEnabled_) {
    mergingBillCombinedWeighings_.insert(mergingKey(bill), combined);
  } else {
    combinedWeighingItems_ = std::move(combined);
  }
  emit receiptChanged();
}

QString WeighingSummaryController::generateQrcodePattern(const std::optional<Report>& given) {
  const Report& bill = given ? *given : report_;
  setIsLoading(true);
  // A bill with code "A1" gives an address ending in "/search/A1"; without a code it ends in
  // "/search/".
  const QString text = s_.transactionPageUrl + QStringLiteral("/search/") + bill.code.value_or(QString());
  if (isMergingBillModeEnabled_) {
    mergingBillTrackingQrCodes_.insert(mergingKey(bill), text);
  } else {
    qrcodePattern_ = text;
  }
  setIsLoading(false);
  emit receiptChanged();
  return text;
}

QString WeighingSummaryController::getTopBillTextForMergingBill(const Report& bill) const {
  // An unknown bill gives an empty string, the same as a bill whose host text is missing.
  return mergingBillTopBillTexts_.value(mergingKey(bill));
}

QString WeighingSummaryController::getBottomBillTextForMergingBill(const Report& bill) const {
  return mergingBillBottomBillTexts_.value(mergingKey(bill));
}

QList<Weighing> WeighingSummaryController::getCombinedWeighingListForMergingBill(const Report& bill) const {
  // The list is empty for a bill that was not prepared, and also for one prepared while
  // separateItems_ was on.
  return mergingBillCombinedWeighings_.value(mergingKey(bill));
}

std::optional<QString> WeighingSummaryController::getTrackingQrCodeForMergingBill(const Report& bill) const {
  const auto it = mergingBillTrackingQrCodes_.constFind(mergingKey(bill));
  // Unlike the text getters, this one tells a bill that was not prepared apart by returning none.
  if (it == mergingBillTrackingQrCodes_.constEnd()) return std::nullopt;
  return *it;
}

std::optional<double> WeighingSummaryController::selectedPaymentAmount(const QString& key) const {
  if (!selectedPayments_) return std::nullopt;
  // The exact key wins over one that differs in case. Among the latter the first in map order is
  // taken: asked for "cash" with "CASH" and "Cash" present, the amount of "CASH" is returned.
  const auto exact = selectedPayments_->constFind(key);
  if (exact != selectedPayments_->constEnd()) return *exact;
  for (auto it = selectedPayments_->constBegin(); it != selectedPayments_->constEnd(); ++it) {
    if (it.key().compare(key, Qt::CaseInsensitive) == 0) return it.value();
  }
  return std::nullopt;
}

void WeighingSummaryController::clearSignatures() {
  staffSignatureImage.reset();
  customerSignatureImage.reset();
  emit signaturesChanged();
}

std::vector<PaymentMethod> WeighingSummaryController::getCurrentPaymentMethods() const {
  QList<qint64> ids;
  // The sources are added together here, while detectVoucher stops at the first one present, and
  // no default id is used.
  if (paymentMethodIds_) ids += *paymentMethodIds_;
  if (report_.paymentList) {
    for (const PaymentList& entry : *report_.paymentList) {
      if (entry.paymentTypeId) ids.push_back(*entry.paymentTypeId);
    }
  }
  if (report_.paymentTypeId) ids.push_back(*report_.paymentTypeId);
  std::vector<PaymentMethod> out;
  if (!s_.host) return out;
  // Walking the host's methods instead of the ids keeps the host's order and does not repeat a
  // method whose id was collected twice.
  for (const PaymentMethod& method : s_.host->allPaymentMethods()) {
    if (ids.contains(method.id())) out.push_back(method);
  }
  return out;
}

void WeighingSummaryController::setIsLoading(bool value) {
  // The signal goes out only when assign reports a change. setIsPrinting shares it, so a listener
  // has to read both flags.
  if (assign(isLoading_, value)) emit busyChanged();
}

void WeighingSummaryController::setIsPrinting(bool value) {
  if (assign(isPrinting_, value)) emit busyChanged();
}

}  // namespace vantora
