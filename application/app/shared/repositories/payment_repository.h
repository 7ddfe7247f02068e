#pragma once
// The payment methods that the cashier switched on at this computer, per signed-in shop account: their ids
// in decimal joined by ";" under "enabledList" in the account's hashed container. The list is read once,
// during preparation, and then kept in memory. An id is on only when it equals a whole element of the list.
#include "app/shared/repositories/scoped_repository.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>

namespace vantora {

// The one rule for reading an enabled list: "1;12" switches on 1 and 12, never 2; empty elements count for
// nothing. Every screen that reads the list goes through this.
bool isPaymentMethodEnabledIn(const QString& enabledList, qint64 paymentTypeId);

class PaymentRepository : public ScopedRepository<PaymentRepository> {
 public:
  static constexpr char kCurrentIdKey[] = "currentPaymentId";
  static constexpr char kEnabledList[] = "enabledList";
  static constexpr char kSeparator = ';';

  static const ScopedRepositoryKind& kind();

  // instance(scopeId) gives the cached one. This gives a NEW instance (outside the cache, preparing) for a
  // non-empty stored current id, else null; each call another one.
  static std::shared_ptr<PaymentRepository> getCurrentRepository();
  // Waits for readiness, writes the scope id as the current one and waits until it is on disk.
  QCoro::Task<> setAsCurrentRepository();

  // The stored list as this instance holds it; the empty text while preparing or when none is on.
  const QString& enabledList() const { return enabledList_; }
  bool isPaymentMethodEnabled(qint64 paymentTypeId) const {
    return isPaymentMethodEnabledIn(enabledList_, paymentTypeId);
  }
  // Waits for readiness; writes the whole list (and waits for the write) and notifies listeners only when
  // the id's state actually changes.
  QCoro::Task<> setPaymentMethodEnabled(qint64 paymentTypeId, bool enabled);

 protected:
  QCoro::Task<> prepareStores() override;

 private:
  friend class ScopedRepository<PaymentRepository>;
  explicit PaymentRepository(const QString& scopeId) : ScopedRepository(scopeId) {}

  // The stored list when it is a text, else none.
  std::optional<QString> storedList() const;

  QString enabledList_;
};

}  // namespace vantora
