#pragma once
// What the weighing calls answer besides bills: the QC state of a bill, the held-bill codes and the
// activities a bill can join. Writing a model gives its keys in reading order, absent values as null.
#include "app/core/json.h"

#include <QList>
#include <QString>

#include <optional>

namespace vantora {

// The QC state of one bill line; the QC screen changes it after reading.
struct WeighingItemResponse {
  std::optional<qint64> id;
  std::optional<QString> deductName;
  std::optional<double> deductVolume;  // any number
  std::optional<bool> isActive;
  std::optional<QString> qcStatus;
  std::optional<QString> qcRequestBy;
  std::optional<QString> qcRequestReason;
  std::optional<QString> qcResultStatus;
  std::optional<QString> qcComment;
  std::optional<QString> inspector;
  std::optional<QList<QString>> qcImageUrls;  // each element as text

  static WeighingItemResponse fromJson(const Json& json);  // raises JsonFormatError
  Json toJson() const;
  bool operator==(const WeighingItemResponse&) const = default;
};

struct QcWeighingData {
  std::optional<qint64> id;
  std::optional<QString> code;
  std::optional<QString> type;
  std::optional<qint64> branchId;
  std::optional<QList<WeighingItemResponse>> weighingItemResponseList;

  static QcWeighingData fromJson(const Json& json);
  Json toJson() const;
  bool operator==(const QcWeighingData&) const = default;
};

struct QcTransactionResponse {
  std::optional<QcWeighingData> data;
  std::optional<QString> message;

  static QcTransactionResponse fromJson(const Json& json);
  Json toJson() const;
  bool operator==(const QcTransactionResponse&) const = default;
};

struct HoldBillResponse {
  QList<QString> codes;  // empty when "codes" is missing

  // "totalCount", when present, must be an integer (it is not kept).
  static HoldBillResponse fromJson(const Json& json);
};

struct ActivityResultModel {
  std::optional<qint64> id;
  std::optional<QString> activityName;
  std::optional<QString> image;
  std::optional<QString> logo;

  static ActivityResultModel fromJson(const Json& json);
  Json toJson() const;
  bool operator==(const ActivityResultModel&) const = default;
};

}  // namespace vantora
