#pragma once
// The expense bodies sent to the platform and the expense documents read back from its history.
#include "app/core/json_type.h"
#include "app/modules/document/models/document_item.h"

#include <QList>
#include <QString>

#include <optional>

namespace vantora {

// A JSON number held as it came: whole or real.
struct JsonNumber {
  double value = 0;
  bool whole = false;
  Json toJson() const;
};

// One line of the create body.
struct ExpenseItem {
  double amount = 0;
  std::optional<qint64> costCategoryId;
  bool isAsset = false;
  QString name;
  std::optional<QString> note;
  std::optional<qint64> productGroupId;
  double unitPriceByUser = 0;
  double value = 0;
  double vatRate = 0;
  std::optional<qint64> weighingTransactionItemId;
  Json toJson() const;
};

// POST "/kivra/expenseDocument".
struct DocumentExpenseRequestModel {
  QList<Asset> asset;
  qint64 customerId = 0;
  QString documentDate;
  QString documentId;
  QList<ExpenseItem> expenseItem;
  QString type;
  QString uploadFilePath;
  double vatAmount = 0;
  QString vatType;
  double withHoldingTaxAmount = 0;
  double withHoldingTaxPercent = 0;
  QString cashierName;
  Json toJsonCreate() const;  // the body sent
  Json toJson() const;        // "asset" first
};

// PUT "/kivra/expenseDocument": the header of an existing document.
struct DocumentExpenseEditModel {
  qint64 customerId = 0;
  QString customerName;
  QString documentId;
  std::optional<qint64> id;
  QString uploadFilePath;
  double vatAmount = 0;
  QString vatType;
  double withHoldingTaxAmount = 0;
  double withHoldingTaxPercent = 0;
  Json toJsonCreate() const;  // "id" first
  Json toJson() const;
};

// Strict readers: a missing key or a value of another type raises JsonFormatError for every field that
// may not be null, so that one bad document empties the day.
struct ExpenseHistoryItem {
  qint64 id = 0;
  QString name;
  JsonNumber amount;
  JsonNumber unitPriceByUser;
  JsonNumber value;
  JsonNumber vatRate;
  std::optional<qint64> costCategoryId;
  std::optional<qint64> productGroupId;
  QString note;
  bool isAsset = false;
  static ExpenseHistoryItem fromJson(const Json& object);
  Json toJson() const;
};

struct ExpenseHistoryData {
  qint64 id = 0;
  QString type;
  QString documentDate;
  QString documentId;
  std::optional<qint64> customerId;
  std::optional<QString> customerName;
  std::optional<QString> customerAddress;
  std::optional<QString> customerTax;
  QString vatType;
  JsonNumber itemsVat;
  JsonNumber itemsNoVat;
  JsonNumber totalValueBeforeVat;
  JsonNumber vatAmount;
  JsonNumber totalAmount;
  JsonNumber withHoldingTaxPercent;
  JsonNumber withHoldingTaxAmount;
  JsonNumber payAmount;
  bool isAsset = false;
  QString uploadFilePath;
  QList<ExpenseHistoryItem> expenseItem;
  static ExpenseHistoryData fromJson(const Json& object);
  Json toJson() const;
};

}  // namespace vantora
