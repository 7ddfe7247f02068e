/*
 * Holds the fixed table of pack types with their Thai and English names and icons, and looks a
 * type up by its key.
 */
#include "app/modules/inventory/models/inventory_data.h"

#include <stdexcept>

namespace vantora {

const std::vector<ItemModel>& InventoryData::typeList() {
  // Built on the first call and shared from then on, so the returned reference stays valid.
  static const std::vector<ItemModel> list = [] {
    const char* rows[][3] = {
        {"bulk_car", "เทกองบนรถ", "Bulk loaded on the car"},
        {"bundled", "มัดไว้", "Bundled"},
        {"pallet", "เรียงบนพาเลท", "Palletized"},
        {"sack", "ใส่กระสอบ", "Put in a sack"},
        {"big_bag", "ใส่ถุงบิ๊กแบค", "Put in a Big Bag"},
        {"cut_short", "ตัดสั้น", "Cut short"},
        {"grind", "บดหยาบ", "Grind"},
        {"grind_powder", "บดผง", "Grind to powder"},
        {"pelletized_powder", "อัดเป็นเม็ดจากผง", "Pelletized from powder"},
        {"compressed_small_cubes", "อัดแน่นก้อนเล็ก", "Compressed into small cubes"},
        {"vertical_briquette", "อัดก้อนแนวตั้ง", "Vertical Briquette"},
        {"horizontal_compression", "อัดใหญ่แนวนอน", "Horizontal Compression"},
    };
    std::vector<ItemModel> out;
    int n = 0;
    for (const auto& row : rows) {
      ++n;
      // The icon number is the row's position: "bulk_car" gets 1, "sack" gets 4. Moving or
      // inserting a row changes the icons after it.
      out.push_back({QString::fromUtf8(row[0]), QString::fromUtf8(row[1]), QString::fromUtf8(row[2]),
                     QStringLiteral("qrc:/Vantora/assets/images/inventory%1_ic.svg").arg(n)});
    }
    return out;
  }();
  return list;
}

// The key is matched without regard to case, so "SACK" finds "sack". An unknown type gets
// "big_bag", or the first entry if the list lacks that; an empty list throws.
ItemModel InventoryData::findType(const std::vector<ItemModel>& list, const QString& type) {
  if (list.empty()) throw std::logic_error("InventoryData.typeList is empty.");
  for (const ItemModel& item : list)
    if (item.key.compare(type, Qt::CaseInsensitive) == 0) return item;
  for (const ItemModel& item : list)
    if (item.key == QLatin1String("big_bag")) return item;
  return list.front();
}

}  // namespace vantora
