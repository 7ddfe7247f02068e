/*
 * Packs the picker's arguments into a QVariant and reads them back, answering none for a variant
 * of another type rather than a default-built value.
 */
#include "app/modules/product_bookmark_search/models/product_bookmark_search_arguments.h"

namespace vantora {

QVariant ProductBookmarkSearchArguments::toVariant() const { return QVariant::fromValue(*this); }

std::optional<ProductBookmarkSearchArguments> ProductBookmarkSearchArguments::fromVariant(const QVariant& value) {
  if (value.metaType() != QMetaType::fromType<ProductBookmarkSearchArguments>()) return std::nullopt;
  return value.value<ProductBookmarkSearchArguments>();
}

}  // namespace vantora
