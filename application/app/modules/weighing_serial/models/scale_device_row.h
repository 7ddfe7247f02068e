#pragma once
// One row of a device picker: its title and subtitle, and whether its connection attempt runs.
#include <QMetaType>
#include <QString>

namespace vantora {

struct ScaleDeviceRow {
  Q_GADGET
  Q_PROPERTY(QString title MEMBER title)
  Q_PROPERTY(QString subtitle MEMBER subtitle)
  Q_PROPERTY(bool connecting MEMBER connecting)

 public:
  QString title;
  QString subtitle;
  bool connecting = false;

  bool operator==(const ScaleDeviceRow&) const = default;
};

}  // namespace vantora
