// Saved documents of DocumentController: the receipt scan that fills a new form, the edit and delete of a
// stored expense document, the day pickers of the histories and the totals of an opened VAT document.
#include "app/core/clock.h"
#include "app/core/i_dialogs.h"
#include "app/core/i_navigator.h"
#include "app/core/route_names.h"
#include "app/modules/document/controllers/document_controller.h"
#include "app/modules/document/services/document_service.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/shared/utils/date_time_util.h"
#include "app/shared/utils/document_scan_util.h"
#include "app/shared/utils/evidence_watermark_util.h"
#include "app/widget/date_pickers.h"
#include "app/widget/message_util.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QUrl>

#include <cmath>

namespace vantora {

namespace document_history_partial {

// Shown by sendEdit when no readable answer came back, and by deleteAnswered when a refusal
// carries no text at all.
const QString kHistoryTryAgain = QStringLiteral("An error occurred. Please try again.");
const QString kAiDown = QStringLiteral("ระบบ AI ไม่พร้อมใช้งาน กรุณาลองใหม่ภายหลัง");
const QString kNotExpense = QStringLiteral("อาจไม่ใช่เอกสารค่าใช้จ่าย หรือ ภาพชัดไม่เพียงพอ");

// Covers both http and https. sendEdit uses it to tell an image that is already stored from a
// local file that still has to be uploaded.
bool isWebAddress(const QString& path) { return path.startsWith(QLatin1String("http")); }

// A web address whose path is absolute, as every uploaded image's is.
bool storedImageAddress(const QString& text) {
  // Empty text is refused before parsing. An address with a host and nothing after it has an empty
  // path, so it is refused as well.
  if (text.isEmpty()) return false;
  const QUrl url(text);
  return url.isValid() && url.path().startsWith(QLatin1Char('/'));
}

// The shortest plain form of a number as received: a whole JSON number 15 gives "15", a real 15.0 "15.0".
QString plainNumber(const JsonNumber& n) {
  // A real number gets up to 15 significant digits, so 12.5 gives "12.5". The ".0" is added only
  // when the text has neither a point nor an exponent: 15.0 first gives "15" and ends as "15.0",
  // while 1e20 gives "1e+20" and stays so.
  if (n.whole) return QString::number(static_cast<qint64>(n.value));
  QString text = QString::number(n.value, 'g', 15);
  if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e'))) text += QStringLiteral(".0");
  return text;
}

// Writes compressed picture bytes to a new temporary JPEG and answers its path ("" on failure).
QString writeTemporaryJpeg(const QByteArray& bytes) {
  // The time is written with dashes because a colon is not allowed in Windows file names.
  const QString stamp = Clock::instance().now().toString(QStringLiteral("yyyy-MM-dd HH-mm-ss"));
  QString path = QDir(QDir::tempPath()).filePath(QStringLiteral("screenshot-kivra-%1.jpg").arg(stamp));
  // The stamp is only exact to the second, so two scans within one second would share a name. The
  // loop then tries "(1)", "(2)" and so on until a name is free, and an earlier picture is not
  // overwritten.
  for (int n = 1; QFile::exists(path); ++n)
    path = QDir(QDir::tempPath()).filePath(QStringLiteral("screenshot-kivra-%1 (%2).jpg").arg(stamp).arg(n));
  QFile out(path);
  // A short write counts as a failure too, so the caller does not go on with a cut-off picture.
  // The file object closes on return, before the caller hands the path to the scan.
  if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) return {};
  return path;
}

}  // namespace document_history_partial

using namespace document_history_partial;

// ---- receipt scan ----

void DocumentController::scanPicture(const QString& pickedPath) {
  // An empty path means there is nothing to scan. A scan is also not started while other work is
  // loading or while the session is in offline mode, since it needs the service.
  if (pickedPath.isEmpty() || loading()) return;
  if (s_.session.isOfflineModeEnabled()) return;
  launch(keepScanPicture(pickedPath));
}

