#pragma once
// The values of the withholding-tax certificate's form fields: the tax ids in groups, the amounts in the
// form's money form, the withholding cut to tenths and in Thai words, and the date's words.
#include "app/modules/document/models/expense_models.h"
#include "app/modules/user/models/branch.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace vantora {

class WithholdingCertificate {
 public:
  // The amount in Thai words: "ศูนย์บาทถ้วน" for 0, "...บาทถ้วน" or "...บาท...สตางค์". Millions are read
  // recursively, so that any whole number of baht has its words.
  static QString convertNumberToThaiBahtText(double amount);
  // A blank after the 1st, 5th, 10th and 12th character, where the text reaches them.
  static QString formatTaxId(const QString& text);
  // "#,##0.00" with the point written as three blanks and a point: "1,234   .50".
  static QString money(double amount);
  // Cut down to whole tenths of a baht: 123.45 gives 123.4.
  static double cutToTenths(double amount);
  // The fields in filling order with their texts.
  using Fields = std::vector<std::pair<QString, QString>>;
  static Fields fieldValues(const ExpenseHistoryData& record, const std::optional<Branch>& branch);
};

}  // namespace vantora
