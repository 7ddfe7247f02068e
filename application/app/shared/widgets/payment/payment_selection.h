#pragma once
// The state of the payment dialog of one bill: its rows, the split, the confirm button and the busy
// overlay. The dialog binds to it and forwards taps; the paying screen answers confirm and skip.
#include "app/shared/models/payment_method.h"
#include "app/shared/utils/payment_split.h"
#include "l10n/app_localizations.h"

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <map>
#include <optional>
#include <vector>

namespace vantora {

class PaymentSelection : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("the paying screen makes it")
  Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
  Q_PROPERTY(QString title READ title CONSTANT)
  Q_PROPERTY(QString confirmLabel READ confirmLabel NOTIFY changed)
  Q_PROPERTY(bool submitEnabled READ submitEnabled NOTIFY changed)
  Q_PROPERTY(QString orLabel READ orLabel CONSTANT)
  Q_PROPERTY(QString skipLabel READ skipLabel CONSTANT)
  Q_PROPERTY(bool showsStepButtons READ showsStepButtons CONSTANT)
  Q_PROPERTY(bool busy READ busy NOTIFY changed)
  Q_PROPERTY(bool landscape READ landscape CONSTANT)
  Q_PROPERTY(QVariant cashDrawerBalance READ cashDrawerBalance NOTIFY changed)

 public:
  // `lockReasons` holds a reason per method (empty: not locked); `language` is "th", "en" or "my".
  PaymentSelection(std::vector<PaymentMethod> methods, std::vector<QString> lockReasons, Satang billTotal,
                   bool roundedTotal, QString language, bool landscape, QObject* parent = nullptr);

  PaymentSplit& split() { return split_; }
  const PaymentSplit& split() const { return split_; }
  const std::vector<PaymentMethod>& methods() const { return methods_; }
  // The ticked methods in tick order.
  std::vector<PaymentMethod> selectedMethods() const;

  QVariantList rows() const;
  QString title() const;
  QString confirmLabel() const;
  bool submitEnabled() const { return split_.checkSubmitButton(); }
  QString orLabel() const;
  QString skipLabel() const;
  bool showsStepButtons() const { return split_.showsStepButtons(); }
  bool busy() const { return busy_; }
  void setBusy(bool busy);
  bool landscape() const { return landscape_; }
  QVariant cashDrawerBalance() const { return balance_ ? QVariant(*balance_) : QVariant(); }
  void setCashDrawerBalance(std::optional<double> balance);
  void setPaid(const std::map<qint64, double>& paid);

  Q_INVOKABLE void toggle(int index);
  Q_INVOKABLE void typeAmount(int index, const QString& text);
  Q_INVOKABLE void step(int index, bool plus);
  Q_INVOKABLE void setFocused(int index);  // -1: none
  // Forwarded to the paying screen; confirm only while it is enabled and not busy.
  Q_INVOKABLE void confirm();
  Q_INVOKABLE void skip();
  // The paying screen is done: the dialog closes.
  void finish();

 signals:
  void changed();
  void confirmRequested();
  void skipRequested();
  void finished();

 private:
  const AppLocalizations& texts() const;

  std::vector<PaymentMethod> methods_;
  PaymentSplit split_;
  QString language_;
  bool landscape_ = false;
  bool busy_ = false;
  std::optional<double> balance_;
};

}  // namespace vantora
