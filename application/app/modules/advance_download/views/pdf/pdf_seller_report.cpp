/*
 * Turns weighing rows into a ruled ledger. entriesOf folds the rows into entries keyed by material
 * and day, sums purchases and sales apart and sorts the result; generatePdf then sets the heading
 * and column titles, prints one table row per entry and writes the document. The day text cut out
 * by dayOf runs through all of this: it is part of the key, the sort value and the source of the
 * printed dates.
 */
#include "app/modules/advance_download/views/pdf/pdf_seller_report.h"

#include <QDate>
#include <QHash>
#include <QPair>

#include <algorithm>

namespace vantora {

using namespace report_pdf;

// Named, not anonymous: the unity build puts the writers into one file.
namespace ledger_pdf {

// One width per column, fourteen in all. The titles and the row cells in generatePdf must keep the
// same number and order, so a blank column still needs its empty cell.
const std::vector<double> kColumns{0.6, 1.1, 1.5, 1.5, 0.7, 1.2, 4, 1, 1, 4, 1.2, 1, 1, 1};

// The general customer is printed as "customer not stated"; other names pass unchanged. An empty
// list gives an empty text, which generatePdf uses to leave that side's weight and price blank.
QString namesText(const QStringList& names) {
  QStringList shown;
  for (const QString& n : names) shown << (n == QStringLiteral("ลูกค้าทั่วไป") ? QStringLiteral("ไม่ระบุลูกค้า") : n);
  return shown.join(QStringLiteral(", "));
}

QString categoryText(const QString& c) {
  return c == QStringLiteral("No Categories") || c == QStringLiteral("No Category") ? QStringLiteral("ไม่มีหมวด") : c;
}

pdf::RowStyle gridStyle(double padding) {
  pdf::RowStyle s;
  s.padding = padding;
  s.grid = true;
  s.gridWidth = 1;
  s.gridColor = kDarkBlue;
  return s;
}

}  // namespace ledger_pdf

// Cuts at whichever stop comes first: "2025-03-05T08:30" and "2025-03-05 08:30" both give
// "2025-03-05". A text with neither stop is kept whole, and a missing date gives an empty day.
QString PdfSellerReport::dayOf(const std::optional<QString>& date) {
  if (!date) return {};
  qsizetype end = date->size();
  for (const QChar stop : {QLatin1Char('T'), QLatin1Char(' ')})
    if (const qsizetype at = date->indexOf(stop); at >= 0) end = std::min(end, at);
  return date->left(end);
}

// A purchase and a sale of one material on the same day share an entry and so print on one line.
// The category is taken from the row that creates the entry.
std::vector<PdfSellerReport::Entry> PdfSellerReport::entriesOf(const std::vector<WeighingReportResponseList>& rows) {
  std::vector<Entry> entries;
  QHash<QPair<QString, QString>, size_t> index;  // (material, day) → entry: one pass over the rows
  for (const WeighingReportResponseList& r : rows) {
    const QString day = dayOf(r.date);
    const QPair<QString, QString> key(r.materialName, day);
    auto found = index.constFind(key);
    if (found == index.constEnd()) {
      Entry e;
      e.categoryName = r.categoryName;
      e.productName = r.materialName;
      e.day = day;
      entries.push_back(e);
      // The index stores positions, not pointers, because push_back may move the entries; the
      // pointer below is taken anew for each row.
      found = index.insert(key, entries.size() - 1);
    }
    Entry* it = &entries[*found];
    const QString customer = r.customerName.value_or(QString());
    if (r.type == QStringLiteral("BUY")) {
      it->totalBuyWeight += r.netWeight;
      // A missing price adds 0 and is still counted by countBuy, so it takes part in the mean.
      it->totalBuyPrice += r.price.value_or(0);
      ++it->countBuy;
      // Set by purchases alone: an entry with nothing but sales keeps an empty buyDate and prints
      // a blank day.
      it->buyDate = day;
      // Each buyer is listed once, in order of first purchase. A row without a customer name adds
      // its weight and price but no name.
      if (!customer.isEmpty() && !it->buyers.contains(customer)) it->buyers << customer;
    } else if (r.type == QStringLiteral("SELL")) {
      it->totalSellWeight += r.netWeight;
      it->totalSellPrice += r.price.value_or(0);
      ++it->countSell;
      it->sellDate = day;
      if (!customer.isEmpty() && !it->sellers.contains(customer)) it->sellers << customer;
    }
  }
  // Oldest day first; a line without a readable day goes last.
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    // Valid against invalid is settled first. Two unreadable days compare equal, and the stable
    // sort then keeps their order of first occurrence, as it does for entries of the same day.
    const QDate da = QDate::fromString(a.day, Qt::ISODate), db = QDate::fromString(b.day, Qt::ISODate);
    if (da.isValid() != db.isValid()) return da.isValid();
    return da < db;
  });
  return entries;
}

