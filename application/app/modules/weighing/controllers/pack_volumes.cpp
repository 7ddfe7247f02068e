/*
 * Turns one pack record into the display row shared by the screens that list packs, replacing
 * absent fields with values that can be shown.
 */
#include "app/modules/weighing/controllers/pack_volumes.h"

#include "app/core/clock.h"
#include "app/core/number_format.h"
#include "app/modules/inventory/models/inventory_data.h"
#include "app/shared/utils/date_time_util.h"

namespace vantora {

PackPageRow packPageRow(const PackProductDetailResponses& pack, const QString& unit, bool pending) {
  PackPageRow row;
  row.packId = pack.id.value_or(0);
  // A pack without its date shows today's, read from the shop's clock.
  row.dateText = DateTimeUtil::convertTimeStampToStringDateAndTimeNumberFormatENG(
      pack.createdAt ? pack.createdAt : std::optional<qint64>(Clock::instance().msecsSinceEpoch()), false);
  row.iconPath = InventoryData::findType(InventoryData::typeList(), pack.type.value_or(QString())).imagePath;
  // An absent volume is shown as zero, still followed by the unit.
  row.volumeText = formatNumber(pack.volume.value_or(0.0), NumberPattern::GroupedUpTo2) + QLatin1Char(' ') + unit;
  row.remark = pack.remark.value_or(QString());
  row.image = pack.image.value_or(QString());
  // The tick comes from the pack itself, while `pending` is the caller's knowledge.
  row.checked = pack.isChecked;
  row.pending = pending;
  return row;
}

}  // namespace vantora
