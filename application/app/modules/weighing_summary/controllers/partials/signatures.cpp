// The signature fields of the summary's receipts: a tap opens the pad for an open side, the drawing comes
// back as PNG bytes and is saved on the bill (every merged bill of a merged receipt, bill by bill) or, for
// one bill, through the bill detail's signature-only save.
#include "app/modules/weighing/services/i_weighing_service.h"
#include "app/modules/weighing_detail/controllers/weighing_detail_controller.h"
#include "app/modules/weighing_summary/controllers/weighing_summary_controller.h"
#include "app/core/i_navigator.h"
#include "app/core/route_names.h"

#include <QDebug>

namespace vantora {

namespace {

// Takes a signature from the tap on a receipt to the saved bill. tapReceipt remembers the bill in
// billBeingSigned_ and opens the signature route, the two setters hold the drawn PNG bytes, and
// editSignature turns them into Base64 text and saves them. In merging mode the bills are saved
// one by one and the pending drawings are then dropped; a single bill goes through a bill detail
// controller that shares detailBill_ with this one.
const QString kSignatureFailedTitle = QStringLiteral("บันทึกลายเซ็นไม่ครบ");

// Lists every failed code but only the first message: codes B1 and B2 with message "x" end in "B1,
// B2 (x)". Without a message the brackets are left out.
QString signatureFailureText(const QStringList& codes, const QString& firstMessage) {
  QString text = QStringLiteral("บิลที่บันทึกไม่สำเร็จ: ") + codes.join(QStringLiteral(", "));
  if (!firstMessage.isEmpty()) text += QStringLiteral(" (") + firstMessage + QLatin1Char(')');
  return text;
}

// Needs both an answer and a status from 200 to 299. A missing status becomes 0 and so counts as a
// failure.
bool succeeded(const Result<ReportCreateResponse>& answer) {
  const int status = writeStatusOf(answer).value_or(0);
  return answer && status >= 200 && status <= 299;
}

// Names one side of one bill: id 42 and "staff" give "42_staff". A bill without an id uses -1 in
// its place.
QString sideKey(const Report& bill, const char* side) {
  return (bill.id ? QString::number(*bill.id) : QStringLiteral("-1")) + QLatin1Char('_') + QLatin1String(side);
}

}  // namespace

// The point must be in the same coordinates as the item rectangles of the area. The first target
// that contains it wins; a tap that hits no target or finds no bill does nothing.
void WeighingSummaryController::tapReceipt(const QString& key, double x, double y) {
  const ReceiptForm& form = receiptForm();
  for (const ReceiptFormArea& area : form.areas) {
    if (area.key != key) continue;
    for (const ReceiptItem& item : area.layout.items) {
      if (item.kind != ReceiptItem::Kind::Target || !item.rect.contains(QPointF(x, y))) continue;
      // The receipt's own bill; the merged receipt signs for its first bill.
      std::optional<Report> bill;
      if (!isMergingBillModeEnabled_) {
        bill = report_;
      } else {
        for (const Report& merged : mergingBillReports_) {
          // A merged area accepts the first bill at once; any other area looks for the bill with
          // its own id.
          if (area.kind == ReceiptFormArea::Kind::Merged || merged.id == area.billId) {
            bill = merged;
            break;
          }
        }
      }
      if (!bill) return;
      // Must be set before the route opens, because the merged save returns without doing anything
      // when no bill is remembered.
      billBeingSigned_ = bill;
      launch(s_.navigator->toNamed(routes::kSignature, QVariantMap{{QStringLiteral("type"), item.text}}));
      return;
    }
    return;
  }
}

// Only holds the drawing and announces it; nothing reaches a bill until editSignature runs.
void WeighingSummaryController::setStaffSignatureImage(QByteArray png) {
  staffSignatureImage = std::move(png);
  emit signaturesChanged();
}

void WeighingSummaryController::setCustomerSignatureImage(QByteArray png) {
  customerSignatureImage = std::move(png);
  emit signaturesChanged();
}

// A side without a drawing stays nullopt all the way down, so a signature already on the bill is
// not overwritten by an empty one.
QCoro::Task<> WeighingSummaryController::editSignature() {
  std::optional<QString> staff;
  std::optional<QString> customer;
  if (staffSignatureImage) staff = QString::fromLatin1(staffSignatureImage->toBase64());
  if (customerSignatureImage) customer = QString::fromLatin1(customerSignatureImage->toBase64());
  if (isMergingBillModeEnabled_) {
    auto saving = editMergedSignatures(staff, customer);
    co_await saving;
    co_return;
  }
  if (staff) report_.staffSignature = staff;
  if (customer) report_.customerSignature = customer;
  // Announced before the save, so the receipt can show the new signature without waiting for the
  // server.
  emit argumentsChanged();
  auto saving = editSingleSignatures();
  co_await saving;
}

// The texts are taken by value because the coroutine is suspended during the saves and must not
// depend on the caller's strings.
QCoro::Task<> WeighingSummaryController::editMergedSignatures(std::optional<QString> staff, std::optional<QString> customer) {
  if (!billBeingSigned_) co_return;
  const LifetimeGuard guard = lifetimeGuard();
  QList<int> targets;
  for (int i = 0; i < int(mergingBillReports_.size()); ++i) {
    // In merged printing every bill is a target; otherwise only the first one equal to the
    // remembered bill. With three bills and the second one tapped, the targets are 0, 1, 2 or just
    // 1.
    if (isMergingBillPrintingModeMerged() || mergingBillReports_.at(i) == *billBeingSigned_) targets.push_back(i);
    if (!isMergingBillPrintingModeMerged() && !targets.isEmpty()) break;
  }
  // Every bill takes the texts before any of them is saved.
  for (int i : targets) {
    // This reference into the list is usable because the loop never suspends; the saving loop
    // below indexes afresh in every round.
    Report& bill = mergingBillReports_[i];
    if (staff) {
      bill.staffSignature = staff;
      signedFields_.insert(sideKey(bill, "staff"));
    }
    if (customer) {
      bill.customerSignature = customer;
      signedFields_.insert(sideKey(bill, "customer"));
    }
  }
  setIsLoading(true);
  QStringList failed;
  QString firstMessage;
  try {
    for (int i : targets) {
      // Tested in each round, since the list may have become shorter during the previous await.
      if (i >= mergingBillReports_.size() || !s_.weighing) break;
      _fillMissingVantoMaterialIds(mergingBillReports_[i]);
      // Copied after the material ids are filled in, so the request carries them and keeps its own
      // bill while suspended.
      const Report bill = mergingBillReports_.at(i);
      auto saving = s_.weighing->editWeighingAllTransaction(bill, false, true);
      const Result<ReportCreateResponse> answer = co_await saving;
      // Once the guard is false the controller is gone, and no member may be touched, not even the
      // loading flag.
      if (!guard) co_return;
      qDebug().noquote() << "editSignature bill=" + bill.code.value_or(QString()) +
                                " status=" + QString::number(writeStatusOf(answer).value_or(0)) +
                                " message=" + writeMessageOf(answer);
      // A refused bill does not stop the others; an exception does, and it is passed on after the
      // loading flag is lowered.
      if (succeeded(answer)) continue;
      if (failed.isEmpty()) firstMessage = writeMessageOf(answer);
      failed.push_back(bill.code.value_or(QStringLiteral("-")));
    }
  } catch (...) {
    if (guard) setIsLoading(false);
    throw;
  }
  setIsLoading(false);
  // The pending drawings are dropped even when some bills were refused. After an exception this
  // point is not reached and they are kept.
  staffSignatureImage.reset();
  customerSignatureImage.reset();
  billBeingSigned_.reset();
  emit signaturesChanged();
  emit argumentsChanged();
  if (!failed.isEmpty()) showGlobalSnack(kSignatureFailedTitle, signatureFailureText(failed, firstMessage));
}

QCoro::Task<> WeighingSummaryController::editSingleSignatures() {
  if (!s_.weighing || !s_.billSettings) co_return;
  const LifetimeGuard guard = lifetimeGuard();
  // Created on the first save and reused later. The product lookup captures the host rather than
  // this controller, and gives an empty list without a host.
  if (!detail_) {
    detailBill_ = std::make_shared<Report>(report_);
    WeighingDetailController::Options options;
    options.allProducts = [host = s_.host] {
      QList<Product> all;
      if (!host) return all;
      for (const ProductCategory& category : host->productCategories()) all += category.materialList.value_or(QList<Product>{});
      return all;
    };
    detail_ = new WeighingDetailController(detailBill_, *s_.weighing, *s_.billSettings, options, this);
  }
  // The bill detail holds the summary's bill: what it prepares and what the server answers come back here.
  *detailBill_ = report_;
  auto saving = detail_->editWeighingTransactionSignatureOnly();
  const std::optional<Result<ReportCreateResponse>> answer = co_await saving;
  if (!guard) co_return;
  // Copied back whatever the answer was, so ids or fields prepared for the save are kept on the
  // summary's bill too.
  report_ = *detailBill_;
  emit argumentsChanged();
  // No answer at all shows no message here; only an answer that fails the status test does.
  if (answer && !succeeded(*answer)) {
    // A refused save of one bill is said too: the pictures on the screen are not on the server.
    showGlobalSnack(kSignatureFailedTitle,
                    signatureFailureText({report_.code.value_or(QStringLiteral("-"))}, writeMessageOf(*answer)));
  }
}

}  // namespace vantora
