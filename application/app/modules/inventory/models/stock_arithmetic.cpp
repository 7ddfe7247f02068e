/*
 * Works out what the stock screens show and whether they may save, from the typed texts and the
 * stock figures passed in. `readNumber` turns field texts into numbers for the loss, transform and
 * pack checks, which return results and Thai warning lines without changing their input. The
 * transform check splits the value with `distributeValueByVolume`, writes the shares as field
 * texts and reads those back, so that the comparison uses the amounts on display. The only lasting
 * data are the pack type table and one compiled pattern, both constant.
 */
#include "app/modules/inventory/models/stock_arithmetic.h"

#include "app/core/grouped_decimal.h"
#include "app/core/money.h"
#include "app/core/number_format.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace vantora::stock {

QString formatTwoDecimalPrice(double value) { return groupedDecimal(value, 2, 2); }

// The trimming relies on `formatDecimal` writing two decimals: "100.00" loses its zeros and then
// its point to give "100", whereas a bare "100" would shrink to "1".
QString formatUpTo2(double value) {
  QString text = formatDecimal(value, 2);
  while (text.endsWith(QLatin1Char('0'))) text.chop(1);
  if (text.endsWith(QLatin1Char('.'))) text.chop(1);
  // A tiny negative value can round to "-0.00", which the steps above cut down to "-0".
  if (text == QLatin1String("-0")) text = QStringLiteral("0");
  return text;
}

QString convertFormatPrice(double value) {
  const bool whole = std::isfinite(value) && std::fmod(value, 1.0) == 0.0;
  return groupedDecimal(value, 0, whole ? 0 : 2);
}

// `readNumber` refuses infinities and NaN, so a non-finite value comes out as "0.0000000000" and
// never as "inf" or "nan" in a price.
QString formatDecimal10(double value) {
  const std::optional<double> back = readNumber(QString::number(value, 'g', QLocale::FloatingPointShortest));
  return QString::number(back.value_or(0.0), 'f', 10);
}

// Negative numbers pass, so callers check the sign themselves. Grouping commas do not: "1,234"
// gives none.
std::optional<double> readNumber(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return std::nullopt;
  bool ok = false;
  const double v = t.toDouble(&ok);
  // Qt reads "nan" and "inf" as valid doubles; without the finite test they would enter the
  // comparisons and totals.
  if (!ok || !std::isfinite(v)) return std::nullopt;
  return v;
}

// The cost of the whole stock is spread over what remains. With 100 in stock at 10 and a loss of
// 20, the new unit cost is 10 × 100 ÷ 80 = 12.5. A loss equal to the stock is refused, which also
// keeps the divisor above zero.
LossCheck checkLoss(double stock, double price, const QString& lossText) {
  LossCheck c;
  const double loss = readNumber(lossText).value_or(0.0);
  c.saveEnabled = loss > 0 && loss < stock;
  if (c.saveEnabled) c.unitCost = price * stock / (stock - loss);
  // An empty field reads as 0, which would reach a stock of 0 and warn before anything was typed;
  // the text test prevents that.
  if (loss >= stock && !lossText.isEmpty()) c.warning = QString::fromUtf8(kLossWarning);
  return c;
}

QString unitCostText(double price, const std::optional<double>& unitCost) {
  QString text = formatTwoDecimalPrice(price);
  if (unitCost) text += QStringLiteral(" → ") + formatTwoDecimalPrice(*unitCost);
  return text;
}

// The letter case of the unit is ignored, and an unknown or empty unit gets the general label.
QString unitLabel(const QString& unit) {
  const QString u = unit.toUpper();
  if (u == QLatin1String("KG")) return QStringLiteral("กก.");
  if (u == QLatin1String("BOX")) return QStringLiteral("ลัง");
  if (u == QLatin1String("LITRE") || u == QLatin1String("LITER")) return QStringLiteral("ลิตร");
  return QStringLiteral("หน่วย");
}

// Amounts compared as whole satang cannot differ by a binary fraction: 33.33 becomes 3333.
qint64 toSatang(double baht) { return roundScaled(baht * 100.0, 0); }

