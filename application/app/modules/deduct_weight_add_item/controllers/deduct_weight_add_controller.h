#pragma once
// The deduction rules ("/deduct-weight-add"): online the platform's rules (each load also refreshes the home's
// list that the weighing screens offer), offline the home's list without the custom entry and read-only.
// A card or "+" opens the form; the list is read again whenever the form has left.
#include "app/core/controller.h"
#include "app/core/controller_task.h"
#include "app/modules/deduct_weight_add/models/deduct_weight.h"

#include <QList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace vantora {

class IDeductWeightService;
class IDialogs;
class INavigator;
class IShopSession;

class DeductWeightAddController : public Controller {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("built by the binding of its route")
  Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
  // Per rule {"name", "amount"}: the card's name and its lower line.
  Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)
  Q_PROPERTY(bool offline READ offline CONSTANT)
  Q_PROPERTY(bool landscape READ landscape CONSTANT)

 public:
  struct Services {
    IDeductWeightService& service;
    IShopSession& shop;
    INavigator& navigator;
    IDialogs& dialogs;  // a list that does not load says why
  };

  explicit DeductWeightAddController(Services services, QObject* parent = nullptr);

  bool isLoading() const { return isLoading_; }
  bool offline() const;
  bool landscape() const;
  QVariantList rows() const;
  const QList<DeductWeight>& deductWeightList() const { return deductWeightList_; }

  ControllerTask<> fetchData();
  // "+" and the empty list's button: the form for a new rule.
  Q_INVOKABLE void openAdd();
  // A card: the form of that rule (offline too, read-only there).
  Q_INVOKABLE void openCard(int row);

  // The card's lower line: "หัก น้ำหนัก " + volume ("-" without one) + " %" for PERCENT, " กิโลกรัม" else.
  static QString amountText(const DeductWeight& rule);

 signals:
  void isLoadingChanged();
  void rowsChanged();

 protected:
  void onInit() override;

 private:
  ControllerTask<> openForm(QVariantMap arguments);
  ControllerTask<> reload();
  void setLoading(bool loading);

  Services services_;
  bool isLoading_ = false;
  QList<DeductWeight> deductWeightList_;
};

}  // namespace vantora
