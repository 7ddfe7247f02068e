#pragma once
// The waste-bank overview: the shop's profile, the range, three total boxes, the materials' shares as a
// donut with its legend, the member counts and the ten members who sold most. One section, no header,
// footer or page numbers.
#include "app/modules/advance_download/models/profile_model.h"
#include "app/modules/advance_download/models/waste_bank_report_model.h"
#include "app/modules/advance_download/views/pdf/pdf_report_frame.h"

#include <QColor>

namespace vantora {

class PdfWasteBankReport {
 public:
  struct Icons {
    QImage bin, coin, co2, allMember, member;  // null: left out
    // The pictures of the report from the application's assets ("assets/images/wastebank_*.png").
    static Icons load();
  };
  struct Input {
    WasteBankReportModel report;
    QString fromText, toText;
    std::optional<ProfileModel> profile;
    std::optional<QImage> profileImage;
    Icons icons;
  };
  static pdf::WriteResult generatePdf(const Input& input, const report_pdf::ReportFonts& fonts, const QString& path);

  // Slice i's colour: the palette's entry i mod 10.
  static QColor sliceColor(int index);
  // The sweep of each share in degrees (360 × percent ÷ the sum); all 0 when the percents sum to 0.
  static std::vector<double> sliceSweeps(const QList<MaterialShare>& shares);
  // The picture of an asset, or a null image when it cannot be read (never a failure).
  static QImage safeAssetImage(const QString& path);
};

}  // namespace vantora
