#pragma once
// What the bill detail's two layouts show of a bill and its lines, worked out once: the date header, the
// weighing boxes' texts, the rows and total line of the landscape line list, the totals a material picked
// from the hot menu gives, and the number pads' digit step. Plain functions, so the tables test the rule.
#include "app/core/json_type.h"
#include "app/shared/enum/report_weigh_type.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace vantora {

class Weighing;

namespace bill_detail {

// The date a bill's "createdAt" names: epoch milliseconds (local time) or an ISO 8601 text; none when it
// is absent, of another kind or not a date.
std::optional<QDateTime> billDate(const Json* date);
// The header: none without lines or when the app-wide weigh type is IN; else "MMMMd" in the language, a
// blank, the Buddhist year, a blank and, for an editable bill, "HH:mm". A bill without a usable date
// shows `now`.
std::optional<QString> dateHeader(const Json* date, bool hasLines, ReportWeighType appType, bool editable,
                                  const QString& languageCode, const QDateTime& now);

// The weighing boxes: the weigh-in text ("#,##0.00", a line break and the unit when there is a weigh-out)
// and the weigh-out text (none without a weigh-out; else its plain decimal, a line break and the unit).
QString weighInText(const Weighing* line, const QString& unit);
std::optional<QString> weighOutText(const Weighing* line, const QString& unit);

// The landscape weight box: weigh-in minus weigh-out, the sign kept, as a plain decimal.
QString scaleText(const Weighing* line);

// A row of the landscape line list.
struct LineRow {
  QString name;            // "-" without one
  bool hasDeduction = false;
  QString deductLabel;     // "หัก " + the deduction's name
  QString priceText;       // "@" + "#,##0.00", "-" without a price
  QString netText;         // |in - out|, "-" without a weigh-in
  QString deductionText;
  QString remainingText;
  QString amountText;
};
// (net − deductionWeight, not below 0) × price, an absent price counting 0.
double lineAmount(const Weighing& line);
LineRow lineRow(const Weighing& line);
// The sum of the lines' amounts with two decimals and no grouping.
QString totalAmountText(const QList<std::shared_ptr<Weighing>>& lines);

// The portrait material pick: weight = before-deduct − deductVolume (not below 0) and amount = weight ×
// price, both to the hundredth, stored on the line.
void recomputePickedTotals(Weighing& line);

// A digit typed on a pad into `text`: the digit of key `index` ((index + 1) mod 10) appended, unless
// `limit` (> 0) characters are there already. `restart`: the field starts again from the digit.
QString typeDigit(const QString& text, int index, bool restart, int limit);

}  // namespace bill_detail
}  // namespace vantora
