/*
 * Narrows a shop's payment methods to those a bill can be paid with, and picks the name, icon and
 * title of a single method. Which method it is gets decided by comparing lower-cased names, not
 * ids. The lookups differ in one point: paymentMethodName() falls back to the Thai name, and the
 * voucher test and the title build on it, while the icon and the cash test read the English name
 * alone. No state is kept between calls.
 */
#include "app/shared/services/payment_offer.h"

#include "app/shared/repositories/payment_repository.h"
#include "l10n/localizations.h"

#include <QLocale>

#include <algorithm>

namespace vantora {

namespace {

QString lowerEnglish(const PaymentMethod& method) { return method.nameEn().value_or(QString()).toLower(); }

}  // namespace

std::vector<PaymentMethod> offeredPaymentMethods(const std::vector<PaymentMethod>& selectable,
                                                 const std::vector<PaymentMethodStatus>& shopList,
                                                 const QString& enabledList) {
  // Ids that pass both conditions of the shop's side. A duplicate in shopList adds its id twice
  // here but cannot double an offer, because the loop below walks selectable.
  std::vector<qint64> enabled;
  for (const PaymentMethodStatus& entry : shopList)
    if (entry.isActive() && isPaymentMethodEnabledIn(enabledList, entry.paymentTypeId()))
      enabled.push_back(entry.paymentTypeId());
  std::vector<PaymentMethod> offered;
  for (const PaymentMethod& method : selectable) {
    if (method.status() != QLatin1String("active")) continue;
    if (std::find(enabled.begin(), enabled.end(), method.id()) != enabled.end()) offered.push_back(method);
  }
  return offered;
}

QString paymentMethodName(const PaymentMethod& method) {
  // An English name that is present but empty is returned as it is; the Thai one steps in only
  // when there is none.
  if (const auto en = method.nameEn()) return *en;
  return method.nameTh().value_or(QString());
}

bool isVoucherPaymentMethod(const PaymentMethod& method) {
  return paymentMethodName(method).toLower() == QLatin1String("kestrel pay");
}

bool isCashPaymentMethod(const PaymentMethod& method) { return lowerEnglish(method) == QLatin1String("cash"); }

QString paymentMethodIcon(const PaymentMethod& method) {
  const QString name = lowerEnglish(method);
  // An unmatched name, a missing English one included, ends at the cash picture.
  const QString file = name == QLatin1String("kestrel pay") ? QStringLiteral("payment_kestrel_pay_icon")
                       : name == QLatin1String("transfer")  ? QStringLiteral("payment_transfer_ic")
                                                            : QStringLiteral("payment_cash_ic");
  return QStringLiteral("qrc:/Vantora/assets/images/") + file + QStringLiteral(".svg");
}

PaymentMethodTitle paymentMethodTitle(const PaymentMethod& method) {
  const QString name = paymentMethodName(method).toLower();
  using Text = QString (AppLocalizations::*)() const;
  auto inEach = [](Text text) -> PaymentMethodTitle {
    // Loads the texts of the given language instead of the current one, so one call fills all
    // three titles.
    auto in = [text](const char* code) { return (AppLocalizationsDelegate::load(QLocale(QString::fromLatin1(code))).*text)(); };
    return {in("th"), in("en"), in("my")};
  };
  if (name == QLatin1String("cash")) return inEach(&AppLocalizations::txtPaymentMethodCash);
  if (name == QLatin1String("kestrel pay")) return inEach(&AppLocalizations::txtPaymentMethodKestrelPay);
  if (name == QLatin1String("transfer")) return inEach(&AppLocalizations::txtPaymentMethodTransfer);
  const QString thai = method.nameTh().value_or(QString());
  return {thai, thai, thai};
}

}  // namespace vantora
