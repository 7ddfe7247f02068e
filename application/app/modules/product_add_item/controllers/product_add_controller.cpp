/*
 * Shows the locally stored materials and opens the form that adds or edits one. The list is a
 * snapshot taken by load(); openAdd and openRow both go through openForm, which waits for the form
 * to be left and then takes a new snapshot.
 */
#include "app/modules/product_add_item/controllers/product_add_controller.h"

#include "app/core/i_navigator.h"
#include "app/core/route_names.h"
#include "app/modules/product_add/services/local_products.h"

#include <QVariantMap>

namespace vantora {

ProductAddController::ProductAddController(LocalProducts& store, INavigator& navigator, QObject* parent)
    : Controller(parent), store_(store), navigator_(navigator) {}

void ProductAddController::setLoading(bool loading) {
  if (assign(isLoading_, loading)) emit isLoadingChanged();
}

void ProductAddController::load() {
  localProducts_ = store_.load();
  emit localProductsChanged();
}

// A product without a name still gives an empty entry, so position i here is always row i of
// localProducts_.
QStringList ProductAddController::names() const {
  QStringList out;
  for (const Product& p : localProducts_) out << p.name.value_or(QString());
  return out;
}

void ProductAddController::openAdd() { launch(openForm({{QStringLiteral("mode"), QStringLiteral("add")}})); }

// The row serves both as position in the snapshot and as the "index" by which the form replaces or
// deletes the stored element, so localProducts_ must stay in stored order.
void ProductAddController::openRow(int row) {
  if (row < 0 || row >= localProducts_.size()) return;
  launch(openForm({{QStringLiteral("mode"), QStringLiteral("edit")},
                   {QStringLiteral("data"), QVariant::fromValue(localProducts_[row])},
                   {QStringLiteral("index"), row}}));
}

ControllerTask<> ProductAddController::openForm(QVariantMap arguments) {
  auto opening = navigator_.toNamed(routes::kProductAddItem, QVariant(arguments));
  co_await opening;
  // However the form was left, the list shows what is stored.
  setLoading(true);
  // A failed read must not leave the list marked as loading, so the flag is dropped before the
  // error goes on.
  try {
    load();
  } catch (...) {
    setLoading(false);
    throw;
  }
  setLoading(false);
}

}  // namespace vantora
