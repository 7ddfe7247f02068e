#pragma once
// What the report documents share: the fonts of one export, the shop's company block, the titles, the
// period line and the number form.
#include <QDate>
#include <QImage>

#include <optional>

#include "app/modules/user/models/branch.h"
#include "app/shared/pdf/pdf_document.h"
#include "app/shared/pdf/pdf_fonts.h"
#include "app/shared/pdf/pdf_mixed_script_text.h"

namespace vantora::report_pdf {

inline const QColor kDarkBlue{0x32, 0x4C, 0x7B};
inline const QColor kShade{0xED, 0xED, 0xED};

struct ReportFonts {
  pdf::PdfFonts thai;
  pdf::PdfMyanmarFonts myanmar;
  // Both pairs, read once for one export; none with the reason when a face is missing.
  static std::optional<ReportFonts> load(QString* error);
};

// "5 มีนาคม 2568": the day, the Thai month and the Buddhist year.
QString reportDayText(const QDate& day);
// "ประจำวันที่ " and the first day, and " ถึง " and the last one when the two texts differ.
QString periodText(const QString& firstDay, const QString& lastDay);
// "#,##0.00".
QString amountText(double value);

// Right-aligned: the logo (25 × 25 pt) and the name, the address, then tax id, phone and e-mail.
pdf::Blocks buildCompanyInfo(const std::optional<QImage>& logo, const Branch& branch, const pdf::TextStyle& nameStyle,
                             const pdf::TextStyle& lineStyle);
pdf::BlockPtr buildTitle(const pdf::TextStyle& style, const QString& text, pdf::Align align = pdf::Align::left);
pdf::BlockPtr buildDateAndWeightCode(const pdf::TextStyle& style, const QString& firstDay, const QString& lastDay,
                                     pdf::Align align = pdf::Align::left);

void append(pdf::Blocks& to, pdf::Blocks from);

}  // namespace vantora::report_pdf
