// The summary's receipt form: what each receipt, the merged receipt and the slips read from the controller,
// laid out again whenever something they show changes, and the whole preview as one picture.
#include "app/helper/size_helper.h"
#include "app/modules/weighing_summary/controllers/weighing_summary_controller.h"
#include "app/core/clock.h"
#include "app/modules/weighing_summary/views/receipt_form.h"
#include "app/modules/weighing_summary/views/vehicle_ticket_layout.h"
#include "l10n/localizations.h"
#include "service/localization_service.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vantora {

// Sends six change signals to the one slot that marks the layout stale. A new value shown on a
// receipt must be announced by one of them, or mark the receipt dirty itself, or the old layout
// stays in use.
void WeighingSummaryController::connectReceiptSections() {
  for (auto signal : {&WeighingSummaryController::argumentsChanged, &WeighingSummaryController::settingsChanged,
                      &WeighingSummaryController::receiptChanged, &WeighingSummaryController::voucherChanged,
                      &WeighingSummaryController::signaturesChanged, &WeighingSummaryController::busyChanged}) {
    connect(this, signal, this, &WeighingSummaryController::markReceiptDirty);
  }
}

// Nothing is laid out here: the flag makes receiptForm rebuild on its next call, so several
// changes in a row cost one layout. It is set before the signal, because a listener may read the
// form at once.
void WeighingSummaryController::markReceiptDirty() {
  receiptDirty_ = true;
  ++receiptRevision_;
  emit receiptAreasChanged();
}

// A missing signature image becomes an empty byte array, so the layout cannot tell it from an
// image that is present but empty.
ReceiptSignatureInput WeighingSummaryController::signatureInput() const {
  ReceiptSignatureInput s;
  s.weigher = showWeigherSignature_;
  s.receiver = showReceiverSignature_;
  s.newStaff = staffSignatureImage.value_or(QByteArray());
  s.newCustomer = customerSignatureImage.value_or(QByteArray());
  s.signedFields = signedFields_;
  s.busy = isPrinting_;
  return s;
}

ReceiptFormInput WeighingSummaryController::receiptFormInput() const {
  ReceiptFormInput in;
  // This assignment replaces the whole single input, so it has to come before the fields set
  // below.
  in.single = receiptInputFor(report_);
  const QSizeF window = SizeHelper::windowSize();
  in.single.windowWidth = window.width();
  in.single.screenShortestSide = std::min(window.width(), window.height());
  in.single.webPortal = s_.transactionPageUrl;
  in.single.defaultStaffName = getDefaultStaffName().value_or(QString());
  if (s_.host) {
    for (const ProductCategory& category : s_.host->productCategories()) {
      for (const Product& product : category.materialList.value_or(QList<Product>{})) {
        // The first unit found for a material wins: if material 7 is listed with kg and later with
        // g, kg stays. Products lacking an id or a unit are skipped.
        if (product.materialId && product.unit && !in.single.materialUnits.contains(*product.materialId)) {
          in.single.materialUnits.insert(*product.materialId, *product.unit);
        }
      }
    }
  }
  in.mergingMode = isMergingBillModeEnabled_;
  in.printingMode = mergingBillPrintingMode_;
  for (const Report& bill : mergingBillReports_) {
    MergedReceiptBill merged;
    merged.bill = bill;
    merged.headerText = getTopBillTextForMergingBill(bill);
    merged.footerText = getBottomBillTextForMergingBill(bill);
    // Combined lines are worked out only when items are not kept separate; otherwise the field
    // keeps its default.
    if (!separateItems_) merged.combined = getCombinedWeighingListForMergingBill(bill);
    merged.trackingUrl = getTrackingQrCodeForMergingBill(bill);
    in.merged.push_back(std::move(merged));
  }
  in.transactionAddress = s_.transactionPageUrl;
  in.paymentShown = isPaymentBillShown();

  PaymentSlipInput& slips = in.slips;
  slips.bill = report_;
  slips.mergingMode = isMergingBillModeEnabled_;
  slips.printingMode = mergingBillPrintingMode_;
  slips.mergedBills = mergingBillReports_;
  slips.chosenMethodIds = paymentMethodIds_;
  slips.voucherAmount = paymentVoucherAmount_;
  slips.issueAt = paymentVoucherIssueAt_;
  slips.selectedPayments = selectedPayments_;
  slips.outstandingAmount = paymentOutstandingAmount_;
  slips.voucherCode = kestrelPayVoucherCode_;
  slips.voucherExpiry = kestrelPayVoucherExpiredDate_;
  slips.roundedTotal = roundedTotal_;
  for (const PaymentMethod& method : getCurrentPaymentMethods()) {
    slips.currentMethods.push_back({method.id(), method.nameEn(), method.nameTh()});
  }
  slips.fontScale = billPrintFontScale_;
  slips.windowWidth = window.width();
  return in;
}

void WeighingSummaryController::layoutReceiptForm() {
  if (vehicleTicket_) {
    layoutVehicleTicketForm();
    return;
  }
  const ReceiptAreaKeys keys{[this](const QString& name) { return getPrintingAreaWidgetKey(name); },
                             [this](const QString& name) { return getPaymentBillPrintingAreaWidgetKeyList(name); }};
  receiptForm_ = buildReceiptForm(receiptFormInput(), keys, areas_);
  receiptCustomer_ = receiptForm_.receiptCustomer;
  for (const Report& bill : receiptForm_.shownBills) addReport(bill);
  // Cleared last, so a dirty mark set while the form is built or its bills are added is wiped and
  // does not force another layout.
  receiptDirty_ = false;
}

