#pragma once
// The member-deposit records the server hands out. Values, read once from the server's JSON and never
// written back; `fromJson` raises JsonFormatError when a strict field has another type.
#include "app/core/json_type.h"

#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QString>

#include <optional>

namespace vantora {

// A sum of baht as the deposit screens show it: two decimals, the integer digits grouped ("1,234.50").
QString depositMoney(double value);

// One withdrawal: a member's request, an approved withdrawal or a staff withdrawal at the counter.
struct DepositTransaction {
  qint64 id = 0;
  qint64 customerId = 0;
  QString customerName = QStringLiteral("-");
  std::optional<QString> customerImg;
  std::optional<QString> type;
  std::optional<QString> source;
  double amount = 0;
  std::optional<double> balanceAfter;
  std::optional<QString> refNum;
  std::optional<QString> status;
  std::optional<QString> note;       // the member's
  std::optional<QString> staffNote;
  std::optional<QString> memberSignature;  // Base64 of a PNG
  std::optional<QString> staffSignature;   // Base64 of a PNG
  std::optional<QDateTime> createdAt;
  std::optional<QDateTime> approvedAt;

  static DepositTransaction fromJson(const Json& object);
};

// One page of approved withdrawals.
struct DepositTransactionPage {
  QList<DepositTransaction> items;
  qint64 total = 0;  // matching withdrawals over all pages
  bool hasMore = false;
};

struct DepositRecentSale {
  std::optional<QDateTime> saleDate;
  QString code = QStringLiteral("-");
  double amount = 0;

  static DepositRecentSale fromJson(const Json& object);
};

// A customer of the shop who takes part in the member system.
struct DepositMember {
  qint64 customerId = 0;
  QString customerName = QStringLiteral("-");
  std::optional<QString> customerImg;
  std::optional<QString> customerTel;
  double balance = 0;
  std::optional<QDateTime> lastActivity;
  std::optional<qint64> groupId;
  std::optional<QString> groupName;
  std::optional<QDateTime> lastSaleDate;
  std::optional<double> salesVolumeKg;
  std::optional<double> totalBuyAmount;
  std::optional<QList<DepositRecentSale>> recentSales;  // only when the server sent a list

  static DepositMember fromJson(const Json& object);
};

struct DepositSetting {
  double withdrawMinAmount = 0;  // the least a staff withdrawal may pay out
  bool enabled = false;

  static DepositSetting fromJson(const Json& object);
};

// One material line of a summary.
struct WasteItem {
  QString name = QStringLiteral("-");
  double weightKg = 0;
  double amount = 0;
  double carbonKg = 0;

  static WasteItem fromJson(const Json& object);
};

// A customer group's totals over a month.
struct GroupSummary {
  qint64 groupId = 0;
  QString groupName = QStringLiteral("-");
  qint64 memberCount = 0;
  double totalAmount = 0;
  double totalWeightKg = 0;
  double totalCarbonKg = 0;
  QList<WasteItem> wasteSummary;

  static GroupSummary fromJson(const Json& object);
};

// The member system's figures of a month.
struct DepositStats {
  qint64 totalMembers = 0;
  qint64 soldMembers = 0;
  qint64 groupCount = 0;
  double depositBalance = 0;
  double totalBuyAmount = 0;
  QList<WasteItem> wasteSummary;
  std::optional<QList<qint64>> soldCustomerIds;

  static DepositStats fromJson(const Json& object);
};

}  // namespace vantora

Q_DECLARE_METATYPE(vantora::DepositTransaction)