// A failure before the service call ends the scan without a word.
ControllerTask<> DocumentController::keepScanPicture(QString pickedPath) {
  // The path is taken by value because the coroutine can outlive the caller's string once it
  // suspends at the compression.
  QFile picked(pickedPath);
  if (!picked.open(QIODevice::ReadOnly)) co_return;
  auto compressing = DocumentScanUtil::compress(picked.readAll());
  const QByteArray bytes = co_await compressing;
  if (bytes.isEmpty()) co_return;
  const QString file = writeTemporaryJpeg(bytes);
  if (file.isEmpty()) co_return;
  auto scanning = scanReceiptAndFill(file);
  co_await scanning;
}

ControllerTask<> DocumentController::scanReceiptAndFill(QString file) {
  // Checked again although scanPicture already did: the compression in between suspends, and other
  // work may have begun loading by then.
  if (loading()) co_return;
  setBusy(+1);
  auto scanning = s_.documents.scanReceipt(file);
  const Result<ScanReceiptResult> scanned = co_await scanning;
  // The busy count goes down before any dialog opens, so neither the error nor the replace
  // question is shown over a busy form.
  setBusy(-1);
  if (!scanned) {
    co_await showError(kAiDown);
    co_return;
  }
  const std::optional<ScanReceiptResult> result = scanned.value();
  // A valid document without a single line is treated like a wrong picture, as there would be
  // nothing to put in the form.
  if (!result->validDocument || result->items.isEmpty()) {
    co_await showError(kNotExpense);
    co_return;
  }
  // The question is asked only when there are lines to lose. Nothing has been written to the form
  // yet, so a refusal leaves it exactly as it was.
  if (!items_.empty()) {
    auto asking = confirmReplaceItems();
    if (!co_await asking) co_return;
  }
  // The form is filled first because the comparison below needs the total that the form itself
  // computes from the new lines.
  applyScanResult(*result, file);
  const double formTotal = ExpenseArithmetic(figures()).calculateTotalAmount();
  // The tolerance is half of the second decimal, which absorbs floating-point noise and rounding.
  // A scan of 107.004 against a form total of 107.00 passes, 107.01 against 107.00 warns. The
  // warning changes nothing: the scanned lines stay for the user to check.
  if (std::abs(formTotal - result->totalAmount) > 0.005) {
    auto telling = MessageUtil::showErrorMessage(
        s_.dialogs,
        QStringLiteral("เงินสุทธิที่ AI ดึงได้ %1 ไม่ตรงกับที่คำนวณ %2 กรุณาตรวจสอบอีกครั้ง")
            .arg(convertFormatPrice(result->totalAmount), convertFormatPrice(formTotal)),
        {.title = QStringLiteral("แจ้งเตือน")});
    co_await telling;
  }
}

ControllerTask<bool> DocumentController::confirmReplaceItems() {
  auto asking = s_.dialogs.open(QStringLiteral("CustomConfirm"),
                                {{QStringLiteral("title"), QStringLiteral("แทนที่รายการเดิม?")},
                                 {QStringLiteral("message"), QStringLiteral("รายการที่มีอยู่จะถูกแทนที่ด้วยข้อมูลจาก AI")},
                                 {QStringLiteral("cancelLabel"), QStringLiteral("ยกเลิก")},
                                 {QStringLiteral("confirmLabel"), QStringLiteral("ยืนยัน")},
                                 {QStringLiteral("landscape"), landscape()}});
  // Only an explicit "confirmed" counts as yes. An answer without that entry, such as an empty
  // one, gives an empty map and so reads as false.
  const QVariant answer = co_await asking;
  co_return answer.toMap().value(QStringLiteral("confirmed")).toBool();
}

