#include "app/shared/repositories/payment_repository.h"

#include "app/shared/repositories/key_value_container.h"

#include <QStringList>
#include <nlohmann/json.hpp>

namespace vantora {

bool isPaymentMethodEnabledIn(const QString& enabledList, qint64 paymentTypeId) {
  const QString id = QString::number(paymentTypeId);
  const auto elements = enabledList.split(QLatin1Char(PaymentRepository::kSeparator), Qt::SkipEmptyParts);
  return elements.contains(id);
}

const ScopedRepositoryKind& PaymentRepository::kind() {
  static const ScopedRepositoryKind k{QStringLiteral("payment_"), QString::fromLatin1(kCurrentIdKey),
                                      /*notifyOnContainerChange=*/false,
                                      ScopedRepositoryKind::ReadyNotification::AfterReady,
                                      ScopedRepositoryKind::Equality::ScopeId};
  return k;
}

std::shared_ptr<PaymentRepository> PaymentRepository::getCurrentRepository() { return freshCurrentRepository(); }

QCoro::Task<> PaymentRepository::setAsCurrentRepository() { return writeCurrentIdWhenReady(true); }

std::optional<QString> PaymentRepository::storedList() const {
  if (!storage()) return std::nullopt;
  const auto value = storage()->read(QString::fromLatin1(kEnabledList));
  if (!value || !value->is_string()) return std::nullopt;
  return QString::fromStdString(value->get<std::string>());
}

QCoro::Task<> PaymentRepository::prepareStores() {
  enabledList_.clear();
  if (auto list = storedList()) enabledList_ = *list;
  co_return;
}

QCoro::Task<> PaymentRepository::setPaymentMethodEnabled(qint64 paymentTypeId, bool enabled) {
  auto self = shared_from_this();
  co_await waitUntilReady();
  if (!storage()) co_return;  // the container never opened

  // Start from what is stored now, not from what this instance read at preparation: another instance
  // (getCurrentRepository hands out a new one each time) may have written since, and writing our old copy
  // back whole would switch its methods off again.
  if (auto list = storedList()) enabledList_ = *list;

  const QString id = QString::number(paymentTypeId);
  const bool isOn = isPaymentMethodEnabledIn(enabledList_, paymentTypeId);
  if (enabled == isOn) co_return;

  if (enabled) {
    if (!enabledList_.isEmpty()) enabledList_ += QLatin1Char(kSeparator);
    enabledList_ += id;
  } else {
    QStringList remaining = enabledList_.split(QLatin1Char(kSeparator), Qt::SkipEmptyParts);
    remaining.removeAll(id);
    enabledList_ = remaining.join(QLatin1Char(kSeparator));
  }
  co_await storage()->write(QString::fromLatin1(kEnabledList), Json(enabledList_.toStdString()));
  notifyListeners();
}

}  // namespace vantora
