// The VAT side of DocumentController: the adjustment notes, the receipt of a tax invoice and the bills
// that sale documents are built from.
#include "app/core/clock.h"
#include "app/core/i_dialogs.h"
#include "app/core/i_navigator.h"
#include "app/modules/document/controllers/document_controller.h"
#include "app/modules/document/services/document_service.h"
#include "app/widget/message_util.h"

#include <QDebug>

namespace vantora {

namespace {
const QString kVatTryAgain = QStringLiteral("An error occurred. Please try again.");
}  // namespace

DocumentVatAdjRequestModel DocumentController::vatAdjBody() const {
  const ExpenseFigures f = figures();
  const ExpenseArithmetic a(f);
  DocumentVatAdjRequestModel body;
  body.documentDate = (selectedDate_.isValid() ? selectedDate_ : Clock::instance().now()).date().toString(Qt::ISODate);
  body.documentId = documentNumber_;
  body.totalValueBeforeVat = a.calTotalBeforeVAT();
  body.type = serverCode(documentType_);
  body.vatAmount = a.documentVatAmount();
  body.vatDocumentId = refVatDocumentId_;
  for (const DocumentItem& line : items_) {
    VatItemAdj item;
    item.amount = line.quantity;
    item.note = line.description.value_or(QString());
    item.price = line.unitPrice;
    item.value = sentVatValue(line.total, line.vat, priceType_);
    item.vatDocumentItemId = line.weighingTransactionItemId;
    body.vatItem.push_back(item);
  }
  return body;
}

ControllerTask<> DocumentController::createDocumentVatAdj() {
  if (guardRunning() || saving_) co_return;
  startGuard();
  saving_ = true;
  setBusy(+1);
  auto sending = sendVatAdj();
  co_await sending;
  saving_ = false;
  setBusy(-1);
}

ControllerTask<> DocumentController::sendVatAdj() {
  std::optional<ApiResponse> answer;
  DocumentVatAdjRequestModel body;
  try {
    body = vatAdjBody();
    auto sending = s_.documents.createDocumentVatAdj(body, branch());
    answer = co_await sending;
  } catch (const std::exception& e) {
    qDebug() << "createDocumentVatAdj failed:" << e.what();
  }
  if (!answer) {
    co_await showError(kVatTryAgain);
    co_return;
  }
  double total = 0;
  for (const VatItemAdj& item : body.vatItem) total += item.value;
  auto handling = handleCreateAnswer(*answer, body.documentId, total);
  co_await handling;
}

void DocumentController::setSelectedVatHistory(std::optional<DocumentVatHistoryResultModel> document) {
  selectedVatHistory_ = std::move(document);
}

DocumentReceiveModel DocumentController::receiptBody() const {
  DocumentReceiveModel body;
  body.vatDocumentId = selectedVatHistory_ ? selectedVatHistory_->id.value_or(0) : 0;
  body.receiveId = receiptNumber(selectedVatHistory_ ? selectedVatHistory_->documentId.value_or(QString()) : QString());
  body.documentDate = (receiveDate_ ? *receiveDate_ : Clock::instance().now().date()).toString(Qt::ISODate);
  return body;
}

// No 2 s guard here; a receipt already being sent refuses a second one.
ControllerTask<> DocumentController::createDocumentReceipt() {
  if (saving_) co_return;
  saving_ = true;
  setBusy(+1);
  auto sending = s_.documents.createReceipt(receiptBody(), branch());
  const ApiResponse answer = co_await sending;
  saving_ = false;
  setBusy(-1);
  if (answer.statusCode == 200) {
    auto telling = MessageUtil::showErrorMessage(
        s_.dialogs, QStringLiteral("สร้างใบเสร็จชำระเงินสำเร็จ"),
        {.title = QString(), .titleColor = MessageUtil::primary(), .showOkButton = true, .dismissOnTouchOutside = false});
    co_await telling;
    s_.navigator.back(true);
    co_return;
  }
  const QString message = answer.message().value_or(QString());
  co_await showError(message.isEmpty() ? kVatTryAgain : message);
}

DocumentController::DayWindow DocumentController::transactionWindow(int selectedDay, QDate base,
                                                                    std::optional<QDate> searchDay) {
  switch (selectedDay) {
    case 1: {
      const QDate day = searchDay.value_or(base);
      return {day, day};
    }
    case 7: return {base.addDays(-6), base};
    default: return {base.addDays(-29), base};
  }
}

void DocumentController::getDocumentTransWithDebounce(QString keyword) {
  transactionDebounce_.reset();
  checkedTotalAmount_ = 0;
  checkedItemCount_ = 0;
  selectedCustomerId_ = -1;
  transactionDebounce_ = Clock::instance().startTimer(
      500, [this, keyword] { launch(getDocumentTransactionList(std::nullopt, std::nullopt, keyword)); }, this);
}

ControllerTask<> DocumentController::getDocumentTransactionList(std::optional<QDate> dateFrom, std::optional<QDate> dateTo,
                                                                QString keyword) {
  clearData();
  checkedTotalAmount_ = 0;
  checkedItemCount_ = 0;
  selectedCustomerId_ = -1;
  loadingTransaction_ = true;
  const QDate base = dateFrom.value_or(Clock::instance().now().date());
  DayWindow window{base, dateTo.value_or(base)};
  if (!dateTo) {
    std::optional<QDate> picked;
    if (searchDate_.isValid()) picked = searchDate_.date();
    window = transactionWindow(selectedDay_, base, picked);
  }
  auto asking = s_.documents.getDocumentVatList(keyword, branch(), window.from.toString(Qt::ISODate),
                                                window.to.toString(Qt::ISODate));
  documentVatList_ = co_await asking;
  loadingTransaction_ = false;
}

}  // namespace vantora
