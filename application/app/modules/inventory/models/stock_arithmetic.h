#pragma once
// The arithmetic of the stock screens, free of any screen state: the loss check and its unit cost, the
// transform's value distribution over the outputs (to the satang), its check with the warning lines and
// the outputs' unit prices, the pack types and the quantity texts. Money is compared in satang.
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vantora::stock {

// What a stock save says when its photo could not be uploaded (English in every language).
inline constexpr char kImageUploadFailed[] = "Image upload failed. Please try again.";

// Decimal texts of the stock screens; all round through roundScaled (halves away from zero).
QString formatTwoDecimalPrice(double value);  // "#,##0.00": 1,234.50
QString formatUpTo2(double value);            // "0.##": 33.3, 100, no grouping
QString convertFormatPrice(double value);     // "#,##0" for whole numbers, else "#,##0.##"
// The shortest decimal form read back, then fixed with ten decimals: 12.5 -> "12.5000000000".
QString formatDecimal10(double value);
// A field's text as a number; none when it does not read as one (an empty text included).
std::optional<double> readNumber(const QString& text);

// The loss of `lossText` from a stock of `stock` at unit cost `price`.
struct LossCheck {
  bool saveEnabled = false;
  std::optional<double> unitCost;  // price × stock ÷ (stock − loss), only while saving is allowed
  QString warning;
};
inline constexpr char kLossWarning[] =
    "คำเตือน : ปริมาณสูญเสียต้องน้อยกว่าปริมาณคงคลัง (สูญเสียจนหมดคลังไม่ได้ เพราะมูลค่าจะหายไป)";
LossCheck checkLoss(double stock, double price, const QString& lossText);
// The cost cell: the price, and " → " with the new cost while there is one.
QString unitCostText(double price, const std::optional<double>& unitCost);
// The unit label of a material's unit name.
QString unitLabel(const QString& unit);

// x · 100 rounded half away from zero.
qint64 toSatang(double baht);
// The value split over the volumes in whole satang by the largest remainder; ties go to the lower index,
// a volume sum of 0 or less gives zeros.
QList<double> distributeValueByVolume(const QList<double>& volumes, double value);
// The outputs' unit prices: each value scaled to the value taken out, then divided by its volume.
QList<double> calculateTransformInPrices(const QList<double>& values, const QList<double>& volumes, double outValue);

struct TransformInput {
  double stock = 0;       // the source's stock volume
  double unitCost = 0;    // the source's unit cost
  QString outVolumeText;  // the transform volume field
  QStringList inVolumeTexts;
  QStringList inValueTexts;  // read only while the values are typed
  bool customPrice = false;
};
struct TransformCheck {
  double outValue = 0;        // unit cost × transform volume, unrounded
  QStringList inValueTexts;   // the value fields after the check (refilled by volume unless typed)
  double inValueTotal = 0;    // from satang
  bool saveEnabled = false;
  QString warning;            // the lines joined with '\n'
};
TransformCheck checkTransform(const TransformInput& in);
// "มูลค่ารวมหลังแปรสภาพ 76.67 / 80.00 บาท"
QString transformSummaryText(double inValueTotal, double outValue);
// The whole stock as the transform volume text: "12", "12.5".
QString wholeStockText(double stock);

// One pack type.
struct ItemModel {
  QString key;  // lower case; sent upper case
  QString th;
  QString en;
  QString imagePath;
};
const std::vector<ItemModel>& typeList();
// The type of a code in any letter case; unknown or empty codes are "big_bag".
const ItemModel& convertInventoryType(const QString& code);
// The pack units: "KG" "กิโลกรัม", "BOX" "ลัง", "LITRE"/"LITER" "ลิตร", else "หน่วย".
QString packUnitLabel(const QString& unit);
// The new pack's volume while typed: blank, a whole zero ("0", "00"), no number, above the limit; empty
// when none applies ("0.0" passes here).
QString packVolumeLiveError(const QString& text, double maxVolume);
// The same at save, where any volume of 0 or less fails, then the type.
QString packValidate(const QString& volumeText, double maxVolume, const QString& type);

}  // namespace vantora::stock
