#pragma once
// The receipt of one bill, laid out as the placed items of app/shared/utils/receipt_items.h (texts,
// rules, the QR code, the logo) on the thermal printer's strip; the summary's preview and the printed
// raster are one picture of that list.
#include "app/modules/report/models/report.h"
#include "app/modules/user/models/branch.h"
#include "app/shared/repositories/bill_settting_repository.h"
#include "app/shared/utils/receipt_items.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QSet>
#include <QList>
#include <QRectF>
#include <QString>

#include <optional>
#include <vector>

namespace vantora {

// The signature fields of a receipt: which sides show, what was drawn on this screen and what may still
// be signed.
struct ReceiptSignatureInput {
  bool weigher = false;   // show_weigher_signature
  bool receiver = false;  // show_receiver_signature
  QByteArray newStaff;    // PNG bytes drawn here; empty: none held
  QByteArray newCustomer;
  QSet<QString> signedFields;  // "<id>_staff", "<id>_customer": sides saved from this screen
  bool busy = false;           // printing or exporting: no edit marks
  bool any() const { return weigher || receiver; }
};

// What one bill's receipt reads, gathered by the summary when it opens.
struct ReceiptInput {
  Report bill;
  BillDisplaySettings settings;
  double fontScale = 1.0;  // the preview font scale
  std::optional<QString> headerText;
  std::optional<QString> footerText;
  std::optional<QString> trackingUrl;
  QString webPortal;  // the maker's web portal, for the caption's host
  std::optional<qint64> overrideTime;  // epoch ms
  std::optional<Branch> branch;
  // The resolved picture of the branch's logo (network or offline copy); null: an empty 50 × 50 box. A
  // branch without a logo gets the stand-in drawing whatever this holds.
  QImage logo;
  bool offlineMode = false;
  QString defaultStaffName;
  QString languageCode = QStringLiteral("th");  // "th", "en" or "my"
  double screenShortestSide = 800;
  QHash<qint64, QString> materialUnits;  // materialId → the catalogue's unit code ("KG", "PIECE", ...)
  std::optional<QList<Weighing>> combined;  // the controller's combined entries; built from the lines when absent
  ReceiptSignatureInput signatures;
  double windowWidth = 360;  // logical; sizes in screen-width units scale by windowWidth / 360
};

// One bill of a merged receipt with what the summary stored for it.
struct MergedReceiptBill {
  Report bill;
  QString headerText;
  QString footerText;
  std::optional<QList<Weighing>> combined;  // built from the lines when absent (separate_items off)
  std::optional<QString> trackingUrl;       // its own receipt's QR code (printing mode FULL)
};

// The merged receipt: `common` gives the settings, shop and screen facts (its bill is not read).
struct MergedReceiptInput {
  ReceiptInput common;
  QList<MergedReceiptBill> bills;
  QString transactionAddress;  // the portal's transaction address, the merged QR's data
};

// The first bill with the codes joined by line breaks, every line bill after bill, and the summed totals
// (totalCo2 only over the bills that have one; missing when none has).
Report mergedSummaryReport(const QList<Report>& bills);
// The summary bill's total, whole baht when its roundOff (or, when it does not say, `roundedTotal`) holds.
double mergedGrandTotal(const Report& summary, bool roundedTotal);
// Whole baht toward zero, from the satang the amount rounds to (0.29 × 100 stays 29 satang, 1500.999999
// stays 1501).
double wholeBaht(double amount);
// The sections' order: one-time and manual bills first, each group in list order.
QList<int> mergedSectionOrder(const QList<Report>& bills);
// Empty (no area) without bills.
ReceiptLayout layoutMergedReceipt(const MergedReceiptInput& input);

// One entry per material (materialId, else vantoMaterialId) in the order of its first line; lines without
// either id are left out. Several lines sum weighingIn, totalWeight, totalPrice and totalDeductWeigh
// (deductVolume where that is missing) and write their in weights as "10.0 + 20.0"; every entry's price is
// its amount over its weight, to two decimals.
QList<Weighing> combinedWeighings(const Report& bill);

// The total line of a one-time bill as it prints (see the layout): offline, the recomputed lines alone.
QString oneTimeTotalText(const Report& bill, bool offlineMode, bool roundedTotal);
// kgCO2eq of a bill: its totalCo2 when present, else the sum of the lines' co2.
double calculateTotalReduceCO2(const Report& bill);
QString billCodeForDisplay(const std::optional<QString>& code, bool fullBillCode);
// Net weight minus deduction summed over the lines (the total quantity line).
double totalNetQuantity(const Report& bill);

ReceiptLayout layoutReceipt(const ReceiptInput& input);

}  // namespace vantora
