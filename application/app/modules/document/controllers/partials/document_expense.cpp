// The document form of DocumentController: its lines and asset cards, the readiness of its save button
// and the save of an expense or VAT sale document with its evidence and asset pictures.
#include "app/core/clock.h"
#include "app/core/i_dialogs.h"
#include "app/core/i_navigator.h"
#include "app/core/route_names.h"
#include "app/modules/customer_add/models/customer_add_route.h"
#include "app/modules/document/controllers/document_controller.h"
#include "app/modules/document/services/document_service.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/modules/user/models/kivra_users_info_response.h"
#include "app/modules/document/controllers/partials/document_line_rules.h"
#include "app/modules/product_add/models/product_category.h"
#include "app/shared/utils/date_time_util.h"
#include "app/shared/utils/document_scan_util.h"
#include "app/shared/utils/evidence_watermark_util.h"
#include "app/widget/date_pickers.h"
#include "app/widget/message_util.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QUrl>

#include <cmath>

namespace vantora {

namespace {

// Shown when a save gets no readable answer and when a save is tried without a usable document
// number.
const QString kTryAgain = QStringLiteral("An error occurred. Please try again.");
// Length of the double-tap guard in milliseconds, measured from the start of a save and not from
// its end; saving_ covers saves that take longer.
constexpr qint64 kGuardMs = 2000;

// The position in this list is the price type itself: 0 is no VAT, 1 is VAT included, 2 is VAT on
// top. formView indexes it with those numbers, so reordering the labels would attach them to the
// wrong types.
const QStringList& priceTypeLabels() {
  static const QStringList labels{QStringLiteral("ไม่มีภาษีมูลค่าเพิ่ม (ไม่มี VAT)"), QStringLiteral("รวมภาษีมูลค่าเพิ่มแล้ว (VAT ใน)"),
                                  QStringLiteral("ยังไม่รวมภาษีมูลค่าเพิ่ม (VAT นอก)")};
  return labels;
}

// The withholding choices of the summary: a rate in percent, or -1 for an amount typed by hand.
QVariantList withholdingChoices() {
  QVariantList list;
  const auto add = [&list](double value, const QString& label) {
    list.push_back(QVariantMap{{QStringLiteral("value"), value}, {QStringLiteral("label"), label}});
  };
  add(0, QStringLiteral("ไม่มี"));
  // QString::number drops trailing zeros, so 0.75 is shown as "0.75%" and 1.0 as "1%".
  for (double rate : {0.5, 0.75, 1.0, 1.5, 2.0, 3.0, 5.0, 10.0}) add(rate, QString::number(rate) + QStringLiteral("%"));
  add(kTypedWithholding, QStringLiteral("กำหนดเอง"));
  return list;
}

// Whitespace alone counts as empty in the required-field checks that use this helper.
bool blank(const QString& text) { return text.trimmed().isEmpty(); }

}  // namespace

QStringList DocumentController::priceTypeLabelTexts() { return priceTypeLabels(); }

// ---- kinds ----

QString DocumentController::shortCode() const { return documentShortName(documentType_); }

// Decides which request a save sends: createDocumentVat for these three short codes,
// createDocumentExpense for the others. It also turns off the evidence picture and the asset total
// check.
bool DocumentController::isSaleVat() const {
  const QString s = shortCode();
  return s == QLatin1String("IT") || s == QLatin1String("RT") || s == QLatin1String("TB");
}

// Notes refer to an earlier document. Their price type is locked, their counterparty cannot be
// picked, and their line total is set against refTotalBeforeVat_ in calculateVatAdjustedTotal.
bool DocumentController::isNote() const {
  const QString s = shortCode();
  return s == QLatin1String("CT") || s == QLatin1String("DT");
}

// The type must be in place before formTouched, because the readiness rules and nearly every
// visibility flag of the form depend on it.
void DocumentController::setDocumentType(DocumentType type, const QString& title) {
  setDocument(type, title);
  formTouched();
}

// ---- the view ----

ExpenseFigures DocumentController::figures() const {
  ExpenseFigures f;
  f.documentItems = items_;
  f.priceType = priceType_;
  f.withholdingTaxPercent = withholdingTaxPercent_;
  f.withholdingTaxAmountText = withholdingText_;
  f.customWithholdingTaxAmount = typedAmount(withholdingText_);
  f.documentType = documentType_;
  return f;
}

// Builds the whole form as one map from the current fields and changes nothing. The screen is
// expected to read it again after formChanged. canSave is only copied from canCreate_, so
// checkDocumentCreateButton has to run before the signal, which formTouched takes care of.
QVariantMap DocumentController::formView() const {
  const ExpenseFigures f = figures();
  const ExpenseArithmetic a(f);
  const QString code = serverCode(documentType_);
  const QString s = shortCode();
  const bool receipt = code == QLatin1String("UPLOAD_RECEIPT");
  const bool purchaseVat = s == QLatin1String("RV");
  const bool certificate = code == QLatin1String("CERTIFICATE_IN_RECEIPT");
  const bool saleVat = isSaleVat();
  const bool note = isNote();
  const bool offline = s_.session.isOfflineModeEnabled();
  QVariantMap m;
  m[QStringLiteral("showScanButton")] = receipt;
  m[QStringLiteral("scanEnabled")] = !offline;
  m[QStringLiteral("numberEditable")] = !offline;
  m[QStringLiteral("numberMessage")] = blank(documentNumber_) ? QStringLiteral("กรุณากรอกเลขที่เอกสาร") : QString();
  m[QStringLiteral("showReference")] = note;
  m[QStringLiteral("reference")] = refDocument_;
  // The same two kinds are excused from a customer name in checkDocumentCreateButton. Keep both
  // conditions alike, or the save button would wait for a field that is not on the form.
  const bool counterparty = !certificate && s != QLatin1String("TB");
  m[QStringLiteral("showCounterparty")] = counterparty;
  m[QStringLiteral("counterpartyLabel")] = saleVat || note ? QStringLiteral("ผู้ซื้อ") : QStringLiteral("ผู้ขาย");
  // A sale VAT document keeps its counterparty locked unless the bills are skipped or the selected
  // customer id is -2. No selection is read as -1, which differs from -2, so it stays locked too.
  const bool fromBills = saleVat && !skipTransaction_ && selectedCustomerId_.value_or(-1) != -2;
  m[QStringLiteral("counterpartyPickable")] = !(purchaseVat || note || fromBills);
  m[QStringLiteral("counterpartyMessage")] =
      submitted_ && blank(customerName_) ? QStringLiteral("กรุณากรอกผู้ขาย") : QString();
  m[QStringLiteral("showPriceType")] = receipt || purchaseVat || saleVat || note;
  m[QStringLiteral("priceTypeEditable")] = !note;
  QVariantList choices;
  // Purchase and sale VAT documents are not offered type 0, the choice without VAT.
  for (int t : (purchaseVat || saleVat) ? std::vector<int>{1, 2} : std::vector<int>{0, 1, 2})
    choices.push_back(QVariantMap{{QStringLiteral("value"), t}, {QStringLiteral("label"), priceTypeLabels()[t]}});
  m[QStringLiteral("priceTypeChoices")] = choices;
  // The selector has to show one of the offered choices. Where type 0 is not on offer, a stored 0
  // is displayed as 2 for a purchase VAT document and as 1 for a sale VAT document.
  int shown = priceType_;
  if (shown == 0 && purchaseVat) shown = 2;
  if (shown == 0 && saleVat) shown = 1;
  m[QStringLiteral("priceTypeShown")] = shown;
  m[QStringLiteral("showEvidence")] = !saleVat && !note;
  m[QStringLiteral("evidenceRequired")] = receipt || purchaseVat;
  m[QStringLiteral("evidence")] = evidenceImagePath_.isEmpty()
                                      ? QString()
                                      : (evidenceImagePath_.startsWith(QLatin1String("http"))
                                             ? evidenceImagePath_
                                             : QUrl::fromLocalFile(evidenceImagePath_).toString());
  m[QStringLiteral("scanRequirementMet")] = scanRequirementMet_;
  // Lines can be added by hand unless the document is a purchase VAT document, a note, or a sale
  // VAT document that does not skip the bills.
  m[QStringLiteral("showAddBand")] = !(purchaseVat || note || (saleVat && !skipTransaction_));
  m[QStringLiteral("swipeable")] = !purchaseVat;

  QVariantList lines;
  int i = 0;
  for (const DocumentItem& line : items_) {
    // The index is zero-based and is what editLine and removeLine expect back, while the title
    // counts from one: index 0 is shown as "1. name".
    lines.push_back(QVariantMap{{QStringLiteral("index"), i},
                                {QStringLiteral("title"), QStringLiteral("%1. %2").arg(i + 1).arg(line.name)},
                                {QStringLiteral("quantity"), convertFormatPrice(line.quantity)},
                                {QStringLiteral("unitPrice"), convertFormatPrice(line.unitPrice)},
                                {QStringLiteral("value"), convertFormatPrice(a.netLineValue(line))},
                                {QStringLiteral("isAsset"), line.isAsset}});
    ++i;
  }
  m[QStringLiteral("lines")] = lines;

  // Kinds without a price type selector never get the VAT block, whatever value priceType_ still
  // holds.
  const bool vatBlock = (receipt || purchaseVat || saleVat || note) && priceType_ != price_type::kNoVat;
  m[QStringLiteral("showVatBlock")] = vatBlock;
  const double withVat = a.getTotalAmountWithVAT();
  const double withoutVat = a.getTotalAmountWithoutVAT();
  m[QStringLiteral("beforeVatLabel")] = documentType_ == DocumentType::creditNoteTax  ? QStringLiteral("รวมมูลค่าหนี้ที่ลด(คำนวณภาษี)")
                                        : documentType_ == DocumentType::debitNoteTax ? QStringLiteral("รวมมูลค่าหนี้ที่เพิ่ม(คำนวณภาษี)")
                                                                                       : QStringLiteral("รวมมูลค่าก่อน VAT");
  // The row shows the sum of both groups and the next entry splits it: 100 with VAT and 50 without
  // give 150, followed by the parts 100 and 50.
  m[QStringLiteral("beforeVat")] = convertFormatPrice(withVat + withoutVat);
  m[QStringLiteral("beforeVatParts")] = QStringLiteral("(รายการมี VAT: %1 รายการไม่มี VAT: %2)")
                                            .arg(convertFormatPrice(withVat), convertFormatPrice(withoutVat));
  m[QStringLiteral("referencedTotal")] = convertFormatPrice(referencedTotalBeforeVat());
  m[QStringLiteral("adjustedTotal")] = convertFormatPrice(calculateVatAdjustedTotal());
  m[QStringLiteral("vat")] = convertFormatPrice(a.calVATTotal());
  m[QStringLiteral("vatLabel")] = QStringLiteral("VAT");
  m[QStringLiteral("showTotalRows")] = !certificate && !note;
  m[QStringLiteral("total")] = convertFormatPrice(a.calculateTotalAmount());
  m[QStringLiteral("withholdingChoices")] = withholdingChoices();
  m[QStringLiteral("withholdingPercent")] = withholdingTaxPercent_;
  m[QStringLiteral("withholdingTyped")] = withholdingTaxPercent_ == kTypedWithholding;
  m[QStringLiteral("withholding")] = convertFormatPrice(a.calculateTax());
  m[QStringLiteral("netLabel")] = note ? QStringLiteral("จำนวนเงินสุทธิ") : QStringLiteral("เงินสุทธิ");
  m[QStringLiteral("net")] = convertFormatPrice(a.calculateFinalAmount());

  QVariantList cards;
  int assetLines = 0;
  // Counts the lines marked as assets. The add button for cards shows only while there are fewer
  // cards than such lines, so two asset lines allow a second card but no third.
  for (const DocumentItem& line : items_) assetLines += line.isAsset ? 1 : 0;
  for (int k = 0; k < assets_.size(); ++k) {
    const bool mark = submitted_;
    // The card texts live in lists parallel to assets_. They are read with value(k), which yields
    // an empty text rather than failing if a list is shorter. The cost can be edited only with two
    // or more cards, since a single card takes its cost from the lines.
    cards.push_back(QVariantMap{
        {QStringLiteral("number"), k + 1},
        {QStringLiteral("name"), assetNames_.value(k)},
        {QStringLiteral("purchase"), assetPurchaseTexts_.value(k)},
        {QStringLiteral("salvage"), assetSalvageTexts_.value(k)},
        {QStringLiteral("usefulLife"), assetUsefulLives_.value(k)},
        {QStringLiteral("image"), assetImagePaths_.value(k).isEmpty() ? QString() : QUrl::fromLocalFile(assetImagePaths_.value(k)).toString()},
        {QStringLiteral("purchaseEditable"), assets_.size() > 1},
        {QStringLiteral("nameMessage"), mark && blank(assetNames_.value(k)) ? QStringLiteral("กรุณากรอกชื่อสินทรัพย์") : QString()},
        {QStringLiteral("purchaseMessage"),
         mark && blank(assetPurchaseTexts_.value(k)) ? QStringLiteral("กรุณากรอกราคาทุนของสินทรัพย์") : QString()},
        {QStringLiteral("salvageMessage"), assetSalvageMessage(k)},
        {QStringLiteral("usefulLifeMessage"),
         mark && assetUsefulLives_.value(k).isEmpty() ? QStringLiteral("กรุณาเลือกอายุการใช้งาน") : QString()},
    });
  }
  m[QStringLiteral("assets")] = cards;
  m[QStringLiteral("usefulLifeOptions")] = usefulLifeOptions();
  m[QStringLiteral("showAddAsset")] = assets_.size() < assetLines;
  m[QStringLiteral("pictureEnabled")] = !offline;

  m[QStringLiteral("skipWarning")] = saleVat && skipTransaction_;
  // True only for a credit note whose lines exceed the referenced document; for other kinds the
  // check passes by definition.
  m[QStringLiteral("negativeWarning")] = !isCTTypeAdjTotalValid();
  m[QStringLiteral("assetTotalWarning")] = !saleVat && !note && !checkAssetTotal();
  m[QStringLiteral("canSave")] = canCreate_;
  return m;
}

// ---- fields ----

void DocumentController::formTouched() {
  checkDocumentCreateButton();
  emit formChanged();
}

// Setting the same text again does nothing, so numberFailed_ survives a mere refresh of the field.
// Only a different number clears the failure and lets hasDocumentNumber accept it.
void DocumentController::setDocumentNumber(const QString& text) {
  if (documentNumber_ == text) return;
  documentNumber_ = text;
  numberFailed_ = false;
  emit documentChanged();
  formTouched();
}

void DocumentController::setCustomerName(const QString& name) {
  customerName_ = name;
  formTouched();
}

void DocumentController::setCustomer(qint64 id, const QString& name) {
  customerId_ = id;
  customerName_ = name;
  formTouched();
}

// Values outside 0 to 2 are dropped, because the type is later used as an index into the price
// type labels.
void DocumentController::setPriceType(int type) {
  if (type < 0 || type > 2) return;
  priceType_ = type;
  formTouched();
}

void DocumentController::chooseWithholding(double percent) {
  withholdingTaxPercent_ = percent;
  formTouched();
}

// Returns the text the field must show. Text that is not acceptable leaves the stored amount alone
// and gives back the previous text, so the keystroke is undone. Accepted text goes through
// clampTypedWithholding with the current document total, and the text that comes out of it is
// stored, not the raw input.
QString DocumentController::typeWithholding(const QString& text) {
  if (!acceptsTypedWithholding(text)) return withholdingText_;
  const TypedWithholding held = clampTypedWithholding(text, ExpenseArithmetic(figures()).calculateTotalAmount());
  withholdingText_ = held.text;
  formTouched();
  return withholdingText_;
}

// The scan requirement is refreshed first, because formTouched emits the signal that makes the
// form read scanRequirementMet_.
void DocumentController::setEvidenceImagePath(const QString& path) {
  evidenceImagePath_ = path;
  checkScanImgVat();
  formTouched();
}

// An empty path means no picture was chosen, and the evidence held so far stays.
void DocumentController::takeEvidencePicture(const QString& pickedPath) {
  if (pickedPath.isEmpty()) return;
  launch(keepEvidence(pickedPath));
}

// The temporary file ends in ".jpg": what it holds is the compressed JPEG.
ControllerTask<> DocumentController::keepEvidence(QString pickedPath) {
  QFile picked(pickedPath);
  if (!picked.open(QIODevice::ReadOnly)) co_return;
  auto compressing = DocumentScanUtil::compress(picked.readAll());
  const QByteArray bytes = co_await compressing;
  // Hyphens separate the time parts because Windows does not allow a colon in a file name.
  const QString stamp = Clock::instance().now().toString(QStringLiteral("yyyy-MM-dd HH-mm-ss"));
  const QString path = QDir(QDir::tempPath()).filePath(QStringLiteral("screenshot-kivra-%1.jpg").arg(stamp));
  QFile out(path);
  if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) co_return;
  // Closing flushes the buffered bytes, so the file is complete on disk before its path reaches
  // the form and the upload.
  out.close();
  setEvidenceImagePath(path);
}

