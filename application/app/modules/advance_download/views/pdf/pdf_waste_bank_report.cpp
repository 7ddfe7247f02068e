/*
 * Draws the waste bank's overview as one section of stacked blocks: heading and profile, totals,
 * the material donut with its legend, member counts and a ranking of ten. generatePdf fills the
 * body from top to bottom and writes the document, while the block classes do the custom drawing.
 * They work in two steps: layout takes the width, measures and returns the height, and paint draws
 * from what layout left behind, so layout has to come first. Donut sectors and legend rows are
 * tied together by their index in the share list.
 */
#include "app/modules/advance_download/views/pdf/pdf_waste_bank_report.h"

#include <QFile>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace vantora {

using namespace report_pdf;

// Named, not anonymous: the unity build puts the writers into one file.
namespace waste_bank_pdf {

constexpr double kMargin = 32;
constexpr double kIndent = 24;
constexpr double kChartWidth = 200, kChartHeight = 180, kChartPadding = 12;
constexpr double kOuterRadius = (kChartHeight - 2 * kChartPadding) / 2;  // 78
constexpr double kHoleRadius = 40;
const QColor kRowRule(0xE3, 0xF2, 0xFD);
const QColor kGrey(0x9E, 0x9E, 0x9E);

pdf::Paragraph line(const QString& text, const QFont& font, pdf::Align align = pdf::Align::left, bool underline = false,
                    QColor color = Qt::black) {
  return pdf::Paragraph{{pdf::Span{text, font, color, underline}}, align, true};
}

// Scales the image to the largest size that fits the box with its proportions kept, then centres
// it: 100 × 50 in a 20 × 20 box becomes 20 × 10, set 5 below the top.
void drawFitted(QPainter& painter, const QImage& image, const QRectF& box) {
  if (image.isNull()) return;
  const QSizeF fit = QSizeF(image.size()).scaled(box.size(), Qt::KeepAspectRatio);
  painter.drawImage(QRectF(box.center().x() - fit.width() / 2, box.center().y() - fit.height() / 2, fit.width(), fit.height()), image);
}

// A block indented on both sides.
class Indented final : public pdf::Block {
 public:
  Indented(double indent, pdf::BlockPtr inner) : indent_(indent), inner_(std::move(inner)) {}
  // Both indents come off the width while paint shifts by one; the right indent is what remains. A
  // width of 531 with an indent of 24 leaves 483. The floor of 1 keeps a very narrow width from
  // reaching 0 or below.
  double layout(double width, QPaintDevice* device) override { return inner_->layout(std::max(1.0, width - 2 * indent_), device); }
  void paint(QPainter& painter, const QPointF& at) const override { inner_->paint(painter, at + QPointF(indent_, 0)); }

 private:
  double indent_;
  pdf::BlockPtr inner_;
};

// Three boxes of 150 × 100 pt, the first at the left edge and the last at the right.
class TotalsBlock final : public pdf::Block {
 public:
  struct Box {
    QString caption;
    QImage icon;
    double iconSize;
    QString value, unit;
  };
  TotalsBlock(std::vector<Box> boxes, const pdf::PdfFonts& fonts) : boxes_(std::move(boxes)), fonts_(fonts) {}
  double layout(double width, QPaintDevice* device) override {
    width_ = width;
    // Font metrics depend on the device, so paint measures with the one given here.
    device_ = device;
    // The height reserved here must match h in paint.
    return 100;
  }
  void paint(QPainter& painter, const QPointF& at) const override {
    const double w = 150, h = 100;
    // Spreads the boxes from edge to edge: at a width of 531 the step is (531 - 150) / 2 = 190.5,
    // so they start at 0, 190.5 and 381, and the last ends at 531. Three boxes need a width of at
    // least 450 to stay apart. A lone box gets no step, which avoids dividing by 0.
    const double step = boxes_.size() > 1 ? (width_ - w) / double(boxes_.size() - 1) : 0;
    const QFont caption = fonts_.bold(16), value = fonts_.bold(24), unit = fonts_.bold(14);
    const QFontMetricsF cm(caption, device_), vm(value, device_), um(unit, device_);
    for (size_t i = 0; i < boxes_.size(); ++i) {
      const Box& b = boxes_[i];
      const QRectF box(at.x() + step * double(i), at.y(), w, h);
      painter.save();
      painter.setPen(QPen(Qt::black, 1));
      painter.setBrush(Qt::NoBrush);
      // A 1 pt pen is centred on its path; moving the path half a point inwards keeps the whole
      // stroke inside the box.
      painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
      const double captionHeight = std::max(cm.height(), b.icon.isNull() ? 0.0 : b.iconSize);
      const double valueHeight = vm.height() + 4;
      // The height left over by the three rows is cut into four equal gaps: above, below and twice
      // between. An icon taller than the caption raises the first row and so narrows the gaps of
      // its own box.
      const double free = (h - captionHeight - valueHeight - um.height()) / 4;
      double y = box.top() + free;
      // The caption and, 4 pt after it, its icon, centred together.
      const double captionWidth = cm.horizontalAdvance(b.caption);
      const double rowWidth = captionWidth + (b.icon.isNull() ? 0 : 4 + b.iconSize);
      double x = box.center().x() - rowWidth / 2;
      painter.setPen(Qt::black);
      painter.setFont(caption);
      painter.drawText(QRectF(x, y, captionWidth + 1, captionHeight), Qt::AlignLeft | Qt::AlignVCenter, b.caption);
      if (!b.icon.isNull())
        drawFitted(painter, b.icon, QRectF(x + captionWidth + 4, y + (captionHeight - b.iconSize) / 2, b.iconSize, b.iconSize));
      y += captionHeight + free;
      painter.setFont(value);
      // 2 pt down centres the value within valueHeight, which is 4 pt more than the font's height.
      painter.drawText(QRectF(box.left(), y + 2, w, vm.height()), Qt::AlignCenter, b.value);
      y += valueHeight + free;
      painter.setFont(unit);
      painter.drawText(QRectF(box.left(), y, w, um.height()), Qt::AlignCenter, b.unit);
      painter.restore();
    }
  }

