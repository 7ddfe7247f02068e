/*
 * Converts inbox notifications to and from JSON and maps a type name to its enum value. Reading is
 * all or nothing: a member that fails its check gives none rather than a partly filled item, with
 * code and isRead allowed to be absent or null. The type member is kept as its raw text, so an
 * item whose type name matches no enum key is still read.
 */
#include "app/shared/models/notification_item.h"

#include <QMetaEnum>
#include <nlohmann/json.hpp>

namespace vantora {

std::optional<NotificationType> parseNotificationType(const QString& text) {
  const QMetaEnum meta = QMetaEnum::fromType<NotificationType>();
  const QString wanted = text.toLower();
  for (int i = 0; i < meta.keyCount(); ++i) {
    // Both "qc_screen" and "QC_Screen" reach QC_SCREEN, since each side is folded before
    // comparing.
    if (QString::fromLatin1(meta.key(i)).toLower() == wanted) return static_cast<NotificationType>(meta.value(i));
  }
  return std::nullopt;
}

namespace {

std::optional<QString> requiredText(const Json& json, const char* key) {
  const auto it = json.find(key);
  if (it == json.end() || !it->is_string()) return std::nullopt;
  return QString::fromStdString(it->get<std::string>());
}

}  // namespace

std::optional<NotificationItem> NotificationItem::fromJson(const Json& json) {
  if (!json.is_object()) return std::nullopt;
  NotificationItem item;
  const auto id = requiredText(json, "id");
  const auto title = requiredText(json, "title");
  const auto body = requiredText(json, "body");
  const auto type = requiredText(json, "type");
  const auto received = requiredText(json, "receivedAt");
  if (!id || !title || !body || !type || !received) return std::nullopt;
  item.id = *id;
  item.title = *title;
  item.body = *body;
  item.type = *type;
  // Absent and null both leave the code empty, which matches the null that toJson() writes;
  // another type rejects the item.
  if (const auto code = json.find("code"); code != json.end() && !code->is_null()) {
    if (!code->is_string()) return std::nullopt;
    item.code = QString::fromStdString(code->get<std::string>());
  }
  item.receivedAt = QDateTime::fromString(*received, Qt::ISODateWithMs);
  if (!item.receivedAt.isValid()) return std::nullopt;
  // Without the key the item keeps its default and counts as unread.
  if (const auto read = json.find("isRead"); read != json.end() && !read->is_null()) {
    if (!read->is_boolean()) return std::nullopt;
    item.isRead = read->get<bool>();
  }
  return item;
}

Json NotificationItem::toJson() const {
  Json json = Json::object();
  json["id"] = id.toStdString();
  json["title"] = title.toStdString();
  json["body"] = body.toStdString();
  json["type"] = type.toStdString();
  json["code"] = code ? Json(code->toStdString()) : Json(nullptr);
  json["receivedAt"] = receivedAt.toString(Qt::ISODateWithMs).toStdString();
  json["isRead"] = isRead;
  return json;
}

}  // namespace vantora
