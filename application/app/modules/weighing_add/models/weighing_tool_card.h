#pragma once
// One row of the saved-scales list: a saved scale, one of the two add cards, or the word between them.
#include <QMetaType>
#include <QString>

namespace vantora {

struct WeighingToolCard {
  Q_GADGET
  Q_PROPERTY(QString kind MEMBER kind)
  Q_PROPERTY(int storedIndex MEMBER storedIndex)
  Q_PROPERTY(QString name MEMBER name)
  Q_PROPERTY(QString deviceName MEMBER deviceName)
  Q_PROPERTY(QString icon MEMBER icon)
  Q_PROPERTY(bool setDefault MEMBER setDefault)

 public:
  static constexpr char kTool[] = "tool";
  static constexpr char kAddSerial[] = "addSerial";
  static constexpr char kOr[] = "or";
  static constexpr char kAddBluetooth[] = "addBluetooth";

  QString kind;
  int storedIndex = -1;  // position in the stored list (saved scales only)
  QString name;        // "-" for a saved scale without one
  QString deviceName;  // the second line; empty hides it
  QString icon;        // the connection type's picture; empty for none
  bool setDefault = false;

  bool operator==(const WeighingToolCard&) const = default;
};

}  // namespace vantora
