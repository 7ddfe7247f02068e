#pragma once
// One card of the inbox: what the list shows of a notification.
#include <QMetaType>
#include <QString>

namespace vantora {

struct NotificationCard {
  Q_GADGET
  Q_PROPERTY(QString itemId MEMBER itemId)
  Q_PROPERTY(QString title MEMBER title)
  Q_PROPERTY(QString body MEMBER body)
  Q_PROPERTY(QString timeText MEMBER timeText)
  Q_PROPERTY(bool isRead MEMBER isRead)
  Q_PROPERTY(bool showsQcFlag MEMBER showsQcFlag)

 public:
  QString itemId;
  QString title;
  QString body;
  QString timeText;
  bool isRead = false;
  bool showsQcFlag = false;  // the stored type is the quality check's (a type read from the title is not)

  bool operator==(const NotificationCard&) const = default;
};

}  // namespace vantora