// Splitting 100.00 over volumes 1, 1 and 1 gives 10000 satang and raw shares of 3333.33. The
// floors add up to 9999, and the satang left over goes to the first output: 33.34, 33.33, 33.33.
// The result has one entry per volume.
QList<double> distributeValueByVolume(const QList<double>& volumes, double value) {
  const double sum = std::accumulate(volumes.begin(), volumes.end(), 0.0);
  QList<double> result(volumes.size(), 0.0);
  // Written as a negated test so that a NaN sum also returns the zeros before the division.
  if (!(sum > 0)) return result;
  const qint64 c = toSatang(value);
  std::vector<qint64> floors(static_cast<std::size_t>(volumes.size()));
  std::vector<double> remainders(floors.size());
  qint64 left = c;
  for (qsizetype i = 0; i < volumes.size(); ++i) {
    const double raw = volumes[i] * static_cast<double>(c) / sum;
    const double f = std::floor(raw);
    floors[std::size_t(i)] = static_cast<qint64>(f);
    remainders[std::size_t(i)] = raw - f;
    left -= floors[std::size_t(i)];
  }
  std::vector<std::size_t> order(floors.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  // The sort must be stable: equal remainders keep their index order, so the same input gives the
  // same split.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return remainders[a] > remainders[b]; });
  for (std::size_t i : order) {
    if (left <= 0) break;
    ++floors[i];
    --left;
  }
  for (qsizetype i = 0; i < volumes.size(); ++i) result[i] = static_cast<double>(floors[std::size_t(i)]) / 100.0;
  return result;
}

// The prices carry exactly the value taken out, whatever the typed values add up to. Values 60 and
// 40 with volumes 10 and 5 and an `outValue` of 50 give 3 and 4, and 3 × 10 + 4 × 5 = 50. Volumes
// must be above zero, a condition `checkTransform` sets for saving.
QList<double> calculateTransformInPrices(const QList<double>& values, const QList<double>& volumes, double outValue) {
  const double sumValues = std::accumulate(values.begin(), values.end(), 0.0);
  QList<double> prices;
  if (sumValues > 0) {
    for (qsizetype i = 0; i < values.size(); ++i) {
      const double volume = i < volumes.size() ? volumes[i] : 0.0;
      prices.append(values[i] * outValue / sumValues / volume);
    }
    return prices;
  }
  // Without any value to weigh by, all outputs share one unit price: 100 over volumes 10 and 15
  // gives 4 for each.
  const double sumVolumes = std::accumulate(volumes.begin(), volumes.end(), 0.0);
  for (qsizetype i = 0; i < volumes.size(); ++i) prices.append(outValue / sumVolumes);
  return prices;
}

// Works in a fixed order: read the volumes, fill the value texts, total them in satang, then
// decide on saving and build the warnings from the same flags. An unreadable transform volume
// counts as 0, which blocks saving.
TransformCheck checkTransform(const TransformInput& in) {
  TransformCheck c;
  const std::optional<double> typedOut = readNumber(in.outVolumeText);
  const double v = typedOut.value_or(0.0);
  c.outValue = in.unitCost * v;
  const qsizetype outputs = in.inVolumeTexts.size();

  QList<std::optional<double>> volumes;
  QList<double> volumesOrZero;
  double total = 0;
  for (const QString& t : in.inVolumeTexts) {
    volumes.append(readNumber(t));
    volumesOrZero.append(volumes.back().value_or(0.0));
    total += volumesOrZero.back();
  }
  c.inValueTexts = in.inValueTexts;
  // Brings the value texts to one per output, adding empty ones or dropping extras, so the indexes
  // below match the volumes.
  c.inValueTexts.resize(outputs);
  if (!in.customPrice) {
    const QList<double> shares = distributeValueByVolume(volumesOrZero, c.outValue);
    for (qsizetype i = 0; i < outputs; ++i) c.inValueTexts[i] = formatUpTo2(shares[i]);
  }

  // A blank volume and a volume of 0 are kept apart: both block saving, but only a number that is
  // 0 or less raises the warning about volumes, so untouched fields stay quiet.
  const bool positive = v > 0;
  bool allVolumesPositive = true;
  bool someVolumeNotPositive = false;
  for (const std::optional<double>& vol : volumes) {
    if (!vol || !(*vol > 0)) allVolumesPositive = false;
    if (vol && !(*vol > 0)) someVolumeNotPositive = true;
  }
  bool allValuesGiven = true;
  // Each text is rounded to satang before adding, so the total is the sum of the amounts as
  // entered. A missing value adds 0 and clears `allValuesGiven`.
  qint64 valuesSatang = 0;
  for (const QString& t : c.inValueTexts) {
    const std::optional<double> value = readNumber(t);
    if (!value) allValuesGiven = false;
    valuesSatang += toSatang(value.value_or(0.0));
  }
  c.inValueTotal = static_cast<double>(valuesSatang) / 100.0;
  const qint64 outSatang = toSatang(c.outValue);
  // Transforming the entire stock is allowed, unlike a loss, which must stay below it.
  const bool withinStock = positive && v <= in.stock;
  // A difference between the volumes before and after is not part of this condition; it gives a
  // warning but does not stop the save. The test on `outputs` is needed because the flags above
  // stay true for an empty list.
  c.saveEnabled = withinStock && allVolumesPositive && allValuesGiven && valuesSatang == outSatang && outputs > 0;

  QStringList lines;
  if (v > in.stock && !in.outVolumeText.isEmpty()) {
    lines << QStringLiteral("คำเตือน : ปริมาณแปรสภาพต้องไม่เกินปริมาณคงคลัง");
  } else if (positive && total != v && outputs > 0) {
    lines << QStringLiteral("คำเตือน : ปริมาณก่อนและหลังแปรสภาพ ไม่ตรงกัน");
  }
  if (someVolumeNotPositive) lines << QStringLiteral("คำเตือน : ปริมาณสินค้าหลังแปรสภาพต้องมากกว่า 0 ทุกรายการ");
  if (withinStock && allVolumesPositive && !allValuesGiven)
    lines << QStringLiteral("คำเตือน : กรุณากรอกมูลค่าสินค้าหลังแปรสภาพให้ครบทุกรายการ");
  // The value line waits until the volumes are in order. For 7667 satang against 8000 it reports a
  // shortage of 3.33; the word before the amount carries the direction, so the amount itself is
  // shown unsigned.
  if (withinStock && allVolumesPositive && valuesSatang != outSatang && outputs > 0) {
    const qint64 diff = valuesSatang - outSatang;
    lines << QStringLiteral("คำเตือน : มูลค่ารวมหลังแปรสภาพต้องเท่ากับมูลค่าสินค้าแปรสภาพ (") +
                 (valuesSatang < outSatang ? QStringLiteral("ขาด") : QStringLiteral("เกิน")) + QLatin1Char(' ') +
                 formatTwoDecimalPrice(static_cast<double>(diff < 0 ? -diff : diff) / 100.0) + QStringLiteral(" บาท)");
  }
  c.warning = lines.join(QLatin1Char('\n'));
  return c;
}

// The value taken out is rounded through `toSatang` first, so the text shows the amount that
// `checkTransform` compared.
QString transformSummaryText(double inValueTotal, double outValue) {
  return QStringLiteral("มูลค่ารวมหลังแปรสภาพ ") + formatTwoDecimalPrice(inValueTotal) + QStringLiteral(" / ") +
         formatTwoDecimalPrice(static_cast<double>(toSatang(outValue)) / 100.0) + QStringLiteral(" บาท");
}

// Whole numbers use fixed notation because the shortest form may switch to an exponent, such as
// "1e+06" for a million.
QString wholeStockText(double stock) {
  if (std::isfinite(stock) && std::fmod(stock, 1.0) == 0.0) return QString::number(stock, 'f', 0);
  return QString::number(stock, 'g', QLocale::FloatingPointShortest);
}

// Built on first use and kept until the program ends, so references to its entries stay valid for
// callers.
const std::vector<ItemModel>& typeList() {
  static const std::vector<ItemModel> types = {
      {"bulk_car", "เทกองบนรถ", "Bulk loaded on the car", "assets/images/inventory1_ic.png"},
      {"bundled", "มัดไว้", "Bundled", "assets/images/inventory2_ic.png"},
      {"pallet", "เรียงบนพาเลท", "Palletized", "assets/images/inventory3_ic.png"},
      {"sack", "ใส่กระสอบ", "Put in a sack", "assets/images/inventory4_ic.png"},
      {"big_bag", "ใส่ถุงบิ๊กแบค", "Put in a Big Bag", "assets/images/inventory5_ic.png"},
      {"cut_short", "ตัดสั้น", "Cut short", "assets/images/inventory6_ic.png"},
      {"grind", "บดหยาบ", "Grind", "assets/images/inventory7_ic.png"},
      {"grind_powder", "บดผง", "Grind to powder", "assets/images/inventory8_ic.png"},
      {"pelletized_powder", "อัดเป็นเม็ดจากผง", "Pelletized from powder", "assets/images/inventory9_ic.png"},
      {"compressed_small_cubes", "อัดแน่นก้อนเล็ก", "Compressed into small cubes", "assets/images/inventory10_ic.png"},
      {"vertical_briquette", "อัดก้อนแนวตั้ง", "Vertical Briquette", "assets/images/inventory11_ic.png"},
      {"horizontal_compression", "อัดใหญ่แนวนอน", "Horizontal Compression", "assets/images/inventory12_ic.png"},
  };
  return types;
}

// "PALLET" finds the "pallet" entry. The fallback is noted during the same pass, and the first
// entry would serve only if "big_bag" were taken out of the table. The result refers into that
// table and must not outlive the program's statics.
const ItemModel& convertInventoryType(const QString& code) {
  const QString wanted = code.toUpper();
  const ItemModel* bigBag = nullptr;
  for (const ItemModel& type : typeList()) {
    if (type.key.toUpper() == wanted) return type;
    if (type.key == QLatin1String("big_bag")) bigBag = &type;
  }
  return bigBag ? *bigBag : typeList().front();
}

// Differs from `unitLabel` for kilograms alone, giving the full word in place of the abbreviation.
QString packUnitLabel(const QString& unit) {
  return unit.toUpper() == QLatin1String("KG") ? QStringLiteral("กิโลกรัม") : unitLabel(unit);
}

namespace {
QString overLimit(double maxVolume) { return QStringLiteral("ปริมาณต้องไม่เกิน ") + convertFormatPrice(maxVolume); }
}  // namespace

// The whole-zero test comes before the number test and looks at the text, so "0" is refused while
// "0.0" stays free of errors on the way to "0.05". A negative number passes here and is caught by
// `packValidate`.
QString packVolumeLiveError(const QString& text, double maxVolume) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return QStringLiteral("กรุณากรอกปริมาณ");
  static const QRegularExpression wholeZero(QStringLiteral("^0+$"));
  if (wholeZero.match(t).hasMatch()) return QStringLiteral("ปริมาณต้องมากกว่า 0");
  const std::optional<double> v = readNumber(t);
  if (!v) return QStringLiteral("กรุณากรอกจำนวนเป็นตัวเลข");
  if (*v > maxVolume) return overLimit(maxVolume);
  return {};
}

// The first failing check decides the message, so a missing type is reported only once the volume
// is good. A volume equal to the limit is accepted, and an empty result means the pack may be
// saved.
QString packValidate(const QString& volumeText, double maxVolume, const QString& type) {
  if (volumeText.isEmpty()) return QStringLiteral("กรุณากรอกปริมาณ");
  const std::optional<double> v = readNumber(volumeText);
  if (!v) return QStringLiteral("กรุณากรอกจำนวนเป็นตัวเลข");
  if (*v <= 0) return QStringLiteral("ปริมาณต้องมากกว่า 0");
  if (*v > maxVolume) return overLimit(maxVolume);
  if (type.isEmpty()) return QStringLiteral("กรุณาเลือกประเภท");
  return {};
}

}  // namespace vantora::stock
