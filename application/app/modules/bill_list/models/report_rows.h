#pragma once
// What the bill list shows, one row per day header or bill, as texts ready for the view.
#include <QMetaType>
#include <QString>
#include <QStringList>

namespace vantora {

struct ReportRow {
  Q_GADGET
  Q_PROPERTY(bool header MEMBER header)
  Q_PROPERTY(bool offline MEMBER offline)
  Q_PROPERTY(QString headerText MEMBER headerText)
  Q_PROPERTY(int bill MEMBER bill)
  Q_PROPERTY(QString icon MEMBER icon)
  Q_PROPERTY(QString timeText MEMBER timeText)
  Q_PROPERTY(QString code MEMBER code)
  Q_PROPERTY(QString customerName MEMBER customerName)
  Q_PROPERTY(bool member MEMBER member)
  Q_PROPERTY(QString weightText MEMBER weightText)
  Q_PROPERTY(QString amountText MEMBER amountText)
  Q_PROPERTY(bool sell MEMBER sell)
  Q_PROPERTY(bool paid MEMBER paid)
  Q_PROPERTY(bool qcWaiting MEMBER qcWaiting)
  Q_PROPERTY(bool qcDone MEMBER qcDone)
  Q_PROPERTY(QStringList images MEMBER images)
  Q_PROPERTY(QString uploadText MEMBER uploadText)
  Q_PROPERTY(qint64 offlineId MEMBER offlineId)

 public:
  bool header = false;
  bool offline = false;
  QString headerText;
  int bill = -1;  // index of the online bill behind the row
  QString icon;
  QString timeText;
  QString code;
  QString customerName;
  bool member = false;
  QString weightText;
  QString amountText;
  bool sell = false;
  bool paid = false;
  bool qcWaiting = false;
  bool qcDone = false;
  QStringList images;  // one per line: its material picture (online) or the placeholder (offline)
  QString uploadText;
  qint64 offlineId = -1;

  bool operator==(const ReportRow&) const = default;
};

}  // namespace vantora
