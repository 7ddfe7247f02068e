#pragma once
// The form of one material kept on this computer ("/product-add-item"): {"mode": "add"} appends one,
// {"mode": "edit", "data": material, "index": i} replaces or deletes the stored element i.
#include "app/core/controller.h"
#include "app/core/controller_task.h"

#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace vantora {

class IDialogs;
class INavigator;
class LocalProducts;

class ProductAddItemController : public Controller {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("built by the binding of its route")
  Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
  Q_PROPERTY(bool isEdit READ isEdit NOTIFY formChanged)
  Q_PROPERTY(QString name READ name NOTIFY formChanged)
  Q_PROPERTY(QString price READ price NOTIFY formChanged)
  Q_PROPERTY(QString materialNumber READ materialNumber NOTIFY formChanged)
  Q_PROPERTY(QString nameMessage READ nameMessage NOTIFY formChanged)
  Q_PROPERTY(QString priceMessage READ priceMessage NOTIFY formChanged)

 public:
  struct Services {
    LocalProducts& store;
    INavigator& navigator;
    IDialogs& dialogs;
    QVariant arguments;
  };

  explicit ProductAddItemController(Services services, QObject* parent = nullptr);

  bool isLoading() const { return isLoading_; }
  bool isEdit() const { return formMode_ == QLatin1String("edit"); }
  QString name() const { return name_; }
  QString price() const { return price_; }
  QString materialNumber() const { return materialNumber_; }
  QString nameMessage() const { return nameMessage_; }
  QString priceMessage() const { return priceMessage_; }
  int editIndex() const { return editIndex_; }

  // One edit of a field: the name at most 300 characters, the price its leading digits with one point.
  Q_INVOKABLE QString editName(const QString& previous, const QString& proposed);
  Q_INVOKABLE QString editPrice(const QString& previous, const QString& proposed);
  // The checks: a name is required; a price of a lone point is refused (it is no number to store).
  Q_INVOKABLE bool validate();

  Q_INVOKABLE void save();
  Q_INVOKABLE void remove();
  ControllerTask<> editCustomer();
  ControllerTask<> deleteProduct();

 signals:
  void isLoadingChanged();
  void formChanged();

 protected:
  void onInit() override;

 private:
  void setLoading(bool loading);

  Services services_;
  QString formMode_ = QStringLiteral("add");
  bool isLoading_ = false;
  int editIndex_ = -1;
  QString name_;
  QString price_;
  QString materialNumber_ = QStringLiteral("00000");
  QString nameMessage_;
  QString priceMessage_;
};

}  // namespace vantora
