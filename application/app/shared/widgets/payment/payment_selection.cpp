/*
 * Presents payment methods and the split of one bill between them as rows and labels for a view,
 * and takes the view's input back. Ticks, amounts and paid parts live in split_; this object adds
 * the language, the busy flag and the signals. Input is checked, handed to split_ and followed by
 * changed(), on which the view can read rows() again. While busy_ is set, input that would alter
 * the split, confirm or skip is ignored. Confirming and skipping only emit a request, and the
 * listener does the rest.
 */
#include "app/shared/widgets/payment/payment_selection.h"

#include "app/core/money.h"
#include "app/shared/services/payment_offer.h"
#include "l10n/localizations.h"

#include <QLocale>

namespace vantora {

namespace {

// Pairs methods and lock reasons by position. Where `reasons` is shorter, the remaining methods
// get an empty reason, which rows() shows as not locked.
std::vector<PaymentSplitMethod> splitMethods(const std::vector<PaymentMethod>& methods,
                                             const std::vector<QString>& reasons) {
  std::vector<PaymentSplitMethod> out;
  for (std::size_t i = 0; i < methods.size(); ++i)
    out.push_back({methods[i].id(), paymentMethodName(methods[i]), i < reasons.size() ? reasons[i] : QString()});
  return out;
}

}  // namespace

// split_ is built from the member methods_, because the parameter has already been moved from.
// This relies on methods_ being declared before split_ in the class.
PaymentSelection::PaymentSelection(std::vector<PaymentMethod> methods, std::vector<QString> lockReasons,
                                   Satang billTotal, bool roundedTotal, QString language, bool landscape,
                                   QObject* parent)
    : QObject(parent), methods_(std::move(methods)), split_(splitMethods(methods_, lockReasons), billTotal, roundedTotal),
      language_(std::move(language)), landscape_(landscape) {}

const AppLocalizations& PaymentSelection::texts() const {
  return AppLocalizationsDelegate::load(QLocale(AppLocalizationsDelegate::resolve(language_)));
}

// Follows the tick order kept by split_, not the order of the list.
std::vector<PaymentMethod> PaymentSelection::selectedMethods() const {
  std::vector<PaymentMethod> out;
  for (int i : split_.tickOrder()) out.push_back(methods_.at(static_cast<std::size_t>(i)));
  return out;
}

// Builds the whole list anew on each call. "index" is the position in methods_, the number that
// toggle(), typeAmount() and step() expect back.
QVariantList PaymentSelection::rows() const {
  QVariantList rows;
  const QString paidWord = texts().txtPaymentPaidWord();
  const QString baht = texts().txtBaht();
  for (int i = 0; i < static_cast<int>(methods_.size()); ++i) {
    const PaymentMethod& method = methods_.at(static_cast<std::size_t>(i));
    const PaymentMethodTitle t = paymentMethodTitle(method);
    const QString reason = split_.offered().at(static_cast<std::size_t>(i)).lockReason;
    QVariantMap row;
    row.insert(QStringLiteral("index"), i);
    row.insert(QStringLiteral("id"), method.id());
    const QString language = AppLocalizationsDelegate::resolve(language_);
    // Thai is the fallback for a resolved language other than "en" and "my".
    row.insert(QStringLiteral("title"), language == QLatin1String("en") ? t.english : language == QLatin1String("my") ? t.myanmar : t.thai);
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

QString PaymentSelection::title() const { return texts().txtPaymentSelectTitle(); }

QString PaymentSelection::confirmLabel() const {
  return split_.confirmLabel(texts().txtPaymentConfirmWord(), texts().txtBaht());
}

QString PaymentSelection::orLabel() const { return texts().txtPaymentOr(); }

QString PaymentSelection::skipLabel() const { return texts().txtPaymentSkip(); }

void PaymentSelection::setBusy(bool busy) {
  if (busy_ == busy) return;
  busy_ = busy;
  emit changed();
}

// Emits changed() on each call, even for an equal balance, unlike setBusy().
void PaymentSelection::setCashDrawerBalance(std::optional<double> balance) {
  balance_ = balance;
  emit changed();
}

// Replaces the paid amounts as a whole. They arrive as doubles and are rounded to Satang here,
// before split_ sees them.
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
  // A field that writes back the text it was just given ends here, so it cannot set off another
  // round of changed().
  if (text == split_.fieldText(index)) return;
  split_.typeAmount(index, text);
  emit changed();
}

void PaymentSelection::step(int index, bool plus) {
  if (busy_ || index < 0 || index >= static_cast<int>(methods_.size())) return;
  split_.stepAmount(index, plus);
  emit changed();
}

// A negative index means that no field has the focus. This works while busy too, and emits no
// changed().
void PaymentSelection::setFocused(int index) {
  split_.setFocusedIndex(index < 0 ? std::nullopt : std::optional<int>(index));
}

void PaymentSelection::confirm() {
  // Checked here as well as in the view, so a call that comes in while submitting is not enabled
  // has no effect.
  if (busy_ || !submitEnabled()) return;
  emit confirmRequested();
}

void PaymentSelection::skip() {
  if (busy_) return;
  emit skipRequested();
}

void PaymentSelection::finish() { emit finished(); }

}  // namespace vantora
