#pragma once
// The money arithmetic of the document form and of a saved document on the edit page: VAT, totals,
// withholding tax and the amount payable. Pure: it reads the values it is given and recomputes on every
// call. Two roundings are used and never swapped:
//   by cents       x · 100 rounded half away from zero (the half judged on the binary product), / 100;
//   by formatting  the project's money rounding (the exact binary value, halves away from zero).
#include "app/modules/document/models/document_item.h"
#include "app/shared/enum/document_type.h"

#include <QString>

#include <vector>

namespace vantora {

namespace price_type {
inline constexpr int kNoVat = 0;
inline constexpr int kIncludedVat = 1;
inline constexpr int kNotIncludeVat = 2;
}  // namespace price_type

inline constexpr double kVatRate = 0.07;
inline constexpr double kVatDivisor = 1.07;
// The withholding choice that means "the amount typed by the user".
inline constexpr double kTypedWithholding = -1;

double roundByCents(double value);
double roundByFormatting(double value);

struct ExpenseFigures {
  std::vector<DocumentItem> documentItems;
  int priceType = price_type::kNoVat;
  double withholdingTaxPercent = 0;
  QString withholdingTaxAmountText;       // the form's typed amount
  double customWithholdingTaxAmount = 0;  // the edit page's typed amount
  DocumentType documentType = DocumentType::others;
};

struct VatSums {
  double totalWithVAT = 0;
  double totalWithoutVAT = 0;
  double vatCalTotal = 0;
};

struct VatHistorySums {
  double totalVat = 0;
  double totalAmount = 0;
  double totalWithVAT = 0;
  double totalWithOutVAT = 0;
};

class ExpenseArithmetic {
 public:
  explicit ExpenseArithmetic(const ExpenseFigures& figures) : f_(figures) {}

  // Form family: the lines as typed.
  VatSums calTotalAmountWithVAT() const;
  double getTotalAmountWithVAT() const;
  double getTotalAmountWithoutVAT() const;
  double calTotalBeforeVAT() const;
  double calVATTotal() const;
  // The VAT the create and edit bodies carry: 0 for NO_VAT.
  double documentVatAmount() const;
  double calculateTotalAmount() const;
  double calculateTax() const;
  // The withholding tax used when saving: the typed amount for -1, else calculateTax().
  double withholdingTaxUsed() const;
  // The amount payable (what calculateFinalAmount writes to finalAmount).
  double calculateFinalAmount() const;
  double calculateIncludeTaxAllType(double total, double divisor) const;
  double calculateIncludeTax(double total, double divisor) const;
  // The line's value before tax: total less its contained VAT (divisor 1.07 for a 7 % line), by cents.
  double netLineValue(const DocumentItem& line) const;

  // History family: the lines of a saved document, whose total is the stored net value.
  VatHistorySums calTotalAmountWithVATOnHistory() const;
  double getTotalAmountWithVATOnHistory() const;
  double calVATTotalOnHistory() const;
  double calculateTotalAmountOnHistory() const;
  double calculateTaxOnHistory() const;
  double netAmount() const { return calculateTotalAmountOnHistory() - calculateTaxOnHistory(); }

  // Edit family: quantity × unitPrice in place of total.
  VatSums calTotalAmountWithVATonEdit() const;
  double getTotalAmountWithVATOnEdit() const;
  double calVATTotalOnEdit() const;
  double calculateTotalAmountOnEdit() const;

  QString getPriceType() const;  // std::invalid_argument outside 0..2

 private:
  const ExpenseFigures& f_;
};

// The line divisor: 1.07 only for a line whose rate is exactly 7.
double lineDivisor(const DocumentItem& line);
QString priceTypeCode(int priceType);  // std::invalid_argument outside 0..2
int priceTypeToNumber(const QString& text);
double convertFormatPriceNumber(double value);  // by cents
QString convertFormatPrice(double value);       // by cents, then "#,##0.00"
double parsePrice(const QString& text);         // "," removed, 0 when no number, by formatting
// The typed amount as a decimal: 0 when empty or not a number.
double typedAmount(const QString& text);
// Whether the typed withholding amount may take this text: digits, at most one point, two decimals.
bool acceptsTypedWithholding(const QString& text);
// The typed amount held to the document total: above it, the text becomes the total in its shortest form
// with at least one decimal (157 -> "157.0") and the value the total; otherwise the text stays.
struct TypedWithholding {
  QString text;
  double value = 0;
  bool clamped = false;
};
TypedWithholding clampTypedWithholding(const QString& text, double documentTotal);

}  // namespace vantora

namespace vantora {

// The "value" a VAT sale line is sent with: under INCLUDED_VAT a VAT line goes without the VAT it holds;
// otherwise the line total. By cents either way; a 0 % line is never reduced.
double sentVatValue(double total, double vatRate, int priceType);
// The receipt number of a tax invoice: its first "IT" becomes "RE" (IT6700012 -> RE6700012).
QString receiptNumber(const QString& invoiceNumber);

}  // namespace vantora
