#pragma once
// The stock records the platform sends: the stock of one material, the stock history, the pack history and
// the pack detail of one material. Fields are read strictly (a member of the wrong JSON kind raises
// JsonFormatError, so a loader drops the whole record) unless a field names a lenient reading.
#include "app/core/json_type.h"

#include <QList>
#include <QString>

#include <optional>

namespace vantora {

namespace inventory_read {
// Pack quantities: a real as it is, an integer as a real, a text parsed as a decimal (none when it does not
// parse), anything else none.
std::optional<double> packNumber(const Json& object, const char* key);
// Stock volume: a number as a real, a text parsed as a decimal, 0 for anything else or nothing.
double stockVolume(const Json& object, const char* key);
// History weight: a number as a real, 0 for anything else.
double historyWeight(const Json& object, const char* key);
}  // namespace inventory_read

// The stock of one material; an error answer carries only `message`.
struct InventoryResultModel {
  std::optional<qint64> productId;
  std::optional<QString> productName;
  std::optional<QString> message;
  std::optional<QString> productImage;
  std::optional<double> volume;  // always set once read
  // Whole numbers are taken too ("price": 12): a stock record must not be lost over how its cost is written.
  std::optional<double> price;
  std::optional<double> value;

  static InventoryResultModel fromJson(const Json& object);
  Json toJson() const;  // productId, productName, productImage, volume, message, price, value
};

struct Products {  // one material line of a history bill
  std::optional<QString> productImage;
  std::optional<QString> productName;
  double weight = 0;

  static Products fromJson(const Json& object);
  Json toJson() const;
};

// One stock bill of the history (either side of a movement).
struct OutTransaction {
  std::optional<qint64> id;
  std::optional<QString> code;
  std::optional<QString> type;
  std::optional<QString> comment;
  std::optional<QList<Products>> products;

  static OutTransaction fromJson(const Json& object);
  Json toJson() const;
};

// A loss (OUT only) or a transform (OUT and IN).
struct Transactions {
  std::optional<OutTransaction> outTransaction;
  std::optional<OutTransaction> inTransaction;

  static Transactions fromJson(const Json& object);
  Json toJson() const;
};

struct InventoryHistoryResultModel {  // one day
  std::optional<QString> date;  // yyyy-MM-dd
  std::optional<QList<Transactions>> transactions;

  static InventoryHistoryResultModel fromJson(const Json& object);
  Json toJson() const;
};

// The pack summary of one material. The default one (empty name, weight 0) stands for no material chosen.
struct ProductsPack {
  std::optional<QString> name = QString();
  std::optional<QString> imageUrl;
  std::optional<QString> type;
  std::optional<double> quantity;
  std::optional<double> weight = 0.0;
  std::optional<QString> unit;
  std::optional<qint64> id;

  static ProductsPack fromJson(const Json& object);
  Json toJson() const;  // name, imageUrl, type, quantity, weight, unit, id
};

struct InventoryPackResultModel {  // one category of the pack history
  std::optional<QString> category;
  std::optional<QList<ProductsPack>> products;

  static InventoryPackResultModel fromJson(const Json& object);
  Json toJson() const;
};

// One pack of a material.
struct PackProductDetailResponses {
  std::optional<qint64> id;
  std::optional<QString> type;
  std::optional<double> volume;
  std::optional<QString> status;  // "ACTIVE" or "PENDING", any case
  std::optional<QString> image;
  std::optional<QString> remark;
  std::optional<qint64> createdAt;  // ms since 1970 UTC
  bool isChecked = false;           // a picker's tick; never read or written

  static PackProductDetailResponses fromJson(const Json& object);
  Json toJson() const;  // id, type, volume, status, image, remark, createdAt
  // An independent copy through the JSON form: every field kept, the tick cleared.
  PackProductDetailResponses copied() const;
};

// The pack detail of one material; without `totalVolume` the material has no pack data.
struct InventoryPackDetailResultModel {
  std::optional<qint64> productId;
  std::optional<double> totalVolume;
  std::optional<double> subVolume;
  std::optional<double> packVolume;
  std::optional<double> packCount;
  std::optional<QString> message;
  std::optional<QList<PackProductDetailResponses>> packProductDetailResponses;

  static InventoryPackDetailResultModel fromJson(const Json& object);
  // productId, totalVolume, subVolume, packVolume, packCount, message, then the packs only when present.
  Json toJson() const;
};

}  // namespace vantora
