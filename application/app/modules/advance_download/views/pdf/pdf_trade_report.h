#pragma once
// The trade report: for every material of the bookmarked catalogue the net weight, average price and amount
// bought, then sold, in the range, by category with subtotals and a grand total. Purchases and sales are
// sections of one document, each from a new page.
#include <QList>

#include <map>
#include <vector>

#include "app/modules/advance_download/models/transaction_model.h"
#include "app/modules/advance_download/views/pdf/pdf_report_frame.h"
#include "app/modules/product_add/models/product.h"

namespace vantora {

class PdfTradeReport {
 public:
  struct Sum {
    double netWeight = 0;
    double amount = 0;
  };
  // Category text → material name → sums, both keys as the rows carry them.
  using Grouped = std::map<QString, std::map<QString, Sum>>;

  struct Input {
    Branch branch;
    std::optional<QImage> logo;
    std::vector<WeighingReportResponseList> rows;
    QList<Product> materials;
    QString firstDay, lastDay;
    bool skipZeroItems = false;
  };

  static Grouped groupData(const std::vector<WeighingReportResponseList>& rows);
  static pdf::WriteResult generatePdf(const Input& input, const report_pdf::ReportFonts& fonts, const QString& path);
};

}  // namespace vantora
