// The stored documents' pages of DocumentController: the expense detail with its evidence preview and
// edit page, and the VAT detail with its receipt and cancel. Everything shown comes from the opened record.
#include "app/core/async.h"
#include "app/core/clock.h"
#include "app/core/i_dialogs.h"
#include "app/core/i_navigator.h"
#include "app/core/route_names.h"
#include "app/modules/document/controllers/document_controller.h"
#include "app/modules/document/views/pdf/document_pdf.h"
#include "app/modules/document/views/pdf/withholding_certificate.h"
#include "app/modules/document/views/pdf/withholding_tax_form.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/shared/utils/date_time_util.h"
#include "app/shared/utils/desktop_platform.h"
#include "app/shared/utils/share_file_util.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QUrl>

#include <cmath>

namespace vantora {

namespace document_stored_partial {

const QString kStoredImages = QStringLiteral("qrc:/Vantora/assets/images/");
const QString kUnnamed = QStringLiteral("(ไม่ระบุ)");
const QString kDeleteTitle = QStringLiteral("ลบเอกสารนี้");
const QString kDeleteMessage = QStringLiteral("สินทรัพย์ที่อ้างอิงรายการนี้ จะไม่ถูกลบออกจากฐานข้อมูล");

QVariantMap infoRow(const QString& label, const QString& value) {
  return {{QStringLiteral("label"), label}, {QStringLiteral("value"), value}};
}

QVariantMap sumRow(const QString& name, const QString& label, const QString& amount, bool highlight,
                   const QString& subTitle = {}, bool net = false) {
  return {{QStringLiteral("name"), name},         {QStringLiteral("label"), label},
          {QStringLiteral("amount"), amount},     {QStringLiteral("highlight"), highlight},
          {QStringLiteral("subTitle"), subTitle}, {QStringLiteral("net"), net}};
}

// look: "primary" (filled), "grey" (filled, inactive), "outline" (primary outline), "red" (red outline).
QVariantMap button(const QString& action, const QString& text, const QString& look) {
  return {{QStringLiteral("action"), action}, {QStringLiteral("text"), text}, {QStringLiteral("look"), look}};
}

// An absent text and an empty one are shown alike, so a record that stores "" does not leave a
// blank row.
QString orUnnamed(const std::optional<QString>& text) { return text && !text->isEmpty() ? *text : kUnnamed; }

QString dayText(const QString& iso) {
  if (iso.isEmpty()) return QStringLiteral("-");
  return DateTimeUtil::convertDateToStringDate(iso);
}

// "#,##0.00" of the value as it stands, without the cents rounding first.
QString patternMoney(double value) {
  QString digits = QString::number(std::fabs(value), 'f', 2);
  const qsizetype point = digits.indexOf(QLatin1Char('.'));
  // Works from the point to the left, so a comma already inserted does not shift the places still
  // to come: "1234567.00" has its point at 7, gets a comma at 4 and then at 1, and ends as
  // "1,234,567.00".
  for (qsizetype i = point - 3; i > 0; i -= 3) digits.insert(i, QLatin1Char(','));
  // The digits were made from the absolute value, so the sign is put back here. A negative amount
  // that rounds to nothing, such as -0.001, shows "0.00" and not "-0.00".
  return (value < 0 && digits != QLatin1String("0.00") ? QStringLiteral("-") : QString()) + digits;
}

double numberOr0(const std::optional<JsonNumber>& n) { return n ? n->value : 0; }

// The name is filled in last, so a "%1" inside a product name is left as it is and not taken for a
// placeholder.
QString lineTitle(int position, const QString& name) { return QStringLiteral("%1. %2").arg(position).arg(name); }

}  // namespace document_stored_partial

using namespace document_stored_partial;

// Decides both the look of the evidence button and whether its tap opens the preview. A plain file
// path has no http scheme and is refused, as are an empty text and one that QUrl's strict parsing
// rejects.
bool DocumentController::isHttpUrl(const QString& text) {
  if (text.isEmpty()) return false;
  const QUrl url(text, QUrl::StrictMode);
  if (!url.isValid()) return false;
  const QString scheme = url.scheme().toLower();
  return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

QString DocumentController::evidenceAddress() const {
  return selectedExpenseHistory_ ? selectedExpenseHistory_->uploadFilePath : QString();
}

// ---- the expense detail ----

QVariantMap DocumentController::expenseDetailView() const {
  // Without an opened record the page gets an empty map, so its reader has to cope with missing
  // keys.
  if (!selectedExpenseHistory_) return {};
  const ExpenseHistoryData& d = *selectedExpenseHistory_;
  const DocumentType kind = documentTypeFromString(d.type);
  QVariantMap m;
  m[QStringLiteral("info")] = QVariantList{infoRow(QStringLiteral("ประเภทเอกสาร"), displayText(kind)),
                                           infoRow(QStringLiteral("วันที่จ่าย"), dayText(d.documentDate)),
                                           infoRow(QStringLiteral("เลขที่"), d.documentId),
                                           infoRow(QStringLiteral("ผู้ขาย"), orUnnamed(d.customerName))};
  QVariantList lines;
  bool anyAsset = false;
  int n = 0;
  // One pass builds the rows and also finds out whether any line is an asset, which the note
  // further down needs.
  for (const ExpenseHistoryItem& line : d.expenseItem) {
    anyAsset = anyAsset || line.isAsset;
    lines.push_back(QVariantMap{{QStringLiteral("title"), lineTitle(++n, line.name)},
                                {QStringLiteral("quantity"), convertFormatPrice(line.amount.value)},
                                {QStringLiteral("unitPrice"), convertFormatPrice(line.unitPriceByUser.value)},
                                {QStringLiteral("value"), convertFormatPrice(line.value.value)},
                                {QStringLiteral("isAsset"), line.isAsset}});
  }
  m[QStringLiteral("lines")] = lines;

  QVariantList sums;
  const QString code = serverCode(documentType_);
  // The choice of sum rows depends on the controller's documentType_ and priceType_, not on the
  // record alone. Both must still belong to the opened record, which is why editBack puts the
  // price type back when an edit is given up.
  const bool receiptWithVat = code == QLatin1String("UPLOAD_RECEIPT") && priceType_ != price_type::kNoVat;
  if (receiptWithVat || documentShortName(documentType_) == QLatin1String("RV")) {
    sums.push_back(sumRow(QStringLiteral("beforeVat"), QStringLiteral("รวมมูลค่าก่อน VAT"), convertFormatPrice(d.totalValueBeforeVat.value),
                          false,
                          QStringLiteral("(รายการมี VAT: %1 รายการไม่มี VAT: %2)")
                              .arg(convertFormatPrice(d.itemsVat.value), convertFormatPrice(d.itemsNoVat.value))));
    sums.push_back(sumRow(QStringLiteral("vat"), QStringLiteral("VAT"), convertFormatPrice(d.vatAmount.value), true));
  }
  // A CERTIFICATE_IN_RECEIPT document skips the total and withholding rows. As it is not an
  // UPLOAD_RECEIPT either, it normally ends up with the net row alone.
  if (code != QLatin1String("CERTIFICATE_IN_RECEIPT")) {
    sums.push_back(sumRow(QStringLiteral("total"), QStringLiteral("รวมเงินทั้งสิ้น"), convertFormatPrice(d.totalAmount.value), false));
    sums.push_back(sumRow(QStringLiteral("withholding"), QStringLiteral("หัก ณ ที่จ่าย"), patternMoney(d.withHoldingTaxAmount.value), true));
  }
  sums.push_back(sumRow(QStringLiteral("net"), QStringLiteral("เงินสุทธิ"), convertFormatPrice(d.payAmount.value), true, {}, true));
  m[QStringLiteral("sums")] = sums;

  // A RECEIVE_VAT record is reduced to evidence and delete: no print, certificate or edit button,
  // and no asset note even when it holds assets. expenseDetailAction applies the same test, so the
  // two have to be changed together.
  const bool receiveVat = d.type.contains(QLatin1String("RECEIVE_VAT"));
  m[QStringLiteral("assetNote")] = !receiveVat && anyAsset;
  QVariantList buttons;
  if (!receiveVat) buttons.push_back(button(QStringLiteral("print"), QStringLiteral("พิมพ์") + displayText(kind), QStringLiteral("primary")));
  // With no tax withheld the certificate button stays in place but turns grey. The look does not
  // stop a tap; expenseDetailAction does that by testing the amount again.
  if (!receiveVat)
    buttons.push_back(button(QStringLiteral("certificate"), QStringLiteral("พิมพ์หนังสือรับรองการหัก ณ ที่จ่าย"),
                             d.withHoldingTaxAmount.value != 0 ? QStringLiteral("primary") : QStringLiteral("grey")));
  buttons.push_back(button(QStringLiteral("evidence"), QStringLiteral("ดาวน์โหลดเอกสารหลักฐาน"),
                           isHttpUrl(d.uploadFilePath) ? QStringLiteral("primary") : QStringLiteral("grey")));
  if (!receiveVat) buttons.push_back(button(QStringLiteral("edit"), QStringLiteral("แก้ไขเอกสาร"), QStringLiteral("outline")));
  buttons.push_back(button(QStringLiteral("delete"), QStringLiteral("ลบ"), QStringLiteral("red")));
  m[QStringLiteral("buttons")] = buttons;
  return m;
}

// Actions arrive as the plain texts that expenseDetailView put on its buttons. The conditions are
// checked again here because a text alone does not prove that its button was offered or active,
// and an unknown text does nothing.
void DocumentController::expenseDetailAction(const QString& action) {
  if (!selectedExpenseHistory_ || loading()) return;
  const ExpenseHistoryData& d = *selectedExpenseHistory_;
  const bool receiveVat = d.type.contains(QLatin1String("RECEIVE_VAT"));
  if (action == QLatin1String("print") && !receiveVat) {
    launch(printExpensePdf());
  } else if (action == QLatin1String("certificate") && !receiveVat) {
    if (d.withHoldingTaxAmount.value != 0) launch(fillPdfForm());
  } else if (action == QLatin1String("evidence")) {
    if (isHttpUrl(d.uploadFilePath)) s_.navigator.push(routes::kDocumentExpensePreview);
  } else if (action == QLatin1String("edit") && !receiveVat) {
    // The form is loaded from the record first, then the traces of an earlier edit are wiped. With
    // edited_ false, editView shows the stored figures and keeps saving off; with submitted_
    // false, an empty seller is not reported yet. formChanged comes after all of this, so
    // listeners read the finished state.
    prepareExpenseEdit();
    edited_ = false;
    removedItemIds_.clear();
    submitted_ = false;
    emit formChanged();
    s_.navigator.push(routes::kDocumentExpenseEdit);
  } else if (action == QLatin1String("delete")) {
    launch(deleteExpenseFromDetail());
  }
}

// The shared red confirmation for deleting and cancelling. The keys set here replace those of the
// same name in `arguments`, so a caller can choose the title and message but not the labels or the
// colour.
ControllerTask<bool> DocumentController::confirmDetail(QVariantMap arguments) {
  arguments.insert(QStringLiteral("cancelLabel"), QStringLiteral("กลับ"));
  arguments.insert(QStringLiteral("confirmLabel"), QStringLiteral("ยืนยัน"));
  arguments.insert(QStringLiteral("confirmColor"), QStringLiteral("#FF6C6C"));
  arguments.insert(QStringLiteral("landscape"), landscape());
  auto asking = s_.dialogs.open(QStringLiteral("CustomConfirm"), arguments);
  const QVariant answer = co_await asking;
  // A dialog closed without an answer yields an invalid QVariant, which becomes an empty map and
  // so counts as "not confirmed".
  co_return answer.toMap().value(QStringLiteral("confirmed")).toBool();
}

// A refused delete is told (the Part's page does not look); the list reloads and shows what is stored.
ControllerTask<> DocumentController::deleteExpenseFromDetail() {
  auto asking = confirmDetail({{QStringLiteral("title"), kDeleteTitle}, {QStringLiteral("message"), kDeleteMessage}});
  if (!co_await asking) co_return;
  auto deleting = deleteDocumentHistoryById();
  co_await deleting;
  // The reload is launched and not awaited, so going back does not wait for the list to arrive.
  launch(getDocumentHistory());
  s_.navigator.back();
}

// ---- the edit page ----

QVariantMap DocumentController::editView() const {
  // The page has two sources of figures. Until something is edited it shows the stored line totals
  // and the "OnHistory" sums, so opening a document does not alter its numbers; once edited_ is
  // set, the line values, the VAT and the total are worked out from the form. A new figure that
  // depends on the lines needs both branches.
  ExpenseFigures f = figures();
  const ExpenseArithmetic a(f);
  const bool offline = s_.session.isOfflineModeEnabled();
  const QString code = serverCode(documentType_);
  const bool receipt = code == QLatin1String("UPLOAD_RECEIPT");
  const bool certificate = code == QLatin1String("CERTIFICATE_IN_RECEIPT");
  QVariantMap m;
  m[QStringLiteral("title")] = selectedExpenseHistory_ ? displayText(documentTypeFromString(selectedExpenseHistory_->type))
                                                       : displayText(DocumentType::others);
  m[QStringLiteral("kind")] = documentTitle_;
  m[QStringLiteral("date")] = documentDate_;
  m[QStringLiteral("number")] = documentNumber_;
  m[QStringLiteral("numberEditable")] = !offline;
  // A missing number is reported at once, while a missing seller waits for submitted_, which
  // saveEdit sets. saveEdit refuses both cases, so these messages explain why nothing was saved.
  m[QStringLiteral("numberMessage")] = documentNumber_.trimmed().isEmpty() ? QStringLiteral("กรุณากรอกเลขที่เอกสาร") : QString();
  m[QStringLiteral("showSeller")] = !certificate;
  m[QStringLiteral("seller")] = customerName_;
  m[QStringLiteral("sellerMessage")] = submitted_ && customerName_.trimmed().isEmpty() ? QStringLiteral("กรุณากรอกผู้ขาย") : QString();
  m[QStringLiteral("showPriceType")] = receipt;
  m[QStringLiteral("priceType")] = priceType_;
  m[QStringLiteral("priceTypeLabels")] = priceTypeLabelTexts();
  QVariantList lines;
  int n = 0;
  for (const DocumentItem& line : items_) {
    const double typed = line.quantity * line.unitPrice;
    // After an edit the line shows its value without the tax contained in it. Quantity 2 at 107 is
    // 214 as typed, and what calculateIncludeTax finds for the line's divisor is taken off that;
    // before an edit the stored total is shown untouched.
    const double value = edited_ ? typed - a.calculateIncludeTax(typed, lineDivisor(line)) : line.total;
    lines.push_back(QVariantMap{{QStringLiteral("title"), lineTitle(++n, line.name)},
                                {QStringLiteral("quantity"), convertFormatPrice(line.quantity)},
                                {QStringLiteral("unitPrice"), convertFormatPrice(line.unitPrice)},
                                {QStringLiteral("value"), convertFormatPrice(value)},
                                {QStringLiteral("isAsset"), line.isAsset}});
  }
  m[QStringLiteral("lines")] = lines;
  // VAT rows need both an uploaded receipt and a price type that carries VAT. The amounts below
  // are filled in regardless, so the page must go by this flag and not by the presence of a value.
  const bool vatRows = receipt && priceType_ != price_type::kNoVat;
  m[QStringLiteral("showVatRows")] = vatRows;
  const double withVat = edited_ ? a.getTotalAmountWithVATOnEdit() : a.getTotalAmountWithVATOnHistory();
  const double withoutVat = a.getTotalAmountWithoutVAT();
  m[QStringLiteral("beforeVat")] = convertFormatPrice(withVat + withoutVat);
  m[QStringLiteral("beforeVatParts")] =
      QStringLiteral("(รายการมี VAT: %1 รายการไม่มี VAT: %2)").arg(convertFormatPrice(withVat), convertFormatPrice(withoutVat));
  m[QStringLiteral("vat")] = convertFormatPrice(edited_ ? a.calVATTotalOnEdit() : a.calVATTotalOnHistory());
  m[QStringLiteral("showTotalRows")] = !certificate;
  const double total = edited_ ? a.calculateTotalAmountOnEdit() : a.calculateTotalAmountOnHistory();
  m[QStringLiteral("total")] = convertFormatPrice(total);
  QVariantList choices;
  // kTypedWithholding is a marker for "type it yourself" and not a rate, so it is recognised
  // before a percent label is made. Whole rates get one decimal and the others their shortest
  // text: 3 gives "3.0%", 0.75 gives "0.75%", and 0 gives the word for none.
  for (double rate : {0.0, 0.75, 1.0, 1.5, 2.0, 3.0, 5.0, 10.0, 15.0, kTypedWithholding}) {
    QString label = rate == 0 ? QStringLiteral("ไม่มี")
                    : rate == kTypedWithholding
                        ? QStringLiteral("กำหนดเอง")
                        : (std::floor(rate) == rate ? QString::number(rate, 'f', 1) : QString::number(rate)) + QStringLiteral("%");
    choices.push_back(QVariantMap{{QStringLiteral("value"), rate}, {QStringLiteral("label"), label}});
  }
  m[QStringLiteral("withholdingChoices")] = choices;
  m[QStringLiteral("withholdingPercent")] = withholdingTaxPercent_;
  m[QStringLiteral("withholdingTyped")] = withholdingTaxPercent_ == kTypedWithholding;
  m[QStringLiteral("withholdingText")] = withholdingText_;
  m[QStringLiteral("withholding")] = convertFormatPrice(a.calculateTaxOnHistory());
  // The net is the total less the withholding shown one row above: 1,000 with 30 withheld gives
  // 970.
  m[QStringLiteral("net")] = convertFormatPrice(total - a.calculateTaxOnHistory());
  m[QStringLiteral("evidence")] = evidenceImagePath_.isEmpty()                         ? QString()
                                  : evidenceImagePath_.startsWith(QLatin1String("http")) ? evidenceImagePath_
                                                                                         : QUrl::fromLocalFile(evidenceImagePath_).toString();
  m[QStringLiteral("canSave")] = edited_;
  return m;
}

void DocumentController::editNumber(const QString& text) {
  // A field that writes back the text it was given must not count as an edit; otherwise merely
  // showing the page could switch saving on and move the figures to the edited branch.
  if (documentNumber_ == text) return;
  edited_ = true;
  setDocumentNumber(text);
}

void DocumentController::editPriceType(int type) {
  // A type outside 0 to 2 is dropped before edited_ is set, so a bad index leaves the form
  // unedited.
  if (type < 0 || type > 2) return;
  edited_ = true;
  setPriceType(type);
}

void DocumentController::editWithholding(double percent) {
  edited_ = true;
  chooseWithholding(percent);
}

// Answers the text the field has to show afterwards. Input that is not acceptable gets the held
// text back and changes nothing; accepted input may still return different from what was typed,
// because it is clamped against the document's total.
QString DocumentController::editTypedWithholding(const QString& text) {
  if (!acceptsTypedWithholding(text)) return withholdingText_;
  edited_ = true;
  const TypedWithholding held = clampTypedWithholding(text, ExpenseArithmetic(figures()).calculateTotalAmountOnHistory());
  withholdingText_ = held.text;
  formTouched();
  return withholdingText_;
}

void DocumentController::editEvidence(const QString& pickedPath) {
  // An empty path means that no picture was picked: the present evidence stays and the form is not
  // marked as edited.
  if (pickedPath.isEmpty()) return;
  edited_ = true;
  takeEvidencePicture(pickedPath);
  formTouched();
}

void DocumentController::editPickSeller() {
  edited_ = true;
  formTouched();
  launch(pickCustomer());
}

// Gives up the edit. removeEditLine only notes the ids of stored lines while others remain, so
// clearing the list here is enough to abandon those removals; nothing has to be restored for them.
void DocumentController::editBack() {
  edited_ = false;
  removedItemIds_.clear();
  withholdingTaxPercent_ = 0;
  // The detail shows the stored document by the price type it was opened with.
  if (selectedExpenseHistory_) priceType_ = priceTypeToNumber(selectedExpenseHistory_->vatType);
  emit formChanged();
  s_.navigator.back();
}

ControllerTask<> DocumentController::removeEditLine(int index) {
  // Nothing starts while another task is loading, and the index comes from the page, so it is
  // checked against the lines before it is used.
  if (index < 0 || index >= static_cast<int>(items_.size()) || loading()) co_return;
  auto asking = confirmDetail({{QStringLiteral("title"), kDeleteTitle},
                               {QStringLiteral("message"), kDeleteMessage},
                               {QStringLiteral("keepOnOutside"), true}});
  if (!co_await asking) co_return;
  // The lines may have changed while the dialog was open, so the index is checked a second time
  // before it is used on them.
  if (index >= static_cast<int>(items_.size())) co_return;
  if (items_.size() >= 2) {
    // The id has to be read before the line is erased. A line that was never stored has no id,
    // becomes -1 and is simply dropped; a stored one is noted for deleteEditedRemovals, so nothing
    // is deleted until then.
    const qint64 id = items_[index].id.value_or(-1);
    items_.erase(items_.begin() + index);
    if (id > 0) removedItemIds_.push_back(id);
    edited_ = true;
    formTouched();
    co_return;
  }
  // The only line: the line, then the document, and back to the reloaded list. A refusal is told and the
  // page stays with its line.
  if (const auto id = items_[index].id) {
    // A line without an id skips this step and goes straight to deleting the document. When the
    // line's delete is refused, the document is not touched.
    auto deletingLine = deleteDocumentHistoryItemById(*id);
    if (!co_await deletingLine) co_return;
  }
  auto deleting = deleteDocumentHistoryById();
  if (!co_await deleting) co_return;
  launch(getDocumentHistory());
  // One step back leaves the edit page, the second the detail page beneath it, whose record no
  // longer exists.
  s_.navigator.back();
  s_.navigator.back();
}

ControllerTask<> DocumentController::deleteEditedRemovals() {
  // Loops over a copy, because removedItemIds_ shrinks while the deletes are running and each
  // co_await lets other code run in between.
  const QList<qint64> ids = removedItemIds_;
  for (qint64 id : ids) {
    auto deleting = deleteDocumentHistoryItemById(id);
    // An id leaves the list only when its delete succeeded. With 5 and 7 noted and 7 refused, the
    // list ends as just 7, so a later call tries that one again and does not repeat 5.
    if (co_await deleting) removedItemIds_.removeOne(id);
  }
}

ControllerTask<> DocumentController::saveEdit() {
  if (!edited_ || loading()) co_return;
  // Set before the checks, and announced, so that a save stopped by an empty seller makes its
  // message appear.
  submitted_ = true;
  emit formChanged();
  // The certificate kind has no seller field on the edit page, so asking for one would block its
  // save with no way to fill it in.
  const bool sellerNeeded = serverCode(documentType_) != QLatin1String("CERTIFICATE_IN_RECEIPT");
  if (documentNumber_.trimmed().isEmpty() || (sellerNeeded && customerName_.trimmed().isEmpty())) co_return;
  QVariantMap arguments{{QStringLiteral("title"), QStringLiteral("ยืนยันบันทึก?")},
                        {QStringLiteral("cancelLabel"), QStringLiteral("ยกเลิก")},
                        {QStringLiteral("confirmLabel"), QStringLiteral("ยืนยัน")},
                        {QStringLiteral("landscape"), landscape()}};
  // The watermark question is put only when a new picture is about to be stored. The answer is
  // kept in this local and used again after the dialog, so the question asked and the choice taken
  // rest on the same test.
  const bool newImage = hasNewScanImage();
  if (newImage) {
    arguments[QStringLiteral("watermarkChoice")] = true;
    arguments[QStringLiteral("hasWatermark")] = true;
    arguments[QStringLiteral("watermark")] = false;
  }
  auto asking = s_.dialogs.open(QStringLiteral("CustomConfirm"), arguments);
  const QVariantMap answer = (co_await asking).toMap();
  if (!answer.value(QStringLiteral("confirmed")).toBool()) co_return;
  // Written on each confirmed save, also when there is no new picture, so a choice from an earlier
  // save cannot carry over.
  applyWatermark_ = newImage && answer.value(QStringLiteral("watermark")).toBool();
  // A document without lines is deleted instead of being saved empty. The edit state is cleared
  // after the delete has succeeded, so a refusal leaves the page as it was, still marked as
  // edited.
  if (items_.empty()) {
    auto deleting = deleteDocumentHistoryById();
    if (!co_await deleting) co_return;
    edited_ = false;
    withholdingTaxPercent_ = 0;
    launch(getDocumentHistory());
    for (int i = 0; i < 3; ++i) s_.navigator.back();
    co_return;
  }
  auto saving = editDocumentExpense();
  co_await saving;
}

// ---- the evidence preview ----

QString DocumentController::capturedEvidencePath() const {
  // A fixed name in the temporary folder is the meeting point: whoever captures the preview has to
  // write to exactly this path, or shareCapture finds nothing.
  return QDir(QDir::tempPath()).filePath(QStringLiteral("captured_image.png"));
}

ControllerTask<bool> DocumentController::shareCapture() {
  const QString path = capturedEvidencePath();
  // shareCapture does not make the picture itself. Without a file at the agreed path it logs the
  // failure and answers false before anything is saved.
  if (!QFile::exists(path)) {
    qWarning() << "Error capturing or sharing widget: no captured picture";
    co_return false;
  }
  auto saving = ShareFileUtil::saveToDownloadsAndReveal({FileItem{path, QStringLiteral("image/png"), std::nullopt}});
  const SavedFiles saved = co_await saving;
  if (!saved.ok()) qWarning() << "Error capturing or sharing widget:" << saved.error;
  co_return saved.ok();
}

// ---- the VAT detail ----

QVariantMap DocumentController::vatDetailView() const {
  if (!selectedVatHistory_) return {};
  const DocumentVatHistoryResultModel& d = *selectedVatHistory_;
  const QString type = d.type.value_or(QString());
  const QString title = displayText(documentTypeFromString(type));
  // A type containing "TAX" is treated as a note that corrects another document. It gets a row for
  // the referenced document and a different set of sums, without total and withholding rows.
  const bool note = type.contains(QLatin1String("TAX"));
  QVariantList info{infoRow(QStringLiteral("ประเภทเอกสาร"), title),
                    infoRow(QStringLiteral("วันที่จ่าย"), dayText(d.documentDate.value_or(QString()))),
                    infoRow(QStringLiteral("เลขที่"), d.documentId.value_or(QString())),
                    infoRow(QStringLiteral("ผู้ขาย"), orUnnamed(d.customerName))};
  if (note) info.push_back(infoRow(QStringLiteral("เอกสารอ้างอ้าง"), orUnnamed(d.documentRef)));
  QVariantMap m;
  m[QStringLiteral("info")] = info;
  QVariantList lines;
  int n = 0;
  for (const VatDocumentItems& line : d.vatDocumentItems.value_or(QList<VatDocumentItems>{}))
    lines.push_back(QVariantMap{{QStringLiteral("title"), lineTitle(++n, line.name.value_or(QString()))},
                                {QStringLiteral("quantity"), convertFormatPrice(numberOr0(line.amount))},
                                {QStringLiteral("unitPrice"), convertFormatPrice(numberOr0(line.price))},
                                {QStringLiteral("value"), convertFormatPrice(numberOr0(line.value))},
                                {QStringLiteral("isAsset"), false}});
  m[QStringLiteral("lines")] = lines;
  // Shared by both branches below, since the split into lines with and without VAT sits under the
  // first sum of a note as well as of an ordinary document.
  const QString parts = QStringLiteral("(รายการมี VAT: %1 รายการไม่มี VAT: %2)")
                            .arg(convertFormatPrice(numberOr0(d.itemsVat)), convertFormatPrice(numberOr0(d.itemsNoVat)));
  const QString total = convertFormatPrice(numberOr0(d.totalAmount));
  QVariantList sums;
  if (!note) {
    sums.push_back(sumRow(QStringLiteral("beforeVat"), QStringLiteral("รวมมูลค่าก่อน VAT"), convertFormatPrice(numberOr0(d.totalValueBeforeVat)),
                          false, parts));
    sums.push_back(sumRow(QStringLiteral("vat"), QStringLiteral("VAT"), convertFormatPrice(numberOr0(d.vatAmount)), true));
    sums.push_back(sumRow(QStringLiteral("total"), QStringLiteral("รวมเงินทั้งสิ้น"), total, false));
    sums.push_back(sumRow(QStringLiteral("withholding"), QStringLiteral("หัก ณ ที่จ่าย"), patternMoney(numberOr0(d.withHoldingTaxAmount)), true));
  } else {
    // Notes differ among themselves just in the label of the first row: "CT" speaks of a lowered
    // debt, "DT" of a raised one, and any other short name falls back to the plain "before VAT"
    // text.
    const QString s = documentShortName(documentType_);
    const QString first = s == QLatin1String("CT")   ? QStringLiteral("รวมมูลค่าหนี้ที่ลด(คำนวณภาษี)")
                          : s == QLatin1String("DT") ? QStringLiteral("รวมมูลค่าหนี้ที่เพิ่ม(คำนวณภาษี)")
                                                     : QStringLiteral("รวมมูลค่าก่อน VAT");
    sums.push_back(sumRow(QStringLiteral("beforeVat"), first, convertFormatPrice(numberOr0(d.totalValueBeforeVat)), false, parts));
    sums.push_back(sumRow(QStringLiteral("referenced"), QStringLiteral("มูลค่าตามเอกสารเดิม"), convertFormatPrice(numberOr0(d.valueRefDocument)), false));
    sums.push_back(sumRow(QStringLiteral("correct"), QStringLiteral("มูลค่าที่ถูกต้อง"), convertFormatPrice(numberOr0(d.correctValue)), false));
    sums.push_back(sumRow(QStringLiteral("vat"), QStringLiteral("VAT"), convertFormatPrice(numberOr0(d.vatAmount)), true));
  }
  sums.push_back(sumRow(QStringLiteral("net"), QStringLiteral("จำนวนเงินสุทธิ"), total, true, {}, true));
  m[QStringLiteral("sums")] = sums;
  m[QStringLiteral("assetNote")] = false;
  QVariantList buttons;
  buttons.push_back(button(QStringLiteral("print"), QStringLiteral("ดู ") + title, QStringLiteral("primary")));
  if (type == QLatin1String("INVOICE_VAT")) {
    // An invoice is open while isReceive is false. Open, it offers to create a receipt and to
    // cancel the document; afterwards the same button shows the receipt under another action name
    // and cancelling is gone.
    const bool open = d.isReceive == false;
    buttons.push_back(button(open ? QStringLiteral("receipt") : QStringLiteral("receiptPdf"),
                             QStringLiteral(" %1 ใบเสร็จรับเงิน").arg(open ? QStringLiteral("สร้าง") : QStringLiteral("ดู")),
                             QStringLiteral("primary")));
    if (open) buttons.push_back(button(QStringLiteral("cancel"), QStringLiteral("ยกเลิกเอกสาร"), QStringLiteral("red")));
  }
  m[QStringLiteral("buttons")] = buttons;
  return m;
}

void DocumentController::vatDetailAction(const QString& action) {
  if (!selectedVatHistory_ || loading()) return;
  // The open state is worked out again from the record and not taken from the button, so an action
  // text left over from before a reload cannot issue a second receipt or cancel an invoice that
  // has one.
  const bool open = selectedVatHistory_->type == QStringLiteral("INVOICE_VAT") && selectedVatHistory_->isReceive == false;
  if (action == QLatin1String("print")) {
    // A note prints with its reference row.
    launch(printVatPdf(selectedVatHistory_->type.value_or(QString()).contains(QLatin1String("TAX"))));
    return;
  }
  if (action == QLatin1String("receiptPdf") && selectedVatHistory_->type == QStringLiteral("INVOICE_VAT") && !open) {
    launch(printVatPdf(true));
    return;
  }
  // What remains, issuing a receipt and cancelling, changes stored data and is limited to open
  // invoices; the viewing actions were dealt with above.
  if (!open) return;
  if (action == QLatin1String("receipt")) launch(issueReceiptFromDetail());
  else if (action == QLatin1String("cancel")) launch(cancelVatFromDetail());
}

// The dialog answers {"action": "pick"} for its date field (the picker opens, then the dialog again on the
// picked day) or {"action": "confirm"}; a tap outside or "กลับ" answers nothing.
ControllerTask<> DocumentController::issueReceiptFromDetail() {
  for (;;) {
    // Read anew on each pass, so a day chosen in the picker appears when the dialog opens again.
    // Without a chosen day, today is offered.
    const QDate day = receiveDate_.value_or(Clock::instance().now().date());
    auto asking = s_.dialogs.open(QStringLiteral("DocumentReceipt"),
                                  {{QStringLiteral("date"), DateTimeUtil::convertDateToStringDate(day.toString(Qt::ISODate))},
                                   {QStringLiteral("landscape"), landscape()}});
    const QString action = (co_await asking).toMap().value(QStringLiteral("action")).toString();
    if (action == QLatin1String("pick")) {
      auto picking = selectedReceiveDateHistory();
      co_await picking;
      continue;
    }
    // Anything but "confirm" ends the loop here, including the empty text that a dismissed dialog
    // gives, so no receipt is made by accident.
    if (action != QLatin1String("confirm")) co_return;
    auto issuing = createDocumentReceipt();
    co_await issuing;
    launch(getDocumentVatHistory());
    co_return;
  }
}

ControllerTask<> DocumentController::cancelVatFromDetail() {
  auto asking = confirmDetail({{QStringLiteral("message"), QStringLiteral("ยกเลิกเอกสารนี้ถาวร")}});
  if (!co_await asking) co_return;
  // The outcome of the delete is not used: the list is reloaded and the page left either way, so
  // the list shows what is really stored.
  auto deleting = deleteDocumentVatHistoryById();
  co_await deleting;
  launch(getDocumentVatHistory());
  s_.navigator.back();
}

// ---- the PDFs ----

namespace document_stored_partial {

// Payer and approver stay empty when the device has no user; the branch is filled in regardless.
DocumentPdfParties partiesOf(const IShopContext& shop) {
  DocumentPdfParties p;
  p.branch = shop.currentBranch();
  if (const std::optional<KivraUsersInfoResponse> user = shop.deviceUser()) {
    p.payer = user->deviceUserName().value_or(QString());
    p.approver = user->approvePerson();
  }
  return p;
}

// `made` is taken by value so that the coroutine owns the bytes while it waits for the save.
// `failure` is a bare pointer and has to outlive that wait, which the string literals passed by
// the callers do.
QCoro::Task<bool> savePdf(DocumentPdfResult made, const char* failure) {
  if (!made.ok()) {
    qWarning().noquote() << failure << made.error;
    co_return false;
  }
  // The PDF exists in memory only, so the item carries bytes and an empty path, the reverse of
  // shareCapture and fillPdfForm, which pass a path and no bytes.
  auto saving = ShareFileUtil::saveToDownloadsAndReveal({FileItem{QString(), QStringLiteral("application/pdf"), made.bytes}});
  const SavedFiles saved = co_await saving;
  if (!saved.ok()) qWarning().noquote() << failure << saved.error;
  co_return saved.ok();
}

}  // namespace document_stored_partial

ControllerTask<bool> DocumentController::printExpensePdf() {
  if (!selectedExpenseHistory_) co_return false;
  // Pairs with setBusy(-1) after the PDF is made. An early return added between the two would
  // leave the controller busy; saving happens after the release.
  setBusy(1);
  ExpensePdf::Input in;
  in.parties = partiesOf(s_.shop);
  in.record = *selectedExpenseHistory_;
  // Every stored line with its note; the print leaves them as the form's lines.
  items_ = expenseLines(*selectedExpenseHistory_, true, true);
  in.lines = items_;
  auto making = ExpensePdf::generatePdf(std::move(in));
  const DocumentPdfResult made = co_await making;
  setBusy(-1);
  auto saving = savePdf(made, "Error printing PDF:");
  co_return co_await saving;
}

namespace document_stored_partial {

constexpr qint64 kCertificatePauseMs = 500;
const QString kCertificateFile = QStringLiteral("filled_tax_form.pdf");
const QString kCertificateFailed = QStringLiteral("พิมพ์หนังสือรับรองการหัก ณ ที่จ่ายไม่สำเร็จ");

// The filled certificate in the Documents folder, replacing an earlier one; the error when it could not be.
QString writeCertificate(const QByteArray& bytes, QString* path) {
  const std::optional<QString> folder = DesktopPlatform::instance().documentsFolder();
  if (!folder) return QStringLiteral("the Documents folder is not available");
  *path = QDir(*folder).filePath(kCertificateFile);
  // QSaveFile writes to a temporary file and puts it in place at commit, so a failed write leaves
  // an earlier certificate intact.
  QSaveFile file(*path);
  // The order matters: open, write, commit, each tried only when the one before succeeded. A short
  // write counts as a failure too, and without the commit nothing would appear under the final
  // name.
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
    return QStringLiteral("%1 could not be written: %2").arg(*path, file.errorString());
  return {};
}

}  // namespace document_stored_partial

ControllerTask<std::optional<QString>> DocumentController::fillPdfForm() {
  if (!selectedExpenseHistory_) co_return std::nullopt;
  // A copy, because the pause below lets other code run, and the selected record may be replaced
  // or cleared meanwhile.
  const ExpenseHistoryData record = *selectedExpenseHistory_;
  setBusy(1);
  // Hands control back with the busy state already on. The filling and writing that follow have no
  // waiting point of their own and run through in one go.
  co_await sleepFor(kCertificatePauseMs);
  QString error, path;
  // The date is tested before the form is filled, so an unreadable one ends in a message that
  // quotes it and not in a certificate with a wrong or missing date.
  if (!DateTimeUtil::parseWrittenDate(record.documentDate).isValid()) {
    error = QStringLiteral("the document date '%1' cannot be read").arg(record.documentDate);
  } else {
    const WithholdingTaxForm::Result made = WithholdingTaxForm::fillFromAssets(WithholdingCertificate::fieldValues(record, s_.shop.currentBranch()));
    // `error` carries the result through all the steps: filling, writing and sharing each leave it
    // empty on success. `path` has meaning only while it is empty.
    error = made.ok() ? writeCertificate(made.bytes, &path) : made.error;
  }
  setBusy(-1);
  if (error.isEmpty()) {
    auto saving = ShareFileUtil::saveToDownloadsAndReveal({FileItem{path, QStringLiteral("application/pdf"), std::nullopt}});
    const SavedFiles saved = co_await saving;
    error = saved.error;
  }
  if (error.isEmpty()) co_return path;
  // Told as well as logged: a tap that makes nothing must not look like a certificate on its way.
  qWarning().noquote() << QStringLiteral("Error: ") + error;
  co_await showError(kCertificateFailed + QLatin1Char('\n') + error);
  co_return std::nullopt;
}

ControllerTask<bool> DocumentController::printVatPdf(bool receipt) {
  if (!selectedVatHistory_) co_return false;
  setBusy(1);
  // A reference into the selected record. It is used up to the co_await on the PDF and not after
  // it, since the selection could change during that wait.
  const DocumentVatHistoryResultModel& d = *selectedVatHistory_;
  VatPdf::Input in;
  in.parties = partiesOf(s_.shop);
  in.record = d;
  QList<qint64> seen;
  vatHistoryItems_.clear();
  for (const VatDocumentItems& line : d.vatDocumentItems.value_or(QList<VatDocumentItems>{})) {
    if (line.id) {
      // A line whose id was already met is printed once, the first one winning; lines without an
      // id cannot be compared and are all kept. Ids 4, 4 and one missing give two printed lines.
      if (seen.contains(*line.id)) continue;
      seen.push_back(*line.id);
    }
    vatHistoryItems_.push_back(VatHistoryItem::from(line));
  }
  in.lines = vatHistoryItems_;
  in.receipt = receipt;
  // Being asked for a receipt is not enough: vatDetailAction passes true for a note as well, to
  // get its reference row. A note therefore still prints the split stored in its record, and just
  // a real receipt takes the totals from the controller.
  const bool asReceipt = receipt && !d.type.value_or(QString()).contains(QLatin1String("TAX"));
  in.withVatText = patternMoney(asReceipt ? getTotalAmountWithVATHistory() : numberOr0(d.itemsVat));
  in.withoutVatText = patternMoney(asReceipt ? getTotalAmountWithoutVATHistory() : numberOr0(d.itemsNoVat));
  auto making = VatPdf::generatePdf(std::move(in));
  const DocumentPdfResult made = co_await making;
  setBusy(-1);
  auto saving = savePdf(made, "Error sharing PDF:");
  co_return co_await saving;
}

}  // namespace vantora
