#pragma once
// The stock-control card of one stock movement's transaction, laid out as placed items on a 230-unit strip:
// the screen's preview and the printed raster are the same list, painted by paintReceipt. The preview
// and the print form differ only in colour, the logo's source and treatment, and two small gaps.
#include "app/modules/report/models/report.h"
#include "app/modules/user/models/branch.h"
#include "app/shared/utils/receipt_items.h"

#include <QImage>
#include <QString>

#include <optional>

namespace vantora {

struct InventoryBillInput {
  static constexpr double kWidth = 230;

  Report record;
  bool outCard = true;    // the OUT transaction; else the IN one a transform produced
  bool forPrint = false;  // black text, the print logo and the narrow gaps
  double fontScale = 1.0;
  std::optional<Branch> branch;
  bool offlineMode = false;
  // The branch's logo read from its address (null while it loads or when it failed: an empty space), and
  // the copy saved for offline mode (null: none), which the print card uses when offline.
  QImage branchLogo;
  QImage savedLogo;
  QString defaultStaffName;  // the device user's name; empty when not loaded
  // The public transaction page ("https://www.host/transaction"): the QR's data is it, "/search/" and
  // the record's code.
  QString transactionPage;
  bool landscapeImage = false;  // the landscape picture layout: the empty-list text is smaller
};

ReceiptLayout layoutInventoryBill(const InventoryBillInput& input);

// The page's address as the caption shows it: the host with "www." in front, then "/transaction".
QString inventoryTransactionCaption(const QString& transactionPage);
// The logo as the print card draws it: the saturation raised, then every colour channel taken from red
// and the alpha from blue plus alpha, so the logo stays dark on the paper.
QImage inventoryPrintLogo(const QImage& logo);

}  // namespace vantora
