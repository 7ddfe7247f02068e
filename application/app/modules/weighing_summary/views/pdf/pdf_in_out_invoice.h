#pragma once
// The A4 weighing ticket of an in/out bill: the shop, the title, the date, branch and code, the customer,
// one boxed table of the bill's first line (vehicle, material, in and out times and weights, the weights,
// the unit price and the amount), the comment and footer text, the tracking QR with the two photos, and
// the signatures. Fixed sizes, 18 pt margins, no logo, header, footer or page numbers.
#include "app/modules/report/models/report.h"
#include "app/modules/user/models/branch.h"
#include "app/shared/pdf/pdf_document.h"
#include "app/shared/pdf/pdf_fonts.h"

#include <QImage>
#include <QList>

#include <optional>

namespace vantora {

class PdfInOutInvoice {
 public:
  struct Input {
    Report bill;
    std::optional<Branch> branch;
    QList<Weighing> lines;
    std::optional<QString> title;
    bool showNameAndLogo = true;
    bool separateItems = false;
    bool roundedTotal = false;
    bool showReceiverSignature = false;
    bool showWeigherSignature = false;
    bool qrTracking = false;
    QString trackingUrl;
    bool showComment = false;
    std::optional<QString> footerText;
    bool fullBillCode = true;
    std::optional<QImage> inPhoto, outPhoto;
    QImage placeholder;
    QString languageCode;
  };

  // The vehicle number the ticket shows ("-" when there is none).
  static QString vehicleNumber(const Report& bill);
  // The amount as printed: cut to whole baht and "#,##0" with rounded total, else "#,##0.00".
  static QString amountText(double amount, bool roundedTotal);
  // The bill's first line with its computed weights and price (absent numbers count as 0).
  static Weighing firstLine(const Report& bill);
  // The QR of `text` (error correction level L) as black modules on white, one pixel a module.
  static QImage qrImage(const QString& text);
  static pdf::WriteResult generatePdf(const Input& input, const pdf::PdfFonts& fonts, const QString& path);
};

}  // namespace vantora
