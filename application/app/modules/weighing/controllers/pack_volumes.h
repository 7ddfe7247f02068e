#pragma once

#include "app/modules/inventory/models/inventory_models.h"
#include "app/modules/weighing/models/pack_page_row.h"

#include <QString>

#include <vector>

namespace vantora {

// The volume of the ticked packs, as the pack total shows it.
inline double checkedPackVolume(const std::vector<PackProductDetailResponses>& packs) {
  double sum = 0.0;
  for (const auto& pack : packs)
    if (pack.isChecked) sum += pack.volume.value_or(0.0);
  return sum;
}

// The pack detail of a material whose stock has no packs of its own: all of it one volume.
inline InventoryPackDetailResultModel packDetailOfVolume(double volume) {
  InventoryPackDetailResultModel detail;
  detail.totalVolume = volume;
  detail.packVolume = volume;
  detail.subVolume = 0.0;
  detail.packCount = 0.0;
  return detail;
}

// A pack as its row shows it on every screen that lists packs: `unit` follows the volume, `pending` draws it grey.
PackPageRow packPageRow(const PackProductDetailResponses& pack, const QString& unit, bool pending);

}  // namespace vantora
