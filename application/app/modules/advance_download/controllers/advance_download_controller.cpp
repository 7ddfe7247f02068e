/*
 * Drives the report download screen: it holds the chosen kind, dates and options, fetches the
 * matching data and turns it into an Excel or PDF file. A submit runs in two steps, a fetch that
 * stores its result in a member and an export that reads it, so the order matters. The PDF kinds
 * pass through exportPdf for fonts and a picture, and both formats end in exportFile, which writes
 * on a pool thread and saves to the downloads folder. Writers work on captured data, not on the
 * controller, because they run off its thread.
 */
#include "app/modules/advance_download/controllers/advance_download_controller.h"

#include "app/core/clock.h"
#include "app/core/i_dialogs.h"
#include "app/middleware/log/logger.h"
#include "app/middleware/worker/background_call.h"
#include "app/modules/advance_download/services/i_advance_download_service.h"
#include "app/modules/advance_download/services/report_workbooks.h"
#include "app/modules/advance_download/views/pdf/pdf_compare_trading_report.h"
#include "app/modules/advance_download/views/pdf/pdf_daily_payment_report.h"
#include "app/modules/advance_download/views/pdf/pdf_seller_report.h"
#include "app/modules/advance_download/views/pdf/pdf_trade_report.h"
#include "app/modules/advance_download/views/pdf/pdf_waste_bank_report.h"
#include "app/modules/product_add/services/i_product_service.h"
#include "app/shared/pdf/pdf_images.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/shared/utils/date_time_util.h"
#include "app/shared/utils/desktop_platform.h"
#include "app/shared/utils/share_file_util.h"
#include "app/widget/date_pickers.h"
#include "app/widget/message_util.h"
#include "l10n/localizations.h"
#include "service/localization_service.h"

#include <QCoro/QCoroTask>
#include <QLocale>
#include <QTemporaryDir>
#include <QThreadPool>

