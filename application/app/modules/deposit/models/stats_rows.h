#pragma once
// What the statistics show: a figure card and a waste bar, as texts and fractions ready for the view.
#include <QColor>
#include <QMetaType>
#include <QString>
#include <QVariantList>

namespace vantora {

struct StatCard {
  Q_GADGET
  Q_PROPERTY(QString caption MEMBER caption)
  Q_PROPERTY(QString value MEMBER value)
  Q_PROPERTY(QString subtitle MEMBER subtitle)
  Q_PROPERTY(QString image MEMBER image)

 public:
  QString caption;
  QString value;
  QString subtitle;  // empty: none
  QString image;

  bool operator==(const StatCard&) const = default;
};

struct WasteBar {
  Q_GADGET
  Q_PROPERTY(QString name MEMBER name)
  Q_PROPERTY(double fill MEMBER fill)
  Q_PROPERTY(QColor color MEMBER color)
  Q_PROPERTY(QString label MEMBER label)

 public:
  QString name;
  double fill = 0;  // 0 to 1 of the longest bar
  QColor color;
  QString label;

  bool operator==(const WasteBar&) const = default;
};

// One group of the group summary in the screen's mode: money, weight or carbon.
struct GroupCard {
  Q_GADGET
  Q_PROPERTY(QString name MEMBER name)
  Q_PROPERTY(QString membersText MEMBER membersText)
  Q_PROPERTY(QString totalText MEMBER totalText)
  Q_PROPERTY(QString carbonText MEMBER carbonText)
  Q_PROPERTY(QVariantList bars MEMBER bars)

 public:
  QString name;
  QString membersText;
  QString totalText;   // money and weight modes
  QString carbonText;  // carbon mode
  QVariantList bars;   // {"name", "fill", "color", "label"} per waste item; none in carbon mode

  bool operator==(const GroupCard&) const = default;
};

// The colour of a waste bar: "อื่นๆ" grey wherever it stands, the others by position, five colours round.
QColor wasteColorAt(int index, const QString& name);

}  // namespace vantora
