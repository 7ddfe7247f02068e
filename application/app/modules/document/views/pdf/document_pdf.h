#pragma once
// The A4 PDFs of a stored VAT document and a stored expense document: the original, then the copy, each
// over as many pages as its lines need, with the same page header on every page and the totals and
// signatures on the last page of each section. Each call builds a fresh layout and gives the file's bytes.
#include "app/modules/document/models/document_item.h"
#include "app/modules/document/models/expense_models.h"
#include "app/modules/document/models/vat_models.h"
#include "app/modules/user/models/branch.h"
#include "app/shared/pdf/pdf_fonts.h"

#include <QCoro/QCoroTask>
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

#include <optional>
#include <vector>

namespace vantora {

// What both layouts print besides the document: the shop, its logo and the signing people.
struct DocumentPdfParties {
  std::optional<Branch> branch;
  std::optional<QImage> logo;
  QString payer;     // the device user's name, empty when unknown
  QString approver;  // "approvePerson", empty when unknown
};

struct DocumentPdfResult {
  QByteArray bytes;
  int pages = 0;
  QString error;  // empty on success
  bool ok() const { return error.isEmpty(); }
};

// The title of a document's server type code; "เอกสารอื่นๆ" for any other code.
QString documentPdfTitle(const QString& typeCode);

class ExpensePdf {
 public:
  struct Input {
    DocumentPdfParties parties;
    std::optional<ExpenseHistoryData> record;
    std::vector<DocumentItem> lines;
  };
  static DocumentPdfResult build(const Input& input, const pdf::PdfFonts& fonts);
  // Loads the fonts and the logo (the branch's "logo" address), then builds.
  static QCoro::Task<DocumentPdfResult> generatePdf(Input input);
};

class VatPdf {
 public:
  struct Input {
    DocumentPdfParties parties;
    std::optional<DocumentVatHistoryResultModel> record;
    QList<VatHistoryItem> lines;
    bool receipt = false;    // the receipt of a tax invoice, or a note with its reference row
    QString withVatText;     // the value of the lines with VAT, as printed
    QString withoutVatText;  // and of those without
  };
  static DocumentPdfResult build(const Input& input, const pdf::PdfFonts& fonts);
  static QCoro::Task<DocumentPdfResult> generatePdf(Input input);
};

}  // namespace vantora
