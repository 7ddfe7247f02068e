#pragma once
// The second-hand dealer's ledger (A4 landscape): one line per material and day, oldest day first, with what
// was bought, from whom and at what mean price, and what was sold to whom. The columns the shop cannot know
// and the licence number stay blank to be filled in by hand.
#include <QStringList>

#include "app/modules/advance_download/models/transaction_model.h"
#include "app/modules/advance_download/views/pdf/pdf_report_frame.h"

namespace vantora {

class PdfSellerReport {
 public:
  struct Entry {
    QString categoryName, productName;
    double totalBuyWeight = 0, totalSellWeight = 0, totalBuyPrice = 0, totalSellPrice = 0;
    int countBuy = 0, countSell = 0;
    QStringList buyers, sellers;
    QString day, buyDate, sellDate;
  };
  struct Input {
    Branch branch;
    std::vector<WeighingReportResponseList> rows;
    QString firstDay, lastDay;
  };

  // The calendar day of a line: its date up to the "T" of an ISO time or a blank.
  static QString dayOf(const std::optional<QString>& date);
  static std::vector<Entry> entriesOf(const std::vector<WeighingReportResponseList>& rows);
  // "05/03/2568"; empty for an empty or unreadable day.
  static QString formatDateToThai(const QString& day);
  static pdf::WriteResult generatePdf(const Input& input, const report_pdf::ReportFonts& fonts, const QString& path);
};

}  // namespace vantora
