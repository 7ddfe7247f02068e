/*
 * Takes a tap on a document menu through to the page that follows: the entry's action settles the
 * kind, the form is reset, and the number or history is requested while the page opens. Kind, date
 * texts and form fields are shared by these flows, so a path sets what its request reads before
 * launching it. Requests are coroutines whose results land in members, and documentChanged,
 * formChanged and historyChanged tell the views to read them again.
 */
#include "app/modules/document/controllers/document_controller.h"

#include "app/core/clock.h"
#include "app/core/i_dialogs.h"
#include "app/core/i_navigator.h"
#include "app/core/route_names.h"
#include "app/modules/document/services/document_service.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/shared/models/home_menu_entry.h"
#include "app/shared/utils/date_time_util.h"

#include <stdexcept>

namespace vantora {

namespace {

const QString kImages = QStringLiteral("qrc:/Vantora/assets/images/");

QString image(const char* name) { return kImages + QString::fromLatin1(name); }

}  // namespace

QString documentShortName(DocumentType type) {
  switch (type) {
    case DocumentType::paymentVoucher: return QStringLiteral("PV");
    case DocumentType::certificateInReceipt: return QStringLiteral("CR");
    case DocumentType::uploadReceipt: return QStringLiteral("UR");
    case DocumentType::receiptVat: return QStringLiteral("RV");
    case DocumentType::invoiceVat: return QStringLiteral("IT");
    case DocumentType::receiptVatSale: return QStringLiteral("RT");
    case DocumentType::receiptVatABB: return QStringLiteral("TB");
    case DocumentType::creditNoteTax: return QStringLiteral("CT");
    case DocumentType::debitNoteTax: return QStringLiteral("DT");
    default: return QString();
  }
}

namespace {

// The dialog answers with a position in this list, so its order has to stay that of `choices`. A
// choice without a second line gets no "subLabel" key at all.
QVariantList dialogChoices(const std::vector<DocumentController::Choice>& choices) {
  QVariantList list;
  for (const auto& c : choices) {
    QVariantMap m{{QStringLiteral("label"), c.label}};
    if (c.subLabel) m.insert(QStringLiteral("subLabel"), *c.subLabel);
    list.push_back(m);
  }
  return list;
}

}  // namespace

DocumentController::DocumentController(Services services, QObject* parent) : Controller(parent), s_(services) {
  documentExpenseMenus_ = {
      {QStringLiteral("ใบรับรองแทนใบเสร็จ"), QStringLiteral("(ไม่สามารถเรียกใบเสร็จรับเงินจากผู้ขายได้ พนักงานรับรองเอง)"),
       DocumentType::certificateInReceipt},
      {QStringLiteral("ใบสำคัญจ่ายเงิน"), QStringLiteral("(ไม่สามารถเรียกใบเสร็จรับเงินจากผู้ขายได้ ผู้ขายยืนยันลงลายมือชื่อ)"),
       DocumentType::paymentVoucher},
  };
}

DocumentController::~DocumentController() = default;

// Must run only once: initVatMenu() fills the two write-once lists, and a second run would raise
// std::logic_error. Both date texts are set before the one signal that announces them.
void DocumentController::onInit() {
  initMainMenu();
  launch(getDocumentCost());
  initExpenseMenu();
  initVatMenu();
  documentDate_ = todayText();
  searchDateText_ = todayText();
  emit documentChanged();
}

void DocumentController::initMainMenu() {
  menuMain_ = {
      {QStringLiteral("บันทึกค่าใช้จ่าย"), image("document_expense_ic.svg"), [this] { s_.navigator.push(routes::kDocumentExpenseMenu); }},
      {QStringLiteral("ออก VAT ขาย"), image("document_vat_ic.svg"), [this] { s_.navigator.push(routes::kDocumentVatSale); }},
      {QStringLiteral("บันทึก VAT\nสินค้าซื้อ"), image("document_vat_ic.svg"),
       [this] {
         documentType_ = DocumentType::receiptVat;
         emit documentChanged();
         navigateToDocumentVatList();
       }},
      {QStringLiteral("สินทรัพย์"), image("document_asset_ic.svg"), [this] { s_.navigator.push(routes::kAsset); }},
  };
}

void DocumentController::initExpenseMenu() {
  menuExpense_ = {
      {QStringLiteral("สร้างเอกสาร"), image("document_create_ic.svg"), [this] { launch(showCreateDialog()); }},
      {QStringLiteral("บันทึกใบเสร็จ"), image("document_save_ic.svg"), [this] { recordReceipt(); }},
      {QStringLiteral("ประวัติค่าใช้จ่าย"), image("document_history_ic.svg"),
       [this] { openExpenseHistoryToday(); }},
  };
}

void DocumentController::initVatMenu() {
  menuVatSale_ = {
      {QStringLiteral("สร้างใบกำกับภาษีขาย"), image("document_create_ic.svg"),
       [this] {
         searchDateText_ = todayText();
         emit documentChanged();
         launch(showVatSaleDialog(documentVatSaleMenus_));
       }},
      {QStringLiteral("สร้างใบลดหนี้/เพิ่มหนี้"), image("document_create_ic.svg"),
       [this] {
         searchDateText_ = todayText();
         emit documentChanged();
         // false leads to the note page with the day's sale documents instead of the bill list.
         launch(showVatSaleDialog(documentVatNoteMenus_, false));
       }},
      {QStringLiteral("ประวัติ"), image("document_history_ic.svg"),
       [this] { openVatHistoryToday(); }},
  };
  setDocumentVatSaleMenus({
      {QStringLiteral("ใบแจ้งหนี้ / ใบกำกับภาษี"), std::nullopt, DocumentType::invoiceVat},
      {QStringLiteral("ใบเสร็จรับเงิน / ใบกำกับภาษี"), std::nullopt, DocumentType::receiptVatSale},
      {QStringLiteral("ใบเสร็จรับเงิน / ใบกำกับภาษีอย่างย่อ"), std::nullopt, DocumentType::receiptVatABB},
  });
  setDocumentVatNoteMenus({
      {QStringLiteral("ใบลดหนี้ / ใบกำกับภาษี"), std::nullopt, DocumentType::creditNoteTax},
      {QStringLiteral("ใบเพิ่มหนี้ / ใบกำกับภาษี"), std::nullopt, DocumentType::debitNoteTax},
  });
}

void DocumentController::setDocumentVatSaleMenus(std::vector<Choice> menus) {
  // Checked before anything changes, so a refused write leaves the first list in place. The flag
  // decides, not the list's size: an empty list also counts as the one write.
  if (vatSaleMenusWritten_) throw std::logic_error("documentVatSaleMenus is written once per controller");
  vatSaleMenusWritten_ = true;
  documentVatSaleMenus_ = std::move(menus);
}

void DocumentController::setDocumentVatNoteMenus(std::vector<Choice> menus) {
  if (vatNoteMenusWritten_) throw std::logic_error("documentVatNoteMenus is written once per controller");
  vatNoteMenusWritten_ = true;
  documentVatNoteMenus_ = std::move(menus);
}

QVariantList DocumentController::entries(const std::vector<MenuEntry>& menu) {
  QVariantList list;
  // Only name and picture go out; the action stays here and is reached by position through
  // press().
  for (const MenuEntry& e : menu) list.push_back(QVariantMap{{QStringLiteral("name"), e.name}, {QStringLiteral("image"), e.image}});
  return list;
}

void DocumentController::press(const std::vector<MenuEntry>& menu, int index) {
  if (index < 0 || index >= static_cast<int>(menu.size())) return;
  const auto action = menu[static_cast<std::size_t>(index)].onPressed;  // a copy: the action may rebuild the menu
  action();
}

bool DocumentController::landscape() const { return s_.shop.isLandscapeImageEnabled(); }

int DocumentController::columnsFor(qreal windowWidth) const { return tileGridColumns(landscape(), 6, 3, windowWidth); }

// Counts the running server calls; after a close nothing below an await runs, so no count is left.
void DocumentController::setBusy(int step) {
  const bool was = loading();
  loading_ += step;
  // Signals only when the flag flips: with two overlapping requests the count goes 0, 1, 2, 1, 0,
  // and loadingChanged comes at the first and the last step.
  if (was != loading()) emit loadingChanged();
}

// -1 stands for no current branch and goes into the requests as it is.
qint64 DocumentController::branch() const { return s_.shop.currentBranchId().value_or(-1); }

QString DocumentController::todayIso() const { return Clock::instance().now().date().toString(Qt::ISODate); }

QString DocumentController::todayText() {
  return DateTimeUtil::convertDateToStringDate(Clock::instance().now().toString(Qt::ISODateWithMs));
}

void DocumentController::setDocument(DocumentType type, const QString& title) {
  documentType_ = type;
  documentTitle_ = title;
  emit documentChanged();
}

ControllerTask<> DocumentController::showCreateDialog() {
  auto opening = s_.dialogs.open(QStringLiteral("DocumentTypeDialog"),
                                 {{QStringLiteral("title"), QStringLiteral("เลือกประเภทเอกสาร")},
                                  {QStringLiteral("choices"), dialogChoices(documentExpenseMenus_)},
                                  {QStringLiteral("landscape"), landscape()}});
  const QVariant answer = co_await opening;
  bool ok = false;
  const int index = answer.toInt(&ok);
  // Anything but a position in the list ends the flow with the form untouched. With two choices, 0
  // and 1 pass; 2, -1, an empty answer and a text that is no number do not.
  if (!answer.isValid() || answer.isNull() || !ok || index < 0 || index >= static_cast<int>(documentExpenseMenus_.size()))
    co_return;
  const Choice choice = documentExpenseMenus_[static_cast<std::size_t>(index)];
  documentType_ = choice.type;
  documentTitle_ = choice.label;
  clearData();  // the title stays; the number asked for next lands after the reset
  launch(getDocumentNumber(documentShortName(choice.type)));
  // Neither launch is awaited: the form opens without waiting for the number, which reaches it
  // through documentChanged once the server has answered.
  launch(navigateToManagePage());
}

void DocumentController::recordReceipt() {
  clearData();
  documentType_ = DocumentType::uploadReceipt;
  documentTitle_ = QStringLiteral("บันทึกใบเสร็จที่ได้มา");
  emit documentChanged();
  launch(getDocumentNumber(QStringLiteral("UR")));
  launch(navigateToManagePage());
}

// `choices` is taken by value: the coroutine is suspended while the dialog is open, and its own
// copy keeps the list, and the reference taken from it below, valid.
ControllerTask<> DocumentController::showVatSaleDialog(std::vector<Choice> choices, bool showVatList) {
  auto opening = s_.dialogs.open(QStringLiteral("DocumentTypeDialog"),
                                 {{QStringLiteral("title"), QStringLiteral("เลือกประเภทเอกสาร")},
                                  {QStringLiteral("choices"), dialogChoices(choices)},
                                  {QStringLiteral("landscape"), landscape()}});
  const QVariant answer = co_await opening;
  bool ok = false;
  const int index = answer.toInt(&ok);
  if (!answer.isValid() || answer.isNull() || !ok || index < 0 || index >= static_cast<int>(choices.size())) co_return;
  const Choice& choice = choices[static_cast<std::size_t>(index)];
  setDocument(choice.type, choice.label);
  navigateToDocumentVatList(showVatList);
}

// Expects documentType_ to be set already. clearData() leaves the checked totals and the search
// day alone, so they are reset here.
void DocumentController::navigateToDocumentVatList(bool showVatList) {
  clearData();
  checkedTotalAmount_ = 0.0;
  checkedItemCount_ = 0;
  selectedDate_ = Clock::instance().now();
  searchDate_ = selectedDate_;
  emit documentChanged();
  if (showVatList) {
    s_.navigator.push(routes::kDocumentVatList);
  } else {
    // Has to follow clearData(), which puts today into documentDate_: the request takes its day
    // from the form's date text. The bill list needs no fetch here, since its page starts one
    // through init().
    launch(getDocumentVatSaleHistory());
    s_.navigator.push(routes::kDocumentVatNote);
  }
}

ControllerTask<> DocumentController::navigateToManagePage() {
  auto opening = s_.navigator.toNamed(routes::kDocumentManage);
  const QVariant result = co_await opening;
  // Only a real bool true goes on to the history; the type check keeps out values that toBool()
  // would convert, such as 1 or "true".
  if (result.typeId() != QMetaType::Bool || !result.toBool()) co_return;
  launch(getDocumentHistory());
  s_.navigator.push(routes::kDocumentExpenseHistory);
}

ControllerTask<> DocumentController::navigateToManagePageFromVatList() {
  // The day saved is the day the form shows (a picked bill day or a note page's day included).
  const QDate shown = QDate::fromString(convertToIsoDate(), Qt::ISODate);
  // A readable day is stored as its midnight. convertToIsoDate() answers "" for a text it cannot
  // read, which gives an invalid QDate, and then the current time is taken.
  selectedDate_ = shown.isValid() ? QDateTime(shown, QTime(0, 0)) : Clock::instance().now();
  // clearData() empties customerId_ but not selectedCustomerId_, so the customer is carried over
  // here, just before the form opens.
  customerId_ = selectedCustomerId_;
  auto opening = s_.navigator.toNamed(routes::kDocumentManage);
  const QVariant result = co_await opening;
  if (result.typeId() != QMetaType::Bool || !result.toBool()) co_return;
  // Leaves the page the form was opened from, so that going back from the history does not land on
  // it.
  s_.navigator.back();
  // Purchase VAT receipts are looked up in the expense history, the other kinds in the VAT
  // history.
  if (documentType_ == DocumentType::receiptVat) {
    launch(getDocumentHistory());
    s_.navigator.push(routes::kDocumentExpenseHistory);
  } else {
    launch(getDocumentVatHistory());
    s_.navigator.push(routes::kDocumentVatHistory);
  }
  searchDateText_ = todayText();
  emit documentChanged();
}

// Returns the form to its starting values. `clearItemList` false keeps the lines and the customer
// name, `setDate` false keeps the day. Kind and title stay in either case, as do the checked
// totals, searchDate_ and selectedCustomerId_; a path that needs those reset does it itself.
void DocumentController::clearData(bool clearItemList, bool setDate) {
  if (clearItemList) {
    items_.clear();
    customerName_.clear();
  }
  assets_.clear();
  assetNames_.clear();
  assetPurchaseTexts_.clear();
  assetSalvageTexts_.clear();
  assetUsefulLives_.clear();
  assetImagePaths_.clear();
  documentNumber_.clear();
  numberFailed_ = false;
  withholdingTaxPercent_ = 0;
  withholdingText_.clear();
  submitted_ = false;
  scanRequirementMet_ = true;
  skipTransaction_ = false;
  applyWatermark_.reset();
  refDocument_.clear();
  refTotalBeforeVat_ = 0;
  refVatDocumentId_ = 0;
  customerId_.reset();
  priceType_ = 0;
  evidenceImagePath_.clear();
  canCreate_ = false;
  // The date shown is the date saved, whatever day the history showed before.
  if (setDate) {
    selectedDate_ = Clock::instance().now();
    documentDate_ = todayText();
  }
  // Both are needed: number and date listen to documentChanged; the form map, customer name and
  // withholding text listen to formChanged.
  emit documentChanged();
  emit formChanged();
}

ControllerTask<> DocumentController::getDocumentNumber(QString shortCode) {
  setBusy(+1);
  auto asking = s_.documents.getDocumentNumber(branch(), shortCode);
  const Result<DocumentNumberResultModel> number = co_await asking;
  // Lowered before takeNumber(), so this request no longer counts as loading when an error dialog
  // opens.
  setBusy(-1);
  takeNumber(number);
}

ControllerTask<> DocumentController::getDocumentVatNumber(QString shortCode) {
  setBusy(+1);
  auto asking = s_.documents.getDocumentVatNumber(branch(), shortCode);
  const Result<DocumentNumberResultModel> number = co_await asking;
  setBusy(-1);
  takeNumber(number);
}

// "-" is the mark of a request that got no usable answer: no number, so the save stays off and the user
// is told.
void DocumentController::takeNumber(const Result<DocumentNumberResultModel>& number) {
  // A failed request gives "-" and the error message, while an answer without a documentId gives
  // an empty number and no message. A "-" sent by the server counts as a failure too.
  documentNumber_ = number ? number.value().documentId.value_or(QString()) : QStringLiteral("-");
  numberFailed_ = documentNumber_ == QLatin1String("-");
  emit documentChanged();
  formTouched();
  if (numberFailed_) launch(showError(QStringLiteral("An error occurred. Please try again.")));
}

ControllerTask<> DocumentController::getDocumentCost() {
  auto asking = s_.documents.getDocumentCost();
  const Result<QList<DocumentCostResultModel>> costs = co_await asking;
  // A failure leaves an empty list without a message; the loading flag is not touched.
  costs_ = costs.valueOr({});
}

// The histories ask for the day the date field shows.
ControllerTask<> DocumentController::getDocumentHistory() {
  setBusy(+1);
  auto asking = s_.documents.getDocumentExpenseHistory(branch(), convertToIsoDate());
  const Result<QList<ExpenseHistoryData>> history = co_await asking;
  // A failed request shows as an empty day. The old rows stay until the answer is in, unlike in
  // getDocumentVatHistory().
  expenseHistory_ = history.valueOr({});
  setBusy(-1);
  emit historyChanged();
}

ControllerTask<> DocumentController::getDocumentVatHistory() {
  // Emptied and signalled first, so the previous day's documents are not on show while the request
  // runs.
  vatHistory_.clear();
  emit historyChanged();
  setBusy(+1);
  auto asking = s_.documents.getDocumentVatHistory(branch(), convertToIsoDate());
  const Result<QList<DocumentVatHistoryResultModel>> history = co_await asking;
  vatHistory_ = history.valueOr({});
  setBusy(-1);
  emit historyChanged();
}

ControllerTask<> DocumentController::getDocumentVatSaleHistory() {
  setBusy(+1);
  auto asking = s_.documents.getDocumentVatHistory(branch(), convertToIsoDate());
  const Result<QList<DocumentVatHistoryResultModel>> history = co_await asking;
  vatSaleHistory_ = history.valueOr({});
  // Runs before the signal, so views reading on historyChanged get the list filtered from this
  // answer.
  filterVatHistory();
  setBusy(-1);
  emit historyChanged();
}

void DocumentController::openExpenseHistoryToday() {
  selectedDate_ = Clock::instance().now();
  // Set before the launch, because the request reads this text and not selectedDate_.
  documentDate_ = todayText();
  emit documentChanged();
  launch(getDocumentHistory());
  s_.navigator.push(routes::kDocumentExpenseHistory);
}

void DocumentController::openVatHistoryToday() {
  selectedDate_ = Clock::instance().now();
  documentDate_ = todayText();
  emit documentChanged();
  launch(getDocumentVatHistory());
  s_.navigator.push(routes::kDocumentVatHistory);
}

}  // namespace vantora