QString PdfSellerReport::formatDateToThai(const QString& day) {
  if (day.isEmpty()) return {};
  const QDate d = QDate::fromString(day, Qt::ISODate);
  if (!d.isValid()) return {};
  return QStringLiteral("%1/%2/%3").arg(d.day(), 2, 10, QLatin1Char('0')).arg(d.month(), 2, 10, QLatin1Char('0')).arg(d.year() + 543);
}

pdf::WriteResult PdfSellerReport::generatePdf(const Input& input, const ReportFonts& fonts, const QString& path) {
  using namespace ledger_pdf;
  const QColor blue = kDarkBlue;
  const auto line = [&](const QString& text, const QFont& font) {
    return pdf::Paragraph{{pdf::Span{text, font, blue, false}}, pdf::Align::center, true};
  };
  pdf::Section s;
  s.landscape = true;
  s.margins = QMarginsF(16, 24, 16, 24);
  s.header.push_back(pdf::text(pdf::Paragraph{{pdf::Span{QStringLiteral("บัญชีสำหรับผู้ทำการค้าของเก่า"), fonts.thai.bold(20), blue, true}},
                                              pdf::Align::center, true}));
  s.header.push_back(pdf::space(12));
  s.header.push_back(pdf::text(line(QStringLiteral("ใบอนุญาตเลขที่") + QString(55, QLatin1Char('.')) + QLatin1Char(' ') +
                                        input.branch.billName.value_or(QString()) + QLatin1Char(' ') +
                                        input.branch.address.value_or(QString()),
                                    fonts.thai.bold(12))));
  s.header.push_back(pdf::space(2));
  QString period = QStringLiteral("วันที่ ") + input.firstDay;
  if (input.lastDay != input.firstDay) period += QStringLiteral(" ถึง ") + input.lastDay;
  s.header.push_back(pdf::text(line(period, fonts.thai.bold(12))));
  s.header.push_back(pdf::space(10));
  pdf::Row columns;
  const QFont head = fonts.thai.bold(8);
  // Each "\n" becomes a Unicode line separator, which breaks the line within one paragraph instead
  // of starting another.
  for (const char* title : {"ลำดับ", "เลขลำดับ\nตรงกับสิ่งของ", "ประเภท", "ลักษณะ/\nตำหนิรูปพรรณ", "ขนาด", "น้ำหนัก\nหรือจำนวน",
                            "ได้มาอย่างไร\nจากใคร", "วันเดือนปี\nที่รับของมา", "ราคาซื้อ", "จำหน่ายให้แก่ใคร", "น้ำหนัก\nหรือจำนวน",
                            "ราคาขาย", "วันเดือนปี\nที่ขาย", "หมายเหตุ"})
    columns.cells.push_back(line(QString::fromUtf8(title).replace(QLatin1Char('\n'), QChar::LineSeparator), head));
  columns.style = gridStyle(2);
  s.header.push_back(pdf::tableRow(kColumns, std::move(columns)));

  const QFont regular = fonts.thai.regular(8);
  // A day at 8 pt is wider than its column: a size smaller keeps it on one line.
  const QFont dayFont = fonts.thai.regular(7);
  const pdf::TextStyle style{regular, blue};
  const auto mixed = [&](const QString& text) {
    return pdf::mixedScriptText(text, style, fonts.myanmar.regular(), pdf::kMyanmarScale, pdf::Align::center);
  };
  int number = 0;
  for (const Entry& e : entriesOf(input.rows)) {
    const QString buyers = namesText(e.buyers), sellers = namesText(e.sellers);
    pdf::Row row;
    // Weight and price appear when that side has a name to show, whatever the sums are. The price
    // is the plain mean of the rows' prices, not weighted by weight: rows at 10 and 12 give 11.00
    // however much each weighed. The count is tested first so that nothing is divided by 0.
    row.cells = {line(QString::number(++number), regular),
                 line(QString(), regular),
                 mixed(categoryText(e.categoryName)),
                 mixed(e.productName),
                 line(QString(), regular),
                 line(buyers.isEmpty() ? QString() : amountText(e.totalBuyWeight), regular),
                 mixed(buyers),
                 line(formatDateToThai(e.buyDate), dayFont),
                 line(buyers.isEmpty() ? QString() : amountText(e.countBuy ? e.totalBuyPrice / e.countBuy : 0), regular),
                 mixed(sellers),
                 line(sellers.isEmpty() ? QString() : amountText(e.totalSellWeight), regular),
                 line(sellers.isEmpty() ? QString() : amountText(e.countSell ? e.totalSellPrice / e.countSell : 0), regular),
                 line(formatDateToThai(e.sellDate), dayFont),
                 line(QString(), regular)};
    row.style = gridStyle(1);
    s.body.push_back(pdf::tableRow(kColumns, std::move(row)));
  }
  s.footer = pdf::Footer{true, 10, fonts.thai.regular(8), blue};
  pdf::Document document;
  document.add(std::move(s));
  return document.write(path, QStringLiteral("บัญชีสำหรับผู้ทำการค้าของเก่า"));
}

}  // namespace vantora
