/*
 * Keeps a list of materials in one container entry. Every change reads the whole array, alters one
 * element and writes the whole array back; positions in the array serve as the identity of a
 * material.
 */
#include "app/modules/product_add/services/local_products.h"

#include "app/core/json.h"
#include "app/shared/repositories/key_value_container.h"

namespace vantora {

Json LocalProducts::stored() const {
  const StoredJson value = container_.read(kKey);
  if (!value || !value->is_array()) return Json::array();
  return *value;
}

QList<Product> LocalProducts::load() const {
  QList<Product> products;
  // One element that does not read as a material makes the whole load raise.
  for (const Json& element : stored()) products.append(Product::fromJson(element));
  return products;
}

QCoro::Task<bool> LocalProducts::store(Product product, int index) {
  Json list = stored();
  // An index past the end changes nothing, yet the list is still written back. Positions come from
  // load, so they hold only until the next removal.
  if (index < 0)
    list.push_back(product.toJson());
  else if (index < int(list.size()))
    list[std::size_t(index)] = product.toJson();
  co_return co_await container_.write(kKey, std::move(list));
}

QCoro::Task<bool> LocalProducts::remove(int index) {
  Json list = stored();
  // Later elements move up by one: removing index 1 of three puts the former index 2 at 1.
  if (index >= 0 && index < int(list.size())) list.erase(list.begin() + index);
  co_return co_await container_.write(kKey, std::move(list));
}

}  // namespace vantora