// Keeps two forms of the date in step: selectedDate_ feeds the request bodies and the history
// lookup, documentDate_ is the text that is displayed and that readiness tests. Changing only one
// would let the form show a day other than the one sent.
void DocumentController::setSelectedDate(const QDateTime& date) {
  selectedDate_ = date;
  documentDate_ = DateTimeUtil::convertDateToStringDate(date.toString(Qt::ISODate));
  emit documentChanged();
  formTouched();
}

void DocumentController::setSkipTransaction(bool skip) {
  skipTransaction_ = skip;
  formTouched();
}

// Starts a sale VAT document whose lines are typed by hand. The flag and the price type are set
// after the clearing calls, so nothing those reset can undo them. With skipTransaction_ set, the
// form offers the add band and a pickable counterparty, and vatBody sends -1 if no customer was
// picked.
void DocumentController::startWithoutBills() {
  clearData(true, false);
  clearCheckButton();
  skipTransaction_ = true;
  priceType_ = price_type::kIncludedVat;
  launch(getDocumentVatNumber(shortCode()));
  launch(navigateToManagePageFromVatList());
}

// ---- lines ----

DocumentController::LineInput DocumentController::LineInput::fromVariant(const QVariant& answer) {
  const QVariantMap m = answer.toMap();
  LineInput in;
  bool ok = false;
  in.quantity = m.value(QStringLiteral("quantity")).toString().toDouble(&ok);
  if (!ok) in.quantity = 1;
  in.name = m.value(QStringLiteral("name")).toString();
  in.expenseType = m.value(QStringLiteral("expenseType")).toString();
  in.expenseCategory = m.value(QStringLiteral("expenseCategory")).toString();
  in.unitPriceText = m.value(QStringLiteral("unitPrice")).toString();
  in.description = m.value(QStringLiteral("description")).toString();
  in.vat = m.value(QStringLiteral("vat")).toString().toDouble(&ok);
  if (!ok) in.vat = 0;
  in.isAsset = m.value(QStringLiteral("isAsset")).toBool();
  // A missing or null id leaves the optional empty, which keeps "no product" apart from a product
  // with id 0. The type id below follows the same rule.
  const QVariant product = m.value(QStringLiteral("expenseProductId"));
  if (product.isValid() && !product.isNull()) in.expenseProductId = product.toLongLong();
  const QVariant type = m.value(QStringLiteral("expenseTypeId"));
  if (type.isValid() && !type.isNull()) in.expenseTypeId = type.toLongLong();
  return in;
}

