/*
 * Runs the form that adds, changes or deletes one locally stored material. onInit fills the fields
 * from the route's arguments, the edit methods filter each change, and save() validates before it
 * writes to the store. Both writing paths leave the page only after the store has finished, and
 * the text fields share one change signal, formChanged.
 */
#include "app/modules/product_add_item/controllers/product_add_item_controller.h"

#include "l10n/app_localizations.h"
#include "l10n/current_language.h"

#include "app/core/i_dialogs.h"
#include "app/core/i_navigator.h"
#include "app/modules/product_add/models/product.h"
#include "app/modules/product_add/services/local_products.h"
#include "app/shared/utils/validation_util.h"
#include "app/widget/message_util.h"

#include <QVariantMap>

namespace vantora {

ProductAddItemController::ProductAddItemController(Services services, QObject* parent)
    : Controller(parent), services_(std::move(services)) {}

// Any mode other than "edit" leaves the form adding. In edit mode, data that is no Product leaves
// the fields at their defaults, and an absent index gives -1.
void ProductAddItemController::onInit() {
  const QVariantMap arguments = services_.arguments.toMap();
  if (arguments.value(QStringLiteral("mode")).toString() == QLatin1String("edit")) formMode_ = QStringLiteral("edit");
  if (isEdit()) {
    editIndex_ = arguments.value(QStringLiteral("index"), -1).toInt();
    const QVariant data = arguments.value(QStringLiteral("data"));
    if (data.canConvert<Product>()) {
      const Product material = data.value<Product>();
      name_ = material.name.value_or(QString());
      price_ = InputFilter::realText(material.price);
      materialNumber_ = material.productNumber.value_or(QString());
    }
  }
  emit formChanged();
}

void ProductAddItemController::setLoading(bool loading) {
  if (assign(isLoading_, loading)) emit isLoadingChanged();
}

// A non-empty name takes its message away at once, but emptying the field raises none; that waits
// for validate().
QString ProductAddItemController::editName(const QString& previous, const QString& proposed) {
  name_ = InputFilter::limitLength(previous, proposed);
  if (!name_.isEmpty()) nameMessage_.clear();
  emit formChanged();
  return name_;
}

QString ProductAddItemController::editPrice(const QString& previous, const QString& proposed) {
  // The pattern covers "12.5" of "12.5.3". Each of its parts is optional, so an empty text and a
  // lone "." match as well, which is why validate() has to look for the lone point.
  price_ = InputFilter::leadingMatch(QStringLiteral("(^\\d*\\.?\\d*)"), previous, proposed);
  if (price_ != QLatin1String(".")) priceMessage_.clear();
  emit formChanged();
  return price_;
}

// Both fields are checked before returning, so two wrong fields show their messages together. An
// empty price passes and is stored as 0.
bool ProductAddItemController::validate() {
  nameMessage_ = name_.isEmpty() ? ValidationUtil::requiredMessage(currentLocalizations().txtLocalProductNameLabel()) : QString();
  priceMessage_ = price_ == QLatin1String(".") ? ValidationUtil::requiredMessage(currentLocalizations().txtLocalProductPriceLabel()) : QString();
  emit formChanged();
  return nameMessage_.isEmpty() && priceMessage_.isEmpty();
}

void ProductAddItemController::save() {
  if (isLoading_) return;
  launch(editCustomer());
}

void ProductAddItemController::remove() {
  if (isLoading_ || !isEdit()) return;
  launch(deleteProduct());
}

ControllerTask<> ProductAddItemController::editCustomer() {
  if (!validate()) co_return;
  setLoading(true);
  Product material;
  material.name = name_;
  material.productNumber = materialNumber_;
  // After validate() the price is not a lone point: "" becomes 0.0 and "12.5" becomes 12.5.
  material.price = price_.isEmpty() ? 0.0 : price_.toDouble();
  material.isSelected = false;
  try {
    // In add mode the index is -1, which stands for a new element.
    auto storing = services_.store.store(material, isEdit() ? editIndex_ : -1);
    co_await storing;
  } catch (...) {
    // save() and remove() do nothing while isLoading_ is set, so it must be reset here or the form
    // could not be used again after a failed write.
    setLoading(false);
    throw;
  }
  services_.navigator.back();
  setLoading(false);
}

// Without a confirmation the store is left untouched. The page is left after the removal has
// completed, so an error thrown by the store keeps the form open.
ControllerTask<> ProductAddItemController::deleteProduct() {
  auto asking = MessageUtil::showDeleteDataDialog(services_.dialogs);
  const bool confirmed = co_await asking;
  if (!confirmed) co_return;
  auto removing = services_.store.remove(editIndex_);
  co_await removing;
  services_.navigator.back();
}

}  // namespace vantora
