/*
 * Holds values the view reads by property name through the gadget's meta-object. The properties
 * have no change signal, so altering a card does not notify the view by itself.
 */
#pragma once
// One card of the QC waiting list, as texts ready for the view.
#include <QMetaType>
#include <QString>
#include <QStringList>

namespace vantora {

struct QcPendingItem {
  Q_GADGET
  Q_PROPERTY(QString code MEMBER code)
  Q_PROPERTY(QString weightType MEMBER weightType)
  Q_PROPERTY(QString typeIcon MEMBER typeIcon)
  Q_PROPERTY(QString timeText MEMBER timeText)
  Q_PROPERTY(QString dateText MEMBER dateText)
  Q_PROPERTY(QString customerName MEMBER customerName)
  Q_PROPERTY(QString carNumber MEMBER carNumber)
  Q_PROPERTY(bool carVisible MEMBER carVisible)
  Q_PROPERTY(QStringList materialNames MEMBER materialNames)
  Q_PROPERTY(QStringList materialImages MEMBER materialImages)

 public:
  QString code;
  QString weightType;
  QString typeIcon;
  QString timeText;
  QString dateText;  // Buddhist year: "5 มีนาคม 2568"
  QString customerName;
  QString carNumber;
  // Not derived from carNumber here, so whoever fills the card must set both.
  bool carVisible = false;
  QStringList materialNames;
  QStringList materialImages;

  // Memberwise, so a newly added field joins the comparison unasked.
  bool operator==(const QcPendingItem&) const = default;
};

}  // namespace vantora