// The line is stored before the asset card is updated, so the arithmetic used for the card already
// sees the complete document. Setting submitted_ means that from the first added line on, the form
// marks required fields that are still empty.
void DocumentController::addLine(const LineInput& in) {
  DocumentItem::Calculated c;
  c.quantity = in.quantity;
  c.name = in.name;
  c.expenseType = in.expenseType;
  c.expenseCategory = in.expenseCategory;
  c.unitPrice = parsePrice(in.unitPriceText);
  c.description = in.description;
  c.vat = in.vat;
  c.isAsset = in.isAsset;
  c.expenseProductId = in.expenseProductId;
  c.expenseTypeId = in.expenseTypeId;
  const DocumentItem item = DocumentItem::calculate(c);
  items_.push_back(item);
  addAssetFirstItem(item);
  submitted_ = true;
  formTouched();
}

// An index outside the list is ignored. That matters because askLine calls this after waiting for
// a dialog, when the list may no longer be what it was at the time of opening.
void DocumentController::editLine(int index, const LineInput& in) {
  if (index < 0 || index >= static_cast<int>(items_.size())) return;
  DocumentItem& line = items_[static_cast<std::size_t>(index)];
  const double price = parsePrice(in.unitPriceText);
  // The total is worked out again from the new quantity and price, since the dialog does not
  // return one: 3 at 25.50 gives 76.50.
  line = line.copyWith({.description = in.description,
                        .expenseCategory = in.expenseCategory,
                        .expenseProductId = in.expenseProductId,
                        .expenseType = in.expenseType,
                        .expenseTypeId = in.expenseTypeId,
                        .isAsset = in.isAsset,
                        .name = in.name,
                        .quantity = in.quantity,
                        .total = in.quantity * price,
                        .unitPrice = price,
                        .vat = in.vat});
  submitted_ = true;
  formTouched();
}

