#pragma once
// The pack types a stock pack is put up in, in the order of the type picker. Codes travel in upper case
// and are compared with the keys ignoring case.
#include <QString>

#include <vector>

namespace vantora {

struct ItemModel {
  QString key;
  QString th;
  QString en;
  QString imagePath;

  bool operator==(const ItemModel&) const = default;
};

struct InventoryData {
  static const std::vector<ItemModel>& typeList();
  // The type whose key equals `type` ignoring case, else "big_bag", else the first; throws
  // std::logic_error on an empty list.
  static ItemModel findType(const std::vector<ItemModel>& list, const QString& type);
};

}  // namespace vantora
