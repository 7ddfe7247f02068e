/*
 * Works out a document's VAT, total, withholding tax and payable amount from its lines, price type
 * and withholding choice. Most results start from a pass that splits the lines by whether their
 * VAT rate is above 0; the price type then decides whether VAT is taken out of the sum or added to
 * it. The form, history and edit methods differ mainly in which line value they sum. Sums stay
 * unrounded until a method rounds explicitly. The figures are held by reference, so they must
 * outlive the ExpenseArithmetic object, and a change to them shows in the next call.
 */
#include "app/modules/document/controllers/partials/expense_arithmetic.h"

#include "app/core/grouped_decimal.h"
#include "app/core/money.h"
#include "app/core/number_format.h"

#include <QRegularExpression>

#include <cmath>
#include <stdexcept>

namespace vantora {

// The half is judged after multiplying: 1.005 * 100 lands just below 100.5 in binary, so the
// result is 1.00 and not 1.01.
double roundByCents(double value) { return std::round(value * 100.0) / 100.0; }

double roundByFormatting(double value) { return roundDecimal(value, 2); }

double lineDivisor(const DocumentItem& line) { return line.vat == 7 ? kVatDivisor : 1.0; }

QString priceTypeCode(int priceType) {
  switch (priceType) {
    case price_type::kNoVat: return QStringLiteral("NO_VAT");
    case price_type::kIncludedVat: return QStringLiteral("INCLUDED_VAT");
    case price_type::kNotIncludeVat: return QStringLiteral("NOT_INCLUDE_VAT");
  }
  throw std::invalid_argument("price type outside 0..2");
}

// The reverse of priceTypeCode for its three codes, but it does not throw: any other text, the
// empty one included, becomes kNoVat.
int priceTypeToNumber(const QString& text) {
  if (text == QLatin1String("INCLUDED_VAT")) return price_type::kIncludedVat;
  if (text == QLatin1String("NOT_INCLUDE_VAT")) return price_type::kNotIncludeVat;
  return price_type::kNoVat;
}

double convertFormatPriceNumber(double value) { return roundByCents(value); }

QString convertFormatPrice(double value) { return groupedDecimal(roundByCents(value), 2, 2); }

double parsePrice(const QString& text) {
  QString plain = text;
  plain.remove(QLatin1Char(','));
  bool ok = false;
  const double value = plain.trimmed().toDouble(&ok);
  return ok ? roundByFormatting(value) : 0.0;
}

// Commas are not removed here, unlike in parsePrice; acceptsTypedWithholding matches no text that
// contains one.
double typedAmount(const QString& text) {
  bool ok = false;
  const double value = text.trimmed().toDouble(&ok);
  return ok ? value : 0.0;
}

bool acceptsTypedWithholding(const QString& text) {
  // Every part is optional so that half-typed text passes: "", "." and "12." are accepted, while
  // "1.234" and "-5" are not.
  static const QRegularExpression pattern(QStringLiteral("^\\d*\\.?\\d{0,2}$"));
  return pattern.match(text).hasMatch();
}

TypedWithholding clampTypedWithholding(const QString& text, double documentTotal) {
  const double typed = typedAmount(text.isEmpty() ? QStringLiteral("0") : text);
  // Only an amount above the total is replaced: 200 against 157 becomes 157, while exactly 157
  // keeps the user's own text. An empty text counts as 0 and stays empty.
  if (typed > documentTotal) return {shortestRealText(documentTotal), documentTotal, true};
  return {text, typed, false};
}

// With a VAT line of 1070 and a 0 % line of 500 the sums are 1070 and 500, and vatCalTotal is
// 1000. That last figure has a meaning only when the prices include VAT, so callers choose by
// price type.
VatSums ExpenseArithmetic::calTotalAmountWithVAT() const {
  VatSums s;
  for (const DocumentItem& line : f_.documentItems) (line.vat > 0 ? s.totalWithVAT : s.totalWithoutVAT) += line.total;
  s.vatCalTotal = s.totalWithVAT / kVatDivisor;
  return s;
}

double ExpenseArithmetic::getTotalAmountWithVAT() const {
  const VatSums s = calTotalAmountWithVAT();
  return f_.priceType == price_type::kIncludedVat ? s.vatCalTotal : s.totalWithVAT;
}

double ExpenseArithmetic::getTotalAmountWithoutVAT() const { return calTotalAmountWithVAT().totalWithoutVAT; }

double ExpenseArithmetic::calTotalBeforeVAT() const { return getTotalAmountWithVAT() + getTotalAmountWithoutVAT(); }

// Included VAT is taken out of the sum: 1070 - 1070 / 1.07 = 70. Otherwise 7 % of each VAT line is
// added up, for NO_VAT too, which is why documentVatAmount tests for that type first.
double ExpenseArithmetic::calVATTotal() const {
  if (f_.priceType == price_type::kIncludedVat) {
    const double sum = calTotalAmountWithVAT().totalWithVAT;
    return sum - sum / kVatDivisor;
  }
  double vat = 0;
  for (const DocumentItem& line : f_.documentItems)
    if (line.vat > 0) vat += line.total * kVatRate;
  return vat;
}

double ExpenseArithmetic::documentVatAmount() const {
  return f_.priceType == price_type::kNoVat ? 0.0 : calVATTotal();
}

double ExpenseArithmetic::calculateTotalAmount() const {
  // Only here does VAT come on top: 1000 with VAT and 500 without give 1000 + 500 + 70 = 1570. For
  // the other price types the line totals are already the full amount.
  if (f_.priceType == price_type::kNotIncludeVat)
    return getTotalAmountWithVAT() + getTotalAmountWithoutVAT() + calVATTotal();
  double total = 0;
  for (const DocumentItem& line : f_.documentItems) total += line.total;
  return total;
}

// Tax is withheld on the value before VAT: 3 % of an included 1070 is taken from 1000 and gives
// 30. The typed choice is -1 and not a percentage, so withholdingTaxUsed handles it before calling
// this.
double ExpenseArithmetic::calculateTax() const {
  const double base = f_.priceType == price_type::kNoVat ? calculateTotalAmount()
                                                          : getTotalAmountWithVAT() + getTotalAmountWithoutVAT();
  return base * (f_.withholdingTaxPercent / 100.0);
}

double ExpenseArithmetic::withholdingTaxUsed() const {
  if (f_.withholdingTaxPercent == kTypedWithholding) return typedAmount(f_.withholdingTaxAmountText);
  return calculateTax();
}

// The tax is rounded by cents before it is subtracted. The total is too, except for
// UPLOAD_RECEIPT, which keeps its unrounded sum.
double ExpenseArithmetic::calculateFinalAmount() const {
  double total = calculateTotalAmount();
  if (serverCode(f_.documentType) != QLatin1String("UPLOAD_RECEIPT")) total = roundByCents(total);
  return total - roundByCents(withholdingTaxUsed());
}

// The VAT contained in total, or 0 when prices do not include it. A divisor of 1 also gives 0,
// which is how lines not at 7 % pass through netLineValue unchanged.
double ExpenseArithmetic::calculateIncludeTaxAllType(double total, double divisor) const {
  if (f_.priceType != price_type::kIncludedVat) return 0;
  return roundByFormatting(total - total / divisor);
}

double ExpenseArithmetic::calculateIncludeTax(double total, double divisor) const {
  switch (f_.documentType) {
    case DocumentType::uploadReceipt:
    case DocumentType::receiptVat:
    case DocumentType::invoiceVat:
    case DocumentType::receiptVatSale:
    case DocumentType::receiptVatABB:
    case DocumentType::creditNoteTax:
    case DocumentType::debitNoteTax:
      return calculateIncludeTaxAllType(total, divisor);
    default:
      return 0;
  }
}

// For a 7 % line of 107 with VAT included, 7 is taken out and 100 remains.
double ExpenseArithmetic::netLineValue(const DocumentItem& line) const {
  return roundByCents(line.total - calculateIncludeTaxAllType(line.total, lineDivisor(line)));
}

VatHistorySums ExpenseArithmetic::calTotalAmountWithVATOnHistory() const {
  VatHistorySums s;
  for (const DocumentItem& line : f_.documentItems) {
    if (line.vat > 0) {
      s.totalAmount += line.total;
      s.totalWithVAT += line.total;
      const double typed = line.quantity * line.unitPrice;
      s.totalVat += typed - typed / kVatDivisor;
    } else {
      s.totalWithOutVAT += line.total;
    }
  }
  return s;
}

double ExpenseArithmetic::getTotalAmountWithVATOnHistory() const {
  const VatHistorySums s = calTotalAmountWithVATOnHistory();
  return f_.priceType == price_type::kIncludedVat ? s.totalWithVAT : s.totalAmount;
}

// A NO_VAT document carries no VAT on top of its stored values.
double ExpenseArithmetic::calVATTotalOnHistory() const {
  // Stored totals are net, so VAT is added on top even when the price type is included: 1000 gives
  // 70.
  return f_.priceType == price_type::kNoVat ? 0 : getTotalAmountWithVATOnHistory() * kVatRate;
}

double ExpenseArithmetic::calculateTotalAmountOnHistory() const {
  return getTotalAmountWithVATOnHistory() + getTotalAmountWithoutVAT() + calVATTotalOnHistory();
}

double ExpenseArithmetic::calculateTaxOnHistory() const {
  const double base = f_.priceType == price_type::kNoVat
                          ? calculateTotalAmountOnHistory()
                          : getTotalAmountWithVATOnHistory() + getTotalAmountWithoutVAT();
  const double amount = f_.withholdingTaxPercent != kTypedWithholding ? base * (f_.withholdingTaxPercent / 100.0)
                                                                      : f_.customWithholdingTaxAmount;
  // The absolute value keeps the tax from being negative, so netAmount always subtracts it, even
  // when the typed amount has a minus sign.
  return std::fabs(amount);
}

// Uses quantity x price because the total of a saved line holds its stored net value, which would
// not follow an edit of either factor.
VatSums ExpenseArithmetic::calTotalAmountWithVATonEdit() const {
  VatSums s;
  for (const DocumentItem& line : f_.documentItems)
    (line.vat > 0 ? s.totalWithVAT : s.totalWithoutVAT) += line.quantity * line.unitPrice;
  s.vatCalTotal = s.totalWithVAT / kVatDivisor;
  return s;
}

double ExpenseArithmetic::getTotalAmountWithVATOnEdit() const {
  const VatSums s = calTotalAmountWithVATonEdit();
  return f_.priceType == price_type::kIncludedVat ? s.vatCalTotal : s.totalWithVAT;
}

double ExpenseArithmetic::calVATTotalOnEdit() const {
  if (f_.priceType == price_type::kIncludedVat) {
    const double sum = calTotalAmountWithVATonEdit().totalWithVAT;
    return sum - sum / kVatDivisor;
  }
  double vat = 0;
  for (const DocumentItem& line : f_.documentItems)
    if (line.vat > 0) vat += line.quantity * line.unitPrice * kVatRate;
  return vat;
}

double ExpenseArithmetic::calculateTotalAmountOnEdit() const {
  if (f_.priceType == price_type::kNotIncludeVat)
    return getTotalAmountWithVATOnEdit() + getTotalAmountWithoutVAT() + calVATTotalOnEdit();
  double total = 0;
  for (const DocumentItem& line : f_.documentItems) total += line.quantity * line.unitPrice;
  return total;
}

QString ExpenseArithmetic::getPriceType() const { return priceTypeCode(f_.priceType); }

}  // namespace vantora

namespace vantora {

double sentVatValue(double total, double vatRate, int priceType) {
  // The contained VAT is rounded first and then subtracted, so value and VAT add up to the total
  // again: 100 holds 6.54 and is sent as 93.46.
  if (priceType == price_type::kIncludedVat && vatRate > 0) return roundByCents(total - roundByCents(total - total / kVatDivisor));
  return roundByCents(total);
}

QString receiptNumber(const QString& invoiceNumber) {
  QString number = invoiceNumber;
  const qsizetype at = number.indexOf(QLatin1String("IT"));
  // Exactly two characters are replaced at the first match; a number without "IT" is returned
  // unchanged.
  if (at >= 0) number.replace(at, 2, QStringLiteral("RE"));
  return number;
}

}  // namespace vantora