void DocumentController::removeLine(int index) {
  if (index < 0 || index >= static_cast<int>(items_.size())) return;
  // Read before the erase, because afterwards the same index refers to the following line or to
  // nothing.
  const bool wasAsset = items_[static_cast<std::size_t>(index)].isAsset;
  items_.erase(items_.begin() + index);
  if (wasAsset) {
    double remaining = 0;
    bool any = false;
    for (const DocumentItem& line : items_)
      if (line.isAsset) {
        remaining += line.total;
        any = true;
      }
    if (any && !assets_.isEmpty()) {
      assets_[0] = assets_[0].copyWith({.purchaseValue = remaining});
      assetPurchaseTexts_[0] = QLocale().toString(remaining, 'f', 2);
    } else if (!any) {
      // Without asset lines there is nothing left to describe, so the cards go as well. All six
      // lists are emptied together because they share one index; leaving one filled would give its
      // old texts to the next card.
      assets_.clear();
      assetNames_.clear();
      assetPurchaseTexts_.clear();
      assetSalvageTexts_.clear();
      assetUsefulLives_.clear();
      assetImagePaths_.clear();
    }
  }
  formTouched();
}

void DocumentController::openLineDialog(int index) { launch(askLine(index)); }

// An index outside the list, such as -1, opens the dialog for a new line; a valid one fills it
// with that line's values. Quantity and price go out as plain decimals because they end up in
// editable fields.
QVariantMap DocumentController::lineDialogArguments(int index) const {
  const bool saleSide = isSaleVat() || isNote();
  const bool edit = index >= 0 && index < static_cast<int>(items_.size());
  const QString code = serverCode(documentType_);
  QVariantMap a;
  a[QStringLiteral("editMode")] = edit;
  a[QStringLiteral("saleSide")] = saleSide;
  a[QStringLiteral("note")] = isNote();
  a[QStringLiteral("saleVat")] = isSaleVat();
  a[QStringLiteral("showVatType")] =
      code != QLatin1String("CERTIFICATE_IN_RECEIPT") && code != QLatin1String("PAYMENT_VOCHER");
  a[QStringLiteral("landscape")] = landscape();
  // The dialog knows two rates, "7" and "0". A new line starts with 7 on sale documents and notes
  // and with 0 elsewhere. When editing, the sale side reads any rate other than 0 as 7, while the
  // other kinds select 7 only if the stored rate is exactly 7.
  QString vat = saleSide ? QStringLiteral("7") : QStringLiteral("0");
  if (edit) {
    const DocumentItem& line = items_[static_cast<std::size_t>(index)];
    a[QStringLiteral("name")] = line.name;
    a[QStringLiteral("quantity")] = DocumentLineRules::plainDecimal(line.quantity);
    a[QStringLiteral("unitPrice")] = DocumentLineRules::plainDecimal(line.unitPrice);
    a[QStringLiteral("description")] = line.description.value_or(QString());
    a[QStringLiteral("isAsset")] = line.isAsset;
    a[QStringLiteral("expenseType")] = line.expenseType.value_or(QString());
    a[QStringLiteral("expenseTypeId")] = line.expenseTypeId ? QVariant(*line.expenseTypeId) : QVariant();
    a[QStringLiteral("expenseCategory")] = line.expenseCategory.value_or(QString());
    a[QStringLiteral("expenseProductId")] = line.expenseProductId ? QVariant(*line.expenseProductId) : QVariant();
    vat = saleSide ? (line.vat != 0 ? QStringLiteral("7") : QStringLiteral("0"))
                   : (line.vat == 7 ? QStringLiteral("7") : QStringLiteral("0"));
  } else {
    // A new line on a sale document or note repeats the name of the last line as a suggestion;
    // other kinds start empty.
    a[QStringLiteral("name")] = saleSide && !items_.empty() ? items_.back().name : QString();
    a[QStringLiteral("quantity")] = QStringLiteral("1");
  }
  a[QStringLiteral("vat")] = vat;
  a[QStringLiteral("costGroups")] = DocumentLineRules::groupCosts(costs_);
  QList<ProductCategory> categories;
  categories = s_.session.productCategories();
  a[QStringLiteral("categories")] = DocumentLineRules::categoryChoices(categories);
  return a;
}

ControllerTask<> DocumentController::askLine(int index) {
  const bool edit = index >= 0;
  auto asking = s_.dialogs.open(QStringLiteral("CreateDocumentDialog"), lineDialogArguments(index));
  const QVariant answer = co_await asking;
  // An invalid, null or empty answer means the dialog was left without a result. Stopping here
  // matters, as fromVariant would otherwise turn it into a nameless line with quantity 1.
  if (!answer.isValid() || answer.isNull() || answer.toMap().isEmpty()) co_return;
  const LineInput in = LineInput::fromVariant(answer);
  if (edit) editLine(index, in);
  else addLine(in);
}

void DocumentController::confirmRemoveLine(int index) { launch(askRemoveLine(index)); }

ControllerTask<> DocumentController::askRemoveLine(int index) {
  auto asking = s_.dialogs.open(QStringLiteral("CustomConfirm"),
                                {{QStringLiteral("title"), QStringLiteral("ยืนยันลบรายการ")},
                                 {QStringLiteral("cancelLabel"), QStringLiteral("กลับ")},
                                 {QStringLiteral("confirmLabel"), QStringLiteral("ยืนยัน")},
                                 {QStringLiteral("confirmColor"), QStringLiteral("#FF6C6C")},
                                 {QStringLiteral("landscape"), landscape()}});
  const QVariant answer = co_await asking;
  // An answer without "confirmed" reads as false, so dismissing the dialog keeps the line.
  // removeLine checks the index again after the wait.
  if (answer.toMap().value(QStringLiteral("confirmed")).toBool()) removeLine(index);
}

// ---- asset cards ----

QStringList DocumentController::usefulLifeOptions() {
  return {QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("5"), QStringLiteral("7"), QStringLiteral("10"),
          QStringLiteral("20")};
}

