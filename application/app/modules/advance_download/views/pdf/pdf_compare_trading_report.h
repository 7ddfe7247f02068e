#pragma once
// The buy-sell comparison: for every material of the bookmarked catalogue what was bought beside what was
// sold (quantity, average price, amount) and a profit, by category (ordered by text, "No Categories" last)
// with subtotals and a grand total. The profit is the day's (sold − bought) or a forecast (the bought
// quantity at another branch's sell price − what was paid).
#include <QHash>

#include "app/modules/advance_download/models/report_pdf_options.h"
#include "app/modules/advance_download/views/pdf/pdf_trade_report.h"
#include "app/modules/product_add/models/product_category.h"

namespace vantora {

class PdfCompareTradingReport {
 public:
  struct Input {
    Branch branch;
    std::optional<QImage> logo;
    std::vector<WeighingReportResponseList> rows;
    QList<Product> materials;
    QString firstDay, lastDay;
    QHash<QString, double> sellPrices;  // by material name; the forecast only
    ReportProfitMode profitMode = ReportProfitMode::daily;
    bool skipZeroItems = false;
  };

  // The sell prices of a catalogue: each material's sell price under its trimmed name and its trimmed common
  // name; a later material with the same key wins.
  static QHash<QString, double> sellPricesOf(const QList<ProductCategory>& catalogue);
  static pdf::WriteResult generatePdf(const Input& input, const report_pdf::ReportFonts& fonts, const QString& path);
};

}  // namespace vantora
