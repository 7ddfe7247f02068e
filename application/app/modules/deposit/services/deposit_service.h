#pragma once
// The member-deposit calls of the platform API. Holds nothing between calls; each screen makes its own.
// Every failure is raised as DepositError carrying the text to show (the deposit screens catch it), except
// getSetting, which never fails.
#include "app/modules/deposit/models/deposit_models.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QList>
#include <QString>

#include <optional>
#include <stdexcept>

namespace vantora {

class ApiClient;
class ITokenSource;

class DepositError : public std::runtime_error {
 public:
  explicit DepositError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
  const QString& message() const { return message_; }

 private:
  QString message_;
};

// What a deposit screen shows for a failure: its text without any "Exception: ".
QString depositErrorMessage(const std::exception& error);

class IDepositService {
 public:
  static constexpr int kApprovedPageSize = 50;

  virtual ~IDepositService() = default;
  virtual QCoro::Task<double> getBalance(qint64 customerId) = 0;
  // In the server's order; a body that is not a list gives an empty list.
  virtual QCoro::Task<QList<DepositTransaction>> getPending() = 0;
  // Without a date, every day; `page` counts from 0.
  virtual QCoro::Task<DepositTransactionPage> getApproved(std::optional<QDate> date, int page = 0) = 0;
  virtual QCoro::Task<QList<DepositMember>> getMembers() = 0;
  virtual QCoro::Task<DepositMember> getMemberDetail(qint64 customerId) = 0;
  virtual QCoro::Task<DepositSetting> getSetting() = 0;
  // Only the month of `month` counts; none: all months.
  virtual QCoro::Task<QList<GroupSummary>> getGroupSummaries(std::optional<QDate> month) = 0;
  virtual QCoro::Task<DepositStats> getStats(std::optional<QDate> month) = 0;
  virtual QCoro::Task<DepositTransaction> approve(qint64 transactionId, QString passcode) = 0;
  // A note of blanks only goes as null.
  virtual QCoro::Task<> reject(qint64 transactionId, std::optional<QString> note) = 0;
  // `idempotencyKey` is made once per submission of the form and sent again unchanged on a retry, so that
  // the server pays a repeated request out once.
  virtual QCoro::Task<DepositTransaction> staffWithdraw(qint64 customerId, double amount, QString staffSignature,
                                                       std::optional<QString> note, QString idempotencyKey) = 0;
};

class DepositService : public IDepositService {
 public:
  DepositService(const ITokenSource& tokens, ApiClient& client);

  QCoro::Task<double> getBalance(qint64 customerId) override;
  QCoro::Task<QList<DepositTransaction>> getPending() override;
  QCoro::Task<DepositTransactionPage> getApproved(std::optional<QDate> date, int page = 0) override;
  QCoro::Task<QList<DepositMember>> getMembers() override;
  QCoro::Task<DepositMember> getMemberDetail(qint64 customerId) override;
  QCoro::Task<DepositSetting> getSetting() override;
  QCoro::Task<QList<GroupSummary>> getGroupSummaries(std::optional<QDate> month) override;
  QCoro::Task<DepositStats> getStats(std::optional<QDate> month) override;
  QCoro::Task<DepositTransaction> approve(qint64 transactionId, QString passcode) override;
  QCoro::Task<> reject(qint64 transactionId, std::optional<QString> note) override;
  QCoro::Task<DepositTransaction> staffWithdraw(qint64 customerId, double amount, QString staffSignature,
                                               std::optional<QString> note, QString idempotencyKey) override;

 private:
  void authorize();

  const ITokenSource& tokens_;
  ApiClient& client_;
};

}  // namespace vantora
