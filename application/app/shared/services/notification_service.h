#pragma once
// The local inbox of notifications under "notification_inbox" in the default container, with the count of
// unread items. Nothing in the app adds items; the inbox screen marks them read, a change of branch
// clears them. There is no push channel on this system.
#include "app/shared/models/notification_item.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <optional>
#include <vector>

namespace vantora {

class KeyValueContainer;

class NotificationService : public QObject {
  Q_OBJECT
  Q_PROPERTY(int unreadCount READ unreadCount NOTIFY unreadCountChanged)

 public:
  static constexpr char kInboxKey[] = "notification_inbox";

  NotificationService();  // over the default container
  explicit NotificationService(KeyValueContainer& container, QObject* parent = nullptr);

  int unreadCount() const { return unreadCount_; }

  // Counts the unread items; gives the service itself.
  QCoro::Task<NotificationService*> init();
  // The stored items in order; empty for a missing text and for any decoding failure (one bad item hides
  // the whole inbox).
  std::vector<NotificationItem> getInboxItems() const;
  // Marks every item with `id` read and writes the whole list back, also when nothing matched.
  QCoro::Task<> markAsRead(QString id);
  QCoro::Task<> clearInbox();
  // The push token of this device: never one here.
  std::optional<QString> getFreshToken() const { return std::nullopt; }

 signals:
  void unreadCountChanged();

 private:
  void refreshUnreadCount();

  KeyValueContainer& container_;
  int unreadCount_ = 0;
};

}  // namespace vantora
