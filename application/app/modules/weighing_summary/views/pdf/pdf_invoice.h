#pragma once
// The A4 invoice of the bill on the summary (or of the merged bills): the shop, the title, the date and
// codes, the seller, the table of materials with its totals, and the signature lines. The header blocks
// and the table's column titles repeat on every page; "หน้า x / N" shows when there are two pages or more.
#include "app/modules/report/models/report.h"
#include "app/modules/user/models/branch.h"
#include "app/shared/pdf/pdf_document.h"
#include "app/shared/pdf/pdf_fonts.h"

#include <QImage>
#include <QList>

#include <optional>

namespace vantora {

class PdfInvoice {
 public:
  struct Input {
    Report bill;
    std::optional<Branch> branch;
    QList<Weighing> lines;
    bool showTotalWeight = false;
    double fontScale = 1.0;
    std::optional<QString> title;
    bool showNameAndLogo = true;
    bool separateItems = false;
    bool roundedTotal = false;
    bool showReceiverSignature = false;
    bool showWeigherSignature = false;
    bool fullBillCode = true;
    std::optional<QImage> logo;
    QString languageCode;  // the month names of the date
  };

  // One table row as it prints.
  struct TableRow {
    QString name;
    double weight = 0, deduction = 0, net = 0, unitPrice = 0, amount = 0;
    bool merged = false;  // the weight is underlined
  };
  struct Table {
    std::vector<TableRow> rows;
    double totalWeight = 0, totalDeduction = 0, totalNet = 0, totalAmount = 0;
    // The total amount as printed (its fraction cut with rounded total) and the text whose length the
    // underline takes (before the cut).
    QString totalText, underlineText;
  };

  // One line per material (trimmed name, "-" without one), in the order of first appearance.
  static QList<Weighing> groupWeighingAll(const QList<Weighing>& lines);
  static Table buildTable(const QList<Weighing>& lines, bool separateItems, bool roundedTotal);
  static pdf::WriteResult generatePdf(const Input& input, const pdf::PdfFonts& fonts, const QString& path);
  static inline const QString kDefaultTitle = QStringLiteral("ใบสำคัญจ่ายเงิน/ใบรับสินค้า");
};

// The epoch milliseconds of a bill's "createdAt" (a number, or a written date); none otherwise.
std::optional<qint64> invoiceEpochMs(const std::shared_ptr<const Json>& date);

}  // namespace vantora
