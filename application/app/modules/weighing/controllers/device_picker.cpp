/*
 * Flattens picker items into string-keyed maps, settling each one's selected state on the way.
 */
#include "app/modules/weighing/controllers/device_picker.h"

#include <QVariantMap>

namespace vantora {

QVariantList devicePickerRows(const QList<DevicePickerItem>& items, const QString& selectedName) {
  QVariantList rows;
  for (const DevicePickerItem& item : items) {
    // An item's own false wins even over a matching name; an empty selectedName matches no label.
    const bool selected = item.isSelected.value_or(!selectedName.isEmpty() && item.label == selectedName);
    rows << QVariantMap{{QStringLiteral("label"), item.label},
                        {QStringLiteral("isDefault"), item.isDefault},
                        {QStringLiteral("isSelected"), selected}};
  }
  return rows;
}

}  // namespace vantora
