#pragma once
// The records of the quality check, read from the platform's JSON and written back with the same keys in
// the same order. Each holds its normalised JSON (every key of its table present, defaults filled in);
// the getters read from it. A value of the wrong kind, or a missing required id, raises JsonTypeError.
#include "app/core/json_type.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace vantora {

class QcCustomer {
 public:
  static QcCustomer fromJson(const Json& json);  // null reads as a customer with every field null
  std::optional<qint64> id() const;
  std::optional<QString> name() const;
  const Json& toJson() const { return *json_; }

 private:
  std::shared_ptr<const Json> json_;
};

class QcWeighingItem {
 public:
  static QcWeighingItem fromJson(const Json& json);
  qint64 id() const;
  qint64 materialId() const;
  qint64 vantoMaterialId() const;
  QString materialName() const;
  QString materialImage() const;
  double price() const;
  std::optional<QString> deductName() const;
  std::optional<double> deductVolume() const;
  std::optional<double> weighingIn() const;
  std::optional<QString> weighingInImage() const;
  std::optional<double> weighingOut() const;
  std::optional<QString> qcStatus() const;
  std::optional<QString> qcRequestBy() const;
  std::optional<QString> qcRequestReason() const;
  std::optional<QString> qcResultStatus() const;
  std::optional<QString> qcComment() const;
  std::optional<QStringList> qcImageUrls() const;  // none when absent, never an empty stand-in
  const Json& toJson() const { return *json_; }

 private:
  std::shared_ptr<const Json> json_;
};

class QcWeighingResponse {
 public:
  static QcWeighingResponse fromJson(const Json& json);
  qint64 id() const;
  QString code() const;
  QString type() const;
  QString weightType() const;
  QString carNumber() const;
  std::optional<qint64> createdAt() const;
  QcCustomer customer() const;
  std::optional<QString> staff() const;
  std::optional<QString> comment() const;
  std::optional<double> netPrice() const;
  std::optional<bool> roundOff() const;
  std::optional<bool> success() const;
  std::optional<qint64> truckId() const;
  QList<QcWeighingItem> items() const;
  const Json& toJson() const { return *json_; }

 private:
  std::shared_ptr<const Json> json_;
};

class QcGroup {
 public:
  static QcGroup fromJson(const Json& json);
  QString date() const;
  QList<QcWeighingResponse> bills() const;
  const Json& toJson() const { return *json_; }

 private:
  std::shared_ptr<const Json> json_;
};

// The JSON part of a QC result.
struct QcSubmitModel {
  qint64 transactionItemId = 0;
  QString qcResultStatus;  // "APPROVE", "OBSERVE" or "REJECT"
  QString inspector = QStringLiteral("-");
  QString qcComment;
  QStringList imageUrls;   // written as [] when empty

  Json toJson() const;
};

struct TransactionItemRequest {
  std::optional<QString> deductName;
  std::optional<double> deductVolume;
  std::optional<qint64> vantoMaterialId;
  std::optional<QString> image;
  std::optional<QString> inputType;
  std::optional<double> price;
  std::optional<QString> qcStatus;
  std::optional<qint64> transactionItemId;
  std::optional<double> weight;

  Json toJson() const;
};

// The bill edit after a QC check: all sixteen keys, unset ones null.
struct TransactionRequest {
  std::optional<qint64> brandActivityId;
  std::optional<QString> carNumber;
  std::optional<QString> comment;
  std::optional<QString> customerDetail;
  std::optional<qint64> customerId;
  std::optional<QString> customerSignature;
  std::optional<double> netPrice;
  std::optional<QString> qcStatus;
  std::optional<bool> roundOff;
  std::optional<QString> staff;
  std::optional<QString> staffSignature;
  std::optional<bool> success;
  std::optional<qint64> transactionId;
  std::optional<QList<TransactionItemRequest>> transactionItemRequest;
  std::optional<qint64> truckId;
  std::optional<QString> type;

  Json toJson() const;
};

}  // namespace vantora