 private:
  std::vector<Box> boxes_;
  // A copy, so the block does not depend on the caller's fonts staying alive.
  pdf::PdfFonts fonts_;
  double width_ = 0;
  QPaintDevice* device_ = nullptr;
};

// The donut (vectors: one ring sector per share, from 12 o'clock clockwise) and its legend beside it.
class DonutBlock final : public pdf::Block {
 public:
  // Sweeps and legend are both built in the order of shares, one per share, so an index means the
  // same material in both.
  DonutBlock(const QList<MaterialShare>& shares, const ReportFonts& fonts) : sweeps_(PdfWasteBankReport::sliceSweeps(shares)) {
    const QFont bold = fonts.thai.bold(10);
    for (const MaterialShare& s : shares) {
      pdf::Spans spans = pdf::mixedScriptSpans(s.name, {bold, Qt::black, false}, fonts.myanmar.bold());
      spans.push_back(pdf::Span{QStringLiteral(" ") + amountText(s.weight) + QStringLiteral(" กก."), bold, Qt::black, true});
      // The printed percentage is the share's own value, not the normalised one behind its sector:
      // three shares of 30 print 30.00% each but fill 120° each.
      spans.push_back(pdf::Span{QStringLiteral(" (") + amountText(s.percent) + QStringLiteral("%)"), bold, kGrey, false});
      legend_.emplace_back(pdf::Paragraph{std::move(spans), pdf::Align::left, true});
    }
  }
  double layout(double width, QPaintDevice* device) override {
    width_ = width;
    // What the chart, the gap of 20 and the 14 for the colour square leave for the legend text:
    // 483 - 200 - 20 - 14 = 249. The floor of 40 still gives the text some width on a narrow page.
    const double room = std::max(40.0, width - kChartWidth - 20 - 14);
    legendWidth_ = 0;
    legendHeight_ = 0;
    for (pdf::LaidText& t : legend_) {
      t.layout(room, device);
      legendWidth_ = std::max(legendWidth_, t.naturalWidth());
      // A row is at least as high as its 8 pt square, and 4 pt follow it. paint advances by the
      // same sum; the two must agree for the legend to sit centred.
      legendHeight_ += std::max(8.0, t.height()) + 4;
    }
    legendWidth_ += 14;  // the square and its gap
    return std::max(kChartHeight, legendHeight_);
  }
  void paint(QPainter& painter, const QPointF& at) const override {
    const double height = std::max(kChartHeight, legendHeight_);
    // Spare width is split in three: left of the chart, between chart and legend, and right of the
    // legend. With a width of 483 and a legend of 113 that is 150 / 3 = 50, so the chart starts at
    // 50 and the legend at 50 + 200 + 20 + 50 = 320.
    const double free = std::max(0.0, (width_ - kChartWidth - 20 - legendWidth_) / 3);
    const QRectF chart(at.x() + free, at.y() + (height - kChartHeight) / 2, kChartWidth, kChartHeight);
    const QPointF centre = chart.center();
    const QRectF outer(centre.x() - kOuterRadius, centre.y() - kOuterRadius, 2 * kOuterRadius, 2 * kOuterRadius);
    const QRectF inner(centre.x() - kHoleRadius, centre.y() - kHoleRadius, 2 * kHoleRadius, 2 * kHoleRadius);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen outline(Qt::white, 1.5);
    outline.setJoinStyle(Qt::RoundJoin);
    double start = 90;  // 12 o'clock; Qt counts angles counter-clockwise, so clockwise sweeps are negative
    bool any = false;
    for (size_t i = 0; i < sweeps_.size(); ++i) {
      // An empty share draws no sector but keeps its index, so later sectors still match the
      // colours of their legend rows.
      if (sweeps_[i] <= 0) continue;
      any = true;
      QPainterPath sector;
      // The outline runs clockwise along the outer arc and back along the inner one; arcTo adds
      // the straight edge between them and closeSubpath the other. A quarter share starting at 12
      // o'clock goes from 90° to 0°, and the next one starts at 0°.
      sector.arcMoveTo(outer, start);
      sector.arcTo(outer, start, -sweeps_[i]);
      sector.arcTo(inner, start - sweeps_[i], sweeps_[i]);
      sector.closeSubpath();
      painter.setPen(outline);
      painter.setBrush(PdfWasteBankReport::sliceColor(int(i)));
      painter.drawPath(sector);
      start -= sweeps_[i];
    }
    if (!any) {
      // Percents summing to 0 share nothing out: the ring alone, empty.
      QPainterPath ring;
      ring.addEllipse(outer);
      ring.addEllipse(inner);
      painter.setPen(QPen(QColor(0xE0, 0xE0, 0xE0), 1.5));
      painter.setBrush(Qt::NoBrush);
      painter.drawPath(ring);
    }
    painter.restore();
    double x = chart.right() + 20 + free;
    double y = at.y() + (height - legendHeight_) / 2;
    for (size_t i = 0; i < legend_.size(); ++i) {
      const double h = std::max(8.0, legend_[i].height());
      painter.save();
      painter.setRenderHint(QPainter::Antialiasing);
      painter.setPen(Qt::NoPen);
      painter.setBrush(PdfWasteBankReport::sliceColor(int(i)));
      painter.drawRoundedRect(QRectF(x, y + (h - 8) / 2, 8, 8), 1, 1);
      painter.restore();
      legend_[i].paint(painter, QPointF(x + 14, y + (h - legend_[i].height()) / 2));
      y += h + 4;
    }
  }