// Adds one entry to each of the six parallel lists, which must stay equally long. The new card has
// no name, no useful life and a cost of 0, and each of these alone keeps the document from being
// saved until it is filled in.
void DocumentController::addAssetItem() {
  assets_.push_back(Asset{.purchaseValue = 0});
  assetNames_.push_back(QString());
  assetPurchaseTexts_.push_back(QStringLiteral("0"));
  assetSalvageTexts_.push_back(QString());
  assetUsefulLives_.push_back(QString());
  assetImagePaths_.push_back(QString());
  formTouched();
}

// Under INCLUDED_VAT the first card takes the lines' values before VAT: that is what the asset check
// compares, so a one-card document whose cost cannot be typed can still be saved.
void DocumentController::addAssetFirstItem(const DocumentItem& item) {
  if (!item.isAsset) return;
  const double value = ExpenseArithmetic(figures()).netLineValue(item);
  if (!assets_.isEmpty()) {
    // Further asset lines are added to the first card rather than opening a new one: a card at
    // 100.00 and a line worth 50.25 give 150.25. Rounding to cents at each step keeps
    // floating-point residue from building up.
    const double sum = roundByCents(assets_[0].purchaseValue.value_or(0) + value);
    assets_[0] = assets_[0].copyWith({.purchaseValue = sum});
    assetPurchaseTexts_[0] = QLocale().toString(sum, 'f', 2);
    return;
  }
  assets_.push_back(Asset{.purchaseValue = value});
  assetNames_.push_back(QString());
  assetPurchaseTexts_.push_back(DocumentLineRules::plainDecimal(value));
  assetSalvageTexts_.push_back(QString());
  assetUsefulLives_.push_back(QString());
  assetImagePaths_.push_back(QString());
}

void DocumentController::setAssetName(int index, const QString& text) {
  if (index < 0 || index >= assets_.size()) return;
  assetNames_[index] = text;
  assets_[index] = assets_[index].copyWith({.name = text});
  formTouched();
}

// The text is kept as typed so the field does not jump under the user, and the parsed value goes
// to the asset. An empty field counts as 0, which checkDocumentCreateButton treats as not filled
// in.
void DocumentController::setAssetPurchaseValue(int index, const QString& text) {
  if (index < 0 || index >= assets_.size()) return;
  assetPurchaseTexts_[index] = text;
  assets_[index] = assets_[index].copyWith({.purchaseValue = text.trimmed().isEmpty() ? 0.0 : parsePrice(text)});
  formTouched();
}

void DocumentController::setAssetSalvageValue(int index, const QString& text) {
  if (index < 0 || index >= assets_.size()) return;
  // Accepts digits with at most one point and two decimals, including intermediate states: "",
  // "12." and "12.34" pass, "12.345", "1,000" and "-1" do not.
  static const QRegularExpression kTyped(QStringLiteral("^\\d*\\.?\\d{0,2}$"));
  if (!kTyped.match(text).hasMatch()) {
    emit formChanged();  // the field goes back to the last accepted text
    return;
  }
  assetSalvageTexts_[index] = text;
  bool ok = false;
  const double value = text.toDouble(&ok);
  if (text.isEmpty()) assets_[index] = assets_[index].copyWith({.salvageValue = 0.0});
  else if (ok) assets_[index] = assets_[index].copyWith({.salvageValue = value});
  formTouched();
}

// Text that is not a whole number stores 0 years on the asset. Whether the field counts as filled
// is judged by the text, not by this number.
void DocumentController::setAssetUsefulLife(int index, const QString& years) {
  if (index < 0 || index >= assets_.size()) return;
  assetUsefulLives_[index] = years;
  bool ok = false;
  const qint64 value = years.toLongLong(&ok);
  assets_[index] = assets_[index].copyWith({.usefulLife = ok ? value : 0});
  formTouched();
}

// Keeps only the local path; the upload happens in sendExpense. Offline the choice is refused, in
// line with the pictureEnabled flag of the form.
void DocumentController::setAssetImage(int index, const QString& path) {
  if (index < 0 || index >= assets_.size() || path.isEmpty()) return;
  if (s_.session.isOfflineModeEnabled()) return;
  assetImagePaths_[index] = path;
  formTouched();
}

// Returns an empty text when the value is acceptable. An empty field shows the rule before
// submission and the request to fill it in afterwards. The upper limit is inclusive: with a cost
// of 500, a salvage value of 500 passes and 500.01 gets the message.
QString DocumentController::assetSalvageMessage(int index) const {
  if (index < 0 || index >= assets_.size()) return {};
  const QString text = assetSalvageTexts_.value(index);
  if (blank(text)) return submitted_ ? QStringLiteral("กรุณากรอกมูลค่าซาก") : QStringLiteral("มูลค่าซากต้องมากกว่า 0");
  const double value = parsePrice(text);
  // Written as a negation so that a NaN is rejected along with zero and negative values.
  if (!(value > 0)) return QStringLiteral("มูลค่าซากต้องมากกว่า 0");
  if (value > assets_[index].purchaseValue.value_or(0)) return QStringLiteral("มูลค่าซากต้องไม่มากกว่าราคาทุนของสินทรัพย์");
  return {};
}

// ---- readiness ----

bool DocumentController::checkAssetTotal() const {
  if (isSaleVat() || isNote()) return true;
  double a = 0;
  for (const Asset& asset : assets_) a += asset.purchaseValue.value_or(0);
  const ExpenseFigures f = figures();
  const ExpenseArithmetic arithmetic(f);
  double b = 0;
  for (const DocumentItem& line : items_)
    if (line.isAsset) b += arithmetic.netLineValue(line);
  return std::abs(a - b) < 0.01;
}

bool DocumentController::hasDocumentNumber() const {
  // A lone "-" counts as no number, and so does a number flagged by numberFailed_ until the user
  // changes it.
  return !blank(documentNumber_) && documentNumber_ != QLatin1String("-") && !numberFailed_;
}

// Only the "RV" kind needs a picture here; other kinds meet the requirement at once. The result
// goes to the form as scanRequirementMet, while the save button tests the picture by itself.
void DocumentController::checkScanImgVat() {
  const bool met = !(shortCode() == QLatin1String("RV") && blank(evidenceImagePath_));
  if (met != scanRequirementMet_) scanRequirementMet_ = met;
}

// Tells a local file from a picture that is already a web address. Only a local one makes
// confirmAndSave offer the watermark choice.
bool DocumentController::hasNewScanImage() const {
  return !blank(evidenceImagePath_) && !evidenceImagePath_.startsWith(QLatin1String("http"));
}

double DocumentController::referencedTotalBeforeVat() const { return refTotalBeforeVat_; }

// The total is the base of the adjusted total of a note, so readiness is recomputed: a smaller
// reference can turn a valid credit note into an invalid one.
void DocumentController::setReferencedDocument(const QString& number, double totalValueBeforeVat, qint64 vatDocumentId) {
  refDocument_ = number;
  refTotalBeforeVat_ = totalValueBeforeVat;
  refVatDocumentId_ = vatDocumentId;
  formTouched();
}

