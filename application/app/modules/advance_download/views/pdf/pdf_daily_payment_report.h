#pragma once
// The daily payment report: how the purchase bills of the range were paid (unpaid, one channel or several,
// within their day or later, the cancelled payments), then the payment slips per method. Two sections, each
// from a new page under its own heading; no page numbers.
#include "app/modules/advance_download/models/daily_payment_report_model.h"
#include "app/modules/advance_download/views/pdf/pdf_report_frame.h"

namespace vantora {

class PdfDailyPaymentReport {
 public:
  struct Input {
    Branch branch;
    std::optional<QImage> logo;
    DailyPaymentReportModel report;
    QString fromText, toText;
  };
  static pdf::WriteResult generatePdf(const Input& input, const report_pdf::ReportFonts& fonts, const QString& path);
};

}  // namespace vantora