void DocumentController::applyScanResult(const ScanReceiptResult& result, const QString& file) {
  // Only the first ten characters are read, so "2024-05-17T08:30:00" gives 2024-05-17 at midnight.
  // A missing or unreadable date leaves the day already in the form. The date value and its
  // display text are set together so that they cannot disagree.
  if (result.documentDate && !result.documentDate->isEmpty()) {
    const QDate day = QDate::fromString(result.documentDate->left(10), Qt::ISODate);
    if (day.isValid()) {
      selectedDate_ = QDateTime(day, QTime(0, 0));
      documentDate_ = DateTimeUtil::convertDateToStringDate(day.toString(Qt::ISODate));
    }
  }
  // An empty number from the scan does not wipe one already typed. A new number also clears the
  // failed mark, which belonged to the old one.
  if (result.documentNumber && !result.documentNumber->isEmpty()) {
    documentNumber_ = *result.documentNumber;
    numberFailed_ = false;
  }
  // The inclusive flag counts only for a tax invoice; without one the form is set to no VAT
  // whatever the flag says.
  priceType_ = result.taxInvoice ? (result.vatInclusive ? price_type::kIncludedVat : price_type::kNotIncludeVat)
                                 : price_type::kNoVat;
  // One category serves the whole receipt. It is looked up among the loaded costs, and the first
  // match wins. If the scan names none, or one that is not in costs_, the lines get an empty type
  // name and no type id.
  std::optional<DocumentCostResultModel> category;
  if (result.expenseTypeId)
    for (const DocumentCostResultModel& cost : costs_)
      if (cost.id == result.expenseTypeId) {
        category = cost;
        break;
      }
  items_.clear();
  for (const ScanReceiptItem& scanned : result.items) {
    // Only the inputs are set here; DocumentItem::calculate builds the finished line from them. A
    // line marked with VAT gets the rate of 7 percent, which vatDialogRows later shows as "7%",
    // and any other line gets 0, shown as "-".
    DocumentItem::Calculated c;
    c.name = scanned.name;
    c.quantity = scanned.quantity;
    c.unitPrice = scanned.unitPrice;
    c.vat = scanned.hasVat ? 7 : 0;
    c.expenseType = category ? category->name.value_or(QString()) : QString();
    c.expenseTypeId = category ? category->id : std::nullopt;
    c.expenseCategory = QStringLiteral("ทุกหมวดสินค้า");
    c.description = QString();
    items_.push_back(DocumentItem::calculate(c));
  }
  // This is a local path, so a later sendEdit takes the upload branch instead of sending it on as
  // a stored address.
  evidenceImagePath_ = file;
  scanRequirementMet_ = true;
  checkScanImgVat();
  emit documentChanged();
  formTouched();
}

// ---- editing a saved expense document ----

void DocumentController::prepareExpenseEdit() {
  // With no document selected, the form is left untouched rather than cleared.
  if (!selectedExpenseHistory_) return;
  const ExpenseHistoryData& d = *selectedExpenseHistory_;
  documentType_ = documentTypeFromString(d.type);
  documentTitle_ = displayText(documentType_);
  documentNumber_ = d.documentId;
  numberFailed_ = false;
  customerName_ = d.customerName.value_or(QString());
  // No customer has been picked in this edit yet. While this stays empty, expenseEditBody falls
  // back to the customer id of the stored document.
  customerId_.reset();
  items_.clear();
  // The asset list and its companion lists are emptied together, so that no entry of an earlier
  // form is left in one of them.
  assets_.clear();
  assetNames_.clear();
  assetPurchaseTexts_.clear();
  assetSalvageTexts_.clear();
  assetUsefulLives_.clear();
  assetImagePaths_.clear();
  items_ = expenseLines(d, true, false);
  withholdingTaxPercent_ = d.withHoldingTaxPercent.value;
  // The stored amount is kept as text, as if typed. expenseEditBody reads it back only when the
  // percent equals kTypedWithholding; otherwise the tax is calculated anew.
  withholdingText_ = plainNumber(d.withHoldingTaxAmount);
  priceType_ = priceTypeToNumber(d.vatType);
  // A stored value that does not pass as an image address becomes an empty path, so saving does
  // not take it for a local file and stop with a missing-file error.
  evidenceImagePath_ = storedImageAddress(d.uploadFilePath) ? d.uploadFilePath : QString();
  applyWatermark_.reset();
  emit documentChanged();
  emit formChanged();
}

DocumentExpenseEditModel DocumentController::expenseEditBody(const QString& evidenceUrl) const {
  const ExpenseFigures f = figures();
  const ExpenseArithmetic a(f);
  DocumentExpenseEditModel body;
  if (selectedExpenseHistory_) body.id = selectedExpenseHistory_->id;
  // An id of 0 means the same as no customer. The order is the customer picked in this edit, then
  // the stored document's, then 0: with nothing picked and 42 stored, 42 is sent.
  const qint64 picked = customerId_.value_or(0);
  body.customerId = picked != 0 ? picked : (selectedExpenseHistory_ ? selectedExpenseHistory_->customerId.value_or(0) : 0);
  body.customerName = customerName_;
  body.documentId = documentNumber_;
  body.uploadFilePath = evidenceUrl;
  // Without VAT the amount is sent as a plain 0 and the VAT calculation is not used.
  body.vatAmount = priceType_ != price_type::kNoVat ? a.calVATTotalOnHistory() : 0;
  body.vatType = a.getPriceType();
  body.withHoldingTaxAmount = withholdingTaxPercent_ == kTypedWithholding ? typedAmount(withholdingText_) : a.calculateTaxOnHistory();
  body.withHoldingTaxPercent = withholdingTaxPercent_;
  return body;
}