 private:
  std::vector<double> sweeps_;
  std::vector<pdf::LaidText> legend_;
  double width_ = 0, legendWidth_ = 0, legendHeight_ = 0;
};

// The member counts: one rounded box, each item centred in its half.
class MembersBlock final : public pdf::Block {
 public:
  MembersBlock(QString all, QString selling, QImage allIcon, QImage sellingIcon, QFont font)
      : all_(std::move(all)), selling_(std::move(selling)), allIcon_(std::move(allIcon)), sellingIcon_(std::move(sellingIcon)),
        font_(std::move(font)) {}
  double layout(double width, QPaintDevice* device) override {
    width_ = width;
    device_ = device;
    // 12 pt above and below one line of text; paint rebuilds its box from the same sum.
    return 24 + QFontMetricsF(font_, device).height();
  }
  void paint(QPainter& painter, const QPointF& at) const override {
    const QFontMetricsF m(font_, device_);
    const QRectF box(at, QSizeF(width_, 24 + m.height()));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    painter.setFont(font_);
    painter.setPen(Qt::black);
    // Centres icon, gap and text as one unit on centreX; without an icon the text alone is
    // centred.
    const auto item = [&](double centreX, const QImage& icon, double size, const QString& text) {
      const double textWidth = m.horizontalAdvance(text);
      const double total = (icon.isNull() ? 0 : size + 4) + textWidth;
      double x = centreX - total / 2;
      const double top = box.top() + 12;
      if (!icon.isNull()) {
        drawFitted(painter, icon, QRectF(x, top + (m.height() - size) / 2, size, size));
        x += size + 4;
      }
      painter.drawText(QRectF(x, top, textWidth + 1, m.height()), Qt::AlignLeft | Qt::AlignVCenter, text);
    };
    // The width inside the 12 pt padding is halved and each item sits in the middle of its half:
    // at a width of 531 the centres are 12 + 126.75 = 138.75 and 12 + 380.25 = 392.25.
    item(box.left() + 12 + (width_ - 24) / 4, allIcon_, 16, all_);
    item(box.left() + 12 + 3 * (width_ - 24) / 4, sellingIcon_, 14, selling_);
    painter.restore();
  }

