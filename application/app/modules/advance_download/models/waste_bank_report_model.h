#pragma once
// The waste-bank overview of a range as the server computes it: what was bought and paid, the carbon
// saved, each material's share, the member counts and the members who sold most. Numbers may be any JSON
// number (counts are cut to whole numbers); a value of another kind fails the whole read.
#include <QList>
#include <QString>

#include <optional>

#include "app/core/json_type.h"

namespace vantora {

struct MaterialShare {
  QString name;
  double weight = 0.0;
  double percent = 0.0;
  static MaterialShare fromJson(const Json& o);
  Json toJson() const;
};

struct MemberTopSpender {
  QString appUserId;
  QString customerName;
  double totalAmount = 0.0;
  double totalNetWeight = 0.0;
  double totalReduceCarbon = 0.0;
  qint64 rank = 0;
  std::optional<qint64> transactionCount;
  static MemberTopSpender fromJson(const Json& o);
  // Leaves "transactionCount" out when it is absent.
  Json toJson() const;
};

struct WasteBankReportModel {
  double volumeWeight = 0.0;
  double totalAmount = 0.0;
  double totalReduceCarbon = 0.0;
  QList<MaterialShare> materialShares;
  qint64 totalMembers = 0;
  qint64 sellingMembers = 0;
  QList<MemberTopSpender> topSpenders;  // in the server's order

  // `data` is the answer's "data" object; raises JsonFormatError for any other shape.
  static WasteBankReportModel fromJson(const Json& data);
  Json toJson() const;
};

}  // namespace vantora
