/*
 * Builds the parts the reports have in common and turns days, periods and amounts into their
 * printed text. A report writer picks sizes from the loaded ReportFonts, puts them into text
 * styles and passes those to the builders here, which return blocks without placing them on a
 * page. The writer collects the blocks into a section, and append joins two such lists.
 */
#include "app/modules/advance_download/views/pdf/pdf_report_frame.h"

#include "app/core/number_format.h"

#include <QLocale>

namespace vantora::report_pdf {

// Named, not anonymous: the unity build puts the writers into one file.
namespace frame_pdf {

QString orDash(const std::optional<QString>& s) { return s && !s->isEmpty() ? *s : QStringLiteral("-"); }

}  // namespace frame_pdf

std::optional<ReportFonts> ReportFonts::load(QString* error) {
  // Thai first, then Myanmar: the first pair that fails ends the load, and its loader has been
  // given error to fill.
  auto thai = pdf::PdfFonts::load(error);
  if (!thai) return std::nullopt;
  auto myanmar = pdf::PdfMyanmarFonts::load(error);
  if (!myanmar) return std::nullopt;
  return ReportFonts{*thai, *myanmar};
}

QString reportDayText(const QDate& day) {
  // The locale supplies the Thai month name but not the Buddhist year, so the year is added apart:
  // 2025 + 543 = 2568.
  return QLocale(QLocale::Thai).toString(day, QStringLiteral("d MMMM")) + QLatin1Char(' ') + QString::number(day.year() + 543);
}

QString periodText(const QString& firstDay, const QString& lastDay) {
  QString text = QStringLiteral("ประจำวันที่ ") + firstDay;
  // Texts are compared, not dates, so both ends must be formatted alike for a single day to print
  // once.
  if (lastDay != firstDay) text += QStringLiteral(" ถึง ") + lastDay;
  return text;
}

QString amountText(double value) { return formatNumber(value, NumberPattern::Grouped2); }

pdf::Blocks buildCompanyInfo(const std::optional<QImage>& logo, const Branch& branch, const pdf::TextStyle& nameStyle,
                             const pdf::TextStyle& lineStyle) {
  using namespace frame_pdf;
  pdf::Blocks blocks;
  const auto line = [](const QString& text, const pdf::TextStyle& style) {
    return pdf::Paragraph{{pdf::Span{text, style.font, style.color, style.underline}}, pdf::Align::right, true};
  };
  blocks.push_back(pdf::imageAndText(logo.value_or(QImage()), QSizeF(25, 25), 10,
                                     line(branch.billName.value_or(QStringLiteral("-")), nameStyle)));
  blocks.push_back(pdf::text(line(branch.address.value_or(QStringLiteral("-")), lineStyle)));
  // A tax id that is empty stays empty; a missing or empty phone shows "-".
  const QString taxId = branch.taxId.value_or(QStringLiteral("-"));
  blocks.push_back(pdf::text(line(QStringLiteral("Tax ID: ") + taxId + QStringLiteral("  Tel: ") + orDash(branch.tel) +
                                      QStringLiteral("  E-mail: ") + branch.email.value_or(QStringLiteral("-")),
                                  lineStyle)));
  return blocks;
}

// Underlined whatever the style says; buildDateAndWeightCode follows style.underline instead.
pdf::BlockPtr buildTitle(const pdf::TextStyle& style, const QString& text, pdf::Align align) {
  return pdf::text(pdf::Paragraph{{pdf::Span{text, style.font, style.color, true}}, align, true});
}

pdf::BlockPtr buildDateAndWeightCode(const pdf::TextStyle& style, const QString& firstDay, const QString& lastDay,
                                     pdf::Align align) {
  return pdf::text(pdf::Paragraph{{pdf::Span{periodText(firstDay, lastDay), style.font, style.color, style.underline}}, align, true});
}

// Taken by value and emptied by moves, so a caller passes a temporary or gives its list away with
// std::move.
void append(pdf::Blocks& to, pdf::Blocks from) {
  for (pdf::BlockPtr& b : from) to.push_back(std::move(b));
}

}  // namespace vantora::report_pdf