 private:
  QString all_, selling_;
  QImage allIcon_, sellingIcon_;
  QFont font_;
  double width_ = 0;
  QPaintDevice* device_ = nullptr;
};

// One of the ten rows: the number in 55 pt (20 pt each side), the name, the weight 40 pt from the right.
class SpenderRowBlock final : public pdf::Block {
 public:
  SpenderRowBlock(pdf::Paragraph number, pdf::Paragraph name, pdf::Paragraph weight)
      : number_(std::move(number)), name_(std::move(name)), weight_(std::move(weight)) {}
  double layout(double width, QPaintDevice* device) override {
    width_ = width;
    // Laid out before the name, because the weight's natural width decides what the name may use:
    // in a row of 483 with a weight 80 wide, the name gets 483 - 55 - 120 - 8 = 300.
    weight_.layout(width, device);
    const double weightWidth = weight_.naturalWidth() + 40;
    number_.layout(55 - 40, device);
    name_.layout(std::max(1.0, width - 55 - weightWidth - 8), device);
    height_ = 4 + std::max({number_.height(), name_.height(), weight_.height()});
    return height_;
  }
  void paint(QPainter& painter, const QPointF& at) const override {
    const auto middle = [&](const pdf::LaidText& t) { return at.y() + (height_ - t.height()) / 2; };
    number_.paint(painter, QPointF(at.x() + 20, middle(number_)));
    name_.paint(painter, QPointF(at.x() + 55, middle(name_)));
    weight_.paint(painter, QPointF(at.x() + width_ - 40 - weight_.naturalWidth(), middle(weight_)));
    painter.save();
    painter.setPen(QPen(kRowRule, 1));
    // Half a point up, so the 1 pt rule lies within this row's height and does not reach into the
    // next.
    painter.drawLine(QPointF(at.x(), at.y() + height_ - 0.5), QPointF(at.x() + width_, at.y() + height_ - 0.5));
    painter.restore();
  }

 private:
  pdf::LaidText number_, name_, weight_;
  double width_ = 0, height_ = 0;
};

}  // namespace waste_bank_pdf

QColor PdfWasteBankReport::sliceColor(int index) {
  static const QColor palette[] = {QColor(0xEA, 0x86, 0x83), QColor(0x9C, 0xD5, 0xF8), QColor(0xCC, 0xF2, 0x85),
                                   QColor(0x3B, 0x68, 0x8E), QColor(0xFF, 0xE5, 0xC4), QColor(0xFF, 0xC3, 0xA0),
                                   QColor(0xA8, 0xDA, 0xDC), QColor(0xF5, 0xB7, 0xD1), QColor(0xD3, 0xD3, 0xF5),
                                   QColor(0xE0, 0xE0, 0xE0)};
  // Colours repeat after ten, so index 12 gives entry 2. Adding 10 covers negative indexes: -1 %
  // 10 is -1 in C++ and ends up as 9.
  return palette[((index % 10) + 10) % 10];
}

std::vector<double> PdfWasteBankReport::sliceSweeps(const QList<MaterialShare>& shares) {
  double sum = 0;
  for (const MaterialShare& s : shares) sum += s.percent;
  std::vector<double> sweeps;
  // Scaled by the sum and not by 100, so the ring closes even when the percents do not add up: 50
  // and 30 give 225° and 135°. A sum of 0 gives zero sweeps, for which DonutBlock draws its empty
  // ring.
  for (const MaterialShare& s : shares) sweeps.push_back(sum > 0 ? 360.0 * s.percent / sum : 0.0);
  return sweeps;
}

// A file that cannot be opened or decoded gives a null image instead of an error; the blocks here
// leave a null icon out and centre the text without it.
QImage PdfWasteBankReport::safeAssetImage(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QImage::fromData(file.readAll());
}

PdfWasteBankReport::Icons PdfWasteBankReport::Icons::load() {
  const auto asset = [](const char* name) {
    const QString base = QStringLiteral(":/Vantora/assets/images/") + QString::fromLatin1(name);
    QImage image = safeAssetImage(base + QStringLiteral(".png"));
    // The two member icons are drawn as SVG: rendered large enough for their place on the page.
    if (image.isNull()) image = safeAssetImage(base + QStringLiteral(".svg"));
    return image;
  };
  // The fields are filled by position, so the order of these calls must follow the order of the
  // fields in Icons.
  return Icons{asset("wastebank_bin"), asset("wastebank_coin"), asset("wastebank_co2"), asset("wastebank_all_member"),
               asset("wastebank_member")};
}

