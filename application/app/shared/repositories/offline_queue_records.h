#pragma once
// The records that the offline bill queue takes and gives.
#include <QByteArray>
#include <QString>

#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "app/core/json.h"
#include "app/middleware/local_database/sql_value.h"

namespace vantora {

struct _CreatedOfflineWeighingTransactionItem {
  qint64 materialId = 0;
  QString materialName;
  qint64 vantoMaterialId = 0;
  double price = 0;
  QString deductName;
  double deductVolume = 0;
  double weighingIn = 0;
  std::optional<QByteArray> weighingInImage;
  QString inputType;
};

struct _ModifiedOfflineWeighingTransactionItem {
  qint64 id = 0;  // the line's row id
  QString deductName;
  double deductVolume = 0;
  qint64 vantoMaterialId = 0;
  qint64 materialId = 0;
  QString materialName;
  double price = 0;
  std::optional<double> weighingOut;
  std::optional<QByteArray> weighingOutImage;
  std::optional<QString> qcStatus;
  std::optional<std::vector<qint64>> packProductIds;
};

// A bill line to write with editTransaction: a new line or a change of an existing one.
class OfflineWeighingTransactionItem {
 public:
  static OfflineWeighingTransactionItem created(_CreatedOfflineWeighingTransactionItem item) { return {std::move(item)}; }
  static OfflineWeighingTransactionItem modified(_ModifiedOfflineWeighingTransactionItem item) { return {std::move(item)}; }

  bool isCreated() const { return std::holds_alternative<_CreatedOfflineWeighingTransactionItem>(item_); }
  const _CreatedOfflineWeighingTransactionItem* asCreated() const { return std::get_if<0>(&item_); }
  const _ModifiedOfflineWeighingTransactionItem* asModified() const { return std::get_if<1>(&item_); }

  // The row form. A created line belongs to `transactionId`; a modified one always writes
  // "packProductIds" (NULL without packs, so an edit without packs clears them).
  SqlFields asFields(qint64 transactionId) const;

 private:
  OfflineWeighingTransactionItem(std::variant<_CreatedOfflineWeighingTransactionItem, _ModifiedOfflineWeighingTransactionItem> item)
      : item_(std::move(item)) {}
  std::variant<_CreatedOfflineWeighingTransactionItem, _ModifiedOfflineWeighingTransactionItem> item_;
};

struct OfflineWeighingTransactionCreationResult {
  qint64 transactionId = 0;
  qint64 transactionItemId = 0;
  qint64 createdAt = 0;  // ms since 1970-01-01 UTC; also the line's "weighingInAt"
  std::vector<qint64> furtherTransactionItemIds;  // the row ids of the further lines, in their order
};

struct OfflineWeighingTransactionMofifcationResult {
  bool success = true;
  // (index of the created item in the items passed in, its new row id), in the order of the items.
  std::vector<std::pair<int, qint64>> createdItemIds;
};

// One line as read back.
class ItemOfOfflineWeighingTransactionListItem {
 public:
  explicit ItemOfOfflineWeighingTransactionListItem(SqlRow row) : row_(std::move(row)) {}

  const SqlRow& row() const { return row_; }
  qint64 id() const;
  qint64 transactionId() const;
  qint64 materialId() const;
  qint64 vantoMaterialId() const;
  QString materialName() const;
  QString deductName() const;
  QString inputType() const;
  double price() const;
  double deductVolume() const;
  std::optional<double> weighingIn() const;
  std::optional<double> weighingOut() const;
  std::optional<QString> qcStatus() const;
  std::optional<QString> qcRequestBy() const;
  std::optional<QString> qcRequestReason() const;
  // Read only when the listing asked for images.
  std::optional<QByteArray> weighingInImage() const;
  std::optional<QByteArray> weighingOutImage() const;
  // The stored JSON array of integers, or none when it is not one.
  std::optional<std::vector<qint64>> packProductIds() const;

  // "id", "materialId", "materialName", "vantoMaterialId", "price", "deductName", "deductVolume",
  // "inputType", "weighingIn", "weighingOut", "qcStatus", "qcRequestBy", "qcRequestReason",
  // "packProductIds", in this order; ids integer, amounts real, none as null.
  Json toMap() const;

 private:
  SqlRow row_;
};

// One queued bill as read back: its row and its lines in order.
class OfflineWeighingTransactionListItem {
 public:
  OfflineWeighingTransactionListItem(SqlRow row, std::vector<ItemOfOfflineWeighingTransactionListItem> weighing)
      : row_(std::move(row)), weighing_(std::move(weighing)) {}

  const SqlRow& row() const { return row_; }
  qint64 id() const;
  std::optional<qint64> uploadingStatus() const;
  QString carNumber() const;
  QString customerDetail() const;
  std::optional<qint64> customerId() const;
  QString weightType() const;
  QString type() const;
  qint64 createdAt() const;
  const std::vector<ItemOfOfflineWeighingTransactionListItem>& weighing() const { return weighing_; }

  // The bill in the shape of a server bill: "id", "customerDetail", "carNumber", "customerId", "type",
  // "createdAt" (integer ms), "weightType", "success" (true), "weighingItemResponseList".
  Json toMap() const;

 private:
  SqlRow row_;
  std::vector<ItemOfOfflineWeighingTransactionListItem> weighing_;
};

// Local day ("yyyy-MM-dd") -> its bills, days in the order of their first bill.
using OfflineTransactionsByDate = std::vector<std::pair<QString, std::vector<OfflineWeighingTransactionListItem>>>;

}  // namespace vantora
