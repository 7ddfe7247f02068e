#pragma once
// The day's bill page as the deletion screen reads it: its own records, apart from the bill models, read
// with the platform's loose number rules (an integer from any number, truncated; a real from a number or
// a text holding one). A bill without its "id" or "customer" object does not read, nor does the page.
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

#include "app/core/json_type.h"

namespace vantora::advance_delete {

enum class TransactionType { BUY, SELL, unknown };
enum class WeightType { MANUAL, ONE_TIME, IN_OUT, unknown };
TransactionType transactionTypeOf(const QString& text);
WeightType weightTypeOf(const QString& text);

struct Sort {
  bool sorted = false, unsorted = false, empty = false;
};
struct Pageable {
  Sort sort;
  qint64 pageNumber = 0, pageSize = 0, offset = 0;
  bool paged = false, unpaged = false;
};

struct Customer {
  std::optional<qint64> id, appUserId;
  QString name;
  std::optional<QString> address, tel, tax, grade;
};

struct WeighingItemResponse {
  qint64 id = 0;
  qint64 materialId = 0;
  QString materialName, materialImage;
  double price = 0.0;
  QString deductName;
  double deductVolume = 0.0;
  std::optional<double> weighingIn;
  std::optional<QString> weighingInImage;
  std::optional<qint64> weighingInAt;
  std::optional<double> weighingOut;
  std::optional<QString> weighingOutImage;
  std::optional<qint64> weighingOutAt, createdAt;
  QString materialUnit;
  std::optional<double> pricePerMaterialUnit;
  QString inputType;
  bool isActive = false;
  std::optional<double> sumPriceItem;
  std::optional<bool> isPackProduct;
  std::vector<qint64> packProductIds;
  bool hasTaxDocument = false;
};

struct WeighingResponse {
  qint64 id = 0;
  QString code, type, weightType;
  std::optional<QString> carNumber;
  std::optional<qint64> createdAt, updatedAt;
  QString date;
  Customer customer;
  QString customerDetail, status;
  std::optional<double> sumPrice;
  QString staff;
  std::optional<QString> comment;
  std::optional<qint64> paymentTypeId;
  std::optional<QString> paymentCode, refNum;
  std::shared_ptr<const Json> paymentList;  // the list as received
  std::optional<double> netPrice, amount;
  std::optional<qint64> createPaymentAt;
  std::optional<bool> roundOff;
  bool success = false;
  std::optional<QString> staffSignature, customerSignature;
  std::optional<qint64> truckId;
  std::optional<QString> truckNumber;
  std::optional<qint64> branchId;
  std::vector<WeighingItemResponse> weighingItemResponseList;

  // A paid bill: one with a payment type or a payment code.
  bool isPaid() const { return paymentTypeId.has_value() || paymentCode.has_value(); }
};

struct DayGroup {
  QString date;
  std::vector<WeighingResponse> weighingResponseList;
};

struct TransactionData {
  std::vector<DayGroup> content;
  Pageable pageable;
  bool last = false;
  qint64 totalElements = 0, totalPages = 0;
  Sort sort;
  qint64 numberOfElements = 0;
  bool first = false;
  qint64 size = 0, number = 0;
  bool empty = false;
};

struct TransactionListResponseModel {
  TransactionData data;
  QString message;

  // Raises JsonFormatError when the body does not read.
  static TransactionListResponseModel fromJson(const Json& body);
  // The same keys in the same order, nested records through their own writers.
  Json toJson() const;
};

}  // namespace vantora::advance_delete
