#pragma once
// The rule of the saved-device pickers (scales and cameras, grid or list): which button is drawn
// selected and which carries "Main".
#include <QList>
#include <QString>
#include <QVariantList>

#include <optional>

namespace vantora {

struct DevicePickerItem {
  QString label;
  bool isDefault = false;
  std::optional<bool> isSelected;  // the picker's own test; none: compare the label with the name in use
};

// One {"label", "isDefault", "isSelected"} map per item, in order. Without an own answer an item is
// selected when its label is `selectedName` (so two devices of one name are both drawn selected).
QVariantList devicePickerRows(const QList<DevicePickerItem>& items, const QString& selectedName = {});

}  // namespace vantora
