#pragma once
// The materials kept on this computer only: the array under "products" of a key-value container, each
// element a material as `Product::toJson` writes it, read and written whole.
#include "app/modules/product_add/models/product.h"

#include <QCoro/QCoroTask>
#include <QList>

namespace vantora {

class KeyValueContainer;

class LocalProducts {
 public:
  static inline const QString kKey = QStringLiteral("products");

  explicit LocalProducts(KeyValueContainer& container) : container_(container) {}

  // The stored materials in order; none stored (or not an array) reads as an empty list.
  QList<Product> load() const;
  // Appends `product` (index < 0) or replaces the element at `index`; writes the list back.
  QCoro::Task<bool> store(Product product, int index);
  // Removes the element at `index`; writes the list back.
  QCoro::Task<bool> remove(int index);

 private:
  Json stored() const;
  KeyValueContainer& container_;
};

}  // namespace vantora
