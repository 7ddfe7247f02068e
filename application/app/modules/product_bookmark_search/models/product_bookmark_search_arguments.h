#pragma once
// What an opener hands the material picker: which materials may be chosen, and what a tap on one that
// may not does.
#include "app/modules/product_add/models/product.h"

#include <QMetaType>
#include <QVariant>

#include <functional>
#include <optional>

namespace vantora {

struct ProductBookmarkSearchArguments {
  // None, or a test that answers none: available.
  std::function<std::optional<bool>(const Product&)> isAvailable;
  std::function<void(const Product&)> onUnavailableTap;

  QVariant toVariant() const;
  // None unless the value holds these arguments.
  static std::optional<ProductBookmarkSearchArguments> fromVariant(const QVariant& value);
};

}  // namespace vantora

Q_DECLARE_METATYPE(vantora::ProductBookmarkSearchArguments)
