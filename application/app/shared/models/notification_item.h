#pragma once
// One notification of the local inbox, as stored under "notification_inbox".
#include "app/core/json_type.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace vantora {

namespace NotificationTypeNs {
Q_NAMESPACE
enum class NotificationType { QC_SCREEN };
Q_ENUM_NS(NotificationType)
}  // namespace NotificationTypeNs
using NotificationTypeNs::NotificationType;

// The type whose name equals `text` when both are lower-cased; none otherwise.
std::optional<NotificationType> parseNotificationType(const QString& text);

struct NotificationItem {
  QString id;
  QString title;
  QString body;
  QString type;
  std::optional<QString> code;
  QDateTime receivedAt;
  bool isRead = false;

  // None when a required key is missing or of another type, or the date does not parse.
  static std::optional<NotificationItem> fromJson(const Json& json);
  // All seven keys in this order: id, title, body, type, code (null when absent), receivedAt, isRead.
  Json toJson() const;
};

}  // namespace vantora