namespace vantora {

namespace {

const QString kXlsxMime = QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
const QString kPdfMime = QStringLiteral("application/pdf");
const QColor kBarGrey(0x9E, 0x9E, 0x9E);
const QColor kBarBlue(0x32, 0x4C, 0x7B);
constexpr int kLongestRangeDays = 61;  // calendar days from the first to the last, both counted

// The starter handed to BackgroundCall: the work runs on Qt's global thread pool, so it must not
// touch the controller or the dialogs.
void startOnPool(std::function<void()> run) { QThreadPool::globalInstance()->start(std::move(run)); }

QString serverDate(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }
// Midnight in the machine's local time zone, not UTC.
qint64 midnightMs(const QDate& d) { return QDateTime(d, QTime(0, 0)).toMSecsSinceEpoch(); }
QString longDate(const QDate& d) { return DateTimeUtil::convertTimeStampToStringDate(midnightMs(d)); }
// Short form for the PDF file names: 5 March 2024 gives 050324.
QString ddMMyy(const QDate& d) { return d.toString(QStringLiteral("ddMMyy")); }

// daysTo leaves out the first day, hence the strict comparison: 1 January to 2 March 2023 is 60
// days apart, 61 counted, and passes; 3 March is refused.
bool rangeAllowed(const QDate& start, const QDate& end) { return start.daysTo(end) < kLongestRangeDays; }

const AppLocalizations& texts() { return LocalizationService::local(); }

}  // namespace

// The shared holders start out empty but not null, so the exports can dereference them even before
// a first fetch.
AdvanceDownloadController::AdvanceDownloadController(Services services, QObject* parent)
    : Controller(parent),
      s_(services),
      weighingReportList_(std::make_shared<std::vector<WeighingReportResponseList>>()),
      paymentReportList_(std::make_shared<std::vector<PaymentReportModel>>()),
      inventoryResponse_(std::make_shared<std::optional<InventoryResponse>>()),
      customerList_(std::make_shared<std::vector<CustomerItem>>()) {}

// The order here is the order of the labels on screen, and selectReportType looks only among these
// kinds. A new kind also needs a name in fileNameOf and a case in submit.
const std::vector<DownloadReportType>& AdvanceDownloadController::offeredKinds() {
  static const std::vector<DownloadReportType> kinds = {DownloadReportType::weighing, DownloadReportType::payment,
                                                        DownloadReportType::inventory, DownloadReportType::customer,
                                                        DownloadReportType::trade, DownloadReportType::compareTrading,
                                                        DownloadReportType::seller, DownloadReportType::wasteBank,
                                                        DownloadReportType::dailyPayment};
  return kinds;
}

// The Excel kinds with a range use long dates, the PDF kinds the short form: a trade report for 1
// to 31 March 2024 ends in _010324_310324.pdf. Inventory uses dateText alone and customer no date.
// The extension matters beyond the name, since exportFile picks the MIME type by it.
QString AdvanceDownloadController::fileNameOf(DownloadReportType kind, const QDate& start, const QDate& end,
                                              const QString& dateText) {
  const QString S = longDate(start), E = longDate(end);
  const QString s = ddMMyy(start), e = ddMMyy(end);
  switch (kind) {
    case DownloadReportType::weighing: return QStringLiteral("รายงานการชั่ง_%1_ถึง_%2.xlsx").arg(S, E);
    case DownloadReportType::payment: return QStringLiteral("รายงานการจ่ายเงิน %1 - %2.xlsx").arg(S, E);
    case DownloadReportType::inventory: return QStringLiteral("รายงานคลังสินค้า_%1.xlsx").arg(dateText);
    case DownloadReportType::customer: return QStringLiteral("รายชื่อลูกค้า.xlsx");
    case DownloadReportType::trade: return QStringLiteral("รายงานซื้อขาย_%1_%2.pdf").arg(s, e);
    case DownloadReportType::compareTrading: return QStringLiteral("รายงานเปรียบเทียบซื้อขาย_%1_%2.pdf").arg(s, e);
    case DownloadReportType::seller: return QStringLiteral("รายงานสมุดบัญชีค้าของเก่า_%1_%2.pdf").arg(s, e);
    case DownloadReportType::wasteBank: return QStringLiteral("รายงานภาพรวม_%1_%2.pdf").arg(s, e);
    case DownloadReportType::dailyPayment: return QStringLiteral("รายงานยอดเงินประจำวัน_%1_%2.pdf").arg(s, e);
  }
  // A kind without a case above gets an empty name.
  return {};
}

// The date helper takes text, so the day goes through its ISO form, such as 2024-03-05.
QString AdvanceDownloadController::formatThaiDate(const QDate& date) {
  return DateTimeUtil::convertDateToStringDate(date.toString(Qt::ISODate));
}

QDate AdvanceDownloadController::today() const { return Clock::instance().now().date(); }

// The range opens as a single day, today to today. The inventory report takes its date from
// dateText_, not from the range. The fields are set directly so that one changed() at the end
// covers them all.
void AdvanceDownloadController::onInit() {
  const QDate now = today();
  startDate_ = now;
  endDate_ = now;
  dateText_ = formatThaiDate(now);
  rewriteRangeText();
  fetchDataBookmark();
  emit changed();
}

// Takes a copy of the bookmarks, which the trade and comparison PDFs use as their material list;
// bookmarks changed afterwards show up only when this runs again.
void AdvanceDownloadController::fetchDataBookmark() {
  materials_.clear();
  for (const Product& p : s_.master.bookmarkedProducts()) materials_.append(p);
}

bool AdvanceDownloadController::landscape() const { return s_.shop.isLandscapeImageEnabled(); }

QStringList AdvanceDownloadController::reportLabels() const {
  QStringList labels;
  for (const DownloadReportType k : offeredKinds()) labels << titleText(k);
  return labels;
}

QString AdvanceDownloadController::selectedReportLabel() const {
  return selectedReportType_ ? titleText(*selectedReportType_) : QString();
}

bool AdvanceDownloadController::showsDateRange() const {
  return selectedReportType_ && requireDateRange(*selectedReportType_);
}
// Comparing an empty optional with a kind gives false, so nothing extra is shown before a kind is
// chosen; the two checks below rely on the same.
bool AdvanceDownloadController::showsDate() const { return selectedReportType_ == DownloadReportType::inventory; }
bool AdvanceDownloadController::showsZeroItemOption() const {
  return selectedReportType_ == DownloadReportType::trade || selectedReportType_ == DownloadReportType::compareTrading;
}
bool AdvanceDownloadController::showsProfitMode() const { return selectedReportType_ == DownloadReportType::compareTrading; }
// The profit mode keeps its value when another kind is selected, so the kind has to be checked
// along with it.
bool AdvanceDownloadController::showsForecastBranch() const {
  return showsProfitMode() && profitMode_ == ReportProfitMode::forecast;
}

QStringList AdvanceDownloadController::zeroItemOptionItems() const {
  return {labelOf(ReportZeroItemOption::include), labelOf(ReportZeroItemOption::skip)};
}
QStringList AdvanceDownloadController::profitModeItems() const {
  return {labelOf(ReportProfitMode::daily), labelOf(ReportProfitMode::forecast)};
}

// Falls back to the current branch alone when the shop has no branch list, and to an empty list
// when there is no current branch either.
QList<Branch> AdvanceDownloadController::branchOptions() const {
  const QList<Branch> list = s_.shop.branchList();
  if (!list.isEmpty()) return list;
  if (const auto b = s_.shop.currentBranch()) return {*b};
  return {};
}

// An unnamed branch is shown as a dash. selectForecastBranch compares against the same dash, so
// the two must change together.
QStringList AdvanceDownloadController::branchOptionNames() const {
  QStringList names;
  for (const Branch& b : branchOptions()) names << b.name.value_or(QStringLiteral("-"));
  return names;
}

// The user's own choice wins, then the current branch, then the first one offered.
// fetchForecastSellPrices uses the same answer, so the name on screen and the prices belong to one
// branch.
std::optional<Branch> AdvanceDownloadController::selectedForecastBranch() const {
  if (forecastBranch_) return forecastBranch_;
  if (const auto b = s_.shop.currentBranch()) return b;
  const QList<Branch> options = branchOptions();
  if (!options.isEmpty()) return options.first();
  return std::nullopt;
}

QString AdvanceDownloadController::selectedForecastBranchName() const {
  const auto b = selectedForecastBranch();
  return b ? b->name.value_or(QStringLiteral("-")) : QString();
}

// A kind that needs a range passes only with both ends set and at most 61 days between them, both
// counted. submit relies on this check before it dereferences the kind, and the weighing and
// payment steps dereference the dates.
bool AdvanceDownloadController::canSubmit() const {
  if (!selectedReportType_) return false;
  if (!requireDateRange(*selectedReportType_)) return true;
  return startDate_ && endDate_ && rangeAllowed(*startDate_, *endDate_);
}

QColor AdvanceDownloadController::getSubmitButtonColor() const { return canSubmit() ? kBarBlue : kBarGrey; }

// The shown title is the key back to the kind, so titles have to differ from one another. A label
// that matches none leaves the selection as it is.
void AdvanceDownloadController::selectReportType(const QString& label) {
  for (const DownloadReportType k : offeredKinds())
    if (titleText(k) == label) return selectReportKind(k);
}

void AdvanceDownloadController::selectReportKind(DownloadReportType kind) {
  if (assign(selectedReportType_, std::optional(kind))) emit changed();
}

// Matches by the shown text, as the labels are built from the same labelOf. Unknown text changes
// nothing.
void AdvanceDownloadController::selectZeroItemOption(const QString& text) {
  for (const auto o : {ReportZeroItemOption::include, ReportZeroItemOption::skip})
    if (labelOf(o) == text && assign(zeroItemOption_, o)) emit changed();
}

void AdvanceDownloadController::selectProfitMode(const QString& text) {
  for (const auto m : {ReportProfitMode::daily, ReportProfitMode::forecast})
    if (labelOf(m) == text && assign(profitMode_, m)) emit changed();
}

// Branches are matched by their shown name and the first match wins, so of two branches with one
// name the earlier in the list is taken. A copy is kept, which stays chosen even if the shop's
// list changes later.
void AdvanceDownloadController::selectForecastBranch(const QString& text) {
  for (const Branch& b : branchOptions()) {
    if (b.name.value_or(QStringLiteral("-")) == text) {
      forecastBranch_ = b;
      emit changed();
      return;
    }
  }
}

// Takes the dates unchecked: pickDateRange tests the length before calling, and canSubmit tests it
// again.
void AdvanceDownloadController::setRange(std::optional<QDate> start, std::optional<QDate> end) {
  startDate_ = start;
  endDate_ = end;
  rewriteRangeText();
  emit changed();
}

// Needs both ends; with one missing the text keeps its last value.
void AdvanceDownloadController::rewriteRangeText() {
  if (startDate_ && endDate_) dateRangeText_ = formatThaiDate(*startDate_) + QStringLiteral(" - ") + formatThaiDate(*endDate_);
}

// A plain flag, not a counter: each fetch and export step turns it on and off by itself, so a step
// that returns early after turning it on must turn it off first.
void AdvanceDownloadController::setLoading(bool loading) {
  if (assign(isLoading_, loading)) emit changed();
}

void AdvanceDownloadController::onSelectedDateRange() {
  if (!isClosed()) launch(pickDateRange());
}

// Lets the user pick a range within the last twenty years, up to today. Cancelling or picking too
// long a range leaves the current dates untouched.
ControllerTask<> AdvanceDownloadController::pickDateRange() {
  const QDate now = today();
  DateRangePickerOptions options;
  options.helpText = texts().txtDownloadRangeHelp();
  options.first = now.addYears(-20);
  options.last = now;
  if (startDate_ && endDate_)
    options.initial = DateRangeChoice{*startDate_, *endDate_};
  else
    options.initial = DateRangeChoice{now.addDays(-7), now};
  auto picking = showDateRangePicker(s_.dialogs, options);
  const std::optional<DateRangeChoice> picked = co_await picking;
  if (!picked) co_return;
  // Checked before setRange, so a range that is too long never replaces the one in use.
  if (!rangeAllowed(picked->start, picked->end)) {
    auto telling = MessageUtil::warning(s_.dialogs, texts().txtDownloadRangeTooLongText(), texts().txtDownloadRangeTooLongTitle());
    co_await telling;
    co_return;
  }
  setRange(picked->start, picked->end);
}

void AdvanceDownloadController::onSubmit() {
  if (!isClosed()) launch(submit());
}

// Runs the chosen report from fetch to saved file. The fetches return no success flag; a failed or
// empty one shows up as an empty member, which the export answers with the no-data notice.
ControllerTask<> AdvanceDownloadController::submit() {
  // Another press while a step is loading is dropped, which keeps a second run from replacing the
  // members in between.
  if (isLoading_) co_return;
  if (!canSubmit()) {
    auto telling = MessageUtil::warning(s_.dialogs, texts().txtDownloadIncompleteText(), texts().txtDownloadIncompleteTitle());
    co_await telling;
    co_return;
  }
  // canSubmit has just confirmed that a kind is selected, so the dereference holds.
  switch (*selectedReportType_) {
    case DownloadReportType::weighing: {
      auto fetching = fetchWeighingReport();
      co_await fetching;
      auto exporting = exportWeighingReportToExcel();
      co_await exporting;
      break;
    }
    case DownloadReportType::payment: {
      auto fetching = fetchPaymentReport();
      co_await fetching;
      auto exporting = exportPaymentReportToExcel();
      co_await exporting;
      break;
    }
    case DownloadReportType::inventory: {
      auto fetching = fetchInventoryReport();
      co_await fetching;
      auto exporting = exportInventoryReportToExcel(dateText_);
      co_await exporting;
      break;
    }
    case DownloadReportType::customer: {
      auto fetching = fetchCustomerReport();
      co_await fetching;
      auto exporting = exportCustomerToExcel(formatThaiDate(today()));
      co_await exporting;
      break;
    }
    case DownloadReportType::trade: {
      auto fetching = fetchTradeReport();
      co_await fetching;
      // The option is read after the rows have arrived, so the choice standing at that moment
      // counts.
      auto exporting = exportTradeReportToPdf(zeroItemOption_ == ReportZeroItemOption::skip);
      co_await exporting;
      break;
    }
    case DownloadReportType::compareTrading: {
      auto fetching = fetchCompareTradingReport();
      co_await fetching;
      // Taken once, so that the price lookup and the PDF agree on the mode even if the user
      // changes it while the prices load.
      const AdvanceReportPdfOptions options = currentPdfOptions();
      QHash<QString, double> prices;
      if (options.profitMode == ReportProfitMode::forecast) {
        auto pricing = fetchForecastSellPrices();
        std::optional<QHash<QString, double>> found = co_await pricing;
        // No value means the prices could not be read, and the report stops. An empty table, given
        // when no branch is known, is a value and lets the report go on.
        if (!found) {
          showNoData();
          break;
        }
        prices = std::move(*found);
      }
      auto exporting = exportCompareTradingToPdf(std::move(prices), options.profitMode,
                                                 options.zeroItemOption == ReportZeroItemOption::skip);
      co_await exporting;
      break;
    }
    case DownloadReportType::seller: {
      auto fetching = fetchSellerReport();
      co_await fetching;
      auto exporting = exportSellerToPdf();
      co_await exporting;
      break;
    }
    case DownloadReportType::wasteBank: {
      // The profile comes first because the export reads it for both the text and the picture.
      // Having none does not stop the report.
      auto profiling = fetchVantoDetail();
      co_await profiling;
      auto fetching = fetchWasteBankReport();
      co_await fetching;
      auto exporting = exportWasteBankToPdf();
      co_await exporting;
      break;
    }
    case DownloadReportType::dailyPayment: {
      auto fetching = fetchDailyPaymentReport();
      co_await fetching;
      auto exporting = exportDailyPaymentReportToPdf();
      co_await exporting;
      break;
    }
    default: break;  // not offered
  }
}

// Needs both dates set, which submit checks through canSubmit. A missing list in the answer
// becomes an empty one. The pointer is replaced instead of the vector being changed, so a writer
// still holding the old rows on a pool thread is not disturbed.
ControllerTask<> AdvanceDownloadController::fetchWeighingReport() {
  setLoading(true);
  auto fetching = s_.service.getAllTransactionKIVRA(serverDate(*startDate_), serverDate(*endDate_));
  TransactionModel model = co_await fetching;
  if (model.weighingReportResponseList)
    weighingReportList_ = std::make_shared<std::vector<WeighingReportResponseList>>(std::move(*model.weighingReportResponseList));
  else
    weighingReportList_ = std::make_shared<std::vector<WeighingReportResponseList>>();
  setLoading(false);
}

// Shared by the trade, comparison and seller reports, which all leave their rows in
// weighingReportList_. A missing day counts as today.
ControllerTask<> AdvanceDownloadController::fetchReportRows() {
  setLoading(true);
  const QDate now = today();
  auto fetching = s_.service.getAllTransactionKIVRA(serverDate(startDate_.value_or(now)), serverDate(endDate_.value_or(now)));
  TransactionModel model = co_await fetching;
  weighingReportList_ = std::make_shared<std::vector<WeighingReportResponseList>>(
      model.weighingReportResponseList ? std::move(*model.weighingReportResponseList) : std::vector<WeighingReportResponseList>());
  setLoading(false);
}

ControllerTask<> AdvanceDownloadController::fetchTradeReport() {
  auto fetching = fetchReportRows();
  co_await fetching;
}

// Falls back to today just as fetchReportRows does, so the printed range matches the one asked
// for.
QString AdvanceDownloadController::pdfDayText(const std::optional<QDate>& day) const {
  return report_pdf::reportDayText(day.value_or(today()));
}

// Gathers copies of the branch, rows, materials and options into one shared Input, so that the PDF
// can be drawn on a pool thread without reaching back into the controller. Without a current
// branch a default one is printed.
ControllerTask<> AdvanceDownloadController::exportTradeReportToPdf(bool skipZeroItems) {
  if (weighingReportList_->empty()) co_return showNoData();
  auto input = std::make_shared<PdfTradeReport::Input>();
  input->branch = s_.shop.currentBranch().value_or(Branch());
  input->rows = *weighingReportList_;
  input->materials = materials_;
  input->firstDay = pdfDayText(startDate_);
  input->lastDay = pdfDayText(endDate_);
  input->skipZeroItems = skipZeroItems;
  // The logo is filled in when the writer runs, since exportPdf fetches it only after this Input
  // is built.
  PdfWriter write = [input](const QString& path, const report_pdf::ReportFonts& fonts, const std::optional<QImage>& logo,
                            QString* error) {
    input->logo = logo;
    const pdf::WriteResult r = PdfTradeReport::generatePdf(*input, fonts, path);
    if (!r.ok && error) *error = r.error;
    return r.ok;
  };
  auto exporting = exportPdf(DownloadReportType::trade, input->branch.logo, std::move(write));
  co_await exporting;
}

ControllerTask<> AdvanceDownloadController::fetchCompareTradingReport() {
  auto fetching = fetchReportRows();
  co_await fetching;
}

// Three outcomes: a filled table from the branch's bookmarked products, an empty table when no
// branch is known, and no value when the catalogue could not be read. submit ends the report only
// on the last.
ControllerTask<std::optional<QHash<QString, double>>> AdvanceDownloadController::fetchForecastSellPrices() {
  std::optional<qint64> branchId;
  if (const auto b = selectedForecastBranch()) branchId = b->id;
  // Reached when there is no branch to choose or the chosen one carries no id.
  if (!branchId) branchId = s_.shop.currentBranchId();
  if (!branchId) co_return QHash<QString, double>();
  setLoading(true);
  std::optional<QHash<QString, double>> prices;
  auto asking = s_.products.getBookmarkProduct(*branchId);
  const Result<ProductCategoriesResponse> catalogue = co_await asking;
  if (catalogue)
    prices = PdfCompareTradingReport::sellPricesOf(catalogue.value().productCategories);
  else  // the report ends without a file, as when its rows fail
    logger().d(QStringLiteral("The forecast prices could not be read: ") + catalogue.message());
  setLoading(false);
  co_return prices;
}

// Prices and mode come in as arguments, not from the members, so they are the pair submit settled
// on. The rest is gathered as for the trade report.
ControllerTask<> AdvanceDownloadController::exportCompareTradingToPdf(QHash<QString, double> sellPrices, ReportProfitMode mode,
                                                                      bool skipZeroItems) {
  if (weighingReportList_->empty()) co_return showNoData();
  auto input = std::make_shared<PdfCompareTradingReport::Input>();
  input->branch = s_.shop.currentBranch().value_or(Branch());
  input->rows = *weighingReportList_;
  input->materials = materials_;
  input->firstDay = pdfDayText(startDate_);
  input->lastDay = pdfDayText(endDate_);
  input->sellPrices = std::move(sellPrices);
  input->profitMode = mode;
  input->skipZeroItems = skipZeroItems;
  PdfWriter write = [input](const QString& path, const report_pdf::ReportFonts& fonts, const std::optional<QImage>& logo,
                            QString* error) {
    input->logo = logo;
    const pdf::WriteResult r = PdfCompareTradingReport::generatePdf(*input, fonts, path);
    if (!r.ok && error) *error = r.error;
    return r.ok;
  };
  auto exporting = exportPdf(DownloadReportType::compareTrading, input->branch.logo, std::move(write));
  co_await exporting;
}

ControllerTask<> AdvanceDownloadController::fetchSellerReport() {
  auto fetching = fetchReportRows();
  co_await fetching;
}

// Like the trade export, but without materials or options.
ControllerTask<> AdvanceDownloadController::exportSellerToPdf() {
  if (weighingReportList_->empty()) co_return showNoData();
  auto input = std::make_shared<PdfSellerReport::Input>();
  input->branch = s_.shop.currentBranch().value_or(Branch());
  input->rows = *weighingReportList_;
  input->firstDay = pdfDayText(startDate_);
  input->lastDay = pdfDayText(endDate_);
  // The ledger has no company block: no logo is fetched.
  PdfWriter write = [input](const QString& path, const report_pdf::ReportFonts& fonts, const std::optional<QImage>&, QString* error) {
    const pdf::WriteResult r = PdfSellerReport::generatePdf(*input, fonts, path);
    if (!r.ok && error) *error = r.error;
    return r.ok;
  };
  auto exporting = exportPdf(DownloadReportType::seller, std::nullopt, std::move(write));
  co_await exporting;
}

ControllerTask<> AdvanceDownloadController::fetchDailyPaymentReport() {
  setLoading(true);
  const QDate now = today();
  auto fetching = s_.service.getDailyPaymentReport(serverDate(startDate_.value_or(now)), serverDate(endDate_.value_or(now)));
  // An empty answer also replaces the earlier report, so the export shows the notice instead of
  // printing old figures under new dates.
  dailyPaymentReport_ = co_await fetching;
  setLoading(false);
}

// The report is copied into the Input, and the day texts are made here, before the writer leaves
// for the pool thread.
ControllerTask<> AdvanceDownloadController::exportDailyPaymentReportToPdf() {
  if (!dailyPaymentReport_) co_return showNoData();
  auto input = std::make_shared<PdfDailyPaymentReport::Input>();
  input->branch = s_.shop.currentBranch().value_or(Branch());
  input->report = *dailyPaymentReport_;
  input->fromText = formatThaiDate(startDate_.value_or(today()));
  input->toText = formatThaiDate(endDate_.value_or(today()));
  PdfWriter write = [input](const QString& path, const report_pdf::ReportFonts& fonts, const std::optional<QImage>& logo,
                            QString* error) {
    input->logo = logo;
    const pdf::WriteResult r = PdfDailyPaymentReport::generatePdf(*input, fonts, path);
    if (!r.ok && error) *error = r.error;
    return r.ok;
  };
  auto exporting = exportPdf(DownloadReportType::dailyPayment, input->branch.logo, std::move(write));
  co_await exporting;
}

// Without a shop id nothing is asked and shopProfile_ stays as it was.
ControllerTask<> AdvanceDownloadController::fetchVantoDetail() {
  const std::optional<qint64> id = s_.shop.vantoId();
  if (!id) co_return;
  auto asking = s_.service.getVantoDetail(*id);
  shopProfile_ = co_await asking;
}

// The result is stored even when empty, so an earlier report is not exported by mistake.
ControllerTask<> AdvanceDownloadController::fetchWasteBankReport() {
  setLoading(true);
  const QDate now = today();
  auto fetching = s_.service.getWasteBankReport(serverDate(startDate_.value_or(now)), serverDate(endDate_.value_or(now)));
  wasteBankReport_ = co_await fetching;
  setLoading(false);
}

// Only the report itself is required. Without a profile the PDF is still written, with no picture
// fetched.
ControllerTask<> AdvanceDownloadController::exportWasteBankToPdf() {
  if (!wasteBankReport_) co_return showNoData();
  auto input = std::make_shared<PdfWasteBankReport::Input>();
  input->report = *wasteBankReport_;
  input->fromText = formatThaiDate(startDate_.value_or(today()));
  input->toText = formatThaiDate(endDate_.value_or(today()));
  input->profile = shopProfile_;
  input->icons = PdfWasteBankReport::Icons::load();
  // The profile's picture takes the logo's place: fetched the same way, under the overlay.
  const std::optional<QString> picture = shopProfile_ ? shopProfile_->image : std::nullopt;
  PdfWriter write = [input](const QString& path, const report_pdf::ReportFonts& fonts, const std::optional<QImage>& image,
                            QString* error) {
    input->profileImage = image;
    const pdf::WriteResult r = PdfWasteBankReport::generatePdf(*input, fonts, path);
    if (!r.ok && error) *error = r.error;
    return r.ok;
  };
  auto exporting = exportPdf(DownloadReportType::wasteBank, picture, std::move(write));
  co_await exporting;
}

// The common path of the PDF reports: load the fonts, fetch the picture, then bind both to the
// given writer so that exportFile sees the same kind of function as for Excel. Fonts come first
// because without them there is no report, and the download would be wasted.
ControllerTask<> AdvanceDownloadController::exportPdf(DownloadReportType kind, std::optional<QString> logoUrl, PdfWriter write) {
  setLoading(true);
  QString fontError;
  const std::optional<report_pdf::ReportFonts> fonts = report_pdf::ReportFonts::load(&fontError);
  if (!fonts) {
    logger().d(QStringLiteral("The report could not be written: ") + fontError);
    // This return skips exportFile, which would otherwise turn the flag off.
    setLoading(false);
    s_.dialogs.notice(texts().txtDownloadSaveFailedTitle(), texts().txtDownloadSaveFailedText());
    co_return;
  }
  std::optional<QImage> logo;
  // A missing or blank address skips the download, and the writer gets an empty image.
  if (logoUrl && !logoUrl->trimmed().isEmpty()) {
    auto fetching = pdf::fetchNetworkImage(*logoUrl);
    logo = co_await fetching;
  }
  const QDate now = today();
  // Fonts and logo are captured by value, so the pool thread works on its own copies and not on
  // this coroutine's locals.
  Writer file = [write, fonts = *fonts, logo](const QString& path, QString* error) { return write(path, fonts, logo, error); };
  auto exporting = exportFile(fileNameOf(kind, startDate_.value_or(now), endDate_.value_or(now), dateText_), std::move(file));
  co_await exporting;
}

// Needs both dates set, as fetchWeighingReport does, and likewise swaps in a new list instead of
// changing the old one.
ControllerTask<> AdvanceDownloadController::fetchPaymentReport() {
  setLoading(true);
  auto fetching = s_.service.getAllTransactionPaymentByDate(serverDate(*startDate_), serverDate(*endDate_));
  std::vector<PaymentReportModel> list = co_await fetching;
  paymentReportList_ = std::make_shared<std::vector<PaymentReportModel>>(std::move(list));
  setLoading(false);
}

// No dates are sent. The optional sits inside the shared pointer, so the holder is there even when
// no stock came back.
ControllerTask<> AdvanceDownloadController::fetchInventoryReport() {
  setLoading(true);
  auto fetching = s_.service.getInventory();
  std::optional<InventoryResponse> stock = co_await fetching;
  inventoryResponse_ = std::make_shared<std::optional<InventoryResponse>>(std::move(stock));
  setLoading(false);
}

ControllerTask<> AdvanceDownloadController::fetchCustomerReport() {
  setLoading(true);
  auto fetching = s_.service.getCustomerListItem();
  CustomerItemResponse response = co_await fetching;
  customerList_ = std::make_shared<std::vector<CustomerItem>>(std::move(response.list));
  setLoading(false);
}

// Returns nothing, which lets the exports write it as their co_return: the notice is shown and the
// export ends.
void AdvanceDownloadController::showNoData() { s_.dialogs.notice(texts().txtDownloadNoDataTitle(), texts().txtDownloadNoDataText()); }

// Names the file by long dates, while the range text inside the workbook gives both days with
// their time, midnight each.
ControllerTask<> AdvanceDownloadController::exportWeighingReportToExcel() {
  if (weighingReportList_->empty()) co_return showNoData();
  const QString range = DateTimeUtil::convertTimeStampToStringDateAndTimeNumberFormat(midnightMs(*startDate_)) +
                        QStringLiteral(" - ") +
                        DateTimeUtil::convertTimeStampToStringDateAndTimeNumberFormat(midnightMs(*endDate_));
  auto rows = weighingReportList_;
  // Capturing the shared pointer keeps these rows alive on the pool thread without copying them,
  // even if a later fetch replaces the member.
  Writer write = [rows, range](const QString& path, QString* error) { return writeWeighingWorkbook(path, *rows, range, error); };
  auto exporting = exportFile(fileNameOf(DownloadReportType::weighing, *startDate_, *endDate_, dateText_), std::move(write));
  co_await exporting;
}

// The title in the workbook uses the same long dates as the file name.
ControllerTask<> AdvanceDownloadController::exportPaymentReportToExcel() {
  if (paymentReportList_->empty()) co_return showNoData();
  const QString title = QStringLiteral("รายงานการจ่ายเงิน %1 - %2").arg(longDate(*startDate_), longDate(*endDate_));
  auto rows = paymentReportList_;
  Writer write = [rows, title](const QString& path, QString* error) { return writePaymentWorkbook(path, *rows, title, error); };
  auto exporting = exportFile(fileNameOf(DownloadReportType::payment, *startDate_, *endDate_, dateText_), std::move(write));
  co_await exporting;
}

ControllerTask<> AdvanceDownloadController::exportInventoryReportToExcel(QString dateText) {
  auto stock = inventoryResponse_;
  // Three cases count as no data: no answer, an answer without a product list, and an empty list.
  // Passing them makes the dereferences in the writer valid.
  if (!stock->has_value() || !(*stock)->productList || (*stock)->productList->empty()) co_return showNoData();
  Writer write = [stock, dateText](const QString& path, QString* error) {
    return writeInventoryWorkbook(path, &**stock, *(*stock)->productList, dateText, error);
  };
  // The two days only fill the parameters; the inventory name is built from the date text.
  auto exporting = exportFile(fileNameOf(DownloadReportType::inventory, today(), today(), dateText), std::move(write));
  co_await exporting;
}

// The date text goes into the workbook; the file name for customers has no date in it.
ControllerTask<> AdvanceDownloadController::exportCustomerToExcel(QString dateText) {
  if (customerList_->empty()) co_return showNoData();
  auto rows = customerList_;
  Writer write = [rows, dateText](const QString& path, QString* error) { return writeCustomerWorkbook(path, *rows, dateText, error); };
  auto exporting = exportFile(fileNameOf(DownloadReportType::customer, today(), today(), dateText), std::move(write));
  co_await exporting;
}

// Last step of every export: writes the file into a temporary folder on a pool thread, then saves
// it to the downloads folder, with a direct save as second try. The loading flag goes off on each
// way out.
ControllerTask<> AdvanceDownloadController::exportFile(QString fileName, Writer write) {
  setLoading(true);
  // The folder and the file in it are removed when this coroutine ends, so both save attempts have
  // to finish before that.
  auto folder = std::make_shared<QTemporaryDir>();
  const bool isPdf = fileName.endsWith(QStringLiteral(".pdf"));
  // No path means no temporary folder could be made. The fixed names passed along are the fallback
  // for safeFileName.
  const QString path =
      folder->isValid()
          ? folder->filePath(ShareFileUtil::safeFileName(fileName, isPdf ? QStringLiteral("report.pdf") : QStringLiteral("report.xlsx")))
          : QString();
  BackgroundCall<std::pair<bool, QString>> writing(&startOnPool, [write, path] {
    QString error;
    // An empty path skips the writer and counts as a failed write, with no error text for the log.
    const bool ok = !path.isEmpty() && write(path, &error);
    return std::pair{ok, error};
  });
  const auto [written, writeError] = co_await writing;
  if (!written) {
    logger().d(QStringLiteral("The report could not be written: ") + writeError);
    setLoading(false);
    s_.dialogs.notice(texts().txtDownloadSaveFailedTitle(), texts().txtDownloadSaveFailedText());
    co_return;
  }
  const FileItem item{path, isPdf ? kPdfMime : kXlsxMime, std::nullopt};
  auto sharing = ShareFileUtil::saveToDownloadsAndReveal({item});
  const SavedFiles saved = co_await sharing;
  if (saved.paths.isEmpty()) {
    logger().d(QStringLiteral("Share failed: ") + saved.error);
    // The direct save, under a name that overwrites nothing.
    const std::optional<QString> downloads = DesktopPlatform::instance().downloadsFolder();
    // The item and the folder are captured by value for the pool thread. Without a downloads
    // folder the save counts as failed.
    BackgroundCall<bool> saving(&startOnPool, [item, downloads] {
      QString error;
      return downloads && ShareFileUtil::saveToDirectory(item, *downloads, &error).has_value();
    });
    const bool fallbackSaved = co_await saving;
    // The user is told of a failure only when both saves failed; the first one is just logged.
    if (!fallbackSaved) s_.dialogs.notice(texts().txtDownloadSaveFailedTitle(), texts().txtDownloadSaveFailedText());
  }
  setLoading(false);
}

}  // namespace vantora
