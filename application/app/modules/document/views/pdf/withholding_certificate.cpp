/*
 * Turns an expense record and the shop's branch into the name and text pairs that fill the
 * withholding form. fieldValues drives the rest: it groups the tax ids, prints the amounts, splits
 * the date into its words and cuts the withheld tax once, so that the figures and the Thai words
 * come from the same value. The word helpers deal in bare numbers; convertNumberToThaiBahtText
 * adds the baht and satang.
 */
#include "app/modules/document/views/pdf/withholding_certificate.h"

#include "app/core/number_format.h"
#include "app/shared/utils/date_time_util.h"

#include <QStringList>

#include <cmath>

namespace vantora {

namespace withholding_words {

const char* const kDigits[] = {"ศูนย์", "หนึ่ง", "สอง", "สาม", "สี่", "ห้า", "หก", "เจ็ด", "แปด", "เก้า"};
const char* const kPlaces[] = {"", "สิบ", "ร้อย", "พัน", "หมื่น", "แสน"};

// Below a million; `ed`: a units 1 reads "เอ็ด".
QString belowMillion(qint64 n, bool ed) {
  QString words;
  for (int place = 0; n > 0 && place < 6; ++place, n /= 10) {
    const int digit = int(n % 10);
    // A zero digit is silent, its place word included: 300 gives just "สามร้อย", and 0 gives no
    // words at all.
    if (digit == 0) continue;
    QString d = QString::fromUtf8(kDigits[digit]);
    // Tens are irregular: 10 is "สิบ" with no leading one, and 21 with `ed` is "ยี่สิบเอ็ด".
    if (place == 1 && digit == 1) d.clear();
    else if (place == 1 && digit == 2) d = QStringLiteral("ยี่");
    else if (place == 0 && digit == 1 && ed) d = QStringLiteral("เอ็ด");
    words.prepend(d + QString::fromUtf8(kPlaces[place]));
  }
  return words;
}

QString wholeNumber(qint64 n) {
  // `ed` looks at the whole number, not the remainder: 1000001 ends in "เอ็ด" although its last
  // six digits are just 1.
  if (n >= 1000000) return wholeNumber(n / 1000000) + QStringLiteral("ล้าน") + belowMillion(n % 1000000, n > 10);
  return belowMillion(n, n > 10);
}

}  // namespace withholding_words

QString WithholdingCertificate::convertNumberToThaiBahtText(double amount) {
  if (amount == 0) return QStringLiteral("ศูนย์บาทถ้วน");
  const double a = std::fabs(amount);
  qint64 baht = qint64(std::floor(a));
  qint64 satang = std::llround((a - double(baht)) * 100);
  // Rounding can reach a full baht: 1.999 gives 1 baht and 100 satang, carried to 2 and 0.
  if (satang >= 100) {
    baht += 1;
    satang -= 100;
  }
  QString words = withholding_words::wholeNumber(baht) + QStringLiteral("บาท");
  if (satang == 0) return words + QStringLiteral("ถ้วน");
  return words + withholding_words::belowMillion(satang, satang > 10) + QStringLiteral("สตางค์");
}

QString WithholdingCertificate::formatTaxId(const QString& text) {
  QString out;
  for (qsizetype i = 0; i < text.size(); ++i) {
    out += text[i];
    if (i == 0 || i == 4 || i == 9 || i == 11) out += QLatin1Char(' ');
  }
  return out;
}

QString WithholdingCertificate::money(double amount) {
  return formatNumber(amount, NumberPattern::Grouped2).replace(QLatin1Char('.'), QStringLiteral("   ."));
}

double WithholdingCertificate::cutToTenths(double amount) {
  // Through whole satang first: 2.3 × 10 is 22.999… in binary.
  const qint64 satang = std::llround(amount * 100);
  // Integer division drops toward zero, so the negative branch adds 9 first to cut downwards:
  // -123.45 is -12345 satang and gives -123.5.
  const qint64 tenths = satang >= 0 ? satang / 10 : -((-satang + 9) / 10);
  return double(tenths) / 10;
}

WithholdingCertificate::Fields WithholdingCertificate::fieldValues(const ExpenseHistoryData& d, const std::optional<Branch>& branch) {
  const QString unnamed = QStringLiteral("ไม่ระบุ");
  const QString date = DateTimeUtil::convertDateToStringDate(d.documentDate);
  const QStringList words = date.split(QLatin1Char(' '));
  const QString paid = money(d.totalAmount.value);
  const double withheld = cutToTenths(d.withHoldingTaxAmount.value);
  const QString tax = money(withheld);
  // Missing tax ids and the customer's address stay blank, while missing names and the branch
  // address read "ไม่ระบุ". A date of fewer than three words leaves the year blank, and of fewer
  // than two the month as well.
  return {{QStringLiteral("id1"), branch && branch->taxId ? formatTaxId(*branch->taxId) : QString()},
          {QStringLiteral("name1"), branch && branch->billName ? *branch->billName : unnamed},
          {QStringLiteral("add1"), branch && branch->address ? *branch->address : unnamed},
          {QStringLiteral("id1_2"), d.customerTax ? formatTaxId(*d.customerTax) : QString()},
          {QStringLiteral("name2"), d.customerName.value_or(unnamed)},
          {QStringLiteral("add2"), d.customerAddress.value_or(QString())},
          {QStringLiteral("date14.0"), date},
          {QStringLiteral("pay1.13.0"), paid},
          {QStringLiteral("tax1.13.0"), tax},
          {QStringLiteral("pay1.14"), paid},
          {QStringLiteral("tax1.14"), tax},
          {QStringLiteral("year_pay"), words.size() >= 3 ? words[2] : QString()},
          {QStringLiteral("month_pay"), words.size() >= 2 ? QStringLiteral("        ") + words[1] : QString()},
          {QStringLiteral("date_pay"), words.value(0)},
          {QStringLiteral("total"), convertNumberToThaiBahtText(withheld)}};
}

}  // namespace vantora
