#pragma once
// One row of the camera list: the name ("-" without one), the "Main" badge and the address line.
#include <QMetaType>
#include <QString>

namespace vantora {

struct CameraCard {
  Q_GADGET
  Q_PROPERTY(QString name MEMBER name)
  Q_PROPERTY(QString address MEMBER address)
  Q_PROPERTY(bool setDefault MEMBER setDefault)

 public:
  QString name;
  QString address;
  bool setDefault = false;

  bool operator==(const CameraCard&) const = default;
};

}  // namespace vantora