int WeighingSummaryController::storedOneTimeType() const { return s_.host ? s_.host->storedOneTimeType() : 0; }

// Fills the same areas_ and receiptForm_ as the receipt path, but with a single area, so the
// preview and the picture work alike for both.
void WeighingSummaryController::layoutVehicleTicketForm() {
  VehicleTicketInput in;
  in.today = builtAt_.date();
  in.now = builtAt_;
  const QString staff = report_.staff.value_or(QString()).trimmed();
  in.staff = !staff.isEmpty() ? staff : getDefaultStaffName().value_or(QStringLiteral("ไม่ระบุ"));
  // Catches a default name that is present but blank, which value_or above lets through.
  if (in.staff.trimmed().isEmpty()) in.staff = QStringLiteral("ไม่ระบุ");
  const std::optional<Branch> branch = s_.host ? s_.host->branch() : std::nullopt;
  const QString address = branch && branch->address ? branch->address->trimmed() : QString();
  in.address = address.isEmpty() ? QStringLiteral("-") : address;
  in.customer = customerName_.trimmed().isEmpty() ? LocalizationService::local().txtCustomerNoCustomer() : customerName_;
  in.plate = car_;
  in.weighInTime = timestamp_;
  in.weighingIn = weighingIn_;
  in.weighOut = storedOneTimeType() == 3;
  in.weighingOut = weighingOut_;
  in.weighingCar = weighingCar_;
  in.fontScale = billPrintFontScale_;
  // The image held by the controller wins. If it is absent or cannot be decoded, the stored base64
  // text is tried, and a failure there leaves a null image.
  const auto picture = [](const std::optional<QByteArray>& drawn, const std::optional<QString>& stored) {
    QImage image;
    if (drawn && image.loadFromData(*drawn)) return image;
    if (stored && !stored->trimmed().isEmpty()) image.loadFromData(QByteArray::fromBase64(stored->trimmed().toLatin1()));
    return image;
  };
  in.staffSignature = picture(staffSignatureImage, report_.staffSignature);
  in.customerSignature = picture(customerSignatureImage, report_.customerSignature);
  ReceiptFormArea area;
  area.kind = ReceiptFormArea::Kind::Receipt;
  area.name = QStringLiteral("unspecified_product");
  area.key = getPrintingAreaWidgetKey(area.name);
  area.layout = layoutVehicleTicket(in);
  // Must come before the move below, which would take the key and layout out of area.
  areas_.setArea(area.key, area.layout);
  // A fresh form drops the areas and shown bills of an earlier layout.
  receiptForm_ = ReceiptForm{};
  receiptForm_.areas.push_back(std::move(area));
  receiptDirty_ = false;
}

// The reference is to a member whose content is replaced at the next layout, so it should not be
// kept across changes.
const ReceiptForm& WeighingSummaryController::receiptForm() {
  if (receiptDirty_) layoutReceiptForm();
  return receiptForm_;
}

// Reads areas_ without laying out, so after a change it can return the old layout until
// receiptForm is called.
const ReceiptLayout* WeighingSummaryController::receiptArea(const QString& key) const { return areas_.area(key); }

QVariantList WeighingSummaryController::receiptAreas() {
  QVariantList out;
  for (const ReceiptFormArea& area : receiptForm().areas) {
    const char* kind = area.kind == ReceiptFormArea::Kind::Slip     ? "slip"
                       : area.kind == ReceiptFormArea::Kind::Merged ? "merged"
                                                                    : "receipt";
    out.push_back(QVariantMap{{QStringLiteral("key"), area.key},
                              {QStringLiteral("name"), area.name},
                              {QStringLiteral("kind"), QString::fromLatin1(kind)},
                              {QStringLiteral("height"), area.layout.height}});
  }
  return out;
}

double WeighingSummaryController::receiptFormHeight() { return receiptForm().height(); }

QImage WeighingSummaryController::paintReceiptFormImage(double ratio) {
  const ReceiptForm& form = receiptForm();
  // The form's 30-unit margins and the 20 units below it belong to the preview area.
  const double height = form.height() + 20;
  // Both sides are rounded up so that no part of a pixel is cut off: a form height of 401 gives
  // 421 units, and at ratio 1.5 that is 631.5, so 632 pixels.
  QImage image(int(std::ceil(ReceiptLayout::kWidth * ratio)), int(std::ceil(height * ratio)), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  QPainter painter(&image);
  // Kept in form units and scaled only when drawing, so rounding does not add up from area to
  // area. Areas of 200 and 100 units start at 30 and 230.
  double y = 30;
  for (const ReceiptFormArea& area : form.areas) {
    painter.drawImage(QPointF(0, y * ratio), paintReceipt(area.layout, ratio));
    y += area.layout.height;
  }
  // Ends painting before the image leaves the function, as the painter works on it until then.
  painter.end();
  return image;
}

}  // namespace vantora