// With a referenced total of 1000 and lines worth 300, a credit note leaves 700 and a debit note
// 1300. Other kinds return the sum of their lines and ignore the reference.
double DocumentController::calculateVatAdjustedTotal() const {
  const ExpenseFigures f = figures();
  const ExpenseArithmetic a(f);
  const double lines = a.getTotalAmountWithVAT() + a.getTotalAmountWithoutVAT();
  if (documentType_ == DocumentType::creditNoteTax) return roundByCents(refTotalBeforeVat_ - lines);
  if (documentType_ == DocumentType::debitNoteTax) return roundByCents(refTotalBeforeVat_ + lines);
  return lines;
}

// A credit note may bring the referenced document down to exactly 0 but not below: lines of 1200
// against 1000 give -200 and block the save. NaN is tested by name to make the refusal explicit.
bool DocumentController::isCTTypeAdjTotalValid() const {
  if (documentType_ != DocumentType::creditNoteTax) return true;
  const double value = calculateVatAdjustedTotal();
  return !std::isnan(value) && value >= 0;
}

// Collects every condition for saving and stores the outcome in canCreate_, which both the form
// and confirmAndSave read. Nothing recomputes it on demand, so code that changes a field it
// depends on must call this or formTouched afterwards.
void DocumentController::checkDocumentCreateButton() {
  const QString code = serverCode(documentType_);
  const QString s = shortCode();
  bool ready = true;
  if (code != QLatin1String("CERTIFICATE_IN_RECEIPT") && s != QLatin1String("TB") && blank(customerName_)) ready = false;
  if (items_.empty()) ready = false;
  if (!hasDocumentNumber() || blank(documentDate_)) ready = false;
  // One incomplete card blocks the whole document. A salvage value or cost of 0 counts as missing,
  // just like an unset one.
  for (int k = 0; k < assets_.size(); ++k) {
    const Asset& asset = assets_[k];
    if (!asset.name || blank(*asset.name) || assetUsefulLives_.value(k).isEmpty() || !asset.salvageValue ||
        !asset.purchaseValue || *asset.salvageValue == 0 || *asset.purchaseValue == 0)
      ready = false;
  }
  const ExpenseFigures f = figures();
  const ExpenseArithmetic a(f);
  // A debit note has to add something, so lines that sum to 0 are refused. The negated comparison
  // refuses NaN as well.
  if (s == QLatin1String("DT") && !(a.getTotalAmountWithVAT() + a.getTotalAmountWithoutVAT() > 0)) ready = false;
  if (s == QLatin1String("CT") && !isCTTypeAdjTotalValid()) ready = false;
  if ((s == QLatin1String("RV") || code == QLatin1String("UPLOAD_RECEIPT")) && blank(evidenceImagePath_)) ready = false;
  canCreate_ = ready && checkAssetTotal();
}

// ---- dates ----

QString DocumentController::convertToIsoDate() const { return convertToIsoDate(documentDate_); }

// Reads day, full Thai month name and Buddhist year, which runs 543 ahead: "5 มกราคม 2567" becomes
// 2024-01-05. Repeated spaces are tolerated. A wrong number of parts, an unknown month or an
// impossible day such as 31 in a 30-day month returns an empty text.
QString DocumentController::convertToIsoDate(const QString& thaiDate) {
  const QStringList parts = thaiDate.simplified().split(QLatin1Char(' '));
  if (parts.size() != 3) return {};
  bool okDay = false, okYear = false;
  const int day = parts[0].toInt(&okDay);
  const int year = parts[2].toInt(&okYear) - 543;
  const QLocale thai(QLocale::Thai, QLocale::Thailand);
  int month = 0;
  for (int m = 1; m <= 12; ++m)
    if (thai.monthName(m, QLocale::LongFormat) == parts[1]) month = m;
  const QDate date(year, month, day);
  if (!okDay || !okYear || month == 0 || !date.isValid()) return {};
  return date.toString(Qt::ISODate);
}

void DocumentController::pickDate() { launch(askDate()); }

ControllerTask<> DocumentController::askDate() {
  // Today is both the fallback for a missing date and the last day on offer, so a future date
  // cannot be picked; the range reaches 20 years back.
  const QDate today = Clock::instance().now().date();
  auto picking = showDayPicker(s_.dialogs, {.initial = (selectedDate_.isValid() ? selectedDate_.date() : today),
                                            .first = today.addYears(-20),
                                            .last = today});
  const std::optional<QDate> day = co_await picking;
  // Closing the picker without a choice leaves the current date. A chosen day is stored at
  // midnight, as only its date part is used in the requests.
  if (day) setSelectedDate(QDateTime(*day, QTime(0, 0)));
}

void DocumentController::pickCounterparty() {
  // Asks the form for the answer instead of repeating the rule, so a tap is accepted exactly when
  // the form shows the field as pickable.
  const bool pickable = formView().value(QStringLiteral("counterpartyPickable")).toBool();
  if (pickable) launch(pickCustomer());
}

ControllerTask<> DocumentController::pickCustomer() {
  CustomerAddArguments arguments;
  arguments.previousRoute = routes::kDocumentManage;
  arguments.needFocusOnFirstEmptySearchResult = true;
  arguments.sellIndex = isSaleVat() ? 1 : 2;
  auto opening = s_.navigator.toNamed(routes::kCustomerAdd, arguments.toVariant());
  const QVariant result = co_await opening;
  const CustomerAddResult picked = CustomerAddResult::fromVariant(result);
  // Returning without a customer keeps the previous one. Name and id are replaced together, with
  // an empty name or 0 for a part the result does not carry.
  if (picked.customer) {
    customerName_ = picked.customer->name.value_or(QString());
    customerId_ = picked.customer->id.value_or(0);
  }
  formTouched();
}

// ---- saving ----

bool DocumentController::guardRunning() const { return guardUntilMs_ > 0 && Clock::instance().monotonicMs() < guardUntilMs_; }

void DocumentController::startGuard() { guardUntilMs_ = Clock::instance().monotonicMs() + kGuardMs; }

void DocumentController::backTapped() { launch(askExit()); }

ControllerTask<> DocumentController::askExit() {
  auto asking = s_.dialogs.open(QStringLiteral("CustomConfirm"),
                                {{QStringLiteral("message"), QStringLiteral("คุณต้องการออกจากหน้าจัดการเอกสารหรือไม่ ?")},
                                 {QStringLiteral("cancelLabel"), QStringLiteral("ยกเลิก")},
                                 {QStringLiteral("confirmLabel"), QStringLiteral("ยืนยัน")},
                                 {QStringLiteral("landscape"), landscape()}});
  const QVariant answer = co_await asking;
  if (answer.toMap().value(QStringLiteral("confirmed")).toBool()) s_.navigator.back();
}

void DocumentController::saveTapped() { launch(confirmAndSave()); }

