#pragma once
// The member-deposit calls of the platform API. Holds nothing between calls; each screen makes its own.
// Every call answers a Result. A failure's message() is the text the deposit screens show: the server's
// word where they show it (a 403 of a read, a 2xx that carries a "message", a refused write), else their
// own Thai text ("โหลดข้อมูลไม่สำเร็จ กรุณาลองใหม่อีกครั้ง", ...); serverMessage() is the server's own text
// whenever it sent one. The setting never fails: without it the form applies no minimum.
#include "app/core/result.h"
#include "app/modules/deposit/models/deposit_models.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace vantora {

class ApiClient;
class ITokenSource;

class IDepositService {
 public:
  static constexpr int kApprovedPageSize = 50;

  virtual ~IDepositService() = default;
  virtual QCoro::Task<Result<double>> getBalance(qint64 customerId) = 0;
  // In the server's order; a body that is not a list gives an empty list.
  virtual QCoro::Task<Result<QList<DepositTransaction>>> getPending() = 0;
  // Without a date, every day; `page` counts from 0.
  virtual QCoro::Task<Result<DepositTransactionPage>> getApproved(std::optional<QDate> date, int page = 0) = 0;
  virtual QCoro::Task<Result<QList<DepositMember>>> getMembers() = 0;
  virtual QCoro::Task<Result<DepositMember>> getMemberDetail(qint64 customerId) = 0;
  virtual QCoro::Task<DepositSetting> getSetting() = 0;
  // Only the month of `month` counts; none: all months.
  virtual QCoro::Task<Result<QList<GroupSummary>>> getGroupSummaries(std::optional<QDate> month) = 0;
  virtual QCoro::Task<Result<DepositStats>> getStats(std::optional<QDate> month) = 0;
  virtual QCoro::Task<Result<DepositTransaction>> approve(qint64 transactionId, QString passcode) = 0;
  // A note of blanks only goes as null.
  virtual QCoro::Task<Result<Done>> reject(qint64 transactionId, std::optional<QString> note) = 0;
  // `idempotencyKey` is made once per submission of the form and sent again unchanged on a retry, so that
  // the server pays a repeated request out once.
  virtual QCoro::Task<Result<DepositTransaction>> staffWithdraw(qint64 customerId, double amount, QString staffSignature,
                                                               std::optional<QString> note, QString idempotencyKey) = 0;
};

class DepositService : public IDepositService {
 public:
  DepositService(const ITokenSource& tokens, ApiClient& client);

  QCoro::Task<Result<double>> getBalance(qint64 customerId) override;
  QCoro::Task<Result<QList<DepositTransaction>>> getPending() override;
  QCoro::Task<Result<DepositTransactionPage>> getApproved(std::optional<QDate> date, int page = 0) override;
  QCoro::Task<Result<QList<DepositMember>>> getMembers() override;
  QCoro::Task<Result<DepositMember>> getMemberDetail(qint64 customerId) override;
  QCoro::Task<DepositSetting> getSetting() override;
  QCoro::Task<Result<QList<GroupSummary>>> getGroupSummaries(std::optional<QDate> month) override;
  QCoro::Task<Result<DepositStats>> getStats(std::optional<QDate> month) override;
  QCoro::Task<Result<DepositTransaction>> approve(qint64 transactionId, QString passcode) override;
  QCoro::Task<Result<Done>> reject(qint64 transactionId, std::optional<QString> note) override;
  QCoro::Task<Result<DepositTransaction>> staffWithdraw(qint64 customerId, double amount, QString staffSignature,
                                                       std::optional<QString> note, QString idempotencyKey) override;

 private:
  void authorize();

  const ITokenSource& tokens_;
  ApiClient& client_;
};

}  // namespace vantora
