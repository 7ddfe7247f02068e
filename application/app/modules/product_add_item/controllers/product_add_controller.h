#pragma once
// The materials kept on this computer ("/product-add"): the stored list in order; a row or "+" opens the
// form, and the list is read again whenever the form has left.
#include "app/core/controller.h"
#include "app/core/controller_task.h"
#include "app/modules/product_add/models/product.h"

#include <QList>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace vantora {

class INavigator;
class LocalProducts;

class ProductAddController : public Controller {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("built by the binding of its route")
  Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
  // The rows' names, in stored order.
  Q_PROPERTY(QStringList names READ names NOTIFY localProductsChanged)

 public:
  ProductAddController(LocalProducts& store, INavigator& navigator, QObject* parent = nullptr);

  bool isLoading() const { return isLoading_; }
  QStringList names() const;
  const QList<Product>& localProducts() const { return localProducts_; }

  void load();
  Q_INVOKABLE void openAdd();
  Q_INVOKABLE void openRow(int row);

 signals:
  void isLoadingChanged();
  void localProductsChanged();

 protected:
  void onInit() override { load(); }

 private:
  ControllerTask<> openForm(QVariantMap arguments);
  void setLoading(bool loading);

  LocalProducts& store_;
  INavigator& navigator_;
  bool isLoading_ = false;
  QList<Product> localProducts_;
};

}  // namespace vantora
