#pragma once
// The catalogue as the material pickers' grid reads it.
#include <QList>
#include <QString>
#include <QVariantList>

#include <functional>

#include "app/modules/product_add/models/product_category.h"

namespace vantora {

// Each group titled by its name ("-" without one), each material with its name, ids and image (none offline),
// and the screen's own flag under `flagKey`.
QVariantList catalogueGrid(const QList<ProductCategory>& catalogue, bool offline, const QString& flagKey,
                           const std::function<bool(const Product&)>& flag);

}  // namespace vantora
