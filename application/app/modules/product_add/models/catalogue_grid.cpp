/*
 * Turns the typed catalogue into nested variant lists and maps that QML can read, keeping the
 * order of groups and materials. Optional members are replaced by plain values, so the grid meets
 * no missing entry.
 */
#include "app/modules/product_add/models/catalogue_grid.h"

#include <QVariantMap>

namespace vantora {

QVariantList catalogueGrid(const QList<ProductCategory>& catalogue, bool offline, const QString& flagKey,
                           const std::function<bool(const Product&)>& flag) {
  QVariantList shown;
  for (const ProductCategory& category : catalogue) {
    QVariantList materials;
    // A group without a list is still shown, with no materials. value_or returns a copy that lives
    // until the loop ends.
    for (const Product& material : category.materialList.value_or(QList<Product>{})) {
      // A missing id becomes -1 and a missing text an empty string. `flagKey` has to differ from
      // the four fixed keys, or the flag and that entry would compete for one place in the map.
      materials.append(QVariantMap{{QStringLiteral("name"), material.name.value_or(QString())},
                                   {QStringLiteral("categoryId"), QVariant::fromValue(material.categoryId.value_or(-1))},
                                   {QStringLiteral("materialId"), QVariant::fromValue(material.materialId.value_or(-1))},
                                   {QStringLiteral("image"), offline ? QString() : material.image.value_or(QString())},
                                   {flagKey, flag(material)}});
    }
    QString name = category.categoryName.value_or(QString());
    // A nameless group cannot be titled by its name.
    if (name.isEmpty()) name = QStringLiteral("-");
    shown.append(QVariantMap{{QStringLiteral("categoryName"), name}, {QStringLiteral("materials"), materials}});
  }
  return shown;
}

}  // namespace vantora