ControllerTask<> DocumentController::editDocumentExpense() {
  // Two checks keep a second tap from sending the edit twice: the guard started below and saving_,
  // which stays set until sendEdit has returned.
  if (guardRunning() || saving_) co_return;
  startGuard();
  bool watermark = false;
  // The watermark question comes up only for a new image with no choice made beforehand. Otherwise
  // an earlier choice is used, and without one no watermark is applied.
  if (!applyWatermark_ && hasNewScanImage()) {
    auto asking = s_.dialogs.open(QStringLiteral("CustomConfirm"),
                                  {{QStringLiteral("watermarkChoice"), true}, {QStringLiteral("hasWatermark"), true},
                                   {QStringLiteral("watermark"), false}, {QStringLiteral("landscape"), landscape()}});
    const QVariant answer = co_await asking;
    // Not confirming abandons the save here, before saving_ and the busy count are set, so neither
    // needs undoing.
    if (!answer.toMap().value(QStringLiteral("confirmed")).toBool()) co_return;
    watermark = answer.toMap().value(QStringLiteral("watermark")).toBool();
  } else {
    watermark = applyWatermark_.value_or(false);
  }
  // The choice holds for one save only; the next one with a new image asks again.
  applyWatermark_.reset();
  saving_ = true;
  setBusy(+1);
  // sendEdit has many early exits, for a missing file, a failed upload or a refusal. They all come
  // back here, so saving_ and the busy count are reset in one place.
  auto sending = sendEdit(watermark);
  co_await sending;
  saving_ = false;
  setBusy(-1);
}

ControllerTask<> DocumentController::sendEdit(bool watermark) {
  // Stays empty when the form has no image, and the edit is then sent with an empty file path.
  QString evidenceUrl;
  if (!evidenceImagePath_.trimmed().isEmpty()) {
    if (isWebAddress(evidenceImagePath_)) {
      evidenceUrl = evidenceImagePath_;  // the stored image goes again as it is
    } else if (!QFile::exists(evidenceImagePath_)) {
      co_await showError(QStringLiteral("Selected file does not exist. Please try again."));
      co_return;
    } else {
      // The bill name is looked up only for a file that is about to be uploaded. It stays empty
      // when the session has no bill texts.
      std::optional<QString> billName;
      if (const auto texts = s_.session.billTexts()) billName = texts->topBillOneTimeBuyer;
      auto building = EvidenceWatermarkUtil::buildUploadFile(watermark, billName, evidenceImagePath_);
      const QString file = co_await building;
      auto uploading = s_.documents.uploadDocumentImage(file);
      const Result<UploadImageResponse> uploaded = co_await uploading;
      // An upload that succeeds without returning an address is a failure too. Stopping here means
      // the stored document has not been changed yet.
      if (!uploaded || !uploaded.value().url) {
        co_await showError(QStringLiteral("Image upload failed. Please try again."));
        co_return;
      }
      evidenceUrl = *uploaded.value().url;
    }
  }
  auto sending = s_.documents.editDocumentExpense(expenseEditBody(evidenceUrl), branch());
  const Result<ApiResponse> answer = co_await sending;
  // No answer, or one that does not read: the screen's own words.
  if (!answer && answer.status() != ResultStatus::HttpStatus) {
    co_await showError(kHistoryTryAgain);
    co_return;
  }
  // The status and text come from the parsed answer on success and from the failure otherwise, so
  // the checks below serve both. A missing status becomes 0 and, unless the text marks a duplicate
  // number, ends in the server error dialog.
  const int status = (answer ? answer.value().statusCode : answer.statusCode()).value_or(0);
  const std::optional<QString> sent = answer ? answer.value().message() : answer.serverMessage();
  if (status == 401) {
    auto telling = MessageUtil::showSessionExpireNeedLoginDialog(s_.dialogs);
    co_await telling;
    co_return;
  }
  if (status == 200) {
    // The header is stored: only now go the removed lines; the flags are reset on success only.
    auto removing = deleteEditedRemovals();
    co_await removing;
    removedItemIds_.clear();
    edited_ = false;
    // Launched, not awaited, so the history reloads while the success message is on screen.
    launch(getDocumentHistory());
    auto telling = MessageUtil::showErrorMessage(
        s_.dialogs, QStringLiteral("บันทึกสำเร็จ"),
        {.title = QString(), .titleColor = MessageUtil::primary(), .showOkButton = true, .dismissOnTouchOutside = false});
    // The form is cleared and left only after the message has closed.
    co_await telling;
    clearData(true, false);
    // Always three steps back, whatever pages lie beneath. Adding or removing a page on the way to
    // this form means changing the count.
    for (int i = 0; i < 3; ++i) s_.navigator.back();
    co_return;
  }
  // A number already in use is recognised by the server's text, not by the status, and has its own
  // dialog.
  if (sent.value_or(QString()) == QLatin1String("DOCUMENT_ID_ALREADY_EXISTS")) {
    co_await showDuplicate();
    co_return;
  }
  auto telling = MessageUtil::showServerErrorDialog(s_.dialogs, status);
  co_await telling;
}

