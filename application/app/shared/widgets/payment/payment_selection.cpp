#include "app/shared/widgets/payment/payment_selection.h"

#include "app/core/money.h"
#include "app/shared/services/payment_offer.h"

namespace vantora {

namespace {

std::vector<PaymentSplitMethod> splitMethods(const std::vector<PaymentMethod>& methods,
                                             const std::vector<QString>& reasons) {
  std::vector<PaymentSplitMethod> out;
  for (std::size_t i = 0; i < methods.size(); ++i)
    out.push_back({methods[i].id(), paymentMethodName(methods[i]), i < reasons.size() ? reasons[i] : QString()});
  return out;
}

}  // namespace

PaymentSelection::PaymentSelection(std::vector<PaymentMethod> methods, std::vector<QString> lockReasons,
                                   Satang billTotal, bool roundedTotal, QString language, bool landscape,
                                   QObject* parent)
    : QObject(parent), methods_(std::move(methods)), split_(splitMethods(methods_, lockReasons), billTotal, roundedTotal),
      language_(std::move(language)), landscape_(landscape) {}

QString PaymentSelection::tr3(const QString& thai, const QString& english, const QString& myanmar) const {
  if (language_ == QLatin1String("en")) return english;
  if (language_ == QLatin1String("my")) return myanmar.isEmpty() ? english : myanmar;
  return thai;
}

std::vector<PaymentMethod> PaymentSelection::selectedMethods() const {
  std::vector<PaymentMethod> out;
  for (int i : split_.tickOrder()) out.push_back(methods_.at(static_cast<std::size_t>(i)));
  return out;
}

QVariantList PaymentSelection::rows() const {
  QVariantList rows;
  const QString paidWord = tr3(QStringLiteral("ชำระแล้ว"), QStringLiteral("Paid"), QStringLiteral("ပေးချေပြီး"));
  const QString baht = tr3(QStringLiteral("บาท"), QStringLiteral("Baht"), QStringLiteral("ဘတ်"));
  for (int i = 0; i < static_cast<int>(methods_.size()); ++i) {
    const PaymentMethod& method = methods_.at(static_cast<std::size_t>(i));
    const PaymentMethodTitle t = paymentMethodTitle(method);
    const QString reason = split_.offered().at(static_cast<std::size_t>(i)).lockReason;
    QVariantMap row;
    row.insert(QStringLiteral("index"), i);
    row.insert(QStringLiteral("id"), method.id());
    row.insert(QStringLiteral("title"), tr3(t.thai, t.english, t.myanmar));
    row.insert(QStringLiteral("icon"), paymentMethodIcon(method));
    row.insert(QStringLiteral("locked"), !reason.isEmpty());
    row.insert(QStringLiteral("lockReason"), reason);
    row.insert(QStringLiteral("ticked"), split_.isTicked(i));
    row.insert(QStringLiteral("paid"), split_.isPaid(i));
    row.insert(QStringLiteral("paidText"), split_.isPaid(i) ? paidWord + QLatin1Char(' ') + PaymentSplit::formatAmount(split_.amount(i)) +
                                                                  QLatin1Char(' ') + baht
                                                            : QString());
    row.insert(QStringLiteral("fieldText"), split_.fieldText(i));
    row.insert(QStringLiteral("cash"), isCashPaymentMethod(method));
    rows.append(row);
  }
  return rows;
}

QString PaymentSelection::title() const {
  return tr3(QStringLiteral("เลือกวิธีจ่ายเงิน"), QStringLiteral("Select payment method"),
             QStringLiteral("ငွေပေးချေမှုနည်းလမ်းကို ရွေးပါ"));
}

QString PaymentSelection::confirmLabel() const {
  return split_.confirmLabel(tr3(QStringLiteral("ยืนยันจ่ายเงิน"), QStringLiteral("Confirm payment"),
                                 QStringLiteral("ငွေပေးချေမှုကို အတည်ပြုပါ")),
                             tr3(QStringLiteral("บาท"), QStringLiteral("Baht"), QStringLiteral("ဘတ်")));
}

QString PaymentSelection::orLabel() const { return tr3(QStringLiteral("หรือ"), QStringLiteral("or"), QStringLiteral("သို့မဟုတ်")); }

QString PaymentSelection::skipLabel() const {
  return tr3(QStringLiteral("ข้ามการจ่ายเงิน"), QStringLiteral("Skip payment"), QStringLiteral("ငွေပေးချေမှုကို ကျော်ပါ"));
}

void PaymentSelection::setBusy(bool busy) {
  if (busy_ == busy) return;
  busy_ = busy;
  emit changed();
}

void PaymentSelection::setCashDrawerBalance(std::optional<double> balance) {
  balance_ = balance;
  emit changed();
}

void PaymentSelection::setPaid(const std::map<qint64, double>& paid) {
  std::map<std::int64_t, Satang> satang;
  for (const auto& [id, amount] : paid) satang[id] = roundScaled(amount, 2);
  split_.setPaid(std::move(satang));
  emit changed();
}

void PaymentSelection::toggle(int index) {
  if (busy_ || index < 0 || index >= static_cast<int>(methods_.size())) return;
  split_.setTicked(index, !split_.isTicked(index));
  emit changed();
}

void PaymentSelection::typeAmount(int index, const QString& text) {
  if (busy_ || index < 0 || index >= static_cast<int>(methods_.size())) return;
  if (text == split_.fieldText(index)) return;
  split_.typeAmount(index, text);
  emit changed();
}

void PaymentSelection::step(int index, bool plus) {
  if (busy_ || index < 0 || index >= static_cast<int>(methods_.size())) return;
  split_.stepAmount(index, plus);
  emit changed();
}

void PaymentSelection::setFocused(int index) {
  split_.setFocusedIndex(index < 0 ? std::nullopt : std::optional<int>(index));
}

void PaymentSelection::confirm() {
  if (busy_ || !submitEnabled()) return;
  emit confirmRequested();
}

void PaymentSelection::skip() {
  if (busy_) return;
  emit skipRequested();
}

void PaymentSelection::finish() { emit finished(); }

}  // namespace vantora
