#pragma once
// The small answers of the document service: a document number, a cost category, a scanned receipt.
#include "app/core/json_type.h"

#include <QList>
#include <QString>

#include <optional>

namespace vantora {

struct DocumentNumberResultModel {
  std::optional<QString> documentId;  // "-" when the request failed without a usable answer
  std::optional<QString> message;
  std::optional<qint64> vatRate;
  static DocumentNumberResultModel fromJson(const Json& object);  // JsonFormatError on a wrong type
  static DocumentNumberResultModel failed() { return {QStringLiteral("-"), std::nullopt, std::nullopt}; }
  Json toJson() const;
};

struct DocumentCostResultModel {
  std::optional<qint64> id;
  std::optional<QString> name;
  std::optional<QString> groupType;
  static DocumentCostResultModel fromJson(const Json& object);
  Json toJson() const;
};

struct ScanReceiptItem {
  QString name;
  double quantity = 0;
  double unitPrice = 0;
  bool hasVat = false;
  static ScanReceiptItem fromJson(const Json& object);
};

// Lenient: it reads whatever the scan sent, never fails.
struct ScanReceiptResult {
  bool validDocument = false;
  std::optional<QString> documentDate;
  std::optional<QString> documentNumber;
  bool taxInvoice = false;
  bool vatInclusive = false;
  double totalAmount = 0;
  std::optional<qint64> expenseTypeId;
  QList<ScanReceiptItem> items;
  static ScanReceiptResult fromJson(const Json& object);
};

}  // namespace vantora