// ---- deleting ----

// A refused delete is told; the pages reload their list either way.
// A refusal shows the server's own text when it sent one, else the failure's text.
ControllerTask<bool> DocumentController::deleteAnswered(Result<ApiResponse> answer) {
  if (answer) co_return true;  // 200 or 204
  // An expired session is told by the login dialog alone, without the server's text. False is
  // returned, as for any other refusal.
  if (answer.statusCode() == 401) {
    auto telling = MessageUtil::showSessionExpireNeedLoginDialog(s_.dialogs);
    co_await telling;
    co_return false;
  }
  // Both texts can be empty, and the general message then stands in so that the dialog is not
  // blank.
  const QString message = answer.serverMessageOr(answer.message());
  co_await showError(message.isEmpty() ? kHistoryTryAgain : message);
  co_return false;
}

ControllerTask<bool> DocumentController::deleteDocumentHistoryById() {
  const QString id = selectedExpenseHistory_ ? QString::number(selectedExpenseHistory_->id) : QString();
  setBusy(+1);
  auto asking = s_.documents.deleteExpenseHistory(branch(), id);
  const Result<ApiResponse> answer = co_await asking;
  // The busy count is lowered before the answer is judged, because deleteAnswered may wait on a
  // dialog. The two deletes below keep the same order.
  setBusy(-1);
  auto judging = deleteAnswered(answer);
  co_return co_await judging;
}

// Removes one line of a stored document by the line's own id, whatever document is selected. True
// means the server accepted it.
ControllerTask<bool> DocumentController::deleteDocumentHistoryItemById(qint64 itemId) {
  setBusy(+1);
  auto asking = s_.documents.deleteExpenseHistoryItem(branch(), QString::number(itemId));
  const Result<ApiResponse> answer = co_await asking;
  setBusy(-1);
  auto judging = deleteAnswered(answer);
  co_return co_await judging;
}

ControllerTask<bool> DocumentController::deleteDocumentVatHistoryById() {
  const QString id = selectedVatHistory_ && selectedVatHistory_->id ? QString::number(*selectedVatHistory_->id) : QString();
  setBusy(+1);
  auto asking = s_.documents.deleteVatHistory(branch(), id);
  const Result<ApiResponse> answer = co_await asking;
  setBusy(-1);
  auto judging = deleteAnswered(answer);
  co_return co_await judging;
}

// ---- day pickers ----