// Brings the checks up to date, then either stops or asks for confirmation and starts the save
// that fits the kind. submitted_ is set first so that a refused attempt makes the form mark its
// empty fields. Only missing lines and a missing number also get a dialog.
ControllerTask<> DocumentController::confirmAndSave() {
  submitted_ = true;
  checkScanImgVat();
  checkDocumentCreateButton();
  emit formChanged();
  if (!canCreate_) {
    if (items_.empty()) {
      auto telling = MessageUtil::showErrorMessage(s_.dialogs, QStringLiteral("กรุณาเพิ่มรายการ"),
                                                   {.title = QStringLiteral("แจ้งเตือน")});
      co_await telling;
    } else if (!hasDocumentNumber()) {
      co_await showError(kTryAgain);
    }
    co_return;
  }
  const bool watermark = !isSaleVat() && hasNewScanImage();
  QVariantMap arguments{{QStringLiteral("cancelLabel"), QStringLiteral("ยกเลิก")},
                        {QStringLiteral("confirmLabel"), QStringLiteral("ยืนยัน")},
                        {QStringLiteral("landscape"), landscape()}};
  if (watermark) {
    arguments[QStringLiteral("watermarkChoice")] = true;
    arguments[QStringLiteral("hasWatermark")] = true;
    arguments[QStringLiteral("watermark")] = false;
  } else {
    arguments[QStringLiteral("title")] = QStringLiteral("ยืนยันบันทึก?");
  }
  auto asking = s_.dialogs.open(QStringLiteral("CustomConfirm"), arguments);
  const QVariant answer = co_await asking;
  const QVariantMap map = answer.toMap();
  if (!map.value(QStringLiteral("confirmed")).toBool()) co_return;
  // Three states: a value is the user's answer about the watermark, and nullopt says the question
  // was not put. createDocumentExpense relies on the difference to decide whether it still has to
  // ask.
  applyWatermark_ = watermark ? std::optional<bool>(map.value(QStringLiteral("watermark")).toBool()) : std::nullopt;
  if (isSaleVat()) launch(createDocumentVat());
  else launch(createDocumentExpense());
}

// The message is taken by value because the coroutine is suspended while the dialog is open and
// must own its text until then.
ControllerTask<> DocumentController::showError(QString message) {
  auto telling = MessageUtil::showErrorMessage(s_.dialogs, message);
  co_await telling;
}

ControllerTask<> DocumentController::showDuplicate() {
  auto telling = MessageUtil::showErrorMessage(s_.dialogs, QStringLiteral("เลขที่เอกสารซ้ำกรุณาตรวจสอบ"),
                                               {.title = QStringLiteral("แจ้งเตือน"), .showOkButton = false});
  co_await telling;
}

ControllerTask<> DocumentController::showSaved() {
  auto telling = MessageUtil::showErrorMessage(
      s_.dialogs, QStringLiteral("บันทึกสำเร็จ"),
      {.title = QString(), .titleColor = MessageUtil::primary(), .showOkButton = true, .dismissOnTouchOutside = false});
  co_await telling;
  // Leaves the page only after the dialog has closed, and hands true back to the page that opened
  // it as the sign of a stored document.
  s_.navigator.back(true);
}

// Must be built after the uploads: the evidence address comes in as a parameter, and the asset
// pictures are read from assets_, where sendExpense has stored them.
DocumentExpenseRequestModel DocumentController::expenseBody(const QString& evidenceUrl) const {
  const ExpenseFigures f = figures();
  const ExpenseArithmetic a(f);
  DocumentExpenseRequestModel body;
  // Falls back to today if no date was selected. The same day is used for the document and as the
  // purchase date of each asset.
  const QString date = (selectedDate_.isValid() ? selectedDate_ : Clock::instance().now()).date().toString(Qt::ISODate);
  // The loop variable is a copy on purpose, so the date goes into the request without changing the
  // cards.
  for (Asset asset : assets_) {
    asset.purchaseDate = date;
    body.asset.push_back(asset);
  }
  body.customerId = customerId_.value_or(0);
  body.documentDate = date;
  body.documentId = documentNumber_;
  for (const DocumentItem& line : items_) {
    ExpenseItem item;
    item.amount = line.quantity;
    item.costCategoryId = line.expenseTypeId;
    item.isAsset = line.isAsset;
    item.name = line.name;
    item.note = line.description;
    item.productGroupId = line.expenseProductId;
    item.unitPriceByUser = line.unitPrice;
    // Rounded to cents here, so that the total later compared with the stored history is made of
    // the very values that were sent.
    item.value = roundByCents(line.total);
    item.vatRate = line.vat;
    item.weighingTransactionItemId = line.weighingTransactionItemId;
    body.expenseItem.push_back(item);
  }
  body.type = serverCode(documentType_);
  body.uploadFilePath = evidenceUrl;
  body.vatAmount = a.documentVatAmount();
  body.vatType = a.getPriceType();
  body.withHoldingTaxAmount = a.withholdingTaxUsed();
  body.withHoldingTaxPercent = withholdingTaxPercent_;
  if (const auto user = s_.shop.deviceUser()) body.cashierName = user->deviceUser().value_or(QString());
  return body;
}

ControllerTask<> DocumentController::createDocumentExpense() {
  // The guard stops a second tap within 2 s; the in-flight flag a save slower than that.
  if (guardRunning() || saving_) co_return;
  startGuard();
  bool watermark = false;
  // Reached without an answer, for instance when the evidence is already a web address, the
  // watermark question is asked now. Cancelling returns before saving_ and the busy count are
  // touched, so there is nothing to undo.
  if (!applyWatermark_ && !evidenceImagePath_.isEmpty()) {
    auto asking = s_.dialogs.open(QStringLiteral("CustomConfirm"),
                                  {{QStringLiteral("watermarkChoice"), true}, {QStringLiteral("hasWatermark"), true},
                                   {QStringLiteral("watermark"), false}, {QStringLiteral("landscape"), landscape()}});
    const QVariant answer = co_await asking;
    if (!answer.toMap().value(QStringLiteral("confirmed")).toBool()) co_return;
    watermark = answer.toMap().value(QStringLiteral("watermark")).toBool();
  } else {
    watermark = applyWatermark_.value_or(false);
  }
  // The answer is valid for one save only; keeping it would silently apply it to the next
  // document.
  applyWatermark_.reset();
  saving_ = true;
  setBusy(+1);
  // The sending sits in its own coroutine because it has early exits. Whichever one it takes,
  // control returns here and the flag and the busy count are taken back; each +1 needs its -1.
  auto sending = sendExpense(watermark);
  co_await sending;
  saving_ = false;
  setBusy(-1);
}