pdf::WriteResult PdfWasteBankReport::generatePdf(const Input& in, const ReportFonts& fonts, const QString& path) {
  using namespace waste_bank_pdf;
  const pdf::PdfFonts& thai = fonts.thai;
  const WasteBankReportModel& r = in.report;
  pdf::Section s;
  s.margins = QMarginsF(kMargin, kMargin, kMargin, kMargin);
  // A reference into s: blocks must be added before the section is moved into the document at the
  // end.
  pdf::Blocks& b = s.body;
  b.push_back(buildTitle({thai.bold(24)}, QStringLiteral("รายงานภาพรวม"), pdf::Align::center));
  b.push_back(pdf::space(5));
  const QString name = in.profile ? in.profile->name.value_or(QString()) : QString();
  b.push_back(pdf::imageAndText(in.profileImage.value_or(QImage()), QSizeF(32, 32), 10,
                                line(name, thai.bold(20), pdf::Align::center), true));
  b.push_back(buildDateAndWeightCode({thai.bold(20)}, in.fromText, in.toText, pdf::Align::center));
  b.push_back(pdf::space(5));

  b.push_back(pdf::space(5));
  b.push_back(std::make_unique<TotalsBlock>(
      std::vector<TotalsBlock::Box>{
          {QStringLiteral("ซื้อขยะรีไซเคิล"), in.icons.bin, 20, amountText(r.volumeWeight), QStringLiteral("กิโลกรัม")},
          {QStringLiteral("เงินรับซื้อ"), in.icons.coin, 20, amountText(r.totalAmount), QStringLiteral("บาท")},
          {QStringLiteral("ลดคาร์บอนฯ ได้"), in.icons.co2, 30, amountText(r.totalReduceCarbon), QStringLiteral("กิโลกรัมคาร์บอน")}},
      thai));
  b.push_back(pdf::space(5));

  // An empty list gets a line of text. A list whose percents sum to 0 takes the other branch and
  // shows the empty ring beside its legend.
  if (r.materialShares.isEmpty()) {
    b.push_back(pdf::text(line(QStringLiteral("ไม่มีข้อมูลสัดส่วนสินค้า"), thai.bold(16))));
  } else {
    b.push_back(pdf::space(10));
    b.push_back(std::make_unique<Indented>(kIndent, pdf::text(line(QStringLiteral("สัดส่วนสินค้าตามปริมาณ"), thai.bold(18)))));
    b.push_back(std::make_unique<Indented>(kIndent, std::make_unique<DonutBlock>(r.materialShares, fonts)));
    b.push_back(pdf::space(10));
  }

  b.push_back(pdf::space(10));
  b.push_back(std::make_unique<MembersBlock>(
      QStringLiteral("สมาชิกทั้งหมด: %1 ราย").arg(r.totalMembers), QStringLiteral("สมาชิกที่ขาย: %1 ราย").arg(r.sellingMembers),
      in.icons.allMember, in.icons.member, thai.bold(18)));
  b.push_back(pdf::space(10));

  b.push_back(pdf::space(10));
  b.push_back(std::make_unique<Indented>(kIndent, pdf::text(line(QStringLiteral("สมาชิกยอดขายสูงสุด 10 อันดับ"), thai.bold(18)))));
  const QFont row = thai.bold(16);
  for (int n = 1; n <= 10; ++n) {
    // Ten rows are printed however many spenders there are: with three, ranks 4 to 10 have no m
    // and show dashes. The ranking is the order of the list, which is not sorted here.
    const MemberTopSpender* m = n <= r.topSpenders.size() ? &r.topSpenders[n - 1] : nullptr;
    const QString who = m && !m->customerName.isEmpty() ? m->customerName : QStringLiteral("-");
    // A weight of 0 shows a dash as well, so a named member can stand beside one.
    const QString weight = m && m->totalNetWeight > 0 ? amountText(m->totalNetWeight) + QStringLiteral(" กิโลกรัม") : QStringLiteral("-");
    b.push_back(std::make_unique<Indented>(
        kIndent, std::make_unique<SpenderRowBlock>(pdf::Paragraph{{pdf::Span{QString::number(n), row}}, pdf::Align::left, false},
                                                   pdf::mixedScriptText(who, {row}, fonts.myanmar.bold(), 0.5),
                                                   pdf::Paragraph{{pdf::Span{weight, row}}, pdf::Align::left, false})));
  }
  b.push_back(pdf::space(10));

  pdf::Document document;
  document.add(std::move(s));
  return document.write(path, QStringLiteral("รายงานภาพรวม"));
}

}  // namespace vantora