ControllerTask<std::optional<QDate>> DocumentController::selectedCalendar(bool setDatePicker) {
  const QDate today = Clock::instance().now().date();
  // True picks the form's own date and false the search date. Each picker opens on its current
  // value, or on today when that is not valid.
  const QDateTime start = setDatePicker ? selectedDate_ : searchDate_;
  auto picking = showDayPicker(s_.dialogs, {.initial = start.isValid() ? start.date() : today,
                                            .first = today.addYears(-20),
                                            .last = today});
  const std::optional<QDate> day = co_await picking;
  // A cancelled picker returns before any field is written or signal sent, and the empty result
  // tells the caller so.
  if (!day) co_return std::nullopt;
  selectedDate_ = QDateTime(*day, QTime(0, 0));
  const QString text = DateTimeUtil::convertDateToStringDate(day->toString(Qt::ISODate));
  if (setDatePicker) {
    documentDate_ = text;
  } else {
    searchDate_ = selectedDate_;
    searchDateText_ = text;
  }
  emit documentChanged();
  formTouched();
  co_return day;
}

namespace document_history_partial {

// A day picked for a history: stored by `keep`, shown in the date field, then the list reloads.
QDateTime pickedMidnight(const QDate& day) { return QDateTime(day, QTime(0, 0)); }

}  // namespace document_history_partial

ControllerTask<> DocumentController::selectedDateHistory() {
  // Today is read once and serves as both the default day and the upper limit, so the two agree
  // even around midnight. Days can be picked from 20 years back up to today.
  const QDate today = Clock::instance().now().date();
  auto picking = showDayPicker(s_.dialogs, {.initial = selectedDate_.isValid() ? selectedDate_.date() : today,
                                            .first = today.addYears(-20),
                                            .last = today});
  const std::optional<QDate> day = co_await picking;
  // Cancelling keeps the old day and skips the reload.
  if (!day) co_return;
  selectedDate_ = pickedMidnight(*day);
  documentDate_ = DateTimeUtil::convertDateToStringDate(day->toString(Qt::ISODate));
  emit documentChanged();
  // The reload is awaited, so this task ends only when the reload has ended.
  auto loading = getDocumentHistory();
  co_await loading;
}

ControllerTask<> DocumentController::selectedVatHistoryDate() {
  const QDate today = Clock::instance().now().date();
  auto picking = showDayPicker(s_.dialogs, {.initial = selectedDate_.isValid() ? selectedDate_.date() : today,
                                            .first = today.addYears(-20),
                                            .last = today});
  const std::optional<QDate> day = co_await picking;
  if (!day) co_return;
  selectedDate_ = pickedMidnight(*day);
  documentDate_ = DateTimeUtil::convertDateToStringDate(day->toString(Qt::ISODate));
  emit documentChanged();
  // Same steps as selectedDateHistory, but the list reloaded is that of the VAT documents.
  auto loading = getDocumentVatHistory();
  co_await loading;
}

// The receipt's day starts on today (not on the history's day); a picked day also becomes the history's.
ControllerTask<> DocumentController::selectedReceiveDateHistory() {
  const QDate today = Clock::instance().now().date();
  auto picking = showDayPicker(s_.dialogs, {.initial = receiveDate_.value_or(today), .first = today.addYears(-20), .last = today});
  const std::optional<QDate> day = co_await picking;
  if (!day) co_return;
  // Kept apart from selectedDate_, so the picker opens on the last receipt day once one has been
  // picked, even if the history has since moved to another day.
  receiveDate_ = *day;
  // The history behind the dialog follows the picked day.
  selectedDate_ = pickedMidnight(*day);
  documentDate_ = DateTimeUtil::convertDateToStringDate(day->toString(Qt::ISODate));
  emit documentChanged();
  // Unlike the other history pickers this one does not wait for the list: the task ends at once
  // and the reload goes on behind the dialog.
  launch(getDocumentVatHistory());
}

ControllerTask<> DocumentController::selectedVatDate() {
  const QDate today = Clock::instance().now().date();
  auto picking = showDayPicker(s_.dialogs, {.initial = selectedDate_.isValid() ? selectedDate_.date() : today,
                                            .first = today.addYears(-20),
                                            .last = today});
  const std::optional<QDate> day = co_await picking;
  if (!day) co_return;
  selectedDate_ = pickedMidnight(*day);
  documentDate_ = DateTimeUtil::convertDateToStringDate(day->toString(Qt::ISODate));
  emit documentChanged();
  // Shares selectedDate_ and documentDate_ with the other histories, so a day picked here is also
  // where their pickers open next.
  auto loading = getDocumentVatSaleHistory();
  co_await loading;
}