ControllerTask<> DocumentController::sendExpense(bool watermark) {
  QString evidenceUrl;
  if (!evidenceImagePath_.isEmpty()) {
    std::optional<QString> billName;
    if (const auto texts = s_.session.billTexts()) billName = texts->topBillOneTimeBuyer;
    auto building = EvidenceWatermarkUtil::buildUploadFile(watermark, billName, evidenceImagePath_);
    const QString file = co_await building;
    auto uploading = s_.documents.uploadDocumentImage(file);
    const Result<UploadImageResponse> uploaded = co_await uploading;
    if (!uploaded || !uploaded.value().url) {
      // A failed evidence upload ends the save before anything is created, unlike a failed asset
      // photo below.
      co_await showError(QStringLiteral("Image upload fail"));
      co_return;
    }
    evidenceUrl = *uploaded.value().url;
  }
  for (int k = 0; k < assets_.size(); ++k) {
    const QString path = assetImagePaths_.value(k);
    if (path.isEmpty()) continue;
    auto uploading = s_.documents.uploadDocumentImage(path);
    const Result<UploadImageResponse> uploaded = co_await uploading;
    // A photo that did not go up leaves its asset without picture; the document is saved all the same.
    if (uploaded && uploaded.value().url && k < assets_.size())
      assets_[k] = assets_[k].copyWith({.picture = *uploaded.value().url});
  }
  const DocumentExpenseRequestModel body = expenseBody(evidenceUrl);
  auto sending = s_.documents.createDocumentExpense(body, branch());
  const Result<ApiResponse> answer = co_await sending;
  double total = 0;
  // Adds up the values from the body, not from the lines, so storedAlready compares like with
  // like.
  for (const ExpenseItem& item : body.expenseItem) total += item.value;
  auto handling = handleCreateAnswer(answer, body.documentId, total);
  co_await handling;
}

DocumentVatRequestModel DocumentController::vatBody() const {
  const ExpenseFigures f = figures();
  const ExpenseArithmetic a(f);
  DocumentVatRequestModel body;
  // Without a customer, -1 is sent when the bills were skipped and 0 otherwise. The name travels
  // separately in customerName.
  body.customerId = customerId_.value_or(skipTransaction_ ? -1 : 0);
  body.customerName = customerName_;
  body.documentDate = (selectedDate_.isValid() ? selectedDate_ : Clock::instance().now()).date().toString(Qt::ISODate);
  body.documentId = documentNumber_;
  body.totalValueBeforeVat = a.calTotalBeforeVAT();
  body.type = serverCode(documentType_);
  body.vatAmount = a.documentVatAmount();
  for (const DocumentItem& line : items_) {
    VatItem item;
    item.amount = line.quantity;
    item.name = line.name;
    item.note = line.description.value_or(QString());
    item.price = line.unitPrice;
    // The value is converted by rate and price type rather than sent as the raw line total;
    // sendVat adds up these converted values for the comparison with the history.
    item.value = sentVatValue(line.total, line.vat, priceType_);
    item.vatRate = line.vat;
    item.weighingTransactionItemId = line.weighingTransactionItemId;
    body.vatItem.push_back(item);
  }
  body.vatType = a.getPriceType();
  body.withHoldingTaxAmount = a.withholdingTaxUsed();
  body.withHoldingTaxPercent = withholdingTaxPercent_;
  return body;
}

ControllerTask<> DocumentController::createDocumentVat() {
  // Same protection as in createDocumentExpense: a tap within 2 seconds or during a running save
  // is dropped without a message.
  if (guardRunning() || saving_) co_return;
  startGuard();
  saving_ = true;
  setBusy(+1);
  auto sending = sendVat();
  co_await sending;
  saving_ = false;
  setBusy(-1);
}

ControllerTask<> DocumentController::sendVat() {
  const DocumentVatRequestModel body = vatBody();
  auto sending = s_.documents.createDocumentVat(body, branch());
  const Result<ApiResponse> answer = co_await sending;
  double total = 0;
  for (const VatItem& item : body.vatItem) total += item.value;
  auto handling = handleCreateAnswer(answer, body.documentId, total);
  co_await handling;
}

// A used number may be our own: the first request was stored and its answer lost, then resent. The day's
// history tells: a document with this number and these line values is ours.
ControllerTask<bool> DocumentController::storedAlready(QString documentId, double total) {
  const QString day = (selectedDate_.isValid() ? selectedDate_ : Clock::instance().now()).date().toString(Qt::ISODate);
  if (isSaleVat()) {
    auto asking = s_.documents.getDocumentVatHistory(branch(), day);
    const Result<QList<DocumentVatHistoryResultModel>> stored = co_await asking;
    // A failed lookup counts as an empty history. The document is then not recognised as ours and
    // the user gets the duplicate number message instead of a success that cannot be shown.
    for (const auto& d : stored.valueOr({})) {
      if (d.documentId.value_or(QString()) != documentId) continue;
      double sum = 0;
      for (const auto& item : d.vatDocumentItems.value_or(QList<VatDocumentItems>{}))
        sum += item.value ? item.value->value : 0;
      // Number, line sum and buyer must all agree. The sum may differ by less than half a cent, so
      // 535.00 matches 535.00 but not 535.01. The expense branch below compares the customer id
      // instead of the name, reading a missing id as 0.
      if (std::abs(sum - total) < 0.005 && d.customerName.value_or(QString()) == customerName_) co_return true;
    }
    co_return false;
  }
  auto asking = s_.documents.getDocumentExpenseHistory(branch(), day);
  const Result<QList<ExpenseHistoryData>> stored = co_await asking;
  for (const ExpenseHistoryData& d : stored.valueOr({})) {
    if (d.documentId != documentId) continue;
    double sum = 0;
    for (const ExpenseHistoryItem& item : d.expenseItem) sum += item.value.value;
    if (std::abs(sum - total) < 0.005 && d.customerId.value_or(0) == customerId_.value_or(0)) co_return true;
  }
  co_return false;
}

// Turns the server's answer into one dialog and returns whether the document is stored. The
// parameters are values because the coroutine suspends on dialogs and on the history request.
ControllerTask<bool> DocumentController::handleCreateAnswer(Result<ApiResponse> answer, QString documentId, double total) {
  // No answer, or one that does not read: the screen's own words.
  if (!answer && answer.status() != ResultStatus::HttpStatus) {
    co_await showError(kTryAgain);
    co_return false;
  }
  // Status and message come from the body when the call succeeded and from the failed result
  // otherwise, so the branches below treat both alike. A missing status becomes 0 and ends in the
  // general server error dialog.
  const int status = (answer ? answer.value().statusCode : answer.statusCode()).value_or(0);
  const std::optional<QString> sent = answer ? answer.value().message() : answer.serverMessage();
  if (status == 401) {
    auto telling = MessageUtil::showSessionExpireNeedLoginDialog(s_.dialogs);
    co_await telling;
    co_return false;
  }
  if (status == 200) {
    co_await showSaved();
    co_return true;
  }
  if (sent.value_or(QString()) == QLatin1String("DOCUMENT_ID_ALREADY_EXISTS")) {
    // Before reporting a duplicate, the history is asked whether the number belongs to this very
    // document. If so, the user sees the normal success and leaves the page, instead of being
    // pushed to save it again under another number.
    auto checking = storedAlready(documentId, total);
    if (co_await checking) {
      co_await showSaved();
      co_return true;
    }
    co_await showDuplicate();
    co_return false;
  }
  auto telling = MessageUtil::showServerErrorDialog(s_.dialogs, status);
  co_await telling;
  co_return false;
}

}  // namespace vantora