// ---- the opened stored VAT document ----

// The stored values are the lines' values before VAT: added as they are, whatever the price type.
DocumentController::VatHistoryTotals DocumentController::calTotalAmountWithVATHistory() const {
  VatHistoryTotals t;
  // Each line falls into one of two sums by its rate. Lines of 100 at 7, 50 at 0 and 30 at 7 give
  // 130 with VAT and 50 without. vatCalTotal then copies the 130, so getTotalAmountWithVATHistory
  // returns 130 for every price type.
  for (const VatHistoryItem& line : vatHistoryItems_) (line.vatRate > 0 ? t.totalWithVAT : t.totalWithoutVAT) += line.value;
  t.vatCalTotal = t.totalWithVAT;
  return t;
}

double DocumentController::getTotalAmountWithVATHistory() const {
  const VatHistoryTotals t = calTotalAmountWithVATHistory();
  return priceType_ == price_type::kIncludedVat ? t.vatCalTotal : t.totalWithVAT;
}

double DocumentController::getTotalAmountWithoutVATHistory() const { return calTotalAmountWithVATHistory().totalWithoutVAT; }

// The match is exact and case-sensitive; a new VAT document type must be added here or
// filterVatHistory will leave it out.
bool DocumentController::isVatTypeByType(const QString& type) {
  return type == QLatin1String("INVOICE_VAT") || type == QLatin1String("RECEIVE_VAT_RT") ||
         type == QLatin1String("RECEIVE_VAT_ABB");
}

void DocumentController::filterVatHistory() {
  // Emptied first so that repeated calls do not add the same documents twice. vatSaleHistory_
  // stays whole and its order is kept; a document without a type counts as an empty text and is
  // left out.
  filteredVatSaleHistory_.clear();
  for (const DocumentVatHistoryResultModel& d : vatSaleHistory_)
    if (isVatTypeByType(d.type.value_or(QString()))) filteredVatSaleHistory_.push_back(d);
}

// ---- small dialogs of the form ----

void DocumentController::lineTapped(int index) {
  // The index is only checked against the lines. The dialog lists all of them, whichever was
  // tapped.
  if (!isNote() || index < 0 || index >= static_cast<int>(items_.size())) return;
  launch(showVatDialog());
}

QVariantList DocumentController::vatDialogRows() const {
  QVariantList rows;
  int n = 0;
  for (const DocumentItem& line : items_) {
    ++n;
    // Whole rates are shown without decimals and others with two: 7 gives "7%", 7.5 gives "7.50%".
    // A rate of 0 keeps the dash. Names are numbered from 1 in the order of the form.
    const bool vat = line.vat > 0;
    QString rate = QStringLiteral("-");
    if (vat)
      rate = (std::floor(line.vat) == line.vat ? QString::number(static_cast<qint64>(line.vat)) : QString::number(line.vat, 'f', 2)) +
             QStringLiteral("%");
    rows.push_back(QVariantMap{{QStringLiteral("name"), QStringLiteral("%1. %2").arg(n).arg(line.name)},
                               {QStringLiteral("vat"), vat ? QStringLiteral("มี VAT") : QStringLiteral("ไม่มี VAT")},
                               {QStringLiteral("rate"), rate}});
  }
  return rows;
}

ControllerTask<> DocumentController::showVatDialog() {
  auto showing = s_.dialogs.open(QStringLiteral("DocumentVatLines"),
                                 {{QStringLiteral("rows"), vatDialogRows()}, {QStringLiteral("landscape"), landscape()}});
  co_await showing;
}

// A plain method that callers need not await; the message itself runs as a launched task.
void DocumentController::showAssetInfo() { launch(showAssetInfoMessage()); }

ControllerTask<> DocumentController::showAssetInfoMessage() {
  auto telling = MessageUtil::showErrorMessage(
      s_.dialogs,
      QStringLiteral("การตัดค่าเสื่อมของสินทรัพย์ ระบบจะใช้วิธีการตัดรายเดือน เริ่มต้นในเดือนถัดไป โดยใช้วิธีแบบเส้นตรงเท่านั้น"),
      {.title = QStringLiteral("โปรดอ่าน"), .titleColor = MessageUtil::primary(), .showOkButton = false});
  co_await telling;
}

}  // namespace vantora
